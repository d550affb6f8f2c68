#pragma once
// A connection manager for other libraries' tests. It sends nothing: it
// records every chain handed to WriteComm with its flag, and every job call
// of the download, upload and compare objects, and answers WriteComm and the
// jobs as scripted. A test sets modes and flags directly (the plain
// accessors of CVRKCommManager) and delivers replies, errors or answer
// frames to the bound window as the real library would.
//
//   RecordingCommManager comm;
//   comm.Create(&window);
//   editor.DoSomething(&comm);                       // builds and writes a chain
//   EXPECT_EQ(comm.calls(0), QStringList{"ModeRun()"});
//   comm.deliverReply(0, {{RecordingCommManager::ackFrame(31)}});

#include <QString>
#include <QStringList>

#include <deque>
#include <memory>
#include <vector>

#include "comm/VRKCommData.h"
#include "comm/VRKCommManager.h"

namespace kv::comm::testing {

class RecordingCommManager : public CVRKCommManager {
 public:
  struct Record {
    QStringList calls;  // each item's builder and arguments, e.g. "ModeRead()"
    int flag = 0;
    int result = 0;
    std::unique_ptr<CVRKMakeCommEx> chain;  // null once delivered or refused
  };

  explicit RecordingCommManager(int projectId = 0, CVRKDocEntity* document = nullptr,
                                CVRKDeviceContainer* devices = nullptr, CVRKAppCommand* catalogue = nullptr);
  ~RecordingCommManager() override;

  int Connect() override;
  void DisConnect() override;
  int IsWriteCommThread() const override { return writing; }

  // ---- Script ----
  int connectResult = 1;
  std::deque<int> writeCommResults;  // used first, one per call
  int defaultWriteCommResult = 1;
  int jobResult = 0;
  int writing = 0;

  // ---- Records ----
  std::vector<Record> records;
  QStringList jobs;  // e.g. "DoDownload(window, 0)"
  bool connected = false;

  const QStringList& calls(int index) const;
  CVRKMakeCommEx* chain(int index) const;

  // ---- Delivery (to the window given to Create) ----
  // Fills item i's answers with answers[i] (missing entries: none) and
  // sends UM_COMM_REPLY with the code of item 0. The chain leaves the record.
  void deliverReply(int index, const std::vector<QStringList>& answers, int sended = 1);
  void deliverError(int index, int error);
  // UM_COMM_ERROR without a chain (a link lost while idle).
  void deliverIdleError(int error);

  // Answer frames as the controller sends them.
  static QString ackFrame(int code, int seq = 0);
  static QString refusalFrame(int code, int error, int seq = 0);
  static QString dataFrame(int code, const QString& payload, int seq = 0);

 protected:
  int QueueChain(CVRKMakeCommEx* chain, int flag) override;
  int StartJob(const QString& call, const std::function<int()>& start) override;
};

}  // namespace kv::comm::testing
