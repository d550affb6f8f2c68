/*
 * Builds a non-modal progress window in the constructor and lets Create show it, so a caller may
 * set up the bar before or after it appears.
 */
#include "dialogs/union_dialog/VRKIsWorkingDialog.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

CVRKIsWorkingDialog::CVRKIsWorkingDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QString::number(kIdd));
  setWindowTitle(QStringLiteral("작업중"));
  auto* text = new QLabel(QStringLiteral("작업중"), this);
  text->setObjectName(QString::number(kText));
  progress_ = new QProgressBar(this);
  progress_->setObjectName(QString::number(kProgress));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text);
  layout->addWidget(progress_);
  setModal(false);
}

int CVRKIsWorkingDialog::Create(int, QWidget* parent) {
  // setParent hides the widget and would reset its window flags, so the current flags are passed
  // along and show follows.
  if (parent != nullptr && parent != parentWidget()) setParent(parent, windowFlags());
  setModal(false);
  show();
  return 1;
}
