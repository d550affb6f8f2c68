/*
 * Builds the fixed groups and answers questions over all of them. Each group is reachable twice,
 * through the owning array and through the inherited element list, and the methods here read only
 * the owning one. MakeWordMonitorID gathers the devices' addresses into one sorted list without
 * repeats.
 */
#include "foundation/shared_data/VRKMonitorArray.h"

#include <vector>

#include "foundation/device_map/VRKDeviceEntity.h"

CVRKMonitorArray::CVRKMonitorArray() {
  for (auto& group : groups_) {
    group = std::make_unique<CVRKMonitorData>();
    Add(group.get());
  }
}

// The list is emptied while the groups still exist, as the members are destroyed after this body.
CVRKMonitorArray::~CVRKMonitorArray() { RemoveAll(); }

CVRKMonitorData* CVRKMonitorArray::GetGroup(int index) const {
  if (index < 0 || index >= kGroupCount) return nullptr;
  return groups_[static_cast<std::size_t>(index)].get();
}

int CVRKMonitorArray::IsSameData(const CVRKMonitorArray* other) const {
  if (other == nullptr) return 0;
  for (int i = 0; i < kGroupCount; ++i)
    if (!GetGroup(i)->IsSameData(other->GetGroup(i))) return 0;
  return 1;
}

int CVRKMonitorArray::MakeWordMonitorID(CWordArray* output) const {
  if (output == nullptr) return 0;
  output->RemoveAll();
  std::vector<bool> taken(kAddressCount, false);
  for (const auto& group : groups_) {
    for (CObject* element : group->devices) {
      const auto* entity = dynamic_cast<const CVRKDeviceEntity*>(element);
      if (entity == nullptr) continue;
      const int address = entity->GetDirectAddr();
      if (address < 0 || address >= kAddressCount) {
        // Addresses gathered so far are dropped, so the caller never sees a partial list.
        output->RemoveAll();
        return -1;
      }
      if (taken[static_cast<std::size_t>(address)]) continue;
      taken[static_cast<std::size_t>(address)] = true;
      // Keep the list in descending order: before the first smaller entry.
      int position = 0;
      while (position < output->GetSize() && output->GetAt(position) >= address) ++position;
      // With 9 and 4 listed, address 6 passes 9, stops at 4 and gives 9, 6, 4.
      output->InsertAt(position, static_cast<quint16>(address));
    }
  }
  return output->GetSize();
}
