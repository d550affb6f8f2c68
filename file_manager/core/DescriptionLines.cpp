/*
 * Loads a description file for a reader and takes the quoted values out of its lines. Load must
 * succeed before there are lines to walk; Values then steps through one line by position, while
 * after looks up a single attribute by name. The conversions turn the texts found into numbers.
 */
#include "file_manager/core/DescriptionLines.h"

#include "file_manager/core/VRKFileManagerMessages.h"
#include "foundation/device_map/VRKHexaConv.h"
#include "foundation/messages/VRKMessageMessages.h"
#include "foundation/messages/VRKMessageStr.h"

namespace description {

namespace {

void showMessage(int id) {
  CVRKMessageStr().VRKMessageBox(id, VRKMessageMessages::kCaption, nullptr, kv::Buttons::Ok);
}

// The comparison is exact, so a lower-case "xx" is not taken as a missing code.
bool isNoCode(const QString& value) { return value == QLatin1String("XX"); }

}  // namespace

int Load(CXMLFile& reader, const QString& path) {
  if (!reader.Create()) {
    showMessage(VRKFileManagerMessages::kDescriptionReaderNotCreated);
    return 0;
  }
  if (!reader.LoadXML(path)) {
    showMessage(VRKFileManagerMessages::kDescriptionNotLoaded);
    return 0;
  }
  if (reader.GetElements().empty()) {
    showMessage(VRKFileManagerMessages::kDescriptionEmpty);
    return 0;
  }
  reader.Close();
  return 1;
}

bool Values::next(QString& value) {
  // A negative position marks the end and stays, so further calls keep giving false.
  if (position_ < 0) return false;
  position_ = GetData(line_, position_, value);
  return position_ >= 0;
}

bool after(const QString& line, const QString& key, QString& value) { return GetData(line, key, value) >= 0; }

void hexByte(const QString& value, int& field) {
  if (!isNoCode(value)) field = CVRKHexaConv().HexaAsciiToByte(value);
}

void hexWord(const QString& value, int& field) {
  if (!isNoCode(value)) field = CVRKHexaConv().HexaAsciiToWord(value);
}

int decimal(const QString& value) { return CVRKHexaConv().AsciiToInt32(value); }

}  // namespace description
