/*
 * Converts a numbered comment between its fields and one text: line number padded to kind digits,
 * comment, carriage return.
 */
#include "foundation/shared_data/VRKCommentEntity.h"

#include <algorithm>

namespace {

constexpr QChar kCarriageReturn(13);

}  // namespace

CVRKCommentEntity::CVRKCommentEntity(int kindDigits) : kind(kindDigits) {}

CVRKCommentEntity::CVRKCommentEntity(int kindDigits, unsigned lineNumber, const QString& text)
    : kind(kindDigits), lineNum(lineNumber), comment(text) {}

CVRKCommentEntity::CVRKCommentEntity(unsigned lineNumber, const QString& text)
    : kind(5), lineNum(lineNumber), comment(text) {}

QString CVRKCommentEntity::GetMakeString() {
  if (kind == 3 || kind == 5) {
    const QString number = QString::number(lineNum).rightJustified(kind, QLatin1Char('0'));
    madeText = number + comment + kCarriageReturn;
  }
  return madeText;
}

// The number ends at the first non-digit, but the comment starts after kind characters regardless:
// with kind 3, "1x2ab" gives 1 and "ab".
void CVRKCommentEntity::Parsing(const QString& text) {
  madeText = text;
  const qsizetype digits = std::clamp<qsizetype>(kind, 0, text.size());
  unsigned value = 0;
  for (qsizetype i = 0; i < digits; ++i) {
    const QChar c = text.at(i);
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) break;
    value = value * 10 + static_cast<unsigned>(c.unicode() - u'0');
  }
  lineNum = value;
  comment = text.mid(digits);
  if (comment.endsWith(kCarriageReturn)) comment.chop(1);
}
