// Whether a program's ladder and instruction list are one program
// (kv::CheckProgramAgreement), and the ladder made again from the list
// (kv::RebuildLadderFromList). The programs are read in as a program read
// from the controller is (their codes parsed, the ladder drawn from them),
// through the real catalogue of the small operand controller.

#include <gtest/gtest.h>

#include <QStringList>

#include <memory>
#include <random>
#include <vector>

#include "foundation/app_command/testing/catalogue_fixture.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/device_map/VRKUsedDeviceEntity.h"
#include "ladder_editor/mnemonic/ProgramAgreement.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/testing/ladder_drawing.h"
#include "ladder_editor/testing/rung_power_flow.h"
#include "ladder_editor/testing/rung_read_back.h"

namespace {

using appcmd_test::Catalogue;
using appcmd_test::L;

// A list of instruction texts, as a program is given them.
struct ListTexts {
  QStringList lines;
};

struct Program {
  explicit Program(const std::vector<const char*>& lines) : Program(ListTexts{Texts(lines)}) {}
  explicit Program(const ListTexts& list) {
    m.SetVRKLadderCmtManager(grid.get());
    m.SetAppCommand(&t.cmd);
    m.SetDeviceContainer(&t.c.map);
    QString codes;
    for (const QString& line : list.lines) {
      const QString code = t.cmd.GetNmemonicCode(line);
      EXPECT_FALSE(code.isEmpty()) << line.toStdString();
      codes += code;
    }
    const QStringList texts{codes};
    EXPECT_EQ(m.ParsingUploadData(nullptr, 1, &texts, nullptr), 1);
  }

  static QStringList Texts(const std::vector<const char*>& lines) {
    QStringList texts;
    for (const char* line : lines) texts << L(line);
    return texts;
  }

  // The instruction at the row of the list (rung comments not counted).
  CVRKRealNmemonicData* Row(int row) {
    for (int b = 0; b < m.GetBlockCount(); ++b) {
      const CVRKBlockNmemonicData* block = m.GetBlockNmemonicDataFromIndex(b);
      if (block == nullptr || block->IsRungCommentBlock() != 0) continue;
      if (row < block->GetDataCount()) return block->GetAtData(row);
      row -= block->GetDataCount();
    }
    return nullptr;
  }

  // What the list sends, one text.
  QString Sent() {
    QStringList texts;
    m.GetDownloadData(0, 0x7FFFFFFF, &texts);
    return texts.join(QString());
  }

  // Every cell of the ladder, a line a text, down to the last line with a
  // cell: code, device or text, and link flags.
  QStringList Ladder() const {
    QStringList lines;
    for (int l = 0; l < grid->GetSize(); ++l) {
      const CVRKLadderCmtLine* cells = grid->GetCmtLine(l);
      QString text;
      for (int c = 0; cells != nullptr && c < cells->GetSize(); ++c) {
        const CDiagramEntity* cell = cells->GetCell(c);
        if (cell == nullptr) continue;
        text += QStringLiteral("%1:%2%3%4 ")
                    .arg(c)
                    .arg(cell->GetLadderCode())
                    .arg(cell->GetHLadderFlag() != 0 ? QStringLiteral("-") : QString())
                    .arg(cell->GetVLadderFlag() != 0 ? QStringLiteral("|") : QString());
        if (const CVRKDeviceEntity* device = cell->GetUsedDeviceEntity()->GetDeviceEntity())
          text += device->GetName() + QLatin1Char(' ');
      }
      lines << text;
    }
    while (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    return lines;
  }

  // The instructions, "id operand-address" each.
  QStringList List() {
    QStringList rows;
    for (int b = 0; b < m.GetBlockCount(); ++b) {
      const CVRKBlockNmemonicData* block = m.GetBlockNmemonicDataFromIndex(b);
      for (int k = 0; block != nullptr && k < block->GetDataCount(); ++k) {
        const CVRKRealNmemonicData* data = block->GetAtData(k);
        rows << QStringLiteral("%1 %2").arg(data->GetCommandID(), 0, 16).arg(data->GetNmemonicCode());
      }
    }
    return rows;
  }

  CDiagramEntity* At(int line, int column) const { return grid->GetEntity(line, column); }
  int LastColumn() const { return grid->GetColumnCount() - 1; }

  Catalogue t;
  std::unique_ptr<CVRKLadderCmtManager> grid = kv::testing::MakeProgramGrid();
  CVRKLadderCmtNMManager m;
  CVRKUsedDeviceEntity spare;  // an operand put into the list
};

// Programs read back as the controller gives them agree with their ladder,
// whatever shape the rungs take: the converter's stack form of stacked
// outputs, block instructions, boxes of several lines and columns, NOT,
// labels and NOP rows, and lists drawn in error.
TEST(ProgramAgreement, ProgramsReadBackAgree) {
  const std::vector<std::vector<const char*>> programs = {
      {"LOAD X0", "AND X1", "OUT Y0", "END"},
      {"LOAD X0", "OUT Y0", "OUT Y1", "END"},
      {"LOAD X0", "OUT Y0", "AND X1", "OUT Y1", "END"},
      {"LOAD X0", "MPUSH", "AND X1", "OUT Y0", "MPOP", "AND X2", "OUT Y1", "END"},
      {"LOAD X0", "AND X1", "LOAD X2", "AND X3", "ORL", "OUT Y0", "END"},
      {"LOAD X0", "LOAD X1", "OR X2", "ANDL", "OUT Y0", "END"},
      {"LOADP X0", "ANDN X1", "NOT", "SET M0", "LOADF X2", "RST M0", "END"},
      {"LOAD= D0 D1", "OUT Y1", "LOAD X4", "MOV D0 D1", "END"},
      {"LOAD X2", "LOAD X3", "CTU C0 10", "LOAD X3", "TON T0 100", "END"},
      {"NOP", "LOAD X0", "OUT Y0", "NOP", "END"},
      // A counter whose count input takes two lines is drawn in error.
      {"LOAD X0", "OR X1", "LOAD X2", "CTU C0 10", "END"},
      {"LOAD X1", "MPUSH", "MPUSH", "OUT Y0", "MPOP", "OUT Y1", "MPOP", "OUT Y2", "END"},
  };
  for (const auto& lines : programs) {
    QStringList joined;
    for (const char* line : lines) joined << QString::fromLatin1(line);
    SCOPED_TRACE(joined.join(QStringLiteral(", ")).toStdString());
    Program p(lines);
    const kv::ProgramAgreement agreement = kv::CheckProgramAgreement(p.m);
    EXPECT_TRUE(agreement.agrees) << "parted at line " << agreement.line;
  }
}

// Lists in other forms than the converter writes for the ladder drawn from
// them: blocks of one contact joined with ANDL or ORL (the converter writes
// AND and OR), outputs behind MPUSH and MPOP with nothing between, NOT
// before and after groups, and boxes and comparison contacts after joined
// blocks. Each agrees with its ladder; so do random lists of every form the
// controller may hand back.
TEST(ProgramAgreement, ListsOfOtherFormsThanTheConvertersAgree) {
  const std::vector<std::vector<const char*>> programs = {
      {"LOAD X0", "LOAD X1", "ORL", "OUT Y0", "END"},
      {"LOAD X0", "LOAD X1", "ANDL", "OUT Y0", "END"},
      {"LOAD X0", "OR X1", "LOAD X2", "ANDL", "OUT Y0", "END"},
      {"LOAD X0", "AND X1", "LOAD X2", "ORL", "OUT Y0", "END"},
      {"LOAD X0", "LOAD X1", "OR X2", "ANDL", "LOAD X3", "ORL", "OUT Y0", "END"},
      {"LOAD X0", "LOAD X1", "LOAD X2", "ORL", "ANDL", "OUT Y0", "END"},
      {"LOAD X0", "MPUSH", "OUT Y0", "MPOP", "OUT Y1", "END"},
      {"LOAD X0", "MPUSH", "AND X1", "OUT Y0", "MLOAD", "OUT Y1", "MPOP", "AND X2", "OUT Y2", "END"},
      {"LOAD X0", "LOAD X1", "NOT", "ANDL", "OUT Y0", "END"},
      {"LOAD X0", "AND X1", "NOT", "LOAD X2", "ORL", "OUT Y0", "END"},
      {"LOAD X0", "LOAD X1", "ORL", "NOT", "OUT Y0", "END"},
      {"LOAD X0", "LOAD X1", "ORL", "MOV D0 D1", "END"},
      {"LOAD X0", "LOAD= D0 D1", "ORL", "OUT Y0", "END"},
      {"LOAD X0", "LOAD X1", "ANDL", "LOAD X2", "LOAD X3", "CTU C0 10", "END"},
  };
  for (const auto& lines : programs) {
    const QStringList list = Program::Texts(lines);
    SCOPED_TRACE(list.join(QStringLiteral(", ")).toStdString());
    Program p(ListTexts{list});
    const kv::ProgramAgreement agreement = kv::CheckProgramAgreement(p.m);
    EXPECT_TRUE(agreement.agrees) << "parted at line " << agreement.line;
  }
  for (unsigned seed = 0; seed < 150; ++seed) {
    std::mt19937 random(seed);
    const kv::testing::Pick pick = [&random](int n) { return n > 0 ? static_cast<int>(random() % n) : 0; };
    QStringList list = kv::testing::MakeRandomList(pick);
    list << QStringLiteral("END");
    SCOPED_TRACE(list.join(QStringLiteral(", ")).toStdString());
    Program p(ListTexts{list});
    const kv::ProgramAgreement agreement = kv::CheckProgramAgreement(p.m);
    ASSERT_TRUE(agreement.agrees) << "parted at line " << agreement.line;
  }
}

// A ladder the test draws and its list, over the small operand controller.
struct DrawnProgram {
  DrawnProgram() {
    m.SetVRKLadderCmtManager(grid.get());
    m.SetAppCommand(&t.cmd);
    m.SetDeviceContainer(&t.c.map);
  }
  Catalogue t;
  std::unique_ptr<CVRKLadderCmtManager> grid = kv::testing::MakeProgramGrid();
  CVRKLadderCmtNMManager m;
};

// Rungs drawn in the ladder (random series-parallel rungs with NOT before
// and inside groups, up to three coils) whose list holds every AND and OR of
// a contact as a LOAD of it joined by ANDL or ORL, a form the converter does
// not write for them, agree with their ladder, as a file saved by a build
// whose converter wrote another form does. One join turned the other way
// parts them, unless the list still computes the same.
TEST(ProgramAgreement, DrawnRungsHeldInAnotherFormAgree) {
  DrawnProgram drawn;
  Catalogue& t = drawn.t;
  const std::unique_ptr<CVRKLadderCmtManager>& grid = drawn.grid;
  CVRKLadderCmtNMManager& m = drawn.m;
  int reformed = 0;
  int turned = 0;
  for (unsigned seed = 0; seed < 60; ++seed) {
    std::mt19937 random(seed);
    const kv::testing::Pick pick = [&random](int n) { return n > 0 ? static_cast<int>(random() % n) : 0; };
    const kv::testing::RandomRung rung = kv::testing::MakeRandomRung(pick);
    const QString drawing = QStringList(rung.lines.begin(), rung.lines.end()).join(QStringLiteral(" / "));
    SCOPED_TRACE(drawing.toStdString());
    kv::testing::ClearProgram(m, *grid, 64);
    ASSERT_TRUE(kv::testing::DrawLadder(*grid, 0, rung.lines).ok);
    ASSERT_TRUE(kv::testing::BindNamedCells(*grid, 0, static_cast<int>(rung.lines.size()) - 1, t.c.map));
    m.AllRefreshRealNmemonic();
    ASSERT_EQ(m.GetBlockCount(), 1);
    CVRKBlockNmemonicData* block = m.GetBlockNmemonicDataFromIndex(0);
    ASSERT_EQ(block->IsRungOK(), 1);
    ASSERT_TRUE(kv::CheckProgramAgreement(m).agrees);

    // Every AND or OR of a contact (ids 2x, 3x) becomes a LOAD (1x) and a
    // join without a place.
    CObjArray* records = block->GetRealNmemonicDataList();
    std::vector<CObject*> old(records->begin(), records->end());
    records->RemoveAll();
    QStringList names;
    std::vector<CVRKRealNmemonicData*> joins;
    for (CObject* object : old) {
      auto* data = static_cast<CVRKRealNmemonicData*>(object);
      const int id = data->GetCommandID();
      const bool andOr = (id >= 0x20 && id <= 0x23) || (id >= 0x30 && id <= 0x33);
      if (andOr) {
        data->SetCommandID(0x10 + (id & 0x0F));
        data->MakeDownloadCode();
      }
      records->Add(data);
      QString name = data->GetNMemonicName();
      if (andOr) {
        static const char* const kSuffix[] = {"", "N", "P", "F"};
        name =
            QStringLiteral("LOAD") + QLatin1String(kSuffix[id & 0x0F]) + name.mid(name.indexOf(QLatin1Char(' ')));
      }
      names << name;
      if (!andOr) continue;
      auto* join = new CVRKRealNmemonicData;
      join->SetCommandID(id < 0x30 ? 0x24 : 0x34);
      join->SetCommandName(id < 0x30 ? QStringLiteral("ANDL") : QStringLiteral("ORL"));
      join->SetNMemonicName(join->GetCommandName());
      join->SetStepCount(1);
      join->MakeDownloadCode();
      records->Add(join);
      joins.push_back(join);
      names << join->GetNMemonicName();
    }
    if (joins.empty()) continue;
    ++reformed;
    block->Rebuild();
    m.RebuildDataList();
    const kv::ProgramAgreement agreement = kv::CheckProgramAgreement(m);
    EXPECT_TRUE(agreement.agrees) << names.join(QLatin1Char(',')).toStdString();

    // One join turned.
    CVRKRealNmemonicData* join = joins[static_cast<std::size_t>(pick(static_cast<int>(joins.size())))];
    const bool wasAnd = join->GetCommandID() == 0x24;
    join->SetCommandID(wasAnd ? 0x34 : 0x24);
    join->MakeDownloadCode();
    QStringList turnedNames = names;
    int k = -1;
    for (int i = 0; i < names.size(); ++i) {
      if (records->GetAt(i) == join) k = i;
    }
    ASSERT_GE(k, 0);
    turnedNames[k] = wasAnd ? QStringLiteral("ORL") : QStringLiteral("ANDL");
    const bool same = kv::testing::ListsDiffer(names, turnedNames).isEmpty();
    turned += same ? 0 : 1;
    EXPECT_EQ(kv::CheckProgramAgreement(m).agrees, same) << turnedNames.join(QLatin1Char(',')).toStdString();
  }
  EXPECT_GT(reformed, 40);
  EXPECT_GT(turned, 30);
}

// What the two parts compute is compared, not their forms: a list that
// computes something else than its ladder parts from it, though every
// instruction keeps its operands and its place. The ladder is drawn from
// the first list; the instructions of the second take the places of the
// first one's, row by row (the same operands on each row).
TEST(ProgramAgreement, AListComputingSomethingElsePartsThem) {
  const struct {
    std::vector<const char*> drawn;
    std::vector<const char*> held;
  } cases[] = {
      {{"LOAD X0", "LOAD X1", "ORL", "OUT Y0"}, {"LOAD X0", "LOAD X1", "ANDL", "OUT Y0"}},
      {{"LOAD X0", "LOAD X1", "ORL", "OUT Y0"}, {"LOAD X0", "LOADN X1", "ORL", "OUT Y0"}},
      {{"LOAD X0", "LOAD X1", "OR X2", "ANDL", "NOT", "OUT Y0"},
       {"LOAD X0", "LOAD X1", "OR X2", "NOT", "ANDL", "OUT Y0"}},
      {{"LOAD X0", "AND X1", "NOT", "OR X2", "OUT Y0"}, {"LOAD X0", "AND X1", "NOT", "AND X2", "OUT Y0"}},
      {{"LOAD X0", "MPUSH", "AND X1", "OUT Y0", "MPOP", "AND X2", "OUT Y1"},
       {"LOAD X0", "MPUSH", "AND X1", "OUT Y0", "MPOP", "OR X2", "OUT Y1"}},
      {{"LOAD X0", "MPUSH", "AND X1", "OUT Y0", "MPOP", "AND X2", "OUT Y1"},
       {"LOAD X0", "MPUSH", "AND X1", "OUT Y0", "MPOP", "AND X2", "SET Y1"}},
      {{"LOAD X0", "LOAD X1", "ORL", "MOV D0 D1"}, {"LOAD X0", "LOAD X1", "ANDL", "MOV D0 D1"}},
      {{"LOAD X0", "LOAD= D0 D1", "ORL", "OUT Y0"}, {"LOAD X0", "LOAD> D0 D1", "ORL", "OUT Y0"}},
  };
  for (const auto& c : cases) {
    QStringList drawn = Program::Texts(c.drawn);
    QStringList held = Program::Texts(c.held);
    SCOPED_TRACE((drawn.join(QStringLiteral(", ")) + QStringLiteral(" held as ") + held.join(QStringLiteral(", ")))
                     .toStdString());
    ASSERT_EQ(drawn.size(), held.size());
    drawn << QStringLiteral("END");
    held << QStringLiteral("END");
    Program p(ListTexts{drawn});
    Program other(ListTexts{held});
    ASSERT_EQ(p.m.GetBlockNmemonicDataFromIndex(0)->IsRungOK(), 1) << "a rung the check compares";
    ASSERT_TRUE(kv::CheckProgramAgreement(p.m).agrees);
    for (int row = 0; row < drawn.size(); ++row) {
      CVRKRealNmemonicData* mine = p.Row(row);
      const CVRKRealNmemonicData* theirs = other.Row(row);
      ASSERT_NE(mine, nullptr);
      ASSERT_NE(theirs, nullptr);
      ASSERT_EQ(mine->GetOperandNames(), theirs->GetOperandNames()) << "row " << row;
      mine->SetCommandID(theirs->GetCommandID());
      mine->SetStepCount(theirs->GetStepCount());
      mine->MakeDownloadCode();
    }
    const kv::ProgramAgreement agreement = kv::CheckProgramAgreement(p.m);
    EXPECT_FALSE(agreement.agrees);
    EXPECT_EQ(agreement.line, 0);
  }
}

// The download text the list stores per instruction is what the controller
// is given. A text that is not what the instruction's id and operands make
// parts the two, whatever the ladder shows. The program is then made again
// from what the list sends, so that both parts show it; a text that reads
// as no program at all is made again from the id and the operands first.
// The MCS form of a load's id is one the program makes.
TEST(ProgramAgreement, AStoredDownloadTextTheInstructionDoesNotMakePartsThem) {
  Program p({"LOAD X0", "OUT Y0", "LOAD X1", "MOV D0 D1", "END"});
  const QString sent = p.Sent();
  ASSERT_TRUE(kv::CheckProgramAgreement(p.m).agrees);
  CVRKRealNmemonicData* load = p.Row(2);
  ASSERT_NE(load, nullptr);
  load->MakeMCSDownloadCode();
  ASSERT_NE(p.Sent(), sent);
  EXPECT_TRUE(kv::CheckProgramAgreement(p.m).agrees) << "the MCS form";
  load->MakeDownloadCode();
  ASSERT_EQ(p.Sent(), sent);

  // The stored text of LOAD X0 (row 0), OUT Y0 (row 1), LOAD X1 (row 2)
  // and MOV D0 D1 (row 3), changed.
  using Change = QString (*)(const QString&);
  const struct {
    const char* name;
    int row;
    Change change;
    int line;
  } cases[] = {
      {"LOADN sent for LOAD", 0, [](const QString& t) { return QStringLiteral("0011") + t.mid(4); }, 0},
      {"another coil", 1, [](const QString& t) { return t.left(t.size() - 1) + QLatin1Char('7'); }, 0},
      {"an operand short", 3, [](const QString& t) { return t.left(t.size() - 8); }, 1},
      {"an operand more", 3, [](const QString& t) { return t + t.mid(4, 8); }, 1},
      {"the operands swapped", 3, [](const QString& t) { return t.left(4) + t.right(8) + t.mid(4, 8); }, 1},
      {"nothing", 2, [](const QString&) { return QString(); }, 1},
      {"lower case", 0, [](const QString& t) { return t.toLower() == t ? QStringLiteral("x") : t.toLower(); }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CVRKRealNmemonicData* data = p.Row(c.row);
    ASSERT_NE(data, nullptr);
    const QString kept = data->GetStoredDownloadCode();
    const QString changed = c.change(kept);
    ASSERT_NE(changed, kept);
    data->SetDownloadCode(changed);
    const kv::ProgramAgreement agreement = kv::CheckProgramAgreement(p.m);
    EXPECT_FALSE(agreement.agrees);
    EXPECT_EQ(agreement.line, c.line);
    data->SetDownloadCode(kept);
  }

  // Damaged: the MOV sends D1 to D0.
  CVRKRealNmemonicData* move = p.Row(3);
  const QString text = move->GetStoredDownloadCode();
  move->SetDownloadCode(text.left(4) + text.right(8) + text.mid(4, 8));
  const QString damaged = p.Sent();
  ASSERT_EQ(kv::RebuildLadderFromList(p.m), 1);
  EXPECT_EQ(p.Sent(), damaged);
  EXPECT_TRUE(p.List().at(3).endsWith(QStringLiteral(" MOV D0001 D0000"))) << p.List().at(3).toStdString();
  EXPECT_TRUE(kv::CheckProgramAgreement(p.m).agrees);

  // Damaged past reading: the MOV made again as the list shows it.
  p.Row(3)->SetDownloadCode(QStringLiteral("10"));
  ASSERT_FALSE(kv::CheckProgramAgreement(p.m).agrees);
  ASSERT_EQ(kv::RebuildLadderFromList(p.m), 1);
  EXPECT_EQ(p.Sent(), damaged);
  EXPECT_TRUE(kv::CheckProgramAgreement(p.m).agrees);
}

// Opening a file binds each instruction to the cells at its place and takes
// its operands from them. An instruction whose place holds cells of other
// operands parts the two, so that binding never changes the list.
TEST(ProgramAgreement, AnInstructionPlacedOnCellsOfOtherOperandsPartsThem) {
  Program p({"LOAD X0", "OUT Y0", "LOAD X1", "LOAD X2", "ORL", "OUT Y1", "END"});
  ASSERT_TRUE(kv::CheckProgramAgreement(p.m).agrees);
  CVRKRealNmemonicData* load = p.Row(3);  // LOAD X2, on the line below X1
  ASSERT_NE(load, nullptr);
  ASSERT_EQ(load->GetLineNo(), 2);
  load->SetLineNo(0);
  const kv::ProgramAgreement agreement = kv::CheckProgramAgreement(p.m);
  EXPECT_FALSE(agreement.agrees);
  EXPECT_EQ(agreement.line, 1);
}

// An instruction of the first rung turned into another as a file holds it
// (its operand the catalogue's, kept by the program), or moved to another
// row of its block with its place cleared.
void Turn(Program& p, int row, const QString& into) {
  CVRKRealNmemonicData* data = p.Row(row);
  ASSERT_NE(data, nullptr) << row;
  ASSERT_TRUE(kv::testing::TurnInstruction(*data, p.t.cmd, into, p.spare)) << into.toStdString();
}

void Move(Program& p, int row, int to) {
  kv::testing::MoveInstruction(p.m, *p.m.GetBlockNmemonicDataFromIndex(0), row, to);
}

// A change of the program and the first line where ladder and list part.
struct ChangeCase {
  const char* name;
  void (*change)(Program&);
  int line;
};

// The stack instructions are part of the program the list writes: an MPOP
// turned into an MPUSH or a NOP, an MLOAD into an MPUSH or an MPOP, MPUSH
// and MPOP both into NOP, an MPUSH or an MPOP moved to another row, each
// parts ladder and list, though every instruction keeps its operands.
TEST(ProgramAgreement, ChangedOrMovedStackInstructionsPartThem) {
  // Rows: 0 LOAD X0, 1 MPUSH, 2 AND X1, 3 OUT Y0, 4 MLOAD, 5 AND X2, 6 OUT Y1,
  // 7 MPOP, 8 AND X3, 9 OUT Y2.
  const std::vector<const char*> rung = {"LOAD X0", "MPUSH", "AND X1", "OUT Y0", "MLOAD",
                                         "AND X2",  "OUT Y1", "MPOP", "AND X3", "OUT Y2"};
  using Change = void (*)(Program&);
  const struct {
    const char* name;
    Change change;
  } cases[] = {
      {"MPOP turned into MPUSH", [](Program& p) { Turn(p, 7, L("MPUSH")); }},
      {"MPOP turned into NOP", [](Program& p) { Turn(p, 7, L("NOP")); }},
      {"MLOAD turned into MPUSH", [](Program& p) { Turn(p, 4, L("MPUSH")); }},
      {"MLOAD turned into MPOP", [](Program& p) { Turn(p, 4, L("MPOP")); }},
      {"MPUSH and MPOP turned into NOP",
       [](Program& p) {
         Turn(p, 1, L("NOP"));
         Turn(p, 7, L("NOP"));
       }},
      {"MPUSH moved behind AND X1", [](Program& p) { Move(p, 1, 2); }},
      {"MPOP moved behind AND X3", [](Program& p) { Move(p, 7, 8); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<const char*> lines = rung;
    lines.push_back("END");
    Program p(lines);
    ASSERT_EQ(p.m.GetBlockNmemonicDataFromIndex(0)->IsRungOK(), 1);
    ASSERT_TRUE(kv::CheckProgramAgreement(p.m).agrees);
    c.change(p);
    const kv::ProgramAgreement agreement = kv::CheckProgramAgreement(p.m);
    EXPECT_FALSE(agreement.agrees);
    EXPECT_EQ(agreement.line, 0);
  }
}

// A rung the list holds as not convertible (a valid list the ladder draws
// in error: MPUSH right behind MPUSH; an unfinished rung drawn in the
// ladder) agrees with its ladder as read or converted, and is still held to
// its instructions: a contact negated, a coil turned into SET, a stack
// instruction turned into NOP parts them.
TEST(ProgramAgreement, RungsHeldNotConvertibleAreStillHeldToTheirInstructions) {
  const std::vector<const char*> pushed = {"LOAD X1", "MPUSH", "MPUSH", "OUT Y0", "MPOP",
                                           "OUT Y1",  "MPOP",  "OUT Y2", "END"};
  const ChangeCase cases[] = {
      {"LOAD turned into LOADN", [](Program& p) { Turn(p, 0, L("LOADN X1")); }, 0},
      // The first rung, a contact alone, still is what the list holds; the
      // MPUSH drawn in error on the next line is not.
      {"the first MPUSH turned into NOP", [](Program& p) { Turn(p, 1, L("NOP")); }, 1},
      {"the second MPUSH turned into NOP", [](Program& p) { Turn(p, 2, L("NOP")); }, 1},
      {"OUT turned into SET", [](Program& p) { Turn(p, 5, L("SET Y1")); }, 4},
      {"an MPOP turned into MLOAD", [](Program& p) { Turn(p, 4, L("MLOAD")); }, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Program p(pushed);
    bool held = false;
    for (int b = 0; b < p.m.GetBlockCount(); ++b) held = held || p.m.GetBlockNmemonicDataFromIndex(b)->IsRungOK() == 0;
    ASSERT_TRUE(held) << "read in as not convertible";
    ASSERT_TRUE(kv::CheckProgramAgreement(p.m).agrees);
    c.change(p);
    const kv::ProgramAgreement agreement = kv::CheckProgramAgreement(p.m);
    EXPECT_FALSE(agreement.agrees);
    EXPECT_EQ(agreement.line, c.line);
  }

  // An unfinished rung drawn in the ladder: the converter's list, held as
  // not convertible.
  DrawnProgram drawn;
  Catalogue& t = drawn.t;
  const std::unique_ptr<CVRKLadderCmtManager>& grid = drawn.grid;
  CVRKLadderCmtNMManager& m = drawn.m;
  ASSERT_TRUE(kv::testing::DrawLadder(*grid, 0, {"C:X0001 C:X0002 - - ~ O:Y0000", "|^ C:X0003 . -^"}).ok);
  ASSERT_TRUE(kv::testing::BindNamedCells(*grid, 0, 1, t.c.map));
  m.AllRefreshRealNmemonic();
  m.RebuildDataList();
  ASSERT_EQ(m.GetBlockCount(), 1);
  CVRKBlockNmemonicData* block = m.GetBlockNmemonicDataFromIndex(0);
  ASSERT_EQ(block->IsRungOK(), 0);
  ASSERT_TRUE(kv::CheckProgramAgreement(m).agrees);
  CVRKRealNmemonicData* first = block->GetAtData(0);
  ASSERT_EQ(first->GetCommandID(), 0x10);
  first->SetCommandID(0x11);
  first->MakeDownloadCode();
  EXPECT_FALSE(kv::CheckProgramAgreement(m).agrees);
}

// A line inserted inside a rung (Insert Line) holds the rung's vertical
// links alone, carried on to the line below: the rung computes what it did,
// and its list, which draws the rung without that line, still agrees with
// it, also where the list is unfinished and held to its drawing. The line's
// links broken or given a horizontal link parts them.
TEST(ProgramAgreement, ALineOfLinksInsertedInARungKeepsItsList) {
  const std::vector<std::vector<const char*>> lists = {
      {"LOAD X0", "LOAD X1", "ORL", "ORN M0", "END"},
      {"LOAD X0", "LOAD X1", "ORL", "ORN M0", "OUT Y0", "END"},
      {"LOAD X2", "LOAD X0", "LOAD X1", "ORL", "ORN M0", "ANDL", "END"},
  };
  for (const auto& list : lists) {
    for (const int line : {1, 2}) {
      SCOPED_TRACE(QStringLiteral("%1 with a line inserted at %2")
                       .arg(Program::Texts(list).join(QLatin1Char(',')))
                       .arg(line)
                       .toStdString());
      Program p(list);
      ASSERT_TRUE(kv::CheckProgramAgreement(p.m).agrees);
      ASSERT_EQ(p.grid->AddLine(line), 1);
      ASSERT_EQ(p.m.AddLine(line), 1);
      // As the program's views do after the edit: every cell names its slot
      // again, and the instructions the places of their cells.
      for (int l = 0; l < p.grid->GetSize(); ++l) {
        for (int c = 0; c <= p.LastColumn(); ++c) {
          if (CDiagramEntity* cell = p.At(l, c)) cell->SetLineNo(l);
        }
      }
      p.grid->RefreshLineColNumber();
      p.m.RebuildDataListForLadder();
      int links = 0;
      for (int c = 0; c <= p.LastColumn(); ++c) links += p.At(line, c) != nullptr ? 1 : 0;
      ASSERT_GT(links, 0) << p.Ladder().join(QStringLiteral(" / ")).toStdString();
      EXPECT_TRUE(kv::CheckProgramAgreement(p.m).agrees) << p.Ladder().join(QStringLiteral(" / ")).toStdString();

      CDiagramEntity* link = nullptr;
      for (int c = 0; c <= p.LastColumn() && link == nullptr; ++c) link = p.At(line, c);
      link->SetHLadderFlag(1);
      EXPECT_FALSE(kv::CheckProgramAgreement(p.m).agrees) << "a horizontal link on the inserted line";
      link->SetHLadderFlag(0);
      const int column = link->GetColNo();
      const std::unique_ptr<CDiagramEntity> gone(link);
      p.grid->SetEntity(nullptr, line, column);
      EXPECT_FALSE(kv::CheckProgramAgreement(p.m).agrees) << "the inserted line's link taken away";
    }
  }
}

// Random lists of the whole instruction grammar read in agree with their
// ladder; one instruction changed so that the list computes something else
// (or no longer runs) parts them, whichever it is.
TEST(ProgramAgreement, RandomChangesOfListsOfTheWholeGrammarPartThem) {
  int changed = 0;
  for (unsigned seed = 0; seed < 60; ++seed) {
    std::mt19937 random(seed);
    const kv::testing::Pick pick = [&random](int n) { return n > 0 ? static_cast<int>(random() % n) : 0; };
    kv::testing::GrammarShape shape;
    shape.counters = false;
    shape.contacts = 3 + static_cast<int>(seed % 14);
    QStringList list = kv::testing::MakeRandomGrammarList(pick, shape);
    const kv::testing::ListChange change = kv::testing::ChangeRandomInstruction(list, pick);
    if (change.list.isEmpty()) continue;
    SCOPED_TRACE((list.join(QLatin1Char(',')) + QStringLiteral(" with ") + change.what).toStdString());
    list << QStringLiteral("END");
    Program p(ListTexts{list});
    ASSERT_TRUE(kv::CheckProgramAgreement(p.m).agrees);
    // The change made in the list as a file would hold it.
    if (change.from >= 0) {
      Move(p, change.from, change.row);
    } else {
      Turn(p, change.row, change.list[change.row]);
    }
    ++changed;
    EXPECT_FALSE(kv::CheckProgramAgreement(p.m).agrees) << change.list.join(QLatin1Char(',')).toStdString();
    if (HasFailure()) return;
  }
  EXPECT_GT(changed, 40);
}

// A changed ladder (a device, a link, a coil moved off the line's end, a
// cell on an empty line) or a changed list (an operand, an instruction, a
// rung comment) parts them, at the first line where they part.
TEST(ProgramAgreement, AChangeOnEitherSidePartsThem) {
  const ChangeCase cases[] = {
      {"a contact's device", [](Program& p) { p.At(1, 0)->GetUsedDeviceEntity()->SetDeviceEntity(nullptr); }, 1},
      {"a link gone from a series line",
       [](Program& p) {
         CDiagramEntity* link = p.At(0, 5);
         ASSERT_NE(link, nullptr);
         p.grid->SetEntity(nullptr, 0, 5);
         delete link;
       },
       0},
      {"a coil moved into the middle of its line",
       [](Program& p) {
         CDiagramEntity* coil = p.At(1, p.LastColumn());
         CDiagramEntity* link = p.At(1, 20);
         ASSERT_NE(coil, nullptr);
         p.grid->SetEntity(nullptr, 1, p.LastColumn());
         p.grid->SetEntity(coil, 1, 20);
         delete link;
       },
       1},
      {"a contact on an empty line",
       [](Program& p) {
         const int empty = p.grid->GetEndLadderLineNo() + 2;
         p.grid->SetEntity(p.At(0, 0)->Clone().release(), empty, 0);
       },
       4},
      {"an operand of the list",
       [](Program& p) {
         CVRKRealNmemonicData* out = p.m.GetBlockNmemonicDataFromIndex(0)->GetAtData(1);
         ASSERT_NE(out, nullptr);
         p.spare = *out->GetUsedDeviceEntity(0);
         p.spare.SetDeviceEntity(p.At(1, p.LastColumn())->GetUsedDeviceEntity()->GetDeviceEntity());
         out->SetUsedDeviceEntity(0, &p.spare);
       },
       0},
      {"an instruction of the list",
       [](Program& p) { p.m.GetBlockNmemonicDataFromIndex(1)->GetAtData(0)->SetCommandID(0x11); }, 1},
      {"a rung comment line without its block",
       [](Program& p) {
         CVRKLadderCmtLine* line = p.grid->GetCmtLine(p.grid->GetEndLadderLineNo() + 1);
         line->SetLineKind(1);
         line->SetRungComment(QStringLiteral("lost"));
       },
       3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Program p({"LOAD X0", "OUT Y0", "LOAD X1", "OUT Y1", "END"});
    ASSERT_TRUE(kv::CheckProgramAgreement(p.m).agrees);
    c.change(p);
    const kv::ProgramAgreement agreement = kv::CheckProgramAgreement(p.m);
    EXPECT_FALSE(agreement.agrees);
    EXPECT_EQ(agreement.line, c.line);
  }
}

// The ladder made again from the list is the list's program: the same
// ladder as the list had before the ladder was damaged, and the list keeps
// its instructions.
TEST(ProgramAgreement, TheRebuiltLadderIsTheListsProgram) {
  Program p({"LOAD X0", "OUT Y0", "LOAD= D0 D1", "OUT Y1", "LOAD X2", "LOAD X3", "CTU C0 10", "END"});
  const QStringList ladder = p.Ladder();
  const QStringList list = p.List();
  // Damage: devices gone, the coil moved, a stray contact below END.
  p.At(1, 1)->GetUsedDeviceEntity()->SetDeviceEntity(nullptr);
  CDiagramEntity* coil = p.At(0, p.LastColumn());
  CDiagramEntity* link = p.At(0, 20);
  p.grid->SetEntity(nullptr, 0, p.LastColumn());
  p.grid->SetEntity(coil, 0, 20);
  delete link;
  p.grid->SetEntity(p.At(1, 0)->Clone().release(), 30, 0);
  ASSERT_FALSE(kv::CheckProgramAgreement(p.m).agrees);

  ASSERT_EQ(kv::RebuildLadderFromList(p.m), 1);
  EXPECT_EQ(p.Ladder(), ladder);
  EXPECT_EQ(p.List(), list);
  EXPECT_TRUE(kv::CheckProgramAgreement(p.m).agrees);
}

}  // namespace
