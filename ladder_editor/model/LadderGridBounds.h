#pragma once
// What a program grid of 8,000 lines of 40 columns can hold: the bounds
// every reader of cells from outside (the clipboard image, the selection
// XML) applies before it makes a cell.

namespace kv::ladder_bounds {

constexpr int kGridLines = 8000;
constexpr int kGridColumns = 40;
// A line never takes more view rows than it has columns.
constexpr int kViewLines = kGridLines * kGridColumns;

constexpr bool Within(int value, int low, int high) { return value >= low && value <= high; }

// The fields that place a cell (or a comment) in the grid and its view.
constexpr bool PlaceFits(int line, int column, int viewLine) {
  return Within(line, -1, kGridLines - 1) && Within(column, -1, kGridColumns) && Within(viewLine, -1, kViewLines - 1);
}

// A cell's place, view column and box shape: a box the grid can hold, and
// a piece inside it.
constexpr bool CellFits(int line, int column, int viewLine, int viewColumn, int lines, int columns, int lineOffset,
                        int colOffset) {
  return PlaceFits(line, column, viewLine) && Within(viewColumn, -1, kGridColumns) && Within(lines, 1, kGridLines) &&
         Within(columns, 1, kGridColumns) && Within(lineOffset, 0, lines - 1) && Within(colOffset, 0, columns - 1);
}

}  // namespace kv::ladder_bounds
