// Keyboard focus across modal dialogs: when a modal dialog over the main
// window closes and no window is active (no window manager hands the
// activation back, or it hands it elsewhere), the main window becomes
// active again and the widget that had the focus before the dialog opened
// (the ladder or instruction-list editor) gets it back.

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QTimer>

#include <vector>

#include "main/shell/MainFrm.h"

namespace {

class ModalFocusKeeper : public QObject {
 public:
  explicit ModalFocusKeeper(QMainWindow* frame) : QObject(frame), frame_(frame) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show && event->type() != QEvent::Hide) return false;
    auto* dialog = qobject_cast<QDialog*>(watched);
    if (dialog == nullptr || !dialog->isWindow() || dialog->windowModality() == Qt::NonModal) return false;
    if (event->type() == QEvent::Show) {
      QWidget* focus = QApplication::focusWidget();
      if (focus != nullptr && focus->window() == frame_) shown_.push_back({dialog, focus});
      return false;
    }
    QPointer<QWidget> focus;
    for (auto it = shown_.begin(); it != shown_.end();) {
      if (it->dialog == nullptr || it->dialog == dialog) {
        if (it->dialog == dialog) focus = it->focus;
        it = shown_.erase(it);
      } else {
        ++it;
      }
    }
    if (focus == nullptr) return false;
    // After the dialog's own hiding has run.
    QTimer::singleShot(0, this, [this, focus] {
      if (frame_ == nullptr || !frame_->isVisible() || QApplication::activeModalWidget() != nullptr) return;
      QWidget* active = QApplication::activeWindow();
      if (active != nullptr && active != frame_) return;
      if (active == nullptr) frame_->activateWindow();
      if (focus != nullptr && focus->isVisible() && focus->window() == frame_ && !focus->hasFocus())
        focus->setFocus(Qt::ActiveWindowFocusReason);
    });
    return false;
  }

 private:
  struct Shown {
    QPointer<QDialog> dialog;
    QPointer<QWidget> focus;
  };
  QPointer<QMainWindow> frame_;
  std::vector<Shown> shown_;
};

}  // namespace

void CMainFrame::KeepFocusAcrossDialogs() { qApp->installEventFilter(new ModalFocusKeeper(this)); }
