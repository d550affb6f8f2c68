#pragma once
// The EXTENSION parameter form (dialog 2000): a module and a module version
// for each of the sixteen user extension slots, "Settings" for the slot's
// I/O contacts, and a group showing the slots read from the controller with
// a "Copy" into the user slots. Row r shows user slot r - 1. Only row 1 can
// be changed by hand; rows 2 to 16 show their records and take part in the
// commit. The uploaded group, its "Settings" buttons and "Copy" are hidden,
// but filled at every initial update.
//
// Messages: UM_PARAM_SET_DATALIST (0: the CVRKParamData, 1: the device map;
// neither owned) answers 1; UM_PARAM_RELEASE_DATA writes the rows back and
// answers 1, or 0 when the image cannot be written (the window stays open);
// UM_PARAM_PARSE_UPLOAD refills the form; UM_PARAM_REFRESH_SLOTS rebuilds
// the image and refills the form; both answer 0.
//
// The form's own writes into its lists run no handler: the module handler
// runs only on the user's choice.

#include <QWidget>

#include <array>

#include "VRKParamFormView.h"
#include "param_form/forms/ExtSlotRules.h"

class CVRKDeviceContainer;
class CVRKModuleInfo;
class CVRKParamData;
class CVRKVersionInfo;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

class CVRKFVParamExtSlot : public QWidget, public IVRKParamFormView {
  Q_OBJECT
  Q_INTERFACES(IVRKParamFormView)

 public:
  static constexpr int kIdd = 2000;
  static constexpr int kCopy = 2035;

  explicit CVRKFVParamExtSlot(QWidget* parent = nullptr);
  ~CVRKFVParamExtSlot() override;

  static QWidget* CreateObject(QWidget* parent);

  void OnInitialUpdate() override;

  CVRKParamData* GetParamData() const { return data_; }
  CVRKDeviceContainer* GetDeviceMap() const { return deviceMap_; }

  // The commit: 1, or 0 when the image cannot be written.
  int ReleaseData();

  // Row k (0 to 15): the user's choice in the module list, "Settings", the
  // uploaded "Settings", as the controls run them.
  void OnModuleChosen(int row, int index);
  void OnSettings(int row);
  void OnUploadedSettings(int row);
  // "Copy": the slot copy dialog, modal.
  void OnCopy();

 protected:
  bool event(QEvent* event) override;

 private:
  struct Row {
    QComboBox* module = nullptr;
    QComboBox* version = nullptr;
    QPushButton* settings = nullptr;
    QLineEdit* uploadedModule = nullptr;
    QLineEdit* uploadedVersion = nullptr;
    QPushButton* uploadedSettings = nullptr;
    bool moduleChanged = false;  // the user chose in the module list
  };

  void BuildControls();
  void FillVersions(int row, const CVRKModuleInfo* module);
  CVRKModuleInfo* ShownModule(int row) const;
  CVRKVersionInfo* ShownVersion(int row) const;

  CVRKParamData* data_ = nullptr;
  CVRKDeviceContainer* deviceMap_ = nullptr;
  std::array<Row, kv::ext_slot::kRows> rows_;
  QGroupBox* uploadedGroup_ = nullptr;
  QPushButton* copy_ = nullptr;
};
