// Deleting rows, copy, cut and paste and the program-wide commands of the
// instruction-list editor on real programs (the programs of
// ladder_editor/testing/nmemonic_edit_fixture.h): after each edit the list
// must equal the one converted from the resulting grid, and undo must bring
// back the list and the grid exactly.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <memory>

#include "foundation/app_command/testing/catalogue_fixture.h"
#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/device_map/VRKUsedDeviceEntity.h"
#include "ladder_editor/editor/VRKNmemonicEditor.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/mnemonic/VRKTovicLadderEditorMessages.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/testing/nmemonic_edit_fixture.h"
#include "platform/testing/test_support.h"

namespace {

using namespace nmemonic_edit_test;

// ---------------------------------------------------------------- delete

TEST(NmemonicDelete, ARefusedRangeDeletesNothing) {
  Program p;
  DrawThree(p);
  Snapshot before(p);
  // Rows count from 0, so the item count is the row just after the last instruction. Other tests
  // select it to paste at the end.
  p.Select(p.nm().GetiItemCount());  // the blank end row
  p.editor.OnNMEditDelline();
  EXPECT_EQ(ViewOf(p.nm()), before.list);
  EXPECT_EQ(p.box.IsUndoEmpty(), 1);
  EXPECT_EQ(p.editor.GetCursorRow(), p.nm().GetiItemCount());
}

TEST(NmemonicDelete, TheAndOfLoadAndOutLeavesLoadOut) {
  // Row 1 is AND X0005, the middle of a three-instruction rung.
  Program p;
  p.Draw(0, {"C:X0004 C:X0005 ~ O:Y0003"});
  p.Bind();
  Snapshot before(p);
  p.Select(1);
  p.editor.OnNMEditDelline();
  ASSERT_EQ(p.nm().GetBlockCount(), 1);
  EXPECT_EQ(ViewOf(p.nm())[0].text, L("LOAD X0004,OUT Y0003"));
  // The deleted contact's cell becomes a link instead of staying empty; a gap there would cut
  // X0004 off from the coil.
  EXPECT_EQ(p.grid().GetEntity(0, 1)->GetLadderCode(), 32);
  ASSERT_EQ(p.box.GetUndoManager()->GetCount(), 1);
  EXPECT_EQ(p.box.GetUndoManager()->GetAt(0)->m_nType, 2);
  EXPECT_EQ(p.redraws.back(), (Redraw{1, 0, -1, -1}));
  ExpectConvertsAndUndoes(p, before);
}

// ---------------------------------------------------------------- copy, cut, paste

TEST(NmemonicClipboard, CopyOverACommentAndHalfARungGivesTwoBlocks) {
  Program p;
  p.grid().AddRungComment(0, L("title"), 1);
  p.Draw(1, {"C:X0004 C:X0005 ~ O:Y0003"});
  p.Bind();
  // The range crosses a block border, and each block it touches gives a clipboard block of its
  // own. The rung's block holds just the selected LOAD, not the AND and OUT after it.
  p.Select(0, 1);  // the comment and LOAD X0004
  EXPECT_EQ(p.editor.OnNMEditCopy(), 1);
  ASSERT_EQ(p.clipboard.GetSize(), 2);
  EXPECT_EQ(static_cast<Block*>(p.clipboard.GetAt(0))->IsRungCommentBlock(), 1);
  EXPECT_EQ(static_cast<Block*>(p.clipboard.GetAt(1))->GetDataCount(), 1);
  // The clipboard remembers which container it was filled from, and clearing it forgets that
  // container as well.
  EXPECT_EQ(GetNmemonicClipboardSource(&p.clipboard), &p.box);
  p.editor.ClearClipboard();
  EXPECT_EQ(GetNmemonicClipboardSource(&p.clipboard), nullptr);
}

TEST(NmemonicClipboard, PasteWithinTheProgramAndUndo) {
  Program p;
  DrawThree(p);
  p.Select(0);
  ASSERT_EQ(p.editor.OnNMEditCopy(), 1);  // LOAD X0001
  p.Select(p.nm().GetiItemCount());
  // Taken after the copy and the selection, so the undo check measures the paste alone.
  Snapshot before(p);
  p.editor.OnNMEditPaste();
  EXPECT_TRUE(p.boxes.shown().empty());
  ASSERT_EQ(p.nm().GetBlockCount(), 4);
  // Pasted on the end row, the lone LOAD forms a fourth block and does not join the third rung.
  EXPECT_EQ(ViewOf(p.nm())[3].text, L("LOAD X0001"));
  // Pasting leaves the clipboard filled, so the same block can be pasted again.
  EXPECT_EQ(p.clipboard.GetSize(), 1);
  ExpectConvertsAndUndoes(p, before);
}

TEST(NmemonicClipboard, CutWithNothingCopiedDeletesNothing) {
  Program p;
  DrawThree(p);
  Snapshot before(p);
  p.clipboard.RemoveAll();
  // With no clipboard set, the copy half of the cut has nowhere to put the rows, and the delete
  // half must then not run.
  p.editor.SetClipboardPtr(nullptr);
  p.editor.OnEditCut();
  EXPECT_EQ(ViewOf(p.nm()), before.list);
  EXPECT_EQ(p.box.IsUndoEmpty(), 1);
}

TEST(NmemonicClipboard, PasteRefusals) {
  Program p;
  DrawThree(p);
  p.Select(0);
  ASSERT_EQ(p.editor.OnNMEditCopy(), 1);
  Snapshot before(p);
  // The limit equals the steps already used, so even a one-step instruction goes over it.
  p.box.SetMaxSteps(p.nm().GetStepCount());
  p.editor.OnNMEditPaste();
  ASSERT_EQ(p.boxes.shown().size(), 1U);
  // The texts are compared exactly, including the two spaces after "because".
  EXPECT_EQ(p.boxes.shown()[0].text,
            QString::asprintf("This instruction is unable to execute when you paste it because  the step exceeds %d.",
                              p.nm().GetStepCount()));
  EXPECT_EQ(ViewOf(p.nm()), before.list);
  EXPECT_EQ(p.box.IsUndoEmpty(), 1);
  EXPECT_EQ(p.clipboard.GetSize(), 1);
}

TEST(NmemonicClipboard, PasteIntoASecondProgramBindsItsOwnDevices) {
  // Declared before the programs so that it outlives the one built on it.
  appcmd_test::Catalogue second;
  Program a;
  DrawThree(a);
  Program b(&second);
  b.Bind();
  // Both editors now share one clipboard, while the container recorded as its source is still that
  // of the first program.
  b.editor.SetClipboardPtr(&a.clipboard);
  a.Select(0);
  ASSERT_EQ(a.editor.OnNMEditCopy(), 1);
  // The second program is empty, so row 0 is its blank end row.
  b.Select(0);
  b.editor.OnNMEditPaste();
  ASSERT_EQ(b.nm().GetBlockCount(), 1);
  const CVRKRealNmemonicData* load = b.nm().GetAtiItem(0);
  ASSERT_NE(load, nullptr);
  EXPECT_EQ(load->GetNmemonicCode(), L("LOAD X0001"));
  const CDiagramEntity* cell = b.grid().GetEntity(0, 0);
  ASSERT_NE(cell, nullptr);
  // Both catalogues know X0001, so the name alone would not show whose device was bound. The
  // pasted cell must point into the second map, and the next check rules out the first.
  EXPECT_EQ(cell->GetUsedDeviceEntity()->GetDeviceEntity(), second.c.map.GetDeviceEntity(L("X0001"), 1));
  EXPECT_NE(cell->GetUsedDeviceEntity()->GetDeviceEntity(), a.cat->c.map.GetDeviceEntity(L("X0001"), 1));
  b.editor.SetClipboardPtr(nullptr);
}

TEST(NmemonicClipboard, AnInstructionTheSecondProgramRefusesPastesNothing) {
  // The second program's catalogue has no OUT.
  appcmd_test::Catalogue second(100, appcmd_test::Ids({0x10, 0x20, 0x30}));
  Program a;
  DrawThree(a);
  Program b(&second);
  b.Draw(0, {"C:X0001"});
  b.Bind();
  Snapshot before(b);
  b.editor.SetClipboardPtr(&a.clipboard);
  // The refused OUT comes second, so this also shows that the LOAD before it is not left behind:
  // the paste takes all of the instructions or none.
  a.Select(0, 1);  // LOAD X0001, OUT Y0001
  ASSERT_EQ(a.editor.OnNMEditCopy(), 1);
  // The second program holds a single LOAD, which makes row 1 its blank end row.
  b.Select(1);
  b.editor.OnNMEditPaste();
  ASSERT_EQ(b.boxes.shown().size(), 1U);
  // Analysing the refused instruction in the same catalogue yields the expected error text, so the
  // test does not repeat its wording.
  second.cmd.AppCommandAnal(L("OUT Y0001"));
  EXPECT_EQ(b.boxes.shown()[0].text, second.cmd.GetLastError());
  EXPECT_EQ(ViewOf(b.nm()), before.list);
  EXPECT_EQ(GridText(b.grid()), before.lines);
  EXPECT_EQ(b.box.IsUndoEmpty(), 1);
  b.editor.SetClipboardPtr(nullptr);
}

TEST(NmemonicClipboard, CutCopiesThenDeletes) {
  Program p;
  DrawThree(p);
  Snapshot before(p);
  // The first rung takes rows 0 and 1 and the second rows 2 to 4. The third therefore starts at
  // row 5 with LOAD X0004, and row 6 is AND X0005.
  p.Select(6);
  p.editor.OnEditCut();
  ASSERT_EQ(p.clipboard.GetSize(), 1);
  EXPECT_EQ(static_cast<Block*>(p.clipboard.GetAt(0))->GetAtData(0)->GetNmemonicCode(), L("AND X0005"));
  EXPECT_EQ(ViewOf(p.nm())[2].text, L("LOAD X0004,OUT Y0003"));
  ExpectConvertsAndUndoes(p, before);
}

// Before the window has set its cursor (never painted, no row clicked),
// Up leaves the cursor at -1 and the block with it: there is no row to
// paste at. The box is catalogue message 7020 under message 100, with OK
// only, and nothing else happens.
TEST(NmemonicClipboard, PasteWithoutATargetRowShows7020AndChangesNothing) {
  Program a;
  DrawThree(a);
  a.Select(0);
  ASSERT_EQ(a.editor.OnNMEditCopy(), 1);
  for (const bool sameProgram : {true, false}) {
    SCOPED_TRACE(sameProgram ? "clipboard of this program" : "clipboard of another program");
    Program b(a.cat);
    // DrawThree without binding: the window's cursor stays unset.
    b.Draw(0, {"C:X0001 ~ O:Y0001"});
    b.Draw(1, {"C:X0002 ~ O:Y0002", "C:X0003^"});
    b.Draw(3, {"C:X0004 C:X0005 ~ O:Y0003"});
    b.box.AllRefreshRealNmemonic();
    b.editor.SetLadderEntityContainer(&b.box);
    b.editor.SetClipboardPtr(&a.clipboard);
    // Naming this program's container as the source makes the paste count as one within the
    // program.
    if (sameProgram) SetNmemonicClipboardSource(&a.clipboard, &b.box);
    b.editor.KeyDown(Qt::Key_Up);
    // The test depends on this state: with a valid row here the paste would have a target and no
    // box would be due.
    ASSERT_EQ(b.editor.GetBlockBegin(), -1);
    ASSERT_EQ(b.editor.GetBlockEnd(), -1);
    const Snapshot before(b);
    // Drawing may already have set the flag, so it is compared with its value before the paste and
    // not with zero.
    const int modified = b.box.IsModified();
    b.editor.OnNMEditPaste();
    ASSERT_EQ(b.boxes.shown().size(), 1U);
    EXPECT_EQ(b.boxes.shown()[0].text, b.Message(VRKTovicLadderEditorMessages::kPasteWithoutTarget));
    EXPECT_FALSE(b.boxes.shown()[0].text.isEmpty());
    EXPECT_EQ(b.boxes.shown()[0].caption, b.Message(100));
    EXPECT_EQ(b.boxes.shown()[0].buttons, kv::Buttons::Ok);
    EXPECT_EQ(ViewOf(b.nm()), before.list);
    EXPECT_EQ(GridText(b.grid()), before.lines);
    EXPECT_EQ(b.box.IsUndoEmpty(), 1);
    EXPECT_TRUE(b.redraws.empty());
    EXPECT_EQ(b.box.IsModified(), modified);
    EXPECT_EQ(a.clipboard.GetSize(), 1);
    b.editor.SetClipboardPtr(nullptr);
  }
  // The loop pointed the source at a container that lived only inside it, so the clipboard is
  // given its own program's container again.
  SetNmemonicClipboardSource(&a.clipboard, &a.box);
}

// An instruction the rebuilder cannot draw: the paste stays, the rung is
// marked as not converted, and message 7561 names the instruction once.
TEST(NmemonicClipboard, AnInstructionThatCannotBeDrawnIsKeptAndReportedOnce) {
  Program p;
  DrawThree(p);
  Snapshot before(p);
  auto block = std::make_unique<Block>();
  block->SetBlockKind(Block::kKindRung);
  // Two such instructions are needed to show that the message comes once: it names ODD, the first,
  // and ODDER gets no box.
  for (const char* name : {"ODD", "ODDER"}) {
    auto* odd = new CVRKRealNmemonicData;
    odd->SetCommandID(0x7770);
    odd->SetCommandName(L(name));
    odd->SetNmemonicCode(L(name));
    odd->SetStepCount(1);
    block->AddNew(0, odd);
  }
  block->Rebuild();
  // release() hands the block over to the clipboard; the unique_ptr must not delete it as well.
  p.clipboard.Add(block.release());
  // The block was built by hand, not by a copy, so the source has to be recorded here.
  SetNmemonicClipboardSource(&p.clipboard, &p.box);
  p.Select(p.nm().GetiItemCount());
  p.editor.OnNMEditPaste();
  ASSERT_EQ(p.boxes.shown().size(), 1U);
  QString text = p.Message(VRKTovicLadderEditorMessages::kInstructionNotDrawable);
  EXPECT_EQ(p.boxes.shown()[0].text, text.replace(L("%s"), L("ODD")));
  // Both stay in the list, in rungs marked as not converted.
  QStringList kept;
  // Searches every block, because the pasted instructions may end up in more than one rung.
  for (int i = 0; i < p.nm().GetBlockCount(); ++i) {
    const Block* b = p.nm().GetBlockNmemonicDataFromIndex(i);
    for (int k = 0; k < b->GetDataCount(); ++k) {
      const QString code = b->GetAtData(k)->GetNmemonicCode();
      // The prefix matches both names, since ODDER begins with ODD too.
      if (!code.startsWith(L("ODD"))) continue;
      kept.append(code);
      EXPECT_EQ(b->IsRungOK(), 0) << code.toStdString();
    }
  }
  EXPECT_EQ(kept, (QStringList{L("ODD"), L("ODDER")}));
  // Undo is checked directly: with instructions in the list that the grid cannot show, the list is
  // not the one converted from the grid.
  p.editor.OnNMEditUndo();
  EXPECT_EQ(ViewOf(p.nm()), before.list);
  EXPECT_EQ(GridText(p.grid()), before.lines);
}

// ---------------------------------------------------------------- program-wide

TEST(NmemonicProgram, DeleteNopsEmptiesUndoAndRedrawsFromLineZero) {
  Program p;
  DrawThree(p);
  p.Select(2);
  p.editor.OnNMEditAddline();
  // Without an undo entry at this point, the empty undo list checked below would prove nothing.
  ASSERT_EQ(p.box.IsUndoEmpty(), 0);
  p.editor.OnViewProgDeleteNop();
  EXPECT_EQ(ViewOf(p.nm()), p.Converted());
  EXPECT_EQ(p.box.IsUndoEmpty(), 1);
  EXPECT_EQ(p.redraws.back(), (Redraw{1, 0, 0, p.grid().GetSize() - 1}));
}

TEST(NmemonicProgram, RebuildDropsNops) {
  Program p;
  DrawThree(p);
  p.Select(2);
  p.editor.OnNMEditAddline();
  p.editor.OnViewProgRebuild();
  EXPECT_EQ(ViewOf(p.nm()), p.Converted());
  // The three rungs give 2 + 3 + 3 instructions, so the added NOP row is gone.
  EXPECT_EQ(p.nm().GetiItemCount(), 8);
  EXPECT_EQ(p.box.IsUndoEmpty(), 1);
  EXPECT_EQ(p.redraws.back(), (Redraw{1, 0, -1, -1}));
}

TEST(NmemonicProgram, LadderLineJoinFillsTheGapOfAFailedRung) {
  Program p;
  // The dots leave columns 1 and 2 empty, and the rung is broken there. The join has to fill
  // exactly these two.
  p.Draw(0, {"C:X0001 . . ~ O:Y0001"});
  // The sides the catalogue's layout gives a contact and a coil.
  p.grid().GetEntity(0, 0)->SetInputFlag(1);
  p.grid().GetEntity(0, 0)->SetOutputFlag(1);
  const int coil = p.grid().GetColumnCount() - 1;
  p.grid().GetEntity(0, coil)->SetInputFlag(1);
  p.Bind();
  // The rung must start out as failed, or its being in order after the join would show nothing.
  ASSERT_EQ(p.nm().GetBlockNmemonicDataFromIndex(0)->IsRungOK(), 0);
  p.editor.OnViewProgLadderLineJoin();
  SCOPED_TRACE(GridText(p.grid(), 1).join(QLatin1Char('|')).toStdString());
  for (int c = 1; c < 3; ++c) {
    const CDiagramEntity* link = p.grid().GetEntity(0, c);
    ASSERT_NE(link, nullptr) << c;
    EXPECT_EQ(link->GetLadderCode(), 32);
    EXPECT_EQ(link->GetHLadderFlag(), 1);
  }
  EXPECT_EQ(p.nm().GetBlockNmemonicDataFromIndex(0)->IsRungOK(), 1);
  EXPECT_EQ(ViewOf(p.nm()), p.Converted());
  EXPECT_EQ(p.redraws.back(), (Redraw{1, 0, 0, p.grid().GetSize() - 1}));
}

TEST(NmemonicProgram, CheckSendsItsOutput) {
  Program p;
  DrawThree(p);
  p.editor.OnViewProgCheck();
  // Checks only that some output arrives, not what it says.
  EXPECT_FALSE(p.checks.isEmpty());
}

}  // namespace
