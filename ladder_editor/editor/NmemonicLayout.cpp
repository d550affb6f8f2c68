/*
 * Works out the columns, the rows and the cursor of the instruction list as plain numbers, without
 * touching a widget. NmRowLayout::Layout walks down from the first row and keeps the row heights,
 * the last whole row and the visible count. HitTest, RowRect and ScrollSize answer from that
 * state, so Layout has to run before them and again after a scroll or resize. NmCursor holds the
 * cursor row and a block from begin_ to end_; Key moves them by a view the caller supplies and
 * returns the new scroll position.
 */
#include "ladder_editor/editor/NmemonicLayout.h"

#include <algorithm>

namespace kv::nm {

// ---- Columns ----

std::vector<NmColumn> BuildColumns(int viewMode, int monitoring, int operandCount) {
  std::vector<NmColumn> columns;
  columns.push_back({QString(), 20});
  columns.push_back({QStringLiteral("Step"), 60});
  columns.push_back({QStringLiteral("Instruction"), 80});
  for (int n = 1; n <= operandCount; ++n) {
    const QString name = viewMode == 1 ? QStringLiteral("OP%1(Variable)").arg(n) : QStringLiteral("OP%1").arg(n);
    columns.push_back({name, 60});
    if (viewMode == 2) columns.push_back({QStringLiteral("Variable"), 60});
    if (viewMode == 3) columns.push_back({QStringLiteral("Comment"), 60});
    if (monitoring != 0) columns.push_back({QStringLiteral("Present value"), 60});
  }
  return columns;
}

// Number of columns BuildColumns adds for one operand; the two must keep the same conditions. View
// mode 3 with monitoring gives 1 + 1 + 1 = 3, so the second operand's group starts at column 3 + 3
// = 6.
int GroupWidth(int viewMode, int monitoring) {
  return 1 + ((viewMode == 2 || viewMode == 3) ? 1 : 0) + (monitoring != 0 ? 1 : 0);
}

// ---- Rows ----

bool NmRowLayout::Layout(int first, int rowCount, int clientBottom, const RowHeightFn& heightOf,
                         std::vector<Row>* rows, int* emptyTop) {
  first_ = first;
  visible_ = 0;
  heights_.clear();
  // A row taller than the window leaves no whole row: none from before.
  lastWhole_ = first - 1;
  *emptyTop = -1;
  int top = kRowsTop;
  for (int r = first; top < clientBottom; ++r) {
    // Row rowCount itself is laid out as one extra row of standard height; only past it is the
    // rest filled. Room for two and a half rows gives n = 2, and these count as visible.
    if (r > rowCount) {
      const int n = (clientBottom - top) / kRowHeight;
      visible_ += n;
      lastWhole_ += n;
      heights_.insert(heights_.end(), static_cast<std::size_t>(std::max(n, 0)), kRowHeight);
      *emptyTop = top;
      break;
    }
    int height = kRowHeight;
    if (r < rowCount) {
      height = heightOf(r);
      if (height < 0) return false;
    }
    rows->push_back({r, top, height});
    lastDrawn_ = r;
    // A row cut off at the bottom is drawn and can be hit, but it does not count as visible and
    // RowRect refuses it.
    if (top + height <= clientBottom) {
      ++visible_;
      lastWhole_ = r;
    }
    heights_.push_back(height);
    top += height;
  }
  return true;
}

// Outside the rows, dir gives the direction of a drag and the distance sets its speed: just below
// the window gives the row after the cursor, and each full kDragStep adds one more. Above the
// window with the cursor at 0, dir stays 0.
int NmRowLayout::HitTest(int y, int clientBottom, int cursor, int rowCount, int* dir) const {
  *dir = 0;
  if (y < kRowsTop) {
    if (cursor == 0) return 0;
    *dir = -1;
    return std::max(0, cursor - ((kRowsTop - y) / kDragStep + 1));
  }
  if (y > clientBottom) {
    *dir = 1;
    const int row = cursor + (y - clientBottom) / kDragStep + 1;
    return row >= rowCount - 1 ? rowCount : row;
  }
  int top = kRowsTop;
  for (std::size_t k = 0; k < heights_.size(); ++k) {
    const int height = heights_[k];
    if (y >= top && y < top + height) {
      const int row = first_ + static_cast<int>(k);
      return row > rowCount ? rowCount : row;
    }
    top += height;
  }
  return rowCount;
}

bool NmRowLayout::RowRect(int row, int left, int right, CellRect* rect) const {
  if (row < first_ || row > lastWhole_) return false;
  const auto k = static_cast<std::size_t>(row - first_);
  if (k >= heights_.size()) return false;
  int top = kRowsTop;
  for (std::size_t i = 0; i < k; ++i) top += heights_[i];
  rect->left = left;
  rect->right = right;
  rect->top = top;
  rect->bottom = top + heights_[k] - 1;
  return true;
}

// The 1 stands for the extra row after the last: 30 rows with 10 visible scroll as far as 21,
// which shows rows 21 to 30.
int NmRowLayout::ScrollSize(int rowCount) const { return std::max(0, rowCount + 1 - visible_); }

// ---- Cursor and block ----

bool NmCursor::SetCurSel(int row) {
  row = std::max(row, 0);
  if (row == cursor_) return false;
  cursor_ = row;
  return true;
}

void NmCursor::Move(int row, const std::function<void()>& changed) {
  if (SetCurSel(row) && changed) changed();
}

// In a block of several rows the end that is not oldRow stays put, and the two swap when newRow
// passes it: block 3 to 6 with oldRow 6 and newRow 1 becomes 1 to 3. An oldRow at neither end
// changes nothing.
void NmCursor::Extend(int oldRow, int newRow) {
  if (begin_ == end_) {
    if (newRow < begin_) {
      begin_ = newRow;
    } else {
      const int oldEnd = end_;
      end_ = newRow;
      if (newRow == oldEnd) begin_ = newRow;
    }
  } else if (oldRow == begin_) {
    if (newRow > end_) {
      begin_ = end_;
      end_ = newRow;
    } else {
      begin_ = newRow;
    }
  } else if (oldRow == end_) {
    if (newRow >= begin_) {
      end_ = newRow;
    } else {
      end_ = begin_;
      begin_ = newRow;
    }
  }
}

// The view describes the screen before the move. Down and PageDown can reach row count, the extra
// row after the last, while End aims at count - 1.
int NmCursor::Key(NmKey key, bool leftShift, int count, const NmView& view, const std::function<void()>& changed) {
  int position = view.position;
  switch (key) {
    case NmKey::Up:
      if (!leftShift) {
        if (cursor_ > 0) Move(cursor_ - 1, changed);
        CollapseBlock();
      } else {
        if (cursor_ <= 0) return position;
        Move(cursor_ - 1, changed);
        if (cursor_ < begin_) {
          begin_ = cursor_;
        } else if (cursor_ < end_) {
          end_ = cursor_;
        }
      }
      if (cursor_ < view.first) position = position - 1;
      break;
    case NmKey::Down:
      if (!leftShift) {
        if (cursor_ < count) Move(cursor_ + 1, changed);
        CollapseBlock();
      } else {
        if (cursor_ >= count) return position;
        Move(cursor_ + 1, changed);
        if (cursor_ > end_) {
          end_ = cursor_;
        } else if (cursor_ > begin_) {
          begin_ = cursor_;
        }
      }
      // Scrolls so that the cursor becomes the last whole row: cursor 25 with 10 visible gives 16.
      if (cursor_ < view.first || cursor_ > view.lastWhole) position = std::max(0, cursor_ - view.visible + 1);
      break;
    case NmKey::PageUp: {
      // The first press goes to the top visible row, the next a page further: from cursor 25 with
      // first 20 and 10 visible, to 20 and then to 10.
      const int target = view.first < cursor_ ? view.first : cursor_ - view.visible;
      if (!leftShift) {
        if (cursor_ > 0) Move(target, changed);
        CollapseBlock();
      } else {
        if (cursor_ <= 0) return position;
        const int old = cursor_;
        Move(target, changed);
        if (cursor_ < begin_) {
          // The cursor passed the fixed end: block 22 to 25 with the cursor going from 25 to 20
          // turns into 20 to 22. PageDown mirrors this.
          if (begin_ < old) end_ = begin_;
          begin_ = cursor_;
        } else if (cursor_ < end_) {
          end_ = cursor_;
        }
      }
      if (cursor_ < view.first) {
        position -= view.visible;
        if (position <= 0) position = 0;
      }
      break;
    }
    case NmKey::PageDown: {
      const int target = std::min(cursor_ < view.lastWhole ? view.lastWhole : cursor_ + view.visible, count);
      if (!leftShift) {
        if (cursor_ < count) Move(target, changed);
        CollapseBlock();
      } else {
        if (cursor_ >= count) return position;
        const int old = cursor_;
        Move(target, changed);
        if (cursor_ <= end_) {
          if (cursor_ > begin_) begin_ = cursor_;
        } else {
          if (old < end_) begin_ = end_;
          end_ = cursor_;
        }
      }
      if (cursor_ > view.lastWhole) position = position + view.visible < count ? position + view.visible : count;
      break;
    }
    case NmKey::Home:
      if (!leftShift) {
        Move(0, changed);
        CollapseBlock();
      } else {
        if (cursor_ <= 0) return position;
        Move(0, changed);
        end_ = begin_;
        begin_ = 0;
      }
      if (view.first > 0) position = 0;
      break;
    case NmKey::End:
      if (!leftShift) {
        if (cursor_ < count) Move(count - 1, changed);
        CollapseBlock();
      } else {
        if (cursor_ >= count) return position;
        const int oldEnd = end_;
        Move(count - 1, changed);
        begin_ = oldEnd;
        end_ = cursor_;
      }
      if (view.lastWhole < count) position = count - view.visible;
      break;
    case NmKey::Other: break;
  }
  return position;
}

}  // namespace kv::nm
