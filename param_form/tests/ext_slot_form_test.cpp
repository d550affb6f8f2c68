// The EXTENSION form and the slot copy dialog, on the fixture's catalogue
// (10 "AA" with V1.00 and V2.00, 20 "BB") and user slots 0, 2 and 5.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

#include "VRKParamFormView.h"
#include "foundation/messages/VRKMessageStr.h"
#include "param_form/forms/ExtSlotRules.h"
#include "param_form/forms/ParamFormTable.h"
#include "param_form/forms/VRKFVParamExtSlot.h"
#include "param_form/forms/VRKSlotCopyDialog.h"
#include "param_form/model/VRKMotionPatternItem.h"
#include "param_form/model/VRKTovicPlcParamFormMessages.h"
#include "param_form/testing/ext_slot_form_fixture.h"
#include "param_form/testing/io_contact_runner_fake.h"
#include "platform/testing/test_support.h"

namespace rules = kv::ext_slot;
using kv::testing::ExtSlotFormFixture;
using kv::testing::ScopedIoContactRunner;
using kv::testing::ScopedMainWindow;
using kv::testing::ScopedMessageBoxes;

namespace {

// The null check sits in the loop condition, so a list that was not found gives an empty result,
// and the comparison fails instead of the program crashing.
QStringList Items(const QComboBox* list) {
  QStringList items;
  for (int i = 0; list != nullptr && i < list->count(); ++i) items << list->itemText(i);
  return items;
}

}  // namespace

// Drives the form as a user would and then checks three places: the records in f.data, the image
// the fixture counts slots in, and the change reports. Members are destroyed in reverse order, so
// the form goes first, then the fixture it was made from, and the main window that receives its
// messages last.
class ExtSlotFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with form
    // still null.
    ASSERT_TRUE(f.loaded);
    form = f.MakeForm();
  }
  // Rows count from 0 and equal the user slot number, so ModuleList(2) shows user slot 2. The row
  // indexes kRowIds unchecked and has to stay below rules::kRows.
  QComboBox* ModuleList(int row) { return Find<QComboBox>(rules::kRowIds[static_cast<std::size_t>(row)].module); }
  QComboBox* VersionList(int row) { return Find<QComboBox>(rules::kRowIds[static_cast<std::size_t>(row)].version); }
  QPushButton* Settings(int row) { return Find<QPushButton>(rules::kRowIds[static_cast<std::size_t>(row)].settings); }
  template <class T>
  T* Find(int id) {
    // The controls carry their decimal id as object name, and the search covers nested children
    // such as those in group boxes. A wrong id or a wrong widget type both give null.
    return form->findChild<T*>(QString::number(id));
  }
  // The user's choice in row 1's module list.
  void Choose(int row, const QString& module) {
    // findText gives -1 for a text that is not in the list. The assertion then leaves this helper
    // but not the calling test, which goes on with the list unchanged.
    const int index = ModuleList(row)->findText(module);
    ASSERT_GE(index, 0);
    ModuleList(row)->setCurrentIndex(index);
    // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the
    // signal is emitted by hand to reach the form's handler.
    emit ModuleList(row)->activated(index);
  }
  // Counts the change messages that reached the main window. This is separate from f.modified, and
  // a change is expected to show in both.
  int Changes() const { return main.receiver.count(kv::UM_PROGRAM_CHANGED); }
  template <typename Msg>
  int Send() {
    // Returns the form's answer to the message. For UM_PARAM_RELEASE_DATA, 1 lets the window go
    // and 0 keeps it open.
    return kv::send<Msg>(form.get());
  }

  ScopedMainWindow main;
  ExtSlotFormFixture f;
  std::unique_ptr<CVRKFVParamExtSlot> form;
};

TEST(ParamFormTable, EntryOneMakesTheExtensionForm) {
  const ParamFormFactory make = kv::ParamFormTableEntry(1);
  ASSERT_NE(make, nullptr);
  // The widget is made without a parent, so nothing else would delete it and the pointer has to
  // own it.
  std::unique_ptr<QWidget> made(make(nullptr));
  EXPECT_EQ(made->objectName(), QStringLiteral("2000"));
  EXPECT_NE(qobject_cast<IVRKParamFormView*>(made.get()), nullptr);
}

// Checks the rules without a form: each decision depends just on the version chosen in the row,
// the record stored in the slot and two flags.
TEST(ExtSlotRules, Decisions) {
  ExtSlotFormFixture f;
  ASSERT_TRUE(f.loaded);
  const CVRKModuleInfo& aa = *f.data->GetModule(ExtSlotFormFixture::kAA);
  // Version numbers are hundredths: 0x00C8 is 200, so V2.00, the second entry and index 1. The
  // unknown 0x0999 falls back to index 0 rather than to -1.
  EXPECT_EQ(rules::VersionIndex(aa, 0x00C8), 1);
  EXPECT_EQ(rules::VersionIndex(aa, 0x0999), 0);
  CVRKVersionInfo* v2 = aa.GetVersion(1);
  CVRKVersionInfo* bb = f.data->GetModule(ExtSlotFormFixture::kBB)->GetVersion(0);
  const CVRKSlotInfo* slot0 = f.data->GetUserSlotInfo(0);  // AA

  // No version means there is nothing to set. The same module (AA on AA) continues from a copy of
  // the record, another module (BB on AA) needs the user's consent, and an empty slot starts a new
  // record.
  EXPECT_EQ(rules::SettingsDecision(nullptr, slot0), rules::SettingsStep::Nothing);
  EXPECT_EQ(rules::SettingsDecision(v2, slot0), rules::SettingsStep::Clone);
  EXPECT_EQ(rules::SettingsDecision(bb, slot0), rules::SettingsStep::Ask);
  EXPECT_EQ(rules::SettingsDecision(bb, nullptr), rules::SettingsStep::New);

  using C = rules::CommitStep;
  // With a version chosen, commit fills an empty slot but leaves an existing record alone, even
  // one of another module; replacing that is the job of the Settings button.
  EXPECT_EQ(rules::CommitDecision(v2, nullptr, false, false), C::MakeDefault);
  EXPECT_EQ(rules::CommitDecision(v2, slot0, true, true), C::Keep);
  EXPECT_EQ(rules::CommitDecision(bb, slot0, true, true), C::Keep);  // another module's record stays
  // Without a version the flags decide: the record is deleted when one of them is set and kept
  // when both are false. That last case protects records whose module the catalogue does not know.
  EXPECT_EQ(rules::CommitDecision(nullptr, slot0, true, false), C::Delete);
  EXPECT_EQ(rules::CommitDecision(nullptr, slot0, false, false), C::Keep);  // unknown module kept
  EXPECT_EQ(rules::CommitDecision(nullptr, slot0, false, true), C::Delete);
  EXPECT_EQ(rules::CommitDecision(nullptr, nullptr, false, true), C::Keep);

  const auto made = rules::NewRecord(3, *v2, &f.shipped.map);
  EXPECT_EQ(made->GetSlotNo(), 3);
  EXPECT_EQ(made->GetModuleCode(), ExtSlotFormFixture::kAA);
  EXPECT_EQ(made->GetVersion(), 0x00C8);
  // The number in the text is one higher than the slot index and has two digits, so slot 0 reads
  // [01]. An empty slot keeps the bracket and the blank after it.
  EXPECT_EQ(rules::SlotText(*f.data, 0, slot0), QStringLiteral("[01] AA"));
  EXPECT_EQ(rules::SlotText(*f.data, 1, nullptr), QStringLiteral("[02] "));
}

// Filling and enabling are independent. Rows 2 and 5 show their stored modules although just row 0
// can be operated.
TEST_F(ExtSlotFormTest, OpeningShowsEveryRow) {
  EXPECT_EQ(form->objectName(), QStringLiteral("2000"));
  for (int row = 0; row < rules::kRows; ++row) {
    SCOPED_TRACE(row);
    // [NONE] takes index 0, so AA is index 1 and BB index 2. Later tests select modules by these
    // numbers.
    EXPECT_EQ(Items(ModuleList(row)), (QStringList{"[NONE]", "AA", "BB"}));
    EXPECT_EQ(ModuleList(row)->isEnabled(), row == 0);
    EXPECT_EQ(VersionList(row)->isEnabled(), row == 0);
    EXPECT_EQ(Settings(row)->isEnabled(), row == 0);
  }
  EXPECT_EQ(ModuleList(0)->currentText(), QStringLiteral("AA"));
  EXPECT_EQ(Items(VersionList(0)), (QStringList{"V1.00", "V2.00"}));
  EXPECT_EQ(VersionList(0)->currentText(), QStringLiteral("V2.00"));
  EXPECT_EQ(ModuleList(1)->currentText(), QStringLiteral("[NONE]"));
  EXPECT_EQ(VersionList(1)->count(), 0);
  EXPECT_EQ(ModuleList(2)->currentText(), QStringLiteral("BB"));
  EXPECT_EQ(VersionList(2)->currentText(), QStringLiteral("B1.00"));
  EXPECT_EQ(VersionList(5)->currentText(), QStringLiteral("V1.00"));
  // Filling the form marks nothing.
  EXPECT_EQ(Changes(), 0);
  EXPECT_EQ(f.modified, 0);
}

TEST_F(ExtSlotFormTest, UnknownVersionSelectsTheFirstAndUnknownModuleShowsNone) {
  // Store changes the data behind the open form, so OnInitialUpdate has to run again before the
  // rows can show it.
  f.Store(0, ExtSlotFormFixture::kAA, 0x0999);
  f.Store(1, 77, 0x0064);
  form->OnInitialUpdate();
  EXPECT_EQ(VersionList(0)->currentText(), QStringLiteral("V1.00"));
  EXPECT_EQ(ModuleList(1)->currentText(), QStringLiteral("[NONE]"));
  EXPECT_EQ(VersionList(1)->count(), 0);
}

TEST_F(ExtSlotFormTest, UploadedGroupIsHiddenButFilled) {
  f.StoreUploaded(0, ExtSlotFormFixture::kAA, 0x0064);
  f.StoreUploaded(3, 77, 0x0064);
  form->OnInitialUpdate();
  auto* module0 = Find<QLineEdit>(1048);
  ASSERT_NE(module0, nullptr);
  // The form is not shown here, so isVisible would be false for every child. isVisibleTo asks
  // whether the field would appear once the form does, which tells a field hidden on purpose from
  // one that is merely not shown yet.
  EXPECT_FALSE(module0->isVisibleTo(form.get()));
  EXPECT_FALSE(Find<QPushButton>(CVRKFVParamExtSlot::kCopy)->isVisibleTo(form.get()));
  EXPECT_EQ(module0->text(), QStringLiteral("AA"));
  EXPECT_EQ(Find<QLineEdit>(1002)->text(), QStringLiteral("V1.00"));
  // The module fields run from 1048 for slot 0, so 1051 is slot 3 with its unknown module and 1049
  // the empty slot 1. The version fields run from 1002 in the same way, so 1005 is slot 3 again
  // and stays blank.
  EXPECT_EQ(Find<QLineEdit>(1051)->text(), QStringLiteral("[NONE]"));  // unknown module
  EXPECT_EQ(Find<QLineEdit>(1049)->text(), QStringLiteral("[NONE]"));
  EXPECT_EQ(Find<QLineEdit>(1005)->text(), QString());
}

// Choosing [NONE] takes effect at once, without waiting for the commit: the record goes, the image
// is rebuilt from three slots to two, and the change is reported once.
TEST_F(ExtSlotFormTest, NoneEmptiesOnlyThatSlot) {
  ASSERT_EQ(f.ImageSlotCount(), 3u);
  Choose(0, QStringLiteral("[NONE]"));
  EXPECT_EQ(f.data->GetUserSlotInfo(0), nullptr);
  ASSERT_NE(f.data->GetUserSlotInfo(2), nullptr);
  EXPECT_EQ(f.data->GetUserSlotInfo(2)->GetModuleCode(), ExtSlotFormFixture::kBB);
  ASSERT_NE(f.data->GetUserSlotInfo(5), nullptr);
  EXPECT_EQ(f.ImageSlotCount(), 2u);
  EXPECT_EQ(VersionList(0)->count(), 0);
  EXPECT_EQ(f.modified, 1);
  EXPECT_EQ(Changes(), 1);
}

// Changing the module by itself stores nothing. The old record is still the same object, so the
// user can go back without losing its settings.
TEST_F(ExtSlotFormTest, AnotherModuleListsItsVersionsAndKeepsTheRecord) {
  const CVRKSlotInfo* before = f.data->GetUserSlotInfo(0);
  Choose(0, QStringLiteral("BB"));
  EXPECT_EQ(Items(VersionList(0)), QStringList{"B1.00"});
  // No version is preselected. Until the user picks one, Settings does nothing, and a commit in
  // this state would delete the record, as CommitWritesTheRowsBack shows for slot 2.
  EXPECT_EQ(VersionList(0)->currentIndex(), -1);
  EXPECT_EQ(f.data->GetUserSlotInfo(0), before);
  EXPECT_EQ(before->GetModuleCode(), ExtSlotFormFixture::kAA);
  EXPECT_EQ(Changes(), 0);
}

TEST_F(ExtSlotFormTest, SettingsWithoutVersionDoesNothing) {
  // Takes the place of the I/O contact dialog and notes each call in runs, so an empty list proves
  // that the button did not open the dialog.
  ScopedIoContactRunner runner;
  Choose(0, QStringLiteral("BB"));
  QTest::mouseClick(Settings(0), Qt::LeftButton);
  EXPECT_TRUE(runner.runs.empty());
}

TEST_F(ExtSlotFormTest, SettingsOnTheSameModuleWorksOnAClone) {
  ScopedIoContactRunner runner;
  // The edit is applied to the record in both runs, the cancelled one included. The stored record
  // still having flag 0 after Cancel therefore proves that the dialog worked on a copy.
  runner.edit = [](CVRKSlotInfo& r) { r.SetFilterUsedFlag(1); };
  const CVRKSlotInfo* old = f.data->GetUserSlotInfo(0);

  runner.answers.push_back(0);  // Cancel keeps the old record
  QTest::mouseClick(Settings(0), Qt::LeftButton);
  ASSERT_EQ(runner.runs.size(), 1u);
  EXPECT_NE(runner.runs[0].record, old);
  EXPECT_EQ(f.data->GetUserSlotInfo(0), old);
  EXPECT_EQ(old->GetFilterUsedFlag(), 0);
  EXPECT_EQ(Changes(), 0);

  // No answer is queued any more, and the fake then counts the run as OK.
  QTest::mouseClick(Settings(0), Qt::LeftButton);  // OK stores it
  ASSERT_EQ(runner.runs.size(), 2u);
  const auto& run = runner.runs[1];
  EXPECT_EQ(run.typeCode, 'A');
  EXPECT_EQ(run.map, &f.shipped.map);
  EXPECT_EQ(run.optionFile, QStringLiteral("8241\\aa2.xml"));
  EXPECT_EQ(run.capability, 0x001F);
  EXPECT_EQ(run.slotNo, 0);
  EXPECT_EQ(run.version, 0x00C8);
  // The edited copy itself becomes the stored record, so the data replaced the old one. The
  // pointer old is not read again from here on.
  EXPECT_EQ(f.data->GetUserSlotInfo(0), run.record);
  EXPECT_EQ(f.data->GetUserSlotInfo(0)->GetFilterUsedFlag(), 1);
  EXPECT_EQ(f.modified, 1);
  // Has to be fatal, because back() on an empty list in the next line is undefined.
  ASSERT_EQ(Changes(), 1);
  EXPECT_EQ(main.receiver.received.back().lParam, 1);
}

TEST_F(ExtSlotFormTest, SettingsOnAnotherModuleAsksFirst) {
  ScopedMessageBoxes boxes;
  ScopedIoContactRunner runner;
  const CVRKSlotInfo* old = f.data->GetUserSlotInfo(0);
  Choose(0, QStringLiteral("BB"));
  // Settings reads the version list's current index when it is clicked, so setting the index is
  // enough here and no activated signal is needed.
  VersionList(0)->setCurrentIndex(0);

  // No and Cancel have the same effect: the dialog does not open and the stored record stays the
  // same object.
  for (kv::Answer answer : {kv::Answer::No, kv::Answer::Cancel}) {
    boxes.answer(answer);
    Settings(0)->click();
  }
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[0].text, rules::kInconsistent);
  EXPECT_EQ(boxes.shown()[0].buttons, kv::Buttons::YesNoCancel);
  EXPECT_TRUE(runner.runs.empty());
  EXPECT_EQ(f.data->GetUserSlotInfo(0), old);

  boxes.answer(kv::Answer::Yes);  // Yes, then Cancel in the dialog
  runner.answers.push_back(0);
  Settings(0)->click();
  ASSERT_EQ(runner.runs.size(), 1u);
  // After Yes the dialog gets a new BB record for slot 0, in version 0x0064, which is 100 and so
  // B1.00. The AA record is given up when the dialog ends with OK and not at the Yes, so Cancel
  // here still keeps it.
  EXPECT_EQ(runner.runs[0].slotNo, 0);
  EXPECT_EQ(runner.runs[0].moduleCode, ExtSlotFormFixture::kBB);
  EXPECT_EQ(runner.runs[0].version, 0x0064);
  EXPECT_EQ(f.data->GetUserSlotInfo(0), old);

  boxes.answer(kv::Answer::Yes);  // Yes, then OK
  Settings(0)->click();
  ASSERT_NE(f.data->GetUserSlotInfo(0), nullptr);
  EXPECT_EQ(f.data->GetUserSlotInfo(0)->GetModuleCode(), ExtSlotFormFixture::kBB);
}

TEST_F(ExtSlotFormTest, CommitWritesTheRowsBack) {
  // Row 2 (slot 1): a version with no record makes a default record; row 3
  // (slot 2): a module without a version deletes the record.
  ModuleList(1)->setCurrentIndex(1);
  // Rows 1 and 2 are disabled, which stops a user's clicks but not signals sent from code, so the
  // handler still runs and fills the version list needed in the next step.
  emit ModuleList(1)->activated(1);
  VersionList(1)->setCurrentIndex(1);
  ModuleList(2)->setCurrentIndex(1);
  emit ModuleList(2)->activated(1);
  EXPECT_EQ(Send<kv::wm::UM_PARAM_RELEASE_DATA>(), 1);
  ASSERT_NE(f.data->GetUserSlotInfo(1), nullptr);
  EXPECT_EQ(f.data->GetUserSlotInfo(1)->GetSlotNo(), 1);
  EXPECT_EQ(f.data->GetUserSlotInfo(1)->GetModuleCode(), ExtSlotFormFixture::kAA);
  EXPECT_EQ(f.data->GetUserSlotInfo(1)->GetVersion(), 0x00C8);
  EXPECT_EQ(f.data->GetUserSlotInfo(2), nullptr);
  ASSERT_NE(f.data->GetUserSlotInfo(5), nullptr);
  // The count is unchanged because one slot was added and one removed: slots 0, 2 and 5 become 0,
  // 1 and 5.
  EXPECT_EQ(f.ImageSlotCount(), 3u);
  EXPECT_EQ(f.modified, 1);
}

TEST_F(ExtSlotFormTest, CommitWithoutChangeMarksNothingAndKeepsUnknownModules) {
  // Module 77 is not in the catalogue, so its row shows [NONE] just like an empty one. A commit
  // that trusted the row alone would delete the record.
  f.Store(7, 77, 0x0064);
  form->OnInitialUpdate();
  EXPECT_EQ(Send<kv::wm::UM_PARAM_RELEASE_DATA>(), 1);
  ASSERT_NE(f.data->GetUserSlotInfo(7), nullptr);
  EXPECT_EQ(Changes(), 0);
  EXPECT_EQ(f.modified, 0);
}

TEST_F(ExtSlotFormTest, RefusedImageKeepsTheWindowOpen) {
  ScopedMessageBoxes boxes;
  // Sixty long pattern texts make the image bigger than a project keeps.
  for (unsigned short n = 1; n <= 60; ++n)
    f.data->GetMotionPatternList()->Add(new CVRKMotionPatternItem(n, QString(250, QLatin1Char('1'))));
  ModuleList(1)->setCurrentIndex(1);
  emit ModuleList(1)->activated(1);
  VersionList(1)->setCurrentIndex(0);
  // The commit first writes row 1's new record into the data and then fails to build the image,
  // because 60 texts of 250 characters alone take 15,000. The answer 0 refuses to release the
  // window.
  EXPECT_EQ(Send<kv::wm::UM_PARAM_RELEASE_DATA>(), 0);
  // The data keeps the change; the image is the old one.
  EXPECT_NE(f.data->GetUserSlotInfo(1), nullptr);
  // An image holding the new slot 1 would count 4, so 3 shows that the refused image did not
  // replace the old one.
  EXPECT_EQ(f.ImageSlotCount(), 3u);
  ASSERT_FALSE(boxes.shown().empty());
  EXPECT_TRUE(boxes.shown()[0].text.contains(QStringLiteral("bytes")));
}

TEST_F(ExtSlotFormTest, UploadedSettingsOnlyShows) {
  ScopedIoContactRunner runner;
  runner.edit = [](CVRKSlotInfo& r) { r.SetFilterUsedFlag(1); };
  f.StoreUploaded(0, ExtSlotFormFixture::kAA, 0x0064);
  f.StoreUploaded(1, ExtSlotFormFixture::kBB, 0x0064);  // capability 0
  f.StoreUploaded(2, 77, 0x0064);                       // unknown module
  f.StoreUploaded(3, ExtSlotFormFixture::kAA, 0x0999);  // unknown version
  form->OnInitialUpdate();
  // The handler is called directly because its buttons sit in the hidden group. Of the five rows
  // just row 0 leads to a dialog; the other four, with row 4 having no uploaded record, are passed
  // over silently.
  for (int row = 0; row < 5; ++row) form->OnUploadedSettings(row);
  ASSERT_EQ(runner.runs.size(), 1u);
  EXPECT_EQ(runner.runs[0].optionFile, QStringLiteral("8241\\aa1.xml"));
  EXPECT_EQ(runner.runs[0].capability, 3);
  // The dialog gets a copy, and even OK stores nothing back: the edit set the flag on the copy
  // while the uploaded record keeps 0.
  EXPECT_NE(runner.runs[0].record, f.data->GetPLCSlotInfo(0));
  EXPECT_EQ(f.data->GetPLCSlotInfo(0)->GetFilterUsedFlag(), 0);
}

TEST_F(ExtSlotFormTest, RefreshAndParseMessages) {
  f.Store(1, ExtSlotFormFixture::kBB, 0x0064);
  // This message refills the rows from the data and leaves the image alone, so the record stored
  // in slot 1 shows in the form but is not yet counted.
  EXPECT_EQ(Send<kv::wm::UM_PARAM_PARSE_UPLOAD>(), 0);
  EXPECT_EQ(ModuleList(1)->currentText(), QStringLiteral("BB"));
  EXPECT_EQ(f.ImageSlotCount(), 3u);  // not rebuilt

  f.Store(4, ExtSlotFormFixture::kBB, 0x0064);
  EXPECT_EQ(Send<kv::wm::UM_PARAM_REFRESH_SLOTS>(), 0);
  EXPECT_EQ(ModuleList(4)->currentText(), QStringLiteral("BB"));
  // The refresh rebuilds the image as well, which also picks up slot 1 from the step before: slots
  // 0, 1, 2, 4 and 5.
  EXPECT_EQ(f.ImageSlotCount(), 5u);

  CVRKFVParamExtSlot bare;  // without data neither does anything
  EXPECT_EQ(kv::send<kv::wm::UM_PARAM_REFRESH_SLOTS>(&bare), 0);
  EXPECT_EQ(kv::send<kv::wm::UM_PARAM_PARSE_UPLOAD>(&bare), 0);
  // Not even [NONE] is added, so the lists are filled only once the form has data.
  EXPECT_EQ(bare.findChild<QComboBox*>(QStringLiteral("2036"))->count(), 0);
}

// ---- The slot copy dialog -------------------------------------------------

class SlotCopyTest : public ExtSlotFormTest {
 protected:
  void SetUp() override {
    ExtSlotFormTest::SetUp();
    // The uploaded records have to be stored before the dialog is made, since it has its lists
    // filled as soon as it is constructed.
    f.StoreUploaded(1, ExtSlotFormFixture::kBB, 0x0064);
    f.StoreUploaded(4, ExtSlotFormFixture::kAA, 0x0064);
    dialog = std::make_unique<CVRKSlotCopyDialog>(form.get(), f.data.get());
  }
  QComboBox* Target(int n) { return List(CVRKSlotCopyDialog::kTargets, n); }
  QComboBox* Source(int n) { return List(CVRKSlotCopyDialog::kSources, n); }
  QComboBox* List(const std::array<int, 4>& ids, int n) {
    return dialog->findChild<QComboBox*>(QString::number(ids[static_cast<std::size_t>(n)]));
  }
  void Copy(int n) {
    dialog->findChild<QPushButton*>(QString::number(CVRKSlotCopyDialog::kCopyButtons[static_cast<std::size_t>(n)]))
        ->click();
  }
  QString Message(int id) {
    QString text;
    // Looks the text up by its id, so the tests compare against the message table instead of
    // repeating its wording.
    CVRKMessageStr().VRKGetMessage(text, id);
    return text;
  }
  // A member of the derived class is destroyed before those of the base class, so the dialog goes
  // before the form and the data it was given.
  std::unique_ptr<CVRKSlotCopyDialog> dialog;
};

TEST_F(SlotCopyTest, ListsShowUserAndUploadedSlots) {
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Copy uploaded slot information as the user defined slot."));
  for (int n = 0; n < 4; ++n) {
    SCOPED_TRACE(n);
    // A target list shows every user slot, empty ones included, so its index is the slot number. A
    // source list holds just the filled uploaded slots, so there index 0 is slot 1 and index 1 is
    // slot 4.
    ASSERT_EQ(Target(n)->count(), 16);
    EXPECT_EQ(Target(n)->itemText(0), QStringLiteral("[01] AA"));
    EXPECT_EQ(Target(n)->itemText(1), QStringLiteral("[02] "));
    EXPECT_EQ(Target(n)->itemText(2), QStringLiteral("[03] BB"));
    EXPECT_EQ(Items(Source(n)), (QStringList{"[02] BB", "[05] AA"}));
  }
}

TEST_F(SlotCopyTest, MissingSelectionsAreReported) {
  ScopedMessageBoxes boxes;
  // With nothing selected the missing source is reported first. The second press, with a source
  // chosen, gets as far as the missing target.
  Copy(0);
  Source(0)->setCurrentIndex(0);
  Copy(0);
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[0].text, Message(VRKTovicPlcParamFormMessages::kCopyNoSource));
  EXPECT_EQ(boxes.shown()[1].text, Message(VRKTovicPlcParamFormMessages::kCopyNoTarget));
  // Guards the comparisons above, which would also hold if the lookup and the dialog both gave an
  // empty text.
  EXPECT_FALSE(boxes.shown()[0].text.isEmpty());
  EXPECT_EQ(Changes(), 0);
}

TEST_F(SlotCopyTest, OccupiedTargetAsksAndNoChangesNothing) {
  ScopedMessageBoxes boxes;
  const CVRKSlotInfo* old = f.data->GetUserSlotInfo(0);
  Source(1)->setCurrentIndex(0);
  Target(1)->setCurrentIndex(0);
  boxes.answer(kv::Answer::No);
  Copy(1);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, Message(VRKTovicPlcParamFormMessages::kCopyReplace));
  EXPECT_EQ(boxes.shown()[0].buttons, kv::Buttons::YesNoCancel);
  EXPECT_EQ(boxes.shown()[0].icon, kv::Icon::Question);
  EXPECT_EQ(f.data->GetUserSlotInfo(0), old);
  EXPECT_EQ(Changes(), 0);
}

TEST_F(SlotCopyTest, YesCopiesIntoTheTargetSlot) {
  ScopedMessageBoxes boxes;
  Source(2)->setCurrentIndex(0);  // uploaded slot 1, BB
  Target(2)->setCurrentIndex(0);  // user slot 0, AA
  boxes.answer(kv::Answer::Yes);
  Copy(2);
  const CVRKSlotInfo* copied = f.data->GetUserSlotInfo(0);
  ASSERT_NE(copied, nullptr);
  EXPECT_NE(copied, f.data->GetPLCSlotInfo(1));
  // The copy takes the number of its target slot, 0, and not the 1 of the uploaded record it came
  // from.
  EXPECT_EQ(copied->GetSlotNo(), 0);
  EXPECT_EQ(copied->GetModuleCode(), ExtSlotFormFixture::kBB);
  for (int n = 0; n < 4; ++n) EXPECT_EQ(Target(n)->itemText(0), QStringLiteral("[01] BB")) << n;
  // Refilling the four target lists keeps each one's own selection: the list just used stays on
  // slot 0, and an untouched one stays without a choice.
  EXPECT_EQ(Target(2)->currentIndex(), 0);
  EXPECT_EQ(Target(0)->currentIndex(), -1);
  // The form refreshed: row 1 shows the copy, and the image holds it.
  EXPECT_EQ(ModuleList(0)->currentText(), QStringLiteral("BB"));
  EXPECT_EQ(f.ImageSlotCount(), 3u);
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[1].text, Message(VRKTovicPlcParamFormMessages::kCopyDone));
  EXPECT_EQ(f.modified, 1);
  EXPECT_EQ(Changes(), 1);
}

TEST_F(SlotCopyTest, CopyIntoAnEmptySlotAsksNothing) {
  ScopedMessageBoxes boxes;
  Source(3)->setCurrentIndex(1);  // uploaded slot 4, AA V1.00
  Target(3)->setCurrentIndex(9);
  Copy(3);
  ASSERT_NE(f.data->GetUserSlotInfo(9), nullptr);
  EXPECT_EQ(f.data->GetUserSlotInfo(9)->GetSlotNo(), 9);
  EXPECT_EQ(Target(0)->itemText(9), QStringLiteral("[10] AA"));
  EXPECT_EQ(f.ImageSlotCount(), 4u);
  // Slot 9 was empty, so no question comes first and no answer had to be queued.
  ASSERT_EQ(boxes.shown().size(), 1u);  // only the report
}
