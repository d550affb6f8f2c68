// Printing in the assembled program: one printer setting for the whole
// program. Printer Setup edits it (a project must be active), and what it
// chose reaches the next print; direct print puts the active program view
// on that printer at once, without a dialog.

#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPageLayout>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <string>
#include <utility>
#include <vector>

#include "main/project/VRKDocEntity.h"
#include "main/project/VRKDocManager.h"
#include "main/shell/LogoMdi.h"
#include "main/shell/MainFrm.h"
#include "main/shell/ProjectWindows.h"
#include "main/testing/program_driver.h"
#include "main/views/program_view_services.h"

namespace {

using kv::testing::DialogDriver;
using kv::testing::ProgramDriver;
using kv::testing::WaitFor;

constexpr int kPrint = 57607;
constexpr int kPrintDirect = 57608;
constexpr int kPreview = 57609;
constexpr int kPrinterSetup = 57606;

QMenu* ProjectMenu(CMainFrame& frame) {
  for (QAction* top : frame.menuBar()->actions()) {
    if (top->text() == QStringLiteral("Project(&F)")) return top->menu();
  }
  return nullptr;
}

// Clicks the entry of the command in the Project menu as a user does.
bool ClickProjectEntry(ProgramDriver& program, int id) {
  program.UpdateCommandStates();
  QMenu* menu = ProjectMenu(program.Frame());
  QAction* action = program.Action(id);
  if (menu == nullptr || action == nullptr || !menu->actions().contains(action)) return false;
  menu->popup(QPoint(10, 10));
  if (!WaitFor([&] { return menu->isVisible(); })) return false;
  QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
  return WaitFor([&] { return !menu->isVisible(); });
}

// The page boxes of a PDF file: width and height of each page.
std::vector<std::pair<double, double>> PdfPages(const QString& path) {
  QFile file(path);
  std::vector<std::pair<double, double>> pages;
  if (!file.open(QIODevice::ReadOnly)) return pages;
  const QString text = QString::fromLatin1(file.readAll());
  static const QRegularExpression box(QStringLiteral("/MediaBox \\[([-\\d.]+) ([-\\d.]+) ([-\\d.]+) ([-\\d.]+)\\]"));
  for (auto it = box.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    pages.emplace_back(m.captured(3).toDouble() - m.captured(1).toDouble(),
                       m.captured(4).toDouble() - m.captured(2).toDouble());
  }
  return pages;
}

// Chooses landscape in the page set-up dialog and presses OK.
void ChooseLandscape(QDialog& dialog) {
  if (auto* landscape = dialog.findChild<QRadioButton*>(QStringLiteral("landscape"))) landscape->click();
  if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
    if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) {
      ok->click();
      return;
    }
  }
  dialog.accept();
}

TEST(ProgramPrint, PrinterSetupAndDirectPrintSitBesidePrintAndFollowTheProject) {
  ProgramDriver program;
  QMenu* menu = ProjectMenu(program.Frame());
  ASSERT_NE(menu, nullptr);
  const QList<QAction*> entries = menu->actions();
  const auto at = [&](int id) { return entries.indexOf(program.Action(id)); };
  ASSERT_GE(at(kPrint), 0);
  EXPECT_EQ(at(kPreview), at(kPrint) + 1);
  EXPECT_EQ(at(kPrintDirect), at(kPrint) + 2);
  EXPECT_EQ(at(kPrinterSetup), at(kPrint) + 3);
  EXPECT_FALSE(program.Action(kPrinterSetup)->text().isEmpty());
  EXPECT_FALSE(program.Action(kPrintDirect)->text().isEmpty());

  // No project: nothing to set up a printer for, nothing to print.
  program.UpdateCommandStates();
  EXPECT_FALSE(program.Action(kPrinterSetup)->isEnabled());
  EXPECT_FALSE(program.Action(kPrintDirect)->isEnabled());
  // The program's one printer is the one the views print on.
  EXPECT_NE(program.Frame().GetPrinter(), nullptr);
  EXPECT_EQ(kv::sharedPrinter(), program.Frame().GetPrinter());

  ASSERT_TRUE(program.NewProject());
  program.UpdateCommandStates();
  EXPECT_TRUE(program.Action(kPrinterSetup)->isEnabled());
  EXPECT_TRUE(program.Action(kPrintDirect)->isEnabled());
}

// Direct print from each view of the program window, after landscape was
// chosen in Printer Setup: the PDF the printer is set to is written in
// landscape, and no dialog opens for the print itself.
class ProgramDirectPrint : public ::testing::TestWithParam<bool> {};

TEST_P(ProgramDirectPrint, PrinterSetupsChoiceReachesTheDirectPrint) {
  const bool fromList = GetParam();
  ProgramDriver program;
  ASSERT_TRUE(program.NewProject());
  if (fromList) {
    ASSERT_TRUE(program.FocusList());
  }
  QTemporaryDir out;
  ASSERT_TRUE(out.isValid());
  const QString pdf = out.filePath(QStringLiteral("program.pdf"));
  QPrinter* printer = program.Frame().GetPrinter();
  ASSERT_NE(printer, nullptr);
  printer->setOutputFormat(QPrinter::PdfFormat);
  printer->setOutputFileName(pdf);
  ASSERT_EQ(printer->pageLayout().orientation(), QPageLayout::Portrait);

  DialogDriver dialogs(300);
  dialogs.Queue(ChooseLandscape);
  ASSERT_TRUE(ClickProjectEntry(program, kPrinterSetup));
  ASSERT_TRUE(dialogs.WaitUntilAnswered());
  EXPECT_EQ(dialogs.Seen(), QStringList{QStringLiteral("Printer Setup")});
  EXPECT_EQ(printer->pageLayout().orientation(), QPageLayout::Landscape);
  EXPECT_EQ(printer->outputFileName(), pdf);
  EXPECT_FALSE(QFile::exists(pdf));

  dialogs.ClearSeen();
  ASSERT_TRUE(ClickProjectEntry(program, kPrintDirect));
  ASSERT_TRUE(WaitFor([&] { return !PdfPages(pdf).empty(); }));
  for (const auto& [width, height] : PdfPages(pdf)) EXPECT_GT(width, height);
  EXPECT_TRUE(dialogs.Seen().isEmpty()) << dialogs.Seen().join(QLatin1Char(',')).toStdString();
}

// Direct print from the parameter window: its forms go to the printer in
// use at once, without a dialog.
TEST(ProgramPrint, DirectPrintOfTheParameterWindow) {
  ProgramDriver program;
  ASSERT_TRUE(program.NewProject());
  QTemporaryDir out;
  ASSERT_TRUE(out.isValid());
  const QString pdf = out.filePath(QStringLiteral("parameters.pdf"));
  QPrinter* printer = program.Frame().GetPrinter();
  ASSERT_NE(printer, nullptr);
  printer->setOutputFormat(QPrinter::PdfFormat);
  printer->setOutputFileName(pdf);
  ASSERT_EQ(program.Frame().OpenProjectDocument(program.Project()->GetProjectID(), CVRKDocManager::kParameter), 1);
  ASSERT_TRUE(WaitFor([&] {
    QMdiSubWindow* child = program.Frame().logoWindow()->currentSubWindow();
    return child != nullptr && CVRKMdiDocumentRegistry::DocumentKind(child) == CVRKDocManager::kParameter;
  }));
  program.Frame().UpdateCommandStates();
  ASSERT_TRUE(program.Action(kPrintDirect)->isEnabled());
  DialogDriver dialogs(300);
  ASSERT_TRUE(ClickProjectEntry(program, kPrintDirect));
  ASSERT_TRUE(WaitFor([&] { return !PdfPages(pdf).empty(); }));
  EXPECT_TRUE(dialogs.Seen().isEmpty()) << dialogs.Seen().join(QLatin1Char(',')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Views, ProgramDirectPrint, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param) {
                           return std::string(param.param ? "InstructionList" : "Ladder");
                         });

}  // namespace
