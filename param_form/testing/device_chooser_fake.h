#pragma once
// For tests: a scripted device chooser, installed for the lifetime of the
// object. Each call is recorded and answered from a queue (then with none,
// as a cancelled dialog).

#include <deque>
#include <optional>
#include <utility>
#include <vector>

#include "param_form/forms/DeviceChooser.h"

namespace kv::testing {

class ScopedDeviceChooser {
 public:
  struct Call {
    QStringList allowedKinds;
    int bitMode = 0;
    CVRKDeviceContainer* map = nullptr;
    QString text;
  };

  ScopedDeviceChooser() {
    previous_ = setDeviceChooser([this](QWidget*, const QStringList& allowed, int bitMode, CVRKDeviceContainer* map,
                                        const QString& text) -> std::optional<QString> {
      calls.push_back({allowed, bitMode, map, text});
      if (answers.empty()) return std::nullopt;
      std::optional<QString> answer = answers.front();
      answers.pop_front();
      return answer;
    });
  }
  ~ScopedDeviceChooser() { setDeviceChooser(std::move(previous_)); }
  ScopedDeviceChooser(const ScopedDeviceChooser&) = delete;
  ScopedDeviceChooser& operator=(const ScopedDeviceChooser&) = delete;

  std::vector<Call> calls;
  std::deque<std::optional<QString>> answers;

 private:
  DeviceChooser previous_;
};

}  // namespace kv::testing
