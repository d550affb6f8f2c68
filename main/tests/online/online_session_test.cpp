// Online sessions through the assembled program.
//
// A connection ending at any moment, each way it can end: kvsim killed
// (SIGKILL, or SIGINT as when it is stopped) under a TCP connection, its
// pseudo-terminal closed under a serial one, Disconnect (F12), and Exit
// with the program started again. At every moment the program goes on
// running, says the connection is lost when it was, empties the mode pane,
// keeps the open project as it was, keeps nothing of the connection's
// debugging (no debug run goes on), and connects again once kvsim is back
// on the same port; the next connection then debugs in full: Step In,
// Debug-1 scan, Run and Debug-Scan each reach the controller, which
// answers them. One table a way; its rows are the moments, one after
// another in one session: each row's restarted kvsim serves the next row.
// The controller inside the program stands for a fatal error of the link
// during a debug run: a failed reply and an answer that never comes.
//
// An online edit while the controller inside the program runs: the
// counters and timers of the rungs it left alone go on as they were.
//
// Break points across debug sessions: the marks the program shows are the
// ones the controller holds whenever debugging starts.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

#include "comm/VRKCommData.h"
#include "comm/VRKCommManager.h"
#include "comm/protocol.h"
#include "comm/sim_controller.h"
#include "comm/testing/kvsim_process.h"
#include "dialogs/online/testing/firmware_files.h"
#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/messages/VRKMessageMessages.h"
#include "foundation/messages/VRKMessageStr.h"
#include "ladder_editor/editor/VRKNmemonicEditor.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicDataList.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "main/project/VRKDocEntity.h"
#include "main/shell/MainFrm.h"
#include "main/shell/Resource.h"
#include "main/shell/VRKConnection.h"
#include "main/shell/VRKMonitorDebug.h"
#include "main/shell/VRKTransfer.h"
#include "main/testing/engineer_path_support.h"
#include "main/testing/program_driver.h"
#include "platform/gui/message_box_widgets.h"
#include "platform/message_box.h"
#include "platform/message_traits.h"
#include "platform/settings.h"
#include "platform/testing/modal_step.h"

namespace {

using kv::testing::DialogDriver;
using kv::testing::ProgramDriver;
using kv::testing::WaitFor;

const QString kNoResponse =
    QStringLiteral("There is no response from the main device. The communication has been disconnected.");
const QString kOnlineEditQuestion = QStringLiteral("Do you want to write the change to the PLC while it is running?");
const QString kDisconnected = QStringLiteral("The communication has been disconnected.");
const QString kFirmwareNoResponse =
    QStringLiteral("There is no response from the main device. Please execute the program again after check the system.");

// How the connection ends: the first three lose the link under it.
enum class Way { TcpKilled, TcpInterrupted, PtyClosed, Disconnected, Exited };

const QString kStopped = QStringLiteral("Debug has been executed up to ");
const QString kScanStarted = QStringLiteral("The scan instruction execution has been started.");

std::string JoinedLines(const QStringList& lines) { return lines.join(QLatin1Char('\n')).toStdString(); }

// Answers every box with Yes and notes it; a hook set for a box's text runs
// once, while the box is up. A box whose text is in `real` is the
// program's own modal box, answered by whoever finds it up.
class HookedBoxes : public kv::MessageBoxService {
 public:
  kv::Answer show(const QString& text, const QString& caption, kv::Buttons buttons, kv::Icon icon) override {
    shown << text;
    if (real.contains(text)) return kv::QtMessageBoxService().show(text, caption, buttons, icon);
    if (const auto it = hooks.find(text); it != hooks.end()) {
      const std::function<void()> hook = std::move(it->second);
      hooks.erase(it);
      hook();
    }
    return kv::Answer::Yes;
  }
  QStringList shown;
  QStringList real;
  std::map<QString, std::function<void()>> hooks;
};

// The text of a numbered message of the installed catalogue.
QString Message(int number) {
  QString text;
  CVRKMessageStr().VRKGetMessage(text, number);
  return text;
}

// Presses a button of a dialog up (a message box's standard button, or a
// control by its number).
bool Press(QWidget* dialog, QMessageBox::StandardButton button) {
  auto* box = qobject_cast<QMessageBox*>(dialog);
  QAbstractButton* b = box != nullptr ? box->button(button) : nullptr;
  if (b == nullptr) return false;
  b->click();
  return true;
}
bool Press(QWidget* dialog, const char* control) {
  auto* b = dialog != nullptr ? dialog->findChild<QPushButton*>(QLatin1String(control)) : nullptr;
  if (b == nullptr) return false;
  b->click();
  return true;
}

// Runs `action` once, when a numbered message for which `when` holds
// reaches the window, before the window handles it.
class OnMessage : public QObject {
 public:
  OnMessage(QObject* window, int message, std::function<bool(const kv::WindowMessageEvent&)> when,
            std::function<void()> action)
      : window_(window), message_(message), when_(std::move(when)), action_(std::move(action)) {
    window_->installEventFilter(this);
  }
  ~OnMessage() override {
    if (window_) window_->removeEventFilter(this);
  }
  OnMessage(const OnMessage&) = delete;
  OnMessage& operator=(const OnMessage&) = delete;
  bool Ran() const { return ran_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!ran_ && watched == window_ && event->type() == kv::WindowMessageEvent::eventType()) {
      const auto* message = static_cast<const kv::WindowMessageEvent*>(event);
      if (message->message() == message_ && when_(*message)) {
        ran_ = true;
        action_();
      }
    }
    return false;
  }

 private:
  QPointer<QObject> window_;  // gone with the program when it was ended
  int message_;
  std::function<bool(const kv::WindowMessageEvent&)> when_;
  std::function<void()> action_;
  bool ran_ = false;
};

// The program driven as a user drives it through an online session.
class OnlineSession : public ::testing::Test {
 protected:
  OnlineSession() {
    auto hooked = std::make_unique<HookedBoxes>();
    boxes_ = hooked.get();
    previousBoxes_ = kv::setMessageBoxService(std::move(hooked));
    Started();
  }
  ~OnlineSession() override {
    driver_.reset();
    kv::setMessageBoxService(std::move(previousBoxes_));
  }

  ProgramDriver& Program() const { return *driver_; }
  // The program ends as main() ends it once its window closed, and starts
  // again, with a profile of its own.
  void StartAgain() {
    driver_.reset();
    driver_ = std::make_unique<ProgramDriver>();
    Started();
  }
  CMainFrame& Frame() const { return Program().Frame(); }
  // The open project (a save under a new name gives it a new id).
  CVRKDocEntity* Open() const { return kv::testing::ActiveProject(Frame()); }
  QStringList List() const { return kv::testing::InstructionListOf(Open()); }
  std::string Output() const { return JoinedLines(kv::testing::OutputLines(Frame())); }
  bool Said(const QString& line) {
    const bool found = kv::testing::WaitForOutput(Frame(), line, 30000);
    if (found) kv::testing::ClearOutputForTest(Frame());
    return found;
  }
  // Lines beginning so, in this order, were said.
  bool SaidLines(const QStringList& starts) {
    const bool found = WaitFor(
        [&] {
          qsizetype at = 0;
          const QStringList lines = kv::testing::OutputLines(Frame());
          for (const QString& start : starts) {
            while (at < lines.size() && !lines[at].startsWith(start)) ++at;
            if (at++ >= lines.size()) return false;
          }
          return true;
        },
        30000);
    if (found) kv::testing::ClearOutputForTest(Frame());
    return found;
  }
  int RunFlag() const { return Open()->GetProgramContainer()->Comm_GetDebugPLCRunF5(); }
  void Command(QKeyCombination key) {
    Program().UpdateCommandStates();
    Program().Key(key);
  }
  bool TypeProgram(std::initializer_list<const char*> rows);
  // The ladder's cursor to the first cell of a line.
  void LineStart(int line) {
    for (int i = 0; i < 8; ++i) Program().Key(Qt::Key_Up);
    for (int i = 0; i < line; ++i) Program().Key(Qt::Key_Down);
    Program().Key(Qt::Key_Home);
  }
  bool Quick(QKeyCombination key, const QString& text);
  void Connect(const char* row);
  void Write(const char* row);
  void RunMode(const char* row);
  void Monitor(const char* row);
  void Debug(const char* row);
  void Disconnect(const char* row);
  // A connection just made debugs in full: the controller answers Step In,
  // Debug-1 scan, Run (stopped with Stop Run) and Debug-Scan. Then
  // debugging and monitoring end, and the controller is in STOP.
  void Debugs(const char* row);

  QTemporaryDir dir;
  HookedBoxes* boxes_ = nullptr;

 private:
  void Started() {
    // The confirmation chain goes at once instead of after the 3 s the
    // frame gives a user to read the program check: the tests connect often.
    Program().Frame().GetConnection().SetConnectDelay(0);
  }

  std::unique_ptr<ProgramDriver> driver_ = std::make_unique<ProgramDriver>();
  std::unique_ptr<kv::MessageBoxService> previousBoxes_;
};

class LostLink : public OnlineSession {
 protected:
  void Table(Way way);

  // ---- kvsim ----
  bool Start();
  // The pseudo-terminals of the kvsim just started; a serial connection
  // goes to its controller port.
  bool NamePorts();
  // The connection ends the table's way; LoseNext, once the message being
  // handled is done with, as a user's key or a controller's end comes.
  void Lose();
  void LoseNext();
  // Under a dialog or question that is up: the link goes, and the program
  // has noticed (its connection ended) before the dialog is answered.
  bool LoseUnder();
  bool LinkLost() const { return way_ == Way::TcpKilled || way_ == Way::TcpInterrupted || way_ == Way::PtyClosed; }

  // What the project is just before the link goes.
  struct Project {
    int modified = -1;
    QStringList list;
  };
  Project Now() const { return {Open()->IsModified(), List()}; }
  // What every row finds after the link went, then kvsim back and the
  // connection made again.
  void Lost(const char* row, const Project& before, bool connected);

  // After Exit: the program started again opens the project from its file.
  void Reopened(const char* row, const Project& before);

  std::unique_ptr<kv::testing::KvsimProcess> kvsim_;
  Way way_ = Way::TcpKilled;
  QString firmwarePort_;
  QString path_;
};

bool LostLink::Start() {
  // A scan a minute: a debug run started waits for its break point.
  QStringList arguments{QStringLiteral("--type"), QStringLiteral("E"), QStringLiteral("--scan-ms"),
                        QStringLiteral("60000"), QStringLiteral("--firmware-pty")};
  if (way_ == Way::PtyClosed) arguments << QStringLiteral("--serial-pty");
  kvsim_ = std::make_unique<kv::testing::KvsimProcess>(arguments);
  return kvsim_->started() && NamePorts();
}

bool LostLink::NamePorts() {
  if (way_ == Way::PtyClosed) {
    const QString serial = kvsim_->waitForLine("kvsim serial port ");
    if (serial.isEmpty()) return false;
    kvsim_->useSerialPort(serial);
  }
  firmwarePort_ = kvsim_->waitForLine("kvsim firmware port ");
  return !firmwarePort_.isEmpty();
}

void LostLink::Lose() {
  switch (way_) {
    case Way::TcpKilled: kvsim_->kill(); break;
    case Way::TcpInterrupted:
    case Way::PtyClosed:
      // Stopped as by Ctrl+C: over the pseudo-terminal, its end of the line
      // closes.
      kvsim_->interrupt();
      break;
    case Way::Disconnected:
      kv::testing::ClickOnMainWindow(Program());
      Command(Qt::Key_F12);
      break;
    case Way::Exited: EXPECT_TRUE(kv::testing::Trigger(Program(), resource::ID_APP_EXIT)) << "Exit offered"; break;
  }
}

bool LostLink::LoseUnder() {
  Lose();
  return WaitFor([&] { return Frame().GetCommManager() == nullptr; }, 30000);
}

void LostLink::LoseNext() {
  if (LinkLost()) {
    Lose();
  } else {
    QTimer::singleShot(0, &Frame(), [this] { Lose(); });
  }
}

bool OnlineSession::TypeProgram(std::initializer_list<const char*> rows) {
  if (!kv::testing::ClickBackIntoList(Program())) return false;
  for (const char* row : rows) {
    Program().Key(Qt::Key_Return);
    if (!WaitFor([] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr; })) return false;
    Program().Type(QLatin1String(row));
    Program().Key(Qt::Key_Return);
    if (!WaitFor([&] { return QApplication::focusWidget() == Program().ListEditor(); })) return false;
  }
  return kv::testing::ClickBackIntoLadder(Program());
}

bool OnlineSession::Quick(QKeyCombination key, const QString& text) {
  DialogDriver dialogs(3000);
  dialogs.Queue(DialogDriver::TypeAndOk(QStringLiteral("18040"), text));
  Program().Key(key);
  return dialogs.WaitUntilAnswered(10000) && dialogs.Seen().size() == 1;
}

void OnlineSession::Connect(const char* row) {
  kv::testing::ClearOutputForTest(Frame());
  ASSERT_TRUE(kv::testing::ClickOnMainWindow(Program()));
  ASSERT_TRUE(kv::testing::ConnectByKey(Program())) << row << ": connect (F11)\n" << Output();
  kv::testing::ClearOutputForTest(Frame());
}

void OnlineSession::Write(const char* row) {
  ASSERT_TRUE(kv::testing::Trigger(Program(), kv::transfer_command::kDownload)) << row << ": Download offered";
  ASSERT_TRUE(Said(QStringLiteral("The download has been completed."))) << row << ": the program written\n"
                                                                      << Output();
}

void OnlineSession::RunMode(const char* row) {
  ASSERT_TRUE(kv::testing::Trigger(Program(), kv::online_command::kRun)) << row << ": Run offered";
  ASSERT_TRUE(Said(QStringLiteral("It has been switched to the run mode."))) << row << ": RUN\n" << Output();
}

void OnlineSession::Monitor(const char* row) {
  ASSERT_TRUE(kv::testing::ClickOnMainWindow(Program()));
  Command(Qt::CTRL | Qt::Key_F1);
  ASSERT_TRUE(WaitFor([&] {
    CVRKCommManager* manager = Frame().GetCommManager();
    return manager != nullptr && manager->GetMonitorMode() != 0;
  }, 10000)) << row << ": monitoring (Ctrl+F1)\n" << Output();
}

void OnlineSession::Debug(const char* row) {
  ASSERT_TRUE(kv::testing::Trigger(Program(), kv::online_command::kDebug)) << row << ": Debug offered";
  ASSERT_TRUE(Said(QStringLiteral("It has been shifted to debug mode."))) << row << ": DEBUG\n" << Output();
  ASSERT_TRUE(kv::testing::ClickBackIntoLadder(Program()));
  LineStart(0);
}

void OnlineSession::Disconnect(const char* row) {
  ASSERT_TRUE(kv::testing::ClickOnMainWindow(Program()));
  Command(Qt::Key_F12);
  ASSERT_TRUE(WaitFor([&] { return Frame().GetCommManager() == nullptr; })) << row << ": disconnect (F12)";
}

void LostLink::Lost(const char* row, const Project& before, bool connected) {
  if (way_ == Way::Exited) {
    ASSERT_NO_FATAL_FAILURE(Reopened(row, before));
  } else {
    // The program runs on: its event loop still turns.
    bool turned = false;
    QTimer::singleShot(0, &Frame(), [&turned] { turned = true; });
    EXPECT_TRUE(WaitFor([&] { return turned; }, 10000)) << row << ": the event loop";
    if (connected) {
      if (LinkLost()) {
        EXPECT_TRUE(kv::testing::WaitForOutput(Frame(), kNoResponse, 30000))
            << row << ": the connection is said to be lost\n" << Output();
      }
      if (way_ == Way::Disconnected) {
        EXPECT_EQ(kv::testing::OutputLines(Frame()).count(kDisconnected), 1)
            << row << ": Disconnecting says so once\n" << Output();
      }
      EXPECT_TRUE(WaitFor([&] { return Frame().GetCommManager() == nullptr; }, 10000)) << row << ": no connection";
    }
    EXPECT_EQ(Frame().GetPaneText(1), QString()) << row << ": the mode pane";
    CVRKDocEntity* project = Open();
    ASSERT_NE(project, nullptr) << row << ": the project is still open";
    EXPECT_EQ(project->IsModified(), before.modified) << row << ": the project's modified state";
    EXPECT_EQ(List(), before.list) << row << ": the program";
    EXPECT_EQ(project->GetCommManager(), nullptr) << row;
    EXPECT_EQ(project->GetProgramContainer()->GetMonMode(), 0) << row << ": the views no longer monitor";
    EXPECT_EQ(project->GetProgramContainer()->GetDebugMode(), 0) << row << ": nor debug";
    EXPECT_EQ(RunFlag(), 0) << row << ": no debug run goes on";
  }

  if (LinkLost()) {
    // kvsim comes back on the same port: connecting works again.
    ASSERT_TRUE(kvsim_->restart()) << row << ": kvsim again on port " << kvsim_->port();
    ASSERT_TRUE(NamePorts()) << row;
  }
  ASSERT_NO_FATAL_FAILURE(Connect(row)) << row << ": after the connection ended";
  ASSERT_NO_FATAL_FAILURE(Debugs(row)) << row << ": the next connection";
}

void LostLink::Reopened(const char* row, const Project& before) {
  EXPECT_TRUE(WaitFor([&] { return !Frame().isVisible(); }, 10000)) << row << ": the window closed (Exit)";
  StartAgain();
  // The profile of the program started again names kvsim.
  kvsim_->useTcp();
  ASSERT_TRUE(kv::testing::OpenByKey(Program(), path_)) << row << ": the project opened again";
  EXPECT_EQ(Open()->IsModified(), 0) << row;
  EXPECT_EQ(List(), before.list) << row << ": the program";
  EXPECT_EQ(RunFlag(), 0) << row << ": no debug run goes on";
}

void OnlineSession::Debugs(const char* row) {
  // A connection that ended without the controller going may have left it
  // debugging: RUN first, then the program written.
  if (kv::testing::ControllerMode(Frame()) == kv::plc_mode::kDebug) {
    ASSERT_NO_FATAL_FAILURE(RunMode(row));
  }
  ASSERT_NO_FATAL_FAILURE(Write(row));
  ASSERT_NO_FATAL_FAILURE(Monitor(row));
  ASSERT_NO_FATAL_FAILURE(Debug(row));
  EXPECT_EQ(RunFlag(), 0) << row << ": no debug run goes on";

  Command(Qt::CTRL | Qt::Key_F11);
  ASSERT_TRUE(SaidLines({kStopped})) << row << ": Step In (Ctrl+F11) answered\n" << Output();

  ASSERT_TRUE(kv::testing::Trigger(Program(), kv::monitor_command::kDebugOneScan)) << row << ": Debug-1 scan offered";
  ASSERT_TRUE(SaidLines({kScanStarted, kStopped})) << row << ": Debug-1 scan answered\n" << Output();

  ASSERT_TRUE(kv::testing::ClickBackIntoLadder(Program()));
  Command(Qt::CTRL | Qt::Key_F5);
  ASSERT_TRUE(WaitFor([&] { return RunFlag() != 0; }, 30000)) << row << ": Run (Ctrl+F5) answered\n" << Output();
  Command(Qt::CTRL | Qt::SHIFT | Qt::Key_F5);
  ASSERT_TRUE(SaidLines({kStopped})) << row << ": the run stopped (Ctrl+Shift+F5)\n" << Output();
  EXPECT_EQ(RunFlag(), 0) << row;

  {
    DialogDriver dialogs(3000);
    dialogs.Queue(DialogDriver::TypeAndOk(QStringLiteral("19030"), QStringLiteral("1")));
    ASSERT_TRUE(kv::testing::Trigger(Program(), kv::monitor_command::kDebugScan)) << row << ": Debug-Scan offered";
    ASSERT_TRUE(dialogs.WaitUntilAnswered()) << row << ": one scan asked for";
  }
  // The scan run goes on, or has already stopped where one scan ends.
  ASSERT_TRUE(WaitFor(
      [&] {
        return !kv::testing::OutputContaining(Frame(), kScanStarted).isEmpty() &&
               (RunFlag() != 0 || !kv::testing::OutputContaining(Frame(), kStopped).isEmpty());
      },
      30000))
      << row << ": Debug-Scan answered\n" << Output();
  kv::testing::ClearOutputForTest(Frame());

  ASSERT_TRUE(kv::testing::Trigger(Program(), kv::monitor_command::kStopDebugging)) << row << ": Stop Debugging offered";
  ASSERT_TRUE(Said(QStringLiteral("It has been switched to the stop mode."))) << row << ": debugging ended\n" << Output();
  ASSERT_TRUE(kv::testing::ClickOnMainWindow(Program()));
  Command(Qt::CTRL | Qt::Key_F2);
  ASSERT_TRUE(WaitFor([&] {
    CVRKCommManager* manager = Frame().GetCommManager();
    return manager != nullptr && manager->GetMonitorMode() == 0;
  })) << row << ": monitoring ended (Ctrl+F2)";
}

void LostLink::Table(Way way) {
  way_ = way;
  ASSERT_TRUE(Program().NewProject(130, 'E'));
  ASSERT_TRUE(TypeProgram({"LOAD X0", "ANDN X1", "OUT Y0"}));
  ASSERT_EQ(List(), (QStringList{"LOAD X00000", "ANDN X00001", "OUT Y00000", "END"}));
  // Saved (the first save names the file and draws a new project id): the
  // rows before the online edit find the project unmodified.
  path_ = dir.filePath(QStringLiteral("lost.kvp"));
  {
    DialogDriver dialogs(5000);
    dialogs.Queue(kv::testing::ChooseFile(path_));
    Program().Key(Qt::CTRL | Qt::Key_S);
    ASSERT_TRUE(dialogs.WaitUntilAnswered());
  }
  ASSERT_TRUE(WaitFor([&] { return QFile::exists(path_); }));
  ASSERT_TRUE(WaitFor([&] { return Open() != nullptr && Open()->IsModified() == 0; }));
  ASSERT_TRUE(WaitFor([&] { return kv::testing::ClickBackIntoLadder(Program()); }));
  ASSERT_TRUE(Start());
  ASSERT_NO_FATAL_FAILURE(Connect("start"));
  Project before;

  if (LinkLost()) {
    // Nothing is asked of the controller: the link's end alone is noticed.
    const char* row = "with nothing asked";
    ASSERT_NO_FATAL_FAILURE(Write(row));
    ASSERT_NO_FATAL_FAILURE(RunMode(row));
    before = Now();
    Lose();
    ASSERT_NO_FATAL_FAILURE(Lost(row, before, true));
  }
  {
    const char* row = "while monitoring";
    ASSERT_NO_FATAL_FAILURE(Write(row));
    ASSERT_NO_FATAL_FAILURE(RunMode(row));
    ASSERT_NO_FATAL_FAILURE(Monitor(row));
    before = Now();
    Lose();
    ASSERT_NO_FATAL_FAILURE(Lost(row, before, true));
  }
  {
    const char* row = "a debug run to a break point";
    ASSERT_NO_FATAL_FAILURE(Write(row));
    ASSERT_NO_FATAL_FAILURE(Monitor(row));
    ASSERT_NO_FATAL_FAILURE(Debug(row));
    Command(Qt::CTRL | Qt::Key_F9);
    ASSERT_TRUE(Said(QStringLiteral("The Break Point has been inserted in 0 step."))) << row << "\n" << Output();
    ASSERT_TRUE(kv::testing::ClickBackIntoLadder(Program()));
    Command(Qt::CTRL | Qt::Key_F5);
    ASSERT_TRUE(WaitFor([&] { return RunFlag() != 0; }, 10000)) << row << ": the run goes (Ctrl+F5)\n" << Output();
    before = Now();
    Lose();
    ASSERT_NO_FATAL_FAILURE(Lost(row, before, true));
  }
  if (way_ != Way::Exited) {
    // The step key pressed once the connection has gone.
    const char* row = "a step after the connection went";
    ASSERT_NO_FATAL_FAILURE(Write(row));
    ASSERT_NO_FATAL_FAILURE(Monitor(row));
    ASSERT_NO_FATAL_FAILURE(Debug(row));
    before = Now();
    Lose();
    Command(Qt::CTRL | Qt::Key_F11);
    ASSERT_NO_FATAL_FAILURE(Lost(row, before, true));
  }
  {
    const char* row = "after a step";
    ASSERT_NO_FATAL_FAILURE(Write(row));
    ASSERT_NO_FATAL_FAILURE(Monitor(row));
    ASSERT_NO_FATAL_FAILURE(Debug(row));
    Command(Qt::CTRL | Qt::Key_F11);
    ASSERT_TRUE(SaidLines({kStopped})) << row << ": the step\n" << Output();
    before = Now();
    Lose();
    ASSERT_NO_FATAL_FAILURE(Lost(row, before, true));
  }
  if (LinkLost()) {
    // Under the modal settings no key reaches the window: only the link
    // goes, and the settings close with their connection.
    const char* row = "forced I/O settings open";
    ASSERT_NO_FATAL_FAILURE(Write(row));
    ASSERT_NO_FATAL_FAILURE(Monitor(row));
    ASSERT_NO_FATAL_FAILURE(Debug(row));
    bool opened = false;
    bool stayedOpen = false;
    kv::testing::onNextModal(QStringLiteral("dialog19006"), [&](QDialog* settings) {
      opened = true;
      before = Now();
      Lose();
      QTimer::singleShot(60000, settings, [&stayedOpen, settings] {
        stayedOpen = true;
        settings->reject();
      });
    });
    ASSERT_TRUE(kv::testing::Trigger(Program(), kv::monitor_command::kForcedIO)) << row << ": offered";
    ASSERT_TRUE(WaitFor([&] { return opened; }, 10000)) << row << ": the settings opened";
    EXPECT_TRUE(WaitFor([&] { return QApplication::activeModalWidget() == nullptr; }, 60000))
        << row << ": the settings closed";
    EXPECT_FALSE(stayedOpen) << row << ": the settings closed with the connection";
    ASSERT_NO_FATAL_FAILURE(Lost(row, before, true));
  }
  {
    const char* row = "a download";
    OnMessage lose(&Frame(), kv::UM_COMM_DOWNLOAD_DATA, [](const kv::WindowMessageEvent&) { return true; },
                   [this] { LoseNext(); });
    before = Now();
    ASSERT_TRUE(kv::testing::Trigger(Program(), kv::transfer_command::kDownload)) << row << ": Download offered";
    ASSERT_TRUE(WaitFor([&] { return lose.Ran(); }, 10000)) << row << ": the data was asked for";
    ASSERT_NO_FATAL_FAILURE(Lost(row, before, true));
  }
  if (LinkLost()) {
    // The read holds the window until it has ended: no key reaches the
    // window meanwhile, only the link can go.
    const char* row = "an upload";
    // Once the controller said it has no password, before the read.
    const auto passwordRead = [](const kv::WindowMessageEvent& message) {
      const CVRKMakeCommEx* chain = kv::argsOf<kv::wm::UM_COMM_REPLY>(message).lParam;
      const CVRKCommData* item = chain != nullptr ? chain->GetCommData(0) : nullptr;
      return item != nullptr && item->GetRequestCode() == 21;
    };
    OnMessage lose(&Frame(), kv::UM_COMM_REPLY, passwordRead, [this] { LoseNext(); });
    before = Now();
    ASSERT_TRUE(kv::testing::Trigger(Program(), kv::transfer_command::kUpload)) << row << ": Upload offered";
    ASSERT_TRUE(WaitFor([&] { return lose.Ran(); }, 10000)) << row << ": the password was read";
    ASSERT_NO_FATAL_FAILURE(Lost(row, before, true));
  }
  if (LinkLost()) {
    // Under the question's box no key reaches the window: only the link
    // goes.
    const char* row = "an online edit's write";
    ASSERT_NO_FATAL_FAILURE(Write(row));
    ASSERT_NO_FATAL_FAILURE(RunMode(row));
    ASSERT_NO_FATAL_FAILURE(Monitor(row));
    bool asked = false;
    boxes_->hooks[kOnlineEditQuestion] = [&] {
      asked = true;
      before = Now();  // the edit is in the project
      Lose();
    };
    ASSERT_TRUE(kv::testing::ClickBackIntoLadder(Program()));
    LineStart(0);
    ASSERT_TRUE(Quick(Qt::Key_F3, QStringLiteral("X7"))) << row << ": the contact X0 becomes X7";
    ASSERT_TRUE(WaitFor([&] { return asked; }, 10000)) << row << ": the write is asked for\n" << Output();
    EXPECT_EQ(before.modified, 1) << row;
    EXPECT_EQ(before.list, (QStringList{"LOAD X00007", "ANDN X00001", "OUT Y00000", "END"})) << row;
    ASSERT_NO_FATAL_FAILURE(Lost(row, before, true));
  }
  if (LinkLost()) {
    // The question of an online edit is up while the link goes, and is
    // answered once the program has noticed: nothing is written, the edit
    // stays in the project, and Yes says that the PLC is not connected.
    const struct {
      const char* row;
      QMessageBox::StandardButton button;
      const char* contact;
    } answers[] = {{"an online edit's question answered Yes", QMessageBox::Yes, "X5"},
                   {"an online edit's question answered No", QMessageBox::No, "X4"},
                   {"an online edit's question answered Cancel", QMessageBox::Cancel, "X3"}};
    for (const auto& a : answers) {
      // What ends the link makes no difference once it has ended: No and
      // Cancel are answered under one way of ending it only.
      if (a.button != QMessageBox::Yes && way_ != Way::TcpKilled) continue;
      const char* row = a.row;
      ASSERT_NO_FATAL_FAILURE(Write(row));
      ASSERT_NO_FATAL_FAILURE(RunMode(row));
      ASSERT_NO_FATAL_FAILURE(Monitor(row));
      boxes_->real = {kOnlineEditQuestion};
      boxes_->shown.clear();
      bool lostUnder = false;
      bool pressed = false;
      {
        DialogDriver dialogs(30000);
        dialogs.Queue(DialogDriver::TypeAndOk(QStringLiteral("18040"), QLatin1String(a.contact)));
        dialogs.Queue([&](QDialog& question) {
          before = Now();  // the edit is in the project
          lostUnder = LoseUnder();
          pressed = Press(&question, a.button);
        });
        ASSERT_TRUE(kv::testing::ClickBackIntoLadder(Program()));
        LineStart(0);
        Program().Key(Qt::Key_F3);
        ASSERT_TRUE(dialogs.WaitUntilAnswered(60000)) << row << "\n" << JoinedLines(dialogs.Seen());
        EXPECT_EQ(dialogs.Seen().size(), 2) << row << "\n" << JoinedLines(dialogs.Seen());
      }
      boxes_->real.clear();
      EXPECT_TRUE(lostUnder) << row << ": the connection ended under the question";
      EXPECT_TRUE(pressed) << row;
      EXPECT_EQ(before.modified, 1) << row;
      EXPECT_EQ(before.list.value(0), QStringLiteral("LOAD X0000") + QLatin1String(a.contact).right(1)) << row;
      EXPECT_EQ(boxes_->shown.contains(Message(VRKMessageMessages::kNotConnected)), a.button == QMessageBox::Yes)
          << row << "\n" << JoinedLines(boxes_->shown);
      ASSERT_NO_FATAL_FAILURE(Lost(row, before, true));
    }
  }
  if (LinkLost()) {
    // A dialog of the debugging library, or a step of one, is up while the
    // link goes; once the program has noticed, the dialog is answered: no
    // request goes (no trigger watch starts, no scan runs, no break list
    // is written) and the user reads that the PLC is not connected.
    const struct {
      const char* row;
      int command;
      std::size_t loseAt;  // the step under whose dialog the link goes
      std::vector<std::function<void(QDialog&)>> steps;
    } moments[] = {
        {"the trigger's setup open",
         kv::monitor_command::kTrigger,
         0,
         {[](QDialog& setup) {
           EXPECT_TRUE(DialogDriver::TypeInto(setup, QStringLiteral("19006"), QStringLiteral("X6")));
           EXPECT_TRUE(DialogDriver::PressOk(setup));
         }}},
        {"Debug-Scan's dialog open",
         kv::monitor_command::kDebugScan,
         0,
         {[](QDialog& scan) {
           EXPECT_TRUE(DialogDriver::TypeInto(scan, QStringLiteral("19030"), QStringLiteral("1")));
           EXPECT_TRUE(DialogDriver::PressOk(scan));
         }}},
        {"Debug-Bit open",
         kv::monitor_command::kDebugBit,
         0,
         {[](QDialog& list) {
           EXPECT_TRUE(Press(&list, "19104"));  // Apply to PLC
           EXPECT_TRUE(Press(&list, "1"));      // Close
         }}},
        {"Debug-Word's register dialog open",
         kv::monitor_command::kDebugWord,
         1,
         {[](QDialog& list) { QTimer::singleShot(0, &list, [&list] { Press(&list, "19099"); }); },
          [](QDialog& pick) {
            EXPECT_TRUE(DialogDriver::TypeInto(pick, QStringLiteral("19107"), QStringLiteral("D0")));
            EXPECT_TRUE(DialogDriver::TypeInto(pick, QStringLiteral("19009"), QStringLiteral("5")));
            EXPECT_TRUE(DialogDriver::PressOk(pick));
          },
          [](QDialog& list) {
            EXPECT_TRUE(Press(&list, "19104"));
            EXPECT_TRUE(Press(&list, "1"));
          }}},
        {"forced I/O's registration open",
         kv::monitor_command::kForcedIO,
         1,
         {[](QDialog& settings) { QTimer::singleShot(0, &settings, [&settings] { Press(&settings, "19015"); }); },
          [](QDialog& pick) {
            EXPECT_TRUE(DialogDriver::TypeInto(pick, QStringLiteral("19006"), QStringLiteral("X0")));
            EXPECT_TRUE(DialogDriver::PressOk(pick));
          }}},
    };
    for (const auto& m : moments) {
      // Each dialog under one way of ending the link; the trigger's setup
      // under every way.
      if (m.command != kv::monitor_command::kTrigger && way_ != Way::TcpKilled) continue;
      const char* row = m.row;
      ASSERT_NO_FATAL_FAILURE(Write(row));
      ASSERT_NO_FATAL_FAILURE(Monitor(row));
      ASSERT_NO_FATAL_FAILURE(Debug(row));
      boxes_->shown.clear();
      bool lostUnder = false;
      DialogDriver dialogs(30000);
      for (std::size_t i = 0; i < m.steps.size(); ++i) {
        if (i != m.loseAt) {
          dialogs.Queue(m.steps[i]);
          continue;
        }
        dialogs.Queue([&, step = m.steps[i]](QDialog& dialog) {
          before = Now();
          lostUnder = LoseUnder();
          step(dialog);
        });
      }
      ASSERT_TRUE(kv::testing::Trigger(Program(), m.command)) << row << ": offered";
      ASSERT_TRUE(dialogs.WaitUntilAnswered(60000)) << row << "\n" << JoinedLines(dialogs.Seen());
      EXPECT_EQ(dialogs.Pending(), 0) << row;
      EXPECT_TRUE(dialogs.Seen().filter(QStringLiteral("unanswered")).isEmpty())
          << row << ": nothing more came up (no watch, no run)\n" << JoinedLines(dialogs.Seen());
      EXPECT_TRUE(lostUnder) << row << ": the connection ended under the dialog";
      EXPECT_TRUE(boxes_->shown.contains(Message(VRKMessageMessages::kNotConnected)))
          << row << "\n" << JoinedLines(boxes_->shown);
      EXPECT_TRUE(kv::testing::OutputContaining(Frame(), kScanStarted).isEmpty()) << row << ": no scan ran";
      ASSERT_NO_FATAL_FAILURE(Lost(row, before, true));
    }
  }
  if (LinkLost()) {
    // The firmware goes over its own port, without a connection.
    const char* row = "a firmware transfer";
    ASSERT_NO_FATAL_FAILURE(Disconnect(row));
    const QString file = dir.filePath(QStringLiteral("f.mot"));
    {
      QFile out(file);
      ASSERT_TRUE(out.open(QIODevice::WriteOnly));
      out.write(kv::testing::FirmwareFile(kv::testing::InformationBlock(), 40));
    }
    kv::Profile::application().writeString(QStringLiteral("COMMUNICATION_SETUP"), QStringLiteral("COMPORT"),
                                           firmwarePort_);
    DialogDriver dialogs(30000);
    // "Firmware Download": the file chosen, then Download; Close once the
    // transfer has ended.
    dialogs.Queue([](QDialog& dialog) {
      QTimer::singleShot(0, &dialog, [d = &dialog] {
        d->findChild<QPushButton*>(QStringLiteral("17050"))->click();
        auto* close = d->findChild<QPushButton*>(QStringLiteral("17052"));
        d->findChild<QPushButton*>(QStringLiteral("17053"))->click();
        auto* ended = new QTimer(d);
        QObject::connect(ended, &QTimer::timeout, d, [close] {
          if (close->isEnabled()) close->click();
        });
        ended->start(50);
      });
    });
    dialogs.Queue(kv::testing::ChooseFile(file));
    // The report of the controller's answer to the first handshake: the
    // controller goes, then Download once it has gone (its port closed).
    bool reported = false;
    bool gone = false;
    kv::testing::onNextModal(QStringLiteral("dialog21001"), [&](QDialog* report) {
      reported = true;
      before = Now();
      Lose();
      gone = WaitFor([&] { return !kvsim_->running(); }, 30000);
      report->findChild<QPushButton*>(QStringLiteral("1"))->click();
    });
    boxes_->shown.clear();
    ASSERT_TRUE(kv::testing::Trigger(Program(), kv::transfer_command::kFirmwareDownload)) << row << ": offered";
    ASSERT_TRUE(dialogs.WaitUntilAnswered(30000)) << row << "\n" << JoinedLines(dialogs.Seen());
    EXPECT_EQ(dialogs.Seen().size(), 2) << JoinedLines(dialogs.Seen());
    EXPECT_TRUE(reported) << row << ": the transfer reached the controller";
    EXPECT_TRUE(gone) << row;
    // The loader's end is noticed when the report is answered: nothing is
    // sent, and the user reads that the PLC is not connected.
    EXPECT_TRUE(boxes_->shown.contains(Message(VRKMessageMessages::kNotConnected)))
        << row << "\n" << JoinedLines(boxes_->shown);
    EXPECT_FALSE(boxes_->shown.contains(kFirmwareNoResponse)) << row << "\n" << JoinedLines(boxes_->shown);
    ASSERT_NO_FATAL_FAILURE(Lost(row, before, false));
  }
  ASSERT_NO_FATAL_FAILURE(Disconnect("end"));
  Open()->SetModified(0);
}

// ---------------------------------------------------------------------------
// The controller inside the program: the link fails under a debug run (a
// reply that comes back failed, an answer that never comes) and under a
// trigger watch. The connection ends with its debug run and its watch, and
// the next one debugs in full.

class FatalError : public OnlineSession {};

TEST_F(FatalError, EndsTheDebugRunAndTheNextConnectionDebugsInFull) {
  kv::testing::SwitchOnTheControllerInsideTheProgram();
  auto controller = kv::comm::SimController::processDefault();
  ASSERT_TRUE(Program().NewProject(130, 'A'));
  ASSERT_TRUE(TypeProgram({"LOAD X0", "ANDN X1", "OUT Y0"}));
  const struct {
    const char* row;
    kv::comm::Fault fault;
    QString said;
  } rows[] = {{"a failed reply", kv::comm::Fault::LinkDrop, QString()},
              {"no answer", kv::comm::Fault::NoAnswer, kNoResponse}};
  ASSERT_NO_FATAL_FAILURE(Connect("start"));
  for (const auto& r : rows) {
    SCOPED_TRACE(r.row);
    ASSERT_NO_FATAL_FAILURE(Write(r.row));
    ASSERT_NO_FATAL_FAILURE(Monitor(r.row));
    ASSERT_NO_FATAL_FAILURE(Debug(r.row));
    // Without a break point the run goes on until it is stopped.
    Command(Qt::CTRL | Qt::Key_F5);
    ASSERT_TRUE(WaitFor([&] { return RunFlag() != 0; }, 10000)) << r.row << ": the run goes (Ctrl+F5)\n" << Output();
    // The next request the monitoring sends meets the fault.
    controller->inject(0, r.fault, 1000);
    ASSERT_TRUE(WaitFor([&] { return Frame().GetCommManager() == nullptr; }, 30000)) << r.row << ": the connection ends";
    controller->clearFaults();
    if (!r.said.isEmpty()) {
      EXPECT_TRUE(kv::testing::WaitForOutput(Frame(), r.said)) << r.row << "\n" << Output();
    }
    EXPECT_EQ(Frame().GetPaneText(1), QString()) << r.row << ": the mode pane";
    EXPECT_EQ(Open()->GetProgramContainer()->GetMonMode(), 0) << r.row;
    EXPECT_EQ(Open()->GetProgramContainer()->GetDebugMode(), 0) << r.row;
    EXPECT_EQ(RunFlag(), 0) << r.row << ": no debug run goes on";
    ASSERT_NO_FATAL_FAILURE(Connect(r.row));
    ASSERT_NO_FATAL_FAILURE(Debugs(r.row));
  }
  {
    // The link fails while a trigger watches X0 ("Execute triggers"): the
    // watch closes by itself, and the connection is gone.
    const char* row = "under a trigger watch";
    ASSERT_NO_FATAL_FAILURE(Write(row));
    ASSERT_NO_FATAL_FAILURE(Monitor(row));
    ASSERT_NO_FATAL_FAILURE(Debug(row));
    bool watched = false;
    DialogDriver dialogs(10000);
    dialogs.Queue(DialogDriver::TypeAndOk(QStringLiteral("19006"), QStringLiteral("X0")));
    dialogs.Queue([&](QDialog&) {
      watched = true;
      controller->inject(0, kv::comm::Fault::LinkDrop, 1000);
    });
    ASSERT_TRUE(kv::testing::Trigger(Program(), kv::monitor_command::kTrigger)) << row << ": Trigger offered";
    ASSERT_TRUE(dialogs.WaitUntilAnswered(30000)) << row << "\n" << JoinedLines(dialogs.Seen());
    EXPECT_TRUE(watched) << row;
    EXPECT_TRUE(dialogs.Seen().filter(QStringLiteral("unanswered")).isEmpty())
        << row << ": the watch closed by itself\n" << JoinedLines(dialogs.Seen());
    ASSERT_TRUE(WaitFor([&] { return Frame().GetCommManager() == nullptr; }, 30000)) << row << ": the connection ends";
    controller->clearFaults();
    EXPECT_EQ(RunFlag(), 0) << row;
    ASSERT_NO_FATAL_FAILURE(Connect(row));
    ASSERT_NO_FATAL_FAILURE(Debugs(row));
  }
  ASSERT_NO_FATAL_FAILURE(Disconnect("end"));
  controller->setMode(kv::plc_mode::kStop);
  Open()->SetModified(0);
}

// ---------------------------------------------------------------------------
// The controller inside the Program(), running and monitored, with X2 held on:
// an online edit of another rung keeps C0's count and T0's time.

class OnlineEdit : public OnlineSession {};

TEST_F(OnlineEdit, AnEditOfAnotherRungKeepsTheCountAndTheTimeOfTheRunningProgram) {
  auto controller = kv::comm::SimController::processDefault();
  controller->setMode(kv::plc_mode::kStop);
  for (int word = 0; word < kv::comm::kMemoryWords; ++word) controller->poke(word, 0);
  ASSERT_TRUE(Program().NewProject(130, 'A'));
  //   X2 -- X3 -- CTU C0 100      (counts X2's rising edges)
  //   X2 -- TON T0 100            (10 s)
  //   X4 -- MOV 5 D0              (the rung the edit changes)
  ASSERT_TRUE(TypeProgram({"LOAD X2", "LOAD X3", "CTU C0 100", "LOAD X2", "TON T0 100", "LOAD X4", "MOV 5 D0"}));
  ASSERT_NO_FATAL_FAILURE(Connect("online edit"));
  ASSERT_NO_FATAL_FAILURE(Write("online edit"));
  ASSERT_NO_FATAL_FAILURE(RunMode("online edit"));
  ASSERT_NO_FATAL_FAILURE(Monitor("online edit"));

  const auto word = [&](const char* name) {
    CVRKDeviceEntity* device = Open()->GetDeviceContainer()->GetDeviceEntity(QLatin1String(name), 0);
    EXPECT_NE(device, nullptr) << name;
    return device != nullptr ? device->GetDirectAddr() : 0;
  };
  const int c0 = word("C00000");
  const int t0 = word("T00000");
  CVRKDeviceEntity* x2 = Open()->GetDeviceContainer()->GetDeviceEntity(QStringLiteral("X00002"), 1);
  ASSERT_NE(x2, nullptr);
  const int x2Word = x2->GetDirectAddr() + x2->GetBitAddr() / 16;
  controller->poke(x2Word, static_cast<quint16>(controller->memory(x2Word) | (1u << (x2->GetBitAddr() % 16))));
  // C0 counted the one edge; T0 has timed a second.
  ASSERT_TRUE(WaitFor([&] { return controller->memory(c0) == 1 && controller->memory(t0) >= 10; }, 20000))
      << "C0 " << controller->memory(c0) << ", T0 " << controller->memory(t0);

  // From now on C0 never counts again and T0 never goes back.
  quint16 lastTime = controller->memory(t0);
  QStringList faults;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    const quint16 count = controller->memory(c0);
    const quint16 time = controller->memory(t0);
    if (faults.size() < 10 && count != 1) faults << QStringLiteral("C0 %1").arg(count);
    if (faults.size() < 10 && time < lastTime) faults << QStringLiteral("T0 %1 after %2").arg(time).arg(lastTime);
    lastTime = time;
  });
  watch.start(5);
  const quint16 timeBefore = controller->memory(t0);
  const QStringList listBefore = List();

  bool asked = false;
  boxes_->hooks[kOnlineEditQuestion] = [&] { asked = true; };
  const QStringList ladder = kv::testing::LadderLines(Open());
  const auto movLine = std::find_if(ladder.begin(), ladder.end(),
                                    [](const QString& line) { return line.startsWith(QStringLiteral("X00004")); });
  ASSERT_NE(movLine, ladder.end()) << JoinedLines(ladder);
  ASSERT_TRUE(kv::testing::ClickBackIntoLadder(Program()));
  LineStart(static_cast<int>(movLine - ladder.begin()));
  ASSERT_TRUE(Quick(Qt::Key_F3, QStringLiteral("X5"))) << "the MOV rung's contact X4 becomes X5";
  ASSERT_TRUE(WaitFor([&] { return asked; }, 10000)) << Output();
  ASSERT_TRUE(Said(QStringLiteral("The online editing contents have been downloaded."))) << Output();
  const auto runsTheEdit = [&] {
    for (const kv::comm::SimController::Instruction& instruction : controller->program()) {
      if (instruction.text.contains("X0005") || instruction.text.contains("0005")) return true;
    }
    return false;
  };
  EXPECT_TRUE(WaitFor(runsTheEdit, 10000)) << "the controller runs the edited rung";
  // T0 times on past where it was.
  EXPECT_TRUE(WaitFor([&] { return controller->memory(t0) >= timeBefore + 3; }, 20000))
      << "T0 " << controller->memory(t0) << " after " << timeBefore;
  watch.stop();
  EXPECT_TRUE(faults.isEmpty()) << JoinedLines(faults);
  EXPECT_EQ(controller->memory(c0), 1);
  QStringList edited = listBefore;
  edited.replaceInStrings(QStringLiteral("LOAD X00004"), QStringLiteral("LOAD X00005"));
  EXPECT_EQ(List(), edited) << JoinedLines(List());
  EXPECT_NE(edited, listBefore);

  ASSERT_NO_FATAL_FAILURE(Disconnect("online edit"));
  controller->setMode(kv::plc_mode::kStop);
  for (int w = 0; w < kv::comm::kMemoryWords; ++w) controller->poke(w, 0);
  Open()->SetModified(0);
}

// ---------------------------------------------------------------------------
// A break point the program shows is one the controller holds: set once,
// it is the controller's again whenever debugging starts, after Stop
// Debugging and a download, and on a new connection after a download; the
// run stops there each time. When the controller does not take it back,
// the mark goes and the output says so.

class BreakPoints : public OnlineSession {
 protected:
  // Whether the instruction at the step carries the break mark.
  bool Marked(int step) const {
    const CVRKBlockNmemonicDataList& blocks =
        *Open()->GetProgramContainer()->GetLadderCmtNMManager()->GetBlockNmemonicDataList();
    for (int b = 0; b < blocks.GetSize(); ++b) {
      const CVRKBlockNmemonicData* block = blocks.GetBlockNmemonicDataFromIndex(b);
      for (int i = 0; block != nullptr && i < block->GetDataCount(); ++i) {
        const CVRKRealNmemonicData* item = block->GetAtData(i);
        if (item != nullptr && item->GetRealStepNo() == step) return item->IsBreakPoint() != 0;
      }
    }
    return false;
  }
  // Run (Ctrl+F5) from the first step stops at the break.
  void RunsToTheBreak(const char* row) {
    ASSERT_TRUE(kv::testing::ClickBackIntoLadder(Program()));
    Command(Qt::CTRL | Qt::Key_F5);
    ASSERT_TRUE(Said(QStringLiteral("Debug has been executed up to 4 step."))) << row << ": stopped at the break\n"
                                                                              << Output();
  }
  // Online > Debug: debugging starts, and what comes of the project's
  // break at step 4 follows.
  void DebugWithTheBreak(const char* row, const QString& then) {
    ASSERT_TRUE(kv::testing::Trigger(Program(), kv::online_command::kDebug)) << row << ": Debug offered";
    ASSERT_TRUE(SaidLines({QStringLiteral("It has been shifted to debug mode."), then})) << row << "\n" << Output();
  }
  void EndDebugging(const char* row) {
    ASSERT_TRUE(kv::testing::Trigger(Program(), kv::monitor_command::kStopDebugging)) << row;
    ASSERT_TRUE(Said(QStringLiteral("It has been switched to the stop mode."))) << row << "\n" << Output();
    ASSERT_TRUE(kv::testing::ClickOnMainWindow(Program()));
    Command(Qt::CTRL | Qt::Key_F2);
    ASSERT_TRUE(WaitFor([&] { return Frame().GetCommManager()->GetMonitorMode() == 0; })) << row;
  }
};

TEST_F(BreakPoints, AreTheControllersWheneverDebuggingStarts) {
  kv::testing::SwitchOnTheControllerInsideTheProgram();
  auto controller = kv::comm::SimController::processDefault();
  controller->setMode(kv::plc_mode::kStop);
  ASSERT_TRUE(Program().NewProject(130, 'A'));
  // LOAD X2 is step 4.
  ASSERT_TRUE(TypeProgram({"LOAD X0", "OUT Y0", "LOAD X1", "OUT Y1", "LOAD X2", "OUT Y2"}));
  ASSERT_NO_FATAL_FAILURE(Connect("set"));
  ASSERT_NO_FATAL_FAILURE(Write("set"));
  ASSERT_NO_FATAL_FAILURE(Monitor("set"));
  ASSERT_NO_FATAL_FAILURE(Debug("set"));
  LineStart(2);
  Command(Qt::CTRL | Qt::Key_F9);
  ASSERT_TRUE(Said(QStringLiteral("The Break Point has been inserted in 4 step."))) << Output();
  EXPECT_TRUE(Marked(4));
  ASSERT_NO_FATAL_FAILURE(RunsToTheBreak("set"));
  ASSERT_NO_FATAL_FAILURE(EndDebugging("set"));

  // A download clears the controller's breaks; the next debugging sets
  // the project's again. Then the same on a new connection.
  for (const char* row : {"after a download", "on a new connection"}) {
    SCOPED_TRACE(row);
    if (std::string(row) == "on a new connection") {
      ASSERT_NO_FATAL_FAILURE(Disconnect(row));
      ASSERT_NO_FATAL_FAILURE(Connect(row));
    }
    ASSERT_NO_FATAL_FAILURE(Write(row));
    EXPECT_TRUE(controller->stepBreaks().empty()) << row << ": the download cleared them";
    ASSERT_NO_FATAL_FAILURE(Monitor(row));
    ASSERT_NO_FATAL_FAILURE(DebugWithTheBreak(row, QStringLiteral("The Break Point has been inserted in 4 step.")));
    EXPECT_EQ(controller->stepBreaks(), std::vector<int>{4}) << row;
    EXPECT_TRUE(Marked(4)) << row;
    ASSERT_NO_FATAL_FAILURE(RunsToTheBreak(row));
    ASSERT_NO_FATAL_FAILURE(EndDebugging(row));
  }

  {
    // The controller refuses the break: the mark goes, the output says so,
    // and a run goes past the step.
    const char* row = "refused";
    ASSERT_NO_FATAL_FAILURE(Write(row));
    ASSERT_NO_FATAL_FAILURE(Monitor(row));
    controller->inject(kv::comm::kSetStepBreak, kv::comm::Fault::Refusal, 1, kv::comm::kTableFull);
    ASSERT_NO_FATAL_FAILURE(DebugWithTheBreak(
        row, QStringLiteral("The PLC did not take the break point of 4 step again; it has been removed.")));
    EXPECT_FALSE(Marked(4));
    EXPECT_TRUE(controller->stepBreaks().empty());
    ASSERT_TRUE(kv::testing::ClickBackIntoLadder(Program()));
    Command(Qt::CTRL | Qt::Key_F5);
    ASSERT_TRUE(WaitFor([&] { return RunFlag() != 0; }, 10000)) << row << ": the run goes on\n" << Output();
    Command(Qt::CTRL | Qt::SHIFT | Qt::Key_F5);
    ASSERT_TRUE(SaidLines({kStopped})) << row << "\n" << Output();
    ASSERT_NO_FATAL_FAILURE(EndDebugging(row));
  }
  controller->clearFaults();
  ASSERT_NO_FATAL_FAILURE(Disconnect("end"));
  controller->setMode(kv::plc_mode::kStop);
  Open()->SetModified(0);
}

class LostLinkTcpKilled : public LostLink {};
class LostLinkTcpInterrupted : public LostLink {};
class LostLinkPtyClosed : public LostLink {};
class EndedByDisconnect : public LostLink {};
class EndedByExit : public LostLink {};

TEST_F(LostLinkTcpKilled, AtEveryMoment) { Table(Way::TcpKilled); }
TEST_F(LostLinkTcpInterrupted, AtEveryMoment) { Table(Way::TcpInterrupted); }
TEST_F(LostLinkPtyClosed, AtEveryMoment) { Table(Way::PtyClosed); }
TEST_F(EndedByDisconnect, AtEveryMoment) { Table(Way::Disconnected); }
TEST_F(EndedByExit, AtEveryMoment) { Table(Way::Exited); }

}  // namespace
