// The list of open projects: ids, adding and replacing, saving under a new
// id, closing with and without questions, auto-save, undo depth and titles.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

#include "file_manager/core/VRKProjectInfo.h"
#include "foundation/device_map/VRKDeviceContainer.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/model/VRKUndoManager.h"
#include "main/project/VRKDocManager.h"
#include "main/project/VRKKelvarionMessages.h"
#include "main/project/VRKProjectFileFormat.h"
#include "main/testing/project_file_fixture.h"
#include "main/testing/project_test_support.h"
#include "main/testing/recording_documents.h"
#include "main/testing/recording_parameter_plugin.h"
#include "main/testing/recording_project_services.h"
#include "platform/testing/scoped_clock.h"
#include "platform/testing/test_support.h"

namespace {

namespace pf = kv::projfile;
using project_test::MessageText;
using project_test::SharedToolOption;

using project_test::ReadAll;

// Runs each test against a project list of its own, joined to a recording tree, a recording file
// library and scripted random values in place of the program's services. A test queues what the
// fakes answer, calls the list, and then compares the recorded calls, the projects left open and
// the files in the temporary folder. Ids and auto-save depend on the tick, so the clock is held at
// a set value that the tests move themselves.
class DocManager : public ::testing::Test {
 protected:
  QString path(const QString& name) const { return dir.filePath(name); }
  std::unique_ptr<CVRKProjectInfo> NewInfo(const QString& name = QStringLiteral("new.kvp")) {
    // No path is passed on, which makes this a new project: there is no file to read, and the
    // project takes the END line and default parameters instead.
    return project_fixture::ShippedInfo(name);
  }
  // A saved file of the fixture; the information to open it.
  std::unique_ptr<CVRKProjectInfo> SavedInfo(const QString& name = QStringLiteral("plant.kvp")) {
    // The file is written on the first call for a name and reused after that, so two calls in one
    // test give two informations of the same file. The id stored in it is the 7 of the source,
    // which a test can tell from the id drawn on opening.
    if (!QFileInfo::exists(path(name))) {
      CVRKDocEntity source(nullptr, 7);
      source.BuildProject(NewInfo(name));
      project_fixture::FillEverySection(source);
      EXPECT_EQ(source.SaveProjectData(path(name)), 1);
    }
    return project_fixture::ShippedInfo(name, path(name));
  }

  kv::testing::ScopedClock clock{5'000'000};
  SharedToolOption tools;
  QTemporaryDir dir;
  kv::testing::RecordingTree tree;
  kv::testing::RecordingFileLibrary library;
  kv::testing::ScriptedIdRandom random;
  // Declared last because it takes the addresses of the three fakes: members are built in
  // declaration order and destroyed in reverse, so the list is gone before the objects it points
  // to.
  CVRKDocManager projects{&tree, &library, &random};
};

// ---- Ids ----

TEST_F(DocManager, IdsJoinTheRandomValueAndTheTick) {
  // The low 15 bits of the random value go above the low 16 bits of the tick. 0xF234 is cut to
  // 0x7234, which with tick 1 gives 0x72340001. Tick 0x10000 has 0 in its low half, so random
  // value 0 would make id 0; the next value, 7, is taken and gives 0x00070000.
  struct Case {
    const char* name;
    std::deque<int> values;
    qint64 tick;
    int expected;
  } cases[] = {
      {"r 0x1234, tick 0x15678", {0x1234}, 0x15678, 0x12345678},
      {"r keeps 15 bits", {0xF234}, 0x1, 0x72340001},
      {"r 0 with tick 0 draws again", {0, 7}, 0x10000, 0x00070000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    random.values = c.values;
    clock.setTick(c.tick);
    const int id = projects.NewProjectID();
    EXPECT_EQ(id, c.expected);
    // Fifteen bits shifted up by 16 leave the sign bit clear, so an id does not turn negative.
    EXPECT_GT(id, 0);
  }
  // Seeded with the time once per draw.
  EXPECT_EQ(random.seeds.size(), 3u);
  EXPECT_EQ(random.seeds.back(), kv::currentTimeSeconds());
}

TEST_F(DocManager, ACollisionTakesTheNextValueAndTwoOpensOfOneFileDiffer) {
  // The first open takes 5. The second draws 5 as well, and with the tick unchanged that would
  // repeat the id of the project already open, so it goes on to 6.
  random.values = {5, 5, 6};
  clock.setTick(0x20000 + 9);
  CVRKDocEntity* first = projects.AddSavedProject(SavedInfo());
  ASSERT_NE(first, nullptr);
  CVRKDocEntity* second = projects.AddSavedProject(SavedInfo());
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->GetProjectID(), (5 << 16) | 9);
  EXPECT_EQ(second->GetProjectID(), (6 << 16) | 9);
  // The stored id (7) is replaced, in the device map too.
  EXPECT_EQ(first->GetDeviceContainer()->GetProjectID(), first->GetProjectID());
  EXPECT_EQ(projects.FindProject(second->GetProjectID()), second);
  // 7 is the id stored in the file; finding nothing under it shows that opening does not leave the
  // project reachable by its old id.
  EXPECT_EQ(projects.FindProject(7), nullptr);
}

// ---- Adding ----

TEST_F(DocManager, ARefusedFileOpensNothing) {
  QFile bad(path("bad.kvp"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write(QByteArray(3000, 'x'));
  bad.close();
  kv::testing::ScopedMessageBoxes boxes;
  EXPECT_EQ(projects.AddSavedProject(project_fixture::ShippedInfo(QStringLiteral("bad.kvp"), path("bad.kvp"))),
            nullptr);
  EXPECT_EQ(projects.GetCount(), 0);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, MessageText(VRKKelvarionMessages::kProjectFileBadMagic));
  // Replacing with a refused file leaves nothing open either.
  ASSERT_NE(projects.AddNewProject(NewInfo()), nullptr);
  EXPECT_EQ(projects.ReplaceProjects(project_fixture::ShippedInfo(QStringLiteral("bad.kvp"), path("bad.kvp"))),
            nullptr);
  EXPECT_EQ(projects.GetCount(), 0);
}

TEST_F(DocManager, AProjectMadeAfterSetUndoCountTakesTheDepth) {
  CVRKDocEntity* before = projects.AddNewProject(NewInfo());
  // The depth reaches the project already open and is kept for the one made afterwards; both are
  // checked below.
  projects.SetUndoCount(3);
  CVRKDocEntity* after = projects.AddNewProject(NewInfo());
  EXPECT_EQ(before->GetProgramContainer()->GetUndoManager()->GetUndoCount(), 3);
  EXPECT_EQ(after->GetProgramContainer()->GetUndoManager()->GetUndoCount(), 3);
}

// Follows the two ways to fail and the two ways to get an id. A given id is used as it is, while 0
// asks for a drawn one: the scripted source gives 100 here and the low half of the tick is 0x5678,
// so the id is (100 << 16) | 0x5678.
TEST_F(DocManager, CreateProjectFromInfoMakesANewProjectOfTheController) {
  kv::testing::ScopedParameterPlugin plugin;
  struct Case {
    const char* name;
    int id;
    int series;
    int type;
    int libraryResult;
    int expectedId;  // 0: nothing made
  } cases[] = {
      {"the id given", 0x4321, 138, 'A', 1, 0x4321},
      {"id 0 draws one", 0, 130, 'B', 1, (100 << 16) | 0x5678},
      {"the library fails", 0x11, 130, 'A', 0, 0},
      {"a controller the list lacks", 0x12, 130, 'Z', 1, 0},
  };
  clock.setTick(0x15678);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    library.createResult = c.libraryResult;
    const int count = projects.GetCount();
    const size_t parameterCalls = plugin->calls.size();
    CVRKDocEntity* p = projects.CreateProjectFromInfo(c.id, c.series, c.type);
    // The library is asked in every case, also for the controller that is then not found.
    EXPECT_EQ(library.calls.last(), QStringLiteral("Create(%1,%2)").arg(c.series).arg(c.type));
    if (c.expectedId == 0) {
      // Failure must leave no trace: no project is returned, the list keeps its length, and no
      // default parameters have been requested for a project that does not come to be.
      EXPECT_EQ(p, nullptr);
      EXPECT_EQ(projects.GetCount(), count);
      EXPECT_EQ(plugin->calls.size(), parameterCalls);
      continue;
    }
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(projects.GetCount(), count + 1);
    EXPECT_EQ(projects.GetAt(count), p);
    // The id has to agree in three places, the project, its device map and the list's search,
    // because each is used to find the project from another side.
    EXPECT_EQ(p->GetProjectID(), c.expectedId);
    EXPECT_EQ(p->GetDeviceContainer()->GetProjectID(), c.expectedId);
    EXPECT_EQ(projects.FindProject(c.expectedId), p);
    EXPECT_EQ(p->GetSeriesCode(), c.series);
    EXPECT_EQ(p->GetTypeCode(), c.type);
    // A new project: no file, the END line, default parameters of the type.
    EXPECT_TRUE(p->IsNewProject());
    EXPECT_TRUE(p->GetProjectPath().isEmpty());
    EXPECT_EQ(p->GetProgramContainer()->GetDataCmt()->GetEndLadderLineNo(), 0);
    ASSERT_EQ(plugin->calls.size(), parameterCalls + 1);
    EXPECT_EQ(plugin->calls.back().series, c.series);
    EXPECT_EQ(plugin->calls.back().type, c.type);
    EXPECT_EQ(p->GetProgramContainer()->GetUndoManager()->GetUndoCount(), projects.GetUndoCount());
  }
}

// ---- Saving under a new id ----

TEST_F(DocManager, SaveDrawsANewIdThatTreeAndDocumentsFollow) {
  kv::testing::ScopedDocuments documents;
  // Adding the project uses up 1 and saving it takes 2, so the old and new ids differ in their
  // upper half while the clock stands still.
  random.values = {1, 2};
  CVRKDocEntity* p = projects.AddNewProject(NewInfo());
  const int oldId = p->GetProjectID();
  // The project is made the tree's active one, because the tree then has to be told the new id as
  // well; otherwise it would go on naming an id that no open project has.
  tree.active = oldId;
  QObject program, monitoring;
  documents->all = {{&program, 1, oldId, QStringLiteral("Program( new.kvp* )")},
                    {&monitoring, 4, oldId, QStringLiteral("Monitoring( new.kvp* )")}};
  // Path and name are set in the information beforehand, as a file choice would leave them. The
  // project's own name changes only through the save, which is checked below.
  p->GetProjectInfo()->SetPathName(path("chosen.kvp"));
  p->GetProjectInfo()->SetFileName(QStringLiteral("chosen.kvp"));

  ASSERT_EQ(projects.SaveProject(p), 1);
  const int newId = p->GetProjectID();
  EXPECT_NE(newId, oldId);
  EXPECT_EQ(p->GetProjectName(), QStringLiteral("chosen.kvp"));
  // The file must hold the new id, not the old one, so the id is settled before the bytes on disk
  // are final.
  EXPECT_EQ(pf::GetInt32(ReadAll(path("chosen.kvp")), pf::kIdOffset), newId);
  // The node is renamed under the new id first and made active second. Adding the project recorded
  // no tree call, so these two are the whole list.
  EXPECT_EQ(tree.calls, (QStringList{QStringLiteral("Rename(%1)").arg(newId), QStringLiteral("SetActive(%1)").arg(newId)}));
  // Open documents are tied to their project by id, so they move to the new one too. Their titles
  // take the new file name and lose the star, as the project is no longer modified.
  EXPECT_EQ(documents->all[0].projectId, newId);
  EXPECT_EQ(documents->all[0].title, QStringLiteral("Program( chosen.kvp )"));
  EXPECT_EQ(documents->all[1].title, QStringLiteral("Monitoring( chosen.kvp )"));
}

TEST_F(DocManager, AFailedSaveChangesNothing) {
  kv::testing::ScopedDocuments documents;
  CVRKDocEntity* p = projects.AddNewProject(NewInfo(QStringLiteral("kept.kvp")));
  const int id = p->GetProjectID();
  tree.active = id;
  // The folder does not exist, so the write itself fails after path and name have been chosen.
  p->GetProjectInfo()->SetPathName(path("missing/chosen.kvp"));
  p->GetProjectInfo()->SetFileName(QStringLiteral("chosen.kvp"));
  kv::testing::ScopedMessageBoxes boxes;
  EXPECT_EQ(projects.SaveProject(p), 0);
  EXPECT_EQ(p->GetProjectID(), id);
  EXPECT_EQ(p->GetProjectName(), QStringLiteral("kept.kvp"));
  EXPECT_TRUE(p->GetProjectPath().isEmpty());
  // The information gets its path and name back.
  EXPECT_TRUE(p->GetProjectInfo()->GetPathName().isEmpty());
  EXPECT_EQ(p->GetProjectInfo()->GetFileName(), QStringLiteral("kept.kvp"));
  // Neither the tree nor the documents hear of the attempt, so nothing outside the project has to
  // be taken back.
  EXPECT_TRUE(tree.calls.isEmpty());
  EXPECT_TRUE(documents->titlesSet.isEmpty());
}

// ---- Closing ----

TEST_F(DocManager, CancelOnTheSecondOfThreeClosesOnlyTheFirst) {
  CVRKDocEntity* a = projects.AddNewProject(NewInfo(QStringLiteral("a.kvp")));
  CVRKDocEntity* b = projects.AddNewProject(NewInfo(QStringLiteral("b.kvp")));
  CVRKDocEntity* c = projects.AddNewProject(NewInfo(QStringLiteral("c.kvp")));
  for (CVRKDocEntity* p : {a, b, c}) p->SetModified(1);
  const int aId = a->GetProjectID();
  kv::testing::ScopedMessageBoxes boxes;
  // No closes the first project without saving it. Cancel on the second ends the whole run, so the
  // third is not asked about and two boxes are shown in all.
  boxes.answer(kv::Answer::No);
  boxes.answer(kv::Answer::Cancel);
  // Starts at a value the call does not give, so the 1 below must have been written: the project
  // named by aId was closed, although the run as a whole returns 0.
  int closedGiven = -1;
  EXPECT_EQ(projects.CloseProjects(closedGiven, aId, 1, 0), 0);
  EXPECT_EQ(closedGiven, 1);
  EXPECT_EQ(projects.GetCount(), 2);
  EXPECT_EQ(projects.GetAt(0), b);
  ASSERT_EQ(boxes.shown().size(), 2u);
  QString question = MessageText(VRKKelvarionMessages::kSaveModifiedProject);
  // The message carries a %s for the project's name; the box must name the project being asked
  // about, here the second.
  question.replace(QLatin1String("%s"), QStringLiteral("b.kvp"));
  EXPECT_EQ(boxes.shown()[1].text, question);
  EXPECT_EQ(tree.calls, QStringList{QStringLiteral("Close(%1)").arg(aId)});
}

TEST_F(DocManager, YesSavesFirstAndAFailedSaveKeepsTheProjectOpen) {
  kv::testing::ScopedDocuments documents;
  CVRKDocEntity* p = projects.AddNewProject(NewInfo(QStringLiteral("a.kvp")));
  p->SetModified(1);
  library.chosenPath = path("a.kvp");
  library.chosenName = QStringLiteral("a.kvp");
  {
    // The library step fails: stops like Cancel.
    kv::testing::ScopedMessageBoxes boxes;
    boxes.answer(kv::Answer::Yes);
    // The next library call answers 0, as a cancelled file choice would. The project has no path
    // yet, so Yes leads to SaveAs and not to a plain save.
    library.results = {0};
    int closedGiven = 0;
    EXPECT_EQ(projects.CloseProjects(closedGiven, 0, 1, 0), 0);
    EXPECT_EQ(projects.GetCount(), 1);
    EXPECT_EQ(library.calls, QStringList{QStringLiteral("SaveAs(0)")});
  }
  {
    // The write fails (no folder): stops, the edits stay.
    library.chosenPath = path("missing/a.kvp");
    kv::testing::ScopedMessageBoxes boxes;
    boxes.answer(kv::Answer::Yes);
    int closedGiven = 0;
    EXPECT_EQ(projects.CloseProjects(closedGiven, 0, 1, 0), 0);
    EXPECT_EQ(projects.GetCount(), 1);
    EXPECT_EQ(p->IsModified(), 1);
  }
  {
    // Saved, then closed; the last project closes leftover documents.
    library.chosenPath = path("a.kvp");
    kv::testing::ScopedMessageBoxes boxes;
    boxes.answer(kv::Answer::Yes);
    int closedGiven = 0;
    EXPECT_EQ(projects.CloseProjects(closedGiven, 0, 1, 0), 1);
    EXPECT_EQ(projects.GetCount(), 0);
    EXPECT_TRUE(QFileInfo::exists(path("a.kvp")));
    EXPECT_EQ(documents->closeAll, 1);
  }
}

TEST_F(DocManager, CloseProjectOfAnUnknownProjectGives9030) {
  // Made outside the list, so no search of the open projects can find it. CloseProject reports
  // this in a box and gives 0; RemoveProject gives 0 as well.
  CVRKDocEntity stray(nullptr, 4);
  kv::testing::ScopedMessageBoxes boxes;
  EXPECT_EQ(projects.CloseProject(&stray), 0);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, MessageText(VRKKelvarionMessages::kProjectNotOpen));
  EXPECT_EQ(projects.RemoveProject(&stray), 0);
}

// ---- Auto-save and titles ----

TEST_F(DocManager, AutoSaveWritesCopiesOfModifiedProjectsOnly) {
  kv::testing::ProgramTempDir temp;
  CVRKDocEntity* modified = projects.AddNewProject(NewInfo(QStringLiteral("mod.kvp")));
  CVRKDocEntity* clean = projects.AddNewProject(NewInfo(QStringLiteral("clean.kvp")));
  // Only its program: the shared tool options would count for every project.
  modified->GetProgramContainer()->SetModified(1);
  ASSERT_EQ(clean->IsModified(), 0);
  // A full minute passes, so a save is due. The call with 0 writes nothing and does not use up the
  // turn: the call with 1 at the same tick still writes.
  clock.advance(60'000);
  projects.AutoSave(0);
  EXPECT_TRUE(modified->GetAutoSavePath().isEmpty());
  projects.AutoSave(1);
  ASSERT_FALSE(modified->GetAutoSavePath().isEmpty());
  EXPECT_TRUE(QFileInfo::exists(modified->GetAutoSavePath()));
  EXPECT_TRUE(clean->GetAutoSavePath().isEmpty());
  // Again a minute later.
  QFile::remove(modified->GetAutoSavePath());
  // The minute is counted from the last auto-save: after 59,999 ms nothing is written, and one
  // millisecond more makes it due.
  clock.advance(59'999);
  projects.AutoSave(1);
  EXPECT_FALSE(QFileInfo::exists(modified->GetAutoSavePath()));
  clock.advance(1);
  projects.AutoSave(1);
  EXPECT_TRUE(QFileInfo::exists(modified->GetAutoSavePath()));
}

TEST_F(DocManager, TitlesShowTheStarExactlyWhenModified) {
  kv::testing::ScopedDocuments documents;
  CVRKDocEntity* p = projects.AddNewProject(NewInfo(QStringLiteral("line.kvp")));
  const int id = p->GetProjectID();
  QObject program, parameter, program2;
  // The first title is already right, the second is empty, and the third belongs to an id that is
  // not open. Only the second should be set, since a title that would not change is left alone.
  documents->all = {{&program, 1, id, QStringLiteral("Program( line.kvp )")},
                    {&parameter, 2, id, QString()},
                    {&program2, 1, 999, QStringLiteral("Program( other )")}};
  projects.RefreshTitles();
  // The program title is right already; the other project is not open.
  EXPECT_EQ(documents->titlesSet, QStringList{QStringLiteral("Parameter( line.kvp )")});
  p->SetModified(1);
  projects.RefreshTitles();
  EXPECT_EQ(documents->all[0].title, QStringLiteral("Program( line.kvp* )"));
  EXPECT_EQ(documents->all[1].title, QStringLiteral("Parameter( line.kvp* )"));
  const struct {
    int kind;
    const char* title;
  } forms[] = {{3, "Variable/Comment( x* )"}, {4, "Monitoring( x* )"}, {5, "Device( x* )"}};
  // Kinds 1 and 2 are covered by the documents above; the remaining three are asked directly, as
  // the title depends on nothing but kind, name and modified flag.
  for (const auto& f : forms) EXPECT_EQ(CVRKDocManager::DocumentTitle(f.kind, QStringLiteral("x"), 1), QString::fromLatin1(f.title));
}

}  // namespace
