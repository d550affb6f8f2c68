/*
 * Functions without state of their own that decide what the I/O contact pages offer, accept and
 * store. For the port check, an option entry's value becomes a range in RangeOfValue, PartOf drops
 * functions that take no part, PortConflict names the clashing function, and the error functions
 * turn that result into a text. Each error function returns nothing for an unused feature and
 * otherwise the first failure in its order of tests. A device code of 0 stands for no valid device
 * throughout, which links LookUpDevice to those tests.
 */
#include "param_form/forms/IoContactRules.h"

#include "VRKSlotInfo.h"
#include "VRKTagInfo.h"
#include "foundation/device_map/ObjArray.h"
#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"

namespace kv::io_contact {

bool LacksRegisterPages(int typeCode) {
  return (typeCode >= 'A' && typeCode <= 'D') || typeCode == 'a' || typeCode == 'b';
}

std::vector<PageSpec> PagesToBuild(int capability, int typeCode) {
  std::vector<PageSpec> pages;
  for (const PageSpec& spec : kPageSpecs) {
    if ((capability & spec.capabilityBit) == 0) continue;
    // Filter and Interrupt depend on their capability bit alone. Capability 0x05 gives FILTER and
    // MATRIX on type 'E', but only FILTER on type 'A'.
    const bool registerPage =
        spec.kind == PageKind::Matrix || spec.kind == PageKind::SevenSeg || spec.kind == PageKind::Sio;
    if (registerPage && LacksRegisterPages(typeCode)) continue;
    pages.push_back(spec);
  }
  return pages;
}

PortRange RangeOfValue(int value) {
  // The shift is done on an unsigned value so that a set top bit is not spread as a sign.
  // 0x0003000A gives first 3 and last 10.
  const auto bits = static_cast<unsigned int>(value);
  return {static_cast<int>(bits >> 16), static_cast<int>(bits & 0xFFFFu)};
}

// Both directions are tested because one range may enclose the other: for 0-15 and 4-7, neither
// end of the first lies in the second, but 4 lies in the first. Expects first <= last.
bool Overlaps(PortRange a, PortRange b) {
  auto in = [](int port, PortRange r) { return port >= r.first && port <= r.last; };
  return in(a.first, b) || in(a.last, b) || in(b.first, a) || in(b.last, a);
}

PortPart PartOf(bool used, const CVRKTagInfo* selected) {
  if (!used || selected == nullptr) return std::nullopt;
  return RangeOfValue(selected->GetValue());
}

int PortConflict(int asking, const PortPart& matrix, const PortPart& sevenSeg, const PortPart& sio) {
  // Dereferences own unchecked, so each case below first makes sure that its own part exists. A
  // missing other part never clashes.
  auto clash = [](const PortPart& own, const PortPart& other) { return other && Overlaps(*own, *other); };
  switch (asking) {
    case kMatrixFunction:
      if (!matrix) return kNoConflict;
      // The order of tests decides which function is named when both clash. With matrix 0-7,
      // 7-segment 4-11 and SIO 6-6, matrix names 7-segment, while SIO names matrix.
      if (clash(matrix, sevenSeg)) return kSevenSegFunction;
      if (clash(matrix, sio)) return kSioFunction;
      return kNoConflict;
    case kSevenSegFunction:
      if (!sevenSeg) return kNoConflict;
      if (clash(sevenSeg, matrix)) return kMatrixFunction;
      if (clash(sevenSeg, sio)) return kSioFunction;
      return kNoConflict;
    case kSioFunction:
      if (!sio) return kNoConflict;
      if (clash(sio, matrix)) return kMatrixFunction;
      if (clash(sio, sevenSeg)) return kSevenSegFunction;
      return kNoConflict;
    default: return kNoConflict;
  }
}

QString FilterError(const CVRKSlotInfo& record) {
  if (!record.GetFilterUsedFlag()) return {};
  // The code matters only when the filter is set to use an inner device.
  if (record.GetFilterInnerDeviceUsedFlag() && record.GetFilterInnerDeviceCode() == 0)
    return QLatin1String(kFilterDeviceWrong);
  return {};
}

QString InterruptError(const CVRKSlotInfo& record) {
  if (!record.GetInterruptUsedFlag()) return {};
  if (record.GetInterruptInnerDeviceUsedFlag() && record.GetInterruptInnerDeviceCode() == 0)
    return QLatin1String(kInterruptDeviceWrong);
  return {};
}

QString MatrixError(const CVRKSlotInfo& record, int conflict) {
  if (!record.Get10KeyUsedFlag()) return {};
  if (record.GetMatrixInnerDeviceCode() == 0) return QLatin1String(kMatrixDeviceWrong);
  if (conflict == kSevenSegFunction) return QLatin1String(kMatrixSharesWithSevenSeg);
  if (conflict == kSioFunction) return QLatin1String(kMatrixSharesWithSio);
  return {};
}

QString SevenSegError(const CVRKSlotInfo& record, bool comSelected, bool segSelected, int conflict) {
  if (!record.Get7SegUsedFlag()) return {};
  // COM is tested before SEG, as the SEG entries on offer depend on the COM register.
  if (!comSelected) return QLatin1String(kComNotSet);
  if (!segSelected) return QLatin1String(kSegNotSet);
  if (record.Get7SegmentInnerDeviceCode() == 0) return QLatin1String(kSevenSegDeviceWrong);
  if (conflict == kMatrixFunction) return QLatin1String(kSevenSegSharesWithMatrix);
  if (conflict == kSioFunction) return QLatin1String(kSevenSegSharesWithSio);
  return {};
}

QString SioError(const CVRKSlotInfo& record, int conflict) {
  if (!record.GetSIOUsedFlag()) return {};
  if (record.GetSIODatabit() == 0) return QLatin1String(kSioDataBitNotSet);
  // A missing device code is reported with the same text as a missing count.
  if (record.GetSIOCount() == 0 || record.GetSIODeviceCode() == 0) return QLatin1String(kSioCountNotSet);
  if (conflict == kMatrixFunction) return QLatin1String(kSioSharesWithMatrix);
  if (conflict == kSevenSegFunction) return QLatin1String(kSioSharesWithSevenSeg);
  return {};
}

// Row 5 gives port 'C', half 1. The row is not range-checked.
PortPlace FilterPlace(int row) { return {'A' + row / 2, row % 2}; }

std::optional<PortPlace> InterruptPlace(int input) {
  if (input < 0 || input >= kInterruptInputs) return std::nullopt;
  // Input 19 gives port 'C', input 3.
  return PortPlace{'A' + input / 8, input % 8};
}

bool LocksFirstInputs(int seriesCode, int typeCode) {
  return seriesCode == kWideSeries && (typeCode == 'A' || typeCode == 'B' || typeCode == 'a' || typeCode == 'b');
}

// Returns indexes into segs, not positions in the shortened list. With COM on 0-7 and entries on
// 0-7, 8-15 and 16-23 the result is {1, 2}, and PositionOfCode finds the third entry's code at
// position 1. Null entries are skipped even without a COM register.
std::vector<int> SegChoices(const CObjArray& segs, const CVRKTagInfo* com) {
  std::vector<int> choices;
  for (int i = 0; i < segs.GetSize(); ++i) {
    const auto* seg = static_cast<const CVRKTagInfo*>(segs.GetAt(i));
    if (seg == nullptr) continue;
    if (com != nullptr && Overlaps(RangeOfValue(seg->GetValue()), RangeOfValue(com->GetValue()))) continue;
    choices.push_back(i);
  }
  return choices;
}

int PositionOfCode(const CObjArray& list, const std::vector<int>& indexes, int code) {
  for (std::size_t p = 0; p < indexes.size(); ++p) {
    const auto* tag = static_cast<const CVRKTagInfo*>(list.GetAt(indexes[p]));
    if (tag != nullptr && tag->GetCode() == code) return static_cast<int>(p);
  }
  return -1;
}

DeviceValue LookUpDevice(CVRKDeviceContainer* map, const QString& text) {
  if (text.isEmpty()) return {};
  const CVRKDeviceEntity* device = map != nullptr ? map->GetDeviceEntity(text, 0) : nullptr;
  // A missing map is treated like an unknown name: the typed text stays visible, but code 0 makes
  // a page that uses the device fail its check.
  if (device == nullptr) return {0, 0, text};
  return {device->GetCode(), device->GetAddr(), device->GetName()};
}

QString StoredDeviceName(CVRKDeviceContainer* map, int code, int address) {
  if (code == 0 || map == nullptr) return {};
  const CVRKDeviceEntity* device = map->GetDeviceEntity(code, address);
  return device != nullptr ? device->GetName() : QString();
}

}  // namespace kv::io_contact
