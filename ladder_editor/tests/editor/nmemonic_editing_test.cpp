// Editing in the instruction-list editor on real programs: typing
// instructions, NOP rows, rung comments and the online follow-up of the
// edits, with the container, its grid and instruction list, the rebuilder
// and the undo stack, and rungs drawn by the grid text helper. After each
// edit the list must equal the one converted from the resulting grid, and
// undo must bring back the list and the grid exactly. Deleting and the
// clipboard are tested in nmemonic_blocks_test.cpp, the undo replay in
// nmemonic_undo_test.cpp; the programs they share are
// ladder_editor/testing/nmemonic_edit_fixture.h.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

#include "comm/testing/recording_comm_manager.h"
#include "ladder_editor/editor/VRKNmemonicCellEdit.h"
#include "ladder_editor/editor/VRKNmemonicEditor.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/mnemonic/VRKTovicLadderEditorMessages.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/testing/block_view.h"
#include "ladder_editor/testing/nmemonic_edit_fixture.h"
#include "platform/settings.h"
#include "platform/testing/scoped_clock.h"
#include "platform/testing/test_support.h"

namespace {

using namespace nmemonic_edit_test;

using kv::comm::testing::RecordingCommManager;

// A program whose controller is monitored in online-edit mode through a
// recording connection.
struct OnlineProgram : Program {
  OnlineProgram() : comm(0, nullptr, &cat->c.map, &cat->cmd) {
    comm.MonitorStart(1);
    comm.SetPLCMode(31);
    box.SetCommManager(&comm);
    box.SetMonMode(1);
  }
  ~OnlineProgram() { box.SetCommManager(nullptr); }
  // The calls of every chain handed over, in order.
  QStringList Calls() const {
    QStringList all;
    for (std::size_t i = 0; i < comm.records.size(); ++i) all += comm.calls(static_cast<int>(i));
    return all;
  }
  bool Patched(int from, int to) const {
    const QString head = QString::asprintf("ProgramPatch(%d, %d, ", from, to);
    for (const QString& call : Calls()) {
      if (call.startsWith(head)) return true;
    }
    return false;
  }
  RecordingCommManager comm;
};

// ---------------------------------------------------------------- entering

TEST(NmemonicEnter, AppendsARungAtTheBlankEndRowOfAnEmptyProgram) {
  Program p;
  p.Bind();
  Snapshot before(p);
  EXPECT_EQ(p.Enter("LOAD X0001"), 1);
  ASSERT_EQ(p.nm().GetBlockCount(), 1);
  EXPECT_EQ(ViewOf(p.nm())[0].text, L("LOAD X0001"));
  EXPECT_EQ(p.grid().GetEntity(0, 0)->GetLadderCode(), 80);
  EXPECT_EQ(p.box.IsModified(), 1);
  EXPECT_TRUE(p.boxes.shown().empty());
  // The rung grew from nothing: the views rebuild everything.
  ASSERT_FALSE(p.redraws.empty());
  EXPECT_EQ(p.redraws.back(), (Redraw{1, 0, -1, -1}));
  EXPECT_EQ(p.view->parentWidget(), &p.frame);
  ExpectConvertsAndUndoes(p, before);
}

TEST(NmemonicEnter, OverwriteAndInsertOnAnInstructionRow) {
  struct Case {
    int insert;
    int row;
    const char* text;
    const char* rung;
  };
  const Case cases[] = {
      {0, 1, "AND X0009", "LOAD X0004,AND X0009,OUT Y0003"},
      {1, 1, "AND X0009", "LOAD X0004,AND X0009,AND X0005,OUT Y0003"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.insert);
    Program p;
    p.Draw(0, {"C:X0004 C:X0005 ~ O:Y0003"});
    p.Bind();
    Snapshot before(p);
    p.editor.SetEditorInsertMode(c.insert);
    p.Select(c.row);
    EXPECT_EQ(p.Enter(c.text), 1);
    ASSERT_EQ(p.nm().GetBlockCount(), 1);
    EXPECT_EQ(ViewOf(p.nm())[0].text, L(c.rung));
    EXPECT_EQ(ViewOf(p.nm())[0].rungOK, 1);
    // The rung kept its one line: the views redraw just that line.
    EXPECT_EQ(p.redraws.back(), (Redraw{1, 0, 0, 1}));
    ExpectConvertsAndUndoes(p, before);
  }
}

TEST(NmemonicEnter, FarBeyondTheEndPadsWithNops) {
  Program p;
  DrawThree(p);
  const int rows = p.nm().GetiItemCount();
  p.Select(p.nm().GetiItemCount());
  p.editor.SetCurSel(10);
  EXPECT_EQ(p.Enter("LOAD X0007"), 1);
  EXPECT_EQ(p.nm().GetiItemCount(), 11);
  int nops = 0;
  for (int r = rows; r < 10; ++r) nops += p.nm().GetAtiItem(r)->IsNop();
  EXPECT_EQ(nops, 10 - rows);
  EXPECT_EQ(p.nm().GetAtiItem(10)->GetNmemonicCode(), L("LOAD X0007"));
}

TEST(NmemonicEnter, RefusalsLeaveProgramAndUndoStackAlone) {
  struct Case {
    const char* name;
    int debug;
    int wParam;
    int insert;
    int row;
    bool block;
    const char* text;
    int answer;
    // The box shown: empty for none, "catalogue" for its error text, or a
    // number of the catalogue of messages.
    QString box;
  };
  const QString catalogue = L("catalogue");
  const Case cases[] = {
      {"debug mode", 1, 0, 1, 0, false, "LOAD X0001", -1, QString()},
      {"refused text", 0, 0, 1, 0, false, "LOAD QQQ", -1, catalogue},
      {"refused text, quiet", 0, 1, 1, 0, false, "LOAD QQQ", -1, QString()},
      {"extended block", 0, 0, 1, 0, true, "LOAD X0001", 0, L("7010")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Program p;
    DrawThree(p);
    Snapshot before(p);
    p.box.SetDebugMode(c.debug);
    p.editor.SetEditorInsertMode(c.insert);
    if (c.block) p.editor.OnEditSelectAll();
    EXPECT_EQ(p.Enter(c.text, c.wParam), c.answer);
    if (c.box.isEmpty()) {
      EXPECT_TRUE(p.boxes.shown().empty());
    } else {
      ASSERT_EQ(p.boxes.shown().size(), 1U);
      if (c.box == catalogue) {
        p.cat->cmd.AppCommandAnal(L(c.text));
        EXPECT_EQ(p.boxes.shown()[0].text, p.cat->cmd.GetLastError());
      } else {
        EXPECT_EQ(p.boxes.shown()[0].text, p.Message(c.box.toInt()));
      }
    }
    EXPECT_EQ(ViewOf(p.nm()), before.list);
    EXPECT_EQ(GridText(p.grid()), before.lines);
    EXPECT_EQ(p.box.IsUndoEmpty(), 1);
  }
}

TEST(NmemonicEnter, OverwriteOnARungCommentOpensTheCellEditor) {
  Program p;
  p.grid().AddRungComment(0, L("title"), 1);
  p.Draw(1, {"C:X0001 ~ O:Y0001"});
  p.Bind();
  p.editor.show();
  p.editor.grab();
  Snapshot before(p);
  p.editor.SetEditorInsertMode(0);
  p.Select(0);
  EXPECT_EQ(p.Enter("LOAD X0002"), 0);
  ASSERT_NE(p.editor.GetCellEditor(), nullptr);
  EXPECT_TRUE(p.editor.GetCellEditor()->isVisible());
  EXPECT_EQ(ViewOf(p.nm()), before.list);
  EXPECT_EQ(p.box.IsUndoEmpty(), 1);
}

TEST(NmemonicEnter, StepLimitRefusesAtTheMaximumAndPassesOneBelow) {
  Program p;
  DrawThree(p);
  const int steps = p.nm().GetStepCount();
  p.Select(p.nm().GetiItemCount());
  p.box.SetMaxSteps(steps);
  EXPECT_EQ(p.Enter("LOAD X0007"), 0);
  ASSERT_EQ(p.boxes.shown().size(), 1U);
  EXPECT_EQ(p.boxes.shown()[0].text, QString::asprintf("You are able to write up to %d of step.", steps));
  EXPECT_EQ(p.box.IsUndoEmpty(), 1);
  EXPECT_EQ(p.nm().GetStepCount(), steps);

  p.box.SetMaxSteps(steps + 1);
  EXPECT_EQ(p.Enter("LOAD X0007"), 1);
  EXPECT_EQ(p.nm().GetStepCount(), steps + 1);
}

// A rung typed row by row is drawn after every row as the whole list draws
// it: the lines an unfinished rung took (an MPUSH before its MPOP, a LOAD
// before its join) are given back once it needs fewer, and no link is left
// hanging on them. Deleting, overwriting and pasting rows and undoing them
// draw as the whole list does as well. After every edit the list is
// renumbered from the ladder, as the program window's list view does.
TEST(NmemonicEnter, ATypedRungIsDrawnAsTheWholeListDrawsIt) {
  const std::vector<QStringList> lists = {
      {"LOAD X0000", "MPUSH", "OUT Y0000", "MPOP", "OUT Y0001"},
      {"LOAD X0000", "MPUSH", "AND X0001", "OUT Y0000", "MLOAD", "AND X0002", "OUT Y0001", "MLOAD", "OUT Y0002",
       "MPOP", "OUT Y0003"},
      {"LOAD X0000", "LOAD X0001", "ORL", "OUT Y0000"},
      {"LOAD X0000", "LOAD X0001", "LOAD X0002", "ORL", "ANDL", "OUT Y0000"},
      {"LOAD X0000", "LOAD X0001", "OR X0002", "ANDL", "NOT", "MPUSH", "OUT Y0000", "MPOP", "AND X0003",
       "OUT Y0001"},
      {"LOAD X0000", "LOAD X0001", "ORL", "MOV D0000 D0001"},
  };
  for (const QStringList& list : lists) {
    SCOPED_TRACE(list.join(L(", ")).toStdString());
    Program p;
    p.Bind();
    p.editor.SetEditorInsertMode(1);
    const auto drawnAsRebuilt = [&p](const std::string& what) {
      p.editor.RebuildDataListForLadder();
      EXPECT_EQ(GridText(p.grid()), RebuiltGridText(p)) << what;
    };
    // Typed on END (in insert mode: in front of it), one after the other,
    // then a rung after it.
    p.Select(0);
    ASSERT_EQ(p.Enter("END"), 1);
    for (const QString& row : list) {
      p.editor.SetCurSel(p.nm().GetiItemCount() - 1);
      const QByteArray text = row.toLatin1();
      ASSERT_EQ(p.Enter(text.constData()), 1) << text.constData();
      drawnAsRebuilt("after " + row.toStdString());
    }
    for (const char* row : {"LOAD X0007", "OUT Y0007"}) {
      p.editor.SetCurSel(p.nm().GetiItemCount() - 1);
      ASSERT_EQ(p.Enter(row), 1);
      drawnAsRebuilt(std::string("after ") + row);
    }
    // And typed again in front of it, row by row from the top.
    for (int r = 0; r < list.size(); ++r) {
      p.Select(r);
      const QByteArray text = list[r].toLatin1();
      ASSERT_EQ(p.Enter(text.constData()), 1) << text.constData();
      drawnAsRebuilt("in front, after " + list[r].toStdString());
    }
    const int rows = p.nm().GetiItemCount() - 1;  // END not counted
    // Each row deleted (and the deletion undone), from the last to the first.
    for (int r = rows - 1; r >= 0; --r) {
      p.Select(r);
      p.editor.OnNMEditDelline();
      drawnAsRebuilt("deleted");
      p.editor.OnNMEditUndo();
      drawnAsRebuilt("deletion undone");
    }
    // Each row overwritten by an AND (and that undone).
    p.editor.SetEditorInsertMode(0);
    for (int r = 1; r < rows; ++r) {
      p.Select(r);
      if (p.Enter("AND X0006") != 1) continue;
      drawnAsRebuilt("overwritten");
      p.editor.OnNMEditUndo();
      drawnAsRebuilt("overwrite undone");
    }
    // The first rung's rows pasted in front of every third row (and that
    // undone).
    p.editor.SetEditorInsertMode(1);
    p.Select(0, list.size() - 1);
    ASSERT_EQ(p.editor.OnNMEditCopy(), 1);
    for (int r = 0; r < rows; r += 3) {
      p.Select(r);
      p.editor.OnNMEditPaste();
      drawnAsRebuilt("pasted");
      p.editor.OnNMEditUndo();
      drawnAsRebuilt("paste undone");
    }
  }
}

TEST(NmemonicEnter, DevicesThatCannotBeWritten) {
  const QString virtualText = L("The virtual device is unable to input.");
  const QString uwubText = L("You are only able to input the UW/UB devices in actual device area.");
  struct Case {
    const char* text;
    QString box;
  };
  const Case cases[] = {
      {"LOAD VB0000", virtualText},
      {"LOAD UB40000", uwubText},  // a word no actual device stands at
      {"LOAD UB00000", QString()},  // an input in the UW/UB form
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Program p;
    DrawThree(p);
    Snapshot before(p);
    p.Select(p.nm().GetiItemCount());
    const int answer = p.Enter(c.text);
    if (c.box.isEmpty()) {
      EXPECT_EQ(answer, 1);
      EXPECT_TRUE(p.boxes.shown().empty());
      continue;
    }
    EXPECT_LE(answer, 0);
    ASSERT_EQ(p.boxes.shown().size(), 1U);
    EXPECT_EQ(p.boxes.shown()[0].text, c.box);
    EXPECT_EQ(ViewOf(p.nm()), before.list);
    EXPECT_EQ(p.box.IsUndoEmpty(), 1);
  }
}

// An extended block refuses the instruction with 7010 and hands the focus
// to the form view (the instruction box's window).
TEST(NmemonicEnter, AnExtendedBlockGivesTheFocusToTheFormView) {
  Program p;
  DrawThree(p);
  p.view->setFocusPolicy(Qt::StrongFocus);
  p.editor.setParent(&p.frame);
  p.editor.setFocus();
  ASSERT_EQ(p.frame.focusWidget(), &p.editor);
  p.editor.OnEditSelectAll();
  EXPECT_EQ(p.Enter("LOAD X0001"), 0);
  ASSERT_EQ(p.boxes.shown().size(), 1U);
  EXPECT_EQ(p.boxes.shown()[0].text, p.Message(VRKTovicLadderEditorMessages::kEnterWithExtendedBlock));
  EXPECT_EQ(p.boxes.shown()[0].caption, p.Message(100));
  EXPECT_EQ(p.frame.focusWidget(), p.view);
  p.editor.setParent(nullptr);
}

// ---------------------------------------------------------------- a full grid

// The grid's last line in use: no line is free. An edit whose rungs would
// draw on one more line is refused with the message a full grid gives
// Insert Line, and leaves the list, the grid and the undo stack as they
// were; one whose rungs keep their lines still goes in.
TEST(NmemonicFullGrid, EditsThatNeedALineMoreAreRefused) {
  struct Case {
    const char* name;
    std::function<int(Program&)> edit;  // its answer
    int answer;
    bool refused;
  };
  const Case cases[] = {
      {"a contact typed in parallel", [](Program& p) { return p.Enter("OR X0009"); }, 0, true},
      {"a coil typed over with a contact in parallel",
       [](Program& p) {
         p.editor.SetEditorInsertMode(0);
         return p.Enter("OR X0009");
       },
       0, true},
      {"a rung's rows pasted in front of it",
       [](Program& p) {
         p.Select(0, 1);
         if (p.editor.OnNMEditCopy() != 1) return -1;
         p.Select(0);
         p.editor.OnNMEditPaste();
         return 0;
       },
       0, true},
      {"a new rung comment", [](Program& p) { return p.editor.AddRungComment(2, L("note")); }, 0, true},
      {"a contact typed in series", [](Program& p) { return p.Enter("AND X0009"); }, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Program p;
    p.Draw(0, {"C:X0001 ~ O:Y0001"});
    p.Draw(1, {"C:X0002 ~ O:Y0002"});
    p.Draw(7999, {"C:X0004 ~ O:Y0004"});
    p.Bind();
    ASSERT_EQ(p.grid().GetFreeLineCount(), 0);
    p.Select(1);
    Snapshot before(p);
    EXPECT_EQ(c.edit(p), c.answer);
    EXPECT_EQ(p.grid().GetSize(), 8000);
    EXPECT_NE(p.grid().GetEntity(7999, 0), nullptr) << "the last line stays the last";
    if (!c.refused) {
      EXPECT_TRUE(p.boxes.shown().empty());
      ExpectConvertsAndUndoes(p, before);
      continue;
    }
    ASSERT_EQ(p.boxes.shown().size(), 1U);
    EXPECT_EQ(p.boxes.shown()[0].text, p.Message(VRKTovicLadderEditorMessages::kNoRoomForLine));
    EXPECT_EQ(ViewOf(p.nm()), before.list);
    EXPECT_EQ(GridText(p.grid()), before.lines);
    EXPECT_EQ(p.box.IsUndoEmpty(), 1);
    EXPECT_EQ(p.box.IsModified(), 0);
    // The rows stay bound to their cells: the list is the one the grid
    // converts to, and an edit that fits goes in and undoes.
    EXPECT_EQ(ViewOf(p.nm()), p.Converted());
    p.editor.SetEditorInsertMode(1);
    p.Select(1);
    EXPECT_EQ(p.Enter("AND X0009"), 1);
    ExpectConvertsAndUndoes(p, before);
  }
}

// ---------------------------------------------------------------- NOP rows

TEST(NmemonicNop, RowsAtARungsFirstRowFormAPlainBlockAndUndoRestoresBlocksOnly) {
  Program p;
  DrawThree(p);
  Snapshot before(p);
  const int first = p.nm().GetBlockNmemonicDataFromIndex(1)->GetiItemBegin();
  p.Select(first);
  p.editor.OnNMEditAddline();
  ASSERT_EQ(p.nm().GetBlockCount(), 4);
  EXPECT_EQ(p.nm().GetBlockNmemonicDataFromIndex(1)->GetBlockKind(), Block::kKindPlain);
  EXPECT_EQ(ViewOf(p.nm())[1].text, L("NOP"));
  EXPECT_EQ(GridText(p.grid()), before.lines);
  EXPECT_EQ(p.editor.GetCursorRow(), first + 1);
  p.editor.OnNMEditUndo();
  EXPECT_EQ(ViewOf(p.nm()), before.list);
  EXPECT_EQ(GridText(p.grid()), before.lines);
}

TEST(NmemonicNop, RowsInsideARungGoIntoItsBlock) {
  Program p;
  DrawThree(p);
  Snapshot before(p);
  p.Select(3, 4);  // OR X0003 and OUT Y0002 of rung B
  p.editor.OnNMEditAddline();
  ASSERT_EQ(p.nm().GetBlockCount(), 3);
  EXPECT_EQ(ViewOf(p.nm())[1].text, L("LOAD X0002,NOP,NOP,OR X0003,OUT Y0002"));
  EXPECT_EQ(GridText(p.grid()), before.lines);
  EXPECT_EQ(p.editor.GetCursorRow(), 5);
  p.editor.OnNMEditUndo();
  EXPECT_EQ(ViewOf(p.nm()), before.list);
}

TEST(NmemonicNop, RowsOnARungCommentFormANewPlainBlock) {
  Program p;
  p.grid().AddRungComment(0, L("title"), 1);
  p.Draw(1, {"C:X0001 ~ O:Y0001"});
  p.Bind();
  Snapshot before(p);
  p.Select(0);
  p.editor.OnNMEditAddline();
  ASSERT_EQ(p.nm().GetBlockCount(), 3);
  EXPECT_EQ(ViewOf(p.nm())[0].kind, Block::kKindPlain);
  EXPECT_EQ(ViewOf(p.nm())[1].text, L("title"));
  EXPECT_EQ(GridText(p.grid()), before.lines);
  p.editor.OnNMEditUndo();
  EXPECT_EQ(ViewOf(p.nm()), before.list);
}

// ---------------------------------------------------------------- rung comments

TEST(NmemonicRungComment, OneRowPerHoldingBlock) {
  struct Case {
    const char* name;
    int row;
    int commentLine;
    int blocksAfter;
  };
  const Case cases[] = {
      {"before a rung", 2, 1, 4},
      {"past the list", 8, 4, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Program p;
    DrawThree(p);
    Snapshot before(p);
    EXPECT_EQ(p.editor.AddRungComment(c.row, L("note")), 1);
    EXPECT_EQ(p.nm().GetBlockCount(), c.blocksAfter);
    const CVRKLadderCmtLine* line = p.grid().GetCmtLine(c.commentLine);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetLineKind(), 1);
    EXPECT_EQ(line->GetRungComment(), L("note"));
    EXPECT_EQ(ViewOf(p.nm()), p.Converted());
    p.editor.OnNMEditUndo();
    EXPECT_EQ(ViewOf(p.nm()), before.list);
    EXPECT_EQ(GridText(p.grid()), before.lines);
  }
}

TEST(NmemonicRungComment, OnAPlainNopBlock) {
  struct Case {
    const char* name;
    int offset;  // rows into the NOP block
    int blocksAfter;
  };
  const Case cases[] = {
      {"its first row", 0, 5},
      {"a later row, the block split", 1, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Program p;
    DrawThree(p);
    const int first = p.nm().GetBlockNmemonicDataFromIndex(1)->GetiItemBegin();
    p.Select(first, first + 1);
    p.editor.OnNMEditAddline();  // two NOPs in a plain block before rung B
    ASSERT_EQ(p.nm().GetBlockNmemonicDataFromIndex(1)->GetBlockKind(), Block::kKindPlain);
    Snapshot before(p);
    EXPECT_EQ(p.editor.AddRungComment(first + c.offset, L("note")), 1);
    EXPECT_EQ(p.nm().GetBlockCount(), c.blocksAfter);
    const CVRKLadderCmtLine* line = p.grid().GetCmtLine(1);
    EXPECT_EQ(line->GetLineKind(), 1);
    EXPECT_EQ(line->GetRungComment(), L("note"));
    EXPECT_EQ(line->GetStartStepNo(), 2);
    p.editor.OnNMEditUndo();
    EXPECT_EQ(ViewOf(p.nm()), before.list);
    EXPECT_EQ(GridText(p.grid()), before.lines);
  }
}

TEST(NmemonicRungComment, ChangingACommentReplacesItsLine) {
  Program p;
  p.grid().AddRungComment(0, L("old"), 1);
  p.Draw(1, {"C:X0001 ~ O:Y0001"});
  p.Bind();
  Snapshot before(p);
  p.editor.AddRungComment(0, L("new"));
  EXPECT_EQ(p.nm().GetBlockCount(), 2);
  EXPECT_EQ(p.grid().GetCmtLine(0)->GetRungComment(), L("new"));
  EXPECT_EQ(p.grid().GetCmtLine(1)->GetLineKind(), 0);
  EXPECT_EQ(ViewOf(p.nm()), p.Converted());
  p.editor.OnNMEditUndo();
  EXPECT_EQ(ViewOf(p.nm()), before.list);
  EXPECT_EQ(GridText(p.grid()), before.lines);
}

// A changed rung comment tells the ladder views its one model line; a new
// one moves every line below it, so the views rebuild all their rows.
TEST(NmemonicRungComment, TheViewsGetTheCommentsLine) {
  Program p;
  DrawThree(p);
  p.redraws.clear();
  EXPECT_EQ(p.editor.AddRungComment(2, L("note")), 1);
  ASSERT_EQ(p.redraws.size(), 1U);
  EXPECT_EQ(p.redraws.back(), (Redraw{1, 0, -1, -1}));
  p.redraws.clear();
  EXPECT_EQ(p.editor.AddRungComment(2, L("other")), 1);
  ASSERT_EQ(p.redraws.size(), 1U);
  EXPECT_EQ(p.redraws.back(), (Redraw{1, 0, 1, 1}));
  EXPECT_EQ(p.grid().GetCmtLine(1)->GetRungComment(), L("other"));
}

// ---------------------------------------------------------------- online follow-up

TEST(NmemonicOnline, DeleteSendsThePatchOfTheRangeTheRungHeld) {
  struct Case {
    const char* name;
    bool online;
    int flag;
    bool patch;
    bool download;
  };
  const Case cases[] = {
      {"offline", false, 1, false, false},
      {"online, patch allowed", true, 1, true, false},
      {"online, patch refused earlier", true, 0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OnlineProgram p;
    DrawThree(p);
    if (!c.online) p.box.SetMonMode(0);
    p.box.m_nOnlineEditPatch = c.flag;
    p.Select(6);  // AND X0005 of rung C, which held steps 5 to 8
    p.editor.OnNMEditDelline();
    EXPECT_EQ(ViewOf(p.nm())[2].text, L("LOAD X0004,OUT Y0003"));
    EXPECT_EQ(p.Patched(5, 8), c.patch) << p.Calls().join(L(" ")).toStdString();
    EXPECT_EQ(p.comm.jobs.size() == 1 && p.comm.jobs[0].startsWith(L("DoDownload")), c.download)
        << p.comm.jobs.join(L(" ")).toStdString();
    if (c.online) {
      ASSERT_EQ(p.editor.GetRebuiltBlocks().size(), 1U);
      EXPECT_EQ(p.editor.GetRebuiltBlocks()[0], p.nm().GetBlockNmemonicDataFromIndex(2));
    }
    if (!c.patch && !c.download) {
      EXPECT_TRUE(p.comm.records.empty());
    }
  }
}

TEST(NmemonicOnline, TheResultBecomesTheFlag) {
  OnlineProgram p;
  DrawThree(p);
  p.comm.defaultWriteCommResult = 0;
  p.Select(6);
  p.editor.OnNMEditDelline();
  EXPECT_EQ(p.box.m_nOnlineEditPatch, 0);
}

TEST(NmemonicOnline, EnteringSendsNothingUntilTheQueuedCheck) {
  OnlineProgram p;
  DrawThree(p);
  p.editor.SetEditorInsertMode(1);
  p.Select(6);
  EXPECT_EQ(p.Enter("AND X0009"), 1);
  EXPECT_TRUE(p.comm.records.empty());
  EXPECT_TRUE(p.comm.jobs.isEmpty());
  p.editor.CheckOnlineDownload();
  EXPECT_TRUE(p.Patched(5, 8)) << p.Calls().join(L(" ")).toStdString();
}

TEST(NmemonicOnline, ARungCommentGoesAsNewOrChanged) {
  // Repeats within 100 ms are dropped; the clock starts far beyond any
  // earlier test's.
  kv::testing::ScopedClock clock(500'000'000);
  OnlineProgram p;
  DrawThree(p);
  p.editor.AddRungComment(2, L("note"));
  clock.advance(1000);
  p.editor.AddRungComment(2, L("other"));
  const QStringList calls = p.Calls();
  ASSERT_EQ(calls.size(), 2) << calls.join(L(" ")).toStdString();
  EXPECT_TRUE(calls[0].startsWith(L("InsertRungComment("))) << calls[0].toStdString();
  EXPECT_TRUE(calls[1].startsWith(L("EditRungComment("))) << calls[1].toStdString();
  EXPECT_EQ(p.box.m_nOnlineEditPatch, 1);
}

// Online, a program that fails its check sends no comment and leaves the
// next online edit to a full download.
TEST(NmemonicOnline, ARungCommentOfAProgramFailingItsCheckIsNotSent) {
  kv::testing::ScopedClock clock(600'000'000);
  OnlineProgram p;
  kv::Profile::application().writeInt(QStringLiteral("EXAM_OPTION"), QStringLiteral("DUAL_COIL"), 1);
  p.Draw(0, {"C:X0001 ~ O:Y0001"});
  p.Draw(1, {"C:X0002 ~ O:Y0001"});
  p.Bind();
  p.box.m_nOnlineEditPatch = 1;
  EXPECT_EQ(p.editor.AddRungComment(2, L("note")), 1);
  EXPECT_TRUE(p.Calls().isEmpty()) << p.Calls().join(L(" ")).toStdString();
  EXPECT_EQ(p.box.m_nOnlineEditPatch, 0);
  EXPECT_EQ(p.grid().GetCmtLine(1)->GetRungComment(), L("note"));
  kv::Profile::application().writeInt(QStringLiteral("EXAM_OPTION"), QStringLiteral("DUAL_COIL"), 0);
}

// Online, a paste sends the patch of the steps its range held before: whole
// rung A pasted at the first row of rung C goes in before C, a range that
// held no step (5 to 5), and the patch carries the new rung.
TEST(NmemonicOnline, PasteSendsThePatchOfItsRange) {
  OnlineProgram p;
  DrawThree(p);
  p.box.m_nOnlineEditPatch = 1;
  p.Select(0, 1);  // rung A
  ASSERT_EQ(p.editor.OnNMEditCopy(), 1);
  p.Select(5);  // LOAD X0004, first row of rung C (steps 5 to 8)
  p.editor.OnNMEditPaste();
  const std::vector<BlockView> list = ViewOf(p.nm());
  ASSERT_EQ(list.size(), 4U);
  EXPECT_EQ(list[2].text, L("LOAD X0001,OUT Y0001"));
  EXPECT_EQ(list[2].startStep, 5);
  EXPECT_EQ(list[3].startStep, 7);
  EXPECT_TRUE(p.Patched(5, 5)) << p.Calls().join(L(" ")).toStdString();
  EXPECT_EQ(p.editor.GetRebuiltBlocks().size(), 1U);
  EXPECT_EQ(p.box.m_nOnlineEditPatch, 1);
}

}  // namespace
