/*
 * Compares two groups by entity pointer, so separate entities do not match even when their
 * contents are equal.
 */
#include "foundation/shared_data/VRKMonitorData.h"

int CVRKMonitorData::IsSameData(const CVRKMonitorData* other) const {
  if (other == nullptr) return 0;
  const int count = devices.GetSize();
  if (count == 0 || count != other->devices.GetSize()) return 0;
  for (int i = 0; i < count; ++i)
    if (devices.GetAt(i) != other->devices.GetAt(i)) return 0;
  return 1;
}
