#pragma once
// One break condition of the debugger: a step, a bit device reaching a
// state, a word device reaching a value, or a forced input/output. The
// project keeps these records in its break-point and forced-I/O lists and
// stores their 24-byte images, one after another, in the project file.
//
// Image layout (six little-endian int32):
//    0 option   4 stepNo   8 deviceCode   12 deviceAddress   16 bitFlag
//   20 optionValue
//
// The record never owns its device entity: entities belong to the device
// map, which is also used to find the device again when an image is read.

#include <QByteArray>
#include <QByteArrayView>

#include <memory>

#include "foundation/device_map/ObArray.h"

class CVRKDeviceContainer;
class CVRKDeviceEntity;

class CVRKBreakPointInfo : public CObject {
 public:
  static constexpr int kImageSize = 24;

  // Break options.
  static constexpr int kNone = 0;
  static constexpr int kStep = 1;
  static constexpr int kBitDevice = 2;
  static constexpr int kWordDevice = 3;
  static constexpr int kEffectIO = 4;

  explicit CVRKBreakPointInfo(CVRKDeviceContainer* deviceMap);
  ~CVRKBreakPointInfo() override = default;
  CVRKBreakPointInfo(const CVRKBreakPointInfo&) = default;
  CVRKBreakPointInfo& operator=(const CVRKBreakPointInfo&) = default;

  // A step break: option 1 and the step; the device fields stay as they are.
  void SetStepNo(int step);
  // Option 2, 3 or 4 on the device: the entity, its code, address and bit
  // flag, and the value. A null entity leaves code, address and bit flag 0.
  void SetBitBreak(CVRKDeviceEntity* entity, int value);
  void SetWordBreak(CVRKDeviceEntity* entity, quint32 value);
  void SetEffectIO(CVRKDeviceEntity* entity, int value);

  int GetBreakOption() const { return option; }
  int GetStepNo() const { return stepNo; }
  CVRKDeviceEntity* GetDeviceEntity() const { return deviceEntity; }
  quint32 GetOptionValue() const { return optionValue; }

  // Replaces the buffer's contents with the 24-byte image; returns 24.
  int CreateBinFile(QByteArray& buffer) const;
  // Reads the image from the start of the buffer and returns 24. For options
  // 2, 3 and 4 the device is looked up in the device map by code and address
  // (null when the map has none); for any other option the record holds no
  // device. A buffer shorter than the image is refused: 0, nothing changes
  // (so a reader walking a run of records stops there).
  int PasingBinFile(QByteArrayView buffer);

  // A new record with the same device map and values.
  std::unique_ptr<CVRKBreakPointInfo> Clone() const;

  CVRKDeviceContainer* container;
  int option = kNone;
  int stepNo = -1;
  CVRKDeviceEntity* deviceEntity = nullptr;
  int deviceCode = 0;
  int deviceAddress = 0;
  int bitFlag = 0;
  quint32 optionValue = 0;

 private:
  void SetDeviceBreak(int breakOption, CVRKDeviceEntity* entity, quint32 value);
};
