// The XML element of a cell read from arbitrary text. An element that was
// accepted writes an element that reads back to the same element.

#include "fuzz/ladder_fuzz.h"
#include "ladder_editor/model/VRKLadderAnal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kv::fuzz::ladder::setUp();
  const QString text = kv::fuzz::ladder::textOf(data, size);
  const CVRKLadderAnal anal;
  CVRKLadderEntityAppCmd cell;
  if (anal.FromEntityXML(&cell, text) == 0) return 0;
  const QString element = cell.CreateXMLFromEntity();
  CVRKLadderEntityAppCmd again;
  if (anal.FromEntityXML(&again, element) != 1) __builtin_trap();
  if (again.CreateXMLFromEntity() != element) __builtin_trap();
  return 0;
}
