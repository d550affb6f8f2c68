#pragma once
// What the cell input's sources share about the cells they handle
// (LadderCellInput.cpp, LadderCellInputPlace.cpp).

#include <algorithm>

#include "foundation/device_map/ObArray.h"
#include "ladder_editor/model/DiagramEntity.h"

namespace kv::cell_input {

// The columns and the lines a cell takes, one at the least.
inline int Cols(const CDiagramEntity* c) { return std::max(1, c->GetColCnt()); }
inline int Lines(const CDiagramEntity* c) { return std::max(1, c->GetLineCnt()); }

inline CDiagramEntity* CellOf(CObArray* cells, int i) { return static_cast<CDiagramEntity*>(cells->GetAt(i)); }

}  // namespace kv::cell_input

namespace kv {
using cell_input::CellOf;
using cell_input::Cols;
using cell_input::Lines;
}  // namespace kv
