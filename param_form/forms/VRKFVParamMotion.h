#pragma once
// The MOTION parameter form (dialog 2027) of the motion-capable controller
// types: the common configuration of the two axes, the action list and the
// pattern list in three grids, the two "Using Internal Device" options with
// their devices, and the build of the pattern data.
//
// Messages: UM_PARAM_SET_DATALIST (0: the CVRKParamData, 1: the project's
// CVRKDeviceContainer; neither owned) answers 1. UM_PARAM_RELEASE_DATA
// commits: the three grids are written into the motion lists and the image
// is rebuilt with the device map's series code; it answers 1, or 0 when the
// image could not be written. UM_PARAM_PARSE_UPLOAD reads the parameter
// buffer into the data and runs the initial update again, rebuilding the
// grids from the records; it answers 0.
//
// The initial update only shows what the data holds: it stores nothing and
// marks nothing. A click on an option box stores its flag and marks the
// parameters modified (notify 1); typing in a device edit, the Device
// button's choice and the emptying of an unchecked option's edit store the
// edit's device word (0 for an empty text or an unknown device).

#include <QWidget>

#include <memory>

#include "MotionActionOwner.h"
#include "VRKParamFormView.h"
#include "VRKParamMotionForm.h"

class CMotionActGridCtrl;
class CMotionCommonConfigGridCtrl;
class CMotionPatternGridCtrl;
class CVRKDeviceContainer;
class CVRKParamData;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

class CVRKFVParamMotion : public QWidget,
                          public IVRKParamFormView,
                          public IVRKParamMotionForm,
                          public MotionActionOwner {
  Q_OBJECT
  Q_INTERFACES(IVRKParamFormView IVRKParamMotionForm)

 public:
  // Control ids, used as the controls' object names.
  static constexpr int kIdd = 2027;
  static constexpr int kCommonGrid = 2166;
  static constexpr int kActGrid = 2163;
  static constexpr int kPatternGrid = 2165;
  static constexpr int kCheckGrammar = 1003;
  static constexpr int kCommonInSystem = 1005;
  static constexpr int kCommonDevice = 1001;
  static constexpr int kCommonDeviceButton = 2000;
  static constexpr int kActInSystem = 2167;
  static constexpr int kActDevice = 1002;
  static constexpr int kActDeviceButton = 2001;
  // The area the pattern grid is compiled into.
  static constexpr int kMotionDataCapacity = 131072;

  explicit CVRKFVParamMotion(QWidget* parent = nullptr);
  ~CVRKFVParamMotion() override;

  // The form's entry in the plug-in's form table.
  static QWidget* CreateObject(QWidget* parent);

  void OnInitialUpdate() override;
  int CheckMotionDownDataOption() override;
  // Compiles the pattern grid. On success the grids are committed, the
  // compiled data is stored, the image is rebuilt, the output window gets
  // the single line "Pattern string has been made correctly" and the
  // parameters are marked modified (notify 1): 1. On a compile error (the
  // compiler's messages stay in the output window) or when the image cannot
  // be written, the compiled data is emptied: 0.
  int MakeMotionData() override;
  // 1 when a data row of the action grid shows the number in column 0.
  int IsExistActNum(int number) const override;

  // Apply the state of box 1005 (2167) to its option; notify 0 shows it
  // only, notify 1 is a user's click (stores the flag, marks modified).
  void CommonEditChk(int notify);
  void ActEditChk(int notify);
  void StoreDataInCommonGrid();
  void StoreDataInActGrid();
  void StoreDataInPatternGrid();

  CVRKParamData* GetParamData() const { return data_; }
  CVRKDeviceContainer* GetDeviceMap() const { return deviceMap_; }
  CMotionCommonConfigGridCtrl* CommonGrid() const { return commonGrid_.get(); }
  CMotionActGridCtrl* ActGrid() const { return actGrid_.get(); }
  CMotionPatternGridCtrl* PatternGrid() const { return patternGrid_.get(); }

 protected:
  bool event(QEvent* event) override;

 private:
  struct Option {
    QCheckBox* box = nullptr;
    QLineEdit* edit = nullptr;
    QPushButton* button = nullptr;
  };

  void BuildControls();
  QWidget* OptionRow(Option& option, int boxId, int editId, int buttonId);
  void EditChk(bool common, int notify);
  void OnAddrBtn(bool common);
  void OnChangeAddrEdit(bool common);
  int Commit();
  int RebuildImage();
  // Puts `grid` where `old` (a placeholder or the previous grid) was.
  void PlaceGrid(QGroupBox* box, QWidget* old, QWidget* grid, int id, int visibleRows);

  CVRKParamData* data_ = nullptr;
  CVRKDeviceContainer* deviceMap_ = nullptr;

  Option common_;
  Option act_;
  QPushButton* checkGrammar_ = nullptr;
  QGroupBox* commonBox_ = nullptr;
  QGroupBox* actBox_ = nullptr;
  QGroupBox* patternBox_ = nullptr;
  // Stand-ins for the grids until the first update.
  QWidget* commonPlaceholder_ = nullptr;
  QWidget* actPlaceholder_ = nullptr;
  QWidget* patternPlaceholder_ = nullptr;

  std::unique_ptr<CMotionCommonConfigGridCtrl> commonGrid_;
  std::unique_ptr<CMotionActGridCtrl> actGrid_;
  std::unique_ptr<CMotionPatternGridCtrl> patternGrid_;
};
