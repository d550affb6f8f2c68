/*
 * Holds a user function's header, body and return cells as owned pointers: Add takes them over,
 * skipping null, and destruction deletes them.
 */
#include "VRKUserFuncEntity.h"

#include "DiagramEntity.h"

namespace {

void DeleteCells(CObArray& cells) {
  for (CObject* cell : cells) delete cell;
  cells.RemoveAll();
}

}  // namespace

CVRKUserFuncEntity::~CVRKUserFuncEntity() {
  DeleteCells(m_header);
  DeleteCells(m_body);
  DeleteCells(m_return);
}

void CVRKUserFuncEntity::Add(CObArray& cells, std::unique_ptr<CDiagramEntity> cell) {
  if (cell) cells.Add(cell.release());
}
