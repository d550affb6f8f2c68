// The main frame's used-device commands: 32917 opens the project's
// used-device window or fronts it, 33097 opens the status dialog and needs an
// active project.

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>

#include <utility>

#include <memory>

#include "foundation/device_map/XMLDeviceInfo.h"
#include "foundation/shared_data/VRKDeviceConfig.h"
#include "main/project/VRKDocEntity.h"
#include "main/project/VRKDocManager.h"
#include "main/shell/LogoMdi.h"
#include "main/shell/MainFrm.h"
#include "main/shell/ProjectWindows.h"
#include "main/shell/VRKKelvarionApp.h"
#include "main/testing/frame_projects.h"
#include "main/testing/project_fixture.h"
#include "main/testing/project_test_support.h"
#include "main/views/VRKUsedDeviceView.h"
#include "main/views/VRKUsedDevicesDlg.h"
#include "platform/settings.h"

namespace {

// Sends command numbers to a main frame and checks what follows: the enabled state of the two
// used-device commands, the MDI window and modal dialog they open, and the page counts of a
// printed and a previewed device list. A test creates the frame, adds a hand-made project as the
// active one and calls OnCommand. Runners set on the frame or on the view receive the dialogs and
// answer in place of a user. The fixture removes the profile files before and after each test, so
// stored settings do not carry over.
constexpr int kUsedDeviceWindow = 32917;
constexpr int kUsedDevices = 33097;
constexpr int kFilePrint = 57607;
constexpr int kFilePrintPreview = 57609;

// Pages of a PDF file: its page objects.
int PdfPageCount(const QString& path) {
  // A file that cannot be opened gives -1, which matches no expected page count, so a print that
  // wrote nothing fails the comparison.
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return -1;
  // Latin-1 turns each byte into one character, so the binary streams inside a PDF cannot upset
  // the text search.
  const QString text = QString::fromLatin1(file.readAll());
  // The lookahead refuses a letter after "/Page", which keeps the "/Pages" tree node out of the
  // count: one "/Pages" and two "/Page" objects give 2.
  return static_cast<int>(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"))));
}

class UsedDeviceFrame : public ::testing::Test {
 protected:
  void SetUp() override { ClearUsedDeviceProfiles(); }
  void TearDown() override { ClearUsedDeviceProfiles(); }
  static void ClearUsedDeviceProfiles() {
    // QFile::remove reports a missing file by its return value, ignored here, so a first run
    // without profiles passes too.
    for (const kv::Profile& p : {kv::Profile::application(), kv::Profile::windows()}) QFile::remove(p.filePath());
  }

  CVRKDocEntity* AddUsedDeviceProject(CMainFrame& frame) {
    return kv::testing::AddActiveProject(frame, kv::testing::HandMadeProjectInfo(QStringLiteral("line1")));
  }

  // A project whose kind "X" has `words` words (X000 to its last), shown in
  // layout A.
  CVRKDocEntity* AddXProject(CMainFrame& frame, int words) {
    auto info = kv::testing::HandMadeProjectInfo(QStringLiteral("line1"));
    CXMLDeviceInfo& bits = *info->deviceConfig->deviceDefinitions[0];
    bits.wordSymbol = QStringLiteral("X");
    bits.bitSymbol = QStringLiteral("X");
    // The last address is the last word in three decimal digits followed by bit F: 41 words give
    // 40, hence "040F", and 40 words give "039F".
    bits.endAddr = QStringLiteral("%1F").arg(words - 1, 3, 10, QLatin1Char('0'));
    // The numeric bounds are inclusive and have to agree with the text address above, so 41 words
    // end at 40.
    bits.endUWAddr = words - 1;
    bits.endUBAddr = words - 1;
    info->deviceConfig->usedDeviceViews[0]->name = QStringLiteral("X");
    // The info is moved away here, so the changes made through `bits` have to come first.
    return kv::testing::AddActiveProject(frame, std::move(info));
  }

  project_test::SharedToolOption tools;
};

QStringList ViewMenuTexts(CMainFrame& frame) {
  QStringList texts;
  QMenu* view = frame.menuBar()->findChild<QMenu*>(QStringLiteral("ViewMenu"));
  // Without the menu the list stays empty, and the caller's contains checks fail instead of
  // reading through null.
  if (view == nullptr) return texts;
  for (QAction* action : view->actions()) texts << action->text();
  return texts;
}

TEST_F(UsedDeviceFrame, CommandsAreInTheViewMenuAndFollowTheProject) {
  auto frame = CVRKKelvarionApp::CreateMainFrame({QStringLiteral("VRKKelvarion")});
  const QStringList texts = ViewMenuTexts(*frame);
  EXPECT_TRUE(texts.contains(QStringLiteral("Used device")));
  EXPECT_TRUE(texts.contains(QStringLiteral("Used Devices")));

  frame->UpdateCommandStates();
  EXPECT_FALSE(frame->GetCommandAction(kUsedDevices)->isEnabled());
  EXPECT_FALSE(frame->GetCommandAction(kUsedDeviceWindow)->isEnabled());
  // Without a project the dialog does not open.
  int runs = 0;
  frame->SetUsedDevicesDialogRunner([&runs](QDialog&) { ++runs; });
  // OnCommand does not go through the disabled action, so a count of 0 shows that the command
  // itself checks for an active project.
  frame->OnCommand(kUsedDevices);
  EXPECT_EQ(runs, 0);

  ASSERT_NE(AddUsedDeviceProject(*frame), nullptr);
  frame->UpdateCommandStates();
  EXPECT_TRUE(frame->GetCommandAction(kUsedDevices)->isEnabled());
  EXPECT_TRUE(frame->GetCommandAction(kUsedDeviceWindow)->isEnabled());
}

TEST_F(UsedDeviceFrame, WindowOpensThenComesToTheFront) {
  auto frame = CVRKKelvarionApp::CreateMainFrame({QStringLiteral("VRKKelvarion")});
  CVRKDocEntity* project = AddUsedDeviceProject(*frame);
  ASSERT_NE(project, nullptr);
  QMdiArea* area = frame->logoWindow();
  frame->OnCommand(kUsedDeviceWindow);
  ASSERT_EQ(area->subWindowList().size(), 1);
  auto* window = dynamic_cast<CVRKUsedDeviceFrame*>(area->subWindowList()[0]->widget());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->GetDocument().project, project);
  EXPECT_EQ(window->GetDocument().projectID, project->GetProjectID());
  EXPECT_EQ(area->subWindowList()[0]->windowTitle(), QStringLiteral("Device( line1 )"));

  // A second window takes the front, which gives the next command something to bring the
  // used-device window back over.
  frame->OpenProjectDocument(project->GetProjectID(), 1);
  ASSERT_EQ(area->subWindowList().size(), 2);
  frame->OnCommand(kUsedDeviceWindow);
  EXPECT_EQ(area->subWindowList().size(), 2);
  // subWindowList() is in creation order by default, so index 0 is still the used-device window
  // after the stacking changed.
  EXPECT_EQ(area->currentSubWindow(), area->subWindowList()[0]);
  project->CloseDocuments();
}

TEST_F(UsedDeviceFrame, DialogOpensOnTheActiveProject) {
  auto frame = CVRKKelvarionApp::CreateMainFrame({QStringLiteral("VRKKelvarion")});
  ASSERT_NE(AddUsedDeviceProject(*frame), nullptr);
  int runs = 0;
  frame->SetUsedDevicesDialogRunner([&runs](QDialog& dialog) {
    ++runs;
    auto* used = dynamic_cast<CVRKUsedDevicesDlg*>(&dialog);
    ASSERT_NE(used, nullptr);
    EXPECT_TRUE(used->isModal());
    EXPECT_EQ(used->GetTabs()->count(), 11);
  });
  frame->OnCommand(kUsedDevices);
  // The checks inside the runner count only if it ran, and this line proves that it did, once.
  EXPECT_EQ(runs, 1);
}

// 57607 and 57609 reach the list of the active used-device window and print
// it 40 rows a page, on the printer and in the preview.
TEST_F(UsedDeviceFrame, PrintAndPreviewReachTheActiveWindow) {
  // At 40 rows a page, 41 and 64 rows need a second page, while exactly 40 fill one page and must
  // not start an empty second one.
  const std::pair<int, int> cases[] = {{41, 2}, {64, 2}, {40, 1}};
  for (auto [words, pages] : cases) {
    SCOPED_TRACE(words);
    auto frame = CVRKKelvarionApp::CreateMainFrame({QStringLiteral("VRKKelvarion")});
    CVRKDocEntity* project = AddXProject(*frame, words);
    ASSERT_NE(project, nullptr);
    frame->OnCommand(kUsedDeviceWindow);
    QMdiArea* area = frame->logoWindow();
    ASSERT_EQ(area->subWindowList().size(), 1);
    area->setActiveSubWindow(area->subWindowList()[0]);
    auto* window = dynamic_cast<CVRKUsedDeviceFrame*>(area->subWindowList()[0]->widget());
    ASSERT_NE(window, nullptr);
    CVRKUsedDeviceView* view = window->GetView();
    // The timer is stopped and its handler called directly, so the rows are there at once and no
    // tick refills the list during the print.
    view->GetTimer()->stop();
    view->OnTimer1();
    ASSERT_EQ(view->GetListData().rows.size(), static_cast<size_t>(words));

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("used.pdf"));
    int printDialogs = 0;
    view->SetDialogRunner([&](QDialog& dialog) {
      auto* print = dynamic_cast<QPrintDialog*>(&dialog);
      if (print == nullptr) return static_cast<int>(QDialog::Rejected);
      ++printDialogs;
      // Sending the output to a PDF file in the temporary directory lets the pages be counted
      // without a printer.
      print->printer()->setOutputFormat(QPrinter::PdfFormat);
      print->printer()->setOutputFileName(pdf);
      return static_cast<int>(QDialog::Accepted);
    });
    frame->OnCommand(kFilePrint);
    EXPECT_EQ(printDialogs, 1);
    EXPECT_EQ(PdfPageCount(pdf), pages);

    // -1 remains if no preview dialog came or it held no preview widget, and then the comparison
    // below fails.
    int previewPages = -1;
    view->SetDialogRunner([&](QDialog& dialog) {
      auto* preview = dynamic_cast<QPrintPreviewDialog*>(&dialog);
      if (preview == nullptr) return static_cast<int>(QDialog::Rejected);
      preview->printer()->setOutputFormat(QPrinter::PdfFormat);
      auto* widget = preview->findChild<QPrintPreviewWidget*>();
      if (widget != nullptr) {
        // The dialog is not shown, so the preview is generated by hand before its pages are
        // counted.
        widget->updatePreview();
        previewPages = widget->pageCount();
      }
      return static_cast<int>(QDialog::Rejected);
    });
    frame->OnCommand(kFilePrintPreview);
    EXPECT_EQ(previewPages, pages);
    project->CloseDocuments();
  }
}

}  // namespace
