// Moving and pasting selected cells into one ladder line. A line never
// grows: every slot put in is paid for by a free column taken out at the
// end of the line, and a placement that cannot be paid for changes nothing.
// Each placement is first planned on copies of the slots and only then
// written back.

#include <algorithm>
#include <memory>
#include <vector>

#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/LadderCellKinds.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtMove.h"
#include "ladder_editor/model/VRKLadderCmtViewManager.h"
#include "ladder_editor/model/VRKLadderEntity.h"
#include "ladder_editor/model/VRKSelectObj.h"

namespace {

using kv::ladder_cells::kLinkCode;
using kv::ladder_cells::kAnchorOutput;
using kv::ladder_cells::IsOutput;
using kv::ladder_cells::IsPlainHLink;

using Slots = std::vector<CDiagramEntity*>;

// What an image entry asks for.
enum class Entry {
  kEmpty,      // an empty column
  kCell,       // the cell goes in
  kLinkStays,  // the cell goes in, its vertical link stays where it was
  kLinkOnly,   // only the vertical link goes
  kOutput,     // an output cell: to the right end of the line
  kSkip,       // nothing
};

struct Item {
  Entry entry = Entry::kSkip;
  CDiagramEntity* cell = nullptr;
};

Entry Classify(const CVRKSelectObj* r) {
  if (r == nullptr) return Entry::kEmpty;
  if (r->m_kind != CVRKSelectObj::kCell) return Entry::kSkip;
  const CDiagramEntity* c = r->m_entity;
  if (c == nullptr) return Entry::kEmpty;
  if (IsOutput(c)) return Entry::kOutput;
  const int cellFlag = c->GetSelLadder();
  const int linkFlag = c->GetSelVLadder();
  if (cellFlag == 0 && linkFlag == 1) return Entry::kLinkOnly;
  if (cellFlag == 1 && linkFlag == 0 && c->GetVLadderFlag() == 1) return Entry::kLinkStays;
  return Entry::kCell;
}

Slots SlotsOf(const CVRKLadderCmtLine& line) {
  Slots v;
  v.reserve(static_cast<std::size_t>(line.GetSize()));
  for (int i = 0; i < line.GetSize(); ++i) v.push_back(line.GetCell(i));
  return v;
}

int IndexOf(const Slots& v, const CDiagramEntity* c) {
  const auto it = std::find(v.begin(), v.end(), c);
  return it == v.end() ? -1 : static_cast<int>(it - v.begin());
}

void WriteBack(CVRKLadderCmtLine& line, const Slots& v) {
  line.SetSize(static_cast<int>(v.size()));
  for (std::size_t i = 0; i < v.size(); ++i) line.SetAt(static_cast<int>(i), v[i]);
}

// A vertical link that stands for `standsFor` in the slot (line, col).
std::unique_ptr<CDiagramEntity> NewVerticalLink(CDiagramEntityContainer* parent, const CDiagramEntity* standsFor,
                                                int line, int col) {
  auto link = std::make_unique<CVRKLadderEntityVHLine>();
  link->SetParent(parent);
  link->SetVLadderFlag(1);
  link->SetVLine(nullptr);
  link->SetSelVLadder(1);
  link->SetLineNo(line);
  link->SetOrgLineNo(line);
  link->SetColNo(col);
  link->SetOrgColNo(col);
  if (standsFor != nullptr) {
    link->SetWALineNo(standsFor->GetWALineNo());
    link->SetWAColNo(standsFor->GetWAColNo());
    link->SetWAOrgLineNo(standsFor->GetWAOrgLineNo());
    link->SetWAOrgColNo(standsFor->GetWAOrgColNo());
  }
  return link;
}

// Takes `count` free columns out of v at or right of `from`, from the end
// leftwards: empty slots (not the last one) and links that only carry the
// wire. Output cells and other cells are passed. False when there are fewer.
bool MakeRoom(Slots& v, int from, int count, Slots& dropped) {
  if (count <= 0) return true;
  std::vector<int> picked;
  const int last = static_cast<int>(v.size()) - 1;
  for (int c = last; c >= std::max(from, 0) && static_cast<int>(picked.size()) < count; --c) {
    const CDiagramEntity* cell = v[static_cast<std::size_t>(c)];
    if ((cell == nullptr && c != last) || IsPlainHLink(cell)) picked.push_back(c);
  }
  if (static_cast<int>(picked.size()) < count) return false;
  for (int c : picked) {  // highest column first
    if (CDiagramEntity* cell = v[static_cast<std::size_t>(c)]) dropped.push_back(cell);
    v.erase(v.begin() + c);
  }
  return true;
}

}  // namespace

namespace kv::ladder {

int PlaceCells(const CellPlacement& p, bool commit) {
  CVRKLadderCmtLine* target = p.target;
  if (target == nullptr || p.image == nullptr || target->GetLineKind() == 1) return 0;
  const int width = target->GetSize();
  const bool sameLine = p.source == target;
  const bool move = p.move == 1 && p.source != nullptr;

  Slots v = SlotsOf(*target);
  Slots src = p.source != nullptr && !sameLine ? SlotsOf(*p.source) : Slots{};
  std::vector<Item> items;
  for (int i = 0; i < p.image->GetSize(); ++i) {
    const CVRKSelectObj* r = p.image->GetRecord(i);
    items.push_back({Classify(r), r != nullptr ? r->m_entity : nullptr});
  }

  std::vector<std::unique_ptr<CDiagramEntity>> made;  // cells this placement creates
  Slots dropped;                                      // cells deleted to make room
  Slots clearLink;                                    // cells that lose their vertical flag
  Slots setLink;                                      // cells that gain one
  int shift = 0;

  for (Item& it : items) {
    if (it.cell == nullptr) continue;
    if (it.entry == Entry::kLinkOnly) {
      if (move) clearLink.push_back(it.cell);
      continue;
    }
    if (it.entry != Entry::kCell && it.entry != Entry::kLinkStays && it.entry != Entry::kOutput) continue;
    if (!move) {
      // A copy never puts a cell of the grid into a second slot.
      const bool inGrid = IndexOf(v, it.cell) >= 0 || (p.source != nullptr && IndexOf(src, it.cell) >= 0);
      if (inGrid) {
        made.push_back(it.cell->Clone());
        if (made.back() == nullptr) return 0;
        it.cell = made.back().get();
      }
      continue;
    }
    Slots& from = sameLine ? v : src;
    const int at = IndexOf(from, it.cell);
    if (at < 0) continue;  // not in the source: taken over as it is
    if (it.entry == Entry::kLinkStays) {
      const int line = sameLine ? p.lineNo : it.cell->GetOrgLineNo();
      made.push_back(NewVerticalLink(p.parent, it.cell, line, at));
      from[static_cast<std::size_t>(at)] = made.back().get();
    } else if (sameLine && it.entry == Entry::kOutput) {
      it.entry = Entry::kSkip;  // an output moved within its line stays at the end
    } else if (sameLine) {
      from.erase(from.begin() + at);
      if (at < p.targetCol) ++shift;
    } else {
      from[static_cast<std::size_t>(at)] = nullptr;
    }
  }

  // Output cells stand right-aligned; their columns must be free.
  for (const Item& it : items) {
    if (it.entry != Entry::kOutput || it.cell == nullptr) continue;
    const int col = width - it.cell->GetColCnt() + it.cell->GetColOffsetNo();
    if (col < 0 || col >= static_cast<int>(v.size())) return 0;
    CDiagramEntity*& slot = v[static_cast<std::size_t>(col)];
    if (slot == it.cell) continue;
    if (slot != nullptr && !IsPlainHLink(slot)) return 0;
    if (slot != nullptr) dropped.push_back(slot);
    slot = it.cell;
  }

  const int inserting = static_cast<int>(std::count_if(items.begin(), items.end(), [](const Item& it) {
    return it.entry == Entry::kEmpty || it.entry == Entry::kCell || it.entry == Entry::kLinkStays;
  }));
  const int at = std::clamp(p.targetCol - shift, 0, static_cast<int>(v.size()));
  const int surplus = static_cast<int>(v.size()) + inserting - width;
  if (!MakeRoom(v, at, surplus, dropped)) return 0;

  Slots inserted;
  Slots keptLink;  // inserted cells whose vertical link stayed behind
  int pos = at;
  for (const Item& it : items) {
    switch (it.entry) {
      case Entry::kEmpty:
        v.insert(v.begin() + pos++, nullptr);
        break;
      case Entry::kCell:
      case Entry::kLinkStays:
        v.insert(v.begin() + pos++, it.cell);
        inserted.push_back(it.cell);
        if (it.entry == Entry::kLinkStays) keptLink.push_back(it.cell);
        break;
      case Entry::kLinkOnly:
        if (pos < static_cast<int>(v.size())) {
          CDiagramEntity*& slot = v[static_cast<std::size_t>(pos)];
          if (slot != nullptr) {
            setLink.push_back(slot);
          } else {
            made.push_back(NewVerticalLink(p.parent, it.cell, p.lineNo, pos));
            slot = made.back().get();
          }
        }
        ++pos;
        break;
      case Entry::kOutput:
      case Entry::kSkip:
        break;
    }
  }
  if (surplus < 0) v.insert(v.begin() + std::min(pos, static_cast<int>(v.size())), -surplus, nullptr);
  if (static_cast<int>(v.size()) != width) return 0;
  if (!commit) return 1;

  // Commit.
  WriteBack(*target, v);
  if (move && !sameLine) WriteBack(*p.source, src);
  for (CDiagramEntity* c : clearLink) c->SetVLadderFlag(0);
  for (CDiagramEntity* c : setLink) c->SetVLadderFlag(1);
  for (CDiagramEntity* c : keptLink) c->SetVLadderFlag(0);
  for (std::unique_ptr<CDiagramEntity>& c : made) (void)c.release();  // now in a slot
  for (int i = 0; i < width; ++i) {
    CDiagramEntity* c = v[static_cast<std::size_t>(i)];
    if (c == nullptr) continue;
    c->SetLineNo(p.lineNo);
    c->SetColNo(i);
    if (std::find(inserted.begin(), inserted.end(), c) != inserted.end() || IsOutput(c)) {
      c->SetOrgLineNo(p.lineNo);
      c->SetOrgColNo(i);
      if (c->GetParent() == nullptr) c->SetParent(p.parent);
    }
  }
  for (CDiagramEntity* c : dropped) {
    if (p.removed != nullptr) p.removed->Add(c);
    delete c;
  }
  return 1;
}

}  // namespace kv::ladder

namespace {

kv::ladder::CellPlacement Placement(CVRKLadderCmtViewManager& views, CVRKLadderCmtLine* target, int lineNo,
                                    CVRKLadderCmtLine* source, CVRKSelectObjArray& image, int targetCol, int move,
                                    CObArray* removed) {
  kv::ladder::CellPlacement p;
  p.target = target;
  p.lineNo = lineNo;
  p.source = source;
  p.image = &image;
  p.targetCol = targetCol;
  p.move = move;
  p.parent = views.GetEntityContainer();
  p.removed = removed;
  return p;
}

}  // namespace

int CVRKLadderCmtLine::MoveInsLadderCell(CVRKLadderCmtViewManager& views, int, int lineNo,
                                         CVRKLadderCmtLine* source, CVRKSelectObjArray& image, int, int targetCol,
                                         int, int, int, int, int, int move, CObArray* removed) {
  // A move within this line goes through MoveEqualLine's rules.
  return kv::ladder::PlaceCells(Placement(views, this, lineNo, source, image, targetCol, move, removed), true);
}

int CVRKLadderCmtLine::MoveEqualLine(CVRKLadderCmtViewManager& views, int, int lineNo, CVRKSelectObjArray& image,
                                     int targetCol, int, int, int, int, int, CObArray* removed) {
  return kv::ladder::PlaceCells(Placement(views, this, lineNo, this, image, targetCol, 1, removed), true);
}

int CVRKLadderCmtLine::MoveInsLadderCellStream(CVRKLadderCmtViewManager& views, int, int lineNo,
                                               CVRKLadderCmtLine* source, CVRKSelectObjArray& image, int,
                                               int targetCol, int, int, int, int move, int, CObArray* removed) {
  // Cells and output cells as in MoveInsLadderCell; the line comments of
  // the image then go to the line's output (or the cell in the last slot).
  if (kv::ladder::PlaceCells(Placement(views, this, lineNo, source, image, targetCol, move, removed), true) != 1)
    return 0;
  int colCount = 0;
  int startCol = -1;
  CDiagramEntity* output = GetOutLadderIndex(colCount, startCol);
  if (output != nullptr) output = GetCell(startCol);
  if (output == nullptr) output = GetCell(GetSize() - 1);
  for (int i = 0; i < image.GetSize(); ++i) {
    const CVRKSelectObj* r = image.GetRecord(i);
    if (r == nullptr || r->m_kind != CVRKSelectObj::kLineComment || r->m_entity == nullptr) continue;
    if (output == nullptr) break;
    const QString text = r->m_entity->GetLineComment();
    if (move == 1 && r->m_entity != output) r->m_entity->SetLineComment(QString());
    output->SetLineComment(text);
    break;
  }
  return 1;
}

int CVRKLadderCmtLine::MoveInsRungComment(CVRKLadderCmtViewManager&, int, int lineNo, CVRKLadderCmtLine* source,
                                          CVRKSelectObjArray& image, int, int move) {
  for (int i = 0; i < image.GetSize(); ++i) {
    const CVRKSelectObj* r = image.GetRecord(i);
    if (r == nullptr || r->m_kind != CVRKSelectObj::kRungComment || r->m_cmtLine == nullptr) continue;
    QString text;
    if (move == 1 && source != nullptr) {
      text = source->GetRungComment();
      source->SetRungComment(QString());
      source->SetLineKind(0);
    } else {
      text = r->m_cmtLine->GetRungComment();
    }
    SetRungComment(text);
    SetLineKind(1);
    SetRungCommentLineNo(lineNo);
    SetRungCommentOrgLineNo(lineNo);
    SetRungCommentColNo(0);
    SetRungCommentOrgColNo(0);
    return 1;
  }
  return 0;
}
