// The parameter window's tab view over a scripted parameter library: opening,
// its failures, the close check, re-reading, the motion questions and the
// print lines.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "VRKKelvarionMessages.h"
#include "VRKMessageStr.h"
#include "main/views/parameter_view.h"
#include "main/views/testing/scripted_param_library.h"
#include "platform/testing/test_support.h"

namespace {

using kv::testing::ParamLibraryScript;
using kv::testing::ScopedMainWindow;
using kv::testing::ScopedMessageBoxes;
using Log = std::vector<std::string>;

QString ParamViewMessage(int id) {
  QString text;
  CVRKMessageStr().VRKGetMessage(text, id);
  return text;
}

class ParamView : public ::testing::Test {
 protected:
  void SetUp() override { script = &kv::testing::ResetParamLibraryScript(); }
  std::unique_ptr<CVRKFlatTabbedParamView> MakeView() {
    return std::make_unique<CVRKFlatTabbedParamView>(std::make_unique<kv::testing::ScriptedParamLibrary>());
  }
  kv::ParamViewProject Project() {
    kv::ParamViewProject p;
    p.libraryName = QStringLiteral("VRKTovicPlcParamForm");
    p.buffer = buffer;
    p.buffer2 = buffer2;
    p.series = 130;
    p.type = 'A';
    p.modified = &modified;
    return p;
  }

  ParamLibraryScript* script = nullptr;
  char buffer[16] = {};
  char buffer2[16] = {};
  int modified = 1;
  ScopedMainWindow main;
};

TEST_F(ParamView, OpensEveryTabInOrderAndKeepsTheModifiedState) {
  auto view = MakeView();
  ASSERT_EQ(view->Create(Project()), 0);
  ASSERT_EQ(view->count(), 3);
  EXPECT_EQ(view->tabText(0), QStringLiteral("COMMON"));
  EXPECT_EQ(view->tabText(1), QStringLiteral("EXTENSION"));
  EXPECT_EQ(view->tabText(2), QStringLiteral("MOTION"));
  std::vector<QString> expected;
  for (int i = 0; i < 3; ++i) {
    expected.push_back(QStringLiteral("%1 1027 0").arg(i));
    expected.push_back(QStringLiteral("%1 1027 1").arg(i));
    expected.push_back(QStringLiteral("%1 update").arg(i));
  }
  EXPECT_EQ(script->formLog, expected);
  // Init cleared the flag; the window put it back and said so.
  EXPECT_EQ(modified, 1);
  EXPECT_EQ(main.receiver.count(kv::UM_PROGRAM_CHANGED), 1);
  EXPECT_EQ(view->CheckMotionDownDataOption(), 7);
  EXPECT_EQ(view->MakeMotionData(), 8);

  script->formLog.clear();
  kv::sendMessage(view.get(), kv::UM_PARAM_VIEW_REPARSE);
  EXPECT_EQ(script->formLog, (std::vector<QString>{"0 1028 0", "1 1028 0", "2 1028 0"}));

  view.reset();
  EXPECT_EQ(script->log, (Log{"load", "Init", "DeleteParamData", "unload"}));
}

TEST_F(ParamView, TwoTabsHaveNoMotionForm) {
  script->tabCount = 2;
  modified = 0;
  auto view = MakeView();
  ASSERT_EQ(view->Create(Project()), 0);
  EXPECT_EQ(view->count(), 2);
  EXPECT_EQ(main.receiver.count(kv::UM_PROGRAM_CHANGED), 0);
  EXPECT_EQ(view->CheckMotionDownDataOption(), 0);
  EXPECT_EQ(view->MakeMotionData(), 0);
  script->formLog.clear();
  view->ReleaseMotionParamData();
  view->ReleaseSpeedCounterParamData();
  EXPECT_TRUE(script->formLog.empty());
}

TEST_F(ParamView, FailuresUndoWhatWasMadeAndFreeTheLibraryOnce) {
  struct Case {
    const char* name;
    std::function<void(ParamLibraryScript&)> setUp;
    QString box;
    Log log;
  };
  const std::vector<Case> cases{
      {"no library", [](ParamLibraryScript& s) { s.loadable = false; },
       ParamViewMessage(VRKKelvarionMessages::kParamWindowLibraryNotLoaded), Log{}},
      {"no Init", [](ParamLibraryScript& s) { s.table.erase("Init"); }, "Function not found in DLL",
       Log{"load", "unload"}},
      {"no GetRunTimeClass", [](ParamLibraryScript& s) { s.table.erase("GetRunTimeClass"); },
       "Function not found in DLL", Log{"load", "Init", "DeleteParamData", "unload"}},
      {"null factory", [](ParamLibraryScript& s) { s.nullFactoryAt = 1; }, "Create View Error",
       Log{"load", "Init", "DeleteParamData", "unload"}},
  };
  for (const Case& c : cases) {
    script = &kv::testing::ResetParamLibraryScript();
    c.setUp(*script);
    ScopedMessageBoxes boxes;
    auto view = MakeView();
    EXPECT_EQ(view->Create(Project()), -1) << c.name;
    ASSERT_EQ(boxes.shown().size(), 1u) << c.name;
    EXPECT_EQ(boxes.shown()[0].text, c.box) << c.name;
    EXPECT_EQ(view->Form(0), nullptr) << c.name;
    view.reset();
    EXPECT_EQ(script->log, c.log) << c.name;
  }
}

TEST_F(ParamView, AFormThatRefusesKeepsTheWindowOpenWithItsTabInFront) {
  auto view = MakeView();
  ASSERT_EQ(view->Create(Project()), 0);
  script->formLog.clear();
  script->releaseAnswers = {1, 0, 1};
  {
    ScopedMessageBoxes boxes;
    EXPECT_EQ(view->ReleaseData(), 0);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, ParamViewMessage(VRKKelvarionMessages::kParamFormValueInvalid));
  }
  EXPECT_EQ(view->currentIndex(), 1);
  EXPECT_EQ(script->formLog, (std::vector<QString>{"0 1026 0", "1 1026 0"}));
  EXPECT_EQ(script->log, (Log{"load", "Init"}));

  script->releaseAnswers = {1, 1, 1};
  EXPECT_EQ(view->ReleaseData(), 1);
  EXPECT_EQ(script->log, (Log{"load", "Init", "ReleaseParamData", "DeleteParamData"}));
  view.reset();
  EXPECT_EQ(script->log, (Log{"load", "Init", "ReleaseParamData", "DeleteParamData", "unload"}));
}

TEST_F(ParamView, WithoutReleaseParamDataTheWindowStaysOpen) {
  script->table.erase("ReleaseParamData");
  auto view = MakeView();
  ASSERT_EQ(view->Create(Project()), 0);
  ScopedMessageBoxes boxes;
  EXPECT_EQ(view->ReleaseData(), 0);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Function not found in DLL"));
  view.reset();
  EXPECT_EQ(script->log, (Log{"load", "Init", "DeleteParamData", "unload"}));
}

TEST_F(ParamView, PrintLinesMakePagesOfForty) {
  auto view = MakeView();
  ASSERT_EQ(view->Create(Project()), 0);
  for (int i = 1; i <= 41; ++i) script->printLines << QStringLiteral("line %1").arg(i);
  script->formLog.clear();
  view->BeforePrint();
  EXPECT_EQ(script->formLog, (std::vector<QString>{"2 1026 0"}));
  EXPECT_EQ(view->PreparePrinting(), 2);
  EXPECT_EQ(view->PrintLines().size(), 41);
  // Preparing again starts from an empty list.
  EXPECT_EQ(view->PreparePrinting(), 2);
  EXPECT_EQ(view->PrintLines().size(), 41);
  script->printLines.clear();
  EXPECT_EQ(view->PreparePrinting(), 0);

  script->table.erase("GetPrintData");
  ScopedMessageBoxes boxes;
  EXPECT_EQ(view->PreparePrinting(), 0);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Function not found in DLL"));
}

}  // namespace
