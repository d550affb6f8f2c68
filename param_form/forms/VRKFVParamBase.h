#pragma once
// The COMMON parameter form (dialog 2014): the controller-wide settings of
// one project's parameter data. Every accepted change goes into the data at
// once, rebuilds the parameter image and marks the parameters modified;
// there is no separate commit.
//
// Messages: UM_PARAM_SET_DATALIST (0: the CVRKParamData, 1: the project's
// CVRKDeviceContainer; neither owned) answers 1; UM_PARAM_RELEASE_DATA
// answers 1 and does nothing else; UM_PARAM_PARSE_UPLOAD reads the parameter
// buffer into the data and runs the initial update again, answering 0.
//
// The form's own writes into its controls (the initial update, a refused
// value written back) run no handler; the initial update ends by marking the
// parameters not modified (SetModified(0, 0)), so a freshly shown or parsed
// form counts as unchanged. The parameter window keeps its project's earlier
// state across the opening.

#include <QWidget>

#include <memory>

#include "VRKParamFormView.h"

class CVRKDeviceContainer;
class CVRKParamData;
class CLatchGridCtrl;
class CTimertGridGtrl;
class CTIntGridGtrl;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;

class CVRKFVParamBase : public QWidget, public IVRKParamFormView {
  Q_OBJECT
  Q_INTERFACES(IVRKParamFormView)

 public:
  // Control ids, used as the controls' object names.
  static constexpr int kIdd = 2014;
  static constexpr int kTimeDriven = 1005;
  static constexpr int kScanPeriod = 1001;
  static constexpr int kDebugOutput = 1024;
  static constexpr int kDebugRealTime = 1006;
  static constexpr int kDebugAfterScan = 1007;
  static constexpr int kExtStopMode = 2024;
  static constexpr int kExtRunOnly = 2025;
  static constexpr int kDefaultFilter = 2045;
  static constexpr int kLatchGrid = 2160;
  static constexpr int kTimerGrid = 2159;
  static constexpr int kTimeInterruptGrid = 2158;
  static constexpr int kGridWidth = 362;

  explicit CVRKFVParamBase(QWidget* parent = nullptr);
  ~CVRKFVParamBase() override;

  // The form's entry in the plug-in's form table.
  static QWidget* CreateObject(QWidget* parent);

  void OnInitialUpdate() override;

  CVRKParamData* GetParamData() const { return data_; }
  CVRKDeviceContainer* GetDeviceMap() const { return deviceMap_; }
  CLatchGridCtrl* LatchGrid() const { return latchGrid_.get(); }
  CTimertGridGtrl* TimerGrid() const { return timerGrid_.get(); }
  CTIntGridGtrl* TimeInterruptGrid() const { return tintGrid_.get(); }

 protected:
  bool event(QEvent* event) override;

 private:
  void BuildControls();
  void Changed(int lParam);
  void OnTimeDrivenClicked(bool checked);
  void ApplyScanPeriod();
  void OnDebugOutputClicked(bool checked);
  void SetDebugMode(int mode);
  void SetExtCondition(int condition);
  void OnDefaultFilterChosen(int index);

  CVRKParamData* data_ = nullptr;
  CVRKDeviceContainer* deviceMap_ = nullptr;

  QCheckBox* timeDriven_ = nullptr;
  QLineEdit* scanPeriod_ = nullptr;
  QCheckBox* debugOutput_ = nullptr;
  QRadioButton* debugRealTime_ = nullptr;
  QRadioButton* debugAfterScan_ = nullptr;
  QRadioButton* extStopMode_ = nullptr;
  QRadioButton* extRunOnly_ = nullptr;
  QComboBox* defaultFilter_ = nullptr;
  QGroupBox* latchBox_ = nullptr;
  QGroupBox* timerBox_ = nullptr;
  QGroupBox* tintBox_ = nullptr;

  std::unique_ptr<CLatchGridCtrl> latchGrid_;
  std::unique_ptr<CTimertGridGtrl> timerGrid_;
  std::unique_ptr<CTIntGridGtrl> tintGrid_;
};
