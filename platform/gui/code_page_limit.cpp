#include "platform/gui/code_page_limit.h"

#include <QLineEdit>

#include <algorithm>

#include "platform/codepage.h"

namespace kv {

CodePageLimit::CodePageLimit(int bytes, QObject* parent) : QValidator(parent), bytes_(bytes < 0 ? 0 : bytes) {}

bool CodePageLimit::Fits(const QString& text) const {
  const QByteArray stored = MultiByteFromWide(text);
  // The conversion stops at a character without a code-page form (and a
  // zero character ends the stored text): then the text is not whole.
  return stored.size() <= bytes_ && WideFromMultiByte(stored) == text;
}

QValidator::State CodePageLimit::validate(QString& input, int& pos) const {
  if (Fits(input)) return Acceptable;
  pos = std::min(std::max(pos, 0), static_cast<int>(input.size()));
  while (pos > 0 && !Fits(input)) {
    const int n = pos >= 2 && input.at(pos - 1).isLowSurrogate() && input.at(pos - 2).isHighSurrogate() ? 2 : 1;
    input.remove(pos - n, n);
    pos -= n;
  }
  return Fits(input) ? Acceptable : Invalid;
}

void LimitToCodePageBytes(QLineEdit* edit, int bytes) {
  if (edit == nullptr) return;
  edit->setMaxLength(bytes);
  edit->setValidator(new CodePageLimit(bytes, edit));
}

}  // namespace kv
