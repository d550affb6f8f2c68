#pragma once
// The cursor arithmetic of the ladder editor's navigation keys: where the
// cursor cell, the scroll positions and the on-vertical-link flag go for
// Page Up, Page Down, End, Home and the arrow keys.
//
// A plain function of the state before the key and of what the view offers
// (view lines, visible lines and columns, which cells carry a vertical
// link). The window applies the result and does the rest of the key (the
// band, the repaint).

#include <functional>

namespace kv {

// The navigation keys (Qt key codes; the table takes no other).
enum class LadderNavKey { PageUp, PageDown, End, Home, Left, Up, Right, Down };

struct LadderKeyCursorState {
  int col = 0;   // cursor column, relative to the horizontal position
  int line = 0;  // cursor view line, relative to the vertical position
  int h = 0;     // horizontal scroll position (first visible column)
  int v = 0;     // vertical scroll position (first visible view line)
  int onLink = 0;  // the cursor stands on the cell's vertical link
  bool operator==(const LadderKeyCursorState&) const = default;
};

struct LadderKeyCursorView {
  int viewLines = 0;      // view lines of the program
  int visibleLines = 1;   // fully visible view lines
  int visibleCols = 1;    // the visible columns as the keys count them
  int width = 8;          // work-area width W
  // A link cell with its vertical-link flag is the armed tool.
  bool vLinkToolArmed = false;
  // 1 when the cell at absolute (view line, view column) has a vertical link.
  std::function<bool(int viewLine, int viewCol)> hasVLink;
  // 1 when the view line is a continuation of a wrapped line (it starts
  // with the continuation marker), resp. the last wrap of such a line.
  std::function<bool(int viewLine)> isContinuation;
  std::function<bool(int viewLine)> isLastWrap;
};

class LadderKeyCursor {
 public:
  // The state after the key.
  static LadderKeyCursorState Apply(LadderNavKey key, const LadderKeyCursorState& s, const LadderKeyCursorView& view);
  // The highest vertical position the keys scroll to: view lines - visible
  // lines - 1, not below 0.
  static int MaxV(const LadderKeyCursorView& view);
  // The horizontal position of End and of the wrap to the previous line:
  // W - visible columns + 2, not below 0.
  static int EndH(const LadderKeyCursorView& view);
};

}  // namespace kv
