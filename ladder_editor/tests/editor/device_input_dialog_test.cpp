// The device input dialog of contacts and coils: opening, typing, the lists,
// the checks of OK and what OK stores, sends and builds.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <memory>

#include "ladder_editor/editor/CellPropertyForms.h"
#include "ladder_editor/editor/VRKLadderLadderPropertyDialog.h"
#include "ladder_editor/tests/editor/cell_props_fixture.h"

using cellprops_test::Child;
using cellprops_test::OwnedCells;
using cellprops_test::Project;
using kv::cellprops::DeviceInputForm;
using kv::cellprops::Ending;

namespace {

// A dialog set up for a run on the cell, shown without a modal loop.
struct Shown {
  // The calls follow the order the dialog relies on here: cell first, then the edit context, then
  // OnInitDialog run by hand because exec() is not used. With isNew at 1 the edits start empty
  // even if the cell has a device; with 0 they are filled from it.
  Shown(Project& p, CDiagramEntity* cell, int isNew) {
    dialog.SetEntity(cell);
    dialog.SetEditContext(9000, nullptr, &p.map(), &out.cells, nullptr, nullptr, isNew);
    dialog.OnInitDialog();
    dialog.show();
  }
  QLineEdit* edit(const char* id) { return Child<QLineEdit>(&dialog, id); }
  QPushButton* ok() { return Child<QPushButton>(&dialog, "1"); }
  QTreeWidget* list() { return Child<QTreeWidget>(&dialog, "18041"); }
  // Types into the edit as the user does: the edit's own signal runs.
  void type(const char* id, const QString& text) {
    // QLineEdit::setText does not emit textEdited, so the signal is emitted by hand to run the
    // dialog's lookup. The handler may rewrite this or the other edits, so tests read the texts
    // after type() returns.
    QLineEdit* e = edit(id);
    e->setText(text);
    emit e->textEdited(text);
  }

  // Declared before the dialog so that it is destroyed after it: the dialog was given a pointer to
  // out.cells.
  OwnedCells out;
  CVRKLadderLadderPropertyDialog dialog;
};

}  // namespace

// ---------------------------------------------------------------------------
// Opening

TEST(DeviceInputDialog, TitleSuffixByLadderCode) {
  // The base ends in a space and the suffix brings its own, hence two spaces in the expected
  // titles. Code 97 has no suffix and must give the base back unchanged.
  const QString base = QStringLiteral("Device Input ");
  const struct {
    int code;
    const char16_t* title;
  } cases[] = {{80, u"Device Input  (-||-)"},         {96, u"Device Input  (-|/|-)"},
               {112, u"Device Input  (-( )-)"},       {113, u"Device Input  (-(\u2191)-)"},
               {114, u"Device Input  (-(\u2193)-)"},  {256, u"Device Input  (-|\u2191|-)"},
               {257, u"Device Input  (-|\u2193|-)"},  {258, u"Device Input  (-(S)-)"},
               {259, u"Device Input  (-(R)-)"},       {97, u"Device Input "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(DeviceInputForm::Title(base, c.code), QString::fromUtf16(c.title));
  }
  Project p;
  // Checks the same title through a real dialog: no code is passed in, so the arrow must come from
  // the cell itself, matching the row for code 113.
  auto coil = p.Cell<CVRKLadderEntityCoilP>();
  Shown s(p, coil.get(), 1);
  EXPECT_EQ(s.dialog.windowTitle(), QString::fromUtf16(u"Device Input  (-(\u2191)-)"));
}

// One contact is opened twice, first as new, then as existing. The texts sit on the device entity,
// so the second run shows them through the contact's link to X0.
TEST(DeviceInputDialog, ANewCellOpensEmptyAndAnExistingOneWithItsTexts) {
  Project p;
  ASSERT_TRUE(p.loaded);
  CVRKDeviceEntity* x0 = p.device("X0");
  x0->SetVariable(QStringLiteral("Start"));
  x0->SetComment(QStringLiteral("Start button"));
  auto contact = p.Cell<CVRKLadderEntityOpen>(x0);

  {
    Shown s(p, contact.get(), 1);  // entered anew over the old cell
    EXPECT_EQ(s.edit("18040")->text(), QString());
    EXPECT_EQ(s.edit("18034")->text(), QString());
    EXPECT_EQ(s.edit("18035")->text(), QString());
    // OK starts disabled in both runs, also when the edits are already filled; it takes an edit to
    // enable it.
    EXPECT_FALSE(s.ok()->isEnabled());
    EXPECT_TRUE(Child<QRadioButton>(&s.dialog, "18049")->isChecked());
    EXPECT_EQ(s.list()->topLevelItemCount(), 0);
  }
  Shown s(p, contact.get(), 0);
  EXPECT_EQ(s.edit("18040")->text(), x0->GetName());
  EXPECT_EQ(s.edit("18034")->text(), QStringLiteral("Start"));
  EXPECT_EQ(s.edit("18035")->text(), QStringLiteral("Start button"));
  EXPECT_FALSE(s.ok()->isEnabled());
  // These limits cut what a user can enter. The refusal test below goes past them by setting the
  // form's fields directly.
  EXPECT_EQ(s.edit("18040")->maxLength(), 10);
  EXPECT_EQ(s.edit("18034")->maxLength(), 20);
  EXPECT_EQ(s.edit("18035")->maxLength(), 30);
}

// ---------------------------------------------------------------------------
// Typing and the lists

TEST(DeviceInputDialog, TypingADeviceFillsOrClearsItsTexts) {
  Project p;
  CVRKDeviceEntity* m5 = p.device("M5");
  m5->SetVariable(QStringLiteral("Pump"));
  m5->SetComment(QStringLiteral("Pump running"));
  auto contact = p.Cell<CVRKLadderEntityOpen>();
  Shown s(p, contact.get(), 1);

  // Lower case finds M5. Variable and comment are filled from it, while the device edit keeps the
  // typed spelling; the stored name replaces it when OK is accepted, as the M10 test shows.
  s.type("18040", QStringLiteral("m5"));
  EXPECT_EQ(s.edit("18034")->text(), QStringLiteral("Pump"));
  EXPECT_EQ(s.edit("18035")->text(), QStringLiteral("Pump running"));
  EXPECT_EQ(s.edit("18040")->text(), QStringLiteral("m5"));  // what was typed stays
  EXPECT_TRUE(s.ok()->isEnabled());

  // An unknown name empties the two texts, so those of M5 do not linger beside it, yet OK stays
  // enabled. The name is refused when OK is pressed, not while typing.
  s.type("18040", QStringLiteral("Q7"));  // no such device
  EXPECT_EQ(s.edit("18034")->text(), QString());
  EXPECT_EQ(s.edit("18035")->text(), QString());
  EXPECT_TRUE(s.ok()->isEnabled());

  s.type("18040", QString());
  EXPECT_FALSE(s.ok()->isEnabled());
  // The device edit is empty at this point, and that keeps OK disabled whatever the comment holds.
  // Once X1 is entered, the same comment leaves OK enabled.
  s.type("18035", QStringLiteral("note"));  // a comment alone enables nothing
  EXPECT_FALSE(s.ok()->isEnabled());
  s.type("18040", QStringLiteral("X1"));
  s.type("18035", QStringLiteral("note"));
  EXPECT_TRUE(s.ok()->isEnabled());
}

TEST(DeviceInputDialog, TypingAVariableFindsAProjectVariableOrASpecialDevice) {
  Project p;
  CVRKDeviceEntity* y3 = p.device("Y3");
  y3->SetVariable(QStringLiteral("Lamp"));
  y3->SetComment(QStringLiteral("Panel lamp"));
  // Besides carrying the text on its entity, Y3 is entered in the project's variable list, which
  // is also the source of the Variable/Comment rows in the next test.
  p.built->variables.Add(y3);
  auto contact = p.Cell<CVRKLadderEntityOpen>();
  Shown s(p, contact.get(), 1);

  // A project variable, case ignored: variable as stored, comment; the device stays.
  s.type("18040", QStringLiteral("X2"));
  // The match belongs to Y3, but X2 must stay in the device edit: a project variable supplies its
  // stored spelling and its comment, not its device.
  s.type("18034", QStringLiteral("LAMP"));
  EXPECT_EQ(s.edit("18040")->text(), QStringLiteral("X2"));
  EXPECT_EQ(s.edit("18034")->text(), QStringLiteral("Lamp"));
  EXPECT_EQ(s.edit("18035")->text(), QStringLiteral("Panel lamp"));

  // A special device's variable also fills the device.
  CVRKDeviceEntity* special = p.map().GetSpecialDevice(0);
  ASSERT_NE(special, nullptr);
  // Typed in lower case to show that case is ignored here too. Unlike the project variable above,
  // this match replaces X2 in the device edit.
  s.type("18034", special->GetVariable().toLower());
  EXPECT_EQ(s.edit("18040")->text(), special->GetName());
  EXPECT_EQ(s.edit("18034")->text(), special->GetVariable());
  EXPECT_EQ(s.edit("18035")->text(), special->GetComment());

  // No match: only the typed text changes.
  s.type("18034", QStringLiteral("nothing_here"));
  EXPECT_EQ(s.edit("18040")->text(), special->GetName());
  EXPECT_EQ(s.edit("18035")->text(), special->GetComment());
  EXPECT_TRUE(s.ok()->isEnabled());
}

TEST(DeviceInputDialog, TheListShowsVariablesOrSpecialDevicesAndARowFillsTheEdits) {
  Project p;
  CVRKDeviceEntity* d1 = p.device("M1");
  CVRKDeviceEntity* d2 = p.device("Y2");
  d1->SetVariable(QStringLiteral("First"));
  d2->SetVariable(QStringLiteral("Second"));
  d2->SetComment(QStringLiteral("the second"));
  // The order of adding matters: the rows follow it, so row 1 below is expected to be Y2 with
  // "Second".
  p.built->variables.Add(d1);
  p.built->variables.Add(d2);
  auto contact = p.Cell<CVRKLadderEntityOpen>();
  Shown s(p, contact.get(), 1);
  QTreeWidget* list = s.list();
  EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("Variable"));
  EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("Device"));
  EXPECT_EQ(list->headerItem()->text(2), QStringLiteral("Comment"));
  EXPECT_EQ(list->columnWidth(1), 100);
  EXPECT_EQ(list->columnWidth(2), 150);

  // click() is used instead of setChecked() because it also emits clicked, as a user's press does.
  // In this view the variable column is collapsed to width 0; the next view must bring it back to
  // 100.
  Child<QRadioButton>(&s.dialog, "18051")->click();  // Flag
  EXPECT_EQ(list->topLevelItemCount(), p.map().GetSpecialDeviceSize());
  EXPECT_EQ(list->columnWidth(0), 0);
  EXPECT_EQ(list->topLevelItem(0)->text(1), p.map().GetSpecialDevice(0)->GetName());

  Child<QRadioButton>(&s.dialog, "18050")->click();  // Variable/Comment
  ASSERT_EQ(list->topLevelItemCount(), 2);
  EXPECT_EQ(list->columnWidth(0), 100);
  EXPECT_EQ(list->topLevelItem(1)->text(0), QStringLiteral("Second"));
  EXPECT_EQ(list->topLevelItem(1)->text(1), d2->GetName());
  EXPECT_EQ(list->topLevelItem(1)->text(2), QStringLiteral("the second"));

  // Selecting the row by code stands in for the user's click. It fills all three edits, the device
  // included, and enables OK without anything having been typed.
  list->topLevelItem(1)->setSelected(true);
  EXPECT_EQ(s.edit("18040")->text(), d2->GetName());
  EXPECT_EQ(s.edit("18034")->text(), QStringLiteral("Second"));
  EXPECT_EQ(s.edit("18035")->text(), QStringLiteral("the second"));
  EXPECT_TRUE(s.ok()->isEnabled());

  Child<QRadioButton>(&s.dialog, "18049")->click();  // Not Display
  EXPECT_EQ(list->topLevelItemCount(), 0);
}

// ---------------------------------------------------------------------------
// OK


TEST(DeviceInputDialog, OkRefusesWhatTheMapOrTheCatalogueRefuses) {
  // One character over the edits' limits of 20 and 30. Set directly on the form, the texts are not
  // cut, so the map's own check has to refuse them.
  const QString longVariable(21, QLatin1Char('a'));
  const QString longComment(31, QLatin1Char('c'));
  const struct {
    const char* name;
    int code;
    QString device, variable, comment;
    QString text;  // expected box text; "map" for the map's error text, "catalogue" for its last error
    int focus;
  } cases[] = {
      {"unknown device", 80, "Q12", "", "", "map", DeviceInputForm::kFocusDevice},
      {"bad variable", 80, "X1", "1abc", "", "map", DeviceInputForm::kFocusVariable},
      {"long variable", 80, "X1", longVariable, "", "map", DeviceInputForm::kFocusVariable},
      {"long comment", 80, "X1", "", longComment, "map", DeviceInputForm::kFocusVariable},
      {"virtual", 80, "V0", "", "", kv::cellprops::VirtualDeviceText(), 0},
      {"UB without link", 80, "UB7000", "", "", kv::cellprops::ActualAreaOnlyText(), 0},
      {"UB with a virtual link", 80, "UB61000", "", "", kv::cellprops::VirtualUBText(), 0},
      {"input as coil", 112, "X1", "", "", "catalogue", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh project for each case, so the error text, the boxes and the messages to the main
    // window come from this case alone.
    Project p;
    kv::testing::ScopedMessageBoxes boxes;
    std::unique_ptr<CDiagramEntity> cell;
    // X1 is accepted by the map, so in the coil case the refusal comes from the catalogue, which
    // does not allow an input as the operand of a coil.
    if (c.code == 80)
      cell = p.Cell<CVRKLadderEntityOpen>();
    else
      cell = p.Cell<CVRKLadderEntityCoil>();
    DeviceInputForm form;
    form.Open(cell.get(), &p.map(), 1);
    form.device = c.device;
    form.variable = c.variable;
    form.comment = c.comment;
    OwnedCells out;
    EXPECT_EQ(form.Accept(&out.cells), Ending::StayOpen);
    EXPECT_EQ(out.cells.GetSize(), 0);
    EXPECT_EQ(form.focus, c.focus);
    ASSERT_EQ(boxes.shown().size(), 1u);
    // The expected text is read after Accept, because the map and the catalogue hold the reason of
    // their latest refusal. The check for a non-empty text keeps two empty strings from passing as
    // a match.
    QString expected = c.text;
    if (c.text == QLatin1String("map")) expected = p.map().GetErrorCodeString();
    if (c.text == QLatin1String("catalogue")) expected = p.catalogue.GetLastError();
    EXPECT_FALSE(expected.isEmpty());
    EXPECT_EQ(boxes.shown()[0].text, expected);
    EXPECT_EQ(boxes.shown()[0].caption, QStringLiteral("Kelvarion"));
    EXPECT_EQ(boxes.shown()[0].buttons, kv::Buttons::Ok);
    EXPECT_TRUE(p.main.receiver.received.empty());
  }
}

TEST(DeviceInputDialog, ACatalogueWithoutTheInstructionRefusesWithItsReason) {
  Project p;
  kv::testing::ScopedMessageBoxes boxes;
  // A controller type whose catalogue lacks the contact's instruction.
  CVRKAppCommand empty;
  // Created from an empty word array, the catalogue knows no instructions. It is put in through
  // the map's pointer, so X1 itself is valid and the instruction is what fails.
  CWordArray none;
  empty.Create(&none, &p.map());
  p.map().m_pAppCommand = &empty;
  auto cell = p.Cell<CVRKLadderEntityOpen>();
  DeviceInputForm form;
  form.Open(cell.get(), &p.map(), 1);
  form.device = QStringLiteral("X1");
  OwnedCells out;
  EXPECT_EQ(form.Accept(&out.cells), Ending::StayOpen);
  ASSERT_FALSE(empty.GetLastError().isEmpty());
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, empty.GetLastError());
  EXPECT_EQ(out.cells.GetSize(), 0);
  EXPECT_TRUE(p.main.receiver.received.empty());
  // The local catalogue is destroyed before the project, which was declared first, so the map must
  // get its own catalogue back before the test ends.
  p.map().m_pAppCommand = &p.catalogue;
}

TEST(DeviceInputDialog, OkStoresTheTextsAndBuildsTheCell) {
  Project p;
  kv::testing::ScopedMessageBoxes boxes;

  // Blanks dropped, lower case accepted: a new contact on M10.
  auto fresh = p.Cell<CVRKLadderEntityOpen>();
  DeviceInputForm form;
  form.Open(fresh.get(), &p.map(), 1);
  form.device = QStringLiteral(" m10 ");
  form.variable = QStringLiteral("Motor");
  form.comment = QStringLiteral("Motor on");
  OwnedCells out;
  ASSERT_EQ(form.Accept(&out.cells), Ending::Ok);
  CVRKDeviceEntity* m10 = p.device("M10");
  // Accept resolves " m10 " to the entity of M10, keeps it in chosen and rewrites the device field
  // with the stored name.
  EXPECT_EQ(form.chosen, m10);
  EXPECT_EQ(form.device, m10->GetName());
  EXPECT_EQ(m10->GetVariable(), QStringLiteral("Motor"));
  EXPECT_EQ(m10->GetComment(), QStringLiteral("Motor on"));
  ASSERT_EQ(out.cells.GetSize(), 1);
  auto* built = dynamic_cast<CDiagramEntity*>(out.cells.GetAt(0));
  ASSERT_NE(built, nullptr);
  EXPECT_EQ(built->GetLadderCode(), 80);
  EXPECT_EQ(built->GetUsedDeviceEntity()->GetDeviceEntity(), m10);
  // One message covers both new texts, and it carries the entity itself.
  ASSERT_EQ(p.main.receiver.received.size(), 1u);
  EXPECT_EQ(p.main.receiver.received[0].message, kv::UM_VARIABLE_ADDED);
  EXPECT_EQ(p.main.receiver.received[0].wParam, 0x1234567u);
  EXPECT_EQ(p.main.receiver.received[0].args<kv::wm::UM_VARIABLE_ADDED>().lParam, m10);
  EXPECT_TRUE(p.OnlineCalls().empty());  // offline
  EXPECT_TRUE(boxes.shown().empty());
}

// An existing cell accepted with the fields as Open loaded them ends as Cancel, not Ok, so no
// replacement cell is built.
TEST(DeviceInputDialog, OkWithNothingChangedCancelsAndSendsNothing) {
  Project p;
  CVRKDeviceEntity* x0 = p.device("X0");
  x0->SetVariable(QStringLiteral("Start"));
  x0->SetComment(QStringLiteral("Start button"));
  p.box.SetMonMode(1);  // online editing: still nothing to send
  auto contact = p.Cell<CVRKLadderEntityOpen>(x0);
  DeviceInputForm form;
  form.Open(contact.get(), &p.map(), 0);
  OwnedCells out;
  EXPECT_EQ(form.Accept(&out.cells), Ending::Cancel);
  EXPECT_EQ(out.cells.GetSize(), 0);
  EXPECT_TRUE(p.main.receiver.received.empty());
  EXPECT_TRUE(p.OnlineCalls().empty());
}

TEST(DeviceInputDialog, OkTellsTheMainWindowAndTheControllerWhatChanged) {
  struct Case {
    const char* name;
    const char* device;  // typed
    const char* variable;
    const char* comment;
    int message;
    const char* online;  // with "%1" for the device pointer
  };
  // Texts left on the device give an added message and an edit call; both texts empty give a
  // removed message and a delete call. The last argument of the call is 0 or 1 while the device
  // stays X0, and 99 when it becomes X5.
  const Case cases[] = {
      {"comment changed", "X0", "Start", "Start switch", kv::UM_VARIABLE_ADDED, "OnlineEdit_EditDeviceEntity(null,ptr,0)"},
      {"texts cleared", "X0", "", "", kv::UM_VARIABLE_REMOVED, "OnlineEdit_DeleteDeviceEntity(null,ptr,1)"},
      {"texts cleared on another device", "X5", "", "", kv::UM_VARIABLE_REMOVED,
       "OnlineEdit_DeleteDeviceEntity(null,ptr,99)"},
      {"texts on another device", "X5", "Stop", "", kv::UM_VARIABLE_ADDED, "OnlineEdit_EditDeviceEntity(null,ptr,99)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Project p;
    CVRKDeviceEntity* x0 = p.device("X0");
    x0->SetVariable(QStringLiteral("Start"));
    x0->SetComment(QStringLiteral("Start button"));
    CVRKDeviceEntity* x5 = p.device("X5");
    // X5 needs a text of its own, otherwise clearing it would change nothing and no message would
    // be sent, as with X7 in the next test.
    x5->SetVariable(QStringLiteral("Old"));
    p.box.SetMonMode(1);
    ASSERT_EQ(p.box.IsOnlineEditMode(), 1);
    auto contact = p.Cell<CVRKLadderEntityOpen>(x0);
    DeviceInputForm form;
    form.Open(contact.get(), &p.map(), 0);
    // Setting the fields skips the lookup that typing runs, so "Old" is not filled in and the
    // case's texts stand as given.
    form.device = c.device;
    form.variable = c.variable;
    form.comment = c.comment;
    OwnedCells out;
    ASSERT_EQ(form.Accept(&out.cells), Ending::Ok);
    CVRKDeviceEntity* target = p.device(c.device);
    ASSERT_EQ(p.main.receiver.received.size(), 1u);
    EXPECT_EQ(p.main.receiver.received[0].message, c.message);
    EXPECT_EQ(p.main.receiver.received[0].wParam, 0x1234567u);
    EXPECT_EQ(p.main.receiver.received[0].args<kv::wm::UM_VARIABLE_ADDED>().lParam, target);  // a removal alike
    EXPECT_EQ(p.OnlineCalls(), std::vector<QString>{QString::fromLatin1(c.online)});
    EXPECT_EQ(target->GetVariable(), QString::fromLatin1(c.variable));
    EXPECT_EQ(target->GetComment(), QString::fromLatin1(c.comment));
    ASSERT_EQ(out.cells.GetSize(), 1);
    EXPECT_EQ(dynamic_cast<CDiagramEntity*>(out.cells.GetAt(0))->GetUsedDeviceEntity()->GetDeviceEntity(), target);
  }
}

// X0 and X7 both have no texts, so the empty fields already agree with X7. The new device is
// reason enough to build a cell, but there is no text change to report, even in online editing.
TEST(DeviceInputDialog, AnotherDeviceWithItsOwnTextsBuildsACellAndSendsNothing) {
  Project p;
  p.box.SetMonMode(1);
  auto contact = p.Cell<CVRKLadderEntityOpen>(p.device("X0"));
  DeviceInputForm form;
  form.Open(contact.get(), &p.map(), 0);
  form.device = QStringLiteral("X7");
  OwnedCells out;
  ASSERT_EQ(form.Accept(&out.cells), Ending::Ok);
  EXPECT_EQ(out.cells.GetSize(), 1);
  EXPECT_TRUE(p.main.receiver.received.empty());
  EXPECT_TRUE(p.OnlineCalls().empty());
}

TEST(DeviceInputDialog, CounterChannelEntryOfTheDeviceTheCellHad) {
  const struct {
    const char* had;  // "" for a new cell
    int cleared;      // -1 for none
  } cases[] = {{"C3", 3}, {"C7", 7}, {"M100", -1}, {"C10", -1}, {"", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.had);
    Project p;
    int* table = p.map().GetCounterChannelTable();
    // Entries start at 10 + i, so none is zero and a cleared one stands out: for C3, entry 3 goes
    // from 13 to 0 and the others keep their values.
    for (int i = 0; i < CVRKDeviceContainer::kCounterChannelCount; ++i) table[i] = 10 + i;
    CVRKDeviceEntity* had = *c.had ? p.device(c.had) : nullptr;
    if (*c.had) {
      ASSERT_NE(had, nullptr);
    }
    auto contact = p.Cell<CVRKLadderEntityOpen>(had);
    DeviceInputForm form;
    // A cell without a device is opened as new. Its case expects entry 0 to be cleared, whereas
    // M100 and C10 leave the whole table as it was.
    form.Open(contact.get(), &p.map(), had != nullptr ? 0 : 1);
    // Called without Accept, so the reset depends on the device the cell had when the form was
    // opened, not on a newly entered one.
    form.ResetCounterChannel();
    for (int i = 0; i < CVRKDeviceContainer::kCounterChannelCount; ++i)
      EXPECT_EQ(table[i], i == c.cleared ? 0 : 10 + i) << i;
  }
}
