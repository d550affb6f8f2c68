#pragma once
// The state a connection manager's calls share with the manager (see
// CVRKCommManager::m_pCalls): for the manager's own sources only.

#include <memory>
#include <vector>

#include "comm/VRKCommManager.h"
#include "comm/engine.h"
#include "comm/link.h"

// What outlives the manager while one of its calls runs (see m_pCalls).
struct CVRKCommManager::CallState {
  bool alive = true;
  int depth = 0;
  // Engines stopped meanwhile and, once the manager is gone, its link.
  std::vector<std::unique_ptr<kv::comm::Engine>> engines;
  std::unique_ptr<kv::comm::Link> link;

  void release() {
    engines.clear();  // before the link they use
    link.reset();
  }
};

// Counts one call that hands control to the window; the outermost one
// frees what was stopped meanwhile.
class CVRKCommManager::CallScope {
 public:
  explicit CallScope(std::shared_ptr<CallState> state) : state_(std::move(state)) { ++state_->depth; }
  ~CallScope() {
    if (--state_->depth == 0) state_->release();
  }
  CallScope(const CallScope&) = delete;
  CallScope& operator=(const CallScope&) = delete;

 private:
  std::shared_ptr<CallState> state_;
};
