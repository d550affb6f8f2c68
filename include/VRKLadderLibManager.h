#pragma once
// The list of loaded user-function libraries. The grid creates one (an empty
// list) and deletes it.

#include "ObArray.h"

class CVRKLadderLibManager : public CObject {
 public:
  CVRKLadderLibManager() = default;
  ~CVRKLadderLibManager() override = default;

  int GetSize() const { return m_libraries.GetSize(); }

 private:
  CObArray m_libraries;
};
