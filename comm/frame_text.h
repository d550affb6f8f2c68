#pragma once
// Small helpers for controller frame texts, shared by the debugging and the
// online libraries: hex text to numbers, hex digits, and the exclusive-or
// check byte of a frame.
//
// A frame is "<ENQ|STX|ACK|NAK> station(2) code(...) ... <ETX> BCC(2 hex)";
// its check byte is the exclusive or of its Korean-code-page bytes from
// index 5 through the ETX.

#include <QByteArray>
#include <QChar>
#include <QString>

#include "platform/codepage.h"

namespace kv::frame {

// 0 to 9 for '0' to '9', 10 to 15 for 'A' to 'F' and 'a' to 'f', 0 for any
// other character.
inline int HexCharToValue(QChar c) {
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9') return u - u'0';
  if (u >= u'A' && u <= u'F') return u - u'A' + 10;
  if (u >= u'a' && u <= u'f') return u - u'a' + 10;
  return 0;
}

// '0' to '9', 'A' to 'F' for 0 to 15; the character 0 for any other value.
inline QChar ValueToHexChar(int value) {
  if (value < 0 || value > 15) return QChar(0);
  return QLatin1Char("0123456789ABCDEF"[value]);
}

namespace detail {
// The first `digits` characters at most, most significant first; a
// character that is not a hex digit counts as 0 and still shifts.
inline quint32 HexPrefix(const QString& text, int digits) {
  quint32 value = 0;
  const qsizetype n = text.size() < digits ? text.size() : digits;
  for (qsizetype i = 0; i < n; ++i) value = (value << 4) | static_cast<quint32>(HexCharToValue(text.at(i)));
  return value;
}
}  // namespace detail

inline quint8 HexTextToByte(const QString& text) { return static_cast<quint8>(detail::HexPrefix(text, 2)); }
inline quint16 HexTextToWord(const QString& text) { return static_cast<quint16>(detail::HexPrefix(text, 4)); }
inline quint32 HexTextToDWord(const QString& text) { return detail::HexPrefix(text, 8); }

inline quint8 XorByte(quint8 a, quint8 b) { return static_cast<quint8>(a ^ b); }

// The check byte of a frame text: its code-page bytes from index 5 up to the
// end, combined by exclusive or. The end is the last byte when that byte is
// ETX (0x03) or ETB (0x17), otherwise the byte before the last two (a frame
// that already carries its check digits). A text of fewer than six bytes,
// or one whose range is empty, gives 0.
inline quint8 CalcFrameBCC(const QString& frame) {
  const QByteArray bytes = MultiByteFromWide(frame);
  const qsizetype n = bytes.size();
  if (n < 6) return 0;
  const auto lastByte = static_cast<quint8>(bytes.at(n - 1));
  const qsizetype end = (lastByte == 0x03 || lastByte == 0x17) ? n - 1 : n - 3;
  quint8 bcc = 0;
  for (qsizetype i = 5; i <= end; ++i) bcc = XorByte(bcc, static_cast<quint8>(bytes.at(i)));
  return bcc;
}

// Appends the check byte as two upper-case hex digits.
inline void AppendFrameBCC(QString& frame) {
  const quint8 bcc = CalcFrameBCC(frame);
  frame.append(ValueToHexChar(bcc >> 4));
  frame.append(ValueToHexChar(bcc & 0x0F));
}

}  // namespace kv::frame
