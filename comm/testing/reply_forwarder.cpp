/*
 * Sorts a connection's window messages by number and answers, records or passes them on.
 * Monitoring and compare requests are filled in from the objects the test has set. A chain
 * arriving with a reply or an error goes into a unique_ptr at once, so a later return deletes it
 * unless it was moved or released.
 */
#include "comm/testing/reply_forwarder.h"

#include <QCoreApplication>

#include "comm/VRKCommManager.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/shared_data/VRKDataArray.h"
#include "platform/message_traits.h"

namespace kv::testing {

bool ReplyForwarder::event(QEvent* e) {
  if (e->type() != WindowMessageEvent::eventType()) return QObject::event(e);
  auto* m = static_cast<WindowMessageEvent*>(e);
  if (m->message() == UM_MONITOR_MAY_POLL) {
    m->setResult(1);
    m->accept();
    return true;
  }
  if (m->message() == UM_MONITOR_ADDRESSES) {
    m->accept();
    std::vector<quint32>* addresses = argsOf<wm::UM_MONITOR_ADDRESSES>(*m).lParam;
    if (addresses == nullptr) return true;
    for (const CVRKDataArray* list : monitorLists) {
      if (list == nullptr || !list->IsOnlineMonitorRegist()) continue;
      for (CObject* o : *list) {
        if (const auto* device = dynamic_cast<const CVRKDeviceEntity*>(o)) {
          addresses->push_back(static_cast<quint32>(device->GetDirectAddr()));
        }
      }
    }
    return true;
  }
  // Without a compareConnection this request matches no branch below and ends in QObject::event().
  if (m->message() == UM_COMM_COMPARE_DATA && compareConnection != nullptr) {
    m->accept();
    if (CVRKCommCompare* compare = compareConnection->GetClassCompare()) {
      compare->SetNmemonicData(compareProgram);
      compare->SetParameterData(compareParameters);
    }
    return true;
  }
  if (m->message() == UM_OUTPUT_TEXT) {
    m->accept();
    if (const QString* line = argsOf<wm::UM_OUTPUT_TEXT>(*m).lParam) output << *line;
    return true;
  }
  if (m->message() != UM_COMM_REPLY && m->message() != UM_COMM_ERROR) return QObject::event(e);
  m->accept();
  if (m->message() == UM_COMM_ERROR) {
    const auto [error, failed] = argsOf<wm::UM_COMM_ERROR>(*m);
    std::unique_ptr<CVRKMakeCommEx> owned(failed);
    errors.push_back(error);
    return true;
  }
  const auto [code, reply] = argsOf<wm::UM_COMM_REPLY>(*m);
  std::unique_ptr<CVRKMakeCommEx> chain(reply);
  if (!chain) return true;
  QObject* window = chain->GetReceiveWindow();
  if (window == this) {
    own.push_back(std::move(chain));
    return true;
  }
  if (window == nullptr) {
    ++droppedReplies;
    return true;
  }
  // The id is read before sending, since an accepting window may delete the chain; it is recorded
  // even if the window refuses.
  const int id = chain->GetFirstReplyID();
  forwardedIds.push_back(id);
  WindowMessageEvent forwarded = makeMessage<ChainReply>(id, code, chain.get());

  QCoreApplication::sendEvent(window, &forwarded);
  // sendEvent() returns after the window has handled the message, so the flag is final: accepted
  // means the window owns the chain, otherwise it is deleted on return.
  if (forwarded.isAccepted()) (void)chain.release();
  return true;
}

}  // namespace kv::testing
