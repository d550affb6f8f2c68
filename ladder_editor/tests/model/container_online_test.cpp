// The program container's online state: the connection's modes, the edit
// questions, the debug position and the online-edit forwards.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "comm/testing/recording_comm_manager.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/testing/fake_ladder_cmt_nm_manager.h"
#include "ladder_editor/testing/grid_cells.h"
#include "platform/testing/test_support.h"

using kv::testing::FakeLadderCmtNMManager;

namespace {

// The window stands before the container because the container sends a message during
// construction. The recording list belongs to the container once it is set; the raw pointer only
// lets a test read its calls and preset its answers.
struct Online {
  kv::testing::ScopedMainWindow main;
  CVRKLadderEntityContainer box;
  FakeLadderCmtNMManager* list = nullptr;
  Online() {
    auto fake = std::make_unique<FakeLadderCmtNMManager>();
    list = fake.get();
    box.SetLadderCmtNMManager(std::move(fake));
    // Drops whatever was recorded while the list was being bound, so a test sees only the calls it
    // causes itself.
    list->calls.clear();
  }
};

}  // namespace

TEST(ContainerOnlineTest, OfflineAnswers) {
  Online o;
  // With no connection bound, editing is allowed. A bound connection whose mode is 0 refuses it,
  // as the next test shows.
  EXPECT_EQ(o.box.IsPossibleEditMode(), 1);
  EXPECT_EQ(o.box.IsOnlineMonitoring(), 0);
  EXPECT_EQ(o.box.IsPLCDebugMode(), 0);
  EXPECT_EQ(o.box.IsWriteCommThread(), 0);
  EXPECT_EQ(o.box.GetCommOnline(), nullptr);
  EXPECT_EQ(o.box.IsLadderUpdateOK(), 1);
  EXPECT_EQ(o.box.IsOnlineEditMode(), 0);
}

TEST(ContainerOnlineTest, ControllerModesThatAllowEditing) {
  Online o;
  kv::comm::testing::RecordingCommManager comm;
  o.box.SetCommManager(&comm);
  const struct {
    int mode;
    int editable;
  } cases[] = {{31, 1}, {32, 1}, {33, 0}, {34, 0}, {35, 1}, {0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    comm.SetPLCMode(c.mode);
    EXPECT_EQ(o.box.IsPossibleEditMode(), c.editable);
  }
  comm.writing = 1;
  EXPECT_EQ(o.box.IsWriteCommThread(), 1);
  EXPECT_EQ(o.box.GetCommOnline(), comm.GetClassOnline());
  // The connection is declared after the container and so is destroyed first. Unbinding it keeps
  // the container from holding a dangling pointer.
  o.box.SetCommManager(nullptr);
}

TEST(ContainerOnlineTest, MonitorAndDebugModes) {
  Online o;
  const struct {
    int mon;
    int debug;
    int onlineEdit;
    int updateOk;
  } cases[] = {{0, 0, 0, 1}, {1, 0, 1, 0}, {0, 1, 0, 0}, {1, 1, 0, 0}};
  // Online editing needs monitoring without debugging, and the ladder may be updated only when
  // both are off. The trace shows the pair as two digits, so 10 means monitoring alone.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mon * 10 + c.debug);
    o.box.SetMonMode(c.mon);
    o.box.SetDebugMode(c.debug);
    EXPECT_EQ(o.box.IsOnlineEditMode(), c.onlineEdit);
    EXPECT_EQ(o.box.IsLadderUpdateOK(), c.updateOk);
  }
}

TEST(ContainerOnlineTest, SetMonModeDropsTheCursorAndClearsThePatchState) {
  Online o;
  std::unique_ptr<CDiagramEntity> cell(grid_test::Contact());
  cell->SetCurBreak(1);
  o.box.SetDebugCursorEntity(cell.get());
  // The three values differ from the reset state 1, -1, -1, so the checks below can only pass if
  // SetMonMode writes them.
  o.box.m_nOnlineEditPatch = 0;
  o.box.m_nOnlineEditFirstStep = 4;
  o.box.m_nOnlineEditEndStep = 9;
  // The block lives on the stack, so the container may only drop its pointer from the array and
  // must not delete it.
  CObject block;
  o.box.m_arrOnlineEditBlocks.Add(&block);
  o.box.SetMonMode(1);
  EXPECT_EQ(cell->GetCurBreak(), 0);
  EXPECT_EQ(o.box.GetDebugCursorEntity(), nullptr);
  EXPECT_EQ(o.box.m_nOnlineEditPatch, 1);
  EXPECT_EQ(o.box.m_nOnlineEditFirstStep, -1);
  EXPECT_EQ(o.box.m_nOnlineEditEndStep, -1);
  EXPECT_EQ(o.box.m_arrOnlineEditBlocks.GetSize(), 0);
}

TEST(ContainerOnlineTest, BindingTakesTheConnectionsMapsAndModes) {
  Online o;
  // Made-up addresses that are only passed on and compared. Nothing in this test may follow them.
  auto* ownMap = reinterpret_cast<CVRKDeviceContainer*>(0x10);
  auto* ownCatalogue = reinterpret_cast<CVRKAppCommand*>(0x20);
  auto* connMap = reinterpret_cast<CVRKDeviceContainer*>(0x30);
  auto* connCatalogue = reinterpret_cast<CVRKAppCommand*>(0x40);
  o.box.SetDeviceContainer(ownMap);
  o.box.SetAppCommand(ownCatalogue);
  o.list->calls.clear();
  kv::comm::testing::RecordingCommManager comm(0, nullptr, connMap, connCatalogue);
  comm.MonitorStart(1);
  comm.SetDebugMode(1);
  o.box.SetCommManager(&comm);
  EXPECT_EQ(o.box.GetCommManager(), &comm);
  EXPECT_EQ(o.box.GetDeviceContainer(), connMap);
  EXPECT_EQ(o.box.GetAppCommand(), connCatalogue);
  // The connection's map and catalogue replace only the container's own. The grid keeps the ones
  // it was given before.
  EXPECT_EQ(o.box.GetLadderCmtManager()->GetDeviceContainer(), ownMap);
  EXPECT_EQ(o.box.GetLadderCmtManager()->GetAppCommand(), ownCatalogue);
  EXPECT_EQ(o.box.GetMonMode(), 1);
  EXPECT_EQ(o.box.GetDebugMode(), 1);
  EXPECT_EQ(o.box.IsOnlineMonitoring(), 1);
  EXPECT_EQ(o.box.IsPLCDebugMode(), 1);
  // The list hears of the connection but not of the new map and catalogue, so this single call is
  // all it receives.
  EXPECT_EQ(o.list->calls, (std::vector<QString>{"SetCommManager(ptr)"}));

  o.box.SetCommManager(nullptr);
  EXPECT_EQ(o.box.GetMonMode(), 0);
  EXPECT_EQ(o.box.GetDebugMode(), 0);
  EXPECT_EQ(o.box.GetDeviceContainer(), connMap);  // the maps stay
  EXPECT_EQ(o.list->calls.back(), QStringLiteral("SetCommManager(null)"));
}

TEST(ContainerOnlineTest, DebugPositionAsksTheList) {
  Online o;
  // Each setter keeps its value and asks the list for the matching other one: step 14 gives item 6
  // here, and item 3 gives step 22 below.
  o.list->results[QStringLiteral("GetIndexByStepNo")] = 6;
  o.box.SetDebugStepNo(14);
  EXPECT_EQ(o.box.GetDebugStepNo(), 14);
  EXPECT_EQ(o.box.GetiItemDebugStepNo(), 6);
  EXPECT_EQ(o.list->calls.back(), QStringLiteral("GetIndexByStepNo(14,1)"));
  o.list->results[QStringLiteral("GetStepNoByiItem")] = 22;
  o.box.SetiItemDebugStepNo(3);
  EXPECT_EQ(o.box.GetiItemDebugStepNo(), 3);
  EXPECT_EQ(o.box.GetDebugStepNo(), 22);
  o.box.Comm_SetDebugPLCRunF5(1);
  EXPECT_EQ(o.box.Comm_GetDebugPLCRunF5(), 1);
}

TEST(ContainerOnlineTest, BreakPointsMarkTheInstructionAndItsFirstCell) {
  Online o;
  o.box.Comm_SetBreakPoint(5);  // no instruction there: nothing to mark
  EXPECT_EQ(o.list->calls.back(), QStringLiteral("GetFirstRealNmemonicData(5)"));
  CVRKRealNmemonicData data;
  std::unique_ptr<CDiagramEntity> cell(grid_test::Contact());
  // Slot 0 is the first cell of the instruction, the one that carries the break-point mark along
  // with the record.
  data.SetDiagramEntity(0, cell.get());
  o.list->instructionAnswer = &data;
  o.box.Comm_SetBreakPoint(5);
  EXPECT_EQ(data.IsBreakPoint(), 1);
  EXPECT_EQ(cell->GetBreakPoint(), 1);
  o.box.Comm_ResetBreakPoint(5);
  EXPECT_EQ(data.IsBreakPoint(), 0);
  EXPECT_EQ(cell->GetBreakPoint(), 0);
}

TEST(ContainerOnlineTest, OnlineEditsReturnTheListsResult) {
  Online o;
  o.list->results[QStringLiteral("OnlineEdit_EditProgramPatch")] = 1;
  CObArray blocks;
  EXPECT_EQ(o.box.OnlineEdit_EditProgramPatch(nullptr, 3, 9, &blocks), 1);
  // No result is preset for this call, so the list answers 0 and the container must hand that on.
  // All three calls reach the list, whatever they return.
  EXPECT_EQ(o.box.OnlineEdit_EditProgramDownload(nullptr), 0);
  o.list->results[QStringLiteral("OnlineEdit_DeleteLabelName")] = 1;
  EXPECT_EQ(o.box.OnlineEdit_DeleteLabelName(nullptr, 4), 1);
  EXPECT_EQ(o.list->calls.size(), 3u);
}
