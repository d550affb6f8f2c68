/*
 * Follows numbered messages from the sending functions to a receiving QObject. A send must arrive
 * before the call returns and bring back a result, while a post waits until processEvents runs the
 * queue. The tests also cover missing, destroyed and indifferent receivers, the registered main
 * window, and messages that own their data.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "platform/testing/test_support.h"
#include "platform/window_messages.h"

namespace {

using kv::testing::RecordingReceiver;

TEST(WindowMessages, InstructionListEditorNumbers) {
  const std::pair<kv::WindowMessage, int> numbers[] = {
      {kv::UM_COMM_START, 1294},          {kv::UM_COMM_END, 1295},
      {kv::UM_DEBUG_START, 1296},         {kv::UM_DEBUG_END, 1297},
      {kv::UM_UPDATE_MONITOR_DATA, 1298}, {kv::UM_MONITOR_START, 1299},
      {kv::UM_MONITOR_END, 1300},
  };
  for (const auto& [message, number] : numbers) EXPECT_EQ(static_cast<int>(message), number);
}

TEST(WindowMessages, SendDeliversAtOnceAndReturnsResult) {
  RecordingReceiver r;
  // Answering wParam + 1 turns 41 into 42, which shows that the parameter went in and the result
  // came back.
  r.handler = [](const kv::testing::ReceivedMessage& m) { return static_cast<qintptr>(m.wParam + 1); };
  EXPECT_EQ(kv::sendMessage(&r, kv::UM_PROGRAM_CHANGED, 41, 7), 42);
  ASSERT_EQ(r.received.size(), 1u);
  EXPECT_EQ(r.received[0].message, 1164);
  EXPECT_EQ(r.received[0].lParam, 7);
}

TEST(WindowMessages, SendToNobodyAnswersZero) {
  EXPECT_EQ(kv::sendMessage(nullptr, kv::UM_OUTPUT_TEXT), 0);
  // A plain QObject never sets a result, so the event's initial 0 is returned.
  QObject plain;  // does not handle numbered messages
  EXPECT_EQ(kv::sendMessage(&plain, kv::UM_OUTPUT_TEXT, 1, 2), 0);
}

TEST(WindowMessages, PostArrivesFromTheEventLoop) {
  RecordingReceiver r;
  kv::postMessage(&r, kv::UM_MONITOR_VALUES, 3, 4);
  EXPECT_TRUE(r.received.empty());
  QCoreApplication::processEvents();
  ASSERT_EQ(r.received.size(), 1u);
  EXPECT_EQ(r.received[0].message, kv::UM_MONITOR_VALUES);
}

TEST(WindowMessages, PostToDestroyedReceiverIsDropped) {
  auto r = std::make_unique<RecordingReceiver>();
  kv::postMessage(r.get(), kv::UM_MONITOR_VALUES);
  // Qt removes the events queued for an object when that object is destroyed, so the loop below
  // finds nothing to deliver.
  r.reset();
  QCoreApplication::processEvents();  // must not touch the deleted receiver
  SUCCEED();
}

TEST(WindowMessages, MainWindowRegistration) {
  // This holds only while no main window is registered, so earlier tests must not leave one
  // behind.
  EXPECT_EQ(kv::sendToMainWindow(kv::UM_PROGRAM_CHANGED), 0);
  {
    kv::testing::ScopedMainWindow main;
    // The braces make the lambda return a qintptr, where a bare 5 would make it an int.
    main.receiver.handler = [](const kv::testing::ReceivedMessage&) { return qintptr{5}; };
    EXPECT_EQ(kv::sendToMainWindow(kv::UM_FIND_DEVICE, 1, 2), 5);
    kv::postToMainWindow(kv::UM_OUTPUT_TEXT);
    QCoreApplication::processEvents();
    EXPECT_EQ(main.receiver.count(kv::UM_FIND_DEVICE), 1);
    EXPECT_EQ(main.receiver.count(kv::UM_OUTPUT_TEXT), 1);
  }
  EXPECT_EQ(kv::mainWindow(), nullptr);
}

}  // namespace

namespace {

// Keeps the text a message carried, read at handling time from wParam.
class TextReceiver : public QObject {
 public:
  bool event(QEvent* e) override {
    // Events of other kinds arrive here too and belong to the base class. The cast below is valid
    // only after this check.
    if (e->type() != kv::WindowMessageEvent::eventType()) return QObject::event(e);
    auto* m = static_cast<kv::WindowMessageEvent*>(e);
    // The length is found by looking for the zero byte, so the text relies on the terminator after
    // the data. It is copied because the event and its bytes are gone once handling ends.
    texts.push_back(QByteArray(reinterpret_cast<const char*>(m->wParam())));
    // The size comes from the event itself and would also count zero bytes inside the data.
    sizes.push_back(m->data().size());
    lParams.push_back(m->lParam());
    m->accept();
    return true;
  }
  std::vector<QByteArray> texts;
  std::vector<qsizetype> sizes;
  std::vector<qintptr> lParams;
};

}  // namespace

TEST(WindowMessages, PostedDataBelongsToTheMessage) {
  TextReceiver r;
  {
    QByteArray text("first");
    kv::postMessageWithData(&r, kv::UM_SEARCH_MESSAGE, text, 1);
    text[0] = 'X';  // the caller's copy changes; the message's does not
  }
  kv::postMessageWithData(&r, kv::UM_SEARCH_MESSAGE, QByteArray(), 0);
  // From another thread too.
  std::thread poster([&r] { kv::postMessageWithData(&r, kv::UM_COMPORT_RECEIVED, QByteArray("\x01\x02", 2), 7); });
  // Joining first makes sure the thread's message is queued before the loop runs, and the two
  // posts above came earlier, so it is the third.
  poster.join();
  QCoreApplication::processEvents();
  ASSERT_EQ(r.texts.size(), 3u);
  EXPECT_EQ(r.texts[0], QByteArray("first"));
  EXPECT_EQ(r.lParams[0], 1);
  EXPECT_EQ(r.texts[1], QByteArray());  // zero-terminated even when empty
  EXPECT_EQ(r.sizes[2], 2);
  EXPECT_EQ(r.lParams[2], 7);
}

TEST(WindowMessages, PostedDataOfADroppedMessageIsFreed) {
  // The leak checker fails the run if the dropped message's data stays.
  auto r = std::make_unique<TextReceiver>();
  // The event is still queued when its receiver goes; deleting the event has to free the 4096
  // bytes as well.
  kv::postMessageWithData(r.get(), kv::UM_SEARCH_MESSAGE, QByteArray(4096, 'x'), 0);
  r.reset();
  // With no target no event is made, and the data goes with the function's own parameter.
  kv::postMessageWithData(nullptr, kv::UM_SEARCH_MESSAGE, QByteArray(4096, 'y'), 0);
  QCoreApplication::processEvents();
  SUCCEED();
}
