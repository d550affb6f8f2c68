#pragma once
// The per-document data that a ladder document hands to its editor window.

#include "foundation/device_map/ObArray.h"

class CVRKDeviceContainer;

class CLadderDocData : public CObject {
 public:
  CLadderDocData() = default;
  ~CLadderDocData() override = default;

  // The project's device map (not owned); null until the document sets it.
  CVRKDeviceContainer* GetOrvane() const { return m_pOrvane; }
  void SetOrvane(CVRKDeviceContainer* deviceMap) { m_pOrvane = deviceMap; }

 private:
  CVRKDeviceContainer* m_pOrvane = nullptr;
};
