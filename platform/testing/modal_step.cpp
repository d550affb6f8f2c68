#include "platform/testing/modal_step.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace kv::testing {

namespace {

struct PendingStep {
  std::function<void(QWidget*)> step;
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
    if (pending->deadline.hasExpired()) {
      ADD_FAILURE() << "no modal dialog came up";
      return;
    }
    poll(pending);
  });
}

}  // namespace

void onNextModal(std::function<void(QWidget*)> step, int timeoutMs) {
  auto pending = std::make_shared<PendingStep>();
  pending->step = std::move(step);
  pending->passOver = QApplication::activeModalWidget();
  pending->deadline = QDeadlineTimer(timeoutMs);
  poll(pending);
}

}  // namespace kv::testing
