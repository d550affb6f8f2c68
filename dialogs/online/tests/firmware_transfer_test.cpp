// The transfer worker against the simulated firmware receiver, through an
// in-process port: the worker's frames go to the receiver, its writes come
// back through the reply receiver as the port would deliver them.

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>
#include <mutex>
#include <thread>

#include "comm/firmware_receiver.h"
#include "dialogs/online/core/FirmwareTransfer.h"
#include "dialogs/online/testing/firmware_files.h"

namespace {

using namespace kv::firmware;
using Receiver = kv::comm::FirmwareReceiver;

// Sends to the receiver and hands its writes, after their delays, to the
// reply receiver.
class LoopPort : public TransferPort {
 public:
  LoopPort(Receiver& controller, ReplyReceiver& replies) : controller_(controller), replies_(replies) {}
  void Send(const QByteArray& bytes) override {
    {
      std::lock_guard lock(mutex);
      sent.push_back(bytes);
    }
    // The replies are handled inside Send, so the shared flags are already set when it returns.
    // The worker must clear its reply flag before sending; clearing it afterwards would wipe out
    // the answer and end in a timeout.
    for (const Receiver::Write& w : controller_.receive(bytes)) {
      // The controller's own pause before this reply: the time is part of what it answers.
      if (w.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(w.delayMs));
      if (replies_.Receive(w.bytes)) errorStatus = true;
    }
  }
  std::mutex mutex;
  std::vector<QByteArray> sent;
  std::atomic<bool> errorStatus{false};

 private:
  Receiver& controller_;
  ReplyReceiver& replies_;
};

class RecordingSide : public TransferSide {
 public:
  void Progress(int wParam, int lParam) override {
    std::lock_guard lock(mutex);
    progress.emplace_back(wParam, lParam);
    // The callback runs with mutex held, and a std::mutex cannot be locked twice by one thread, so
    // it must not lock it or call this object's methods.
    if (onProgress) onProgress(wParam, lParam);
  }
  void Status(int status) override {
    std::lock_guard lock(mutex);
    statuses.push_back(status);
  }
  int Confirm() override {
    std::lock_guard lock(mutex);
    ++confirms;
    return confirmAnswer;
  }
  void Box(const QString& text) override {
    std::lock_guard lock(mutex);
    boxes << text;
  }
  std::mutex mutex;
  std::vector<std::pair<int, int>> progress;
  std::vector<int> statuses;
  QStringList boxes;
  int confirms = 0;
  int confirmAnswer = 1;
  std::function<void(int, int)> onProgress;
};

class Transfer : public ::testing::Test {
 protected:
  // Chunks of a file of `records` data records.
  static std::vector<QByteArray> ChunksOf(const QByteArray& file) { return SplitChunks(file); }

  // The worker runs on the test's own thread, so results can be read without locks afterwards.
  // Nothing here resets shared, so a second transfer in one test needs its own objects.
  void Run(const std::vector<QByteArray>& chunks) {
    FirmwareTransfer transfer(shared, chunks, port, side, timing);
    transfer.Run();
  }

  Timing timing{300, 300, 500, 1, 1};
  // The order matters: replies refers to shared, and port to controller and replies, so each must
  // be declared after what it uses.
  TransferShared shared;
  ReplyReceiver replies{shared, 500};
  Receiver controller;
  LoopPort port{controller, replies};
  RecordingSide side;
};

QByteArray FileOfChunks(int chunks) {
  QByteArray file = kv::testing::FirmwareFile(kv::testing::InformationBlock(), 1);
  int records = 1;
  // The file grows until it no longer fits in one chunk fewer: for 3 chunks it stops at the first
  // size above 2 * 512 = 1024. This relies on one more record adding less than a chunk.
  while (file.size() <= (chunks - 1) * kChunkSize)
    file = kv::testing::FirmwareFile(kv::testing::InformationBlock(), ++records);
  return file;
}

TEST_F(Transfer, FramedThreeChunks) {
  const QByteArray file = FileOfChunks(3);
  const std::vector<QByteArray> chunks = SplitChunks(file);
  ASSERT_EQ(chunks.size(), 3u);
  Run(chunks);
  EXPECT_EQ(side.boxes, QStringList{CompletedText()});
  EXPECT_EQ(side.statuses, (std::vector<int>{TransferSide::kStatusDownloading, TransferSide::kStatusWait}));
  EXPECT_EQ(side.progress, (std::vector<std::pair<int, int>>{{0, 0}, {0, 0}, {0, 1}, {0, 2}, {0, 3}, {-1, 0}}));
  EXPECT_EQ(side.confirms, 1);
  EXPECT_EQ(controller.framesReceived(), 3);
  EXPECT_EQ(controller.firmware(), file);
  // Two handshakes come first, so the data frame of chunk i is sent[2 + i].
  ASSERT_EQ(port.sent.size(), 5u);
  for (int i = 0; i < 3; ++i) {
    const QByteArray& frame = port.sent[2 + i];
    EXPECT_EQ(static_cast<unsigned char>(frame[6]), i + 1);
    EXPECT_EQ(static_cast<unsigned char>(frame[5]), i == 2 ? 0x02 : 0x01);
  }
}

TEST_F(Transfer, CounterWrapsAfter255) {
  std::vector<QByteArray> chunks(300, QByteArray("S1"));
  Run(chunks);
  EXPECT_EQ(side.boxes, QStringList{CompletedText()});
  ASSERT_EQ(port.sent.size(), 302u);
  // sent[2 + 254] is the 255th data frame and the last before the wrap. The 300th carries 45, so
  // the end of the file is marked by byte 5 and not by the counter.
  EXPECT_EQ(static_cast<unsigned char>(port.sent[2 + 254][6]), 255);
  EXPECT_EQ(static_cast<unsigned char>(port.sent[2 + 255][6]), 1);  // the 256th data frame
  for (std::size_t i = 2; i < port.sent.size(); ++i) {
    EXPECT_EQ(static_cast<unsigned char>(port.sent[i][5]), i + 1 == port.sent.size() ? 0x02 : 0x01);
  }
  EXPECT_EQ(controller.framesReceived(), 300);
}

TEST_F(Transfer, RawChunksWithOneAcknowledgement) {
  controller.setRaw(true);
  const QByteArray file = FileOfChunks(3);
  Run(SplitChunks(file));
  EXPECT_EQ(side.boxes, QStringList{CompletedText()});
  EXPECT_EQ(controller.firmware(), file);
  ASSERT_EQ(port.sent.size(), 5u);
  // In raw mode the chunk goes out without header, counter or checksum, yet still in one send per
  // chunk.
  EXPECT_EQ(port.sent[2], SplitChunks(file)[0]);  // bare
}

TEST_F(Transfer, EndingsThatAreNotSuccess) {
  using F = Receiver::Fault;
  // Every row ends in the same box, and only a refusal also raises the error status. A partial
  // reply never completes, so the wait runs out. Garbage costs the good reply behind it too,
  // because a piece that does not begin with FF is dropped whole.
  const struct {
    const char* name;
    Receiver::FaultSetting fault;
    bool raw;
    QStringList boxes;
    bool errorStatus;
  } cases[] = {
      {"silence at the first handshake", {F::Silence, 0}, false, {NoResponseText()}, false},
      {"silence at the second handshake", {F::Silence, 1}, false, {NoResponseText()}, false},
      {"frame 2 refused", {F::RefuseFrame, 2, 2}, false, {NoResponseText()}, true},
      {"raw acknowledgement refused", {F::RefuseFrame, 2, 1}, true, {NoResponseText()}, true},
      {"partial reply, then silence", {F::PartialThenSilence, 0}, false, {NoResponseText()}, false},
      {"garbage before every reply", {F::LeadingGarbage}, false, {NoResponseText()}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row gets fresh objects, because a refusal leaves cancel and refused set in the shared
    // flags.
    TransferShared s;
    ReplyReceiver r(s, 500);
    Receiver rx;
    rx.setFault(c.fault);
    rx.setRaw(c.raw);
    LoopPort p(rx, r);
    RecordingSide sd;
    FirmwareTransfer(s, SplitChunks(FileOfChunks(3)), p, sd, timing).Run();
    EXPECT_EQ(sd.boxes, c.boxes);
    EXPECT_EQ(p.errorStatus.load(), c.errorStatus);
    ASSERT_FALSE(sd.progress.empty());
    EXPECT_EQ(sd.progress.back(), (std::pair<int, int>{-1, 0}));
  }
}

TEST_F(Transfer, SplitRepliesStillComplete) {
  // Unlike the partial reply above, the rest does arrive here, and the reply receiver joins the
  // pieces.
  controller.setFault({Receiver::Fault::SplitReply, 0, 0, 50});
  Run(SplitChunks(FileOfChunks(2)));
  EXPECT_EQ(side.boxes, QStringList{CompletedText()});
}

TEST_F(Transfer, DeclinedConfirmationEndsQuietly) {
  side.confirmAnswer = 0;
  Run(SplitChunks(FileOfChunks(2)));
  EXPECT_TRUE(side.boxes.isEmpty());
  // The single send is the first handshake: the question comes before the second one, so declining
  // stops there.
  EXPECT_EQ(port.sent.size(), 1u);
  EXPECT_EQ(side.progress.back(), (std::pair<int, int>{-1, 0}));
  // Answered 0 because Cancel was pressed: the cancelled text.
  RecordingSide cancelled;
  cancelled.confirmAnswer = 0;
  TransferShared s;
  ReplyReceiver r(s, 500);
  Receiver rx;
  LoopPort p(rx, r);
  // Cancel is set before Run, which must not clear it at its start, or this ending would be as
  // silent as the one above.
  s.cancel = 1;
  FirmwareTransfer(s, SplitChunks(FileOfChunks(2)), p, cancelled, timing).Run();
  EXPECT_EQ(cancelled.boxes, QStringList{CancelledText()});
}

TEST_F(Transfer, CancelStopsAfterTheCurrentFrame) {
  side.onProgress = [this](int wParam, int lParam) {
    // Progress 2 is reported once the second frame is through. Setting cancel at that point must
    // keep the third of the four from going out, hence two frames received.
    if (wParam == 0 && lParam == 2) shared.cancel = 1;
  };
  Run(SplitChunks(FileOfChunks(4)));
  EXPECT_EQ(side.boxes, QStringList{CancelledText()});
  EXPECT_EQ(controller.framesReceived(), 2);
  EXPECT_EQ(side.progress.back(), (std::pair<int, int>{-1, 0}));
}

TEST(TransferGuard, OneTransferAtATime) {
  // The guard is static and shared by the whole process, so each successful Begin needs its End,
  // or later transfers would be refused. Run itself does not need it, as the tests above show.
  ASSERT_TRUE(FirmwareTransfer::Begin());
  EXPECT_FALSE(FirmwareTransfer::Begin());
  EXPECT_TRUE(FirmwareTransfer::Running());
  FirmwareTransfer::End();
  EXPECT_TRUE(FirmwareTransfer::Begin());
  FirmwareTransfer::End();
}

}  // namespace
