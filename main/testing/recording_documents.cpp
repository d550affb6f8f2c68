/*
 * Stands in for the program's windows and document registry, writing down requests so a test can
 * compare them afterwards. Documents are listed twice, by project id in `projects` and flat in
 * `all`: opening enters both and closing clears both, while retitling and activation use `all`
 * alone. ScopedDocuments puts the registry in place and hands the former one back at its end.
 */
#include "main/testing/recording_documents.h"

#include <algorithm>

namespace kv::testing {

bool RecordingEditor::event(QEvent* e) {
  if (e->type() != WindowMessageEvent::eventType()) return QObject::event(e);
  const auto* m = static_cast<WindowMessageEvent*>(e);
  received.push_back({m->message(), m->wParam(), m->lParam()});
  e->accept();
  return true;
}

int RecordingEditor::count(int message) const {
  return static_cast<int>(std::count_if(received.begin(), received.end(),
                                        [message](const Message& m) { return m.message == message; }));
}

void RecordingLadderView::StartDebugDisplay(int hasFocus) {
  calls << QStringLiteral("StartDebugDisplay(%1)").arg(hasFocus);
}

void RecordingLadderView::EndDebugDisplay() { calls << QStringLiteral("EndDebugDisplay()"); }

QObject* RecordingDocuments::FindProjectDocument(int projectId) {
  // An id not seen before gets an empty project from operator[], so the answer is null.
  const std::vector<QObject*>& documents = projects[projectId].documents;
  return documents.empty() ? nullptr : documents.front();
}

int RecordingDocuments::CloseDocumentFrame(QObject* document) {
  // Noted before the refusal check, so a refused close is recorded too, with both lists unchanged.
  closeRequests.push_back(document);
  if (refusing.count(document) != 0) return 0;
  // Only pointers are dropped; a document made by OpenDocument stays owned by `opened` and remains
  // valid.
  for (auto& [id, project] : projects) std::erase(project.documents, document);
  std::erase_if(all, [document](const ProjectDocument& entry) { return entry.document == document; });
  return 1;
}

ScopedDocuments::ScopedDocuments() {
  auto documents = std::make_unique<RecordingDocuments>();
  // Must be taken before the move, which leaves `documents` null.
  documents_ = documents.get();
  previous_ = setDocumentRegistry(std::move(documents));
}

ScopedDocuments::~ScopedDocuments() { setDocumentRegistry(std::move(previous_)); }

void RecordingDocuments::SetDocumentProject(QObject* document, int projectId, const QString& title) {
  titlesSet << title;
  for (ProjectDocument& entry : all) {
    if (entry.document != document) continue;
    entry.projectId = projectId;
    entry.title = title;
  }
}

QObject* RecordingDocuments::OpenDocument(int kind, int projectId, const QString& title, int mnemonicTab) {
  windowCalls << QStringLiteral("Open(%1,%2,%3,%4)").arg(kind).arg(projectId).arg(title).arg(mnemonicTab);
  if (refuseOpen) return nullptr;
  opened.push_back(std::make_unique<QObject>());
  QObject* document = opened.back().get();
  all.push_back({document, kind, projectId, title});
  projects[projectId].documents.push_back(document);
  return document;
}

int RecordingDocuments::ActivateDocument(int kind, int projectId) {
  windowCalls << QStringLiteral("Activate(%1,%2)").arg(kind).arg(projectId);
  // A document a test put only into `projects` is not found here.
  for (const ProjectDocument& document : all) {
    if (document.kind == kind && document.projectId == projectId) return 1;
  }
  return 0;
}

}  // namespace kv::testing
