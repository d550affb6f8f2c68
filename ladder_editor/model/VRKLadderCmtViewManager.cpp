/*
 * Turns the lines of a ladder grid into the list of rows that a view of a given width shows, and
 * maps positions between the two. The list is the manager itself: it owns its row objects, while
 * the cells stay the grid's. Work goes rung by rung: the grid gives a rung's first and last line,
 * GetBlockViewLineInfo builds the rows, and the lines record their place under this view's index.
 * Edits build new rows and swap them in through RemoveRows and InsertRows, which also keep the
 * scroll row in step. Looking up a cell by view column relies on the width stored by the full
 * build.
 */
#include "ladder_editor/model/VRKLadderCmtViewManager.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/DiagramEntityContainer.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"

namespace {

// Deletes a temporary line that shares the grid's cells: its slots are
// emptied first, so the cells stay the grid's.
void ReleaseBorrowed(CVRKLadderCmtLine* line) {
  if (line == nullptr) return;
  line->RemoveAll();
  delete line;
}

struct BorrowedRelease {
  void operator()(CVRKLadderCmtLine* line) const { ReleaseBorrowed(line); }
};
using BorrowedLine = std::unique_ptr<CVRKLadderCmtLine, BorrowedRelease>;

// The cast is unchecked, so an array passed here must hold nothing but work-area rows.
CVRKCurrentWorkArea* Row(const CObArray& rows, int i) { return static_cast<CVRKCurrentWorkArea*>(rows.GetAt(i)); }

// A start column of -1 marks a row that shows no output cells; other rows keep the output at their
// right end.
bool ShowsOutput(const CVRKCurrentWorkArea* r) { return r->m_nOutStartCol != -1; }

// The most rows one rung comment is given (a comment of 127 characters that
// breaks after each one needs 64).
constexpr int kMaxCommentRows = 64;

}  // namespace

// Frees the copies of the member lines but not m_pMergedLine, which belongs to the mergedLines
// array filled alongside this object.
CVRKMutllineViewLineInfo::~CVRKMutllineViewLineInfo() {
  for (CObject* copy : m_lines) ReleaseBorrowed(static_cast<CVRKLadderCmtLine*>(copy));
  m_lines.RemoveAll();
}

CVRKLadderCmtViewManager::CVRKLadderCmtViewManager(CDiagramEntityContainer* container, CDiagramEditor* editor)
    : m_pEditor(editor) {
  SetEntityContainer(container);
}

// The pending list is two levels deep: heap-allocated arrays that each own their rows. Both levels
// have to be freed, on top of the rows in the list itself.
CVRKLadderCmtViewManager::~CVRKLadderCmtViewManager() {
  DeleteWAInfoAllLines();
  for (CObject* pending : m_pending) {
    auto* rows = static_cast<CObArray*>(pending);
    for (CObject* row : *rows) delete row;
    delete rows;
  }
  m_pending.RemoveAll();
}

// Grid and comment managers are cached from the container, so this has to be called again when the
// container changes. A null container clears both, and the build and edit methods then return
// without doing anything.
void CVRKLadderCmtViewManager::SetEntityContainer(CDiagramEntityContainer* container) {
  m_pContainer = container;
  m_pGrid = container != nullptr ? container->GetLadderCmtManager() : nullptr;
  m_pNMManager = container != nullptr ? container->GetLadderCmtNMManager() : nullptr;
}

// The index selects this view's slot in each grid line's recorded row positions, which lets
// several views wrap the same grid differently. It is -1 without a container.
int CVRKLadderCmtViewManager::ViewIndex() const {
  return m_pContainer != nullptr ? m_pContainer->GetViewLineInfoIndex(this) : -1;
}

int CVRKLadderCmtViewManager::ColumnCount() const { return m_pGrid != nullptr ? m_pGrid->GetColumnCount() : 40; }

CVRKCurrentWorkArea* CVRKLadderCmtViewManager::GetAt(int row) const { return Row(*this, std::max(row, 0)); }

void CVRKLadderCmtViewManager::ReleaseMergedLines(CObArray& mergedLines) {
  for (CObject* line : mergedLines) ReleaseBorrowed(static_cast<CVRKLadderCmtLine*>(line));
  mergedLines.RemoveAll();
}

// Leaves m_nLineScroll as it is; the next full build resets it because it finds the list empty.
void CVRKLadderCmtViewManager::DeleteWAInfoAllLines() {
  for (CObject* row : *this) delete row;
  RemoveAll();
}

// ---------------------------------------------------------------- rows of one rung

int CVRKLadderCmtViewManager::GetMultiLineInfo(CObArray& mergedLines, CObArray& infos, int firstLine,
                                               int lastLine) const {
  if (m_pGrid == nullptr) return 0;
  int runs = 0;
  for (int l = firstLine; l <= lastLine; ++l) {
    const CVRKLadderCmtLine* line = m_pGrid->GetCmtLine(l);
    if (line == nullptr) continue;
    const CDiagramEntity* out = line->GetCell(line->GetSize() - 1);
    // A run starts only where the last cell is the first line (offset 0) of an output taller than
    // one line. The output's other lines have a nonzero offset and start no run of their own.
    if (out == nullptr || out->GetStartPosFlag() != 2 || out->GetLineCnt() <= 1 || out->GetLineOffsetNo() != 0) {
      continue;
    }
    const int end = std::min(lastLine, l + out->GetLineCnt() - 1);
    auto info = std::make_unique<CVRKMutllineViewLineInfo>();
    info->m_nFirstLine = l;
    info->m_nLastLine = end;
    auto* merged = new CVRKLadderCmtLine;
    merged->SetSize(line->GetSize());
    for (int k = l; k <= end; ++k) {
      const CVRKLadderCmtLine* member = m_pGrid->GetCmtLine(k);
      if (member == nullptr) continue;
      auto* copy = new CVRKLadderCmtLine;
      member->CopyTo(copy);
      copy->Copy(*member);
      info->m_lines.Add(copy);
      for (int c = 0; c < member->GetSize() && c < merged->GetSize(); ++c) {
        CDiagramEntity* cell = member->GetCell(c);
        if (cell == nullptr) continue;
        const bool vertical = cell->GetLadderCode() == 32 && cell->GetVLadderFlag() == 1;
        // Later lines overwrite earlier ones in the merged line, except that a vertical wire only
        // fills an empty slot. Otherwise a wire passing through a lower line would hide a real
        // cell above it.
        if (!vertical || merged->GetAt(c) == nullptr) merged->SetAt(c, cell);
      }
    }
    info->m_pMergedLine = merged;
    mergedLines.Add(merged);
    infos.Add(info.release());
    ++runs;
    // Continues after the run, so no line ends up in two runs.
    l = end;
  }
  return runs;
}

// Returns a pointer into infos, valid only as long as the caller keeps that array's objects; null
// means the line stands alone.
CVRKMutllineViewLineInfo* CVRKLadderCmtViewManager::IsMultiLine(const CObArray& infos, int line) const {
  for (CObject* object : infos) {
    auto* info = static_cast<CVRKMutllineViewLineInfo*>(object);
    if (info != nullptr && line >= info->m_nFirstLine && line <= info->m_nLastLine) return info;
  }
  return nullptr;
}

// Builds the rows of one rung and appends them to rows, whose owner then owns them; returns how
// many were made. Each line is first wrapped on its own, then the results are interleaved band by
// band: lines A and B with two rows each come out as A0, B0, A1, B1. The flag is handed to each
// line's GetWAInfo in turn, so the caller sees its state after the last line.
int CVRKLadderCmtViewManager::GetBlockViewLineInfo(int& flag, CObArray& rows, int width, int firstLine,
                                                   int lastLine) const {
  if (m_pGrid == nullptr || lastLine < firstLine) return 0;
  CObArray merged;
  CObArray infos;
  GetMultiLineInfo(merged, infos, firstLine, lastLine);

  const int lineCount = lastLine - firstLine + 1;
  // Holds the rows by grid line until the band loop below can put them in display order, since
  // totals and band count are known only when all lines have been wrapped.
  std::vector<CObArray> perLine(static_cast<std::size_t>(lineCount));
  std::vector<int> slotCount(static_cast<std::size_t>(lineCount), 0);
  // Layout lines of the lines in a multi-line run; null for the others.
  std::vector<BorrowedLine> layouts(static_cast<std::size_t>(lineCount));
  int limit = -1;
  for (int k = 0; k < lineCount; ++k) {
    const int l = firstLine + k;
    const CVRKLadderCmtLine* line = m_pGrid->GetCmtLine(l);
    if (line == nullptr) continue;
    const CVRKLadderCmtLine* layout = line;
    if (const CVRKMutllineViewLineInfo* run = IsMultiLine(infos, l)) {
      layouts[static_cast<std::size_t>(k)].reset(new CVRKLadderCmtLine);
      CVRKLadderCmtLine* own = layouts[static_cast<std::size_t>(k)].get();
      own->Copy(*line);
      for (int c = 0; c < own->GetSize(); ++c) {
        CDiagramEntity* cell = run->m_pMergedLine->GetCell(c);
        // The lines of a run are laid out over the same merged cells, so that they wrap at
        // matching columns. Output cells are left out, so each line keeps its own part of the
        // output.
        if (cell != nullptr && cell->GetStartPosFlag() != 2) own->SetAt(c, cell);
      }
      layout = own;
    } else if (l < lastLine) {
      const CVRKLadderCmtLine* next = m_pGrid->GetCmtLine(l + 1);
      limit = next != nullptr ? next->GetVLineLadderLastIndex(line, width) : -1;
    }
    slotCount[static_cast<std::size_t>(k)] = layout->GetSize();
    CObArray& own = perLine[static_cast<std::size_t>(k)];
    line->GetWAInfo(flag, layout, own, l, width, limit);
    // A rung comment's further rows: its text needs them.
    if (line->GetLineKind() == 1 && m_commentRows && own.GetSize() == 1) {
      const CVRKCurrentWorkArea* first = Row(own, 0);
      const int count = std::clamp(m_commentRows(line->GetRungComment(), width), 1, kMaxCommentRows);
      for (int index = 1; index < count; ++index) {
        auto* row = new CVRKCurrentWorkArea;
        row->m_nLineNo = first->m_nLineNo;
        row->m_nFirstCol = first->m_nFirstCol;
        row->m_nLastCol = first->m_nLastCol;
        row->m_nRowIndex = index;
        row->m_nOutStartCol = first->m_nOutStartCol;
        row->m_nOutColCount = first->m_nOutColCount;
        row->m_nLeadingMarker = first->m_nLeadingMarker;
        row->m_nLastViewCol = first->m_nLastViewCol;
        own.Add(row);
      }
    }
  }

  int total = 0;
  int bands = 0;
  for (const CObArray& r : perLine) {
    total += r.GetSize();
    bands = std::max(bands, r.GetSize());
  }
  int link = 0;
  std::vector<int> pendingPrev(static_cast<std::size_t>(lineCount), -1);
  // Lines with fewer rows than the tallest line drop out of the later bands, so the rows that
  // remain follow each other without gaps in the list.
  for (int band = 0; band < bands; ++band) {
    for (int k = 0; k < lineCount; ++k) {
      const CObArray& own = perLine[static_cast<std::size_t>(k)];
      if (band >= own.GetSize()) continue;
      CVRKCurrentWorkArea* row = Row(own, band);
      row->m_nRungFirstLine = firstLine;
      row->m_nRungLastLine = lastLine;
      row->m_nRungRowIndex = band * lineCount + k;
      row->m_nRungRowCount = total;
      row->m_nLineRowCount = own.GetSize();
      row->m_nPrevRow = pendingPrev[static_cast<std::size_t>(k)];
      // A row and its continuation share a link number: the m_nNextRow of one equals the
      // m_nPrevRow of the other, and -1 marks an open end. With two lines of two rows, the first
      // line's pair gets link 0 and the second line's pair link 1.
      if (band + 1 < own.GetSize()) {
        row->m_nNextRow = link;
        pendingPrev[static_cast<std::size_t>(k)] = link;
        ++link;
      } else {
        row->m_nNextRow = -1;
      }

      // Fill wires of the view columns that show no model cell.
      const CVRKLadderCmtLine* layout = layouts[static_cast<std::size_t>(k)]
                                            ? layouts[static_cast<std::size_t>(k)].get()
                                            : m_pGrid->GetCmtLine(firstLine + k);
      const int f = row->m_nFirstCol;
      const int last = row->m_nLastCol;
      const int marker = row->m_nLeadingMarker;
      const int n = slotCount[static_cast<std::size_t>(k)];
      // Maps a model column to its view column in this row; the wire ranges below are worked out
      // in view columns.
      const auto v = [&](int c) { return row->GetCmtColToWACol(c, width); };
      // No output on this row: wires run from the last shown cell to view column width - 2. If the
      // line has ladder cells further on, the wire starts just after the last shown column,
      // otherwise on it. When neither case applies, from stays at width and the loop adds nothing.
      if (!ShowsOutput(row)) {
        int multi = 0;
        const int e = layout->GetLadderLastIndex(width, multi);
        int from = width;
        if (last < e) {
          from = v(last) + 1;
        } else if (v(last) >= last) {
          from = v(last);
        }
        // Each fill wire belongs to the row, not to the grid, so it goes away when the row is
        // deleted.
        for (int w = from; w <= width - 2; ++w) row->AddHLineEntity(f, w);
      } else if (n < f + width) {
        // The line ends within this row's width. With n = 10, f = 0, width = 12 and no marker, c
        // is 9 and wires go into view columns 9 to 11; a leading marker shifts the range left by
        // its width.
        const int c = std::max(0, n - 1 - f);
        for (int w = c - marker; w < c - marker + width - c; ++w) row->AddHLineEntity(f, w);
      } else if (last < row->m_nOutStartCol) {
        // Columns are missing between the last shown cell and the output. Each view column is
        // traced back to its model column, and a wire is added only where the layout has no cell.
        for (int w = v(last); w <= width - row->m_nOutColCount - 1; ++w) {
          if (layout->GetCell(last + (w - v(last))) == nullptr) row->AddHLineEntity(f, w);
        }
      } else {
        // The shown columns reach the output. The start is derived from the column before last, or
        // from the only column when the row has just one, and the wires stop short of the output's
        // own columns.
        const int u = f == last ? v(f) : v(last - 1) + (last - f - 1);
        for (int w = u; w <= width - row->m_nOutColCount - 1; ++w) row->AddHLineEntity(f, w);
      }
      rows.Add(row);
    }
  }
  // The rows now belong to the caller's array, so these arrays only let go of their pointers.
  for (CObArray& r : perLine) r.RemoveAll();
  for (CObject* info : infos) delete info;
  ReleaseMergedLines(merged);
  return total;
}

// ---------------------------------------------------------------- whole list

void CVRKLadderCmtViewManager::RungOf(int line, int& s, int& e) const {
  s = m_pGrid->GetStartBlockLineNo(line);
  e = m_pGrid->GetEndBlockLineNo(line);
  if (s < 0 || e < 0) s = e = line;
}

// Every line of the rung gets the same values: the rung's first row and its total row count, not
// the position of the line's own first row.
void CVRKLadderCmtViewManager::RecordRung(int s, int e, int firstRow, int rowCount) const {
  const int view = ViewIndex();
  for (int l = s; l <= e; ++l) {
    CVRKLadderCmtLine* line = m_pGrid->GetCmtLine(l);
    if (line == nullptr) continue;
    line->SetWALineNo(view, firstRow);
    line->SetWALineCount(view, rowCount);
    line->SetWABlkLineCount(view, rowCount);
  }
}

// Builds one rung and puts its rows into target, which takes ownership. With replace, existing
// rows from pos on are deleted and overwritten, and rows beyond the end are appended. recordFrom
// is the list position noted in the grid lines; it differs from pos when target is a temporary
// array to be inserted later.
int CVRKLadderCmtViewManager::PlaceRung(CObArray& target, int pos, bool replace, int width, int s, int e,
                                        int recordFrom) {
  int flag = 0;
  CObArray rows;
  const int count = GetBlockViewLineInfo(flag, rows, width, s, e);
  for (int k = 0; k < count; ++k) {
    const int at = pos + k;
    if (replace && at < target.GetSize()) {
      delete target.GetAt(at);
      target.SetAt(at, rows.GetAt(k));
    } else {
      target.Add(rows.GetAt(k));
    }
    // Raises the scroll row to the last row of a flagged rung; it never lowers it here.
    if (flag == 1) m_nLineScroll = std::max(m_nLineScroll, recordFrom + k);
  }
  RecordRung(s, e, recordFrom, count);
  return count;
}

// Rebuilds the rows of the whole grid over the current list and returns how many were placed. It
// also stores the width that GetAtCmt later relies on. The scroll row starts over only for an
// empty list or when reset is 1.
int CVRKLadderCmtViewManager::CreateWAInfoAllLines(int width, int reset) {
  m_nWidth = width;
  if (IsEmpty() || reset == 1) m_nLineScroll = 0;
  if (m_pGrid == nullptr) return 0;
  int placed = 0;
  for (int line = 0; line < m_pGrid->GetSize();) {
    int s = 0;
    int e = 0;
    RungOf(line, s, e);
    placed += PlaceRung(*this, placed, true, width, s, e, placed);
    // The step is taken from the larger of the two, so the loop moves on even if the block's end
    // lies before the current line.
    line = std::max(e, line) + 1;
  }
  return placed;
}

// Builds rows for a range of lines into a separate array and leaves the list alone, yet already
// records positions counted from firstRow. The caller must therefore insert the rows at exactly
// that position. Rungs are built whole, so a range that begins or ends inside a rung is widened to
// it.
int CVRKLadderCmtViewManager::CreateWAInfoAllLines(CObArray& rows, int width, int firstRow, int firstLine,
                                                   int lastLine) {
  if (m_pGrid == nullptr) return 0;
  int placed = 0;
  const int end = std::min(lastLine, m_pGrid->GetSize() - 1);
  for (int line = std::max(firstLine, 0); line <= end;) {
    int s = 0;
    int e = 0;
    RungOf(line, s, e);
    placed += PlaceRung(rows, rows.GetSize(), false, width, s, e, firstRow + placed);
    line = std::max(e, line) + 1;
  }
  return placed;
}

// ---------------------------------------------------------------- positions

int CVRKLadderCmtViewManager::GetWAColToCmtColIdx(int row, int viewCol, int width) const {
  const CVRKCurrentWorkArea* r = Row(*this, row);
  if (r == nullptr) return -1;
  int line = 0;
  int col = -1;
  r->GetWAColToCmtCol(line, col, 0, viewCol, ColumnCount(), width);
  return col;
}

// Takes the first row from startRow on whose column range holds modelCol, whichever grid line it
// shows. On failure it returns -1 and leaves row unchanged.
int CVRKLadderCmtViewManager::GetCmtColIdxToWACol(int& row, int startRow, int modelCol, int width) const {
  for (int r = std::max(startRow, 0); r < GetSize(); ++r) {
    const CVRKCurrentWorkArea* w = Row(*this, r);
    if (modelCol >= w->m_nFirstCol && modelCol <= w->m_nLastCol) {
      row = r;
      return w->GetCmtColToWACol(modelCol, width);
    }
  }
  return -1;
}

int CVRKLadderCmtViewManager::GetCmtColIdxToWAColEx(int& row, int line, int modelCol, int width) const {
  // Starting at the row numbered like the line relies on every earlier line having at least one
  // row: the line's first row then cannot lie above that index.
  for (int r = std::max(line, 0); r < GetSize(); ++r) {
    const CVRKCurrentWorkArea* w = Row(*this, r);
    if (w->m_nLineNo != line) continue;
    const bool shows = modelCol >= w->m_nFirstCol && modelCol <= w->m_nLastCol;
    // Output columns lie outside the row's normal column range, so they need a test of their own.
    const bool output = ShowsOutput(w) && modelCol >= w->m_nOutStartCol;
    if (shows || output) {
      row = r;
      return w->GetCmtColToWACol(modelCol, width);
    }
  }
  return -1;
}

// Walks upward from startRow to a row that holds the column, shows the output or belongs to
// another rung. The result can therefore be a row of the rung above, and callers must not assume
// it shares the start row's rung.
CVRKCurrentWorkArea* CVRKLadderCmtViewManager::GetCurrentWorkAreaFromBlkCmtColIndex(int& row, int startRow,
                                                                                    int modelCol) const {
  const CVRKCurrentWorkArea* start = Row(*this, startRow);
  if (start == nullptr) return nullptr;
  const auto contains = [modelCol](const CVRKCurrentWorkArea* w) {
    return modelCol >= w->m_nFirstCol && modelCol <= w->m_nLastCol;
  };
  if (ShowsOutput(start) || contains(start)) {
    row = startRow;
    return Row(*this, startRow);
  }
  for (int r = startRow - 1; r >= 0; --r) {
    const CVRKCurrentWorkArea* w = Row(*this, r);
    if (ShowsOutput(w) || w->m_nRungFirstLine != start->m_nRungFirstLine || contains(w)) {
      row = r;
      return Row(*this, r);
    }
  }
  return nullptr;
}

// Finds the row of the same line and rung that holds the column, first upward from startRow, then
// downward. If a line wraps into columns 0-9 and 10-19, column 3 asked from the second row is
// found above, and column 12 asked from the first row below.
CVRKCurrentWorkArea* CVRKLadderCmtViewManager::GetCurrentWorkAreaFromCmtColIndex(int& row, int startRow,
                                                                                 int modelCol) const {
  const CVRKCurrentWorkArea* start = Row(*this, startRow);
  if (start == nullptr) return nullptr;
  const auto contains = [modelCol](const CVRKCurrentWorkArea* w) {
    return modelCol >= w->m_nFirstCol && modelCol <= w->m_nLastCol;
  };
  // The rows of one line of a wrapped rung alternate with the rung's other
  // lines: the walk passes over them and stops at another rung.
  for (int r = startRow; r >= 0; --r) {
    const CVRKCurrentWorkArea* w = Row(*this, r);
    if (w->m_nRungFirstLine != start->m_nRungFirstLine) break;
    if (w->m_nLineNo == start->m_nLineNo && contains(w)) {
      row = r;
      return Row(*this, r);
    }
  }
  for (int r = startRow + 1; r < GetSize(); ++r) {
    const CVRKCurrentWorkArea* w = Row(*this, r);
    if (w->m_nRungFirstLine != start->m_nRungFirstLine) break;
    if (w->m_nLineNo == start->m_nLineNo && contains(w)) {
      row = r;
      return Row(*this, r);
    }
  }
  return nullptr;
}

CDiagramEntity* CVRKLadderCmtViewManager::GetAtCmt(int row, int viewCol) const {
  const CVRKCurrentWorkArea* r = Row(*this, row);
  if (r == nullptr) return nullptr;
  const int col = GetWAColToCmtColIdx(row, viewCol, m_nWidth);
  // These two codes stand for columns without a grid cell, so the entity comes from the row
  // itself. The test must precede the check for negative columns, which would return null.
  if (col == -4 || col == -5) return r->GetEntityByWACol(viewCol);
  if (ShowsOutput(r) && (viewCol == m_nWidth || viewCol == m_nWidth + 1)) return nullptr;
  if (col < 0 || m_pContainer == nullptr) return nullptr;
  return m_pContainer->GetAtCmt(r->m_nLineNo, col, 0);
}

// Searches upward from the scroll row for a row whose line is absent or reports that it holds
// nothing. Returns 0 if there is none or the list is empty, and -1 only without a container.
int CVRKLadderCmtViewManager::GetLastWALine() const {
  if (m_pContainer == nullptr) return -1;
  for (int r = std::min(m_nLineScroll, GetSize() - 1); r >= 0; --r) {
    const CVRKLadderCmtLine* line = m_pGrid != nullptr ? m_pGrid->GetCmtLine(Row(*this, r)->m_nLineNo) : nullptr;
    if (line == nullptr || line->IsNothing() == 1) return r;
  }
  return 0;
}

// ---------------------------------------------------------------- edits

void CVRKLadderCmtViewManager::RemoveRows(int first, int count) {
  if (first < 0 || count <= 0 || first >= GetSize()) return;
  count = std::min(count, GetSize() - first);
  for (int k = 0; k < count; ++k) delete CObArray::GetAt(first + k);
  RemoveAt(first, count);
  // Removing 3 rows from row 4 moves a scroll row of 10 to 7; a scroll row of 5 lay inside the
  // removed part and falls back to 4.
  if (m_nLineScroll >= first + count) {
    m_nLineScroll -= count;
  } else if (m_nLineScroll > first) {
    m_nLineScroll = first;
  }
}

// Takes over the rows and empties the caller's array, so that they have one owner. A scroll row at
// or below the insertion point moves down with its content.
void CVRKLadderCmtViewManager::InsertRows(int at, CObArray& rows) {
  if (rows.IsEmpty()) return;
  CObArray::InsertAt(at, &rows);
  if (m_nLineScroll >= at) m_nLineScroll += rows.GetSize();
  rows.RemoveAll();
}

void CVRKLadderCmtViewManager::WARemoveAt(int row) {
  const CVRKCurrentWorkArea* r = Row(*this, row);
  if (r == nullptr) return;
  RemoveRows(row, std::max(r->m_nLineRowCount, 1));
}

// Rebuilds the rung shown at row, using the grid's present block limits, which may differ from
// those the rows were built with. Returns 1 when done, 0 when there is nothing to work on.
// rowDelta is new minus old rows, such as 5 - 3 = 2. The recorded positions of lines further down
// are not shifted here, which leaves that to the caller.
int CVRKLadderCmtViewManager::UpdateViewLineInfo(int& firstRow, int& rowDelta, int width, int row,
                                                 int fallbackLine) {
  const CVRKCurrentWorkArea* r = Row(*this, row);
  if (r == nullptr || row < 0 || m_pGrid == nullptr) return 0;
  int s = m_pGrid->GetStartBlockLineNo(r->m_nLineNo);
  int e = m_pGrid->GetEndBlockLineNo(r->m_nLineNo);
  if (s < 0 || e < 0) s = e = fallbackLine;
  const int first = std::max(row - r->m_nRungRowIndex, 0);
  // The old rows: the recorded rung's, and every following row of a line of
  // the new rung.
  int old = std::min(std::max(r->m_nRungRowCount, 1), GetSize() - first);
  while (first + old < GetSize() && Row(*this, first + old)->m_nLineNo >= s &&
         Row(*this, first + old)->m_nLineNo <= e) {
    ++old;
  }
  int flag = 0;
  CObArray rows;
  const int count = GetBlockViewLineInfo(flag, rows, width, s, e);
  // The new rows are already built; from here on r points to a deleted row and must not be used.
  RemoveRows(first, old);
  InsertRows(first, rows);
  RecordRung(s, e, first, count);
  firstRow = first;
  rowDelta = count - old;
  return 1;
}

// Rebuilds the rungs around one or two row ranges; a negative r3 or r4 falls back to r1 or r2.
// Rows outside the list make it return 0 with nothing changed.
int CVRKLadderCmtViewManager::RefreshUpdateViewLineInfo(int width, int r1, int r2, int r3, int r4) {
  if (r3 < 0) r3 = r1;
  if (r4 < 0) r4 = r2;
  const int count = GetSize();
  for (int r : {r1, r2, r3, r4}) {
    if (r < 0 || r >= count) return 0;
  }
  if (m_pGrid == nullptr) return 0;
  const auto i = [this](int r) { return Row(*this, r)->m_nRungRowIndex; };
  const auto n = [this](int r) { return Row(*this, r)->m_nRungRowCount; };
  const int a = r1 - i(r1);
  const int b = r3 - i(r3);
  // This is one past the rung when r1 and r2 are the same row: row 4 with index 1 in a rung of 3
  // rows gives 4 + 3 - 1 = 6, the first row of the next rung. That rung is then rebuilt too.
  const int e1 = r2 + n(r1) - i(r1);
  const int e2 = r4 + n(r3) - i(r3);
  const int first = std::min(a, b);
  int last = std::max(e1, e2);
  if (first < 0 || last < 0) return 0;
  int bRow = 0;
  if (GetCurrentWorkAreaFromBlkCmtColIndex(bRow, first, 0) == nullptr) bRow = 0;
  bRow = std::min(bRow, count - 1);
  last = std::min(last, count - 1);
  const int eRow = std::min(last + n(last) - i(last) - 1, count - 1);
  const auto clamp = [count](int r) { return std::min(r, count - 1); };
  const int firstLine = std::min(Row(*this, clamp(a))->m_nRungFirstLine, Row(*this, clamp(b))->m_nRungFirstLine);
  const int lastLine = std::max(Row(*this, clamp(e1))->m_nRungLastLine, Row(*this, clamp(e2))->m_nRungLastLine);
  CObArray rows;
  const int made = CreateWAInfoAllLines(rows, width, bRow, firstLine, lastLine);
  const int old = std::max(eRow - bRow + 1, 0);
  RemoveRows(bRow, old);
  InsertRows(bRow, rows);
  // Must follow InsertRows, because it walks the list at its new positions. The rebuilt lines have
  // recorded theirs already, so only rows after them count: 7 rows in place of 5 shift the later
  // lines by 2.
  if (made != old) UpdateCmtLineWALineIndex(bRow + made, made - old);
  return 1;
}

// Takes grid lines instead of rows, widens them to whole rungs and looks up their recorded rows,
// which must be current. If no row is found for l3 or l4, the -1 makes the refresh reuse the first
// pair; for l1 or l2 it makes it return 0.
int CVRKLadderCmtViewManager::RefreshUpdateViewLineInfo_Cmt(int width, int l1, int l2, int l3, int l4) {
  if (m_pGrid == nullptr) return 0;
  const int view = ViewIndex();
  const auto rowOf = [this, view](int line) {
    const CVRKLadderCmtLine* l = m_pGrid->GetCmtLine(line);
    return l != nullptr ? l->GetWALineNo(view) : -1;
  };
  l1 = m_pGrid->GetStartBlockLineNo(std::max(l1, 0));
  l2 = m_pGrid->GetEndBlockLineNo(std::max(l2, 0));
  l3 = m_pGrid->GetStartBlockLineNo(l3);
  l4 = m_pGrid->GetEndBlockLineNo(l4);
  return RefreshUpdateViewLineInfo(width, rowOf(l1), rowOf(l2), rowOf(l3), rowOf(l4));
}

void CVRKLadderCmtViewManager::UpdateCmtLineWALineIndex(int fromRow, int delta) {
  if (m_pGrid == nullptr) return;
  const int view = ViewIndex();
  // A wrapped line appears in several rows but holds one position, so it may be shifted only once.
  std::vector<bool> moved(static_cast<std::size_t>(m_pGrid->GetSize()), false);
  for (int r = std::max(fromRow, 0); r < GetSize(); ++r) {
    const int l = Row(*this, r)->m_nLineNo;
    if (l < 0 || l >= m_pGrid->GetSize() || moved[static_cast<std::size_t>(l)]) continue;
    moved[static_cast<std::size_t>(l)] = true;
    CVRKLadderCmtLine* line = m_pGrid->GetCmtLine(l);
    line->SetWALineNo(view, line->GetWALineNo(view) + delta);
  }
}

// Begins a batch update: rows left pending by an earlier batch are dropped and the range is
// cleared to -1, so SetUpdateEnd removes nothing unless a range is set in between.
void CVRKLadderCmtViewManager::SetUpdateStart() {
  for (CObject* pending : m_pending) {
    auto* rows = static_cast<CObArray*>(pending);
    for (CObject* row : *rows) delete row;
    delete rows;
  }
  m_pending.RemoveAll();
  m_nUpdateFirst = -1;
  m_nUpdateLast = -1;
  m_nUpdateActive = 1;
}

// Ends the batch by replacing the rows of the update range with the pending ones, in order. Each
// pending array is taken as the complete rows of one line, so its size becomes that line's row
// count.
void CVRKLadderCmtViewManager::SetUpdateEnd() {
  if (m_nUpdateFirst >= 0 && m_nUpdateLast >= m_nUpdateFirst) {
    RemoveRows(m_nUpdateFirst, m_nUpdateLast - m_nUpdateFirst + 1);
  }
  // Clamped after the removal, since the list may have become shorter; an unset range of -1
  // inserts at the top.
  int at = std::clamp(m_nUpdateFirst, 0, GetSize());
  const int view = ViewIndex();
  for (CObject* pending : m_pending) {
    auto* rows = static_cast<CObArray*>(pending);
    for (CObject* object : *rows) {
      auto* row = static_cast<CVRKCurrentWorkArea*>(object);
      row->m_nLineRowCount = rows->GetSize();
      if (m_pGrid != nullptr) {
        if (CVRKLadderCmtLine* line = m_pGrid->GetCmtLine(row->m_nLineNo)) {
          // Only the line's first row sets its position; continuation rows would overwrite it with
          // a later one.
          if (row->m_nRowIndex == 0) line->SetWALineNo(view, at);
          line->SetWALineCount(view, rows->GetSize());
          line->SetWABlkLineCount(view, row->m_nRungRowCount);
        }
      }
      CObArray::InsertAt(at++, object);
    }
    // The list owns the rows now, so only the emptied array is deleted.
    rows->RemoveAll();
    delete rows;
  }
  m_pending.RemoveAll();
  m_nUpdateActive = 0;
}
