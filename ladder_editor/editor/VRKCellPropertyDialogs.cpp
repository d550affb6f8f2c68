/*
 * Chooses which property dialog a ladder cell opens: each known template id yields a newly made
 * dialog owned by the caller, and installing the factory makes this choice the one used across the
 * process.
 */
#include "ladder_editor/editor/VRKCellPropertyDialogs.h"

#include "ladder_editor/editor/VRKLadderAppcmdPropertyDialog.h"
#include "ladder_editor/editor/VRKLadderLadderPropertyDialog.h"
#include "ladder_editor/editor/VRKLadderUserFunctionPropertyDialog.h"

std::unique_ptr<PropertyDialog> CVRKCellPropertyDialogFactory::CreatePropertyDialog(unsigned int templateId) {
  switch (templateId) {
    case CVRKLadderLadderPropertyDialog::kTemplateId:
      return std::make_unique<CVRKLadderLadderPropertyDialog>();
    case CVRKLadderAppcmdPropertyDialog::kTemplateId:
      return std::make_unique<CVRKLadderAppcmdPropertyDialog>();
    case CVRKLadderUserFunctionPropertyDialog::kTemplateId:
      return std::make_unique<CVRKLadderUserFunctionPropertyDialog>();
    default:
      return nullptr;
  }
}

// The replaced factory passes to the caller, so ignoring the return value destroys it.
std::unique_ptr<PropertyDialogFactory> InstallCellPropertyDialogs() {
  return SetPropertyDialogFactory(std::make_unique<CVRKCellPropertyDialogFactory>());
}
