#pragma once
// The property dialogs of the ladder cells: a factory that makes the device
// input dialog (template 9000), the application-instruction dialog
// (9010) and the function list of user-function cells (9020), and its
// installation as the process-wide factory that the cells' ShowProperties
// asks. The program installs it once at start-up.

#include <memory>

#include "ladder_editor/model/PropertyDialog.h"

class CVRKCellPropertyDialogFactory : public PropertyDialogFactory {
 public:
  // A new dialog of the template; null for another template.
  std::unique_ptr<PropertyDialog> CreatePropertyDialog(unsigned int templateId) override;
};

// Installs a CVRKCellPropertyDialogFactory; returns the factory it replaces.
std::unique_ptr<PropertyDialogFactory> InstallCellPropertyDialogs();
