// The converter's lists compute what the drawing computes: rungs whose
// parallel groups nest, links that short a device, and random
// series-parallel rungs run on a stack machine against the drawing's power
// flow for every input combination.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <memory>
#include <random>
#include <vector>

#include "foundation/app_command/testing/catalogue_fixture.h"
#include "ladder_editor/mnemonic/RungPowerFlow.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKLadderNmemonicCvtTool.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/testing/ladder_drawing.h"
#include "ladder_editor/testing/rung_power_flow.h"
#include "ladder_editor/testing/rung_read_back.h"

namespace {

using kv::testing::DrawLadder;
using kv::testing::MakeProgramGrid;

// A program grid and a catalogue; every named cell of a drawing gets the
// device of its name.
struct FlowProgram {
  FlowProgram() : grid(MakeProgramGrid()) { nm.SetAppCommand(&cat.cmd); }
  ~FlowProgram() { Free(); }

  bool Draw(const std::vector<QString>& lines) {
    const kv::testing::LadderDrawing d = DrawLadder(*grid, 0, lines);
    EXPECT_TRUE(d.ok) << d.error.toStdString();
    height = static_cast<int>(lines.size());
    const bool bound = kv::testing::BindNamedCells(*grid, 0, height - 1, cat.c.map);
    EXPECT_TRUE(bound);
    return d.ok && bound;
  }
  int Run() {
    Free();
    CVRKLadderNmemonicCvtTool tool(grid.get(), &nm);
    return tool.GetTovicArrayNmemonicData(texts, records, 0, 1, -1, 0, 0, -1);
  }
  CVRKRealNmemonicData* Rec(int i) const { return static_cast<CVRKRealNmemonicData*>(records.GetAt(i)); }
  QStringList Names() const {
    QStringList out;
    for (int i = 0; i < records.GetSize(); ++i) out.append(Rec(i)->GetNMemonicName());
    return out;
  }
  int Verdict() const {
    int v = -1;
    for (int i = 0; i < records.GetSize(); ++i) {
      if (i == 0) v = Rec(i)->GetRungOK();
      if (Rec(i)->GetRungOK() != v) return -1;
    }
    return v;
  }
  // Empty when the list gives the drawing's power flow at every coil for
  // every input combination; else the first difference.
  QString Difference() const { return kv::testing::ListDifference(*grid, 0, height - 1, Names()); }
  void Free() {
    for (int i = 0; i < records.GetSize(); ++i) delete records.GetAt(i);
    records.RemoveAll();
    texts.clear();
  }

  appcmd_test::Catalogue cat;
  std::unique_ptr<CVRKLadderCmtManager> grid;
  CVRKLadderCmtNMManager nm;
  int height = 0;
  QStringList texts;
  CObArray records;
};

QStringList Steps(const char* s) { return QString::fromLatin1(s).split(QLatin1Char(',')); }

// Groups nested three deep, alone and behind a further contact, and two
// deep for comparison: the list computes the drawing and the rung is good.
TEST(ConverterPowerFlow, NestedGroupsKeepEveryJoin) {
  const struct {
    std::vector<QString> lines;
    const char* list;
  } cases[] = {
      {{"C:X0001 C:X0002 C:X0003 ~ O:Y0000", "C:X0004^ |^ |^", "C:X0005 -^ |^", "C:X0000 - -^"},
       "LOAD X0001,OR X0004,AND X0002,OR X0005,AND X0003,OR X0000,OUT Y0000"},
      {{"C:X0007 C:X0001 C:X0002 C:X0003 ~ O:Y0000", "|^ C:X0004^ |^ |^", "|^ C:X0005 -^ |^", "|^ C:X0000 - -^"},
       "LOAD X0007,LOAD X0001,OR X0004,AND X0002,OR X0005,AND X0003,OR X0000,ANDL,OUT Y0000"},
      {{"C:X0001 C:X0002 ~ O:Y0000", "C:X0004^ |^", "C:X0005 -^"},
       "LOAD X0001,OR X0004,AND X0002,OR X0005,OUT Y0000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    FlowProgram p;
    ASSERT_TRUE(p.Draw(c.lines));
    ASSERT_EQ(p.Run(), 0);
    EXPECT_EQ(p.Names(), Steps(c.list));
    EXPECT_EQ(p.Verdict(), 1);
    EXPECT_EQ(p.Difference(), QString());
  }
}

// X3 AND (NOT X7 AND (X4 OR M0) OR NOT X3 AND (X5 OR X7)): the two inner
// pairs end in the column where the outer branch joins.
TEST(ConverterPowerFlow, InnerGroupsEndingWithTheirOuterGroupAreGood) {
  FlowProgram p;
  ASSERT_TRUE(p.Draw({"C:X0003 N:X0007 C:X0004 ~ O:Y0000", "|^ |^ C:M0000^", "|^ N:X0003 C:X0005^",
                      ". |^ C:X0007^"}));
  ASSERT_EQ(p.Run(), 0);
  EXPECT_EQ(p.Difference(), QString());
  EXPECT_EQ(p.Verdict(), 1) << p.Names().join(QLatin1Char(',')).toStdString();
}

// NOTs before a group, at the ends of a group's branches and on a coil's
// branch after a group: the converter's list computes the drawing (each
// NOT inverting the series before it) and the rung is good. Each of these
// was once refused; the first got a list with an AND after its OUT (M1
// and M2 of that rung are M0000 and X0007 here).
TEST(ConverterPowerFlow, NotBeforeAndInsideGroupsIsConverted) {
  const std::vector<QString> rungs[] = {
      {"C:M0000 ! N:X0000 - - - - ~ O:Y0000", ". |^ C:X0000 C:X0002 C:X0007 - C:X0005^",
       ". |^ |^ N:X0007 N:M0000 C:X0004^", ". |^ C:X0001 - - -^"},
      {"C:X0002 N:X0007 - C:X0003 C:X0004 ~ O:Y0000", "N:X0005^ N:X0002 -^", "N:X0005^ ! C:X0001 ~ O:Y0001"},
      {"C:X0004 - ~ O:Y0000", "N:M0000 !^ |^ ~ O:Y0001", "C:X0003 !^"},
  };
  for (const auto& lines : rungs) {
    SCOPED_TRACE(QStringList(lines.begin(), lines.end()).join(QStringLiteral(" / ")).toStdString());
    FlowProgram p;
    ASSERT_TRUE(p.Draw(lines));
    ASSERT_EQ(p.Run(), 0);
    EXPECT_EQ(p.Verdict(), 1) << p.Names().join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(p.Difference(), QString());
  }
}

// The drawing's power flow: a NOT inverts the series before it back to
// where its branch opens; an output's branch goes on with the series
// before it.
TEST(ConverterPowerFlow, TheJudgeOfTheDrawingReadsNotAsTheListDoes) {
  const struct {
    std::vector<QString> lines;
    const char* list;
  } cases[] = {
      {{"C:X0000 C:X0001 ! ~ O:Y0000", "|^ C:X0002 -^"}, "LOAD X0000,LOAD X0001,NOT,OR X0002,ANDL,OUT Y0000"},
      {{"C:X0000 C:X0001 C:X0002 ! ~ O:Y0000", "|^ C:X0003^"}, "LOAD X0000,LOAD X0001,OR X0003,ANDL,AND X0002,NOT,OUT Y0000"},
      {{"C:X0000 C:X0001 ~ O:Y0000", ". |^ ! ~ O:Y0001"}, "LOAD X0000,AND X0001,MPUSH,OUT Y0000,MPOP,NOT,OUT Y0001"},
      {{"C:X0000 C:X0001 ! C:X0002 ~ O:Y0000", "|^ C:X0003 !^"},
       "LOAD X0000,LOAD X0001,NOT,LOAD X0003,NOT,ORL,ANDL,AND X0002,OUT Y0000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    const auto grid = MakeProgramGrid();
    ASSERT_TRUE(DrawLadder(*grid, 0, c.lines).ok);
    EXPECT_EQ(kv::testing::ListDifference(*grid, 0, static_cast<int>(c.lines.size()) - 1, Steps(c.list)), QString());
  }
}

// A plain link in parallel with M0 shorts it: the rung is refused, never
// given a list with M0 ORed in.
TEST(ConverterPowerFlow, LinkShortingADeviceIsRefused) {
  FlowProgram p;
  ASSERT_TRUE(p.Draw({"C:X0003 N:X0007 C:X0004 ~ O:Y0000", "|^ N:X0003 -^", ". |^ C:M0000^"}));
  ASSERT_EQ(p.Run(), 0);
  EXPECT_EQ(p.Verdict(), 0) << p.Names().join(QLatin1Char(',')).toStdString();
}

// Random series-parallel rungs (groups nested up to four deep, up to three
// coils with contacts of their own) are good and compute their drawing;
// with a stray link added, a rung is refused or still computes its drawing.
TEST(ConverterPowerFlow, RandomRungsComputeTheirDrawing) {
  std::mt19937 random(94);
  const kv::testing::Pick pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  int refusedStray = 0;
  FlowProgram p;
  for (int i = 0; i < 300; ++i) {
    kv::testing::RandomRung rung = kv::testing::MakeRandomRung(pick);
    const bool stray = i % 3 == 2;
    if (stray) kv::testing::AddStrayLink(rung, pick);
    // The lines the rung before drew are emptied first.
    kv::testing::ClearProgram(p.nm, *p.grid, p.height + 1);
    ASSERT_TRUE(p.Draw(rung.lines));
    ASSERT_EQ(p.Run(), 0);
    const QString drawing = QStringList(rung.lines.begin(), rung.lines.end()).join(QStringLiteral(" / "));
    SCOPED_TRACE(drawing.toStdString());
    const int verdict = p.Verdict();
    if (!stray) {
      EXPECT_EQ(verdict, 1) << p.Names().join(QLatin1Char(',')).toStdString();
    }
    if (verdict == 1) {
      EXPECT_EQ(p.Difference(), QString());
    }
    if (stray && verdict == 0) ++refusedStray;
    if (HasFailure()) return;
  }
  EXPECT_GT(refusedStray, 0);
}

// What the converter reads from a drawing of contacts, links and outputs.
TEST(RungPowerFlow, ShapesOfDrawings) {
  using Shape = kv::ladder::RungPowerFlow::Shape;
  const struct {
    std::vector<QString> lines;
    Shape shape;
  } cases[] = {
      {{"C:X0001 C:X0002 C:X0003 ~ O:Y0000", "C:X0004^ |^ |^", "C:X0005 -^ |^", "C:X0000 - -^"}, Shape::kPlain},
      {{"C:X0001 ~ O:Y0000", "|^ C:X0002 ~ O:Y0001"}, Shape::kPlain},
      // A link in parallel with M0, and a coil with nothing before it.
      {{"C:X0003 N:X0007 C:X0004 ~ O:Y0000", "|^ N:X0003 -^", ". |^ C:M0000^"}, Shape::kShorted},
      {{"~ O:Y0000"}, Shape::kShorted},
      // A contact that leads nowhere.
      {{"C:X0001 C:X0002 ~ O:Y0000", "|^ C:X0003"}, Shape::kStub},
      // A bridge: e joins the middles of a-b and c-d.
      {{"C:X0001 C:X0002 - ~ O:Y0000", "|^ C:X0005 C:X0004^", "C:X0003 -^"}, Shape::kTangled},
      // A NOT inverts the series before it; with nothing before it in its
      // series it inverts nothing the list could hold.
      {{"C:X0001 ! ~ O:Y0000"}, Shape::kPlain},
      {{"C:X0001 C:X0002 ~ O:Y0000", "|^ ! C:X0003^"}, Shape::kTangled},
      {{"! C:X0001 ~ O:Y0000"}, Shape::kTangled},
      // Boxes are left to the scan's own checks.
      {{"C:X0001 ~ B3x1R:t = ="}, Shape::kOther},
      {{"C:X0001^ ~ O:Y0000"}, Shape::kOther},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QStringList(c.lines.begin(), c.lines.end()).join(QStringLiteral(" / ")).toStdString());
    const auto grid = MakeProgramGrid();
    ASSERT_TRUE(DrawLadder(*grid, 0, c.lines).ok);
    const kv::ladder::RungPowerFlow flow(*grid, 0, static_cast<int>(c.lines.size()) - 1);
    EXPECT_EQ(flow.GetShape(), c.shape);
  }
}

// The drawing's own list: a group nested three deep in the usual forms, and
// stacked outputs with contacts on their branches.
TEST(RungPowerFlow, TheDrawingsList) {
  const struct {
    std::vector<QString> lines;
    const char* steps;
  } cases[] = {
      {{"C:a C:b C:c ~ O:y", "C:d^ |^ |^", "C:e -^ |^", "C:f - -^"}, "a0,d1,b2,e1,c2,f1,y0"},
      {{"C:g C:a C:b ~ O:y", "|^ C:d C:e^"}, "g0,a0,b2,d0,e2,ORL,ANDL,y0"},
      {{"C:a ~ O:y", "|^ ~ O:z", "|^ C:b C:c ~ O:w"}, "a0,MPUSH,y0,MLOAD,z0,MPOP,b2,c2,w0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.steps);
    const auto grid = MakeProgramGrid();
    ASSERT_TRUE(DrawLadder(*grid, 0, c.lines).ok);
    const kv::ladder::RungPowerFlow flow(*grid, 0, static_cast<int>(c.lines.size()) - 1);
    ASSERT_EQ(flow.GetShape(), kv::ladder::RungPowerFlow::Shape::kPlain);
    QStringList steps;
    for (const auto& step : flow.Steps()) {
      if (step.cell != nullptr) {
        steps << step.cell->GetName() + QString::number(step.mode);
      } else {
        steps << (step.mode == 1    ? QStringLiteral("ORL")
                  : step.mode == 2  ? QStringLiteral("ANDL")
                  : step.mode == 10 ? QStringLiteral("MPUSH")
                  : step.mode == 11 ? QStringLiteral("MLOAD")
                                    : QStringLiteral("MPOP"));
      }
    }
    EXPECT_EQ(steps, Steps(c.steps));
  }
}

}  // namespace
