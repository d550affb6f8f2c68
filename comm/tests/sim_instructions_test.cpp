// What the simulated controller computes for the instructions it runs,
// against results worked out by hand: the comparison contacts in every form
// (LOAD, AND and OR, word and double word, against a device and against a
// constant, each comparison), the moves, the arithmetic and the increments.
// An instruction it does not run is refused at download, by name, and the
// program it holds stays.

#include <map>
#include <string>

#include "comm/tests/project_fixture.h"

namespace {

using namespace comm_test;

const char* const kTests[] = {"=", ">", "<", "<>", ">=", "<="};

// One pair of values and the six comparisons of the first with the second,
// in the order of kTests.
struct Pair {
  qint64 a;
  qint64 b;
  bool results[6];
};

// Word values read as signed 16-bit numbers.
const Pair kWordPairs[] = {
    {100, 50, {false, true, false, true, true, false}},
    {50, 100, {false, false, true, true, false, true}},
    {77, 77, {true, false, false, false, true, true}},
    {-1, 1, {false, false, true, true, false, true}},
    {-32768, 32767, {false, false, true, true, false, true}},
};

// Double words read as signed 32-bit numbers.
const Pair kDoublePairs[] = {
    {100000, 50000, {false, true, false, true, true, false}},
    {-70000, 3, {false, false, true, true, false, true}},
    {123456, 123456, {true, false, false, false, true, true}},
    {-2147483647 - 1, 2147483647, {false, false, true, true, false, true}},
};

class SimInstructions : public ::testing::Test {
 protected:
  SimInstructions() { p.sim->setMode(31); }

  // Writes a word value (its low 16 bits) to a word device.
  void Set(const char* device, qint64 value) {
    p.sim->poke(p.direct(device, 0), static_cast<quint16>(value & 0xFFFF));
  }
  // The program as download texts: each line analysed by the catalogue,
  // then, where the line is given as "CODE:line", its instruction code
  // replaced (the codes the library gives contacts inside an MCS section).
  void Write(const std::vector<std::string>& lines) {
    p.window.program.clear();
    for (std::string line : lines) {
      QString code;
      if (line.size() > 5 && line[4] == ':') {
        code = QString::fromStdString(line.substr(0, 4));
        line = line.substr(5);
      }
      ASSERT_EQ(p.catalogue.AppCommandAnal(QString::fromStdString(line)), 1) << line;
      QString text = p.catalogue.GetDownloadCode();
      if (!code.isEmpty()) text.replace(0, 4, code);
      p.window.program << text;
    }
    p.window.program << QStringLiteral("FFFF");
    p.window.output.clear();
    ASSERT_EQ(p.manager->GetClassDownload()->DoDownload(&p.window, 1), 1);
    p.settle();
  }
  void Scan() { p.sim->advanceScans(1); }

  Project p{Mode::Manual};
};

// Each form's six comparisons as six rungs, one coil each (Y0 to Y5); the
// AND forms behind M0 (on), the OR forms beside M1 (off), and each again
// behind M1 or beside M0, where the comparison cannot change the coil
// (Y10 to Y15: off for AND, on for OR).
TEST_F(SimInstructions, ComparisonContactsInEveryForm) {
  Set("D20", 0);
  int bit = 0;
  const int m = p.direct("M00000", 1, &bit);
  p.sim->poke(m, static_cast<quint16>(1u << bit));  // M0 on, M1 off
  for (const char* word : {"LOAD", "AND", "OR"}) {
    for (const bool wide : {false, true}) {
      for (const bool constant : {false, true}) {
        SCOPED_TRACE(std::string(wide ? "D" : "") + word + (constant ? " against a constant" : " against a device"));
        const std::string name = std::string(wide ? "D" : "") + word;
        const Pair* pairs = wide ? kDoublePairs : kWordPairs;
        const std::size_t count = wide ? std::size(kDoublePairs) : std::size(kWordPairs);
        for (std::size_t k = 0; k < count; ++k) {
          const Pair& pair = pairs[k];
          std::vector<std::string> lines;
          const std::string b = constant ? std::to_string(pair.b) : std::string("D10");
          for (int t = 0; t < 6; ++t) {
            const std::string cmp = name + kTests[t] + " D0 " + b;
            const std::string coil = "OUT Y0000" + std::to_string(t);
            const std::string other = "OUT Y0001" + std::to_string(t);
            if (std::string(word) == "LOAD") {
              lines.insert(lines.end(), {cmp, coil});
            } else if (std::string(word) == "AND") {
              lines.insert(lines.end(), {"LOAD M0", cmp, coil, "LOAD M1", cmp, other});
            } else {
              lines.insert(lines.end(), {"LOAD M1", cmp, coil, "LOAD M0", cmp, other});
            }
          }
          ASSERT_NO_FATAL_FAILURE(Write(lines));
          ASSERT_TRUE(p.window.output.contains(QStringLiteral("The download has been completed.")))
              << p.window.output.join(QLatin1Char('\n')).toStdString();
          Set("D0", pair.a);
          Set("D1", pair.a >> 16);
          Set("D10", pair.b);
          Set("D11", pair.b >> 16);
          Scan();
          for (int t = 0; t < 6; ++t) {
            EXPECT_EQ(p.bit(("Y0000" + std::to_string(t)).c_str()), pair.results[t])
                << pair.a << " " << kTests[t] << " " << pair.b;
            if (std::string(word) != "LOAD") {
              EXPECT_EQ(p.bit(("Y0001" + std::to_string(t)).c_str()), std::string(word) == "OR")
                  << pair.a << " " << kTests[t] << " " << pair.b << ", the other contact decides";
            }
          }
        }
      }
    }
  }
}

// Inside an MCS section the contacts that begin a branch (LOAD and OR,
// comparison contacts too, in the codes the library gives them there or
// the plain ones) stand on the section's rail: off while the MCS input is
// off.
TEST_F(SimInstructions, ASectionsContactsStandOnItsMasterControl) {
  ASSERT_NO_FATAL_FAILURE(Write({"LOAD X0", "MCS 0", "0090:LOAD X1", "OUT Y0", "LOAD> D0 5", "OUT Y1",
                                 "0090:LOAD X2", "00B0:OR X1", "OUT Y2", "MCR 0", "LOAD X1", "OUT Y3"}));
  ASSERT_TRUE(p.window.output.contains(QStringLiteral("The download has been completed.")))
      << p.window.output.join(QLatin1Char('\n')).toStdString();
  Set("D0", 9);
  p.setBit("X00001", true);
  for (const bool master : {false, true, false}) {
    p.setBit("X00000", master);
    Scan();
    EXPECT_EQ(p.bit("Y00000"), master) << "a contact in the section";
    EXPECT_EQ(p.bit("Y00001"), master) << "a comparison in the section";
    EXPECT_EQ(p.bit("Y00002"), master) << "a parallel branch in the section";
    EXPECT_TRUE(p.bit("Y00003")) << "after MCR the rail is the program's";
  }
}

// The moves, the arithmetic and the increments, each behind M0 (on): the
// words given before one scan, and every word that must be so after it.
TEST_F(SimInstructions, MovesArithmeticAndIncrements) {
  struct Case {
    const char* line;
    std::map<std::string, qint64> before;
    std::map<std::string, qint64> after;
  };
  const Case cases[] = {
      {"MOV 1234 D0", {}, {{"D0", 1234}}},
      {"MOV D1 D0", {{"D1", 0xBEEF}}, {{"D0", 0xBEEF}, {"D1", 0xBEEF}}},
      {"DMOV 100000 D0", {}, {{"D0", 0x86A0}, {"D1", 0x0001}}},
      {"DMOV D10 D0", {{"D10", 0x5678}, {"D11", 0x1234}}, {{"D0", 0x5678}, {"D1", 0x1234}}},
      {"CMOV D1 D0", {{"D1", 0x00FF}}, {{"D0", 0xFF00}}},
      {"DCMOV D10 D0", {{"D10", 0x0000}, {"D11", 0xFFFF}}, {{"D0", 0xFFFF}, {"D1", 0x0000}}},
      {"ADD D1 D2 D0", {{"D1", 100}, {"D2", 0xFFFD}}, {{"D0", 97}}},
      {"ADD 30000 30000 D0", {}, {{"D0", 60000}}},
      {"ADDU D1 D2 D0", {{"D1", 65535}, {"D2", 2}}, {{"D0", 1}}},
      {"DADD D10 D12 D0", {{"D10", 0xFFFF}, {"D11", 0}, {"D12", 1}, {"D13", 0}}, {{"D0", 0}, {"D1", 1}}},
      {"DADDU D10 D12 D0", {{"D10", 0xFFFF}, {"D11", 0xFFFF}, {"D12", 2}, {"D13", 0}}, {{"D0", 1}, {"D1", 0}}},
      {"SUB D1 D2 D0", {{"D1", 5}, {"D2", 7}}, {{"D0", 0xFFFE}}},
      {"SUBU D1 D2 D0", {{"D1", 0}, {"D2", 1}}, {{"D0", 0xFFFF}}},
      {"DSUB 0 1 D0", {}, {{"D0", 0xFFFF}, {"D1", 0xFFFF}}},
      {"DSUBU D10 D12 D0", {{"D10", 0}, {"D11", 1}, {"D12", 1}, {"D13", 0}}, {{"D0", 0xFFFF}, {"D1", 0}}},
      {"MUL D1 D2 D0", {{"D1", 300}, {"D2", 0xFFFE}}, {{"D0", 0xFDA8}, {"D1", 0xFFFF}}},
      {"MUL 1000 1000 D0", {}, {{"D0", 0x4240}, {"D1", 0x000F}}},
      {"MULU D1 D2 D0", {{"D1", 0xFFFF}, {"D2", 2}}, {{"D0", 0xFFFE}, {"D1", 1}}},
      {"DMUL D10 D12 D0", {{"D10", 0x86A0}, {"D11", 1}, {"D12", 3}, {"D13", 0}}, {{"D0", 0x93E0}, {"D1", 0x0004}}},
      {"DMULU D10 D12 D0", {{"D10", 0}, {"D11", 0x8000}, {"D12", 3}, {"D13", 0}}, {{"D0", 0}, {"D1", 0x8000}}},
      {"DIV D1 D2 D0", {{"D1", 0xFFF9}, {"D2", 2}}, {{"D0", 0xFFFD}}},
      {"DIV D1 0 D0", {{"D0", 0x1111}, {"D1", 7}}, {{"D0", 0x1111}}},
      {"DIVU D1 D2 D0", {{"D1", 65535}, {"D2", 10}}, {{"D0", 6553}, {"D1", 5}}},
      {"DDIV D10 D12 D0", {{"D10", 0x7960}, {"D11", 0xFFFE}, {"D12", 7}, {"D13", 0}}, {{"D0", 0xC833}, {"D1", 0xFFFF}}},
      {"DDIVU D10 D12 D0", {{"D10", 0xFFFF}, {"D11", 0xFFFF}, {"D12", 16}, {"D13", 0}}, {{"D0", 0xFFFF}, {"D1", 0x0FFF}}},
      {"INC D0", {{"D0", 0xFFFF}}, {{"D0", 0}}},
      {"DINC D0", {{"D0", 0xFFFF}, {"D1", 0}}, {{"D0", 0}, {"D1", 1}}},
      {"DEC D0", {{"D0", 0}}, {{"D0", 0xFFFF}}},
      {"DDEC D0", {{"D0", 0}, {"D1", 0}}, {{"D0", 0xFFFF}, {"D1", 0xFFFF}}},
      {"ADDB D1 D2 D0", {{"D1", 0x1234}, {"D2", 0x0789}}, {{"D0", 0x2023}}},
      {"ADDB D1 D2 D0", {{"D1", 0x9999}, {"D2", 0x0001}}, {{"D0", 0x0000}}},
      {"ADDB D1 D2 D0", {{"D0", 0x4444}, {"D1", 0x00A0}, {"D2", 1}}, {{"D0", 0x4444}}},
      {"SUBB D1 D2 D0", {{"D1", 0x0100}, {"D2", 0x0001}}, {{"D0", 0x0099}}},
      {"MULB D1 D2 D0", {{"D1", 0x0012}, {"D2", 0x0034}}, {{"D0", 0x0408}}},
      {"DIVB D1 D2 D0", {{"D1", 0x0100}, {"D2", 0x0007}}, {{"D0", 0x0014}}},
      {"DADDB D10 D12 D0", {{"D10", 0x9999}, {"D11", 0x0009}, {"D12", 1}, {"D13", 0}}, {{"D0", 0}, {"D1", 0x0010}}},
      {"DSUBB D10 D12 D0", {{"D10", 0}, {"D11", 1}, {"D12", 1}, {"D13", 0}}, {{"D0", 0x9999}, {"D1", 0}}},
      {"DMULB D10 D12 D0", {{"D10", 0x1234}, {"D11", 0}, {"D12", 0x10}, {"D13", 0}}, {{"D0", 0x2340}, {"D1", 1}}},
      {"DDIVB D10 D12 D0", {{"D10", 0x2345}, {"D11", 1}, {"D12", 5}, {"D13", 0}}, {{"D0", 0x2469}, {"D1", 0}}},
      {"INCB D0", {{"D0", 0x0999}}, {{"D0", 0x1000}}},
      {"INCB D0", {{"D0", 0x9999}}, {{"D0", 0x0000}}},
      {"DECB D0", {{"D0", 0x1000}}, {{"D0", 0x0999}}},
      {"DINCB D0", {{"D0", 0x9999}, {"D1", 0}}, {{"D0", 0}, {"D1", 1}}},
      {"DDECB D0", {{"D0", 0}, {"D1", 0}}, {{"D0", 0x9999}, {"D1", 0x9999}}},
  };
  int bit = 0;
  const int m = p.direct("M00000", 1, &bit);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ASSERT_NO_FATAL_FAILURE(Write({"LOAD M0", c.line}));
    ASSERT_TRUE(p.window.output.contains(QStringLiteral("The download has been completed.")))
        << p.window.output.join(QLatin1Char('\n')).toStdString();
    for (const char* word : {"D0", "D1", "D2", "D10", "D11", "D12", "D13"}) Set(word, 0);
    for (const auto& [word, value] : c.before) Set(word.c_str(), value);
    p.sim->poke(m, static_cast<quint16>(1u << bit));
    Scan();
    for (const auto& [word, value] : c.after) {
      EXPECT_EQ(p.word(word.c_str()), static_cast<quint16>(value & 0xFFFF)) << word;
    }
  }
}

// With its input off an instruction changes nothing.
TEST_F(SimInstructions, AnOperationWhoseInputIsOffChangesNothing) {
  ASSERT_NO_FATAL_FAILURE(Write({"LOAD X0", "MOV 5 D0", "LOAD X0", "INC D1", "LOAD X0", "DADD 1 1 D2"}));
  for (const char* word : {"D0", "D1", "D2", "D3"}) Set(word, 0x7777);
  Scan();
  for (const char* word : {"D0", "D1", "D2", "D3"}) EXPECT_EQ(p.word(word), 0x7777) << word;
}

// A program with an instruction the controller does not run is refused at
// download: the output line and the controller's log name it, and the
// program the controller holds stays.
TEST_F(SimInstructions, AnInstructionItDoesNotRunIsRefusedByName) {
  QStringList log;
  p.sim->setLog([&log](const QString& line) { log << line; });
  ASSERT_NO_FATAL_FAILURE(Write({"LOAD X0", "OUT Y0"}));
  const std::vector<SimController::Instruction> held = p.sim->program();
  const struct {
    const char* line;
    const char* name;
  } refused[] = {{"XCH D0 D1", "XCH"},     {"ALT M0", "ALT"},       {"WAND D0 D1 D2", "WAND"},
                 {"BIN2BCD D0 D1", "BIN2BCD"}, {"ADDL D0 D1 D2 4", "ADDL"}, {"TMON T0 10", "TMON"}};
  for (const auto& r : refused) {
    SCOPED_TRACE(r.line);
    log.clear();
    ASSERT_NO_FATAL_FAILURE(Write({"LOAD X0", "OUT Y0", "LOAD X1", r.line}));
    const QString said =
        QStringLiteral("The download has been refused by the PLC: it does not run the instruction %1 (step 3).")
            .arg(QLatin1String(r.name));
    EXPECT_TRUE(p.window.output.contains(said)) << p.window.output.join(QLatin1Char(10)).toStdString();
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log.front().contains(QStringLiteral("the instruction %1 at step 3").arg(QLatin1String(r.name))))
        << log.front().toStdString();
    EXPECT_EQ(p.sim->program().size(), held.size());
    ASSERT_EQ(p.catalogue.AppCommandAnal(QLatin1String(r.line)), 1);
    EXPECT_FALSE(SimController::runs(p.catalogue.GetCommandID())) << r.name;
  }
}

// What the controller runs, by the instruction table's codes: every form
// of the comparison contacts, none of the block forms of the arithmetic.
TEST(SimRuns, TheInstructionsItRuns) {
  for (int base : {0x1030, 0x1040, 0x1130, 0x1140, 0x1230, 0x1240, 0x1430, 0x1440, 0x1630, 0x1640}) {
    for (int test = 0; test < 6; ++test) EXPECT_TRUE(SimController::runs(base + test)) << std::hex << base + test;
  }
  for (int id : {0x2003, 0x2004, 0x2103, 0x2104, 0x3003, 0x300B, 0x3304, 0x3403, 0x3D04, 0x940, 0x941, 0x802, 0x882}) {
    EXPECT_TRUE(SimController::runs(id)) << std::hex << id;
  }
  for (int id : {0x1036, 0x1803, 0x2000, 0x2013, 0x2303, 0x3013, 0x3813, 0x4003, 0x0045, 0x0803, 0x0883, 0x0900}) {
    EXPECT_FALSE(SimController::runs(id)) << std::hex << id;
  }
}

}  // namespace
