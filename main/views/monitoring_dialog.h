#pragma once
// "Register Monitor Device" (dialog 273): the device name or a range "A-B",
// the section it is read as, and a list of the project's variables to pick
// a device from. OK ("Register") checks the input with
// kv::CheckMonitorDeviceInput; a refusal shows its text and keeps the
// dialog open.

#include <QDialog>

#include <vector>

class CVRKDeviceContainer;
class CVRKDeviceEntity;
class QComboBox;
class QLineEdit;
class QRadioButton;

class CVRKDialogMonitorDeviceReg : public QDialog {
 public:
  static constexpr int kBitRadio = 1120;
  static constexpr int kWordRadio = 1121;
  static constexpr int kDoubleWordRadio = 1122;
  static constexpr int kDeviceEdit = 1123;
  static constexpr int kVariableList = 1124;
  static constexpr int kMaxNameLength = 17;

  // The inputs are read when the dialog is made: the device map (not
  // owned), the device to preset (or null) and the section (0 to 2).
  CVRKDialogMonitorDeviceReg(CVRKDeviceContainer* deviceContainer, CVRKDeviceEntity* presetDevice, int section,
                             QWidget* parent = nullptr);

  int GetSection() const { return section_; }
  QString GetDeviceName() const;
  // The devices to register after OK, in order (not owned).
  const std::vector<CVRKDeviceEntity*>& GetSelectedDevices() const { return selectedDevices_; }

  // A variable of the list was chosen (its index).
  void OnVariableChosen(int index);
  void accept() override;

 private:
  void SetSection(int section);
  int ReadSection() const;

  CVRKDeviceContainer* deviceContainer_;
  int section_ = 0;
  std::vector<CVRKDeviceEntity*> selectedDevices_;
  QRadioButton* radios_[3] = {};
  QLineEdit* deviceEdit_ = nullptr;
  QComboBox* variables_ = nullptr;
};
