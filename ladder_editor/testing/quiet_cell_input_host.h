#pragma once
// A window for cell input that does nothing but note the messages it is asked
// to show: for tests and fuzz targets that drive cell input and moves without
// a ladder view.

#include <vector>

#include "ladder_editor/editor/LadderCellInput.h"

namespace kv::testing {

class QuietCellInputHost : public kv::LadderCellInputHost {
 public:
  void ShowMessage(int id) override { messages.push_back(id); }
  int OnLineEditRun1(int, int, int, int, int, int, int, int) override { return 1; }
  int OnLineEditRun2(int, int, int, int, int) override { return 1; }
  void KeyLineEdit() override {}
  QWidget* DialogParent() override { return nullptr; }
  void Redraw() override {}
  void SetupScrollbars() override {}
  void ClearPendingFlags() override {}
  void UpdateViews(int, int) override {}
  void UpdateAllViews() override {}
  void SetWorkAreaWidth(int) override {}
  void TakeFocus() override {}

  std::vector<int> messages;
};

}  // namespace kv::testing
