#pragma once
// What the ladder moves' sources share about the records and cells they
// carry (LadderMoves.cpp, LadderMovesPlace.cpp, LadderPaste.cpp).

#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/LadderCellKinds.h"
#include "ladder_editor/model/VRKSelectObj.h"

namespace kv::ladder_moves {

inline bool IsKind(const CVRKSelectObj* r, int kind) { return r != nullptr && r->m_kind == kind; }

// A cell record (of the grid or of a view row) with its cell.
inline bool IsCellRecord(const CVRKSelectObj* r) {
  return r != nullptr && (r->m_kind == CVRKSelectObj::kCell || r->m_kind == CVRKSelectObj::kViewCell) &&
         r->m_entity != nullptr;
}

// A link cell without its horizontal part.
inline bool BareLink(const CDiagramEntity* c) {
  return c->GetLadderCode() == ladder_cells::kLinkCode && c->GetHLadderFlag() != 1;
}

// Widens lo..hi (-1 when empty) to take value in; a negative value is none.
inline void StretchSpan(int& lo, int& hi, int value) {
  if (value < 0) return;
  if (lo < 0 || value < lo) lo = value;
  if (hi < 0 || value > hi) hi = value;
}

}  // namespace kv::ladder_moves

namespace kv {
using ladder_moves::BareLink;
using ladder_moves::IsCellRecord;
using ladder_moves::IsKind;
using ladder_moves::StretchSpan;
}  // namespace kv
