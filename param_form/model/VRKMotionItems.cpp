// The motion records: defaults, image items and print lines.

#include <QtEndian>

#include <cstring>

#include "VRKMotionCommonItem.h"
#include "VRKRatchInfo.h"
#include "VRKTagInfo.h"
#include "param_form/model/VRKMoitonActItem.h"
#include "param_form/model/VRKMotionPatternItem.h"

namespace {

// Keeps only the low byte of the flag; a value above 255 would not survive a round trip through
// the image.
void PutU8(char* at, int flag) { *at = static_cast<char>(flag); }
// The Qt endian functions accept unaligned addresses, which the records need: their 32-bit fields
// sit at odd offsets such as 3, 7 and 9.
void PutU16(char* at, unsigned short value) { qToLittleEndian<quint16>(value, at); }
void PutI32(char* at, int value) { qToLittleEndian<qint32>(value, at); }
// Goes through unsigned char so that a byte of 0x80 or more reads as 128 to 255 and not as a
// negative number where char is signed.
int GetU8(const char* at) { return static_cast<unsigned char>(*at); }
unsigned short GetU16(const char* at) { return qFromLittleEndian<quint16>(at); }
int GetI32(const char* at) { return qFromLittleEndian<qint32>(at); }

const QString kHead = QStringLiteral("        > ");
const QString kItem = QStringLiteral("            - ");

// Any nonzero flag selects the first text, so a byte of 2 read from an image prints like 1.
QString Choice(int flag, const char* set, const char* clear) { return QLatin1String(flag != 0 ? set : clear); }

}  // namespace

// ---- Latch entry ----

CVRKRatchInfo::CVRKRatchInfo(CVRKDeviceContainer* deviceMap, const CVRKTagInfo& tag)
    : deviceMap_(deviceMap),
      deviceCode_(static_cast<unsigned short>(tag.GetCode())),
      startAddr_(tag.GetStartAddr()),
      endAddr_(tag.GetEndAddr()) {}

// Copies the code, the range and both use flags but leaves deviceMap_ alone, so the target stays
// tied to the device map it was made with.
void CVRKRatchInfo::Clone(const CVRKRatchInfo& other) {
  deviceCode_ = other.deviceCode_;
  startAddr_ = other.startAddr_;
  endAddr_ = other.endAddr_;
  useLatchDevice_ = other.useLatchDevice_;
  useUserRange_ = other.useUserRange_;
}

// ---- Common item ----

CVRKMotionCommonItem::CVRKMotionCommonItem(int axisIndex) : axisIndex_(static_cast<unsigned short>(axisIndex)) {}

// The index counts from 0 while the printed names count from 1; an index outside the array gives 0
// here and is ignored by the setter.
unsigned short CVRKMotionCommonItem::GetAccelTime(int index) const {
  return index >= 0 && index < kTimeCount ? accelTimes_[static_cast<std::size_t>(index)] : 0;
}
void CVRKMotionCommonItem::SetAccelTime(int index, unsigned short ms) {
  if (index >= 0 && index < kTimeCount) accelTimes_[static_cast<std::size_t>(index)] = ms;
}
unsigned short CVRKMotionCommonItem::GetDecelTime(int index) const {
  return index >= 0 && index < kTimeCount ? decelTimes_[static_cast<std::size_t>(index)] : 0;
}
void CVRKMotionCommonItem::SetDecelTime(int index, unsigned short ms) {
  if (index >= 0 && index < kTimeCount) decelTimes_[static_cast<std::size_t>(index)] = ms;
}

// The buffer must have room for kImageSize bytes. ParsingBin reads the same offsets, so a field
// moved here has to move there as well.
int CVRKMotionCommonItem::MakeBin(char* item) const {
  // Clearing first gives the bytes that no field covers a fixed value of zero.
  std::memset(item, 0, kImageSize);
  PutU16(item + 0, axisIndex_);
  PutU8(item + 2, channelEnable_);
  PutI32(item + 3, swUpperLimit_);
  PutI32(item + 7, swLowerLimit_);
  PutI32(item + 11, startSpeed_);
  PutI32(item + 15, originPoint_);
  PutU8(item + 19, homeSearchDirection_);
  // The two arrays lie one after the other, accelerations at 20 to 29 and decelerations at 30 to
  // 39. That leaves room for five times each: for i = 4 the offsets are 28 and 38, and the jog
  // speed follows at 40.
  for (int i = 0; i < kTimeCount; ++i) {
    PutU16(item + 20 + 2 * i, accelTimes_[static_cast<std::size_t>(i)]);
    PutU16(item + 30 + 2 * i, decelTimes_[static_cast<std::size_t>(i)]);
  }
  PutI32(item + 40, jogSpeed_);
  PutU16(item + 44, jogAccelTime_);
  PutU16(item + 46, jogDecelTime_);
  PutU16(item + 48, originAccelTime_);
  PutU16(item + 50, originDecelTime_);
  PutI32(item + 52, homeSearchSpeed_);
  PutU8(item + 56, swLimitEnable_);
  PutU8(item + 57, hwLimitEnable_);
  PutU8(item + 58, originBackKind_);
  return kImageSize;
}

// Takes the values as they are, without range checks, and overwrites the axis index given at
// construction. The caller has to make sure that kImageSize bytes are readable, as
// CVRKParamData::ParseImage does before its loop.
int CVRKMotionCommonItem::ParsingBin(const char* item) {
  axisIndex_ = GetU16(item + 0);
  channelEnable_ = GetU8(item + 2);
  swUpperLimit_ = GetI32(item + 3);
  swLowerLimit_ = GetI32(item + 7);
  startSpeed_ = GetI32(item + 11);
  originPoint_ = GetI32(item + 15);
  homeSearchDirection_ = GetU8(item + 19);
  for (int i = 0; i < kTimeCount; ++i) {
    accelTimes_[static_cast<std::size_t>(i)] = GetU16(item + 20 + 2 * i);
    decelTimes_[static_cast<std::size_t>(i)] = GetU16(item + 30 + 2 * i);
  }
  jogSpeed_ = GetI32(item + 40);
  jogAccelTime_ = GetU16(item + 44);
  jogDecelTime_ = GetU16(item + 46);
  originAccelTime_ = GetU16(item + 48);
  originDecelTime_ = GetU16(item + 50);
  homeSearchSpeed_ = GetI32(item + 52);
  swLimitEnable_ = GetU8(item + 56);
  hwLimitEnable_ = GetU8(item + 57);
  originBackKind_ = GetU8(item + 58);
  return kImageSize;
}

void CVRKMotionCommonItem::MakePrintData(QStringList& lines) const {
  lines << kHead + QStringLiteral("Ch Axis Number : %1").arg(axisIndex_)
        << kItem + QStringLiteral("Channel Axis Use : ") + Choice(channelEnable_, "Using", "Not Using")
        << kItem + QStringLiteral("S/W Upper Limit : %1").arg(swUpperLimit_)
        << kItem + QStringLiteral("S/W Lower Limit : %1").arg(swLowerLimit_)
        << kItem + QStringLiteral("Bias Speed : %1(ms)").arg(startSpeed_)
        << kItem + QStringLiteral("Orgin Return Position : %1").arg(originPoint_)
        << kItem + QStringLiteral("Direction To Orgin : ") + Choice(homeSearchDirection_, "Forward", "Backward");
  // The acceleration times are all listed before the deceleration times, each numbered from 1, so
  // index 0 prints as Time1.
  for (int i = 0; i < kTimeCount; ++i)
    lines << kItem + QStringLiteral("Accelling Speed Time%1 : %2(ms)").arg(i + 1).arg(GetAccelTime(i));
  for (int i = 0; i < kTimeCount; ++i)
    lines << kItem + QStringLiteral("Reducing Speed Time%1 : %2(ms)").arg(i + 1).arg(GetDecelTime(i));
  lines << kItem + QStringLiteral("Jog Speed : %1(pps)").arg(jogSpeed_)
        << kItem + QStringLiteral("Jog Accelling Speed Time : %1(ms)").arg(jogAccelTime_)
        << kItem + QStringLiteral("Jog Reducing Speed Time : %1(ms)").arg(jogDecelTime_)
        << kItem + QStringLiteral("Accelling Speed To Orgin : %1(ms)").arg(originAccelTime_)
        << kItem + QStringLiteral("Reduction Speed To Orgin : %1(ms)").arg(originDecelTime_)
        << kItem + QStringLiteral("Speed To Origin : %1(ms)").arg(homeSearchSpeed_)
        << kItem + QStringLiteral("Use S/W Limit : ") + Choice(swLimitEnable_, "Using", "Not Using")
        << kItem + QStringLiteral("Use H/W Limit : ") + Choice(hwLimitEnable_, "Using", "Not Using")
        << kItem + QStringLiteral("Use Function to go Origin : ") + Choice(originBackKind_, "Using", "Not Using");
}

// ---- Action item ----

int CVRKMoitonActItem::MakeBin(char* item) const {
  // The fields end at byte 18, so this is what makes the reserved bytes 19 to 23 zero.
  std::memset(item, 0, kImageSize);
  PutU16(item + 0, actionNo_);
  PutU8(item + 2, driveType_);
  PutU8(item + 3, coordinateType_);
  // The one-byte flags before and after make the offsets irregular: the destination takes 4 to 7,
  // the direction 8, the speed 9 to 12, and the three 16-bit numbers start at 13, 15 and 17.
  PutI32(item + 4, destination_);
  PutU8(item + 8, driveDirection_);
  PutI32(item + 9, driveSpeed_);
  PutU16(item + 13, accelTimeNo_);
  PutU16(item + 15, decelTimeNo_);
  PutU16(item + 17, dwellTime_);
  return kImageSize;
}

// Reads every field MakeBin writes and skips the reserved bytes, so whatever they hold is lost
// when the record is written again. The 24 bytes must be readable; ParseImage checks this for the
// whole list at once.
int CVRKMoitonActItem::ParsingBin(const char* item) {
  actionNo_ = GetU16(item + 0);
  driveType_ = GetU8(item + 2);
  coordinateType_ = GetU8(item + 3);
  destination_ = GetI32(item + 4);
  driveDirection_ = GetU8(item + 8);
  driveSpeed_ = GetI32(item + 9);
  accelTimeNo_ = GetU16(item + 13);
  decelTimeNo_ = GetU16(item + 15);
  dwellTime_ = GetU16(item + 17);
  return kImageSize;
}

void CVRKMoitonActItem::MakePrintData(QStringList& lines) const {
  lines << kHead + QStringLiteral("Serial Number : %1").arg(actionNo_)
        << kItem + QStringLiteral("drive Type : ") + Choice(driveType_, "Position", "Speed")
        << kItem + QStringLiteral("Coodinate Type : ") + Choice(coordinateType_, "Absolute", "Relative")
        << kItem + QStringLiteral("Destination Position : %1").arg(destination_)
        << kItem + QStringLiteral("Drive Direction : ") + Choice(driveDirection_, "Forward", "Backward")
        << kItem + QStringLiteral("Drive Speed : %1(pps)").arg(driveSpeed_)
        << kItem + QStringLiteral("Accelling Speed Time : %1(ms)").arg(accelTimeNo_)
        << kItem + QStringLiteral("Reducing Speed Time : %1(ms)").arg(decelTimeNo_)
        << kItem + QStringLiteral("Dwelling time : %1(ms)").arg(dwellTime_);
}

// ---- Pattern item ----

void CVRKMotionPatternItem::MakePrintData(QStringList& lines) const {
  // The pattern text is joined with + and not passed through arg, so a percent sign typed in a
  // pattern is printed as it is.
  lines << kHead + QStringLiteral("Serial Number : %1").arg(number_)
        << kItem + QStringLiteral("Motion Pattern String : ") + text_;
}
