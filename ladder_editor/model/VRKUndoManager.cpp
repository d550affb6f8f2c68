// The undo records and the undo stack of a program.

#include "ladder_editor/model/VRKUndoManager.h"

#include <QString>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/LadderInstructionList.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "platform/settings.h"

namespace {

const QString kSection = QStringLiteral("UNDO_INFO");
const QString kKey = QStringLiteral("MAX_COUNT");
// The stored depth is read through a buffer of five characters with its
// terminator.
constexpr int kCountChars = 4;

// A decimal number as the C library reads one: leading blanks, a sign, the
// digits up to the first other character; 0 without digits.
int DecimalOf(const QString& text) {
  int i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
  int sign = 1;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
    if (text[i] == u'-') sign = -1;
    ++i;
  }
  int value = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
    value = value * 10 + (text[i].unicode() - u'0');
  return sign * value;
}

// A copy of a grid line with a clone of every cell.
CVRKLadderCmtLine* CopyLine(CVRKLadderCmtLine* line) {
  CVRKLadderCmtLine* copy = line->Clone(nullptr, nullptr);
  copy->SetEditInfo(line->GetEditInfo());
  copy->SetAddLineFlag(line->GetAddLineFlag());
  copy->SetDelFlag(line->GetDelFlag());
  copy->SetSize(line->GetSize());
  for (int col = 0; col < line->GetSize(); ++col) {
    CDiagramEntity* cell = line->GetCell(col);
    if (cell == nullptr) continue;
    std::unique_ptr<CDiagramEntity> clone = cell->Clone();
    copy->SetAt(col, clone.release());
  }
  return copy;
}

CVRKUndoDataSaved* Saved(CVRKUndoData* record) { return dynamic_cast<CVRKUndoDataSaved*>(record); }

}  // namespace

QString CVRKUndoData::TypeName(int type) {
  switch (type) {
    case kEdit: return QStringLiteral("VRK_UNDO_EDIT");
    case kDelete: return QStringLiteral("VRK_UNDO_DELETE");
    case kMoved: return QStringLiteral("VRK_UNDO_MOVED");
    case kLineInsert: return QStringLiteral("VRK_UNDO_LINEINSERT");
    case kPasteInsert: return QStringLiteral("VRK_UNDO_PASTEINSERT");
    case kUserFunc: return QStringLiteral("VRK_UNDO_USERFUNC");
    case kReplaceAll: return QStringLiteral("VRK_UNDO_REPLACEALL");
    case kExpanded: return QStringLiteral("VRK_UNDO_EXPANDED");
    default: return QString();
  }
}

CVRKUndoManager::CVRKUndoManager(CVRKLadderEntityContainer* container) : m_pContainer(container) {}

CVRKUndoManager::~CVRKUndoManager() = default;

CVRKLadderCmtManager* CVRKUndoManager::Grid() const {
  return m_pContainer != nullptr ? m_pContainer->GetLadderCmtManager() : nullptr;
}

kv::LadderInstructionList* CVRKUndoManager::List() const {
  return m_pContainer != nullptr ? m_pContainer->GetInstructionList() : nullptr;
}

int CVRKUndoManager::LastGridLine() const {
  const CVRKLadderCmtManager* grid = Grid();
  return grid != nullptr ? grid->GetSize() - 1 : -1;
}

// ---- Depth ----

void CVRKUndoManager::ReadCount() {
  const QString stored = kv::Profile::windows().readString(kSection, kKey, QString::number(kDefaultCount));
  m_nMaxCount = std::clamp(DecimalOf(stored.left(kCountChars)), kMinCount, kMaxCount);
}

int CVRKUndoManager::GetUndoCount() {
  if (m_nMaxCount < 0) ReadCount();
  return m_nMaxCount;
}

void CVRKUndoManager::SetUndoCount(int count) {
  m_nMaxCount = count;
  kv::Profile::windows().writeString(kSection, kKey, QString::asprintf("%d", count));
}

// ---- Making and filling the pending record ----

int CVRKUndoManager::CreateUndo(int type, int ladder, int extra, int inserted) {
  if (m_nMaxCount < 0) ReadCount();
  std::unique_ptr<CVRKUndoData> record;
  if (ladder != 0) {
    switch (type) {
      case CVRKUndoData::kEdit:
      case CVRKUndoData::kReplaceAll: record = std::make_unique<CVRKUndoDataEdit>(); break;
      case CVRKUndoData::kDelete: record = std::make_unique<CVRKUndoDataDelete>(); break;
      case CVRKUndoData::kMoved: record = std::make_unique<CVRKUndoDataMoved>(); break;
      case CVRKUndoData::kLineInsert: record = std::make_unique<CVRKUndoDataLineInsert>(inserted); break;
      case CVRKUndoData::kPasteInsert: record = std::make_unique<CVRKUndoDataPasteInsert>(); break;
      case CVRKUndoData::kUserFunc: record = std::make_unique<CVRKUndoDataUserFunc>(); break;
      case CVRKUndoData::kExpanded: record = std::make_unique<CVRKUndoDataExpanded>(); break;
      default: break;
    }
  } else {
    record = std::make_unique<CVRKUndoDataNmemonic>();
  }
  m_pending = std::move(record);
  if (!m_pending) return 0;
  m_pending->m_nModified = m_pContainer != nullptr ? m_pContainer->IsModified() : 0;
  m_pending->m_strName = CVRKUndoData::TypeName(type);
  m_pending->m_nType = type;
  m_pending->m_nLadder = ladder != 0 ? 1 : 0;
  m_pending->m_nExtra = extra;
  return 1;
}

void CVRKUndoManager::Widen(int& first, int& last) const {
  const CVRKLadderCmtManager* grid = Grid();
  if (grid == nullptr) return;
  const auto continuesFromAbove = [grid](int line) {
    const CVRKLadderCmtLine* l = grid->GetCmtLine(line);
    if (l == nullptr) return false;
    for (int col = 0; col < l->GetSize(); ++col) {
      const CDiagramEntity* cell = l->GetCell(col);
      if (cell != nullptr && cell->GetLineOffsetNo() > 0) return true;
    }
    return false;
  };
  const auto continuesBelow = [grid](int line) {
    const CVRKLadderCmtLine* l = grid->GetCmtLine(line);
    if (l == nullptr) return false;
    for (int col = 0; col < l->GetSize(); ++col) {
      const CDiagramEntity* cell = l->GetCell(col);
      if (cell != nullptr && cell->GetLineOffsetNo() < cell->GetLineCnt() - 1) return true;
    }
    return false;
  };
  while (first > 0 && continuesFromAbove(first)) --first;
  while (last >= 0 && last + 1 < grid->GetSize() && continuesBelow(last)) ++last;
}

void CVRKUndoManager::SaveLines(CVRKUndoDataSaved* record, int first, int last) const {
  record->m_nFirstSavedLine = first;
  record->m_nLastSavedLine = last;
  record->m_nSavedLineCount = 0;
  if (first < 0 || first > last) return;
  AppendSavedLines(record, first, last);
}

void CVRKUndoManager::AppendSavedLines(CVRKUndoDataSaved* record, int from, int last) const {
  CVRKLadderCmtManager* grid = Grid();
  if (grid == nullptr) return;
  for (int line = from; line <= last; ++line) {
    CVRKLadderCmtLine* source = grid->GetCmtLine(line);
    record->m_arrSavedLines.Add(source != nullptr ? CopyLine(source) : nullptr);
  }
  record->m_nSavedLineCount = record->m_arrSavedLines.GetSize();
}

void CVRKUndoManager::SaveBlocks(CVRKUndoDataSaved* record, int first, int last) const {
  int coveredFirst = first;
  int coveredLast = last;
  kv::LadderInstructionList* list = List();
  if (list != nullptr && first >= 0 && first <= last) {
    // The cells of the lines join the lines next to them through vertical
    // links (a link reaches up from its cell's line): an edit can join,
    // split or change the rung just above or below its lines, even when
    // its own lines hold no block. Their blocks are saved with the edit's.
    // The END line joins no rung: its block stays the list's own.
    const CVRKLadderCmtManager* grid = Grid();
    const int end = grid != nullptr ? grid->GetEndLadderLineNo() : -1;
    const int below = end >= 0 && last + 1 >= end ? last : last + 1;
    CObArray blocks;
    record->m_nFirstBlockIndex = list->GetBlockArrayFromPrevBlock(blocks, std::max(first - 1, 0), below);
    struct Copy {
      const CObject* source = nullptr;
      std::unique_ptr<CObject> block;
      int start = -1;
      int end = -1;
      bool HasLines() const { return start >= 0 && end >= 0; }
    };
    std::vector<Copy> copies;
    for (CObject* object : blocks) {
      Copy copy;
      copy.source = object;
      copy.block = list->CopyBlockForUndo(object, copy.start, copy.end);
      if (copy.block) copies.push_back(std::move(copy));
    }
    // Blocks without lines in front (NOPs at the list's start) are not
    // saved: the blocks the edit leaves are found again by their lines,
    // so such a block would be restored beside itself.
    std::size_t from = 0;
    while (from < copies.size() && !copies[from].HasLines()) ++from;
    if (from == copies.size()) from = 0;
    record->m_nFirstBlockIndex += static_cast<int>(from);
    for (std::size_t i = from; i < copies.size(); ++i) {
      Copy& copy = copies[i];
      record->m_arrSavedBlocks.Add(copy.block.release());
      if (!copy.HasLines()) {
        record->m_savedLinelessBlocks.push_back(copy.source);
        continue;
      }
      coveredFirst = std::min(coveredFirst, copy.start);
      coveredLast = std::max(coveredLast, copy.end);
    }
    record->m_nBlockCount = record->m_arrSavedBlocks.GetSize();
  }
  record->m_nCoveredFirstLine = coveredFirst;
  record->m_nCoveredLastLine = coveredLast;
}

void CVRKUndoManager::SaveRange(CVRKUndoDataSaved* record, int first, int last, bool lines) const {
  Widen(first, last);
  last = std::min(last, LastGridLine());
  if (lines) {
    SaveLines(record, first, last);
  } else {
    record->m_nFirstSavedLine = first;
    record->m_nLastSavedLine = last;
    record->m_nSavedLineCount = first >= 0 && first <= last ? last - first + 1 : 0;
  }
  SaveBlocks(record, first, last);
}

int CVRKUndoManager::PushUndoLadderData(int a1, int a2, int a3, int a4, int a5, int a6) {
  CVRKUndoData* pending = m_pending.get();
  if (pending == nullptr || pending->m_nLadder == 0) return 0;
  if (auto* insert = dynamic_cast<CVRKUndoDataLineInsert*>(pending)) {
    insert->m_nReqFirstLine = a4;
    insert->m_nPosition = a5;
    insert->m_nReqLineCount = a6;
    int first = a4;
    int last = a4 + a6 - 1;
    Widen(first, last);
    insert->m_nFirstLine = first;
    insert->m_nLastLine = std::min(last, LastGridLine());
    insert->m_nLineCount = insert->m_nLastLine - first + 1;
    return 1;
  }
  if (auto* move = dynamic_cast<CVRKUndoDataMoved*>(pending)) {
    move->m_nReqFirstLine = a1;
    move->m_nPosition = a2;
    move->m_nReqLineCount = a3;
    move->m_nTargetFirstLine = a4;
    move->m_nTargetPosition = a5;
    move->m_nTargetLineCount = a6;
    // Both the source and the target lines.
    const int first = std::min(a1, a4);
    const int last = std::max(a1 + a3, a4 + a6) - 1;
    SaveRange(move, first, last, true);
    return 1;
  }
  if (auto* function = dynamic_cast<CVRKUndoDataUserFunc*>(pending)) {
    if (a1 < 0) {
      function->m_nSecondStart = a4;
      function->m_nSecondCount = a6;
      return 1;
    }
    function->m_nReqFirstLine = a1;
    function->m_nPosition = a2;
    function->m_nReqLineCount = a3;
    SaveRange(function, a1, a1 + a3 - 1, true);
    return 1;
  }
  CVRKUndoDataSaved* record = Saved(pending);
  if (record == nullptr) return 0;
  record->m_nReqFirstLine = a4;
  record->m_nPosition = a5;
  record->m_nReqLineCount = a6;
  if (auto* expand = dynamic_cast<CVRKUndoDataExpanded*>(pending)) expand->m_nAddedLines = a3;
  const bool paste = dynamic_cast<CVRKUndoDataPasteInsert*>(pending) != nullptr;
  SaveRange(record, a4, a4 + a6 - 1, !paste);
  if (auto* del = dynamic_cast<CVRKUndoDataDelete*>(pending)) {
    const CVRKLadderCmtManager* grid = Grid();
    for (int line = record->m_nFirstSavedLine; grid != nullptr && line >= 0 && line <= record->m_nLastSavedLine;
         ++line) {
      if (const CVRKLadderCmtLine* l = grid->GetCmtLine(line)) del->m_deletedLines.push_back(l);
    }
  }
  return 1;
}

int CVRKUndoManager::PushUndoNmemonicData(const CObArray* blocks, int firstIndex, int firstLine) {
  auto* record = dynamic_cast<CVRKUndoDataNmemonic*>(m_pending.get());
  if (record == nullptr) return 0;
  const int count = blocks != nullptr ? blocks->GetSize() : 0;
  record->m_nReqFirstLine = firstIndex;
  record->m_nPosition = firstLine;
  record->m_nReqLineCount = count;
  record->m_nFirstBlockIndex = firstIndex;
  int last = -1;
  const kv::LadderInstructionList* list = List();
  for (int i = 0; i < count && list != nullptr; ++i) {
    int start = -1;
    int end = -1;
    std::unique_ptr<CObject> copy = list->CopyBlockForUndo(blocks->GetAt(i), start, end);
    if (!copy) continue;
    record->m_arrSavedBlocks.Add(copy.release());
    last = std::max(last, end);
  }
  record->m_nBlockCount = record->m_arrSavedBlocks.GetSize();
  if (record->m_nType == CVRKUndoData::kAddLine) return 1;
  record->m_nFirstSavedLine = firstLine;
  record->m_nLastSavedLine = last;
  record->m_nSavedLineCount = 0;
  if (last >= 0) SaveLines(record, firstLine, std::min(last, LastGridLine()));
  return 1;
}

void CVRKUndoManager::SaveNmemonicLinesTo(int firstLine, int lastLine) {
  auto* record = dynamic_cast<CVRKUndoDataNmemonic*>(m_pending.get());
  if (record == nullptr || Grid() == nullptr || firstLine < 0 || record->m_nFirstSavedLine != firstLine) return;
  lastLine = std::min(lastLine, LastGridLine());
  const int from = firstLine + record->m_arrSavedLines.GetSize();
  if (lastLine < from) return;
  AppendSavedLines(record, from, lastLine);
  record->m_nLastSavedLine = lastLine;
}

void CVRKUndoManager::SetUndoCursorPos(int index) {
  if (m_pending) m_pending->m_nListCursor = index;
}

void CVRKUndoManager::SetUndoCursorPos(int, int, int c1, int c2, int c3, int c4) {
  if (!m_pending) return;
  m_pending->m_nCursor[0] = c1;
  m_pending->m_nCursor[1] = c2;
  m_pending->m_nCursor[2] = c3;
  m_pending->m_nCursor[3] = c4;
}

// ---- Completing and stacking ----

void CVRKUndoManager::BlocksNow(int first, int last, int& index, int& count) const {
  kv::LadderInstructionList* list = List();
  if (list == nullptr) return;
  CObArray blocks;
  index = list->GetBlockArrayWithIndex(blocks, first, last);
  count = blocks.GetSize();
}

void CVRKUndoManager::TakeInMovedBlocks(CVRKUndoDataSaved* record) const {
  std::vector<const CObject*> lineless;
  lineless.swap(record->m_savedLinelessBlocks);
  kv::LadderInstructionList* list = List();
  if (list == nullptr || lineless.empty() || record->m_nAfterBlockIndex < 0) return;
  // A rung converted again goes in after the blocks without lines in front
  // of the next rung: a NOP row that stood below the edited rung may stand
  // above it now, in front of the blocks found by their lines. It is one of
  // those the undo replaces; left out, the undo would put its copy back
  // beside it.
  while (record->m_nAfterBlockIndex > 0) {
    CObArray before;
    list->GetBlockArrayByCount(before, record->m_nAfterBlockIndex - 1, 1);
    if (before.GetSize() != 1 || std::find(lineless.begin(), lineless.end(), before.GetAt(0)) == lineless.end())
      break;
    --record->m_nAfterBlockIndex;
    ++record->m_nAfterBlockCount;
  }
}

void CVRKUndoManager::CompleteLadder(CVRKUndoData* record) const {
  switch (record->m_nType) {
    case CVRKUndoData::kDelete: {
      auto* del = dynamic_cast<CVRKUndoDataDelete*>(record);
      if (del == nullptr) break;
      const CVRKLadderCmtManager* grid = Grid();
      for (int line = del->m_nFirstSavedLine; grid != nullptr && line >= 0 && line <= del->m_nLastSavedLine;
           ++line) {
        const CVRKLadderCmtLine* present = grid->GetCmtLine(line);
        auto& lines = del->m_deletedLines;
        lines.erase(std::remove(lines.begin(), lines.end(), present), lines.end());
      }
      del->m_nSavedLineCount = static_cast<int>(del->m_deletedLines.size());
      BlocksNow(del->m_nCoveredFirstLine, del->m_nCoveredLastLine - del->m_nSavedLineCount,
                del->m_nAfterBlockIndex, del->m_nAfterBlockCount);
      break;
    }
    case CVRKUndoData::kEdit:
    case CVRKUndoData::kReplaceAll:
    case CVRKUndoData::kMoved:
      if (CVRKUndoDataSaved* saved = Saved(record)) {
        BlocksNow(saved->m_nCoveredFirstLine, saved->m_nCoveredLastLine, saved->m_nAfterBlockIndex,
                  saved->m_nAfterBlockCount);
      }
      break;
    case CVRKUndoData::kPasteInsert:
      if (CVRKUndoDataSaved* saved = Saved(record)) {
        BlocksNow(saved->m_nCoveredFirstLine, saved->m_nCoveredLastLine + saved->m_nSavedLineCount,
                  saved->m_nAfterBlockIndex, saved->m_nAfterBlockCount);
      }
      break;
    case CVRKUndoData::kUserFunc:
      if (auto* function = dynamic_cast<CVRKUndoDataUserFunc*>(record)) {
        if (function->m_nReqFirstLine >= 0) {
          BlocksNow(function->m_nCoveredFirstLine, function->m_nCoveredLastLine, function->m_nAfterBlockIndex,
                    function->m_nAfterBlockCount);
        }
        if (function->m_nSecondStart >= 0) {
          BlocksNow(function->m_nSecondStart, function->m_nSecondStart + function->m_nSecondCount - 1,
                    function->m_nSecondAfterBlockIndex, function->m_nSecondAfterBlockCount);
        }
      }
      break;
    case CVRKUndoData::kExpanded:
      if (auto* expand = dynamic_cast<CVRKUndoDataExpanded*>(record)) {
        BlocksNow(expand->m_nCoveredFirstLine, expand->m_nCoveredLastLine + expand->m_nAddedLines,
                  expand->m_nAfterBlockIndex, expand->m_nAfterBlockCount);
      }
      break;
    default: break;
  }
  if (CVRKUndoDataSaved* saved = Saved(record)) TakeInMovedBlocks(saved);
}

void CVRKUndoManager::Trim() {
  const int maximum = GetUndoCount();
  int runs = 0;
  const CVRKUndoData* lastCounted = nullptr;
  for (const auto& record : m_stack) {
    if (record->m_nType != CVRKUndoData::kReplaceAll) continue;
    // Steps of a replace-all run count once.
    if (lastCounted != nullptr && lastCounted->m_nGroup != 0 && record->m_nGroup != 0) continue;
    ++runs;
    lastCounted = record.get();
  }
  if (runs >= maximum && !m_stack.empty()) m_stack.erase(m_stack.begin());
}

void CVRKUndoManager::Push() {
  if (!m_pending) return;
  if (static_cast<int>(m_stack.size()) >= GetUndoCount() && !m_stack.empty()) m_stack.erase(m_stack.begin());
  m_stack.push_back(std::move(m_pending));
}

void CVRKUndoManager::ReleaseUndoLadderData() {
  if (!m_pending) return;
  Trim();
  CompleteLadder(m_pending.get());
  Push();
}

int CVRKUndoManager::JoinInsertedLineWithPlacement() {
  if (m_stack.size() < 2) return 0;
  auto* placed = Saved(m_stack.back().get());
  const auto* insert = dynamic_cast<const CVRKUndoDataLineInsert*>(m_stack[m_stack.size() - 2].get());
  if (placed == nullptr || insert == nullptr || placed->m_nLadder == 0 || placed->m_nWithPrevious != 0) return 0;
  if (placed->m_nType != CVRKUndoData::kEdit && placed->m_nType != CVRKUndoData::kExpanded) return 0;
  const int line = insert->m_nReqFirstLine;
  if (line < 0 || insert->m_nReqLineCount != 1 || insert->m_nInserted != 0) return 0;
  // The placement's saved lines end with the inserted line, as it was
  // before the placement: empty.
  const int first = placed->m_nFirstSavedLine;
  const int copies = placed->m_arrSavedLines.GetSize();
  if (first < 0 || first > line || placed->m_nLastSavedLine != line || copies != line - first + 1) return 0;
  const auto* made = dynamic_cast<const CVRKLadderCmtLine*>(placed->m_arrSavedLines.GetAt(copies - 1));
  if (made != nullptr && made->IsNothing() != 0) return 0;

  auto joined = std::make_unique<CVRKUndoDataExpanded>();
  // The program as it was before the line was inserted.
  joined->m_nModified = insert->m_nModified;
  joined->m_strName = CVRKUndoData::TypeName(CVRKUndoData::kExpanded);
  joined->m_nLadder = 1;
  joined->m_nExtra = placed->m_nExtra;
  joined->m_nType = CVRKUndoData::kExpanded;
  joined->m_nWithPrevious = insert->m_nWithPrevious;
  // The cursor where the action began.
  joined->m_nListCursor = insert->m_nListCursor;
  std::copy(std::begin(insert->m_nCursor), std::end(insert->m_nCursor), std::begin(joined->m_nCursor));
  joined->m_nReqFirstLine = placed->m_nReqFirstLine;
  joined->m_nPosition = placed->m_nPosition;
  joined->m_nReqLineCount = placed->m_nReqLineCount;
  // The inserted line is not put back: it counts with the lines the
  // placement added, which the undo takes out.
  joined->m_nFirstSavedLine = first;
  joined->m_nLastSavedLine = line - 1;
  for (int i = 0; i + 1 < copies; ++i) joined->m_arrSavedLines.Add(placed->m_arrSavedLines.GetAt(i));
  delete placed->m_arrSavedLines.GetAt(copies - 1);
  placed->m_arrSavedLines.RemoveAll();
  joined->m_nSavedLineCount = copies - 1;
  for (int i = 0; i < placed->m_arrSavedBlocks.GetSize(); ++i)
    joined->m_arrSavedBlocks.Add(placed->m_arrSavedBlocks.GetAt(i));
  placed->m_arrSavedBlocks.RemoveAll();
  joined->m_nFirstBlockIndex = placed->m_nFirstBlockIndex;
  joined->m_nBlockCount = placed->m_nBlockCount;
  joined->m_nCoveredFirstLine = placed->m_nCoveredFirstLine;
  joined->m_nCoveredLastLine = placed->m_nCoveredLastLine;
  joined->m_nAfterBlockIndex = placed->m_nAfterBlockIndex;
  joined->m_nAfterBlockCount = placed->m_nAfterBlockCount;
  const auto* expanded = dynamic_cast<const CVRKUndoDataExpanded*>(placed);
  joined->m_nAddedLines = (expanded != nullptr ? std::max(expanded->m_nAddedLines, 0) : 0) + 1;
  m_stack.pop_back();
  m_stack.back() = std::move(joined);
  return 1;
}

void CVRKUndoManager::ReleaseUndoLadderData(unsigned long group) {
  if (!m_pending) return;
  Trim();
  if (m_pending->m_nType != CVRKUndoData::kReplaceAll) {
    ReleaseUndoLadderData();
    return;
  }
  CompleteLadder(m_pending.get());
  m_pending->m_nGroup = 1;
  m_pending->m_nGroupId = static_cast<quint32>(group);
  Push();
}

void CVRKUndoManager::ReleaseUndoNmemonicData(int a, int b) {
  auto* record = dynamic_cast<CVRKUndoDataNmemonic*>(m_pending.get());
  if (record != nullptr) {
    switch (record->m_nType) {
      case CVRKUndoData::kEdit:
      case CVRKUndoData::kDelete:
      case CVRKUndoData::kMoved:
        record->m_nReleaseA = a;
        record->m_nReleaseB = b;
        break;
      case CVRKUndoData::kAddRungComment:
      case CVRKUndoData::kReplaceAll:
        record->m_nCoveredFirstLine = a;
        record->m_nCoveredLastLine = b;
        record->m_nReleaseA = a - record->m_nFirstBlockIndex + 1;
        record->m_nReleaseB = b - record->m_nFirstSavedLine + 1;
        break;
      default: break;
    }
  }
  Push();
}

void CVRKUndoManager::ReleaseUndoNmemonicData(int a, int b, unsigned long group) {
  if (m_pending && m_pending->m_nType == CVRKUndoData::kReplaceAll) {
    m_pending->m_nGroup = 1;
    m_pending->m_nGroupId = static_cast<quint32>(group);
  }
  ReleaseUndoNmemonicData(a, b);
}

std::unique_ptr<CVRKUndoData> CVRKUndoManager::PopUndo() {
  if (m_stack.empty()) return nullptr;
  std::unique_ptr<CVRKUndoData> record = std::move(m_stack.back());
  m_stack.pop_back();
  if (m_pContainer != nullptr) m_pContainer->SetModified(record->m_nModified);
  return record;
}

int CVRKUndoManager::IsUndoPrevReplaceAll(unsigned long group) const {
  if (m_stack.empty()) return 0;
  const CVRKUndoData* newest = m_stack.back().get();
  // A record taken back with the step below it (the rows in error a
  // replacement drew again) is a step of the run as well.
  const bool step = newest->m_nType == CVRKUndoData::kReplaceAll || newest->m_nWithPrevious != 0;
  return step && newest->m_nGroup == 1 && newest->m_nGroupId == static_cast<quint32>(group) ? 1 : 0;
}

CVRKUndoData* CVRKUndoManager::GetAt(int index) const {
  return index >= 0 && index < GetCount() ? m_stack[static_cast<std::size_t>(index)].get() : nullptr;
}
