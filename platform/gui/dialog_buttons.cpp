/*
 * Builds a dialog's OK and Cancel as bare buttons, as a row or inside a button box. One helper
 * sets names and default behaviour for all three; accepting and rejecting hang on the buttons'
 * clicked signals for the first two and on the box's own signals for the third.
 */
#include "platform/gui/dialog_buttons.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPushButton>

namespace kv {

namespace {

void SetUpOkCancel(const OkCancelButtons& buttons, const OkCancelOptions& options) {
  buttons.ok->setObjectName(QStringLiteral("1"));
  buttons.cancel->setObjectName(QStringLiteral("2"));
  // Push buttons in a QDialog are auto-default from the start, so only switching it off needs
  // code.
  if (!options.autoDefault) {
    buttons.ok->setAutoDefault(false);
    buttons.cancel->setAutoDefault(false);
  }
  if (options.okDefault) buttons.ok->setDefault(true);
}

}  // namespace

OkCancelButtons MakeOkCancelButtons(QDialog* dialog, const OkCancelOptions& options) {
  OkCancelButtons buttons{new QPushButton(options.okText, dialog), new QPushButton(options.cancelText, dialog)};
  SetUpOkCancel(buttons, options);
  if (options.okAccepts) QObject::connect(buttons.ok, &QPushButton::clicked, dialog, &QDialog::accept);
  if (options.cancelRejects) QObject::connect(buttons.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  return buttons;
}

QHBoxLayout* MakeOkCancelRow(QDialog* dialog, OkCancelButtons* made, const OkCancelOptions& options) {
  const OkCancelButtons buttons = MakeOkCancelButtons(dialog, options);
  // The layout has no parent until the caller adds it to one; the buttons already belong to the
  // dialog.
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(buttons.ok);
  row->addWidget(buttons.cancel);
  if (made != nullptr) *made = buttons;
  return row;
}

QDialogButtonBox* MakeOkCancelBox(QDialog* dialog, OkCancelButtons* made, const OkCancelOptions& options) {
  auto* box = new QDialogButtonBox(dialog);
  // The box creates the buttons itself and orders them by role, following the platform's style.
  const OkCancelButtons buttons{box->addButton(options.okText, QDialogButtonBox::AcceptRole),
                                box->addButton(options.cancelText, QDialogButtonBox::RejectRole)};
  SetUpOkCancel(buttons, options);
  if (options.okAccepts) QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  if (options.cancelRejects) QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  if (made != nullptr) *made = buttons;
  return box;
}

}  // namespace kv
