// The ladder editor's timer/counter set-value command: the dialog over the
// program's device map.

#include "ladder_editor/editor/DiagramEditor.h"
#include "ladder_editor/editor/VRKTCChangeDialog.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"

void CDiagramEditor::OnEditTcChange() {
  CVRKTCChangeDialog dialog(nullptr);
  dialog.m_pDeviceMap = m_pContainer != nullptr ? m_pContainer->GetDeviceContainer() : nullptr;
  dialog.DoModal();
}
