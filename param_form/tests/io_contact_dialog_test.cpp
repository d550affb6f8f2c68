// "I/O Contact Setting" and its pages, driven offscreen on the fixture's
// option file (io_contact_fixture.h): which pages open, the OK checks and
// their order, the device fields, each page's rules, the keys, Cancel, and
// the whole road from the EXTENSION form's "Settings" into the image.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

#include "VRKModuleInfo.h"
#include "VRKParamData.h"
#include "VRKSlotInfo.h"
#include "VRKVersionInfo.h"
#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "param_form/forms/ExtSlotRules.h"
#include "param_form/forms/InPlaceEdit.h"
#include "param_form/forms/ParamFilterDialog.h"
#include "param_form/forms/ParamIOInterruptDialog.h"
#include "param_form/forms/ParamIORegisterPages.h"
#include "param_form/forms/ParamIOSetDialog.h"
#include "param_form/forms/VRKFVParamExtSlot.h"
#include "param_form/testing/device_chooser_fake.h"
#include "param_form/testing/io_contact_fixture.h"
#include "platform/message_traits.h"
#include "platform/testing/test_support.h"

namespace io = kv::io_contact;
using kv::testing::IoContactFixture;
using kv::testing::ScopedDeviceChooser;
using kv::testing::ScopedMainWindow;
using kv::testing::ScopedMessageBoxes;
using Kind = io::PageKind;

namespace {

// The series decides which rows can be edited: on 138 the first filter list and most of the
// interrupt rows stay locked, on 130 they do not.
constexpr int kSeries130 = 130;
constexpr int kSeries138 = 138;

template <class T>
T* Find(QWidget* scope, int id) {
  // A null scope gives null, so a search on a page that was not opened fails in the caller's check
  // instead of crashing.
  return scope != nullptr ? scope->findChild<T*>(QString::number(id)) : nullptr;
}

QStringList Items(const QComboBox* list) {
  QStringList items;
  for (int i = 0; list != nullptr && i < list->count(); ++i) items << list->itemText(i);
  return items;
}

QStringList TabTexts(const QTabBar* tabs) {
  QStringList texts;
  for (int i = 0; i < tabs->count(); ++i) texts << tabs->tabText(i);
  return texts;
}

// The user's choice of an entry.
void Choose(QComboBox* list, const QString& text) {
  ASSERT_NE(list, nullptr);
  const int index = list->findText(text);
  ASSERT_GE(index, 0) << text.toStdString();
  list->setCurrentIndex(index);
  // setCurrentIndex does not send activated, which Qt keeps for the user's own choice, so it is
  // emitted here to make the page store the entry.
  emit list->activated(index);
}

// A click on a check box's indicator.
void Tick(QCheckBox* box) {
  ASSERT_NE(box, nullptr);
  // The indicator is at the left edge. A click in the middle of a wide check box could land beyond
  // its text, where the box does not react.
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

QByteArray Block(const CVRKSlotInfo& record) {
  // The buffer is zeroed first, so bytes that MakeBin leaves alone are equal in two blocks and the
  // blocks can be compared as a whole.
  QByteArray block(CVRKSlotInfo::kBlockSize, '\0');
  record.MakeBin(block.data(), kSeries130);
  return block;
}

// Each test works on f.record, the working record that the dialog's pages write into directly.
// Tests that need stored values set them before Open, because the pages show what the record holds
// when they are made.
class IoContactDialogTest : public ::testing::Test {
 protected:
  explicit IoContactDialogTest(int series = kSeries130, int type = 'E') : f(series, type) {}

  void SetUp() override { ASSERT_TRUE(f.loaded); }

  // The dialog with every page, shown and active.
  void Open(int capability = 0x1F) {
    dialog = f.MakeDialog(capability);
    dialog->show();
    dialog->activateWindow();
    // The device fields apply their text when they lose the focus, and focus changes reach a
    // widget only in an active window, so the helper waits for that.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
  }
  CParamIOPage* Page(Kind kind) {
    CParamIOPage* page = dialog->PageOf(kind);
    // Brings the page to the front, because widgets on a hidden page can take neither focus nor a
    // real click. Tests that must not change the tab call PageOf instead.
    if (page != nullptr) dialog->Tabs()->setCurrentIndex(page->GetTabIndex());
    return page;
  }
  // The buttons carry the Windows ids of OK and Cancel, 1 and 2, as their names.
  QPushButton* Ok() { return Find<QPushButton>(dialog.get(), 1); }
  QPushButton* Cancel() { return Find<QPushButton>(dialog.get(), 2); }
  // OK pressed: the box it showed (empty when none) and whether it closed.
  QString PressOk(bool& closed) {
    // The box catcher lives just for this press, so each call sees its own message. At most one
    // box is expected, since OK stops at the first rule that fails.
    ScopedMessageBoxes boxes;
    Ok()->click();
    // click runs the handler before it returns, so the visibility already tells whether the dialog
    // closed.
    closed = !dialog->isVisible();
    if (boxes.shown().empty()) return QString();
    EXPECT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].buttons, kv::Buttons::Ok);
    return boxes.shown()[0].text;
  }
  // A device of the map by name.
  const CVRKDeviceEntity* Device(const char* name) {
    return f.shipped.map.GetDeviceEntity(QString::fromLatin1(name), 0);
  }

  IoContactFixture f;
  // Declared after the fixture and therefore destroyed before it, since the pages point into its
  // record.
  std::unique_ptr<CParamIOSetDialog> dialog;
};

class IoContactWideDialogTest : public IoContactDialogTest {
 protected:
  IoContactWideDialogTest() : IoContactDialogTest(kSeries138, 'A') {}
};

class IoContactMotionTypeDialogTest : public IoContactDialogTest {
 protected:
  // Series 130 as in the base class but type 'A', so a difference in the tabs comes from the type
  // alone.
  IoContactMotionTypeDialogTest() : IoContactDialogTest(kSeries130, 'A') {}
};

// ---- Opening ----

TEST_F(IoContactDialogTest, OpensOnePagePerCapabilityBit) {
  Open();
  EXPECT_EQ(dialog->objectName(), QStringLiteral("2023"));
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("I/O Contact Setting"));
  EXPECT_EQ(dialog->Tabs()->objectName(), QStringLiteral("2122"));
  EXPECT_EQ(Ok()->text(), QStringLiteral("OK"));
  EXPECT_EQ(Cancel()->text(), QStringLiteral("Cancel"));
  EXPECT_EQ(TabTexts(dialog->Tabs()), (QStringList{"FILTER", "Interrupt", "MATRIX", "7 SEGMENT", "SIO"}));
  const char* names[] = {"2010", "2012", "2016", "2017", "2018"};
  // Has to be fatal, because the loop below uses each page without a null check.
  ASSERT_EQ(dialog->PageCount(), 5);
  for (int tab = 0; tab < 5; ++tab) {
    EXPECT_EQ(dialog->Page(tab)->objectName(), QLatin1String(names[tab]));
    EXPECT_EQ(dialog->Page(tab)->GetTabIndex(), tab);
    EXPECT_EQ(dialog->Page(tab)->geometry(), QRect(10, 30, 490, 335));
    EXPECT_EQ(dialog->Page(tab)->isVisible(), tab == 0);
  }
  EXPECT_NE(qobject_cast<CParamFilterDialog*>(dialog->PageOf(Kind::Filter)), nullptr);
  EXPECT_NE(qobject_cast<CParamIOInterruptDialog*>(dialog->PageOf(Kind::Interrupt)), nullptr);
  EXPECT_NE(qobject_cast<CParamIOMatrix*>(dialog->PageOf(Kind::Matrix)), nullptr);
  EXPECT_NE(qobject_cast<CParamIO7Seg*>(dialog->PageOf(Kind::SevenSeg)), nullptr);
  EXPECT_NE(qobject_cast<CParamIOSyncSIO*>(dialog->PageOf(Kind::Sio)), nullptr);
  // The five capability bits have no page of these kinds, and PageOf answers null for a kind that
  // was not opened.
  for (Kind kind : {Kind::Pulse, Kind::Encoder, Kind::Counter, Kind::Pattern})
    EXPECT_EQ(dialog->PageOf(kind), nullptr);

  // A tab change shows only its page.
  dialog->Tabs()->setCurrentIndex(3);
  for (int tab = 0; tab < 5; ++tab) EXPECT_EQ(dialog->Page(tab)->isVisible(), tab == 3);
  // The sixteen lists are read, the pages' and the others'.
  EXPECT_EQ(dialog->OptionLists()[CVRKXMLParamIO::kInterruptTagName].GetSize(), 10);
  EXPECT_EQ(dialog->OptionLists()[CVRKXMLParamIO::kSevenSegOutSeg].GetSize(), 3);
}

TEST_F(IoContactDialogTest, CapabilityPicksThePages) {
  struct Case {
    int capability;
    QStringList tabs;
  };
  // The bits follow the tab order, from FILTER at bit 0 to SIO at bit 4. So 0x08 is bit 3, 7
  // SEGMENT, and 0x12 is bits 1 and 4, Interrupt and SIO.
  for (const Case& c : {Case{0x08, {"7 SEGMENT"}}, Case{0x12, {"Interrupt", "SIO"}}, Case{0x00, {}}}) {
    auto opened = f.MakeDialog(c.capability);
    EXPECT_EQ(TabTexts(opened->Tabs()), c.tabs);
    EXPECT_EQ(opened->PageCount(), c.tabs.size());
  }
}

// The capability offers all five pages, but for this type just the first two bits count.
TEST_F(IoContactMotionTypeDialogTest, MotionTypeGetsOnlyFilterAndInterrupt) {
  Open(0x1F);
  EXPECT_EQ(TabTexts(dialog->Tabs()), (QStringList{"FILTER", "Interrupt"}));
  EXPECT_EQ(dialog->PageOf(Kind::Matrix), nullptr);
  bool closed = false;
  EXPECT_EQ(PressOk(closed), QString());
  EXPECT_TRUE(closed);
}

// Without pages there is no rule to fail, so OK accepts at once.
TEST_F(IoContactDialogTest, NoPagesAndOkClosesAtOnce) {
  Open(0);
  EXPECT_EQ(dialog->Tabs()->count(), 0);
  bool closed = false;
  EXPECT_EQ(PressOk(closed), QString());
  EXPECT_TRUE(closed);
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_F(IoContactDialogTest, UnreadableOptionFileStillOpens) {
  // The option file is read while the dialog is being made, so the box catcher has to exist before
  // that.
  ScopedMessageBoxes boxes;
  dialog = f.MakeDialog(0x1F, f.folder + QStringLiteral("\\missing.xml"));
  ASSERT_EQ(boxes.shown().size(), 1u);  // the reader's message
  // The capability alone decides on the pages. With the file missing they still open, but their
  // lists are empty and the filter lists stay disabled.
  EXPECT_EQ(dialog->PageCount(), 5);
  for (const CObjArray& list : dialog->OptionLists()) EXPECT_EQ(list.GetSize(), 0);
  // The filter page shows no row, the interrupt grid only its header.
  CParamIOPage* filter = dialog->PageOf(Kind::Filter);
  for (int i = 0; i < 8; ++i) EXPECT_FALSE(Find<QComboBox>(filter, 2114 + i)->isEnabled());
  EXPECT_EQ(static_cast<CParamIOInterruptDialog*>(dialog->PageOf(Kind::Interrupt))->Grid()->rowCount(), 1);
  EXPECT_EQ(Find<QComboBox>(dialog->PageOf(Kind::Sio), 2041)->count(), 0);
}

TEST_F(IoContactDialogTest, NewRecordOpensSwitchedOffOnCodeZero) {
  // The block is taken before opening. Merely filling or showing a page must not write to the
  // record, or a Settings call without any edit would alter the slot.
  const QByteArray before = Block(*f.record);
  Open();
  // Every page shown once: opening stores nothing.
  for (int tab = 0; tab < dialog->PageCount(); ++tab) dialog->Tabs()->setCurrentIndex(tab);
  EXPECT_EQ(Block(*f.record), before);
  EXPECT_EQ(f.record->Get7SegOutRegistSeg(), 0);

  CParamIOPage* filter = dialog->PageOf(Kind::Filter);
  EXPECT_FALSE(Find<QCheckBox>(filter, 1005)->isChecked());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Find<QComboBox>(filter, 2114 + i)->currentText(), QStringLiteral("1 ms"));
  CParamIOPage* interrupt = dialog->PageOf(Kind::Interrupt);
  EXPECT_FALSE(Find<QCheckBox>(interrupt, 1017)->isChecked());
  for (int row = 1; row <= 10; ++row)
    EXPECT_EQ(static_cast<CParamIOInterruptDialog*>(interrupt)->Grid()->CellText(row, 1),
              QStringLiteral("Not Use"));
  struct ListCase {
    Kind kind;
    int id;
    const char* current;  // empty: no selection
  };
  // Code 0 names a real entry in each of these lists except the 7-segment COM list, 2125, whose
  // codes start at 1. There 0 means that nothing has been chosen yet.
  const ListCase lists[] = {
      {Kind::Matrix, 2040, "X0-X3"},   {Kind::Matrix, 2041, "Y0-Y7"}, {Kind::SevenSeg, 2125, ""},
      {Kind::SevenSeg, 2041, "Y2-Y9"}, {Kind::Sio, 2041, "Y0-Y3"},    {Kind::Sio, 2042, "None"},
      {Kind::Sio, 2043, "None"},
  };
  for (const ListCase& c : lists) {
    QComboBox* list = Find<QComboBox>(dialog->PageOf(c.kind), c.id);
    ASSERT_NE(list, nullptr) << c.id;
    EXPECT_EQ(list->currentText(), QLatin1String(c.current)) << c.id;
    EXPECT_EQ(list->currentIndex() >= 0, *c.current != '\0') << c.id;
    EXPECT_FALSE(list->isEnabled()) << c.id;
  }
  for (Kind kind : {Kind::Matrix, Kind::SevenSeg, Kind::Sio})
    EXPECT_FALSE(Find<QCheckBox>(dialog->PageOf(kind), 2039)->isChecked());
}

// ---- OK ----

TEST_F(IoContactDialogTest, SharedPortBringsTheMatrixPageToTheFront) {
  // The matrix takes ports 0 to 7 and SEG ports 7 to 14, so they share port 7. COM on 16 to 19 is
  // out of the way and leaves this as the one clash.
  f.record->Set10KeyUsedFlag(1);
  f.record->SetMatrixInnerDeviceCode(Device("M0010")->GetCode());
  f.record->Set10KeyOutRegist(0);  // ports 0-7
  f.record->Set7SegUsedFlag(1);
  f.record->Set7SegmentInnerDeviceCode(Device("M0010")->GetCode());
  f.record->Set7SegOutRegistCom(2);  // ports 16-19
  f.record->Set7SegOutRegistSeg(1);  // ports 7-14
  Open();
  // Starting on another tab makes the move to the matrix page visible. Tab 2 would prove nothing
  // if it were already in front.
  dialog->Tabs()->setCurrentIndex(4);
  bool closed = false;
  EXPECT_EQ(PressOk(closed),
            QStringLiteral("The Output Register of matrix and that of 7-segment have occupied the same port."));
  EXPECT_FALSE(closed);
  EXPECT_EQ(dialog->Tabs()->currentIndex(), 2);
  EXPECT_TRUE(dialog->PageOf(Kind::Matrix)->isVisible());
  EXPECT_FALSE(dialog->PageOf(Kind::Sio)->isVisible());

  // SEG on ports 8-15 clashes with nothing.
  Choose(Find<QComboBox>(Page(Kind::SevenSeg), 2041), QStringLiteral("Y8-Y15"));
  // SEG now takes ports 8 to 15, just past the matrix's port 7, and the same dialog passes the
  // check without being reopened.
  EXPECT_EQ(f.record->Get7SegOutRegistSeg(), 2);
  EXPECT_EQ(PressOk(closed), QString());
  EXPECT_TRUE(closed);
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_F(IoContactDialogTest, AnInvalidFilterPageWinsOverAnInvalidSioPage) {
  f.record->SetFilterUsedFlag(1);
  // The filter is told to use an internal device, but the new record has none, so this rule fails.
  // SIO without a data bit fails as well, and the earlier tab is reported.
  f.record->SetFilterInnerDeviceUsedFlag(1);
  f.record->SetSIOUsedFlag(1);
  Open();
  dialog->Tabs()->setCurrentIndex(4);
  bool closed = false;
  EXPECT_EQ(PressOk(closed), QStringLiteral("The filter device has been set incorrectly."));
  EXPECT_FALSE(closed);
  EXPECT_EQ(dialog->Tabs()->currentIndex(), 0);
  // Mended filter: the SIO page is next.
  f.record->SetFilterInnerDeviceUsedFlag(0);
  EXPECT_EQ(PressOk(closed), QStringLiteral("The data bit of SIO has not been set."));
  EXPECT_EQ(dialog->Tabs()->currentIndex(), 4);
}

TEST_F(IoContactDialogTest, EachRuleKeepsTheDialogOpenOnItsPage) {
  // The code is copied out so that the functions in the table can capture it by value.
  const int m10 = Device("M0010")->GetCode();
  struct Case {
    const char* name;
    std::function<void(CVRKSlotInfo&)> set;
    int tab;  // -1: OK closes
    const char* text;
  };
  // The order of the checks matters when reading these cases: each record breaks one rule and
  // satisfies those before it. The SIO data bit case, for example, has a count and a device, so
  // just the data bit is missing.
  const Case cases[] = {
      {"filter device", [](CVRKSlotInfo& r) { r.SetFilterUsedFlag(1), r.SetFilterInnerDeviceUsedFlag(1); }, 0,
       "The filter device has been set incorrectly."},
      {"interrupt device",
       [](CVRKSlotInfo& r) { r.SetInterruptUsedFlag(1), r.SetInterruptInnerDeviceUsedFlag(1); }, 1,
       "The interrupt device has been set incorrectly."},
      {"matrix device, extensions unchecked", [](CVRKSlotInfo& r) { r.Set10KeyUsedFlag(1); }, 2,
       "The matrix device has been set incorrectly."},
      {"7-segment without COM",
       [m10](CVRKSlotInfo& r) { r.Set7SegUsedFlag(1), r.Set7SegmentInnerDeviceCode(m10); }, 3,
       "The Output Register (COM) has not been set."},
      {"SIO data bit", [m10](CVRKSlotInfo& r) { r.SetSIOUsedFlag(1), r.SetSIOCount(1), r.SetSIODeviceCode(m10); },
       4, "The data bit of SIO has not been set."},
      {"SIO count without device",
       [](CVRKSlotInfo& r) { r.SetSIOUsedFlag(1), r.SetSIODatabit(1), r.SetSIOCount(1); }, 4,
       "The number of data of SIO have not been set."},
      {"matrix and SIO on one port",
       [m10](CVRKSlotInfo& r) {
         // The SIO output register stays at code 0, which is ports 0 to 3, inside the matrix's 0
         // to 7.
         r.Set10KeyUsedFlag(1), r.SetMatrixInnerDeviceCode(m10), r.SetSIOUsedFlag(1), r.SetSIODatabit(1);
         r.SetSIOCount(1), r.SetSIODeviceCode(m10);  // SIO on ports 0-3, matrix on 0-7
       },
       2, "The Output Register of matrix and that of  SIO have occupied the same port."},
      {"every page used and valid",
       [m10](CVRKSlotInfo& r) {
         r.SetFilterUsedFlag(1), r.SetInterruptUsedFlag(1), r.Set10KeyUsedFlag(1), r.SetMatrixInnerDeviceCode(m10);
         // Output register code 1 moves SIO to ports 20 to 23, which keeps it clear of the matrix
         // on 0 to 7.
         r.SetSIOUsedFlag(1), r.SetSIOOutReg(1), r.SetSIODatabit(1), r.SetSIOCount(1), r.SetSIODeviceCode(m10);
       },
       -1, ""},
      {"nothing used", [](CVRKSlotInfo&) {}, -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new record for each case, so that no flag of the previous one can trip a rule. It is
    // filled before Open because the pages are built from it.
    f.record = std::make_unique<CVRKSlotInfo>(0, 10, 0x0064, &f.shipped.map);
    c.set(*f.record);
    Open();
    bool closed = false;
    EXPECT_EQ(PressOk(closed), QLatin1String(c.text));
    EXPECT_EQ(closed, c.tab < 0);
    if (c.tab >= 0) {
      EXPECT_EQ(dialog->Tabs()->currentIndex(), c.tab);
    }
  }
}

// The pages write to the working record as soon as a control changes, and Cancel does not take
// that back. Keeping the stored slot intact is up to the caller, which is why the EXTENSION form
// hands over a copy and drops it on Cancel.
TEST_F(IoContactDialogTest, CancelKeepsThePagesWritesInTheWorkingRecord) {
  Open();
  QCheckBox* use = Find<QCheckBox>(Page(Kind::Sio), 2039);
  Tick(use);
  EXPECT_EQ(f.record->GetSIOUsedFlag(), 1);
  EXPECT_TRUE(Find<QComboBox>(dialog->PageOf(Kind::Sio), 2042)->isEnabled());
  Choose(Find<QComboBox>(dialog->PageOf(Kind::Sio), 2042), QStringLiteral("16 bit"));
  Cancel()->click();
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
  EXPECT_EQ(f.record->GetSIOUsedFlag(), 1);
  EXPECT_EQ(f.record->GetSIODatabit(), 2);
  // Closing freed the pages and the lists.
  EXPECT_EQ(dialog->PageCount(), 0);
  for (const CObjArray& list : dialog->OptionLists()) EXPECT_EQ(list.GetSize(), 0);
}

// ---- Keys ----

TEST_F(IoContactDialogTest, EnterAndEscapeNeverClose) {
  Open();
  CParamIOPage* sio = Page(Kind::Sio);
  QCheckBox* use = Find<QCheckBox>(sio, 2039);
  QComboBox* list = Find<QComboBox>(sio, 2041);
  // The list is disabled until the page is in use, and a disabled list could not take the focus in
  // the loop below.
  Tick(use);
  // OK and Cancel are among the targets because a dialog's push buttons usually react to Enter.
  // Here just a click may press them.
  for (QWidget* target : std::vector<QWidget*>{use, list, Ok(), Cancel(), dialog.get()}) {
    for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
      target->setFocus();
      QTest::keyClick(target, static_cast<Qt::Key>(key));
      EXPECT_TRUE(dialog->isVisible()) << target->objectName().toStdString() << " key " << key;
    }
  }
  EXPECT_EQ(list->currentText(), QStringLiteral("Y0-Y3"));  // a closed list keeps its choice
  // The check box had the keys too, so the flag still being 1 shows that Enter did not toggle it.
  EXPECT_EQ(f.record->GetSIOUsedFlag(), 1);
  // The close box cancels.
  dialog->close();
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

// ---- Device fields ----

struct DeviceFieldCase {
  // One row describes a page's device field. The pointers to the record's getters and setters let
  // a single test run the same steps on each of the five pages.
  Kind kind;
  int useId;     // the page's use check
  // Two stages are possible: on the filter and interrupt pages a second check has to be ticked
  // before the edit is enabled, on the others the use check is enough.
  int deviceId;  // the check that enables the edit (0: the use check alone)
  int editId;
  QStringList kinds;
  int (CVRKSlotInfo::*code)() const;
  int (CVRKSlotInfo::*address)() const;
  void (CVRKSlotInfo::*setCode)(int);
  void (CVRKSlotInfo::*setAddress)(int);
};

// The first four pages take just M devices, while SIO also takes D and Y.
const DeviceFieldCase kDeviceFields[] = {
    {Kind::Filter,
     1005,
     1006,
     1001,
     {"M"},
     &CVRKSlotInfo::GetFilterInnerDeviceCode,
     &CVRKSlotInfo::GetFilterInnerDeviceAddr,
     &CVRKSlotInfo::SetFilterInnerDeviceCode,
     &CVRKSlotInfo::SetFilterInnerDeviceAddr},
    {Kind::Interrupt,
     1017,
     1018,
     1019,
     {"M"},
     &CVRKSlotInfo::GetInterruptInnerDeviceCode,
     &CVRKSlotInfo::GetInterruptInnerDeviceAddr,
     &CVRKSlotInfo::SetInterruptInnerDeviceCode,
     &CVRKSlotInfo::SetInterruptInnerDeviceAddr},
    {Kind::Matrix,
     2039,
     0,
     2129,
     {"M"},
     &CVRKSlotInfo::GetMatrixInnerDeviceCode,
     &CVRKSlotInfo::GetMatrixInnerDeviceAddr,
     &CVRKSlotInfo::SetMatrixInnerDeviceCode,
     &CVRKSlotInfo::SetMatrixInnerDeviceAddr},
    {Kind::SevenSeg,
     2039,
     0,
     2131,
     {"M"},
     &CVRKSlotInfo::Get7SegmentInnerDeviceCode,
     &CVRKSlotInfo::Get7SegmentInnerDeviceAddr,
     &CVRKSlotInfo::Set7SegmentInnerDeviceCode,
     &CVRKSlotInfo::Set7SegmentInnerDeviceAddr},
    {Kind::Sio,
     2039,
     0,
     2044,
     {"M", "D", "Y"},
     &CVRKSlotInfo::GetSIODeviceCode,
     &CVRKSlotInfo::GetSIODeviceAddr,
     &CVRKSlotInfo::SetSIODeviceCode,
     &CVRKSlotInfo::SetSIODeviceAddr},
};

TEST_F(IoContactDialogTest, DeviceFieldOnEveryPage) {
  const CVRKDeviceEntity* m10 = Device("M0010");
  const CVRKDeviceEntity* m20 = Device("M0020");
  ASSERT_NE(m10, nullptr);
  ASSERT_NE(m20, nullptr);
  for (const DeviceFieldCase& c : kDeviceFields) {
    SCOPED_TRACE(c.editId);
    f.record = std::make_unique<CVRKSlotInfo>(0, 10, 0x0064, &f.shipped.map);
    // A stored device opens with its name.
    (f.record.get()->*c.setCode)(m20->GetCode());
    (f.record.get()->*c.setAddress)(m20->GetAddr());
    Open();
    CParamIOPage* page = Page(c.kind);
    QLineEdit* edit = Find<QLineEdit>(page, c.editId);
    QPushButton* button = Find<QPushButton>(page, 1003);
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("Device"));
    EXPECT_EQ(edit->text(), QStringLiteral("M0020"));
    // The stored name is shown even while the page is switched off; just editing it is blocked.
    EXPECT_FALSE(edit->isEnabled());
    Tick(Find<QCheckBox>(page, c.useId));
    if (c.deviceId != 0) {
      EXPECT_FALSE(edit->isEnabled());
      Tick(Find<QCheckBox>(page, c.deviceId));
    }
    ASSERT_TRUE(edit->isEnabled());
    EXPECT_TRUE(button->isEnabled());

    // Typed, then the focus goes elsewhere.
    struct Typed {
      const char* text;
      const char* shown;
      int code;
      int address;
    };
    // A known name is looked up without regard to case and rewritten in its full form, so m0010
    // becomes M0010. Unknown text stays as typed but stores code 0 and address 0, and so does an
    // empty field.
    for (const Typed& t :
         {Typed{"m0010", "M0010", m10->GetCode(), m10->GetAddr()}, Typed{"Q9", "Q9", 0, 0}, Typed{"", "", 0, 0}}) {
      (f.record.get()->*c.setCode)(77);
      (f.record.get()->*c.setAddress)(77);
      edit->setFocus();
      edit->setText(QLatin1String(t.text));
      // setText alone applies nothing; moving the focus to the use check makes the field look its
      // text up. The record was set to 77 before, so the zeros must really have been written.
      Find<QCheckBox>(page, c.useId)->setFocus();
      EXPECT_EQ(edit->text(), QLatin1String(t.shown)) << t.text;
      EXPECT_EQ((f.record.get()->*c.code)(), t.code) << t.text;
      EXPECT_EQ((f.record.get()->*c.address)(), t.address) << t.text;
    }

    // Enter in the edit applies it and the dialog stays open.
    edit->setFocus();
    edit->setText(QStringLiteral("m0020"));
    // Enter applies the text like leaving the field does, but without closing the dialog or moving
    // the focus.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(edit->text(), QStringLiteral("M0020"));
    EXPECT_EQ((f.record.get()->*c.code)(), m20->GetCode());
    EXPECT_EQ((f.record.get()->*c.address)(), m20->GetAddr());
    EXPECT_TRUE(edit->hasFocus());

    // "Device": the chooser gets the kinds, mode 0, the map and the text;
    // its answer is looked up; a cancelled chooser changes nothing.
    ScopedDeviceChooser chooser;
    chooser.answers.push_back(QStringLiteral("m0010"));
    // The empty answer plays a cancelled chooser, which must leave both the text and the record as
    // the first answer set them.
    chooser.answers.push_back(std::nullopt);
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(chooser.calls.size(), 1u);
    EXPECT_EQ(chooser.calls[0].allowedKinds, c.kinds);
    EXPECT_EQ(chooser.calls[0].bitMode, 0);
    EXPECT_EQ(chooser.calls[0].map, &f.shipped.map);
    EXPECT_EQ(chooser.calls[0].text, QStringLiteral("M0020"));
    EXPECT_EQ(edit->text(), QStringLiteral("M0010"));
    EXPECT_EQ((f.record.get()->*c.code)(), m10->GetCode());
    EXPECT_EQ((f.record.get()->*c.address)(), m10->GetAddr());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(chooser.calls.size(), 2u);
    EXPECT_EQ(edit->text(), QStringLiteral("M0010"));
    // The dialog goes before the next round replaces the record that its pages point to.
    dialog.reset();
  }
}

// ---- Filter page ----

TEST_F(IoContactDialogTest, FilterRowsFollowTheTagsAndTheChecks) {
  // Two rows share a port, one for each half, so port B, half 0 is row 2 and code 3 is the fourth
  // entry, 10 ms.
  f.record->SetFilter('B', 0, 3);
  Open();
  CParamIOPage* page = Page(Kind::Filter);
  const char* tags[] = {"X0-X3", "X4-X7", "X8-X11"};
  // The page has eight rows of controls but the option file names just three, so the remaining
  // five stay hidden and disabled.
  for (int i = 0; i < 8; ++i) {
    QLabel* label = Find<QLabel>(page, 2106 + i);
    QComboBox* list = Find<QComboBox>(page, 2114 + i);
    ASSERT_NE(label, nullptr);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(label->isVisible(), i < 3) << i;
    EXPECT_EQ(list->isVisible(), i < 3) << i;
    EXPECT_FALSE(list->isEnabled()) << i;
    if (i < 3) {
      EXPECT_EQ(label->text(), QLatin1String(tags[i]));
      EXPECT_EQ(Items(list), (QStringList{"1 ms", "3 ms", "5 ms", "10 ms"}));
    }
  }
  EXPECT_EQ(Find<QComboBox>(page, 2116)->currentText(), QStringLiteral("10 ms"));  // row 2: port B, half 0

  QCheckBox* use = Find<QCheckBox>(page, 1005);
  QCheckBox* useDevice = Find<QCheckBox>(page, 1006);
  EXPECT_EQ(use->text(), QStringLiteral("Using Filter"));
  EXPECT_EQ(useDevice->text(), QStringLiteral("Using Internal Device"));
  EXPECT_FALSE(useDevice->isEnabled());
  Tick(use);
  EXPECT_EQ(f.record->GetFilterUsedFlag(), 1);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Find<QComboBox>(page, 2114 + i)->isEnabled(), i < 3) << i;
  EXPECT_TRUE(useDevice->isEnabled());
  EXPECT_FALSE(Find<QLineEdit>(page, 1001)->isEnabled());
  EXPECT_FALSE(Find<QPushButton>(page, 1003)->isEnabled());
  Tick(useDevice);
  EXPECT_EQ(f.record->GetFilterInnerDeviceUsedFlag(), 1);
  EXPECT_TRUE(Find<QLineEdit>(page, 1001)->isEnabled());
  EXPECT_TRUE(Find<QPushButton>(page, 1003)->isEnabled());
  // Filter off again: the device field follows although 1006 stays checked.
  Tick(use);
  EXPECT_EQ(f.record->GetFilterUsedFlag(), 0);
  EXPECT_FALSE(Find<QLineEdit>(page, 1001)->isEnabled());
  EXPECT_FALSE(useDevice->isEnabled());
  // The device check keeps its tick while the filter is off, so switching the filter on again
  // brings the device field back as it was.
  EXPECT_TRUE(useDevice->isChecked());
  Tick(use);

  // Each row keeps its own port and half.
  struct Row {
    int row;
    const char* choice;
    int port;
    int half;
    int code;
  };
  for (const Row& r : {Row{0, "5 ms", 'A', 0, 2}, Row{1, "3 ms", 'A', 1, 1}, Row{2, "1 ms", 'B', 0, 0}}) {
    Choose(Find<QComboBox>(page, 2114 + r.row), QLatin1String(r.choice));
    EXPECT_EQ(f.record->GetFilter(r.port, r.half), r.code) << r.row;
  }
  // Port B, half 1 would be row 3, which has no tag. Its code still being 0 shows that no choice
  // wrote to a neighbouring half.
  EXPECT_EQ(f.record->GetFilter('B', 1), 0);
}

TEST_F(IoContactWideDialogTest, FirstFilterListStaysDisabledOnTheWideSeries) {
  Open();
  CParamIOPage* page = Page(Kind::Filter);
  Tick(Find<QCheckBox>(page, 1005));
  // Row 0 stays locked on this series even with the filter in use, while rows 1 and 2 follow the
  // check as usual.
  EXPECT_FALSE(Find<QComboBox>(page, 2114)->isEnabled());
  EXPECT_TRUE(Find<QComboBox>(page, 2115)->isEnabled());
  EXPECT_TRUE(Find<QComboBox>(page, 2116)->isEnabled());
}

// ---- Interrupt page ----

TEST_F(IoContactDialogTest, InterruptGridRowsTypesAndColours) {
  // Port B starts at input 8, so bit 1 is input 9. Row 0 of the grid is the header, which puts
  // input n on row n + 1.
  f.record->SetInterrupt('B', 1, 2);  // input 9, row 10
  Open();
  auto* page = static_cast<CParamIOInterruptDialog*>(Page(Kind::Interrupt));
  CInterruptGridCtrl* grid = page->Grid();
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->objectName(), QStringLiteral("2159"));
  EXPECT_EQ(Find<QWidget>(page, 2159), grid);
  EXPECT_EQ(grid->rowCount(), 11);
  EXPECT_EQ(grid->columnCount(), 2);
  EXPECT_EQ(grid->CellText(0, 0), QStringLiteral("Interrupt Address"));
  EXPECT_EQ(grid->CellText(0, 1), QStringLiteral("Type"));
  EXPECT_EQ(grid->columnWidth(0), 300);
  EXPECT_EQ(grid->columnWidth(1), 120);
  EXPECT_EQ(grid->CellText(1, 0), QStringLiteral("X0"));
  EXPECT_EQ(grid->CellText(10, 0), QStringLiteral("X9"));
  EXPECT_EQ(grid->CellText(10, 1), QStringLiteral("Falling Edge"));

  // Read-only state and colour have to change together, since the colour is what tells the user
  // which cells can be edited.
  auto expectCells = [&](bool editable) {
    for (int row = 1; row < 11; ++row) {
      EXPECT_EQ(grid->IsCellReadOnly(row, 1), !editable) << row;
      EXPECT_EQ(grid->CellColor(row, 1), editable ? QColor(255, 255, 224) : QColor(220, 220, 220)) << row;
    }
  };
  expectCells(false);
  // Row 8 is locked while the interrupt is off, so no editor opens. The same cell opens once the
  // check is ticked.
  EXPECT_FALSE(grid->StartEdit(8, 1));
  QCheckBox* use = Find<QCheckBox>(page, 1017);
  EXPECT_EQ(use->text(), QStringLiteral("Using Interrupt"));
  EXPECT_EQ(Find<QCheckBox>(page, 1018)->text(), QStringLiteral("Using Internal device"));
  Tick(use);
  EXPECT_EQ(f.record->GetInterruptUsedFlag(), 1);
  expectCells(true);

  // Code 3 on row 8 is input 7 of port A.
  ASSERT_TRUE(grid->StartEdit(8, 1));
  auto* list = qobject_cast<CInPlaceList*>(grid->OpenEditor());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(Items(list), (QStringList{"Not Use", "Rising Edge", "Falling Edge", "Both Edges"}));
  list->setCurrentIndex(3);
  // The choice is stored when the list sends activated; moving its index alone writes nothing, as
  // the Escape case below shows.
  emit list->activated(3);
  EXPECT_EQ(f.record->GetInterrupt('A', 7), 3);
  EXPECT_EQ(grid->CellText(8, 1), QStringLiteral("Both Edges"));

  // Escape in the list stores nothing.
  ASSERT_TRUE(grid->StartEdit(3, 1));
  list = qobject_cast<CInPlaceList*>(grid->OpenEditor());
  ASSERT_NE(list, nullptr);
  list->setCurrentIndex(1);
  // The open list takes Escape for itself: it closes without storing, and the dialog stays open.
  QTest::keyClick(list, Qt::Key_Escape);
  EXPECT_EQ(grid->OpenEditor(), nullptr);
  EXPECT_EQ(f.record->GetInterrupt('A', 2), 0);
  EXPECT_EQ(grid->CellText(3, 1), QStringLiteral("Not Use"));
  EXPECT_TRUE(dialog->isVisible());

  Tick(use);
  expectCells(false);
}

TEST_F(IoContactWideDialogTest, InterruptRowsOneToEightAreFixedButRowFive) {
  Open();
  auto* page = static_cast<CParamIOInterruptDialog*>(Page(Kind::Interrupt));
  CInterruptGridCtrl* grid = page->Grid();
  QCheckBox* use = Find<QCheckBox>(page, 1017);
  // The check starts unticked, so the first round ticks it and the second unticks it. That also
  // shows that unlocked rows are locked again.
  for (bool used : {true, false}) {
    SCOPED_TRACE(used);
    if (use->isChecked() != used) Tick(use);
    for (int row = 1; row <= 10; ++row) {
      // Row 5 is input 4, and rows 9 and 10 are inputs 8 and 9. Just these can be edited on this
      // series, and just while the interrupt is in use.
      const bool editable = used && (row == 5 || row > 8);
      EXPECT_EQ(grid->IsCellReadOnly(row, 1), !editable) << row;
      EXPECT_EQ(grid->CellColor(row, 1), editable ? QColor(255, 255, 224) : QColor(220, 220, 220)) << row;
    }
  }
}

// ---- 7-segment page ----

TEST_F(IoContactDialogTest, ComChoiceLeavesTheSegRegistersOnOtherPorts) {
  Open();
  CParamIOPage* page = Page(Kind::SevenSeg);
  Tick(Find<QCheckBox>(page, 2039));
  QComboBox* com = Find<QComboBox>(page, 2125);
  QComboBox* seg = Find<QComboBox>(page, 2041);
  EXPECT_EQ(Items(seg), (QStringList{"Y2-Y9", "Y7-Y14", "Y8-Y15"}));
  Choose(com, QStringLiteral("Y0-Y3"));
  EXPECT_EQ(f.record->Get7SegOutRegistCom(), 1);
  // COM on ports 0 to 3 overlaps Y2-Y9 at ports 2 and 3, so that entry leaves the SEG list. The
  // SEG register stored before is no longer possible, and the first remaining one takes its place.
  EXPECT_EQ(Items(seg), (QStringList{"Y7-Y14", "Y8-Y15"}));
  EXPECT_EQ(seg->currentText(), QStringLiteral("Y7-Y14"));
  // The stored code is the position in the option file's list and not in the shortened one. Y7-Y14
  // is shown first here but keeps code 1.
  EXPECT_EQ(f.record->Get7SegOutRegistSeg(), 1);
  EXPECT_EQ(Items(com), (QStringList{"Y0-Y3", "Y16-Y19"}));
  EXPECT_EQ(com->currentText(), QStringLiteral("Y0-Y3"));
  Choose(com, QStringLiteral("Y16-Y19"));
  EXPECT_EQ(Items(seg), (QStringList{"Y2-Y9", "Y7-Y14", "Y8-Y15"}));
  // COM on 16 to 19 overlaps nothing, so Y2-Y9 returns. The COM choice selects the first SEG entry
  // again instead of keeping Y7-Y14.
  EXPECT_EQ(f.record->Get7SegOutRegistSeg(), 0);
  Choose(seg, QStringLiteral("Y8-Y15"));
  EXPECT_EQ(f.record->Get7SegOutRegistSeg(), 2);
}

TEST_F(IoContactDialogTest, StoredSegIsSelectedUnderTheStoredCom) {
  f.record->Set7SegOutRegistCom(1);  // ports 0-3
  // Code 2 has to find Y8-Y15 although COM on 0 to 3 has removed the first entry, which leaves
  // Y8-Y15 at index 1.
  f.record->Set7SegOutRegistSeg(2);  // ports 8-15
  Open();
  CParamIOPage* page = dialog->PageOf(Kind::SevenSeg);
  EXPECT_EQ(Find<QComboBox>(page, 2125)->currentText(), QStringLiteral("Y0-Y3"));
  EXPECT_EQ(Items(Find<QComboBox>(page, 2041)), (QStringList{"Y7-Y14", "Y8-Y15"}));
  EXPECT_EQ(Find<QComboBox>(page, 2041)->currentText(), QStringLiteral("Y8-Y15"));
}

// ---- Register pages ----

TEST_F(IoContactDialogTest, RegisterPagesStoreTheirChoices) {
  Open();
  struct Case {
    Kind kind;
    const char* useText;
    int id;
    const char* choice;
    int (CVRKSlotInfo::*stored)() const;
    int code;
  };
  const Case cases[] = {
      {Kind::Matrix, "Use 16Key(MATRIX)", 2040, "X4-X7", &CVRKSlotInfo::Get10KeyInRegist, 1},
      {Kind::Matrix, "Use 16Key(MATRIX)", 2041, "Y16-Y23", &CVRKSlotInfo::Get10KeyOutRegist, 1},
      {Kind::Sio, "Using SIO", 2041, "Y20-Y23", &CVRKSlotInfo::GetSIOOutReg, 1},
      {Kind::Sio, "Using SIO", 2042, "16 bit", &CVRKSlotInfo::GetSIODatabit, 2},
      {Kind::Sio, "Using SIO", 2043, "2 words", &CVRKSlotInfo::GetSIOCount, 2},
  };
  for (const Case& c : cases) {
    CParamIOPage* page = Page(c.kind);
    QCheckBox* use = Find<QCheckBox>(page, 2039);
    EXPECT_EQ(use->text(), QLatin1String(c.useText));
    // Tick toggles, so it is skipped when an earlier case has already switched the same page on.
    if (!use->isChecked()) Tick(use);
    Choose(Find<QComboBox>(page, c.id), QLatin1String(c.choice));
    EXPECT_EQ((f.record.get()->*c.stored)(), c.code) << c.id;
  }
  EXPECT_EQ(f.record->Get10KeyUsedFlag(), 1);
  EXPECT_EQ(f.record->GetSIOUsedFlag(), 1);
  // "Device Extensions" stores its flag and enables nothing.
  struct Extension {
    Kind kind;
    int id;
    int (CVRKSlotInfo::*stored)() const;
  };
  for (const Extension& e : {Extension{Kind::Matrix, 2128, &CVRKSlotInfo::GetMatrixInnerDeviceUsedFlag},
                             Extension{Kind::SevenSeg, 2130, &CVRKSlotInfo::Get7SegmentInnerDeviceUsedFlag},
                             Extension{Kind::Sio, 2132, &CVRKSlotInfo::GetSIOInnerDeviceUsedFlag}}) {
    CParamIOPage* page = Page(e.kind);
    QCheckBox* use = Find<QCheckBox>(page, 2039);
    if (!use->isChecked()) Tick(use);
    QCheckBox* extension = Find<QCheckBox>(page, e.id);
    ASSERT_NE(extension, nullptr) << e.id;
    EXPECT_EQ(extension->text(), QStringLiteral("Device Extensions"));
    Tick(extension);
    EXPECT_EQ((f.record.get()->*e.stored)(), 1) << e.id;
    // Switching the page off disables the extension check too, but its stored flag is not touched
    // by this test's checks, which look at the controls.
    Tick(use);  // off: every other control follows
    EXPECT_FALSE(extension->isEnabled()) << e.id;
    for (QComboBox* list : page->findChildren<QComboBox*>()) EXPECT_FALSE(list->isEnabled()) << e.id;
    EXPECT_FALSE(Find<QPushButton>(page, 1003)->isEnabled()) << e.id;
  }
}

// ---- From the EXTENSION form ----

TEST(IoContactFromExtensionForm, SettingsWritesTheSlotIntoTheImage) {
  ScopedMainWindow main;
  IoContactFixture f(kSeries130, 'E');
  ASSERT_TRUE(f.loaded);
  QByteArray buffer(kParamImageCapacity, '\0');
  int modified = 0;
  // The data works on the raw buffer and on the modified counter, so both are declared before it
  // and outlive it.
  CVRKParamData data(&f.shipped.map, buffer.data(), nullptr, &modified, kSeries130, 'E');
  auto module = std::make_unique<CVRKModuleInfo>(10, QStringLiteral("IO32"));
  auto version = std::make_unique<CVRKVersionInfo>();
  version->SetModuleCode(10);
  version->SetVersion(0x0064);
  version->SetName(QStringLiteral("V1.00"));
  version->SetIOFile(f.StoredPath());
  version->SetCapability(0x1F);
  module->AddVersion(std::move(version));
  ASSERT_EQ(data.AddModule(std::move(module)), 1);
  data.ParsingBin(buffer.constData(), static_cast<int>(buffer.size()));

  CVRKFVParamExtSlot form;
  kv::send<kv::wm::UM_PARAM_SET_DATALIST>(&form, 0, &data);
  kv::send<kv::wm::UM_PARAM_SET_DATALIST_DEVICE_MAP>(&form, 1, &f.shipped.map);
  form.OnInitialUpdate();
  const kv::ext_slot::RowIds& ids = kv::ext_slot::kRowIds[0];
  QComboBox* modules = Find<QComboBox>(&form, ids.module);
  // The module comes first, because its handler fills the version list that the next choice
  // searches.
  Choose(modules, QStringLiteral("IO32"));
  Choose(Find<QComboBox>(&form, ids.version), QStringLiteral("V1.00"));

  const CVRKDeviceEntity* d100 = f.shipped.map.GetDeviceEntity(QStringLiteral("D0100"), 0);
  ASSERT_NE(d100, nullptr);
  bool scripted = false;
  // Clicking Settings does not return until the dialog closes, so the steps inside it are queued
  // beforehand. The zero timer fires in the dialog's own event loop.
  QTimer::singleShot(0, [&] {
    CParamIOSetDialog* dialog = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<CParamIOSetDialog*>(top); d != nullptr && d->isVisible()) dialog = d;
    // If no dialog is visible, scripted stays false and the test fails after the click.
    if (dialog == nullptr) return;
    CParamIOPage* sio = dialog->PageOf(Kind::Sio);
    dialog->Tabs()->setCurrentIndex(sio->GetTabIndex());
    Find<QCheckBox>(sio, 2039)->click();
    Choose(Find<QComboBox>(sio, 2041), QStringLiteral("Y20-Y23"));
    Choose(Find<QComboBox>(sio, 2042), QStringLiteral("8 bit"));
    Choose(Find<QComboBox>(sio, 2043), QStringLiteral("2 words"));
    QLineEdit* edit = Find<QLineEdit>(sio, 2044);
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("D0100"));
    QTest::keyClick(edit, Qt::Key_Return);
    // Taken after Enter in the device field and before OK, so it proves both that the steps ran
    // and that Enter left the dialog open.
    scripted = dialog->isVisible();
    // Ends the dialog's event loop; without this press the Settings click would not return.
    Find<QPushButton>(dialog, 1)->click();
  });
  QPushButton* settings = Find<QPushButton>(&form, ids.settings);
  ASSERT_NE(settings, nullptr);
  ASSERT_TRUE(settings->isEnabled());
  settings->click();
  ASSERT_TRUE(scripted);

  const CVRKSlotInfo* stored = data.GetUserSlotInfo(0);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->GetModuleCode(), 10);
  EXPECT_EQ(stored->GetSIOUsedFlag(), 1);
  EXPECT_EQ(stored->GetSIOOutReg(), 1);
  EXPECT_EQ(stored->GetSIODatabit(), 1);
  EXPECT_EQ(stored->GetSIOCount(), 2);
  EXPECT_EQ(stored->GetSIODeviceCode(), d100->GetCode());
  EXPECT_EQ(stored->GetSIODeviceAddr(), d100->GetAddr());
  EXPECT_EQ(modified, 1);
  // The image holds the slot's block.
  EXPECT_EQ(static_cast<unsigned char>(buffer.at(503)), 1u);
  // A blank record reads the slot's block straight from the buffer, so the values below come from
  // the image and not from the data's own record. ParsingBin has to report the full block size as
  // read.
  CVRKSlotInfo image(0, 0, 0, &f.shipped.map);
  ASSERT_EQ(image.ParsingBin(buffer.constData() + 4600, CVRKSlotInfo::kBlockSize), CVRKSlotInfo::kBlockSize);
  EXPECT_EQ(image.GetModuleCode(), 10);
  EXPECT_EQ(image.GetSIOUsedFlag(), 1);
  EXPECT_EQ(image.GetSIOOutReg(), 1);
  EXPECT_EQ(image.GetSIODatabit(), 1);
  EXPECT_EQ(image.GetSIOCount(), 2);
  EXPECT_EQ(image.GetSIODeviceCode(), d100->GetCode());
  EXPECT_EQ(image.GetSIODeviceAddr(), d100->GetAddr());
}

}  // namespace
