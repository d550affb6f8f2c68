// The catalogue as the front end of the instruction-box layout: the cells of
// the analysed line and the positions of the cells that show its operands.

#include "foundation/app_command/LayoutCell.h"
#include "foundation/app_command/VRKAppCommand.h"
#include "foundation/app_command/VRKDrawAttr.h"
#include "foundation/app_command/VRKInstructionCode.h"
#include "foundation/shared_data/WordArray.h"

namespace {

// Ladder codes of the cells (see the ladder model).
bool IsLinkOrTool(int code) {
  return code == 0 || code == 16 || code == 32 || code == 48 || code == 49 || code == 64;
}

bool IsContactOrCoil(int code) {
  switch (code) {
    case 80:   // open contact
    case 96:   // closed contact
    case 112:  // coil
    case 113:  // pulse coil
    case 114:  // falling-pulse coil
    case 256:  // rising-edge contact
    case 257:  // falling-edge contact
    case 258:  // set coil
    case 259:  // reset coil
      return true;
    default: return false;
  }
}

}  // namespace

int CVRKAppCommand::MakeAttrIOPoint(int ladderCode, CVRKDeviceEntity* device, kv::LayoutCell* model,
                                    CObArray& cells) {
  return m_pDrawAttr ? m_pDrawAttr->MakeAttrIOPoint(ladderCode, device, model, cells) : 0;
}

int CVRKAppCommand::MakeAttrCommand(CVRKAppCommandEntity* /*entry*/, CObArray* /*operands*/, kv::LayoutCell* model,
                                    CObArray& cells) {
  return MakeAttrCommand(model, cells);
}

int CVRKAppCommand::MakeAttrCommand(kv::LayoutCell* model, CObArray& cells) {
  return m_pDrawAttr ? m_pDrawAttr->MakeAttrCommand(this, model, cells) : 0;
}

int CVRKAppCommand::GetOperandPos(kv::LayoutCell* cell, CWordArray& positions) {
  positions.RemoveAll();
  if (cell == nullptr) return 0;
  const int code = cell->GetLadderCode();
  if (IsLinkOrTool(code)) return 0;
  if (IsContactOrCoil(code)) {
    positions.Add(0);
    return positions.GetSize();
  }
  // Instruction boxes, comparison contacts, labels, NOT and user functions.
  if (m_wCommandID >= VRKInstructionCode::kJMP && m_wCommandID <= VRKInstructionCode::kFUNC) {
    // The label or function name, then one per operand of a user function.
    positions.Add(1);
    const int kinds = m_pLabelOperandKinds ? m_pLabelOperandKinds->GetSize() : 0;
    for (int k = 0; k < kinds; ++k) positions.Add(static_cast<quint16>(k + 2));
  } else if (m_pDrawAttr) {
    m_pDrawAttr->GetPosOperand(this, positions);
  }
  return positions.GetSize();
}
