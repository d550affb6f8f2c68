#pragma once
// The exported project functions of the project-file library. Each takes a
// CVRKProjectInfo made by the main program, runs a dialog when it needs one,
// fills the information, reads or writes the library's part of the project
// file (VRKFileDialog.h) and reads the controller's description files
// (VRKXMLDeviceInfo.h). They return 1 for success or confirmation and 0 for
// cancel or failure; FileMGR_ChangePLCType returns 2 when nothing changes.
// Failures show their numbered message inside the library.
//
// Loading a controller's description (every function that loads): the
// information's device configuration and instruction ids are emptied, then
// deviceinfo.xml, appcmd.xml and spdevices.xml are read into them in this
// order; the first failure ends the loading with 0.
//
// The functions that need no dialog (FileMGR_ProjectCreate,
// FileMGR_ProjectImportOpenEx, FileMGR_ProjectSaveAsTemp) are the widget-free
// core's (VRKFileManagerCore, VRKFileManagerCore.h, included here); the
// others and the dialogs they run are this library's (VRKFileManager).

#include <QString>

#include "file_manager/core/VRKFileManagerCore.h"

class CVRKProjectInfo;

// New project: the new-project dialog. Cancel gives 0. OK fills the property
// (version "VT VER1.00", no path or file name), sets newProject to 1 and
// loads the chosen controller's description; the result is the loading's.
int FileMGR_ProjectNew(CVRKProjectInfo* info);
// As FileMGR_ProjectNew, but newProject becomes 1 only when the loading
// succeeded.
int FileMGR_ProjectImportNew(CVRKProjectInfo* info);
// Open: the open dialog, unless the information already has a file name (its
// path is then read). Reads the header and property block, then loads the
// description of the property's controller; on success newProject becomes 0
// and the result is 1. Cancel or a failure gives 0.
int FileMGR_ProjectOpen(CVRKProjectInfo* info);
// As FileMGR_ProjectOpen, always with the open dialog.
int FileMGR_ProjectImportOpen(CVRKProjectInfo* info);
// Save: the save dialog only when the information has no file name ("NewProject.kvp"
// is offered). Writes the library's part of the file; on success newProject
// becomes 0 and the result is 1. Cancel gives 0 with nothing changed; a
// failed write gives 0 and leaves newProject as it was.
// With `write` 0 the file is only chosen: the backup copy is made and the
// information takes the path and name, nothing is written, newProject stays,
// and the result is 1 when a file was chosen (the main program then writes
// the whole file in one go).
int FileMGR_ProjectSave(CVRKProjectInfo* info, int write = 1);
// As FileMGR_ProjectSave, always with the save dialog.
int FileMGR_ProjectSaveAs(CVRKProjectInfo* info, int write = 1);
// Change of controller: the change-type dialog for a project of the
// controller (series code, type code); `info` is a new information whose
// property holds the current series and type names. 2 when the dialog ends
// without a change (Cancel, the same controller, a refused change, No).
// Otherwise the new controller's description is loaded into `info`; when
// that succeeds the property takes the new codes, names and description path
// ("8A41\deviceinfo.xml") and the result is 1, else the property stays and
// the result is 0.
int FileMGR_ChangePLCType(CVRKProjectInfo* info, int seriesCode, int typeCode);
// The new-project dialog only: Cancel gives 0; OK fills the property, sets
// newProject to 1, loads nothing and gives series * 256 + (type & 255) as a
// 16-bit value.
int FileMGR_SelectSeries(CVRKProjectInfo* info);
