/*
 * Plays the receiving end of a firmware transfer: it cuts incoming bytes into frames, answers them
 * and collects the firmware. receive takes the mutex and runs takeFrames, where command 0x05 moves
 * state_ from 0 to 1, 0x06 moves it to 2, and 0x07 frames then carry the data; in raw mode the
 * bytes after the 0x06 frame go to takeRaw instead. Replies pass through answer, which can distort
 * or withhold them according to fault_. sampleFile builds a file of S-records from an Identity.
 */
#include "comm/firmware_receiver.h"

namespace kv::comm {

namespace {

unsigned ByteAt(const QByteArray& b, qsizetype i) { return i < b.size() ? static_cast<unsigned char>(b[i]) : 0u; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

void FirmwareReceiver::setIdentity(const Identity& identity) {
  std::lock_guard lock(mutex_);
  identity_ = identity;
}

void FirmwareReceiver::setRaw(bool raw) {
  std::lock_guard lock(mutex_);
  raw_ = raw;
}

void FirmwareReceiver::setFault(const FaultSetting& fault) {
  std::lock_guard lock(mutex_);
  fault_ = fault;
}

QByteArray FirmwareReceiver::firmware() const {
  std::lock_guard lock(mutex_);
  return firmware_;
}

int FirmwareReceiver::framesReceived() const {
  std::lock_guard lock(mutex_);
  return frames_;
}

bool FirmwareReceiver::finished() const {
  std::lock_guard lock(mutex_);
  return finished_;
}

// restart alone keeps silenced_ and pending_, because takeFrames calls it in mid-parse and a new
// handshake does not lift the silence.
void FirmwareReceiver::reset() {
  std::lock_guard lock(mutex_);
  restart();
  silenced_ = false;
  pending_.clear();
}

QByteArray FirmwareReceiver::acknowledgement(int command, bool accepted, int byte4, int counter) {
  // Byte 1 counts what follows the first three bytes, here 7 of 10.
  QByteArray r(10, '\0');
  r[0] = static_cast<char>(0xFF);
  r[1] = 7;
  r[3] = 0x02;
  r[4] = static_cast<char>(byte4 >= 0 ? byte4 : command);
  r[6] = static_cast<char>(counter);
  r[7] = static_cast<char>(accepted ? 0x06 : 0x15);
  return r;
}

QByteArray FirmwareReceiver::sampleFile(const Identity& id, int dataRecords) {
  const auto hex = [](quint64 value, int digits) {
    return QByteArray::number(value, 16).toUpper().rightJustified(digits, '0').right(digits);
  };
  // "S", the kind, the count of the bytes after it, the address and data,
  // and the ones' complement of the low byte of their sum.
  const auto record = [&hex](char kind, const QByteArray& addressHex, const QByteArray& dataHex) {
    const QByteArray body = addressHex + dataHex;
    // The count covers address, data and checksum: the end record has 3 address bytes, so count 4,
    // sum 4 and checksum FB, giving S804000000FB.
    const auto count = static_cast<unsigned>(body.size() / 2 + 1);
    unsigned sum = count;
    for (qsizetype i = 0; i + 1 < body.size(); i += 2) sum += static_cast<unsigned>(body.mid(i, 2).toUInt(nullptr, 16));
    return QByteArray("S") + kind + hex(count, 2) + body + hex((~sum) & 0xFF, 2) + "\r\n";
  };
  // Version 1.20 becomes V120, and 2.0 becomes V200 by padding on the right.
  QByteArray version = "V" + QByteArray(id.version).replace(".", "");
  version = version.leftJustified(4, '0').left(4);
  const QByteArray model = hex(static_cast<quint64>(id.series) & 0xFF, 2) + hex(static_cast<quint64>(id.type) & 0xFF, 2);
  // Sixteen bytes as 32 hex digits. Version and model are written as the codes of their
  // characters, so series 10 and type 3 become the text 0A03 and then 30413033. The 16 FF bytes
  // added below bring the record to 32 bytes, which is why the data records start at 0x0C0020.
  const QByteArray block = "0000" + hex(id.code, 4) + version.toHex().toUpper() + model.toHex().toUpper() +
                           QByteArray(id.date).leftJustified(8, '0').left(8);
  QByteArray file = record('0', "0000", QByteArray("KVSIM").toHex().toUpper());
  file += record('2', "0C0000", block + QByteArray(32, 'F'));
  for (int i = 0; i < dataRecords; ++i) {
    QByteArray data;
    // The filler runs from 0x11 to 0xFE and then starts over.
    for (int k = 0; k < 16; ++k) data += hex(static_cast<quint64>(0x11 + (i * 16 + k) % 0xEE), 2);
    file += record('2', hex(0x0C0020 + 16 * static_cast<quint64>(i), 6), data);
  }
  file += record('8', "000000", "");
  return file;
}

QByteArray FirmwareReceiver::information(const Identity& id) {
  const int length = id.withDate ? 25 : 17;
  QByteArray r(length + 3, '\0');
  r[0] = static_cast<char>(0xFF);
  r[1] = static_cast<char>(length);
  r[3] = 0x02;
  r[4] = 0x05;
  r[7] = 0x06;
  for (int i = 0; i < 4 && i < id.version.size(); ++i) r[9 + i] = id.version[i];
  r[15] = static_cast<char>((id.code >> 8) & 0xFF);
  r[16] = static_cast<char>(id.code & 0xFF);
  r[17] = static_cast<char>(id.series);
  r[18] = static_cast<char>(id.type);
  if (id.withDate) {
    for (int i = 0; i < 8 && i < id.date.size(); ++i) r[19 + i] = id.date[i];
  }
  return r;
}

std::vector<FirmwareReceiver::Write> FirmwareReceiver::answer(QByteArray reply, int state) {
  if (silenced_) return {};
  if ((fault_.fault == Fault::Silence) && fault_.state == state) return {};
  if (fault_.fault == Fault::PartialThenSilence && fault_.state == state) {
    // This outlasts the current reply: until reset, later calls return nothing.
    silenced_ = true;
    return {{reply.left(reply.size() / 2), 0}};
  }
  if (fault_.fault == Fault::LeadingGarbage) reply.prepend('\x5A');
  if (fault_.fault == Fault::SplitReply) {
    const qsizetype half = reply.size() / 2;
    return {{reply.left(half), 0}, {reply.mid(half), fault_.gapMs}};
  }
  return {{reply, 0}};
}

std::vector<FirmwareReceiver::Write> FirmwareReceiver::takeFrames() {
  std::vector<Write> out;
  for (;;) {
    // Anything before a frame start is noise.
    const qsizetype start = pending_.indexOf('\xFE');
    if (start < 0) {
      pending_.clear();
      return out;
    }
    pending_.remove(0, start);
    if (pending_.size() < 3) return out;
    const int length = static_cast<int>(ByteAt(pending_, 1) | (ByteAt(pending_, 2) << 8));
    // The shortest frame accepted has 8 bytes, so bytes 4 to 6 and the checksum at the end exist.
    // A smaller length marks a false start, and only its 0xFE is dropped so that the search goes
    // on right behind it.
    if (length < 5) {
      pending_.remove(0, 1);
      continue;
    }
    if (pending_.size() < length + 3) return out;
    const QByteArray frame = pending_.left(length + 3);
    pending_.remove(0, length + 3);
    unsigned sum = 0;
    // The sum leaves out the 0xFE and the checksum byte itself.
    for (qsizetype i = 1; i < frame.size() - 1; ++i) sum += ByteAt(frame, i);
    const bool sumOk = (sum & 0xFF) == ByteAt(frame, frame.size() - 1);
    const int command = static_cast<int>(ByteAt(frame, 4));
    std::vector<Write> w;
    if (state_ != 0 && command == 0x05 && sumOk) {
      // A new handshake: the transfer before it stopped short (refused or
      // cancelled), or has ended; a new one begins.
      restart();
    }
    if (state_ == 0 && command == 0x05) {
      if (!sumOk) continue;
      w = answer(information(identity_), 0);
      state_ = 1;
    } else if (state_ == 1 && command == 0x06) {
      if (!sumOk) continue;
      w = answer(acknowledgement(0x06, true, raw_ ? 0x06 : 0x07), 1);
      state_ = 2;
      if (raw_) {
        // What follows is the firmware itself.
        firmware_ += pending_;
        pending_.clear();
        auto more = takeRaw();
        w.insert(w.end(), more.begin(), more.end());
        out.insert(out.end(), w.begin(), w.end());
        return out;
      }
    } else if (state_ == 2 && !raw_ && command == 0x07 && !finished_) {
      const int counter = static_cast<int>(ByteAt(frame, 6));
      // Refused frames count too, so a RefuseFrame fault hits one arrival, and the same frame sent
      // again gets the next number.
      ++frames_;
      const bool refused = (fault_.fault == Fault::RefuseFrame && fault_.frame == frames_);
      const bool accepted = sumOk && counter == expectedCounter_ && !refused;
      if (accepted) {
        // Seven leading bytes and the checksum are cut off, so a 20-byte frame yields 12 bytes.
        firmware_ += frame.mid(7, frame.size() - 8);
        // The counter goes from 255 to 1 and skips 0; after a refusal it stays, so the sender has
        // to repeat the same number.
        expectedCounter_ = expectedCounter_ >= 255 ? 1 : expectedCounter_ + 1;
        if (ByteAt(frame, 5) == 0x02) finished_ = true;
      }
      w = answer(acknowledgement(0x07, accepted, -1, counter), 2);
    } else {
      continue;  // not expected now: no answer
    }
    out.insert(out.end(), w.begin(), w.end());
  }
}

std::vector<FirmwareReceiver::Write> FirmwareReceiver::takeRaw() {
  if (finished_) return {};
  // The end record (S7, S8 or S9) is the last: once whole, the firmware is in.
  qsizetype at = -1;
  for (const char* kind : {"S7", "S8", "S9"}) {
    const qsizetype line = firmware_.lastIndexOf(QByteArray("\n") + kind);
    // An end record at the very start of the data has no line break before it.
    const qsizetype found = line >= 0 ? line + 1 : (firmware_.startsWith(kind) ? 0 : -1);
    at = std::max(at, found);
  }
  if (at < 0 || firmware_.size() < at + 4) return {};
  const int high = HexDigit(firmware_[at + 2]);
  const int low = HexDigit(firmware_[at + 3]);
  if (high < 0 || low < 0) return {};
  // The count covers the bytes after it, two digits each: S804000000FB is whole at 12 characters,
  // with or without a line end.
  const qsizetype whole = at + 4 + 2 * (high * 16 + low);
  if (firmware_.size() < whole) return {};
  finished_ = true;
  ++frames_;
  // Raw firmware is answered as one frame, so fault_.frame is not consulted.
  const bool refused = fault_.fault == Fault::RefuseFrame;
  return answer(acknowledgement(0x07, !refused), 2);
}

void FirmwareReceiver::restart() {
  state_ = 0;
  expectedCounter_ = 1;
  frames_ = 0;
  finished_ = false;
  firmware_.clear();
}

std::vector<FirmwareReceiver::Write> FirmwareReceiver::receive(const QByteArray& bytes) {
  std::lock_guard lock(mutex_);
  // This has to come before the raw branch below: with state_ back at 0 the bytes are parsed as
  // frames and not appended to the firmware.
  if (state_ == 2 && raw_ && bytes.contains('\xFE')) {
    // Raw firmware is text: a frame start is a new handshake after a
    // transfer that stopped short.
    restart();
  }
  if (state_ == 2 && raw_) {
    firmware_ += bytes;
    return takeRaw();
  }
  pending_ += bytes;
  return takeFrames();
}

}  // namespace kv::comm
