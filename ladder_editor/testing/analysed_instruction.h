#pragma once
// One instruction record as the catalogue reads its text, for the tests that
// fill an instruction list block by block.

#include <gtest/gtest.h>

#include <QString>

#include <memory>
#include <vector>

#include "foundation/app_command/VRKAppCommand.h"
#include "foundation/device_map/VRKUsedDeviceEntity.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"

namespace kv::testing {

// The record of `text` as `cmd` analyses it (a failed analysis fails the
// test). Its operand records go into `operands`, which must outlive it.
inline CVRKRealNmemonicData* AnalysedInstruction(CVRKAppCommand& cmd, const QString& text,
                                                 std::vector<std::unique_ptr<CVRKUsedDeviceEntity>>& operands) {
  EXPECT_EQ(cmd.AppCommandAnal(text), 1) << text.toStdString() << ": " << cmd.GetLastError().toStdString();
  auto* data = new CVRKRealNmemonicData;
  data->SetCommandID(cmd.GetCommandID());
  data->SetCommandName(cmd.GetCommandName());
  data->SetOperandCount(cmd.GetOperandCount());
  data->SetStepCount(cmd.GetStepCount());
  data->SetNmemonicCode(cmd.GetNmemonicCode());
  data->SetNMemonicName(text);
  data->SetDownloadCode(cmd.GetDownloadCode());
  for (int k = 0; k < cmd.GetOperandCount(); ++k) {
    CVRKUsedDeviceEntity* source = cmd.GetUsedDeviceEntity(k);
    if (source == nullptr) continue;
    operands.push_back(source->Clone());
    data->SetUsedDeviceEntity(k, operands.back().get());
    data->SetOpName(k, operands.back()->GetTextDevice());
  }
  return data;
}

}  // namespace kv::testing
