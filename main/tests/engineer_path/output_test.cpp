// The engineer's path, steps 7 and 8: the ladder printed into a PDF file,
// and every other window opened once (parameters, variables and comments,
// monitoring, used devices, the system-device monitor).

#include <gtest/gtest.h>

#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableWidget>

#include "main/shell/LogoMdi.h"
#include "main/testing/engineer_path_fixture.h"
#include "main/views/variable_view.h"

namespace {

using namespace engineer_path;

// The suite (the ctest entry) of this part of the path.
class EngineerPathOutput : public EngineerPath {};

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

}  // namespace
