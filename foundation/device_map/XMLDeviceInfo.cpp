/*
 * Answers the binary-form calls of a record without content, with GetSize taken from MakeBin's
 * result.
 */
#include "foundation/device_map/XMLDeviceInfo.h"

int CXMLDeviceInfo::MakeBin(QByteArray& buffer) const {
  buffer.clear();
  return 0;
}

int CXMLDeviceInfo::ParsingBin(QByteArrayView /*buffer*/) { return 0; }

int CXMLDeviceInfo::GetSize() const {
  QByteArray scratch;
  return MakeBin(scratch);
}
