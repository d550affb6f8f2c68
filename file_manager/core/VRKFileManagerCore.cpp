/*
 * Creates, opens and saves projects without a window by joining the file operations of
 * CVRKFileDialog with the loading of controller descriptions. An open reads the property block
 * first, because its series and type codes select the description to load. The named variants
 * build the same dialog objects as the interactive path but preset or omit the path, then run the
 * shared steps. The newProject mark is cleared only after a complete open or an actual write.
 */
#include "file_manager/core/VRKFileManagerCore.h"

#include <algorithm>

#include "file_manager/core/VRKFileDialog.h"
#include "file_manager/core/VRKNewProjectValues.h"
#include "file_manager/core/VRKPLCSeriesType.h"
#include "file_manager/core/VRKProjectInfo.h"
#include "file_manager/core/VRKXMLAppCommand.h"
#include "file_manager/core/VRKXMLDeviceInfo.h"
#include "file_manager/core/VRKXMLSpecialDevice.h"

namespace {

const QString kDefaultExt = QStringLiteral("kvp");
const QString kFilter = QStringLiteral("Project File (*.kvp)|*.kvp|All Files (*.*)|*.*||");
const QString kTempFilter = QStringLiteral("Project File (*)|*.kvp|All Files (*.*)|*.*||");
const QString kNewProjectName = QStringLiteral("NewProject.kvp");
constexpr int kOpenFlags = CVRKFileDialog::kHideReadOnly | CVRKFileDialog::kOverwritePrompt;
constexpr int kSaveFlags = CVRKFileDialog::kHideReadOnly;  // the library asks about replacing a file itself

// The valid series and type of the controller list with these codes.
bool SelectControllerByCodes(int seriesCode, int typeCode, QString& seriesName, QString& typeName) {
  CVRKPLCSeriesType list;
  if (!list.LoadSeriesTypeList(CVRKPLCSeriesType::DefaultListPath())) return false;
  const CVRKPLCSeries* series = nullptr;
  for (const auto& entry : list.GetSeriesList()) {
    // The first valid entry with the code decides; later duplicates are not considered.
    if (entry->valid && entry->code == seriesCode) {
      series = entry.get();
      break;
    }
  }
  if (series == nullptr) return false;
  const CVRKPLCSeries* named = list.FindSeries(series->name);
  if (named == nullptr) return false;
  for (const auto& entry : list.GetTypeList()) {
    // The type must belong to the series that FindSeries gives for the name, and the output texts
    // are written only on a match.
    if (entry->valid && entry->seriesCode == named->code && entry->typeCode == typeCode) {
      seriesName = series->name;
      typeName = entry->name;
      return true;
    }
  }
  return false;
}

}  // namespace

namespace kv::filemgr {

// Resets the configuration in place, so the object behind the pointer stays the same, and then
// runs three readers in order. A failing reader ends the sequence: if the device information does
// not open, the application commands stay empty. Results of earlier readers are kept.
int LoadDescription(CVRKProjectInfo* info, int seriesCode, int typeCode) {
  *info->deviceConfig = CVRKDeviceConfig();
  info->appCommands.clear();

  CVRKXMLDeviceInfo deviceInfo;
  deviceInfo.SetDeviceInfo(info->deviceConfig.get());
  if (!deviceInfo.Open(seriesCode, typeCode)) return 0;

  CVRKXMLAppCommand appCommands;
  appCommands.SetAppCommands(&info->appCommands);
  if (!appCommands.LoadAppCommands(seriesCode, typeCode)) return 0;

  CVRKXMLSpecialDevice specialDevices;
  // The list lives inside the device configuration, so the reset above has to happen before it is
  // filled.
  specialDevices.SetSpecialDevices(&info->deviceConfig->specialDevices);
  return specialDevices.LoadSpecialDevices(seriesCode, typeCode);
}

std::unique_ptr<CVRKFileDialog> OpenDialog() {
  return std::make_unique<CVRKFileDialog>(1, kDefaultExt, QString(), kOpenFlags, kFilter);
}

std::unique_ptr<CVRKFileDialog> SaveDialog(const CVRKProjectInfo* info) {
  QString initial = info->GetPathName();
  if (initial.isEmpty()) initial = info->GetFileName();
  // This default is only a proposal for the window; it does not become the dialog's pathName.
  if (initial.isEmpty()) initial = kNewProjectName;
  return std::make_unique<CVRKFileDialog>(0, kDefaultExt, initial, kSaveFlags, kFilter);
}

int OpenChosenFile(CVRKProjectInfo* info, CVRKFileDialog& dialog) {
  if (!dialog.ReadProjectFile(info)) return 0;
  // If this fails, the information already holds the file's property, path and name, while
  // newProject keeps its former value.
  if (!LoadDescription(info, info->property->seriesCode, info->property->typeCode)) return 0;
  info->SetNewProject(0);
  return 1;
}

int SaveChosenFile(CVRKProjectInfo* info, CVRKFileDialog& dialog, int write) {
  // Choosing alone leaves newProject as it is, since nothing has been written yet.
  if (!write) return dialog.ChooseProjectFile(info);
  if (!dialog.WriteProjectFile(info)) return 0;
  info->SetNewProject(0);
  return 1;
}

int OpenNamedProject(CVRKProjectInfo* info) {
  if (info == nullptr) return 0;
  const std::unique_ptr<CVRKFileDialog> dialog = OpenDialog();
  dialog->pathName = info->GetPathName();
  dialog->fileName = info->GetFileName();
  return OpenChosenFile(info, *dialog);
}

int SaveNamedProject(CVRKProjectInfo* info, int write) {
  if (info == nullptr) return 0;
  // The dialog's pathName stays empty here, which makes the save steps take the information's path
  // and name.
  const std::unique_ptr<CVRKFileDialog> dialog = SaveDialog(info);
  return SaveChosenFile(info, *dialog, write);
}

}  // namespace kv::filemgr

int FileMGR_ProjectCreate(CVRKProjectInfo* info, int seriesCode, int typeCode) {
  if (info == nullptr) return 0;
  QString seriesName, typeName;
  // The check precedes any change, so unknown codes leave the information untouched.
  if (!SelectControllerByCodes(seriesCode, typeCode, seriesName, typeName)) return 0;

  CVRKNewProjectValues values;  // as the dialog would give them, with empty texts
  values.seriesCode = seriesCode;
  values.typeCode = typeCode;
  values.seriesName = seriesName;
  values.typeName = typeName;
  values.FillProperty(*info->property);

  // The result is held back so that newProject becomes 1 even when loading fails; the property is
  // filled by then as well.
  const int loaded = kv::filemgr::LoadDescription(info, seriesCode, typeCode);
  info->SetNewProject(1);
  return loaded;
}

int FileMGR_ProjectImportOpenEx(const QString& path, CVRKProjectInfo* info) {
  if (info == nullptr) return 0;
  const qsizetype separator = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
  // The path and name are set before the read, so they remain after a failed open. For
  // "D:\P\a.kvp" the last separator is at 4 and the name is "a.kvp".
  info->SetPathName(path);
  // A bare file name is its own name; the dialog never opens here.
  info->SetFileName(path.mid(separator + 1));
  return kv::filemgr::OpenNamedProject(info);
}

int FileMGR_ProjectSaveAsTemp(CVRKProjectInfo* info, const QString& path, const QString& fileName) {
  if (info == nullptr) return 0;
  // The path goes into the dialog object alone, so the project keeps its own file as the current
  // one.
  CVRKFileDialog dialog(0, QString(), fileName, kSaveFlags, kTempFilter);
  dialog.pathName = path;
  dialog.fileName = fileName;
  return dialog.WriteProjectFileTemp(info);
}
