#pragma once
// The reader of a module version's I/O option file: per contact function the
// names of the inputs and the choices offered, into sixteen lists.
//
// The file is named by the version's option file in stored form
// ("8241\io16.xml", relative to the data folder). A line containing a section
// marker switches to that marker's list (markers tested in the order of
// kMarkerOrder); every other line of a section is a row of code (hex byte),
// name and value (hex, 32 bits), appended as a CVRKTagInfo to the list. Rows
// missing a value and lines before the first marker are passed over. The
// lists are appended to, never cleared; the tags belong to the lists.
//
// Loading failures show 6030, 6031 or 6032 (VRKFileManagerMessages) and give
// 0.

#include <QString>

#include <array>

#include "file_manager/core/XMLFile.h"

class CObjArray;

class CVRKXMLParamIO : public CXMLFile {
 public:
  // The sixteen lists, in the order of the slot record's option lists.
  enum List {
    kFilterTagName,
    kFilterOptions,
    kInterruptTagName,
    kInterruptOptions,
    kMatrixInReg,
    kMatrixOutReg,
    kSevenSegOutCom,
    kSevenSegOutSeg,
    kSioOutReg,
    kSioDataBit,
    kSioDataCount,
    kPulseOutReg,
    kEncoderInReg,
    kEncoderOutReg,
    kCounterInReg,
    kPatternOutReg,
    kListCount
  };

  // The section marker of each list.
  static const char* MarkerOf(int list);

  CVRKXMLParamIO() = default;
  ~CVRKXMLParamIO() override = default;

  // The version's option file in stored form.
  void SetIOFile(const QString& storedPath) { ioFile_ = storedPath; }
  QString GetIOFile() const { return ioFile_; }
  // The target of one list (not owned; null: that section's rows are read and
  // not kept), or of all sixteen from an array in list order.
  void SetTargetList(int list, CObjArray* target);
  void SetTargetLists(CObjArray* targets);

  // Reads the option file into the lists: 1, or 0 after a loading message.
  int LoadXMLData();
  // The same from a file given by path.
  int LoadXMLDataFile(const QString& path);

 private:
  std::array<CObjArray*, kListCount> targets_{};
  QString ioFile_;
};
