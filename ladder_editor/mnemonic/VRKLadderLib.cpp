/*
 * Saves a user function's ladder cells and devices as a binary library file and reads such files
 * back, either whole or just the header with the operand kinds. A file holds a fixed header, one
 * record per device, a cell count and one fixed-size record per cell, with numbers in
 * little-endian order. Both readers pass through the same header check before they use a count or
 * offset from the file. Members are filled after the last check that can fail, so a refused file
 * leaves the object as it was. The device array holds conversion records when saving but device
 * entities after loading, so one array cannot serve both.
 */
#include "ladder_editor/mnemonic/VRKLadderLib.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

#include <memory>
#include <vector>

#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/messages/VRKMessageMessages.h"
#include "foundation/messages/VRKMessageStr.h"
#include "foundation/shared_data/VRKFileDirUtility.h"
#include "ladder_editor/mnemonic/VRKTovicLadderEditorMessages.h"
#include "ladder_editor/mnemonic/VRKUsefFuncDeviceConvTable.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderEntity.h"
#include "platform/codepage.h"
#include "platform/paths.h"

namespace {

constexpr char kMagic[] = "VRKLIBFILE";
constexpr int kMagicSize = 10;
constexpr int kVersion = 100;
// The fields follow each other without gaps: 10 bytes of magic and 4 of version lead to 14, 20
// bytes of name to 34, 256 of info to 290, and two counts of 4 bytes end at 298. Changing a size
// means moving every offset after it, and existing files would no longer match.
constexpr int kNameOffset = 14;
constexpr int kNameSize = 20;
constexpr int kInfoOffset = 34;
constexpr int kInfoSize = 256;
constexpr int kOperandCountOffset = 290;
constexpr int kRecordCountOffset = 294;
// The header and all operand records must fit in this many bytes, because CheckHeader refuses data
// shorter than its operand count requires.
constexpr int kUsageReadSize = 512;

QString& DirectoryOverride() {
  static QString directory;
  return directory;
}

int ReadInt(const QByteArray& data, qint64 offset) {
  // Does no range check, so the caller must know that four bytes exist at the offset. Reading
  // through the raw pointer also works at unaligned offsets such as 290.
  return qFromLittleEndian<qint32>(data.constData() + offset);
}

void PutInt(QByteArray& data, int offset, int value) { qToLittleEndian<qint32>(value, data.data() + offset); }

// The text in the code page, cut at a character boundary to fit the width.
QByteArray Fit(const QString& text, int width) {
  QString t = text;
  QByteArray bytes = MultiByteFromWide(t);
  // The width counts encoded bytes, so the text is encoded again after each cut. Eleven two-byte
  // characters need 22 bytes, and for a width of 20 one is dropped. Both halves of a surrogate
  // pair go together.
  while (bytes.size() > width && !t.isEmpty()) {
    t.chop(t.size() >= 2 && t.back().isLowSurrogate() ? 2 : 1);
    bytes = MultiByteFromWide(t);
  }
  return bytes;
}

QString Decode(const QByteArray& data, int offset, int width) {
  return WideFromMultiByte(data.mid(offset, width));
}

void NotALibrary() {
  const CVRKMessageStr messages;
  messages.VRKMessageBox(VRKTovicLadderEditorMessages::kNotALibraryFile, VRKMessageMessages::kCaption);
}

// The counts of a library header; false (after message 7537) when the data
// is no library or is shorter than the counts require. `whole` asks for the
// cell records too.
struct Counts {
  int operands = 0;
  int records = 0;
  int cells = 0;
};

bool CheckHeader(const QByteArray& data, bool whole, Counts& c) {
  const qint64 size = data.size();
  if (size < kMagicSize || data.left(kMagicSize) != QByteArray(kMagic, kMagicSize) ||
      size < CVRKLadderLib::kHeaderSize) {
    NotALibrary();
    return false;
  }
  c.operands = ReadInt(data, kOperandCountOffset);
  c.records = ReadInt(data, kRecordCountOffset);
  // Computed in 64 bits so that a huge count from the file cannot wrap around and pass the size
  // test. Without `whole`, only the operand records need to be present, since the usage reader
  // loads just the start of the file.
  const qint64 devicesEnd =
      CVRKLadderLib::kHeaderSize + qint64(whole ? c.records : c.operands) * CVRKLadderLib::kDeviceRecordSize;
  if (c.operands < 0 || c.operands > CVRKLadderLib::kMaxOperands || c.records < c.operands ||
      size < devicesEnd + (whole ? 4 : 0)) {
    NotALibrary();
    return false;
  }
  if (whole) {
    c.cells = ReadInt(data, devicesEnd);
    if (c.cells < 0 || size < devicesEnd + 4 + qint64(c.cells) * kCellRecordSize) {
      NotALibrary();
      return false;
    }
  }
  return true;
}

// The library kinds of cell a file holds.
std::unique_ptr<CDiagramEntity> LibraryCell(int code) {
  switch (code) {
    case kLadderVHLine: case kLadderOpen: case kLadderNotOpen: case kLadderReverse:
    case kLadderCoil: case kLadderCoilP: case kLadderCoilF:
    case kLadderAppCmdInput: case kLadderAppCmdLabel:
    case kLadderUpPulse: case kLadderDownPulse: case kLadderSet: case kLadderReset:
      return CreateLadderEntity(code);
    // These codes share the application command cell, which then parses the record itself. For a
    // code not listed the result is null and Load leaves the cell out.
    case kLadderAppCmd: case 144: case kLadderUserFunction: case 2448:
      return CreateLadderEntity(kLadderAppCmd);
    default:
      return nullptr;
  }
}

}  // namespace

QString CVRKLadderLib::GetLibraryDirectory() {
  if (!DirectoryOverride().isEmpty()) return DirectoryOverride();
  return CVRKFileDirUtility().GetExeModuleDirectory() + QStringLiteral("LIB");
}

// Returns the former override so that a caller can put it back. An empty string removes the
// override.
QString CVRKLadderLib::SetLibraryDirectory(const QString& directory) {
  QString previous = DirectoryOverride();
  DirectoryOverride() = directory;
  return previous;
}

QString CVRKLadderLib::GetLibraryFilePath(const QString& name) {
  // A name with a separator or ".." gets an empty path, so the result stays directly inside the
  // library directory.
  if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
      name.contains(QStringLiteral("..")))
    return {};
  QString folder = GetLibraryDirectory();
  if (folder.isEmpty()) return {};
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  return folder + name + QStringLiteral(".LIB");
}

int CVRKLadderLib::IsBitDevice(int i) const {
  // The kinds come from LoadUserFunctionUsage; Load does not fill them. An index out of range
  // gives 0.
  return (i >= 0 && i <= kMaxOperands) ? m_nOperandKinds[static_cast<std::size_t>(i)] : 0;
}

CVRKDeviceEntity* CVRKLadderLib::GetDeviceEntity(int i) const {
  // The cast is unchecked, so this is meant for an array filled by Load. An entry can be null
  // there, for a record behind the operands whose device is not in the map.
  return m_pDevices != nullptr ? static_cast<CVRKDeviceEntity*>(m_pDevices->GetAt(i)) : nullptr;
}

int CVRKLadderLib::Save(const QString& path, const QString& functionName) {
  if (m_pCells == nullptr) return 0;
  const int deviceCount = m_pDevices != nullptr ? m_pDevices->GetSize() : 0;
  std::vector<QByteArray> records;
  int base = 0;
  bool first = true;
  for (CObject* o : *m_pCells) {
    auto* cell = dynamic_cast<CDiagramEntity*>(o);
    if (cell == nullptr) continue;
    if (first) {
      base = cell->GetLineNo();
      first = false;
    }
    const int line = cell->GetLineNo() - base;
    const int col = cell->GetColNo();
    cell->SetLineNo(line);
    cell->SetColNo(col);
    cell->SetSaveLineNo(line);
    cell->SetSaveColNo(col);
    QByteArray record(1024, '\0');
    const int length = cell->CreateBinFromEntity(record);
    record.resize(kCellRecordSize);
    // One cell that cannot be written gives up the whole save, before any file is opened.
    if (length <= 0) return 0;
    records.push_back(record);
  }

  // The zero fill pads short names and infos, and the last 4 bytes are for the cell count.
  QByteArray data(kHeaderSize + deviceCount * kDeviceRecordSize + 4, '\0');
  std::memcpy(data.data(), kMagic, kMagicSize);
  PutInt(data, 10, kVersion);
  const QByteArray name = Fit(functionName, kNameSize);
  std::memcpy(data.data() + kNameOffset, name.constData(), static_cast<std::size_t>(name.size()));
  const QByteArray info = Fit(m_strLibInfo, kInfoSize);
  std::memcpy(data.data() + kInfoOffset, info.constData(), static_cast<std::size_t>(info.size()));
  const auto* firstRecord =
      deviceCount > 0 ? dynamic_cast<const CVRKUsefFuncDeviceConvTable*>(m_pDevices->GetAt(0)) : nullptr;
  // The operand count is taken from the first conversion record, and is 0 without one. It must not
  // exceed the number of devices, or CheckHeader refuses the file on loading.
  PutInt(data, kOperandCountOffset, firstRecord != nullptr ? firstRecord->operandCount : 0);
  PutInt(data, kRecordCountOffset, deviceCount);
  for (int i = 0; i < deviceCount; ++i) {
    const auto* conv = dynamic_cast<const CVRKUsefFuncDeviceConvTable*>(m_pDevices->GetAt(i));
    const CVRKDeviceEntity* device = conv != nullptr ? conv->virtualDevice : nullptr;
    const int at = kHeaderSize + i * kDeviceRecordSize;
    PutInt(data, at, device != nullptr ? device->IsBitDevice() : 0);
    PutInt(data, at + 4, device != nullptr ? device->GetCode() : 0);
    PutInt(data, at + 8, device != nullptr ? device->GetAddr() : 0);
  }
  PutInt(data, kHeaderSize + deviceCount * kDeviceRecordSize, static_cast<int>(records.size()));
  for (const QByteArray& r : records) data.append(r);

  const QString resolved = kv::resolvePath(path);
  if (resolved.isEmpty() || !QDir().mkpath(QFileInfo(resolved).absolutePath())) return 0;
  // Unbuffered, so that a write the file system cuts short is seen here
  // and the old file stays in place.
  QSaveFile file(resolved);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return 0;
  if (file.write(data) != data.size() || file.error() != QFileDevice::NoError || file.size() != data.size()) {
    // After cancelWriting, commit discards the temporary file instead of replacing the target.
    file.cancelWriting();
    file.commit();
    return 0;
  }
  return file.commit() ? 1 : 0;
}

// Reads everything into locals and hands it over at the end. Devices and cells are added to what
// the arrays already contain; they are not emptied first.
int CVRKLadderLib::Load(const QString& path, CVRKDeviceContainer* deviceMap) {
  const QString resolved = kv::resolvePath(path);
  const QFileInfo info(resolved);
  if (resolved.isEmpty() || !info.exists() || !info.isFile()) return 0;
  QFile file(resolved);
  if (!file.open(QIODevice::ReadOnly)) return 0;
  const QByteArray data = file.readAll();
  if (file.error() != QFileDevice::NoError) return 0;

  Counts c;
  if (!CheckHeader(data, true, c)) return 0;

  std::vector<CVRKDeviceEntity*> devices;
  for (int i = 0; i < c.records; ++i) {
    const int at = kHeaderSize + i * kDeviceRecordSize;
    CVRKDeviceEntity* d =
        deviceMap != nullptr ? deviceMap->GetDeviceEntity(ReadInt(data, at + 4), ReadInt(data, at + 8)) : nullptr;
    // The first c.operands records are the operands and must be found, so a file with operands
    // cannot load without a device map. Later records may be null and are still stored, which
    // keeps the indexes in step with the file.
    if (d == nullptr && i < c.operands) return 0;  // an operand the map does not know
    devices.push_back(d);
  }
  std::vector<std::unique_ptr<CDiagramEntity>> cells;
  const qint64 cellsAt = kHeaderSize + qint64(c.records) * kDeviceRecordSize + 4;
  for (int i = 0; i < c.cells; ++i) {
    const QByteArrayView record(data.constData() + cellsAt + qint64(i) * kCellRecordSize, kCellRecordSize);
    int code = 0;
    int command = 0;
    // A cell that cannot be read or has an unknown code is skipped and the load goes on, so fewer
    // cells than the file's count may arrive.
    if (CDiagramEntity().GetLadderCodeFromBin(code, command, record) == 0) continue;
    std::unique_ptr<CDiagramEntity> cell = LibraryCell(code);
    if (!cell || cell->ParsingEntityFromBin(record) == 0) continue;
    if (deviceMap != nullptr) cell->SetParent(deviceMap->m_pProgramContainer);
    cell->MakeDeviceEntity(deviceMap);
    cells.push_back(std::move(cell));
  }

  m_strFunctionName = Decode(data, kNameOffset, kNameSize);
  m_strLibInfo = Decode(data, kInfoOffset, kInfoSize);
  m_nOperandCount = c.operands;
  m_nRecordCount = c.records;
  if (m_pDevices != nullptr) {
    for (CVRKDeviceEntity* d : devices) m_pDevices->Add(d);
  }
  for (auto& cell : cells) {
    // Ownership passes to the cell array here. Without an array the cells are freed when the local
    // vector ends.
    if (m_pCells != nullptr) m_pCells->Add(cell.release());
  }
  return 1;
}

// Returns -1 if the file does not exist and 0 if it cannot be read or is no library. A library
// without operands also gives 0, so 0 alone does not mean failure.
int CVRKLadderLib::LoadUserFunctionUsage(const QString& path) {
  const QString resolved = kv::resolvePath(path);
  const QFileInfo info(resolved);
  if (resolved.isEmpty() || !info.exists()) return -1;
  QFile file(resolved);
  if (!info.isFile() || !file.open(QIODevice::ReadOnly)) return 0;
  const QByteArray data = file.read(kUsageReadSize);
  if (file.error() != QFileDevice::NoError) return 0;

  Counts c;
  if (!CheckHeader(data, false, c)) return 0;
  m_strFunctionName = Decode(data, kNameOffset, kNameSize);
  m_strLibInfo = Decode(data, kInfoOffset, kInfoSize);
  m_nOperandCount = c.operands;
  m_nRecordCount = c.records;
  // Clears the kinds of a previously read file, which would otherwise remain behind a shorter
  // operand list.
  m_nOperandKinds.fill(0);
  for (int i = 0; i < c.operands; ++i) {
    m_nOperandKinds[static_cast<std::size_t>(i)] = ReadInt(data, kHeaderSize + i * kDeviceRecordSize);
  }
  return c.operands;
}
