#pragma once
// The readers of a controller type's description files, built on CXMLFile
// (XMLFile.h). Each controller type has a folder in the data folder named by
// its series and type code ("8a41", see VRKFileManagerPaths.h) holding
// "deviceinfo.xml", "appcmd.xml" and "spdevices.xml". A project operation
// runs the three readers in this order; every reader appends to its target
// and clears nothing.
//
// Loading a file (all three readers): a reader that cannot be made shows
// message 6030, a file that cannot be read or parsed 6031, a document
// without lines 6032 (numbered boxes, caption 100, OK); the result is then 0.
//
// Line rules (the lines of XMLFile.h, values taken with GetData):
//   values 1 to n - the quoted values of the line from its start, in order;
//   value after a key - the quoted value of the attribute of that name;
//   hex byte / hex word - CVRKHexaConv::HexaAsciiToByte / HexaAsciiToWord;
//   decimal - CVRKHexaConv::AsciiToInt32;
//   a code value "XX" means no code: the field keeps its value (-1 for the
//   codes that default to "no code").
//
// deviceinfo.xml: a line containing "KIND" is a data line of the section
// last named; any other line that contains a section word opens that section
// (words tested in this order): PROGRAM_DEFINITION, DLL_INFO,
// BIT_DEFINITION, WORD_DEFINITION, DEVICE_INFO, DEVICE_LISTS,
// USED_DEVICE_VIEW, DEVICE_DEFINITION, DEVICE_UBUW_RANGE, FIRMWARE_DOWNLOAD.
// Data lines before any section and in BIT_DEFINITION and WORD_DEFINITION
// are passed over. A data line that lacks a value its section needs ends the
// reading with 0; what was added before stays in the target.

#include <QString>

#include "file_manager/core/XMLFile.h"

class CVRKDeviceConfig;

class CVRKXMLDeviceInfo : public CXMLFile {
 public:
  CVRKXMLDeviceInfo() = default;
  ~CVRKXMLDeviceInfo() override = default;

  // The target of Open (not owned).
  void SetDeviceInfo(CVRKDeviceConfig* config) { deviceConfig = config; }

  // Reads the controller's deviceinfo.xml into the target; 1 on success.
  // 0 without a target.
  int Open(int seriesCode, int typeCode);
  // The same for a file given by its path.
  int OpenFile(const QString& path);

  // Section readers; each takes one data line and returns 1, or 0 when the
  // line lacks what the section needs.
  // "PROGRAM_STEPS" / "FUNCTION_CONTROLS": value 1, decimal; other lines store nothing.
  int SpliteProgramDefinition(const QString& line);
  // Must contain "PARAMETER_DLL": value 1 is the parameter plug-in's file name.
  int SpliteDLLInformation(const QString& line);
  // The first of UNKNOWN_BIT_DEVICE, UNKNOWN_WORD_DEVICE, VIRTUAL_BIT_DEVICE,
  // VIRTUAL_WORD_DEVICE, INDEX_REGISTER_DEVICE, SPECIAL_FLAG_BIT_DEVICE,
  // SPECIAL_FLAG_WORD_DEVICE, GP_UB_DEVICE, GP_UW_DEVICE that the line
  // contains takes value 1 as hex byte; a line with none stores nothing.
  int SpliteDeviceInfo(const QString& line);
  // Values 1 to 4: symbol, number (decimal), first and second code (hex word).
  int SpliteDeviceLists(const QString& line);
  // Values 1 to 6: name, first and second code (hex byte), flag (1 only for
  // exactly "TRUE"), first and second number (decimal).
  int SpliteUsedDeviceView(const QString& line);
  // One device group from the values of its 27 attributes (CXMLDeviceInfo's
  // field names); flags are 1 only for exactly "true".
  int SpliteDeviceInfoDefinition(const QString& line);
  // Values 1 to 5: name, start and end address (decimal), first and second
  // code (hex byte).
  int SpliteDeviceUBUWRange(const QString& line);
  // Must contain "FIRMWARE_INDEX": "address_value" (text) and "offset"
  // (decimal).
  int SpliteFirmwareDownloadIndex(const QString& line);
  // Kept for the older description layout: accept any line, store nothing.
  int SpliteDeviceDefinition(const QString& line);
  int SpliteWDeviceDefinition(const QString& line);

 private:
  int Splite();

  CVRKDeviceConfig* deviceConfig = nullptr;
};
