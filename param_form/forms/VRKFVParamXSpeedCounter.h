#pragma once
// The high-speed counter form (dialog 2035): phase, mode, match values and
// input ports of the two counter channels in one grid, and an optional
// internal M device. It edits the counter block the parameter data keeps in
// memory; the block is not part of the parameter image.
//
// Messages: UM_PARAM_SET_DATALIST (0: the CVRKParamData, 1: the project's
// CVRKDeviceContainer; neither owned) answers 1 and takes the block from the
// data; UM_PARAM_RELEASE_DATA stores the grid and rebuilds the image,
// answering 1; UM_PARAM_PARSE_UPLOAD answers 1 with data set, else 0;
// kCounterEdited (posted by the grid after an accepted edit) stores the grid
// and marks the parameters modified.
//
// The initial update runs once and writes quietly: it runs no handler and
// marks nothing.

#include <QWidget>

#include "VRKParamFormView.h"
#include "param_form/forms/ParamGrid.h"
#include "param_form/forms/XSpeedCounterRules.h"

class CVRKDeviceContainer;
class CVRKParamData;
class QCheckBox;
class QLineEdit;
class QPushButton;
struct XSpeedCounterBlock;

// The counter grid: which editor a cell opens and what ending an edit does.
class CGridGtrlEx : public kv::ParamGrid {
  Q_OBJECT

 public:
  static constexpr int kListId = 2186;
  static constexpr int kEditId = 2187;
  // Posted to the form after every accepted edit.
  static constexpr int kCounterEdited = 2260;

  explicit CGridGtrlEx(QWidget* form, QWidget* parent = nullptr);

  // The grid's texts, and writing them (row count included) back.
  kv::xcounter::GridTexts Texts() const;
  void SetTexts(const kv::xcounter::GridTexts& texts);
  void SetLeftHeader();

  kv::GridCellEditor CellEditor(int row, int col) override;
  bool EndsOpenLists() const override { return false; }

 protected:
  void OnEndEditCell(int row, int col, const QString& text, int lastKey, int value) override;

 private:
  QWidget* form_;
};

class CVRKFVParamXSpeedCounter : public QWidget, public IVRKParamFormView {
  Q_OBJECT
  Q_INTERFACES(IVRKParamFormView)

 public:
  static constexpr int kIdd = 2035;
  static constexpr int kGridId = 2185;
  static constexpr int kUseDeviceId = 2186;
  static constexpr int kDeviceButtonId = 2187;
  static constexpr int kDeviceEditId = 2188;
  static constexpr quint16 kDefaultDeviceCode = 136;

  explicit CVRKFVParamXSpeedCounter(QWidget* parent = nullptr);
  ~CVRKFVParamXSpeedCounter() override;

  static QWidget* CreateObject(QWidget* parent);

  void OnInitialUpdate() override;
  void SetLeftHeader();
  void SetGridData();
  void OnWMUReleaseParamData();

  CVRKParamData* GetParamData() const { return data_; }
  XSpeedCounterBlock* Block() const { return block_; }
  CGridGtrlEx* Grid() const { return grid_; }

 protected:
  bool event(QEvent* event) override;

 private:
  void OnChkUseMDev();
  void OnBnClickedBtnXcountDev();

  CVRKParamData* data_ = nullptr;
  CVRKDeviceContainer* deviceMap_ = nullptr;
  XSpeedCounterBlock* block_ = nullptr;
  bool initialised_ = false;
  CGridGtrlEx* grid_ = nullptr;
  QCheckBox* useDevice_ = nullptr;
  QPushButton* deviceButton_ = nullptr;
  QLineEdit* deviceEdit_ = nullptr;
};
