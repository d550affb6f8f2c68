/*
 * Looks up this list's device entities in a given device map by code and address and collects the
 * map's entities, both public copies sharing one loop that differs only in whether names and
 * comments are written into them.
 */
#include "foundation/shared_data/VRKDataArray.h"

#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "platform/message_traits.h"

void CVRKDataArray::SetModified(int modified) {
  modified_ = modified;
  // Sent after the flag is stored, so a handler reading IsModified() during this synchronous call
  // sees the new value.
  kv::sendToMain<kv::wm::UM_PROGRAM_CHANGED>();
}

void CVRKDataArray::CopyToDeviceEntity(CObArray* output, CVRKDeviceContainer* deviceMap) const {
  CopyTo(output, deviceMap, false);
}

void CVRKDataArray::CopyToVariable(CObArray* output, CVRKDeviceContainer* deviceMap) const {
  CopyTo(output, deviceMap, true);
}

void CVRKDataArray::CopyTo(CObArray* output, CVRKDeviceContainer* deviceMap, bool withTexts) const {
  if (output == nullptr || deviceMap == nullptr) return;
  // The output may be this list: only the elements present now are copied.
  const int count = GetSize();
  for (int i = 0; i < count; ++i) {
    const auto* source = dynamic_cast<const CVRKDeviceEntity*>(GetAt(i));
    if (source == nullptr) continue;
    CVRKDeviceEntity* found = deviceMap->GetDeviceEntity(source->GetCode(), source->GetAddr());
    if (found == nullptr) continue;
    if (withTexts) {
      // Read both texts first: the source may be the entity found.
      const QString variable = source->GetVariable();
      const QString comment = source->GetComment();
      found->SetVariable(variable);
      found->SetComment(comment);
    }
    // The map's own pointer goes into the output, and a device listed twice is added twice.
    output->Add(found);
  }
}
