#pragma once
// A connection to a private simulated controller, run either by pump() or
// by the worker thread, and a window that takes every chain delivered.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <QThread>

#include <functional>
#include <memory>
#include <vector>

#include "comm/VRKCommAnal.h"
#include "comm/VRKCommData.h"
#include "comm/VRKCommManager.h"
#include "comm/VRKOnline.h"
#include "comm/link.h"
#include "comm/protocol.h"
#include "comm/sim_controller.h"
#include "platform/message_traits.h"

namespace comm_test {

// Frames written readably: <ENQ>, <STX>, ... for the control characters.
inline QByteArray frame(const char* text) {
  QByteArray out(text);
  out.replace("<ENQ>", QByteArray(1, kv::comm::kEnq));
  out.replace("<ACK>", QByteArray(1, kv::comm::kAck));
  out.replace("<STX>", QByteArray(1, kv::comm::kStx));
  out.replace("<NAK>", QByteArray(1, kv::comm::kNak));
  out.replace("<ETX>", QByteArray(1, kv::comm::kEtx));
  return out;
}
inline QString frameText(const char* text) { return QString::fromLatin1(frame(text)); }

struct Delivered {
  int message = 0;
  qintptr wParam = 0;
  std::unique_ptr<CVRKMakeCommEx> chain;
  bool onGuiThread = false;
};

// Takes ownership of every chain it is given, as the main frame does.
class Window : public QObject {
 public:
  bool event(QEvent* e) override {
    if (e->type() != kv::WindowMessageEvent::eventType()) return QObject::event(e);
    auto* m = static_cast<kv::WindowMessageEvent*>(e);
    Delivered d;
    d.message = m->message();
    // Replies and errors carry the same types (and nothing else comes here).
    const auto [code, chain] = kv::argsOf<kv::wm::UM_COMM_REPLY>(*m);
    d.wParam = code;
    d.chain.reset(chain);

    d.onGuiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
    got.push_back(std::move(d));
    if (onMessage) onMessage();
    m->accept();
    return true;
  }

  std::vector<Delivered> got;
  std::function<void()> onMessage;
};

enum class Mode { Manual, Threaded };

// Waits for a condition the worker thread brings about without running the
// event loop, so that nothing it posted is delivered meanwhile.
inline bool waitWithoutEvents(const std::function<bool()>& condition, int timeoutMs = 30000) {
  QDeadlineTimer deadline(timeoutMs);
  while (!condition()) {
    if (deadline.hasExpired()) return condition();
    QThread::yieldCurrentThread();
  }
  return true;
}

inline std::string modeName(const ::testing::TestParamInfo<Mode>& info) {
  return info.param == Mode::Manual ? "Manual" : "Threaded";
}

struct Rig {
  explicit Rig(Mode m, CVRKDeviceContainer* devices = nullptr, CVRKAppCommand* catalogue = nullptr)
      : mode(m), sim(std::make_shared<kv::comm::SimController>()) {
    manager = std::make_unique<CVRKCommManager>(1, nullptr, devices, catalogue);
    manager->SetManualMode(mode == Mode::Manual);
    manager->SetReplyTimeout(300);
    manager->SetLink(std::make_unique<kv::comm::InProcessLink>(sim));
    EXPECT_EQ(manager->Create(&window), 1);
    EXPECT_EQ(manager->Connect(), 1);
  }

  CVRKOnline* online() { return manager->GetClassOnline(); }

  // Lets the engine run until `count` chains have arrived in all.
  bool settle(std::size_t count) {
    if (mode == Mode::Manual) {
      manager->pump();
      return window.got.size() >= count;
    }
    return QTest::qWaitFor([&] { return window.got.size() >= count; }, 30000);
  }

  // Waits until nothing is queued or being sent, then runs the deliveries
  // the worker posted: every chain written so far has reached the window.
  bool quiet() {
    if (!manager) return true;
    if (mode == Mode::Manual) {
      manager->pump();
      return true;
    }
    const bool idle = QTest::qWaitFor([&] { return !manager || manager->IsWriteCommThread() == 0; }, 30000);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return idle;
  }

  // Writes one chain and returns what came back for it.
  Delivered& run(CVRKMakeCommEx* chain, int flag = 1) {
    const std::size_t before = window.got.size();
    EXPECT_EQ(online()->WriteComm(chain, flag), 1);
    if (!settle(before + 1)) {
      ADD_FAILURE() << "nothing delivered";
      static Delivered none;
      none = Delivered{};
      return none;
    }
    return window.got[before];
  }

  Mode mode;
  std::shared_ptr<kv::comm::SimController> sim;
  Window window;  // outlives the manager
  std::unique_ptr<CVRKCommManager> manager;
};

// The analysis of item i's answers.
inline CVRKCommAnal analOf(const Delivered& d, int item = 0) {
  CVRKCommAnal anal;
  const CVRKCommData* data = d.chain ? d.chain->GetCommData(item) : nullptr;
  if (data != nullptr) anal.Anal(&data->GetRecvDataArray());
  return anal;
}

}  // namespace comm_test
