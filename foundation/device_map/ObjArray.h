#pragma once
// An object array that owns its elements: the lists of the parameter model
// (module options, catalogue rows, slot records). It is a CObArray, so it
// travels wherever one is expected, and adds the count of its non-null
// entries.
//
// Ownership: an object put into the array (Add, SetAt, InsertAt) belongs to
// it; DeleteAll and the destructor delete every element, each object once
// even when it is listed more than once. Taking an element out (RemoveAt,
// RemoveAll, or SetAt over it) hands it back to the caller undeleted.

#include <algorithm>

#include "foundation/device_map/DeleteEachOnce.h"
#include "foundation/device_map/ObArray.h"

class CObjArray : public CObArray {
 public:
  CObjArray() = default;
  ~CObjArray() override { DeleteAll(); }
  CObjArray(const CObjArray&) = delete;
  CObjArray& operator=(const CObjArray&) = delete;

  // The number of entries that are not null.
  int GetNonNullCount() const {
    return static_cast<int>(std::count_if(begin(), end(), [](const CObject* o) { return o != nullptr; }));
  }

  // Deletes every element and empties the array.
  void DeleteAll() { kv::DeleteEachOnce(*this); }
};
