#pragma once
// The timer grid of the COMMON form: the first and last 100 ms and 10 ms
// timers. Only the last 100 ms timer (1,2) and the first 10 ms timer (2,1)
// can be edited, and the two ranges always join: an accepted entry sets both
// words, rebuilds the image, marks the parameters modified and re-reads the
// four cells.

#include "param_form/forms/ParamGrid.h"

class CVRKParamData;

class CTimertGridGtrl : public kv::ParamGrid {
  Q_OBJECT

 public:
  explicit CTimertGridGtrl(CVRKParamData* paramData, QWidget* parent = nullptr);

  // Shows the timer range words 0 to 3.
  void Refresh();

  kv::GridTextEdit* CreateTextEditor(QWidget* parent, int row, int col, const QString& text, int firstKey) override;

 protected:
  void OnEndEditCell(int row, int col, const QString& text, int lastKey, int value) override;

 private:
  CVRKParamData* data_;
};
