#pragma once
// The state of the pointer and the keyboard read outside an event: which
// mouse buttons are down, which modifier keys are held and where the pointer
// is on the screen. One source serves every library and the program; tests
// script it with kv::testing::ScopedInputState (or, for the left Shift key
// alone, kv::ScopedLeftShiftOverride, which installs a source too).
//
// Also the keyboard state that Qt's modifiers do not give: whether the LEFT
// Shift key is held. An application event filter follows Shift presses and releases by
// their native key (X11 keysyms 0xFFE1 left, 0xFFE2 right); the answer is
// cross-checked with the modifiers the platform reports at the moment of the
// question, so a release that happened outside the program is not missed.
// Where the platform gives no native key, any Shift counts as left.
//
// GUI thread only.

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
  // Whether the LEFT Shift key is held; by default any Shift counts.
  virtual bool leftShiftDown() const { return keyboardModifiers().testFlag(Qt::ShiftModifier); }
  // Whether a tracked navigation key (see isKeyHeld) is held: down and not
  // newly pressed since the previous read, which the read clears. By
  // default the tracked keys answer.
  virtual bool keyHeld(int key) const;
};

// The state now, from the installed source or else from the system.
Qt::MouseButtons mouseButtons();
Qt::KeyboardModifiers keyboardModifiers();
QPoint cursorPos();

// Installs `source` (not owned; null restores the system) and returns the one
// installed before.
const InputStateSource* setInputStateSource(const InputStateSource* source);


// Installs the event filter on the running application (once; later calls
// do nothing). Without an application nothing is installed.
void installInputStateFilter();

// True while the left Shift key is held: the installed source's answer, or
// else the tracked keys (see above).
bool isLeftShiftDown();

// The keys the filter tracks beside Shift: Left, Right, Up, Down, Page Up,
// Page Down, Home and End. isKeyHeld(key) is true while the key is down and
// was not newly pressed since the previous read of it; each read clears the
// key's "newly pressed" mark. Other keys are never held. The installed
// source answers first.
bool isKeyHeld(int key);
// True while the left mouse button is down (the installed source's
// buttons, or else the tracked button or the system's).
bool isLeftButtonHeld();

// For tests: a source that answers `down` for the left Shift key (and keeps
// the rest of the source installed before it, or the system's) for the
// lifetime of the object.
class ScopedLeftShiftOverride : public InputStateSource {
 public:
  explicit ScopedLeftShiftOverride(bool down);
  ~ScopedLeftShiftOverride() override;
  ScopedLeftShiftOverride(const ScopedLeftShiftOverride&) = delete;
  ScopedLeftShiftOverride& operator=(const ScopedLeftShiftOverride&) = delete;

  Qt::MouseButtons mouseButtons() const override;
  Qt::KeyboardModifiers keyboardModifiers() const override;
  QPoint cursorPos() const override;
  bool leftShiftDown() const override { return down_; }
  bool keyHeld(int key) const override;

 private:
  bool down_;
  const InputStateSource* previous_;
};

namespace input_state_detail {
// The tracked state, for the filter and its tests: a Shift key event with
// its native key (0 when the platform gives none).
void noteShiftKey(bool pressed, unsigned int nativeKey);
// A tracked key's press (not an auto-repeat) or release.
void noteKey(int key, bool pressed);
void noteLeftButton(bool pressed);
// The tracked answer for the key, clearing its "newly pressed" mark.
bool readTrackedKey(int key);
void reset();
}  // namespace input_state_detail

}  // namespace kv
