#pragma once
// A user-function call coder for tests: records every statement it is asked
// about and answers through a function the test sets (empty by default).

#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

#include "ladder_editor/mnemonic/VRKUserFunctionCallHook.h"

namespace kv::testing {

class FakeUserFunctionCoder : public VRKUserFunctionCallHook {
 public:
  QString GetUserFunctionCallCode(const QString& statement) override {
    received.append(statement);
    return answer ? answer(statement) : QString();
  }

  std::function<QString(const QString&)> answer;
  QStringList received;
};

}  // namespace kv::testing
