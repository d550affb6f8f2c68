// The controller computes what an instruction list means: rungs whose
// coils stand on branches of their own (MPUSH, MLOAD, MPOP) with a branch
// that begins with a parallel group (a LOAD after the output, joined by
// ANDL), one rung after another, each run for every combination of its
// inputs against the instruction-list machine of the ladder library's
// tests.

#include <random>

#include "comm/tests/project_fixture.h"
#include "ladder_editor/testing/rung_power_flow.h"

namespace {

using namespace comm_test;

// The input devices every list here reads (the machine's): bit i of a
// mask is device i.
const QStringList& InputDevices() { return kv::testing::RungInputDevices(); }

// The coils of a list, in their order.
QStringList CoilsOf(const QStringList& list) {
  QStringList coils;
  for (const QString& line : list) {
    if (line.startsWith(QLatin1String("OUT "))) coils << line.mid(4);
  }
  return coils;
}

// Gives the coils of each rung devices of their own (Y0000, Y0001, ...,
// Y000F, Y0010, ... on through the rungs), so that no rung writes another's.
std::vector<QStringList> WithOwnCoils(std::vector<QStringList> rungs) {
  int next = 0;
  for (QStringList& rung : rungs) {
    for (QString& line : rung) {
      if (!line.startsWith(QLatin1String("OUT "))) continue;
      line = QStringLiteral("OUT Y%1%2").arg(next / 16, 3, 10, QLatin1Char('0')).arg(next % 16, 1, 16).toUpper();
      ++next;
    }
  }
  return rungs;
}

// Writes the rungs as one program, runs it once for every combination of
// the inputs and compares each coil with what the machine computes for its
// rung alone. Empty when all agree; else the first difference.
QString RunAgainstTheMachine(Project& p, const std::vector<QStringList>& rungs) {
  QStringList program;
  for (const QStringList& rung : rungs) program << rung;
  program << QStringLiteral("END");
  std::vector<QByteArray> texts;
  for (const QString& line : program) texts.push_back(line.toLatin1());
  std::vector<const char*> lines;
  for (const QByteArray& text : texts) lines.push_back(text.constData());
  p.download(lines);
  if (p.sim->program().size() != lines.size()) return QStringLiteral("not written: ") + program.join(QLatin1Char(','));

  const QStringList& devices = InputDevices();
  for (std::uint32_t mask = 0; mask < (1U << devices.size()); ++mask) {
    const kv::testing::Inputs in = kv::testing::InputsOf(mask);
    for (const auto& [device, on] : in) p.setBit(device.toLatin1().constData(), on);
    p.sim->advanceScans(1);
    for (std::size_t r = 0; r < rungs.size(); ++r) {
      const QStringList& rung = rungs[r];
      std::map<QString, bool> expected;
      QString error;
      if (!kv::testing::RunInstructionList(rung, in, expected, error)) return QStringLiteral("the machine: ") + error;
      for (const QString& coil : CoilsOf(rung)) {
        const bool run = p.bit(coil.toLatin1().constData());
        if (run != expected[coil]) {
          return QStringLiteral("inputs %1: %2 is %3, the list means %4, in rung %5 of %6: %7")
              .arg(mask, static_cast<int>(devices.size()), 2, QLatin1Char('0'))
              .arg(coil)
              .arg(run ? 1 : 0)
              .arg(expected[coil] ? 1 : 0)
              .arg(r + 1)
              .arg(rungs.size())
              .arg(rung.join(QLatin1Char(',')));
        }
      }
    }
  }
  return {};
}

QStringList Split(const char* list) {
  return QString::fromLatin1(list).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

// Coil branches that begin with a parallel group, as the converter writes
// them and as the list editor and the controller may hand them back.
TEST(SimRungLogic, CoilBranchesThatBeginWithAGroup) {
  const struct {
    const char* what;
    const char* list;
  } cases[] = {
      {"the second of two coils behind a group",
       "LOAD X0000,MPUSH,OUT Y0000,MPOP,LOAD X0001,OR X0002,ANDL,OUT Y0001"},
      {"both coils behind groups",
       "LOAD X0000,MPUSH,LOAD X0001,OR X0002,ANDL,OUT Y0000,MPOP,LOAD X0003,OR X0004,ANDL,OUT Y0001"},
      {"the middle and the last of three coils behind groups",
       "LOAD X0000,MPUSH,AND X0005,OUT Y0000,MLOAD,LOAD X0001,OR X0002,ANDL,OUT Y0001,"
       "MPOP,LOAD X0003,ORN X0004,ANDL,AND X0007,OUT Y0002"},
      {"a group of two series branches, then a contact",
       "LOAD X0000,OR M0000,MPUSH,OUT Y0000,MPOP,LOAD X0001,AND X0002,LOAD X0003,AND X0004,ORL,ANDL,AND X0005,OUT Y0001"},
      {"two groups one after the other",
       "LOAD X0000,MPUSH,OUT Y0000,MPOP,LOAD X0001,OR X0002,ANDL,LOAD X0003,OR X0004,ANDL,OUT Y0001"},
      {"a nested group", "LOAD X0000,MPUSH,OUT Y0000,MPOP,LOAD X0001,LOAD X0002,OR X0003,ANDL,OR X0004,ANDL,OUT Y0001"},
      {"a group behind a NOT", "LOADN X0000,MPUSH,OUT Y0000,MPOP,NOT,LOAD X0001,OR X0002,ANDL,OUT Y0001"},
      {"a group joined to an output with no branch instruction",
       "LOAD X0000,OUT Y0000,LOAD X0001,OR X0002,ANDL,OUT Y0001"},
      {"a stacked coil and a continued one after a group",
       "LOAD X0000,MPUSH,OUT Y0000,OUT Y0001,MPOP,LOAD X0001,OR X0002,ANDL,OUT Y0002,AND X0003,OUT Y0003"},
  };
  Project p(Mode::Manual);
  p.sim->setMode(31);
  // Each alone, behind a rung of one coil and in front of one, and all of
  // them as one program: what a rung computes is its own.
  const QStringList before = Split("LOAD X0007,OUT Y0000");
  const QStringList after = Split("LOADN X0005,AND X0004,OUT Y0000");
  std::vector<QStringList> all;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QStringList rung = Split(c.list);
    EXPECT_EQ(RunAgainstTheMachine(p, {rung}), QString()) << "alone";
    EXPECT_EQ(RunAgainstTheMachine(p, WithOwnCoils({before, rung, after})), QString()) << "between two rungs";
    all.push_back(rung);
  }
  EXPECT_EQ(RunAgainstTheMachine(p, WithOwnCoils(all)), QString()) << "every case as one program";
}

// Random rungs of one to three coils (branches with contacts of their own
// that may begin with a group, stacked and continued outputs), several to a
// program.
TEST(SimRungLogic, RandomRungsComputeWhatTheirListsMean) {
  std::mt19937 random(20240607);
  const kv::testing::Pick pick = [&random](int n) {
    return n <= 1 ? 0 : static_cast<int>(random() % static_cast<unsigned>(n));
  };
  Project p(Mode::Manual);
  p.sim->setMode(31);
  for (int program = 0; program < 24; ++program) {
    std::vector<QStringList> rungs;
    const int count = 1 + pick(4);
    for (int r = 0; r < count; ++r) rungs.push_back(kv::testing::MakeRandomList(pick));
    const QString difference = RunAgainstTheMachine(p, WithOwnCoils(std::move(rungs)));
    ASSERT_EQ(difference, QString()) << "program " << program;
  }
}

// Many rungs one after another: the stacks of what earlier rungs left
// behind never fill up and take a later rung's results.
TEST(SimRungLogic, AProgramOfManyRungsKeepsEveryRungsResult) {
  std::vector<QStringList> rungs;
  for (int r = 0; r < 100; ++r) {
    rungs.push_back(r % 2 == 0 ? Split("LOAD X0000,LOAD X0001,OR X0002,ANDL,OUT Y0000")
                               : Split("LOAD X0000,MPUSH,OUT Y0000,MPOP,LOAD X0001,OR X0002,ANDL,OUT Y0001"));
  }
  Project p(Mode::Manual);
  p.sim->setMode(31);
  EXPECT_EQ(RunAgainstTheMachine(p, WithOwnCoils(std::move(rungs))), QString());
}

}  // namespace
