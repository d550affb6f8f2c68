// The project commands and the main frame's project steps against recording
// stand-ins of the tree, the project-file library, the connection, the
// windows, the parameter plug-in and the message boxes.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <memory>

#include "file_manager/core/VRKProjectInfo.h"
#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/messages/VRKMessageMessages.h"
#include "foundation/shared_data/VRKLadderLabelManager.h"
#include "foundation/shared_data/VRKProjectProperty.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "main/project/VRKDocManager.h"
#include "main/project/VRKKelvarionMessages.h"
#include "main/project/VRKProjectCommands.h"
#include "main/project/VRKProjectSteps.h"
#include "main/project/motion_check.h"
#include "main/project/parameter_library.h"
#include "main/testing/project_file_fixture.h"
#include "main/testing/project_test_support.h"
#include "main/testing/recording_documents.h"
#include "main/testing/recording_parameter_plugin.h"
#include "main/testing/recording_project_services.h"
#include "platform/plugin_library.h"
#include "platform/recent_file_list.h"
#include "platform/testing/scoped_clock.h"
#include "platform/testing/test_support.h"

namespace {

using kv::Answer;
using project_test::MessageText;
using project_test::SharedToolOption;
using Commands = CVRKProjectCommands;

constexpr int kWordD = 0xC0;  // data registers of the shipped controllers

// Wires the commands to the steps, and the steps to a document manager, tree, file library,
// connection and shell that record what is called on them. A test drives commands or steps, then
// compares the recorded lists. Members are built in declaration order and destroyed in reverse, so
// commands, steps and projects must stay below the members whose addresses they take.
class ProjectCommands : public ::testing::Test {
 protected:
  // The shell hands out replies as its window. The Save As test relies on this when it compares
  // the receive window of the queued project id write with &replies.
  ProjectCommands() { shell.window = &replies; }

  QString path(const QString& name) const { return dir.filePath(name); }

  // A saved project file of the fixture (every section filled).
  QString SavedFile(const QString& name) {
    // The file is written on the first call for a name and reused afterwards, so a test that loads
    // plant.kvp three times reads the same file three times. The source entity is gone after the
    // block, which leaves the disk file as the one copy.
    const QString file = path(name);
    if (!QFileInfo::exists(file)) {
      CVRKDocEntity source(nullptr, 7);
      source.BuildProject(project_fixture::ShippedInfo(name));
      project_fixture::FillEverySection(source);
      // EXPECT is used because the helper returns a value, and the ASSERT macros need a function
      // returning void. A failed write is reported here and then shows again when the load fails.
      EXPECT_EQ(source.SaveProjectData(file), 1);
    }
    return file;
  }
  // Load Project / Saved Project of the file; the new project or null.
  CVRKDocEntity* LoadSaved(const QString& name) {
    // pickedPath stays set after the call. A test that later wants the New command to make a fresh
    // project has to clear it first, otherwise that command opens this file.
    library.pickedPath = SavedFile(name);
    const int before = projects.GetCount();
    // Success needs both the return value 1 and a list exactly one longer. With two projects open
    // the count goes to 3 and the added one is GetAt(2), since new projects go to the end of the
    // list.
    if (commands.OnLoadSavedProject() != 1 || projects.GetCount() != before + 1) return nullptr;
    return projects.GetAt(projects.GetCount() - 1);
  }
  // Load Project / New Project; the new project or null.
  CVRKDocEntity* LoadNew(const QString& name) {
    // The name goes in before the command runs because the recording library plays the dialog and
    // gives its answer at once. Callers should check the result with ASSERT_NE before they use it.
    library.newName = name;
    const int before = projects.GetCount();
    if (commands.OnLoadNewProject() != 1 || projects.GetCount() != before + 1) return nullptr;
    return projects.GetAt(projects.GetCount() - 1);
  }
  // Gives the texts in the order the boxes were shown, counted from the start of the test or from
  // the last boxes->shown.clear(). Tests that loop over cases clear the list first so that one
  // case does not see the boxes of another.
  QStringList BoxTexts() const {
    QStringList texts;
    for (const kv::testing::ShownBox& box : boxes.shown()) texts << box.text;
    return texts;
  }
  // Queues replies that the following boxes take in order. They must be queued before the command
  // runs, because the command asks and goes on within the same call: {Yes, Cancel} means Yes to
  // the first box and Cancel to the second.
  void Answers(std::initializer_list<Answer> answers) {
    for (Answer a : answers) boxes.answer(a);
  }

  kv::testing::ScopedClock clock{5'000'000, 1'800'000'000};
  SharedToolOption tools;
  QTemporaryDir dir;
  kv::testing::ScopedDocuments documents;
  kv::testing::ScopedParameterPlugin plugin;
  kv::testing::ScopedMessageBoxes boxes;
  QObject replies;
  kv::testing::RecordingTree tree;
  kv::testing::RecordingFileLibrary library;
  kv::testing::ScriptedIdRandom random;
  kv::testing::RecordingConnection connection;
  kv::testing::RecordingShell shell;
  // Takes pointers to tree, library and random, and steps below takes a pointer to projects in
  // turn. Moving one of these lines above what it points to would hand over the address of a
  // member not yet constructed.
  CVRKDocManager projects{&tree, &library, &random};
  CVRKProjectSteps steps{&projects, &tree, &library, &connection, &shell};
  Commands commands{&steps, &library};
};

// ---- Limit ----

TEST_F(ProjectCommands, AFifthLoadWorksAndASixthGives9149) {
  // These four saved projects leave room for one more. The load from the controller that follows
  // is recorded by the connection and adds nothing to the list, so the count is still 4 before
  // LoadNew brings it to 5.
  for (int i = 0; i < 4; ++i) ASSERT_NE(LoadSaved(QStringLiteral("p%1.kvp").arg(i)), nullptr) << i;
  ASSERT_EQ(commands.OnLoadFromPlc(), 1);
  // The argument 1 marks a load that adds to the open projects. The command that replaces them
  // passes 0, as the Open from PLC test shows.
  EXPECT_EQ(connection.calls, QStringList{QStringLiteral("OpenFromPlc(1)")});
  ASSERT_NE(LoadNew(QStringLiteral("fifth.kvp")), nullptr);
  ASSERT_EQ(projects.GetCount(), 5);
  // Counts just the limit message. The loads after the first also bring up the question whether to
  // make the project active, so the list of boxes is not expected to be empty.
  EXPECT_EQ(BoxTexts().count(MessageText(VRKKelvarionMessages::kTooManyProjects)), 0);

  // The three ways of adding a project go through OnCommand, so the command numbers and the limit
  // are tested together. The lambdas capture by reference and run against the five projects opened
  // above.
  const std::pair<const char*, std::function<int()>> sixth[] = {
      {"new", [&] { return commands.OnCommand(Commands::kLoadNewProject); }},
      {"saved", [&] { return commands.OnCommand(Commands::kLoadSavedProject); }},
      {"from the controller", [&] { return commands.OnCommand(Commands::kLoadFromPlc); }},
  };
  for (const auto& [name, run] : sixth) {
    SCOPED_TRACE(name);
    const QStringList calls = library.calls;
    const size_t shown = boxes.shown().size();
    EXPECT_EQ(run(), 0);
    ASSERT_EQ(boxes.shown().size(), shown + 1);
    EXPECT_EQ(boxes.shown().back().text, MessageText(VRKKelvarionMessages::kTooManyProjects));
    EXPECT_EQ(boxes.shown().back().caption, MessageText(VRKMessageMessages::kCaption));
    EXPECT_EQ(library.calls, calls);  // no dialog ran
    EXPECT_EQ(projects.GetCount(), 5);
  }
  // Still the one call from the fifth-load part: the refused command stopped before it reached the
  // connection.
  EXPECT_EQ(connection.calls.size(), 1);
}

// ---- Questions ----

TEST_F(ProjectCommands, CancelOnAnyQuestionLeavesEveryProjectOpenAndUnchanged) {
  // These five commands share the question about modified projects. Each must stop with 0 at the
  // first Cancel, before it closes, opens or disconnects anything.
  const std::pair<const char*, std::function<int()>> asking[] = {
      {"New", [&] { return commands.OnProjectNew(); }},
      {"Open", [&] { return commands.OnProjectOpen(); }},
      {"Open from PLC", [&] { return commands.OnOpenFromPlc(); }},
      {"Close all", [&] { return commands.OnCloseAllProjects(); }},
      {"Exit", [&] { return commands.SaveAllModified(); }},
  };
  // A new project counts as modified from the start, so both projects bring up the save question
  // without being edited.
  CVRKDocEntity* first = LoadNew(QStringLiteral("first.kvp"));
  ASSERT_NE(first, nullptr);
  Answers({Answer::No});  // not made active
  CVRKDocEntity* second = LoadNew(QStringLiteral("second.kvp"));
  ASSERT_NE(second, nullptr);
  for (const auto& [name, run] : asking) {
    // Runs ten times over the same two projects, which works because a cancelled command leaves
    // them as they were. With cancelAt 0 one box appears; with cancelAt 1 the first is answered No
    // and the second Cancel, so two appear.
    for (int cancelAt = 0; cancelAt < 2; ++cancelAt) {
      SCOPED_TRACE(std::string(name) + (cancelAt == 0 ? ", Cancel on the first" : ", Cancel on the second"));
      const size_t shown = boxes.shown().size();
      const QStringList calls = library.calls;
      if (cancelAt == 1) boxes.answer(Answer::No);
      boxes.answer(Answer::Cancel);
      EXPECT_EQ(run(), 0);
      ASSERT_EQ(boxes.shown().size(), shown + 1 + cancelAt);
      EXPECT_EQ(boxes.shown()[shown].text, QStringLiteral("Do you want to save first.kvp project? "));
      EXPECT_EQ(boxes.shown()[shown].buttons, kv::Buttons::YesNoCancel);
      EXPECT_EQ(boxes.shown()[shown].icon, kv::Icon::Question);
      if (cancelAt == 1) {
        EXPECT_EQ(boxes.shown()[shown + 1].text, QStringLiteral("Do you want to save second.kvp project? "));
      }
      // An unchanged call list proves two things: No did not save the first project, and the
      // command did not get as far as its own file dialog.
      EXPECT_EQ(library.calls, calls);
      ASSERT_EQ(projects.GetCount(), 2);
      EXPECT_EQ(projects.GetAt(0), first);
      EXPECT_EQ(projects.GetAt(1), second);
      // Answering No for the first project must not clear its modified mark, because the Cancel
      // that follows keeps it open with its changes still unsaved.
      EXPECT_TRUE(first->IsModified());
      EXPECT_TRUE(second->IsModified());
    }
  }
  EXPECT_TRUE(connection.calls.isEmpty());
  EXPECT_TRUE(shell.lines.isEmpty());
}

// Saving happens while the questions are being asked, one project at a time, and not after the
// last answer. A Cancel on the second therefore cannot take back the save of the first.
TEST_F(ProjectCommands, CancelOnTheSecondQuestionKeepsTheFirstSaved) {
  CVRKDocEntity* first = LoadSaved(QStringLiteral("first.kvp"));
  ASSERT_NE(first, nullptr);
  Answers({Answer::No});
  CVRKDocEntity* second = LoadSaved(QStringLiteral("second.kvp"));
  ASSERT_NE(second, nullptr);
  first->SetModified(1);
  first->GetProjectInfo()->SetNewProject(0);  // saved before, only edited
  second->SetModified(1);
  second->GetProjectInfo()->SetNewProject(0);
  const int firstId = first->GetProjectID();
  // With the file removed, its presence after the questions can only come from the save. Otherwise
  // the copy written by SavedFile would satisfy the check even if nothing was saved.
  QFile::remove(path("first.kvp"));

  Answers({Answer::Yes, Answer::Cancel});
  // The argument -1 goes through the whole list, while a project id limits the questions to that
  // project.
  EXPECT_EQ(steps.SaveModifiedProjects(-1), 0);
  EXPECT_TRUE(QFileInfo::exists(path("first.kvp")));
  EXPECT_FALSE(first->IsModified());
  EXPECT_EQ(first->GetProjectID(), firstId);  // a plain save keeps the id
  EXPECT_TRUE(second->IsModified());
  EXPECT_EQ(shell.lines, QStringList{CVRKProjectSteps::SavedText(QStringLiteral("first.kvp"))});
  // filter keeps entries that contain the text, so Save also matches SaveAs. The single Save(0)
  // shows that the plain save ran for the project at index 0 and that no Save As ran beside it.
  EXPECT_EQ(library.calls.filter(QStringLiteral("Save")), QStringList{QStringLiteral("Save(0)")});

  // Only the project asked for, and nothing for an unmodified one.
  const size_t shown = boxes.shown().size();
  // The second project is still modified here, yet it brings up no box because the id names the
  // first. The first has nothing to save, which counts as success and gives 1.
  EXPECT_EQ(steps.SaveModifiedProjects(first->GetProjectID()), 1);
  EXPECT_EQ(boxes.shown().size(), shown);
}

TEST_F(ProjectCommands, ANeverSavedProjectSavedFromTheQuestionTakesTheDialogsFileAndANewId) {
  CVRKDocEntity* project = LoadNew(QStringLiteral("fresh.kvp"));
  ASSERT_NE(project, nullptr);
  const int oldId = project->GetProjectID();
  // The only open project is active without a question, so the one queued Yes below goes to the
  // save question.
  ASSERT_EQ(steps.GetActiveProjectID(), oldId);
  library.chosenPath = path("fresh.kvp");
  library.chosenName = QStringLiteral("fresh.kvp");
  Answers({Answer::Yes});
  EXPECT_EQ(steps.SaveModifiedProjects(-1), 1);
  // A project that has no file of its own is routed to Save As even when the save starts from the
  // question, since there is no path to write to.
  EXPECT_EQ(library.calls.filter(QStringLiteral("Save")), QStringList{QStringLiteral("SaveAs(0)")});
  EXPECT_TRUE(QFileInfo::exists(path("fresh.kvp")));
  EXPECT_NE(project->GetProjectID(), oldId);
  // The active project is held by id. When Save As gives the project a new one, the active id must
  // move with it, or lookups of the active project would find nothing.
  EXPECT_EQ(steps.GetActiveProjectID(), project->GetProjectID());
  EXPECT_EQ(shell.lines, QStringList{CVRKProjectSteps::SavedText(QStringLiteral("fresh.kvp"))});
}

TEST_F(ProjectCommands, AFailedSaveStopsLikeCancelAndKeepsTheProjectOpen) {
  CVRKDocEntity* project = LoadSaved(QStringLiteral("plant.kvp"));
  ASSERT_NE(project, nullptr);
  project->SetModified(1);
  project->GetProjectInfo()->SetNewProject(0);
  // The file's folder is gone: the write fails.
  project->GetProjectInfo()->SetPathName(path("gone/plant.kvp"));
  Answers({Answer::Yes});
  // The order matters: the save comes before the project is taken out of the list. Since the write
  // failed, the command gives 0 with the project, its modified mark and its tree node still there,
  // so the edits can be saved elsewhere.
  EXPECT_EQ(commands.OnProjectClose(), 0);
  ASSERT_EQ(projects.GetCount(), 1);
  EXPECT_EQ(projects.GetAt(0), project);
  EXPECT_TRUE(project->IsModified());
  EXPECT_EQ(shell.lines, QStringList{CVRKProjectSteps::FailedText(QStringLiteral("plant.kvp"))});
  EXPECT_EQ(tree.calls.filter(QStringLiteral("Close(")), QStringList{});
}

// ---- Save ----

TEST_F(ProjectCommands, SaveOfANeverSavedProjectRunsSaveAsAndAPlainSaveKeepsTheId) {
  CVRKDocEntity* project = LoadNew(QStringLiteral("NewProject.kvp"));
  ASSERT_NE(project, nullptr);
  const int newId = project->GetProjectID();
  library.chosenPath = path("first.kvp");
  library.chosenName = QStringLiteral("first.kvp");
  ASSERT_EQ(commands.OnCommand(Commands::kSaveProject), 1);
  EXPECT_EQ(library.calls.filter(QStringLiteral("Save")), QStringList{QStringLiteral("SaveAs(0)")});
  const int savedId = project->GetProjectID();
  EXPECT_NE(savedId, newId);
  EXPECT_EQ(project->GetProjectPath(), path("first.kvp"));
  // Entry 0 of the recent list is the newest, so a successful Save As puts its path at the front.
  EXPECT_EQ(kv::RecentFileList().path(0), path("first.kvp"));

  project->SetModified(1);
  // With no chosen path left over from the first save, the second one has to find its target in
  // the project itself.
  library.chosenPath.clear();
  ASSERT_EQ(commands.OnCommand(Commands::kSaveProject), 1);
  // The list covers both saves: SaveAs(0) for the project without a file, then Save(0) once it has
  // one. The id changes with the first and stays with the second.
  EXPECT_EQ(library.calls.filter(QStringLiteral("Save")),
            (QStringList{QStringLiteral("SaveAs(0)"), QStringLiteral("Save(0)")}));
  EXPECT_EQ(project->GetProjectID(), savedId);
  EXPECT_FALSE(project->IsModified());
  EXPECT_EQ(shell.lines, (QStringList{CVRKProjectSteps::SavedText(QStringLiteral("first.kvp")),
                                      CVRKProjectSteps::SavedText(QStringLiteral("first.kvp"))}));
}

TEST_F(ProjectCommands, AFailedSaveSaysSoAndChangesNothing) {
  CVRKDocEntity* project = LoadSaved(QStringLiteral("plant.kvp"));
  ASSERT_NE(project, nullptr);
  const int id = project->GetProjectID();
  // Loading put plant.kvp in the recent list. Adding another path on top makes a wrong entry
  // visible, because a failed save that still added its path would push other.kvp away from index
  // 0.
  kv::RecentFileList().add(path("other.kvp"));
  library.chosenPath = path("gone/copy.kvp");
  library.chosenName = QStringLiteral("copy.kvp");
  // The new id, path and tree name may be taken over only after the write succeeded. If they were
  // set earlier, the project would point to a file that does not exist.
  EXPECT_EQ(commands.OnProjectSaveAs(), 0);
  EXPECT_EQ(project->GetProjectID(), id);
  EXPECT_EQ(project->GetProjectPath(), path("plant.kvp"));
  EXPECT_EQ(project->GetProjectInfo()->GetPathName(), path("plant.kvp"));
  EXPECT_EQ(steps.GetActiveProjectID(), id);
  // The report names the file that was not written.
  EXPECT_EQ(shell.lines, QStringList{CVRKProjectSteps::FailedText(path("gone/copy.kvp"))});
  EXPECT_EQ(kv::RecentFileList().path(0), path("other.kvp"));
  EXPECT_TRUE(tree.calls.filter(QStringLiteral("Rename")).isEmpty());
}

// Save As gives a new id, and the connection, the tree and the active id all refer to the project
// by it. The cases show that the connection object follows in each of them, while a write to the
// controller is queued only when monitoring is on.
TEST_F(ProjectCommands, SaveAsFollowsTheNewIdIntoTheConnection) {
  struct Case {
    const char* name;
    int monitor;
    int debug;
    bool told;  // the controller gets the new id
  } cases[] = {
      {"connected, neither mode", 0, 0, false},
      {"online edit", 1, 0, true},
      {"debugging", 1, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Loads the same plant.kvp again for each case. Save As writes copy.kvp, so the source file
    // stays as the fixture made it.
    CVRKDocEntity* project = LoadSaved(QStringLiteral("plant.kvp"));
    ASSERT_NE(project, nullptr);
    const int oldId = project->GetProjectID();
    // The loop closes its project through projects and not through steps, so the active id and the
    // tree's selection are set here by hand. Both then start from the old id, and a change to the
    // new one can be seen.
    steps.SetActiveProjectID(oldId);
    tree.active = oldId;
    auto* comm = connection.Connect(project);
    comm->MonitorStart(c.monitor);
    comm->SetDebugMode(c.debug);
    library.chosenPath = path("copy.kvp");
    library.chosenName = QStringLiteral("copy.kvp");

    ASSERT_EQ(commands.OnProjectSaveAs(), 1);
    const int newId = project->GetProjectID();
    EXPECT_NE(newId, oldId);
    EXPECT_EQ(comm->GetProjectID(), newId);
    EXPECT_EQ(steps.GetActiveProjectID(), newId);
    EXPECT_EQ(tree.active, newId);
    EXPECT_TRUE(tree.calls.contains(QStringLiteral("Rename(%1)").arg(newId)));
    if (c.told) {
      // One record with a single call is expected, so the new id is sent once and not mixed with
      // other traffic. The chain must name the shell's window and the reply message, since that is
      // where the answer is delivered.
      ASSERT_EQ(comm->records.size(), 1u);
      EXPECT_EQ(comm->records[0].calls.size(), 1);
      EXPECT_TRUE(comm->records[0].calls[0].startsWith(QStringLiteral("WriteProjectID(")));
      EXPECT_EQ(comm->records[0].flag, 1);
      ASSERT_NE(comm->chain(0), nullptr);
      EXPECT_EQ(comm->chain(0)->GetReceiveWindow(), &replies);
      EXPECT_EQ(comm->chain(0)->GetCommData(0)->GetReplyID(), kv::UM_COMM_REPLY);
    } else {
      EXPECT_TRUE(comm->records.empty());
    }
    EXPECT_EQ(shell.lines.back(), CVRKProjectSteps::SavedText(QStringLiteral("copy.kvp")));
    EXPECT_EQ(kv::RecentFileList().path(0), path("copy.kvp"));
    // Ends the connection before its project is closed, so the next case starts without a
    // connection or an open project.
    connection.Disconnect();
    int closed = 0;
    projects.CloseProjects(closed, 0, 0, 0);
  }
}

// ---- Close ----

TEST_F(ProjectCommands, ClosingAProjectNotInTheListGives9030) {
  // Built on the stack and not added to projects. CloseProject must find out by membership in the
  // list that the entity is not open, and must leave it alone.
  CVRKDocEntity stranger(nullptr, 99);
  EXPECT_EQ(steps.CloseProject(&stranger), 0);
  EXPECT_EQ(BoxTexts(), QStringList{MessageText(VRKKelvarionMessages::kProjectNotOpen)});
}

TEST_F(ProjectCommands, CloseEndsTheConnectionFirstAndTheFirstRemainingProjectBecomesActive) {
  CVRKDocEntity* first = LoadSaved(QStringLiteral("first.kvp"));
  // Yes makes the second project active, so the Close command below applies to it and the first
  // one is left to take over.
  Answers({Answer::Yes});
  CVRKDocEntity* second = LoadSaved(QStringLiteral("second.kvp"));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  const int firstId = first->GetProjectID();
  const int secondId = second->GetProjectID();
  ASSERT_EQ(steps.GetActiveProjectID(), secondId);
  connection.Connect(second);
  // Taken as a starting value, because the check is whether the count rises by one, and that only
  // with the last project.
  const int leftover = documents->closeAll;

  ASSERT_EQ(commands.OnCommand(Commands::kCloseProject), 1);
  EXPECT_EQ(connection.calls, QStringList{QStringLiteral("Disconnect(%1)").arg(secondId)});
  EXPECT_EQ(connection.GetCommManager(), nullptr);
  EXPECT_EQ(projects.GetCount(), 1);
  EXPECT_EQ(steps.GetActiveProjectID(), firstId);
  // mid cuts the list at the closing of the second project and compares the rest. The node must go
  // before the next one is selected, and nothing else may touch the tree after that.
  EXPECT_EQ(tree.calls.mid(tree.calls.indexOf(QStringLiteral("Close(%1)").arg(secondId))),
            (QStringList{QStringLiteral("Close(%1)").arg(secondId), QStringLiteral("Select(%1)").arg(firstId)}));
  EXPECT_EQ(documents->closeAll, leftover);

  // The last one: leftover documents close and no project is active.
  ASSERT_EQ(commands.OnCommand(Commands::kCloseProject), 1);
  EXPECT_EQ(projects.GetCount(), 0);
  EXPECT_EQ(steps.GetActiveProjectID(), 0);
  EXPECT_EQ(documents->closeAll, leftover + 1);
  EXPECT_EQ(connection.calls.size(), 1);  // not connected any more
  // Nothing active: nothing to close.
  EXPECT_EQ(commands.OnCommand(Commands::kCloseProject), 0);
}

TEST_F(ProjectCommands, CancelOnTheCloseQuestionEndsTheCommand) {
  CVRKDocEntity* project = LoadNew(QStringLiteral("edited.kvp"));
  ASSERT_NE(project, nullptr);
  // The project is new and therefore modified, so both attempts ask. Cancel leaves it open for the
  // second attempt, where No closes it without saving.
  Answers({Answer::Cancel});
  EXPECT_EQ(commands.OnProjectClose(), 0);
  EXPECT_EQ(projects.GetCount(), 1);
  Answers({Answer::No});
  EXPECT_EQ(commands.OnProjectClose(), 1);
  EXPECT_EQ(projects.GetCount(), 0);
}

// A window that stays open (a parameter form with a value that is not
// valid) ends every way of closing its project like Cancel: the project, its
// tree node and the window stay, and the window was asked once.
TEST_F(ProjectCommands, AWindowThatStaysOpenKeepsItsProjectOpen) {
  CVRKDocEntity* project = LoadSaved(QStringLiteral("first.kvp"));
  ASSERT_NE(project, nullptr);
  const int id = project->GetProjectID();
  QObject parameterWindow;
  library.pickedPath.clear();  // New makes a new project
  library.newName = QStringLiteral("fresh.kvp");
  struct Case {
    const char* name;
    std::function<int()> close;
  };
  const Case cases[] = {
      {"Close Project", [&] { return commands.OnCommand(Commands::kCloseProject); }},
      {"close all", [&] { return steps.CloseAllProjects(1, 0, 0); }},
      {"New", [&] { return commands.OnCommand(Commands::kNewProject); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set anew for each case. The assignment replaces the window list, so the program window
    // opened by the load is no longer in it and closeRequests can be compared with exactly one
    // entry.
    documents->projects[id].documents = {&parameterWindow};
    documents->refusing = {&parameterWindow};
    documents->closeRequests.clear();
    tree.calls.clear();
    // The saved project is unmodified, so no save question comes up and the 0 can only come from
    // the window that refused. For New it also means that the replacement project was not made.
    EXPECT_EQ(c.close(), 0);
    ASSERT_EQ(projects.GetCount(), 1);
    EXPECT_EQ(projects.GetAt(0), project);
    EXPECT_EQ(documents->closeRequests, std::vector<QObject*>{&parameterWindow});
    EXPECT_FALSE(tree.calls.contains(QStringLiteral("Close(%1)").arg(id)));
  }
  // With the refusal lifted the same command succeeds, which shows that the earlier attempts left
  // nothing half closed.
  documents->refusing.clear();
  EXPECT_EQ(commands.OnCommand(Commands::kCloseProject), 1);
  EXPECT_EQ(projects.GetCount(), 0);
}

TEST_F(ProjectCommands, ClosingOnlyTheConnectedProjectKeepsTheConnectionWhenAsked) {
  CVRKDocEntity* first = LoadSaved(QStringLiteral("first.kvp"));
  // No keeps the first project active, so the connected project and the active one are different
  // here. Closing must choose by the connection and not by the active id.
  Answers({Answer::No});
  CVRKDocEntity* second = LoadSaved(QStringLiteral("second.kvp"));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  const int firstId = first->GetProjectID();
  connection.Connect(second);
  // Reading from the controller replaces the connected project only.
  EXPECT_EQ(steps.CloseAllProjects(0, 0, 1), 1);
  ASSERT_EQ(projects.GetCount(), 1);
  EXPECT_EQ(projects.GetAt(0), first);
  // The connection is still needed for the read that fills the replacement, so closing the
  // connected project this way must not record a Disconnect.
  EXPECT_TRUE(connection.calls.isEmpty());
  EXPECT_EQ(steps.GetActiveProjectID(), firstId);
}

TEST_F(ProjectCommands, OpenFromPlcAsksThenHandsOverToTheConnection) {
  CVRKDocEntity* project = LoadNew(QStringLiteral("edited.kvp"));
  ASSERT_NE(project, nullptr);
  Answers({Answer::No});
  EXPECT_EQ(commands.OnCommand(Commands::kOpenFromPlc), 1);
  // The argument 0 tells the connection to replace the open projects, where the load command
  // passes 1 to add one.
  EXPECT_EQ(connection.calls, QStringList{QStringLiteral("OpenFromPlc(0)")});
  // The projects are the connection's to replace.
  EXPECT_EQ(projects.GetCount(), 1);
}

// ---- Exit ----

TEST_F(ProjectCommands, ExitCancelKeepsEverythingElseItDisconnectsAndClosesAll) {
  CVRKDocEntity* first = LoadNew(QStringLiteral("a.kvp"));
  ASSERT_NE(first, nullptr);
  const int id = first->GetProjectID();
  connection.Connect(first);
  Answers({Answer::Cancel});
  EXPECT_EQ(commands.OnCommand(Commands::kExit), 0);
  EXPECT_EQ(projects.GetCount(), 1);
  // The questions come before the disconnect. A cancelled exit therefore leaves the connection
  // working, and the list checked further down holds one Disconnect for two exit commands.
  EXPECT_NE(connection.GetCommManager(), nullptr);

  Answers({Answer::No});
  EXPECT_EQ(commands.OnCommand(Commands::kExit), 1);
  EXPECT_EQ(projects.GetCount(), 0);
  EXPECT_EQ(connection.calls, QStringList{QStringLiteral("Disconnect(%1)").arg(id)});
  EXPECT_EQ(connection.GetCommManager(), nullptr);
  EXPECT_EQ(steps.GetActiveProjectID(), 0);
}

// ---- Adding ----

TEST_F(ProjectCommands, AddingWhileConnectedKeepsTheActiveProjectAndAsksNothing) {
  CVRKDocEntity* first = LoadSaved(QStringLiteral("first.kvp"));
  ASSERT_NE(first, nullptr);
  // While a project is connected it has to stay the active one, so the two loads that follow skip
  // the question. No answers are queued, and an unexpected box would show in the empty check.
  connection.Connect(first);
  CVRKDocEntity* second = LoadSaved(QStringLiteral("second.kvp"));
  ASSERT_NE(second, nullptr);
  CVRKDocEntity* third = LoadNew(QStringLiteral("third.kvp"));
  ASSERT_NE(third, nullptr);
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(steps.GetActiveProjectID(), first->GetProjectID());
  // Each got its program window all the same.
  EXPECT_EQ(documents->windowCalls.filter(QStringLiteral("Open(1,")).size(), 3);
  // The title carries a star for a modified project. The saved one has none; the new one below has
  // it from the start.
  EXPECT_TRUE(documents->windowCalls.contains(
      QStringLiteral("Open(1,%1,Program( second.kvp ),0)").arg(second->GetProjectID())));
  EXPECT_TRUE(documents->windowCalls.contains(
      QStringLiteral("Open(1,%1,Program( third.kvp* ),0)").arg(third->GetProjectID())));
  EXPECT_TRUE(connection.calls.isEmpty());
}

TEST_F(ProjectCommands, AddingAsksWhetherTheProjectBecomesActiveWhenOthersAreOpen) {
  CVRKDocEntity* first = LoadSaved(QStringLiteral("first.kvp"));
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(boxes.shown().empty());  // the only one: active without a question
  EXPECT_EQ(steps.GetActiveProjectID(), first->GetProjectID());
  EXPECT_FALSE(first->IsModified());

  // Each case adds a project and none is closed: the first plus four makes 5, which is the limit.
  // One more case would be refused unless a project is closed in between. Cancel counts like No
  // here: the project is still added, just not made active.
  struct Case {
    const char* name;
    Answer answer;
    bool isNew;
    bool active;
  } cases[] = {
      {"saved, Yes", Answer::Yes, false, true},
      {"saved, No", Answer::No, false, false},
      {"new, Yes", Answer::Yes, true, true},
      {"new, Cancel", Answer::Cancel, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = steps.GetActiveProjectID();
    const size_t shown = boxes.shown().size();
    boxes.answer(c.answer);
    CVRKDocEntity* added = c.isNew ? LoadNew(QStringLiteral("n.kvp")) : LoadSaved(QStringLiteral("s.kvp"));
    ASSERT_NE(added, nullptr);
    ASSERT_EQ(boxes.shown().size(), shown + 1);
    EXPECT_EQ(boxes.shown().back().text, MessageText(VRKKelvarionMessages::kMakeLoadedActive));
    EXPECT_EQ(boxes.shown().back().buttons, kv::Buttons::YesNoCancel);
    // before is read again in each round, because a Yes changes the active project for the rounds
    // after it. A No must keep whatever was active at that moment, not the first project of the
    // test.
    EXPECT_EQ(steps.GetActiveProjectID(), c.active ? added->GetProjectID() : before);
    EXPECT_EQ(added->IsModified() != 0, c.isNew);
    EXPECT_EQ(added->IsNewProject() != 0, c.isNew);
  }
  // The saved ones went to the recent list.
  EXPECT_EQ(kv::RecentFileList().path(0), path("s.kvp"));
}

TEST_F(ProjectCommands, ASavedProjectBecomesActiveOnlyWhenTheTreeSelectsIt) {
  ASSERT_NE(LoadSaved(QStringLiteral("first.kvp")), nullptr);
  const int first = steps.GetActiveProjectID();
  // Selecting the new project in the tree now reports the first one as selected. The steps go by
  // what the tree reports, so even a Yes leaves the active id alone and the two cannot drift
  // apart.
  tree.selectAnswer = first;  // the tree keeps its selection
  Answers({Answer::Yes});
  ASSERT_NE(LoadSaved(QStringLiteral("second.kvp")), nullptr);
  EXPECT_EQ(steps.GetActiveProjectID(), first);
}

TEST_F(ProjectCommands, AProjectTheTreeRefusesIsRemovedAgain) {
  for (bool isNew : {false, true}) {
    SCOPED_TRACE(isNew ? "new" : "saved");
    // Set again in each round so that the second load is refused too, whether or not the first one
    // used the setting up.
    tree.refuse = true;
    const int calls = static_cast<int>(documents->windowCalls.size());
    EXPECT_EQ(isNew ? LoadNew(QStringLiteral("n.kvp")) : LoadSaved(QStringLiteral("s.kvp")), nullptr);
    EXPECT_EQ(projects.GetCount(), 0);
    EXPECT_EQ(documents->windowCalls.size(), calls);  // no window
    EXPECT_EQ(steps.GetActiveProjectID(), 0);
  }
  // Adding fails without a message here. The New and Open commands do show one for the same
  // refusal, as a later test checks.
  EXPECT_TRUE(boxes.shown().empty());
}

// ---- New and Open ----

TEST_F(ProjectCommands, NewReplacesEveryProjectAfterDisconnecting) {
  CVRKDocEntity* old = LoadSaved(QStringLiteral("old.kvp"));
  ASSERT_NE(old, nullptr);
  connection.Connect(old);
  const int oldId = old->GetProjectID();
  library.pickedPath.clear();  // the dialog makes a new project
  library.newName = QStringLiteral("fresh.kvp");
  ASSERT_EQ(commands.OnCommand(Commands::kNewProject), 1);
  // The old project is saved and unmodified, so no question comes first. The system monitor closes
  // and the connection ends before the project goes.
  EXPECT_EQ(shell.calls, QStringList{QStringLiteral("CloseSystemMonitor()")});
  EXPECT_EQ(connection.calls, QStringList{QStringLiteral("Disconnect(%1)").arg(oldId)});
  ASSERT_EQ(projects.GetCount(), 1);
  CVRKDocEntity* fresh = projects.GetAt(0);
  EXPECT_EQ(fresh->GetProjectName(), QStringLiteral("fresh.kvp"));
  EXPECT_TRUE(fresh->IsNewProject());
  EXPECT_TRUE(fresh->IsModified());
  const int id = fresh->GetProjectID();
  EXPECT_EQ(steps.GetActiveProjectID(), id);
  // Fixes the order in the tree: the old node goes, the selection is renewed, the new project
  // replaces the contents, and only then is it selected. Selecting earlier would name an id the
  // tree does not hold yet.
  EXPECT_EQ(tree.calls.mid(tree.calls.indexOf(QStringLiteral("Close(%1)").arg(oldId))),
            (QStringList{QStringLiteral("Close(%1)").arg(oldId), QStringLiteral("Reselect()"),
                         QStringLiteral("ReplaceAll(%1)").arg(id), QStringLiteral("Select(%1)").arg(id)}));
  EXPECT_EQ(documents->windowCalls.last(), QStringLiteral("Open(1,%1,Program( fresh.kvp* ),0)").arg(id));
}

TEST_F(ProjectCommands, NewCanOpenTheExistingFileTheDialogPicked) {
  library.pickedPath = SavedFile(QStringLiteral("picked.kvp"));
  ASSERT_EQ(commands.OnProjectNew(), 1);
  ASSERT_EQ(projects.GetCount(), 1);
  // The project comes from a file, so it must have neither the new mark nor the modified mark,
  // although the New command opened it. Otherwise its first save would run Save As.
  EXPECT_FALSE(projects.GetAt(0)->IsModified());
  EXPECT_FALSE(projects.GetAt(0)->IsNewProject());
  EXPECT_EQ(projects.GetAt(0)->GetProjectPath(), path("picked.kvp"));
}

TEST_F(ProjectCommands, OpenReplacesTheProjectsAndAddsThePathToTheRecentList) {
  ASSERT_NE(LoadNew(QStringLiteral("a.kvp")), nullptr);
  // Answers the save question for the new project a.kvp, which is then dropped. Nothing is written
  // for it.
  Answers({Answer::No});
  library.pickedPath = SavedFile(QStringLiteral("opened.kvp"));
  ASSERT_EQ(commands.OnCommand(Commands::kOpenProject), 1);
  ASSERT_EQ(projects.GetCount(), 1);
  EXPECT_EQ(projects.GetAt(0)->GetProjectName(), QStringLiteral("opened.kvp"));
  EXPECT_EQ(steps.GetActiveProjectID(), projects.GetAt(0)->GetProjectID());
  EXPECT_EQ(kv::RecentFileList().path(0), path("opened.kvp"));
  EXPECT_TRUE(library.calls.contains(QStringLiteral("Open()")));
}

TEST_F(ProjectCommands, ATreeRefusalGives9120Or9121AndDeletesTheProject) {
  struct Case {
    const char* name;
    std::function<int()> run;
    int message;
  } cases[] = {
      {"new", [&] { return commands.OnProjectNew(); }, VRKKelvarionMessages::kNewProjectRefused},
      {"open", [&] { return commands.OnProjectOpen(); }, VRKKelvarionMessages::kOpenProjectRefused},
  };
  // The order of the cases counts: New runs with an empty path and makes a project, then the
  // second case sets a file for Open. The other way round, New would open that file.
  library.pickedPath.clear();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.message == VRKKelvarionMessages::kOpenProjectRefused) library.pickedPath = SavedFile(QStringLiteral("o.kvp"));
    tree.refuse = true;
    const size_t shown = boxes.shown().size();
    EXPECT_EQ(c.run(), 0);
    ASSERT_EQ(boxes.shown().size(), shown + 1);
    EXPECT_EQ(boxes.shown().back().text, MessageText(c.message));
    // The entity was already built when the tree refused it, so it has to be taken out of the list
    // again. The active id must not be left at its id either.
    EXPECT_EQ(projects.GetCount(), 0);
    EXPECT_EQ(steps.GetActiveProjectID(), 0);
  }
}

TEST_F(ProjectCommands, ARefusedFileOrACancelledDialogOpensNothing) {
  QFile bad(path("bad.kvp"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  // 3000 bytes of the same letter are not a project file, so the dialog's choice is accepted but
  // building the project fails.
  bad.write(QByteArray(3000, 'x'));
  bad.close();
  library.pickedPath = path("bad.kvp");
  EXPECT_EQ(commands.OnProjectOpen(), 0);
  EXPECT_EQ(commands.OnLoadSavedProject(), 0);
  EXPECT_EQ(projects.GetCount(), 0);
  library.dialogResult = 0;
  // Counted after the two refused files, so that the comparison covers only the cancelled dialogs,
  // which end without a box.
  const size_t shown = boxes.shown().size();
  EXPECT_EQ(commands.OnProjectNew(), 0);
  EXPECT_EQ(commands.OnLoadNewProject(), 0);
  EXPECT_EQ(boxes.shown().size(), shown);
  EXPECT_EQ(projects.GetCount(), 0);
  EXPECT_TRUE(documents->windowCalls.isEmpty());
}

// ---- Windows ----

TEST_F(ProjectCommands, WindowsOpenByKindWithTheirTitles) {
  CVRKDocEntity* project = LoadSaved(QStringLiteral("plant.kvp"));
  ASSERT_NE(project, nullptr);
  const int id = project->GetProjectID();
  documents->windowCalls.clear();

  // A mnemonic-language program opens on its mnemonic tab.
  project->GetProjectInfo()->property->language = 1;
  EXPECT_EQ(steps.OpenProjectDocument(id, CVRKDocManager::kProgram), 1);
  project->SetModified(1);
  EXPECT_EQ(steps.OpenProjectDocument(id, CVRKDocManager::kMonitoring), 1);
  EXPECT_EQ(documents->windowCalls,
            (QStringList{QStringLiteral("Open(1,%1,Program( plant.kvp ),1)").arg(id),
                         QStringLiteral("Open(4,%1,Monitoring( plant.kvp* ),0)").arg(id)}));

  // The parameter window needs its library file in the program directory.
  documents->windowCalls.clear();
  const QString missing = QStringLiteral("VRKParamNoSuchLibrary.dll");
  project->GetProjectInfo()->deviceConfig->parameterDll = missing;
  EXPECT_EQ(steps.OpenProjectDocument(id, CVRKDocManager::kParameter), 0);
  ASSERT_EQ(boxes.shown().size(), 1u);
  // The text is the full path in the program directory followed by the message, so the user can
  // see where the file was looked for.
  EXPECT_EQ(boxes.shown()[0].text,
            kv::PluginLibrary::filePathFor(missing) + QStringLiteral(" The parameter dll file does not exist."));
  EXPECT_TRUE(documents->windowCalls.isEmpty());
  const QString present = QStringLiteral("VRKParamCommandsTest.dll");
  // An empty file is enough, because opening the window depends on the file being there and not on
  // its contents. It lies outside the temporary directory, so it is removed by hand right after
  // the call.
  QFile libraryFile(kv::PluginLibrary::filePathFor(present));
  ASSERT_TRUE(libraryFile.open(QIODevice::WriteOnly));
  libraryFile.close();
  project->GetProjectInfo()->deviceConfig->parameterDll = present;
  EXPECT_EQ(steps.OpenProjectDocument(id, CVRKDocManager::kParameter), 1);
  libraryFile.remove();
  EXPECT_EQ(documents->windowCalls, QStringList{QStringLiteral("Open(2,%1,Parameter( plant.kvp* ),0)").arg(id)});
  EXPECT_EQ(boxes.shown().size(), 1u);
  documents->windowCalls.clear();
  // Unknown projects and kinds open nothing.
  EXPECT_EQ(steps.OpenProjectDocument(id + 1, CVRKDocManager::kProgram), 0);
  EXPECT_EQ(steps.OpenProjectDocument(id, 6), 0);
  EXPECT_TRUE(documents->windowCalls.isEmpty());
}

TEST_F(ProjectCommands, ActivateProjectFrontsAWindowOrOpensOne) {
  CVRKDocEntity* project = LoadSaved(QStringLiteral("plant.kvp"));
  ASSERT_NE(project, nullptr);
  const int id = project->GetProjectID();
  documents->windowCalls.clear();
  // The program window was opened by the load, so bringing it to the front succeeds and no Open
  // follows. For the variable window below, Activate fails first and Open comes after it. The
  // result is 0 in both cases, so the calls tell them apart.
  EXPECT_EQ(steps.OnActivateProject(CVRKDocManager::kProgram, id), 0);
  EXPECT_EQ(documents->windowCalls, QStringList{QStringLiteral("Activate(1,%1)").arg(id)});
  documents->windowCalls.clear();
  EXPECT_EQ(steps.OnActivateProject(CVRKDocManager::kVariable, id), 0);
  EXPECT_EQ(documents->windowCalls, (QStringList{QStringLiteral("Activate(3,%1)").arg(id),
                                                 QStringLiteral("Open(3,%1,Variable/Comment( plant.kvp ),0)").arg(id)}));

  // 32917: the used-device window is opened once and fronted afterwards.
  documents->windowCalls.clear();
  // The first call records Activate and Open, the second just Activate, which makes three entries.
  // Without the Activate step each command would open another window.
  EXPECT_EQ(steps.OnUsedDeviceWindow(), 1);
  EXPECT_EQ(steps.OnUsedDeviceWindow(), 1);
  EXPECT_EQ(documents->windowCalls,
            (QStringList{QStringLiteral("Activate(5,%1)").arg(id), QStringLiteral("Open(5,%1,Device( plant.kvp ),0)").arg(id),
                         QStringLiteral("Activate(5,%1)").arg(id)}));
  steps.SetActiveProjectID(0);
  EXPECT_EQ(steps.OnUsedDeviceWindow(), 0);
}

TEST_F(ProjectCommands, VariableMessagesReachOnlyAnOpenProject) {
  CVRKDocEntity* project = LoadSaved(QStringLiteral("plant.kvp"));
  ASSERT_NE(project, nullptr);
  CVRKDeviceEntity* device = project_fixture::D(*project, 300);
  ASSERT_NE(device, nullptr);
  const int count = project->GetVariableList()->GetSize();
  // The result is 0 both for an unknown project and for a handled message, so the size of the
  // variable list is what shows whether the message got through.
  EXPECT_EQ(steps.OnVariableAdded(project->GetProjectID() + 1, device), 0);
  EXPECT_EQ(project->GetVariableList()->GetSize(), count);
  EXPECT_EQ(steps.OnVariableAdded(project->GetProjectID(), device), 0);
  EXPECT_EQ(project->GetVariableList()->GetSize(), count + 1);
  EXPECT_EQ(steps.OnVariableRemoved(project->GetProjectID() + 1, device), 0);
  EXPECT_EQ(project->GetVariableList()->GetSize(), count + 1);
  EXPECT_EQ(steps.OnVariableRemoved(project->GetProjectID(), device), 0);
  EXPECT_EQ(project->GetVariableList()->GetSize(), count);
}

TEST_F(ProjectCommands, LookupsFindProjectsById) {
  CVRKDocEntity* project = LoadSaved(QStringLiteral("plant.kvp"));
  ASSERT_NE(project, nullptr);
  const int id = project->GetProjectID();
  EXPECT_EQ(steps.GetDocEntity(id), project);
  EXPECT_EQ(steps.GetActiveDocEntity(), project);
  EXPECT_EQ(steps.GetDeviceContainer(id), project->GetDeviceContainer());
  EXPECT_EQ(steps.GetAppCommand(id), project->GetAppCommand());
  EXPECT_EQ(steps.GetProjectCount(), 1);
  EXPECT_EQ(steps.GetDocEntity(id + 1), nullptr);
  EXPECT_EQ(steps.GetDeviceContainer(id + 1), nullptr);
  // 0 is the active id when no project is open, so a lookup with it has to give null rather than
  // some first project.
  EXPECT_EQ(steps.GetAppCommand(0), nullptr);
  steps.SelectExplorerProject(id);
  EXPECT_EQ(tree.calls.last(), QStringLiteral("Select(%1)").arg(id));
}

// ---- Recent projects ----

TEST_F(ProjectCommands, AMissingRecentFileGives9071AndChangesNothing) {
  // This project is modified, yet the single box below is the one about the missing file. The file
  // is checked before the save question and before anything is closed, so a dead entry costs the
  // user nothing.
  ASSERT_NE(LoadNew(QStringLiteral("kept.kvp")), nullptr);
  kv::RecentFileList().add(path("deleted.kvp"));
  const QStringList before = kv::RecentFileList().paths();
  EXPECT_EQ(commands.OnCommand(Commands::kRecentProjectFirst), 0);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, MessageText(VRKKelvarionMessages::kRecentProjectMissing));
  EXPECT_EQ(boxes.shown()[0].caption, MessageText(VRKMessageMessages::kCaption));
  EXPECT_EQ(kv::RecentFileList().paths(), before);
  ASSERT_EQ(projects.GetCount(), 1);
  EXPECT_EQ(projects.GetAt(0)->GetProjectName(), QStringLiteral("kept.kvp"));
  EXPECT_FALSE(library.calls.contains(QStringLiteral("Open()")));
}

TEST_F(ProjectCommands, ARecentProjectOpensUnderItsNameAsFoundOnDisk) {
  SavedFile(QStringLiteral("Plant.kvp"));
  const QString stored = path("PLANT.KVP");  // as a case-blind system wrote it
  kv::RecentFileList().add(stored);
  // The newest path goes to index 0 and pushes the stored one to index 1. The command number is
  // therefore kRecentProjectFirst + 1.
  kv::RecentFileList().add(path("other.kvp"));
  ASSERT_EQ(commands.OnCommand(Commands::kRecentProjectFirst + 1), 1);
  EXPECT_TRUE(library.calls.contains(QStringLiteral("Open(Plant.kvp)")));
  ASSERT_EQ(projects.GetCount(), 1);
  EXPECT_EQ(projects.GetAt(0)->GetProjectName(), QStringLiteral("Plant.kvp"));
  // The name and path are held only while the library opens the file. If they stayed, a later Open
  // could take them for its own target.
  EXPECT_TRUE(commands.GetRecentFileName().isEmpty());
  EXPECT_TRUE(commands.GetRecentPathName().isEmpty());
  // The opened entry moves from index 1 to 0 and keeps the spelling it was stored with. The
  // project name, in contrast, is the one found on disk.
  EXPECT_EQ(kv::RecentFileList().path(0), stored);
}

// ---- Change of PLC type ----

class ChangePlcType : public ProjectCommands {
 protected:
  // The fixture's project (controller 130/'A'), active.
  CVRKDocEntity* Plant() {
    CVRKDocEntity* project = LoadSaved(QStringLiteral("plant.kvp"));
    EXPECT_NE(project, nullptr);
    return project;
  }
  // Collects the texts the program would send to the controller. Comparing the lists before and
  // after a change shows whether the codes were made again.
  QStringList DownloadTexts(CVRKDocEntity* project) {
    QStringList texts;
    project->GetProgramContainer()->GetLadderCmtNMManager()->GetDownloadData(0, 65000, &texts);
    return texts;
  }
};

TEST_F(ChangePlcType, RefusalsChangeNothing) {
  EXPECT_EQ(commands.OnCommand(Commands::kChangePlcType), 0);
  EXPECT_EQ(BoxTexts(), QStringList{MessageText(VRKKelvarionMessages::kNoActiveProject)});
  EXPECT_TRUE(library.calls.isEmpty());

  CVRKDocEntity* project = Plant();
  // Loading may already have called the plug-in, so the cases compare with this number instead of
  // 0.
  const size_t parameterCalls = plugin->calls.size();
  // A motion instruction in the program.
  project->GetProgramContainer()->GetDataCmt()->GetEntity(2, 0)->SetCmdString(QStringLiteral("DMTSET D0001"));
  // result is what the library reports: 0 for a failure, 2 for nothing chosen, 1 for a chosen
  // type. In the last case the choice itself succeeds, and the command stops it because the
  // program holds DMTSET and type E has no motion.
  struct Case {
    const char* name;
    int result;
    int type;
    QString message;
  } cases[] = {
      {"the library fails", 0, 'B', MessageText(VRKKelvarionMessages::kChangeTypeFailed)},
      {"nothing chosen", 2, 'B', QString()},
      {"no motion in the new type", 1, 'E',
       MessageText(VRKKelvarionMessages::kMotionInstructionUsed).replace(QLatin1String("%s"), QLatin1String("DMTSET D0001"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes->shown.clear();
    library.changeResult = c.result;
    library.newType = c.type;
    EXPECT_EQ(commands.OnChangePlcType(), 0);
    EXPECT_EQ(BoxTexts(), c.message.isEmpty() ? QStringList{} : QStringList{c.message});
    // 65 is the character code of 'A', so the call passes the project's present series and type,
    // 130 and 'A'.
    EXPECT_EQ(library.calls.last(), QStringLiteral("ChangePLCType(130,65)"));
    // The same pointer shows that the entity was not rebuilt, not just that its values look alike.
    ASSERT_EQ(projects.GetAt(0), project);
    EXPECT_EQ(project->GetTypeCode(), 'A');
    EXPECT_FALSE(project->IsModified());
    EXPECT_EQ(plugin->calls.size(), parameterCalls);
  }
  // The same program may go to a type with motion.
  library.changeResult = 1;
  library.newType = 'B';
  EXPECT_EQ(commands.OnChangePlcType(), 1);
  EXPECT_EQ(projects.GetAt(0)->GetTypeCode(), 'B');
}

TEST_F(ChangePlcType, TheProjectIsRebuiltForTheNewTypeAndKeepsItsProgramAndLists) {
  CVRKDocEntity* project = Plant();
  const int id = project->GetProjectID();
  connection.Connect(project);
  const QStringList oldTexts = DownloadTexts(project);
  ASSERT_FALSE(oldTexts.isEmpty());
  // This address is missing from the present map. Finding it after the change proves that the map
  // was built for the new controller and not carried over.
  ASSERT_EQ(project->GetDeviceContainer()->GetDeviceEntity(kWordD, 15000), nullptr);
  plugin->calls.clear();

  library.newSeries = 138;
  library.newType = 'A';
  library.changedSeriesName = QStringLiteral("VT138");
  library.changedTypeName = QStringLiteral("VT138-A");
  // The parameters are made for the new type after the codes were remade.
  QStringList textsAtParameters;
  // The library reads the old image in the series the map holds: the old one.
  int mapSeriesAtParameters = 0;
  // Runs inside the plug-in call and looks at the project at that moment. This is how the test
  // sees the order of the steps, which the final state would not show.
  plugin->write = [&](const kv::testing::RecordingParameterPlugin::Call& call) {
    textsAtParameters = DownloadTexts(steps.GetActiveDocEntity());
    mapSeriesAtParameters = call.deviceMap->m_nSeriesCode;
  };
  documents->windowCalls.clear();
  ASSERT_EQ(commands.OnCommand(Commands::kChangePlcType), 1);

  EXPECT_EQ(connection.calls, QStringList{QStringLiteral("Disconnect(%1)").arg(id)});
  ASSERT_EQ(projects.GetCount(), 1);
  // The entity is fetched from the manager again, because the change builds a new one and just the
  // id carries over. The old pointer must not be used from here on.
  CVRKDocEntity* rebuilt = projects.GetAt(0);
  EXPECT_EQ(rebuilt->GetProjectID(), id);
  EXPECT_EQ(steps.GetActiveDocEntity(), rebuilt);
  EXPECT_EQ(rebuilt->GetSeriesCode(), 138);
  EXPECT_EQ(rebuilt->GetTypeCode(), 'A');
  EXPECT_EQ(rebuilt->GetProjectInfo()->property->typeName, QStringLiteral("VT138-A"));
  // The folder name is the series and type in hexadecimal: 138 is 8a and 'A' is 41.
  EXPECT_EQ(rebuilt->GetProjectInfo()->property->deviceInfoPath, QStringLiteral("8a41\\deviceinfo.xml"));
  EXPECT_EQ(rebuilt->GetProjectName(), QStringLiteral("plant.kvp"));
  EXPECT_EQ(rebuilt->GetProjectPath(), path("plant.kvp"));

  ASSERT_EQ(plugin->calls.size(), 1u);
  EXPECT_EQ(plugin->calls[0].series, 138);
  EXPECT_EQ(plugin->calls[0].type, 'A');
  EXPECT_EQ(plugin->calls[0].deviceMap, rebuilt->GetDeviceContainer());
  // The map still says 130 while the parameters are made and 138 afterwards. Setting it earlier
  // would make the library read the old image in the new form.
  EXPECT_EQ(mapSeriesAtParameters, 130);
  EXPECT_EQ(rebuilt->GetDeviceContainer()->m_nSeriesCode, 138);
  EXPECT_EQ(rebuilt->GetDeviceContainer()->m_nTypeCode, 'A');
  // As many texts as before but with other contents: no instruction was lost, and the codes were
  // made again. The equality below shows that the parameter step did not change them afterwards.
  EXPECT_EQ(textsAtParameters.size(), oldTexts.size());
  EXPECT_NE(textsAtParameters, oldTexts);
  EXPECT_EQ(DownloadTexts(rebuilt), textsAtParameters);

  // The new map: an address only the new controller has resolves.
  EXPECT_NE(rebuilt->GetDeviceContainer()->GetDeviceEntity(kWordD, 15000), nullptr);
  // Program, variables, comments and labels are kept.
  CVRKLadderCmtManager& grid = *rebuilt->GetProgramContainer()->GetDataCmt();
  EXPECT_EQ(grid.GetCmtLine(0)->GetRungComment(), QStringLiteral("첫 번째 rung"));
  ASSERT_NE(grid.GetEntity(1, 39), nullptr);
  EXPECT_EQ(grid.GetEntity(1, 39)->GetLineComment(), QStringLiteral("motor on"));
  // Compares with the device found in the rebuilt map. A cell that still pointed into the old map
  // would have the right name but another address, and would fail here.
  EXPECT_EQ(grid.GetEntity(1, 0)->GetUsedDeviceEntity()->GetDeviceEntity(), project_fixture::M(*rebuilt, 1));
  ASSERT_EQ(rebuilt->GetVariableList()->GetSize(), 2);
  EXPECT_EQ(project_fixture::D(*rebuilt, 100)->GetVariable(), QStringLiteral("모터"));
  EXPECT_EQ(rebuilt->GetLabelManager()->GetLabelName(3), QStringLiteral("FN1"));

  EXPECT_TRUE(rebuilt->IsModified());
  EXPECT_EQ(BoxTexts(), QStringList{QStringLiteral("The PLC type changing work has been completed.")});
  EXPECT_TRUE(tree.calls.contains(QStringLiteral("Refresh()")));
  // The old windows were closed; only the reopened program window is left.
  EXPECT_FALSE(documents->closeRequests.empty());
  ASSERT_EQ(documents->projects[id].documents.size(), 1u);
  EXPECT_EQ(documents->all.size(), 1u);
  EXPECT_EQ(documents->windowCalls,
            (QStringList{QStringLiteral("CloseParameterWindow()"),
                         QStringLiteral("Open(1,%1,Program( plant.kvp* ),0)").arg(id)}));
  // The file is untouched until the project is saved.
  CVRKDocEntity reread(nullptr, 1);
  ASSERT_EQ(reread.BuildProject(project_fixture::ShippedInfo(QStringLiteral("plant.kvp"), path("plant.kvp"))), 1);
  EXPECT_EQ(DownloadTexts(&reread), oldTexts);
}

// A parameter window that refuses to close (a value that is not valid)
// stops the change: the project stays as it was, its program window opens
// again, and the parameters are not made.
TEST_F(ChangePlcType, AWindowThatStaysOpenStopsTheChange) {
  CVRKDocEntity* project = Plant();
  const int id = project->GetProjectID();
  QObject parameterWindow;
  // push_back keeps the program window in the list, so closing meets one window that agrees and
  // one that refuses.
  documents->projects[id].documents.push_back(&parameterWindow);
  documents->refusing.insert(&parameterWindow);
  plugin->calls.clear();
  documents->windowCalls.clear();
  library.newSeries = 138;
  library.newType = 'A';
  EXPECT_EQ(commands.OnChangePlcType(), 0);
  ASSERT_EQ(projects.GetCount(), 1);
  EXPECT_EQ(projects.GetAt(0), project);
  EXPECT_EQ(project->GetSeriesCode(), 130);
  EXPECT_EQ(project->GetDeviceContainer()->m_nSeriesCode, 130);
  EXPECT_TRUE(plugin->calls.empty());
  EXPECT_EQ(std::count(documents->closeRequests.begin(), documents->closeRequests.end(), &parameterWindow), 1);
  // The title has no star: the stopped change did not mark the project as modified.
  EXPECT_TRUE(documents->windowCalls.contains(QStringLiteral("Open(1,%1,Program( plant.kvp ),0)").arg(id)))
      << documents->windowCalls.join(u'|').toStdString();
  // parameterWindow is a local object, while documents belongs to the fixture and lives longer.
  // Its address is taken out of both lists before the object goes.
  documents->refusing.clear();
  documents->projects[id].documents.clear();
}

// Reads four bytes with the highest first: 88 00 02 58 gives 0x88000258. The bytes are widened
// before the shift, because shifting a value of 0x80 or more by 24 in a signed int would run into
// the sign bit.
quint32 ChangeTypeBE32(const unsigned char* p) {
  return (quint32{p[0]} << 24) | (quint32{p[1]} << 16) | (quint32{p[2]} << 8) | quint32{p[3]};
}
quint16 ChangeTypeBE16(const unsigned char* p) { return static_cast<quint16>((p[0] << 8) | p[1]); }
// Writes the high byte first, so 700, which is 0x02BC, becomes 02 BC whatever the byte order of
// the machine.
void ChangeTypePutBE16(unsigned char* p, quint16 v) {
  p[0] = static_cast<unsigned char>(v >> 8);
  p[1] = static_cast<unsigned char>(v);
}
void ChangeTypePutBE32(unsigned char* p, quint32 v) {
  ChangeTypePutBE16(p, static_cast<quint16>(v >> 16));
  ChangeTypePutBE16(p + 2, static_cast<quint16>(v));
}

// The real parameter library in place of the recording one while it lives.
class RealParameterLibrary {
 public:
  // setParameterPlugin gives back the plug-in it replaces, which is kept here and put back by the
  // destructor. A local of this type ends before the fixture's members do, so the recording
  // plug-in is in place again when they are destroyed.
  RealParameterLibrary() : previous_(kv::setParameterPlugin(std::make_unique<kv::LibraryParameterPlugin>())) {}
  ~RealParameterLibrary() { kv::setParameterPlugin(std::move(previous_)); }
  RealParameterLibrary(const RealParameterLibrary&) = delete;
  RealParameterLibrary& operator=(const RealParameterLibrary&) = delete;

 private:
  std::unique_ptr<kv::ParameterPlugin> previous_;
};

// With the real parameter library, 130/'A' to 138/'A' keeps the latch range
// of M and the timer words, written in the 138 form: latch entries of 12
// bytes, timer words after a latch area of 192 bytes.
TEST_F(ChangePlcType, TheRealLibraryConvertsTheImageToTheNewSeriesForm) {
  // Byte offsets in the parameter image, the same for both forms: a 16-bit entry count, then the
  // latch area. The areas of 128 and 192 bytes both hold 16 entries, of 8 and 12 bytes, so the
  // timer words move from 162 + 128 = 290 to 162 + 192 = 354.
  constexpr int kLatchCountAt = 156;
  constexpr int kLatchAreaAt = 162;
  constexpr int kCodeM = 0x88;
  RealParameterLibrary real;
  CVRKDocEntity* project = Plant();
  ASSERT_NE(project, nullptr);
  project->InitParamData(130, 'A');
  unsigned char* image = project->GetParamBuffer();
  const int count = ChangeTypeBE16(image + kLatchCountAt);
  int entryM = -1;
  for (int i = 0; i < count; ++i) {
    // In the 130 form the top byte of a 32-bit word is the device code and the lower 24 bits are
    // the address. The shift by 24 leaves the code.
    if (static_cast<int>(ChangeTypeBE32(image + kLatchAreaAt + 8 * i) >> 24) == kCodeM) entryM = i;
  }
  ASSERT_GE(entryM, 0) << count;
  unsigned char* m = image + kLatchAreaAt + 8 * entryM;
  // Writes the first and last address of the range, each with the code on top: 0x88 and 600 give
  // 0x88000258. Values of its own choice keep the test from passing on defaults.
  ChangeTypePutBE32(m, (quint32{kCodeM} << 24) | 600);
  ChangeTypePutBE32(m + 4, (quint32{kCodeM} << 24) | 700);
  const quint16 timers[4] = {0, 99, 100, 255};
  for (int i = 0; i < 4; ++i) ChangeTypePutBE16(image + kLatchAreaAt + 128 + 2 * i, timers[i]);

  library.newSeries = 138;
  library.newType = 'A';
  ASSERT_EQ(commands.OnChangePlcType(), 1);
  CVRKDocEntity* rebuilt = projects.GetAt(0);
  EXPECT_EQ(rebuilt->GetDeviceContainer()->m_nSeriesCode, 138);
  const unsigned char* wide = rebuilt->GetParamBuffer();
  ASSERT_EQ(ChangeTypeBE16(wide + kLatchCountAt), count);
  const unsigned char* wideM = wide + kLatchAreaAt + 12 * entryM;
  // In the 138 form the code is a 16-bit word of its own before a 32-bit address, twice per entry:
  // code at 0, address at 2, code at 6, address at 8. The entry keeps its index, only the step
  // grows from 8 to 12.
  EXPECT_EQ(ChangeTypeBE16(wideM), kCodeM);
  EXPECT_EQ(ChangeTypeBE32(wideM + 2), 600u);
  EXPECT_EQ(ChangeTypeBE16(wideM + 6), kCodeM);
  EXPECT_EQ(ChangeTypeBE32(wideM + 8), 700u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(ChangeTypeBE16(wide + kLatchAreaAt + 192 + 2 * i), timers[i]) << i;
}

// The download texts follow the controller type both ways: after a change
// from 130 to 138 and one back, every instruction sends what its id and
// operands make for the project's controller (the texts of 130 are again
// those it had first), nothing is called damaged, and the project saves
// and opens again as one program (the round-trip guard opens what it
// wrote).
TEST_F(ChangePlcType, TheDownloadTextsFollowTheTypeBothWays) {
  CVRKDocEntity* project = Plant();
  ASSERT_NE(project, nullptr);
  const QStringList oldTexts = DownloadTexts(project);
  // Counts the instructions whose stored code is not what their id and operands make. Null blocks
  // and entries are skipped, so 0 means that no present instruction disagrees.
  const auto notMade = [](CVRKDocEntity* p) {
    int count = 0;
    CVRKLadderCmtNMManager& list = *p->GetProgramContainer()->GetLadderCmtNMManager();
    for (int b = 0; b < list.GetBlockCount(); ++b) {
      const CVRKBlockNmemonicData* block = list.GetBlockNmemonicDataFromIndex(b);
      for (int k = 0; block != nullptr && k < block->GetDataCount(); ++k) {
        if (const CVRKRealNmemonicData* data = block->GetAtData(k)) count += data->StoredDownloadCodeIsMade() == 0;
      }
    }
    return count;
  };
  ASSERT_EQ(notMade(project), 0);
  // The second round starts from the project the first one left, so it is a change from 138 back
  // to 130 and not a fresh load.
  for (const int series : {138, 130}) {
    SCOPED_TRACE(series);
    boxes->shown.clear();
    library.newSeries = series;
    library.newType = 'A';
    library.changedSeriesName = QStringLiteral("VT%1").arg(series);
    library.changedTypeName = QStringLiteral("VT%1-A").arg(series);
    ASSERT_EQ(commands.OnChangePlcType(), 1);
    CVRKDocEntity* rebuilt = projects.GetAt(0);
    EXPECT_EQ(rebuilt->GetSeriesCode(), series);
    EXPECT_EQ(rebuilt->ProgramPartsDisagreed(), 0);
    EXPECT_EQ(BoxTexts(), QStringList{QStringLiteral("The PLC type changing work has been completed.")});
    EXPECT_EQ(notMade(rebuilt), 0);
    if (series == 138) {
      EXPECT_NE(DownloadTexts(rebuilt), oldTexts);
    }
    // Each series is saved under a name of its own, which leaves plant.kvp as it was.
    EXPECT_EQ(rebuilt->SaveProjectData(path(QStringLiteral("plant%1.kvp").arg(series))), 1);
  }
  EXPECT_EQ(DownloadTexts(projects.GetAt(0)), oldTexts);
}

TEST_F(ChangePlcType, OnlyAChangeFrom130To138RemakesTheCodes) {
  CVRKDocEntity* project = Plant();
  const QStringList oldTexts = DownloadTexts(project);
  // Sets just the type and leaves the library's series as it is. The texts must come out the same
  // although the project is rebuilt with type 'B'.
  library.newType = 'B';
  ASSERT_EQ(commands.OnChangePlcType(), 1);
  EXPECT_EQ(DownloadTexts(projects.GetAt(0)), oldTexts);
  EXPECT_EQ(projects.GetAt(0)->GetTypeCode(), 'B');
}

// ---- Motion instructions ----

TEST(MotionCheck, TypesWithMotion) {
  // The letters 'A' to 'D' have motion, but of the small ones only 'a' and 'b', so the check
  // cannot simply ignore case. Below, '@' and 'E' are the neighbours just outside the range. The
  // int casts there give the list one type, since it also holds 0.
  for (int type : {'A', 'B', 'C', 'D', 'a', 'b'}) EXPECT_EQ(kv::TypeHasMotion(type), 1) << char(type);
  for (int type : {int('E'), int('F'), int('c'), int('d'), int('@'), 0}) EXPECT_EQ(kv::TypeHasMotion(type), 0) << type;
}

TEST(MotionCheck, FindsTheFirstCellWhoseInstructionTextHoldsMT) {
  project_test::Built p;
  ASSERT_EQ(p.built, 1);
  CVRKLadderCmtManager& grid = *p.program().GetDataCmt();
  QString found;
  EXPECT_EQ(kv::FindMotionInstruction(&grid, found), 0);  // only END
  // A null grid counts as one without motion, and the text passed in stays as it was when nothing
  // is found.
  EXPECT_EQ(kv::FindMotionInstruction(nullptr, found), 0);
  EXPECT_TRUE(found.isEmpty());

  CDiagramEntity* end = grid.GetEntity(0, grid.GetColumnCount() - 1);
  ASSERT_NE(end, nullptr);
  // The search is case-sensitive, so small letters do not count. In PMTRUN below, MT stands in the
  // middle of the word and is found all the same.
  end->SetCmdString(QStringLiteral("mt lower case"));
  EXPECT_EQ(kv::FindMotionInstruction(&grid, found), 0);
  end->SetCmdString(QStringLiteral("PMTRUN K1"));
  EXPECT_EQ(kv::FindMotionInstruction(&grid, found), 1);
  // The whole cell text comes back, operand included, because it goes into the message that names
  // the instruction.
  EXPECT_EQ(found, QStringLiteral("PMTRUN K1"));
}

}  // namespace
