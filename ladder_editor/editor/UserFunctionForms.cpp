/*
 * Turns a selection of ladder cells into a user function library and finds such libraries on disk.
 * Registration::Prepare checks the name and the chosen operands, clones the cells, assigns a
 * virtual device to each device in use and rewrites the clones to match; Save then writes the
 * result. The steps share m_devices, which holds the operands first and the other devices after
 * them, and the conversion records that link its entries to virtual devices. FunctionList deals
 * with names only: listing a folder, matching typed text and cutting names out of paths.
 */
#include "ladder_editor/editor/UserFunctionForms.h"

#include <QDir>
#include <QFileInfo>

#include "foundation/app_command/VRKAppCommand.h"
#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/device_map/VRKUsedDeviceEntity.h"
#include "ladder_editor/mnemonic/VRKLadderLib.h"
#include "ladder_editor/mnemonic/VRKTovicLadderEditorMessages.h"
#include "ladder_editor/mnemonic/VRKUsefFuncDeviceConvTable.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "platform/paths.h"

namespace kv::userfunc {

namespace {

namespace Msg = VRKTovicLadderEditorMessages;
constexpr int kNoOperand = Msg::kNoOperand;
constexpr int kNoSelection = Msg::kOperandNotChosen;
constexpr int kChosenTwice = Msg::kOperandChosenTwice;
constexpr int kNoVirtualDevice = Msg::kNoVirtualDevice;
constexpr int kPointerOrIndex = Msg::kPointerInFunction;
constexpr int kNameLength = Msg::kFunctionNameLength;
constexpr int kNameFirst = Msg::kFunctionNameFirst;
constexpr int kNameOther = Msg::kFunctionNameChars;

// Plain ASCII ranges on purpose: QChar::isLetter would also accept accented or Korean letters.
bool IsAsciiLetter(QChar c) { return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z')); }
bool IsAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

}  // namespace

// A count of 3 gives "D1,D2,D3". Zero or less gives an empty text, and the list stops at
// kMaxOperands.
QString FormatText(int count) {
  QStringList parts;
  for (int i = 1; i <= count && i <= kMaxOperands; ++i) parts << QStringLiteral("D%1").arg(i);
  return parts.join(QLatin1Char(','));
}

// Text that is no number gives 0, just as "0" does, so callers cannot tell them apart.
int CountFromText(const QString& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  return ok ? value : 0;
}

// i counts from 0 while the label counts from 1: i = 0 with a bit device gives "D1: Bit Device".
QString OperandLine(int i, int isBit) {
  return QStringLiteral("D%1: %2").arg(i + 1).arg(isBit != 0 ? QStringLiteral("Bit Device") : QStringLiteral("Word Device"));
}

QString SixteenOperandsText() { return QStringLiteral("You are able to set the operand up to sixteen."); }
QString NoSuchInstructionText() { return QStringLiteral("This instruction is not exist."); }

// ---------------------------------------------------------------------------
// Registration

Registration::Registration() = default;
Registration::~Registration() = default;

// Returns 0 for a usable name, else a message number. The length is tested first, which guarantees
// that the first character exists: "9ab" fails on its first character, "a-b" on its other
// characters.
int Registration::CheckName(const QString& name) {
  if (name.size() < 3 || name.size() > 14) return kNameLength;
  if (!IsAsciiLetter(name.at(0))) return kNameFirst;
  for (QChar c : name) {
    if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != QLatin1Char('_')) return kNameOther;
  }
  return 0;
}

// Keeps the order of first use. The pointers belong to the cells, so the result must not outlive
// them.
std::vector<CVRKUsedDeviceEntity*> Registration::DistinctDevices(const CObArray* cells) {
  std::vector<CVRKUsedDeviceEntity*> devices;
  if (cells == nullptr) return devices;
  for (CObject* object : *cells) {
    auto* cell = dynamic_cast<CDiagramEntity*>(object);
    if (cell == nullptr) continue;
    CVRKUsedDeviceEntity* used = cell->GetUsedDeviceEntity();
    if (used->GetDeviceEntity() == nullptr) continue;
    bool seen = false;
    for (CVRKUsedDeviceEntity* d : devices) seen = seen || d->IsSameEntity(used) != 0;
    if (!seen) devices.push_back(used);
  }
  return devices;
}

// The two arrays hold plain pointers to objects owned by m_records and m_clones, so they are
// emptied before their owners. The devices go after the records that point to them.
void Registration::Clear() {
  m_convArray.RemoveAll();
  m_cloneArray.RemoveAll();
  m_records.clear();
  m_clones.clear();
  m_devices.clear();
  m_nOperandCount = 0;
}

CVRKUsefFuncDeviceConvTable* Registration::GetConvTable(int i) const {
  return (i >= 0 && i < static_cast<int>(m_records.size())) ? m_records[static_cast<std::size_t>(i)].get() : nullptr;
}

// Returns 0 on success, -1 for too many operands, or else a message number. Earlier results are
// dropped first, and each refusal leaves the object empty, so Save after a refusal writes nothing.
int Registration::Prepare(const QString& name, const std::vector<CVRKUsedDeviceEntity*>& chosen,
                          const CObArray* selected, CVRKDeviceContainer* deviceMap) {
  Clear();
  if (const int refusal = CheckName(name); refusal != 0) return refusal;
  const int count = static_cast<int>(chosen.size());
  if (count <= 0) return kNoOperand;
  if (count > kMaxOperands) return -1;
  for (CVRKUsedDeviceEntity* operand : chosen) {
    if (operand == nullptr || operand->GetDeviceEntity() == nullptr) {
      Clear();
      return kNoSelection;
    }
    for (const auto& earlier : m_devices) {
      if (earlier->IsSameEntity(operand) != 0) {
        Clear();
        return kChosenTwice;
      }
    }
    m_devices.push_back(operand->Clone());
  }
  // Must be fixed before Convert, which appends further devices to m_devices and tells them from
  // the operands by this count.
  m_nOperandCount = static_cast<int>(m_devices.size());
  if (selected != nullptr) {
    for (CObject* object : *selected) {
      auto* cell = dynamic_cast<CDiagramEntity*>(object);
      if (cell == nullptr) continue;
      const CVRKUsedDeviceEntity* used = cell->GetUsedDeviceEntity();
      // Looks at the cells of the whole selection, not just the chosen operands, before anything
      // is cloned.
      if (used->GetPointerDevice() != 0 || used->GetIndexRegister() != nullptr) {
        Clear();
        return kPointerOrIndex;
      }
    }
  }
  if (const int refusal = Convert(selected, deviceMap); refusal != 0) {
    Clear();
    return refusal;
  }
  return 0;
}

// m_records owns the record, and m_convArray lists the same object for the library. The selection
// must be an entry of m_devices, which keeps it alive as long as the record.
void Registration::AddRecord(CVRKUsedDeviceEntity* selection, CVRKDeviceEntity* device) {
  auto record = std::make_unique<CVRKUsefFuncDeviceConvTable>();
  record->operandCount = m_nOperandCount;
  record->selectionDevice = selection;
  record->virtualDevice = device;
  m_convArray.Add(record.get());
  m_records.push_back(std::move(record));
}

CVRKUsefFuncDeviceConvTable* Registration::FindRecord(const CVRKUsedDeviceEntity* entity) const {
  if (entity == nullptr) return nullptr;
  for (const auto& record : m_records) {
    if (record->selectionDevice != nullptr && record->selectionDevice->IsSameEntity(entity) != 0) return record.get();
  }
  return nullptr;
}

// Builds clones, device list and records step by step. A failure may leave them half filled;
// Prepare then clears them.
int Registration::Convert(const CObArray* selected, CVRKDeviceContainer* deviceMap) {
  if (deviceMap == nullptr) return kNoVirtualDevice;
  // Clones of the cells; the devices that are no operand follow the
  // operands in order of first use.
  if (selected != nullptr) {
    for (CObject* object : *selected) {
      auto* cell = dynamic_cast<CDiagramEntity*>(object);
      if (cell == nullptr) continue;
      std::unique_ptr<CDiagramEntity> clone = cell->Clone();
      if (clone == nullptr) continue;
      m_cloneArray.Add(clone.get());
      m_clones.push_back(std::move(clone));
      const CVRKUsedDeviceEntity* used = cell->GetUsedDeviceEntity();
      // A cell without a device is still cloned; it just adds nothing to the device list.
      if (used->GetDeviceEntity() == nullptr) continue;
      bool seen = false;
      for (const auto& d : m_devices) seen = seen || d->IsSameEntity(used) != 0;
      if (!seen) m_devices.push_back(used->Clone());
    }
  }
  const int bitCode = deviceMap->GetVirtualBitDeviceID();
  const int wordCode = deviceMap->GetVirtualWordDeviceID();
  const int n = m_nOperandCount;
  // Operand k: bit 0 of virtual word k, or virtual word k.
  for (int k = 0; k < n; ++k) {
    CVRKUsedDeviceEntity* operand = m_devices[static_cast<std::size_t>(k)].get();
    const bool isBit = operand->GetDeviceEntity()->IsBitDevice() != 0;
    CVRKDeviceEntity* device =
        isBit ? deviceMap->GetDeviceEntity(bitCode, k, 0, 1) : deviceMap->GetDeviceEntity(wordCode, k, 0, 0);
    if (device == nullptr) return kNoVirtualDevice;
    AddRecord(operand, device);
  }
  // The other devices: one new virtual word per word address, bits keeping
  // their bit numbers.
  std::vector<CVRKUsedDeviceEntity*> remaining;
  for (std::size_t i = static_cast<std::size_t>(n); i < m_devices.size(); ++i) remaining.push_back(m_devices[i].get());
  // Operands occupy words 0 to n - 1, so the others start at n. With n = 2 and direct addresses
  // 10, 12 and 10, the first pass gives both entries of address 10 word 2, and the next gives
  // address 12 word 3. Each pass takes at least the front entry, so the loop ends.
  int word = n;
  while (!remaining.empty()) {
    const int address = remaining.front()->GetDeviceEntity()->GetDirectAddr();
    std::vector<CVRKUsedDeviceEntity*> rest;
    for (CVRKUsedDeviceEntity* entry : remaining) {
      CVRKDeviceEntity* real = entry->GetDeviceEntity();
      if (real->GetDirectAddr() != address) {
        rest.push_back(entry);
        continue;
      }
      const int isBit = real->IsBitDevice() != 0 ? 1 : 0;
      CVRKDeviceEntity* device = deviceMap->GetDeviceEntity(bitCode, word, isBit != 0 ? real->GetBitAddr() : 0, isBit);
      if (device == nullptr) return kNoVirtualDevice;
      AddRecord(entry, device);
    }
    remaining.swap(rest);
    ++word;
  }
  // Comes last because the texts need the records of operands and other devices alike.
  RewriteTexts(deviceMap);
  return 0;
}

void Registration::RewriteTexts(CVRKDeviceContainer* deviceMap) {
  CVRKAppCommand* catalogue = deviceMap->m_pAppCommand;
  if (catalogue == nullptr) return;
  for (const auto& cell : m_clones) {
    const QString command = cell->GetCmdString();
    // The analysis leaves its result in the catalogue, where the lines below read it, so each cell
    // must be finished before the next is analysed. A cell whose text is empty or not recognised
    // stays as it was cloned.
    if (command.isEmpty() || catalogue->AppCommandAnal(command) == 0) continue;
    QString text = catalogue->GetCommandName();
    for (int i = 0; i < catalogue->GetOperandCount(); ++i) {
      const CVRKUsedDeviceEntity* operand = catalogue->GetUsedDeviceEntity(i);
      if (operand == nullptr) continue;
      // Neither device nor index register means a constant. Its low 32 bits are written as a
      // signed number: 4294967295 becomes -1, 65535 stays 65535.
      if (operand->GetDeviceEntity() == nullptr && operand->GetIndexRegister() == nullptr) {
        text += QLatin1Char(' ') + QString::number(static_cast<qint32>(static_cast<quint32>(operand->GetValue() & 0xFFFFFFFF)));
      } else if (const CVRKUsefFuncDeviceConvTable* record = FindRecord(operand)) {
        text += QLatin1Char(' ') + record->virtualDevice->GetName();
      }
    }
    cell->SetCmdString(text);
    CVRKUsedDeviceEntity* used = cell->GetUsedDeviceEntity();
    // The record is looked up by the real device, so this must happen before the virtual one
    // replaces it.
    if (const CVRKUsefFuncDeviceConvTable* record = FindRecord(used)) {
      cell->SetSymbolString(record->virtualDevice->GetName());
      used->SetDeviceEntity(record->virtualDevice);
      used->SetIndexRegister(static_cast<CVRKDeviceEntity*>(nullptr));
      used->MakeText();
    }
  }
}

int Registration::Save(const QString& path, const QString& name, const QString& info) {
  // Without a successful Prepare there is nothing to write. Here 0 means that nothing was saved,
  // whereas 0 from Prepare means success.
  if (m_cloneArray.GetSize() == 0 || m_convArray.GetSize() == 0) return 0;
  CVRKLadderLib library;
  library.SetData(&m_cloneArray, &m_convArray);
  library.SetLibInfo(info);
  return library.Save(path, name);
}

// ---------------------------------------------------------------------------
// FunctionList

QStringList FunctionList::LibraryNames(const QString& folder, bool* exists) {
  QStringList names;
  const QString resolved = kv::resolvePath(folder);
  const QFileInfo info(resolved);
  const bool found = !resolved.isEmpty() && info.isDir();
  if (exists != nullptr) *exists = found;
  if (!found) return names;
  const QDir dir(resolved);
  const QStringList files =
      dir.entryList({QStringLiteral("*.lib")}, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
  for (const QString& file : files) {
    QString name = file.toUpper();
    name.remove(QStringLiteral(".LIB"));
    names << name;
  }
  return names;
}

int FunctionList::FindPrefix(const QStringList& names, const QString& text) {
  // Empty text is a prefix of any name and would select the first entry.
  if (text.isEmpty()) return -1;
  for (int i = 0; i < names.size(); ++i) {
    if (names.at(i).startsWith(text, Qt::CaseInsensitive)) return i;
  }
  return -1;
}

// "ADD D1 D2" gives "ADD". A statement that starts with a blank gives an empty word.
QString FunctionList::FirstWord(const QString& statement) {
  const qsizetype blank = statement.indexOf(QLatin1Char(' '));
  return blank < 0 ? statement : statement.left(blank);
}

// Accepts only a file directly in the folder, which is given without a closing separator. For
// "C:/Lib", "C:/Lib/ADD.lib" gives "ADD", while "C:/Library/ADD.lib" fails the separator test and
// "C:/Lib/Sub/ADD.lib" fails because of its subfolder. The folder must match in case too.
QString FunctionList::ChosenName(const QString& chosenPath, const QString& folder) {
  if (!chosenPath.startsWith(folder) || chosenPath.size() <= folder.size()) return {};
  const QChar separator = chosenPath.at(folder.size());
  if (separator != QLatin1Char('/') && separator != QLatin1Char('\\')) return {};
  QString rest = chosenPath.mid(folder.size() + 1);
  if (rest.contains(QLatin1Char('/')) || rest.contains(QLatin1Char('\\'))) return {};
  const qsizetype dot = rest.indexOf(QLatin1Char('.'));
  return dot < 0 ? rest : rest.left(dot);
}

QString FunctionList::NameOfFile(const QString& path) {
  QString name = QFileInfo(path).fileName().toUpper();
  if (name.contains(QStringLiteral(".LIB"))) name.chop(4);
  return name;
}

bool FunctionList::NeedsReading(const QString& name) const {
  if (name.isEmpty()) return false;
  // Only the first word counts, so operands typed after the name do not cause another read.
  return FirstWord(name) != m_strShown;
}

}  // namespace kv::userfunc
