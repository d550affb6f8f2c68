#pragma once
// For tests: a grid that keeps the texts and cell kinds written to it and
// has a settable active cell.

#include <QString>

#include <array>

#include "main/views/spread_grid.h"

namespace kv::testing {

class RecordingGrid : public kv::GridSurface {
 public:
  void SetCellText(int column, int row, const QString& text) override {
    if (InGrid(column, row)) cells[Index(column, row)].text = text;
  }
  void SetStaticCell(int column, int row) override {
    if (InGrid(column, row)) cells[Index(column, row)].maxLength = 0;
  }
  void SetEditCell(int column, int row, int maxLength) override {
    if (InGrid(column, row)) cells[Index(column, row)].maxLength = maxLength;
  }
  bool GetActiveCell(int& column, int& row) const override {
    if (activeColumn < 1 || activeRow < 1) return false;
    column = activeColumn;
    row = activeRow;
    return true;
  }
  void StartEdit() override { ++editsStarted; }

  QString Text(int column, int row) const { return InGrid(column, row) ? cells[Index(column, row)].text : QString(); }
  // 0 for a static cell, else the edit cell's length limit.
  int EditLength(int column, int row) const { return InGrid(column, row) ? cells[Index(column, row)].maxLength : 0; }
  // Row r's header and four values.
  QStringList Row(int row) const {
    QStringList texts;
    for (int c = 0; c <= kColumns; ++c) texts << Text(c, row);
    return texts;
  }
  QStringList Headers() const {
    QStringList texts;
    for (int c = 1; c <= kColumns; ++c) texts << Text(c, 0);
    return texts;
  }

  int activeColumn = 0;
  int activeRow = 0;
  int editsStarted = 0;

 private:
  struct Cell {
    QString text;
    int maxLength = 0;
  };
  static bool InGrid(int column, int row) { return column >= 0 && column <= kColumns && row >= 0 && row <= kRows; }
  static std::size_t Index(int column, int row) { return static_cast<std::size_t>(row * (kColumns + 1) + column); }
  std::array<Cell, (kColumns + 1) * (kRows + 1)> cells{};
};

}  // namespace kv::testing
