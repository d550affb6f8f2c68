/*
 * Keeps the registry in use in one static slot, created on first access with a default that finds
 * no window. Installing null puts a new default there, so documentRegistry() can dereference the
 * slot without a check.
 */
#include "main/project/document_registry.h"

namespace kv {

namespace {

// Used while no registry is installed: no project has a window.
class NoDocuments : public DocumentRegistry {
 public:
  std::vector<QObject*> MnemonicEditors(int) override { return {}; }
  std::vector<ProjectLadderView*> LadderViews(int) override { return {}; }
  std::vector<QObject*> ParameterTabViews(int) override { return {}; }
  ProjectVariableView* FindVariableView(int) override { return nullptr; }
  QObject* FindProgramDocument(int) override { return nullptr; }
  QObject* FindProjectDocument(int) override { return nullptr; }
  int CloseDocumentFrame(QObject*) override { return 1; }
};

std::unique_ptr<DocumentRegistry>& registrySlot() {
  static std::unique_ptr<DocumentRegistry> registry = std::make_unique<NoDocuments>();
  return registry;
}

}  // namespace

std::unique_ptr<DocumentRegistry> setDocumentRegistry(std::unique_ptr<DocumentRegistry> registry) {
  // The caller becomes the owner of the previous registry; a reference taken earlier from
  // documentRegistry() stays valid only while that returned pointer is kept.
  std::unique_ptr<DocumentRegistry> previous = std::move(registrySlot());
  registrySlot() = registry ? std::move(registry) : std::make_unique<NoDocuments>();
  return previous;
}

DocumentRegistry& documentRegistry() { return *registrySlot(); }

}  // namespace kv
