/*
 * Counts how a ladder program uses its devices and lays the result out as a table for one device
 * symbol. Init ties device codes to view records, CountProgram turns each operand of the program
 * into a use, and Count stores it in a slot found by record and index. Show runs the whole path:
 * it clears the slots, counts the program again and has Fill choose a layout by the record's
 * numbers. Fill only reads the slots, so called alone it shows whatever was counted last. The view
 * records are kept as plain pointers and must outlive the object.
 */
#include "main/views/used_device_usage.h"

#include "foundation/device_map/ObArray.h"
#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/device_map/VRKUsedDeviceEntity.h"
#include "foundation/shared_data/VRKUsedDeviceViewInfo.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"

namespace {

// The index is the marker's place in the four-character text: 0 for a use as input, 1 for an
// output, 2 for a set and 3 for a reset.
constexpr char kMarkers[4] = {'I', 'O', 'S', 'R'};
constexpr quint16 kNoRecord = 0xFFFF;

QString Dots() { return QStringLiteral("...."); }

}  // namespace

CVRKUsedDeviceTemp::CVRKUsedDeviceTemp() {
  for (auto& entry : marks_) entry.fill('.');
}

// The characters have no terminating zero, so the length is given. An entry out of range reads
// like one without a mark.
QString CVRKUsedDeviceTemp::Marks(int entry) const {
  if (entry < 0 || entry >= static_cast<int>(marks_.size())) return Dots();
  return QString::fromLatin1(marks_[static_cast<size_t>(entry)].data(), 4);
}

// Marks add up: an input and then a set on the same entry turn "...." into "I.S.". Repeating a
// mark changes nothing.
void CVRKUsedDeviceTemp::Mark(int entry, int position) {
  if (entry < 0 || entry >= static_cast<int>(marks_.size()) || position < 0 || position > 3) return;
  marks_[static_cast<size_t>(entry)][static_cast<size_t>(position)] = kMarkers[position];
}

namespace kv {

UsedDeviceUsage::UsedDeviceUsage(std::vector<const CVRKUsedDeviceViewInfo*> records) : views_(std::move(records)) {
  Init();
}

UsedDeviceUsage::~UsedDeviceUsage() = default;

void UsedDeviceUsage::Init() {
  codeMap_.fill(kNoRecord);
  // Records beyond the limit are dropped here, so their symbols are not found later.
  if (views_.size() > kMaxRecords) views_.resize(kMaxRecords);
  usage_.clear();
  usage_.resize(views_.size());
  for (size_t i = 0; i < views_.size(); ++i) {
    usage_[i].resize(kSlots);
    const CVRKUsedDeviceViewInfo* v = views_[i];
    // A null record keeps its place, so that positions in views_ and usage_ go on matching.
    if (v == nullptr) continue;
    for (int code : {v->firstCode, v->secondCode}) {
      // When two records share a code the later one wins, as it overwrites the entry.
      if (code >= 0 && code < 256) codeMap_[static_cast<size_t>(code)] = static_cast<quint16>(i);
    }
  }
}

void UsedDeviceUsage::Clear() {
  for (auto& array : usage_) {
    // Frees the counts but keeps the arrays at their size, which Count and At rely on.
    for (auto& slot : array) slot.reset();
  }
}

void UsedDeviceUsage::Count(const UsedDeviceUse& use) {
  if (use.code < 0 || use.code > 255) return;
  const quint16 record = codeMap_[static_cast<size_t>(use.code)];
  if (record == kNoRecord || record >= usage_.size()) return;
  // Timer and counter contacts are numbered as the device map numbers them
  // (16 to a word); their marks go into entry 0.
  const bool contact = use.bitDevice && use.timerCounter;
  // A contact at word 2, bit 3 gets index 2 * 16 + 3 = 35; other devices use the word address as
  // it is.
  const int index = contact ? use.word * 16 + use.bit : use.word;
  if (index < 0 || index >= kSlots) return;
  auto& slot = usage_[record][static_cast<size_t>(index)];
  // Slots are created on first use, so a null slot means that the device does not occur in the
  // counted program.
  if (!slot) slot = std::make_unique<CVRKUsedDeviceTemp>();
  // A word device is only noted as used, whatever the command does with it.
  if (!use.bitDevice) {
    slot->wordUsed = 1;
    return;
  }
  const int entry = contact ? 0 : use.bit;
  // Tested before the command, so set and reset count as such only on an output command.
  if (!use.output) {
    slot->Mark(entry, 0);
  } else if (use.commandId == kSetId) {
    slot->Mark(entry, 2);
  } else if (use.commandId == kResetId) {
    slot->Mark(entry, 3);
  } else {
    slot->Mark(entry, 1);
  }
}

// Adds to the counts already there; Show clears them beforehand.
void UsedDeviceUsage::CountProgram(CVRKLadderCmtNMManager& nm) {
  CObArray blocks;
  nm.GetBlockArrayAll(blocks);
  for (int b = 0; b < blocks.GetSize(); ++b) {
    auto* block = dynamic_cast<CVRKBlockNmemonicData*>(blocks.GetAt(b));
    if (block == nullptr || block->GetBlockKind() == 1) continue;
    for (int i = 0; i < block->GetDataCount(); ++i) {
      const CVRKRealNmemonicData* data = block->GetAtData(i);
      if (data == nullptr) continue;
      for (int o = 0; o < data->GetUsedDeviceEntityCount(); ++o) {
        const CVRKUsedDeviceEntity* operand = data->GetUsedDeviceEntity(o);
        const CVRKDeviceEntity* device = operand != nullptr ? operand->GetDeviceEntity() : nullptr;
        if (device == nullptr) continue;
        UsedDeviceUse use;
        use.code = device->GetCode();
        use.word = device->GetWordAddr();
        use.bit = device->GetBitAddr();
        use.bitDevice = device->IsBitDevice() != 0;
        use.timerCounter = device->IsTimerCountDeviceEntity() != 0;
        use.commandId = data->GetCommandID();
        // Command and output flag belong to the instruction, so all its operands are marked alike.
        use.output = data->IsOutputCommand() != 0;
        Count(use);
      }
    }
  }
}

// Null stands both for an index out of range and for a device not used.
const CVRKUsedDeviceTemp* UsedDeviceUsage::At(int record, int index) const {
  if (record < 0 || record >= static_cast<int>(usage_.size()) || index < 0 || index >= kSlots) return nullptr;
  return usage_[static_cast<size_t>(record)][static_cast<size_t>(index)].get();
}

int UsedDeviceUsage::FindRecord(const QString& symbol) const {
  for (size_t i = 0; i < views_.size(); ++i) {
    if (views_[i] != nullptr && views_[i]->name == symbol) return static_cast<int>(i);
  }
  return -1;
}

int UsedDeviceUsage::Show(const QString& symbol, CVRKDeviceContainer& map, CVRKLadderCmtNMManager& nm,
                          UsedDeviceList& list) {
  const int record = FindRecord(symbol);
  // Leaves before Clear, so a symbol that cannot be shown costs neither the earlier counts nor the
  // caller's list.
  if (record < 0 || views_[static_cast<size_t>(record)]->secondNumber == -1) return 0;
  Clear();
  CountProgram(nm);
  return Fill(symbol, map, list);
}

int UsedDeviceUsage::Fill(const QString& symbol, CVRKDeviceContainer& map, UsedDeviceList& list) const {
  int first = -1;
  int last = -1;
  map.GetRange(symbol, first, last);
  const int record = FindRecord(symbol);
  if (record < 0) return 0;
  const CVRKUsedDeviceViewInfo& v = *views_[static_cast<size_t>(record)];
  // Built aside and moved over at the end, so the caller's list is untouched when 0 is returned.
  UsedDeviceList filled;
  switch (v.secondNumber) {
    case 0:
      if (v.flag == 1) {
        LayoutA(v, record, first, last, map, filled);
      } else {
        LayoutBC(v, record, first, last, false, map, filled);
      }
      break;
    case 1: LayoutBC(v, record, first, last, true, map, filled); break;
    case 2: LayoutD(v, record, first, last, map, filled); break;
    default: return 0;
  }
  list = std::move(filled);
  return 1;
}

void UsedDeviceUsage::LayoutA(const CVRKUsedDeviceViewInfo& v, int record, int first, int last,
                              CVRKDeviceContainer& map, UsedDeviceList& list) const {
  list.columns = {{QStringLiteral("Device"), 100}, {QStringLiteral("Word"), 50}};
  // Headings run from F down to 0, the highest bit on the left.
  for (int bit = 15; bit >= 0; --bit) list.columns.push_back({QString::number(bit, 16).toUpper(), 40});
  const int width = qBound(0, v.firstNumber, 16);
  if (first < 0) return;
  for (int a = first; a <= last && a < kSlots; ++a) {
    const CVRKDeviceEntity* device = map.GetDeviceEntity(v.secondCode, a);
    // The first address without a device ends the table, even if later ones exist.
    if (device == nullptr) break;
    const CVRKUsedDeviceTemp* use = At(record, a);
    QStringList row;
    row << device->GetName() << ((use != nullptr && use->wordUsed) ? QStringLiteral("Use") : QStringLiteral("."));
    for (int c = 0; c < 16; ++c) row << QString();
    for (int c = 0; c < width; ++c) {
      const int entry = width - 1 - c;
      row[2 + c] = use != nullptr ? use->Marks(entry) : Dots();
    }
    list.rows.push_back(row);
  }
}

void UsedDeviceUsage::LayoutBC(const CVRKUsedDeviceViewInfo& v, int record, int first, int last, bool marks,
                               CVRKDeviceContainer& map, UsedDeviceList& list) const {
  list.columns = {{QStringLiteral("Device"), 100}};
  for (int n = 9; n >= 0; --n) list.columns.push_back({QString::number(n), 70});
  // At least 1, because the address advances by this width and the loop would not end with 0.
  const int width = qBound(1, v.firstNumber, 10);
  if (first < 0) return;
  int a = first;
  while (a <= last && a < kSlots) {
    const CVRKDeviceEntity* device = map.GetDeviceEntity(v.secondCode, a);
    if (device == nullptr) break;
    QStringList row;
    row << device->GetName();
    for (int c = 0; c < 10; ++c) row << QString();
    for (int k = 0; k < width; ++k) {
      const int address = a + k;
      // Cells past the end of the range stay blank, unlike the "." of an unused device.
      if (address > last || address >= kSlots) continue;
      const CVRKUsedDeviceTemp* use = At(record, address);
      // Column 0 holds the name. With width 10 the row's first address goes to column 10, under
      // heading 0, and its tenth to column 1, under heading 9.
      const int column = width - k;
      const bool used = use != nullptr && use->wordUsed;
      if (!marks) {
        row[column] = used ? QStringLiteral("Use") : QStringLiteral(".");
      } else if (use != nullptr) {
        // A timer or counter shows its word use and its contact marks together, as in "Use/I..."
        // or "./.O..".
        row[column] = (used ? QStringLiteral("Use/") : QStringLiteral("./")) + use->Marks(0);
      } else {
        row[column] = QStringLiteral(".");
      }
    }
    list.rows.push_back(row);
    a += width;
  }
}

void UsedDeviceUsage::LayoutD(const CVRKUsedDeviceViewInfo& v, int record, int first, int last,
                              CVRKDeviceContainer& map, UsedDeviceList& list) const {
  list.columns = {{QStringLiteral("Device"), 100}};
  for (int n = 9; n >= 0; --n) list.columns.push_back({QString::number(n), 70});
  if (first < 0) return;
  for (int i = first; i <= last && i < kSlots; ++i) {
    const CVRKUsedDeviceTemp* use = At(record, i);
    for (int j = 0; j < 10; ++j) {
      // Each index covers a hundred bit addresses in ten rows: index 2 with j = 3 names its row
      // after address 230.
      const CVRKDeviceEntity* device = map.GetDeviceEntity(v.firstCode, i * 100 + j * 10);
      // Ends only the current hundred; the outer loop goes on with the next index.
      if (device == nullptr) break;
      QStringList row;
      row << device->GetName();
      for (int c = 0; c < 10; ++c) {
        // For j = 3 the cells run from entry 39 on the left to entry 30 on the right, matching the
        // headings 9 to 0.
        const int entry = j * 10 + (9 - c);
        row << (use != nullptr ? use->Marks(entry) : Dots());
      }
      list.rows.push_back(row);
    }
  }
}

}  // namespace kv
