#pragma once
// The numeric cell editor of the MOTION form's common and action grids
// (control id 8). Every character typed is let in and the whole text is then
// checked against the cell's rule (MotionFormRules.h): a failed check shows
// its message while the editor stays open with the text, and marks the edit
// for restoring; a later character that passes clears the mark. Leaving the
// cell with the mark set puts the previous text back. The start-speed row
// also refuses a value below 30 when it is left; an empty text is stored as
// "0". Alt key combinations are swallowed.

#include "param_form/forms/InPlaceEdit.h"
#include "param_form/forms/MotionFormRules.h"
#include "param_form/forms/ParamGrid.h"

class CMotionInPlaceEdit : public kv::GridTextEdit {
  Q_OBJECT

 public:
  static constexpr int kControlId = 8;

  CMotionInPlaceEdit(kv::ParamGrid* grid, QWidget* parent, int row, int col, const QString& text, int firstKey,
                     kv::motion_form::CellRule rule);

  kv::motion_form::CellRule Rule() const { return rule_; }
  // Set while the text failed a check; leaving then restores the previous text.
  bool Restoring() const { return restore_; }

  void EndEdit(int lastKey) override;

 protected:
  QString RefuseEnd(QString& text) const override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  kv::motion_form::CellRule rule_;
  bool restore_ = false;
};
