/*
 * Reads the controller list and lets callers walk or search it. LoadSeriesTypeList loads the file
 * through the inherited reader, then makes a record of each series or type line, and the record's
 * constructor does the parsing. The First and Next methods share one cursor per list, while the
 * Find methods leave the cursors alone. Returned pointers belong to this object and end with it or
 * with the next successful load.
 */
#include "file_manager/core/VRKPLCSeriesType.h"

#include "file_manager/core/VRKFileManagerMessages.h"
#include "file_manager/core/VRKFileManagerPaths.h"
#include "foundation/device_map/VRKHexaConv.h"
#include "foundation/messages/VRKMessageMessages.h"
#include "foundation/messages/VRKMessageStr.h"
#include "platform/paths.h"

namespace {

// The index just past the first occurrence of `word`, or -1.
int after(const QString& line, QLatin1String word) {
  const qsizetype at = line.indexOf(word);
  return at < 0 ? -1 : static_cast<int>(at + word.size());
}

void showMessage(int id) {
  CVRKMessageStr().VRKMessageBox(id, VRKMessageMessages::kCaption, nullptr, kv::Buttons::Ok);
}

}  // namespace

// For SERIESINFO series='8A' name='A' the case-sensitive search passes over SERIESINFO and reading
// starts at index 17, giving code 0x8A (138) and name A. valid is set last, so a line that stops
// short keeps 0 even when code is already filled.
CVRKPLCSeries::CVRKPLCSeries(const QString& seriesLine) : line(seriesLine) {
  int next = after(line, QLatin1String("series"));
  if (next < 0) return;
  QString value;
  next = GetData(line, next, value);
  if (next < 0) return;
  code = CVRKHexaConv().HexaAsciiToByte(value);
  next = GetData(line, next, value);
  if (next < 0) return;
  name = value;
  valid = 1;
}

// Each GetData call goes on where the last one stopped, so the values must come in the order name,
// series, type.
CVRKPLCType::CVRKPLCType(const QString& typeLine) : line(typeLine) {
  int next = after(line, QLatin1String("name"));
  if (next < 0) return;
  QString value;
  next = GetData(line, next, value);
  if (next < 0) return;
  name = value;
  next = GetData(line, next, value);
  if (next < 0) return;
  seriesCode = CVRKHexaConv().HexaAsciiToByte(value);
  next = GetData(line, next, value);
  if (next < 0) return;
  typeCode = CVRKHexaConv().HexaAsciiToByte(value);
  valid = 1;
}

QString CVRKPLCSeriesType::DefaultListPath() {
  return kv::resolvePath(VRKFileManagerPaths::DataDirectory() + QStringLiteral("XML/VRKLIST.XML"));
}

int CVRKPLCSeriesType::LoadSeriesTypeList(const QString& path) {
  if (!Create()) {
    showMessage(VRKFileManagerMessages::kListReaderNotCreated);
    return 0;
  }
  if (!LoadXML(path)) {
    showMessage(VRKFileManagerMessages::kListNotLoaded);
    return 0;
  }
  if (elements.empty()) {
    showMessage(VRKFileManagerMessages::kListEmpty);
    return 0;
  }
  Close();

  // Done only after a successful load, so a failed one leaves the earlier records in place.
  // Clearing destroys the records handed out before, and the cursors must return to 0 with it.
  seriesList.clear();
  typeList.clear();
  seriesPosition = 0;
  typePosition = 0;
  for (const CListElement& element : elements) {
    if (element.text.contains(QLatin1String("SERIESINFO"))) {
      // A line that does not parse is kept too, with valid 0, so callers have to test it.
      seriesList.push_back(std::make_unique<CVRKPLCSeries>(element.text));
    } else if (element.text.contains(QLatin1String("TYPEINFO"))) {
      typeList.push_back(std::make_unique<CVRKPLCType>(element.text));
    }
  }
  return 1;
}

CVRKPLCSeries* CVRKPLCSeriesType::GetFirstSeries() {
  seriesPosition = 0;
  return GetNextSeries();
}

CVRKPLCSeries* CVRKPLCSeriesType::GetNextSeries() {
  if (seriesPosition >= seriesList.size()) return nullptr;
  return seriesList[seriesPosition++].get();
}

CVRKPLCSeries* CVRKPLCSeriesType::FindSeries(const QString& name) const {
  for (const auto& series : seriesList) {
    if (series->name == name) return series.get();
  }
  return nullptr;
}

CVRKPLCType* CVRKPLCSeriesType::GetFirstType(int seriesCode) {
  typePosition = 0;
  return GetNextType(seriesCode);
}

// The cursor passes every type it looks at. With series codes 138, 139, 138, the first call for
// 138 gives entry 0 and the second skips entry 1 and gives entry 2. A different code passed midway
// continues from the cursor, not from the start.
CVRKPLCType* CVRKPLCSeriesType::GetNextType(int seriesCode) {
  while (typePosition < typeList.size()) {
    CVRKPLCType* type = typeList[typePosition++].get();
    if (type->seriesCode == seriesCode) return type;
  }
  return nullptr;
}

CVRKPLCType* CVRKPLCSeriesType::FindType(int seriesCode, const QString& name) const {
  for (const auto& type : typeList) {
    if (type->seriesCode == seriesCode && type->name == name) return type.get();
  }
  return nullptr;
}
