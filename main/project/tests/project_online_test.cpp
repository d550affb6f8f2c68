// The project in and out of connection, monitoring and debugging: what the
// connection manager, the program container, the editors of the project's
// program document and the main window are told.

#include <gtest/gtest.h>

#include "comm/testing/recording_comm_manager.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "main/testing/project_test_support.h"
#include "main/testing/recording_documents.h"
#include "platform/testing/test_support.h"

namespace {

using kv::testing::RecordingEditor;
using kv::testing::RecordingLadderView;
using project_test::Built;

// A built project (id 7) with two instruction-list editors and two ladder
// views in its program document, an editor of another project (id 8), a
// recording main window and a connection manager over the project.
struct Online {
  // The manager is built with project id 7, the id under which both editor lists are registered,
  // so what the project sends reaches editor1, editor2 and the two views. Each ladder view is tied
  // to its own ladder editor object, which later lets a test focus one view by focusing its
  // editor.
  Online()
      : ladderView1(&ladderEditor1),
        ladderView2(&ladderEditor2),
        manager(7, &b.project, &b.map(), b.project.GetAppCommand()) {
    documents->projects[7].mnemonicEditors = {&editor1, &editor2};
    documents->projects[7].ladderViews = {&ladderView1, &ladderView2};
    documents->projects[8].mnemonicEditors = {&foreignEditor};
  }
  // This body runs before the members are destroyed. The manager is declared after b and therefore
  // dies first, so the project has to let go of it here or it would be destroyed holding a
  // dangling pointer.
  ~Online() { b.project.SetCommManager(nullptr); }

  // The focus set here is what SetDebugMode goes by; connection and monitoring messages reach the
  // editors without it.
  void Focus(QObject* editor) { b.program().SetCurrFocusWindow(0, editor); }

  // Declared before b, the document registry and the main window exist while the project is built
  // and outlive its destruction.
  kv::testing::ScopedDocuments documents;
  kv::testing::ScopedMainWindow mainWindow;
  Built b;
  RecordingEditor editor1, editor2, foreignEditor;
  QObject ladderEditor1, ladderEditor2;
  RecordingLadderView ladderView1, ladderView2;
  kv::comm::testing::RecordingCommManager manager;
};

TEST(ProjectOnline, TheConnectionManagerGoesToTheProgramAndTheEditorsAreTold) {
  Online o;
  // One call has to reach four holders: the project, its program container, that container's
  // LadderCmtNMManager and the device map.
  o.b.project.SetCommManager(&o.manager);
  EXPECT_EQ(o.b.project.GetCommManager(), &o.manager);
  EXPECT_EQ(o.b.program().GetCommManager(), &o.manager);
  EXPECT_EQ(o.b.program().GetLadderCmtNMManager()->GetCommManager(), &o.manager);
  EXPECT_EQ(o.b.map().m_pCommManager, &o.manager);
  for (RecordingEditor* editor : {&o.editor1, &o.editor2}) {
    ASSERT_EQ(editor->received.size(), 1u);
    EXPECT_EQ(editor->received[0].message, kv::UM_COMM_START);
    EXPECT_EQ(kv::argsOf<kv::wm::UM_COMM_START>(editor->received[0].wParam, editor->received[0].lParam).lParam, &o.manager);
  }
  // This editor is registered under project 8, so a message here would mean the project had told
  // editors beyond its own.
  EXPECT_TRUE(o.foreignEditor.received.empty());

  // Passing null is the disconnect. The start message stays at index 0, so the end message must be
  // the second and last one; it carries 0 where the start carried the manager.
  o.b.project.SetCommManager(nullptr);
  EXPECT_EQ(o.b.program().GetCommManager(), nullptr);
  EXPECT_EQ(o.b.program().GetLadderCmtNMManager()->GetCommManager(), nullptr);
  EXPECT_EQ(o.b.map().m_pCommManager, nullptr);
  for (RecordingEditor* editor : {&o.editor1, &o.editor2}) {
    ASSERT_EQ(editor->received.size(), 2u);
    EXPECT_EQ(editor->received[1].message, kv::UM_COMM_END);
    EXPECT_EQ(editor->received[1].lParam, 0);
  }
}

TEST(ProjectOnline, MonitorAndDebugModesNeedAConnection) {
  Online o;
  // With an editor focused, the silence checked below can only come from the missing connection,
  // not from a missing focus.
  o.Focus(&o.editor1);
  o.b.project.SetMonitorMode(1);
  o.b.project.SetDebugMode(1);
  EXPECT_EQ(o.b.program().GetMonMode(), 0);
  EXPECT_EQ(o.b.program().GetDebugMode(), 0);
  EXPECT_TRUE(o.editor1.received.empty());
  EXPECT_TRUE(o.ladderView1.calls.isEmpty());
  EXPECT_EQ(o.mainWindow.receiver.count(kv::UM_REPAINT_PROJECT_VIEWS), 0);
}

TEST(ProjectOnline, MonitoringOnAndOff) {
  Online o;
  o.b.project.SetCommManager(&o.manager);
  // No editor has the focus here, and still both get the start message.
  o.b.project.SetMonitorMode(1);
  EXPECT_EQ(o.manager.GetMonitorMode(), 1);
  EXPECT_EQ(o.b.program().GetMonMode(), 1);
  EXPECT_EQ(o.editor1.count(kv::UM_MONITOR_START), 1);
  EXPECT_EQ(o.editor2.count(kv::UM_MONITOR_START), 1);

  // Debugging is switched on at the manager directly, past the project, to show that ending the
  // monitoring also clears the manager's debug mode.
  o.manager.SetDebugMode(1);
  o.b.project.SetMonitorMode(0);
  EXPECT_EQ(o.manager.GetMonitorMode(), 0);
  EXPECT_EQ(o.manager.GetDebugMode(), 0);
  EXPECT_EQ(o.b.program().GetMonMode(), 0);
  EXPECT_EQ(o.editor1.count(kv::UM_MONITOR_END), 1);
  EXPECT_EQ(o.editor2.count(kv::UM_MONITOR_END), 1);
  EXPECT_TRUE(o.foreignEditor.received.empty());
}

TEST(ProjectOnline, DebugWithoutAFocusedEditorSetsOnlyManagerAndProgram) {
  Online o;
  o.b.project.SetCommManager(&o.manager);
  o.b.project.SetDebugMode(1);
  EXPECT_EQ(o.manager.GetDebugMode(), 1);
  EXPECT_EQ(o.b.program().GetDebugMode(), 1);
  EXPECT_TRUE(o.ladderView1.calls.isEmpty());
  EXPECT_TRUE(o.ladderView2.calls.isEmpty());
  // The editors did receive UM_COMM_START when the manager was set, so the checks count one
  // message kind instead of expecting an empty list.
  EXPECT_EQ(o.editor1.count(kv::UM_DEBUG_START), 0);
  EXPECT_EQ(o.editor2.count(kv::UM_DEBUG_START), 0);
  EXPECT_EQ(o.mainWindow.receiver.count(kv::UM_REPAINT_PROJECT_VIEWS), 0);
}

TEST(ProjectOnline, DebugWithAFocusedEditorTellsTheViewsAndRepaints) {
  // The argument of StartDebugDisplay is 1 just for the view whose ladder editor has the focus.
  // With an instruction-list editor focused both views get 0, and that editor alone gets
  // UM_DEBUG_START.
  const struct {
    const char* name;
    int focus;  // 0 ladder editor 2, 1 instruction-list editor 1
    const char* view1;
    const char* view2;
    int editor1Start;
  } cases[] = {
      {"ladder editor focused", 0, "StartDebugDisplay(0)", "StartDebugDisplay(1)", 0},
      {"instruction-list editor focused", 1, "StartDebugDisplay(0)", "StartDebugDisplay(0)", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Calls and messages add up over a fixture's life, so each case needs a fresh one for its
    // exact counts.
    Online o;
    o.b.project.SetCommManager(&o.manager);
    // The cast gives both branches of the conditional one type; without it, they would be pointers
    // to different classes.
    o.Focus(c.focus == 0 ? static_cast<QObject*>(&o.ladderEditor2) : &o.editor1);
    o.b.project.SetDebugMode(1);
    EXPECT_EQ(o.manager.GetDebugMode(), 1);
    EXPECT_EQ(o.b.program().GetDebugMode(), 1);
    EXPECT_EQ(o.ladderView1.calls, QStringList{QString::fromLatin1(c.view1)});
    EXPECT_EQ(o.ladderView2.calls, QStringList{QString::fromLatin1(c.view2)});
    EXPECT_EQ(o.editor1.count(kv::UM_DEBUG_START), c.editor1Start);
    EXPECT_EQ(o.editor2.count(kv::UM_DEBUG_START), 0);
    EXPECT_EQ(o.mainWindow.receiver.count(kv::UM_REPAINT_PROJECT_VIEWS), 1);

    o.b.project.SetDebugMode(0);
    EXPECT_EQ(o.manager.GetDebugMode(), 0);
    EXPECT_EQ(o.b.program().GetDebugMode(), 0);
    EXPECT_EQ(o.ladderView1.calls.last(), QStringLiteral("EndDebugDisplay()"));
    EXPECT_EQ(o.ladderView2.calls.last(), QStringLiteral("EndDebugDisplay()"));
    // The end message goes to the editor that got the start, so the expected count is the same
    // column: 0 with the ladder editor focused, 1 with editor1.
    EXPECT_EQ(o.editor1.count(kv::UM_DEBUG_END), c.editor1Start);
    EXPECT_EQ(o.editor2.count(kv::UM_DEBUG_END), 0);
    // The count is cumulative: one repaint for switching on and one for switching off.
    EXPECT_EQ(o.mainWindow.receiver.count(kv::UM_REPAINT_PROJECT_VIEWS), 2);
  }
}

TEST(ProjectOnline, LadderColumnCountIsTheProgramsMinimumWidth) {
  Built b;
  // 8 is the width right after the build; the setter then replaces it in the program container
  // itself.
  EXPECT_EQ(b.program().GetMinWorkAreaWidth(), 8);
  b.project.SetLadderColumnCount(12);
  EXPECT_EQ(b.program().GetMinWorkAreaWidth(), 12);
}

}  // namespace
