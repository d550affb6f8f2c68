/*
 * Duplicates program labels and builds their download text. Clone keeps the operand device
 * pointers, so the copy refers to the same device entities, while CopyTo looks each device up
 * again in the map it is given. Both assign the fields one by one, so a new field has to be
 * considered in each.
 */
#include "foundation/shared_data/VRKLadderLabelData.h"

#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"

std::unique_ptr<CVRKLadderLabelData> CVRKLadderLabelData::Clone() const {
  auto copy = std::make_unique<CVRKLadderLabelData>();
  copy->labelNo = labelNo;
  copy->name = name;
  copy->stepNo = stepNo;
  copy->userFunc = userFunc;
  copy->operandCount = operandCount;
  copy->operandDevices.Copy(operandDevices);
  copy->operandKinds.Copy(operandKinds);
  copy->stepCount = stepCount;
  copy->downloadText = downloadText;
  copy->commandId = commandId;
  copy->typeCode = typeCode;
  copy->calledMark = calledMark;
  copy->jumpedMark = jumpedMark;
  return copy;
}

void CVRKLadderLabelData::CopyTo(CVRKLadderLabelData* target, CVRKDeviceContainer* deviceMap) const {
  // Copying a label onto itself would empty operandDevices before the loop reads it.
  if (target == nullptr || target == this) return;
  target->labelNo = labelNo;
  target->name = name;
  target->stepNo = stepNo;
  target->userFunc = userFunc;
  target->operandCount = operandCount;
  target->operandDevices.RemoveAll();
  for (CObject* element : operandDevices) {
    const auto* device = dynamic_cast<const CVRKDeviceEntity*>(element);
    CVRKDeviceEntity* found = nullptr;
    if (device != nullptr && deviceMap != nullptr)
      found = deviceMap->GetDeviceEntity(device->GetCode(), device->GetAddr());
    // A null is added too, so the remaining devices keep their operand positions.
    target->operandDevices.Add(found);
  }
  target->operandKinds.Copy(operandKinds);
  target->stepCount = stepCount;
  target->downloadText = downloadText;
  target->typeCode = typeCode;
  target->calledMark = calledMark;
  target->jumpedMark = jumpedMark;
}

QString CVRKLadderLabelData::GetDownloadCode() {
  // Label 10 named "SUB1" with kinds 1 and 0 gives "0A0210SUB1" and the carriage return. Two
  // digits are a minimum width, so a number above 255 would take more.
  QString text =
      QString::asprintf("%02X%02X", static_cast<unsigned>(labelNo), static_cast<unsigned>(operandKinds.GetSize()));
  for (quint16 kind : operandKinds) text += QString::number(kind);
  text += name;
  text += QChar(13);
  downloadText = text;
  return text;
}
