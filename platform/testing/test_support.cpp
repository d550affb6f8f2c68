/*
 * Test doubles that stand in for process-wide state. The scoped constructors put in a message-box
 * service, main window, settings folder or Qt message handler and keep what was there; the
 * destructors put that back. Scopes of one kind must therefore end in reverse order of creation.
 */
#include "platform/testing/test_support.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>

#include "platform/paths.h"
#include "platform/settings.h"

namespace kv::testing {

Answer ScriptedMessageBoxes::show(const QString& text, const QString& caption, Buttons buttons, Icon icon) {
  return showWithDefault(text, caption, buttons, icon, Answer::None);
}

Answer ScriptedMessageBoxes::showWithDefault(const QString& text, const QString& caption, Buttons buttons,
                                             Icon icon, Answer defaultButton) {
  shown.push_back({text, caption, buttons, icon, defaultButton});
  if (answers.empty()) return defaultAnswer;
  const Answer a = answers.front();
  answers.pop_front();
  return a;
}

ScopedMessageBoxes::ScopedMessageBoxes() {
  auto boxes = std::make_unique<ScriptedMessageBoxes>();
  // Taken before the move, which leaves `boxes` null and hands ownership to the installed service.
  boxes_ = boxes.get();
  previous_ = setMessageBoxService(std::move(boxes));
}

ScopedMessageBoxes::~ScopedMessageBoxes() { setMessageBoxService(std::move(previous_)); }

bool RecordingReceiver::event(QEvent* e) {
  if (e->type() != WindowMessageEvent::eventType()) return QObject::event(e);
  auto* m = static_cast<WindowMessageEvent*>(e);
  const ReceivedMessage r{m->message(), m->wParam(), m->lParam()};
  // Recorded before the handler runs, so count() called from it includes this message. The handler
  // gets the local copy, which stays valid if a nested message makes the vector grow.
  received.push_back(r);
  if (handler) m->setResult(handler(r));
  m->accept();
  return true;
}

int RecordingReceiver::count(int message) const {
  return static_cast<int>(std::count_if(received.begin(), received.end(),
                                        [message](const ReceivedMessage& r) { return r.message == message; }));
}

ScopedMainWindow::ScopedMainWindow() : previous_(mainWindow()) { setMainWindow(&receiver); }

ScopedMainWindow::~ScopedMainWindow() { setMainWindow(previous_); }

ProgramTempDir::ProgramTempDir() : dir_(executableDirectory() + QStringLiteral("/kvtest-XXXXXX")) {}

void RunTimersStartedBefore(int intervalMs) {
  QEventLoop loop;
  QTimer after;
  after.setSingleShot(true);
  after.setTimerType(Qt::PreciseTimer);
  QObject::connect(&after, &QTimer::timeout, &loop, &QEventLoop::quit);
  // An interval of 50 waits 100 ms; 0 is raised to 1 and waits 2 ms.
  after.start(2 * std::max(intervalMs, 1));
  loop.exec();
  QCoreApplication::processEvents();
}

ScopedSettingsDirectory::ScopedSettingsDirectory() : previous_(settingsDirectory()) {
  setSettingsDirectory(dir_.path());
}

ScopedSettingsDirectory::~ScopedSettingsDirectory() { setSettingsDirectory(previous_); }

ScopedLog::ScopedLog()
    : previous_(qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
        // Qt takes a plain function pointer here, so the lambda captures nothing and reaches the
        // list through a static function.
        Lines() << text;
      })) {
  // The list is shared by all instances: a nested ScopedLog also empties what the outer one
  // collected.
  Lines().clear();
}

ScopedLog::~ScopedLog() { qInstallMessageHandler(previous_); }

QStringList& ScopedLog::Lines() {
  static QStringList lines;
  return lines;
}

}  // namespace kv::testing
