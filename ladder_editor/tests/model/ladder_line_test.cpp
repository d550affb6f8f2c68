// One model line, the line array and a view row.

#include <gtest/gtest.h>

#include <QPoint>

#include <memory>
#include <vector>

#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/testing/grid_cells.h"

namespace {

using grid_test::BoxPiece;
using grid_test::Contact;
using grid_test::Link;

// A new line has no slots, as NewLineDefaults checks, so SetSize has to run before a test puts
// cells into it.
std::unique_ptr<CVRKLadderCmtLine> LineOf(int slotCount) {
  auto line = std::make_unique<CVRKLadderCmtLine>();
  line->SetSize(slotCount);
  return line;
}

TEST(LadderLine, NewLineDefaults) {
  const CVRKLadderCmtLine line;
  EXPECT_EQ(line.GetSize(), 0);
  EXPECT_EQ(line.GetLineKind(), 0);
  EXPECT_EQ(line.GetStartStepNo(), -1);
  EXPECT_EQ(line.GetRungOK(), 1);
  EXPECT_EQ(line.GetUserFuncEntity(), nullptr);
  for (int v = 0; v < 4; ++v) {
    EXPECT_EQ(line.GetWALineNo(v), -1);
    EXPECT_EQ(line.GetWALineCount(v), 0);
  }
}

TEST(LadderLine, KindTwoIsStoredAsALadderLine) {
  struct Case {
    int set;
    int kind;
  };
  // Only the 2 changes on the way in and reads back as 0; 1 and 0 read back as they were set.
  for (const Case c : {Case{2, 0}, Case{1, 1}, Case{0, 0}}) {
    CVRKLadderCmtLine line;
    line.SetLineKind(c.set);
    EXPECT_EQ(line.GetLineKind(), c.kind) << c.set;
  }
}

// A setter given view 4 or -1 drops the value, and a getter given such a view answers as for an
// unset one: -1 for a line number, 0 for a count.
TEST(LadderLine, PerViewMembersTakeOnlyViewsZeroToThree) {
  CVRKLadderCmtLine line;
  line.SetWALineNo(3, 7);
  line.SetWALineNo(4, 9);
  line.SetWALineNo(-1, 9);
  line.SetWALineCount(4, 5);
  line.SetWABlkLineCount(4, 5);
  EXPECT_EQ(line.GetWALineNo(3), 7);
  EXPECT_EQ(line.GetWALineNo(4), -1);
  EXPECT_EQ(line.GetWALineNo(-1), -1);
  EXPECT_EQ(line.GetWALineCount(4), 0);
  EXPECT_EQ(line.GetWABlkLineCount(4), 0);
  // Views 0 to 2 must still be unset, which shows that the rejected writes of 9 did not land in a
  // neighbouring view.
  for (int v = 0; v < 3; ++v) EXPECT_EQ(line.GetWALineNo(v), -1);
}

// IsNull looks at the slots alone, so a rung comment line without cells is still null and is told
// apart through the out parameter. IsNothing answers 1 as soon as there is a cell or a rung
// comment, in spite of its name.
TEST(LadderLine, EmptinessQueries) {
  struct Case {
    const char* name;
    int kind;
    bool cell;
    int isNull, isComment, isNothing;
  };
  const Case cases[] = {
      {"40 empty slots", 0, false, 1, 0, 0},
      {"one cell", 0, true, 0, 0, 1},
      {"rung comment", 1, false, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto line = LineOf(40);
    line->SetLineKind(c.kind);
    if (c.cell) line->SetAt(17, Contact());
    // No case expects -5, so the check below passes only if IsNull writes its out parameter.
    int isComment = -5;
    EXPECT_EQ(line->IsNull(isComment), c.isNull);
    EXPECT_EQ(isComment, c.isComment);
    EXPECT_EQ(line->IsNothing(), c.isNothing);
  }
}

// The line holds a contact at 0, links at 1..36 and a three-column output box at 37..39. The
// queries differ in whether they stop at the output, skip the links or count the columns behind
// the last contact.
TEST(LadderLine, OutputBoxAtTheEnd) {
  auto line = LineOf(40);
  line->SetAt(0, Contact());
  for (int c = 1; c < 37; ++c) line->SetAt(c, Link(1, 0));
  for (int k = 0; k < 3; ++k) line->SetAt(37 + k, BoxPiece(3, 1, k, 0, 2));
  int n = 0;
  EXPECT_EQ(line->GetOutLadderIndex(n), 37);
  EXPECT_EQ(n, 3);
  int start = 0;
  // This form returns the last piece of the box, at column 39, and hands back its first column,
  // 37, through the second parameter.
  EXPECT_EQ(line->GetOutLadderIndex(n, start), line->GetCell(39));
  EXPECT_EQ(start, 37);
  EXPECT_EQ(line->GetLadderLastCol(), 0);
  // Links and output columns both count here: 40 - 0 - 1 = 39 behind the contact at column 0. The
  // plain line below, with its contact at 3, gives 40 - 3 - 1 = 36.
  EXPECT_EQ(line->GetLadderStreamCount(), 39);
  EXPECT_EQ(line->IsCurrentLineOutLaddert(), 1);
  int multi = 0;
  // 32 is the ladder code of a link, so the links at 1..36 are passed over and the contact at 0 is
  // the answer.
  EXPECT_EQ(line->GetLadderLastIndex(32, multi), 0);
  EXPECT_EQ(multi, 0);
  int after = 0;
  EXPECT_EQ(line->GetLadderLastIndexNormal(after), 39);
  EXPECT_EQ(after, 0);

  // Without output: no index and a zero count.
  auto plain = LineOf(40);
  plain->SetAt(3, Contact());
  // n still holds 3 from the box above, so the zero below proves that a failed search resets the
  // count.
  EXPECT_EQ(plain->GetOutLadderIndex(n), -1);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(plain->GetLadderStreamCount(), 36);
  EXPECT_EQ(plain->GetLadderLastIndexNormal(after), 3);
  EXPECT_EQ(after, 36);
}

// The clone takes over the kind, the comment and the per-view positions, but neither the slots nor
// the start step: the cell at 5 and step 44 are left behind, giving size 0 and step -1.
TEST(LadderLine, CloneOfARungCommentLine) {
  auto line = LineOf(40);
  line->SetLineKind(1);
  line->SetRungComment(QStringLiteral("pump start"));
  line->SetRungCommentLineNo(12);
  line->SetRungCommentColNo(0);
  line->SetWARungCommentLineNo(1, 30);
  line->SetWALineNo(1, 30);
  line->SetWALineCount(1, 2);
  line->SetStartStepNo(44);
  line->SetAt(5, Contact());
  const std::unique_ptr<CVRKLadderCmtLine> clone(line->Clone(nullptr, nullptr));
  EXPECT_EQ(clone->GetSize(), 0);
  EXPECT_EQ(clone->GetLineKind(), 1);
  EXPECT_EQ(clone->GetRungComment(), QStringLiteral("pump start"));
  EXPECT_EQ(clone->GetRungCommentLineNo(), 12);
  EXPECT_EQ(clone->GetWARungCommentLineNo(1), 30);
  EXPECT_EQ(clone->GetWALineNo(1), 30);
  EXPECT_EQ(clone->GetWALineCount(1), 2);
  EXPECT_EQ(clone->GetStartStepNo(), -1);
}

// Lines A, B, C ... each holding one cell numbered with its place.
struct Lines {
  // The letter travels with its line while the cell keeps the number it was given, so a test can
  // check the order and the renumbering separately.
  explicit Lines(int n) {
    for (int i = 0; i < n; ++i) {
      auto* line = new CVRKLadderCmtLine;
      line->SetSize(2);
      line->SetRungComment(QString(QChar(u'A' + i)));
      CDiagramEntity* cell = Contact();
      cell->SetLineNo(i);
      line->SetAt(0, cell);
      lines.Add(line);
    }
  }
  QString Order() const {
    QString s;
    for (int i = 0; i < lines.GetSize(); ++i) s += lines.GetLine(i)->GetRungComment();
    return s;
  }
  // Searches by letter, so it finds a line wherever it was moved to; -99 means that no line has
  // that letter.
  int CellLine(QChar name) const {
    for (int i = 0; i < lines.GetSize(); ++i) {
      if (lines.GetLine(i)->GetRungComment() == QString(name)) return lines.GetLine(i)->GetCell(0)->GetLineNo();
    }
    return -99;
  }
  CVRKLadderCmt lines;
};

// The target is an index from before the move, and the moved lines go in front of the line
// standing there. Moving C from 2 to 5 therefore leaves it at index 4, just before F. A target
// inside the block, or an index outside the array, leaves the order as it was.
TEST(LadderLines, ChangeIndexMovesLines) {
  struct Case {
    int to, from, count;  // count 0: the one-line form
    int n;
    const char* order;
  };
  const Case cases[] = {
      {5, 2, 0, 6, "ABDECF"},    // C ends just before F
      {1, 4, 0, 6, "AEBCDF"},    //
      {6, 2, 2, 8, "ABEFCDGH"},  //
      {1, 4, 2, 8, "AEFBCDGH"},  //
      {3, 3, 1, 6, "ABCDEF"},    // to = from
      {9, 2, 0, 6, "ABCDEF"},    // past the end
      {2, 5, 3, 6, "ABCDEF"},    // block past the end
      {3, 2, 2, 6, "ABCDEF"},    // into itself
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order);
    Lines l(c.n);
    if (c.count == 0) {
      l.lines.ChangeIndex(c.to, c.from);
    } else {
      l.lines.ChangeIndex(c.to, c.from, c.count);
    }
    EXPECT_EQ(l.Order(), QString::fromLatin1(c.order));
  }
}

// Taking two lines out above the target shifts it up, so the block lands at 6 - 2 = 4. Only moved
// lines are renumbered: E now stands at index 2 while its cell still says 4. Moving up, nothing
// shifts and the block starts at the target itself.
TEST(LadderLines, BlockMovedDownIsNumberedWhereItStands) {
  Lines l(8);
  l.lines.ChangeIndex(6, 2, 2);
  EXPECT_EQ(l.CellLine(u'C'), 4);
  EXPECT_EQ(l.CellLine(u'D'), 5);
  EXPECT_EQ(l.CellLine(u'E'), 4);  // untouched

  Lines up(8);
  up.lines.ChangeIndex(1, 4, 2);
  EXPECT_EQ(up.CellLine(u'E'), 1);
  EXPECT_EQ(up.CellLine(u'F'), 2);
}

// Both the current and the original line number are set, and the column goes back from 5 to 0. A
// null line has to be accepted without effect.
TEST(LadderLines, UpdateLineNoOfARungCommentLine) {
  CVRKLadderCmt lines;
  CVRKLadderCmtLine line;
  line.SetLineKind(1);
  line.SetRungCommentColNo(5);
  lines.UpdateLineNo(&line, 9);
  lines.UpdateLineNo(nullptr, 9);
  EXPECT_EQ(line.GetRungCommentLineNo(), 9);
  EXPECT_EQ(line.GetRungCommentOrgLineNo(), 9);
  EXPECT_EQ(line.GetRungCommentColNo(), 0);
}

// At width 32 the first row ends at column 31 and the second at 59. An output of three columns
// lowers both ends by three, to 28 and 56, so column 28 still fits the first row and 29 falls into
// the second.
TEST(LadderLine, EndPositionOfWrappedRows) {
  const CVRKLadderCmtLine line;
  struct Case {
    int hasOut, col, outCols, width, end;
  };
  const Case cases[] = {
      {0, 40, 0, 32, 59}, {0, 31, 0, 32, 31}, {0, 20, 0, 32, 31},
      {1, 28, 3, 32, 28}, {1, 29, 3, 32, 56}, {0, 39, 0, 8, 41},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(line.GetEndPos(c.hasOut, c.col, c.outCols, c.width), c.end) << c.col << " " << c.width;
  }
}

TEST(LadderLine, RungCommentHitExcludesRightAndBottomEdges) {
  CVRKLadderCmtLine line;
  // Left 10 and width 100 cover x 10..109; top 20 and height 16 cover y 20..35.
  line.SetLineRect(10, 20, 100, 16);
  EXPECT_EQ(line.GetRungCommentHitCode(QPoint(10, 20)), 1);
  EXPECT_EQ(line.GetRungCommentHitCode(QPoint(109, 35)), 1);
  EXPECT_EQ(line.GetRungCommentHitCode(QPoint(110, 25)), 0);
  EXPECT_EQ(line.GetRungCommentHitCode(QPoint(50, 36)), 0);
}

// The last argument picks a row index that is looked up in each array. The result is -1 without
// arrays, -2 when no array has an uncut row at that index, and 0 here once the first array has
// one.
TEST(LadderLine, StartFlagOverRowArrays) {
  const CVRKLadderCmtLine line;
  CObArray arrays[2];
  CVRKCurrentWorkArea complete, cut;
  complete.m_nCutComplete = 1;
  // The arrays hold the same stack object three times, so they must not delete their elements.
  arrays[0].Add(&complete);
  arrays[0].Add(&complete);
  arrays[1].Add(&complete);
  EXPECT_EQ(line.GetStartFlag(2, nullptr, nullptr, 0, 1), -1);
  EXPECT_EQ(line.GetStartFlag(2, arrays, nullptr, 0, 1), -2);
  arrays[0].SetAt(1, &cut);
  EXPECT_EQ(line.GetStartFlag(2, arrays, nullptr, 0, 1), 0);
  EXPECT_EQ(line.GetStartFlag(2, arrays, nullptr, 0, 2), -2);  // no array has a third row
}

TEST(LadderLine, SelectionQueries) {
  CVRKLadderCmtLine line;
  // These locals own the cells and are declared before the selection, so they outlive the records
  // that point at them.
  std::unique_ptr<CDiagramEntity> out(BoxPiece(1, 1, 0, 0, 2));
  std::unique_ptr<CDiagramEntity> left(BoxPiece(2, 1, 0, 0, 1));
  std::unique_ptr<CDiagramEntity> contact(Contact());
  out->SetWALineNo(4);
  left->SetWALineNo(4);
  contact->SetWALineNo(4);
  CVRKSelectObjArray sel;
  sel.Add(new CVRKSelectObj(CVRKSelectObj::kCell, contact.get()));
  sel.Add(new CVRKSelectObj(CVRKSelectObj::kLineComment, out.get()));
  sel.Add(new CVRKSelectObj(CVRKSelectObj::kViewCell, left.get()));
  sel.Add(new CVRKSelectObj(CVRKSelectObj::kCell, out.get()));
  // The output has two records, but only its kCell record counts; the line comment record does
  // not.
  EXPECT_EQ(line.GetOutLadderCount(nullptr, sel), 1);
  EXPECT_EQ(line.GetOutLadderInPasteLadder(sel, 4), out.get());
  EXPECT_EQ(line.GetOutLadderInPasteLadder(sel, 5), nullptr);
  EXPECT_EQ(line.GetLeftLadderInPasteLadder(sel, 4), left.get());
  // The search passes the line comment record, which comes first, and takes the kCell record out
  // of the selection. The caller then owns that record, hence the unique_ptr.
  const std::unique_ptr<CVRKSelectObj> taken(line.GetDeletedEntity(sel, out.get()));
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(taken->m_kind, CVRKSelectObj::kCell);
  EXPECT_EQ(sel.GetSize(), 3);
  EXPECT_EQ(line.GetDeletedEntity(sel, out.get()), nullptr);  // the kind-2 record stays
}

TEST(CurrentWorkArea, DeletesItsFillCells) {
  auto row = std::make_unique<CVRKCurrentWorkArea>();
  EXPECT_EQ(row->m_nOutStartCol, -1);
  EXPECT_EQ(row->m_nCutComplete, 0);
  // Nothing else owns this record or its link, so the row's destructor has to delete both.
  row->m_fillCells.Add(new CVRKSelectObj(CVRKSelectObj::kViewCell, Link(1, 0)));
  row->m_fillColumns.push_back(31);
  row.reset();  // the sanitizer reports a leak otherwise
}

}  // namespace
