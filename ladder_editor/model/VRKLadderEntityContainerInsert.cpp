// The container's insertion at a view position and the lines of the
// user-function regions that an edit of view rows touches.

#include <algorithm>

#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKDelLineInfo.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderCmtViewManager.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/model/VRKUpdateLineInfo.h"

namespace {

// Answers null for a row outside the view, so callers can pass -1 or a row past the end without
// checking it first.
const CVRKCurrentWorkArea* RowAt(const CVRKLadderCmtViewManager& views, int row) {
  return row >= 0 && row < views.GetSize() ? views.GetAt(row) : nullptr;
}

// A row that is not there gives -1, which equals no real line number, so comparing the result with
// a line simply fails.
int ModelLineOf(const CVRKLadderCmtViewManager& views, int row) {
  const CVRKCurrentWorkArea* r = RowAt(views, row);
  return r != nullptr ? r->m_nLineNo : -1;
}

}  // namespace

// Only the case a == 0 prepares END beforehand and reports lines through update afterwards. For
// any other a the grid's result is returned as it is, without Changed.
int CVRKLadderEntityContainer::InsertLineCol(CVRKLadderCmtViewManager& views, CVRKUpdateLineInfo* update, int a,
                                             int b, int c, int d, int line, int f, CVRKSelectObjArray& selection,
                                             int& p, int g) {
  if (!m_pGrid) return 0;
  // Cells dropped onto END go onto a new line before it, unless END itself
  // is what moves; END goes below the last row of cells dropped above it.
  // Whole lines go in before the target line themselves.
  if (a == 0 && p != 1 && (g == 0 || c == 0)) {
    // Makes sure the target line exists before anything is moved. If it cannot be created, the
    // call ends with nothing inserted.
    if (m_pGrid->AddLineObArray(line) == 0 || m_pGrid->GetCmtLine(line) == nullptr) return 0;
    if (m_pGrid->IsEndLine(line) == 1) {
      AddLine(line);
      m_pGrid->MoveEndLadderMoving(selection, line, line, 1);
      RefreshRealNmemonic(line, 0);
      RefreshRealNmemonic(line + 1, 0);
    }
    if (!PushEndBelowRows(views, selection, line)) return 0;
  }
  int rows[4] = {-1, -1, -1, -1};
  int changed = 0;
  const int result =
      m_pGrid->InsertLineCol(views, a, b, c, d, line, f, selection, p, rows[0], rows[1], rows[2], rows[3], g, &changed);
  if (a != 0) return result;
  if (result != 1) {
    // Rows changed before the insertion stopped stay changed.
    if (changed == 1) Changed();
    return result;
  }
  int lines[4];
  // The grid answers in view rows, while update wants model lines. A negative row means there is
  // none and passes through unchanged.
  for (int i = 0; i < 4; ++i) lines[i] = rows[i] < 0 ? rows[i] : ModelLineOf(views, rows[i]);
  if (update != nullptr) {
    update->m_line1 = lines[0];
    update->m_line2 = lines[1];
    update->m_line3 = lines[2];
    update->m_line4 = lines[3];
    if (p == 1) update->m_flag = 0;
  }
  Changed();
  return 1;
}

// Makes room so that rows dropped above END do not run over it. True means that END is out of the
// way, whether or not it had to move; false means there is no room or a line could not be added,
// and the caller then gives up the insertion.
bool CVRKLadderEntityContainer::PushEndBelowRows(CVRKLadderCmtViewManager& views, CVRKSelectObjArray& selection,
                                                 int line) {
  const int end = m_pGrid->GetEndLadderLineNo();
  if (end <= line) return true;
  int rowFirst = -1;
  int rowLast = -1;
  m_pGrid->GetWALineCount(&views, selection, rowFirst, rowLast);
  int endRow = -1;
  // Finds the first covered row that shows END. The lower bound is clamped because rowFirst can
  // still be -1.
  for (int r = std::max(rowFirst, 0); r <= rowLast && endRow < 0; ++r)
    if (ModelLineOf(views, r) == end) endRow = r;
  if (endRow < 0) return true;
  // If the drop covers rows 10 to 14 and END is on row 12, the count is 14 - 12 + 1 = 3, enough to
  // move END past row 14.
  const int count = rowLast - endRow + 1;
  // The lines come from the empty lines at the bottom of the grid.
  const int last = m_pGrid->GetSize() - 1;
  if (last - count <= end || m_pGrid->IsLadderBlockNull(last - count + 1, last) != 1) return false;
  for (int k = 0; k < count; ++k)
    if (AddLine(end) != 1) return false;
  // The added lines have moved END, so the stored number is fetched again.
  m_nEndLineNo = m_pGrid->GetEndLadderLineNo();
  return true;
}

int CVRKLadderEntityContainer::AddUserFunction(CVRKLadderCmtViewManager& views, int line, int& headerLine,
                                               int& bodyFirst, int& bodyLast, int& returnLine, int a, int b,
                                               CVRKUserFuncEntity* function) {
  if (!m_pGrid) return 0;
  return m_pGrid->AddUserFunction(&views, line, headerLine, bodyFirst, bodyLast, returnLine, a, b, function);
}

int CVRKLadderEntityContainer::GetUserFunctionInfo(CVRKLadderCmtViewManager& views, int& firstLine,
                                                   int& headerLine, int& bodyFirst, int& bodyLast, int& returnLine,
                                                   int a, int b, CVRKUserFuncEntity* function) {
  if (!m_pGrid) return 0;
  return m_pGrid->GetUserFunctionInfo(&views, firstLine, headerLine, bodyFirst, bodyLast, returnLine, a, b,
                                      function);
}

// Walks the view rows and returns how many user-function regions they touch. With measureOnly at 0
// it also adds a CVRKDelLineInfo for the lines concerned and sets their delete flags, which
// DelUserFunctionBlockEx acts on later. Otherwise nothing is recorded or flagged, and only the
// numbers are worked out.
int CVRKLadderEntityContainer::GetUserFunctionBlock(int mode, CVRKLadderCmtViewManager& views, CObArray& infos,
                                                    int& firstLine, int& lastLine, int measureOnly, int firstRow,
                                                    int lastRow, int& regionFirst, int& regionLast) {
  regionFirst = firstRow;
  regionLast = lastRow;
  if (lastRow < firstRow || !m_pGrid) return 0;
  const bool record = measureOnly == 0;
  auto name = [&](CVRKLadderCmtLine* line, int whole, CVRKCurrentWorkArea* row) {
    // One record per line: CheckDelLine answers 0 for a line that is already listed. Without this,
    // a line shown on several rows would be handled repeatedly.
    if (!record || CheckDelLine(infos, line) == 0) return;
    auto* info = new CVRKDelLineInfo;
    info->m_pLine = line;
    info->m_nWhole = whole;
    info->m_pRow = row;
    infos.Add(info);
  };
  int regions = 0;
  bool open = false;
  bool wholeBefore = false;
  bool first = true;
  int previous = -1;
  int seen = 0;
  int lastRowLine = -1;
  for (int r = firstRow; r <= lastRow; ++r) {
    auto* row = const_cast<CVRKCurrentWorkArea*>(RowAt(views, r));
    if (row == nullptr) continue;
    const int lineNo = row->m_nLineNo;
    CVRKLadderCmtLine* line = m_pGrid->GetCmtLine(lineNo);
    if (line == nullptr) continue;
    // Counts consecutive rows of the same line. A line shown on three rows reaches 3 only if all
    // of them are in the range; a range starting on its second row gets no further than 2, and the
    // line counts as partly covered.
    seen = lineNo == previous ? seen + 1 : 1;
    previous = lineNo;
    lastRowLine = lineNo;
    if (first) {
      firstLine = lastLine = lineNo;
      first = false;
    }
    // Once one line has counted as whole, all later rows do too, even if the last line is only
    // partly covered.
    const bool whole = seen == row->m_nLineRowCount || row->m_nLastViewCol == -1 || mode == 1 || wholeBefore;
    if (!whole) {
      name(line, 0, row);
      continue;
    }
    wholeBefore = true;
    name(line, 1, row);
    if (r == lastRow) lastLine = lineNo;
    // END does get a record but no delete flag, and DelUserFunctionBlock leaves lines without the
    // flag in place.
    if (m_pGrid->IsEndLine(lineNo) == 1) continue;
    if (record) {
      firstLine = std::min(firstLine, lineNo);
      lastLine = std::max(lastLine, lineNo);
    }
    if (line->GetUserFuncKind() == 1) {
      open = true;
    } else if (line->GetUserFuncKind() == 3) {
      if (!open) {
        // The region opened above the rows: walk the model lines up to its
        // opening line.
        for (int l = lineNo - 1; l >= 0; --l) {
          CVRKLadderCmtLine* above = m_pGrid->GetCmtLine(l);
          if (above == nullptr) continue;
          if (record) {
            name(above, 1, nullptr);
            above->SetDelFlag(1);
            firstLine = std::min(firstLine, l);
          }
          if (above->GetUserFuncKind() == 1) {
            regionFirst = l;
            break;
          }
        }
      }
      ++regions;
      open = false;
    }
    if (record) line->SetDelFlag(1);
  }
  if (!open) return regions;
  // A region still open after the rows: walk on to its closing line.
  for (int l = lastRowLine + 1; l < m_pGrid->GetSize(); ++l) {
    CVRKLadderCmtLine* below = m_pGrid->GetCmtLine(l);
    if (below == nullptr) continue;
    if (record) {
      name(below, 1, nullptr);
      below->SetDelFlag(1);
      lastLine = std::max(lastLine, l);
    }
    if (below->GetUserFuncKind() == 3) {
      regionLast = l;
      break;
    }
  }
  // Regions are counted at their closing line, so the one still open is added here, even when the
  // walk found no closing line for it.
  return regions + 1;
}

// Carries out the records and frees them. Both loops run backwards: deleting a line shifts only
// the lines below it, so the line numbers kept in the rows above stay valid.
void CVRKLadderEntityContainer::DelUserFunctionBlockEx(CVRKLadderCmtViewManager& views, CObArray& infos,
                                                       int firstRow, int lastRow, int, int, int) {
  for (int i = infos.GetSize() - 1; i >= 0; --i) {
    auto* info = dynamic_cast<CVRKDelLineInfo*>(infos.GetAt(i));
    if (info == nullptr) continue;
    for (int r = lastRow; r >= firstRow && m_pGrid; --r) {
      const int lineNo = ModelLineOf(views, r);
      // The record is matched by the line object and not by a number, which earlier deletions may
      // have changed.
      if (lineNo < 0 || m_pGrid->GetCmtLine(lineNo) != info->m_pLine) continue;
      if (info->m_nWhole == 1) {
        DelUserFunctionBlock(views, lineNo, lineNo);
        Changed();
      } else if (CVRKCurrentWorkArea* row = info->m_pRow) {
        // A row with an output part loses only that part: start column 8 and a count of 3 give
        // columns 8 to 10. Any other row loses its first to last column.
        const bool output = row->m_nOutStartCol >= 0;
        const int from = output ? row->m_nOutStartCol : row->m_nFirstCol;
        const int to = output ? row->m_nOutStartCol + row->m_nOutColCount - 1 : row->m_nLastCol;
        for (int col = from; col <= to; ++col) {
          CDiagramEntity* cell = m_pGrid->GetEntity(lineNo, col);
          if (cell == nullptr) continue;
          m_pGrid->SetEntity(nullptr, lineNo, col);
          if (const int listed = Find(cell); listed >= 0) m_cells.erase(m_cells.begin() + listed);
          delete cell;
          Changed();
        }
        // The row owns both the fill record and its entity, so both are deleted, and the array is
        // emptied afterwards to leave no dangling pointers.
        for (CObject* object : row->m_fillCells) {
          auto* fill = static_cast<CVRKSelectObj*>(object);
          if (fill == nullptr) continue;
          delete fill->m_entity;
          delete fill;
          Changed();
        }
        row->m_fillCells.RemoveAll();
        row->m_fillColumns.clear();
      }
      break;
    }
    delete info;
  }
  infos.RemoveAll();
}
