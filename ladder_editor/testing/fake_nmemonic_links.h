#pragma once
// Stand-ins for what the instruction-list manager asks of the grid and of
// the program container until those exist: rung bounds from a table, and a
// debug cursor that records where it was set.

#include <utility>
#include <vector>

#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"

class CDiagramEntity;

namespace kv::testing {

// Rung bounds from a list of rungs (first line, last line): a line inside a
// rung answers its rung's bounds, any other line itself.
class FakeRungBounds : public VRKRungBounds {
 public:
  int GetStartBlockLineNo(int line) const override;
  int GetEndBlockLineNo(int line) const override;

  std::vector<std::pair<int, int>> rungs;
};

// Keeps the cursor cell and every cell it was set to.
class FakeDebugCursor : public VRKDebugCursor {
 public:
  CDiagramEntity* GetDebugCursorEntity() override { return cursor; }
  void SetDebugCursorEntity(CDiagramEntity* cell) override;

  CDiagramEntity* cursor = nullptr;
  std::vector<CDiagramEntity*> history;
};

}  // namespace kv::testing
