// Editing in the instruction-list editor: entering an instruction as text,
// NOP rows, deleting rows, copy, cut and paste of instruction blocks, the
// program-wide commands, rung comments, the online follow-up of an edit and
// the replay of the undo stack the ladder editor shares.
//
// Every edit of the list follows one pattern: the blocks of the edit range
// are taken (links to the list's own), a rebuilder made for the call draws
// their instructions again as ladder cells, the built blocks replace the
// taken ones in the list and the built lines replace the range's lines in the
// grid, one undo record is committed and the ladder views are told.

#include <QString>
#include <QWidget>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "foundation/app_command/VRKAppCommand.h"
#include "foundation/app_command/VRKAppCommandEntity.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/device_map/VRKUsedDeviceEntity.h"
#include "foundation/messages/VRKMessageMessages.h"
#include "foundation/messages/VRKMessageStr.h"
#include "foundation/shared_data/WordArray.h"
#include "ladder_editor/editor/NmemonicLayout.h"
#include "ladder_editor/editor/VRKLadderEditor.h"
#include "ladder_editor/editor/VRKNmemonicCellEdit.h"
#include "ladder_editor/editor/VRKNmemonicEditor.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicDataList.h"
#include "ladder_editor/mnemonic/VRKEditBlockArray.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/mnemonic/VRKTempRungManager.h"
#include "ladder_editor/mnemonic/VRKTovicLadderEditorMessages.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderEntity.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/model/VRKMessageEventInfo.h"
#include "ladder_editor/model/VRKUndoData.h"
#include "platform/message_traits.h"

namespace {

using NmeBlock = CVRKBlockNmemonicData;
using NmeData = CVRKRealNmemonicData;

const char* const kNmeVirtualDevice = "The virtual device is unable to input.";
const char* const kNmeUwUbDevice = "You are only able to input the UW/UB devices in actual device area.";
const char* const kNmeStepLimit = "You are able to write up to %d of step.";
const char* const kNmePasteStepLimit =
    "This instruction is unable to execute when you paste it because  the step exceeds %d.";
const char* const kNmeUndoRefused = "It is unable to undo in DEBUG/PAUSE mode.";

constexpr int kNmeLinkCode = 32;
constexpr int kNmeCommentSlots = 40;
constexpr int kNmeEndId = 0xFFFF;

bool NmeIsEnd(const CVRKRealNmemonicData* data) { return data != nullptr && data->GetCommandID() == kNmeEndId; }

NmeBlock* NmeBlockAt(const CObArray* blocks, int i) {
  return blocks != nullptr ? dynamic_cast<NmeBlock*>(blocks->GetAt(i)) : nullptr;
}

void NmeShowText(const QString& text) {
  const CVRKMessageStr messages;
  messages.VRKMessageBox(text, VRKMessageMessages::kCaption);
}

void NmeShowNumbered(int id) {
  const CVRKMessageStr messages;
  messages.VRKMessageBox(id, VRKMessageMessages::kCaption);
}

// A numbered message on the output bar: what an edit did in place of what
// was asked, without stopping the typing.
void NmeOutputNumbered(int id) {
  QString text;
  CVRKMessageStr().VRKGetMessage(text, id);
  text.replace(QLatin1Char('\n'), QLatin1Char(' '));
  kv::sendToMain<kv::wm::UM_OUTPUT_TEXT>({}, &text);
}

// The cell a basic instruction is drawn with; null for ids without one.
std::unique_ptr<CDiagramEntity> NmeBasicTemplate(int id) {
  switch (id) {
    case 0x10: case 0x20: case 0x30: return std::make_unique<CVRKLadderEntityOpen>();
    case 0x11: case 0x21: case 0x31: return std::make_unique<CVRKLadderEntityNOpen>();
    case 0x12: case 0x22: case 0x32: return std::make_unique<CVRKLadderEntityUpPulse>();
    case 0x13: case 0x23: case 0x33: return std::make_unique<CVRKLadderEntityDownPulse>();
    case 0x40: return std::make_unique<CVRKLadderEntityCoil>();
    case 0x41: return std::make_unique<CVRKLadderEntityCoilP>();
    case 0x42: return std::make_unique<CVRKLadderEntityCoilF>();
    case 0x43: return std::make_unique<CVRKLadderEntitySet>();
    case 0x44: return std::make_unique<CVRKLadderEntityReset>();
    default: return nullptr;
  }
}

// The refusal text for the device, empty when it may be entered.
QString NmeDeviceRefusal(const CVRKDeviceEntity* device) {
  if (device == nullptr) return QString();
  if (device->IsVirtualDeviceEntity() != 0) return QString::fromLatin1(kNmeVirtualDevice);
  if (device->IsUWUBDeviceEntity() != 0) {
    const CVRKDeviceEntity* link = device->GetLinkDeviceEntity();
    if (link == nullptr) return QString::fromLatin1(kNmeUwUbDevice);
    if (link->IsVirtualDeviceEntity() != 0) return QString::fromLatin1(kNmeVirtualDevice);
  }
  return QString();
}

// A copy of a block whose instructions own clones of their cells and take
// their operand records from those clones: it stays whole when the program
// it came from changes. END is left out (a program holds one, its own).
std::unique_ptr<NmeBlock> NmeSelfContainedCopy(const NmeBlock* source) {
  auto copy = std::make_unique<NmeBlock>();
  source->CopyTo(copy.get());
  if (source->IsRungCommentBlock() == 0) {
    for (int i = 0; i < source->GetDataCount(); ++i) {
      const NmeData* data = source->GetAtData(i);
      if (data == nullptr || NmeIsEnd(data)) continue;
      auto instruction = std::make_unique<NmeData>();
      data->CopyTo(instruction.get(), 1);
      instruction->SetDeleteDiagramEntity(1);
      CObArray cells;
      cells.Copy(*instruction->GetDiagramEntityPtr());
      if (cells.GetSize() > 0) instruction->SetDiagramEntity(cells);
      copy->GetRealNmemonicDataList()->Add(instruction.release());
    }
  }
  copy->Rebuild();
  return copy;
}

// One entry fed to the rebuilder: an instruction or a rung comment.
struct NmeFeed {
  const NmeData* data = nullptr;
  QString comment;
};

void NmeFeedBlock(std::vector<NmeFeed>& feed, const NmeBlock* block, bool skipNop, bool skipDeleted) {
  if (block == nullptr) return;
  if (block->IsRungCommentBlock() != 0) {
    feed.push_back({nullptr, block->GetRungComment()});
    return;
  }
  for (int i = 0; i < block->GetDataCount(); ++i) {
    const NmeData* data = block->GetAtData(i);
    if (data == nullptr) continue;
    if (skipNop && data->IsNop() != 0) continue;
    if (skipDeleted && data->IsDeleteItem() != 0) continue;
    feed.push_back({data, QString()});
  }
}

// The last grid line of the old rungs of a range whose blocks end at
// `endLine`: a block counts the lines of its instructions' cells, while the
// rung may go on below them on lines of links alone (the branch an
// unfinished MPUSH drew, a link left below a join), which the grid joins to
// it. Those go with the rung; the next rung of the list stays.
int NmeLastOldLine(const CVRKLadderCmtManager* grid, CVRKLadderCmtNMManager* list, int first, int count,
                   int endLine) {
  int last = std::max(grid->GetEndBlockLineNo(endLine), endLine);
  for (int i = first + count; i < list->GetBlockCount(); ++i) {
    const NmeBlock* next = list->GetBlockNmemonicDataFromIndex(i);
    if (next == nullptr || next->GetBlockKind() == NmeBlock::kKindPlain || next->GetBlockStartLineNo() < 0)
      continue;
    last = std::min(last, std::max(next->GetBlockStartLineNo() - 1, endLine));
    break;
  }
  return last;
}

// The places of the instructions of the blocks from `index` on move with
// their rungs' lines: an undo binds the copies it keeps of them to the
// cells at those places, and a saved file binds them so when it is opened.
void NmeShiftPlaces(CVRKLadderCmtNMManager* list, int index, int delta) {
  if (delta == 0) return;
  for (int i = std::max(index, 0); i < list->GetBlockCount(); ++i) {
    const NmeBlock* block = list->GetBlockNmemonicDataFromIndex(i);
    if (block == nullptr || block->GetBlockKind() != NmeBlock::kKindRung) continue;
    for (int k = 0; k < block->GetDataCount(); ++k) {
      NmeData* data = block->GetAtData(k);
      if (data != nullptr && data->GetLineNo() >= 0) data->SetLadderLineNo(data->GetLineNo() + delta);
    }
  }
}

// What a rebuild of a range produced.
struct NmeBuilt {
  int newLineCount = 0;
  int blockCount = 0;
  std::vector<NmeBlock*> rungs;
  QString firstUnhandled;
};

// The shared pattern: the feed is rebuilt into blocks and lines; the built
// blocks replace `count` blocks from `first` (before `first` when the end
// index is -1) and the built lines replace the old lines of the range.
NmeBuilt NmeRebuildRange(CVRKLadderEntityContainer* container, CVRKLadderCmtManager* grid,
                         CVRKLadderCmtNMManager* list, const std::vector<NmeFeed>& feed, int first, int end,
                         int count, int startLine, int endLine, bool relocate) {
  NmeBuilt built;
  CTempRungManager builder(0);
  builder.SetDiagramEntityContainer(container);
  builder.SetLadderCmtManager(grid);
  builder.SetLadderCmtNMManager(list);
  builder.SetColumnCount(grid->GetColumnCount());
  if (startLine >= 0 && endLine >= startLine && count > 0)
    endLine = NmeLastOldLine(grid, list, first, count, endLine);
  const int oldLineCount = startLine >= 0 && endLine >= startLine ? endLine - startLine + 1 : 0;
  int row = 0;
  for (const NmeFeed& item : feed) {
    if (item.data == nullptr) {
      builder.AddRungComment(item.comment);
    } else if (builder.AddCommand(row, item.data, 1) == 0 && built.firstUnhandled.isEmpty()) {
      built.firstUnhandled = item.data->GetCommandName();
      if (built.firstUnhandled.isEmpty()) built.firstUnhandled = QStringLiteral("?");
    }
    ++row;
  }
  if (relocate || startLine >= 0) builder.RelocateToLine(std::max(startLine, 0));
  built.newLineCount = builder.GetUsedLineCount();

  list->ChangeCalcLineNo(end >= 0 ? end + 1 : first, built.newLineCount - oldLineCount);
  NmeShiftPlaces(list, end >= 0 ? end + 1 : first, built.newLineCount - oldLineCount);
  // The taken blocks come back to us and go with this vector.
  VRKBlockVector taken;
  if (count > 0 && first >= 0) taken = list->RemoveRungs(first, count);
  VRKBlockVector blocks = builder.TakeBlocks();
  built.blockCount = static_cast<int>(blocks.size());
  for (const auto& block : blocks) {
    if (block != nullptr && block->GetBlockKind() == NmeBlock::kKindRung) built.rungs.push_back(block.get());
  }
  if (!blocks.empty()) list->InsertRungs(std::max(first, 0), std::move(blocks));
  taken.clear();
  if ((built.newLineCount > 0 || oldLineCount > 0) && startLine >= 0)
    builder.ReplaceLadderLines(startLine, oldLineCount, grid);
  container->ReleaseUndoNmemonicData(built.blockCount, built.newLineCount);
  return built;
}

void NmeReportUnhandled(const QString& name) {
  if (name.isEmpty()) return;
  const CVRKMessageStr messages;
  QString text;
  messages.GetMessageFromXML(text, QString::number(VRKTovicLadderEditorMessages::kInstructionNotDrawable));
  NmeShowText(text.replace(QStringLiteral("%s"), name));
}

}  // namespace

// ---- Entering an instruction ----

int CVRKNmemonicEditor::Toolbar_EditComboBoxText(quintptr wParam, QString* text) {
  if (m_pContainer == nullptr || m_pNMManager == nullptr || text == nullptr) return 0;
  if (m_pContainer->GetDebugMode() != 0) return -1;
  CVRKAppCommand* catalogue = m_pAppCommand != nullptr ? m_pAppCommand : m_pContainer->GetAppCommand();
  if (catalogue == nullptr) return 0;
  if (catalogue->AppCommandAnal(*text) == 0) {
    if (wParam != 1) NmeShowText(catalogue->GetLastError());
    return -1;
  }
  const int cursor = GetCursorRow();
  if (m_nInsertMode == 0 && IsBlockMode() == 0) {
    const CVRKBlockNmemonicData* block = m_pNMManager->GetBlockByiItem(cursor);
    if (block != nullptr && block->IsRungCommentBlock() != 0) {
      OpenCellEditor(cursor);
      return 0;
    }
  }
  if (IsBlockMode() != 0) {
    NmeShowNumbered(VRKTovicLadderEditorMessages::kEnterWithExtendedBlock);
    if (m_pParentView != nullptr) m_pParentView->setFocus();
    return 0;
  }
  // END ends the program: it stays its one and last instruction. Typed over
  // END or after it, an instruction goes in before END; END itself is not
  // typed a second time.
  int row = cursor;
  int insertMode = m_nInsertMode;
  bool beforeEnd = false;
  const int endRow = GetEndRow();
  if (endRow >= 0) {
    if (catalogue->GetCommandID() == kNmeEndId) {
      if (row == endRow && insertMode == 0) return 0;
      NmeShowNumbered(VRKTovicLadderEditorMessages::kSecondEnd);
      return -1;
    }
    if (row > endRow || (row == endRow && insertMode == 0)) {
      row = endRow;
      insertMode = 1;
      beforeEnd = true;
    }
  }
  if (AddNmemonicCommand(row, catalogue, insertMode) == 0) return 0;
  if (beforeEnd) NmeOutputNumbered(VRKTovicLadderEditorMessages::kEnteredBeforeEnd);
  m_nVisibleRangeChanged = 1;
  KeyDown(Qt::Key_Return);
  if (m_pContainer->GetUbuwShowState() == 1) {
    m_pNMManager->ChangeDeviceUbuw();
  } else {
    m_pNMManager->ChangeDeviceReal(0);
  }
  switch (m_pContainer->GetViewDegitMode()) {
    case -10: m_pNMManager->ChangeConst10Digit(0); break;
    case 10: m_pNMManager->ChangeConst10Digit(1); break;
    case 16: m_pNMManager->ChangeConstHexaCode(); break;
    default: break;
  }
  // The next instruction typed goes after this one.
  SetCursorAndBlock(row + 1, 1);
  ShowCursorRow();
  viewport()->update();
  return 1;
}

int CVRKNmemonicEditor::GetEndRow() const {
  if (m_pNMManager == nullptr) return -1;
  for (int row = m_pNMManager->GetiItemCount() - 1; row >= 0; --row) {
    if (NmeIsEnd(m_pNMManager->GetAtiItem(row))) return row;
  }
  return -1;
}

void CVRKNmemonicEditor::ShowCursorRow() {
  const int cursor = GetCursorRow();
  const int visible = std::max(1, GetVisibleRowCount());
  if (cursor < GetFirstVisibleRow()) {
    SetVScrollPos(cursor);
  } else if (GetLastWholeRow() >= 0 && cursor > GetLastWholeRow()) {
    SetVScrollPos(cursor - visible + 1);
  }
}

std::unique_ptr<CVRKRealNmemonicData> CVRKNmemonicEditor::MakeRecordFromCatalogue(CVRKAppCommand* catalogue) {
  auto record = std::make_unique<CVRKRealNmemonicData>();
  record->SetDeleteDiagramEntity(1);
  record->SetStepCount(catalogue->GetStepCount());
  const int id = catalogue->GetCommandID();
  record->SetCommandID(id);
  record->SetCommandName(catalogue->GetCommandName());
  record->SetOperandCount(catalogue->GetOperandCount());
  record->SetDownloadCode(catalogue->GetDownloadCode());
  record->SetNmemonicCode(catalogue->GetNmemonicCode());
  record->IsOutputCommand(catalogue->GetIsOutputCommand());
  record->IsOnlyThisCommand(catalogue->GetIsOnlyThisCommand());

  // Cells, built from a template of the instruction's kind.
  const CVRKAppCommandEntity* entry = catalogue->GetAppCommandEntity();
  const int type = entry != nullptr ? entry->GetCommandType() : 0;
  CObArray* cells = record->GetDiagramEntityPtr();
  if (type == 1) {
    if (std::unique_ptr<CDiagramEntity> model = NmeBasicTemplate(id)) {
      model->SetParent(m_pContainer);
      const CVRKUsedDeviceEntity* operand = catalogue->GetUsedDeviceEntity(0);
      catalogue->MakeAttrIOPoint(model->GetLadderCode(), operand != nullptr ? operand->GetDeviceEntity() : nullptr,
                                 model.get(), *cells);
    }
  } else if (type != 0) {
    std::unique_ptr<CDiagramEntity> model;
    if (id == 0xA06) {
      model = std::make_unique<CVRKLadderEntityReverse>();
    } else {
      model = std::make_unique<CVRKLadderEntityAppCmd>();
    }
    model->SetParent(m_pContainer);
    catalogue->MakeAttrCommand(model.get(), *cells);
  }
  CDiagramEntity* first = record->GetAtDiagramEntity(0);
  if (first != nullptr) {
    record->SetLadderHeight(first->GetLineCnt());
    record->SetLadderWidth(first->GetColCnt());
  }

  // Devices that cannot be written.
  for (int i = 0; i < record->GetSizeOfDiagramEntity(); ++i) {
    const CDiagramEntity* cell = record->GetAtDiagramEntity(i);
    const CVRKUsedDeviceEntity* used = cell != nullptr ? cell->GetUsedDeviceEntity() : nullptr;
    if (used == nullptr) continue;
    QString refusal = NmeDeviceRefusal(used->GetDeviceEntity());
    if (refusal.isEmpty()) refusal = NmeDeviceRefusal(used->GetIndexRegister());
    if (!refusal.isEmpty()) {
      NmeShowText(refusal);
      return nullptr;
    }
  }

  // Operands, in the order the cells show them.
  if (first != nullptr) {
    catalogue->GetOperandPos(first, *record->GetOperandCellIndex());
    const CWordArray& positions = *record->GetOperandCellIndex();
    for (int k = 0; k < positions.GetSize(); ++k) {
      CDiagramEntity* cell = record->GetAtDiagramEntity(positions.GetAt(k));
      CVRKUsedDeviceEntity* used = cell != nullptr ? cell->GetUsedDeviceEntity() : nullptr;
      record->AddOperandName(used != nullptr ? used->GetTextDevice() : QString());
      record->SetUsedDeviceEntity(record->GetUsedDeviceEntityCount(), used);
    }
  }
  return record;
}

int CVRKNmemonicEditor::AddNmemonicCommand(int row, CVRKAppCommand* catalogue, int insertMode) {
  if (m_pContainer == nullptr || m_pNMManager == nullptr || m_pGrid == nullptr || catalogue == nullptr) return 0;
  // The ladder editor's selection goes: the records give their cells and
  // lines free and are deleted, and the bound ladder editor forgets its
  // selection area and line ranges.
  CVRKSelectObjArray& selected = m_pContainer->GetSelectArray();
  CVRKLineSelectObjArray& selectedLines = m_pContainer->GetLineSelectArray();
  if (m_pLadderEditor != nullptr) {
    m_pLadderEditor->Selection().ClearSelectObjArray(selected);
    m_pLadderEditor->Selection().ClearLineSelectObjArray(selectedLines);
  } else {
    kv::LadderSelection::UnselectAndDelete(selected);
    selectedLines.DeleteAll();
  }

  std::unique_ptr<CVRKRealNmemonicData> record = MakeRecordFromCatalogue(catalogue);
  if (record == nullptr) return 0;

  // The step limit counts the NOPs that pad a row past the end, so that a
  // refusal leaves the program as it was.
  const int padding = std::max(0, row - m_pNMManager->GetiItemCount());
  const int maximum = m_pContainer->GetMaxSteps();
  if (maximum < GetStepCount() + padding + record->GetStepCount()) {
    NmeShowText(QString::asprintf(kNmeStepLimit, maximum));
    return 0;
  }
  if (padding > 0) {
    m_pNMManager->FillNOP(row);
    m_pNMManager->RebuildDataList();
  }

  m_pNMManager->GetEditIndexRangeByiItem(row, record.get(), insertMode);
  CVRKEditBlockArray blocks;
  m_pNMManager->GetEditIndexBlockData(blocks);
  if (m_pNMManager->GetStartIndex() < 0 && m_pNMManager->GetEndIndex() < 0) return 0;
  m_pContainer->CreateUndo(1, 0, insertMode, 0);
  m_pContainer->PushUndoNmemonicData(&blocks, m_pNMManager->GetStartIndex(), m_pNMManager->GetStartLineNo());
  m_pContainer->SetUndoCursorPos(GetCursorRow());

  m_pNMManager->SetItemData(row, std::move(record), blocks, insertMode);

  const int first = m_pNMManager->GetStartIndex();
  const int end = m_pNMManager->GetEndIndex();
  const int count = m_pNMManager->GetIndexCount();
  const int startLine = m_pNMManager->GetStartLineNo();
  const int endLine = m_pNMManager->GetEndLineNo();
  int newEnd = endLine;
  BuildNmemonicCommand(row, &blocks, first, end, count, startLine, newEnd);
  RefreshLadderLineColNo(0);
  m_pNMManager->RebuildDataList();
  if (newEnd == endLine + 1) {
    RedrawLadderMessage(startLine, newEnd);
  } else {
    RedrawLadderMessage(-1, -1);
  }
  m_pContainer->SetModified(1);
  return 1;
}

int CVRKNmemonicEditor::BuildNmemonicCommand(int /*row*/, CObArray* blocks, int firstBlock, int endBlock,
                                             int blockCount, int startLine, int& endLine) {
  std::vector<NmeFeed> feed;
  for (int i = 0; blocks != nullptr && i < blocks->GetSize(); ++i) NmeFeedBlock(feed, NmeBlockAt(blocks, i), false, false);
  const NmeBuilt built = NmeRebuildRange(m_pContainer, m_pGrid, m_pNMManager, feed, firstBlock, endBlock, blockCount,
                                         startLine, endLine, true);
  endLine = startLine + built.newLineCount;
  m_arrRebuiltBlocks = built.rungs;
  RefreshLadderLineColNo(0);
  NmeReportUnhandled(built.firstUnhandled);
  m_pContainer->SetModified(1);
  return 1;
}

void CVRKNmemonicEditor::CheckOnlineDownload() {
  if (m_pNMManager == nullptr) return;
  OnlineEdit(m_pNMManager->GetEditStartStepNo(), m_pNMManager->GetEditEndStepNo());
}

// ---- Deleting rows ----

void CVRKNmemonicEditor::BuildNmemonicDelete(int /*row*/, CObArray* blocks, int firstBlock, int endBlock,
                                            int blockCount, int startLine, int endLine, int /*oldLineCount*/) {
  const int fromStep = m_pNMManager->GetEditStartStepNo();
  const int toStep = m_pNMManager->GetEditEndStepNo();
  std::vector<NmeFeed> feed;
  for (int i = 0; blocks != nullptr && i < blocks->GetSize(); ++i) {
    const CVRKBlockNmemonicData* block = NmeBlockAt(blocks, i);
    // A rung comment on a deleted row goes; one the range only passes stays.
    if (block == nullptr || (block->IsRungCommentBlock() != 0 && block->IsDeleteItem() != 0)) continue;
    NmeFeedBlock(feed, block, false, true);
  }
  const NmeBuilt built = NmeRebuildRange(m_pContainer, m_pGrid, m_pNMManager, feed, firstBlock, endBlock, blockCount,
                                         startLine, endLine, startLine >= 0);
  m_arrRebuiltBlocks = built.rungs;
  RefreshLadderLineColNo(0);
  m_pNMManager->RebuildDataList();
  NmeReportUnhandled(built.firstUnhandled);
  RedrawLadderMessage(-1, -1);
  OnlineEdit(fromStep, toStep);
  m_pContainer->SetModified(1);
}

void CVRKNmemonicEditor::OnNMEditDelline() {
  if (m_pContainer == nullptr || m_pNMManager == nullptr || m_pContainer->IsPossibleEditMode() == 0) return;
  const int begin = std::min(GetBlockBegin(), GetBlockEnd());
  int last = std::max(GetBlockBegin(), GetBlockEnd());
  if (begin < 0) return;
  // END ends the program and stays: the other rows go.
  const int endRow = GetEndRow();
  const bool endKept = endRow >= begin && endRow <= last;
  if (endKept) {
    const int lastInstruction = std::min(last, GetItemCount() - 1);
    if (begin == endRow && lastInstruction == endRow) {
      NmeOutputNumbered(VRKTovicLadderEditorMessages::kEndKept);
      SetCursorAndBlock(begin, 1);
      viewport()->update();
      return;
    }
    if (lastInstruction == endRow) last = endRow - 1;
  }
  if (m_pNMManager->GetDeleteIndexRangeByiItem(begin, last) == -1) {
    SetCursorAndBlock(begin, 1);
    viewport()->update();
    return;
  }
  if (endKept) {
    if (CVRKRealNmemonicData* end = m_pNMManager->GetAtiItem(endRow)) end->SetDeleteItem(0);
  }
  CObArray blocks;
  m_pNMManager->GetEditIndexBlockData(blocks);
  const int first = m_pNMManager->GetStartIndex();
  const int end = m_pNMManager->GetEndIndex();
  const int count = m_pNMManager->GetIndexCount();
  const int startLine = m_pNMManager->GetStartLineNo();
  const int endLine = m_pNMManager->GetEndLineNo();
  m_pContainer->CreateUndo(2, 0, 0, 0);
  m_pContainer->PushUndoNmemonicData(&blocks, first, startLine);
  m_pContainer->SetUndoCursorPos(GetCursorRow());
  BuildNmemonicDelete(begin, &blocks, first, end, count, startLine, endLine, endLine - startLine + 1);
  SetCursorAndBlock(begin, 1);
  if (endKept) NmeOutputNumbered(VRKTovicLadderEditorMessages::kEndKept);
  viewport()->update();
}

void CVRKNmemonicEditor::OnEditErase() {
  if (m_pContainer != nullptr && m_pContainer->IsPossibleEditMode() != 0) OnNMEditDelline();
}

void CVRKNmemonicEditor::OnEditDelete() { OnEditErase(); }

void CVRKNmemonicEditor::OnNMEditDelete(int copyFirst) {
  if (m_pContainer == nullptr || m_pContainer->IsPossibleEditMode() == 0) return;
  if (copyFirst != 0) {
    if (OnNMEditCopy() != 0) OnNMEditDelline();
    return;
  }
  OnNMEditDelline();
}

// ---- NOP rows ----

void CVRKNmemonicEditor::OnNMEditAddline() {
  if (m_pContainer == nullptr || m_pNMManager == nullptr || m_pContainer->IsPossibleEditMode() == 0) return;
  const int a = std::min(GetBlockBegin(), GetBlockEnd());
  const int n = std::abs(GetBlockEnd() - GetBlockBegin()) + 1;
  if (a < 0) return;
  CVRKBlockNmemonicData* holder = m_pNMManager->GetRungByiItem(a);
  if (holder == nullptr) return;
  const bool newBlock = holder->GetBlockKind() != CVRKBlockNmemonicData::kKindPlain &&
                        (holder->IsRungCommentBlock() != 0 || a == holder->GetiItemBegin());
  CObArray saved;
  if (!newBlock) saved.Add(holder);
  m_pContainer->CreateUndo(11, 0, 1, 0);
  m_pContainer->PushUndoNmemonicData(&saved, m_pNMManager->GetBlockIndexByiItem(a), -1);
  m_pContainer->SetUndoCursorPos(GetCursorRow());
  const auto makeNop = []() {
    auto nop = std::make_unique<CVRKRealNmemonicData>();
    nop->SetCommandID(0);
    nop->SetCommandName(QStringLiteral("NOP"));
    nop->SetNmemonicCode(QStringLiteral("NOP"));
    nop->SetDownloadCode(QString::asprintf("%04X", 0));
    nop->SetStepCount(1);
    return nop;
  };
  if (newBlock) {
    auto block = std::make_unique<CVRKBlockNmemonicData>();
    block->SetBlockKind(CVRKBlockNmemonicData::kKindPlain);
    for (int i = 0; i < n; ++i) block->AddNew(0, makeNop().release());
    m_pNMManager->InsertBlock(holder, std::move(block));
  } else {
    for (int i = 0; i < n; ++i) holder->InsertItem(a + i, makeNop().release());
  }
  m_pContainer->ReleaseUndoNmemonicData(-1, 0);
  m_pNMManager->RebuildDataList();
  SetCursorAndBlock(a + n, 1);
  viewport()->update();
}

// ---- Copy, cut and paste ----

void CVRKNmemonicEditor::ClearClipboard() {
  if (m_pClipboard == nullptr) return;
  for (int i = 0; i < m_pClipboard->GetSize(); ++i) delete m_pClipboard->GetAt(i);
  m_pClipboard->RemoveAll();
  SetNmemonicClipboardSource(m_pClipboard, nullptr);
}

int CVRKNmemonicEditor::OnNMEditCopy() {
  if (m_pContainer == nullptr || m_pNMManager == nullptr || m_pClipboard == nullptr) return 0;
  if (m_pContainer->IsPossibleEditMode() == 0 || GetCursorRow() == -1) return 0;
  ClearClipboard();
  CVRKEditBlockArray copies;
  const int result = m_pNMManager->Copy(copies, std::min(GetBlockBegin(), GetBlockEnd()),
                                        std::max(GetBlockBegin(), GetBlockEnd()));
  for (int i = 0; i < copies.GetSize(); ++i) {
    const CVRKBlockNmemonicData* block = copies.GetBlock(i);
    if (block == nullptr) continue;
    std::unique_ptr<NmeBlock> copy = NmeSelfContainedCopy(block);
    // A rung that held only END is not copied.
    if (copy->IsRungCommentBlock() == 0 && copy->GetDataCount() == 0 && block->GetDataCount() > 0) continue;
    m_pClipboard->Add(copy.release());
  }
  if (m_pClipboard->GetSize() == 0) return 0;
  SetNmemonicClipboardSource(m_pClipboard, m_pContainer);
  return result;
}

void CVRKNmemonicEditor::OnEditCopy() { OnNMEditCopy(); }

void CVRKNmemonicEditor::OnEditCut() {
  if (m_pContainer == nullptr || m_pContainer->IsPossibleEditMode() == 0) return;
  if (OnNMEditCopy() != 0) OnNMEditDelline();
}

void CVRKNmemonicEditor::OnEditPaste() { OnNMEditPaste(); }

std::unique_ptr<CVRKEditBlockArray> CVRKNmemonicEditor::ReenterClipboard() {
  auto blocks = std::make_unique<CVRKEditBlockArray>();
  CVRKAppCommand* catalogue = m_pAppCommand != nullptr ? m_pAppCommand : m_pContainer->GetAppCommand();
  if (catalogue == nullptr) return nullptr;
  for (int i = 0; i < m_pClipboard->GetSize(); ++i) {
    const CVRKBlockNmemonicData* source = NmeBlockAt(m_pClipboard, i);
    if (source == nullptr) continue;
    auto block = std::make_unique<CVRKBlockNmemonicData>();
    source->CopyTo(block.get());
    if (source->IsRungCommentBlock() == 0) {
      for (int k = 0; k < source->GetDataCount(); ++k) {
        const CVRKRealNmemonicData* instr = source->GetAtData(k);
        if (instr == nullptr) continue;
        if (catalogue->AppCommandAnal(instr->GetNmemonicCode()) == 0) {
          NmeShowText(catalogue->GetLastError());
          return nullptr;
        }
        std::unique_ptr<CVRKRealNmemonicData> record = MakeRecordFromCatalogue(catalogue);
        if (record == nullptr) return nullptr;
        record->SetLineComment(instr->GetLineComment());
        block->GetRealNmemonicDataList()->Add(record.release());
      }
    }
    block->Rebuild();
    blocks->AddOwned(std::move(block));
  }
  return blocks;
}

void CVRKNmemonicEditor::OnNMEditPaste() {
  if (m_pContainer == nullptr || m_pNMManager == nullptr || m_pClipboard == nullptr) return;
  if (m_pContainer->IsPossibleEditMode() == 0 || m_pClipboard->GetSize() == 0) return;
  int row = std::min(GetBlockBegin(), GetBlockEnd());
  if (row == -1) {
    NmeShowNumbered(VRKTovicLadderEditorMessages::kPasteWithoutTarget);
    return;
  }
  // Pasted after END, the rows go in before it: END stays last.
  const int endRow = GetEndRow();
  const bool beforeEnd = endRow >= 0 && row > endRow;
  if (beforeEnd) row = endRow;
  int steps = 0;
  for (int i = 0; i < m_pClipboard->GetSize(); ++i) {
    const CVRKBlockNmemonicData* block = NmeBlockAt(m_pClipboard, i);
    if (block == nullptr || block->IsRungCommentBlock() != 0) continue;
    for (int k = 0; k < block->GetDataCount(); ++k) {
      if (const CVRKRealNmemonicData* instr = block->GetAtData(k)) steps += instr->GetStepCount();
    }
  }
  const int maximum = m_pContainer->GetMaxSteps();
  if (maximum < steps + GetStepCount()) {
    NmeShowText(QString::asprintf(kNmePasteStepLimit, maximum));
    return;
  }
  // Blocks of another program are bound to its device map: they are
  // entered again through this program's catalogue.
  if (GetNmemonicClipboardSource(m_pClipboard) != m_pContainer) {
    std::unique_ptr<CVRKEditBlockArray> own = ReenterClipboard();
    if (own == nullptr) return;
    BuildNmemonicPaste(row, own.get());
  } else {
    BuildNmemonicPaste(row, m_pClipboard);
  }
  if (beforeEnd) NmeOutputNumbered(VRKTovicLadderEditorMessages::kEnteredBeforeEnd);
}

void CVRKNmemonicEditor::BuildNmemonicPaste(int row, CObArray* pasted) {
  if (m_pContainer == nullptr || m_pNMManager == nullptr || pasted == nullptr) return;
  if (row > m_pNMManager->GetiItemCount()) {
    m_pNMManager->FillNOP(row);
    m_pNMManager->RebuildDataList();
  }
  m_pNMManager->GetInsertIndexRangeByiItem(row, *pasted);
  CObArray blocks;
  m_pNMManager->GetEditIndexBlockData(blocks);
  if (m_pNMManager->GetStartIndex() < 0 && m_pNMManager->GetEndIndex() < 0) return;
  const int first = m_pNMManager->GetStartIndex();
  const int end = m_pNMManager->GetEndIndex();
  const int count = m_pNMManager->GetIndexCount();
  const int startLine = m_pNMManager->GetStartLineNo();
  const int endLine = m_pNMManager->GetEndLineNo();
  const int fromStep = m_pNMManager->GetEditStartStepNo();
  const int toStep = m_pNMManager->GetEditEndStepNo();
  m_pContainer->CreateUndo(1, 0, 1, 0);
  m_pContainer->PushUndoNmemonicData(&blocks, first, startLine);
  m_pContainer->SetUndoCursorPos(GetCursorRow());

  CVRKEditBlockArray before;
  CVRKEditBlockArray after;
  m_pNMManager->GetEditIndexBlockData(row, before, after);
  std::vector<NmeFeed> feed;
  for (int i = 0; i < before.GetSize(); ++i) NmeFeedBlock(feed, before.GetBlock(i), false, false);
  for (int i = 0; i < pasted->GetSize(); ++i) NmeFeedBlock(feed, NmeBlockAt(pasted, i), false, false);
  for (int i = 0; i < after.GetSize(); ++i) NmeFeedBlock(feed, after.GetBlock(i), false, false);
  const NmeBuilt built =
      NmeRebuildRange(m_pContainer, m_pGrid, m_pNMManager, feed, first, end, count, startLine, endLine, true);
  m_arrRebuiltBlocks = built.rungs;
  RefreshLadderLineColNo(0);
  m_pNMManager->RebuildDataList();
  NmeReportUnhandled(built.firstUnhandled);
  const int newEnd = startLine + built.newLineCount;
  if (newEnd == endLine + 1) {
    RedrawLadderMessage(startLine, newEnd);
  } else {
    RedrawLadderMessage(-1, -1);
  }
  OnlineEdit(fromStep, toStep);
  m_pContainer->SetModified(1);
}

// ---- Program-wide commands ----

void CVRKNmemonicEditor::OnViewProgCheck() {
  if (m_pNMManager != nullptr) m_pNMManager->DownloadProgramCheck(0);
}

void CVRKNmemonicEditor::OnViewProgDeleteNop() {
  if (m_pContainer == nullptr || m_pNMManager == nullptr) return;
  m_pNMManager->OptimizedDeleteNop();
  RedrawLadderMessage(0, -1);
  m_pContainer->DeleteAllUndo();
  m_pContainer->SetModified(1);
  viewport()->update();
}

void CVRKNmemonicEditor::OnViewProgRebuild() {
  if (m_pContainer == nullptr || m_pNMManager == nullptr || m_pGrid == nullptr) return;
  const int count = m_pNMManager->GetBlockCount();
  if (count < 1) return;
  CTempRungManager builder(0);
  builder.SetDiagramEntityContainer(m_pContainer);
  builder.SetLadderCmtManager(m_pGrid);
  builder.SetLadderCmtNMManager(m_pNMManager);
  builder.SetColumnCount(m_pGrid->GetColumnCount());
  QString firstUnhandled;
  int row = 0;
  for (int i = 0; i < count; ++i) {
    const CVRKBlockNmemonicData* block = m_pNMManager->GetBlockNmemonicDataFromIndex(i);
    std::vector<NmeFeed> feed;
    NmeFeedBlock(feed, block, true, false);
    for (const NmeFeed& item : feed) {
      if (item.data == nullptr) {
        builder.AddRungComment(item.comment);
      } else if (builder.AddCommand(row, item.data, 1) == 0 && firstUnhandled.isEmpty()) {
        firstUnhandled = item.data->GetCommandName();
      }
      ++row;
    }
  }
  builder.RelocateToLine(0);
  VRKBlockVector old = m_pNMManager->RemoveRungs(0, count);
  m_pNMManager->InsertRungs(0, builder.TakeBlocks());
  old.clear();
  builder.ReplaceLadderLines(0, m_pGrid->GetCmtSize().height(), m_pGrid);
  RefreshLadderLineColNo(0);
  m_pNMManager->RebuildDataList();
  NmeReportUnhandled(firstUnhandled);
  RedrawLadderMessage(-1, -1);
  m_pContainer->DeleteAllUndo();
  m_pContainer->SetModified(1);
  viewport()->update();
}

void CVRKNmemonicEditor::OnViewProgLadderLineJoin() {
  if (m_pContainer == nullptr || m_pNMManager == nullptr || m_pGrid == nullptr) return;
  const auto isLink = [](const CDiagramEntity* cell) { return cell != nullptr && cell->GetLadderCode() == kNmeLinkCode; };
  // An existing link gets its horizontal wire; an empty slot a new link.
  const auto fill = [this, &isLink](int line, int col) {
    CDiagramEntity* cell = m_pGrid->GetEntity(line, col);
    if (isLink(cell)) {
      cell->SetHLadderFlag(1);
      return;
    }
    if (cell != nullptr) return;
    auto link = std::make_unique<CVRKLadderEntityVHLine>();
    link->SetParent(m_pContainer);
    link->SetHLadderFlag(1);
    link->SetVLadderFlag(0);
    if (m_pGrid->SetEntity(link.get(), line, col) != 0) link.release();
  };
  const int columns = m_pGrid->GetColumnCount();
  for (int b = 0; b < m_pNMManager->GetBlockCount(); ++b) {
    CVRKBlockNmemonicData* block = m_pNMManager->GetBlockNmemonicDataFromIndex(b);
    if (block == nullptr || block->GetBlockKind() != CVRKBlockNmemonicData::kKindRung || block->IsRungOK() != 0)
      continue;
    const int startLine = block->GetBlockStartLineNo();
    if (startLine < 0) continue;
    bool filled = false;
    for (int line = startLine; line <= block->GetBlockEndLineNo(); ++line) {
      for (int j = 0; j < columns; ++j) {
        CDiagramEntity* cell = m_pGrid->GetEntity(line, j);
        if (cell == nullptr || isLink(cell)) continue;
        if (cell->GetInputFlag() != 0) {
          int k = j - 1;
          for (; k >= 0; --k) {
            const CDiagramEntity* left = m_pGrid->GetEntity(line, k);
            if (left != nullptr && (!isLink(left) || left->GetVLadderFlag() == 1)) break;
          }
          for (int c = k + 1; c < j; ++c) {
            if (m_pGrid->GetEntity(line, c) == nullptr || !m_pGrid->GetEntity(line, c)->GetHLadderFlag()) filled = true;
            fill(line, c);
          }
        }
        if (cell->GetOutputFlag() != 0 && cell->GetVLadderFlag() == 0) {
          const int from = j + std::max(cell->GetColCnt(), 1);
          int k = -1;
          for (int c = from; c < columns; ++c) {
            const CDiagramEntity* right = m_pGrid->GetEntity(line, c);
            if (right != nullptr && (!isLink(right) || right->GetVLadderFlag() == 1)) {
              k = c;
              break;
            }
          }
          for (int c = from; k >= 0 && c <= k; ++c) {
            const CDiagramEntity* at = m_pGrid->GetEntity(line, c);
            if (at != nullptr && !isLink(at)) continue;
            if (at == nullptr || at->GetHLadderFlag() == 0) filled = true;
            fill(line, c);
          }
        }
      }
    }
    if (filled) {
      RefreshLadderLineColNo(0);
      m_pContainer->RefreshRealNmemonic(startLine, 0);
      m_pNMManager->RebuildDataList();
    }
  }
  RedrawLadderMessage(0, -1);
  m_pContainer->DeleteAllUndo();
  m_pContainer->SetModified(1);
  viewport()->update();
}

// ---- Rung comments ----

void CVRKNmemonicEditor::OnNMEditRungComment() { OpenRungCommentEditor(GetCursorRow()); }

int CVRKNmemonicEditor::AddRungComment(int row, const QString& text, int /*unused*/) {
  if (m_pContainer == nullptr || m_pNMManager == nullptr || m_pGrid == nullptr) return 1;
  if (row - 1 > m_pNMManager->GetiItemCount()) {
    m_pNMManager->FillNOP(row);
    m_pNMManager->RebuildDataList();
  }
  const auto newComment = [&text](int line, int step) {
    auto block = std::make_unique<CVRKBlockNmemonicData>();
    block->SetBlockKind(CVRKBlockNmemonicData::kKindRungComment);
    block->SetBlockStartLineNo(line);
    block->SetBlockEndLineNo(line);
    block->SetBlockStartStepNo(step);
    block->SetBlockStepCount(0);
    block->SetRungComment(text);
    block->SetIsRungOK(1);
    return block;
  };
  int line = 0;
  int step = 0;
  bool isNew = true;
  CVRKBlockNmemonicData* holder = m_pNMManager->GetRungByiItem(row);
  if (holder == nullptr) {
    int index = -1;
    const CVRKBlockNmemonicData* last = m_pNMManager->GetLastRungNotNOP(0, index);
    line = last != nullptr ? last->GetBlockEndLineNo() + 1 : 0;
    step = m_pNMManager->GetStepCount();
    const int at = m_pNMManager->AddRungCommentAtLast(newComment(line, step));
    m_pContainer->CreateUndo(7, 0, 1, 0);
    m_pContainer->PushUndoNmemonicData(nullptr, at, line);
    m_pContainer->ReleaseUndoNmemonicData(at, line);
  } else if (holder->GetBlockKind() == CVRKBlockNmemonicData::kKindPlain) {
    const CVRKBlockNmemonicData* previous = m_pNMManager->GetPrevRung(row);
    if (previous != nullptr) {
      line = previous->GetBlockEndLineNo() + 1;
      step = previous->GetBlockStartStepNo() + previous->GetBlockStepCount();
    }
    const int index = m_pNMManager->GetIndexNoByBlockData(holder);
    const bool split = row != holder->GetiItemBegin();
    CObArray saved;
    if (split) saved.Add(holder);
    m_pContainer->CreateUndo(7, 0, 1, 0);
    m_pContainer->PushUndoNmemonicData(&saved, index, line);
    if (split) m_pNMManager->BlockSplite(row);
    m_pNMManager->AddRungCommentByiItem(row, newComment(line, step));
    m_pContainer->ReleaseUndoNmemonicData(split ? index + 2 : index, line);
  } else if (holder->IsRungCommentBlock() != 0) {
    isNew = false;
    line = holder->GetBlockStartLineNo();
    step = holder->GetBlockStartStepNo();
    const int index = m_pNMManager->GetIndexNoByBlockData(holder);
    CObArray saved;
    saved.Add(holder);
    m_pContainer->CreateUndo(7, 0, 1, 0);
    m_pContainer->PushUndoNmemonicData(&saved, index, line);
    holder->SetRungComment(text);
    m_pContainer->ReleaseUndoNmemonicData(index, line);
  } else {
    line = holder->GetBlockStartLineNo();
    step = holder->GetBlockStartStepNo();
    const int index = m_pNMManager->GetIndexNoByBlockData(holder);
    m_pContainer->CreateUndo(7, 0, 1, 0);
    m_pContainer->PushUndoNmemonicData(nullptr, index, line);
    m_pNMManager->AddRungCommentBeforeCurrBlock(holder, newComment(line, step));
    m_pContainer->ReleaseUndoNmemonicData(index, line);
  }

  auto gridLine = std::make_unique<CVRKLadderCmtLine>();
  gridLine->SetLineKind(1);
  gridLine->SetRungComment(text);
  gridLine->SetStartStepNo(step);
  gridLine->SetSize(kNmeCommentSlots);
  for (int view = 0; view < 4; ++view) {
    gridLine->SetWALineNo(view, 1);
    gridLine->SetWALineCount(view, 1);
    gridLine->SetWABlkLineCount(view, 1);
  }
  if (isNew) m_pNMManager->RebuildDataList();
  CObArray lines;
  lines.Add(gridLine.release());
  m_pGrid->InsertLine(line, isNew ? 0 : 1, &lines);
  if (isNew) RefreshLadderLineColNo(0);
  m_pNMManager->RebuildDataList();

  if (m_pParentView != nullptr) {
    CVRKMessageEventInfo info;
    info.m_pDocument = m_pContainer->GetDocument();
    info.m_pContainer = m_pContainer;
    info.m_nNmemonicFlag = 1;
    info.m_nRowFlag = 0;
    // A new comment line moves every line below it: all view rows follow.
    info.m_lines = isNew ? std::array<int, 4>{-1, -1, -1, -1} : std::array<int, 4>{line, line, -1, -1};
    kv::sendToMain<kv::wm::UM_SYNC_DOCUMENT_VIEWS>(static_cast<QWidget*>(m_pLadderEditor), &info);
  }
  if (IsPossibleOnlineEdit() != 0) {
    if (m_pNMManager->DownloadProgramCheck(0) != 0) {
      int commentStep = 0;
      int sequence = 0;
      m_pNMManager->GetRungCommentStepNoByLineNo(line, commentStep, sequence);
      m_pContainer->OnlineEdit_EditRungComment(this, commentStep, sequence, text, isNew ? 0 : 2);
      SetOnlineEditRungOK(1);
    } else {
      SetOnlineEditRungOK(0);
    }
  }
  m_pContainer->SetModified(1);
  return 1;
}

// ---- Relinking, renumbering and the ladder views ----

void CVRKNmemonicEditor::RefreshLadderLineColNo(int /*mode*/) {
  if (m_pGrid == nullptr) return;
  const int lines = m_pGrid->GetCmtSize().height();
  for (int l = 0; l < lines; ++l) {
    const CVRKLadderCmtLine* line = m_pGrid->GetCmtLine(l);
    if (line == nullptr) continue;
    for (int col = 0; col < line->GetSize(); ++col) {
      CDiagramEntity* cell = line->GetCell(col);
      if (cell == nullptr) continue;
      cell->SetLineNo(l);
      cell->SetColNo(col);
    }
  }
}

void CVRKNmemonicEditor::SetNmemonicOperand(const CObArray* blocks) {
  if (m_pGrid == nullptr || blocks == nullptr) return;
  for (int b = 0; b < blocks->GetSize(); ++b) {
    CVRKBlockNmemonicData* block = NmeBlockAt(blocks, b);
    if (block == nullptr || block->IsRungCommentBlock() != 0 || block->IsAllNOP() != 0) continue;
    for (int i = 0; i < block->GetDataCount(); ++i) {
      CVRKRealNmemonicData* instr = block->GetAtData(i);
      if (instr == nullptr) continue;
      const int id = instr->GetCommandID();
      if (id == 0 || id == 0x24 || id == 0x34 || id == 0xA07 || id == 0xA08 || id == 0xA09) continue;
      const int line = instr->GetLineNo();
      const int col = instr->GetColNo();
      if (line < 0 || col < 0) continue;
      const CDiagramEntity* anchor = m_pGrid->GetEntity(line, col);
      if (anchor == nullptr) continue;
      CObArray cells;
      for (int dl = 0; dl < std::max(anchor->GetLineCnt(), 1); ++dl) {
        for (int dc = 0; dc < std::max(anchor->GetColCnt(), 1); ++dc) {
          if (CDiagramEntity* cell = m_pGrid->GetEntity(line + dl, col + dc)) cells.Add(cell);
        }
      }
      if (instr->GetDeleteDiagramEntity() == 0) instr->RelinkCells(cells);
    }
  }
}

void CVRKNmemonicEditor::RedrawLadderMessage(int fromLine, int toLine) {
  if (m_pParentView == nullptr) return;
  CVRKMessageEventInfo info;
  info.m_pDocument = m_pContainer != nullptr ? m_pContainer->GetDocument() : nullptr;
  info.m_pContainer = m_pContainer;
  info.m_nNmemonicFlag = 1;
  info.m_nRowFlag = 0;
  if (fromLine == 0 && toLine == -1) toLine = m_pGrid != nullptr ? m_pGrid->GetSize() - 1 : -1;
  info.m_lines = {fromLine, toLine, -1, -1};
  kv::sendToMain<kv::wm::UM_SYNC_DOCUMENT_VIEWS>(static_cast<QWidget*>(m_pLadderEditor), &info);
  QWidget* frame = m_pParentView->parentWidget() != nullptr ? m_pParentView->parentWidget() : m_pParentView;
  kv::send<kv::wm::UM_CLEAR_LADDER_SELECTION>(frame);
}

// ---- Online follow-up ----

int CVRKNmemonicEditor::IsPossibleOnlineEdit() const {
  return m_pContainer != nullptr && m_pContainer->IsOnlineMonitoring() != 0 && m_pContainer->IsOnlineEditMode() != 0
             ? 1
             : 0;
}

int CVRKNmemonicEditor::IsOnlineEditRungOK() const {
  return m_pContainer != nullptr ? m_pContainer->m_nOnlineEditPatch : 0;
}

void CVRKNmemonicEditor::SetOnlineEditRungOK(int flag) {
  if (m_pContainer != nullptr) m_pContainer->m_nOnlineEditPatch = flag;
}

void CVRKNmemonicEditor::OnlineEdit(int fromStep, int toStep) {
  if (IsPossibleOnlineEdit() == 0) return;
  int result = 0;
  if (IsOnlineEditRungOK() != 0) {
    CObArray blocks;
    for (CVRKBlockNmemonicData* block : m_arrRebuiltBlocks) blocks.Add(block);
    result = m_pContainer->OnlineEdit_EditProgramPatch(this, fromStep, toStep, &blocks);
  } else {
    result = m_pContainer->OnlineEdit_EditProgramDownload(this);
  }
  SetOnlineEditRungOK(result);
}

// ---- Undo ----

void CVRKNmemonicEditor::SetCursorAndBlock(int row, int withBlock) {
  SetCurSel(row);
  if (withBlock != 0) m_cursor->SetBlock(m_cursor->Cursor(), m_cursor->Cursor());
}

void CVRKNmemonicEditor::OnEditUndo() { OnNMEditUndo(); }

void CVRKNmemonicEditor::OnNMEditUndo() {
  if (m_pContainer == nullptr || m_pNMManager == nullptr || m_pGrid == nullptr) return;
  if (m_pContainer->IsPossibleEditMode() == 0) {
    QString text = QString::fromLatin1(kNmeUndoRefused);
    kv::sendToMain<kv::wm::UM_OUTPUT_TEXT>({}, &text);
    return;
  }
  // A replace-all run is taken back as a whole.
  while (UndoOne() != 0) {
  }
  viewport()->update();
}

void CVRKNmemonicEditor::RestoreSaved(CVRKUndoDataSaved* record, int index, int count, int lineCount) {
  m_pNMManager->DeleteBlockRange(index, std::max(count, 0));
  VRKBlockVector blocks;
  std::vector<CVRKBlockNmemonicData*> restored;
  for (int i = 0; i < record->m_arrSavedBlocks.GetSize(); ++i) {
    auto* block = dynamic_cast<CVRKBlockNmemonicData*>(record->m_arrSavedBlocks.GetAt(i));
    if (block == nullptr) {
      delete record->m_arrSavedBlocks.GetAt(i);
      continue;
    }
    restored.push_back(block);
    blocks.emplace_back(block);
  }
  record->m_arrSavedBlocks.RemoveAll();
  m_pNMManager->InsertBlockRange(std::max(index, 0), std::move(blocks));
  m_arrRebuiltBlocks.insert(m_arrRebuiltBlocks.begin(), restored.begin(), restored.end());
  if (lineCount >= 0 && record->m_nFirstSavedLine >= 0) {
    CObArray lines;
    for (int i = 0; i < record->m_arrSavedLines.GetSize(); ++i) lines.Add(record->m_arrSavedLines.GetAt(i));
    record->m_arrSavedLines.RemoveAll();
    if (m_pGrid->InsertLine(record->m_nFirstSavedLine, lineCount, &lines) == 0) {
      // The grid took nothing: the lines are still ours.
      for (int i = 0; i < lines.GetSize(); ++i) delete lines.GetAt(i);
    }
  }
}

int CVRKNmemonicEditor::UndoOne() {
  std::unique_ptr<CVRKUndoData> record = m_pContainer->PopUndo();
  if (record == nullptr) return 0;
  if (m_pParentView != nullptr) {
    QWidget* frame = m_pParentView->parentWidget() != nullptr ? m_pParentView->parentWidget() : m_pParentView;
    kv::send<kv::wm::UM_CLEAR_LADDER_SELECTION>(frame);
  }
  if (record->m_nLadder != 0) return UndoLadder(record.get());

  m_arrRebuiltBlocks.clear();
  auto* saved = dynamic_cast<CVRKUndoDataNmemonic*>(record.get());
  int fromStep = -1;
  int toStep = -1;
  const int type = record->m_nType;
  if (saved != nullptr && (type == 1 || type == 2 || type == 3 || type == 7 || type == 9 || type == 11)) {
    const int count = type == 11 ? 1 : std::max(saved->m_nReleaseA, 0);
    m_pNMManager->GetUndoStepNo(saved->m_nFirstBlockIndex, count, fromStep, toStep);
    RestoreSaved(saved, saved->m_nFirstBlockIndex, count, type == 11 ? -1 : std::max(saved->m_nReleaseB, 0));
    if (saved->m_nListCursor >= 0) SetCursorAndBlock(saved->m_nListCursor, 1);
  }
  RefreshLadderLineColNo(0);
  CObArray restored;
  for (CVRKBlockNmemonicData* block : m_arrRebuiltBlocks) restored.Add(block);
  SetNmemonicOperand(&restored);
  m_pNMManager->RebuildDataListForLadder();
  if (record->m_nGroup == 1 && m_pContainer->IsUndoPrevReplaceAll(record->m_nGroupId) != 0) {
    if (IsPossibleOnlineEdit() != 0) SetOnlineEditRungOK(0);
    return 1;
  }
  RedrawLadderMessage(-1, -1);
  OnlineEdit(fromStep, toStep);
  return 0;
}

int CVRKNmemonicEditor::UndoLadder(CVRKUndoData* record) {
  m_arrRebuiltBlocks.clear();
  auto* saved = dynamic_cast<CVRKUndoDataSaved*>(record);
  const int type = record->m_nType;
  int fromStep = -1;
  int toStep = -1;
  const auto stepsOf = [&](int index, int count) {
    if (index >= 0) m_pNMManager->GetUndoStepNo(index, std::max(count, 0), fromStep, toStep);
  };
  // The cursor goes back after the views are told (their view lines are
  // the ones the position counts in).
  int ladderCursor = -1;  // -1 none, else 1 with the block, 0 the cursor only
  const auto cursorFromRecord = [&](int withBlock) {
    if (record->m_nListCursor >= 0) SetCursorAndBlock(record->m_nListCursor, withBlock);
    ladderCursor = withBlock;
  };
  const auto ladderCursorBack = [&]() {
    if (m_pLadderEditor == nullptr || ladderCursor < 0) return;
    m_pLadderEditor->RestoreUndoCursor(record->m_nCursor[0], record->m_nCursor[1], record->m_nCursor[2],
                                       record->m_nCursor[3], ladderCursor);
  };
  const int afterIndex =
      saved != nullptr ? (saved->m_nAfterBlockIndex >= 0 ? saved->m_nAfterBlockIndex : saved->m_nFirstBlockIndex) : -1;
  const int afterCount = saved != nullptr ? saved->m_nAfterBlockCount : 0;
  int follow = 0;  // 0 step range, 1 flag cleared and (0, 0), 2 (-1, -1)
  switch (type) {
    case CVRKUndoData::kEdit:
    case CVRKUndoData::kReplaceAll:
    case CVRKUndoData::kMoved:
    case CVRKUndoData::kExpanded: {
      if (saved == nullptr) return 0;
      stepsOf(afterIndex, afterCount);
      int lines = saved->m_arrSavedLines.GetSize();
      if (type == CVRKUndoData::kExpanded) {
        if (auto* expand = dynamic_cast<CVRKUndoDataExpanded*>(saved)) lines += expand->m_nAddedLines;
      }
      RestoreSaved(saved, afterIndex, afterCount, lines);
      cursorFromRecord(type == CVRKUndoData::kReplaceAll ? 0 : 1);
      if (type == CVRKUndoData::kMoved) follow = 1;
      break;
    }
    case CVRKUndoData::kDelete: {
      auto* del = dynamic_cast<CVRKUndoDataDelete*>(record);
      if (del == nullptr) return 0;
      stepsOf(afterIndex, afterCount);
      // The delete took m_nSavedLineCount of the saved lines out; those that
      // stayed are replaced by all of them.
      const int remaining = std::max(0, del->m_arrSavedLines.GetSize() - del->m_nSavedLineCount);
      const int restoredBlocks = del->m_arrSavedBlocks.GetSize();
      RestoreSaved(del, afterIndex, afterCount, remaining);
      m_pNMManager->ChangeCalcLineNo(std::max(afterIndex, 0) + restoredBlocks, del->m_nSavedLineCount);
      cursorFromRecord(0);
      break;
    }
    case CVRKUndoData::kLineInsert: {
      auto* insert = dynamic_cast<CVRKUndoDataLineInsert*>(record);
      if (insert == nullptr) return 0;
      const int start = insert->m_nReqFirstLine;
      const int count = std::max(insert->m_nReqLineCount, 0);
      if (insert->m_nInserted != 0) {
        m_pNMManager->DeleteBlock(start, 1, 1);
      } else {
        m_pNMManager->GetBlockNmemonicDataList()->UpdateLineNo(start, count, 0);
      }
      CObArray none;
      if (start >= 0) m_pGrid->InsertLine(start, count, &none);
      cursorFromRecord(1);
      follow = 2;
      break;
    }
    case CVRKUndoData::kPasteInsert: {
      if (saved == nullptr) return 0;
      stepsOf(afterIndex, afterCount);
      const int start = saved->m_nFirstSavedLine;
      const int count = std::max(saved->m_nSavedLineCount, 0);
      saved->m_arrSavedLines.DeleteAll();
      RestoreSaved(saved, afterIndex, afterCount, -1);
      CObArray none;
      if (start >= 0) m_pGrid->InsertLine(start, count, &none);
      m_pNMManager->ChangeCalcLineNo(std::max(afterIndex, 0) + static_cast<int>(m_arrRebuiltBlocks.size()), -count);
      cursorFromRecord(1);
      break;
    }
    case CVRKUndoData::kUserFunc: {
      auto* function = dynamic_cast<CVRKUndoDataUserFunc*>(record);
      if (function == nullptr) return 0;
      if (function->m_nSecondStart >= 0) {
        m_pNMManager->DeleteBlockRange(function->m_nSecondAfterBlockIndex, function->m_nSecondAfterBlockCount);
        CObArray none;
        m_pGrid->InsertLine(function->m_nSecondStart, std::max(function->m_nSecondCount, 0), &none);
      }
      RestoreSaved(function, afterIndex, afterCount, function->m_arrSavedLines.GetSize());
      cursorFromRecord(1);
      follow = 1;
      break;
    }
    default:
      // A record of a kind this editor does not replay is dropped whole.
      return 0;
  }
  RefreshLadderLineColNo(0);
  CObArray restored;
  for (CVRKBlockNmemonicData* block : m_arrRebuiltBlocks) restored.Add(block);
  SetNmemonicOperand(&restored);
  m_pNMManager->RebuildDataListForLadder();
  // An edit made as one action with the record below goes back with it; the
  // views follow once both are undone.
  if (record->m_nWithPrevious != 0 && m_pContainer->IsUndoEmpty() == 0) return 1;
  if (type == CVRKUndoData::kReplaceAll) {
    if (record->m_nGroup == 1 && m_pContainer->IsUndoPrevReplaceAll(record->m_nGroupId) != 0) return 1;
    RedrawLadderMessage(-1, -1);
    ladderCursorBack();
    if (IsPossibleOnlineEdit() != 0) {
      SetOnlineEditRungOK(0);
      OnlineEdit(0, 0);
    }
    return 0;
  }
  RedrawLadderMessage(-1, -1);
  ladderCursorBack();
  switch (follow) {
    case 1:
      if (IsPossibleOnlineEdit() != 0) SetOnlineEditRungOK(0);
      OnlineEdit(0, 0);
      break;
    case 2: OnlineEdit(-1, -1); break;
    default: OnlineEdit(fromStep, toStep); break;
  }
  return 0;
}
