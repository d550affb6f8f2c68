/*
 * Packs a message number and two raw words into a Qt event and hands it to a QObject. A send uses
 * an event on the stack and reads the result from it, while a post allocates one that Qt's queue
 * then owns and deletes. The main-window functions look up the registered object under a mutex and
 * then take the same two paths.
 */
#include "platform/window_messages.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>

namespace kv {

namespace {

QMutex& mainWindowMutex() {
  static QMutex mutex;
  return mutex;
}

// The QPointer becomes null when the window is destroyed, so later sends answer 0 and later posts
// are dropped.
QPointer<QObject>& mainWindowSlot() {
  static QPointer<QObject> window;
  return window;
}

}  // namespace

WindowMessageEvent::WindowMessageEvent(int message, quintptr wParam, qintptr lParam)
    : QEvent(eventType()), message_(message), wParam_(wParam), lParam_(lParam) {
  // A QEvent starts out accepted; clearing the flag leaves it to the receiver to claim the
  // message.
  setAccepted(false);
}

WindowMessageEvent::WindowMessageEvent(int message, QByteArray data, qintptr lParam)
    : QEvent(eventType()), message_(message), wParam_(0), lParam_(lParam), data_(std::move(data)) {
  // A QByteArray keeps a zero byte after its data; detaching here makes the
  // address below the event's own for its whole life.
  data_.detach();
  // The address can be taken only here, because data_ is declared after wParam_ and is therefore
  // initialised later.
  wParam_ = reinterpret_cast<quintptr>(data_.constData());
  setAccepted(false);
}

QEvent::Type WindowMessageEvent::eventType() {
  // Each registration returns a new number, so it is done once and kept; sender and receiver must
  // compare the same type.
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

qintptr sendMessage(QObject* target, int message, quintptr wParam, qintptr lParam) {
  if (target == nullptr) return 0;
  WindowMessageEvent event(message, wParam, lParam);
  QCoreApplication::sendEvent(target, &event);
  return event.result();
}

void postMessage(QObject* target, int message, quintptr wParam, qintptr lParam) {
  if (target == nullptr) return;
  // postEvent drops queued events of a destroyed receiver.
  QCoreApplication::postEvent(target, new WindowMessageEvent(message, wParam, lParam));
}

void postMessageWithData(QObject* target, int message, QByteArray data, qintptr lParam) {
  if (target == nullptr) return;
  QCoreApplication::postEvent(target, new WindowMessageEvent(message, std::move(data), lParam));
}

void setMainWindow(QObject* window) {
  QMutexLocker lock(&mainWindowMutex());
  mainWindowSlot() = window;
}

QObject* mainWindow() {
  QMutexLocker lock(&mainWindowMutex());
  return mainWindowSlot().data();
}

qintptr sendToMainWindow(int message, quintptr wParam, qintptr lParam) {
  return sendMessage(mainWindow(), message, wParam, lParam);
}

void postToMainWindow(int message, quintptr wParam, qintptr lParam) {
  postMessage(mainWindow(), message, wParam, lParam);
}

}  // namespace kv
