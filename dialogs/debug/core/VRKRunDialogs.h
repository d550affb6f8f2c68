#pragma once
// The parameters of a scan run ("Debug-Scan", template 19001) and of a step
// run ("Debug", template 19000). They send nothing: the main frame builds
// the runs from what they return.

#include <QDialog>

class QLineEdit;
class QRadioButton;

// The part both run dialogs share: the "Debug Start Step" group.
class CVRKRunStartDialog : public QDialog {
  Q_OBJECT

 public:
  // After OK: 0 ("From the first step") or the step passed in ("From the
  // broken step").
  int GetStartStep() const { return m_nStartStep; }

 protected:
  CVRKRunStartDialog(int brokenStep, QWidget* parent);
  // The group with its two radios, "From the broken step" checked.
  QWidget* MakeStartGroup();
  int ChosenStart() const;

  int m_nBrokenStep;
  int m_nStartStep;
  QRadioButton* m_pFirst = nullptr;
  QRadioButton* m_pBroken = nullptr;
};

class CVRKRunScanDialog : public CVRKRunStartDialog {
  Q_OBJECT

 public:
  explicit CVRKRunScanDialog(int brokenStep, QWidget* parent = nullptr);
  // After OK: the typed number of scans.
  int GetScanCount() const { return m_nScanCount; }
  void accept() override;

 private:
  int m_nScanCount = 1;
  QLineEdit* m_pCount = nullptr;
};

class CVRKRunStepDialog : public CVRKRunStartDialog {
  Q_OBJECT

 public:
  explicit CVRKRunStepDialog(int brokenStep, QWidget* parent = nullptr);
  // After OK: the typed step, where the run ends.
  int GetEndStep() const { return m_nEndStep; }
  void accept() override;

 private:
  int m_nEndStep = 0;
  QLineEdit* m_pStep = nullptr;
};
