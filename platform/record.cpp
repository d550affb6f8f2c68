/*
 * Writes and reads integers, text and raw bytes at byte offsets within a fixed-size record.
 * Integer access goes through put() and get(), which handle both byte orders, and each access is
 * checked against the record's bounds before data is touched. A failed check clears ok_, and
 * nothing here sets it again, so one test at the end covers a whole series of calls.
 */
#include "platform/record.h"

#include "platform/codepage.h"

#include <algorithm>
#include <cstring>

namespace kv {

void PutTextField(char* field, qsizetype width, const QString& text) {
  if (width <= 0) return;
  // ASCII characters are their own bytes: up to the width, the text's end or
  // a zero character, whichever comes first, the field is the text itself.
  const QChar* chars = text.constData();
  const qsizetype limit = std::min(text.size(), width);
  qsizetype n = 0;
  while (n < limit) {
    const char16_t c = chars[n].unicode();
    if (c == 0 || c >= 0x80) break;
    field[n] = static_cast<char>(c);
    ++n;
  }
  // True only when the loop stopped at a non-ASCII character. The whole text is then converted
  // afresh and n restarts at 0, overwriting the ASCII prefix already stored.
  if (n < limit && chars[n].unicode() != 0) {
    const QByteArray bytes = MultiByteFromWide(text);
    // Keep whole characters only: a byte of 0x81 or more at a character
    // boundary leads a two-byte character, and a text cut between its two
    // bytes would not read back as it was written.
    n = 0;
    while (n < bytes.size()) {
      const qsizetype length = static_cast<quint8>(bytes[n]) >= 0x81 ? 2 : 1;
      // With width 3 and two two-byte characters, the first gives n = 2; the second needs 2 bytes
      // where 1 is left, so the loop ends and the last byte is zero-filled. The second test stops
      // at a lead byte that ends the data.
      if (length > width - n || length > bytes.size() - n) break;
      n += length;
    }
    std::memcpy(field, bytes.constData(), static_cast<size_t>(n));
  }
  std::memset(field + n, 0, static_cast<size_t>(width - n));
}

// A negative size gives an empty record, not an invalid one.
RecordWriter::RecordWriter(qsizetype size) : data_(size > 0 ? size : 0, '\0') {}

bool RecordWriter::fits(qsizetype offset, qsizetype length) {
  // The length is compared with the space left, because offset + length could overflow. The test
  // of offset comes first and keeps that difference from going negative.
  if (offset < 0 || length < 0 || offset > data_.size() || length > data_.size() - offset) {
    ok_ = false;
    return false;
  }
  return true;
}

void RecordWriter::put(qsizetype offset, quint64 value, int width, bool bigEndian) {
  if (!fits(offset, width)) return;
  char* at = data_.data() + offset;
  for (int i = 0; i < width; ++i) {
    // For 0x1234 in 2 bytes, the little-endian shifts are 0 and 8, storing 34 12; the big-endian
    // shifts are 8 and 0, storing 12 34.
    const int shift = 8 * (bigEndian ? width - 1 - i : i);
    at[i] = static_cast<char>((value >> shift) & 0xFF);
  }
}

void RecordWriter::setU8(qsizetype offset, quint8 value) { put(offset, value, 1, false); }
void RecordWriter::setU16(qsizetype offset, quint16 value) { put(offset, value, 2, false); }
void RecordWriter::setU32(qsizetype offset, quint32 value) { put(offset, value, 4, false); }
void RecordWriter::setU64(qsizetype offset, quint64 value) { put(offset, value, 8, false); }
void RecordWriter::setU16BE(qsizetype offset, quint16 value) { put(offset, value, 2, true); }
void RecordWriter::setU32BE(qsizetype offset, quint32 value) { put(offset, value, 4, true); }

void RecordWriter::setText(qsizetype offset, qsizetype width, const QString& text) {
  if (!fits(offset, width)) return;
  PutTextField(data_.data() + offset, width, text);
}

// Unlike the other setters, which drop a write that doesn't fit, this stores the part that does
// and still clears ok_.
void RecordWriter::setBytes(qsizetype offset, QByteArrayView bytes) {
  if (offset < 0 || offset > data_.size()) {
    ok_ = false;
    return;
  }
  qsizetype n = bytes.size();
  if (n > data_.size() - offset) {
    n = data_.size() - offset;
    ok_ = false;
  }
  for (qsizetype i = 0; i < n; ++i) data_[offset + i] = bytes[i];
}

// Asks the same question as fits() but leaves ok_ alone, so a caller can probe for optional data
// without marking the reader as failed.
bool RecordReader::has(qsizetype offset, qsizetype length) const {
  return offset >= 0 && length >= 0 && offset <= data_.size() && length <= data_.size() - offset;
}

bool RecordReader::fits(qsizetype offset, qsizetype length) {
  if (!has(offset, length)) {
    ok_ = false;
    return false;
  }
  return true;
}

quint64 RecordReader::get(qsizetype offset, int width, bool bigEndian) {
  if (!fits(offset, width)) return 0;
  quint64 value = 0;
  for (int i = 0; i < width; ++i) {
    // The step through quint8 matters where char is signed: a byte of 0x80 would otherwise widen
    // with its upper bits set and spoil the rest of the value.
    const auto byte = static_cast<quint64>(static_cast<quint8>(data_[offset + i]));
    value |= byte << (8 * (bigEndian ? width - 1 - i : i));
  }
  return value;
}

quint8 RecordReader::u8(qsizetype offset) { return static_cast<quint8>(get(offset, 1, false)); }
quint16 RecordReader::u16(qsizetype offset) { return static_cast<quint16>(get(offset, 2, false)); }
quint32 RecordReader::u32(qsizetype offset) { return static_cast<quint32>(get(offset, 4, false)); }
quint64 RecordReader::u64(qsizetype offset) { return get(offset, 8, false); }
quint16 RecordReader::u16BE(qsizetype offset) { return static_cast<quint16>(get(offset, 2, true)); }
quint32 RecordReader::u32BE(qsizetype offset) { return static_cast<quint32>(get(offset, 4, true)); }

QString RecordReader::text(qsizetype offset, qsizetype width) {
  if (!fits(offset, width)) return QString();
  return WideFromMultiByte(data_.sliced(offset, width));
}

QByteArray RecordReader::bytes(qsizetype offset, qsizetype length) {
  if (!fits(offset, length)) return QByteArray();
  // The result is a deep copy, so it stays valid after the viewed data is gone.
  return data_.sliced(offset, length).toByteArray();
}

}  // namespace kv
