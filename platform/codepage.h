#pragma once
// Text conversion between UTF-16 and the Korean code page (949), the
// multibyte form that project files, binary records and controller texts use.
//
// The conversion goes through iconv with a handle per thread; the process
// locale is never touched, so it is safe to call from any thread.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// UTF-16 text to Korean multibyte text. Conversion stops at the first
// character the code page cannot represent; the converted part before it is
// returned. The result ends before the first zero byte.
QByteArray MultiByteFromWide(const QString& text);

// Korean multibyte text to UTF-16. The input ends at its first zero byte;
// conversion stops at the first invalid or incomplete multibyte sequence and
// the text decoded before it is returned. Plain ASCII is taken as it stands,
// without a copy of the bytes.
QString WideFromMultiByte(QByteArrayView bytes);

// Whether the multibyte text reads as `text`, that is whether
// WideFromMultiByte(bytes) == text. Plain ASCII up to the first zero byte is
// compared as it stands, without making the text; anything else is decoded.
bool MultiByteReadsAs(QByteArrayView bytes, const QString& text);

namespace kv {

// What a text field of a record, `fieldBytes` bytes of the code page, makes
// of a text: it goes in whole, or it is longer than the field, or one of its
// characters has no form in the code page (storing it would end the text
// there). A text is checked with this where it is entered, so that what a
// record keeps is always what was typed.
//
//   const kv::CodePageFit fit = kv::FitCodePageField(comment, 30);
//   if (fit.verdict == kv::CodePageFit::kNoCodePageForm) refuse(kv::NamedCharacter(fit.character));
struct CodePageFit {
  enum Verdict { kFits, kTooLong, kNoCodePageForm };
  Verdict verdict = kFits;
  // The first character without a code-page form (a surrogate pair stays
  // whole); empty unless the verdict is kNoCodePageForm.
  QString character;
  // Its index in the text, or -1.
  qsizetype characterIndex = -1;
  // The text's length in the code page (for kNoCodePageForm, of the part
  // before that character).
  qsizetype bytes = 0;
  bool fits() const { return verdict == kFits; }
};
// A character without a code-page form decides before the length: it is the
// one reason that naming it lets the user mend. A zero character has no
// form either (the field would end there).
CodePageFit FitCodePageField(const QString& text, qsizetype fieldBytes);

// The first character of the text without a code-page form (whole, a
// surrogate pair as two units), or an empty text; its index in `index`.
QString FirstCharacterWithoutCodePageForm(const QString& text, qsizetype* index = nullptr);

// A character as a message names it: in quotes, with its code point, so that
// a look-alike or an invisible one is told apart: "₩" (U+20A9).
QString NamedCharacter(const QString& character);

}  // namespace kv
