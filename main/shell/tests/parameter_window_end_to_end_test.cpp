// The parameter window over the real parameter module: a new project's
// window opens with the module's tabs and closes keeping the project's
// parameter image, the module loaded and freed once for each opening.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStringList>
#include <QTest>

#include <cstring>
#include <memory>

#include "file_manager/core/VRKProjectInfo.h"
#include "file_manager/dialogs/VRKFileManager.h"
#include "foundation/shared_data/VRKProjectProperty.h"
#include "main/project/VRKDocEntity.h"
#include "main/project/VRKDocManager.h"
#include "main/project/parameter_library.h"
#include "main/shell/LogoMdi.h"
#include "main/shell/MainFrm.h"
#include "main/shell/ProjectWindows.h"
#include "main/shell/VRKKelvarionApp.h"
#include "main/shell/VRKProjectExplorer.h"
#include "main/testing/project_test_support.h"
#include "main/views/parameter_view.h"
#include "platform/settings.h"
#include "platform/testing/test_support.h"

namespace {

// The program's loader, counting its loads and unloads.
class CountingPluginParamLibrary : public kv::ParamLibraryAccess {
 public:
  CountingPluginParamLibrary(int& loads, int& unloads) : loads_(loads), unloads_(unloads) {}
  bool Load(const QString& storedName) override {
    const bool loaded = real_->Load(storedName);
    if (loaded) ++loads_;
    return loaded;
  }
  QFunctionPointer Resolve(const char* name) override { return real_->Resolve(name); }
  void Unload() override {
    ++unloads_;
    real_->Unload();
  }

 private:
  std::unique_ptr<kv::ParamLibraryAccess> real_ = kv::MakePluginParamLibrary();
  int& loads_;
  int& unloads_;
};

class RealParameterWindow : public ::testing::Test {
 protected:
  void SetUp() override { ClearParamWindowProfiles(); }
  void TearDown() override {
    kv::setParameterPlugin(std::move(previousPlugin));
    ClearParamWindowProfiles();
  }
  static void ClearParamWindowProfiles() {
    for (const kv::Profile& p : {kv::Profile::application(), kv::Profile::windows()}) QFile::remove(p.filePath());
  }

  project_test::SharedToolOption tools;
  std::unique_ptr<kv::ParameterPlugin> previousPlugin =
      kv::setParameterPlugin(std::make_unique<kv::LibraryParameterPlugin>());
};

// Opens the project's parameter window, checks its tabs and closes it.
void OpenAndCloseParameterWindow(CMainFrame& frame, int id, const QStringList& tabs) {
  ASSERT_EQ(frame.OpenProjectDocument(id, 2), 1);
  QMdiArea* area = frame.logoWindow();
  ASSERT_EQ(area->subWindowList().size(), 1);
  QMdiSubWindow* child = area->subWindowList()[0];
  EXPECT_TRUE(child->isMaximized());
  EXPECT_EQ(child->windowTitle(), QStringLiteral("Parameter( plant.kvp )"));
  auto* window = dynamic_cast<CChildFrameParam*>(child->widget());
  ASSERT_NE(window, nullptr);
  QStringList shown;
  for (int i = 0; i < window->GetView()->count(); ++i) shown << window->GetView()->tabText(i);
  EXPECT_EQ(shown, tabs);
  EXPECT_TRUE(child->close());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(area->subWindowList().isEmpty());
}

qint32 ImageLength(const QByteArray& image) {
  qint32 length = 0;
  std::memcpy(&length, image.constData(), sizeof length);
  return length;
}

// A type without motion keeps its image from the first closing on; with
// motion, the first closing commits the MOTION form's grids (every action
// row holds a new action's texts, every pattern row an empty pattern), and
// from then on opening and closing keeps the image. Each opening loads the
// module once and frees it once; no box is shown and the project stays
// unmodified.
TEST_F(RealParameterWindow, OpeningAndClosingKeepsTheImageAndFreesTheModule) {
  const struct {
    int type;
    QStringList tabs;
    bool firstCloseCommitsMotionRows;
  } cases[] = {
      {'E', {QStringLiteral("COMMON"), QStringLiteral("EXTENSION")}, false},
      {'A', {QStringLiteral("COMMON"), QStringLiteral("EXTENSION"), QStringLiteral("MOTION")}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    auto frame = CVRKKelvarionApp::CreateMainFrame({QStringLiteral("VRKKelvarion")});
    auto info = std::make_unique<CVRKProjectInfo>();
    ASSERT_EQ(FileMGR_ProjectCreate(info.get(), 130, c.type), 1);
    info->property->fileName = QStringLiteral("plant.kvp");
    CVRKDocEntity* project = frame->GetDocManager().AddNewProject(std::move(info));
    ASSERT_NE(project, nullptr);
    project->SetModified(0);
    const int id = project->GetProjectID();
    frame->GetProjectTree().AddProject(project);
    frame->SetActiveProjectID(frame->GetProjectTree().SelectProject(id));
    const auto bytes = [project] {
      return QByteArray(reinterpret_cast<const char*>(project->GetParamBuffer()),
                        CVRKDocEntity::kParamBufferSize) +
             QByteArray(reinterpret_cast<const char*>(project->GetParamBuffer2()),
                        CVRKDocEntity::kParamBufferSize);
    };
    int loads = 0;
    int unloads = 0;
    frame->GetDocumentRegistry().SetParamLibraryFactory(
        [&] { return std::make_unique<CountingPluginParamLibrary>(loads, unloads); });
    kv::testing::ScopedMessageBoxes boxes;

    const QByteArray created = bytes();
    ASSERT_GT(ImageLength(created), 0);
    OpenAndCloseParameterWindow(*frame, id, c.tabs);
    const QByteArray first = bytes();
    if (c.firstCloseCommitsMotionRows) {
      EXPECT_GT(ImageLength(first), ImageLength(created));
    } else {
      EXPECT_EQ(first, created);
    }
    OpenAndCloseParameterWindow(*frame, id, c.tabs);
    EXPECT_EQ(bytes(), first);
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(unloads, 2);
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_FALSE(project->IsModified());
  }
}

// The window closed by itself (not through its MDI child) takes the child
// and its tab along; activating its child has the main window front it.
TEST_F(RealParameterWindow, AFrameClosedOnItsOwnTakesItsChild) {
  auto frame = CVRKKelvarionApp::CreateMainFrame({QStringLiteral("VRKKelvarion")});
  auto info = std::make_unique<CVRKProjectInfo>();
  ASSERT_EQ(FileMGR_ProjectCreate(info.get(), 130, 'E'), 1);
  info->property->fileName = QStringLiteral("plant.kvp");
  CVRKDocEntity* project = frame->GetDocManager().AddNewProject(std::move(info));
  ASSERT_NE(project, nullptr);
  const int id = project->GetProjectID();
  frame->GetProjectTree().AddProject(project);
  frame->SetActiveProjectID(frame->GetProjectTree().SelectProject(id));
  ASSERT_EQ(frame->OpenProjectDocument(id, 2), 1);
  QMdiArea* area = frame->logoWindow();
  ASSERT_EQ(area->subWindowList().size(), 1);
  QPointer<QMdiSubWindow> child = area->subWindowList()[0];
  auto* window = dynamic_cast<CChildFrameParam*>(child->widget());
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->close());
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(area->subWindowList().isEmpty());
  EXPECT_TRUE(child.isNull());
  EXPECT_EQ(frame->GetDocEntity(id), project);
}

// A change made in the COMMON form marks the project modified; the form's
// first update on a later opening counts the form as unchanged but leaves
// the project modified, so closing still asks to save the change.
TEST_F(RealParameterWindow, AChangeOfAnEarlierOpeningStaysModified) {
  auto frame = CVRKKelvarionApp::CreateMainFrame({QStringLiteral("VRKKelvarion")});
  auto info = std::make_unique<CVRKProjectInfo>();
  ASSERT_EQ(FileMGR_ProjectCreate(info.get(), 130, 'E'), 1);
  info->property->fileName = QStringLiteral("plant.kvp");
  CVRKDocEntity* project = frame->GetDocManager().AddNewProject(std::move(info));
  ASSERT_NE(project, nullptr);
  project->SetModified(0);
  const int id = project->GetProjectID();
  frame->GetProjectTree().AddProject(project);
  frame->SetActiveProjectID(frame->GetProjectTree().SelectProject(id));
  frame->show();
  const auto open = [&]() -> QMdiSubWindow* {
    if (frame->OpenProjectDocument(id, 2) != 1) return nullptr;
    QMdiArea* area = frame->logoWindow();
    return area->subWindowList().size() == 1 ? area->subWindowList()[0] : nullptr;
  };

  QMdiSubWindow* child = open();
  ASSERT_NE(child, nullptr);
  EXPECT_FALSE(project->IsModified());
  auto* debugOutput = child->findChild<QCheckBox*>(QStringLiteral("1024"));
  ASSERT_NE(debugOutput, nullptr);
  const bool checked = debugOutput->isChecked();
  QTest::mouseClick(debugOutput, Qt::LeftButton, Qt::NoModifier, QPoint(4, debugOutput->height() / 2));
  ASSERT_NE(debugOutput->isChecked(), checked);
  EXPECT_TRUE(project->IsModified());
  ASSERT_TRUE(child->close());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(project->IsModified());

  child = open();
  ASSERT_NE(child, nullptr);
  debugOutput = child->findChild<QCheckBox*>(QStringLiteral("1024"));
  ASSERT_NE(debugOutput, nullptr);
  EXPECT_NE(debugOutput->isChecked(), checked);
  EXPECT_TRUE(project->IsModified());
  ASSERT_TRUE(child->close());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(project->IsModified());
}

}  // namespace
