#pragma once
// The ladder editor's structural edits: inserting empty lines, deleting
// lines, the Delete key on a cell band, drawing links with the link tool,
// erasing with the erase tool, and the online-edit bracket around a change.
//
// A plain object: it works on the program container, the window's view-line
// manager and the work-area width, and reaches the window only through the
// host (message boxes, the window online edits name, the other views). Every
// operation is one undo step of the container: committed when something
// changed, dropped when nothing did or the edit was refused.
//
// Positions are absolute view lines ("rows") and view columns; the comment
// strip is the two view columns right of the work area.
//
// GUI thread only.

#include <QRect>
#include <QString>

#include <vector>

class CDiagramEntity;
class CObArray;
class CVRKLadderCmtViewManager;
class CVRKLadderEntityContainer;
class CVRKCurrentWorkArea;
class QWidget;

namespace kv {

// What the edits need of the window that runs them.
class LadderLineEditHost {
 public:
  virtual ~LadderLineEditHost() = default;
  // A numbered message in an OK box.
  virtual void ShowMessage(int id) = 0;
  // A numbered question in a Yes/No/Cancel box with No as default; true for
  // Yes.
  virtual bool AskYesNoCancel(int id) = 0;
  // A fixed text in an OK box.
  virtual void ShowText(const QString& text) = 0;
  // The window the online edits name (null: none).
  virtual QWidget* OnlineWindow() = 0;
  // The other views of the program: model lines a..d changed (-1 for all
  // four: everything).
  virtual void UpdateViews(int a, int b, int c, int d) = 0;
};

// The cursor and the keyboard band, in absolute view positions.
struct LadderLineEditCursor {
  int row = 0;
  int col = 0;
  int anchorRow = 0;
  int anchorCol = 0;
  // The cursor stands on a cell's vertical-link strip; the band's left and
  // right end stand on one.
  int onStrip = 0;
  int leftOnStrip = 0;
  int rightOnStrip = 0;
  // Whole lines are selected (or being selected) in the step-number strip.
  int wholeLines = 0;
  // The scroll origin (an undo record keeps the cursor relative to it).
  int vScroll = 0;
  int hScroll = 0;
};

class LadderLineEdit {
 public:
  static constexpr int kColumns = 40;
  static constexpr int kLinkCode = 32;
  static constexpr int kLabelBoxCode = 130;
  // The fixed text of a link drawn into the output column.
  static const char* const kOutputLocationText;

  LadderLineEdit() = default;
  LadderLineEdit(const LadderLineEdit&) = delete;
  LadderLineEdit& operator=(const LadderLineEdit&) = delete;
  void Bind(CVRKLadderEntityContainer* container, CVRKLadderCmtViewManager* views, LadderLineEditHost* host,
            int width) {
    m_container = container;
    m_views = views;
    m_host = host;
    m_width = width;
  }
  // The temporary horizontal-line cell and the shared vertical-link cell
  // (not owned); the continuation-arrow cell (not owned).
  void SetTempVHData(CDiagramEntity* hLine, CDiagramEntity* vLine) {
    m_tempHLine = hLine;
    m_vLine = vLine;
  }
  void SetHArrowObject(CDiagramEntity* arrow) { m_arrow = arrow; }
  CDiagramEntity* GetTempHLine() const { return m_tempHLine; }
  CDiagramEntity* GetVLine() const { return m_vLine; }
  CDiagramEntity* GetHArrowObject() const { return m_arrow; }

  // ---- Edits ----
  // Insert Line: one empty line at the cursor's line, or n for a band of n
  // rows at its first row's line. 1 when lines went in.
  int InsertLines(const LadderLineEditCursor& cursor);
  // The Delete key (whole lines, or the cells of the band). range receives
  // the first and last deleted line in its top and bottom when lines went.
  // 1 when something changed.
  int DeleteKey(QRect& range, const LadderLineEditCursor& cursor, int wholeLines);
  // Draws the link tool over the band: 1 (also when nothing was drawn), 0
  // when refused.
  int DrawLinks(const LadderLineEditCursor& cursor, const CDiagramEntity* tool);
  // The erase tool at a view cell; 1 when something was erased.
  int Erase(int row, int waCol, int onStrip);

  // The view manager's line-scroll count after Insert Line or Delete Line
  // in a program taller than the page: the count grows by the rows from the
  // cursor's row on the page (0 the top one) to the page's end, and is at
  // least the page.
  static int LineScrollAfterLineEdit(int lineScroll, int page, int cursorPageRow);

  // ---- The online-edit bracket ----
  int Run1(int from, int to, int modify, int a, int b);
  // Closes the bracket; 1 when it was open.
  int Run2(int from, int to, int compare);
  const QString& KeptText() const { return m_keptText; }

  // ---- Cell primitives ----
  // Adds a link tool cell at the slot, merging it into a link cell there.
  int AddLinkCell(int line, int col, const CDiagramEntity* tool);
  // Deletes the whole box of the cell at the slot (with the filler links of
  // an anchored box); 0 on an empty slot.
  int DeleteBlock(int line, int col);
  // Erases at a slot, link-aware; onStrip: the point is on the vertical-link
  // strip. 0 on an empty slot.
  int EraseAt(int line, int col, int onStrip);
  // A link cell carrying only a vertical link put into the slot.
  void PutVerticalLinkCell(int line, int col);
  // 1 when the cell pointer is in the array.
  static int IsClearDelVHLine(CObArray& cells, CDiagramEntity* cell);

  // The download codes of the rungs that start in first..last (rungs of at
  // least one step) and their step range, end excluded.
  int DownloadCode(QString& text, int& fromStep, int& toStep, int first, int last) const;

  // The ladder column a view column of a row stands for: a column, -2/-3 for
  // the continuation arrows, kStripColumn in the comment strip, another
  // negative value for none.
  static constexpr int kStripColumn = 40;
  int LadderColumn(const CVRKCurrentWorkArea* row, int waCol) const;

 private:
  // The online-edit state of one edit.
  struct Online {
    bool active = false;
    int first = -1;
    int last = -1;
    QString text;
    int fromStep = -1;
    int toStep = -1;
    bool hasComment = false;
    bool hasLadder = false;
  };
  Online PrepareOnline(int firstLine, int lastLine);
  // The bracket's close: the changed blocks go to the controller (the
  // compare mark: only when their text changed).
  int CloseBracket(int from, int to, int compare);
  int SendPatchOrProgram(bool changed);
  void ReconvertLines(int first, int last);
  void RefreshRows(int firstLine, int lastLine);
  void RebuildAllRows();
  void ShiftRows(int at, int delta);
  int LineOfRow(int row) const;
  // The first and last view row of a line, searched from a row near it.
  int FirstRowOf(int line, int near) const;
  int LastRowOf(int line, int near) const;
  bool IsUserFunctionLine(int line) const;
  bool IsEndLine(int line) const;
  void ClearSelection();
  int ClearOutputComment(int line, int& step);
  void CommitOrCancel(bool changed);

  CVRKLadderEntityContainer* m_container = nullptr;
  CVRKLadderCmtViewManager* m_views = nullptr;
  LadderLineEditHost* m_host = nullptr;
  int m_width = 8;
  CDiagramEntity* m_tempHLine = nullptr;
  CDiagramEntity* m_vLine = nullptr;
  CDiagramEntity* m_arrow = nullptr;
  // Kept by the bracket's opening.
  QString m_keptText;
  int m_keptFromStep = -1;
  int m_keptToStep = -1;
};

}  // namespace kv
