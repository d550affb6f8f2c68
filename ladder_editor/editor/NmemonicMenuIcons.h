#pragma once
// The 16 x 16 icons of the instruction-list context menu, in menu order:
// Undo, Cut, Copy, Paste, Delete, Find, Replace, Find Step, Change Present
// value. Drawn here; an index outside 0 to 8 gives an empty icon.

#include <QIcon>

namespace kv::nm {
QIcon MenuIcon(int index);
}  // namespace kv::nm
