// The MOTION form on a new project's parameters of the shipped 8241 type,
// driven offscreen: the grids' layouts, what edits store in the motion
// lists, the cell editors' checks and keys, the modified marks, the
// internal-device options, the pattern build and the form messages.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <cstring>
#include <memory>
#include <vector>

#include "VRKMotionCommonItem.h"
#include "VRKParamFormView.h"
#include "VRKParamMotionForm.h"
#include "param_form/forms/InPlaceEdit.h"
#include "param_form/forms/MotionFormRules.h"
#include "param_form/forms/MotionGridCtrl.h"
#include "param_form/forms/MotionInPlaceEdit.h"
#include "param_form/forms/ParamFormTable.h"
#include "param_form/forms/VRKMotionEditWnd.h"
#include "param_form/model/MotionTraceSink.h"
#include "param_form/model/VRKMoitonActItem.h"
#include "param_form/model/VRKMotionPatternItem.h"
#include "param_form/testing/device_chooser_fake.h"
#include "param_form/testing/motion_form_fixture.h"
#include "platform/testing/dialog_control.h"
#include "platform/testing/test_support.h"

namespace {

namespace rules = kv::motion_form;
using kv::testing::ScopedDeviceChooser;
using kv::testing::ScopedMainWindow;
using kv::testing::ScopedMessageBoxes;

// The motion part of an image follows its user slot blocks: the count of
// common items, two items of 80 bytes, the two in-system flags, then the
// common and the action data address.
int CommonAddressOffset(const QByteArray& image) {
  // The bytes are read as unsigned char, since a plain char may be signed and a byte of 0x80 or
  // more would then spill ones over the higher bytes when combined.
  const auto b = [&image](int i) { return int{static_cast<unsigned char>(image.at(i))}; };
  // The count is stored high byte first. With the bytes 00 00 00 02 there are two blocks of 512,
  // and the result is 4600 + 1024 + 2 + 160 + 2 = 5788.
  const int slotCount = (b(500) << 24) | (b(501) << 16) | (b(502) << 8) | b(503);
  return 4600 + 512 * slotCount + 2 + 2 * 80 + 2;
}

// Gives the word's bytes in the order they have in memory, so that they can be compared with the
// bytes of an image. A literal such as 8800000a therefore lists the lowest address first, not the
// highest digit.
QByteArray WordBytes(quint32 word) {
  QByteArray out(4, '\0');
  std::memcpy(out.data(), &word, 4);
  return out;
}

// The list hands out a base type and the cast does no check, so i has to be below the list's size.
// Axis 0 belongs to grid column 1 and axis 1 to column 2.
CVRKMotionCommonItem* Axis(CVRKParamData& data, int i) {
  return static_cast<CVRKMotionCommonItem*>(data.GetMotionCommonList()->GetAt(i));
}
// The index is one less than the grid row: the action in row 1 is Action(data, 0), and row 99 is
// index 98.
CVRKMoitonActItem* Action(CVRKParamData& data, int i) {
  return static_cast<CVRKMoitonActItem*>(data.GetMotionActList()->GetAt(i));
}
CVRKMotionPatternItem* Pattern(CVRKParamData& data, int i) {
  return static_cast<CVRKMotionPatternItem*>(data.GetMotionPatternList()->GetAt(i));
}

// The compiler's trace lines, kept out of the test output.
class QuietTrace : public MotionTraceSink {
 public:
  void Out(QByteArrayView) override {}
  void Err(QByteArrayView) override {}
};

// Holds what the form needs around it: the parameters in `f`, the main window that receives its
// messages in `main`, and the output lines in `outputs`. Tests change the data first and call Open
// afterwards, because the grids are filled from the lists when the form is made.
class MotionFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The earlier sink is kept before the first assertion, so TearDown has a valid one to put back
    // even if loading fails and the test body is skipped.
    previousTrace_ = MotionTraceSink::SetDefault(&trace_);
    ASSERT_TRUE(f.loaded);
    // The lines arrive as a pointer in lParam, so they are copied while the message is being
    // handled. The handler captures `this` and fills `outputs` apart from the receiver's own
    // record, which Changes() empties.
    main.receiver.handler = [this](const kv::testing::ReceivedMessage& m) -> qintptr {
      if (m.message == kv::UM_OUTPUT_LINES) outputs.push_back(*m.args<kv::wm::UM_OUTPUT_LINES>().lParam);
      return 0;
    };
    // Setting up the fixture may already have counted, so the tests start from zero here.
    f.modified = 0;
  }
  void TearDown() override { MotionTraceSink::SetDefault(previousTrace_); }

  // Makes the form, shows it and gives it the focus.
  void Open() {
    // The form has to be the active window before a test goes on. Key clicks, and editors that
    // close on losing the focus, depend on real focus handling, which an inactive window does not
    // get.
    form = f.MakeForm();
    ASSERT_NE(form->CommonGrid(), nullptr);
    ASSERT_NE(form->ActGrid(), nullptr);
    ASSERT_NE(form->PatternGrid(), nullptr);
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  }

  template <typename T>
  T* Control(int id) const {
    return kv::testing::DialogControl<T>(form.get(), id);
  }

  // The lParam of every UM_PROGRAM_CHANGED since the last call.
  std::vector<qintptr> Changes() {
    // Clears the whole record, not just the messages it returns. A test that wants the order of
    // different messages has to read `received` before calling this. A call with the result
    // ignored drops the marks of preparatory steps.
    std::vector<qintptr> out;
    for (const auto& m : main.receiver.received)
      if (m.message == kv::UM_PROGRAM_CHANGED) out.push_back(m.lParam);
    main.receiver.received.clear();
    return out;
  }

  // Opens a cell's editor with Enter, types `typed` (empty: Backspace on the
  // selected text) and leaves with Return unless the editor ended already.
  static void Enter(kv::ParamGrid* grid, int row, int col, const QString& typed) {
    grid->setFocus();
    // A refused start ends the helper at once, with the cell named in the failure. Without an
    // editor the keys below would have no target.
    ASSERT_TRUE(grid->StartEdit(row, col)) << row << "," << col;
    auto* editor = qobject_cast<QLineEdit*>(grid->OpenEditor());
    ASSERT_NE(editor, nullptr);
    // The editor opens with the cell's text selected, so a single Backspace empties it, whatever
    // its length.
    if (typed.isEmpty()) QTest::keyClick(editor, Qt::Key_Backspace);
    for (const QChar c : typed) {
      // A character can end the editor, for example when it takes the number over its limit. The
      // pointer is only compared, never followed, so the remaining characters are not sent to an
      // editor that is gone.
      if (grid->OpenEditor() != editor) return;
      QTest::keyClick(editor, c.toLatin1());
    }
    // If a character already ended the editor, Return would go to the grid or to a neighbouring
    // cell's editor instead, so it is left out.
    if (grid->OpenEditor() == editor) QTest::keyClick(editor, Qt::Key_Return);
  }

  // Chooses an entry of a drop-down cell.
  static void Choose(kv::ParamGrid* grid, int row, int col, const QString& entry) {
    grid->setFocus();
    ASSERT_TRUE(grid->StartEdit(row, col)) << row << "," << col;
    auto* list = qobject_cast<CInPlaceList*>(grid->OpenEditor());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->objectName(), "1001");
    const int index = list->findText(entry);
    // findText gives -1 for an entry that is not in the list. Stopping here keeps
    // setCurrentIndex(-1) from clearing the selection, which would then be stored as an empty
    // choice.
    ASSERT_GE(index, 0) << entry.toStdString();
    list->setCurrentIndex(index);
    // Setting the index only selects the entry. It is Return that ends the editor and carries the
    // choice into the cell.
    QTest::keyClick(list, Qt::Key_Return);
  }

  QuietTrace trace_;
  MotionTraceSink* previousTrace_ = nullptr;
  ScopedMainWindow main;
  std::vector<QStringList> outputs;
  kv::testing::MotionFormFixture f;
  // Declared last so that it is destroyed first: the data, the output list and the main window it
  // works with are still there while the form goes away.
  std::unique_ptr<CVRKFVParamMotion> form;
};

// ---------------------------------------------------------------------------

TEST(ParamFormTable, EntryTwoMakesTheMotionForm) {
  const ParamFormFactory make = kv::ParamFormTableEntry(2);
  ASSERT_NE(make, nullptr);
  // Made without a parent, so the pointer here is the sole owner of the widget.
  std::unique_ptr<QWidget> made(make(nullptr));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->objectName(), "2027");
  // qobject_cast goes by the meta-object data, so these two lines also hold the form to declaring
  // both interfaces to Qt, not just to deriving from them.
  EXPECT_NE(qobject_cast<IVRKParamFormView*>(made.get()), nullptr);
  EXPECT_NE(qobject_cast<IVRKParamMotionForm*>(made.get()), nullptr);
}

TEST_F(MotionFormTest, ControlsCarryTheirIdsAndTexts) {
  Open();
  EXPECT_EQ(Control<QPushButton>(1003)->text(), "Check pattern string grammar");
  EXPECT_EQ(Control<QCheckBox>(1005)->text(), "Using Internal Device");
  EXPECT_EQ(Control<QCheckBox>(2167)->text(), "Using Internal Device");
  EXPECT_EQ(Control<QPushButton>(2000)->text(), "Device");
  EXPECT_EQ(Control<QPushButton>(2001)->text(), "Device");
  Control<QLineEdit>(1001);
  Control<QLineEdit>(1002);
  EXPECT_EQ(Control<kv::ParamGrid>(2166), form->CommonGrid());
  EXPECT_EQ(Control<kv::ParamGrid>(2163), form->ActGrid());
  EXPECT_EQ(Control<kv::ParamGrid>(2165), form->PatternGrid());
  QStringList titles;
  for (const QGroupBox* box : form->findChildren<QGroupBox*>()) titles << box->title();
  EXPECT_TRUE(titles.contains("Common Configuration"));
  EXPECT_TRUE(titles.contains("Action List"));
  EXPECT_TRUE(titles.contains("Pattern List"));
}

TEST_F(MotionFormTest, GridLayouts) {
  Open();
  // Rows and widths include the heading row 0 and the name or number column 0. So 100 rows mean 99
  // entries, and 26 rows mean 25 items.
  struct Layout {
    kv::ParamGrid* grid;
    int rows;
    std::vector<int> widths;
    QStringList headings;
  };
  const Layout layouts[] = {
      {form->CommonGrid(), 26, {220, 85, 85}, {"Item", "Ch1 Axis", "Ch2 Axis"}},
      {form->ActGrid(),
       100,
       {40, 70, 75, 70, 95, 100, 80, 80, 105},
       {"Num", "Drv Type", "Coodi Type", "Dst Pos", "Drv Direction", "Drv Speed(pps)", "Accel Time", "Decel Time",
        "Dwell Time(ms)"}},
      {form->PatternGrid(), 100, {40, 420}, {"No.", "Pattern String"}},
  };
  for (const Layout& l : layouts) {
    // Both sizes are asserted before the loop, since it uses the column as an index into the
    // expected widths and headings.
    ASSERT_EQ(l.grid->rowCount(), l.rows);
    ASSERT_EQ(l.grid->columnCount(), static_cast<int>(l.widths.size()));
    for (int c = 0; c < l.grid->columnCount(); ++c) {
      EXPECT_EQ(l.grid->columnWidth(c), l.widths[static_cast<std::size_t>(c)]) << c;
      EXPECT_EQ(l.grid->CellText(0, c), l.headings[c]);
    }
    EXPECT_EQ(l.grid->CellColor(1, 1), QColor(255, 255, 224));
    EXPECT_EQ(l.grid->selectionMode(), QAbstractItemView::NoSelection);
  }

  kv::ParamGrid* common = form->CommonGrid();
  // Row 0 is the heading, so the name of row r stands at index r - 1 of the list.
  for (int r = 1; r < 26; ++r) EXPECT_EQ(common->CellText(r, 0), rules::CommonItemNames()[r - 1]);
  // The labels are compared to the letter, including the blank at the end of row 20, which row 21
  // does not have.
  EXPECT_EQ(common->CellText(5, 0), "Orgin Point");
  EXPECT_EQ(common->CellText(20, 0), "Acceleration Time to Orgin(ms) ");
  EXPECT_EQ(common->CellText(21, 0), "Deceleration Time to Orgin(ms)");
  // The default axes.
  for (int c : {1, 2}) {
    // The two default limits are symmetric, so the lower one is one above the smallest 32-bit
    // value. The editor keeps to the same range: EditorRules sees -2147483648 refused.
    EXPECT_EQ(common->CellText(1, c), "FALSE");
    EXPECT_EQ(common->CellText(2, c), "2147483647");
    EXPECT_EQ(common->CellText(3, c), "-2147483647");
    EXPECT_EQ(common->CellText(6, c), "Forward");
    EXPECT_EQ(common->CellText(25, c), "H/W");
  }

  // The texts of columns 1 to 8, so column c is compared with fresh[c - 1]. The rows are shown
  // although this test has put no action into the list.
  const QStringList fresh{"Position", "Absolute", "0", "Forward", "0", "1", "1", "0"};
  for (int r = 1; r < 100; ++r) {
    EXPECT_EQ(form->ActGrid()->CellText(r, 0), QString::number(r));
    for (int c = 1; c < 9; ++c) EXPECT_EQ(form->ActGrid()->CellText(r, c), fresh[c - 1]) << r << "," << c;
    EXPECT_EQ(form->PatternGrid()->CellText(r, 0), QString::number(r));
    EXPECT_EQ(form->PatternGrid()->CellText(r, 1), "");
  }
}

TEST_F(MotionFormTest, OnlyTheActionGridResizesRows) {
  Open();
  // The grids have different classes. The casts give the braced list one element type, without
  // which the loop would not compile.
  for (kv::ParamGrid* grid :
       {static_cast<kv::ParamGrid*>(form->ActGrid()), static_cast<kv::ParamGrid*>(form->CommonGrid()),
        static_cast<kv::ParamGrid*>(form->PatternGrid())}) {
    const int before = grid->rowHeight(1);
    // The last pixel line of row 1, inside the number column, is where a drag of the row's lower
    // edge starts: the row's top plus its height, less one.
    const QPoint divider(grid->columnWidth(0) / 2, grid->rowViewportPosition(1) + before - 1);
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, divider);
    // The move is built by hand so that it reports the left button as held. For a move event the
    // button argument is NoButton and the held ones go into the next argument.
    QMouseEvent move(QEvent::MouseMove, QPointF(divider + QPoint(0, 12)),
                     grid->viewport()->mapToGlobal(QPointF(divider + QPoint(0, 12))), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &move);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, divider + QPoint(0, 12));
    if (grid == form->ActGrid())
      EXPECT_EQ(grid->rowHeight(1), before + 12);
    else
      EXPECT_EQ(grid->rowHeight(1), before) << grid->objectName().toStdString();
  }
}

TEST_F(MotionFormTest, RecordsGoThroughTheGridsUnchanged) {
  // The two axes get different values in most fields, so a store that mixed up the columns would
  // show in the comparison below.
  for (int axis = 0; axis < 2; ++axis) {
    CVRKMotionCommonItem* item = Axis(*f.data, axis);
    item->SetChannelEnable(1);
    item->SetSWUpperLimit(1000 + axis);
    item->SetSWLowerLimit(-2000 - axis);
    item->SetStartSpeed(300 + axis);
    item->SetHomeSearchDirection(axis);
    for (int i = 0; i < 5; ++i) item->SetAccelTime(i, static_cast<unsigned short>(10 * i + axis));
    // 60000 and 60001 do not fit a signed 16-bit number. A conversion through one on the way to
    // the cell or back would turn them negative.
    item->SetJogAccelTime(static_cast<unsigned short>(60000 + axis));
    item->SetOriginDecelTime(static_cast<unsigned short>(500 + axis));
    item->SetHomeSearchSpeed(100000 - axis);
    item->SetSWLimitEnable(axis);
    item->SetHWLimitEnable(1 - axis);
    item->SetOriginBackKind(1);
  }
  for (int i = 1; i <= 3; ++i) {
    auto action = std::make_unique<CVRKMoitonActItem>();
    action->SetActionNo(static_cast<unsigned short>(i));
    // Actions 1 and 3 get drive type 1 and action 2 gets 0, which is why row 2 shows "Speed" once
    // the form is open.
    action->SetDriveType(i % 2);
    action->SetDestination(-100 * i);
    action->SetDriveSpeed(500 * i);
    action->SetAccelTimeNo(static_cast<unsigned short>(i + 1));
    action->SetDwellTime(static_cast<unsigned short>(i * 7));
    f.data->GetMotionActList()->Add(action.release());
  }
  f.data->GetMotionPatternList()->Add(new CVRKMotionPatternItem(1, "1,2"));
  f.data->GetMotionPatternList()->Add(new CVRKMotionPatternItem(2, ""));

  // The buffer starts zeroed, so bytes that MakeBin does not write are equal on both sides and
  // cannot upset the comparison.
  auto image = [](const auto* item) {
    char bytes[80] = {};
    item->MakeBin(bytes);
    return QByteArray(bytes, 80);
  };
  // The images are taken before the form exists. They are compared after each value has gone from
  // record to cell text and back, so a loss in either conversion would change a byte.
  std::vector<QByteArray> axes, actions;
  for (int i = 0; i < 2; ++i) axes.push_back(image(Axis(*f.data, i)));
  for (int i = 0; i < 3; ++i) actions.push_back(image(Action(*f.data, i)));

  Open();
  EXPECT_EQ(form->ActGrid()->CellText(2, 1), "Speed");
  EXPECT_EQ(form->CommonGrid()->CellText(18, 2), "60001");
  // The commit takes the grids into the lists and writes the image; 1 means it succeeded.
  // BuildFailsWhenTheImageCannotBeWritten shows the 0.
  ASSERT_EQ(kv::send<kv::wm::UM_PARAM_RELEASE_DATA>(form.get()), 1);

  // The common store makes no record: the same two axes.
  ASSERT_EQ(f.data->GetMotionCommonList()->GetSize(), 2);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(image(Axis(*f.data, i)), axes[static_cast<std::size_t>(i)]) << i;
  // Every shown row is an action; the first three are the records.
  ASSERT_EQ(f.data->GetMotionActList()->GetSize(), 99);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(image(Action(*f.data, i)), actions[static_cast<std::size_t>(i)]) << i;
  EXPECT_EQ(Action(*f.data, 98)->GetActionNo(), 99);
  // Every pattern row is a pattern, empty texts included.
  ASSERT_EQ(f.data->GetMotionPatternList()->GetSize(), 99);
  EXPECT_EQ(Pattern(*f.data, 0)->GetPatternString(), "1,2");
  EXPECT_EQ(Pattern(*f.data, 1)->GetPatternString(), "");
  EXPECT_EQ(Pattern(*f.data, 98)->GetPatternNo(), 99);
}

TEST_F(MotionFormTest, StoresFollowTheCells) {
  auto action = std::make_unique<CVRKMoitonActItem>();
  action->SetActionNo(1);
  // A speed other than the default shows whether a change in another column of the same row keeps
  // the rest of the record.
  action->SetDriveSpeed(777);
  f.data->GetMotionActList()->Add(action.release());
  Open();

  // A choice keeps the list equal to the grid at once.
  Choose(form->ActGrid(), 1, rules::kDirectionCol, "Backward");
  EXPECT_EQ(form->ActGrid()->CellText(1, rules::kDirectionCol), "Backward");
  // One choice stores the whole grid, not just its row: the list grows from one action to the 99
  // rows shown.
  ASSERT_EQ(f.data->GetMotionActList()->GetSize(), 99);
  EXPECT_EQ(Action(*f.data, 0)->GetDriveDirection(), 0);
  EXPECT_EQ(Action(*f.data, 0)->GetDriveSpeed(), 777);
  Choose(form->CommonGrid(), rules::kOriginBackRow, 2, "S/W");
  // Column 2 is the second axis, at index 1. The next line checks that the first axis was not
  // written along with it.
  EXPECT_EQ(Axis(*f.data, 1)->GetOriginBackKind(), 1);
  EXPECT_EQ(Axis(*f.data, 0)->GetOriginBackKind(), 0);

  // The action store stops at the first row with an empty drive type.
  form->ActGrid()->SetCellText(5, rules::kDriveTypeCol, "");
  form->StoreDataInActGrid();
  EXPECT_EQ(f.data->GetMotionActList()->GetSize(), 4);

  // The common store writes only the records there are.
  f.data->GetMotionCommonList()->DeleteAll();
  form->StoreDataInCommonGrid();
  EXPECT_EQ(f.data->GetMotionCommonList()->GetSize(), 0);
}

TEST_F(MotionFormTest, EditorRules) {
  enum Grid { kCommon, kAct };
  struct Case {
    Grid grid;
    int row, col;
    const char* typed;
    QStringList boxes;
    const char* cellAfter;
  };
  // The cases run in order on one open form, so the last case for a cell decides what the record
  // checks after the loop find. Cell (21, 1) first refuses 70000 and then takes 65535, and action
  // cell (1, 5) ends with 29. A new case for one of these cells can change those results.
  const Case cases[] = {
      {kCommon, 2, 1, "-", {}, "-"},
      {kCommon, 2, 1, "1a", {"Put Number"}, "0"},
      {kCommon, 2, 1, "2147483648", {"input number less than 2147483647"}, "0"},
      {kCommon, 3, 1, "-2147483648", {"input number bigger than -2147483647"}, "0"},
      {kCommon, 4, 1, "100001", {"input number less than 100000"}, "0"},
      {kCommon, 7, 2, "70000", {"input number less than 65535"}, "0"},
      {kCommon, 17, 1, "100001", {"input number less than 100000"}, "0"},
      {kAct, 1, 5, "100001", {"input number less than 100000"}, "0"},
      {kAct, 1, 8, "70000", {"input number less than 65535"}, "0"},
      {kCommon, 18, 1, "70000", {"input number less than 65535"}, "0"},
      {kCommon, 21, 1, "70000", {"input number less than 65535"}, "0"},
      {kCommon, 21, 1, "65535", {}, "65535"},
      {kCommon, 4, 1, "29", {"Put in the possibility of being bigger 30 than."}, "0"},
      {kCommon, 4, 2, "30", {}, "30"},
      {kAct, 1, 5, "29", {}, "29"},
      {kAct, 1, 3, "-5", {}, "-5"},
      {kCommon, 9, 1, "", {}, "0"},
      {kAct, 2, 8, "", {}, "0"},
  };
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.row << "," << c.col << " " << c.typed);
    // A new collector for each case, so the comparison covers the exact number of boxes: a refusal
    // shown twice would fail as well as a missing one.
    ScopedMessageBoxes boxes;
    kv::ParamGrid* grid = c.grid == kCommon ? static_cast<kv::ParamGrid*>(form->CommonGrid())
                                            : static_cast<kv::ParamGrid*>(form->ActGrid());
    // The cell gets a known text first. For the cases that only press Backspace it is "123", so
    // the expected "0" comes from emptying the editor and cannot be the old content.
    grid->SetCellText(c.row, c.col, QString::fromLatin1(c.typed).isEmpty() ? "123" : "0");
    Enter(grid, c.row, c.col, QString::fromLatin1(c.typed));
    QStringList shown;
    for (const auto& box : boxes.shown()) shown << box.text;
    EXPECT_EQ(shown, c.boxes);
    EXPECT_EQ(grid->CellText(c.row, c.col), c.cellAfter);
    EXPECT_EQ(grid->OpenEditor(), nullptr);
  }
  // What the cells hold is in the records.
  EXPECT_EQ(Axis(*f.data, 0)->GetSWUpperLimit(), 0);  // "-"
  EXPECT_EQ(Axis(*f.data, 0)->GetOriginDecelTime(), 65535);
  // The lower bound of 30 can only be judged on leaving: typing "30" passes through "3" without a
  // box. It holds for this common row, not for the action's drive speed, where 29 is stored.
  EXPECT_EQ(Axis(*f.data, 1)->GetStartSpeed(), 30);
  EXPECT_EQ(Axis(*f.data, 0)->GetStartSpeed(), 0);
  EXPECT_EQ(Action(*f.data, 0)->GetDriveSpeed(), 29);
  EXPECT_EQ(Action(*f.data, 0)->GetDestination(), -5);
  // Row 9 of the common grid is the third acceleration time, at index 2. The emptied editor stored
  // it as 0.
  EXPECT_EQ(Axis(*f.data, 0)->GetAccelTime(2), 0);
}

TEST_F(MotionFormTest, EditorKeys) {
  Open();
  kv::ParamGrid* grid = form->CommonGrid();
  ScopedMessageBoxes boxes;

  // Escape restores.
  grid->setFocus();
  ASSERT_TRUE(grid->StartEdit(5, 1));
  auto* editor = qobject_cast<CMotionInPlaceEdit*>(grid->OpenEditor());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->objectName(), "8");
  QTest::keyClicks(editor, "123");
  QTest::keyClick(editor, Qt::Key_Escape);
  EXPECT_EQ(grid->OpenEditor(), nullptr);
  EXPECT_EQ(grid->CellText(5, 1), "0");

  // Opened by Enter, the arrows stay in the editor; with Ctrl they leave.
  ASSERT_TRUE(grid->StartEdit(5, 1));
  editor = qobject_cast<CMotionInPlaceEdit*>(grid->OpenEditor());
  QTest::keyClicks(editor, "7");
  QTest::keyClick(editor, Qt::Key_Down);
  // The same editor is still open, so a plain Down neither stored the 7 nor moved the grid.
  EXPECT_EQ(grid->OpenEditor(), editor);
  // With Ctrl the key stores the text, moves from row 5 to row 6 and opens an editor there. That
  // one has to be closed by Escape before the next part can begin with a closed grid.
  QTest::keyClick(editor, Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(grid->CellText(5, 1), "7");
  EXPECT_EQ(grid->currentRow(), 6);
  ASSERT_NE(grid->OpenEditor(), nullptr);  // the next cell's editor
  QTest::keyClick(grid->OpenEditor(), Qt::Key_Escape);

  // Opened by typing, an arrow leaves.
  grid->setCurrentCell(7, 1);
  grid->setFocus();
  // The character goes to the grid, which opens the editor with it in place of the cell's text.
  // This way of opening is what makes the arrows leave below, unlike an editor started by
  // StartEdit.
  QTest::keyClick(grid, '4');
  editor = qobject_cast<CMotionInPlaceEdit*>(grid->OpenEditor());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text(), "4");
  QTest::keyClick(editor, Qt::Key_Up);
  EXPECT_EQ(grid->CellText(7, 1), "4");
  EXPECT_EQ(grid->currentRow(), 6);
  ASSERT_NE(grid->OpenEditor(), nullptr);
  QTest::keyClick(grid->OpenEditor(), Qt::Key_Escape);

  // Delete on a cell changes nothing.
  grid->setCurrentCell(7, 1);
  grid->setFocus();
  QTest::keyClick(grid, Qt::Key_Delete);
  EXPECT_EQ(grid->CellText(7, 1), "4");
  EXPECT_EQ(grid->OpenEditor(), nullptr);

  // The editor's own box leaves it open; a valid character afterwards
  // clears the refusal, so the text is stored.
  ASSERT_TRUE(grid->StartEdit(2, 1));
  editor = qobject_cast<CMotionInPlaceEdit*>(grid->OpenEditor());
  QTest::keyClicks(editor, "1a");
  // The collector has been there since the start of the test, so one box here also means that none
  // of the earlier steps showed one.
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(grid->OpenEditor(), editor);
  // While this is set, leaving would bring back the old text. That is how the case "1a" in
  // EditorRules ends with "0", where Return follows straight after the refused character.
  EXPECT_TRUE(editor->Restoring());
  EXPECT_EQ(editor->text(), "1a");
  QTest::keyClick(editor, Qt::Key_Backspace);
  EXPECT_FALSE(editor->Restoring());
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_EQ(grid->CellText(2, 1), "1");
  EXPECT_EQ(Axis(*f.data, 0)->GetSWUpperLimit(), 1);
}

TEST_F(MotionFormTest, ModifiedMarks) {
  f.data->SetIsUsedCommonDataInSystem(1);
  // The word pairs a device code with a number: 0x88 with 0x0A, which is 10, is shown as M0010.
  f.data->SetCommonDataDeviceAddr(rules::DeviceWord(0x88, 0x0A));
  f.data->SetIsUsedActDataInSystem(1);  // with no device
  Open();
  // The first update shows the options and stores and marks nothing.
  EXPECT_TRUE(Changes().empty());
  EXPECT_EQ(f.modified, 0);
  EXPECT_TRUE(Control<QCheckBox>(1005)->isChecked());
  EXPECT_EQ(Control<QLineEdit>(1001)->text(), "M0010");
  EXPECT_TRUE(Control<QLineEdit>(1001)->isEnabled());
  EXPECT_TRUE(Control<QCheckBox>(2167)->isChecked());
  EXPECT_EQ(Control<QLineEdit>(1002)->text(), "");
  EXPECT_EQ(f.data->GetIsUsedActDataInSystem(), 1);
  EXPECT_EQ(f.data->GetCommonDataDeviceAddr(), rules::DeviceWord(0x88, 0x0A));

  // Starting an edit marks (1, 0), each accepted end (1, 1), every time.
  Enter(form->CommonGrid(), 9, 1, "5");
  // Only lParam is compared: 0 from the start of the edit, 1 from its accepted end. Two edits give
  // 0, 1, 0, 1, whether the cell has a text editor or a drop-down list.
  EXPECT_EQ(Changes(), (std::vector<qintptr>{0, 1}));
  EXPECT_EQ(f.modified, 1);
  Enter(form->CommonGrid(), 10, 1, "6");
  Choose(form->ActGrid(), 3, rules::kAccelNoCol, "4");
  EXPECT_EQ(Changes(), (std::vector<qintptr>{0, 1, 0, 1}));
  // An edit left with Escape marks only its start.
  ASSERT_TRUE(form->CommonGrid()->StartEdit(11, 1));
  QTest::keyClick(form->CommonGrid()->OpenEditor(), Qt::Key_Escape);
  EXPECT_EQ(Changes(), (std::vector<qintptr>{0}));
}

TEST_F(MotionFormTest, InternalDeviceOptions) {
  Open();
  auto* commonBox = Control<QCheckBox>(1005);
  auto* commonEdit = Control<QLineEdit>(1001);
  auto* actBox = Control<QCheckBox>(2167);
  auto* actEdit = Control<QLineEdit>(1002);
  EXPECT_FALSE(commonEdit->isEnabled());
  EXPECT_FALSE(Control<QPushButton>(2000)->isEnabled());
  EXPECT_EQ(form->CheckMotionDownDataOption(), 1);

  // Checked with an empty device: stored, marked, and not ready to download.
  commonBox->click();
  EXPECT_EQ(f.data->GetIsUsedCommonDataInSystem(), 1);
  EXPECT_TRUE(commonEdit->isEnabled());
  EXPECT_EQ(Changes(), (std::vector<qintptr>{1}));
  // The check goes by the edit's text and not by the stored word. An empty edit gives 0 here,
  // while "Q77" further down gives 1 although its word is 0.
  EXPECT_EQ(form->CheckMotionDownDataOption(), 0);

  // Typing stores the device word.
  QTest::keyClicks(commonEdit, "M0010");
  EXPECT_EQ(form->CheckMotionDownDataOption(), 1);
  EXPECT_EQ(WordBytes(f.data->GetCommonDataDeviceAddr()), QByteArray::fromHex("8800000a"));
  ASSERT_EQ(kv::send<kv::wm::UM_PARAM_RELEASE_DATA>(form.get()), 1);
  // The offset depends on the slot count in the image, so it is worked out from the buffer the
  // commit has just written.
  const int address = CommonAddressOffset(f.buffer);
  EXPECT_EQ(f.buffer.mid(address, 4), QByteArray::fromHex("8800000a"));
  // The two flags stand directly before the address: the common one at address - 2, the action one
  // at address - 1.
  EXPECT_EQ(f.Byte(address - 2), 1);  // the flag

  // An unknown name stores 0 and stays in the edit.
  commonEdit->clear();
  QTest::keyClicks(commonEdit, "Q77");
  EXPECT_EQ(commonEdit->text(), "Q77");
  EXPECT_EQ(f.data->GetCommonDataDeviceAddr(), 0u);
  EXPECT_EQ(form->CheckMotionDownDataOption(), 1);

  // Unchecking stores flag 0 and word 0.
  QTest::keyClicks(commonEdit, "\b\b\bM0011");
  EXPECT_NE(f.data->GetCommonDataDeviceAddr(), 0u);
  // Drops the marks made by typing, so that the check below counts only the click on the box.
  Changes();
  commonBox->click();
  EXPECT_EQ(f.data->GetIsUsedCommonDataInSystem(), 0);
  EXPECT_EQ(f.data->GetCommonDataDeviceAddr(), 0u);
  EXPECT_EQ(commonEdit->text(), "");
  EXPECT_FALSE(commonEdit->isEnabled());
  EXPECT_EQ(Changes(), (std::vector<qintptr>{1}));

  // The Device buttons ask for M and D devices in word mode.
  ScopedDeviceChooser chooser;
  // The answers are used in order: the first call returns D0100 and the second, with no value,
  // stands for a cancelled dialog.
  chooser.answers = {QStringLiteral("D0100"), std::nullopt};
  // The action option is switched on first, since its Device button needs it. The mark of this
  // click is dropped on the next line.
  actBox->click();
  Changes();
  Control<QPushButton>(2001)->click();
  ASSERT_EQ(chooser.calls.size(), 1u);
  EXPECT_EQ(chooser.calls[0].allowedKinds, QStringList{"D"});
  EXPECT_EQ(chooser.calls[0].bitMode, 0);
  EXPECT_EQ(chooser.calls[0].map, &f.shipped.map);
  EXPECT_EQ(actEdit->text(), "D0100");
  // The last byte 0x64 is 100, the number in D0100.
  EXPECT_EQ(WordBytes(f.data->GetActDataDeviceAddr()), QByteArray::fromHex("c0000064"));
  EXPECT_EQ(Changes(), (std::vector<qintptr>{1}));
  commonBox->click();
  Changes();
  Control<QPushButton>(2000)->click();  // cancelled
  ASSERT_EQ(chooser.calls.size(), 2u);
  EXPECT_EQ(chooser.calls[1].allowedKinds, QStringList{"M"});
  EXPECT_EQ(commonEdit->text(), "");
  EXPECT_TRUE(Changes().empty());
}

TEST_F(MotionFormTest, StoredWordOfAnUnknownDeviceIsKept) {
  // A code the form has no name for. The edit can only stay empty, and the stored word must not be
  // lost merely because it cannot be shown.
  const quint32 unknown = rules::DeviceWord(0x77, 5);
  f.data->SetIsUsedActDataInSystem(1);
  f.data->SetActDataDeviceAddr(unknown);
  f.data->SetCommonDataDeviceAddr(unknown);  // its option is off
  Open();
  EXPECT_EQ(Control<QLineEdit>(1002)->text(), "");
  EXPECT_EQ(Control<QLineEdit>(1001)->text(), "");
  EXPECT_EQ(f.data->GetActDataDeviceAddr(), unknown);
  EXPECT_EQ(f.data->GetCommonDataDeviceAddr(), unknown);
  EXPECT_EQ(form->CheckMotionDownDataOption(), 0);
  // Checking the other option shows an empty edit and keeps the word.
  Control<QCheckBox>(1005)->click();
  EXPECT_EQ(f.data->GetIsUsedCommonDataInSystem(), 1);
  EXPECT_EQ(Control<QLineEdit>(1001)->text(), "");
  // Only typing changes the word. Switching the option on keeps it, whereas a typed name that is
  // not known would store 0, as InternalDeviceOptions shows.
  EXPECT_EQ(f.data->GetCommonDataDeviceAddr(), unknown);
  EXPECT_EQ(Changes(), (std::vector<qintptr>{1}));
}

TEST_F(MotionFormTest, BuildOfEmptyPatterns) {
  Open();
  EXPECT_EQ(form->IsExistActNum(99), 1);
  EXPECT_EQ(form->IsExistActNum(1), 1);
  EXPECT_EQ(form->IsExistActNum(100), 0);
  Changes();
  outputs.clear();
  ASSERT_EQ(form->MakeMotionData(), 1);
  // Each of the 99 empty patterns compiles to its two-byte terminator alone: 99 * 2 = 198 bytes,
  // all zero.
  EXPECT_EQ(f.data->GetPatternDataSize(), 198);
  EXPECT_EQ(QByteArray(f.data->GetPatternData(), 198), QByteArray(198, '\0'));
  ASSERT_EQ(outputs.size(), 1u);
  EXPECT_EQ(outputs[0], QStringList{"Pattern string has been made correctly"});
  // The success line, then the mark.
  std::vector<int> order;
  // Taken before Changes(), which would empty the record. With each message listed, the comparison
  // also shows that the build sent nothing else.
  for (const auto& m : main.receiver.received) order.push_back(m.message);
  EXPECT_EQ(order, (std::vector<int>{kv::UM_OUTPUT_LINES, kv::UM_PROGRAM_CHANGED}));
  EXPECT_EQ(Changes(), (std::vector<qintptr>{1}));

  // The image holds the compiled data and the committed lists.
  CVRKParamData read(&f.shipped.map, nullptr, nullptr, nullptr, f.kSeries, f.kType);
  ASSERT_NE(read.ParsingBin(f.buffer.constData(), static_cast<int>(f.buffer.size())), 0);
  EXPECT_EQ(read.GetPatternDataSize(), 198);
  EXPECT_EQ(read.GetMotionActList()->GetSize(), 99);
  EXPECT_EQ(read.GetMotionPatternList()->GetSize(), 99);
}

TEST_F(MotionFormTest, BuildResults) {
  struct Case {
    const char* row1;
    int result;
    QByteArray data;
    QStringList output;
  };
  // Rows 2 to 99 stay empty and add two zero bytes each after the data of row 1.
  const QByteArray terminators = QByteArray(98 * 2, '\0');
  // For "1,2" row 1 gives two bytes for each action and a terminator, 6 bytes in all. For
  // "1-40000" it would be 40000 * 2 + 2 = 80002, above the limit of 65535. Action 100 is the first
  // number beyond the 99 rows.
  const Case cases[] = {
      {"1,2", 1, QByteArray::fromHex("015302530000") + terminators, {"Pattern string has been made correctly"}},
      {"1-40000",
       0,
       {},
       {"MOTION  : created data(80002 bytes) have overflown. recreate data below the size of specified max data "
        "(65535)"}},
      {"100",
       0,
       {},
       {"MOTION  (Pattern Item : Number 1) : not exist action item number 100. check item at Action List"}},
  };
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row1);
    form->PatternGrid()->SetCellText(1, 1, QString::fromLatin1(c.row1));
    outputs.clear();
    Changes();
    EXPECT_EQ(form->MakeMotionData(), c.result);
    // The first case leaves data behind, so the empty results after it show that a failed build
    // drops what an earlier one made.
    EXPECT_EQ(QByteArray(f.data->GetPatternData(), f.data->GetPatternDataSize()), c.data);
    ASSERT_FALSE(outputs.empty());
    // Only the last message's lines are compared, so a build may send others before its verdict.
    EXPECT_EQ(outputs.back(), c.output);
    EXPECT_EQ(Changes(), c.result == 1 ? std::vector<qintptr>{1} : std::vector<qintptr>{});
  }
}

TEST_F(MotionFormTest, BuildFailsWhenTheImageCannotBeWritten) {
  Open();
  // 99 texts of 199 characters do not fit the project's image.
  QString ones = QStringLiteral("1");
  while (ones.size() < 199) ones += QStringLiteral(",1");
  // Each text holds 100 ones and compiles to 100 * 2 + 2 = 202 bytes. The 99 rows give 19998, well
  // below 65535, so the patterns compile and it is the writing of the image that fails.
  for (int r = 1; r < 100; ++r) form->PatternGrid()->SetCellText(r, 1, ones);
  ScopedMessageBoxes boxes;
  outputs.clear();
  Changes();
  EXPECT_EQ(form->MakeMotionData(), 0);
  // The compiled data is dropped again when the image cannot be written, so the data never holds
  // patterns that the image lacks.
  EXPECT_EQ(f.data->GetPatternDataSize(), 0);
  EXPECT_TRUE(outputs.empty());
  EXPECT_TRUE(Changes().empty());
  ASSERT_FALSE(boxes.shown().empty());
  EXPECT_TRUE(boxes.shown().front().text.contains("more than a project keeps"));
  // The commit refuses as well, so the window stays open.
  EXPECT_EQ(kv::send<kv::wm::UM_PARAM_RELEASE_DATA>(form.get()), 0);
}

TEST_F(MotionFormTest, CommitUsesTheMapsSeries) {
  Open();
  // SetCellText changes the cell without an editor, so nothing is stored or marked until the
  // commit reads the grids.
  form->PatternGrid()->SetCellText(3, 1, "1,2");
  form->CommonGrid()->SetCellText(4, 2, "500");
  // The data's own series would lay the image out for the wide series.
  f.data->SetModuleCode(138);
  ASSERT_EQ(kv::send<kv::wm::UM_PARAM_RELEASE_DATA>(form.get()), 1);
  // The commit lays the image out by the map's series and still leaves the data with the code it
  // had before.
  EXPECT_EQ(f.data->GetModuleCode(), 138);
  EXPECT_EQ(f.buffer.mid(290, 4), QByteArray::fromHex("0000007f"));  // timer words of series 130
  EXPECT_EQ(Pattern(*f.data, 2)->GetPatternString(), "1,2");
  EXPECT_EQ(Axis(*f.data, 1)->GetStartSpeed(), 500);
  EXPECT_TRUE(Changes().empty());
}

TEST_F(MotionFormTest, UploadRebuildsTheGrids) {
  Open();
  // Another image in the buffer, as read from the controller.
  QByteArray other(kParamImageCapacity, '\0');
  {
    // This object writes into its own buffer, so the form's data and image stay as they are until
    // the copy below.
    CVRKParamData source(&f.shipped.map, other.data(), nullptr, nullptr, f.kSeries, f.kType);
    source.ParsingBin(other.constData(), static_cast<int>(other.size()));
    auto action = std::make_unique<CVRKMoitonActItem>();
    action->SetActionNo(7);
    action->SetDriveSpeed(1234);
    source.GetMotionActList()->Add(action.release());
    source.GetMotionPatternList()->Add(new CVRKMotionPatternItem(5, "7"));
    Axis(source, 0)->SetJogSpeed(4321);
    ASSERT_NE(source.MakeBin(), 0);
  }
  // Copied into the existing storage. Assigning the array could give the buffer another address,
  // and the parameter data works on the one it was given.
  std::memcpy(f.buffer.data(), other.constData(), static_cast<std::size_t>(other.size()));
  form->CommonGrid()->SetCellText(17, 2, "999");  // not stored
  EXPECT_EQ(kv::send<kv::wm::UM_PARAM_PARSE_UPLOAD>(form.get()), 0);
  EXPECT_EQ(form->CommonGrid()->CellText(17, 1), "4321");
  // The unsaved 999 is gone: the grids are rebuilt from the parsed image and what their cells held
  // is not carried over.
  EXPECT_EQ(form->CommonGrid()->CellText(17, 2), "0");
  EXPECT_EQ(form->ActGrid()->CellText(1, 0), "7");
  EXPECT_EQ(form->ActGrid()->CellText(1, 5), "1234");
  // The image has one action, numbered 7. The rows after it are filled up with defaults, numbered
  // by their row.
  EXPECT_EQ(form->ActGrid()->CellText(2, 0), "2");
  EXPECT_EQ(form->PatternGrid()->CellText(1, 0), "5");
  EXPECT_EQ(form->PatternGrid()->CellText(1, 1), "7");
  EXPECT_EQ(Control<kv::ParamGrid>(2163), form->ActGrid());
  // Together with the lookup by id this shows that the old grid was removed: were it still a child
  // of the form, two would be found.
  EXPECT_EQ(form->findChildren<CMotionActGridCtrl*>().size(), 1);
  EXPECT_TRUE(Changes().empty());
}

TEST_F(MotionFormTest, PatternEditor) {
  Open();
  CMotionPatternGridCtrl* grid = form->PatternGrid();
  grid->SetCellText(2, 1, "abc");
  Changes();

  // Opened by the mouse: the cell's text, the caret at its end.
  const QPoint cell = grid->visualRect(grid->model()->index(2, 1)).center();
  QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, cell);
  QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, cell);
  // The double click is sent by hand after a full press and release, the order in which a real one
  // reaches the viewport.
  QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(cell), grid->viewport()->mapToGlobal(QPointF(cell)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(grid->viewport(), &twice);
  CVRKMotionEditWnd* wnd = grid->EditWnd();
  ASSERT_NE(wnd, nullptr);
  EXPECT_EQ(wnd->objectName(), "2032");
  QLineEdit* edit = wnd->findChild<QLineEdit*>("1001");
  ASSERT_EQ(edit, wnd->Edit());
  EXPECT_EQ(edit->text(), "abc");
  EXPECT_EQ(edit->cursorPosition(), 3);
  // Opening marks the start of an edit with 0. Unlike the editors of the other two grids, this one
  // sends no 1 when Return accepts the text.
  EXPECT_EQ(Changes(), (std::vector<qintptr>{0}));
  QTest::keyClicks(edit, ",1");
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(grid->EditWnd(), nullptr);
  EXPECT_EQ(grid->CellText(2, 1), "abc,1");
  EXPECT_EQ(grid->currentRow(), 3);
  EXPECT_TRUE(Changes().empty());
  // The list takes the text at the commit.
  EXPECT_EQ(f.data->GetMotionPatternList()->GetSize(), 0);

  // Opened by a typed character: that character alone; 200 at most.
  grid->SetCellText(3, 1, "old");
  grid->setFocus();
  QTest::keyClick(grid, 'x');
  wnd = grid->EditWnd();
  ASSERT_NE(wnd, nullptr);
  EXPECT_EQ(wnd->Edit()->text(), "x");
  // With the "x" already there this makes 251 characters, and the edit stops taking them at 200.
  QTest::keyClicks(wnd->Edit(), QString(250, QLatin1Char('1')));
  EXPECT_EQ(wnd->Edit()->text().size(), 200);
  // Escape restores, and the focus cell still moves down.
  QTest::keyClick(wnd->Edit(), Qt::Key_Escape);
  EXPECT_EQ(grid->EditWnd(), nullptr);
  EXPECT_EQ(grid->CellText(3, 1), "old");
  EXPECT_EQ(grid->currentRow(), 4);

  // A click elsewhere closes the editor with its text.
  grid->setCurrentCell(6, 1);
  grid->setFocus();
  QTest::keyClick(grid, '9');
  wnd = grid->EditWnd();
  ASSERT_NE(wnd, nullptr);
  QTest::mouseClick(form.get(), Qt::LeftButton, {}, QPoint(2, 2));
  // The editor may close only once pending events are handled, so the condition is tried
  // repeatedly while the event loop runs.
  QTRY_VERIFY(grid->EditWnd() == nullptr);
  EXPECT_EQ(grid->CellText(6, 1), "9");
  EXPECT_EQ(grid->currentRow(), 7);

  // Enter in the grid moves down and opens nothing.
  grid->setCurrentCell(4, 1);
  grid->setFocus();
  QTest::keyClick(grid, Qt::Key_Return);
  EXPECT_EQ(grid->currentRow(), 5);
  EXPECT_EQ(grid->EditWnd(), nullptr);

  ASSERT_EQ(kv::send<kv::wm::UM_PARAM_RELEASE_DATA>(form.get()), 1);
  EXPECT_EQ(Pattern(*f.data, 1)->GetPatternString(), "abc,1");
}

TEST_F(MotionFormTest, PopupMenu) {
  Open();
  CMotionPatternGridCtrl* grid = form->PatternGrid();
  QMenu* menu = grid->PopupMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->objectName(), "2031");
  QAction* add = menu->findChild<QAction*>("32772");
  QAction* del = menu->findChild<QAction*>("32773");
  ASSERT_NE(add, nullptr);
  ASSERT_NE(del, nullptr);
  EXPECT_EQ(add->text(), "Add Item");
  EXPECT_EQ(del->text(), "Del Item");
  EXPECT_EQ(grid->MenuRow(), -1);
  // The deletion works on the row recorded by the last right click, not on the current cell, and
  // -1 means there is none.
  del->trigger();  // no row recorded: nothing is deleted
  EXPECT_EQ(grid->rowCount(), 100);

  add->trigger();
  ASSERT_EQ(grid->rowCount(), 101);
  // The new row goes to the end. With the heading at row 0, the last of 101 rows has index 100,
  // which is also its number.
  EXPECT_EQ(grid->CellText(100, 0), "100");
  EXPECT_EQ(grid->CellColor(100, 1), QColor(255, 255, 224));

  grid->SetCellText(4, 1, "fourth");
  const QPoint row3 = grid->visualRect(grid->model()->index(3, 1)).center();
  QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, row3);
  EXPECT_EQ(grid->MenuRow(), 3);
  EXPECT_TRUE(menu->isVisible());
  // The menu is closed before the action is triggered directly. The recorded row 3 outlives the
  // closing, and the deletion relies on that.
  menu->hide();
  del->trigger();
  ASSERT_EQ(grid->rowCount(), 100);
  // The rows below the deleted one move up and are renumbered, so the numbers have no gap and the
  // text of row 4 is now in row 3.
  for (int r = 1; r < 100; ++r) EXPECT_EQ(grid->CellText(r, 0), QString::number(r));
  EXPECT_EQ(grid->CellText(3, 1), "fourth");
}

}  // namespace
