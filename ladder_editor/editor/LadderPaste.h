#pragma once
// The ladder's clipboard operations Copy, Cut and Paste. Copy puts the
// band's records (with the rung comments of its rows) on the clipboard; Cut
// deletes what Copy put there; Paste takes the clipboard's records, drops
// those the editor cannot use, sets them up as the selection at the cursor
// and places them by the moves' drop in paste mode (LadderMoves::kPaste),
// whose checks refuse a block that does not fit.
//
// A plain object over the moves of the same window: it works on their
// program container, view lines, selection and host, and leaves the cells
// and lines it pasted to them until the grid takes them. A completed paste
// leaves one committed undo record (the drop's); a refused one none.
//
// Positions: view lines and view columns are absolute; lines and columns
// are the grid's. GUI thread only.

#include <QPoint>

class CVRKSelectObjArray;
class CVRKSelectObjArrayEx;

namespace kv {

class LadderMoves;

class LadderPaste {
 public:
  // The moves of the window, which outlive the object.
  explicit LadderPaste(LadderMoves& moves) : m_moves(moves) {}
  LadderPaste(const LadderPaste&) = delete;
  LadderPaste& operator=(const LadderPaste&) = delete;

  // The last Copy put something on the clipboard.
  int m_copied = 0;

  void CopyLadder();
  void CutLadder();
  // mouse: the pointer in client coordinates (negative values become 0).
  void PasteLadder(const QPoint& mouse);
  int SetPasteCellSelect(CVRKSelectObjArrayEx* array, int col, int line);
  void GetFirstLadderObjectOffsetEx(CVRKSelectObjArrayEx* array, int withRungComments, int line, int col,
                                    int& dLine, int& dCol, int& dViewLine, int& dViewCol) const;
  void GetFirstLadderObjectOffset(CVRKSelectObjArrayEx* array, int line, int col, int& dLine, int& dCol,
                                  int& dViewLine, int& dViewCol) const;
  void OnPasteProcess(int col, int line);
  // Drops every pasted record the editor cannot use, with what it carries
  // (kind not 1, 2, 4 or 8; kind 1, 2 or 8 without cell; kind 4 without
  // line). The number of records dropped.
  static int DropUnusablePasted(CVRKSelectObjArrayEx& array);
  // A pasted output whose line comment came as a record of its own carries
  // the comment itself, so that it goes in with the output however the
  // block is placed; the comment's own record is dropped. A line comment
  // pasted without its output keeps its record.
  static void GiveLineCommentsToTheirOutputs(CVRKSelectObjArrayEx& array);

 private:
  void AddBandRungComments(CVRKSelectObjArray& records) const;

  LadderMoves& m_moves;
  int m_pasteLineCount = -1;
  int m_pasteAnchorCol = 0;
  int m_pasteAnchorLine = 0;
};

}  // namespace kv
