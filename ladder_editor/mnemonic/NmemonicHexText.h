#pragma once
// The hex text forms the controller's download and online-edit texts share:
// hex fields, and comments cut to what the controller keeps.

#include <QByteArray>
#include <QString>

#include "platform/codepage.h"

namespace kv::nmemonic_hex {

// The longest line comment the controller keeps, in multibyte form.
constexpr qsizetype kMaxLineCommentBytes = 1024;

// The multibyte form cut to at most `limit` bytes without splitting a
// two-byte character (a lead byte of the Korean code page is 0x81 or above).
inline QByteArray CutMultiByte(const QString& text, qsizetype limit) {
  QByteArray bytes = MultiByteFromWide(text);
  if (bytes.size() <= limit) return bytes;
  qsizetype at = 0;
  while (at < bytes.size()) {
    const qsizetype width = static_cast<quint8>(bytes.at(at)) >= 0x81 ? 2 : 1;
    if (at + width > limit) break;
    at += width;
  }
  bytes.truncate(at);
  return bytes;
}

// "%02X" of each byte.
inline QString HexBytes(const QByteArray& bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  QString text(bytes.size() * 2, Qt::Uninitialized);
  QChar* out = text.data();
  for (const char byte : bytes) {
    const auto b = static_cast<quint8>(byte);
    *out++ = QLatin1Char(kDigits[b >> 4]);
    *out++ = QLatin1Char(kDigits[b & 0xF]);
  }
  return text;
}

// A four-digit hex field of the low 16 bits.
inline QString Hex4(int value) { return QString::asprintf("%04X", static_cast<unsigned>(value) & 0xFFFFu); }

}  // namespace kv::nmemonic_hex
