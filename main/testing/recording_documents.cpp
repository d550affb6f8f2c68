#include "main/testing/recording_documents.h"

#include <algorithm>

namespace kv::testing {

bool RecordingEditor::event(QEvent* e) {
  if (e->type() != WindowMessageEvent::eventType()) return QWidget::event(e);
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
  const std::vector<QObject*>& documents = projects[projectId].documents;
  return documents.empty() ? nullptr : documents.front();
}

void RecordingDocuments::CloseDocumentFrame(QObject* document) {
  closeRequests.push_back(document);
  if (refusing.count(document) != 0) return;
  for (auto& [id, project] : projects) std::erase(project.documents, document);
}

ScopedDocuments::ScopedDocuments() {
  auto documents = std::make_unique<RecordingDocuments>();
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

}  // namespace kv::testing
