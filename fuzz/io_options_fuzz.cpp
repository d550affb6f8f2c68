// The I/O option file reader on arbitrary file contents, and a slot record
// printing every function against what it read.

#include <QStringList>

#include <array>
#include <cstddef>
#include <cstdint>

#include "VRKSlotInfo.h"
#include "foundation/device_map/ObjArray.h"
#include "fuzz/param_form_fuzz.h"
#include "param_form/model/VRKXMLParamIO.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!kv::fuzz::param_form::writeDescription(QStringLiteral("io.xml"), data, size)) return 0;
  // Declared before the reader, which gets a bare pointer to them, so the lists are destroyed
  // after it.
  std::array<CObjArray, CVRKXMLParamIO::kListCount> lists;
  CVRKXMLParamIO reader;
  reader.SetIOFile(QStringLiteral("8241\\io.xml"));
  reader.SetTargetLists(lists.data());
  // Loading takes no arguments, so the file and the target lists have to be set before this call.
  reader.LoadXMLData();

  CVRKSlotInfo slot(0, 1, 0x65, nullptr);
  slot.SetFilterUsedFlag(1);
  slot.SetInterruptUsedFlag(1);
  slot.Set10KeyUsedFlag(1);
  slot.Set7SegUsedFlag(1);
  slot.SetSIOUsedFlag(1);
  // An empty input has no data[0] to read; the slot then prints without these two setters having
  // run.
  if (size > 0) {
    slot.SetFilter(data[0], data[0], data[0], data[0]);
    slot.SetInterrupt(data[0], data[0], data[0], data[0]);
  }
  QStringList lines;
  slot.MakePrintData(lines, QStringLiteral("8241\\io.xml"), 0x1F);
  return 0;
}
