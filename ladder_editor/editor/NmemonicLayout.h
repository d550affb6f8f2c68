#pragma once
// The plain logic of the instruction-list editor window, kept apart from the
// widget so it can be tested without one:
//   - NmColumns: the header's column layout for a view mode;
//   - NmRowLayout: the rows laid out by the last paint (their heights, the
//     first visible, last whole and last drawn rows), the hit test and the
//     rectangle of a row;
//   - NmCursor: the cursor row and the selected block, moved by the keys
//     and extended by the mouse.
//
// Rows are rows of the instruction-list view; the row equal to the row count
// is the blank end row. Client coordinates: the header takes y 0 to 18, the
// first row starts at y = 20.

#include <QString>

#include <functional>
#include <vector>

#include "CellRect.h"

namespace kv::nm {

inline constexpr int kRowsTop = 20;
inline constexpr int kRowHeight = 16;
// Distances above and below the window count in steps of this many pixels.
inline constexpr int kDragStep = 20;

// ---- Columns ----

struct NmColumn {
  QString text;
  int width = 0;
};

// View modes: 0 device only, 1 variable only, 2 device and variable, 3
// device and comment. Columns: "", "Step", "Instruction", then for each
// operand its column, "Variable" (mode 2), "Comment" (mode 3) and "Present
// value" (monitoring).
std::vector<NmColumn> BuildColumns(int viewMode, int monitoring, int operandCount);
// Columns of one operand group in the mode.
int GroupWidth(int viewMode, int monitoring);

// ---- Rows ----

// What the layout asks of the list for a row below the row count: its
// height, or -1 when the list has no block for the row.
using RowHeightFn = std::function<int(int row)>;

class NmRowLayout {
 public:
  // Lays out rows from `first` down while their top lies above
  // `clientBottom`: a row below `rowCount` takes its height from the
  // function, the blank end row 16, and the space below the list counts in
  // 16-pixel rows. Returns false when the list had no block for a row
  // (the layout then stops there, as painting does).
  struct Row {
    int row = 0;
    int top = 0;
    int height = 0;
  };
  bool Layout(int first, int rowCount, int clientBottom, const RowHeightFn& heightOf, std::vector<Row>* rows,
              int* emptyTop);

  int FirstVisible() const { return first_; }
  int LastWhole() const { return lastWhole_; }
  int LastDrawn() const { return lastDrawn_; }
  int VisibleCount() const { return visible_; }
  const std::vector<int>& Heights() const { return heights_; }

  // The row under the point (GetCurSel). dir := -1 above the rows, 1 below
  // the window, else 0.
  int HitTest(int y, int clientBottom, int cursor, int rowCount, int* dir) const;
  // The rectangle of a visible row: top from the heights above it, bottom
  // = top + height - 1; left and right as given. False outside first
  // visible .. last whole.
  bool RowRect(int row, int left, int right, CellRect* rect) const;
  // max(0, rowCount + 1 - visible count).
  int ScrollSize(int rowCount) const;

 private:
  int first_ = -1;
  int lastWhole_ = -1;
  int lastDrawn_ = -1;
  int visible_ = 0;
  std::vector<int> heights_;
};

// ---- Cursor and block ----

// What the keys see of the window: the laid-out rows and the scroll bar.
struct NmView {
  int first = 0;      // first visible row
  int lastWhole = 0;  // last whole row
  int visible = 0;    // visible row count
  int position = 0;   // vertical scroll position
};

enum class NmKey { Up, Down, PageUp, PageDown, Home, End, Other };

class NmCursor {
 public:
  int Cursor() const { return cursor_; }
  int BlockBegin() const { return begin_; }
  int BlockEnd() const { return end_; }
  bool IsBlockMode() const { return begin_ < end_; }
  bool InBlock(int row) const { return begin_ <= row && row <= end_; }

  // A negative row becomes 0. True when the cursor row changed (the caller
  // announces the change).
  bool SetCurSel(int row);
  void SetBlock(int begin, int end) {
    begin_ = begin;
    end_ = end;
  }
  void CollapseBlock() { begin_ = end_ = cursor_; }
  // Extends the block from the old cursor row to the new one.
  void Extend(int oldRow, int newRow);

  // Moves the cursor and the block for a key (left Shift held or not) over
  // `count` rows; returns the scroll position afterwards (view.position when
  // the key does not scroll). `changed` is called after every cursor change.
  int Key(NmKey key, bool leftShift, int count, const NmView& view, const std::function<void()>& changed);

 private:
  void Move(int row, const std::function<void()>& changed);

  int cursor_ = -1;
  int begin_ = 0;
  int end_ = 0;
};

}  // namespace kv::nm
