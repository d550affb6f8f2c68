/*
 * Appends a controller type's special devices to the array given through SetSpecialDevices.
 * Loading again without emptying that array adds the entries a second time.
 */
#include "file_manager/core/VRKXMLSpecialDevice.h"

#include "file_manager/core/DescriptionLines.h"
#include "file_manager/core/VRKFileManagerPaths.h"

int CVRKXMLSpecialDevice::LoadSpecialDevices(int seriesCode, int typeCode) {
  return LoadSpecialDevicesFile(
      VRKFileManagerPaths::DescriptionFile(seriesCode, typeCode, QStringLiteral("spdevices.xml")));
}

int CVRKXMLSpecialDevice::LoadSpecialDevicesFile(const QString& path) {
  if (specialDevices == nullptr) return 0;
  if (!description::Load(*this, path)) return 0;

  bool inList = false;
  for (const CListElement& element : elements) {
    if (!inList) {
      inList = element.text.contains(QLatin1String("SPECIAL_DEVICE_ENTITY"));
      continue;
    }
    description::Values values(element.text);
    QString code, address, variable, comment;
    // A short line is the normal end of the list, not a failure: the entries before it stay and
    // the result is still 1.
    if (!values.next(code) || !values.next(address) || !values.next(variable) || !values.next(comment)) break;
    // Made only after all four values are present, so the array never receives a partly read
    // entry.
    auto entry = std::make_unique<CVRKSpecialDeviceInfo>();
    description::hexByte(code, entry->code);
    entry->address = description::decimal(address);
    entry->variable = variable;
    entry->comment = comment;
    specialDevices->push_back(std::move(entry));
  }
  return 1;
}
