/*
 * Fills break records from device entities and converts them to and from their 24-byte image. The
 * setters copy the entity's code, address and bit flag into the record; the image carries these
 * instead of the pointer, and reading uses code and address to find the entity again in the device
 * map.
 */
#include "foundation/shared_data/VRKBreakPointInfo.h"

#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "platform/record.h"

namespace {

constexpr int kOption = 0;
constexpr int kStepNo = 4;
constexpr int kDeviceCode = 8;
constexpr int kDeviceAddress = 12;
constexpr int kBitFlag = 16;
constexpr int kOptionValue = 20;

// Ties the last field's end, 20 + 4, to the image size.
static_assert(kOptionValue + 4 == CVRKBreakPointInfo::kImageSize);

bool HasDevice(int option) {
  return option == CVRKBreakPointInfo::kBitDevice || option == CVRKBreakPointInfo::kWordDevice ||
         option == CVRKBreakPointInfo::kEffectIO;
}

}  // namespace

CVRKBreakPointInfo::CVRKBreakPointInfo(CVRKDeviceContainer* deviceMap) : container(deviceMap) {}

// Code and address of an earlier device break remain and still go into the image, but reading that
// image back gives no entity because the option is a step.
void CVRKBreakPointInfo::SetStepNo(int step) {
  option = kStep;
  stepNo = step;
}

void CVRKBreakPointInfo::SetBitBreak(CVRKDeviceEntity* entity, int value) {
  SetDeviceBreak(kBitDevice, entity, static_cast<quint32>(value));
}

void CVRKBreakPointInfo::SetWordBreak(CVRKDeviceEntity* entity, quint32 value) {
  SetDeviceBreak(kWordDevice, entity, value);
}

void CVRKBreakPointInfo::SetEffectIO(CVRKDeviceEntity* entity, int value) {
  SetDeviceBreak(kEffectIO, entity, static_cast<quint32>(value));
}

void CVRKBreakPointInfo::SetDeviceBreak(int breakOption, CVRKDeviceEntity* entity, quint32 value) {
  option = breakOption;
  deviceEntity = entity;
  deviceCode = entity ? entity->GetCode() : 0;
  deviceAddress = entity ? entity->GetAddr() : 0;
  bitFlag = entity ? entity->IsBitDevice() : 0;
  optionValue = value;
}

int CVRKBreakPointInfo::CreateBinFile(QByteArray& buffer) const {
  kv::RecordWriter w(kImageSize);
  w.setI32(kOption, option);
  w.setI32(kStepNo, stepNo);
  w.setI32(kDeviceCode, deviceCode);
  w.setI32(kDeviceAddress, deviceAddress);
  w.setI32(kBitFlag, bitFlag);
  w.setU32(kOptionValue, optionValue);
  buffer = w.bytes();
  return kImageSize;
}

// Bytes after the first 24 are ignored, so a caller can advance by the result: 50 bytes give 24,
// 24 and then 0 for the 2 left over.
int CVRKBreakPointInfo::PasingBinFile(QByteArrayView buffer) {
  if (buffer.size() < kImageSize) return 0;
  kv::RecordReader r(buffer.first(kImageSize));
  option = r.i32(kOption);
  stepNo = r.i32(kStepNo);
  deviceCode = r.i32(kDeviceCode);
  deviceAddress = r.i32(kDeviceAddress);
  bitFlag = r.i32(kBitFlag);
  optionValue = r.u32(kOptionValue);
  // Cleared first so that a reused record does not keep the entity of its former contents.
  deviceEntity = nullptr;
  if (HasDevice(option) && container != nullptr)
    deviceEntity = container->GetDeviceEntity(deviceCode, deviceAddress);
  return kImageSize;
}

// Copies the pointers, so both records refer to the same device map and entity.
std::unique_ptr<CVRKBreakPointInfo> CVRKBreakPointInfo::Clone() const {
  return std::make_unique<CVRKBreakPointInfo>(*this);
}
