#pragma once
// For tests of the project object: windows that record what they are told,
// and a document registry that finds them by project id.
//
//   kv::testing::ScopedDocuments documents;        // installed while it lives
//   RecordingEditor editor;
//   documents->projects[7].mnemonicEditors = {&editor};
//   project.SetMonitorMode(1);
//   EXPECT_EQ(editor.count(kv::UM_MONITOR_START), 1);

#include <QObject>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "main/project/document_registry.h"
#include "platform/window_messages.h"

namespace kv::testing {

// An editor window that records the numbered messages it receives.
class RecordingEditor : public QObject {
 public:
  struct Message {
    int message;
    quintptr wParam;
    qintptr lParam;
  };

  bool event(QEvent* e) override;
  int count(int message) const;

  std::vector<Message> received;
};

// A ladder view over an editor window; records its debug-display calls as
// "StartDebugDisplay(1)" and "EndDebugDisplay()".
class RecordingLadderView : public ProjectLadderView {
 public:
  explicit RecordingLadderView(QObject* editorWindow) : editor(editorWindow) {}
  QObject* GetEditorWindow() override { return editor; }
  void StartDebugDisplay(int hasFocus) override;
  void EndDebugDisplay() override;

  QObject* editor;
  QStringList calls;
};

// A variable view; records "Update" or "Delete" with the device.
class RecordingVariableView : public ProjectVariableView {
 public:
  struct Call {
    QString what;
    CVRKDeviceEntity* device;
  };
  void UpdateDeviceRow(CVRKDeviceEntity* device) override { calls.push_back({QStringLiteral("Update"), device}); }
  void DeleteDeviceRow(CVRKDeviceEntity* device) override { calls.push_back({QStringLiteral("Delete"), device}); }

  std::vector<Call> calls;
};

// The windows of each project id, as the test sets them up. Closing a
// document removes it from its project's documents unless its frame is
// listed in `refusing`.
class RecordingDocuments : public DocumentRegistry {
 public:
  struct Project {
    std::vector<QObject*> mnemonicEditors;
    std::vector<ProjectLadderView*> ladderViews;
    std::vector<QObject*> parameterViews;
    ProjectVariableView* variableView = nullptr;
    QObject* programDocument = nullptr;
    std::vector<QObject*> documents;
  };

  std::vector<QObject*> MnemonicEditors(int projectId) override { return projects[projectId].mnemonicEditors; }
  std::vector<ProjectLadderView*> LadderViews(int projectId) override { return projects[projectId].ladderViews; }
  std::vector<QObject*> ParameterTabViews(int projectId) override { return projects[projectId].parameterViews; }
  ProjectVariableView* FindVariableView(int projectId) override { return projects[projectId].variableView; }
  QObject* FindProgramDocument(int projectId) override { return projects[projectId].programDocument; }
  QObject* FindProjectDocument(int projectId) override;
  int CloseDocumentFrame(QObject* document) override;
  std::vector<ProjectDocument> ProjectDocuments() override { return all; }
  // Sets the entry of the document in `all`; records the title.
  void SetDocumentProject(QObject* document, int projectId, const QString& title) override;
  void CloseAllDocuments() override { ++closeAll; }
  // A new document object (owned here) entered in `all` and in the
  // project's documents; records "Open(kind,id,title,mnemonicTab)". Gives
  // null while `refuseOpen` is set.
  QObject* OpenDocument(int kind, int projectId, const QString& title, int mnemonicTab) override;
  // Records "Activate(kind,id)"; 1 when `all` holds a document of the kind
  // for the project.
  int ActivateDocument(int kind, int projectId) override;
  // Records "CloseParameterWindow()".
  void CloseFirstParameterWindow() override { windowCalls << QStringLiteral("CloseParameterWindow()"); }

  std::map<int, Project> projects;
  std::set<QObject*> refusing;
  std::vector<QObject*> closeRequests;  // in order
  // Every document of the application, for the title and id operations.
  std::vector<ProjectDocument> all;
  QStringList titlesSet;
  int closeAll = 0;
  // Opening, fronting and closing windows, in order.
  QStringList windowCalls;
  bool refuseOpen = false;
  std::vector<std::unique_ptr<QObject>> opened;
};

// Installs a RecordingDocuments for the lifetime of the object.
class ScopedDocuments {
 public:
  ScopedDocuments();
  ~ScopedDocuments();
  ScopedDocuments(const ScopedDocuments&) = delete;
  ScopedDocuments& operator=(const ScopedDocuments&) = delete;

  RecordingDocuments* operator->() { return documents_; }
  RecordingDocuments& operator*() { return *documents_; }

 private:
  RecordingDocuments* documents_;
  std::unique_ptr<DocumentRegistry> previous_;
};

}  // namespace kv::testing
