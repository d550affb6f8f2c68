/*
 * Binds the ladder view's command interface to a real ladder editor widget. Many calls go through
 * Shown, which sees to the view rows first; simple getters and setters go to the editor directly.
 * Calls that need the program take the editor's container and give a neutral answer when there is
 * none. Respelling devices or constants compares the program's texts before and after, so that
 * only a real change marks the program modified. For printing, the page range is copied between
 * PrintPages and the editor's own CPrintInfo.
 */
#include "main/views/ladder_view_editor.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QStringList>

#include "foundation/device_map/VRKUsedDeviceEntity.h"
#include "ladder_editor/editor/DiagramMenu.h"
#include "ladder_editor/editor/VRKLadderEditor.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtViewManager.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"

namespace kv {

// Sees to the view rows on each call, so the methods that work on the cursor or on rows can be
// called in any order. A new method of that kind should take the editor from here and not use e_
// directly.
CVRKLadderEditor* DiagramLadderViewEditor::Shown() const {
  e_->EnsureViewRows();
  return e_;
}

// The editor's protected handlers run through its own command ids.
void DiagramLadderViewEditor::OnEditFind() { Shown()->OnCommand(kIdLadderSearch); }
void DiagramLadderViewEditor::OnEditFindStep() { Shown()->OnCommand(kIdLadderStepSearch); }
void DiagramLadderViewEditor::OnEditReplace() { Shown()->OnCommand(kIdLadderReplace); }
void DiagramLadderViewEditor::OnEditRungComment() { Shown()->OnEditRungComment(); }
void DiagramLadderViewEditor::OnEditTcChange() { Shown()->OnCommand(kIdLadderTcSetting); }
void DiagramLadderViewEditor::OnEditUndo() { Shown()->OnCommand(kIdLadderCancel); }
void DiagramLadderViewEditor::OnEditAppCommand() { Shown()->OnEditAppCommand(); }
void DiagramLadderViewEditor::OnEditUserFunc() { Shown()->OnEditUserFunc(); }
void DiagramLadderViewEditor::AddUserLibraryFunction() { Shown()->OnCommand(kIdLadderRegUserFunc); }
void DiagramLadderViewEditor::AddLine() { Shown()->OnCommand(kIdLadderInsertLine); }
void DiagramLadderViewEditor::DeleteLine() { Shown()->OnCommand(kIdLadderDeleteLine); }
void DiagramLadderViewEditor::CopyLadder() { Shown()->OnCommand(kIdEditCopy); }
void DiagramLadderViewEditor::CutLadder() { Shown()->OnCommand(kIdEditCut); }
void DiagramLadderViewEditor::PasteLadder() { Shown()->OnCommand(kIdEditPaste); }
void DiagramLadderViewEditor::SelectAll() { Shown()->OnCommand(kIdLadderSelectAll); }

// sendEvent delivers at once and returns after the editor has handled the key. The event can
// therefore live on the stack, and a caller such as QuickInsert can read the new cursor column
// right after. The key is passed without modifiers.
void DiagramLadderViewEditor::SendKey(int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QCoreApplication::sendEvent(e_, &press);
}

void DiagramLadderViewEditor::LadderToNMemonic() { Shown()->LadderToNMemonic(); }
void DiagramLadderViewEditor::LadderToNMemonicDebug() { Shown()->LadderToNMemonicDebug(); }
void DiagramLadderViewEditor::ClearSelectObjArray() { e_->ClearSelectObjArray(); }
void DiagramLadderViewEditor::CloseFindDialog() { e_->CloseFindDialog(); }
void DiagramLadderViewEditor::CloseReplaceDialog() { e_->CloseReplaceDialog(); }
void DiagramLadderViewEditor::SetDisplayMode(int mode) { e_->SetDisplayMode(mode); }
int DiagramLadderViewEditor::GetDisplayMode() const { return e_->GetDisplayMode(); }

// The radix lives in the container and is shared by its editors.
void DiagramLadderViewEditor::SetViewDegitMode(int radix) { e_->SetViewDegitMode(radix); }

int DiagramLadderViewEditor::GetViewDegitMode() const { return e_->GetViewDegitMode(); }

void DiagramLadderViewEditor::Online_F5() { Shown()->Online_F5(); }
void DiagramLadderViewEditor::Online_F6() { Shown()->Online_F6(); }
void DiagramLadderViewEditor::Online_F7() { Shown()->Online_F7(); }
void DiagramLadderViewEditor::Online_F8() { Shown()->Online_F8(); }
void DiagramLadderViewEditor::Online_F9() { Shown()->Online_F9(); }
void DiagramLadderViewEditor::Online_FuncExit() { Shown()->Online_FuncExit(); }

void DiagramLadderViewEditor::SetZoom(double zoom) { e_->SetZoom(zoom); }
void DiagramLadderViewEditor::SetWorkAreaHCellCnt(int columns) { e_->SetWorkAreaHCellCnt(columns); }
int DiagramLadderViewEditor::GetWorkAreaHCellCnt() const { return e_->GetWorkAreaHCellCnt(); }

void DiagramLadderViewEditor::RedrawNow() {
  e_->Redraw();
  // repaint paints the viewport before this call returns; InvalidateErase leaves this step out.
  e_->viewport()->repaint();
}

void DiagramLadderViewEditor::InvalidateErase() { e_->Redraw(); }

void DiagramLadderViewEditor::OnUpdateViewLineInfo(int kind, int a, int b, int c, int d) {
  e_->OnUpdateViewLineInfo(kind, a, b, c, d);
}

void DiagramLadderViewEditor::StartDrawingLadderObject(LadderToolCell cell, int drawMode) {
  // release gives up ownership, so the editor receives a raw pointer to the new cell and this
  // class no longer frees it. For None the pointer is null.
  Shown()->StartDrawingLadderObject(MakeToolCell(cell).release(), drawMode);
}

int DiagramLadderViewEditor::GetLadderDrawMode() const { return e_->GetLadderDrawMode(); }
int DiagramLadderViewEditor::GetHVLineLadderDrawMode() const { return e_->GetHVLineLadderDrawMode(); }

// The ladder column of the cursor, as the editor counts it (a continuation
// row starts right of the view's width).
int DiagramLadderViewEditor::GetCurrColNo() const { return Shown()->GetCurrColNo(); }

// Goes from the cursor on screen to the program: view row, then model line and column, then the
// cell, its operand and the operand's device. A step that finds nothing ends the search with null.
CVRKDeviceEntity* DiagramLadderViewEditor::GetCurrCursorDeviceEntity() const {
  CVRKLadderEntityContainer* c = Shown()->GetDiagramEntityContainer();
  if (c == nullptr) return nullptr;
  int h = 0;
  int v = 0;
  Shown()->GetStartScrollPos(h, v);
  // The cursor cell counts from the top of the scrolled view: with a scroll position of 10 and the
  // cursor in row 3, the view row is 13.
  const int row = v + Shown()->GetCursorCell().y();
  CVRKLadderCmtViewManager* views = Shown()->GetLadderCmtViewManager();
  if (row < 0 || row >= views->GetLineSize()) return nullptr;
  const CVRKCurrentWorkArea* wa = views->GetAt(row);
  // A rung comment line has no device to offer, so it is ruled out before the column is converted.
  if (wa == nullptr || c->IsRungComment(wa->m_nLineNo)) return nullptr;
  const int width = Shown()->GetWorkAreaHCellCnt();
  const int waCol = Shown()->GetCursorCell().x() + h;
  // The column must lie within the work area: with a width of 12, columns 0 to 11 pass.
  if (waCol < 0 || waCol >= width) return nullptr;
  // Both start at -1, so a conversion that sets neither is caught by the test after it.
  int line = -1;
  int col = -1;
  wa->GetWAColToCmtCol(line, col, 0, waCol, c->GetColSize(), width);
  if (line < 0 || col < 0) return nullptr;
  CDiagramEntity* cell = c->GetAtCmt(line, col, 1);
  if (cell == nullptr) return nullptr;
  CVRKUsedDeviceEntity* operand = cell->GetUsedDeviceEntity();
  return operand != nullptr ? operand->GetDeviceEntity() : nullptr;
}

int DiagramLadderViewEditor::GetDetailCurEntityInfo(QString& instruction, QString& device, QString& variable,
                                                    QString& comment) {
  return Shown()->GetDetailCurEntityInfo(instruction, device, variable, comment);
}

bool DiagramLadderViewEditor::HasContainer() const { return e_->GetDiagramEntityContainer() != nullptr; }

namespace {

// The instruction texts of the program, as the project file keeps them
// (the operand texts and the cells' texts are spelt the same way).
QStringList SpeltInstructions(CVRKLadderEntityContainer& c) {
  QStringList texts;
  CVRKLadderCmtNMManager* list = c.GetLadderCmtNMManager();
  // The pointer is tested in the loop condition, so a missing list gives no texts and a missing
  // block is passed over.
  for (int i = 0; list != nullptr && i < list->GetBlockCount(); ++i) {
    const CVRKBlockNmemonicData* block = list->GetBlockNmemonicDataFromIndex(i);
    for (int k = 0; block != nullptr && k < block->GetDataCount(); ++k) {
      const CVRKRealNmemonicData* data = block->GetAtData(k);
      if (data != nullptr) texts << data->GetNmemonicCode();
    }
  }
  return texts;
}

// Respells the program's constants or devices; a program whose saved texts
// change by it is modified.
template <typename Respell>
void RespellProgram(CVRKLadderEntityContainer* c, Respell respell) {
  // Without a container there is nothing to respell, and the command ends without effect.
  if (c == nullptr) return;
  // The texts are copied first because the respelling changes the program in place. If a program
  // already in hexadecimal is set to hexadecimal and its texts stay the same, the two lists are
  // equal and it is not marked modified.
  const QStringList before = SpeltInstructions(*c);
  respell(*c);
  if (SpeltInstructions(*c) != before) c->SetModified(1);
}

}  // namespace

void DiagramLadderViewEditor::ChangeDeviceReal() {
  RespellProgram(e_->GetDiagramEntityContainer(), [](CVRKLadderEntityContainer& c) { c.ChangeDeviceReal(); });
}

void DiagramLadderViewEditor::ChangeDeviceUbuw() {
  RespellProgram(e_->GetDiagramEntityContainer(), [](CVRKLadderEntityContainer& c) { c.ChangeDeviceUbuw(); });
}

void DiagramLadderViewEditor::ChangeConstHexaCode() {
  RespellProgram(e_->GetDiagramEntityContainer(), [](CVRKLadderEntityContainer& c) { c.ChangeConstHexaCode(); });
}

void DiagramLadderViewEditor::ChangeConst10Digit(int unsignedForm) {
  RespellProgram(e_->GetDiagramEntityContainer(),
                 [unsignedForm](CVRKLadderEntityContainer& c) { c.ChangeConst10Digit(unsignedForm); });
}

int DiagramLadderViewEditor::GetUbuwShowState() const {
  CVRKLadderEntityContainer* c = e_->GetDiagramEntityContainer();
  // Without a container the answer is 0, the same as for real devices; CommandState therefore asks
  // HasContainer before it trusts this value.
  return c != nullptr ? c->GetUbuwShowState() : 0;
}

int DiagramLadderViewEditor::CheckPasteLadder() {
  CVRKLadderEntityContainer* c = e_->GetDiagramEntityContainer();
  if (c == nullptr) return 0;
  // The check gets a temporary manager of its own, so the one that holds the displayed rows is not
  // handed to it.
  CVRKLadderCmtViewManager views;
  return c->CheckPasteLadder(&views);
}

int DiagramLadderViewEditor::IsUndoEmpty() const {
  CVRKLadderEntityContainer* c = e_->GetDiagramEntityContainer();
  // No container counts as an empty undo list, so undo is not offered.
  return c != nullptr ? c->IsUndoEmpty() : 1;
}

// The editor lays the steps out on pages (page 0 is the cover page) and
// draws one page at a time.
int DiagramLadderViewEditor::OnPreparePrinting(PrintPages& pages, int fromStep, int toStep) {
  // Only the page range is copied back; pages.currentPage keeps its value, and the caller sets it
  // for each page.
  CPrintInfo info;
  const int ok = Shown()->OnPreparePrinting(&info, fromStep, toStep);
  pages.minPage = info.GetMinPage();
  pages.maxPage = info.GetMaxPage();
  return ok;
}

void DiagramLadderViewEditor::OnPrint(Painter* dc, PrintPages& pages, const CellRect& body) {
  // The info is built anew for each page from the range that OnPreparePrinting returned. The step
  // range is not passed again, so OnPreparePrinting must have run on this editor first.
  CPrintInfo info;
  info.SetMinPage(pages.minPage);
  info.SetMaxPage(pages.maxPage);
  info.m_nCurPage = pages.currentPage;
  Shown()->OnPrint(dc, &info, body);
}

}  // namespace kv
