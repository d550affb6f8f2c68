#pragma once
// Splits a text at a one-character separator and reads its parts, for the
// text forms of the cells and of the program container.
//
// Every occurrence of the separator ends a part, and the part after the last
// one is always there: a text without separator gives one part, an empty
// text one empty part, a trailing separator a final empty part. A part asked
// for with an index outside 0..count-1 reads as empty text or 0.

#include <QChar>
#include <QString>
#include <QStringList>
#include <QStringView>

class Tokenizer {
 public:
  Tokenizer(const QString& text, QChar separator) : m_parts(Split(text, separator)) {}

  static QStringList Split(const QString& text, QChar separator) {
    return text.split(separator, Qt::KeepEmptyParts);
  }

  int GetSize() const { return static_cast<int>(m_parts.size()); }
  const QStringList& GetParts() const { return m_parts; }

  void GetAt(int index, QString& out) const;
  // The part's leading decimal integer; 0 when it has none.
  void GetAt(int index, int& out) const;
  // The part's leading floating-point number; 0 when it has none.
  void GetAt(int index, double& out) const;

 private:
  QStringList m_parts;
};

// The number at the start of a text, as the C library's atoi and atof read
// it (leading white space, a sign, digits; for the double also a fraction and
// an exponent), independent of the locale; 0 when the text starts with none.
// An integer beyond the int range is clamped to it.
int ReadLeadingInt(QStringView text);
double ReadLeadingDouble(QStringView text);
