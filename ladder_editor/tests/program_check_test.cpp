// The program check before download, the constant-radix and device-name
// display changes, and the manager's small lookups.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <memory>
#include <vector>

#include "DiagramEntity.h"
#include "VRKBlockNmemonicData.h"
#include "VRKDeviceEntity.h"
#include "VRKLadderCmtManager.h"
#include "VRKLadderCmtNMManager.h"
#include "VRKLadderEntityContainer.h"
#include "VRKLadderLabelData.h"
#include "VRKLadderLabelManager.h"
#include "VRKRealNmemonicData.h"
#include "VRKUsedDeviceEntity.h"
#include "foundation/app_command/testing/catalogue_fixture.h"
#include "ladder_editor/testing/ladder_drawing.h"
#include "platform/settings.h"
#include "platform/testing/test_support.h"
#include "platform/window_messages.h"

namespace {

using Block = CVRKBlockNmemonicData;
using Instr = CVRKRealNmemonicData;

QString L(const char* s) { return QString::fromLatin1(s); }

// A program container over the small operand controller, whose instruction
// list is filled block by block with instructions the catalogue analyses.
// The main window copies the lines of every UM_OUTPUT_LINES.
struct Program {
  Program() {
    box.SetDeviceContainer(&cat.c.map);
    box.SetAppCommand(&cat.cmd);
    box.SetLadderLabelManager(&labels);
    box.SetMaxSteps(8000);
    // Other messages are answered with 0 and not counted. The list is copied because lParam only
    // points to it.
    main.receiver.handler = [this](const kv::testing::ReceivedMessage& m) -> qintptr {
      if (m.message != kv::UM_OUTPUT_LINES) return 0;
      ++sends;
      wParam = static_cast<int>(m.wParam);
      lines = *kv::fromLParam<QStringList>(m.lParam);
      return 0;
    };
  }

  CVRKLadderCmtNMManager& nm() { return *box.GetLadderCmtNMManager(); }

  // One instruction as the catalogue reads the text; its operand records
  // live as long as the program.
  Instr* I(const char* text) {
    // EXPECT lets the test go on after a text that fails, so the caller still gets an instruction
    // to use and delete.
    EXPECT_EQ(cat.cmd.AppCommandAnal(L(text)), 1) << text << ": " << cat.cmd.GetLastError().toStdString();
    auto* data = new Instr;
    // The getters of cat.cmd describe the text analysed last, so everything needed is copied
    // before the next call of I.
    data->SetCommandID(cat.cmd.GetCommandID());
    data->SetCommandName(cat.cmd.GetCommandName());
    data->SetOperandCount(cat.cmd.GetOperandCount());
    data->SetStepCount(cat.cmd.GetStepCount());
    data->SetNmemonicCode(cat.cmd.GetNmemonicCode());
    data->SetNMemonicName(L(text));
    data->SetDownloadCode(cat.cmd.GetDownloadCode());
    for (int k = 0; k < cat.cmd.GetOperandCount(); ++k) {
      CVRKUsedDeviceEntity* source = cat.cmd.GetUsedDeviceEntity(k);
      if (source == nullptr) continue;
      // The instruction gets a plain pointer to the clone. The clone is a heap object of its own,
      // so it stays in place when the vector grows.
      operands.push_back(source->Clone());
      data->SetUsedDeviceEntity(k, operands.back().get());
      data->SetOpName(k, operands.back()->GetTextDevice());
    }
    return data;
  }
  // A NOP filler of the given step count.
  static Instr* Nop(int steps) {
    // The step count is taken as given, so a single filler can use up any share of the 8000 steps
    // set in the constructor.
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
    block->SetBlockEndLineNo(line - 1);
    block->SetIsRungOK(ok);
    for (Instr* data : instrs) block->GetRealNmemonicDataList()->Add(data);
    nm().GetBlockNmemonicDataList()->Add(block);
    return block;
  }
  Block* Rung(std::initializer_list<const char*> texts, int ok = 1, int lineCount = 1) {
    // The block is made empty first, and the instructions are then added to the block already
    // standing in the program.
    Block* block = RungOf({}, ok, lineCount);
    for (const char* text : texts) block->GetRealNmemonicDataList()->Add(I(text));
    return block;
  }
  Block* Comment(const char* text = "note") {
    auto* block = new Block;
    block->SetBlockKind(Block::kKindRungComment);
    block->SetBlockStartLineNo(line);
    // A comment takes exactly one line: start and end are the same, and line moves on by one.
    block->SetBlockEndLineNo(line++);
    block->SetRungComment(L(text));
    block->SetIsRungOK(1);
    nm().GetBlockNmemonicDataList()->Add(block);
    return block;
  }
  // A plain block gets no line numbers and leaves line alone, so the rungs around it stay numbered
  // without a gap.
  Block* Plain(std::initializer_list<Instr*> instrs) {
    auto* block = new Block;
    block->SetBlockKind(Block::kKindPlain);
    block->SetIsRungOK(1);
    for (Instr* data : instrs) block->GetRealNmemonicDataList()->Add(data);
    nm().GetBlockNmemonicDataList()->Add(block);
    return block;
  }

  int Check() {
    // Reset before each check, so an empty list and a wParam of -1 afterwards mean that no lines
    // were sent. The count in sends is not reset and adds up over several checks.
    lines.clear();
    wParam = -1;
    return nm().DownloadProgramCheck(0);
  }

  kv::testing::ScopedMainWindow main;
  appcmd_test::Catalogue cat;
  CVRKLadderLabelManager labels;
  // Declared after cat and labels, whose addresses it is given, so it is destroyed before them.
  CVRKLadderEntityContainer box;
  std::vector<std::unique_ptr<CVRKUsedDeviceEntity>> operands;
  // The next free ladder line, shared by the rung and comment builders; blocks must be added in
  // program order.
  int line = 0;
  int sends = 0;
  int wParam = -1;
  QStringList lines;
};

// Prints how the catalogue reads each text instead of comparing it with expected values. The only
// expectation is the one inside I, that the analysis succeeds.
TEST(Probe, Catalogue) {
  Program p;
  // The label is added before the loop because the FUNC and FCALL texts name F1.
  p.cat.AddLabel(5, "F1", {1, 0});
  for (const char* t : {"LOAD X0001", "OUT Y0001", "JMP AAA", "LABEL AAA", "CALL S1", "SUBRT S1", "RET", "FOR 3",
                        "NEXT", "MCS 1", "MCR 1", "TINT 3", "EINT 3", "IRET", "FUNC F1 D0000 M0001",
                        "FCALL F1 D0000 M0001", "MPUSH", "MOV 255 D0000", "MOV D0000 D0001", "MOV 65535 D0000"}) {
    Instr* d = p.I(t);
    QStringList ops;
    for (int k = 0; k < d->GetUsedDeviceEntityCount(); ++k)
      ops << (d->GetUsedDeviceEntity(k) ? d->GetUsedDeviceEntity(k)->GetTextDevice() : QStringLiteral("null"));
    printf("%-24s id=%04X n=%d steps=%d code=%s dl=%s ops=%s label=%s\n", t, d->GetCommandID(), d->GetOperandCount(),
           d->GetStepCount(), qPrintable(d->GetNmemonicCode()), qPrintable(d->GetStoredDownloadCode()),
           qPrintable(ops.join('|')), qPrintable(d->GetLabelName()));
    // This instruction was never added to a block, so it is deleted here. Its operand clones stay
    // with p.operands.
    delete d;
  }
  CVRKDeviceEntity* dd = p.cat.c.word("D0000");
  // Prints none both when the device is missing and when it has no linked device.
  printf("D0000 link=%s\n", dd && dd->GetLinkDeviceEntity() ? qPrintable(dd->GetLinkDeviceEntity()->GetName()) : "none");
}

}  // namespace
