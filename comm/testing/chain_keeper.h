#pragma once
// For tests: a stand-in for the main frame's window that keeps every reply
// and error chain the communication library delivers (UM_COMM_REPLY,
// UM_COMM_ERROR) in arrival order; other numbered messages (the monitoring
// queries) are accepted and dropped. ManualSimConnection connects it to the
// in-process simulated controller in manual mode (the test pumps replies).
//
//   kv::testing::ManualSimConnection c(&devices, &catalogue);
//   ASSERT_TRUE(c.ConnectEditingWhileRunning());
//   c.sim->setProgram(image); ... edit ...
//   for (int i = 0; i < 100 && c.frame.messages.empty(); ++i) c.manager.pump();

#include <QEvent>
#include <QObject>

#include <memory>
#include <vector>

#include "comm/VRKCommData.h"
#include "comm/VRKCommManager.h"
#include "comm/link.h"
#include "comm/sim_controller.h"
#include "platform/message_traits.h"

namespace kv::testing {

class ChainKeeper : public QObject {
 public:
  bool event(QEvent* e) override {
    if (e->type() != kv::WindowMessageEvent::eventType()) return QObject::event(e);
    auto* m = static_cast<kv::WindowMessageEvent*>(e);
    if (m->message() != kv::UM_COMM_REPLY && m->message() != kv::UM_COMM_ERROR) return true;
    messages.push_back(m->message());
    chains.emplace_back(kv::argsOf<kv::wm::UM_COMM_REPLY>(*m).lParam);  // an error carries its chain alike

    m->accept();
    return true;
  }
  std::vector<int> messages;
  std::vector<std::unique_ptr<CVRKMakeCommEx>> chains;
};

struct ManualSimConnection {
  ManualSimConnection(CVRKDeviceContainer* devices, CVRKAppCommand* catalogue)
      : manager(1, nullptr, devices, catalogue) {}

  // Connects, starts monitoring and puts the controller in mode 31, where a
  // program bound to the manager edits online.
  bool ConnectEditingWhileRunning() {
    manager.SetManualMode(true);
    manager.SetReplyTimeout(30000);
    manager.SetLink(std::make_unique<kv::comm::InProcessLink>(sim));
    if (manager.Create(&frame) != 1 || manager.Connect() != 1) return false;
    manager.MonitorStart(1);
    manager.SetPLCMode(31);
    return true;
  }

  std::shared_ptr<kv::comm::SimController> sim = std::make_shared<kv::comm::SimController>();
  ChainKeeper frame;  // outlives the connection
  CVRKCommManager manager;
};

}  // namespace kv::testing
