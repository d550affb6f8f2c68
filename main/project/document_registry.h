#pragma once
// The windows of a project as the project object reaches them: the editors
// and views of its program document, its parameter tab views, its variable
// view, and every document that shows it. Documents and views hold only a
// project id; the registry finds them by it.
//
// The main window implements the registry over its MDI area and installs it
// at start-up. Until one is installed no window is found and nothing is
// closed, so a project also lives without any window.

#include <QString>

#include <memory>
#include <vector>

class CVRKDeviceEntity;
class QObject;

namespace kv {

// A ladder view of a program document.
class ProjectLadderView {
 public:
  virtual ~ProjectLadderView() = default;
  // The view's ladder editor window, as the object its messages go to and
  // the focused window is compared with.
  virtual QObject* GetEditorWindow() = 0;
  // Starts the debug display of its editor; hasFocus is 1 when that editor
  // is the program's focused one.
  virtual void StartDebugDisplay(int hasFocus) = 0;
  virtual void EndDebugDisplay() = 0;
};

// The variables and comments view of a project.
class ProjectVariableView {
 public:
  virtual ~ProjectVariableView() = default;
  // Rewrites the device's row, or appends one for it.
  virtual void UpdateDeviceRow(CVRKDeviceEntity* device) = 0;
  // Deletes the first row of the device.
  virtual void DeleteDeviceRow(CVRKDeviceEntity* device) = 0;
};

// The parameter window of a project, as the project asks it before a save,
// a download or an upload.
class ProjectParameterView {
 public:
  virtual ~ProjectParameterView() = default;
  // The MOTION form's questions; 0 without one.
  virtual int CheckMotionDownDataOption() = 0;
  virtual int MakeMotionData() = 0;
  // The MOTION and the high-speed counter form write back, where they exist.
  virtual void ReleaseMotionParamData() = 0;
  virtual void ReleaseSpeedCounterParamData() = 0;
};

// A document that keeps the id of the project it shows (its frames and
// views find the project, its connection and its windows by that id):
// when a save gives the project a new id, the registry hands it on here.
class ProjectIdHolder {
 public:
  virtual ~ProjectIdHolder() = default;
  virtual void TakeProjectID(int projectId) = 0;
};

// One document of the application that shows a project: its kind (1
// program, 2 parameters, 3 variables and comments, 4 monitoring, 5 used
// devices), its project id and its title.
struct ProjectDocument {
  QObject* document = nullptr;
  int kind = 0;
  int projectId = 0;
  QString title;
};

class DocumentRegistry {
 public:
  virtual ~DocumentRegistry() = default;

  // The documents of every project, in the order of the window tabs.
  virtual std::vector<ProjectDocument> ProjectDocuments() { return {}; }
  // Gives a document its project id (also the id the document keeps
  // itself, when it is a ProjectIdHolder) and title.
  virtual void SetDocumentProject(QObject* /*document*/, int /*projectId*/, const QString& /*title*/) {}
  // Closes every document of the application.
  virtual void CloseAllDocuments() {}
  // Creates a visible document of the kind for the project with the title;
  // a program document with `mnemonicTab` 1 shows its mnemonic tab. The
  // document, or null when none could be made.
  virtual QObject* OpenDocument(int /*kind*/, int /*projectId*/, const QString& /*title*/, int /*mnemonicTab*/) {
    return nullptr;
  }
  // Makes the first window tab of the kind that shows the project the
  // current one: 1, or 0 when there is none.
  virtual int ActivateDocument(int /*kind*/, int /*projectId*/) { return 0; }
  // Sends the close message to the first window tab that is a parameter
  // window.
  virtual void CloseFirstParameterWindow() {}

  // The editor windows of the instruction-list views of the project's
  // program document, as the targets of UM_COMM_START/_END,
  // UM_MONITOR_START/_END and UM_DEBUG_START/_END.
  virtual std::vector<QObject*> MnemonicEditors(int projectId) = 0;
  // The ladder views of the project's program document.
  virtual std::vector<ProjectLadderView*> LadderViews(int projectId) = 0;
  // The parameter tab views of the project, which take UM_PARAM_VIEW_REPARSE.
  virtual std::vector<QObject*> ParameterTabViews(int projectId) = 0;
  // The first parameter window of the project, or null when none is open.
  virtual ProjectParameterView* FindParameterView(int /*projectId*/) { return nullptr; }
  // The project's variable view, or null when none is open.
  virtual ProjectVariableView* FindVariableView(int projectId) = 0;
  // The program document of the project, or null.
  virtual QObject* FindProgramDocument(int projectId) = 0;
  // One open document of the project, of any kind (program, parameter,
  // monitoring, variable, used devices), or null when none is left.
  virtual QObject* FindProjectDocument(int projectId) = 0;
  // Sends the close message to the frame of a document FindProjectDocument
  // gave: 1 when the document is gone, 0 when its frame refused (a
  // parameter window whose form holds a value that is not valid).
  virtual int CloseDocumentFrame(QObject* document) = 0;
};

// Replaces the registry in use and returns the previous one; null restores
// the default, which finds no window.
std::unique_ptr<DocumentRegistry> setDocumentRegistry(std::unique_ptr<DocumentRegistry> registry);
DocumentRegistry& documentRegistry();

}  // namespace kv
