// The engineer's path, step 6: the same path against kvsim, over TCP and
// over its pseudo-terminal.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QRadioButton>

#include "comm/testing/kvsim_process.h"
#include "main/testing/engineer_path_fixture.h"

namespace engineer_path {

// Writes, runs and monitors the first rung on the controller the profile
// names, turns X0 on by "Change Present value" and sees Y0 follow, then
// disconnects, reads the program back and edits its first contact.
void EngineerPath::OnlineRoundTrip(const char* step, int series, int type) {
  ASSERT_TRUE(program.NewProject(series, type)) << step;
  ASSERT_NO_FATAL_FAILURE(DrawFirstRung()) << step;
  // The list and the ladder are captured before anything goes online; they are what the program
  // read back from the controller is compared with further down.
  const QStringList written = List();
  const QStringList writtenLadder = kv::testing::LadderLines(program.Project());
  ASSERT_NO_FATAL_FAILURE(GoOnlineWriteRunMonitor()) << step;

  // This pointer belongs to the project open now, so it is polled only before Open from PLC makes
  // another project the active one.
  CVRKDeviceEntity* y0 = DeviceOf(program.Project(), "Y00000");
  ASSERT_NE(y0, nullptr);
  {
    DialogDriver dialogs(5000);
    dialogs.Queue([](QDialog& dialog) {
      auto* bit = dialog.findChild<QRadioButton*>(QStringLiteral("19010"));
      if (bit != nullptr) bit->click();
      EXPECT_TRUE(DialogDriver::TypeInto(dialog, QStringLiteral("19006"), QStringLiteral("X0")));
      auto* on = dialog.findChild<QRadioButton*>(QStringLiteral("19122"));
      if (on != nullptr) on->click();
      dialog.findChild<QPushButton*>(QStringLiteral("1"))->click();
      // The second button is clicked only if the first left the dialog visible, so the dialog does
      // not stay open and hold up the wait below.
      if (dialog.isVisible()) dialog.findChild<QPushButton*>(QStringLiteral("2"))->click();
    });
    ASSERT_TRUE(kv::testing::ClickBackIntoLadder(program));
    Command(Qt::CTRL | Qt::Key_I);
    ASSERT_TRUE(dialogs.WaitUntilAnswered()) << step << ": Change Present value (Ctrl+I)";
  }
  // The rung is X0 and not X1 driving Y0. X1 is left off, so X0 = 1 gives 1 and not 0 = 1, and the
  // monitored value of Y0 has to go from 0 to 1.
  EXPECT_TRUE(WaitFor([&] { return y0->GetCurrValue() == 1; }, 10000)) << step << ": X0 set on, Y0 follows";

  ASSERT_TRUE(kv::testing::ClickOnMainWindow(program));
  Command(Qt::Key_F12);
  ASSERT_TRUE(WaitFor([&] { return program.Frame().GetCommManager() == nullptr; })) << step << ": disconnect (F12)";

  // With the modified flag cleared, Open from PLC has no save question to ask; a box here would
  // also fail the check at the end that none was shown.
  program.Project()->SetModified(0);
  ASSERT_TRUE(kv::testing::Trigger(program, CVRKProjectCommands::kOpenFromPlc)) << step << ": Open from PLC";
  // A null manager only says that the reading is over, not that it succeeded; the project and its
  // contents are checked next.
  ASSERT_TRUE(WaitFor([&] { return program.Frame().GetTransfer().GetOpenFromPlcManager() == nullptr; }, 30000))
      << step << ": the reading ends";
  CVRKDocEntity* read = kv::testing::ActiveProject(program.Frame());
  ASSERT_NE(read, nullptr) << step << ": the program read back\n" << Lines(kv::testing::OutputLines(program.Frame()));
  EXPECT_EQ(kv::testing::LadderLines(read), writtenLadder) << step << ": the ladder read back";
  EXPECT_EQ(kv::testing::InstructionListOf(read), written) << step << ": the list read back";
  // The program read back edits like a typed one.
  ASSERT_TRUE(program.ClickLadderCell(0, 0));
  EXPECT_TRUE(EditCell(QStringLiteral("18040"), QStringLiteral("X7"))) << step << ": the contact's dialog takes OK";
  // The edit is polled for, and the empty check guards list[0]. X7 as typed is listed with five
  // digits, as X00007.
  EXPECT_TRUE(WaitFor([&] {
    const QStringList list = kv::testing::InstructionListOf(read);
    return !list.isEmpty() && list[0] == QLatin1String("LOAD X00007");
  })) << step << ": the edit\n" << Lines(kv::testing::InstructionListOf(read));
  read->SetModified(0);
  EXPECT_TRUE(boxes.shown().empty()) << BoxTexts();
}

}  // namespace engineer_path

namespace {

using namespace engineer_path;

// The suite (the ctest entry) of this part of the path.
class EngineerPathKvsim : public EngineerPath {};

TEST_F(EngineerPathKvsim, Step6_KvsimOverTcp) {
  kv::testing::KvsimProcess kvsim;
  ASSERT_TRUE(kvsim.started()) << "step 6: kvsim starts";
  OnlineRoundTrip("step 6, kvsim over TCP");
}

TEST_F(EngineerPathKvsim, Step6_KvsimOfTheOtherSeriesOverTcp) {
  kv::testing::KvsimProcess kvsim({QStringLiteral("--series"), QStringLiteral("138"), QStringLiteral("--type"),
                                   QStringLiteral("B")});
  ASSERT_TRUE(kvsim.started()) << "step 6: kvsim 138/B starts";
  // The project gets the same series and type that kvsim was started with.
  OnlineRoundTrip("step 6, kvsim 138/B over TCP", 138, 'B');
}

TEST_F(EngineerPathKvsim, Step6_KvsimOverItsPseudoTerminal) {
  kv::testing::KvsimProcess kvsim({QStringLiteral("--serial-pty")});
  ASSERT_TRUE(kvsim.started()) << "step 6: kvsim starts";
  // The port name is known only once kvsim prints it, and it has to be set before the round trip
  // connects.
  const QString port = kvsim.waitForLine("kvsim serial port ");
  ASSERT_FALSE(port.isEmpty()) << "step 6: kvsim names its pseudo-terminal";
  kvsim.useSerialPort(port);
  OnlineRoundTrip("step 6, kvsim over its pseudo-terminal");
}

}  // namespace
