#pragma once
// The project-selection dialog ("Project selection"): "New Project" (object
// name "10000") or "Open Project" ("10001"); either closes the dialog with OK.

#include <QDialog>

class CVRKProjectSelectDlg : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kNewProject = 1;
  static constexpr int kOpenProject = 2;

  explicit CVRKProjectSelectDlg(QWidget* parent = nullptr);
  ~CVRKProjectSelectDlg() override;

  void OnNewProject();
  void OnOpenProject();

  int choice = 0;  // 0 until a button is pressed
};
