#pragma once
// "Change PLC Password" (template 17006): sets, changes or deletes the
// password code kept by the connected controller.
//
// The check of the previous password is made here, in the client: the
// controller itself does not enforce it. The dialog compares codes only;
// no password, code or frame holding one is shown or logged.

#include <QDialog>

class CVRKCommManager;
class CVRKMakeCommEx;
class CVRKOnline;
class QLineEdit;

class CVRKPasswordDialog : public QDialog {
  Q_OBJECT

 public:
  // The controller's code when it has no password.
  static constexpr quint64 kNoPassword = ~quint64{0};

  explicit CVRKPasswordDialog(CVRKCommManager* connection, QWidget* parent = nullptr);
  ~CVRKPasswordDialog() override;

  // The typed previous password matches the stored code: empty for a
  // controller without password, else the high half 0 and the low half
  // the text's code.
  static bool PreviousMatches(const QString& previous, quint64 stored);

  bool IsPasswordRead() const { return m_bPasswordRead; }
  bool HasPassword() const { return m_nStoredCode != kNoPassword; }

 protected:
  bool event(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void OnChange();
  void OnDelete();
  void Send(CVRKMakeCommEx* chain);
  void Mismatch();

  CVRKCommManager* m_pConnection;
  CVRKOnline* m_pOnline;
  quint64 m_nStoredCode = kNoPassword;
  bool m_bPasswordRead = false;

  QLineEdit* m_pPrevious = nullptr;
  QLineEdit* m_pNew = nullptr;
  QLineEdit* m_pVerify = nullptr;
};
