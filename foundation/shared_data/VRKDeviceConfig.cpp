/*
 * Converts the fixed part of a controller description to and from its binary image. Writing and
 * reading share one set of offset constants, so a layout change has to be made there and in both
 * methods. Of the two definition arrays only the lengths travel, and reading rebuilds them as
 * empty entries.
 */
#include "foundation/shared_data/VRKDeviceConfig.h"

#include <algorithm>

#include "platform/record.h"

namespace {

constexpr int kProgramSteps = 0;
constexpr int kFunctionControls = 4;
// The text fills bytes 8 to 263, so the next field starts at 8 + 256 = 264.
constexpr int kParameterDll = 8, kParameterDllWidth = 256;
constexpr int kVirtualBitCode = 264;
constexpr int kVirtualWordCode = 268;
constexpr int kUnknownBitCode = 272;
constexpr int kUnknownWordCode = 276;
constexpr int kIndexRegisterCode = 280;
constexpr int kBitDefinitionCount = 284;
constexpr int kWordDefinitionCount = 288;

// The last field starts at 288 and takes 4 bytes, which gives 292; moving it without adjusting
// kImageSize stops the build.
static_assert(kWordDefinitionCount + 4 == CVRKDeviceConfig::kImageSize);

// `count` new, empty definitions, the count held to 0..kMaxImageDefinitions.
CVRKDeviceConfig::Array<CXMLDeviceInfo> emptyDefinitions(qint32 count) {
  CVRKDeviceConfig::Array<CXMLDeviceInfo> result;
  // The count comes from the image: -1 gives no entries, and 5000 gives 1024 instead of an
  // allocation of any size.
  const int n = std::clamp(count, 0, CVRKDeviceConfig::kMaxImageDefinitions);
  result.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) result.push_back(std::make_unique<CXMLDeviceInfo>());
  return result;
}

}  // namespace

int CVRKDeviceConfig::MakeBin(QByteArray& buffer) const {
  kv::RecordWriter w(kImageSize);
  w.setI32(kProgramSteps, programSteps);
  w.setI32(kFunctionControls, functionControls);
  w.setText(kParameterDll, kParameterDllWidth, parameterDll);
  w.setI32(kVirtualBitCode, virtualBitCode);
  w.setI32(kVirtualWordCode, virtualWordCode);
  w.setI32(kUnknownBitCode, unknownBitCode);
  w.setI32(kUnknownWordCode, unknownWordCode);
  w.setI32(kIndexRegisterCode, indexRegisterCode);
  w.setI32(kBitDefinitionCount, static_cast<qint32>(bitDefinitions.size()));
  w.setI32(kWordDefinitionCount, static_cast<qint32>(wordDefinitions.size()));
  buffer = w.bytes();
  return kImageSize;
}

int CVRKDeviceConfig::ParsingBin(QByteArrayView buffer) {
  // Tested before the first assignment, so a refused buffer cannot leave the record half read.
  // Bytes beyond the image are ignored.
  if (buffer.size() < kImageSize) return 0;
  kv::RecordReader r(buffer.first(kImageSize));
  programSteps = r.i32(kProgramSteps);
  functionControls = r.i32(kFunctionControls);
  parameterDll = r.text(kParameterDll, kParameterDllWidth);
  virtualBitCode = r.i32(kVirtualBitCode);
  virtualWordCode = r.i32(kVirtualWordCode);
  unknownBitCode = r.i32(kUnknownBitCode);
  unknownWordCode = r.i32(kUnknownWordCode);
  indexRegisterCode = r.i32(kIndexRegisterCode);
  // The image replaces the definitions: reading it twice must not double them.
  bitDefinitions = emptyDefinitions(r.i32(kBitDefinitionCount));
  wordDefinitions = emptyDefinitions(r.i32(kWordDefinitionCount));
  return kImageSize;
}

int CVRKDeviceConfig::GetSize() const {
  QByteArray scratch;
  return MakeBin(scratch);
}
