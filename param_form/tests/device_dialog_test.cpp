// The "Select the device" dialog: its rules on the shipped 8241 and 8245
// maps and on a small map with an octal and a hexadecimal kind, and the
// dialog itself driven offscreen.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <memory>

#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/device_map/VRKDeviceGroup.h"
#include "foundation/device_map/testing/device_map_fixture.h"
#include "param_form/forms/DeviceChooser.h"
#include "param_form/forms/DeviceSelection.h"
#include "param_form/forms/VRKDlgDevice.h"
#include "param_form/testing/device_chooser_fake.h"
#include "param_form/testing/shipped_device_map.h"
#include "platform/testing/test_support.h"

namespace dd = kv::device_dialog;
using kv::testing::ScopedMessageBoxes;
using kv::testing::ShippedDeviceMap;

namespace {

// Reduces the kinds to their names, so that one comparison with a list checks both which kinds are
// offered and their order.
QStringList Names(const std::vector<dd::Kind>& kinds) {
  QStringList names;
  for (const dd::Kind& k : kinds) names << k.name;
  return names;
}

// Q: octal words Q0000 to Q0777; H: hexadecimal words H0000 to H00FF.
class SmallMap {
 public:
  // Builds the map by hand from blank definitions. Q goes in before H, and the tests below rely on
  // that order: Q is the first kind, the one an unknown device falls back to, and H is index 1 in
  // the kind box.
  SmallMap() : map(1, 130) {
    devmap_test::Definition q = devmap_test::blank();
    q.wordUsed = 1;
    q.wordCode = 0xB1;
    q.wordSymbol = QStringLiteral("Q");
    // The number base of the kind. The end address is written in that same base, so 0777 here is
    // octal.
    q.highMath = 8;
    q.endAddr = QStringLiteral("0777");
    devmap_test::add(map, q);
    devmap_test::Definition h = devmap_test::blank();
    h.wordUsed = 1;
    h.wordCode = 0xB2;
    h.wordSymbol = QStringLiteral("H");
    h.highMath = 16;
    h.endAddr = QStringLiteral("00FF");
    devmap_test::add(map, h);
  }
  CVRKDeviceContainer map;
};

// Controls are found by object name, which is the control id in decimal. A missing control gives a
// null pointer, so the tests that look for the controls themselves compare against nullptr.
QPushButton* Button(QWidget& w, int id) { return w.findChild<QPushButton*>(QString::number(id)); }
// Takes the digit's value, 0 to 15, and goes through the dialog's own table to the id of its
// button, so the tests need not know the ids of the keypad.
QPushButton* Key(QWidget& w, int digit) { return Button(w, CVRKDlgDevice::kKeypad[static_cast<std::size_t>(digit)]); }

}  // namespace

// ---- Rules ----------------------------------------------------------------

TEST(DeviceDialogRules, KindListFollowsModeAndAllowedKinds) {
  for (int type : {'A', 'E'}) {
    // Names the type code in the failure output, since both types run through the same
    // expectations.
    SCOPED_TRACE(type);
    ShippedDeviceMap shipped(130, type);
    ASSERT_TRUE(shipped.Loaded());
    EXPECT_EQ(Names(dd::KindList(shipped.map, {}, 0)),
              (QStringList{"X", "Y", "M", "S", "L", "T", "C", "F", "D", "Z"}));
    // Bit mode drops L, D and Z from the list and leaves the order of the others as it was.
    EXPECT_EQ(Names(dd::KindList(shipped.map, {}, 1)), (QStringList{"X", "Y", "M", "S", "T", "C", "F"}));
    EXPECT_EQ(Names(dd::KindList(shipped.map, {QStringLiteral("M")}, 0)), QStringList{"M"});
    // Both limits apply together: D is allowed here but is no bit kind, so nothing is left and the
    // list is empty.
    EXPECT_EQ(Names(dd::KindList(shipped.map, {QStringLiteral("D")}, 1)), QStringList{});
  }
}

TEST(DeviceDialogRules, RadixAndKeypad) {
  ShippedDeviceMap shipped(130, 'A');
  ASSERT_TRUE(shipped.Loaded());
  // The list is narrowed to M, so at(0) is the M group; on an empty list at() would throw instead
  // of reading past the end.
  CVRKDeviceGroup* m = dd::KindList(shipped.map, {QStringLiteral("M")}, 0).at(0).group;
  // The same group has two radixes. In word mode M numbers are plain decimal; in bit mode the last
  // character is a bit digit from 0 to F, so the keypad and key filter have to let the letters
  // through.
  EXPECT_EQ(dd::Radix(m, 0), 10);
  EXPECT_EQ(dd::Radix(m, 1), 16);  // the bit digit is hexadecimal
  // Without a group there is no radix, and 0 says so.
  EXPECT_EQ(dd::Radix(nullptr, 0), 0);

  // The result is an optional holding sixteen flags, indexed by digit value. A radix other than 8,
  // 10 or 16, such as the 2 below, gives no flags.
  const auto octal = dd::KeypadFor(8);
  ASSERT_TRUE(octal);
  for (int i = 0; i < 16; ++i) EXPECT_EQ((*octal)[static_cast<std::size_t>(i)], i < 8) << i;
  const auto decimal = dd::KeypadFor(10);
  const auto hex = dd::KeypadFor(16);
  EXPECT_EQ(std::count(decimal->begin(), decimal->end(), true), 10);
  EXPECT_EQ(std::count(hex->begin(), hex->end(), true), 16);
  EXPECT_FALSE(dd::KeypadFor(2));
}

// A digit passes when its value is below the radix, so 8 is refused in octal and G in hexadecimal.
// Editing keys such as Backspace, Return and the arrows have to pass whatever the radix, or the
// field could not be corrected or confirmed from the keyboard.
TEST(DeviceDialogRules, KeyFilter) {
  struct Case {
    int key;
    int radix;
    bool passes;
  };
  const Case cases[] = {
      {Qt::Key_7, 8, true},          {Qt::Key_8, 8, false},       {Qt::Key_9, 10, true},
      {Qt::Key_A, 10, false},        {Qt::Key_F, 16, true},       {Qt::Key_G, 16, false},
      {Qt::Key_Backspace, 8, true},  {Qt::Key_Return, 8, true},   {Qt::Key_Left, 10, true},
      {Qt::Key_Right, 16, true},     {Qt::Key_Delete, 8, true},   {Qt::Key_Minus, 10, false},
      {Qt::Key_Space, 16, false},    {Qt::Key_G, 2, true},  // another radix passes every key
  };
  for (const Case& c : cases) EXPECT_EQ(dd::KeyPasses(c.key, c.radix), c.passes) << c.key << " radix " << c.radix;
}

// Reading stops at the first character that is no digit of the radix, and what was read so far
// counts. Octal "178" gives 1*8 + 7 = 15 and stops at the 8; hexadecimal "ffz" gives 15*16 + 15 =
// 255. With no leading digit, an empty text or radix 2 the value is 0, so a caller can't tell bad
// input from a real zero by the result.
TEST(DeviceDialogRules, ConvertToIntReadsLeadingDigitsOfTheRadix) {
  struct Case {
    int radix;
    const char* text;
    int value;
  };
  const Case cases[] = {
      {10, "250", 250}, {10, "12x4", 12}, {16, "1a", 26}, {16, "1A", 26}, {16, "ffz", 255}, {8, "178", 15},
      {8, "9", 0},      {10, "", 0},      {2, "101", 0},  {16, "0010", 16},
  };
  for (const Case& c : cases) EXPECT_EQ(dd::ConvertToInt(c.radix, QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(DeviceDialogRules, ConvertToStringInWordAndBitMode) {
  EXPECT_EQ(dd::ConvertToString(10, 100, 0, nullptr), QStringLiteral("100"));
  // 26 is 1*16 + 10. Word mode writes the hexadecimal letter in lower case, while bit mode below
  // writes its bit digit in upper case.
  EXPECT_EQ(dd::ConvertToString(16, 26, 0, nullptr), QStringLiteral("1a"));
  EXPECT_EQ(dd::ConvertToString(8, 15, 0, nullptr), QStringLiteral("17"));
  EXPECT_EQ(dd::ConvertToString(10, 0, 0, nullptr), QStringLiteral("0"));
  // A radix that is not supported gives an empty text, not a zero.
  EXPECT_EQ(dd::ConvertToString(2, 5, 0, nullptr), QString());

  ShippedDeviceMap shipped(130, 'A');
  ASSERT_TRUE(shipped.Loaded());
  CVRKDeviceEntity* m = shipped.map.GetDeviceEntity(QStringLiteral("M0000"), 1);
  ASSERT_NE(m, nullptr);
  // In bit mode the address counts bits, sixteen to a word: 303 = 18*16 + 15, shown as the decimal
  // word number 18 followed by the bit digit F.
  EXPECT_EQ(dd::ConvertToString(16, 303, 1, m), QStringLiteral("18F"));
  EXPECT_EQ(dd::ConvertToString(16, 0, 1, m), QStringLiteral("0"));
  // Bit 5 of word 0: the word number is left out when it is zero, so the text is "5" and not "05".
  EXPECT_EQ(dd::ConvertToString(16, 5, 1, m), QStringLiteral("5"));
  // Bit mode needs the device to split the address, so without one the text is empty.
  EXPECT_EQ(dd::ConvertToString(16, 303, 1, nullptr), QString());
}

// ---- Selection state ------------------------------------------------------

class DeviceSelectionTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no test works on a map that did
  // not load.
  void SetUp() override { ASSERT_TRUE(shipped.Loaded()); }
  // Init stores the request and the Open of the selection then yields the first text for the
  // field, in that order. A test may call this again to start over with another device.
  dd::FieldText Open(const QString& text, int bitMode = 0, const QStringList& allowed = {}) {
    sel.Init(allowed, bitMode, &shipped.map, text);
    return sel.Open();
  }
  // Declared before the selection and so destroyed after it, because the selection is handed a
  // pointer to this map.
  ShippedDeviceMap shipped{130, 'A'};
  dd::DeviceSelection sel;
};

// The name is split into kind and number, and the field gets the number without its leading zeros.
// A name the map does not know opens the first kind at 0 and leaves the chosen name empty.
TEST_F(DeviceSelectionTest, OpeningSelectsTheInitialKind) {
  EXPECT_EQ(Open(QStringLiteral("D0100")).text, QStringLiteral("100"));
  EXPECT_EQ(sel.Kinds().at(static_cast<std::size_t>(sel.SelectedIndex())).name, QStringLiteral("D"));
  EXPECT_EQ(sel.ChosenName(), QStringLiteral("D0100"));
  // The flag is up after opening, so the first keypad digit replaces the number shown instead of
  // being added to it.
  EXPECT_TRUE(sel.ReplaceFlag());

  EXPECT_EQ(Open(QStringLiteral("nonsense")).text, QStringLiteral("0"));
  EXPECT_EQ(sel.SelectedIndex(), 0);
  EXPECT_EQ(sel.KindSymbol(), QStringLiteral("X"));
  EXPECT_EQ(sel.ChosenName(), QString());

  // Bit mode shows the bit address as word number and bit digit.
  EXPECT_EQ(Open(QStringLiteral("M018F"), 1).text, QStringLiteral("18F"));
  EXPECT_EQ(sel.Address(), 303);
}

// The selection does not keep the text being edited: the caller passes the field's text, the caret
// position and the length of the selected part, and puts the returned text back into the field.
TEST_F(DeviceSelectionTest, KeypadReplacesFirstThenInsertsAtTheCaret) {
  Open(QStringLiteral("D0100"));
  // The caret stands after "100", yet the result is "2" and not "1002", because the replace flag
  // outweighs the caret. This key also lowers the flag, so the 5 that follows is inserted.
  QString text = sel.KeypadKey(QLatin1Char('2'), QStringLiteral("100"), 3, 0);
  EXPECT_EQ(text, QStringLiteral("2"));
  text = sel.KeypadKey(QLatin1Char('5'), text, 1, 0);
  EXPECT_EQ(text, QStringLiteral("25"));
  // One selected character starting at position 0: the 2 gives way to the 9. In the next line
  // nothing is selected, and the 0 goes in between the two digits.
  EXPECT_EQ(sel.KeypadKey(QLatin1Char('9'), QStringLiteral("25"), 0, 1), QStringLiteral("95"));  // selection
  EXPECT_EQ(sel.KeypadKey(QLatin1Char('0'), QStringLiteral("25"), 1, 0), QStringLiteral("205"));

  EXPECT_EQ(sel.Back(QStringLiteral("25")), QStringLiteral("2"));
  EXPECT_FALSE(sel.ReplaceFlag());
  // Taking away the last digit leaves "0" rather than an empty text and raises the replace flag
  // again, so the 7 pressed next gives "7" and not "07".
  EXPECT_EQ(sel.Back(QStringLiteral("2")), QStringLiteral("0"));
  EXPECT_TRUE(sel.ReplaceFlag());
  EXPECT_EQ(sel.KeypadKey(QLatin1Char('7'), QStringLiteral("0"), 1, 0), QStringLiteral("7"));
  EXPECT_EQ(sel.Clear(), QStringLiteral("0"));
  EXPECT_TRUE(sel.ReplaceFlag());
  // Clear also resets the stored address, not just the text.
  EXPECT_EQ(sel.Address(), 0);
}

TEST_F(DeviceSelectionTest, SpinStepsKnownDevicesOnly) {
  Open(QStringLiteral("D0100"));
  auto up = sel.Spin(QStringLiteral("100"), true);
  ASSERT_TRUE(up);
  EXPECT_EQ(up->text, QStringLiteral("101"));
  EXPECT_TRUE(up->selectAll);
  auto down = sel.Spin(QStringLiteral("101"), false);
  ASSERT_TRUE(down);
  EXPECT_EQ(down->text, QStringLiteral("100"));
  // The step starts from the text passed in, not from the stored address, which is 100 at this
  // point: 99 goes to 98.
  EXPECT_EQ(sel.Spin(QStringLiteral("99"), false)->text, QStringLiteral("98"));
  // No result means that the step would leave the known devices. Both refused steps keep the
  // address of the last good one, which is why it is still 98 at the end.
  EXPECT_FALSE(sel.Spin(QStringLiteral("99999"), true));
  EXPECT_FALSE(sel.Spin(QStringLiteral("0"), false));
  EXPECT_EQ(sel.Address(), 98);
}

TEST_F(DeviceSelectionTest, KindChangeShowsZero) {
  Open(QStringLiteral("D0100"));
  // Choosing the kind that is already selected gives no result, so the field keeps its number.
  EXPECT_FALSE(sel.ChangeKind(sel.SelectedIndex()));
  // Index 2 is M in the order X, Y, M. The old number is not carried over, because it may not
  // exist in the new kind.
  const auto shown = sel.ChangeKind(2);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->text, QStringLiteral("0"));
  EXPECT_TRUE(shown->selectAll);
  EXPECT_EQ(sel.KindSymbol(), QStringLiteral("M"));
  ASSERT_NE(sel.CurrentDevice(), nullptr);
  EXPECT_EQ(sel.CurrentDevice()->GetName(), QStringLiteral("M0000"));
}

TEST_F(DeviceSelectionTest, CheckAcceptsKnownNumbersAndRevertsOthers) {
  Open(QStringLiteral("D0100"));
  // The second argument says whether the whole text is selected. A refused number comes back with
  // a message and the last good number to show, and the chosen name stays as it was.
  auto refused = sel.Check(QStringLiteral("12000"), false);
  EXPECT_EQ(refused.result, 0);
  EXPECT_EQ(refused.message, dd::kOutOfRange);
  ASSERT_TRUE(refused.shown);
  EXPECT_EQ(refused.shown->text, QStringLiteral("100"));
  EXPECT_TRUE(refused.shown->selectAll);
  EXPECT_EQ(sel.ChosenName(), QStringLiteral("D0100"));

  auto accepted = sel.Check(QStringLiteral("250"), false);
  EXPECT_EQ(accepted.result, 1);
  EXPECT_TRUE(accepted.message.isEmpty());
  EXPECT_EQ(sel.ChosenName(), QStringLiteral("D0250"));
  EXPECT_EQ(sel.Address(), 250);

  // The whole text selected: nothing is checked.
  auto untouched = sel.Check(QStringLiteral("12000"), true);
  EXPECT_EQ(untouched.result, 0);
  EXPECT_FALSE(untouched.shown);
  EXPECT_TRUE(untouched.message.isEmpty());
  EXPECT_EQ(sel.ChosenName(), QStringLiteral("D0250"));
}

TEST_F(DeviceSelectionTest, EmptyFieldGivesTheShownDevice) {
  Open(QStringLiteral("D0100"));
  // An empty field counts as the number shown last and is accepted, so clearing the field does not
  // lose the device.
  auto empty = sel.Check(QString(), false);
  EXPECT_EQ(empty.result, 1);
  ASSERT_TRUE(empty.shown);
  EXPECT_EQ(empty.shown->text, QStringLiteral("100"));
  EXPECT_EQ(sel.ChosenName(), QStringLiteral("D0100"));

  // After a kind change the shown number is 0 of the new kind.
  sel.ChangeKind(2);
  empty = sel.Check(QString(), false);
  EXPECT_EQ(empty.result, 1);
  EXPECT_EQ(empty.shown->text, QStringLiteral("0"));
  EXPECT_EQ(sel.ChosenName(), QStringLiteral("M0000"));
}

TEST(DeviceSelectionRadix, HexAndOctalKinds) {
  SmallMap small;
  dd::DeviceSelection sel;
  sel.Init({}, 0, &small.map, QStringLiteral("H001A"));
  EXPECT_EQ(sel.Open().text, QStringLiteral("1a"));
  EXPECT_EQ(sel.CurrentRadix(), 16);
  // Either letter case is accepted, and the chosen name comes out in the map's own form, with
  // capitals and four digits.
  for (const char* typed : {"1A", "1a"}) {
    EXPECT_EQ(sel.Check(QString::fromLatin1(typed), false).result, 1) << typed;
    EXPECT_EQ(sel.ChosenName(), QStringLiteral("H001A"));
  }
  // Stepping is done on the value and not on the characters: 1f is 31, and 32 is written as 20.
  const auto stepped = sel.Spin(QStringLiteral("1f"), true);
  ASSERT_TRUE(stepped);
  EXPECT_EQ(stepped->text, QStringLiteral("20"));

  // The map reads no octal addresses, so the octal kind opens as an
  // unknown device: the first kind, number 0, octal keys.
  sel.Init({}, 0, &small.map, QStringLiteral("Q0017"));
  EXPECT_EQ(sel.Open().text, QStringLiteral("0"));
  EXPECT_EQ(sel.KindSymbol(), QStringLiteral("Q"));
  EXPECT_EQ(sel.CurrentRadix(), 8);
}

// ---- The dialog -----------------------------------------------------------

class DeviceDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(shipped.Loaded()); }
  // Shows the dialog for real and waits until it is exposed before giving the number field the
  // focus, since the tests send keys and move the focus. It returns void because ASSERT_ macros
  // need that.
  void Open(const QString& text, int bitMode = 0) {
    dialog = std::make_unique<CVRKDlgDevice>();
    dialog->InitDeviceDlg({}, bitMode, &shipped.map, text);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    dialog->activateWindow();
    number()->setFocus();
  }
  // Looked up afresh on each call, so it stays right when a test builds a new dialog.
  CVRKEditEx* number() { return dialog->findChild<CVRKEditEx*>(QStringLiteral("3014")); }
  QComboBox* kinds() { return dialog->findChild<QComboBox*>(QStringLiteral("3015")); }

  // Declared before the dialog, which gets a pointer to the map and is destroyed first.
  ShippedDeviceMap shipped{130, 'A'};
  std::unique_ptr<CVRKDlgDevice> dialog;
};

TEST_F(DeviceDialogTest, ControlsAndOpening) {
  Open(QStringLiteral("D0100"));
  EXPECT_EQ(dialog->objectName(), QStringLiteral("3001"));
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Select the device"));
  for (int id : {3009, 3013, 1, 2}) EXPECT_NE(Button(*dialog, id), nullptr) << id;
  EXPECT_NE(dialog->findChild<QWidget*>(QStringLiteral("3018")), nullptr);
  for (int i = 0; i < 16; ++i) {
    ASSERT_NE(Key(*dialog, i), nullptr) << i;
    // Keypad buttons must not take the focus: a click would otherwise take it from the number
    // field, and losing the focus starts a check of the half-typed number.
    EXPECT_EQ(Key(*dialog, i)->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(Key(*dialog, i)->isEnabled(), i < 10) << i;
  }
  EXPECT_EQ(kinds()->count(), 10);
  EXPECT_EQ(kinds()->currentText(), QStringLiteral("D"));
  EXPECT_EQ(number()->text(), QStringLiteral("100"));
}

// The first click replaces 100 and the next two append, giving 250. Button 3009 takes the last
// digit off, and the 0 clicked after it restores 250, which OK turns into the full name.
TEST_F(DeviceDialogTest, KeypadTypingAndOk) {
  Open(QStringLiteral("D0100"));
  QTest::mouseClick(Key(*dialog, 2), Qt::LeftButton);
  QTest::mouseClick(Key(*dialog, 5), Qt::LeftButton);
  QTest::mouseClick(Key(*dialog, 0), Qt::LeftButton);
  EXPECT_EQ(number()->text(), QStringLiteral("250"));
  EXPECT_TRUE(number()->hasFocus());
  QTest::mouseClick(Button(*dialog, 3009), Qt::LeftButton);
  EXPECT_EQ(number()->text(), QStringLiteral("25"));
  QTest::mouseClick(Key(*dialog, 0), Qt::LeftButton);
  Button(*dialog, 1)->click();
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(dialog->GetDeviceName(), QStringLiteral("D0250"));
}

TEST_F(DeviceDialogTest, RefusedNumberKeepsTheDialogOpen) {
  ScopedMessageBoxes boxes;
  Open(QStringLiteral("D0100"));
  // Setting the text leaves nothing selected, so the check is not skipped.
  number()->setText(QStringLiteral("12000"));
  QTest::keyClick(number(), Qt::Key_Return);  // Return is OK
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("The device numbers have exceeding the range."));
  EXPECT_TRUE(dialog->isVisible());
  // The refusal puts the last good number back and selects it, ready to be overtyped. The second
  // Return then closes the dialog with that device.
  EXPECT_EQ(number()->text(), QStringLiteral("100"));
  EXPECT_EQ(number()->selectedText(), QStringLiteral("100"));
  QTest::keyClick(number(), Qt::Key_Return);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(dialog->GetDeviceName(), QStringLiteral("D0100"));
}

TEST_F(DeviceDialogTest, FocusLossChecksUnlessTheWholeTextIsSelected) {
  ScopedMessageBoxes boxes;
  Open(QStringLiteral("D0100"));
  number()->setText(QStringLiteral("12000"));
  // With the whole text selected the number is not checked when the focus leaves: 12000 stays in
  // the field and no message appears.
  number()->selectAll();
  kinds()->setFocus(Qt::TabFocusReason);
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(number()->text(), QStringLiteral("12000"));

  number()->setFocus(Qt::TabFocusReason);
  // Drops the selection, including one that arriving by Tab can make; with the whole text selected
  // the check would be skipped again.
  number()->end(false);
  kinds()->setFocus(Qt::TabFocusReason);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(number()->text(), QStringLiteral("100"));

  number()->setText(QStringLiteral("42"));
  kinds()->setFocus(Qt::TabFocusReason);
  // Still the one box from before: 42 is a known number and is taken over without a message.
  EXPECT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(dialog->GetDeviceName(), QStringLiteral("D0042"));
}

TEST_F(DeviceDialogTest, KeysFilteredByTheKindsRadix) {
  SmallMap small;
  dialog = std::make_unique<CVRKDlgDevice>();
  dialog->InitDeviceDlg({}, 0, &small.map, QStringLiteral("Q0017"));
  dialog->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
  for (int i = 0; i < 16; ++i) EXPECT_EQ(Key(*dialog, i)->isEnabled(), i < 8) << i;
  EXPECT_EQ(number()->text(), QStringLiteral("0"));
  number()->setFocus();
  // Puts the caret behind the 0 with nothing selected. Of the four keys, 8, 9 and A are filtered
  // out and 7 is added, giving "07": typing in the field does not replace the opening 0 as the
  // keypad does.
  number()->end(false);
  QTest::keyClick(number(), Qt::Key_8);
  QTest::keyClick(number(), Qt::Key_9);
  QTest::keyClick(number(), Qt::Key_A);
  QTest::keyClick(number(), Qt::Key_7);
  EXPECT_EQ(number()->text(), QStringLiteral("07"));

  // The hexadecimal kind enables every key.
  kinds()->setCurrentIndex(1);
  // Setting the index from code does not emit activated, which Qt keeps for a choice made by the
  // user, so the test emits it itself.
  emit kinds()->activated(1);
  EXPECT_EQ(number()->text(), QStringLiteral("0"));
  EXPECT_EQ(number()->selectedText(), QStringLiteral("0"));
  for (int i = 0; i < 16; ++i) EXPECT_TRUE(Key(*dialog, i)->isEnabled()) << i;
}

TEST_F(DeviceDialogTest, SpinArrowsAndClear) {
  Open(QStringLiteral("D0100"));
  auto* spin = dialog->findChild<QWidget*>(QStringLiteral("3018"));
  // The arrows are tool buttons inside the spin control, found by the names "up" and "down". One
  // step up and two down lead from 100 over 101 to 99.
  QTest::mouseClick(spin->findChild<QToolButton*>(QStringLiteral("up")), Qt::LeftButton);
  EXPECT_EQ(number()->text(), QStringLiteral("101"));
  QTest::mouseClick(spin->findChild<QToolButton*>(QStringLiteral("down")), Qt::LeftButton);
  QTest::mouseClick(spin->findChild<QToolButton*>(QStringLiteral("down")), Qt::LeftButton);
  EXPECT_EQ(number()->text(), QStringLiteral("99"));
  QTest::mouseClick(Button(*dialog, 3013), Qt::LeftButton);
  EXPECT_EQ(number()->text(), QStringLiteral("0"));
  // After Clear the next digit replaces the 0, so the text is "4" and not "04".
  QTest::mouseClick(Key(*dialog, 4), Qt::LeftButton);
  EXPECT_EQ(number()->text(), QStringLiteral("4"));
}

TEST_F(DeviceDialogTest, EmptyFieldOnOkGivesTheShownDevice) {
  Open(QStringLiteral("D0100"));
  // Empties the field without telling the selection, so OK has to fall back on the number shown
  // last.
  number()->clear();
  Button(*dialog, 1)->click();
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(dialog->GetDeviceName(), QStringLiteral("D0100"));
}

// Answers are used up in order, one per call. The second call finds none left and returns nullopt,
// yet it is recorded like the first, so the list of calls shows both.
TEST(DeviceChooser, ScriptedChooserStandsInForTheDialog) {
  kv::testing::ScopedDeviceChooser chooser;
  chooser.answers.push_back(QStringLiteral("M0010"));
  EXPECT_EQ(kv::chooseDevice(nullptr, {QStringLiteral("M")}, 1, nullptr, QStringLiteral("M0000")),
            std::optional<QString>(QStringLiteral("M0010")));
  EXPECT_EQ(kv::chooseDevice(nullptr, {}, 0, nullptr, QString()), std::nullopt);
  ASSERT_EQ(chooser.calls.size(), 2u);
  EXPECT_EQ(chooser.calls[0].allowedKinds, QStringList{"M"});
  EXPECT_EQ(chooser.calls[0].bitMode, 1);
  EXPECT_EQ(chooser.calls[0].text, QStringLiteral("M0000"));
}
