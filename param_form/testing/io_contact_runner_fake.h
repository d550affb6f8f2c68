#pragma once
// For tests: a recording I/O contact dialog runner, installed for the
// lifetime of the object. Each run is recorded (with the record it got) and
// answered from a queue (then with `defaultAnswer`); `edit`, when set, may
// write into the working record before the answer.

#include <QString>

#include <deque>
#include <functional>
#include <utility>
#include <vector>

#include "VRKSlotInfo.h"
#include "param_form/forms/IoContactRunner.h"

namespace kv::testing {

class ScopedIoContactRunner {
 public:
  struct Run {
    int typeCode = 0;
    CVRKSlotInfo* record = nullptr;  // only valid during the run
    int slotNo = 0;
    int moduleCode = 0;
    int version = 0;
    CVRKDeviceContainer* map = nullptr;
    QString optionFile;
    int capability = 0;
  };

  ScopedIoContactRunner() {
    previous_ = setIoContactRunner([this](QWidget*, int typeCode, CVRKSlotInfo& record, CVRKDeviceContainer* map,
                                          const QString& optionFile, int capability) {
      runs.push_back({typeCode, &record, record.GetSlotNo(), record.GetModuleCode(), record.GetVersion(), map,
                      optionFile, capability});
      if (edit) edit(record);
      int answer = defaultAnswer;
      if (!answers.empty()) {
        answer = answers.front();
        answers.pop_front();
      }
      return answer;
    });
  }
  ~ScopedIoContactRunner() { setIoContactRunner(std::move(previous_)); }
  ScopedIoContactRunner(const ScopedIoContactRunner&) = delete;
  ScopedIoContactRunner& operator=(const ScopedIoContactRunner&) = delete;

  std::vector<Run> runs;
  std::deque<int> answers;
  int defaultAnswer = 1;
  std::function<void(CVRKSlotInfo&)> edit;

 private:
  IoContactRunner previous_;
};

}  // namespace kv::testing
