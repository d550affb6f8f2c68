#pragma once
// The in-place comment popup of the ladder editor: a small frameless window
// over the editor's viewport in which the user types a rung comment or the
// line comment of an output. Each editor owns one, made hidden when the
// editor is created; cell input sets it up and shows it over the comment.
// Enter (without Ctrl) commits and, in online-edit mode, sends the change to
// the controller; moving the focus away commits without sending; Escape
// closes it and changes nothing. What the
// commit does to the program is kv::LadderCommentEdit's.
//
// GUI thread only.

#include <QFrame>
#include <QPlainTextEdit>
#include <QPointer>
#include <QString>
#include <QTimer>

#include "ladder_editor/editor/CommentPopup.h"
#include "ladder_editor/editor/LadderCommentEdit.h"

class QFocusEvent;
class QInputMethodEvent;
class QKeyEvent;
class QMimeData;
class QResizeEvent;

// The popup's edit (control 18035): multi-line, scrolling vertically, with a
// limit in UTF-16 units and one in bytes of the code page (the project
// file's field) that typing, pasting and input methods keep to (a line break
// counts two of each, as CR LF). What is not taken is said by the edit
// (kv::ShowRefusal); a character the code page lacks is refused with the
// whole text when the popup commits, which leaves the text to be mended. Enter
// without Ctrl commits the popup, Ctrl+Enter breaks the line, Escape closes
// it without a change, and losing the focus asks the popup to commit.
class CVRKTovicCommentEdit : public QPlainTextEdit {
 public:
  explicit CVRKTovicCommentEdit(QWidget* parent = nullptr);

  // Stores the limit; what stands already is not cut.
  void SetLimitText(int limit);
  int GetLimitText() const { return m_nLimitText; }
  // The limit in bytes of the code page; negative: none.
  void SetLimitBytes(int bytes);
  int GetLimitBytes() const { return m_nLimitBytes; }
  // The text as the comment stores it: line breaks as CR LF.
  QString Text() const;
  // Shows the text (CR LF, CR or LF each break a line).
  void SetText(const QString& text);
  // The text's length in UTF-16 units, a line break counting two.
  int Units() const;

 protected:
  bool event(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void insertFromMimeData(const QMimeData* source) override;
  void inputMethodEvent(QInputMethodEvent* e) override;

 private:
  // The selection (line breaks as LF).
  QString Selected() const;
  // The units and the bytes that can still be inserted in place of the
  // selection (bytes: -1 without a byte limit).
  int Room() const;
  int ByteRoom() const;
  // The most of the text (line breaks as LF) the limits let in; what is
  // left out is said by the edit.
  QString Fitted(const QString& text);
  // Inserts as much of the text (line breaks as LF) as the limits let in.
  void InsertLimited(const QString& text);

  int m_nLimitText = 0;
  int m_nLimitBytes = -1;
};

class CVRKTovicCommentDlg : public QFrame, public kv::CommentPopup {
 public:
  // The message the edit posts to the popup when it loses the focus.
  static constexpr int kEditFocusLost = 0x400 + 10;
  // Timer 100: one repaint of the owner this long after the popup closed.
  static constexpr int kRepaintDelayMs = 100;

  explicit CVRKTovicCommentDlg(QWidget* parent = nullptr);
  ~CVRKTovicCommentDlg() override;
  CVRKTovicCommentDlg(const CVRKTovicCommentDlg&) = delete;
  CVRKTovicCommentDlg& operator=(const CVRKTovicCommentDlg&) = delete;

  // ---- kv::CommentPopup ----
  // The editor becomes the owner; the popup lives over its viewport (over
  // `parent` without an editor).
  bool SetUp(kv::CommentPopupHost* editor, QWidget* parent) override;
  // Binds a ladder program container (anything else leaves the popup
  // unbound: its commit then does nothing).
  void Setup(CVRKLadderCmtViewManager* views, int value, CDiagramEntityContainer* container, int limit, int line,
             int column, int kind, double zoom, kv::CommentPopupHost* editor, int u1, int u2, int u3, int u4) override;
  // Placed at the rectangle (owner's viewport coordinates), raised, shown,
  // the edit focused, active, the font made for the zoom.
  void ShowAt(const QRect& rect) override;
  // Hidden without writing: title emptied, not active, the owner focused,
  // timer 100 started.
  void Hide() override;
  void SetText(const QString& text) override;
  void SetActive(bool active) override { m_edit.SetActive(active ? 1 : 0); }
  bool IsActive() const override { return m_edit.IsActive() != 0; }
  void StartTimer(int milliseconds) override;
  QWidget* Window() const override { return const_cast<CVRKTovicCommentDlg*>(this); }
  void Commit(int byEnter) override;
  // Closes without writing (Escape): the comment stays as it was.
  void Cancel();

  // Loads the bound comment into the edit.
  void LoadText();
  CVRKTovicCommentEdit* GetEdit() const { return m_pEdit; }
  const kv::LadderCommentEdit& GetCommentEdit() const { return m_edit; }
  QWidget* GetOwner() const { return m_pOwner; }
  const QTimer& RepaintTimer() const { return m_timer; }

 protected:
  bool event(QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void RepaintOwner();
  void ApplyZoomFont();

  CVRKTovicCommentEdit* m_pEdit;  // child widget
  kv::LadderCommentEdit m_edit;
  QPointer<QWidget> m_pOwner;
  QTimer m_timer;
};
