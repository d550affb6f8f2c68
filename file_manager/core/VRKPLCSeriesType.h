#pragma once
// The controller list "VRKLIST.XML" in the program directory's XML folder:
// the controller series (code and name) and types (name, series code, type
// code) that a project can be made for. A controller is identified by the
// pair (series code, type code), one byte each.
//
// Lines of the list as the reader takes them (see XMLFile.h):
//   a line containing "SERIESINFO": after the first "series", the code (hex,
//     first two digits) and then the name, e.g. SERIESINFO series='8A' name='A' ;
//   any other line containing "TYPEINFO": after the first "name", the name,
//     the series code and the type code (hex), e.g.
//     TYPEINFO name='A16' series='8A' type='41' .
// Only entries whose `valid` is 1 are offered for choice.

#include <QString>

#include <memory>
#include <vector>

#include "file_manager/core/XMLFile.h"

class CVRKPLCSeries {
 public:
  CVRKPLCSeries() = default;
  explicit CVRKPLCSeries(const QString& seriesLine);

  QString line;   // the line it was read from
  QString name;   // empty until read
  int code = 0;   // 0 until read
  int valid = 0;  // 1 when both the code and the name were read
};

class CVRKPLCType {
 public:
  CVRKPLCType() = default;
  explicit CVRKPLCType(const QString& typeLine);

  QString line;
  QString name;
  int seriesCode = 0;
  int typeCode = 0;
  QString deviceInfoPath;  // empty; set by the new-project dialog for the chosen type
  int valid = 0;           // 1 when the name and both codes were read
};

class CVRKPLCSeriesType : public CXMLFile {
 public:
  CVRKPLCSeriesType() = default;
  ~CVRKPLCSeriesType() override = default;

  // The installed list: "XML/VRKLIST.XML" in the data folder (the program
  // directory; see VRKFileManagerPaths.h).
  static QString DefaultListPath();

  // Reads the list (replacing what an earlier call read); 1 on success.
  // Failures show a numbered message box (caption 100, OK) and give 0:
  // 6020 the reader cannot be made, 6021 the file cannot be read or parsed,
  // 6022 the document has no line.
  int LoadSeriesTypeList(const QString& path);

  // The series in file order; null at the end.
  CVRKPLCSeries* GetFirstSeries();
  CVRKPLCSeries* GetNextSeries();
  // The first series whose name is exactly `name`; null when none.
  CVRKPLCSeries* FindSeries(const QString& name) const;

  // The types of one series in file order; null at the end.
  CVRKPLCType* GetFirstType(int seriesCode);
  CVRKPLCType* GetNextType(int seriesCode);
  // The first type of that series whose name is exactly `name`; null when none.
  CVRKPLCType* FindType(int seriesCode, const QString& name) const;

  const std::vector<std::unique_ptr<CVRKPLCSeries>>& GetSeriesList() const { return seriesList; }
  const std::vector<std::unique_ptr<CVRKPLCType>>& GetTypeList() const { return typeList; }

 private:
  std::vector<std::unique_ptr<CVRKPLCSeries>> seriesList;
  std::vector<std::unique_ptr<CVRKPLCType>> typeList;
  size_t seriesPosition = 0;  // next series to give
  size_t typePosition = 0;    // next type to look at
};
