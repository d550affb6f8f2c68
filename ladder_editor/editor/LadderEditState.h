#pragma once
// The ladder editor window's edit state: the insert mode and the button
// word of the mouse gesture under way. The window owns one and hands it to
// its cell input, its moves and its line edits when they are made; they
// read the insert mode from it, so nothing is copied into them before a
// call. The end of a gesture clears the button word with one call; the
// insert mode stays.
//
// The selection's own state (anchor and cursor, the band, whole-line
// selection, an armed move, the move and paste positions) is
// kv::LadderSelection's.

namespace kv {

struct LadderEditState {
  // 1 insert, 0 overwrite.
  int insertMode = 1;

  // The left-button word of the gesture under way: bit 0 the button is
  // down, bit 1 it has dragged.
  int leftButton = 0;

  // The gesture ends: the button word back to 0.
  void EndGesture() { leftButton = 0; }
};

}  // namespace kv
