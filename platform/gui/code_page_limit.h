#pragma once
// A line edit whose text must fit a field of a record counted in bytes of
// the Korean code page (949), as the stored form of the text is: a Korean
// character takes two bytes, an ASCII character one. Typing, pasting and
// input methods insert only as much as fits; a character the code page
// cannot represent is not taken, since storing it would cut the text there.
// Whatever is refused is said by the edit (ShowRefusal): the text too long,
// or the character named.
//
//   kv::LimitToCodePageBytes(comment, 30);   // the comment field's 30 bytes
//
// GUI thread only.

#include <QString>
#include <QValidator>

class QLineEdit;
class QWidget;

namespace kv {

class CodePageLimit : public QValidator {
 public:
  CodePageLimit(int bytes, QObject* parent);

  int Bytes() const { return bytes_; }
  // Whether the whole text has a code-page form of at most Bytes() bytes.
  bool Fits(const QString& text) const;
  // Text that does not fit loses what stands before the cursor (what was
  // just typed or pasted) until it fits; the refusal is shown by the edit
  // the limit belongs to (its parent), when it is a widget.
  State validate(QString& input, int& pos) const override;

  // The refusal texts: `tooLong` when the text would be longer than the
  // field, `character` (%1 the named character) when a character has no
  // code-page form. Until set, RefusalText's general ones.
  void SetRefusalTexts(const QString& tooLong, const QString& character);
  // The text the last refusal gave; empty while nothing was refused.
  QString LastRefusal() const { return lastRefusal_; }

 protected:
  // Typing or pasting past the edit's length in characters is cut by the
  // edit before the limit sees it: that refusal is said too.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Refuse(const QString& text) const;

  int bytes_;
  QString tooLong_;
  QString character_;
  mutable QString lastRefusal_;
};

// Installs the limit on the edit (as its validator); its length limit in
// characters becomes the byte count, which no fitting text exceeds.
CodePageLimit* LimitToCodePageBytes(QLineEdit* edit, int bytes);

// What refusing `text` for a field of `bytes` bytes says, or an empty text
// when it fits: the character the code page lacks named, or the length.
QString RefusalText(const QString& text, int bytes);
// The two general refusals: a text longer than a field of `bytes` bytes, a
// character without a code-page form.
QString TooLongRefusalText(int bytes);
QString CharacterRefusalText(const QString& character);

// Says at the field why what was typed was not taken: a balloon at its text
// cursor (or its middle) for a few seconds, as an edit says it of a key it
// does not take. The field keeps the focus.
void ShowRefusal(QWidget* field, const QString& text);
// The refusal text shown now, or an empty text.
QString ShownRefusal();

}  // namespace kv
