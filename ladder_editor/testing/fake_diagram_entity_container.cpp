/*
 * Logs each dispatched command and offers it to the listed cells until one handles it; cell
 * lookups go to the attached grid.
 */
#include "ladder_editor/testing/fake_diagram_entity_container.h"

#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"

namespace kv::testing {

void FakeDiagramEntityContainer::AddCell(CDiagramEntity* cell) {
  cells.push_back(cell);
  cell->SetParent(this);
}

int FakeDiagramEntityContainer::SendMessageToObjects(int command, int selectedOnly, CDiagramEntity* sender,
                                                     QWidget* window) {
  // Logged before the loop, so a dispatch that no cell handles still leaves a record.
  calls.push_back(Call{QStringLiteral("SendMessageToObjects"), sender, command, selectedOnly});
  for (CDiagramEntity* cell : cells) {
    if (selectedOnly != 0 && cell->IsSelected() == 0) continue;
    if (cell->DoMessage(command, sender, window) != 0) return 1;
  }
  return 0;
}

std::vector<QString> FakeDiagramEntityContainer::Names() const {
  std::vector<QString> names;
  for (const Call& c : calls) names.push_back(c.name);
  return names;
}

CDiagramEntity* FakeDiagramEntityContainer::GetAtCmt(int line, int col, int check) {
  if (grid == nullptr) return nullptr;
  // Only check 1 refuses a missing line or the end line; other values go straight to GetEntity.
  if (check == 1 && (grid->GetCmtLine(line) == nullptr || grid->IsEndLine(line) == 1)) return nullptr;
  return grid->GetEntity(line, col);
}

}  // namespace kv::testing
