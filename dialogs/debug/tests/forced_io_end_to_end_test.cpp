// The present-value and forced-I/O dialogs against a simulated controller,
// through the real connection manager and a frame that forwards replies.

#include <QTest>

#include "VRKDebug.h"
#include "comm/VRKCommManager.h"
#include "comm/VRKOnline.h"
#include "comm/link.h"
#include "comm/sim_controller.h"
#include "comm/testing/kvsim_process.h"
#include "comm/testing/reply_forwarder.h"
#include "comm/testing/sim_connection.h"
#include "dialogs/debug/core/VRKChangeValueDialog.h"
#include "dialogs/debug/core/VRKEffectIODialogs.h"
#include "dialogs/debug/tests/debug_fixture.h"
#include "platform/testing/modal_step.h"

namespace {

using debug_test::click;
using debug_test::control;
using debug_test::shownMessages;
using debug_test::shownRows;

using debug_test::kWaitMs;

// Lists one device with a state through Registration and the state buttons.
void listDevice(QDialog* dialog, const char* name, const char* stateButton) {
  // The counter proves that the modal step ran. The step is set up before the click on 19015,
  // because it has to run while that click is still being handled.
  int stepsRan = 0;
  kv::testing::onNextModal(QStringLiteral("dialog19007"), [&](QDialog* d) {
    ++stepsRan;
    control<QLineEdit>(d, "19006")->setText(QString::fromLatin1(name));
    click(d, "1");
  });
  click(dialog, "19015");
  // A failed ASSERT leaves only this helper. The calling test runs on and then fails at its own
  // checks.
  ASSERT_EQ(stepsRan, 1);
  auto* tree = control<QTreeWidget>(dialog, "19014");
  tree->clearSelection();
  // The new device is expected in the last row. It must be the only selected row, since the state
  // button acts on the selection and would otherwise change earlier rows too.
  tree->topLevelItem(tree->topLevelItemCount() - 1)->setSelected(true);
  click(dialog, stateButton);
}

// Connects to an in-process simulator that is put into mode 34 before the connection is made.
// ModeLetterTest pairs 34 with the letter "D" and 31 with "R".
class ForcedInProcess : public debug_test::ShippedMap {
 protected:
  void SetUp() override {
    ShippedMap::SetUp();
    sim->setMode(34);
    ASSERT_TRUE(connection.connect());
  }

  // The count runs from the start of the test, not from the previous wait, so successive waits ask
  // for 1, 2 and 3.
  bool waitForwarded(std::size_t count) { return connection.waitForwarded(count, kWaitMs); }

  // Must stay ahead of the three references below: members are initialised in declaration order,
  // and the references bind to parts of this object.
  kv::testing::SimConnection connection{&devices.map};
  std::shared_ptr<kv::comm::SimController>& sim = connection.sim;
  kv::testing::ReplyForwarder& frame = connection.frame;
  CVRKCommManager& manager = connection.manager;
};

// Three replies are expected in turn: the read on opening, the write, and the read on refresh.
// Waiting for each keeps the next click from overtaking it.
TEST_F(ForcedInProcess, AppliedTableReachesTheControllerAndComesBack) {
  kv::testing::ScopedMessageBoxes boxes;
  CVRKEffectIOSetupDialog dialog(&devices.map, &manager);
  dialog.show();
  ASSERT_TRUE(waitForwarded(1));
  EXPECT_EQ(dialog.GetPLCMode(), "D");
  EXPECT_TRUE(shownRows(&dialog).empty());

  listDevice(&dialog, "Y0000", "19004");  // Off
  listDevice(&dialog, "X0001", "19005");  // On
  click(&dialog, "19027");
  ASSERT_TRUE(waitForwarded(2));
  EXPECT_EQ(shownMessages(boxes), std::vector<int>{VRKDebugMessages::kForcedWritten});
  const auto table = sim->effectIO();
  ASSERT_EQ(table.size(), 2u);
  // Code 0x14 belongs to the Y device and 0x10 to the X device. State 0 is Off and 1 is On, and
  // the entries keep the order of the rows.
  EXPECT_EQ(table[0].code, 0x14);
  EXPECT_EQ(table[0].address, static_cast<quint32>(bit("Y0000")->GetAddr()));
  EXPECT_EQ(table[0].state, 0);
  EXPECT_EQ(table[1].code, 0x10);
  EXPECT_EQ(table[1].address, static_cast<quint32>(bit("X0001")->GetAddr()));
  EXPECT_EQ(table[1].state, 1);

  click(&dialog, "19017");  // Delete All: only the controller can bring them back
  click(&dialog, "19025");
  ASSERT_TRUE(waitForwarded(3));
  EXPECT_EQ(shownRows(&dialog), (std::vector<QStringList>{{"1", "Y00000", "Off"}, {"2", "X00001", "On"}}));
  // Reads and writes share the id 1064, so only the number of replies tells the steps apart.
  EXPECT_EQ(frame.forwardedIds, (std::vector<int>{1064, 1064, 1064}));
}

// Y0000 follows X0000 while the program scans, so a 0 at the end can only come from the forced
// entry.
TEST_F(ForcedInProcess, AForcedOutputStaysOffWhileTheProgramRuns) {
  namespace payload = kv::comm::payload;
  // LOAD X0000 / OUT Y0000 / END, with the forms the controller runs.
  const auto operand = [&](const char* name) {
    // Splits a bit address into a word and a bit within it. For example, bit address 19 gives the
    // word one past the direct address, and bit 3.
    CVRKDeviceEntity* d = bit(name);
    return payload::Operand{false, d->GetDirectAddr() + d->GetBitAddr() / 16, d->GetBitAddr() % 16, 0};
  };
  const auto form = [](int id, std::vector<payload::Operand> operands) {
    payload::ExecForm f;
    f.id = id;
    f.operands = std::move(operands);
    return payload::execForm(f);
  };
  sim->setProgram({{0, 1, "0010", form(0x10, {operand("X0000")})},
                   {1, 1, "0040", form(0x40, {operand("Y0000")})},
                   {2, 1, "FFFF", form(0xFFFF, {})}});
  const auto y0 = [&] {
    const payload::Operand y = operand("Y0000");
    return (sim->memory(y.word) >> y.bit) & 1u;
  };
  const payload::Operand x = operand("X0000");
  // ORs the bit in, so the other 15 inputs of the word keep their values.
  sim->poke(x.word, static_cast<quint16>(sim->memory(x.word) | (1u << x.bit)));
  sim->setMode(31);
  sim->advanceScans(2);
  // Without this check, the 0 expected at the end could also mean that the program never ran.
  ASSERT_EQ(y0(), 1u);  // the program runs
  sim->setMode(34);

  kv::testing::ScopedMessageBoxes boxes;
  CVRKEffectIOSetupDialog dialog(&devices.map, &manager);
  dialog.show();
  ASSERT_TRUE(waitForwarded(1));
  listDevice(&dialog, "Y0000", "19004");  // Off
  click(&dialog, "19027");
  ASSERT_TRUE(waitForwarded(2));
  EXPECT_EQ(shownMessages(boxes), std::vector<int>{VRKDebugMessages::kForcedWritten});
  sim->setMode(31);
  sim->advanceScans(3);
  // X0000 is still on, so the program alone would give 1 here.
  EXPECT_EQ(y0(), 0u);
}

TEST_F(ForcedInProcess, WordWriteOfANegativeValueReachesTheWord) {
  CVRKChangeValueDialog dialog(&devices.map, &manager, word("D0010"));
  control<QLineEdit>(&dialog, "19123")->setText(QStringLiteral("-5"));
  click(&dialog, "1");
  const int address = word("D0010")->GetDirectAddr();
  // A word holds 16 bits, so -5 is stored as 0x10000 - 5 = 0xFFFB.
  ASSERT_TRUE(QTest::qWaitFor([&] { return sim->memory(address) == 0xFFFB; }, kWaitMs));
  // The reply has no window: the frame takes it.
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return frame.droppedReplies + static_cast<int>(frame.own.size()) == 1; }, kWaitMs));
  EXPECT_TRUE(frame.forwardedIds.empty());
}

// kvsim as its own process, over TCP.
TEST(ForcedOverTcp, ApplicationThenRefreshShowsTheEntry) {
  kv::testing::ShippedDeviceMap devices(debug_test::kSeries, debug_test::kType);
  ASSERT_TRUE(devices.Loaded());
  kv::testing::KvsimProcess kvsim;
  ASSERT_TRUE(kvsim.started());
  // Declared before the manager and therefore destroyed after it, so the manager never outlives
  // the frame it was created with.
  kv::testing::ReplyForwarder frame;
  CVRKCommManager manager(1, nullptr, &devices.map, nullptr);
  ASSERT_EQ(manager.Create(&frame), 1);
  ASSERT_EQ(manager.Connect(), 1);
  {
    // The inner block destroys the dialog, which uses the manager, before the manager disconnects.
    kv::testing::ScopedMessageBoxes boxes;
    CVRKEffectIOSetupDialog dialog(&devices.map, &manager);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame.forwardedIds.size() == 1; }, kWaitMs));
    listDevice(&dialog, "Y0003", "19021");  // Free
    click(&dialog, "19027");
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame.forwardedIds.size() == 2; }, kWaitMs));
    click(&dialog, "19017");
    click(&dialog, "19025");
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame.forwardedIds.size() == 3; }, kWaitMs));
    EXPECT_EQ(shownRows(&dialog), (std::vector<QStringList>{{"1", "Y00003", "Free"}}));
    EXPECT_EQ(shownMessages(boxes), std::vector<int>{VRKDebugMessages::kForcedWritten});
  }
  manager.DisConnect();
}

}  // namespace
