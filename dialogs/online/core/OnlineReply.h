#pragma once
// The reply handling shared by the online dialogs. A dialog queues one
// request chain with itself as receive window and reply id 1064; the main
// frame forwards the finished chain to it. The dialog hands the chain to
// WalkReply, which owns and deletes it whatever happens.

#include <QObject>

#include <functional>
#include <memory>

#include "comm/VRKCommAnal.h"
#include "comm/VRKCommData.h"

class QEvent;

namespace kv::online {

// The reply id the online dialogs give every request.
inline constexpr unsigned kReplyId = 1064;

enum class Walk {
  NotSent,   // the library could not send the chain
  Stopped,   // an answer was unreadable or not what was asked
  Complete,  // every answer was accepted
};

// Called per item in chain order with the item's index, its request code
// and its analysed answer; returns false when the answer is not the one
// expected, which ends the walk.
using AnswerCheck = std::function<bool(int index, int requestCode, const CVRKCommAnal& answer)>;

// Checks that the chain was sent, then analyses each item's answers with a
// CVRKCommAnal of its own; an item without a readable answer ends the walk
// before `check` sees it. The chain is deleted before this returns.
Walk WalkReply(std::unique_ptr<CVRKMakeCommEx> chain, const AnswerCheck& check);

// The answer is a data answer to its request.
inline bool IsDataAnswer(int requestCode, const CVRKCommAnal& answer) { return answer.GetAnalCode() == requestCode; }
// The answer acknowledges its request.
inline bool IsAcknowledged(const CVRKCommAnal& answer) { return answer.GetAnalCode() == 6; }

// The chain of a forwarded UM_COMM_REPLY, taken over by the caller (who
// then accepts the event); null for any other event.
std::unique_ptr<CVRKMakeCommEx> TakeReply(QEvent* e, bool* isReply);

}  // namespace kv::online
