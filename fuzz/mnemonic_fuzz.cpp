// Typed instruction-list lines and operands on the device maps and
// instruction catalogues of two shipped controller types. Input: a selector
// byte (bit 0: the type; bits 1-7: the instruction definition and operand
// type for the operand analysis), then lines of UTF-8 text.

#include <cstddef>
#include <cstdint>

#include "foundation/app_command/VRKAppCommandEntity.h"
#include "foundation/app_command/VRKAppCommandOperand.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/shipped_project.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kv::fuzz::shippedProject(0);
  kv::fuzz::shippedProject(1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 4096) return 0;
  kv::fuzz::ShippedProject& project = kv::fuzz::shippedProject(data[0]);
  CVRKAppCommand& catalogue = project.catalogue;
  const QStringList lines = kv::fuzz::utf8(data + 1, size - 1).split(QLatin1Char('\n'));
  for (const QString& line : lines) {
    if (catalogue.AppCommandAnal(line)) {
      catalogue.GetDownloadCode();
      catalogue.GetStepCount();
      for (int i = 0; i < catalogue.GetOperandCount(); ++i) catalogue.GetUsedDeviceEntity(i);
    }
    catalogue.GetCommandString(line);
    for (int form = 0; form < 3; ++form) catalogue.GetCommandString(line, form);
    catalogue.GetStepCount(line);
    catalogue.GetNmemonicCode(line);

    // The same text as one operand of some definition.
    const int count = catalogue.GetAppCommandEntityCount();
    if (count > 0) {
      CVRKAppCommandEntity* definition = catalogue.GetAppCommandEntity((data[0] >> 1) % count);
      CVRKAppCommandOperand operand(&project.map());
      const int index = (data[0] >> 5) & 3;
      QString text = line;
      operand.AnalOperand(index, definition->GetOperandType(index), text, definition);
    }
  }
  return 0;
}
