#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <vector>

#include "platform/message_traits.h"
#include "platform/testing/test_support.h"

// Typed messages: a sender or receiver that disagrees with a message's traits
// does not compile (checked here with requires-expressions), and what does
// compile travels through the numbered-message layer unchanged.

namespace {

struct Widgetish {};  // stands for a library's own object
struct OtherObject {};

// Messages declared by this test as a library would declare its own.
struct TestObjectMessage {
  static constexpr int number = 4711;
};
struct TestNumberedLater {};  // a reply-id family: number given at run time

}  // namespace

template <> struct kv::MessageTraits<TestObjectMessage> : kv::MessageTypes<int, Widgetish*, Widgetish*> {};
template <> struct kv::MessageTraits<TestNumberedLater> : kv::MessageTypes<int, OtherObject*> {};

namespace {

// Whether kv::send<Msg> accepts arguments of these types.
template <typename Msg, typename W, typename L>
concept SendAccepts = requires(QObject* target, W w, L l) { kv::send<Msg>(target, w, l); };
template <typename Msg, typename W, typename L>
concept PostAccepts = requires(QObject* target, W w, L l) { kv::post<Msg>(target, w, l); };
template <typename Msg, typename L>
concept PostWithDataAccepts = requires(QObject* target, QByteArray data, L l) { kv::postWithData<Msg>(target, data, l); };
// Whether a handler with this signature may receive Msg.
template <typename Msg, typename F>
concept HandlerAccepts = requires(kv::WindowMessageEvent& e, F f) { kv::handle<Msg>(e, f); };
// Whether the typed lParam of a received Msg can be read as T.
template <typename Msg, typename T>
concept ReadsLParamAs = requires(const kv::WindowMessageEvent& e) {
  { kv::argsOf<Msg>(e).lParam } -> std::convertible_to<T>;
};

using kv::wm::UM_OUTPUT_LINES;
using kv::wm::UM_OUTPUT_TEXT;

// The right types are accepted ...
static_assert(SendAccepts<UM_OUTPUT_TEXT, kv::NoParam, const QString*>);
static_assert(SendAccepts<UM_OUTPUT_TEXT, kv::NoParam, QString*>);  // adding const is fine
static_assert(SendAccepts<UM_OUTPUT_TEXT, kv::NoParam, std::nullptr_t>);
static_assert(SendAccepts<TestObjectMessage, int, Widgetish*>);
static_assert(SendAccepts<TestObjectMessage, unsigned, Widgetish*>);  // numbers of either sign
// ... a wrong type at the sender is not:
static_assert(!SendAccepts<UM_OUTPUT_TEXT, kv::NoParam, const QStringList*>);  // another pointer
static_assert(!SendAccepts<UM_OUTPUT_LINES, int, const QString*>);
static_assert(!SendAccepts<UM_OUTPUT_TEXT, kv::NoParam, qintptr>);  // a raw word where a pointer goes
static_assert(!SendAccepts<UM_OUTPUT_TEXT, kv::NoParam, int>);      // not even a literal 0
static_assert(!SendAccepts<UM_OUTPUT_TEXT, int, const QString*>);   // something in an unused parameter
static_assert(!SendAccepts<TestObjectMessage, Widgetish*, Widgetish*>);  // a pointer where a number goes
static_assert(!SendAccepts<TestObjectMessage, double, Widgetish*>);
static_assert(!SendAccepts<TestObjectMessage, bool, Widgetish*>);
static_assert(!SendAccepts<TestObjectMessage, int, OtherObject*>);
static_assert(!SendAccepts<TestObjectMessage, int, const Widgetish*>);  // dropping const is not
static_assert(!PostAccepts<TestObjectMessage, int, OtherObject*>);
static_assert(PostAccepts<TestObjectMessage, int, Widgetish*>);
// A message without numbered traits cannot be sent by tag.
static_assert(!SendAccepts<TestNumberedLater, int, OtherObject*>);
// Only a message whose traits say its wParam is its bytes carries data.
static_assert(PostWithDataAccepts<kv::wm::UM_SEARCH_MESSAGE, int>);
static_assert(!PostWithDataAccepts<UM_OUTPUT_TEXT, const QString*>);

// ... and at the receiver:
static_assert(HandlerAccepts<UM_OUTPUT_TEXT, void (*)(kv::NoParam, const QString*)>);
static_assert(!HandlerAccepts<UM_OUTPUT_TEXT, void (*)(kv::NoParam, const QStringList*)>);
static_assert(!HandlerAccepts<UM_OUTPUT_TEXT, void (*)(kv::NoParam, QString*)>);  // would drop const
static_assert(!HandlerAccepts<TestObjectMessage, void (*)(int, OtherObject*)>);
static_assert(ReadsLParamAs<UM_OUTPUT_TEXT, const QString*>);
static_assert(!ReadsLParamAs<UM_OUTPUT_TEXT, const QStringList*>);
static_assert(!ReadsLParamAs<TestObjectMessage, OtherObject*>);
// The answer is typed too.
static_assert(std::is_same_v<decltype(kv::send<TestObjectMessage>(nullptr, 0, nullptr)), Widgetish*>);
static_assert(std::is_same_v<decltype(kv::send<kv::wm::UM_QUERY_PLC_MODE>(nullptr)), int>);

// Two names of one number are two messages with their own traits.
static_assert(kv::wm::UM_PARAM_VIEW_PRINT::number == kv::wm::UM_FW_STATUS::number);
static_assert(!std::is_same_v<kv::wm::UM_PARAM_VIEW_PRINT, kv::wm::UM_FW_STATUS>);
static_assert(SendAccepts<kv::wm::UM_FW_STATUS, int, kv::NoParam>);
static_assert(!SendAccepts<kv::wm::UM_PARAM_VIEW_PRINT, int, kv::NoParam>);

// A receiver of typed messages: answers TestObjectMessage with its lParam
// and records output texts.
class TypedReceiver : public QObject {
 public:
  bool event(QEvent* e) override {
    if (e->type() != kv::WindowMessageEvent::eventType()) return QObject::event(e);
    auto& m = *static_cast<kv::WindowMessageEvent*>(e);
    if (kv::handle<TestObjectMessage>(m, [this](int w, Widgetish* object) {
          wParams.push_back(w);
          return object;
        })) {
      return true;
    }
    if (kv::handle<UM_OUTPUT_TEXT>(m, [this](kv::NoParam, const QString* text) {
          texts.push_back(text != nullptr ? *text : QStringLiteral("<null>"));
        })) {
      return true;
    }
    return QObject::event(e);
  }
  std::vector<int> wParams;
  std::vector<QString> texts;
};

TEST(TypedMessages, SendCarriesTypedParametersAndAnswer) {
  TypedReceiver r;
  Widgetish object;
  EXPECT_EQ(kv::send<TestObjectMessage>(&r, -3, &object), &object);
  EXPECT_EQ(kv::send<TestObjectMessage>(&r, 7, nullptr), nullptr);
  EXPECT_EQ(r.wParams, (std::vector<int>{-3, 7}));  // a negative number survives the unsigned word
  const QString text = QStringLiteral("line");
  kv::send<UM_OUTPUT_TEXT>(&r, {}, &text);
  kv::send<UM_OUTPUT_TEXT>(&r);
  EXPECT_EQ(r.texts, (std::vector<QString>{QStringLiteral("line"), QStringLiteral("<null>")}));
}

TEST(TypedMessages, UnhandledOrUnaddressedSendAnswersTheDefault) {
  Widgetish object;
  EXPECT_EQ(kv::send<TestObjectMessage>(nullptr, 1, &object), nullptr);
  QObject plain;
  EXPECT_EQ(kv::send<TestObjectMessage>(&plain, 1, &object), nullptr);
  EXPECT_EQ(kv::send<kv::wm::UM_QUERY_PLC_MODE>(&plain), 0);
}

TEST(TypedMessages, HandlerTakesOnlyItsOwnNumber) {
  TypedReceiver r;
  // The raw layer still delivers any number; the typed handlers leave others alone.
  EXPECT_EQ(kv::sendMessage(&r, TestObjectMessage::number + 1, 5, 0), 0);
  EXPECT_TRUE(r.wParams.empty());
  EXPECT_TRUE(r.texts.empty());
}

TEST(TypedMessages, PostArrivesTypedFromTheEventLoop) {
  TypedReceiver r;
  Widgetish object;
  kv::post<TestObjectMessage>(&r, 11, &object);
  EXPECT_TRUE(r.wParams.empty());
  QCoreApplication::processEvents();
  EXPECT_EQ(r.wParams, std::vector<int>{11});
}

TEST(TypedMessages, NumberedAtRunTimeAndReadByTheRecordingReceiver) {
  kv::testing::RecordingReceiver r;
  OtherObject chain;
  r.handler = [](const kv::testing::ReceivedMessage& m) { return static_cast<qintptr>(m.args<TestNumberedLater>().wParam); };
  EXPECT_EQ(kv::sendNumbered<TestNumberedLater>(&r, 1115, -2, &chain), -2);
  kv::postNumbered<TestNumberedLater>(&r, 1116, 4, &chain);
  QCoreApplication::processEvents();
  ASSERT_EQ(r.received.size(), 2u);
  EXPECT_EQ(r.received[0].message, 1115);
  EXPECT_EQ(r.received[1].message, 1116);
  EXPECT_EQ(r.received[1].args<TestNumberedLater>().lParam, &chain);
  kv::WindowMessageEvent made = kv::makeMessage<TestNumberedLater>(1117, 9, &chain);
  EXPECT_EQ(made.message(), 1117);
  EXPECT_EQ(kv::argsOf<TestNumberedLater>(made).wParam, 9);
  EXPECT_EQ(kv::argsOf<TestNumberedLater>(made).lParam, &chain);
}

TEST(TypedMessages, MainWindowGetsTypedMessages) {
  kv::testing::ScopedMainWindow main;
  main.receiver.handler = [](const kv::testing::ReceivedMessage& m) -> qintptr {
    return m.message == kv::UM_QUERY_PLC_MODE ? 3 : 0;
  };
  EXPECT_EQ(kv::sendToMain<kv::wm::UM_QUERY_PLC_MODE>(), 3);
  const QStringList lines{QStringLiteral("a"), QStringLiteral("b")};
  kv::postToMain<UM_OUTPUT_LINES>(1, &lines);
  QCoreApplication::processEvents();
  ASSERT_EQ(main.receiver.count(kv::UM_OUTPUT_LINES), 1);
  const auto [ok, got] = main.receiver.received.back().args<UM_OUTPUT_LINES>();
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(got, &lines);
}

TEST(TypedMessages, DataMessageOwnsItsBytes) {
  kv::testing::RecordingReceiver r;
  std::vector<QByteArray> texts;
  r.handler = [&texts](const kv::testing::ReceivedMessage& m) {
    texts.emplace_back(m.args<kv::wm::UM_SEARCH_MESSAGE>().wParam);
    return qintptr{0};
  };
  kv::postWithData<kv::wm::UM_SEARCH_MESSAGE>(&r, QByteArray("found"), 1);
  QCoreApplication::processEvents();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], QByteArray("found"));
  EXPECT_EQ(r.received[0].args<kv::wm::UM_SEARCH_MESSAGE>().lParam, 1);
}

}  // namespace
