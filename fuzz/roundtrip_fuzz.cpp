// A property of typed lines, on two shipped controller types: a line that
// analyses is read back by the upload parser from its own download code to
// the same download code and step count, and its normalised text analyses
// again to the same devices. Left out: label instructions and FOR, whose
// uploaded form carries fields their download code lacks, and step-relay
// (dotted) operands, whose download and upload layouts differ by design.
// Input: a selector byte (bit 0: the type), then one line of UTF-8 text.

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "foundation/app_command/VRKInstructionCode.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/device_map/VRKDeviceGroup.h"
#include "foundation/device_map/VRKUsedDeviceEntity.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/shipped_project.h"

namespace {

struct Operand {
  int deviceCode;
  int deviceAddr;
  int indexCode;
  int indexAddr;
  int pointer;
  bool operator==(const Operand&) const = default;
};

std::vector<Operand> operandsOf(const CVRKAppCommand& catalogue) {
  std::vector<Operand> operands;
  for (int i = 0; i < catalogue.GetOperandCount(); ++i) {
    const CVRKUsedDeviceEntity* used = catalogue.GetUsedDeviceEntity(i);
    if (used == nullptr) {
      operands.push_back({-1, -1, -1, -1, 0});
      continue;
    }
    operands.push_back({used->GetDeviceCode(), used->GetDeviceAddr(), used->GetIndexDeviceCode(),
                        used->GetIndexDeviceAddr(), used->GetPointerDevice()});
  }
  return operands;
}

bool hasDottedOperand(const CVRKAppCommand& catalogue) {
  for (int i = 0; i < catalogue.GetOperandCount(); ++i) {
    const CVRKUsedDeviceEntity* used = catalogue.GetUsedDeviceEntity(i);
    if (used == nullptr) continue;
    for (const CVRKDeviceEntity* device : {used->GetDeviceEntity(), used->GetIndexRegister()}) {
      if (device != nullptr && device->GetDeviceGroup() != nullptr &&
          !device->GetDeviceGroup()->GetDotSymbol().isEmpty())
        return true;
    }
  }
  return false;
}

bool isLeftOut(quint16 id) {
  using namespace VRKInstructionCode;
  return (id >= kJMP && id <= kFUNC) || id == kFOR;
}

[[noreturn]] void fail(const char* what, const QString& line, const QString& detail) {
  std::fprintf(stderr, "%s\n  line: %s\n  %s\n", what, line.toUtf8().constData(), detail.toUtf8().constData());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kv::fuzz::shippedProject(0);
  kv::fuzz::shippedProject(1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 512) return 0;
  CVRKAppCommand& catalogue = kv::fuzz::shippedProject(data[0]).catalogue;
  const QString line = kv::fuzz::utf8(data + 1, size - 1);
  if (line.contains(QLatin1Char('\n')) || !catalogue.AppCommandAnal(line)) return 0;
  if (isLeftOut(catalogue.GetCommandID()) || hasDottedOperand(catalogue)) return 0;

  const QString download = catalogue.GetDownloadCode();
  const int steps = catalogue.GetStepCount();
  const std::vector<Operand> devices = operandsOf(catalogue);
  const QString normalised = catalogue.GetCommandString(line);

  // The upload parser reads the download code back.
  const QByteArray text = download.toLatin1();
  const int used = catalogue.ParsingProgram(text.constData());
  if (used != text.size())
    fail("download code does not parse back", line,
         download + QStringLiteral(" -> %1: ").arg(used) + catalogue.GetLastError());
  if (catalogue.GetDownloadCode() != download)
    fail("download code changes through the upload parser", line,
         download + QStringLiteral(" -> ") + catalogue.GetDownloadCode() + QStringLiteral(" (") +
             catalogue.GetNmemonicCode() + QLatin1Char(')'));
  if (catalogue.GetStepCount() != steps)
    fail("step count changes through the upload parser", line, download);

  // The normalised text names the same devices.
  if (!catalogue.AppCommandAnal(normalised))
    fail("normalised text does not analyse", line, normalised + QStringLiteral(": ") + catalogue.GetLastError());
  if (operandsOf(catalogue) != devices)
    fail("normalised text names other devices", line, normalised + QStringLiteral(" -> ") + catalogue.GetDownloadCode());
  return 0;
}
