/*
 * Joins the dialogs to the widget-free core: a dialog collects the user's choice, and once it is
 * confirmed the choice goes into the project information or to kv::filemgr for loading, opening or
 * saving. NewProject, OpenProject and SaveProject hold the shared steps; the exported pairs differ
 * only in the flag they pass. Changing the controller and selecting a series have their own steps.
 * A null info gives 0 before a dialog is built.
 */
#include "file_manager/dialogs/VRKFileManager.h"

#include "file_manager/core/VRKFileDialog.h"
#include "file_manager/core/VRKProjectInfo.h"
#include "file_manager/dialogs/VRKChangePLCType.h"
#include "file_manager/dialogs/VRKFileDialogWindow.h"
#include "file_manager/dialogs/VRKProjectInfoDlg.h"

// The functions that run a dialog; those without one are in
// VRKFileManagerCore.cpp.

namespace {

// The new-project steps after the dialog; `markNewAlways` sets newProject
// also when the loading failed.
int NewProject(CVRKProjectInfo* info, bool markNewAlways) {
  if (info == nullptr) return 0;
  CVRKProjectInfoDlg dialog;
  if (dialog.DoModal() != CVRKProjectInfoDlg::kOk) return 0;
  // The property is filled before the loading, so it keeps the new choice even if the loading
  // fails.
  dialog.FillProperty(*info->property);
  if (markNewAlways) info->SetNewProject(1);
  const int loaded = kv::filemgr::LoadDescription(info, dialog.seriesCode, dialog.typeCode);
  if (loaded) info->SetNewProject(1);
  return loaded;
}

int OpenProject(CVRKProjectInfo* info, bool showDialog) {
  if (info == nullptr) return 0;
  if (!showDialog) return kv::filemgr::OpenNamedProject(info);
  const std::unique_ptr<CVRKFileDialog> dialog = kv::filemgr::OpenDialog();
  // The window works on *dialog by reference, so the confirmed name is there for OpenChosenFile.
  if (CVRKFileDialogWindow(*dialog).DoModal() != CVRKFileDialog::kOk) return 0;
  return kv::filemgr::OpenChosenFile(info, *dialog);
}

int SaveProject(CVRKProjectInfo* info, bool showDialog, int write) {
  if (info == nullptr) return 0;
  if (!showDialog) return kv::filemgr::SaveNamedProject(info, write);
  const std::unique_ptr<CVRKFileDialog> dialog = kv::filemgr::SaveDialog(info);
  if (CVRKFileDialogWindow(*dialog).DoModal() != CVRKFileDialog::kOk) return 0;
  return kv::filemgr::SaveChosenFile(info, *dialog, write);
}

}  // namespace

int FileMGR_ProjectNew(CVRKProjectInfo* info) { return NewProject(info, true); }

int FileMGR_ProjectImportNew(CVRKProjectInfo* info) { return NewProject(info, false); }

int FileMGR_ProjectOpen(CVRKProjectInfo* info) {
  // The null test comes first so that GetFileName is not called on null; OpenProject then returns
  // 0.
  return OpenProject(info, info != nullptr && info->GetFileName().isEmpty());
}

int FileMGR_ProjectImportOpen(CVRKProjectInfo* info) { return OpenProject(info, true); }

int FileMGR_ProjectSave(CVRKProjectInfo* info, int write) {
  return SaveProject(info, info != nullptr && info->GetFileName().isEmpty(), write);
}

int FileMGR_ProjectSaveAs(CVRKProjectInfo* info, int write) { return SaveProject(info, true, write); }

int FileMGR_ChangePLCType(CVRKProjectInfo* info, int seriesCode, int typeCode) {
  if (info == nullptr) return 0;
  CVRKChangePLCType dialog(info, seriesCode, typeCode);
  if (dialog.DoModal() != CVRKChangePLCType::kOk) return 2;
  const CVRKChangePLCTypeChoice& chosen = dialog.choice;
  if (chosen.newSeries == seriesCode && chosen.newType == typeCode) return 2;

  if (!kv::filemgr::LoadDescription(info, chosen.newSeries, chosen.newType)) return 0;
  CVRKProjectProperty& property = *info->property;
  property.seriesCode = chosen.newSeries;
  property.typeCode = chosen.newType;
  property.seriesName = chosen.newSeriesName;
  property.typeName = chosen.newTypeName;
  // Each code is padded to two hex digits: series 138 and type 5 give "8A05".
  property.deviceInfoPath = QString::asprintf("%02X%02X\\deviceinfo.xml", static_cast<unsigned>(chosen.newSeries),
                                              static_cast<unsigned>(chosen.newType));
  return 1;
}

int FileMGR_SelectSeries(CVRKProjectInfo* info) {
  if (info == nullptr) return 0;
  CVRKProjectInfoDlg dialog;
  if (dialog.DoModal() != CVRKProjectInfoDlg::kOk) return 0;
  dialog.FillProperty(*info->property);
  info->SetNewProject(1);
  // Series 138 and type 65 give 138 * 256 + 65 = 35393, or 0x8A41. A type code above 255 loses its
  // high bits: 300 counts as 44.
  return (dialog.seriesCode * 256 + (dialog.typeCode & 255)) & 0xFFFF;
}
