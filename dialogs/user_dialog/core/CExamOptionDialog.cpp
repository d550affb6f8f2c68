/*
 * Edits one yes/no option through a checkbox that is loaded when the dialog is built and stored in
 * accept. The reject path is not overridden, so cancelling leaves the profile as it was.
 */
#include "dialogs/user_dialog/core/CExamOptionDialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/gui/dialog_buttons.h"
#include "platform/settings.h"

namespace {
const QString kSection = QStringLiteral("EXAM_OPTION");
const QString kKey = QStringLiteral("DUAL_COIL");
}  // namespace

CExamOptionDialog::CExamOptionDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("17017"));
  setWindowTitle(QStringLiteral("Checking Program Options"));
  auto* group = new QGroupBox(QStringLiteral("Options"), this);
  dualCoil_ = new QCheckBox(QStringLiteral("Process dual coil as error"), group);
  dualCoil_->setObjectName(QStringLiteral("17077"));
  auto* groupLayout = new QVBoxLayout(group);
  groupLayout->addWidget(dualCoil_);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addLayout(kv::MakeOkCancelRow(this));

  // A missing entry reads as 0 and leaves the box clear; any non-zero number ticks it, although
  // accept writes just 0 or 1.
  dualCoil_->setChecked(kv::Profile::application().readInt(kSection, kKey, 0) != 0);
}

void CExamOptionDialog::accept() {
  kv::Profile::application().writeInt(kSection, kKey, dualCoil_->isChecked() ? 1 : 0);
  QDialog::accept();
}
