/*
 * Shows the time-interrupt periods as grid text and writes an edited one back to the parameter
 * data. The cell editor refuses bad text before OnEndEditCell stores it, so the narrowing to 16
 * bits there relies on that check.
 */
#include "param_form/forms/TIntGridGtrl.h"

#include <QScrollBar>

#include "VRKParamData.h"
#include "param_form/forms/CommonFormRules.h"

namespace common_rules = kv::common_form;

QString CTIntInPlaceEdit::RefuseTyped(const QString& candidate) const { return common_rules::RefuseTimeInterrupt(candidate); }

QString CTIntInPlaceEdit::RefuseEnd(QString& text) const {
  // The text is changed through the reference, so a cleared cell ends as "0".
  if (text.isEmpty()) text = QStringLiteral("0");
  return common_rules::RefuseTimeInterrupt(text);
}

CTIntGridGtrl::CTIntGridGtrl(CVRKParamData* paramData, int width, QWidget* parent) : ParamGrid(parent), data_(paramData) {
  // The extra row holds the titles, so interrupt n sits in row n + 1.
  SetGridSize(CVRKParamData::kTimeInterruptCount + 1, 2);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  SetFixedColumnWidth(0, width / 2);
  SetFixedColumnWidth(1, width / 2);
  SetCellText(0, 0, QStringLiteral("Interrupt"));
  SetCellText(0, 1, QStringLiteral("Time(*10ms)"));
  for (int r = 1; r <= CVRKParamData::kTimeInterruptCount; ++r)
    SetCellText(r, 0, QString::asprintf("TINT%d (Time Interrupt%d)", r - 1, r - 1));
}

void CTIntGridGtrl::Refresh() {
  if (data_ == nullptr) return;
  for (int r = 1; r <= CVRKParamData::kTimeInterruptCount; ++r)
    SetCellText(r, 1, QString::number(data_->GetTimeIntrruptTime(r - 1)));
}

kv::GridTextEdit* CTIntGridGtrl::CreateTextEditor(QWidget* parent, int row, int col, const QString& text,
                                                  int firstKey) {
  return new CTIntInPlaceEdit(this, parent, row, col, text, firstKey);
}

void CTIntGridGtrl::OnEndEditCell(int row, int col, const QString& text, int, int) {
  if (data_ == nullptr || col != 1 || row < 1 || row > CVRKParamData::kTimeInterruptCount) return;
  SetCellText(row, col, text);
  // Row 3 shows TINT2 and writes index 2. The image is rebuilt after the store, so that it
  // contains the new period.
  data_->SetTimeIntrruptTime(row - 1, static_cast<unsigned short>(common_rules::NumberOf(text)));
  data_->MakeBin();
  data_->SetModified(1, 1);
}
