#pragma once
// The three grids of the MOTION form over the parameter data's motion lists:
// the common configuration of the two axes, the action list and the pattern
// list. Each grid fills itself from its list (Fill) and writes all its rows
// back (Store); the common and action grids store after every accepted edit,
// so their lists always equal their cells, while the pattern grid's list
// takes its cells at the form's commit.
//
// Modified marks: opening an editor marks the parameters modified with
// notify 0; every accepted end of an edit in the common and action grids
// marks them with notify 1.
//
// Only the action grid lets the user drag the divider below a row (in its
// fixed column) to change the row's height.

#include <QMenu>
#include <QPointer>

#include <memory>

#include "param_form/forms/MotionFormRules.h"
#include "param_form/forms/ParamGrid.h"
#include "param_form/forms/VRKMotionEditWnd.h"

class CObArray;
class CVRKParamData;

// What the three grids share.
class CMotionGridBase : public kv::ParamGrid {
  Q_OBJECT

 public:
  // Neither is owned; both outlive the grid.
  CMotionGridBase(CVRKParamData* paramData, CObArray* list, QWidget* parent = nullptr);

  CObArray* MotionList() const { return list_; }
  // Makes the rows and fills them from the list.
  virtual void Fill() = 0;
  // Writes every row into the list.
  virtual void Store() = 0;

 protected:
  // Lays out the grid: size, widths, headings; data cells on the editable
  // colour, fixed cells centred.
  void Layout(int rows, int cols, const int* widths, const QStringList& headings);
  void MarkStarted();
  // An editor for a cell of the grid's choices (drop-down) or rule (text).
  static kv::GridCellEditor ChoiceEditor(const QStringList& choices);

  CVRKParamData* data_;
  CObArray* list_;
};

class CMotionCommonConfigGridCtrl : public CMotionGridBase {
  Q_OBJECT

 public:
  using CMotionGridBase::CMotionGridBase;

  void Fill() override;
  void Store() override;

  kv::GridCellEditor CellEditor(int row, int col) override;
  kv::GridTextEdit* CreateTextEditor(QWidget* parent, int row, int col, const QString& text,
                                     int firstKey) override;

 protected:
  void OnEndEditCell(int row, int col, const QString& text, int lastKey, int value) override;
};

class CMotionActGridCtrl : public CMotionGridBase {
  Q_OBJECT

 public:
  CMotionActGridCtrl(CVRKParamData* paramData, CObArray* list, QWidget* parent = nullptr);

  void Fill() override;
  void Store() override;
  // 1 when a data row shows `number` in column 0.
  int IsExistActNum(int number) const;

  kv::GridCellEditor CellEditor(int row, int col) override;
  kv::GridTextEdit* CreateTextEditor(QWidget* parent, int row, int col, const QString& text,
                                     int firstKey) override;

 protected:
  void OnEndEditCell(int row, int col, const QString& text, int lastKey, int value) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  // The row whose lower divider lies under the point of the fixed column,
  // or -1.
  int DividerAt(const QPoint& point) const;

  int resizingRow_ = -1;
  int resizeOrigin_ = 0;
  int resizeStartHeight_ = 0;
};

class CMotionPatternGridCtrl : public CMotionGridBase {
  Q_OBJECT

 public:
  static constexpr int kMenuId = 2031;
  static constexpr int kAddItem = 32772;
  static constexpr int kDelItem = 32773;

  CMotionPatternGridCtrl(CVRKParamData* paramData, CObArray* list, QWidget* parent = nullptr);
  ~CMotionPatternGridCtrl() override;

  void Fill() override;
  void Store() override;

  // The pattern editor while it is open, else null.
  CVRKMotionEditWnd* EditWnd() const { return editWnd_.data(); }
  // The row a right click recorded (-1: none).
  int MenuRow() const { return menuRow_; }
  // The pop-up menu "pt_popup" (its actions are named by their commands).
  QMenu* PopupMenu() const { return menu_.get(); }
  // Appends a row numbered by its index and scrolls to it.
  void OnAddItem();
  // Deletes the recorded row and numbers the rows from 1 again.
  void OnDelItem();

  // Called by the pattern editor when it closes: the cell takes the text and
  // the focus cell moves one row down.
  void PatternEditEnded(int row, int col, const QString& text);

  kv::GridCellEditor CellEditor(int, int) override { return kv::GridCellEditor::none(); }

 protected:
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void MakeRowItems(int row);
  void NumberRows();

  QPointer<CVRKMotionEditWnd> editWnd_;
  std::unique_ptr<QMenu> menu_;
  int menuRow_ = -1;
};
