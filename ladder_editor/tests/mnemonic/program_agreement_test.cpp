// Whether a program's ladder and instruction list are one program
// (kv::CheckProgramAgreement), and the ladder made again from the list
// (kv::RebuildLadderFromList). The programs are read in as a program read
// from the controller is (their codes parsed, the ladder drawn from them),
// through the real catalogue of the small operand controller.

#include <gtest/gtest.h>

#include <QStringList>

#include <memory>
#include <vector>

#include "DiagramEntity.h"
#include "ProgramAgreement.h"
#include "VRKBlockNmemonicData.h"
#include "VRKDeviceEntity.h"
#include "VRKLadderCmtLine.h"
#include "VRKLadderCmtManager.h"
#include "VRKLadderCmtNMManager.h"
#include "VRKRealNmemonicData.h"
#include "VRKUsedDeviceEntity.h"
#include "foundation/app_command/testing/catalogue_fixture.h"
#include "ladder_editor/testing/ladder_drawing.h"

namespace {

using appcmd_test::Catalogue;
using appcmd_test::L;

struct Program {
  explicit Program(const std::vector<const char*>& lines) {
    m.SetVRKLadderCmtManager(grid.get());
    m.SetAppCommand(&t.cmd);
    m.SetDeviceContainer(&t.c.map);
    QString codes;
    for (const char* line : lines) {
      const QString code = t.cmd.GetNmemonicCode(L(line));
      EXPECT_FALSE(code.isEmpty()) << line;
      codes += code;
    }
    const QStringList texts{codes};
    EXPECT_EQ(m.ParsingUploadData(nullptr, 1, &texts, nullptr), 1);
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
// labels and NOP rows.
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

// A changed ladder (a device, a link, a coil moved off the line's end, a
// cell on an empty line) or a changed list (an operand, an instruction, a
// rung comment) parts them, at the first line where they part.
TEST(ProgramAgreement, AChangeOnEitherSidePartsThem) {
  using Change = void (*)(Program&);
  const struct {
    const char* name;
    Change change;
    int line;
  } cases[] = {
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
