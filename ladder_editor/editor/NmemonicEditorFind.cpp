// Find, replace and find step in the instruction-list editor: the answers
// to the find and replace dialogs' messages and the jump to a step.
//
// Replacement rewrites whole operands: the instruction text is split at
// blanks into its instruction word and one token per operand, and only the
// tokens of the operands the search itself matches change. The catalogue
// then analyses the new text, and the instruction's cells, its grid cells and
// its record are replaced under one undo record (of the replace-all kind,
// with the run's group id, while the replace dialog runs Change All).

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <vector>

#include "foundation/app_command/VRKAppCommand.h"
#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/device_map/VRKHexaConv.h"
#include "foundation/device_map/VRKUsedDeviceEntity.h"
#include "foundation/messages/VRKMessageMessages.h"
#include "foundation/messages/VRKMessageStr.h"
#include "foundation/shared_data/WordArray.h"
#include "ladder_editor/editor/LadderCommentEdit.h"
#include "ladder_editor/editor/LadderFind.h"
#include "ladder_editor/editor/VRKFindDialogs.h"
#include "ladder_editor/editor/VRKNmemonicEditor.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicDataList.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/mnemonic/VRKTovicLadderEditorMessages.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "platform/message_traits.h"

namespace {

using FndBlock = CVRKBlockNmemonicData;
using FndData = CVRKRealNmemonicData;

// An operand that is a constant: it has an operand type but neither a device
// code nor an address.
bool FndIsConstant(const CVRKUsedDeviceEntity* used) {
  // The value -1 marks a missing part here, so a device code or address of 0 still counts as
  // present and the operand is then no constant. A null operand is no constant either.
  return used != nullptr && used->GetType() != -1 && used->GetDeviceAddr() == -1 && used->GetDeviceCode() == -1;
}

// Compares pointers, not names, so both sides must come from the same device map. A device that
// serves only as the operand's index register counts as used too, and a null device matches
// nothing.
bool FndUsesDevice(const CVRKUsedDeviceEntity* used, const CVRKDeviceEntity* device) {
  return used != nullptr && device != nullptr &&
         (used->GetDeviceEntity() == device || used->GetIndexRegister() == device);
}

// True as soon as one operand matches; an instruction without operands never does. Both searches
// use this test for bit and word devices alike, so the kind of device makes no difference here.
bool FndInstructionUsesDevice(const FndData* instr, const CVRKDeviceEntity* device) {
  for (int i = 0; i < instr->GetUsedDeviceEntityCount(); ++i) {
    if (FndUsesDevice(instr->GetUsedDeviceEntity(i), device)) return true;
  }
  return false;
}

// The value a constant search text stands for: decimal digits as decimal,
// anything else as hexadecimal.
qint64 FndSearchValue(const QString& text) {
  // Digits alone are read as decimal even when the program displays hexadecimal: "10" gives ten,
  // while "1F" is no decimal text and gives 31.
  const CVRKHexaConv conv;
  if (conv.Is10Digit(text) != 0) return conv.AsciiToInt32(text);
  return static_cast<qint64>(conv.HexaAsciiToDWord(text));
}

// Operand i is a constant of the value whose text names no device or
// variable the main window knows.
bool FndConstantMatches(const FndData* instr, int i, qint64 value) {
  // The cheap test for a constant comes first, so the main window is asked only about real
  // constants. The operand's own text is looked up, or its value text when it has none; if the
  // main window knows that name, the operand is left alone even though its value is equal.
  const CVRKUsedDeviceEntity* used = instr->GetUsedDeviceEntity(i);
  if (!FndIsConstant(used)) return false;
  QString name = instr->GetOpName(i);
  if (name.isEmpty()) name = used->GetValueText();
  if (kv::sendToMain<kv::wm::UM_FIND_DEVICE>(&name, 0) != nullptr) return false;
  return used->GetValue() == value;
}

// Uses the same operand test as the rewrite below, so a row found by the constant search also has
// an operand that the rewrite can change, as long as the value is the same.
bool FndInstructionHasConstant(const FndData* instr, qint64 value) {
  for (int i = 0; i < instr->GetUsedDeviceEntityCount(); ++i) {
    if (FndConstantMatches(instr, i, value)) return true;
  }
  return false;
}

// Skipping empty parts makes a run of blanks count as one separator. That keeps token numbers in
// step with operand numbers.
QStringList FndTokens(const QString& text) { return text.split(QLatin1Char(' '), Qt::SkipEmptyParts); }

// The instruction text with every constant operand of the value replaced by
// the text; empty when no operand matches.
QString FndRewriteConstants(const FndData* instr, qint64 value, const QString& replacement) {
  // Token 0 is the instruction word, so token k belongs to operand k - 1. For "MOV 10 DM0" with
  // value 10 and replacement "20", token 1 is operand 0 and changes, which gives "MOV 20 DM0".
  QStringList tokens = FndTokens(instr->GetNmemonicCode());
  bool changed = false;
  for (int k = 1; k < tokens.size(); ++k) {
    // The text may hold more tokens than the instruction has operands; the count is tested first
    // so that no operand past the end is asked for.
    if (k - 1 >= instr->GetUsedDeviceEntityCount() || !FndConstantMatches(instr, k - 1, value)) continue;
    tokens[k] = replacement;
    changed = true;
  }
  // The tokens are joined with single blanks, so wider spacing in the old text is not kept. An
  // empty result tells the caller to leave the instruction as it is.
  return changed ? tokens.join(QLatin1Char(' ')) : QString();
}

// Contact and coil cells, and the instruction boxes.
bool FndIsIoCell(int code) {
  // This test and the one for boxes decide which catalogue call builds the new cells in
  // ReplaceInstruction. A code in neither set gets no cells there, and the replacement is then
  // refused.
  return code == 80 || code == 96 || (code >= 112 && code <= 114) || (code >= 256 && code <= 259);
}
bool FndIsBoxCell(int code) { return (code >= 128 && code <= 130) || code == 144 || code == 2432 || code == 2448; }

void FndShowText(const QString& text) {
  const CVRKMessageStr messages;
  messages.VRKMessageBox(text, VRKMessageMessages::kCaption);
}

}  // namespace

// ---- Opening the dialogs ----

void CVRKNmemonicEditor::OnNMEditFind() {
  // Both dialogs are closed first, so the find and replace dialogs are not open together.
  // Ownership moves to the member before the dialog is shown, and the raw pointer stays valid
  // because the member keeps the object alive.
  CloseReplaceDialog();
  CloseFindDialog();
  auto dialog = std::make_unique<CVRKFindDialog>(this, FindDeviceMap(), this);
  CVRKFindDialog* shown = dialog.get();
  m_pFindDialog = std::move(dialog);
  shown->show();
  shown->SetFindPosition(GetCursorRow(), 0, 0);
  // The search handlers start from m_nListRow, so setting it to the cursor row makes the first
  // search begin at the cursor, with that row included.
  shown->m_nListRow = GetCursorRow();
}

void CVRKNmemonicEditor::OnNMEditReplace() {
  CloseFindDialog();
  CloseReplaceDialog();
  auto dialog = std::make_unique<CVRKReplaceDialog>(this, FindDeviceMap(), this);
  CVRKReplaceDialog* shown = dialog.get();
  m_pReplaceDialog = std::move(dialog);
  shown->show();
  shown->SetFindPosition(GetCursorRow(), 0, 0);
  shown->m_nListRow = GetCursorRow();
}

// The editor's own device map has priority; the container's map is the fallback. The result is
// null when neither is there, and callers have to allow for that.
CVRKDeviceContainer* CVRKNmemonicEditor::FindDeviceMap() const {
  if (m_pDeviceMap != nullptr) return m_pDeviceMap;
  return m_pContainer != nullptr ? m_pContainer->GetDeviceContainer() : nullptr;
}

// The return value says whether the message belongs to the find group, and result is written only
// in that case. A handler's answer of 0 still counts as handled.
bool CVRKNmemonicEditor::FindMessage(int message, quintptr wParam, qintptr lParam, qintptr& result) {
  switch (message) {
    case kv::UM_FIND_TEXT: result = OnFind_FindText(wParam, lParam); return true;
    case kv::UM_REPLACE_FIND: result = OnFind_ReplaceFind(wParam, lParam); return true;
    case kv::UM_REPLACE_ALL: result = OnFind_ReplaceAll(wParam, lParam); return true;
    case kv::UM_REPLACE_TEXT: result = OnFind_ReplaceText(wParam, lParam); return true;
    case kv::UM_REPLACE_BIT_DEVICE: result = OnFind_ReplaceBitDevice(wParam, lParam); return true;
    case kv::UM_REPLACE_WORD_DEVICE: result = OnFind_ReplaceWordDevice(wParam, lParam); return true;
    case kv::UM_REPLACE_CONSTANT: result = OnFind_ReplaceConstant(wParam, lParam); return true;
    default: return false;
  }
}

// Moves the cursor to the row and scrolls only when the row lies outside the wholly visible rows,
// so stepping through nearby hits does not shift the view.
void CVRKNmemonicEditor::ViewSelect(int row, int /*unused*/) {
  SetCursorAndBlock(row, 1);
  const int first = GetFirstVisibleRow();
  const int last = GetLastWholeRow();
  if (row < first || row > last) {
    const int visible = GetVisibleRowCount();
    if (visible == 0) return;
    // Scrolls by whole pages: with 20 visible rows, row 47 gives 47 - 7 = 40 as the top row. The
    // test for zero above protects this division.
    SetVScrollPos(row - row % visible);
  }
  Repaint();
}

// ---- Find ----

long CVRKNmemonicEditor::OnFind_FindText(quintptr, qintptr) {
  // The position and the outcome of the last search live in the dialog, in m_nListRow and
  // m_nFindState, so each call continues where the previous one stopped. Without a dialog or a
  // list there is nothing to search.
  auto* dialog = dynamic_cast<CVRKFindDialog*>(m_pFindDialog.get());
  if (dialog == nullptr || m_pNMManager == nullptr) return 0;
  const int rows = m_pNMManager->GetiItemCount();
  const int up = dialog->m_nDirection == 1 ? 1 : 0;
  const int step = up != 0 ? -1 : 1;
  int r = dialog->m_nListRow;
  // An upward search that starts beyond the end begins at the last row. Clearing the state keeps
  // the step below from skipping that row before it has been examined.
  if (r >= rows && up != 0) {
    r = rows - 1;
    dialog->m_nFindState = 0;
  }
  // After a hit the start moves one row on, or the same row would be found again. After a miss the
  // stored row itself is examined.
  if (dialog->m_nFindState == kv::find::kFound) r += step;
  r = std::max(r, 0);

  const CVRKBlockNmemonicDataList* list = m_pNMManager->GetBlockNmemonicDataList();
  int index = -1;
  // Besides the block, this call yields its index in the list, which the loop needs to move on to
  // the neighbouring block.
  FndBlock* block = list->FindBlockByiItem(r, index);
  if (block == nullptr) {
    dialog->m_nListRow = r;
    dialog->m_nFindState = 0;
    return 0;
  }
  const qint64 value =
      dialog->m_nSearchKind == kv::find::FindForm::kConstant ? FndSearchValue(dialog->m_strFindText) : 0;
  int reached = r;
  while (block != nullptr && r >= 0) {
    // When r has left the block, only the block changes and r stays. With blocks on rows 0 to 4
    // and 5 to 9, a downward search reaches r = 5, moves to the second block and tests row 5
    // there. Running off either end of the list gives a null block and ends the loop.
    if (block->IsIniItem(r) == 0) {
      index += step;
      block = index >= 0 && index < list->GetSize() ? list->GetBlockNmemonicDataFromIndex(index) : nullptr;
      continue;
    }
    reached = r;
    bool hit = false;
    // A rung comment row can answer only a comment search, and an instruction row only the other
    // kinds. Comments are compared without regard to case.
    if (block->IsRungCommentBlock() != 0) {
      hit = dialog->m_nSearchKind == kv::find::FindForm::kComment &&
            block->GetRungComment().contains(dialog->m_strFindText, Qt::CaseInsensitive);
    } else if (const FndData* instr = block->GetiItem(r)) {
      switch (dialog->m_nSearchKind) {
        case kv::find::FindForm::kInstruction: hit = instr->GetCommandID() == dialog->m_nCommandID; break;
        case kv::find::FindForm::kBitDevice:
        case kv::find::FindForm::kWordDevice: hit = FndInstructionUsesDevice(instr, dialog->m_pDevice); break;
        case kv::find::FindForm::kConstant: hit = FndInstructionHasConstant(instr, value); break;
        default: break;
      }
    }
    if (hit) {
      dialog->m_nListRow = r;
      dialog->m_nFindState = kv::find::kFound;
      ViewSelect(r, 0);
      return kv::find::kFound;
    }
    r += step;
  }
  // A miss stores the last row examined, not the one beyond it. With ten rows, a failed downward
  // search leaves row 9, so a following upward search starts on a real row.
  dialog->m_nListRow = reached;
  dialog->m_nFindState = 0;
  return 0;
}

// ---- The replace dialog's search ----

long CVRKNmemonicEditor::OnFind_ReplaceFind(quintptr, qintptr) {
  auto* dialog = dynamic_cast<CVRKReplaceDialog*>(m_pReplaceDialog.get());
  if (dialog == nullptr || m_pNMManager == nullptr) return 0;
  // This search runs downward only. As in the find dialog, a previous hit is stepped over and a
  // previous miss is not.
  int r = std::max(dialog->m_nListRow, 0);
  if (dialog->m_nFindState == kv::find::kFound) ++r;
  const int kind = dialog->m_nSearchKind;
  const qint64 value = kind == kv::find::ReplaceForm::kConstant ? FndSearchValue(dialog->m_strFindText) : 0;
  const CVRKBlockNmemonicDataList* list = m_pNMManager->GetBlockNmemonicDataList();
  for (int index = 0; index < list->GetSize(); ++index) {
    FndBlock* block = list->GetBlockNmemonicDataFromIndex(index);
    if (block == nullptr) continue;
    // The walk starts at the first block each time, and blocks that do not hold row r are passed
    // over at once. When r runs past the end of a block, the next one takes it up, which relies on
    // the blocks being listed in row order.
    for (; block->IsIniItem(r) != 0; ++r) {
      bool hit = false;
      if (block->IsRungCommentBlock() != 0) {
        if (kind == kv::find::ReplaceForm::kComment) {
          const qsizetype at = block->GetRungComment().indexOf(dialog->m_strFindText, 0, Qt::CaseInsensitive);
          if (at >= 0) {
            // Records where the match lies in the comment, with the end exclusive: a three-letter
            // text found at 4 gives 4 and 7. OnFind_ReplaceText starts looking at this offset.
            dialog->m_nMatchStart = static_cast<int>(at);
            dialog->m_nMatchEnd = static_cast<int>(at + dialog->m_strFindText.size());
            hit = true;
          }
        }
      } else if (const FndData* instr = block->GetiItem(r)) {
        if (kind == kv::find::ReplaceForm::kBitDevice || kind == kv::find::ReplaceForm::kWordDevice) {
          hit = FndInstructionUsesDevice(instr, dialog->m_pFindDevice);
        } else if (kind == kv::find::ReplaceForm::kConstant) {
          hit = FndInstructionHasConstant(instr, value);
        }
      }
      if (hit) {
        dialog->m_nListRow = r;
        dialog->m_nFindState = kv::find::kFound;
        ViewSelect(r, 0);
        return kv::find::kFound;
      }
    }
  }
  // After a miss the stored row is the one where the walk ended, which is 10 for a walk through
  // rows 0 to 9. Repeating the search from there finds nothing until the row is set back.
  dialog->m_nListRow = r;
  dialog->m_nFindState = 0;
  return 0;
}

// ---- Replacement ----

long CVRKNmemonicEditor::OnFind_ReplaceText(quintptr, qintptr) {
  auto* dialog = dynamic_cast<CVRKReplaceDialog*>(m_pReplaceDialog.get());
  if (dialog == nullptr || m_pNMManager == nullptr || m_pContainer == nullptr) return 0;
  int index = -1;
  FndBlock* block = m_pNMManager->GetBlockNmemonicDataList()->FindBlockByiItem(dialog->m_nListRow, index);
  if (block == nullptr || block->IsRungCommentBlock() == 0) return 0;

  const QString find = dialog->m_strFindText;
  QString text = block->GetRungComment();
  // The match is looked up again from the stored offset instead of being taken as given. An empty
  // search text is treated as not found, because it would otherwise match at every position.
  const qsizetype at =
      find.isEmpty() ? -1 : text.indexOf(find, std::max(dialog->m_nMatchStart, 0), Qt::CaseInsensitive);
  // Nothing is changed here, yet the answer is the same as after the last replacement in a
  // comment. The offset goes back to 0 so that the next comment is read from its beginning.
  if (at < 0) {
    dialog->m_nMatchStart = 0;
    return kv::find::kFound;
  }
  // Works on a copy of the comment, so a refusal below leaves the block untouched and opens no
  // undo record.
  text.replace(at, find.size(), dialog->m_strReplaceText);
  // A comment the project file could not keep whole stays as it was.
  if (const QString refusal = kv::LadderCommentEdit::RefusalFor(text, kv::LadderCommentEdit::kRungComment);
      !refusal.isEmpty()) {
    CVRKMessageStr().VRKMessageBox(refusal, VRKMessageMessages::kCaption, this);
    dialog->m_nMatchStart = 0;
    return 0;
  }
  const int startLine = block->GetBlockStartLineNo();
  const int endLine = block->GetBlockEndLineNo();
  CObArray saved;
  saved.Add(block);
  // The order matters: the record is opened and the block is handed to it before the comment
  // changes, and it is released only after the change. The saved row is the cursor row.
  m_pContainer->CreateUndo(dialog->m_nReplaceAll != 0 ? 9 : 1, 0, 0, 0);
  m_pContainer->PushUndoNmemonicData(&saved, index, startLine);
  m_pContainer->SetUndoCursorPos(GetCursorRow());

  // The comment is held both in the block and in the container under the block's start line; the
  // two must be set together to stay equal.
  block->SetRungComment(text);
  m_pContainer->AddRungComment(startLine, text, 1);
  if (dialog->m_nReplaceAll != 0) {
    m_pContainer->ReleaseUndoNmemonicData(index, endLine, dialog->m_nGroupId);
  } else {
    m_pContainer->ReleaseUndoNmemonicData(1, endLine - startLine + 1);
  }
  m_pContainer->SetModified(1);
  RedrawLadderMessage(startLine, endLine);
  Repaint();

  // The search resumes behind the inserted text, so a replacement that contains the search text is
  // not replaced again. Changing "a" to "aa" in "valve" gives "vaalve", and the search goes on at
  // offset 3.
  const qsizetype next = text.indexOf(find, at + dialog->m_strReplaceText.size(), Qt::CaseInsensitive);
  if (next >= 0) {
    dialog->m_nMatchStart = static_cast<int>(next);
    dialog->m_nMatchEnd = static_cast<int>(next + find.size());
    return kv::find::kReplacedMore;
  }
  dialog->m_nMatchStart = 0;
  return kv::find::kFound;
}

long CVRKNmemonicEditor::OnFind_ReplaceBitDevice(quintptr, qintptr) {
  auto* dialog = dynamic_cast<CVRKReplaceDialog*>(m_pReplaceDialog.get());
  if (dialog == nullptr || m_pNMManager == nullptr) return 0;
  CVRKDeviceEntity* oldDevice = dialog->m_pFindDevice;
  CVRKDeviceEntity* newDevice = dialog->m_pReplaceDevice;
  if (oldDevice == nullptr || newDevice == nullptr) return 0;
  const FndBlock* block = m_pNMManager->GetBlockByiItem(dialog->m_nListRow);
  if (block == nullptr || block->IsRungCommentBlock() != 0) return 0;
  const FndData* instr = block->GetiItem(dialog->m_nListRow);
  if (instr == nullptr) return 0;
  // Only operands that use the old device are rewritten, and an empty text means there were none.
  // The new device goes along because contact and coil cells are built from it; its name serves
  // the refusal message.
  const QString text = kv::LadderFind::RewriteDevices(instr->GetNmemonicCode(), instr, oldDevice, newDevice);
  if (text.isEmpty()) return 0;
  return ReplaceInstruction(dialog->m_nListRow, text, newDevice, 0, newDevice->GetName());
}

long CVRKNmemonicEditor::OnFind_ReplaceConstant(quintptr, qintptr) {
  auto* dialog = dynamic_cast<CVRKReplaceDialog*>(m_pReplaceDialog.get());
  if (dialog == nullptr || m_pNMManager == nullptr || m_pContainer == nullptr) return 0;
  // Takes the cursor row, which the last hit set through ViewSelect, whereas the device
  // replacement reads the dialog's row.
  const int row = GetCursorRow();
  const FndBlock* block = m_pNMManager->GetBlockByiItem(row);
  if (block == nullptr || block->IsRungCommentBlock() != 0) return 0;
  const FndData* instr = block->GetiItem(row);
  if (instr == nullptr) return 0;

  // Both texts in the program's number display.
  const CVRKHexaConv conv;
  const int mode = m_pContainer->GetViewDegitMode();
  QString find = dialog->m_strFindText;
  QString replacement = dialog->m_strReplaceText;
  if (mode == 16) {
    // With hexadecimal display, decimal entries become H and at least four digits: 10 turns into
    // "H000A" and 70000 into "H11170". Text that is not decimal stays as typed.
    if (conv.Is10Digit(find) != 0)
      find = QString::asprintf("H%04X", static_cast<unsigned>(conv.AsciiToInt32(find)));
    if (conv.Is10Digit(replacement) != 0)
      replacement = QString::asprintf("H%04X", static_cast<unsigned>(conv.AsciiToInt32(replacement)));
  } else {
    // With decimal display, a search text that is not decimal is converted from hexadecimal, so
    // "1F" becomes "31".
    if (conv.Is10Digit(find) == 0) find = QString::asprintf("%d", static_cast<int>(conv.HexaAsciiToDWord(find)));
    if (conv.Is16Digit(replacement) == 0)
      replacement = QString::asprintf("%d", static_cast<int>(conv.HexaAsciiToDWord(replacement)));
  }
  const QString text = FndRewriteConstants(instr, FndSearchValue(find), replacement);
  if (text.isEmpty()) return 0;
  return ReplaceInstruction(row, text, nullptr, 1, replacement);
}

// Returns 1 when the instruction was replaced and 0 when it was left alone. Every check that can
// refuse comes before the undo record is opened, so a refusal leaves the grid, the instruction and
// the undo list unchanged.
int CVRKNmemonicEditor::ReplaceInstruction(int row, const QString& text, CVRKDeviceEntity* ioDevice, int constant,
                                           const QString& shownName) {
  if (m_pContainer == nullptr || m_pGrid == nullptr || m_pNMManager == nullptr) return 0;
  const CVRKDeviceContainer* devices = FindDeviceMap();
  // The catalogue attached to the device map has priority over the editor's own. One catalogue
  // must serve the whole method, since it keeps the result of the analysis for the later calls.
  CVRKAppCommand* catalogue =
      devices != nullptr && devices->m_pAppCommand != nullptr ? devices->m_pAppCommand : m_pAppCommand;
  int index = -1;
  FndBlock* block = m_pNMManager->GetBlockNmemonicDataList()->FindBlockByiItem(row, index);
  FndData* instr = block != nullptr ? block->GetiItem(row) : nullptr;
  if (catalogue == nullptr || instr == nullptr) return 0;

  // The analysis must come first: the cell building and the getters further down read what it left
  // in the catalogue. Analysing another text in between would mix two instructions.
  if (catalogue->AppCommandAnal(text) == 0) {
    const QByteArray name = shownName.toUtf8();
    const QByteArray line = text.toUtf8();
    FndShowText(constant != 0
                    ? QString::asprintf("The %s  constant value is unable to change via the %s instruction.",
                                        name.constData(), line.constData())
                    : QString::asprintf("The %s  device is unable to change via the %s instruction.",
                                        name.constData(), line.constData()));
    return 0;
  }
  CDiagramEntity* first = instr->GetAtDiagramEntity(0);
  if (first == nullptr) return 0;
  // Position, size and code are copied out now, because the first cell may be among the old cells
  // deleted below.
  const int line = first->GetLineNo();
  const int col = first->GetColNo();
  const int lines = std::max(first->GetLineCnt(), 1);
  const int cols = std::max(first->GetColCnt(), 1);
  const int code = first->GetLadderCode();
  CObArray cells;
  if (FndIsIoCell(code)) {
    catalogue->MakeAttrIOPoint(code, ioDevice, first, cells);
  } else if (FndIsBoxCell(code)) {
    catalogue->MakeAttrCommand(first, cells);
  }
  // The new cells must fill the old rectangle exactly: an instruction of 2 lines by 3 columns
  // needs 6 cells. Any other number would leave gaps or cells without a place. Until they are put
  // into the grid they belong to this method, so it deletes them.
  if (cells.GetSize() != lines * cols) {
    // No cells, or not the shape of the old cell: nothing changes.
    for (int i = 0; i < cells.GetSize(); ++i) delete cells.GetAt(i);
    return 0;
  }

  ClearLadderSelectionOfFrame(m_pParentView);
  auto* dialog = dynamic_cast<CVRKReplaceDialog*>(m_pReplaceDialog.get());
  // A value other than 0 implies that the dialog exists, which is why the group id can be read
  // from it later without another test.
  const int replaceAll = dialog != nullptr ? dialog->m_nReplaceAll : 0;
  const int startLine = block->GetBlockStartLineNo();
  const int endLine = block->GetBlockEndLineNo();
  CObArray saved;
  saved.Add(block);
  m_pContainer->CreateUndo(replaceAll != 0 ? 9 : 1, 0, 0, 0);
  m_pContainer->PushUndoNmemonicData(&saved, index, startLine);
  m_pContainer->SetUndoCursorPos(GetCursorRow());

  // The grid cells of the old cell's rectangle make way for the new ones.
  std::vector<CDiagramEntity*> old;
  int next = 0;
  for (int l = 0; l < lines; ++l) {
    for (int c = 0; c < cols; ++c) {
      CDiagramEntity* present = m_pContainer->GetAtCmt(line + l, col + c);
      // The same cell object can be present at several positions of the grid. Each one is noted
      // once, as a second entry would delete it twice.
      if (present != nullptr && std::find(old.begin(), old.end(), present) == old.end()) old.push_back(present);
      // New cells are taken line by line, so cell l * cols + c lands at line l and column c. In a
      // 2 by 3 rectangle, cell 4 goes to the second line, middle column.
      auto* cell = dynamic_cast<CDiagramEntity*>(cells.GetAt(next++));
      if (cell != nullptr) {
        cell->SetLineNo(line + l);
        cell->SetColNo(col + c);
      }
      m_pContainer->SetAtCmt(cell, line + l, col + c);
    }
  }
  // Deletion waits until the whole rectangle has been overwritten, so the grid no longer points to
  // an old cell there. The instruction still holds its old pointers until SetDiagramEntity, so
  // nothing may read its cells in between.
  for (CDiagramEntity* cell : old) delete cell;

  catalogue->GetOperandPos(dynamic_cast<CDiagramEntity*>(cells.GetAt(0)), *instr->GetOperandCellIndex());
  instr->SetDiagramEntity(cells);
  // The record takes the catalogue's own spelling of the instruction and not the text passed in,
  // and the same text fills both the code and the name.
  instr->SetCommandID(catalogue->GetCommandID());
  instr->SetCommandName(catalogue->GetCommandName());
  instr->SetNmemonicCode(catalogue->GetNmemonicCode());
  instr->SetNMemonicName(catalogue->GetNmemonicCode());
  instr->SetDownloadCode(catalogue->GetDownloadCode());

  if (replaceAll != 0) {
    m_pContainer->ReleaseUndoNmemonicData(index, endLine, dialog->m_nGroupId);
  } else {
    m_pContainer->ReleaseUndoNmemonicData(1, endLine - startLine + 1);
  }
  m_pContainer->SetModified(1);
  // The catalogue spells constants its own way: back to the display radix.
  if (m_pContainer->GetViewDegitMode() == 16) {
    m_pContainer->ChangeConstHexaCode();
  } else {
    m_pContainer->ChangeConst10Digit(1);
  }
  RedrawLadderMessage(startLine, endLine);
  Repaint();
  return 1;
}

// ---- Find step ----

void CVRKNmemonicEditor::OnNMEditFindStep() {
  CVRKFindStepDialog dialog(this);
  if (dialog.DoModal() != CVRKFindStepDialog::kIdOk || m_pNMManager == nullptr) return;
  const int step = dialog.m_nStep;
  const CVRKBlockNmemonicDataList* list = m_pNMManager->GetBlockNmemonicDataList();
  for (int index = 0; index < list->GetSize(); ++index) {
    const FndBlock* block = list->GetBlockNmemonicDataFromIndex(index);
    // Rung comment blocks are passed over, and only a block that reports the step as its own is
    // looked through.
    if (block == nullptr || block->IsRungCommentBlock() != 0 || block->IsInStepNo(step) == 0) continue;
    for (int i = 0; i < block->GetDataCount(); ++i) {
      const FndData* instr = block->GetAtData(i);
      // Takes the first instruction whose step number is not below the wanted one. With
      // instructions at steps 10 and 13, asking for 11 selects the one at 13.
      if (instr == nullptr || instr->GetRealStepNo() < step) continue;
      // Each entry of a block takes one row, so the row is the block's first row plus the entry's
      // position.
      ViewSelect(block->GetiItemBegin() + i, 0);
      return;
    }
  }
  // Reached only when no block yielded an instruction; the cursor and the view then stay where
  // they were.
  const CVRKMessageStr messages;
  QString text;
  messages.VRKGetMessage(text, VRKTovicLadderEditorMessages::kFindStepNotFound);
  messages.VRKMessageBox(text, VRKMessageMessages::kCaption, this);
}
