/*
 * Copies the values of a new project into its property record one field at a time and stamps the
 * record with a fixed version text.
 */
#include "file_manager/core/VRKNewProjectValues.h"

#include "foundation/shared_data/VRKProjectProperty.h"

void CVRKNewProjectValues::FillProperty(CVRKProjectProperty& property) const {
  property.version = QStringLiteral("VT VER1.00");
  // A new project has no file yet, so anything the record already held here is dropped.
  property.pathName.clear();
  property.fileName.clear();
  property.seriesCode = seriesCode;
  property.typeCode = typeCode;
  property.seriesName = seriesName;
  property.typeName = typeName;
  property.deviceInfoPath = deviceInfoPath;
  property.writtenDate = writtenDate;
  property.writer = writer;
  property.company = company;
  property.comment = comment;
  property.title = title;
  property.language = language;
}
