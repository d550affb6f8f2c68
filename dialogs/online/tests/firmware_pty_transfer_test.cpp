// The transfer worker through the serial port on a pseudo-terminal: the
// worker's frames go out through CVRKComport, the simulated firmware
// receiver answers at the master end, and the replies come back as
// UM_COMPORT_RECEIVED to a window that hands them to the reply receiver, as
// the dialog does.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>
#include <QStringList>
#include <QTest>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "comm/VRKComport.h"
#include "comm/firmware_receiver.h"
#include "comm/pty_endpoint.h"
#include "dialogs/online/core/FirmwareTransfer.h"
#include "dialogs/online/testing/firmware_files.h"
#include "platform/window_messages.h"

namespace {

using namespace kv::firmware;
using PtyReceiver = kv::comm::FirmwareReceiver;

// Takes the port's received bytes on the GUI thread, as the dialog does.
class PtyReplyWindow : public QObject {
 public:
  explicit PtyReplyWindow(ReplyReceiver& replies) : replies_(replies) {}
  bool event(QEvent* e) override {
    if (e->type() != kv::WindowMessageEvent::eventType()) return QObject::event(e);
    auto* m = static_cast<kv::WindowMessageEvent*>(e);
    if (m->message() == kv::UM_COMPORT_RECEIVED && replies_.Receive(m->data())) errorStatus = true;
    m->accept();
    return true;
  }
  std::atomic<bool> errorStatus{false};

 private:
  ReplyReceiver& replies_;
};

// The worker's port: the serial port, and a record of what was sent.
class ComportTransferPort : public TransferPort {
 public:
  explicit ComportTransferPort(CVRKComport& port) : port_(port) {}
  void Send(const QByteArray& bytes) override {
    {
      std::lock_guard lock(mutex);
      sent.push_back(bytes);
    }
    port_.Send(bytes.constData(), static_cast<int>(bytes.size()));
  }
  std::mutex mutex;
  std::vector<QByteArray> sent;

 private:
  CVRKComport& port_;
};

class PtyRecordingSide : public TransferSide {
 public:
  void Progress(int wParam, int lParam) override {
    std::lock_guard lock(mutex);
    progress.emplace_back(wParam, lParam);
    if (wParam == -1) ended = true;
  }
  void Status(int status) override {
    std::lock_guard lock(mutex);
    statuses.push_back(status);
  }
  int Confirm() override { return 1; }
  void Box(const QString& text) override {
    std::lock_guard lock(mutex);
    boxes << text;
  }
  std::mutex mutex;
  std::vector<std::pair<int, int>> progress;
  std::vector<int> statuses;
  QStringList boxes;
  std::atomic<bool> ended{false};
};

QByteArray PtyFileOfChunks(int chunks) {
  QByteArray file = kv::testing::FirmwareFile(kv::testing::InformationBlock(), 1);
  int records = 1;
  while (file.size() <= (chunks - 1) * kChunkSize)
    file = kv::testing::FirmwareFile(kv::testing::InformationBlock(), ++records);
  return file;
}

class PtyTransfer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(endpoint.open()) << endpoint.errorText().toStdString();
    endpoint.start([this](const QByteArray& in) {
      QByteArray out;
      for (const PtyReceiver::Write& w : controller.receive(in)) out += w.bytes;
      return out;
    });
    comport.Create(&window, 4096, 4096);
    ASSERT_EQ(comport.Open(endpoint.slavePath(), 115200, 2, 8, 0, 1), 1) << comport.ErrorText().toStdString();
  }
  void TearDown() override {
    comport.Close();
    endpoint.stop();
  }

  // Runs the worker on a thread of its own while this thread handles the
  // port's messages; false when it did not end within 30 s.
  bool Run(const std::vector<QByteArray>& chunks, const Timing& limits) {
    std::thread worker([&] { FirmwareTransfer(shared, chunks, port, side, limits).Run(); });
    const bool ended = QTest::qWaitFor([this] { return side.ended.load(); }, 30000);
    worker.join();
    QCoreApplication::processEvents();
    endpoint.stop();
    return ended;
  }

  // Deadlines long enough for a loaded machine.
  Timing timing{5000, 5000, 500, 1, 1};
  TransferShared shared;
  ReplyReceiver replies{shared, 500};
  PtyReceiver controller;
  PtyReplyWindow window{replies};
  kv::comm::PtyEndpoint endpoint;
  CVRKComport comport;
  ComportTransferPort port{comport};
  PtyRecordingSide side;
};

TEST_F(PtyTransfer, FramedThreeChunks) {
  const QByteArray file = PtyFileOfChunks(3);
  const std::vector<QByteArray> chunks = SplitChunks(file);
  ASSERT_EQ(chunks.size(), 3u);
  ASSERT_TRUE(Run(chunks, timing));
  EXPECT_EQ(side.boxes, QStringList{CompletedText()});
  EXPECT_EQ(side.statuses, (std::vector<int>{TransferSide::kStatusDownloading, TransferSide::kStatusWait}));
  EXPECT_EQ(side.progress, (std::vector<std::pair<int, int>>{{0, 0}, {0, 0}, {0, 1}, {0, 2}, {0, 3}, {-1, 0}}));
  EXPECT_EQ(controller.framesReceived(), 3);
  EXPECT_EQ(controller.firmware(), file);
  ASSERT_EQ(port.sent.size(), 5u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(static_cast<unsigned char>(port.sent[2 + i][6]), i + 1);
  EXPECT_FALSE(window.errorStatus.load());
}

TEST_F(PtyTransfer, RawChunksWithOneAcknowledgement) {
  controller.setRaw(true);
  const QByteArray file = PtyFileOfChunks(3);
  const std::vector<QByteArray> chunks = SplitChunks(file);
  ASSERT_TRUE(Run(chunks, timing));
  EXPECT_EQ(side.boxes, QStringList{CompletedText()});
  EXPECT_EQ(controller.firmware(), file);
  ASSERT_EQ(port.sent.size(), 5u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(port.sent[2 + static_cast<size_t>(i)], chunks[static_cast<size_t>(i)]);
}

TEST_F(PtyTransfer, SilenceAtTheFirstHandshakeEndsAtTheDeadline) {
  controller.setFault({PtyReceiver::Fault::Silence, 0});
  timing.handshakeMs = 300;
  ASSERT_TRUE(Run(SplitChunks(PtyFileOfChunks(2)), timing));
  EXPECT_EQ(side.boxes, QStringList{NoResponseText()});
  EXPECT_EQ(port.sent.size(), 1u);
  EXPECT_EQ(controller.framesReceived(), 0);
  ASSERT_FALSE(side.progress.empty());
  EXPECT_EQ(side.progress.back(), (std::pair<int, int>{-1, 0}));
}

}  // namespace
