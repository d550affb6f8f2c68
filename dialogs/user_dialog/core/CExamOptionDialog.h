#pragma once
// "Checking Program Options" (17017): whether the program check treats a
// dual coil as an error (EXAM_OPTION/DUAL_COIL of the application profile).

#include <QDialog>

class QCheckBox;

class CExamOptionDialog : public QDialog {
 public:
  explicit CExamOptionDialog(QWidget* parent = nullptr);

  void accept() override;

 private:
  QCheckBox* dualCoil_ = nullptr;
};
