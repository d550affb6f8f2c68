// The project-file library the projects use when they are given none: the
// dialog-free one over the file manager's core.

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include "file_manager/core/VRKFileDialog.h"
#include "file_manager/core/VRKProjectInfo.h"
#include "foundation/shared_data/VRKProjectProperty.h"
#include "main/project/VRKDocEntity.h"
#include "main/project/VRKDocManager.h"
#include "main/project/project_services.h"
#include "main/testing/project_file_fixture.h"

// Every call that needs a dialog is answered as a cancelled dialog, with no
// message box (the test main fails a test that shows one) and nothing
// changed in the information.
TEST(DialogFreeFileLibrary, CallsThatNeedADialogAnswerAsCancelled) {
  struct Case {
    const char* name;
    std::function<int(kv::ProjectFileLibrary&, CVRKProjectInfo*)> call;
    int expected;
  } cases[] = {
      {"New", [](kv::ProjectFileLibrary& l, CVRKProjectInfo* i) { return l.ProjectNew(i); }, 0},
      {"ImportNew", [](kv::ProjectFileLibrary& l, CVRKProjectInfo* i) { return l.ProjectImportNew(i); }, 0},
      {"ImportOpen", [](kv::ProjectFileLibrary& l, CVRKProjectInfo* i) { return l.ProjectImportOpen(i); }, 0},
      {"Open without a name", [](kv::ProjectFileLibrary& l, CVRKProjectInfo* i) { return l.ProjectOpen(i); }, 0},
      {"Save without a name", [](kv::ProjectFileLibrary& l, CVRKProjectInfo* i) { return l.ProjectSave(i, 1); }, 0},
      {"SaveAs", [](kv::ProjectFileLibrary& l, CVRKProjectInfo* i) { return l.ProjectSaveAs(i, 1); }, 0},
      {"ChangePLCType", [](kv::ProjectFileLibrary& l, CVRKProjectInfo* i) { return l.ChangePLCType(i, 130, 'A'); },
       2},
  };
  kv::DialogFreeFileLibrary library;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto info = project_fixture::ShippedInfo(QString());
    ASSERT_NE(info, nullptr);
    info->SetNewProject(1);
    EXPECT_EQ(c.call(library, info.get()), c.expected);
    EXPECT_TRUE(info->GetFileName().isEmpty());
    EXPECT_TRUE(info->GetPathName().isEmpty());
    EXPECT_EQ(info->IsNewProject(), 1);
    EXPECT_EQ(info->property->seriesCode, 130);
  }
}

// A project that names its file is created, saved and opened again without
// a dialog, as the file manager does it.
TEST(DialogFreeFileLibrary, CreatesSavesAndOpensAProjectThatNamesItsFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("plant.kvp"));
  kv::DialogFreeFileLibrary library;

  CVRKProjectInfo made;
  ASSERT_EQ(library.ProjectCreate(&made, 130, 'A'), 1);
  EXPECT_EQ(made.IsNewProject(), 1);
  EXPECT_FALSE(made.appCommands.empty());
  made.property->title = QStringLiteral("Line 3");
  made.SetPathName(path);
  made.SetFileName(QStringLiteral("plant.kvp"));
  ASSERT_EQ(library.ProjectSave(&made, 1), 1);
  EXPECT_EQ(made.IsNewProject(), 0);
  EXPECT_EQ(QFileInfo(path).size(), CVRKFileDialog::kProjectPartSize);

  CVRKProjectInfo opened;
  opened.SetPathName(path);
  opened.SetFileName(QStringLiteral("plant.kvp"));
  opened.SetNewProject(1);
  ASSERT_EQ(library.ProjectOpen(&opened), 1);
  EXPECT_EQ(opened.IsNewProject(), 0);
  EXPECT_EQ(opened.property->seriesCode, 130);
  EXPECT_EQ(opened.property->typeCode, 'A');
  EXPECT_EQ(opened.property->title, QStringLiteral("Line 3"));
  EXPECT_EQ(opened.appCommands, made.appCommands);

  // Choosing the file only (write 0) writes nothing.
  const QString other = dir.filePath(QStringLiteral("other.kvp"));
  opened.SetPathName(other);
  opened.SetFileName(QStringLiteral("other.kvp"));
  EXPECT_EQ(library.ProjectSave(&opened, 0), 1);
  EXPECT_FALSE(QFileInfo::exists(other));
}

// A project manager given no library creates its projects through the
// dialog-free one, over the file manager's core.
TEST(DialogFreeFileLibrary, IsWhatAProjectManagerGivenNoLibraryUses) {
  CVRKDocManager projects;
  CVRKDocEntity* project = projects.CreateProjectFromInfo(0, 130, 'A');
  ASSERT_NE(project, nullptr);
  EXPECT_EQ(project->GetProjectInfo()->property->seriesCode, 130);
  EXPECT_EQ(project->GetProjectInfo()->property->typeCode, 'A');
  EXPECT_EQ(project->GetProjectInfo()->IsNewProject(), 1);
  EXPECT_FALSE(project->GetProjectInfo()->appCommands.empty());
}
