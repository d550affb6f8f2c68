#pragma once
// The "Interrupt" page of the I/O contact setting dialog (2012): a grid
// (CInterruptGridCtrl, id 2159) with one row per input the option file names
// and the input's "Type" chosen from the interrupt options, "Using
// Interrupt" (1017) and "Using Internal device" (1018) with the device edit
// 1019 (kind "M").
//
// Grid row j + 1 is input j, kept in the record as port 'A' + j / 8, input
// j % 8; inputs beyond 31 are shown without a type and never stored. A
// "Type" cell is edited with the grid's drop-down list; the chosen entry's
// code is stored when the list closes with a choice (Escape stores nothing).

#include "param_form/forms/ParamGrid.h"
#include "param_form/forms/ParamIOPage.h"

class CInterruptGridCtrl : public kv::ParamGrid {
  Q_OBJECT

 public:
  static constexpr int kNameWidth = 300;
  static constexpr int kTypeWidth = 120;

  // Neither the record nor the lists are owned.
  CInterruptGridCtrl(CVRKSlotInfo* record, const CObjArray* tags, const CObjArray* options,
                     QWidget* parent = nullptr);

  // Shows the names and the stored types.
  void Fill();
  // The use check's rule for the cells, with the device map's series and
  // type.
  void ApplyUse(bool used, int seriesCode, int typeCode);

  kv::GridCellEditor CellEditor(int row, int col) override;

 protected:
  void OnEndEditCell(int row, int col, const QString& text, int lastKey, int value) override;

 private:
  void SetTypeCell(int row, bool editable);
  QString OptionName(int code) const;

  CVRKSlotInfo* record_;
  const CObjArray* tags_;
  const CObjArray* options_;
};

class CParamIOInterruptDialog : public CParamIOPage {
  Q_OBJECT

 public:
  static constexpr int kIdd = 2012;
  static constexpr int kUseInterrupt = 1017;
  static constexpr int kUseDevice = 1018;
  static constexpr int kDeviceEdit = 1019;
  static constexpr int kGrid = 2159;

  explicit CParamIOInterruptDialog(QWidget* parent = nullptr);
  ~CParamIOInterruptDialog() override;

  bool CheckValid() override;
  CInterruptGridCtrl* Grid() const { return grid_; }

 protected:
  void OnInitDialog() override;

 private:
  void ApplyUse(bool used);
  void ApplyDeviceUse();

  QCheckBox* use_ = nullptr;
  QCheckBox* useDevice_ = nullptr;
  QWidget* placeholder_ = nullptr;
  CInterruptGridCtrl* grid_ = nullptr;
};
