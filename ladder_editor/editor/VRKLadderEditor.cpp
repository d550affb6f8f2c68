/*
 * Sets up the diagram editor for ladder use: colours, snapping, restraints and the two template
 * line cells. The editor owns those cells and gives the base plain pointers to them. It also
 * claims the Delete key while the container allows editing, and makes new cells from ladder codes.
 */
#include "ladder_editor/editor/VRKLadderEditor.h"

#include <QKeyEvent>

#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderEntity.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"

CVRKLadderEditor::CVRKLadderEditor(QWidget* parent)
    : CDiagramEditor(parent),
      m_hLine(std::make_unique<CVRKLadderEntityHLine>()),
      m_vLine(std::make_unique<CVRKLadderEntityVLine>()) {
  SetBackgroundColor(QColor(250, 250, 230));
  SetSnapToGrid(1);
  ShowGrid(0);
  SetRestraints(2);
  SetMarginColor(QColor(128, 128, 128));
  SetTempVHData(m_hLine.get(), m_vLine.get());
}

CVRKLadderEditor::~CVRKLadderEditor() = default;

bool CVRKLadderEditor::Create(const QRect& rect, QWidget* parent, CLadderDocData* docData, CDiagramEntity* arrowCell,
                              CVRKLadderEntityContainer* container) {
  // Without a container the base makes a ladder container of the window's own.
  return CDiagramEditor::Create(rect, parent, docData, arrowCell, container);
}

bool CVRKLadderEditor::event(QEvent* e) {
  if (e->type() == QEvent::ShortcutOverride) {
    // Delete edits the ladder while editing is possible; otherwise it stays
    // the main program's shortcut (forced I/O while monitoring).
    auto* key = static_cast<QKeyEvent*>(e);
    // Modifiers must be exactly none, so Shift+Delete goes on to the base class, as does the
    // keypad's Delete, which carries KeypadModifier.
    if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier && m_pContainer != nullptr &&
        m_pContainer->IsPossibleEditMode() != 0) {
      // Accepting a ShortcutOverride makes Qt deliver the key as a normal key press instead of
      // firing the shortcut.
      e->accept();
      return true;
    }
  }
  return CDiagramEditor::event(e);
}

// Each call makes a fresh cell that the caller owns. Codes not listed give null, so the result has
// to be checked; a new cell type needs its own case here.
std::unique_ptr<CDiagramEntity> CVRKLadderEditor::NewEntity(int ladderCode) {
  switch (ladderCode) {
    case 0x20:
      return std::make_unique<CVRKLadderEntityVHLine>();
    case 0x50:
      return std::make_unique<CVRKLadderEntityOpen>();
    case 0x60:
      return std::make_unique<CVRKLadderEntityNOpen>();
    case 0x61:
      return std::make_unique<CVRKLadderEntityReverse>();
    case 0x70:
      return std::make_unique<CVRKLadderEntityCoil>();
    case 0x71:
      return std::make_unique<CVRKLadderEntityCoilP>();
    case 0x72:
      return std::make_unique<CVRKLadderEntityCoilF>();
    case 0x102:
      return std::make_unique<CVRKLadderEntitySet>();
    case 0x103:
      return std::make_unique<CVRKLadderEntityReset>();
    default:
      return nullptr;
  }
}
