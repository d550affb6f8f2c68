#pragma once
// What the instruction-list editor's edits share (NmemonicEditorEdit.cpp,
// which defines the functions, and NmemonicEditorBlocks.cpp): the rebuild of
// an edit range, the pattern NmemonicEditorEdit.cpp describes, and the
// messages an edit shows.

#include <QString>

#include <vector>

#include "foundation/device_map/ObArray.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"

class CVRKLadderCmtManager;
class CVRKLadderCmtNMManager;
class CVRKLadderEntityContainer;

namespace kv::nmemonic_edit {

using NmeBlock = CVRKBlockNmemonicData;
using NmeData = CVRKRealNmemonicData;

constexpr int kNmeEndId = 0xFFFF;

inline bool NmeIsEnd(const CVRKRealNmemonicData* data) {
  return data != nullptr && data->GetCommandID() == kNmeEndId;
}

inline NmeBlock* NmeBlockAt(const CObArray* blocks, int i) {
  return blocks != nullptr ? dynamic_cast<NmeBlock*>(blocks->GetAt(i)) : nullptr;
}

// A message box with the text, or with the numbered message.
void NmeShowText(const QString& text);
void NmeShowNumbered(int id);

// A numbered message on the output bar: what an edit did in place of what
// was asked, without stopping the typing.
void NmeOutputNumbered(int id);

// One entry fed to the rebuilder: an instruction or a rung comment.
struct NmeFeed {
  const NmeData* data = nullptr;
  QString comment;
};

// The entries of a block: its rung comment, or its instructions but the
// NOPs or the deleted ones when asked.
void NmeFeedBlock(std::vector<NmeFeed>& feed, const NmeBlock* block, bool skipNop, bool skipDeleted);

// What a rebuild of a range produced.
struct NmeBuilt {
  int newLineCount = 0;
  int blockCount = 0;
  std::vector<NmeBlock*> rungs;
  QString firstUnhandled;
  // The grid has no room for the lines the range grew by: nothing was
  // replaced, and the pending undo record is the caller's to drop.
  bool refused = false;
};

// The shared pattern: the feed is rebuilt into blocks and lines; the built
// blocks replace `count` blocks from `first` (before `first` when the end
// index is -1) and the built lines replace the old lines of the range.
// When the range grows by more lines than the grid has free, no line of
// the program and not END is pushed past the grid's last line: the list and
// the grid stay as they were and the result is marked refused. The caller
// puts back what it changed before, drops its undo record and tells the
// user (NmeRefuseNoRoom).
NmeBuilt NmeRebuildRange(CVRKLadderEntityContainer* container, CVRKLadderCmtManager* grid,
                         CVRKLadderCmtNMManager* list, const std::vector<NmeFeed>& feed, int first, int end,
                         int count, int startLine, int endLine, bool relocate);

// After a ladder edit that converted the rung at `line` again and committed
// its undo record: the run of incomplete rungs after that rung (rows the
// list holds in error, drawn after the rung as it was) is drawn again as an
// edit of the list draws it (CVRKLadderCmtNMManager::GetRunRangeAfterLine).
// Its undo record, a list edit's, is taken back together with the ladder
// edit's. The ladder's selection is cleared first when lines are drawn
// again (it may name them). True when they were: the views are laid out anew.
bool NmeRedrawRunAfterLine(CVRKLadderEntityContainer* container, int line);

// Tells the user of the first instruction a rebuild could not draw.
void NmeReportUnhandled(const QString& name);

// Tells the user that a refused rebuild's lines do not fit the grid.
void NmeRefuseNoRoom();

}  // namespace kv::nmemonic_edit

using kv::nmemonic_edit::kNmeEndId;
using kv::nmemonic_edit::NmeBlock;
using kv::nmemonic_edit::NmeBlockAt;
using kv::nmemonic_edit::NmeBuilt;
using kv::nmemonic_edit::NmeData;
using kv::nmemonic_edit::NmeFeed;
using kv::nmemonic_edit::NmeFeedBlock;
using kv::nmemonic_edit::NmeIsEnd;
using kv::nmemonic_edit::NmeOutputNumbered;
using kv::nmemonic_edit::NmeRebuildRange;
using kv::nmemonic_edit::NmeRedrawRunAfterLine;
using kv::nmemonic_edit::NmeReportUnhandled;
using kv::nmemonic_edit::NmeRefuseNoRoom;
using kv::nmemonic_edit::NmeShowNumbered;
using kv::nmemonic_edit::NmeShowText;
