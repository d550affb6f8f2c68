#include "ladder_editor/testing/fake_nmemonic_links.h"

namespace kv::testing {

int FakeRungBounds::GetStartBlockLineNo(int line) const {
  for (const auto& [first, last] : rungs) {
    if (first <= line && line <= last) return first;
  }
  return line;
}

int FakeRungBounds::GetEndBlockLineNo(int line) const {
  for (const auto& [first, last] : rungs) {
    if (first <= line && line <= last) return last;
  }
  return line;
}

void FakeDebugCursor::SetDebugCursorEntity(CDiagramEntity* cell) {
  cursor = cell;
  history.push_back(cell);
}

}  // namespace kv::testing
