#pragma once
// For tests: a connection to the in-process simulated controller, run by the
// connection's worker thread, with a forwarding frame as its main window.
// Replies time out after 2 s; the connection is closed when the object goes.
//
//   kv::testing::SimConnection c(&devices.map);
//   c.sim->setMode(34);
//   ASSERT_TRUE(c.connect());
//   // dialogs send through &c.manager; c.waitForwarded(n) waits for replies

#include <cstddef>
#include <memory>

#include "comm/VRKCommManager.h"
#include "comm/sim_controller.h"
#include "comm/testing/reply_forwarder.h"

class CVRKDeviceContainer;

namespace kv::testing {

class SimConnection {
 public:
  // `devices` is the project's device map (not owned; may be null).
  explicit SimConnection(CVRKDeviceContainer* devices);
  ~SimConnection();
  SimConnection(const SimConnection&) = delete;
  SimConnection& operator=(const SimConnection&) = delete;

  // Binds the frame and connects; settings the manager needs before that
  // (monitor period, ...) are made on `manager` first.
  bool connect();
  // Waits until `count` replies in all were forwarded to their windows.
  bool waitForwarded(std::size_t count, int timeoutMs = 30000);

  std::shared_ptr<kv::comm::SimController> sim = std::make_shared<kv::comm::SimController>();
  ReplyForwarder frame;  // outlives the connection
  CVRKCommManager manager;
};

}  // namespace kv::testing
