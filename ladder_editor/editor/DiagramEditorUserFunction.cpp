// The ladder editor's registration of a user-defined function: the selected
// cells (kv::LadderFind picks them) go to the registration dialog.

#include <QWidget>

#include "foundation/device_map/ObArray.h"
#include "foundation/messages/VRKMessageMessages.h"
#include "foundation/messages/VRKMessageStr.h"
#include "ladder_editor/editor/DiagramEditor.h"
#include "ladder_editor/editor/LadderFind.h"
#include "ladder_editor/editor/VRKLadderAddUserFunctionDialog.h"
#include "ladder_editor/mnemonic/VRKTovicLadderEditorMessages.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"

namespace {

// The message box is parented to the owner window, and its answer is passed back;
// AddUserLibraryFunction, which only informs the user, ignores it.
int UserFunctionMessage(QWidget* owner, int id) {
  const CVRKMessageStr messages;
  return messages.VRKMessageBox(id, VRKMessageMessages::kCaption, owner);
}

}  // namespace

// Fills the caller's array with the program's own cells and returns LadderFind's result. It gives
// 0 without an array or a program, which AddUserLibraryFunction treats like an empty selection.
int CDiagramEditor::GetUserFunctionObjectList(CObArray* cells) {
  if (cells == nullptr || m_pContainer == nullptr) return 0;
  return kv::LadderFind(m_pContainer).UserFunctionCells(*cells, m_sel.m_lineSelection == 1);
}

// The dialog gets a null device map when no program is attached. The result array lives only for
// this call, so the caller learns nothing but the dialog's closing code.
int CDiagramEditor::RunUserFunctionDialog(CObArray* cells) {
  CVRKLadderAddUserFunctionDialog dialog(this);
  CObArray result;
  dialog.SetUp(m_pContainer != nullptr ? m_pContainer->GetDeviceContainer() : nullptr, &result, cells);
  return dialog.DoModal();
}

void CDiagramEditor::AddUserLibraryFunction() {
  CObArray cells;
  if (GetUserFunctionObjectList(&cells) == 0) {
    UserFunctionMessage(this, VRKTovicLadderEditorMessages::kNothingToRegister);
    return;
  }
  // Every closing code other than kIdOk, a cancel included, brings up the message.
  if (RunUserFunctionDialog(&cells) != CVRKLadderAddUserFunctionDialog::kIdOk)
    UserFunctionMessage(this, VRKTovicLadderEditorMessages::kRegistrationNotCompleted);
  // The cells are the program's: the array only names them.
  cells.RemoveAll();
}
