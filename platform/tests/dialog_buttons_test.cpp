// The OK and Cancel buttons every dialog makes through one helper: their
// names, captions, order, default button and what pressing each does to the
// dialog, in a row, in a button box and alone.

#include <gtest/gtest.h>

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>

#include "platform/gui/dialog_buttons.h"

namespace {

// Selects which of the three helpers builds the buttons, and with it which structural checks
// MakeInto can run.
enum class Made { Row, Box, Alone };

// One row of the test table. The same options go to the helper and then serve as the expected
// values, so a case needs no separate list of results; name is appended to each expectation to
// tell which case failed.
struct OkCancelCase {
  const char* name;
  Made made;
  kv::OkCancelOptions options;
};

// The buttons as the dialog holds them, whichever helper made them.
kv::OkCancelButtons MakeInto(QDialog& dialog, const OkCancelCase& c) {
  kv::OkCancelButtons buttons;
  // Installed on the dialog before the helper runs. For Alone it stays empty: those buttons are
  // only expected to be descendants of the dialog, and placing them is left to the caller.
  auto* layout = new QVBoxLayout(&dialog);
  switch (c.made) {
    case Made::Row: {
      QHBoxLayout* row = kv::MakeOkCancelRow(&dialog, &buttons, c.options);
      layout->addLayout(row);
      // A stretch, then OK, then Cancel.
      EXPECT_EQ(row->count(), 3) << c.name;
      // spacerItem() is null for a widget or a nested layout, so this proves that index 0 is the
      // stretch and that the buttons sit at 1 and 2.
      EXPECT_NE(row->itemAt(0)->spacerItem(), nullptr) << c.name;
      EXPECT_EQ(row->itemAt(1)->widget(), buttons.ok) << c.name;
      EXPECT_EQ(row->itemAt(2)->widget(), buttons.cancel) << c.name;
      break;
    }
    case Made::Box: {
      QDialogButtonBox* box = kv::MakeOkCancelBox(&dialog, &buttons, c.options);
      layout->addWidget(box);
      EXPECT_EQ(box->buttons().size(), 2) << c.name;
      // A button box orders its buttons by role and platform style, so the roles are checked here
      // and not positions as in the row.
      EXPECT_EQ(box->buttonRole(buttons.ok), QDialogButtonBox::AcceptRole) << c.name;
      EXPECT_EQ(box->buttonRole(buttons.cancel), QDialogButtonBox::RejectRole) << c.name;
      break;
    }
    case Made::Alone: buttons = kv::MakeOkCancelButtons(&dialog, c.options); break;
  }
  return buttons;
}

TEST(DialogButtons, NamesCaptionsDefaultAndWhatEachButtonDoes) {
  // Designated initializers leave the options not named at their defaults, so the {} cases check
  // the defaults themselves.
  const OkCancelCase cases[] = {
      {"row", Made::Row, {}},
      {"row, OK checks first", Made::Row, {.okAccepts = false}},
      {"row, Close, no default", Made::Row,
       {.cancelText = QStringLiteral("Close"), .okDefault = false, .autoDefault = false, .okAccepts = false}},
      {"box", Made::Box, {}},
      {"box, Korean captions", Made::Box, {.okText = QStringLiteral("확인"), .cancelText = QStringLiteral("취소")}},
      {"box, OK checks first", Made::Box, {.okAccepts = false}},
      {"box, no default", Made::Box, {.okDefault = false}},
      {"alone", Made::Alone, {}},
      {"alone, placed by the dialog", Made::Alone, {.okDefault = false, .autoDefault = false, .okAccepts = false}},
  };
  for (const OkCancelCase& c : cases) {
    // A new dialog for each case, since the clicks below end it and its signals are counted from
    // zero.
    QDialog dialog;
    const kv::OkCancelButtons buttons = MakeInto(dialog, c);
    ASSERT_NE(buttons.ok, nullptr) << c.name;
    ASSERT_NE(buttons.cancel, nullptr) << c.name;
    EXPECT_TRUE(dialog.isAncestorOf(buttons.ok)) << c.name;
    EXPECT_TRUE(dialog.isAncestorOf(buttons.cancel)) << c.name;
    EXPECT_EQ(buttons.ok->objectName(), QStringLiteral("1")) << c.name;
    EXPECT_EQ(buttons.cancel->objectName(), QStringLiteral("2")) << c.name;
    EXPECT_EQ(buttons.ok->text(), c.options.okText) << c.name;
    EXPECT_EQ(buttons.cancel->text(), c.options.cancelText) << c.name;
    EXPECT_EQ(buttons.ok->isDefault(), c.options.okDefault) << c.name;
    EXPECT_FALSE(buttons.cancel->isDefault()) << c.name;
    EXPECT_EQ(buttons.ok->autoDefault(), c.options.autoDefault) << c.name;
    EXPECT_EQ(buttons.cancel->autoDefault(), c.options.autoDefault) << c.name;

    // The spies must exist before the first click, as they count only what is emitted after they
    // connect.
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    QSignalSpy rejected(&dialog, &QDialog::rejected);
    buttons.ok->click();
    EXPECT_EQ(accepted.size(), c.options.okAccepts ? 1 : 0) << c.name;
    EXPECT_EQ(rejected.size(), 0) << c.name;
    // Cancel has to reject even after OK has accepted. With okAccepts true the counts go from 1
    // and 0 to 1 and 1; with it false, from 0 and 0 to 0 and 1.
    buttons.cancel->click();
    EXPECT_EQ(accepted.size(), c.options.okAccepts ? 1 : 0) << c.name;
    EXPECT_EQ(rejected.size(), 1) << c.name;
  }
}

}  // namespace
