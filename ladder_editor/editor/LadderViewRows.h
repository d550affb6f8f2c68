#pragma once
// Keeping a view's rows in step after lines went into or out of the grid
// without laying out the whole program again: the rows of the rungs at the
// seam are built again, later rows keep their layout and only move to
// their new lines. The rows then equal a full rebuild.

class CVRKLadderCmtViewManager;
class CVRKLadderEntityContainer;

namespace kv {

// After `delta` lines went in (delta > 0) or out (delta < 0) at line `at`
// of the container's grid, in a view of work-area width `width`. Falls back
// to a full rebuild where the seam cannot be found.
void ShiftViewRows(CVRKLadderEntityContainer* container, CVRKLadderCmtViewManager* views, int width, int at,
                   int delta);

}  // namespace kv
