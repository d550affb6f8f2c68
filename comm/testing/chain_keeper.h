#pragma once
// For tests: a stand-in for the main frame's window that keeps every reply
// and error chain the communication library delivers (UM_COMM_REPLY,
// UM_COMM_ERROR) in arrival order; other numbered messages (the monitoring
// queries) are accepted and dropped.

#include <QEvent>
#include <QObject>

#include <memory>
#include <vector>

#include "VRKCommData.h"
#include "platform/window_messages.h"

namespace kv::testing {

class ChainKeeper : public QObject {
 public:
  bool event(QEvent* e) override {
    if (e->type() != kv::WindowMessageEvent::eventType()) return QObject::event(e);
    auto* m = static_cast<kv::WindowMessageEvent*>(e);
    if (m->message() != kv::UM_COMM_REPLY && m->message() != kv::UM_COMM_ERROR) return true;
    messages.push_back(m->message());
    chains.emplace_back(kv::fromLParam<CVRKMakeCommEx>(m->lParam()));
    m->accept();
    return true;
  }
  std::vector<int> messages;
  std::vector<std::unique_ptr<CVRKMakeCommEx>> chains;
};

}  // namespace kv::testing
