/*
 * Searches the ladder grid for devices, constants, instructions and comments, and rewrites what
 * was found. A search walks the grid from a given position and reports one hit per call, so the
 * caller repeats it from the last hit. A replacement first builds a new instruction text from the
 * box's command text and its instruction record, then has the catalogue make new cells that take
 * the old ones' places. Comment texts are edited in place instead. Replacements open an undo
 * record before they touch the grid and commit it afterwards; a Change All run ties its records
 * together by group id.
 */
#include "ladder_editor/editor/LadderFind.h"

#include <QStringList>

#include <algorithm>
#include <set>
#include <vector>

#include "foundation/app_command/VRKAppCommand.h"
#include "foundation/device_map/ObArray.h"
#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/device_map/VRKHexaConv.h"
#include "foundation/device_map/VRKUsedDeviceEntity.h"
#include "ladder_editor/editor/LadderCommentEdit.h"
#include "ladder_editor/editor/NmemonicEditRange.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicDataList.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/model/VRKSelectObj.h"
#include "ladder_editor/model/VRKUndoData.h"
#include "ladder_editor/model/VRKUndoManager.h"
#include "platform/message_traits.h"

namespace kv {

namespace {

constexpr int kLinkCode = 32;

// A constant has an operand type but neither a device address nor a device code. A null operand is
// not a constant, so callers may pass one unchecked.
bool LfIsConstantOperand(const CVRKUsedDeviceEntity* used) {
  return used != nullptr && used->GetType() != -1 && used->GetDeviceAddr() == -1 && used->GetDeviceCode() == -1;
}

// Devices are compared by pointer, not by name. A device used only as the index register of an
// operand counts as used too.
bool LfUsesDevice(const CVRKUsedDeviceEntity* used, const CVRKDeviceEntity* device) {
  return used != nullptr && device != nullptr &&
         (used->GetDeviceEntity() == device || used->GetIndexRegister() == device);
}

// The main window knows the text as a device or variable name.
bool LfNamesDevice(const QString& text) {
  // The message takes a pointer to a writable string, so it gets a copy and the caller's text
  // stays as it was.
  QString name = text;
  return kv::sendToMain<kv::wm::UM_FIND_DEVICE>(&name, 0) != nullptr;
}

// Compares the low 32 bits, and only for operands that fit in 32 unsigned bits. A search for -1
// therefore matches an operand holding 4294967295 (FFFFFFFF), but not one holding a 64-bit -1,
// whose upper half is not zero.
bool LfValueEquals(qint64 operandValue, qint64 searched) {
  const auto v = static_cast<quint64>(operandValue);
  const auto s = static_cast<quint64>(searched);
  return (v >> 32) == 0 && (v & 0xFFFFFFFFu) == (s & 0xFFFFFFFFu);
}

// These two code sets decide in ReplaceBox which catalogue call makes the new cells. A code in
// neither set yields no cells, and the replacement is given up.
bool LfIsIoCode(int code) {
  return code == 80 || code == 96 || (code >= 112 && code <= 114) || (code >= 256 && code <= 259);
}
bool LfIsBoxCode(int code) { return (code >= 128 && code <= 130) || code == 144 || code == 2432 || code == 2448; }

// Runs of spaces count as one separator, so token numbers stay in step with operand numbers. A
// rewritten text is joined again with single spaces.
QStringList LfTokens(const QString& text) { return text.split(QLatin1Char(' '), Qt::SkipEmptyParts); }

// Token 0 is the instruction's name, so token k belongs to operand k - 1. The token must be at
// least 1; tokens past the last operand give null.
const CVRKUsedDeviceEntity* LfOperandOfToken(const CVRKRealNmemonicData* instruction, int token) {
  return instruction != nullptr && token - 1 < instruction->GetUsedDeviceEntityCount()
             ? instruction->GetUsedDeviceEntity(token - 1)
             : nullptr;
}

// The instruction record of the cell at (line, col): by its position, or
// else by its cells (a record's position can lag behind the grid).
CVRKRealNmemonicData* LfInstructionOf(CVRKLadderEntityContainer* c, int line, int col) {
  if (CVRKRealNmemonicData* found = c->GetRealNmemonicData(line, col)) return found;
  const CDiagramEntity* cell = c->GetAtCmt(line, col, 0);
  CVRKLadderCmtNMManager* list = c->GetLadderCmtNMManager();
  if (cell == nullptr || list == nullptr) return nullptr;
  const CVRKBlockNmemonicDataList* blocks = list->GetBlockNmemonicDataList();
  for (int b = 0; b < blocks->GetSize(); ++b) {
    const CVRKBlockNmemonicData* block = blocks->GetBlockNmemonicDataFromIndex(b);
    if (block == nullptr || block->IsRungCommentBlock() != 0) continue;
    for (int i = 0; i < block->GetDataCount(); ++i) {
      CVRKRealNmemonicData* data = block->GetAtData(i);
      if (data == nullptr) continue;
      // Comparing cell pointers finds the record even when its stored position is stale, at the
      // price of walking the blocks one by one.
      for (int k = 0; k < data->GetSizeOfDiagramEntity(); ++k)
        if (data->GetAtDiagramEntity(k) == cell) return data;
    }
  }
  return nullptr;
}

}  // namespace

// ---- Searching ----

qint64 LadderFind::SearchValue(const QString& text) {
  const CVRKHexaConv conv;
  // Decimal wins when the text reads both ways: "10" means ten, not sixteen. Anything that is not
  // a decimal number is read as hexadecimal.
  if (!text.isEmpty() && conv.Is10Digit(text) != 0) return conv.AsciiToInt64(text);
  return static_cast<qint64>(conv.HexaAsciiToDWord(text));
}

bool LadderFind::IsConstantOf(const CDiagramEntity* cell, qint64 value) {
  if (cell == nullptr) return false;
  const CVRKUsedDeviceEntity* used = cell->GetUsedDeviceEntity();
  if (!LfIsConstantOperand(used)) return false;
  // An operand whose shown text is a known device or variable name is not treated as a literal
  // constant. The main window is asked only once the cheaper operand test has passed.
  if (LfNamesDevice(cell->GetSymbolString())) return false;
  return LfValueEquals(used->GetValue(), value);
}

// Tests a single cell. Only a comment match fills in the view and the matched range; for the other
// kinds the hit keeps its defaults, and Find adds the position in every case.
bool LadderFind::CellMatches(const LadderQuery& q, const CDiagramEntity* cell, qint64 value, LadderHit& hit) const {
  if (cell == nullptr || cell->GetLadderCode() == kLinkCode) return false;
  const CVRKUsedDeviceEntity* used = cell->GetUsedDeviceEntity();
  if (used == nullptr) return false;
  switch (q.kind) {
    case LadderQuery::kBitDevice:
    case LadderQuery::kWordDevice:
      return q.device != nullptr && LfUsesDevice(used, q.device);
    case LadderQuery::kComment: {
      if (q.text.isEmpty()) return false;
      const qsizetype at = cell->GetLineComment().indexOf(q.text, 0, Qt::CaseInsensitive);
      if (at < 0) return false;
      hit.view = 2;
      hit.matchStart = static_cast<int>(at);
      // The end is exclusive: a four-character text found at 3 gives the range 3 to 7. Only the
      // first occurrence in the comment is reported.
      hit.matchEnd = static_cast<int>(at + q.text.size());
      return true;
    }
    case LadderQuery::kConstant:
      return IsConstantOf(cell, value);
    case LadderQuery::kInstruction:
      // Only the first cell of a box, with both offsets 0, can match, so a box spanning several
      // cells is found once. Its operand entry must carry neither a type nor a device.
      return cell->GetLineOffsetNo() == 0 && cell->GetColOffsetNo() == 0 && used->GetType() == -1 &&
             used->GetDeviceEntity() == nullptr && cell->GetCommandID() == q.commandId &&
             !LfNamesDevice(cell->GetSymbolString());
    default:
      return false;
  }
}

// Returns 1 with the hit filled in, or 0 with the hit untouched. The search stops at either end of
// the grid and does not wrap around.
int LadderFind::Find(const LadderQuery& q, LadderHit& hit) const {
  if (m_pContainer == nullptr) return 0;
  const int dir = q.up != 0 ? -1 : 1;
  int line = q.line;
  int col = std::clamp(q.col, 0, kColumns - 1);
  // The position is that of the previous hit, so the search starts one cell further on. Going down
  // from the last column, that is column 0 of the next line; going up from column 0, the last
  // column of the line before.
  if (q.marker == kHitMarker) {
    col += dir;
    if (col >= kColumns) {
      col = 0;
      ++line;
    } else if (col < 0) {
      col = kColumns - 1;
      --line;
    }
  }
  if (line < 0 || line >= kLines) return 0;
  const CVRKLadderCmtManager* grid = m_pContainer->GetLadderCmtManager();
  const int gridLines = grid != nullptr ? std::min(grid->GetSize(), kLines) : 0;
  if (dir < 0 && line >= gridLines) {
    // Lines past the grid hold nothing.
    line = gridLines - 1;
    col = kColumns - 1;
  }
  const qint64 value = q.kind == LadderQuery::kConstant ? SearchValue(q.text) : 0;
  // The starting column applies to the first line only. The reset sits in the loop header so that
  // lines skipped with continue also hand the next line a full row to search.
  for (; line >= 0 && line < gridLines; line += dir, col = dir > 0 ? 0 : kColumns - 1) {
    const CVRKLadderCmtLine* cmtLine = m_pContainer->GetCmtLine(line);
    if (cmtLine == nullptr) continue;
    if (cmtLine->GetLineKind() == 1) {
      if (q.kind != LadderQuery::kComment || q.text.isEmpty()) continue;
      const qsizetype at = cmtLine->GetRungComment().indexOf(q.text, 0, Qt::CaseInsensitive);
      if (at < 0) continue;
      hit = LadderHit{};
      hit.line = line;
      // The column is set to the far end in the search direction. A repeated search then steps
      // straight to the neighbouring line instead of finding the same rung comment again.
      hit.col = dir > 0 ? kColumns - 1 : 0;
      hit.view = 1;
      hit.matchStart = static_cast<int>(at);
      hit.matchEnd = static_cast<int>(at + q.text.size());
      return 1;
    }
    for (int c = col; c >= 0 && c < kColumns; c += dir) {
      // A fresh hit for each cell keeps the caller's hit unchanged until one matches.
      LadderHit found;
      if (!CellMatches(q, m_pContainer->GetAtCmt(line, c, 0), value, found)) continue;
      found.line = line;
      found.col = c;
      hit = found;
      return 1;
    }
  }
  return 0;
}

// Finds the cell of the instruction that covers a step, which may lie in the middle of that
// instruction. The outputs are left alone when no instruction covers the step.
int LadderFind::FindStep(int step, int& line, int& col) const {
  CVRKLadderCmtNMManager* list = m_pContainer != nullptr ? m_pContainer->GetLadderCmtNMManager() : nullptr;
  if (list == nullptr) return 0;
  const CVRKBlockNmemonicDataList* blocks = list->GetBlockNmemonicDataList();
  for (int b = 0; b < blocks->GetSize(); ++b) {
    const CVRKBlockNmemonicData* block = blocks->GetBlockNmemonicDataFromIndex(b);
    if (block == nullptr || block->IsRungCommentBlock() != 0 || block->IsInStepNo(step) == 0) continue;
    for (int i = 0; i < block->GetDataCount(); ++i) {
      const CVRKRealNmemonicData* instruction = block->GetAtData(i);
      if (instruction == nullptr) continue;
      const int first = instruction->GetRealStepNo();
      // An instruction at step 10 with 3 steps covers 10, 11 and 12. A step count below 1 is taken
      // as 1, so such an instruction can still be found at its own step.
      if (step < first || step >= first + std::max(instruction->GetStepCount(), 1)) continue;
      const CDiagramEntity* cell = instruction->GetAtDiagramEntity(0);
      line = cell != nullptr ? cell->GetLineNo() : instruction->GetLineNo();
      col = cell != nullptr ? cell->GetColNo() : instruction->GetColNo();
      return line >= 0 ? 1 : 0;
    }
  }
  return 0;
}

// Appends grid cells to the array, which then points at the same objects as the grid. The result
// tells whether the array holds anything at the end, so it speaks for this call only if the array
// came in empty.
int LadderFind::UserFunctionCells(CObArray& cells, bool wholeLines) const {
  if (m_pContainer == nullptr) return 0;
  std::set<const CObject*> taken;
  const auto addLine = [&](int lineNo) {
    const CVRKLadderCmtLine* line = m_pContainer->GetCmtLine(lineNo);
    if (line == nullptr || line->GetLineKind() != 0) return;
    for (int c = 0; c < kColumns; ++c) {
      CDiagramEntity* cell = line->GetCell(c);
      if (cell != nullptr && taken.insert(cell).second) cells.Add(cell);
    }
  };
  if (wholeLines) {
    const CVRKLineSelectObjArray& lines = m_pContainer->GetLineSelectArray();
    // A line selected by several records is added once; the set of cells already taken guards
    // against repeats within and across lines.
    std::set<int> done;
    for (int i = 0; i < lines.GetSize(); ++i) {
      const auto* record = static_cast<const CVRKLineSelectObj*>(lines.GetAt(i));
      if (record != nullptr && record->m_lineNo >= 0 && done.insert(record->m_lineNo).second) addLine(record->m_lineNo);
    }
    return cells.GetSize() > 0 ? 1 : 0;
  }
  const CVRKSelectObjArray& selection = m_pContainer->GetSelectArray();
  std::vector<CDiagramEntity*> selected;
  bool output = false;
  for (int i = 0; i < selection.GetSize(); ++i) {
    const CVRKSelectObj* record = selection.GetRecord(i);
    if (record == nullptr || record->m_kind != CVRKSelectObj::kCell || record->m_entity == nullptr) continue;
    selected.push_back(record->m_entity);
    // One selected cell with this flag widens the result to the whole lines of all selected cells,
    // not just to its own line.
    if (record->m_entity->GetStartPosFlag() == 2) output = true;
  }
  if (output) {
    std::set<int> done;
    for (CDiagramEntity* cell : selected)
      if (done.insert(cell->GetLineNo()).second) addLine(cell->GetLineNo());
  } else {
    for (CDiagramEntity* cell : selected)
      if (taken.insert(cell).second) cells.Add(cell);
  }
  return cells.GetSize() > 0 ? 1 : 0;
}

// ---- Rewriting instruction texts ----

QString LadderFind::RewriteDevices(const QString& text, const CVRKRealNmemonicData* instruction,
                                   const CVRKDeviceEntity* oldDevice, const CVRKDeviceEntity* newDevice) {
  // Returns the new text, or an empty one when nothing was changed, which ReplaceBox takes as
  // nothing to do. The operand record decides whether a token uses the old device; the token's
  // text only shows where the name stands.
  if (instruction == nullptr || oldDevice == nullptr || newDevice == nullptr) return {};
  QStringList tokens = LfTokens(text);
  const QString oldName = oldDevice->GetName();
  const QString newName = newDevice->GetName();
  // An empty name would match the start of any token, and the new name would be inserted there.
  if (oldName.isEmpty()) return {};
  bool changed = false;
  for (int k = 1; k < tokens.size(); ++k) {
    const CVRKUsedDeviceEntity* used = LfOperandOfToken(instruction, k);
    if (used == nullptr) continue;
    QString& token = tokens[k];
    // A leading '*' is kept: with R100 changed to R200, "*R100" becomes "*R200". Whatever follows
    // the name in the token is kept as well.
    const int bodyStart = token.startsWith(QLatin1Char('*')) ? 1 : 0;
    if (used->GetDeviceEntity() == oldDevice && token.mid(bodyStart).startsWith(oldName, Qt::CaseInsensitive)) {
      token.replace(bodyStart, oldName.size(), newName);
      changed = true;
    }
    // The index register is replaced at the tail, and only when something stands before it: with
    // Z1 changed to Z2, "DM10:Z1" becomes "DM10:Z2". The token is measured again here, since the
    // step above may have changed its length.
    if (used->GetIndexRegister() == oldDevice && token.size() - bodyStart > oldName.size() &&
        token.endsWith(oldName, Qt::CaseInsensitive)) {
      token.replace(token.size() - oldName.size(), oldName.size(), newName);
      changed = true;
    }
  }
  return changed ? tokens.join(QLatin1Char(' ')) : QString();
}

QString LadderFind::RewriteConstants(const QString& text, const CVRKRealNmemonicData* instruction, qint64 value,
                                     const QString& replacement) {
  if (instruction == nullptr) return {};
  QStringList tokens = LfTokens(text);
  bool changed = false;
  for (int k = 1; k < tokens.size(); ++k) {
    const CVRKUsedDeviceEntity* used = LfOperandOfToken(instruction, k);
    // Every operand of the instruction with this value is replaced, not only the one under the
    // hit.
    if (!LfIsConstantOperand(used) || !LfValueEquals(used->GetValue(), value)) continue;
    if (LfNamesDevice(k - 1 < instruction->GetUsedDeviceEntityCount() ? instruction->GetOpName(k - 1) : QString()))
      continue;
    tokens[k] = replacement;
    changed = true;
  }
  return changed ? tokens.join(QLatin1Char(' ')) : QString();
}

// Brings both texts into the notation the cell shows, so that a replacement does not switch a
// decimal operand to hexadecimal or back. A missing cell or an empty symbol counts as hexadecimal.
void LadderFind::ConstantTextsForCell(const CDiagramEntity* cell, QString& find, QString& replacement) {
  const CVRKHexaConv conv;
  const QString shown = cell != nullptr ? cell->GetSymbolString() : QString();
  const auto toDecimal = [&conv](QString& t) {
    // The value passes through a signed 32-bit integer, so FFFFFFFF comes out as "-1".
    if (conv.Is10Digit(t) == 0) t = QString::asprintf("%d", static_cast<int>(conv.HexaAsciiToDWord(t)));
  };
  const auto toHex = [&conv](QString& t) {
    if (!t.isEmpty() && conv.Is10Digit(t) != 0)
      t = QString::asprintf("H%04X", static_cast<unsigned>(conv.AsciiToInt32(t)));
  };
  if (!shown.isEmpty() && conv.Is10Digit(shown) != 0) {
    toDecimal(find);
    toDecimal(replacement);
  } else {
    toHex(find);
    toHex(replacement);
  }
}

// ---- Replacing ----

CDiagramEntity* LadderReplace::BoxFirst(int line, int col, int& firstLine, int& firstCol) const {
  if (m_pContainer == nullptr) return nullptr;
  CDiagramEntity* cell = m_pContainer->GetAtCmt(line, col, 0);
  if (cell == nullptr) return nullptr;
  firstLine = line - cell->GetLineOffsetNo();
  firstCol = col - cell->GetColOffsetNo();
  return m_pContainer->GetAtCmt(firstLine, firstCol, 0);
}

QString LadderReplace::DeviceText(int line, int col, const CVRKDeviceEntity* oldDevice,
                                  const CVRKDeviceEntity* newDevice) const {
  int firstLine = -1;
  int firstCol = -1;
  // The command text and the instruction record are both taken at the box's first cell, so any
  // cell of the box may be passed in.
  const CDiagramEntity* first = BoxFirst(line, col, firstLine, firstCol);
  if (first == nullptr) return {};
  return LadderFind::RewriteDevices(first->GetCmdString(), LfInstructionOf(m_pContainer, firstLine, firstCol),
                                    oldDevice, newDevice);
}

QString LadderReplace::ConstantText(int line, int col, const QString& find, const QString& replacement,
                                    QString* shownReplacement) const {
  int firstLine = -1;
  int firstCol = -1;
  const CDiagramEntity* first = BoxFirst(line, col, firstLine, firstCol);
  if (first == nullptr) return {};
  QString f = find;
  QString r = replacement;
  // The notation follows the cell that was hit, not the box's first cell. The converted
  // replacement is handed back even if no operand changes afterwards.
  LadderFind::ConstantTextsForCell(m_pContainer->GetAtCmt(line, col, 0), f, r);
  if (shownReplacement != nullptr) *shownReplacement = r;
  return LadderFind::RewriteConstants(first->GetCmdString(), LfInstructionOf(m_pContainer, firstLine, firstCol),
                                      LadderFind::SearchValue(f), r);
}

namespace {

// Must run before the lines change, and each call needs a matching LfCommitUndo. The record covers
// count lines from the given one and keeps the cursor of the run.
void LfOpenUndo(CVRKLadderEntityContainer* c, const LadderReplace::Run& run, int line, int count) {
  c->CreateUndo(run.active != 0 ? CVRKUndoData::kReplaceAll : CVRKUndoData::kEdit, 1, 0, 0);
  c->SetUndoCursorPos(0, 0, run.cursor[0], run.cursor[1], run.cursor[2], run.cursor[3]);
  c->PushUndoLadderData(-1, -1, -1, line, 0, count);
}

void LfCommitUndo(CVRKLadderEntityContainer* c, const LadderReplace::Run& run) {
  if (run.active != 0)
    c->ReleaseUndoLadderData(run.groupId);
  else
    c->ReleaseUndoLadderData();
}

}  // namespace

// Replaces one occurrence per call and returns 1 if it did. All checks come before the undo record
// is opened, so a refused or unmatched text leaves neither a change nor an open record.
int LadderReplace::ReplaceText(int line, int col, int from, const QString& find, const QString& replacement,
                               const Run& run, QString* refusal) {
  if (refusal != nullptr) refusal->clear();
  if (m_pContainer == nullptr || find.isEmpty()) return 0;
  CVRKLadderCmtLine* cmtLine = m_pContainer->GetCmtLine(line);
  if (cmtLine == nullptr) return 0;
  const bool rung = cmtLine->GetLineKind() == 1;
  CDiagramEntity* cell = rung ? nullptr : m_pContainer->GetAtCmt(line, col, 0);
  if (!rung && cell == nullptr) return 0;
  QString text = rung ? cmtLine->GetRungComment() : cell->GetLineComment();
  // In a rung comment the first occurrence is taken and the start offset is ignored. In a line
  // comment the search begins at the offset: from 5, "motor" in "motor motor" is found at 6.
  const qsizetype at = text.indexOf(find, rung ? 0 : std::clamp<qsizetype>(from, 0, text.size()), Qt::CaseInsensitive);
  if (at < 0) return 0;
  text.replace(at, find.size(), replacement);
  // The whole resulting comment is checked, not just the replacement: a line comment of 22
  // characters in which 3 become 6 has 25 and exceeds the limit of 24.
  const QString refused =
      LadderCommentEdit::RefusalFor(text, rung ? LadderCommentEdit::kRungComment : LadderCommentEdit::kLineComment);
  if (!refused.isEmpty()) {
    if (refusal != nullptr) *refusal = refused;
    return 0;
  }

  LfOpenUndo(m_pContainer, run, line, 1);
  if (rung) {
    cmtLine->SetRungComment(text);
    m_pContainer->AddRungComment(line, text, 1);
  } else {
    cell->SetLineComment(text);
    // The instruction carries its own copy of the comment, and the comment popup prefers that copy
    // when the two differ. Changing the cell alone would bring the old text back there.
    if (CVRKRealNmemonicData* instruction = LfInstructionOf(m_pContainer, line, col))
      instruction->SetLineComment(text);
  }
  LfCommitUndo(m_pContainer, run);
  m_pContainer->SetModified(1);
  return 1;
}

// Swaps the cells of a box for ones made from the new text. A result of 0 with an empty refusal
// means there was nothing to replace or the new cells did not fit; the refusal is filled only when
// the catalogue rejects the text.
int LadderReplace::ReplaceBox(int line, int col, const QString& newText, const Run& run, QString& refused) {
  refused.clear();
  m_bRowsDrawnAgain = false;
  int firstLine = -1;
  int firstCol = -1;
  CDiagramEntity* first = BoxFirst(line, col, firstLine, firstCol);
  if (first == nullptr || newText.isEmpty()) return 0;
  CVRKDeviceContainer* devices = m_pContainer->GetDeviceContainer();
  CVRKAppCommand* catalogue = m_pContainer->GetAppCommand();
  if (catalogue == nullptr && devices != nullptr) catalogue = devices->m_pAppCommand;
  if (catalogue == nullptr) return 0;
  // This call must precede the making of the cells: the new text is not passed to those calls, so
  // they depend on what the catalogue has just analysed.
  if (catalogue->AppCommandAnal(newText) == 0) {
    refused = newText;
    return 0;
  }
  const int lines = std::max(first->GetLineCnt(), 1);
  const int cols = std::max(first->GetColCnt(), 1);
  const int code = first->GetLadderCode();
  CObArray cells;
  if (LfIsIoCode(code))
    catalogue->MakeAttrIOPoint(code, nullptr, first, cells);
  else if (LfIsBoxCode(code))
    catalogue->MakeAttrCommand(first, cells);
  // The new box must fill exactly the old one's area, for example 6 cells for 2 lines by 3
  // columns. Otherwise the new cells, not yet in the grid, are deleted here and the program stays
  // as it was.
  if (cells.GetSize() != lines * cols) {
    for (int i = 0; i < cells.GetSize(); ++i) delete cells.GetAt(i);
    return 0;
  }

  LfOpenUndo(m_pContainer, run, firstLine, lines);
  // Called while the old cells are still in place, the last moment for a holder of pointers to
  // them to let go.
  if (beforeCellsChange) beforeCellsChange();
  std::vector<CDiagramEntity*> old;
  int next = 0;
  for (int l = 0; l < lines; ++l) {
    for (int c = 0; c < cols; ++c) {
      // The new cells are read row by row, so the cell for line l and column c is number l * cols
      // + c.
      auto* cell = dynamic_cast<CDiagramEntity*>(cells.GetAt(next++));
      CDiagramEntity* present = m_pContainer->GetAtCmt(firstLine + l, firstCol + c, 0);
      // A cell that appears at several positions is collected once, so that it is deleted only
      // once below.
      if (present != nullptr && std::find(old.begin(), old.end(), present) == old.end()) old.push_back(present);
      if (cell != nullptr) {
        cell->SetLineNo(firstLine + l);
        cell->SetColNo(firstCol + c);
      }
      m_pContainer->SetAtCmt(cell, firstLine + l, firstCol + c);
    }
  }
  // The rung is converted again before the old cells go: its old
  // instruction records still name them.
  m_pContainer->RefreshRealNmemonic(firstLine, 0);
  for (CDiagramEntity* cell : old) delete cell;
  if (CVRKLadderCmtNMManager* list = m_pContainer->GetLadderCmtNMManager()) list->RebuildDataListForLadder();
  // The box's record is closed before the redraw, which may add a record of its own that
  // RedrawRunAfter then looks up as the newest.
  LfCommitUndo(m_pContainer, run);
  m_pContainer->SetModified(1);
  RedrawRunAfter(firstLine + lines - 1, run);
  return 1;
}

void LadderReplace::RedrawRunAfter(int line, const Run& run) {
  m_bRowsDrawnAgain = false;
  const CVRKLadderCmtManager* grid = m_pContainer->GetLadderCmtManager();
  CVRKUndoManager* undo = m_pContainer->GetUndoManager();
  if (grid == nullptr || undo == nullptr) return;
  // Starts after the end of the block or after the given line, whichever is further down. If
  // nothing was drawn again, the flag stays false and no undo record is touched.
  if (!NmeRedrawRunAfterLine(m_pContainer, std::max(grid->GetEndBlockLineNo(line), line))) return;
  m_bRowsDrawnAgain = true;
  // Within a Change All run the record of the rows drawn again belongs to
  // the run, so that one undo still takes the whole run back.
  if (run.active == 0) return;
  if (CVRKUndoData* drawn = undo->GetAt(undo->GetCount() - 1)) {
    drawn->m_nGroup = 1;
    drawn->m_nGroupId = run.groupId;
  }
}

}  // namespace kv
