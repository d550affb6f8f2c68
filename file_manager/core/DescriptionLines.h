#pragma once
// Shared steps of the description readers: loading a description file with
// its failure messages, and reading the quoted values of its lines.

#include <QString>

#include "file_manager/core/XMLFile.h"

namespace description {

// Create, LoadXML and the check for lines; on failure shows 6030, 6031 or
// 6032 and gives 0.
int Load(CXMLFile& reader, const QString& path);

// Walks the quoted values of one line from its start.
class Values {
 public:
  explicit Values(const QString& line) : line_(line) {}
  // The next quoted value; false (value unchanged) when there is none.
  bool next(QString& value);

 private:
  const QString& line_;
  int position_ = 0;
};

// The value of the attribute named `key`; false when there is none.
bool after(const QString& line, const QString& key, QString& value);

// Field conversions. A code value "XX" leaves the field as it is.
void hexByte(const QString& value, int& field);
void hexWord(const QString& value, int& field);
int decimal(const QString& value);

}  // namespace description
