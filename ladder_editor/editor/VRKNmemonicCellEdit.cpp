#include "ladder_editor/editor/VRKNmemonicCellEdit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMetaObject>
#include <QResizeEvent>

#include "ladder_editor/editor/LadderCommentEdit.h"
#include "ladder_editor/editor/QtPainter.h"
#include "ladder_editor/editor/VRKNmemonicEditor.h"
#include "platform/gui/code_page_limit.h"
#include "platform/message_traits.h"

CVRKNmCellEdit::CVRKNmCellEdit(CVRKNmemonicCellEdit* owner) : QLineEdit(owner), m_pOwner(owner) {
  setObjectName(QStringLiteral("9001"));
  setFrame(false);
}

void CVRKNmCellEdit::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !(event->modifiers() & Qt::ControlModifier)) {
    m_pOwner->OnEnter();
    return;
  }
  if (key == Qt::Key_Escape) {
    m_pOwner->OnEscape();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void CVRKNmCellEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // Only a move to another window ends the edit; a popup (the edit's own
  // context menu) does not.
  if (event->reason() == Qt::PopupFocusReason) return;
  // Closed already (Enter, Escape): nothing to cancel.
  if (!m_pOwner->isVisible()) return;
  const QWidget* now = QApplication::focusWidget();
  if (now != nullptr && now->window() == window()) return;
  QPointer<CVRKNmemonicCellEdit> owner(m_pOwner);
  QMetaObject::invokeMethod(
      m_pOwner,
      [owner]() {
        if (!owner.isNull()) owner->OnFocusLost();
      },
      Qt::QueuedConnection);
}

CVRKNmemonicCellEdit::CVRKNmemonicCellEdit(CVRKNmemonicEditor* editor, const QString& text)
    : QDialog(editor, Qt::Tool | Qt::FramelessWindowHint), m_pEditor(editor), m_pEdit(new CVRKNmCellEdit(this)) {
  setObjectName(QStringLiteral("9082"));
  setModal(false);
  kv::FontSpec font;
  font.face = QStringLiteral("Gulimche");
  font.height = 11;
  m_pEdit->setFont(kv::QtFontFor(font));
  m_pEdit->setText(text);
  // The same entry takes a rung comment (the rung-comment command): it takes
  // no more than a rung comment keeps, and no instruction line is longer.
  m_pEdit->setMaxLength(kv::LadderCommentEdit::kRungCommentLimit);
}

CVRKNmemonicCellEdit::~CVRKNmemonicCellEdit() = default;

void CVRKNmemonicCellEdit::SetRungCommentRow(int row) {
  m_nRungCommentRow = row;
  if (row < 0) return;
  kv::LimitToCodePageBytes(m_pEdit, kv::LadderCommentEdit::kRungCommentBytes);
  m_pEdit->setMaxLength(kv::LadderCommentEdit::kRungCommentLimit);
}

void CVRKNmemonicCellEdit::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  m_pEdit->setGeometry(0, 0, width(), height() + 5);
}

void CVRKNmemonicCellEdit::OnEnter() {
  if (m_pEditor.isNull()) return;
  QString text = m_pEdit->text();
  if (m_nRungCommentRow >= 0) {
    // A rung comment: nothing typed changes nothing, and a text the file
    // cannot keep whole changes nothing either.
    const QString refusal = kv::LadderCommentEdit::RefusalFor(text, kv::LadderCommentEdit::kRungComment);
    if (!refusal.isEmpty()) {
      kv::ShowRefusal(m_pEdit, refusal);
      return;
    }
    const int row = m_nRungCommentRow;
    Close();
    if (!text.trimmed().isEmpty()) {
      m_pEditor->AddRungComment(row, text);
      m_pEditor->Redraw();
    }
    return;
  }
  const int answer = kv::send<kv::wm::UM_TOOLBAR_COMBO_TEXT>(m_pEditor.data(), 0, &text);
  if (answer == -1) {
    m_pEdit->setFocus();
    m_pEdit->setCursorPosition(static_cast<int>(m_pEdit->text().size()));
    return;
  }
  Close();
  QPointer<CVRKNmemonicEditor> editor = m_pEditor;
  QMetaObject::invokeMethod(
      editor.data(),
      [editor]() {
        if (!editor.isNull()) editor->CheckOnlineDownload();
      },
      Qt::QueuedConnection);
}

void CVRKNmemonicCellEdit::OnEscape() { Close(); }

void CVRKNmemonicCellEdit::Close() {
  hide();
  // The typing goes on in the list.
  if (!m_pEditor.isNull()) {
    m_pEditor->activateWindow();
    m_pEditor->setFocus(Qt::OtherFocusReason);
  }
}

void CVRKNmemonicCellEdit::OnFocusLost() {
  QPointer<CVRKNmemonicEditor> editor = m_pEditor;
  if (editor.isNull()) return;
  QPointer<CVRKNmemonicCellEdit> self(this);
  QMetaObject::invokeMethod(
      editor.data(),
      [editor, self]() {
        // A cell editor opened since then is not this one's to cancel.
        if (!editor.isNull() && !self.isNull() && editor->GetCellEditor() == self.data()) editor->CancelNMCellEdit();
      },
      Qt::QueuedConnection);
}
