#pragma once
// One snapshot of the program container's cell list for its plain undo: the
// cells as clones in list order, which the snapshot owns, and the grid size
// when it was taken.

#include <memory>
#include <vector>

#include "foundation/device_map/ObArray.h"
#include "ladder_editor/model/DiagramEntity.h"

class CUndoItem : public CObject {
 public:
  CUndoItem() = default;
  ~CUndoItem() override = default;
  CUndoItem(const CUndoItem&) = delete;
  CUndoItem& operator=(const CUndoItem&) = delete;

  // Takes the cell; null is ignored.
  void Add(std::unique_ptr<CDiagramEntity> cell) {
    if (cell) m_cells.push_back(std::move(cell));
  }
  int GetSize() const { return static_cast<int>(m_cells.size()); }
  // The cell at the index; null outside the list.
  CDiagramEntity* GetAt(int index) const {
    return index >= 0 && index < GetSize() ? m_cells[static_cast<std::size_t>(index)].get() : nullptr;
  }

  int GetWidth() const { return m_width; }
  void SetWidth(int width) { m_width = width; }
  int GetHeight() const { return m_height; }
  void SetHeight(int height) { m_height = height; }

 private:
  std::vector<std::unique_ptr<CDiagramEntity>> m_cells;
  int m_width = 0;
  int m_height = 0;
};
