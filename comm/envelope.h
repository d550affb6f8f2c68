#pragma once
// The records that carry frames between a TCP link and kvsim:
//   request      'Q' frame
//   answers      'A' "%02X" count, then the frames
//   unsolicited  'U' frame (the stop of a run, to the client that started it)
// A frame runs to its ETX and the two check characters after it. The
// reader bounds everything it keeps: a frame over kMaxFrame characters, a
// count over kMaxCount or an unknown record kind makes the stream bad, and
// the connection is then closed.

#include <QByteArray>

#include <functional>
#include <vector>

namespace kv::comm::envelope {

constexpr qsizetype kMaxFrame = 65536;
constexpr int kMaxCount = 16;

QByteArray request(const QByteArray& frame);
QByteArray answers(const std::vector<QByteArray>& frames);
QByteArray unsolicited(const QByteArray& frame);

struct Record {
  char kind = 0;  // 'Q', 'A' or 'U'
  std::vector<QByteArray> frames;
};

class Reader {
 public:
  enum class Status { NeedMore, Record, Bad };

  void append(const QByteArray& bytes) { buffer_.append(bytes); }
  // The next whole record; NeedMore keeps what was read so far. Once Bad,
  // always Bad.
  Status next(Record& out);
  qsizetype buffered() const { return buffer_.size(); }

 private:
  // The length of the frame at `at` (to ETX + 2), 0 when it is not all
  // there yet, -1 when it is too long.
  qsizetype frameLength(qsizetype at) const;

  QByteArray buffer_;
  bool bad_ = false;
};

// What a client link does with the records that reach it: the answers to
// its own request, and a frame the controller sends unasked.
struct ClientSinks {
  std::function<void(std::vector<QByteArray>&&)> answers;
  std::function<void(const QByteArray&)> unasked;
};

// Hands every whole record the reader holds to the sinks. False at a record
// that cannot be read or at a request, which only a controller takes: the
// stream is then bad.
bool deliverToClient(Reader& reader, const ClientSinks& sinks);

}  // namespace kv::comm::envelope
