#pragma once
// Property dialogs for tests: a factory that makes recording dialogs, and a
// guard that installs it for a scope.

#include <functional>
#include <memory>
#include <vector>

#include "ladder_editor/model/PropertyDialog.h"

namespace kv::testing {

// What one dialog was given and did.
struct PropertyDialogRecord {
  unsigned int createdFor = 0;  // the template asked of the factory
  CDiagramEntity* cell = nullptr;
  unsigned int templateId = 0;
  QWidget* parent = nullptr;
  CVRKDeviceContainer* deviceMap = nullptr;
  CObArray* cells = nullptr;
  CVRKUserFuncEntity** function = nullptr;
  CObArray* second = nullptr;
  int isNew = -1;
  int runs = 0;
  int refreshes = 0;  // SetValues calls
};

class FakePropertyDialogFactory : public PropertyDialogFactory {
 public:
  std::unique_ptr<PropertyDialog> CreatePropertyDialog(unsigned int templateId) override;

  // The exit code every dialog gives.
  int exitCode = 1;
  // Runs inside DoModal, while the dialog is open.
  std::function<void(PropertyDialog*)> whileOpen;
  // Templates the factory has no dialog for (it answers null).
  std::vector<unsigned int> refused;
  // One record per dialog made, in order; they outlive the dialogs.
  std::vector<std::shared_ptr<PropertyDialogRecord>> dialogs;
};

// Installs a FakePropertyDialogFactory for the lifetime of the object and
// puts the previous factory back afterwards.
class ScopedPropertyDialogFactory {
 public:
  ScopedPropertyDialogFactory();
  ~ScopedPropertyDialogFactory();
  ScopedPropertyDialogFactory(const ScopedPropertyDialogFactory&) = delete;
  ScopedPropertyDialogFactory& operator=(const ScopedPropertyDialogFactory&) = delete;

  FakePropertyDialogFactory* operator->() { return factory_; }
  FakePropertyDialogFactory& operator*() { return *factory_; }

 private:
  FakePropertyDialogFactory* factory_;
  std::unique_ptr<PropertyDialogFactory> previous_;
};

}  // namespace kv::testing
