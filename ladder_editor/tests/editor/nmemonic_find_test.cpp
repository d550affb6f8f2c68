// Find, replace and find step in the instruction-list editor on real
// programs: the program is typed into the editor, the editor opens its own
// dialogs, and the dialogs' messages are sent as the dialogs send them.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <iostream>
#include <vector>

#include "foundation/app_command/testing/catalogue_fixture.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/messages/VRKMessageStr.h"
#include "ladder_editor/editor/VRKFindDialogs.h"
#include "ladder_editor/editor/VRKNmemonicEditor.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/mnemonic/VRKTovicLadderEditorMessages.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/model/VRKUndoData.h"
#include "ladder_editor/model/VRKUndoManager.h"
#include "ladder_editor/testing/ladder_drawing.h"
#include "ladder_editor/testing/ladder_program_fixture.h"
#include "platform/message_traits.h"
#include "platform/settings.h"
#include "platform/testing/modal_step.h"
#include "platform/testing/scoped_clock.h"
#include "platform/testing/test_support.h"

namespace {

// Drives the instruction-list editor through its find, replace and find-step commands and checks
// the list rows, the ladder grid, the message boxes and the undo records. A test types a program,
// sets the cursor, opens a dialog through the editor, then searches with a helper that clicks the
// dialog's own buttons. The search position lives in the dialog's public fields, which the editor
// updates and tests overwrite to restart a search. Replacements need a preceding search, or a row
// set by hand, because they act on the dialog's current row. Expected results are row numbers of
// the typed program.
QString NmL(const char* s) { return QString::fromLatin1(s); }

// The shared typed program (an instruction-list editor of a container, in a
// frame with a form view, under a recording main window and scripted boxes).
struct NmFindProgram : kv::testing::TypedProgram<> {
  // The rows as text: instructions by their text, comments as "#text".
  QStringList Rows() {
    // One string is appended per list row, so an index into the result is also a row number. Rows
    // without a block or without data get a placeholder instead of being skipped, which would
    // shift later indexes.
    QStringList out;
    for (int r = 0; r < nm().GetiItemCount(); ++r) {
      CVRKBlockNmemonicData* block = nm().GetBlockByiItem(r);
      if (block == nullptr) {
        out.append(NmL("?"));
      } else if (block->IsRungCommentBlock() != 0) {
        out.append(NmL("#") + block->GetRungComment());
      } else {
        // GetiItem takes the row number in the whole list, not an offset inside the block.
        const CVRKRealNmemonicData* data = block->GetiItem(r);
        out.append(data != nullptr ? data->GetNmemonicCode() : NmL("-"));
      }
    }
    return out;
  }

  // Returns the device's name as the device map spells it. A failed lookup is recorded as a test
  // failure, and the empty string lets the test run on without dereferencing null.
  QString Name(const char* text, int isBit) {
    CVRKDeviceEntity* device = cat.c.map.GetDeviceEntity(NmL(text), isBit);
    EXPECT_NE(device, nullptr) << text;
    return device != nullptr ? device->GetName() : QString();
  }

  // Gives null when no find dialog is open. Opening a dialog destroys the previous one, so call
  // this again after each open instead of keeping the pointer.
  CVRKFindDialog* Find() { return dynamic_cast<CVRKFindDialog*>(editor.GetFindDialog()); }
  CVRKReplaceDialog* Replace() { return dynamic_cast<CVRKReplaceDialog*>(editor.GetReplaceDialog()); }
  template <typename Msg>
  long Send(int kind = 0) {
    // Delivers the message straight to the editor and returns its answer, which a button click
    // would not expose. The editor still works on the open dialog's texts and fields, so set those
    // first.
    return kv::send<Msg>(&editor, kind);
  }
};

// Rows: 0 LOAD M0000, 1 OUT Y0001, 2 comment, 3 LOAD M0000,
// 4 MOV H000A D0010Z1, 5 MOV H000A D0005, 6 LOAD M0000, 7 OUT Y0002.
void NmTypeSample(NmFindProgram& p, const char* comment = "#Motor start") {
  // Tests depend on these row numbers, so a replacement comment must still fill exactly one row.
  // The constants 10 and H0A are the same value and both end up displayed as H000A.
  p.Type({"LOAD M0000", "OUT Y0001", comment, "LOAD M0000", "MOV 10 D0010Z1", "MOV H0A D0005", "LOAD M0000",
          "OUT Y0002"});
}

// Types into the find dialog's edit and clicks Find Next.
void NmFindNext(NmFindProgram& p, int kind, const QString& text, int direction = 0) {
  CVRKFindDialog* find = p.Find();
  // A fatal assertion leaves just this helper, and needs it to return void; the calling test
  // continues after it.
  ASSERT_NE(find, nullptr);
  // Controls are looked up by object name, which is the control id in decimal. The kinds used here
  // are 0 instruction, 1 bit device, 2 word device, 3 constant and 4 comment; the replace dialog
  // numbers its kinds differently.
  find->findChild<QRadioButton*>(QString::number(CVRKFindDialog::kKindIds[kind]))->click();
  find->findChild<QRadioButton*>(
          QString::number(direction == 0 ? CVRKFindDialog::kIdForward : CVRKFindDialog::kIdBackward))
      ->click();
  auto* edit = find->findChild<QLineEdit*>(QString::number(kv::find::kFindEdit));
  // The dialog shows names as the catalogue and the device map spell them.
  if (edit->text().compare(text, Qt::CaseInsensitive) != 0) {
    // Text that already matches is left alone, so a repeated call is a plain second click that
    // continues from the previous hit.
    edit->clear();
    QTest::keyClicks(edit, text);
  }
  QTest::mouseClick(find->findChild<QPushButton*>(QString::number(CVRKFindDialog::kIdFindNext)), Qt::LeftButton);
}

// Types both texts into the replace dialog and clicks Find Next.
void NmReplaceFindNext(NmFindProgram& p, int kind, const QString& find, const QString& with) {
  CVRKReplaceDialog* replace = p.Replace();
  ASSERT_NE(replace, nullptr);
  // Replace kinds are 0 bit device, 1 word device, 2 comment and 3 constant, so the same index
  // means something else than in the find dialog.
  replace->findChild<QRadioButton*>(QString::number(CVRKReplaceDialog::kKindIds[kind]))->click();
  auto* a = replace->findChild<QLineEdit*>(QString::number(kv::find::kReplaceFindEdit));
  auto* b = replace->findChild<QLineEdit*>(QString::number(kv::find::kReplaceWithEdit));
  // If either text differs, both are retyped, so the pair in the dialog always belongs to one
  // call.
  if (a->text().compare(find, Qt::CaseInsensitive) != 0 || b->text().compare(with, Qt::CaseInsensitive) != 0) {
    a->clear();
    b->clear();
    QTest::keyClicks(a, find);
    QTest::keyClicks(b, with);
  }
  QTest::mouseClick(replace->findChild<QPushButton*>(QString::number(CVRKReplaceDialog::kIdFindNext)),
                    Qt::LeftButton);
}

TEST(NmemonicFind, OpeningOneDialogClosesTheOther) {
  NmFindProgram p;
  NmTypeSample(p);
  p.editor.SetCurSel(3);
  p.editor.OnNMEditFind();
  ASSERT_NE(p.Find(), nullptr);
  EXPECT_TRUE(p.Find()->isVisible());
  EXPECT_EQ(p.Find()->m_nListRow, 3);
  EXPECT_EQ(p.Find()->GetLineNo(), 3);
  EXPECT_EQ(p.Find()->GetOwner(), &p.editor);
  // QPointer becomes null when the dialog is destroyed, so the check below proves deletion and not
  // just hiding. Comparing addresses would not do, since a new dialog could reuse the old one's
  // memory.
  QPointer<QDialog> first = p.Find();
  p.editor.SetCurSel(5);
  p.editor.OnNMEditReplace();
  EXPECT_TRUE(first.isNull());
  EXPECT_EQ(p.editor.GetFindDialog(), nullptr);
  ASSERT_NE(p.Replace(), nullptr);
  EXPECT_EQ(p.Replace()->m_nListRow, 5);
  QPointer<QDialog> second = p.Replace();
  p.editor.OnNMEditFind();
  EXPECT_TRUE(second.isNull());
  EXPECT_EQ(p.editor.GetReplaceDialog(), nullptr);
  // Reopening destroys the open one and makes a new one.
  QPointer<QDialog> third = p.Find();
  p.editor.OnNMEditFind();
  EXPECT_TRUE(third.isNull());
  EXPECT_NE(p.Find(), nullptr);
  // A plain click moves the row the next search starts from.
  p.editor.SetCurSel(7);
  // Which row lies under this point depends on row height and scrolling, so the dialog's row is
  // compared with the cursor and not with a fixed number.
  QTest::mouseClick(p.editor.viewport(), Qt::LeftButton, {}, QPoint(50, 5));
  EXPECT_EQ(p.Find()->m_nListRow, p.editor.GetCursorRow());
}

TEST(NmemonicFind, StepsThroughEveryHitAndStopsAtTheEnd) {
  NmFindProgram p;
  NmTypeSample(p);
  p.editor.SetCurSel(0);
  p.editor.OnNMEditFind();
  const QString m0 = p.Name("M0000", 1);
  std::vector<int> hits;
  for (int i = 0; i < 3; ++i) {
    // Lower case is typed on purpose: the search must ignore case. The first search starts at row
    // 0 and must find row 0 itself; later ones start after the last hit.
    NmFindNext(p, 1, m0.toLower());
    // 999 means the last search found something, and makes the next one skip the current row. 0
    // means no hit, and the next search includes the current row.
    EXPECT_EQ(p.Find()->m_nFindState, 999);
    hits.push_back(p.Find()->m_nListRow);
    // A hit moves the cursor and shrinks the selected block to that single row.
    EXPECT_EQ(p.editor.GetCursorRow(), hits.back());
    EXPECT_EQ(p.editor.GetBlockBegin(), hits.back());
    EXPECT_EQ(p.editor.GetBlockEnd(), hits.back());
  }
  EXPECT_EQ(hits, (std::vector<int>{0, 3, 6}));
  EXPECT_TRUE(p.boxes.shown().empty());
  NmFindNext(p, 1, m0);
  EXPECT_EQ(p.Find()->m_nFindState, 0);
  EXPECT_EQ(p.Find()->m_nListRow, 7);  // the last row reached
  ASSERT_EQ(p.boxes.shown().size(), 1U);
  EXPECT_EQ(p.boxes.shown()[0].text, QStringLiteral("Finding string has not found any more."));
  // The answers themselves, sent as the dialog sends them.
  p.Find()->m_nListRow = 0;
  // Row and state must both be reset. With state 0 row 0 is examined again, giving hits at 0, 3
  // and 6 and then a miss; with 999 the search would begin after row 0.
  p.Find()->m_nFindState = 0;
  std::vector<long> answers;
  for (int i = 0; i < 4; ++i) answers.push_back(p.Send<kv::wm::UM_FIND_TEXT>());
  EXPECT_EQ(answers, (std::vector<long>{999, 999, 999, 0}));
}

TEST(NmemonicFind, KindsAndDirections) {
  struct Case {
    const char* name;
    int kind;
    const char* text;
    int direction;
    int startRow;
    // State 999 excludes startRow and 0 includes it. Searching up for OUT from row 7 with 999
    // gives row 1, while H0A from row 5 with 0 gives row 5. A start of 100, past the eight rows,
    // still finds row 7.
    int state;
    int found;  // -1: none
  };
  const Case cases[] = {
      {"instruction down", 0, "mov", 0, 0, 0, 4},
      {"instruction up from beyond the end", 0, "OUT", 1, 100, 999, 7},
      {"instruction up past a hit", 0, "OUT", 1, 7, 999, 1},
      {"instruction up from the top finds nothing", 0, "OUT", 1, 0, 999, -1},
      {"index register", 2, "Z1", 0, 0, 0, 4},
      {"word device", 2, "D0005", 0, 0, 0, 5},
      {"decimal constant", 3, "10", 0, 0, 0, 4},
      {"hexadecimal constant", 3, "H0A", 0, 5, 0, 5},
      {"constant not there", 3, "11", 0, 0, 0, -1},
      {"comment", 4, "motor", 0, 0, 0, 2},
      {"comment text never matches instruction rows", 4, "M0000", 0, 0, 0, -1},
  };
  // Finding changes nothing: one program serves every case.
  NmFindProgram p;
  NmTypeSample(p);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    p.editor.OnNMEditFind();
    // The search text is taken first, then the start.
    NmFindNext(p, c.kind, NmL(c.text), c.direction);
    // The helper's click has already run a search, which moved the row and state and may have
    // shown a box. All three are reset so that the message sent below is measured from the case's
    // own start.
    p.boxes->shown.clear();
    p.Find()->m_nListRow = c.startRow;
    p.Find()->m_nFindState = c.state;
    const long answer = p.Send<kv::wm::UM_FIND_TEXT>();
    EXPECT_EQ(answer, c.found >= 0 ? 999 : 0);
    if (c.found >= 0) {
      EXPECT_EQ(p.Find()->m_nListRow, c.found);
      EXPECT_EQ(p.editor.GetCursorRow(), c.found);
    }
  }
}

TEST(NmemonicFind, AConstantNamedLikeAVariableIsNotAConstant) {
  NmFindProgram p;
  NmTypeSample(p);
  // The constant's displayed text is now also a variable name, so rows 4 and 5 no longer count as
  // constants and the search for 10 must fail.
  p.variables << NmL("H000A");
  p.editor.SetCurSel(0);
  p.editor.OnNMEditFind();
  NmFindNext(p, 3, NmL("10"));
  EXPECT_EQ(p.Find()->m_nFindState, 0);
  // The main window is asked about names through this message. Two is the number of rows holding
  // H000A; the lower bound allows for further queries.
  EXPECT_GE(p.main.receiver.count(kv::UM_FIND_DEVICE), 2);
  ASSERT_EQ(p.boxes.shown().size(), 1U);
}

TEST(NmemonicFind, AHitOffThePageScrollsPageAligned) {
  NmFindProgram p;
  std::vector<const char*> lines(30, "LOAD M0000");
  lines[17] = "OUT Y0003";
  p.Type(lines);
  p.editor.resize(600, 160);
  p.editor.show();
  // Rendering the widget brings its layout up to date, so the visible row count below reflects the
  // new size.
  p.editor.grab();
  const int visible = p.editor.GetVisibleRowCount();
  ASSERT_GT(visible, 0);
  // With fewer than 12 rows visible, row 17 lies off the first page and the hit has to scroll.
  ASSERT_LT(visible, 12);
  // Page-aligned differs here from just bringing the row to the bottom.
  ASSERT_NE(17 - 17 % visible, 17 + 1 - visible);
  p.editor.SetCurSel(0);
  p.editor.OnNMEditFind();
  NmFindNext(p, 0, NmL("OUT"));
  EXPECT_EQ(p.editor.GetCursorRow(), 17);
  EXPECT_EQ(p.editor.verticalScrollBar()->value(), 17 - 17 % visible);
  // ViewSelect on a visible row leaves the page alone.
  p.editor.grab();
  const int page = p.editor.GetFirstVisibleRow();
  // The row after the first visible one is on the page already, so just the cursor may move.
  p.editor.ViewSelect(page + 1, 0);
  EXPECT_EQ(p.editor.GetCursorRow(), page + 1);
  EXPECT_EQ(p.editor.verticalScrollBar()->value(), 17 - 17 % visible);
}

// ---- Replacement ----

TEST(NmemonicReplace, RungCommentTextIgnoringCase) {
  NmFindProgram p;
  NmTypeSample(p, "#Motor on, MOTOR off");
  // The grid line is noted so that the comment stored in the grid can be checked alongside the
  // list row.
  const int line = p.nm().GetBlockByiItem(2)->GetBlockStartLineNo();
  p.editor.SetCurSel(0);
  p.editor.OnNMEditReplace();
  NmReplaceFindNext(p, 2, NmL("motor"), NmL("pump"));
  EXPECT_EQ(p.Replace()->m_nListRow, 2);
  EXPECT_EQ(p.Replace()->m_nMatchStart, 0);
  // The match is a half-open range: "Motor" covers characters 0 to 4, so the end is 5.
  EXPECT_EQ(p.Replace()->m_nMatchEnd, 5);
  // 888 says the replacement was made and the same comment holds another match, already selected.
  // The last match in the comment answers 999.
  EXPECT_EQ(p.Send<kv::wm::UM_REPLACE_TEXT>(), 888);
  EXPECT_EQ(p.Rows()[2], NmL("#pump on, MOTOR off"));
  EXPECT_EQ(p.grid().GetCmtLine(line)->GetRungComment(), NmL("pump on, MOTOR off"));
  // The position refers to the new text: "pump" is one character shorter than "Motor", so the
  // second match moves from 10 to 9.
  EXPECT_EQ(p.Replace()->m_nMatchStart, 9);
  EXPECT_EQ(p.box.GetUndoManager()->GetCount(), 1);
  EXPECT_EQ(p.Send<kv::wm::UM_REPLACE_TEXT>(), 999);
  EXPECT_EQ(p.Rows()[2], NmL("#pump on, pump off"));
  EXPECT_EQ(p.box.IsModified(), 1);
  // One undo takes back one replacement, list and grid alike.
  p.editor.OnNMEditUndo();
  EXPECT_EQ(p.Rows()[2], NmL("#pump on, MOTOR off"));
  EXPECT_EQ(p.grid().GetCmtLine(line)->GetRungComment(), NmL("pump on, MOTOR off"));
  // Not a comment row.
  p.Replace()->m_nListRow = 4;
  // Text replacement needs the dialog's row to be a comment. Row 4 is a MOV, so both messages
  // answer 0.
  EXPECT_EQ(p.Send<kv::wm::UM_REPLACE_TEXT>(), 0);
  EXPECT_EQ(p.Send<kv::wm::UM_REPLACE_ALL>(), 0);
}

// An indexed operand has two replaceable parts. In D0010Z1, replacing Z1 keeps D0010 and replacing
// D0010 keeps Z1, while the rest of the row and all other rows stay as they were.
TEST(NmemonicReplace, DevicesChangeWholeOperandsOnly) {
  struct Case {
    const char* name;
    int kind;
    const char* find;
    const char* with;
    int row;
    const char* after;
  };
  const Case cases[] = {
      {"index register", 1, "Z1", "Z2", 4, "MOV H000A D0010Z2"},
      {"second operand", 1, "D0005", "D0006", 5, "MOV H000A D0006"},
      {"device of an indexed operand", 1, "D0010", "D0011", 4, "MOV H000A D0011Z1"},
      {"contact", 0, "M0000", "M0001", 0, "LOAD M0001"},
      {"coil", 0, "Y0002", "Y0003", 7, "OUT Y0003"},
  };
  // Each case is undone at its end: one program serves them all.
  NmFindProgram p;
  NmTypeSample(p);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    p.boxes->shown.clear();
    QStringList before = p.Rows();
    p.editor.SetCurSel(0);
    // Opening the dialog after moving the cursor to row 0 makes each case search from the top,
    // whatever row the previous case ended on.
    p.editor.OnNMEditReplace();
    NmReplaceFindNext(p, c.kind, NmL(c.find), NmL(c.with));
    ASSERT_EQ(p.Replace()->m_nListRow, c.row);
    const long answer = c.kind == 0 ? p.Send<kv::wm::UM_REPLACE_BIT_DEVICE>() : p.Send<kv::wm::UM_REPLACE_WORD_DEVICE>();
    EXPECT_EQ(answer, 1);
    QStringList expected = before;
    expected[c.row] = NmL(c.after);
    EXPECT_EQ(p.Rows(), expected);
    // The grid holds the new cells, bound to the instruction.
    const CVRKRealNmemonicData* instr = p.nm().GetBlockByiItem(c.row)->GetiItem(c.row);
    const CDiagramEntity* first = instr->GetAtDiagramEntity(0);
    ASSERT_NE(first, nullptr);
    // Looking the cell up by its own line and column proves that the grid and the instruction
    // share one object, not two equal copies.
    EXPECT_EQ(p.grid().GetEntity(first->GetLineNo(), first->GetColNo()), first);
    bool named = false;
    for (int i = 0; i < instr->GetUsedDeviceEntityCount(); ++i) {
      // The last word of the expected row is the changed operand, for example D0010Z2 from "MOV
      // H000A D0010Z2".
      named =
          named || instr->GetUsedDeviceEntity(i)->GetTextDevice() == NmL(c.after).section(QLatin1Char(' '), -1);
    }
    EXPECT_TRUE(named);
    // No box is expected for a successful replacement, so any that appeared is reported with its
    // text.
    for (const auto& shown : p.boxes.shown()) ADD_FAILURE() << shown.text.toStdString();
    // The converted program agrees, and one undo restores it.
    p.editor.OnNMEditUndo();
    EXPECT_EQ(p.Rows(), before);
  }
}

TEST(NmemonicReplace, ARefusedAnalysisChangesNothing) {
  NmFindProgram p;
  NmTypeSample(p);
  const QStringList before = p.Rows();
  p.editor.SetCurSel(0);
  p.editor.OnNMEditReplace();
  NmReplaceFindNext(p, 0, NmL("Y0001"), NmL("X0001"));
  ASSERT_EQ(p.Replace()->m_nListRow, 1);
  // The cell's address is kept so the checks below can show that a refusal leaves the very same
  // object in place, not a rebuilt one with equal text.
  const CDiagramEntity* cell = p.nm().GetBlockByiItem(1)->GetiItem(1)->GetAtDiagramEntity(0);
  EXPECT_EQ(p.Send<kv::wm::UM_REPLACE_BIT_DEVICE>(), 0);
  ASSERT_EQ(p.boxes.shown().size(), 1U);
  EXPECT_EQ(p.boxes.shown()[0].text, NmL("The X0001  device is unable to change via the OUT X0001 instruction."));
  EXPECT_EQ(p.Rows(), before);
  EXPECT_EQ(p.nm().GetBlockByiItem(1)->GetiItem(1)->GetAtDiagramEntity(0), cell);
  EXPECT_EQ(p.grid().GetEntity(cell->GetLineNo(), cell->GetColNo()), cell);
  // A refused replacement must leave no undo record, or the next undo would have nothing to take
  // back.
  EXPECT_EQ(p.box.GetUndoManager()->GetCount(), 0);

  // A constant the instruction cannot take.
  p.boxes->shown.clear();
  p.editor.OnNMEditReplace();
  // The cursor still stands on row 1 from the first part, so the search is moved back to the top;
  // it then stops at row 4, the first MOV with 10.
  p.Replace()->m_nListRow = 0;
  NmReplaceFindNext(p, 3, NmL("10"), NmL("70000"));
  EXPECT_EQ(p.Send<kv::wm::UM_REPLACE_CONSTANT>(), 0);
  ASSERT_EQ(p.boxes.shown().size(), 1U);
  // 70000 is H11170, and the message shows it in the program's display radix rather than as typed.
  EXPECT_EQ(p.boxes.shown()[0].text,
            NmL("The H11170  constant value is unable to change via the MOV H11170 D0010Z1 instruction."));
  EXPECT_EQ(p.Rows(), before);
  EXPECT_EQ(p.box.GetUndoManager()->GetCount(), 0);
}

TEST(NmemonicReplace, ConstantsInTheDisplayRadix) {
  struct Case {
    const char* name;
    int decimal;
    const char* find;
    const char* with;
    const char* after;
  };
  const Case cases[] = {
      {"decimal display", 1, "10", "20", "MOV 20 D0005"},
      {"decimal display, hexadecimal find", 1, "H0A", "20", "MOV 20 D0005"},
      {"decimal display, hexadecimal replacement", 1, "10", "H14", "MOV 20 D0005"},
      {"hexadecimal display", 0, "10", "20", "MOV H0014 D0005"},
      {"hexadecimal display, hexadecimal texts", 0, "H0A", "H14", "MOV H0014 D0005"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The display radix belongs to the program, so each case needs a fresh one.
    NmFindProgram p;
    // The second MOV 10 must survive, which shows that a single replacement touches just the row
    // found.
    p.Type({"LOAD M0000", "MOV 10 D0005", "MOV 10 D0010"});
    if (c.decimal != 0) {
      // The mode is set and the constants already typed are converted to it; the assertion
      // confirms that row 1 now reads 10 instead of H000A.
      p.box.SetViewDegitMode(10);
      p.box.ChangeConst10Digit(1);
      ASSERT_EQ(p.Rows()[1], NmL("MOV 10 D0005"));
    }
    const QStringList before = p.Rows();
    p.editor.SetCurSel(0);
    p.editor.OnNMEditReplace();
    NmReplaceFindNext(p, 3, NmL(c.find), NmL(c.with));
    ASSERT_EQ(p.editor.GetCursorRow(), 1);
    EXPECT_EQ(p.Send<kv::wm::UM_REPLACE_CONSTANT>(), 1);
    QStringList expected = before;
    // The typed radix selects the value and the display mode selects the spelling: 20 and H14 both
    // become 20 in decimal display and H0014 in hexadecimal.
    expected[1] = NmL(c.after);
    EXPECT_EQ(p.Rows(), expected);
    p.editor.OnNMEditUndo();
    EXPECT_EQ(p.Rows(), before);
  }
}

TEST(NmemonicReplace, ChangeAllIsUndoneAsOne) {
  // The value exceeds 32 bits on purpose. Its low 32 bits are 7, which is the group id expected in
  // the undo records below.
  kv::testing::ScopedClock clock(0x500000007LL);
  NmFindProgram p;
  p.Type({"LOAD M0000", "MOV 10 D0005", "MOV 10 D0006", "OUT Y0001", "LOAD M0001", "MOV 10 D0007"});
  const QStringList before = p.Rows();
  p.editor.SetCurSel(0);
  p.editor.OnNMEditReplace();
  NmReplaceFindNext(p, 3, NmL("10"), NmL("20"));
  QTest::mouseClick(p.Replace()->findChild<QPushButton*>(QString::number(CVRKReplaceDialog::kIdChangeAll)),
                    Qt::LeftButton);
  const QStringList after = p.Rows();
  EXPECT_EQ(after[1], NmL("MOV H0014 D0005"));
  EXPECT_EQ(after[2], NmL("MOV H0014 D0006"));
  EXPECT_EQ(after[5], NmL("MOV H0014 D0007"));
  // The whole run reports once at its end, with no box per replacement.
  ASSERT_EQ(p.boxes.shown().size(), 1U);
  EXPECT_EQ(p.boxes.shown()[0].text, p.Message(VRKTovicLadderEditorMessages::kChangeAllDone));
  ASSERT_EQ(p.box.GetUndoManager()->GetCount(), 3);
  for (int i = 0; i < 3; ++i) {
    const CVRKUndoData* record = p.box.GetUndoManager()->GetAt(i);
    EXPECT_EQ(record->m_nType, 9);
    // The shared group id ties the three records together, so the single undo below takes back all
    // of them.
    EXPECT_EQ(record->m_nGroupId, 7U);
  }
  p.editor.OnNMEditUndo();
  EXPECT_EQ(p.Rows(), before);
  EXPECT_EQ(p.box.GetUndoManager()->GetCount(), 0);
}

TEST(NmemonicReplace, ChangeAllFinishesEachRungComment) {
  kv::testing::ScopedClock clock(42);
  NmFindProgram p;
  p.Type({"#motor on, motor off", "LOAD M0000", "OUT Y0001", "#Motor", "LOAD M0001", "OUT Y0002"});
  const QStringList before = p.Rows();
  p.editor.SetCurSel(0);
  p.editor.OnNMEditReplace();
  NmReplaceFindNext(p, 2, NmL("motor"), NmL("pump"));
  QTest::mouseClick(p.Replace()->findChild<QPushButton*>(QString::number(CVRKReplaceDialog::kIdChangeAll)),
                    Qt::LeftButton);
  EXPECT_EQ(p.Rows()[0], NmL("#pump on, pump off"));
  EXPECT_EQ(p.Rows()[3], NmL("#pump"));
  // There is one record per match, not per comment: two from row 0 and one from row 3. All three
  // still go back with one undo.
  ASSERT_EQ(p.box.GetUndoManager()->GetCount(), 3);
  EXPECT_EQ(p.box.GetUndoManager()->GetAt(2)->m_nGroupId, 42U);
  p.editor.OnNMEditUndo();
  EXPECT_EQ(p.Rows(), before);
}

TEST(NmemonicFindStep, JumpsToTheInstructionAtOrAfterTheStep) {
  struct Case {
    const char* typed;
    bool ok;
    int row;  // -1: message 7501
  };
  // Steps: rows 0, 1 at 0, 1; row 3 at 2; row 4 at 3 (5 steps); row 5 at 8.
  const Case cases[] = {
      {"0", true, 0}, {"3", true, 4}, {"5", true, 5}, {"14", true, 7}, {"100", true, -1}, {"", false, 1},
  };
  NmFindProgram p;
  NmTypeSample(p);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    p.boxes->shown.clear();
    // Starting on row 1 lets an unmoved cursor be told apart from a jump to row 0.
    p.editor.SetCurSel(1);
    // The handler has to be registered before the command runs, because the modal dialog holds up
    // OnNMEditFindStep until it is closed.
    kv::testing::onNextModal(QStringLiteral("9121"), [&](QDialog* d) {
      auto* edit = d->findChild<QLineEdit*>(QStringLiteral("9004"));
      EXPECT_EQ(edit->text(), NmL("0"));
      edit->clear();
      QTest::keyClicks(edit, NmL(c.typed));
      QTest::mouseClick(d->findChild<QPushButton*>(QString::number(c.ok ? 1 : 2)), Qt::LeftButton);
    });
    p.editor.OnNMEditFindStep();
    if (c.row >= 0) {
      EXPECT_TRUE(p.boxes.shown().empty());
      EXPECT_EQ(p.editor.GetCursorRow(), c.row);
    } else {
      ASSERT_EQ(p.boxes.shown().size(), 1U);
      EXPECT_EQ(p.boxes.shown()[0].text, p.Message(VRKTovicLadderEditorMessages::kFindStepNotFound));
      // A step past the end of the program shows the message and leaves the cursor where it was.
      EXPECT_EQ(p.editor.GetCursorRow(), 1);
    }
  }
}

}  // namespace
