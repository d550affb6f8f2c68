// The controller inside the program, reached through the real connect
// path (no communication kind set): it is always a controller of the
// connecting project's series and type, for new and reopened projects and
// after another type's program was written to it.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "file_manager/core/VRKProjectInfo.h"
#include "file_manager/dialogs/VRKFileManager.h"
#include "foundation/shared_data/VRKProjectProperty.h"
#include "main/project/VRKProjectCommands.h"
#include "main/testing/connected_frame_fixture.h"
#include "main/testing/frame_projects.h"
#include "platform/recent_file_list.h"

namespace {

using kv::comm::SimController;

class BuiltInController : public kv::testing::ConnectedFrameTest {
 protected:
  void SetUp() override {
    ConnectedFrameTest::SetUp();
    UseProfileSetup();  // COMM_KIND absent: the controller inside the program
  }

  // A new project of the type, in the tree and active, as the New Project
  // dialog's choice makes it.
  CVRKDocEntity* AddNew(int series, int type, const QString& name) {
    auto info = std::make_unique<CVRKProjectInfo>();
    if (FileMGR_ProjectCreate(info.get(), series, type) != 1) return nullptr;
    info->property->fileName = name;
    return kv::testing::AddActiveProject(*frame, std::move(info));
  }

  // Saves a new project of the type and opens it again from the recent
  // project list (the projects open before are closed).
  CVRKDocEntity* Reopened(int series, int type) {
    const QString path = dir.filePath(QStringLiteral("p%1%2.kvp").arg(series).arg(QChar(type)));
    {
      CVRKDocEntity* project = AddNew(series, type, QStringLiteral("saved"));
      if (project == nullptr || project->SaveProjectData(path) != 1) return nullptr;
    }
    kv::RecentFileList().add(path);
    boxes.answer(kv::Answer::No);  // no saving of the open projects
    frame->OnCommand(CVRKProjectCommands::kRecentProjectFirst);
    CVRKDocEntity* project = frame->GetActiveDocEntity();
    return project != nullptr && project->GetProjectPath() == path ? project : nullptr;
  }

  bool Disconnect() {
    frame->OnCommand(kv::online_command::kDisconnect);
    return QTest::qWaitFor([&] { return connection().GetCommManager() == nullptr; }, 30000);
  }

  QString Said() const { return Output().join(QLatin1Char('\n')); }

  std::shared_ptr<SimController> builtIn = SimController::processDefault();
  QTemporaryDir dir;
};

struct Type {
  int series;
  int type;
};
const Type kTypes[] = {{130, 'A'}, {138, 'B'}, {130, 'E'}};

TEST_F(BuiltInController, NewAndReopenedProjectsOfEitherSeriesGoOnline) {
  for (bool reopened : {false, true}) {
    for (const Type& t : kTypes) {
      SCOPED_TRACE(testing::Message() << (reopened ? "reopened " : "new ") << t.series << char(t.type));
      CVRKDocEntity* project = reopened ? Reopened(t.series, t.type) : AddNew(t.series, t.type, QStringLiteral("fresh"));
      ASSERT_NE(project, nullptr);
      ClearOutput();
      ASSERT_TRUE(Connect()) << Said().toStdString();
      EXPECT_EQ(builtIn->identity().series, t.series);
      EXPECT_EQ(builtIn->identity().type, t.type);
      ASSERT_TRUE(Disconnect());
    }
  }
}

TEST_F(BuiltInController, AnotherTypesProgramGivesWayToAFreshControllerOfTheProjectsType) {
  CVRKDocEntity* first = AddNew(130, 'A', QStringLiteral("first"));
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(Connect()) << Said().toStdString();
  frame->OnCommand(kv::transfer_command::kDownload);
  ASSERT_TRUE(WaitForOutput(QStringLiteral("The download has been completed."))) << Said().toStdString();
  const std::size_t written = builtIn->program().size();
  ASSERT_TRUE(Disconnect());

  // The same type again: the program is still there.
  ASSERT_TRUE(Connect()) << Said().toStdString();
  EXPECT_EQ(builtIn->program().size(), written);
  ASSERT_TRUE(Disconnect());

  // A project of the other series, reopened: another controller.
  CVRKDocEntity* other = Reopened(138, 'B');
  ASSERT_NE(other, nullptr);
  ClearOutput();
  ASSERT_TRUE(Connect()) << Said().toStdString();
  EXPECT_EQ(builtIn->identity().series, 138);
  EXPECT_EQ(builtIn->identity().type, 'B');
  ASSERT_EQ(builtIn->program().size(), 1u);
  EXPECT_EQ(builtIn->program()[0].text, QByteArray("FFFF"));
  EXPECT_FALSE(builtIn->hasParameters());
}

}  // namespace
