#pragma once
// The words of a CWordArray as plain numbers, for comparing with a list.

#include <vector>

#include "foundation/shared_data/WordArray.h"

namespace shared_data_test {

inline std::vector<int> words(const CWordArray& a) { return std::vector<int>(a.begin(), a.end()); }

}  // namespace shared_data_test
