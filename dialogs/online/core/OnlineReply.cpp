/*
 * Takes a finished request chain out of a forwarded reply message and checks its items in order,
 * stopping at the first unreadable or rejected answer.
 */
#include "dialogs/online/core/OnlineReply.h"

#include "platform/message_traits.h"

namespace kv::online {

Walk WalkReply(std::unique_ptr<CVRKMakeCommEx> chain, const AnswerCheck& check) {
  if (!chain || chain->IsSendedPackitOK() == 0) return Walk::NotSent;
  for (int i = 0; i < chain->GetCommDataSize(); ++i) {
    const CVRKCommData* item = chain->GetCommData(i);
    if (item == nullptr) return Walk::Stopped;
    const int code = static_cast<int>(item->GetwParam() & 0xFFFF);
    CVRKCommAnal answer;
    if (answer.Anal(&item->GetRecvDataArray()) <= 0) return Walk::Stopped;
    if (!check(i, code, answer)) return Walk::Stopped;
  }
  return Walk::Complete;
}

// A reply may itself carry a null chain, so isReply, not the returned pointer, tells whether the
// event was one.
std::unique_ptr<CVRKMakeCommEx> TakeReply(QEvent* e, bool* isReply) {
  *isReply = false;
  if (e->type() != kv::WindowMessageEvent::eventType()) return nullptr;
  auto* m = static_cast<kv::WindowMessageEvent*>(e);
  if (m->message() != kv::UM_COMM_REPLY) return nullptr;
  *isReply = true;
  m->accept();
  // The pointer stays in the event, so a second call for the same event would create a second
  // owner.
  return std::unique_ptr<CVRKMakeCommEx>(kv::argsOf<kv::wm::UM_COMM_REPLY>(*m).lParam);

}

}  // namespace kv::online
