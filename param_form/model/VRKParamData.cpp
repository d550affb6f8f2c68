/*
 * Holds the parameter settings, slots, latch entries and motion records in memory and converts
 * them to and from one binary image. BuildImage assembles the bytes and MakeBin adds the length
 * and copies them out; ParsingBin checks the length, lets ParseImage fill the members and falls
 * back to InitParsingBin when that fails. Writer and reader share the offsets below, so a layout
 * change has to be made in both. The fixed part is big-endian except for its length, and the
 * motion part behind the slot blocks is little-endian. Defaults are built from the tags and
 * modules added before.
 */
#include "VRKParamData.h"

#include <QtEndian>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceGroup.h"
#include "foundation/messages/VRKMessageMessages.h"
#include "foundation/messages/VRKMessageStr.h"
#include "param_form/model/ImageBytes.h"
#include "param_form/model/VRKMoitonActItem.h"
#include "param_form/model/VRKMotionPatternItem.h"
#include "param_form/model/VRKTovicPlcParamFormMessages.h"
#include "platform/codepage.h"
#include "platform/message_traits.h"

namespace {

// Image offsets.
constexpr int kLength = 0;
constexpr int kImageVersion = 4;
constexpr int kVersionBytes = 16;
constexpr int kDebugOutUse = 20;
constexpr int kDebugModeOutput = 21;
constexpr int kDefaultFilter = 22;
constexpr int kExtIOFuncCondition = 23;
constexpr int kConstScanRun = 24;
constexpr int kTimeInterrupts = 28;
// Only the first two bytes of each step are written, for the period. The label is not part of the
// image and is cleared on reading.
constexpr int kTimeInterruptStride = 16;
constexpr int kLatchCount = 156;
constexpr int kSpecialMask = 158;
constexpr int kUserRangeMask = 160;
constexpr int kLatchArea = 162;
// Both layouts leave room for 16 entries, 128 / 8 narrow and 192 / 12 wide. The timer words follow
// directly, so they start at 290 or at 354 depending on the layout.
constexpr int kLatchAreaNarrow = 128;
constexpr int kLatchAreaWide = 192;
constexpr int kLatchEntryNarrow = 8;
constexpr int kLatchEntryWide = 12;
constexpr int kSlotCountAt = 500;
constexpr int kModuleNames = 504;
constexpr int kModuleNameBytes = 16;
constexpr int kLabelBytes = 15;
constexpr int kDataAddressBytes = 18;
// The markers stand in front of the two device addresses in the wide layout from version 2 on; an
// address of 0 gets 0 in place of its marker.
constexpr quint16 kCommonDataMarker = 0x8800;
constexpr quint16 kActDataMarker = 0xC000;

using namespace kv::param_bytes;

// The text in the Korean code page, cut after its last whole character that
// fits in `width` bytes (a byte of 0x81 or more leads a two-byte character).
QByteArray WholeCharacters(const QByteArray& bytes, int width) {
  // Steps by whole characters so that a two-byte character is never split at the limit. Eight such
  // characters are 16 bytes; with a width of 15 the loop stops at 14 and the last character is
  // dropped.
  qsizetype n = 0;
  while (n < bytes.size()) {
    const qsizetype length = static_cast<quint8>(bytes[n]) >= 0x81 ? 2 : 1;
    if (n + length > width) break;
    n += length;
  }
  return bytes.left(n);
}

// Text of at most `width` bytes that ends at its first NUL.
QByteArray FieldBytes(const char* at, int width) {
  // A field filled to its full width has no NUL, so the search is bounded by the width and the
  // whole field is taken when none is found.
  const void* nul = std::memchr(at, 0, static_cast<std::size_t>(width));
  const int n = nul == nullptr ? width : static_cast<int>(static_cast<const char*>(nul) - at);
  return QByteArray(at, n);
}

void ShowMessage(int id, const QString& value = QString()) {
  const CVRKMessageStr catalogue;
  QString text;
  // An id without a text in the catalogue shows nothing. Otherwise the first %s is replaced by the
  // value, which is empty when the caller gives none.
  if (!catalogue.VRKGetMessage(text, id)) return;
  const qsizetype placeholder = text.indexOf(QLatin1String("%s"));
  if (placeholder >= 0) text.replace(placeholder, 2, value);
  catalogue.VRKMessageBox(text, VRKMessageMessages::kCaption);
}

}  // namespace

CVRKParamData::CVRKParamData(CVRKDeviceContainer* deviceMap, char* parameter, char* upload, int* modified,
                             int seriesCode, int typeCode)
    : deviceMap_(deviceMap),
      parameter_(parameter),
      upload_(upload),
      modified_(modified),
      seriesCode_(seriesCode),
      typeCode_(typeCode) {
  // ParseImage reads the common records into objects that already exist, so a motion type needs
  // its two items before the first image is read.
  if (IsMotionType()) DefaultCommonItems();
}

CVRKParamData::~CVRKParamData() = default;

bool CVRKParamData::IsMotionType() const {
  return (typeCode_ >= 'A' && typeCode_ <= 'D') || typeCode_ == 'a' || typeCode_ == 'b';
}

// Prefers the device map's current series over the code given at construction. ParseImage picks
// the latch and timer layout by this value, while BuildImage and the motion addresses go by
// IsWide().
int CVRKParamData::ReadSeries() const { return deviceMap_ != nullptr ? deviceMap_->m_nSeriesCode : seriesCode_; }

bool CVRKParamData::IsWide() const { return seriesCode_ == CVRKDeviceContainer::kWideSeriesCode; }

void CVRKParamData::SetModified(int flag, int lParam) {
  // The flag is optional, but the main window is notified in either case.
  if (modified_ != nullptr) *modified_ = flag;
  kv::sendToMain<kv::wm::UM_PROGRAM_CHANGED>({}, lParam);
}

// ---- Module catalogue ----

int CVRKParamData::AddModule(std::unique_ptr<CVRKModuleInfo> module) {
  if (!module) return 0;
  std::unique_ptr<CVRKModuleInfo>& entry = modules_[static_cast<std::size_t>(module->GetCode())];
  // The module registered first for a code stays. The rejected one is freed on return, because the
  // parameter owns it.
  if (entry) {
    CVRKMessageStr().VRKMessageBox(VRKTovicPlcParamFormMessages::kDuplicateModuleCode,
                                   VRKMessageMessages::kCaption);
    return 0;
  }
  entry = std::move(module);
  return 1;
}

CVRKModuleInfo* CVRKParamData::GetModule(int code) const {
  if (code < 0 || code >= kModuleCodeCount) return nullptr;
  return modules_[static_cast<std::size_t>(code)].get();
}

// The version is that of the module's first catalogue entry; the second argument has no influence.
// 0 stands for an unknown module or one without versions.
int CVRKParamData::GetSlotModuleVersion(int moduleCode, int) const {
  const CVRKModuleInfo* module = GetModule(moduleCode);
  const CVRKVersionInfo* first = module == nullptr ? nullptr : module->GetVersion(0);
  return first == nullptr ? 0 : first->GetVersion();
}

// ---- Tag lists ----

const CObjArray* CVRKParamData::TagList(int list) const {
  // The only place that decides which list numbers are valid; the other tag methods rely on it
  // before they index tags_.
  if (list != kLatchTags && list != kFilterTags) return nullptr;
  return &tags_[static_cast<std::size_t>(list)];
}

int CVRKParamData::AddTag(int list, std::unique_ptr<CVRKTagInfo> tag) {
  if (!tag || TagList(list) == nullptr) return 0;
  CObjArray& tags = tags_[static_cast<std::size_t>(list)];
  // Each latch tag can become a latch entry, and entries have fixed room and one mask bit each in
  // the image, so this list is capped while the filter list is not.
  if (list == kLatchTags && tags.GetSize() >= kMaxLatchTags) return 0;
  tags.Add(tag.release());
  return 1;
}

int CVRKParamData::GetTagSize(int list) const {
  const CObjArray* tags = TagList(list);
  return tags == nullptr ? 0 : tags->GetSize();
}

CVRKTagInfo* CVRKParamData::GetTag(int list, int index) const {
  const CObjArray* tags = TagList(list);
  return tags == nullptr ? nullptr : static_cast<CVRKTagInfo*>(tags->GetAt(index));
}

// ---- Slots ----

CVRKSlotInfo* CVRKParamData::GetUserSlotInfo(int index) const {
  if (index < 0 || index >= kSlotCount) return nullptr;
  return userSlots_[static_cast<std::size_t>(index)].get();
}

std::unique_ptr<CVRKSlotInfo> CVRKParamData::SetUserSlotInfo(int index, std::unique_ptr<CVRKSlotInfo> slot) {
  if (index < 0 || index >= kSlotCount) return slot;
  // After the swap the parameter holds the former occupant, which goes back to the caller together
  // with its ownership. Passing null empties the slot, and an index out of range hands the
  // caller's own object back.
  std::swap(userSlots_[static_cast<std::size_t>(index)], slot);
  return slot;
}

void CVRKParamData::DeleteUserSlotInfo(int index) {
  if (index >= 0 && index < kSlotCount) userSlots_[static_cast<std::size_t>(index)].reset();
}

CVRKSlotInfo* CVRKParamData::GetPLCSlotInfo(int index) const {
  if (index < 0 || index >= kSlotCount) return nullptr;
  return plcSlots_[static_cast<std::size_t>(index)].get();
}

std::unique_ptr<CVRKSlotInfo> CVRKParamData::SetPLCSlotInfo(int index, std::unique_ptr<CVRKSlotInfo> slot) {
  if (index < 0 || index >= kSlotCount) return slot;
  std::swap(plcSlots_[static_cast<std::size_t>(index)], slot);
  return slot;
}

void CVRKParamData::ClearUserSlots() {
  for (auto& slot : userSlots_) slot.reset();
}

// ---- Settings ----

int CVRKParamData::GetVersionValue() const {
  // Reads the number at the start of the version text and ignores the rest: " 2.1" gives 2, while
  // an empty text or one starting with a letter or a sign gives 0.
  const QByteArray text = MultiByteFromWide(version_);
  qsizetype i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  long long value = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    // Computed in 64 bits and capped in each round, so a long row of digits ends at INT_MAX and
    // does not overflow.
    value = std::min<long long>(value * 10 + (text[i] - '0'), INT_MAX);
    ++i;
  }
  return static_cast<int>(value);
}

unsigned short CVRKParamData::GetTimeIntrruptTime(int index) const {
  if (index < 0 || index >= kTimeInterruptCount) return 0;
  return timeInterrupts_[static_cast<std::size_t>(index)].period;
}

void CVRKParamData::SetTimeIntrruptTime(int index, unsigned short period) {
  if (index >= 0 && index < kTimeInterruptCount) timeInterrupts_[static_cast<std::size_t>(index)].period = period;
}

QString CVRKParamData::GetTimeIntrruptLabel(int index) const {
  if (index < 0 || index >= kTimeInterruptCount) return QString();
  return WideFromMultiByte(timeInterrupts_[static_cast<std::size_t>(index)].label);
}

// The label is stored in the code page already cut to kLabelBytes, so GetTimeIntrruptLabel may
// return a shorter text than the one set here.
void CVRKParamData::SetTimeIntrruptLabel(int index, const QString& label) {
  if (index >= 0 && index < kTimeInterruptCount)
    timeInterrupts_[static_cast<std::size_t>(index)].label =
        WholeCharacters(MultiByteFromWide(label), kLabelBytes);
}

unsigned short CVRKParamData::GetTimerAddressRange(int index) const {
  if (index < 0 || index >= kTimerWordCount) return 0;
  return timerWords_[static_cast<std::size_t>(index)];
}

void CVRKParamData::SetTimerAddressRange(int kind, int which, unsigned short value) {
  if (kind < 0 || kind > 2 || which < 0 || which > 1) return;
  // The words lie in pairs, so kind 1 with which 0 is word 2. MakePrintData shows words 0 and 1 as
  // the 100 ms range and words 2 and 3 as the 10 ms range.
  timerWords_[static_cast<std::size_t>(kind * 2 + which)] = value;
}

// ---- Latch entries ----

CVRKRatchInfo* CVRKParamData::GetLatchByCode(int code) const {
  const int index = GetLatchIndexByCode(code, nullptr);
  return index < 0 ? nullptr : GetAtLatch(index);
}

// The device code is the key of the list. Null places are skipped but still count in the index,
// and copy, if given, is filled only on a match.
int CVRKParamData::GetLatchIndexByCode(int code, CVRKRatchInfo* copy) const {
  for (int i = 0; i < latches_.GetSize(); ++i) {
    const CVRKRatchInfo* entry = GetAtLatch(i);
    if (entry == nullptr || entry->GetDeviceCode() != code) continue;
    if (copy != nullptr) copy->Clone(*entry);
    return i;
  }
  return -1;
}

int CVRKParamData::AddLatch(std::unique_ptr<CVRKRatchInfo> entry) {
  if (!entry) return 0;
  const int index = GetLatchIndexByCode(entry->GetDeviceCode(), nullptr);
  if (index >= 0) {
    CVRKRatchInfo* old = GetAtLatch(index);
    if (old != entry.get()) {
      // An entry with the same code is replaced in place, so its index and with it its mask bit
      // stay the same. The array gets the new pointer before the old object is deleted.
      latches_.SetAt(index, entry.release());
      delete old;
    } else {
      (void)entry.release();  // already held there
    }
    return 1;
  }
  // The limit applies only to new codes, so replacing still works in a full list. A refused entry
  // is freed on return.
  if (latches_.GetSize() >= kMaxLatchTags) return 0;
  latches_.Add(entry.release());
  return 1;
}

int CVRKParamData::DeleteLatch(CVRKRatchInfo* entry, int freeEntry) {
  if (entry == nullptr) return 0;
  const int index = GetLatchIndexByCode(entry->GetDeviceCode(), nullptr);
  if (index < 0) return 0;
  // The entry is found by its code, so the caller may pass a copy. The held object is deleted
  // unless it is the caller's own pointer and freeEntry is 0; in that case the caller takes over
  // ownership.
  CVRKRatchInfo* held = GetAtLatch(index);
  latches_.RemoveAt(index);
  if (held != entry || freeEntry != 0) delete held;
  return 1;
}

int CVRKParamData::RefreshLatchData() {
  // Equal counts are taken to mean that each tag has its entry, and the scan is skipped. Otherwise
  // only missing codes are added; existing entries keep their ranges and flags, and none is
  // removed.
  if (GetTagSize(kLatchTags) == latches_.GetNonNullCount()) return 1;
  for (int i = 0; i < GetTagSize(kLatchTags); ++i) {
    const CVRKTagInfo* tag = GetTag(kLatchTags, i);
    if (tag == nullptr || GetLatchIndexByCode(tag->GetCode(), nullptr) >= 0) continue;
    AddLatch(std::make_unique<CVRKRatchInfo>(deviceMap_, *tag));
  }
  return 1;
}

// ---- Motion ----

int CVRKParamData::IsExistActNum(int number) const {
  for (const CObject* object : motionActs_) {
    const auto* action = static_cast<const CVRKMoitonActItem*>(object);
    if (action != nullptr && action->GetActionNo() == number) return 1;
  }
  return 0;
}

int CVRKParamData::SetPatternData(const char* bytes, int size) {
  // Null is accepted only together with size 0, which empties the data. A refused call leaves the
  // former data in place.
  if (size < 0 || size > kMaxPatternDataSize || (bytes == nullptr && size > 0)) return 0;
  patternData_ = QByteArray(bytes, size);
  patternSize_ = size;
  return 1;
}

void CVRKParamData::SetPatternDataSize(int size) {
  // BuildImage appends patternSize_ bytes from patternData_, so the size must not exceed what is
  // stored. The bytes themselves stay, and a later call can raise the size again.
  patternSize_ = std::clamp(size, 0, static_cast<int>(patternData_.size()));
}

// One record each for axis 0 and axis 1. ParseImage accepts a count of 0 or 2 and fills these
// objects in order, so the number here and the check there belong together.
void CVRKParamData::DefaultCommonItems() {
  motionCommon_.DeleteAll();
  motionCommon_.Add(new CVRKMotionCommonItem(0));
  motionCommon_.Add(new CVRKMotionCommonItem(1));
}

// ---- Defaults ----

void CVRKParamData::InitParsingBin() {
  version_.clear();
  debugOutUse_ = 0;
  debugModeOutput_ = 0;
  defaultFilter_ = 0;
  extIOFuncCondition_ = 0;
  constScanRun_ = 0;
  for (TimeInterrupt& interrupt : timeInterrupts_) interrupt = TimeInterrupt();
  latches_.DeleteAll();
  for (int i = 0; i < GetTagSize(kLatchTags); ++i) {
    // Goes through AddLatch, so of two tags with the same code the later one takes the place of
    // the earlier.
    if (const CVRKTagInfo* tag = GetTag(kLatchTags, i))
      AddLatch(std::make_unique<CVRKRatchInfo>(deviceMap_, *tag));
  }
  latchCount_ = latches_.GetSize();
  // The 100 ms timers get 0 to 127 and the 10 ms timers 128 to 255; the last two words have no
  // default range.
  timerWords_ = {0, 127, 128, 255, 0, 0};
  slotCount_ = 1;
  ClearUserSlots();
  for (int code = 0; code < kModuleCodeCount; ++code) {
    const CVRKModuleInfo* module = GetModule(code);
    const CVRKVersionInfo* first = module == nullptr ? nullptr : module->GetVersion(0);
    // Each module with a version replaces the one set before it, so slot 0 ends with the highest
    // code that has a version.
    if (first != nullptr) userSlots_[0] = std::make_unique<CVRKSlotInfo>(0, code, first->GetVersion(), deviceMap_);
  }
  DefaultCommonItems();
  motionActs_.DeleteAll();
  motionPatterns_.DeleteAll();
}

// ---- Writing ----

bool CVRKParamData::BuildImage(QByteArray& out) {
  const bool motion = IsMotionType();
  const bool wide = IsWide();

  // Pattern texts first: one that cannot be written stops everything.
  std::vector<std::pair<unsigned short, QByteArray>> patterns;
  // The texts are converted once and kept for the motion part below. Leaving here on a long one
  // means that no member has changed yet and out is untouched.
  if (motion) {
    for (const CObject* object : motionPatterns_) {
      const auto* pattern = static_cast<const CVRKMotionPatternItem*>(object);
      if (pattern == nullptr) continue;
      QByteArray text = MultiByteFromWide(pattern->GetPatternString());
      if (text.size() > kMaxPatternTextBytes) {
        ShowMessage(VRKTovicPlcParamFormMessages::kPatternTooLong, QString::number(pattern->GetPatternNo()));
        return false;
      }
      patterns.emplace_back(pattern->GetPatternNo(), std::move(text));
    }
  }

  // Latch tags may have been added since the entries were made; without this step they would be
  // missing from the image.
  if (GetTagSize(kLatchTags) != latches_.GetNonNullCount()) RefreshLatchData();

  QByteArray image(kSlotBlocksOffset, '\0');
  // This pointer is valid only until image grows. All writes through it, down to the module names,
  // therefore come before the first slot block is appended.
  char* p = image.data();
  const QByteArray version = WholeCharacters(MultiByteFromWide(version_), kVersionBytes);
  // A version of the full 16 bytes is written without a NUL, which FieldBytes allows for on
  // reading.
  std::memcpy(p + kImageVersion, version.constData(), static_cast<std::size_t>(version.size()));
  p[kDebugOutUse] = static_cast<char>(debugOutUse_);
  p[kDebugModeOutput] = static_cast<char>(debugModeOutput_);
  p[kDefaultFilter] = static_cast<char>(defaultFilter_);
  p[kExtIOFuncCondition] = static_cast<char>(extIOFuncCondition_);
  PutBE32(p + kConstScanRun, constScanRun_);
  for (int i = 0; i < kTimeInterruptCount; ++i)
    PutBE16(p + kTimeInterrupts + kTimeInterruptStride * i, timeInterrupts_[static_cast<std::size_t>(i)].period);

  // Latch entries: the mask bit is the array index, the position counts
  // only the entries written.
  quint16 special = 0;
  quint16 userRange = 0;
  int written = 0;
  char* entryAt = p + kLatchArea;
  for (int i = 0; i < latches_.GetSize() && i < kMaxLatchTags; ++i) {
    const CVRKRatchInfo* entry = GetAtLatch(i);
    if (entry == nullptr) continue;
    // Two masks encode three states. A device not latched sets only the special bit, a user range
    // sets both bits, and the default range sets none: entry 2 with a user range gives 0x0004 in
    // both masks.
    if (entry->GetUseLatchDevice() == 0) {
      special = static_cast<quint16>(special | (1u << i));
    } else if (entry->GetUseUserRange() != 0) {
      special = static_cast<quint16>(special | (1u << i));
      userRange = static_cast<quint16>(userRange | (1u << i));
    }
    const auto code = static_cast<quint32>(entry->GetDeviceCode());
    if (wide) {
      // The wide entry repeats the code in front of each address, 2 + 4 + 2 + 4 bytes; ParseImage
      // reads only the first of the two codes.
      PutBE16(entryAt, static_cast<quint16>(code));
      PutBE32(entryAt + 2, static_cast<quint32>(entry->GetStartAddr()));
      PutBE16(entryAt + 6, static_cast<quint16>(code));
      PutBE32(entryAt + 8, static_cast<quint32>(entry->GetEndAddr()));
      entryAt += kLatchEntryWide;
    } else {
      // The narrow entry packs the code into the top byte above a 24-bit address: code 0x90 with
      // address 0x1234 gives 0x90001234. Higher address bits are masked off so that they cannot
      // change the code.
      PutBE32(entryAt, (code << 24) | (static_cast<quint32>(entry->GetStartAddr()) & 0xFFFFFF));
      PutBE32(entryAt + 4, (code << 24) | (static_cast<quint32>(entry->GetEndAddr()) & 0xFFFFFF));
      entryAt += kLatchEntryNarrow;
    }
    ++written;
  }
  PutBE16(p + kLatchCount, static_cast<quint16>(written));
  // The member follows the image and counts written entries only, not null places in the array.
  latchCount_ = written;
  PutBE16(p + kSpecialMask, special);
  PutBE16(p + kUserRangeMask, userRange);

  const int timerAt = kLatchArea + (wide ? kLatchAreaWide : kLatchAreaNarrow);
  for (int i = 0; i < kTimerWordCount; ++i) PutBE16(p + timerAt + 2 * i, timerWords_[static_cast<std::size_t>(i)]);

  int slotBlocks = 0;
  for (const auto& slot : userSlots_)
    if (slot) ++slotBlocks;
  PutBE32(p + kSlotCountAt, static_cast<quint32>(slotBlocks));
  for (int code = 0; code < kModuleCodeCount; ++code) {
    const CVRKModuleInfo* module = GetModule(code);
    if (module == nullptr) continue;
    // Names sit at 504 + 16 * code, so code 2 is at 536. A code without a module keeps its zero
    // bytes, and ParseImage does not read the names back.
    const QByteArray name = WholeCharacters(MultiByteFromWide(module->GetName()), kModuleNameBytes);
    std::memcpy(p + kModuleNames + kModuleNameBytes * code, name.constData(),
                static_cast<std::size_t>(name.size()));
  }
  // Blocks are written without gaps for empty slots. ParseImage takes the slot number from a
  // block's first byte and not from its position.
  for (const auto& slot : userSlots_) {
    if (!slot) continue;
    QByteArray block(CVRKSlotInfo::kBlockSize, '\0');
    slot->MakeBin(block.data(), seriesCode_);
    image += block;
  }

  // Motion part, little-endian.
  const auto appendLE16 = [&image](int value) {
    char bytes[2];
    PutLE16(bytes, static_cast<quint16>(value));
    image.append(bytes, 2);
  };
  if (!motion) {
    // A type without motion still writes its four counts, as 8 zero bytes; the first of them is
    // what lets ParseImage stop early.
    for (int count = 0; count < 4; ++count) appendLE16(0);  // C, A, P, L
  } else {
    appendLE16(motionCommon_.GetNonNullCount());
    for (const CObject* object : motionCommon_) {
      if (object == nullptr) continue;
      char item[CVRKMotionCommonItem::kImageSize];
      static_cast<const CVRKMotionCommonItem*>(object)->MakeBin(item);
      image.append(item, CVRKMotionCommonItem::kImageSize);
    }
    image.append(static_cast<char>(commonDataInSystem_));
    image.append(static_cast<char>(actDataInSystem_));
    char addresses[kDataAddressBytes] = {};
    // ParseImage makes the same choice from the version text and IsWide(), so both tests must stay
    // alike. With markers the addresses are at 2 and 8, without them at 0 and 4; the rest of the
    // 18 bytes is zero.
    if (GetVersionValue() >= 2 && wide) {
      PutLE16(addresses, commonDataDeviceAddr_ != 0 ? kCommonDataMarker : 0);
      PutLE32(addresses + 2, commonDataDeviceAddr_);
      PutLE16(addresses + 6, actDataDeviceAddr_ != 0 ? kActDataMarker : 0);
      PutLE32(addresses + 8, actDataDeviceAddr_);
    } else {
      PutLE32(addresses, commonDataDeviceAddr_);
      PutLE32(addresses + 4, actDataDeviceAddr_);
    }
    image.append(addresses, kDataAddressBytes);
    appendLE16(motionActs_.GetNonNullCount());
    for (const CObject* object : motionActs_) {
      if (object == nullptr) continue;
      char item[CVRKMoitonActItem::kImageSize];
      static_cast<const CVRKMoitonActItem*>(object)->MakeBin(item);
      image.append(item, CVRKMoitonActItem::kImageSize);
    }
    appendLE16(static_cast<int>(patterns.size()));
    QByteArray items;
    for (const auto& [number, text] : patterns) {
      char bytes[2];
      PutLE16(bytes, number);
      items.append(bytes, 2);
      items.append(text);
      items.append('\0');
    }
    // At most 65,535 items of at most 258 bytes: the length keeps its low
    // 16 bits, and no such image fits a project anyway.
    appendLE16(static_cast<int>(items.size()));
    image += items;
    // No length is stored for this data: it runs to the end of the image, so nothing may be
    // appended after it.
    image.append(patternData_.constData(), patternSize_);
  }
  out = image;
  return true;
}

int CVRKParamData::MakeBin(char* image, int capacity) {
  if (image == nullptr) return 0;
  QByteArray bytes;
  if (!BuildImage(bytes)) return 0;
  // Checked before the copy, so an image that does not fit leaves the caller's buffer as it was,
  // and the sizes remembered below keep their values.
  if (bytes.size() > capacity) {
    ShowMessage(VRKTovicPlcParamFormMessages::kImageTooLong, QString::number(bytes.size()));
    return 0;
  }
  const int length = static_cast<int>(bytes.size());
  // BuildImage leaves the length field zero; the value is known only now and includes the field's
  // own 4 bytes.
  PutLE32(bytes.data() + kLength, static_cast<quint32>(length));
  std::memcpy(image, bytes.constData(), static_cast<std::size_t>(length));
  sizeOfParam_ = length;
  slotCount_ =
      static_cast<int>(std::count_if(userSlots_.begin(), userSlots_.end(), [](const auto& s) { return !!s; }));
  return length;
}

// The buffer behind parameter_ must hold kParamImageCapacity bytes, since its real size is not
// known here.
int CVRKParamData::MakeBin() { return parameter_ == nullptr ? 0 : MakeBin(parameter_, kParamImageCapacity); }

// ---- Reading ----

int CVRKParamData::ParsingBin(const char* image, int size) {
  ClearUserSlots();
  int end = 0;
  if (image != nullptr && size >= 4) {
    const quint32 length = GetLE32(image + kLength);
    // A length of 0 marks an empty image and not a damaged one: the defaults are set without a
    // message, and the 4 bytes of the length field count as read.
    if (length == 0) {
      InitParsingBin();
      return 4;
    }
    // Compared as unsigned before the cast, so a length above INT_MAX cannot turn negative. The
    // lower bound is what lets ParseImage read the fixed part without further checks.
    if (length >= static_cast<quint32>(kSmallestImage) && length <= static_cast<quint32>(size) &&
        ParseImage(image, static_cast<int>(length), end))
      return end;
  }
  // A parse that stopped midway has already changed settings, latches or slots, so these are set
  // back to defaults before the user sees the message.
  InitParsingBin();
  ShowMessage(VRKTovicPlcParamFormMessages::kImageDamaged);
  return 0;
}

// Fills the members while it reads and returns false at the first inconsistency, leaving the
// cleanup to ParsingBin. The version is read first because the slots and the motion addresses
// depend on it.
bool CVRKParamData::ParseImage(const char* p, int length, int& end) {
  // The fixed part up to the slot blocks lies inside every accepted length.
  version_ = WideFromMultiByte(FieldBytes(p + kImageVersion, kVersionBytes));
  debugOutUse_ = static_cast<unsigned char>(p[kDebugOutUse]);
  debugModeOutput_ = static_cast<unsigned char>(p[kDebugModeOutput]);
  defaultFilter_ = static_cast<unsigned char>(p[kDefaultFilter]);
  extIOFuncCondition_ = static_cast<unsigned char>(p[kExtIOFuncCondition]);
  constScanRun_ = GetBE32(p + kConstScanRun);
  for (int i = 0; i < kTimeInterruptCount; ++i) {
    TimeInterrupt& interrupt = timeInterrupts_[static_cast<std::size_t>(i)];
    interrupt.period = GetBE16(p + kTimeInterrupts + kTimeInterruptStride * i);
    interrupt.label.clear();
  }

  const bool wide = ReadSeries() == CVRKDeviceContainer::kWideSeriesCode;
  latches_.DeleteAll();
  const int count = GetBE16(p + kLatchCount);
  // The latch area has fixed room; a larger count would make the loop read into the timer words
  // and beyond.
  if (count > kMaxLatchTags) return false;
  // No stored entries means that each latch tag gets an entry with its own default range, as for a
  // new parameter.
  if (count == 0) {
    for (int i = 0; i < GetTagSize(kLatchTags); ++i) {
      if (const CVRKTagInfo* tag = GetTag(kLatchTags, i)) latches_.Add(new CVRKRatchInfo(deviceMap_, *tag));
    }
    latchCount_ = latches_.GetSize();
  } else {
    const quint16 special = GetBE16(p + kSpecialMask);
    const quint16 userRange = GetBE16(p + kUserRangeMask);
    const char* entryAt = p + kLatchArea;
    for (int i = 0; i < count; ++i) {
      auto entry = std::make_unique<CVRKRatchInfo>(deviceMap_);
      if (wide) {
        entry->SetDeviceCode(GetBE16(entryAt));
        entry->SetStartAddr(static_cast<int>(GetBE32(entryAt + 2)));
        entry->SetEndAddr(static_cast<int>(GetBE32(entryAt + 8)));
        entryAt += kLatchEntryWide;
      } else {
        const quint32 first = GetBE32(entryAt);
        entry->SetDeviceCode(static_cast<int>(first >> 24));
        entry->SetStartAddr(static_cast<int>(first & 0xFFFFFF));
        entry->SetEndAddr(static_cast<int>(GetBE32(entryAt + 4) & 0xFFFFFF));
        entryAt += kLatchEntryNarrow;
      }
      // The reverse of the masks in BuildImage: the special bit alone means not latched, both bits
      // mean a user range. A user bit without the special bit is ignored and gives the default
      // range.
      const bool specialBit = (special >> i) & 1;
      const bool userBit = (userRange >> i) & 1;
      entry->SetUseLatchDevice(specialBit && !userBit ? 0 : 1);
      entry->SetUseUserRange(specialBit && userBit ? 1 : 0);
      latches_.Add(entry.release());
    }
    latchCount_ = count;
  }

  const int timerAt = kLatchArea + (wide ? kLatchAreaWide : kLatchAreaNarrow);
  for (int i = 0; i < kTimerWordCount; ++i)
    timerWords_[static_cast<std::size_t>(i)] = GetBE16(p + timerAt + 2 * i);
  // The outer ends are fixed whatever the image holds, and only the border between the ranges is
  // read. If both inner words are zero, the border falls back to 127 and 128.
  timerWords_[0] = 0;
  timerWords_[3] = 255;
  if (timerWords_[1] == 0 && timerWords_[2] == 0) {
    timerWords_[1] = 127;
    timerWords_[2] = 128;
  }

  // Slot blocks and the motion common count must lie inside the image.
  const quint32 slotBlocks = GetBE32(p + kSlotCountAt);
  // The bound comes before the multiplication, so a huge count can neither overflow the offset nor
  // make the loop run past the image.
  if (slotBlocks > static_cast<quint32>(kSlotCount)) return false;
  int at = kSlotBlocksOffset + CVRKSlotInfo::kBlockSize * static_cast<int>(slotBlocks);
  // Besides the blocks there must be two bytes for the count of common records, which is read for
  // every type.
  if (at + 2 > length) return false;
  // All slots are created with the number from the image's version text, cut to 16 bits, before
  // their blocks are parsed.
  const auto slotVersion = static_cast<unsigned short>(GetVersionValue());
  for (quint32 i = 0; i < slotBlocks; ++i) {
    const char* block = p + kSlotBlocksOffset + CVRKSlotInfo::kBlockSize * static_cast<int>(i);
    const int slotNo = static_cast<unsigned char>(block[0]);
    // The number comes from the image and is used as an index, so it has to be checked before the
    // slot is stored.
    if (slotNo >= kSlotCount) return false;
    auto slot = std::make_unique<CVRKSlotInfo>(0, 0, slotVersion, deviceMap_);
    slot->ParsingBin(block, CVRKSlotInfo::kBlockSize);
    userSlots_[static_cast<std::size_t>(slotNo)] = std::move(slot);
  }
  // Counted from the array and not taken from slotBlocks: two blocks with the same number leave
  // one slot, the later one.
  slotCount_ =
      static_cast<int>(std::count_if(userSlots_.begin(), userSlots_.end(), [](const auto& s) { return !!s; }));

  // Motion part.
  const auto has = [&at, length](int bytes) { return bytes >= 0 && bytes <= length - at; };
  const int common = GetLE16(p + at);
  at += 2;
  end = at;
  // For a type without motion, or with no common records, the read ends here, and end points just
  // behind this count. The motion members keep their values.
  if (!IsMotionType() || common == 0) return true;
  if (common != 2) return false;
  // One check covers both records, the two flag bytes, the address area and the action count, so
  // the reads up to that count need no further test.
  if (!has(2 * CVRKMotionCommonItem::kImageSize + 2 + kDataAddressBytes + 2)) return false;
  int item = 0;
  for (CObject* object : motionCommon_) {
    // Null places do not use up a record, and objects after the second are left alone. The
    // position moves on by two records in any case.
    if (object == nullptr || item == 2) continue;
    static_cast<CVRKMotionCommonItem*>(object)->ParsingBin(p + at + CVRKMotionCommonItem::kImageSize * item);
    ++item;
  }
  at += 2 * CVRKMotionCommonItem::kImageSize;
  commonDataInSystem_ = static_cast<unsigned char>(p[at]);
  actDataInSystem_ = static_cast<unsigned char>(p[at + 1]);
  at += 2;
  if (GetVersionValue() >= 2 && IsWide()) {
    commonDataDeviceAddr_ = GetLE32(p + at + 2);
    actDataDeviceAddr_ = GetLE32(p + at + 8);
  } else {
    commonDataDeviceAddr_ = GetLE32(p + at);
    actDataDeviceAddr_ = GetLE32(p + at + 4);
  }
  at += kDataAddressBytes;

  const int actions = GetLE16(p + at);
  at += 2;
  // Covers the whole action list plus the 4 bytes of the two counts behind it: 3 actions need 3 *
  // 24 + 4 = 76 bytes. With the largest 16-bit count the product still fits an int.
  if (!has(actions * CVRKMoitonActItem::kImageSize + 4)) return false;
  motionActs_.DeleteAll();
  for (int i = 0; i < actions; ++i) {
    auto action = std::make_unique<CVRKMoitonActItem>();
    action->ParsingBin(p + at);
    motionActs_.Add(action.release());
    at += CVRKMoitonActItem::kImageSize;
  }

  const int patterns = GetLE16(p + at);
  at += 4;  // P, and L, which the items' own ends make unnecessary
  motionPatterns_.DeleteAll();
  for (int i = 0; i < patterns; ++i) {
    // The smallest item is a number and the NUL of an empty text, 2 + 1 bytes.
    if (!has(3)) return false;
    const unsigned short number = GetLE16(p + at);
    at += 2;
    // The search is limited to the rest of the image; a text without a NUL before its end makes
    // the image invalid.
    const void* nul = std::memchr(p + at, 0, static_cast<std::size_t>(length - at));
    if (nul == nullptr) return false;
    const int bytes = static_cast<int>(static_cast<const char*>(nul) - (p + at));
    if (bytes > kMaxPatternTextBytes) return false;
    motionPatterns_.Add(new CVRKMotionPatternItem(number, WideFromMultiByte(QByteArray(p + at, bytes))));
    // Moves past the text and its NUL. Number 7 with the text "1,2" takes 2 + 3 + 1 = 6 bytes in
    // all.
    at += bytes + 1;
  }
  // All that is left is pattern data, possibly nothing. A rest above kMaxPatternDataSize is
  // refused and fails the parse.
  if (!SetPatternData(p + at, length - at)) return false;
  end = length;
  return true;
}

// ---- Print ----

void CVRKParamData::PrintLatches(QStringList& lines) const {
  if (latches_.GetNonNullCount() == 0) {
    lines << QStringLiteral("    (5) Latch device set  : None");
    return;
  }
  lines << QStringLiteral("    (5) Latch device set");
  for (const CObject* object : latches_) {
    const auto* entry = static_cast<const CVRKRatchInfo*>(object);
    if (entry == nullptr || deviceMap_ == nullptr) continue;
    QString symbol;
    // The entry stores only a code, so the symbol is looked up in the device groups. The first
    // group whose bit or word code matches wins, with the bit code tried first; an entry without a
    // symbol is not printed.
    for (int g = 0; g < deviceMap_->GetGroupCount() && symbol.isEmpty(); ++g) {
      const CVRKDeviceGroup* group = deviceMap_->GetGroupByIndex(g);
      if (group == nullptr) continue;
      if (group->GetBitCode() == entry->GetDeviceCode())
        symbol = group->GetBitSymbol();
      else if (group->GetWordCode() == entry->GetDeviceCode())
        symbol = group->GetWordSymbol();
    }
    if (symbol.isEmpty()) continue;
    // A device that is not latched still has addresses in its entry; stars are printed so that
    // they are not taken for an active range.
    if (entry->GetUseLatchDevice() == 0)
      lines << QStringLiteral("         > %1 : **** ~ ****").arg(symbol);
    else
      lines << QStringLiteral("         > %1 : %2 ~ %3")
                   .arg(symbol)
                   .arg(entry->GetStartAddr())
                   .arg(entry->GetEndAddr());
  }
}

void CVRKParamData::MakePrintData(QStringList& lines) {
  lines << QStringLiteral("1. Parameter : Common Items") << QString()
        << QStringLiteral("    (1) Output Option : ") +
               (debugModeOutput_ != 0 ? QStringLiteral("Real-time output in debugging ")
                                      : QStringLiteral("Output after completing which it scans"));
  // The setting holds a filter tag's code, and the tag supplies the printed name. If no tag has
  // that code, line (2) is left out.
  for (int i = 0; i < GetTagSize(kFilterTags); ++i) {
    const CVRKTagInfo* tag = GetTag(kFilterTags, i);
    if (tag != nullptr && tag->GetCode() == defaultFilter_) {
      lines << QStringLiteral("    (2) Default filter price : ") + tag->GetName();
      break;
    }
  }
  lines << QStringLiteral("    (3) Expansion module function operational condition : ") +
               (extIOFuncCondition_ != 0 ? QStringLiteral("Even from stop mode operation")
                                         : QStringLiteral("Only run mode operation"));
  lines << (constScanRun_ != 0 ? QStringLiteral("    (4) Settlement flag operation : %1 msec").arg(constScanRun_)
                               : QStringLiteral("    (4) Settlement flag operation : not use"))
        << QString();
  PrintLatches(lines);
  lines << QString() << QStringLiteral("    (6) Time Interrupt");
  // The period is a number of 10 ms units, so a value of 5 prints as 5*10ms and stands for 50 ms.
  for (int i = 0; i < kTimeInterruptCount; ++i)
    lines << QStringLiteral("        > TINT[%1] :: Time(%2*10ms)").arg(i + 1).arg(GetTimeIntrruptTime(i));
  lines << QString() << QStringLiteral("    (7) Timer scope set")
        << QStringLiteral("        > 100ms :: %1 ~ %2").arg(timerWords_[0]).arg(timerWords_[1])
        << QStringLiteral("        >  10ms :: %1 ~ %2").arg(timerWords_[2]).arg(timerWords_[3]) << QString();

  lines << QStringLiteral("2. Parameter : Expansion set");
  for (const auto& slot : userSlots_) {
    if (!slot || slot->GetModuleCode() == 0) continue;
    const CVRKModuleInfo* module = GetModule(slot->GetModuleCode());
    if (module == nullptr) continue;
    // The slot stores a version number, and the catalogue entry found here gives its name and the
    // arguments for the slot's own lines. A slot whose module or version is not in the catalogue
    // is left out of the print.
    const CVRKVersionInfo* version = nullptr;
    for (int v = 0; v < module->GetSize() && version == nullptr; ++v)
      if (module->GetVersion(v)->GetVersion() == slot->GetVersion()) version = module->GetVersion(v);
    if (version == nullptr) continue;
    lines << QString() << QStringLiteral("    Slot No : %1").arg(slot->GetSlotNo())
          << QStringLiteral("    Module : ") + module->GetName()
          << QStringLiteral("    Version : ") + version->GetName();
    slot->MakePrintData(lines, version->GetIOFile(), version->GetCapability());
  }

  if (!IsMotionType()) return;
  lines << QStringLiteral("3. Parameter : Motion Item")
        << QStringLiteral("    1) 채널축 수 : %1").arg(motionCommon_.GetNonNullCount());
  for (const CObject* object : motionCommon_)
    if (object != nullptr) static_cast<const CVRKMotionCommonItem*>(object)->MakePrintData(lines);
  lines << QStringLiteral("    2) 동작아이템 수 : %1").arg(motionActs_.GetNonNullCount());
  for (const CObject* object : motionActs_)
    if (object != nullptr) static_cast<const CVRKMoitonActItem*>(object)->MakePrintData(lines);
  // The number of printed patterns is known only after the loop, so an empty line holds the place.
  // Its index stays valid because lines are only appended until it is filled.
  const qsizetype countLine = lines.size();
  lines << QString();
  int printed = 0;
  for (const CObject* object : motionPatterns_) {
    const auto* pattern = static_cast<const CVRKMotionPatternItem*>(object);
    // Patterns without a text are neither printed nor counted, so the printed number can be lower
    // than the count of pattern items in the image.
    if (pattern == nullptr || pattern->GetPatternString().isEmpty()) continue;
    pattern->MakePrintData(lines);
    ++printed;
  }
  lines[countLine] = QStringLiteral("    3) 패턴아이템 수 : %1").arg(printed);
}
