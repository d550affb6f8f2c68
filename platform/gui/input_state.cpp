/*
 * Reports mouse buttons, modifiers, cursor position and held keys, from an installed source if
 * there is one, else from Qt and from what an application-wide event filter has recorded. The
 * filter passes key and left-button events to the note functions, which update two static states
 * that the query functions read later. ScopedLeftShiftOverride installs itself as the source for
 * its lifetime and hands questions about other input to the source before it. Nothing here is
 * locked.
 */
#include "platform/gui/input_state.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QObject>
#include <QPointer>

#include <array>

namespace kv {
namespace {

// Not owned and never deleted here, so a source must stay alive until another one or null is set.
const InputStateSource* g_source = nullptr;

}  // namespace

Qt::MouseButtons mouseButtons() {
  if (g_source != nullptr) return g_source->mouseButtons();
  return QGuiApplication::mouseButtons();
}

Qt::KeyboardModifiers keyboardModifiers() {
  if (g_source != nullptr) return g_source->keyboardModifiers();
  return QGuiApplication::queryKeyboardModifiers();
}

QPoint cursorPos() {
  if (g_source != nullptr) return g_source->cursorPos();
  return QCursor::pos();
}

const InputStateSource* setInputStateSource(const InputStateSource* source) {
  const InputStateSource* previous = g_source;
  g_source = source;
  return previous;
}

namespace {

// Compared with the event's native virtual key; a platform that reports other values ends up in
// unknownSide.
constexpr unsigned int kKeysymShiftLeft = 0xFFE1;
constexpr unsigned int kKeysymShiftRight = 0xFFE2;

struct ShiftState {
  bool left = false;
  bool right = false;
  // A Shift key was seen without a native key: no way to tell the sides.
  bool unknownSide = false;
};

ShiftState& state() {
  static ShiftState s;
  return s;
}

// A key's position here is also its index in TrackedInput::keys. A key not listed is ignored when
// noted and reads as not held.
constexpr std::array<int, 8> kTrackedKeys{Qt::Key_Left,   Qt::Key_Right,    Qt::Key_Up,   Qt::Key_Down,
                                          Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End};

// newlyPressed is set by a press and cleared by the first read or by the release.
struct KeyState {
  bool down = false;
  bool newlyPressed = false;
};

struct TrackedInput {
  std::array<KeyState, kTrackedKeys.size()> keys{};
  bool leftButton = false;
};

TrackedInput& tracked() {
  static TrackedInput t;
  return t;
}

int TrackedIndex(int key) {
  for (std::size_t i = 0; i < kTrackedKeys.size(); ++i) {
    if (kTrackedKeys[i] == key) return static_cast<int>(i);
  }
  return -1;
}

class ShiftFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
      const auto* key = static_cast<const QKeyEvent*>(event);
      // A key event reaches the filter once per widget it propagates
      // through; the state is idempotent, so repeats do no harm.
      if (key->key() == Qt::Key_Shift) {
        input_state_detail::noteShiftKey(type == QEvent::KeyPress, key->nativeVirtualKey());
      } else if (!key->isAutoRepeat()) {
        input_state_detail::noteKey(key->key(), type == QEvent::KeyPress);
      }
    } else if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease) {
      const auto* mouse = static_cast<const QMouseEvent*>(event);
      if (mouse->button() == Qt::LeftButton) input_state_detail::noteLeftButton(type == QEvent::MouseButtonPress);
    } else if (type == QEvent::ApplicationDeactivate) {
      // Releases outside the program are not seen: forget what is held.
      tracked() = TrackedInput{};
    }
    return QObject::eventFilter(watched, event);
  }
};

// The pointer turns null when the application deletes the filter, so a later application object
// can get a filter of its own.
QPointer<ShiftFilter>& installedFilter() {
  static QPointer<ShiftFilter> filter;
  return filter;
}

}  // namespace

void installInputStateFilter() {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr || !installedFilter().isNull()) return;
  auto* filter = new ShiftFilter(app);  // owned by the application
  app->installEventFilter(filter);
  installedFilter() = filter;
}

bool isLeftShiftDown() {
  if (g_source != nullptr) return g_source->leftShiftDown();
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return false;
  ShiftState& s = state();
  // Asks for the present modifiers rather than trusting the recorded events, so a Shift release
  // the filter missed is put right here.
  if (!(QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier)) {
    // Neither Shift key is down, whatever the filter last saw.
    s = ShiftState{};
    return false;
  }
  if (s.left) return true;
  // Right alone gives false only while no Shift without a side is recorded; right together with
  // unknownSide falls through to true, as the left key may be the other one.
  if (s.right && !s.unknownSide) return false;
  // Shift is held but no side is known: pressed before the filter was
  // installed, or the platform gives no native key.
  return true;
}

bool InputStateSource::keyHeld(int key) const { return input_state_detail::readTrackedKey(key); }

bool isKeyHeld(int key) {
  if (g_source != nullptr) return g_source->keyHeld(key);
  return input_state_detail::readTrackedKey(key);
}

bool isLeftButtonHeld() {
  // A source decides alone; the recorded button state is not consulted.
  if (g_source != nullptr) return g_source->mouseButtons().testFlag(Qt::LeftButton);
  if (tracked().leftButton) return true;
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr &&
         QGuiApplication::mouseButtons().testFlag(Qt::LeftButton);
}

// Overrides that nest must end in reverse order, since each destructor puts back the source its
// constructor found.
ScopedLeftShiftOverride::ScopedLeftShiftOverride(bool down)
    : down_(down), previous_(setInputStateSource(this)) {}

ScopedLeftShiftOverride::~ScopedLeftShiftOverride() { setInputStateSource(previous_); }

// Goes to previous_ directly: the free function of the same name would ask the installed source,
// which is this object, and recurse without end.
Qt::MouseButtons ScopedLeftShiftOverride::mouseButtons() const {
  return previous_ != nullptr ? previous_->mouseButtons() : QGuiApplication::mouseButtons();
}

Qt::KeyboardModifiers ScopedLeftShiftOverride::keyboardModifiers() const {
  return previous_ != nullptr ? previous_->keyboardModifiers() : QGuiApplication::queryKeyboardModifiers();
}

bool ScopedLeftShiftOverride::keyHeld(int key) const {
  return previous_ != nullptr ? previous_->keyHeld(key) : input_state_detail::readTrackedKey(key);
}

QPoint ScopedLeftShiftOverride::cursorPos() const {
  return previous_ != nullptr ? previous_->cursorPos() : QCursor::pos();
}

namespace input_state_detail {

// The sides are kept apart, so releasing the left key leaves a held right key recorded.
void noteShiftKey(bool pressed, unsigned int nativeKey) {
  ShiftState& s = state();
  if (nativeKey == kKeysymShiftLeft) {
    s.left = pressed;
  } else if (nativeKey == kKeysymShiftRight) {
    s.right = pressed;
  } else {
    s.unknownSide = pressed;
  }
}

void noteKey(int key, bool pressed) {
  const int i = TrackedIndex(key);
  if (i < 0) return;
  KeyState& k = tracked().keys[static_cast<std::size_t>(i)];
  // A press seen again while the key is down, as when the event propagates to a parent widget,
  // does not mark it new a second time.
  if (pressed && !k.down) k.newlyPressed = true;
  k.down = pressed;
  if (!pressed) k.newlyPressed = false;
}

void noteLeftButton(bool pressed) { tracked().leftButton = pressed; }

// Reading changes the state. After a press the first read gives false and clears newlyPressed, the
// second gives true while the key stays down, and a release brings it back to false. Two callers
// polling the same key therefore affect each other.
bool readTrackedKey(int key) {
  const int i = TrackedIndex(key);
  if (i < 0) return false;
  KeyState& k = tracked().keys[static_cast<std::size_t>(i)];
  const bool held = k.down && !k.newlyPressed;
  k.newlyPressed = false;
  return held;
}

// Clears the recorded keys and buttons only; the installed source and the filter stay in place.
void reset() {
  state() = ShiftState{};
  tracked() = TrackedInput{};
}

}  // namespace input_state_detail
}  // namespace kv
