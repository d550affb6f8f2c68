/*
 * Builds the frames for the controller, judges the bytes it sends back and drives a transfer
 * through two handshakes and then the data chunks. Run() works on the worker thread and
 * ReplyReceiver::Receive() on the receiving one; they meet only in TransferShared. For each frame
 * the worker clears replyReceived, sends, and polls the flag until a deadline. Meanwhile the
 * receiver assembles the reply, judges it against the current transferState and sets the flag if
 * it is acceptable.
 */
#include "dialogs/online/core/FirmwareTransfer.h"

#include <chrono>
#include <thread>

#include "platform/clock.h"

namespace kv::firmware {

// The length counts everything after its own two bytes, checksum included, hence data size + 5. A
// 512-byte chunk gives 517 = 0x0205, sent as 05 02, in a frame of 520 bytes. The first handshake,
// without data, is FE 05 00 02 05 02 01 0F.
QByteArray MakeFrame(int command, int byte5, int byte6, const QByteArray& data) {
  const int length = static_cast<int>(data.size()) + 5;
  QByteArray frame;
  frame.reserve(length + 3);
  frame.append(static_cast<char>(0xFE));
  frame.append(static_cast<char>(length & 0xFF));
  frame.append(static_cast<char>((length >> 8) & 0xFF));
  frame.append(static_cast<char>(0x02));
  frame.append(static_cast<char>(command));
  frame.append(static_cast<char>(byte5));
  frame.append(static_cast<char>(byte6));
  frame.append(data);
  unsigned sum = 0;
  for (qsizetype i = 1; i < frame.size(); ++i) sum += static_cast<unsigned char>(frame[i]);
  frame.append(static_cast<char>(sum & 0xFF));
  return frame;
}

QByteArray HandshakeFrame(int command) { return MakeFrame(command, 0x02, 0x01); }

QByteArray DataFrame(const QByteArray& chunk, bool last, int counter) {
  return MakeFrame(kDataCommand, last ? 0x02 : 0x01, counter, chunk);
}

namespace {

// Reads past the end as 0, and goes through unsigned char so that bytes from 0x80 up do not turn
// negative when lengths and codes are put together.
unsigned ByteAt(const QByteArray& b, qsizetype i) { return i < b.size() ? static_cast<unsigned char>(b[i]) : 0u; }

bool KnownLength(int length) { return length == 7 || length == 17 || length == 25; }

}  // namespace

// Resets info first, so a refused reply leaves the defaults and not the values of an earlier one.
// The size check covers the fixed reads: length 17 means 20 bytes, and the highest index read
// without a further test is 18.
bool ReadControllerInfo(const QByteArray& reply, FirmwareInfo& info) {
  info = FirmwareInfo();
  if (reply.size() < 3) return false;
  const int length = static_cast<int>(ByteAt(reply, 1) | (ByteAt(reply, 2) << 8));
  if ((length != 17 && length != 25) || reply.size() < length + 3) return false;
  QString chars;
  bool ended = false;
  // Up to four version characters, cut at the first zero byte: "1.05" becomes "V1.05", the form
  // SetVersionNumbers reads.
  for (int i = 9; i <= 12; ++i) {
    if (ByteAt(reply, i) == 0) ended = true;
    if (!ended) chars += QChar::fromLatin1(static_cast<char>(ByteAt(reply, i)));
  }
  info.version = QStringLiteral("V") + chars;
  SetVersionNumbers(info);
  SetInformationCode(info, static_cast<quint16>((ByteAt(reply, 15) << 8) | ByteAt(reply, 16)));
  info.series = static_cast<int>(ByteAt(reply, 17));
  info.type = static_cast<int>(ByteAt(reply, 18));
  // Each byte becomes two hex digits, so series 0x82 and type 0x45 give "8245".
  info.model = QStringLiteral("%1%2")
                   .arg(info.series, 2, 16, QLatin1Char('0'))
                   .arg(info.type, 2, 16, QLatin1Char('0'))
                   .toUpper();
  // Only the long form has bytes 19 to 26 for a date. Text starting with "20" or "21" is taken, so
  // "20240131" becomes "2024.01.31"; otherwise the "XXXX.XX.XX" default stays.
  if (length == 25 && ByteAt(reply, 19) == '2' && (ByteAt(reply, 20) == '0' || ByteAt(reply, 20) == '1')) {
    const QByteArray d = reply.mid(19, 8);
    info.date = QString::fromLatin1(d.left(4) + '.' + d.mid(4, 2) + '.' + d.mid(6, 2));
  }
  return true;
}

// The kind is set even when the reply is not acceptable, because Receive() needs it to tell a
// refused acknowledgement from other unusable replies.
Reply AnalyseReply(const QByteArray& reply, int state) {
  Reply r;
  if (reply.size() < 3 || ByteAt(reply, 0) != 0xFF) return r;
  const int length = static_cast<int>(ByteAt(reply, 1) | (ByteAt(reply, 2) << 8));
  if (!KnownLength(length) || reply.size() < length + 3) return r;
  const bool acknowledged = ByteAt(reply, 7) == 0x06;
  if (length == 7) {
    r.kind = Reply::Kind::Acknowledgement;
    if (!acknowledged || state == kFirstHandshakeState) return r;
    if (state == kSecondHandshakeState) {
      // In the second handshake byte 4 picks the data mode: 0x06 for raw chunks, 0x07 for framed
      // ones. Other values leave the reply unacceptable.
      if (ByteAt(reply, 3) != 0x02) return r;
      if (ByteAt(reply, 4) == 0x06) {
        r.framed = false;
      } else if (ByteAt(reply, 4) != 0x07) {
        return r;
      }
    }
    r.acceptable = true;
    return r;
  }
  r.kind = Reply::Kind::Information;
  if (!acknowledged || state != kFirstHandshakeState) return r;
  r.acceptable = ReadControllerInfo(reply, r.info);
  return r;
}

// Returns at most one reply per call. The buffer is emptied with it, so bytes that follow a
// complete reply in the same chunk are not kept.
std::vector<QByteArray> ReplyAssembler::Feed(const QByteArray& bytes) {
  std::vector<QByteArray> replies;
  const qint64 now = kv::tickCount();
  // The age counts from the latest chunk, not the first, so a slow reply survives as long as no
  // single gap exceeds staleMs_.
  if (!buffer_.isEmpty() && now - lastChunk_ > staleMs_) buffer_.clear();
  lastChunk_ = now;
  const qsizetype room = kBufferSize - buffer_.size();
  buffer_.append(bytes.left(std::max<qsizetype>(room, 0)));
  if (buffer_.isEmpty()) return replies;
  if (static_cast<unsigned char>(buffer_[0]) != 0xFF) {
    buffer_.clear();
    return replies;
  }
  if (buffer_.size() < 3) return replies;
  const int length = static_cast<int>(ByteAt(buffer_, 1) | (ByteAt(buffer_, 2) << 8));
  if (!KnownLength(length)) {
    ++refusedHeaders_;
    buffer_.clear();
    return replies;
  }
  if (buffer_.size() < length + 3) return replies;
  replies.push_back(buffer_.left(length + 3));
  buffer_.clear();
  return replies;
}

bool ReplyReceiver::Receive(const QByteArray& bytes) {
  bool errorStatus = false;
  const int refusedBefore = assembler_.RefusedHeaders();
  std::vector<QByteArray> replies = assembler_.Feed(bytes);
  if (assembler_.RefusedHeaders() != refusedBefore) shared_.replyReceived = 0;
  for (const QByteArray& bytesOfReply : replies) {
    const int state = shared_.transferState.load();
    const Reply reply = AnalyseReply(bytesOfReply, state);
    if (!reply.acceptable) {
      shared_.replyReceived = 0;
      // Only a refused acknowledgement during the data frames raises the error status; other
      // unacceptable replies merely leave the worker waiting.
      if (reply.kind == Reply::Kind::Acknowledgement && state == kDataState) {
        shared_.refused = 1;
        shared_.cancel = 1;
        errorStatus = true;
      }
      continue;
    }
    if (reply.kind == Reply::Kind::Information) {
      controller_ = reply.info;
      haveController_ = 1;
    }
    // The mode and the controller information are stored before replyReceived, since the worker
    // goes on as soon as it sees that flag and then relies on them.
    if (state == kSecondHandshakeState) shared_.framedMode = reply.framed ? 1 : 0;
    shared_.replyReceived = 1;
  }
  return errorStatus;
}

FirmwareInfo ReplyReceiver::ControllerInfo() const { return haveController_ ? controller_ : FirmwareInfo(); }

QString NoResponseText() {
  return QStringLiteral(
      "There is no response from the main device. Please execute the program again after check the system.");
}
QString CancelledText() { return QStringLiteral("The download has been cancelled."); }
QString CompletedText() { return QStringLiteral("The download has been completed."); }
QString ErrorStatusText() {
  return QStringLiteral("There is an error occurred while downloading the firmware. Please try again.");
}
QString StatusText(int status) {
  switch (status) {
    case TransferSide::kStatusWait: return QStringLiteral("Please wait ...");
    case TransferSide::kStatusDownloading:
      return QStringLiteral("The firmware is currently being downloded") + QChar(0x2026) + QLatin1Char('.');
    default: return QString();
  }
}

namespace {
std::atomic<bool> g_running{false};
}  // namespace

// The exchange lets just one caller win. End() clears the flag unconditionally, so only a caller
// whose Begin() returned true may call it.
bool FirmwareTransfer::Begin() {
  bool expected = false;
  return g_running.compare_exchange_strong(expected, true);
}
void FirmwareTransfer::End() { g_running = false; }
bool FirmwareTransfer::Running() { return g_running.load(); }

// Resets the shared state except cancel, so a cancel that is already set still counts in this run.
void FirmwareTransfer::Run() {
  shared_.transferState = kFirstHandshakeState;
  shared_.chunkIndex = 0;
  shared_.frameCounter = 0;
  shared_.expectReply = 0;
  shared_.lastFrameSent = 0;
  shared_.refused = 0;
  shared_.framedMode = 1;
  bool lastAcknowledged = false;
  bool ended = false;  // quietly, or after the no-response box

  const auto sleepMs = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };

  if (chunks_.empty()) ended = true;
  while (!ended) {
    const int state = shared_.transferState;
    QByteArray frame;
    bool missingIsError = true;
    if (state == kFirstHandshakeState || state == kSecondHandshakeState) {
      frame = HandshakeFrame(state == kFirstHandshakeState ? kFirstHandshake : kSecondHandshake);
      shared_.expectReply = 1;
    } else {
      // The index moves on before the send, so Progress counts the chunk being sent. With three
      // chunks, index 2 is the last because 2 + 1 equals the size.
      const int index = shared_.chunkIndex;
      const QByteArray& chunk = chunks_[static_cast<std::size_t>(index)];
      shared_.chunkIndex = index + 1;
      const bool last = static_cast<std::size_t>(index + 1) == chunks_.size();
      if (last) {
        shared_.lastFrameSent = 1;
        shared_.expectReply = 1;
        side_.Status(TransferSide::kStatusWait);
      } else {
        // Framed chunks are each acknowledged; raw ones are paced by rawPauseMs, and only the last
        // waits for a reply.
        shared_.expectReply = shared_.framedMode.load();
      }
      if (shared_.framedMode) {
        shared_.frameCounter = NextCounter(shared_.frameCounter);
        frame = DataFrame(chunk, last, shared_.frameCounter);
      } else {
        frame = chunk;
        missingIsError = last;
      }
    }
    // Must come before Send(): cleared afterwards, it could wipe out a fast reply, and left set,
    // an old reply would pass for the answer to this frame.
    shared_.replyReceived = 0;
    port_.Send(frame);
    const qint64 deadline = kv::tickCount() + (state == kDataState ? timing_.dataMs : timing_.handshakeMs);
    side_.Progress(0, shared_.chunkIndex);

    if (shared_.expectReply) {
      while (!shared_.replyReceived && kv::tickCount() < deadline) sleepMs(timing_.pollMs);
      if (shared_.replyReceived) {
        if (state == kFirstHandshakeState) {
          // The state is still the first handshake here, so a declined confirmation shows no box
          // below unless cancel is set.
          if (side_.Confirm() == 0) break;  // declined: a quiet end
          shared_.transferState = kSecondHandshakeState;
        } else if (state == kSecondHandshakeState) {
          shared_.transferState = kDataState;
          side_.Status(TransferSide::kStatusDownloading);
        } else if (shared_.lastFrameSent) {
          lastAcknowledged = true;
        }
      } else if (missingIsError) {
        side_.Box(NoResponseText());
        ended = true;
        break;
      }
    } else {
      sleepMs(timing_.rawPauseMs);
    }
    // Cancel is looked at once per frame, after the reply wait or the pause.
    if (shared_.lastFrameSent || shared_.cancel) break;
  }

  if (!ended && shared_.transferState != kFirstHandshakeState) {
    if (shared_.cancel) {
      side_.Box(CancelledText());
    } else if (shared_.lastFrameSent && lastAcknowledged && !shared_.refused) {
      // Box blocks until it is handled, so cancel is tested again for a request made while this
      // box was open.
      side_.Box(CompletedText());
      if (shared_.cancel) side_.Box(CancelledText());
    }
  } else if (!ended && shared_.cancel) {
    // Cancelled while the first handshake's confirmation was pending.
    side_.Box(CancelledText());
  }
  // Reached on every path, an empty chunk list included, as the dialog side learns from it that
  // the transfer is over.
  side_.Progress(-1, 0);
}

}  // namespace kv::firmware
