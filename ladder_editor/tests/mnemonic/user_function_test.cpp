/*
 * Checks how a user-function call such as "F_2 D3 M4" is split, matched to a library file and
 * turned into call and definition cells, and how library files and function records are stored and
 * read back. A Project joins catalogue, container, manager and instruction list through raw
 * pointers and gives the library code a temporary folder. Its Save writes a library first; the
 * analyser, the dialog's procedure or the library reader then works on that path. Failures show as
 * return codes and recorded message boxes, so boxes are cleared before a step that counts them.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <sys/resource.h>

#include <csignal>
#include <memory>
#include <vector>

#include "foundation/app_command/testing/catalogue_fixture.h"
#include "foundation/messages/VRKMessageStr.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicDataList.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKLadderLib.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/mnemonic/VRKTovicLadderEditorMessages.h"
#include "ladder_editor/mnemonic/VRKUsefFuncDeviceConvTable.h"
#include "ladder_editor/mnemonic/VRKUserFunctionAnal.h"
#include "ladder_editor/model/VRKLadderEntity.h"
#include "ladder_editor/model/VRKUserFuncEntity.h"
#include "ladder_editor/model/VRKUserFuncManager.h"
#include "ladder_editor/testing/fake_diagram_entity_container.h"
#include "platform/testing/test_support.h"

using appcmd_test::Catalogue;
using appcmd_test::L;

namespace {

// Expected box texts are fetched by id from the message table, so the comparisons hold whatever
// wording the table has.
QString Message(int id) {
  QString text;
  CVRKMessageStr().VRKGetMessage(text, id);
  return text;
}

// CObArray holds raw pointers and RemoveAll frees nothing, so each cell is deleted first. Emptying
// the array afterwards lets a test pass it to a second call and count from zero.
void DeleteAll(CObArray& cells) {
  for (CObject* o : cells) delete o;
  cells.RemoveAll();
}

// Does no bounds check: the file size has to be asserted before. The offset need not be aligned;
// the field at 10, for example, is not.
int IntAt(const QByteArray& data, int offset) { return qFromLittleEndian<qint32>(data.constData() + offset); }

// A project with its catalogue, program container, user functions and a LIB
// folder of its own.
struct Project {
  Project() {
    // The library folder is a static setting. The earlier value is kept for the destructor, so a
    // Project nested inside another one must end first, as q does inside p.
    previous = CVRKLadderLib::SetLibraryDirectory(dir.filePath(QStringLiteral("LIB")));
    t.c.map.m_pAppCommand = &t.cmd;
    t.c.map.m_pProgramContainer = &program;
    program.deviceMap = &t.c.map;
    program.userFuncManager = &functions;
    program.nmManager = &instructions;
    model.SetParent(&program);
  }
  ~Project() { CVRKLadderLib::SetLibraryDirectory(previous); }

  // A rung of the instruction list that defines the label (LABEL 0x901,
  // FUNC 0x905).
  void Define(int id, const QString& name) {
    auto* block = new CVRKBlockNmemonicData;
    block->SetBlockKind(CVRKBlockNmemonicData::kKindRung);
    block->SetIsRungOK(1);
    auto* data = new CVRKRealNmemonicData;
    data->SetCommandID(id);
    data->AddOperandName(name);
    block->GetRealNmemonicDataList()->Add(data);
    instructions.GetBlockNmemonicDataList()->Add(block);
  }

  // The index stands before a fixed last 0: VW(1) is "VW0010" and VW(39) is "VW0390". VB below
  // follows the same pattern.
  CVRKDeviceEntity* VW(int i) { return t.c.word(QString::asprintf("VW%03d0", i).toLatin1().constData()); }
  CVRKDeviceEntity* VB(int i) { return t.c.bit(QString::asprintf("VB%03d0", i).toLatin1().constData()); }

  // Saves a library of the operand devices, further devices and cells
  // (ladder code, line, column) under the name; returns the path.
  QString Save(const QString& name, std::vector<CVRKDeviceEntity*> operands, std::vector<CVRKDeviceEntity*> others,
               std::vector<std::array<int, 3>> cellSpecs, const QString& info = QString()) {
    // The device array takes raw pointers, so conv owns the tables and has to live until lib.Save
    // is done. That is also why only the cells go through DeleteAll.
    std::vector<std::unique_ptr<CVRKUsefFuncDeviceConvTable>> conv;
    CObArray devices;
    // Operands go in before the other devices: a reader takes the first operandCount records as
    // the operands. Each table carries that same count, also those of the other devices.
    for (auto* list : {&operands, &others}) {
      for (CVRKDeviceEntity* d : *list) {
        auto c = std::make_unique<CVRKUsefFuncDeviceConvTable>();
        c->operandCount = static_cast<int>(operands.size());
        c->virtualDevice = d;
        devices.Add(c.get());
        conv.push_back(std::move(c));
      }
    }
    CObArray cells;
    for (const auto& s : cellSpecs) {
      std::unique_ptr<CDiagramEntity> cell = CreateLadderEntity(s[0]);
      cell->SetLineNo(s[1]);
      cell->SetColNo(s[2]);
      cells.Add(cell.release());
    }
    CVRKLadderLib lib;
    lib.SetLibInfo(info);
    lib.SetData(&cells, &devices);
    const QString path = CVRKLadderLib::GetLibraryFilePath(name);
    // EXPECT and not ASSERT, because a function that returns a value cannot use the ASSERT macros.
    // A failed save therefore still returns the path.
    EXPECT_EQ(lib.Save(path, name), 1);
    DeleteAll(cells);
    return path;
  }

  QTemporaryDir dir;
  QString previous;
  Catalogue t;
  kv::testing::FakeDiagramEntityContainer program;
  CVRKUserFuncManager functions;
  CVRKLadderCmtNMManager instructions;
  CVRKLadderEntityUserFunction model;
  kv::testing::ScopedMessageBoxes boxes;
};

// ---------------------------------------------------------------------------
// Splitting a statement

TEST(UserFunctionAnal, SplitsStatements) {
  Project p;
  // Gives "F_AB D0 ... D15", which is exactly 16 operands and the most a call may have. Adding D16
  // below makes the 17th and brings the box.
  QString sixteen = L("F_AB");
  for (int i = 0; i < 16; ++i) sixteen += QString::asprintf(" D%d", i);
  const struct {
    QString statement;
    int result;
    QString name;
    std::vector<QString> operands;
    bool overflowBox;
  } cases[] = {
      {L("F_AB"), 1, L("F_AB"), {}, false},
      {L("F_AB  D0   M1 "), 1, L("F_AB"), {L("D0"), L("M1")}, false},
      {sixteen, 1, L("F_AB"), {}, false},
      {sixteen + L(" D16"), 0, QString(), {}, true},
      {L("AB"), 0, QString(), {}, false},
      {L(" F_AB D0"), 0, QString(), {}, false},
      {L("F_AB ") + QString(256, QLatin1Char('D')), 0, QString(), {}, false},
  };
  for (const auto& c : cases) {
    p.boxes->shown.clear();
    CVRKUserFunctionAnal a(&p.t.c.map);
    // A missing library ends the analysis right after the split.
    EXPECT_EQ(a.UserFunctionAnal(c.statement, p.dir.filePath(L("none.LIB"))), 0) << c.statement.toStdString();
    // The call returns 0 for each row because the file is missing, so the return value says
    // nothing about the split. A row's result only decides whether the name and operands are
    // compared.
    if (c.result == 1) {
      EXPECT_EQ(a.GetFunctionName(), c.name);
      // The row with 16 operands leaves this list empty and has only its name compared.
      if (!c.operands.empty()) {
        ASSERT_EQ(a.GetOperandCount(), static_cast<int>(c.operands.size()));
        for (int i = 0; i < a.GetOperandCount(); ++i) EXPECT_EQ(a.GetOperandWord(i), c.operands[i]);
      }
    }
    ASSERT_EQ(p.boxes.shown().size(), c.overflowBox ? 1u : 0u) << c.statement.toStdString();
    if (c.overflowBox) {
      EXPECT_EQ(p.boxes.shown()[0].text, L("The numbers of operand has exceeded 16 parameters."));
      EXPECT_EQ(p.boxes.shown()[0].caption, Message(100));
    }
  }
  EXPECT_EQ(p.t.labels.GetLabelCount(), 0);  // a missing library adds no label
}

// ---------------------------------------------------------------------------
// Analysis

TEST(UserFunctionAnal, ChecksOperandDevices) {
  // The library declares one word operand, so each call below passes exactly one device and only
  // the kind of that device decides the outcome.
  Project p;
  const QString path = p.Save(L("F_W"), {p.VW(0)}, {}, {{kLadderOpen, 0, 0}});
  const struct {
    const char* operand;
    const char* box;  // null: accepted
  } cases[] = {
      {"D5", nullptr},
      {"VW0010", "The virtual device is unable to input."},
      {"UW0500", "You are only able to input the UW/UB devices in actual device area."},
      {"UW1005", nullptr},  // linked to D0005
  };
  for (const auto& c : cases) {
    p.boxes->shown.clear();
    CVRKUserFunctionAnal a(&p.t.c.map);
    const int r = a.UserFunctionAnal(L("F_W ") + L(c.operand), path);
    EXPECT_EQ(r, c.box ? 0 : 1) << c.operand;
    if (c.box) {
      ASSERT_EQ(p.boxes.shown().size(), 1u) << c.operand;
      EXPECT_EQ(p.boxes.shown()[0].text, L(c.box));
    } else {
      EXPECT_TRUE(p.boxes.shown().empty()) << c.operand;
      // After an accepted call the analyser hands on the catalogue's own download code unchanged.
      EXPECT_EQ(a.GetDownloadCode(), p.t.cmd.GetDownloadCode());
    }
    // The label made for the function stays either way.
    ASSERT_NE(p.t.labels.GetEntity(L("F_W")), nullptr) << c.operand;
    EXPECT_EQ(p.t.labels.GetEntity(L("F_W"))->typeCode, 5);
  }
  // The UW operand with a link reaches the call box as its linked device.
  CVRKUserFunctionAnal a(&p.t.c.map);
  ASSERT_EQ(a.UserFunctionAnal(L("F_W UW1005"), path), 1);
  CObArray cells;
  a.MakeCallEntities(&cells, &p.model);
  // Three cells: FCALL, the function name and the single operand, which is therefore at index 2.
  ASSERT_EQ(cells.GetSize(), 3);
  EXPECT_EQ(static_cast<CDiagramEntity*>(cells[2])->GetUsedDeviceEntity()->GetDeviceEntity(), p.t.c.word("D5"));
  DeleteAll(cells);
}

TEST(UserFunctionAnal, CatalogueRefusalShowsItsText) {
  Project p;
  const QString path = p.Save(L("F_W"), {p.VW(0)}, {}, {{kLadderOpen, 0, 0}});
  CVRKUserFunctionAnal a(&p.t.c.map);
  EXPECT_EQ(a.UserFunctionAnal(L("F_W D1 D2"), path), 0);  // one operand too many
  ASSERT_EQ(p.boxes.shown().size(), 1u);
  EXPECT_EQ(p.boxes.shown()[0].text, p.t.cmd.GetLastError());
  // Without this check an empty box and an empty last error would count as a match above.
  EXPECT_FALSE(p.boxes.shown()[0].text.isEmpty());
}

// ---------------------------------------------------------------------------
// Boxes and the dialog's procedure

TEST(UserFunctionCall, FirstCallBuildsTheDefinitionSecondOnlyTheCall) {
  Project p;
  const QString path =
      p.Save(L("F_2"), {p.VW(0), p.VB(1)}, {p.VW(2)}, {{kLadderOpen, 4, 0}, {kLadderCoil, 4, 9}, {kLadderOpen, 6, 0}});
  CObArray cells;
  VRKUserFunctionCall first = CallUserFunctionFromList(L("F_2 D3 M4"), path, &p.model, &p.program, &cells);
  ASSERT_EQ(first.ok, 1);
  ASSERT_NE(first.record, nullptr);
  EXPECT_EQ(first.ownedRecord, nullptr);  // kept by the manager
  EXPECT_EQ(p.functions.GetUserFunc(L("F_2")), first.record);

  // Call box: FCALL, the name as a LABEL operand, two operands.
  ASSERT_EQ(cells.GetSize(), 4);
  // The operands appear with the full device name: D3 becomes "D0003" and M4 becomes "M0004".
  const char* symbols[] = {"FCALL", "F_2", "D0003", "M0004"};
  for (int i = 0; i < 4; ++i) {
    auto* c = static_cast<CDiagramEntity*>(cells[i]);
    EXPECT_EQ(c->GetSymbolString(), L(symbols[i])) << i;
    // The box is one instruction spread over four cells: power enters at the first and leaves at
    // the last, while column count and command string are the same on all four.
    EXPECT_EQ(c->GetOutputFlag(), i == 3 ? 1 : 0) << i;
    EXPECT_EQ(c->GetInputFlag(), i == 0 ? 1 : 0) << i;
    EXPECT_EQ(c->GetStartPosFlag(), 2);
    EXPECT_EQ(c->GetColCnt(), 4);
    EXPECT_EQ(c->GetLadderCode(), kLadderAppCmd);
    EXPECT_EQ(c->GetCmdString(), L("FCALL F_2 D0003 M0004"));
  }
  EXPECT_EQ(static_cast<CDiagramEntity*>(cells[1])->GetUsedDeviceEntity()->GetType(), 41);
  EXPECT_EQ(static_cast<CDiagramEntity*>(cells[1])->GetUsedDeviceEntity()->GetValueText(), L("F_2"));

  // Definition: FUNC box of n + 2 cells on line 0, body one line down, RET after it.
  CVRKUserFuncEntity* f = first.record;
  // n + 2 with n = 2 operands gives 4 cells.
  ASSERT_EQ(f->GetHeader()->GetSize(), 4);
  EXPECT_EQ(f->GetCellSize(), 4);
  EXPECT_EQ(f->GetOperandCount(), 2);
  for (int i = 0; i < 4; ++i) {
    auto* c = static_cast<CDiagramEntity*>(f->GetHeader()->GetAt(i));
    EXPECT_EQ(c->GetLineNo(), 0);
    EXPECT_EQ(c->GetStartPosFlag(), 1);
    EXPECT_EQ(c->GetFirstCellFlag(), i <= 1 ? 1 : 0);
  }
  EXPECT_EQ(static_cast<CDiagramEntity*>(f->GetHeader()->GetAt(0))->GetSymbolString(), L("FUNC"));
  ASSERT_EQ(f->GetBody()->GetSize(), 3);
  const int bodyLines[] = {1, 1, 3};
  for (int i = 0; i < 3; ++i) {
    auto* c = static_cast<CDiagramEntity*>(f->GetBody()->GetAt(i));
    EXPECT_EQ(c->GetLineNo(), bodyLines[i]);
    EXPECT_EQ(c->GetParent(), &p.program);
  }
  ASSERT_EQ(f->GetReturn()->GetSize(), 1);
  auto* ret = static_cast<CDiagramEntity*>(f->GetReturn()->GetAt(0));
  EXPECT_EQ(ret->GetLineNo(), 4);
  EXPECT_EQ(ret->GetSymbolString(), L("RET"));

  // The label: user function, type 5, word flags by device kind.
  CVRKLadderLabelData* label = p.t.labels.GetEntity(L("F_2"));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->userFunc, 1);
  EXPECT_EQ(label->typeCode, 5);
  ASSERT_EQ(label->operandKinds.GetSize(), 2);
  // Here 1 means a word device and 0 a bit device. The library file stores the opposite, 0 for
  // word and 1 for bit, so the two must not be copied across unchanged.
  EXPECT_EQ(label->operandKinds[0], 1);
  EXPECT_EQ(label->operandKinds[1], 0);
  DeleteAll(cells);

  // The program now defines F_2: the second call gives a record without header.
  p.Define(0x905, L("F_2"));
  VRKUserFunctionCall second = CallUserFunctionFromList(L("F_2 D1 M2"), path, &p.model, &p.program, &cells);
  EXPECT_EQ(second.ok, 1);
  // The manager already holds F_2 and its size stays 1, so this record belongs to the caller
  // through ownedRecord and goes away with the call result.
  ASSERT_NE(second.ownedRecord, nullptr);
  EXPECT_TRUE(second.record->GetHeader()->IsEmpty());
  EXPECT_EQ(cells.GetSize(), 4);
  EXPECT_EQ(p.functions.GetSize(), 1);
  EXPECT_TRUE(p.boxes.shown().empty());
  DeleteAll(cells);
}

TEST(UserFunctionCall, LabelThatIsNoFunctionAndFailedLoad) {
  Project p;
  const QString path = p.Save(L("F_1"), {p.VW(0)}, {}, {{kLadderOpen, 0, 0}});
  CObArray cells;
  {
    // A plain label of the program bears the name: 7522, the dialog stays open.
    p.t.AddLabel(3, "F_1");
    // The name has to be known in both places: as a label of type 3 in the catalogue and as a
    // LABEL instruction in the program. A function label would have type 5.
    p.Define(0x901, L("F_1"));
    VRKUserFunctionCall r = CallUserFunctionFromList(L("F_1"), path, &p.model, &p.program, &cells);
    EXPECT_EQ(r.ok, 0);
    EXPECT_EQ(r.record, nullptr);
    EXPECT_TRUE(cells.IsEmpty());
    // Only the last box is compared, so earlier ones from the analysis would not matter.
    ASSERT_FALSE(p.boxes.shown().empty());
    EXPECT_EQ(p.boxes.shown().back().text, Message(VRKTovicLadderEditorMessages::kNotAUserFunction));
  }
  {
    // An operand record the map does not know: the load fails, 7524, still OK.
    Project q;
    QString bad = q.Save(L("F_X"), {q.VW(0)}, {}, {{kLadderOpen, 0, 0}});
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray data = file.readAll();
    // The device records start at 298 and take 12 bytes: first the bit flag, then the code at + 4.
    // Changing only the code leaves the header and the operand kinds readable, so the failure
    // comes from the load and not from the analysis.
    qToLittleEndian<qint32>(0x7D, data.data() + 298 + 4);  // a code no group has
    // The patch keeps the length, so writing over the file from its start is enough and no
    // truncation is needed.
    ASSERT_TRUE(file.seek(0));
    file.write(data);
    file.close();
    q.boxes->shown.clear();
    // The catalogue still accepts the call (the label came from the header).
    VRKUserFunctionCall r = CallUserFunctionFromList(L("F_X D1"), bad, &q.model, &q.program, &cells);
    // ok can be 1 while record is null, so a caller must test record separately before using it.
    EXPECT_EQ(r.ok, 1);
    EXPECT_EQ(r.record, nullptr);
    ASSERT_EQ(q.boxes.shown().size(), 1u);
    EXPECT_EQ(q.boxes.shown()[0].text, Message(VRKTovicLadderEditorMessages::kLibraryLoadFailed));
    DeleteAll(cells);
  }
}

// ---------------------------------------------------------------------------
// Records and the manager

TEST(UserFuncEntity, CallCodeAndManager) {
  CVRKUserFuncEntity f;
  QString code;
  // A fresh record has no step number yet, which gives 0 and leaves the code empty.
  EXPECT_EQ(f.GetNmemonicCode(code), 0);
  EXPECT_TRUE(code.isEmpty());
  // The step number ends the code as hexadecimal digits: 0x12 appears as 000012, not as decimal
  // 18.
  f.SetRealStepNo(0x12);
  EXPECT_EQ(f.GetNmemonicCode(code), 1);
  EXPECT_EQ(code, L("0104FF000012"));

  CVRKUserFuncManager m;
  auto a = std::make_unique<CVRKUserFuncEntity>();
  a->SetUserFuncName(L("A"));
  a->SetCellSize(3);
  EXPECT_EQ(m.Add(a), 1);
  auto again = std::make_unique<CVRKUserFuncEntity>();
  again->SetUserFuncName(L("A"));
  // Names are unique in the manager. A refused duplicate is not taken over, and the first A keeps
  // its place and its cell size of 3.
  EXPECT_EQ(m.Add(again), 0);
  EXPECT_NE(again, nullptr);  // stays with the caller
  EXPECT_EQ(m.GetAt(-1), nullptr);
  EXPECT_EQ(m.GetAt(m.GetSize()), nullptr);
  EXPECT_EQ(m.GetMaxCellSize(), 3);
  EXPECT_EQ(m.SetRealStepNo(L("A"), 1), 1);
  // Names are compared with case: "a" does not find "A".
  EXPECT_EQ(m.SetRealStepNo(L("a"), 1), 0);
  EXPECT_EQ(m.Remove(L("A")), 1);
  EXPECT_EQ(m.GetSize(), 0);
}

TEST(UserFuncEntity, BinaryBlockRoundTripsAndRefusesShortBuffers) {
  Project p;
  CVRKUserFuncEntity f(&p.t.c.map);
  f.SetUserFuncName(QString::fromUtf8("함수"));
  f.AddOperand(p.t.c.word("D7"));
  // One cell in each of the three lists, so that the block holds 3 * 576 bytes of cells and a list
  // restored in the wrong place would be noticed.
  f.AddHeader(CreateLadderEntity(kLadderAppCmd));
  f.AddBody(CreateLadderEntity(kLadderOpen));
  f.AddReturn(CreateLadderEntity(kLadderUserFunction));
  f.SetRealStepNo(0x40);
  std::vector<char> buffer(8192);
  const int length = f.MakeUserFuncToBin(buffer.data(), static_cast<int>(buffer.size()));
  ASSERT_EQ(length, 292 + 8 + 3 * 576 + 8);
  // One byte too few gives 0 instead of a shortened block.
  EXPECT_EQ(f.MakeUserFuncToBin(buffer.data(), length - 1), 0);

  CVRKUserFuncEntity g(&p.t.c.map);
  // The cuts fall in different parts of the block, the last one a single byte before its end. g is
  // used for all of them, so the checks below show that a refused parse leaves no operand or body
  // cell behind.
  for (int cut : {0, 10, 150, 300, length - 1}) EXPECT_EQ(g.ParsingBinToUserFunc(buffer.data(), cut), 0) << cut;
  EXPECT_EQ(g.GetOperandCount(), 0);
  EXPECT_TRUE(g.GetBody()->IsEmpty());
  ASSERT_EQ(g.ParsingBinToUserFunc(buffer.data(), length), length);
  EXPECT_EQ(g.GetUserFuncName(), f.GetUserFuncName());
  ASSERT_EQ(g.GetOperandCount(), 1);
  // Pointer equality: both records use the same map, so the stored device resolves to the very
  // same entity and not to a copy.
  EXPECT_EQ(g.GetOperand()->GetAt(0), p.t.c.word("D7"));
  EXPECT_EQ(g.GetRealStepNo(), 0x40);
  EXPECT_EQ(g.GetHeader()->GetSize(), 1);
  EXPECT_EQ(g.GetBody()->GetSize(), 1);
  ASSERT_EQ(g.GetReturn()->GetSize(), 1);
  EXPECT_NE(dynamic_cast<CVRKLadderEntityUserFunction*>(g.GetReturn()->GetAt(0)), nullptr);
}

// ---------------------------------------------------------------------------
// Library files

TEST(LadderLib, PathsStayInTheLibFolder) {
  Project p;
  const QString folder = CVRKLadderLib::GetLibraryDirectory();
  EXPECT_EQ(CVRKLadderLib::GetLibraryFilePath(L("F_A")), folder + L("/F_A.LIB"));
  // A refused name gives an empty path. Separators of either kind are refused, and so is a name
  // starting with two dots even without a separator, as "..x" shows.
  for (const char* bad : {"", "a/b", "a\\b", "..", "..x", "x/../y"})
    EXPECT_TRUE(CVRKLadderLib::GetLibraryFilePath(L(bad)).isEmpty()) << bad;
}

TEST(LadderLib, LayoutAndRoundTrip) {
  Project p;
  const QString path = p.Save(QString::fromUtf8("한글함수"), {p.VW(0), p.VB(1)}, {p.VW(2)},
                              {{kLadderOpen, 7, 0}, {kLadderUserFunction, 7, 1}, {kLadderCoil, 9, 9}},
                              QString::fromUtf8("설명 text"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray data = file.readAll();
  // 302 + 3 * 12 + 3 * 576 = 2066. The 302 fixed bytes are the 298 before the device records and
  // the 4-byte cell count after them.
  ASSERT_EQ(data.size(), 2066);
  EXPECT_EQ(data.left(10), QByteArray("VRKLIBFILE"));
  EXPECT_EQ(IntAt(data, 10), 100);
  // Operand count at 290, then the count of all devices at 294: two operands plus VW0020 make 3.
  // The second record starts at 298 + 12 = 310 and the cell count at 298 + 36 = 334.
  EXPECT_EQ(IntAt(data, 290), 2);
  EXPECT_EQ(IntAt(data, 294), 3);
  EXPECT_EQ(IntAt(data, 298), 0);  // VW is a word device
  EXPECT_EQ(IntAt(data, 310), 1);
  EXPECT_EQ(IntAt(data, 334), 3);

  CVRKLadderLib usage;
  // The return value is the operand count, not a success flag; no device map is needed for this.
  EXPECT_EQ(usage.LoadUserFunctionUsage(path), 2);
  EXPECT_EQ(usage.GetFunctionName(), QString::fromUtf8("한글함수"));
  EXPECT_EQ(usage.GetLibInfo(), QString::fromUtf8("설명 text"));
  EXPECT_EQ(usage.IsBitDevice(0), 0);
  EXPECT_EQ(usage.IsBitDevice(1), 1);
  // An index past the operands answers 0, the same as a word device.
  EXPECT_EQ(usage.IsBitDevice(17), 0);

  CObArray cells;
  CObArray devices;
  CVRKLadderLib lib;
  // The same call that names the source arrays for Save names the arrays that Load fills, so it
  // has to come first.
  lib.SetData(&cells, &devices);
  // A path in the stored form with backslashes opens too.
  QString stored = path;
  stored.replace(QLatin1Char('/'), QLatin1Char('\\'));
  ASSERT_EQ(lib.Load(stored, &p.t.c.map), 1);
  EXPECT_EQ(lib.GetFunctionName(), QString::fromUtf8("한글함수"));
  EXPECT_EQ(lib.GetLibInfo(), QString::fromUtf8("설명 text"));
  ASSERT_EQ(devices.GetSize(), 3);
  EXPECT_EQ(lib.GetDeviceEntity(0), p.VW(0));
  EXPECT_EQ(lib.GetDeviceEntity(1), p.VB(1));
  EXPECT_EQ(lib.GetDeviceEntity(3), nullptr);
  ASSERT_EQ(cells.GetSize(), 3);
  // The first used line becomes 0 and distances are kept: 7, 7, 9 load as 0, 0, 2.
  const int lines[] = {0, 0, 2};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(static_cast<CDiagramEntity*>(cells[i])->GetLineNo(), lines[i]);
  EXPECT_NE(dynamic_cast<CVRKLadderEntityAppCmd*>(cells[1]), nullptr);
  // Load gets the map and no container; the two are joined by m_pProgramContainer, which Project
  // sets.
  EXPECT_EQ(static_cast<CDiagramEntity*>(cells[0])->GetParent(), &p.program);
  EXPECT_TRUE(p.boxes.shown().empty());
  DeleteAll(cells);
}

TEST(LadderLib, LongTextsAreCutAtACharacterBoundary) {
  Project p;
  // Eleven Korean characters take 22 bytes: ten fit the 20-byte name.
  const QString name = QString::fromUtf8("가나다라마바사아자차카");
  const QString info = L("x") + QString(200, QChar(0xAC00));  // 401 bytes
  const QString path = p.Save(L("LONG"), {p.VW(0)}, {}, {{kLadderOpen, 0, 0}}, info);
  // Save once more under the long name to the same file.
  CObArray cells;
  cells.Add(CreateLadderEntity(kLadderOpen).release());
  CVRKLadderLib writer;
  writer.SetLibInfo(info);
  // No device array is allowed and writes a library without devices.
  writer.SetData(&cells, nullptr);
  ASSERT_EQ(writer.Save(path, name), 1);
  DeleteAll(cells);
  CVRKLadderLib reader;
  // 0 is the true operand count here. The same 0 is returned for a refused file, where a box tells
  // the difference.
  EXPECT_EQ(reader.LoadUserFunctionUsage(path), 0);
  EXPECT_EQ(reader.GetFunctionName(), name.left(10));
  // 1 + 127 * 2 = 255 bytes; one more two-byte character would make 257, and half of it is never
  // stored.
  EXPECT_EQ(reader.GetLibInfo(), info.left(128));  // "x" and 127 characters: 255 bytes
  EXPECT_EQ(CVRKLadderLib().Save(path, name), 0);   // no cell array
}

TEST(LadderLib, RefusesBadFilesAtEveryLength) {
  Project p;
  const QString path = p.Save(L("F_B"), {p.VW(0), p.VB(1)}, {p.VW(2)}, {{kLadderOpen, 0, 0}, {kLadderCoil, 0, 9}});
  QFile in(path);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  const QByteArray full = in.readAll();
  in.close();
  const QString cut = p.dir.filePath(L("cut.LIB"));
  // Truncate matters because the same file is written again and again: bytes left from a longer
  // version would hide the cut. A failed ASSERT in here leaves only the lambda, not the test.
  const auto write = [&](const QByteArray& bytes) {
    QFile out(cut);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(bytes);
  };
  const QString notLibrary = Message(VRKTovicLadderEditorMessages::kNotALibraryFile);
  // Load needs the whole file, while the usage reader stops after the operand records.
  // usageRefuses says whether the damage lies in the part that both read.
  const auto expectRefused = [&](const QByteArray& bytes, bool usageRefuses, const std::string& what) {
    write(bytes);
    p.boxes->shown.clear();
    CObArray cells;
    CObArray devices;
    CVRKLadderLib lib;
    lib.SetData(&cells, &devices);
    EXPECT_EQ(lib.Load(cut, &p.t.c.map), 0) << what;
    EXPECT_TRUE(cells.IsEmpty()) << what;
    EXPECT_TRUE(devices.IsEmpty()) << what;
    CVRKLadderLib usage;
    const int u = usage.LoadUserFunctionUsage(cut);
    if (usageRefuses) {
      EXPECT_EQ(u, 0) << what;
    }
    // Each reader that refuses shows one box, so the count is 2 when both do and 1 when only Load
    // does.
    const size_t boxes = usageRefuses ? 2u : 1u;
    ASSERT_EQ(p.boxes.shown().size(), boxes) << what;
    for (const auto& b : p.boxes.shown()) EXPECT_EQ(b.text, notLibrary) << what;
  };
  for (int length = 0; length < full.size(); ++length) {
    // The operand records end at 322: shorter files are no library for either reader.
    expectRefused(full.left(length), length < 298 + 2 * 12, "length " + std::to_string(length));
  }
  // Changes one number in a copy, so each case has a single fault and full stays usable for the
  // next.
  const auto patched = [&](int offset, int value) {
    QByteArray b = full;
    qToLittleEndian<qint32>(value, b.data() + offset);
    return b;
  };
  // One above the limit of 16 operands.
  expectRefused(patched(290, 17), true, "k = 17");
  expectRefused(patched(290, -1), true, "k < 0");
  // The operands are part of the devices, so a total of 1 cannot hold the 2 operands.
  expectRefused(patched(294, 1), true, "n < k");
  // Offset 334 is the cell count. Times 576 it no longer fits 32 bits, so a size check that wraps
  // around could let it pass. The usage reader does not get this far.
  expectRefused(patched(298 + 36, 0x7FFFFFFF), false, "huge m");
  QByteArray magic = full;
  magic[0] = 'X';
  expectRefused(magic, true, "magic");
  // The version may hold anything.
  write(patched(10, -5));
  CVRKLadderLib usage;
  EXPECT_EQ(usage.LoadUserFunctionUsage(cut), 2);
  // Missing file: -1 and 0 without a box.
  p.boxes->shown.clear();
  EXPECT_EQ(usage.LoadUserFunctionUsage(p.dir.filePath(L("missing.LIB"))), -1);
  EXPECT_EQ(CVRKLadderLib().Load(p.dir.filePath(L("missing.LIB")), &p.t.c.map), 0);
  EXPECT_TRUE(p.boxes.shown().empty());
}

TEST(LadderLib, ManyDevicesFewCellsAndAFailedWriteKeepsTheFile) {
  Project p;
  std::vector<CVRKDeviceEntity*> others;
  // VW(0) is the operand and indices 1 to 39 follow, which makes 40 devices and puts VW(39) at the
  // last index.
  for (int i = 1; i < 40; ++i) others.push_back(p.VW(i));
  const QString path = p.Save(L("F_40"), {p.VW(0)}, others, {{kLadderOpen, 0, 0}});
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray before = file.readAll();
  file.close();
  EXPECT_EQ(before.size(), 302 + 40 * 12 + 576);
  CObArray cells;
  CObArray devices;
  CVRKLadderLib lib;
  lib.SetData(&cells, &devices);
  ASSERT_EQ(lib.Load(path, &p.t.c.map), 1);
  EXPECT_EQ(devices.GetSize(), 40);
  EXPECT_EQ(lib.GetDeviceEntity(39), p.VW(39));
  DeleteAll(cells);

  // A write that the file system stops part way leaves the old file whole.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  // The new file would need 302 + 4 * 576 = 2606 bytes, so the write stops at 1000. By default
  // SIGXFSZ would end the process; ignored, it turns into a failed write. Only the soft limit is
  // lowered, so it can be raised again.
  small.rlim_cur = 1000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  CObArray bigCells;
  for (int i = 0; i < 4; ++i) bigCells.Add(CreateLadderEntity(kLadderOpen).release());
  CVRKLadderLib big;
  big.SetData(&bigCells, nullptr);
  // The result is kept and checked only after limit and signal are restored, so the limit cannot
  // also cut off files the test run itself writes.
  const int saved = big.Save(path, L("F_40"));
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, SIG_DFL);
  EXPECT_EQ(saved, 0);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), before);
  DeleteAll(bigCells);
}

// ---------------------------------------------------------------------------
// The converter's entry

TEST(UserFunctionAnal, ConverterEntry) {
  Project p;
  p.t.AddLabel(4, "F_C", {1});
  // The converter must leave the label list as it is, so the count is compared after known and
  // unknown names. The analyser, in contrast, adds a label for a library function.
  const int labels = p.t.labels.GetLabelCount();
  VRKUserFunctionCallCoder coder(&p.t.c.map);
  const QString withoutFolder = coder.GetUserFunctionCallCode(L("FCALL F_C D1"));
  EXPECT_FALSE(withoutFolder.isEmpty());
  // The library has another name, so F_C still has no file. Equal code before and after shows that
  // the label alone is enough and that an existing folder changes nothing.
  ASSERT_EQ(p.Save(L("OTHER"), {p.VW(0)}, {}, {{kLadderOpen, 0, 0}}).isEmpty(), false);  // makes the folder
  EXPECT_EQ(coder.GetUserFunctionCallCode(L("FCALL F_C D1")), withoutFolder);
  // The FCALL in front is optional and gives the same code.
  EXPECT_EQ(coder.GetUserFunctionCallCode(L("F_C D1")), withoutFolder);
  EXPECT_EQ(p.t.labels.GetLabelCount(), labels);
  EXPECT_TRUE(p.boxes.shown().empty());
  EXPECT_TRUE(coder.GetUserFunctionCallCode(L("FCALL NOPE D1")).isEmpty());
  EXPECT_EQ(p.t.labels.GetLabelCount(), labels);
}

}  // namespace
