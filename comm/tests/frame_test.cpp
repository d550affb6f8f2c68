// Frames on the wire and their analysis.

#include "comm/payload.h"
#include "comm/tests/comm_fixture.h"

namespace {

using namespace comm_test;
using kv::comm::makeAck;
using kv::comm::makeData;
using kv::comm::makeRefusal;

TEST(Frames, ModeReadAloneIsTheDocumentedFrame) {
  Rig rig(Mode::Manual);
  // A null chain makes the call start a new one, here with a single item. The request carries its
  // code in hex: 1E is 30, the code the analysis reports.
  Delivered& d = rig.run(rig.online()->ModeRead(nullptr, &rig.window, 1064));
  QString sent;
  ASSERT_EQ(d.chain->GetSendBuffer(0, sent), 1);
  EXPECT_EQ(sent, frameText("<ENQ>00001E0<ETX>47"));
  ASSERT_EQ(rig.sim->log().size(), 1u);
  EXPECT_EQ(rig.sim->log()[0], frame("<ENQ>00001E0<ETX>47"));
  // In STOP the controller answers mode 32.
  EXPECT_EQ(d.chain->GetCommData(0)->GetRecvDataArray(), QStringList{frameText("<STX>00001E020<ETX>45")});
}

TEST(Frames, StopAnswerAnalysesToModeRead) {
  CVRKCommAnal anal;
  EXPECT_GE(anal.Anal(frameText("<STX>00001E020<ETX>45")), 1);
  EXPECT_EQ(anal.GetAnalCode(), 30);
  QString text;
  // The payload 20 is hex, so the mode is 32.
  EXPECT_EQ(anal.GetPLCMode(text), 32);
  EXPECT_EQ(text, QStringLiteral("STOP"));
}

TEST(Frames, StepBreakListReadsBackFromTheSentFrame) {
  Rig rig(Mode::Manual);
  rig.sim->setMode(34);
  Delivered& d = rig.run(rig.online()->SetBreakPointStep(nullptr, &rig.window, 0x12, 1115));
  QString sent;
  ASSERT_EQ(d.chain->GetSendBuffer(0, sent), 1);
  EXPECT_EQ(sent, frameText("<ENQ>00004E0010012<ETX>40"));
  // After ENQ and four digits come the code (5-6), the sequence digit (7), the count of steps
  // (8-9) and then four hex digits for the step.
  EXPECT_EQ(sent.mid(8, 2), QStringLiteral("01"));
  EXPECT_EQ(sent.mid(10, 4), QStringLiteral("0012"));
  EXPECT_EQ(analOf(d).GetAnalCode(), 6);
  EXPECT_EQ(rig.sim->stepBreaks(), std::vector<int>{0x12});
  // Out of range, or an item that was not sent, gives 0.
  EXPECT_EQ(d.chain->GetSendBuffer(1, sent), 0);
  EXPECT_EQ(d.chain->GetSendBuffer(-1, sent), 0);
}

TEST(Frames, SequenceDigitCountsItemsModulo16) {
  Rig rig(Mode::Manual);
  CVRKMakeCommEx* chain = nullptr;
  // The first call gets null and creates the chain; the later ones add to the chain they are
  // given, so one run sends all 18 items.
  for (int i = 0; i < 18; ++i) chain = rig.online()->ENQ(chain, &rig.window, 1064);
  Delivered& d = rig.run(chain);
  ASSERT_EQ(d.message, kv::UM_COMM_REPLY);
  // The picks sit around the wrap: item 15 carries F, item 16 goes back to 0 and item 17 to 1. The
  // answers are still matched to the right items beyond it.
  for (int i : {0, 9, 15, 16, 17}) {
    QString sent;
    ASSERT_EQ(d.chain->GetSendBuffer(i, sent), 1);
    EXPECT_EQ(sent.mid(7, 1), QString::number(i % 16, 16).toUpper()) << i;
    EXPECT_EQ(analOf(d, i).GetAnalCode(), 6) << i;
  }
}

// One answer and what its analysis must give: the code and error expected from the getters, which
// are both 0 when the frame cannot be read.
struct AnalCase {
  const char* name;
  QByteArray frame;
  int minResult;  // >= for readable, the result itself otherwise
  bool readable;
  int code;
  int error;
};

TEST(Analysis, TableOfAnswers) {
  QByteArray badBcc = makeAck(30, 0);
  // Swapping in 1 for 0, and 0 for anything else, makes the digit differ whatever the correct one
  // was.
  badBcc[badBcc.size() - 1] = badBcc[badBcc.size() - 1] == '0' ? '1' : '0';
  QByteArray unfinished = makeData(30, 0, "20");
  // Cuts off ETX and the two check digits, leaving a frame that never ends.
  unfinished.chop(3);
  const AnalCase cases[] = {
      {"ack", makeAck(31, 0), 1, true, 6, 0},
      {"refusal", makeRefusal(78, 0, 1), 1, true, 255, 1},
      {"table full", makeRefusal(87, 3, 3), 1, true, 255, 3},
      {"data", makeData(38, 0, "00020802"), 1, true, 38, 0},
      {"stop report", makeData(90, 0, "00000123"), 1, true, 90, 0},
      {"empty", QByteArray(), 0, false, 0, 0},
      {"garbage", QByteArray("hello, controller"), -1, false, 0, 0},
      {"bad bcc", badBcc, -2, false, 0, 0},
      {"unfinished", unfinished, -1, false, 0, 0},
      {"request echoed", kv::comm::makeRequest(30, 0, {}), 1, true, 0, 0},
      {"mode payload not hex", makeData(30, 0, "2G"), -1, false, 0, 0},
      {"password too short", makeData(21, 0, "FFFF"), -1, false, 0, 0},
  };
  for (const AnalCase& c : cases) {
    CVRKCommAnal anal;
    const int result = anal.Anal(QString::fromLatin1(c.frame));
    // This row is picked out by name because its readable flag does not apply: the frame is well
    // formed, yet the result must be 0 or less and the code 0.
    if (QByteArray(c.name) == "request echoed") {
      // A request is not an answer.
      EXPECT_LE(result, 0) << c.name;
      EXPECT_EQ(anal.GetAnalCode(), 0) << c.name;
      continue;
    }
    if (c.readable) {
      EXPECT_GE(result, c.minResult) << c.name;
    } else {
      // For unreadable rows the sign alone is checked; the particular negative number in the table
      // is not compared.
      EXPECT_LE(result, 0) << c.name;
    }
    EXPECT_EQ(anal.GetAnalCode(), c.code) << c.name;
    EXPECT_EQ(anal.GetErrorCode(), c.error) << c.name;
  }
}

TEST(Analysis, StopReportGivesTheStep) {
  CVRKCommAnal anal;
  ASSERT_GE(anal.Anal(QString::fromLatin1(makeData(90, 0, "00000123"))), 1);
  EXPECT_EQ(anal.GetStepNo(), 0x123);
}

TEST(Analysis, FailureClearsWhatAnEarlierAnswerFilledIn) {
  CVRKCommAnal anal;
  ASSERT_GE(anal.Anal(QString::fromLatin1(makeData(30, 0, "1F"))), 1);
  EXPECT_EQ(anal.GetPLCMode(), 31);
  // A lone STX. The same object is used again on purpose, since a mode of 31 left from the first
  // answer would pass for a fresh reading.
  EXPECT_LE(anal.Anal(QStringLiteral("\x02")), 0);
  EXPECT_EQ(anal.GetPLCMode(), 0);
  EXPECT_EQ(anal.GetAnalCode(), 0);
  const QStringList list{QString::fromLatin1(makeAck(10, 0)), QStringLiteral("junk")};
  // The good acknowledgement in front does not save the list: one unreadable entry fails the whole
  // call.
  EXPECT_LE(anal.Anal(&list), 0);
  // The casts choose the overload, as a bare nullptr would fit more than one pointer parameter.
  EXPECT_LE(anal.Anal(static_cast<const QStringList*>(nullptr)), 0);
  EXPECT_LE(anal.Anal(static_cast<const CVRKMakeCommEx*>(nullptr)), 0);
}

TEST(Analysis, ModeTexts) {
  // 36 and 0 share the text UNKNOWN, but the number itself still comes back unchanged, so callers
  // can tell them apart.
  const std::pair<int, const char*> modes[] = {{31, "RUN"},      {32, "STOP"},    {33, "PAUSE"},
                                               {34, "DEBUG"},    {35, "H/W STOP"}, {36, "UNKNOWN"},
                                               {0, "UNKNOWN"}};
  for (const auto& [mode, text] : modes) {
    CVRKCommAnal anal;
    ASSERT_GE(anal.Anal(QString::fromLatin1(makeData(30, 0, kv::comm::payload::number(static_cast<quint32>(mode), 2)))), 1);
    QString got;
    EXPECT_EQ(anal.GetPLCMode(got), mode);
    EXPECT_EQ(got, QString::fromLatin1(text));
  }
}

TEST(Analysis, GettersAreBoundsChecked) {
  CVRKCommAnal anal;
  // The payload is a count of 01, then one entry of code 0010, address 00000123 and state 1. Index
  // 0 is therefore the only valid one.
  ASSERT_GE(anal.Anal(QString::fromLatin1(makeData(89, 0, "01" "0010" "00000123" "1"))), 1);
  int code = 0, address = 0, state = 0;
  EXPECT_EQ(anal.GetEffectIO(0, code, address, state), 1);
  EXPECT_EQ(code, 0x10);
  EXPECT_EQ(address, 0x123);
  EXPECT_EQ(state, 1);
  EXPECT_EQ(anal.GetEffectIO(1, code, address, state), 0);
  EXPECT_EQ(anal.GetEffectIO(-1, code, address, state), 0);
  int slot = 0, number = 0;
  QString text, io;
  // The last answer held no module entries, so even index 0 is refused.
  EXPECT_EQ(anal.GetModuleInfo(0, slot, number, text, io), 0);
  // A count larger than the entries that follow is not read.
  EXPECT_LE(anal.Anal(QString::fromLatin1(makeData(89, 0, "FF" "0010" "00000123" "1"))), 0);
  EXPECT_LE(anal.Anal(QString::fromLatin1(makeData(83, 0, "02" "00A8" "00000001" "0000000A"))), 0);
}

TEST(Payloads, ReadersRefuseDamagedCounts) {
  using namespace kv::comm::payload;
  std::vector<QByteArray> texts;
  EXPECT_FALSE(readTexts("FFFF", texts));
  EXPECT_FALSE(readTexts("FFFFFFFF", texts));
  EXPECT_FALSE(readTexts("0000000100000002A", texts));
  EXPECT_FALSE(readTexts("00010005ABC", texts));
  Patch p;
  EXPECT_FALSE(readPatch("00010002FFFF", p));
  std::vector<Variable> vars;
  EXPECT_FALSE(readVariables("0001", vars));
  std::vector<int> addresses;
  EXPECT_FALSE(readMonitorRead("FFFF00001", addresses));
  // Round trips.
  ASSERT_TRUE(readTexts(kv::comm::payload::texts({"A", "BC\r"}), texts));
  // The carriage return survives inside the text, so it is not taken for a separator.
  EXPECT_EQ(texts, (std::vector<QByteArray>{"A", "BC\r"}));
  ASSERT_TRUE(readVariables(variables({{0xA8, 5, 0, QStringLiteral("모터"), QStringLiteral("pump 1")}}), vars));
  // Stops the test here if the count is wrong, because the lines below index the vector.
  ASSERT_EQ(vars.size(), 1u);
  EXPECT_EQ(vars[0].name, QStringLiteral("모터"));
  EXPECT_EQ(vars[0].comment, QStringLiteral("pump 1"));
}

}  // namespace
