#include "ladder_editor/mnemonic/VRKTempRungManager.h"

#include <algorithm>

#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderEntity.h"

namespace {

constexpr int kMaxTableLines = 8000;

bool IsLinkCode(int code) { return code == 32 || code == 48 || code == 64; }

bool IsStack(const CVRKRealNmemonicData* r) { return r->IsMPush() != 0 || r->IsMLoad() != 0 || r->IsMPop() != 0; }

int Width(const CVRKRealNmemonicData* r) { return std::max(r->GetLadderWidth(), 0); }
int Height(const CVRKRealNmemonicData* r) { return std::max(r->GetLadderHeight(), 1); }

// A cell that takes power in at its left edge: a device's first line, or a
// link carrying a horizontal line.
bool TakesPowerFromTheLeft(const CDiagramEntity* c) {
  if (c == nullptr) return false;
  if (IsLinkCode(c->GetLadderCode())) return c->GetHLadderFlag() == 1;
  return c->GetLineOffsetNo() == 0;
}

}  // namespace

// ---------------------------------------------------------------- CTempCMT

CTempCMT::CTempCMT() = default;

CTempCMT::~CTempCMT() {
  for (CObject* line : m_lines) delete line;
  m_lines.RemoveAll();
}

void CTempCMT::EnsureLine(int line) {
  while (m_lines.GetSize() <= line) {
    auto* l = new CVRKLadderCmtLine;
    l->SetSize(m_nColCount);
    l->SetLineKind(0);
    m_lines.Add(l);
  }
  m_nUsed = std::max(m_nUsed, line + 1);
}

CVRKLadderCmtLine* CTempCMT::GetLine(int line) const {
  return line < m_nUsed ? static_cast<CVRKLadderCmtLine*>(m_lines.GetAt(line)) : nullptr;
}

int CTempCMT::SetAt(int line, int col, CDiagramEntity* cell, int userFuncKind) {
  if (line < 0 || line >= kMaxTableLines || col < 0 || col >= m_nColCount) {
    delete cell;
    return 0;
  }
  EnsureLine(line);
  CVRKLadderCmtLine* l = GetLine(line);
  if (l->GetSize() < m_nColCount) l->SetSize(m_nColCount);
  delete l->GetCell(col);
  l->SetAt(col, cell);
  if (cell != nullptr) {
    cell->SetLineNo(line);
    cell->SetColNo(col);
  }
  if (userFuncKind >= 0) l->SetUserFuncKind(userFuncKind);
  m_nModified = 1;
  return 1;
}

CDiagramEntity* CTempCMT::GetAt(int line, int col) const {
  const CVRKLadderCmtLine* l = GetLine(line);
  return (l == nullptr || col < 0) ? nullptr : l->GetCell(col);
}

CDiagramEntity* CTempCMT::TakeAt(int line, int col) {
  CVRKLadderCmtLine* l = GetLine(line);
  if (l == nullptr || col < 0 || col >= l->GetSize()) return nullptr;
  CDiagramEntity* cell = l->GetCell(col);
  l->SetAt(col, nullptr);
  return cell;
}

void CTempCMT::SetRungCommentLine(int line, const QString& text) {
  if (line < 0 || line >= kMaxTableLines) return;
  EnsureLine(line);
  CVRKLadderCmtLine* l = GetLine(line);
  delete l->GetCell(0);
  l->SetAt(0, nullptr);
  l->SetLineKind(1);
  l->SetRungComment(text);
  l->SetStartStepNo(0);
  m_nModified = 1;
}

void CTempCMT::DeleteLastLines(int n) {
  for (; n > 0 && m_nUsed > 0; --n) {
    --m_nUsed;
    delete m_lines.GetAt(m_nUsed);
    m_lines.RemoveAt(m_nUsed);
  }
}

void CTempCMT::Relocate(int firstLine) {
  for (int i = 0; i < m_nUsed; ++i) {
    const CVRKLadderCmtLine* l = GetLine(i);
    for (int c = 0; c < l->GetSize(); ++c) {
      CDiagramEntity* cell = l->GetCell(c);
      if (cell == nullptr) continue;
      cell->SetLineNo(firstLine + i);
      cell->SetColNo(c);
    }
  }
}

int CTempCMT::WriteToGrid(int firstLine, int count, CVRKLadderCmtManager* grid) {
  if (grid == nullptr) return 0;
  CObArray lines;
  for (int i = 0; i < m_nUsed; ++i) lines.Add(m_lines.GetAt(i));
  for (int i = m_nUsed; i < m_lines.GetSize(); ++i) delete m_lines.GetAt(i);
  m_lines.RemoveAll();
  m_nUsed = 0;
  return grid->InsertLine(firstLine, count, &lines);
}

// ---------------------------------------------------------------- work blocks

struct CTempRungManager::Work {
  std::unique_ptr<CVRKBlockNmemonicData> block = std::make_unique<CVRKBlockNmemonicData>();
  int firstIndex = -1;
  // Instructions are only ever appended to a block while it is built, so
  // what is read from all of them is kept for those read so far:
  // the instructions whose lines the block's lines take in (RecountLines),
  int linesRead = 0;
  // the stack instructions among those first `stackRead` (PlaceBranchRow),
  int stackRead = 0;
  int pushes = 0;
  int pops = 0;
  // and whether the rung's verdict is to be made from its instructions when
  // the block is counted (CompileGoodRung reads them all).
  bool compile = false;
  CVRKRealNmemonicData* Last() const { return block->GetLastData(); }
  int Count() const { return block->GetDataCount(); }
  bool AllNop() const { return block->IsAllNOP() != 0; }
};

CTempRungManager::CTempRungManager(int unused) : m_nUnused(unused) {}
CTempRungManager::~CTempRungManager() = default;

void CTempRungManager::SetColumnCount(int n) {
  m_nColCount = std::max(n, 1);
  m_table.SetColumnCount(m_nColCount);
}

CVRKBlockNmemonicData* CTempRungManager::Counted(const Work& w) {
  w.block->Rebuild();
  if (w.compile) w.block->CompileGoodRung();
  return w.block.get();
}

CVRKBlockNmemonicData* CTempRungManager::GetBlock(int i) const {
  return (i >= 0 && i < GetBlockCount()) ? Counted(*m_blocks[static_cast<std::size_t>(i)]) : nullptr;
}

int CTempRungManager::GetNotCommentBlocks(CObArray& out) const {
  for (const auto& w : m_blocks)
    if (w->block->GetBlockKind() != CVRKBlockNmemonicData::kKindRungComment) out.Add(Counted(*w));
  return out.GetSize();
}

VRKBlockVector CTempRungManager::TakeBlocks() {
  VRKBlockVector out;
  for (auto& w : m_blocks) {
    Counted(*w);
    out.push_back(std::move(w->block));
  }
  m_blocks.clear();
  return out;
}

CTempRungManager::Work* CTempRungManager::NewBlock(int kind, int firstIndex) {
  auto w = std::make_unique<Work>();
  w->block->SetBlockKind(kind);
  w->firstIndex = firstIndex;
  m_blocks.push_back(std::move(w));
  return m_blocks.back().get();
}

// A rung comment stands on a line of its own above the rung after it: no
// block before it is an operand of what follows, which is drawn as at the
// head of a list (a join reaching past it would draw its links through the
// comment's line).
CTempRungManager::Work* CTempRungManager::OperandBlock(int skip) const {
  for (auto it = m_blocks.rbegin(); it != m_blocks.rend(); ++it) {
    Work* w = it->get();
    if (w->block->GetBlockKind() == CVRKBlockNmemonicData::kKindRungComment) return nullptr;
    if (w->AllNop()) continue;
    if (skip-- == 0) return w;
  }
  return nullptr;
}

bool CTempRungManager::Qualifies(const Work* w) const {
  if (w == nullptr || w->block->GetBlockError() != 0) return false;
  if (w->block->GetBlockKind() != CVRKBlockNmemonicData::kKindRung || w->Count() == 0) return false;
  if (w->Last()->IsOnlyThisCommand() != 0) return false;
  for (int i = 0; i < w->Count(); ++i) {
    const CVRKRealNmemonicData* r = w->block->GetAtData(i);
    if (r->IsNop() != 0) continue;
    const int id = r->GetCommandID();
    return r->IsLoad() != 0 || (id >= 0x1030 && id <= 0x104F);
  }
  return false;
}

// The rung block opened by the instruction with the highest list index not
// above `index` (the later block on a tie); null when there is none. The
// blocks are in the order of their first instructions, but for labels
// (which count as index 0): from the end, the first block above index 0
// found is the one.
CTempRungManager::Work* CTempRungManager::BlockAtIndex(int index) const {
  Work* found = nullptr;
  for (auto it = m_blocks.rbegin(); it != m_blocks.rend(); ++it) {
    Work* w = it->get();
    if (w->block->GetBlockKind() != CVRKBlockNmemonicData::kKindRung || w->firstIndex > index) continue;
    if (found == nullptr || w->firstIndex > found->firstIndex) found = w;
    if (found->firstIndex > 0) break;
  }
  return found;
}

int CTempRungManager::GetBlockFirstIndex(int i) const {
  return (i >= 0 && i < GetBlockCount()) ? m_blocks[static_cast<std::size_t>(i)]->firstIndex : -1;
}

// The place of a work block in the list, found from the end: the blocks
// an instruction works on are the last ones. The list's size when absent.
std::size_t CTempRungManager::IndexOf(const Work* w) const {
  for (std::size_t at = m_blocks.size(); at-- > 0;)
    if (m_blocks[at].get() == w) return at;
  return m_blocks.size();
}

// Plain-NOP blocks behind the operand block go into the block before them.
void CTempRungManager::MergeNopBlocksBehind(Work* w) {
  const std::size_t at = IndexOf(w);
  for (std::size_t i = at + 1; i < m_blocks.size();) {
    Work* nop = m_blocks[i].get();
    if (nop->block->GetBlockKind() != CVRKBlockNmemonicData::kKindPlain) {
      ++i;
      continue;
    }
    Work* before = m_blocks[i - 1].get();
    nop->block->MoveAllTo(before->block.get());
    m_blocks.erase(m_blocks.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void CTempRungManager::RecountLines(Work* w) {
  int first = -1;
  int last = -1;
  // The lines of the instructions read before are in the block's already.
  for (int i = w->linesRead; i < w->Count(); ++i) {
    const CVRKRealNmemonicData* r = w->block->GetAtData(i);
    const int line = r->GetLadderLineNo();
    if (line < 0) continue;
    first = first < 0 ? line : std::min(first, line);
    last = std::max(last, line + Height(r) - 1);
  }
  if (first >= 0) {
    const int start = w->block->GetBlockStartLineNo();
    w->block->SetBlockStartLineNo(start < 0 ? first : std::min(start, first));
    w->block->SetBlockEndLineNo(std::max(w->block->GetBlockEndLineNo(), last));
  }
  w->linesRead = w->Count();
}

void CTempRungManager::Join(Work* w, std::unique_ptr<CVRKRealNmemonicData> rec) {
  w->block->Append(rec.release());
  w->block->SetIsRungOK(0);
  w->compile = false;
  RecountLines(w);
}

bool CTempRungManager::FreeSlots(const CVRKRealNmemonicData* rec, int line, int col) const {
  if (col < 0 || col + Width(rec) > m_nColCount - 1 + (rec->IsOutputCommand() != 0 ? 1 : 0)) return false;
  for (int i = 0; i < rec->GetSizeOfDiagramEntity(); ++i) {
    const CDiagramEntity* c = rec->GetAtDiagramEntity(i);
    if (c == nullptr) continue;
    const CDiagramEntity* there = m_table.GetAt(line + c->GetLineOffsetNo(), col + c->GetColOffsetNo());
    if (there != nullptr && !IsLinkCode(there->GetLadderCode())) return false;
  }
  return true;
}

void CTempRungManager::PutCells(CVRKRealNmemonicData* rec, int line, int col) {
  for (int i = 0; i < rec->GetSizeOfDiagramEntity(); ++i) {
    CDiagramEntity* c = rec->GetAtDiagramEntity(i);
    if (c == nullptr) continue;
    c->SetVLadderFlag(0);
    if (m_table.SetAt(line + c->GetLineOffsetNo(), col + c->GetColOffsetNo(), c) == 0)
      rec->SetDiagramEntity(i, nullptr);
  }
  rec->SetLadderLineNo(line);
  rec->SetLadderColNo(col);
  rec->SetLinkLineNo(line);
  rec->SetLinkColNo(col + Width(rec));
}

void CTempRungManager::HLinks(int line, int from, int to) {
  for (int c = std::max(from, 0); c < std::min(to, m_nColCount); ++c) {
    CDiagramEntity* there = m_table.GetAt(line, c);
    if (there == nullptr) {
      auto* link = new CVRKLadderEntityVHLine;
      link->SetFirstCellFlag(1);
      link->SetHLadderFlag(1);
      m_table.SetAt(line, c, link);
    } else if (IsLinkCode(there->GetLadderCode())) {
      there->SetHLadderFlag(1);
    }
  }
}

// A vertical run at the right edge of the column: every line below the top
// one gets the vertical flag (a link up to the line above).
void CTempRungManager::VLinks(int col, int fromLine, int toLine) {
  if (col < 0 || col >= m_nColCount) return;
  for (int l = fromLine + 1; l <= toLine; ++l) {
    CDiagramEntity* there = m_table.GetAt(l, col);
    if (there == nullptr) {
      auto* link = new CVRKLadderEntityVHLine;
      link->SetFirstCellFlag(1);
      link->SetHLadderFlag(0);
      m_table.SetAt(l, col, link);
      there = link;
    }
    there->SetVLadderFlag(1);
  }
}

// ---------------------------------------------------------------- AddCommand

int CTempRungManager::AddCommand(int index, const CVRKRealNmemonicData* record, int /*flag*/) {
  if (record == nullptr) return 0;
  auto rec = std::make_unique<CVRKRealNmemonicData>();
  record->CopyTo(rec.get(), 1);
  rec->SetDeleteDiagramEntity(0);  // the cells go to the table
  if (rec->GetSizeOfDiagramEntity() > 0 && rec->GetOperandCellIndex()->GetSize() > 0) {
    CObArray cells;
    cells.Copy(*rec->GetDiagramEntityPtr());
    rec->SetDiagramEntity(cells);
  }
  if (const CDiagramEntity* first = rec->GetAtDiagramEntity(0)) {
    if (rec->GetLadderWidth() < 1) rec->SetLadderWidth(std::max(first->GetColCnt(), 1));
    if (rec->GetLadderHeight() < 1) rec->SetLadderHeight(std::max(first->GetLineCnt(), 1));
  } else {
    rec->SetLadderWidth(0);
    rec->SetLadderHeight(1);
  }

  const int id = rec->GetCommandID();
  const int cmp = id & ~0xF;
  bool placed = true;
  if (id == 0x901 || id == 0x903 || id == 0x905 || id == 0x966 || id == 0x967) {
    PlaceLabel(rec);
  } else if (rec->IsOnlyThisCommand() != 0) {
    PlaceOnlyThis(rec, index);
  } else if (cmp == 0x1030 || cmp == 0x1040) {
    placed = PlaceLoad(rec, index);
  } else if (cmp == 0x1130 || cmp == 0x1140) {
    placed = PlaceSeries(rec, false);
  } else if (cmp == 0x1230 || cmp == 0x1240) {
    placed = PlaceParallel(rec);
  } else if (id == 0) {
    PlaceNop(rec, index);
  } else if (rec->IsLoad() != 0) {
    placed = PlaceLoad(rec, index);
  } else if (rec->IsAnd() != 0) {
    placed = PlaceSeries(rec, false);
  } else if (rec->IsAndLoad() != 0) {
    placed = PlaceAndLoad(rec);
  } else if (rec->IsOr() != 0) {
    placed = PlaceParallel(rec);
  } else if (rec->IsOrLoad() != 0) {
    placed = PlaceOrLoad(rec);
  } else if (id == 0xA06) {
    placed = PlaceSeries(rec, true);
  } else if (rec->IsMPush() != 0) {
    placed = PlaceMPush(rec);
  } else if (rec->IsMLoad() != 0 || rec->IsMPop() != 0) {
    placed = PlaceBranchRow(rec);
  } else if (rec->IsOutputCommand() != 0) {
    placed = PlaceOutput(rec, index);
  } else {
    // No placement draws this instruction: it is kept in an error block
    // rather than dropped, and the caller learns of it.
    m_unhandled.push_back(index);
    PlaceError(rec, index);
    return 0;
  }
  if (!placed) PlaceError(rec, index);
  return 1;
}

void CTempRungManager::AddRungComment(const QString& text) {
  const int line = m_table.GetUsedLineCount();
  m_table.SetRungCommentLine(line, text);
  Work* w = NewBlock(CVRKBlockNmemonicData::kKindRungComment, -1);
  w->block->SetBlockStartLineNo(line);
  w->block->SetBlockEndLineNo(line);
  w->block->SetRungComment(text);
}

void CTempRungManager::PlaceError(std::unique_ptr<CVRKRealNmemonicData>& rec, int index) {
  const int line = m_table.GetUsedLineCount();
  if (rec->GetSizeOfDiagramEntity() == 0) {
    // An instruction without cells (ANDL, ORL, the stack instructions) still
    // marks its rung: a link cell carrying no line, which the program check
    // reports as an error on this ladder line. An empty line would leave the
    // rung invisible, and the ladder editor free to draw over it.
    auto* mark = new CVRKLadderEntityVHLine;
    mark->SetFirstCellFlag(1);
    mark->SetHLadderFlag(0);
    mark->SetVLadderFlag(0);
    // The mark names what it stands for, so that the ladder still tells
    // which instruction the list holds there.
    mark->SetCommandID(rec->GetCommandID());
    mark->SetCommandName(rec->GetCommandName());
    m_table.SetAt(line, 0, mark);
  }
  PutCells(rec.get(), line, 0);
  Work* w = NewBlock(CVRKBlockNmemonicData::kKindRung, index);
  w->block->SetBlockError(1);
  w->block->SetBlockStartLineNo(line);
  w->block->SetBlockEndLineNo(line + Height(rec.get()) - 1);
  Join(w, std::move(rec));
}

void CTempRungManager::PlaceNop(std::unique_ptr<CVRKRealNmemonicData>& rec, int index) {
  rec->SetLadderLineNo(-1);
  rec->SetLadderColNo(-1);
  Work* last = m_blocks.empty() ? nullptr : m_blocks.back().get();
  if (last == nullptr || last->block->GetBlockKind() != CVRKBlockNmemonicData::kKindPlain)
    last = NewBlock(CVRKBlockNmemonicData::kKindPlain, index);
  last->block->Append(rec.release());
}

bool CTempRungManager::PlaceLoad(std::unique_ptr<CVRKRealNmemonicData>& rec, int index) {
  const int line = m_table.GetUsedLineCount();
  if (!FreeSlots(rec.get(), line, 0)) return false;
  PutCells(rec.get(), line, 0);
  Work* w = NewBlock(CVRKBlockNmemonicData::kKindRung, index);
  w->block->SetBlockStartLineNo(line);
  w->block->SetBlockEndLineNo(line);
  Join(w, std::move(rec));
  return true;
}

bool CTempRungManager::PlaceSeries(std::unique_ptr<CVRKRealNmemonicData>& rec, bool isNot) {
  Work* w = OperandBlock(0);
  if (!Qualifies(w)) return false;
  const CVRKRealNmemonicData* last = w->Last();
  if (last->GetInputCount() > 1) return false;
  if (last->IsOutputCommand() != 0) {
    if (isNot) return false;
    const int line = last->GetLadderLineNo() + Height(last);
    const int col = last->GetFillHLineStartColNo();
    if (col < 1 || !FreeSlots(rec.get(), line, col)) return false;
    MergeNopBlocksBehind(w);
    PutCells(rec.get(), line, col);
    VLinks(col - 1, last->GetLadderLineNo(), line);
  } else {
    const int line = last->GetLinkLineNo();
    const int col = last->GetLinkColNo();
    if (line < 0 || !FreeSlots(rec.get(), line, col)) return false;
    MergeNopBlocksBehind(w);
    PutCells(rec.get(), line, col);
  }
  Join(w, std::move(rec));
  return true;
}

bool CTempRungManager::PlaceParallel(std::unique_ptr<CVRKRealNmemonicData>& rec) {
  Work* w = OperandBlock(0);
  if (!Qualifies(w) || w->block->IsInOutputCommand() != 0 || w->block->IsInMxxxCommand() != 0) return false;
  const CVRKRealNmemonicData* last = w->Last();
  if (last->GetInputCount() > 1) return false;
  const int linkLine = last->GetLinkLineNo();
  const int linkCol = last->GetLinkColNo();
  const int line = m_table.GetUsedLineCount();
  // The two meet right of the wider one (a comparison contact under a
  // contact is three columns wide): the narrower runs on as plain wire.
  const int joinCol = std::max(linkCol, Width(rec.get()));
  if (linkLine < 0 || joinCol < 1 || joinCol > m_nColCount - 1 || !FreeSlots(rec.get(), line, 0)) return false;
  if (joinCol > linkCol) {
    // The operand's link line runs on through free slots (or plain wire)
    // and nothing of the block lies below them: the wire and the links down
    // to the new line touch nothing else.
    for (int c = linkCol; c < joinCol; ++c) {
      const CDiagramEntity* there = m_table.GetAt(linkLine, c);
      if (there != nullptr && (!IsLinkCode(there->GetLadderCode()) || there->GetVLadderFlag() != 0)) return false;
      for (int l = linkLine + 1; l < line; ++l)
        if (m_table.GetAt(l, c) != nullptr) return false;
    }
  }
  MergeNopBlocksBehind(w);
  HLinks(linkLine, linkCol, joinCol);
  PutCells(rec.get(), line, 0);
  VLinks(joinCol - 1, linkLine, line);
  HLinks(line, Width(rec.get()), joinCol);
  rec->SetLinkLineNo(linkLine);
  rec->SetLinkColNo(joinCol);
  Join(w, std::move(rec));
  return true;
}

// Whether the outermost series of the block holds a NOT: the NOT inverts
// what the block holds before it, not the pieces of a parallel group, and
// drawn in one series behind another block it would invert that one too.
static bool OuterSeriesHoldsNot(const CVRKBlockNmemonicData* block) {
  std::vector<bool> blocks;  // per block on the stack: whether its outer series has a NOT
  for (int i = 0; i < block->GetDataCount(); ++i) {
    const CVRKRealNmemonicData* r = block->GetAtData(i);
    const int id = r->GetCommandID();
    const int cmp = id & ~0xF;
    if (r->IsLoad() != 0 || cmp == 0x1030 || cmp == 0x1040) {
      blocks.push_back(false);
    } else if (blocks.empty()) {
      continue;
    } else if (id == 0xA06) {
      blocks.back() = true;
    } else if (r->IsOr() != 0 || cmp == 0x1230 || cmp == 0x1240) {
      blocks.back() = false;
    } else if ((r->IsOrLoad() != 0 || r->IsAndLoad() != 0) && blocks.size() > 1) {
      const bool last = blocks.back();
      blocks.pop_back();
      blocks.back() = r->IsOrLoad() != 0 ? false : blocks.back() || last;
    }
  }
  return !blocks.empty() && blocks.back();
}

// The join column of a block: its link column, or its output's fill column.
static int JoinColumn(const CVRKRealNmemonicData* last) {
  return last->IsOutputCommand() != 0 ? last->GetFillHLineStartColNo() : last->GetLinkColNo();
}

bool CTempRungManager::PlaceAndLoad(std::unique_ptr<CVRKRealNmemonicData>& rec) {
  Work* lastW = OperandBlock(0);
  Work* prevW = OperandBlock(1);
  if (!Qualifies(lastW) || !Qualifies(prevW)) return false;
  if (lastW->block->IsInOutputCommand() != 0 || lastW->block->IsInMxxxCommand() != 0) return false;
  if (OuterSeriesHoldsNot(lastW->block.get())) return false;
  const CVRKRealNmemonicData* pLast = prevW->Last();
  const bool afterOutput = pLast->IsOutputCommand() != 0;
  const int joinCol = JoinColumn(pLast);
  const int joinLine = afterOutput ? pLast->GetLadderLineNo() + Height(pLast) : pLast->GetLinkLineNo();
  const int first = lastW->block->GetBlockStartLineNo();
  const int end = lastW->block->GetBlockEndLineNo();
  int width = 0;
  for (int i = 0; i < lastW->Count(); ++i) width = std::max(width, lastW->block->GetAtData(i)->GetLinkColNo());
  if (joinCol < 0 || joinLine < 0 || first < 0 || joinCol + width > m_nColCount - 1) return false;
  if (afterOutput && joinCol < 1) return false;
  const int dl = joinLine - first;
  // Every moved cell must land on an empty slot or a link.
  for (int l = first; l <= end; ++l)
    for (int c = 0; c < m_nColCount; ++c) {
      if (m_table.GetAt(l, c) == nullptr) continue;
      if (c + joinCol >= m_nColCount) return false;
      const int tl = l + dl;
      if (tl >= first && tl <= end) continue;  // a slot of the block itself, emptied first
      const CDiagramEntity* there = m_table.GetAt(tl, c + joinCol);
      if (there != nullptr && !IsLinkCode(there->GetLadderCode())) return false;
    }
  std::vector<std::vector<CDiagramEntity*>> moved;
  // The lowest line the block's left edge feeds.
  int lastFed = first;
  for (int l = first; l <= end; ++l) {
    std::vector<CDiagramEntity*> row(static_cast<std::size_t>(m_nColCount), nullptr);
    for (int c = 0; c < m_nColCount; ++c) row[static_cast<std::size_t>(c)] = m_table.TakeAt(l, c);
    if (TakesPowerFromTheLeft(row[0])) lastFed = l;
    moved.push_back(std::move(row));
  }
  for (int l = first; l <= end; ++l) {
    const auto& row = moved[static_cast<std::size_t>(l - first)];
    for (int c = 0; c + joinCol < m_nColCount; ++c)
      if (row[static_cast<std::size_t>(c)] != nullptr)
        m_table.SetAt(l + dl, c + joinCol, row[static_cast<std::size_t>(c)]);
  }
  // The left edge becomes the join: one run of links from the join line
  // down to every line the left edge fed, lines between included.
  VLinks(joinCol - 1, joinLine, lastFed + dl);
  if (afterOutput) VLinks(joinCol - 1, pLast->GetLadderLineNo(), joinLine);
  // Free the lines the block left at the end of the table (found from the
  // end: the lines before the block's are in use).
  const auto unused = [this](int l) {
    if (m_table.GetLine(l)->GetLineKind() == 1) return false;
    for (int c = 0; c < m_nColCount; ++c)
      if (m_table.GetAt(l, c) != nullptr) return false;
    return true;
  };
  int lastUsed = m_table.GetUsedLineCount() - 1;
  while (lastUsed >= 0 && unused(lastUsed)) --lastUsed;
  m_table.DeleteLastLines(m_table.GetUsedLineCount() - 1 - lastUsed);
  // Instructions of every block after the previous one move into it.
  const std::size_t at = IndexOf(prevW);
  for (std::size_t i = at + 1; i < m_blocks.size(); ++i) {
    CVRKBlockNmemonicData* b = m_blocks[i]->block.get();
    for (int k = 0; k < b->GetDataCount(); ++k) {
      CVRKRealNmemonicData* r = b->GetAtData(k);
      // A join of the block has no place of its own, but its link point
      // (where the series goes on) moves with the block.
      if (r->GetLadderLineNo() >= 0) {
        r->SetLadderLineNo(r->GetLadderLineNo() + dl);
        r->SetLadderColNo(r->GetLadderColNo() + joinCol);
      }
      if (r->GetLinkLineNo() >= 0) {
        r->SetLinkLineNo(r->GetLinkLineNo() + dl);
        r->SetLinkColNo(r->GetLinkColNo() + joinCol);
      }
      if (r->GetFillHLineStartColNo() >= 0) r->SetFillHLineStartColNo(r->GetFillHLineStartColNo() + joinCol);
    }
    b->MoveAllTo(prevW->block.get());
  }
  m_blocks.erase(m_blocks.begin() + static_cast<std::ptrdiff_t>(at + 1), m_blocks.end());
  const CVRKRealNmemonicData* tail = prevW->Last();
  rec->SetLadderLineNo(-1);
  rec->SetLadderColNo(-1);
  rec->SetLadderWidth(0);
  rec->SetLinkLineNo(tail->GetLinkLineNo());
  rec->SetLinkColNo(tail->GetLinkColNo());
  Join(prevW, std::move(rec));
  return true;
}

bool CTempRungManager::PlaceOrLoad(std::unique_ptr<CVRKRealNmemonicData>& rec) {
  Work* lastW = OperandBlock(0);
  Work* prevW = OperandBlock(1);
  if (!Qualifies(lastW) || !Qualifies(prevW)) return false;
  for (const Work* w : {lastW, prevW})
    if (w->block->IsInOutputCommand() != 0 || w->block->IsInMxxxCommand() != 0) return false;
  const CVRKRealNmemonicData* pLast = prevW->Last();
  const CVRKRealNmemonicData* lLast = lastW->Last();
  const int joinCol = std::max(pLast->GetLinkColNo(), lLast->GetLinkColNo());
  if (joinCol < 1) return false;
  const int pLine = pLast->GetLinkLineNo();
  // The narrower block's line runs on to the join column as plain wire: no
  // cell from its old end to the join may link it up to the line above.
  for (const CVRKRealNmemonicData* narrow : {pLast, lLast}) {
    if (narrow->GetLinkColNo() >= joinCol) continue;
    HLinks(narrow->GetLinkLineNo(), narrow->GetLinkColNo(), joinCol);
    for (int c = std::max(narrow->GetLinkColNo() - 1, 0); c < joinCol - 1; ++c)
      if (CDiagramEntity* cell = m_table.GetAt(narrow->GetLinkLineNo(), c)) cell->SetVLadderFlag(0);
  }
  VLinks(joinCol - 1, prevW->block->GetBlockStartLineNo(), lastW->block->GetBlockStartLineNo());
  const std::size_t at = IndexOf(prevW);
  for (std::size_t i = at + 1; i < m_blocks.size(); ++i) m_blocks[i]->block->MoveAllTo(prevW->block.get());
  m_blocks.erase(m_blocks.begin() + static_cast<std::ptrdiff_t>(at + 1), m_blocks.end());
  rec->SetLadderLineNo(pLine);
  rec->SetLadderColNo(joinCol);
  rec->SetLadderWidth(0);
  rec->SetLadderHeight(0);
  rec->SetLinkLineNo(pLine);
  rec->SetLinkColNo(joinCol);
  Join(prevW, std::move(rec));
  return true;
}

bool CTempRungManager::PlaceMPush(std::unique_ptr<CVRKRealNmemonicData>& rec) {
  Work* w = OperandBlock(0);
  if (!Qualifies(w)) return false;
  const CVRKRealNmemonicData* last = w->Last();
  if (IsStack(last) || last->IsOutputCommand() != 0 || last->IsLeftSideCommand() != 0) return false;
  MergeNopBlocksBehind(w);
  rec->SetLadderLineNo(last->GetLinkLineNo());
  rec->SetLadderColNo(last->GetLinkColNo());
  rec->SetLadderWidth(0);
  rec->SetLadderHeight(0);
  rec->SetLinkLineNo(last->GetLinkLineNo());
  rec->SetLinkColNo(last->GetLinkColNo());
  Join(w, std::move(rec));
  return true;
}

bool CTempRungManager::PlaceBranchRow(std::unique_ptr<CVRKRealNmemonicData>& rec) {
  Work* w = OperandBlock(0);
  if (!Qualifies(w)) return false;
  for (; w->stackRead < w->Count(); ++w->stackRead) {
    w->pushes += w->block->GetAtData(w->stackRead)->IsMPush();
    w->pops += w->block->GetAtData(w->stackRead)->IsMPop();
  }
  if (w->pushes <= w->pops) return false;
  const CVRKRealNmemonicData* point = nullptr;
  int count = 0;
  for (int i = w->Count() - 1; i >= 0 && point == nullptr; --i) {
    const CVRKRealNmemonicData* r = w->block->GetAtData(i);
    if (r->IsMPop() != 0) {
      --count;
    } else if (r->IsMPush() != 0 || r->IsMLoad() != 0) {
      if (count >= 0)
        point = r;
      else if (r->IsMPush() != 0)
        ++count;
    }
  }
  if (point == nullptr) return false;
  const int bLine = point->GetLinkLineNo();
  const int bCol = point->GetLinkColNo();
  if (bLine < 0 || bCol < 1) return false;
  int line = m_table.GetUsedLineCount();
  for (int l = bLine + 1; l < m_table.GetUsedLineCount(); ++l) {
    bool empty = m_table.GetLine(l)->GetLineKind() == 0;
    for (int c = bCol; c < m_nColCount && empty; ++c) empty = m_table.GetAt(l, c) == nullptr;
    if (empty) {
      line = l;
      break;
    }
  }
  MergeNopBlocksBehind(w);
  VLinks(bCol - 1, bLine, line);
  rec->SetLadderLineNo(line);
  rec->SetLadderColNo(bCol);
  rec->SetLadderHeight(1);
  rec->SetLadderWidth(0);
  rec->SetLinkLineNo(line);
  rec->SetLinkColNo(bCol);
  Join(w, std::move(rec));
  return true;
}

bool CTempRungManager::PlaceOutput(std::unique_ptr<CVRKRealNmemonicData>& rec, int index) {
  const int width = Width(rec.get());
  const int col = m_nColCount - width;
  const int inputs = std::max(rec->GetInputCount(), 1);
  Work* w = OperandBlock(0);
  if (w == nullptr || OperandBlock(inputs - 1) == nullptr || !Qualifies(w) || col < 1) {
    PlaceStandAloneOutput(rec, index);
    return true;
  }
  if (inputs > 1) {
    std::vector<Work*> ops;
    for (int k = inputs - 1; k >= 0; --k) ops.push_back(OperandBlock(k));
    for (std::size_t k = 0; k < ops.size(); ++k) {
      const Work* o = ops[k];
      if (!Qualifies(o) || o->block->IsInOutputCommand() != 0 || o->block->IsInMxxxCommand() != 0) return false;
      if (k + 1 < ops.size() && o->block->GetBlockStartLineNo() != o->block->GetBlockEndLineNo()) return false;
      if (o->Last()->GetLinkColNo() > col) return false;
    }
    const int top = ops.front()->block->GetBlockStartLineNo();
    if (!FreeSlots(rec.get(), top, col)) return false;
    for (const Work* o : ops) HLinks(o->Last()->GetLinkLineNo(), o->Last()->GetLinkColNo(), col);
    rec->SetFillHLineStartColNo(ops.front()->Last()->GetLinkColNo());
    PutCells(rec.get(), top, col);
    const std::size_t at = IndexOf(ops.front());
    for (std::size_t i = at + 1; i < m_blocks.size(); ++i) m_blocks[i]->block->MoveAllTo(ops.front()->block.get());
    m_blocks.erase(m_blocks.begin() + static_cast<std::ptrdiff_t>(at + 1), m_blocks.end());
    Join(ops.front(), std::move(rec));
    ops.front()->compile = true;
    return true;
  }
  const CVRKRealNmemonicData* last = w->Last();
  if (last->IsOutputCommand() == 0) {
    const int line = last->GetLinkLineNo();
    const int link = last->GetLinkColNo();
    if (line < 0 || link > col || !FreeSlots(rec.get(), line, col)) return false;
    MergeNopBlocksBehind(w);
    HLinks(line, link, col);
    rec->SetFillHLineStartColNo(link);
    PutCells(rec.get(), line, col);
    rec->IsOutputCommand(1);
    // The output belongs to the rung opened last at or before its own index;
    // without one it starts a rung of its own, not yet complete.
    Work* owner = BlockAtIndex(index);
    if (owner == nullptr) {
      owner = NewBlock(CVRKBlockNmemonicData::kKindRung, index);
      Join(owner, std::move(rec));
      return true;
    }
    Join(owner, std::move(rec));
    owner->compile = true;
    return true;
  } else {
    if (last->GetInputCount() > 1) return false;
    const int fill = last->GetFillHLineStartColNo();
    const int line = last->GetLadderLineNo() + Height(last);
    if (fill < 1 || fill > col || !FreeSlots(rec.get(), line, col)) return false;
    MergeNopBlocksBehind(w);
    VLinks(fill - 1, last->GetLadderLineNo(), line);
    HLinks(line, fill, col);
    rec->SetFillHLineStartColNo(fill);
    PutCells(rec.get(), line, col);
  }
  rec->IsOutputCommand(1);
  Join(w, std::move(rec));
  w->compile = true;
  return true;
}

void CTempRungManager::PlaceStandAloneOutput(std::unique_ptr<CVRKRealNmemonicData>& rec, int index) {
  const int width = Width(rec.get());
  const int col = std::max(m_nColCount - width, 0);
  const int line = m_table.GetUsedLineCount();
  for (int h = 0; h < Height(rec.get()); ++h) HLinks(line + h, 0, col);
  rec->SetFillHLineStartColNo(0);
  PutCells(rec.get(), line, col);
  Work* w = NewBlock(CVRKBlockNmemonicData::kKindRung, index);
  w->block->SetBlockStartLineNo(line);
  w->block->SetBlockEndLineNo(line + Height(rec.get()) - 1);
  Join(w, std::move(rec));
}

void CTempRungManager::PlaceLabel(std::unique_ptr<CVRKRealNmemonicData>& rec) {
  const int line = m_table.GetUsedLineCount();
  PutCells(rec.get(), line, 0);
  HLinks(line, Width(rec.get()), m_nColCount);
  rec->SetLinkLineNo(-1);
  rec->SetLinkColNo(-1);
  Work* w = NewBlock(CVRKBlockNmemonicData::kKindRung, 0);
  w->block->SetBlockStartLineNo(line);
  w->block->SetBlockEndLineNo(line);
  Join(w, std::move(rec));
  w->block->SetIsRungOK(1);
}

void CTempRungManager::PlaceOnlyThis(std::unique_ptr<CVRKRealNmemonicData>& rec, int index) {
  const int line = m_table.GetUsedLineCount();
  const int col = std::max(m_nColCount - Width(rec.get()), 0);
  HLinks(line, 0, col);
  PutCells(rec.get(), line, col);
  rec->SetLinkLineNo(line);
  rec->SetLinkColNo(col);
  Work* w = NewBlock(CVRKBlockNmemonicData::kKindRung, index);
  w->block->SetBlockStartLineNo(line);
  w->block->SetBlockEndLineNo(line + Height(rec.get()) - 1);
  Join(w, std::move(rec));
  w->block->SetIsRungOK(1);
}

// ---------------------------------------------------------------- results

void CTempRungManager::RelocateToLine(int firstLine) {
  for (auto& w : m_blocks) {
    CVRKBlockNmemonicData* b = w->block.get();
    w->linesRead = 0;
    if (b->IsAllNOP() != 0) {
      b->SetBlockStartLineNo(-1);
      b->SetBlockEndLineNo(-1);
      continue;
    }
    b->SetBlockStartLineNo(b->GetBlockStartLineNo() + firstLine);
    b->SetBlockEndLineNo(b->GetBlockEndLineNo() + firstLine);
    if (firstLine == 0) continue;
    for (int i = 0; i < b->GetDataCount(); ++i) {
      CVRKRealNmemonicData* r = b->GetAtData(i);
      if (r->GetLadderLineNo() >= 0) r->SetLadderLineNo(r->GetLadderLineNo() + firstLine);
      if (r->GetLinkLineNo() >= 0) r->SetLinkLineNo(r->GetLinkLineNo() + firstLine);
    }
  }
  m_table.Relocate(firstLine);
}

int CTempRungManager::ReplaceLadderLines(int firstLine, int count, CVRKLadderCmtManager* grid) {
  return m_table.WriteToGrid(firstLine, count, grid);
}
