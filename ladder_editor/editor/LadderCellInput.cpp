// Cell input and modification: arming, entering and replacing cells, the
// property dialog and the acceptance of its cells, the comment popup's entry
// points and the target checks. The placing of the accepted cells and the
// cell primitives are in LadderCellInputPlace.cpp.

#include "ladder_editor/editor/LadderCellInput.h"

#include <QFont>
#include <QFontMetrics>

#include <algorithm>
#include <vector>

#include "foundation/app_command/VRKAppCommand.h"
#include "foundation/device_map/VRKUsedDeviceEntity.h"
#include "foundation/shared_data/VRKToolOption.h"
#include "ladder_editor/editor/CommentPopup.h"
#include "ladder_editor/editor/LadderCellInputCells.h"
#include "ladder_editor/editor/LadderSelection.h"
#include "ladder_editor/editor/LadderViewGeometry.h"
#include "ladder_editor/editor/NmemonicEditRange.h"
#include "ladder_editor/mnemonic/VRKBasicCommand.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKTovicLadderEditorMessages.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/LadderCellKinds.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderCmtViewManager.h"
#include "ladder_editor/model/VRKLadderEntity.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/model/VRKSelectObj.h"
#include "ladder_editor/model/VRKUndoData.h"
#include "ladder_editor/model/VRKUserFuncEntity.h"
#include "platform/wait_cursor.h"

namespace kv {

namespace {

namespace msg = VRKTovicLadderEditorMessages;

using ladder_cells::kAnchorLeft;
using ladder_cells::kAnchorOutput;
constexpr int kDefaultFontSize = 12;

// These codes are the instructions whose cells come from the property dialog and carry an operand
// text. SetLadderProperty treats the user function separately and accepts the remaining codes
// without a dialog.
bool IsBasicCode(int code) {
  switch (code) {
    case LadderCellInput::kOpen:
    case LadderCellInput::kClosed:
    case LadderCellInput::kNot:
    case LadderCellInput::kCoil:
    case LadderCellInput::kCoilP:
    case LadderCellInput::kCoilF:
    case LadderCellInput::kAppBox:
    case LadderCellInput::kAppInput:
    case LadderCellInput::kAppLabel:
    case LadderCellInput::kUpPulse:
    case LadderCellInput::kDownPulse:
    case LadderCellInput::kSet:
    case LadderCellInput::kReset:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Without a geometry the width falls back to 8 columns, just as CellHeight falls back to 35.
int LadderCellInput::Width() const { return m_geo != nullptr ? m_geo->workAreaWidth : 8; }

bool LadderCellInput::OnVLinkStrip() const {
  return m_sel != nullptr && (m_sel->m_downOnVLink == 1 || m_sel->m_cursorOnVLink == 1);
}

int LadderCellInput::CellHeight() const { return m_geo != nullptr ? m_geo->LadderHeight() : 35; }

const CVRKCurrentWorkArea* LadderCellInput::RowRecord(int viewRow) const {
  // Null stands for a row outside the view, and callers take it as "no line here". The record
  // belongs to m_views, so it has to be fetched again after the rows are rebuilt, as InputLadder
  // does.
  if (m_views == nullptr || viewRow < 0 || viewRow >= m_views->GetLineSize()) return nullptr;
  return m_views->GetAt(viewRow);
}

int LadderCellInput::LineOfRow(int viewRow) const {
  const CVRKCurrentWorkArea* wa = RowRecord(viewRow);
  return wa != nullptr ? wa->m_nLineNo : -1;
}

void LadderCellInput::Message(int id) const {
  if (m_host != nullptr) m_host->ShowMessage(id);
}

// ---- Arming ----

void LadderCellInput::StartDrawingLadderObject(CDiagramEntity* prototype, int tool) {
  // The holder behind m_armed takes over the new prototype and drops the one before; a null
  // prototype disarms. Mode 4 means that a cell is armed.
  if (m_armed != nullptr) {
    m_armed->reset(prototype);
  }
  if (prototype != nullptr) {
    m_nInteractMode = 4;
    if (tool != 0) {
      const int code = prototype->GetLadderCode();
      m_nCursorKind = code;
      // Horizontal and vertical lines share one cell code, so the cell's flags decide which line
      // tool the cursor shows.
      if (code == kLinkCell) {
        if (prototype->GetHLadderFlag() == 1)
          m_nCursorKind = kHLineTool;
        else if (prototype->GetVLadderFlag() == 1)
          m_nCursorKind = kVLineTool;
      }
    } else {
      m_nCursorKind = 0;
    }
  } else {
    m_nInteractMode = 0;
    m_nCursorKind = tool;
  }
  m_nTool = tool;
  if (m_host != nullptr) m_host->Redraw();
}

void LadderCellInput::StartDrawingObject(const CDiagramEntity* prototype) {
  m_nInteractMode = prototype != nullptr ? 4 : 0;
  m_nCursorKind = prototype != nullptr ? prototype->GetLadderCode() : 0;
}

// Answers 0x30 for an armed horizontal line, 0x40 for a vertical one and 0 for anything else. The
// horizontal flag is tested first and wins if both are set.
int LadderCellInput::GetHVLineLadderDrawMode() const {
  const CDiagramEntity* p = Prototype();
  if (p == nullptr || p->GetLadderCode() != kLinkCell) return 0;
  if (p->GetHLadderFlag() == 1) return 0x30;
  if (p->GetVLadderFlag() == 1) return 0x40;
  return 0;
}

// ---- Positions ----

// On a row that shows an output, the output's displayed columns stand for
// its origin column and the columns right of the work area continue after
// the output's last column (the comment strip gives 40 and 41). Otherwise
// the plain conversion.
int LadderCellInput::LadderColumnOf(const CVRKCurrentWorkArea* row, int viewCol) const {
  return Rules().LadderColumnOf(row, viewCol);
}

// Answers -2 when the row shows no output and -1 when the column lies outside it. The output sits
// at the right end of the work area: with width 10 and 3 output columns, view columns 7 to 10 give
// the output's origin column.
int LadderCellInput::GetOutLadderVirtualPos(const CVRKCurrentWorkArea* row, int viewCol) const {
  if (row == nullptr || row->m_nOutStartCol < 0) return -2;
  const int first = Width() - row->m_nOutColCount;
  if (viewCol >= first && viewCol <= first + row->m_nOutColCount) return row->m_nOutStartCol;
  return -1;
}

// ---- Small steps ----

void LadderCellInput::OpenUndo(int type, int line, int count) {
  // Opens a record, stores the cursor and scroll position in it and then the lines about to
  // change. The record stays open; InputLadder commits it with ReleaseUndoLadderData or discards
  // it with CancelUndoLadderData. A line insertion also sets the last flag of CreateUndo.
  const int h = m_geo != nullptr ? m_geo->hScroll : 0;
  const int v = m_geo != nullptr ? m_geo->vScroll : 0;
  m_container->CreateUndo(type, 1, 0, type == CVRKUndoData::kLineInsert ? 1 : 0);
  m_container->SetUndoCursorPos(0, 0, m_nCursorCol, m_nCursorRow, v, h);
  m_container->PushUndoLadderData(-1, -1, -1, line, 0, count);
}

void LadderCellInput::OpenPopup(int limit, int line, int column, int kind, const QRect& rect, const QString& text) {
  if (m_popup == nullptr) return;
  const int h = m_geo != nullptr ? m_geo->hScroll : 0;
  const int v = m_geo != nullptr ? m_geo->vScroll : 0;
  // The popup records a deletion's cursor as (u4, u3, u1, u2): column, view
  // line, vertical and horizontal scroll, the order of every undo record.
  m_popup->Setup(m_views, 0, m_container, limit, line, column, kind, m_geo != nullptr ? m_geo->zoom : 1.0, m_editor,
                 v, h, m_nCursorRow, m_nCursorCol);
  // A null string leaves the popup's own text alone, while an empty but non-null one is set.
  // Callers pass QString() when the text served only to size the rectangle.
  if (!text.isNull()) m_popup->SetText(text);
  m_popup->ShowAt(rect);
  m_popup->SetActive(true);
}

// Starts behind the block that holds the line; the maximum keeps the start from falling before the
// line itself. True tells the caller that rows were drawn again, so the whole view has to be
// rebuilt and not just the rows near the line.
bool LadderCellInput::RedrawRunAfter(int line) {
  const CVRKLadderCmtManager* grid = m_container->GetLadderCmtManager();
  return line >= 0 && grid != nullptr &&
         NmeRedrawRunAfterLine(m_container, std::max(grid->GetEndBlockLineNo(line), line));
}

void LadderCellInput::Reconvert(int line) {
  // The old block has to go before the line is converted again.
  m_container->BX_DeleteBlockFromLineNo(line);
  m_container->RefreshRealNmemonic(line, 0);
}

// Freshly made cells carry their own constant texts, so after a placement the constants are
// rendered again in the container's current digit mode. Modes other than -10 and 10 use
// hexadecimal.
void LadderCellInput::RerenderConstants() {
  switch (m_container->GetViewDegitMode()) {
    case -10:
      m_container->ChangeConst10Digit(0);
      break;
    case 10:
      m_container->ChangeConst10Digit(1);
      break;
    default:
      m_container->ChangeConstHexaCode();
      break;
  }
}

void LadderCellInput::RefreshRows(int first, int last) {
  if (m_views != nullptr) m_views->RefreshUpdateViewLineInfo_Cmt(Width(), first, last, -1, -1);
}

CDiagramEntity* LadderCellInput::NewLinkCell(int hFlag, int vFlag) const {
  // The caller owns the returned cell. Only a vertical link gets the line object m_pVLine; a
  // horizontal one gets null.
  auto made = std::make_unique<CVRKLadderEntityVHLine>();
  made->SetHLadderFlag(hFlag);
  made->SetVLadderFlag(vFlag);
  made->SetVLine(vFlag == 1 ? m_pVLine : nullptr);
  made->SetColOffsetNo(0);
  made->SetLineOffsetNo(0);
  return made.release();
}

// Cells of the array the grid does not hold are deleted; the array is
// emptied.
static void DropUnplaced(CVRKLadderCmtManager* grid, CObArray* cells) {
  if (cells == nullptr) return;
  for (CObject* o : *cells) {
    auto* c = static_cast<CDiagramEntity*>(o);
    if (c == nullptr) continue;
    // A cell found at its own position in the grid now belongs to the grid, and deleting it would
    // leave a dangling pointer there. With a null grid nothing has been placed, so each cell is
    // deleted.
    if (grid != nullptr && grid->GetEntity(c->GetLineNo(), c->GetColNo()) == c) continue;
    delete c;
  }
  cells->RemoveAll();
}

// ---- Entering a cell ----

int LadderCellInput::InputLadder(int& ok, int row, int col, int& out) {
  // The return value does not tell whether a cell was placed: a cancelled dialog also gives 1.
  // Only ok, set after a successful placement, tells that. out becomes 0 only when the input was
  // passed on to OnModifyLadderObject.
  ScopedWaitCursor wait;
  out = 1;
  m_nCursorRow = row;
  m_nCursorCol = col;
  if (m_container == nullptr || m_views == nullptr || m_geo == nullptr) return 0;
  CVRKLadderCmtManager* grid = m_container->GetDataCmt();
  if (grid == nullptr) return 0;
  CVRKLadderCmtManager::ClearObjArray(m_container->GetSelectArray());
  const int absRow = m_geo->vScroll + row;
  const int absCol = m_geo->hScroll + col;
  const CVRKCurrentWorkArea* wa = RowRecord(absRow);
  if (wa == nullptr) return 0;
  const int line = wa->m_nLineNo;
  // absCol counts view columns and c grid columns. They differ on rows that show an output, so
  // each check below has to use the right one of the two.
  const int c = LadderColumnOf(wa, absCol);
  CDiagramEntity* prototype = Prototype();
  const bool armed = prototype != nullptr;

  // Nothing goes below END: it would never run.
  const int end = grid->GetEndLadderLineNo();
  // A negative END line means that the program has none, and then only the grid's size limits the
  // input.
  if (line >= grid->GetMaxLineCount() || (end >= 0 && line > end)) {
    if (armed) Message(msg::kLineBeyondProgram);
    return 0;
  }
  if (c == grid->GetColumnCount() || c == grid->GetColumnCount() + 1) {
    // The two columns behind the grid hold the line comment. The point lies one pixel right of the
    // margin so that OnModifyLadderObject does not take the input for a rung comment.
    OnModifyLadderObject(wa, QPoint(m_geo->marginLeft + 1, 0), row, col);
    out = 0;
    return 1;
  }
  if (absCol >= Width()) {
    if (armed) Message(msg::kInstructionInCommentArea);
    if (wa->m_nOutStartCol >= 0) {
      if (m_host != nullptr) m_host->ClearPendingFlags();
      const CVRKLadderCmtLine* lineObj = grid->GetCmtLine(line);
      const CDiagramEntity* last = lineObj != nullptr ? lineObj->GetCell(lineObj->GetSize() - 1) : nullptr;
      // Only the first line of an output box carries the line comment, so its further lines open
      // nothing.
      if (last == nullptr || last->GetLineOffsetNo() != 0) return 0;
      QRect rect;
      GetCommentDlgRect(rect, row, line, wa->m_nOutStartCol, 1);
      OpenPopup(kLineCommentLimit, line, wa->m_nOutStartCol, 1, rect, QString());
      if (m_host != nullptr) {
        m_host->Redraw();
        m_host->UpdateViews(line, line);
      }
    }
    return 0;
  }
  if (c >= grid->GetColumnCount() + 2) {
    if (armed) Message(msg::kOutsideLadder);
    return 0;
  }
  if (!armed) {
    Message(msg::kNoInstructionArmed);
    return 0;
  }

  // SetLadderProperty and MakeLinesBeforeEnd work from the prototype's position, so it must be set
  // before the cells are made.
  prototype->SetParent(m_container);
  prototype->SetLineNo(line);
  prototype->SetColNo(c);
  prototype->SetWALineNo(absRow);
  prototype->SetWAColNo(absCol);
  prototype->SetWAOrgLineNo(absRow);
  prototype->SetWAOrgColNo(absCol);
  // Opens the line-edit bracket. From here on each way out must call OnLineEditRun2, either
  // through closeUnchanged or at the end.
  if (m_host != nullptr) m_host->OnLineEditRun1(0, line, line, line, line, 0, 0, 0);
  // Every way out that places nothing closes the bracket again; closed with
  // the compare mark it sends nothing, as the line's text is unchanged.
  auto closeUnchanged = [this, line] {
    if (m_host != nullptr) m_host->OnLineEditRun2(line, line, line, line, 1);
  };

  CObArray cells;
  CVRKUserFuncEntity* function = nullptr;
  if (prototype->GetLadderCode() == kNot) {
    // This cell needs no dialog. Its cells are made from a clone, so the armed prototype stays
    // available for the next input; the clone is released only when it becomes the cell itself.
    std::unique_ptr<CDiagramEntity> model = prototype->Clone();
    CVRKAppCommand* catalogue = m_container->GetAppCommand();
    CVRKBasicCommand basic;
    if (model && catalogue != nullptr && catalogue->AppCommandAnal(basic.MakeLadderNOT()) == 1) {
      catalogue->MakeAttrCommand(model.get(), cells);
    }
    if (cells.GetSize() == 0 && model) cells.Add(model.release());  // without a catalogue: the cell itself
  } else if (SetLadderProperty(&cells, &function, 1, prototype) != 1) {
    // SetLadderProperty has already taken back lines it made in front of END, so only the cells
    // and the bracket are left to clean up.
    DropUnplaced(nullptr, &cells);
    closeUnchanged();
    return 1;
  }
  // Kinds without a dialog are accepted with an empty array, so there is nothing to place.
  if (cells.GetSize() == 0) {
    DropLinesBeforeEnd();
    closeUnchanged();
    return 1;
  }
  // Lines made in front of END rebuilt the view rows.
  if (m_nMadeLines > 0) {
    wa = RowRecord(absRow);
    if (wa == nullptr) {
      DropUnplaced(nullptr, &cells);
      DropLinesBeforeEnd();
      closeUnchanged();
      return 0;
    }
  }
  for (CObject* o : cells) static_cast<CDiagramEntity*>(o)->SetParent(m_container);

  // Gives each cell its view and grid position from the cursor and its own offset. The selection
  // and the position check below are built from these values.
  SetCurrentPositionIndex(0, 0, nullptr, &cells);
  CDiagramEntity* first = CellOf(&cells, 0);
  const int boxLines = Lines(first);
  const bool userFunction = first->GetLadderCode() == kUserFunction;
  {
    CVRKSelectObjArray selection;
    CVRKLadderCmtManager::CreateSelectObjArray(selection, &cells);
    bool refused = false;
    if (boxLines > 1) {
      for (int l = line; l < line + boxLines && !refused; ++l) {
        const CVRKLadderCmtLine* lineObj = grid->GetCmtLine(l);
        if (lineObj != nullptr && lineObj->GetCell(lineObj->GetSize() - 1) != nullptr) refused = true;
      }
    }
    if (!refused && IsLadderBlockPositionOK(absCol, absRow, selection, 0, 0) != 1) refused = true;
    if (refused) {
      // The selection was built from the cells, so it is emptied before they are deleted.
      selection.DeleteAll();
      DropUnplaced(nullptr, &cells);
      DropLinesBeforeEnd();
      Message(msg::kCannotPlace);
      closeUnchanged();
      return 0;
    }
  }

  int added = 0;
  // Exactly one undo record must be open when the cells are placed. A user function gets its own
  // type, lines made in front of END have opened one already, a tall box needs one that also
  // counts added lines, and the rest is a plain edit of one line.
  if (userFunction) {
    m_container->CreateUndo(CVRKUndoData::kUserFunc, 1, 0, 0);
    m_container->SetUndoCursorPos(0, 0, col, row, m_geo->vScroll, m_geo->hScroll);
    m_container->PushUndoLadderData(line, 0, boxLines, -1, -1, -1);
  } else if (m_nMadeLines > 0) {
    // The record opened with the lines made in front of END.
  } else if (boxLines > 1) {
    added = Rules().CheckLadderOutputForExpand(line, boxLines);
    const int h = m_geo->hScroll;
    const int v = m_geo->vScroll;
    m_container->CreateUndo(CVRKUndoData::kExpanded, 1, 0, 0);
    m_container->SetUndoCursorPos(0, 0, col, row, v, h);
    // Only lines that existed before are saved: a box of 3 lines for which 2 are added saves 1. At
    // least one line is saved, even when the difference is 0.
    m_container->PushUndoLadderData(-1, -1, added, line, 0, std::max(1, boxLines - added));
  } else {
    OpenUndo(CVRKUndoData::kEdit, line, 1);
  }

  if (SetAutoPositionAppCmd(absRow, absCol, ladder::PlacementRules::PlainColumn(wa, 0), &cells) != 1) {
    // The placement may have stopped halfway, so the grid is passed here and the cells it already
    // holds are kept.
    DropUnplaced(grid, &cells);
    // The open record must be cancelled once. DropLinesBeforeEnd does that itself after removing
    // its lines, so the direct call is for the case without made lines.
    if (m_nMadeLines > 0) {
      DropLinesBeforeEnd();
    } else {
      m_container->CancelUndoLadderData();
    }
    // AddUpdateLadder has told the user already when it refused.
    if (m_nPlacementMessage == 0) Message(msg::kCannotPlace);
    closeUnchanged();
    return 0;
  }
  // The grid owns the cells now, so the array lets go of them without deleting.
  cells.RemoveAll();
  ok = 1;

  if (userFunction && function != nullptr) {
    // The line numbers stay -1 unless the container fills them in, and a negative first line skips
    // the whole insertion of the function's body.
    int firstLine = -1;
    int header = -1;
    int bodyFirst = -1;
    int bodyLast = -1;
    int returnLine = -1;
    m_container->GetUserFunctionInfo(*m_views, firstLine, header, bodyFirst, bodyLast, returnLine, 0, 0, function);
    if (firstLine >= 0 && returnLine >= firstLine)
      m_container->PushUndoLadderData(-1, -1, -1, firstLine, 0, returnLine - firstLine + 1);
    if (firstLine >= 0 &&
        m_container->AddUserFunction(*m_views, firstLine, header, bodyFirst, bodyLast, returnLine, 0, 0, function) == 1) {
      m_container->RefreshRealNmemonic(header, 0);
      for (int l = bodyFirst; l >= 0 && l <= bodyLast; ++l) m_container->RefreshRealNmemonic(l, 0);
      m_container->RefreshRealNmemonic(returnLine, 0);
      // A function wider than the work area widens it to its cell count plus one column.
      if (function->GetCellSize() > Width() && m_host != nullptr) m_host->SetWorkAreaWidth(function->GetCellSize() + 1);
    }
  }
  // The rung is converted before the record is committed: the record names
  // the blocks its undo takes out, the new rung's among them.
  Reconvert(line);
  m_container->ReleaseUndoLadderData();
  // The made lines are part of the committed record now. A count left over would let a later
  // DropLinesBeforeEnd delete them.
  m_nMadeLines = 0;
  CVRKLadderCmtManager::ClearObjArray(m_container->GetSelectArray());
  RerenderConstants();
  // The rows drawn again before the bracket closes: drawn as they were, the
  // program check of the online edit would still find them in error.
  const bool redrawn = !userFunction && RedrawRunAfter(line);
  if (m_host != nullptr) m_host->OnLineEditRun2(line, line, line, line, 0);
  if (userFunction || redrawn) {
    m_views->CreateWAInfoAllLines(Width(), 1);
    if (m_host != nullptr) m_host->UpdateAllViews();
  } else {
    // The range reaches one box height to either side of the line, which covers the box itself and
    // the rows just before it.
    RefreshRows(line - boxLines, line + boxLines);
    if (m_host != nullptr) m_host->UpdateViews(line - boxLines, line + boxLines);
  }
  if (m_host != nullptr) m_host->SetupScrollbars();
  return 1;
}

// ---- Lines in front of END for a tall box ----

void LadderCellInput::MakeLinesBeforeEnd(CObArray* cells, const CDiagramEntity* model) {
  m_nMadeLines = 0;
  m_nMadeAt = -1;
  CDiagramEntity* first = CellOf(cells, 0);
  CVRKLadderCmtManager* grid = m_container != nullptr ? m_container->GetDataCmt() : nullptr;
  if (first == nullptr || model == nullptr || grid == nullptr || first->GetLadderCode() == kUserFunction) return;
  const int boxLines = Lines(first);
  const int line = model->GetLineNo();
  int at = -1;
  for (int l = line + 1; l < line + boxLines && at < 0; ++l) {
    if (grid->IsEndLine(l) == 1) at = l;
  }
  if (at < 0) return;
  const int count = line + boxLines - at;
  const int h = m_geo != nullptr ? m_geo->hScroll : 0;
  const int v = m_geo != nullptr ? m_geo->vScroll : 0;
  m_container->CreateUndo(CVRKUndoData::kExpanded, 1, 0, 0);
  m_container->SetUndoCursorPos(0, 0, m_nCursorCol, m_nCursorRow, v, h);
  // Saves the lines from the box's first line up to END and notes how many lines are added; in the
  // example above, 1 saved and 2 added.
  m_container->PushUndoLadderData(-1, -1, count, line, 0, at - line);
  for (int i = 0; i < count; ++i) {
    // Each insertion goes in at the same place and moves END down by one.
    if (m_container->AddLine(at) != 1) break;
    ++m_nMadeLines;
  }
  m_nMadeAt = at;
  if (m_nMadeLines < count) {
    // The grid is full: no room in front of END, the box is refused there.
    if (m_nMadeLines > 0) {
      DropLinesBeforeEnd();
    } else {
      m_container->CancelUndoLadderData();
    }
    return;
  }
  // The rebuild replaces the view rows, so row records fetched earlier must not be used any more.
  if (m_views != nullptr) m_views->CreateWAInfoAllLines(Width(), 1);
}

void LadderCellInput::DropLinesBeforeEnd() {
  // With no made lines this does nothing, so a way out may call it without knowing whether
  // MakeLinesBeforeEnd had to act.
  if (m_nMadeLines <= 0) return;
  // After each deletion the lines below move up, so deleting at the same index takes out the made
  // lines one after another.
  for (int i = 0; i < m_nMadeLines; ++i) m_container->DelLine(m_nMadeAt);
  m_nMadeLines = 0;
  if (m_views != nullptr) m_views->CreateWAInfoAllLines(Width(), 1);
  // The record was opened for these lines, so it is discarded with them.
  m_container->CancelUndoLadderData();
}

// ---- Property dialog and acceptance ----

int LadderCellInput::ShowProperties(CObArray* cells, CVRKUserFuncEntity** function, CObArray* ignored, int isNew,
                                    CDiagramEntity* model) {
  // 2 is the dialogs' Cancel result, so a null model is handled like a cancelled dialog.
  if (model == nullptr) return 2;
  return model->ShowProperties(m_host != nullptr ? m_host->DialogParent() : nullptr, cells, function, ignored, isNew,
                               0);
}

// Runs the dialog for the model and checks that the resulting cells fit. On 1 the caller owns the
// cells in the array, which can be empty for kinds without a dialog. After a cancelled dialog or a
// refused fit the cells are already deleted and the array is empty.
int LadderCellInput::SetLadderProperty(CObArray* cells, CVRKUserFuncEntity** function, int isNew,
                                       CDiagramEntity* model) {
  if (model == nullptr || cells == nullptr) return 0;
  const int code = model->GetLadderCode();
  // Link cells have no properties, so the host's line editing by key takes over.
  if (code == kLinkCell) {
    if (m_host != nullptr) m_host->KeyLineEdit();
    return 0;
  }
  if (code == kHLineTool || code == kHArrowTool || code == kVLineTool) return 0;
  const bool basic = IsBasicCode(code);
  if (!basic && code != kUserFunction) return 1;
  const int result = ShowProperties(cells, function, nullptr, isNew, model);
  if (result != 1 || cells->GetSize() == 0) {
    DropUnplaced(nullptr, cells);
    if (m_host != nullptr) m_host->Redraw();
    return 0;
  }
  if (basic) {
    // The operand texts follow the notation that the container shows at the moment, so new cells
    // match those already drawn.
    const int ubuw = m_container->GetUbuwShowState();
    for (CObject* o : *cells) {
      CVRKUsedDeviceEntity* operand = static_cast<CDiagramEntity*>(o)->GetUsedDeviceEntity();
      if (ubuw == 1)
        operand->MakeTextUBUW();
      else
        operand->MakeTextReal();
    }
  }
  if (isNew == 1) {
    // The lines must exist before the check, because IsAddLadder looks for room at the box's
    // target rows.
    MakeLinesBeforeEnd(cells, model);
    if (IsAddLadder(cells, basic ? 1 : 0) != 1) {
      Message(msg::kCannotPlace);
      DropUnplaced(nullptr, cells);
      DropLinesBeforeEnd();
      return 0;
    }
  } else {
    // If the chosen cell is an inner part of a wider cell whose start flag is 0, its offsets are
    // subtracted, so that the new cells start where the old ones do and not at the cursor.
    const bool offsets = model->GetStartPosFlag() == 0 && Cols(model) > 1;
    if (IsModifyLadder(offsets ? model->GetLineOffsetNo() : 0, offsets ? model->GetColOffsetNo() : 0, model, cells) !=
        1) {
      Message(msg::kChangedDoesNotFit);
      DropUnplaced(nullptr, cells);
      return 0;
    }
  }
  if (m_host != nullptr) m_host->Redraw();
  return 1;
}

// Tries the cells at the cursor without placing them. Kind 1, the basic instructions, is checked
// in mode 0 and the user function in mode 1. The temporary selection is emptied again on both
// outcomes.
int LadderCellInput::IsAddLadder(CObArray* cells, int kind) {
  SetCurrentPositionIndex(0, 0, nullptr, cells);
  CVRKSelectObjArray selection;
  CVRKLadderCmtManager::CreateSelectObjArray(selection, cells);
  const int absRow = m_geo->vScroll + m_nCursorRow;
  const int absCol = m_geo->hScroll + m_nCursorCol;
  const int result = IsLadderBlockPositionOK(absCol, absRow, selection, kind != 1 ? 1 : 0, 0) == 1 ? 1 : 0;
  selection.DeleteAll();
  return result;
}

// Measures the column span of the new cells against the width of the old one. A wider set is
// refused only when its first cell is an output reaching column 40 or beyond: a start at 38 with 3
// columns ends at 38 + 3 - 1 = 40 and does not fit.
int LadderCellInput::IsModifyLadder(int lineOffset, int colOffset, CDiagramEntity* old, CObArray* cells) {
  if (old == nullptr || cells == nullptr || cells->GetSize() == 0) return 0;
  SetCurrentPositionIndex(lineOffset, colOffset, nullptr, cells);
  int low = 1 << 30;
  int high = -(1 << 30);
  for (CObject* o : *cells) {
    const int c = static_cast<CDiagramEntity*>(o)->GetColNo();
    low = std::min(low, c);
    high = std::max(high, c);
  }
  if (high - low <= Cols(old)) return 1;
  const CDiagramEntity* first = CellOf(cells, 0);
  if (first->GetStartPosFlag() == kAnchorOutput && first->GetColNo() + Cols(first) - 1 >= 40) return 0;
  return 1;
}

// Writes the position fields of the cells, current and original alike, and leaves the grid
// untouched. The offsets say how far the cursor's cell lies inside the old box: cursor row 12, a
// cell line offset of 1 and a lineOffset of 1 give view row 12.
void LadderCellInput::SetCurrentPositionIndex(int lineOffset, int colOffset, CDiagramEntity*, CObArray* cells) {
  if (cells == nullptr || m_geo == nullptr) return;
  const int absRow = m_geo->vScroll + m_nCursorRow;
  const int absCol = m_geo->hScroll + m_nCursorCol;
  const int columns = m_container != nullptr && m_container->GetDataCmt() != nullptr
                          ? m_container->GetDataCmt()->GetColumnCount()
                          : 40;
  for (CObject* o : *cells) {
    auto* c = static_cast<CDiagramEntity*>(o);
    const int viewRow = absRow + c->GetLineOffsetNo() - lineOffset;
    const int viewCol = absCol + c->GetColOffsetNo() - colOffset;
    c->SetWALineNo(viewRow);
    c->SetWAOrgLineNo(viewRow);
    c->SetWAColNo(viewCol);
    c->SetWAOrgColNo(viewCol);
    const CVRKCurrentWorkArea* wa = RowRecord(viewRow);
    // A view row outside the records gives line -1, and column -1 too unless the cell is an
    // output.
    const int line = wa != nullptr ? wa->m_nLineNo : -1;
    int col = -1;
    // Outputs are aligned to the grid's right edge wherever the cursor is. In a grid of 40
    // columns, a box 3 columns wide with offsets 0 to 2 takes columns 37 to 39.
    if (c->GetStartPosFlag() == kAnchorOutput)
      col = columns + c->GetColOffsetNo() - Cols(c);
    else if (wa != nullptr)
      col = ladder::PlacementRules::PlainColumn(wa, viewCol);
    c->SetLineNo(line);
    c->SetOrgLineNo(line);
    c->SetColNo(col);
    c->SetOrgColNo(col);
  }
}

// ---- Line and target checks ----

ladder::PlacementRules LadderCellInput::Rules(int lineSelection) const {
  // The rules object is made for each call, so insert mode, width and selected lines are the
  // current ones. Callers that read a result back from it, such as LastNotice, must keep the same
  // object.
  ladder::PlacementSettings settings;
  settings.insertMode = m_state.insertMode;
  settings.lineSelection = lineSelection;
  settings.workAreaWidth = Width();
  if (m_sel != nullptr) {
    settings.selStartLine = m_sel->m_selStartLine;
    settings.selEndLine = m_sel->m_selEndLine;
  }
  return ladder::PlacementRules(m_container, m_views, settings);
}

int LadderCellInput::IsLadderBlockPositionOK(int col, int line, CVRKSelectObjArray& array, int mode,
                                             int missingLine, int lineSelection) {
  // The notice is stored in the rules object and the user is told here, whereas the overload below
  // answers without a message.
  ladder::PlacementRules rules = Rules(lineSelection);
  const int answer = rules.IsLadderBlockPositionOK(col, line, array, mode, missingLine);
  if (rules.LastNotice() == ladder::PlacementRules::Notice::kChangeNotPossible) Message(msg::kChangeNotPossible);
  return answer;
}

int LadderCellInput::IsLadderBlockPositionOK(CVRKSelectObjArray& array, int mode, int lineSelection) const {
  return Rules(lineSelection).IsLadderBlockPositionOK(array, mode);
}

// ---- Modifying ----

int LadderCellInput::ModifyCell(CDiagramEntity* cell, int line, int pushColumn, bool byEnter) {
  // Replaces an existing cell by what the dialog returns. The result is 1 on each path, so it does
  // not tell whether anything changed; that shows in the grid and in m_nDevicesChanged, which is
  // set on the Enter path.
  CVRKLadderCmtManager::ClearObjArray(m_container->GetSelectArray());
  const int line0 = line - cell->GetLineOffsetNo();
  if (cell->GetLadderCode() == kNot) return 1;
  const int oldLines = Lines(cell);
  // The record is opened before the dialog, so a refusal has to cancel it.
  m_container->CreateUndo(CVRKUndoData::kEdit, 1, 0, 0);
  m_container->SetUndoCursorPos(0, 0, m_nCursorCol, m_nCursorRow, m_geo->vScroll, m_geo->hScroll);
  m_container->PushUndoLadderData(-1, -1, -1, line0, byEnter ? 0 : pushColumn, oldLines);
  CObArray cells;
  CVRKUserFuncEntity* function = nullptr;
  if (SetLadderProperty(&cells, &function, 0, cell) != 1) {
    m_container->CancelUndoLadderData();
    DropUnplaced(nullptr, &cells);
    return 1;
  }
  for (CObject* o : cells) static_cast<CDiagramEntity*>(o)->SetParent(m_container);
  const CDiagramEntity* first = CellOf(&cells, 0);
  // A taller box may add lines, which the plain edit record does not count. It is cancelled and an
  // expanding record takes its place: from 1 line to 3 with 2 added, max(1, 3 - 2) = 1 existing
  // line is saved.
  if (Lines(first) > oldLines) {
    const int added = Rules().CheckLadderOutputForExpand(line0, Lines(first));
    m_container->CancelUndoLadderData();
    m_container->CreateUndo(CVRKUndoData::kExpanded, 1, 0, 0);
    m_container->SetUndoCursorPos(0, 0, m_nCursorCol, m_nCursorRow, m_geo->vScroll, m_geo->hScroll);
    m_container->PushUndoLadderData(-1, -1, added, line0, 0, std::max(1, Lines(first) - added));
  }
  if (m_host != nullptr) m_host->OnLineEditRun1(0, line0, line0, line0, line0, 1, 0, 0);
  // Both stay -1 unless AddUpdateLadder reports a position, and closeLine below then falls back to
  // line0.
  int placedLine = -1;
  int placedColumn = -1;
  const int absRow = m_geo->vScroll + m_nCursorRow;
  const int absCol = m_geo->hScroll + m_nCursorCol;
  const int placed = AddUpdateLadder(placedLine, placedColumn, absRow, absCol, &cells, 0);
  if (placed == 1) {
    // The placed cells belong to the grid now, so the array must be emptied before it goes out of
    // scope. In the other branch, cells the grid did not take are deleted.
    cells.RemoveAll();
    RerenderConstants();
    RefreshRows(placedLine, placedLine);
    if (byEnter) m_nDevicesChanged = 1;
    if (m_host != nullptr) m_host->Redraw();
  } else {
    DropUnplaced(m_container->GetDataCmt(), &cells);
  }
  // A refused replacement changed nothing: no undo step is left for it.
  if (placed == 1)
    m_container->ReleaseUndoLadderData();
  else
    m_container->CancelUndoLadderData();
  // The rows drawn again before the bracket closes (see InputLadder).
  const bool redrawn = placed == 1 && RedrawRunAfter(placedLine);
  // A refused replacement closes with the compare mark: an unchanged line
  // sends nothing.
  const int closeLine = placedLine >= 0 ? placedLine : line0;
  if (m_host != nullptr) m_host->OnLineEditRun2(closeLine, closeLine, closeLine, closeLine, placed == 1 ? 0 : 1);
  if (redrawn) {
    m_views->CreateWAInfoAllLines(Width(), 1);
    if (m_host != nullptr) {
      m_host->SetupScrollbars();
      m_host->UpdateAllViews();
    }
    return 1;
  }
  if (m_host != nullptr) m_host->UpdateViews(line0 - 1, line0 + 1);
  return 1;
}

// Opens the editor that suits the cell at the cursor: the rung comment, the line comment of an
// output or the property dialog. It gives 1 once a rung comment was opened or ModifyCell ran, and
// 0 otherwise.
int LadderCellInput::OnEnterModifyLadderObject(int row, int col) {
  m_nCursorRow = row;
  m_nCursorCol = col;
  if (m_container == nullptr || m_views == nullptr || m_geo == nullptr) return 0;
  CVRKLadderCmtManager* grid = m_container->GetDataCmt();
  const int absRow = m_geo->vScroll + row;
  const int absCol = m_geo->hScroll + col;
  const CVRKCurrentWorkArea* wa = RowRecord(absRow);
  if (grid == nullptr || wa == nullptr) return 0;
  const int line = wa->m_nLineNo;
  const int c = LadderColumnOf(wa, absCol);
  if (m_popup != nullptr) {
    // The END line cannot be modified.
    if (grid->IsEndLine(line) == 1) return 0;
    if (grid->IsRungComment(line)) {
      if (m_host != nullptr) m_host->ClearPendingFlags();
      OpenUndo(CVRKUndoData::kEdit, line, 1);
      QString text;
      if (const CVRKLadderCmtLine* lineObj = grid->GetCmtLine(line)) lineObj->GetRungComment(text);
      QRect rect;
      // The text is needed only for the size of the rectangle; the popup is opened with a null
      // string.
      GetCommentDlgRect(text, rect, row, line, 0, 0);
      OpenPopup(kRungCommentLimit, line, 0, 0, rect, QString());
      if (m_host != nullptr) m_host->UpdateViews(line, line);
      return 1;
    }
  }
  QRect rect;
  GetCommentDlgRect(rect, row, line, c, 1);
  if (m_views->GetAtCmt(absRow, absCol) == nullptr && grid->GetEntity(line, c) == nullptr) return 0;
  CDiagramEntity* cell = grid->GetEntity(line, c);
  if (cell == nullptr) return 0;
  // On a later column of an output box whose first cell has a line comment, that comment is opened
  // instead of the properties. The first cell lies back by the offset: column 38 with offset 1
  // leads to 37.
  if (cell->GetStartPosFlag() == kAnchorOutput && cell->GetColOffsetNo() != 0) {
    const CDiagramEntity* boxFirst =
        grid->GetEntity(line - cell->GetLineOffsetNo(), c - cell->GetColOffsetNo());
    if (boxFirst != nullptr && !boxFirst->GetLineComment().isEmpty()) {
      const int firstCol = c - cell->GetColOffsetNo();
      const int outCol = m_container->CheckOutLadderForLineComment(line, firstCol, firstCol + Width());
      if (outCol >= 0) {
        OpenUndo(CVRKUndoData::kEdit, line, 1);
        OpenPopup(kLineCommentLimit, line, outCol, 1, rect, QString());
      }
      if (m_host != nullptr) {
        m_host->Redraw();
        m_host->UpdateViews(line, line);
      }
      return 0;
    }
  }
  return ModifyCell(cell, line, c, true);
}

// Decides by where the input lies: a rung-comment line, the left margin, the comment strip right
// of the work area, or a cell. The comment branches give 0 although the popup may be open; 1 comes
// from the cell branch.
int LadderCellInput::OnModifyLadderObject(const CVRKCurrentWorkArea* wa, const QPoint& point, int row, int col) {
  m_nCursorRow = row;
  m_nCursorCol = col;
  if (m_container == nullptr || m_views == nullptr || m_geo == nullptr || wa == nullptr) return 0;
  CVRKLadderCmtManager* grid = m_container->GetDataCmt();
  if (grid == nullptr) return 0;
  const int line = wa->m_nLineNo;
  const int absCol = m_geo->hScroll + col;
  if (m_popup != nullptr) {
    if (grid->IsEndLine(line) == 1) return 0;
    if (grid->IsRungComment(line)) {
      OpenUndo(CVRKUndoData::kEdit, line, 1);
      QString text;
      if (const CVRKLadderCmtLine* lineObj = grid->GetCmtLine(line)) lineObj->GetRungComment(text);
      QRect rect;
      GetCommentDlgRect(text, rect, row, line, 0, 0);
      OpenPopup(kRungCommentLimit, line, 0, 0, rect, QString());
      if (m_host != nullptr) m_host->UpdateViews(line - 1, line + 1);
      return 0;
    }
  }
  // Input in the left margin asks for a rung comment above the line.
  if (point.x() < m_geo->marginLeft) {
    if (m_popup == nullptr) return 0;
    // A rung comment below END would comment nothing that runs.
    if (const int end = grid->GetEndLadderLineNo(); end >= 0 && line > end) {
      Message(msg::kLineBeyondProgram);
      return 0;
    }
    if (m_container->IsAddRungOK(line) == 1) {
      if (m_host != nullptr) m_host->ClearPendingFlags();
      const CVRKLadderCmtLine* lineObj = grid->GetCmtLine(line);
      const bool commentLine = grid->IsRungComment(line) != 0;
      int isComment = 0;
      // A line without an object counts as empty, and the short circuit keeps the null pointer
      // from being used.
      const bool noCells = lineObj == nullptr || lineObj->IsLadderNull() == 1 || lineObj->IsNull(isComment) == 1;
      // A new comment above a rung takes a line of its own (the popup's
      // store inserts one when the line holds a rung's block): none is left
      // when the program reaches the grid's last line.
      const CVRKBlockNmemonicData* block = m_container->GetBlockNmemonicData(line);
      if (block != nullptr && block->IsRungCommentBlock() == 0 && grid->GetFreeLineCount() == 0) {
        Message(msg::kNoRoomForLine);
        return 0;
      }
      // On an empty line the comment is stored in place, so an edit record is enough. A line with
      // cells needs the insertion type, because the comment takes a line of its own.
      OpenUndo(commentLine || noCells ? CVRKUndoData::kEdit : CVRKUndoData::kLineInsert, line, 1);
      QString text;
      if (commentLine) lineObj->GetRungComment(text);
      QRect rect;
      GetCommentDlgRect(text, rect, row, line, 0, 0);
      OpenPopup(kRungCommentLimit, line, 0, 0, rect, QString());
      if (m_host != nullptr) m_host->UpdateViews(line - 1, line + 1);
    } else {
      Message(msg::kRungCommentNotHere);
    }
    return 0;
  }
  const int w = Width();
  // The strip is two columns wide, directly behind the work area, and exists only on rows that
  // show an output.
  if (wa->m_nOutStartCol >= 0 && (absCol == w || absCol == w + 1)) {
    const int outCol = wa->m_nOutStartCol;
    CDiagramEntity* out = grid->GetEntity(line, outCol);
    // The maximum keeps the index valid for a column count of 0. A start at 37 with 3 columns
    // gives the last cell at 39.
    const CDiagramEntity* last = grid->GetEntity(line, outCol + std::max(1, wa->m_nOutColCount) - 1);
    if (out == nullptr || last == nullptr || last->GetLineOffsetNo() != 0) return 0;
    OpenUndo(CVRKUndoData::kEdit, line, 1);
    QString text = out->GetLineComment();
    // The comment is read from the output's first cell. If that one is empty and the last cell
    // holds a text, it is copied to the first, so the popup and later reads find it.
    if (text.isEmpty() && last != out && last->GetLineComment() != text) {
      out->SetLineComment(last->GetLineComment());
      text = out->GetLineComment();
    }
    // Cut to the limit that the popup is also given.
    text = text.left(kLineCommentLimit);
    QRect rect;
    GetCommentDlgRect(text, rect, row, line, outCol, 1);
    OpenPopup(kLineCommentLimit, line, outCol, 1, rect, text);
    if (m_host != nullptr) m_host->UpdateViews(line - 1, line + 1);
    return 0;
  }
  const int c = LadderColumnOf(wa, absCol);
  CDiagramEntity* cell = grid->GetEntity(line, c);
  if (cell == nullptr) return 0;
  // On the link strip the input is meant for the vertical link, which has no dialog, so it counts
  // as handled.
  if (cell->GetVLadderFlag() == 1 && OnVLinkStrip()) return 1;
  ModifyCell(cell, line, c, false);
  // The dialog took the keyboard focus, so the editor takes it back.
  if (m_host != nullptr) m_host->TakeFocus();
  return 1;
}

// With wParam 1 the view rows are all built again. Otherwise lParam is the changed line, and only
// it and its two neighbours are refreshed.
int LadderCellInput::OnUpdateRungCommentInfo(int wParam, int lParam) {
  if (m_views == nullptr) return 0;
  if (wParam == 1) {
    m_views->CreateWAInfoAllLines(Width(), 1);
    if (m_host != nullptr) {
      m_host->SetupScrollbars();
      m_host->UpdateAllViews();
    }
  } else {
    // The popup has told the other views about the line itself.
    RefreshRows(lParam - 1, lParam + 1);
  }
  return 0;
}

// ---- The popup's rectangle ----

void LadderCellInput::GetCommentDlgRect(QRect& out, int row, int, int, int isLineComment) const {
  // Works in unscaled units first and applies the zoom and the limits of the client area at the
  // end. The height is one and a half cells: 35 gives 35 + 17 = 52. A line comment gets two cells
  // right of the visible work area, a rung comment the work area's visible width.
  const int h = CellHeight();
  const int w = LadderViewGeometry::kCellWidth;
  const int width = Width() - m_geo->hScroll;
  const int top = row * h + m_geo->marginTop;
  const int left = isLineComment == 1 ? m_geo->marginLeft + w * width : m_geo->marginLeft;
  const int right = isLineComment == 1 ? left + 2 * w : left + w * width;
  const int bottom = top + h + h / 2;
  const double z = m_geo->zoom;
  const int l = Rnd(left * z);
  const int t = Rnd(top * z);
  const int r = std::min(Rnd(right * z), m_geo->clientWidth);
  const int b = std::min(Rnd(bottom * z), m_geo->clientHeight);
  // QRect takes its bottom right corner as included, hence the 1 subtracted from r and b.
  out = QRect(QPoint(l, t), QPoint(r - 1, b - 1));
}

void LadderCellInput::GetCommentDlgRect(const QString& text, QRect& out, int row, int line, int column,
                                        int isLineComment) const {
  // Without a text there is nothing to measure, so the fixed size of the other overload is used.
  if (text.isEmpty()) {
    GetCommentDlgRect(out, row, line, column, isLineComment);
    return;
  }
  const int h = CellHeight();
  const int w = LadderViewGeometry::kCellWidth;
  const int width = Width() - m_geo->hScroll;
  const double z = m_geo->zoom;
  const int top = row * h + m_geo->marginTop;
  const int left = isLineComment == 1 ? m_geo->marginLeft + w * width : m_geo->marginLeft;
  const int right = isLineComment == 1 ? left + 2 * w : left + w * width;
  const int lines = 1 + static_cast<int>(text.count(QLatin1Char('\n')));
  const CVRKToolOption* options = m_container != nullptr ? m_container->GetToolOption() : nullptr;
  QFont font(options != nullptr ? options->GetFontName() : QString());
  // The zoom is already part of the font size, so the measured height is in screen pixels. The
  // size is kept at 1 or more, as Qt accepts no pixel size of 0.
  font.setPixelSize(std::max(1, Rnd(z * (options != nullptr ? options->GetFontSize() : kDefaultFontSize))));
  font.setWeight(QFont::Normal);
  font.setUnderline(true);
  const int textHeight = QFontMetrics(font).height();
  // Dividing by the zoom brings the text height back to unscaled units, as the result is
  // multiplied again below. At zoom 2, 6 lines of 30 pixels give 180 / 2 = 90 units, which beats
  // the minimum of 52 and ends as 180 pixels.
  const int height = std::max(Rnd(textHeight * lines / z), h + h / 2);
  int l = Rnd(left * z);
  int t = Rnd(top * z);
  int r = std::min(Rnd(right * z), m_geo->clientWidth);
  int b = Rnd((top + height) * z);
  // A popup that runs past the bottom is moved up by the excess and keeps its height. If its top
  // would then leave the window, the text is taller than the window, and the popup takes the whole
  // client area.
  if (b > m_geo->clientHeight) {
    t -= b - m_geo->clientHeight;
    b = m_geo->clientHeight;
    if (t < 0) {
      l = 0;
      t = 0;
      r = m_geo->clientWidth;
    }
  }
  out = QRect(QPoint(l, t), QPoint(r - 1, b - 1));
}

}  // namespace kv
