/*
 * Turns the platform's button, icon and answer values into Qt's, runs a modal QMessageBox and
 * turns the pressed button back into an Answer. Both entry points end in showWithDefault(): show()
 * passes Answer::None, which qtButton() maps to NoButton, so the box keeps its own default. The
 * caller waits in exec() until the user answers, while a nested event loop goes on delivering
 * events.
 */
#include "platform/gui/message_box_widgets.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

#include "platform/window_messages.h"

namespace kv {

namespace {

QMessageBox::StandardButtons standardButtons(Buttons buttons) {
  switch (buttons) {
    case Buttons::Ok: return QMessageBox::Ok;
    case Buttons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case Buttons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Buttons::RetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
    case Buttons::AbortRetryIgnore: return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
  }
  return QMessageBox::Ok;
}

QMessageBox::Icon qtIcon(Icon icon) {
  switch (icon) {
    case Icon::None: return QMessageBox::NoIcon;
    case Icon::Information: return QMessageBox::Information;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Stop: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
  }
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButton qtButton(Answer answer) {
  switch (answer) {
    case Answer::Ok: return QMessageBox::Ok;
    case Answer::Cancel: return QMessageBox::Cancel;
    case Answer::Abort: return QMessageBox::Abort;
    case Answer::Retry: return QMessageBox::Retry;
    case Answer::Ignore: return QMessageBox::Ignore;
    case Answer::Yes: return QMessageBox::Yes;
    case Answer::No: return QMessageBox::No;
    default: return QMessageBox::NoButton;
  }
}

Answer answerOf(int button) {
  switch (button) {
    case QMessageBox::Ok: return Answer::Ok;
    case QMessageBox::Cancel: return Answer::Cancel;
    case QMessageBox::Abort: return Answer::Abort;
    case QMessageBox::Retry: return Answer::Retry;
    case QMessageBox::Ignore: return Answer::Ignore;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    // A result outside the seven buttons above counts as Cancel, not as Answer::None, which from
    // this service means that no box was shown.
    default: return Answer::Cancel;
  }
}

}  // namespace

Answer QtMessageBoxService::show(const QString& text, const QString& caption, Buttons buttons, Icon icon) {
  return showWithDefault(text, caption, buttons, icon, Answer::None);
}

Answer QtMessageBoxService::showWithDefault(const QString& text, const QString& caption, Buttons buttons,
                                            Icon icon, Answer defaultButton) {
  // The cast also fails for a plain QCoreApplication or QGuiApplication, under which Qt cannot
  // create widgets.
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return Answer::None;
  // With a null or non-widget main window the cast gives null and the box opens without a parent.
  QMessageBox box(qtIcon(icon), caption, text, standardButtons(buttons), qobject_cast<QWidget*>(mainWindow()));
  const QMessageBox::StandardButton button = qtButton(defaultButton);
  // A default the button set lacks is ignored: Answer::Cancel with Buttons::YesNo gives Cancel &
  // (Yes | No) = 0, so Qt picks the default.
  if (button != QMessageBox::NoButton && (box.standardButtons() & button) != 0) box.setDefaultButton(button);
  return answerOf(box.exec());
}

}  // namespace kv
