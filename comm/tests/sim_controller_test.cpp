// The simulated controller's rules, driven through the connection as the
// program drives it, by pump() and by the worker thread.

#include "comm/tests/comm_fixture.h"
#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/device_map/testing/device_map_fixture.h"
#include "foundation/shared_data/VRKBreakPointInfo.h"

namespace {

using namespace comm_test;
using kv::comm::SimController;

// Sends request chains to the simulated controller and checks both the decoded answers and what
// the controller holds afterwards. A test builds a chain with the connection's request methods,
// rig.run() carries it out and returns what was delivered, ask() decodes one item of it, and
// rig.sim gives direct access to the stored state. In these tests a refusal reads as analysis code
// 255 with an error code: 1 for the wrong mode, 2 for a text or code that is not accepted, 3 for a
// full table. The fixture's tests run in both modes; the two suites at the end need no mode
// parameter.
class Sim : public ::testing::TestWithParam<Mode> {
 protected:
  // Must stay declared before rig: members are built in declaration order and destroyed in
  // reverse, and rig is given a pointer to this map.
  devmap_test::Controller c;
  Rig rig{GetParam(), &c.map};
  CVRKOnline* on() { return rig.online(); }
  QObject* w() { return &rig.window; }

  // The first answer of item 0 of a one-item chain.
  CVRKCommAnal ask(CVRKMakeCommEx* chain, int item = 0) { return analOf(rig.run(chain), item); }
  // Returns the code of the delivered message itself, not the analysis of an item as ask() does.
  // The clear and variable requests are checked by it.
  int status(CVRKMakeCommEx* chain) { return static_cast<int>(rig.run(chain).wParam); }
  // Uses EXPECT_NE because the ASSERT macros return without a value and so cannot be used in a
  // function that returns one. The name is printed with the failure.
  CVRKDeviceEntity* device(const char* name, int isBit) {
    CVRKDeviceEntity* d = c.map.GetDeviceEntity(QString::fromLatin1(name), isBit);
    EXPECT_NE(d, nullptr) << name;
    return d;
  }
};

// The steps build on one another: the controller starts without a password, and the delete must
// have taken effect before the refused texts are tried, because the last check expects kNoPassword
// again.
TEST_P(Sim, PasswordWriteReadDelete) {
  EXPECT_EQ(ask(on()->ReadPassword(nullptr, w(), 1064)).GetPassword(), SimController::kNoPassword);
  const quint64 code = 3141592653u;
  // The password travels as exactly sixteen decimal digits, padded with zeros on the left:
  // 3141592653 is sent as 0000003141592653, and the read must give the same number back.
  EXPECT_EQ(ask(on()->WritePassword(nullptr, w(), QString::asprintf("%016llu", static_cast<unsigned long long>(code)), 1064))
                .GetAnalCode(),
            6);
  EXPECT_EQ(ask(on()->ReadPassword(nullptr, w(), 1064)).GetPassword(), code);
  EXPECT_EQ(ask(on()->DeletePassword(nullptr, w(), 1064)).GetAnalCode(), 6);
  EXPECT_EQ(ask(on()->ReadPassword(nullptr, w(), 1064)).GetPassword(), SimController::kNoPassword);
  // Not sixteen digits: refused, nothing stored.
  for (const char* text : {"12", "+000000000000012", "000000000000001x"}) {
    // The last two texts are sixteen characters long, so a check of the length alone would let
    // them through. A sign or a letter must be refused too, even where a number parser would
    // accept the sign.
    const CVRKCommAnal bad = ask(on()->WritePassword(nullptr, w(), QString::fromLatin1(text), 1064));
    EXPECT_EQ(bad.GetAnalCode(), 255) << text;
    EXPECT_EQ(bad.GetErrorCode(), 2) << text;
  }
  EXPECT_EQ(rig.sim->password(), SimController::kNoPassword);
}

TEST_P(Sim, ForcedIOEntryReadsBackAndHoldsItsBit) {
  // The same bit as in the text sent below: code 0x10, word 0x12, bit 3. In the text this is "10",
  // then "0012" for the word and "3" for the bit, all in hexadecimal, after the entry count "01"
  // and before the state "1".
  CVRKDeviceEntity* k = c.map.GetDeviceEntity(0x10, 0x12, 3, 1);
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(ask(on()->SetEffectIO(nullptr, w(), QStringLiteral("01") + "10" + "00123" + "1", 1064)).GetAnalCode(), 6);
  const CVRKCommAnal read = ask(on()->ReadEffectIO(nullptr, w(), 1064));
  ASSERT_EQ(read.GetEffectIOCount(), 1);
  int code = 0, address = 0, state = 0;
  ASSERT_EQ(read.GetEffectIO(0, code, address, state), 1);
  EXPECT_EQ(code, 0x10);
  EXPECT_EQ(address, k->GetAddr());
  EXPECT_EQ(state, 1);

  // The forced bit is on and writes leave it alone.
  const int word = k->GetDirectAddr();
  // Bit 3 of the word has the mask 1 << 3 = 0x8. GetDirectAddr() gives the index of the word in
  // the controller's memory, while GetAddr() above is the address that the forced entry reports.
  EXPECT_EQ(rig.sim->memory(word) & 0x8, 0x8);
  // The write is still answered with 6, so a caller cannot tell from the answer that the forced
  // bit kept its value.
  EXPECT_EQ(ask(on()->WriteBitDeviceValue(nullptr, w(), k, 1, QStringLiteral("0"), 1123)).GetAnalCode(), 6);
  EXPECT_EQ(rig.sim->memory(word) & 0x8, 0x8);
  CVRKDeviceEntity* neighbour = c.map.GetDeviceEntity(0x10, 0x12, 4, 1);
  EXPECT_EQ(ask(on()->WriteBitDeviceValue(nullptr, w(), neighbour, 1, QStringLiteral("1"), 1123)).GetAnalCode(), 6);
  // 0x18 is bit 3 (0x8, still forced) together with bit 4 (0x10, just written). Forcing protects
  // only its own bit, and a bit write leaves the rest of the word as it was.
  EXPECT_EQ(rig.sim->memory(word) & 0x18, 0x18);

  // State 3 removes the entry; then a write reaches the bit.
  EXPECT_EQ(ask(on()->SetEffectIO(nullptr, w(), QStringLiteral("01" "10" "00123") + "3", 1064)).GetAnalCode(), 6);
  EXPECT_TRUE(rig.sim->effectIO().empty());
  ask(on()->WriteBitDeviceValue(nullptr, w(), k, 1, QStringLiteral("0"), 1123));
  EXPECT_EQ(rig.sim->memory(word) & 0x8, 0);
}

TEST_P(Sim, ForcedIOTableClearsAndRefusesOverflow) {
  // Builds a table text: the count as two hexadecimal digits, then eight characters per entry,
  // namely code 10, four digits of word, one of bit and the state. Entry 17 with state 0 becomes
  // "10" "0001" "1" "0", and a text of 63 entries begins with "3F".
  const auto entries = [](int n, int state) {
    QString text = QString::asprintf("%02X", n);
    for (int i = 0; i < n; ++i) text += QString::asprintf("10%04X%1X%d", i / 16, i % 16, state);
    return text;
  };
  // 63 entries are accepted and 64 are not. Entries that force a bit off (state 0) take up room in
  // the table like the others.
  EXPECT_EQ(ask(on()->SetEffectIO(nullptr, w(), entries(63, 0), 1064)).GetAnalCode(), 6);
  EXPECT_EQ(rig.sim->effectIO().size(), 63u);
  // A count of zero with no entries after it empties the whole table.
  EXPECT_EQ(ask(on()->SetEffectIO(nullptr, w(), QStringLiteral("00"), 1064)).GetAnalCode(), 6);
  EXPECT_TRUE(rig.sim->effectIO().empty());
  const CVRKCommAnal full = ask(on()->SetEffectIO(nullptr, w(), entries(64, 1), 1064));
  EXPECT_EQ(full.GetAnalCode(), 255);
  EXPECT_EQ(full.GetErrorCode(), 3);
  // The table was empty before the 64 entries came, so this shows that an oversized text is
  // refused as a whole and not stored up to the limit.
  EXPECT_TRUE(rig.sim->effectIO().empty());
  // A device the map does not know, or a malformed text, is never sent.
  for (const char* bad : {"0177770001", "01100012", "0110001219"}) {
    // The log size is taken before each request, since an unchanged size is what shows that the
    // refusal came before anything reached the controller. One entry needs 2 + 8 = 10 characters:
    // the second text has only 8, and the third has the right length but ends in state 9.
    const std::size_t before = rig.sim->log().size();
    const CVRKCommAnal refused = ask(on()->SetEffectIO(nullptr, w(), QString::fromLatin1(bad), 1064));
    EXPECT_EQ(refused.GetErrorCode(), 2) << bad;
    EXPECT_EQ(rig.sim->log().size(), before) << bad;
  }
}

TEST_P(Sim, ModesAreStoredAndRefusedWhileHardwareStopIsHeld) {
  // Pairs each mode number that the controller reports with the request that selects it, so one
  // loop can cover all four.
  const std::pair<int, CVRKMakeCommEx* (CVRKOnline::*)(CVRKMakeCommEx*, QObject*, unsigned)> changes[] = {
      {31, &CVRKOnline::ModeRun}, {33, &CVRKOnline::ModePause}, {34, &CVRKOnline::ModeDebug}, {32, &CVRKOnline::ModeStop}};
  for (const auto& [mode, builder] : changes) {
    // The parentheses around on()->*builder are required, because a call binds more tightly than
    // ->*.
    EXPECT_EQ(ask((on()->*builder)(nullptr, w(), 1064)).GetAnalCode(), 6) << mode;
    EXPECT_EQ(ask(on()->ModeRead(nullptr, w(), 1064)).GetPLCMode(), mode);
  }
  rig.sim->setHardwareStop(true);
  const CVRKCommAnal refused = ask(on()->ModeRun(nullptr, w(), 1064));
  EXPECT_EQ(refused.GetAnalCode(), 255);
  EXPECT_EQ(refused.GetErrorCode(), 1);
  QString text;
  // While the hardware stop is held, the read gives 35 in place of the last mode stored by the
  // loop, which was 32.
  EXPECT_EQ(ask(on()->ModeRead(nullptr, w(), 1064)).GetPLCMode(text), 35);
  EXPECT_EQ(text, QStringLiteral("H/W STOP"));
  rig.sim->setHardwareStop(false);
  // Releasing the hardware stop is enough for mode changes to be accepted again; no other request
  // is needed first.
  EXPECT_EQ(ask(on()->ModeRun(nullptr, w(), 1064)).GetAnalCode(), 6);
}

TEST_P(Sim, DeviceBreaksNeedDebugModeAndFitThirtyTwo) {
  CObArray bits;
  // 33 consecutive bits, one more than the list holds, spread over words of 16: number 32 is word
  // 2, bit 0.
  for (int i = 0; i < 33; ++i) bits.Add(c.map.GetDeviceEntity(0x02, i / 16, i % 16, 1));
  // The list is too long as well, yet the error is 1 and not 3: the mode is checked before the
  // room in the list.
  const CVRKCommAnal wrongMode = ask(on()->SetBreakPointBitDevice(nullptr, w(), &bits, 1, 1134));
  EXPECT_EQ(wrongMode.GetAnalCode(), 255);
  EXPECT_EQ(wrongMode.GetErrorCode(), 1);

  rig.sim->setMode(34);
  const CVRKCommAnal full = ask(on()->SetBreakPointBitDevice(nullptr, w(), &bits, 1, 1134));
  EXPECT_EQ(full.GetErrorCode(), 3);
  // None of the 33 is kept, not even the first 32 that would have fitted.
  EXPECT_TRUE(rig.sim->bitBreaks().empty());

  // Records of the break lists: the clear and the set in one chain.
  CVRKBreakPointInfo on1(&c.map);
  // A record carries its own condition, so one request can mix breaks on 1 and on 0. The call with
  // plain devices above gives a single condition for the whole list.
  on1.SetBitBreak(device("P0012", 1), 1);
  CVRKBreakPointInfo off1(&c.map);
  off1.SetBitBreak(device("P0013", 1), 0);
  CObArray records;
  records.Add(&on1);
  records.Add(&off1);
  CVRKMakeCommEx* chain = on()->ClearAllDeviceBreakPoint(nullptr, w(), 1, 1134);
  // Passing the existing chain appends to it, so the set request becomes item 1 and runs after the
  // clear. The two answers are then read by index.
  on()->SetBreakPointBitDevice(chain, w(), &records, 1134);
  Delivered& d = rig.run(chain);
  EXPECT_EQ(analOf(d, 0).GetAnalCode(), 6);
  EXPECT_EQ(analOf(d, 1).GetAnalCode(), 6);
  const CVRKCommAnal read = ask(on()->ReadBreakPointBitDevice(nullptr, w(), 1136));
  ASSERT_EQ(read.GetBreakBitDeviceCount(), 2);
  int code = 0, address = 0, condition = 0;
  read.GetBreakBitDeviceInfo(1, code, address, condition);
  EXPECT_EQ(code, 0x02);
  EXPECT_EQ(address, device("P0013", 1)->GetAddr());
  EXPECT_EQ(condition, 0);

  CObArray words;
  words.Add(device("D0100", 0));
  // The value to compare is wider than 16 bits on purpose: it must come back whole from the break
  // list, whereas a write to a word device keeps only the low 16 bits.
  EXPECT_EQ(ask(on()->SetBreakPointWordDevice(nullptr, w(), &words, 0x12345u, 1135)).GetAnalCode(), 6);
  const CVRKCommAnal readWords = ask(on()->ReadBreakPointWordDevice(nullptr, w(), 1137));
  quint32 value = 0;
  ASSERT_EQ(readWords.GetBreakWordDeviceInfo(0, code, address, value), 1);
  EXPECT_EQ(code, 0xA8);
  EXPECT_EQ(address, 100);
  EXPECT_EQ(value, 0x12345u);
}

TEST_P(Sim, ChecksumSumsTheFourDigitGroups) {
  // An instruction is given as its step, the number of steps it takes and its text. The groups add
  // up to 0x0900 + 0xFF00 + 0x0003 = 0x10803, and 0xFFFF more makes 0x20802, so the sum must not
  // be cut to 16 bits.
  rig.sim->setProgram({{0, 3, "0900FF000003"}, {3, 1, "FFFF"}});
  EXPECT_EQ(rig.sim->checksum(), 0x20802u);
  const CVRKCommAnal anal = ask(on()->ReadProgramCRC(nullptr, w(), 1064));
  EXPECT_EQ(anal.GetAnalCode(), 38);
  EXPECT_EQ(anal.GetProgramCRC(), 0x20802u);
}

TEST_P(Sim, PatchShiftsLaterInstructionsAndComments) {
  // The patch below replaces the one-step instruction at step 1 by two such instructions. Whatever
  // stood from step 2 on therefore moves by 2 - 1 = 1 step: FFFF goes from step 2 to 3 and takes
  // its line comment along.
  rig.sim->setProgram({{0, 1, "0001"}, {1, 1, "0002"}, {2, 1, "FFFF"}});
  rig.sim->setLineComment(2, "4142\r");
  rig.sim->setLineComment(0, "4344\r");
  rig.sim->setMode(33);
  // Instructions without operands, which need no execution form.
  const CVRKCommAnal paused = ask(on()->ProgramPatch(nullptr, w(), 1, 2, {"0024", "0034"}, 1125));
  // A patch is refused in mode 33 and accepted in mode 31, so the mode has to be set before the
  // second attempt.
  EXPECT_EQ(paused.GetErrorCode(), 1);
  rig.sim->setMode(31);
  EXPECT_EQ(ask(on()->ProgramPatch(nullptr, w(), 1, 2, {"0024", "0034"}, 1125)).GetAnalCode(), 6);
  const std::vector<SimController::Instruction> program = rig.sim->program();
  ASSERT_EQ(program.size(), 4u);
  EXPECT_EQ(program[1].text, "0024");
  EXPECT_EQ(program[2].step, 2);
  EXPECT_EQ(program[3].step, 3);
  EXPECT_EQ(program[3].text, "FFFF");
  const std::map<int, QByteArray> lines = rig.sim->lineComments();
  EXPECT_EQ(lines.count(2), 0u);
  EXPECT_EQ(lines.at(3), "4142\r");
  // The comment at step 0 lies before the patched place and must not move.
  EXPECT_EQ(lines.at(0), "4344\r");
}

TEST_P(Sim, WordWritesKeepTheLowSixteenBits) {
  CVRKDeviceEntity* d = device("D0010", 0);
  // Two consecutive words are written from 32-bit values, and the high halves are dropped without
  // an error: 0x12345 is stored as 0x2345 and 0xFFFF0001 as 0x0001.
  EXPECT_EQ(ask(on()->WriteWordDeviceValue(nullptr, w(), d, 2, std::vector<quint32>{0x12345u, 0xFFFF0001u}, 1124))
                .GetAnalCode(),
            6);
  EXPECT_EQ(rig.sim->memory(d->GetDirectAddr()), 0x2345);
  EXPECT_EQ(rig.sim->memory(d->GetDirectAddr() + 1), 0x0001);
  // With a count of 1 only the first word changes, to 0xCDEF. The read of two words then also
  // shows that the second still holds 0x0001.
  EXPECT_EQ(ask(on()->WriteWordDeviceValue(nullptr, w(), d, 1, 0xABCDEFu, 1124)).GetAnalCode(), 6);
  const CVRKCommAnal read = ask(on()->ReadWordDeviceValue(nullptr, w(), d, 2, 1064));
  EXPECT_EQ(read.GetAnalCode(), 41);
  EXPECT_EQ(read.GetDWordArray(), (std::vector<quint32>{0xCDEF, 0x0001}));
}

TEST_P(Sim, StatusesOfClearAndVariables) {
  rig.sim->setPassword(42);
  rig.sim->setProjectId(7);
  rig.sim->setProgram({{0, 1, "0001"}, {1, 1, "FFFF"}});
  rig.sim->setLineComment(0, "41\r");
  // This form clears the program, its comments and the project id, but leaves the password and the
  // parameters. What remains of the program is the single instruction FFFF, not an empty list. The
  // form "2" below clears the parameters.
  EXPECT_EQ(status(on()->ClearProgram(nullptr, w(), QStringLiteral("9"), 1064)), 24);
  EXPECT_EQ(rig.sim->program().size(), 1u);
  EXPECT_EQ(rig.sim->program()[0].text, "FFFF");
  EXPECT_TRUE(rig.sim->lineComments().empty());
  EXPECT_EQ(rig.sim->projectId(), 0u);
  EXPECT_EQ(rig.sim->password(), 42u);
  EXPECT_FALSE(rig.sim->parametersCleared());
  EXPECT_EQ(status(on()->ClearProgram(nullptr, w(), QStringLiteral("2"), 1064)), 24);
  EXPECT_TRUE(rig.sim->parametersCleared());

  CVRKDeviceEntity* d5 = device("D0005", 0);
  rig.sim->poke(d5->GetDirectAddr(), 99);
  CVRKDeviceEntity* k = c.map.GetDeviceEntity(0x10, 0x12, 3, 1);
  rig.sim->poke(k->GetDirectAddr(), 0xFFFF);
  rig.sim->poke(30000, 7);  // no group of the codes lies there
  // A word group, then a group of bits only.
  EXPECT_EQ(status(on()->ClearDevice(nullptr, w(), QStringLiteral("A810"), 1064)), 25);
  EXPECT_EQ(rig.sim->memory(d5->GetDirectAddr()), 0);
  EXPECT_EQ(rig.sim->memory(k->GetDirectAddr()), 0);
  EXPECT_EQ(rig.sim->memory(30000), 7);
  const CVRKCommAnal unknown = ask(on()->ClearDevice(nullptr, w(), QStringLiteral("77"), 1064));
  EXPECT_EQ(unknown.GetErrorCode(), 2);

  // The name is outside ASCII on purpose, to show that it survives the trip to the controller
  // unchanged.
  d5->SetVariable(QStringLiteral("유량"));
  d5->SetComment(QStringLiteral("flow"));
  CObArray vars;
  vars.Add(d5);
  EXPECT_EQ(status(on()->InsertVariable(nullptr, w(), &vars, 1125)), 52);
  const auto stored = rig.sim->variables();
  // Variables are stored by device code and address, so D0005 is found under 0xA8 and 5.
  ASSERT_EQ(stored.count({0xA8, 5u}), 1u);
  EXPECT_EQ(stored.at({0xA8, 5u}).name, QStringLiteral("유량"));
  EXPECT_EQ(stored.at({0xA8, 5u}).comment, QStringLiteral("flow"));
  EXPECT_EQ(status(on()->DeleteVariable(nullptr, w(), &vars, 1125)), 53);
  EXPECT_TRUE(rig.sim->variables().empty());
}

TEST_P(Sim, RungCommentsMoveUpAndLabelsReadBothForms) {
  rig.sim->setRungComment(4, 0, "41\r");
  rig.sim->setRungComment(4, 1, "42\r");
  rig.sim->setRungComment(9, 0, "43\r");
  // The text begins with four digits for the rung and one for the position within it. Inserting at
  // rung 4, position 0 pushes the comments there from 0 and 1 to 1 and 2, while rung 9 is
  // untouched.
  EXPECT_EQ(ask(on()->InsertRungComment(nullptr, w(), {QStringLiteral("00040") + "44\r"}, 1125)).GetAnalCode(), 6);
  const auto rungs = rig.sim->rungComments();
  EXPECT_EQ(rungs.at({4, 0}), "44\r");
  EXPECT_EQ(rungs.at({4, 1}), "41\r");
  EXPECT_EQ(rungs.at({4, 2}), "42\r");
  EXPECT_EQ(rungs.at({9, 0}), "43\r");
  // The range runs from rung 4, position 1 to rung 4, position 15, so positions 1 and 2 go. The
  // two comments left are the new one at position 0 and that of rung 9.
  EXPECT_EQ(ask(on()->DeleteRungComment(nullptr, w(), 4, 1, 4, 15, 1125)).GetAnalCode(), 6);
  EXPECT_EQ(rig.sim->rungComments().size(), 2u);

  // "%02X%s%c" single form, and the table form with two operand kinds.
  EXPECT_EQ(ask(on()->InsertLabel(nullptr, w(), {QStringLiteral("05MAIN\r"), QStringLiteral("0702" "01" "SUB1\r")}, 1125))
                .GetAnalCode(),
            6);
  const auto labels = rig.sim->labels();
  // The closing carriage return is not part of a stored label, though it is kept in line and rung
  // comments. In the second form the digits "0201" between the number and the name are left out as
  // well.
  EXPECT_EQ(labels.at(5), "MAIN");
  EXPECT_EQ(labels.at(7), "SUB1");
  EXPECT_EQ(ask(on()->DeleteLabel(nullptr, w(), 5, 5, 1125)).GetAnalCode(), 6);
  EXPECT_EQ(rig.sim->labels().count(5), 0u);
}

TEST_P(Sim, IdentityAnswers) {
  SimController::Identity id;
  id.modules = {{1, 0x21, QStringLiteral("AD4"), QStringLiteral("ANALOG IN")}};
  rig.sim->setIdentity(id);
  CVRKDeviceEntity* d = device("D0000", 0);
  rig.sim->poke(d->GetDirectAddr() + 3, 500);
  // The third argument selects what is read: 1 the model code, 2 the version, 3 the name. Answers
  // keep the order in which the requests were added, so the word values come last, as item 4.
  CVRKMakeCommEx* chain = on()->ReadVersion(nullptr, w(), 1, 1064);
  on()->ReadVersion(chain, w(), 2, 1064);
  on()->ReadVersion(chain, w(), 3, 1064);
  on()->ReadMoudule(chain, w(), 1064);
  on()->ReadWordDeviceValue(chain, w(), d, 4, 1064);
  Delivered& got = rig.run(chain);
  int series = 0, type = 0;
  analOf(got, 0).GetModelCode(series, type);
  EXPECT_EQ(series, 130);
  EXPECT_EQ(type, 0x41);
  EXPECT_EQ(analOf(got, 1).GetModelVersion(), id.version);
  EXPECT_EQ(analOf(got, 2).GetModelName(), id.name);
  const CVRKCommAnal modules = analOf(got, 3);
  int slot = 0, number = 0;
  QString text, io;
  ASSERT_EQ(modules.GetModuleInfo(0, slot, number, text, io), 1);
  EXPECT_EQ(slot, 1);
  EXPECT_EQ(number, 0x21);
  EXPECT_EQ(io, QStringLiteral("ANALOG IN"));
  // Only the fourth word was set, so its place in the answer shows that the words come back in
  // address order.
  EXPECT_EQ(analOf(got, 4).GetDWordArray(), (std::vector<quint32>{0, 0, 0, 500}));
}

TEST_P(Sim, DebugRunsNeedDebugModeAndStepBreaksToggle) {
  rig.sim->setMode(32);
  CVRKMakeCommEx* chain = on()->GoStartEnd(nullptr, w(), 0, 10, 1114);
  on()->GoStart(chain, w(), 3, 1114);
  on()->Go(chain, w(), 1114);
  on()->StepGo(chain, w(), 1114);
  on()->GoEnd(chain, w(), 4, 1114);
  on()->GoExitFunc(chain, w(), 1114);
  on()->ScanGo(chain, w(), 5, 1114);
  on()->Stop(chain, w(), 1114);
  on()->Go1Scan(chain, w(), 0, 1114);
  Delivered& d = rig.run(chain, 0);
  // The chain must still hold nine items: each request gets its own refusal, and the first one
  // does not end the run.
  ASSERT_EQ(d.chain->GetCommDataSize(), 9);
  for (int i = 0; i < 9; ++i) {
    const CVRKCommAnal anal = analOf(d, i);
    EXPECT_EQ(anal.GetAnalCode(), 255) << i;
    EXPECT_EQ(anal.GetErrorCode(), 1) << i;
  }
  rig.sim->setMode(34);
  EXPECT_EQ(ask(on()->SetBreakPointStep(nullptr, w(), 9, 1115)).GetAnalCode(), 6);
  EXPECT_EQ(ask(on()->SetBreakPointStep(nullptr, w(), 12, 1115)).GetAnalCode(), 6);
  EXPECT_EQ(ask(on()->ResetBreakPointStep(nullptr, w(), 9, 1116)).GetAnalCode(), 6);
  // Resetting step 9 removes that break only; the one at step 12 stays.
  EXPECT_EQ(rig.sim->stepBreaks(), std::vector<int>{12});
}

TEST_P(Sim, LongTextsTravelWhole) {
  // 70000 characters are more than a 16-bit length can hold. The leading "0012" is the step in
  // hexadecimal and is not stored with the text, so 70000 characters and the carriage return
  // remain, 70001 in all.
  const QString comment = QStringLiteral("0012") + QString(70000, QLatin1Char('A')) + QLatin1Char('\r');
  EXPECT_EQ(ask(on()->InsertLineComment(nullptr, w(), {comment}, 1125)).GetAnalCode(), 6);
  ASSERT_EQ(rig.sim->lineComments().count(0x12), 1u);
  EXPECT_EQ(rig.sim->lineComments().at(0x12).size(), 70001);
}

// Runs every test of the fixture once in each mode; the constructor of rig receives the mode
// through GetParam().
INSTANTIATE_TEST_SUITE_P(Both, Sim, ::testing::Values(Mode::Manual, Mode::Threaded), modeName);

}  // namespace

#include "foundation/app_command/testing/catalogue_fixture.h"

namespace {

TEST(SimPatch, StepsComeFromTheCatalogue) {
  appcmd_test::Catalogue cat;
  ASSERT_EQ(cat.cmd.AppCommandAnal(appcmd_test::L("MOV HFFFF D0")), 1);
  const QString mov = cat.cmd.GetDownloadCode();
  const int steps = cat.cmd.GetStepCount();
  // More than one step is needed for the checks below to mean anything: with a single step, a
  // controller that ignored the catalogue and counted one step per instruction would pass too.
  ASSERT_GT(steps, 1);
  // Receives the catalogue besides the map, which is where the step count of a patched instruction
  // comes from. cat is declared first so that it outlives the rig that points into it.
  Rig rig(Mode::Manual, &cat.c.map, &cat.cmd);
  rig.sim->setLineComment(0, "41\r");
  Delivered& d = rig.run(rig.online()->ProgramPatch(nullptr, &rig.window, 0, 0, {mov}, 1125));
  EXPECT_EQ(analOf(d).GetAnalCode(), 6);
  const std::vector<SimController::Instruction> program = rig.sim->program();
  ASSERT_EQ(program.size(), 2u);
  EXPECT_EQ(program[0].steps, steps);
  EXPECT_EQ(program[0].text, mov.toLatin1());
  EXPECT_EQ(program[1].step, steps);
  // The instruction was inserted in front of the one at step 0, so the comment there moves by the
  // full length of the new instruction.
  EXPECT_EQ(rig.sim->lineComments().count(steps), 1u);
  // A text the catalogue cannot read is never sent.
  const std::size_t before = rig.sim->log().size();
  Delivered& bad = rig.run(rig.online()->ProgramPatch(nullptr, &rig.window, 0, 0, {QStringLiteral("ZZ")}, 1125));
  EXPECT_EQ(analOf(bad).GetErrorCode(), 2);
  EXPECT_EQ(rig.sim->log().size(), before);
}

// A delivered controller of a shipped type holds its main unit in slot 0,
// with the version in decimal at the start of the module text; the type a
// connecting project gives it brings that type's modules.
TEST(SimModules, ShippedTypesHoldTheirMainUnit) {
  const struct {
    int series;
    int type;
    bool shipped;
  } cases[] = {{130, 'A', true}, {130, 'E', true}, {130, 'b', true}, {138, 'B', true},
               {138, 'a', true}, {138, 'C', false}, {130, 'F', false}, {131, 'A', false}};
  for (const auto& c : cases) {
    const std::vector<kv::comm::payload::Module> modules = kv::comm::SimController::defaultModules(c.series, c.type);
    ASSERT_EQ(modules.size(), c.shipped ? 1u : 0u) << c.series << " " << c.type;
    // The list is empty for these types, so the element checks below must not be reached.
    if (!c.shipped) continue;
    EXPECT_EQ(modules[0].slot, 0);
    EXPECT_EQ(modules[0].number, 0x40);
    EXPECT_EQ(modules[0].text.left(4).toInt(), 210);
  }
  kv::comm::SimController sim;
  ASSERT_EQ(sim.identity().modules.size(), 1u);
  // Plugging in a type replaces the modules already held: the one of the default controller
  // disappears although type C brings none of its own.
  sim.plugIn(138, 'C');
  EXPECT_TRUE(sim.identity().modules.empty());
  sim.plugIn(138, 'A');
  EXPECT_EQ(sim.identity().modules.size(), 1u);
}

}  // namespace
