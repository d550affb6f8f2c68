#include "platform/gui/input_state.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QObject>
#include <QPointer>

namespace kv {
namespace {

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
      }
    }
    return QObject::eventFilter(watched, event);
  }
};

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
  if (!(QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier)) {
    // Neither Shift key is down, whatever the filter last saw.
    s = ShiftState{};
    return false;
  }
  if (s.left) return true;
  if (s.right && !s.unknownSide) return false;
  // Shift is held but no side is known: pressed before the filter was
  // installed, or the platform gives no native key.
  return true;
}

ScopedLeftShiftOverride::ScopedLeftShiftOverride(bool down)
    : down_(down), previous_(setInputStateSource(this)) {}

ScopedLeftShiftOverride::~ScopedLeftShiftOverride() { setInputStateSource(previous_); }

Qt::MouseButtons ScopedLeftShiftOverride::mouseButtons() const {
  return previous_ != nullptr ? previous_->mouseButtons() : QGuiApplication::mouseButtons();
}

Qt::KeyboardModifiers ScopedLeftShiftOverride::keyboardModifiers() const {
  return previous_ != nullptr ? previous_->keyboardModifiers() : QGuiApplication::queryKeyboardModifiers();
}

QPoint ScopedLeftShiftOverride::cursorPos() const {
  return previous_ != nullptr ? previous_->cursorPos() : QCursor::pos();
}

namespace input_state_detail {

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

void reset() { state() = ShiftState{}; }

}  // namespace input_state_detail
}  // namespace kv
