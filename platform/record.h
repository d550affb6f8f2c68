#pragma once
// Fixed-width binary records: the images that MakeBin writes and ParsingBin
// reads. Integers are little-endian unless a big-endian call is used; text
// fields hold Korean multibyte text, zero-filled and cut at their width.
//
// Readers never read past the data they were given: a read outside it yields
// zero and clears ok(), so a caller checks once after reading a record.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>

namespace kv {

// Korean multibyte text of `text` in the `width` bytes at `field`, as
// RecordWriter::setText writes it; for a writer that fills its records in
// place. Plain ASCII text is copied without a conversion.
void PutTextField(char* field, qsizetype width, const QString& text);

class RecordWriter {
 public:
  // A record of the given size, all zero bytes. Writes outside it are dropped
  // and clear ok().
  explicit RecordWriter(qsizetype size);

  void setU8(qsizetype offset, quint8 value);
  void setI16(qsizetype offset, qint16 value) { setU16(offset, static_cast<quint16>(value)); }
  void setU16(qsizetype offset, quint16 value);
  void setI32(qsizetype offset, qint32 value) { setU32(offset, static_cast<quint32>(value)); }
  void setU32(qsizetype offset, quint32 value);
  void setI64(qsizetype offset, qint64 value) { setU64(offset, static_cast<quint64>(value)); }
  void setU64(qsizetype offset, quint64 value);
  void setU16BE(qsizetype offset, quint16 value);
  void setU32BE(qsizetype offset, quint32 value);

  // Korean multibyte text of `text` in a field of `width` bytes: zero-filled
  // when shorter; when longer, cut after the last whole character that fits
  // (without terminator), so no half of a two-byte character is kept.
  void setText(qsizetype offset, qsizetype width, const QString& text);
  // Raw bytes at the offset, cut at the record's end.
  void setBytes(qsizetype offset, QByteArrayView bytes);

  bool ok() const { return ok_; }
  const QByteArray& bytes() const { return data_; }
  qsizetype size() const { return data_.size(); }

 private:
  bool fits(qsizetype offset, qsizetype length);
  void put(qsizetype offset, quint64 value, int width, bool bigEndian);

  QByteArray data_;
  bool ok_ = true;
};

class RecordReader {
 public:
  // Reads from a view of the data; the data must outlive the reader.
  explicit RecordReader(QByteArrayView data) : data_(data) {}

  // Reads at fixed offsets.
  quint8 u8(qsizetype offset);
  qint16 i16(qsizetype offset) { return static_cast<qint16>(u16(offset)); }
  quint16 u16(qsizetype offset);
  qint32 i32(qsizetype offset) { return static_cast<qint32>(u32(offset)); }
  quint32 u32(qsizetype offset);
  qint64 i64(qsizetype offset) { return static_cast<qint64>(u64(offset)); }
  quint64 u64(qsizetype offset);
  quint16 u16BE(qsizetype offset);
  quint32 u32BE(qsizetype offset);
  // A text field: ends at the first zero byte or at the field's end.
  QString text(qsizetype offset, qsizetype width);
  QByteArray bytes(qsizetype offset, qsizetype length);

  // Sequential reads from the cursor, which each read moves on.
  qsizetype pos() const { return pos_; }
  void seek(qsizetype pos) { pos_ = pos; }
  qsizetype remaining() const { return pos_ < data_.size() ? data_.size() - pos_ : 0; }
  quint8 takeU8() { return advance(u8(pos_), 1); }
  qint16 takeI16() { return advance(i16(pos_), 2); }
  quint16 takeU16() { return advance(u16(pos_), 2); }
  qint32 takeI32() { return advance(i32(pos_), 4); }
  quint32 takeU32() { return advance(u32(pos_), 4); }
  qint64 takeI64() { return advance(i64(pos_), 8); }
  QString takeText(qsizetype width) { return advance(text(pos_, width), width); }
  QByteArray takeBytes(qsizetype length) { return advance(bytes(pos_, length), length); }

  bool has(qsizetype offset, qsizetype length) const;
  bool ok() const { return ok_; }
  qsizetype size() const { return data_.size(); }

 private:
  template <typename T>
  T advance(T value, qsizetype width) {
    pos_ += width;
    return value;
  }
  bool fits(qsizetype offset, qsizetype length);
  quint64 get(qsizetype offset, int width, bool bigEndian);

  QByteArrayView data_;
  qsizetype pos_ = 0;
  bool ok_ = true;
};

}  // namespace kv
