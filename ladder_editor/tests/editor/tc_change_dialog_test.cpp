// The timer/counter set-value dialogs 212 and 213, driven offscreen.

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include "foundation/app_command/testing/catalogue_fixture.h"
#include "foundation/messages/VRKMessageStr.h"
#include "ladder_editor/editor/VRKTCChangeDialog.h"
#include "ladder_editor/mnemonic/VRKTovicLadderEditorMessages.h"
#include "ladder_editor/tests/editor/ladder_find_fixture.h"
#include "platform/testing/modal_step.h"
#include "platform/testing/test_support.h"

namespace {

namespace msg = VRKTovicLadderEditorMessages;

// Expected texts come from the message catalogue by id, so a reworded message does not break the
// comparisons.
QString TcText(int id) {
  QString text;
  CVRKMessageStr().VRKGetMessage(text, id);
  return text;
}

// Wires the device map into the dialog before showing it, then finds the two controls by object
// name, which is the control id written in decimal. Both pointers belong to the dialog and stay
// null if a control is missing; the first test asserts them.
struct TcFixture {
  TcFixture() {
    dialog.m_pDeviceMap = &cat.c.map;
    dialog.show();
    edit = dialog.findChild<QLineEdit*>(QString::number(CVRKTCChangeDialog::kIdDevice));
    list = dialog.findChild<QTreeWidget*>(QString::number(CVRKTCChangeDialog::kIdList));
  }
  // Types the text into the device edit and presses Enter there.
  void Enter(const QString& text) {
    // The focus change is processed before the first key is sent, so the edit is already handling
    // focus when Return arrives.
    edit->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    // A refused text stays in the edit, so without this the next entry would be appended to it.
    edit->clear();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
  }
  // Row r must exist: topLevelItem gives null outside the range and the result is dereferenced
  // here.
  QStringList Row(int r) const {
    QStringList out;
    for (int c = 0; c < 4; ++c) out << list->topLevelItem(r)->text(c);
    return out;
  }

  // Declared before the dialog and so destroyed after it, because the dialog holds a pointer to
  // the map in here.
  appcmd_test::Catalogue cat;
  kv::testing::ScopedMessageBoxes boxes;
  CVRKTCChangeDialog dialog;
  QLineEdit* edit = nullptr;
  QTreeWidget* list = nullptr;
};

TEST(TcChangeDialog, CaptionControlsHeadingsAndWidths) {
  TcFixture f;
  EXPECT_EQ(f.dialog.windowTitle(), QStringLiteral("Change T/C setting value"));
  EXPECT_EQ(f.dialog.objectName(), QStringLiteral("212"));
  const std::pair<int, const char*> buttons[] = {
      {9181, "Change"}, {1, "OK"}, {1073, "Display set-up value"}};
  // Each button is found by its numeric id, so a changed id fails at the ASSERT and a changed
  // caption at the comparison.
  for (const auto& [id, text] : buttons) {
    auto* button = f.dialog.findChild<QPushButton*>(QString::number(id));
    ASSERT_NE(button, nullptr) << id;
    EXPECT_EQ(button->text(), QString::fromLatin1(text));
  }
  EXPECT_TRUE(f.dialog.findChild<QPushButton*>(QStringLiteral("1"))->isDefault());
  auto* target1 = f.dialog.findChild<QRadioButton*>(QStringLiteral("1075"));
  auto* target2 = f.dialog.findChild<QRadioButton*>(QStringLiteral("1076"));
  ASSERT_NE(target1, nullptr);
  ASSERT_NE(target2, nullptr);
  EXPECT_EQ(target1->text(), QStringLiteral("Currently opened program"));
  EXPECT_EQ(target2->text(), QStringLiteral("Currently opened program + PLC program "));
  EXPECT_TRUE(target1->isChecked());
  EXPECT_FALSE(target2->isChecked());
  ASSERT_NE(f.edit, nullptr);
  ASSERT_NE(f.list, nullptr);
  const char* headings[4] = {"Device", "Setting value before you changed.", "Setting value after you changed.", "Step"};
  const int widths[4] = {80, 120, 120, 60};
  ASSERT_EQ(f.list->columnCount(), 4);
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(f.list->headerItem()->text(c), QString::fromLatin1(headings[c]));
    EXPECT_EQ(f.list->header()->sectionSize(c), widths[c]) << c;
  }
  EXPECT_EQ(f.list->selectionBehavior(), QAbstractItemView::SelectRows);
}

TEST(TcChangeDialog, EnterInTheDeviceEditAddsARowAndTheDialogStays) {
  TcFixture f;
  f.Enter(QStringLiteral("T5"));
  ASSERT_EQ(f.list->topLevelItemCount(), 1);
  // The row shows the entity's own name, which need not be spelled like the typed text, so the
  // expected name is read from the map.
  const QString name = f.cat.c.map.GetDeviceEntity(QStringLiteral("T5"), 0)->GetName();
  // A new row has the value 0 padded to five characters, while the changed value and the step are
  // still empty.
  EXPECT_EQ(f.Row(0), (QStringList{name, QStringLiteral("    0"), QString(), QString()}));
  EXPECT_TRUE(f.edit->text().isEmpty());
  // OK is the default button and QDialog clicks it on an unhandled Return, so a visible dialog
  // with result 0 shows that Return in the edit went no further.
  EXPECT_TRUE(f.dialog.isVisible());
  EXPECT_EQ(f.dialog.result(), 0);
  // The same device again: a second row.
  f.Enter(QStringLiteral("T5"));
  EXPECT_EQ(f.list->topLevelItemCount(), 2);
  EXPECT_TRUE(f.boxes.shown().empty());
}

TEST(TcChangeDialog, AnUnknownTextShows11004AndAddsNothing) {
  TcFixture f;
  for (const char* text : {"NOPE", "T99999", ""}) {
    SCOPED_TRACE(text);
    // Recorded boxes pile up over the loop; clearing them lets the size check count the box of
    // this text alone.
    f.boxes->shown.clear();
    f.Enter(QString::fromLatin1(text));
    EXPECT_EQ(f.list->topLevelItemCount(), 0);
    ASSERT_EQ(f.boxes.shown().size(), 1u);
    EXPECT_EQ(f.boxes.shown()[0].text, TcText(msg::kTcDeviceUnknown));
    EXPECT_EQ(f.boxes.shown()[0].caption, TcText(100));
    // A refused text is left in the edit, whereas an accepted one is cleared.
    EXPECT_EQ(f.edit->text(), QString::fromLatin1(text));
  }
}

TEST(TcChangeDialog, DoubleClickEditsTheNewValueOfTheSelectedRow) {
  TcFixture f;
  f.Enter(QStringLiteral("C3"));
  ASSERT_EQ(f.list->topLevelItemCount(), 1);
  // No row selected: nothing opens.
  f.list->clearSelection();
  f.dialog.OnDblclkList();
  EXPECT_EQ(f.Row(0)[2], QString());

  f.list->topLevelItem(0)->setSelected(true);
  QStringList shown;
  // The step has to be registered before OnDblclkList, which does not return until 213 is closed.
  // The step runs inside that call, so capturing shown by reference is sound.
  kv::testing::onNextModal(QStringLiteral("213"), [&shown](QDialog* ex) {
    EXPECT_EQ(ex->windowTitle(), QStringLiteral("Change T/C setting value"));
    for (int id : {18040, 1079, 1080}) shown << ex->findChild<QLineEdit*>(QString::number(id))->text();
    EXPECT_TRUE(ex->findChild<QLineEdit*>(QStringLiteral("18040"))->isReadOnly());
    EXPECT_TRUE(ex->findChild<QLineEdit*>(QStringLiteral("1079"))->isReadOnly());
    auto* after = ex->findChild<QLineEdit*>(QStringLiteral("1080"));
    after->clear();
    // Letters are accepted: the new value goes into the row as typed, with no check that it is a
    // number.
    QTest::keyClicks(after, QStringLiteral("abc"));
    ex->findChild<QPushButton*>(QStringLiteral("1"))->click();
  });
  f.dialog.OnDblclkList();
  EXPECT_EQ(shown, (QStringList{f.Row(0)[0], QStringLiteral("    0"), QString()}));
  EXPECT_EQ(f.Row(0)[2], QStringLiteral("abc"));

  // Leaving 213 through button 2 drops the typed 999, so the row still holds abc from the first
  // pass.
  kv::testing::onNextModal(QStringLiteral("213"), [](QDialog* ex) {
    QTest::keyClicks(ex->findChild<QLineEdit*>(QStringLiteral("1080")), QStringLiteral("999"));
    ex->findChild<QPushButton*>(QStringLiteral("2"))->click();
  });
  f.dialog.OnDblclkList();
  EXPECT_EQ(f.Row(0)[2], QStringLiteral("abc"));
}

TEST(TcChangeDialog, ChangeAsks11005OnlyWithRowsAndChangesNothing) {
  TcFixture f;
  auto* change = f.dialog.findChild<QPushButton*>(QStringLiteral("9181"));
  // With an empty list there is nothing to ask about, so no box appears.
  change->click();
  EXPECT_TRUE(f.boxes.shown().empty());
  f.Enter(QStringLiteral("T1"));
  f.Enter(QStringLiteral("C2"));
  // Kept for comparison after the question, since Change must leave the rows as they were.
  const QStringList first = f.Row(0);
  change->click();
  ASSERT_EQ(f.boxes.shown().size(), 1u);
  EXPECT_EQ(f.boxes.shown()[0].text, TcText(msg::kTcValuesNotWritten));
  EXPECT_EQ(f.boxes.shown()[0].buttons, kv::Buttons::YesNoCancel);
  EXPECT_EQ(f.list->topLevelItemCount(), 2);
  EXPECT_EQ(f.Row(0), first);
  // "Display set-up value" does nothing.
  f.dialog.findChild<QPushButton*>(QStringLiteral("1073"))->click();
  // The count is still the one box from Change, so this button raised none.
  EXPECT_EQ(f.boxes.shown().size(), 1u);
  EXPECT_TRUE(f.dialog.isVisible());
}

TEST(TcChangeDialog, BothEditorsRunItOverTheProgramsDeviceMap) {
  lftest::Program p;
  p.Type({"LOAD M0000", "OUT Y0001"});
  p.Open();
  int rows = -1;
  for (int editor = 0; editor < 2; ++editor) {
    SCOPED_TRACE(editor);
    // Reset in each pass; otherwise the 1 left by the first editor would hide a second one whose
    // dialog never ran.
    rows = -1;
    kv::testing::onNextModal(QStringLiteral("212"), [&rows](QDialog* d) {
      auto* edit = d->findChild<QLineEdit*>(QStringLiteral("18040"));
      edit->setFocus(Qt::OtherFocusReason);
      QApplication::processEvents();
      QTest::keyClicks(edit, QStringLiteral("T7"));
      QTest::keyClick(edit, Qt::Key_Return);
      rows = d->findChild<QTreeWidget*>(QStringLiteral("18041"))->topLevelItemCount();
      d->findChild<QPushButton*>(QStringLiteral("1"))->click();
    });
    // Either call runs 212 to its end, and the registered step closes it through OK. The device
    // typed there is found without the test setting a map, so the editor has to supply it.
    if (editor == 0)
      p.ladder->OnCommand(kIdLadderTcSetting);
    else
      p.nm.OnNMEditTcChange();
    EXPECT_EQ(rows, 1);
  }
}

}  // namespace
