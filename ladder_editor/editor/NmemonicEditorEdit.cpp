// Editing in the instruction-list editor: entering an instruction as text,
// NOP rows, rung comments, the relinking and renumbering after an edit and
// its online follow-up. Deleting rows, copy, cut and paste and the
// program-wide commands are in NmemonicEditorBlocks.cpp, the replay of the
// undo stack the ladder editor shares in NmemonicEditorUndo.cpp.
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
#include "ladder_editor/editor/LadderSelection.h"
#include "ladder_editor/editor/NmemonicEditRange.h"
#include "ladder_editor/editor/VRKLadderEditor.h"
#include "ladder_editor/editor/VRKNmemonicEditor.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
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
#include "platform/message_traits.h"

namespace {

const char* const kNmeVirtualDevice = "The virtual device is unable to input.";
const char* const kNmeUwUbDevice = "You are only able to input the UW/UB devices in actual device area.";
const char* const kNmeStepLimit = "You are able to write up to %d of step.";

constexpr int kNmeCommentSlots = 40;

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

// The rung holding END; null when the list has none.
CVRKBlockNmemonicData* NmeEndRung(CVRKLadderCmtNMManager& list) {
  constexpr int kEndId = 0xFFFF;
  for (int i = 0; i < list.GetBlockCount(); ++i) {
    CVRKBlockNmemonicData* block = list.GetBlockNmemonicDataFromIndex(i);
    for (int k = 0; block != nullptr && block->IsRungCommentBlock() == 0 && k < block->GetDataCount(); ++k) {
      if (const CVRKRealNmemonicData* data = block->GetAtData(k); data != nullptr && data->GetCommandID() == kEndId)
        return block;
    }
  }
  return nullptr;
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

}  // namespace

// ---- What the edits share (NmemonicEditRange.h) ----

namespace kv::nmemonic_edit {

void NmeShowText(const QString& text) {
  const CVRKMessageStr messages;
  messages.VRKMessageBox(text, VRKMessageMessages::kCaption);
}

void NmeShowNumbered(int id) {
  const CVRKMessageStr messages;
  messages.VRKMessageBox(id, VRKMessageMessages::kCaption);
}

void NmeOutputNumbered(int id) {
  QString text;
  CVRKMessageStr().VRKGetMessage(text, id);
  text.replace(QLatin1Char('\n'), QLatin1Char(' '));
  kv::sendToMain<kv::wm::UM_OUTPUT_TEXT>({}, &text);
}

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

NmeBuilt NmeRebuildRange(CVRKLadderEntityContainer* container, CVRKLadderCmtManager* grid,
                         CVRKLadderCmtNMManager* list, const std::vector<NmeFeed>& feed, int first, int end,
                         int count, int startLine, int endLine, bool relocate) {
  NmeBuilt built;
  CTempRungManager builder(0);
  builder.SetDiagramEntityContainer(container);
  builder.SetLadderCmtManager(grid);
  builder.SetLadderCmtNMManager(list);
  builder.SetColumnCount(grid->GetColumnCount());
  if (startLine >= 0 && endLine >= startLine && count > 0) {
    endLine = NmeLastOldLine(grid, list, first, count, endLine);
    // What is replaced is what the undo puts back.
    container->SaveNmemonicLinesTo(startLine, endLine);
  }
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
  // The lines the range grows by take the place of empty lines at the
  // bottom of the grid; without enough of them nothing changes.
  const int growth = built.newLineCount - oldLineCount;
  if (startLine >= 0 && growth > 0 && growth > grid->GetFreeLineCount()) {
    built.refused = true;
    return built;
  }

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

void NmeRefuseNoRoom() { NmeShowNumbered(VRKTovicLadderEditorMessages::kNoRoomForLine); }

bool NmeRedrawRunAfterLine(CVRKLadderEntityContainer* container, int line) {
  CVRKLadderCmtManager* grid = container != nullptr ? container->GetLadderCmtManager() : nullptr;
  CVRKLadderCmtNMManager* list = container != nullptr ? container->GetLadderCmtNMManager() : nullptr;
  CVRKUndoManager* undo = container != nullptr ? container->GetUndoManager() : nullptr;
  if (grid == nullptr || list == nullptr || undo == nullptr || line < 0) return false;
  // Every cell knows its place, and every instruction the place of its
  // cells: the undo binds the instructions it keeps to the cells of the
  // lines it keeps by their places, and a ladder edit may have left the
  // cells after its lines, and their instructions, numbered as they were.
  const auto numberCells = [grid](int from) {
    for (int l = std::max(from, 0); l < grid->GetSize(); ++l) {
      const CVRKLadderCmtLine* cells = grid->GetCmtLine(l);
      for (int col = 0; cells != nullptr && col < cells->GetSize(); ++col) {
        if (CDiagramEntity* cell = cells->GetCell(col)) {
          cell->SetLineNo(l);
          cell->SetColNo(col);
        }
      }
    }
  };
  if (list->GetRunRangeAfterLine(line) != 0) return false;
  numberCells(0);
  list->RebuildDataListForLadder();
  if (list->GetRunRangeAfterLine(line) != 0) return false;
  CObArray blocks;
  list->GetEditIndexBlockData(blocks);
  const int first = list->GetStartIndex();
  const int end = list->GetEndIndex();
  const int count = list->GetIndexCount();
  if (first < 0 || count <= 0) return false;
  const int startLine = list->GetStartLineNo();
  const int endLine = list->GetEndLineNo();
  std::vector<NmeFeed> feed;
  for (int i = 0; i < blocks.GetSize(); ++i) NmeFeedBlock(feed, NmeBlockAt(&blocks, i), false, false);
  // The ladder's selection may name cells and lines drawn again.
  kv::LadderSelection::UnselectAndDelete(container->GetSelectArray());
  kv::LadderSelection::UnselectAndDeleteLines(container->GetLineSelectArray());
  // The record of a list edit, taken back with the ladder edit's below it.
  const CVRKUndoData* below = undo->GetAt(undo->GetCount() - 1);
  container->CreateUndo(CVRKUndoData::kEdit, 0, 0, 0);
  container->PushUndoNmemonicData(&blocks, first, startLine);
  if (NmeRebuildRange(container, grid, list, feed, first, end, count, startLine, endLine, true).refused) {
    // No room left in the grid for the rows drawn again: they stay as they
    // were drawn, and so does the list.
    container->CancelUndoLadderData();
    return false;
  }
  if (CVRKUndoData* pushed = undo->GetAt(undo->GetCount() - 1); pushed != nullptr && pushed != below)
    pushed->m_nWithPrevious = below != nullptr ? 1 : 0;
  numberCells(startLine);
  list->RebuildDataList();
  container->SetModified(1);
  return true;
}

void NmeReportUnhandled(const QString& name) {
  if (name.isEmpty()) return;
  const CVRKMessageStr messages;
  QString text;
  messages.GetMessageFromXML(text, QString::number(VRKTovicLadderEditorMessages::kInstructionNotDrawable));
  NmeShowText(text.replace(QStringLiteral("%s"), name));
}

}  // namespace kv::nmemonic_edit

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
  if (BuildNmemonicCommand(row, &blocks, first, end, count, startLine, newEnd) == 0) {
    // The rung's new lines do not fit the grid: the rows the instruction
    // went into go back as the record saved them, and nothing is recorded.
    PutBackPendingBlocks(first, count);
    NmeRefuseNoRoom();
    return 0;
  }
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
  // The ladder's selection may name cells of the lines built again.
  ClearLadderSelectionOfFrame(m_pParentView);
  const NmeBuilt built = NmeRebuildRange(m_pContainer, m_pGrid, m_pNMManager, feed, firstBlock, endBlock, blockCount,
                                         startLine, endLine, true);
  if (built.refused) return 0;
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

// ---- Rung comments ----

void CVRKNmemonicEditor::OnNMEditRungComment() { OpenRungCommentEditor(GetCursorRow()); }

int CVRKNmemonicEditor::AddRungComment(int row, const QString& text, int /*unused*/) {
  if (m_pContainer == nullptr || m_pNMManager == nullptr || m_pGrid == nullptr) return 1;
  // A new comment takes a grid line of its own, a comment changed in place
  // (one on the row, in front of END) does not: a full grid refuses only
  // the new one.
  if (m_pGrid->GetFreeLineCount() == 0) {
    CVRKBlockNmemonicData* there = row < m_pNMManager->GetiItemCount() ? m_pNMManager->GetRungByiItem(row) : nullptr;
    CVRKBlockNmemonicData* end = NmeEndRung(*m_pNMManager);
    const bool inPlace =
        there != nullptr && there->IsRungCommentBlock() != 0 &&
        (end == nullptr || m_pNMManager->GetIndexNoByBlockData(there) < m_pNMManager->GetIndexNoByBlockData(end));
    if (!inPlace) {
      NmeRefuseNoRoom();
      return 0;
    }
  }
  // A new comment line pushes an empty line out at the grid's end, and a
  // changed one replaces its line: the ladder's selection may name either.
  ClearLadderSelectionOfFrame(m_pParentView);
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
  // A comment on END's row or after it goes in front of END: below END it
  // would comment nothing that runs.
  if (CVRKBlockNmemonicData* end = NmeEndRung(*m_pNMManager);
      end != nullptr &&
      (holder == nullptr || m_pNMManager->GetIndexNoByBlockData(holder) >= m_pNMManager->GetIndexNoByBlockData(end)))
    holder = end;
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
  // A new comment stands in front of what followed it: rows the list holds
  // in error there were drawn after the blocks now above the comment, and
  // are drawn again as the head of a list is, under a record taken back
  // with the comment's (the views below are told of every line).
  if (isNew) NmeRedrawRunAfterLine(m_pContainer, line);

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
  ClearLadderSelectionOfFrame(m_pParentView);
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
