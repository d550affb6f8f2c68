#pragma once
// The pages of the I/O contact setting dialog share this base: the working
// slot record, the device map and the dialog's option lists (none owned),
// the tab index, the validity check with its error text, the device field
// and the keys. Every control writes into the record at once, and only on
// the user's act (a check box's click, a list's activation, an edit losing
// the focus): filling a page stores nothing.
//
// Keys: Enter and Escape never press a button. On a combo box whose list is
// closed they are swallowed; on any other control they make it lose and
// regain the focus (a device edit runs its lookup) and are swallowed.
//
// The register pages (matrix, 7-segment, SIO) share CParamIORegisterPage: a
// use check box 2039 that stores the use flag and enables every other
// control, register lists that select the entry with the stored code and
// store the chosen entry's code, a "Device Extensions" check box that stores
// its flag, and a device field. List 2041 is the output register whose ports
// take part in the port-conflict check.

#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <vector>

#include "foundation/device_map/ObjArray.h"
#include "param_form/forms/IoContactRules.h"
#include "param_form/model/VRKXMLParamIO.h"

class CVRKDeviceContainer;
class CVRKSlotInfo;
class CVRKTagInfo;
class QCheckBox;
class QComboBox;
class QKeyEvent;
class QPushButton;

// The sixteen option lists of the dialog, in CVRKXMLParamIO's list order.
using IoOptionLists = std::array<CObjArray, CVRKXMLParamIO::kListCount>;

// What a page asks of its dialog.
class CParamIOPageHost {
 public:
  virtual ~CParamIOPageHost() = default;
  // The port-conflict check for the asking function (kMatrixFunction,
  // kSevenSegFunction or kSioFunction).
  virtual int CheckPortConflict(int asking) = 0;
};

namespace kv::io_contact {

// Enter and Escape as the dialog and its pages take them: true when the key
// was one of them (and is swallowed). `scope` is the page or the dialog.
bool HandleEnterEscape(QWidget* scope, QKeyEvent* event);

}  // namespace kv::io_contact

// A device edit: reports every loss of the focus.
class CIoDeviceEdit : public QLineEdit {
  Q_OBJECT

 public:
  using QLineEdit::QLineEdit;

  // Loses and regains the focus (reported as a loss even when the window is
  // not active).
  void LoseAndRegainFocus();

 signals:
  void focusLost();

 protected:
  void focusOutEvent(QFocusEvent* event) override;
};

class CParamIOPage : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kDeviceButton = 1003;

  CParamIOPage(QWidget* parent, int templateId, kv::io_contact::PageKind kind);
  ~CParamIOPage() override;

  kv::io_contact::PageKind Kind() const { return kind_; }
  void SetTabIndex(int index) { tabIndex_ = index; }
  int GetTabIndex() const { return tabIndex_; }

  // Hands over the working record, the device map, the option lists and the
  // dialog (none owned; the host may be null), then fills the page.
  void Attach(CVRKSlotInfo* record, CVRKDeviceContainer* map, const IoOptionLists* lists, CParamIOPageHost* host);

  // True, or false with the error text set.
  virtual bool CheckValid() = 0;
  QString GetErrorText() const { return error_; }

 protected:
  // Fills the controls from the record; runs once Attach has the data.
  virtual void OnInitDialog() = 0;

  const CObjArray& List(int list) const;
  CVRKDeviceContainer* Map() const { return map_; }
  int SeriesCode() const;
  int TypeCode() const;
  int AskPortConflict(int asking) const { return host_ != nullptr ? host_->CheckPortConflict(asking) : 0; }

  // The device field: an edit with that id and the "Device" button. The
  // getters and setters name the record's members.
  struct DeviceMembers {
    int (CVRKSlotInfo::*code)() const;
    int (CVRKSlotInfo::*address)() const;
    void (CVRKSlotInfo::*setCode)(int);
    void (CVRKSlotInfo::*setAddress)(int);
  };
  void MakeDeviceField(int editId, const QStringList& kinds, DeviceMembers members);
  CIoDeviceEdit* DeviceEdit() const { return deviceEdit_; }
  QPushButton* DeviceButton() const { return deviceButton_; }
  void EnableDeviceField(bool enabled);
  // The stored device's name into the edit.
  void ShowDevice();
  // The edit's text into the record (the lost-focus step).
  void ApplyDevice();
  // "Device": the chooser with the field's kinds and the edit's text.
  void ChooseDevice();

  // A check box with that id and text.
  QCheckBox* MakeCheck(int id, const QString& text);
  // A drop-down list with that id.
  QComboBox* MakeList(int id);
  // Fills a list with the entries of `list` at `indexes` (item data: the
  // index into the list) and selects the first with `code`, or nothing.
  void FillList(QComboBox* box, int list, const std::vector<int>& indexes, int code);
  void FillList(QComboBox* box, int list, int code);
  // The option entry a list has selected, or null.
  const CVRKTagInfo* Selected(const QComboBox* box, int list) const;

  void keyPressEvent(QKeyEvent* event) override;

  CVRKSlotInfo* record_ = nullptr;
  QString error_;

 private:
  kv::io_contact::PageKind kind_;
  int tabIndex_ = 0;
  CVRKDeviceContainer* map_ = nullptr;
  const IoOptionLists* lists_ = nullptr;
  CParamIOPageHost* host_ = nullptr;
  CIoDeviceEdit* deviceEdit_ = nullptr;
  QPushButton* deviceButton_ = nullptr;
  QStringList deviceKinds_;
  DeviceMembers deviceMembers_{};
};

class CParamIORegisterPage : public CParamIOPage {
  Q_OBJECT

 public:
  static constexpr int kUseCheck = 2039;
  static constexpr int kOutputRegister = 2041;

  // The output register's selected entry, or null.
  const CVRKTagInfo* SelectedOutputEntry() const;

 protected:
  struct RegisterSpec {
    int id;
    const char* text;
    int list;
    int (CVRKSlotInfo::*get)() const;
    void (CVRKSlotInfo::*set)(int);
  };
  struct Spec {
    int templateId;
    kv::io_contact::PageKind kind;
    const char* useText;
    int (CVRKSlotInfo::*getUsed)() const;
    void (CVRKSlotInfo::*setUsed)(int);
    std::vector<RegisterSpec> registers;
    int extensionId;
    int (CVRKSlotInfo::*getExtension)() const;
    void (CVRKSlotInfo::*setExtension)(int);
    int editId;
    QStringList kinds;
    DeviceMembers device;
    const char* editNote;  // shown after the edit, or null
  };

  CParamIORegisterPage(QWidget* parent, Spec spec);

  void OnInitDialog() override;
  // Fills one register list; the 7-segment page ties SEG to COM.
  virtual void FillRegister(const RegisterSpec& reg, QComboBox* box);
  // The user chose an entry of a register list.
  virtual void OnRegisterChosen(const RegisterSpec& reg, QComboBox* box, int index);

  bool IsUsed() const;
  QComboBox* Register(int id) const;
  const RegisterSpec* SpecOf(int id) const;
  void EnableControls(bool used);

  Spec spec_;
  QCheckBox* use_ = nullptr;
  QCheckBox* extension_ = nullptr;
  std::vector<QComboBox*> lists_;
};
