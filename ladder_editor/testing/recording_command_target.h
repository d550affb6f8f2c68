#pragma once
// A ladder command target that records the ids it is handed, standing in
// for the ladder editor's command handlers.

#include <vector>

#include "ladder_editor/editor/DiagramMenu.h"

namespace kv::testing {

class RecordingCommandTarget : public kv::LadderCommandTarget {
 public:
  void OnLadderCommand(int id) override { ids.push_back(id); }
  std::vector<int> ids;
};

}  // namespace kv::testing
