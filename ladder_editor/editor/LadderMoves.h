#pragma once
// Moving and copying selected parts of the ladder: the target positions of
// a drag, the drop in insert or overwrite mode (cells pushed right or
// replaced, whole lines moved or copied, line and rung comments, the END
// line), the Ctrl copy by cloning, and the drop in paste mode that places
// what kv::LadderPaste (LadderPaste.h) took from the clipboard.
//
// A plain object over the program container, the window's view-line
// manager, its geometry, its selection, its edit state (the insert mode,
// handed over when the object is made) and its cell input (the target
// checks; one that works on the same edit state). What only the window can
// do (message boxes, the Ctrl key, the window reset, rebuilding the view
// lines, the Delete key's deletion, repaints) it asks of its host.
//
// Every completed operation leaves one committed undo record; a refused one
// none. Cells and lines the operation made (clones, pasted ones) that are
// not in the grid when it ends are deleted.
//
// Positions: view lines and view columns are absolute; lines and columns
// are the grid's. GUI thread only.

#include <QRect>
#include <QString>

#include <vector>

#include "ladder_editor/editor/LadderEditState.h"

class CDiagramEntity;
class CObject;
class CVRKLadderCmtLine;
class CVRKLadderCmtManager;
class CVRKLadderCmtViewManager;
class CVRKLadderEntityContainer;
class CVRKSelectObjArray;

namespace kv {

class LadderCellInput;
class LadderSelection;
class LadderViewGeometry;

// What moves and the clipboard operations (kv::LadderPaste) ask of the window.
class LadderMovesHost {
 public:
  virtual ~LadderMovesHost() = default;
  // A numbered message in an OK box.
  virtual void ShowMessage(int id) = 0;
  // A fixed text ("It is unable to move.") in an OK box.
  virtual void ShowText(const QString& text) = 0;
  // An exception's text in an error box.
  virtual void ShowError(const QString& text) = 0;
  // The Ctrl key is held.
  virtual bool CtrlDown() = 0;
  // The window reset (selection cleared when clearSelection is 1).
  virtual void ResetWindow(int clearSelection) = 0;
  // Reconverts and rebuilds the view lines after a block change (see
  // CDiagramEditor::RefreshRealViewLine).
  virtual void RefreshRealViewLine(int full, int kind, int a1, int a2, int b1, int b2, int lineBlock) = 0;
  // The Delete key on the band from the anchor to the cursor; range gets
  // the first and last deleted line in its top and bottom.
  virtual void DeleteBand(QRect& range) = 0;
  virtual void Repaint() = 0;
  // The other views of the program: lines first..last changed.
  virtual void UpdateViews(int first, int last) = 0;
};

class LadderMoves {
 public:
  // Move modes.
  static constexpr int kCopy = 0;
  static constexpr int kMove = 1;
  static constexpr int kPaste = 2;
  static const char* const kUnableToMove;

  // The window's edit state, which outlives the object.
  explicit LadderMoves(LadderEditState& state) : m_state(state) {}
  LadderMoves(const LadderMoves&) = delete;
  LadderMoves& operator=(const LadderMoves&) = delete;

  void Bind(CVRKLadderEntityContainer* container, CVRKLadderCmtViewManager* views, const LadderViewGeometry* geometry,
            LadderSelection* selection, LadderCellInput* cellInput, LadderMovesHost* host) {
    m_container = container;
    m_views = views;
    m_geo = geometry;
    m_sel = selection;
    m_cellInput = cellInput;
    m_host = host;
  }
  // The program the window shows now.
  void SetContainer(CVRKLadderEntityContainer* container) { m_container = container; }

  // ---- Window state the editor keeps in step ----
  CDiagramEntity* m_pVLine = nullptr;  // the shared vertical-link cell (not owned)

  // ---- State ----
  int m_lineMoved = 0;
  int m_moveFirstLine = -1;
  int m_moveLastLine = -1;

  // ---- Moving ----
  // Target positions from the drag distance; 0 when something would land
  // above the first view line.
  int MoveCellSelectedObjList();
  // Carries out the move (1), copy (0) or paste (2) at view line `line`,
  // view column `col`.
  void MovedCellSelectedObjList(int line, int col, int mode);
  // Ctrl copy: every selected item is replaced by a clone; 1.
  int AutoCloneSelectObjArray();
  // A copy of the cell made by its own clone operation, bound to the
  // container (the caller's).
  CDiagramEntity* Clone(CDiagramEntity* cell) const;
  // 1 when every record is a cell of the END line.
  int IsMovingEndLadder(const CVRKSelectObjArray& array) const;
  // Empties the source positions of a move.
  void ClearOrgLadderPosition(int lineForm);

  // ---- Views ----
  // The model line a view line shows; beyond the last view line the lines
  // after the last one shown count on; -1 above the first.
  int ModelLineOfView(int viewLine) const;
  // The grid column of a view column on a view line (-1 for none).
  int ModelColumnOfView(int viewLine, int viewCol) const;

 private:
  // The paste works on the moves' program, view lines, selection and host,
  // and hands what it pasted to them (Own, DeleteLeftovers).
  friend class LadderPaste;

  // The pasted cells' target slots are empty or hold only a vertical link.
  bool PastedSlotsFree() const;
  // Every pasted line comment finds an output on its target line (one of
  // the block's or one standing there).
  bool PastedLineCommentsFindOutputs() const;
  // Something moved, copied or pasted to view line `line` would land below
  // the END line, where no instruction runs.
  bool TargetsBelowEnd(int line) const;
  bool LineForm() const;
  int ViewIndex() const;
  int Width() const;
  int Columns() const;
  void Refuse(bool showText);
  // Cells and lines the operation owns until the grid takes them.
  void Own(CDiagramEntity* cell);
  void Own(CVRKLadderCmtLine* line);
  void DeleteLeftovers();
  // Every cell of the grid carries its slot's line and column again.
  void RestoreOrigins();
  // Every cell of the lines the operation may have left misnumbered (see
  // m_renumber): line, column and their originals := its slot; with saved
  // its saved position too. Outside an operation, the lines of the
  // selection's cells; after a failure, the whole grid.
  void SlotNumbers(bool saved = false);
  // The lines the selection's cells stand on and came from.
  void NoteSelectionLines(int& lo, int& hi) const;
  // The operation's renumbering starts: the grid's lines are remembered and
  // the selection's lines noted; it ends with the operation.
  void BeginRenumbering();
  void EndRenumbering();
  void MovedCore(int line, int col, int mode);
  void InsertPath(int line, int col, int mode, int copied, int movesEnd);
  void OverwriteLines(int mode, int copied);
  void OverwriteCells(int mode, int copied, std::vector<CDiagramEntity*>& doomed);
  void PlaceCell(CDiagramEntity* cell, int mode, int copied, std::vector<CDiagramEntity*>& doomed);
  void PlaceLink(CDiagramEntity* cell, int mode, int copied, std::vector<CDiagramEntity*>& doomed, int tLine,
                 int tCol);
  int PlaceLineComment(CDiagramEntity* owner, int mode, int copied);
  int PlaceRungComment(CVRKLadderCmtLine* line, int mode, int copied);
  void MoveEnd(CDiagramEntity* cell, int tLine);
  // The item at a slot goes (its links kept as link cells, the one at
  // (keepLine, keepCol) handed to `heir`).
  void ClearItemAt(int line, int col, CDiagramEntity* heir, std::vector<CDiagramEntity*>& doomed);
  CDiagramEntity* NewLinkCell() const;
  // A new link cell put into the slot, numbered by it (its originals too).
  void LeaveLinkCell(CVRKLadderCmtManager* grid, int line, int col) const;
  int TargetColumn(CDiagramEntity* cell, int mode) const;
  // The lines an undo record of cells placed on lines first..first+count-1
  // keeps: one more on each side, since a placed cell's link joins the
  // rung of the line above or below (the record then keeps that rung as
  // it was, and undo gives it back whole).
  void WithNeighbourLines(int& first, int& count) const;
  // Ends an operation: the rows refreshed (shiftBy lines went in at line
  // shiftAt when shiftAt >= 0), the record committed or cancelled, the
  // selection cleared, leftovers deleted.
  void Finish(int mode, int refreshFull, int a1, int a2, int b1, int b2, int shiftAt = -1, int shiftBy = 0);

  LadderEditState& m_state;
  CVRKLadderEntityContainer* m_container = nullptr;
  CVRKLadderCmtViewManager* m_views = nullptr;
  const LadderViewGeometry* m_geo = nullptr;
  LadderSelection* m_sel = nullptr;
  LadderCellInput* m_cellInput = nullptr;
  LadderMovesHost* m_host = nullptr;
  std::vector<CDiagramEntity*> m_ownedCells;
  std::vector<CVRKLadderCmtLine*> m_ownedLines;
  int m_undoOpen = 0;
  int m_changed = 0;
  // Renumbering after an operation touches the lines it changed, not the
  // grid: the lines the selection's cells came from before a drag wrote
  // its targets into them (a Ctrl drag into their originals too), the
  // lines noted while the operation runs, and the grid's lines as they
  // stood when it began (lines it moved carry their cells' old numbers from
  // the first moved line on).
  int m_dragFirst = -1;
  int m_dragLast = -1;
  int m_renumberFirst = -1;
  int m_renumberLast = -1;
  bool m_renumbering = false;
  bool m_renumberAll = false;
  bool m_savedPending = false;
  std::vector<const CObject*> m_linesBefore;
};

}  // namespace kv
