#pragma once
// For tests of projects: the application's tool options, set as every
// project's shared options while the object lives.

#include "foundation/shared_data/VRKToolOption.h"
#include "main/project/VRKDocEntity.h"

namespace kv::testing {

struct SharedToolOption {
  SharedToolOption() { CVRKDocEntity::SetSharedToolOption(&options); }
  ~SharedToolOption() { CVRKDocEntity::SetSharedToolOption(nullptr); }
  SharedToolOption(const SharedToolOption&) = delete;
  SharedToolOption& operator=(const SharedToolOption&) = delete;
  CVRKToolOption options;
};

}  // namespace kv::testing
