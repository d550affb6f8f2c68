#pragma once
// Numbered window messages that cross the deliverables, and how they are
// delivered: as Qt events to a QObject, sent synchronously (with a result) or
// posted to the event queue.
//
// A library never holds the main frame. It reaches the main program by
// sending a numbered message to the application's main window, which the
// program registers with setMainWindow(); with none registered a send
// answers 0 and a post is dropped.

#include <QByteArray>
#include <QEvent>
#include <QObject>
#include <QPointer>

namespace kv {

// Message numbers. Several numbers are shared by messages that go to
// different kinds of window; the receiver decides which one it gets.
enum WindowMessage : int {
  // From the communication library to the main frame.
  UM_COMM_REPLY = 1064,
  UM_COMM_ERROR = 1074,
  UM_COMM_DOWNLOAD_DATA = 1094,
  UM_COMM_COMPARE_DATA = 1096,
  UM_MONITOR_VALUES = 1126,
  UM_MONITOR_DEVICES = 1154,
  UM_MONITOR_MAY_POLL = 1155,
  UM_MONITOR_ADDRESSES = 1156,

  // From the libraries to the main window.
  UM_PROGRAM_CHANGED = 1164,
  UM_OUTPUT_LINES = 1145,
  UM_OUTPUT_TEXT = 1425,
  UM_FIND_DEVICE = 1169,
  UM_REPAINT_PROJECT_VIEWS = 1144,
  UM_REFRESH_ALL_VIEWS = 1308,
  UM_SYNC_DOCUMENT_VIEWS = 2024,
  UM_SYNC_DOCUMENT_VIEWS_LATER = 2025,
  UM_CONVERSION_LOG = 2925,
  UM_VARIABLE_ADDED = 1474,
  UM_VARIABLE_REMOVED = 1475,
  UM_EXT_MODULE_TYPE_NAME = 1429,
  UM_SET_OUTPUT_LISTBOX = 1424,
  UM_ACTIVATE_PROJECT = 1224,
  UM_DOWNLOAD_VARIABLE_INSERT = 1476,
  UM_DOWNLOAD_VARIABLE_DELETE = 1477,
  UM_ANALYSE_DEBUG_ANSWER = 1104,
  UM_REPLY_ONLINE_EDIT = 1125,  // reply id of every online-edit request chain

  // Numbers the main frame answers with 0 whatever they carry; nothing sends
  // them. UM_FRAME_LOAD_MENU would load a menu into the frame's menu object
  // and hand that out, which this frame does not do.
  UM_FRAME_IGNORED_1075 = 1075,
  UM_FRAME_IGNORED_1076 = 1076,
  UM_FRAME_IGNORED_1095 = 1095,
  UM_FRAME_LOAD_MENU = 2944,

  // Queries the main frame answers at once.
  UM_QUERY_PLC_MODE = 1165,
  UM_CHANGE_PLC_MODE = 1166,
  UM_QUERY_SERIES_CODE = 1167,
  UM_QUERY_TYPE_CODE = 1168,
  UM_GET_SERIES_CODE = 1426,
  UM_GET_TYPE_CODE = 1427,
  UM_CHECK_EXT_SLOTS = 1428,

  // Between frames, views and editors.
  UM_DEBUG_STEP_RETURN = 120,

  // Reply ids of the editors' debug requests.
  UM_REPLY_SET_STEP_BREAK = 1115,
  UM_REPLY_RESET_STEP_BREAK = 1116,
  UM_REPLY_DEBUG_RUN = 1117,
  UM_REPLY_DEBUG_STOP = 1118,
  UM_REPLY_DEBUG_STEP = 1119,
  UM_REPLY_DEBUG_RANGE = 1120,
  UM_REPLY_DEBUG_EXIT_FUNC = 1121,
  UM_REPLY_DEBUG_SCAN = 1122,
  UM_REPLY_WRITE_BIT = 1123,
  UM_REPLY_WRITE_WORD = 1124,

  // Reply ids of the debugging library's break-point list dialogs: writing
  // and reading the controller's bit and word break lists.
  UM_REPLY_SET_BIT_BREAKS = 1134,
  UM_REPLY_SET_WORD_BREAKS = 1135,
  UM_REPLY_READ_BIT_BREAKS = 1136,
  UM_REPLY_READ_WORD_BREAKS = 1137,
  // Reply id of the trigger run's present-value change.
  UM_REPLY_TRIGGER_WRITE = 1138,
  UM_CLEAR_LADDER_SELECTION = 1307,
  UM_CHANGE_PRESENT_VALUE = 1379,
  UM_FORCE_IO_AT_CURSOR = 1380,
  // From the in-place comment popup to its ladder editor after it stored a
  // rung comment: wParam 1 when the comment went onto a line of a rung,
  // lParam the grid line.
  UM_UPDATE_RUNG_COMMENT_INFO = 2824,
  // From the find and replace dialogs to the editor that owns them (they
  // share numbers with the document-view updates; the receivers differ),
  // and from the ladder editor to its open find and replace dialogs after a
  // click: wParam = grid column, lParam = view line.
  UM_FIND_TEXT = 0x7E8,
  UM_REPLACE_FIND = 0x7E9,
  UM_REPLACE_ALL = 2026,
  UM_REPLACE_TEXT = 0x7EB,
  UM_REPLACE_BIT_DEVICE = 0x7EC,
  UM_REPLACE_WORD_DEVICE = 0x7ED,
  UM_REPLACE_CONSTANT = 0x7EE,
  UM_FIND_START_POSITION = 0x565,
  // To the instruction-list editor: communication, debugging and monitoring
  // starting and ending, and new monitored values.
  UM_COMM_START = 1294,
  UM_COMM_END = 1295,
  UM_DEBUG_START = 1296,
  UM_DEBUG_END = 1297,
  UM_UPDATE_MONITOR_DATA = 1298,
  UM_MONITOR_START = 1299,
  UM_MONITOR_END = 1300,
  UM_TAB_CHANGED = 1285,
  UM_SET_INSTRUCTION_TEXT = 1276,
  UM_TOOLBAR_COMBO_TEXT = 1277,
  UM_TOOLBAR_COMBO_KEYDOWN = 1279,

  // To the parameter view and the parameter forms.
  UM_PARAM_VIEW_PRINT = 1026,
  UM_PARAM_VIEW_PREVIEW = 1027,
  UM_PARAM_VIEW_REPARSE = 1028,
  UM_PARAM_REFRESH_SLOTS = 1025,
  UM_PARAM_RELEASE_DATA = 1026,
  UM_PARAM_SET_DATALIST = 1027,
  UM_PARAM_PARSE_UPLOAD = 1028,

  // To the upload progress dialog.
  UM_PROGRESS_STEP = 1414,
  UM_PROGRESS_RESET = 1415,
  UM_PROGRESS_RANGE = 1416,

  // From the communication library's objects and the firmware worker to dialogs.
  UM_COMPORT_RECEIVED = 1524,
  UM_CONTROLLER_FOUND = 0x805,
  UM_SEARCH_MESSAGE = 0x806,
  UM_FW_PROGRESS = 1025,
  UM_FW_STATUS = 1026,
  UM_FW_CONFIRM = 1027,
};

// The event that carries a numbered message. A receiver handles it in its
// event() override (or an event filter), sets result() and accepts it.
class WindowMessageEvent : public QEvent {
 public:
  WindowMessageEvent(int message, quintptr wParam, qintptr lParam);
  // A message that owns `data`: wParam is the address of its first byte.
  WindowMessageEvent(int message, QByteArray data, qintptr lParam);

  static QEvent::Type eventType();

  int message() const { return message_; }
  quintptr wParam() const { return wParam_; }
  qintptr lParam() const { return lParam_; }
  qintptr result() const { return result_; }
  void setResult(qintptr result) { result_ = result; }
  // The bytes the message owns (empty for most messages).
  const QByteArray& data() const { return data_; }

 private:
  int message_;
  quintptr wParam_;
  qintptr lParam_;
  qintptr result_ = 0;
  QByteArray data_;
};

// Delivers the message to the target at once and returns the receiver's
// result (0 when there is no target or nobody handles it). GUI thread only.
qintptr sendMessage(QObject* target, int message, quintptr wParam = 0, qintptr lParam = 0);

// Queues the message for the target's thread; it is dropped if the target
// is destroyed first. Safe from any thread.
void postMessage(QObject* target, int message, quintptr wParam = 0, qintptr lParam = 0);

// Queues a message that owns its data: wParam is the address of the data's
// first byte, followed by a zero byte, and stays valid while the receiver
// handles the message (also as WindowMessageEvent::data()). The data is freed
// after the handler has run, or with the message when it is dropped because
// the target went first. Safe from any thread.
void postMessageWithData(QObject* target, int message, QByteArray data, qintptr lParam = 0);

// The application's main window, registered by the main program.
void setMainWindow(QObject* window);
QObject* mainWindow();

qintptr sendToMainWindow(int message, quintptr wParam = 0, qintptr lParam = 0);
void postToMainWindow(int message, quintptr wParam = 0, qintptr lParam = 0);

// The functions above move raw words. Code sends and reads its messages
// through the typed layer of platform/message_traits.h, which states each
// message's parameter types once and does the casts.

}  // namespace kv

