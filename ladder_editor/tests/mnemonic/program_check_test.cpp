// The program check before download, the constant-radix and device-name
// display changes, and the manager's small lookups.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "foundation/app_command/testing/catalogue_fixture.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/device_map/VRKUsedDeviceEntity.h"
#include "foundation/shared_data/VRKLadderLabelData.h"
#include "foundation/shared_data/VRKLadderLabelManager.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/testing/analysed_instruction.h"
#include "ladder_editor/testing/ladder_drawing.h"
#include "platform/message_traits.h"
#include "platform/settings.h"
#include "platform/testing/test_support.h"

namespace {

using Block = CVRKBlockNmemonicData;
using Instr = CVRKRealNmemonicData;

QString L(const char* s) { return QString::fromLatin1(s); }

// A program container over the small operand controller, whose instruction
// list is filled block by block with instructions the catalogue analyses.
// The main window copies the lines of every UM_OUTPUT_LINES.
struct Program {
  // Wires the container to the fixture's device map, command catalogue and label table, then
  // listens on the main window. The handler captures this, so a Program must stay where it was
  // built. Tests that need other limits or options change them after construction and before
  // Check.
  Program() {
    cat.AddLabel(100, "F1", {1, 0});  // lets the catalogue read FUNC and FCALL of F1
    // The setting goes through the application-wide profile, which is not part of this object.
    // Writing 0 here keeps a 1 left by an earlier table row from turning the dual-coil warning
    // into an error in the next program.
    DualCoil(0);
    box.SetDeviceContainer(&cat.c.map);
    box.SetAppCommand(&cat.cmd);
    box.SetLadderLabelManager(&labels);
    // High enough that the step limit plays no part in ordinary tests; the two size rows of the
    // outcome table lower it to 2 and 3.
    box.SetMaxSteps(8000);
    main.receiver.handler = [this](const kv::testing::ReceivedMessage& m) -> qintptr {
      if (m.message != kv::UM_OUTPUT_LINES) return 0;
      ++sends;
      wParam = m.args<kv::wm::UM_OUTPUT_LINES>().wParam;
      // Copies the list out through the pointer carried by the message, so the tests can still
      // compare it after DownloadProgramCheck has returned.
      lines = *m.args<kv::wm::UM_OUTPUT_LINES>().lParam;
      return 0;
    };
  }

  CVRKLadderCmtNMManager& nm() { return *box.GetLadderCmtNMManager(); }

  // One instruction as the catalogue reads the text; its operand records
  // live as long as the program.
  Instr* I(const char* text) {
    // The records created for the operands go into the operands vector. The instruction itself
    // comes back as a raw pointer: tests hand it to a block, and the one test that doesn't
    // (ReplaceOperand) deletes it itself.
    return kv::testing::AnalysedInstruction(cat.cmd, L(text), operands);
  }
  // A NOP filler of the given step count.
  static Instr* Nop(int steps) {
    // Built by hand instead of through the catalogue, so one instruction can cover as many steps
    // as a test wants. Nop(10) followed by a coil puts that coil at step 10.
    auto* data = new Instr;
    data->SetCommandName(L("NOP"));
    data->SetStepCount(steps);
    data->SetDownloadCode(L("0000"));
    return data;
  }
  Block* RungOf(std::initializer_list<Instr*> instrs, int ok = 1, int lineCount = 1) {
    auto* block = new Block;
    block->SetBlockKind(Block::kKindRung);
    block->SetBlockStartLineNo(line);
    line += lineCount;
    // The end line is inclusive, hence the minus one after line has already moved on to the next
    // free row.
    block->SetBlockEndLineNo(line - 1);
    block->SetIsRungOK(ok);
    for (Instr* data : instrs) block->GetRealNmemonicDataList()->Add(data);
    nm().GetBlockNmemonicDataList()->Add(block);
    return block;
  }
  Block* Rung(std::initializer_list<const char*> texts, int ok = 1, int lineCount = 1) {
    // The empty block joins the manager's list first and is filled afterwards through the same
    // pointer, so the line bookkeeping stays in RungOf alone.
    Block* block = RungOf({}, ok, lineCount);
    for (const char* text : texts) block->GetRealNmemonicDataList()->Add(I(text));
    return block;
  }
  Block* Comment(const char* text = "note") {
    auto* block = new Block;
    block->SetBlockKind(Block::kKindRungComment);
    block->SetBlockStartLineNo(line);
    // A comment takes exactly one line: start and end are equal, and the increment leaves line on
    // the row below. It holds no instructions and so adds no steps.
    block->SetBlockEndLineNo(line++);
    block->SetRungComment(L(text));
    block->SetIsRungOK(1);
    nm().GetBlockNmemonicDataList()->Add(block);
    return block;
  }
  // Appends a block that belongs to no ladder line. It sets neither start nor end line and leaves
  // the line counter alone, so blocks added later are numbered as if it were not there.
  Block* Plain(std::initializer_list<Instr*> instrs) {
    auto* block = new Block;
    block->SetBlockKind(Block::kKindPlain);
    block->SetIsRungOK(1);
    for (Instr* data : instrs) block->GetRealNmemonicDataList()->Add(data);
    nm().GetBlockNmemonicDataList()->Add(block);
    return block;
  }

  // Binds the instruction to cells of its own, one per operand, as the
  // converter does: each cell holds the operand record the instruction uses.
  std::vector<CDiagramEntity*> Bind(Instr* data) {
    std::vector<CDiagramEntity*> made;
    for (int k = 0; k < data->GetUsedDeviceEntityCount(); ++k) {
      // Cells are held by pointer so that the raw pointers returned here, and those stored in the
      // instruction, stay valid when the vector grows during later calls.
      cells.push_back(std::make_unique<CDiagramEntity>());
      CDiagramEntity* cell = cells.back().get();
      // The cell's record is filled from the instruction's current one before the instruction is
      // redirected to it. With the two steps swapped, the source would already be the cell's own
      // record and the operand data would be lost.
      cell->GetUsedDeviceEntity()->SetUsedDeviceEntity(data->GetUsedDeviceEntity(k));
      data->SetUsedDeviceEntity(k, cell->GetUsedDeviceEntity());
      data->SetDiagramEntity(k, cell);
      made.push_back(cell);
    }
    return made;
  }
  // The block index counts every block in the order added, comments and plain blocks included, so
  // a test that deletes a block has to shift the indices it uses afterwards.
  Instr* At(int block, int k) { return nm().GetBlockNmemonicDataFromIndex(block)->GetAtData(k); }
  void DualCoil(int v) {
    kv::Profile::application().writeInt(QStringLiteral("EXAM_OPTION"), QStringLiteral("DUAL_COIL"), v);
  }

  // Runs the check and leaves its results in lines and wParam. Both are reset first, so a run that
  // sends nothing can't pass on old values; -1 differs from the 0 and 1 a sent message carries.
  // The sends counter is not reset and adds up over the life of the program.
  int Check() {
    lines.clear();
    wParam = -1;
    return nm().DownloadProgramCheck(0);
  }

  // Member order matters here. The container is given the addresses of the catalogue and the label
  // table, so both are declared before it and destroyed after it.
  kv::testing::ScopedMainWindow main;
  appcmd_test::Catalogue cat;
  CVRKLadderLabelManager labels;
  CVRKLadderEntityContainer box;
  std::vector<std::unique_ptr<CVRKUsedDeviceEntity>> operands;
  std::vector<std::unique_ptr<CDiagramEntity>> cells;
  // Next free ladder line, advanced by RungOf and Comment. Tests that also draw cells must place
  // the drawing on the lines their rungs receive from this counter.
  int line = 0;
  int sends = 0;
  int wParam = -1;
  QStringList lines;
};


// These two lines close the output of a run that returns 1, and that includes a run with warnings.
// A run that returns 0 ends with its last error.
const QString kDone = QStringLiteral("The program checking has been completed.");
const QString kNoError = QStringLiteral("There is no error detected.");

// ---------------------------------------------------------------- outcomes

struct Outcome {
  const char* name;
  // Fills a freshly constructed program; it may also change the container, as the size rows do
  // with SetMaxSteps.
  std::function<void(Program&)> build;
  std::vector<const char*> lines;  // the closing lines are added when clean
  // Expected both as the return value of the check and as the wParam of the message.
  int result;
  // Value written to the DUAL_COIL option before the check: with 0 a repeated coil is a warning
  // and the result stays 1, with 1 the same program gives an error and 0.
  int dualCoil = 0;
};

// Runs each small program through a full check and compares the whole message list, so an extra,
// missing or reordered line fails the row as well.
TEST(ProgramCheck, OutcomeTable) {
  // Builds a program of single-instruction rungs: one that opens a routine, the instruction under
  // test, and one that closes whatever routine is open by then. A TINT inside a subroutine is
  // closed with IRET because the state has moved to the interrupt routine; with a fitting closer,
  // the row shows just the errors of the tested instruction.
  const auto state = [](const char* opener, const char* tested, const char* closer) {
    // Captured by value because the returned function runs long after this call's parameters are
    // gone.
    return [=](Program& p) {
      p.Rung({opener});
      p.Rung({tested});
      if (closer != nullptr) p.Rung({closer});
    };
  };
  const std::vector<Outcome> rows = {
      {"clean", [](Program& p) { p.Rung({"LOAD X0001", "OUT Y0001"}); }, {}, 1},
      {"dual coil as warning",
       [](Program& p) { p.RungOf({Program::Nop(10), p.I("OUT Y0001"), Program::Nop(9), p.I("OUT Y0001")}); },
       {"(Warning) Dual-coil: 20 step Y0001 devices"}, 1},
      {"dual coil as error",
       [](Program& p) { p.RungOf({Program::Nop(10), p.I("OUT Y0001"), Program::Nop(9), p.I("OUT Y0001")}); },
       {"(Error) Dual-coil: 20 step Y0001 devices"}, 0, 1},
      {"three coils of one device",
       [](Program& p) {
         // Steps: the first coil is at 10, the second at 20. The next rung starts at 21, its
         // filler ends at 29, TON takes 30 to 34 and OUT Y0002 is at 35, so the third Y0001 lands
         // on 36. Each repeat gets its own line, while the first use at 10 is not reported.
         p.RungOf({Program::Nop(10), p.I("OUT Y0001"), Program::Nop(9), p.I("OUT Y0001")});
         p.RungOf({Program::Nop(9), p.I("TON T0001 100"), p.I("OUT Y0002")});
         p.RungOf({p.I("OUT Y0001")});
       },
       {"(Warning) Dual-coil: 20 step Y0001 devices", "(Warning) Dual-coil: 36 step Y0001 devices"}, 1},
      {"17 rung comments",
       [](Program& p) {
         // The filler moves the comments to step 40. As comments take no steps, all 17 belong to
         // that same step, one more than the 16 allowed.
         p.RungOf({Program::Nop(40)});
         for (int i = 0; i < 17; ++i) p.Comment();
         p.Rung({"LOAD X0001", "OUT Y0001"});
       },
       {"(Error):The 17 of rung comment has been found in 40 step. It is permitted maximum 16 rungs per one step."}, 0},
      {"18 rung comments",
       [](Program& p) {
         // Past the limit each further comment adds a line of its own with the running count, so
         // 18 comments give one line for 17 and one for 18.
         p.RungOf({Program::Nop(40)});
         for (int i = 0; i < 18; ++i) p.Comment();
         p.Rung({"LOAD X0001", "OUT Y0001"});
       },
       {"(Error):The 17 of rung comment has been found in 40 step. It is permitted maximum 16 rungs per one step.",
        "(Error):The 18 of rung comment has been found in 40 step. It is permitted maximum 16 rungs per one step."},
       0},
      {"16 rung comments, a rung, 16 more",
       [](Program& p) {
         // The count is kept per step, not per program: 16 comments belong to step 0, the rung
         // takes steps 0 and 1, and the other 16 belong to step 2. Both groups are exactly at the
         // limit.
         for (int i = 0; i < 16; ++i) p.Comment();
         p.Rung({"LOAD X0001", "OUT Y0001"});
         for (int i = 0; i < 16; ++i) p.Comment();
         p.Rung({"LOAD X0002", "OUT Y0002"});
       },
       {}, 1},
      {"SUBRT without RET",
       [](Program& p) {
         // This rung takes steps 0 and 1, so SUBRT is at step 2. The message names the step where
         // the open routine began, not the end of the program where the lack of RET is noticed.
         p.Rung({"LOAD X0001", "OUT Y0001"});
         p.Rung({"SUBRT S1"});
         p.Rung({"LOAD X0002", "OUT Y0002"});
       },
       {"(Error):The 2 Step on the syntax has not found the RET instruction"}, 0},
      {"TINT without IRET", [](Program& p) { p.Rung({"OUT Y0001"}); p.Rung({"TINT 1"}); },
       {"(Error):The 1 Step on the syntax has not found the IRET instruction"}, 0},
      {"RET in the main program", [](Program& p) { p.Rung({"LOAD X0001", "OUT Y0001"}); p.Rung({"RET"}); },
       {"(Error):The unknown RET instruction has been duplicated in  2 step."}, 0},
      {"IRET in the main program", [](Program& p) { p.Rung({"IRET"}); },
       {"(Error):The unknown IRET instruction has been used in  0 step."}, 0},
      // Each cell of the routine-state table: the routine opens at step 0,
      // the tested instruction's block starts at step 3.
      {"CALL in a subroutine", state("SUBRT S9", "CALL S9", "RET"),
       {"(Error):The CALL instruction has been duplicated in  3 step without RET."}, 0},
      {"FCALL in a subroutine", state("SUBRT S9", "FCALL F1 D0000 M0001", "RET"),
       {"(Error):The FCALL instruction has been duplicated in  3 step without RET.",
        "(Error): The system has not found the calling FUNCF1 in  3 step."},
       0},
      {"SUBRT in a subroutine", state("SUBRT S9", "SUBRT S8", "RET"),
       {"(Error):The SUBRT instruction has been duplicated in  3 step without RET."}, 0},
      {"FUNC in a subroutine", state("SUBRT S9", "FUNC F1 D0000 M0001", "RET"),
       {"(Error):The FUNC instruction has been duplicated in  3 step without RET."}, 0},
      {"TINT in a subroutine", state("SUBRT S9", "TINT 1", "IRET"),
       {"(Error):The TINT instruction has been duplicated in  3 step without RET."}, 0},
      {"EINT in a subroutine", state("SUBRT S9", "EINT 1", "IRET"),
       {"(Error):The EINT instruction has been duplicated in  3 step without RET."}, 0},
      {"RET closes a subroutine", state("SUBRT S9", "RET", "LOAD X0001"), {}, 1},
      {"IRET in a subroutine", state("SUBRT S9", "IRET", "RET"),
       {"(Error):The RET instruction should be used in 3 step."}, 0},
      {"CALL in an interrupt routine", state("TINT 1", "CALL S9", "IRET"),
       {"(Error):The CALL instruction has been used in  3 step without IRET.",
        "(Error): The system has not found the calling SUBRTS9 in  3 step."},
       0},
      {"FCALL in an interrupt routine", state("TINT 1", "FCALL F1 D0000 M0001", "IRET"),
       {"(Error):The FCALL instruction has been used in  3 step without IRET.",
        "(Error): The system has not found the calling FUNCF1 in  3 step."},
       0},
      {"SUBRT in an interrupt routine", state("TINT 1", "SUBRT S8", "RET"),
       {"(Error):The SUBRT instruction has been used in  3 step without IRET."}, 0},
      {"FUNC in an interrupt routine", state("EINT 1", "FUNC F1 D0000 M0001", "RET"),
       {"(Error):The FUNC instruction has been used in  3 step without IRET."}, 0},
      {"TINT in an interrupt routine", state("EINT 1", "TINT 2", "IRET"),
       {"(Error):The TINT instruction has been used in  3 step without IRET."}, 0},
      {"EINT in an interrupt routine", state("TINT 1", "EINT 2", "IRET"),
       {"(Error):The EINT instruction has been used in  3 step without IRET."}, 0},
      {"RET in an interrupt routine", state("TINT 1", "RET", "IRET"),
       {"(Error):The RET instruction should be used in 3 step."}, 0},
      {"IRET closes an interrupt routine", state("EINT 1", "IRET", "LOAD X0001"), {}, 1},
      {"JMP to a missing label", [](Program& p) { p.Rung({"LOAD X0001", "JMP AAA"}); },
       {"(Error): The system has not found the calling LABELAAA in  1 step."}, 0},
      {"CALL of a LABEL's name", [](Program& p) { p.Rung({"LABEL AAA"}); p.Rung({"CALL AAA"}); },
       {"(Error): The system has not found the calling SUBRTAAA in  3 step."}, 0},
      {"FOR without NEXT", [](Program& p) { p.Rung({"OUT Y0001"}); p.Rung({"FOR 3"}); },
       {"(Error): The system has not found the FOR syntax connected to the NEXT of 1 step."}, 0},
      {"NEXT without FOR", [](Program& p) { p.Rung({"OUT Y0001"}); p.Rung({"NEXT"}); },
       {"(Error): The system has not found the FOR syntax connected to the NEXT of 1 step."}, 0},
      {"FOR FOR NEXT NEXT", [](Program& p) { p.Rung({"FOR 3"}); p.Rung({"FOR 2"}); p.Rung({"NEXT"}); p.Rung({"NEXT"}); },
       {}, 1},
      {"MCS 1 around MCS 0",
       [](Program& p) {
         // Each MCS takes two steps, which puts MCS 1 at 0 and MCS 0 at 2. Every MCS has its MCR,
         // so pairing succeeds and the order is examined: numbers must rise from the outer region
         // to the inner one, and here 0 lies inside 1.
         p.Rung({"MCS 1"});
         p.Rung({"MCS 0"});
         p.Rung({"MCR 0"});
         p.Rung({"MCR 1"});
       },
       {"(Error):The order of priority between MCS0 instruction of 2 step and MCS1 instrcution of 0 step has been "
        "misused."},
       0},
      {"unpaired MCS suppresses the order check",
       [](Program& p) {
         // The nesting order is wrong here too, but MCS 1 at step 0 has no MCR. Only the missing
         // partner is reported, because the order is judged once all regions are paired.
         p.Rung({"MCS 1"});
         p.Rung({"MCS 0"});
         p.Rung({"MCR 0"});
       },
       {"(Error): The system has not found the MCR syntax connected to the MCS of 0 step."}, 0},
      {"unpaired MCR suppresses the order check",
       [](Program& p) {
         // Both regions are paired and in the wrong order, yet the surplus MCR 2 at step 8 (four
         // two-step instructions come before it) is the only thing reported.
         p.Rung({"MCS 1"});
         p.Rung({"MCS 0"});
         p.Rung({"MCR 0"});
         p.Rung({"MCR 1"});
         p.Rung({"MCR 2"});
       },
       {"(Error):   There is not a possibility of searching the MCS which is connected with the MCR of 8 step."}, 0},
      {"two nested regions in a row",
       [](Program& p) {
         // The second pass uses numbers 0 and 1 again. That is allowed because the outer region of
         // the first pass has been closed before.
         for (int twice = 0; twice < 2; ++twice) {
           p.Rung({"MCS 0"});
           p.Rung({"MCS 1"});
           p.Rung({"MCR 1"});
           p.Rung({"MCR 0"});
         }
       },
       {}, 1},
      {"wrong order in the second of two regions",
       [](Program& p) {
         // The first region is correct and takes steps 0 to 3. The reported steps 4 and 6 belong
         // to the second region, which shows that the order check goes on past a good one.
         p.Rung({"MCS 0"});
         p.Rung({"MCR 0"});
         p.Rung({"MCS 1"});
         p.Rung({"MCS 0"});
         p.Rung({"MCR 0"});
         p.Rung({"MCR 1"});
       },
       {"(Error):The order of priority between MCS0 instruction of 6 step and MCS1 instrcution of 4 step has been "
        "misused."},
       0},
      {"one label name twice", [](Program& p) { p.Rung({"LABEL AAA"}); p.Rung({"LABEL AAA"}); },
       {"Error):The AAA label, which is identical with 0 step, has been  found in 3 step."}, 0},
      {"failed rung with MPUSH and no MPOP", [](Program& p) { p.Rung({"LOAD X0001", "MPUSH", "OUT Y0001"}, 0); },
       {"(Error):The MPUSH, MPOP and MLOAD syntax errors have been found in 0 step rung."}, 0},
      {"failed rung with MPOP first",
       [](Program& p) {
         // Takes step 0, so the failed rung starts at step 1 and the messages can be seen to carry
         // the rung's start step. An MPOP before any MPUSH gives the stack error and the general
         // syntax error, whereas the MPUSH left open in the row above gives the stack error alone.
         p.Rung({"OUT Y0002"});
         p.Rung({"LOAD X0001", "MPOP", "OUT Y0001"}, 0);
       },
       {"(Error):The MPUSH, MPOP and MLOAD syntax errors have been found in 1 step rung.",
        "(Error):The program syntax error has been found in 1 step rung."},
       0},
      {"failed rung with a balanced stack",
       [](Program& p) { p.Rung({"LOAD X0001", "MPUSH", "OUT Y0001", "MPOP", "OUT Y0002"}, 0); },
       {"(Error):The program syntax error has been found in 0 step rung."}, 0},
      {"failed rung still opens its routine",
       [](Program& p) { p.Rung({"SUBRT S1"}, 0); },
       {"(Error):The program syntax error has been found in 0 step rung.",
        "(Error):The 0 Step on the syntax has not found the RET instruction"},
       0},
      {"two TINT 3",
       [](Program& p) {
         // TINT takes three steps and IRET one, so the second TINT 3 is at step 4. The message
         // names both places, 4 and 0.
         p.Rung({"TINT 3"});
         p.Rung({"IRET"});
         p.Rung({"TINT 3"});
         p.Rung({"IRET"});
       },
       {"(Error):The idential TINT3, which is identical with 4 step, has been  found in s0 step."}, 0},
      {"two EINT 3",
       [](Program& p) {
         p.Rung({"EINT 3"});
         p.Rung({"IRET"});
         p.Rung({"EINT 3"});
         p.Rung({"IRET"});
       },
       {"(Error):The idential TINT3, which is identical with 4 step, has been  found in s0 step."}, 0},
      {"TINT 3 and EINT 3",
       [](Program& p) {
         // The same number is accepted once for each kind of interrupt, since TINT and EINT
         // numbers are compared separately.
         p.Rung({"TINT 3"});
         p.Rung({"IRET"});
         p.Rung({"EINT 3"});
         p.Rung({"IRET"});
       },
       {}, 1},
      {"program over the size",
       [](Program& p) {
         // Three one-step instructions against a limit of two.
         p.box.SetMaxSteps(2);
         p.Rung({"LOAD X0001", "OUT Y0001", "OUT Y0002"});
       },
       {"(Error):Editing it exceeded the maximum 2 step possibility of being possible."}, 0},
      {"program at the size",
       [](Program& p) {
         // The limit is inclusive: three steps fit a maximum of three.
         p.box.SetMaxSteps(3);
         p.Rung({"LOAD X0001", "OUT Y0001", "OUT Y0002"});
       },
       {}, 1},
  };
  for (const Outcome& row : rows) {
    SCOPED_TRACE(row.name);
    // A new program per row, so labels, blocks and counters can't carry over from one row to the
    // next.
    Program p;
    // Has to follow the construction of the program, which writes 0 to this option.
    p.DualCoil(row.dualCoil);
    row.build(p);
    EXPECT_EQ(p.Check(), row.result);
    QStringList expected;
    for (const char* line : row.lines) expected.append(L(line));
    if (row.result == 1) expected << kDone << kNoError;
    EXPECT_EQ(p.lines, expected);
    // All lines of a run travel in one message, however many errors there are.
    EXPECT_EQ(p.sends, 1);
    EXPECT_EQ(p.wParam, row.result);
  }
}

// With no block at all the check succeeds without a message, so not even the two closing lines
// reach the main window.
TEST(ProgramCheck, EmptyProgramSendsNothing) {
  Program p;
  EXPECT_EQ(p.Check(), 1);
  EXPECT_EQ(p.sends, 0);
  EXPECT_EQ(p.main.receiver.count(kv::UM_OUTPUT_LINES), 0);
}

TEST(ProgramCheck, DanglingLinkInAFailedRung) {
  Program p;
  // Rung on lines 0 and 1; the link in line 0 has neither wire.
  const auto drawing = kv::testing::DrawLadder(*p.box.GetLadderCmtManager(), 0,
                                               {L("C:a | ~ O:b"), L("C:c^")});
  ASSERT_TRUE(drawing.ok) << drawing.error.toStdString();
  // The rung covers two lines to match the drawing and is marked as failed. Its MPUSH without MPOP
  // would give a stack error if the instructions were looked at, so the absence of that line below
  // shows that a bad link ends the examination of the rung.
  p.Rung({"LOAD X0001", "OR X0002", "MPUSH", "OUT Y0001"}, 0, 2);
  // A plain block at the end: the lines after the program are checked
  // from line 1 on.
  p.Plain({Program::Nop(1)});
  EXPECT_EQ(p.Check(), 0);
  EXPECT_EQ(p.wParam, 0);
  // Reported by the rung alone (its instructions are not analysed); the
  // lines after the last plain block are read from line 1 on.
  EXPECT_EQ(p.lines, QStringList{L("(Error): An error has been found in the 0  ladder line.")});

  // Without a plain block every line is read again from line 0: the link is
  // reported twice.
  Program q;
  // The same drawing on a second program, whose instructions leave out the unmatched MPUSH.
  ASSERT_TRUE(kv::testing::DrawLadder(*q.box.GetLadderCmtManager(), 0, {L("C:a | ~ O:b"), L("C:c^")}).ok);
  q.Rung({"LOAD X0001", "OR X0002", "OUT Y0001"}, 0, 2);
  EXPECT_EQ(q.Check(), 0);
  EXPECT_EQ(q.lines, QStringList({L("(Error): An error has been found in the 0  ladder line."),
                                  L("(Error): An error has been found in the 0  ladder line.")}));
}

TEST(ProgramCheck, DanglingLinkAfterTheProgram) {
  Program p;
  p.Rung({"LOAD X0001", "OUT Y0001"});
  ASSERT_TRUE(kv::testing::DrawLadder(*p.box.GetLadderCmtManager(), 7, {L("C:a - |")}).ok);
  ASSERT_TRUE(kv::testing::DrawLadder(*p.box.GetLadderCmtManager(), 9, {L("|^ ~ O:b")}).ok);
  EXPECT_EQ(p.Check(), 0);
  EXPECT_EQ(p.lines, QStringList{L("(Error): An error has been found in the 7  ladder line.")});
}

// Covers two helpers on one drawing: the test whether a cell is joined to the left rail, and the
// link check over a range of lines.
TEST(ProgramCheck, LadderLineCheckAndRailJoin) {
  Program p;
  CVRKLadderCmtManager& grid = *p.box.GetLadderCmtManager();
  const auto d = kv::testing::DrawLadder(grid, 0,
                                         {L("C:a0 ~ O:o0"), L("- C:a1 ~ O:o1"), L("- - C:a2 ~ O:o2"),
                                          L("C:z C:a3 ~ O:o3"), L("|^ C:a4 ~ O:o4"), L("| C:a5 ~ O:o5")});
  ASSERT_TRUE(d.ok) << d.error.toStdString();
  const struct {
    const char* cell;
    int joined;
  } cases[] = {{"a0", 1}, {"a1", 1}, {"a2", 1}, {"a3", 0}, {"a4", 0}, {"a5", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cell);
    EXPECT_EQ(p.nm().IsMCSLoadOrCommand(d[L(c.cell)]), c.joined);
  }
  EXPECT_EQ(p.nm().IsMCSLoadOrCommand(nullptr), 0);

  // Only line 5 holds a link with neither wire; the end line is not read.
  QStringList messages;
  EXPECT_EQ(p.nm().DownloadProgramCheckLadder(0, 5, &messages), 0);
  EXPECT_TRUE(messages.isEmpty());
  EXPECT_EQ(p.nm().DownloadProgramCheckLadder(0, 6, &messages), 1);
  EXPECT_EQ(messages, QStringList{L("(Error): An error has been found in the 5  ladder line.")});
  // Lines outside the grid are skipped.
  EXPECT_EQ(p.nm().DownloadProgramCheckLadder(7990, 9000, &messages), 0);
}

// Uses one label more than the table holds. The check fails with a single line, but the first 128
// labels are still entered.
TEST(ProgramCheck, TooManyLabels) {
  Program p;
  for (int i = 0; i < 129; ++i) {
    // The name is padded to three digits, L000 to L128. The byte array is a named variable so that
    // its characters outlive the call that reads them through constData.
    const QByteArray text = QStringLiteral("LABEL L%1").arg(i, 3, 10, QLatin1Char('0')).toLatin1();
    p.Rung({text.constData()});
  }
  EXPECT_EQ(p.Check(), 0);
  EXPECT_EQ(p.lines,
            QStringList{L("(Error): The numbers of 129 labels have been found. You can able to use up to 128 of labels.")});
  EXPECT_EQ(p.labels.GetLabelCount(), 128);
  for (int n = 0; n < 128; ++n) {
    ASSERT_NE(p.labels.GetEntity(n), nullptr) << n;
    EXPECT_EQ(p.labels.GetEntity(n)->name, QStringLiteral("L%1").arg(n, 3, 10, QLatin1Char('0')));
  }
  EXPECT_EQ(p.labels.GetEntity(128), nullptr);
  // A label's reference number is its index in the table: the last one that fits gets 127, and the
  // one that found no room gets -1.
  EXPECT_EQ(p.At(127, 0)->GetReferenceNo(), 127);
  EXPECT_EQ(p.At(128, 0)->GetReferenceNo(), -1);
}

// ---------------------------------------------------------------- label table

TEST(ProgramCheckLabels, UserFunctionLabel) {
  // The label table starts empty and is filled by the check itself from the FUNC instruction; the
  // test adds nothing to it.
  Program p;
  p.Rung({"LOAD X0001", "OUT Y0001"});
  p.Rung({"FUNC F1 D0000 M0001"});
  p.Rung({"RET"});
  EXPECT_EQ(p.Check(), 1);
  ASSERT_EQ(p.labels.GetLabelCount(), 1);
  const CVRKLadderLabelData* f = p.labels.GetEntity(0);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->name, L("F1"));
  EXPECT_EQ(f->typeCode, 5);
  EXPECT_EQ(f->userFunc, 1);
  EXPECT_EQ(f->operandCount, 2);
  EXPECT_EQ(f->commandId, 0x905);
  // The two one-step instructions of the first rung come before FUNC, which puts it at step 2.
  EXPECT_EQ(f->stepNo, 2);
  ASSERT_EQ(f->operandKinds.GetSize(), 2);
  EXPECT_EQ(f->operandKinds.GetAt(0), 1);  // D0000, a word device
  EXPECT_EQ(f->operandKinds.GetAt(1), 0);  // M0001, a bit device
  ASSERT_EQ(f->operandDevices.GetSize(), 2);
  // Compares pointers: the label refers to the device records of the map itself, not to copies
  // with the same name.
  EXPECT_EQ(f->operandDevices.GetAt(0), p.cat.c.word("D0000"));
  EXPECT_EQ(f->operandDevices.GetAt(1), p.cat.c.bit("M0001"));
  EXPECT_EQ(p.At(1, 0)->GetReferenceNo(), 0);
}

// The check collects labels from the program and compares them with the stored table. It replaces
// the table and raises the flag when they differ, and leaves both entries and flag alone in
// meaning when they agree: the second run gives 0.
TEST(ProgramCheckLabels, LabelChangedFlag) {
  Program p;
  p.Rung({"LOAD X0001", "JMP AAA"});
  p.Rung({"LABEL AAA"});
  p.Rung({"SUBRT S1"});
  p.Rung({"RET"});
  EXPECT_EQ(p.Check(), 1);
  EXPECT_EQ(p.nm().IsLabelChanged(), 1);
  // Kept to compare by address after the second check; an equal pointer means the entry was not
  // rebuilt with the same contents.
  const CVRKLadderLabelData* first = p.labels.GetEntity(0);
  EXPECT_EQ(p.Check(), 1);
  EXPECT_EQ(p.nm().IsLabelChanged(), 0);
  EXPECT_EQ(p.labels.GetEntity(0), first);  // the table was kept

  // Renaming the label (and its jump) replaces the table.
  p.At(0, 1)->SetOpName(0, L("BBB"));
  p.At(1, 0)->SetOpName(0, L("BBB"));
  EXPECT_EQ(p.Check(), 1);
  EXPECT_EQ(p.nm().IsLabelChanged(), 1);
  ASSERT_NE(p.labels.GetEntity(0), nullptr);
  EXPECT_EQ(p.labels.GetEntity(0)->name, L("BBB"));
  EXPECT_EQ(p.labels.GetEntity(1)->name, L("S1"));
  EXPECT_EQ(p.labels.GetLabelCount(), 2);

  // A table that differs only in its count is replaced too.
  p.labels.AddLabel(L("EXTRA"), 5);
  EXPECT_EQ(p.Check(), 1);
  EXPECT_EQ(p.nm().IsLabelChanged(), 1);
  EXPECT_EQ(p.labels.GetLabelCount(), 2);
}

// The jump and the calls come before the labels they name, so they can be resolved only after the
// labels of the whole program are known. Numbers follow the order of definition: AAA is 0, S1 is 1
// and F1 is 2. A caller and its label end up with the same reference number.
TEST(ProgramCheckLabels, TargetsGetLabelNumbersAndMarks) {
  Program p;
  p.Rung({"LOAD X0001", "JMP AAA"});
  p.Rung({"CALL S1"});
  p.Rung({"FCALL F1 D0000 M0001"});
  p.Rung({"LABEL AAA"});
  p.Rung({"SUBRT S1"});
  p.Rung({"RET"});
  p.Rung({"FUNC F1 D0000 M0001"});
  p.Rung({"RET"});
  EXPECT_EQ(p.Check(), 1);
  EXPECT_EQ(p.lines, QStringList({kDone, kNoError}));
  EXPECT_EQ(p.At(0, 1)->GetReferenceNo(), 0);  // JMP AAA
  EXPECT_EQ(p.At(1, 0)->GetReferenceNo(), 1);  // CALL S1
  EXPECT_EQ(p.At(2, 0)->GetReferenceNo(), 2);  // FCALL F1
  EXPECT_EQ(p.At(3, 0)->GetReferenceNo(), 0);
  EXPECT_EQ(p.At(4, 0)->GetReferenceNo(), 1);
  EXPECT_EQ(p.At(6, 0)->GetReferenceNo(), 2);
  const CVRKLadderLabelData* aaa = p.labels.GetEntity(L("AAA"));
  const CVRKLadderLabelData* s1 = p.labels.GetEntity(L("S1"));
  const CVRKLadderLabelData* f1 = p.labels.GetEntity(L("F1"));
  ASSERT_TRUE(aaa != nullptr && s1 != nullptr && f1 != nullptr);
  // The marks record how a label is reached: JMP sets the jumped mark, CALL and FCALL set the
  // called mark, and neither touches the other.
  EXPECT_EQ(aaa->jumpedMark, 1);
  EXPECT_EQ(aaa->calledMark, 0);
  EXPECT_EQ(s1->calledMark, 1);
  EXPECT_EQ(s1->jumpedMark, 0);
  EXPECT_EQ(f1->calledMark, 1);
  // The jump's download text carries the label number.
  EXPECT_TRUE(p.At(0, 1)->GetDownloadCode().startsWith(L("0900"))) << p.At(0, 1)->GetDownloadCode().toStdString();
}

// ---------------------------------------------------------------- FOR and MCS references

TEST(ProgramCheck, ForNextAndMcsReferences) {
  Program p;
  p.Rung({"FOR 3"});  // 0
  p.Rung({"FOR 2"});  // 3
  p.Rung({"NEXT"});   // 6
  p.Rung({"NEXT"});   // 7
  p.Rung({"MCS 0"});  // 8
  p.Rung({"MCR 0"});  // 10
  EXPECT_EQ(p.Check(), 1);
  // The reference is the distance in steps from the opener to its partner. The outer FOR at 0
  // pairs with the NEXT at 7, giving 7; the inner one at 3 with the NEXT at 6, giving 3; the MCS
  // at 8 with the MCR at 10, giving 2.
  EXPECT_EQ(p.At(0, 0)->GetReferenceNo(), 7);
  EXPECT_EQ(p.At(1, 0)->GetReferenceNo(), 3);
  EXPECT_EQ(p.At(4, 0)->GetReferenceNo(), 2);
  // The distance is also written at the end of the download text, which therefore has to be
  // renewed whenever blocks between the pair change.
  EXPECT_TRUE(p.At(0, 0)->GetDownloadCode().endsWith(L("FF000007"))) << p.At(0, 0)->GetDownloadCode().toStdString();
  EXPECT_TRUE(p.At(1, 0)->GetDownloadCode().endsWith(L("FF000003")));
  // An unmatched FOR has no reference.
  p.nm().DeleteBlockRange(3, 1);
  EXPECT_EQ(p.Check(), 0);
  EXPECT_EQ(p.At(1, 0)->GetReferenceNo(), 3);  // the inner FOR takes the remaining NEXT
  EXPECT_EQ(p.At(0, 0)->GetReferenceNo(), -1);
}

TEST(ProgramCheck, McsNumbersFollowTheDisplayRadix) {
  // MCS 9 around MCS H000A: ten in hexadecimal, in order; read as a
  // decimal text it is 0, out of order.
  for (const int radix : {16, 10}) {
    SCOPED_TRACE(radix);
    Program p;
    p.box.SetViewDegitMode(radix);
    // Operand texts as a program shown in the radix would hold them.
    const struct {
      const char* text;
      const char* number;
    } region[] = {{"MCS 1", "9"}, {"MCS 1", "H000A"}, {"MCR 1", "H000A"}, {"MCR 1", "9"}};
    // The catalogue analyses a plain number first, and the operand text is then overwritten with
    // the one under test. Pairing and order are thus judged from the operand text as read in the
    // display radix, not from the number that was analysed.
    for (const auto& r : region) p.Rung({r.text})->GetAtData(0)->SetOpName(0, L(r.number));
    EXPECT_EQ(p.Check(), radix == 16 ? 1 : 0);
  }
}

// ---------------------------------------------------------------- MCS download forms

TEST(ProgramCheck, McsDownloadForms) {
  // Inside an MCS region a contact joined to the left rail gets a different download text. The
  // test follows that text through a clean check, a failed one, and a clean one after the MCS is
  // gone.
  Program p;
  const auto d = kv::testing::DrawLadder(*p.box.GetLadderCmtManager(), 1,
                                         {L("C:in ~ O:out"), L("C:x C:notjoined ~ O:out2")});
  ASSERT_TRUE(d.ok) << d.error.toStdString();
  p.Rung({"LOAD X0001", "MCS 0"});
  Block* body = p.Rung({"LOAD X0002", "OUT Y0001"});
  Block* other = p.Rung({"LOAD X0003", "AND X0004", "OUT Y0002"});
  p.Rung({"MCR 0"});
  Block* after = p.Rung({"LOAD X0005", "OUT Y0003"});
  Instr* inside = body->GetAtData(0);
  Instr* notJoined = other->GetAtData(1);
  Instr* outside = after->GetAtData(0);
  inside->SetDiagramEntity(0, d[L("in")]);
  other->GetAtData(0)->SetDiagramEntity(0, d[L("x")]);
  notJoined->SetDiagramEntity(0, d[L("notjoined")]);
  // Bound to the same rail-joined cell as the contact inside the region, so only its position
  // after the MCR can explain the different text.
  outside->SetDiagramEntity(0, d[L("in")]);

  EXPECT_EQ(p.Check(), 1);
  // The leading field changes from 0010 to 0090 while the rest of the text stays the same, as the
  // restored text 001003000002 further down shows.
  EXPECT_EQ(inside->GetDownloadCode(), L("009003000002"));
  EXPECT_EQ(inside->GetChangeMCRCode(), 1);
  EXPECT_EQ(other->GetAtData(0)->GetDownloadCode(), L("009003000003"));  // rail-joined at column 0
  EXPECT_EQ(notJoined->GetDownloadCode().left(4), L("0020"));            // not a contact of the list
  EXPECT_EQ(outside->GetDownloadCode(), L("001003000005"));              // after the MCR
  EXPECT_EQ(p.At(0, 0)->GetDownloadCode(), L("001003000001"));           // before the MCS

  // A check with errors keeps the forms, even where they no longer apply.
  p.nm().DeleteBlockRange(3, 1);  // the MCR
  // With the MCR deleted the MCS has no partner, so the check fails.
  EXPECT_EQ(p.Check(), 0);
  EXPECT_EQ(inside->GetDownloadCode(), L("009003000002"));

  // An error-free check without MCS gives the normal texts back.
  p.nm().DeleteBlockRange(0, 1);  // the MCS
  EXPECT_EQ(p.Check(), 1);
  EXPECT_EQ(inside->GetDownloadCode(), L("001003000002"));
  EXPECT_EQ(inside->GetChangeMCRCode(), 0);
  EXPECT_EQ(other->GetAtData(0)->GetDownloadCode(), L("001003000003"));
}

TEST(ProgramCheck, McsFormOncePerLineAndOnlyRailJoined) {
  Program p;
  const auto d = kv::testing::DrawLadder(*p.box.GetLadderCmtManager(), 1,
                                         {L("C:a C:b ~ O:o"), L("C:c^"), L("C:z C:y ~ O:q")});
  ASSERT_TRUE(d.ok) << d.error.toStdString();
  p.Rung({"MCS 0"});
  // Two loads whose first cells share line 1, an OR on line 2.
  Block* body = p.Rung({"LOAD X0001", "LOAD X0002", "OR X0003", "ANDL", "OUT Y0001"}, 1, 2);
  Block* tail = p.Rung({"LOAD X0004", "OR X0005", "OUT Y0002"});
  p.Rung({"MCR 0"});
  body->GetAtData(0)->SetDiagramEntity(0, d[L("a")]);
  body->GetAtData(1)->SetDiagramEntity(0, d[L("b")]);
  body->GetAtData(2)->SetDiagramEntity(0, d[L("c")]);
  tail->GetAtData(0)->SetDiagramEntity(0, d[L("y")]);  // column 1 after a contact
  // The OR has a cell list whose first entry is missing: its text stays.
  tail->GetAtData(1)->SetDiagramEntity(0, nullptr);
  tail->GetAtData(1)->SetDownloadCode(L("kept"));
  tail->GetAtData(1)->SetChangeMCRCode(1);
  EXPECT_EQ(p.Check(), 1);
  EXPECT_EQ(body->GetAtData(0)->GetDownloadCode(), L("009003000001"));
  EXPECT_EQ(body->GetAtData(1)->GetDownloadCode(), L("001003000002"));  // line already marked
  EXPECT_EQ(body->GetAtData(2)->GetDownloadCode(), L("00B003000003"));  // OR at column 0 of line 2
  EXPECT_EQ(tail->GetAtData(0)->GetDownloadCode(), L("001003000004"));
  EXPECT_EQ(tail->GetAtData(1)->GetDownloadCode(), L("kept"));
}

// ---------------------------------------------------------------- display changes

TEST(DisplayChange, WordConstantRadix) {
  // Switches constants between hexadecimal, unsigned and signed decimal, and follows the change
  // into the instruction text, the operand names and the bound cells.
  Program p;
  Instr* mov = p.I("MOV 255 D0000");
  const auto cells = p.Bind(mov);
  p.RungOf({mov});
  // All 16 bits are set, which makes the signed and unsigned forms differ; 255 reads the same in
  // both and serves as the counterpart.
  Instr* big = p.I("MOV 65535 D0001");
  p.Bind(big);
  p.RungOf({big});

  p.nm().ChangeConstHexaCode();
  EXPECT_EQ(mov->GetNmemonicCode(), L("MOV H00FF D0000"));
  EXPECT_EQ(mov->GetOpName(0), L("H00FF"));
  EXPECT_EQ(mov->GetOpName(1), L("D0000"));
  EXPECT_EQ(cells[0]->GetSymbolString(), L("H00FF"));
  EXPECT_EQ(cells[1]->GetSymbolString(), L("D0000"));
  // Each cell of an instruction holds the whole command text, so a change to one operand has to
  // reach the cells of the other operands too.
  for (CDiagramEntity* cell : cells) EXPECT_EQ(cell->GetCmdString(), L("MOV H00FF D0000"));

  // An argument of 1 shows the word as unsigned, 0 as signed. The same bits therefore read 65535
  // here and -1 after the next call (65535 - 65536).
  p.nm().ChangeConst10Digit(1);
  EXPECT_EQ(mov->GetNmemonicCode(), L("MOV 255 D0000"));
  EXPECT_EQ(mov->GetOpName(0), L("255"));
  EXPECT_EQ(cells[0]->GetSymbolString(), L("255"));
  for (CDiagramEntity* cell : cells) EXPECT_EQ(cell->GetCmdString(), L("MOV 255 D0000"));
  EXPECT_EQ(big->GetNmemonicCode(), L("MOV 65535 D0001"));

  p.nm().ChangeConst10Digit(0);
  EXPECT_EQ(big->GetNmemonicCode(), L("MOV -1 D0001"));
  EXPECT_EQ(big->GetOpName(0), L("-1"));
  EXPECT_EQ(mov->GetNmemonicCode(), L("MOV 255 D0000"));
}

TEST(DisplayChange, RealAndPanelDeviceNames) {
  Program p;
  Instr* mov = p.I("MOV D0000 D0001");
  const auto cells = p.Bind(mov);
  p.RungOf({mov});
  // Changes the display names from D0000 and D0001 to UW1000 and UW1001, and ChangeDeviceReal
  // brings the first pair back. Instruction text, operand names and cell texts have to move
  // together in both directions.
  p.nm().ChangeDeviceUbuw();
  EXPECT_EQ(mov->GetNmemonicCode(), L("MOV UW1000 UW1001"));
  EXPECT_EQ(mov->GetOpName(0), L("UW1000"));
  EXPECT_EQ(mov->GetOpName(1), L("UW1001"));
  EXPECT_EQ(cells[1]->GetCmdString(), L("MOV UW1000 UW1001"));
  p.nm().ChangeDeviceReal(0);
  EXPECT_EQ(mov->GetNmemonicCode(), L("MOV D0000 D0001"));
  EXPECT_EQ(mov->GetOpName(1), L("D0001"));
  EXPECT_EQ(cells[0]->GetCmdString(), L("MOV D0000 D0001"));
}

TEST(DisplayChange, CommentsAndNopsAreLeftAlone) {
  Program p;
  p.Comment("first");
  // One NOP has a text and the other has none, so the changes meet both forms of an instruction
  // without operands.
  Instr* nop = Program::Nop(1);
  nop->SetNmemonicCode(L("NOP"));
  p.Plain({nop, Program::Nop(1)});
  p.Comment("second");
  // Reads comments, instruction texts and operand names afresh on each call, since it captures the
  // program by reference. The same function can thus describe the state before and after the four
  // changes.
  const auto snapshot = [&p] {
    QStringList out;
    for (int i = 0; i < p.nm().GetBlockCount(); ++i) {
      const Block* block = p.nm().GetBlockNmemonicDataFromIndex(i);
      out << block->GetRungComment();
      for (int k = 0; k < block->GetDataCount(); ++k) {
        out << block->GetAtData(k)->GetNmemonicCode() << block->GetAtData(k)->GetOperandNames().join(L("|"));
      }
    }
    return out;
  };
  const QStringList before = snapshot();
  p.nm().ChangeConst10Digit(0);
  p.nm().ChangeConstHexaCode();
  p.nm().ChangeDeviceReal(0);
  p.nm().ChangeDeviceUbuw();
  EXPECT_EQ(snapshot(), before);
}

TEST(DisplayChange, InstructionWithoutOperandRecordStaysWhole) {
  Program p;
  // The broken instruction comes first: the change goes on past it.
  Instr* broken = p.I("MOV 255 D0001");
  // Saved so the test can look at the record itself: the constant must keep its value text too,
  // not just the instruction's visible text.
  CVRKUsedDeviceEntity* constant = broken->GetUsedDeviceEntity(0);
  broken->SetUsedDeviceEntity(1, nullptr);
  p.RungOf({broken});
  Instr* mov = p.I("MOV 255 D0000");
  p.RungOf({mov});

  p.nm().ChangeConstHexaCode();
  EXPECT_EQ(mov->GetNmemonicCode(), L("MOV H00FF D0000"));
  // The radix change is all or nothing for an instruction. One operand record is missing, so even
  // the constant, whose record is present, stays 255 in the text, the operand name and the record.
  EXPECT_EQ(broken->GetNmemonicCode(), L("MOV 255 D0001"));
  EXPECT_EQ(broken->GetOpName(0), L("255"));
  EXPECT_EQ(constant->GetValueText(), L("255"));

  // The device change keeps the missing operand's text and rewrites the rest.
  p.nm().ChangeDeviceUbuw();
  EXPECT_EQ(broken->GetNmemonicCode(), L("MOV 255 D0001"));
  // The earlier change to H00FF survives, as the device change rewrites device names and leaves
  // constants as they are shown.
  EXPECT_EQ(mov->GetNmemonicCode(), L("MOV H00FF UW1000"));
}

// ---------------------------------------------------------------- lookups and helpers

TEST(Lookups, StepsAndLines) {
  Program p;
  p.Rung({"LOAD X0001", "OUT Y0001"}, 1, 2);  // lines 0-1, steps 0-1
  p.Comment("a");                             // line 2, step 2
  p.Comment("b");                             // line 3, step 2
  p.Rung({"LOAD X0002", "OUT Y0002"}, 1, 3);  // lines 4-6, steps 2-3
  // The blocks were only appended to the list, and no check runs in this test, so the rebuild
  // comes before any lookup by step or line.
  p.nm().RebuildDataList();

  // Values no lookup would return. They show that a failed lookup leaves both output arguments
  // untouched.
  int step = -7;
  int seq = -7;
  EXPECT_EQ(p.nm().GetRungCommentStepNoByLineNo(0, step, seq), 0);
  EXPECT_EQ(step, -7);
  EXPECT_EQ(seq, -7);
  EXPECT_EQ(p.nm().GetRungCommentStepNoByLineNo(3, step, seq), 1);
  EXPECT_EQ(step, 2);
  EXPECT_EQ(seq, 1);

  EXPECT_EQ(p.nm().GetiItemByStepNo(3), p.At(3, 1));
  EXPECT_EQ(p.nm().GetiItemByStepNo(9), nullptr);

  const struct {
    int step, start, end;
  } cases[] = {{0, 0, 1}, {1, 0, 1}, {2, 4, 6}, {3, 4, 6}, {4, 7, 7}, {500, 7, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    EXPECT_EQ(p.nm().GetBlockStartLineNoByStepNo(c.step), c.start);
    EXPECT_EQ(p.nm().GetBlockEndLineNoByStepNo(c.step), c.end);
  }
  Program empty;
  EXPECT_EQ(empty.nm().GetBlockStartLineNoByStepNo(0), 0);
  EXPECT_EQ(p.nm().RefreshNmemonicData(3, 4), 1);
}

TEST(Lookups, ReplaceOperand) {
  Program p;
  Instr* mov = p.I("MOV D0000 D0001");
  CVRKDeviceEntity* d0 = p.cat.c.word("D0000");
  CVRKDeviceEntity* d5 = p.cat.c.word("D0005");
  ASSERT_TRUE(d0 != nullptr && d5 != nullptr);
  // Operands are matched by device pointer: the first one, D0000, takes on the new device along
  // with its record text and operand name, and D0001 stays.
  mov->ReplaceOperand(d0, d5);
  EXPECT_EQ(mov->GetUsedDeviceEntity(0)->GetDeviceEntity(), d5);
  EXPECT_EQ(mov->GetUsedDeviceEntity(0)->GetTextDevice(), L("D0005"));
  EXPECT_EQ(mov->GetOpName(0), L("D0005"));
  EXPECT_EQ(mov->GetOpName(1), L("D0001"));
  mov->ReplaceOperand(nullptr, d0);  // nothing
  EXPECT_EQ(mov->GetOpName(0), L("D0005"));
  // The instruction was never added to a block, so the test still owns it.
  delete mov;
}

TEST(Lookups, WordHelpers) {
  // The first argument becomes the upper half, the second the lower half.
  EXPECT_EQ(CVRKLadderCmtNMManager::MakeDWord(0x1234, 0x5678), 0x12345678u);
  EXPECT_EQ(CVRKLadderCmtNMManager::GetHWord(0x12345678u), 0x1234);
  EXPECT_EQ(CVRKLadderCmtNMManager::GetLWord(0x12345678u), 0x5678);
  quint16 high = 0;
  quint16 low = 0;
  CVRKLadderCmtNMManager::GetHLWord(0x12345678u, &high, &low);
  EXPECT_EQ(high, 0x1234);
  EXPECT_EQ(low, 0x5678);
  // A caller may pass null for a half it doesn't need. The lower half comes out as 1, with nothing
  // of the 0xFFFF above it.
  CVRKLadderCmtNMManager::GetHLWord(0xFFFF0001u, nullptr, &low);
  EXPECT_EQ(low, 1);
}

}  // namespace
