/*
 * Makes dialogs that show nothing and write what they are given into a record shared with the
 * factory, so a test can read it after the dialog is gone. The scope guard swaps the factory in
 * and out through SetPropertyDialogFactory, so guards must end in the reverse order of their
 * creation.
 */
#include "ladder_editor/testing/fake_property_dialog.h"

#include <algorithm>

namespace kv::testing {

namespace {

class FakePropertyDialog : public PropertyDialog {
 public:
  FakePropertyDialog(FakePropertyDialogFactory& factory, std::shared_ptr<PropertyDialogRecord> record)
      : factory_(factory), record_(std::move(record)) {}

  void SetEntity(CDiagramEntity* cell) override { record_->cell = cell; }
  void SetEditContext(unsigned int templateId, QWidget* parent, CVRKDeviceContainer* deviceMap, CObArray* cells,
                      CVRKUserFuncEntity** function, CObArray* second, int isNew) override {
    record_->templateId = templateId;
    record_->parent = parent;
    record_->deviceMap = deviceMap;
    record_->cells = cells;
    record_->function = function;
    record_->second = second;
    record_->isNew = isNew;
  }
  int DoModal() override {
    ++record_->runs;
    // Runs before exitCode is read, so the callback can still choose this dialog's result.
    if (factory_.whileOpen) factory_.whileOpen(this);
    return factory_.exitCode;
  }
  void SetValues() override { ++record_->refreshes; }

 private:
  // A reference, so a dialog must not be run after its factory is destroyed.
  FakePropertyDialogFactory& factory_;
  std::shared_ptr<PropertyDialogRecord> record_;
};

}  // namespace

std::unique_ptr<PropertyDialog> FakePropertyDialogFactory::CreatePropertyDialog(unsigned int templateId) {
  // A refused template leaves no record in `dialogs`.
  if (std::find(refused.begin(), refused.end(), templateId) != refused.end()) return nullptr;
  auto record = std::make_shared<PropertyDialogRecord>();
  record->createdFor = templateId;
  dialogs.push_back(record);
  return std::make_unique<FakePropertyDialog>(*this, record);
}

ScopedPropertyDialogFactory::ScopedPropertyDialogFactory() {
  auto factory = std::make_unique<FakePropertyDialogFactory>();
  // Taken before the move, which leaves the local pointer null.
  factory_ = factory.get();
  previous_ = SetPropertyDialogFactory(std::move(factory));
}

ScopedPropertyDialogFactory::~ScopedPropertyDialogFactory() { SetPropertyDialogFactory(std::move(previous_)); }

}  // namespace kv::testing
