// The firmware download's serial port over a pseudo-terminal pair: opening,
// received bytes posted to the window with their count, sends from any
// thread, and port names resolved through the profile.

#include <gtest/gtest.h>

#include <QTest>

#include <thread>

#include "comm/VRKComport.h"
#include "comm/testing/pty_pair.h"
#include "platform/settings.h"
#include "platform/testing/test_support.h"
#include "platform/window_messages.h"

namespace {

// Keeps the bytes of every received-bytes message.
class BytesWindow : public QObject {
 public:
  // Other event types still get QObject's own handling. A window message with another number is
  // reported as handled but not recorded.
  bool event(QEvent* e) override {
    if (e->type() != kv::WindowMessageEvent::eventType()) return QObject::event(e);
    auto* m = static_cast<kv::WindowMessageEvent*>(e);
    if (m->message() == kv::UM_COMPORT_RECEIVED) {
      EXPECT_EQ(m->lParam(), m->data().size());
      // An answer may arrive in several pieces, so the bytes are appended in order of arrival and
      // the test compares the sum, not a single message.
      got += m->data();
      ++messages;
    }
    return true;
  }
  QByteArray got;
  int messages = 0;
};

TEST(Comport, ReceivesAndSendsOnAPseudoTerminal) {
  kv::testing::PtyPair pty;
  ASSERT_TRUE(pty.ok());
  BytesWindow window;
  CVRKComport port;
  port.SetNotifyWindow(&window);
  EXPECT_EQ(port.Create(nullptr, 4096, 4096), 1);
  ASSERT_EQ(port.Open(pty.slavePath(), 115200, 2, 8, 0, 1), 1) << port.ErrorText().toStdString();
  EXPECT_TRUE(port.IsOpen());

  // The length is given because the bytes contain zeros: without it the array would end before the
  // first one and hold 2 bytes instead of 10.
  const QByteArray answer("\xFF\x07\x00\x02\x07\x00\x01\x06\x00\x00", 10);
  ASSERT_TRUE(pty.write(answer));
  // qWaitFor runs the event loop, which is what delivers posted messages to the window; a plain
  // sleep here would leave got empty.
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.got.size() >= answer.size(); }, 30000));
  EXPECT_EQ(window.got, answer);
  EXPECT_GE(window.messages, 1);

  const QByteArray frame("\xFE\x05\x00\x02\x05\x02\x01\x0F", 8);
  // The thread is joined at once, so the captured references outlive it and Send has returned
  // before the other end is read.
  std::thread other([&] { EXPECT_EQ(port.Send(frame.constData(), static_cast<int>(frame.size())), 8); });
  other.join();
  EXPECT_EQ(pty.readExactly(frame.size(), 30000), frame);
  port.Close();
  EXPECT_FALSE(port.IsOpen());
  EXPECT_EQ(port.Send(frame.constData(), 8), 0);
}

TEST(Comport, NamesAndFailures) {
  kv::testing::PtyPair pty;
  ASSERT_TRUE(pty.ok());
  CVRKComport port;
  EXPECT_EQ(port.Open(QStringLiteral("/dev/kv-no-such-port"), 115200, 2, 8, 0, 1), 0);
  EXPECT_FALSE(port.ErrorText().isEmpty());
  EXPECT_FALSE(port.IsOpen());
  EXPECT_EQ(port.Open(QStringLiteral("nonsense"), 115200, 2, 8, 0, 1), 0);

  const kv::Profile profile = kv::Profile::application();
  profile.writeString(QStringLiteral("COMPORT_MAP"), QStringLiteral("COM3"), pty.slavePath());
  EXPECT_EQ(port.Open(QStringLiteral("COM3"), 115200, 2, 8, 0, 1), 1) << port.ErrorText().toStdString();
  const QByteArray bytes("AB");
  port.Send(bytes.constData(), 2);
  EXPECT_EQ(pty.readExactly(2, 30000), bytes);
  port.Close();
  // A failed EXPECT does not leave the test, so this line still runs and the path of a terminal
  // about to vanish does not stay mapped.
  profile.writeString(QStringLiteral("COMPORT_MAP"), QStringLiteral("COM3"), QString());
}

}  // namespace
