/*
 * Offers a two-step choice in which the selected series decides which types are listed. The
 * constructor loads the list and fills the series box, a change there refills the types, and
 * accept asks for confirmation once both are chosen.
 */
#include "dialogs/user_dialog/core/CVRKChangePLCDialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "dialogs/user_dialog/core/VRKUserDialogMessages.h"
#include "foundation/messages/VRKMessageMessages.h"
#include "foundation/messages/VRKMessageStr.h"
#include "platform/gui/dialog_buttons.h"

CVRKChangePLCDialog::CVRKChangePLCDialog(const QString& listPath, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("17000"));
  setWindowTitle(QStringLiteral("Change PLC type"));
  series_ = new QComboBox(this);
  series_->setObjectName(QStringLiteral("17000"));
  types_ = new QComboBox(this);
  types_->setObjectName(QStringLiteral("17001"));

  QStringList names;
  // If loading fails the series box stays empty, and accept then never gets past its first check.
  if (list_.LoadSeriesTypeList(listPath) == 1) {
    for (const auto& s : list_.GetSeriesList()) {
      if (s && s->valid == 1) names.append(s->name);
    }
  }
  names.sort();
  series_->addItems(names);
  // addItems selects the first name, so the selection is cleared to make the user choose. The
  // signal is connected afterwards, so this set-up does not trigger fillTypes.
  series_->setCurrentIndex(-1);
  connect(series_, &QComboBox::currentIndexChanged, this, [this] { fillTypes(); });

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("PLC series"), series_);
  form->addRow(QStringLiteral("PLC type"), types_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(kv::MakeOkCancelRow(
      this, nullptr, {.okText = QStringLiteral("확인(&O)"), .cancelText = QStringLiteral("취소(&C)")}));
}

void CVRKChangePLCDialog::fillTypes() {
  types_->clear();
  // The box holds sorted names whose positions do not match the loaded list, so the series is
  // looked up by its text. When none is found, the types stay empty.
  const CVRKPLCSeries* series = list_.FindSeries(series_->currentText());
  if (series == nullptr) return;
  QStringList names;
  for (const auto& t : list_.GetTypeList()) {
    if (t && t->valid == 1 && t->seriesCode == series->code) names.append(t->name);
  }
  names.sort();
  types_->addItems(names);
  types_->setCurrentIndex(-1);
}

void CVRKChangePLCDialog::accept() {
  // Without both choices OK does nothing and the dialog stays open.
  if (series_->currentIndex() < 0 || types_->currentIndex() < 0) return;
  CVRKMessageStr messages;
  // Yes accepts and No closes the dialog as rejected; any other answer, such as Cancel, returns to
  // the dialog with the choices intact.
  const int answer = messages.VRKMessageBox(VRKUserDialogMessages::kChangePLCConfirm, VRKMessageMessages::kCaption,
                                            this, kv::Buttons::YesNoCancel, kv::Icon::Question);
  if (answer == static_cast<int>(kv::Answer::Yes)) {
    QDialog::accept();
  } else if (answer == static_cast<int>(kv::Answer::No)) {
    QDialog::reject();
  }
}
