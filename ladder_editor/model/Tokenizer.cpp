/*
 * Reads the parts of a split text as text, integer or double. The numeric overloads hand a part to
 * the two prefix readers, which skip white space and stop at the first character that does not
 * fit.
 */
#include "ladder_editor/model/Tokenizer.h"

#include <QByteArray>

#include <limits>

namespace {

bool IsSpace(QChar c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }
bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

}  // namespace

void Tokenizer::GetAt(int index, QString& out) const {
  out = (index >= 0 && index < GetSize()) ? m_parts.at(index) : QString();
}

void Tokenizer::GetAt(int index, int& out) const {
  out = (index >= 0 && index < GetSize()) ? ReadLeadingInt(m_parts.at(index)) : 0;
}

void Tokenizer::GetAt(int index, double& out) const {
  out = (index >= 0 && index < GetSize()) ? ReadLeadingDouble(m_parts.at(index)) : 0.0;
}

int ReadLeadingInt(QStringView text) {
  qsizetype i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  qint64 value = 0;
  // One above the int maximum, so that -2147483648 can still be reached after negation.
  constexpr qint64 kCap = qint64(std::numeric_limits<int>::max()) + 1;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    value = value * 10 + (text[i].unicode() - u'0');
    // Capping at each digit keeps the next multiplication by ten within qint64, however long the
    // number.
    if (value > kCap) value = kCap;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<int>::max()) value = std::numeric_limits<int>::max();
  return static_cast<int>(value);
}

double ReadLeadingDouble(QStringView text) {
  qsizetype i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  const qsizetype start = i;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) ++i;
  qsizetype digits = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) ++digits;
  if (i < text.size() && text[i] == u'.') {
    ++i;
    for (; i < text.size() && IsDigit(text[i]); ++i) ++digits;
  }
  // Digits on either side of the point are enough: "5." and ".5" pass, "-." gives 0.
  if (digits == 0) return 0.0;
  qsizetype end = i;
  if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
    // An exponent counts only with a digit in it; "2e+" leaves end before the "e" and reads as 2.
    qsizetype j = i + 1;
    if (j < text.size() && (text[j] == u'-' || text[j] == u'+')) ++j;
    if (j < text.size() && IsDigit(text[j])) {
      while (j < text.size() && IsDigit(text[j])) ++j;
      end = j;
    }
  }
  bool ok = false;
  const double value = text.mid(start, end - start).toLatin1().toDouble(&ok);
  return ok ? value : 0.0;
}
