#pragma once
// The OK and Cancel buttons of the system's dialogs, made in one place: OK
// named "1" and Cancel named "2" (the ids the dialogs' buttons have always
// had), OK first, children of the dialog. Cancel rejects the dialog; OK
// accepts it unless the dialog checks its fields first and connects OK
// itself.
//
//   layout->addLayout(kv::MakeOkCancelRow(this));          // stretch, OK, Cancel
//   layout->addWidget(kv::MakeOkCancelBox(this));          // in a QDialogButtonBox
//
//   kv::OkCancelButtons buttons;
//   layout->addLayout(kv::MakeOkCancelRow(this, &buttons, {.okAccepts = false}));
//   connect(buttons.ok, &QPushButton::clicked, this, &MyDialog::OnOK);
//
// GUI thread only.

#include <QString>

class QDialog;
class QDialogButtonBox;
class QHBoxLayout;
class QPushButton;

namespace kv {

struct OkCancelButtons {
  QPushButton* ok = nullptr;
  QPushButton* cancel = nullptr;
};

struct OkCancelOptions {
  QString okText = QStringLiteral("OK");
  QString cancelText = QStringLiteral("Cancel");
  // OK is the dialog's default button: Enter presses it.
  bool okDefault = true;
  // false: neither button becomes the default when it has the focus
  // (QPushButton::autoDefault), so Enter is left to the default button, if
  // any, or to the dialog.
  bool autoDefault = true;
  // false: OK does nothing until the caller connects its clicked signal.
  bool okAccepts = true;
  // false: Cancel does nothing until the caller connects its clicked signal
  // (a dialog that ends with a result of its own).
  bool cancelRejects = true;
};

// The two buttons alone, for a dialog that places them itself.
OkCancelButtons MakeOkCancelButtons(QDialog* dialog, const OkCancelOptions& options = {});

// A row with the two buttons at its right end (a stretch, OK, Cancel). The
// buttons are stored in `made` when it is given.
QHBoxLayout* MakeOkCancelRow(QDialog* dialog, OkCancelButtons* made = nullptr, const OkCancelOptions& options = {});

// A button box with OK in the accept role and Cancel in the reject role;
// the box's accepted and rejected signals accept and reject the dialog
// (accepted only when the options let OK accept).
QDialogButtonBox* MakeOkCancelBox(QDialog* dialog, OkCancelButtons* made = nullptr,
                                  const OkCancelOptions& options = {});

}  // namespace kv
