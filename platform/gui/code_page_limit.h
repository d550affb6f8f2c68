#pragma once
// A line edit whose text must fit a field of a record counted in bytes of
// the Korean code page (949), as the stored form of the text is: a Korean
// character takes two bytes, an ASCII character one. Typing, pasting and
// input methods insert only as much as fits; a character the code page
// cannot represent is not taken, since storing it would cut the text there.
//
//   kv::LimitToCodePageBytes(comment, 30);   // the comment field's 30 bytes
//
// GUI thread only.

#include <QString>
#include <QValidator>

class QLineEdit;

namespace kv {

class CodePageLimit : public QValidator {
 public:
  CodePageLimit(int bytes, QObject* parent);

  int Bytes() const { return bytes_; }
  // Whether the whole text has a code-page form of at most Bytes() bytes.
  bool Fits(const QString& text) const;
  // Text that does not fit loses what stands before the cursor (what was
  // just typed or pasted) until it fits.
  State validate(QString& input, int& pos) const override;

 private:
  int bytes_;
};

// Installs the limit on the edit (as its validator); its length limit in
// characters becomes the byte count, which no fitting text exceeds.
void LimitToCodePageBytes(QLineEdit* edit, int bytes);

}  // namespace kv
