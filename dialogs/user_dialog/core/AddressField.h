#pragma once
// An IPv4 address field: four numbers 0 to 255 separated by dots. Typing is
// limited to that form; a field left part-filled counts the missing numbers
// as 0.

#include <QLineEdit>

namespace kv::userdlg {

class AddressField : public QLineEdit {
 public:
  explicit AddressField(QWidget* parent = nullptr);

  // Shows an address given as text. Each of the four numbers is read from
  // its leading digits (none or missing: 0; above 255: 255).
  void setAddress(const QString& text);
  // The address as dotted text, always four numbers.
  QString dottedText() const;

  static QString normalized(const QString& text);
};

}  // namespace kv::userdlg
