#include "platform/gui/input_state.h"

#include <QCursor>
#include <QGuiApplication>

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

}  // namespace kv
