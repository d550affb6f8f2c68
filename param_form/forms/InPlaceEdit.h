#pragma once
// The in-place editors of the parameter grids.
//
// GridTextEdit is the grid's plain text editor: it covers the cell, selects
// its starting text, ends on Tab, Enter, Escape (restoring the starting
// text) and focus loss, and on the arrow and page keys when it was opened by
// a typed character or Ctrl is held; it widens to fit its text plus two
// blanks, up to the grid's width. Derived editors check each typed character
// and the text the edit ends with: a refused entry restores the starting
// text, shows its message and ends the edit.
//
// CInPlaceEdit keeps its text to 14 characters: a character that would make
// it longer is refused with a message and the editor stays open; Backspace
// and Delete always work, pasted text is cut at 14.
//
// CInPlaceList is a drop-down list whose entries carry a value. Choosing an
// entry ends the edit with that value; Tab, Enter and Escape end it as in the
// text editor. It ends on focus loss only when the focus goes into a grid
// that ends open lists (ParamGrid::EndsOpenLists); focus moving to any other
// window, a message box included, leaves it open.

#include <QComboBox>
#include <QLineEdit>
#include <QString>

#include <vector>

#include "param_form/forms/ParamGrid.h"

namespace kv {

// What the grid needs of either editor.
class GridEditorEnd {
 public:
  virtual ~GridEditorEnd() = default;
  // Ends the edit as focus loss would.
  virtual void EndEdit(int lastKey) = 0;
};

class GridTextEdit : public QLineEdit, public GridEditorEnd {
  Q_OBJECT

 public:
  GridTextEdit(ParamGrid* grid, QWidget* parent, int row, int col, const QString& text, int firstKey);

  int Row() const { return row_; }
  int Col() const { return col_; }
  QString StartText() const { return startText_; }
  bool ExitsOnArrows() const { return exitOnArrows_; }

  // Ends with the current text, after the end check.
  void EndEdit(int lastKey) override;
  // Ends with the starting text.
  void CancelEdit(int lastKey);

 protected:
  // The message refusing the text a typed character would make, or empty.
  virtual QString RefuseTyped(const QString&) const { return QString(); }
  // The message refusing the text the edit ends with, or empty; may put the
  // text in its stored form first (an empty number is "0").
  virtual QString RefuseEnd(QString&) const { return QString(); }
  // A typed character the editor keeps out while staying open; true when it
  // was kept out.
  virtual bool KeepOut(const QString&) { return false; }
  // Shows a message while the editor stays open (its focus loss is ignored).
  void ShowMessageKeepingOpen(const QString& text);

  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void Refuse(const QString& message);
  void Widen();

  ParamGrid* grid_;
  int row_;
  int col_;
  QString startText_;
  bool exitOnArrows_;
  bool finished_ = false;
  bool keepingOpen_ = false;
};

}  // namespace kv

class CInPlaceEdit : public kv::GridTextEdit {
  Q_OBJECT

 public:
  static constexpr int kMaxLength = 14;

  CInPlaceEdit(kv::ParamGrid* grid, QWidget* parent, int row, int col, const QString& text, int firstKey);

 protected:
  bool KeepOut(const QString& typed) override;
};

class CInPlaceList : public QComboBox, public kv::GridEditorEnd {
  Q_OBJECT

 public:
  CInPlaceList(kv::ParamGrid* grid, QWidget* parent, int row, int col, const std::vector<kv::GridListEntry>& entries,
               const QString& text, int firstKey);

  int Row() const { return row_; }
  int Col() const { return col_; }

  void EndEdit(int lastKey) override;
  void CancelEdit(int lastKey);

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  kv::ParamGrid* grid_;
  int row_;
  int col_;
  QString startText_;
  bool finished_ = false;
};
