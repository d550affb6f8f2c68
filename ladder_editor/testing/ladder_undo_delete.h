#pragma once
// Replays a ladder delete record (type 2) the way the instruction-list
// editor's undo does, for tests of the edits that record one: the blocks
// that cover the range now are replaced by the saved blocks, the lines still
// standing in the saved range by the saved lines, and the blocks after them
// move down by the lines the delete took out; then the cells are renumbered
// and the list's steps rebuilt.

#include <memory>

class CVRKLadderEntityContainer;
class CVRKUndoData;

namespace kv::testing {

// 1 when the record was a ladder delete record and was replayed; 0 (nothing
// changed) otherwise.
int ReplayLadderDelete(CVRKLadderEntityContainer& container, std::unique_ptr<CVRKUndoData> record);

}  // namespace kv::testing
