// The plug-in as the main program loads it: its entry points by name, and
// the dialogs they run.

#include <QTest>

#include "VRKDebug.h"
#include "comm/testing/reply_forwarder.h"
#include "dialogs/debug/tests/debug_fixture.h"
#include "platform/plugin_library.h"
#include "platform/testing/modal_step.h"

namespace {

using debug_test::click;
using debug_test::control;
using debug_test::ProjectBreaks;
using debug_test::shownMessages;

// Loads the plug-in afresh for each test. A failed load is fatal in SetUp, so the test body does
// not run without the library.
class Exports : public debug_test::ShippedMap {
 protected:
  void SetUp() override {
    ShippedMap::SetUp();
    ASSERT_TRUE(library.isLoaded()) << library.errorString().toStdString();
  }
  // The lookup goes by name alone and cannot check the signature, so F has to be the type that
  // belongs to that export.
  template <typename F>
  F fn(const char* name) {
    auto f = library.entryPoint<F>(name);
    EXPECT_NE(f, nullptr) << name;
    return f;
  }

  // Named with its suffix here and without it in the end-to-end tests; both forms have to load.
  kv::PluginLibrary library{QStringLiteral("VRKDebug.dll")};
};

TEST_F(Exports, AllNamesResolveAndTheEmptyOnesReturnOne) {
  for (const char* name :
       {"VRKDebug_BitRun", "VRKDebug_WordRun", "VRKDebug_ScanRun", "VRKDebug_StepRun",
        "VRKDebug_CurrentValueChange", "VRKDebug_EffectIOSet", "VRKDebug_EffectIOSetEntity", "VRKDebug_TimeChart",
        "VRKDebug_Trigger", "VRKDebug_Go", "VRKDebug_LineRun", "VRKDebug_Stop", "VRKDebug_Trace"}) {
    EXPECT_NE(library.resolve(name), nullptr) << name;
  }
  // These four give 1 whatever they are passed, so the arguments are arbitrary, a negative one and
  // zeros among them.
  EXPECT_EQ(fn<VRKDebugGoFn>("VRKDebug_Go")(1, 2), 1);
  EXPECT_EQ(fn<VRKDebugLineRunFn>("VRKDebug_LineRun")(1, 2, 3), 1);
  EXPECT_EQ(fn<VRKDebugStopFn>("VRKDebug_Stop")(-1), 1);
  EXPECT_EQ(fn<VRKDebugTraceFn>("VRKDebug_Trace")(0, 0, 0), 1);
}

TEST_F(Exports, NullArgumentsShowNothing) {
  kv::comm::testing::RecordingCommManager comm(1, nullptr, &devices.map);
  ProjectBreaks project;
  int a = 5;
  int b = 6;
  const auto bitRun = fn<VRKDebugBitRunFn>("VRKDebug_BitRun");
  const auto wordRun = fn<VRKDebugWordRunFn>("VRKDebug_WordRun");
  // Both list functions share one signature, so the word one can be called through the bit type
  // and one loop covers the two. Each argument is null in turn while the others are valid.
  for (VRKDebugBitRunFn run : {bitRun, wordRun}) {
    EXPECT_EQ(run(nullptr, &comm, &project.list), 0);
    EXPECT_EQ(run(&devices.map, nullptr, &project.list), 0);
    EXPECT_EQ(run(&devices.map, &comm, nullptr), 0);
  }
  for (const char* name : {"VRKDebug_ScanRun", "VRKDebug_StepRun"}) {
    // Both names can be fetched with one type because each takes two pointers to int. With either
    // pointer null the other variable must keep its value, as the checks on 5 and 6 show.
    const auto run = fn<VRKDebugScanRunFn>(name);
    EXPECT_EQ(run(nullptr, &b), 0);
    EXPECT_EQ(run(&a, nullptr), 0);
  }
  EXPECT_EQ(a, 5);
  EXPECT_EQ(b, 6);
  EXPECT_TRUE(comm.records.empty());  // no dialog was made
}

TEST_F(Exports, BitRunGivesOneForCloseAndLeavesTheRowsEitherWay) {
  kv::testing::ReplyForwarder frame;
  kv::comm::testing::RecordingCommManager comm(1, nullptr, &devices.map);
  ASSERT_EQ(comm.Create(&frame), 1);
  ProjectBreaks project;
  project.addBit(devices.map, "X0001", 1);
  const auto bitRun = fn<VRKDebugBitRunFn>("VRKDebug_BitRun");

  const struct {
    bool close;
    int result;
  } ways[] = {{true, 1}, {false, 0}};
  // The project list is carried from the first pass to the second, so the rows of both runs add
  // up.
  for (const auto& way : ways) {
    // Each step's action finishes before the next may run, so a nested
    // dialog is driven from inside the step that opens it.
    int stepsRan = 0;
    kv::testing::onNextModal(QStringLiteral("dialog19002"), [&way, &stepsRan](QDialog* d) {
      ++stepsRan;
      int innerRan = 0;
      // The inner step must be queued before the click on 19099, which does not return until the
      // nested dialog has closed.
      kv::testing::onNextModal(QStringLiteral("dialog19017"), [&innerRan](QDialog* pick) {
        ++innerRan;
        control<QLineEdit>(pick, "19107")->setText(QStringLiteral("X0010"));
        click(pick, "1");
      });
      click(d, "19099");
      EXPECT_EQ(innerRan, 1);
      if (way.close) {
        click(d, "1");
      } else {
        QTest::keyClick(d, Qt::Key_Escape);
      }
    });
    EXPECT_EQ(bitRun(&devices.map, &comm, &project.list), way.result);
    EXPECT_EQ(stepsRan, 1);
  }
  // Both runs add X0010, and closing by Escape takes nothing back, so it appears twice: this list
  // accepts duplicates. Its state is 0 because the step sets no radio in the nested dialog.
  EXPECT_EQ(project.describe(), (QStringList{"X00001=1", "X00010=0", "X00010=0"}));
  EXPECT_EQ(comm.records.size(), 2u);  // the two list reads
}

TEST_F(Exports, ScanRunReturnsCountAndStart) {
  kv::testing::ScopedMessageBoxes boxes;
  const auto scanRun = fn<VRKDebugScanRunFn>("VRKDebug_ScanRun");
  const struct {
    const char* count;
    const char* radio;  // null: leave the radios
    int result;
    int scans;
    int step;
  } runs[] = {
      {"0", nullptr, 1, 0, 30},
      {"99999999", "19007", 1, 99999999, 0},
      {"7", "19008", 1, 7, 30},
  };
  for (const auto& r : runs) {
    // The start value of -1 is not a count the dialog accepts, so any expected count proves that
    // the variable was written.
    int scans = -1;
    int step = 30;
    int stepsRan = 0;
    kv::testing::onNextModal(QStringLiteral("dialog19001"), [&r, &stepsRan](QDialog* d) {
      ++stepsRan;
      // Radio 19008 is checked at opening and keeps the step of 30 that was passed in; 19007 sets
      // it to 0. The first run leaves the radios alone and therefore gets 30 back.
      EXPECT_TRUE(control<QRadioButton>(d, "19008")->isChecked());
      control<QLineEdit>(d, "19030")->setText(QString::fromLatin1(r.count));
      if (r.radio != nullptr) control<QRadioButton>(d, r.radio)->setChecked(true);
      click(d, "1");
    });
    EXPECT_EQ(scanRun(&scans, &step), r.result) << r.count;
    EXPECT_EQ(scans, r.scans) << r.count;
    EXPECT_EQ(step, r.step) << r.count;
  }
  EXPECT_TRUE(boxes.shown().empty());

  // Too large: the message, and the dialog stays with the typed text.
  int scans = -1;
  int step = 30;
  int refusedRan = 0;
  kv::testing::onNextModal(QStringLiteral("dialog19001"), [&refusedRan](QDialog* d) {
    ++refusedRan;
    control<QRadioButton>(d, "19007")->setChecked(true);
    // The first text is one above 99999999, the largest accepted count. The second is negative,
    // and the third does not fit a 32-bit int, so it must be refused rather than wrap round to
    // some valid number. Each gives its own message 4070.
    for (const char* text : {"100000000", "-1", "99999999999"}) {
      control<QLineEdit>(d, "19030")->setText(QString::fromLatin1(text));
      click(d, "1");
      EXPECT_TRUE(d->isVisible()) << text;
      EXPECT_EQ(control<QLineEdit>(d, "19030")->text(), QString::fromLatin1(text));
    }
    click(d, "2");
  });
  // Cancelling leaves both variables as they were, even though the step had checked 19007, which
  // on OK would have set the step to 0.
  EXPECT_EQ(scanRun(&scans, &step), 0);
  EXPECT_EQ(refusedRan, 1);
  EXPECT_EQ(shownMessages(boxes), (std::vector<int>{4070, 4070, 4070}));
  EXPECT_EQ(scans, -1);
  EXPECT_EQ(step, 30);
}

TEST_F(Exports, StepRunReturnsEndAndStart) {
  kv::testing::ScopedMessageBoxes boxes;
  const auto stepRun = fn<VRKDebugStepRunFn>("VRKDebug_StepRun");
  // The start is input as well as output: the dialog proposes the step after it, so 41 opens with
  // 42.
  int start = 41;
  int end = -1;
  int stepsRan = 0;
  kv::testing::onNextModal(QStringLiteral("dialog19000"), [&stepsRan](QDialog* d) {
    ++stepsRan;
    EXPECT_EQ(control<QLineEdit>(d, "19000")->text(), "42");
    // One above the limit: 100000 brings message 4080 and keeps the dialog open, while 99999 is
    // accepted in the same run.
    control<QLineEdit>(d, "19000")->setText("100000");
    click(d, "1");
    EXPECT_TRUE(d->isVisible());
    control<QLineEdit>(d, "19000")->setText("99999");
    click(d, "1");
  });
  EXPECT_EQ(stepRun(&start, &end), 1);
  EXPECT_EQ(end, 99999);
  // Radio 19007 was not chosen, so the start stays at 41; the next run chooses it and gets 0.
  EXPECT_EQ(start, 41);
  EXPECT_EQ(shownMessages(boxes), std::vector<int>{4080});

  int firstRan = 0;
  kv::testing::onNextModal(QStringLiteral("dialog19000"), [&firstRan](QDialog* d) {
    ++firstRan;
    control<QLineEdit>(d, "19000")->setText("120");
    control<QRadioButton>(d, "19007")->setChecked(true);
    click(d, "1");
  });
  EXPECT_EQ(stepRun(&start, &end), 1);
  EXPECT_EQ(end, 120);
  EXPECT_EQ(start, 0);

  start = 9;
  end = -1;
  int cancelRan = 0;
  kv::testing::onNextModal(QStringLiteral("dialog19000"), [&cancelRan](QDialog* d) {
    ++cancelRan;
    EXPECT_EQ(control<QLineEdit>(d, "19000")->text(), "10");
    click(d, "2");
  });
  // The step cancels, so neither variable is written: the start stays 9, although the dialog
  // proposed 10, and the end stays -1.
  EXPECT_EQ(stepRun(&start, &end), 0);
  EXPECT_EQ(start, 9);
  EXPECT_EQ(end, -1);
}

}  // namespace
