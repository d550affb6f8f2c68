// The application-instruction dialog: the catalogue in tabs, typing and
// picking, the frequently used instructions, the instruction help and the
// checks of OK.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>

#include <memory>

#include "foundation/app_command/VRKAppCommandEntity.h"
#include "foundation/messages/VRKMessageStr.h"
#include "foundation/shared_data/VRKManyUseManager.h"
#include "ladder_editor/editor/CellPropertyForms.h"
#include "ladder_editor/editor/VRKLadderAppcmdPropertyDialog.h"
#include "ladder_editor/mnemonic/VRKTovicLadderEditorMessages.h"
#include "ladder_editor/tests/editor/cell_props_fixture.h"
#include "platform/paths.h"

using cellprops_test::Child;
using cellprops_test::OwnedCells;
using cellprops_test::Project;
using kv::cellprops::Ending;
using kv::cellprops::InstructionForm;
namespace Msg = VRKTovicLadderEditorMessages;

namespace {

// The text comes from the message table by id, so a check made through this helper follows a
// reworded message instead of failing on it.
QString Message(int id) {
  QString text;
  CVRKMessageStr().VRKGetMessage(text, id);
  return text;
}

// Every test starts without a remembered text.
class AppcmdDialog : public ::testing::Test {
 protected:
  // The remembered text is static and outlives any dialog. Without this reset, a text typed in one
  // test would prefill an empty box in the next.
  void SetUp() override { InstructionForm::SetRememberedText(QString()); }
  void TearDown() override { InstructionForm::SetRememberedText(QString()); }
};

// A dialog set up for a run on the cell, shown without a modal loop.
struct ShownAppcmd {
  // Repeats the steps that precede a modal run: cell first, then the edit context, then
  // OnInitDialog, which needs both, then show. The caller keeps ownership of the cell and must
  // keep it and the project alive longer than this object.
  ShownAppcmd(Project& p, CDiagramEntity* cell) {
    dialog.SetEntity(cell);
    dialog.SetEditContext(9010, nullptr, &p.map(), &out.cells, nullptr, nullptr, 1);
    dialog.OnInitDialog();
    dialog.show();
  }
  // The accessors find the controls by the ids used as object names, so changing an id in the
  // dialog breaks the lookup here.
  QLineEdit* edit() { return Child<QLineEdit>(&dialog, "18022"); }
  QListWidget* list() { return Child<QListWidget>(&dialog, "18041"); }
  QListWidget* devices() { return Child<QListWidget>(&dialog, "18026"); }
  QTabBar* tabs() { return Child<QTabBar>(&dialog, "18023"); }
  QPushButton* button(const char* id) { return Child<QPushButton>(&dialog, id); }
  // Texts are read in row order, so comparing this list also checks the order of the entries.
  QStringList names() {
    QStringList shown;
    for (int i = 0; i < list()->count(); ++i) shown.append(list()->item(i)->text());
    return shown;
  }
  // Picks a row without touching the edit, which lets a test make the two disagree. The match is
  // exact, so ADD cannot hit a longer name. A failing ASSERT leaves just this helper, and the
  // calling test goes on.
  void select(const QString& name) {
    const QList<QListWidgetItem*> hits = list()->findItems(name, Qt::MatchExactly);
    ASSERT_FALSE(hits.isEmpty()) << name.toStdString();
    list()->setCurrentItem(hits.front());
  }

  // Declared before the dialog because members are destroyed in reverse order: the dialog holds a
  // pointer to out.cells and has to go first.
  OwnedCells out;
  CVRKLadderAppcmdPropertyDialog dialog;
};

}  // namespace

// ---------------------------------------------------------------------------
// Tabs, typing, picking

TEST_F(AppcmdDialog, SixteenTabsAndTheEntriesOfEach) {
  Project p;
  ASSERT_TRUE(p.loaded);
  auto box = p.Cell<CVRKLadderEntityAppCmd>();
  ShownAppcmd s(p, box.get());
  EXPECT_EQ(s.dialog.windowTitle(), QStringLiteral("Edit Ladder(Application Instructions)"));
  const QStringList titles{"ALL",        "BASE CMD",   "TMR/CNT",        "Divergence",   "Compare",     "Transfer",
                           "Arithmetic", "Logic",      "Rotation/Move",  "Transformation", "External I/O", "Convenience",
                           "Express",    "Hour",       "Motion",         "Register"};
  ASSERT_EQ(s.tabs()->count(), 16);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(s.tabs()->tabText(i), titles[i]) << i;

  // Tab 0: every entry, in catalogue order.
  QStringList all;
  // The expected names are taken from the loaded catalogue, so adding an instruction does not
  // break the test.
  for (int i = 0; i < p.catalogue.GetAppCommandEntityCount(); ++i) all.append(p.catalogue.GetAppCommandEntity(i)->GetName());
  EXPECT_EQ(s.names(), all);
  // On an ordinary tab an instruction can be registered (18028) but not deleted (18029, 18030). On
  // tab 15 the three states are reversed.
  EXPECT_TRUE(s.button("18028")->isEnabled());
  EXPECT_FALSE(s.button("18029")->isEnabled());
  EXPECT_FALSE(s.button("18030")->isEnabled());

  // Tab 3: the entries of group 3.
  s.tabs()->setCurrentIndex(3);
  QStringList group3;
  for (int i = 0; i < p.catalogue.GetAppCommandEntityCount(); ++i) {
    if (p.catalogue.GetAppCommandEntity(i)->GetGroupCode() == 3) group3.append(p.catalogue.GetAppCommandEntity(i)->GetName());
  }
  // Keeps the next check from passing on two empty lists.
  ASSERT_FALSE(group3.isEmpty());
  EXPECT_EQ(s.names(), group3);

  // Tab 15: the frequently used ones.
  CVRKAppCommandEntity* add = p.catalogue.GetAppCommandEntity(133);
  // Just the entry's flag is set here and nothing is added to the many-use manager, yet the entry
  // appears below: tab 15 is filled from the flags. It is set before the switch because the list
  // is filled when the tab changes.
  add->SetManyUseCommand(1);
  s.tabs()->setCurrentIndex(15);
  EXPECT_EQ(s.dialog.GetTabCode(), InstructionForm::kManyUseCode);
  EXPECT_EQ(s.names(), QStringList{add->GetName()});
  EXPECT_FALSE(s.button("18028")->isEnabled());
  EXPECT_TRUE(s.button("18029")->isEnabled());
  EXPECT_TRUE(s.button("18030")->isEnabled());

  // The CH Setting controls exist, hidden and empty.
  EXPECT_FALSE(Child<QWidget>(&s.dialog, "9035")->isVisible());
  EXPECT_FALSE(Child<QWidget>(&s.dialog, "9083")->isVisible());
}

TEST_F(AppcmdDialog, TypingSelectsTheFirstMatchAndShowsItsSyntaxAndDevices) {
  Project p;
  auto box = p.Cell<CVRKLadderEntityAppCmd>();
  ShownAppcmd s(p, box.get());
  // Setting the text fires the edit's change handling, as typing would. The lower-case "mo" has to
  // find names starting with "MO", so the match ignores case.
  s.edit()->setText(QStringLiteral("mo"));
  QListWidgetItem* current = s.list()->currentItem();
  ASSERT_NE(current, nullptr);
  const QStringList names = s.names();
  // Works out the expected row from the list itself. If no name started with MO, this would equal
  // the list's size and the row check would fail.
  const int first = static_cast<int>(std::find_if(names.begin(), names.end(),
                                                  [](const QString& n) { return n.startsWith(QLatin1String("MO")); }) -
                                     names.begin());
  EXPECT_EQ(s.list()->currentRow(), first);
  // The row can be used as a catalogue index because the dialog opens on tab 0, which lists the
  // whole catalogue in order.
  const CVRKAppCommandEntity* entry = p.catalogue.GetAppCommandEntity(first);
  EXPECT_EQ(Child<QLabel>(&s.dialog, "18039")->text(), entry->GetName() + QLatin1Char(' ') + entry->GetSyntax());
  // Operands without a device description get no row, so the device list may be shorter than
  // GetOpSize.
  QStringList expected;
  for (int i = 0; i < entry->GetOpSize(); ++i)
    if (!entry->GetUseForDevice(i).isEmpty()) expected.append(entry->GetUseForDevice(i));
  ASSERT_EQ(s.devices()->count(), expected.size());
  ASSERT_GT(expected.size(), 0);
  for (int i = 0; i < expected.size(); ++i) EXPECT_EQ(s.devices()->item(i)->text(), expected[i]);
  // The text is remembered as typed, without upper-casing, and on the change itself: OK has not
  // been pressed.
  EXPECT_EQ(InstructionForm::RememberedText(), QStringLiteral("mo"));

  // The first word decides; a text starting with a blank is taken whole.
  EXPECT_EQ(InstructionForm::FirstWord(QStringLiteral("ADD D0 D1")), QStringLiteral("ADD"));
  // Cutting at the first blank would give an empty word here. The text is returned whole instead,
  // with its blank.
  EXPECT_EQ(InstructionForm::FirstWord(QStringLiteral(" ADD")), QStringLiteral(" ADD"));
  EXPECT_EQ(InstructionForm::FirstWord(QStringLiteral("ADD")), QStringLiteral("ADD"));

  // A double click puts the name and a blank into the edit.
  s.select(QStringLiteral("ADD"));
  // The signal is emitted directly, so no mouse event or item position is needed. The blank after
  // the name lets the operands be typed straight on, and the remembered text follows because the
  // edit changed.
  emit s.list()->itemDoubleClicked(s.list()->currentItem());
  EXPECT_EQ(s.edit()->text(), QStringLiteral("ADD "));
  EXPECT_EQ(InstructionForm::RememberedText(), QStringLiteral("ADD "));
}

TEST_F(AppcmdDialog, ABoxOpensWithItsTextAndANewOneWithTheLastTextTyped) {
  Project p;
  auto typed = p.Cell<CVRKLadderEntityAppCmd>();
  {
    // The inner scope destroys the first dialog without OK, which shows that the text survives
    // both the dialog and a run that was not accepted.
    ShownAppcmd s(p, typed.get());
    EXPECT_EQ(s.edit()->text(), QString());
    s.edit()->setText(QStringLiteral("ADD D0 D1 D"));
  }
  auto fresh = p.Cell<CVRKLadderEntityAppCmd>();
  ShownAppcmd again(p, fresh.get());
  EXPECT_EQ(again.edit()->text(), QStringLiteral("ADD D0 D1 D"));
  // The prefilled text is fully selected, so the first key typed replaces it.
  EXPECT_EQ(again.edit()->selectedText(), QStringLiteral("ADD D0 D1 D"));

  auto own = p.Cell<CVRKLadderEntityAppCmd>();
  // A cell with its own instruction text shows that text, even though "ADD D0 D1 D" is still
  // remembered at this point.
  own->SetCmdString(QStringLiteral("MOV D0000 D0001"));
  ShownAppcmd mine(p, own.get());
  EXPECT_EQ(mine.edit()->text(), QStringLiteral("MOV D0000 D0001"));
}

// ---------------------------------------------------------------------------
// Frequently used instructions

TEST_F(AppcmdDialog, RegisterNeedsTheSelectedNameAndMarksTheEntry) {
  Project p;
  // Records the message boxes instead of showing them. The record grows through the whole test, so
  // later checks use running indexes.
  kv::testing::ScopedMessageBoxes boxes;
  auto box = p.Cell<CVRKLadderEntityAppCmd>();
  ShownAppcmd s(p, box.get());
  s.edit()->setText(QStringLiteral("ADD D0 D1 D2"));
  // Must follow setText, since typing selects the matching row itself. Now the edit says ADD and
  // the list says MOV, and registering is refused.
  s.select(QStringLiteral("MOV"));
  s.button("18028")->click();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("The corresponding instruction does not exist."));
  EXPECT_EQ(p.catalogue.GetManyUseManager()->GetSize(), 0);

  s.select(QStringLiteral("ADD"));
  CVRKAppCommandEntity* add = p.catalogue.Find(QStringLiteral("ADD"), 3);
  ASSERT_NE(add, nullptr);
  s.button("18028")->click();
  s.button("18028")->click();  // already marked: no second item, same message
  // One refusal and two registrations make three boxes.
  ASSERT_EQ(boxes.shown().size(), 3u);
  EXPECT_EQ(boxes.shown()[1].text, Message(Msg::kManyUseRegistered));
  EXPECT_EQ(boxes.shown()[2].text, Message(Msg::kManyUseRegistered));
  // Registering changes two places that have to agree: the entry's flag and the manager's list.
  // The second click must not add a duplicate to the list.
  EXPECT_EQ(add->GetManyUseCommand(), 1);
  ASSERT_EQ(p.catalogue.GetManyUseManager()->GetSize(), 1);
  EXPECT_EQ(p.catalogue.GetManyUseManager()->IsManyUseCommand(add->GetID()), 1);

  s.tabs()->setCurrentIndex(15);
  EXPECT_EQ(s.names(), QStringList{QStringLiteral("ADD")});
}

TEST_F(AppcmdDialog, DeleteAsksAndRemovesTheSelectedEntry) {
  Project p;
  kv::testing::ScopedMessageBoxes boxes;
  CVRKAppCommandEntity* mov = p.catalogue.Find(QStringLiteral("MOV"), 2);
  CVRKAppCommandEntity* add = p.catalogue.Find(QStringLiteral("ADD"), 3);
  // Does by hand what registering does, setting both the manager's item and the entry's flag, so
  // that deleting has both to undo.
  for (CVRKAppCommandEntity* e : {mov, add}) {
    p.catalogue.AddManyUseCommand(e->GetID(), e->GetName());
    e->SetManyUseCommand(1);
  }
  auto box = p.Cell<CVRKLadderEntityAppCmd>();
  ShownAppcmd s(p, box.get());
  s.tabs()->setCurrentIndex(15);
  ASSERT_EQ(s.names(), (QStringList{QStringLiteral("MOV"), QStringLiteral("ADD")}));

  s.button("18029")->click();  // nothing selected
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, Message(Msg::kManyUseNoSelection));

  s.select(QStringLiteral("MOV"));
  // No and Cancel must both leave the entry alone. Each click adds just the question, so the count
  // goes from 1 to 3.
  for (kv::Answer no : {kv::Answer::No, kv::Answer::Cancel}) {
    boxes.answer(no);
    s.button("18029")->click();
  }
  ASSERT_EQ(boxes.shown().size(), 3u);
  EXPECT_EQ(boxes.shown()[1].text, Message(Msg::kManyUseDeleteConfirm));
  EXPECT_EQ(boxes.shown()[1].buttons, kv::Buttons::YesNoCancel);
  EXPECT_EQ(boxes.shown()[1].icon, kv::Icon::Question);
  EXPECT_EQ(s.names().size(), 2);
  EXPECT_EQ(mov->GetManyUseCommand(), 1);

  boxes.answer(kv::Answer::Yes);
  s.button("18029")->click();
  // Yes adds two boxes, the question at index 3 and the confirmation at index 4.
  ASSERT_EQ(boxes.shown().size(), 5u);
  EXPECT_EQ(boxes.shown()[4].text, Message(Msg::kManyUseDeleted));
  EXPECT_EQ(s.names(), QStringList{QStringLiteral("ADD")});
  // Deletion has to clear the flag as well as the manager's item, while ADD keeps its own.
  EXPECT_EQ(mov->GetManyUseCommand(), 0);
  EXPECT_EQ(p.catalogue.GetManyUseManager()->IsManyUseCommand(mov->GetID()), 0);
  EXPECT_EQ(p.catalogue.GetManyUseManager()->IsManyUseCommand(add->GetID()), 1);
}

TEST_F(AppcmdDialog, DeleteAllAsksAndEmptiesTheList) {
  Project p;
  kv::testing::ScopedMessageBoxes boxes;
  auto box = p.Cell<CVRKLadderEntityAppCmd>();
  ShownAppcmd s(p, box.get());
  s.tabs()->setCurrentIndex(15);
  // With an empty list the button reports that at once and asks nothing.
  ASSERT_EQ(s.list()->count(), 0);
  s.button("18030")->click();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, Message(Msg::kManyUseListEmpty));

  CVRKAppCommandEntity* mov = p.catalogue.Find(QStringLiteral("MOV"), 2);
  p.catalogue.AddManyUseCommand(mov->GetID(), mov->GetName());
  mov->SetManyUseCommand(1);
  // Leaves the tab and comes back so that the list is filled again. Setting the index that is
  // already current emits no change, and the new mark would not show.
  s.tabs()->setCurrentIndex(0);
  s.tabs()->setCurrentIndex(15);
  ASSERT_EQ(s.list()->count(), 1);
  boxes.answer(kv::Answer::No);
  s.button("18030")->click();
  EXPECT_EQ(s.list()->count(), 1);
  boxes.answer(kv::Answer::Yes);
  s.button("18030")->click();
  // The four boxes are: list empty, question answered No, question answered Yes, all deleted.
  ASSERT_EQ(boxes.shown().size(), 4u);
  EXPECT_EQ(boxes.shown()[1].text, Message(Msg::kManyUseDeleteAllConfirm));
  EXPECT_EQ(boxes.shown()[3].text, Message(Msg::kManyUseAllDeleted));
  EXPECT_EQ(s.list()->count(), 0);
  // Emptying the manager is not enough: a flag left set would bring the entry back the next time
  // tab 15 is filled.
  EXPECT_EQ(mov->GetManyUseCommand(), 0);
  EXPECT_EQ(p.catalogue.GetManyUseManager()->GetSize(), 0);
}

// ---------------------------------------------------------------------------
// Instruction help

TEST_F(AppcmdDialog, HelpOpensTheProgramDirectorysDocument) {
  kv::testing::ScopedMessageBoxes boxes;
  std::vector<QUrl> opened;
  bool answer = true;
  // The opener is static and the lambda refers to this test's locals, so the previous opener is
  // put back at the end.
  const InstructionForm::Opener previous =
      InstructionForm::SetHelpOpener([&opened, &answer](const QUrl& url) {
        opened.push_back(url);
        return answer;
      });
  const QString path = kv::executableDirectory() + QStringLiteral("/Help/command_help.pdf");
  EXPECT_EQ(InstructionForm::HelpPath(), path);
  // A document the build installed is put aside while the test runs.
  const QString aside = path + QStringLiteral(".aside");
  // Remembered because the clean-up depends on it: an installed document is renamed back,
  // otherwise the folder made here is removed.
  const bool shipped = QFileInfo::exists(path);
  if (shipped) {
    ASSERT_TRUE(QFile::rename(path, aside));
  }

  // A document in the current folder's "help" (or "Help") is not opened.
  QTemporaryDir elsewhere;
  const QString cwd = QDir::currentPath();
  // Both spellings are planted because file systems may distinguish case. A lookup relative to the
  // current folder would find one of them.
  for (const char* folder : {"help", "Help"}) {
    QDir(elsewhere.path()).mkpath(QString::fromLatin1(folder));
    QFile planted(elsewhere.path() + QLatin1Char('/') + QString::fromLatin1(folder) + QStringLiteral("/command_help.pdf"));
    ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
  }
  ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
  InstructionForm::OpenHelp();
  // The current folder belongs to the whole process, so it is restored before the checks, which
  // may end the test early.
  ASSERT_TRUE(QDir::setCurrent(cwd));
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, Message(Msg::kHelpMissing));
  EXPECT_TRUE(opened.empty());

  // Installed: opened through the opener; its failure is 7541.
  ASSERT_TRUE(QDir().mkpath(kv::executableDirectory() + QStringLiteral("/Help")));
  {
    // The scope closes the file before it is used. An empty file will do, since the opener is
    // replaced and nothing reads it.
    QFile document(path);
    ASSERT_TRUE(document.open(QIODevice::WriteOnly));
  }
  InstructionForm::OpenHelp();
  // From here the opener reports failure. It is still called, which is why two URLs are recorded
  // but just one further box appears.
  answer = false;
  InstructionForm::OpenHelp();
  // The clean-up comes before the remaining checks, so a failed one cannot leave the installed
  // document under its aside name.
  QFile::remove(path);
  if (shipped)
    QFile::rename(aside, path);
  else
    QDir().rmdir(kv::executableDirectory() + QStringLiteral("/Help"));
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0], QUrl::fromLocalFile(path));
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[1].text, Message(Msg::kHelpNoViewer));
  InstructionForm::SetHelpOpener(previous);
}

// ---------------------------------------------------------------------------
// OK

TEST_F(AppcmdDialog, OkChecksTheTextAndBuildsTheBox) {
  // Each row gives the cell's text, the typed text and the result. Text equal to the cell's own
  // cancels, also after normalising: "mov  d0 d1" becomes "MOV D0000 D0001". A cells value of -1
  // asks for at least one built cell, and 0 for none.
  const struct {
    const char* name;
    const char* own;  // the cell's instruction text
    const char* text;
    Ending ending;
    QString box;  // expected box text: "catalogue" for its last error, empty for none
    int cells;
  } cases[] = {
      {"empty", "", "", Ending::StayOpen, Message(Msg::kInstructionEmpty), 0},
      {"the cell's own text", "MOV D0000 D0001", "MOV D0000 D0001", Ending::Cancel, "", 0},
      {"refused", "", "MOV D0 Q1", Ending::StayOpen, "catalogue", 0},
      {"same after normalising", "MOV D0000 D0001", "mov  d0 d1", Ending::Cancel, "", 0},
      {"a basic instruction", "", "LOAD X1", Ending::StayOpen, Message(Msg::kBasicInstructionInBox), 0},
      {"a virtual operand", "", "MOV V0 D1", Ending::StayOpen, kv::cellprops::VirtualDeviceText(), 0},
      {"a box", "", "MOV D0 D1", Ending::Ok, "", -1},
      {"another box", "MOV D0000 D0001", "ADD D0 D1 D2", Ending::Ok, "", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new project for each row keeps the catalogue's last error and the online-edit flag from
    // carrying over.
    Project p;
    kv::testing::ScopedMessageBoxes boxes;
    auto box = p.Cell<CVRKLadderEntityAppCmd>();
    box->SetCmdString(QString::fromLatin1(c.own));
    InstructionForm form;
    form.Open(box.get(), &p.map());
    OwnedCells out;
    EXPECT_EQ(form.Accept(QString::fromLatin1(c.text), &out.cells), c.ending);
    QString expected = c.box;
    // Can be read only after Accept, because the refusal of that very text sets it.
    if (expected == QLatin1String("catalogue")) expected = p.catalogue.GetLastError();
    if (expected.isEmpty()) {
      EXPECT_TRUE(boxes.shown().empty());
    } else {
      ASSERT_EQ(boxes.shown().size(), 1u);
      EXPECT_EQ(boxes.shown()[0].text, expected);
    }
    if (c.cells >= 0) {
      EXPECT_EQ(out.cells.GetSize(), c.cells);
    } else {
      ASSERT_GT(out.cells.GetSize(), 0);
      auto* head = dynamic_cast<CDiagramEntity*>(out.cells.GetAt(0));
      ASSERT_NE(head, nullptr);
      // The first cell built must carry the instruction's name: section cuts "MOV D0 D1" down to
      // "MOV".
      EXPECT_EQ(head->GetCommandName(), QString::fromLatin1(c.text).section(QLatin1Char(' '), 0, 0));
    }
    // The flag stays 1 for refused, cancelled and accepted texts alike. The MCS and MCR test
    // covers the instructions that clear it.
    EXPECT_EQ(p.box.m_nOnlineEditPatch, 1);
  }
}

TEST_F(AppcmdDialog, AnInstructionWithoutLadderCellsCancels) {
  // NOP builds no cell; taken out of the basic group it passes the checks
  // up to the building of the cells.
  Project p;
  kv::testing::ScopedMessageBoxes boxes;
  // The cast selects the lookup by numeric id, as opposed to the one by name.
  CVRKAppCommandEntity* nop = p.catalogue.Find(static_cast<quint16>(0));
  ASSERT_NE(nop, nullptr);
  nop->SetGroupCode(3);
  auto box = p.Cell<CVRKLadderEntityAppCmd>();
  InstructionForm form;
  form.Open(box.get(), &p.map());
  OwnedCells out;
  // Unlike the refused texts, which keep the dialog open, this one shows its message and still
  // ends the dialog as cancelled.
  EXPECT_EQ(form.Accept(QStringLiteral("NOP"), &out.cells), Ending::Cancel);
  EXPECT_EQ(out.cells.GetSize(), 0);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("The system can not create the ladder you input."));
}

TEST_F(AppcmdDialog, MasterControlClearsTheOnlineEditFlag) {
  // Both texts are accepted like any other box. What differs is the flag, which ends at 0 instead
  // of 1.
  for (const char* text : {"MCS 0", "MCR 0"}) {
    SCOPED_TRACE(text);
    Project p;
    auto box = p.Cell<CVRKLadderEntityAppCmd>();
    InstructionForm form;
    form.Open(box.get(), &p.map());
    OwnedCells out;
    ASSERT_EQ(form.Accept(QString::fromLatin1(text), &out.cells), Ending::Ok);
    EXPECT_EQ(p.box.m_nOnlineEditPatch, 0);
  }
}

TEST_F(AppcmdDialog, OperandDevicesAndIndexRegistersFollowTheDeviceRules) {
  Project p;
  // An empty text means the device is accepted. The flag changes the wording for UB61000, refused
  // either way: the actual-area text when false, the virtual UB text when true.
  const struct {
    const char* device;
    bool virtualLinkText;
    QString text;
  } cases[] = {
      {"X0", false, QString()},
      {"V0", false, kv::cellprops::VirtualDeviceText()},
      {"UB7000", false, kv::cellprops::ActualAreaOnlyText()},
      {"UB61000", false, kv::cellprops::ActualAreaOnlyText()},
      {"UB61000", true, kv::cellprops::VirtualUBText()},
      {"UB70000", true, QString()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.device);
    CVRKDeviceEntity* device = p.device(c.device);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(kv::cellprops::DeviceRefusal(device, c.virtualLinkText), c.text);
  }
  // No device is not a refusal, so a caller need not test for null first.
  EXPECT_EQ(kv::cellprops::DeviceRefusal(nullptr, true), QString());

  // The basic instructions of group 1.
  for (int id : {0, 0x10, 0x13, 0x20, 0x24, 0x30, 0x34, 0x40, 0x44, 0xA06, 0xA09})
    EXPECT_TRUE(InstructionForm::IsBasicInstruction(1, id)) << id;
  // Mostly near misses of the accepted ids: 0x14 follows 0x13, 0x25 follows 0x24, 0x45 follows
  // 0x44, and 0xA05 and 0xA0A lie on either side of the range ends 0xA06 and 0xA09.
  for (int id : {0x14, 0x25, 0x45, 0x90, 0xA05, 0xA0A, 0x2003}) EXPECT_FALSE(InstructionForm::IsBasicInstruction(1, id)) << id;
  // The id alone does not decide: 0x10 is basic in group 1 but not in group 5.
  EXPECT_FALSE(InstructionForm::IsBasicInstruction(5, 0x10));
}

TEST_F(AppcmdDialog, DeleteBufferDeletesOnlyTheCellsFromTheIndex) {
  CObArray cells;
  // Owned by the unique_ptr while the array holds a bare pointer. If DeleteBuffer touched index 0,
  // the cell would be freed twice.
  auto kept = std::make_unique<CVRKLadderEntityOpen>();
  cells.Add(kept.get());
  cells.Add(new CVRKLadderEntityCoil);
  cells.Add(new CVRKLadderEntityCoil);
  InstructionForm::DeleteBuffer(&cells, 1);  // the sanitizer checks the two are freed
  ASSERT_EQ(cells.GetSize(), 1);
  EXPECT_EQ(cells.GetAt(0), kept.get());
  // Drops the pointer without deleting the cell, which still belongs to kept. Otherwise the next
  // call would delete it too.
  cells.RemoveAll();
  cells.Add(new CVRKLadderEntityCoil);
  // The dialog's version is called without an index and clears the array from the start.
  CVRKLadderAppcmdPropertyDialog::DeleteBuffer(&cells);
  EXPECT_EQ(cells.GetSize(), 0);
}
