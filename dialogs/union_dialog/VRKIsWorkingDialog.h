#pragma once
// The modeless "작업중" dialog (18013) with a progress bar (18042); the
// caller sets the bar's range and position through the control.

#include <QDialog>

class QProgressBar;

class CVRKIsWorkingDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kIdd = 18013;
  static constexpr int kText = 18041;
  static constexpr int kProgress = 18042;

  explicit CVRKIsWorkingDialog(QWidget* parent = nullptr);
  // Shows the dialog modeless; 1.
  int Create(int templateId, QWidget* parent);
  QProgressBar* Progress() const { return progress_; }

 private:
  QProgressBar* progress_;
};
