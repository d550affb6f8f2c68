#include "ladder_editor/model/VRKMessageEventInfo.h"

#include "ladder_editor/model/DiagramEntityContainer.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderCmtViewManager.h"

int CVRKMessageEventInfo::GetCmtLineIndex(CVRKLadderCmtViewManager& views, int row) {
  if (row >= views.GetLineSize()) return -1;
  const CVRKCurrentWorkArea* r = views.GetAt(row);
  return r != nullptr ? r->m_nLineNo : -1;
}

int CVRKMessageEventInfo::GetWALineIndex(EntityContainer* container, CVRKLadderCmtViewManager& views, int line) {
  if (line < 0) return -1;
  auto* program = dynamic_cast<CDiagramEntityContainer*>(container);
  if (program == nullptr || program->GetLadderCmtManager() == nullptr) return -1;
  const CVRKLadderCmtLine* l = program->GetLadderCmtManager()->GetCmtLine(line);
  if (l == nullptr) return -1;
  return l->GetWALineNo(program->GetViewLineInfoIndex(&views));
}
