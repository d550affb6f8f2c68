// The twelve sections of the project file: built from the project's program
// and lists, and read back into them. The file's layout and its checks are
// in VRKProjectFileFormat; the reader here only ever sees sections that
// passed those checks (whole records, within their limits).

#include <QByteArrayView>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/shared_data/VRKBreakPointInfo.h"
#include "foundation/shared_data/VRKLadderLabelData.h"
#include "foundation/shared_data/VRKLadderLabelManager.h"
#include "foundation/shared_data/VRKMonitorDeviceEntity.h"
#include "foundation/shared_data/VRKToolOption.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicDataList.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKCommentData.h"
#include "ladder_editor/model/VRKLadderAnal.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderEntity.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "main/project/VRKDocEntity.h"
#include "platform/record.h"

namespace pf = kv::projfile;

namespace {

// Fields of the 576-byte cell record that the section writer sets itself:
// the cell's place and the repeat count of a folded run.
constexpr int kCellLineOffset = 8;
constexpr int kCellColumnOffset = 12;
constexpr int kCellRepeatOffset = 512;
// The last column a cell can stand in.
constexpr int kLastColumn = 39;

// Text widths of the records.
constexpr int kVariableNameWidth = 20;
constexpr int kVariableCommentWidth = 30;
constexpr int kRungCommentWidth = 256;
constexpr int kLineCommentWidth = 48;
constexpr int kLabelNameWidth = 16;
// The highest step whose rung comments are written.
constexpr int kLastCommentStep = 65535;

void AppendInt32(QByteArray& out, int value) {
  const auto v = static_cast<quint32>(value);
  const char bytes[4] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                         static_cast<char>((v >> 16) & 0xFF), static_cast<char>((v >> 24) & 0xFF)};
  out.append(bytes, 4);
}

// Code and address of a device, or -1, -1 for none.
void AppendDevice(QByteArray& out, const CVRKDeviceEntity* device) {
  AppendInt32(out, device != nullptr ? device->GetCode() : -1);
  AppendInt32(out, device != nullptr ? device->GetAddr() : -1);
}

// The device stored as (code, address); a negative code binds nothing.
CVRKDeviceEntity* FindDevice(CVRKDeviceContainer* map, int code, int address) {
  if (map == nullptr || code < 0) return nullptr;
  return map->GetDeviceEntity(code, address);
}

// A horizontal link that a run can fold: a link cell with its horizontal
// line and without a vertical link.
bool IsFoldable(const CDiagramEntity* cell) {
  return cell->GetLadderCode() == kLadderVHLine && cell->GetHLadderFlag() != 0 && cell->GetVLadderFlag() == 0;
}

// The cell kind a stored ladder code reads into; every code without a kind
// of its own reads as an instruction box.
std::unique_ptr<CDiagramEntity> CellForStoredCode(int code) {
  switch (code) {
    case kLadderVHLine:
    case kLadderOpen:
    case kLadderNotOpen:
    case kLadderReverse:
    case kLadderCoil:
    case kLadderCoilP:
    case kLadderCoilF:
    case kLadderAppCmdInput:
    case kLadderAppCmdLabel:
    case kLadderUpPulse:
    case kLadderDownPulse:
    case kLadderSet:
    case kLadderReset:
    case kLadderUserFunction:
      return CreateLadderEntity(code);
    default:
      return CreateLadderEntity(kLadderAppCmd);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Writing

namespace {

// Walks the grid's cells in file order. `record(cell, line, column, run)` is
// called for each cell record: `run` is 0 for a cell of its own and the
// number of cells of a folded run of horizontal links, which is written as
// its first cell's record. `comment(text, line, column)` is called for each
// cell's line comment.
template <typename Record, typename Comment>
void WalkCells(const CVRKLadderCmtManager& grid, Record&& record, Comment&& comment) {
  // The open run: its first cell, where it stands and how many cells it holds.
  const CDiagramEntity* runCell = nullptr;
  int runLine = -1;
  int runColumn = -1;
  int runLastColumn = -1;
  int runCount = 0;
  const auto closeRun = [&]() {
    if (runCount == 0) return;
    record(runCell, runLine, runColumn, runCount);
    runCount = 0;
  };
  for (int line = 0; line < grid.GetSize(); ++line) {
    const CVRKLadderCmtLine* cells = grid.GetCmtLine(line);
    if (cells == nullptr) continue;
    for (int column = 0; column < cells->GetSize(); ++column) {
      const CDiagramEntity* cell = cells->GetCell(column);
      if (cell == nullptr) continue;
      if (const QString text = cell->GetLineComment(); !text.isEmpty()) comment(text, line, column);
      if (IsFoldable(cell)) {
        // The run's count is a byte in the record; a line has 40 columns.
        if (runCount > 0 && runLine == line && runLastColumn + 1 == column && runCount < 255) {
          ++runCount;
          runLastColumn = column;
          continue;
        }
        closeRun();
        runCell = cell;
        runLine = line;
        runColumn = column;
        runLastColumn = column;
        runCount = 1;
        continue;
      }
      closeRun();
      record(cell, line, column, 0);
    }
    closeRun();
  }
  closeRun();
}

}  // namespace

QByteArray CVRKDocEntity::MakeCellSection(QByteArray& lineComments) {
  QByteArray out;
  MakeCellRecords(lineComments, out, nullptr);
  return out;
}

qsizetype CVRKDocEntity::MakeCellRecords(QByteArray& lineComments, QByteArray& records,
                                         const std::function<int(QByteArray&)>& flush) {
  constexpr qsizetype kChunk = qsizetype{1} << 20;
  qsizetype count = 0;
  lineComments.clear();
  const CVRKLadderCmtManager* grid = programContainer->GetDataCmt();
  if (grid == nullptr) return count;
  const CVRKLadderAnal analyser;
  if (flush) records.reserve(kChunk + pf::kCellRecordSize);
  bool failed = false;
  WalkCells(
      *grid,
      [&](const CDiagramEntity* cell, int line, int column, int run) {
        if (failed) return;
        if (flush && records.size() >= kChunk && !flush(records)) {
          failed = true;
          return;
        }
        const qsizetype at = records.size();
        records.resize(at + pf::kCellRecordSize);
        char* record = records.data() + at;
        // The record CreateBinFromEntity gives, made in place.
        analyser.CreateEntityBin(cell, record);
        qToLittleEndian(static_cast<quint32>(line), record + kCellLineOffset);
        qToLittleEndian(static_cast<quint32>(column), record + kCellColumnOffset);
        if (run > 0) record[kCellRepeatOffset] = static_cast<char>(run);
        ++count;
      },
      [&](const QString& text, int line, int column) {
        const qsizetype at = lineComments.size();
        lineComments.resize(at + pf::kLineCommentRecordSize);
        char* record = lineComments.data() + at;
        qToLittleEndian(static_cast<quint32>(line), record);
        qToLittleEndian(static_cast<quint32>(column), record + 4);
        kv::PutTextField(record + 8, kLineCommentWidth, text);
      });
  if (failed || (flush && !records.isEmpty() && !flush(records))) return -1;
  return count;
}

void CVRKDocEntity::CountCellRecords(qsizetype& records, qsizetype& lineComments) const {
  records = 0;
  lineComments = 0;
  const CVRKLadderCmtManager* grid = programContainer->GetDataCmt();
  if (grid == nullptr) return;
  WalkCells(
      *grid, [&records](const CDiagramEntity*, int, int, int) { ++records; },
      [&lineComments](const QString&, int, int) { ++lineComments; });
}

QByteArray CVRKDocEntity::MakeLabelSection() const {
  QByteArray out;
  for (const auto& label : labelManager->GetArray()) {
    if (!label) continue;
    kv::RecordWriter head(pf::kLabelHeadSize);
    head.setI32(0, label->labelNo);
    head.setText(4, kLabelNameWidth, label->name);
    head.setI32(20, label->stepNo);
    head.setI32(24, label->userFunc);
    head.setI32(pf::kLabelOperandCountOffset, label->operandCount);
    head.setI32(32, label->typeCode);
    out += head.bytes();
    // A count outside 0..16 is left for the section check to refuse.
    const int operands = std::clamp(label->operandCount, 0, pf::kMaxLabelOperands + 1);
    for (int i = 0; i < operands; ++i) {
      AppendInt32(out, label->operandKinds.GetAt(i));
      const CObject* device = i < label->operandDevices.GetSize() ? label->operandDevices.GetAt(i) : nullptr;
      AppendDevice(out, dynamic_cast<const CVRKDeviceEntity*>(device));
    }
  }
  return out;
}

qsizetype CVRKDocEntity::MakeSections(pf::Sections& s, int withCells) {
  for (QByteArray& section : s) section.clear();
  CVRKLadderEntityContainer& program = *programContainer;

  qsizetype cellRecords = 0;
  if (withCells != 0) {
    s[pf::kCells] = MakeCellSection(s[pf::kLineComments]);
    cellRecords = s[pf::kCells].size() / pf::kCellRecordSize;
  }

  if (const CVRKLadderCmtManager* grid = program.GetDataCmt()) {
    QByteArray& lines = s[pf::kLines];
    // A rung comment inserted above a rung adds a line without taking one
    // away, so the grid may run past its line count with empty lines that
    // an opened file never has (its grid is built to the line count): they
    // are left out, and saving an opened project writes the same lines.
    int count = grid->GetSize();
    const auto emptyLadderLine = [grid](int line) {
      const CVRKLadderCmtLine* cells = grid->GetCmtLine(line);
      int isComment = 0;
      return cells != nullptr && cells->IsNull(isComment) == 1 && isComment == 0;
    };
    while (count > grid->GetMaxLineCount() && emptyLadderLine(count - 1)) --count;
    lines.reserve(static_cast<qsizetype>(count) * pf::kLineRecordSize);
    for (int line = 0; line < count; ++line) {
      const CVRKLadderCmtLine* cells = grid->GetCmtLine(line);
      if (cells == nullptr) continue;
      AppendInt32(lines, line);
      AppendInt32(lines, cells->GetLineKind());
      AppendInt32(lines, cells->GetStartStepNo());
      AppendInt32(lines, cells->GetUserFuncKind());
    }
  }

  if (const CVRKLadderCmtNMManager* list = program.GetLadderCmtNMManager()) list->MakeBin(s[pf::kImage]);

  for (const CObject* object : *monitorList) {
    const auto* entry = dynamic_cast<const CVRKMonitorDeviceEntity*>(object);
    if (entry == nullptr) continue;
    AppendDevice(s[pf::kMonitor], entry->firstDevice);
    AppendDevice(s[pf::kMonitor], entry->secondDevice);
    AppendInt32(s[pf::kMonitor], entry->option);
  }

  for (const CObject* object : *variableList) {
    const auto* device = dynamic_cast<const CVRKDeviceEntity*>(object);
    if (device == nullptr) continue;
    kv::RecordWriter w(pf::kVariableRecordSize);
    w.setI32(0, device->GetCode());
    w.setI32(4, device->GetAddr());
    w.setText(8, kVariableNameWidth, device->GetVariable());
    w.setText(28, kVariableCommentWidth, device->GetComment());
    s[pf::kVariables] += w.bytes();
  }

  {
    CVRKRungCommentDataList comments;
    program.GetRungCommentData(0, kLastCommentStep, comments);
    for (int i = 0; i < comments.GetSize(); ++i) {
      const CVRKRungCommentData* comment = comments.GetRecord(i);
      if (comment == nullptr) continue;
      kv::RecordWriter w(pf::kRungCommentRecordSize);
      w.setI32(0, comment->GetStepNo());
      w.setI32(4, comment->GetSeqNo());
      w.setI32(8, comment->GetLineNo());
      w.setText(12, kRungCommentWidth, comment->GetRungComment());
      s[pf::kRungComments] += w.bytes();
    }
  }

  s[pf::kLabels] = MakeLabelSection();

  {
    qint32 length = 0;
    std::memcpy(&length, paramBuffer.get(), sizeof length);
    // An image over the buffer is written as it claims, so that the check
    // refuses the save instead of cutting the image.
    if (length > 0 && length <= kParamBufferSize) {
      s[pf::kParameters] = QByteArray(reinterpret_cast<const char*>(paramBuffer.get()), length);
    } else if (length != 0) {
      s[pf::kParameters] = QByteArray(4, '\0');
      pf::PutInt32(s[pf::kParameters], 0, length);
    }
  }

  for (const CObject* object : *timeChartList) AppendDevice(s[pf::kTimeChart], dynamic_cast<const CVRKDeviceEntity*>(object));

  {
    int option = CVRKBreakPointInfo::kStep;
    QByteArray image;
    for (const CVRKDataArray* list : {stepBreakList.get(), bitBreakList.get(), wordBreakList.get(), forcedIoList.get()}) {
      for (const CObject* object : *list) {
        const auto* point = dynamic_cast<const CVRKBreakPointInfo*>(object);
        if (point == nullptr) continue;
        point->CreateBinFile(image);
        // The record carries its list's option.
        pf::PutInt32(image, 0, option);
        s[pf::kBreaks] += image;
      }
      ++option;
    }
  }

  if (toolOption != nullptr) {
    toolOption->MakeBin(s[pf::kToolOptions]);
  } else {
    CVRKToolOption().MakeBin(s[pf::kToolOptions]);
  }
  return cellRecords;
}

// ---------------------------------------------------------------------------
// Reading

void CVRKDocEntity::ReadCells(const QByteArray& section) {
  CVRKLadderEntityContainer& program = *programContainer;
  CVRKDeviceContainer* map = deviceContainer.get();
  const CVRKLadderCmtManager* grid = program.GetDataCmt();
  const int lineLimit = grid != nullptr ? grid->GetMaxLineCount() : 0;
  const auto place = [&program](std::unique_ptr<CDiagramEntity> cell, int line, int column) {
    cell->SetLineNo(line);
    cell->SetOrgLineNo(line);
    cell->SetColNo(column);
    cell->SetOrgColNo(column);
    program.AddCmt(cell.release(), line, column);
  };
  // Reads the codes of each record before its cell is made.
  const CVRKLadderAnal analyser;
  // The cells placed tell the main window once that the program changed.
  struct Batch {
    CVRKLadderEntityContainer& target;
    explicit Batch(CVRKLadderEntityContainer& p) : target(p) { target.BeginChanges(); }
    ~Batch() { target.EndChanges(); }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
  } batch(program);

  for (qsizetype at = 0; at + pf::kCellRecordSize <= section.size(); at += pf::kCellRecordSize) {
    const QByteArrayView record(section.constData() + at, pf::kCellRecordSize);
    int code = 0;
    int command = 0;
    analyser.GetLadderCodeFromBin(code, command, record);
    std::unique_ptr<CDiagramEntity> cell = CellForStoredCode(code);
    if (!cell || cell->ParsingEntityFromBin(record) == 0) continue;
    const int line = cell->GetLineNo();
    const int column = cell->GetColNo();
    // Cells outside the grid are dropped.
    if (column < 0 || column > kLastColumn || line < 0 || line >= lineLimit) continue;
    cell->MakeDeviceEntity(map);
    const int count = std::max<int>(cell->GetRepeatCnt(), 1);
    cell->SetRepeatCnt(1);
    if (count > 1 && IsFoldable(cell.get())) {
      const int last = std::min(column + count - 1, kLastColumn);
      // The run's cells are clones of the read cell, which stays as it is
      // meanwhile: each clone after the first is the previous one's twin,
      // placed anew.
      const CDiagramEntity* previous = nullptr;
      for (int c = column + 1; c <= last; ++c) {
        std::unique_ptr<CDiagramEntity> copy = previous != nullptr ? previous->CloneTwin() : nullptr;
        if (!copy) copy = cell->Clone();
        if (!copy) break;
        copy->SetRepeatCnt(1);
        previous = copy.get();
        place(std::move(copy), line, c);
      }
    }
    place(std::move(cell), line, column);
  }
}

void CVRKDocEntity::ReadLabels(const QByteArray& section) {
  CVRKDeviceContainer* map = deviceContainer.get();
  CVRKLadderLabelManager* labels = programContainer->GetLadderLabelManager();
  if (labels == nullptr) return;
  kv::RecordReader r(section);
  while (r.remaining() >= pf::kLabelHeadSize) {
    auto label = std::make_unique<CVRKLadderLabelData>();
    label->labelNo = r.takeI32();
    label->name = r.takeText(kLabelNameWidth);
    label->stepNo = r.takeI32();
    label->userFunc = r.takeI32();
    label->operandCount = r.takeI32();
    label->typeCode = r.takeI32();
    // The checks kept the count within 0..16 and inside the section.
    for (int i = 0; i < label->operandCount; ++i) {
      const int value = r.takeI32();
      const int code = r.takeI32();
      const int address = r.takeI32();
      label->operandKinds.Add(static_cast<quint16>(value));
      label->operandDevices.Add(FindDevice(map, code, address));
    }
    if (!r.ok()) return;
    const int number = label->labelNo;
    labels->AddLabel(number, std::move(label));
  }
}

int CVRKDocEntity::ReadSections(const pf::Sections& s) {
  CVRKLadderEntityContainer& program = *programContainer;
  CVRKDeviceContainer* map = deviceContainer.get();
  CVRKLadderCmtNMManager* list = program.GetLadderCmtNMManager();

  // The program image is checked first: a list it cannot give refuses the
  // file before the ladder is built.
  if (list != nullptr && !s[pf::kImage].isEmpty() && list->ParsingBin(s[pf::kImage], map) == 0) return 0;

  ReadCells(s[pf::kCells]);

  if (CVRKLadderCmtManager* grid = program.GetDataCmt()) {
    kv::RecordReader r(s[pf::kLines]);
    while (r.remaining() >= pf::kLineRecordSize) {
      const int line = r.takeI32();
      const int kind = r.takeI32();
      const int step = r.takeI32();
      const int userKind = r.takeI32();
      CVRKLadderCmtLine* cells = line >= 0 && line < grid->GetSize() ? grid->GetCmtLine(line) : nullptr;
      if (cells == nullptr) continue;
      cells->SetLineKind(kind);
      cells->SetStartStepNo(step);
      cells->SetUserFuncKind(userKind);
    }
  }

  {
    kv::RecordReader r(s[pf::kMonitor]);
    while (r.remaining() >= pf::kMonitorRecordSize) {
      const int firstCode = r.takeI32();
      const int firstAddress = r.takeI32();
      const int secondCode = r.takeI32();
      const int secondAddress = r.takeI32();
      const int option = r.takeI32();
      CVRKDeviceEntity* first = FindDevice(map, firstCode, firstAddress);
      if (first == nullptr) continue;
      auto entry = std::make_unique<CVRKMonitorDeviceEntity>();
      entry->firstDevice = first;
      entry->secondDevice = FindDevice(map, secondCode, secondAddress);
      entry->option = option;
      monitorList->Add(entry.release());
    }
  }

  {
    const QByteArray& section = s[pf::kVariables];
    kv::RecordReader r(section);
    if (section.size() < pf::kVariableRecordSize) {
      while (r.remaining() >= pf::kVariablePairSize) {
        const int code = r.takeI32();
        const int address = r.takeI32();
        if (CVRKDeviceEntity* device = FindDevice(map, code, address)) variableList->Add(device);
      }
    } else {
      while (r.remaining() >= pf::kVariableRecordSize) {
        const int code = r.takeI32();
        const int address = r.takeI32();
        const QString name = r.takeText(kVariableNameWidth);
        const QString comment = r.takeText(kVariableCommentWidth);
        CVRKDeviceEntity* device = FindDevice(map, code, address);
        if (device == nullptr) continue;
        device->SetVariable(name);
        device->SetComment(comment);
        variableList->Add(device);
      }
    }
  }

  {
    for (CObject* record : *rungCommentList) delete record;
    rungCommentList->RemoveAll();
    kv::RecordReader r(s[pf::kRungComments]);
    while (r.remaining() >= pf::kRungCommentRecordSize) {
      auto comment = std::make_unique<CVRKRungCommentData>();
      comment->SetStepNo(r.takeI32());
      comment->SetSeqNo(r.takeI32());
      comment->SetLineNo(r.takeI32());
      comment->SetRungComment(r.takeText(kRungCommentWidth));
      rungCommentList->Add(comment.release());
    }
  }

  {
    for (CObject* record : *lineCommentList) delete record;
    lineCommentList->RemoveAll();
    kv::RecordReader r(s[pf::kLineComments]);
    // The instructions by place, looked up once for all the comments.
    CVRKBlockNmemonicDataList::PositionMap entries;
    if (list != nullptr && r.remaining() >= pf::kLineCommentRecordSize) {
      entries = list->GetBlockNmemonicDataList()->MapRealNmemonicDataByPosition();
    }
    while (r.remaining() >= pf::kLineCommentRecordSize) {
      const int line = r.takeI32();
      const int column = r.takeI32();
      const QString text = r.takeText(kLineCommentWidth);
      CDiagramEntity* cell = program.GetAtCmt(line, column);
      if (cell == nullptr) continue;
      cell->SetLineComment(text);
      const auto entry = entries.find(CVRKBlockNmemonicDataList::PositionKey(line, column));
      if (entry != entries.end()) entry->second->SetLineComment(text);
    }
  }

  ReadLabels(s[pf::kLabels]);

  std::memset(paramBuffer.get(), 0, kParamBufferSize);
  std::memcpy(paramBuffer.get(), s[pf::kParameters].constData(),
              static_cast<size_t>(std::min<qsizetype>(s[pf::kParameters].size(), kParamBufferSize)));

  {
    kv::RecordReader r(s[pf::kTimeChart]);
    while (r.remaining() >= pf::kTimeChartRecordSize) {
      const int code = r.takeI32();
      const int address = r.takeI32();
      if (CVRKDeviceEntity* device = FindDevice(map, code, address)) timeChartList->Add(device);
    }
  }

  {
    const QByteArray& section = s[pf::kBreaks];
    CVRKDataArray* lists[] = {stepBreakList.get(), bitBreakList.get(), wordBreakList.get(), forcedIoList.get()};
    for (qsizetype at = 0; at + pf::kBreakRecordSize <= section.size(); at += pf::kBreakRecordSize) {
      auto point = std::make_unique<CVRKBreakPointInfo>(map);
      if (point->PasingBinFile(QByteArrayView(section.constData() + at, pf::kBreakRecordSize)) == 0) break;
      const int option = point->GetBreakOption();
      if (option < CVRKBreakPointInfo::kStep || option > CVRKBreakPointInfo::kEffectIO) continue;
      lists[option - CVRKBreakPointInfo::kStep]->Add(point.release());
    }
  }
  return 1;
}
