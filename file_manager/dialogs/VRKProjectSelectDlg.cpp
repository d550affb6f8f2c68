/*
 * Builds a dialog with two buttons, each tied to a handler that stores its constant in the public
 * choice field and then closes the dialog with accept(). Both buttons give the same dialog result,
 * so the caller has to read choice to tell them apart.
 */
#include "file_manager/dialogs/VRKProjectSelectDlg.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "file_manager/dialogs/DialogSupport.h"

CVRKProjectSelectDlg::CVRKProjectSelectDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("dialog10001"));
  setWindowTitle(QStringLiteral("Project selection"));
  setFont(dialogs::dialogFont());
  setModal(true);

  auto* newProject = new QPushButton(QStringLiteral("New Project"), this);
  newProject->setObjectName(QStringLiteral("10000"));
  auto* openProject = new QPushButton(QStringLiteral("Open Project"), this);
  openProject->setObjectName(QStringLiteral("10001"));
  connect(newProject, &QPushButton::clicked, this, &CVRKProjectSelectDlg::OnNewProject);
  connect(openProject, &QPushButton::clicked, this, &CVRKProjectSelectDlg::OnOpenProject);

  auto* layout = new QHBoxLayout(this);
  layout->addWidget(newProject);
  layout->addWidget(openProject);
}

CVRKProjectSelectDlg::~CVRKProjectSelectDlg() = default;

void CVRKProjectSelectDlg::OnNewProject() {
  // Set before accept(), because slots run by accept() may already read it.
  choice = kNewProject;
  accept();
}

void CVRKProjectSelectDlg::OnOpenProject() {
  choice = kOpenProject;
  accept();
}
