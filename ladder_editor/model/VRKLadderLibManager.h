#pragma once
// The list of loaded user-function libraries. The grid creates one (an empty
// list) and deletes it with whatever it holds.

#include "foundation/device_map/ObArray.h"

class CVRKLadderLibManager : public CObject {
 public:
  CVRKLadderLibManager() = default;
  ~CVRKLadderLibManager() override {
    for (CObject* library : m_libraries) delete library;
    m_libraries.RemoveAll();
  }
  CVRKLadderLibManager(const CVRKLadderLibManager&) = delete;
  CVRKLadderLibManager& operator=(const CVRKLadderLibManager&) = delete;

  int GetSize() const { return m_libraries.GetSize(); }

 private:
  CObArray m_libraries;
};
