/*
 * Keeps a line edit's text within a byte count of the code page and says why input was refused.
 * The event filter looks at a key, paste or input-method commit before the edit cuts it to its
 * maximum length; validate looks at the text afterwards and takes characters away before the
 * cursor until it fits. Both end in Refuse, which records the message and shows it as a balloon at
 * the parent widget. The last balloon is kept in one shared state, which ShownRefusal compares
 * with the tooltip on screen.
 */
#include "platform/gui/code_page_limit.h"

#include <QAbstractScrollArea>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QToolTip>

#include <algorithm>

#include "platform/codepage.h"

namespace kv {

namespace {

// How long a refusal stays by its field.
constexpr int kRefusalShownMs = 6000;

// The refusal shown now: what ShownRefusal gives while its field lives.
struct ShownRefusalState {
  QPointer<QWidget> field;
  QString text;
};

ShownRefusalState& shownRefusal() {
  static ShownRefusalState state;
  return state;
}

QString generalCharacterText() {
  return QStringLiteral("The character %1 cannot be stored in the project file.");
}

// Where a balloon points: the text cursor of an edit, else the middle.
QPoint refusalPoint(QWidget* field) {
  if (auto* line = qobject_cast<QLineEdit*>(field)) {
    const QRect cursor = line->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    return line->mapToGlobal(cursor.bottomLeft());
  }
  // The cursor rectangle of this edit is in viewport coordinates, so the viewport, not the edit,
  // has to map it.
  if (auto* text = qobject_cast<QPlainTextEdit*>(field)) {
    const QRect cursor = text->cursorRect();
    return text->viewport()->mapToGlobal(cursor.bottomLeft());
  }
  return field->mapToGlobal(field->rect().center());
}

}  // namespace

// A negative count becomes 0, which only an empty text fits. With a parent that is not a line edit
// there is no event filter, and validate alone does the work.
CodePageLimit::CodePageLimit(int bytes, QObject* parent) : QValidator(parent), bytes_(bytes < 0 ? 0 : bytes) {
  if (auto* edit = qobject_cast<QLineEdit*>(parent)) edit->installEventFilter(this);
}

void CodePageLimit::Refuse(const QString& text) const {
  lastRefusal_ = text;
  if (auto* field = qobject_cast<QWidget*>(parent())) ShowRefusal(field, lastRefusal_);
}

// Only watches: the event goes on to the edit whether or not a refusal was shown.
bool CodePageLimit::eventFilter(QObject* watched, QEvent* event) {
  auto* edit = qobject_cast<QLineEdit*>(watched);
  if (edit == nullptr || edit != parent() || edit->isReadOnly()) return QValidator::eventFilter(watched, event);
  QString incoming;
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->matches(QKeySequence::Paste)) {
      if (const QClipboard* clipboard = QGuiApplication::clipboard()) incoming = clipboard->text();
    } else if (!(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
               !key->text().isEmpty() && key->text().at(0).isPrint()) {
      incoming = key->text();
    }
  } else if (event->type() == QEvent::InputMethod) {
    incoming = static_cast<QInputMethodEvent*>(event)->commitString();
  }
  if (!incoming.isEmpty()) {
    // The insertion replaces the selection, so selected characters do not count. With a maximum of
    // 30, a text of 28 with 3 selected and 6 coming in gives 25 + 6 = 31, which is refused.
    const qsizetype kept = edit->text().size() - edit->selectedText().size();
    if (kept + incoming.size() > edit->maxLength()) {
      if (!tooLong_.isEmpty()) {
        Refuse(tooLong_);
      } else if (edit->maxLength() < bytes_) {
        Refuse(QStringLiteral("The text is too long: it takes up to %1 characters.").arg(edit->maxLength()));
      } else {
        Refuse(TooLongRefusalText(bytes_));
      }
    }
  }
  return QValidator::eventFilter(watched, event);
}

bool CodePageLimit::Fits(const QString& text) const {
  const QByteArray stored = MultiByteFromWide(text);
  // The conversion stops at a character without a code-page form (and a
  // zero character ends the stored text): then the text is not whole.
  return stored.size() <= bytes_ && WideFromMultiByte(stored) == text;
}

void CodePageLimit::SetRefusalTexts(const QString& tooLong, const QString& character) {
  tooLong_ = tooLong;
  character_ = character;
}

QValidator::State CodePageLimit::validate(QString& input, int& pos) const {
  if (Fits(input)) return Acceptable;
  // Why, before anything is taken away.
  const CodePageFit fit = FitCodePageField(input, bytes_);
  const QString refusal =
      fit.verdict == CodePageFit::kNoCodePageForm
          ? (character_.isEmpty() ? generalCharacterText() : character_).arg(NamedCharacter(fit.character))
          : (tooLong_.isEmpty() ? TooLongRefusalText(bytes_) : tooLong_);
  // The clamp keeps the at() and remove() calls below inside the text.
  pos = std::min(std::max(pos, 0), static_cast<int>(input.size()));
  // With 4 bytes allowed and three Korean characters (6 bytes), the cursor at the end, one pass
  // removes the third and moves the cursor from 3 to 2. If the misfit lies behind the cursor, the
  // loop stops at 0 and the result is Invalid, on which a line edit drops the change.
  while (pos > 0 && !Fits(input)) {
    // A surrogate pair goes as a whole, since half of one has no code-page form.
    const int n = pos >= 2 && input.at(pos - 1).isLowSurrogate() && input.at(pos - 2).isHighSurrogate() ? 2 : 1;
    input.remove(pos - n, n);
    pos -= n;
  }
  Refuse(refusal);
  return Fits(input) ? Acceptable : Invalid;
}

CodePageLimit* LimitToCodePageBytes(QLineEdit* edit, int bytes) {
  if (edit == nullptr) return nullptr;
  edit->setMaxLength(bytes);
  // A limit set again replaces the one before.
  const QList<CodePageLimit*> before = edit->findChildren<CodePageLimit*>(Qt::FindDirectChildrenOnly);
  // The list above is taken before this limit becomes a child of the edit, or the new one would be
  // deleted with the rest. Deletion waits until the edit holds the new validator.
  auto* limit = new CodePageLimit(bytes, edit);
  edit->setValidator(limit);
  qDeleteAll(before);
  return limit;
}

QString TooLongRefusalText(int bytes) {
  return QStringLiteral("The text is too long: the project file keeps %1 bytes of it, and a Korean character takes two.")
      .arg(bytes);
}

QString CharacterRefusalText(const QString& character) {
  return generalCharacterText().arg(NamedCharacter(character));
}

QString RefusalText(const QString& text, int bytes) {
  const CodePageFit fit = FitCodePageField(text, bytes);
  switch (fit.verdict) {
    case CodePageFit::kFits: return QString();
    case CodePageFit::kNoCodePageForm: return CharacterRefusalText(fit.character);
    case CodePageFit::kTooLong: break;
  }
  return TooLongRefusalText(bytes);
}

void ShowRefusal(QWidget* field, const QString& text) {
  if (field == nullptr || text.isEmpty()) return;
  shownRefusal() = {field, text};
  QToolTip::showText(refusalPoint(field), text, field, QRect(), kRefusalShownMs);
}

QString ShownRefusal() {
  const ShownRefusalState& state = shownRefusal();
  // The tooltip is shared by the whole program: another widget's text may have replaced the
  // refusal, so being visible is not enough and the texts must match.
  if (state.field.isNull() || !QToolTip::isVisible() || QToolTip::text() != state.text) return QString();
  return state.text;
}

}  // namespace kv
