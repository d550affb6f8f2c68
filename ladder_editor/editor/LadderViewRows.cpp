// The view rows after lines went into or out of the grid (see
// LadderViewRows.h).

#include "ladder_editor/editor/LadderViewRows.h"

#include <algorithm>

#include "foundation/device_map/ObArray.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderCmtViewManager.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"

namespace kv {

// After `delta` lines went in (delta > 0) or out (delta < 0) at line `at`:
// the rows of the rungs at the seam are built again; the later rows keep
// their layout and only move to their new lines, so the rows equal a full
// rebuild without laying out the whole program.
void ShiftViewRows(CVRKLadderEntityContainer* container, CVRKLadderCmtViewManager* views, int width, int at,
                   int delta) {
  if (container == nullptr || views == nullptr) return;
  CVRKLadderCmtManager* grid = container->GetLadderCmtManager();
  const int rowCount = views->GetSize();
  if (grid == nullptr || rowCount == 0 || delta == 0 || at < 0) {
    views->CreateWAInfoAllLines(width, 0);
    return;
  }
  const auto row = [views](int r) { return views->GetAt(r); };
  // The seam in new numbering, then in old numbering (lines from the first
  // one after the change moved by delta).
  const int lastLine = grid->GetSize() - 1;
  const int after = delta > 0 ? at + delta : at;
  const int newFirst = std::max(grid->GetStartBlockLineNo(std::max(at - 1, 0)), 0);
  const int newLast = std::max(grid->GetEndBlockLineNo(std::min(after, lastLine)), std::min(after, lastLine));
  int oldFirst = std::min(newFirst, at);
  int oldLast = newLast >= after ? newLast - delta : newLast;
  // The old rows of whole rungs over that range.
  int first = -1;
  for (bool widened = true; widened;) {
    widened = false;
    first = -1;
    for (int r = 0; r < rowCount; ++r) {
      if (row(r)->m_nLineNo >= oldFirst || row(r)->m_nRungLastLine >= oldFirst) {
        first = r;
        break;
      }
    }
    if (first < 0) break;
    if (row(first)->m_nRungFirstLine < oldFirst) {
      oldFirst = row(first)->m_nRungFirstLine;
      widened = true;
    }
  }
  if (first < 0 || oldFirst < 0) {
    views->CreateWAInfoAllLines(width, 0);
    return;
  }
  int end = first;
  while (end < rowCount && row(end)->m_nRungFirstLine <= oldLast) {
    oldLast = std::max(oldLast, row(end)->m_nRungLastLine);
    ++end;
  }
  // Later rows move to their new lines.
  for (int r = end; r < rowCount; ++r) {
    CVRKCurrentWorkArea* wa = row(r);
    wa->m_nLineNo += delta;
    wa->m_nRungFirstLine += delta;
    wa->m_nRungLastLine += delta;
  }
  const int buildFirst = std::min(oldFirst, at);
  const int buildLast = std::min(oldLast + delta, lastLine);
  CObArray rows;
  const int made =
      buildLast >= buildFirst ? views->CreateWAInfoAllLines(rows, width, first, buildFirst, buildLast) : 0;
  const int old = end - first;
  for (int r = first; r < end; ++r) delete row(r);
  views->RemoveAt(first, old);
  views->InsertAt(first, &rows);
  if (made != old) views->UpdateCmtLineWALineIndex(first + made, made - old);
  // The grid keeps its line count: rows of lines pushed past its end go,
  // the empty lines that refill it get theirs.
  int count = views->GetSize();
  while (count > 0 && row(count - 1)->m_nLineNo > lastLine) {
    delete row(count - 1);
    views->RemoveAt(count - 1);
    --count;
  }
  const int shown = count > 0 ? std::max(row(count - 1)->m_nLineNo, row(count - 1)->m_nRungLastLine) : -1;
  if (shown < lastLine) {
    CObArray tail;
    views->CreateWAInfoAllLines(tail, width, count, shown + 1, lastLine);
    views->InsertAt(count, &tail);
  }
}

}  // namespace kv
