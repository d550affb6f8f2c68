#pragma once
// Emptying an array that owns its elements (the instruction lists, a block's
// instructions, an instruction's cells).

#include <algorithm>
#include <cstddef>
#include <vector>

#include "foundation/device_map/ObArray.h"

namespace kv {

// Empties the array and deletes each element once, also one that is listed
// more than once; null entries are skipped. The array is emptied before the
// first delete, so a destructor that looks at it finds it empty. A short
// array (most instruction and block lists hold one to a few elements) is
// checked for repeats in place; a long one by sorting a copy. `Array` is the
// array's own type, so that its RemoveAll is the one called.
template <class Array>
void DeleteEachOnce(Array& array) {
  constexpr std::size_t kShort = 16;
  const auto n = static_cast<std::size_t>(array.GetSize());
  if (n <= kShort) {
    CObject* few[kShort];
    std::copy(array.begin(), array.end(), few);
    array.RemoveAll();
    for (std::size_t i = 0; i < n; ++i) {
      CObject* object = few[i];
      if (object == nullptr) continue;
      bool listedBefore = false;
      for (std::size_t j = 0; j < i && !listedBefore; ++j) listedBefore = few[j] == object;
      if (!listedBefore) delete object;
    }
    return;
  }
  std::vector<CObject*> owned(array.begin(), array.end());
  array.RemoveAll();
  std::sort(owned.begin(), owned.end());
  owned.erase(std::unique(owned.begin(), owned.end()), owned.end());
  for (CObject* object : owned) delete object;
}

}  // namespace kv
