// The editors' debug keys against the simulated controller: the real
// connection manager in manual mode, replies forwarded to the editors as the
// main frame does, and the stop reports answered with the step return.

#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>

#include <algorithm>
#include <memory>

#include "comm/VRKCommManager.h"
#include "comm/link.h"
#include "comm/sim_controller.h"
#include "comm/testing/reply_forwarder.h"
#include "ladder_editor/editor/VRKLadderEditor.h"
#include "ladder_editor/editor/VRKNmemonicEditor.h"
#include "ladder_editor/model/VRKLadderEntity.h"
#include "ladder_editor/tests/editor/debug_fixture.h"

namespace {

using debug_test::L;

// Rung 0: X0001 and X0002 to Y0001 (steps 0..2); rung 1: X0003 or X0004
// to Y0002 (steps 3..5); END at 6. The controller holds the same program.
struct Simulated : debug_test::Connected {
  Simulated() : sim(std::make_shared<kv::comm::SimController>()), real(1, nullptr, &cat.c.map, &cat.cmd) {
    Draw({"C:X0001 C:X0002 ~ O:Y0001", "C:X0003 ~ O:Y0002", "C:X0004^"});
    std::vector<kv::comm::SimController::Instruction> image;
    CVRKLadderCmtNMManager& nm = *box.GetLadderCmtNMManager();
    for (int b = 0; b < nm.GetBlockCount(); ++b) {
      const CVRKBlockNmemonicData* block = nm.GetBlockNmemonicDataFromIndex(b);
      for (int k = 0; k < block->GetDataCount(); ++k) {
        const CVRKRealNmemonicData* instr = block->GetAtData(k);
        image.emplace_back(instr->GetRealStepNo(), instr->GetStepCount(), instr->GetDownloadCode().toLatin1());
      }
    }
    sim->setProgram(image);
    sim->setMode(34);
    real.SetManualMode(true);
    real.SetReplyTimeout(30000);
    real.SetLink(std::make_unique<kv::comm::InProcessLink>(sim));
    EXPECT_EQ(real.Create(&frame), 1);
    EXPECT_EQ(real.Connect(), 1);
    real.MonitorStart(1);
    real.SetDebugMode(1);
    real.SetPLCMode(34);
    box.SetCommManager(&real);
    host.resize(900, 500);
    ladder = std::make_unique<CVRKLadderEditor>();
    ladder->Create(QRect(0, 0, 820, 380), &host, nullptr, new CVRKLadderEntityHArrowLine, &box);
    ladder->SetMargins(60, 0, 0, 0);
    ladder->SetupScrollbars();
    list.CreateEditor();
    list.resize(600, 400);
    list.SetLadderEntityContainer(&box);
    list.SetCurSel(0);
  }
  ~Simulated() {
    box.SetCommManager(nullptr);
    real.DisConnect();
  }
  // Sends what is queued and delivers the replies (30 s ceiling).
  void Pump() {
    for (int i = 0; i < 3000 && real.IsWriteCommThread() != 0; ++i) real.pump();
    real.pump();
  }
  std::vector<int> Breaks() const {
    std::vector<int> steps = sim->stepBreaks();
    std::sort(steps.begin(), steps.end());
    return steps;
  }

  std::shared_ptr<kv::comm::SimController> sim;
  kv::testing::ReplyForwarder frame;
  CVRKCommManager real;
  QWidget host;
  std::unique_ptr<CVRKLadderEditor> ladder;
  CVRKNmemonicEditor list;
};

TEST(DebugEndToEnd, LadderF9SetsAndRemovesTheControllersBreak) {
  Simulated s;
  s.ladder->FindPositionView(0, 1, 0);
  s.ladder->Online_F9();
  s.Pump();
  EXPECT_EQ(s.Breaks(), std::vector<int>{1});
  EXPECT_EQ(s.cells[L("X0002")]->GetBreakPoint(), 1);
  EXPECT_EQ(s.output, QStringList{L("The Break Point has been inserted in 1 step.")});
  s.ladder->Online_F9();
  s.Pump();
  EXPECT_TRUE(s.Breaks().empty());
  EXPECT_EQ(s.cells[L("X0002")]->GetBreakPoint(), 0);
  EXPECT_EQ(s.output.size(), 2);
  EXPECT_EQ(s.output.back(), L("The Break Point has been removed in 1 step."));
  EXPECT_EQ(s.frame.forwardedIds, (std::vector<int>{kv::UM_REPLY_SET_STEP_BREAK, kv::UM_REPLY_RESET_STEP_BREAK}));
}

TEST(DebugEndToEnd, ListF9SetsAndRemovesTheControllersBreak) {
  Simulated s;
  s.list.SetCurSel(4);
  s.list.DebugF9();
  s.Pump();
  EXPECT_EQ(s.Breaks(), std::vector<int>{4});
  EXPECT_EQ(s.box.GetLadderCmtNMManager()->GetAtiItem(4)->IsBreakPoint(), 1);
  EXPECT_EQ(s.cells[L("X0004")]->GetBreakPoint(), 1);
  s.list.DebugF9();
  s.Pump();
  EXPECT_TRUE(s.Breaks().empty());
  EXPECT_EQ(s.box.GetLadderCmtNMManager()->GetAtiItem(4)->IsBreakPoint(), 0);
  EXPECT_EQ(s.output, (QStringList{L("The Break Point has been inserted in 4 step."),
                                   L("The Break Point has been removed in 4 step.")}));
}

TEST(DebugEndToEnd, ARefusedBreakMarksNothing) {
  Simulated s;
  s.sim->setMode(32);  // the container still believes debug mode
  s.ladder->FindPositionView(0, 1, 0);
  s.ladder->Online_F9();
  s.Pump();
  s.list.SetCurSel(1);
  s.list.DebugF9();
  s.Pump();
  EXPECT_TRUE(s.Breaks().empty());
  EXPECT_EQ(s.cells[L("X0002")]->GetBreakPoint(), 0);
  EXPECT_TRUE(s.output.isEmpty());
  EXPECT_EQ(s.frame.forwardedIds.size(), 2u);
}

TEST(DebugEndToEnd, StepsMoveTheLadderCursorAndTheListRow) {
  Simulated s;
  s.focused = s.ladder.get();
  s.box.SetDebugStepNo(0);
  // F8 from step 0 stops at step 1.
  s.ladder->Online_F8();
  s.Pump();
  ASSERT_EQ(s.answers.size(), 1);
  EXPECT_EQ(s.box.GetDebugStepNo(), 1);
  EXPECT_EQ(s.box.GetDebugCursorEntity(), s.cells[L("X0002")]);
  EXPECT_EQ(s.ladder->GetCursorCell(), QPoint(1, 0));
  // F7 runs to the step after it (2, the coil).
  s.ladder->Online_F7();
  s.Pump();
  EXPECT_EQ(s.box.GetDebugStepNo(), 2);
  EXPECT_EQ(s.box.GetDebugCursorEntity(), s.cells[L("Y0001")]);
  // The list: F8 from step 2 stops at 3, the row of LOAD X0003.
  s.focused = &s.list;
  s.list.DebugF8();
  s.Pump();
  EXPECT_EQ(s.box.GetDebugStepNo(), 3);
  EXPECT_EQ(s.box.GetiItemDebugStepNo(), 3);
  // F7 from 3 runs to 4.
  s.list.DebugF7();
  s.Pump();
  EXPECT_EQ(s.box.GetDebugStepNo(), 4);
  EXPECT_EQ(s.box.GetiItemDebugStepNo(), 4);
}

}  // namespace
