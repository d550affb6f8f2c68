#pragma once
// A simulated controller's firmware loader, for tests and kvsim: takes the
// bytes the firmware transfer sends and gives the bytes the controller
// would write back. It answers the first handshake with its identity, the
// second with the data mode it wants, then takes the firmware in
// acknowledged frames or raw, and keeps the bytes it received. Faults make
// it fall silent, refuse a frame, or write a reply in a broken way.
// Thread-safe.

#include <QByteArray>

#include <mutex>
#include <vector>

namespace kv::comm {

class FirmwareReceiver {
 public:
  struct Identity {
    int series = 130;
    int type = 'E';
    QByteArray version = "1.05";  // four characters
    quint16 code = 0x1121;        // CPU 1, version kind 1, CHINA, package 1
    QByteArray date = "20240115";
    bool withDate = true;  // the 25-byte reply; false: the 17-byte one
  };

  enum class Fault {
    None,
    Silence,             // no reply in state `state`
    RefuseFrame,         // data frame number `frame` is refused
    SplitReply,          // every reply in two writes, `gapMs` apart
    PartialThenSilence,  // the first reply in state `state` is cut short, then nothing
    LeadingGarbage,      // every reply starts with a stray byte
  };

  struct FaultSetting {
    Fault fault = Fault::None;
    int state = 0;  // 0 first handshake, 1 second, 2 data
    int frame = 0;  // the k-th data frame (from 1)
    int gapMs = 100;
  };

  // One write to the port, after waiting `delayMs`.
  struct Write {
    QByteArray bytes;
    int delayMs = 0;
  };

  FirmwareReceiver() = default;

  void setIdentity(const Identity& identity);
  // The controller asks for raw data instead of frames.
  void setRaw(bool raw);
  void setFault(const FaultSetting& fault);

  // Takes bytes that came from the port; returns what to write back.
  std::vector<Write> receive(const QByteArray& bytes);

  // The firmware bytes received so far (the chunks, without framing).
  QByteArray firmware() const;
  int framesReceived() const;
  // The last frame (framed) or the end record (raw) has come.
  bool finished() const;
  // Starts again at the first handshake, keeping identity and faults. A
  // handshake during or after a transfer does the same by itself.
  void reset();

  // The reply texts, for tests of the other side.
  static QByteArray acknowledgement(int command, bool accepted, int byte4 = -1, int counter = 0);
  static QByteArray information(const Identity& identity);
  // A small firmware file this loader takes, in the Motorola S-record form
  // the program's Firmware Download reads (kvsim --write-firmware): the
  // information block in the record at 0C0000, where the descriptions of
  // series 130 look for it, with the loader's code, version ("V105" for
  // "1.05"), model (series and type in hex, "8245") and date, then
  // `dataRecords` records of 16 bytes and the end record.
  static QByteArray sampleFile(const Identity& identity, int dataRecords = 128);

 private:
  std::vector<Write> answer(QByteArray reply, int state);
  std::vector<Write> takeFrames();
  std::vector<Write> takeRaw();
  // Back to waiting for the first handshake (the lock held).
  void restart();

  mutable std::mutex mutex_;
  Identity identity_;
  FaultSetting fault_;
  bool raw_ = false;
  int state_ = 0;
  int expectedCounter_ = 1;
  int frames_ = 0;
  bool finished_ = false;
  bool silenced_ = false;
  QByteArray pending_;
  QByteArray firmware_;
};

}  // namespace kv::comm
