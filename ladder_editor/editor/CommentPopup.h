#pragma once
// The in-place comment popup of the ladder editor, as the editor sees it.
// The editor makes one in Create through the factory the library holds: the
// library's own popup (CVRKTovicCommentDlg) unless another factory is
// registered. When the factory gives none, or the popup cannot be set up,
// the editor works without in-place entry. The popup knows the editor only
// as its host (kv::CommentPopupHost).

#include <QRect>
#include <QString>

#include <functional>
#include <memory>

class CDiagramEntityContainer;
class CVRKLadderCmtViewManager;
class QWidget;

namespace kv {

// What a comment popup needs of the editor it edits comments for.
class CommentPopupHost {
 public:
  virtual ~CommentPopupHost() = default;
  // The window that owns the popup: it gets the focus and a repaint back when
  // the popup closes, and the popup's changes are told to it.
  virtual QWidget* CommentPopupOwner() = 0;
  // The window the popup is shown over (the editor's viewport).
  virtual QWidget* CommentPopupSurface() = 0;
};

class CommentPopup {
 public:
  virtual ~CommentPopup() = default;
  // Builds the popup for the editor (its host), with `parent` as its parent
  // window; false when it cannot be made.
  virtual bool SetUp(CommentPopupHost* editor, QWidget* parent) = 0;
  // Binds the popup to the comment it is to edit: kind 0 the rung comment
  // of `line`, kind 1 the line comment of the cell at (line, column), at
  // most `textLimit` characters; u1..u4 are the editor's cursor values for
  // the undo record. The popup loads the stored text itself.
  virtual void Setup(CVRKLadderCmtViewManager* /*views*/, int /*value*/, CDiagramEntityContainer* /*container*/,
                     int /*textLimit*/, int /*line*/, int /*column*/, int /*kind*/, double /*zoom*/,
                     CommentPopupHost* /*editor*/, int /*u1*/, int /*u2*/, int /*u3*/, int /*u4*/) {}
  virtual void ShowAt(const QRect& rect) = 0;
  virtual void Hide() = 0;
  virtual void SetText(const QString& text) = 0;
  virtual void SetActive(bool active) = 0;
  virtual bool IsActive() const = 0;
  // Starts the popup's own periodic timer.
  virtual void StartTimer(int milliseconds) = 0;
  // The popup's window (for focus checks); null when it has none.
  virtual QWidget* Window() const = 0;
  // Writes the text back and closes; byEnter 1 also sends the change to a
  // controller in online-edit mode.
  virtual void Commit(int /*byEnter*/) {}
};

using CommentPopupFactory = std::function<std::unique_ptr<CommentPopup>()>;

// Registers the factory the editors use from now on (an empty one: the
// library's own popup again).
void SetCommentPopupFactory(CommentPopupFactory factory);
// A new popup from the registered factory, else the library's own.
std::unique_ptr<CommentPopup> MakeCommentPopup();

}  // namespace kv
