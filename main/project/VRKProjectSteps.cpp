/*
 * Carries out the saving, opening, adding, closing and showing of projects, and keeps the list of
 * open projects, the project tree, the controller connection and the document windows in
 * agreement. The state the steps share is activeProjectId, where 0 means that no project is
 * active; closing can take that project away, so the closing paths settle the id again. Replacing
 * drops the connection, closes what is open, loads the project, hands it to the tree and only then
 * opens its program window; adding beside leaves the open projects and the connection alone. The
 * saving and loading steps return 1 when done and 0 when refused or cancelled.
 */
#include "main/project/VRKProjectSteps.h"

#include <vector>

#include "comm/VRKCommManager.h"
#include "comm/VRKOnline.h"
#include "file_manager/core/VRKProjectInfo.h"
#include "foundation/messages/VRKMessageMessages.h"
#include "foundation/messages/VRKMessageStr.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "main/project/VRKDocEntity.h"
#include "main/project/VRKDocManager.h"
#include "main/project/VRKKelvarionMessages.h"
#include "main/project/document_registry.h"
#include "platform/paths.h"
#include "platform/plugin_library.h"
#include "platform/wait_cursor.h"
#include "platform/window_messages.h"

namespace {

int Box(int number, kv::Buttons buttons = kv::Buttons::Ok, kv::Icon icon = kv::Icon::None) {
  return CVRKMessageStr().VRKMessageBox(number, VRKMessageMessages::kCaption, nullptr, buttons, icon);
}

int Box(const QString& text, kv::Buttons buttons = kv::Buttons::Ok, kv::Icon icon = kv::Icon::None) {
  return CVRKMessageStr().VRKMessageBox(text, VRKMessageMessages::kCaption, nullptr, buttons, icon);
}

// Box returns the answer as an int, so the answers it is compared with are converted once here.
constexpr int kAnswerYes = static_cast<int>(kv::Answer::Yes);
constexpr int kAnswerNo = static_cast<int>(kv::Answer::No);

}  // namespace

QString CVRKProjectSteps::SavedText(const QString& name) {
  return QStringLiteral("The project has been saved.( %1 )").arg(name);
}

QString CVRKProjectSteps::FailedText(const QString& name) {
  return QStringLiteral("Failed to save project( %1 )").arg(name);
}

// A null tree, library, connection or shell is replaced by an object owned here, so the methods
// below call through these pointers without checking them. The list of open projects has no such
// replacement and must be given.
CVRKProjectSteps::CVRKProjectSteps(CVRKDocManager* openProjects, kv::ProjectTree* projectTree,
                                   kv::ProjectFileLibrary* fileLibrary, kv::ProjectConnection* projectConnection,
                                   kv::ProjectShell* mainShell)
    : projects(openProjects), tree(projectTree), library(fileLibrary), connection(projectConnection),
      shell(mainShell) {
  if (tree == nullptr) {
    ownTree = std::make_unique<kv::NoProjectTree>();
    tree = ownTree.get();
  }
  if (library == nullptr) {
    ownLibrary = std::make_unique<kv::DialogFreeFileLibrary>();
    library = ownLibrary.get();
  }
  if (connection == nullptr) {
    ownConnection = std::make_unique<kv::NoConnection>();
    connection = ownConnection.get();
  }
  if (shell == nullptr) {
    ownShell = std::make_unique<kv::NoShell>();
    shell = ownShell.get();
  }
}

CVRKProjectSteps::~CVRKProjectSteps() = default;

// ---------------------------------------------------------------------------
// Lookups

CVRKDocEntity* CVRKProjectSteps::GetDocEntity(int projectId) const { return projects->FindProject(projectId); }

CVRKDocEntity* CVRKProjectSteps::GetActiveDocEntity() const { return projects->FindProject(activeProjectId); }

CVRKDeviceContainer* CVRKProjectSteps::GetDeviceContainer(int projectId) const {
  return projects->GetDeviceContainer(projectId);
}

CVRKAppCommand* CVRKProjectSteps::GetAppCommand(int projectId) const { return projects->GetAppCommand(projectId); }

int CVRKProjectSteps::GetProjectCount() const { return projects->GetCount(); }

void CVRKProjectSteps::SelectExplorerProject(int projectId) { tree->SelectProject(projectId); }

// 0 stands for no connection; a caller that must tell this from a real id checks the communication
// manager as well.
int CVRKProjectSteps::GetConnectedProjectID() const {
  const CVRKCommManager* comm = connection->GetCommManager();
  return comm != nullptr ? comm->GetProjectID() : 0;
}

void CVRKProjectSteps::Output(const QString& line) { shell->OutputLine(line); }

// The id is read before the connection is dropped and handed back, because the closing that
// follows still needs to know which project was connected.
int CVRKProjectSteps::Disconnect() {
  const int connectedId = GetConnectedProjectID();
  if (connection->GetCommManager() != nullptr) connection->Disconnect();
  return connectedId;
}

// An active project that is still open stays active; otherwise the first open one takes over, or 0
// when the list is empty.
void CVRKProjectSteps::SettleActiveProject() {
  if (projects->FindProject(activeProjectId) != nullptr) return;
  const CVRKDocEntity* first = projects->GetAt(0);
  activeProjectId = first != nullptr ? first->GetProjectID() : 0;
}

// Takes the tree's answer to ReselectActiveProject; 0 means the tree has no active project left.
void CVRKProjectSteps::KeepAProjectActive(int reselected) {
  if (reselected == 0) {
    // The tree's active project is gone: the one this side settles on takes
    // its place, or none when nothing is open.
    SettleActiveProject();
    // The tree's answer replaces the id, and it may differ from the one asked for. The settling
    // below then falls back to the first open project if the answer names none that is open.
    if (activeProjectId != 0) activeProjectId = tree->SelectProject(activeProjectId);
  }
  SettleActiveProject();
}

// ---------------------------------------------------------------------------
// Asking and saving

int CVRKProjectSteps::SaveModifiedProjects(int projectId) {
  // Nothing open means nothing to lose, so the caller may go on.
  if (projects->GetCount() == 0) return 1;
  // The list as it stands: a save may change ids, never the members.
  std::vector<CVRKDocEntity*> asked;
  for (int i = 0; i < projects->GetCount(); ++i) {
    CVRKDocEntity* project = projects->GetAt(i);
    // An id of -1 asks about every open project, any other id only about its own.
    if (projectId != -1 && project->GetProjectID() != projectId) continue;
    asked.push_back(project);
  }
  for (CVRKDocEntity* project : asked) {
    if (!project->IsModified()) continue;
    const QString question = QStringLiteral("Do you want to save %1 project? ").arg(project->GetProjectName());
    const int answer = Box(question, kv::Buttons::YesNoCancel, kv::Icon::Question);
    // No leaves this project unsaved and goes on to the next. Any answer but Yes and No stops the
    // whole round with 0, though projects saved earlier in the loop stay saved.
    if (answer == kAnswerNo) continue;
    if (answer != kAnswerYes) return 0;
    CVRKProjectInfo* info = project->GetProjectInfo();
    // A save that fails leaves the file's backup as it stood.
    kv::ProjectBackupGuard backup(project->GetProjectPath());
    if (project->IsNewProject()) {
      // The save dialog chooses the file; the whole file is written below.
      if (library->ProjectSaveAs(info, 0) != 1 || SaveProjectAs(project) != 1) {
        backup.Restore();
        return 0;
      }
    } else {
      // The library step comes first, and the project's own data is written only if that step
      // returned 1. If either one fails, the backup is put back and the remaining projects are not
      // asked about.
      if (library->ProjectSave(info, 0) != 1 || SaveProject(project) != 1) {
        backup.Restore();
        return 0;
      }
    }
  }
  return 1;
}

int CVRKProjectSteps::SaveProject(CVRKDocEntity* project) {
  if (project == nullptr) return 0;
  const int saved = project->SaveProjectData(QString());
  Output(saved == 1 ? SavedText(project->GetProjectName()) : FailedText(project->GetProjectName()));
  return saved == 1 ? 1 : 0;
}

int CVRKProjectSteps::SaveProjectAs(CVRKDocEntity* project) {
  if (project == nullptr) return 0;
  // Kept from before the save, which can give the project a new id; FollowProjectID needs both to
  // find what still refers to the old one.
  const int oldId = project->GetProjectID();
  // The file the dialog chose: a failed save gives the project its own path
  // and name back, and the report names the file that was not written.
  const CVRKProjectInfo* info = project->GetProjectInfo();
  // Read before the save, since a failure puts the old path back. The report uses the path, then
  // the file name, then the project name, whichever is first not empty.
  QString target = info != nullptr ? info->GetPathName() : QString();
  if (target.isEmpty() && info != nullptr) target = info->GetFileName();
  if (target.isEmpty()) target = project->GetProjectName();
  if (projects->SaveProject(project) != 1) {
    Output(FailedText(target));
    return 0;
  }
  FollowProjectID(oldId, project->GetProjectID());
  Output(SavedText(project->GetProjectName()));
  return 1;
}

// Moves the connection and the active id over to the new id. Without it both would name a project
// that FindProject no longer finds: with 5 saved as 9, an activeProjectId of 5 would look like no
// active project.
void CVRKProjectSteps::FollowProjectID(int oldId, int newId) {
  CVRKCommManager* comm = connection->GetCommManager();
  if (comm != nullptr && comm->GetProjectID() == oldId) {
    comm->SetProjectID(newId);
    // The controller keeps the id of the program it runs.
    if (comm->IsOnlineEditMode() || comm->IsDebugMode()) {
      if (CVRKOnline* online = comm->GetClassOnline()) {
        online->WriteComm(online->WriteProjectID(nullptr, shell->ReplyWindow(), newId, kv::UM_COMM_REPLY), 1);
      }
    }
  }
  if (activeProjectId == oldId) activeProjectId = newId;
}

// ---------------------------------------------------------------------------
// Replacing and adding

int CVRKProjectSteps::NewProject(std::unique_ptr<CVRKProjectInfo> info) { return ReplaceWith(std::move(info), 1); }

int CVRKProjectSteps::OpenProject(std::unique_ptr<CVRKProjectInfo> info) {
  kv::ScopedWaitCursor wait;
  return ReplaceWith(std::move(info), 0);
}

int CVRKProjectSteps::ReplaceWith(std::unique_ptr<CVRKProjectInfo> info, int isNew) {
  if (!info) return 0;
  const int connectedId = Disconnect();
  int closedGiven = 0;
  // The two zeros are the ask and connectedOnly arguments that CloseAllProjects passes on from its
  // caller, so this path does not request the question.
  const int closed = projects->CloseProjects(closedGiven, connectedId, 0, 0);
  const int reselected = tree->ReselectActiveProject();
  if (closed != 1) {
    // The old projects were not all given up, so one that is still open has to be active again.
    KeepAProjectActive(reselected);
    return 0;
  }
  activeProjectId = 0;
  // The output window's lines were the closed projects' (their program
  // checks, their saves): the project that takes their place starts it
  // afresh.
  shell->ClearOutput();
  // A file the reader refused has shown its message already.
  CVRKDocEntity* project = projects->ReplaceProjects(std::move(info));
  if (project == nullptr) return 0;
  // A new project has no saved state yet; marked as modified, it is asked about by
  // SaveModifiedProjects.
  if (isNew) project->SetModified(1);
  if (tree->ReplaceAll(project) != 1) {
    Box(isNew ? VRKKelvarionMessages::kNewProjectRefused : VRKKelvarionMessages::kOpenProjectRefused);
    // The project is taken out of the list again so that list and tree agree. The old projects are
    // closed by now, and activeProjectId stays at the 0 set above.
    projects->RemoveProject(project);
    return 0;
  }
  const int id = project->GetProjectID();
  activeProjectId = id;
  OpenProjectDocument(id, CVRKDocManager::kProgram);
  tree->SelectProject(id);
  return 1;
}

int CVRKProjectSteps::LoadNewProject(std::unique_ptr<CVRKProjectInfo> info) { return AddBeside(std::move(info), 1); }

int CVRKProjectSteps::LoadSavedProject(std::unique_ptr<CVRKProjectInfo> info) {
  kv::ScopedWaitCursor wait;
  return AddBeside(std::move(info), 0);
}

// Unlike ReplaceWith, this closes nothing and keeps the connection. A result of 1 means the
// project was loaded, not that it became the active one.
int CVRKProjectSteps::AddBeside(std::unique_ptr<CVRKProjectInfo> info, int isNew) {
  if (!info) return 0;
  CVRKDocEntity* project =
      isNew ? projects->AddNewProject(std::move(info)) : projects->AddSavedProject(std::move(info));
  if (project == nullptr) return 0;
  if (isNew) project->SetModified(1);
  const int added = isNew ? tree->AddProject(project) : tree->AddSavedProject(project);
  if (added != 1) {
    // A project the tree does not show would stay open unseen.
    projects->RemoveProject(project);
    return 0;
  }
  const int id = project->GetProjectID();
  OpenProjectDocument(id, CVRKDocManager::kProgram);
  if (connection->GetCommManager() != nullptr) return 1;  // the connected work keeps its project
  // The count already includes the project just added: at 1 it is alone and becomes active without
  // a question, from 2 on the user decides. No and Cancel both leave the active project as it is.
  const bool activate = projects->GetCount() == 1 ||
                        Box(VRKKelvarionMessages::kMakeLoadedActive, kv::Buttons::YesNoCancel,
                            kv::Icon::Question) == kAnswerYes;
  if (activate) {
    const int selected = tree->SelectProject(id);
    // A new project becomes active whatever the tree answers, a saved one only if the tree really
    // selected it.
    if (isNew || selected == id) activeProjectId = id;
  }
  return 1;
}

// ---------------------------------------------------------------------------
// Closing

int CVRKProjectSteps::CloseAllProjects(int disconnect, int ask, int connectedOnly) {
  int closeId = 0;
  if (disconnect) {
    closeId = Disconnect();
  } else {
    // The connection stays up here, but the closing still has to know which project it belongs to.
    closeId = GetConnectedProjectID();
  }
  int closedGiven = 0;
  const int result = projects->CloseProjects(closedGiven, closeId, ask, connectedOnly);
  int reselected = tree->ReselectActiveProject();
  // The tree gets a second try before KeepAProjectActive chooses a project for it.
  if (reselected == 0) reselected = tree->ReselectActiveProject();
  KeepAProjectActive(reselected);
  // Handed back only after the active project is settled, so the id is in order even when the
  // closing was refused partway.
  return result;
}

int CVRKProjectSteps::CloseProject(CVRKDocEntity* project) {
  // The connection is dropped only for a project that is in the list under its own id and is the
  // connected one. The manager is checked too because GetConnectedProjectID also gives 0 when
  // there is no connection.
  if (project != nullptr && projects->FindProject(project->GetProjectID()) == project &&
      GetConnectedProjectID() == project->GetProjectID() && connection->GetCommManager() != nullptr) {
    connection->Disconnect();
  }
  if (projects->CloseProject(project) != 1) return 0;
  const CVRKDocEntity* first = projects->GetAt(0);
  // The first open project becomes active even if the active one was not the one closed: with 3, 5
  // and 7 open and 7 active, closing 5 makes 3 active.
  activeProjectId = first != nullptr ? first->GetProjectID() : 0;
  if (activeProjectId != 0) tree->SelectProject(activeProjectId);
  return 1;
}

// ---------------------------------------------------------------------------
// Windows

int CVRKProjectSteps::OpenProjectDocument(int projectId, int kind) {
  CVRKDocEntity* project = projects->FindProject(projectId);
  if (project == nullptr || kind < CVRKDocManager::kProgram || kind > CVRKDocManager::kDevice) return 0;
  if (kind == CVRKDocManager::kParameter) {
    const QString name = project->GetParamLibraryName();
    // The parameter window depends on the project's parameter library, so a missing file is
    // reported here and no window is opened.
    if (!kv::PluginLibrary::fileExists(name)) {
      QString path = kv::PluginLibrary::filePathFor(name);
      // With no path found for the library, the message names the place beside the executable, so
      // the user still sees a full path.
      if (path.isEmpty()) path = kv::executableDirectory() + QLatin1Char('/') + name;
      Box(path + QStringLiteral(" The parameter dll file does not exist."));
      return 0;
    }
  }
  const QString title = CVRKDocManager::DocumentTitle(kind, project->GetProjectName(), project->IsModified());
  // Only the program window of a project not written in ladder language starts with 1; every other
  // window gets 0.
  const int mnemonicTab = kind == CVRKDocManager::kProgram && !project->IsLadderLanguage() ? 1 : 0;
  return kv::documentRegistry().OpenDocument(kind, projectId, title, mnemonicTab) != nullptr ? 1 : 0;
}

int CVRKProjectSteps::ActivateProjectDocument(int projectId, int kind) {
  return kv::documentRegistry().ActivateDocument(kind, projectId) != 0 ? 1 : 0;
}

int CVRKProjectSteps::OnActivateProject(int kind, int projectId) {
  // A window is opened only when there is none to bring forward, which avoids a second one for the
  // same project and kind. The result is 0 either way, so it tells nothing about success.
  if (ActivateProjectDocument(projectId, kind) == 0) OpenProjectDocument(projectId, kind);
  return 0;
}

int CVRKProjectSteps::OnVariableAdded(int projectId, CVRKDeviceEntity* device) {
  // An id that is no longer open is passed over silently.
  if (CVRKDocEntity* project = projects->FindProject(projectId)) project->AddVariableDevice(device);
  return 0;
}

int CVRKProjectSteps::OnVariableRemoved(int projectId, CVRKDeviceEntity* device) {
  if (CVRKDocEntity* project = projects->FindProject(projectId)) project->RemoveVariableDevice(device);
  return 0;
}

int CVRKProjectSteps::OnUsedDeviceWindow() {
  // The project must be both open and shown in the tree; either one missing means no window.
  if (GetActiveDocEntity() == nullptr || tree->HasProject(activeProjectId) == 0) return 0;
  if (ActivateProjectDocument(activeProjectId, CVRKDocManager::kDevice) == 1) return 1;
  return OpenProjectDocument(activeProjectId, CVRKDocManager::kDevice);
}

// ---------------------------------------------------------------------------
// For the change of PLC type

int CVRKProjectSteps::CloseParameterWindow(int kind) {
  if (kind != CVRKDocManager::kParameter) return 0;
  // No project id is given, so this closes the first parameter window the registry finds,
  // whichever project it belongs to.
  kv::documentRegistry().CloseFirstParameterWindow();
  return 1;
}

int CVRKProjectSteps::OnPlcTypeChanged() {
  // The tree is refreshed before the message, so it is up to date by the time the work is reported
  // as completed.
  tree->RefreshProjects();
  Box(QStringLiteral("The PLC type changing work has been completed."));
  return 1;
}
