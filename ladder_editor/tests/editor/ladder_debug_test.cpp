// The ladder editor while connected: the debug keys under their guards and
// the requests they build, the replies to them, the trace to a stop, the
// devices and addresses of the drawn lines, the device at the cursor and
// the constant radix of box texts.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <functional>
#include <memory>

#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/messages/VRKMessageStr.h"
#include "foundation/shared_data/VRKLadderLabelData.h"
#include "ladder_editor/editor/DiagramEditor.h"
#include "ladder_editor/editor/VRKLadderEditor.h"
#include "ladder_editor/editor/VRKNmemonicEditor.h"
#include "ladder_editor/mnemonic/VRKTovicLadderEditorMessages.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderEntity.h"
#include "ladder_editor/tests/editor/debug_fixture.h"

namespace {

using debug_test::BreakFrame;
using debug_test::L;
using debug_test::RecordingCommManager;
using debug_test::StepTable;
using debug_test::StopReport;

// Collects the texts passed to ShowOnlineMessage in boxes, in order, so a test can compare them
// after a trace instead of having a message shown.
class TestLadder : public CVRKLadderEditor {
 public:
  QStringList boxes;
  using CDiagramEditor::PaintRecord;

 protected:
  void ShowOnlineMessage(const QString& text) override { boxes << text; }
};

// Rung 0: X0001 and X0002 to Y0001 (steps 0, 1, 2); rung 1 (lines 1..2):
// X0003 or X0004 to Y0002; END at line 3.
struct Ladder : debug_test::Connected {
  // The order matters: the lines are drawn first, then prepare may alter the box, and the editor
  // is created last, so it starts from the finished program. An empty list skips Draw and leaves
  // the box as the fixture made it. No connection is made here; a test that needs one calls
  // Connect itself.
  explicit Ladder(const std::vector<QString>& lines = {"C:X0001 C:X0002 ~ O:Y0001", "C:X0003 ~ O:Y0002", "C:X0004^"},
                  const std::function<void(Ladder&)>& prepare = {}) {
    if (!lines.empty()) Draw(lines);
    if (prepare) prepare(*this);
    host.resize(900, 500);
    editor = std::make_unique<TestLadder>();
    editor->Create(QRect(0, 0, 820, 380), &host, nullptr, new CVRKLadderEntityHArrowLine, &box);
    editor->SetMargins(60, 0, 0, 0);
    editor->SetupScrollbars();
    receiver = editor.get();
    focused = editor.get();
  }
  // Drops the editor in the destructor body, while host and the fixture's box, both handed to it
  // in Create, are still alive.
  ~Ladder() { editor.reset(); }
  // Paints the window once onto an image.
  void Paint() {
    // The monitoring queries report on drawn lines, so they need one paint first. render() runs
    // the viewport's painting synchronously; the image is thrown away, as the side effects in the
    // editor are what the tests read.
    editor->show();
    host.show();
    QApplication::processEvents();
    QImage image(editor->viewport()->size(), QImage::Format_RGB32);
    editor->viewport()->render(&image);
  }
  QWidget host;
  std::unique_ptr<TestLadder> editor;
};

// ---------------------------------------------------------------- guards

TEST(LadderDebugKeys, GuardsDecideWhichKeysSend) {
  struct Case {
    int debug, write, run;
    // One character per key that must add a request. A key missing from the string must add none.
    const char* sends;  // keys 5 6 7 8 9 x (function exit) that send
  };
  const Case cases[] = {
      {0, 0, 0, ""},        // not in debug mode: nothing
      {1, 1, 0, ""},        // a write in progress: nothing
      {1, 1, 1, ""},
      {1, 0, 0, "5789x"},   // debug idle: all but F6
      {1, 0, 1, "69"},      // a debug run: F6 and F9
  };
  for (const Case& c : cases) {
    // The recording connection keeps no state between requests: one
    // program per row.
    Ladder f;
    // Connect takes debug, run, write, while the table's columns are debug, write, run.
    f.Connect(c.debug, c.run, c.write);
    // Puts the cursor on X0001. F9 needs a cell with a step under the cursor, or it would send
    // nothing even where the guards allow it.
    f.editor->FindPositionView(0, 0, 0);
    for (const char key : {'5', '6', '7', '8', '9', 'x'}) {
      SCOPED_TRACE(QStringLiteral("debug %1 write %2 run %3 key %4").arg(c.debug).arg(c.write).arg(c.run).arg(key).toStdString());
      // The six keys share one Ladder, so records pile up along the row; each key is judged by the
      // growth since just before its call.
      const std::size_t before = f.comm.records.size();
      switch (key) {
        case '5': f.editor->Online_F5(); break;
        case '6': f.editor->Online_F6(); break;
        case '7': f.editor->Online_F7(); break;
        case '8': f.editor->Online_F8(); break;
        case '9': f.editor->Online_F9(); break;
        default: f.editor->Online_FuncExit(); break;
      }
      // For the idle row "5789x", key 6 is not found, so growth 0 is expected, while key 7 is
      // found and must add exactly one record. In the run row "69" it is the other way round.
      const bool expected = std::string(c.sends).find(key) != std::string::npos;
      EXPECT_EQ(f.comm.records.size() - before, expected ? 1u : 0u);
    }
  }
}

TEST(LadderDebugKeys, EachKeyBuildsOneRequestForThisWindow) {
  struct Case {
    int run;
    // A pointer to a member of CDiagramEditor, which lets one loop body call different keys on the
    // derived editor.
    void (CDiagramEditor::*key)();
    const char* sent;
  };
  const Case cases[] = {
      {0, &CDiagramEditor::Online_F5, "GoStart(2) 1117 this flag 1"},
      {1, &CDiagramEditor::Online_F6, "Stop() 1118 this flag 1"},
      {0, &CDiagramEditor::Online_F8, "StepGo() 1119 this flag 1"},
      {0, &CDiagramEditor::Online_FuncExit, "GoExitFunc() 1121 this flag 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sent);
    Ladder f;
    f.Connect(1, c.run);
    // The current step is 2 in all rows, but it shows up in the text of F5 alone: GoStart(2). The
    // other three requests carry no step.
    f.box.SetDebugStepNo(2);
    (f.editor.get()->*c.key)();
    EXPECT_EQ(f.Sent(), QStringList{L(c.sent)});
  }
  // Without an online object nothing is built.
  Ladder f;
  f.editor->Online_F5();
  f.editor->Online_F8();
  EXPECT_TRUE(f.comm.records.empty());
}

// ---------------------------------------------------------------- F7 and F8

struct Steps : Ladder {
  // Passes an empty program so that nothing is drawn, then swaps the box's instruction list for a
  // StepTable that tests fill by hand. Steps therefore have instructions but no drawn cells.
  Steps() : Ladder(std::vector<QString>{}) {
    auto made = std::make_unique<StepTable>();
    // Takes the raw pointer before ownership moves to the box. After the move, made is null, and
    // table stays usable as long as the box keeps this list.
    table = made.get();
    box.SetLadderCmtNMManager(std::move(made));
    Connect();
  }
  StepTable* table = nullptr;
};

TEST(LadderDebugKeys, F7RunsToTheNextInstructionOverTheBranchStack) {
  struct Case {
    const char* name;
    // The step F7 starts from, and the id of the instruction placed there. The id decides between
    // running to a later step and a single step.
    int at;
    int id;
    // withBranches fills steps 10 to 12 with branch stack instructions. last leaves step 13 empty,
    // so no instruction follows the current one.
    bool withBranches;
    bool last;
    const char* sent;
  };
  const Case cases[] = {
      {"over MPUSH, MLOAD, MPOP", 9, 0x10, true, false, "GoEnd(13) 1119 this flag 1"},
      {"nothing follows", 9, 0x10, false, true, "GoEnd(0) 1119 this flag 1"},
      {"END single-steps", 9, 0xFFFF, true, false, "StepGo() 1119 this flag 1"},
      {"JMP single-steps", 9, 0x900, true, false, "StepGo() 1119 this flag 1"},
      {"RET single-steps", 9, 0x906, true, false, "StepGo() 1119 this flag 1"},
      {"IRET single-steps", 9, 0x968, true, false, "StepGo() 1119 this flag 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Steps f;
    f.table->Put(c.at, c.id, "X");
    if (c.withBranches) {
      f.table->Put(10, CVRKRealNmemonicData::kIdMPush, "MPUSH");
      f.table->Put(11, CVRKRealNmemonicData::kIdMLoad, "MLOAD");
      f.table->Put(12, CVRKRealNmemonicData::kIdMPop, "MPOP");
    }
    // Step 13 is the first one after the branch stack. From step 9, F7 passes over 10, 11 and 12
    // and asks for GoEnd(13); without this entry the search finds nothing and the request becomes
    // GoEnd(0). The jump and return rows have the same follower, yet they must not use it, as
    // execution need not arrive there.
    if (!c.last) f.table->Put(13, 0x40, "OUT");
    f.box.SetDebugStepNo(c.at);
    f.editor->Online_F7();
    EXPECT_EQ(f.Sent(), QStringList{L(c.sent)});
  }
}

TEST(LadderDebugKeys, F8OnACallBindsTheCalledFunctionsOperands) {
  Steps f;
  CVRKDeviceEntity* vw0 = f.cat.c.map.GetDeviceEntity(0xF0, 0);
  CVRKDeviceEntity* vb1 = f.cat.c.map.GetDeviceEntity(0x0F, 1);
  // Label 10 stands for the called function. Its two operandDevices are the formal operands, in
  // order: vw0 first, then vb1.
  CVRKLadderLabelData* fn = f.cat.AddLabel(10, "FN", {1, 0});
  fn->operandDevices.Add(vw0);
  fn->operandDevices.Add(vb1);
  CVRKRealNmemonicData* call = f.table->Put(4, 0x904, "FCALL", 3);
  // Ties the call to the label: the reference number must equal the label's number 10 for the
  // formal operands to be found.
  call->SetReferenceNo(10);
  CVRKUsedDeviceEntity label, d100, m3;
  d100.SetDeviceEntity(f.cat.c.map.GetDeviceEntity(L("D0100"), 0));
  m3.SetDeviceEntity(f.cat.c.map.GetDeviceEntity(L("M0003"), 1));
  ASSERT_NE(d100.GetDeviceEntity(), nullptr);
  ASSERT_NE(m3.GetDeviceEntity(), nullptr);
  // Slot 0 belongs to the label, so the actual operands start at slot 1. Slot n of the call is
  // bound to formal operand n - 1: slot 1 (D0100) to vw0 and slot 2 (M0003) to vb1.
  call->SetUsedDeviceEntity(0, &label);
  call->SetUsedDeviceEntity(1, &d100);
  call->SetUsedDeviceEntity(2, &m3);
  f.box.SetDebugStepNo(4);
  f.editor->Online_F8();
  // The binding is in place as soon as the key returns, with no reply delivered. The request
  // itself stays a plain StepGo and says nothing of the operands.
  EXPECT_EQ(vw0->GetRealDeviceEntity(), d100.GetDeviceEntity());
  EXPECT_EQ(vb1->GetRealDeviceEntity(), m3.GetDeviceEntity());
  EXPECT_EQ(f.Sent(), QStringList{L("StepGo() 1119 this flag 1")});
}

// ---------------------------------------------------------------- F9

TEST(LadderDebugKeys, F9TogglesTheBreakOfTheCellAtTheCursor) {
  Ladder f;
  f.Connect();
  // A contact: set; with a break: reset.
  f.editor->FindPositionView(0, 1, 0);
  f.editor->Online_F9();
  // No reply is delivered in this test, so the mark that a set reply would leave on step 1 is made
  // by hand. The next F9 finds it and asks for a reset instead of a set.
  f.box.Comm_SetBreakPoint(1);
  ASSERT_EQ(f.cells[L("X0002")]->GetBreakPoint(), 1);
  f.editor->Online_F9();
  // The cursor on the coil's displayed column uses the coil's cell.
  f.editor->FindPositionView(0, 39, 0);
  f.editor->Online_F9();
  EXPECT_EQ(f.Sent(), (QStringList{L("SetBreakPointStep(1) 1115 this flag 1"),
                                   L("ResetBreakPointStep(1) 1116 this flag 1"),
                                   L("SetBreakPointStep(2) 1115 this flag 1")}));
}

TEST(LadderDebugKeys, F9OnAnEmptyOrLinkCellSendsNothing) {
  Ladder f;
  f.Connect();
  ASSERT_NE(f.box.GetAtCmt(0, 2), nullptr);
  // Makes sure that a cell does exist here and that it is a link. Otherwise the silence of F9
  // could come from an empty place, which is the second half of the test.
  ASSERT_EQ(f.box.GetAtCmt(0, 2)->GetLadderCode(), 32);
  f.editor->FindPositionView(0, 2, 0);  // a link
  f.editor->Online_F9();
  f.editor->FindPositionView(2, 3, 0);  // nothing there
  f.editor->SetCursorCell(QPoint(3, 2));
  f.editor->Online_F9();
  EXPECT_TRUE(f.comm.records.empty());
}

// ---------------------------------------------------------------- replies

TEST(LadderDebugReplies, SetReplyMarksEveryStepOfTheSentFrame) {
  Ladder f;
  f.Connect();
  f.editor->FindPositionView(0, 0, 0);
  f.editor->Online_F9();
  // The key asked for step 0 alone, but the frame given as sent lists steps 0, 1 and 2. All three
  // get marked, which shows that the handler takes the steps from the sent frame and not from the
  // cursor. Frame code 78 acknowledges a set, 79 a reset.
  f.Deliver(0, {RecordingCommManager::ackFrame(78)}, 1, BreakFrame(78, {0, 1, 2}));
  EXPECT_EQ(f.output, (QStringList{L("The Break Point has been inserted in 0 step."),
                                   L("The Break Point has been inserted in 1 step."),
                                   L("The Break Point has been inserted in 2 step.")}));
  // One repaint per marked step, matching the three output lines.
  EXPECT_EQ(f.repaints, 3);
  EXPECT_EQ(f.cells[L("X0001")]->GetBreakPoint(), 1);
  EXPECT_EQ(f.cells[L("X0002")]->GetBreakPoint(), 1);
  EXPECT_EQ(f.cells[L("Y0001")]->GetBreakPoint(), 1);
  // The reset reply of one step.
  f.editor->Online_F9();
  // Index 1 picks the second recorded request, the reset that the F9 above built because X0001 now
  // holds a break.
  f.Deliver(1, {RecordingCommManager::ackFrame(79)});
  EXPECT_EQ(f.output.back(), L("The Break Point has been removed in 0 step."));
  EXPECT_EQ(f.cells[L("X0001")]->GetBreakPoint(), 0);
}

TEST(LadderDebugReplies, RefusedUnsentOrShortBreakRepliesChangeNothingBeyondWhatTheyHold) {
  struct Case {
    const char* name;
    QStringList answers;
    int sended;
    QString frame;
    // Also the number of output lines expected, since each marked step writes one.
    int marked;  // steps marked afterwards
  };
  const Case cases[] = {
      {"refused: wrong mode", {RecordingCommManager::refusalFrame(78, 1)}, 1, BreakFrame(78, {0, 1}), 0},
      {"refused: table full", {RecordingCommManager::refusalFrame(78, 3)}, 1, BreakFrame(78, {0, 1}), 0},
      {"not sent", {}, 0, QString(), 0},
      {"no answer", {}, 1, BreakFrame(78, {0, 1}), 0},
      // The count claims three steps, the frame holds one and a half.
      {"short frame", {RecordingCommManager::ackFrame(78)}, 1, BreakFrame(78, {0, 1, 2}).left(16), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ladder f;
    f.Connect();
    f.editor->FindPositionView(0, 0, 0);
    f.editor->Online_F9();
    f.Deliver(0, c.answers, c.sended, c.frame);
    // In the short row the 16 characters kept still hold step 0 whole but cut step 1 in half.
    // Reading must stop there despite the count of three, giving one output line, a mark on X0001
    // and none on X0002.
    EXPECT_EQ(f.output.size(), c.marked);
    EXPECT_EQ(f.cells[L("X0001")]->GetBreakPoint(), c.marked > 0 ? 1 : 0);
    EXPECT_EQ(f.cells[L("X0002")]->GetBreakPoint(), 0);
  }
}

TEST(LadderDebugReplies, AcknowledgedRunStartsTheRunOthersDoNothing) {
  struct Case {
    const char* name;
    QStringList answers;
    int sended;
    bool starts;
  };
  const Case cases[] = {
      {"acknowledged", {RecordingCommManager::ackFrame(71)}, 1, true},
      {"refused", {RecordingCommManager::refusalFrame(71, 1)}, 1, false},
      {"not sent", {}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ladder f;
    f.Connect();
    // Sets up a stop at step 1, so that the debug cursor sits on X0002 with its current-break mark
    // set. An acknowledged run has to clear this state, and a failed one has to keep it.
    f.box.SetDebugStepNo(1);
    f.editor->TraceView(1);
    CDiagramEntity* cursor = f.box.GetDebugCursorEntity();
    ASSERT_EQ(cursor, f.cells[L("X0002")]);
    ASSERT_EQ(cursor->GetCurBreak(), 1);
    // Cleared after the trace above, so the count below covers the reply alone.
    f.repaints = 0;
    f.editor->Online_F5();
    f.Deliver(0, c.answers, c.sended);
    EXPECT_EQ(f.box.Comm_GetDebugPLCRunF5(), c.starts ? 1 : 0);
    EXPECT_EQ(cursor->GetCurBreak(), c.starts ? 0 : 1);
    // While the program runs there is no current step, which is stored as -1. If the run was
    // refused or not sent, the stop at step 1 remains valid.
    EXPECT_EQ(f.box.GetiItemDebugStepNo(), c.starts ? -1 : 1);
    EXPECT_EQ(f.output, c.starts ? QStringList{L("The debug run has been starting.")} : QStringList{});
    EXPECT_EQ(f.repaints, c.starts ? 1 : 0);
  }
}

TEST(LadderDebugReplies, StopReportsReachTheFrameAndMoveTheCursorToTheStop) {
  struct Case {
    int run;
    void (CDiagramEditor::*key)();
  };
  const Case cases[] = {{1, &CDiagramEditor::Online_F6}, {0, &CDiagramEditor::Online_F8},
                        {0, &CDiagramEditor::Online_FuncExit}};
  for (const Case& c : cases) {
    Ladder f;
    f.Connect(1, c.run);
    f.editor->FindPositionView(0, 0, 0);
    (f.editor.get()->*c.key)();
    ASSERT_EQ(f.comm.records.size(), 1u);
    const QString report = StopReport(3);
    // Two answers arrive for one request: the acknowledgement, then the stop report. The frame
    // must receive the report alone, unchanged.
    f.Deliver(0, {RecordingCommManager::ackFrame(77), report});
    ASSERT_EQ(f.answers, QStringList{report});
    for (const auto& m : f.main.receiver.received) {
      if (m.message == kv::UM_ANALYSE_DEBUG_ANSWER) {
        EXPECT_EQ(m.wParam, 0xFFFFu);
      }
    }
    // The frame's answer (120) traced to step 3 (X0003, line 1), and the
    // cursor followed the debug cursor.
    EXPECT_EQ(f.box.GetDebugStepNo(), 3);
    EXPECT_EQ(f.box.GetDebugCursorEntity(), f.cells[L("X0003")]);
    EXPECT_EQ(f.editor->GetCursorCell(), QPoint(0, 1));
  }
}

TEST(LadderDebugReplies, UnreadableDebugAnswersLeaveTheCursorAndOthersOnlyDelete) {
  Ladder f;
  f.Connect();
  f.editor->FindPositionView(0, 1, 0);
  f.editor->Online_F8();
  f.Deliver(0, {L("garbage")});
  EXPECT_TRUE(f.answers.isEmpty());
  EXPECT_EQ(f.editor->GetCursorCell(), QPoint(1, 0));
  // Replies without a handler of their own: deleted (LeakSanitizer), no
  // effect.
  for (int id : {1120, 1122, 1123, 1124}) {
    // ScanGo is used here just as a convenient request; the id given as its last argument is what
    // selects the handling of the reply. WriteComm records the request, so the newest record, size
    // - 1, is the one to answer.
    CVRKOnline* online = f.box.GetCommOnline();
    online->WriteComm(online->ScanGo(nullptr, f.editor.get(), 1, static_cast<unsigned>(id)), 1);
    f.Deliver(static_cast<int>(f.comm.records.size()) - 1, {RecordingCommManager::ackFrame(76)});
  }
  EXPECT_TRUE(f.output.isEmpty());
  EXPECT_EQ(f.repaints, 0);
}

// ---------------------------------------------------------------- trace

TEST(LadderDebugTrace, StepsThatCannotBeShown) {
  Steps f;
  // The table has an instruction at step 5 but the box has no drawn cell for it, so the trace
  // cannot place a cursor.
  f.table->Put(5, 0x24, "ANDL");
  f.editor->Online_SetTraceStep(5);
  QString text;
  // The expected text comes from the message table, which keeps the test independent of its
  // wording. The check for an empty text matters: without it a missing message would let a box
  // holding just "ANDL" pass.
  CVRKMessageStr().VRKGetMessage(text, VRKTovicLadderEditorMessages::kStepNotShown);
  ASSERT_FALSE(text.isEmpty());
  EXPECT_EQ(f.editor->boxes, QStringList{L("ANDL") + text});
  // The step is taken over even though it cannot be shown. This differs from step 7 below, which
  // has no instruction and falls back to 0 without a message.
  EXPECT_EQ(f.box.GetDebugStepNo(), 5);
  // No instruction at all: back to step 0.
  f.editor->boxes.clear();
  f.editor->Online_SetTraceStep(7);
  EXPECT_TRUE(f.editor->boxes.isEmpty());
  EXPECT_EQ(f.box.GetDebugStepNo(), 0);
}

TEST(LadderDebugTrace, StepReturnTracesToTheStep) {
  Ladder f;
  // The last argument is the step. Step 2 is the coil Y0001, the third instruction of rung 0.
  kv::send<kv::wm::UM_DEBUG_STEP_RETURN>(f.editor.get(), {}, 2);
  EXPECT_EQ(f.box.GetDebugStepNo(), 2);
  EXPECT_EQ(f.box.GetDebugCursorEntity(), f.cells[L("Y0001")]);
  EXPECT_EQ(f.cells[L("Y0001")]->GetCurBreak(), 1);
  EXPECT_EQ(f.repaints, 1);
  // Starting a debug session discards the stop at step 2 and traces to the first step again, so
  // the debug cursor moves from Y0001 back to X0001.
  f.editor->Online_StartDebug(1);
  EXPECT_EQ(f.box.GetDebugStepNo(), 0);
  EXPECT_EQ(f.box.GetDebugCursorEntity(), f.cells[L("X0001")]);
}

// ---------------------------------------------------------------- monitoring

TEST(LadderMonitoring, DrawnAddressesWithDoubleWordsAndTheChangedFlag) {
  Ladder f({"C:X0001 C:D0010 ~ O:Y0001"});
  // Type 2 makes D0010 a double word, which takes up two addresses. This is why three drawn
  // devices give four addresses below, d10 and d10 + 1 standing side by side.
  f.cells[L("D0010")]->GetUsedDeviceEntity()->SetType(2);
  f.Paint();
  // The flag tells a caller that the drawn addresses have changed. It reads 1 after the paint and
  // 0 at the end, once the addresses have been fetched.
  EXPECT_EQ(f.editor->Online_CheckOnlineUpData(), 1);
  std::vector<quint32> addresses;
  const int n = f.editor->Online_GetOnlineUpData(&addresses, 0);
  // The second argument of the lookup is 1 for the bit devices X, Y and M and 0 for the word
  // devices D and Z throughout these tests.
  const auto x1 = static_cast<quint32>(f.cat.c.map.GetDeviceEntity(L("X0001"), 1)->GetDirectAddr());
  const auto d10 = static_cast<quint32>(f.cat.c.map.GetDeviceEntity(L("D0010"), 0)->GetDirectAddr());
  const auto y1 = static_cast<quint32>(f.cat.c.map.GetDeviceEntity(L("Y0001"), 1)->GetDirectAddr());
  EXPECT_EQ(addresses, (std::vector<quint32>{x1, d10, d10 + 1, y1}));
  EXPECT_EQ(n, 4);
  EXPECT_EQ(f.editor->Online_CheckOnlineUpData(), 0);
}

TEST(LadderMonitoring, DevicesOfTheDrawnLinesByMode) {
  Ladder f({"C:X0001 C:D0010 C:D0020 ~ O:Y0001"});
  CVRKDeviceEntity* z1 = f.cat.c.map.GetDeviceEntity(L("Z0001"), 0);
  CVRKDeviceEntity* d10 = f.cat.c.map.GetDeviceEntity(L("D0010"), 0);
  CVRKDeviceEntity* d20 = f.cat.c.map.GetDeviceEntity(L("D0020"), 0);
  ASSERT_NE(z1, nullptr);
  // Gives one operand a pointer and the other an index register; X0001 and Y0001 stay plain. Mode
  // 1 must pick out exactly the two special ones.
  f.cells[L("D0010")]->GetUsedDeviceEntity()->SetPointerDevice(1);
  f.cells[L("D0020")]->GetUsedDeviceEntity()->SetIndexRegister(z1);
  CObArray none;
  EXPECT_EQ(f.editor->Online_GetMonitoringDevice(&none, 0), 0) << "before the first paint";
  f.Paint();
  CObArray all;
  // Mode 0 lists five entries for four drawn operands, because the index register Z0001 is added
  // right behind its owner D0020: X0001, D0010, D0020, Z0001, Y0001.
  EXPECT_EQ(f.editor->Online_GetMonitoringDevice(&all, 0), 5);
  ASSERT_EQ(all.GetSize(), 5);
  EXPECT_EQ(all.GetAt(1), d10);
  EXPECT_EQ(all.GetAt(2), d20);
  EXPECT_EQ(all.GetAt(3), z1);
  CObArray watched;
  EXPECT_EQ(f.editor->Online_GetMonitoringDevice(&watched, 1), 2);
  ASSERT_EQ(watched.GetSize(), 2);
  // Mode 1 returns the monitor entity of each operand, not the device named in the program as mode
  // 0 does.
  EXPECT_EQ(watched.GetAt(0), f.cells[L("D0010")]->GetUsedDeviceEntity()->GetMonitorDeviceEntity());
  EXPECT_EQ(watched.GetAt(1), f.cells[L("D0020")]->GetUsedDeviceEntity()->GetMonitorDeviceEntity());
}

TEST(LadderMonitoring, DeviceAtTheCursor) {
  // The empty first line is turned into a rung comment before the editor exists. After that direct
  // change to the line, the instruction list has to be rebuilt with AllRefreshRealNmemonic.
  Ladder f({"", "C:X0001 ~ B3x1R:M0005 = ="}, [](Ladder& l) {
    l.box.GetLadderCmtManager()->GetCmtLine(0)->SetLineKind(1);
    l.box.GetLadderCmtManager()->GetCmtLine(0)->SetRungComment(L("start"));
    l.box.AllRefreshRealNmemonic();
  });
  ASSERT_NE(f.cells[L("M0005")], nullptr);
  // Outputs are placed against the right edge of the work area. The box is three cells wide, so it
  // covers columns width - 3 to width - 1, and width itself is already outside.
  const int width = f.editor->GetWorkAreaHCellCnt();
  struct Case {
    const char* name;
    QPoint cursor;
    const char* device;  // null: none
  };
  const Case cases[] = {
      {"rung comment", {0, 0}, nullptr},
      {"contact", {0, 1}, "X0001"},
      {"empty slot right of the contact", {1, 1}, nullptr},
      {"output's first column", {width - 3, 1}, "M0005"},
      {"inside the output", {width - 2, 1}, "M0005"},
      {"right of the work area", {width, 1}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    f.editor->SetCursorCell(c.cursor);
    CVRKDeviceEntity* device = f.editor->GetCurrCursorDeviceEntity();
    if (c.device == nullptr) {
      EXPECT_EQ(device, nullptr);
    } else {
      ASSERT_NE(device, nullptr);
      EXPECT_EQ(device->GetName(), L(c.device));
    }
  }
}

TEST(LadderMonitoring, ContinuationArrowsOfAWrappedLineHaveNoDevice) {
  QString wide;
  // The device numbers are hexadecimal, so the tenth contact is X000A and the last is X000E.
  for (int i = 1; i <= 14; ++i) wide += QString::asprintf("C:X%04X ", static_cast<unsigned>(i));
  Ladder f({wide + L("~ O:Y0001")});
  const int width = f.editor->GetWorkAreaHCellCnt();
  ASSERT_LT(width, 15);
  ASSERT_NE(f.editor->GetLadderCmtViewManager()->GetAt(1), nullptr);
  ASSERT_EQ(f.editor->GetLadderCmtViewManager()->GetAt(1)->m_nLineNo, 0) << "the line wraps";
  f.editor->SetCursorCell(QPoint(width - 1, 0));  // the arrow at the end of the first row
  EXPECT_EQ(f.editor->GetCurrCursorDeviceEntity(), nullptr);
  f.editor->SetCursorCell(QPoint(0, 1));  // the arrow at the start of the next row
  EXPECT_EQ(f.editor->GetCurrCursorDeviceEntity(), nullptr);
  // The neighbours of the two arrows are real cells and must have a device, which shows that the
  // null results above come from the arrows and not from the row as a whole.
  f.editor->SetCursorCell(QPoint(width - 2, 0));
  ASSERT_NE(f.editor->GetCurrCursorDeviceEntity(), nullptr);
  f.editor->SetCursorCell(QPoint(1, 1));
  EXPECT_NE(f.editor->GetCurrCursorDeviceEntity(), nullptr);
}

TEST(LadderMonitoring, RadixSwitchRewritesBoxConstants) {
  Ladder f({"C:X0001 ~ B3x1R:box = ="});
  CDiagramEntity* head = f.cells[L("box")];
  ASSERT_NE(head, nullptr);
  const int line = head->GetLineNo();
  const int col = head->GetColNo();
  CDiagramEntity* second = f.box.GetAtCmt(line, col + 1);
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(head->GetFirstCellFlag(), 1);
  ASSERT_EQ(second->GetFirstCellFlag(), 0);
  // Both cells get the same constant, hexadecimal 64 = decimal 100, so the first-cell flag is the
  // difference that matters. The head keeps its text on a radix switch, while the operand cell is
  // rewritten from its value.
  for (CDiagramEntity* cell : {head, second}) {
    CVRKUsedDeviceEntity* operand = cell->GetUsedDeviceEntity();
    operand->SetType(1);
    operand->SetValue(L("H0064"), 100);
    cell->SetSymbolString(L("H0064"));
  }
  f.editor->SetViewDegitMode(10);
  EXPECT_EQ(second->GetSymbolString(), L("100"));
  EXPECT_EQ(head->GetSymbolString(), L("H0064"));
  // The radix is kept in the box as well as in the editor, and both must agree after a switch.
  EXPECT_EQ(f.box.GetViewDegitMode(), 10);
  EXPECT_EQ(f.editor->GetViewDegitMode(), 10);
  f.editor->SetViewDegitMode(16);
  EXPECT_EQ(second->GetSymbolString(), L("H0064"));
}

TEST(LadderMonitoring, RadixSwitchReachesEnteredBoxesAndTheList) {
  Ladder f(std::vector<QString>{});
  // A second editor on the same box enters the program as text, so the cells and instructions here
  // come from the normal entry path and not from Draw.
  CVRKNmemonicEditor list;
  list.CreateEditor();
  list.SetLadderEntityContainer(&f.box);
  int row = 0;
  for (const char* text : {"LOAD X0001", "MOV H0064 D0001"}) {
    // Each text is sent for the selected row, so the selection has to move on before each entry. A
    // result of 1 means the text was accepted.
    list.SetCurSel(row++);
    QString t = L(text);
    ASSERT_EQ(kv::send<kv::wm::UM_TOOLBAR_COMBO_TEXT>(&list, 0, &t), 1) << text;
  }
  // Item 0 is LOAD, item 1 is MOV, the one with a constant operand.
  const CVRKRealNmemonicData* mov = f.box.GetLadderCmtNMManager()->GetAtiItem(1);
  ASSERT_NE(mov, nullptr);
  CDiagramEntity* constant = nullptr;
  CDiagramEntity* first = nullptr;
  // Looks through the cells belonging to MOV for the head, marked by first-cell flag 1, and for
  // the operand cell showing H0064. Entries that are not a CDiagramEntity are passed over.
  for (int i = 0; i < mov->GetDiagramEntityPtr()->GetSize(); ++i) {
    auto* cell = dynamic_cast<CDiagramEntity*>(mov->GetDiagramEntityPtr()->GetAt(i));
    if (cell == nullptr) continue;
    if (cell->GetFirstCellFlag() == 1 && first == nullptr) first = cell;
    if (cell->GetFirstCellFlag() == 0 && cell->GetSymbolString() == L("H0064")) constant = cell;
  }
  ASSERT_NE(constant, nullptr);
  ASSERT_NE(first, nullptr);
  // The head's text is remembered rather than spelled out, as the test requires just that the
  // switch leaves it unchanged.
  const QString head = first->GetSymbolString();
  f.editor->SetViewDegitMode(10);
  EXPECT_EQ(constant->GetSymbolString(), L("100"));
  EXPECT_EQ(first->GetSymbolString(), head);
  // The instruction's own operand name must follow the radix together with the box cell, or the
  // list and the ladder would show different texts for one constant.
  EXPECT_EQ(mov->GetOpName(0), L("100"));
  f.editor->SetViewDegitMode(16);
  EXPECT_EQ(constant->GetSymbolString(), L("H0064"));
  EXPECT_EQ(mov->GetOpName(0), L("H0064"));
}

// ---------------------------------------------------------------- other requests

TEST(LadderDebugRequests, RequestsNoCommandMakes) {
  Ladder f;
  f.Connect();
  CObArray bits;
  bits.Add(f.cat.c.map.GetDeviceEntity(L("M0003"), 1));
  bits.Add(f.cat.c.map.GetDeviceEntity(L("M0004"), 1));
  CObArray words;
  words.Add(f.cat.c.map.GetDeviceEntity(L("D0100"), 0));
  f.box.SetDebugStepNo(0);
  f.editor->Online_DB(&bits, 1);
  f.editor->Online_DW(&words, 7);
  f.editor->Online_SC(3);
  f.editor->Online_SG(2, 9);
  f.editor->Online_DebugLineRun();
  f.box.SetDebugStepNo(3);
  f.editor->Online_DebugLineRun();
  // Steps 0 to 2 are rung 0, 3 to 5 are rung 1, and 6 is END. No rung follows END, so the range
  // sent from there ends in 0.
  f.box.SetDebugStepNo(6);
  f.editor->Online_DebugLineRun();
  // The same method serves both kinds of device: the bits give WriteBitDeviceValue and the words
  // WriteWordDeviceValue.
  f.editor->Online_WBWW(&bits, 1);
  f.editor->Online_WBWW(&words, 0x1234);
  const QStringList sent = f.Sent();
  // Nine calls under open guards make nine requests. This must be an ASSERT, since the checks
  // below index the list up to 8.
  ASSERT_EQ(sent.size(), 9);
  // The argument between the parentheses is left unchecked for the four device requests; the
  // request name, the message id and the target window are compared.
  EXPECT_TRUE(sent[0].startsWith(L("SetBreakPointBitDevice(")) && sent[0].endsWith(L(" 1134 this flag 1"))) << sent[0].toStdString();
  EXPECT_TRUE(sent[1].startsWith(L("SetBreakPointWordDevice(")) && sent[1].endsWith(L(" 1135 this flag 1"))) << sent[1].toStdString();
  EXPECT_EQ(sent[2], L("ScanGo(3) 1122 this flag 1"));
  EXPECT_EQ(sent[3], L("GoStartEnd(2, 9) 1120 this flag 1"));
  // From step 0 to the next rung's first step; from the last rung to 0.
  EXPECT_EQ(sent[4], L("GoStartEnd(0, 3) 1120 this flag 1"));
  EXPECT_EQ(sent[5], L("GoStartEnd(3, 6) 1120 this flag 1"));
  EXPECT_EQ(sent[6], L("GoStartEnd(6, 0) 1120 this flag 1"));
  EXPECT_TRUE(sent[7].startsWith(L("WriteBitDeviceValue(")) && sent[7].endsWith(L(" 1123 this flag 1"))) << sent[7].toStdString();
  EXPECT_TRUE(sent[8].startsWith(L("WriteWordDeviceValue(")) && sent[8].endsWith(L(" 1124 this flag 1"))) << sent[8].toStdString();
  // Under the same guards.
  Ladder off;
  // Debug mode off blocks these requests too, although the connection itself is there.
  off.Connect(0);
  off.editor->Online_SC(3);
  off.editor->Online_DebugLineRun();
  EXPECT_TRUE(off.comm.records.empty());
}

}  // namespace
