#pragma once
// Stands in for the instruction-list editor's find and replace dialogs:
// records the rows the editor hands them.

#include <vector>

#include "ladder_editor/editor/VRKNmemonicEditor.h"

namespace kv::testing {

class RecordingSearchDialog : public VRKNmemonicSearchDialog {
 public:
  void SetListRow(int row) override { listRows.push_back(row); }
  void SetCurrentRow(int row) override { currentRows.push_back(row); }
  std::vector<int> listRows;
  std::vector<int> currentRows;
};

}  // namespace kv::testing
