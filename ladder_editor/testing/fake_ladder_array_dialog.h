#pragma once
// A conversion-array window for tests: registers itself while it lives and
// records the lines of every showing.

#include <QStringList>

#include <vector>

#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"

namespace kv::testing {

class FakeLadderArrayDialog : public VRKLadderArrayDialogHook {
 public:
  FakeLadderArrayDialog() { SetLadderArrayDialogHook(this); }
  ~FakeLadderArrayDialog() override { SetLadderArrayDialogHook(nullptr); }
  FakeLadderArrayDialog(const FakeLadderArrayDialog&) = delete;
  FakeLadderArrayDialog& operator=(const FakeLadderArrayDialog&) = delete;

  void ShowLadderArray(const QStringList& lines) override { shown.push_back(lines); }

  std::vector<QStringList> shown;
};

}  // namespace kv::testing
