#pragma once
// The time-interrupt grid of the COMMON form: the periods of time interrupts
// 0 to 7 in 10 ms units, one row each.

#include "param_form/forms/InPlaceEdit.h"
#include "param_form/forms/ParamGrid.h"

class CVRKParamData;

// A period: digits only, at most 65535, checked on every typed character.
class CTIntInPlaceEdit : public kv::GridTextEdit {
  Q_OBJECT

 public:
  using kv::GridTextEdit::GridTextEdit;

 protected:
  QString RefuseTyped(const QString& candidate) const override;
  QString RefuseEnd(QString& text) const override;
};

class CTIntGridGtrl : public kv::ParamGrid {
  Q_OBJECT

 public:
  // Both columns take half of `width`.
  CTIntGridGtrl(CVRKParamData* paramData, int width, QWidget* parent = nullptr);

  // Shows the eight periods.
  void Refresh();

  kv::GridTextEdit* CreateTextEditor(QWidget* parent, int row, int col, const QString& text, int firstKey) override;

 protected:
  void OnEndEditCell(int row, int col, const QString& text, int lastKey, int value) override;

 private:
  CVRKParamData* data_;
};
