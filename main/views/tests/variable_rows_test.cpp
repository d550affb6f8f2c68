// The variable window without widgets: the document's list operations, the
// rows with their edit series and deletion, the project's own row changes
// and the checks of the "Device" dialog, on a whole 8241 project.

#include <gtest/gtest.h>

#include <QStringList>

#include <deque>
#include <vector>

#include "foundation/device_map/ObArray.h"
#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/shared_data/VRKDataArray.h"
#include "main/project/VRKKelvarionMessages.h"
#include "main/project/document_registry.h"
#include "main/views/testing/recording_program_services.h"
#include "main/views/testing/used_device_fixture.h"
#include "main/views/variable_dialog.h"
#include "main/views/variable_document.h"
#include "platform/message_traits.h"
#include "platform/testing/test_support.h"

namespace {

using usedev_test::ShippedProject;

// Tests the variable window's logic at three levels, with a scripted dialog in place of the real
// one. The document adds devices to the project's variable list and removes them from it; the rows
// mirror that list and end in a "*" row for new entries; the dialog check validates an entry and
// writes its texts into the device. An edit runs from the dialog through the check to the rows,
// which update the document's list and notify the main window. The fixture records those messages
// and what each dialog was opened with.
QString W(const char* s) { return QString::fromUtf8(s); }

// The device names of an object array.
QStringList Names(const CObArray* array) {
  QStringList names;
  if (array == nullptr) return names;
  for (int i = 0; i < array->GetSize(); ++i) {
    // A null slot or an object of another class gives "?", so a wrong entry is visible in a
    // comparison and isn't silently skipped.
    auto* device = dynamic_cast<CVRKDeviceEntity*>(array->GetAt(i));
    names << (device != nullptr ? device->GetName() : QStringLiteral("?"));
  }
  return names;
}

QStringList RowTexts(const kv::VariableRows& rows) {
  QStringList texts;
  for (int i = 0; i < rows.Count(); ++i) {
    const kv::VariableRow& row = rows.Row(i);
    // The "*" row is included, so each expected list ends with "*||".
    texts << row.device + QLatin1Char('|') + row.variable + QLatin1Char('|') + row.comment;
  }
  return texts;
}

// One message the main window got: its number, project id and the device
// names of its array, read during the send.
struct SentDevices {
  int message;
  quintptr projectId;
  QStringList names;
};

// A dialog pass: what it was opened with, and what the user types (none:
// Cancel).
struct Typed {
  const char* device;
  const char* variable;
  const char* comment;
  // Scripts leave this out, since the devices they name are words.
  int isBit = 0;
};

struct VariableProject : ::testing::Test {
  void SetUp() override {
    ASSERT_TRUE(p.loaded);
    ASSERT_EQ(p.built, 1);
    // The document finds its project through these services, so this has to be set before
    // BindActiveProject below.
    services.project = &p.project;
    window.receiver.handler = [this](const kv::testing::ReceivedMessage& m) -> qintptr {
      if (m.message == kv::UM_DOWNLOAD_VARIABLE_INSERT || m.message == kv::UM_DOWNLOAD_VARIABLE_DELETE) {
        // The parameters of a delete message are read with the insert message's type, so this
        // relies on both carrying the device array in lParam. The names are copied out because the
        // test doesn't own that array and can't count on it after the handler returns.
        sent.push_back({m.message, m.wParam, Names(m.args<kv::wm::UM_DOWNLOAD_VARIABLE_INSERT>().lParam)});
      }
      return 0;
    };
    doc.BindActiveProject();
    // Id 7 comes back later as the wParam of each message and as the id the registry is asked for.
    ASSERT_EQ(doc.projectID, 7);
    ASSERT_EQ(doc.deviceContainer, p.project.GetDeviceContainer());
    ASSERT_EQ(doc.variableList, p.project.GetVariableList());
  }

  CVRKDeviceEntity* Device(const char* name, int isBit = 0) {
    // Asking twice for one name gives the same object, and the tests rely on this when they
    // compare pointers with the entity of a row.
    return p.project.GetDeviceContainer()->GetDeviceEntity(W(name), isBit);
  }
  // Gives the device texts and puts it into the project's list.
  CVRKDeviceEntity* Named(const char* name, const char* variable, const char* comment) {
    CVRKDeviceEntity* device = Device(name);
    EXPECT_NE(device, nullptr) << name;
    // EXPECT does not leave the function, so a name the map doesn't know needs this return before
    // the device is used.
    if (device == nullptr) return nullptr;
    device->SetVariable(W(variable));
    device->SetComment(W(comment));
    // This goes past the document and the rows: no message is sent, and a VariableRows object must
    // be filled afterwards to show the device.
    p.project.GetVariableList()->Add(device);
    return device;
  }

  // A dialog that plays the passes in order (as the real dialog checks and
  // writes its entry) and records what each pass was opened with.
  kv::VariableRows::DialogRunner Script(std::vector<Typed> passes) {
    // Each call replaces the remaining passes, while opened keeps growing for the whole test. The
    // returned function holds this, so it may not be used after the fixture is gone.
    script = std::deque<Typed>(passes.begin(), passes.end());
    return [this](kv::VariableEntry& entry) {
      // Recorded before the script is checked, so the pass that is cancelled counts too: three
      // entries followed by Cancel leave four records.
      opened.push_back(entry.device + QLatin1Char('|') + entry.variable + QLatin1Char('|') + entry.comment);
      if (script.empty()) return false;
      const Typed typed = script.front();
      script.pop_front();
      // An existing row brings its own device, which can't be changed in the dialog; the typed
      // device matters for a new entry alone. Scripts that edit a row therefore leave it empty.
      const QString device = entry.device.isEmpty() ? W(typed.device) : entry.device;
      // Accept does more than check: on success the device already has its new variable and
      // comment, before the rows see the entry.
      const kv::VarDescCheck check = kv::VarDescCheck::Accept(doc.deviceContainer, device, typed.isBit,
                                                              W(typed.variable), W(typed.comment));
      EXPECT_EQ(check.ok, 1) << typed.device << ": " << check.error.toStdString();
      if (check.ok == 0) return false;
      entry = {check.deviceName, W(typed.variable), W(typed.comment), check.device};
      return true;
    };
  }

  int Count(int message) const {
    int n = 0;
    for (const SentDevices& s : sent) n += s.message == message ? 1 : 0;
    return n;
  }

  ShippedProject p;
  kv::testing::RecordingProgramServices services;
  kv::testing::ScopedMainWindow window;
  CVRKKelvarionVarDoc doc;
  std::vector<SentDevices> sent;
  std::deque<Typed> script;
  QStringList opened;
};

// ---- The document ----

TEST_F(VariableProject, AddVariableKeepsOneEntryPerDeviceAndMarksTheList) {
  CVRKDeviceEntity* d1 = Device("D0001");
  ASSERT_NE(d1, nullptr);
  CVRKDataArray* list = p.project.GetVariableList();
  EXPECT_EQ(doc.AddVariable(d1), 1);
  // The flag is cleared between the two calls so that the check below shows the second one setting
  // it, although the list doesn't grow.
  list->SetModified(0);
  EXPECT_EQ(doc.AddVariable(d1), 1);
  EXPECT_EQ(list->GetSize(), 1);
  EXPECT_EQ(list->IsModified(), 1);
  EXPECT_EQ(doc.AddVariable(nullptr), 0);
  EXPECT_EQ(list->GetSize(), 1);
}

TEST_F(VariableProject, RemoveVariableClearsTheFirstDeviceOfTheName) {
  CVRKDeviceEntity* d1 = Named("D0001", "pump", "main pump");
  CVRKDataArray* list = p.project.GetVariableList();
  list->SetModified(0);
  // A name that isn't in the list must change nothing, not even the modified flag, or the project
  // would ask to be saved without cause.
  EXPECT_EQ(doc.RemoveVariable(W("D0002")), 0);
  EXPECT_EQ(list->IsModified(), 0);
  EXPECT_EQ(list->GetSize(), 1);

  EXPECT_EQ(doc.RemoveVariable(W("D0001")), 1);
  EXPECT_EQ(list->GetSize(), 0);
  EXPECT_EQ(list->IsModified(), 1);
  // Removal takes the device out of the list but doesn't destroy it: the container still holds the
  // object, so d1 can be read here to see that both texts were emptied.
  EXPECT_TRUE(d1->GetVariable().isEmpty());
  EXPECT_TRUE(d1->GetComment().isEmpty());
  EXPECT_EQ(doc.RemoveVariable(W("D0001")), 0);
}

// ---- Rows ----

TEST_F(VariableProject, RowsShowTheListThenANewEntryRowThatIsSelected) {
  Named("D0010", "level", "tank level");
  // The null slot gets no row. From here on a row's index can differ from the device's index in
  // the list: D0002 is third in the list but on row 1.
  p.project.GetVariableList()->Add(nullptr);
  Named("D0002", "", "spare");
  kv::VariableRows rows;
  rows.Fill(p.project.GetVariableList());
  EXPECT_EQ(RowTexts(rows), (QStringList{W("D0010|level|tank level"), W("D0002||spare"), W("*||")}));
  EXPECT_EQ(rows.Row(0).entity, Device("D0010"));
  EXPECT_EQ(rows.Row(2).entity, nullptr);
  EXPECT_TRUE(rows.IsNewEntryRow(2));
  // Fill leaves the "*" row selected, so an edit started right after it makes a new entry.
  EXPECT_EQ(rows.Selected(), std::vector<int>{2});
  EXPECT_EQ(rows.Current(), 2);
  EXPECT_EQ(rows.PageCount(), 1);

  kv::VariableRows empty;
  // Without a list there is still the "*" row, as entries are made from it.
  empty.Fill(nullptr);
  EXPECT_EQ(RowTexts(empty), QStringList{W("*||")});
}

TEST_F(VariableProject, ANewEntryAddsARowAboveANewStarAndOpensTheDialogAgainEmpty) {
  kv::VariableRows rows;
  rows.Fill(p.project.GetVariableList());
  p.project.GetVariableList()->SetModified(0);
  window.receiver.received.clear();

  // The result counts the accepted entries. The script has one pass; the series then opens the
  // dialog again, finds the script empty and ends.
  EXPECT_EQ(rows.EditSeries(doc, Script({{"D0001", "pump", ""}})), 1);
  EXPECT_EQ(opened, (QStringList{W("||"), W("||")}));  // empty both times; the second is cancelled
  EXPECT_EQ(RowTexts(rows), (QStringList{W("D0001|pump|"), W("*||")}));
  EXPECT_EQ(rows.Row(0).entity, Device("D0001"));
  // The new row takes the place of the "*" row, which moves down, and the selection goes to the
  // new row.
  EXPECT_EQ(rows.Selected(), std::vector<int>{0});
  EXPECT_EQ(rows.Current(), 0);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].message, kv::UM_DOWNLOAD_VARIABLE_INSERT);
  EXPECT_EQ(sent[0].projectId, 7u);
  EXPECT_EQ(sent[0].names, QStringList{W("D0001")});
  EXPECT_EQ(p.project.GetVariableList()->IsModified(), 1);
  EXPECT_EQ(Names(p.project.GetVariableList()), QStringList{W("D0001")});
  EXPECT_EQ(Device("D0001")->GetVariable(), W("pump"));
}

TEST_F(VariableProject, SeveralEntriesInOneSeriesAndADeviceShownAlreadyKeepsItsRow) {
  Named("D0005", "old", "");
  kv::VariableRows rows;
  rows.Fill(p.project.GetVariableList());
  // The second entry names D0005, which has a row: that row changes.
  EXPECT_EQ(rows.EditSeries(doc, Script({{"D0001", "pump", "p"}, {"D0005", "valve", "v"}, {"D0003", "", "c3"}})), 3);
  // D0005 keeps row 0 with its new texts, and the other two are placed above the "*" row in the
  // order they were typed.
  EXPECT_EQ(RowTexts(rows), (QStringList{W("D0005|valve|v"), W("D0001|pump|p"), W("D0003||c3"), W("*||")}));
  EXPECT_EQ(opened.size(), 4);
  // A rewritten row is reported with the same message as a new one, which makes three.
  EXPECT_EQ(Count(kv::UM_DOWNLOAD_VARIABLE_INSERT), 3);
  EXPECT_EQ(sent[1].names, QStringList{W("D0005")});
  // D0005 passes through AddVariable again but isn't listed twice.
  EXPECT_EQ(Names(p.project.GetVariableList()), (QStringList{W("D0005"), W("D0001"), W("D0003")}));
  EXPECT_EQ(rows.Current(), 2);
}

TEST_F(VariableProject, AnExistingRowUnchangedEndsTheSeriesWithoutAMessage) {
  Named("D0001", "pump", "main");
  kv::VariableRows rows;
  rows.Fill(p.project.GetVariableList());
  rows.SelectOnly(0);
  p.project.GetVariableList()->SetModified(0);
  // The series ends after the first pass because nothing changed, so the second scripted entry is
  // never played and the result is 0.
  EXPECT_EQ(rows.EditSeries(doc, Script({{"", "pump", "main"}, {"D0002", "x", ""}})), 0);
  EXPECT_EQ(opened, QStringList{W("D0001|pump|main")});
  EXPECT_TRUE(sent.empty());
  // The texts were written again with the same values, yet the list isn't marked as modified.
  EXPECT_EQ(p.project.GetVariableList()->IsModified(), 0);
  EXPECT_EQ(RowTexts(rows), (QStringList{W("D0001|pump|main"), W("*||")}));
}

TEST_F(VariableProject, AnExistingRowChangedIsRewrittenAndTheNextPassIsNew) {
  Named("D0001", "pump", "main");
  Named("D0002", "fan", "");
  kv::VariableRows rows;
  rows.Fill(p.project.GetVariableList());
  // Row 1 is listed first and is also the current row, but the edit takes row 0: the lowest index
  // counts, not the order given or the current row.
  rows.SetSelection({1, 0}, 1);  // the first selected row is the one edited
  p.project.GetVariableList()->SetModified(0);
  EXPECT_EQ(rows.EditSeries(doc, Script({{"", "pump2", "spare"}})), 1);
  // After the changed row the series goes on with an empty entry and not with the next selected
  // row.
  EXPECT_EQ(opened, (QStringList{W("D0001|pump|main"), W("||")}));
  EXPECT_EQ(RowTexts(rows), (QStringList{W("D0001|pump2|spare"), W("D0002|fan|"), W("*||")}));
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].names, QStringList{W("D0001")});
  EXPECT_EQ(p.project.GetVariableList()->IsModified(), 1);
  EXPECT_EQ(p.project.GetVariableList()->GetSize(), 2);
  // The selection of two rows shrinks to the one that was edited.
  EXPECT_EQ(rows.Selected(), std::vector<int>{0});
}

TEST_F(VariableProject, CancelOnTheFirstPassChangesNothing) {
  kv::VariableRows rows;
  rows.Fill(p.project.GetVariableList());
  EXPECT_EQ(rows.EditSeries(doc, Script({})), 0);
  EXPECT_EQ(RowTexts(rows), QStringList{W("*||")});
  // The "*" row is row 0 here and stays selected, so the user can start again at once.
  EXPECT_EQ(rows.Selected(), std::vector<int>{0});
  EXPECT_TRUE(sent.empty());
}

TEST_F(VariableProject, DeleteNeedsADeviceRowSelectedFirstAndAYes) {
  const struct {
    const char* name;
    bool twoDevices;
    std::vector<int> selected;
    kv::Answer answer;
    bool asked;
  } cases[] = {
      {"only the star selected", true, {2}, kv::Answer::Yes, false},
      {"only the star present", false, {0}, kv::Answer::Yes, false},
      {"nothing selected", true, {}, kv::Answer::Yes, false},
      {"No", true, {0, 1}, kv::Answer::No, true},
      {"Cancel", true, {0, 1}, kv::Answer::Cancel, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CVRKDataArray* list = p.project.GetVariableList();
    // All cases share one project, so the list is emptied before each; otherwise the devices of
    // the case before would still be counted.
    list->RemoveAll();
    if (c.twoDevices) {
      Named("D0001", "a", "");
      Named("D0002", "b", "");
    }
    kv::VariableRows rows;
    rows.Fill(list);
    // With two devices the "*" row has index 2, and without devices index 0, which is why the
    // first two cases name different rows.
    rows.SetSelection(c.selected, -1);
    sent.clear();
    kv::testing::ScopedMessageBoxes boxes;
    boxes.answer(c.answer);
    int asks = 0;
    // The question comes as a callback, and asks counts its calls. That separates a deletion the
    // user refused from one that never got as far as asking, as both return 0.
    const int deleted = rows.DeleteSelected(doc, [&asks] {
      ++asks;
      return kv::showMessageBox(QStringLiteral("?"), QString(), kv::Buttons::YesNoCancel) == kv::Answer::Yes;
    });
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(asks, c.asked ? 1 : 0);
    EXPECT_EQ(rows.Count(), c.twoDevices ? 3 : 1);
    EXPECT_EQ(list->GetSize(), c.twoDevices ? 2 : 0);
    EXPECT_TRUE(sent.empty());
  }
}

TEST_F(VariableProject, DeleteOnYesRemovesTheRowsAndSendsTheirDevicesOnce) {
  CVRKDeviceEntity* d1 = Named("D0001", "a", "ca");
  CVRKDeviceEntity* d2 = Named("D0002", "b", "cb");
  Named("D0003", "c", "");
  kv::VariableRows rows;
  rows.Fill(p.project.GetVariableList());
  // Index 3 is the "*" row, so three rows are selected but two are deleted.
  rows.SetSelection({0, 1, 3}, 3);  // the star is never removed
  p.project.GetVariableList()->SetModified(0);
  EXPECT_EQ(rows.DeleteSelected(doc, [] { return true; }), 2);
  EXPECT_EQ(RowTexts(rows), (QStringList{W("D0003|c|"), W("*||")}));
  EXPECT_EQ(Names(p.project.GetVariableList()), QStringList{W("D0003")});
  EXPECT_EQ(p.project.GetVariableList()->IsModified(), 1);
  // Both objects outlive their rows and list entries, now without variable and comment.
  for (CVRKDeviceEntity* d : {d1, d2}) {
    EXPECT_TRUE(d->GetVariable().isEmpty());
    EXPECT_TRUE(d->GetComment().isEmpty());
  }
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].message, kv::UM_DOWNLOAD_VARIABLE_DELETE);
  EXPECT_EQ(sent[0].projectId, 7u);
  // Working from the highest index down keeps the indexes of the rows still to be removed valid;
  // removing row 0 first would move D0002 from row 1 to row 0. The order shows in the array, which
  // goes out in a single message.
  EXPECT_EQ(sent[0].names, (QStringList{W("D0002"), W("D0001")}));  // highest row first
  EXPECT_EQ(rows.Selected(), std::vector<int>{0});  // the lowest selected index
  EXPECT_EQ(rows.Current(), 0);

  // The last rows go: the selection falls to the last row.
  rows.SetSelection({0}, 0);
  // Row 0 is D0003, the last device. Once it has gone the "*" row moves to index 0 and takes the
  // selection.
  EXPECT_EQ(rows.DeleteSelected(doc, [] { return true; }), 1);
  EXPECT_EQ(RowTexts(rows), QStringList{W("*||")});
  EXPECT_EQ(rows.Selected(), std::vector<int>{0});
}

TEST_F(VariableProject, ARowWhoseDeviceLeftTheListStays) {
  Named("D0001", "a", "");
  kv::VariableRows rows;
  rows.Fill(p.project.GetVariableList());
  // The rows were filled earlier and still show D0001, while the list no longer has it. The
  // document then finds nothing to remove, so the row is kept, isn't counted and no message is
  // sent.
  p.project.GetVariableList()->RemoveAll();
  rows.SelectOnly(0);
  EXPECT_EQ(rows.DeleteSelected(doc, [] { return true; }), 0);
  EXPECT_EQ(rows.Count(), 2);
  EXPECT_TRUE(sent.empty());
}

TEST_F(VariableProject, TheProjectsOwnChangesRewriteAppendOrDeleteRows) {
  CVRKDeviceEntity* d1 = Named("D0001", "a", "");
  kv::VariableRows rows;
  rows.Fill(p.project.GetVariableList());

  // The row holds copies of the texts, so a change in the device shows only after UpdateDeviceRow.
  d1->SetComment(W("now commented"));
  rows.UpdateDeviceRow(d1);
  EXPECT_EQ(RowTexts(rows), (QStringList{W("D0001|a|now commented"), W("*||")}));

  CVRKDeviceEntity* d7 = Device("D0007");
  d7->SetVariable(W("speed"));
  // D0007 has no row yet, so the same call adds one above the "*" row instead of rewriting.
  rows.UpdateDeviceRow(d7);
  EXPECT_EQ(RowTexts(rows), (QStringList{W("D0001|a|now commented"), W("D0007|speed|"), W("*||")}));
  EXPECT_EQ(rows.Row(1).entity, d7);

  // This takes the row away without a document at hand, so the project's list is left as it is;
  // here the project itself is the one that reports the change.
  rows.DeleteDeviceRow(d1);
  EXPECT_EQ(RowTexts(rows), (QStringList{W("D0007|speed|"), W("*||")}));
  rows.DeleteDeviceRow(Device("D0009"));  // not shown: nothing
  // A null device is ignored and must not add an empty row.
  rows.UpdateDeviceRow(nullptr);
  EXPECT_EQ(rows.Count(), 2);
  EXPECT_TRUE(rows.IsNewEntryRow(1));
}

TEST_F(VariableProject, TheProjectsChangesReachARegisteredView) {
  // The project object finds the view through the document registry.
  struct Registry : kv::DocumentRegistry {
    std::vector<QObject*> MnemonicEditors(int) override { return {}; }
    std::vector<kv::ProjectLadderView*> LadderViews(int) override { return {}; }
    std::vector<QObject*> ParameterTabViews(int) override { return {}; }
    // Answers for project 7 alone, the id of the fixture's project, so a lookup with another id
    // would find no view and the rows below would stay unchanged.
    kv::ProjectVariableView* FindVariableView(int id) override { return id == 7 ? view : nullptr; }
    QObject* FindProgramDocument(int) override { return nullptr; }
    QObject* FindProjectDocument(int) override { return nullptr; }
    int CloseDocumentFrame(QObject*) override { return 1; }
    kv::ProjectVariableView* view = nullptr;
  };
  struct RowsView : kv::ProjectVariableView {
    void UpdateDeviceRow(CVRKDeviceEntity* d) override { rows.UpdateDeviceRow(d); }
    void DeleteDeviceRow(CVRKDeviceEntity* d) override { rows.DeleteDeviceRow(d); }
    kv::VariableRows rows;
  } view;
  view.rows.Fill(p.project.GetVariableList());
  auto registry = std::make_unique<Registry>();
  // The registry keeps a plain pointer to a local object, which means it has to be taken out
  // before view goes out of scope.
  registry->view = &view;
  // The registry is handed over for good and the one before it comes back; it is kept so that it
  // can be put back at the end.
  auto previous = kv::setDocumentRegistry(std::move(registry));
  CVRKDeviceEntity* d4 = Device("D0004");
  d4->SetVariable(W("flow"));
  // The test doesn't touch the rows from here on: the project looks the view up and calls it,
  // first to update and then to delete.
  p.project.AddVariableDevice(d4);
  EXPECT_EQ(RowTexts(view.rows), (QStringList{W("D0004|flow|"), W("*||")}));
  p.project.RemoveVariableDevice(d4);
  EXPECT_EQ(RowTexts(view.rows), QStringList{W("*||")});
  // Later tests in the same process would otherwise reach a view that no longer exists.
  kv::setDocumentRegistry(std::move(previous));
}

// ---- The dialog's checks ----

TEST_F(VariableProject, DialogChecksRefuseInOrderWithTheMapsTextAndField) {
  Named("D0002", "taken", "");
  using F = kv::VarDescCheck::Field;
  // Twenty-one characters are too many for a name and thirty-one for a comment; the other texts of
  // both cases are valid, so the length alone causes the refusal.
  const QString tooLongName(21, QLatin1Char('a'));
  const QString tooLongComment(31, QLatin1Char('c'));
  const struct {
    const char* name;
    QString device, variable, comment;
    int error;
    F focus;
  } cases[] = {
      {"unknown device", W("Q0001"), W("pump"), W(""), 50, F::Device},
      {"unknown device before a bad name", W("Q0001"), W("1pump"), W(""), 50, F::Device},
      {"name starts with a digit", W("D0001"), W("1pump"), W(""), 10, F::Variable},
      {"name with a space", W("D0001"), W("pu mp"), W(""), 20, F::Variable},
      {"name with a sign", W("D0001"), W("pu-mp"), W(""), 30, F::Variable},
      {"name of another device", W("D0001"), W("taken"), W(""), 40, F::Variable},
      {"neither name nor comment", W("D0001"), W(""), W(""), 90, F::Variable},
      {"name too long", W("D0001"), tooLongName, W(""), 60, F::Variable},
      {"comment too long", W("D0001"), W("pump"), tooLongComment, 70, F::Variable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The checks run in a fixed order and stop at the first failure. Q0001 together with 1pump
    // gives error 50 for the device and not 10 for the name.
    const kv::VarDescCheck check = kv::VarDescCheck::Accept(doc.deviceContainer, c.device, 0, c.variable, c.comment);
    EXPECT_EQ(check.ok, 0);
    EXPECT_EQ(check.focus, c.focus);
    // The text is compared with the container's own text for that number, so a change of wording
    // doesn't break the test. The next line rules out that both are empty because the text
    // couldn't be loaded.
    EXPECT_EQ(check.error, CVRKDeviceContainer::LoadErrorString(c.error));
    EXPECT_FALSE(check.error.isEmpty());
  }
  // Most cases name D0001, and its variable must still be empty after them: a refused entry writes
  // nothing to the device.
  EXPECT_TRUE(Device("D0001")->GetVariable().isEmpty());
}

TEST_F(VariableProject, DialogCheckPassesAndWritesTheDevice) {
  Named("D0002", "taken", "");
  // The device's own name again is no duplicate; a comment alone will do.
  const struct {
    const char* device;
    const char* variable;
    const char* comment;
  } cases[] = {{"D0002", "taken", "kept"}, {"D0001", "", "only a comment"}, {"D0001", "pump_1", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.device);
    const kv::VarDescCheck check = kv::VarDescCheck::Accept(doc.deviceContainer, W(c.device), 0, W(c.variable),
                                                            W(c.comment));
    // The ASSERT guards the use of check.device below, which is relied on only after a successful
    // check.
    ASSERT_EQ(check.ok, 1) << check.error.toStdString();
    EXPECT_EQ(check.device, Device(c.device));
    EXPECT_EQ(check.deviceName, W(c.device));
    // The check itself has stored both texts, an empty one included, as the second and third cases
    // show.
    EXPECT_EQ(check.device->GetVariable(), W(c.variable));
    EXPECT_EQ(check.device->GetComment(), W(c.comment));
  }
  // Without a container no device can be looked up, so the entry is refused instead of the null
  // pointer being used.
  EXPECT_EQ(kv::VarDescCheck::Accept(nullptr, W("D0001"), 0, W("a"), W("")).ok, 0);
}

}  // namespace
