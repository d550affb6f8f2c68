#pragma once
// "Register INSERT BREAK POINT" (template 19017): the device (and for a new
// registration the number of consecutive devices) of a break point, with
// its condition: Off/On for a bit device, a value for a word device.

#include <QDialog>

#include <vector>

class CVRKDeviceContainer;
class CVRKDeviceEntity;
class QLineEdit;
class QRadioButton;

class CVRKBreakSetDevice : public QDialog {
  Q_OBJECT

 public:
  // isBit 1: a bit device (radios), 0: a word device (value edit). A preset
  // device is being edited: its name is shown and the count is disabled.
  CVRKBreakSetDevice(CVRKDeviceContainer* devices, int isBit, CVRKDeviceEntity* preset, quint32 condition,
                     QWidget* parent = nullptr);

  // After OK: the named device, its condition (0 Off / 1 On, or the value)
  // and the devices chosen in address order.
  CVRKDeviceEntity* GetDevice() const { return m_pDevice; }
  quint32 GetCondition() const { return m_nCondition; }
  const std::vector<CVRKDeviceEntity*>& GetChosen() const { return m_chosen; }

  void accept() override;

 private:
  CVRKDeviceContainer* m_pDevices;
  int m_nIsBit;
  CVRKDeviceEntity* m_pDevice;
  quint32 m_nCondition;
  std::vector<CVRKDeviceEntity*> m_chosen;

  QLineEdit* m_pName = nullptr;
  QLineEdit* m_pCount = nullptr;
  QLineEdit* m_pValue = nullptr;
  QRadioButton* m_pOff = nullptr;
  QRadioButton* m_pOn = nullptr;
};
