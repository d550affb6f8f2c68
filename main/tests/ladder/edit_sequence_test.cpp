// One program through many edits: random sequences of the edits an
// engineer makes in the program window (edit_sequence.h), the program's
// invariants checked after every step, and the sequences that once broke
// them as fixed rows. A failure prints the seed and the shortest list of
// steps that still fails, which KV_EDIT_STEPS replays:
//   KV_EDIT_STEPS='cell 0 0 F3 X1; undo 1 0' kelvarion_edit_tests --gtest_filter='EditSequence.*'
// KV_EDIT_SEEDS=<n> runs n fresh seeds more (KV_EDIT_STEP_COUNT steps each,
// 30 by default), for long runs on a developer's machine; KV_EDIT_SEED=<s>
// runs seed s alone, its steps echoed as they run with the rungs and the
// ladder each leaves; KV_EDIT_SHOTS=<folder> saves the window after each
// echoed step (step-<n>.png).

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "main/testing/edit_sequence.h"
#include "main/testing/program_driver.h"

namespace {

using kv::testing::EditSequence;
using kv::testing::EditStep;

class EditSequenceTest : public ::testing::Test {
 protected:
  // Runs the steps; on a failure, the shortest list of steps that fails.
  void Expect(const std::vector<EditStep>& steps, const std::string& what) {
    const QString fault = sequence.Run(steps);
    if (fault.isEmpty()) return;
    const std::vector<EditStep> shortest = sequence.Shrink(steps);
    const QString again = sequence.Run(shortest);
    ADD_FAILURE() << what << ": " << fault.toStdString() << "\n  shortest steps (" << shortest.size()
                  << "): " << kv::testing::StepsText(shortest).toStdString() << "\n  which fail with: "
                  << (again.isEmpty() ? std::string("(nothing: they failed only once)") : again.toStdString());
  }

  // Steps, and the rungs of the list they leave.
  struct StepsAndRungs {
    const char* steps;
    const char* rungs;
  };

  // Runs each row's steps, which must hold every rule, and expects its rungs.
  template <std::size_t N>
  void ExpectEachRungs(const StepsAndRungs (&rows)[N]) {
    for (const StepsAndRungs& row : rows) ExpectRungs(row.steps, row.rungs);
  }

  // Runs the steps, which must hold every rule, and expects the rungs of the
  // list they leave.
  void ExpectRungs(const char* steps, const char* rungs) {
    SCOPED_TRACE(steps);
    const QString fault = sequence.Run(kv::testing::ParseSteps(QString::fromLatin1(steps)));
    EXPECT_TRUE(fault.isEmpty()) << fault.toStdString();
    EXPECT_EQ(sequence.LastRungs().join(QLatin1String(" | ")).toStdString(), rungs);
  }

  kv::testing::ProgramDriver program;
  EditSequence sequence{program};
};

// The sequences that broke a rule once, each the shortest that did.
TEST_F(EditSequenceTest, FixedRows) {
  const char* const rows[] = {
      // Insert Line over every line, then undo twice: a crash.
      "list-type 0 LOAD X0,OUT Y0; select-all; insert-line here; undo 2 0",
      // A rung comment typed in the list while the ladder had every line
      // selected: its line pushed the grid's last line out, and the next
      // edit cleared the selection through it.
      "select-all; list-rung-comment 3 tank low; insert-line here",
      "select-all; list-rung-comment 0 tank low; list-rung-comment 0 pump; insert-line here",
      "select-all; rung-comment 3 0 tank low; insert-line here",
      // Every line selected, then a contact placed in a rung in front of
      // rows in error: the rows drawn again freed lines the selection named.
      "list-rung 0 AND X1,OR X2,AND X1; select-all; cell 1 1 F3 X4; insert-line 0",
      // A rung comment typed on a row past the list stood below END.
      "list-rung-comment 8 alarm",
      // A line drawn, a rung comment typed on an empty line below END.
      "cell 6 3 F5",
      "rung-comment 4 0 tank low",
      // The same line drawn by the link tools armed from the tool bar.
      "tool e+1 4 F5",
      "tool 3 3 F6",
      // Undo deleted the cells a band selection named; the next click
      // cleared the selection through them.
      "list-type 1 LOAD X0001,OR X0002,ORN X0003,LOAD X0003,ORL,ANDN X0002,LOAD X0004,OR X0004,OR X0005,ORN X0003,"
      "LOAD X0000,ORL,ANDL,LOAD X0007,OR X0000,OR X0003,ANDL,OUT Y0000; drag 2 5 0 3; undo-all; insert-line 6",
      // Rows deleted in the list rebuilt the lines of cells a band
      // selection of the ladder named.
      "list-type 0 LOAD X1,OR X2,OUT Y1; select 0 0 1 4; list-delete 0 1",
      // The undo of a row typed above a rung comment left the comment's
      // block a line too low.
      "list-rung-comment 8 start; list-type 4 LOAD X0007; list-type 1 TON T0 10; list-type 2 ORL; undo 1 1",
      // A contact deleted from the line of the rung's output: the list's
      // rung began at the line of its first contact, below the output.
      "list-type 4 LOAD X0002,LOAD X0000,ORN X0001,ORL,OUT Y0000; delete",
      // A quick key on a rung-comment line opens its comment.
      "list-rung-comment 9 tank low; cell e-1 5 SF1 X2; save",
      // A contact placed on an empty line: the undo record, committed before
      // the rung was converted, left the new rung's block in the list when
      // its cells went.
      "list-type 0 LOAD X1; delete; cell e-1 0 F3 X1; undo 1 0",
      // A rung comment stored by its popup above a box with no input; a
      // link drawn in the rung then dropped the rung from the list.
      "cell 0 1 F10 TON T0 10; rung-comment 0 0 alarm; cell 1 3 F6",
      // A NOP row in front of a rung typed in the list, then a ladder edit
      // of the rung: its undo restored the NOP beside itself, and the undo
      // of the typing then freed the rung's cells under its instructions.
      "list-nop 0; list-type 7 LOAD X2; drag 1 2 0 0; cell e-1 4 SF3 M0; undo 2 0",
      // A rung comment typed in the list, a coil row after it, then a row
      // typed above the coil and one over the comment's rung.
      "list-rung-comment 0 tank low; list-type 4 OUT Y1; list-type 2 ANDN X4; list-rung 1 LOAD X0004",
      // A rung typed row by row whose MPUSH drew a branch of links below
      // it: the undo of a row put back the rung's own lines, not the line
      // of links, and replaced the END line, whose cell the list still held.
      "list-rung 0 LOAD X0002,MPUSH,OUT Y0000,MPOP,OUT Y0002; undo 3 1",
      // A line pasted into a rung in error, below its first line: the rung's
      // block went whole, but only the lines from the paste on were
      // converted again, and the list lost the instructions of the first.
      "cell e-3 4 SF3 Y1; copy; list-rung 2 LOADN M0000,OUT Y0000,OUT Y0001,ANDN X0004; select-all; paste e-2 8",
      // The undo of a rung comment typed in the list above a stack
      // instruction drawn in error: the instruction's block, which has no
      // cells to read its line from, stayed a line too low.
      "list-type 1 NOT,MLOAD; save; list-rung-comment 1 alarm; undo 3 0",
      // A box placed in a rung above rows the list holds in error (they
      // were drawn after the rung when it ended in a coil): the rows stayed
      // as drawn, and the check of the program drew them after the rung's
      // new, open end.
      "list-type 3 LOAD M0; list-rung 3 LOAD M0000,LOAD X0002,OR X0005,LOAD X0005,LOADN X0002,LOAD X0007,ORL,"
      "ORL,ORL,OUT Y0000,OUT Y0001; list-rung-comment 8 tank low; cell 7 3 F3 X2; list-type 8 OUT Y2; "
      "cell 5 1 F10 LOAD>= D0 5; save",
      // A contact of a row in error made a rung of its own by a ladder edit:
      // a join two rows below, drawn when the contact was still that row,
      // was judged in the rung's context.
      "list-rung 0 LOAD X0007; list-rung 1 LOADN X0001,MPUSH,OUT Y0000,OUT Y0001,MLOAD,ANDN X0002,LOAD X0007,ANDL; "
      "list-delete 1 1; cell 3 3 SF3 Y1; save",
      // A link drawn on an empty line up into the rung above: the undo took
      // the link away but left the rung's list as converted with it.
      "list-type 7 LOAD M0; cell 0 5 F10 LOAD>= D0 5; cell 1 0 F3 X2; insert-line 1; cell 1 6 F6; undo 1 0",
      // A row typed right below a rung comment, in front of a rung held in
      // error: it went in after that rung, alone, a row late.
      "list-type 0 OR X2; list-type 3 LOAD X3; rung-comment 1 0 tank low; list-type 2 OR X1",
      // A line inserted inside an unfinished rung typed with a join: the
      // ladder gained a line of links alone, which the list does not draw,
      // and the check held the list to draw it.
      "list-rung 0 LOAD X0000,LOAD X0001,ORL,ORN M0000; insert-line 2",
      // A box's cells copied, pasted or dragged carried the view place of
      // the one the band touched: they went into one slot, the list read a
      // box of one cell, and the pieces of a counter over two lines were
      // deleted twice.
      "list-type 0 LOAD>= D0 5; copy; paste e 2",
      "list-type 0 LOAD>= D0 5; list-type 1 LOAD X1; select 0 0 0 0; drag 0 0 1 1",
      "list-rung 0 LOAD X0,LOAD X1,CTU C0 5; list-type 3 LOAD X2; select 0 7 0 7; copy; paste 2 2",
      // The same link drawn on the END line, which gets a line of its own
      // above END: the undo took the line away but left the rung's list as
      // converted with the link.
      "list-type 7 LOAD M0; cell 0 5 F10 LOAD>= D0 5; cell 1 6 F6; undo 1 1",
      // A contact placed on the END line below a rung of five lines, then
      // everything undone: the line made for it and the rung came back in
      // step with their lists.
      "insert-line here; list-rung 1 LOAD X0001,LOAD X0003,OR X0004,OR X0005,ORN X0003,LOAD X0000,ORL,ANDL,"
      "LOAD X0007,OR X0000,OR X0003,ANDL,OUT Y0000; delete; cell 6 7 F3 M0; cell 2 6 SF1 X2; undo-all; insert-line 6",
      // Insert Line over every line filled the grid; a rung typed in the
      // list then pushed END past the grid's last line. The same by a row
      // typed into a rung, in insert and in overwrite mode, rows pasted, a
      // join deleted and a rung comment typed in the list, each undone.
      "select-all; insert-line here; list-rung 0 LOAD X0002",
      "list-rung 0 LOAD X0,OUT Y0; select-all; insert-line here; list-type 1 OR X1; undo-all",
      "list-rung 0 LOAD X0,OUT Y0; select-all; insert-line here; insert-mode; list-type 1 OR X1; undo-all",
      "list-rung 0 LOAD X1; list-copy 0 1 0; select-all; insert-line here; list-paste 0; undo 1 1",
      "list-rung 0 LOAD X1,LOAD X2,ANDL; select-all; insert-line here; list-delete 2 0; undo-all",
      "select-all; insert-line here; list-rung-comment 0 alarm; undo-all",
      // A NOP row typed between a rung and END, then a box placed in the
      // rung: the rung, converted again, went in after the NOP, and the
      // undo of the box put the NOP back beside itself. The undo of the
      // NOP row then took the rung out in its place, and the list kept
      // cells the later undos freed: a crash.
      "list-type 3 LOAD X0; cell e-2 1 F5; cell e-2 5 SF1 X2; list-nop 2; cell 0 1 F10 LOAD>= D0 5; undo-all",
      // The same NOP row below a rung, the rung then edited or taken out in
      // the ladder by other ways (its cells deleted, its line deleted, a
      // paste over it, the first of two rungs edited, a NOP row at the
      // list's start as well), or the edit undone in the list.
      "list-rung 0 LOAD X0,OUT Y0; list-nop 2; select 0 0 0 0; delete; undo-all",
      "list-rung 0 LOAD X0,OUT Y0; list-nop 2; delete-line 0; undo-all",
      "list-rung 0 LOAD X0,OUT Y0; list-nop 2; select 0 0 0 0; copy; paste 0 1; undo-all",
      "list-rung 0 LOAD X0,OUT Y0,LOAD X1,OUT Y1; list-nop 2; cell 0 1 F3 X3; undo-all",
      "list-rung 0 LOAD X0,OUT Y0; list-nop 0; list-nop 3; cell 0 1 F3 X1; undo-all",
      "list-rung 0 LOAD X0,OUT Y0; list-nop 2; cell 0 1 F3 X1; undo 1 1; undo 1 1",
      // A rung comment stored by its popup on the line of a stack
      // instruction held in error, then undone: the comment went in on a
      // line of its own above the instruction, which has no cells, but the
      // undo put back one line for one, and the list kept END twice.
      "list-type 5 MLOAD; rung-comment e-1 0 start; undo 1 1",
      // Rows in error pasted with the rung comment below them, in front of
      // the rows they were copied from: the OR after the pasted comment was
      // drawn into the rung above it, its links through the comment's line.
      "list-type 5 OR X2,OR>= D0 5,AND X0; insert-mode; list-rung-comment 5 pump; list-rung 2 LOAD X0003; "
      "list-copy 1 3 0; list-paste 1",
      // A ladder edit converted a rung again in front of rows the list holds
      // in error, which were drawn after the rung as it was: they stayed as
      // drawn. A line deleted above them (the AND below became a LOAD), and
      // a contact placed on a row in error (an ORN became a rung open at its
      // end, the OR>= after it drawn after the ORN).
      "list-type 9 ANDN X3,AND X4,ANDN X4; delete-line 0",
      "cell e 0 F10 MOV D0 D2; list-rung 9 LOADN X0003,ORN X0003,OR X0000,ORN X0002; list-type 5 OR>= D0 5; "
      "list-type 4 MPUSH; cell 4 1 F4 X4",
      // The same rows in error after a contact placed by its key, on a line
      // inserted for it, pasted or dragged into the rung in front of them;
      // each undone, or the program saved and opened.
      "list-type 9 ANDN X3,AND X4,ANDN X4; cell 0 0 F3 X1; undo 1 0",
      "list-type 9 ANDN X3,AND X4,ANDN X4; cell 0 1 F3 X1; undo-all",
      "list-type 9 ANDN X3,AND X4,ANDN X4; insert-line 0; cell 0 0 F3 X1; undo 2 0",
      "list-type 9 ANDN X3,AND X4,ANDN X4; cell e 0 F3 X1; select e-1 0 e-1 0; copy; paste 0 0; undo 1 0",
      "list-type 9 ANDN X3,AND X4,ANDN X4; cell e 0 F3 X1; select e-1 0 e-1 0; cut; paste 0 1; undo-all",
      "list-type 9 ANDN X3,AND X4,ANDN X4,AND X2,ANDN X1; cell e 0 F3 X1; select e-1 0 e-1 0; drag e-1 0 0 1; "
      "undo 1 0",
      "list-type 9 ANDN X3,AND X4,ANDN X4,OR X2,ANDN X1; cell e 0 F3 X1; select e-1 0 e-1 0; drag e-1 0 0 0; save",
      "list-type 9 ANDN X3,AND X4,ANDN X4; delete-line 0; undo-all",
      // Rows in error drawn again after a line deleted above them: the undo
      // record kept their instructions at the places they had before the
      // delete, and its undo bound the box of one to the END line's cells.
      "list-type 1 LOAD>= D0 5,INC D1,ANDN X0; list-type 2 OR>= D0 5,ANDN X0; list-rung 3 LOADN X0004,OUT Y0000; "
      "delete-line here; undo 1 0",
      // A rung comment typed in the list, or stored by the ladder's popup,
      // in front of rows the list holds in error: the comment went in on a
      // line of its own, but the rows after it kept the drawing made for
      // them after the rows now above it (the CTU's input drawn from the
      // LOAD), and the ladder and the list parted. The same comment undone,
      // changed, deleted in the list or by its line, or saved and opened.
      "list-type 9 OUT Y0,LOAD X0,CTU C0 5; list-rung 2 LOAD X0001,LOADN X0000,ORL,ANDL,LOAD X0005,ANDL; "
      "list-rung-comment 5 alarm",
      "list-type 9 OUT Y0,LOAD X0,CTU C0 5; list-rung-comment 2 alarm; undo 1 1",
      "list-type 9 OUT Y0,LOAD X0,CTU C0 5; list-rung-comment 2 alarm; list-rung-comment 2 pump; save",
      "list-type 9 OUT Y0,LOAD X0,CTU C0 5; list-rung-comment 2 alarm; list-delete 2 0; undo 1 1",
      "list-type 9 OUT Y0,LOAD X0,CTU C0 5; list-nop 2; list-nop 2; list-rung-comment 3 alarm; undo-all",
      "list-type 9 OUT Y0,LOAD X0,CTU C0 5; rung-comment 1 0 alarm; undo 1 0",
      "list-type 9 OUT Y0,LOAD X0,CTU C0 5; rung-comment 2 0 alarm; rung-comment 2 0 pump; save; undo-all",
      "list-type 9 OUT Y0,LOAD X0,CTU C0 5; insert-line 2; rung-comment 2 0 alarm; delete-line 2; undo 1 0",
      // A device replaced in a rung in front of rows in error (its ANDN
      // became a LOADN): the AND after it stayed as drawn after the ANDN.
      // Replace or Change All, undone, or the program saved and opened.
      "list-type 9 ANDN X3,AND X4; replace 0 0 X3,X2; undo 1 0",
      "list-rung 0 ANDN X3,AND X4,LOAD X1,OUT Y1,ANDN X3,AND X4; replace 0 1 X3,X2; undo 1 0",
      "list-type 9 ANDN X3,AND X4; replace 0 1 X3,X2; save",
      // Whole lines pasted into rows in error whose rung the view wraps
      // (a row of its first line shown after its last): the undo record
      // counted the pasted lines by the rows of the view below the target,
      // one of them the wrapped row, and the undo took out the line after
      // the pasted ones as well, END with it when undone twice.
      "list-rung 0 LOAD X0002,ORN X0000,LOAD X0000,AND X0004,LOAD M0000,LOAD X0004,NOT,ORL,ANDL,ANDN X0000,ORL,"
      "AND M0000,AND M0000,NOT; select-all; copy; paste e-2 0; undo 1 0",
      "list-rung 0 LOAD X0002,ORN X0000,LOAD X0000,AND X0004,LOAD M0000,LOAD X0004,NOT,ORL,ANDL,ANDN X0000,ORL,"
      "AND M0000,AND M0000,NOT; select-all; copy; paste e-2 0; undo 2 0",
      // The same rung, cells pasted on its last line and the row below it,
      // the wrapped row of its first line: a cell went onto the first line,
      // above the lines the undo record kept, and stayed after the undo.
      "list-rung 0 LOAD X0002,ORN X0000,LOAD X0000,AND X0004,LOAD M0000,LOAD X0004,NOT,ORL,ANDL,ANDN X0000,ORL,"
      "AND M0000,AND M0000,NOT; select 1 0 3 0; copy; paste e-1 0; undo 1 0; save",
      // Cells pasted above the END line whose lower rows reached it: they
      // were drawn on the END line and its rung held them in front of END,
      // or after END where the view wrapped the rung above.
      "list-rung 0 LOAD X0,OR X1,OUT Y0; select 0 0 1 0; copy; paste e-1 0; undo 1 0",
      "list-rung 0 LOAD X0,OR X1,AND X2,OR X3,OUT Y0; select 0 0 1 2; copy; list-type 3 AND X5; paste e-1 0; save",
      "list-rung 0 LOAD X0002,ORN X0000,LOAD X0000,AND X0004,LOAD M0000,LOAD X0004,NOT,ORL,ANDL,ANDN X0000,"
      "AND M0000,AND M0000,NOT; select 1 0 3 4; copy; paste e-1 0; undo 1 0",
      // Coils joined to the rail by links alone, a rung comment typed above
      // them: the link up from the rung's first line then ended at the
      // comment, and the rung converted without error to an MPUSH of nothing.
      "insert-mode; cell e-1 3 SF3 Y0; tool e-2 0 SF1 X1; list-type 3 OUT Y2,OUT Y2; delete-line e-3; "
      "list-rung-comment 1 motor 2; cell 1 4 F9 Y1",
      // Lines deleted out of a rung whose lower lines linked up through
      // them: the rung below was converted from the empty line above it,
      // which the walk down took into the rung and the walk up did not.
      "cell e-3 2 SF3 Y2; list-type 9 OUT Y1; list-rung 7 LOAD X0002; list-rung 8 LOAD X0001,ORN X0003,OR M0000; "
      "list-rung 6 ORN X0002,ORN X0000,LOADN X0002,ANDL,OR X0002,OR X0003; select 6 0 7 8; delete",
  };
  for (const char* row : rows) {
    SCOPED_TRACE(row);
    Expect(kv::testing::ParseSteps(QString::fromLatin1(row)), row);
  }
}

// A row typed right below a rung comment goes in at that row: below the
// comment, in front of what followed it, and built with the rung there when
// that rung is held in error. The comment typed in the list or stored by the
// ladder's popup.
TEST_F(EditSequenceTest, ARowTypedBelowARungCommentGoesInAtItsRow) {
  const StepsAndRungs cases[] = {
      {"list-rung-comment 0 tank low; list-type 1 LOAD X1",
       "line 0: ; tank low | lines 1-1: LOAD X00001 ! | lines 2-2: END"},
      {"list-type 0 OR X2; list-type 3 LOAD X3; list-rung-comment 1 tank low; list-type 2 OR X1",
       "lines 0-0: OR X00002 ! | line 1: ; tank low | lines 2-2: OR X00001 ! | lines 3-3: LOAD X00003 ! | "
       "lines 4-4: END"},
      {"list-type 0 OR X2; list-type 3 LOAD X3; rung-comment 1 0 tank low; list-type 2 OR X1",
       "lines 0-0: OR X00002 ! | line 1: ; tank low | lines 2-2: OR X00001 ! | lines 3-3: LOAD X00003 ! | "
       "lines 4-4: END"},
      {"list-rung 0 LOAD X0000,OUT Y0000,OR X0003; rung-comment 1 0 pump; list-type 3 LOAD X1",
       "lines 0-0: LOAD X00000, OUT Y00000 | line 1: ; pump | lines 2-3: LOAD X00001, OR X00003 ! | lines 4-4: END"},
  };
  ExpectEachRungs(cases);
}

// Cells pasted with a lower row on the END line: END goes down a line, below
// the last of them.
TEST_F(EditSequenceTest, CellsPastedOverTheEndLinePushItDown) {
  const StepsAndRungs cases[] = {
      {"list-rung 0 LOAD X0,OR X1,OUT Y0; select 0 0 1 0; copy; paste e-1 0",
       "lines 0-1: LOAD X00000, LOAD X00000, AND X00001, ORL, OUT Y00000 | lines 2-2: LOAD X00001 ! | "
       "lines 3-3: END"},
      {"list-rung 0 LOAD X0,OR X1,OUT Y0; insert-line 2; select 0 0 1 0; copy; paste e-1 0",
       "lines 0-1: LOAD X00000, OR X00001, OUT Y00000 | lines 2-2: LOAD X00000 ! | lines 3-3: LOAD X00001 ! | "
       "lines 4-4: END"},
      // Rows that would land below END's row find no row of the view there:
      // the paste is refused and nothing changes.
      {"list-rung 0 LOAD X0,OR X1,OR X2,OUT Y0; select 0 0 2 0; copy; paste e-1 0",
       "lines 0-2: LOAD X00000, OR X00001, OR X00002, OUT Y00000 | lines 3-3: END"},
  };
  ExpectEachRungs(cases);
}

// A branch typed after an output, still without its own output, is drawn
// open below the rung. A ladder edit elsewhere in the rung reads it back as
// going on from its branch point, so that the output typed later finishes
// the branch the ladder shows rather than a rung of its own.
TEST_F(EditSequenceTest, AnOpenBranchGoesOnFromItsBranchPointThroughLadderEdits) {
  const StepsAndRungs cases[] = {
      {"list-rung 0 LOAD X0,OUT Y0; list-type 2 AND X1; replace 0 0 X0,X3; list-type 5 OUT Y1",
       "lines 0-1: LOAD X00003, MPUSH, OUT Y00000, MPOP, AND X00001, OUT Y00001 | lines 2-2: END"},
      // The contact put in front of the rung's first line comes before the
      // branch point. Saved, the rung in error opens as it was.
      {"list-rung 0 LOAD X0,OUT Y0; list-type 2 AND X1; cell 0 0 F4 X2; save",
       "lines 0-1: LOADN X00002, MPUSH, AND X00000, OUT Y00000, MPOP, AND X00001 ! | lines 2-2: END"},
  };
  ExpectEachRungs(cases);
}

// A rung comment between a rung and rows the list holds in error goes: the
// rows, drawn as at the head of a list, are drawn again after the rung (the
// AND joins it), the same whether the comment is deleted in the list, by the
// Delete key or by its popup left empty; one undo brings the comment and the
// rows as they were drawn back.
TEST_F(EditSequenceTest, RowsInErrorAfterADeletedRungCommentJoinTheRungAbove) {
  const char* const typed = "list-rung 0 LOAD X0,OUT Y0; list-rung-comment 2 alarm; list-type 3 AND X1";
  const char* const deletions[] = {"list-delete 2 0", "select 1 0 1 0; delete", "rung-comment 1 2"};
  const QString joined = QStringLiteral("lines 0-1: LOAD X00000, OUT Y00000, AND X00001 ! | lines 2-2: END");
  const QString before =
      QStringLiteral("lines 0-0: LOAD X00000, OUT Y00000 | line 1: ; alarm | lines 2-2: AND X00001 ! | lines 3-3: END");
  for (const char* deletion : deletions) {
    SCOPED_TRACE(deletion);
    const QString steps = QStringLiteral("%1; %2").arg(QLatin1String(typed), QLatin1String(deletion));
    QString fault = sequence.Run(kv::testing::ParseSteps(steps));
    EXPECT_TRUE(fault.isEmpty()) << fault.toStdString();
    EXPECT_EQ(sequence.LastRungs().join(QLatin1String(" | ")).toStdString(), joined.toStdString());
    fault = sequence.Run(kv::testing::ParseSteps(steps + QStringLiteral("; undo 1 0")));
    EXPECT_TRUE(fault.isEmpty()) << fault.toStdString();
    EXPECT_EQ(sequence.LastRungs().join(QLatin1String(" | ")).toStdString(), before.toStdString());
  }
}

// Fixed seeds, each a sequence of random steps.
TEST_F(EditSequenceTest, RandomSeeds) {
  const QString replay = qEnvironmentVariable("KV_EDIT_STEPS");
  if (!replay.isEmpty()) {
    sequence.SetEcho(true);
    Expect(kv::testing::ParseSteps(replay), "KV_EDIT_STEPS");
    return;
  }
  const int steps = qEnvironmentVariableIsSet("KV_EDIT_STEP_COUNT") ? qEnvironmentVariableIntValue("KV_EDIT_STEP_COUNT") : 30;
  std::vector<std::uint64_t> seeds = {1, 2, 3, 4};
  // The shuffled pass asks whether the cases hold in any order, not what
  // the seeds find: the order of the cases is its test, one seed enough.
  if (GTEST_FLAG_GET(shuffle)) seeds.resize(1);
  if (qEnvironmentVariableIsSet("KV_EDIT_SEED")) {
    // One seed again, its steps echoed as they run.
    seeds = {qEnvironmentVariable("KV_EDIT_SEED").toULongLong()};
    sequence.SetEcho(true);
  }
  const int more = qEnvironmentVariableIntValue("KV_EDIT_SEEDS");
  std::random_device fresh;
  for (int i = 0; i < more; ++i) seeds.push_back((std::uint64_t{fresh()} << 32) | fresh());
  for (const std::uint64_t seed : seeds) {
    const std::vector<EditStep> list = kv::testing::RandomEditSteps(seed, steps);
    if (more > 0) std::fprintf(stderr, "seed %llu\n", static_cast<unsigned long long>(seed));
    Expect(list, "seed " + std::to_string(seed));
  }
}

}  // namespace
