// The cursor arithmetic of the ladder editor's navigation keys.

#include "ladder_editor/editor/LadderKeyCursor.h"

#include <algorithm>

namespace kv {

namespace {

bool HasVLink(const LadderKeyCursorView& view, const LadderKeyCursorState& s) {
  return view.hasVLink && view.hasVLink(s.v + s.line, s.h + s.col);
}

}  // namespace

int LadderKeyCursor::MaxV(const LadderKeyCursorView& view) {
  return std::max(view.viewLines - view.visibleLines - 1, 0);
}

int LadderKeyCursor::EndH(const LadderKeyCursorView& view) { return std::max(view.width - view.visibleCols + 2, 0); }

LadderKeyCursorState LadderKeyCursor::Apply(LadderNavKey key, const LadderKeyCursorState& before,
                                            const LadderKeyCursorView& view) {
  LadderKeyCursorState s = before;
  const int lastCol = std::max(view.visibleCols - 1, 0);
  // Whether the flag follows the new cell (the keys that keep it only on a
  // cell with a link, and every key but End with a link tool armed).
  bool followCell = false;
  switch (key) {
    case LadderNavKey::PageUp:
      s.v = std::max(s.v - view.visibleLines + 2, 0);
      followCell = true;
      break;
    case LadderNavKey::PageDown:
      s.v = std::max(std::min(s.v + view.visibleLines - 2, MaxV(view)), 0);
      followCell = true;
      break;
    case LadderNavKey::End:
      s.h = EndH(view);
      s.col = lastCol;
      followCell = true;
      break;
    case LadderNavKey::Home:
      s.h = 0;
      s.col = 0;
      followCell = true;
      break;
    case LadderNavKey::Left: {
      if (s.onLink == 1 && !view.vLinkToolArmed) {
        // Off the link onto the cell's body.
        s.onLink = 0;
        break;
      }
      bool moved = true;
      if (s.col > 0) {
        --s.col;
      } else if (s.h > 0) {
        --s.h;
      } else if (s.line > 0 || s.v > 0) {
        // To the last visible column of the previous view line; on the top
        // line the view scrolls up first.
        if (s.line > 0)
          --s.line;
        else
          --s.v;
        s.h = EndH(view);
        s.col = lastCol;
      } else {
        moved = false;
      }
      if (view.vLinkToolArmed)
        s.onLink = HasVLink(view, s) ? 1 : 0;
      else if (moved)
        s.onLink = before.onLink == 0 && HasVLink(view, s) ? 1 : 0;
      break;
    }
    case LadderNavKey::Up:
      if (s.line > 0)
        --s.line;
      else if (s.v > 0)
        --s.v;
      followCell = true;
      break;
    case LadderNavKey::Right: {
      const int abs = s.h + s.col;
      if (s.onLink == 0 && !view.vLinkToolArmed && abs < view.width && HasVLink(view, s)) {
        // Onto the cell's link first.
        s.onLink = 1;
        break;
      }
      s.onLink = 0;
      if (abs + 1 > view.width + 1) {
        // Past the continuation column: column 0 of the next view line.
        bool wrapped = false;
        if (s.v + s.line + 1 < view.viewLines) {
          if (s.line + 1 < view.visibleLines) {
            ++s.line;
            wrapped = true;
          } else if (s.v < MaxV(view)) {
            ++s.v;
            wrapped = true;
          }
        }
        if (wrapped) {
          s.h = 0;
          s.col = 0;
        }
      } else if (s.col + 1 > lastCol) {
        ++s.h;
      } else {
        ++s.col;
      }
      if (view.vLinkToolArmed) s.onLink = HasVLink(view, s) ? 1 : 0;
      break;
    }
    case LadderNavKey::Down:
      if (s.line + 1 < view.visibleLines && s.v + s.line + 1 < view.viewLines)
        ++s.line;
      else if (s.line + 1 >= view.visibleLines && s.v < MaxV(view))
        ++s.v;
      followCell = true;
      break;
  }
  if (followCell) {
    if (view.vLinkToolArmed && key != LadderNavKey::End)
      s.onLink = HasVLink(view, s) ? 1 : 0;
    else
      s.onLink = s.onLink == 1 && HasVLink(view, s) ? 1 : 0;
  }
  // No link stop on a continuation line's marker column nor in the
  // continuation columns of a line's last wrap.
  const int viewLine = s.v + s.line;
  const int abs = s.h + s.col;
  if (abs == 0 && view.isContinuation && view.isContinuation(viewLine)) s.onLink = 0;
  if (abs >= view.width && view.isLastWrap && view.isLastWrap(viewLine)) s.onLink = 0;
  s.col = std::max(s.col, 0);
  s.line = std::max(s.line, 0);
  s.h = std::max(s.h, 0);
  s.v = std::max(s.v, 0);
  return s;
}

}  // namespace kv
