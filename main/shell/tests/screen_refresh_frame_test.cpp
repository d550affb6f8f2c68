// Screens that follow the program without input: the real main window with
// a program window whose two lower panes show the ladder and the
// instruction list of one program, talking to the simulated controller in
// this process. A change made elsewhere (a value at the controller, an
// undo, an edit in the other pane) reaches the editors' painted surfaces
// while the event loop runs, with no input event aimed at them; the debug
// display starts over at step 0 each time debugging starts; disconnecting
// empties the mode pane.

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>

#include <functional>
#include <memory>
#include <mutex>

#include "comm/VRKCommManager.h"
#include "comm/link.h"
#include "comm/protocol.h"
#include "comm/sim_controller.h"
#include "comm/testing/recording_link.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/device_map/VRKUsedDeviceEntity.h"
#include "ladder_editor/editor/VRKLadderEditor.h"
#include "ladder_editor/editor/VRKNmemonicCellEdit.h"
#include "ladder_editor/editor/VRKNmemonicEditor.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "main/shell/MainFrm.h"
#include "main/shell/VRKMonitorDebug.h"
#include "main/shell/VRKTransfer.h"
#include "main/testing/connected_frame_fixture.h"
#include "main/testing/project_file_fixture.h"
#include "main/views/VRKTovicLadderView.h"
#include "main/views/VRKTovicNmemonicFormView.h"
#include "main/views/ladder_view_commands.h"
#include "main/views/program_document.h"
#include "platform/testing/scoped_input_state.h"

namespace {

namespace mc = kv::monitor_command;
namespace oc = kv::online_command;

// Every paint of one editor's painted surface, and how many of them came
// while `shows` held (the screen then shows what `shows` asks for).
class SurfacePaints : public QObject {
 public:
  explicit SurfacePaints(QAbstractScrollArea* editor) : surface_(editor->viewport()) {
    surface_->installEventFilter(this);
  }
  ~SurfacePaints() override {
    if (surface_ != nullptr) surface_->removeEventFilter(this);
  }
  SurfacePaints(const SurfacePaints&) = delete;
  SurfacePaints& operator=(const SurfacePaints&) = delete;

  // Counts from 0 with a new condition.
  void Watch(std::function<bool()> shows) {
    shows_ = std::move(shows);
    paints = showing = 0;
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == surface_ && event->type() == QEvent::Paint) {
      ++paints;
      if (shows_ && shows_()) ++showing;
    }
    return QObject::eventFilter(watched, event);
  }

  int paints = 0;
  int showing = 0;

 private:
  QPointer<QWidget> surface_;
  std::function<bool()> shows_;
};

using kv::testing::RecordingLink;
using kv::testing::RequestLog;

constexpr int kDeadlineMs = 30000;

class ScreenRefresh : public kv::testing::ConnectedFrameTest {
 protected:
  void SetUp() override {
    ConnectedFrameTest::SetUp();
    std::shared_ptr<kv::comm::SimController> controller = sim;
    std::shared_ptr<RequestLog> log = requests;
    connection().SetManagerFactory(
        [controller, log](int id, CVRKDocEntity* p, CVRKDeviceContainer* d, CVRKAppCommand* c) {
          auto manager = std::make_unique<CVRKCommManager>(id, p, d, c);
          manager->SetReplyTimeout(2000);
          manager->SetLink(std::make_unique<RecordingLink>(controller, log));
          return manager;
        });
  }

  // LOAD X0000 / OUT Y0000 downloaded to the controller, which runs it;
  // the program window open with the ladder in the lower right pane and
  // the instruction list in the lower left one.
  CVRKDocEntity* Running() {
    CVRKDocEntity* project = AddShippedProject();
    if (project == nullptr) return nullptr;
    project_fixture::MakeRoom(*project, 1);
    project_fixture::Draw(*project, 0, {QStringLiteral("C:X0000 ~ O:Y0000")});
    project_fixture::Convert(*project);
    project->SetModified(0);
    x0 = project_fixture::Dev(*project, QStringLiteral("X0000"));
    y0 = project_fixture::Dev(*project, QStringLiteral("Y0000"));
    y1 = project_fixture::Dev(*project, QStringLiteral("Y0001"));
    if (x0 == nullptr || y0 == nullptr || y1 == nullptr || !Connect()) return nullptr;
    frame->OnCommand(kv::transfer_command::kDownload);
    if (!WaitForOutput(QStringLiteral("The download has been completed."))) return nullptr;
    sim->setMode(kv::plc_mode::kRun);

    frame->resize(1200, 800);
    frame->show();
    if (frame->OpenProjectDocument(project->GetProjectID(), CVRKDocManager::kProgram) != 1) return nullptr;
    child = frame->GetActiveProgramFrame();
    if (child == nullptr || !QTest::qWaitForWindowExposed(frame.get())) return nullptr;
    child->OnTimer(CChildFrame::kActivateTimer);
    child->GetSplitter()->MoveColumnDivider(child->width() / 2);
    const std::vector<CVRKFlatTabbedViewView*> tabs = child->TabViews();
    if (tabs.size() != 4) return nullptr;
    tabs[2]->SelectTab(1);
    ladder = tabs[3]->GetLadderView()->GetLadderEditor();
    list = tabs[2]->GetMnemonicView()->GetNmemonicEditor();
    if (ladder == nullptr || list == nullptr) return nullptr;
    // Both panes have room and have painted.
    if (!QTest::qWaitFor([&] { return ladder->viewport()->isVisible() && list->viewport()->isVisible(); },
                         kDeadlineMs) ||
        !QTest::qWaitFor([&] { return ladder->GetDrawnViewLines() > 0 && list->GetLastDrawnRow() >= 0; },
                         kDeadlineMs)) {
      return nullptr;
    }
    program = project->GetProgramContainer();
    return project;
  }

  // 1 when ladder line 0 holds a cell bound to the device.
  bool LineZeroHolds(const CVRKDeviceEntity* device) const {
    CVRKLadderCmtManager* grid = program->GetDataCmt();
    for (int column = 0; column < grid->GetColumnCount(); ++column) {
      CDiagramEntity* cell = grid->GetEntity(0, column);
      if (cell != nullptr && cell->GetUsedDeviceEntity() != nullptr &&
          cell->GetUsedDeviceEntity()->GetDeviceEntity() == device) {
        return true;
      }
    }
    return false;
  }

  void SetInput(CVRKDeviceEntity* x, bool on) {
    const int word = x->GetDirectAddr() + x->GetBitAddr() / 16;
    const auto mask = static_cast<quint16>(1u << (x->GetBitAddr() % 16));
    const quint16 value = sim->memory(word);
    sim->poke(word, static_cast<quint16>(on ? (value | mask) : (value & ~mask)));
  }

  // The instruction-list row whose instruction starts with `text`, or -1.
  int ListRow(const QString& text) const {
    CVRKLadderCmtNMManager* rows = program->GetLadderCmtNMManager();
    for (int row = 0; row < list->GetItemCount(); ++row) {
      const CVRKRealNmemonicData* instruction = rows->GetAtiItem(row);
      if (instruction != nullptr && instruction->GetNmemonicCode().startsWith(text)) return row;
    }
    return -1;
  }

  std::shared_ptr<RequestLog> requests = std::make_shared<RequestLog>();
  CChildFrame* child = nullptr;
  CVRKLadderEditor* ladder = nullptr;
  CVRKNmemonicEditor* list = nullptr;
  CVRKLadderEntityContainer* program = nullptr;
  CVRKDeviceEntity* x0 = nullptr;
  CVRKDeviceEntity* y0 = nullptr;
  CVRKDeviceEntity* y1 = nullptr;
  // Nothing held, whatever earlier tests left in the tracked keys and button.
  kv::testing::ScopedInputState input;
};

// An edit in the instruction list, an undo and a value changed at the
// controller each reach both panes' surfaces, showing the change, without
// any input event aimed at the pane that follows.
TEST_F(ScreenRefresh, EveryChangeReachesThePaintedSurfaceOfBothEditors) {
  CVRKDocEntity* project = Running();
  ASSERT_NE(project, nullptr) << Output().join(QLatin1Char('\n')).toStdString();
  SurfacePaints ladderPaints(ladder);
  SurfacePaints listPaints(list);
  const int outRow = ListRow(QStringLiteral("OUT"));
  ASSERT_GE(outRow, 0);

  struct Step {
    const char* name;
    std::function<void()> change;
    std::function<bool()> shown;  // what both surfaces show afterwards
  };
  const Step steps[] = {
      {"an edit in the instruction list",
       [&] {
         list->OpenCellEditor(outRow);
         QLineEdit* line = list->GetCellEditor()->GetEdit();
         line->setText(QStringLiteral("OUT Y0001"));
         QTest::keyClick(line, Qt::Key_Return);
       },
       [&] { return LineZeroHolds(y1); }},
      // The ladder pane's own list editor (in its hidden tab) takes the
      // undo back; the list in the other pane follows.
      {"an undo in the ladder pane",
       [&] {
         child->SetActiveView(child->TabViews()[3]->GetLadderView());
         frame->OnCommand(kv::ladder_cmd::kUndo);
       },
       [&] { return LineZeroHolds(y0); }},
      {"a value changed at the controller while monitoring",
       [&] {
         frame->OnCommand(mc::kStartMonitoring);
         ASSERT_TRUE(QTest::qWaitFor([&] { return frame->GetCommManager()->GetMonitorMode() == 1; }, kDeadlineMs));
         SetInput(x0, true);
         sim->advanceScans(1);
       },
       [&] { return y0->GetCurrValue() == 1; }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    ASSERT_FALSE(step.shown());
    ladderPaints.Watch(step.shown);
    listPaints.Watch(step.shown);
    step.change();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ladderPaints.showing > 0; }, kDeadlineMs)) << ladderPaints.paints;
    EXPECT_TRUE(QTest::qWaitFor([&] { return listPaints.showing > 0; }, kDeadlineMs)) << listPaints.paints;
  }
  EXPECT_TRUE(boxes.shown().empty());
}

// Each start of debugging starts the display at step 0: the first run of
// the second start begins at step 0, not where the first one stopped.
TEST_F(ScreenRefresh, EveryDebugStartBeginsAtStepZero) {
  CVRKDocEntity* project = Running();
  ASSERT_NE(project, nullptr) << Output().join(QLatin1Char('\n')).toStdString();
  CVRKCommManager* manager = frame->GetCommManager();
  frame->OnCommand(mc::kStartMonitoring);
  ASSERT_TRUE(QTest::qWaitFor([&] { return manager->GetMonitorMode() == 1; }, kDeadlineMs));
  const auto enterDebug = [&] {
    frame->OnCommand(oc::kDebug);
    return QTest::qWaitFor([&] { return manager->IsDebugMode() == 1; }, kDeadlineMs);
  };

  // First time: a single step leaves the debug step past 0.
  ASSERT_TRUE(enterDebug());
  EXPECT_EQ(program->GetDebugStepNo(), 0);
  frame->OnCommand(kv::ladder_cmd::kStepIn);
  ASSERT_TRUE(QTest::qWaitFor([&] { return program->GetDebugStepNo() > 0; }, kDeadlineMs));
  frame->OnCommand(mc::kStopDebugging);
  ASSERT_TRUE(WaitForOutput(QStringLiteral("It has been switched to the stop mode.")));
  EXPECT_EQ(manager->IsDebugMode(), 0);
  EXPECT_EQ(program->GetDebugMode(), 0);
  ASSERT_GT(program->GetDebugStepNo(), 0) << "the stop keeps the step until the next start";

  // Second time: the run starts at step 0, and the stop marker is on the
  // first instruction's cell.
  ASSERT_TRUE(enterDebug());
  EXPECT_EQ(program->GetDebugStepNo(), 0);
  ASSERT_NE(program->GetDebugCursorEntity(), nullptr);
  EXPECT_TRUE(program->GetDebugCursorEntity()->GetUsedDeviceEntity() != nullptr &&
              program->GetDebugCursorEntity()->GetUsedDeviceEntity()->GetDeviceEntity() == x0);
  requests->Take();
  frame->OnCommand(kv::ladder_cmd::kRun);
  ASSERT_TRUE(QTest::qWaitFor([&] { return program->Comm_GetDebugPLCRunF5() == 1; }, kDeadlineMs));
  const QStringList starts = requests->Take().filter(QRegularExpression(QStringLiteral("^71:")));
  ASSERT_EQ(starts.size(), 1);
  EXPECT_EQ(starts.front(), QStringLiteral("71:0000"));
}

// Ending the debug display repaints the ladder, whose marker goes.
TEST_F(ScreenRefresh, StopDebuggingRepaintsTheLadderWithoutTheMarker) {
  CVRKDocEntity* project = Running();
  ASSERT_NE(project, nullptr) << Output().join(QLatin1Char('\n')).toStdString();
  CVRKCommManager* manager = frame->GetCommManager();
  frame->OnCommand(mc::kStartMonitoring);
  ASSERT_TRUE(QTest::qWaitFor([&] { return manager->GetMonitorMode() == 1; }, kDeadlineMs));
  SurfacePaints ladderPaints(ladder);
  ladderPaints.Watch([&] { return program->GetDebugMode() == 1 && program->GetDebugCursorEntity() != nullptr; });
  frame->OnCommand(oc::kDebug);
  ASSERT_TRUE(QTest::qWaitFor([&] { return ladderPaints.showing > 0; }, kDeadlineMs)) << ladderPaints.paints;
  ladderPaints.Watch([&] { return program->GetDebugMode() == 0; });
  frame->OnCommand(mc::kStopDebugging);
  EXPECT_TRUE(QTest::qWaitFor([&] { return ladderPaints.showing > 0; }, kDeadlineMs)) << ladderPaints.paints;
}

// Without a controller the mode pane shows no mode.
TEST_F(ScreenRefresh, DisconnectingEmptiesTheModePane) {
  ASSERT_NE(AddShippedProject(), nullptr);
  ASSERT_TRUE(Connect());
  sim->setMode(kv::plc_mode::kStop);
  frame->OnCommand(oc::kRun);
  ASSERT_TRUE(WaitForOutput(QStringLiteral("It has been switched to the run mode.")));
  EXPECT_EQ(frame->GetPaneText(1), QStringLiteral("RUN"));
  frame->OnCommand(oc::kDisconnect);
  EXPECT_EQ(frame->GetCommManager(), nullptr);
  EXPECT_TRUE(frame->GetPaneText(1).isEmpty()) << frame->GetPaneText(1).toStdString();
}

}  // namespace
