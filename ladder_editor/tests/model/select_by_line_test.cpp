// The selection seen by model line and view row: kinds, extents, sorting and
// column images. These queries never change the grid; each test ends by
// checking that the grid's lines kept their columns.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderCmtViewManager.h"
#include "ladder_editor/testing/fake_diagram_entity_container.h"
#include "ladder_editor/testing/grid_cells.h"

namespace {

using grid_test::Coil;
using grid_test::Contact;
using grid_test::Link;
using kv::testing::FakeDiagramEntityContainer;
using Rec = CVRKSelectObj;

class SelectByLine : public ::testing::Test {
 protected:
  void SetUp() override {
    grid.AddLineObArray(9);
    container.grid = &grid;
    container.viewIndex = 1;
    views.SetEntityContainer(&container);
  }
  void TearDown() override {
    // Each line must still have its 40 slots, whatever the test asked of the grid; the line number
    // is printed on failure.
    for (int l = 0; l < grid.GetSize(); ++l) EXPECT_EQ(grid.GetCmtLine(l)->GetSize(), 40) << l;
  }
  // A view row showing the model line.
  void AddRow(int line) {
    auto* row = new CVRKCurrentWorkArea;
    row->m_nLineNo = line;
    views.Add(row);
  }
  // A cell at the model and view position (origin = position).
  CDiagramEntity* Cell(CDiagramEntity* cell, int line, int col, int row = -2) {
    // The fixture owns the cell from here on. Selection records hold a bare pointer to it, so a
    // cell may stand in several records and outlives the selections, which are local to the tests.
    cells.emplace_back(cell);
    cell->SetLineNo(line);
    cell->SetOrgLineNo(line);
    cell->SetColNo(col);
    cell->SetOrgColNo(col);
    // The default row -2 means "same number as the line". Tests that need a cell off the view set
    // -1 afterwards.
    cell->SetWALineNo(row == -2 ? line : row);
    cell->SetWAOrgLineNo(row == -2 ? line : row);
    cell->SetWAColNo(col);
    cell->SetWAOrgColNo(col);
    cell->SetLineCommentLineNo(line);
    cell->SetLineCommentColNo(col);
    cell->SetWALineCommentLineNo(row == -2 ? line : row);
    return cell;
  }
  Rec* Add(CVRKSelectObjArray& sel, int kind, CDiagramEntity* cell) {
    // The record belongs to sel once added. The returned pointer serves for identity checks and
    // for reading marks the grid puts on it, and must not be deleted by the test.
    auto* r = new Rec(kind, cell);
    sel.Add(r);
    return r;
  }
  Rec* AddRungLine(CVRKSelectObjArray& sel, CVRKLadderCmtLine* line) {
    // A rung-comment record has no cell; its line is carried in m_cmtLine and stays owned by the
    // test.
    auto* r = new Rec(Rec::kRungComment, nullptr);
    r->m_cmtLine = line;
    sel.Add(r);
    return r;
  }

  // Members are destroyed in reverse order, so the grid, to which the container keeps a raw
  // pointer, goes last.
  CVRKLadderCmtManager grid;
  FakeDiagramEntityContainer container;
  CVRKLadderCmtViewManager views;
  std::vector<std::unique_ptr<CDiagramEntity>> cells;
};

TEST_F(SelectByLine, LineKindOfASelection) {
  CVRKLadderCmtLine rungLine;
  struct Case {
    std::vector<int> kinds;
    int expected;
  };
  // Kinds 1 and 2 are combined as bits: {1, 1, 2} gives 1 | 2 = 3, and {2, 2} stays 2 rather than
  // adding up. Rung comments alone give 1, the same value as cells alone would, and mixing them
  // with another kind gives -1, as does an empty selection.
  const Case cases[] = {
      {{1, 1, 2}, 3}, {{2, 2}, 2}, {{4}, 1}, {{4, 4}, 1}, {{4, 1}, -1}, {{}, -1}, {{4, 2}, -1},
  };
  for (const Case& k : cases) {
    CVRKSelectObjArray sel;
    for (int kind : k.kinds) {
      if (kind == 4) {
        AddRungLine(sel, &rungLine);
      } else {
        Add(sel, kind, Cell(Contact(), 0, 0));
      }
    }
    EXPECT_EQ(grid.GetSelObjLineKind(sel, 0, 0), k.expected) << k.kinds.size();
  }
}

TEST_F(SelectByLine, ExtentsOfEmptyAndFilledSelections) {
  CVRKSelectObjArray empty;
  int min = 0;
  int max = 0;
  // An empty selection counts as one line here but as 0 in the two insert queries below, so the
  // results cannot be swapped for one another.
  EXPECT_EQ(grid.GetLineCount(&views, empty, min, max), 1);
  EXPECT_EQ(grid.GetInsertLadderMaxLineCount(empty, min, max), 0);
  // The column query takes max before min, the reverse of the line queries; both are int
  // references, so the compiler does not notice a swap.
  EXPECT_EQ(grid.GetInsertLadderMaxColCount(empty, max, min), 0);

  CVRKSelectObjArray sel;
  Add(sel, 1, Cell(Contact(), 6, 3));
  Add(sel, 1, Cell(Contact(), 4, 7));
  Add(sel, 2, Cell(Contact(), 5, 1));
  EXPECT_EQ(grid.GetLineCount(&views, sel, min, max), 3);
  EXPECT_EQ(min, 4);
  EXPECT_EQ(max, 6);
  EXPECT_EQ(grid.GetInsertLadderMaxColCount(sel, max, min), 7);
  EXPECT_EQ(min, 1);
  EXPECT_EQ(max, 7);
  EXPECT_EQ(grid.GetColCount(6, sel), 1);
}

TEST_F(SelectByLine, OverIndexCheck) {
  struct Case {
    int row;
    int col;
    int expected;
  };
  for (const Case& k : {Case{0, 0, 1}, Case{-1, 3, 0}, Case{2, -1, 0}}) {
    CVRKSelectObjArray sel;
    CDiagramEntity* c = Cell(Contact(), 2, 3);
    c->SetWALineNo(k.row);
    c->SetWAColNo(k.col);
    Add(sel, 1, c);
    EXPECT_EQ(grid.CheckLadderOverIndex(views, sel), k.expected) << k.row << "," << k.col;
  }
  // A rung-comment line is read in this manager's view.
  CVRKLadderCmtLine rungLine;
  // The first argument is the view index, equal to container.viewIndex. Row -1 fails the check and
  // row 4 passes it.
  rungLine.SetWARungCommentLineNo(1, -1);
  CVRKSelectObjArray sel;
  AddRungLine(sel, &rungLine);
  EXPECT_EQ(grid.CheckLadderOverIndex(views, sel), 0);
  rungLine.SetWARungCommentLineNo(1, 4);
  EXPECT_EQ(grid.CheckLadderOverIndex(views, sel), 1);
}

TEST_F(SelectByLine, SortingByLineSharesTheRecords) {
  for (int l = 0; l < 8; ++l) AddRow(l);
  CVRKSelectObjArray sel;
  Rec* a = Add(sel, 1, Cell(Contact(), 5, 0));
  Rec* b = Add(sel, 1, Cell(Contact(), 5, 1));
  Add(sel, 1, Cell(Contact(), 6, 0));
  CVRKSelectObjArray outCells;
  CVRKSelectObjArray outputs;
  CVRKSelectObjArray rungs;
  CVRKSelectObjArray comments;
  EXPECT_EQ(grid.GetSelObjsByLine(views, outCells, outputs, rungs, comments, sel, 5), 2);
  ASSERT_EQ(outCells.GetSize(), 2);
  EXPECT_EQ(outCells.GetAt(0), a);
  EXPECT_EQ(outCells.GetAt(1), b);

  Rec* coil = Add(sel, 1, Cell(Coil(), 5, 39));
  Rec* comment = Add(sel, 2, Cell(Contact(), 5, 2));
  // RemoveAll drops the pointers without deleting, so a and b are still valid in sel when the
  // second call sorts them again. That call counts over the four groups: two contacts, one coil
  // and one line comment.
  outCells.RemoveAll();
  EXPECT_EQ(grid.GetSelObjsByLine(views, outCells, outputs, rungs, comments, sel, 5), 4);
  ASSERT_EQ(outputs.GetSize(), 1);
  EXPECT_EQ(outputs.GetAt(0), coil);
  ASSERT_EQ(comments.GetSize(), 1);
  EXPECT_EQ(comments.GetAt(0), comment);
  // Shared records: emptied, never deleted.
  outCells.RemoveAll();
  // Both these arrays and sel would otherwise delete the same records when they go out of scope.
  outputs.RemoveAll();
  comments.RemoveAll();
  rungs.RemoveAll();
}

TEST_F(SelectByLine, LineCommentGoesToTheLastEntryOfTheImage) {
  CVRKSelectObjArray sel;
  Add(sel, 1, Cell(Contact(), 3, 2));
  Add(sel, 2, Cell(Contact(), 3, 0));
  Add(sel, 1, Cell(Contact(), 4, 1));
  CVRKSelectObjArray image;
  int kinds = 0;
  int orgLine = -5;
  EXPECT_EQ(grid.GetSelObjsByNewLineForCmtLineBlock(views, image, sel, kinds, orgLine, 3, 10, 0, 0), 2);
  ASSERT_EQ(image.GetSize(), 11);
  ASSERT_NE(image.GetRecord(10), nullptr);
  EXPECT_EQ(image.GetRecord(10)->m_kind, Rec::kLineComment);
  ASSERT_NE(image.GetRecord(2), nullptr);
  EXPECT_NE(image.GetRecord(2), sel.GetRecord(0));  // a copy of its own
  // The copied record still points to the same cell. As the image has records of its own, it needs
  // no RemoveAll before it goes out of scope.
  EXPECT_EQ(image.GetRecord(2)->m_entity, sel.GetRecord(0)->m_entity);
  EXPECT_EQ(image.GetRecord(1), nullptr);
  EXPECT_EQ(kinds, 3);
  EXPECT_EQ(orgLine, 3);
}

TEST_F(SelectByLine, RefreshOriginOutLadderLeavesTheWireOut) {
  CVRKSelectObjArray sel;
  Rec* contact = Add(sel, 1, Cell(Contact(), 2, 0));
  std::vector<Rec*> links;
  for (int c = 1; c <= 3; ++c) links.push_back(Add(sel, 1, Cell(Link(1, 0), 2, c)));
  Rec* coil = Add(sel, 1, Cell(Coil(), 2, 39));
  CVRKSelectObjArray out;
  EXPECT_EQ(grid.RefreshOriginOutLadder(out, sel), 2);
  ASSERT_EQ(out.GetSize(), 2);
  EXPECT_EQ(out.GetAt(0), contact);
  EXPECT_EQ(out.GetAt(1), coil);
  // The call also writes to the selection: the records of the links it leaves out get m_dropLink
  // set, while those it passes on keep 0.
  for (Rec* r : links) EXPECT_EQ(r->m_dropLink, 1);
  EXPECT_EQ(contact->m_dropLink, 0);
  out.RemoveAll();  // the records are the selection's
}

TEST_F(SelectByLine, WrappedLineIsListedOnce) {
  AddRow(3);
  AddRow(4);
  AddRow(4);
  AddRow(4);
  std::vector<unsigned int> lines{3};
  EXPECT_EQ(grid.GetCmtLineNoListFromWALineNo(views, lines, 1, 3), 1);
  EXPECT_EQ(lines, (std::vector<unsigned int>{3, 4}));
  // The range reaches past both ends of the four rows and is accepted; it adds nothing because 3
  // and 4 are listed by now.
  EXPECT_EQ(grid.GetCmtLineNoListFromWALineNo(views, lines, -2, 9), 0);
  // Despite the name, 1 means the number is already in the list and 0 that it is not.
  EXPECT_EQ(CVRKLadderCmtManager::CheckNewLineNo(lines, 4), 1);
  EXPECT_EQ(CVRKLadderCmtManager::CheckNewLineNo(lines, 5), 0);
}

TEST_F(SelectByLine, ColumnImageOfARow) {
  // Two model lines: the cell of row 5 stands after a gap of two columns
  // from the selection's first column, and the image is padded to its span.
  CVRKSelectObjArray sel;
  Add(sel, 1, Cell(Contact(), 5, 4));
  Add(sel, 1, Cell(Contact(), 6, 2));
  CVRKSelectObjArray image;
  // The arguments after the image are the line, the largest column and the smallest: 4 - 2 + 1 = 3
  // entries, with the cell of column 4 at index 4 - 2 = 2.
  EXPECT_EQ(grid.GetInsertLadderArraye(&views, image, 5, 4, 2, sel), 3);
  ASSERT_EQ(image.GetSize(), 3);
  for (int k = 0; k < 2; ++k) {
    // A gap in this image is a record without a cell, whereas the images by line leave a null
    // record, so callers must test different things.
    ASSERT_NE(image.GetRecord(k), nullptr);
    EXPECT_EQ(image.GetRecord(k)->m_entity, nullptr);
  }
  EXPECT_EQ(image.GetRecord(2)->m_entity, sel.GetRecord(0)->m_entity);

  // One line: no gap, padded after the cell.
  CVRKSelectObjArray one;
  Add(one, 1, Cell(Contact(), 5, 2));
  CVRKSelectObjArray image2;
  EXPECT_EQ(grid.GetInsertLadderArraye(&views, image2, 5, 4, 2, one), 3);
  EXPECT_EQ(image2.GetRecord(0)->m_entity, one.GetRecord(0)->m_entity);
  CVRKSelectObjArray none;
  CVRKSelectObjArray image3;
  EXPECT_EQ(grid.GetInsertLadderArraye(&views, image3, 5, 4, 2, none), 0);
}

TEST_F(SelectByLine, ColumnImageKeepsEachCellAtItsColumn) {
  // The image is padded to the selection's width once, after its cells:
  // a second cell of the row, or the row's cell after another row's record,
  // keeps its column and the image stays as wide as the selection.
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> cells;  // (view row, column), in order
    std::vector<int> expect;                 // image: index into cells or -1
  };
  // The first column is 2, so an index is the column minus 2. In the second case columns 2 and 4
  // fill entries 0 and 2 and leave a gap at 1. In the third, the cell of row 6 is passed and entry
  // 0 stays a gap, while column 3 goes to entry 1.
  const std::vector<Case> cases = {
      {"two cells, one line", {{5, 2}, {5, 3}}, {0, 1, -1}},
      {"two cells and a gap, two lines", {{5, 2}, {5, 4}, {6, 3}}, {0, -1, 1}},
      {"other row first", {{6, 2}, {5, 3}}, {-1, 1, -1}},
      {"cell at the first column only", {{5, 2}, {6, 4}}, {0, -1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CVRKSelectObjArray sel;
    std::vector<CDiagramEntity*> made;
    for (auto [row, col] : c.cells) made.push_back(Add(sel, 1, Cell(Contact(), row, col))->m_entity);
    CVRKSelectObjArray image;
    const int n = grid.GetInsertLadderArraye(&views, image, 5, 4, 2, sel);
    // The size must be settled before the loop, which uses k to index both the image and c.expect.
    ASSERT_EQ(n, static_cast<int>(c.expect.size()));
    ASSERT_EQ(image.GetSize(), n);
    for (int k = 0; k < n; ++k) {
      ASSERT_NE(image.GetRecord(k), nullptr);
      EXPECT_EQ(image.GetRecord(k)->m_entity, c.expect[k] < 0 ? nullptr : made[c.expect[k]]) << k;
    }
  }
}

TEST_F(SelectByLine, ClearObjArrayUnselectsAndDeletesOnlyRecords) {
  CDiagramEntity* cell = Cell(Contact(), 1, 1);
  CDiagramEntity* commented = Cell(Contact(), 1, 2);
  // The two marks are separate: the record's kind decides whether the cell's own mark, its
  // line-comment mark or the rung line's mark is cleared.
  cell->Select(1);
  commented->LineCommentSelect(1);
  CVRKLadderCmtLine rungLine;
  rungLine.SetSelect(1);
  CObArray sel;
  sel.Add(new Rec(Rec::kCell, cell));
  sel.Add(new Rec(Rec::kLineComment, commented));
  auto* r = new Rec(Rec::kRungComment, nullptr);
  r->m_cmtLine = &rungLine;
  sel.Add(r);
  CVRKLadderCmtManager::ClearObjArray(sel);
  EXPECT_EQ(sel.GetSize(), 0);
  // Reading the cells after the call relies on ClearObjArray deleting just the records; the cells
  // still belong to the fixture, and rungLine is on the stack.
  EXPECT_EQ(cell->IsSelected(), 0);
  EXPECT_EQ(commented->IsLineCommentSelected(), 0);
  EXPECT_EQ(rungLine.GetSelect(), 0);

  CObArray list;
  // This list holds the cell itself, not a record. CreateSelectObjArray wraps it in a new kCell
  // record that created then owns.
  list.Add(cell);
  CVRKSelectObjArray created;
  EXPECT_EQ(CVRKLadderCmtManager::CreateSelectObjArray(created, &list), 1);
  ASSERT_EQ(created.GetSize(), 1);
  EXPECT_EQ(created.GetRecord(0)->m_entity, cell);
  EXPECT_EQ(created.GetRecord(0)->m_kind, Rec::kCell);
}

TEST_F(SelectByLine, EditMarksAndOriginChecks) {
  CVRKSelectObjArrayEx sel;
  CDiagramEntity* marked = Cell(Contact(), 2, 1);
  marked->SetEditInfo(1);
  Add(sel, 1, marked);
  EXPECT_EQ(grid.GetModeLineBlock(sel), 1);
  // Both calls report the edit mark, but the Ex form also clears it. The plain form must come
  // first here, and the last call finds nothing.
  EXPECT_EQ(grid.GetModeLineBlockEx(sel), 1);
  EXPECT_EQ(marked->GetEditInfo(), 0);
  EXPECT_EQ(grid.GetModeLineBlock(sel), 0);

  marked->SetOrgLineNo(7);
  EXPECT_EQ(grid.CheckMyBlocksCurLine(sel, 7, 0, 0), 1);
  EXPECT_EQ(grid.CheckMyBlocksCur1Line(sel, 0, 5, 8), 0);
  EXPECT_EQ(grid.CheckMyBlocksCur1Line(sel, 0, 0, 6), 1);
  EXPECT_EQ(grid.CheckEqualLineBlock(views, sel), 0);
  EXPECT_EQ(grid.CheckEqualLineBlock(views, sel, 7), 1);
}

}  // namespace

namespace {

TEST_F(SelectByLine, ColumnImagesOfOneLine) {
  CVRKSelectObjArray sel;
  Add(sel, 1, Cell(Contact(), 3, 2));
  Add(sel, 1, Cell(Contact(), 3, 9));  // right of the image: passed
  CDiagramEntity* moved = Cell(Contact(), 3, 4);
  moved->SetOrgLineNo(8);
  moved->SetOrgColNo(1);
  Add(sel, 1, moved);
  Add(sel, 1, Cell(Contact(), 4, 2));
  // A null entry in the selection must be passed over by both queries.
  sel.Add(nullptr);

  CVRKSelectObjArray image;
  int kinds = 0;
  int orgLine = 0;
  // With five columns starting at 1, the index is the column minus 1: column 2 goes to 1 and
  // column 4 to 3, while column 9 would be 8 and falls outside. orgLine ends as 8, the origin of
  // the moved cell and not that of the first contact.
  EXPECT_EQ(grid.GetSelObjsByLine(views, image, sel, kinds, orgLine, 3, 5, 0, 1), 4);
  ASSERT_EQ(image.GetSize(), 5);
  EXPECT_EQ(image.GetRecord(1)->m_entity, sel.GetRecord(0)->m_entity);
  EXPECT_EQ(image.GetRecord(3)->m_entity, moved);
  EXPECT_EQ(image.GetRecord(0), nullptr);
  EXPECT_EQ(kinds, 1);
  EXPECT_EQ(orgLine, 8);

  CVRKSelectObjArray byOrigin;
  kinds = 0;
  EXPECT_EQ(grid.GetSelObjsByLineForCmtLineBlock(views, byOrigin, sel, kinds, orgLine, 8, 5, 0, 1), 1);
  // This form has one entry more than the five columns. The moved cell is placed by its origin
  // column, 1 - 1 = 0.
  ASSERT_EQ(byOrigin.GetSize(), 6);
  EXPECT_EQ(byOrigin.GetRecord(0)->m_entity, moved);
  EXPECT_EQ(orgLine, 8);
}

TEST_F(SelectByLine, ViewRowQueries) {
  AddRow(2);
  AddRow(2);
  AddRow(3);
  CVRKSelectObjArray sel;
  Rec* a = Add(sel, 1, Cell(Contact(), 2, 33, 1));
  Add(sel, 1, Cell(Coil(), 2, 39, 1));
  Add(sel, 1, Cell(Contact(), 3, 5, 2));
  CVRKSelectObjArray cellsOut, outputs, rungs, comments;
  EXPECT_EQ(grid.GetSelObjsByWALine(views, cellsOut, outputs, rungs, comments, sel, 1), 2);
  EXPECT_EQ(cellsOut.GetSize(), 1);
  EXPECT_EQ(outputs.GetSize(), 1);
  EXPECT_EQ(grid.GetWALineCount(views, sel, 1), 1);
  // Row 0 shows the same model line as row 1, but the cells stand on row 1, so row 0 counts none.
  EXPECT_EQ(grid.GetWALineCount(views, sel, 0), 0);
  EXPECT_EQ(grid.GetInsertColCount(views, cellsOut, outputs, rungs, comments, 1, 3), 3 + 1);
  EXPECT_EQ(grid.GetInsertStartCol(views, sel, 0, 2), 5);
  EXPECT_EQ(grid.GetInsertStartCol(views, sel, 0, 0), -1);
  cellsOut.RemoveAll();
  outputs.RemoveAll();

  CVRKSelectObjArray image;
  int kinds = 0;
  int orgRow = 0;
  int rowOut = 0;
  // Four columns from 32 cover 32 to 35: the contact goes to 33 - 32 = 1, and the coil at 39 is
  // left out.
  EXPECT_EQ(grid.GetSelWAObjsByLine(views, image, sel, kinds, orgRow, rowOut, 1, 4, 0, 32), 1);
  EXPECT_EQ(image.GetRecord(1)->m_entity, a->m_entity);
  EXPECT_EQ(rowOut, 1);
  EXPECT_EQ(kinds, 1);

  int min = 0, max = 0, minOrg = 0, maxOrg = 0;
  // The coil does not widen the span: columns 5 to 33 give 29, not the 35 that 39 would give.
  EXPECT_EQ(grid.GetMinColAndCount(views, sel, min, max, minOrg, maxOrg), 33 - 5 + 1);
  EXPECT_EQ(grid.GetWALineCount(&views, sel, min, max), 2);
  int lineMin = 0, lineMax = 0;
  EXPECT_EQ(grid.GetInsertWALadderMaxLineCount(views, sel, lineMin, lineMax), 2);

  // Rows 0 and 1 show line 2: the block image gathers both rows' cells.
  CVRKSelectObjArray block;
  kinds = 0;
  int orgLine = 0;
  EXPECT_EQ(grid.GetSelObjsByLineForLineBlock(views, block, sel, kinds, orgLine, 0, 40, 0, 0), 2);
  EXPECT_EQ(orgLine, 2);
}

}  // namespace
