// The print records of the instruction list.

#include "ladder_editor/editor/NmemonicPrintSpool.h"

#include <algorithm>

#include "foundation/device_map/ObArray.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/device_map/VRKUsedDeviceEntity.h"
#include "ladder_editor/editor/VRKNmemonicEditor.h"
#include "ladder_editor/editor/VRKNmemonicPrint.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicDataList.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"

namespace kv {

namespace {

constexpr QChar kCarriageReturn(13);
constexpr QChar kLineFeed(10);

// Operand i of the instruction: its text and, from its device, the variable
// and comment; nothing when the operand has no operand device.
void FillOperand(CVRKNmemonicPrint* record, const CVRKRealNmemonicData* instr, int i) {
  const CVRKUsedDeviceEntity* used = instr->GetUsedDeviceEntity(i);
  if (used == nullptr) return;
  record->SetDeviceName(instr->GetOpName(i));
  if (const CVRKDeviceEntity* device = used->GetDeviceEntity(); device != nullptr) {
    record->SetVar(device->GetVariable());
    record->SetComment(device->GetComment());
  }
}

}  // namespace

int SplitRungCommentCR(const QString& text, QStringList* out) {
  if (out == nullptr) return 0;
  qsizetype from = 0;
  for (qsizetype cr = text.indexOf(kCarriageReturn, from); cr != -1; cr = text.indexOf(kCarriageReturn, from)) {
    out->append(text.mid(from, cr - from));
    // The line feed of a CR LF pair goes with the carriage return; any other
    // character after a lone carriage return starts the next line.
    from = cr + 1;
    if (from < text.size() && text.at(from) == kLineFeed) ++from;
  }
  out->append(text.mid(from));
  return static_cast<int>(out->size());
}

void MakeNmemonicPrintSpool(CVRKLadderCmtNMManager* list, CObArray* out, int fromStep, int toStep) {
  if (list == nullptr || out == nullptr) return;
  CVRKBlockNmemonicDataList* blocks = list->GetBlockNmemonicDataList();
  // The first block holding the from step; a range that starts with a rung
  // also takes the rung comments standing directly above it (a rung-comment
  // block holds no step, so a print from step 0 would lose a leading one).
  int first = -1;
  for (int b = 0; b < blocks->GetSize() && first < 0; ++b) {
    const CVRKBlockNmemonicData* block = blocks->GetBlockNmemonicDataFromIndex(b);
    if (block != nullptr && block->IsInStepNo(fromStep) != 0) first = b;
  }
  if (first < 0) return;
  if (blocks->GetBlockNmemonicDataFromIndex(first)->GetBlockStartStepNo() == fromStep) {
    while (first > 0) {
      const CVRKBlockNmemonicData* above = blocks->GetBlockNmemonicDataFromIndex(first - 1);
      if (above == nullptr || above->IsRungCommentBlock() == 0) break;
      --first;
    }
  }
  for (int b = first; b < blocks->GetSize(); ++b) {
    const CVRKBlockNmemonicData* block = blocks->GetBlockNmemonicDataFromIndex(b);
    if (block == nullptr) continue;
    if (block->GetBlockStartStepNo() > toStep) break;

    if (block->IsRungCommentBlock() != 0) {
      QStringList lines;
      SplitRungCommentCR(block->GetRungComment(), &lines);
      for (const QString& line : lines) {
        auto* record = new CVRKNmemonicPrint;
        record->SetIsRungComment(1);
        record->SetCommand(line);
        out->Add(record);
      }
      continue;
    }

    for (int k = 0; k < block->GetDataCount(); ++k) {
      const CVRKRealNmemonicData* instr = block->GetAtData(k);
      if (instr == nullptr) continue;
      const int operands =
          std::max(static_cast<int>(instr->GetOperandNames().size()), instr->GetUsedDeviceEntityCount());
      auto* record = new CVRKNmemonicPrint;
      record->SetStepNo(block->GetBlockStartStepNo() + instr->GetStepAZ());
      record->SetCommand(instr->GetCommandName());
      if (operands > 0) FillOperand(record, instr, 0);
      out->Add(record);
      for (int i = 1; i < operands; ++i) {
        auto* further = new CVRKNmemonicPrint;
        FillOperand(further, instr, i);
        out->Add(further);
      }
    }
  }
}

}  // namespace kv

// ---- The instruction-list editor's entries ----

void CVRKNmemonicEditor::MakePrintSpool(CObArray* out, int fromStep, int toStep) {
  kv::MakeNmemonicPrintSpool(m_pNMManager, out, fromStep, toStep);
}

int CVRKNmemonicEditor::PrintSpliteRungCommentCR(const QString& text, QStringList* out) {
  return kv::SplitRungCommentCR(text, out);
}
