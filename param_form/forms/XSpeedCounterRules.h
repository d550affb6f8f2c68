#pragma once
// The rules behind the high-speed counter form, apart from any widget: what
// the counter block shows in the grid, what the grid stores back, which
// editor a cell opens, and what ending an edit does to the grid.

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

#include "param_form/forms/ParamGrid.h"

struct XSpeedCounterBlock;

namespace kv::xcounter {

inline const QString kPhase1 = QStringLiteral("Phase 1");
inline const QString kPhase2 = QStringLiteral("Phase 2");
inline const QString kStdOut = QStringLiteral("Std.Out(OFF)");
inline const QString kInputError = QStringLiteral("Input value is error");

inline constexpr int kCols = 3;
inline constexpr int kRows = 7;       // one fixed row and six data rows
inline constexpr int kPhase2Rows = 8;  // channel 1 in Phase 2
inline constexpr std::array<int, kCols> kWidths{150, 120, 120};
// Editors of this grid take at most this many characters.
inline constexpr int kEditLimit = 14;

enum Row : int {
  kPhaseRow = 1,
  kModeRow = 2,
  kMatch1Row = 3,
  kMatch2Row = 4,
  kMatch3Row = 5,
  kPort1Row = 6,
  kPort2Row = 7,
};

const QStringList& Headings();
// The labels of rows 1 to 6 of the seven-row grid.
const QStringList& RowLabels();
inline const QString kPortLabel = QStringLiteral("  Input port");
inline const QString kPort1Label = QStringLiteral("  Input port1");
inline const QString kPort2Label = QStringLiteral("  Input port2");

// The texts of the grid: row count and cells [row][col], fixed row and
// column included.
struct GridTexts {
  int rows = kRows;
  std::array<std::array<QString, kCols>, kPhase2Rows> cell;

  QString& at(int row, int col) { return cell[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)]; }
  const QString& at(int row, int col) const {
    return cell[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
  }
  // Sets the row count and the port labels that go with it.
  void SetRows(int count);
};

// A fresh grid: headings, labels, empty data cells.
GridTexts EmptyGrid();

// Reads a text as a decimal number the way atoi does: leading blanks, a
// sign, digits; anything else ends it; no number reads as 0.
int ReadNumber(const QString& text);

// Block to grid. A channel 1 phase other than 0 and 1 becomes 2, a channel 2
// phase other than 0 and 1 becomes 2, in the block.
void BlockToGrid(XSpeedCounterBlock& block, GridTexts& grid);
// Grid to block; the use flag is the caller's.
void GridToBlock(const GridTexts& grid, XSpeedCounterBlock& block);

// The editor a data cell opens.
GridCellEditor EditorFor(const GridTexts& grid, int row, int col);

// Ends an edit of (row, col) with `text`. A negative Match Value 1 or 2 is
// refused: false, with the grid untouched. Otherwise the text is stored,
// the phase transitions are applied and the result is true.
bool EndEdit(GridTexts& grid, int row, int col, const QString& text);

}  // namespace kv::xcounter
