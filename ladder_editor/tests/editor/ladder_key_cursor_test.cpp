// The cursor arithmetic of the ladder editor's navigation keys, one table.

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "ladder_editor/editor/LadderKeyCursor.h"

namespace {

using kv::LadderKeyCursor;
using kv::LadderKeyCursorState;
using kv::LadderKeyCursorView;
using kv::LadderNavKey;

// 20 view lines, 5 visible lines, 6 visible columns, work area 8: End and
// the wrap to the previous line go to h = 4, the keys scroll to v = 14.
struct KeyCase {
  const char* name;
  LadderNavKey key;
  LadderKeyCursorState before;  // col, line, h, v, onLink
  std::set<std::pair<int, int>> links;  // (view line, view column) with a vertical link
  LadderKeyCursorState after;
  bool vLinkTool = false;
  std::set<int> continuation = {};
  int viewLines = 20;
};

TEST(LadderKeyCursor, KeyTable) {
  const KeyCase cases[] = {
      // Right: onto the link of the cell first, then to the next cell.
      {"right onto the link", LadderNavKey::Right, {2, 1, 0, 0, 0}, {{1, 2}}, {2, 1, 0, 0, 1}},
      {"right off the link", LadderNavKey::Right, {2, 1, 0, 0, 1}, {{1, 2}}, {3, 1, 0, 0, 0}},
      {"right plain", LadderNavKey::Right, {2, 1, 0, 0, 0}, {}, {3, 1, 0, 0, 0}},
      {"right past the last visible column scrolls", LadderNavKey::Right, {5, 1, 0, 0, 0}, {}, {5, 1, 1, 0, 0}},
      {"right in the continuation column wraps", LadderNavKey::Right, {5, 1, 4, 0, 0}, {}, {0, 2, 0, 0, 0}},
      {"right wraps and scrolls at the bottom", LadderNavKey::Right, {5, 4, 4, 0, 0}, {}, {0, 4, 0, 1, 0}},
      {"right on the last view line stays", LadderNavKey::Right, {5, 4, 4, 15, 0}, {}, {5, 4, 4, 15, 0}},
      {"right beyond the work area skips the link", LadderNavKey::Right, {4, 1, 4, 0, 0}, {{1, 8}}, {5, 1, 4, 0, 0}},
      {"right with the link tool follows the cell", LadderNavKey::Right, {2, 1, 0, 0, 0}, {{1, 2}, {1, 3}},
       {3, 1, 0, 0, 1}, true},
      // Left.
      {"left plain", LadderNavKey::Left, {3, 1, 0, 0, 0}, {}, {2, 1, 0, 0, 0}},
      {"left arrives on a link", LadderNavKey::Left, {3, 1, 0, 0, 0}, {{1, 2}}, {2, 1, 0, 0, 1}},
      {"left from a link only leaves it", LadderNavKey::Left, {2, 1, 0, 0, 1}, {{1, 2}}, {2, 1, 0, 0, 0}},
      {"left from column 0 scrolls back", LadderNavKey::Left, {0, 2, 2, 0, 0}, {}, {0, 2, 1, 0, 0}},
      {"left from column 0 to the previous line", LadderNavKey::Left, {0, 2, 0, 0, 0}, {}, {5, 1, 4, 0, 0}},
      {"left on the top line scrolls up", LadderNavKey::Left, {0, 0, 0, 3, 0}, {}, {5, 0, 4, 2, 0}},
      {"left at the origin stays", LadderNavKey::Left, {0, 0, 0, 0, 0}, {}, {0, 0, 0, 0, 0}},
      {"left onto a continuation marker has no link", LadderNavKey::Left, {1, 1, 0, 0, 0}, {{1, 0}},
       {0, 1, 0, 0, 0}, false, {1}},
      // Up and Down.
      {"up", LadderNavKey::Up, {1, 3, 0, 0, 0}, {}, {1, 2, 0, 0, 0}},
      {"up at the top scrolls", LadderNavKey::Up, {1, 0, 0, 3, 0}, {}, {1, 0, 0, 2, 0}},
      {"up at the very top stays", LadderNavKey::Up, {1, 0, 0, 0, 0}, {}, {1, 0, 0, 0, 0}},
      {"down", LadderNavKey::Down, {1, 1, 0, 0, 0}, {}, {1, 2, 0, 0, 0}},
      {"down at the bottom scrolls", LadderNavKey::Down, {1, 4, 0, 3, 0}, {}, {1, 4, 0, 4, 0}},
      {"down at the scroll limit stays", LadderNavKey::Down, {1, 4, 0, 14, 0}, {}, {1, 4, 0, 14, 0}},
      {"down past the view lines stays", LadderNavKey::Down, {0, 2, 0, 0, 0}, {}, {0, 2, 0, 0, 0}, false, {}, 3},
      {"down drops the link without one below", LadderNavKey::Down, {2, 1, 0, 0, 1}, {{1, 2}}, {2, 2, 0, 0, 0}},
      {"down keeps the link with one below", LadderNavKey::Down, {2, 1, 0, 0, 1}, {{1, 2}, {2, 2}},
       {2, 2, 0, 0, 1}},
      {"down with the link tool takes the link", LadderNavKey::Down, {2, 1, 0, 0, 0}, {{2, 2}}, {2, 2, 0, 0, 1},
       true},
      // Pages: visible lines - 2, not below 0, not past view lines - visible - 1.
      {"page up", LadderNavKey::PageUp, {1, 1, 0, 10, 0}, {}, {1, 1, 0, 7, 0}},
      {"page up stops at 0", LadderNavKey::PageUp, {1, 1, 0, 2, 0}, {}, {1, 1, 0, 0, 0}},
      {"page down", LadderNavKey::PageDown, {1, 1, 0, 10, 0}, {}, {1, 1, 0, 13, 0}},
      {"page down stops at the limit", LadderNavKey::PageDown, {1, 1, 0, 13, 0}, {}, {1, 1, 0, 14, 0}},
      {"page down on a short program", LadderNavKey::PageDown, {1, 1, 0, 0, 0}, {}, {1, 1, 0, 0, 0}, false, {}, 4},
      // Home and End.
      {"home", LadderNavKey::Home, {3, 1, 2, 0, 0}, {}, {0, 1, 0, 0, 0}},
      {"end", LadderNavKey::End, {0, 1, 0, 0, 0}, {}, {5, 1, 4, 0, 0}},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    LadderKeyCursorView view;
    view.viewLines = c.viewLines;
    view.visibleLines = 5;
    view.visibleCols = 6;
    view.width = 8;
    view.vLinkToolArmed = c.vLinkTool;
    view.hasVLink = [&c](int line, int col) { return c.links.count({line, col}) != 0; };
    view.isContinuation = [&c](int line) { return c.continuation.count(line) != 0; };
    view.isLastWrap = [](int) { return false; };
    const LadderKeyCursorState got = LadderKeyCursor::Apply(c.key, c.before, view);
    EXPECT_EQ(got.col, c.after.col);
    EXPECT_EQ(got.line, c.after.line);
    EXPECT_EQ(got.h, c.after.h);
    EXPECT_EQ(got.v, c.after.v);
    EXPECT_EQ(got.onLink, c.after.onLink);
  }
}

// A view wider than the work area: End stays at h 0 and the continuation
// columns of a line's last wrap never hold the link stop.
TEST(LadderKeyCursor, WideViewAndLastWrap) {
  LadderKeyCursorView view;
  view.viewLines = 10;
  view.visibleLines = 5;
  view.visibleCols = 12;
  view.width = 8;
  view.hasVLink = [](int, int) { return true; };
  view.isLastWrap = [](int line) { return line == 2; };
  EXPECT_EQ(LadderKeyCursor::EndH(view), 0);
  const LadderKeyCursorState end = LadderKeyCursor::Apply(LadderNavKey::End, {0, 1, 0, 0, 0}, view);
  EXPECT_EQ(end.col, 11);
  EXPECT_EQ(end.h, 0);
  // Down into column W of the last wrap with the link flag held: dropped.
  const LadderKeyCursorState down = LadderKeyCursor::Apply(LadderNavKey::Down, {8, 1, 0, 0, 1}, view);
  EXPECT_EQ(down.line, 2);
  EXPECT_EQ(down.onLink, 0);
  const LadderKeyCursorState elsewhere = LadderKeyCursor::Apply(LadderNavKey::Down, {8, 2, 0, 0, 1}, view);
  EXPECT_EQ(elsewhere.onLink, 1);
}

}  // namespace
