// The program-wide display changes (constants in decimal or hexadecimal,
// devices under their own or their UW/UB names), the manager's small step and
// line lookups, its word helpers, and the operand swap of one instruction.

#include <QString>

#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/device_map/VRKUsedDeviceEntity.h"
#include "ladder_editor/mnemonic/NmemonicRecordKinds.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/model/DiagramEntity.h"

using kv::nmemonic_records::OperandCount;

namespace {

using Block = CVRKBlockNmemonicData;
using Instr = CVRKRealNmemonicData;

// Every instruction the display changes rewrite: those with an operand, in
// blocks that are neither rung comments nor NOPs only.
template <typename Fn>
void ForEachOperandInstruction(CVRKBlockNmemonicDataList& list, Fn&& fn) {
  for (int i = 0; i < list.GetSize(); ++i) {
    Block* block = list.GetBlockNmemonicDataFromIndex(i);
    if (block == nullptr || block->IsRungCommentBlock() != 0 || block->IsAllNOP() != 0) continue;
    for (int k = 0; k < block->GetDataCount(); ++k) {
      Instr* data = block->GetAtData(k);
      if (data != nullptr && OperandCount(data) > 0) fn(data, OperandCount(data));
    }
  }
}

// The instruction's new mnemonic code becomes every cell's instruction text.
void StoreCode(Instr* data, const QString& text) {
  data->SetNmemonicCode(text);
  for (int c = 0; c < data->GetSizeOfDiagramEntity(); ++c) {
    if (CDiagramEntity* cell = data->GetAtDiagramEntity(c)) cell->SetCmdString(text);
  }
}

}  // namespace

// Rebuilds the code text from the command name plus a blank and the new text of each operand. The
// same text goes to the operand's record, its stored name, its ladder cell and the code, so that
// list and ladder keep showing the same constant. A radix other than 10 means hexadecimal, and
// unsignedForm has an effect for 10 alone.
void CVRKLadderCmtNMManager::ChangeDecimalHexa(int radix, int unsignedForm) {
  ForEachOperandInstruction(m_list, [radix, unsignedForm](Instr* data, int operands) {
    // An instruction without a record for each operand stays as it is, so
    // that no instruction is left half in one radix.
    for (int k = 0; k < operands; ++k) {
      if (data->GetUsedDeviceEntity(k) == nullptr) return;
    }
    QString text = data->GetCommandName();
    for (int k = 0; k < operands; ++k) {
      CVRKUsedDeviceEntity* operand = data->GetUsedDeviceEntity(k);
      if (radix == 10) {
        operand->MakeText10Digit(unsignedForm);
      } else {
        operand->MakeTextHexaCode();
      }
      const QString device = operand->GetTextDevice();
      text += QLatin1Char(' ') + device;
      data->SetOpName(k, device);
      for (int c = 0; c < data->GetSizeOfDiagramEntity(); ++c) {
        CDiagramEntity* cell = data->GetAtDiagramEntity(c);
        // The cell is matched by the identity of the operand record, not by text, so two operands
        // with equal text still reach their own cells. The search ends at the first match.
        if (cell != nullptr && cell->GetUsedDeviceEntity() == operand) {
          cell->SetSymbolString(device);
          break;
        }
      }
    }
    StoreCode(data, text);
  });
}

void CVRKLadderCmtNMManager::ChangeConst10Digit(int unsignedForm) { ChangeDecimalHexa(10, unsignedForm); }

// The 1 is a filler: the hexadecimal branch does not read unsignedForm.
void CVRKLadderCmtNMManager::ChangeConstHexaCode() { ChangeDecimalHexa(16, 1); }

// Mode 1 selects the UW/UB names, other values the devices' own names. Unlike the radix change, an
// operand without a record does not stop the instruction: its stored name is put into the text
// unchanged, and the remaining operands are still renamed.
void CVRKLadderCmtNMManager::ChangeDeviceReal(int mode) {
  ForEachOperandInstruction(m_list, [mode](Instr* data, int operands) {
    QString text = data->GetCommandName();
    for (int k = 0; k < operands; ++k) {
      CVRKUsedDeviceEntity* operand = data->GetUsedDeviceEntity(k);
      if (operand == nullptr) {
        text += QLatin1Char(' ') + data->GetOpName(k);
        continue;
      }
      if (mode == 1) {
        operand->MakeTextUBUW();
      } else {
        operand->MakeTextReal();
      }
      const QString device = operand->GetTextDevice();
      text += QLatin1Char(' ') + device;
      data->SetOpName(k, device);
    }
    StoreCode(data, text);
  });
}

void CVRKLadderCmtNMManager::ChangeDeviceUbuw() { ChangeDeviceReal(1); }

// ---- Lookups ----

int CVRKLadderCmtNMManager::GetRungCommentStepNoByLineNo(int line, int& step, int& sequence) {
  for (int i = 0; i < m_list.GetSize(); ++i) {
    const Block* block = m_list.GetBlockNmemonicDataFromIndex(i);
    if (block == nullptr || block->IsRungCommentBlock() == 0 || block->GetBlockStartLineNo() != line) continue;
    step = block->GetBlockStartStepNo();
    sequence = block->GetRungCommentIndex();
    return 1;
  }
  // No comment block starts on the line: step and sequence keep what the caller had in them, so
  // the return value has to be tested first.
  return 0;
}

CVRKRealNmemonicData* CVRKLadderCmtNMManager::GetiItemByStepNo(int step) {
  for (int i = 0; i < m_list.GetSize(); ++i) {
    const Block* block = m_list.GetBlockNmemonicDataFromIndex(i);
    if (block == nullptr || block->IsRungCommentBlock() != 0 || block->IsInStepNo(step) == 0) continue;
    // A block that covers the step but has no item for it does not end the search; the blocks
    // after it are still tried.
    if (Instr* data = block->GetItemByStepNo(step)) return data;
  }
  return nullptr;
}

namespace {

// The start (or end) line of the first block holding the step, else the
// line after the last block before it.
int BlockLineByStep(CVRKBlockNmemonicDataList& list, int step, bool start) {
  int after = 0;
  for (int i = 0; i < list.GetSize(); ++i) {
    const Block* block = list.GetBlockNmemonicDataFromIndex(i);
    if (block == nullptr || block->IsRungCommentBlock() != 0) continue;
    if (block->IsInStepNo(step) != 0) return start ? block->GetBlockStartLineNo() : block->GetBlockEndLineNo();
    if (block->GetBlockStartStepNo() > step) break;
    after = block->GetBlockEndLineNo() + 1;
  }
  return after;
}

}  // namespace

// Start and end differ only for a step that lies in a block; for a step between blocks both
// functions return the same line.
int CVRKLadderCmtNMManager::GetBlockStartLineNoByStepNo(int step) { return BlockLineByStep(m_list, step, true); }

int CVRKLadderCmtNMManager::GetBlockEndLineNoByStepNo(int step) { return BlockLineByStep(m_list, step, false); }

int CVRKLadderCmtNMManager::RefreshNmemonicData(int /*unused1*/, int /*unused2*/) { return 1; }

// Either pointer may be null when the caller wants just one half.
void CVRKLadderCmtNMManager::GetHLWord(quint32 value, quint16* high, quint16* low) {
  if (high != nullptr) *high = GetHWord(value);
  if (low != nullptr) *low = GetLWord(value);
}

// ---- One instruction ----

void CVRKRealNmemonicData::ReplaceOperand(CVRKDeviceEntity* oldDevice, CVRKDeviceEntity* newDevice) {
  // Devices are compared by pointer, in the operand itself and in its index register. The stored
  // operand names are plain text beside the records, so they are changed in a second pass.
  if (oldDevice == nullptr || newDevice == nullptr) return;
  for (CVRKUsedDeviceEntity* operand : m_arrUsedDevice) {
    if (operand == nullptr) continue;
    bool changed = false;
    if (operand->GetDeviceEntity() == oldDevice) {
      operand->SetDeviceEntity(newDevice);
      changed = true;
    }
    if (operand->GetIndexRegister() == oldDevice) {
      operand->SetIndexRegister(newDevice);
      changed = true;
    }
    // The text is made once, after both places were looked at, so an operand that uses the old
    // device as device and as index register gets both new names.
    if (changed) operand->MakeText();
  }
  const QString oldName = oldDevice->GetName();
  // An empty search text would match at each position of a name and scatter the new name through
  // it, so the text pass is left out.
  if (oldName.isEmpty()) return;
  const QString newName = newDevice->GetName();
  for (QString& text : m_arrOperandName) text.replace(oldName, newName);
}
