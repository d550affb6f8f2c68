/*
 * Shows two adjoining timer ranges in a 3 by 3 grid and lets the user move the border between
 * them. The cell editor applies rules that depend on the cell, then OnEndEditCell derives both
 * sides of the border from the one number and refreshes the grid.
 */
#include "param_form/forms/TimertGridGtrl.h"

#include "VRKParamData.h"
#include "param_form/forms/CommonFormRules.h"
#include "param_form/forms/InPlaceEdit.h"

namespace common_rules = kv::common_form;

namespace {

class TimerCellEdit : public kv::GridTextEdit {
 public:
  using kv::GridTextEdit::GridTextEdit;

 protected:
  QString RefuseTyped(const QString& candidate) const override {
    return common_rules::RefuseTimerTyped(Row(), Col(), candidate);
  }
  QString RefuseEnd(QString& text) const override {
    const QString refusal = common_rules::RefuseTimerEnd(Row(), Col(), text);
    // An empty text becomes "0" only after the rule has accepted it, so the rule still sees the
    // empty field.
    if (refusal.isEmpty() && text.isEmpty()) text = QStringLiteral("0");
    return refusal;
  }
};

}  // namespace

CTimertGridGtrl::CTimertGridGtrl(CVRKParamData* paramData, QWidget* parent) : ParamGrid(parent), data_(paramData) {
  SetGridSize(3, 3);
  const int widths[] = {100, 130, 130};
  const char* titles[] = {"TIMER", "START", "END"};
  for (int c = 0; c < 3; ++c) {
    SetFixedColumnWidth(c, widths[c]);
    SetCellText(0, c, QLatin1String(titles[c]));
  }
  SetCellText(1, 0, QStringLiteral("100ms"));
  SetCellText(2, 0, QStringLiteral("10ms"));
  // The start of the 100 ms range and the end of the 10 ms range are fixed.
  for (const auto& [row, col] : {std::pair{1, 1}, std::pair{2, 2}}) {
    SetCellReadOnly(row, col, true);
    SetCellColor(row, col, ReadOnlyColor());
  }
  setCurrentCell(common_rules::kLast100msRow, common_rules::kLast100msCol);
}

void CTimertGridGtrl::Refresh() {
  if (data_ == nullptr) return;
  // Words 0 to 3 fill the cells (1,1), (1,2), (2,1) and (2,2) in that order.
  for (int j = 0; j < 4; ++j) SetCellText(j / 2 + 1, j % 2 + 1, QString::number(data_->GetTimerAddressRange(j)));
}

kv::GridTextEdit* CTimertGridGtrl::CreateTextEditor(QWidget* parent, int row, int col, const QString& text,
                                                    int firstKey) {
  return new TimerCellEdit(this, parent, row, col, text, firstKey);
}

void CTimertGridGtrl::OnEndEditCell(int row, int col, const QString& text, int, int) {
  if (data_ == nullptr) return;
  const auto value = static_cast<unsigned short>(common_rules::NumberOf(text));
  if (row == common_rules::kLast100msRow && col == common_rules::kLast100msCol) {
    // Entering 199 as the last 100 ms timer makes 200 the first 10 ms timer; the other branch does
    // the reverse, so 200 there stores 199 here.
    data_->SetTimerAddressRange(0, 1, value);
    data_->SetTimerAddressRange(1, 0, static_cast<unsigned short>(value + 1));
  } else if (row == common_rules::kFirst10msRow && col == common_rules::kFirst10msCol) {
    data_->SetTimerAddressRange(0, 1, static_cast<unsigned short>(value - 1));
    data_->SetTimerAddressRange(1, 0, value);
  } else {
    return;
  }
  data_->MakeBin();
  data_->SetModified(1, 1);
  Refresh();
}
