#pragma once
// The latch grid of the COMMON form: one row per latch tag of the module
// description with the columns "DEVICE", "Use", "Modify", "START" and "END".
// "Use" and "Modify" hold a check box each (both of row r named "8 + r");
// "START" and "END" show the tag's default range, the user's own range, or
// "****" while the device is not latched. Every click and every accepted
// edit stores the row as a latch entry of the parameter data, rebuilds the
// image and marks the parameters modified.

#include <QCheckBox>

#include <vector>

#include "param_form/forms/CommonFormRules.h"
#include "param_form/forms/InPlaceEdit.h"
#include "param_form/forms/ParamGrid.h"

class CVRKDeviceContainer;
class CVRKParamData;
class CVRKTagInfo;

class CLatchInPlaceCheck : public QCheckBox {
  Q_OBJECT

 public:
  CLatchInPlaceCheck(int row, int col, QWidget* parent);
  int Row() const { return row_; }
  int Col() const { return col_; }

 private:
  int row_;
  int col_;
};

// START or END of a latch row: digits only while typing; when it ends, an
// empty text is 0 and the number must lie in the device kind's word range
// and keep START at or below END.
class CLatchInPlaceEdit : public kv::GridTextEdit {
  Q_OBJECT

 public:
  CLatchInPlaceEdit(kv::ParamGrid* grid, QWidget* parent, int row, int col, const QString& text, int firstKey,
                    int start, int end, const QString& tagName, int firstWord, int lastWord);

 protected:
  QString RefuseTyped(const QString& candidate) const override;
  QString RefuseEnd(QString& text) const override;

 private:
  int start_;
  int end_;
  QString tagName_;
  int firstWord_;
  int lastWord_;
};

class CLatchGridCtrl : public kv::ParamGrid {
  Q_OBJECT

 public:
  enum Column { kDevice = 0, kUse = 1, kModify = 2, kStart = 3, kEnd = 4, kColumns = 5 };

  // Neither is owned; the map may be null.
  CLatchGridCtrl(CVRKParamData* paramData, CVRKDeviceContainer* deviceMap, QWidget* parent = nullptr);

  // Fills the rows from the tags and the latch entries of the data.
  void Fill();
  // The check box of a row's "Use" or "Modify" cell; null elsewhere.
  CLatchInPlaceCheck* CheckBox(int row, int col) const;
  const kv::common_form::LatchRow& Row(int row) const { return rows_.at(static_cast<std::size_t>(row - 1)); }

  kv::GridCellEditor CellEditor(int row, int col) override;
  kv::GridTextEdit* CreateTextEditor(QWidget* parent, int row, int col, const QString& text, int firstKey) override;

 signals:
  // A click on a row's check box, with the state it left.
  void latchCheckClicked(int row, int col, bool checked);

 protected:
  void OnEndEditCell(int row, int col, const QString& text, int lastKey, int value) override;

 private:
  void OnCheckClicked(int row, int col, bool checked);
  const CVRKTagInfo* RowTag(int row) const;
  const CVRKTagInfo* TagByName(const QString& name) const;
  void ShowRow(int row);
  void StoreRow(int row);

  CVRKParamData* data_;
  CVRKDeviceContainer* deviceMap_;
  std::vector<kv::common_form::LatchRow> rows_;
  std::vector<CLatchInPlaceCheck*> useBoxes_;     // children of their cells
  std::vector<CLatchInPlaceCheck*> modifyBoxes_;  // children of their cells
  // The bounds found for the editor being opened.
  QString pendingTagName_;
  int pendingFirstWord_ = 0;
  int pendingLastWord_ = 0;
};
