#pragma once
// The reader of a controller type's module description "moduleinfo.xml",
// which it reads into a parameter model: the module catalogue with the
// modules' versions, the latch-device tags (list 0) and the default-filter
// tags (list 1).
//
// The file lies in the type's description folder (VRKFileManagerPaths:
// series 130, type 'A' reads "8241/moduleinfo.xml"). Every element is one
// line (XMLFile.h); a line containing a section word starts that section:
//   MODULE_DATABASE             code (hex), name
//   VERSION_DATABASE            module code (hex), version word (hex),
//                               version name, capability word (hex),
//                               option file name
//   TAG_DATABASE                read and not kept
//   RATCH_DEVICE_RANGE_SETTING  device code (hex), name, first and last
//                               word address (decimal)
//   DEFAULT_FILTER_SETTING      filter code (hex), name
// Every other line is a row of the current section, its values taken in
// order by position; lines before the first section are passed over. A row
// that lacks a value is dropped, and so are a version row whose module is not
// in the catalogue (yet), a version whose option file name is no bare file
// name (it holds "/", "\" or ".."), and latch rows after the 16th. A module
// code listed twice shows message 8001; the first module stays.
//
// Loading failures show 6030, 6031 or 6032 (VRKFileManagerMessages) and give
// 0; the model is then left as it was.

#include <QString>

#include "file_manager/core/XMLFile.h"

class CVRKParamData;

class CVRKXMLParamCommon : public CXMLFile {
 public:
  CVRKXMLParamCommon(int seriesCode, int typeCode) : seriesCode_(seriesCode), typeCode_(typeCode) {}
  ~CVRKXMLParamCommon() override = default;

  // The model to fill (not owned).
  void SetParamData(CVRKParamData* paramData) { paramData_ = paramData; }

  // Reads the type's module description into the model: 1, or 0 after a
  // loading message (or without a model, silently).
  int LoadXMLData();
  // The same from a file given by path.
  int LoadXMLDataFile(const QString& path);

  // The stored form of a version's option file: "8241\io16.xml".
  static QString StoredIOFile(int seriesCode, int typeCode, const QString& fileName);

 private:
  void ReadModuleRow(const QString& text);
  void ReadVersionRow(const QString& text);
  void ReadLatchRow(const QString& text);
  void ReadFilterRow(const QString& text);

  int seriesCode_;
  int typeCode_;
  CVRKParamData* paramData_ = nullptr;
};

// From index `start` of a flattened line: the next value between apostrophes,
// passed through the Korean code page and back (a character the code page
// lacks ends the value). Returns the index just past the closing apostrophe,
// or -1 (value unchanged) when no complete value follows.
int NextQuotedValue(const QString& line, int start, QString& value);
