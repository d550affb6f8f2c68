#pragma once
// For tests: the main frame's part in the reply dispatch. Bound to a
// connection with Create(), it takes every chain the library delivers:
//  - a reply whose chain names a receive window other than this object is
//    sent to that window as the message numbered by the chain's first reply
//    id (same wParam and lParam); the window deletes the chain when it
//    accepts the message, otherwise the forwarder does;
//  - a reply whose receive window is gone (a dialog closed before its reply
//    came) or that never had one is deleted here;
//  - a reply to this object is kept in `own`;
//  - errors are counted and their chains deleted;
//  - the monitoring queries are answered from `monitorLists`: polling is
//    always allowed, and the addresses are the direct addresses of the
//    devices of every list registered for monitoring.
//  - a compare's data request (UM_COMM_COMPARE_DATA) is answered, when
//    compareConnection is set, with compareProgram and compareParameters;
//  - output lines (UM_OUTPUT_TEXT) are kept in `output`.
//
//   kv::testing::ReplyForwarder frame;
//   manager.Create(&frame);
//   manager.Connect();
//   // dialogs send with themselves as receive window ...

#include <QObject>

#include <memory>
#include <vector>

#include <QStringList>

#include "comm/VRKCommData.h"

class CVRKDataArray;
class CVRKCommManager;

namespace kv::testing {

class ReplyForwarder : public QObject {
 public:
  bool event(QEvent* e) override;

  std::vector<std::unique_ptr<CVRKMakeCommEx>> own;
  std::vector<int> forwardedIds;   // the first reply id of each chain sent on
  int droppedReplies = 0;          // chains deleted because their window was gone
  std::vector<qintptr> errors;     // the codes of UM_COMM_ERROR
  std::vector<CVRKDataArray*> monitorLists;  // not owned

  CVRKCommManager* compareConnection = nullptr;
  QStringList compareProgram;
  QStringList compareParameters;
  QStringList output;
};

}  // namespace kv::testing
