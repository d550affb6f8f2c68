#pragma once
// Set-up shared by the fuzz targets of the ladder cell readers: silent
// message boxes, and the kinds whose readers a target drives.

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "ladder_editor/model/VRKLadderEntity.h"
#include "platform/message_box.h"

namespace kv::fuzz::ladder {

class SilentBoxes : public kv::MessageBoxService {
 public:
  kv::Answer show(const QString&, const QString&, kv::Buttons, kv::Icon) override { return kv::Answer::Ok; }
};

inline void setUp() {
  static const bool ready = [] {
    kv::setMessageBoxService(std::make_unique<SilentBoxes>());
    return true;
  }();
  (void)ready;
}

// One cell of each family and the two bases.
inline std::vector<std::unique_ptr<CDiagramEntity>> sampleCells() {
  std::vector<std::unique_ptr<CDiagramEntity>> cells;
  cells.push_back(std::make_unique<CDiagramEntity>());
  cells.push_back(std::make_unique<CVRKLadderEntity>());
  for (const int code : {32, 80, 112, 128, 129, 2432}) cells.push_back(CreateLadderEntity(code));
  return cells;
}

inline QString textOf(const uint8_t* data, size_t size) {
  return QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

}  // namespace kv::fuzz::ladder
