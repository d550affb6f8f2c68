/*
 * Tests both ends of a user function: registering selected ladder cells as a library file, and
 * choosing such a file to build a call. On the first path the dialog checks name, count and
 * operands, Registration clones the cells and maps their devices to virtual ones, and the result
 * is written as a .LIB file. On the second path the function list reads a .LIB file, shows its
 * operands and, on Select, fills a cell array and a function record. The library directory is one
 * static setting shared by both paths, so the fixtures redirect it to a temporary folder and put
 * it back afterwards. The dialogs are initialised by calling OnInitDialog directly and are driven
 * through their child controls, with message boxes recorded instead of shown.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtEndian>

#include <memory>
#include <vector>

#include "foundation/app_command/testing/catalogue_fixture.h"
#include "foundation/device_map/VRKUsedDeviceEntity.h"
#include "foundation/messages/VRKMessageStr.h"
#include "ladder_editor/editor/UserFunctionForms.h"
#include "ladder_editor/editor/VRKCellPropertyDialogs.h"
#include "ladder_editor/editor/VRKLadderAddUserFunctionDialog.h"
#include "ladder_editor/editor/VRKLadderUserFunctionPropertyDialog.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicDataList.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKLadderLib.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/mnemonic/VRKTovicLadderEditorMessages.h"
#include "ladder_editor/mnemonic/VRKUsefFuncDeviceConvTable.h"
#include "ladder_editor/mnemonic/VRKUserFunctionAnal.h"
#include "ladder_editor/model/VRKUserFuncEntity.h"
#include "ladder_editor/model/VRKUserFuncManager.h"
#include "ladder_editor/testing/fake_diagram_entity_container.h"
#include "ladder_editor/tests/editor/cell_props_fixture.h"
#include "platform/testing/dialog_control.h"

namespace Msg = VRKTovicLadderEditorMessages;
using kv::userfunc::FunctionList;
using kv::userfunc::Registration;

namespace {

QString L(const char* text) { return QString::fromLatin1(text); }

QString Message(int id) {
  QString text;
  CVRKMessageStr().VRKGetMessage(text, id);
  return text;
}

// T appears only in the return type, so each call has to name it. Most callers use the pointer
// unchecked.
template <typename T>
T* Child(QWidget& dialog, const char* id) {
  return kv::testing::DialogControl<T>(&dialog, id);
}

// Points the library files at a temporary folder for the test's lifetime.
struct LibFolder {
  // Only the parent of LIB exists at this point. Until something creates LIB, files() gives an
  // empty list, which is also what the tests expect after a refused registration.
  LibFolder() { previous = CVRKLadderLib::SetLibraryDirectory(dir.filePath(L("LIB"))); }
  // The destructor body runs before dir is removed, so the static setting stops naming the folder
  // before the folder goes.
  ~LibFolder() { CVRKLadderLib::SetLibraryDirectory(previous); }
  QString path() const { return dir.filePath(L("LIB")); }
  QStringList files() const { return QDir(path()).entryList(QDir::Files); }
  QTemporaryDir dir;
  QString previous;
};

// ---------------------------------------------------------------------------
// Registration (dialog 9031) over a shipped controller type

struct Registering {
  Registering() { p.main.receiver.received.clear(); }

  // A cell of the kind on the device (by name, bit or word).
  template <typename Kind>
  CDiagramEntity* Add(const char* device, int isBit = 1) {
    // A null device name gives a cell without a device, as for lines and instruction boxes.
    // Otherwise isBit picks the lookup: 1 for a bit such as M00000, 0 for a word such as D00005.
    auto cell = p.Cell<Kind>(device != nullptr ? p.map().GetDeviceEntity(L(device), isBit) : nullptr);
    if (device != nullptr) {
      // Catches a name the map does not know, which would otherwise leave the cell silently
      // without a device.
      EXPECT_NE(cell->GetUsedDeviceEntity()->GetDeviceEntity(), nullptr) << device;
    }
    cell->GetUsedDeviceEntity()->MakeText();
    // selected takes the plain pointer and owned the ownership. Moving the unique_ptr does not
    // move the cell, so the pointer stays valid for as long as the fixture lives.
    selected.Add(cell.get());
    owned.push_back(std::move(cell));
    return owned.back().get();
  }

  void Open(CVRKLadderAddUserFunctionDialog& dialog) {
    // The map and the selection have to be set first, because OnInitDialog fills the operand
    // combos from them.
    dialog.SetUp(&p.map(), nullptr, &selected);
    dialog.OnInitDialog();
  }

  // Chooses the combo entry with the text for operand k.
  static void Choose(CVRKLadderAddUserFunctionDialog& dialog, int k, const QString& text) {
    auto* combo = dialog.findChild<QComboBox*>(QString::number(CVRKLadderAddUserFunctionDialog::kComboIds[k]));
    // A failed ASSERT leaves just this helper, not the calling test, which then goes on with the
    // operand unchosen.
    ASSERT_NE(combo, nullptr);
    const int index = combo->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    combo->setCurrentIndex(index);
  }

  // The combos list the text MakeText forms, which can differ from the lookup name, so the text to
  // search for is built the same way.
  QString Text(const char* device, int isBit = 1) {
    CVRKUsedDeviceEntity used;
    used.SetDeviceEntity(p.map().GetDeviceEntity(L(device), isBit));
    return used.MakeText();
  }

  cellprops_test::Project p;
  kv::testing::ScopedMessageBoxes boxes;
  LibFolder lib;
  CObArray selected;
  std::vector<std::unique_ptr<CDiagramEntity>> owned;
};

TEST(AddUserFunctionDialog, OpensWithOneOperandAndEveryDeviceOnceInEachCombo) {
  Registering r;
  // The repeated M00000 must give one entry, and the line cell, having no device, none. The four
  // cells thus leave two entries per combo.
  r.Add<CVRKLadderEntityOpen>("M00000");
  r.Add<CVRKLadderEntityOpen>("M00000");
  r.Add<CVRKLadderEntityCoil>("Y00000");
  r.Add<CVRKLadderEntityVHLine>(nullptr);
  CVRKLadderAddUserFunctionDialog dialog;
  r.Open(dialog);

  EXPECT_EQ(dialog.windowTitle(), L("Register User Defined Function"));
  EXPECT_EQ(Child<QLineEdit>(dialog, "9002")->text(), L("F_"));
  EXPECT_EQ(Child<QLineEdit>(dialog, "9013")->text(), L("1"));
  EXPECT_EQ(Child<QLineEdit>(dialog, "9070")->text(), L("D1"));
  QStringList expected{r.Text("M00000"), r.Text("Y00000")};
  // The combos list their entries in sorted order, whatever the order of the cells.
  expected.sort();
  for (std::size_t k = 0; k < 16; ++k) {
    auto* combo = dialog.findChild<QComboBox*>(QString::number(CVRKLadderAddUserFunctionDialog::kComboIds[k]));
    ASSERT_NE(combo, nullptr) << k;
    // The count starts at 1, so the first combo alone is enabled, although all sixteen are already
    // filled.
    EXPECT_EQ(combo->isEnabled(), k == 0) << k;
    QStringList entries;
    for (int i = 0; i < combo->count(); ++i) entries << combo->itemText(i);
    EXPECT_EQ(entries, expected) << k;
  }
}

TEST(AddUserFunctionDialog, CountEditEnablesCombosAndRefusesMoreThanSixteen) {
  Registering r;
  r.Add<CVRKLadderEntityOpen>("M00000");
  CVRKLadderAddUserFunctionDialog dialog;
  r.Open(dialog);
  auto* count = Child<QLineEdit>(dialog, "9013");
  auto* format = Child<QLineEdit>(dialog, "9070");
  struct Row {
    const char* typed;
    const char* shown;
    const char* format;
    int enabled;
    bool box;
  };
  // The rows run in order on one dialog. The last one types 17 over 16: the edit shows 16 again,
  // the format and the sixteen enabled combos stay as they were, and one box appears.
  const Row rows[] = {
      {"3", "3", "D1,D2,D3", 3, false},
      {"0", "0", "", 0, false},
      {"16", "16", "D1,D2,D3,D4,D5,D6,D7,D8,D9,D10,D11,D12,D13,D14,D15,D16", 16, false},
      {"17", "16", "D1,D2,D3,D4,D5,D6,D7,D8,D9,D10,D11,D12,D13,D14,D15,D16", 16, true},
  };
  for (const Row& row : rows) {
    r.boxes->shown.clear();
    count->setText(L(row.typed));
    EXPECT_EQ(count->text(), L(row.shown)) << row.typed;
    EXPECT_EQ(format->text(), L(row.format)) << row.typed;
    // Counts over all sixteen combos, so one left enabled beyond the count is noticed as well.
    int enabled = 0;
    for (int id : CVRKLadderAddUserFunctionDialog::kComboIds)
      enabled += dialog.findChild<QComboBox*>(QString::number(id))->isEnabled() ? 1 : 0;
    EXPECT_EQ(enabled, row.enabled) << row.typed;
    ASSERT_EQ(r.boxes.shown().size(), row.box ? 1u : 0u) << row.typed;
    if (row.box) {
      EXPECT_EQ(r.boxes.shown()[0].text, L("You are able to set the operand up to sixteen."));
    }
  }
}

TEST(AddUserFunctionDialog, RefusalsKeepTheDialogOpenAndWriteNothing) {
  struct Row {
    const char* name;
    const char* count;
    std::vector<const char*> chosen;  // combo texts by device name
    int cellFlaw;                     // 0 none, 1 pointer, 2 index register
    int message;                      // 0: accepted
  };
  // The name is checked for length before its first character: 1A breaks both rules and reports
  // the length, while 1ABC, long enough, reports the leading digit. Two and fifteen characters are
  // refused; four and six pass. With count 2, a single choice leaves the second operand open, and
  // the same device chosen twice is refused too.
  const Row rows[] = {
      {"F_", "1", {"M00000"}, 0, Msg::kFunctionNameLength},
      {"F_ABCDEFGHIJKLM", "1", {"M00000"}, 0, Msg::kFunctionNameLength},
      {"1ABC", "1", {"M00000"}, 0, Msg::kFunctionNameFirst},
      {"1A", "1", {"M00000"}, 0, Msg::kFunctionNameLength},
      {"F-AB", "1", {"M00000"}, 0, Msg::kFunctionNameChars},
      {"F_AB", "0", {}, 0, Msg::kNoOperand},
      {"F_AB", "2", {"M00000"}, 0, Msg::kOperandNotChosen},
      {"F_AB", "2", {"M00000", "M00000"}, 0, Msg::kOperandChosenTwice},
      {"F_AB", "1", {"M00000"}, 1, Msg::kPointerInFunction},
      {"F_AB", "1", {"M00000"}, 2, Msg::kPointerInFunction},
      {"F_AB12", "2", {"M00000", "Y00000"}, 0, 0},
  };
  for (const Row& row : rows) {
    // A fresh fixture for each row, so the folder and the recorded boxes start out empty.
    Registering r;
    r.Add<CVRKLadderEntityOpen>("M00000");
    CDiagramEntity* coil = r.Add<CVRKLadderEntityCoil>("Y00000");
    // The flaw sits on the coil, which is not the chosen operand. The refusal therefore shows that
    // the whole selection is checked, not just the operands.
    if (row.cellFlaw == 1) coil->GetUsedDeviceEntity()->SetPointerDevice(1);
    if (row.cellFlaw == 2) coil->GetUsedDeviceEntity()->SetIndexRegister(r.p.map().GetDeviceEntity(L("D00001"), 0));
    CVRKLadderAddUserFunctionDialog dialog;
    r.Open(dialog);
    Child<QLineEdit>(dialog, "9002")->setText(L(row.name));
    Child<QLineEdit>(dialog, "9013")->setText(L(row.count));
    for (std::size_t k = 0; k < row.chosen.size(); ++k) {
      Registering::Choose(dialog, static_cast<int>(k), r.Text(row.chosen[k]));
    }
    Child<QPushButton>(dialog, "1")->click();
    if (row.message == 0) {
      EXPECT_EQ(dialog.result(), CVRKLadderAddUserFunctionDialog::kIdOk) << row.name;
      // Exactly one file, named after the function, and no question, since the folder held no
      // library of that name.
      EXPECT_EQ(r.lib.files(), QStringList{L("F_AB12.LIB")});
      EXPECT_TRUE(r.boxes.shown().empty());
      continue;
    }
    EXPECT_EQ(dialog.result(), 0) << row.name << " " << row.count;
    ASSERT_EQ(r.boxes.shown().size(), 1u) << row.name << " " << row.count;
    EXPECT_EQ(r.boxes.shown()[0].text, Message(row.message)) << row.name << " " << row.count;
    EXPECT_TRUE(r.lib.files().isEmpty()) << row.name;
  }
}

TEST(UserFunctionRegistration, OperandsAndInternalDevicesMapToVirtualWords) {
  Registering r;
  CDiagramEntity* m0 = r.Add<CVRKLadderEntityOpen>("M00000");
  CDiagramEntity* d5 = r.Add<CVRKLadderEntityAppCmdInput>("D00005", 0);
  CDiagramEntity* d7 = r.Add<CVRKLadderEntityAppCmdInput>("D00007", 0);
  CDiagramEntity* m20 = r.Add<CVRKLadderEntityOpen>("M00020");
  CDiagramEntity* m21 = r.Add<CVRKLadderEntityCoil>("M00021");
  r.Add<CVRKLadderEntityOpen>("M00020");  // used twice: one record
  CVRKDeviceContainer& map = r.p.map();
  const int vb = map.GetVirtualBitDeviceID();
  const int vw = map.GetVirtualWordDeviceID();

  Registration reg;
  // The operands are M00000 and D00005, in that order; the other devices of the selection become
  // internal ones.
  ASSERT_EQ(reg.Prepare(L("F_MAP"), {m0->GetUsedDeviceEntity(), d5->GetUsedDeviceEntity()}, &r.selected, &map), 0);
  EXPECT_EQ(reg.GetOperandCount(), 2);
  // All six selected cells are cloned, but the five distinct devices give five records, as M00020
  // occurs twice.
  EXPECT_EQ(reg.GetClonedCells().GetSize(), 6);
  struct Expected {
    CDiagramEntity* cell;
    CVRKDeviceEntity* device;
  };
  // Bit and word areas share one running index. The operands take 0 and 1 by position and the
  // internal devices go on from 2: D00007 gets 2, and M00020 and M00021 share 3 as its bits 0 and
  // 1. An internal word lies in the bit area but is addressed as a word, whereas a word operand
  // lies in the word area.
  const Expected expected[] = {
      {m0, map.GetDeviceEntity(vb, 0, 0, 1)},  {d5, map.GetDeviceEntity(vw, 1, 0, 0)},
      {d7, map.GetDeviceEntity(vb, 2, 0, 0)},  {m20, map.GetDeviceEntity(vb, 3, 0, 1)},
      {m21, map.GetDeviceEntity(vb, 3, 1, 1)},
  };
  ASSERT_EQ(reg.GetConvTables().GetSize(), 5);
  for (int i = 0; i < 5; ++i) {
    const CVRKUsefFuncDeviceConvTable* record = reg.GetConvTable(i);
    ASSERT_NE(expected[i].device, nullptr) << i;
    // Each record carries the total number of operands, internal devices included, rather than its
    // own position.
    EXPECT_EQ(record->operandCount, 2) << i;
    EXPECT_EQ(record->virtualDevice, expected[i].device) << i;
    EXPECT_EQ(record->virtualDevice->IsBitDevice(), i == 1 || i == 2 ? 0 : 1) << i;
    EXPECT_TRUE(record->selectionDevice->IsSameEntity(expected[i].cell->GetUsedDeviceEntity())) << i;
    // The selection device is a clone, not the program's entity.
    EXPECT_NE(record->selectionDevice, expected[i].cell->GetUsedDeviceEntity()) << i;
  }
}

TEST(UserFunctionRegistration, TooSmallVirtualAreaGives7510) {
  // The operand controller has sixteen virtual words: one operand and
  // sixteen internal word addresses do not fit.
  appcmd_test::Catalogue t;
  std::vector<std::unique_ptr<CDiagramEntity>> owned;
  CObArray selected;
  // Makes seventeen cells, D0 to D16. The first is the operand and takes index 0, so the sixteen
  // others would need 1 to 16, one more than the area holds.
  for (int i = 0; i <= 16; ++i) {
    auto cell = std::make_unique<CVRKLadderEntityAppCmdInput>();
    cell->GetUsedDeviceEntity()->SetDeviceEntity(t.c.word(QString::asprintf("D%d", i).toLatin1().constData()));
    ASSERT_NE(cell->GetUsedDeviceEntity()->GetDeviceEntity(), nullptr);
    selected.Add(cell.get());
    owned.push_back(std::move(cell));
  }
  Registration reg;
  auto* first = static_cast<CDiagramEntity*>(selected[0])->GetUsedDeviceEntity();
  EXPECT_EQ(reg.Prepare(L("F_BIG"), {first}, &selected, &t.c.map), Msg::kNoVirtualDevice);
  // A failed Prepare leaves no partial records behind.
  EXPECT_EQ(reg.GetConvTables().GetSize(), 0);
  // Fifteen internal words fit.
  selected.RemoveAt(16);
  // The same Registration is prepared again after its failure and starts afresh: one operand and
  // fifteen internal words give sixteen records. The removed cell is still owned by owned, so
  // nothing leaks.
  EXPECT_EQ(reg.Prepare(L("F_BIG"), {first}, &selected, &t.c.map), 0);
  EXPECT_EQ(reg.GetConvTables().GetSize(), 16);
}

TEST(UserFunctionRegistration, InstructionTextsNameTheVirtualDevices) {
  Registering r;
  // Selection order matters below, since clones are fetched by their index: 0 is this box, 1 and 2
  // the two words, 3 the instruction with the constant, 4 the contact.
  CDiagramEntity* box = r.Add<CVRKLadderEntityAppCmd>(nullptr);
  box->SetCmdString(L("MOV D00005 D00007"));
  CDiagramEntity* d5 = r.Add<CVRKLadderEntityAppCmdInput>("D00005", 0);
  CDiagramEntity* d7 = r.Add<CVRKLadderEntityAppCmdInput>("D00007", 0);
  CDiagramEntity* constant = r.Add<CVRKLadderEntityAppCmd>(nullptr);
  constant->SetCmdString(L("MOV 100 D00007"));
  CDiagramEntity* contact = r.Add<CVRKLadderEntityOpen>("M00000");
  contact->SetCmdString(L(""));
  CVRKDeviceContainer& map = r.p.map();

  Registration reg;
  ASSERT_EQ(reg.Prepare(L("F_TXT"), {d5->GetUsedDeviceEntity()}, &r.selected, &map), 0);
  // Three devices occur on the cells: D00005 as the operand, then D00007 and M00000. The two
  // instruction boxes have none of their own and add no record.
  ASSERT_EQ(reg.GetConvTables().GetSize(), 3);
  const QString v1 = reg.GetConvTable(0)->virtualDevice->GetName();
  const QString v2 = reg.GetConvTable(1)->virtualDevice->GetName();
  // If both names were equal, a text with its operands swapped would pass unnoticed.
  ASSERT_NE(v1, v2);
  auto clone = [&](int i) { return static_cast<CDiagramEntity*>(reg.GetClonedCells()[i]); };
  EXPECT_EQ(clone(0)->GetCmdString(), L("MOV ") + v1 + L(" ") + v2);
  // The constant is written in decimal from the catalogue's value.
  ASSERT_EQ(map.m_pAppCommand->AppCommandAnal(L("MOV 100 D00007")), 1);
  // The expected number is taken from the analysed instruction rather than written as 100, because
  // the catalogue decides how it reads the constant. The cast makes it a signed 32-bit value.
  const auto value = static_cast<qint32>(map.m_pAppCommand->GetUsedDeviceEntity(0)->GetValue());
  // D00007 gets the same virtual name here as in the first box, as both texts use the one record
  // for that device.
  EXPECT_EQ(clone(3)->GetCmdString(), L("MOV ") + QString::number(value) + L(" ") + v2);
  // A cell with an empty text keeps its device; the program's cells keep theirs.
  EXPECT_EQ(clone(4)->GetUsedDeviceEntity()->GetDeviceEntity(), contact->GetUsedDeviceEntity()->GetDeviceEntity());
  EXPECT_EQ(box->GetCmdString(), L("MOV D00005 D00007"));
  EXPECT_EQ(d5->GetUsedDeviceEntity()->GetDeviceEntity(), map.GetDeviceEntity(L("D00005"), 0));
  EXPECT_EQ(d7->GetUsedDeviceEntity()->GetDeviceEntity(), map.GetDeviceEntity(L("D00007"), 0));
}

TEST(AddUserFunctionDialog, WritesTheLibraryAndAsksBeforeReplacingIt) {
  Registering r;
  r.Add<CVRKLadderEntityOpen>("M00000");
  r.Add<CVRKLadderEntityAppCmdInput>("D00005", 0);
  r.Add<CVRKLadderEntityCoil>("Y00000");
  // Each run opens a new dialog over the same selection and returns its result. The answers are
  // queued before the click, because the question comes up and is answered within it.
  auto run = [&](const QString& info, std::vector<kv::Answer> answers) {
    r.boxes->shown.clear();
    for (kv::Answer a : answers) r.boxes.answer(a);
    auto dialog = std::make_unique<CVRKLadderAddUserFunctionDialog>();
    r.Open(*dialog);
    Child<QLineEdit>(*dialog, "9002")->setText(L("F_FILE"));
    Child<QLineEdit>(*dialog, "9013")->setText(L("2"));
    Registering::Choose(*dialog, 0, r.Text("M00000"));
    Registering::Choose(*dialog, 1, r.Text("D00005", 0));
    Child<QPlainTextEdit>(*dialog, "9001")->setPlainText(info);
    Child<QPushButton>(*dialog, "1")->click();
    return dialog->result();
  };
  EXPECT_EQ(run(L("first"), {}), CVRKLadderAddUserFunctionDialog::kIdOk);
  EXPECT_TRUE(r.boxes.shown().empty());
  const QString path = r.lib.path() + L("/F_FILE.LIB");

  // Read back: the operands are the virtual devices, Y00000 an internal word.
  CVRKDeviceContainer& map = r.p.map();
  {
    CObArray cells, devices;
    CVRKLadderLib lib;
    // The two arrays are handed over before Load, which fills them.
    lib.SetData(&cells, &devices);
    ASSERT_EQ(lib.Load(path, &map), 1);
    EXPECT_EQ(lib.GetFunctionName(), L("F_FILE"));
    EXPECT_EQ(lib.GetLibInfo(), L("first"));
    EXPECT_EQ(lib.GetOperandCount(), 2);
    // Two operands and the internal Y00000 make three records, while the operand count above stays
    // 2.
    ASSERT_EQ(devices.GetSize(), 3);
    EXPECT_EQ(lib.GetDeviceEntity(0), map.GetDeviceEntity(map.GetVirtualBitDeviceID(), 0, 0, 1));
    EXPECT_EQ(lib.GetDeviceEntity(1), map.GetDeviceEntity(map.GetVirtualWordDeviceID(), 1, 0, 0));
    EXPECT_EQ(cells.GetSize(), 3);
    // Load creates the cells and leaves them to the caller, and the array does not delete what it
    // points to.
    for (CObject* o : cells) delete o;
  }
  // The program's cells keep their devices.
  EXPECT_EQ(static_cast<CDiagramEntity*>(r.selected[0])->GetUsedDeviceEntity()->GetDeviceEntity(),
            map.GetDeviceEntity(L("M00000"), 1));

  auto info = [&] {
    CVRKLadderLib lib;
    // EXPECT rather than ASSERT, because gtest's ASSERT needs a function returning void and this
    // lambda returns the text.
    EXPECT_EQ(lib.LoadUserFunctionUsage(path), 2);
    return lib.GetLibInfo();
  };
  // No and Cancel have the same effect: the dialog stays open with result 0 and the file keeps its
  // first information text.
  for (kv::Answer refuse : {kv::Answer::No, kv::Answer::Cancel}) {
    EXPECT_EQ(run(L("second"), {refuse}), 0);
    ASSERT_EQ(r.boxes.shown().size(), 1u);
    EXPECT_EQ(r.boxes.shown()[0].text, Message(Msg::kLibraryExists));
    EXPECT_EQ(r.boxes.shown()[0].buttons, kv::Buttons::YesNoCancel);
    EXPECT_EQ(info(), L("first"));
  }
  EXPECT_EQ(run(L("third"), {kv::Answer::Yes}), CVRKLadderAddUserFunctionDialog::kIdOk);
  EXPECT_EQ(info(), L("third"));
}

TEST(AddUserFunctionDialog, UnwritableFolderShows7590AndStaysOpen) {
  Registering r;
  r.Add<CVRKLadderEntityOpen>("M00000");
  // The LIB folder would lie below a plain file: it cannot be made.
  QFile blocker(r.lib.dir.filePath(L("file")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  const QString folder = r.lib.dir.filePath(L("file/LIB"));
  CVRKLadderLib::SetLibraryDirectory(folder);
  CVRKLadderAddUserFunctionDialog dialog;
  r.Open(dialog);
  Child<QLineEdit>(dialog, "9002")->setText(L("F_NOPE"));
  // One choice is enough, because the count is left at its initial 1.
  Registering::Choose(dialog, 0, r.Text("M00000"));
  Child<QPushButton>(dialog, "1")->click();
  EXPECT_EQ(dialog.result(), 0);
  ASSERT_EQ(r.boxes.shown().size(), 1u);
  QString expected = Message(Msg::kLibraryNotWritten);
  // The message is a template whose %s stands for the full path of the file.
  expected.replace(L("%s"), folder + L("/F_NOPE.LIB"));
  EXPECT_EQ(r.boxes.shown()[0].text, expected);
  // Without a %s in the template, replace would change nothing and the comparison above could
  // still pass; this makes sure the path was put in.
  EXPECT_TRUE(expected.contains(L("F_NOPE.LIB")));
}

// ---------------------------------------------------------------------------
// The function list (dialog 9020)

// A program with its catalogue, user functions, instruction list and a LIB
// folder of its own, and a user-function cell in it.
struct Listing {
  // Links the parts to one another: the map reaches the instruction catalogue and the program, the
  // program reaches the map, the functions and the instruction list, and the cell reaches the
  // program as its parent.
  Listing() {
    t.c.map.m_pAppCommand = &t.cmd;
    t.c.map.m_pProgramContainer = &program;
    program.deviceMap = &t.c.map;
    program.userFuncManager = &functions;
    program.nmManager = &instructions;
    model.SetParent(&program);
    // LibFolder names the LIB folder without creating it, and the tests put files straight into
    // it.
    QDir().mkpath(lib.path());
  }
  ~Listing() {
    // The cells that Select put into the array belong to the fixture, as the array does not delete
    // them.
    for (CObject* o : cells) delete o;
    // The chooser is static and would outlive the test, while the one set in these tests refers to
    // local variables.
    CVRKLadderUserFunctionPropertyDialog::SetFileChooser(nullptr);
  }

  // The index is padded to three digits and a fixed 0 follows: VW(1) looks up VW0010. VB below
  // works the same way, so VB(2) is VB0020.
  CVRKDeviceEntity* VW(int i) { return t.c.word(QString::asprintf("VW%03d0", i).toLatin1().constData()); }
  CVRKDeviceEntity* VB(int i) { return t.c.bit(QString::asprintf("VB%03d0", i).toLatin1().constData()); }

  // Saves a library whose operands are the devices, with one contact.
  QString Save(const char* name, std::vector<CVRKDeviceEntity*> operands, const char* info = "") {
    // The device array holds plain pointers, so the records stay owned here until Save has written
    // them.
    std::vector<std::unique_ptr<CVRKUsefFuncDeviceConvTable>> records;
    CObArray devices;
    for (CVRKDeviceEntity* d : operands) {
      auto record = std::make_unique<CVRKUsefFuncDeviceConvTable>();
      // Every device passed in is an operand, so the total in each record equals the number of
      // records.
      record->operandCount = static_cast<int>(operands.size());
      record->virtualDevice = d;
      devices.Add(record.get());
      records.push_back(std::move(record));
    }
    CObArray body;
    CVRKLadderEntityOpen contact;
    body.Add(&contact);
    CVRKLadderLib library;
    library.SetLibInfo(L(info));
    library.SetData(&body, &devices);
    const QString path = CVRKLadderLib::GetLibraryFilePath(L(name));
    EXPECT_EQ(library.Save(path, L(name)), 1);
    return path;
  }

  void Open(CVRKLadderUserFunctionPropertyDialog& dialog) {
    // The entity and the context have to be set before OnInitDialog. Select later writes its
    // results through the two addresses passed here, into cells and function.
    dialog.SetEntity(&model);
    dialog.SetEditContext(CVRKLadderUserFunctionPropertyDialog::kTemplateId, nullptr, &t.c.map, &cells, &function,
                          nullptr, 1);
    dialog.OnInitDialog();
  }

  // A rung of the instruction list that defines the label.
  void Define(int id, const QString& name) {
    // The id decides what the rung defines: the tests pass 0x901 for a plain label and 0x905 for a
    // user function.
    auto* block = new CVRKBlockNmemonicData;
    block->SetBlockKind(CVRKBlockNmemonicData::kKindRung);
    block->SetIsRungOK(1);
    auto* data = new CVRKRealNmemonicData;
    data->SetCommandID(id);
    data->AddOperandName(name);
    block->GetRealNmemonicDataList()->Add(data);
    instructions.GetBlockNmemonicDataList()->Add(block);
  }

  LibFolder lib;
  appcmd_test::Catalogue t;
  kv::testing::FakeDiagramEntityContainer program;
  CVRKUserFuncManager functions;
  CVRKLadderCmtNMManager instructions;
  CVRKLadderEntityUserFunction model;
  kv::testing::ScopedMessageBoxes boxes;
  CObArray cells;
  // Stays null until Select has produced a function record, which is how the tests recognise a
  // refused or failed call.
  CVRKUserFuncEntity* function = nullptr;
};

QStringList Items(QListWidget* list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
  return out;
}

TEST(FunctionListDialog, OpensWithTheCellTextAndTheLibrariesOfTheFolder) {
  Listing s;
  // The list goes by file name alone: empty files are accepted, f_ab.lib appears as F_AB, and
  // notes.txt is left out. Nothing is read until an entry is chosen.
  for (const char* file : {"f_ab.lib", "F_X.LIB", "notes.txt"}) {
    QFile f(s.lib.path() + L("/") + L(file));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  for (const char* text : {"FCALL F_X D1", ""}) {
    s.model.SetCmdString(L(text));
    CVRKLadderUserFunctionPropertyDialog dialog;
    s.Open(dialog);
    EXPECT_EQ(dialog.windowTitle(), L("Function List"));
    EXPECT_EQ(Child<QLineEdit>(dialog, "9002")->text(), L(text));
    EXPECT_EQ(Child<QLineEdit>(dialog, "9012")->text(), s.lib.path());
    EXPECT_FALSE(Child<QLineEdit>(dialog, "9012")->isEnabled());
    EXPECT_EQ(Items(Child<QListWidget>(dialog, "9050")), (QStringList{L("F_AB"), L("F_X")}));
    EXPECT_EQ(Child<QPushButton>(dialog, "1")->text(), L("Select"));
  }
  EXPECT_TRUE(s.boxes.shown().empty());

  // Without the folder: its path, then 7523, and an empty list.
  CVRKLadderLib::SetLibraryDirectory(s.lib.dir.filePath(L("NONE")));
  CVRKLadderUserFunctionPropertyDialog dialog;
  s.Open(dialog);
  // Two boxes in a fixed order; the dialog still opens, with nothing to choose from.
  ASSERT_EQ(s.boxes.shown().size(), 2u);
  EXPECT_EQ(s.boxes.shown()[0].text, s.lib.dir.filePath(L("NONE")));
  EXPECT_EQ(s.boxes.shown()[1].text, Message(Msg::kNoLibraryFolder));
  EXPECT_EQ(Child<QListWidget>(dialog, "9050")->count(), 0);
}

TEST(FunctionListDialog, TypingAPrefixChoosesTheLibraryAndShowsItsOperands) {
  Listing s;
  s.Save("F_AB", {s.VB(0), s.VW(1), s.VW(2)}, "adds two words");
  s.Save("F_X", {s.VW(0)});
  CVRKLadderUserFunctionPropertyDialog dialog;
  s.Open(dialog);
  auto* statement = Child<QLineEdit>(dialog, "9002");
  auto* list = Child<QListWidget>(dialog, "9050");
  auto* operands = Child<QListWidget>(dialog, "9130");

  // F_A is a prefix of F_AB, so the first row is selected and the statement is completed to the
  // full name. F_X does not match.
  statement->setText(L("F_A"));
  EXPECT_EQ(list->currentRow(), 0);
  EXPECT_EQ(statement->text(), L("F_AB"));
  EXPECT_EQ(dialog.GetChosenPath(), s.lib.path() + L("/F_AB.LIB"));
  EXPECT_EQ(Child<QLineEdit>(dialog, "9070")->text(), L("D1,D2,D3"));
  // Bit or word follows from the virtual device of each operand: VB(0) gives a bit, VW(1) and
  // VW(2) give words.
  EXPECT_EQ(Items(operands), (QStringList{L("D1: Bit Device"), L("D2: Word Device"), L("D3: Word Device")}));
  EXPECT_EQ(Child<QPlainTextEdit>(dialog, "9001")->toPlainText(), L("adds two words"));

  // Operands after the name search nothing more; a word matching nothing
  // clears the selection.
  statement->setText(L("F_AB D00001"));
  EXPECT_EQ(list->currentRow(), 0);
  statement->setText(L("Q"));
  EXPECT_EQ(list->currentRow(), -1);
  // In Qt the current row and the selection are separate states, so both have to be cleared.
  EXPECT_TRUE(list->selectedItems().isEmpty());
  EXPECT_TRUE(s.boxes.shown().empty());
}

TEST(FunctionListDialog, AShorterNameAfterALongerOneIsReadAgain) {
  Listing s;
  s.Save("F_A", {s.VW(0)});
  s.Save("F_AB", {s.VB(0), s.VW(1), s.VW(2)});
  CVRKLadderUserFunctionPropertyDialog dialog;
  s.Open(dialog);
  auto* list = Child<QListWidget>(dialog, "9050");
  auto* operands = Child<QListWidget>(dialog, "9130");
  // F_AB is shown first. F_A is a prefix of that name, so a test by prefix would take it for
  // already shown and leave the three operands in place.
  list->setCurrentRow(1);
  EXPECT_EQ(operands->count(), 3);
  list->setCurrentRow(0);
  EXPECT_EQ(dialog.GetShownName(), L("F_A"));
  EXPECT_EQ(Items(operands), QStringList{L("D1: Word Device")});
  EXPECT_EQ(Child<QLineEdit>(dialog, "9070")->text(), L("D1"));
}

TEST(FunctionListDialog, BrowsedFileIsShownWithoutSearchingTheList) {
  Listing s;
  s.Save("F_AB", {s.VW(0)});
  // A library outside the folder, named like a prefix of a listed one.
  QTemporaryDir other;
  const QString outside = other.filePath(L("f_a.lib"));
  // The copy has the contents of F_AB under another name, which shows that the displayed name
  // comes from the file name.
  ASSERT_TRUE(QFile::copy(s.lib.path() + L("/F_AB.LIB"), outside));
  QString asked;
  CVRKLadderUserFunctionPropertyDialog::SetFileChooser([&](QWidget*, const QString& folder) {
    asked = folder;
    return outside;
  });
  CVRKLadderUserFunctionPropertyDialog dialog;
  s.Open(dialog);
  Child<QPushButton>(dialog, "9040")->click();
  EXPECT_EQ(asked, s.lib.path());
  // The guard kept the dialog's own write from selecting F_AB.
  EXPECT_EQ(Child<QLineEdit>(dialog, "9002")->text(), L("F_A"));
  // F_A would match the listed F_AB if typed, yet no row is selected and the statement is not
  // completed.
  EXPECT_EQ(Child<QListWidget>(dialog, "9050")->currentRow(), -1);
  EXPECT_EQ(dialog.GetChosenPath(), outside);
  EXPECT_EQ(Child<QListWidget>(dialog, "9130")->count(), 1);
  // Select: the file does not lie in the LIB folder.
  Child<QPushButton>(dialog, "1")->click();
  // Browsing shows any library, but Select accepts just those lying directly in the LIB folder, so
  // the dialog stays open and no cell is made.
  EXPECT_EQ(dialog.result(), 0);
  ASSERT_EQ(s.boxes.shown().size(), 1u);
  EXPECT_EQ(s.boxes.shown()[0].text, L("This instruction is not exist."));
  EXPECT_TRUE(s.cells.IsEmpty());
}

TEST(FunctionListDialog, AFileThatIsNoLibraryShowsNothing) {
  Listing s;
  QFile bad(s.lib.path() + L("/F_BAD.LIB"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  // The file is listed because of its name; its contents are first looked at when the row is
  // chosen, and that raises the single box.
  bad.write(QByteArray(600, 'x'));
  bad.close();
  CVRKLadderUserFunctionPropertyDialog dialog;
  s.Open(dialog);
  Child<QListWidget>(dialog, "9050")->setCurrentRow(0);
  ASSERT_EQ(s.boxes.shown().size(), 1u);
  EXPECT_EQ(s.boxes.shown()[0].text, Message(Msg::kNotALibraryFile));
  EXPECT_EQ(Child<QListWidget>(dialog, "9130")->count(), 0);
  EXPECT_TRUE(Child<QLineEdit>(dialog, "9070")->text().isEmpty());
}

TEST(FunctionListDialog, SelectChecksTheNameAndBuildsTheCall) {
  struct Row {
    const char* statement;
    int prepare;  // 0 nothing, 1 a plain label F_AB, 2 the program defines F_AB, 3 unloadable file
    int result;
    int message;  // 0 none, -1 the fixed text
    int header;   // -1 no record, 0 without header, 1 with
  };
  // The chosen library is F_AB throughout. Its lower-case spelling in the statement is refused,
  // and so is a name the program uses as a plain label. If the program already defines the
  // function, the call is built without a header. An unloadable file still ends the dialog with
  // result 1, but with a message and no record.
  const Row rows[] = {
      {"f_ab D00000", 0, 0, -1, -1},
      {"F_AB D00000", 0, 1, 0, 1},
      {"F_AB D00000", 2, 1, 0, 0},
      {"F_AB", 1, 0, Msg::kNotAUserFunction, -1},
      {"F_AB D00000", 3, 1, Msg::kLibraryLoadFailed, -1},
  };
  for (const Row& row : rows) {
    Listing s;
    const QString path = s.Save("F_AB", {s.VW(0)});
    if (row.prepare == 1) {
      // The label is entered in the catalogue and also defined in the instruction list, as a plain
      // label and not as a function.
      s.t.AddLabel(3, "F_AB");
      s.Define(0x901, L("F_AB"));
    }
    if (row.prepare == 2) {
      CObArray first;
      // A first call registers the function with the program, so the call made by the dialog is
      // the second one. The cells of this first call are not needed and are deleted at once.
      ASSERT_EQ(CallUserFunctionFromList(L("F_AB D00001"), path, &s.model, &s.program, &first).ok, 1);
      for (CObject* o : first) delete o;
      s.Define(0x905, L("F_AB"));
    }
    if (row.prepare == 3) {
      // An operand record the map does not know: the definition cannot be loaded.
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::ReadWrite));
      QByteArray data = file.readAll();
      // Overwrites four bytes at offset 302 (298 + 4) in place, so the file keeps its length and
      // is still listed.
      qToLittleEndian<qint32>(0x7D, data.data() + 298 + 4);
      // readAll leaves the position at the end; without going back, write would append a second
      // copy and leave the original bytes intact.
      ASSERT_TRUE(file.seek(0));
      file.write(data);
    }
    CVRKLadderUserFunctionPropertyDialog dialog;
    s.Open(dialog);
    // The row is chosen before the statement is typed, so Select finds a chosen path and checks
    // the statement against it.
    Child<QListWidget>(dialog, "9050")->setCurrentRow(0);
    Child<QLineEdit>(dialog, "9002")->setText(L(row.statement));
    // Choosing and typing may raise boxes of their own; dropping them leaves those of the Select
    // click to be counted.
    s.boxes->shown.clear();
    Child<QPushButton>(dialog, "1")->click();
    EXPECT_EQ(dialog.result(), row.result) << row.statement << " " << row.prepare;
    if (row.message == 0) {
      EXPECT_TRUE(s.boxes.shown().empty()) << row.prepare;
    } else {
      ASSERT_EQ(s.boxes.shown().size(), 1u) << row.prepare;
      EXPECT_EQ(s.boxes.shown()[0].text, row.message < 0 ? L("This instruction is not exist.") : Message(row.message));
    }
    if (row.header < 0) {
      // These rows must leave the record null, so the checks below, which dereference it, are
      // skipped.
      EXPECT_EQ(s.function, nullptr) << row.prepare;
      continue;
    }
    ASSERT_NE(s.function, nullptr) << row.prepare;
    EXPECT_EQ(s.cells.GetSize(), 3) << row.prepare;  // FCALL, the name, one operand
    EXPECT_EQ(s.function->GetHeader()->IsEmpty(), row.header == 0) << row.prepare;
    // A first call's record is the program's; a second call's the caller's.
    EXPECT_EQ(s.functions.GetUserFunc(L("F_AB")) == s.function, row.header == 1) << row.prepare;
    // With a header the record is still held by functions, and deleting it here would free it
    // twice.
    if (row.header == 0) delete s.function;
  }
}

TEST(CellPropertyDialogs, FactoryMakesTheFunctionListForUserFunctionCells) {
  CVRKCellPropertyDialogFactory factory;
  std::unique_ptr<PropertyDialog> dialog = factory.CreatePropertyDialog(9020);
  // The factory returns the base type, so the cast is what shows which dialog was made for id
  // 9020.
  EXPECT_NE(dynamic_cast<CVRKLadderUserFunctionPropertyDialog*>(dialog.get()), nullptr);
}

// ---------------------------------------------------------------------------
// The list's pure helpers

TEST(FunctionList, ChosenNameNeedsTheFolderAndOneSeparator) {
  struct Row {
    const char* path;
    const char* name;
  };
  // After the folder there must be one separator, slash or backslash, and no other behind it.
  // /p/LIBX starts with the same characters but goes on with X, so it gives an empty name, as does
  // a file in a subfolder. The extension may be missing.
  const Row rows[] = {
      {"/p/LIB/F_AB.LIB", "F_AB"}, {"/p/LIB\\F_AB.LIB", "F_AB"}, {"/p/LIBX/F_AB.LIB", ""},
      {"/p/LIB", ""},              {"/p/LIB/", ""},              {"/q/LIB/F_AB.LIB", ""},
      {"/p/LIB/sub/F_AB.LIB", ""}, {"/p/LIB/F_AB", "F_AB"},
  };
  for (const Row& row : rows) EXPECT_EQ(FunctionList::ChosenName(L(row.path), L("/p/LIB")), L(row.name)) << row.path;
  // The name is put in upper case and .lib removed whatever its case; another extension stays part
  // of the name.
  EXPECT_EQ(FunctionList::NameOfFile(L("/x/f_ab.lib")), L("F_AB"));
  EXPECT_EQ(FunctionList::NameOfFile(L("/x/f_ab.txt")), L("F_AB.TXT"));
}

TEST(FunctionList, ShownLibraryIsReadAgainUnlessItsFirstWordIsShown) {
  FunctionList list;
  // An empty statement asks for no reading, even when nothing has been shown yet.
  EXPECT_FALSE(list.NeedsReading(QString()));
  EXPECT_TRUE(list.NeedsReading(L("F_A")));
  list.SetShown(L("F_AB"));
  EXPECT_FALSE(list.NeedsReading(L("F_AB")));
  // Just the first word counts, so typing operands after the name does not read the file again.
  EXPECT_FALSE(list.NeedsReading(L("F_AB D00001")));
  // The word must equal the shown name exactly: with F_AB shown, both the shorter F_A and the
  // longer F_ABC have to be read.
  EXPECT_TRUE(list.NeedsReading(L("F_A")));
  EXPECT_TRUE(list.NeedsReading(L("F_ABC")));
}

}  // namespace
