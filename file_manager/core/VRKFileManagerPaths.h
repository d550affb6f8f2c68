#pragma once
// Where the project-file library finds the installed controller data: the
// controller list "XML/VRKLIST.XML" and one description folder per controller
// type ("8a41" for series 0x8A, type 0x41) with "deviceinfo.xml",
// "appcmd.xml" and "spdevices.xml".
//
// The data lives in the program directory. Tests (and tools that work on
// another installation) point the library at another folder with
// SetDataDirectory; every reader made afterwards uses it.

#include <QString>

namespace VRKFileManagerPaths {

// The data folder, ending in "/": the program directory unless another one
// was set.
QString DataDirectory();
// Sets the data folder (a trailing separator is added when missing); an empty
// text restores the program directory. Returns the previous setting (empty
// for the program directory).
QString SetDataDirectory(const QString& directory);

// The folder name of a controller type: its series and type code as two
// lower-case hex digits each ("8a41").
QString DescriptionFolder(int seriesCode, int typeCode);
// A description file of a controller type: the data folder, the controller's
// folder and the file name, as the file system here opens it (the folder is
// found without regard to case).
QString DescriptionFile(int seriesCode, int typeCode, const QString& fileName);
// A path kept relative to the data folder in stored form, such as a project's
// "8A41\deviceinfo.xml", as the file system here opens it.
QString ResolveStoredPath(const QString& storedPath);

}  // namespace VRKFileManagerPaths
