#pragma once
// The main window's windows of a project: CVRKMdiDocumentRegistry finds a
// project's documents among the children of the MDI area and opens a child
// per kind, an empty placeholder for a kind no factory makes, that carries
// kind, project id and title.
//
// A document is the widget inside an MDI child; it names its kind and
// project with the two properties below, so the registry finds any
// document that sets them, placeholder or not.

#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "main/project/document_registry.h"
#include "main/project/project_services.h"

class CVRKDocEntity;
namespace kv {
class ParamLibraryAccess;
}
class QMdiArea;
class QMdiSubWindow;

// An empty document of one kind for one project.
class CVRKPlaceholderDocument : public QWidget {
 public:
  CVRKPlaceholderDocument(int kind, int projectId, QWidget* parent = nullptr);
};

class CVRKMdiDocumentRegistry : public kv::DocumentRegistry {
 public:
  // The dynamic properties a document carries.
  static constexpr const char* kKindProperty = "documentKind";
  static constexpr const char* kProjectProperty = "projectId";
  // 1 when a program document is to show its mnemonic tab.
  static constexpr const char* kMnemonicTabProperty = "mnemonicTab";

  explicit CVRKMdiDocumentRegistry(QMdiArea* area) : area_(area) {}

  // Makes the document of a kind for a project; null leaves the kind to
  // the placeholder. The document classes of the project windows plug in
  // here.
  using DocumentFactory = std::function<QWidget*(int kind, int projectId)>;
  void SetDocumentFactory(DocumentFactory factory) { factory_ = std::move(factory); }
  // The factory of one kind, asked before the general one.
  void SetKindFactory(int kind, DocumentFactory factory) { kindFactories_[kind] = std::move(factory); }

  // Opens a new child with the document of the kind for the project (a
  // placeholder unless the factory makes one), marks it with kind and
  // project, and brings it to the front; returns the document.
  QObject* OpenDocument(int kind, int projectId, const QString& title, int mnemonicTab) override;
  // Brings the first child of the kind and project to the front; 0 when
  // there is none.
  int ActivateDocument(int kind, int projectId) override;
  void CloseFirstParameterWindow() override;
  // The kind of the document inside the child (0 for none or another widget).
  static int DocumentKind(const QMdiSubWindow* child);
  static int DocumentProject(const QMdiSubWindow* child);

  std::vector<kv::ProjectDocument> ProjectDocuments() override;
  void SetDocumentProject(QObject* document, int projectId, const QString& title) override;
  void CloseAllDocuments() override;
  // The editors and views of the project's program windows.
  std::vector<QObject*> MnemonicEditors(int projectId) override;
  std::vector<kv::ProjectLadderView*> LadderViews(int projectId) override;
  std::vector<QObject*> ParameterTabViews(int projectId) override;
  kv::ProjectParameterView* FindParameterView(int projectId) override;
  // Parameter window: how its view loads the parameter library (the plug-in
  // loader unless a test sets its own).
  using ParamLibraryFactory = std::function<std::unique_ptr<kv::ParamLibraryAccess>()>;
  void SetParamLibraryFactory(ParamLibraryFactory factory) { paramLibraryFactory_ = std::move(factory); }
  std::unique_ptr<kv::ParamLibraryAccess> MakeParamLibrary() const;
  // The view of the project's variable window (MainFrmVariables.cpp).
  kv::ProjectVariableView* FindVariableView(int projectId) override;
  QObject* FindProgramDocument(int projectId) override;
  QObject* FindProjectDocument(int projectId) override;
  int CloseDocumentFrame(QObject* document) override;

 private:
  QMdiSubWindow* ChildOf(const QObject* document) const;
  // Closes the child; true when it went.
  bool CloseChild(QMdiSubWindow* child);

  QMdiArea* area_;  // the main window's
  DocumentFactory factory_;
  std::map<int, DocumentFactory> kindFactories_;
  ParamLibraryFactory paramLibraryFactory_;
};
