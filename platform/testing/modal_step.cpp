/*
 * Waits for a modal dialog by polling from the event loop. Both overloads only arm a 5 ms
 * single-shot timer and return. Each firing looks at the active modal widget, then runs the step,
 * fails the test at the deadline, or arms the next timer.
 */
#include "platform/testing/modal_step.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace kv::testing {

namespace {

struct PendingStep {
  std::function<void(QWidget*)> step;
  // Reads null once that widget is destroyed, so a new dialog at the same address is not passed
  // over by mistake.
  QPointer<QWidget> passOver;
  QDeadlineTimer deadline;
};

void poll(const std::shared_ptr<PendingStep>& pending) {
  // A short single shot each time: nothing stays queued once the step ran.
  QTimer::singleShot(5, qApp, [pending] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr && modal != pending->passOver.data()) {
      pending->step(modal);
      return;
    }
    // Tested after the widget, so a dialog found on a late poll still gets its step.
    if (pending->deadline.hasExpired()) {
      ADD_FAILURE() << "no modal dialog came up";
      return;
    }
    poll(pending);
  });
}

void pollNamed(const QString& name, const std::shared_ptr<std::function<void(QDialog*)>>& step,
               const QDeadlineTimer& deadline) {
  QTimer::singleShot(5, qApp, [name, step, deadline] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog != nullptr && dialog->objectName() == name) {
      (*step)(dialog);
      return;
    }
    if (deadline.hasExpired()) {
      ADD_FAILURE() << "dialog " << name.toStdString() << " did not come up";
      if (dialog != nullptr) dialog->reject();
      return;
    }
    pollNamed(name, step, deadline);
  });
}

}  // namespace

void onNextModal(const QString& objectName, std::function<void(QDialog*)> step, int timeoutMs) {
  // Each new timer copies its captures; the shared pointer keeps them all on one step object.
  pollNamed(objectName, std::make_shared<std::function<void(QDialog*)>>(std::move(step)),
            QDeadlineTimer(timeoutMs));
}

void onNextModal(std::function<void(QWidget*)> step, int timeoutMs) {
  auto pending = std::make_shared<PendingStep>();
  pending->step = std::move(step);
  pending->passOver = QApplication::activeModalWidget();
  pending->deadline = QDeadlineTimer(timeoutMs);
  poll(pending);
}

}  // namespace kv::testing
