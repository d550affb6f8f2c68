// The instruction-list editor's timer/counter set-value command: the dialog
// over the program's device map.

#include "ladder_editor/editor/VRKNmemonicEditor.h"
#include "ladder_editor/editor/VRKTCChangeDialog.h"

void CVRKNmemonicEditor::OnEditTcChange() {
  CVRKTCChangeDialog dialog(nullptr);
  dialog.m_pDeviceMap = FindDeviceMap();
  dialog.DoModal();
}

void CVRKNmemonicEditor::OnNMEditTcChange() { OnEditTcChange(); }
