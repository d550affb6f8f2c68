// Quoted values of the flattened XML lines.

#include "foundation/messages/VRKMessageStr.h"

namespace {

constexpr QChar kQuote = QLatin1Char('\'');

// The text between the first two apostrophes at or after `from`: the index
// just past the closing one, or -1.
qsizetype quotedValue(const QString& line, qsizetype from, QString& value) {
  if (from < 0 || from > line.size()) return -1;
  const qsizetype open = line.indexOf(kQuote, from);
  if (open < 0) return -1;
  const qsizetype close = line.indexOf(kQuote, open + 1);
  if (close < 0) return -1;
  value = line.mid(open + 1, close - open - 1);
  return close + 1;
}

// The index just past the key where it stands as an attribute name: outside
// quoted values, after the line's start, a blank or the "=" of an attribute
// without value, and followed by "=". -1 when it stands nowhere so.
qsizetype findAttributeName(const QString& line, const QString& key) {
  if (key.isEmpty()) return -1;
  bool quoted = false;
  for (qsizetype i = 0; i < line.size(); ++i) {
    const QChar c = line.at(i);
    if (c == kQuote) {
      quoted = !quoted;
      continue;
    }
    if (quoted) continue;
    const bool atNameStart = i == 0 || line.at(i - 1) == QLatin1Char(' ') || line.at(i - 1) == QLatin1Char('=');
    if (!atNameStart) continue;
    const qsizetype end = i + key.size();
    if (end < line.size() && line.at(end) == QLatin1Char('=') && QStringView(line).mid(i, key.size()) == key) {
      return end;
    }
  }
  return -1;
}

}  // namespace

int GetData(const QString& line, const QString& key, QString& value) {
  const qsizetype keyEnd = findAttributeName(line, key);
  if (keyEnd < 0) return -1;
  const qsizetype next = quotedValue(line, keyEnd, value);
  return next < 0 ? -1 : static_cast<int>(next - keyEnd);
}

int GetData(const QString& line, int start, QString& value) {
  return static_cast<int>(quotedValue(line, start, value));
}
