// The reply walk shared by the online dialogs.

#include <gtest/gtest.h>

#include "dialogs/online/core/OnlineReply.h"
#include "dialogs/online/tests/online_fixture.h"

namespace {

using kv::comm::testing::RecordingCommManager;
using kv::online::Walk;

// A chain of items with the given request codes and answers; item i gets
// answers[i].
std::unique_ptr<CVRKMakeCommEx> chainOf(const std::vector<int>& codes, const std::vector<QString>& answers,
                                        int sended) {
  // The null parent leaves the chain owned by the returned unique_ptr alone, which WalkReply then
  // takes over.
  auto chain = std::make_unique<CVRKMakeCommEx>(nullptr);
  for (std::size_t i = 0; i < codes.size(); ++i) {
    chain->Add(std::make_unique<CVRKCommData>(codes[i], 1064, QByteArray(), QString()));
    // Codes beyond the end of answers get no received data at all. With codes {10, 10} and one
    // answer, item 1 stays empty, which is how the "missing answer" case is built.
    if (i < answers.size()) chain->GetCommData(static_cast<int>(i))->setRecvDataArray({answers[i]});
  }
  chain->SetSendedPackitOK(sended);
  return chain;
}

// Each case builds a chain, walks it with a check that records the indices it is called with, and
// compares both the result and those indices.
TEST(WalkReply, StopsAtTheFirstAnswerThatIsNotAsked) {
  const QString data10 = RecordingCommManager::dataFrame(10, QStringLiteral("VS-E"));
  const QString refusal = RecordingCommManager::refusalFrame(11, 2);
  const QString ack = RecordingCommManager::ackFrame(25);
  struct Case {
    const char* name;
    std::vector<int> codes;
    std::vector<QString> answers;
    int sended;
    Walk walk;
    std::vector<int> seen;  // the indices the check saw
  };
  // In "data, refusal, data" the check sees 0 and 1 and rejects 1, so item 2 is never visited. An
  // unreadable or missing answer stops the walk before the check is called, so only 0 is seen
  // there.
  const std::vector<Case> cases = {
      {"not sent", {10}, {data10}, 0, Walk::NotSent, {}},
      {"data, refusal, data", {10, 11, 10}, {data10, refusal, data10}, 1, Walk::Stopped, {0, 1}},
      {"unreadable answer", {10, 10}, {data10, QStringLiteral("garbage")}, 1, Walk::Stopped, {0}},
      {"missing answer", {10, 10}, {data10}, 1, Walk::Stopped, {0}},
      {"all accepted", {10, 25}, {data10, ack}, 1, Walk::Complete, {0, 1}},
  };
  for (const Case& c : cases) {
    std::vector<int> seen;
    const Walk walk = kv::online::WalkReply(chainOf(c.codes, c.answers, c.sended),
                                            [&](int i, int code, const CVRKCommAnal& answer) {
                                              seen.push_back(i);
                                              return kv::online::IsDataAnswer(code, answer) ||
                                                     kv::online::IsAcknowledged(answer);
                                            });
    EXPECT_EQ(walk, c.walk) << c.name;
    EXPECT_EQ(seen, c.seen) << c.name;
  }
  // The check accepts everything, so NotSent can only come from the null chain itself.
  EXPECT_EQ(kv::online::WalkReply(nullptr, [](int, int, const CVRKCommAnal&) { return true; }), Walk::NotSent);
}

}  // namespace
