/*
 * Keeps track of the project windows in an MDI area without a list of its own: lookups walk the
 * area's children afresh and read kind and project id from dynamic properties on the widget
 * inside. OpenDocument gets that widget from a factory, or makes a blank one, marks it and wraps
 * it in a child window. Lookups that need a frame's inner views also test the widget's class, so a
 * placeholder yields none. Closing goes through CloseChild, where a window may refuse and stay
 * open.
 */
#include "main/shell/ProjectWindows.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>

#include "VRKNmemonicEditor.h"
#include "main/project/VRKDocEntity.h"
#include "main/views/VRKTovicLadderView.h"
#include "main/views/VRKTovicNmemonicFormView.h"
#include "main/views/parameter_view.h"
#include "main/views/program_document.h"

// Marks itself with kind and project, so lookups recognise it however it came into the area. The
// palette's Window colour is painted only because auto-fill is switched on.
CVRKPlaceholderDocument::CVRKPlaceholderDocument(int kind, int projectId, QWidget* parent) : QWidget(parent) {
  setProperty(CVRKMdiDocumentRegistry::kKindProperty, kind);
  setProperty(CVRKMdiDocumentRegistry::kProjectProperty, projectId);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  setPalette(p);
}

QObject* CVRKMdiDocumentRegistry::OpenDocument(int kind, int projectId, const QString& title, int mnemonicTab) {
  QWidget* document = nullptr;
  // The kind's own factory is asked first; an empty one, or one that returns null, passes the
  // request on to the general factory.
  if (const auto it = kindFactories_.find(kind); it != kindFactories_.end() && it->second) {
    document = it->second(kind, projectId);
  }
  if (document == nullptr && factory_) {
    document = factory_(kind, projectId);
    // A parameter window that could not be made has said why; none opens.
    if (document == nullptr && kind == 2) return nullptr;
  }
  if (document == nullptr) document = new CVRKPlaceholderDocument(kind, projectId);
  // Set here whatever made the widget, so a factory need not do it. Without these marks the child
  // would read as kind 0 and the lookups by kind would miss it.
  document->setProperty(kKindProperty, kind);
  document->setProperty(kProjectProperty, projectId);
  document->setProperty(kMnemonicTabProperty, mnemonicTab);
  QMdiSubWindow* child = area_->addSubWindow(document);
  // Closing destroys the child together with the document inside it, so the pointer returned below
  // is good only while the window lives.
  child->setAttribute(Qt::WA_DeleteOnClose);
  child->setWindowTitle(title);
  if (kind == 2) {
    child->showMaximized();  // the parameter window opens maximised
  } else {
    child->show();
  }
  area_->setActiveSubWindow(child);
  return document;
}

// With several matches the one created first wins, as subWindowList() lists children in creation
// order by default.
int CVRKMdiDocumentRegistry::ActivateDocument(int kind, int projectId) {
  for (QMdiSubWindow* child : area_->subWindowList()) {
    if (DocumentKind(child) == kind && DocumentProject(child) == projectId) {
      area_->setActiveSubWindow(child);
      return 1;
    }
  }
  return 0;
}

void CVRKMdiDocumentRegistry::CloseFirstParameterWindow() {
  for (QMdiSubWindow* child : area_->subWindowList()) {
    if (DocumentKind(child) == 2) {
      CloseChild(child);
      return;
    }
  }
}

int CVRKMdiDocumentRegistry::DocumentKind(const QMdiSubWindow* child) {
  // A widget that never had the property gives an invalid QVariant, whose toInt() is 0; kind 0
  // therefore means "not a project document".
  return child != nullptr && child->widget() != nullptr ? child->widget()->property(kKindProperty).toInt() : 0;
}

int CVRKMdiDocumentRegistry::DocumentProject(const QMdiSubWindow* child) {
  return child != nullptr && child->widget() != nullptr ? child->widget()->property(kProjectProperty).toInt() : 0;
}

std::vector<kv::ProjectDocument> CVRKMdiDocumentRegistry::ProjectDocuments() {
  std::vector<kv::ProjectDocument> documents;
  for (QMdiSubWindow* child : area_->subWindowList()) {
    const int kind = DocumentKind(child);
    if (kind == 0) continue;
    documents.push_back({child->widget(), kind, DocumentProject(child), child->windowTitle()});
  }
  return documents;
}

void CVRKMdiDocumentRegistry::SetDocumentProject(QObject* document, int projectId, const QString& title) {
  QMdiSubWindow* child = ChildOf(document);
  // A document that is in no child is left wholly unchanged, its property included.
  if (child == nullptr) return;
  document->setProperty(kProjectProperty, projectId);
  // A document that keeps the id itself must be told as well, or it would go on using the old
  // project while the lookups report the new one.
  if (auto* holder = dynamic_cast<kv::ProjectIdHolder*>(document)) holder->TakeProjectID(projectId);
  child->setWindowTitle(title);
}

void CVRKMdiDocumentRegistry::CloseAllDocuments() {
  // subWindowList() returns a copy, so children may leave the area during the loop. One that
  // refuses to close does not stop the rest.
  for (QMdiSubWindow* child : area_->subWindowList()) CloseChild(child);
}

std::vector<QWidget*> CVRKMdiDocumentRegistry::MnemonicEditors(int projectId) {
  std::vector<QWidget*> editors;
  for (QMdiSubWindow* child : area_->subWindowList()) {
    auto* frame = dynamic_cast<CChildFrame*>(child->widget());
    if (frame == nullptr || DocumentProject(child) != projectId) continue;
    for (CVRKTovicNmemonicFormView* view : frame->MnemonicViews()) {
      if (view->GetNmemonicEditor() != nullptr) editors.push_back(view->GetNmemonicEditor());
    }
  }
  return editors;
}

std::vector<kv::ProjectLadderView*> CVRKMdiDocumentRegistry::LadderViews(int projectId) {
  std::vector<kv::ProjectLadderView*> views;
  for (QMdiSubWindow* child : area_->subWindowList()) {
    auto* frame = dynamic_cast<CChildFrame*>(child->widget());
    if (frame == nullptr || DocumentProject(child) != projectId) continue;
    for (CVRKTovicLadderView* view : frame->LadderViews()) views.push_back(view);
  }
  return views;
}

QObject* CVRKMdiDocumentRegistry::FindProgramDocument(int projectId) {
  for (QMdiSubWindow* child : area_->subWindowList()) {
    if (DocumentKind(child) == 1 && DocumentProject(child) == projectId) return child->widget();
  }
  return nullptr;
}

QObject* CVRKMdiDocumentRegistry::FindProjectDocument(int projectId) {
  for (QMdiSubWindow* child : area_->subWindowList()) {
    // The kind test matters for project 0: an unmarked widget also reads as project 0 and would
    // match without it.
    if (DocumentKind(child) != 0 && DocumentProject(child) == projectId) return child->widget();
  }
  return nullptr;
}

int CVRKMdiDocumentRegistry::CloseDocumentFrame(QObject* document) {
  QMdiSubWindow* child = ChildOf(document);
  // 1 means the document has no window now, also when it had none before; 0 means its window
  // refused to close.
  return child == nullptr || CloseChild(child) ? 1 : 0;
}

QMdiSubWindow* CVRKMdiDocumentRegistry::ChildOf(const QObject* document) const {
  if (document == nullptr) return nullptr;
  for (QMdiSubWindow* child : area_->subWindowList()) {
    if (child->widget() == document) return child;
  }
  return nullptr;
}

bool CVRKMdiDocumentRegistry::CloseChild(QMdiSubWindow* child) {
  // close() is false when the window's close event was ignored; the child then stays in the area.
  if (!child->close()) return false;
  // A closed child leaves the area at once (it is deleted later), so a
  // caller walking the documents does not find it again.
  if (area_->subWindowList().contains(child)) area_->removeSubWindow(child);
  return true;
}

// ---- Parameter windows ----

std::unique_ptr<kv::ParamLibraryAccess> CVRKMdiDocumentRegistry::MakeParamLibrary() const {
  // An empty factory function counts as not set and selects the plug-in loader.
  return paramLibraryFactory_ ? paramLibraryFactory_() : kv::MakePluginParamLibrary();
}

std::vector<QObject*> CVRKMdiDocumentRegistry::ParameterTabViews(int projectId) {
  std::vector<QObject*> views;
  for (QMdiSubWindow* child : area_->subWindowList()) {
    auto* frame = dynamic_cast<CChildFrameParam*>(child->widget());
    if (frame != nullptr && DocumentProject(child) == projectId) views.push_back(frame->GetView());
  }
  return views;
}

kv::ProjectParameterView* CVRKMdiDocumentRegistry::FindParameterView(int projectId) {
  for (QMdiSubWindow* child : area_->subWindowList()) {
    auto* frame = dynamic_cast<CChildFrameParam*>(child->widget());
    if (frame != nullptr && DocumentProject(child) == projectId) return frame->GetView();
  }
  return nullptr;
}
