// The COMMON parameter form on a new project's parameters of the shipped
// 8241 type: what the first update shows, what each handler and grid edit
// stores in the parameter image, what is refused, and the form messages.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <memory>
#include <optional>

#include "VRKParamFormView.h"
#include "VRKRatchInfo.h"
#include "VRKTagInfo.h"
#include "foundation/device_map/VRKDeviceGroup.h"
#include "param_form/forms/CommonFormRules.h"
#include "param_form/forms/InPlaceEdit.h"
#include "param_form/forms/LatchGridCtrl.h"
#include "param_form/forms/ParamFormTable.h"
#include "param_form/forms/TIntGridGtrl.h"
#include "param_form/forms/TimertGridGtrl.h"
#include "param_form/forms/VRKFVParamBase.h"
#include "param_form/testing/common_form_fixture.h"
#include "platform/testing/dialog_control.h"
#include "platform/testing/test_support.h"

namespace {

namespace rules = kv::common_form;
using kv::testing::ScopedMainWindow;
using kv::testing::ScopedMessageBoxes;

// Image offsets.
constexpr int kDebugOutUse = 20, kDebugMode = 21, kDefaultFilter = 22, kExtCondition = 23;
// The scan period takes four bytes and a time interrupt's period one word, with 16 bytes from one
// interrupt to the next. The period of TINT2 is therefore at 28 + 2 * 16 = 60.
constexpr int kScanPeriod = 24, kTimeInterrupts = 28, kTimeInterruptStride = 16;
// The timer words follow each other in two-byte steps: the last 100ms timer is word 1 at 292, the
// first 10ms timer word 2 at 294.
constexpr int kSpecialMask = 158, kUserRangeMask = 160, kLatchArea = 162, kTimerWords = 290;

// Latch rows of the fixture: D (code C0, 5000-9999) and M (code 88, 512-1023).
constexpr int kRowD = 1, kRowM = 2;

// A plain copy of the four values of a latch entry, so one comparison covers them together and a
// failure shows the whole entry.
struct Record {
  int use, user, start, end;
  bool operator==(const Record&) const = default;
};

// GoogleTest finds this operator because it sits in the namespace of Record; without it a failed
// comparison would print the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const Record& r) {
  return out << "(" << r.use << ", " << r.user << ", " << r.start << ", " << r.end << ")";
}

  // Opens a grid cell's editor, replaces its text with `typed` (empty: clears
// it) and ends with Return unless the editor ended while typing.
void Enter(kv::ParamGrid* grid, int row, int col, const QString& typed) {
  // A failed ASSERT leaves this helper but not the test that called it, so the caller's own checks
  // still run afterwards.
  ASSERT_TRUE(grid->StartEdit(row, col)) << row << "," << col;
  auto* editor = qobject_cast<QLineEdit*>(grid->OpenEditor());
  ASSERT_NE(editor, nullptr);
  // A single Backspace has to empty the cell, whatever its length. The tests rely on this: the D
  // start of 5000 cleared this way ends as 0, not as 500.
  if (typed.isEmpty()) QTest::keyClick(editor, Qt::Key_Backspace);
  for (const QChar c : typed) {
    // A refused character closes the editor at once, as the last digit of 65536 does in the time
    // interrupt grid. The old pointer must not get another key then, so it is compared with the
    // open editor before it is used.
    if (grid->OpenEditor() != editor) return;
    QTest::keyClick(editor, c.toLatin1());
  }
  // The last character may have been refused too, in which case there is no editor left to end.
  if (grid->OpenEditor() == editor) QTest::keyClick(editor, Qt::Key_Return);
}

class CommonFormTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so the tests can use the three grids
  // without checking them for null again.
  void SetUp() override {
    ASSERT_TRUE(f.loaded);
    f.modified = 0;
    form = f.MakeForm();
    ASSERT_NE(form->LatchGrid(), nullptr);
    ASSERT_NE(form->TimerGrid(), nullptr);
    ASSERT_NE(form->TimeInterruptGrid(), nullptr);
    // What the first update sent; each test counts its own changes.
    firstUpdate = Changes();
  }

  // The ids used below: 1005 switches time-driven scanning and 1001 holds its period, 1024
  // switches the debug output and 1006 and 1007 choose its mode, 2024 and 2025 choose the external
  // condition, and 2045 lists the default filters.
  template <typename T>
  T* Control(int id) const {
    return kv::testing::DialogControl<T>(form.get(), id);
  }

  // Reads the parameter data, not the image. The -1 values mean that no entry has this code, which
  // differs from the zeros of a latch that is switched off.
  Record Latch(int code) const {
    const CVRKRatchInfo* entry = f.data->GetLatchByCode(code);
    if (entry == nullptr) return {-1, -1, -1, -1};
    return {entry->GetUseLatchDevice(), entry->GetUseUserRange(), entry->GetStartAddr(), entry->GetEndAddr()};
  }

  // The lParam of every UM_PROGRAM_CHANGED sent since the last call.
  std::vector<qintptr> Changes() {
    std::vector<qintptr> out;
    for (const auto& m : main.receiver.received)
      if (m.message == kv::UM_PROGRAM_CHANGED) out.push_back(m.lParam);
    // Clears the whole list, messages of other kinds included, so a test that needs those must
    // read them before calling this.
    main.receiver.received.clear();
    return out;
  }

  // The order of the members matters. The main window is there before the form's first update
  // sends its message, and destruction runs backwards, so the form goes before the data and the
  // device map it works on.
  ScopedMainWindow main;
  kv::testing::CommonFormFixture f;
  std::unique_ptr<CVRKFVParamBase> form;
  std::vector<qintptr> firstUpdate;
};

// ---------------------------------------------------------------------------

TEST(ParamFormTable, EntryZeroMakesTheCommonForm) {
  // The entry is a function that makes the form for a given parent. With a null parent no other
  // widget owns the result, so the unique_ptr has to. Indexes on either side of the table give
  // null instead of a function, which a caller has to check before the call.
  const ParamFormFactory make = kv::ParamFormTableEntry(0);
  ASSERT_NE(make, nullptr);
  std::unique_ptr<QWidget> made(make(nullptr));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->objectName(), QStringLiteral("2014"));
  EXPECT_NE(qobject_cast<IVRKParamFormView*>(made.get()), nullptr);
  EXPECT_EQ(kv::ParamFormTableEntry(-1), nullptr);
  EXPECT_EQ(kv::ParamFormTableEntry(kv::kParamFormTableSize), nullptr);
}

TEST_F(CommonFormTest, FirstUpdateShowsTheNewProjectDefaults) {
  // Filling the form marks nothing; the form counts as not modified.
  EXPECT_EQ(firstUpdate, std::vector<qintptr>{0});
  EXPECT_EQ(f.modified, 0);

  // Timers: words 0 to 3, with the two fixed ends read-only.
  CTimertGridGtrl* timer = form->TimerGrid();
  // The object names are the numeric control ids as text, the same for the grids here and for the
  // form itself.
  EXPECT_EQ(timer->objectName(), QStringLiteral("2159"));
  EXPECT_EQ(timer->CellText(1, 1), QStringLiteral("0"));
  EXPECT_EQ(timer->CellText(1, 2), QStringLiteral("127"));
  EXPECT_EQ(timer->CellText(2, 1), QStringLiteral("128"));
  EXPECT_EQ(timer->CellText(2, 2), QStringLiteral("255"));
  // The fixed cells are the start of the 100ms range, 0, and the end of the 10ms range, 255. Grey
  // marks a read-only cell and light yellow an editable one, so the colour is checked together
  // with the flag.
  for (const auto& [row, col, readOnly] : {std::tuple{1, 1, true}, std::tuple{2, 2, true},
                                           std::tuple{1, 2, false}, std::tuple{2, 1, false}}) {
    EXPECT_EQ(timer->IsCellReadOnly(row, col), readOnly) << row << "," << col;
    EXPECT_EQ(timer->CellColor(row, col), readOnly ? QColor(220, 220, 220) : QColor(255, 255, 224));
  }
  const int timerWidths[] = {100, 130, 130};
  for (int c = 0; c < 3; ++c) EXPECT_EQ(timer->columnWidth(c), timerWidths[c]);
  EXPECT_EQ(timer->CellText(0, 0), QStringLiteral("TIMER"));
  EXPECT_EQ(timer->CellText(2, 0), QStringLiteral("10ms"));

  // Latch rows: "Use" checked, the tag's range, read-only.
  CLatchGridCtrl* latch = form->LatchGrid();
  EXPECT_EQ(latch->objectName(), QStringLiteral("2160"));
  ASSERT_EQ(latch->rowCount(), 3);
  const int latchWidths[] = {100, 60, 60, 70, 70};
  for (int c = 0; c < 5; ++c) EXPECT_EQ(latch->columnWidth(c), latchWidths[c]);
  struct Row {
    const char *name, *start, *end;
  } const rows[] = {{"D", "5000", "9999"}, {"M", "512", "1023"}};
  for (int r = 1; r <= 2; ++r) {
    // Row 0 of the grid holds the headings, so grid row 1 belongs to the first element.
    const Row& row = rows[r - 1];
    EXPECT_EQ(latch->CellText(r, 0), QLatin1String(row.name));
    ASSERT_NE(latch->CheckBox(r, 1), nullptr);
    EXPECT_TRUE(latch->CheckBox(r, 1)->isChecked());
    EXPECT_FALSE(latch->CheckBox(r, 2)->isChecked());
    EXPECT_TRUE(latch->CheckBox(r, 2)->isEnabled());
    // Both check boxes of a row carry the same name, "9" in row 1 and "10" in row 2. The name
    // tells the row but not the column, so a box has to be looked up by cell.
    EXPECT_EQ(latch->CheckBox(r, 1)->objectName(), QString::number(8 + r));
    EXPECT_EQ(latch->CheckBox(r, 2)->objectName(), QString::number(8 + r));
    EXPECT_EQ(latch->CellText(r, 3), QLatin1String(row.start));
    EXPECT_EQ(latch->CellText(r, 4), QLatin1String(row.end));
    EXPECT_TRUE(latch->IsCellReadOnly(r, 3));
    EXPECT_EQ(latch->CellColor(r, 4), QColor(220, 220, 220));
    EXPECT_EQ(latch->CellColor(r, 2), QColor(255, 255, 224));
  }

  // Time interrupts.
  CTIntGridGtrl* tint = form->TimeInterruptGrid();
  EXPECT_EQ(tint->objectName(), QStringLiteral("2158"));
  ASSERT_EQ(tint->rowCount(), 9);
  EXPECT_EQ(tint->CellText(0, 0), QStringLiteral("Interrupt"));
  EXPECT_EQ(tint->CellText(0, 1), QStringLiteral("Time(*10ms)"));
  for (int r = 1; r <= 8; ++r) {
    // The rows start at 1 and the interrupts at 0, so row 1 is TINT0 and row 8 is TINT7. The one
    // argument fills both places of %1.
    EXPECT_EQ(tint->CellText(r, 0), QStringLiteral("TINT%1 (Time Interrupt%1)").arg(r - 1));
    EXPECT_EQ(tint->CellText(r, 1), QStringLiteral("0"));
  }
  EXPECT_EQ(tint->columnWidth(0), tint->columnWidth(1));

  // The controls.
  auto* filter = Control<QComboBox>(2045);
  ASSERT_EQ(filter->count(), 3);
  EXPECT_EQ(filter->itemText(1), QStringLiteral("5 ms"));
  EXPECT_EQ(filter->currentIndex(), -1);  // no filter has the default code 0
  EXPECT_EQ(Control<QLineEdit>(1001)->text(), QStringLiteral("0"));
  EXPECT_FALSE(Control<QLineEdit>(1001)->isEnabled());
  EXPECT_FALSE(Control<QCheckBox>(1005)->isChecked());
  EXPECT_FALSE(Control<QCheckBox>(1024)->isChecked());
  // The mode buttons follow the debug output box: while it is off they are disabled, yet one of
  // them still shows the stored mode.
  EXPECT_FALSE(Control<QRadioButton>(1006)->isEnabled());
  EXPECT_FALSE(Control<QRadioButton>(1007)->isEnabled());
  EXPECT_TRUE(Control<QRadioButton>(1007)->isChecked());
  EXPECT_TRUE(Control<QRadioButton>(2025)->isChecked());
  EXPECT_FALSE(Control<QRadioButton>(2024)->isChecked());
}

TEST_F(CommonFormTest, AFreshlyShownFormCountsAsNotModified) {
  Changes();
  f.modified = 1;
  auto again = f.MakeForm();
  EXPECT_EQ(f.modified, 0);
  // One UM_PROGRAM_CHANGED with wParam 0 and lParam 0.
  std::vector<kv::testing::ReceivedMessage> sent;
  // The list is read directly because Changes() keeps the lParam alone, and wParam has to be
  // checked here as well.
  for (const auto& m : main.receiver.received)
    if (m.message == kv::UM_PROGRAM_CHANGED) sent.push_back(m);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].wParam, 0u);
  EXPECT_EQ(sent[0].lParam, 0);
}

// A click goes straight into the image: no separate save step stands between the control and the
// byte that is checked.
TEST_F(CommonFormTest, HandlersStoreEachChangeInTheImage) {
  Control<QCheckBox>(1024)->click();
  EXPECT_EQ(f.Byte(kDebugOutUse), 1);
  EXPECT_TRUE(Control<QRadioButton>(1006)->isEnabled());
  EXPECT_TRUE(Control<QRadioButton>(1007)->isEnabled());
  EXPECT_EQ(Changes(), std::vector<qintptr>{1});
  EXPECT_EQ(f.modified, 1);

  Control<QRadioButton>(1006)->click();
  EXPECT_EQ(f.Byte(kDebugMode), 1);
  Control<QRadioButton>(2024)->click();
  EXPECT_EQ(f.Byte(kExtCondition), 1);
  EXPECT_EQ(Changes(), (std::vector<qintptr>{1, 1}));

  // Choosing the second filter stores its code.
  auto* filter = Control<QComboBox>(2045);
  // The box starts without a selection, at index -1, so the first Down key selects index 0 and the
  // second index 1.
  filter->setFocus();
  QTest::keyClick(filter, Qt::Key_Down);
  QTest::keyClick(filter, Qt::Key_Down);
  ASSERT_EQ(filter->currentIndex(), 1);
  EXPECT_EQ(f.Byte(kDefaultFilter), 2);
  EXPECT_EQ(Changes().back(), 1);

  // Switching time-driven scanning off stores period 0.
  Control<QCheckBox>(1005)->click();
  EXPECT_TRUE(Control<QLineEdit>(1001)->isEnabled());
  // The field starts at 0, so the result is 5 whether the digit replaces the zero or follows it.
  QTest::keyClicks(Control<QLineEdit>(1001), QStringLiteral("5"));
  EXPECT_EQ(f.Long(kScanPeriod), 5u);
  // The second click has a period of 5 to discard. The stored 0 is what marks time-driven scanning
  // as off; the check box has no byte of its own among the offsets tested here.
  Control<QCheckBox>(1005)->click();
  EXPECT_FALSE(Control<QLineEdit>(1001)->isEnabled());
  EXPECT_EQ(f.Long(kScanPeriod), 0u);
  EXPECT_EQ(f.data->GetConstScanRun(), 0u);
}

// The period has no end-of-edit step: what the field holds after a key is stored at once, so
// partial numbers reach the data as well. These changes are announced with lParam 0, where the
// clicks send 1.
TEST_F(CommonFormTest, ScanPeriodIsStoredAsTheDigitsArriveUpTo65535) {
  ScopedMessageBoxes boxes;
  auto* period = Control<QLineEdit>(1001);
  Control<QCheckBox>(1005)->click();
  Changes();
  period->selectAll();
  std::vector<unsigned> stored;
  for (const char digit : {'7', '0', '0', '0'}) {
    QTest::keyClick(period, digit);
    stored.push_back(f.data->GetConstScanRun());
  }
  EXPECT_EQ(stored, (std::vector<unsigned>{7, 70, 700, 7000}));
  EXPECT_EQ(Changes(), (std::vector<qintptr>{0, 0, 0, 0}));
  EXPECT_TRUE(boxes.shown().empty());

  // This fifth digit would make 70000. The refusal puts the previous text back and leaves the
  // stored 7000 alone, and no change is announced.
  QTest::keyClick(period, '0');
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text,
            QStringLiteral("You have exceeded the maximum time driven.\n The maximum time driven is 65535 (msec)."));
  EXPECT_EQ(boxes.shown()[0].caption, QString());
  EXPECT_EQ(period->text(), QStringLiteral("7000"));
  EXPECT_EQ(f.data->GetConstScanRun(), 7000u);
  EXPECT_TRUE(Changes().empty());

  // Selecting the text first makes the digits replace 7000. The steps 6, 65, 655, 6553 and 65535
  // all stay within the limit, so the count of message boxes remains at the one from before.
  period->selectAll();
  QTest::keyClicks(period, QStringLiteral("65535"));
  EXPECT_EQ(boxes.shown().size(), 1u);
  // The most significant byte comes first, so 65535 is stored as 00 00 FF FF.
  EXPECT_EQ(f.Byte(kScanPeriod), 0);
  EXPECT_EQ(f.Byte(kScanPeriod + 1), 0);
  EXPECT_EQ(f.Byte(kScanPeriod + 2), 0xFF);
  EXPECT_EQ(f.Byte(kScanPeriod + 3), 0xFF);
}

// Walks one row through its states in order; each step starts from what the click before it left,
// so the steps cannot be reordered. The handlers rewrite the row's cells but keep its check boxes,
// so the two pointers stay usable throughout.
TEST_F(CommonFormTest, LatchClicksStoreTheRowEachTime) {
  CLatchGridCtrl* latch = form->LatchGrid();
  QCheckBox* use = latch->CheckBox(kRowD, CLatchGridCtrl::kUse);
  QCheckBox* modify = latch->CheckBox(kRowD, CLatchGridCtrl::kModify);
  // The image's D entry: code in the high byte, then the address.
  const auto entry = [this](int half) { return f.Long(kLatchArea + 4 * half); };

  use->click();  // off
  EXPECT_EQ(latch->CellText(kRowD, 3), QStringLiteral("****"));
  EXPECT_EQ(latch->CellText(kRowD, 4), QStringLiteral("****"));
  EXPECT_FALSE(modify->isEnabled());
  EXPECT_EQ(latch->CellColor(kRowD, 2), QColor(220, 220, 220));
  EXPECT_EQ(Latch(0xC0), (Record{0, 0, 0, 0}));
  // Bit 0 stands for the D row in both masks. The special mask is set when the row departs from
  // the default latch, the user range mask when it has its own range: off gives 1 and 0, the
  // default 0 and 0, "Modify" 1 and 1. The special mask alone therefore cannot tell an unused
  // latch from one with a user range.
  EXPECT_EQ(f.Word(kSpecialMask), 1u);
  EXPECT_EQ(f.Word(kUserRangeMask), 0u);
  // The address is 0 but the device code stays in the high byte, so the entry still names its
  // device when the latch is off.
  EXPECT_EQ(entry(0), 0xC0000000u);
  EXPECT_EQ(Changes(), std::vector<qintptr>{1});

  use->click();  // on
  EXPECT_TRUE(modify->isEnabled());
  EXPECT_EQ(latch->CellColor(kRowD, 2), QColor(255, 255, 224));
  EXPECT_EQ(Latch(0xC0), (Record{1, 0, 5000, 9999}));
  EXPECT_EQ(f.Word(kSpecialMask), 0u);
  // 5000 is 1388 in hexadecimal, so the start half reads C0001388; the end half, four bytes on,
  // reads C000270F for 9999.
  EXPECT_EQ(entry(0), 0xC0000000u | 5000u);
  EXPECT_EQ(entry(1), 0xC0000000u | 9999u);

  modify->click();  // on
  EXPECT_FALSE(latch->IsCellReadOnly(kRowD, 3));
  EXPECT_FALSE(latch->IsCellReadOnly(kRowD, 4));
  EXPECT_EQ(latch->CellColor(kRowD, 3), QColor(255, 255, 224));
  // Switching "Modify" on is a change in itself: the entry counts as a user range although its
  // addresses are still the default ones.
  EXPECT_EQ(Latch(0xC0), (Record{1, 1, 5000, 9999}));
  EXPECT_EQ(f.Word(kSpecialMask), 1u);
  EXPECT_EQ(f.Word(kUserRangeMask), 1u);

  // A user range, then "Modify" off puts the default back.
  Enter(latch, kRowD, 3, QStringLiteral("6000"));
  EXPECT_EQ(Latch(0xC0), (Record{1, 1, 6000, 9999}));
  modify->click();  // off
  EXPECT_TRUE(latch->IsCellReadOnly(kRowD, 3));
  EXPECT_EQ(latch->CellText(kRowD, 3), QStringLiteral("5000"));
  EXPECT_EQ(Latch(0xC0), (Record{1, 0, 5000, 9999}));
  EXPECT_EQ(f.Word(kUserRangeMask), 0u);
  // The other row was never touched.
  EXPECT_EQ(Latch(0x88), (Record{1, 0, 512, 1023}));

  // With "Use" off, a click on "Use" clears "Modify" as well.
  modify->click();
  // "Modify" has just been switched on again, so this click has two flags to clear, and the
  // addresses return to 0 with them.
  use->click();
  EXPECT_FALSE(modify->isChecked());
  EXPECT_EQ(Latch(0xC0), (Record{0, 0, 0, 0}));
}

TEST(CommonFormTable, LatchEditsAreCheckedAgainstTheDeviceAndTheOtherEnd) {
  struct Case {
    const char* what;
    int row, col;
    const char* typed;
    std::optional<QString> message;  // none: accepted
    Record stored;
    const char* cell;
  };
  const QString areaD = QStringLiteral("The possbile latch[D] area of device is 0~9999.");
  // The stored values include the click on "Modify" made before the edit, so a refused case shows
  // the default range with the user flag set. Typed addresses are measured against the whole
  // device, 0-9999 for D, and not against the default latch range of 5000-9999; that is why an
  // emptied start is accepted as 0.
  const Case cases[] = {
      {"start in range", kRowD, 3, "6000", std::nullopt, {1, 1, 6000, 9999}, "6000"},
      {"end in range", kRowD, 4, "5000", std::nullopt, {1, 1, 5000, 5000}, "5000"},
      {"start at the end", kRowM, 3, "1023", std::nullopt, {1, 1, 1023, 1023}, "1023"},
      {"outside the device", kRowD, 4, "10000", areaD, {1, 1, 5000, 9999}, "9999"},
      {"end below start", kRowD, 4, "4999", rules::kEndBelowStart, {1, 1, 5000, 9999}, "9999"},
      {"a letter", kRowD, 3, "5a", rules::kPositiveNumber, {1, 1, 5000, 9999}, "5000"},
      {"empty is 0", kRowD, 3, "", std::nullopt, {1, 1, 0, 9999}, "0"},
  };
  // A new fixture for each case keeps an accepted range from becoming the other end in the next
  // check.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kv::testing::CommonFormFixture fresh;
    ASSERT_TRUE(fresh.loaded);
    auto view = fresh.MakeForm();
    CLatchGridCtrl* latch = view->LatchGrid();
    // START and END are read-only until "Modify" is on, and no editor would open without this
    // click.
    latch->CheckBox(c.row, CLatchGridCtrl::kModify)->click();
    const int code = c.row == kRowD ? 0xC0 : 0x88;
    ScopedMessageBoxes boxes;
    Enter(latch, c.row, c.col, QLatin1String(c.typed));
    EXPECT_EQ(latch->OpenEditor(), nullptr);
    if (c.message) {
      ASSERT_EQ(boxes.shown().size(), 1u);
      EXPECT_EQ(boxes.shown()[0].text, *c.message);
    } else {
      EXPECT_TRUE(boxes.shown().empty());
    }
    const CVRKRatchInfo* entry = fresh.data->GetLatchByCode(code);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ((Record{entry->GetUseLatchDevice(), entry->GetUseUserRange(), entry->GetStartAddr(),
                      entry->GetEndAddr()}),
              c.stored);
    // Checked apart from the stored entry, because a refusal has to put the old text back into the
    // cell as well as leave the data alone.
    EXPECT_EQ(latch->CellText(c.row, c.col), QLatin1String(c.cell));
  }
}

// The end is lowered to 6000 first. Against the default end of 9999, a start that is too high
// would also lie outside the device and get the area message instead.
TEST_F(CommonFormTest, LatchStartAboveEndIsRefused) {
  CLatchGridCtrl* latch = form->LatchGrid();
  latch->CheckBox(kRowD, CLatchGridCtrl::kModify)->click();
  Enter(latch, kRowD, 4, QStringLiteral("6000"));
  ScopedMessageBoxes boxes;
  Enter(latch, kRowD, 3, QStringLiteral("7000"));
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("You have inserted a Start Address bigger than End Address."));
  EXPECT_EQ(Latch(0xC0), (Record{1, 1, 5000, 6000}));
  EXPECT_EQ(latch->CellText(kRowD, 3), QStringLiteral("5000"));
}

TEST_F(CommonFormTest, LatchEditorsThatCannotOpen) {
  CLatchGridCtrl* latch = form->LatchGrid();
  latch->CheckBox(kRowD, CLatchGridCtrl::kModify)->click();
  const Record before = Latch(0xC0);

  // A read-only START opens nothing and says nothing.
  {
    ScopedMessageBoxes boxes;
    // The M row was not switched to "Modify", so its cell is still read-only. This is the one case
    // here that ends without a message.
    EXPECT_FALSE(latch->StartEdit(kRowM, 3));
    EXPECT_TRUE(boxes.shown().empty());
  }
  // An editor asked for in "Use".
  {
    ScopedMessageBoxes boxes;
    EXPECT_FALSE(latch->StartEdit(kRowD, 1));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("This colume is not supported by Latch Grid."));
  }
  // A tag code the device map lacks.
  {
    ScopedMessageBoxes boxes;
    // Opening an editor goes from the row's name to its tag, and from the tag's code to the device
    // group. This block breaks the second link, the next one the first.
    CVRKTagInfo* tag = f.data->GetTag(CVRKParamData::kLatchTags, 0);
    ASSERT_EQ(f.shipped.map.GetGroupByWordDeviceCode(0xEE), nullptr);
    tag->SetCode(0xEE);
    EXPECT_FALSE(latch->StartEdit(kRowD, 3));
    // The code is put back before the checks because the next block opens an editor in the same
    // row and needs the device group again.
    tag->SetCode(0xC0);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("It is unable to find device group information."));
  }
  // A row whose name matches no tag.
  {
    ScopedMessageBoxes boxes;
    latch->SetCellText(kRowD, 0, QStringLiteral("Q"));
    EXPECT_FALSE(latch->StartEdit(kRowD, 3));
    latch->SetCellText(kRowD, 0, QStringLiteral("d"));  // the name matches without regard to case
    EXPECT_TRUE(latch->StartEdit(kRowD, 3));
    // Escape leaves the edit without storing anything, so the comparison with the earlier entry at
    // the end of the test still holds.
    QTest::keyClick(latch->OpenEditor(), Qt::Key_Escape);
    // The single message comes from "Q"; the lookup of "d" found the D tag and added none.
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("The latch information has not been found."));
  }
  EXPECT_EQ(Latch(0xC0), before);
  EXPECT_EQ(latch->CellText(kRowD, 3), QStringLiteral("5000"));
}

TEST(CommonFormTable, TimerEntriesKeepTheTwoRangesJoined) {
  struct Case {
    int row, col;
    const char* typed;
    std::optional<QString> message;
    unsigned last100, first10;
  };
  // Moving one boundary moves the other: the first 10ms timer is the last 100ms timer plus one.
  // Typing 254 in the upper cell gives 254 and 255, and typing 1 in the lower one gives 0 and 1.
  // The refused entries leave the default pair of 127 and 128.
  const Case cases[] = {
      {1, 2, "254", std::nullopt, 254, 255},
      {2, 1, "1", std::nullopt, 0, 1},
      {1, 2, "", std::nullopt, 0, 1},
      {1, 2, "255", rules::kTimer100msRange, 127, 128},
      {1, 2, "256", rules::kTimerRange, 127, 128},
      {2, 1, "0", rules::kTimer10msMinimum, 127, 128},
      {1, 2, "1a", rules::kPositiveNumber, 127, 128},
      {2, 1, "", rules::kTimer10msMinimum, 127, 128},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("(%1,%2) '%3'").arg(c.row).arg(c.col).arg(QLatin1String(c.typed)).toStdString());
    kv::testing::CommonFormFixture fresh;
    ASSERT_TRUE(fresh.loaded);
    auto view = fresh.MakeForm();
    CTimertGridGtrl* timer = view->TimerGrid();
    ScopedMessageBoxes boxes;
    Enter(timer, c.row, c.col, QLatin1String(c.typed));
    EXPECT_EQ(timer->OpenEditor(), nullptr);
    if (c.message) {
      ASSERT_EQ(boxes.shown().size(), 1u);
      EXPECT_EQ(boxes.shown()[0].text, *c.message);
    } else {
      EXPECT_TRUE(boxes.shown().empty());
    }
    // The index counts the four words in order: start and end of the 100ms range, then start and
    // end of the 10ms range. The pair is compared in the data, the image and the cells, since an
    // edit in one cell has to reach both words everywhere.
    EXPECT_EQ(fresh.data->GetTimerAddressRange(1), c.last100);
    EXPECT_EQ(fresh.data->GetTimerAddressRange(2), c.first10);
    EXPECT_EQ(fresh.Word(kTimerWords + 2), c.last100);
    EXPECT_EQ(fresh.Word(kTimerWords + 4), c.first10);
    EXPECT_EQ(timer->CellText(1, 2), QString::number(c.last100));
    EXPECT_EQ(timer->CellText(2, 1), QString::number(c.first10));
    // The outer ends stay at 0 and 255, so the two ranges together still cover the same timers
    // after the boundary has moved.
    EXPECT_EQ(fresh.data->GetTimerAddressRange(0), 0u);
    EXPECT_EQ(fresh.data->GetTimerAddressRange(3), 255u);
  }
}

TEST_F(CommonFormTest, TimeInterruptPeriodsUpTo65535) {
  ScopedMessageBoxes boxes;
  CTIntGridGtrl* tint = form->TimeInterruptGrid();
  Enter(tint, 3, 1, QStringLiteral("65535"));
  EXPECT_TRUE(boxes.shown().empty());
  // Grid row 3 is interrupt 2, because row 0 holds the headings and the interrupts count from 0.
  EXPECT_EQ(f.Word(kTimeInterrupts + 2 * kTimeInterruptStride), 65535u);
  EXPECT_EQ(f.data->GetTimeIntrruptTime(2), 65535);
  EXPECT_EQ(tint->CellText(3, 1), QStringLiteral("65535"));
  EXPECT_EQ(Changes(), std::vector<qintptr>{1});

  // 65536 is refused at its last digit.
  ASSERT_TRUE(tint->StartEdit(4, 1));
  QWidget* editor = tint->OpenEditor();
  QTest::keyClicks(editor, QStringLiteral("6553"));
  // 6553 is within the limit, so the editor must still be the same one; the next digit makes 65536
  // and ends it.
  EXPECT_EQ(tint->OpenEditor(), editor);
  QTest::keyClick(editor, '6');
  EXPECT_EQ(tint->OpenEditor(), nullptr);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text,
            QStringLiteral("The timer interrupt repetition time is unable to exeed 65535*10 (ms)."));
  EXPECT_EQ(f.data->GetTimeIntrruptTime(3), 0);
  EXPECT_EQ(tint->CellText(4, 1), QStringLiteral("0"));
  EXPECT_TRUE(Changes().empty());
}

TEST_F(CommonFormTest, FormMessages) {
  const QByteArray before = f.buffer;
  EXPECT_EQ(kv::send<kv::wm::UM_PARAM_SET_DATALIST>(form.get(), 0, f.data.get()), 1);
  EXPECT_EQ(kv::send<kv::wm::UM_PARAM_RELEASE_DATA>(form.get()), 1);
  EXPECT_EQ(f.buffer, before);
  EXPECT_TRUE(Changes().empty());
}

TEST_F(CommonFormTest, ParseUploadShowsTheImageInTheBuffer) {
  // Another image in the buffer, while the data still holds the defaults.
  f.data->SetDefaultFilter(3);
  f.data->SetConstScanRun(500);
  f.data->SetDebugOutUse(1);
  f.data->SetDebugModeOutput(1);
  f.data->SetExtIOFuncCondition(1);
  f.data->SetTimeIntrruptTime(7, 99);
  // This setter takes the range, then 0 for its start or 1 for its end, while the getter takes one
  // running index. Range 0, end 1 is the getter's word 1, and range 1, end 0 its word 2. The
  // values 49 and 50 keep the two ranges joined.
  f.data->SetTimerAddressRange(0, 1, 49);
  f.data->SetTimerAddressRange(1, 0, 50);
  auto m = std::make_unique<CVRKRatchInfo>(&f.shipped.map);
  m->SetDeviceCode(0x88);
  m->SetUseLatchDevice(0);
  // M is added before D, yet the checks below still find D in the first grid row: the order in
  // which records are added does not decide the order of the rows.
  f.data->AddLatch(std::move(m));
  auto d = std::make_unique<CVRKRatchInfo>(&f.shipped.map);
  d->SetDeviceCode(0xC0);
  d->SetStartAddr(6000);
  d->SetEndAddr(7000);
  d->SetUseUserRange(1);
  f.data->AddLatch(std::move(d));
  // This has to run before the data is reset. The buffer then is the one place that holds the new
  // values, so the form can show them only by parsing the image.
  ASSERT_GT(f.data->MakeBin(), 0);
  f.data->InitParsingBin();
  // Set on purpose, so that the 0 expected after the message proves that the form cleared it.
  f.modified = 1;

  Changes();
  // This message answers 0, unlike the two in the test above, which answer 1.
  EXPECT_EQ(kv::send<kv::wm::UM_PARAM_PARSE_UPLOAD>(form.get()), 0);
  // A freshly parsed form counts as not modified.
  EXPECT_EQ(f.modified, 0);
  EXPECT_EQ(Changes(), std::vector<qintptr>{0});

  EXPECT_EQ(Control<QComboBox>(2045)->currentText(), QStringLiteral("10 ms"));
  EXPECT_TRUE(Control<QCheckBox>(1005)->isChecked());
  EXPECT_TRUE(Control<QLineEdit>(1001)->isEnabled());
  EXPECT_EQ(Control<QLineEdit>(1001)->text(), QStringLiteral("500"));
  EXPECT_TRUE(Control<QCheckBox>(1024)->isChecked());
  EXPECT_TRUE(Control<QRadioButton>(1006)->isChecked());
  EXPECT_TRUE(Control<QRadioButton>(1006)->isEnabled());
  EXPECT_TRUE(Control<QRadioButton>(2024)->isChecked());

  // The grid has to be fetched again after the message: parsing replaces it, and a pointer taken
  // earlier would refer to the old one.
  CLatchGridCtrl* latch = form->LatchGrid();
  ASSERT_NE(latch, nullptr);
  EXPECT_EQ(latch->objectName(), QStringLiteral("2160"));
  EXPECT_TRUE(latch->CheckBox(kRowD, 2)->isChecked());
  EXPECT_EQ(latch->CellText(kRowD, 3), QStringLiteral("6000"));
  EXPECT_EQ(latch->CellText(kRowD, 4), QStringLiteral("7000"));
  EXPECT_FALSE(latch->IsCellReadOnly(kRowD, 3));
  EXPECT_FALSE(latch->CheckBox(kRowM, 1)->isChecked());
  EXPECT_EQ(latch->CellText(kRowM, 3), QStringLiteral("****"));
  // Only the new grid is left in the form.
  EXPECT_EQ(form->findChildren<CLatchGridCtrl*>().size(), 1);

  EXPECT_EQ(form->TimerGrid()->CellText(1, 2), QStringLiteral("49"));
  EXPECT_EQ(form->TimerGrid()->CellText(2, 1), QStringLiteral("50"));
  // Row 8 shows interrupt 7, the one given 99 above.
  EXPECT_EQ(form->TimeInterruptGrid()->CellText(8, 1), QStringLiteral("99"));
}

// Unlike the tests that open an editor by a call, this one starts from a key press in the grid.
// Focus exists only in an active window, so the form is shown and waited for first.
TEST_F(CommonFormTest, EnterInTheTimerGridTypingAndReturn) {
  form->show();
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  CTimertGridGtrl* timer = form->TimerGrid();
  timer->setFocus();
  timer->setCurrentCell(1, 2);
  QTest::keyClick(timer, Qt::Key_Return);
  QWidget* editor = timer->OpenEditor();
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(editor->hasFocus());
  // The steps 2, 20 and 200 are all valid ends of the 100ms range, so typing is not interrupted.
  // Return then stores the entry and moves the start of the 10ms range to 201.
  QTest::keyClicks(editor, QStringLiteral("200"));
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_EQ(timer->OpenEditor(), nullptr);
  EXPECT_EQ(timer->CellText(2, 1), QStringLiteral("201"));
  EXPECT_EQ(timer->CellText(1, 2), QStringLiteral("200"));
  // Focus has to come back to the grid when the editor closes, or the next key would not reach it.
  EXPECT_TRUE(timer->hasFocus());
}

}  // namespace
