#pragma once
// The state of the pointer and the keyboard read outside an event: which
// mouse buttons are down, which modifier keys are held and where the pointer
// is on the screen. One source serves every library and the program; tests
// script it with kv::testing::ScopedInputState.

#include <QPoint>
#include <Qt>

namespace kv {

class InputStateSource {
 public:
  virtual ~InputStateSource() = default;
  virtual Qt::MouseButtons mouseButtons() const = 0;
  virtual Qt::KeyboardModifiers keyboardModifiers() const = 0;
  // The pointer in global (screen) coordinates.
  virtual QPoint cursorPos() const = 0;
};

// The state now, from the installed source or else from the system.
Qt::MouseButtons mouseButtons();
Qt::KeyboardModifiers keyboardModifiers();
QPoint cursorPos();

// Installs `source` (not owned; null restores the system) and returns the one
// installed before.
const InputStateSource* setInputStateSource(const InputStateSource* source);

}  // namespace kv
