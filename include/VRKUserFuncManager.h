#pragma once
// The user functions of one program. The program container creates and owns
// one.

#include "ObArray.h"

class CVRKUserFuncManager : public CObject {
 public:
  CVRKUserFuncManager() = default;
  ~CVRKUserFuncManager() override = default;

  // The largest cell width of the user functions; 0 when there is none.
  virtual int GetMaxCellSize() const { return 0; }
};
