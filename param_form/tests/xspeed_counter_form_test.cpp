// The high-speed counter form driven offscreen: the grid it shows, its
// editors, the end of an edit, the form messages and the internal device.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

#include "VRKParamFormView.h"
#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "param_form/forms/InPlaceEdit.h"
#include "param_form/forms/ParamFormTable.h"
#include "param_form/forms/VRKFVParamXSpeedCounter.h"
#include "param_form/testing/device_chooser_fake.h"
#include "param_form/testing/motion_form_fixture.h"
#include "platform/message_traits.h"
#include "platform/testing/test_support.h"

using kv::testing::ScopedDeviceChooser;
using kv::testing::ScopedMainWindow;
using kv::testing::ScopedMessageBoxes;

namespace {

// Each test gets its own main window and loaded motion data. A form made over that data works on
// the data's own counter block, so a test can seed the block before MakeForm and read afterwards
// what the form stored. Change messages land in main.receiver, the modified mark in
// fixture.modified. The form must not outlive the data, which holds because tests keep it as a
// local and the members go later.
class XSpeedCounterFormTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so no test works on data that did not
  // load.
  void SetUp() override { ASSERT_TRUE(fixture.loaded); }

  // Both messages must precede OnInitialUpdate, which fills the grid and the device controls from
  // what they hand over and does so only once; a block changed after that is not shown.
  std::unique_ptr<CVRKFVParamXSpeedCounter> MakeForm() {
    auto form = std::make_unique<CVRKFVParamXSpeedCounter>();
    EXPECT_EQ(kv::send<kv::wm::UM_PARAM_SET_DATALIST>(form.get(), 0, fixture.data.get()), 1);
    EXPECT_EQ(kv::send<kv::wm::UM_PARAM_SET_DATALIST_DEVICE_MAP>(form.get(), 1, &fixture.shipped.map), 1);
    form->OnInitialUpdate();
    return form;
  }

  // Finds a child by its number written as the object name. The type matters as well as the
  // number: 2186 names both the check box and the grid's open list, and 2187 both the button and
  // the grid's open text editor.
  template <typename T>
  static T* Control(QWidget* form, int id) {
    return form->findChild<T*>(QString::number(id));
  }

  // A running total since the start of the test, so each check below counts the earlier changes
  // too.
  int Changed() const { return main.receiver.count(kv::UM_PROGRAM_CHANGED); }

  ScopedMainWindow main;
  kv::testing::MotionFormFixture fixture;
  XSpeedCounterBlock& block() { return *fixture.data->GetSpeedCounterBlock(); }
};

}  // namespace

// The block is left at its defaults, so channel 1 is not in Phase 2 and the grid has seven rows:
// one heading row and six labelled ones.
TEST_F(XSpeedCounterFormTest, GridShapeHeadingsLabelsAndColours) {
  auto form = MakeForm();
  CGridGtrlEx* grid = Control<CGridGtrlEx>(form.get(), 2185);
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid, form->Grid());
  EXPECT_EQ(grid->rowCount(), 7);
  EXPECT_EQ(grid->columnCount(), 3);
  EXPECT_EQ(grid->columnWidth(0), 150);
  EXPECT_EQ(grid->columnWidth(1), 120);
  EXPECT_EQ(grid->columnWidth(2), 120);
  EXPECT_EQ(grid->CellText(0, 0), "Item");
  EXPECT_EQ(grid->CellText(0, 1), "Ch1 Axis");
  EXPECT_EQ(grid->CellText(0, 2), "Ch2 Axis");
  EXPECT_EQ(grid->CellText(1, 0), "  Phase");
  EXPECT_EQ(grid->CellText(6, 0), "  Input port");
  // Masks out one flag because the alignment may also carry a vertical part.
  EXPECT_TRUE(grid->item(3, 0)->textAlignment() & Qt::AlignLeft);
  for (int row = 1; row < 7; ++row)
    for (int col = 1; col < 3; ++col) EXPECT_EQ(grid->CellColor(row, col), QColor(255, 255, 224));
  EXPECT_EQ(grid->horizontalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
  // A phase of -1, the default, is shown as the off choice.
  EXPECT_EQ(grid->CellText(1, 1), "Std.Out(OFF)");
  EXPECT_EQ(grid->CellText(1, 2), "Std.Out(OFF)");
  EXPECT_EQ(Control<QCheckBox>(form.get(), 2186)->text(), "Using Internal Device");
  EXPECT_EQ(Control<QPushButton>(form.get(), 2187)->text(), "Device");
  ASSERT_NE(Control<QLineEdit>(form.get(), 2188), nullptr);
}

// Seeds every value before the form exists. Stored codes count from 0 while the grid counts from
// 1: phase 1 shows as Phase 2 and so gives eight rows, and mode 2 shows as "3". Ports keep their
// number, so 5 shows as "X5".
TEST_F(XSpeedCounterFormTest, FirstUpdateRunsOnceQuietlyAndSetsTheDeviceControls) {
  block().useInternalDevice = 1;
  block().ch1Phase = 1;
  block().ch1Mode = 2;
  block().ch1Port2 = 5;
  CVRKDeviceEntity* m10 = fixture.shipped.map.GetDeviceEntity(QStringLiteral("M0010"), 0);
  ASSERT_NE(m10, nullptr);
  // Code and address come from the map's own entity, so the form has to turn the pair back into
  // the text "M0010".
  block().deviceCode = static_cast<unsigned short>(m10->GetCode());
  block().deviceAddress = static_cast<unsigned int>(m10->GetAddr());
  // Cleared last, so the check after MakeForm sees only what building the form did.
  fixture.modified = 0;
  auto form = MakeForm();
  EXPECT_EQ(Changed(), 0);
  EXPECT_EQ(fixture.modified, 0);
  EXPECT_TRUE(Control<QCheckBox>(form.get(), 2186)->isChecked());
  EXPECT_TRUE(Control<QPushButton>(form.get(), 2187)->isEnabled());
  EXPECT_TRUE(Control<QLineEdit>(form.get(), 2188)->isEnabled());
  EXPECT_EQ(Control<QLineEdit>(form.get(), 2188)->text(), "M0010");
  CGridGtrlEx* grid = form->Grid();
  EXPECT_EQ(grid->rowCount(), 8);
  EXPECT_EQ(grid->CellText(2, 1), "3");
  EXPECT_EQ(grid->CellText(6, 0), "  Input port1");
  EXPECT_EQ(grid->CellText(7, 0), "  Input port2");
  EXPECT_EQ(grid->CellText(7, 1), "X5");
  // A second update changes nothing.
  block().ch1Phase = 0;
  // Phase 0 would give seven rows if the block were read again; staying at eight shows that the
  // second call leaves the grid alone.
  form->OnInitialUpdate();
  EXPECT_EQ(grid->rowCount(), 8);
}

TEST_F(XSpeedCounterFormTest, UncheckedUseLeavesDeviceControlsDisabled) {
  auto form = MakeForm();
  EXPECT_FALSE(Control<QPushButton>(form.get(), 2187)->isEnabled());
  EXPECT_FALSE(Control<QLineEdit>(form.get(), 2188)->isEnabled());
}

TEST_F(XSpeedCounterFormTest, MessagesStoreTakeTheBlockAndAnswer) {
  auto form = MakeForm();
  // The image does not carry the block.
  const QByteArray before = fixture.buffer;
  // Releasing writes the grid back to the block. Both channels show the off choice, but its code
  // is its place in the channel's list: 2 after two phases for channel 1, 1 after a single phase
  // for channel 2.
  EXPECT_EQ(kv::send<kv::wm::UM_PARAM_RELEASE_DATA>(form.get()), 1);
  EXPECT_EQ(block().ch1Phase, 2);
  EXPECT_EQ(block().ch2Phase, 1);
  EXPECT_EQ(fixture.buffer, before);
  block().ch1Match3 = 77;
  block().useInternalDevice = 1;
  // Even with block fields changed, the image is rebuilt at its full size with the same bytes.
  EXPECT_EQ(fixture.data->MakeBin(), fixture.data->GetSizeOfParam());
  EXPECT_EQ(fixture.buffer, before);

  // A new data: the block comes from it.
  CVRKParamData other(&fixture.shipped.map);
  other.GetSpeedCounterBlock()->ch1Match1 = 5;
  EXPECT_EQ(kv::send<kv::wm::UM_PARAM_SET_DATALIST>(form.get(), 0, &other), 1);
  // Compares pointers: the form switches to the new data's block instead of copying its values.
  EXPECT_EQ(form->Block(), other.GetSpeedCounterBlock());
  EXPECT_EQ(kv::send<kv::wm::UM_PARAM_PARSE_UPLOAD>(form.get()), 1);

  // Without data, the upload message answers 0, while release still answers 1 and must cope with
  // having no block.
  CVRKFVParamXSpeedCounter bare;
  EXPECT_EQ(kv::send<kv::wm::UM_PARAM_PARSE_UPLOAD>(&bare), 0);
  EXPECT_EQ(kv::send<kv::wm::UM_PARAM_RELEASE_DATA>(&bare), 1);
}

// The order of the two edits matters: channel 2 starts switched off, where its match cells open no
// editor, so Phase 1 has to be accepted before row 3 can be edited.
TEST_F(XSpeedCounterFormTest, AcceptedEditsStoreTheBlockAndMarkModified) {
  auto form = MakeForm();
  CGridGtrlEx* grid = form->Grid();
  // Phase 1 for channel 2 through its list, then a match value typed.
  ASSERT_TRUE(grid->StartEdit(1, 2));
  auto* list = qobject_cast<CInPlaceList*>(grid->OpenEditor());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->objectName(), "2186");
  // Channel 2 offers only Phase 1 and the off choice, so index 0 is Phase 1 and is stored as 0.
  list->setCurrentIndex(0);
  QTest::keyClick(list, Qt::Key_Return);
  QCoreApplication::processEvents();
  EXPECT_EQ(grid->CellText(1, 2), "Phase 1");
  EXPECT_EQ(block().ch2Phase, 0);
  EXPECT_EQ(Changed(), 1);
  // The message of an accepted edit carries 0 and 1 as its two parameters.
  const auto& last = main.receiver.received.back();
  EXPECT_EQ(last.wParam, 0u);
  EXPECT_EQ(last.lParam, 1);
  EXPECT_EQ(fixture.modified, 1);

  ASSERT_TRUE(grid->StartEdit(3, 2));
  auto* edit = qobject_cast<CInPlaceEdit*>(grid->OpenEditor());
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->objectName(), "2187");
  edit->setText("250");
  QTest::keyClick(edit, Qt::Key_Return);
  QCoreApplication::processEvents();
  EXPECT_EQ(block().ch2Match1, 250);
  EXPECT_EQ(Changed(), 2);
}

// Phase 0 is seeded because the match cells can be edited only while the channel is in a phase.
// The refusal covers match values 1 and 2; match value 3 may be negative.
TEST_F(XSpeedCounterFormTest, NegativeMatchValueIsRefusedWithoutStoring) {
  block().ch1Phase = 0;
  block().ch1Match1 = 12;
  auto form = MakeForm();
  CGridGtrlEx* grid = form->Grid();
  // Must be in place before the edit ends, since the refusal opens a message box that is then
  // recorded here.
  ScopedMessageBoxes boxes;
  ASSERT_TRUE(grid->StartEdit(3, 1));
  auto* edit = qobject_cast<CInPlaceEdit*>(grid->OpenEditor());
  ASSERT_NE(edit, nullptr);
  edit->setText("-5");
  QTest::keyClick(edit, Qt::Key_Return);
  QCoreApplication::processEvents();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, "Input value is error");
  // A refused edit leaves the old cell text and sends no change message.
  EXPECT_EQ(grid->CellText(3, 1), "12");
  EXPECT_EQ(Changed(), 0);

  ASSERT_TRUE(grid->StartEdit(5, 1));
  edit = qobject_cast<CInPlaceEdit*>(grid->OpenEditor());
  ASSERT_NE(edit, nullptr);
  edit->setText("-5");
  QTest::keyClick(edit, Qt::Key_Return);
  QCoreApplication::processEvents();
  // The same text in row 5 is accepted, stored as -5 and counted as the first change.
  EXPECT_EQ(block().ch1Match3, -5);
  EXPECT_EQ(Changed(), 1);
}

// Opens the editor by keyboard, with Return on the current cell, instead of calling StartEdit.
TEST_F(XSpeedCounterFormTest, ChoosingPhase2OffscreenAddsARowAndLocksChannel2) {
  auto form = MakeForm();
  form->show();
  CGridGtrlEx* grid = form->Grid();
  grid->setCurrentCell(1, 1);
  QTest::keyClick(grid, Qt::Key_Return);
  auto* list = qobject_cast<CInPlaceList*>(grid->OpenEditor());
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count(), 3);
  EXPECT_EQ(list->itemText(1), "Phase 2");
  // The item data is the phase code that ends up in the block, here 1 for "Phase 2".
  EXPECT_EQ(list->itemData(1).toInt(), 1);
  list->setCurrentIndex(1);
  QTest::keyClick(list, Qt::Key_Return);
  QCoreApplication::processEvents();
  EXPECT_EQ(grid->OpenEditor(), nullptr);
  EXPECT_EQ(grid->rowCount(), 8);
  EXPECT_EQ(grid->CellText(7, 0), "  Input port2");
  // The added row has to get the same cell colour as the rows made at the start.
  EXPECT_EQ(grid->CellColor(7, 1), QColor(255, 255, 224));
  EXPECT_EQ(block().ch1Phase, 1);
  // Phase 2 of channel 1 closes the whole channel 2 column, including its phase cell.
  for (int row = 1; row < 8; ++row) EXPECT_FALSE(grid->StartEdit(row, 2)) << row;
  ASSERT_TRUE(grid->StartEdit(7, 1));
  auto* ports = qobject_cast<CInPlaceList*>(grid->OpenEditor());
  ASSERT_NE(ports, nullptr);
  EXPECT_EQ(ports->count(), 8);
  ports->setCurrentIndex(7);
  QTest::keyClick(ports, Qt::Key_Return);
  QCoreApplication::processEvents();
  EXPECT_EQ(block().ch1Port2, 7);
}

// Each click is one change. The setText between the clicks adds none: the total goes from 1 to 2
// across both steps. Unchecking also empties the edit.
TEST_F(XSpeedCounterFormTest, UseDeviceCheckBoxEnablesClearsAndMarks) {
  auto form = MakeForm();
  auto* use = Control<QCheckBox>(form.get(), 2186);
  auto* button = Control<QPushButton>(form.get(), 2187);
  auto* edit = Control<QLineEdit>(form.get(), 2188);
  use->click();
  EXPECT_TRUE(button->isEnabled());
  EXPECT_TRUE(edit->isEnabled());
  EXPECT_EQ(Changed(), 1);
  edit->setText("M0003");
  use->click();
  EXPECT_FALSE(button->isEnabled());
  EXPECT_FALSE(edit->isEnabled());
  EXPECT_EQ(edit->text(), "");
  EXPECT_EQ(Changed(), 2);
}

TEST_F(XSpeedCounterFormTest, DeviceButtonAsksForAnMWordAndStoresTheAnswer) {
  auto form = MakeForm();
  ScopedDeviceChooser chooser;
  // Answers are used in order, one per button click: a device in the map, one that does not
  // resolve, and a cancelled dialog.
  chooser.answers = {QStringLiteral("M0010"), QStringLiteral("Q9999"), std::nullopt};
  auto* edit = Control<QLineEdit>(form.get(), 2188);
  // The button starts disabled, and click() on a disabled button does nothing, so the box has to
  // be checked first. That is the first of the changes counted below.
  Control<QCheckBox>(form.get(), 2186)->click();
  edit->setText("M0001");
  Control<QPushButton>(form.get(), 2187)->click();
  ASSERT_EQ(chooser.calls.size(), 1u);
  EXPECT_EQ(chooser.calls[0].allowedKinds, QStringList{"M"});
  EXPECT_EQ(chooser.calls[0].bitMode, 0);
  EXPECT_EQ(chooser.calls[0].map, &fixture.shipped.map);
  // The dialog starts from the text now in the edit, although that text was never stored.
  EXPECT_EQ(chooser.calls[0].text, "M0001");
  EXPECT_EQ(block().deviceCode, 0x88);
  EXPECT_EQ(block().deviceAddress, 10u);
  EXPECT_EQ(edit->text(), "M0010");
  EXPECT_EQ(Changed(), 2);

  Control<QPushButton>(form.get(), 2187)->click();
  // An answer that does not resolve still counts as a change: the device falls back to the default
  // code 136, which is 0x88, with address 0 and an empty edit.
  EXPECT_EQ(block().deviceCode, 136);
  EXPECT_EQ(block().deviceAddress, 0u);
  EXPECT_EQ(edit->text(), "");
  EXPECT_EQ(Changed(), 3);

  // Cancelled: nothing changes.
  Control<QPushButton>(form.get(), 2187)->click();
  EXPECT_EQ(Changed(), 3);

  // Typing into the edit stores nothing.
  QTest::keyClicks(edit, "M0020");
  // Only an answer from the dialog reaches the block; typed text leaves the address at 0.
  EXPECT_EQ(block().deviceAddress, 0u);
  EXPECT_EQ(Changed(), 3);
}

TEST_F(XSpeedCounterFormTest, FormTableEntry3MakesTheCounterForm) {
  const auto make = kv::ParamFormTableEntry(3);
  ASSERT_NE(make, nullptr);
  // Made without a parent, so the unique_ptr is the sole owner and no parent widget deletes it as
  // well.
  std::unique_ptr<QWidget> form(make(nullptr));
  EXPECT_NE(qobject_cast<CVRKFVParamXSpeedCounter*>(form.get()), nullptr);
  EXPECT_NE(qobject_cast<IVRKParamFormView*>(form.get()), nullptr);
  EXPECT_EQ(form->objectName(), "2035");
}
