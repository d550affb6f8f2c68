// The view-line manager of one editor: rows of the whole program, rung by
// rung, the per-view numbers of the lines, partial rebuilds; and the comment
// records and the view-update event record.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ladder_editor/model/VRKCommentData.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderCmtViewManager.h"
#include "ladder_editor/model/VRKMessageEventInfo.h"
#include "ladder_editor/testing/fake_diagram_entity_container.h"
#include "ladder_editor/testing/grid_cells.h"

namespace {

using grid_test::BoxPiece;
using grid_test::Coil;
using grid_test::Contact;
using grid_test::Link;
using grid_test::Put;
using kv::testing::FakeDiagramEntityContainer;

// Contacts 0..lastContact (the first with the vertical flag when joined),
// links up to a coil at 39.
void PutLine(CVRKLadderCmtManager& grid, int line, int lastContact, bool joined = false) {
  // Only column 0 can carry the flag, and it joins the line to the one above, so a joined line
  // belongs to the same rung as its predecessor.
  for (int c = 0; c <= lastContact; ++c) Put(grid, line, c, Contact(joined && c == 0 ? 1 : 0));
  // Together the three steps fill all 40 columns. With lastContact 35 the links take 36 to 38 and
  // the coil 39, so the width a line needs depends on lastContact.
  for (int c = lastContact + 1; c < 39; ++c) Put(grid, line, c, Link(1, 0));
  Put(grid, line, 39, Coil());
}

struct Program {
  explicit Program(int lines) {
    grid.AddLineObArray(lines - 1);
    // The container keeps the address of this object's own grid, so a copied Program would still
    // point at the grid of the first one.
    container.grid = &grid;
  }
  std::unique_ptr<CVRKLadderCmtViewManager> Views() {
    // The manager works through the container's address, so it has to go before the Program does;
    // the tests declare `p` first for that reason.
    return std::make_unique<CVRKLadderCmtViewManager>(&container, nullptr);
  }
  // (first row, row count, rung row count) the line records for view 0.
  std::vector<int> Record(int line) const {
    const CVRKLadderCmtLine* l = grid.GetCmtLine(line);
    return {l->GetWALineNo(0), l->GetWALineCount(0), l->GetWABlkLineCount(0)};
  }
  // Declared ahead of the container so that it is destroyed after it, as the container points to
  // it.
  CVRKLadderCmtManager grid;
  FakeDiagramEntityContainer container;
};

std::vector<std::pair<int, int>> LinesAndBands(const CVRKLadderCmtViewManager& v, int rows) {
  std::vector<std::pair<int, int>> out;
  // GetAt gives null past the last row, so `rows` must not exceed the number of rows built.
  for (int r = 0; r < rows; ++r) out.emplace_back(v.GetAt(r)->m_nLineNo, v.GetAt(r)->m_nRowIndex);
  return out;
}

TEST(ViewManager, WideRungIsShownBandByBand) {
  Program p(3);
  PutLine(p.grid, 0, 35);
  PutLine(p.grid, 1, 35, true);
  auto views = p.Views();
  EXPECT_EQ(views->CreateWAInfoAllLines(32, 1), 5);
  ASSERT_EQ(views->GetLineSize(), 5);
  const std::vector<std::pair<int, int>> expected = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {2, 0}};
  EXPECT_EQ(LinesAndBands(*views, 5), expected);
  for (int r = 0; r < 4; ++r) {
    EXPECT_EQ(views->GetAt(r)->m_nRungRowIndex, r);
    EXPECT_EQ(views->GetAt(r)->m_nRungRowCount, 4);
    EXPECT_EQ(views->GetAt(r)->m_nRungFirstLine, 0);
    EXPECT_EQ(views->GetAt(r)->m_nRungLastLine, 1);
  }
  // Each line's rows are linked to each other.
  EXPECT_EQ(views->GetAt(0)->m_nNextRow, views->GetAt(2)->m_nPrevRow);
  // The value names the link and not the row at its other end: row 0's next equals row 2's
  // previous, whereas row indexes would be 2 and 0. The two lines must therefore have different
  // values.
  EXPECT_NE(views->GetAt(0)->m_nNextRow, views->GetAt(1)->m_nNextRow);
  EXPECT_EQ(views->GetAt(2)->m_nNextRow, -1);

  EXPECT_EQ(p.Record(0), (std::vector<int>{0, 4, 4}));
  EXPECT_EQ(p.Record(1), (std::vector<int>{0, 4, 4}));
  EXPECT_EQ(p.Record(2), (std::vector<int>{4, 1, 1}));
  // Adds 2 to the recorded first row of the lines from row 0 on: 0 becomes 2 and 4 becomes 6.
  views->UpdateCmtLineWALineIndex(0, 2);
  EXPECT_EQ(p.grid.GetCmtLine(0)->GetWALineNo(0), 2);
  EXPECT_EQ(p.grid.GetCmtLine(1)->GetWALineNo(0), 2);
  EXPECT_EQ(p.grid.GetCmtLine(2)->GetWALineNo(0), 6);
}

TEST(ViewManager, RungThatFitsTakesOneRowPerLine) {
  Program p(2);
  PutLine(p.grid, 0, 5);
  PutLine(p.grid, 1, 5, true);
  auto views = p.Views();
  // The links between the last contact and the coil need not be shown in full, so a line filled up
  // to column 39 still fits into 32 columns.
  EXPECT_EQ(views->CreateWAInfoAllLines(32, 1), 2);
  for (int r = 0; r < 2; ++r) {
    EXPECT_EQ(views->GetAt(r)->m_nLineNo, r);
    EXPECT_EQ(views->GetAt(r)->m_nRungRowCount, 2);
  }
  // A negative index is taken as row 0, while one past the end gives null. Callers can rely on
  // null only at the upper end.
  EXPECT_EQ(views->GetAt(-3), views->GetAt(0));
  EXPECT_EQ(views->GetAt(2), nullptr);
  int row = -1;
  // A line has columns 0 to 39, so 45 is found on no row.
  EXPECT_EQ(views->GetCmtColIdxToWACol(row, 0, 45, 32), -1);
  EXPECT_EQ(views->GetCmtColIdxToWACol(row, 0, 4, 32), 4);
  EXPECT_EQ(row, 0);
  // With no first row given there is nothing to rebuild, and the rows must stay as they are.
  EXPECT_EQ(views->RefreshUpdateViewLineInfo(32, -1, 0, -1, -1), 0);
  EXPECT_EQ(views->GetLineSize(), 2);
}

// With a measure of rung comments, a comment takes the rows it needs, its
// rows numbered from 0 like a wrapped line's; the lines after it follow and
// record where they start. Without one (or with a measure of 1) it takes one.
TEST(ViewManager, ARungCommentTakesTheRowsItsMeasureGives) {
  Program p(3);
  PutLine(p.grid, 0, 5);
  p.grid.GetCmtLine(1)->SetLineKind(1);
  p.grid.GetCmtLine(1)->SetRungComment(QStringLiteral("a long comment"));
  PutLine(p.grid, 2, 5);
  auto views = p.Views();
  EXPECT_FALSE(views->MeasuresCommentRows());
  EXPECT_EQ(views->CreateWAInfoAllLines(8, 1), 3);
  std::vector<QString> measured;
  // Captures `measured` by reference. That vector is destroyed before `views`, so the measure must
  // not be called after the test body; it is replaced further down.
  views->SetCommentRows([&measured](const QString& text, int width) {
    measured.push_back(text + QStringLiteral(" %1").arg(width));
    return 3;
  });
  EXPECT_TRUE(views->MeasuresCommentRows());
  EXPECT_EQ(views->CreateWAInfoAllLines(8, 1), 5);
  // The measure is asked once for the comment and gets the full view width; lines with cells do
  // not go through it.
  EXPECT_EQ(measured, std::vector<QString>{QStringLiteral("a long comment 8")});
  EXPECT_EQ(LinesAndBands(*views, 5),
            (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {1, 1}, {1, 2}, {2, 0}}));
  for (int r = 1; r <= 3; ++r) EXPECT_EQ(views->GetAt(r)->m_nLineRowCount, 3);
  EXPECT_EQ(p.Record(2)[0], 4);
  // A measure out of range gives 1 up to 64 rows.
  views->SetCommentRows([](const QString&, int) { return 0; });
  // A measure of 0 still leaves one row, since a line without any row could not be reached in the
  // view.
  EXPECT_EQ(views->CreateWAInfoAllLines(8, 1), 3);
  views->SetCommentRows([](const QString&, int) { return 1000; });
  EXPECT_EQ(views->CreateWAInfoAllLines(8, 1), 2 + 64);
  views->SetCommentRows(nullptr);
  EXPECT_EQ(views->CreateWAInfoAllLines(8, 1), 3);
}

TEST(ViewManager, FillWiresOfAWrappedRow) {
  Program p(1);
  PutLine(p.grid, 0, 35);
  auto views = p.Views();
  ASSERT_EQ(views->CreateWAInfoAllLines(32, 1), 2);
  const CVRKCurrentWorkArea* first = views->GetAt(0);
  const CVRKCurrentWorkArea* second = views->GetAt(1);
  EXPECT_EQ(first->m_fillCells.GetSize(), 0);
  // The fill takes view columns 7 to 30, and 30 - 7 + 1 = 24. It bridges the gap between the
  // wrapped part at the left and the coil, which stays in the last view column, 31.
  EXPECT_EQ(second->m_fillCells.GetSize(), 24);
  EXPECT_NE(second->GetEntityByWACol(7), nullptr);
  EXPECT_NE(second->GetEntityByWACol(30), nullptr);
  EXPECT_EQ(second->GetEntityByWACol(6), nullptr);
  // The second row continues at its left edge, with model column 32 in view column 2.
  EXPECT_EQ(views->GetAtCmt(1, 2), p.grid.GetEntity(0, 32));
  EXPECT_EQ(views->GetAtCmt(1, 31), p.grid.GetEntity(0, 39));
  EXPECT_EQ(views->GetAtCmt(0, 31), nullptr);  // the continuation marker
}

TEST(ViewManager, RebuildingARungThatStartsToWrap) {
  for (const bool refresh : {false, true}) {
    SCOPED_TRACE(refresh ? "refresh" : "update");
    Program p(10);
    for (int l = 0; l < 10; ++l) PutLine(p.grid, l, 3);
    auto views = p.Views();
    ASSERT_EQ(views->CreateWAInfoAllLines(32, 1), 10);
    const int r = p.grid.GetCmtLine(5)->GetWALineNo(0);
    ASSERT_EQ(r, 5);
    for (int c = 4; c <= 35; ++c) {
      // The old cell is deleted and its slot emptied before the new contact goes in, so the grid
      // at no time passes a dead pointer on to Put.
      delete p.grid.GetEntity(5, c);
      p.grid.SetEntity(nullptr, 5, c);
      Put(p.grid, 5, c, Contact());
    }
    if (!refresh) {
      int firstRow = -1;
      int delta = 0;
      EXPECT_EQ(views->UpdateViewLineInfo(firstRow, delta, 32, r, -1), 1);
      EXPECT_EQ(firstRow, r);
      EXPECT_EQ(delta, 1);
    } else {
      EXPECT_EQ(views->RefreshUpdateViewLineInfo(32, r, r, -1, -1), 1);
      for (int l = 0; l < 10; ++l) EXPECT_EQ(p.grid.GetCmtLine(l)->GetWALineNo(0), l <= 5 ? l : l + 1) << l;
    }
    EXPECT_EQ(views->GetLineSize(), 11);
    EXPECT_EQ(views->GetAt(5)->m_nLineNo, 5);
    EXPECT_EQ(views->GetAt(6)->m_nLineNo, 5);
    EXPECT_EQ(views->GetAt(7)->m_nLineNo, 6);
    EXPECT_EQ(p.Record(5), (std::vector<int>{5, 2, 2}));

    views->WARemoveAt(5);
    EXPECT_EQ(views->GetLineSize(), 9);
    EXPECT_EQ(views->GetAt(5)->m_nLineNo, 6);
    int firstRow = 0;
    int delta = 0;
    // After the removal the rows run from 0 to 8, so 9 lies past the end and nothing is rebuilt.
    EXPECT_EQ(views->UpdateViewLineInfo(firstRow, delta, 32, 9, -1), 0);
  }
}

TEST(ViewManager, PositionsInAWrappedRung) {
  Program p(3);
  PutLine(p.grid, 0, 35);
  PutLine(p.grid, 1, 35, true);
  auto views = p.Views();
  ASSERT_EQ(views->CreateWAInfoAllLines(32, 1), 5);
  int row = -1;
  // Model column 33 of line 1 is on line 1's second row (row 3).
  EXPECT_EQ(views->GetCmtColIdxToWAColEx(row, 1, 33, 32), 3);
  EXPECT_EQ(row, 3);
  EXPECT_EQ(views->GetCmtColIdxToWAColEx(row, 1, 39, 32), 31);  // the coil
  // The second argument is a row to start from here, whereas in the Ex form above it is a model
  // line. The same 1 therefore leads to row 2 instead of row 3.
  EXPECT_EQ(views->GetCmtColIdxToWACol(row, 1, 33, 32), 3);
  EXPECT_EQ(row, 2);  // the first row from 1 that shows it: line 0's
  // The leading column of a continuation row shows no model column, hence a negative answer.
  EXPECT_EQ(views->GetWAColToCmtColIdx(3, 0, 32), -2);
  EXPECT_EQ(views->GetCurrentWorkAreaFromCmtColIndex(row, 3, 5), views->GetAt(1));
  EXPECT_EQ(row, 1);
  EXPECT_EQ(views->GetCurrentWorkAreaFromBlkCmtColIndex(row, 0, 0), views->GetAt(0));
  EXPECT_EQ(views->GetCurrentWorkAreaFromBlkCmtColIndex(row, 2, 5), views->GetAt(2));  // shows the output

  // Line 2 gets a wide rung of its own: rebuilt by model lines.
  PutLine(p.grid, 2, 35);
  EXPECT_EQ(views->RefreshUpdateViewLineInfo_Cmt(32, 2, 2, -1, -1), 1);
  EXPECT_EQ(views->GetLineSize(), 6);
  // The new rung begins after the four rows of the first one and now takes two, which brings the
  // total from 5 to 6.
  EXPECT_EQ(p.Record(2), (std::vector<int>{4, 2, 2}));
  EXPECT_EQ(views->GetAt(5)->m_nLineNo, 2);
}

TEST(ViewManager, MultiLineOutputRun) {
  Program p(7);
  for (int k = 0; k < 3; ++k) {
    Put(p.grid, 4, 37 + k, BoxPiece(3, 2, k, 0, 2));
    Put(p.grid, 5, 37 + k, BoxPiece(3, 2, k, 1, 2));
  }
  Put(p.grid, 4, 0, Contact());
  Put(p.grid, 5, 1, Link(1, 1));
  auto views = p.Views();
  CObArray merged;
  CObArray infos;
  EXPECT_EQ(views->GetMultiLineInfo(merged, infos, 3, 6), 1);
  ASSERT_EQ(infos.GetSize(), 1);
  EXPECT_NE(views->IsMultiLine(infos, 5), nullptr);
  EXPECT_EQ(views->IsMultiLine(infos, 3), nullptr);
  const auto* run = static_cast<CVRKMutllineViewLineInfo*>(infos.GetAt(0));
  EXPECT_EQ(run->m_nFirstLine, 4);
  EXPECT_EQ(run->m_nLastLine, 5);
  // The merged line holds the grid's own cells and no copies, taking each column from whichever
  // line has something there.
  EXPECT_EQ(run->m_pMergedLine->GetCell(0), p.grid.GetEntity(4, 0));
  EXPECT_EQ(run->m_pMergedLine->GetCell(1), p.grid.GetEntity(5, 1));
  // The caller deletes the info records itself, but the merged lines go through their own release
  // function because their cells belong to the grid.
  for (CObject* info : infos) delete info;
  CVRKLadderCmtViewManager::ReleaseMergedLines(merged);
  // The grid's cells live on (the sanitizer checks the rest).
  EXPECT_EQ(p.grid.GetEntity(5, 1)->GetVLadderFlag(), 1);
  EXPECT_GT(views->CreateWAInfoAllLines(32, 1), 0);
}

TEST(ViewManager, LastRowWithContent) {
  // Without a container there are no rows to search, and the answer is -1.
  CVRKLadderCmtViewManager alone;
  EXPECT_EQ(alone.GetLastWALine(), -1);
  Program p(4);
  PutLine(p.grid, 1, 3);
  auto views = p.Views();
  views->CreateWAInfoAllLines(32, 1);
  EXPECT_EQ(views->GetLineScroll(), 1);  // raised to the last row with content
  // Setting the scroll position further down must not affect the search for the last row with
  // content, which stays at 1.
  views->SetLineScroll(3);
  EXPECT_EQ(views->GetLastWALine(), 1);
  views->WARemoveAt(0);
  EXPECT_EQ(views->GetLineScroll(), 2);  // follows the removal
}

TEST(ViewManager, ViewIndexOutsideTheFourRecordsNothing) {
  Program p(3);
  PutLine(p.grid, 0, 35);
  p.container.viewIndex = 4;
  auto views = p.Views();
  // The rows are built all the same, 2 + 1 + 1 = 4. Only the notes in the lines are left out, as a
  // line has room for views 0 to 3.
  EXPECT_EQ(views->CreateWAInfoAllLines(32, 1), 4);
  for (int l = 0; l < 3; ++l) {
    for (int v = 0; v < 4; ++v) {
      EXPECT_EQ(p.grid.GetCmtLine(l)->GetWALineNo(v), -1);
      EXPECT_EQ(p.grid.GetCmtLine(l)->GetWALineCount(v), 0);
    }
  }
}

TEST(ViewManager, DeferredUpdateReplacesTheRange) {
  Program p(3);
  auto views = p.Views();
  views->CreateWAInfoAllLines(32, 1);
  views->SetUpdateStart();
  EXPECT_EQ(views->IsUpdateActive(), 1);
  // The pending rows are a list of arrays, each with the rows of one piece. Both objects are
  // created here and handed over; the test does not delete them.
  auto* rows = new CObArray;
  auto* row = new CVRKCurrentWorkArea;
  row->m_nLineNo = 1;
  rows->Add(row);
  views->GetPendingRows().Add(rows);
  // Names the old rows that the pending ones replace. The swap takes place at SetUpdateEnd, so
  // rows and range have to be set before it.
  views->SetUpdateRange(1, 1);
  views->SetUpdateEnd();
  EXPECT_EQ(views->IsUpdateActive(), 0);
  EXPECT_EQ(views->GetLineSize(), 3);
  // The very object passed in is now part of the view, not a copy of it. One row replaced one, so
  // the size stays 3.
  EXPECT_EQ(views->GetAt(1), row);
  EXPECT_EQ(row->m_nLineRowCount, 1);
}

// ---------------------------------------------------------------- records

TEST(EventRecord, FreshRecordAndConversions) {
  CVRKMessageEventInfo info;
  EXPECT_EQ(info.m_nNmemonicFlag, 0);
  EXPECT_EQ(info.m_nRowFlag, 0);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(info.m_rows[static_cast<std::size_t>(k)], -1);
    EXPECT_EQ(info.m_lines[static_cast<std::size_t>(k)], -1);
  }
  Program p(3);
  PutLine(p.grid, 0, 35);
  auto views = p.Views();
  views->CreateWAInfoAllLines(32, 1);
  EXPECT_EQ(info.GetCmtLineIndex(*views, 1), 0);
  EXPECT_EQ(info.GetCmtLineIndex(*views, 3), 2);
  EXPECT_EQ(info.GetCmtLineIndex(*views, views->GetLineSize()), -1);
  // Reset so that the next check shows a negative line being turned away before the container is
  // asked for its view.
  p.container.viewIndexCalls = 0;
  EXPECT_EQ(info.GetWALineIndex(&p.container, *views, -1), -1);
  EXPECT_EQ(p.container.viewIndexCalls, 0);
  EXPECT_EQ(info.GetWALineIndex(&p.container, *views, 3), -1);
  EXPECT_EQ(info.GetWALineIndex(&p.container, *views, 2), 3);
}

// Counts destructions through the overridden destructor, so a list that deletes its records by
// base pointer is counted too. The counter must outlive the objects.
class CountedRungComment : public CVRKRungCommentData {
 public:
  explicit CountedRungComment(int* deaths) : deaths_(deaths) {}
  ~CountedRungComment() override { ++*deaths_; }

 private:
  int* deaths_;
};

TEST(CommentRecords, ListsOwnTheirRecords) {
  int deaths = 0;
  {
    // The inner scope ends the list's life before the count is checked; the test deletes nothing
    // itself.
    CVRKRungCommentDataList list;
    list.Add(new CountedRungComment(&deaths));
    list.Add(new CountedRungComment(&deaths));
    list.GetRecord(0)->SetRungComment(QStringLiteral("start"));
    QString text;
    list.GetRecord(0)->GetRungComment(text);
    EXPECT_EQ(text, QStringLiteral("start"));
  }
  EXPECT_EQ(deaths, 2);
  CVRKLineCommentDataList lines;
  lines.Add(new CVRKLineCommentData);
  lines.GetRecord(0)->SetStepNo(12);
  EXPECT_EQ(lines.GetRecord(0)->GetStepNo(), 12);
}

}  // namespace
