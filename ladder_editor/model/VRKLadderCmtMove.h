#pragma once
// The planning core behind the line operations that move and paste cells
// (VRKLadderCmtLineMove.cpp). Private to the ladder model.

class CDiagramEntityContainer;
class CObArray;
class CVRKLadderCmtLine;
class CVRKSelectObjArray;

namespace kv::ladder {

// What one placement asks of a target line.
struct CellPlacement {
  CVRKLadderCmtLine* target = nullptr;
  int lineNo = -1;
  // The line the cells come from; null for a copy that names none. The
  // target itself for a move within one line.
  CVRKLadderCmtLine* source = nullptr;
  // Column image: null entries and empty records are empty columns; kind-1
  // records are cells (output cells go to the right end of the line); other
  // kinds are passed.
  CVRKSelectObjArray* image = nullptr;
  int targetCol = 0;
  int move = 0;
  // Parent of the link cells made on the way.
  CDiagramEntityContainer* parent = nullptr;
  // Receives the pointers of the cells deleted to make room.
  CObArray* removed = nullptr;
};

// Plans the placement on copies of the slots; with commit it then changes
// the target (and, for a move, the source). 1 when it fits (and was done),
// 0 when the target has no room: nothing is changed then.
int PlaceCells(const CellPlacement& p, bool commit);

}  // namespace kv::ladder
