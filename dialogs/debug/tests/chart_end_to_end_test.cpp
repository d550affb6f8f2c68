// The time chart and the trigger against a simulated controller, through the
// real connection manager, with a frame that forwards replies and answers
// the monitoring queries from the registered lists.

#include <QTest>
#include <QTimer>

#include "comm/VRKCommAnal.h"
#include "comm/VRKCommManager.h"
#include "comm/VRKOnline.h"
#include "comm/link.h"
#include "comm/payload.h"
#include "comm/sim_controller.h"
#include "comm/testing/kvsim_process.h"
#include "comm/testing/reply_forwarder.h"
#include "comm/testing/sim_connection.h"
#include "dialogs/debug/core/VRKTimeChart.h"
#include "dialogs/debug/core/VRKTrigger.h"
#include "dialogs/debug/tests/debug_fixture.h"
#include "foundation/shared_data/VRKDataArray.h"

namespace {

using debug_test::kWaitMs;

class ChartInProcess : public debug_test::ShippedMap {
 protected:
  void SetUp() override {
    ShippedMap::SetUp();
    sim->setMode(34);
    manager.SetMonitorPeriod(20);
    // The frame answers monitoring queries from the lists registered here. Without this entry the
    // chart's devices would never receive new values.
    frame.monitorLists.push_back(&list);
    ASSERT_TRUE(connection.connect());
    manager.SetDebugMode(1);
    manager.MonitorStart(1);
  }

  CVRKDataArray list;  // outlives the connection that monitors it
  kv::testing::SimConnection connection{&devices.map};
  // These references point into connection, so they must be declared after it; members are
  // initialised in the order of declaration.
  std::shared_ptr<kv::comm::SimController>& sim = connection.sim;
  kv::testing::ReplyForwarder& frame = connection.frame;
  CVRKCommManager& manager = connection.manager;
};

// LOAD X0000 / TON T000 50 / END in the controller's execution form.
std::vector<kv::comm::SimController::Instruction> TimerProgram(CVRKDeviceEntity* x, CVRKDeviceEntity* tWord,
                                                               CVRKDeviceEntity* tBit) {
  namespace p = kv::comm::payload;
  p::ExecForm load{0x10, {{false, x->GetDirectAddr(), x->GetBitAddr(), 0}}, false, 0, 0};
  // The first operand is an address, the timer's word. The second is marked true and carries the
  // constant 50 in its last field.
  p::ExecForm ton{0x880,
                  {{false, tWord->GetDirectAddr(), 0, 0}, {true, 0, 0, 50}},
                  true,
                  tBit->GetDirectAddr(),
                  tBit->GetBitAddr()};
  p::ExecForm end{0xFFFF, {}, false, 0, 0};
  // Each entry starts with its step number and length, and the steps must join up: LOAD takes step
  // 0, TON steps 1 to 3, and END stands at 4.
  return {{0, 1, "0010", p::execForm(load)}, {1, 3, "0880", p::execForm(ton)}, {4, 1, "FFFF", p::execForm(end)}};
}

TEST_F(ChartInProcess, RunningChartShowsTheTimerCountingAndClosingEndsMonitoring) {
  CVRKDeviceEntity* x = bit("X0000");
  CVRKDeviceEntity* t = word("T000");
  CVRKDeviceEntity* tBit = bit("T000");
  ASSERT_TRUE(x != nullptr && t != nullptr && tBit != nullptr);
  sim->setProgram(TimerProgram(x, t, tBit));
  // The input's bit is set by OR, so the other bits of its word keep their values. With X0000 on,
  // the timer is free to count.
  sim->poke(x->GetDirectAddr(), static_cast<quint16>(sim->memory(x->GetDirectAddr()) | (1u << x->GetBitAddr())));
  sim->setMode(31);
  sim->startClock(10);
  list.Add(t);
  {
    CVRKTimeChartDialog chart(&devices.map, &manager, &list);
    chart.show();
    chart.OnStart();
    auto shownValues = [&] {
      std::vector<quint32> values;
      for (int i = 0; i < 1000; ++i) {
        const quint32 v = chart.Channel(0)->GetSamples().At(i);
        // Empty slots are skipped and runs of equal values are reduced to one: samples 0, 0, 1, 1,
        // 2 give 0, 1, 2.
        if (v != kv::debug::ChartSamples::kNoSample && (values.empty() || values.back() != v)) values.push_back(v);
      }
      return values;
    };
    // The wait keeps the event loop running, which the timers and replies depend on. Three
    // different values are enough to show that the chart follows the count.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownValues().size() >= 3; }, kWaitMs));
    const std::vector<quint32> values = shownValues();
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    EXPECT_GT(values.back(), 0u);
  }
  sim->stopClock();
  // OnStop was never called; leaving the scope destroyed the running chart, and that alone must
  // end monitoring.
  EXPECT_EQ(manager.GetMonitorMode(), 0);
}

TEST_F(ChartInProcess, TriggersYesSetsTheBitInTheController) {
  kv::testing::ScopedMessageBoxes boxes;
  // The answer has to be queued first, because OnChangeValue asks its question before it returns.
  boxes.answer(kv::Answer::Yes);
  CVRKDeviceEntity* x = bit("X0001");
  CVRKTriggerRunDialog run(&manager, x, kv::debug::Edge::Rising, 0);
  run.OnChangeValue();
  const int word = x->GetDirectAddr();
  // X0001 is bit 1 of its word, hence the mask 0x2. The write travels through the connection, so
  // the simulator's memory is polled and not read just once.
  ASSERT_TRUE(QTest::qWaitFor([&] { return (sim->memory(word) & 0x2) != 0; }, kWaitMs));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !frame.forwardedIds.empty(); }, kWaitMs));
  EXPECT_EQ(frame.forwardedIds.front(), 1138);
}

TEST(ChartOverTcp, TriggersYesReachesKvsim) {
  kv::testing::ShippedDeviceMap devices(debug_test::kSeries, debug_test::kType);
  ASSERT_TRUE(devices.Loaded());
  kv::testing::KvsimProcess kvsim;
  ASSERT_TRUE(kvsim.started());
  // Declared before the manager, the frame is destroyed after it and so outlives the connection
  // that sends it replies.
  kv::testing::ReplyForwarder frame;
  CVRKCommManager manager(1, nullptr, &devices.map, nullptr);
  ASSERT_EQ(manager.Create(&frame), 1);
  ASSERT_EQ(manager.Connect(), 1);
  CVRKDeviceEntity* x = devices.map.GetDeviceEntity(QStringLiteral("X0001"), 1);
  ASSERT_NE(x, nullptr);
  {
    kv::testing::ScopedMessageBoxes boxes;
    boxes.answer(kv::Answer::Yes);
    CVRKTriggerRunDialog run(&manager, x, kv::debug::Edge::Rising, 0);
    run.OnChangeValue();
    // The dialog stays open until the reply to the write has arrived, so the read that follows
    // finds the new value.
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame.forwardedIds.size() == 1; }, kWaitMs));
  }
  CVRKOnline* online = manager.GetClassOnline();
  // The word holding the bit is read back over the same connection, since the memory of a separate
  // process can't be looked at directly.
  ASSERT_EQ(online->WriteComm(online->ReadWordDeviceValue(nullptr, &frame, x->GetWordDeviceEntity(), 1, 1064), 1),
            1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !frame.own.empty(); }, kWaitMs));
  EXPECT_EQ(frame.own.front()->IsSendedPackitOK(), 1);
  CVRKCommAnal read;
  read.Anal(frame.own.front().get());
  // The decoded reply must hold exactly one word before its first element is read.
  ASSERT_EQ(read.GetDWordArray().size(), 1u);
  EXPECT_EQ(read.GetDWordArray()[0] & 0x2, 0x2u);  // X00001 is bit 1 of its word
  manager.DisConnect();
}

}  // namespace
