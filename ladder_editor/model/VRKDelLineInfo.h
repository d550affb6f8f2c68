#pragma once

// One line that a user-function deletion touches: the whole line, or only the
// part shown on one view row. The array that holds the records owns them.

#include "foundation/device_map/ObArray.h"

class CVRKCurrentWorkArea;
class CVRKLadderCmtLine;

class CVRKDelLineInfo : public CObject {
 public:
  CVRKLadderCmtLine* m_pLine = nullptr;       // not owned
  int m_nWhole = 1;                           // 1 the whole line goes, 0 the row's part
  CVRKCurrentWorkArea* m_pRow = nullptr;      // not owned; null for whole lines outside the rows
};
