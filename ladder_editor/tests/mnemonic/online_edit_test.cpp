// Edits written into the running controller: the gate, the question, the
// repeat drop, the texts sent, the program patch chain, the variable queues
// and, end to end, a patch applied by the simulated controller.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "comm/VRKCommData.h"
#include "comm/VRKCommManager.h"
#include "comm/link.h"
#include "comm/sim_controller.h"
#include "comm/testing/chain_keeper.h"
#include "comm/testing/recording_comm_manager.h"
#include "foundation/app_command/testing/catalogue_fixture.h"
#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/device_map/VRKUsedDeviceEntity.h"
#include "foundation/shared_data/VRKLadderLabelData.h"
#include "foundation/shared_data/VRKLadderLabelManager.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/testing/analysed_instruction.h"
#include "platform/message_traits.h"
#include "platform/settings.h"
#include "platform/testing/scoped_clock.h"
#include "platform/testing/test_support.h"

namespace {

using Block = CVRKBlockNmemonicData;
using Instr = CVRKRealNmemonicData;
using kv::Answer;
using kv::comm::testing::RecordingCommManager;

// Literals in this source are UTF-8, which matters for the Korean comment text below; a plain
// Latin-1 conversion would garble it.
QString L(const char* s) { return QString::fromUtf8(s); }
// Comment and label texts end with this carriage return when they are sent, so the expected
// strings are built with it.
const QString kCr(QChar(13));

// The repeat-drop time stamps live for the process: every test starts its
// clock far beyond the last one.
qint64 FreshTick() {
  // The first call returns 2'000'000 and later ones go up by 1'000'000. A test advances its clock
  // by some seconds at most, so a stamp left by one test cannot fall within the 100 ms window of
  // the next.
  static qint64 tick = 1'000'000;
  tick += 1'000'000;
  return tick;
}

// A program container over the small operand controller with a connection
// (recording, monitoring on, RUN), an editor window and scripted boxes.
struct Online {
  // The manager is given pointers into cat, which works because cat is declared, and so
  // constructed, before comm. The initialiser list order has no say in this.
  Online() : clock(FreshTick()), comm(0, nullptr, &cat.c.map, &cat.cmd) {
    // Written explicitly so that the option does not depend on what the application profile held
    // before.
    kv::Profile::application().writeInt(QStringLiteral("EXAM_OPTION"), QStringLiteral("DUAL_COIL"), 0);
    box.SetDeviceContainer(&cat.c.map);
    box.SetAppCommand(&cat.cmd);
    box.SetLadderLabelManager(&labels);
    box.SetMaxSteps(8000);
    // Monitoring on and mode 31 together open the gate for online edits. Tests that need it closed
    // change one of the two, or detach the manager.
    comm.MonitorStart(1);
    comm.SetPLCMode(31);
    box.SetCommManager(&comm);
    // The program check reports through UM_OUTPUT_LINES, so counting these messages tells how
    // often the check ran. The list is copied while the message is being handled because lParam is
    // only a pointer. The lambda captures this, so the fixture must not be copied or moved.
    main.receiver.handler = [this](const kv::testing::ReceivedMessage& m) -> qintptr {
      if (m.message == kv::UM_OUTPUT_LINES) {
        ++outputs;
        output = *m.args<kv::wm::UM_OUTPUT_LINES>().lParam;
      }
      return 0;
    };
    // With Yes as the default, an operation goes on to send unless the test sets another answer.
    boxes->defaultAnswer = Answer::Yes;
  }

  CVRKLadderCmtNMManager& nm() { return *box.GetLadderCmtNMManager(); }

  // Parses the text against the catalogue. The operands vector is passed along because it owns the
  // used-device entities, which keeps them alive as long as the fixture.
  Instr* I(const char* text) {
    return kv::testing::AnalysedInstruction(cat.cmd, L(text), operands);
  }
  // Filler of a chosen length, put together by hand instead of being parsed. Nop(16) at the start
  // of a program moves the next block to step 0x10.
  static Instr* Nop(int steps) {
    auto* data = new Instr;
    data->SetCommandName(L("NOP"));
    data->SetStepCount(steps);
    data->SetDownloadCode(L("0000"));
    return data;
  }
  // Appends a rung that takes one source line: start and end line are equal, and the counter then
  // moves on. Step numbers are not set here, so RebuildDataList must run after the last block is
  // added and before a step number is read.
  Block* RungOf(std::initializer_list<Instr*> instrs) {
    auto* block = new Block;
    block->SetBlockKind(Block::kKindRung);
    block->SetBlockStartLineNo(line);
    block->SetBlockEndLineNo(line++);
    block->SetIsRungOK(1);
    for (Instr* data : instrs) block->GetRealNmemonicDataList()->Add(data);
    nm().GetBlockNmemonicDataList()->Add(block);
    return block;
  }
  // The empty block joins the program first and is filled afterwards through the returned pointer,
  // so block order follows the order of the Rung and Comment calls.
  Block* Rung(std::initializer_list<const char*> texts) {
    Block* block = RungOf({});
    for (const char* text : texts) block->GetRealNmemonicDataList()->Add(I(text));
    return block;
  }
  // A rung comment is a block of its own: it uses up a block index and a source line but no
  // program step, so it shares its start step with the rung after it.
  Block* Comment(const char* text) {
    auto* block = new Block;
    block->SetBlockKind(Block::kKindRungComment);
    block->SetBlockStartLineNo(line);
    block->SetBlockEndLineNo(line++);
    block->SetRungComment(L(text));
    block->SetIsRungOK(1);
    nm().GetBlockNmemonicDataList()->Add(block);
    return block;
  }
  // Gives the instruction a first cell carrying the line comment.
  void LineComment(Instr* data, const char* text) {
    // The instruction gets a raw pointer while cells keeps ownership. Holding the cells by
    // unique_ptr keeps their addresses fixed when the vector grows.
    cells.push_back(std::make_unique<CDiagramEntity>());
    cells.back()->SetLineComment(L(text));
    data->SetDiagramEntity(0, cells.back().get());
  }
  // Counts blocks, rung comments included, and then instructions within the block, both from 0.
  Instr* At(int block, int k) { return nm().GetBlockNmemonicDataFromIndex(block)->GetAtData(k); }
  CVRKDeviceEntity* Device(const char* name) { return cat.c.map.GetDeviceEntity(L(name), 1); }
  // A small clean program, checked once so that its label table is current.
  void Clean() {
    // The check sends output lines itself, so the counter goes back to 0 at the end and a test
    // sees only the checks its own operations cause. A failed ASSERT leaves just this helper; the
    // calling test runs on.
    Rung({"LOAD X0001", "OUT Y0001"});
    nm().RebuildDataList();
    ASSERT_EQ(nm().DownloadProgramCheck(0), 1);
    outputs = 0;
  }
  // Covers requests sent, download jobs and message boxes. Program checks and the variable queues
  // are not included and have to be tested separately.
  bool NothingHappened() const { return comm.records.empty() && comm.jobs.isEmpty() && boxes.shown().empty(); }

  // Declaration order matters here. Members are destroyed in reverse, so box goes before comm,
  // labels and cat, to which it holds pointers.
  kv::testing::ScopedClock clock;
  kv::testing::ScopedMainWindow main;
  kv::testing::ScopedMessageBoxes boxes;
  appcmd_test::Catalogue cat;
  CVRKLadderLabelManager labels;
  RecordingCommManager comm;
  CVRKLadderEntityContainer box;
  QWidget editor;
  std::vector<std::unique_ptr<CVRKUsedDeviceEntity>> operands;
  std::vector<std::unique_ptr<CDiagramEntity>> cells;
  // Next free source line, shared by rungs and rung comments so that their line ranges do not
  // overlap.
  int line = 0;
  int outputs = 0;
  QStringList output;
};

// Every operation, each with arguments that would send something.
struct Operation {
  // Printed in traces, but also tested: a name containing "queued" marks an operation that asks no
  // question, and OnlyYesSends skips it.
  const char* name;
  std::function<int(Online&)> run;
};

// The order counts for RunAndStopPassEveryOperation, which expects the total of requests, jobs and
// queued variables to grow by one per operation. Patch and download empty the variable queues, so
// they come before the two queued operations. Those use different devices, since queueing a delete
// takes the same device out of the insert queue and the total would stay put.
std::vector<Operation> AllOperations() {
  return {
      {"patch", [](Online& o) { CObArray b; return o.box.OnlineEdit_EditProgramPatch(&o.editor, 0, 2, &b); }},
      {"download", [](Online& o) { return o.box.OnlineEdit_EditProgramDownload(&o.editor); }},
      {"line comments",
       [](Online& o) {
         QStringList c{L("x")};
         return o.box.OnlineEdit_EditLineComment(&o.editor, 0, &c, 0);
       }},
      {"line comment", [](Online& o) { return o.box.OnlineEdit_EditLineComment(&o.editor, 0, L("x"), 0); }},
      {"rung comments",
       [](Online& o) {
         QStringList c{L("x")};
         return o.box.OnlineEdit_EditRungComment(&o.editor, 0, 0, &c, 0);
       }},
      {"rung comment", [](Online& o) { return o.box.OnlineEdit_EditRungComment(&o.editor, 0, 0, L("x"), 1); }},
      {"delete rung comments", [](Online& o) { return o.box.OnlineEdit_DeleteRungComment(&o.editor, 0, 0, 2, 1); }},
      {"delete rung comment", [](Online& o) { return o.box.OnlineEdit_DeleteRungComment(&o.editor, 0, 0); }},
      {"delete line comments", [](Online& o) { return o.box.OnlineEdit_DeleteLineComment(&o.editor, 0, 2); }},
      {"delete line comment", [](Online& o) { return o.box.OnlineEdit_DeleteLineComment(&o.editor, 1); }},
      {"labels",
       [](Online& o) {
         // The array form is given finished texts, with the label number in front and the carriage
         // return at the end. The single form takes number and name apart and builds such a text
         // itself.
         QStringList l{L("01AB") + kCr};
         return o.box.OnlineEdit_EditLabelName(&o.editor, &l, 0);
       }},
      {"label", [](Online& o) { return o.box.OnlineEdit_EditLabelName(&o.editor, 1, L("AB"), 1); }},
      {"delete labels", [](Online& o) { return o.box.OnlineEdit_DeleteLabelName(&o.editor, 1, 3); }},
      {"delete label", [](Online& o) { return o.box.OnlineEdit_DeleteLabelName(&o.editor, 1); }},
      {"variables",
       [](Online& o) {
         CObArray d;
         d.Add(o.Device("Y0002"));
         return o.box.OnlineEdit_EditDeviceEntity(&o.editor, &d, 0);
       }},
      {"variable queued", [](Online& o) { return o.box.OnlineEdit_EditDeviceEntity(nullptr, o.Device("Y0002"), 99); }},
      {"delete variables",
       [](Online& o) {
         CObArray d;
         d.Add(o.Device("Y0002"));
         return o.box.OnlineEdit_DeleteDeviceEntity(&o.editor, &d, 0);
       }},
      {"delete variable queued",
       [](Online& o) { return o.box.OnlineEdit_DeleteDeviceEntity(nullptr, o.Device("Y0003"), 99); }},
  };
}

// ---------------------------------------------------------------- gate

TEST(OnlineEditGate, ClosedGateRefusesEveryOperationSilently) {
  // Each row closes the gate in one way and leaves the other conditions open, so a failure points
  // at the condition that was not tested by the code.
  const struct {
    const char* name;
    std::function<void(Online&)> close;
  } gates[] = {
      {"no manager", [](Online& o) { o.box.SetCommManager(nullptr); }},
      {"monitoring off", [](Online& o) { o.comm.MonitorStart(0); }},
      {"PAUSE", [](Online& o) { o.comm.SetPLCMode(33); }},
      {"DEBUG", [](Online& o) { o.comm.SetPLCMode(34); }},
      {"H/W STOP", [](Online& o) { o.comm.SetPLCMode(35); }},
  };
  for (const auto& gate : gates) {
    Online o;
    o.Clean();
    // The download job would report success if it were reached, so a result of 0 below can only
    // come from the gate.
    o.comm.jobResult = 1;
    gate.close(o);
    EXPECT_EQ(o.nm().IsPossibleOnlineEdit(), 0) << gate.name;
    for (const Operation& op : AllOperations()) {
      SCOPED_TRACE(std::string(gate.name) + " / " + op.name);
      EXPECT_EQ(op.run(o), 0);
      EXPECT_TRUE(o.NothingHappened());
      EXPECT_EQ(o.outputs, 0);  // not even the program check ran
      // The operations called with 99 merely queue a variable, but the gate applies to them too:
      // nothing may be left waiting for a later patch.
      EXPECT_TRUE(o.nm().GetInsertVariableQueue().IsEmpty());
      EXPECT_TRUE(o.nm().GetDeleteVariableQueue().IsEmpty());
    }
  }
}

// Modes 31 and 32 both let edits through. An operation shows up in exactly one place: a request, a
// download job or a queue entry.
TEST(OnlineEditGate, RunAndStopPassEveryOperation) {
  for (const int mode : {31, 32}) {
    Online o;
    o.Clean();
    o.comm.jobResult = 1;
    o.comm.SetPLCMode(mode);
    EXPECT_EQ(o.nm().IsPossibleOnlineEdit(), 1);
    std::size_t done = 0;
    for (const Operation& op : AllOperations()) {
      SCOPED_TRACE(std::to_string(mode) + " / " + op.name);
      // Moves past the 100 ms repeat window. A dropped repeat still returns 1, so without this
      // step the result would look right while the total failed to grow.
      o.clock.advance(1000);
      EXPECT_EQ(op.run(o), 1);
      const std::size_t now = o.comm.records.size() + static_cast<std::size_t>(o.comm.jobs.size()) +
                              static_cast<std::size_t>(o.nm().GetInsertVariableQueue().GetSize() +
                                                       o.nm().GetDeleteVariableQueue().GetSize());
      EXPECT_EQ(now, done + 1);
      done = now;
    }
  }
}

// The manager is destroyed at the end of the inner scope. Had the container or the mnemonic
// manager kept its pointer, the delete below would use a dead object.
TEST(OnlineEditGate, DetachedManagerIsNeverTouched) {
  Online o;
  o.Clean();
  {
    auto gone = std::make_unique<RecordingCommManager>();
    gone->MonitorStart(1);
    gone->SetPLCMode(31);
    o.box.SetCommManager(gone.get());
    o.box.SetCommManager(nullptr);  // as the container does before the manager goes
  }
  EXPECT_EQ(o.nm().GetCommManager(), nullptr);
  EXPECT_EQ(o.box.OnlineEdit_DeleteLineComment(&o.editor, 3), 0);
  EXPECT_TRUE(o.boxes.shown().empty());
}

// ---------------------------------------------------------------- question and check

TEST(OnlineEditQuestion, OnlyYesSends) {
  // No and Cancel have the same effect: the operation returns 0 and sends nothing.
  for (const Answer answer : {Answer::No, Answer::Cancel}) {
    Online o;
    o.Clean();
    o.comm.jobResult = 1;
    o.boxes->defaultAnswer = answer;
    std::size_t asked = 0;
    for (const Operation& op : AllOperations()) {
      // Operations that only queue a variable show no box and would succeed here, so they would
      // upset the count of questions.
      if (std::string(op.name).find("queued") != std::string::npos) continue;
      SCOPED_TRACE(op.name);
      o.clock.advance(1000);
      EXPECT_EQ(op.run(o), 0);
      EXPECT_TRUE(o.comm.records.empty());
      EXPECT_TRUE(o.comm.jobs.isEmpty());
      // One more box per operation, so the question comes up exactly once each time, whatever the
      // kind of edit.
      ASSERT_EQ(o.boxes.shown().size(), ++asked);
      EXPECT_EQ(o.boxes.shown().back().text, L("Do you want to write the change to the PLC while it is running?"));
      EXPECT_EQ(o.boxes.shown().back().buttons, kv::Buttons::YesNoCancel);
    }
  }
}

TEST(OnlineEditQuestion, FailingCheckStopsBeforeTheQuestionAndReportsItsLines) {
  Online o;
  o.Rung({"LOAD X0001", "OUT Y0001"});
  o.Rung({"LOAD X0001", "JMP AAA"});  // a jump to no label
  o.nm().RebuildDataList();
  QStringList c{L("x")};
  // The result is 0 without a box: the check comes before the question, and its failure ends the
  // edit there. The single output message carries the lines that explain why.
  EXPECT_EQ(o.box.OnlineEdit_EditLineComment(&o.editor, 0, &c, 0), 0);
  EXPECT_TRUE(o.NothingHappened());
  EXPECT_EQ(o.outputs, 1);
  EXPECT_FALSE(o.output.isEmpty());
  // Deleting variables runs no check.
  o.outputs = 0;
  // The program still holds the faulty jump, yet the delete goes out.
  EXPECT_EQ(o.box.OnlineEdit_DeleteDeviceEntity(&o.editor, o.Device("Y0002"), 0), 1);
  EXPECT_EQ(o.outputs, 0);
  EXPECT_EQ(o.comm.calls(0), QStringList{L("DeleteVariable([Y0002])")});
}

TEST(OnlineEditQuestion, EmptyArraysAreRefused) {
  Online o;
  o.Clean();
  QStringList none;
  CObArray noDevices;
  // Line comments, labels and variables are refused before the question.
  EXPECT_EQ(o.box.OnlineEdit_EditLineComment(&o.editor, 0, &none, 0), 0);
  EXPECT_EQ(o.box.OnlineEdit_EditLabelName(&o.editor, &none, 0), 0);
  EXPECT_EQ(o.box.OnlineEdit_EditDeviceEntity(&o.editor, &noDevices, 0), 0);
  EXPECT_EQ(o.box.OnlineEdit_DeleteDeviceEntity(&o.editor, &noDevices, 0), 0);
  EXPECT_EQ(o.boxes.shown().size(), 0u);
  // Rung comments only after it.
  EXPECT_EQ(o.box.OnlineEdit_EditRungComment(&o.editor, 0, 0, &none, 0), 0);
  // The one box seen here belongs to the rung comment call; the four calls before it added none.
  EXPECT_EQ(o.boxes.shown().size(), 1u);
  EXPECT_TRUE(o.comm.records.empty());
}

TEST(OnlineEditQuestion, RangesRunningBackwardsAreRefused) {
  Online o;
  o.Clean();
  // Only a start above the end is refused. Equal ends are a valid range: deleting line comment 8
  // alone is sent as 8 to 8, and a patch from 0x10 to 0x10 is accepted as well.
  EXPECT_EQ(o.box.OnlineEdit_DeleteLineComment(&o.editor, 5, 4), 0);
  EXPECT_EQ(o.box.OnlineEdit_DeleteRungComment(&o.editor, 5, 0, 4, 0), 0);
  EXPECT_EQ(o.box.OnlineEdit_DeleteLabelName(&o.editor, 5, 4), 0);
  CObArray blocks;
  EXPECT_EQ(o.box.OnlineEdit_EditProgramPatch(&o.editor, 5, 4, &blocks), 0);
  EXPECT_TRUE(o.comm.records.empty());
}

// ---------------------------------------------------------------- repeat drop

TEST(OnlineEditRepeat, SingleCommentEditsWithin100msAreDropped) {
  Online o;
  o.Clean();
  EXPECT_EQ(o.box.OnlineEdit_EditLineComment(&o.editor, 0, L("a"), 0), 1);
  o.clock.advance(50);
  // A dropped repeat reports 1 like a sent one, so the caller cannot tell them apart; the number
  // of records shows the difference.
  EXPECT_EQ(o.box.OnlineEdit_EditLineComment(&o.editor, 0, L("b"), 0), 1);  // dropped
  EXPECT_EQ(o.comm.records.size(), 1u);
  // The rung-comment form keeps its own time stamp.
  EXPECT_EQ(o.box.OnlineEdit_EditRungComment(&o.editor, 0, 0, L("r"), 0), 1);
  EXPECT_EQ(o.comm.records.size(), 2u);
  o.clock.advance(50);  // 100 ms after the first line comment
  // Exactly 100 ms is enough, so the window excludes its upper end. It also shows that the dropped
  // edit at 50 ms did not renew the stamp, otherwise only 50 ms would have passed and this edit
  // would be dropped too.
  EXPECT_EQ(o.box.OnlineEdit_EditLineComment(&o.editor, 0, L("c"), 0), 1);
  EXPECT_EQ(o.comm.records.size(), 3u);
  o.clock.advance(40);  // 90 ms after the rung comment
  EXPECT_EQ(o.box.OnlineEdit_EditRungComment(&o.editor, 0, 0, L("s"), 0), 1);
  EXPECT_EQ(o.comm.records.size(), 3u);
  o.clock.advance(60);  // 150 ms
  EXPECT_EQ(o.box.OnlineEdit_EditRungComment(&o.editor, 0, 0, L("t"), 0), 1);
  EXPECT_EQ(o.comm.records.size(), 4u);
  // 0000 is the step and 63 the code of "c". The third request carries the third text, so "b" was
  // lost for good and not sent late.
  EXPECT_EQ(o.comm.calls(2), QStringList{L("InsertLineComment([\"000063") + kCr + L("\"])")});
}

// ---------------------------------------------------------------- texts

TEST(OnlineEditTexts, RequestsCarryTheControllerTexts) {
  Online on;
  on.Clean();
  // A line comment is sent as the step in four hex digits, the bytes of the text in hex, and a
  // carriage return: "AB" at 0x12 gives 0012, 41, 42. Korean text goes out in its two-byte EUC-KR
  // codes, so the two syllables give C7D1 and B1DB.
  const struct {
    const char* name;
    std::function<int(Online&)> run;
    QString call;
  } rows[] = {
      {"line comment AB at 0x12", [](Online& o) { return o.box.OnlineEdit_EditLineComment(&o.editor, 0x12, L("AB"), 0); },
       L("InsertLineComment([\"00124142") + kCr + L("\"])")},
      {"Korean line comment",
       [](Online& o) {
         QStringList c{L("한글")};
         return o.box.OnlineEdit_EditLineComment(&o.editor, 0x1A2B, &c, 0);
       },
       L("InsertLineComment([\"1A2BC7D1B1DB") + kCr + L("\"])")},
      {"rung comments numbered",
       [](Online& o) {
         // A rung comment has one more hex digit after the step, its number at that step. An array
         // counts up from the number given: starting at 0xD, the three texts get D, E and F.
         QStringList c{L("A"), L("B"), L("C")};
         return o.box.OnlineEdit_EditRungComment(&o.editor, 0x30, 0xD, &c, 0);
       },
       L("InsertRungComment([\"0030D41") + kCr + L("\", \"0030E42") + kCr + L("\", \"0030F43") + kCr + L("\"])")},
      {"rung comment edited",
       [](Online& o) {
         QStringList c{L("A")};
         return o.box.OnlineEdit_EditRungComment(&o.editor, 7, 2, &c, 1);
       },
       L("EditRungComment([\"0007241") + kCr + L("\"])")},
      {"single label", [](Online& o) { return o.box.OnlineEdit_EditLabelName(&o.editor, 5, L("LOOP"), 0); },
       L("InsertLabel([\"05LOOP") + kCr + L("\"])")},
      {"single label edited", [](Online& o) { return o.box.OnlineEdit_EditLabelName(&o.editor, 0x1F, L("X"), 1); },
       L("EditLabel([\"1FX") + kCr + L("\"])")},
      {"rung comment range", [](Online& o) { return o.box.OnlineEdit_DeleteRungComment(&o.editor, 4, 1, 9, 3); },
       L("DeleteRungComment(4, 1, 9, 3)")},
      {"one rung comment", [](Online& o) { return o.box.OnlineEdit_DeleteRungComment(&o.editor, 6, 2); },
       L("DeleteRungComment(6, 2, 6, 2)")},
      {"one line comment", [](Online& o) { return o.box.OnlineEdit_DeleteLineComment(&o.editor, 8); },
       L("DeleteLineComment(8, 8)")},
      {"one label number", [](Online& o) { return o.box.OnlineEdit_DeleteLabelName(&o.editor, 3); },
       L("DeleteLabel(3, 3)")},
      {"variables edited",
       [](Online& o) { return o.box.OnlineEdit_EditDeviceEntity(&o.editor, o.Device("Y0002"), 1); },
       L("EditVariable([Y0002])")},
      {"variables inserted",
       [](Online& o) { return o.box.OnlineEdit_EditDeviceEntity(&o.editor, o.Device("Y0003"), 0); },
       L("InsertVariable([Y0003])")},
  };
  Online& o = on;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Several rows use the single comment forms, whose repeats within 100 ms are dropped. Clearing
    // the records then makes index 0 this row's request.
    o.clock.advance(1000);
    o.comm.records.clear();
    EXPECT_EQ(row.run(o), 1);
    ASSERT_EQ(o.comm.records.size(), 1u);
    EXPECT_EQ(o.comm.calls(0), QStringList{row.call});
    EXPECT_EQ(o.comm.records[0].flag, 1);
    // Fatal, because the chain is dereferenced in the next lines.
    ASSERT_NE(o.comm.chain(0), nullptr);
    EXPECT_EQ(o.comm.chain(0)->GetReceiveWindow(), &o.editor);
    // The reply ID marks the answer as that of an online edit, and the receive window is the
    // editor that asked for it.
    EXPECT_EQ(o.comm.chain(0)->GetCommData(0)->GetReplyID(), kv::UM_REPLY_ONLINE_EDIT);
  }
}

TEST(OnlineEditTexts, CommentArraysAreEmptiedAndResultsFollowWriteComm) {
  Online o;
  o.Clean();
  QStringList lines{L("a"), L("b")};
  EXPECT_EQ(o.box.OnlineEdit_EditLineComment(nullptr, 1, &lines, 0), 1);
  EXPECT_TRUE(lines.isEmpty());
  EXPECT_EQ(o.comm.chain(0)->GetReceiveWindow(), nullptr);  // a null window is passed on as it is
  QStringList rungs{L("r")};
  // Makes the next WriteComm fail. The entry is used up by that call, which is why the delete
  // further down succeeds again.
  o.comm.writeCommResults.push_back(0);
  EXPECT_EQ(o.box.OnlineEdit_EditRungComment(&o.editor, 1, 0, &rungs, 0), 0);
  // The caller's array is emptied even though the request was refused. A refused program patch
  // differs: it leaves the block array as it was.
  EXPECT_TRUE(rungs.isEmpty());
  CObArray devices;
  devices.Add(o.Device("Y0002"));
  EXPECT_EQ(o.box.OnlineEdit_DeleteDeviceEntity(&o.editor, &devices, 0), 1);
  EXPECT_TRUE(devices.IsEmpty());
}

// ---------------------------------------------------------------- program patch

// A program whose steps 0x10.. hold a rung comment, a LABEL rung and a rung
// with a line comment, followed by a rung comment at the end of the edited
// range and one further on.
struct PatchProgram : Online {
  // Block indices used by the tests: 0 the 16-step filler, 1 "head", 2 the LABEL rung, 3 the rung
  // with line comment "lc", 4 "next", 5 a plain rung, 6 "far", 7 the jump to AAA. Adding a block
  // in between shifts them all.
  PatchProgram() {
    RungOf({Nop(16)});
    Comment("head");
    Rung({"LABEL AAA"});
    Rung({"LOAD X0001", "OUT Y0001"});
    Comment("next");
    Rung({"LOAD X0002", "OUT Y0002"});
    Comment("far");
    Rung({"LOAD X0001", "JMP AAA"});
    LineComment(At(3, 0), "lc");
    nm().RebuildDataList();
    // EXPECT and not ASSERT, because a fatal assertion returns from the function and cannot be
    // used in a constructor.
    EXPECT_EQ(nm().DownloadProgramCheck(0), 1);  // fills the label table
    outputs = 0;
    // Holds pointers to the program's own blocks 1 to 3, so the edit begins with the rung comment
    // "head" and ends just before "next".
    for (int i = 1; i <= 3; ++i) edited.Add(nm().GetBlockNmemonicDataFromIndex(i));
  }
  // Step at which "next" starts, which is one past the last step of the edited blocks.
  int EndOfEdit() { return nm().GetBlockNmemonicDataFromIndex(4)->GetBlockStartStepNo(); }
  CObArray edited;
};

TEST(OnlineEditPatch, ChainHoldsEveryPartInOrder) {
  PatchProgram p;
  ASSERT_EQ(p.nm().GetBlockNmemonicDataFromIndex(1)->GetBlockStartStepNo(), 0x10);
  // Adding a label and deleting it again leaves number 9 on the list of deleted labels, which
  // gives the chain its DeleteLabel(9, 9) part.
  p.labels.AddLabel(L("OLD"), 9);
  p.labels.DeleteLabel(9, 1);
  // 99 puts the variable in a queue without sending it. The next patch takes the queued variables
  // along.
  ASSERT_EQ(p.box.OnlineEdit_EditDeviceEntity(nullptr, p.Device("Y0002"), 99), 1);
  ASSERT_EQ(p.box.OnlineEdit_DeleteDeviceEntity(nullptr, p.Device("Y0003"), 99), 1);
  EXPECT_TRUE(p.comm.records.empty());

  // The range names the steps to be replaced in the controller, while the blocks supply the new
  // contents. The two lengths need not agree.
  EXPECT_EQ(p.box.OnlineEdit_EditProgramPatch(&p.editor, 0x10, 0x20, &p.edited), 1);
  ASSERT_EQ(p.comm.records.size(), 1u);
  const QString label = p.labels.GetEntity(L("AAA"))->GetDownloadCode();
  // Blocks 2 and 3 supply the codes, in program order. The rung comment in block 1 has no code and
  // travels in a separate part.
  const QStringList program{p.At(2, 0)->GetDownloadCode(), p.At(3, 0)->GetDownloadCode(),
                            p.At(3, 1)->GetDownloadCode()};
  const QString lc = QString::asprintf("%04X", p.At(3, 0)->GetRealStepNo()) + L("6C63") + kCr;
  const QString end = QString::asprintf("%04X", p.EndOfEdit());
  // The order is part of the expectation. Old rung comments go first, from 16/0 to 32/15, which
  // takes in every one-digit number at the end step. That is why "next", at the end of the edit,
  // is sent again along with "head", while "far" lies beyond it and is left alone.
  const QStringList expected{
      L("DeleteRungComment(16, 0, 32, 15)"),
      L("ProgramPatch(16, 32, [\"") + program.join(L("\", \"")) + L("\"])"),
      L("InsertLabel([\"") + label + L("\"])"),
      L("DeleteLabel(9, 9)"),
      L("InsertLineComment([\"") + lc + L("\"])"),
      L("InsertRungComment([\"00100") + L("68656164") + kCr + L("\", \"") + end + L("0") + L("6E657874") + kCr +
          L("\"])"),
      L("InsertVariable([Y0002])"),
      L("DeleteVariable([Y0003])"),
  };
  EXPECT_EQ(p.comm.calls(0), expected);
  EXPECT_EQ(p.comm.records[0].flag, 1);
  const CVRKMakeCommEx* chain = p.comm.chain(0);
  ASSERT_NE(chain, nullptr);
  EXPECT_EQ(chain->GetReceiveWindow(), &p.editor);
  for (int i = 0; i < chain->GetCommDataSize(); ++i) {
    EXPECT_EQ(chain->GetCommData(i)->GetReplyID(), kv::UM_REPLY_ONLINE_EDIT) << i;
  }
  // After a successful send the block array, the deleted label numbers and both queues are empty,
  // so the next patch does not repeat them.
  EXPECT_TRUE(p.edited.IsEmpty());
  EXPECT_EQ(p.labels.GetDeleteLabelCount(), 0);
  EXPECT_TRUE(p.nm().GetInsertVariableQueue().IsEmpty());
  EXPECT_TRUE(p.nm().GetDeleteVariableQueue().IsEmpty());
}

TEST(OnlineEditPatch, OptionalPartsAreLeftOutAndARefusedChainKeepsTheBlocks) {
  PatchProgram p;
  CObArray one;
  // The rung comments "next" and "far" are not in the array. They are found in the program by
  // their steps, the block's start and its end.
  one.Add(p.nm().GetBlockNmemonicDataFromIndex(5));  // LOAD X0002, OUT Y0002: no label, no line comment
  const int from = p.nm().GetBlockNmemonicDataFromIndex(5)->GetBlockStartStepNo();
  const int to = from + p.nm().GetBlockNmemonicDataFromIndex(5)->GetBlockStepCount();
  p.comm.writeCommResults.push_back(0);
  EXPECT_EQ(p.box.OnlineEdit_EditProgramPatch(&p.editor, from, to, &one), 0);
  ASSERT_EQ(p.comm.records.size(), 1u);
  // The rung comments at the block's start and at its end go with it.
  ASSERT_EQ(p.comm.calls(0).size(), 3);
  EXPECT_TRUE(p.comm.calls(0)[0].startsWith(L("DeleteRungComment(")));
  EXPECT_TRUE(p.comm.calls(0)[1].startsWith(L("ProgramPatch(")));
  EXPECT_EQ(p.comm.calls(0)[2], L("InsertRungComment([\"") + QString::asprintf("%04X", from) + L("0") + L("6E657874") +
                                    kCr + L("\", \"") + QString::asprintf("%04X", to) + L("0") + L("666172") + kCr +
                                    L("\"])"));
  // The chain was refused, so the caller still has its block and can try again.
  EXPECT_EQ(one.GetSize(), 1);

  // No block: the rung comments at fromStep only; an insert of nothing.
  CObArray none;
  // With equal ends and no blocks the patch part is still sent, with an empty list, and "head" at
  // step 0x10 is restored once, not once for each end.
  EXPECT_EQ(p.box.OnlineEdit_EditProgramPatch(&p.editor, 0x10, 0x10, &none), 1);
  EXPECT_EQ(p.comm.calls(1), (QStringList{L("DeleteRungComment(16, 0, 16, 15)"), L("ProgramPatch(16, 16, [])"),
                                          L("InsertRungComment([\"00100") + L("68656164") + kCr + L("\"])")}));
}

TEST(OnlineEditPatch, LabelMissingFromTheTableSendsNothing) {
  PatchProgram p;
  // Lives on the stack and never joins the program, so the check still passes; the edit fails
  // later, when the label's number is looked up in the table.
  Block stray;  // a LABEL the program (and so the table) does not hold
  stray.SetBlockKind(Block::kKindRung);
  stray.GetRealNmemonicDataList()->Add(p.I("LABEL BBB"));
  CObArray blocks;
  blocks.Add(&stray);
  EXPECT_EQ(p.box.OnlineEdit_EditProgramPatch(&p.editor, 0x10, 0x11, &blocks), 0);
  EXPECT_TRUE(p.comm.records.empty());
  EXPECT_EQ(blocks.GetSize(), 1);
}

TEST(OnlineEditPatch, ChangedLabelTableTurnsIntoAFullDownload) {
  PatchProgram p;
  p.labels.AddLabel(L("OLD"), 9);
  p.labels.DeleteLabel(9, 1);
  ASSERT_EQ(p.box.OnlineEdit_EditDeviceEntity(nullptr, p.Device("Y0002"), 99), 1);
  ASSERT_EQ(p.box.OnlineEdit_DeleteDeviceEntity(nullptr, p.Device("Y0003"), 99), 1);
  // Renaming only the table entry leaves the program using AAA. The patch notices the mismatch and
  // hands over to the full download.
  p.labels.EditLabel(L("AAA"), L("ZZZ"));  // the table no longer matches the program
  p.comm.jobResult = 1;
  EXPECT_EQ(p.box.OnlineEdit_EditProgramPatch(&p.editor, 0x10, 0x20, &p.edited), 1);
  // The download goes through its own check and question, so one edit causes two of each here.
  EXPECT_EQ(p.boxes.shown().size(), 2u);  // asked again for the download
  EXPECT_EQ(p.outputs, 2);                // and checked again
  EXPECT_TRUE(p.comm.records.empty());
  EXPECT_EQ(p.comm.jobs, QStringList{L("DoDownload(window, 1)")});
  EXPECT_EQ(p.nm().IsLabelChanged(), 0);
  // The queues and the deleted label numbers are emptied although no request carried them: a
  // started download takes the place of the whole chain.
  EXPECT_TRUE(p.nm().GetInsertVariableQueue().IsEmpty());
  EXPECT_TRUE(p.nm().GetDeleteVariableQueue().IsEmpty());
  EXPECT_EQ(p.labels.GetDeleteLabelCount(), 0);
  // AAA is back, because the table has been filled again from the program.
  ASSERT_NE(p.labels.GetEntity(L("AAA")), nullptr);
}

TEST(OnlineEditPatch, DownloadNotStartedKeepsTheDeletedLabelNumbers) {
  PatchProgram p;
  p.labels.AddLabel(L("OLD"), 9);
  p.labels.DeleteLabel(9, 1);
  // The attempt is recorded as a job even though it does not start. The deleted number 9 then
  // stays on the list until a download does start, as the second call shows.
  p.comm.jobResult = 0;  // a job is running
  EXPECT_EQ(p.box.OnlineEdit_EditProgramDownload(&p.editor), 0);
  EXPECT_EQ(p.comm.jobs, QStringList{L("DoDownload(window, 1)")});
  EXPECT_EQ(p.labels.GetDeleteLabelCount(), 1);
  p.comm.jobResult = 1;
  EXPECT_EQ(p.box.OnlineEdit_EditProgramDownload(nullptr), 1);
  EXPECT_EQ(p.comm.jobs.last(), L("DoDownload(null, 1)"));
  EXPECT_EQ(p.labels.GetDeleteLabelCount(), 0);
}

// ---------------------------------------------------------------- queues

TEST(OnlineEditQueues, LastChangeOfADeviceWins) {
  PatchProgram p;
  CVRKDeviceEntity* y2 = p.Device("Y0002");
  CVRKDeviceEntity* y3 = p.Device("Y0003");
  EXPECT_EQ(p.box.OnlineEdit_EditDeviceEntity(nullptr, y2, 99), 1);
  EXPECT_EQ(p.box.OnlineEdit_EditDeviceEntity(nullptr, y3, 99), 1);
  // Moves Y0002 from the insert queue to the delete queue. A device waits in one queue at a time,
  // so the controller is not told to insert and delete it in the same patch.
  EXPECT_EQ(p.box.OnlineEdit_DeleteDeviceEntity(nullptr, y2, 99), 1);
  EXPECT_EQ(p.box.OnlineEdit_EditDeviceEntity(nullptr, y3, 99), 1);  // again: still once
  EXPECT_TRUE(p.boxes.shown().empty());
  EXPECT_EQ(p.outputs, 0);
  ASSERT_EQ(p.nm().GetInsertVariableQueue().GetSize(), 1);
  EXPECT_EQ(p.nm().GetInsertVariableQueue().GetAt(0), y3);
  ASSERT_EQ(p.nm().GetDeleteVariableQueue().GetSize(), 1);
  EXPECT_EQ(p.nm().GetDeleteVariableQueue().GetAt(0), y2);

  // Takes the device out of the queue without putting it in the delete queue: the patch below
  // names only Y0002.
  p.nm().DeleteDeviceEntityQueue(y3);
  EXPECT_TRUE(p.nm().GetInsertVariableQueue().IsEmpty());
  CObArray none;
  // An empty patch is enough to send what the queues hold.
  EXPECT_EQ(p.box.OnlineEdit_EditProgramPatch(&p.editor, 0x10, 0x10, &none), 1);
  const QStringList calls = p.comm.calls(0);
  EXPECT_EQ(calls.last(), L("DeleteVariable([Y0002])"));
  EXPECT_EQ(calls.filter(L("InsertVariable")).size(), 0);
}

// ---------------------------------------------------------------- end to end

// The simulated controller holds the project's program; an edit grows a rung
// from 3 to 5 steps and the patch of its old range is sent for real.
TEST(OnlineEditEndToEnd, PatchMakesTheControllerMatchTheProject) {
  Online o;
  // Declared after the fixture and so destroyed before it. The container must therefore let go of
  // this manager before the test ends.
  kv::testing::ManualSimConnection connection(&o.cat.c.map, &o.cat.cmd);
  ASSERT_TRUE(connection.ConnectEditingWhileRunning());
  const auto& sim = connection.sim;
  const auto& frame = connection.frame;
  CVRKCommManager& real = connection.manager;
  o.box.SetCommManager(&real);

  o.Rung({"LOAD X0001", "OUT Y0001"});
  Block* grown = o.Rung({"LOAD X0002", "AND X0003", "OUT Y0002"});
  o.Rung({"LOAD X0003", "OUT Y0003"});
  o.LineComment(o.At(2, 0), "after");
  o.nm().RebuildDataList();
  // Read before the edit, because the patch needs the range as the controller still has it. The
  // first rung takes steps 0 and 1, so from is 2, oldTo is 5 and the commented rung begins at step
  // 5.
  const int from = grown->GetBlockStartStepNo();
  const int oldTo = from + grown->GetBlockStepCount();
  const int after = o.At(2, 0)->GetRealStepNo();

  // The controller starts with the same program and line comment.
  std::vector<kv::comm::SimController::Instruction> image;
  for (int b = 0; b < o.nm().GetBlockCount(); ++b) {
    for (int k = 0; k < o.nm().GetBlockNmemonicDataFromIndex(b)->GetDataCount(); ++k) {
      Instr* data = o.At(b, k);
      image.emplace_back(data->GetRealStepNo(), data->GetStepCount(), data->GetDownloadCode().toLatin1());
    }
  }
  sim->setProgram(image);
  sim->setLineComment(after, QByteArrayLiteral("after\r"));
  // Equal checksums at the start give the comparison after the patch its meaning.
  ASSERT_EQ(sim->checksum(), o.nm().GetProgramCRC());

  // The edit: the middle rung grows from 3 to 5 steps.
  ASSERT_EQ(oldTo - from, 3);
  // Both go in at index 1, so the second ends up first: LOAD X0002, ANDN X0005, AND X0004, AND
  // X0003, OUT Y0002.
  grown->GetRealNmemonicDataList()->InsertAt(1, o.I("AND X0004"));
  grown->GetRealNmemonicDataList()->InsertAt(1, o.I("ANDN X0005"));
  // Renumbers the steps. The middle rung now ends at 7, but the patch below still names the old
  // end, 5.
  o.nm().RebuildDataList();
  ASSERT_EQ(grown->GetBlockStepCount(), oldTo - from + 2) << "the edit must grow the rung by 2 steps";
  ASSERT_NE(sim->checksum(), o.nm().GetProgramCRC());

  CObArray edited;
  edited.Add(grown);
  ASSERT_EQ(o.box.OnlineEdit_EditProgramPatch(&o.editor, from, oldTo, &edited), 1);
  // The call above only starts the transfer; pumping carries it through. The limit of 100 rounds
  // makes a missing reply fail the next assertion and not hang the test.
  for (int i = 0; i < 100 && frame.messages.empty(); ++i) real.pump();
  ASSERT_EQ(frame.messages, std::vector<int>{kv::UM_COMM_REPLY});
  ASSERT_EQ(frame.chains.size(), 1u);
  ASSERT_NE(frame.chains[0], nullptr);
  EXPECT_EQ(frame.chains[0]->IsSendedPackitOK(), 1);
  EXPECT_EQ(frame.chains[0]->GetFirstReplyID(), kv::UM_REPLY_ONLINE_EDIT);
  EXPECT_EQ(sim->checksum(), o.nm().GetProgramCRC());
  // The array held only the middle rung, so no line comment was sent. The controller itself moved
  // its comment by the two added steps, from 5 to 7.
  const auto lines = sim->lineComments();
  EXPECT_EQ(lines.count(after), 0u);
  ASSERT_EQ(lines.count(after + 2), 1u);
  EXPECT_EQ(lines.at(after + 2), QByteArrayLiteral("after\r"));

  // In PAUSE nothing reaches the controller.
  sim->clearLog();
  real.SetPLCMode(33);
  EXPECT_EQ(o.box.OnlineEdit_DeleteLineComment(&o.editor, after + 2), 0);
  // No write was started, and the extra pump shows that none was left waiting: the frame still has
  // just the reply to the patch.
  EXPECT_EQ(real.IsWriteCommThread(), 0);
  real.pump();
  EXPECT_EQ(frame.messages.size(), 1u);
  EXPECT_EQ(sim->lineComments().count(after + 2), 1u);
  // Detached first, so that the container does not point to a manager that is disconnected and
  // then destroyed with the connection.
  o.box.SetCommManager(nullptr);
  real.DisConnect();
}

}  // namespace
