// The diagnostic list windows: conversion array (9071) and real-time
// instruction list (9051).

#include "ladder_editor/editor/VRKDiagnosticWindows.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

#include "ladder_editor/editor/QtPainter.h"
#include "platform/gui/dialog_buttons.h"

namespace {

// Size 10 "Gulimche", with the drawing's fallbacks.
QFont DialogFont() {
  // The size is set in points afterwards, which replaces whatever size the font spec led to.
  QFont font = kv::QtFontFor(kv::FontSpec{QStringLiteral("Gulimche"), 0, 400, false, false});
  font.setPointSize(10);
  return font;
}

// The list and the OK (1) and Cancel (2) buttons.
QListWidget* BuildListDialog(QDialog* dialog, const QString& id, const QString& title, const QString& listId) {
  dialog->setObjectName(id);
  dialog->setWindowTitle(title);
  dialog->setFont(DialogFont());
  // The dialog is the parent and deletes the list, so the returned pointer must not be deleted or
  // used after the dialog is gone.
  auto* list = new QListWidget(dialog);
  list->setObjectName(listId);
  QHBoxLayout* buttons = kv::MakeOkCancelRow(dialog);
  auto* layout = new QVBoxLayout(dialog);
  layout->addWidget(list);
  layout->addLayout(buttons);
  dialog->resize(420, 320);
  return list;
}

class ListWindowFactory : public VRKNmemonicListDialogFactory {
 public:
  std::unique_ptr<CVRKNmemonicListDialog> Create(CVRKLadderCmtNMManager* owner) override {
    auto window = std::make_unique<CVRKNmemonicListWindow>();
    window->SetOwner(owner);
    // The flag must be set before show(), because Qt hides a visible widget when its window flags
    // change.
    window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    window->move(0, 350);
    window->show();
    return window;
  }
};

class LadderArrayWindow : public VRKLadderArrayDialogHook {
 public:
  void ShowLadderArray(const QStringList& lines) override {
    // The dialog lives on the stack and exec() returns only once it is closed, so the pointer to
    // the caller's lines stays valid for as long as the dialog may read it.
    CVRKLadderArrayDlg dialog(QApplication::activeWindow());
    dialog.SetStringArray(&lines);
    dialog.exec();
  }
};

}  // namespace

// ---------------------------------------------------------------- 9071

CVRKLadderArrayDlg::CVRKLadderArrayDlg(QWidget* parent) : QDialog(parent) {
  m_list = BuildListDialog(this, QStringLiteral("9071"), QStringLiteral("Ladder array in memory"),
                           QStringLiteral("9072"));
}

void CVRKLadderArrayDlg::showEvent(QShowEvent* event) {
  // Filling happens once: a later show, for example after hiding, does not append the same lines
  // again. The flag is set even without an array, so strings must be supplied before the first
  // show.
  if (!m_filled && m_pStrings != nullptr) m_list->addItems(*m_pStrings);
  m_filled = true;
  QDialog::showEvent(event);
}

// ---------------------------------------------------------------- 9051

CVRKNmemonicListWindow::CVRKNmemonicListWindow(QWidget* parent) : QDialog(parent) {
  m_list = BuildListDialog(this, QStringLiteral("9051"), QStringLiteral("Real-time mnenomic demo window"),
                           QStringLiteral("9061"));
}

CVRKNmemonicListWindow::~CVRKNmemonicListWindow() = default;

void CVRKNmemonicListWindow::ResetContent() { m_list->clear(); }

void CVRKNmemonicListWindow::done(int result) {
  // The owner is taken out of the member first, so if closing leads back into done(), the second
  // pass finds null and neither notifies the owner nor schedules deletion twice.
  CVRKLadderCmtNMManager* owner = m_pOwner;
  m_pOwner = nullptr;
  QDialog::done(result);
  if (owner != nullptr) {
    // The owner lets go; the window is then its own.
    owner->NmemonicListDialogClose();
    // Deletion waits for the event loop, since this may run inside a signal of one of the window's
    // own buttons. A window without an owner is only closed here and stays with whoever made it.
    deleteLater();
  }
}

// ---------------------------------------------------------------- registration

namespace kv {

void RegisterDiagnosticWindows(bool install) {
  // The two hooks are static because the setters receive raw pointers that must stay valid after
  // this function returns. Repeated installs hand over the same objects.
  static ListWindowFactory factory;
  static LadderArrayWindow arrayWindow;
  SetNmemonicListDialogFactory(install ? &factory : nullptr);
  SetLadderArrayDialogHook(install ? &arrayWindow : nullptr);
}

}  // namespace kv
