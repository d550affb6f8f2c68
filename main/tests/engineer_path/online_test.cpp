// The engineer's path, step 5: online with the controller inside the
// program: write, run, monitor, debug, force, edit while running, a project
// of the other series, and a program read back from the controller, edited,
// written and compared.

#include <gtest/gtest.h>

#include <QAction>
#include <QDeadlineTimer>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <functional>
#include <memory>

#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "main/shell/LogoMdi.h"
#include "main/shell/ProjectWindows.h"
#include "main/shell/VRKProjectExplorer.h"
#include "main/testing/engineer_path_fixture.h"
#include "main/views/VRKUsedDeviceView.h"
#include "main/views/monitoring_view.h"
#include "main/views/parameter_view.h"
#include "main/views/program_document.h"
#include "main/views/variable_view.h"

namespace {

using namespace engineer_path;

// The suite (the ctest entry) of this part of the path.
class EngineerPathOnline : public EngineerPath {};

// ---------------------------------------------------------------------------
// Step 5: online with the controller inside the program.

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

}  // namespace

// ---------------------------------------------------------------------------
// Step 5: a program read from the controller is edited, written back and
// compared as a typed one; Close works after any online action.

namespace {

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

}  // namespace

namespace engineer_path {

void EngineerPath::Download(const char* step) {
  kv::testing::ClearOutputForTest(program.Frame());
  ASSERT_TRUE(kv::testing::Trigger(program, kv::transfer_command::kDownload)) << step << ": Download offered";
  ASSERT_TRUE(kv::testing::WaitForOutput(program.Frame(), QStringLiteral("The download has been completed.")))
      << step << ": the download\n" << Lines(kv::testing::OutputLines(program.Frame())) << BoxTexts();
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

}  // namespace engineer_path

namespace {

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

}  // namespace
