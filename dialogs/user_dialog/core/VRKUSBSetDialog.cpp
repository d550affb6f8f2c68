/*
 * Builds a page whose two children, a list and a caption, are both hidden.
 */
#include "dialogs/user_dialog/core/VRKUSBSetDialog.h"

#include <QLabel>
#include <QListWidget>

CVRKUSBSetDialog::CVRKUSBSetDialog(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("17020"));
  auto* devices = new QListWidget(this);
  devices->setObjectName(QStringLiteral("17081"));
  devices->setGeometry(20, 50, 330, 120);
  // An explicit hide() lasts even when the parent is shown later.
  devices->hide();
  auto* label = new QLabel(QStringLiteral("USB device currently operating"), this);
  label->setGeometry(20, 20, 330, 24);
  label->hide();
}
