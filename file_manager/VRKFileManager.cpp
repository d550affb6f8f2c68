/*
 * Creates, opens, saves and converts projects, working on a project information object that the
 * caller owns. The entry points mostly decide whether a dialog is shown and hand over to the
 * shared new, open and save helpers. Creating, opening or changing the controller ends by loading
 * that controller's description files into the same object. The new-project mark is set on
 * creation and cleared by a successful open or full save. A null object gives 0 throughout, as
 * does a cancelled dialog except when changing the controller.
 */
#include "file_manager/VRKFileManager.h"

#include <algorithm>

#include "file_manager/VRKChangePLCType.h"
#include "file_manager/VRKFileDialog.h"
#include "file_manager/VRKPLCSeriesType.h"
#include "file_manager/VRKProjectInfo.h"
#include "file_manager/VRKProjectInfoDlg.h"
#include "file_manager/VRKXMLAppCommand.h"
#include "file_manager/VRKXMLDeviceInfo.h"
#include "file_manager/VRKXMLSpecialDevice.h"

namespace {

const QString kDefaultExt = QStringLiteral("kvp");
// Pairs of label and pattern separated by bars, with a double bar closing the list.
const QString kFilter = QStringLiteral("Project File (*.kvp)|*.kvp|All Files (*.*)|*.*||");
const QString kTempFilter = QStringLiteral("Project File (*)|*.kvp|All Files (*.*)|*.*||");
const QString kNewProjectName = QStringLiteral("NewProject.kvp");
constexpr int kOpenFlags = CVRKFileDialog::kHideReadOnly | CVRKFileDialog::kOverwritePrompt;
constexpr int kSaveFlags = CVRKFileDialog::kHideReadOnly;  // the library asks about replacing a file itself

// Reads the controller's three description files into the information.
int LoadDescription(CVRKProjectInfo* info, int seriesCode, int typeCode) {
  *info->deviceConfig = CVRKDeviceConfig();
  // The earlier description is emptied before the first file is opened, so after a 0 the caller no
  // longer has the old one.
  info->appCommands.clear();

  CVRKXMLDeviceInfo deviceInfo;
  // The loader fills the object it is pointed at, so the target is set before Open; the two
  // loaders below work the same way.
  deviceInfo.SetDeviceInfo(info->deviceConfig.get());
  if (!deviceInfo.Open(seriesCode, typeCode)) return 0;

  CVRKXMLAppCommand appCommands;
  appCommands.SetAppCommands(&info->appCommands);
  if (!appCommands.LoadAppCommands(seriesCode, typeCode)) return 0;

  CVRKXMLSpecialDevice specialDevices;
  specialDevices.SetSpecialDevices(&info->deviceConfig->specialDevices);
  return specialDevices.LoadSpecialDevices(seriesCode, typeCode);
}

// The new-project steps after the dialog; `markNewAlways` sets newProject
// also when the loading failed.
int NewProject(CVRKProjectInfo* info, bool markNewAlways) {
  if (info == nullptr) return 0;
  CVRKProjectInfoDlg dialog;
  // Cancel returns before anything in the information has been touched.
  if (dialog.DoModal() != CVRKProjectInfoDlg::kOk) return 0;
  dialog.FillProperty(*info->property);
  if (markNewAlways) info->SetNewProject(1);
  const int loaded = LoadDescription(info, dialog.seriesCode, dialog.typeCode);
  if (loaded) info->SetNewProject(1);
  return loaded;
}

int OpenProject(CVRKProjectInfo* info, bool showDialog) {
  if (info == nullptr) return 0;
  CVRKFileDialog dialog(1, kDefaultExt, QString(), kOpenFlags, kFilter);
  if (showDialog) {
    if (dialog.DoModal() != CVRKFileDialog::kOk) return 0;
  } else {
    // Without the dialog, the path and name already held in the information take the place of the
    // user's choice.
    dialog.pathName = info->GetPathName();
    dialog.fileName = info->GetFileName();
  }
  if (!dialog.ReadProjectFile(info)) return 0;
  // The codes come from the project file just read, so this cannot move above ReadProjectFile.
  if (!LoadDescription(info, info->property->seriesCode, info->property->typeCode)) return 0;
  info->SetNewProject(0);
  return 1;
}

int SaveProject(CVRKProjectInfo* info, bool showDialog, int write) {
  if (info == nullptr) return 0;
  // The suggested name falls back from the full path to the file name and then to NewProject.kvp.
  QString initial = info->GetPathName();
  if (initial.isEmpty()) initial = info->GetFileName();
  if (initial.isEmpty()) initial = kNewProjectName;
  CVRKFileDialog dialog(0, kDefaultExt, initial, kSaveFlags, kFilter);
  if (showDialog && dialog.DoModal() != CVRKFileDialog::kOk) return 0;
  // With write at 0 the file is only chosen, so the project keeps its new-project mark.
  if (!write) return dialog.ChooseProjectFile(info);
  if (!dialog.WriteProjectFile(info)) return 0;
  info->SetNewProject(0);
  return 1;
}

// The valid series and type of the controller list with these codes.
bool SelectControllerByCodes(int seriesCode, int typeCode, QString& seriesName, QString& typeName) {
  CVRKPLCSeriesType list;
  if (!list.LoadSeriesTypeList(CVRKPLCSeriesType::DefaultListPath())) return false;
  const CVRKPLCSeries* series = nullptr;
  for (const auto& entry : list.GetSeriesList()) {
    if (entry->valid && entry->code == seriesCode) {
      series = entry.get();
      break;
    }
  }
  if (series == nullptr) return false;
  // The types are matched against the code of the entry found by name, not directly against the
  // series found above.
  const CVRKPLCSeries* named = list.FindSeries(series->name);
  if (named == nullptr) return false;
  for (const auto& entry : list.GetTypeList()) {
    if (entry->valid && entry->seriesCode == named->code && entry->typeCode == typeCode) {
      // The names are filled in only on success; a false result leaves the caller's strings alone.
      seriesName = series->name;
      typeName = entry->name;
      return true;
    }
  }
  return false;
}

}  // namespace

int FileMGR_ProjectNew(CVRKProjectInfo* info) { return NewProject(info, true); }

int FileMGR_ProjectImportNew(CVRKProjectInfo* info) { return NewProject(info, false); }

int FileMGR_ProjectCreate(CVRKProjectInfo* info, int seriesCode, int typeCode) {
  if (info == nullptr) return 0;
  QString seriesName, typeName;
  if (!SelectControllerByCodes(seriesCode, typeCode, seriesName, typeName)) return 0;

  CVRKNewProjectValues values;  // as the dialog would give them, with empty texts
  values.seriesCode = seriesCode;
  values.typeCode = typeCode;
  values.seriesName = seriesName;
  values.typeName = typeName;
  values.FillProperty(*info->property);

  const int loaded = LoadDescription(info, seriesCode, typeCode);
  // Set even when loading failed, as in FileMGR_ProjectNew; the return value alone tells the two
  // apart.
  info->SetNewProject(1);
  return loaded;
}

int FileMGR_ProjectOpen(CVRKProjectInfo* info) {
  // The dialog appears only when no file name is known yet. The null test comes first so that
  // GetFileName is not called on a null pointer; OpenProject then returns 0.
  return OpenProject(info, info != nullptr && info->GetFileName().isEmpty());
}

int FileMGR_ProjectImportOpen(CVRKProjectInfo* info) { return OpenProject(info, true); }

int FileMGR_ProjectImportOpenEx(const QString& path, CVRKProjectInfo* info) {
  if (info == nullptr) return 0;
  // Takes whichever separator comes last: in C:\a/b.kvp they sit at 2 and 4, so the name starts at
  // 5. With neither, both searches give -1 and the whole text is the name.
  const qsizetype separator = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
  info->SetPathName(path);
  // A bare file name is its own name; the dialog never opens here.
  info->SetFileName(path.mid(separator + 1));
  return OpenProject(info, false);
}

int FileMGR_ProjectSave(CVRKProjectInfo* info, int write) {
  return SaveProject(info, info != nullptr && info->GetFileName().isEmpty(), write);
}

int FileMGR_ProjectSaveAs(CVRKProjectInfo* info, int write) { return SaveProject(info, true, write); }

int FileMGR_ProjectSaveAsTemp(CVRKProjectInfo* info, const QString& path, const QString& fileName) {
  if (info == nullptr) return 0;
  CVRKFileDialog dialog(0, QString(), fileName, kSaveFlags, kTempFilter);
  dialog.pathName = path;
  dialog.fileName = fileName;
  // No dialog is shown, and neither the new-project mark nor the stored path is changed here.
  return dialog.WriteProjectFileTemp(info);
}

// Returns 1 when the controller was changed, 2 when the dialog was cancelled or the same
// controller was chosen, and 0 when the new description could not be loaded.
int FileMGR_ChangePLCType(CVRKProjectInfo* info, int seriesCode, int typeCode) {
  if (info == nullptr) return 0;
  CVRKChangePLCType dialog(info, seriesCode, typeCode);
  if (dialog.DoModal() != CVRKChangePLCType::kOk) return 2;
  const CVRKChangePLCTypeChoice& chosen = dialog.choice;
  if (chosen.newSeries == seriesCode && chosen.newType == typeCode) return 2;

  // Loaded before the property is touched, so a failure leaves the old codes and names there.
  if (!LoadDescription(info, chosen.newSeries, chosen.newType)) return 0;
  CVRKProjectProperty& property = *info->property;
  property.seriesCode = chosen.newSeries;
  property.typeCode = chosen.newType;
  property.seriesName = chosen.newSeriesName;
  property.typeName = chosen.newTypeName;
  // Each code becomes two hex digits: series 138 and type 66 give 8A42\deviceinfo.xml.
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
  // Packs the series into the high byte and the type into the low byte: 138 and 66 give 35394, or
  // 0x8A42. No description is loaded here.
  return (dialog.seriesCode * 256 + (dialog.typeCode & 255)) & 0xFFFF;
}
