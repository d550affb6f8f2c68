#pragma once
// A list of a project's records with a modified flag and an online-monitoring
// flag: the variable list, the monitoring list, the system-device, time-chart
// and trigger lists (device entities or monitor records) and the break-point
// and forced-I/O lists (break-point records).
//
// The list never owns its elements: device entities belong to the device
// map, and the project deletes the records of its lists itself. Destroying
// the list deletes nothing.

#include "foundation/device_map/ObArray.h"

class CVRKDeviceContainer;

class CVRKDataArray : public CObArray {
 public:
  CVRKDataArray() = default;
  ~CVRKDataArray() override = default;
  CVRKDataArray(const CVRKDataArray&) = delete;
  CVRKDataArray& operator=(const CVRKDataArray&) = delete;

  // Sets the flag and tells the main window that the program changed
  // (UM_PROGRAM_CHANGED, synchronously), whatever the value.
  void SetModified(int modified);
  int IsModified() const { return modified_; }

  // 1 while the list is registered for online monitoring: the main program
  // then collects its devices for the next poll. No other effect.
  void SetOnlineMonitorRegist(int regist) { onlineMonitorRegist_ = regist; }
  int IsOnlineMonitorRegist() const { return onlineMonitorRegist_; }

  // For every device entity of this list, in order, appends the entity with
  // the same code and address in the given device map to the output list;
  // devices the map lacks and elements that are no device entities are
  // passed over. Nothing happens without an output list or a device map.
  void CopyToDeviceEntity(CObArray* output, CVRKDeviceContainer* deviceMap) const;
  // The same, and every entity found also gets the variable name and the
  // comment of the entity it was found for.
  void CopyToVariable(CObArray* output, CVRKDeviceContainer* deviceMap) const;

 private:
  void CopyTo(CObArray* output, CVRKDeviceContainer* deviceMap, bool withTexts) const;

  int modified_ = 0;
  int onlineMonitorRegist_ = 0;
};
