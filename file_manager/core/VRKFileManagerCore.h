#pragma once
// The project functions of the project-file library that run no dialog, in
// the widget-free core (VRKFileManagerCore: Qt Core only), and the steps the
// dialog functions of VRKFileManager.h share with them. VRKFileManager.h says
// what the functions return, what they show and what loading a controller's
// description does; it includes this header.

#include <QString>

#include <memory>

class CVRKFileDialog;
class CVRKProjectInfo;

// A new project for the controller (series code, type code) without dialog:
// 0, with nothing shown, when the controller list lacks either code;
// otherwise the property is filled with empty texts, language 0 and no
// description path, the description is loaded and newProject becomes 1; the
// result is the loading's.
int FileMGR_ProjectCreate(CVRKProjectInfo* info, int seriesCode, int typeCode);
// As FileMGR_ProjectOpen for the file at `path`, without dialog (the file
// name is the part after the last separator).
int FileMGR_ProjectImportOpenEx(const QString& path, CVRKProjectInfo* info);
// Writes the library's part to `path` without dialog, without backup copy and
// without changing the information (the auto-save copy); 1 when written, 0
// after message 6004.
int FileMGR_ProjectSaveAsTemp(CVRKProjectInfo* info, const QString& path, const QString& fileName);

namespace kv::filemgr {

// Loads the controller's description into the information (emptied first).
int LoadDescription(CVRKProjectInfo* info, int seriesCode, int typeCode);

// The open and the save dialog of project files; the save dialog offers the
// information's path, else its file name, else "NewProject.kvp".
std::unique_ptr<CVRKFileDialog> OpenDialog();
std::unique_ptr<CVRKFileDialog> SaveDialog(const CVRKProjectInfo* info);

// Open with the dialog's path and name (chosen or preset): reads the header
// and the property block, loads the description of the property's
// controller and sets newProject to 0; 1, or 0 on a failure.
int OpenChosenFile(CVRKProjectInfo* info, CVRKFileDialog& dialog);
// Save to the dialog's path and name (empty: the information's); `write` 0
// only chooses the file (CVRKFileDialog::ChooseProjectFile). A written file
// sets newProject to 0.
int SaveChosenFile(CVRKProjectInfo* info, CVRKFileDialog& dialog, int write);

// FileMGR_ProjectOpen and FileMGR_ProjectSave for information that names its
// file: the same steps without the dialog.
int OpenNamedProject(CVRKProjectInfo* info);
int SaveNamedProject(CVRKProjectInfo* info, int write);

}  // namespace kv::filemgr
