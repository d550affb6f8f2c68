#pragma once
// Small cells for the grid tests: contacts, links, coils and box pieces, and
// a grid of the program size.

#include <memory>

#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderEntity.h"

namespace grid_test {

inline CDiagramEntity* Contact(int vflag = 0) {
  auto* c = new CVRKLadderEntityOpen;
  c->SetVLadderFlag(vflag);
  return c;
}

inline CDiagramEntity* Link(int hflag, int vflag) {
  auto* c = new CVRKLadderEntityVHLine;
  c->SetHLadderFlag(hflag);
  c->SetVLadderFlag(vflag);
  return c;
}

inline CDiagramEntity* Coil() {
  auto* c = new CVRKLadderEntityCoil;
  c->SetStartPosFlag(2);
  return c;
}

// One piece of an instruction box of cols × lines at the offsets.
inline CDiagramEntity* BoxPiece(int cols, int lines, int colOffset, int lineOffset, int anchor) {
  auto* c = new CVRKLadderEntityAppCmd;
  c->SetColCnt(cols);
  c->SetLineCnt(lines);
  c->SetColOffsetNo(colOffset);
  c->SetLineOffsetNo(lineOffset);
  c->SetFirstCellFlag(colOffset == 0 && lineOffset == 0 ? 1 : 0);
  c->SetStartPosFlag(anchor);
  return c;
}

// Puts the cell in the slot (the slot must be empty) with its position.
inline void Put(CVRKLadderCmtManager& grid, int line, int col, CDiagramEntity* cell) {
  cell->SetLineNo(line);
  cell->SetColNo(col);
  grid.Add(line, col, cell);
}

// A grid of 8000 empty lines of 40 columns.
inline std::unique_ptr<CVRKLadderCmtManager> ProgramGrid() {
  auto grid = std::make_unique<CVRKLadderCmtManager>();
  grid->AddLineObArray(7999);
  return grid;
}

}  // namespace grid_test
