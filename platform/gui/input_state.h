#pragma once
// Keyboard state that Qt's modifiers do not give: whether the LEFT Shift key
// is held. An application event filter follows Shift presses and releases by
// their native key (X11 keysyms 0xFFE1 left, 0xFFE2 right); the answer is
// cross-checked with the modifiers the platform reports at the moment of the
// question, so a release that happened outside the program is not missed.
// Where the platform gives no native key, any Shift counts as left.
//
// GUI thread only.

namespace kv {

// Installs the event filter on the running application (once; later calls
// do nothing). Without an application nothing is installed.
void installInputStateFilter();

// True while the left Shift key is held (see above).
bool isLeftShiftDown();

// For tests: isLeftShiftDown answers `down` for the lifetime of the object.
class ScopedLeftShiftOverride {
 public:
  explicit ScopedLeftShiftOverride(bool down);
  ~ScopedLeftShiftOverride();
  ScopedLeftShiftOverride(const ScopedLeftShiftOverride&) = delete;
  ScopedLeftShiftOverride& operator=(const ScopedLeftShiftOverride&) = delete;

 private:
  int previous_;
};

namespace input_state_detail {
// The tracked state, for the filter and its tests: a Shift key event with
// its native key (0 when the platform gives none).
void noteShiftKey(bool pressed, unsigned int nativeKey);
void reset();
}  // namespace input_state_detail

}  // namespace kv
