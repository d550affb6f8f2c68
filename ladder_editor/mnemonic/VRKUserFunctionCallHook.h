#pragma once
// What the ladder-to-instruction converter asks for a user-function cell
// (ladder code 2432): the download code of its call statement.

#include <QString>

class VRKUserFunctionCallHook {
 public:
  virtual ~VRKUserFunctionCallHook() = default;
  // The download code of the statement ("FCALL name operands" or
  // "name operands"); empty when the call is not valid.
  virtual QString GetUserFunctionCallCode(const QString& statement) = 0;
};
