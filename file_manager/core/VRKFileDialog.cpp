/*
 * Carries a chosen path and a first header between a file dialog and the disk, and reads and
 * writes the front part of a project file. OnFileNameOK settles pathName and fileName for the
 * operations that follow; WriteProjectFile and ChooseProjectFile take the information's own when
 * pathName is empty. Both writers go through WriteBlocks, which gets its blocks from
 * MakeProjectPart. After a read or a normal write, the information receives the path and name only
 * if the file work succeeded.
 */
#include "file_manager/core/VRKFileDialog.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

#include "file_manager/core/VRKFileManagerMessages.h"
#include "file_manager/core/VRKProjectInfo.h"
#include "foundation/messages/VRKMessageMessages.h"
#include "foundation/messages/VRKMessageStr.h"
#include "platform/paths.h"
#include "platform/record.h"

namespace {

// The array holds 54 characters and their zero byte, so a copy of kSignatureLength bytes leaves
// the zero to the caller.
static_assert(sizeof(CVRKFileDialog::kSignature) == CVRKFileDialog::kSignatureLength + 1);
// 260 + 1,382 + 292 = 1,934; a changed image size stops the build here until kProjectPartSize
// follows.
static_assert(CVRKFileDialog::kProjectPartSize ==
              CVRKFileDialog::kHeaderSize + CVRKProjectProperty::kImageSize + CVRKDeviceConfig::kImageSize);

constexpr int kImageBufferSize = 65535;  // the scratch buffer each block image is built in

int showMessage(const QString& text, QWidget* owner, kv::Buttons buttons, kv::Icon icon = kv::Icon::None) {
  return CVRKMessageStr().VRKMessageBox(text, VRKMessageMessages::kCaption, owner, buttons, icon);
}

void showMessage(int id, QWidget* owner) {
  CVRKMessageStr().VRKMessageBox(id, VRKMessageMessages::kCaption, owner, kv::Buttons::Ok);
}

// The file-name part of a path ('/' or '\' separated).
QString namePart(const QString& path) {
  // With no separator both searches give -1, so the mid call below starts at 0 and keeps the whole
  // text.
  const qsizetype separator = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
  return path.mid(separator + 1);
}

bool isFile(const QString& storedPath) { return QFileInfo(kv::resolvePath(storedPath)).isFile(); }

}  // namespace

CVRKFileDialog::CVRKFileDialog(int open, const QString& extension, const QString& initialName, int dialogFlags,
                               const QString& filterText, QWidget* parentWindow)
    : openMode(open),
      header(kHeaderSize, '\0'),
      defaultExt(extension),
      initialFileName(initialName),
      flags(dialogFlags),
      filter(filterText),
      parent(parentWindow) {}

CVRKFileDialog::~CVRKFileDialog() = default;

// Both members are set before the file is checked, so a refused name stays in them until the next
// confirmation.
int CVRKFileDialog::OnFileNameOK(const QString& chosenPath) {
  QString name = namePart(chosenPath);
  QString path = chosenPath;
  const QString extension = QStringLiteral(".kvp");
  if (openMode) {
    // "D:/P/Motor" gives the name "motor.kvp" and the path "D:/P/Motor.kvp": only the name is
    // lowered, as the path must still match a case-sensitive file system.
    name = name.toLower();
    if (!name.contains(extension)) {
      name += extension;
      path += extension;
    }
    fileName = name;
    pathName = path;
    if (!isFile(pathName)) {
      showMessage(VRKFileManagerMessages::kFileNotFound, parent);
      return 0;
    }
    return 1;
  }

  if (!name.toLower().contains(extension)) {
    name += extension;
    path += extension;
  }
  fileName = name;
  pathName = path;
  // A folder of that name counts as existing too, unlike in the open branch, which accepts only a
  // file.
  if (!QFileInfo::exists(kv::resolvePath(pathName))) return 1;

  QString question;
  // Without the question text nobody can agree to the replacement, so the name is refused.
  if (!CVRKMessageStr().VRKGetMessage(question, VRKFileManagerMessages::kFileExists)) return 0;
  const qsizetype placeholder = question.indexOf(QLatin1String("%s"));
  if (placeholder >= 0) question.replace(placeholder, 2, name.toLower());
  return showMessage(question, parent, kv::Buttons::YesNoCancel, kv::Icon::Question) ==
                 static_cast<int>(kv::Answer::Yes)
             ? 1
             : 0;
}

// "D:/plc/line.kvp" gives "D:/plc/line_Backup.kvp"; that path in turn gives an empty text, which
// keeps backups from being backed up again.
QString CVRKFileDialog::BackupPath(const QString& path) {
  const qsizetype separator = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
  const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
  // A dot counts only after the last separator: in "D:/v1.2/line" it belongs to the folder, and
  // the whole path is the base.
  const QString base = dot > separator ? path.left(dot) : path;
  if (base.endsWith(QLatin1String("Backup"))) return QString();
  return base + QStringLiteral("_Backup.kvp");
}

void CVRKFileDialog::MakeBackup(const QString& currentPath) const {
  if (currentPath.isEmpty()) return;
  const QString backup = BackupPath(currentPath);
  if (backup.isEmpty()) return;
  const QString source = kv::resolvePath(currentPath);
  if (!QFileInfo(source).isFile()) return;  // a project without a file yet: nothing to keep
  const QString target = kv::resolvePath(backup);
  // QFile::copy does not overwrite, so an older backup has to go first.
  if (QFileInfo(target).isFile()) QFile::remove(target);
  QFile::copy(source, target);  // a failed copy is not reported
}

int CVRKFileDialog::WriteProjectFile(CVRKProjectInfo* info) {
  if (info == nullptr) return 0;
  if (pathName.isEmpty()) {
    pathName = info->GetPathName();
    fileName = info->GetFileName();
  }
  // The copy must come before WriteBlocks, which empties the target, often the very file being
  // backed up. A new object's zeroed header reads as 0 and a header written here as 1, so both
  // lead to a backup.
  if (kv::RecordReader(header).u16(kVersionOffset) < 2) MakeBackup(info->GetPathName());
  if (!WriteBlocks(info)) return 0;
  info->SetPathName(pathName);
  info->SetFileName(fileName);
  return 1;
}

int CVRKFileDialog::ChooseProjectFile(CVRKProjectInfo* info) {
  if (info == nullptr) return 0;
  if (pathName.isEmpty()) {
    pathName = info->GetPathName();
    fileName = info->GetFileName();
  }
  // Without a path from either source nothing is copied and the information stays as it was.
  if (pathName.isEmpty()) return 0;
  if (kv::RecordReader(header).u16(kVersionOffset) < 2) MakeBackup(info->GetPathName());
  info->SetPathName(pathName);
  info->SetFileName(fileName);
  return 1;
}

int CVRKFileDialog::WriteProjectFileTemp(CVRKProjectInfo* info) {
  if (info == nullptr) return 0;
  return WriteBlocks(info);
}

QByteArray CVRKFileDialog::MakeProjectPart(CVRKProjectInfo* info) {
  if (info == nullptr) return QByteArray();
  QByteArray part(kHeaderSize, '\0');
  std::memcpy(part.data(), kSignature, kSignatureLength);
  kv::RecordWriter version(4);
  version.setI32(0, 1);
  part.replace(kVersionOffset, 4, version.bytes());
  const auto blockImage = [](int made, const QByteArray& image) {
    // The smallest of the reported size, the buffer size and the bytes present wins, so a block
    // never runs past its image.
    return image.left(std::min({made, kImageBufferSize, static_cast<int>(image.size())}));
  };
  QByteArray property;
  const int propertySize = info->property->MakeBin(property);
  QByteArray config;
  const int configSize = info->deviceConfig->MakeBin(config);
  part += blockImage(propertySize, property);
  part += blockImage(configSize, config);
  return part;
}

int CVRKFileDialog::WriteBlocks(CVRKProjectInfo* info) {
  QFile file(kv::resolvePath(pathName));
  // Opening with Truncate discards the old content at once; a later failure cannot bring it back.
  if (pathName.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    showMessage(VRKFileManagerMessages::kFileNotWritten, parent);
    return 0;
  }

  header.resize(kHeaderSize);
  // Clears 55 bytes, the signature's place and its zero byte; the rest of the header keeps what it
  // held, apart from the version set below.
  std::memset(header.data(), 0, kSignatureLength + 1);
  std::memcpy(header.data(), kSignature, kSignatureLength);
  kv::RecordWriter version(4);
  version.setI32(0, 1);
  header.replace(kVersionOffset, 4, version.bytes());

  const auto writeAll = [&file](const QByteArray& bytes) { return file.write(bytes) == bytes.size(); };
  // The provisional header is cut off because the member header is written in its place.
  const QByteArray blocks = MakeProjectPart(info).mid(kHeaderSize);
  // The chain stops at the first failure. The header is written a second time over itself at
  // offset 0, and flush brings out errors of buffered bytes before the result is judged.
  const bool written = writeAll(header) && writeAll(blocks) && file.seek(0) && writeAll(header) &&
                       file.flush();
  file.close();
  if (!written || file.error() != QFileDevice::NoError) {
    showMessage(VRKFileManagerMessages::kFileNotWritten, parent);
    return 0;
  }
  return 1;
}

bool CVRKFileDialog::IsProjectFileHeader(const QByteArray& header) {
  const auto startsWith = [&header](const char* bytes, qsizetype size) {
    return header.size() >= size && std::memcmp(header.constData(), bytes, static_cast<size_t>(size)) == 0;
  };
  // Both sizes include the zero byte, so 16 or 55 bytes must match and a longer text with the same
  // beginning is refused.
  return startsWith(kProjectFileMagic, sizeof kProjectFileMagic) || startsWith(kSignature, sizeof kSignature);
}

int CVRKFileDialog::ReadProjectFile(CVRKProjectInfo* info) {
  if (info == nullptr) return 0;
  QFile file(kv::resolvePath(pathName));
  if (pathName.isEmpty() || !file.open(QIODevice::ReadOnly)) {
    showMessage(VRKFileManagerMessages::kFileNotRead, parent);
    return 0;
  }
  const int propertySize = info->property->GetSize();
  const QByteArray head = file.read(kHeaderSize);
  const QByteArray property = file.read(propertySize);
  // The file must be long enough for the device configuration block as well, although only the
  // header and property are read.
  const bool complete = file.size() >= kProjectPartSize && head.size() == kHeaderSize &&
                        property.size() == propertySize && file.error() == QFileDevice::NoError;
  file.close();
  // The identity first: a file that is no project file is unreadable as one.
  if (!complete || !IsProjectFileHeader(head)) {
    showMessage(VRKFileManagerMessages::kFileNotRead, parent);
    return 0;
  }
  // From here on nothing can fail, so a refused file leaves header and information untouched.
  header = head;
  info->property->ParsingBin(property);
  info->SetPathName(pathName);
  info->SetFileName(fileName);
  return 1;
}
