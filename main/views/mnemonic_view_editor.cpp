/*
 * Binds the MnemonicViewEditor interface to a real CVRKNmemonicEditor, so that
 * MnemonicViewCommands needs no knowledge of the window class. Calls pass straight through to n_
 * with their arguments and results unchanged; only HasClipboardData works out its own answer. No
 * method checks n_, so it must point to a live editor before any call.
 */
#include "main/views/mnemonic_view_editor.h"

#include "ladder_editor/editor/VRKNmemonicEditor.h"

namespace kv {

void NmemonicViewEditorOps::SetParentView(QWidget* view) { n_->SetParentView(view); }
void NmemonicViewEditorOps::SetLadderEntityContainer(CVRKLadderEntityContainer* container) {
  n_->SetLadderEntityContainer(container);
}
void NmemonicViewEditorOps::SetDeviceContainer(CVRKDeviceContainer* devices) { n_->SetDeviceContainer(devices); }
void NmemonicViewEditorOps::SetAppCommand(CVRKAppCommand* catalogue) { n_->SetAppCommand(catalogue); }
void NmemonicViewEditorOps::SetClipboardPtr(CObArray* clipboard) { n_->SetClipboardPtr(clipboard); }
void NmemonicViewEditorOps::SetTovicDocument(QObject* document) { n_->SetTovicDocument(document); }
void NmemonicViewEditorOps::SetLadderEditor(CVRKLadderEditor* editor) { n_->SetLadderEditor(editor); }
void NmemonicViewEditorOps::SetEditorInsertMode(int mode) { n_->SetEditorInsertMode(mode); }

void NmemonicViewEditorOps::OnEditCut() { n_->OnEditCut(); }
void NmemonicViewEditorOps::OnEditCopy() { n_->OnEditCopy(); }
void NmemonicViewEditorOps::OnEditPaste() { n_->OnEditPaste(); }
// Reached by kDeleteRows, whereas OnEditErase below serves kDeleteObjects; the two commands stay
// separate.
void NmemonicViewEditorOps::OnEditDelline() { n_->OnEditDelline(); }
void NmemonicViewEditorOps::OnEditErase() { n_->OnEditErase(); }
void NmemonicViewEditorOps::OnEditSelectAll() { n_->OnEditSelectAll(); }
void NmemonicViewEditorOps::OnEditUndo() { n_->OnEditUndo(); }
void NmemonicViewEditorOps::OnEditAddline() { n_->OnEditAddline(); }
void NmemonicViewEditorOps::OnEditFind() { n_->OnEditFind(); }
void NmemonicViewEditorOps::OnEditGoStep() { n_->OnEditGoStep(); }
void NmemonicViewEditorOps::OnEditReplace() { n_->OnEditReplace(); }
void NmemonicViewEditorOps::OnEditRungComment() { n_->OnEditRungComment(); }
void NmemonicViewEditorOps::OnEditTcChange() { n_->OnEditTcChange(); }
void NmemonicViewEditorOps::KillRungCommentWnd() { n_->KillRungCommentWnd(); }

// OnCommand maps run to F5, stop to F6, trace to F7, step in to F8, break point to F9 and step out
// to DebugFuncExit.
void NmemonicViewEditorOps::DebugF5() { n_->DebugF5(); }
void NmemonicViewEditorOps::DebugF6() { n_->DebugF6(); }
void NmemonicViewEditorOps::DebugF7() { n_->DebugF7(); }
void NmemonicViewEditorOps::DebugF8() { n_->DebugF8(); }
void NmemonicViewEditorOps::DebugF9() { n_->DebugF9(); }
void NmemonicViewEditorOps::DebugFuncExit() { n_->DebugFuncExit(); }

void NmemonicViewEditorOps::InitViewDeviceOnly() { n_->InitViewDeviceOnly(); }
void NmemonicViewEditorOps::InitViewVariableOnly() { n_->InitViewVariableOnly(); }
void NmemonicViewEditorOps::InitViewDeviceVariable() { n_->InitViewDeviceVariable(); }
void NmemonicViewEditorOps::InitViewDeviceComment() { n_->InitViewDeviceComment(); }
// CommandState compares this number with 0 to 3 to place the check mark, so the editor's mode
// values must keep their meaning.
int NmemonicViewEditorOps::GetViewMode() const { return n_->GetViewMode(); }
void NmemonicViewEditorOps::OnViewProgCheck() { n_->OnViewProgCheck(); }
void NmemonicViewEditorOps::OnViewProgRebuild() { n_->OnViewProgRebuild(); }

// Decides whether Paste is enabled. It asks the editor for its clipboard each time, so no copy
// here can go stale, and a clipboard that was not set counts as empty.
bool NmemonicViewEditorOps::HasClipboardData() const {
  const CObArray* clipboard = n_->GetClipboardPtr();
  return clipboard != nullptr && !clipboard->IsEmpty();
}

CVRKDeviceEntity* NmemonicViewEditorOps::GetCurrCursorDeviceEntity() const { return n_->GetCurrCursorDeviceEntity(); }

// The caller takes over the records added to out and must delete them, as MnemonicViewCommands
// does in ClearPrintRecords.
void NmemonicViewEditorOps::MakePrintSpool(CObArray* out, int fromStep, int toStep) {
  n_->MakePrintSpool(out, fromStep, toStep);
}

}  // namespace kv
