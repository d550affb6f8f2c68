#pragma once
// "Change Present value" (template 19004): writes one bit or word value into
// the connected controller. The dialog stays open for further changes; only
// the Change button writes.

#include <QDialog>

class CVRKCommManager;
class CVRKDeviceContainer;
class CVRKDeviceEntity;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CVRKChangeValueDialog : public QDialog {
  Q_OBJECT

 public:
  CVRKChangeValueDialog(CVRKDeviceContainer* devices, CVRKCommManager* connection, CVRKDeviceEntity* device,
                        QWidget* parent = nullptr);

  CVRKDeviceEntity* GetDevice() const { return m_pDevice; }
  bool IsWordMode() const { return m_bWord; }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void SetMode(bool word);
  void ShowMode();
  // Resolves the typed name; false (and message 4021 when `warn`) for a
  // name that names no device of the mode's kind.
  bool ResolveName(bool warn);
  void OnChange();

  CVRKDeviceContainer* m_pDevices;
  CVRKCommManager* m_pConnection;
  bool m_bConnected;  // when the dialog opened
  CVRKDeviceEntity* m_pDevice = nullptr;
  bool m_bWord = false;
  int m_nBitValue = 0;

  QRadioButton* m_pBit = nullptr;
  QRadioButton* m_pWordRadio = nullptr;
  QLineEdit* m_pName = nullptr;
  QRadioButton* m_pOff = nullptr;
  QRadioButton* m_pOn = nullptr;
  QLineEdit* m_pValue = nullptr;
  QPushButton* m_pChange = nullptr;
};
