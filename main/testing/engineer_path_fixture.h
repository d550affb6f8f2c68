#pragma once
// The fixture of the engineer's-path tests (main/tests/engineer_path/, a file
// for each stage of the path): the assembled program driven as a user drives
// it, its message boxes recorded and a folder of its own, and the steps more
// than one stage takes (quick inserts, the first rung, going online, editing
// a cell by its dialog).

#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QPlainTextEdit>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <initializer_list>
#include <string>

#include "comm/VRKCommManager.h"
#include "comm/sim_controller.h"
#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "ladder_editor/editor/VRKLadderEditor.h"
#include "main/project/VRKDocEntity.h"
#include "main/project/VRKDocManager.h"
#include "main/project/VRKProjectCommands.h"
#include "main/shell/MainFrm.h"
#include "main/shell/VRKConnection.h"
#include "main/shell/VRKTransfer.h"
#include "main/testing/engineer_path_support.h"
#include "main/testing/program_driver.h"
#include "platform/testing/test_support.h"

namespace engineer_path {

using kv::testing::DialogDriver;
using kv::testing::PaintCounter;
using kv::testing::ProgramDriver;
using kv::testing::WaitFor;

inline constexpr int kUsedDeviceWindow = 32917;
inline constexpr int kSystemDeviceMonitor = 33039;

inline std::string Lines(const QStringList& lines) { return lines.join(QLatin1Char('\n')).toStdString(); }

// A device of the project by its full name ("X00000").
inline CVRKDeviceEntity* DeviceOf(CVRKDocEntity* project, const char* name) {
  if (project == nullptr) return nullptr;
  const QString text = QLatin1String(name);
  CVRKDeviceEntity* device = project->GetDeviceContainer()->GetDeviceEntity(text, 1);
  return device != nullptr ? device : project->GetDeviceContainer()->GetDeviceEntity(text, 0);
}

// Sets a bit device at the controller, as its input terminal would.
inline void SetControllerBit(kv::comm::SimController& controller, CVRKDeviceEntity& device, bool on) {
  const int word = device.GetDirectAddr() + device.GetBitAddr() / 16;
  const auto mask = static_cast<quint16>(1u << (device.GetBitAddr() % 16));
  const quint16 value = controller.memory(word);
  controller.poke(word, static_cast<quint16>(on ? (value | mask) : (value & ~mask)));
}

class EngineerPath : public ::testing::Test {
 protected:
  // The controller inside the program lives as long as the test program:
  // each case finds it stopped with its device memory cleared, as a
  // controller just switched on (an input an earlier case turned on would
  // otherwise keep the running program's outputs on).
  EngineerPath() { kv::testing::SwitchOnTheControllerInsideTheProgram(); }

  // A quick insert by its key at the cursor, the cell dialog's field
  // answered; true when the dialog came and went and the ladder has the
  // keys again, as a user finds it.
  bool Quick(QKeyCombination key, const QString& field, const QString& text) {
    DialogDriver dialogs(3000);
    dialogs.Queue(DialogDriver::TypeAndOk(field, text));
    program.Key(key);
    const bool answered = dialogs.WaitUntilAnswered(3000) && dialogs.Seen().size() == 1;
    return answered && WaitFor([&] { return QApplication::focusWidget() == program.LadderEditor(); }, 3000);
  }
  bool Contact(const char* device) { return Quick(Qt::Key_F3, QStringLiteral("18040"), QLatin1String(device)); }
  bool Closed(const char* device) { return Quick(Qt::Key_F4, QStringLiteral("18040"), QLatin1String(device)); }
  bool Coil(const char* device) { return Quick(Qt::Key_F9, QStringLiteral("18040"), QLatin1String(device)); }
  bool Box(const char* text) { return Quick(Qt::Key_F10, QStringLiteral("18022"), QLatin1String(text)); }
  void Keys(std::initializer_list<QKeyCombination> keys) {
    for (QKeyCombination key : keys) program.Key(key);
  }
  // The instruction list as the "Mnemonic" tab draws it.
  QStringList List() const { return kv::testing::InstructionListOf(program.Project()); }
  bool WaitList(const QStringList& expected, int timeoutMs = 3000) {
    return WaitFor([&] { return List() == expected; }, timeoutMs);
  }
  // The ladder viewport is painted after `action`.
  bool Repainted(const std::function<void()>& action) {
    PaintCounter paints(program.LadderEditor()->viewport());
    action();
    return paints.WaitForMore(0, 3000);
  }

  // The first rung as a user draws it in a new program: quick inserts from
  // the END line, which take a new line above END.
  //   X0 -- /X1 -- ( Y0 )
  void DrawFirstRung() {
    ASSERT_TRUE(Contact("X0")) << "quick contact F3";
    program.Key(Qt::Key_Right);
    ASSERT_TRUE(Closed("X1")) << "quick closed contact F4";
    program.Key(Qt::Key_Right);
    ASSERT_TRUE(Coil("Y0")) << "quick coil F9";
    ASSERT_TRUE(WaitList({"LOAD X00000", "ANDN X00001", "OUT Y00000", "END"})) << Lines(List());
    const QStringList ladder = kv::testing::LadderLines(program.Project());
    ASSERT_EQ(ladder.size(), 1) << Lines(ladder);
    EXPECT_TRUE(ladder[0].startsWith(QStringLiteral("X00000 X00001 -"))) << Lines(ladder);
    EXPECT_TRUE(ladder[0].endsWith(QStringLiteral("- Y00000"))) << Lines(ladder);
  }

  // Save (the project has its file), close, open it again through the
  // keys and the Open dialog; the bytes the save wrote, empty on failure.
  QByteArray SaveCloseReopen(const QString& path) {
    if (!kv::testing::Trigger(program, CVRKProjectCommands::kSaveProject)) return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    file.close();
    if (!kv::testing::Trigger(program, CVRKProjectCommands::kCloseProject)) return {};
    if (!WaitFor([&] { return program.Frame().GetDocManager().GetCount() == 0; })) return {};
    if (!kv::testing::OpenByKey(program, path)) return {};
    return bytes;
  }

  std::string BoxTexts() const {
    QStringList texts;
    for (const auto& box : boxes.shown()) texts << QStringLiteral("box: ") + box.text;
    return Lines(texts);
  }

  // A rung comment typed above the cursor's rung (Ctrl+E).
  void AddRungComment(const QString& text) {
    program.Key(Qt::Key_Home);
    program.Key(Qt::CTRL | Qt::Key_E);
    ASSERT_TRUE(WaitFor([] { return qobject_cast<QPlainTextEdit*>(QApplication::focusWidget()) != nullptr; }))
        << "the rung comment editor takes the keys";
    kv::testing::TypeText(QApplication::focusWidget(), text);
    program.Key(Qt::Key_Return);
    ASSERT_TRUE(kv::testing::ClickBackIntoLadder(program));
  }

  void GoOnlineWriteRunMonitor();
  void OnlineRoundTrip(const char* step, int series = 130, int type = 'A');
  // The ways a program comes back from the controller.
  enum class ReadBack { UploadIntoTheOpenProject, OpenFromPlc };
  void ReadEditWriteVerifyClose(ReadBack way);
  // Writes the project's program (Online > Download) on the connection there is.
  void Download(const char* step);
  // Enter on the cell at the cursor, the cell dialog's field answered with
  // `text` and OK; true when one dialog came and went.
  bool EditCell(const QString& field, const QString& text);
  // Project > Close of the active project, its save question answered No;
  // the texts of every box the close showed.
  QStringList CloseAnsweringNo();
  // A key bound to a command whose state the frame's 200 ms timer keeps:
  // the key comes after the timer ran, as a user's does.
  void Command(QKeyCombination key) {
    program.UpdateCommandStates();
    program.Key(key);
  }

  ProgramDriver program;
  kv::testing::ScopedMessageBoxes boxes;
  QTemporaryDir dir;
};

// Connects (F11), writes the program (Online > Download), runs it and
// starts monitoring (Ctrl+F1); the output window says each step.
inline void EngineerPath::GoOnlineWriteRunMonitor() {
  const auto output = [this] { return Lines(kv::testing::OutputLines(program.Frame())); };
  ASSERT_TRUE(kv::testing::ConnectByKey(program)) << "connect (F11)\n" << output() << BoxTexts();
  EXPECT_TRUE(kv::testing::WaitForOutput(program.Frame(), QStringLiteral("The connection has been confirmed.")));
  ASSERT_TRUE(kv::testing::Trigger(program, kv::transfer_command::kDownload)) << "Download offered";
  ASSERT_TRUE(kv::testing::WaitForOutput(program.Frame(), QStringLiteral("The download has been completed.")))
      << "write the program\n" << output() << BoxTexts();
  ASSERT_TRUE(kv::testing::Trigger(program, kv::online_command::kRun)) << "Run offered";
  ASSERT_TRUE(kv::testing::WaitForOutput(program.Frame(), QStringLiteral("It has been switched to the run mode.")))
      << "run\n" << output();
  EXPECT_EQ(kv::testing::ControllerMode(program.Frame()), kv::plc_mode::kRun);
  ASSERT_TRUE(kv::testing::ClickOnMainWindow(program));
  Command(Qt::CTRL | Qt::Key_F1);
  ASSERT_TRUE(WaitFor([&] {
    CVRKCommManager* manager = program.Frame().GetCommManager();
    return manager != nullptr && manager->GetMonitorMode() != 0;
  })) << "monitoring (Ctrl+F1)";
}

inline bool EngineerPath::EditCell(const QString& field, const QString& text) {
  DialogDriver dialogs(3000);
  dialogs.Queue(DialogDriver::TypeAndOk(field, text));
  program.Key(Qt::Key_Return);
  // A dialog that stays open after OK is logged unanswered and closed.
  return dialogs.WaitUntilAnswered(6000) && dialogs.Seen().size() == 1 &&
         !dialogs.Seen()[0].startsWith(QStringLiteral("unanswered"));
}

}  // namespace engineer_path
