#pragma once
// The ladder editor window's edit state: the insert mode and the flags of
// the mouse or keyboard gesture under way. The window owns one and hands it
// to its cell input, its moves and its line edits when they are made; they
// read the insert mode (and the cell input the line-selection flag) from it,
// so nothing is copied into them before a call, and the close of an
// online-edit bracket ends the drag and line selection in it. The end of a
// gesture clears the gesture flags with one call; the insert mode stays.
//
// The selection's own state (anchor and cursor, the band, whole-line
// selection, an armed move, the move and paste positions) is
// kv::LadderSelection's.

namespace kv {

struct LadderEditState {
  // 1 insert, 0 overwrite.
  int insertMode = 1;

  // ---- Gesture flags ----
  // The left-button word: bit 0 the button is down, bit 1 it has dragged.
  int leftButton = 0;
  // A second button word.
  int leftButton2 = 0;
  // The drag rectangle selection: 1 while dragging, 2 after a completed one.
  int dragSelection = 0;
  // Whole lines are being selected.
  int lineSelection = 0;
  // 1 while a selected block is being dragged.
  int moveFlag = 0;
  // A selection click under way.
  int selectionClick = 0;

  // The gesture ends: every gesture flag back to 0.
  void EndGesture() {
    leftButton = 0;
    leftButton2 = 0;
    dragSelection = 0;
    lineSelection = 0;
    moveFlag = 0;
    selectionClick = 0;
  }
};

}  // namespace kv
