#pragma once
// The firmware transfer protocol: the frames sent to the controller, the
// assembly and analysis of its replies, and the worker that drives a
// transfer. The worker runs on a thread of its own and reaches the outside
// only through two interfaces: the port (send) and the dialog side
// (progress, status, confirmation, message boxes). Replies arrive on the
// receiving thread (the dialog's) and are handed to a ReplyReceiver, which
// shares the transfer's state with the worker through atomics.

#include <QByteArray>
#include <QString>

#include <atomic>
#include <vector>

#include "dialogs/online/core/FirmwareFile.h"

namespace kv::firmware {

// ---- Frames ----
inline constexpr int kFirstHandshake = 0x05;
inline constexpr int kSecondHandshake = 0x06;
inline constexpr int kDataCommand = 0x07;

// FE, length (bytes after it, little-endian), 02, command, byte 5, byte 6,
// data, checksum (sum of the bytes after FE, modulo 256).
QByteArray MakeFrame(int command, int byte5, int byte6, const QByteArray& data = {});
QByteArray HandshakeFrame(int command);
QByteArray DataFrame(const QByteArray& chunk, bool last, int counter);
// 1 to 255, then 1 again.
inline int NextCounter(int counter) { return counter >= 255 ? 1 : counter + 1; }

// ---- Timing ----
struct Timing {
  int handshakeMs = 6000;  // reply deadline of the handshakes
  int dataMs = 20000;      // reply deadline of a data frame
  int staleMs = 500;       // pending reply bytes older than this are dropped
  int rawPauseMs = 100;    // pause after a raw chunk that wants no reply
  int pollMs = 1;          // how often the worker looks for a reply
};

// ---- Shared state ----
enum TransferState { kFirstHandshakeState = 0, kSecondHandshakeState = 1, kDataState = 2 };

struct TransferShared {
  std::atomic<int> transferState{0};
  std::atomic<int> chunkIndex{0};
  std::atomic<int> frameCounter{0};
  std::atomic<int> expectReply{0};
  std::atomic<int> lastFrameSent{0};
  std::atomic<int> replyReceived{0};
  std::atomic<int> framedMode{1};
  std::atomic<int> cancel{0};   // the dialog's cancel flag
  std::atomic<int> refused{0};  // a data frame was refused
};

// ---- Replies ----
struct Reply {
  enum class Kind { None, Acknowledgement, Information };
  Kind kind = Kind::None;
  bool acceptable = false;
  bool framed = true;  // second handshake: the controller wants framed data
  FirmwareInfo info;   // controller information
};

// Reads one whole reply (FF, length L, L bytes) as it counts in `state`:
// controller information only in the first handshake, acknowledgements
// only afterwards.
Reply AnalyseReply(const QByteArray& reply, int state);

// Reads the controller information of a reply of length 17 or 25.
bool ReadControllerInfo(const QByteArray& reply, FirmwareInfo& info);

// Assembles the bytes that come from the port into replies (receiving
// thread only). Times come from kv::tickCount().
class ReplyAssembler {
 public:
  static constexpr int kBufferSize = 4096;
  explicit ReplyAssembler(int staleMs = 500) : staleMs_(staleMs) {}

  void Clear() { buffer_.clear(); }
  // Takes the bytes; returns the whole replies they completed (the buffer
  // is emptied after each), and counts the refused headers.
  std::vector<QByteArray> Feed(const QByteArray& bytes);
  qsizetype Pending() const { return buffer_.size(); }
  // Replies dropped at their header (a length no reply has).
  int RefusedHeaders() const { return refusedHeaders_; }

 private:
  QByteArray buffer_;
  qint64 lastChunk_ = 0;
  int staleMs_;
  int refusedHeaders_ = 0;
};

// The receiving side of a transfer: assembles, analyses in the current
// state and sets the shared flags. Returns true when the error status
// must be shown (a refused acknowledgement during the data frames).
class ReplyReceiver {
 public:
  ReplyReceiver(TransferShared& shared, int staleMs) : shared_(shared), assembler_(staleMs) {}
  bool Receive(const QByteArray& bytes);
  void Reset() { assembler_.Clear(); }
  // The controller's information from the first handshake's reply.
  FirmwareInfo ControllerInfo() const;

 private:
  TransferShared& shared_;
  ReplyAssembler assembler_;
  FirmwareInfo controller_;
  std::atomic<int> haveController_{0};
};

// ---- Worker ----
class TransferPort {
 public:
  virtual ~TransferPort() = default;
  // Sends one frame; called on the worker thread.
  virtual void Send(const QByteArray& bytes) = 0;
};

class TransferSide {
 public:
  enum Status { kStatusClear = 0, kStatusWait = 1, kStatusDownloading = 2 };
  virtual ~TransferSide() = default;
  // Posted: the worker does not wait. wParam -1 ends the transfer.
  virtual void Progress(int wParam, int lParam) = 0;
  // The rest block the worker until handled.
  virtual void Status(int status) = 0;
  virtual int Confirm() = 0;
  virtual void Box(const QString& text) = 0;
};

// The texts the worker shows.
QString NoResponseText();
QString CancelledText();
QString CompletedText();
QString ErrorStatusText();
QString StatusText(int status);

class FirmwareTransfer {
 public:
  FirmwareTransfer(TransferShared& shared, std::vector<QByteArray> chunks, TransferPort& port, TransferSide& side,
                   Timing timing = {})
      : shared_(shared), chunks_(std::move(chunks)), port_(port), side_(side), timing_(timing) {}

  // The worker's body: runs the whole transfer in the calling thread and
  // ends with Progress(-1, 0).
  void Run();

  // One transfer per process: Begin() claims it, End() gives it back.
  static bool Begin();
  static void End();
  static bool Running();

 private:
  TransferShared& shared_;
  std::vector<QByteArray> chunks_;
  TransferPort& port_;
  TransferSide& side_;
  Timing timing_;
};

}  // namespace kv::firmware
