/*
 * Keeps the state behind a device number field and converts between device addresses and the text
 * shown. Init looks up the initial device, and Open must follow it, because Open builds the kind
 * list and selects the entry that the radix depends on. The later steps take the field's text,
 * look up symbol plus number in the map, and return the text to show. In bit mode the text depends
 * on the current device's group, so steps that change kind or device update that pointer before
 * formatting. The chosen name changes in Init and Check, not while keys, spins or kind changes are
 * handled.
 */
#include "param_form/forms/DeviceSelection.h"

#include <Qt>

#include <algorithm>

#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/device_map/VRKDeviceGroup.h"

namespace kv::device_dialog {

namespace {

// The digit value of an upper-case character in the radix, or -1.
int DigitValue(QChar c, int radix) {
  int v = -1;
  if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
    v = c.unicode() - '0';
  else if (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
    v = c.unicode() - 'A' + 10;
  // A valid hexadecimal digit can still be too large for the radix: '8' gives -1 in octal.
  return v >= 0 && v < radix ? v : -1;
}

QString StripLeading(QString text) {
  // Stopping one short of the end keeps a lone zero: "007" becomes "7" and "000" becomes "0".
  // Empty text skips the loop, since the size is signed.
  int cut = 0;
  while (cut < text.size() - 1 && (text[cut] == QLatin1Char('0') || text[cut] == QLatin1Char(' '))) ++cut;
  return text.mid(cut);
}

}  // namespace

std::vector<Kind> KindList(const CVRKDeviceContainer& map, const QStringList& allowed, int bitMode) {
  static const QStringList skipped{QStringLiteral("UW"), QStringLiteral("UB"), QStringLiteral("?"),
                                   QStringLiteral("V")};
  std::vector<Kind> kinds;
  for (int i = 0; i < map.GetGroupCount(); ++i) {
    CVRKDeviceGroup* group = map.GetGroupByIndex(i);
    if (group == nullptr) continue;
    // The group must support the current mode before its symbol for that mode is read.
    if (bitMode ? !group->IsUseBit() : !group->IsUseWord()) continue;
    const QString name = bitMode ? group->GetBitSymbol() : group->GetWordSymbol();
    if (skipped.contains(name)) continue;
    if (!allowed.isEmpty() && !allowed.contains(name)) continue;
    kinds.push_back({name, group});
  }
  return kinds;
}

int Radix(const CVRKDeviceGroup* group, int bitMode) {
  if (group == nullptr) return 0;
  // A bit number mixes digits of both parts, so the larger radix is needed: high 10 with low 16
  // gives 16, which lets A to F through.
  return bitMode ? std::max(group->GetHighMath(), group->GetLowMath()) : group->GetHighMath();
}

std::optional<std::array<bool, 16>> KeypadFor(int radix) {
  if (radix != 8 && radix != 10 && radix != 16) return std::nullopt;
  std::array<bool, 16> keys{};
  for (int i = 0; i < 16; ++i) keys[static_cast<std::size_t>(i)] = i < radix;
  return keys;
}

bool KeyPasses(int qtKey, int radix) {
  // Editing and navigation keys are let through first, so they work under every radix.
  switch (qtKey) {
    case Qt::Key_Backspace:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Delete:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return true;
    default:
      break;
  }
  // Without a known radix there is nothing to filter by, so the key passes.
  if (radix != 8 && radix != 10 && radix != 16) return true;
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return qtKey - Qt::Key_0 < radix;
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_F) return radix == 16;
  return false;
}

int ConvertToInt(int radix, const QString& text) {
  if (radix != 8 && radix != 10 && radix != 16) return 0;
  const QString upper = text.toUpper();
  long long value = 0;
  for (QChar c : upper) {
    const int d = DigitValue(c, radix);
    if (d < 0) break;
    value = value * radix + d;
    // Saturates at the largest 32-bit int; the wider accumulator holds the product before this
    // test. In radix 16, "1Fz" goes 1, 31 and stops at 'z', giving 31.
    if (value > 0x7fffffff) return 0x7fffffff;
  }
  return static_cast<int>(value);
}

QString ConvertToString(int radix, int value, int bitMode, const CVRKDeviceEntity* current) {
  QString text;
  if (!bitMode) {
    if (radix == 10)
      text = QString::number(value);
    else if (radix == 16)
      text = QString::number(static_cast<unsigned>(value), 16);
    else if (radix == 8)
      text = QString::number(static_cast<unsigned>(value), 8);
  } else {
    const CVRKDeviceGroup* group = current != nullptr ? current->GetDeviceGroup() : nullptr;
    if (group == nullptr) return QString();
    const int low = group->GetLowMath();
    // The radix argument is not used in bit mode. A low radix other than 8 or 16 counts as 10,
    // which keeps the bit to a single digit.
    const int r = low == 8 || low == 16 ? low : 10;
    const int bit = value % r;
    // With a low radix of 16, value 27 gives word 1 and bit 11, so "1B"; value 5 gives "05", which
    // is stripped to "5".
    text = QString::number(value / r) + QString::number(bit, r).toUpper();
  }
  return StripLeading(text);
}

void DeviceSelection::Init(const QStringList& allowed, int bitMode, CVRKDeviceContainer* map,
                           const QString& initialText) {
  allowed_ = allowed;
  bitMode_ = bitMode;
  map_ = map;
  // Cleared before the lookup, so an unknown initial text leaves an empty symbol and address 0,
  // which Open replaces with the first kind. The kind list, selection and replace flag are left
  // for Open to set.
  symbol_.clear();
  address_ = 0;
  chosen_.clear();
  current_ = GetDeviceEntity(initialText);
  if (current_ != nullptr) {
    symbol_ = current_->GetSymbol();
    address_ = current_->GetAddr();
    chosen_ = current_->GetName();
  }
  initialSymbol_ = symbol_;
}

CVRKDeviceEntity* DeviceSelection::GetDeviceEntity(const QString& text) const {
  if (map_ == nullptr || text.isEmpty()) return nullptr;
  return map_->GetDeviceEntity(text, bitMode_);
}

int DeviceSelection::CurrentRadix() const {
  // Radix 0 stands for no selection; in word mode it makes Show return an empty text.
  if (selected_ < 0 || selected_ >= static_cast<int>(kinds_.size())) return 0;
  return Radix(kinds_[static_cast<std::size_t>(selected_)].group, bitMode_);
}

QString DeviceSelection::Show(int value) const { return ConvertToString(CurrentRadix(), value, bitMode_, current_); }

FieldText DeviceSelection::Open() {
  kinds_ = map_ != nullptr ? KindList(*map_, allowed_, bitMode_) : std::vector<Kind>{};
  selected_ = kinds_.empty() ? -1 : 0;
  bool found = false;
  for (std::size_t i = 0; i < kinds_.size(); ++i) {
    // A device found by Init may still have a kind that the allowed names or the mode exclude, and
    // then no entry matches.
    if (!symbol_.isEmpty() && kinds_[i].name == symbol_) {
      selected_ = static_cast<int>(i);
      found = true;
      break;
    }
  }
  FieldText shown;
  if (found) {
    shown.text = Show(address_);
  } else {
    // No usable initial kind: the first kind, number 0.
    symbol_ = selected_ >= 0 ? kinds_[static_cast<std::size_t>(selected_)].name : QString();
    // The fallback kind becomes the initial one, so that RevertedAddress keeps addresses entered
    // under it.
    initialSymbol_ = symbol_;
    address_ = 0;
    current_ = GetDeviceEntity(symbol_ + QLatin1Char('0'));
    shown.text = QStringLiteral("0");
  }
  replace_ = true;
  return shown;
}

QString DeviceSelection::KeypadKey(QChar key, const QString& text, int selectionStart, int selectionLength) {
  // After opening, Clear, or Back on the last character, the next key replaces the whole text: "0"
  // then '5' gives "5", not "05".
  if (replace_) {
    replace_ = false;
    return QString(key);
  }
  // A start outside the text, such as -1 for no selection, appends at the end. Otherwise the
  // selection is replaced: "1234" with start 1, length 2 and key '9' gives "194".
  if (selectionStart < 0 || selectionStart > text.size()) selectionStart = static_cast<int>(text.size());
  selectionLength = std::clamp(selectionLength, 0, static_cast<int>(text.size()) - selectionStart);
  return text.left(selectionStart) + key + text.mid(selectionStart + selectionLength);
}

QString DeviceSelection::Back(const QString& text) {
  // The field is not left empty: removing the last character shows "0", which the next keypad key
  // replaces.
  if (text.size() <= 1) {
    replace_ = true;
    return QStringLiteral("0");
  }
  return text.left(text.size() - 1);
}

QString DeviceSelection::Clear() {
  address_ = 0;
  replace_ = true;
  return QStringLiteral("0");
}

std::optional<FieldText> DeviceSelection::ChangeKind(int index) {
  // Choosing the selected kind again must not reset the address to 0.
  if (index == selected_ || index < 0 || index >= static_cast<int>(kinds_.size())) return std::nullopt;
  selected_ = index;
  symbol_ = kinds_[static_cast<std::size_t>(index)].name;
  address_ = 0;
  // Looked up before Show, which in bit mode takes the low radix from this device.
  current_ = GetDeviceEntity(symbol_ + QLatin1Char('0'));
  return FieldText{Show(0), true};
}

std::optional<FieldText> DeviceSelection::Spin(const QString& text, bool up) {
  // Steps from the text in the field rather than the stored address, so a number typed but not yet
  // checked counts.
  CVRKDeviceEntity* typed = GetDeviceEntity(symbol_ + text.toUpper());
  if (typed == nullptr) return std::nullopt;
  const int next = typed->GetAddr() + (up ? 1 : -1);
  if (next < 0) return std::nullopt;
  // The stepped number is written as the typed device's kind writes it.
  CVRKDeviceEntity* stepped = GetDeviceEntity(symbol_ + ConvertToString(CurrentRadix(), next, bitMode_, typed));
  if (stepped == nullptr) return std::nullopt;
  current_ = stepped;
  address_ = stepped->GetAddr();
  return FieldText{Show(address_), true};
}

// Under a kind other than the initial one the result is 0, even if the spin button has moved the
// address since.
int DeviceSelection::RevertedAddress() const { return symbol_ == initialSymbol_ ? address_ : 0; }

DeviceSelection::CheckResult DeviceSelection::Check(const QString& text, bool wholeTextSelected) {
  CheckResult out;
  // Fully selected text returns 0 with no message and no change. A refusal asks for its text to be
  // selected, so checking again without an edit does not repeat the message.
  if (!text.isEmpty() && wholeTextSelected) return out;
  if (text.isEmpty()) {
    // The field shows the previous (or zero) number again, and that device
    // becomes the chosen one.
    address_ = RevertedAddress();
    const QString shown = Show(address_);
    if (CVRKDeviceEntity* device = GetDeviceEntity(symbol_ + shown)) {
      current_ = device;
      chosen_ = device->GetName();
    }
    out.result = 1;
    out.shown = FieldText{Show(address_), true};
    return out;
  }
  if (CVRKDeviceEntity* device = GetDeviceEntity(symbol_ + text.toUpper())) {
    current_ = device;
    chosen_ = device->GetName();
    address_ = device->GetAddr();
    out.result = 1;
    // The text is rebuilt from the device's address, so typed leading zeros disappear.
    out.shown = FieldText{Show(address_), false};
    return out;
  }
  out.message = kOutOfRange;
  // A refusal resets the address but leaves the chosen name and current device as they were.
  address_ = RevertedAddress();
  out.shown = FieldText{Show(address_), true};
  return out;
}

}  // namespace kv::device_dialog
