/*
 * Replaces the sending side of the connection manager with a script and a log. QueueChain()
 * records each chain and returns the next scripted result, and an accepted chain stays in its
 * record until a deliver call hands it to the window or DisConnect() drops it. Records are not
 * removed here, so an index stays valid for calls() even after its chain has gone.
 */
#include "comm/testing/recording_comm_manager.h"

#include "comm/protocol.h"
#include "platform/message_traits.h"

namespace kv::comm::testing {

RecordingCommManager::RecordingCommManager(int projectId, CVRKDocEntity* document, CVRKDeviceContainer* devices,
                                           CVRKAppCommand* catalogue)
    : CVRKCommManager(projectId, document, devices, catalogue) {}

RecordingCommManager::~RecordingCommManager() = default;

int RecordingCommManager::Connect() {
  connected = connectResult != 0;
  return connectResult;
}

void RecordingCommManager::DisConnect() {
  connected = false;
  for (Record& r : records) r.chain.reset();
}

int RecordingCommManager::QueueChain(CVRKMakeCommEx* chain, int flag) {
  // Owned from the first line, so the chain is freed on each path that does not keep it.
  std::unique_ptr<CVRKMakeCommEx> owned(chain);
  Record r;
  r.flag = flag;
  if (owned) {
    // The texts are copied out because they must outlive the chain, which may be refused below or
    // delivered later.
    for (int i = 0; i < owned->GetCommDataSize(); ++i) r.calls << owned->GetCommData(i)->GetCallText();
  }
  // With writeCommResults {0, 1} and a default of 1, the first chain is refused and the second and
  // third are accepted. A null chain also uses up an entry, though its result is then forced to 0.
  if (!writeCommResults.empty()) {
    r.result = writeCommResults.front();
    writeCommResults.pop_front();
  } else {
    r.result = defaultWriteCommResult;
  }
  if (!owned) r.result = 0;
  if (r.result) r.chain = std::move(owned);  // a refused chain is deleted, as the library does
  records.push_back(std::move(r));
  return records.back().result;
}

int RecordingCommManager::StartJob(const QString& call, const std::function<int()>& /*start*/) {
  // Only the text is kept; the start function is not called, so no job runs.
  jobs << call;
  return jobResult;
}

const QStringList& RecordingCommManager::calls(int index) const {
  // Static, so that the reference returned for an index out of range stays valid. A reference into
  // records lasts only until the next chain is queued, which may move them.
  static const QStringList none;
  return index >= 0 && index < static_cast<int>(records.size()) ? records[static_cast<std::size_t>(index)].calls : none;
}

CVRKMakeCommEx* RecordingCommManager::chain(int index) const {
  return index >= 0 && index < static_cast<int>(records.size()) ? records[static_cast<std::size_t>(index)].chain.get()
                                                                : nullptr;
}

void RecordingCommManager::deliverReply(int index, const std::vector<QStringList>& answers, int sended) {
  // Covers an index out of range as well as a chain already delivered, refused or dropped, so a
  // second delivery does nothing.
  if (chain(index) == nullptr) return;
  std::unique_ptr<CVRKMakeCommEx> c = std::move(records[static_cast<std::size_t>(index)].chain);
  for (int i = 0; i < c->GetCommDataSize(); ++i) {
    CVRKCommData* item = c->GetCommData(i);
    // Sequence numbers wrap after 15: item 15 gets 15 and item 16 gets 0 again.
    item->setSent(fromCodePage(makeRequest(item->GetRequestCode(), i % 16, item->payload())));
    if (static_cast<std::size_t>(i) < answers.size()) item->setRecvDataArray(answers[static_cast<std::size_t>(i)]);
  }
  c->SetSendedPackitOK(sended);
  // Read before the chain is moved into the call below, after which c no longer holds it.
  const auto code = static_cast<quintptr>(c->GetCommData(0)->GetRequestCode());
  DeliverToWindow(UM_COMM_REPLY, code, std::move(c));
}

void RecordingCommManager::deliverError(int index, int error) {
  if (chain(index) == nullptr) return;
  std::unique_ptr<CVRKMakeCommEx> c = std::move(records[static_cast<std::size_t>(index)].chain);
  // Unlike a reply, an error leaves the items' sent and received data as they were and marks the
  // chain with 0.
  c->SetSendedPackitOK(0);
  DeliverToWindow(UM_COMM_ERROR, static_cast<quintptr>(static_cast<qintptr>(error)), std::move(c));
}

void RecordingCommManager::deliverIdleError(int error) {
  kv::send<kv::wm::UM_COMM_ERROR>(GetWindow(), error, nullptr);

}

QString RecordingCommManager::ackFrame(int code, int seq) { return fromCodePage(makeAck(code, seq)); }

QString RecordingCommManager::refusalFrame(int code, int error, int seq) {
  return fromCodePage(makeRefusal(code, seq, error));
}

QString RecordingCommManager::dataFrame(int code, const QString& payload, int seq) {
  // The payload is turned into code page bytes for the frame, and the whole frame back into a
  // QString, the form deliverReply() takes its answers in.
  return fromCodePage(makeData(code, seq, toCodePage(payload)));
}

}  // namespace kv::comm::testing
