// The engineer's whole path through the assembled program: the real main
// window with its real views, libraries and plug-ins, driven by keys,
// clicks and dialog answers as a user drives it. Each step checks what the
// user would see (the instruction list, the files, the output lines, the
// windows) and names itself when it fails.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QDeadlineTimer>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <functional>
#include <memory>

#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/editor/VRKLadderEditor.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/editor/VRKNmemonicEditor.h"
#include "comm/VRKCommManager.h"
#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "comm/protocol.h"
#include "comm/sim_controller.h"
#include "comm/testing/kvsim_process.h"
#include "main/project/VRKDocEntity.h"
#include "main/project/VRKDocManager.h"
#include "main/project/VRKProjectCommands.h"
#include "main/shell/LogoMdi.h"
#include "main/shell/MainFrm.h"
#include "main/shell/ProjectWindows.h"
#include "main/shell/VRKConnection.h"
#include "main/shell/VRKMonitorDebug.h"
#include "main/shell/VRKProjectExplorer.h"
#include "main/shell/VRKTransfer.h"
#include "main/testing/engineer_path_support.h"
#include "main/testing/program_driver.h"
#include "main/views/VRKSystemDeviceMonitorDialog.h"
#include "main/views/VRKUsedDeviceView.h"
#include "main/views/monitoring_view.h"
#include "main/views/parameter_view.h"
#include "main/views/program_document.h"
#include "main/views/system_monitor_host.h"
#include "main/views/variable_view.h"
#include "platform/testing/test_support.h"

namespace {

using kv::testing::DialogDriver;
using kv::testing::PaintCounter;
using kv::testing::ProgramDriver;
using kv::testing::WaitFor;

constexpr int kUsedDeviceWindow = 32917;
constexpr int kSystemDeviceMonitor = 33039;

std::string Lines(const QStringList& lines) { return lines.join(QLatin1Char('\n')).toStdString(); }

// Two project files with the same bytes but for the project id in the
// header, which every open draws afresh.
bool SameButProjectId(QByteArray a, QByteArray b) {
  constexpr int kIdOffset = 236;
  if (a.size() != b.size() || a.size() < kIdOffset + 4) return false;
  a.replace(kIdOffset, 4, QByteArray(4, '\0'));
  b.replace(kIdOffset, 4, QByteArray(4, '\0'));
  return a == b;
}

// A device of the project by its full name ("X00000").
CVRKDeviceEntity* DeviceOf(CVRKDocEntity* project, const char* name) {
  if (project == nullptr) return nullptr;
  const QString text = QLatin1String(name);
  CVRKDeviceEntity* device = project->GetDeviceContainer()->GetDeviceEntity(text, 1);
  return device != nullptr ? device : project->GetDeviceContainer()->GetDeviceEntity(text, 0);
}

// Sets a bit device at the controller, as its input terminal would.
void SetControllerBit(kv::comm::SimController& controller, CVRKDeviceEntity& device, bool on) {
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

// One suite (one ctest entry) for each part of the path.
class EngineerPathNewProject : public EngineerPath {};
class EngineerPathDrawing : public EngineerPath {};
class EngineerPathFiles : public EngineerPath {};
class EngineerPathOnline : public EngineerPath {};
class EngineerPathKvsim : public EngineerPath {};
class EngineerPathOutput : public EngineerPath {};

// ---------------------------------------------------------------------------
// Step 1: a new project of each series opens its program window with the
// "Ladder" and "Mnemonic" tabs.

TEST_F(EngineerPathNewProject, Step1_NewProjectOfEachSeriesOpensTheProgramWindow) {
  for (const auto& [series, type] : {std::pair{130, 'A'}, std::pair{138, 'B'}}) {
    SCOPED_TRACE(testing::Message() << "step 1, new project " << series << "/" << type);
    ASSERT_TRUE(program.NewProject(series, type)) << "step 1: no program window for " << series << "/" << type;
    CVRKFlatTabbedViewView* tab = program.TabView();
    ASSERT_NE(tab, nullptr);
    ASSERT_EQ(tab->Tabs()->count(), 2);
    EXPECT_EQ(tab->Tabs()->tabText(0), QStringLiteral("Ladder"));
    EXPECT_EQ(tab->Tabs()->tabText(1), QStringLiteral("Mnemonic"));
    EXPECT_EQ(program.CurrentTab(), 0);
    EXPECT_TRUE(program.LadderEditor()->isVisible());
    EXPECT_EQ(List(), QStringList{QStringLiteral("END")});
    EXPECT_TRUE(boxes.shown().empty());
  }
}

// ---------------------------------------------------------------------------
// Step 2: drawing by quick inserts, the rung comment, undo, copy and paste,
// deleting a line, replacing a device. The instruction list follows each
// edit and the ladder viewport is painted.

TEST_F(EngineerPathDrawing, Step2_DrawEditAndReplaceInTheLadder) {
  ASSERT_TRUE(program.NewProject());
  ASSERT_NO_FATAL_FAILURE(DrawFirstRung()) << "step 2: the first rung";

  // (The parallel branch is its own case below.)
  const QStringList branch{"LOAD X00000", "ANDN X00001", "OUT Y00000", "END"};

  // A second rung with a timer box.
  Keys({Qt::Key_Down, Qt::Key_Home});
  ASSERT_TRUE(Contact("X3")) << "step 2: the timer rung's contact";
  program.Key(Qt::Key_Right);
  ASSERT_TRUE(Box("TON T0 100")) << "step 2: the timer box (F10)";
  const QStringList timer = QStringList(branch.mid(0, 3)) << "LOAD X00003" << "TON T000 H0064" << "END";
  ASSERT_TRUE(WaitList(timer)) << "step 2: the timer rung\n" << Lines(List());

  // A rung comment in Korean above the timer rung.
  program.Key(Qt::CTRL | Qt::Key_E);
  ASSERT_TRUE(WaitFor([] { return qobject_cast<QPlainTextEdit*>(QApplication::focusWidget()) != nullptr; }))
      << "step 2: the rung comment editor takes the keys";
  kv::testing::TypeText(QApplication::focusWidget(), QStringLiteral("모터 시작"));
  program.Key(Qt::Key_Return);
  ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == program.LadderEditor(); }))
      << "step 2: the ladder has the keys again after the rung comment";
  QStringList commented = timer;
  commented.insert(3, QStringLiteral("; 모터 시작"));
  ASSERT_TRUE(WaitList(commented)) << "step 2: the rung comment\n" << Lines(List());

  // Undo takes the comment back.
  ASSERT_TRUE(Repainted([&] { program.Key(Qt::CTRL | Qt::Key_Z); })) << "step 2: undo is painted";
  ASSERT_TRUE(WaitList(timer)) << "step 2: undo of the comment\n" << Lines(List());

  // Copy the timer rung and paste it above END.
  Keys({Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Home});
  ASSERT_EQ(program.CursorLine(), 0);
  const int timerLine = program.CursorLine() + 1;
  Keys({Qt::Key_Down, Qt::Key_Home});
  ASSERT_EQ(program.CursorLine(), timerLine);
  Keys({Qt::SHIFT | Qt::Key_End});
  program.Key(Qt::CTRL | Qt::Key_C);
  Keys({Qt::Key_Down, Qt::Key_Home});
  program.Key(Qt::CTRL | Qt::Key_L);
  program.Key(Qt::CTRL | Qt::Key_V);
  const QStringList pasted = QStringList(timer.mid(0, 5)) << "LOAD X00003" << "TON T000 H0064" << "END";
  ASSERT_TRUE(WaitList(pasted))
      << "step 2: copy and paste of a rung\n" << Lines(List());

  // Delete the pasted line.
  ASSERT_TRUE(Repainted([&] { program.Key(Qt::CTRL | Qt::Key_D); })) << "step 2: delete line is painted";
  ASSERT_TRUE(WaitList(timer))
      << "step 2: delete line\n" << Lines(List());

  // Replace X3 by X5 with the Replace dialog (modeless), from the top.
  Keys({Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Home});
  program.Key(Qt::CTRL | Qt::Key_H);
  QWidget* replace = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (replace = kv::testing::FindShownTopLevel(QStringLiteral("9111"))) != nullptr; }))
      << "step 2: the Replace dialog opens";
  auto* findEdit = replace->findChild<QLineEdit*>(QStringLiteral("9003"));
  auto* withEdit = replace->findChild<QLineEdit*>(QStringLiteral("9014"));
  auto* changeAll = replace->findChild<QPushButton*>(QStringLiteral("9191"));
  ASSERT_TRUE(findEdit != nullptr && withEdit != nullptr && changeAll != nullptr);
  QTest::keyClicks(findEdit, QStringLiteral("X3"));
  QTest::keyClicks(withEdit, QStringLiteral("X5"));
  auto* findNext = replace->findChild<QPushButton*>(QStringLiteral("9015"));
  ASSERT_NE(findNext, nullptr);
  QTest::mouseClick(findNext, Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return changeAll->isEnabled(); }))
      << "step 2: Find Next finds X3, Change All is offered\n" << BoxTexts();
  QTest::mouseClick(changeAll, Qt::LeftButton);
  QStringList replaced = timer;
  replaced.replace(replaced.indexOf(QStringLiteral("LOAD X00003")), QStringLiteral("LOAD X00005"));
  EXPECT_TRUE(WaitList(replaced))
      << "step 2: replace of X3 by X5\n" << Lines(List());
  if (auto* close = replace->findChild<QPushButton*>(QStringLiteral("9110"))) QTest::mouseClick(close, Qt::LeftButton);
  EXPECT_EQ(program.Project()->IsModified(), 1) << "step 2: the project is marked modified";
  ASSERT_EQ(boxes.shown().size(), 1u) << "step 2: the boxes shown\n" << BoxTexts();
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("All matching items were changed."));
}

// A parallel branch drawn by keys: X2 on a new line below X0, then the
// vertical-link key (F6) on X2's cell draws the link along the cell's right
// edge up to the line above, joining X2 to the rung as an OR branch; the
// cursor steps down so that further presses extend the link downwards.
TEST_F(EngineerPathDrawing, Step2_ParallelBranchByTheVerticalLinkKey) {
  ASSERT_TRUE(program.NewProject());
  ASSERT_NO_FATAL_FAILURE(DrawFirstRung()) << "step 2: the first rung";
  program.Key(Qt::Key_Down);
  program.Key(Qt::Key_Home);
  ASSERT_TRUE(Contact("X2")) << "step 2: quick contact of the branch";
  ASSERT_EQ(program.CursorLine(), 1);
  ASSERT_EQ(program.CursorColumn(), 0);
  ASSERT_TRUE(Repainted([&] { program.Key(Qt::Key_F6); })) << "step 2: the vertical link is painted";
  EXPECT_EQ(program.CursorLine(), 2) << "step 2: the cursor steps down after the vertical link";
  EXPECT_EQ(QApplication::focusWidget(), program.LadderEditor()) << "step 2: the ladder keeps the keys";
  const QStringList branch{"LOAD X00000", "OR X00002", "ANDN X00001", "OUT Y00000", "END"};
  ASSERT_TRUE(WaitList(branch)) << "step 2: the parallel branch\n" << Lines(List());
  const QStringList ladder = kv::testing::LadderLines(program.Project());
  ASSERT_EQ(ladder.size(), 2) << Lines(ladder);
  EXPECT_EQ(ladder[1], QStringLiteral("X00002^")) << "step 2: X2 joined to the line above\n" << Lines(ladder);
}

// A copied and pasted rung keeps the timer's set value as the drawn timer
// shows it ("H0064"), in the copy and in the original, which the paste
// converts again.
TEST_F(EngineerPathDrawing, Step2_CopyAndPasteKeepTheSetValueAsTyped) {
  ASSERT_TRUE(program.NewProject());
  ASSERT_TRUE(Contact("X3"));
  program.Key(Qt::Key_Right);
  ASSERT_TRUE(Box("TON T0 100"));
  ASSERT_TRUE(WaitList({"LOAD X00003", "TON T000 H0064", "END"})) << Lines(List());
  // A blank line below the rung to paste onto (the editor pastes over what
  // is there, and nothing may land on the END line).
  Keys({Qt::Key_Down, Qt::Key_Home, Qt::CTRL | Qt::Key_L, Qt::Key_Up});
  // Ctrl+V follows Ctrl+C with only cursor keys between, before the frame's
  // periodic command update: Paste is enabled by the copy itself.
  Keys({Qt::Key_Home, Qt::SHIFT | Qt::Key_End, Qt::CTRL | Qt::Key_C, Qt::Key_Down, Qt::Key_Home,
        Qt::CTRL | Qt::Key_V});
  EXPECT_TRUE(WaitList({"LOAD X00003", "TON T000 H0064", "LOAD X00003", "TON T000 H0064", "END"}))
      << "step 2: copy and paste of a timer rung\n" << Lines(List()) << BoxTexts();
  const QStringList ladder = kv::testing::LadderLines(program.Project());
  ASSERT_EQ(ladder.size(), 2) << Lines(ladder);
  EXPECT_EQ(ladder[0], ladder[1]) << "step 2: the copy is drawn as the original\n" << Lines(ladder);
  EXPECT_TRUE(ladder[1].endsWith(QStringLiteral("T000 H0064"))) << Lines(ladder);
}

// A quick insert on the END line of a fresh program opens the cell dialog
// and draws its cell on a new line above END.
TEST_F(EngineerPathDrawing, Step2_QuickInsertOnTheEndLineOfAFreshProgram) {
  ASSERT_TRUE(program.NewProject());
  ASSERT_TRUE(Contact("X0")) << "step 2: F3 on the END line opens the cell dialog";
  EXPECT_TRUE(WaitList({"LOAD X00000", "END"})) << "step 2: the contact is drawn above END\n"
                                                << Lines(List());
}

// The keyboard focus comes back to the ladder editor when a cell dialog
// closes, so the next key draws without a click.
TEST_F(EngineerPathDrawing, Step2_KeysReachTheLadderAfterACellDialogCloses) {
  ASSERT_TRUE(program.NewProject());
  DialogDriver dialogs(3000);
  dialogs.Queue(DialogDriver::TypeAndOk(QStringLiteral("18040"), QStringLiteral("X0")));
  program.Key(Qt::Key_F3);
  ASSERT_TRUE(dialogs.WaitUntilAnswered(3000));
  EXPECT_EQ(QApplication::focusWidget(), program.LadderEditor()) << "step 2: the focus is back in the ladder";
  program.Key(Qt::Key_Right);
  dialogs.Queue(DialogDriver::TypeAndOk(QStringLiteral("18040"), QStringLiteral("X1")));
  program.Key(Qt::Key_F4);
  EXPECT_TRUE(dialogs.WaitUntilAnswered(3000)) << "step 2: F4 after a cell dialog opens the next one";
  EXPECT_TRUE(WaitList({"LOAD X00000", "ANDN X00001", "END"})) << Lines(List());
}

// ---------------------------------------------------------------------------
// Step 3: instructions typed in the "Mnemonic" tab; the ladder follows.

// Typing into the instruction list of a program window: Enter opens the
// row's cell editor (a window of its own that takes the keys once it is
// active), the typed instruction goes in above END on the second Enter and
// the list takes the keys again; the ladder follows the list.
TEST_F(EngineerPathDrawing, Step3_TypedInstructionsAppearInTheListAndTheLadder) {
  ASSERT_TRUE(program.NewProject());
  ASSERT_TRUE(kv::testing::ClickBackIntoList(program)) << "step 3: the Mnemonic tab takes the focus";
  PaintCounter listPaints(program.ListEditor()->viewport());
  for (const char* row : {"LOAD X0", "OUT Y1"}) {
    program.Key(Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr; }))
        << "step 3: Enter opens the row's cell editor for " << row;
    program.Type(QLatin1String(row));
    program.Key(Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == program.ListEditor(); }))
        << "step 3: the list takes the keys again after " << row;
  }
  EXPECT_TRUE(WaitList({"LOAD X00000", "OUT Y00001", "END"}))
      << "step 3: the typed instructions\n" << Lines(List());
  EXPECT_TRUE(listPaints.WaitForMore(0)) << "step 3: the list is painted";
  const QStringList ladder = kv::testing::LadderLines(program.Project());
  ASSERT_EQ(ladder.size(), 1) << "step 3: one rung in the ladder\n" << Lines(ladder);
  EXPECT_TRUE(ladder[0].startsWith(QStringLiteral("X00000 -"))) << "step 3: the ladder follows\n" << Lines(ladder);
  EXPECT_TRUE(ladder[0].endsWith(QStringLiteral("Y00001"))) << "step 3: the ladder follows\n" << Lines(ladder);
  ASSERT_TRUE(kv::testing::ClickBackIntoLadder(program));
}

// ---------------------------------------------------------------------------
// Step 4: save, close, open again: everything is back and a second save
// writes the same bytes; a damaged copy is refused with a message.

TEST_F(EngineerPathFiles, Step4_SaveCloseReopenAndOpenADamagedCopy) {
  ASSERT_TRUE(program.NewProject());
  ASSERT_NO_FATAL_FAILURE(DrawFirstRung()) << "step 4: the program to save";
  ASSERT_NO_FATAL_FAILURE(AddRungComment(QStringLiteral("펌프 정지"))) << "step 4: the rung comment";
  const QStringList before = List();
  ASSERT_TRUE(before.contains(QStringLiteral("; 펌프 정지"))) << Lines(before);

  const QString path = dir.filePath(QStringLiteral("line1.kvp"));
  {
    DialogDriver dialogs(5000);
    dialogs.Queue(kv::testing::ChooseFile(path));
    program.Key(Qt::CTRL | Qt::Key_S);
    ASSERT_TRUE(dialogs.WaitUntilAnswered()) << "step 4: Save As answered";
    EXPECT_EQ(dialogs.Seen(), QStringList{QStringLiteral("Save As")});
  }
  ASSERT_TRUE(WaitFor([&] { return QFile::exists(path); })) << "step 4: the file is written";
  CVRKDocEntity* saved = kv::testing::ActiveProject(program.Frame());
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->IsModified(), 0) << "step 4: saved means not modified";
  EXPECT_FALSE(kv::testing::OutputContaining(program.Frame(), QStringLiteral("The project has been saved.")).isEmpty())
      << "step 4: the output says so\n" << Lines(kv::testing::OutputLines(program.Frame()));
  QFile first(path);
  ASSERT_TRUE(first.open(QIODevice::ReadOnly));
  const QByteArray bytes = first.readAll();
  first.close();

  ASSERT_TRUE(kv::testing::Trigger(program, CVRKProjectCommands::kCloseProject)) << "step 4: Close Project offered";
  ASSERT_TRUE(WaitFor([&] { return program.Frame().GetDocManager().GetCount() == 0; })) << "step 4: closed";
  EXPECT_EQ(program.ProgramWindow(), nullptr) << "step 4: the program window went with the project";

  {
    DialogDriver dialogs(5000);
    dialogs.Queue(kv::testing::ChooseFile(path));
    // Offscreen, the main window is no longer the active window once the
    // program window closed; the user's click on it is made here.
    ASSERT_TRUE(kv::testing::ClickOnMainWindow(program));
    program.Key(Qt::CTRL | Qt::Key_O);
    ASSERT_TRUE(dialogs.WaitUntilAnswered()) << "step 4: Open answered";
  }
  CVRKDocEntity* reopened = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (reopened = kv::testing::ActiveProject(program.Frame())) != nullptr; }))
      << "step 4: the project is open again\n" << BoxTexts();
  EXPECT_EQ(kv::testing::InstructionListOf(reopened), before) << "step 4: everything is back";
  EXPECT_EQ(reopened->IsModified(), 0);

  // Saved again, closed and opened again: the file stays as it is.
  // (The first save against the second is its own case below.)
  const QByteArray second = SaveCloseReopen(path);
  ASSERT_FALSE(second.isEmpty()) << "step 4: the second round";
  const QByteArray third = SaveCloseReopen(path);
  EXPECT_TRUE(SameButProjectId(third, second)) << "step 4: saving a reopened project again is byte-identical";
  EXPECT_EQ(kv::testing::InstructionListOf(kv::testing::ActiveProject(program.Frame())), before);
  EXPECT_TRUE(boxes.shown().empty()) << BoxTexts();

  // A damaged copy: cut short in the middle.
  const QString damaged = dir.filePath(QStringLiteral("damaged.kvp"));
  {
    QFile copy(damaged);
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write(bytes.left(bytes.size() / 2));
  }
  {
    DialogDriver dialogs(5000);
    dialogs.Queue(kv::testing::ChooseFile(damaged));
    ASSERT_TRUE(kv::testing::ClickOnMainWindow(program));
    program.Key(Qt::CTRL | Qt::Key_O);
    ASSERT_TRUE(dialogs.WaitUntilAnswered()) << "step 4: Open answered";
  }
  ASSERT_TRUE(WaitFor([&] { return !boxes.shown().empty(); })) << "step 4: the damaged copy is refused with a box";
  ASSERT_EQ(boxes.shown().size(), 1u) << BoxTexts();
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("The project file is damaged and cannot be opened."));
  EXPECT_TRUE(program.Frame().isVisible()) << "step 4: the program is still up";
}

// The first save of a drawn program writes what the project holds once
// opened again, so that opening and saving it changes no byte but for the
// project id (a rung comment inserted above a rung adds a grid line that
// no opened file has).
TEST_F(EngineerPathFiles, Step4_TheFirstSaveAndTheSaveAfterReopeningAreByteIdentical) {
  ASSERT_TRUE(program.NewProject());
  ASSERT_NO_FATAL_FAILURE(DrawFirstRung());
  ASSERT_NO_FATAL_FAILURE(AddRungComment(QStringLiteral("펌프 정지")));
  const QString path = dir.filePath(QStringLiteral("line1.kvp"));
  {
    DialogDriver dialogs(5000);
    dialogs.Queue(kv::testing::ChooseFile(path));
    program.Key(Qt::CTRL | Qt::Key_S);
    ASSERT_TRUE(dialogs.WaitUntilAnswered()) << "step 4: Save As answered";
  }
  ASSERT_TRUE(kv::testing::Trigger(program, CVRKProjectCommands::kCloseProject));
  ASSERT_TRUE(WaitFor([&] { return program.Frame().GetDocManager().GetCount() == 0; }));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray first = file.readAll();
  file.close();
  ASSERT_TRUE(kv::testing::OpenByKey(program, path));
  EXPECT_TRUE(SameButProjectId(SaveCloseReopen(path), first))
      << "step 4: the second save writes the bytes of the first";
}

// A Save As that cannot write (its folder does not exist) names the file it
// could not write; the project keeps its name and its file.
TEST_F(EngineerPathFiles, Step4_AFailedSaveAsNamesTheFileItCouldNotWrite) {
  ASSERT_TRUE(program.NewProject());
  ASSERT_TRUE(Contact("X0"));
  const QString path = dir.filePath(QStringLiteral("plant.kvp"));
  {
    DialogDriver dialogs(5000);
    dialogs.Queue(kv::testing::ChooseFile(path));
    program.Key(Qt::CTRL | Qt::Key_S);
    ASSERT_TRUE(dialogs.WaitUntilAnswered()) << "step 4: the first Save As";
  }
  ASSERT_TRUE(QFile::exists(path));
  // The save drew the project a new id.
  CVRKDocEntity* project = kv::testing::ActiveProject(program.Frame());
  ASSERT_NE(project, nullptr);
  ASSERT_EQ(project->GetProjectName(), QStringLiteral("plant.kvp"));
  kv::testing::ClearOutputForTest(program.Frame());

  const QString unwritable = dir.filePath(QStringLiteral("gone/pump.kvp"));
  DialogDriver dialogs(5000);
  // The folder is there while the dialog runs and gone when the file is written.
  dialogs.Queue([&](QDialog& dialog) {
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("gone")));
    kv::testing::ChooseFile(unwritable)(dialog);
    QDir(dir.path()).rmdir(QStringLiteral("gone"));
  });
  ASSERT_TRUE(kv::testing::Trigger(program, CVRKProjectCommands::kSaveProjectAs));
  ASSERT_TRUE(dialogs.WaitUntilAnswered()) << "step 4: Save As answered";
  const QStringList failed = kv::testing::OutputContaining(program.Frame(), QStringLiteral("Failed to save project"));
  ASSERT_EQ(failed.size(), 1) << Lines(kv::testing::OutputLines(program.Frame()));
  EXPECT_EQ(failed[0].toStdString(),
            QStringLiteral("Failed to save project( %1 )").arg(unwritable).toStdString());
  EXPECT_FALSE(QFile::exists(unwritable));
  ASSERT_EQ(kv::testing::ActiveProject(program.Frame()), project);
  EXPECT_EQ(project->GetProjectName(), QStringLiteral("plant.kvp")) << "step 4: the project keeps its name";
  EXPECT_EQ(project->GetProjectPath(), path);
  EXPECT_EQ(program.Frame().GetProjectTree().ProjectIds(), std::vector<int>{project->GetProjectID()});
}

// ---------------------------------------------------------------------------
// Step 5: online with the controller inside the program.

// Connects (F11), writes the program (Online > Download), runs it and
// starts monitoring (Ctrl+F1); the output window says each step.
void EngineerPath::GoOnlineWriteRunMonitor() {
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

TEST_F(EngineerPathOnline, Step5_OnlineWithTheControllerInsideTheProgram) {
  auto controller = kv::comm::SimController::processDefault();
  ASSERT_TRUE(program.NewProject());
  ASSERT_NO_FATAL_FAILURE(DrawFirstRung()) << "step 5: the program to write";
  const QStringList written = List();
  const QStringList writtenLadder = kv::testing::LadderLines(program.Project());
  ASSERT_NO_FATAL_FAILURE(GoOnlineWriteRunMonitor()) << "step 5";

  // X0 goes on at the controller: the running program turns Y0 on and the
  // monitored value reaches the project's devices.
  CVRKDeviceEntity* x0 = DeviceOf(program.Project(), "X00000");
  CVRKDeviceEntity* y0 = DeviceOf(program.Project(), "Y00000");
  ASSERT_TRUE(x0 != nullptr && y0 != nullptr);
  SetControllerBit(*controller, *x0, true);
  EXPECT_TRUE(WaitFor([&] { return y0->GetCurrValue() == 1; }, 10000)) << "step 5: Y0 follows X0 while monitored";

  // Change a present value: D10 = 1234 through "Change Present value".
  CVRKDeviceEntity* d10 = DeviceOf(program.Project(), "D00010");
  ASSERT_NE(d10, nullptr);
  {
    DialogDriver dialogs(5000);
    dialogs.Queue([](QDialog& dialog) {
      auto* word = dialog.findChild<QRadioButton*>(QStringLiteral("19011"));
      if (word != nullptr) word->click();
      EXPECT_TRUE(DialogDriver::TypeInto(dialog, QStringLiteral("19006"), QStringLiteral("D10")));
      EXPECT_TRUE(DialogDriver::TypeInto(dialog, QStringLiteral("19123"), QStringLiteral("1234")));
      dialog.findChild<QPushButton*>(QStringLiteral("1"))->click();
      if (dialog.isVisible()) dialog.findChild<QPushButton*>(QStringLiteral("2"))->click();
    });
    ASSERT_TRUE(kv::testing::ClickBackIntoLadder(program));
    Command(Qt::CTRL | Qt::Key_I);
    ASSERT_TRUE(dialogs.WaitUntilAnswered()) << "step 5: Change Present value (Ctrl+I)";
    EXPECT_EQ(dialogs.Seen(), QStringList{QStringLiteral("Change Present value")});
  }
  EXPECT_TRUE(WaitFor([&] { return controller->memory(d10->GetDirectAddr()) == 1234; }, 10000))
      << "step 5: the controller holds the new present value; it holds " << controller->memory(d10->GetDirectAddr());
  SetControllerBit(*controller, *x0, false);

  // Compare (monitoring stopped, Ctrl+F2): the program as written.
  ASSERT_TRUE(kv::testing::ClickBackIntoLadder(program));
  Command(Qt::CTRL | Qt::Key_F2);
  ASSERT_TRUE(WaitFor([&] { return program.Frame().GetCommManager()->GetMonitorMode() == 0; }))
      << "step 5: monitoring stops (Ctrl+F2)";
  ASSERT_TRUE(kv::testing::ClickBackIntoLadder(program));
  {
    DialogDriver dialogs(5000);
    dialogs.Queue(DialogDriver::Ok());
    ASSERT_TRUE(kv::testing::Trigger(program, kv::online_command::kVerify)) << "step 5: Verify offered";
    ASSERT_TRUE(dialogs.WaitUntilAnswered()) << "step 5: the compare dialog";
  }
  EXPECT_TRUE(WaitFor([&] {
    return !kv::testing::OutputContaining(program.Frame(), QStringLiteral("Program consistent")).isEmpty();
  })) << "step 5: compare equal\n" << Lines(kv::testing::OutputLines(program.Frame()));

  // Edit the contact (X0 becomes X7): compare finds the difference.
  ASSERT_TRUE(kv::testing::ClickBackIntoLadder(program));
  program.Key(Qt::Key_Home);
  ASSERT_TRUE(Contact("X7")) << "step 5: the edit";
  ASSERT_TRUE(kv::testing::ClickBackIntoLadder(program));
  {
    DialogDriver dialogs(5000);
    dialogs.Queue(DialogDriver::Ok());
    ASSERT_TRUE(kv::testing::Trigger(program, kv::online_command::kVerify)) << "step 5: Verify offered";
    ASSERT_TRUE(dialogs.WaitUntilAnswered()) << "step 5: the compare dialog";
  }
  EXPECT_TRUE(WaitFor([&] {
    return !kv::testing::OutputContaining(program.Frame(), QStringLiteral("Program differs at step")).isEmpty();
  })) << "step 5: compare different\n" << Lines(kv::testing::OutputLines(program.Frame()));

  // Disconnect (F12).
  ASSERT_TRUE(kv::testing::ClickOnMainWindow(program));
  Command(Qt::Key_F12);
  EXPECT_TRUE(WaitFor([&] { return program.Frame().GetCommManager() == nullptr; })) << "step 5: disconnect (F12)";

  // Read the program back into a new project (Project > Open from PLC); the
  // edited project is not saved.
  boxes.answer(kv::Answer::No);
  DialogDriver readDialogs(3000);
  ASSERT_TRUE(kv::testing::Trigger(program, CVRKProjectCommands::kOpenFromPlc)) << "step 5: Open from PLC offered";
  ASSERT_TRUE(WaitFor([&] { return program.Frame().GetTransfer().GetOpenFromPlcManager() == nullptr; }, 30000))
      << "step 5: the reading ends\n" << Lines(readDialogs.Seen());
  CVRKDocEntity* read = kv::testing::ActiveProject(program.Frame());
  ASSERT_NE(read, nullptr) << "step 5: the program read back is the active project";
  EXPECT_EQ(program.Frame().GetDocManager().GetCount(), 1) << "step 5: in place of the open project";
  EXPECT_EQ(kv::testing::LadderLines(read), writtenLadder) << "step 5: the ladder read back is the one written";
  EXPECT_EQ(kv::testing::InstructionListOf(read), written) << "step 5: the list read back is the one written";
  if (read->IsModified() != 0) read->SetModified(0);
}

// Debug: a break point at the cursor (Ctrl+F9), a step (Ctrl+F11), a scan
// that stops at the break point, then debugging ends.
TEST_F(EngineerPathOnline, Step5_DebugBreakPointStepAndScan) {
  ASSERT_TRUE(program.NewProject());
  ASSERT_NO_FATAL_FAILURE(DrawFirstRung());
  ASSERT_NO_FATAL_FAILURE(GoOnlineWriteRunMonitor()) << "step 5";
  const auto said = [this](const char* line) {
    const bool found = kv::testing::WaitForOutput(program.Frame(), QLatin1String(line), 10000);
    kv::testing::ClearOutputForTest(program.Frame());
    return found;
  };
  const auto output = [this] { return Lines(kv::testing::OutputLines(program.Frame())); };
  ASSERT_TRUE(kv::testing::Trigger(program, kv::online_command::kDebug)) << "step 5: Debug offered";
  ASSERT_TRUE(WaitFor([&] { return program.Frame().GetCommManager()->IsDebugMode() == 1; }))
      << "step 5: debug mode\n" << output();
  ASSERT_TRUE(said("It has been shifted to debug mode.")) << output();

  ASSERT_TRUE(kv::testing::ClickBackIntoLadder(program));
  program.Key(Qt::Key_Home);
  Command(Qt::CTRL | Qt::Key_F9);
  EXPECT_TRUE(said("The Break Point has been inserted in 0 step.")) << "step 5: the break point\n" << output();
  ASSERT_TRUE(kv::testing::ClickBackIntoLadder(program));
  Command(Qt::CTRL | Qt::Key_F11);
  EXPECT_TRUE(said("Debug has been executed up to 1 step.")) << "step 5: one step\n" << output();
  ASSERT_TRUE(kv::testing::Trigger(program, kv::monitor_command::kDebugOneScan)) << "step 5: one scan offered";
  EXPECT_TRUE(said("Debug has been executed up to 0 step.")) << "step 5: a scan stops at the break point\n"
                                                             << output();
  ASSERT_TRUE(kv::testing::Trigger(program, kv::monitor_command::kStopDebugging)) << "step 5: stop debugging";
  EXPECT_TRUE(said("It has been switched to the stop mode.")) << output();
  EXPECT_EQ(program.Frame().GetCommManager()->IsDebugMode(), 0);
  EXPECT_TRUE(boxes.shown().empty()) << BoxTexts();
  ASSERT_TRUE(kv::testing::ClickOnMainWindow(program));
  Command(Qt::Key_F12);
  EXPECT_TRUE(WaitFor([&] { return program.Frame().GetCommManager() == nullptr; }));
}

// Saving while connected: the first save and a Save As draw the project new
// ids, a plain Save and an auto-save keep its id. Every window of the
// project follows the id, and so does the connection: the ladder's
// debugging commands (break point, Run, Step In) stay enabled and work, the
// monitoring window stays on the connection, a variable typed in the
// Variable/Comment window reaches the controller, and a Save As while
// debugging tells the controller the new id.
TEST_F(EngineerPathOnline, Step5_SavedUnderNewIdsWhileConnectedEveryWindowFollows) {
  auto controller = kv::comm::SimController::processDefault();
  ASSERT_TRUE(program.NewProject());
  ASSERT_NO_FATAL_FAILURE(DrawFirstRung());
  CMainFrame& frame = program.Frame();
  // The program's project under whatever id it has now.
  const auto project = [&frame] { return kv::testing::ActiveProject(frame); };
  const auto id = [&] { return project() != nullptr ? project()->GetProjectID() : 0; };
  const auto output = [&frame] { return Lines(kv::testing::OutputLines(frame)); };
  const auto said = [&](const char* line) {
    const bool found = kv::testing::WaitForOutput(frame, QLatin1String(line), 10000);
    kv::testing::ClearOutputForTest(frame);
    return found;
  };

  // Every other window of the project beside its program window.
  for (int kind : {CVRKDocManager::kVariable, CVRKDocManager::kMonitoring, CVRKDocManager::kParameter}) {
    ASSERT_EQ(frame.OpenProjectDocument(id(), kind), 1) << "window kind " << kind;
  }
  ASSERT_TRUE(kv::testing::Trigger(program, kUsedDeviceWindow)) << "View > Used device";
  ASSERT_EQ(frame.logoWindow()->subWindowList().size(), 5);
  const auto toFront = [&](int kind) {
    return frame.ActivateProjectDocument(id(), kind) == 1 &&
           (kind != CVRKDocManager::kProgram || kv::testing::ClickBackIntoLadder(program));
  };
  ASSERT_TRUE(toFront(CVRKDocManager::kProgram));
  ASSERT_NO_FATAL_FAILURE(GoOnlineWriteRunMonitor());

  // The windows whose registry entry or document names another project
  // than the program's, with the ids they hold.
  const auto windowsOff = [&] {
    QStringList off;
    for (QMdiSubWindow* child : frame.logoWindow()->subWindowList()) {
      QWidget* window = child->widget();
      const int listed = CVRKMdiDocumentRegistry::DocumentProject(child);
      int own = -1;
      if (auto* f = dynamic_cast<CChildFrame*>(window)) own = f->GetDocument()->GetProjectID();
      if (auto* f = dynamic_cast<CChildFrmMonitoring*>(window)) own = f->GetDocument()->GetProjectID();
      if (auto* f = dynamic_cast<CChildFrmVar*>(window)) own = f->GetDocument().projectID;
      if (auto* f = dynamic_cast<CChildFrameParam*>(window)) own = f->GetDocument().projectID;
      if (auto* f = dynamic_cast<CVRKUsedDeviceFrame*>(window)) own = f->GetDocument().projectID;
      if (listed != id() || own != id()) {
        off << QStringLiteral("%1: listed %2, its document %3").arg(child->windowTitle()).arg(listed).arg(own);
      }
    }
    return off;
  };
  // What holds the project's id, and what the user finds working, after a
  // save.
  const auto follows = [&](const char* row) {
    EXPECT_EQ(Lines(windowsOff()), "") << row << ": the windows of project " << id();
    ASSERT_NE(frame.GetCommManager(), nullptr) << row << ": still connected";
    EXPECT_EQ(frame.GetCommManager()->GetProjectID(), id()) << row << ": the connection";
    EXPECT_EQ(frame.GetCommManager(id()), frame.GetCommManager()) << row;
    EXPECT_EQ(frame.GetActiveProjectID(), id()) << row << ": the active project";
    EXPECT_EQ(frame.GetProjectTree().ProjectIds(), std::vector<int>{id()}) << row << ": the workspace tree";
    EXPECT_EQ(frame.GetProjectTree().GetActiveProjectId(), id()) << row << ": the tree's active project";
    for (QMdiSubWindow* child : frame.logoWindow()->subWindowList()) {
      if (auto* monitoring = dynamic_cast<CChildFrmMonitoring*>(child->widget())) {
        // Its "Change Present value" is offered while the connection monitors.
        for (CVRKKelvarionMonitorView* view : monitoring->Views()) {
          const std::unique_ptr<QMenu> menu = view->MakeContextMenu();
          const QAction* change = menu->findChild<QAction*>(QStringLiteral("32895"));
          EXPECT_TRUE(change != nullptr && change->isEnabled()) << row << ": the monitoring window's Change Present value";
        }
      }
    }
  };
  const auto saveAs = [&](const char* file, const std::function<void()>& command) {
    DialogDriver dialogs(5000);
    dialogs.Queue(kv::testing::ChooseFile(dir.filePath(QLatin1String(file))));
    command();
    return dialogs.WaitUntilAnswered() && WaitFor([&] { return QFile::exists(dir.filePath(QLatin1String(file))); });
  };

  const struct {
    const char* row;
    std::function<bool()> save;
    bool newId;
  } saves[] = {
      {"the first save (Ctrl+S asks for the file)",
       [&] {
         return kv::testing::ClickBackIntoLadder(program) &&
                saveAs("first.kvp", [&] { program.Key(Qt::CTRL | Qt::Key_S); });
       },
       true},
      {"Save As another file",
       [&] { return saveAs("second.kvp", [&] { kv::testing::Trigger(program, CVRKProjectCommands::kSaveProjectAs); }); },
       true},
      {"Save", [&] { return kv::testing::Trigger(program, CVRKProjectCommands::kSaveProject); }, false},
      {"an auto-save",
       [&] {
         const bool saved = project()->AutoSaveToTemp() == 1;
         QFile::remove(project()->GetAutoSavePath());
         return saved;
       },
       false},
  };
  for (const auto& s : saves) {
    SCOPED_TRACE(s.row);
    const int before = id();
    ASSERT_TRUE(s.save()) << output() << BoxTexts();
    EXPECT_EQ(id() != before, s.newId) << "ids " << before << " and " << id();
    ASSERT_NO_FATAL_FAILURE(follows(s.row));
  }

  // A variable typed in the Variable/Comment window reaches the controller.
  ASSERT_TRUE(toFront(CVRKDocManager::kVariable)) << "the Variable/Comment window of project " << id();
  {
    auto* variables = dynamic_cast<CChildFrmVar*>(frame.logoWindow()->currentSubWindow()->widget());
    ASSERT_NE(variables, nullptr);
    DialogDriver dialogs(5000);
    dialogs.Queue([](QDialog& dialog) {
      EXPECT_TRUE(DialogDriver::TypeInto(dialog, QStringLiteral("1027"), QStringLiteral("M10")));
      EXPECT_TRUE(DialogDriver::TypeInto(dialog, QStringLiteral("1031"), QStringLiteral("pump")));
      EXPECT_TRUE(DialogDriver::PressOk(dialog));
    });
    dialogs.Queue(DialogDriver::Cancel());
    QTableWidget* list = variables->GetView()->GetList();
    list->setFocus();
    list->selectRow(0);
    program.Key(Qt::Key_Return);
    ASSERT_TRUE(dialogs.WaitUntilAnswered()) << Lines(dialogs.Seen());
  }
  EXPECT_TRUE(WaitFor([&] {
    const auto variables = controller->variables();
    return std::any_of(variables.begin(), variables.end(),
                       [](const auto& entry) { return entry.second.name == QStringLiteral("pump"); });
  })) << "the variable at the controller";

  // Debugging: the ladder's commands are enabled and do their work.
  ASSERT_TRUE(toFront(CVRKDocManager::kProgram));
  ASSERT_TRUE(kv::testing::Trigger(program, kv::online_command::kDebug)) << "Debug offered";
  ASSERT_TRUE(said("It has been shifted to debug mode.")) << output();
  const auto enabled = [&](int command) {
    program.UpdateCommandStates();
    return frame.GetCommandAction(command)->isEnabled();
  };
  constexpr int kRunCommand = 32866, kStepIn = 32976, kBreakPoint = 33047;
  ASSERT_TRUE(kv::testing::ClickBackIntoLadder(program));
  program.Key(Qt::Key_Home);
  EXPECT_TRUE(enabled(kBreakPoint) && enabled(kRunCommand) && enabled(kStepIn)) << "the ladder's debugging commands";
  Command(Qt::CTRL | Qt::Key_F9);
  EXPECT_TRUE(said("The Break Point has been inserted in 0 step.")) << "the break point (Ctrl+F9)\n" << output();
  ASSERT_TRUE(kv::testing::ClickBackIntoLadder(program));
  Command(Qt::CTRL | Qt::Key_F11);
  EXPECT_TRUE(said("Debug has been executed up to 1 step.")) << "Step In (Ctrl+F11)\n" << output();

  // Save As while debugging: the controller keeps the new id, and a run
  // stops at the break point.
  ASSERT_TRUE(saveAs("third.kvp", [&] { kv::testing::Trigger(program, CVRKProjectCommands::kSaveProjectAs); }))
      << output() << BoxTexts();
  ASSERT_NO_FATAL_FAILURE(follows("Save As while debugging"));
  EXPECT_TRUE(WaitFor([&] { return controller->projectId() == static_cast<quint32>(id()); }, 10000))
      << "the controller holds " << controller->projectId() << ", the project " << id();
  ASSERT_TRUE(kv::testing::ClickBackIntoLadder(program));
  EXPECT_TRUE(enabled(kBreakPoint) && enabled(kRunCommand) && enabled(kStepIn)) << "the ladder's debugging commands";
  Command(Qt::CTRL | Qt::Key_F5);
  EXPECT_TRUE(said("Debug has been executed up to 0 step.")) << "Run (Ctrl+F5) to the break point\n" << output();
  ASSERT_TRUE(kv::testing::Trigger(program, kv::monitor_command::kStopDebugging)) << "stop debugging";
  EXPECT_TRUE(said("It has been switched to the stop mode.")) << output();
  EXPECT_TRUE(boxes.shown().empty()) << BoxTexts();
  ASSERT_TRUE(kv::testing::ClickOnMainWindow(program));
  Command(Qt::Key_F12);
  EXPECT_TRUE(WaitFor([&] { return frame.GetCommManager() == nullptr; }));
}

// Online edit: a contact changed while the controller runs (X0 becomes
// X7) goes to the controller once the user agrees.
TEST_F(EngineerPathOnline, Step5_OnlineEditWhileRunning) {
  auto controller = kv::comm::SimController::processDefault();
  ASSERT_TRUE(program.NewProject());
  ASSERT_NO_FATAL_FAILURE(DrawFirstRung());
  ASSERT_NO_FATAL_FAILURE(GoOnlineWriteRunMonitor()) << "step 5";
  const auto texts = [&] {
    QStringList list;
    for (const auto& instruction : controller->program()) list << QString::fromLatin1(instruction.text);
    return list;
  };
  const QStringList before = texts();
  ASSERT_EQ(before.size(), 4) << Lines(before);

  boxes.answer(kv::Answer::Yes);
  ASSERT_TRUE(kv::testing::ClickBackIntoLadder(program));
  program.Key(Qt::Key_Home);
  ASSERT_TRUE(Contact("X7")) << "step 5: the edit while running";
  EXPECT_TRUE(WaitList({"LOAD X00007", "ANDN X00001", "OUT Y00000", "END"})) << Lines(List());
  ASSERT_EQ(boxes.shown().size(), 1u) << BoxTexts();
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Do you want to write the change to the PLC while it is running?"));
  EXPECT_TRUE(WaitFor([&] { return texts().size() == 4 && texts()[0] != before[0]; }, 10000))
      << "step 5: the controller runs the edited rung\n" << Lines(texts());
  EXPECT_EQ(texts().mid(1), before.mid(1));
  EXPECT_EQ(kv::testing::ControllerMode(program.Frame()), kv::plc_mode::kRun);
  ASSERT_TRUE(kv::testing::ClickOnMainWindow(program));
  Command(Qt::Key_F12);
  EXPECT_TRUE(WaitFor([&] { return program.Frame().GetCommManager() == nullptr; }));
}

// Delete on a contact while the running controller is monitored: the key
// reaches the ladder (not the forced I/O command that shares it) and takes
// the contact away, and the change goes through the online edit, whose
// program check refuses the rung the deletion left open: the output says
// so, nothing is asked and the controller keeps the program it runs.
TEST_F(EngineerPathOnline, Step5_DeleteOnAContactWhileMonitored) {
  auto controller = kv::comm::SimController::processDefault();
  ASSERT_TRUE(program.NewProject());
  ASSERT_NO_FATAL_FAILURE(DrawFirstRung());
  ASSERT_NO_FATAL_FAILURE(GoOnlineWriteRunMonitor()) << "step 5";
  const auto texts = [&] {
    QStringList list;
    for (const auto& instruction : controller->program()) list << QString::fromLatin1(instruction.text);
    return list;
  };
  const QStringList running = texts();
  ASSERT_EQ(running.size(), 4) << Lines(running);
  const auto ladderText = [&] { return kv::testing::LadderLines(program.Project()).join(QLatin1Char(' ')); };

  ASSERT_TRUE(kv::testing::ClickBackIntoLadder(program));
  Keys({Qt::Key_Home, Qt::Key_Right});
  kv::testing::ClearOutputForTest(program.Frame());
  DialogDriver dialogs(3000);
  Command(Qt::Key_Delete);
  EXPECT_TRUE(WaitFor([&] { return !ladderText().contains(QStringLiteral("X00001")); }))
      << "step 5: Delete takes the contact away\n" << ladderText().toStdString();
  EXPECT_FALSE(List().contains(QStringLiteral("ANDN X00001"))) << Lines(List());
  const QString refused = QStringLiteral("(Error):The program syntax error has been found in 0 step rung.");
  EXPECT_TRUE(kv::testing::WaitForOutput(program.Frame(), refused))
      << "step 5: the online edit's check refuses the open rung\n"
      << Lines(kv::testing::OutputLines(program.Frame()));
  EXPECT_TRUE(dialogs.Seen().isEmpty()) << Lines(dialogs.Seen());
  EXPECT_TRUE(boxes.shown().empty()) << BoxTexts();
  EXPECT_EQ(texts(), running) << "step 5: the controller keeps its program";
  EXPECT_EQ(kv::testing::ControllerMode(program.Frame()), kv::plc_mode::kRun);
  ASSERT_TRUE(kv::testing::ClickOnMainWindow(program));
  Command(Qt::Key_F12);
  EXPECT_TRUE(WaitFor([&] { return program.Frame().GetCommManager() == nullptr; }));
  program.Project()->SetModified(0);
}

// Force an input: Debug > Forced I/O, X0 registered, set On and applied;
// the running program turns Y0 on.
TEST_F(EngineerPathOnline, Step5_ForceAnInputAndTheCoilFollows) {
  ASSERT_TRUE(program.NewProject());
  ASSERT_NO_FATAL_FAILURE(DrawFirstRung());
  ASSERT_NO_FATAL_FAILURE(GoOnlineWriteRunMonitor()) << "step 5";
  CVRKDeviceEntity* y0 = DeviceOf(program.Project(), "Y00000");
  ASSERT_NE(y0, nullptr);
  ASSERT_TRUE(WaitFor([&] { return y0->GetCurrValue() == 0; }, 10000));
  // Forcing is a debugging command.
  ASSERT_TRUE(kv::testing::Trigger(program, kv::online_command::kDebug)) << "step 5: Debug offered";
  ASSERT_TRUE(WaitFor([&] { return program.Frame().GetCommManager()->IsDebugMode() == 1; }));
  DialogDriver dialogs(5000);
  // "Forced I/O Settings": Registration, once this answer has returned.
  dialogs.Queue([](QDialog& dialog) {
    QTimer::singleShot(0, &dialog, [&dialog] { dialog.findChild<QPushButton*>(QStringLiteral("19015"))->click(); });
  });
  // "Forced I/O Device": X0.
  dialogs.Queue([](QDialog& dialog) {
    EXPECT_TRUE(DialogDriver::TypeInto(dialog, QStringLiteral("19006"), QStringLiteral("X0")));
    DialogDriver::TypeInto(dialog, QStringLiteral("19030"), QStringLiteral("1"));
    EXPECT_TRUE(DialogDriver::PressOk(dialog));
  });
  // "Forced I/O Settings" again: X0 set On, applied, Close.
  int listed = -1;
  // The settings dialog is active again while the device dialog's loop
  // unwinds; its new row is shown once that returns.
  // Each look returns to the event loop, so that loop can unwind.
  QDeadlineTimer rowDeadline;
  std::function<void(QDialog*)> answerSettings = [&](QDialog* dialog) {
    auto* rows = dialog->findChild<QTreeWidget*>(QStringLiteral("19014"));
    const int count = rows != nullptr ? rows->topLevelItemCount() : -1;
    if (count == 0 && !rowDeadline.hasExpired()) {
      QTimer::singleShot(50, dialog, [&answerSettings, dialog] { answerSettings(dialog); });
      return;
    }
    listed = count;
    if (listed == 1) {
      rows->topLevelItem(0)->setSelected(true);
      dialog->findChild<QPushButton*>(QStringLiteral("19005"))->click();  // On
      dialog->findChild<QPushButton*>(QStringLiteral("19027"))->click();  // Application
      WaitFor([&] { return !boxes.shown().empty(); }, 10000);             // the controller's answer
    }
    dialog->findChild<QPushButton*>(QStringLiteral("19029"))->click();  // Close
  };
  dialogs.Queue([&](QDialog& dialog) {
    rowDeadline.setRemainingTime(10000);
    QTimer::singleShot(0, &dialog, [&answerSettings, d = &dialog] { answerSettings(d); });
  });
  ASSERT_TRUE(kv::testing::Trigger(program, kv::monitor_command::kForcedIO)) << "step 5: Forced I/O offered";
  ASSERT_TRUE(dialogs.WaitUntilAnswered()) << Lines(dialogs.Seen());
  EXPECT_EQ(dialogs.Seen(), (QStringList{QStringLiteral("Forced I/O Settings"), QStringLiteral("Forced I/O Device"),
                                         QStringLiteral("Forced I/O Settings")}));
  ASSERT_TRUE(WaitFor([&] { return listed != -1; }, 20000));
  ASSERT_EQ(listed, 1) << "step 5: X0 is registered";
  ASSERT_EQ(boxes.shown().size(), 1u) << "step 5: the forced setting is written";
  EXPECT_EQ(boxes.shown().back().text, QStringLiteral("The forced I/O settings have been written to the PLC."));

  // Debugging ends (the controller stops) and the program runs again with
  // X0 forced on: Y0 follows.
  ASSERT_TRUE(kv::testing::Trigger(program, kv::monitor_command::kStopDebugging)) << "step 5: stop debugging";
  ASSERT_TRUE(WaitFor([&] { return kv::testing::ControllerMode(program.Frame()) == kv::plc_mode::kStop; }));
  ASSERT_TRUE(kv::testing::Trigger(program, kv::online_command::kRun)) << "step 5: Run offered";
  EXPECT_TRUE(WaitFor([&] { return y0->GetCurrValue() == 1; }, 10000)) << "step 5: Y0 follows the forced X0";

  // Everything free again.
  ASSERT_TRUE(kv::testing::Trigger(program, kv::online_command::kDebug));
  ASSERT_TRUE(WaitFor([&] { return program.Frame().GetCommManager()->IsDebugMode() == 1; }));
  dialogs.Queue([&](QDialog& dialog) {
    dialog.findChild<QPushButton*>(QStringLiteral("19024"))->click();  // All Free
    dialog.findChild<QPushButton*>(QStringLiteral("19027"))->click();  // Application
    WaitFor([&] { return boxes.shown().size() == 2; }, 10000);
    dialog.findChild<QPushButton*>(QStringLiteral("19029"))->click();  // Close
  });
  ASSERT_TRUE(kv::testing::Trigger(program, kv::monitor_command::kForcedIO));
  ASSERT_TRUE(dialogs.WaitUntilAnswered());
  EXPECT_EQ(boxes.shown().size(), 2u) << BoxTexts();
  ASSERT_TRUE(kv::testing::Trigger(program, kv::monitor_command::kStopDebugging));
  ASSERT_TRUE(kv::testing::ClickOnMainWindow(program));
  Command(Qt::Key_F12);
  EXPECT_TRUE(WaitFor([&] { return program.Frame().GetCommManager() == nullptr; }));
}

// A monitored value that changes at the controller repaints the ladder
// viewport without any input; the screen-refresh frame tests cover the
// repaint itself.
TEST_F(EngineerPathOnline, Step5_AMonitoredValueIsPaintedWithoutInput) {
  auto controller = kv::comm::SimController::processDefault();
  ASSERT_TRUE(program.NewProject());
  ASSERT_NO_FATAL_FAILURE(DrawFirstRung());
  ASSERT_NO_FATAL_FAILURE(GoOnlineWriteRunMonitor()) << "step 5";
  CVRKDeviceEntity* x0 = DeviceOf(program.Project(), "X00000");
  CVRKDeviceEntity* y0 = DeviceOf(program.Project(), "Y00000");
  ASSERT_TRUE(x0 != nullptr && y0 != nullptr);
  ASSERT_TRUE(WaitFor([&] { return y0->GetCurrValue() == 0; }, 10000)) << "step 5: Y0's first monitored value";
  // Only a paint that shows Y0 on counts.
  PaintCounter paints(program.LadderEditor()->viewport());
  paints.CountOnlyWhile([&] { return y0->GetCurrValue() == 1; });
  SetControllerBit(*controller, *x0, true);
  ASSERT_TRUE(WaitFor([&] { return y0->GetCurrValue() == 1; }, 10000));
  EXPECT_TRUE(paints.WaitForMore(0, 3000)) << "step 5: the ladder shows Y0 on without input";
  Command(Qt::Key_F12);
  EXPECT_TRUE(WaitFor([&] { return program.Frame().GetCommManager() == nullptr; }));
}

// The controller inside the program takes the type of the project that
// connects, also after a program of the other series was written to it.
TEST_F(EngineerPathOnline, Step5_AProjectOfTheOtherSeriesGoesOnlineInsideTheProgram) {
  ASSERT_TRUE(program.NewProject(130, 'A'));
  ASSERT_NO_FATAL_FAILURE(DrawFirstRung());
  ASSERT_NO_FATAL_FAILURE(GoOnlineWriteRunMonitor()) << "step 5: 130/A online";
  ASSERT_TRUE(kv::testing::ClickOnMainWindow(program));
  Command(Qt::Key_F12);
  ASSERT_TRUE(WaitFor([&] { return program.Frame().GetCommManager() == nullptr; }));
  program.Project()->SetModified(0);

  ASSERT_TRUE(program.NewProject(138, 'B')) << "step 5: a new 138/B project";
  ASSERT_NO_FATAL_FAILURE(DrawFirstRung()) << "step 5: the program to write";
  ASSERT_NO_FATAL_FAILURE(GoOnlineWriteRunMonitor()) << "step 5: 138/B online\n" << BoxTexts();
  ASSERT_TRUE(kv::testing::ClickOnMainWindow(program));
  Command(Qt::Key_F12);
  EXPECT_TRUE(WaitFor([&] { return program.Frame().GetCommManager() == nullptr; }));
  EXPECT_TRUE(boxes.shown().empty()) << BoxTexts();
}

// ---------------------------------------------------------------------------
// Step 5: a program read from the controller is edited, written back and
// compared as a typed one; Close works after any online action.

void EngineerPath::Download(const char* step) {
  kv::testing::ClearOutputForTest(program.Frame());
  ASSERT_TRUE(kv::testing::Trigger(program, kv::transfer_command::kDownload)) << step << ": Download offered";
  ASSERT_TRUE(kv::testing::WaitForOutput(program.Frame(), QStringLiteral("The download has been completed.")))
      << step << ": the download\n" << Lines(kv::testing::OutputLines(program.Frame())) << BoxTexts();
}

bool EngineerPath::EditCell(const QString& field, const QString& text) {
  DialogDriver dialogs(3000);
  dialogs.Queue(DialogDriver::TypeAndOk(field, text));
  program.Key(Qt::Key_Return);
  // A dialog that stays open after OK is logged unanswered and closed.
  return dialogs.WaitUntilAnswered(6000) && dialogs.Seen().size() == 1 &&
         !dialogs.Seen()[0].startsWith(QStringLiteral("unanswered"));
}

QStringList EngineerPath::CloseAnsweringNo() {
  const std::size_t before = boxes.shown().size();
  boxes.answer(kv::Answer::No);
  kv::testing::Trigger(program, CVRKProjectCommands::kCloseProject);
  QStringList texts;
  for (std::size_t i = before; i < boxes.shown().size(); ++i) texts << boxes.shown()[i].text;
  boxes->answers.clear();
  return texts;
}

// The pieces of the first instruction box on the grid line, 0 without one.
int BoxWidth(const CVRKDocEntity* project, int line) {
  const CVRKLadderCmtManager* grid =
      project != nullptr && project->GetProgramContainer() != nullptr ? project->GetProgramContainer()->GetDataCmt()
                                                                     : nullptr;
  const CVRKLadderCmtLine* cells = grid != nullptr ? grid->GetCmtLine(line) : nullptr;
  for (int column = 0; cells != nullptr && column < cells->GetSize(); ++column) {
    const CDiagramEntity* cell = cells->GetCell(column);
    if (cell != nullptr && cell->GetLadderCode() == kLadderAppCmd) return cell->GetColCnt();
  }
  return 0;
}

// A contact rung and a timer rung are written; the program is read back the
// given way and is the one open, shown by one node of the workspace tree;
// the contact and the timer's set value are edited through their cell
// dialogs, the edit written and compared equal, and the project closes
// with nothing but its save question.
void EngineerPath::ReadEditWriteVerifyClose(ReadBack way) {
  const char* step = way == ReadBack::OpenFromPlc ? "open from PLC" : "upload into the open project";
  ASSERT_TRUE(program.NewProject());
  ASSERT_TRUE(Contact("X0"));
  program.Key(Qt::Key_Right);
  ASSERT_TRUE(Coil("Y0"));
  Keys({Qt::Key_Down, Qt::Key_Home});
  ASSERT_TRUE(Contact("X3"));
  program.Key(Qt::Key_Right);
  ASSERT_TRUE(Box("TON T0 100"));
  const QStringList written{"LOAD X00000", "OUT Y00000", "LOAD X00003", "TON T000 H0064", "END"};
  ASSERT_TRUE(WaitList(written)) << Lines(List());
  ASSERT_TRUE(kv::testing::ConnectByKey(program)) << step << ": connect\n" << BoxTexts();
  ASSERT_NO_FATAL_FAILURE(Download(step));

  CMainFrame& frame = program.Frame();
  if (way == ReadBack::UploadIntoTheOpenProject) {
    const int typed = program.Project()->GetProjectID();
    boxes.answer(kv::Answer::Yes);  // "[Yes] Open Current Project."
    ASSERT_TRUE(kv::testing::Trigger(program, kv::transfer_command::kUpload)) << step << ": Upload offered";
    // The question comes once the program was read; the project's windows
    // open again on what was read.
    ASSERT_TRUE(WaitFor([&] {
      const CVRKDocEntity* active = kv::testing::ActiveProject(frame);
      return !boxes.shown().empty() && active != nullptr && active->GetProjectID() == typed &&
             program.ProgramWindow() != nullptr;
    }, 30000)) << step << ": the program read into the open project\n" << BoxTexts();
    ASSERT_EQ(boxes.shown().size(), 1u) << BoxTexts();
    EXPECT_TRUE(boxes.shown()[0].text.contains(QStringLiteral("[Yes] Open Current Project."))) << BoxTexts();
  } else {
    ASSERT_TRUE(kv::testing::ClickOnMainWindow(program));
    Command(Qt::Key_F12);
    ASSERT_TRUE(WaitFor([&] { return frame.GetCommManager() == nullptr; })) << step << ": disconnect";
    boxes.answer(kv::Answer::No);  // the typed project is not saved
    ASSERT_TRUE(kv::testing::Trigger(program, CVRKProjectCommands::kOpenFromPlc)) << step << ": offered";
    ASSERT_TRUE(WaitFor([&] { return frame.GetTransfer().GetOpenFromPlcManager() == nullptr; }, 30000))
        << step << ": the reading ends";
    ASSERT_TRUE(WaitFor([&] { return program.ProgramWindow() != nullptr; })) << step << ": its program window";
    ASSERT_TRUE(kv::testing::ConnectByKey(program)) << step << ": connect again\n" << BoxTexts();
  }
  CVRKDocEntity* read = kv::testing::ActiveProject(frame);
  ASSERT_NE(read, nullptr) << step;
  EXPECT_EQ(Lines(kv::testing::InstructionListOf(read)), Lines(written)) << step << ": the list read back";
  EXPECT_EQ(frame.GetProjectTree().ProjectIds(), std::vector<int>{read->GetProjectID()})
      << step << ": one node of the workspace tree shows the project";
  EXPECT_EQ(frame.GetDocManager().GetCount(), 1) << step;

  // The contact X0 becomes X7 and the timer's set value 200, each through
  // the dialog Enter opens on its cell.
  ASSERT_TRUE(program.ClickLadderCell(0, 0));
  ASSERT_TRUE(EditCell(QStringLiteral("18040"), QStringLiteral("X7")))
      << step << ": the contact's dialog takes OK\n" << BoxTexts();
  // The timer box ends the line: End, then left to its first piece.
  const int width = BoxWidth(read, 1);
  ASSERT_GT(width, 0) << Lines(kv::testing::LadderLines(read));
  ASSERT_TRUE(program.ClickLadderCell(1, 0));
  program.Key(Qt::Key_End);
  for (int piece = 1; piece < width; ++piece) program.Key(Qt::Key_Left);
  ASSERT_TRUE(EditCell(QStringLiteral("18022"), QStringLiteral("TON T0 200")))
      << step << ": the timer's dialog takes OK\n" << BoxTexts();
  const QStringList edited{"LOAD X00007", "OUT Y00000", "LOAD X00003", "TON T000 H00C8", "END"};
  ASSERT_TRUE(WaitFor([&] { return kv::testing::InstructionListOf(read) == edited; }))
      << step << ": the edits\n" << Lines(kv::testing::InstructionListOf(read));

  ASSERT_TRUE(kv::testing::ClickBackIntoLadder(program));
  ASSERT_NO_FATAL_FAILURE(Download(step));
  ASSERT_TRUE(kv::testing::ClickBackIntoLadder(program));
  {
    DialogDriver dialogs(5000);
    dialogs.Queue(DialogDriver::Ok());
    ASSERT_TRUE(kv::testing::Trigger(program, kv::online_command::kVerify)) << step << ": Verify offered";
    ASSERT_TRUE(dialogs.WaitUntilAnswered()) << step << ": the compare dialog";
  }
  EXPECT_TRUE(WaitFor([&] {
    return !kv::testing::OutputContaining(frame, QStringLiteral("Program consistent")).isEmpty();
  })) << step << ": the controller holds the edited program\n" << Lines(kv::testing::OutputLines(frame));

  const QStringList shown = CloseAnsweringNo();
  EXPECT_TRUE(WaitFor([&] { return frame.GetDocManager().GetCount() == 0; })) << step << ": Close closes\n"
                                                                              << Lines(shown);
  ASSERT_EQ(shown.size(), 1) << Lines(shown);
  EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Do you want to save"))) << Lines(shown);
  EXPECT_TRUE(frame.GetProjectTree().ProjectIds().empty());
  EXPECT_EQ(frame.GetCommManager(), nullptr) << step << ": closing the connected project ends the connection";
}

TEST_F(EngineerPathOnline, Step5_AnUploadedProgramIsEditedWrittenAndVerified) {
  ReadEditWriteVerifyClose(ReadBack::UploadIntoTheOpenProject);
}

TEST_F(EngineerPathOnline, Step5_AProgramOpenedFromThePlcIsEditedWrittenAndVerified) {
  ReadEditWriteVerifyClose(ReadBack::OpenFromPlc);
}

// A download while the parameter window is open (a motion type, whose
// download reads the parameter library) leaves Close working, for the
// open window and without it.
TEST_F(EngineerPathOnline, Step5_CloseAfterADownloadWithTheParameterWindowOpen) {
  ASSERT_TRUE(program.NewProject(130, 'A'));
  ASSERT_TRUE(Contact("X0"));
  program.Key(Qt::Key_Right);
  ASSERT_TRUE(Coil("Y0"));
  CMainFrame& frame = program.Frame();
  ASSERT_EQ(frame.OpenProjectDocument(program.Project()->GetProjectID(), CVRKDocManager::kParameter), 1);
  ASSERT_TRUE(kv::testing::ConnectByKey(program)) << BoxTexts();
  ASSERT_NO_FATAL_FAILURE(Download("with the parameter window open"));
  ASSERT_NO_FATAL_FAILURE(Download("a second time"));
  const QStringList shown = CloseAnsweringNo();
  EXPECT_TRUE(WaitFor([&] { return frame.GetDocManager().GetCount() == 0; })) << "Close closes\n" << Lines(shown);
  ASSERT_EQ(shown.size(), 1) << Lines(shown);
  EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Do you want to save"))) << Lines(shown);
  EXPECT_TRUE(frame.logoWindow()->subWindowList().isEmpty());
}

// ---------------------------------------------------------------------------
// Step 6: the same path against kvsim, over TCP and over its pseudo-terminal.

// Writes, runs and monitors the first rung on the controller the profile
// names, turns X0 on by "Change Present value" and sees Y0 follow, then
// disconnects, reads the program back and edits its first contact.
void EngineerPath::OnlineRoundTrip(const char* step, int series, int type) {
  ASSERT_TRUE(program.NewProject(series, type)) << step;
  ASSERT_NO_FATAL_FAILURE(DrawFirstRung()) << step;
  const QStringList written = List();
  const QStringList writtenLadder = kv::testing::LadderLines(program.Project());
  ASSERT_NO_FATAL_FAILURE(GoOnlineWriteRunMonitor()) << step;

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
      if (dialog.isVisible()) dialog.findChild<QPushButton*>(QStringLiteral("2"))->click();
    });
    ASSERT_TRUE(kv::testing::ClickBackIntoLadder(program));
    Command(Qt::CTRL | Qt::Key_I);
    ASSERT_TRUE(dialogs.WaitUntilAnswered()) << step << ": Change Present value (Ctrl+I)";
  }
  EXPECT_TRUE(WaitFor([&] { return y0->GetCurrValue() == 1; }, 10000)) << step << ": X0 set on, Y0 follows";

  ASSERT_TRUE(kv::testing::ClickOnMainWindow(program));
  Command(Qt::Key_F12);
  ASSERT_TRUE(WaitFor([&] { return program.Frame().GetCommManager() == nullptr; })) << step << ": disconnect (F12)";

  program.Project()->SetModified(0);
  ASSERT_TRUE(kv::testing::Trigger(program, CVRKProjectCommands::kOpenFromPlc)) << step << ": Open from PLC";
  ASSERT_TRUE(WaitFor([&] { return program.Frame().GetTransfer().GetOpenFromPlcManager() == nullptr; }, 30000))
      << step << ": the reading ends";
  CVRKDocEntity* read = kv::testing::ActiveProject(program.Frame());
  ASSERT_NE(read, nullptr) << step << ": the program read back\n" << Lines(kv::testing::OutputLines(program.Frame()));
  EXPECT_EQ(kv::testing::LadderLines(read), writtenLadder) << step << ": the ladder read back";
  EXPECT_EQ(kv::testing::InstructionListOf(read), written) << step << ": the list read back";
  // The program read back edits like a typed one.
  ASSERT_TRUE(program.ClickLadderCell(0, 0));
  EXPECT_TRUE(EditCell(QStringLiteral("18040"), QStringLiteral("X7"))) << step << ": the contact's dialog takes OK";
  EXPECT_TRUE(WaitFor([&] {
    const QStringList list = kv::testing::InstructionListOf(read);
    return !list.isEmpty() && list[0] == QLatin1String("LOAD X00007");
  })) << step << ": the edit\n" << Lines(kv::testing::InstructionListOf(read));
  read->SetModified(0);
  EXPECT_TRUE(boxes.shown().empty()) << BoxTexts();
}

TEST_F(EngineerPathKvsim, Step6_KvsimOverTcp) {
  kv::testing::KvsimProcess kvsim;
  ASSERT_TRUE(kvsim.started()) << "step 6: kvsim starts";
  OnlineRoundTrip("step 6, kvsim over TCP");
}

TEST_F(EngineerPathKvsim, Step6_KvsimOfTheOtherSeriesOverTcp) {
  kv::testing::KvsimProcess kvsim({QStringLiteral("--series"), QStringLiteral("138"), QStringLiteral("--type"),
                                   QStringLiteral("B")});
  ASSERT_TRUE(kvsim.started()) << "step 6: kvsim 138/B starts";
  OnlineRoundTrip("step 6, kvsim 138/B over TCP", 138, 'B');
}

TEST_F(EngineerPathKvsim, Step6_KvsimOverItsPseudoTerminal) {
  kv::testing::KvsimProcess kvsim({QStringLiteral("--serial-pty")});
  ASSERT_TRUE(kvsim.started()) << "step 6: kvsim starts";
  const QString port = kvsim.waitForLine("kvsim serial port ");
  ASSERT_FALSE(port.isEmpty()) << "step 6: kvsim names its pseudo-terminal";
  kvsim.useSerialPort(port);
  OnlineRoundTrip("step 6, kvsim over its pseudo-terminal");
}

// ---------------------------------------------------------------------------
// Step 7: the ladder printed (Ctrl+P) into a PDF file.

TEST_F(EngineerPathOutput, Step7_PrintTheLadderToAPdfFile) {
  ASSERT_TRUE(program.NewProject());
  ASSERT_NO_FATAL_FAILURE(DrawFirstRung()) << "step 7: the program to print";
  const QString pdf = dir.filePath(QStringLiteral("ladder.pdf"));
  DialogDriver dialogs(5000);
  dialogs.Queue(DialogDriver::Ok());  // the program's "Print": the whole program
  dialogs.Queue(kv::testing::PrintToPdf(pdf));
  ASSERT_TRUE(kv::testing::ClickBackIntoLadder(program));
  Command(Qt::CTRL | Qt::Key_P);
  ASSERT_TRUE(dialogs.WaitUntilAnswered()) << "step 7: the print dialog (Ctrl+P)";
  ASSERT_TRUE(WaitFor([&] { return QFile::exists(pdf) && kv::testing::PdfPageCount(pdf) > 0; }))
      << "step 7: the PDF file is written";
  EXPECT_EQ(dialogs.Seen(), (QStringList{QStringLiteral("Print"), QStringLiteral("Print")}));
  // The cover page and one page of ladder.
  EXPECT_EQ(kv::testing::PdfPageCount(pdf), 2) << "step 7: the pages printed";
}

// ---------------------------------------------------------------------------
// Step 8: every other window once: parameters, variables/comments,
// monitoring, used devices, the system-device monitor.

TEST_F(EngineerPathOutput, Step8_EveryOtherWindowOpens) {
  ASSERT_TRUE(program.NewProject());
  const int id = program.Project()->GetProjectID();
  QMdiArea* area = program.Frame().logoWindow();
  const auto titles = [area] {
    QStringList list;
    for (QMdiSubWindow* window : area->subWindowList()) list << window->windowTitle();
    return list;
  };
  // The workspace tree opens these on a double-click.
  const struct {
    int kind;
    const char* what;
  } kinds[] = {{CVRKDocManager::kParameter, "parameters"},
               {CVRKDocManager::kVariable, "variables/comments"},
               {CVRKDocManager::kMonitoring, "monitoring"}};
  for (const auto& k : kinds) {
    const int before = static_cast<int>(area->subWindowList().size());
    EXPECT_EQ(program.Frame().OpenProjectDocument(id, k.kind), 1) << "step 8: the " << k.what << " window";
    EXPECT_TRUE(WaitFor([&] { return static_cast<int>(area->subWindowList().size()) == before + 1; }))
        << "step 8: the " << k.what << " window is shown\n" << Lines(titles());
  }
  const int before = static_cast<int>(area->subWindowList().size());
  ASSERT_TRUE(kv::testing::Trigger(program, kUsedDeviceWindow)) << "step 8: View > Used device";
  EXPECT_TRUE(WaitFor([&] { return static_cast<int>(area->subWindowList().size()) == before + 1; }))
      << "step 8: the used-device window\n" << Lines(titles());
  EXPECT_EQ(titles(), (QStringList{"Program( New Project* )", "Parameter( New Project* )",
                                    "Variable/Comment( New Project* )", "Monitoring( New Project* )",
                                    "Device( New Project* )"}));

  // The system-device monitor works on a monitoring connection.
  ASSERT_NO_FATAL_FAILURE(GoOnlineWriteRunMonitor()) << "step 8: online and monitoring\n" << BoxTexts();
  ASSERT_TRUE(kv::testing::Trigger(program, kSystemDeviceMonitor)) << "step 8: the system-device monitor offered";
  ASSERT_TRUE(WaitFor([&] {
    auto* monitor = program.Frame().GetSystemMonitor().Dialog();
    return monitor != nullptr && monitor->isVisible();
  })) << "step 8: the system-device monitor is shown";
  program.Frame().GetSystemMonitor().Close();
  ASSERT_TRUE(kv::testing::ClickOnMainWindow(program));
  Command(Qt::Key_F12);
  EXPECT_TRUE(WaitFor([&] { return program.Frame().GetCommManager() == nullptr; })) << "step 8: disconnect";
  EXPECT_TRUE(boxes.shown().empty()) << BoxTexts();
}

// The Variable/Comment window takes entries one after another: each
// entry's row is listed while the dialog of the next entry is open.
TEST_F(EngineerPathOutput, Step8_EachVariableEntryIsListedWhileTheNextIsTyped) {
  ASSERT_TRUE(program.NewProject());
  ASSERT_EQ(program.Frame().OpenProjectDocument(program.Project()->GetProjectID(), CVRKDocManager::kVariable), 1);
  QMdiSubWindow* sub = program.Frame().logoWindow()->currentSubWindow();
  auto* window = sub != nullptr ? dynamic_cast<CChildFrmVar*>(sub->widget()) : nullptr;
  ASSERT_NE(window, nullptr) << "step 8: the Variable/Comment window is the active one";
  QTableWidget* list = window->GetView()->GetList();
  ASSERT_EQ(list->rowCount(), 1);
  const auto rows = [list] {
    QStringList texts;
    for (int r = 0; r < list->rowCount(); ++r) {
      texts << QStringLiteral("%1 %2 %3").arg(list->item(r, 0)->text(), list->item(r, 1)->text(),
                                             list->item(r, 2)->text()).trimmed();
    }
    return texts;
  };
  const auto entry = [](const char* device, const char* variable) {
    return [device, variable](QDialog& dialog) {
      EXPECT_TRUE(DialogDriver::TypeInto(dialog, QStringLiteral("1027"), QLatin1String(device)));
      EXPECT_TRUE(DialogDriver::TypeInto(dialog, QStringLiteral("1031"), QLatin1String(variable)));
      EXPECT_TRUE(DialogDriver::PressOk(dialog));
    };
  };
  QStringList whileSecond;
  QStringList whileThird;
  DialogDriver dialogs(5000);
  dialogs.Queue(entry("M10", "pump"));
  dialogs.Queue([&](QDialog& dialog) {
    whileSecond = rows();
    entry("M11", "valve")(dialog);
  });
  dialogs.Queue([&](QDialog& dialog) {
    whileThird = rows();
    DialogDriver::PressCancel(dialog);
  });
  list->setFocus();
  list->selectRow(0);
  program.Key(Qt::Key_Return);
  ASSERT_TRUE(dialogs.WaitUntilAnswered()) << Lines(dialogs.Seen());
  EXPECT_EQ(Lines(whileSecond), "M00010 pump\n*") << "step 8: the first entry while the second is typed";
  EXPECT_EQ(Lines(whileThird), "M00010 pump\nM00011 valve\n*") << "step 8: both while the third is typed";
  EXPECT_EQ(Lines(rows()), Lines(whileThird));
  program.Project()->SetModified(0);
}

// A rung comment of two lines between two rungs, typed in the ladder
// (Ctrl+E, Ctrl+Enter between its lines), printed directly: the comment
// takes the two print rows its lines need, so the second rung follows it
// in the fourth row, and the PDF holds the cover page and one of ladder.
constexpr int kPrintDirectCommand = 57608;

TEST(EngineerPathPrint, ARungCommentOfTwoLinesGetsTheRowsItsLinesNeedOnPaper) {
  ProgramDriver program;
  ASSERT_TRUE(program.NewProject());
  program.ProgramWindow()->OnTimer(CChildFrame::kActivateTimer);
  DialogDriver dialogs;
  struct Rung {
    const char* contact;
    const char* coil;
  };
  for (const Rung rung : {Rung{"X0", "Y0"}, Rung{"X1", "Y1"}}) {
    ASSERT_TRUE(kv::testing::ClickBackIntoLadder(program));
    dialogs.Queue(DialogDriver::TypeAndOk(QStringLiteral("18040"), QString::fromLatin1(rung.contact)));
    program.Key(Qt::Key_F3);
    ASSERT_TRUE(dialogs.WaitUntilAnswered());
    ASSERT_TRUE(kv::testing::ClickBackIntoLadder(program));
    dialogs.Queue(DialogDriver::TypeAndOk(QStringLiteral("18040"), QString::fromLatin1(rung.coil)));
    program.Key(Qt::Key_F9);
    ASSERT_TRUE(dialogs.WaitUntilAnswered());
    ASSERT_TRUE(kv::testing::ClickBackIntoLadder(program));
    program.Key(Qt::Key_Down);
  }
  // The comment above the second rung.
  program.Key(Qt::Key_Up);
  program.Key(Qt::Key_Home);
  program.Key(Qt::CTRL | Qt::Key_E);
  ASSERT_TRUE(WaitFor([] { return qobject_cast<QPlainTextEdit*>(QApplication::focusWidget()) != nullptr; }));
  kv::testing::TypeText(QApplication::focusWidget(), QStringLiteral("pump start"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
  kv::testing::TypeText(QApplication::focusWidget(), QStringLiteral("when the tank is low"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  ASSERT_TRUE(kv::testing::ClickBackIntoLadder(program));
  ASSERT_EQ(program.InstructionList(),
            (QStringList{"LOAD X00000", "OUT Y00000", "; pump start\r\nwhen the tank is low", "LOAD X00001", "OUT Y00001",
                         "END"}));

  QTemporaryDir out;
  ASSERT_TRUE(out.isValid());
  const QString pdf = out.filePath(QStringLiteral("comment.pdf"));
  QPrinter* printer = program.Frame().GetPrinter();
  ASSERT_NE(printer, nullptr);
  printer->setOutputFormat(QPrinter::PdfFormat);
  printer->setOutputFileName(pdf);
  ASSERT_TRUE(kv::testing::Trigger(program, kPrintDirectCommand));
  ASSERT_TRUE(WaitFor([&] { return kv::testing::PdfPageCount(pdf) == 2; }));
  const QString keep = qEnvironmentVariable("KV_PRINT_COMMENT_DIR");
  if (!keep.isEmpty()) QFile::copy(pdf, keep + QStringLiteral("/program-comment.pdf"));
  const kv::LadderPrint& layout = program.LadderEditor()->PrintLayout();
  EXPECT_EQ(layout.FirstRow(), 0);
  // Rows 0 to 4: the first rung, the comment's two rows, the second rung
  // and the END line (its lines are rows 0 to 3 on the screen).
  EXPECT_EQ(layout.LastRow(), 4);
  EXPECT_EQ(layout.PageCount(), 1);
}

}  // namespace
