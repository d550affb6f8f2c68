#pragma once
// The timer/counter set-value dialogs of both program editors: 212 "Change
// T/C setting value" builds a list of word devices, one row each with the
// set value before and after the change; a double click on a row opens 213,
// where the new value of that row is typed. Nothing in the program, the
// device map or the controller is changed: "Change" only asks message 11005
// and "Display set-up value" does nothing. Control ids are the controls'
// objectNames.

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class CVRKDeviceContainer;

class CVRKTCChangeExDialog : public QDialog {
 public:
  static constexpr int kTemplateId = 213;
  static constexpr int kIdOk = 1;
  static constexpr int kIdCancel = 2;
  static constexpr int kIdDevice = 18040;
  static constexpr int kIdBefore = 1079;
  static constexpr int kIdAfter = 1080;

  explicit CVRKTCChangeExDialog(QWidget* parent = nullptr);
  ~CVRKTCChangeExDialog() override;

  // Shows the three texts and runs the dialog: kIdOk with m_strAfter taken
  // from its edit, or kIdCancel.
  int DoModal();

  QString m_strAfter;
  QString m_strBefore;
  QString m_strDevice;

 private:
  QLineEdit* m_pDevice;
  QLineEdit* m_pBefore;
  QLineEdit* m_pAfter;
};

class CVRKTCChangeDialog : public QDialog {
 public:
  static constexpr int kTemplateId = 212;
  static constexpr int kIdTarget1 = 1075;
  static constexpr int kIdTarget2 = 1076;
  static constexpr int kIdChange = 9181;
  static constexpr int kIdOk = 1;
  static constexpr int kIdDisplay = 1073;
  static constexpr int kIdDevice = 18040;
  static constexpr int kIdList = 18041;

  explicit CVRKTCChangeDialog(QWidget* parent = nullptr);
  ~CVRKTCChangeDialog() override;

  // Runs the dialog; the editors do not look at the result.
  int DoModal();

  // The device edit's text as a word device: a row at the end of the list
  // and the edit cleared; message 11004 when the text names none.
  void AddItem();
  // The first selected row's new value typed in dialog 213.
  void OnDblclkList();
  // Message 11005 when the list holds a row.
  void OnChange();

  // Set by the opening editor before the run; not owned.
  CVRKDeviceContainer* m_pDeviceMap = nullptr;
  // 1 while the device edit has the keyboard focus.
  int m_nDeviceFocus = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QRadioButton* m_pTarget1;
  QRadioButton* m_pTarget2;
  QPushButton* m_pChange;
  QPushButton* m_pOk;
  QPushButton* m_pDisplay;
  QLineEdit* m_pDevice;
  QTreeWidget* m_pList;
};
