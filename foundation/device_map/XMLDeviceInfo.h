#pragma once
// One device group of a controller type: a DEVICE_DEFINITION entry of the
// controller's device description. Every field takes the name of the
// attribute it is read from; the description reader writes them and the
// main program creates one device group of the device map from each entry.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class CXMLDeviceInfo {
 public:
  CXMLDeviceInfo() = default;
  ~CXMLDeviceInfo() = default;

  // The record has no binary content: MakeBin leaves the buffer empty and
  // returns 0, ParsingBin reads nothing and returns 0, GetSize is 0.
  int MakeBin(QByteArray& buffer) const;
  int ParsingBin(QByteArrayView buffer);
  int GetSize() const;

  QString comment;
  int wordUsed = 0;  // 1 when the attribute is "true"
  QString wordSymbol;
  int wordCode = -1;  // device code of the word device
  int bitUsed = 0;
  QString bitSymbol;
  int bitCode = -1;  // device code of the bit device
  int gpdevice = 0;
  int tcDevice = 0;
  int plcdevice = 0;
  int showUsedDevice = 0;
  QString usedDeviceName;
  QString startAddr;  // address text of the first device
  QString endAddr;    // address text of the last device
  int highLen = 0;
  int lowLen = 0;
  int highMath = 0;
  int lowMath = 0;
  QString dotSymbol;
  int changeUBUW = 0;
  int showMonitorSType = 0;
  int startUWAddr = 0;
  int endUWAddr = 0;
  int startUBAddr = 0;
  int endUBAddr = 0;
  int directWordAddr = 0;
  int directBitAddr = 0;
};
