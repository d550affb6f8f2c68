#pragma once
// What the in-place comment popup of the ladder editor does with the
// program: it binds to a rung comment or to the line comment of an output,
// loads the text, and writes the text typed back into the grid, the
// instruction list and the undo stack, telling the editor and, when asked,
// the running controller. The popup window (CVRKTovicCommentDlg) holds one
// and shows what it loads; this class talks only to the program container,
// its grid and the editor window.
//
// GUI thread only.

#include <QString>

class CDiagramEntity;
class CVRKLadderCmtViewManager;
class CVRKLadderEntityContainer;
class QWidget;

namespace kv {

class LadderCommentEdit {
 public:
  // Kinds of comment.
  static constexpr int kRungComment = 0;
  static constexpr int kLineComment = 1;
  // The most UTF-16 units a comment of each kind keeps: a line comment is
  // what the project file's 48-byte field holds in the Korean code page.
  static constexpr int kRungCommentLimit = 127;
  static constexpr int kLineCommentLimit = 24;
  // The project file's fields, in bytes of the code page: what a comment of
  // the kind may take stored (a line break as CR LF).
  static constexpr int kRungCommentBytes = 256;
  static constexpr int kLineCommentBytes = 48;
  static int FieldBytes(int kind) { return kind == kLineComment ? kLineCommentBytes : kRungCommentBytes; }
  static int FieldUnits(int kind) { return kind == kLineComment ? kLineCommentLimit : kRungCommentLimit; }
  // Why a comment of the kind cannot be `text` (CR LF breaks): more UTF-16
  // units than the comment takes, more bytes than the project file keeps,
  // or a character the code page lacks (named). Empty when it can.
  static QString RefusalFor(const QString& text, int kind);
  // The refusal of a comment longer than `units` UTF-16 units.
  static QString TooManyCharactersText(int units);

  // What a commit did.
  enum class Outcome {
    kNothing,  // not set up: nothing read, nothing written
    kDeleted,  // an existing comment was removed; the popup only hides
    kStored,   // written (or left as it was); the popup closes
    kRefused,  // the file could not keep the text: nothing written (Refusal says why)
  };

  // Stores the binding, empties the opening text, looks the step up and
  // loads the text (LoadText). The editor is not owned; it receives
  // UM_UPDATE_RUNG_COMMENT_INFO and is named in online edits.
  void Setup(CVRKLadderCmtViewManager* views, int value, CVRKLadderEntityContainer* container, int limit, int line,
             int column, int kind, double zoom, QWidget* editor, int u1, int u2, int u3, int u4);

  // The comment now stored at the binding, which also becomes the opening
  // text. A rung comment is the text of the rung-comment block at the line;
  // a line comment is the grid cell's, kept in step with the instruction at
  // the cell's anchor (an instruction without comment takes the cell's; one
  // with another comment wins). Nothing there: empty, nothing-there flag 1.
  QString LoadText();

  // Writes the text typed (byEnter 1: Enter, which also sends the change to
  // a controller in online-edit mode; 0: the focus left the popup). A line
  // comment keeps its first 24 units (never half a surrogate pair). A text
  // the project file's field cannot keep whole (too many bytes, a character
  // the code page lacks) is refused: nothing changes. The text as it stood
  // writes nothing and drops the editor's pending undo record. An empty
  // text removes an existing comment under a delete undo record; otherwise
  // the editor's pending undo record is committed and the other views are
  // told of the line.
  Outcome Commit(const QString& typed, int byEnter);

  // Leaves the comment as it stands (Escape): nothing is written and the
  // editor's pending undo record is dropped.
  void Cancel();

  // Why the last commit was refused.
  const QString& Refusal() const { return m_strRefusal; }

  // `text` cut to at most `limit` UTF-16 units, never inside a surrogate pair.
  static QString CutToUnits(const QString& text, int limit);

  // The binding.
  CVRKLadderEntityContainer* Container() const { return m_pContainer; }
  CVRKLadderCmtViewManager* ViewLineManager() const { return m_pViews; }
  int EditorValue() const { return m_nValue; }
  QWidget* Editor() const { return m_pEditor; }
  int TextLimit() const { return m_nTextLimit; }
  int Kind() const { return m_nKind; }
  int Step() const { return m_nStep; }
  int Line() const { return m_nLine; }
  int Column() const { return m_nColumn; }
  double Zoom() const { return m_dZoom; }
  void SetZoom(double zoom) { m_dZoom = zoom; }
  int AnchorLine() const { return m_nAnchorLine; }
  int AnchorColumn() const { return m_nAnchorColumn; }
  int NothingThere() const { return m_nNothingThere; }
  const QString& OpeningText() const { return m_strOpening; }
  int IsActive() const { return m_nActive; }
  void SetActive(int active) { m_nActive = active; }

 private:
  // The editor's pending undo record replaced by one of `type` (a ladder
  // record) over the binding's line, with the cursor the popup was given.
  void RecordAs(int type);
  void Deleting(int byEnter);
  void StoreLineComment(const QString& text, int byEnter);
  void StoreRungComment(const QString& text, int byEnter);
  // The grid cell at the binding; null when none.
  CDiagramEntity* Cell() const;
  // The step of the cell's instruction (BX_GetStepNoFromEntity).
  int CellStep(CDiagramEntity* cell) const;
  bool OnlineEdit(int byEnter) const;
  // The other views of the document are told of the binding's line, or of
  // every line when lines after it were drawn again.
  void TellViews(bool allLines) const;

  int m_nTextLimit = 0;
  QWidget* m_pEditor = nullptr;
  QString m_strOpening;
  QString m_strRefusal;
  int m_nKind = 0;
  int m_nStep = 0;
  int m_nLine = 0;
  int m_nColumn = 0;
  double m_dZoom = 1.0;
  int m_nAnchorLine = 0;
  int m_nAnchorColumn = 0;
  int m_nUndo[4] = {0, 0, 0, 0};
  int m_nNothingThere = 1;
  int m_nActive = 0;
  CVRKLadderEntityContainer* m_pContainer = nullptr;
  CVRKLadderCmtViewManager* m_pViews = nullptr;
  int m_nValue = 0;
};

}  // namespace kv
