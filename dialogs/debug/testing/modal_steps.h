#pragma once
// For tests: drives modal dialogs opened with exec(). Each step names the
// dialog (its objectName) it waits for; when that dialog is the active modal
// widget and every earlier step has run, the step's action runs once with
// it. A step waits until the action of the step before has returned, so an
// action that opens a nested modal dialog (clicking a button that runs one)
// drives it with a ModalSteps of its own, made inside the action.
// A step whose dialog never comes is reported as not run; after 30 s any
// modal dialog still open is rejected so a test cannot hang.
//
//   kv::debug::testing::ModalSteps steps;
//   steps.add("dialog19001", [](QDialog* d) { ...; d->accept(); });
//   EXPECT_EQ(VRKDebug_ScanRun(&count, &step), 1);
//   EXPECT_TRUE(steps.allRan());

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

namespace kv::debug::testing {

class ModalSteps {
 public:
  ModalSteps() {
    clock_.start();
    watchdog_.setInterval(500);
    QObject::connect(&watchdog_, &QTimer::timeout, [this] {
      if (clock_.elapsed() < kTimeoutMs) return;
      if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        timedOut_ = true;
        dialog->reject();
      }
    });
    watchdog_.start();
  }
  ~ModalSteps() = default;
  ModalSteps(const ModalSteps&) = delete;
  ModalSteps& operator=(const ModalSteps&) = delete;

  void add(const QString& dialogName, std::function<void(QDialog*)> action) {
    auto step = std::make_unique<Step>();
    Step* s = step.get();
    s->name = dialogName;
    s->action = std::move(action);
    s->index = steps_.size();
    s->timer.setInterval(5);
    QObject::connect(&s->timer, &QTimer::timeout, [this, s] {
      if (s->index != next_ || running_) return;
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr || dialog->objectName() != s->name) return;
      s->timer.stop();
      running_ = true;
      s->action(dialog);
      running_ = false;
      ++next_;
    });
    s->timer.start();
    steps_.push_back(std::move(step));
  }

  bool allRan() const { return next_ == steps_.size(); }
  std::size_t ran() const { return next_; }
  bool timedOut() const { return timedOut_; }

 private:
  static constexpr qint64 kTimeoutMs = 30000;

  struct Step {
    QString name;
    std::function<void(QDialog*)> action;
    std::size_t index = 0;
    QTimer timer;
  };

  std::vector<std::unique_ptr<Step>> steps_;
  std::size_t next_ = 0;
  bool running_ = false;
  QElapsedTimer clock_;
  QTimer watchdog_;
  bool timedOut_ = false;
};

}  // namespace kv::debug::testing
