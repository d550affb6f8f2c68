// The main program's part of the project file: a save builds the whole file
// in memory and writes it in one go, so the target holds the old file or the
// new one; a read checks the whole file before it builds anything from it.

#include <QFile>
#include <QIODevice>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "file_manager/core/VRKFileDialog.h"
#include "file_manager/core/VRKProjectInfo.h"
#include "foundation/messages/VRKMessageMessages.h"
#include "foundation/messages/VRKMessageStr.h"
#include "ladder_editor/mnemonic/ProgramAgreement.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "main/project/VRKDocEntity.h"
#include "main/project/VRKKelvarionMessages.h"
#include "main/project/document_registry.h"
#include "platform/paths.h"

namespace pf = kv::projfile;

namespace {

void ShowMessage(int number) { CVRKMessageStr().VRKMessageBox(number, VRKMessageMessages::kCaption); }

// The whole file, as readAll gives it. A large file's buffer is offered huge
// pages first: faulting in a program's file page by page costs more than
// reading it.
bool ReadProjectFileBytes(QFile& file, QByteArray& bytes) {
  const qint64 size = file.size();
  constexpr qint64 kHugePageFrom = qint64{4} << 20;
  if (size < kHugePageFrom || size > std::numeric_limits<qsizetype>::max() / 2) {
    bytes = file.readAll();
    return file.error() == QFileDevice::NoError;
  }
  bytes = QByteArray(static_cast<qsizetype>(size), Qt::Uninitialized);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  {
    constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
    const auto start = reinterpret_cast<std::uintptr_t>(bytes.data());
    const std::uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t last = (start + static_cast<std::uintptr_t>(size)) & ~(kHugePage - 1);
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
  }
#endif
  const qint64 read = file.read(bytes.data(), size);
  if (read < 0) return false;
  bytes.truncate(static_cast<qsizetype>(read));
  // A file that grew since its size was taken is read to its end.
  if (!file.atEnd()) bytes += file.readAll();
  return file.error() == QFileDevice::NoError;
}

}  // namespace

int CVRKDocEntity::MakeProjectFileImage(int version, int headerId, QByteArray& out) {
  out.clear();
  if (!projectInfo || !programContainer) return 0;
  pf::Sections sections;
  MakeSections(sections);
  if (!pf::SectionsWritable(sections)) return 0;
  out = pf::BuildFile(version, headerId, CVRKFileDialog::MakeProjectPart(projectInfo.get()).mid(pf::kHeaderSize),
                     sections);
  return 1;
}

int CVRKDocEntity::WriteProjectFile(const QString& target, int version, int headerId) {
  if (target.isEmpty()) {
    ShowMessage(VRKKelvarionMessages::kProjectFileNoTemp);
    return 0;
  }
  // Both forms of the parameter window put their values into the image
  // before it is written.
  ReleaseParamWindowData();
  // The cell records, most of a program's file, go to the file in chunks as
  // they are made, and the line comments are gathered on that walk; the
  // other sections are made and checked first.
  pf::Sections sections;
  if (projectInfo && programContainer) MakeSections(sections, 0);
  if (!projectInfo || !programContainer || !pf::SectionsWritable(sections) || !CellsFitFile(sections)) {
    // A project over a limit is not written: no section is ever cut.
    ShowMessage(VRKKelvarionMessages::kProjectFileWriteFailed);
    return 0;
  }
  const QByteArray projectPart = CVRKFileDialog::MakeProjectPart(projectInfo.get()).mid(pf::kHeaderSize);
  const int message = pf::WriteWhole(kv::resolvePath(target), [&](QIODevice& out) {
    // The header holds every section's place: its bytes are held free and
    // written once the cell and line-comment sections are made.
    const QByteArray place(pf::kSectionsStart, '\0');
    if (out.write(place) != place.size()) return 0;
    const qsizetype cellRecords = WriteCellRecords(out, sections[pf::kLineComments]);
    if (cellRecords < 0) return 0;
    pf::SectionSizes sizes{};
    for (int i = 0; i < pf::kSectionCount; ++i) {
      const QByteArray& section = sections[static_cast<size_t>(i)];
      sizes[static_cast<size_t>(i)] = section.size();
      if (i != pf::kCells && out.write(section) != section.size()) return 0;
    }
    sizes[pf::kCells] = static_cast<qint64>(cellRecords) * pf::kCellRecordSize;
    const QByteArray head = pf::BuildHead(version, headerId, projectPart, sizes);
    if (!out.seek(0) || out.write(head) != head.size()) return 0;
    return 1;
  });
  if (message != 0) {
    ShowMessage(message);
    return 0;
  }
  return 1;
}

int CVRKDocEntity::CellsFitFile(const pf::Sections& sections) const {
  // The table's offsets are 32-bit: a larger file could not be read back.
  constexpr qint64 kLargest = std::numeric_limits<qint32>::max();
  qint64 total = pf::kSectionsStart;
  for (const QByteArray& section : sections) total += section.size();
  // Each cell makes at most one record and one line comment: as long as
  // that many fit, the walk that counts them is spared.
  qint64 columns = 0;
  if (const CVRKLadderCmtManager* grid = programContainer->GetDataCmt()) {
    for (int line = 0; line < grid->GetSize(); ++line) {
      if (const CVRKLadderCmtLine* cells = grid->GetCmtLine(line)) columns += cells->GetSize();
    }
  }
  if (total + columns * (pf::kCellRecordSize + pf::kLineCommentRecordSize) <= kLargest) return 1;
  qsizetype records = 0;
  qsizetype lineComments = 0;
  CountCellRecords(records, lineComments);
  total += static_cast<qint64>(records) * pf::kCellRecordSize +
           static_cast<qint64>(lineComments) * pf::kLineCommentRecordSize;
  return total <= kLargest ? 1 : 0;
}

qsizetype CVRKDocEntity::WriteCellRecords(QIODevice& out, QByteArray& lineComments) {
  QByteArray chunk;
  return MakeCellRecords(lineComments, chunk, [&out](QByteArray& records) {
    const bool written = out.write(records) == records.size();
    records.truncate(0);
    if (written) pf::StartWriteBack(out);
    return written ? 1 : 0;
  });
}

int CVRKDocEntity::SaveProjectData(const QString& path) { return SaveProjectDataWithId(path, projectId); }

int CVRKDocEntity::SaveProjectDataWithId(const QString& path, int headerId) {
  if (!projectInfo) return 0;
  const bool ownFile = path.isEmpty();
  const QString target = ownFile ? projectInfo->GetPathName() : path;
  if (!WriteProjectFile(target, pf::kVersionSave, headerId)) return 0;
  if (ownFile) {
    projectName = projectInfo->GetFileName();
    projectPath = projectInfo->GetPathName();
  }
  programContainer->SetParamData(paramBuffer.get(), kParamBufferSize, GetSeriesCode());
  SetModified(0);
  return 1;
}

int CVRKDocEntity::SaveProjectDataTemp(const QString& path) {
  if (path.isEmpty() || !projectInfo) return 0;
  return WriteProjectFile(path, pf::kVersionAutoSave, projectId);
}

int CVRKDocEntity::LoadProjectData() {
  if (projectPath.isEmpty()) return 1;
  if (!projectInfo || !programContainer) return 0;
  QFile file(kv::resolvePath(projectPath));
  if (!file.open(QIODevice::ReadOnly)) {
    ShowMessage(VRKKelvarionMessages::kProjectFileOpenFailed);
    return 0;
  }
  QByteArray bytes;
  const bool complete = ReadProjectFileBytes(file, bytes);
  file.close();
  if (!complete) {
    ShowMessage(VRKKelvarionMessages::kProjectFileDamaged);
    return 0;
  }
  return ReadProjectFileImage(bytes);
}

int CVRKDocEntity::ReadProjectFileImage(const QByteArray& bytes, bool compareDownloadTexts) {
  if (!projectInfo || !programContainer) return 0;
  // The sections read `bytes` in place; it outlives them here.
  pf::ParsedFile parsed;
  const int refused = pf::ParseFileInPlace(bytes, parsed);
  if (refused != 0) {
    ShowMessage(refused);
    return 0;
  }

  CVRKLadderEntityContainer& program = *programContainer;
  CVRKLadderCmtNMManager* list = program.GetLadderCmtNMManager();
  if (list != nullptr) list->SetIsWorkingFileRead(1);
  SetProjectID(parsed.projectId);
  if (!ReadSections(parsed.sections)) {
    if (list != nullptr) list->SetIsWorkingFileRead(0);
    ShowMessage(VRKKelvarionMessages::kProjectFileDamaged);
    return 0;
  }

  program.SetAppCommand(appCommand.get());
  program.SetDeviceContainer(deviceContainer.get());
  program.SetRungCommentData(*rungCommentList);
  program.SetLineCommentData(*lineCommentList);
  program.SetRunBlockFlag(1);
  program.SetParamData(paramBuffer.get(), kParamBufferSize, GetSeriesCode());
  SetLadderColumnCount(std::max(kDefaultLadderColumns, program.GetUserFuncMaxCellSize() + 4));

  if (list != nullptr) list->SetIsWorkingFileRead(0);
  if (!SettleProgramParts(!parsed.sections[pf::kImage].isEmpty(), compareDownloadTexts)) {
    ShowMessage(VRKKelvarionMessages::kProjectFileDamaged);
    return 0;
  }
  // The END line is found by its content.
  program.SetSearchEndLineNo();
  SetModified(programPartsDisagreed);
  if (programPartsDisagreed != 0) ShowMessage(VRKKelvarionMessages::kProjectFilePartsDisagree);
  return 1;
}

int CVRKDocEntity::SettleProgramParts(bool fileHasList, bool compareDownloadTexts) {
  programPartsDisagreed = 0;
  CVRKLadderCmtNMManager* list = programContainer->GetLadderCmtNMManager();
  if (list == nullptr) return 1;
  // The file has no checksum: a damaged ladder is found by what it holds.
  // The list is what the controller is given, so it is the one taken.
  if (kv::CheckProgramAgreement(*list, compareDownloadTexts).agrees) {
    list->BuildDiagramEntityBeforeFileLoad();
    return 1;
  }
  // A ladder without any list (a file whose image is gone) is damaged past
  // what can be taken.
  if (!fileHasList) return 0;
  programPartsDisagreed = 1;
  return kv::RebuildLadderFromList(*list);
}

// ---------------------------------------------------------------------------
// The parameter window. No window of the project is reachable yet, so each
// answers as without an open window.

int CVRKDocEntity::MakeParamMotionData() {
  kv::ProjectParameterView* view = kv::documentRegistry().FindParameterView(projectId);
  return view != nullptr ? view->MakeMotionData() : 1;
}

int CVRKDocEntity::IsParamMotionDownloadOK() {
  kv::ProjectParameterView* view = kv::documentRegistry().FindParameterView(projectId);
  return view != nullptr ? view->CheckMotionDownDataOption() : 1;
}

int CVRKDocEntity::ReleaseParamWindowData() {
  kv::ProjectParameterView* view = kv::documentRegistry().FindParameterView(projectId);
  if (view == nullptr) return 0;
  view->ReleaseMotionParamData();
  view->ReleaseSpeedCounterParamData();
  return 1;
}
