#pragma once
// The common configuration of one motion axis (axis 0 is shown as "Ch1 Axis",
// axis 1 as "Ch2 Axis"), and the list the parameter model keeps them in.
//
// Image item, 80 bytes, little-endian, not aligned; flags one byte 0 or 1:
//    0 axis index (16)        2 channel enable        3 S/W upper limit (32)
//    7 S/W lower limit (32)  11 start speed (32)     15 origin point (32)
//   19 home search direction 20 acceleration times 1 to 5 (5 x 16)
//   30 deceleration times 1 to 5 (5 x 16)            40 jog speed (32)
//   44 jog acceleration time 46 jog deceleration time
//   48 acceleration time to origin                   50 deceleration time to origin
//   52 home search speed (32) 56 S/W limit enable    57 H/W limit enable
//   58 origin back kind       59..79 reserved, zero

#include <QStringList>

#include <array>

#include "foundation/device_map/ObArray.h"
#include "foundation/device_map/ObjArray.h"

class CVRKMotionCommonItem : public CObject {
 public:
  static constexpr int kImageSize = 80;
  static constexpr int kTimeCount = 5;

  explicit CVRKMotionCommonItem(int axisIndex);

  unsigned short GetAxisIndex() const { return axisIndex_; }
  void SetAxisIndex(unsigned short index) { axisIndex_ = index; }
  int GetChannelEnable() const { return channelEnable_; }
  void SetChannelEnable(int enable) { channelEnable_ = enable; }
  int GetSWUpperLimit() const { return swUpperLimit_; }
  void SetSWUpperLimit(int limit) { swUpperLimit_ = limit; }
  int GetSWLowerLimit() const { return swLowerLimit_; }
  void SetSWLowerLimit(int limit) { swLowerLimit_ = limit; }
  int GetStartSpeed() const { return startSpeed_; }
  void SetStartSpeed(int speed) { startSpeed_ = speed; }
  int GetOriginPoint() const { return originPoint_; }
  void SetOriginPoint(int point) { originPoint_ = point; }
  // 1 forward, 0 backward.
  int GetHomeSearchDirection() const { return homeSearchDirection_; }
  void SetHomeSearchDirection(int direction) { homeSearchDirection_ = direction; }
  // Times 0 to 4 (shown as 1 to 5); another index reads 0 and is not set.
  unsigned short GetAccelTime(int index) const;
  void SetAccelTime(int index, unsigned short ms);
  unsigned short GetDecelTime(int index) const;
  void SetDecelTime(int index, unsigned short ms);
  int GetJogSpeed() const { return jogSpeed_; }
  void SetJogSpeed(int speed) { jogSpeed_ = speed; }
  unsigned short GetJogAccelTime() const { return jogAccelTime_; }
  void SetJogAccelTime(unsigned short ms) { jogAccelTime_ = ms; }
  unsigned short GetJogDecelTime() const { return jogDecelTime_; }
  void SetJogDecelTime(unsigned short ms) { jogDecelTime_ = ms; }
  unsigned short GetOriginAccelTime() const { return originAccelTime_; }
  void SetOriginAccelTime(unsigned short ms) { originAccelTime_ = ms; }
  unsigned short GetOriginDecelTime() const { return originDecelTime_; }
  void SetOriginDecelTime(unsigned short ms) { originDecelTime_ = ms; }
  int GetHomeSearchSpeed() const { return homeSearchSpeed_; }
  void SetHomeSearchSpeed(int speed) { homeSearchSpeed_ = speed; }
  int GetSWLimitEnable() const { return swLimitEnable_; }
  void SetSWLimitEnable(int enable) { swLimitEnable_ = enable; }
  int GetHWLimitEnable() const { return hwLimitEnable_; }
  void SetHWLimitEnable(int enable) { hwLimitEnable_ = enable; }
  // 1 S/W, 0 H/W.
  int GetOriginBackKind() const { return originBackKind_; }
  void SetOriginBackKind(int kind) { originBackKind_ = kind; }

  // Writes the 80-byte item (reserved bytes zero); returns 80.
  int MakeBin(char* item) const;
  // Reads an 80-byte item; returns 80.
  int ParsingBin(const char* item);

  // Appends the record's 26 print lines.
  void MakePrintData(QStringList& lines) const;

 private:
  unsigned short axisIndex_;
  int channelEnable_ = 0;
  int swUpperLimit_ = 2147483647;
  int swLowerLimit_ = -2147483647;
  int startSpeed_ = 0;
  int originPoint_ = 0;
  int homeSearchDirection_ = 1;
  std::array<unsigned short, kTimeCount> accelTimes_{};
  std::array<unsigned short, kTimeCount> decelTimes_{};
  int jogSpeed_ = 0;
  unsigned short jogAccelTime_ = 0;
  unsigned short jogDecelTime_ = 0;
  unsigned short originAccelTime_ = 0;
  unsigned short originDecelTime_ = 0;
  int homeSearchSpeed_ = 0;
  int swLimitEnable_ = 0;
  int hwLimitEnable_ = 0;
  int originBackKind_ = 0;
};

// The axes of the parameter model, in axis order; the list owns them.
class CVRKMotionCommonList : public CObjArray {};
