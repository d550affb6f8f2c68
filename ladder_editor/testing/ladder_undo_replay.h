#pragma once
// The replay of ladder undo records for tests, following the undo table of
// the instruction-list editor: the record's result blocks are deleted and
// its saved blocks put back, its saved grid lines replace what the edit left
// (by record type), the instruction list is recounted. The record is
// consumed (its saved lines and blocks are taken over).
//
// Types replayed: 1 edit, 3 move, 4 line insert, 5 pasted lines, 6 user
// function, 10 expand. Later
// editor records add their rows here.

class CVRKLadderEntityContainer;
class CVRKUndoData;

namespace kv::testing {

// 1 when the record was replayed; 0 for a type the helper does not know.
int ReplayLadderUndo(CVRKLadderEntityContainer& box, CVRKUndoData& record);

// Pops the newest record and replays it; 0 when there is none.
int UndoNewest(CVRKLadderEntityContainer& box);

}  // namespace kv::testing
