// View rows of a ladder line: a line wrapped into rows of W cells (8 to 32),
// the output at the right end of the last row, and the row operations that
// convert between view and model columns and hold the view's fill wires.
//
// A wrapped line shows a continuation marker in the last view column of
// every row but the last and in view column 0 of every row but the first.

#include <algorithm>
#include <memory>

#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderEntity.h"

namespace {

struct RowLayout {
  int lineNo = 0;
  CObArray* rows = nullptr;

  CVRKCurrentWorkArea* Append(int first, int last, int index, int prev, int next, int outStart, int outCols,
                              int marker, int lastView) const {
    auto* row = new CVRKCurrentWorkArea;
    row->m_nLineNo = lineNo;
    row->m_nRungFirstLine = lineNo;
    row->m_nRungLastLine = lineNo;
    row->m_nFirstCol = first;
    row->m_nLastCol = last;
    row->m_nRowIndex = index;
    row->m_nPrevRow = prev;
    row->m_nNextRow = next;
    row->m_nOutStartCol = outStart;
    row->m_nOutColCount = outCols;
    row->m_nLeadingMarker = marker;
    row->m_nLastViewCol = lastView;
    rows->Add(row);
    return row;
  }
};

// Where a row closing at model column o ends: in front of a box that the
// column cuts (flag 0), or at o (flag 1).
void CutAt(const CDiagramEntity* c, int o, int& lastCol, int& complete, int& cutCols) {
  if (c != nullptr && c->GetColOffsetNo() != c->GetColCnt() - 1) {
    lastCol = o - c->GetColOffsetNo() - 1;
    complete = 0;
  } else {
    lastCol = o;
    complete = 1;
  }
  cutCols = c != nullptr ? c->GetColCnt() : 1;
}

}  // namespace

int CVRKLadderCmtLine::GetWAInfo(int& notEmpty, const CVRKLadderCmtLine* line, CObArray& rows, int lineNo,
                                 int width, int minLast) const {
  if (line == nullptr) line = this;
  const RowLayout out{lineNo, &rows};
  int outCols = 0;
  int outStart = -1;
  line->GetOutLadderIndex(outCols, outStart);
  int multi = 0;
  const int last = std::max(minLast, line->GetLadderLastIndex(width, multi));
  const int l = outStart >= 0 ? outCols : 1;
  if (IsNothing() == 1) notEmpty = 1;

  if (last == -1 || last < width - l) {
    out.Append(0, width - l, 0, -1, -1, outStart, outCols, 0, -1);
    return 1;
  }

  int o = 0;
  int i = 0;
  int n = 0;
  int s = 0;
  bool done = false;
  while (o <= last) {
    const CDiagramEntity* c = line->GetCell(o);
    const int e = c != nullptr && c->GetStartPosFlag() == 2 ? width - l : width - 1;
    if (i < e) {
      const int before = i++;
      const bool stay = before == e - 1 || (n > 0 && before == 0);
      if (!stay) ++o;
      continue;
    }
    int lastCol = 0;
    int complete = 0;
    int cutCols = 0;
    CutAt(c, o, lastCol, complete, cutCols);
    // A box wider than a row cannot move whole to the next row: the row
    // then ends inside it, so that every row moves on.
    if (lastCol < s) lastCol = o;
    CVRKCurrentWorkArea* row = nullptr;
    if (n == 0) {
      row = out.Append(s, lastCol, 0, -1, 0, -1, -1, 0, width - 2);
    } else {
      done = o == last && (outStart < 0 || width - outCols >= i);
      row =
          out.Append(s, lastCol, n, n - 1, done ? -1 : n, done ? outStart : -1, done ? outCols : -1, 1, width - 2);
    }
    row->m_nCutComplete = complete;
    row->m_nCutColCount = cutCols;
    ++n;
    i = 0;
    s = o = lastCol + 1;
    if (done) return n;
  }

  // The contacts ended inside a row: a row of their own when the output box
  // does not fit behind them, then the last row with the output.
  if (width - i < outCols) {
    out.Append(s, o, n, n - 1, n, -1, -1, n > 0 ? 1 : 0, width - 2);
    ++n;
    s = o = o + 1;
  }
  out.Append(s, o - 1, n, n - 1, -1, outStart, outCols, n > 0 ? 1 : 0, width - 1);
  return n + 1;
}

// ---------------------------------------------------------------- row operations

void CVRKCurrentWorkArea::AddHLineEntity(int firstCol, int waCol) {
  auto link = std::make_unique<CVRKLadderEntityVHLine>();
  link->SetHLadderFlag(1);
  link->SetVLadderFlag(0);
  link->SetWAColNo(waCol);
  m_fillCells.Add(new CVRKSelectObj(CVRKSelectObj::kViewCell, link.release()));
  m_fillColumns.push_back(static_cast<unsigned int>(firstCol));
}

void CVRKCurrentWorkArea::DeleteEntity(CDiagramEntity* cell, int deleteCell) {
  for (int k = 0; k < m_fillCells.GetSize(); ++k) {
    auto* record = static_cast<CVRKSelectObj*>(m_fillCells.GetAt(k));
    if (record == nullptr || record->m_entity != cell) continue;
    if (deleteCell == 1) delete record->m_entity;
    delete record;
    m_fillCells.RemoveAt(k);
    if (static_cast<std::size_t>(k) < m_fillColumns.size()) m_fillColumns.erase(m_fillColumns.begin() + k);
    return;
  }
}

CDiagramEntity* CVRKCurrentWorkArea::GetEntityByWACol(int waCol) const {
  for (CObject* object : m_fillCells) {
    const auto* record = static_cast<const CVRKSelectObj*>(object);
    if (record != nullptr && record->m_entity != nullptr && record->m_entity->GetWAColNo() == waCol) {
      return record->m_entity;
    }
  }
  return nullptr;
}

int CVRKCurrentWorkArea::IsWAColReserved(int waCol, int) const {
  for (int k = 0; k < m_fillCells.GetSize(); ++k) {
    const auto* record = static_cast<const CVRKSelectObj*>(m_fillCells.GetAt(k));
    if (record == nullptr || record->m_entity == nullptr) continue;
    if (record->m_entity->GetWAColNo() != waCol + 1) continue;
    if (static_cast<std::size_t>(k) < m_fillColumns.size() &&
        m_fillColumns[static_cast<std::size_t>(k)] == static_cast<unsigned int>(m_nFirstCol)) {
      return 1;
    }
  }
  return 0;
}

int CVRKCurrentWorkArea::GetCmtColToWACol(int col, int width) const {
  if (col >= m_nFirstCol && col <= m_nLastCol) return m_nLeadingMarker + col - m_nFirstCol;
  return width - m_nOutColCount;
}

void CVRKCurrentWorkArea::GetWAColToCmtCol(int& line, int& col, int, int waCol, int colCount, int width) const {
  if (waCol == 0 && m_nPrevRow != -1) {
    col = -2;
    return;
  }
  if (waCol == width - 1 && m_nNextRow != -1) {
    col = -3;
    return;
  }
  line = m_nLineNo;
  const int candidate = m_nFirstCol - m_nLeadingMarker + waCol;
  if (candidate < 0) {
    col = candidate;
    return;
  }
  if (m_nOutStartCol == -1) {
    if (candidate > m_nLastCol) {
      col = -4;
    } else if (candidate < m_nFirstCol) {
      col = -1;
    } else if (candidate >= colCount - 1) {
      col = colCount;
    } else {
      col = candidate;
    }
    return;
  }
  const int outFirstView = width - m_nOutColCount;
  if (waCol >= outFirstView && waCol <= width - 1) {
    col = m_nOutStartCol + (waCol - outFirstView);
    return;
  }
  if (m_nLastCol >= m_nOutStartCol) {
    const int h = m_nFirstCol == m_nLastCol
                      ? GetCmtColToWACol(m_nFirstCol, width)
                      : GetCmtColToWACol(m_nLastCol - 1, width) + (m_nLastCol - m_nFirstCol - 1);
    col = h < outFirstView ? -5 : candidate;
    return;
  }
  col = candidate;
}
