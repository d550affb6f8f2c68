/*
 * Keeps an address edit to dotted form in two stages. The validator filters what is typed but lets
 * unfinished text stand, and normalized turns whatever is there into four numbers, both when an
 * address is set and when it is read back.
 */
#include "dialogs/user_dialog/core/AddressField.h"

#include <QValidator>

namespace kv::userdlg {

namespace {

// Up to four dot-separated parts of at most three digits, each at most 255.
class AddressValidator : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int&) const override {
    const QStringList parts = input.split(QLatin1Char('.'));
    if (parts.size() > 4) return Invalid;
    bool complete = parts.size() == 4;
    for (const QString& p : parts) {
      if (p.isEmpty()) {
        complete = false;
        continue;
      }
      if (p.size() > 3) return Invalid;
      for (QChar c : p) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return Invalid;
      }
      if (p.toInt() > 255) return Invalid;
    }
    return complete ? Acceptable : Intermediate;
  }
};

}  // namespace

AddressField::AddressField(QWidget* parent) : QLineEdit(parent) {
  setValidator(new AddressValidator(this));
  setAlignment(Qt::AlignCenter);
}

QString AddressField::normalized(const QString& text) {
  const QStringList parts = text.trimmed().split(QLatin1Char('.'));
  QStringList out;
  for (int i = 0; i < 4; ++i) {
    int value = 0;
    if (i < parts.size()) {
      const QString& p = parts[i];
      int digits = 0;
      while (digits < p.size() && digits < 4 && p[digits] >= QLatin1Char('0') && p[digits] <= QLatin1Char('9'))
        ++digits;
      value = digits == 0 ? 0 : std::min(p.left(digits).toInt(), 255);
    }
    out << QString::number(value);
  }
  return out.join(QLatin1Char('.'));
}

void AddressField::setAddress(const QString& text) { setText(normalized(text)); }

QString AddressField::dottedText() const { return normalized(text()); }

}  // namespace kv::userdlg
