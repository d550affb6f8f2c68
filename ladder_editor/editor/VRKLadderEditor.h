#pragma once
// The ladder editor the main program creates: the diagram editor with the
// ladder look (background, snapping, restraints, margin colour), its two
// template link cells, a container of its own when none is given, and the
// cell factory by ladder code.

#include <memory>

#include "ladder_editor/editor/DiagramEditor.h"

class CVRKLadderEditor : public CDiagramEditor {
 public:
  explicit CVRKLadderEditor(QWidget* parent = nullptr);
  ~CVRKLadderEditor() override;
  CVRKLadderEditor(const CVRKLadderEditor&) = delete;
  CVRKLadderEditor& operator=(const CVRKLadderEditor&) = delete;

  // With no container the editor makes a ladder container of its own.
  bool Create(const QRect& rect, QWidget* parent, CLadderDocData* docData, CDiagramEntity* arrowCell,
              CVRKLadderEntityContainer* container) override;

  // A new default cell of the ladder code; null for codes it does not make.
  std::unique_ptr<CDiagramEntity> NewEntity(int ladderCode) override;

  // The template link cells (owned).
  CDiagramEntity* GetTempHLine() const { return m_hLine.get(); }
  CDiagramEntity* GetTempVLine() const { return m_vLine.get(); }

 protected:
  // Takes Delete before the main program's shortcut while editing is possible.
  bool event(QEvent* e) override;

 private:
  std::unique_ptr<CDiagramEntity> m_hLine;
  std::unique_ptr<CDiagramEntity> m_vLine;
};
