#pragma once
// The "Device" dialog (165) of the variable window: a device, BIT or WORD,
// its variable name and its comment. The checks of OK live in
// kv::VarDescCheck, which needs no widgets.

#include <QDialog>
#include <QString>

class CVRKDeviceContainer;
class CVRKDeviceEntity;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kv {

// OK of the dialog, checked in order: the device must exist, then the
// variable name must be valid, not another device's, and it or the comment
// must be given, within their lengths. The first failure keeps the device
// map's error text and names the edit that gets the focus. On success the
// device takes the variable name and the comment.
struct VarDescCheck {
  enum class Field { None, Device, Variable };

  int ok = 0;
  Field focus = Field::None;
  QString error;                        // the device map's error text
  CVRKDeviceEntity* device = nullptr;   // the device found
  QString deviceName;                   // its name, on success

  static VarDescCheck Accept(CVRKDeviceContainer* map, const QString& deviceText, int isBit,
                             const QString& variableText, const QString& commentText);
};

}  // namespace kv

class CVRKVarDescDialog : public QDialog {
 public:
  static constexpr int kDialogId = 165;
  static constexpr int kDeviceEdit = 1027;
  static constexpr int kBitRadio = 1028;
  static constexpr int kWordRadio = 1029;
  static constexpr int kVariableEdit = 1031;
  static constexpr int kCommentEdit = 1033;
  static constexpr int kDeviceLimit = 10;
  static constexpr int kVariableLimit = 20;
  static constexpr int kCommentLimit = 30;

  explicit CVRKVarDescDialog(QWidget* parent = nullptr);

  // Set before InitDialog; read after OK.
  QString deviceText;
  QString variableText;
  QString commentText;
  int isBit = 1;
  CVRKDeviceContainer* deviceContainer = nullptr;  // input
  CVRKDeviceEntity* presetDevice = nullptr;        // input; on OK the device found

  // Puts the members into the controls: with a device text the device is
  // fixed (read-only, BIT and WORD disabled) and the focus goes to the
  // variable edit.
  void InitDialog();

  QLineEdit* DeviceEdit() const { return device_; }
  QLineEdit* VariableEdit() const { return variable_; }
  QLineEdit* CommentEdit() const { return comment_; }
  QRadioButton* BitRadio() const { return bit_; }
  QRadioButton* WordRadio() const { return word_; }
  QPushButton* OkButton() const { return ok_; }

  // OK: closes only when the entry passes every check.
  void accept() override;

 private:
  QLineEdit* device_ = nullptr;
  QRadioButton* bit_ = nullptr;
  QRadioButton* word_ = nullptr;
  QLineEdit* variable_ = nullptr;
  QLineEdit* comment_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};
