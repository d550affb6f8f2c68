/*
 * Joins a manager, its main window and a simulated controller into one connection whose forwarded
 * replies a test can wait for.
 */
#include "comm/testing/sim_connection.h"

#include <QtCore/qtestsupport_core.h>

#include "comm/link.h"

namespace kv::testing {

SimConnection::SimConnection(CVRKDeviceContainer* devices) : manager(1, nullptr, devices, nullptr) {
  manager.SetReplyTimeout(2000);
  manager.SetLink(std::make_unique<kv::comm::InProcessLink>(sim));
}

// Disconnecting comes first, while the frame that receives the replies is still alive.
SimConnection::~SimConnection() { manager.DisConnect(); }

bool SimConnection::connect() { return manager.Create(&frame) == 1 && manager.Connect() == 1; }

bool SimConnection::waitForwarded(std::size_t count, int timeoutMs) {
  return QTest::qWaitFor([&] { return frame.forwardedIds.size() >= count; }, timeoutMs);
}

}  // namespace kv::testing
