// The connection manager: chains, delivery, faults, queue order, teardown.

#include <QElapsedTimer>

#include "comm/tests/comm_fixture.h"

namespace {

using namespace comm_test;
using kv::comm::Fault;

// GoogleTest builds a fresh object for each run of a test, once per Mode, so injected faults and
// the controller's log do not carry over from one run to the next.
class Manager : public ::testing::TestWithParam<Mode> {
 protected:
  Rig rig{GetParam()};
  CVRKOnline* on() { return rig.online(); }
  QObject* w() { return &rig.window; }
};

TEST_P(Manager, ConnectChainIsDeliveredOnceAfterWriteCommReturned) {
  // A null chain makes the builder start a new one. The calls after it append to that chain, and
  // WriteComm queues the whole as one unit.
  CVRKMakeCommEx* chain = on()->ENQ(nullptr, w(), 1084);
  on()->ReadVersion(chain, w(), 2, 1084);
  on()->ReadVersion(chain, w(), 1, 1084);
  on()->ModeRead(chain, w(), 1084);
  ASSERT_EQ(on()->WriteComm(chain, 1), 1);
  EXPECT_TRUE(rig.window.got.empty());  // nothing arrives during the call
  ASSERT_TRUE(rig.settle(1));
  ASSERT_TRUE(rig.quiet());  // a second delivery would have arrived by now
  // This has to be an assertion that ends the test, because got[0] below needs an element.
  ASSERT_EQ(rig.window.got.size(), 1u);
  const Delivered& d = rig.window.got[0];
  EXPECT_EQ(d.message, kv::UM_COMM_REPLY);
  // The delivery carries the code of the chain's first item: 10 from ENQ, not 30 from the ModeRead
  // at its end.
  EXPECT_EQ(d.wParam, 10);
  EXPECT_TRUE(d.onGuiThread);
  // The window gets back the very object that was queued. Delivered owns it from then on, so the
  // test must not delete it.
  ASSERT_EQ(d.chain.get(), chain);
  EXPECT_EQ(d.chain->IsSendedPackitOK(), 1);
  // Answers sit at the position of their item. ReadVersion was called with 2 and then 1, giving 28
  // and then 27, so the order of building counts and not the argument.
  EXPECT_EQ(analOf(d, 0).GetAnalCode(), 6);
  EXPECT_EQ(analOf(d, 1).GetAnalCode(), 28);
  const CVRKCommAnal model = analOf(d, 2);
  EXPECT_EQ(model.GetAnalCode(), 27);
  int series = 0, type = 0;
  model.GetModelCode(series, type);
  EXPECT_EQ(series, 130);
  EXPECT_EQ(type, 0x41);
  EXPECT_EQ(analOf(d, 3).GetAnalCode(), 30);
  EXPECT_EQ(rig.manager->IsWriteCommThread(), 0);
}

TEST_P(Manager, BuildersAppendAndLaterWindowsAreIgnored) {
  QObject other;
  CVRKMakeCommEx* chain = on()->ModeRead(nullptr, w(), 1084);
  EXPECT_EQ(on()->ReadVersion(chain, &other, 3, 1085), chain);
  EXPECT_EQ(on()->SetBreakPointStep(chain, nullptr, 7, 1115), chain);
  ASSERT_EQ(chain->GetCommDataSize(), 3);
  EXPECT_EQ(chain->GetReceiveWindow(), w());
  // The first item fixes the chain's window and reply ID. The later 1085 and 1115 survive only in
  // the wParam of their own items.
  EXPECT_EQ(chain->GetFirstReplyID(), 1084);
  const std::pair<int, int> expected[] = {{30, 1084}, {29, 1085}, {78, 1115}};
  for (int i = 0; i < 3; ++i) {
    // The command code is in the low 16 bits and the reply ID in the high 16. The first item holds
    // 1084 * 65536 + 30 = 71041054, which splits back into 30 and 1084.
    const quint32 wp = chain->GetCommData(i)->GetwParam();
    EXPECT_EQ(static_cast<int>(wp & 0xFFFF), expected[i].first);
    EXPECT_EQ(static_cast<int>(wp >> 16), expected[i].second);
  }
  EXPECT_EQ(chain->GetCommData(2)->GetCallText(), QStringLiteral("SetBreakPointStep(7)"));
  EXPECT_EQ(chain->GetCommData(3), nullptr);
  EXPECT_EQ(chain->IsSendedPackitOK(), 0);  // not sent yet
  // The chain never went through WriteComm, so it still belongs to the test.
  delete chain;
  // A null window gives a chain without receive window.
  std::unique_ptr<CVRKMakeCommEx> none(on()->Stop(nullptr, nullptr, 1118));
  EXPECT_EQ(none->GetReceiveWindow(), nullptr);
}

struct FaultCase {
  const char* name;
  Fault fault;
  // Passed on as the last argument of inject: the delay for the late answer, 0 for the other
  // cases.
  int param;
  // The wParam expected with UM_COMM_ERROR. An answer that comes too late counts the same as none,
  // so both give -1.
  int error;
};

TEST_P(Manager, EachFaultArrivesAsItsErrorWithItsChain) {
  const FaultCase cases[] = {
      {"no answer", Fault::NoAnswer, 0, -1},    {"late answer", Fault::Delay, 1000, -1},
      {"link drop", Fault::LinkDrop, 0, -2},    {"bad bcc", Fault::BadBcc, 0, -3},
      {"other code", Fault::OtherCode, 0, -4},  {"truncated", Fault::Truncated, 0, -5},
  };
  for (const FaultCase& c : cases) {
    // Each case needs its own rig: once a link has dropped, later chains on it are not sent, which
    // would spoil the cases after "link drop".
    Rig r(GetParam());
    // The fault is tied to code 30, so it hits the ModeRead at the head of the chain. The ENQ
    // behind it then stays unsent, which is why the log holds one entry.
    r.sim->inject(30, c.fault, 1, c.param);
    CVRKMakeCommEx* chain = r.online()->ModeRead(nullptr, &r.window, 1064);
    r.online()->ENQ(chain, &r.window, 1064);
    Delivered& d = r.run(chain);
    EXPECT_EQ(d.message, kv::UM_COMM_ERROR) << c.name;
    EXPECT_EQ(d.wParam, c.error) << c.name;
    ASSERT_EQ(d.chain.get(), chain) << c.name;
    EXPECT_EQ(d.chain->IsSendedPackitOK(), 0) << c.name;
    QString sent;
    EXPECT_EQ(d.chain->GetSendBuffer(1, sent), 0) << c.name << ": items after an error are not sent";
    EXPECT_EQ(r.sim->log().size(), 1u) << c.name;
  }
}

TEST_P(Manager, AfterTheLinkWasLostLaterChainsAreNotSent) {
  rig.sim->inject(10, Fault::LinkDrop);
  EXPECT_EQ(rig.run(on()->ENQ(nullptr, w(), 1064)).wParam, -2);
  Delivered& later = rig.run(on()->ModeRead(nullptr, w(), 1064));
  // A chain that could not be sent still comes back, as a reply with its first code and not as an
  // error. The window has to look at IsSendedPackitOK, 0 here, to tell it from an answered chain.
  EXPECT_EQ(later.message, kv::UM_COMM_REPLY);
  EXPECT_EQ(later.wParam, 30);
  EXPECT_EQ(later.chain->IsSendedPackitOK(), 0);
  EXPECT_EQ(rig.sim->log().size(), 1u);
}

TEST_P(Manager, RefusedAndUnusableItemsDoNotStopTheirChain) {
  rig.sim->inject(31, Fault::Refusal, 1, 4);
  CVRKMakeCommEx* chain = on()->ModeRun(nullptr, w(), 1064);
  on()->ReadWordDeviceValue(chain, w(), nullptr, 4, 1064);  // no device: answered here
  on()->ModeRead(chain, w(), 1064);
  Delivered& d = rig.run(chain);
  EXPECT_EQ(d.message, kv::UM_COMM_REPLY);
  EXPECT_EQ(d.chain->IsSendedPackitOK(), 1);
  // A refusal stays inside its item, as code 255 with the injected 4 as error code. The delivery
  // as a whole remains a reply.
  EXPECT_EQ(analOf(d, 0).GetAnalCode(), 255);
  EXPECT_EQ(analOf(d, 0).GetErrorCode(), 4);
  // The item without a device gets error 2 and has no send buffer, so two of the three items reach
  // the controller's log.
  EXPECT_EQ(analOf(d, 1).GetErrorCode(), 2);
  QString sent;
  EXPECT_EQ(d.chain->GetSendBuffer(1, sent), 0);
  EXPECT_EQ(analOf(d, 2).GetPLCMode(), 32);
  EXPECT_EQ(rig.sim->log().size(), 2u);
}

TEST_P(Manager, WriteCommRefusesNullAndUnconnected) {
  EXPECT_EQ(on()->WriteComm(nullptr, 1), 0);
  CVRKCommManager idle(2, nullptr, nullptr, nullptr);
  EXPECT_EQ(idle.GetClassOnline(), idle.GetClassOnline());
  // The chain is deleted by WriteComm (the leak checker watches).
  EXPECT_EQ(idle.GetClassOnline()->WriteComm(idle.GetClassOnline()->ENQ(nullptr, w(), 1064), 1), 0);
  EXPECT_EQ(idle.Create(nullptr), 0);
  EXPECT_EQ(idle.Connect(), 0);  // no window bound
}

TEST_P(Manager, ConnectCanBeRefused) {
  auto sim = std::make_shared<kv::comm::SimController>();
  sim->inject(0, Fault::ConnectRefused);
  CVRKCommManager m(3, nullptr, nullptr, nullptr);
  m.SetManualMode(GetParam() == Mode::Manual);
  m.SetLink(std::make_unique<kv::comm::InProcessLink>(sim));
  ASSERT_EQ(m.Create(w()), 1);
  // The first attempt uses up the injected refusal. The second succeeds on the same manager, with
  // neither link nor window set again.
  EXPECT_EQ(m.Connect(), 0);
  EXPECT_EQ(m.IsConnected(), 0);
  EXPECT_EQ(m.Connect(), 1);
}

TEST_P(Manager, ChainsForAGoneWindowAreDeleted) {
  auto window = std::make_unique<Window>();
  CVRKCommManager m(4, nullptr, nullptr, nullptr);
  m.SetManualMode(GetParam() == Mode::Manual);
  m.SetLink(std::make_unique<kv::comm::InProcessLink>(rig.sim));
  ASSERT_EQ(m.Create(window.get()), 1);
  ASSERT_EQ(m.Connect(), 1);
  ASSERT_EQ(m.GetClassOnline()->WriteComm(m.GetClassOnline()->ModeRead(nullptr, window.get(), 1064), 1), 1);
  // The window goes away after its chain was accepted. In threaded mode the worker may be at any
  // point of the exchange by now.
  window.reset();
  if (GetParam() == Mode::Manual) {
    EXPECT_EQ(m.pump(), 1);
  } else {
    ASSERT_TRUE(QTest::qWaitFor([&] { return m.IsWriteCommThread() == 0; }, 30000));
    QCoreApplication::sendPostedEvents();  // the delivery to the gone window
  }
  // A window that does not take the message leaves the chain to the library.
  QObject deaf;
  CVRKCommManager m2(5, nullptr, nullptr, nullptr);
  // Manual whatever the test parameter is, so that the single pump below handles the chain without
  // any waiting.
  m2.SetManualMode(true);
  m2.SetLink(std::make_unique<kv::comm::InProcessLink>(rig.sim));
  ASSERT_EQ(m2.Create(&deaf), 1);
  ASSERT_EQ(m2.Connect(), 1);
  m2.GetClassOnline()->WriteComm(m2.GetClassOnline()->ModeRead(nullptr, &deaf, 1064), 1);
  EXPECT_EQ(m2.pump(), 1);
}

TEST_P(Manager, HandlerMayDisconnectOrDeleteTheManager) {
  on()->WriteComm(on()->ENQ(nullptr, w(), 1064), 1);
  on()->WriteComm(on()->ModeRead(nullptr, w(), 1064), 1);
  // The callback runs inside the first delivery, while the second chain is still outstanding.
  // DisConnect has to drop that one.
  rig.window.onMessage = [&] { rig.manager->DisConnect(); };
  // Waiting without events keeps the first result undelivered until the second is finished too.
  // With a normal event loop the handler could run while the second was still being sent, and
  // dropping a finished chain would go untested.
  if (GetParam() == Mode::Threaded) {
    // Let both finish before the first is delivered.
    ASSERT_TRUE(waitWithoutEvents([&] { return rig.manager->IsWriteCommThread() == 0; }));
  }
  rig.settle(1);
  EXPECT_EQ(rig.manager->IsConnected(), 0);
  ASSERT_TRUE(rig.quiet());
  EXPECT_EQ(rig.window.got.size(), 1u);

  Rig other(GetParam());
  other.online()->WriteComm(other.online()->ENQ(nullptr, &other.window, 1064), 1);
  other.online()->WriteComm(other.online()->ModeRead(nullptr, &other.window, 1064), 1);
  other.window.onMessage = [&] { other.manager.reset(); };
  if (GetParam() == Mode::Threaded) {
    ASSERT_TRUE(waitWithoutEvents([&] { return other.manager->IsWriteCommThread() == 0; }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return other.manager == nullptr; }, 30000));
  } else {
    // The handler destroys the manager while its own pump is still on the stack, so pump must not
    // touch a member after such a delivery.
    other.manager->pump();
  }
  EXPECT_EQ(other.window.got.size(), 1u);
  EXPECT_EQ(other.manager, nullptr);
}

TEST(ManagerQueue, FlagZeroOvertakesQueuedChainsButNotTheOneInFlight) {
  Rig rig(Mode::Threaded);
  // The delay keeps the ENQ in flight while the other four chains are queued behind it.
  rig.sim->inject(10, Fault::Delay, 1, 250);
  CVRKOnline* on = rig.online();
  ASSERT_EQ(on->WriteComm(on->ENQ(nullptr, &rig.window, 1064), 1), 1);
  // One log entry proves that the ENQ has left the queue. Without this wait a chain with flag 0
  // could still get ahead of it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return rig.sim->log().size() == 1; }, 3000));
  EXPECT_EQ(rig.manager->IsWriteCommThread(), 1);
  on->WriteComm(on->ModeRead(nullptr, &rig.window, 1064), 1);
  on->WriteComm(on->ReadPassword(nullptr, &rig.window, 1064), 1);
  on->WriteComm(on->ModeStop(nullptr, &rig.window, 1064), 0);
  on->WriteComm(on->ModeRun(nullptr, &rig.window, 1064), 0);
  ASSERT_TRUE(rig.settle(5));
  std::vector<int> order;
  for (const Delivered& d : rig.window.got) order.push_back(static_cast<int>(d.wParam));
  // 10 was in flight already. 32 and 31 were written with flag 0 and keep their order among
  // themselves; 30 and 21, queued before them with flag 1, come last.
  EXPECT_EQ(order, (std::vector<int>{10, 32, 31, 30, 21}));
}

TEST(ManagerQueue, ManualModeOrdersTheSameWay) {
  Rig rig(Mode::Manual);
  CVRKOnline* on = rig.online();
  on->WriteComm(on->ENQ(nullptr, &rig.window, 1064), 1);
  on->WriteComm(on->ModeRead(nullptr, &rig.window, 1064), 1);
  on->WriteComm(on->ModeStop(nullptr, &rig.window, 1064), 0);
  // No worker runs in manual mode, so 1 here means that chains are waiting.
  EXPECT_EQ(rig.manager->IsWriteCommThread(), 1);
  ASSERT_TRUE(rig.settle(3));
  std::vector<int> order;
  for (const Delivered& d : rig.window.got) order.push_back(static_cast<int>(d.wParam));
  // Nothing is in flight before settle, so flag 0 passes even the ENQ that was queued first: 32,
  // then 10 and 30.
  EXPECT_EQ(order, (std::vector<int>{32, 10, 30}));
}

TEST(ManagerTeardown, DisConnectWithADelayedChainInFlightReturnsAndNothingArrives) {
  Rig rig(Mode::Threaded);
  rig.manager->SetReplyTimeout(3000);
  // The delay of 2500 is below the reply timeout of 3000 but far above the 1000 allowed for
  // DisConnect, which therefore has to break off the wait and not sit it out.
  rig.sim->inject(30, Fault::Delay, 1, 2500);
  CVRKOnline* on = rig.online();
  on->WriteComm(on->ModeRead(nullptr, &rig.window, 1064), 1);
  on->WriteComm(on->ENQ(nullptr, &rig.window, 1064), 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return rig.sim->log().size() == 1; }, 3000));
  QElapsedTimer timer;
  timer.start();
  rig.manager->DisConnect();
  EXPECT_LT(timer.elapsed(), 1000);
  EXPECT_EQ(rig.manager->IsWriteCommThread(), 0);
  EXPECT_EQ(rig.manager->IsConnected(), 0);
  // A fixed wait: nothing may arrive afterwards, so there is no condition to wait for.
  QTest::qWait(50);
  EXPECT_TRUE(rig.window.got.empty());
  // Still one entry: the disconnect discards the queued ENQ and does not send it first.
  EXPECT_EQ(rig.sim->log().size(), 1u);
  // Writing after the disconnect is refused.
  EXPECT_EQ(on->WriteComm(on->ENQ(nullptr, &rig.window, 1064), 1), 0);
}

TEST(ManagerState, PlainAccessorsAndJobs) {
  CVRKCommManager m(9, nullptr, nullptr, nullptr);
  EXPECT_EQ(m.GetPLCMode(), 0);
  m.SetPLCMode(31);
  EXPECT_EQ(m.GetPLCMode(), 31);
  EXPECT_EQ(m.IsOnlineEditMode(), 0);
  m.GetClassOnline()->MonitorStart(1);
  EXPECT_EQ(m.GetMonitorMode(), 1);
  EXPECT_EQ(m.IsOnlineEditMode(), 1);
  m.SetDebugMode(1);
  // Debug mode overrides monitoring: the monitor is still on here, yet online editing is reported
  // as off.
  EXPECT_EQ(m.IsOnlineEditMode(), 0);
  m.GetClassOnline()->MonitorEnd();
  EXPECT_EQ(m.GetMonitorMode(), 0);
  QStringList texts{QStringLiteral("0001")};
  m.GetClassDownload()->SetNmemonicData(texts);
  // Clearing the caller's list shows that the job holds its own copy.
  texts.clear();
  EXPECT_EQ(m.GetClassDownload()->m_arrayNmemonic, QStringList{QStringLiteral("0001")});
  // This manager was never given a window or connected, so the three jobs are refused with 0.
  EXPECT_EQ(m.GetClassDownload()->DoDownload(), 0);
  EXPECT_EQ(m.GetClassUpload()->DoUpload(nullptr, 1), 0);
  EXPECT_EQ(m.GetClassCompare()->DoCompare(nullptr, 1, 0, 0, 99999), 0);
}

// Only the TEST_P cases run in both modes; the TEST ones pick theirs themselves. modeName supplies
// the suffix of the test names.
INSTANTIATE_TEST_SUITE_P(Both, Manager, ::testing::Values(Mode::Manual, Mode::Threaded), modeName);

}  // namespace
