#include "ladder_editor/editor/VRKTovicCommentDlg.h"

#include <QAbstractScrollArea>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QResizeEvent>
#include <QTextCursor>

#include <cmath>

#include "ladder_editor/editor/DiagramEditor.h"
#include "Painter.h"
#include "ladder_editor/editor/QtPainter.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "platform/message_traits.h"

namespace {

// Line breaks of a stored or pasted text as the edit keeps them (LF).
QString ToEditBreaks(QString text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

// The most of `text` (LF breaks) that fits in `room` units, a break counting
// two; never half a surrogate pair.
QString FitUnits(const QString& text, int room) {
  int used = 0;
  qsizetype keep = 0;
  while (keep < text.size()) {
    const QChar c = text.at(keep);
    const bool pair = c.isHighSurrogate() && keep + 1 < text.size() && text.at(keep + 1).isLowSurrogate();
    const int units = c == QLatin1Char('\n') ? 2 : (pair ? 2 : 1);
    if (used + units > room) break;
    used += units;
    keep += pair ? 2 : 1;
  }
  return text.left(keep);
}

int UnitsOf(const QString& text) { return static_cast<int>(text.size() + text.count(QLatin1Char('\n'))); }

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

int CVRKTovicCommentEdit::Room() const {
  QString selected = textCursor().selectedText();
  selected.replace(QChar(QChar::ParagraphSeparator), QLatin1Char('\n'));
  return m_nLimitText - (Units() - UnitsOf(selected));
}

void CVRKTovicCommentEdit::InsertLimited(const QString& text) {
  const QString fitted = FitUnits(text, Room());
  if (fitted.isEmpty()) return;  // nothing fits: refused, the selection stays
  insertPlainText(fitted);
  ensureCursorVisible();
}

bool CVRKTovicCommentEdit::event(QEvent* e) {
  // Delete and Backspace edit the text; no shortcut of the editor or the
  // main program may take them.
  if (e->type() == QEvent::ShortcutOverride) {
    const auto* key = static_cast<QKeyEvent*>(e);
    if (key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace) {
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
  limited.setCommitString(FitUnits(ToEditBreaks(e->commitString()), Room()), e->replacementStart(),
                          e->replacementLength());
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

bool CVRKTovicCommentDlg::SetUp(CDiagramEditor* editor, QWidget* parent) {
  m_pOwner = editor != nullptr ? static_cast<QWidget*>(editor) : parent;
  QWidget* host = editor != nullptr ? editor->viewport() : parent;
  if (host == nullptr) return false;
  setParent(host);
  QFrame::hide();
  ApplyZoomFont();
  return true;
}

void CVRKTovicCommentDlg::Setup(CVRKLadderCmtViewManager* views, int value, CDiagramEntityContainer* container,
                                int limit, int line, int column, int kind, double zoom, CDiagramEditor* editor,
                                int u1, int u2, int u3, int u4) {
  m_edit.Setup(views, value, dynamic_cast<CVRKLadderEntityContainer*>(container), limit, line, column, kind, zoom, editor, u1, u2, u3, u4);
  m_pEdit->SetLimitText(limit);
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
