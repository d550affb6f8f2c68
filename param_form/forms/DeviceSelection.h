#pragma once
// The rules of the "Select the device" dialog (CVRKDlgDevice), apart from
// its widgets: which device kinds it offers, the radix of each kind, the
// keypad and key filter for a radix, the number texts, and the state the
// dialog edits (current kind, address, chosen device) with the steps that
// change it. The dialog shows what these steps hand back.

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

class CVRKDeviceContainer;
class CVRKDeviceEntity;
class CVRKDeviceGroup;

namespace kv::device_dialog {

inline const QString kOutOfRange = QStringLiteral("The device numbers have exceeding the range.");

struct Kind {
  QString name;                      // the bit or word symbol shown
  CVRKDeviceGroup* group = nullptr;  // not owned
};

// The kinds offered, in map order: groups that have bit devices (bit mode)
// or word devices (word mode), named by that symbol, without "UW", "UB",
// "?" and "V", and, when `allowed` is not empty, only the names in it.
std::vector<Kind> KindList(const CVRKDeviceContainer& map, const QStringList& allowed, int bitMode);

// The high-part radix of the group; in bit mode the larger of the high- and
// low-part radix. 0 without a group.
int Radix(const CVRKDeviceGroup* group, int bitMode);

// Which of the keypad keys "0" to "9", "A" to "F" are enabled for a radix
// (10, 16 or 8); none for another radix, which leaves the keypad as it is.
std::optional<std::array<bool, 16>> KeypadFor(int radix);

// Whether a key pressed in the number field reaches it. `keypad` is true for
// the numeric pad's keys.
bool KeyPasses(int qtKey, int radix);

// The leading characters of the text (upper-cased) that are digits of the
// radix, read as a number; 0 for another radix or no digit.
int ConvertToInt(int radix, const QString& text);

// The number text of a value: in word mode decimal, lower-case hexadecimal
// or octal by the radix (empty for another radix); in bit mode word number
// and bit digit by the low radix R of `current`'s kind (value / R, then
// value mod R as one octal, upper-case hexadecimal or decimal digit; empty
// without a current device). Leading '0' and spaces go, never the last
// character.
QString ConvertToString(int radix, int value, int bitMode, const CVRKDeviceEntity* current);

// What the number field shows after a step.
struct FieldText {
  QString text;
  bool selectAll = false;
};

// The dialog's state and steps.
class DeviceSelection {
 public:
  // As InitDeviceDlg: the initial text is looked up in the map; when found
  // it gives the kind symbol, the address and the chosen name.
  void Init(const QStringList& allowed, int bitMode, CVRKDeviceContainer* map, const QString& initialText);

  // The opening: the kind list, the selected index and the number shown.
  FieldText Open();

  // Keypad key character (a digit or letter) with the field's text and
  // selection; the new text (the caret goes to its end).
  QString KeypadKey(QChar key, const QString& text, int selectionStart, int selectionLength);
  QString Back(const QString& text);
  QString Clear();

  // A kind chosen in the list; none for the index already selected.
  std::optional<FieldText> ChangeKind(int index);

  // The spin button: up adds 1, down subtracts 1. None when the typed or the
  // stepped device is unknown.
  std::optional<FieldText> Spin(const QString& text, bool up);

  // The check of the number field: 1 accepted, 0 refused. `shown` tells what
  // the field shows afterwards (unchanged when `shown` stays empty of value);
  // `message` is the refusal's box text.
  struct CheckResult {
    int result = 0;
    std::optional<FieldText> shown;
    QString message;
  };
  CheckResult Check(const QString& text, bool wholeTextSelected);

  CVRKDeviceEntity* GetDeviceEntity(const QString& text) const;

  const std::vector<Kind>& Kinds() const { return kinds_; }
  int SelectedIndex() const { return selected_; }
  int CurrentRadix() const;
  QString KindSymbol() const { return symbol_; }
  int Address() const { return address_; }
  QString ChosenName() const { return chosen_; }
  CVRKDeviceEntity* CurrentDevice() const { return current_; }
  bool ReplaceFlag() const { return replace_; }
  int BitMode() const { return bitMode_; }

 private:
  QString Show(int value) const;
  int RevertedAddress() const;

  QStringList allowed_;
  int bitMode_ = 0;
  CVRKDeviceContainer* map_ = nullptr;
  QString initialSymbol_;
  QString symbol_;
  int address_ = 0;
  QString chosen_;
  CVRKDeviceEntity* current_ = nullptr;
  std::vector<Kind> kinds_;
  int selected_ = -1;
  bool replace_ = false;
};

}  // namespace kv::device_dialog
