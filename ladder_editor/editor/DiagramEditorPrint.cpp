// Printing from the ladder editor window: the print layout of a step range
// and its pages (the algorithms live in kv::LadderPrint).

#include <memory>

#include "ladder_editor/editor/DiagramEditor.h"
#include "ladder_editor/model/VRKLadderCmtViewManager.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/model/VRKMessageEventInfo.h"

int CDiagramEditor::OnPreparePrinting(CPrintInfo* info, int firstStep, int lastStep) {
  auto views = std::make_unique<CVRKLadderCmtViewManager>();
  if (m_pContainer != nullptr) views->SetEntityContainer(m_pContainer);
  GetViewLineManagerForPrint(views.get(), kv::LadderPrint::kRowCells);
  // The print rows now stand in the line records of the first window (the
  // container knows the print manager under no index of its own); the
  // layout keeps the rows themselves.
  m_print.Prepare(info, m_pContainer, std::move(views), GetDisplayMode(), firstStep, lastStep);
  if (m_pContainer != nullptr) {
    // Every ladder window of the program records its own rows again.
    CVRKMessageEventInfo update;
    update.m_nNmemonicFlag = 1;
    m_pContainer->UpdateLadderView(&update, this, 1);
  }
  return 1;
}

void CDiagramEditor::OnPrint(kv::Painter* dc, CPrintInfo* info, const CellRect& page) {
  m_print.PrintPage(dc, info, page, PaintView(), m_nCellParameter);
}
