// The ladder editor's find, replace and find-step answers, its undo and the
// registration of a user-defined function, on programs typed into the
// instruction-list editor of the same container. The dialogs' members are
// filled as the dialogs fill them and their messages sent to the window.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include <functional>
#include <vector>

#include "foundation/app_command/VRKAppCommand.h"
#include "foundation/app_command/VRKAppCommandEntity.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/device_map/VRKUsedDeviceEntity.h"
#include "ladder_editor/editor/DiagramMenu.h"
#include "ladder_editor/editor/VRKLadderAddUserFunctionDialog.h"
#include "ladder_editor/mnemonic/ProgramAgreement.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKTovicLadderEditorMessages.h"
#include "ladder_editor/model/VRKMessageEventInfo.h"
#include "ladder_editor/model/VRKSelectObj.h"
#include "ladder_editor/model/VRKUndoData.h"
#include "ladder_editor/testing/fake_property_dialog.h"
#include "ladder_editor/tests/editor/ladder_find_fixture.h"
#include "platform/testing/modal_step.h"

namespace {

using lftest::L;
using lftest::Program;
namespace msg = VRKTovicLadderEditorMessages;

// Lines: 0 M0 .. Y1, 1 rung comment, 2 M0 .. MOV H000A D0010Z1 (37-39),
// 3 MOV H000A D0005 (37-39), 4 M0 .. Y2, 5 END.
void LfSample(Program& p) {
  p.Type({"LOAD M0000", "OUT Y0001", "#Motor start", "LOAD M0000", "MOV 10 D0010Z1", "MOV H0A D0005", "LOAD M0000",
          "OUT Y0002"});
  p.Open();
}

// Searches the command catalogue by name from the front and returns the first match's ID. An
// unknown name is reported without stopping the test, and the -1 returned then is the same value
// the find test stores when no instruction is searched.
int LfCommandId(Program& p, const char* name) {
  for (int i = 0; i < p.cat.cmd.GetAppCommandEntityCount(); ++i) {
    const CVRKAppCommandEntity* entry = p.cat.cmd.GetAppCommandEntity(i);
    if (entry != nullptr && entry->GetName() == L(name)) return entry->GetID();
  }
  ADD_FAILURE() << name;
  return -1;
}

// Writes the comment to the drawn cell and to the instruction behind it, because each holds its
// own copy and the tests read both. The cell must exist; a position that no instruction covers
// gets the comment on the cell alone.
void LfSetLineComment(Program& p, int line, int col, const char* text) {
  p.Cell(line, col)->SetLineComment(L(text));
  if (CVRKRealNmemonicData* instruction = p.box.GetRealNmemonicData(line, col))
    instruction->SetLineComment(L(text));
}

// One search: what the dialog is filled with, the position it starts from, and the answer and hit
// expected. The kinds are 0 instruction, 1 bit device, 2 word device or index register, 3 constant
// and 4 comment.
struct FindCase {
  const char* name;
  int kind;
  const char* text;
  const char* device;  // kinds 1 and 2
  int isBit;
  // 0 searches down the grid, 1 searches up.
  int up;
  int line;
  int col;
  // The find state before the search. With 0 the start cell itself can be the hit; with 999, the
  // value a hit leaves behind, the search begins at the cell after it. From (0,0), M0000 is
  // therefore found at (0,0) with 0 and at (2,0) with 999.
  int marker;
  long answer;
  // Compared when the answer is 1; the failing cases carry -1 here and their position is not
  // checked.
  int hitLine;
  int hitCol;
};

// Fills the dialog's members directly and sends the message its button would send, so the grid
// walk is tested apart from the dialog's text parsing. Each case types a new program, so no cursor
// or find state carries over from the case before.
TEST(LadderFind, FindWalksTheGridFromTheDialogsPosition) {
  // A hit in a rung comment belongs to no cell, so the column reported is the last one in the
  // direction of the search: 39 going down, 0 going up. An instruction hit reports the first cell
  // of its box, 37 for a MOV whose operands lie in 38 and 39.
  const FindCase cases[] = {
      {"bit device at the start", 1, "", "M0000", 1, 0, 0, 0, 0, 1, 0, 0},
      {"after a hit the next one", 1, "", "M0000", 1, 0, 0, 0, 999, 1, 2, 0},
      {"down past column 39 continues on the next line", 1, "", "M0000", 1, 0, 3, 39, 999, 1, 4, 0},
      {"past the last cell of the grid", 1, "", "M0000", 1, 0, 7999, 39, 999, 0, -1, -1},
      {"up past column 0 continues at column 39 above", 2, "", "D0005", 0, 1, 4, 0, 999, 1, 3, 39},
      {"up from the top", 1, "", "M0000", 1, 1, 0, 0, 999, 0, -1, -1},
      {"index register", 2, "", "Z0001", 0, 0, 0, 0, 0, 1, 2, 39},
      {"nothing uses the device", 1, "", "M0005", 1, 0, 0, 0, 0, 0, -1, -1},
      {"instruction: the first cell of the box", 0, "MOV", nullptr, 0, 0, 0, 0, 0, 1, 2, 37},
      {"instruction: the next box, not an operand", 0, "MOV", nullptr, 0, 0, 2, 37, 999, 1, 3, 37},
      {"constant by decimal text", 3, "10", nullptr, 0, 0, 0, 0, 0, 1, 2, 38},
      {"constant by hexadecimal text", 3, "A", nullptr, 0, 0, 0, 0, 0, 1, 2, 38},
      {"constant 10 does not hit D10", 3, "10", nullptr, 0, 0, 2, 38, 999, 1, 3, 38},
      {"constant nobody has", 3, "11", nullptr, 0, 0, 0, 0, 0, 0, -1, -1},
      {"rung comment going down", 4, "motor", nullptr, 0, 0, 0, 5, 0, 1, 1, 39},
      {"rung comment going up", 4, "START", nullptr, 0, 1, 2, 0, 0, 1, 1, 0},
      {"line comment, case ignored", 4, "pump", nullptr, 0, 0, 0, 0, 0, 1, 4, 39},
  };
  for (const FindCase& c : cases) {
    SCOPED_TRACE(c.name);
    Program p;
    LfSample(p);
    LfSetLineComment(p, 4, 39, "Pump on");
    // A link cell's comment is never found.
    p.Cell(0, 5)->SetLineComment(L("pump"));
    p.ladder->OnEditFind();
    CVRKFindDialog* d = p.Find();
    ASSERT_NE(d, nullptr);
    d->m_nSearchKind = c.kind;
    d->m_strFindText = L(c.text);
    // The device kinds compare device entities, not text, so the entity is fetched from the device
    // map. The other kinds leave it null.
    d->m_pDevice = c.device != nullptr ? p.Device(c.device, c.isBit) : nullptr;
    if (c.device != nullptr) {
      ASSERT_NE(d->m_pDevice, nullptr);
    }
    // An instruction is searched by its command ID, so the name has to be looked up first. The
    // other kinds carry -1.
    d->m_nCommandID = c.kind == 0 ? LfCommandId(p, c.text) : -1;
    d->m_nDirection = c.up;
    d->SetFindPosition(c.line, c.col, 0);
    d->m_nFindState = c.marker;
    EXPECT_EQ(p.Send<kv::wm::UM_FIND_TEXT>(), c.answer);
    // A failed search puts the state back to 0, so the next one would include its start cell
    // again.
    if (c.answer == 0) {
      EXPECT_EQ(d->m_nFindState, 0);
      continue;
    }
    // The hit is written back into the dialog together with the state 999. These are the start
    // values of the next search, which is how repeated searches step from hit to hit.
    EXPECT_EQ(d->GetLineNo(), c.hitLine);
    EXPECT_EQ(d->GetColNo(), c.hitCol);
    EXPECT_EQ(d->m_nFindState, 999);
    EXPECT_EQ(p.ladder->GetCurrLineNo(), c.hitLine);
    // For a comment hit the cursor is checked by line alone.
    if (c.kind != 4) {
      EXPECT_EQ(p.ladder->GetCurrColNo(), c.hitCol);
    }
  }
}

// Without the added name the same search hits (2,38). Once H000A is a variable, both constants of
// the sample read as that name, so neither counts as a constant and the search answers 0.
TEST(LadderFind, AConstantWhoseTextNamesADeviceIsNoConstantHit) {
  Program p;
  LfSample(p);
  p.variables << L("H000A");
  p.ladder->OnEditFind();
  p.Find()->m_nSearchKind = 3;
  p.Find()->m_strFindText = L("10");
  EXPECT_EQ(p.Send<kv::wm::UM_FIND_TEXT>(), 0);
}

TEST(LadderFind, FindNextOfTheDialogMovesTheCursorHitByHit) {
  Program p;
  LfSample(p);
  p.ladder->OnEditFind();
  CVRKFindDialog* d = p.Find();
  d->findChild<QRadioButton*>(QString::number(CVRKFindDialog::kKindIds[1]))->click();
  auto* edit = d->findChild<QLineEdit*>(QString::number(kv::find::kFindEdit));
  QTest::keyClicks(edit, L("M0"));
  auto* next = d->findChild<QPushButton*>(QString::number(CVRKFindDialog::kIdFindNext));
  std::vector<int> lines;
  for (int i = 0; i < 4; ++i) {
    QTest::mouseClick(next, Qt::LeftButton);
    lines.push_back(p.ladder->GetCurrLineNo());
  }
  // The last entry repeats 4 because a search that finds nothing leaves the cursor on the previous
  // hit.
  EXPECT_EQ(lines, (std::vector<int>{0, 2, 4, 4}));
  // The fourth search found nothing more.
  ASSERT_EQ(p.boxes.shown().size(), 1u);
  EXPECT_EQ(p.boxes.shown()[0].text, kv::find::NotFoundText());
}

// ---- The replace dialog's search ----

TEST(LadderReplaceFind, SearchesDownAndStoresTheMatchOfACommentHit) {
  Program p;
  LfSample(p);
  LfSetLineComment(p, 4, 39, "Pump on");
  p.ladder->OnEditReplace();
  CVRKReplaceDialog* d = p.Replace();
  ASSERT_NE(d, nullptr);
  d->m_nSearchKind = kv::find::ReplaceForm::kComment;
  d->m_strFindText = L("ON");
  d->SetFindPosition(0, 0, 0);
  ASSERT_EQ(p.Send<kv::wm::UM_REPLACE_FIND>(), 1);
  EXPECT_EQ(d->GetLineNo(), 4);
  EXPECT_EQ(d->GetColNo(), 39);
  // The match is a range of characters with the end excluded. In "Pump on" the word "on" follows
  // five characters, so it runs from 5 to 7. The case of the searched "ON" does not matter.
  EXPECT_EQ(d->m_nMatchStart, 5);
  EXPECT_EQ(d->m_nMatchEnd, 7);
  // The dialog now stands on the hit in its after-a-hit state, so the same message looks further
  // on and finds no second one.
  EXPECT_EQ(p.Send<kv::wm::UM_REPLACE_FIND>(), 0);

  d->m_strFindText = L("start");
  d->SetFindPosition(0, 0, 0);
  // The search starts over with a different text, so the state is put back to 0 and the start cell
  // counts again.
  d->m_nFindState = 0;
  ASSERT_EQ(p.Send<kv::wm::UM_REPLACE_FIND>(), 1);
  EXPECT_EQ(d->GetLineNo(), 1);
  EXPECT_EQ(d->GetColNo(), 39);
  // "start" follows "Motor" and a space, six characters, and is five long, so the range is 6 to
  // 11. The column is 39 because a downward hit in a rung comment reports the end of the line.
  EXPECT_EQ(d->m_nMatchStart, 6);
  EXPECT_EQ(d->m_nMatchEnd, 11);

  // The same message also serves devices; the search kind decides whether the text or the device
  // entity is compared.
  d->m_nSearchKind = kv::find::ReplaceForm::kWordDevice;
  d->m_pFindDevice = p.Device("D0005", 0);
  d->SetFindPosition(3, 0, 0);
  d->m_nFindState = 0;
  ASSERT_EQ(p.Send<kv::wm::UM_REPLACE_FIND>(), 1);
  EXPECT_EQ(d->GetColNo(), 39);
}

// ---- Replacing comments ----

TEST(LadderReplaceText, RungCommentFirstOccurrenceCaseIgnoredReachesTheList) {
  Program p;
  LfSample(p);
  p.ladder->OnEditReplace();
  CVRKReplaceDialog* d = p.Replace();
  d->m_nSearchKind = kv::find::ReplaceForm::kComment;
  // "Motor start" has three letters t. The one at index 2 changes and the two in "start" stay,
  // which gives "Moxor start" and shows that one message replaces one occurrence.
  d->m_strFindText = L("T");
  d->m_strReplaceText = L("x");
  d->SetFindPosition(1, 39, 0);
  ASSERT_EQ(p.Send<kv::wm::UM_REPLACE_TEXT>(), 1);
  EXPECT_EQ(p.box.GetCmtLine(1)->GetRungComment(), L("Moxor start"));
  // The rows are read from the list after it is rebuilt, so this checks that the text reached the
  // instruction list as well as the ladder line.
  EXPECT_TRUE(p.Rows().contains(L("#Moxor start")));
  ASSERT_EQ(p.box.GetUndoManager()->GetCount(), 1);
  EXPECT_EQ(p.box.GetUndoManager()->GetAt(0)->m_nType, CVRKUndoData::kEdit);
  EXPECT_EQ(p.box.IsModified(), 1);

  // No occurrence: nothing changes, no record.
  d->m_strFindText = L("pump");
  // The comment no longer needs to change, so the answer is 0 and the count stays at the one
  // record of the first replacement. An undo would otherwise have an empty step.
  EXPECT_EQ(p.Send<kv::wm::UM_REPLACE_TEXT>(), 0);
  EXPECT_EQ(p.box.GetUndoManager()->GetCount(), 1);
}

TEST(LadderReplaceText, LineCommentFromTheStoredMatchFollowedByTheInstruction) {
  Program p;
  LfSample(p);
  LfSetLineComment(p, 4, 39, "pump on PUMP");
  p.ladder->OnEditReplace();
  CVRKReplaceDialog* d = p.Replace();
  d->m_nSearchKind = kv::find::ReplaceForm::kComment;
  d->m_strFindText = L("PUMP");
  d->m_strReplaceText = L("Valve");
  d->SetFindPosition(4, 39, 0);
  // Looking from character 5 of "pump on PUMP" passes the "pump" at 0 and meets the one at 8.
  // Since case is ignored, a search from the beginning would change the first word instead.
  d->m_nMatchStart = 5;
  ASSERT_EQ(p.Send<kv::wm::UM_REPLACE_TEXT>(), 1);
  EXPECT_EQ(p.Cell(4, 39)->GetLineComment(), L("pump on Valve"));
  // The instruction has its own copy of the line comment. If it did not follow the cell, the
  // ladder and the list would show different comments.
  EXPECT_EQ(p.box.GetRealNmemonicData(4, 39)->GetLineComment(), L("pump on Valve"));
}

// A replacement that would make a comment one the project file cannot keep
// whole (a character the code page lacks, more characters than the comment
// takes) leaves the comment, the list, the undo records and the modified
// flag as they were, and says why.
TEST(LadderReplaceText, AReplacementTheFileCannotKeepChangesNothingAndSaysWhy) {
  // The replacement and the message are QString because the won sign lies outside Latin-1, which
  // the other texts are converted from.
  const struct {
    const char* name;
    int line;
    const char* find;
    QString with;
    QString said;
  } cases[] = {
      {"a won sign into a rung comment", 1, "start", QStringLiteral("\u20A9"),
       QStringLiteral("The character \"\u20A9\" (U+20A9) cannot be stored in the project file.")},
      {"a rung comment past 127 characters", 1, "start", QString(130, QLatin1Char('s')),
       QStringLiteral("The comment is too long: it takes up to 127 characters (a line break counts two).")},
      {"a line comment past 24 characters", 4, "pump", QString(30, QLatin1Char('p')),
       QStringLiteral("The comment is too long: it takes up to 24 characters (a line break counts two).")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Program p;
    LfSample(p);
    LfSetLineComment(p, 4, 39, "pump on");
    // Cleared after the setup, so that the flag read at the end tells about the refused
    // replacement alone.
    p.box.SetModified(0);
    const QStringList rows = p.Rows();
    const QString rungComment = p.box.GetCmtLine(1)->GetRungComment();
    p.ladder->OnEditReplace();
    CVRKReplaceDialog* d = p.Replace();
    d->m_nSearchKind = kv::find::ReplaceForm::kComment;
    d->m_strFindText = QString::fromLatin1(c.find);
    d->m_strReplaceText = c.with;
    d->SetFindPosition(c.line, 39, 0);
    d->m_nMatchStart = 0;
    // The boxes are counted first, so the check below means exactly one new message for this
    // replacement, whatever the setup may have shown.
    const size_t boxesBefore = p.boxes.shown().size();
    EXPECT_EQ(p.Send<kv::wm::UM_REPLACE_TEXT>(), 0);
    ASSERT_EQ(p.boxes.shown().size(), boxesBefore + 1);
    EXPECT_EQ(p.boxes.shown().back().text, c.said);
    // Both comments are compared in each case, also the one that was not aimed at, along with the
    // list, the undo records and the modified flag. A refusal must come before the first change,
    // since a partial one would show in one of them.
    EXPECT_EQ(p.box.GetCmtLine(1)->GetRungComment(), rungComment);
    EXPECT_EQ(p.Cell(4, 39)->GetLineComment(), L("pump on"));
    EXPECT_EQ(p.Rows(), rows);
    EXPECT_EQ(p.box.GetUndoManager()->GetCount(), 0);
    EXPECT_EQ(p.box.IsModified(), 0);
  }
}

TEST(LadderReplaceText, DuringAChangeAllRunTheRecordCarriesTheRunsGroup) {
  Program p;
  LfSample(p);
  p.ladder->OnEditReplace();
  CVRKReplaceDialog* d = p.Replace();
  d->m_nSearchKind = kv::find::ReplaceForm::kComment;
  d->m_strFindText = L("motor");
  d->m_strReplaceText = L("Fan");
  d->SetFindPosition(1, 39, 0);
  // With this flag set the replacement stores its record as replace-all and stamps it with the
  // group number from the dialog. The number only has to come back unchanged; undo uses it to tell
  // which records belong to one run.
  d->m_nReplaceAll = 1;
  d->m_nGroupId = 4242;
  ASSERT_EQ(p.Send<kv::wm::UM_REPLACE_TEXT>(), 1);
  ASSERT_EQ(p.box.GetUndoManager()->GetCount(), 1);
  const CVRKUndoData* record = p.box.GetUndoManager()->GetAt(0);
  EXPECT_EQ(record->m_nType, CVRKUndoData::kReplaceAll);
  EXPECT_EQ(record->m_nGroupId, 4242u);
}

// ---- Replacing devices ----

struct DeviceCase {
  // One replacement inside an instruction: the program typed, the hit position, the device pair
  // and the text and ladder code expected afterwards.
  const char* name;
  std::vector<const char*> program;
  int line;
  int col;
  const char* from;
  const char* to;
  int isBit;
  const char* expected;  // the instruction's text afterwards
  int code;              // the hit cell's ladder code afterwards
};

// The hit names one cell, but the whole box is rewritten: in ADD D0001 D0001 D0002 both sources
// change from a hit in column 38. Operands are compared as wholes, so M0010 survives a search for
// M0001, and in D0010Z0 the index part can change while D0010 stays.
TEST(LadderReplaceDevice, RewritesWholeOperandsOfTheBox) {
  const DeviceCase cases[] = {
      {"both operands", {"LOAD M0002", "ADD D0001 D0001 D0002"}, 0, 38, "D0001", "D0003", 0, "ADD D0003 D0003 D0002",
       128},
      {"not the longer name", {"LOAD M0002", "MOV M0001 M0010"}, 0, 38, "M0001", "M0002", 1, "MOV M0002 M010", 128},
      {"index register", {"LOAD M0002", "MOV 10 D0010Z0"}, 0, 39, "Z0000", "Z0001", 0, "MOV H000A D0010Z1", 128},
      {"closed contact", {"LOADN M0000", "OUT Y0001"}, 0, 0, "M0000", "M0003", 1, "LOADN M0003", 96},
  };
  for (const DeviceCase& c : cases) {
    SCOPED_TRACE(c.name);
    Program p;
    p.Type(c.program);
    p.Open();
    p.ladder->OnEditReplace();
    CVRKReplaceDialog* d = p.Replace();
    // The search kind and the message sent below must agree about bit or word; both are taken from
    // the same field of the case.
    d->m_nSearchKind = c.isBit != 0 ? kv::find::ReplaceForm::kBitDevice : kv::find::ReplaceForm::kWordDevice;
    d->m_pFindDevice = p.Device(c.from, c.isBit);
    d->m_pReplaceDevice = p.Device(c.to, c.isBit);
    // Device lookup can yield null, and a null pair would make the replacement fail for a reason
    // that has nothing to do with the case.
    ASSERT_NE(d->m_pFindDevice, nullptr);
    ASSERT_NE(d->m_pReplaceDevice, nullptr);
    d->SetFindPosition(c.line, c.col, 0);
    // The answer 1 means the instruction was accepted in its new form and the rung was redrawn
    // from it.
    ASSERT_EQ(c.isBit != 0 ? p.Send<kv::wm::UM_REPLACE_BIT_DEVICE>() : p.Send<kv::wm::UM_REPLACE_WORD_DEVICE>(), 1);
    // The rung was converted again.
    EXPECT_TRUE(p.Rows().contains(L(c.expected))) << p.Rows().join(L(" | ")).toStdString();
    ASSERT_NE(p.Cell(c.line, c.col), nullptr);
    // The cell is fetched again by position because the rung was converted anew. The code shows
    // that it is still the same kind of element, such as a closed contact remaining closed under
    // LOADN.
    EXPECT_EQ(p.Cell(c.line, c.col)->GetLadderCode(), c.code);
    // One record covers the whole message, even where two operands changed, so one undo takes it
    // back.
    EXPECT_EQ(p.box.GetUndoManager()->GetCount(), 1);
    // The view's frame was told to drop the ladder selection.
    EXPECT_GE(p.frame.clears, 1);
  }
}

TEST(LadderReplaceDevice, ASecondOutputOfTheRungIsFoundByItsCells) {
  Program p;
  LfSample(p);
  p.ladder->OnEditReplace();
  CVRKReplaceDialog* d = p.Replace();
  d->m_nSearchKind = kv::find::ReplaceForm::kWordDevice;
  d->m_pFindDevice = p.Device("D0005", 0);
  d->m_pReplaceDevice = p.Device("D0006", 0);
  d->SetFindPosition(3, 39, 0);
  ASSERT_EQ(p.Send<kv::wm::UM_REPLACE_WORD_DEVICE>(), 1);
  EXPECT_TRUE(p.Rows().contains(L("MOV H000A D0006"))) << p.Rows().join(L(" | ")).toStdString();
  // The neighbouring MOV must come through the new conversion of the rung unchanged.
  EXPECT_TRUE(p.Rows().contains(L("MOV H000A D0010Z1")));
  EXPECT_EQ(p.Cell(3, 39)->GetSymbolString(), L("D0006"));
}

TEST(LadderReplaceDevice, ARefusedInstructionShows7527AndChangesNothing) {
  Program p;
  p.Type({"LOAD M0000", "OUT Y0001"});
  p.Open();
  // The cells are recorded first, so that the refused replacement can be compared with the whole
  // grid and not just with the hit cell.
  const QStringList before = p.Cells();
  p.ladder->OnEditReplace();
  CVRKReplaceDialog* d = p.Replace();
  d->m_nSearchKind = kv::find::ReplaceForm::kBitDevice;
  d->m_pFindDevice = p.Device("Y0001", 1);
  // OUT does not accept an X device as its target, so putting X0001 in place of Y0001 makes an
  // instruction that is refused.
  d->m_pReplaceDevice = p.Device("X0001", 1);
  d->SetFindPosition(0, 39, 0);
  EXPECT_EQ(p.Send<kv::wm::UM_REPLACE_BIT_DEVICE>(), 0);
  ASSERT_EQ(p.boxes.shown().size(), 1u);
  // The message is compared with the name the device map gives, so the test does not depend on how
  // many digits that name is shown with.
  const QString name = p.Device("X0001", 1)->GetName();
  // The text quotes the instruction as it would have read, with the new device already in it, and
  // then names the replacement.
  EXPECT_TRUE(p.boxes.shown()[0].text.contains(L("OUT ") + name)) << p.boxes.shown()[0].text.toStdString();
  EXPECT_TRUE(p.boxes.shown()[0].text.contains(L("replacing with ") + name));
  EXPECT_EQ(p.boxes.shown()[0].caption, p.Message(100));
  EXPECT_EQ(p.Cells(), before);
  EXPECT_EQ(p.box.GetUndoManager()->GetCount(), 0);
  // A device the hit's instruction does not use: nothing either.
  d->m_pFindDevice = p.Device("M0005", 1);
  d->SetFindPosition(0, 0, 0);
  EXPECT_EQ(p.Send<kv::wm::UM_REPLACE_BIT_DEVICE>(), 0);
  EXPECT_EQ(p.Cells(), before);
}

// ---- Replacing constants ----

TEST(LadderReplaceConstant, HexadecimalDisplayLeavesTheDeviceWithTheSameDigits) {
  // The constant is typed as 10 and shown as H000A, while the destination D0010 contains the
  // digits 10. The search text is read as the number ten, so the constant matches and the device
  // does not.
  Program p;
  p.Type({"LOAD M0000", "MOV 10 D0010"});
  p.Open();
  p.ladder->OnEditReplace();
  CVRKReplaceDialog* d = p.Replace();
  d->m_nSearchKind = kv::find::ReplaceForm::kConstant;
  d->m_strFindText = L("10");
  d->m_strReplaceText = L("20");
  d->SetFindPosition(0, 38, 0);
  ASSERT_EQ(p.Send<kv::wm::UM_REPLACE_CONSTANT>(), 1);
  // The new text 20 is also read as decimal: twenty is 14 in hexadecimal, hence H0014 in the list
  // and in the cell.
  EXPECT_TRUE(p.Rows().contains(L("MOV H0014 D0010"))) << p.Rows().join(L(" | ")).toStdString();
  EXPECT_EQ(p.Cell(0, 38)->GetSymbolString(), L("H0014"));
  EXPECT_EQ(p.Cell(0, 39)->GetSymbolString(), L("D0010"));
}

TEST(LadderReplaceConstant, DecimalDisplayFindsTheHexadecimalText) {
  Program p;
  p.Type({"LOAD M0000", "MOV 10 D0010"});
  p.Open();
  // The display mode changes how the cell is written: the same constant now reads 10 instead of
  // H000A. The assertion below makes sure the mode took effect, since the case would otherwise
  // repeat the hexadecimal one.
  p.ladder->SetViewDegitMode(10);
  ASSERT_EQ(p.Cell(0, 38)->GetSymbolString(), L("10"));
  p.ladder->OnEditReplace();
  CVRKReplaceDialog* d = p.Replace();
  d->m_nSearchKind = kv::find::ReplaceForm::kConstant;
  // "A" matches because a constant is also compared by its hexadecimal text, although the cell
  // shows 10. The replacement H1E is 1 * 16 + 14 = 30, which the decimal display writes as 30.
  d->m_strFindText = L("A");
  d->m_strReplaceText = L("H1E");
  d->SetFindPosition(0, 38, 0);
  ASSERT_EQ(p.Send<kv::wm::UM_REPLACE_CONSTANT>(), 1);
  EXPECT_EQ(p.Cell(0, 38)->GetSymbolString(), L("30"));
  // Checks the stored value as well as the text, so a cell that merely displays 30 would not pass.
  EXPECT_EQ(p.Cell(0, 38)->GetUsedDeviceEntity()->GetValue(), 30);
}

// ---- Change All and undo ----

TEST(LadderChangeAll, OneUndoTakesTheRunBackAndLeavesAnOlderRecord) {
  Program p;
  LfSample(p);
  // An older replace-all record of another run.
  p.ladder->OnEditReplace();
  // This builds a finished run of its own, a replace-all record with group 5. It lies directly
  // below the records of the next run, so undo has to compare group numbers; going by the record
  // type alone would take it back too.
  CVRKReplaceDialog* d = p.Replace();
  d->m_nSearchKind = kv::find::ReplaceForm::kComment;
  d->m_strFindText = L("motor");
  d->m_strReplaceText = L("Fan");
  d->SetFindPosition(1, 39, 0);
  d->m_nReplaceAll = 1;
  d->m_nGroupId = 5;
  ASSERT_EQ(p.Send<kv::wm::UM_REPLACE_TEXT>(), 1);
  // The members are put back to a single replacement, so the run started from the buttons below
  // has to set its own flag and group.
  d->m_nReplaceAll = 0;
  d->m_nGroupId = 0;
  // Taken after the older replacement, so the state to return to holds "Fan start" and not the
  // original comment.
  const QStringList cells = p.Cells();

  // Change All through the dialog: M0 becomes M1 in three rungs.
  p.boxes->defaultAnswer = kv::Answer::No;
  d->SetFindPosition(0, 0, 0);
  d->m_nFindState = 0;
  // The search kind was written straight into the member earlier, so the buttons may not show it.
  // Choosing another kind first makes the click on the first button a real change that the dialog
  // acts on.
  d->findChild<QRadioButton*>(QString::number(CVRKReplaceDialog::kKindIds[2]))->click();
  d->findChild<QRadioButton*>(QString::number(CVRKReplaceDialog::kKindIds[0]))->click();
  QTest::keyClicks(d->findChild<QLineEdit*>(QString::number(kv::find::kReplaceFindEdit)), L("M0"));
  QTest::keyClicks(d->findChild<QLineEdit*>(QString::number(kv::find::kReplaceWithEdit)), L("M1"));
  QTest::mouseClick(d->findChild<QPushButton*>(QString::number(CVRKReplaceDialog::kIdFindNext)), Qt::LeftButton);
  QTest::mouseClick(d->findChild<QPushButton*>(QString::number(CVRKReplaceDialog::kIdChangeAll)), Qt::LeftButton);
  // The run ends with "changed" once nothing more is found.
  ASSERT_EQ(p.boxes.shown().size(), 1u);
  EXPECT_EQ(p.boxes.shown()[0].text, p.Message(msg::kChangeAllDone));
  EXPECT_EQ(p.Rows().count(L("LOAD M0001")), 3) << p.Rows().join(L(" | ")).toStdString();
  ASSERT_EQ(p.box.GetUndoManager()->GetCount(), 4);
  // The group is read from the first record of the run rather than fixed, since the dialog chooses
  // it. It must differ from 5 and be shared by the other two records.
  const quint32 group = p.box.GetUndoManager()->GetAt(1)->m_nGroupId;
  EXPECT_NE(group, 5u);
  for (int i = 1; i < 4; ++i) {
    EXPECT_EQ(p.box.GetUndoManager()->GetAt(i)->m_nType, CVRKUndoData::kReplaceAll);
    EXPECT_EQ(p.box.GetUndoManager()->GetAt(i)->m_nGroupId, group);
  }

  // A single undo command has to remove the three records of the newest group and stop at the one
  // with group 5.
  ASSERT_TRUE(p.ladder->OnCommand(kIdLadderCancel));
  EXPECT_EQ(p.Cells(), cells);
  EXPECT_EQ(p.Rows().count(L("LOAD M0000")), 3);
  // The comment of the older run is still replaced, which shows that undo did not reach past its
  // group.
  EXPECT_TRUE(p.Rows().contains(L("#Fan start")));
  ASSERT_EQ(p.box.GetUndoManager()->GetCount(), 1);
  EXPECT_EQ(p.box.GetUndoManager()->GetAt(0)->m_nGroupId, 5u);
}

// A replacement converts its rung again: rows the list holds in error after
// the rung, drawn after it as it was, are drawn again (the ANDN on line 0
// becomes a LOADN, and the AND below it, drawn alone after the ANDN, belongs
// to the LOADN's rung). One undo takes the replacement, the rows drawn again
// and the rest of a Change All run back.
TEST(LadderReplaceDevice, RowsInErrorAfterTheRungAreDrawnAgainAndGoBackWithIt) {
  struct Case {
    const char* name;
    std::vector<const char*> program;
    bool changeAll;
    int records;  // after the replacements
  };
  // Each replacement leaves two records, one for the rung itself and one for the rows drawn again
  // after it. The single replacement therefore gives 2, and the run over two such places gives 4.
  const Case cases[] = {
      {"Replace", {"ANDN X0003", "AND X0004"}, false, 2},
      {"Change All", {"ANDN X0003", "AND X0004", "#pump", "ANDN X0003", "AND X0004"}, true, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Program p;
    p.Type(c.program);
    p.Open();
    CVRKLadderCmtNMManager* list = p.box.GetLadderCmtNMManager();
    // The list and the ladder must agree before the replacement, or the same check afterwards
    // would say nothing about it.
    ASSERT_TRUE(kv::CheckProgramAgreement(*list).agrees);
    // Both views are recorded, because undo has to restore the drawn cells and the list rows,
    // including the rows in error.
    const QStringList cells = p.Cells();
    const QStringList rows = p.Rows();
    p.boxes->defaultAnswer = kv::Answer::No;
    p.ladder->OnEditReplace();
    CVRKReplaceDialog* d = p.Replace();
    d->SetFindPosition(0, 0, 0);
    d->findChild<QRadioButton*>(QString::number(CVRKReplaceDialog::kKindIds[0]))->click();
    QTest::keyClicks(d->findChild<QLineEdit*>(QString::number(kv::find::kReplaceFindEdit)), L("X3"));
    QTest::keyClicks(d->findChild<QLineEdit*>(QString::number(kv::find::kReplaceWithEdit)), L("X2"));
    QTest::mouseClick(d->findChild<QPushButton*>(QString::number(CVRKReplaceDialog::kIdFindNext)), Qt::LeftButton);
    // Both buttons act on the hit that Find Next has just made; Change All then carries on to the
    // second place after the rung comment.
    QTest::mouseClick(d->findChild<QPushButton*>(QString::number(c.changeAll ? CVRKReplaceDialog::kIdChangeAll
                                                                              : CVRKReplaceDialog::kIdReplace)),
                      Qt::LeftButton);

    const int replaced = c.changeAll ? 2 : 1;
    EXPECT_EQ(p.Rows().count(L("LOADN X0002")), replaced) << p.Rows().join(L(" | ")).toStdString();
    // Agreement means the rows after the changed rung were drawn again too; had they kept their
    // old drawing, the list and the ladder would now differ.
    EXPECT_TRUE(kv::CheckProgramAgreement(*list).agrees) << p.Rows().join(L(" | ")).toStdString();
    // Each LOADN's rung holds the AND after it.
    for (int r = 0; r < list->GetiItemCount(); ++r) {
      // A row that holds no instruction gives null here and is skipped, as are the instructions
      // that were not replaced.
      const CVRKRealNmemonicData* data = list->GetBlockByiItem(r)->GetiItem(r);
      if (data == nullptr || data->GetNmemonicCode() != L("LOADN X0002")) continue;
      // A rung is one block object, so equal pointers mean that the AND in the next row has joined
      // the LOADN's rung.
      EXPECT_EQ(list->GetBlockByiItem(r + 1), list->GetBlockByiItem(r)) << r;
    }
    CVRKUndoManager* undo = p.box.GetUndoManager();
    ASSERT_EQ(undo->GetCount(), c.records);

    // One command must also take back the redrawing, which has a record of its own. An undo that
    // removed just the newest record would leave the ladder halfway between the two states.
    ASSERT_TRUE(p.ladder->OnCommand(kIdLadderCancel));
    EXPECT_EQ(undo->GetCount(), 0);
    EXPECT_EQ(p.Cells(), cells);
    EXPECT_EQ(p.Rows(), rows);
    EXPECT_TRUE(kv::CheckProgramAgreement(*list).agrees);
  }
}

TEST(LadderUndo, WithoutABoundInstructionListEditorNothingHappens) {
  Program p;
  LfSample(p);
  p.ladder->OnEditReplace();
  CVRKReplaceDialog* d = p.Replace();
  d->m_nSearchKind = kv::find::ReplaceForm::kComment;
  d->m_strFindText = L("motor");
  d->m_strReplaceText = L("Fan");
  d->SetFindPosition(1, 39, 0);
  // Leaves one record to undo, so that the unchanged count below means undo was not carried out
  // rather than that there was nothing to do.
  ASSERT_EQ(p.Send<kv::wm::UM_REPLACE_TEXT>(), 1);
  // The ladder window hands its undo to the instruction-list editor. Without one bound, the record
  // must stay on the stack and the comment must keep its new text, so that nothing is lost.
  p.ladder->SetNmemonicEditor(nullptr);
  p.ladder->OnEditUndo();
  EXPECT_EQ(p.box.GetUndoManager()->GetCount(), 1);
  EXPECT_EQ(p.box.GetCmtLine(1)->GetRungComment(), L("Fan start"));
  // Once the editor is bound again, the same record can still be undone.
  p.ladder->SetNmemonicEditor(&p.nm);
  p.ladder->OnEditUndo();
  EXPECT_EQ(p.box.GetUndoManager()->GetCount(), 0);
  EXPECT_EQ(p.box.GetCmtLine(1)->GetRungComment(), L("Motor start"));
  EXPECT_TRUE(p.Rows().contains(L("#Motor start")));
}

// ---- Find step ----

TEST(LadderFindStep, JumpsToTheInstructionHoldingTheStep) {
  Program p;
  LfSample(p);
  // Row 5: "MOV H000A D0005" on line 3.
  const CVRKRealNmemonicData* mov = p.box.GetLadderCmtNMManager()->GetAtiItem(5);
  ASSERT_NE(mov, nullptr);
  ASSERT_EQ(mov->GetNmemonicCode(), L("MOV H000A D0005"));
  // The search below asks for the step after the instruction's first, so the instruction must
  // cover at least two steps.
  ASSERT_GT(mov->GetStepCount(), 1);
  // A step in the middle of an instruction has to lead to that instruction. The cursor goes to the
  // first cell of its box, column 37, not to an operand.
  p.ladder->stepAnswer = mov->GetRealStepNo() + 1;
  p.ladder->OnCommand(kIdLadderStepSearch);
  EXPECT_EQ(p.ladder->GetCurrLineNo(), 3);
  EXPECT_EQ(p.ladder->GetCurrColNo(), 37);
  EXPECT_TRUE(p.boxes.shown().empty());

  p.ladder->stepAnswer = 5000;
  p.ladder->OnEditFindStep();
  ASSERT_EQ(p.boxes.shown().size(), 1u);
  EXPECT_EQ(p.boxes.shown()[0].text, p.Message(msg::kStepNotFound));
  EXPECT_EQ(p.boxes.shown()[0].caption, p.Message(100));
  EXPECT_EQ(p.ladder->GetCurrLineNo(), 3);

  // Cancelled: nothing.
  p.ladder->stepAnswer = -1;
  // The count of boxes stays at one, so cancelling does not count as a step that was not found.
  p.ladder->OnEditFindStep();
  EXPECT_EQ(p.boxes.shown().size(), 1u);
}

// ---- Opening the dialogs ----

void LfClick(Program& p, int row, int col, int x = -1) {
  // The ladder has a left margin of 60 and cells of 80 by 35 pixels, and the point lies inside the
  // cell. Row 2, column 0 gives x = 90 and y = 87. Rows are counted on the screen, so a wrapped
  // ladder line takes several; a given x replaces the column calculation.
  const QPoint at(x >= 0 ? x : 60 + 80 * col + 30, 35 * row + 17);
  // A press and a release make one click. The release reports no button as still held, as a real
  // one does.
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent e(type, QPointF(at), p.ladder->viewport()->mapToGlobal(QPointF(at)), Qt::LeftButton,
                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(p.ladder->viewport(), &e);
  }
}

TEST(LadderFindDialogs, OneClosesTheOtherAndANewOneStartsAtTheCursor) {
  Program p;
  LfSample(p);
  LfClick(p, 2, 0);
  ASSERT_EQ(p.ladder->GetCurrLineNo(), 2);
  p.ladder->OnCommand(kIdLadderSearch);
  // The guarded pointer turns null when the dialog is destroyed, so the later checks tell a closed
  // dialog from one that is merely hidden.
  QPointer<QDialog> find = p.Find();
  ASSERT_FALSE(find.isNull());
  EXPECT_TRUE(find->isVisible());
  // A new dialog takes its start position from the ladder cursor, so the first search begins where
  // the user clicked.
  EXPECT_EQ(p.Find()->GetLineNo(), 2);
  EXPECT_EQ(p.Find()->GetColNo(), 0);
  EXPECT_EQ(p.Find()->GetOwner(), p.ladder.get());

  p.ladder->OnCommand(kIdLadderReplace);
  // Opening the second dialog must already have destroyed the first by the time the command
  // returns; no events are processed in between.
  EXPECT_TRUE(find.isNull());
  QPointer<QDialog> replace = p.Replace();
  ASSERT_FALSE(replace.isNull());
  // The position comes from the cursor again, not from the dialog that was closed.
  EXPECT_EQ(p.Replace()->GetLineNo(), 2);
  p.ladder->OnEditFind();
  EXPECT_TRUE(replace.isNull());
  p.ladder->CloseFindDialog();
  EXPECT_EQ(p.Find(), nullptr);
}

TEST(LadderFindDialogs, AClickTellsTheOpenDialogsTheLadderLineOfAWrappedRow) {
  Program p;
  p.Type({"LOAD M0000", "AND M0001", "AND M0002", "AND M0003", "AND M0004", "AND M0005", "AND M0006", "AND M0007",
          "AND M0008", "AND M0009", "AND M0010", "OUT Y0001", "LOAD M0000", "OUT Y0002"});
  p.Open(8);
  CVRKLadderCmtViewManager* views = p.ladder->GetLadderCmtViewManager();
  ASSERT_GE(views->GetLineSize(), 3);
  ASSERT_EQ(views->GetAt(1)->m_nLineNo, 0) << "line 0 wraps";
  int second = -1;
  for (int r = 0; r < views->GetLineSize() && second < 0; ++r)
    if (views->GetAt(r)->m_nLineNo == 1) second = r;
  ASSERT_GT(second, 1);
  p.ladder->OnEditReplace();
  LfClick(p, 1, 2);
  EXPECT_EQ(p.Replace()->GetLineNo(), 0);
  // The click lands in the third screen cell. A continued row begins with marker cells that are no
  // ladder columns, so they are subtracted: if the row started at column 7 with one marker, the
  // click would mean 7 - 1 + 2 = 8.
  EXPECT_EQ(p.Replace()->GetColNo(), views->GetAt(1)->m_nFirstCol - views->GetAt(1)->m_nLeadingMarker + 2);
  LfClick(p, second, 0);
  EXPECT_EQ(p.Replace()->GetLineNo(), 1);
  EXPECT_EQ(p.Replace()->GetColNo(), 0);
  // The cursor is given as a ladder line as well, so it is 1 although the row clicked lies further
  // down the screen.
  EXPECT_EQ(p.ladder->GetCurrLineNo(), 1);
}

// ---- Registering a user-defined function ----

struct RegisterCase {
  const char* name;
  std::vector<std::pair<int, int>> selected;  // cells
  std::vector<int> wholeLines;
  std::vector<std::pair<int, int>> expected;  // in order; {-1, n}: every cell of line n
};

TEST(LadderRegisterUserFunction, CollectsTheCellsToRegister) {
  const RegisterCase cases[] = {
      {"selected cells only", {{2, 0}, {4, 0}}, {}, {{2, 0}, {4, 0}}},
      {"a selected output takes its lines once", {{0, 39}, {0, 0}, {4, 0}}, {}, {{-1, 0}, {-1, 4}}},
      {"whole lines, the rung comment left out", {}, {0, 1, 3}, {{-1, 0}, {-1, 3}}},
  };
  for (const RegisterCase& c : cases) {
    SCOPED_TRACE(c.name);
    Program p;
    LfSample(p);
    for (const auto& [line, col] : c.selected)
      p.box.GetSelectArray().Add(new CVRKSelectObj(CVRKSelectObj::kCell, p.Cell(line, col)));
    if (!c.wholeLines.empty()) p.ladder->SelectWholeLines(c.wholeLines);
    // The expected cells are the program's own objects, so the comparison below checks identity
    // and order, not just equal content.
    std::vector<CDiagramEntity*> expected;
    for (const auto& [line, col] : c.expected) {
      if (line >= 0) {
        expected.push_back(p.Cell(line, col));
        continue;
      }
      for (int k = 0; k < 40; ++k)
        if (CDiagramEntity* cell = p.Cell(col, k)) expected.push_back(cell);
    }
    p.ladder->OnCommand(kIdLadderRegUserFunc);
    // One run for the whole selection: the cells are handed over together, not line by line.
    EXPECT_EQ(p.ladder->registerRuns, 1);
    EXPECT_EQ(p.ladder->registered, expected);
    EXPECT_TRUE(p.boxes.shown().empty());
  }
}

TEST(LadderRegisterUserFunction, NothingSelectedOrNotCompletedIsReported) {
  Program p;
  LfSample(p);
  p.ladder->AddUserLibraryFunction();
  // With nothing selected the dialog must not open at all; the message takes its place.
  EXPECT_EQ(p.ladder->registerRuns, 0);
  ASSERT_EQ(p.boxes.shown().size(), 1u);
  EXPECT_EQ(p.boxes.shown()[0].text, p.Message(msg::kNothingToRegister));

  p.box.GetSelectArray().Add(new CVRKSelectObj(CVRKSelectObj::kCell, p.Cell(2, 0)));
  // The scripted dialog answers as if Cancel had been pressed. Registration then ends with a
  // message of its own, different from the one for an empty selection.
  p.ladder->registerAnswer = CVRKLadderAddUserFunctionDialog::kIdCancel;
  p.ladder->AddUserLibraryFunction();
  ASSERT_EQ(p.boxes.shown().size(), 2u);
  EXPECT_EQ(p.boxes.shown()[1].text, p.Message(msg::kRegistrationNotCompleted));
  // The cells are still the program's.
  EXPECT_EQ(p.ladder->registered, std::vector<CDiagramEntity*>{p.Cell(2, 0)});
}

TEST(LadderRegisterUserFunction, TheRealDialogCancelledShows7401) {
  Program p;
  LfSample(p);
  p.box.GetSelectArray().Add(new CVRKSelectObj(CVRKSelectObj::kCell, p.Cell(2, 0)));
  // Lets the fixture pass the call on to the real dialog instead of answering for it.
  p.ladder->realRegistrationDialog = true;
  bool seen = false;
  // The hook has to be in place before the command, because a modal dialog does not return until
  // it is closed. The flag makes sure the dialog really appeared, since the message alone would
  // not prove it.
  kv::testing::onNextModal(QString::number(CVRKLadderAddUserFunctionDialog::kTemplateId), [&seen](QDialog* dialog) {
    seen = true;
    dialog->reject();
  });
  p.ladder->AddUserLibraryFunction();
  EXPECT_TRUE(seen);
  ASSERT_EQ(p.boxes.shown().size(), 1u);
  EXPECT_EQ(p.boxes.shown()[0].text, p.Message(msg::kRegistrationNotCompleted));
  // The dialog was given the cells of the program, so cancelling must leave them in the grid.
  ASSERT_NE(p.Cell(2, 0), nullptr);
}


// ---- Both editors bound: the ladder cursor after an undo and the
// selection the instruction-list editor clears ----

// Sixteen one-line rungs in a ladder window that shows only a few lines, so
// that the view scrolls. The main window tells the ladder editor what the
// instruction-list editor changed, as the main frame does.
void LcTallProgram(Program& p, bool withComment = false) {
  std::vector<const char*> lines;
  for (int i = 0; i < 16; ++i) {
    if (withComment && i == 5) lines.push_back("#Motor start");
    lines.push_back("LOAD M0000");
    lines.push_back("OUT Y0001");
  }
  p.Type(lines);
  p.Open();
  // With rows 35 pixels high, 180 pixels show about five of the sixteen lines. The scroll range is
  // set up again afterwards because it depends on the window size.
  p.ladder->resize(960, 180);
  p.ladder->SetupScrollbars();
  // The earlier handler is kept and still gets the other messages, so the fixture's own answers go
  // on working.
  const auto previous = p.main.receiver.handler;
  p.main.receiver.handler = [&p, previous](const kv::testing::ReceivedMessage& m) -> qintptr {
    if (m.message == kv::UM_SYNC_DOCUMENT_VIEWS && p.ladder != nullptr) {
      // Hands the flag and the four line values on to the ladder editor, which keeps its screen
      // rows in step with the grid when lines are added or removed.
      const CVRKMessageEventInfo* info = m.args<kv::wm::UM_SYNC_DOCUMENT_VIEWS>().lParam;
      p.ladder->OnUpdateViewLineInfo(info->m_nRowFlag, info->m_lines[0], info->m_lines[1], info->m_lines[2],
                                     info->m_lines[3]);
      return 0;
    }
    return previous ? previous(m) : 0;
  };
}

// A ladder record keeps the cursor column and view line (relative to the
// scroll origin), the vertical and the horizontal scroll position. Undone
// through the ladder editor's Undo (which the instruction-list editor
// carries out), the scroll and the cursor go back; the record kinds that
// restore "cursor and block" also collapse the keyboard band onto it, the
// "cursor only" kinds leave its anchor.
TEST(LadderUndoCursor, EachRecordKindPutsTheLadderCursorBack) {
  // One kind of undo record, together with an edit that fits it.
  struct Case {
    const char* name;
    int type;
    bool position;   // the record was given a cursor position
    bool withBlock;  // the anchor follows the cursor
    std::function<void(Program&)> edit;
  };
  const auto none = [](Program& p) { p.box.PushUndoLadderData(3, 0, 1); };
  // An edit saves its lines before it touches them, because the record is what undo restores from.
  // The delete case takes the rung out of the instruction list and the line out of the grid, since
  // both hold it and both are compared afterwards.
  const Case cases[] = {
      {"1 edit", 1, true, true, none},
      {"9 replace all", 9, true, false, none},
      {"2 delete", 2, true, false,
       [](Program& p) {
         p.box.PushUndoLadderData(3, 0, 1);
         p.box.BX_DeleteBlockFromLineNo(3);
         ASSERT_EQ(p.box.DelLine(3), 1);
       }},
      {"4 line insert", 4, true, true,
       [](Program& p) {
         p.box.PushUndoLadderData(1, 0, 1);
         ASSERT_EQ(p.box.AddLine(1), 1);
       }},
      {"3 move", 3, true, true, [](Program& p) { p.box.PushUndoLadderData(0, 0, 1, 3, 0, 1); }},
      {"5 paste insert", 5, true, true,
       [](Program& p) {
         p.box.PushUndoLadderData(1, 0, 1);
         ASSERT_EQ(p.box.AddLine(1), 1);
       }},
      {"6 user function", 6, true, true, [](Program& p) { p.box.PushUndoLadderData(3, 0, 1, -1, -1, -1); }},
      {"10 expand", 10, true, true,
       [](Program& p) {
         p.box.PushUndoLadderData(-1, -1, 1, 3, 0, 1);
         ASSERT_EQ(p.box.AddLine(4), 1);
       }},
      {"1 edit without a position", 1, false, true, none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Program p;
    LcTallProgram(p);
    const QStringList rows = p.Rows();
    const QStringList cells = p.Cells();
    // The scroll range reaches line 4: the window is short enough.
    p.ladder->SetStartScrollPos(0, 4);
    // Reads the position back to make sure it was not cut to a shorter range; otherwise the 4
    // expected after undo could not be reached. The view then returns to 0, so that undo has to
    // move it.
    int h = -1;
    int v = -1;
    p.ladder->GetStartScrollPos(h, v);
    ASSERT_EQ(v, 4);
    p.ladder->SetStartScrollPos(0, 0);
    kv::LadderSelection& s = p.ladder->Selection();
    // Cursor and anchor start at different places, and both differ from the recorded position.
    // This way a moved anchor, an untouched one and one collapsed onto the cursor can be told
    // apart.
    s.m_curLine = 1;
    s.m_curCol = 1;
    s.m_anchorLine = 2;
    s.m_anchorCol = 5;

    p.box.CreateUndo(c.type, 1, 0, 0);
    if (c.position) p.box.SetUndoCursorPos(0, 0, 3, 2, 4, 0);
    c.edit(p);
    // Closes the record after the edit and before the undo that is to use it.
    p.box.ReleaseUndoLadderData();
    p.ladder->OnEditUndo();

    EXPECT_EQ(p.box.IsUndoEmpty(), 1);
    EXPECT_EQ(p.Rows(), rows);
    EXPECT_EQ(p.Cells(), cells);
    p.ladder->GetStartScrollPos(h, v);
    // A record without a position still restores the program, but scroll, cursor and anchor stay
    // where the test put them.
    if (!c.position) {
      EXPECT_EQ(v, 0);
      EXPECT_EQ(s.m_curLine, 1);
      EXPECT_EQ(s.m_curCol, 1);
      EXPECT_EQ(s.m_anchorLine, 2);
      EXPECT_EQ(s.m_anchorCol, 5);
      continue;
    }
    EXPECT_EQ(v, 4);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(s.m_curLine, 6);
    EXPECT_EQ(s.m_curCol, 3);
    EXPECT_EQ(p.ladder->GetCursorCell(), QPoint(3, 2));
    EXPECT_EQ(s.m_anchorLine, c.withBlock ? 6 : 2);
    EXPECT_EQ(s.m_anchorCol, c.withBlock ? 3 : 5);
  }
}

// Entering an instruction drops the ladder editor's selection: the records
// release their cells and lines (no cell stays marked selected) and the
// editor forgets its selection area and line range. Without a bound ladder
// editor the container's arrays are emptied all the same.
TEST(NmemonicSelection, EnteringAnInstructionClearsTheLadderSelection) {
  for (const bool bound : {true, false}) {
    SCOPED_TRACE(bound ? "ladder editor bound" : "no ladder editor");
    Program p;
    LfSample(p);
    // Selecting all fills the cell array, the line array and the editor's own range. The
    // assertions confirm each of them, since clearing something empty would prove nothing.
    p.ladder->Selection().SelectAll();
    ASSERT_GT(p.box.GetSelectArray().GetSize(), 0);
    ASSERT_GT(p.box.GetLineSelectArray().GetSize(), 0);
    ASSERT_NE(p.ladder->SelectionState().m_selStartLine, -1);
    // Counts the cells whose own flag says selected. The flag is separate from the arrays, so
    // emptying an array without releasing its records would leave cells marked. Eight lines cover
    // the six of the sample.
    const auto selectedCells = [&p]() {
      int n = 0;
      for (int l = 0; l < 8; ++l) {
        for (int c = 0; c < 40; ++c) {
          const CDiagramEntity* cell = p.Cell(l, c);
          n += cell != nullptr && cell->IsSelected() != 0 ? 1 : 0;
        }
      }
      return n;
    };
    ASSERT_GT(selectedCells(), 0);
    // Unbound before the instruction is entered, so the list editor has to empty the container's
    // arrays without help from the ladder window.
    if (!bound) p.nm.SetLadderEditor(nullptr);
    p.nm.SetCurSel(1);
    QString text = L("LOAD M0001");
    ASSERT_EQ(kv::send<kv::wm::UM_TOOLBAR_COMBO_TEXT>(&p.nm, 0, &text), 1);
    EXPECT_EQ(p.box.GetSelectArray().GetSize(), 0);
    EXPECT_EQ(p.box.GetLineSelectArray().GetSize(), 0);
    EXPECT_EQ(selectedCells(), 0);
    // The ladder window's own range is reset through the binding, so it is checked just in the
    // bound case.
    if (bound) {
      const kv::LadderSelection& s = p.ladder->SelectionState();
      EXPECT_EQ(s.m_selStartLine, -1);
      EXPECT_EQ(s.m_selEndLine, -1);
      EXPECT_EQ(s.m_selLineFrom, -1);
      EXPECT_EQ(s.m_selLineTo, -1);
    }
    if (!bound) p.nm.SetLadderEditor(p.ladder.get());
  }
}

// The list's cursor on a row with the block on it, as the keys put it
// there (the block stays where typing left it when only the cursor moves).
void LfCursorTo(Program& p, int row) {
  p.nm.KeyDown(Qt::Key_Home);
  for (int i = 0; i < row; ++i) p.nm.KeyDown(Qt::Key_Down);
}

// Which instruction-list commands tell the document's child frame to clear
// the selection of its ladder editors: those that redraw the ladder, and
// every undo.
TEST(NmemonicSelection, TheCommandsThatRedrawTheLadderClearItsSelectionThroughTheFrame) {
  // A command and whether the frame must be told to clear the selection.
  struct Case {
    const char* name;
    bool clears;
    std::function<void(Program&)> run;
  };
  const Case cases[] = {
      {"enter", true,
       [](Program& p) {
         LfCursorTo(p, 1);
         QString text = L("LOAD M0001");
         kv::send<kv::wm::UM_TOOLBAR_COMBO_TEXT>(&p.nm, 0, &text);
       }},
      {"delete rows", true,
       [](Program& p) {
         LfCursorTo(p, 1);
         p.nm.OnNMEditDelline();
       }},
      {"paste", true,
       [](Program& p) {
         LfCursorTo(p, 0);
         ASSERT_EQ(p.nm.OnNMEditCopy(), 1);
         p.nm.OnNMEditPaste();
       }},
      {"undo", true,
       [](Program& p) {
         LfCursorTo(p, 1);
         p.nm.OnNMEditDelline();
         // The deletion has already counted a clear, so the counter goes back to 0 and what is
         // left comes from the undo.
         p.frame.clears = 0;
         p.nm.OnNMEditUndo();
       }},
      {"delete NOPs", true, [](Program& p) { p.nm.OnViewProgDeleteNop(); }},
      {"rebuild", true, [](Program& p) { p.nm.OnViewProgRebuild(); }},
      {"ladder line join", true, [](Program& p) { p.nm.OnViewProgLadderLineJoin(); }},
      {"NOP rows", false,
       [](Program& p) {
         LfCursorTo(p, 1);
         p.nm.OnNMEditAddline();
       }},
      // A new comment line pushes the grid's last line out.
      {"rung comment", true, [](Program& p) { p.nm.AddRungComment(0, L("Pump"), 0); }},
      {"copy", false,
       [](Program& p) {
         LfCursorTo(p, 0);
         p.nm.OnNMEditCopy();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Program p;
    LfSample(p);
    // Typing the sample and opening the window may have sent clears of their own.
    p.frame.clears = 0;
    c.run(p);
    // A command may tell the frame more than once, so one is the minimum. The commands that leave
    // the ladder as drawn must send none.
    if (c.clears) {
      EXPECT_GE(p.frame.clears, 1);
    } else {
      EXPECT_EQ(p.frame.clears, 0);
    }
  }
}

// Real ladder edits keep the window's position in their records: undone,
// the scroll goes back and the cursor stands on the cell it stood on, with
// the band collapsed onto it.
TEST(LadderUndoCursor, LadderEditsUndoneGiveTheirPositionBack) {
  struct Case {
    const char* name;
    std::function<void(Program&)> edit;
  };
  const Case cases[] = {
      {"Insert Line", [](Program& p) { ASSERT_TRUE(p.ladder->OnCommand(kIdLadderAddLine)); }},
      {"a contact entered at the cursor",
       [](Program& p) {
         kv::testing::ScopedPropertyDialogFactory dialogs;
         // Makes a new contact on each call, because two separate objects are needed: the one
         // being drawn and the one the dialog hands back.
         const auto contact = []() {
           auto* c = new CVRKLadderEntityOpen;
           c->SetColCnt(1);
           c->SetLineCnt(1);
           c->SetFirstCellFlag(1);
           return c;
         };
         // Stands in for the user's choice: while the property dialog is open, it adds a contact
         // to the cells that the editor will place.
         dialogs->whileOpen = [&dialogs, &contact](PropertyDialog*) {
           dialogs->dialogs.back()->cells->Add(contact());
         };
         p.ladder->StartDrawingLadderObject(contact(), 80);
         QTest::keyClick(p.ladder.get(), Qt::Key_Return);
         // Exactly one dialog must have opened, which shows that the key press went through the
         // property dialog and did not place the contact some other way.
         ASSERT_EQ(dialogs->dialogs.size(), 1U);
       }},
      {"replace in a rung comment",
       [](Program& p) {
         p.ladder->OnEditReplace();
         CVRKReplaceDialog* d = p.Replace();
         d->m_nSearchKind = kv::find::ReplaceForm::kComment;
         d->m_strFindText = L("T");
         d->m_strReplaceText = L("x");
         d->SetFindPosition(5, 39, 0);
         ASSERT_EQ(p.Send<kv::wm::UM_REPLACE_TEXT>(), 1);
         ASSERT_EQ(p.box.GetCmtLine(5)->GetRungComment(), L("Moxor start"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Program p;
    LcTallProgram(p, true);
    const QStringList rows = p.Rows();
    const QStringList cells = p.Cells();
    p.ladder->SetStartScrollPos(0, 3);
    int h = -1;
    int v = -1;
    p.ladder->GetStartScrollPos(h, v);
    ASSERT_EQ(v, 3);
    kv::LadderSelection& s = p.ladder->Selection();
    s.m_curLine = s.m_anchorLine = 7;
    s.m_curCol = s.m_anchorCol = 2;
    p.ladder->SetCursorCell(QPoint(2, 4));
    c.edit(p);
    // The edit must leave one record and a visible change, or the comparison after the undo would
    // pass without undo having done anything.
    ASSERT_EQ(p.box.GetUndoManager()->GetCount(), 1);
    ASSERT_NE(p.Cells(), cells);
    // Elsewhere before the undo.
    p.ladder->SetStartScrollPos(0, 0);
    // Scroll, cursor and anchor all move away, so that each value found after the undo must have
    // come from the record.
    s.m_curLine = s.m_anchorLine = 0;
    s.m_curCol = s.m_anchorCol = 0;
    p.ladder->SetCursorCell(QPoint(0, 0));
    p.ladder->OnEditUndo();
    EXPECT_EQ(p.box.IsUndoEmpty(), 1);
    EXPECT_EQ(p.Rows(), rows);
    EXPECT_EQ(p.Cells(), cells);
    p.ladder->GetStartScrollPos(h, v);
    EXPECT_EQ(v, 3);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(s.m_curLine, 7);
    EXPECT_EQ(s.m_curCol, 2);
    EXPECT_EQ(p.ladder->GetCursorCell(), QPoint(2, 4));
    EXPECT_EQ(s.m_anchorLine, 7);
    EXPECT_EQ(s.m_anchorCol, 2);
  }
}

}  // namespace
