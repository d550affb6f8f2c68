#pragma once
// Typed numbered messages. Every message of window_messages.h has a tag type
// of the same name in kv::wm and one MessageTraits specialisation that
// states the types of its two parameters (and of its answer); kv::send,
// kv::post and the receivers' kv::argsOf / kv::handle do the casts to and
// from the message words here and nowhere else, so a sender and a receiver
// that disagree on a type do not compile.
//
//   // next to the owner of the types the message carries, at global scope:
//   template <> struct kv::MessageTraits<kv::wm::UM_OUTPUT_TEXT> : kv::MessageTypes<kv::NoParam, const QString*> {};
//
//   kv::send<kv::wm::UM_OUTPUT_TEXT>(window, {}, &text);        // answer typed as the traits say
//   kv::post<kv::wm::UM_MONITOR_VALUES>(view, projectId);
//
//   // the receiver, in event() after checking the event type:
//   if (kv::handle<kv::wm::UM_OUTPUT_TEXT>(*message, [&](kv::NoParam, const QString* text) { ... })) return true;
//   // or, in a switch on message->message():
//   case kv::UM_OUTPUT_TEXT: { const auto [unused, text] = kv::argsOf<kv::wm::UM_OUTPUT_TEXT>(*message); ... }
//
// A message whose types belong to a library above the platform declares its
// traits in the header of the library that owns those types (the platform
// never names them). Messages sent under a number chosen at run time (the
// reply ids of request chains) use a tag without a number and
// kv::sendNumbered / kv::postNumbered.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <concepts>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/window_messages.h"

namespace kv {

// The type of a parameter a message does not use: only a default-made value
// (`{}`) converts to it, so a sender cannot put anything there by mistake.
enum class NoParam : int {};

// What travels in a message word: an integer, an enumeration or a pointer.
template <typename T>
concept MessageWord = std::is_integral_v<T> || std::is_enum_v<T> || std::is_pointer_v<T>;

// The base of every MessageTraits specialisation: the parameter types and
// the type of the receiver's answer (the raw word when the message has no
// typed answer).
template <MessageWord W, MessageWord L, MessageWord R = qintptr>
struct MessageTypes {
  using WParam = W;
  using LParam = L;
  using Result = R;
};

// Specialised once per message (tag type from kv::wm, or a tag of its own
// for messages numbered at run time).
template <typename Msg>
struct MessageTraits;

template <typename Msg>
concept TypedMessage = requires {
  typename MessageTraits<Msg>::WParam;
  typename MessageTraits<Msg>::LParam;
  typename MessageTraits<Msg>::Result;
};

// A tag with a fixed number (every tag of kv::wm).
template <typename Msg>
concept NumberedMessage = TypedMessage<Msg> && requires {
  { Msg::number } -> std::convertible_to<int>;
};

template <typename Msg>
using WParamOf = typename MessageTraits<Msg>::WParam;
template <typename Msg>
using LParamOf = typename MessageTraits<Msg>::LParam;
template <typename Msg>
using ResultOf = typename MessageTraits<Msg>::Result;

// An argument A may fill a parameter of type P when it converts implicitly
// and stays of the same kind: pointers only from pointers (or nullptr),
// numbers only from integers or enumerations (never from a pointer, a bool
// or a floating-point value unless P is bool).
template <typename A, typename P>
concept MessageArgFor =
    std::convertible_to<A, P> &&
    (std::is_pointer_v<P> ? (std::is_pointer_v<std::remove_cvref_t<A>> || std::is_null_pointer_v<std::remove_cvref_t<A>>)
                          : (std::is_integral_v<std::remove_cvref_t<A>> || std::is_enum_v<std::remove_cvref_t<A>>) &&
                                (std::is_same_v<P, bool> || !std::is_same_v<std::remove_cvref_t<A>, bool>));

namespace message_words {

template <typename Word, MessageWord T>
Word Pack(T value) {
  if constexpr (std::is_pointer_v<T>) {
    return static_cast<Word>(reinterpret_cast<quintptr>(value));
  } else if constexpr (std::is_enum_v<T>) {
    return static_cast<Word>(static_cast<std::underlying_type_t<T>>(value));
  } else {
    return static_cast<Word>(value);
  }
}

template <MessageWord T, typename Word>
T Unpack(Word word) {
  if constexpr (std::is_pointer_v<T>) {
    return reinterpret_cast<T>(static_cast<quintptr>(word));
  } else if constexpr (std::is_same_v<T, bool>) {
    return word != 0;
  } else if constexpr (std::is_enum_v<T>) {
    return static_cast<T>(static_cast<std::underlying_type_t<T>>(word));
  } else {
    return static_cast<T>(word);
  }
}

}  // namespace message_words

// The two parameters as the message's traits state them.
template <TypedMessage Msg>
struct MessageArgs {
  WParamOf<Msg> wParam;
  LParamOf<Msg> lParam;
};

// ---- Sending ----

// Delivers the message at once; the receiver's answer typed as the traits
// say (a default value when there is no target or nobody handles it).
template <NumberedMessage Msg, typename W = WParamOf<Msg>, typename L = LParamOf<Msg>>
  requires MessageArgFor<W, WParamOf<Msg>> && MessageArgFor<L, LParamOf<Msg>>
ResultOf<Msg> send(QObject* target, W wParam = W{}, L lParam = L{}) {
  using namespace message_words;
  const qintptr answer = sendMessage(target, Msg::number, Pack<quintptr, WParamOf<Msg>>(wParam),
                                     Pack<qintptr, LParamOf<Msg>>(lParam));
  return Unpack<ResultOf<Msg>>(answer);
}

// Queues the message (see postMessage).
template <NumberedMessage Msg, typename W = WParamOf<Msg>, typename L = LParamOf<Msg>>
  requires MessageArgFor<W, WParamOf<Msg>> && MessageArgFor<L, LParamOf<Msg>>
void post(QObject* target, W wParam = W{}, L lParam = L{}) {
  using namespace message_words;
  postMessage(target, Msg::number, Pack<quintptr, WParamOf<Msg>>(wParam), Pack<qintptr, LParamOf<Msg>>(lParam));
}

// The same to the application's main window.
template <NumberedMessage Msg, typename W = WParamOf<Msg>, typename L = LParamOf<Msg>>
  requires MessageArgFor<W, WParamOf<Msg>> && MessageArgFor<L, LParamOf<Msg>>
ResultOf<Msg> sendToMain(W wParam = W{}, L lParam = L{}) {
  return send<Msg>(mainWindow(), wParam, lParam);
}
template <NumberedMessage Msg, typename W = WParamOf<Msg>, typename L = LParamOf<Msg>>
  requires MessageArgFor<W, WParamOf<Msg>> && MessageArgFor<L, LParamOf<Msg>>
void postToMain(W wParam = W{}, L lParam = L{}) {
  post<Msg>(mainWindow(), wParam, lParam);
}

// A message that owns its bytes (see postMessageWithData): its wParam is the
// address of the first byte, so its traits say `const char*` there.
template <NumberedMessage Msg, typename L = LParamOf<Msg>>
  requires std::same_as<WParamOf<Msg>, const char*> && MessageArgFor<L, LParamOf<Msg>>
void postWithData(QObject* target, QByteArray data, L lParam = L{}) {
  postMessageWithData(target, Msg::number, std::move(data), message_words::Pack<qintptr, LParamOf<Msg>>(lParam));
}

// Messages numbered at run time (the reply ids of request chains): the tag
// gives the types, the caller the number.
template <TypedMessage Msg, typename W, typename L>
  requires MessageArgFor<W, WParamOf<Msg>> && MessageArgFor<L, LParamOf<Msg>>
ResultOf<Msg> sendNumbered(QObject* target, int number, W wParam, L lParam) {
  using namespace message_words;
  return Unpack<ResultOf<Msg>>(sendMessage(target, number, Pack<quintptr, WParamOf<Msg>>(wParam),
                                           Pack<qintptr, LParamOf<Msg>>(lParam)));
}
template <TypedMessage Msg, typename W, typename L>
  requires MessageArgFor<W, WParamOf<Msg>> && MessageArgFor<L, LParamOf<Msg>>
void postNumbered(QObject* target, int number, W wParam, L lParam) {
  using namespace message_words;
  postMessage(target, number, Pack<quintptr, WParamOf<Msg>>(wParam), Pack<qintptr, LParamOf<Msg>>(lParam));
}
// The event itself, for a sender that must see whether it was accepted.
template <TypedMessage Msg, typename W, typename L>
  requires MessageArgFor<W, WParamOf<Msg>> && MessageArgFor<L, LParamOf<Msg>>
WindowMessageEvent makeMessage(int number, W wParam, L lParam) {
  using namespace message_words;
  return WindowMessageEvent(number, Pack<quintptr, WParamOf<Msg>>(wParam), Pack<qintptr, LParamOf<Msg>>(lParam));
}

// ---- Receiving ----

// The parameters of a received message, typed by its traits. The caller has
// decided it is this message (by its number, or by the run-time number of a
// reply id).
template <TypedMessage Msg>
MessageArgs<Msg> argsOf(const WindowMessageEvent& message) {
  using namespace message_words;
  return {Unpack<WParamOf<Msg>>(message.wParam()), Unpack<LParamOf<Msg>>(message.lParam())};
}

// The same from the two words a receiver's own dispatcher passes on.
template <TypedMessage Msg>
MessageArgs<Msg> argsOf(quintptr wParam, qintptr lParam) {
  using namespace message_words;
  return {Unpack<WParamOf<Msg>>(wParam), Unpack<LParamOf<Msg>>(lParam)};
}

// The receiver's answer in the message's word.
template <TypedMessage Msg, typename R>
  requires MessageArgFor<R, ResultOf<Msg>>
qintptr answerOf(R result) {
  return message_words::Pack<qintptr, ResultOf<Msg>>(static_cast<ResultOf<Msg>>(result));
}

// Sets the answer and accepts the message.
template <TypedMessage Msg, typename R>
  requires MessageArgFor<R, ResultOf<Msg>>
void answer(WindowMessageEvent& message, R result) {
  message.setResult(answerOf<Msg>(result));
  message.accept();
}

// A handler of one message: f is called with the typed parameters when the
// event carries the message's number; its answer (0 when f returns nothing)
// becomes the message's result and the event is accepted. True when handled.
template <NumberedMessage Msg, typename F>
  requires std::invocable<F, WParamOf<Msg>, LParamOf<Msg>>
bool handle(WindowMessageEvent& message, F&& f) {
  if (message.message() != Msg::number) return false;
  const MessageArgs<Msg> args = argsOf<Msg>(message);
  using R = std::invoke_result_t<F, WParamOf<Msg>, LParamOf<Msg>>;
  if constexpr (std::is_void_v<R>) {
    std::invoke(std::forward<F>(f), args.wParam, args.lParam);
    message.setResult(0);
    message.accept();
  } else {
    answer<Msg>(message, std::invoke(std::forward<F>(f), args.wParam, args.lParam));
  }
  return true;
}

// ---- Tags ----
// One per message name; two names of one number are two tags (their
// receivers differ).

namespace wm {
#define KV_MESSAGE_TAG(NAME) \
  struct NAME {              \
    static constexpr int number = ::kv::NAME; \
  };
KV_MESSAGE_TAG(UM_COMM_REPLY)
KV_MESSAGE_TAG(UM_COMM_ERROR)
KV_MESSAGE_TAG(UM_COMM_DOWNLOAD_DATA)
KV_MESSAGE_TAG(UM_COMM_COMPARE_DATA)
KV_MESSAGE_TAG(UM_MONITOR_VALUES)
KV_MESSAGE_TAG(UM_MONITOR_DEVICES)
KV_MESSAGE_TAG(UM_MONITOR_MAY_POLL)
KV_MESSAGE_TAG(UM_MONITOR_ADDRESSES)
KV_MESSAGE_TAG(UM_PROGRAM_CHANGED)
KV_MESSAGE_TAG(UM_OUTPUT_LINES)
KV_MESSAGE_TAG(UM_OUTPUT_TEXT)
KV_MESSAGE_TAG(UM_FIND_DEVICE)
KV_MESSAGE_TAG(UM_REPAINT_PROJECT_VIEWS)
KV_MESSAGE_TAG(UM_REFRESH_ALL_VIEWS)
KV_MESSAGE_TAG(UM_SYNC_DOCUMENT_VIEWS)
KV_MESSAGE_TAG(UM_SYNC_DOCUMENT_VIEWS_LATER)
KV_MESSAGE_TAG(UM_CONVERSION_LOG)
KV_MESSAGE_TAG(UM_VARIABLE_ADDED)
KV_MESSAGE_TAG(UM_VARIABLE_REMOVED)
KV_MESSAGE_TAG(UM_EXT_MODULE_TYPE_NAME)
KV_MESSAGE_TAG(UM_SET_OUTPUT_LISTBOX)
KV_MESSAGE_TAG(UM_ACTIVATE_PROJECT)
KV_MESSAGE_TAG(UM_DOWNLOAD_VARIABLE_INSERT)
KV_MESSAGE_TAG(UM_DOWNLOAD_VARIABLE_DELETE)
KV_MESSAGE_TAG(UM_ANALYSE_DEBUG_ANSWER)
KV_MESSAGE_TAG(UM_REPLY_ONLINE_EDIT)
KV_MESSAGE_TAG(UM_FRAME_IGNORED_1075)
KV_MESSAGE_TAG(UM_FRAME_IGNORED_1076)
KV_MESSAGE_TAG(UM_FRAME_IGNORED_1095)
KV_MESSAGE_TAG(UM_FRAME_LOAD_MENU)
KV_MESSAGE_TAG(UM_QUERY_PLC_MODE)
KV_MESSAGE_TAG(UM_CHANGE_PLC_MODE)
KV_MESSAGE_TAG(UM_QUERY_SERIES_CODE)
KV_MESSAGE_TAG(UM_QUERY_TYPE_CODE)
KV_MESSAGE_TAG(UM_GET_SERIES_CODE)
KV_MESSAGE_TAG(UM_GET_TYPE_CODE)
KV_MESSAGE_TAG(UM_CHECK_EXT_SLOTS)
KV_MESSAGE_TAG(UM_DEBUG_STEP_RETURN)
KV_MESSAGE_TAG(UM_REPLY_SET_STEP_BREAK)
KV_MESSAGE_TAG(UM_REPLY_RESET_STEP_BREAK)
KV_MESSAGE_TAG(UM_REPLY_DEBUG_RUN)
KV_MESSAGE_TAG(UM_REPLY_DEBUG_STOP)
KV_MESSAGE_TAG(UM_REPLY_DEBUG_STEP)
KV_MESSAGE_TAG(UM_REPLY_DEBUG_RANGE)
KV_MESSAGE_TAG(UM_REPLY_DEBUG_EXIT_FUNC)
KV_MESSAGE_TAG(UM_REPLY_DEBUG_SCAN)
KV_MESSAGE_TAG(UM_REPLY_WRITE_BIT)
KV_MESSAGE_TAG(UM_REPLY_WRITE_WORD)
KV_MESSAGE_TAG(UM_REPLY_SET_BIT_BREAKS)
KV_MESSAGE_TAG(UM_REPLY_SET_WORD_BREAKS)
KV_MESSAGE_TAG(UM_REPLY_READ_BIT_BREAKS)
KV_MESSAGE_TAG(UM_REPLY_READ_WORD_BREAKS)
KV_MESSAGE_TAG(UM_REPLY_TRIGGER_WRITE)
KV_MESSAGE_TAG(UM_CLEAR_LADDER_SELECTION)
KV_MESSAGE_TAG(UM_CHANGE_PRESENT_VALUE)
KV_MESSAGE_TAG(UM_FORCE_IO_AT_CURSOR)
KV_MESSAGE_TAG(UM_UPDATE_RUNG_COMMENT_INFO)
KV_MESSAGE_TAG(UM_FIND_TEXT)
KV_MESSAGE_TAG(UM_REPLACE_FIND)
KV_MESSAGE_TAG(UM_REPLACE_ALL)
KV_MESSAGE_TAG(UM_REPLACE_TEXT)
KV_MESSAGE_TAG(UM_REPLACE_BIT_DEVICE)
KV_MESSAGE_TAG(UM_REPLACE_WORD_DEVICE)
KV_MESSAGE_TAG(UM_REPLACE_CONSTANT)
KV_MESSAGE_TAG(UM_FIND_START_POSITION)
KV_MESSAGE_TAG(UM_COMM_START)
KV_MESSAGE_TAG(UM_COMM_END)
KV_MESSAGE_TAG(UM_DEBUG_START)
KV_MESSAGE_TAG(UM_DEBUG_END)
KV_MESSAGE_TAG(UM_UPDATE_MONITOR_DATA)
KV_MESSAGE_TAG(UM_MONITOR_START)
KV_MESSAGE_TAG(UM_MONITOR_END)
KV_MESSAGE_TAG(UM_TAB_CHANGED)
KV_MESSAGE_TAG(UM_SET_INSTRUCTION_TEXT)
KV_MESSAGE_TAG(UM_TOOLBAR_COMBO_TEXT)
KV_MESSAGE_TAG(UM_TOOLBAR_COMBO_KEYDOWN)
KV_MESSAGE_TAG(UM_PARAM_VIEW_PRINT)
KV_MESSAGE_TAG(UM_PARAM_VIEW_PREVIEW)
KV_MESSAGE_TAG(UM_PARAM_VIEW_REPARSE)
KV_MESSAGE_TAG(UM_PARAM_REFRESH_SLOTS)
KV_MESSAGE_TAG(UM_PARAM_RELEASE_DATA)
KV_MESSAGE_TAG(UM_PARAM_SET_DATALIST)
KV_MESSAGE_TAG(UM_PARAM_PARSE_UPLOAD)
KV_MESSAGE_TAG(UM_PROGRESS_STEP)
KV_MESSAGE_TAG(UM_PROGRESS_RESET)
KV_MESSAGE_TAG(UM_PROGRESS_RANGE)
KV_MESSAGE_TAG(UM_COMPORT_RECEIVED)
KV_MESSAGE_TAG(UM_CONTROLLER_FOUND)
KV_MESSAGE_TAG(UM_SEARCH_MESSAGE)
KV_MESSAGE_TAG(UM_FW_PROGRESS)
KV_MESSAGE_TAG(UM_FW_STATUS)
KV_MESSAGE_TAG(UM_FW_CONFIRM)
#undef KV_MESSAGE_TAG
}  // namespace wm

}  // namespace kv

// ---- Traits of the messages that carry numbers, texts or nothing ----
// (messages that carry a library's own objects declare theirs beside them)

// Output and conversion log to the main window.
template <> struct kv::MessageTraits<kv::wm::UM_OUTPUT_TEXT> : kv::MessageTypes<kv::NoParam, const QString*> {};
// wParam 1 when the check found no error.
template <> struct kv::MessageTraits<kv::wm::UM_OUTPUT_LINES> : kv::MessageTypes<int, const QStringList*> {};
// wParam 1 starts a fresh log, else lParam is a line.
template <> struct kv::MessageTraits<kv::wm::UM_CONVERSION_LOG> : kv::MessageTypes<int, const QString*> {};
// wParam 0xFFFF, lParam the answer's text.
template <> struct kv::MessageTraits<kv::wm::UM_ANALYSE_DEBUG_ANSWER> : kv::MessageTypes<int, const QString*> {};
// lParam the changed project's id (0: the active one).
template <> struct kv::MessageTraits<kv::wm::UM_PROGRAM_CHANGED> : kv::MessageTypes<kv::NoParam, int> {};
template <> struct kv::MessageTraits<kv::wm::UM_REPAINT_PROJECT_VIEWS> : kv::MessageTypes<kv::NoParam, kv::NoParam> {};
template <> struct kv::MessageTraits<kv::wm::UM_REFRESH_ALL_VIEWS> : kv::MessageTypes<kv::NoParam, kv::NoParam> {};
// Answered with 0 by the main frame; nothing sends them.
template <> struct kv::MessageTraits<kv::wm::UM_FRAME_IGNORED_1075> : kv::MessageTypes<kv::NoParam, kv::NoParam> {};
template <> struct kv::MessageTraits<kv::wm::UM_FRAME_IGNORED_1076> : kv::MessageTypes<kv::NoParam, kv::NoParam> {};
template <> struct kv::MessageTraits<kv::wm::UM_FRAME_IGNORED_1095> : kv::MessageTypes<kv::NoParam, kv::NoParam> {};
template <> struct kv::MessageTraits<kv::wm::UM_FRAME_LOAD_MENU> : kv::MessageTypes<kv::NoParam, kv::NoParam> {};

// Queries the main frame answers at once.
template <> struct kv::MessageTraits<kv::wm::UM_QUERY_PLC_MODE> : kv::MessageTypes<kv::NoParam, kv::NoParam, int> {};
// wParam the wanted run mode; answers 1.
template <> struct kv::MessageTraits<kv::wm::UM_CHANGE_PLC_MODE> : kv::MessageTypes<int, kv::NoParam, int> {};
template <> struct kv::MessageTraits<kv::wm::UM_QUERY_SERIES_CODE> : kv::MessageTypes<kv::NoParam, kv::NoParam, int> {};
template <> struct kv::MessageTraits<kv::wm::UM_QUERY_TYPE_CODE> : kv::MessageTypes<kv::NoParam, kv::NoParam, int> {};
template <> struct kv::MessageTraits<kv::wm::UM_GET_SERIES_CODE> : kv::MessageTypes<kv::NoParam, kv::NoParam, int> {};
template <> struct kv::MessageTraits<kv::wm::UM_GET_TYPE_CODE> : kv::MessageTypes<kv::NoParam, kv::NoParam, int> {};
// lParam the slot rows of an uploaded parameter image; answers 1 when they fit the project.
template <> struct kv::MessageTraits<kv::wm::UM_CHECK_EXT_SLOTS> : kv::MessageTypes<kv::NoParam, const std::vector<QStringList>*, int> {};
// wParam the module's number (high 16 bits) and slot (low 16 bits), lParam
// two texts: the module's text, and the name it receives; answers 1 when known.
template <> struct kv::MessageTraits<kv::wm::UM_EXT_MODULE_TYPE_NAME> : kv::MessageTypes<quint32, QString*, int> {};

// From the communication library's jobs to the main frame.
// wParam the project id.
template <> struct kv::MessageTraits<kv::wm::UM_COMM_DOWNLOAD_DATA> : kv::MessageTypes<int, kv::NoParam> {};
template <> struct kv::MessageTraits<kv::wm::UM_COMM_COMPARE_DATA> : kv::MessageTypes<int, kv::NoParam> {};
template <> struct kv::MessageTraits<kv::wm::UM_MONITOR_VALUES> : kv::MessageTypes<int, kv::NoParam> {};
template <> struct kv::MessageTraits<kv::wm::UM_MONITOR_MAY_POLL> : kv::MessageTypes<kv::NoParam, kv::NoParam, int> {};
// lParam receives the addresses to poll; answers their count.
template <> struct kv::MessageTraits<kv::wm::UM_MONITOR_ADDRESSES> : kv::MessageTypes<kv::NoParam, std::vector<quint32>*, int> {};

// Between frames, views and editors.
// lParam the step the controller stopped at.
template <> struct kv::MessageTraits<kv::wm::UM_DEBUG_STEP_RETURN> : kv::MessageTypes<kv::NoParam, int> {};
template <> struct kv::MessageTraits<kv::wm::UM_CLEAR_LADDER_SELECTION> : kv::MessageTypes<kv::NoParam, kv::NoParam> {};
template <> struct kv::MessageTraits<kv::wm::UM_CHANGE_PRESENT_VALUE> : kv::MessageTypes<kv::NoParam, kv::NoParam> {};
template <> struct kv::MessageTraits<kv::wm::UM_FORCE_IO_AT_CURSOR> : kv::MessageTypes<kv::NoParam, kv::NoParam> {};
// wParam 1 when the comment went onto a line of a rung, lParam the grid line.
template <> struct kv::MessageTraits<kv::wm::UM_UPDATE_RUNG_COMMENT_INFO> : kv::MessageTypes<int, int> {};
// From the find and replace dialogs to their editor: wParam the search kind
// where it matters; answers 1 when something was found (or replaced).
template <> struct kv::MessageTraits<kv::wm::UM_FIND_TEXT> : kv::MessageTypes<int, kv::NoParam, int> {};
template <> struct kv::MessageTraits<kv::wm::UM_REPLACE_FIND> : kv::MessageTypes<int, kv::NoParam, int> {};
template <> struct kv::MessageTraits<kv::wm::UM_REPLACE_ALL> : kv::MessageTypes<int, kv::NoParam, int> {};
template <> struct kv::MessageTraits<kv::wm::UM_REPLACE_TEXT> : kv::MessageTypes<int, kv::NoParam, int> {};
template <> struct kv::MessageTraits<kv::wm::UM_REPLACE_BIT_DEVICE> : kv::MessageTypes<int, kv::NoParam, int> {};
template <> struct kv::MessageTraits<kv::wm::UM_REPLACE_WORD_DEVICE> : kv::MessageTypes<int, kv::NoParam, int> {};
template <> struct kv::MessageTraits<kv::wm::UM_REPLACE_CONSTANT> : kv::MessageTypes<int, kv::NoParam, int> {};
// wParam the grid column, lParam the view line.
template <> struct kv::MessageTraits<kv::wm::UM_FIND_START_POSITION> : kv::MessageTypes<int, int, int> {};
template <> struct kv::MessageTraits<kv::wm::UM_COMM_END> : kv::MessageTypes<kv::NoParam, kv::NoParam> {};
template <> struct kv::MessageTraits<kv::wm::UM_DEBUG_START> : kv::MessageTypes<kv::NoParam, kv::NoParam> {};
template <> struct kv::MessageTraits<kv::wm::UM_DEBUG_END> : kv::MessageTypes<kv::NoParam, kv::NoParam> {};
template <> struct kv::MessageTraits<kv::wm::UM_MONITOR_START> : kv::MessageTypes<kv::NoParam, kv::NoParam> {};
template <> struct kv::MessageTraits<kv::wm::UM_MONITOR_END> : kv::MessageTypes<kv::NoParam, kv::NoParam> {};
// wParam the tab's index.
template <> struct kv::MessageTraits<kv::wm::UM_TAB_CHANGED> : kv::MessageTypes<int, kv::NoParam> {};
// wParam the text's length, lParam the text.
template <> struct kv::MessageTraits<kv::wm::UM_SET_INSTRUCTION_TEXT> : kv::MessageTypes<int, const QString*> {};
// wParam 1 to keep the catalogue's error unshown, lParam the combo box's text; answers 1 when taken.
template <> struct kv::MessageTraits<kv::wm::UM_TOOLBAR_COMBO_TEXT> : kv::MessageTypes<int, QString*, int> {};
// wParam the key.
template <> struct kv::MessageTraits<kv::wm::UM_TOOLBAR_COMBO_KEYDOWN> : kv::MessageTypes<int, kv::NoParam> {};

// To the parameter view and its forms.
template <> struct kv::MessageTraits<kv::wm::UM_PARAM_VIEW_PRINT> : kv::MessageTypes<kv::NoParam, kv::NoParam> {};
template <> struct kv::MessageTraits<kv::wm::UM_PARAM_VIEW_PREVIEW> : kv::MessageTypes<kv::NoParam, kv::NoParam> {};
template <> struct kv::MessageTraits<kv::wm::UM_PARAM_VIEW_REPARSE> : kv::MessageTypes<kv::NoParam, kv::NoParam> {};
template <> struct kv::MessageTraits<kv::wm::UM_PARAM_REFRESH_SLOTS> : kv::MessageTypes<kv::NoParam, kv::NoParam, int> {};
// Answers 0 when the form refuses to let its data go.
template <> struct kv::MessageTraits<kv::wm::UM_PARAM_RELEASE_DATA> : kv::MessageTypes<kv::NoParam, kv::NoParam, int> {};
template <> struct kv::MessageTraits<kv::wm::UM_PARAM_PARSE_UPLOAD> : kv::MessageTypes<kv::NoParam, kv::NoParam, int> {};

// To the upload progress dialog: lParam the steps done, the position to
// reset to, or the range's end (wParam its start).
template <> struct kv::MessageTraits<kv::wm::UM_PROGRESS_STEP> : kv::MessageTypes<int, qint64> {};
template <> struct kv::MessageTraits<kv::wm::UM_PROGRESS_RESET> : kv::MessageTypes<kv::NoParam, kv::NoParam> {};
template <> struct kv::MessageTraits<kv::wm::UM_PROGRESS_RANGE> : kv::MessageTypes<int, int> {};

// From the communication library's objects and the firmware worker.
// The received bytes (owned by the message), lParam their count.
template <> struct kv::MessageTraits<kv::wm::UM_COMPORT_RECEIVED> : kv::MessageTypes<const char*, qint64> {};
// lParam the sender's IPv4 address.
template <> struct kv::MessageTraits<kv::wm::UM_CONTROLLER_FOUND> : kv::MessageTypes<kv::NoParam, quint32> {};
// A zero-terminated text in the Korean code page (owned by the message), lParam 1 when the search ended.
template <> struct kv::MessageTraits<kv::wm::UM_SEARCH_MESSAGE> : kv::MessageTypes<const char*, int> {};
// wParam the bytes sent (-1: lParam is the total), lParam the position.
template <> struct kv::MessageTraits<kv::wm::UM_FW_PROGRESS> : kv::MessageTypes<int, int> {};

// wParam the status code.
template <> struct kv::MessageTraits<kv::wm::UM_FW_STATUS> : kv::MessageTypes<int, kv::NoParam> {};
// Answers the user's choice.
template <> struct kv::MessageTraits<kv::wm::UM_FW_CONFIRM> : kv::MessageTypes<kv::NoParam, kv::NoParam, int> {};
