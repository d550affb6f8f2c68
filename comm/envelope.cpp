/*
 * Packs frames into typed records for a byte stream and cuts such a stream back into records.
 * Bytes appended to a Reader stay buffered until next finds a whole record; deliverToClient
 * repeats that and hands each record to a sink. After a malformed record the Reader stays bad.
 */
#include "comm/envelope.h"

#include "comm/protocol.h"

namespace kv::comm::envelope {

QByteArray request(const QByteArray& frame) { return QByteArray(1, 'Q') + frame; }

QByteArray answers(const std::vector<QByteArray>& frames) {
  QByteArray out(1, 'A');
  out += QByteArray::number(static_cast<int>(frames.size()), 16).toUpper().rightJustified(2, '0');
  for (const QByteArray& f : frames) out += f;
  return out;
}

QByteArray unsolicited(const QByteArray& frame) { return QByteArray(1, 'U') + frame; }

qsizetype Reader::frameLength(qsizetype at) const {
  const qsizetype etx = buffer_.indexOf(kEtx, at);
  if (etx < 0) return buffer_.size() - at > kMaxFrame ? -1 : 0;
  // With at 1 and the ETX at 5 the length is 7, covering the ETX and two check characters; the
  // frame is whole once index 7 has arrived.
  const qsizetype length = etx - at + 3;
  if (length > kMaxFrame) return -1;
  return etx + 2 < buffer_.size() ? length : 0;
}

Reader::Status Reader::next(Record& out) {
  if (bad_) return Status::Bad;
  if (buffer_.isEmpty()) return Status::NeedMore;
  const char kind = buffer_[0];
  if (kind != 'Q' && kind != 'A' && kind != 'U') {
    bad_ = true;
    return Status::Bad;
  }
  qsizetype at = 1;
  int count = 1;
  if (kind == 'A') {
    if (buffer_.size() < 3) return Status::NeedMore;
    const int hi = hexDigit(buffer_[1]);
    const int lo = hexDigit(buffer_[2]);
    count = hi * 16 + lo;
    if (hi < 0 || lo < 0 || count > kMaxCount) {
      bad_ = true;
      return Status::Bad;
    }
    at = 3;
  }
  std::vector<QByteArray> frames;
  for (int i = 0; i < count; ++i) {
    const qsizetype length = frameLength(at);
    if (length < 0) {
      bad_ = true;
      return Status::Bad;
    }
    if (length == 0) return Status::NeedMore;
    frames.push_back(buffer_.mid(at, length));
    at += length;
  }
  // Removed only when the whole record is in, so after NeedMore parsing starts again from the kind
  // byte.
  buffer_.remove(0, at);
  out.kind = kind;
  out.frames = std::move(frames);
  return Status::Record;
}

bool deliverToClient(Reader& reader, const ClientSinks& sinks) {
  Record record;
  for (;;) {
    const Reader::Status status = reader.next(record);
    if (status == Reader::Status::NeedMore) return true;
    if (status == Reader::Status::Bad || record.kind == 'Q') return false;
    if (record.kind == 'A') {
      sinks.answers(std::move(record.frames));
    } else {
      // A 'U' record is read with a count of 1, so front() exists.
      sinks.unasked(record.frames.front());
    }
  }
}

}  // namespace kv::comm::envelope
