// The engineer's path, step 1: a new project of each series opens its
// program window. The path runs through the assembled program: the real main
// window with its real views, libraries and plug-ins, driven by keys, clicks
// and dialog answers as a user drives it (engineer_path_fixture.h); each step
// checks what the user would see and names itself when it fails.

#include <gtest/gtest.h>

#include <QTabWidget>

#include "main/testing/engineer_path_fixture.h"
#include "main/views/program_document.h"

namespace {

using namespace engineer_path;

// The suite (the ctest entry) of this part of the path.
class EngineerPathNewProject : public EngineerPath {};

// ---------------------------------------------------------------------------
// Step 1: a new project of each series opens its program window with the
// "Ladder" and "Mnemonic" tabs.

TEST_F(EngineerPathNewProject, Step1_NewProjectOfEachSeriesOpensTheProgramWindow) {
  for (const auto& [series, type] : {std::pair{130, 'A'}, std::pair{138, 'B'}}) {
    SCOPED_TRACE(testing::Message() << "step 1, new project " << series << "/" << type);
    ASSERT_TRUE(program.NewProject(series, type)) << "step 1: no program window for " << series << "/" << type;
    CVRKFlatTabbedViewView* tab = program.TabView();
    ASSERT_NE(tab, nullptr);
    ASSERT_EQ(tab->Tabs()->count(), 2);
    EXPECT_EQ(tab->Tabs()->tabText(0), QStringLiteral("Ladder"));
    EXPECT_EQ(tab->Tabs()->tabText(1), QStringLiteral("Mnemonic"));
    EXPECT_EQ(program.CurrentTab(), 0);
    EXPECT_TRUE(program.LadderEditor()->isVisible());
    EXPECT_EQ(List(), QStringList{QStringLiteral("END")});
    EXPECT_TRUE(boxes.shown().empty());
  }
}

}  // namespace
