#pragma once
// One motion action: where and how an axis drives, numbered by its row of
// the action list (1 to 99). Patterns string actions together by number.
//
// Image item, 24 bytes, little-endian, not aligned; flags one byte 0 or 1:
//    0 action number (16)    2 drive type            3 coordinate type
//    4 destination position (32)                      8 drive direction
//    9 drive speed (32)     13 acceleration time number (16)
//   15 deceleration time number (16)                 17 dwell time (16)
//   19..23 reserved, zero

#include <QStringList>

#include "foundation/device_map/ObArray.h"

class CVRKMoitonActItem : public CObject {
 public:
  static constexpr int kImageSize = 24;

  CVRKMoitonActItem() = default;

  unsigned short GetActionNo() const { return actionNo_; }
  void SetActionNo(unsigned short number) { actionNo_ = number; }
  // 1 position, 0 speed.
  int GetDriveType() const { return driveType_; }
  void SetDriveType(int type) { driveType_ = type; }
  // 1 absolute, 0 relative.
  int GetCoordinateType() const { return coordinateType_; }
  void SetCoordinateType(int type) { coordinateType_ = type; }
  int GetDestination() const { return destination_; }
  void SetDestination(int position) { destination_ = position; }
  // 1 forward, 0 backward.
  int GetDriveDirection() const { return driveDirection_; }
  void SetDriveDirection(int direction) { driveDirection_ = direction; }
  int GetDriveSpeed() const { return driveSpeed_; }
  void SetDriveSpeed(int speed) { driveSpeed_ = speed; }
  // Which of the axis's five acceleration and deceleration times (1 to 5).
  unsigned short GetAccelTimeNo() const { return accelTimeNo_; }
  void SetAccelTimeNo(unsigned short number) { accelTimeNo_ = number; }
  unsigned short GetDecelTimeNo() const { return decelTimeNo_; }
  void SetDecelTimeNo(unsigned short number) { decelTimeNo_ = number; }
  unsigned short GetDwellTime() const { return dwellTime_; }
  void SetDwellTime(unsigned short ms) { dwellTime_ = ms; }

  // Writes the 24-byte item (reserved bytes zero); returns 24.
  int MakeBin(char* item) const;
  // Reads a 24-byte item; returns 24.
  int ParsingBin(const char* item);

  // Appends the record's 9 print lines.
  void MakePrintData(QStringList& lines) const;

 private:
  unsigned short actionNo_ = 0;
  int driveType_ = 1;
  int coordinateType_ = 1;
  int destination_ = 0;
  int driveDirection_ = 1;
  int driveSpeed_ = 0;
  unsigned short accelTimeNo_ = 1;
  unsigned short decelTimeNo_ = 1;
  unsigned short dwellTime_ = 0;
};
