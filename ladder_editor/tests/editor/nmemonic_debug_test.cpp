// The instruction-list editor while connected: the debug keys under their
// guards, break points on rows, the replies, the trace by step, the
// "Present value" columns and the monitoring queries.

#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QTest>

#include <functional>
#include <memory>

#include "comm/VRKCommManager.h"
#include "ladder_editor/editor/VRKNmemonicEditor.h"
#include "ladder_editor/tests/editor/debug_fixture.h"

namespace {

using debug_test::BreakFrame;
using debug_test::L;
using debug_test::RecordingCommManager;
using debug_test::StopReport;

// Collects the texts handed to ShowDebugMessage in order, so a test can compare a refusal's exact
// wording and, by an empty list, see that nothing was shown. The base class's own handling does
// not run.
class TestList : public CVRKNmemonicEditor {
 public:
  QStringList boxes;

 protected:
  void ShowDebugMessage(const QString& text) override { boxes << text; }
};

// Rows and steps: 0 LOAD X0001, 1 AND X0002, 2 OUT Y0001 (rung 0);
// 3 LOAD X0003, 4 OR X0004, 5 OUT Y0002 (rung 1); 6 END.
struct List : debug_test::Connected {
  explicit List(const std::vector<QString>& lines = {"C:X0001 C:X0002 ~ O:Y0001", "C:X0003 ~ O:Y0002",
                                                     "C:X0004^"}) {
    // An empty vector draws nothing and leaves a blank program, for a test that enters its own
    // instructions; the default argument draws the three lines behind the row table above.
    if (!lines.empty()) Draw(lines);
    editor.CreateEditor();
    // A fixed size bounds how many rows fit; the scroll tests still read the real number from the
    // editor, since row height depends on the font.
    editor.resize(600, 400);
    editor.SetLadderEntityContainer(&box);
    editor.SetCurSel(0);
    receiver = &editor;
    focused = &editor;
  }
  // Returns the live row of the list, not a copy: tests change its command, name or step count in
  // place before pressing a key.
  CVRKRealNmemonicData* Row(int row) { return box.GetLadderCmtNMManager()->GetAtiItem(row); }
  // Makes the editor lay out and draw itself now instead of at some later event. Tests call it
  // before reading the visible row count or the monitored addresses; the image itself is thrown
  // away.
  void Paint() {
    editor.show();
    QApplication::processEvents();
    QImage image(editor.viewport()->size(), QImage::Format_RGB32);
    editor.viewport()->render(&image);
  }
  TestList editor;
};

// Calls the handlers directly, so no key event or shortcut is involved. Any character other than 5
// to 9 runs DebugFuncExit; the tables write 'x' for it, and a mistyped key would land there as
// well.
void PressKey(CVRKNmemonicEditor& e, char key) {
  switch (key) {
    case '5': e.DebugF5(); break;
    case '6': e.DebugF6(); break;
    case '7': e.DebugF7(); break;
    case '8': e.DebugF8(); break;
    case '9': e.DebugF9(); break;
    default: e.DebugFuncExit(); break;
  }
}

// ---------------------------------------------------------------- guards and keys

TEST(NmemonicDebugKeys, GuardsDecideWhichKeysSend) {
  struct Case {
    int debug, write, run;
    // The keys that must each add one request; a key not listed must add none. "69" means that F6
    // and F9 send while F5, F7, F8 and the exit key stay silent.
    const char* sends;
  };
  const Case cases[] = {
      {0, 0, 0, ""}, {1, 1, 0, ""}, {1, 1, 1, ""},
      {1, 0, 0, "5789x"},  // debug idle
      {1, 0, 1, "69"},     // a run in progress: F6, and F9 still works
  };
  for (const Case& c : cases) {
    // The recording connection keeps no state between requests: one
    // program per row.
    List f;
    // Connect takes debug, run, write, while the fields of Case stand as debug, write, run:
    // swapping them here would still compile.
    f.Connect(c.debug, c.run, c.write);
    f.box.SetDebugStepNo(0);
    for (const char key : {'5', '6', '7', '8', '9', 'x'}) {
      SCOPED_TRACE(QStringLiteral("debug %1 write %2 run %3 key %4").arg(c.debug).arg(c.write).arg(c.run).arg(key).toStdString());
      // Six keys share one connection, so each is judged by the growth of the record list and not
      // by its size. No reply is delivered in between, so a request sent by F5 does not put the
      // later keys under a run.
      const std::size_t before = f.comm.records.size();
      PressKey(f.editor, key);
      const bool expected = std::string(c.sends).find(key) != std::string::npos;
      EXPECT_EQ(f.comm.records.size() - before, expected ? 1u : 0u);
    }
  }
}

TEST(NmemonicDebugKeys, RequestsOfTheKeys) {
  struct Case {
    int run;
    char key;
    const char* sent;
  };
  // F8 here and F7 in the next test share the number 1119, so only the name of the call tells
  // StepGo from GoEnd.
  const Case cases[] = {
      {0, '5', "GoStart(3) 1117 this flag 1"},
      {1, '6', "Stop() 1118 this flag 1"},
      {0, '8', "StepGo() 1119 this flag 1"},
      {0, 'x', "GoExitFunc() 1121 this flag 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sent);
    List f;
    f.Connect(1, c.run);
    f.box.SetDebugStepNo(3);
    PressKey(f.editor, c.key);
    EXPECT_EQ(f.Sent(), QStringList{L(c.sent)});
  }
  List f;  // no online object
  f.editor.DebugF5();
  f.editor.DebugF9();
  EXPECT_TRUE(f.comm.records.empty());
}

TEST(NmemonicDebugKeys, F7TargetsTheNextStepOrSingleSteps) {
  struct Case {
    const char* name;
    int row;
    int id;  // 0: as converted
    const char* sent;
  };
  // F7 runs to the step after the current instruction: row 1 starts at step 1 and is one step
  // long, giving GoEnd(2). After a jump or a return the following step may not be the next one
  // executed, so those rows send a single step instead.
  const Case cases[] = {
      {"the step after the instruction", 1, 0, "GoEnd(2) 1119 this flag 1"},
      {"JMP", 1, 0x900, "StepGo() 1119 this flag 1"},
      {"RET", 1, 0x906, "StepGo() 1119 this flag 1"},
      {"IRET", 1, 0x968, "StepGo() 1119 this flag 1"},
      {"END runs to 0", 6, 0, "GoEnd(0) 1119 this flag 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    List f;
    f.Connect();
    // Only the command id changes; the row keeps its place and length. The same row 1 that gave
    // GoEnd(2) must therefore switch to StepGo on its id alone.
    if (c.id != 0) f.Row(c.row)->SetCommandID(c.id);
    f.box.SetiItemDebugStepNo(c.row);
    f.editor.DebugF7();
    EXPECT_EQ(f.Sent(), QStringList{L(c.sent)});
  }
  // The last instruction before END with nothing starting after it: 0.
  List f;
  f.Connect();
  // Row 5 starts at step 5, so a length of 4 puts the next step at 9, where no row begins.
  f.Row(5)->SetStepCount(4);
  f.box.SetiItemDebugStepNo(5);
  f.editor.DebugF7();
  EXPECT_EQ(f.Sent(), QStringList{L("GoEnd(0) 1119 this flag 1")});
}

// ---------------------------------------------------------------- F9

TEST(NmemonicDebugKeys, F9WaitsForTheBlockToCollapseAndTheFlagForTheReply) {
  List f;
  f.Connect();
  f.editor.SetCurSel(1);
  // Shift with the wheel extends the selection from row 1 into a block, and F9 must send nothing
  // while that block stands.
  f.editor.MouseWheelDown(Qt::ShiftModifier, Qt::NoButton, QPoint());
  ASSERT_EQ(f.editor.IsBlockMode(), 1);
  f.editor.DebugF9();
  EXPECT_TRUE(f.comm.records.empty());
  f.editor.SetCurSel(1);
  // Down and then up without Shift collapses the block and ends on row 1 again, so the request
  // below names step 1.
  f.editor.KeyDown(Qt::Key_Down);
  f.editor.KeyDown(Qt::Key_Up);
  ASSERT_EQ(f.editor.IsBlockMode(), 0);
  ASSERT_EQ(f.editor.GetCursorRow(), 1);
  f.editor.DebugF9();
  EXPECT_EQ(f.Sent(), QStringList{L("SetBreakPointStep(1) 1115 this flag 1")});
  // Sending the request leaves the row unmarked. The mark, the ladder cell's break point and the
  // output line all come with the acknowledgement.
  EXPECT_EQ(f.Row(1)->IsBreakPoint(), 0);
  f.Deliver(0, {RecordingCommManager::ackFrame(78)});
  EXPECT_EQ(f.Row(1)->IsBreakPoint(), 1);
  EXPECT_EQ(f.cells[L("X0002")]->GetBreakPoint(), 1);
  EXPECT_EQ(f.output, QStringList{L("The Break Point has been inserted in 1 step.")});
  // Pressed again: reset.
  f.editor.DebugF9();
  // The choice between set and reset follows the row's own mark, which the reply above has just
  // set.
  EXPECT_EQ(f.Sent().back(), L("ResetBreakPointStep(1) 1116 this flag 1"));
}

TEST(NmemonicDebugKeys, F9RefusesInstructionsWithoutBreakPoints) {
  struct Case {
    int id;
    const char* name;
  };
  const Case cases[] = {{0x0, "NOP"}, {0x24, "ANDL"}, {0x34, "ORL"},
                        {0xA07, "MPUSH"}, {0xA08, "MLOAD"}, {0xA09, "MPOP"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    List f;
    f.Connect();
    f.Row(1)->SetCommandID(c.id);
    // The message begins with the row's command name, so the name has to change together with the
    // id; row 1 was drawn as an AND.
    f.Row(1)->SetCommandName(L(c.name));
    f.editor.SetCurSel(1);
    f.editor.DebugF9();
    EXPECT_EQ(f.editor.boxes, QStringList{L(c.name) + L(" This instruction is unable to designate the BREAK POINT.")});
    EXPECT_TRUE(f.comm.records.empty());
  }
}

// ---------------------------------------------------------------- replies

TEST(NmemonicDebugReplies, ResetReplyForTwoSteps) {
  List f;
  f.Connect();
  // Marks the rows directly, without a request. F9 on row 1 then finds a mark and sends a reset,
  // which makes the reset the first record, the one Deliver(0, ...) answers.
  f.box.Comm_SetBreakPoint(1);
  f.box.Comm_SetBreakPoint(4);
  f.editor.SetCurSel(1);
  f.editor.DebugF9();
  // Cleared after the setup, so that only the repaints caused by the reply are counted.
  f.repaints = 0;
  f.Deliver(0, {RecordingCommManager::ackFrame(79)}, 1, BreakFrame(79, {1, 4}));
  EXPECT_EQ(f.output, (QStringList{L("The Break Point has been removed in 1 step."),
                                   L("The Break Point has been removed in 4 step.")}));
  // Per step the mark's repaint and the line's; then one more.
  EXPECT_EQ(f.repaints, 5);
  EXPECT_EQ(f.Row(1)->IsBreakPoint(), 0);
  EXPECT_EQ(f.Row(4)->IsBreakPoint(), 0);
  // A refused set reply marks nothing.
  f.editor.DebugF9();
  f.Deliver(1, {RecordingCommManager::refusalFrame(78, 1)});
  EXPECT_EQ(f.Row(1)->IsBreakPoint(), 0);
  EXPECT_EQ(f.output.size(), 2);
}

TEST(NmemonicDebugReplies, ResetReplyReportsEveryStepItNames) {
  // Step 4 starts an instruction; step 100 lies past the program and step 7
  // past END: the controller cleared them all, and each is reported.
  List f;
  f.Connect();
  f.box.Comm_SetBreakPoint(4);
  f.editor.SetCurSel(4);
  f.editor.DebugF9();
  f.repaints = 0;
  f.Deliver(0, {RecordingCommManager::ackFrame(79)}, 1, BreakFrame(79, {100, 4, 7}));
  // The lines keep the order of the reply, 100 before 4 before 7; they are not sorted by step.
  EXPECT_EQ(f.output, (QStringList{L("The Break Point has been removed in 100 step."),
                                   L("The Break Point has been removed in 4 step."),
                                   L("The Break Point has been removed in 7 step.")}));
  EXPECT_EQ(f.Row(4)->IsBreakPoint(), 0);
  // The line's repaint for each step, the mark's for step 4, one more.
  EXPECT_EQ(f.repaints, 5);
  // A refused reset reports nothing.
  f.box.Comm_SetBreakPoint(1);
  f.editor.SetCurSel(1);
  f.editor.DebugF9();
  f.Deliver(1, {RecordingCommManager::refusalFrame(79, 1)}, 1, BreakFrame(79, {1}));
  EXPECT_EQ(f.output.size(), 3);
  // After a refusal the mark has to stay, and the output keeps the three lines of the first reply.
  EXPECT_EQ(f.Row(1)->IsBreakPoint(), 1);
}

TEST(NmemonicDebugReplies, RunReplyStartsTheRunOnlyWhenAcknowledged) {
  for (const bool ack : {true, false}) {
    List f;
    f.Connect();
    f.box.SetDebugStepNo(3);
    f.editor.DebugF5();
    f.Deliver(0, {ack ? RecordingCommManager::ackFrame(71) : RecordingCommManager::refusalFrame(71, 4)});
    EXPECT_EQ(f.box.Comm_GetDebugPLCRunF5(), ack ? 1 : 0);
    // An acknowledged run has no current debug row, hence -1; a refused one leaves the debug
    // position at row 3.
    EXPECT_EQ(f.box.GetiItemDebugStepNo(), ack ? -1 : 3);
    EXPECT_EQ(f.output.size(), ack ? 1 : 0);
  }
}

// Forty rungs of two rows and two steps each (devices named apart, so that
// each cell gets its own): row = step.
std::vector<QString> ManyRungs() {
  std::vector<QString> lines;
  // Rung i holds its contact at row 2i and its coil at 2i + 1, so the 80 rows put step 61 on the
  // coil of rung 30 and step 40 on the contact of rung 20. The device numbers are in hex: the last
  // rung has X0027.
  for (int i = 0; i < 40; ++i) lines.push_back(QString::asprintf("C:X%04X ~ O:Y%04X", i, i));
  return lines;
}

TEST(NmemonicDebugReplies, StopReplyScrollsTheStopRowPageAlignedAndKeepsTheCursor) {
  List f(ManyRungs());
  f.Connect();
  f.answerStops = false;
  f.Paint();
  const int visible = f.editor.GetVisibleRowCount();
  // These bounds keep the scroll check meaningful: row 2 fits on the first page, and row 61 lies
  // beyond it, so the reply really has to scroll.
  ASSERT_GT(visible, 2);
  ASSERT_LT(visible, 60);
  f.editor.SetCurSel(2);
  f.box.SetDebugStepNo(61);
  ASSERT_EQ(f.box.GetiItemDebugStepNo(), 61);
  f.editor.DebugF8();
  f.Deliver(0, {RecordingCommManager::ackFrame(73), StopReport(61)});
  EXPECT_EQ(f.answers.size(), 1);
  // The top row is the start of the page holding the stop row: with 20 visible rows, 61 % 20 is 1
  // and the list scrolls to 60. The cursor is not moved along.
  EXPECT_EQ(f.editor.verticalScrollBar()->value(), 61 - 61 % visible);
  EXPECT_EQ(f.editor.GetCursorRow(), 2);
}

TEST(NmemonicDebugReplies, StepReturnSetsTheDebugStepAndTracesItsRow) {
  List f(ManyRungs());
  f.Paint();
  const int visible = f.editor.GetVisibleRowCount();
  f.repaints = 0;
  kv::send<kv::wm::UM_DEBUG_STEP_RETURN>(&f.editor, {}, 40);
  EXPECT_EQ(f.box.GetDebugStepNo(), 40);
  EXPECT_EQ(f.editor.GetItemIndexByStepNo(40), 40);
  EXPECT_EQ(f.editor.verticalScrollBar()->value(), 40 - 40 % visible);
  EXPECT_EQ(f.repaints, 1);
}

TEST(NmemonicDebugReplies, BreakPointsByStep) {
  List f(std::vector<QString>{});
  int row = 0;
  for (const char* text : {"LOAD X0001", "MOV D0001 D0002"}) {
    f.editor.SetCurSel(row++);
    QString t = L(text);
    // The message carries the address of t, so the string has to live until the call returns; the
    // answer 1 means the instruction was entered.
    ASSERT_EQ(kv::send<kv::wm::UM_TOOLBAR_COMBO_TEXT>(&f.editor, 0, &t), 1) << text;
  }
  const CVRKRealNmemonicData* mov = f.Row(1);
  ASSERT_NE(mov, nullptr);
  ASSERT_EQ(mov->GetNmemonicCode().left(3), L("MOV"));
  // With at least two steps, step + 1 falls inside the MOV. Break points and the row lookup accept
  // only the step an instruction starts at, so that step must give 0 and -1.
  ASSERT_GE(mov->GetStepCount(), 2);
  const int step = mov->GetRealStepNo();
  EXPECT_EQ(f.editor.SetBreakPoint(step + 1, 1), 0) << "inside the multi-step instruction";
  EXPECT_EQ(f.editor.GetItemIndexByStepNo(step + 1), -1);
  EXPECT_TRUE(f.output.isEmpty());
  EXPECT_EQ(f.editor.SetBreakPoint(step, 1), 1);
  EXPECT_EQ(f.output, QStringList{QString::asprintf("The Break Point has been inserted in %d step.", step)});
  EXPECT_EQ(f.editor.GetItemIndexByStepNo(step), 1);
  // A step past the program is refused just like one inside an instruction.
  EXPECT_EQ(f.editor.SetBreakPoint(500, 1), 0);
}

// ---------------------------------------------------------------- messages and monitoring

TEST(NmemonicMonitoring, MessagesSwitchThePresentValueColumns) {
  List f;
  f.editor.InitViewDeviceVariable();
  CVRKHeaderCtrl* header = f.editor.GetHeader();
  struct Step {
    int message;
    void (*send)(QObject*);
    int monitoring;
  };
  const auto monitorStart = [](QObject* editor) { kv::send<kv::wm::UM_MONITOR_START>(editor); };
  // Monitoring is switched on again before each message that ends it, so every expected 0 is a
  // real change and not a state left by the step before.
  const Step steps[] = {{kv::UM_MONITOR_START, monitorStart, 1},
                        {kv::UM_COMM_START, [](QObject* editor) { kv::send<kv::wm::UM_COMM_START>(editor); }, 0},
                        {kv::UM_MONITOR_START, monitorStart, 1},
                        {kv::UM_COMM_END, [](QObject* editor) { kv::send<kv::wm::UM_COMM_END>(editor); }, 0},
                        {kv::UM_MONITOR_START, monitorStart, 1},
                        {kv::UM_MONITOR_END, [](QObject* editor) { kv::send<kv::wm::UM_MONITOR_END>(editor); }, 0}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.message);
    s.send(&f.editor);
    EXPECT_EQ(header->GetMonitorColumn(), s.monitoring);
    // Monitoring adds 16 columns to the header, 35 + 16 = 51, and each of the ending messages has
    // to take them all away again.
    EXPECT_EQ(header->GetColumnCount(), s.monitoring != 0 ? 51 : 35);
  }
}

TEST(NmemonicMonitoring, DebugStartPutsCursorBlockAndScrollAtTheTop) {
  List f(ManyRungs());
  f.Paint();
  f.editor.SetCurSel(30);
  f.editor.ViewTrace(30, 1);
  // Without a scrolled list the check for 0 below would pass even if the message did nothing.
  ASSERT_GT(f.editor.verticalScrollBar()->value(), 0);
  kv::send<kv::wm::UM_DEBUG_START>(&f.editor);
  EXPECT_EQ(f.editor.GetCursorRow(), 0);
  EXPECT_EQ(f.editor.GetBlockBegin(), 0);
  EXPECT_EQ(f.editor.GetBlockEnd(), 0);
  EXPECT_EQ(f.editor.verticalScrollBar()->value(), 0);
}

TEST(NmemonicMonitoring, QueriesAnswerWhatTheLastPaintShowed) {
  List f;
  std::vector<quint32> addresses;
  CObArray devices;
  // Before the first paint there are no painted rows to report, so both queries answer 0.
  EXPECT_EQ(f.editor.Online_GetOnlineUpData(&addresses, 0), 0);
  EXPECT_EQ(f.editor.Online_GetMonitoringDevice(&devices, 0), 0);
  f.Paint();
  EXPECT_EQ(f.editor.Online_CheckOnlineUpData(), 1);
  const int n = f.editor.Online_GetOnlineUpData(&addresses, 0);
  // Painting raises the flag and fetching the addresses lowers it, so a caller can tell whether a
  // newer paint is waiting. The check before the fetch must therefore stay before it.
  EXPECT_EQ(f.editor.Online_CheckOnlineUpData(), 0);
  std::vector<quint32> painted;
  for (int a : f.editor.GetMonitoredAddresses()) painted.push_back(static_cast<quint32>(a));
  EXPECT_EQ(addresses, painted);
  // One address for each of the six rows with a device; END has none.
  EXPECT_EQ(n, 6);
  CObArray expected;
  // The expected devices are asked of the list directly for the rows drawn last, so the editor
  // must use exactly that range and keep its order.
  const int m = f.box.GetLadderCmtNMManager()->GetMonitoringData(f.editor.GetFirstVisibleRow(),
                                                                  f.editor.GetLastDrawnRow(), &expected, 0);
  EXPECT_EQ(f.editor.Online_GetMonitoringDevice(&devices, 0), m);
  ASSERT_EQ(devices.GetSize(), expected.GetSize());
  for (int i = 0; i < devices.GetSize(); ++i) EXPECT_EQ(devices.GetAt(i), expected.GetAt(i));
}

}  // namespace
