// Rungs of the whole instruction grammar read back as from the controller:
// comparison contacts in LOAD, AND and OR position under any cell, boxes
// after joined blocks inside branches, counters with joined inputs, nested
// branches, and long rungs of thirty and more contacts. Each list is drawn
// as a rung that computes it (judged on the drawing's own wires), converts
// back into a good rung computing the same, and that list (the one the
// program writes) reads back and converts to itself; the program's open-time
// check finds ladder and list one program.

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "foundation/app_command/testing/catalogue_fixture.h"
#include "ladder_editor/mnemonic/ProgramAgreement.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/testing/ladder_drawing.h"
#include "ladder_editor/testing/rung_power_flow.h"
#include "ladder_editor/testing/rung_read_back.h"
#include "ladder_editor/tests/mnemonic/read_back_fixture.h"

namespace {

using GrammarReadBack = rebuild_test::ReadBack;

// Lines a rung of the generators takes at most, with room to spare.
constexpr int kLines = 96;

QStringList Texts(const char* s) { return QString::fromLatin1(s).split(QLatin1Char(',')); }

// The contacts and comparison contacts a list reads.
int ContactCount(const QStringList& list) {
  static const QRegularExpression read(QStringLiteral("^D?(LOAD|AND|OR)(N|P|F|=|<>|>=|<=|>|<)? "));
  int n = 0;
  for (const QString& line : list) n += read.match(line).hasMatch() ? 1 : 0;
  return n;
}

// Empty when the list, read back, is one good rung drawn as it computes,
// converts back into a good rung computing the same, that list (the one
// the program writes) reads back and converts into a good rung computing
// the same again, and the check at open finds one program each time; else
// the first fault.
QString RoundTripFault(GrammarReadBack& read, GrammarReadBack& again, const QStringList& list) {
  if (const QString refused = read.Read(list, kLines); !refused.isEmpty()) return refused;
  if (read.nm.GetBlockCount() != 1 || read.ShowsAnError())
    return QStringLiteral("read as %1 blocks, one in error: %2").arg(read.nm.GetBlockCount()).arg(read.Drawing());
  const CVRKBlockNmemonicData* rung = read.nm.GetBlockNmemonicDataFromIndex(0);
  const int first = rung->GetBlockStartLineNo();
  const int last = rung->GetBlockEndLineNo();
  if (const QString drawn = kv::testing::GrammarDrawingDiffers(*read.grid, first, last, list); !drawn.isEmpty())
    return drawn + QStringLiteral(" in ") + read.Drawing();
  const kv::ProgramAgreement agreement = kv::CheckProgramAgreement(read.nm);
  if (!agreement.agrees) return QStringLiteral("called damaged at line %1").arg(agreement.line);
  const kv::testing::ConvertedRung back = kv::testing::ConvertRungAt(*read.grid, read.nm, first);
  if (back.verdict != 1)
    return QStringLiteral("converted with rung-OK %1: %2 from %3")
        .arg(back.verdict)
        .arg(back.list.join(QLatin1Char(',')), read.Drawing());
  if (const QString other = kv::testing::GrammarListsDiffer(list, back.list); !other.isEmpty())
    return QStringLiteral("converted into %1: %2").arg(back.list.join(QLatin1Char(',')), other);
  // The program's own list, read back, converts to itself.
  if (const QString refused = again.Read(back.list, kLines); !refused.isEmpty()) return refused;
  if (again.nm.GetBlockCount() != 1 || again.ShowsAnError())
    return QStringLiteral("the converter's %1 read back in error: %2")
        .arg(back.list.join(QLatin1Char(',')), again.Drawing());
  const kv::testing::ConvertedRung twice = kv::testing::ConvertRungAt(*again.grid, again.nm, 0);
  if (twice.verdict != 1 || !kv::testing::GrammarListsDiffer(back.list, twice.list).isEmpty())
    return QStringLiteral("the converter's %1 came back as %2 (rung-OK %3)")
        .arg(back.list.join(QLatin1Char(',')), twice.list.join(QLatin1Char(',')))
        .arg(twice.verdict);
  if (!kv::CheckProgramAgreement(again.nm).agrees) return QStringLiteral("the converter's list called damaged");
  return {};
}

// The judges themselves: lists of one program in other forms are alike,
// a turned join or a counter's inputs taken the other way round are not.
TEST(RungGrammar, TheJudgesTellListsApart) {
  const struct {
    const char* a;
    const char* b;
    bool alike;
  } cases[] = {
      {"LOAD X0,OR X1,OUT Y0", "LOAD X0,LOAD X1,ORL,OUT Y0", true},
      {"LOAD X0,OR X1,OUT Y0", "LOAD X0,LOAD X1,ANDL,OUT Y0", false},
      {"LOAD X0,OR>= D0 5,OUT Y0", "LOAD X0000,OR>= D0000 H5,OUT Y0000", true},
      {"LOAD X0,OR>= D0 5,OUT Y0", "LOAD X0,OR> D0 5,OUT Y0", false},
      {"LOAD X5,LOAD X6,OR X2,AND X3,CTU C0 1", "LOAD X5,LOAD X6,LOAD X2,ORL,AND X3,CTU C0 H1", true},
      {"LOAD X5,LOAD X6,OR X2,AND X3,CTU C0 1", "LOAD X5,LOAD X6,OR X2,LOAD X3,CTU C0 1", false},
      {"LOAD X0,MPUSH,OUT Y0,MPOP,OUT Y1", "LOAD X0,OUT Y0,OUT Y1", true},
      {"LOAD X0,MPUSH,AND X1,OUT Y0,MPOP,AND X2,OUT Y1", "LOAD X0,MPUSH,AND X1,OUT Y0,NOP,AND X2,OUT Y1", false},
      {"LOAD X0,MPUSH,OUT Y0,MPOP,OUT Y1", "LOAD X0,MPUSH,OUT Y0,MPUSH,OUT Y1", false},
      {"LOADP X0,OUT Y0", "LOAD X0,OUT Y0", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(kv::testing::GrammarListsDiffer(Texts(c.a), Texts(c.b)).isEmpty(), c.alike);
  }
}

// Lists the rebuilder once drew as broken rungs, or as rungs the converter
// called errors or read as another program: a comparison contact in
// parallel under a one-cell contact; a box after a join inside a branch;
// a counter whose reset input is joined; a long list of joined blocks with
// comparison contacts. Each reads back as one good rung.
TEST(RungGrammar, ListsOnceDrawnOrJudgedWrongReadBackAsOneGoodRung) {
  const char* lists[] = {
      "LOAD X0,OR>= D0 5,OUT Y0",
      "LOAD X0,AND X1,OR<> D1 10,DOR> D4 D6,OUT Y0",
      "LOAD X0,LOAD X1,OR= D0 D2,ANDL,OUT Y0",
      "LOAD X0,MPUSH,LOAD X1,OR X2,ANDL,MOV D0 D1,MPOP,OUT Y0",
      "LOAD X0,MPUSH,LOAD X1,OR X2,ANDL,TON T0 100,MPOP,OUT Y0",
      "LOAD X0,MPUSH,LOAD X1,OR X2,ANDL,MOV D0 D1,MPOP,MOV D2 D3",
      "LOAD X5,LOAD X6,OR X2,AND X3,CTU C0 1",
      "LOAD X5,LOAD X6,LOAD X2,ORL,AND X3,CTU C0 1",
      "LOAD X0,LOAD X4,LOAD X2,LOADN X1,ANDL,ANDL,LOAD X5,ORL,LOADN X4,LOAD X2,ANDL,ANDL,ANDL,MPUSH,OUT Y1,MPOP,"
      "LOAD X6,LOAD= D0 D2,ORL,LOADN X1,AND= D0 D2,ORL,ANDL,MPUSH,OUT Y0,MPOP,OUT Y0",
  };
  GrammarReadBack read;
  GrammarReadBack again;
  for (const char* text : lists) {
    SCOPED_TRACE(text);
    EXPECT_EQ(RoundTripFault(read, again, Texts(text)).toStdString(), "");
  }
}

// Rungs as tall as the grid takes of branches under one contact: an output
// in each branch, and boxes behind joins in each branch. Every output after
// the first stands below another, and the converter looks below each for
// more; each rung round-trips.
TEST(RungGrammar, TallRungsOfBranchesRoundTrip) {
  QStringList outputs{QStringLiteral("LOAD X0")};
  for (int p = 1; p < kLines - 8; ++p) {
    outputs << (p == 1 ? QStringLiteral("MPUSH") : QStringLiteral("MLOAD")) << QStringLiteral("AND X%1").arg(p % 8)
            << QStringLiteral("OUT M%1").arg(p);
  }
  outputs << QStringLiteral("MPOP") << QStringLiteral("OUT Y0");
  QStringList boxes{QStringLiteral("LOAD X0")};
  for (int p = 0; 2 * p < kLines - 8; ++p) {
    boxes << (p == 0 ? QStringLiteral("MPUSH") : QStringLiteral("MLOAD"))
          << QStringLiteral("LOAD X%1").arg((2 * p + 1) % 8) << QStringLiteral("OR X%1").arg((2 * p + 2) % 8)
          << QStringLiteral("ANDL")
          << (p % 2 == 0 ? QStringLiteral("MOV D%1 D%2").arg(p).arg(p + 1) : QStringLiteral("TON T%1 100").arg(p));
  }
  boxes << QStringLiteral("MPOP") << QStringLiteral("OUT Y0");
  GrammarReadBack read;
  GrammarReadBack again;
  for (const QStringList& list : {outputs, boxes}) {
    SCOPED_TRACE(list.join(QLatin1Char(',')).toStdString());
    EXPECT_EQ(RoundTripFault(read, again, list).toStdString(), "");
  }
}

// Random lists of the whole grammar, short and long (up to forty contacts
// in a rung forty columns wide), read back: each is one good rung that
// round-trips, or, for a counter whose first inputs take more than one
// line (which the rebuilder does not draw), a rung shown in error at once.
TEST(RungGrammar, RandomListsOfTheWholeGrammarRoundTrip) {
  GrammarReadBack read;
  GrammarReadBack again;
  int longest = 0;
  int refusedCounters = 0;
  for (unsigned seed = 0; seed < 90; ++seed) {
    std::mt19937 random(seed);
    const kv::testing::Pick pick = [&random](int n) { return n > 0 ? static_cast<int>(random() % n) : 0; };
    kv::testing::GrammarShape shape;
    shape.contacts = seed % 3 == 0 ? 30 + static_cast<int>(seed % 11) : 4 + static_cast<int>(seed % 9);
    const QStringList list = kv::testing::MakeRandomGrammarList(pick, shape);
    SCOPED_TRACE(list.join(QLatin1Char(',')).toStdString());
    const int contacts = ContactCount(list);
    longest = std::max(longest, contacts);
    const bool counter = list.back().startsWith(QLatin1String("CT"));
    if (counter) {
      ASSERT_EQ(read.Read(list, kLines).toStdString(), "");
      if (read.ShowsAnError()) {
        ++refusedCounters;
        continue;
      }
    }
    EXPECT_EQ(RoundTripFault(read, again, list).toStdString(), "");
    if (HasFailure()) return;
  }
  EXPECT_GE(longest, 30);
  EXPECT_LE(refusedCounters, 10);
}

// Drawn rungs of thirty and more contacts, forty columns wide, converted,
// written and read back: drawn again as they compute, converted back into
// the same list.
TEST(RungGrammar, WideDrawnRungsReadBackAsDrawn) {
  GrammarReadBack drawn;
  GrammarReadBack read;
  GrammarReadBack again;
  int widest = 0;
  for (unsigned seed = 0; seed < 30; ++seed) {
    std::mt19937 random(seed);
    const kv::testing::Pick pick = [&random](int n) { return n > 0 ? static_cast<int>(random() % n) : 0; };
    const kv::testing::RandomRung rung = kv::testing::MakeRandomRung(pick, 6, 36, 32);
    SCOPED_TRACE(QStringList(rung.lines.begin(), rung.lines.end()).join(QStringLiteral(" / ")).toStdString());
    kv::testing::ClearProgram(drawn.nm, *drawn.grid, kLines);
    ASSERT_TRUE(kv::testing::DrawLadder(*drawn.grid, 0, rung.lines).ok);
    const int last = static_cast<int>(rung.lines.size()) - 1;
    ASSERT_TRUE(kv::testing::BindNamedCells(*drawn.grid, 0, last, drawn.cat.c.map));
    const kv::testing::ConvertedRung converted = kv::testing::ConvertRungAt(*drawn.grid, drawn.nm, 0);
    ASSERT_EQ(converted.verdict, 1) << converted.list.join(QLatin1Char(',')).toStdString();
    ASSERT_EQ(kv::testing::ListDifference(*drawn.grid, 0, last, converted.list).toStdString(), "");
    widest = std::max(widest, ContactCount(converted.list));
    EXPECT_EQ(RoundTripFault(read, again, converted.list).toStdString(), "");
    if (HasFailure()) return;
  }
  EXPECT_GE(widest, 30);
}

}  // namespace
