#pragma once
// The small grid of the system-device monitor: a 4 by 4 value area with a
// header row (row 0) and a header column (column 0). Columns and rows count
// from 1 in the value area, as the page addresses them.
//
// GridSurface is what the page logic writes to; SpreadGrid is the widget,
// over QTableWidget, whose own header views carry row 0 and column 0.

#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QTableWidget>

#include <functional>

namespace kv {

class GridSurface {
 public:
  static constexpr int kColumns = 4;
  static constexpr int kRows = 4;

  virtual ~GridSurface() = default;
  // Text of a cell: row 0 is the header row, column 0 the header column;
  // (0, 0) is not shown.
  virtual void SetCellText(int column, int row, const QString& text) = 0;
  // A static value cell takes no input; an edit cell takes at most
  // `maxLength` characters.
  virtual void SetStaticCell(int column, int row) = 0;
  virtual void SetEditCell(int column, int row, int maxLength) = 0;
  // The active value cell; false when there is none.
  virtual bool GetActiveCell(int& column, int& row) const = 0;
  // Starts editing the active cell when it is an edit cell.
  virtual void StartEdit() = 0;
};

class SpreadGrid : public QTableWidget, public GridSurface {
 public:
  explicit SpreadGrid(QWidget* parent = nullptr);
  ~SpreadGrid() override;

  void SetCellText(int column, int row, const QString& text) override;
  void SetStaticCell(int column, int row) override;
  void SetEditCell(int column, int row, int maxLength) override;
  bool GetActiveCell(int& column, int& row) const override;
  void StartEdit() override;

  QString CellText(int column, int row) const;
  bool IsEditCell(int column, int row) const;
  // The open editor of the cell being edited, or null.
  QLineEdit* Editor() const { return editor_; }

  // The header column against a value column, the header row against a
  // value row.
  static constexpr double kHeaderColumnShare = 18.6;
  static constexpr double kValueColumnShare = 28.0;
  static constexpr double kHeaderRowShare = 8.2;
  static constexpr double kValueRowShare = 10.2;

  // Notifications to the owner: a double-click on a value cell, the end of
  // an edit, leaving a cell (the cell left).
  std::function<void()> onDoubleClick;
  std::function<void()> onEditEnded;
  std::function<void(int column, int row)> onCellLeft;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  class Delegate;
  friend class Delegate;
  void Layout();
  void FitText(QTableWidgetItem* cell) const;
  QTableWidgetItem* ValueItem(int column, int row) const;

  QPointer<QLineEdit> editor_;
  int editorColumn_ = 0;
  int editorRow_ = 0;
};

}  // namespace kv
