#pragma once
// The grid of the parameter forms: a table whose row 0 and column 0 are
// fixed (header and name) cells, with a text, an alignment, a colour and a
// read-only state per cell, fixed column widths, a focus cell and no range
// selection. Qt's own headers are hidden, so rows and columns keep the
// numbers the forms use.
//
// Editing: Enter or a typed character opens the focus cell's editor (the
// typed character goes into it), a double click opens the clicked cell's;
// fixed and read-only cells open nothing, Delete changes nothing. Each grid
// says per cell what opens (CellEditor): nothing, its own text editor, or a
// drop-down list of (text, value) entries. The editors come from the grid's
// item delegate and end on Tab, Enter, Escape (which restores the text),
// focus loss and, when the edit was opened by typing or with Ctrl held, the
// arrow and page keys. Tab and those keys then move the focus cell and open
// the next cell's editor.
//
// editStarted and editEnded report each edit; editEnded carries the text the
// edit ended with, the key that ended it (0 for focus loss or a choice) and
// the chosen entry's value (-1 when no entry was chosen). An accepted end
// reaches OnEndEditCell before the signal; by default the cell takes the
// text. Escape and an entry the editor refused end the edit with its
// starting text and skip OnEndEditCell.

#include <QColor>
#include <QString>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include <vector>

namespace kv {

class GridTextEdit;

struct GridListEntry {
  QString text;
  int value = 0;
};

struct GridCellEditor {
  enum class Kind { None, Text, List };
  Kind kind = Kind::None;
  std::vector<GridListEntry> entries;  // for Kind::List

  static GridCellEditor none() { return {}; }
  static GridCellEditor text() { return {Kind::Text, {}}; }
  static GridCellEditor list(std::vector<GridListEntry> e) { return {Kind::List, std::move(e)}; }
};

// The key that opened an editor: a typed character (its code), or one of
// these.
enum GridFirstKey : int {
  kFirstKeyMouse = -1,   // a double click
  kFirstKeyReturn = -2,  // Enter
  kFirstKeyMove = -3,    // Tab, an arrow or a page key after an earlier edit
};

class ParamGrid : public QTableWidget {
  Q_OBJECT

 public:
  static QColor EditableColor() { return QColor(255, 255, 224); }
  static QColor ReadOnlyColor() { return QColor(220, 220, 220); }

  explicit ParamGrid(QWidget* parent = nullptr);
  ~ParamGrid() override;

  // Rows and columns, counting the fixed row 0 and column 0. Every cell gets
  // an item: fixed cells centred, the others right-aligned on the editable
  // colour.
  void SetGridSize(int rows, int cols);
  void SetFixedColumnWidth(int col, int width);
  // Fixes the grid's size to its columns and to at most `visibleRows` rows;
  // the rest scrolls. The vertical bar is always shown when `barAlwaysShown`,
  // else only when there are more rows than that.
  void FitToRows(int visibleRows, bool barAlwaysShown);

  bool IsFixedCell(int row, int col) const { return row == 0 || col == 0; }
  void SetCellText(int row, int col, const QString& text);
  QString CellText(int row, int col) const;
  void SetCellAlignment(int row, int col, Qt::Alignment alignment);
  void SetCellColor(int row, int col, const QColor& color);
  QColor CellColor(int row, int col) const;
  void SetCellReadOnly(int row, int col, bool readOnly);
  bool IsCellReadOnly(int row, int col) const;

  // Which editor the cell gets; asked only for cells that are neither fixed
  // nor read-only. A grid may show a message and answer None.
  virtual GridCellEditor CellEditor(int row, int col);
  // The grid's own text editor; CInPlaceEdit unless the grid has another.
  virtual GridTextEdit* CreateTextEditor(QWidget* parent, int row, int col, const QString& text, int firstKey);
  // Whether an open drop-down list in any grid ends when the focus moves
  // into this grid.
  virtual bool EndsOpenLists() const { return true; }

  // Opens the cell's editor as if `firstKey` had been pressed on it; false
  // when none opens.
  bool StartEdit(int row, int col, int firstKey = kFirstKeyReturn);
  // The open editor, or null.
  QWidget* OpenEditor() const { return openEditor_; }
  // The key that opens the editor being made (for the delegate).
  int PendingFirstKey() const { return pendingFirstKey_; }

  // Called by the editors when they end: closes the editor, lets the grid
  // take an accepted text, reports the end and moves on after Tab, an arrow
  // or a page key.
  void EditorFinished(QWidget* editor, int row, int col, const QString& text, int lastKey, int value,
                      bool accepted);
  // Called by the delegate when it has made an editor.
  void EditorOpened(QWidget* editor, int row, int col);

 signals:
  void editStarted(int row, int col);
  void editEnded(int row, int col, const QString& text, int lastKey, int value);

 protected:
  virtual void OnEndEditCell(int row, int col, const QString& text, int lastKey, int value);

  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void keyboardSearch(const QString&) override {}

 private:
  QTableWidgetItem* Cell(int row, int col) const;
  bool MoveAfterEdit(int lastKey);

  int pendingFirstKey_ = kFirstKeyReturn;
  QWidget* openEditor_ = nullptr;
};

// The delegate of a ParamGrid: makes the editor the grid asks for and leaves
// the ending of edits to the editors themselves.
class ParamGridDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  explicit ParamGridDelegate(ParamGrid* grid);

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void setEditorData(QWidget*, const QModelIndex&) const override {}
  void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override;

 protected:
  bool eventFilter(QObject*, QEvent*) override { return false; }

 private:
  ParamGrid* grid_;
};

}  // namespace kv
