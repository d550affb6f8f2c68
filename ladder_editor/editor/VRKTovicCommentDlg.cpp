#include "ladder_editor/editor/VRKTovicCommentDlg.h"

#include <QAbstractScrollArea>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QResizeEvent>
#include <QTextCursor>

#include <algorithm>
#include <cmath>

#include "Painter.h"
#include "foundation/messages/VRKMessageMessages.h"
#include "foundation/messages/VRKMessageStr.h"
#include "ladder_editor/editor/QtPainter.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "platform/codepage.h"
#include "platform/gui/code_page_limit.h"
#include "platform/message_traits.h"

namespace {

// Line breaks of a stored or pasted text as the edit keeps them (LF).
QString ToEditBreaks(QString text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

// What of a text (LF breaks) goes into the edit, and why the rest does not.
struct CommentFit {
  QString kept;
  QString refusal;  // empty when all of it went in
};

// The most of `text` that fits in `room` units and `byteRoom` bytes of the
// code page (no byte limit when negative), a break counting two of each,
// of a field of `limit` units and `byteLimit` bytes; never half a surrogate
// pair.
CommentFit FitEntry(const QString& text, int room, int byteRoom, int limit, int byteLimit) {
  int used = 0;
  int bytes = 0;
  qsizetype keep = 0;
  CommentFit fit;
  while (keep < text.size()) {
    const QChar c = text.at(keep);
    const bool pair = c.isHighSurrogate() && keep + 1 < text.size() && text.at(keep + 1).isLowSurrogate();
    const bool lineBreak = c == QLatin1Char('\n');
    const int units = lineBreak ? 2 : (pair ? 2 : 1);
    const QString character = text.mid(keep, pair ? 2 : 1);
    // A character the code page lacks is taken here and refused when the
    // comment is committed, where the whole text is judged and stays to be
    // mended; it counts as two bytes meanwhile.
    int characterBytes = 2;
    if (!lineBreak) {
      const kv::CodePageFit form = kv::FitCodePageField(character, 2);
      if (form.verdict != kv::CodePageFit::kNoCodePageForm) characterBytes = static_cast<int>(form.bytes);
    }
    if (used + units > room) {
      fit.refusal = kv::LadderCommentEdit::TooManyCharactersText(limit);
      break;
    }
    if (byteRoom >= 0 && bytes + characterBytes > byteRoom) {
      fit.refusal = kv::TooLongRefusalText(byteLimit);
      break;
    }
    used += units;
    bytes += characterBytes;
    keep += pair ? 2 : 1;
  }
  fit.kept = text.left(keep);
  return fit;
}

int UnitsOf(const QString& text) { return static_cast<int>(text.size() + text.count(QLatin1Char('\n'))); }

// The bytes the text takes stored (a break as CR LF).
int BytesOf(const QString& text) {
  QString stored = text;
  stored.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  return static_cast<int>(MultiByteFromWide(stored).size());
}

}  // namespace

// ---------------------------------------------------------------- the edit

CVRKTovicCommentEdit::CVRKTovicCommentEdit(QWidget* parent) : QPlainTextEdit(parent) {
  setObjectName(QStringLiteral("18035"));
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setTabChangesFocus(false);
}

void CVRKTovicCommentEdit::SetLimitText(int limit) { m_nLimitText = limit < 0 ? 0 : limit; }

void CVRKTovicCommentEdit::SetLimitBytes(int bytes) { m_nLimitBytes = bytes; }

QString CVRKTovicCommentEdit::Text() const {
  QString text = toPlainText();
  text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  return text;
}

void CVRKTovicCommentEdit::SetText(const QString& text) {
  setPlainText(ToEditBreaks(text));
  moveCursor(QTextCursor::End);
}

int CVRKTovicCommentEdit::Units() const { return UnitsOf(toPlainText()); }

QString CVRKTovicCommentEdit::Selected() const {
  QString selected = textCursor().selectedText();
  selected.replace(QChar(QChar::ParagraphSeparator), QLatin1Char('\n'));
  return selected;
}

int CVRKTovicCommentEdit::Room() const { return m_nLimitText - (Units() - UnitsOf(Selected())); }

int CVRKTovicCommentEdit::ByteRoom() const {
  if (m_nLimitBytes < 0) return -1;
  return std::max(0, m_nLimitBytes - (BytesOf(toPlainText()) - BytesOf(Selected())));
}

QString CVRKTovicCommentEdit::Fitted(const QString& text) {
  const CommentFit fit = FitEntry(text, Room(), ByteRoom(), m_nLimitText, m_nLimitBytes);
  // What is not taken is said where it was typed.
  if (!fit.refusal.isEmpty()) kv::ShowRefusal(this, fit.refusal);
  return fit.kept;
}

void CVRKTovicCommentEdit::InsertLimited(const QString& text) {
  const QString fitted = Fitted(text);
  if (fitted.isEmpty()) return;  // nothing fits: refused, the selection stays
  insertPlainText(fitted);
  ensureCursorVisible();
}

bool CVRKTovicCommentEdit::event(QEvent* e) {
  // Delete and Backspace edit the text and Escape closes the popup; no
  // shortcut of the editor or the main program may take them.
  if (e->type() == QEvent::ShortcutOverride) {
    const auto* key = static_cast<QKeyEvent*>(e);
    if (key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Escape) {
      e->accept();
      return true;
    }
  }
  return QPlainTextEdit::event(e);
}

void CVRKTovicCommentEdit::keyPressEvent(QKeyEvent* e) {
  const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
  if (enter) {
    if (e->modifiers() & Qt::ControlModifier) {
      InsertLimited(QStringLiteral("\n"));
    } else if (auto* popup = dynamic_cast<CVRKTovicCommentDlg*>(parentWidget())) {
      popup->Commit(1);
    }
    e->accept();
    return;
  }
  if (e->key() == Qt::Key_Escape) {
    if (auto* popup = dynamic_cast<CVRKTovicCommentDlg*>(parentWidget())) popup->Cancel();
    e->accept();
    return;
  }
  if (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) {
    e->accept();
    return;
  }
  const QString typed = e->text();
  const bool printable = !typed.isEmpty() && typed.at(0).isPrint() &&
                         !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
  if (printable) {
    InsertLimited(typed);
    e->accept();
    return;
  }
  QPlainTextEdit::keyPressEvent(e);
}

void CVRKTovicCommentEdit::focusOutEvent(QFocusEvent* e) {
  QPlainTextEdit::focusOutEvent(e);
  // The edit's own context menu takes no focus from it.
  if (e->reason() == Qt::PopupFocusReason) return;
  if (parentWidget() != nullptr) kv::postMessage(parentWidget(), CVRKTovicCommentDlg::kEditFocusLost);
}

void CVRKTovicCommentEdit::insertFromMimeData(const QMimeData* source) {
  if (source == nullptr || !source->hasText()) return;
  InsertLimited(ToEditBreaks(source->text()));
}

void CVRKTovicCommentEdit::inputMethodEvent(QInputMethodEvent* e) {
  if (e->commitString().isEmpty()) {
    QPlainTextEdit::inputMethodEvent(e);
    return;
  }
  QInputMethodEvent limited(e->preeditString(), e->attributes());
  limited.setCommitString(Fitted(ToEditBreaks(e->commitString())), e->replacementStart(), e->replacementLength());
  QPlainTextEdit::inputMethodEvent(&limited);
  e->accept();
}

// ---------------------------------------------------------------- the popup

CVRKTovicCommentDlg::CVRKTovicCommentDlg(QWidget* parent)
    : QFrame(parent), m_pEdit(new CVRKTovicCommentEdit(this)) {
  setObjectName(QStringLiteral("9062"));
  setFrameShape(QFrame::Box);
  setLineWidth(1);
  setAutoFillBackground(true);
  QFont dialogFont = kv::QtFontFor(kv::FontSpec{QStringLiteral("Gulimche"), 0});
  dialogFont.setPointSize(10);
  setFont(dialogFont);
  m_timer.setSingleShot(true);
  m_timer.setInterval(kRepaintDelayMs);
  QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
    m_timer.stop();
    RepaintOwner();
  });
  QFrame::hide();
  ApplyZoomFont();
}

CVRKTovicCommentDlg::~CVRKTovicCommentDlg() = default;

bool CVRKTovicCommentDlg::SetUp(kv::CommentPopupHost* editor, QWidget* parent) {
  m_pOwner = editor != nullptr ? editor->CommentPopupOwner() : parent;
  QWidget* host = editor != nullptr ? editor->CommentPopupSurface() : parent;
  if (host == nullptr) return false;
  setParent(host);
  QFrame::hide();
  ApplyZoomFont();
  return true;
}

void CVRKTovicCommentDlg::Setup(CVRKLadderCmtViewManager* views, int value, CDiagramEntityContainer* container,
                                int limit, int line, int column, int kind, double zoom, kv::CommentPopupHost* editor,
                                int u1, int u2, int u3, int u4) {
  m_edit.Setup(views, value, dynamic_cast<CVRKLadderEntityContainer*>(container), limit, line, column, kind, zoom, editor != nullptr ? editor->CommentPopupOwner() : nullptr, u1, u2, u3, u4);
  m_pEdit->SetLimitText(limit);
  m_pEdit->SetLimitBytes(kv::LadderCommentEdit::FieldBytes(kind));
  m_pEdit->SetText(m_edit.OpeningText());
}

void CVRKTovicCommentDlg::LoadText() { m_pEdit->SetText(m_edit.LoadText()); }

void CVRKTovicCommentDlg::ApplyZoomFont() {
  const int height = static_cast<int>(std::lround(m_edit.Zoom() * 12.0));
  m_pEdit->setFont(kv::QtFontFor(kv::FontSpec{QStringLiteral("Arial"), -height}));
}

void CVRKTovicCommentDlg::ShowAt(const QRect& rect) {
  setGeometry(rect);
  raise();
  show();
  m_pEdit->setFocus(Qt::OtherFocusReason);
  m_edit.SetActive(1);
  ApplyZoomFont();
}

void CVRKTovicCommentDlg::Hide() {
  QFrame::hide();
  setWindowTitle(QString());
  m_edit.SetActive(0);
  if (m_pOwner != nullptr) m_pOwner->setFocus(Qt::OtherFocusReason);
  StartTimer(kRepaintDelayMs);
}

void CVRKTovicCommentDlg::SetText(const QString& text) { m_pEdit->SetText(text); }

void CVRKTovicCommentDlg::StartTimer(int milliseconds) {
  m_timer.setInterval(milliseconds);
  m_timer.start();
}

void CVRKTovicCommentDlg::RepaintOwner() {
  if (m_pOwner == nullptr) return;
  if (auto* area = qobject_cast<QAbstractScrollArea*>(m_pOwner.data()))
    area->viewport()->update();
  else
    m_pOwner->update();
}

void CVRKTovicCommentDlg::Commit(int byEnter) {
  switch (m_edit.Commit(m_pEdit->Text(), byEnter)) {
    case kv::LadderCommentEdit::Outcome::kNothing: return;
    case kv::LadderCommentEdit::Outcome::kRefused:
      // Nothing was written: the text stays in the popup to be mended, and
      // the popup says why (a focus that went elsewhere comes back to it).
      if (byEnter == 1) {
        kv::ShowRefusal(m_pEdit, m_edit.Refusal());
        return;
      }
      CVRKMessageStr().VRKMessageBox(m_edit.Refusal(), VRKMessageMessages::kCaption, m_pOwner.data());
      if (isVisible()) {
        m_pEdit->setFocus(Qt::OtherFocusReason);
        kv::ShowRefusal(m_pEdit, m_edit.Refusal());
      }
      return;
    case kv::LadderCommentEdit::Outcome::kDeleted:
      Hide();
      RepaintOwner();
      return;
    case kv::LadderCommentEdit::Outcome::kStored:
      m_pEdit->SetText(QString());
      Hide();
      RepaintOwner();
      return;
  }
}

void CVRKTovicCommentDlg::Cancel() {
  m_edit.Cancel();
  m_pEdit->SetText(QString());
  Hide();
  RepaintOwner();
}

bool CVRKTovicCommentDlg::event(QEvent* e) {
  if (e->type() == kv::WindowMessageEvent::eventType()) {
    auto* message = static_cast<kv::WindowMessageEvent*>(e);
    if (message->message() == kEditFocusLost) {
      // A loss the edit has made up for since (the popup was shown again)
      // commits nothing.
      if (m_edit.IsActive() != 0 && !m_pEdit->hasFocus()) Commit(0);
      e->accept();
      return true;
    }
  }
  return QFrame::event(e);
}

void CVRKTovicCommentDlg::resizeEvent(QResizeEvent* e) {
  QFrame::resizeEvent(e);
  m_pEdit->setGeometry(contentsRect());
}

void CVRKTovicCommentDlg::keyPressEvent(QKeyEvent* e) {
  // Keys the edit leaves stay in the popup: none reaches the editor below.
  e->accept();
}
