#pragma once
// What an insertion or a move changed: a flag that the insertion may clear
// and four model line numbers (-1 for none), in the order the container's
// InsertLineCol fills them.

#include "foundation/device_map/ObArray.h"

class CVRKUpdateLineInfo : public CObject {
 public:
  CVRKUpdateLineInfo() = default;
  ~CVRKUpdateLineInfo() override = default;

  int m_flag = 0;
  int m_line1 = -1;
  int m_line2 = -1;
  int m_line3 = -1;
  int m_line4 = -1;
};
