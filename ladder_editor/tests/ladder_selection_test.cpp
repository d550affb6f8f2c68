// The selection of the ladder editor headless: bands with their box and
// vertical-link rules, the END line, comment clicks, line selections,
// Select All, clearing, the multi-line output checks and the rectangles.

#include <gtest/gtest.h>

#include <memory>

#include "DiagramEntity.h"
#include "LadderSelection.h"
#include "LadderViewGeometry.h"
#include "VRKLadderCmtLine.h"
#include "VRKLadderCmtManager.h"
#include "VRKLadderCmtViewManager.h"
#include "VRKLadderEntityContainer.h"
#include "VRKSelectObj.h"
#include "grid_cells.h"

namespace {

using grid_test::BoxPiece;
using grid_test::Coil;
using grid_test::Contact;
using grid_test::Link;
using grid_test::Put;

// Work-area width in columns. The geometry and the view lines must both use it, or hit positions
// and rows stop matching. It is far below the 40 grid columns (0 to 39) that a rung fills, so view
// columns and grid columns are not interchangeable.
constexpr int kW = 8;

// A program of `lines` lines in a container, one view of width 8 over it
// and a selection bound to both.
struct Program {
  explicit Program(int lines) {
    auto made = std::make_unique<CVRKLadderCmtManager>();
    // Adds one line fewer than asked for, relying on the new manager to hold one line already.
    made->AddLineObArray(lines - 1);
    // Keep the raw pointer before the move hands the manager to the container; `made` must not be
    // used afterwards. `grid` owns nothing.
    grid = made.get();
    box.SetLadderCmtManager(std::move(made));
    geo.workAreaWidth = kW;
    geo.marginLeft = 60;
    geo.marginTop = 0;
  }
  // Contacts 0..last, links to the coil in the last column.
  void Rung(int line, int last, int vlinkCol = -1) {
    for (int c = 0; c <= last; ++c) Put(*grid, line, c, Contact(c == vlinkCol ? 1 : 0));
    for (int c = last + 1; c < 39; ++c) Put(*grid, line, c, Link(1, 0));
    Put(*grid, line, 39, Coil());
  }
  // Call this once the cells are in place and before any selecting: until then the views do not
  // exist and `sel` is bound to nothing.
  void Build() {
    views = std::make_unique<CVRKLadderCmtViewManager>(&box, nullptr);
    views->CreateWAInfoAllLines(kW, 1);
    sel.Bind(&box, views.get(), &geo);
  }
  // Plays a drag from an anchor corner to a current corner, in view rows and columns, and returns
  // the result of SelectObjArray: 0 on success, negative when refused. The old selection is
  // cleared after the corners are set, so clearing has to leave the anchor and current fields
  // alone.
  int Band(int line1, int col1, int line2, int col2) {
    sel.m_anchorLine = line1;
    sel.m_anchorCol = col1;
    sel.m_curLine = line2;
    sel.m_curCol = col2;
    sel.ClearSelectObjArray();
    return sel.SelectObjArray(1);
  }
  CVRKSelectObjArray& Records() { return box.GetSelectArray(); }

  // Declaration order matters: members are destroyed in reverse, so `sel` and `views` go before
  // the container and geometry they point to.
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
  ASSERT_EQ(p.Records().GetSize(), 4);
  for (int l = 0; l < 2; ++l)
    for (int c = 0; c < 2; ++c) {
      EXPECT_EQ(p.grid->GetEntity(l, c)->IsSelected(), 1) << l << "," << c;
      EXPECT_EQ(p.grid->GetEntity(l, c)->GetSelAddFlag(), 0);
    }
  EXPECT_EQ(p.grid->GetEntity(0, 2)->IsSelected(), 0);
  // Selection rectangles are in view cells with x as column and y as row, and both corners are
  // inclusive: this one is two by two.
  EXPECT_EQ(p.sel.GetSelectionRect(0), QRect(QPoint(0, 0), QPoint(1, 1)));

  p.sel.ClearSelectObjArray();
  EXPECT_EQ(p.Records().GetSize(), 0);
  for (int l = 0; l < 2; ++l)
    for (int c = 0; c < 2; ++c) EXPECT_EQ(p.grid->GetEntity(l, c)->IsSelected(), 0);
  // Clearing must also reset the remembered areas, with -1 meaning no position.
  const int area[] = {p.sel.m_selStartLine, p.sel.m_selStartCol, p.sel.m_selEndLine, p.sel.m_selEndCol,
                      p.sel.m_selLineFrom,  p.sel.m_selLineTo,   p.sel.m_moveStartLine, p.sel.m_moveStartCol,
                      p.sel.m_moveEndLine,  p.sel.m_moveEndCol,  p.sel.m_moveLineFrom,   p.sel.m_moveLineTo};
  for (int v : area) EXPECT_EQ(v, -1);
}

TEST(LadderSelection, VerticalLinkOfTheLastColumnNeedsOneColumnMore) {
  Program p(3);
  p.Rung(0, 3, 1);  // contact at column 1 carries a vertical link
  p.Build();
  // The link at column 1 counts as covered only when the band reaches column 2. A band ending at
  // column 1 takes the contact and leaves its link.
  struct Case {
    int lastCol;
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
  // Set before Band, because SelectObjArray takes this flag into account and the clearing inside
  // Band must not lose it.
  p.sel.m_anchorOnVLink = 1;
  ASSERT_EQ(p.Band(0, 1, 0, 1), 0);
  ASSERT_EQ(p.Records().GetSize(), 1);
  const CDiagramEntity* cell = p.Records().GetRecord(0)->m_entity;
  EXPECT_EQ(cell, p.grid->GetEntity(0, 1));
  EXPECT_EQ(p.Records().GetRecord(0)->m_kind, 1);
  EXPECT_EQ(cell->GetSelLadder(), 0);
  EXPECT_EQ(cell->GetSelVLadder(), 1);
  EXPECT_EQ(p.sel.m_selFirstColVLink, 1);
  // The filled rectangle starts CW - VW right of the column's left edge.
  for (double zoom : {1.0, 1.5}) {
    // The selection stays as it is; only the rectangle is worked out again from the changed
    // geometry. At zoom 1.0 the column starts at 140 and the fill at 140 + 80 - 8 = 212; at 1.5
    // they are 210 and 210 + 120 - 12 = 318.
    p.geo.zoom = zoom;
    const int columnLeft = kv::Rnd(zoom * (60 + 80));
    EXPECT_EQ(p.sel.GetSelectionInvertRect(0).left() - columnLeft, kv::Rnd(zoom * 80) - kv::Rnd(zoom * 8)) << zoom;
  }
}

TEST(LadderSelection, BandOverTheMiddleOfABoxSelectsTheWholeBox) {
  Program p(3);
  Put(*p.grid, 0, 0, Contact());
  Put(*p.grid, 0, 1, BoxPiece(3, 1, 0, 0, 0));
  Put(*p.grid, 0, 2, BoxPiece(3, 1, 1, 0, 0));
  Put(*p.grid, 0, 3, BoxPiece(3, 1, 2, 0, 0));
  for (int c = 4; c < 39; ++c) Put(*p.grid, 0, c, Link(1, 0));
  Put(*p.grid, 0, 39, Coil());
  p.Build();
  // The band covers only the middle piece, yet it must grow to columns 1 to 3, since a box can't
  // be selected in part. The rectangle below follows the grown area.
  ASSERT_EQ(p.Band(0, 2, 0, 2), 0);
  EXPECT_EQ(p.Records().GetSize(), 3);
  for (int c = 1; c <= 3; ++c) EXPECT_EQ(p.grid->GetEntity(0, c)->IsSelected(), 1) << c;
  EXPECT_EQ(p.grid->GetEntity(0, 0)->IsSelected(), 0);
  EXPECT_EQ(p.sel.GetSelectionRect(0), QRect(QPoint(1, 0), QPoint(3, 0)));
}

// A one-cell box whose command ID makes its line count as the END line when placed in column 39,
// as IsEndLine confirms below.
CDiagramEntity* EndBox() {
  CDiagramEntity* end = BoxPiece(1, 1, 0, 0, 2);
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
  // A refused band leaves nothing half selected, not even the valid cell in the line above.
  EXPECT_EQ(p.grid->GetEntity(0, 39)->IsSelected(), 0);
}

TEST(LadderSelection, ClickOnARungCommentSelectsTheWholeComment) {
  Program p(4);
  p.Rung(0, 2);
  p.grid->GetCmtLine(1)->SetLineKind(1);
  p.grid->GetCmtLine(1)->SetRungComment(QStringLiteral("Pump start"));
  p.Rung(2, 2);
  p.Build();
  ASSERT_EQ(p.sel.SelectCommentAt(1, 3), 1);
  ASSERT_EQ(p.Records().GetSize(), 1);
  EXPECT_EQ(p.Records().GetRecord(0)->m_kind, 4);
  EXPECT_EQ(p.Records().GetRecord(0)->m_cmtLine, p.grid->GetCmtLine(1));
  // The click was at column 3, but the selection spans the full work area, columns 0 to 7.
  EXPECT_EQ(p.sel.GetSelectionRect(0), QRect(QPoint(0, 1), QPoint(kW - 1, 1)));
  EXPECT_EQ(p.sel.m_moveArmed, 1);
  p.sel.ClearSelectObjArray();
  EXPECT_EQ(p.grid->GetCmtLine(1)->GetSelect(), 0);
}

TEST(LadderSelection, ClickInTheCommentAreaSelectsANonEmptyLineComment) {
  for (const QString& text : {QStringLiteral("Motor on"), QString()}) {
    Program p(3);
    p.Rung(0, 2);
    // The line comment is stored on the entity in column 39, so that is where its selection flag
    // is checked too.
    p.grid->GetEntity(0, 39)->SetLineComment(text);
    p.Build();
    // The comment area is the two columns right of the work area, 8 and 9, and a click in either
    // selects both.
    for (int col : {kW, kW + 1}) {
      p.sel.ClearSelectObjArray();
      // Reset by hand so that the check at the end proves this click armed the move, not the
      // previous one.
      p.sel.m_moveArmed = 0;
      const int selected = p.sel.SelectCommentAt(0, col);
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
  // Taken from the views rather than written as a number, because view rows and grid lines are
  // counted separately.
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
  // The right column is 10, one beyond comment columns 8 and 9.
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
    // A range is editable only if it holds the whole box or none of it. 2..4 fits exactly and 0..5
    // surrounds it, while 3..5, 0..3 and 1..2 each cut through it.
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
  // No container or views are needed: these rectangles come from the stored positions and the
  // geometry alone.
  kv::LadderSelection sel(nullptr, nullptr, &geo);
  sel.SetSelPositionInfo(1, 2, 2, 3);
  const QRect r = sel.GetSelectionInvertRect(0);
  // Left is 1.25 * (60 + 2 * 80) = 275, and right is the far edge of column 3, 1.25 * (60 + 4 *
  // 80) = 475. Top and bottom fit a row height of 35: 43.75 and 131.25, rounded.
  EXPECT_EQ(r.left(), 275);
  EXPECT_EQ(r.top(), 44);
  EXPECT_EQ(r.right(), 475);
  EXPECT_EQ(r.bottom(), 131);
  geo.zoom = 1.0;
  const QRect line = sel.GetLineSelectionInvertRect(1, 2);
  EXPECT_EQ(line.left(), 62);
  EXPECT_EQ(line.right(), 60 + 80 * (kW + 2));
  geo.hScroll = 1;
  // Scrolling by one column pulls the right edge in by one column width, from 860 to 780.
  EXPECT_EQ(sel.GetLineSelectionInvertRect(1, 2).right(), 60 + 80 * (kW - 1 + 2));
}

}  // namespace
