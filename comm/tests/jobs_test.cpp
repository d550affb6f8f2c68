// Download, upload and compare jobs, the controller running what was
// written, and the monitoring cycle, over the shipped S series type A
// description.

#include "comm/tests/project_fixture.h"

namespace {

using namespace comm_test;
using kv::comm::Fault;

const QStringList kProgram = {QStringLiteral("001010000000"), QStringLiteral("004014000000"), QStringLiteral("FFFF")};

void fillProject(JobWindow& w) {
  w.program = kProgram;
  w.rungs = {QStringLiteral("00000") + hexOf("Start") + QLatin1Char('\r')};
  w.lines = {QStringLiteral("0001") + hexOf("Lamp") + QLatin1Char('\r')};
  w.labels = {QStringLiteral("0500LOOP\r")};
  w.variables = {QStringLiteral("10000000") + hexOf("AB") + QLatin1Char('\r') + hexOf("C") + QLatin1Char('\r')};
  w.params = {QStringLiteral("00112233445566778899")};
}

class Jobs : public ::testing::TestWithParam<Mode> {
 protected:
  Project p{GetParam()};
  JobWindow& w() { return p.window; }
  CVRKCommDownload* dl() { return p.manager->GetClassDownload(); }
};

TEST_P(Jobs, DownloadWritesEverythingAndRepliesOnce) {
  fillProject(w());
  ASSERT_EQ(dl()->DoDownload(&w(), 0), 1);
  EXPECT_EQ(dl()->DoDownload(&w(), 0), 0);  // a job runs
  EXPECT_EQ(p.manager->IsWriteCommThread(), 1);
  p.settle();
  EXPECT_EQ(w().dataProject, 7);
  EXPECT_EQ(w().logAtData, 0u);  // the data was asked for before anything was sent
  EXPECT_EQ(dl()->m_nFromStep, 0);
  EXPECT_EQ(dl()->m_nToStep, 99999);
  const auto program = p.sim->program();
  ASSERT_EQ(program.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(program[static_cast<std::size_t>(i)].step, i);
    EXPECT_EQ(program[static_cast<std::size_t>(i)].text, kProgram[i].toLatin1());
  }
  EXPECT_EQ(p.sim->checksum(), 0x1244Fu);
  EXPECT_EQ(p.sim->projectId(), 7u);
  EXPECT_EQ(p.sim->parameters(), QByteArray("00112233445566778899"));
  EXPECT_EQ(p.sim->labels().at(5), QByteArray("LOOP"));
  ASSERT_EQ(w().got.size(), 1u);
  const Delivered& d = w().got[0];
  EXPECT_EQ(d.message, kv::UM_COMM_REPLY);
  EXPECT_EQ(d.chain->GetFirstReplyID(), 1064);
  EXPECT_EQ(d.chain->GetReceiveWindow(), &w());
  EXPECT_EQ(d.chain->IsSendedPackitOK(), 1);
  EXPECT_EQ(w().output, QStringList{QStringLiteral("The download has been completed.")});
}

TEST_P(Jobs, UploadReadsBackWhatWasWritten) {
  CVRKCommUpload* up = p.manager->GetClassUpload();
  // A fresh controller: a lone END and nothing else.
  ASSERT_EQ(up->DoUpload(&w(), 0), 1);
  EXPECT_EQ(up->m_nProgramFlag, 0u);
  EXPECT_EQ(up->m_nParamFlag, 0u);
  EXPECT_EQ(up->m_arrProgram.join(QString()), QStringLiteral("FFFF"));

  fillProject(w());
  ASSERT_EQ(dl()->DoDownload(&w(), 0), 1);
  p.settle();
  const std::size_t messagesBefore = w().messages.size();
  ASSERT_EQ(up->DoUpload(&w(), 1), 1);
  EXPECT_EQ(w().messages.size(), messagesBefore);  // nothing posted or sent
  EXPECT_EQ(up->m_arrProgram.join(QString()), QStringLiteral("001010000000004014000000FFFF"));
  EXPECT_EQ(up->m_nProgramFlag, 1u);
  EXPECT_EQ(up->m_nParamFlag, 1u);
  EXPECT_EQ(up->m_nProjectID, 7);
  EXPECT_EQ(up->m_nSeriesCode, 130);
  EXPECT_EQ(up->m_nTypeCode, 'A');
  EXPECT_EQ(up->m_arrRungComment, w().rungs);
  EXPECT_EQ(up->m_arrLineComment, w().lines);
  EXPECT_EQ(up->m_arrLabel, w().labels);
  // Variables: code, two unused, address, bit marker, name, comment.
  EXPECT_EQ(up->m_arrVariable,
            QStringList{QStringLiteral("1000") + QStringLiteral("00000") + hexOf("AB") + QLatin1Char('\r') +
                        hexOf("C") + QLatin1Char('\r')});
  EXPECT_EQ(up->m_arrParameter, w().params);
  EXPECT_EQ(up->m_arrKind7, QStringList{QStringLiteral("0001244F")});

  // A link drop: 0, and afterwards the loss, as for a chain, with the
  // reads that were made.
  p.sim->inject(kv::comm::kReadArea, Fault::LinkDrop);
  const std::size_t gotBefore = w().got.size();
  EXPECT_EQ(up->DoUpload(&w(), 1), 0);
  EXPECT_EQ(w().messages.size(), messagesBefore) << "nothing while the read waits";
  p.settle();
  ASSERT_EQ(w().got.size(), gotBefore + 1);
  EXPECT_EQ(w().got.back().message, kv::UM_COMM_ERROR);
  EXPECT_EQ(w().got.back().wParam, -2);
  ASSERT_GE(w().got.back().chain->GetCommDataSize(), 2);
  EXPECT_EQ(w().got.back().chain->GetCommData(0)->GetRequestCode(), kv::comm::kUploadHeader);
}

TEST_P(Jobs, DownloadVariants) {
  fillProject(w());
  ASSERT_EQ(dl()->DoDownload(&w(), 0), 1);
  p.settle();
  w().got.clear();
  w().output.clear();

  // Flag 1: the program only, no window, reply id 1125.
  w().program = {QStringLiteral("001010000001"), QStringLiteral("FFFF")};
  w().params = {QStringLiteral("AABB")};
  ASSERT_EQ(dl()->DoDownload(&w(), 1), 1);
  p.settle();
  ASSERT_EQ(w().got.size(), 1u);
  EXPECT_EQ(w().got[0].chain->GetFirstReplyID(), 1125);
  EXPECT_EQ(w().got[0].chain->GetReceiveWindow(), nullptr);
  EXPECT_EQ(p.sim->program().size(), 2u);
  EXPECT_EQ(p.sim->parameters(), QByteArray("00112233445566778899"));

  // (0, 1) through MakeFrame: only the parameters change.
  dl()->m_nProgramPart = 0;
  dl()->m_nParamPart = 1;
  ASSERT_GT(dl()->MakeFrame(), 0);
  ASSERT_EQ(dl()->DoDownload(), 1);
  p.settle();
  EXPECT_EQ(p.sim->parameters(), QByteArray("AABB"));
  EXPECT_EQ(p.sim->program().size(), 2u);
  dl()->m_nProgramPart = 0;
  dl()->m_nParamPart = 0;
  EXPECT_EQ(dl()->MakeFrame(), 0);

  // The slot check says no: nothing changes and no reply comes.
  w().got.clear();
  w().output.clear();
  w().slotAnswer = 0;
  w().program = kProgram;
  ASSERT_EQ(dl()->DoDownload(&w(), 0), 1);
  p.settle();
  EXPECT_TRUE(w().got.empty());
  EXPECT_EQ(p.sim->program().size(), 2u);
  EXPECT_EQ(w().output, QStringList{QStringLiteral("The download has been cancelled.")});
  w().slotAnswer = 1;

  // In DEBUG mode the controller refuses.
  w().output.clear();
  p.sim->setMode(34);
  ASSERT_EQ(dl()->DoDownload(&w(), 0), 1);
  p.settle();
  EXPECT_EQ(p.sim->program().size(), 2u);
  EXPECT_EQ(w().output, QStringList{QStringLiteral("The download has been refused by the PLC.")});
  p.sim->setMode(32);

  // The link drops in the middle: -2, the controller unchanged.
  w().got.clear();
  w().output.clear();
  p.sim->inject(kv::comm::kDownloadVariables, Fault::LinkDrop);
  ASSERT_EQ(dl()->DoDownload(&w(), 0), 1);
  p.settle();
  ASSERT_EQ(w().got.size(), 1u);
  EXPECT_EQ(w().got[0].message, kv::UM_COMM_ERROR);
  EXPECT_EQ(w().got[0].wParam, -2);
  EXPECT_EQ(p.sim->program().size(), 2u);
  EXPECT_EQ(w().output, QStringList{QStringLiteral("The download has been cancelled.")});

  p.manager->DisConnect();
  EXPECT_EQ(dl()->DoDownload(&w(), 0), 0);
}

TEST_P(Jobs, CompareReportsConsistencyOrTheFirstDifference) {
  fillProject(w());
  ASSERT_EQ(dl()->DoDownload(&w(), 0), 1);
  p.settle();
  w().output.clear();
  ASSERT_EQ(p.manager->GetClassCompare()->DoCompare(&w(), 1, 1, 0, 99999), 1);
  p.settle();
  EXPECT_EQ(w().output, (QStringList{QStringLiteral("Program consistent (steps 0-99999)."),
                                     QStringLiteral("Parameters consistent.")}));
  w().output.clear();
  w().program[1] = QStringLiteral("004014000001");
  w().params = {QStringLiteral("00")};
  ASSERT_EQ(p.manager->GetClassCompare()->DoCompare(&w(), 1, 1, 0, 99999), 1);
  p.settle();
  EXPECT_EQ(w().output,
            (QStringList{QStringLiteral("Program differs at step 1."), QStringLiteral("Parameters differ.")}));

  // A link error comes back with the job's chain.
  w().got.clear();
  p.sim->inject(kv::comm::kReadArea, Fault::LinkDrop);
  ASSERT_EQ(p.manager->GetClassCompare()->DoCompare(&w(), 1, 0, 0, 99999), 1);
  p.settle();
  ASSERT_EQ(w().got.size(), 1u);
  EXPECT_EQ(w().got[0].message, kv::UM_COMM_ERROR);
  EXPECT_EQ(w().got[0].wParam, -2);
  EXPECT_EQ(w().got[0].chain->GetReceiveWindow(), nullptr);
  EXPECT_EQ(w().got[0].chain->GetFirstReplyID(), 1064);
}

TEST_P(Jobs, AProgramOverSixtyFiveThousandStepsIsRefused) {
  // Without a catalogue every entry counts one step.
  CVRKCommManager plain(3, nullptr, nullptr, nullptr);
  plain.SetManualMode(GetParam() == Mode::Manual);
  plain.SetLink(std::make_unique<kv::comm::InProcessLink>(p.sim));
  JobWindow window;
  window.manager = &plain;
  ASSERT_EQ(plain.Create(&window), 1);
  ASSERT_EQ(plain.Connect(), 1);
  window.program = QStringList(65536, QStringLiteral("0000"));
  window.program << QStringLiteral("FFFF");
  ASSERT_EQ(plain.GetClassDownload()->DoDownload(&window, 1), 1);
  if (GetParam() == Mode::Manual) {
    plain.pump();
  } else {
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.output.isEmpty(); }, 20000));
  }
  EXPECT_EQ(window.output, QStringList{QStringLiteral("The download has been refused by the PLC.")});
  EXPECT_EQ(p.sim->program().size(), 1u);
}

TEST_P(Jobs, MonitoringCollectsReadsAndWritesTheValues) {
  p.download({"LOAD X0000", "MOV 100 D0000", "END"});
  const int d0 = p.direct("D0000", 0);
  w().addresses = {static_cast<quint32>(d0)};
  w().messages.clear();
  p.sim->setMode(31);
  p.setBit("X0000", true);
  p.sim->advanceScans(1);
  p.manager->MonitorStart(1);
  if (GetParam() == Mode::Manual) {
    p.manager->pump();
  } else {
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w().valuesProject.empty(); }, 3000));
  }
  QCoreApplication::processEvents();
  ASSERT_GE(w().messages.size(), 3u);
  EXPECT_EQ(w().messages[0], kv::UM_MONITOR_MAY_POLL);
  EXPECT_EQ(w().messages[1], kv::UM_MONITOR_ADDRESSES);
  EXPECT_EQ(w().messages[2], kv::UM_MONITOR_DEVICES);
  ASSERT_FALSE(w().valuesProject.empty());
  EXPECT_EQ(w().valuesProject[0], 7);
  EXPECT_EQ(p.devices.map.GetCurrWordValue(d0), 100);
  EXPECT_EQ(p.manager->IsWriteCommThread(), 0);  // the poll never counts

  // A may-poll of 0 keeps the set and still reads.
  const std::size_t cycles = w().valuesProject.size();
  w().messages.clear();
  p.sim->poke(d0, 7);  // STOP: the program does not overwrite it
  p.sim->setMode(32);
  if (GetParam() == Mode::Manual) {
    p.manager->pump();
  } else {
    ASSERT_TRUE(QTest::qWaitFor([&] { return w().valuesProject.size() > cycles + 1; }, 3000));
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(std::count(w().messages.begin(), w().messages.end(), kv::UM_MONITOR_ADDRESSES), 0);
  EXPECT_EQ(std::count(w().messages.begin(), w().messages.end(), kv::UM_MONITOR_DEVICES), 0);
  EXPECT_EQ(p.devices.map.GetCurrWordValue(d0), 7);

  // A failed read.
  p.sim->inject(kv::comm::kMonitorRead, Fault::NoAnswer);
  if (GetParam() == Mode::Manual) {
    p.manager->pump();
  } else {
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w().idleErrors.empty(); }, 3000));
  }
  ASSERT_FALSE(w().idleErrors.empty());
  EXPECT_EQ(w().idleErrors[0], -1);

  // Disconnecting inside the address query: nothing arrives after it.
  p.manager->MonitorStart(1);  // collect again
  w().messages.clear();
  w().onAddresses = [&] { p.manager->DisConnect(); };
  if (GetParam() == Mode::Manual) {
    p.manager->pump();
  } else {
    (void)QTest::qWaitFor([&] { return !w().messages.empty() && !p.manager->IsConnected(); }, 3000);
  }
  // The engine is gone with the connection: what it posted dies with it.
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(p.manager->IsConnected(), 0);
  ASSERT_FALSE(w().messages.empty());
  EXPECT_EQ(w().messages.back(), kv::UM_MONITOR_ADDRESSES);
}

// ---------------------------------------------------------------------------
// Debug runs over LOAD X0000, OUT Y0000, LOAD X0001, OUT Y0001, END.

class Debug : public Jobs {
 protected:
  void SetUp() override {
    p.download({"LOAD X0000", "OUT Y0000", "LOAD X0001", "OUT Y0001", "END"});
    w().got.clear();
    p.sim->setMode(34);
  }
  CVRKOnline* on() { return p.manager->GetClassOnline(); }
  // Sends the chain with flag 0 and returns the analyses of the answers of
  // its last item.
  std::vector<CVRKCommAnal> send(CVRKMakeCommEx* chain) {
    const std::size_t before = w().got.size();
    EXPECT_EQ(on()->WriteComm(chain, 0), 1);
    p.settle();
    std::vector<CVRKCommAnal> out;
    if (w().got.size() <= before) return out;
    const CVRKMakeCommEx* c = w().got[before].chain.get();
    const CVRKCommData* last = c->GetCommData(c->GetCommDataSize() - 1);
    for (const QString& a : last->GetRecvDataArray()) {
      CVRKCommAnal anal;
      anal.Anal(a);
      out.push_back(anal);
    }
    return out;
  }
  // The step of an [ACK, stop] answer; -1 for another answer.
  int stopAt(const std::vector<CVRKCommAnal>& a) {
    if (a.size() != 2 || a[0].GetAnalCode() != 6 || a[1].GetAnalCode() != 90) return -1;
    return a[1].GetStepNo();
  }
};

TEST_P(Debug, RunsStopWhereTheyShould) {
  QObject* win = &w();
  const unsigned id = 1114;
  EXPECT_EQ(stopAt(send(on()->Go1Scan(nullptr, nullptr, 0, id))), 0);
  EXPECT_EQ(stopAt(send(on()->GoStartEnd(nullptr, nullptr, 0, 3, id))), 3);
  EXPECT_EQ(stopAt(send(on()->GoStartEnd(nullptr, nullptr, 0, 1, id))), 1);
  EXPECT_EQ(stopAt(send(on()->StepGo(nullptr, nullptr, id))), 2);
  EXPECT_EQ(stopAt(send(on()->GoEnd(nullptr, nullptr, 4, id))), 4);
  EXPECT_EQ(stopAt(send(on()->GoStartEnd(nullptr, nullptr, 2, 0, id))), 0);  // through END to 0
  EXPECT_EQ(stopAt(send(on()->GoExitFunc(nullptr, nullptr, id))), 1);         // no RET: as StepGo
  EXPECT_EQ(stopAt(send(on()->Stop(nullptr, nullptr, id))), 1);
  // The run executes what it passes.
  p.setBit("X0000", true);
  EXPECT_EQ(stopAt(send(on()->GoStartEnd(nullptr, nullptr, 0, 2, id))), 2);
  EXPECT_TRUE(p.bit("Y0000"));
  p.setBit("X0000", false);

  // A step break at 3 with GoStart(0): [ACK], then one unsolicited stop.
  ASSERT_EQ(send(on()->SetBreakPointStep(nullptr, nullptr, 3, 1115)).size(), 1u);
  std::vector<CVRKCommAnal> a = send(on()->GoStart(nullptr, nullptr, 0, id));
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0].GetAnalCode(), 6);
  const std::size_t before = w().got.size();
  p.sim->advanceSteps(10);
  p.settle();
  if (GetParam() == Mode::Threaded) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return w().got.size() > before; }, 3000));
  }
  ASSERT_EQ(w().got.size(), before + 1);
  const Delivered& stop = w().got[before];
  EXPECT_EQ(stop.message, kv::UM_COMM_REPLY);
  EXPECT_EQ(stop.wParam, 90);
  EXPECT_EQ(stop.chain->GetReceiveWindow(), win);
  EXPECT_EQ(stop.chain->GetFirstReplyID(), 1064);
  ASSERT_EQ(stop.chain->GetCommDataSize(), 1);
  CVRKCommAnal s90;
  ASSERT_GE(s90.Anal(stop.chain.get()), 1);
  EXPECT_EQ(s90.GetAnalCode(), 90);
  EXPECT_EQ(s90.GetStepNo(), 3);
  ASSERT_EQ(send(on()->ResetBreakPointStep(nullptr, nullptr, 3, 1116)).size(), 1u);

  // ScanGo(2) + Go stops after two scans, at the start step.
  CVRKMakeCommEx* chain = on()->ScanGo(nullptr, nullptr, 2, id);
  on()->GoStart(chain, nullptr, 0, id);
  send(chain);
  const std::size_t beforeScans = w().got.size();
  p.sim->advanceScans(1);
  p.settle();
  EXPECT_EQ(w().got.size(), beforeScans);
  p.sim->advanceScans(1);
  p.settle();
  if (GetParam() == Mode::Threaded) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return w().got.size() > beforeScans; }, 3000));
  }
  ASSERT_EQ(w().got.size(), beforeScans + 1);
  CVRKCommAnal scans;
  scans.Anal(w().got[beforeScans].chain.get());
  EXPECT_EQ(scans.GetStepNo(), 0);

  // A bit break on Y0001 stops at 0 once it holds at the end of a scan.
  CObArray devices;
  devices.Add(p.devices.map.GetDeviceEntity(QStringLiteral("Y0001"), 1));
  ASSERT_EQ(send(on()->SetBreakPointBitDevice(nullptr, nullptr, &devices, 1, 1134)).size(), 1u);
  EXPECT_EQ(stopAt(send(on()->Go1Scan(nullptr, nullptr, 2, id))), 2);
  p.setBit("X0001", true);
  EXPECT_EQ(stopAt(send(on()->Go1Scan(nullptr, nullptr, 2, id))), 0);

  // Leaving DEBUG ends a run silently; STOP refuses every run.
  send(on()->Go(nullptr, nullptr, id));
  p.sim->setMode(32);
  const std::size_t quiet = w().got.size();
  p.sim->advanceSteps(20);
  p.settle();
  EXPECT_EQ(w().got.size(), quiet);
  a = send(on()->Go1Scan(nullptr, nullptr, 0, id));
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0].GetErrorCode(), 1);
}

INSTANTIATE_TEST_SUITE_P(Both, Debug, ::testing::Values(Mode::Manual, Mode::Threaded), modeName);

INSTANTIATE_TEST_SUITE_P(Both, Jobs, ::testing::Values(Mode::Manual, Mode::Threaded), modeName);

// ---------------------------------------------------------------------------
// The controller runs what was written.

TEST(SimLogic, TimersCountersMovesEdgesAndForcedBits) {
  Project p(Mode::Manual);
  p.sim->setMode(31);

  // TON T000 5 with X0000 on: value 4 and off after 49 scans, on after 50.
  p.download({"LOAD X0000", "TON T000 5", "END"});
  EXPECT_EQ(p.sim->program()[1].text, QByteArray("0880A0000000FF000005"));
  p.setBit("X0000", true);
  p.sim->advanceScans(49);
  EXPECT_EQ(p.word("T000"), 4);
  EXPECT_FALSE(p.bit("T000"));
  p.sim->advanceScans(1);
  EXPECT_TRUE(p.bit("T000"));
  p.setBit("X0000", false);
  p.sim->advanceScans(1);
  EXPECT_EQ(p.word("T000"), 0);
  EXPECT_FALSE(p.bit("T000"));

  // CTU C000 3: on after the third rising edge, cleared by X0001.
  p.download({"LOAD X0000", "LOAD X0001", "CTU C000 3", "END"});
  for (int edge = 1; edge <= 3; ++edge) {
    EXPECT_FALSE(p.bit("C000")) << edge;
    p.setBit("X0000", true);
    p.sim->advanceScans(2);
    p.setBit("X0000", false);
    p.sim->advanceScans(1);
  }
  EXPECT_EQ(p.word("C000"), 3);
  EXPECT_TRUE(p.bit("C000"));
  p.setBit("X0001", true);
  p.sim->advanceScans(1);
  EXPECT_EQ(p.word("C000"), 0);
  EXPECT_FALSE(p.bit("C000"));
  p.setBit("X0001", false);

  // MOV K100 D0000 only while X0000 is on.
  p.download({"LOAD X0000", "MOV 100 D0000", "END"});
  p.sim->poke(p.direct("D0000", 0), 0);
  p.sim->advanceScans(1);
  EXPECT_EQ(p.word("D0000"), 0);
  p.setBit("X0000", true);
  p.sim->advanceScans(1);
  EXPECT_EQ(p.word("D0000"), 100);
  p.setBit("X0000", false);

  // LOADP is on for one scan.
  p.download({"LOADP X0000", "OUT Y0000", "END"});
  p.sim->advanceScans(1);
  p.setBit("X0000", true);
  p.sim->advanceScans(1);
  EXPECT_TRUE(p.bit("Y0000"));
  p.sim->advanceScans(1);
  EXPECT_FALSE(p.bit("Y0000"));

  // Nothing runs outside RUN.
  p.sim->setMode(32);
  p.download({"LOAD X0000", "OUT Y0000", "END"});
  p.sim->advanceScans(3);
  EXPECT_FALSE(p.bit("Y0000"));
  p.sim->setMode(31);
  p.sim->advanceScans(1);
  EXPECT_TRUE(p.bit("Y0000"));

  // A forced Y0000 Off ignores OUT.
  int b = 0;
  const int w = p.direct("Y0000", 1, &b);
  CVRKDeviceEntity* y = p.devices.map.GetDeviceEntity(QStringLiteral("Y0000"), 1);
  ASSERT_NE(y, nullptr);
  const QString forced = QStringLiteral("01%1%2%3%4")
                             .arg(y->GetCode(), 2, 16, QLatin1Char('0'))
                             .arg(y->GetWordAddr(), 4, 16, QLatin1Char('0'))
                             .arg(y->GetBitAddr(), 1, 16)
                             .arg(0)
                             .toUpper();
  CVRKMakeCommEx* chain = p.manager->GetClassOnline()->SetEffectIO(nullptr, &p.window, forced, 1064);
  ASSERT_EQ(p.manager->GetClassOnline()->WriteComm(chain, 1), 1);
  p.settle();
  ASSERT_EQ(p.sim->effectIO().size(), 1u);
  p.sim->advanceScans(2);
  EXPECT_FALSE((p.sim->memory(w + b / 16) >> (b % 16)) & 1u);

  // An online patch carries the form too: the patched rung runs.
  QStringList patch;
  for (const char* line : {"LOAD X0001", "OUT Y0001"}) {
    ASSERT_EQ(p.catalogue.AppCommandAnal(QString::fromLatin1(line)), 1);
    patch << p.catalogue.GetDownloadCode();
  }
  chain = p.manager->GetClassOnline()->ProgramPatch(nullptr, &p.window, 0, 0, patch, 1125);
  ASSERT_EQ(p.manager->GetClassOnline()->WriteComm(chain, 1), 1);
  p.settle();
  ASSERT_EQ(p.sim->program().size(), 5u);
  p.setBit("X0001", true);
  p.sim->advanceScans(1);
  EXPECT_TRUE(p.bit("Y0001"));
  p.setBit("X0001", false);
  p.sim->advanceScans(1);
  EXPECT_FALSE(p.bit("Y0001"));
}

// A program changed while the controller runs (an online edit, written
// whole or as a patch) keeps the device memory, the counters' and timers'
// present values and every unchanged instruction's edge memory and timer;
// an edge instruction the change brings sees no edge the inputs did not
// make. A new program written in STOP starts afresh.
TEST(SimLogic, AnOnlineChangeKeepsPresentValuesTimersAndEdges) {
  //   X2 -- X3 -- CTU C0 100     (counts X2's rising edges)
  //   X2 -- TON T0 100           (10 s)
  //   X4 -- MOV 5 D0             (the rung the edit changes)
  const std::vector<const char*> program = {"LOAD X0002", "LOAD X0003", "CTU C000 100", "LOAD X0002",
                                            "TON T000 100", "LOAD X0004", "MOV 5 D0000", "END"};
  // The steps of the instructions from `from` on, as the patch replaces them.
  const auto stepOf = [](Project& p, std::size_t index) { return p.sim->program()[index].step; };
  const auto patch = [&](Project& p, std::size_t from, std::size_t to, const std::vector<const char*>& lines) {
    QStringList texts;
    for (const char* line : lines) {
      EXPECT_EQ(p.catalogue.AppCommandAnal(QString::fromLatin1(line)), 1) << line;
      texts << p.catalogue.GetDownloadCode();
    }
    CVRKOnline* online = p.manager->GetClassOnline();
    ASSERT_EQ(online->WriteComm(online->ProgramPatch(nullptr, &p.window, stepOf(p, from), stepOf(p, to), texts, 1125), 1),
              1);
    p.settle();
  };
  const struct {
    const char* name;
    std::function<void(Project&)> change;
    bool kept;
  } cases[] = {
      {"the edited program written while it runs",
       [&](Project& p) {
         std::vector<const char*> edited = program;
         edited[6] = "MOV 6 D0000";
         p.download(edited);
       },
       true},
      {"a patch of the MOV rung", [&](Project& p) { patch(p, 5, 7, {"LOAD X0004", "MOV 6 D0000"}); }, true},
      {"a patch that adds a rising-edge rung of the held X2",
       [&](Project& p) { patch(p, 7, 7, {"LOADP X0002", "OUT Y0001"}); }, true},
      {"a new program written in STOP",
       [&](Project& p) {
         p.sim->setMode(32);
         p.download(program);
         p.sim->setMode(31);
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Project p(Mode::Manual);
    p.sim->setMode(31);
    p.download(program);
    p.setBit("X0002", true);
    p.sim->advanceScans(30);  // 300 ms
    ASSERT_EQ(p.word("C000"), 1);
    ASSERT_EQ(p.word("T000"), 3);
    p.sim->poke(p.direct("D0010", 0), 1234);

    c.change(p);
    p.sim->advanceScans(30);
    EXPECT_EQ(p.word("D0010"), 1234) << "the device memory";
    if (c.kept) {
      EXPECT_EQ(p.word("C000"), 1) << "no count that X2 did not make";
      EXPECT_EQ(p.word("T000"), 6) << "the timer timed on";
      EXPECT_FALSE(p.bit("Y0001")) << "no rising edge of the held X2";
    } else {
      EXPECT_EQ(p.word("C000"), 2) << "afresh: the held X2 is a rising edge";
      EXPECT_EQ(p.word("T000"), 3) << "afresh: the timer starts again";
    }
    // The edges still count.
    p.setBit("X0002", false);
    p.sim->advanceScans(1);
    p.setBit("X0002", true);
    p.sim->advanceScans(1);
    EXPECT_EQ(p.word("C000"), c.kept ? 2 : 3);
  }
}

TEST(StepRelays, WriteReadAndCompareAgreeAndTheReadProgramShowsTheSameDevices) {
  const struct {
    int series;
    std::vector<const char*> lines;
  } cases[] = {{130, {"LOAD S005.00", "OUT S127.99", "END"}}, {138, {"LOAD S0005.00", "END"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.series);
    Project p(Mode::Manual, c.series, 'A');
    p.download(c.lines);
    CVRKCommUpload* up = p.manager->GetClassUpload();
    ASSERT_EQ(up->DoUpload(&p.window, 1), 1);
    ASSERT_EQ(up->m_arrProgram.size(), static_cast<qsizetype>(c.lines.size()));
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      const QByteArray text = up->m_arrProgram[static_cast<qsizetype>(i)].toLatin1() + '\0';
      ASSERT_GT(p.catalogue.ParsingProgram(text.constData()), 0) << c.lines[i] << " read as " << text.constData();
      EXPECT_EQ(p.catalogue.GetNmemonicCode(), QString::fromLatin1(c.lines[i]));
    }
    EXPECT_NE(up->m_arrProgram, p.window.program);  // the controller's two layouts
    ASSERT_EQ(p.manager->GetClassCompare()->DoCompare(&p.window, 1, 0, 0, 99999), 1);
    p.settle();
    EXPECT_EQ(p.window.output.back(), QStringLiteral("Program consistent (steps 0-99999)."));
  }
}

// The controller inside the program is always of the connecting project's
// type: the same type keeps what was written to it, another type is another
// controller, as delivered.
TEST(SimIdentity, TheProcessControllerIsAlwaysTheConnectingProjectsType) {
  std::shared_ptr<SimController> shared = SimController::processDefault();
  kv::testing::ShippedDeviceMap b(138, 'B');
  kv::testing::ShippedDeviceMap a(130, 'A');
  JobWindow window;
  const auto connect = [&](CVRKDeviceContainer& map, int series, int type) {
    auto m = std::make_unique<CVRKCommManager>(1, nullptr, &map, nullptr);
    m->SetManualMode(true);
    m->SetControllerType(series, type);
    EXPECT_EQ(m->Create(&window), 1);
    EXPECT_EQ(m->Connect(), 1);
    window.manager = m.get();
    return m;
  };
  {
    auto m = connect(b.map, 138, 'B');
    EXPECT_EQ(shared->identity().series, 138);
    EXPECT_EQ(shared->identity().type, 'B');
    window.program = {QStringLiteral("FFFF"), QStringLiteral("FFFF")};
    ASSERT_EQ(m->GetClassDownload()->DoDownload(&window, 1), 1);
    m->pump();
    ASSERT_EQ(shared->program().size(), 2u);
  }
  {
    auto m = connect(b.map, 138, 'B');
    EXPECT_EQ(shared->program().size(), 2u);
  }
  // The device map's codes stand in when the project's are not given.
  auto m = std::make_unique<CVRKCommManager>(2, nullptr, &a.map, nullptr);
  m->SetManualMode(true);
  ASSERT_EQ(m->Create(&window), 1);
  ASSERT_EQ(m->Connect(), 1);
  EXPECT_EQ(shared->identity().series, 130);
  EXPECT_EQ(shared->identity().type, 'A');
  EXPECT_EQ(shared->program().size(), 1u);
  EXPECT_EQ(shared->program()[0].text, QByteArray("FFFF"));
}

}  // namespace
