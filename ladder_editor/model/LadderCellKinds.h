#pragma once
// Kinds of ladder cells the line and selection operations tell apart.

#include "ladder_editor/model/DiagramEntity.h"

namespace kv::ladder_cells {

// The ladder code of a link cell (horizontal and/or vertical wire).
constexpr int kLinkCode = 32;
// Where a cell is anchored in its line (its start-position flag).
constexpr int kAnchorLeft = 1;
constexpr int kAnchorOutput = 2;

inline bool IsLinkCell(const CDiagramEntity* c) { return c != nullptr && c->GetLadderCode() == kLinkCode; }
// A link that only carries the wire through its column: horizontal, no
// vertical link.
inline bool IsPlainHLink(const CDiagramEntity* c) {
  return IsLinkCell(c) && c->GetHLadderFlag() == 1 && c->GetVLadderFlag() == 0;
}
inline bool IsOutput(const CDiagramEntity* c) { return c != nullptr && c->GetStartPosFlag() == kAnchorOutput; }

}  // namespace kv::ladder_cells
