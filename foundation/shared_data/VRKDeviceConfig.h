#pragma once
// The description of a project's controller type, read from its description
// files: device groups, device lists, special devices, UB/UW ranges, the
// used-device view layout and the special device codes. A plain data record:
// fields are public, and the record owns every element of its arrays.
//
// Its fixed-size binary image (292 bytes, little-endian) is stored in every
// project file after the project property:
//     0 programSteps (int32)       4 functionControls (int32)
//     8 parameterDll (256, Korean multibyte text)
//   264 virtualBitCode   268 virtualWordCode   272 unknownBitCode
//   276 unknownWordCode  280 indexRegisterCode (int32 each)
//   284 number of bitDefinitions  288 number of wordDefinitions (int32)
// The definitions themselves have no bytes in the image. The special flag,
// GP and firmware fields and the other arrays are not part of it.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>
#include <vector>

#include "foundation/device_map/XMLDeviceInfo.h"
#include "foundation/shared_data/VRKDeviceSymbol.h"
#include "foundation/shared_data/VRKSpecialDeviceInfo.h"
#include "foundation/shared_data/VRKUBUWDeviceRange.h"
#include "foundation/shared_data/VRKUsedDeviceViewInfo.h"

class CVRKDeviceConfig {
 public:
  template <typename T>
  using Array = std::vector<std::unique_ptr<T>>;

  static constexpr int kImageSize = 292;
  // The most entries a read image may give each of the two definition arrays.
  static constexpr int kMaxImageDefinitions = 1024;

  CVRKDeviceConfig() = default;
  ~CVRKDeviceConfig() = default;
  CVRKDeviceConfig(const CVRKDeviceConfig&) = delete;
  CVRKDeviceConfig& operator=(const CVRKDeviceConfig&) = delete;
  CVRKDeviceConfig(CVRKDeviceConfig&&) = default;
  CVRKDeviceConfig& operator=(CVRKDeviceConfig&&) = default;

  // Replaces the buffer's contents with the image; returns its size.
  int MakeBin(QByteArray& buffer) const;
  // Reads the image from the start of the buffer and returns its size.
  // bitDefinitions and wordDefinitions are replaced by as many new, empty
  // entries as the image counts (a negative count gives none, a count above
  // kMaxImageDefinitions gives that many); fields outside the image keep
  // their values. A buffer shorter than the image is refused: 0, and the
  // record is unchanged.
  int ParsingBin(QByteArrayView buffer);
  // The size of the image, 292.
  int GetSize() const;

  Array<CXMLDeviceInfo> bitDefinitions;           // never filled by the description reader
  Array<CXMLDeviceInfo> wordDefinitions;          // never filled by the description reader
  Array<CVRKDeviceSymbol> deviceSymbols;          // DEVICE_LISTS
  Array<CVRKSpecialDeviceInfo> specialDevices;    // spdevices.xml
  Array<CVRKUsedDeviceViewInfo> usedDeviceViews;  // USED_DEVICE_VIEW
  Array<CVRKUBUWDeviceRange> ubuwRanges;          // DEVICE_UBUW_RANGE
  Array<CXMLDeviceInfo> deviceDefinitions;        // DEVICE_DEFINITION: one per device group
  int programSteps = 0;
  int functionControls = 0;
  QString parameterDll;  // file name of the controller's parameter plug-in
  int virtualBitCode = 0;
  int virtualWordCode = 0;
  int unknownBitCode = 0;
  int unknownWordCode = 0;
  int indexRegisterCode = 0;
  int specialFlagBitCode = 0;
  int specialFlagWordCode = 0;
  int gpUBCode = 0;
  int gpUWCode = 0;
  int firmwareOffset = 0;   // offset of the FIRMWARE_INDEX entry
  QString firmwareAddress;  // address_value of the FIRMWARE_INDEX entry
};
