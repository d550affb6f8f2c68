// What the in-place comment popup does to the program, headless: loading a
// rung or line comment, storing it in the grid and the instruction list by
// the block at the line, deleting it under a delete undo record, the
// editor's pending undo record, the online edits sent on Enter and the view
// update on closing. Programs are drawn into a real grid with the real
// instruction list and undo stack.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

#include "ladder_editor/editor/LadderCommentEdit.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/model/VRKUndoData.h"
#include "ladder_editor/model/VRKUndoManager.h"
#include "ladder_editor/testing/ladder_undo_delete.h"
#include "ladder_editor/tests/editor/comment_popup_fixture.h"

namespace {

using namespace comment_popup_test;
using kv::LadderCommentEdit;
using Outcome = kv::LadderCommentEdit::Outcome;

// ---------------------------------------------------------------- loading

TEST(CommentPopupLoad, TextAndNothingThereByWhatStandsThere) {
  // Kind 0 loads the rung comment of a line, kind 1 the line comment of a coil's cell. The null
  // texts mark rows where nothing is put on a cell, so their instruction pointer may be null and
  // is not used.
  const struct {
    const char* name;
    int line, col, kind;
    const char* cellComment;         // put on the cell (coil rows)
    const char* instructionComment;  // put on the instruction afterwards
    const char* text;
    int nothingThere;
    const char* instructionAfter;
  } rows[] = {
      {"rung-comment block", 0, 0, 0, nullptr, nullptr, "first", 0, nullptr},
      {"ladder line", 1, 0, 0, nullptr, nullptr, "", 1, nullptr},
      {"empty line", 2, 0, 0, nullptr, nullptr, "", 1, nullptr},
      {"coil, instruction without comment", 1, 39, 1, "lamp", "", "lamp", 0, "lamp"},
      {"coil, instruction with another comment", 1, 39, 1, "lamp", "pump", "pump", 0, "pump"},
      {"coil, both the same", 1, 39, 1, "lamp", "lamp", "lamp", 0, "lamp"},
      {"no cell there", 2, 5, 1, nullptr, nullptr, "", 1, nullptr},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Program p;
    SmallProgram(p);
    CVRKRealNmemonicData* instruction = p.box.GetRealNmemonicData(row.line, row.col);
    if (row.cellComment != nullptr) {
      ASSERT_NE(instruction, nullptr);
      // The cell is written before and after the instruction, so it ends with the row's own text
      // whatever the instruction's setter does to it. In the second coil row the cell ends with
      // "lamp" and the instruction with "pump", and the popup must open with "pump": the
      // instruction's text wins unless it is empty.
      Coil(p, row.line)->SetLineComment(L(row.cellComment));
      instruction->SetLineComment(L(row.instructionComment));
      // The instruction's own text, whatever its first cell says.
      Coil(p, row.line)->SetLineComment(L(row.cellComment));
    }
    p.Setup(row.line, row.col, row.kind);
    EXPECT_EQ(p.edit.OpeningText(), L(row.text));
    EXPECT_EQ(p.edit.NothingThere(), row.nothingThere);
    EXPECT_EQ(p.edit.Step(), p.box.GetStepNo(row.line, row.col));
    if (row.instructionAfter != nullptr) {
      // Setup itself may write to the program. Where the instruction had no comment and the cell
      // said "lamp", the instruction holds "lamp" after loading, before any commit.
      EXPECT_EQ(instruction->GetLineComment(), L(row.instructionAfter));
      EXPECT_EQ(p.edit.AnchorLine(), row.line);
      EXPECT_EQ(p.edit.AnchorColumn(), row.col);
    }
    // Loading again gives the same.
    EXPECT_EQ(p.edit.LoadText(), L(row.text));
  }
}

TEST(CommentPopupLoad, StepOfTheCellsInstruction) {
  Program p;
  SmallProgram(p);
  p.Setup(4, 39, 1);
  const CVRKRealNmemonicData* out = p.box.GetRealNmemonicData(4, 39);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(p.edit.Step(), out->GetRealStepNo());
  // Rules out a step that merely stayed at 0.
  EXPECT_GT(p.edit.Step(), 0);
  // The same popup is set up a second time, now on an empty cell: -1 has to replace the step kept
  // from the coil.
  p.Setup(2, 5, 1);
  EXPECT_EQ(p.edit.Step(), -1);
}

TEST(CommentPopupLoad, CutToUnitsKeepsSurrogatePairsWhole) {
  const QString clef = QString::fromUcs4(U"\U0001D11E");  // two UTF-16 units
  // The limit counts UTF-16 units. "ab" and the clef make 2 + 2 = 4 units, so a limit of 3 would
  // fall between the halves of the pair and the cut moves back to 2. A Hangul syllable is one
  // unit, so a limit of 2 keeps two of them. Zero and negative limits give an empty text.
  const struct {
    QString text;
    int limit;
    QString kept;
  } rows[] = {
      {L("abc"), 5, L("abc")},
      {L("abcdef"), 3, L("abc")},
      {L("ab") + clef, 3, L("ab")},
      {L("ab") + clef, 4, L("ab") + clef},
      {L("한글한글"), 2, L("한글")},
      {L("x"), 0, QString()},
      {L("x"), -1, QString()},
  };
  for (const auto& row : rows) EXPECT_EQ(LadderCommentEdit::CutToUnits(row.text, row.limit), row.kept) << row.limit;
}

// ---------------------------------------------------------------- rung comments

TEST(CommentPopupRungComment, StoredByTheBlockAtTheLine) {
  const struct {
    const char* name;
    int line;
    const char* text;
    QStringList messages;
    // Grid lines that are comment lines afterwards, with their text.
    std::vector<std::pair<int, const char*>> comments;
    int rungLine;  // where the first rung starts afterwards
  } rows[] = {
      {"rung-comment block", 0, "renamed", {"2824(0,0)"}, {{0, "renamed"}}, 1},
      {"rung block", 1, "above", {"2824(1,1)"}, {{0, "first"}, {1, "above"}}, 2},
      {"no block", 2, "free", {"2824(0,2)"}, {{0, "first"}, {2, "free"}}, 1},
      {"at the grid's size", Program::kLines, "past", {"2824(0,20)"}, {{0, "first"}, {20, "past"}}, 1},
      {"empty text, nothing there", 2, "", {}, {{0, "first"}}, 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Program p;
    SmallProgram(p);
    p.Setup(row.line, 0, 0);
    // Empty text on a line without a comment still reports kStored, not kDeleted, though nothing
    // is written and no message goes out.
    EXPECT_EQ(p.edit.Commit(L(row.text), 1), Outcome::kStored);
    EXPECT_EQ(p.editor.messages, row.messages);
    for (int line = 0; line < p.grid().GetSize(); ++line) {
      const CVRKLadderCmtLine* l = p.grid().GetCmtLine(line);
      QString expected;
      bool comment = false;
      for (const auto& [at, text] : row.comments) {
        if (at == line) {
          comment = true;
          expected = L(text);
        }
      }
      EXPECT_EQ(l->GetLineKind() == 1, comment) << "line " << line;
      if (comment) {
        EXPECT_EQ(l->GetRungComment(), expected) << "line " << line;
      }
    }
    const CVRKBlockNmemonicData* rung = p.nm().GetBlockNmemonicData(row.rungLine);
    ASSERT_NE(rung, nullptr);
    EXPECT_EQ(rung->IsRungCommentBlock(), 0);
    // The rule behind most edits here: the instruction list changed in place must equal the one a
    // fresh manager builds from the grid, in block kinds, lines, steps and instruction names.
    EXPECT_EQ(p.List(), p.Rebuilt());
  }
}

TEST(CommentPopupRungComment, ChangedTextCommitsThePendingRecordTheSameDropsIt) {
  const struct {
    const char* name;
    int line, col, kind;
    const char* text;
    // Undo records on the stack after the commit: 1 if the pending EDIT record was kept, 0 if it
    // was dropped because the text did not change.
    int records;
  } rows[] = {
      {"rung comment changed", 0, 0, 0, "other", 1},
      {"rung comment unchanged", 0, 0, 0, "first", 0},
      {"new rung comment", 2, 0, 0, "new", 1},
      {"empty line left empty", 2, 0, 0, "", 0},
      {"line comment changed", 1, 39, 1, "pump", 1},
      {"line comment unchanged", 1, 39, 1, "lamp", 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Program p;
    SmallProgram(p);
    // Cell and instruction start with the same "lamp", so committing "lamp" counts as unchanged
    // and "pump" as a change.
    if (row.kind == 1) {
      p.box.GetRealNmemonicData(1, 39)->SetLineComment(L("lamp"));
      Coil(p, 1)->SetLineComment(L("lamp"));
    }
    // The record is made before the popup is set up, as the editor does it; the commit then
    // settles it. Either way nothing may stay pending, or the next edit would find a stale record.
    p.PendingEdit(row.line);
    p.Setup(row.line, row.col, row.kind);
    // Committed as on a focus loss: the undo handling does not depend on Enter.
    p.edit.Commit(L(row.text), 0);
    EXPECT_EQ(p.undo().GetPending(), nullptr);
    ASSERT_EQ(p.undo().GetCount(), row.records);
    if (row.records == 1) {
      EXPECT_EQ(p.undo().GetAt(0)->m_nType, CVRKUndoData::kEdit);
    }
  }
}

// ---------------------------------------------------------------- line comments

TEST(CommentPopupLineComment, CellAndInstructionTakeTheText) {
  Program p;
  SmallProgram(p);
  p.Setup(4, 39, 1);
  EXPECT_EQ(p.edit.Commit(L("pump on"), 1), Outcome::kStored);
  EXPECT_EQ(Coil(p, 4)->GetLineComment(), L("pump on"));
  EXPECT_EQ(p.box.GetRealNmemonicData(4, 39)->GetLineComment(), L("pump on"));
  // Unlike a stored rung comment, a line comment moves no lines and sends the editor no message.
  EXPECT_TRUE(p.editor.messages.isEmpty());
  // The other coil keeps its (empty) comment.
  EXPECT_EQ(Coil(p, 3)->GetLineComment(), QString());
}

TEST(CommentPopupLineComment, ALongerTextFromElsewhereKeepsItsFirst24Units) {
  Program p;
  SmallProgram(p);
  const QString thirty = L("abcdefghijklmnopqrstuvwxyz0123");
  Coil(p, 1)->SetLineComment(thirty);
  p.Setup(1, 39, 1);
  // The opening text is not cut: all 30 units are shown although the popup's limit for a line
  // comment is 24.
  ASSERT_EQ(p.edit.OpeningText(), thirty);
  // Committing the unchanged text still writes, and the cut happens here: 30 units become the
  // first 24, "a" to "x", in the cell and in the instruction alike.
  p.edit.Commit(p.edit.OpeningText(), 0);
  EXPECT_EQ(Coil(p, 1)->GetLineComment(), thirty.left(24));
  EXPECT_EQ(p.box.GetRealNmemonicData(1, 39)->GetLineComment(), thirty.left(24));
}

// A box covers several cells but has one instruction, found at its first cell. The popup may be
// opened on another cell of the box and has to work on that first one, its anchor.
TEST(CommentPopupLineComment, ABoxKeepsItsCommentWithTheInstructionAtItsAnchor) {
  Program p;
  SmallProgram(p);
  p.Draw(6, {"C:X0004 ~ B3x1R:mov = ="});
  // The box fills columns 37 to 39. Each cell carries the whole command text, and the cells at 38
  // and 39 get the operand devices. This must be done before Convert, which builds the instruction
  // from the grid.
  for (int col = 37; col < 40; ++col) p.grid().GetEntity(6, col)->SetCmdString(L("MOV D0000 D0001"));
  for (const auto& [col, device] : {std::pair{38, "D0000"}, std::pair{39, "D0001"}}) {
    p.grid().GetEntity(6, col)->GetUsedDeviceEntity()->SetDeviceEntity(p.cat.c.map.GetDeviceEntity(L(device), 1));
  }
  p.Convert();
  CVRKRealNmemonicData* move = p.box.GetRealNmemonicData(6, 37);
  ASSERT_NE(move, nullptr);
  // Makes sure the drawn cells became the one MOV instruction before its comment is tested.
  ASSERT_EQ(move->GetNMemonicName(), L("MOV D0000 D0001"));
  move->SetLineComment(L("fill"));

  // The comment strip of the box's last piece: the instruction's comment.
  p.Setup(6, 39, 1);
  EXPECT_EQ(p.edit.AnchorLine(), 6);
  EXPECT_EQ(p.edit.AnchorColumn(), 37);
  EXPECT_EQ(p.edit.OpeningText(), L("fill"));
  EXPECT_EQ(p.edit.NothingThere(), 0);
  p.edit.Commit(L("buffer"), 1);
  // Opened at column 39, the commit reaches the instruction anchored at 37, and both the first and
  // the last cell of the box read back the new text.
  EXPECT_EQ(move->GetLineComment(), L("buffer"));
  EXPECT_EQ(p.grid().GetEntity(6, 37)->GetLineComment(), L("buffer"));
  EXPECT_EQ(p.grid().GetEntity(6, 39)->GetLineComment(), L("buffer"));
  EXPECT_EQ(p.List(), p.Rebuilt());
}

// ---------------------------------------------------------------- deletion

TEST(CommentPopupDelete, ClearingARungCommentLeavesAnEmptyLadderLineAndUndoBringsItBack) {
  Program p;
  SmallProgram(p);
  p.Comment(2, "second");
  p.Convert();
  const std::vector<BlockView> before = p.List();
  const BlockView laterRung = before.back();
  ASSERT_EQ(laterRung.startLine, 3);

  p.PendingEdit(2);
  p.Setup(2, 0, 0);
  ASSERT_EQ(p.edit.NothingThere(), 0);
  EXPECT_EQ(p.edit.Commit(QString(), 1), Outcome::kDeleted);

  const CVRKLadderCmtLine* line = p.grid().GetCmtLine(2);
  EXPECT_EQ(line->GetLineKind(), 0);
  EXPECT_EQ(line->GetRungComment(), QString());
  for (int col = 0; col < line->GetSize(); ++col) EXPECT_EQ(line->GetCell(col), nullptr);
  EXPECT_EQ(p.nm().GetBlockNmemonicData(2), nullptr);
  EXPECT_EQ(p.List().back(), laterRung);  // later blocks keep their lines and steps
  EXPECT_EQ(p.List(), p.Rebuilt());
  EXPECT_TRUE(p.editor.messages.isEmpty());
  EXPECT_TRUE(p.updates.empty());

  // The pending record was replaced by a delete record and committed.
  EXPECT_EQ(p.undo().GetPending(), nullptr);
  ASSERT_EQ(p.undo().GetCount(), 1);
  const CVRKUndoData* record = p.undo().GetAt(0);
  EXPECT_EQ(record->m_nType, CVRKUndoData::kDelete);
  EXPECT_EQ(record->m_nLadder, 1);
  // Setup was given 11, 12, 13 and 14 as its last four arguments; the record keeps them in the
  // order 14, 13, 11, 12.
  EXPECT_EQ(record->m_nCursor[0], 14);
  EXPECT_EQ(record->m_nCursor[1], 13);
  EXPECT_EQ(record->m_nCursor[2], 11);
  EXPECT_EQ(record->m_nCursor[3], 12);

  // Replaying the popped record must restore the comment line and the instruction list exactly as
  // they were before the deletion.
  ASSERT_EQ(kv::testing::ReplayLadderDelete(p.box, p.box.PopUndo()), 1);
  EXPECT_EQ(p.grid().GetCmtLine(2)->GetLineKind(), 1);
  EXPECT_EQ(p.grid().GetCmtLine(2)->GetRungComment(), L("second"));
  EXPECT_EQ(p.List(), before);
  EXPECT_EQ(p.List(), p.Rebuilt());
}

// A comment line with empty text still counts as a comment: NothingThere is 0, so committing an
// empty text takes the delete path, unlike on a plain empty line. The line becomes a ladder line,
// but since the text did not change no undo record is kept.
TEST(CommentPopupDelete, AnEmptyOpeningTextDropsTheDeleteRecord) {
  Program p;
  SmallProgram(p);
  p.Comment(2, "");
  p.Convert();
  p.PendingEdit(2);
  p.Setup(2, 0, 0);
  ASSERT_EQ(p.edit.NothingThere(), 0);
  ASSERT_EQ(p.edit.OpeningText(), QString());
  EXPECT_EQ(p.edit.Commit(QString(), 0), Outcome::kDeleted);
  EXPECT_EQ(p.grid().GetCmtLine(2)->GetLineKind(), 0);
  EXPECT_EQ(p.undo().GetPending(), nullptr);
  EXPECT_EQ(p.undo().GetCount(), 0);
  EXPECT_EQ(p.List(), p.Rebuilt());
}

TEST(CommentPopupDelete, ClearingALineCommentEmptiesCellAndInstruction) {
  Program p;
  SmallProgram(p);
  CVRKRealNmemonicData* instruction = p.box.GetRealNmemonicData(1, 39);
  instruction->SetLineComment(L("lamp"));
  Coil(p, 1)->SetLineComment(L("lamp"));
  const std::vector<BlockView> before = p.List();
  p.PendingEdit(1);
  p.Setup(1, 39, 1);
  EXPECT_EQ(p.edit.Commit(QString(), 1), Outcome::kDeleted);
  EXPECT_EQ(Coil(p, 1)->GetLineComment(), QString());
  EXPECT_EQ(instruction->GetLineComment(), QString());
  // The list view holds kinds, lines, steps and names but no comments, so clearing a comment must
  // leave it equal.
  EXPECT_EQ(p.List(), before);
  ASSERT_EQ(p.undo().GetCount(), 1);
  EXPECT_EQ(p.undo().GetAt(0)->m_nType, CVRKUndoData::kDelete);
}

// ---------------------------------------------------------------- online

TEST(CommentPopupOnline, EnterSendsTheChangeTheFocusLossDoesNot) {
  struct Row {
    const char* name;
    void (*prepare)(Program&);
    int line, col, kind;
    const char* text;
    // The call sent on Enter, from the step the program gives.
    QString (*expected)(Program&);
  };
  const Row rows[] = {
      {"line comment", [](Program&) {}, 1, 39, 1, "lamp",
       [](Program& p) {  // "lamp" in the controller's bytes: 6C 61 6D 70
         // The step is written as four uppercase hexadecimal digits, so step 1 reads 0001,
         // followed by the text's bytes and a carriage return.
         const QString step = QString::asprintf("%04X", p.box.GetRealNmemonicData(1, 39)->GetRealStepNo());
         return L("InsertLineComment([\"") + step + L("6C616D70") + kCr + L("\"])");
       }},
      {"existing rung comment", [](Program&) {}, 0, 0, 0, "lamp",
       [](Program&) { return L("EditRungComment([\"000006C616D70") + kCr + L("\"])"); }},
      {"new rung comment above a rung", [](Program&) {}, 3, 0, 0, "lamp",
       [](Program& p) {
         const QString step = QString::asprintf("%04X", p.nm().GetBlockNmemonicData(4)->GetBlockStartStepNo());
         return L("InsertRungComment([\"") + step + L("06C616D70") + kCr + L("\"])");
       }},
      {"deleting a lone rung comment above a rung",
       [](Program& p) {
         p.Comment(2, "lone");
         p.Convert();
       },
       2, 0, 0, "",
       [](Program& p) {
         const int step = p.nm().GetBlockNmemonicData(3)->GetBlockStartStepNo();
         return QStringLiteral("DeleteRungComment(%1, 0, %1, 0)").arg(step);
       }},
      {"deleting a line comment",
       [](Program& p) {
         p.box.GetRealNmemonicData(1, 39)->SetLineComment(L("lamp"));
         Coil(p, 1)->SetLineComment(L("lamp"));
       },
       1, 39, 1, "",
       [](Program& p) {
         return QStringLiteral("DeleteLineComment(%1, %1)").arg(p.box.GetRealNmemonicData(1, 39)->GetRealStepNo());
       }},
  };
  for (const Row& row : rows) {
    for (const int byEnter : {1, 0}) {
      SCOPED_TRACE(std::string(row.name) + (byEnter ? " / Enter" : " / focus loss"));
      Program p;
      SmallProgram(p);
      // The starting comments are put in before going online, so the recorded calls come from the
      // commit alone.
      row.prepare(p);
      p.Online();
      p.Setup(row.line, row.col, row.kind);
      p.edit.Commit(L(row.text), byEnter);
      const QStringList sent = p.Sent();
      if (byEnter == 1) {
        ASSERT_EQ(sent.size(), 1) << sent.join(L(" | ")).toStdString();
        EXPECT_EQ(sent.first(), row.expected(p));
        ASSERT_EQ(p.boxes.shown().size(), 1u);  // the online-edit question, answered Yes
      } else {
        EXPECT_TRUE(sent.isEmpty()) << sent.join(L(" | ")).toStdString();
        EXPECT_TRUE(p.boxes.shown().empty());
      }
      // The program takes the change with or without sending, so grid and list must agree in both
      // passes.
      EXPECT_EQ(p.List(), p.Rebuilt());
    }
  }
}

TEST(CommentPopupOnline, ARungCommentPastTheGridIsNotSent) {
  Program p;
  SmallProgram(p);
  p.Online();
  p.Setup(Program::kLines, 0, 0);
  p.edit.Commit(L("past"), 1);
  EXPECT_EQ(p.grid().GetCmtLine(Program::kLines)->GetRungComment(), L("past"));
  EXPECT_EQ(p.editor.messages, QStringList{L("2824(0,20)")});
  EXPECT_TRUE(p.Sent().isEmpty());
  EXPECT_TRUE(p.boxes.shown().empty());
}

// ---------------------------------------------------------------- closing

TEST(CommentPopupClose, OneViewUpdateNamesTheLineTwice) {
  for (const int kind : {0, 1}) {
    SCOPED_TRACE(kind);
    Program p;
    SmallProgram(p);
    p.Setup(kind == 0 ? 2 : 3, kind == 0 ? 0 : 39, kind);
    // Marks the popup as open without a window; the commit has to clear the mark again and send a
    // single view update.
    p.edit.SetActive(1);
    EXPECT_EQ(p.edit.Commit(L("text"), 0), Outcome::kStored);
    EXPECT_EQ(p.edit.IsActive(), 0);
    ASSERT_EQ(p.updates.size(), 1u);
    EXPECT_EQ(p.updates[0].sender, &p.editor);
    EXPECT_EQ(p.updates[0].rowFlag, 0);
    const int line = kind == 0 ? 2 : 3;
    EXPECT_EQ(p.updates[0].lines, (std::array<int, 4>{line, line, -1, -1}));
  }
}

TEST(CommentPopupClose, NothingHappensBeforeSetup) {
  Program p;
  SmallProgram(p);
  // Without Setup there is no container to write to: Commit reports kNothing rather than kStored,
  // and NothingThere starts at 1.
  LadderCommentEdit unbound;
  EXPECT_EQ(unbound.Commit(L("text"), 1), Outcome::kNothing);
  EXPECT_EQ(unbound.NothingThere(), 1);
  EXPECT_TRUE(p.updates.empty());
  EXPECT_EQ(p.List(), p.Rebuilt());
}

}  // namespace
