// The selection of the ladder editor headless: bands with their box and
// vertical-link rules, the END line, comment clicks, line selections,
// Select All, clearing, the multi-line output checks and the rectangles.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <utility>

#include "ladder_editor/editor/LadderSelection.h"
#include "ladder_editor/editor/LadderViewGeometry.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderCmtViewManager.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/model/VRKSelectObj.h"
#include "ladder_editor/testing/grid_cells.h"

namespace {

using grid_test::BoxPiece;
using grid_test::Coil;
using grid_test::Contact;
using grid_test::Link;
using grid_test::Put;

// Eight is far below the 40 grid columns, so a wide rung wraps onto several view rows and a view
// column is not a grid column: the coil in grid column 39 is drawn in view column 7. View columns
// 8 and 9 then belong to the line comments.
constexpr int kW = 8;

// A program of `lines` lines in a container, one view of width 8 over it
// and a selection bound to both.
struct Program {
  explicit Program(int lines) {
    auto made = std::make_unique<CVRKLadderCmtManager>();
    made->AddLineObArray(lines - 1);
    // The raw pointer is taken before the move because made is empty afterwards. The tests fill
    // cells through it while the container holds the manager.
    grid = made.get();
    box.SetLadderCmtManager(std::move(made));
    geo.workAreaWidth = kW;
    geo.marginLeft = 60;
    geo.marginTop = 0;
  }
  // Contacts 0..last, links to the coil in the last column.
  void Rung(int line, int last, int vlinkCol = -1) {
    // The default vlinkCol of -1 matches no column, so a plain rung carries no vertical link.
    // Otherwise the one contact at vlinkCol is made with the link flag set.
    for (int c = 0; c <= last; ++c) Put(*grid, line, c, Contact(c == vlinkCol ? 1 : 0));
    for (int c = last + 1; c < 39; ++c) Put(*grid, line, c, Link(1, 0));
    Put(*grid, line, 39, Coil());
  }
  // Call this after the cells and comments are in the grid, because the view rows are laid out
  // here. The selection gets a pointer to geo, so a test may change the zoom later without binding
  // again.
  void Build() {
    views = std::make_unique<CVRKLadderCmtViewManager>(&box, nullptr);
    views->CreateWAInfoAllLines(kW, 1);
    sel.Bind(&box, views.get(), &geo);
  }
  // The positions are view rows and view columns, not grid ones. The previous selection is cleared
  // first, so bands can follow each other in one program. The two on-link flags are left alone, so
  // a test that needs them sets them before the call. A result of 0 means the band was selected,
  // and the END line gives a negative one.
  int Band(int line1, int col1, int line2, int col2) {
    sel.m_anchorLine = line1;
    sel.m_anchorCol = col1;
    sel.m_curLine = line2;
    sel.m_curCol = col2;
    sel.ClearSelectObjArray();
    return sel.SelectObjArray(1);
  }
  // This is a reference to the container's own array, so it shows each later selection or clearing
  // without being fetched again.
  CVRKSelectObjArray& Records() { return box.GetSelectArray(); }

  // Members are destroyed from the last to the first. The selection therefore goes before the
  // geometry, views and container it points to, and the views go before the container they were
  // built on.
  CVRKLadderEntityContainer box;
  CVRKLadderCmtManager* grid = nullptr;
  std::unique_ptr<CVRKLadderCmtViewManager> views;
  kv::LadderViewGeometry geo;
  kv::LadderSelection sel;
};

TEST(LadderSelection, BandSelectsTheCoveredCellsAndClearingUndoesThem) {
  Program p(5);
  p.Rung(0, 3);
  p.Rung(1, 3);
  p.Build();
  ASSERT_EQ(p.Band(0, 0, 1, 1), 0);
  // Two lines by two columns give one record per covered cell, 4 in all.
  ASSERT_EQ(p.Records().GetSize(), 4);
  for (int l = 0; l < 2; ++l)
    for (int c = 0; c < 2; ++c) {
      EXPECT_EQ(p.grid->GetEntity(l, c)->IsSelected(), 1) << l << "," << c;
      EXPECT_EQ(p.grid->GetEntity(l, c)->GetSelAddFlag(), 0);
    }
  EXPECT_EQ(p.grid->GetEntity(0, 2)->IsSelected(), 0);
  EXPECT_EQ(p.sel.GetSelectionRect(0), QRect(QPoint(0, 0), QPoint(1, 1)));

  p.sel.ClearSelectObjArray();
  EXPECT_EQ(p.Records().GetSize(), 0);
  for (int l = 0; l < 2; ++l)
    for (int c = 0; c < 2; ++c) EXPECT_EQ(p.grid->GetEntity(l, c)->IsSelected(), 0);
  // Clearing must also reset the stored areas, those of the selection and those of the moving
  // copy. -1 means no area, since 0 is a valid line and column.
  const int area[] = {p.sel.m_selStartLine, p.sel.m_selStartCol, p.sel.m_selEndLine, p.sel.m_selEndCol,
                      p.sel.m_selLineFrom,  p.sel.m_selLineTo,   p.sel.m_moveStartLine, p.sel.m_moveStartCol,
                      p.sel.m_moveEndLine,  p.sel.m_moveEndCol,  p.sel.m_moveLineFrom,   p.sel.m_moveLineTo};
  for (int v : area) EXPECT_EQ(v, -1);
}

TEST(LadderSelection, VerticalLinkOfTheLastColumnNeedsOneColumnMore) {
  Program p(3);
  p.Rung(0, 3, 1);  // contact at column 1 carries a vertical link
  p.Build();
  struct Case {
    int lastCol;
    // The link sits on the right border of its column. A band ending in column 1 takes the contact
    // without the link, and one ending in column 2 crosses the border and takes both.
    int linkSelected;
  } cases[] = {{1, 0}, {2, 1}};
  for (const Case& c : cases) {
    ASSERT_EQ(p.Band(0, 0, 0, c.lastCol), 0);
    EXPECT_EQ(p.grid->GetEntity(0, 1)->GetSelVLadder(), c.linkSelected) << c.lastCol;
    EXPECT_EQ(p.grid->GetEntity(0, 1)->GetSelLadder(), 1);
  }
}

TEST(LadderSelection, OneColumnBandAnchoredOnALinkSelectsOnlyTheLink) {
  Program p(3);
  p.Rung(0, 3, 1);
  p.Build();
  // This must be set before the band is made, as it changes what a one-column band means: the link
  // on the column's border instead of the cell itself.
  p.sel.m_anchorOnVLink = 1;
  ASSERT_EQ(p.Band(0, 1, 0, 1), 0);
  ASSERT_EQ(p.Records().GetSize(), 1);
  const CDiagramEntity* cell = p.Records().GetRecord(0)->m_entity;
  EXPECT_EQ(cell, p.grid->GetEntity(0, 1));
  // The record names the ordinary cell with the ordinary cell kind. That the link alone is meant
  // can be read from the two flags on the cell, the ladder part 0 and the vertical part 1.
  EXPECT_EQ(p.Records().GetRecord(0)->m_kind, 1);
  EXPECT_EQ(cell->GetSelLadder(), 0);
  EXPECT_EQ(cell->GetSelVLadder(), 1);
  EXPECT_EQ(p.sel.m_selFirstColVLink, 1);
  // The filled rectangle starts CW - VW right of the column's left edge.
  for (double zoom : {1.0, 1.5}) {
    p.geo.zoom = zoom;
    const int columnLeft = kv::Rnd(zoom * (60 + 80));
    // Cell width and link half-width are rounded separately before the subtraction. At zoom 1 the
    // shift is 80 - 8 = 72, at zoom 1.5 it is 120 - 12 = 108.
    EXPECT_EQ(p.sel.GetSelectionInvertRect(0).left() - columnLeft, kv::Rnd(zoom * 80) - kv::Rnd(zoom * 8)) << zoom;
  }
}

TEST(LadderSelection, BandOverTheMiddleOfABoxSelectsTheWholeBox) {
  Program p(3);
  Put(*p.grid, 0, 0, Contact());
  // The arguments are the box's columns and lines, this piece's column and line offset in it, and
  // the anchor. These three calls make one box, three columns wide, over grid columns 1 to 3.
  Put(*p.grid, 0, 1, BoxPiece(3, 1, 0, 0, 0));
  Put(*p.grid, 0, 2, BoxPiece(3, 1, 1, 0, 0));
  Put(*p.grid, 0, 3, BoxPiece(3, 1, 2, 0, 0));
  for (int c = 4; c < 39; ++c) Put(*p.grid, 0, c, Link(1, 0));
  Put(*p.grid, 0, 39, Coil());
  p.Build();
  ASSERT_EQ(p.Band(0, 2, 0, 2), 0);
  EXPECT_EQ(p.Records().GetSize(), 3);
  for (int c = 1; c <= 3; ++c) EXPECT_EQ(p.grid->GetEntity(0, c)->IsSelected(), 1) << c;
  EXPECT_EQ(p.grid->GetEntity(0, 0)->IsSelected(), 0);
  // The stored area grows with the box: the band covered column 2 alone, yet the selection spans
  // columns 1 to 3.
  EXPECT_EQ(p.sel.GetSelectionRect(0), QRect(QPoint(1, 0), QPoint(3, 0)));
}

// A band that touches one piece of a box takes every piece, each at the
// view place that shows it: a move or a paste lays the pieces side by side
// again by these places, so pieces sharing one place end up in one slot.
TEST(LadderSelection, EveryPieceOfABoxKeepsTheViewPlaceThatShowsIt) {
  struct Case {
    const char* what;
    int cols, lines, firstCol, anchor;  // the box on lines 0 .. lines - 1
    int bandLine, bandCol;  // view place the band covers
    // Contacts rather than links in front of the box push it to the end of a view row. With
    // firstCol 6 the box needs columns 6, 7 and 8, but a row ends at column 7.
    bool contactsBefore = false;
  } cases[] = {
      {"input box, band on its first piece", 3, 1, 1, 0, 0, 1},
      {"input box, band on its middle piece", 3, 1, 1, 0, 0, 2},
      {"input box, band on its last piece", 3, 1, 1, 0, 0, 3},
      {"output box drawn at the right end", 3, 1, 37, 2, 0, kW - 2},
      {"output box over two lines, band on the second", 3, 2, 37, 2, 1, kW - 1},
      {"input box over the end of a row", 3, 1, 6, 0, 1, 2, true},
      {"two-line input box after wrapped rows", 3, 2, 6, 0, 1, 2, true},
      {"two-line output box after wrapped rows", 3, 2, 37, 2, 12, kW - 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Program p(4);
    std::set<const CDiagramEntity*> pieces;
    for (int l = 0; l < c.lines; ++l) {
      for (int col = 0; col < 40; ++col) {
        // k is the column's offset inside the box, so 0 up to cols - 1 means a piece and anything
        // else is ordinary wiring.
        const int k = col - c.firstCol;
        if (k >= 0 && k < c.cols) {
          CDiagramEntity* piece = BoxPiece(c.cols, c.lines, k, l, c.anchor);
          Put(*p.grid, l, col, piece);
          pieces.insert(piece);
        } else {
          // The coil goes in where the box leaves column 39 free. A box starting at column 37 with
          // three columns fills 37 to 39 itself, so those cases get no coil.
          Put(*p.grid, l, col,
              col == 39 ? Coil() : (c.contactsBefore && col < c.firstCol ? Contact() : Link(1, 0)));
        }
      }
    }
    p.Build();
    ASSERT_EQ(p.Band(c.bandLine, c.bandCol, c.bandLine, c.bandCol), 0);
    std::set<std::pair<int, int>> places;
    int found = 0;
    for (int i = 0; i < p.Records().GetSize(); ++i) {
      const CDiagramEntity* cell = p.Records().GetRecord(i)->m_entity;
      // The selection may hold cells next to the box as well, and the piece count below must not
      // include them.
      if (pieces.count(cell) == 0) continue;
      ++found;
      // This checks the place in both directions: the view cell at the position the piece reports
      // has to be that same piece, not a neighbour or a link drawn by the row.
      EXPECT_EQ(p.views->GetAtCmt(cell->GetWALineNo(), cell->GetWAColNo()), cell)
          << "piece " << cell->GetLineOffsetNo() << "/" << cell->GetColOffsetNo();
      // Nothing has been moved yet, so the original place and the current one have to agree.
      EXPECT_EQ(cell->GetWAOrgLineNo(), cell->GetWALineNo());
      EXPECT_EQ(cell->GetWAOrgColNo(), cell->GetWAColNo());
      places.insert({cell->GetWALineNo(), cell->GetWAColNo()});
    }
    EXPECT_EQ(found, c.cols * c.lines);
    // The set drops duplicates, so two pieces reporting the same place make it smaller than the
    // number of pieces. The count of records above would not show that.
    EXPECT_EQ(places.size(), pieces.size());
  }
}

CDiagramEntity* EndBox() {
  CDiagramEntity* end = BoxPiece(1, 1, 0, 0, 2);
  // With this command ID in column 39 the line counts as the END line; the test that follows
  // asserts that through IsEndLine before it relies on it.
  end->SetCommandID(0xFFFF);
  return end;
}

TEST(LadderSelection, BandsIntoTheEndLineSelectNothing) {
  Program p(4);
  p.Rung(0, 3);
  for (int c = 0; c < 39; ++c) Put(*p.grid, 1, c, Link(1, 0));
  Put(*p.grid, 1, 39, EndBox());
  p.Build();
  ASSERT_EQ(p.grid->IsEndLine(1), 1);
  const int endRow = 1;
  // A link column of the END line alone.
  EXPECT_EQ(p.Band(endRow, 0, endRow, 1), -2);
  EXPECT_EQ(p.Records().GetSize(), 0);
  // From the line above down to the END box.
  EXPECT_EQ(p.Band(0, kW - 1, endRow, kW - 1), -1);
  EXPECT_EQ(p.Records().GetSize(), 0);
  EXPECT_EQ(p.grid->GetEntity(0, 39)->IsSelected(), 0);
}

TEST(LadderSelection, ClickOnARungCommentSelectsTheWholeComment) {
  Program p(4);
  p.Rung(0, 2);
  // The line kind makes this line a rung comment instead of a ladder line, and the text is its
  // content. Both are set before Build so that the view has a row for it.
  p.grid->GetCmtLine(1)->SetLineKind(1);
  p.grid->GetCmtLine(1)->SetRungComment(QStringLiteral("Pump start"));
  p.Rung(2, 2);
  p.Build();
  ASSERT_EQ(p.sel.SelectCommentAt(1, 3), 1);
  ASSERT_EQ(p.Records().GetSize(), 1);
  EXPECT_EQ(p.Records().GetRecord(0)->m_kind, 4);
  EXPECT_EQ(p.Records().GetRecord(0)->m_cmtLine, p.grid->GetCmtLine(1));
  // The click was in column 3, but the comment fills its row, so the area runs over view columns 0
  // to 7.
  EXPECT_EQ(p.sel.GetSelectionRect(0), QRect(QPoint(0, 1), QPoint(kW - 1, 1)));
  EXPECT_EQ(p.sel.m_moveArmed, 1);
  p.sel.ClearSelectObjArray();
  // A rung comment has no cell, so its mark sits on the line object and clearing has to reset it
  // there.
  EXPECT_EQ(p.grid->GetCmtLine(1)->GetSelect(), 0);
}

TEST(LadderSelection, ClickInTheCommentAreaSelectsANonEmptyLineComment) {
  for (const QString& text : {QStringLiteral("Motor on"), QString()}) {
    Program p(3);
    p.Rung(0, 2);
    // A line comment is kept on the output cell in column 39, although it is shown to the right of
    // the work area.
    p.grid->GetEntity(0, 39)->SetLineComment(text);
    p.Build();
    // The comment area is two columns wide, 8 and 9. A click on either one has to give the same
    // record and the same two-column area.
    for (int col : {kW, kW + 1}) {
      p.sel.ClearSelectObjArray();
      // Resetting the flag by hand keeps the first click from satisfying the check made after the
      // second one.
      p.sel.m_moveArmed = 0;
      const int selected = p.sel.SelectCommentAt(0, col);
      // An empty comment cannot be selected: the result is 0 and no record is made.
      EXPECT_EQ(selected, text.isEmpty() ? 0 : 1) << col;
      if (text.isEmpty()) {
        EXPECT_EQ(p.Records().GetSize(), 0);
        continue;
      }
      ASSERT_EQ(p.Records().GetSize(), 1);
      EXPECT_EQ(p.Records().GetRecord(0)->m_kind, 2);
      EXPECT_EQ(p.grid->GetEntity(0, 39)->IsLineCommentSelected(), 1);
      EXPECT_EQ(p.sel.GetSelectionRect(0), QRect(QPoint(kW, 0), QPoint(kW + 1, 0)));
      EXPECT_EQ(p.sel.m_moveArmed, 1);
    }
  }
}

TEST(LadderSelection, SelectAllTakesEveryViewLineAndItsLines) {
  Program p(31);
  for (int l = 0; l < 30; ++l) p.Rung(l, 2);
  Put(*p.grid, 30, 39, EndBox());  // the END line gets no line record
  p.Build();
  const int rows = p.views->GetLineSize();
  p.sel.SelectAll();
  EXPECT_EQ(p.sel.m_selectAll, 1);
  EXPECT_EQ(p.sel.m_lineSelection, 1);
  EXPECT_EQ(p.sel.m_selLineFrom, 0);
  EXPECT_EQ(p.sel.m_selLineTo, rows - 1);
  EXPECT_EQ(p.box.GetLineSelectArray().GetSize(), 30);
  for (int l = 0; l < 30; ++l) {
    EXPECT_EQ(p.grid->GetEntity(l, 0)->IsSelected(), 1) << l;
    EXPECT_EQ(p.grid->GetEntity(l, 39)->IsSelected(), 1) << l;
  }
  // The right end is column 10, one past the comment columns 8 and 9, so the area of Select All is
  // wider than that of a clicked line comment.
  EXPECT_EQ(p.sel.GetSelectionRect(0), QRect(QPoint(0, 0), QPoint(kW + 2, rows - 1)));
  p.sel.ClearSelectObjArray();
  EXPECT_EQ(p.box.GetLineSelectArray().GetSize(), 0);
  EXPECT_EQ(p.grid->GetEntity(5, 0)->IsSelected(), 0);
}

TEST(LadderSelection, MultiLineOutputChecks) {
  Program p(6);
  for (int l = 0; l < 6; ++l)
    for (int c = 0; c < 39; ++c) Put(*p.grid, l, c, Link(1, 0));
  for (int k = 0; k < 3; ++k) Put(*p.grid, 2 + k, 39, BoxPiece(1, 3, 0, k, 2));
  Put(*p.grid, 0, 39, Coil());
  Put(*p.grid, 1, 39, Coil());
  Put(*p.grid, 5, 39, Coil());
  p.Build();
  struct Case {
    // A range may be edited if it does not cut the box: 2 to 4 and 0 to 5 hold it whole, while 3
    // to 5 loses its top and 0 to 3 its bottom line.
    int first, last, edit;
  } cases[] = {{2, 4, 1}, {0, 5, 1}, {3, 5, 0}, {0, 3, 0}, {1, 2, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(p.sel.CheckEditMultiLineBlock(c.first, c.last), c.edit) << c.first << ".." << c.last;
  EXPECT_EQ(p.sel.CheckAddMultiLineBlock(2), 1);
  EXPECT_EQ(p.sel.CheckAddMultiLineBlock(3), 0);
}

TEST(LadderSelection, RectanglesFollowZoomAndMargins) {
  kv::LadderViewGeometry geo;
  geo.workAreaWidth = kW;
  geo.marginLeft = 60;
  geo.marginTop = 0;
  geo.zoom = 1.25;
  // The rectangles come from the geometry and the stored positions, so neither a container nor
  // views are needed here.
  kv::LadderSelection sel(nullptr, nullptr, &geo);
  sel.SetSelPositionInfo(1, 2, 2, 3);
  const QRect r = sel.GetSelectionInvertRect(0);
  // Cells are 80 by 35 at zoom 1, and the margin is scaled as well. The left edge is 1.25 * (60 +
  // 2 * 80) = 275, the top 1.25 * 35 = 43.75, rounded to 44, and the bottom 1.25 * 105 = 131.25,
  // rounded to 131.
  EXPECT_EQ(r.left(), 275);
  EXPECT_EQ(r.top(), 44);
  EXPECT_EQ(r.right(), 475);
  EXPECT_EQ(r.bottom(), 131);
  geo.zoom = 1.0;
  const QRect line = sel.GetLineSelectionInvertRect(1, 2);
  // The line form starts 2 to the right of the margin and ends after the comment columns, at 60 +
  // 80 * 10 = 860. One column of horizontal scroll takes the right edge to 780.
  EXPECT_EQ(line.left(), 62);
  EXPECT_EQ(line.right(), 60 + 80 * (kW + 2));
  geo.hScroll = 1;
  EXPECT_EQ(sel.GetLineSelectionInvertRect(1, 2).right(), 60 + 80 * (kW - 1 + 2));
}

// ---- Handing the selection on ----

TEST(LadderSelection, HandOverGivesFreshRecordsAndTellsPlainCellsFromOutputs) {
  Program p(5);
  p.Rung(0, 2);
  p.grid->GetCmtLine(1)->SetLineKind(1);
  p.grid->GetCmtLine(1)->SetRungComment(QStringLiteral("Conveyor"));
  p.Rung(2, 2);
  p.grid->GetEntity(2, 39)->SetLineComment(QStringLiteral("Lamp"));
  p.Build();
  struct Case {
    const char* name;
    // The selection is wrapped in a function so that it runs inside the loop, after the previous
    // one was cleared, and not while the table is built.
    std::function<void()> select;
    int result;
    int kind;
  };
  const Case cases[] = {
      {"rung comment", [&] { p.sel.SelectCommentAt(1, 2); }, 0, CVRKSelectObj::kRungComment},
      {"contact", [&] { p.Band(0, 1, 0, 1); }, 0, CVRKSelectObj::kCell},
      {"line comment", [&] { p.sel.SelectCommentAt(2, kW); }, 1, CVRKSelectObj::kLineComment},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    p.sel.ClearSelectObjArray();
    p.sel.m_lineSelection = 0;
    c.select();
    ASSERT_EQ(p.Records().GetSize(), 1);
    CVRKSelectObjArray out;
    int lineMin = 0, lineMax = 0;
    EXPECT_EQ(p.sel.GetSelectedObjArray(out, lineMin, lineMax), c.result);
    ASSERT_EQ(out.GetSize(), 1);
    // A new record naming the same cell or line; the container keeps its own.
    EXPECT_NE(out.GetRecord(0), p.Records().GetRecord(0));
    EXPECT_EQ(out.GetRecord(0)->m_kind, c.kind);
    EXPECT_EQ(out.GetRecord(0)->m_entity, p.Records().GetRecord(0)->m_entity);
    EXPECT_EQ(out.GetRecord(0)->m_cmtLine, p.Records().GetRecord(0)->m_cmtLine);
    EXPECT_EQ(p.Records().GetSize(), 1);
  }
}

TEST(LadderSelection, BandFromColumnZeroToTheOutputBecomesALineSelection) {
  Program p(5);
  for (int l = 0; l < 3; ++l) p.Rung(l, 2);
  p.Build();
  // The coil is drawn in the last work-area column.
  ASSERT_EQ(p.views->GetAtCmt(0, kW - 1), p.grid->GetEntity(0, 39));
  ASSERT_EQ(p.Band(0, 0, 1, kW - 1), 0);
  CVRKSelectObjArray out;
  // No expected result is -5, so the checks below show that the call really wrote both values.
  int lineMin = -5, lineMax = -5;
  p.sel.GetSelectedObjArray(out, lineMin, lineMax);
  // Making the band did not switch the mode; the hand-over does it, when it finds whole lines
  // covered. That is why the flag is read after the call.
  EXPECT_EQ(p.sel.m_lineSelection, 1);
  ASSERT_EQ(p.box.GetLineSelectArray().GetSize(), 2);
  EXPECT_EQ(lineMin, 0);
  EXPECT_EQ(lineMax, 1);
  // Every cell of both lines, once, from the line records.
  EXPECT_EQ(out.GetSize(), 80);
  std::set<const CDiagramEntity*> cells;
  for (int i = 0; i < out.GetSize(); ++i) cells.insert(out.GetRecord(i)->m_entity);
  EXPECT_EQ(cells.size(), 80u);
  EXPECT_EQ(cells.count(p.grid->GetEntity(1, 39)), 1u);
  EXPECT_EQ(cells.count(p.grid->GetEntity(2, 0)), 0u);

  // A band that does not start in column 0 stays a cell selection.
  p.sel.m_lineSelection = 0;
  ASSERT_EQ(p.Band(0, 1, 1, kW - 1), 0);
  CVRKSelectObjArray cellsOnly;
  p.sel.GetSelectedObjArray(cellsOnly, lineMin, lineMax);
  EXPECT_EQ(p.sel.m_lineSelection, 0);
  EXPECT_EQ(p.box.GetLineSelectArray().GetSize(), 0);
}

TEST(LadderSelection, LineSpansOfTheSelectionAndOfItsLineRecords) {
  Program p(6);
  for (int l = 0; l < 5; ++l) p.Rung(l, 2);
  p.grid->GetCmtLine(2)->SetLineKind(1);
  p.grid->GetCmtLine(2)->SetRungComment(QStringLiteral("Alarm"));
  p.Build();
  int orgMin = 0, orgMax = 0, lineMin = 0, lineMax = 0;
  ASSERT_EQ(p.Band(3, 1, 4, 2), 0);
  p.sel.GetStartEndLineNo(p.Records(), orgMin, orgMax, lineMin, lineMax);
  EXPECT_EQ(lineMin, 3);
  EXPECT_EQ(lineMax, 4);
  EXPECT_EQ(orgMin, 3);
  EXPECT_EQ(orgMax, 4);
  // A rung comment counts by the view line it was selected on.
  p.sel.ClearSelectObjArray();
  ASSERT_EQ(p.sel.SelectCommentAt(2, 0), 1);
  // The four variables still hold the results of the last call, which keeps stale values visible:
  // the expected 2 differs from the 3 and 4 found before.
  p.sel.GetStartEndLineNo(p.Records(), orgMin, orgMax, lineMin, lineMax);
  EXPECT_EQ(lineMin, 2);
  EXPECT_EQ(lineMax, 2);
  // Nothing selected: all four -1.
  p.sel.ClearSelectObjArray();
  p.sel.GetStartEndLineNo(p.Records(), orgMin, orgMax, lineMin, lineMax);
  EXPECT_EQ(lineMin, -1);
  EXPECT_EQ(orgMax, -1);
  // Lines 1 .. 3 by the strip: the line records widen the span.
  p.sel.m_anchorLine = 1;
  p.sel.m_anchorCol = 0;
  p.sel.m_curLine = 3;
  p.sel.m_curCol = 0;
  p.sel.SelectLineObjArray(0);
  p.sel.GetStartEndLineNoForLineBlock(orgMin, orgMax, lineMin, lineMax);
  EXPECT_EQ(lineMin, 1);
  EXPECT_EQ(lineMax, 3);
  EXPECT_EQ(orgMin, 1);
  EXPECT_EQ(orgMax, 3);
}

TEST(LadderSelection, MovingCopyFollowsTheDragDistance) {
  kv::LadderSelection sel;
  sel.SetSelPositionInfo(1, 2, 2, 3);
  sel.m_anchorLine = 1;
  sel.m_anchorCol = 2;
  sel.m_curLine = 3;
  sel.m_curCol = 1;
  sel.MoveSelectPoint();
  EXPECT_EQ(sel.m_moveStartLine, 3);
  EXPECT_EQ(sel.m_moveStartCol, 1);
  EXPECT_EQ(sel.m_moveEndLine, 4);
  EXPECT_EQ(sel.m_moveEndCol, 2);
  EXPECT_EQ(sel.m_moveLineFrom, 3);
  EXPECT_EQ(sel.m_moveLineTo, 4);
  // The selection itself stays.
  EXPECT_EQ(sel.GetSelectionRect(0), QRect(QPoint(2, 1), QPoint(3, 2)));
  // Argument 1 asks for the rectangle of the moving copy, 0 for the selection it started from.
  EXPECT_EQ(sel.GetSelectionRect(1), QRect(QPoint(1, 3), QPoint(2, 4)));
}

TEST(LadderSelection, KeyboardBandExtendsFromTheAnchorAndPlainKeysMoveIt) {
  Program p(5);
  p.Rung(0, 3);
  p.Rung(1, 3, 1);  // a link on (1, 1)
  p.Rung(2, 3);
  p.Build();
  p.sel.m_anchorLine = 0;
  p.sel.m_anchorCol = 1;
  p.sel.m_curLine = 2;
  p.sel.m_curCol = 2;
  ASSERT_EQ(p.sel.ExtendBandByKey(0), 0);
  EXPECT_EQ(p.sel.m_bandState, 1);
  EXPECT_EQ(p.Records().GetSize(), 6);
  // Extending again re-spans from the same anchor.
  p.sel.m_curLine = 1;
  ASSERT_EQ(p.sel.ExtendBandByKey(0), 0);
  EXPECT_EQ(p.Records().GetSize(), 4);
  EXPECT_EQ(p.grid->GetEntity(2, 2)->IsSelected(), 0);
  // One column with the cursor on the link of (1, 1): the end takes the link.
  p.sel.m_anchorOnVLink = 0;
  p.sel.m_anchorLine = 1;
  p.sel.m_curCol = 1;
  // The argument says whether the cursor is on a link. Anchor and cursor are both on (1, 1) now,
  // so the band is a single cell.
  ASSERT_EQ(p.sel.ExtendBandByKey(1), 0);
  EXPECT_EQ(p.sel.m_cursorOnVLink, 1);
  EXPECT_EQ(p.grid->GetEntity(1, 1)->GetSelVLadder(), 1);
  // A plain key: nothing selected, the anchor on the cursor.
  p.sel.m_curLine = 2;
  p.sel.m_curCol = 3;
  p.sel.m_lineSelection = 1;
  // The argument asks for the link, but the anchor takes it only if the cell has one: (2, 3) has
  // none and gives 0, while (1, 1) below gives 1.
  p.sel.MoveAnchorByKey(1);
  EXPECT_EQ(p.Records().GetSize(), 0);
  EXPECT_EQ(p.sel.m_anchorLine, 2);
  EXPECT_EQ(p.sel.m_anchorCol, 3);
  EXPECT_EQ(p.sel.m_anchorOnVLink, 0);  // no link there
  EXPECT_EQ(p.sel.m_bandState, 0);
  EXPECT_EQ(p.sel.m_lineSelection, 0);
  p.sel.m_curLine = 1;
  p.sel.m_curCol = 1;
  p.sel.MoveAnchorByKey(1);
  EXPECT_EQ(p.sel.m_anchorOnVLink, 1);
}

// A line selection over a rung comment, a wrapped rung and an output with a
// line comment: kind 4 for the comment line, kind 8 for the link cells only
// the view rows draw, kind 2 for the line comment.
TEST(LadderSelection, LineSelectionRecordsCommentsAndViewOnlyLinks) {
  Program p(3);
  p.grid->GetCmtLine(0)->SetLineKind(1);
  p.grid->GetCmtLine(0)->SetRungComment(QStringLiteral("Start"));
  // Twelve contacts, wider than the work area, and the coil with no links
  // between: the rows draw the links.
  for (int c = 0; c < 12; ++c) Put(*p.grid, 1, c, Contact());
  Put(*p.grid, 1, 39, Coil());
  p.Rung(2, 2);
  p.grid->GetEntity(2, 39)->SetLineComment(QStringLiteral("Pump"));
  p.Build();
  const int rows = p.views->GetLineSize();
  // One row for the comment, at least two for twelve contacts at width 8, and one for the last
  // rung.
  ASSERT_GE(rows, 4);  // the wide rung takes two rows at least
  int fills = 0;
  for (int r = 0; r < rows; ++r) fills += p.views->GetAt(r)->m_fillCells.GetSize();
  // Without at least one cell that the rows themselves add, the check on kind 8 below would have
  // nothing to find.
  ASSERT_GE(fills, 1);
  p.sel.m_anchorLine = 0;
  p.sel.m_anchorCol = 0;
  p.sel.m_curLine = rows - 1;
  p.sel.m_curCol = kW;
  ASSERT_EQ(p.sel.SelectLineObjArray(0), 0);
  int kinds[9] = {};
  for (int i = 0; i < p.Records().GetSize(); ++i) {
    const CVRKSelectObj* r = p.Records().GetRecord(i);
    // These two asserts also guard the counter array: a kind outside 1 to 8 ends the test before
    // it is used as an index.
    ASSERT_GE(r->m_kind, 1);
    ASSERT_LE(r->m_kind, 8);
    ++kinds[r->m_kind];
    if (r->m_kind == CVRKSelectObj::kViewCell) {
      EXPECT_EQ(r->m_entity->IsSelected(), 1);
      EXPECT_EQ(r->m_entity->GetHLadderFlag(), 1);
    }
  }
  EXPECT_EQ(kinds[CVRKSelectObj::kRungComment], 1);
  EXPECT_EQ(kinds[CVRKSelectObj::kLineComment], 1);
  EXPECT_GE(kinds[CVRKSelectObj::kViewCell], 1);
  EXPECT_EQ(p.grid->GetEntity(2, 39)->IsLineCommentSelected(), 1);
  // Line records for the two ladder lines only (not the comment line).
  EXPECT_EQ(p.box.GetLineSelectArray().GetSize(), 2);
  // The rung comment's view position for this view.
  const int view = p.box.GetViewLineInfoIndex(p.views.get());
  // A rung comment keeps a row number for each view, so the view's index in the container is
  // needed to read it.
  EXPECT_EQ(p.grid->GetCmtLine(0)->GetWARungCommentLineNo(view), 0);
  // Clearing undoes every kind; the cells stay alive.
  p.sel.ClearSelectObjArray();
  EXPECT_EQ(p.grid->GetEntity(2, 39)->IsLineCommentSelected(), 0);
  EXPECT_EQ(p.grid->GetCmtLine(0)->GetSelect(), 0);
  EXPECT_EQ(p.grid->GetEntity(1, 11)->IsSelected(), 0);
}

// ---- The band, anchor and cursor rectangles ----

TEST(LadderSelection, LinkOnlyBandStartsAtTheLinkAtEveryZoom) {
  Program p(3);
  p.Rung(0, 3, 2);  // a link on (0, 2)
  p.Build();
  p.sel.m_anchorOnVLink = 1;
  p.sel.m_cursorOnVLink = 0;
  ASSERT_EQ(p.Band(0, 2, 0, 2), 0);
  ASSERT_EQ(p.sel.m_selFirstColVLink, 1);
  // The shift is the cell width less the link half-width: 80 - 8 at zoom 1, 120 - 12 at zoom 1.5.
  for (const auto& [zoom, shift] : {std::pair{1.0, 72}, std::pair{1.5, 108}}) {
    p.geo.zoom = zoom;
    const int columnLeft = kv::Rnd(zoom * (60 + 80 * 2));
    EXPECT_EQ(p.sel.GetSelectionInvertRect(0).left(), columnLeft + shift) << zoom;
  }
}

TEST(LadderSelection, BandEndsOnLinksWidenTheBand) {
  // Zoom 1: a = 8, b = 80; columns 1 and 3 of line 0.
  struct Case {
    const char* name;
    // In the band column 1 means the mouse is still dragging and 2 that the band is done.
    int anchorCol, curCol, anchorOn, curOn, band;
    int dLeft, dRight;
  };
  const Case cases[] = {
      {"one column, both on links: the link zone", 1, 1, 1, 1, 1, 72, 8},
      {"one column, one on a link", 1, 1, 0, 1, 1, 0, 8},
      {"one column, none", 1, 1, 0, 0, 1, 0, 0},
      {"dragging, left end on a link", 3, 1, 0, 1, 1, 72, 0},
      {"dragging, right end on a link", 1, 3, 0, 1, 1, 0, 8},
      {"done, anchor left, both flags", 1, 3, 1, 1, 2, 72, 8},
      {"done, anchor right, cursor on a link", 3, 1, 0, 1, 2, 72, 0},
  };
  kv::LadderViewGeometry geo;
  geo.workAreaWidth = kW;
  geo.marginLeft = 60;
  geo.marginTop = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kv::LadderSelection sel(nullptr, nullptr, &geo);
    sel.m_anchorLine = sel.m_curLine = 0;
    sel.m_anchorCol = c.anchorCol;
    sel.m_curCol = c.curCol;
    sel.m_anchorOnVLink = c.anchorOn;
    sel.m_cursorOnVLink = c.curOn;
    sel.m_bandState = c.band;
    const int c1 = std::min(c.anchorCol, c.curCol);
    const int c2 = std::max(c.anchorCol, c.curCol);
    int single = -1;
    const QRect r = sel.GetDragSelectionInvertRect(single);
    EXPECT_EQ(r.left(), 60 + 80 * c1 + c.dLeft);
    EXPECT_EQ(r.right(), 60 + 80 * (c2 + 1) + c.dRight);
    EXPECT_EQ(r.top(), 0);
    EXPECT_EQ(r.bottom(), 35);
    // The output flag reports a plain single cell, and a link at either end already makes it 0.
    EXPECT_EQ(single, c1 == c2 && c.dLeft == 0 && c.dRight == 0 ? 1 : 0);
  }
}

TEST(LadderSelection, AnchorAndCursorFrames) {
  kv::LadderViewGeometry geo;
  geo.workAreaWidth = kW;
  geo.marginLeft = 60;
  geo.marginTop = 0;
  geo.vScroll = 2;
  kv::LadderSelection sel(nullptr, nullptr, &geo);
  sel.m_anchorLine = 3;  // view line 1 on screen
  sel.m_anchorCol = 2;
  sel.m_curLine = 4;
  sel.m_curCol = 2;
  int single = -1;
  EXPECT_EQ(sel.GetDragOrgSelectionInvertRect(single), QRect(QPoint(220, 35), QPoint(300, 70)));
  EXPECT_EQ(single, 0);
  sel.m_cursorOnVLink = 1;
  EXPECT_EQ(sel.GetDragOrgSelectionInvertRect(single), QRect(QPoint(292, 35), QPoint(308, 70)));
  sel.m_anchorOnVLink = 1;
  // With anchor and cursor both on the link there is no separate anchor frame, which is reported
  // as a rectangle of -1 values.
  EXPECT_EQ(sel.GetDragOrgSelectionInvertRect(single), QRect(QPoint(-1, -1), QPoint(-1, -1)));
  // The cursor frame: the cell, or the zone of its link.
  EXPECT_EQ(sel.GetCellSelectionRect(2, 1, false, 8), QRect(QPoint(220, 35), QPoint(300, 70)));
  EXPECT_EQ(sel.GetCellSelectionRect(2, 1, true, 8), QRect(QPoint(292, 35), QPoint(308, 70)));
  geo.zoom = 1.5;
  // The border is at 1.5 * 300 = 450 and the half-width 8 grows to 12, giving 438 and 462. The
  // top, 52.5, is rounded up to 53.
  EXPECT_EQ(sel.GetCellSelectionRect(2, 1, true, 8), QRect(QPoint(438, 53), QPoint(462, 105)));
}

// A box over lines 2 .. 4 in the output column: a line selection whose first
// or last line cuts it takes the whole box.
TEST(LadderSelection, LineSelectionTakesAMultiLineBoxWhole) {
  Program p(7);
  for (int l = 0; l < 7; ++l)
    for (int c = 0; c < 39; ++c) Put(*p.grid, l, c, Link(1, 0));
  for (int k = 0; k < 3; ++k) Put(*p.grid, 2 + k, 39, BoxPiece(1, 3, 0, k, 2));
  for (int l : {0, 1, 5, 6}) Put(*p.grid, l, 39, Coil());
  p.Build();
  // The three ranges cut the box in its middle, after its first line and before its last line.
  for (const auto& [from, to] : {std::pair{3, 3}, std::pair{0, 2}, std::pair{4, 6}}) {
    SCOPED_TRACE(from);
    p.sel.ClearSelectObjArray();
    p.sel.m_anchorLine = from;
    p.sel.m_anchorCol = 0;
    p.sel.m_curLine = to;
    p.sel.m_curCol = kW;
    ASSERT_EQ(p.sel.SelectLineObjArray(0), 0);
    for (int k = 2; k <= 4; ++k) EXPECT_EQ(p.grid->GetEntity(k, 39)->IsSelected(), 1) << k;
    int boxRecords = 0;
    for (int i = 0; i < p.Records().GetSize(); ++i)
      if (p.Records().GetRecord(i)->m_entity != nullptr && p.Records().GetRecord(i)->m_entity->GetLineCnt() == 3)
        ++boxRecords;
    EXPECT_EQ(boxRecords, 3);
    // Only the band's lines get line records.
    EXPECT_EQ(p.box.GetLineSelectArray().GetSize(), to - from + 1);
  }
}

// The rectangle the fill and the outline use: selection, line block, band.
TEST(LadderSelection, FillRectangleChoosesSelectionLineBlockOrBand) {
  kv::LadderViewGeometry geo;
  geo.workAreaWidth = kW;
  geo.marginLeft = 60;
  geo.marginTop = 0;
  kv::LadderSelection sel(nullptr, nullptr, &geo);
  sel.SetSelPositionInfo(1, 1, 1, 2);  // the selection: line 1, columns 1 .. 2
  const QRect selection(QPoint(140, 35), QPoint(300, 70));
  const QRect lineForm(QPoint(62, 0), QPoint(60 + 80 * (kW + 2), 105));
  const QRect band(QPoint(60, 0), QPoint(300, 105));  // anchor (0, 0) .. cursor (2, 2)
  struct Case {
    const char* name;
    bool hasSelection;
    int bandState, lineBlock, lineSelection;
    bool oneCell;
    int result;
    QRect rect;
  };
  const Case cases[] = {
      {"selection after the release", true, 2, 0, 0, false, 1, selection},
      {"selection while a band is dragged", true, 1, 0, 0, false, 1, band},
      {"line selection", true, 2, 0, 1, false, 1, QRect(QPoint(62, 35), QPoint(60 + 80 * (kW + 2), 70))},
      {"line block drag", false, 1, 1, 1, false, 1, lineForm},
      {"band", false, 1, 0, 0, false, 1, band},
      {"one-cell band", false, 1, 0, 0, true, 0, QRect()},
      {"nothing", false, 0, 0, 0, false, 0, QRect()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sel.m_bandState = c.bandState;
    sel.m_lineBlockMode = c.lineBlock;
    sel.m_lineSelection = c.lineSelection;
    sel.m_anchorLine = sel.m_anchorCol = 0;
    sel.m_curLine = sel.m_curCol = c.oneCell ? 0 : 2;
    // A new empty rectangle for each case, so that the cases with result 0 cannot pass or fail on
    // what the previous case left in it.
    QRect r;
    EXPECT_EQ(sel.GetDragSelectionRgn(r, c.hasSelection), c.result);
    EXPECT_EQ(r, c.rect);
  }
}

}  // namespace
