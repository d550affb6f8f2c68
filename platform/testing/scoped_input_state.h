#pragma once
// Pointer, buttons and modifiers under the test's control, installed for the
// lifetime of the object. Link kvplatformgui to use it.

#include <map>

#include "platform/gui/input_state.h"

namespace kv::testing {

class ScopedInputState : public InputStateSource {
 public:
  ScopedInputState() : previous_(setInputStateSource(this)) {}
  ~ScopedInputState() override { setInputStateSource(previous_); }
  ScopedInputState(const ScopedInputState&) = delete;
  ScopedInputState& operator=(const ScopedInputState&) = delete;

  void setButtons(Qt::MouseButtons b) { buttons_ = b; }
  void setModifiers(Qt::KeyboardModifiers m) { modifiers_ = m; }
  void setPos(const QPoint& p) { pos_ = p; }
  // The left Shift key apart from the modifiers (by default any Shift).
  void setLeftShift(bool down) { leftShift_ = down ? 1 : 0; }

  // A tracked key: down, and whether it was newly pressed since the last
  // read (a read clears that, as for the real keys).
  void setKey(int key, bool down, bool newlyPressed = false) { keys_[key] = {down, newlyPressed}; }
  bool keyHeld(int key) const override {
    const auto it = keys_.find(key);
    if (it == keys_.end()) return false;
    const bool held = it->second.down && !it->second.newlyPressed;
    it->second.newlyPressed = false;
    return held;
  }

  Qt::MouseButtons mouseButtons() const override { return buttons_; }
  Qt::KeyboardModifiers keyboardModifiers() const override { return modifiers_; }
  QPoint cursorPos() const override { return pos_; }
  bool leftShiftDown() const override { return leftShift_ >= 0 ? leftShift_ == 1 : InputStateSource::leftShiftDown(); }

 private:
  Qt::MouseButtons buttons_ = Qt::NoButton;
  Qt::KeyboardModifiers modifiers_ = Qt::NoModifier;
  QPoint pos_;
  int leftShift_ = -1;
  struct Key {
    bool down = false;
    bool newlyPressed = false;
  };
  mutable std::map<int, Key> keys_;
  const InputStateSource* previous_;
};

}  // namespace kv::testing
