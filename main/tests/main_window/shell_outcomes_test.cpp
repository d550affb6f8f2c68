// What the main window shows matching what was done, in the assembled
// program: a Close All that the user cancels leaves a project active, a
// Save As that cannot write leaves the old file and its backup as they
// were (as its message says), the output window starts afresh with the
// project that takes the place of the open ones, the version text of the
// empty window is drawn once, and the file dialogs open in the user's own
// folder.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <string>

#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/messages/VRKMessageStr.h"
#include "foundation/shared_data/VRKDataArray.h"
#include "foundation/shared_data/VRKMonitorDeviceEntity.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "main/project/VRKDocEntity.h"
#include "main/project/VRKDocManager.h"
#include "main/project/VRKKelvarionMessages.h"
#include "main/project/VRKProjectCommands.h"
#include "main/project/VRKProjectSteps.h"
#include "main/shell/LogoMdi.h"
#include "main/shell/MainFrm.h"
#include "main/shell/Resource.h"
#include "main/shell/VRKProjectExplorer.h"
#include "main/shell/VRKTransfer.h"
#include "main/testing/engineer_path_support.h"
#include "main/testing/program_driver.h"
#include "main/views/ladder_view_commands.h"
#include "main/views/monitoring_view.h"
#include "platform/testing/modal_step.h"
#include "platform/testing/test_support.h"

namespace {

using kv::testing::DialogDriver;
using kv::testing::ProgramDriver;
using kv::testing::WaitFor;

std::string OutcomeLines(const QStringList& lines) { return lines.join(QLatin1Char('\n')).toStdString(); }

// A file dialog answered with a full path typed into its name field, as a
// user types one: the folder need not be one the dialog can show.
DialogDriver::Answer OutcomeTypePath(const QString& path) {
  return [path](QDialog& dialog) {
    auto* files = qobject_cast<QFileDialog*>(&dialog);
    auto* nameField = files != nullptr ? files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
    if (nameField == nullptr) {
      ADD_FAILURE() << "expected a file dialog";
      dialog.reject();
      return;
    }
    // The name typed stands for itself, not the file the dialog selected.
    for (auto* view : files->findChildren<QAbstractItemView*>()) view->clearSelection();
    nameField->setText(path);
    if (!WaitFor([&] { return files->selectedFiles() == QStringList{QDir::cleanPath(path)}; })) {
      ADD_FAILURE() << "the file dialog names \"" << files->selectedFiles().join(QLatin1Char(',')).toStdString() << "\"";
      dialog.reject();
      return;
    }
    QMetaObject::invokeMethod(files, "accept", Qt::DirectConnection);
  };
}

class ShellOutcomes : public ::testing::Test {
 protected:
  CMainFrame& Frame() { return program.Frame(); }
  CVRKDocEntity* Active() { return kv::testing::ActiveProject(Frame()); }
  int OpenCount() { return Frame().GetDocManager().GetCount(); }

  // The active project saved under `path` by Save As and its dialog.
  bool SaveActiveAs(const QString& path) {
    DialogDriver dialogs(5000);
    dialogs.Queue(kv::testing::ChooseFile(path));
    if (!kv::testing::Trigger(program, CVRKProjectCommands::kSaveProjectAs)) return false;
    return dialogs.WaitUntilAnswered() && WaitFor([&] { return QFile::exists(path) && Active()->IsModified() == 0; });
  }

  // A saved project loaded beside the open ones; `activate` answers whether
  // it becomes the active one.
  bool LoadSaved(const QString& path, kv::Answer activate) {
    kv::testing::ScopedMessageBoxes boxes;
    boxes.answer(activate);
    const int before = OpenCount();
    DialogDriver dialogs(5000);
    dialogs.Queue(kv::testing::ChooseFile(path));
    if (!kv::testing::Trigger(program, CVRKProjectCommands::kLoadSavedProject)) return false;
    return dialogs.WaitUntilAnswered() && WaitFor([&] { return OpenCount() == before + 1; });
  }

  // The commands the frame's timer leaves enabled, by name.
  QStringList Enabled() {
    const struct {
      int id;
      const char* name;
    } commands[] = {{CVRKProjectCommands::kSaveProject, "Save"},
                    {CVRKProjectCommands::kSaveProjectAs, "Save As"},
                    {CVRKProjectCommands::kCloseProject, "Close"},
                    {CVRKProjectCommands::kCloseAllProjects, "Close all"}};
    program.UpdateCommandStates();
    QStringList names;
    for (const auto& command : commands) {
      if (program.Action(command.id) != nullptr && program.Action(command.id)->isEnabled())
        names << QLatin1String(command.name);
    }
    return names;
  }

  // The project nodes of the workspace tree drawn bold (the active one).
  QStringList BoldNodes() {
    QStringList bold;
    QTreeWidget* tree = Frame().GetProjectTree().GetTreeCtrl();
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
      if (tree->topLevelItem(i)->font(0).bold()) bold << tree->topLevelItem(i)->text(0);
    }
    return bold;
  }

  ProgramDriver program;
  QTemporaryDir dir;
};

// Saved projects, all modified, closed together with a question for each:
// the user cancels at the second. By Close All nothing is closed; while a
// program read from the controller goes into a new project the first is
// closed before the Cancel. Either way an open project is the active one,
// in the tree (drawn bold) as for the commands: Save, Save As, Close and
// Close all are offered without a click on the tree.
TEST_F(ShellOutcomes, ClosingAllCancelledAtALaterProjectLeavesAProjectActive) {
  const struct {
    const char* name;
    int command;
    kv::Answer first;
    int left;  // projects open afterwards
  } ways[] = {
      {"Close all, the first saved", CVRKProjectCommands::kCloseAllProjects, kv::Answer::Yes, 3},
      {"Close all, the first not saved", CVRKProjectCommands::kCloseAllProjects, kv::Answer::No, 3},
      {"a program read from the controller into a new project", kv::transfer_command::kUpload, kv::Answer::No, 2},
  };
  int round = 0;
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    ASSERT_TRUE(program.NewProject());
    const QString prefix = QString::number(++round);
    const QString paths[] = {dir.filePath(prefix + QStringLiteral("-a.kvp")),
                             dir.filePath(prefix + QStringLiteral("-b.kvp")),
                             dir.filePath(prefix + QStringLiteral("-c.kvp"))};
    for (const QString& path : paths) ASSERT_TRUE(SaveActiveAs(path));
    ASSERT_TRUE(kv::testing::OpenByKey(program, paths[0]));
    ASSERT_TRUE(LoadSaved(paths[1], kv::Answer::No));
    ASSERT_TRUE(LoadSaved(paths[2], kv::Answer::No));
    ASSERT_EQ(OpenCount(), 3);
    CVRKDocEntity* active = Active();
    ASSERT_NE(active, nullptr);
    ASSERT_EQ(active->GetProjectPath(), paths[0]);
    if (way.command == kv::transfer_command::kUpload) {
      kv::testing::SwitchOnTheControllerInsideTheProgram();
      ASSERT_TRUE(kv::testing::ConnectByKey(program));
    }
    // Each changed as an edit changes it.
    for (int i = 0; i < OpenCount(); ++i) Frame().GetDocManager().GetAt(i)->GetProgramContainer()->SetModified(1);
    const QStringList all{"Save", "Save As", "Close", "Close all"};
    ASSERT_EQ(Enabled(), all);

    {
      kv::testing::ScopedMessageBoxes boxes;
      boxes.answer(way.first);
      boxes.answer(kv::Answer::Cancel);
      ASSERT_TRUE(kv::testing::Trigger(program, way.command));
      ASSERT_TRUE(WaitFor([&] { return boxes.shown().size() >= 2u && OpenCount() == way.left; }, 20000))
          << boxes.shown().size() << " questions, " << OpenCount() << " projects";
      EXPECT_EQ(boxes.shown().size(), 2u);
    }
    ASSERT_EQ(OpenCount(), way.left);
    CVRKDocEntity* now = Active();
    ASSERT_NE(now, nullptr) << "a project is active";
    if (way.left == 3) {
      EXPECT_EQ(now, active) << "the active project stays";
    } else {
      EXPECT_EQ(now->GetProjectPath(), paths[1]) << "the first open project takes the closed one's place";
    }
    EXPECT_EQ(Frame().GetProjectTree().GetActiveProjectID(), now->GetProjectID());
    ASSERT_EQ(BoldNodes().size(), 1) << OutcomeLines(BoldNodes());
    EXPECT_TRUE(BoldNodes().front().startsWith(now->GetProjectName())) << OutcomeLines(BoldNodes());
    EXPECT_EQ(Enabled(), all);

    // The next way starts from its own projects.
    if (Frame().GetCommManager() != nullptr) {
      ASSERT_TRUE(kv::testing::ClickOnMainWindow(program));
      program.UpdateCommandStates();
      program.Key(Qt::Key_F12);
      ASSERT_TRUE(WaitFor([&] { return Frame().GetCommManager() == nullptr; }));
    }
    for (int i = 0; i < OpenCount(); ++i) Frame().GetDocManager().GetAt(i)->SetModified(0);
  }
}

// A Save As into a folder that cannot be written: the message says the
// project file was not changed, and it was not: the old file is as it was,
// no backup copy is left beside it, an older backup keeps its bytes, and
// the project keeps its name, its file and its changes.
TEST_F(ShellOutcomes, ASaveAsThatCannotWriteLeavesTheOldFileAndItsBackupAsTheyWere) {
  ASSERT_TRUE(program.NewProject());
  const QString path = dir.filePath(QStringLiteral("line1.kvp"));
  const QString backup = dir.filePath(QStringLiteral("line1_Backup.kvp"));
  ASSERT_TRUE(SaveActiveAs(path));
  ASSERT_TRUE(QFile::remove(backup) || !QFile::exists(backup));
  // A "folder" that is a file: no file can be made in it, whoever runs this.
  const QString notAFolder = dir.filePath(QStringLiteral("plain.txt"));
  ASSERT_TRUE(kv::testing::PutFileBytes(notAFolder, "text"));
  const QString target = notAFolder + QStringLiteral("/line2.kvp");

  const struct {
    const char* name;
    bool olderBackup;
  } cases[] = {{"no backup before", false}, {"an older backup before", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.olderBackup) {
      ASSERT_TRUE(kv::testing::PutFileBytes(backup, "older backup"));
    }
    ASSERT_EQ(QFile::exists(backup), c.olderBackup);
    CVRKDocEntity* project = Active();
    ASSERT_NE(project, nullptr);
    project->GetProgramContainer()->SetModified(1);
    const QByteArray old = kv::testing::FileBytes(path);
    kv::testing::ClearOutputForTest(Frame());
    kv::testing::ScopedMessageBoxes boxes;
    DialogDriver dialogs(5000);
    dialogs.Queue(OutcomeTypePath(target));
    ASSERT_TRUE(kv::testing::Trigger(program, CVRKProjectCommands::kSaveProjectAs));
    ASSERT_TRUE(dialogs.WaitUntilAnswered());
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, kv::testing::CatalogueText(VRKKelvarionMessages::kProjectFileNoTemp));
    EXPECT_TRUE(boxes.shown()[0].text.contains(QStringLiteral("The project file was not changed.")));
    EXPECT_EQ(kv::testing::FileBytes(path), old) << "the project file was not changed";
    EXPECT_EQ(QFile::exists(backup), c.olderBackup) << "no backup is left of a save that did not happen";
    if (c.olderBackup) {
      EXPECT_EQ(kv::testing::FileBytes(backup), QByteArray("older backup"));
    }
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), c.olderBackup ? 3 : 2)
        << OutcomeLines(QDir(dir.path()).entryList(QDir::Files));
    ASSERT_EQ(Active(), project);
    EXPECT_EQ(project->GetProjectPath(), path);
    EXPECT_EQ(project->GetProjectName(), QStringLiteral("line1.kvp"));
    EXPECT_EQ(project->IsModified(), 1);
    EXPECT_FALSE(kv::testing::OutputContaining(Frame(), QStringLiteral("Failed to save project")).isEmpty())
        << OutcomeLines(kv::testing::OutputLines(Frame()));
    EXPECT_TRUE(kv::testing::OutputContaining(Frame(), QStringLiteral("has been saved")).isEmpty());
  }

  // A save that works afterwards still leaves its backup.
  kv::testing::ScopedMessageBoxes boxes;
  ASSERT_TRUE(kv::testing::Trigger(program, CVRKProjectCommands::kSaveProject));
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_TRUE(WaitFor([&] { return Active()->IsModified() == 0; }));
  EXPECT_NE(kv::testing::FileBytes(backup), QByteArray("older backup"));
  EXPECT_EQ(kv::testing::FileBytes(backup).size(), kv::testing::FileBytes(path).size());
}

// The output window holds a program check's lines; another project opened
// or made in place of the open ones starts it afresh, whichever way it
// comes.
TEST_F(ShellOutcomes, TheOutputWindowStartsAfreshWithTheProjectThatTakesThePlaceOfTheOpenOnes) {
  ASSERT_TRUE(program.NewProject());
  const QString other = dir.filePath(QStringLiteral("other.kvp"));
  ASSERT_TRUE(SaveActiveAs(other));
  const QString recent = dir.filePath(QStringLiteral("recent.kvp"));
  ASSERT_TRUE(SaveActiveAs(recent));

  const struct {
    const char* name;
    std::function<bool()> replace;
  } ways[] = {
      {"Open (Ctrl+O)", [&] { return kv::testing::OpenByKey(program, other); }},
      {"New Project",
       [&] {
         const CVRKDocEntity* before = Active();
         DialogDriver dialogs(5000);
         dialogs.Queue(DialogDriver::Ok());
         return kv::testing::Trigger(program, CVRKProjectCommands::kNewProject) && dialogs.WaitUntilAnswered() &&
                WaitFor([&] { return Active() != nullptr && Active() != before; });
       }},
      {"a recent project",
       [&] {
         const CVRKDocEntity* before = Active();
         // The recent list holds the projects saved last, newest first.
         return kv::testing::Trigger(program, resource::ID_FILE_MRU_FILE1) &&
                WaitFor([&] { return Active() != nullptr && Active() != before; });
       }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    ASSERT_NE(Active(), nullptr);
    Active()->SetModified(0);
    kv::testing::ClearOutputForTest(Frame());
    ASSERT_TRUE(program.FocusLadder());
    ASSERT_TRUE(kv::testing::Trigger(program, kv::ladder_cmd::kProgramCheck));
    ASSERT_TRUE(WaitFor([&] { return !kv::testing::OutputLines(Frame()).isEmpty(); }));
    const QStringList checked = kv::testing::OutputLines(Frame());
    ASSERT_TRUE(way.replace());
    const QStringList now = kv::testing::OutputLines(Frame());
    for (const QString& line : checked) EXPECT_FALSE(now.contains(line)) << line.toStdString() << "\n" << OutcomeLines(now);
  }
}

// The empty main window: the version text in its corner is drawn once, as
// one drawing of it in blue gives it, not again beside itself.
TEST_F(ShellOutcomes, TheVersionTextIsDrawnOnce) {
  Frame().resize(1100, 800);
  CLogoMdi* logo = Frame().logoWindow();
  ASSERT_NE(logo, nullptr);
  ASSERT_TRUE(WaitFor([&] { return logo->viewport()->width() > 700 && logo->viewport()->height() > 400; }));
  const QRect client = logo->viewport()->rect();
  const QImage shot = logo->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  QImage once(shot.size(), QImage::Format_RGB32);
  once.fill(Qt::white);
  {
    QPainter painter(&once);
    painter.setFont(logo->versionFont());
    painter.setPen(Qt::blue);
    painter.drawText(logo->versionRect(client), CLogoMdi::VersionTextFlags(), logo->versionText());
  }
  // The corner, wide enough to the left for any copy drawn beside the text,
  // and clear of the picture in the middle.
  const QRect text = logo->versionRect(client);
  const QRect corner = text.adjusted(-text.height() * 2, 0, 0, 0).intersected(client);
  const QSize picture = logo->logo().size();
  const QRect pictureRect((client.width() - picture.width()) / 2, (client.height() - picture.height()) / 2,
                          picture.width(), picture.height());
  ASSERT_FALSE(corner.intersects(pictureRect));
  int blue = 0;
  int different = 0;
  for (int y = corner.top(); y <= corner.bottom(); ++y) {
    for (int x = corner.left(); x <= corner.right(); ++x) {
      if (shot.pixel(x, y) != once.pixel(x, y)) ++different;
      if (qBlue(shot.pixel(x, y)) > 160 && qRed(shot.pixel(x, y)) < 90) ++blue;
    }
  }
  EXPECT_GT(blue, 20) << "the text is there";
  EXPECT_EQ(different, 0) << "pixels that one drawing of the text does not give";
}

// A project never saved is offered in the user's own folder by the first
// Save As, and so is the first Open; never in the folder the program was
// started from.
TEST_F(ShellOutcomes, TheFirstSaveAsAndOpenOfferTheUsersFolder) {
  ASSERT_TRUE(QDir(program.Home()).mkpath(QStringLiteral("Documents")));
  QString expected = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (expected.isEmpty() || !QFileInfo(expected).isDir()) expected = QDir::homePath();
  ASSERT_TRUE(QDir::cleanPath(expected).startsWith(QDir::cleanPath(program.Home())))
      << expected.toStdString() << " is not in the test's home folder";
  ASSERT_TRUE(program.NewProject());

  const struct {
    const char* name;
    int command;
  } ways[] = {{"Save As of a new project", CVRKProjectCommands::kSaveProjectAs},
              {"Save of a new project", CVRKProjectCommands::kSaveProject},
              {"Open", CVRKProjectCommands::kOpenProject}};
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    Active()->SetModified(0);
    QString shown;
    QString offered;
    DialogDriver dialogs(5000);
    dialogs.Queue([&](QDialog& dialog) {
      if (auto* files = qobject_cast<QFileDialog*>(&dialog)) {
        shown = QDir::cleanPath(files->directory().absolutePath());
        if (auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) offered = name->text();
      }
      dialog.reject();
    });
    ASSERT_TRUE(kv::testing::Trigger(program, way.command));
    ASSERT_TRUE(dialogs.WaitUntilAnswered());
    EXPECT_EQ(shown, QDir::cleanPath(expected));
    EXPECT_NE(shown, QDir::cleanPath(QDir::currentPath()));
    EXPECT_NE(shown, QDir::cleanPath(QCoreApplication::applicationDirPath()));
    if (way.command != CVRKProjectCommands::kOpenProject) {
      EXPECT_EQ(offered, QStringLiteral("NewProject.kvp"));
    }
  }
}

// The monitoring window, opened from the workspace tree: each device
// registered takes its row by its device name (the list is kept sorted, as
// the monitoring window's list is), wherever it was entered; the project's
// monitoring list keeps the rows' order, and a project saved and opened
// again shows the same rows.
TEST_F(ShellOutcomes, MonitoringRowsStandInDeviceNameOrder) {
  ASSERT_TRUE(program.NewProject());
  const auto openMonitoring = [&]() -> CVRKKelvarionMonitorView* {
    QTreeWidget* tree = Frame().GetProjectTree().GetTreeCtrl();
    QTreeWidgetItem* node = tree->topLevelItemCount() > 0 ? tree->topLevelItem(0) : nullptr;
    QTreeWidgetItem* monitoring = nullptr;
    for (int i = 0; node != nullptr && i < node->childCount(); ++i) {
      if (node->child(i)->text(0) == QStringLiteral("Monitoring")) monitoring = node->child(i);
    }
    if (monitoring == nullptr) return nullptr;
    tree->scrollToItem(monitoring);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(monitoring).center());
    CChildFrmMonitoring* window = nullptr;
    WaitFor([&] {
      for (QMdiSubWindow* sub : Frame().logoWindow()->subWindowList()) {
        if ((window = CChildFrmMonitoring::Of(sub)) != nullptr) return true;
      }
      return false;
    });
    return window != nullptr ? window->Views().front() : nullptr;
  };
  const auto rows = [](const CVRKKelvarionMonitorView* view) {
    QStringList names;
    for (int r = 0; r < view->rowCount(); ++r) names << (view->item(r, 0) != nullptr ? view->item(r, 0)->text() : QString());
    return names;
  };
  CVRKKelvarionMonitorView* view = openMonitoring();
  ASSERT_NE(view, nullptr);
  const struct {
    const char* device;
    QStringList rows;
  } steps[] = {
      {"Y0", {"Y00000"}},
      {"X5", {"X00005", "Y00000"}},
      {"X1", {"X00001", "X00005", "Y00000"}},
      {"M3", {"M00003", "X00001", "X00005", "Y00000"}},
      {"Y10", {"M00003", "X00001", "X00005", "Y00000", "Y00010"}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.device);
    // A click on no row: Enter registers a further device.
    view->clearSelection();
    view->setFocus();
    bool answered = false;
    kv::testing::onNextModal(QStringLiteral("273"), [&](QDialog* dialog) {
      dialog->findChild<QLineEdit*>(QStringLiteral("1123"))->setText(QString::fromLatin1(step.device));
      dialog->findChild<QPushButton*>(QStringLiteral("1"))->click();
      answered = true;
    });
    QTest::keyClick(view, Qt::Key_Return);
    ASSERT_TRUE(answered);
    EXPECT_EQ(rows(view), step.rows);
  }
  // The list keeps the rows' order; so does the file.
  QStringList listed;
  for (CObject* object : *Active()->GetMonitorList()) {
    const auto* entry = dynamic_cast<const CVRKMonitorDeviceEntity*>(object);
    listed << (entry != nullptr && entry->firstDevice != nullptr ? entry->firstDevice->GetName() : QString());
  }
  EXPECT_EQ(listed, rows(view));
  const QString path = dir.filePath(QStringLiteral("monitored.kvp"));
  ASSERT_TRUE(SaveActiveAs(path));
  ASSERT_TRUE(kv::testing::OpenByKey(program, path));
  ASSERT_TRUE(WaitFor([&] { return Active() != nullptr && Active()->GetProjectPath() == path; }));
  CVRKKelvarionMonitorView* again = openMonitoring();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(rows(again), steps[std::size(steps) - 1].rows);
}

}  // namespace
