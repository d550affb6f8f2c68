#pragma once
// Twelve groups of monitored devices, made with the array and deleted with
// it. The array's elements are the twelve groups in order; the groups
// themselves are owned apart from the element list, so changing the list
// never loses or frees a group, and the operations below always work on
// the twelve groups.

#include <array>
#include <memory>

#include "foundation/device_map/ObArray.h"
#include "foundation/shared_data/VRKMonitorData.h"
#include "foundation/shared_data/WordArray.h"

class CVRKMonitorArray : public CObArray {
 public:
  static constexpr int kGroupCount = 12;
  static constexpr int kAddressCount = 65536;

  CVRKMonitorArray();
  ~CVRKMonitorArray() override;
  CVRKMonitorArray(const CVRKMonitorArray&) = delete;
  CVRKMonitorArray& operator=(const CVRKMonitorArray&) = delete;

  // The group at the index (0 to 11); null outside.
  CVRKMonitorData* GetGroup(int index) const;

  // 1 when every group is the same data as the other array's group at the
  // same position (so two arrays with an empty group never are); else 0.
  int IsSameData(const CVRKMonitorArray* other) const;

  // Fills the output list with the direct addresses of the devices of all
  // groups, each address once, in descending order, and returns the number
  // of entries. An address outside 0 to 65,535 empties the list and gives
  // -1. Elements that are no device entities are passed over. A null
  // output list gives 0.
  int MakeWordMonitorID(CWordArray* output) const;

 private:
  std::array<std::unique_ptr<CVRKMonitorData>, kGroupCount> groups_;
};
