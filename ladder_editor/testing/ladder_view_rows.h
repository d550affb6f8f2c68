#pragma once
// View rows compared with a full rebuild: edits that rebuild only the rows
// of the lines they touched must leave what laying out the whole program
// again gives.

#include <ostream>
#include <vector>

#include "ladder_editor/model/VRKLadderCmtViewManager.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"

namespace kv::testing {

// One view row as the rows compare.
struct ViewRow {
  int line, first, last, out, outCols, prev, next, lead, rungFirst, rungLast;
  bool operator==(const ViewRow&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const ViewRow& r) {
  return os << "{line " << r.line << " cols " << r.first << ".." << r.last << " out " << r.out << "+" << r.outCols
            << " rows " << r.prev << "/" << r.next << " lead " << r.lead << " rung " << r.rungFirst << ".."
            << r.rungLast << "}";
}

inline std::vector<ViewRow> ViewRowsOf(const CVRKLadderCmtViewManager& views) {
  std::vector<ViewRow> out;
  for (int r = 0; r < views.GetLineSize(); ++r) {
    const CVRKCurrentWorkArea* wa = views.GetAt(r);
    if (wa == nullptr) continue;
    out.push_back({wa->m_nLineNo, wa->m_nFirstCol, wa->m_nLastCol, wa->m_nOutStartCol, wa->m_nOutColCount,
                   wa->m_nPrevRow, wa->m_nNextRow, wa->m_nLeadingMarker, wa->m_nRungFirstLine, wa->m_nRungLastLine});
  }
  return out;
}

// The rows of `views` as a fresh full rebuild of width `width` lays them
// out. The rebuild writes the lines' first rows, so `views` is rebuilt
// afterwards to own them again.
inline std::vector<ViewRow> FullRebuildRows(CVRKLadderEntityContainer* box, CVRKLadderCmtViewManager& views,
                                            int width) {
  std::vector<ViewRow> out;
  {
    CVRKLadderCmtViewManager rebuilt(box, nullptr);
    rebuilt.CreateWAInfoAllLines(width, 1);
    out = ViewRowsOf(rebuilt);
  }
  views.CreateWAInfoAllLines(width, 0);
  return out;
}

}  // namespace kv::testing
