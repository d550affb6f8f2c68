#pragma once
// Printing the ladder: a step range of the program laid out over print rows
// of 13 cells, and one page of those rows drawn on a painter in the page's
// units (0.1 mm, y growing upwards: a page's bottom lies below its top).
//
// The program view prepares a print job once (Prepare) and then draws its
// pages 1 to N in any order (PrintPage); page 0 is the view's own cover
// page, and neither it nor a page past N draws anything here. The layout
// is kept until the next Prepare.
//
// GUI thread only.

#include <QString>

#include <functional>
#include <memory>
#include <vector>

#include "CellRect.h"
#include "ladder_editor/editor/LadderScreenPainter.h"

class CDiagramEntity;
class CVRKCurrentWorkArea;
class CVRKLadderCmtViewManager;
class CVRKLadderEntityContainer;

// The pages of a print job: the first and last page and the page being
// printed.
struct CPrintInfo {
  int m_nMinPage = 1;
  int m_nMaxPage = 0;
  int m_nCurPage = 1;

  void SetMinPage(int page) { m_nMinPage = page; }
  void SetMaxPage(int page) { m_nMaxPage = page; }
  int GetMinPage() const { return m_nMinPage; }
  int GetMaxPage() const { return m_nMaxPage; }
};

namespace kv {

class LadderPrint {
 public:
  // Print geometry in page units.
  static constexpr int kRowCells = 13;
  static constexpr int kCellWidth = 102;
  static constexpr int kPageBodyHeight = 2085;
  // Handed back by the geometry queries as it stands; no caller reads it.
  static constexpr int kGeometryTag = 16;
  // A rung comment ends at the rail or here, whichever is further left.
  static constexpr int kRungCommentRight = 1790;
  // The step numbers: Arial, this height, normal weight.
  static constexpr int kStepFontHeight = -25;

  // Row height of a display mode: 112 in modes 3 and 4, else 61.
  static int RowHeightFor(int displayMode);
  // Rows on one page of the display mode (2085 / row height).
  static int RowsPerPageFor(int displayMode) { return kPageBodyHeight / RowHeightFor(displayMode); }
  // The print rows a rung comment takes in rows of the height: as many as
  // its text needs, every line of it (its own lines and those its words
  // wrap into across the band) whole in the band, at least one.
  static int RungCommentRows(const QString& text, int rowHeight);

  // Makes the continuation-arrow cells (a "LEFT" or "RIGHT" marker); the
  // default makes the kind drawn at the ends of wrapped screen rows.
  using ArrowFactory = std::function<std::unique_ptr<CDiagramEntity>()>;

  LadderPrint();
  ~LadderPrint();
  LadderPrint(const LadderPrint&) = delete;
  LadderPrint& operator=(const LadderPrint&) = delete;

  void SetArrowFactory(ArrowFactory factory) { m_arrowFactory = std::move(factory); }
  // The display mode of the geometry queries (Prepare sets it too).
  void SetDisplayMode(int mode) { m_displayMode = mode; }

  // Takes the rows laid out for printing (the previous layout goes) and
  // works out the rows of the steps firstStep..lastStep: from the first row
  // of the rung holding the first step to the last row of the rung holding
  // the last one; a last step above 8000 prints to the last line that is a
  // rung comment or holds a cell. Sets the job's pages to 0..N (N = 0 for
  // an empty range). Returns 1.
  //
  // The print rows are the view rows of that range, numbered as they are,
  // except that a rung comment whose text needs more than one row gets the
  // rows it needs (RungCommentRows), and starts on the next page when the
  // rest of the page cannot hold them (the page ends with blank rows).
  int Prepare(CPrintInfo* info, CVRKLadderEntityContainer* container, std::unique_ptr<CVRKLadderCmtViewManager> views,
              int displayMode, int firstStep, int lastStep);

  // The rows and columns of a page: print rows firstRow up to (not including)
  // endRow, columns 0 to 13, with cell width, row height and the tag 16.
  // Returns 1.
  int GetPrintPageRange(int page, int& firstRow, int& firstCol, int& endRow, int& lastCol, int& cellWidth,
                        int& rowHeight, int& tag) const;
  // Pages for a number of rows; also stores the rows per page.
  int GetPrintPageCount(int rows);
  void GetPrintHeightWidth(int& rowHeight, int& cellWidth, int& rowsPerPage, int& tag) const;

  // Draws the page the job names into the page rectangle (y up). `view`
  // gives the comment painting the window's settings; deviceValueType is
  // the window's number display for the cells.
  void PrintPage(Painter* dc, const CPrintInfo* info, const CellRect& page, const LadderPaintView& view,
                 int deviceValueType);

  // The layout.
  CVRKLadderCmtViewManager* Views() const { return m_views.get(); }
  int FirstRow() const { return m_firstRow; }
  int LastRow() const { return m_lastRow; }
  int RowsPerPage() const { return m_rowsPerPage; }
  int PageCount() const { return m_pageCount; }
  int DisplayMode() const { return m_displayMode; }

 private:
  // The print rows of the view rows first..last.
  void LayOutRows(int first, int last);
  void DrawRow(Painter* dc, LadderScreenPainter& comments, const CVRKCurrentWorkArea* row, int rowIndex,
               const CellRect& page, int top, int bottom, int deviceValueType);
  void DrawCell(Painter* dc, CDiagramEntity* cell, int x, int top, int bottom, int deviceValueType);
  void DrawArrow(Painter* dc, const QString& type, int label, int x, int top, int bottom);

  // A print row: the view row it shows (-1 a blank row ending a page) and
  // the print rows its band covers from here (0 for the further rows of a
  // rung comment, drawn with its first).
  struct PrintRow {
    int view = -1;
    int span = 1;
  };

  CVRKLadderEntityContainer* m_container = nullptr;
  std::unique_ptr<CVRKLadderCmtViewManager> m_views;
  std::vector<PrintRow> m_rows;  // print rows m_firstRow..m_lastRow
  ArrowFactory m_arrowFactory;
  int m_displayMode = 1;
  int m_firstRow = 0;
  int m_lastRow = -1;
  int m_rowsPerPage = 34;
  int m_pageCount = 0;
};

}  // namespace kv
