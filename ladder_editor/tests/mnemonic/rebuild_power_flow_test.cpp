// A program read back from the controller is drawn as a ladder that
// computes what its list computes, and the converter reads that ladder back
// as a good rung computing the same: lists the converter writes, lists the
// engineer may type, and random series-parallel lists with NOT, block joins
// and stacked outputs, run on a stack machine against the drawing's power
// flow for every input combination.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <memory>
#include <random>
#include <vector>

#include "foundation/app_command/testing/catalogue_fixture.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/testing/ladder_drawing.h"
#include "ladder_editor/testing/rung_power_flow.h"
#include "ladder_editor/testing/rung_read_back.h"
#include "ladder_editor/tests/mnemonic/read_back_fixture.h"

namespace {

using rebuild_test::ReadBack;

QStringList List(const char* s) { return QString::fromLatin1(s).split(QLatin1Char(',')); }

// Lines a random rung takes at most, with room to spare: emptied before
// the next one is drawn or read into the same grid.
constexpr int kRungLines = 64;

// Lists whose joins the rebuilder once drew without the links that carry
// them: a branch below lines that do not start at the block's left edge
// lost its way up to where the block joins, and a join inside a moved
// block kept its old link point, so that a later join unlinked a line.
TEST(RebuildPowerFlow, JoinedBlocksKeepTheirWayToTheJoin) {
  const char* lists[] = {
      // X0 AND ((X1 AND X2 AND (X3 OR X4)) OR X5), read with END after it.
      "LOAD X0000,LOAD X0001,AND X0002,LOAD X0003,OR X0004,ANDL,OR X0005,ANDL,OUT Y0000,END",
      "LOAD X0000,LOAD X0001,AND X0002,LOAD X0003,OR X0004,ANDL,LOAD X0005,ORL,OR X0007,ANDL,OUT Y0000",
      // Lists the converter wrote for rungs drawn in the editor: one came
      // back computing something else, one came back refused.
      "LOAD X0000,LOAD X0001,ANDN X0002,LOADN X0004,OR X0003,ORN X0007,ANDL,ANDN M0000,AND X0003,ANDN M0000,"
      "AND X0003,OR X0007,ANDL,AND X0001,LOAD X0002,ORN M0000,OR X0004,OR X0007,ANDL,OUT Y0000",
      "LOADN X0002,ORN X0003,LOAD X0004,OR X0000,ANDL,AND X0001,AND X0002,LOADN X0005,OR X0001,ANDL,LOAD M0000,"
      "ORN X0002,ANDL,AND X0001,ANDN X0002,LOAD X0001,LOAD X0001,LOAD X0007,OR X0007,ANDL,ORL,ANDL,OUT Y0000",
  };
  for (const char* text : lists) {
    SCOPED_TRACE(text);
    ReadBack r;
    QStringList list = List(text);
    ASSERT_EQ(r.Upload(list).toStdString(), "");
    list.removeAll(QStringLiteral("END"));
    EXPECT_EQ(r.Fault(list).toStdString(), "") << r.Drawing().toStdString();
  }
}

// A NOT inverts the block it ends. Joined in series behind another block,
// a block ending in a NOT would be drawn as one series whose NOT inverts
// both: no drawing computes it, and the rung is shown as an error instead
// of a ladder that computes something else.
TEST(RebuildPowerFlow, ABlockEndingInANotIsNeverJoinedIntoTheSeriesBeforeIt) {
  const char* lists[] = {
      "LOAD X0000,LOAD X0001,NOT,ANDL,OUT Y0000",
      "LOAD X0000,LOAD X0001,OR X0002,NOT,ANDL,OUT Y0000",
      "LOAD X0000,MPUSH,LOAD X0001,NOT,ANDL,OUT Y0000,MPOP,OUT Y0001",
      "LOAD X0000,OUT Y0000,LOAD X0001,NOT,ANDL,OUT Y0001",
  };
  for (const char* text : lists) {
    SCOPED_TRACE(text);
    ReadBack r;
    ASSERT_EQ(r.Upload(List(text)).toStdString(), "");
    bool error = false;
    for (int b = 0; b < r.nm.GetBlockCount(); ++b) error = error || r.nm.GetBlockNmemonicDataFromIndex(b)->GetBlockError() != 0;
    EXPECT_TRUE(error) << r.Drawing().toStdString();
  }
  // Inside a parallel group, or with the NOT in the block before, the
  // series is drawn as it computes.
  for (const char* text : {"LOAD X0000,LOAD X0001,NOT,LOAD X0002,ORL,ANDL,OUT Y0000",
                           "LOAD X0000,LOAD X0001,NOT,OR X0002,ANDL,OUT Y0000",
                           "LOAD X0000,NOT,LOAD X0001,ANDL,OUT Y0000",
                           "LOAD X0000,LOAD X0001,OR X0002,ANDL,NOT,OUT Y0000"}) {
    SCOPED_TRACE(text);
    ReadBack r;
    ASSERT_EQ(r.Upload(List(text)).toStdString(), "");
    EXPECT_EQ(r.Fault(List(text)).toStdString(), "") << r.Drawing().toStdString();
  }
}

// A branch typed after an output and not finished yet is drawn below the
// output, open at its right end. Read back, it goes on from its branch point
// through the stack, as it will when its output is typed; it never starts a
// rung of its own. The rung stays in error until then.
TEST(RebuildPowerFlow, ABranchStillBeingTypedGoesOnFromItsBranchPoint) {
  struct Case {
    const char* typed;
    const char* read;
  };
  const Case cases[] = {
      {"LOAD X0000,OUT Y0000,AND X0001", "LOAD X0000,MPUSH,OUT Y0000,MPOP,AND X0001"},
      {"LOAD X0000,MPUSH,OUT Y0000,MPOP,AND X0001", "LOAD X0000,MPUSH,OUT Y0000,MPOP,AND X0001"},
      {"LOAD X0000,MPUSH,AND X0002,OUT Y0000,MPOP,AND X0001", "LOAD X0000,MPUSH,AND X0002,OUT Y0000,MPOP,AND X0001"},
      {"LOAD X0000,OUT Y0000,AND X0001,AND X0002", "LOAD X0000,MPUSH,OUT Y0000,MPOP,AND X0001,AND X0002"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ReadBack r;
    ASSERT_EQ(r.Upload(List(c.typed)).toStdString(), "");
    const kv::testing::ConvertedRung converted = kv::testing::ConvertRungAt(*r.grid, r.nm, 0);
    EXPECT_EQ(converted.list.join(QLatin1Char(',')).toStdString(), c.read) << r.Drawing().toStdString();
    EXPECT_EQ(converted.verdict, 0);
  }
}

// Random well-formed lists as the controller hands them back: the rebuilt
// ladder computes the list and converts back to a good rung computing the
// same.
TEST(RebuildPowerFlow, RandomListsAreDrawnAsTheyCompute) {
  std::mt19937 random(108);
  const kv::testing::Pick pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  ReadBack r;
  for (int i = 0; i < 300; ++i) {
    const QStringList list = kv::testing::MakeRandomList(pick);
    SCOPED_TRACE(list.join(QLatin1Char(',')).toStdString());
    kv::testing::ClearProgram(r.nm, *r.grid, kRungLines);
    ASSERT_EQ(r.Upload(list).toStdString(), "");
    EXPECT_EQ(r.Fault(list).toStdString(), "") << r.Drawing().toStdString();
    if (HasFailure()) return;
  }
}

// Random rungs as the editor draws them, converted, written and read back:
// the converter's lists are drawn again as ladders that compute them.
TEST(RebuildPowerFlow, TheConvertersListsAreDrawnAsTheyCompute) {
  std::mt19937 random(1080);
  const kv::testing::Pick pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  ReadBack drawn;
  ReadBack r;
  for (int i = 0; i < 200; ++i) {
    const kv::testing::RandomRung rung = kv::testing::MakeRandomRung(pick);
    const std::string drawing = QStringList(rung.lines.begin(), rung.lines.end()).join(QStringLiteral(" / ")).toStdString();
    SCOPED_TRACE(drawing);
    kv::testing::ClearProgram(drawn.nm, *drawn.grid, kRungLines);
    ASSERT_TRUE(kv::testing::DrawLadder(*drawn.grid, 0, rung.lines).ok);
    ASSERT_TRUE(kv::testing::BindNamedCells(*drawn.grid, 0, static_cast<int>(rung.lines.size()) - 1, drawn.cat.c.map));
    const kv::testing::ConvertedRung converted = kv::testing::ConvertRungAt(*drawn.grid, drawn.nm, 0);
    ASSERT_EQ(converted.verdict, 1) << converted.list.join(QLatin1Char(',')).toStdString();
    SCOPED_TRACE(converted.list.join(QLatin1Char(',')).toStdString());
    kv::testing::ClearProgram(r.nm, *r.grid, kRungLines);
    ASSERT_EQ(r.Upload(converted.list).toStdString(), "");
    EXPECT_EQ(r.Fault(converted.list).toStdString(), "") << r.Drawing().toStdString();
    if (HasFailure()) return;
  }
}

}  // namespace
