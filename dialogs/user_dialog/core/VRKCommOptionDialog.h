#pragma once
// The serial page of the communication kind dialog (17012): port, speed,
// parity and stop bits.

#include <QWidget>

#include "dialogs/user_dialog/core/CommSetup.h"

class QComboBox;

class CVRKCommOptionDialog : public QWidget {
 public:
  explicit CVRKCommOptionDialog(QWidget* parent = nullptr);

  // Fills the lists and shows the stored settings.
  void Open();
  // Writes what changed since Open (see kv::userdlg::writeSerial).
  void OnOK() const;
  // "S Series Default": parity EVEN, one stop bit.
  void SetSSeriesDefault();

  kv::userdlg::SerialChoice Choice() const;

 private:
  QComboBox* port_;
  QComboBox* speed_;
  QComboBox* parity_;
  QComboBox* stopBits_;
  kv::userdlg::StoredSerial stored_;
};
