#pragma once
// One latch entry of the parameter model: a device whose range keeps its
// values through a power cut, with the first and last address of the range,
// whether the device is latched at all and whether the range is the user's
// own rather than the module description's.

#include "foundation/device_map/ObArray.h"

class CVRKDeviceContainer;
class CVRKTagInfo;

class CVRKRatchInfo : public CObject {
 public:
  // Device code 0, addresses 0, latched, no user range. The device map is
  // not owned and may be null.
  explicit CVRKRatchInfo(CVRKDeviceContainer* deviceMap = nullptr) : deviceMap_(deviceMap) {}
  // The latch tag's device code and range, latched, no user range.
  CVRKRatchInfo(CVRKDeviceContainer* deviceMap, const CVRKTagInfo& tag);

  CVRKDeviceContainer* GetDeviceMap() const { return deviceMap_; }
  // The device code: one byte of meaning, kept in 16 bits.
  int GetDeviceCode() const { return deviceCode_; }
  void SetDeviceCode(int code) { deviceCode_ = static_cast<unsigned short>(code); }
  int GetStartAddr() const { return startAddr_; }
  void SetStartAddr(int address) { startAddr_ = address; }
  int GetEndAddr() const { return endAddr_; }
  void SetEndAddr(int address) { endAddr_ = address; }
  int GetUseLatchDevice() const { return useLatchDevice_; }
  void SetUseLatchDevice(int use) { useLatchDevice_ = use; }
  int GetUseUserRange() const { return useUserRange_; }
  void SetUseUserRange(int use) { useUserRange_ = use; }

  // Copies the device code, the addresses and the two flags of the other
  // entry (not its device map).
  void Clone(const CVRKRatchInfo& other);
  // True when both addresses are -1.
  bool IsDelete() const { return startAddr_ == -1 && endAddr_ == -1; }

 private:
  CVRKDeviceContainer* deviceMap_;
  unsigned short deviceCode_ = 0;
  int startAddr_ = 0;
  int endAddr_ = 0;
  int useLatchDevice_ = 1;
  int useUserRange_ = 0;
};
