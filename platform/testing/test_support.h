#pragma once
// Helpers for the tests of every library: a scripted message-box service, a
// recording receiver for numbered window messages, a temporary folder inside
// the program directory, the process's log lines and a temporary settings
// folder.

#include <QDir>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "platform/message_box.h"
#include "platform/message_traits.h"
#include "platform/window_messages.h"

namespace kv::testing {

struct ShownBox {
  QString text;
  QString caption;
  Buttons buttons;
  Icon icon;
  Answer defaultButton = Answer::None;
};

// Records every box and answers from a queue (then with `defaultAnswer`).
// While one is installed with ScopedMessageBoxes, boxes are expected; without
// one, the test main fails any test that shows a box.
class ScriptedMessageBoxes : public MessageBoxService {
 public:
  Answer show(const QString& text, const QString& caption, Buttons buttons, Icon icon) override;
  Answer showWithDefault(const QString& text, const QString& caption, Buttons buttons, Icon icon,
                         Answer defaultButton) override;

  std::vector<ShownBox> shown;
  std::deque<Answer> answers;
  Answer defaultAnswer = Answer::Ok;
};

// Installs a ScriptedMessageBoxes for the lifetime of the object.
class ScopedMessageBoxes {
 public:
  ScopedMessageBoxes();
  ~ScopedMessageBoxes();
  ScopedMessageBoxes(const ScopedMessageBoxes&) = delete;
  ScopedMessageBoxes& operator=(const ScopedMessageBoxes&) = delete;

  ScriptedMessageBoxes* operator->() { return boxes_; }
  ScriptedMessageBoxes& operator*() { return *boxes_; }
  const std::vector<ShownBox>& shown() const { return boxes_->shown; }
  void answer(Answer a) { boxes_->answers.push_back(a); }

 private:
  ScriptedMessageBoxes* boxes_;
  std::unique_ptr<MessageBoxService> previous_;
};

struct ReceivedMessage {
  int message;
  quintptr wParam;
  qintptr lParam;

  // The parameters typed as the message's traits state them.
  template <TypedMessage Msg>
  MessageArgs<Msg> args() const {
    return argsOf<Msg>(wParam, lParam);
  }
};

// A QObject that records the numbered messages it receives. `handler`, when
// set, runs for each one and gives the result.
class RecordingReceiver : public QObject {
 public:
  bool event(QEvent* e) override;

  std::vector<ReceivedMessage> received;
  std::function<qintptr(const ReceivedMessage&)> handler;

  int count(int message) const;
};

// Registers a RecordingReceiver as the main window for the lifetime of the object.
class ScopedMainWindow {
 public:
  ScopedMainWindow();
  ~ScopedMainWindow();
  ScopedMainWindow(const ScopedMainWindow&) = delete;
  ScopedMainWindow& operator=(const ScopedMainWindow&) = delete;

  RecordingReceiver receiver;

 private:
  QObject* previous_;
};

// A fresh folder inside the program directory, removed with the object.
// Operations that only act inside the program directory are tested here.
class ProgramTempDir {
 public:
  ProgramTempDir();
  QString path() const { return dir_.path(); }
  QString filePath(const QString& name) const { return dir_.filePath(name); }
  bool isValid() const { return dir_.isValid(); }

 private:
  QTemporaryDir dir_;
};

// Runs events until every timer of this thread started before the call with
// an interval of at most `intervalMs` (under 20 s) has fired, unless it was
// stopped: for checking that a stopped wait never ends, without guessing how
// late a busy machine runs timers. A timer of its own, twice as long, falls
// due after them, and Qt fires due timers in the order they fall due (a
// coarse timer up to 5 % of its interval off); what they posted has run
// too when it returns.
void RunTimersStartedBefore(int intervalMs);

// Collects what the process logs (qDebug, qWarning and the rest) for the
// lifetime of the object, a line a message.
class ScopedLog {
 public:
  ScopedLog();
  ~ScopedLog();
  ScopedLog(const ScopedLog&) = delete;
  ScopedLog& operator=(const ScopedLog&) = delete;
  static QStringList& Lines();

 private:
  QtMessageHandler previous_;
};

// Points the settings folder at a fresh temporary folder for the lifetime of
// the object, so profiles written by one test are never read by another.
class ScopedSettingsDirectory {
 public:
  ScopedSettingsDirectory();
  ~ScopedSettingsDirectory();
  ScopedSettingsDirectory(const ScopedSettingsDirectory&) = delete;
  ScopedSettingsDirectory& operator=(const ScopedSettingsDirectory&) = delete;
  QString path() const { return dir_.path(); }
  bool isValid() const { return dir_.isValid(); }

 private:
  QTemporaryDir dir_;
  QString previous_;
};

}  // namespace kv::testing
