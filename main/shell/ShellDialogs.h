#pragma once
// The main program's small dialogs: program optimisation (220), the
// conversion progress (232, modeless), the project's registered
// information (233) and the print-program options (221). Control ids are
// the widgets' objectNames, OK "1" and Cancel "2".
//
//   CVRKProjectPrintDialog dialog(parent);
//   dialog.SetPrintCommand(57607);
//   if (dialog.exec() == QDialog::Accepted) Print(dialog.GetFromStep(), dialog.GetToStep());
//
// GUI thread only. Nothing here throws.

#include <QDialog>
#include <QString>

#include <vector>

#include "platform/settings.h"

class CVRKDocEntity;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QRadioButton;

// "Program Optimization": how the ladder is to be tidied.
class CVRKProgramOptimizeDialog : public QDialog {
 public:
  explicit CVRKProgramOptimizeDialog(QWidget* parent = nullptr);

  // 0 "Connect Ladder Line", 1 "Rearrange the ladder in order of mnemonic
  // code.", 2 "Clear NOP"; read after "Start" (accepted).
  int option = 0;
  int clearNop = 0;

  void accept() override;

 private:
  // The "Clear NOP" check box follows the chosen radio button.
  void OnOptionChosen(int id);

  QButtonGroup* options_;
  QCheckBox* clearNopBox_;
};

// "The conversion is currently proceeding.": a progress bar moved by
// UM_PROGRESS_STEP (lParam added), UM_PROGRESS_RESET (0) and
// UM_PROGRESS_RANGE (wParam to lParam); each returns 0.
class CVRKProgressDialog : public QDialog {
 public:
  explicit CVRKProgressDialog(QWidget* parent = nullptr);
  QProgressBar* GetProgressBar() const { return bar_; }

 protected:
  bool event(QEvent* event) override;

 private:
  QProgressBar* bar_;
};

// "Register Information": the project's property texts, the auto-save
// interval and the undo depth.
class CVRKProjectDetail : public QDialog {
 public:
  // The longest text of each box.
  static constexpr int kWriterLength = 30;
  static constexpr int kCompanyLength = 30;
  static constexpr int kTitleLength = 30;
  static constexpr int kDateLength = 20;
  static constexpr int kCommentLength = 40;
  static constexpr int kMaxNumber = 99;

  // The numbers are read from `profile` when the dialog is made.
  explicit CVRKProjectDetail(QWidget* parent = nullptr, const kv::Profile& profile = kv::Profile::windows());

  // Fills the boxes from the project's property record.
  void SetFromProject(const CVRKDocEntity& project);
  // The property takes date, title, writer, comment and company; the
  // program container is marked modified.
  void ApplyToProject(CVRKDocEntity& project) const;

  // OK: each text within its length, and whole in its field of the project
  // file (bytes of the code page, no character the code page lacks), and
  // both numbers 0 to 99, else a box and the dialog stays; then both
  // numbers go to the profile as "%d".
  void accept() override;

  QString writer, company, writtenDate, comment, title, seriesName, typeName;
  int saveInterval = 0;
  int undoCount = 10;

  // Runs the dialog for the project. -1 when cancelled (nothing changed);
  // else the property and the profile have the new values, `interval` the
  // interval, and the undo depth is returned.
  static int Run(CVRKDocEntity& project, int& interval, QWidget* parent = nullptr,
                 const kv::Profile& profile = kv::Profile::windows());

 private:
  void ShowValues();
  // The property's text boxes: the characters each takes, the bytes of the
  // code page the project file keeps of it.
  struct PropertyText {
    QLineEdit* edit;
    int length;
    int bytes;
  };
  std::vector<PropertyText> PropertyTexts() const;
  kv::Profile profile_;
  QLineEdit* writerEdit_;
  QLineEdit* companyEdit_;
  QLineEdit* dateEdit_;
  QLineEdit* commentEdit_;
  QLineEdit* titleEdit_;
  QLineEdit* intervalEdit_;
  QLineEdit* undoEdit_;
  QLabel* seriesLabel_;
  QLabel* typeLabel_;
};

// "Print Program": what to print and the step range.
class CVRKProjectPrintDialog : public QDialog {
 public:
  static constexpr int kPrint = 57607;
  static constexpr int kPreview = 57609;
  static constexpr int kLastStep = 99999;

  explicit CVRKProjectPrintDialog(QWidget* parent = nullptr);
  // 57607 print or 57609 preview; sets the texts.
  void SetPrintCommand(int command);
  int GetPrintCommand() const { return printCommand; }

  // OK closes only with one of the four boxes set; the values are read
  // from the controls.
  void accept() override;

  int ladderProgram = 1;
  int mnemonicProgram = 0;
  int parameter = 0;
  int comment = 0;
  int printRange = 0;  // 0 whole program, 1 parts
  int startStep = 0;
  int endStep = kLastStep;

 private:
  void OnRangeChosen(int range);
  void SetTexts();

  int printCommand = kPrint;
  QCheckBox* ladderBox_;
  QCheckBox* mnemonicBox_;
  QCheckBox* parameterBox_;
  QCheckBox* commentBox_;
  QGroupBox* group_;
  QRadioButton* whole_;
  QRadioButton* parts_;
  QLineEdit* startEdit_;
  QLineEdit* endEdit_;
};
