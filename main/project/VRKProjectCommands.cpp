/*
 * Runs the project menu's commands by passing one CVRKProjectInfo between two helpers. The library
 * fills it from the user's choice, then the steps object takes it over and does the opening,
 * loading or closing. Commands that replace or close projects first call SaveModifiedProjects and
 * stop unless it answers 1; the Load commands add a project, so they check the project count
 * instead. A PLC type change works on the active project: OnChangePlcType makes the choice and the
 * checks, and RebuildForType swaps the project for a rebuilt one. The shared state is the recent
 * list and the preset name and path, which are set just for the length of one OnRecentProject
 * call.
 */
#include "main/project/VRKProjectCommands.h"

#include <QFileInfo>

#include <memory>

#include "file_manager/core/VRKProjectInfo.h"
#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/messages/VRKMessageMessages.h"
#include "foundation/messages/VRKMessageStr.h"
#include "foundation/shared_data/VRKProjectProperty.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "main/project/VRKDocEntity.h"
#include "main/project/VRKDocManager.h"
#include "main/project/VRKKelvarionMessages.h"
#include "main/project/VRKProjectSteps.h"
#include "main/project/motion_check.h"
#include "platform/paths.h"

namespace {

void ShowCommandMessage(int number) { CVRKMessageStr().VRKMessageBox(number, VRKMessageMessages::kCaption); }

}  // namespace

// The steps object and a library passed in are borrowed: the destructor does not delete them, so
// they must outlive this object.
CVRKProjectCommands::CVRKProjectCommands(CVRKProjectSteps* projectSteps, kv::ProjectFileLibrary* fileLibrary,
                                         kv::RecentFileList recentList)
    : steps(projectSteps), library(fileLibrary), recent(std::move(recentList)) {
  if (library == nullptr) {
    // ownLibrary keeps the fallback alive, while `library` points at whichever one is in use. The
    // commands go through `library` and need not know who owns it.
    ownLibrary = std::make_unique<kv::DialogFreeFileLibrary>();
    library = ownLibrary.get();
  }
}

CVRKProjectCommands::~CVRKProjectCommands() = default;

// OnCommand gives 0 for a cancelled command as well as for an unknown id, so callers need this
// test to tell them apart. An id added to the switch in OnCommand must be added here too.
bool CVRKProjectCommands::IsProjectCommand(int id) {
  switch (id) {
    case kNewProject:
    case kOpenProject:
    case kOpenFromPlc:
    case kSaveProject:
    case kSaveProjectAs:
    case kCloseProject:
    case kCloseAllProjects:
    case kLoadNewProject:
    case kLoadSavedProject:
    case kLoadFromPlc:
    case kChangePlcType:
    case kExit:
      return true;
    default:
      return id >= kRecentProjectFirst && id <= kRecentProjectLast;
  }
}

int CVRKProjectCommands::OnCommand(int id) {
  switch (id) {
    case kNewProject: return OnProjectNew();
    case kOpenProject: return OnProjectOpen();
    case kOpenFromPlc: return OnOpenFromPlc();
    case kSaveProject: return OnProjectSave();
    case kSaveProjectAs: return OnProjectSaveAs();
    case kCloseProject: return OnProjectClose();
    case kCloseAllProjects: return OnCloseAllProjects();
    case kLoadNewProject: return OnLoadNewProject();
    case kLoadSavedProject: return OnLoadSavedProject();
    case kLoadFromPlc: return OnLoadFromPlc();
    case kChangePlcType: return OnChangePlcType();
    case kExit: return SaveAllModified();
    default: break;
  }
  // The id's distance from the first one is the list index: 57618 - 57616 gives entry 2.
  if (id >= kRecentProjectFirst && id <= kRecentProjectLast) return OnRecentProject(id - kRecentProjectFirst);
  return 0;
}

// ---------------------------------------------------------------------------
// New, open, load

int CVRKProjectCommands::OnProjectNew() {
  steps->GetShell()->CloseSystemMonitor();
  // -1 asks about all modified projects, where OnProjectClose passes the id of a single one. An
  // answer other than 1 ends the command before anything is replaced.
  if (steps->SaveModifiedProjects(-1) != 1) return 0;
  auto info = std::make_unique<CVRKProjectInfo>();
  if (library->ProjectNew(info.get()) != 1) return 0;
  // The dialog can also pick an existing file.
  if (info->IsNewProject()) return steps->NewProject(std::move(info));
  return steps->OpenProject(std::move(info));
}

int CVRKProjectCommands::OnProjectOpen() {
  if (steps->SaveModifiedProjects(-1) != 1) return 0;
  auto info = std::make_unique<CVRKProjectInfo>();
  // Both presets are empty for a plain Open; OnRecentProject fills them before it calls this
  // method.
  info->SetFileName(recentFileName);
  info->SetPathName(recentPathName);
  if (library->ProjectOpen(info.get()) != 1) return 0;
  if (steps->OpenProject(std::move(info)) != 1) return 0;
  // The path comes from the project now open, because `info` was moved into OpenProject and can no
  // longer be read.
  if (const CVRKDocEntity* project = steps->GetActiveDocEntity()) recent.add(project->GetProjectPath());
  return 1;
}

int CVRKProjectCommands::OnOpenFromPlc() {
  if (steps->SaveModifiedProjects(-1) != 1) return 0;
  // The argument 0 reads the program in place of the open projects; OnLoadFromPlc passes 1 to add
  // it beside them. The 1 returned below means that the request was handed over, not that the read
  // succeeded.
  steps->GetConnection()->ConnectForOpenFromPlc(0);
  return 1;
}

int CVRKProjectCommands::OnLoadNewProject() { return LoadProject(1); }

int CVRKProjectCommands::OnLoadSavedProject() { return LoadProject(0); }

int CVRKProjectCommands::LoadProject(int isNew) {
  // Tested before the dialog runs, so the user is not asked to choose a project that cannot be
  // added. With four open a fifth may still come; with five the command is refused.
  if (steps->GetProjectCount() >= kMaxProjects) {
    ShowCommandMessage(VRKKelvarionMessages::kTooManyProjects);
    return 0;
  }
  auto info = std::make_unique<CVRKProjectInfo>();
  if ((isNew ? library->ProjectImportNew(info.get()) : library->ProjectImportOpen(info.get())) != 1) return 0;
  // Kept now, since the move into the steps object below empties `info` before the recent list
  // needs the path.
  const QString path = info->GetPathName();
  if (isNew) return steps->LoadNewProject(std::move(info));
  if (steps->LoadSavedProject(std::move(info)) != 1) return 0;
  recent.add(path);
  return 1;
}

int CVRKProjectCommands::OnLoadFromPlc() {
  if (steps->GetProjectCount() >= kMaxProjects) {
    ShowCommandMessage(VRKKelvarionMessages::kTooManyProjects);
    return 0;
  }
  steps->GetConnection()->ConnectForOpenFromPlc(1);
  return 1;
}

// ---------------------------------------------------------------------------
// Save, close, exit

int CVRKProjectCommands::OnProjectSave() {
  CVRKDocEntity* project = steps->GetActiveDocEntity();
  if (project == nullptr) return 0;
  if (project->GetProjectPath().isEmpty()) return OnProjectSaveAs();
  // A save that fails leaves the file's backup as it stood.
  kv::ProjectBackupGuard backup(project->GetProjectPath());
  // The library goes first, and if it does not answer 1 the steps object's save is not run at all.
  // A failure of either one restores the backup.
  if (library->ProjectSave(project->GetProjectInfo(), 0) != 1 || steps->SaveProject(project) != 1) {
    backup.Restore();
    return 0;
  }
  recent.add(project->GetProjectPath());
  return 1;
}

int CVRKProjectCommands::OnProjectSaveAs() {
  CVRKDocEntity* project = steps->GetActiveDocEntity();
  if (project == nullptr) return 0;
  // The library backs up the file the project came from once the new name
  // is chosen: a save under it that fails leaves that backup as it stood.
  kv::ProjectBackupGuard backup(project->GetProjectPath());
  if (library->ProjectSaveAs(project->GetProjectInfo(), 0) != 1 || steps->SaveProjectAs(project) != 1) {
    backup.Restore();
    return 0;
  }
  // Read again instead of reusing the path given to the guard, because Save As may have changed
  // it.
  recent.add(project->GetProjectPath());
  return 1;
}

int CVRKProjectCommands::OnProjectClose() {
  CVRKDocEntity* project = steps->GetActiveDocEntity();
  if (project == nullptr) return 0;
  // Passing the project's own id limits the question to it; other modified projects are left
  // alone.
  if (steps->SaveModifiedProjects(project->GetProjectID()) != 1) return 0;
  return steps->CloseProject(project);
}

int CVRKProjectCommands::OnCloseAllProjects() {
  if (steps->SaveModifiedProjects(-1) != 1) return 0;
  return steps->CloseAllProjects(1, 0, 0);
}

int CVRKProjectCommands::SaveAllModified() {
  if (steps->SaveModifiedProjects(-1) != 1) return 0;
  // The result is not used: once the save question is answered with 1, the exit goes ahead.
  // OnCloseAllProjects does return it.
  steps->CloseAllProjects(1, 0, 0);
  return 1;
}

// ---------------------------------------------------------------------------
// Recent projects

int CVRKProjectCommands::OnRecentProject(int index) {
  const QString path = recent.path(index);
  const QFileInfo file(path.isEmpty() ? QString() : kv::resolvePath(path));
  // An index without an entry gives an empty path and ends in the same message as a file that is
  // gone.
  if (path.isEmpty() || !file.isFile()) {
    ShowCommandMessage(VRKKelvarionMessages::kRecentProjectMissing);
    return 0;
  }
  // OnProjectOpen copies these presets into the info it gives the library. The list's own path is
  // passed on, not the resolved one used for the file test.
  recentFileName = file.fileName();
  recentPathName = path;
  const int opened = OnProjectOpen();
  // Cleared whatever the result, or the next plain Open would start with this file preset. That is
  // why the result is held in `opened` first.
  recentFileName.clear();
  recentPathName.clear();
  return opened;
}

// ---------------------------------------------------------------------------
// Change of PLC type

int CVRKProjectCommands::OnChangePlcType() {
  CVRKDocEntity* project = steps->GetActiveDocEntity();
  if (project == nullptr || project->GetProgramContainer() == nullptr) {
    ShowCommandMessage(VRKKelvarionMessages::kNoActiveProject);
    return 0;
  }
  const CVRKProjectProperty& current = *project->GetProjectInfo()->property;
  // The dialog works on a separate info that starts with the current names, so cancelling leaves
  // the project's own property unchanged.
  auto info = std::make_unique<CVRKProjectInfo>();
  info->property->seriesName = current.seriesName;
  info->property->typeName = current.typeName;
  // Three outcomes: 1 is a choice made, 0 is a description that cannot be read and gets a message,
  // and any other value ends the command silently.
  const int changed = library->ChangePLCType(info.get(), project->GetSeriesCode(), project->GetTypeCode());
  if (changed == 0) {
    ShowCommandMessage(VRKKelvarionMessages::kChangeTypeFailed);
    return 0;
  }
  if (changed != 1) return 0;
  // The program is searched for motion instructions just when the new type has no motion. This
  // must come before RebuildForType, which starts closing windows.
  if (!kv::TypeHasMotion(info->property->typeCode)) {
    QString instruction;
    if (kv::FindMotionInstruction(project->GetProgramContainer()->GetDataCmt(), instruction)) {
      CVRKMessageStr messages;
      QString text;
      messages.VRKGetMessage(text, VRKKelvarionMessages::kMotionInstructionUsed);
      text.replace(QLatin1String("%s"), instruction);
      messages.VRKMessageBox(text, VRKMessageMessages::kCaption);
      return 0;
    }
  }
  return RebuildForType(std::move(info));
}

int CVRKProjectCommands::RebuildForType(std::unique_ptr<CVRKProjectInfo> info) {
  CVRKDocEntity* project = steps->GetActiveDocEntity();
  // The id and the old series are copied by value because they are needed after RebuildProject,
  // when `project` is no longer used.
  const int id = project->GetProjectID();
  const int oldSeries = project->GetSeriesCode();
  // A reference into `info`, valid until info.reset() below. The two codes are copied out because
  // InitParamData and the device map need them after that.
  const CVRKProjectProperty& chosen = *info->property;
  const int newSeries = chosen.seriesCode;
  const int newType = chosen.typeCode;

  // The connection and the windows hold the old objects.
  if (steps->GetConnectedProjectID() == id) steps->GetConnection()->Disconnect();
  if (project->CloseDocuments() == 0) {
    // A parameter window kept a value that is not valid; it stays open and
    // the project stays as it was.
    steps->OpenProjectDocument(id, CVRKDocManager::kProgram);
    return 0;
  }

  // The project's own property with the new controller, and the new
  // controller's description.
  const CVRKProjectInfo& old = *project->GetProjectInfo();
  // Starting from a copy of the whole property carries over the settings that do not depend on the
  // controller; the five fields that do are then overwritten.
  auto rebuiltInfo = std::make_unique<CVRKProjectInfo>();
  *rebuiltInfo->property = *old.property;
  rebuiltInfo->property->seriesCode = newSeries;
  rebuiltInfo->property->typeCode = newType;
  rebuiltInfo->property->seriesName = chosen.seriesName;
  rebuiltInfo->property->typeName = chosen.typeName;
  rebuiltInfo->property->deviceInfoPath = chosen.deviceInfoPath;
  // The new controller's description is handed over by swap, and what `info` receives in exchange
  // is dropped with it.
  std::swap(rebuiltInfo->deviceConfig, info->deviceConfig);
  rebuiltInfo->appCommands = std::move(info->appCommands);
  rebuiltInfo->SetNewProject(old.IsNewProject());
  info.reset();

  // On success the work goes on with `rebuilt`, and the program window is reopened by id, not
  // through the old pointer.
  CVRKDocEntity* rebuilt = steps->GetDocManager()->RebuildProject(project, std::move(rebuiltInfo));
  if (rebuilt == nullptr) {
    // The reader has told why; the project stays as it was.
    steps->OpenProjectDocument(id, CVRKDocManager::kProgram);
    return 0;
  }
  // The image is still in the old series' form: the parameter library reads
  // it with the series the map holds and writes it in the new one's form.
  CVRKDeviceContainer* map = rebuilt->GetDeviceContainer();
  // This order matters: old series first, then InitParamData, then the new codes. With the new
  // series set too early, the old image would be read in the wrong form.
  if (map != nullptr) map->m_nSeriesCode = oldSeries;
  rebuilt->InitParamData(newSeries, newType);
  if (map != nullptr) {
    // Without the library the map still takes the new controller.
    map->m_nSeriesCode = newSeries;
    map->m_nTypeCode = newType;
  }
  // The type change exists just in memory so far; the mark makes the save question cover it.
  rebuilt->SetModified(1);
  steps->CloseParameterWindow(CVRKDocManager::kParameter);
  steps->OnPlcTypeChanged();
  steps->OpenProjectDocument(id, CVRKDocManager::kProgram);
  return 1;
}
