/*
 * Holds the open projects in one owning vector and takes each through building, saving, rebuilding
 * and closing. A project enters the list only after it has been built, so one that fails leaves no
 * entry behind. Replacing, rebuilding and removing call the projectGoing hook while the old object
 * still exists; pointers handed out earlier are dead after that. The tree, the library and the id
 * generator come from the caller or, where a link is null, from objects owned here. A save from
 * the closing question is wrapped in a guard that puts the backup copy back if the save fails.
 */
#include "main/project/VRKDocManager.h"

#include <QFile>

#include <algorithm>

#include "file_manager/core/VRKFileDialog.h"
#include "file_manager/core/VRKFileManagerCore.h"
#include "file_manager/core/VRKProjectInfo.h"
#include "foundation/messages/VRKMessageMessages.h"
#include "foundation/messages/VRKMessageStr.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "main/project/VRKDocEntity.h"
#include "main/project/VRKKelvarionMessages.h"
#include "main/project/VRKProjectFileFormat.h"
#include "main/project/document_registry.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/paths.h"

// ---------------------------------------------------------------------------
// The real services

namespace kv {

// The copy is read into memory here, so the guard must exist before the library call that may
// replace that copy. An empty project path leaves backupPath_ empty, which Restore takes as
// nothing to do.
ProjectBackupGuard::ProjectBackupGuard(const QString& projectPath) {
  const QString backup = projectPath.isEmpty() ? QString() : CVRKFileDialog::BackupPath(projectPath);
  if (backup.isEmpty()) return;
  backupPath_ = resolvePath(backup);
  QFile file(backupPath_);
  existed_ = file.exists();
  if (existed_ && file.open(QIODevice::ReadOnly)) bytes_ = file.readAll();
}

void ProjectBackupGuard::Restore() {
  if (backupPath_.isEmpty()) return;
  QFile file(backupPath_);
  // There was no copy at construction, so one found now came from the failed save and is removed.
  if (!existed_) {
    if (file.exists()) file.remove();
    return;
  }
  // The copy is compared first, so one that still holds its old bytes is not written again.
  if (file.open(QIODevice::ReadOnly) && file.readAll() == bytes_) return;
  file.close();
  projfile::WriteWhole(backupPath_, bytes_);
}

int DialogFreeFileLibrary::ProjectSave(CVRKProjectInfo* info, int write) {
  if (info == nullptr || info->GetFileName().isEmpty()) return 0;  // the save dialog, cancelled
  return filemgr::SaveNamedProject(info, write);
}

// With no dialog there is no name to choose, so the answer is the same as for a cancelled one. A
// new project answered with Yes in AskAndSave therefore stops the closing and stays open.
int DialogFreeFileLibrary::ProjectSaveAs(CVRKProjectInfo*, int) { return 0; }

int DialogFreeFileLibrary::ProjectCreate(CVRKProjectInfo* info, int seriesCode, int typeCode) {
  return FileMGR_ProjectCreate(info, seriesCode, typeCode);
}

int DialogFreeFileLibrary::ProjectNew(CVRKProjectInfo*) { return 0; }

int DialogFreeFileLibrary::ProjectOpen(CVRKProjectInfo* info) {
  if (info == nullptr || info->GetFileName().isEmpty()) return 0;  // the open dialog, cancelled
  return filemgr::OpenNamedProject(info);
}

int DialogFreeFileLibrary::ProjectImportNew(CVRKProjectInfo*) { return 0; }

int DialogFreeFileLibrary::ProjectImportOpen(CVRKProjectInfo*) { return 0; }

int DialogFreeFileLibrary::ChangePLCType(CVRKProjectInfo*, int, int) { return 2; }

int StandardIdRandom::Next() {
  // The classic linear congruential generator; 15 bits a value.
  state_ = state_ * 1103515245u + 12345u;
  // The low bits of such a generator repeat after short cycles, so the result is taken from bit 16
  // up. From state 1 the new state is 1103527590, and the value returned is 16838.
  return static_cast<int>((state_ >> 16) & 0x7FFF);
}

}  // namespace kv

// ---------------------------------------------------------------------------

CVRKDocManager::CVRKDocManager(kv::ProjectTree* tree, kv::ProjectFileLibrary* fileLibrary,
                               kv::ProjectIdRandom* idRandom)
    : explorer(tree), library(fileLibrary), random(idRandom) {
  // Each null link gets an object owned here, so the other methods call explorer, library and
  // random without testing for null.
  if (explorer == nullptr) {
    ownTree = std::make_unique<kv::NoProjectTree>();
    explorer = ownTree.get();
  }
  if (library == nullptr) {
    ownLibrary = std::make_unique<kv::DialogFreeFileLibrary>();
    library = ownLibrary.get();
  }
  if (random == nullptr) {
    ownRandom = std::make_unique<kv::StandardIdRandom>();
    random = ownRandom.get();
  }
}

// Defined here because the header only declares CVRKDocEntity, and deleting the projects needs the
// complete type.
CVRKDocManager::~CVRKDocManager() = default;

void CVRKDocManager::SetProjectTree(kv::ProjectTree* tree) {
  if (tree != nullptr) {
    explorer = tree;
  } else {
    // The owned tree is made on first need and kept, so switching back to it later reuses the same
    // object.
    if (!ownTree) ownTree = std::make_unique<kv::NoProjectTree>();
    explorer = ownTree.get();
  }
}

int CVRKDocManager::NewProjectID() {
  random->Seed(kv::currentTimeSeconds());
  const int tick = static_cast<int>(kv::tickCount() & 0xFFFF);
  for (;;) {
    const int r = random->Next() & 0x7FFF;
    // With r at most 0x7FFF the id never turns negative. For example, r = 0x41C6 and tick 0x1234
    // give 0x41C61234.
    const int id = (r << 16) | tick;
    // The tick is read once, so a retry changes only the upper half. Zero is kept out because
    // CreateProjectFromInfo takes id 0 as a request to draw one.
    if (id != 0 && FindProject(id) == nullptr) return id;
  }
}

CVRKDocEntity* CVRKDocManager::Append(std::unique_ptr<CVRKDocEntity> project) {
  // A project made after SetUndoCount gets the current depth here. The pointer returned below
  // stays good when the vector grows, since only the owning pointers move.
  if (CVRKLadderEntityContainer* program = project->GetProgramContainer()) program->SetUndoCount(undoCount);
  projects.push_back(std::move(project));
  return projects.back().get();
}

CVRKDocEntity* CVRKDocManager::AddNewProject(std::unique_ptr<CVRKProjectInfo> info) {
  if (!info) return nullptr;
  const int id = NewProjectID();
  auto project = std::make_unique<CVRKDocEntity>(this, id);
  project->SetProjectID(id);
  if (project->BuildProject(std::move(info)) != 1) return nullptr;
  return Append(std::move(project));
}

CVRKDocEntity* CVRKDocManager::AddSavedProject(std::unique_ptr<CVRKProjectInfo> info) {
  if (!info) return nullptr;
  const int id = NewProjectID();
  auto project = std::make_unique<CVRKDocEntity>(this, id);
  // A file the reader refused has shown its message; nothing stays open.
  if (project->BuildProject(std::move(info)) != 1) return nullptr;
  // Reading the file sets the id stored in its header, so the drawn id has to be set after the
  // build. Otherwise two copies of one file would be open under the same id.
  project->SetProjectID(id);
  return Append(std::move(project));
}

CVRKDocEntity* CVRKDocManager::ReplaceProjects(std::unique_ptr<CVRKProjectInfo> info) {
  // The hook runs for all projects before the first is deleted. The list is emptied before the new
  // file is read, so a refused file leaves no project open.
  if (projectGoing) {
    for (const auto& going : projects) projectGoing(going.get());
  }
  projects.clear();
  return AddSavedProject(std::move(info));
}

CVRKDocEntity* CVRKDocManager::CreateProjectFromInfo(int id, int seriesCode, int typeCode) {
  auto info = std::make_unique<CVRKProjectInfo>();
  if (library->ProjectCreate(info.get(), seriesCode, typeCode) != 1) return nullptr;
  // A nonzero id is taken as given. It must not belong to an open project, because FindProject
  // returns the first match.
  if (id == 0) id = NewProjectID();
  auto project = std::make_unique<CVRKDocEntity>(this, id);
  project->SetProjectID(id);
  if (project->BuildProject(std::move(info)) != 1) return nullptr;
  return Append(std::move(project));
}

CVRKDocEntity* CVRKDocManager::RebuildProject(CVRKDocEntity* project, std::unique_ptr<CVRKProjectInfo> info) {
  // Only addresses are compared, so the pointer is not followed until it is known to be in the
  // list.
  const auto it = std::find_if(projects.begin(), projects.end(),
                               [project](const auto& p) { return p.get() == project; });
  if (project == nullptr || it == projects.end() || !info) return nullptr;
  const int id = project->GetProjectID();
  QByteArray image;
  if (project->MakeProjectFileImage(kv::projfile::kVersionSave, id, image) != 1) {
    CVRKMessageStr().VRKMessageBox(VRKKelvarionMessages::kProjectFileWriteFailed, VRKMessageMessages::kCaption);
    return nullptr;
  }
  auto rebuilt = std::make_unique<CVRKDocEntity>(this, id);
  if (rebuilt->BuildFromImage(std::move(info), image) != 1) return nullptr;
  rebuilt->SetProjectID(id);
  rebuilt->SetProjectName(project->GetProjectName());
  // The new object takes its place without passing through Append, so the undo depth is set here.
  if (CVRKLadderEntityContainer* program = rebuilt->GetProgramContainer()) program->SetUndoCount(undoCount);
  // Every step that can fail is done by now. The hook must not change the list, because `it`
  // points into it. The assignment that follows deletes the old object, so callers must go on with
  // the returned pointer.
  if (projectGoing) projectGoing(project);
  *it = std::move(rebuilt);
  return it->get();
}

int CVRKDocManager::SaveProject(CVRKDocEntity* project) {
  if (project == nullptr || project->GetProjectInfo() == nullptr) return 0;
  CVRKProjectInfo* info = project->GetProjectInfo();
  const int oldId = project->GetProjectID();
  const int newId = NewProjectID();
  // The header carries the new id; the project takes it only once written.
  if (project->SaveProjectDataWithId(QString(), newId) != 1) {
    // The information already holds the newly chosen name and path, while the project still has
    // the old ones, which it replaces only after a successful write.
    info->SetPathName(project->GetProjectPath());
    info->SetFileName(project->GetProjectName());
    return 0;
  }
  // The write looks up the open parameter view by the project's current id, so the id must not
  // change earlier. The documents carry the old id until the loop below moves them.
  project->SetProjectID(newId);
  explorer->RenameProject(newId);
  if (explorer->GetActiveProjectID() == oldId) explorer->SetActiveProjectID(newId);
  kv::DocumentRegistry& registry = kv::documentRegistry();
  for (const kv::ProjectDocument& document : registry.ProjectDocuments()) {
    if (document.projectId != oldId) continue;
    // The title is made without the star because the save has just cleared the modified state.
    registry.SetDocumentProject(document.document, newId, DocumentTitle(document.kind, project->GetProjectName(), 0));
  }
  return 1;
}

int CVRKDocManager::AskAndSave(CVRKDocEntity* project) {
  CVRKMessageStr messages;
  QString question;
  messages.VRKGetMessage(question, VRKKelvarionMessages::kSaveModifiedProject);
  question.replace(QLatin1String("%s"), project->GetProjectName());
  QString caption;
  messages.VRKGetMessage(caption, VRKMessageMessages::kCaption);
  const kv::Answer answer =
      kv::messageBoxService().show(question, caption, kv::Buttons::YesNoCancel, kv::Icon::Question);
  if (answer == kv::Answer::Cancel) return 0;
  // An answer other than Cancel or Yes goes on without saving, and the changes are lost when the
  // project closes.
  if (answer != kv::Answer::Yes) return 1;
  CVRKProjectInfo* info = project->GetProjectInfo();
  // A save that fails leaves the file's backup as it stood.
  kv::ProjectBackupGuard backup(project->GetProjectPath());
  const bool newProject = project->IsNewProject();
  const int chosen = newProject ? library->ProjectSaveAs(info, 0) : library->ProjectSave(info, 0);
  // A new project is written under a fresh id through SaveProject. One that has a file keeps its
  // id, and the empty path means its own file. If the library's answer is not 1, nothing is
  // written.
  const int saved = chosen != 1 ? 0 : (newProject ? SaveProject(project) : project->SaveProjectData(QString()));
  if (saved != 1) backup.Restore();
  return saved;
}

int CVRKDocManager::Close(CVRKDocEntity* project) {
  // The windows come first because they can refuse, and at that point the tree and the list are
  // untouched. The tree node needs the id, so it goes before RemoveProject deletes the object.
  if (project->CloseDocuments() == 0) return 0;
  explorer->CloseProject(project->GetProjectID());
  RemoveProject(project);
  return 1;
}

int CVRKDocManager::CloseProjects(int& closedGiven, int id, int ask, int onlyThis) {
  closedGiven = 0;
  // The targets are gathered first because Close erases from the list, which would break a loop
  // running over it.
  std::vector<CVRKDocEntity*> targets;
  for (const auto& project : projects) {
    if (!onlyThis || project->GetProjectID() == id) targets.push_back(project.get());
  }
  for (CVRKDocEntity* project : targets) {
    if (ask && project->IsModified() && AskAndSave(project) == 0) return 0;
    // The id is read before Close, which deletes the project.
    const int closedId = project->GetProjectID();
    // A stop here does not bring back projects closed earlier in the loop, so closedGiven can be 1
    // although the result is 0.
    if (Close(project) == 0) return 0;
    if (closedId == id) closedGiven = 1;
  }
  if (projects.empty()) kv::documentRegistry().CloseAllDocuments();
  return 1;
}

// Does not ask about unsaved changes; a caller that wants the question uses CloseProjects with
// `ask`.
int CVRKDocManager::CloseProject(CVRKDocEntity* project) {
  const auto it = std::find_if(projects.begin(), projects.end(),
                               [project](const auto& p) { return p.get() == project; });
  if (project == nullptr || it == projects.end()) {
    CVRKMessageStr().VRKMessageBox(VRKKelvarionMessages::kProjectNotOpen, VRKMessageMessages::kCaption);
    return 0;
  }
  if (Close(project) == 0) return 0;
  // The last project takes any document left over with it.
  if (projects.empty()) kv::documentRegistry().CloseAllDocuments();
  return 1;
}

int CVRKDocManager::RemoveProject(CVRKDocEntity* project) {
  const auto it = std::find_if(projects.begin(), projects.end(),
                               [project](const auto& p) { return p.get() == project; });
  if (project == nullptr || it == projects.end()) return 0;
  // The hook runs before the erase, while the project can still be read, and must leave the list
  // alone because `it` is used afterwards.
  if (projectGoing) projectGoing(project);
  projects.erase(it);
  return 1;
}

CVRKDocEntity* CVRKDocManager::FindProject(int id) const {
  for (const auto& project : projects) {
    if (project->GetProjectID() == id) return project.get();
  }
  return nullptr;
}

CVRKDocEntity* CVRKDocManager::GetAt(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return projects[static_cast<size_t>(index)].get();
}

CVRKAppCommand* CVRKDocManager::GetAppCommand(int id) const {
  const CVRKDocEntity* project = FindProject(id);
  return project != nullptr ? project->GetAppCommand() : nullptr;
}

CVRKDeviceContainer* CVRKDocManager::GetDeviceContainer(int id) const {
  const CVRKDocEntity* project = FindProject(id);
  return project != nullptr ? project->GetDeviceContainer() : nullptr;
}

void CVRKDocManager::AutoSave(int minutes) {
  // Zero or less turns auto-save off. The interval is the caller's argument; autoSaveMinutes is
  // not read here.
  if (minutes <= 0) return;
  for (const auto& project : projects) {
    if (project->IsModified()) project->AutoSaveIfDue(minutes);
  }
}

void CVRKDocManager::SetUndoCount(int count) {
  undoCount = count;
  for (const auto& project : projects) {
    if (CVRKLadderEntityContainer* program = project->GetProgramContainer()) program->SetUndoCount(count);
  }
}

QString CVRKDocManager::DocumentTitle(int kind, const QString& name, int modified) {
  const char* form = nullptr;
  switch (kind) {
    case kProgram: form = "Program( %1%2 )"; break;
    case kParameter: form = "Parameter( %1%2 )"; break;
    case kVariable: form = "Variable/Comment( %1%2 )"; break;
    case kMonitoring: form = "Monitoring( %1%2 )"; break;
    case kDevice: form = "Device( %1%2 )"; break;
    default: return QString();
  }
  // Both places are filled in one call, so a name that itself contains "%2" is left as it is. A
  // modified program named Pump gives "Program( Pump* )".
  return QString::fromLatin1(form).arg(name, modified ? QStringLiteral("*") : QString());
}

void CVRKDocManager::RefreshTitles() {
  kv::DocumentRegistry& registry = kv::documentRegistry();
  for (const kv::ProjectDocument& document : registry.ProjectDocuments()) {
    const CVRKDocEntity* project = FindProject(document.projectId);
    // A document whose id matches no open project keeps its title.
    if (project == nullptr) continue;
    const int modified = project->IsModified();
    // A program title that already shows the state stays as it is.
    if (document.kind == kProgram && document.title.contains(QLatin1Char('*')) == (modified != 0)) continue;
    registry.SetDocumentProject(document.document, document.projectId,
                                DocumentTitle(document.kind, project->GetProjectName(), modified));
  }
}
