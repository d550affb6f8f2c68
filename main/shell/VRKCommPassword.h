#pragma once
// "Insert password" (dialog 214): asked before a program is read from a
// controller that keeps a password. The caller stores the 64-bit code the
// controller holds, then runs the dialog modally; OK closes it only when the
// typed password's code matches (the high 32 bits 0, the low 32 bits the
// code). A wrong password shows "암호가 틀렸습니다!" and the dialog stays.
//
// The check is made here, in the program; codes are never shown, written
// out or logged.

#include <QDialog>

class QLineEdit;

class CVRKCommPassword : public QDialog {
 public:
  explicit CVRKCommPassword(QWidget* parent = nullptr);

  void SetPasswordCode(quint64 code) { m_nCode = code; }
  // Whether the typed text opens a controller holding `code`.
  static bool Matches(const QString& typed, quint64 code);

  void accept() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  quint64 m_nCode = 0;
  QLineEdit* m_pEdit;
};
