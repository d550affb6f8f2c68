// Printing the ladder: the print layout of a step range and its pages.

#include "ladder_editor/editor/LadderPrint.h"

#include <QFontMetrics>
#include <QRect>
#include <QSize>

#include <algorithm>
#include <cstddef>

#include "ladder_editor/editor/QtPainter.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicDataList.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderCmtViewManager.h"
#include "ladder_editor/model/VRKLadderEntity.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"

namespace kv {

namespace {

// Room a rung comment's text is given beyond its measured height, for the
// small differences of font metrics between devices.
constexpr int kRungCommentSlack = 4;
// Above this last step the print runs to the last used line.
constexpr int kPrintToEndStep = 8000;
// How far a cell's vertical link is raised on paper.
int VLinkRaise(int displayMode) { return displayMode == 3 || displayMode == 4 ? 55 : 10; }

// The last grid line that is a rung comment or holds a cell; -1 when none.
int LastUsedLine(CVRKLadderEntityContainer* box) {
  const CVRKLadderCmtManager* grid = box->GetLadderCmtManager();
  if (grid == nullptr) return -1;
  for (int line = grid->GetSize() - 1; line >= 0; --line) {
    const CVRKLadderCmtLine* l = box->GetCmtLine(line);
    if (l != nullptr && l->IsNothing() == 1) return line;
  }
  return -1;
}

// True when a block of instructions holds the step or one after it.
bool HasStepsFrom(CVRKLadderCmtNMManager* nm, int step) {
  CVRKBlockNmemonicDataList* list = nm->GetBlockNmemonicDataList();
  for (int i = 0; i < list->GetSize(); ++i) {
    const CVRKBlockNmemonicData* block = list->GetBlockNmemonicDataFromIndex(i);
    if (block == nullptr || block->IsRungCommentBlock() != 0) continue;
    if (block->GetBlockStartStepNo() + block->GetBlockStepCount() > step) return true;
  }
  return false;
}

}  // namespace

int LadderPrint::RowHeightFor(int displayMode) { return displayMode == 3 || displayMode == 4 ? 112 : 61; }

int LadderPrint::RungCommentRows(const QString& text, int rowHeight) {
  if (rowHeight <= 0) return 1;
  // Laid out as DrawRungComment lays it out on paper: the print font, word
  // wrap across the band of the cells.
  const int height = WrappedTextHeightIn(
      QtFontFor(FontSpec{QString(), LadderScreenPainter::kPrintRungCommentFontHeight, 400, false, false}), text,
      kRowCells * kCellWidth);
  const int need = height + LadderScreenPainter::kPrintRungCommentInset + kRungCommentSlack;
  return std::max(1, (need + rowHeight - 1) / rowHeight);
}

LadderPrint::LadderPrint()
    : m_arrowFactory([] { return std::unique_ptr<CDiagramEntity>(new CVRKLadderEntityHArrowLine); }) {}

LadderPrint::~LadderPrint() = default;

int LadderPrint::Prepare(CPrintInfo* info, CVRKLadderEntityContainer* container,
                         std::unique_ptr<CVRKLadderCmtViewManager> views, int displayMode, int firstStep,
                         int lastStep) {
  m_container = container;
  m_views = std::move(views);
  m_displayMode = displayMode;
  m_rowsPerPage = RowsPerPageFor(displayMode);
  m_firstRow = 0;
  m_lastRow = -1;
  m_pageCount = 0;
  m_rows.clear();

  CVRKLadderCmtNMManager* nm = container != nullptr ? container->GetLadderCmtNMManager() : nullptr;
  if (m_views != nullptr && nm != nullptr && firstStep >= 0 && firstStep <= lastStep && HasStepsFrom(nm, firstStep)) {
    const int lastLine = lastStep > kPrintToEndStep ? LastUsedLine(container) : nm->GetBlockEndLineNoByStepNo(lastStep);
    int firstLine = nm->GetBlockStartLineNoByStepNo(firstStep);
    // A range that starts with a rung takes the rung comments standing
    // right above it (a rung comment holds no step, so a print from the
    // first step would leave a leading one out).
    if (nm->GetStepNoByLineNo(firstLine) == firstStep) {
      while (firstLine > 0) {
        const CVRKLadderCmtLine* above = container->GetCmtLine(firstLine - 1);
        if (above == nullptr || above->GetLineKind() != 1) break;
        --firstLine;
      }
    }
    int first = -1;
    int last = -1;
    if (lastLine >= firstLine) {
      for (int r = 0; r < m_views->GetLineSize(); ++r) {
        const CVRKCurrentWorkArea* row = m_views->GetAt(r);
        if (row == nullptr) continue;
        if (row->m_nLineNo == firstLine && first == -1) first = r;
        if (row->m_nLineNo == lastLine) last = r;
      }
    }
    if (first != -1 && last >= first) {
      LayOutRows(first, last);
      m_firstRow = first;
      m_lastRow = first + static_cast<int>(m_rows.size()) - 1;
      m_pageCount = GetPrintPageCount(static_cast<int>(m_rows.size()));
    }
  }
  if (info != nullptr) {
    info->SetMinPage(0);
    info->SetMaxPage(m_pageCount);
  }
  return 1;
}

void LadderPrint::LayOutRows(int first, int last) {
  m_rows.clear();
  const int H = RowHeightFor(m_displayMode);
  for (int r = first; r <= last; ++r) {
    int span = 1;
    const CVRKCurrentWorkArea* row = m_views->GetAt(r);
    const CVRKLadderCmtLine* line = row != nullptr ? m_container->GetCmtLine(row->m_nLineNo) : nullptr;
    if (line != nullptr && line->GetLineKind() == 1 && row->m_nRowIndex == 0)
      span = std::min(RungCommentRows(line->GetRungComment(), H), m_rowsPerPage);
    // A comment that the rest of the page cannot hold starts the next page.
    const int onPage = static_cast<int>(m_rows.size()) % m_rowsPerPage;
    if (span > 1 && onPage + span > m_rowsPerPage) m_rows.resize(m_rows.size() + (m_rowsPerPage - onPage));
    m_rows.push_back(PrintRow{r, span});
    for (int k = 1; k < span; ++k) m_rows.push_back(PrintRow{r, 0});
  }
}

int LadderPrint::GetPrintPageCount(int rows) {
  m_rowsPerPage = RowsPerPageFor(m_displayMode);
  if (rows <= 0) return 0;
  return (rows + m_rowsPerPage - 1) / m_rowsPerPage;
}

void LadderPrint::GetPrintHeightWidth(int& rowHeight, int& cellWidth, int& rowsPerPage, int& tag) const {
  rowHeight = RowHeightFor(m_displayMode);
  cellWidth = kCellWidth;
  rowsPerPage = RowsPerPageFor(m_displayMode);
  tag = kGeometryTag;
}

int LadderPrint::GetPrintPageRange(int page, int& firstRow, int& firstCol, int& endRow, int& lastCol,
                                   int& cellWidth, int& rowHeight, int& tag) const {
  firstRow = (page - 1) * m_rowsPerPage + m_firstRow;
  endRow = std::min(m_lastRow + 1, firstRow + m_rowsPerPage);
  firstCol = 0;
  lastCol = kRowCells;
  cellWidth = kCellWidth;
  rowHeight = RowHeightFor(m_displayMode);
  tag = kGeometryTag;
  return 1;
}

void LadderPrint::PrintPage(Painter* dc, const CPrintInfo* info, const CellRect& page, const LadderPaintView& view,
                            int deviceValueType) {
  if (dc == nullptr || info == nullptr || m_views == nullptr || m_container == nullptr) return;
  const int pageNo = info->m_nCurPage;
  if (pageNo < 1 || pageNo > m_pageCount) return;
  int first = 0, firstCol = 0, end = 0, lastCol = 0, f = 0, H = 0, tag = 0;
  GetPrintPageRange(pageNo, first, firstCol, end, lastCol, f, H, tag);

  const int L = page.left;
  const int T = page.top;
  const int B = page.bottom;
  dc->SetPen(kStockPen);
  dc->Line(L + f, T, L + f, B);
  dc->Line(L + 14 * f, T, L + 14 * f, B);

  LadderPaintRecord scratch;
  LadderScreenPainter comments(view, scratch);
  for (int r = first; r < end; ++r) {
    const int k = r - first;
    const std::size_t i = static_cast<std::size_t>(r - m_firstRow);
    if (r < m_firstRow || i >= m_rows.size()) continue;
    const PrintRow& printRow = m_rows[i];
    if (printRow.view < 0 || printRow.span == 0) continue;
    const CVRKCurrentWorkArea* row = m_views->GetAt(printRow.view);
    if (row == nullptr) continue;
    DrawRow(dc, comments, row, k, page, T - k * H, T - (k + printRow.span) * H, deviceValueType);
  }
}

void LadderPrint::DrawRow(Painter* dc, LadderScreenPainter& comments, const CVRKCurrentWorkArea* row, int rowIndex,
                          const CellRect& page, int top, int bottom, int deviceValueType) {
  constexpr int f = kCellWidth;
  const int L = page.left;
  CVRKLadderEntityContainer* box = m_container;
  const int lineNo = row->m_nLineNo;
  const CVRKLadderCmtLine* line = box->GetCmtLine(lineNo);
  if (line == nullptr) return;

  if (line->GetLineKind() == 1) {
    if (row->m_nRowIndex == 0)
      comments.DrawRungComment(dc, rowIndex, line->GetRungComment(), 1,
                               CellRect(L + f, top, std::min(L + 14 * f, kRungCommentRight), bottom));
    return;
  }

  if (row->m_nRowIndex == 0) {
    CVRKLadderCmtNMManager* nm = box->GetLadderCmtNMManager();
    const CVRKBlockNmemonicData* block = box->GetBlockNmemonicData(lineNo);
    const int step = nm != nullptr ? nm->GetStepNoByLineNo(lineNo) : -1;
    if (step >= 0 && block != nullptr && block->GetBlockStartLineNo() == lineNo) {
      const ScopedFont font(dc, FontSpec{QStringLiteral("Arial"), kStepFontHeight, 400, false, false});
      dc->SetTransparentBackground();
      dc->DrawText(QString::number(step), CellRect(L, top, L + f - 10, bottom),
                   kTextSingleLine | kTextVCenter | kTextRight);
    }
  }

  const bool continues = row->m_nPrevRow != -1;
  if (continues) DrawArrow(dc, QStringLiteral("LEFT"), row->m_nPrevRow, L + f, top, bottom);

  const bool fits = row->m_nPrevRow == -1 && row->m_nNextRow == -1;
  const int outStart = row->m_nOutStartCol;
  const int outCols = outStart != -1 ? std::max(0, row->m_nOutColCount) : 0;
  const int lastView = fits ? kRowCells : row->m_nLastViewCol + 1;
  // Columns of the output box are drawn right-aligned below, not here.
  const int lastGrid = outCols > 0 ? outStart - 1 : row->m_nLastCol;
  const CVRKLadderCmtManager* grid = box->GetLadderCmtManager();
  const int columns = grid != nullptr ? grid->GetColumnCount() : 40;
  QString comment;
  for (int v = continues ? 1 : 0; v < lastView - outCols; ++v) {
    const int gc = row->m_nFirstCol - row->m_nLeadingMarker + v;
    if (gc < 0 || gc >= columns || gc > lastGrid) continue;
    CDiagramEntity* cell = box->GetAtCmt(lineNo, gc);
    if (cell == nullptr) continue;
    DrawCell(dc, cell, L + (v + 1) * f, top, bottom, deviceValueType);
    if (comment.isEmpty()) comment = cell->GetLineComment();
  }

  if (outCols > 0) {
    QString outputComment;
    for (int j = 0; j < outCols; ++j) {
      CDiagramEntity* cell = box->GetAtCmt(lineNo, outStart + j);
      if (cell == nullptr) continue;
      DrawCell(dc, cell, L + (14 - outCols + j) * f, top, bottom, deviceValueType);
      if (j == 0) outputComment = cell->GetLineComment();
    }
    if (!outputComment.isEmpty()) comment = outputComment;
  }

  if (!comment.isEmpty())
    comments.DrawLineComment(dc, comment, rowIndex, lineNo, 0, 1, CellRect(L + 14 * f, top, L + 16 * f, bottom));

  if (row->m_nNextRow != -1) DrawArrow(dc, QStringLiteral("RIGHT"), row->m_nNextRow, L + 13 * f, top, bottom);
}

void LadderPrint::DrawCell(Painter* dc, CDiagramEntity* cell, int x, int top, int bottom, int deviceValueType) {
  const int H = top - bottom;
  const CellRect rect(x, top, x + kCellWidth, bottom);
  cell->SetToolOption(m_container->GetToolOption());
  cell->SetVWidth(H);
  cell->SetDefaultSize(QSize(kCellWidth, H));
  cell->SetConstraints(QSize(kCellWidth, H), QSize(kCellWidth, H));
  cell->SetRect(rect);
  cell->SetTypeDisplayDeviceValue(deviceValueType);
  cell->SetZoom(1.0);
  // Paper shows no debug or monitor state; the cell's break marks stay.
  cell->Draw(dc, 0, 0, 0, m_displayMode, rect, 1);
  const int raise = VLinkRaise(m_displayMode);
  cell->DrawVLine(dc, 0, 0, 0, m_displayMode, CellRect(x, top + raise, x + kCellWidth, bottom + raise), 1);
}

void LadderPrint::DrawArrow(Painter* dc, const QString& type, int label, int x, int top, int bottom) {
  std::unique_ptr<CDiagramEntity> arrow = m_arrowFactory ? m_arrowFactory() : nullptr;
  if (arrow == nullptr) return;
  // The tall rows of display modes 3 and 4 would leave the number a band
  // too low for its font. There the arrow is drawn as in the other modes, in
  // a box of their row height placed so that its line meets the rung line
  // in the middle of the row and the number stands whole beside it.
  int displayMode = m_displayMode;
  if (displayMode == 3 || displayMode == 4) {
    const int plain = RowHeightFor(1);
    const int rungLine = top - (top - bottom) / 2;
    top = rungLine + plain / 6;
    bottom = top - plain;
    displayMode = 1;
  }
  const int H = top - bottom;
  const CellRect rect(x, top, x + kCellWidth, bottom);
  arrow->SetParent(m_container);
  arrow->SetToolOption(m_container->GetToolOption());
  arrow->SetVWidth(H);
  arrow->SetDefaultSize(QSize(kCellWidth, H));
  arrow->SetConstraints(QSize(kCellWidth, H), QSize(kCellWidth, H));
  arrow->SetRect(rect);
  arrow->SetType(type);
  arrow->SetLabel(label);
  arrow->SetZoom(1.0);
  arrow->Draw(dc, 0, 0, 0, displayMode, rect, 1);
}

}  // namespace kv
