#pragma once
// Loading of the parameter plug-in's description files with their failure
// messages.

#include <QString>

#include "file_manager/core/XMLFile.h"

namespace param_form {

// Create, LoadXML and the check for lines; on failure shows 6030, 6031 or
// 6032 (VRKFileManagerMessages) and gives 0.
int LoadDescriptionFile(CXMLFile& reader, const QString& path);

}  // namespace param_form
