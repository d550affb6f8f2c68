#pragma once
// "Select the device" (dialog 3001): a device kind from a list and a device
// number typed, keyed on the keypad or stepped with the spin arrows, checked
// against the project's device map. After exec() returns Accepted the
// caller reads GetDeviceName(). Pages open it through kv::chooseDevice
// (DeviceChooser.h).
//
// The keypad buttons take no focus, so pressing one never runs the number
// field's focus-loss check. Return in the number field acts as OK.

#include <QDialog>
#include <QLineEdit>

#include <array>

#include "param_form/forms/DeviceSelection.h"

class QComboBox;
class QPushButton;
class QToolButton;

// A line edit that can turn Return into a command of its parent (level 0)
// or its parent's parent (level 1): the button of that window whose object
// name is the command id is clicked.
class CVRKEditEx : public QLineEdit {
  Q_OBJECT

 public:
  explicit CVRKEditEx(QWidget* parent = nullptr) : QLineEdit(parent) {}

  void SetEditBoxInfo(int enabled, int level, int commandId);
  int IsCommandEnabled() const { return enabled_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  int enabled_ = 0;
  int level_ = 0;
  int commandId_ = 1;
};

class CVRKDlgDevice : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kIdd = 3001;
  static constexpr int kKindList = 3015;
  static constexpr int kNumber = 3014;
  static constexpr int kSpin = 3018;
  static constexpr int kBack = 3009;
  static constexpr int kClear = 3013;
  // "0" to "9", then "A" to "F".
  static constexpr std::array<int, 16> kKeypad{3016, 3006, 3007, 3000, 3003, 3004, 3005, 3011,
                                               3012, 3002, 3020, 3021, 3022, 3008, 3017, 3019};

  explicit CVRKDlgDevice(QWidget* parent = nullptr);
  ~CVRKDlgDevice() override;

  // Before exec(): the kinds allowed (empty: all), bit (1) or word (0) mode,
  // the project's device map (not owned) and the initial device text.
  void InitDeviceDlg(const QStringList& allowed, int bitMode, CVRKDeviceContainer* map, const QString& initialText);

  QString GetDeviceName() const { return selection_.ChosenName(); }
  const kv::device_dialog::DeviceSelection& Selection() const { return selection_; }

  void accept() override;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OnInitDialog();
  void SetKeypad(int radix);
  void ShowField(const kv::device_dialog::FieldText& shown);
  void OnKeypad(QChar key);
  void OnBack();
  void OnClear();
  void OnKindChosen(int index);
  void OnSpin(bool up);
  int CheckNumber();
  void OnNumberFocusLost();

  kv::device_dialog::DeviceSelection selection_;
  bool initialised_ = false;
  bool okFlag_ = false;
  bool checking_ = false;  // a check is showing its box
  QComboBox* kinds_ = nullptr;
  CVRKEditEx* number_ = nullptr;
  std::array<QPushButton*, 16> keys_{};
};
