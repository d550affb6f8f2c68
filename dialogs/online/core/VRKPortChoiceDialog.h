#pragma once
// The serial-port choice (template 21000): an editable list "COM1" to
// "COM32", preset from COMMUNICATION_SETUP/COMPORT of the application
// profile ("COM1" when absent); OK writes the port back only when it changed.

#include <QDialog>

class QComboBox;

class CVRKPortChoiceDialog : public QDialog {
  Q_OBJECT

 public:
  explicit CVRKPortChoiceDialog(QWidget* parent = nullptr);

  QString GetPort() const;

 private:
  void OnOK();

  QString m_strStored;
  QComboBox* m_pPort = nullptr;
};
