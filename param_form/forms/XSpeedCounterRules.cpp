/*
 * Holds the rules of the counter grid without touching any widget. BlockToGrid and GridToBlock
 * convert between the block's numbers and the cell texts, EditorFor picks the editor a cell may
 * open, and EndEdit checks a new text and applies its effects on other cells. Channel 1's phase
 * steers much of this: kPhase2 adds a second port row and locks channel 2. Modes are stored from 0
 * but shown from 1, and -1 stands for an empty mode or port.
 */
#include "param_form/forms/XSpeedCounterRules.h"

#include "VRKParamData.h"

namespace kv::xcounter {

namespace {

QString PortText(int port) { return port < 0 ? QString() : QStringLiteral("X%1").arg(port); }

// Drops the first character and reads the rest: "X3" gives 3, while an empty cell or a lone letter
// gives -1.
int ReadPort(const QString& text) {
  const QString rest = text.mid(1);
  return rest.isEmpty() ? -1 : ReadNumber(rest);
}

GridCellEditor ListOf(const QStringList& texts) {
  std::vector<GridListEntry> entries;
  // Each entry's value is its position in the list.
  for (int i = 0; i < texts.size(); ++i) entries.push_back({texts[i], i});
  return GridCellEditor::list(std::move(entries));
}

const QStringList& PortChoices() {
  static const QStringList choices{"X0", "X1", "X2", "X3", "X4", "X5", "X6", "X7"};
  return choices;
}

// Resets what follows the phase in one channel. The second port row is not touched here; SetRows
// empties it when the grid shrinks.
void ClearChannelTail(GridTexts& grid, int col) {
  grid.at(kModeRow, col).clear();
  for (int row = kMatch1Row; row <= kMatch3Row; ++row) grid.at(row, col) = QStringLiteral("0");
  grid.at(kPort1Row, col).clear();
}

}  // namespace

const QStringList& Headings() {
  static const QStringList headings{"Item", "Ch1 Axis", "Ch2 Axis"};
  return headings;
}

const QStringList& RowLabels() {
  static const QStringList labels{"  Phase",          "  Mode",           "  Match Value 1",
                                  "  Match Value 2",  "  Match Value 3",  "  Input port"};
  return labels;
}

// Any count other than kPhase2Rows selects the short layout. The second port row is then emptied
// although it is no longer shown, so old ports do not reappear when the grid grows again.
void GridTexts::SetRows(int count) {
  rows = count == kPhase2Rows ? kPhase2Rows : kRows;
  if (rows == kPhase2Rows) {
    at(kPort1Row, 0) = kPort1Label;
    at(kPort2Row, 0) = kPort2Label;
  } else {
    at(kPort1Row, 0) = kPortLabel;
    for (int col = 0; col < kCols; ++col) at(kPort2Row, col).clear();
  }
}

GridTexts EmptyGrid() {
  GridTexts grid;
  for (int col = 0; col < kCols; ++col) grid.at(0, col) = Headings()[col];
  for (int row = 1; row < kRows; ++row) grid.at(row, 0) = RowLabels()[row - 1];
  return grid;
}

// Reads leading blanks, an optional sign and digits, and stops at the first other character: "
// -12ab" gives -12, and a text without digits gives 0.
int ReadNumber(const QString& text) {
  int i = 0;
  const int n = static_cast<int>(text.size());
  while (i < n && (text[i] == u' ' || text[i] == u'\t')) ++i;
  bool negative = false;
  if (i < n && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  long long value = 0;
  while (i < n && text[i] >= u'0' && text[i] <= u'9') {
    value = value * 10 + (text[i++].unicode() - u'0');
    // The cap is one above the largest int so that the lowest int stays reachable after negation.
    // "3000000000" is capped to 2147483648 here and then limited to 2147483647 below.
    if (value > 2147483648LL) value = 2147483648LL;  // saturate, no overflow
  }
  if (negative) value = -value;
  if (value > 2147483647LL) value = 2147483647LL;
  return static_cast<int>(value);
}

// The block is not const because an unknown phase code is replaced by 2 in it. That happens first,
// since the row count, the mode range and the phase text follow from the code.
void BlockToGrid(XSpeedCounterBlock& block, GridTexts& grid) {
  // Channel 1
  if (block.ch1Phase != 0 && block.ch1Phase != 1) block.ch1Phase = 2;
  grid.SetRows(block.ch1Phase == 1 ? kPhase2Rows : kRows);
  grid.at(kPhaseRow, 1) = block.ch1Phase == 0 ? kPhase1 : block.ch1Phase == 1 ? kPhase2 : kStdOut;
  // The number of modes depends on the phase, and a stored mode outside it shows as empty. Stored
  // mode 3 appears as "4" in kPhase2 but as an empty cell in kPhase1.
  const int modeCount = block.ch1Phase == 0 ? 2 : block.ch1Phase == 1 ? 4 : 0;
  grid.at(kModeRow, 1) =
      block.ch1Mode >= 0 && block.ch1Mode < modeCount ? QString::number(block.ch1Mode + 1) : QString();
  grid.at(kMatch1Row, 1) = QString::number(block.ch1Match1);
  grid.at(kMatch2Row, 1) = QString::number(block.ch1Match2);
  grid.at(kMatch3Row, 1) = QString::number(block.ch1Match3);
  grid.at(kPort1Row, 1) = PortText(block.ch1Port1);
  if (grid.rows == kPhase2Rows) grid.at(kPort2Row, 1) = PortText(block.ch1Port2);

  // Channel 2
  if (block.ch2Phase != 0 && block.ch2Phase != 1) block.ch2Phase = 2;
  // Channel 2 has no kPhase2: code 0 shows kPhase1, and codes 1 and 2 both show kStdOut.
  grid.at(kPhaseRow, 2) = block.ch2Phase == 0 ? kPhase1 : kStdOut;
  grid.at(kModeRow, 2) = block.ch2Mode == 0 || block.ch2Mode == 1 ? QString::number(block.ch2Mode + 1) : QString();
  grid.at(kMatch1Row, 2) = QString::number(block.ch2Match1);
  grid.at(kMatch2Row, 2) = QString::number(block.ch2Match2);
  grid.at(kMatch3Row, 2) = QString::number(block.ch2Match3);
  grid.at(kPort1Row, 2) = PortText(block.ch2Port1);
}

// Reads each channel's phase first, because the mode and port branches test the code just stored.
// With kStdOut, channel 1's mode field keeps its earlier value, which BlockToGrid then shows as
// empty.
void GridToBlock(const GridTexts& grid, XSpeedCounterBlock& block) {
  // Channel 1
  const QString& phase1 = grid.at(kPhaseRow, 1);
  block.ch1Phase = phase1 == kPhase1 ? 0 : phase1 == kPhase2 ? 1 : phase1 == kStdOut ? 2 : -1;
  const QString& mode1 = grid.at(kModeRow, 1);
  if (block.ch1Phase == 0) {
    block.ch1Mode = mode1 == QLatin1String("1") ? 0 : mode1 == QLatin1String("2") ? 1 : -1;
  } else if (block.ch1Phase == 1) {
    block.ch1Mode = static_cast<short>(mode1.isEmpty() ? -1 : ReadNumber(mode1) - 1);
  }
  block.ch1Match1 = ReadNumber(grid.at(kMatch1Row, 1));
  block.ch1Match2 = ReadNumber(grid.at(kMatch2Row, 1));
  block.ch1Match3 = ReadNumber(grid.at(kMatch3Row, 1));
  if (block.ch1Phase == 2) {
    block.ch1Port1 = -1;
    block.ch1Port2 = -1;
  } else {
    block.ch1Port1 = static_cast<short>(ReadPort(grid.at(kPort1Row, 1)));
    // The second port is read only while its row exists; in the short layout the block keeps the
    // value it had, unless kStdOut set it to -1.
    if (grid.rows == kPhase2Rows) block.ch1Port2 = static_cast<short>(ReadPort(grid.at(kPort2Row, 1)));
  }

  // Channel 2
  const QString& phase2 = grid.at(kPhaseRow, 2);
  // Here kStdOut is code 1, unlike channel 1, where it is 2. An empty phase, as EndEdit leaves it
  // when channel 1 goes to kPhase2, gives -1.
  block.ch2Phase = phase2 == kPhase1 ? 0 : phase2 == kStdOut ? 1 : -1;
  const QString& mode2 = grid.at(kModeRow, 2);
  block.ch2Mode = mode2 == QLatin1String("1") ? 0 : mode2 == QLatin1String("2") ? 1 : -1;
  block.ch2Match1 = ReadNumber(grid.at(kMatch1Row, 2));
  block.ch2Match2 = ReadNumber(grid.at(kMatch2Row, 2));
  block.ch2Match3 = ReadNumber(grid.at(kMatch3Row, 2));
  if (block.ch2Phase == 1) {
    block.ch2Port1 = -1;
    block.ch2Port2 = -1;
  } else {
    block.ch2Port1 = static_cast<short>(ReadPort(grid.at(kPort1Row, 2)));
    if (grid.rows == kPhase2Rows) block.ch2Port2 = static_cast<short>(ReadPort(grid.at(kPort2Row, 2)));
  }
}

// Headings, labels and cells outside the current rows open no editor. For the rest, the phase
// texts in the grid decide, so the answer changes as soon as a phase edit is applied.
GridCellEditor EditorFor(const GridTexts& grid, int row, int col) {
  if (row < 1 || row >= grid.rows || col < 1 || col >= kCols) return GridCellEditor::none();
  const QString& phase1 = grid.at(kPhaseRow, 1);
  if (col == 1) {
    const bool p1 = phase1 == kPhase1, p2 = phase1 == kPhase2, off = phase1 == kStdOut;
    switch (row) {
      case kPhaseRow:
        return ListOf({kPhase1, kPhase2, kStdOut});
      case kModeRow:
        if (p1) return ListOf({"1", "2"});
        if (p2) return ListOf({"1", "2", "3", "4"});
        return GridCellEditor::none();
      case kMatch1Row:
      case kMatch2Row:
      case kMatch3Row:
        // Only kStdOut blocks the match values; with an empty phase they can still be typed, while
        // mode and port stay closed.
        return off ? GridCellEditor::none() : GridCellEditor::text();
      case kPort1Row:
        return p1 || p2 ? ListOf(PortChoices()) : GridCellEditor::none();
      case kPort2Row:
        return p2 ? ListOf(PortChoices()) : GridCellEditor::none();
      default:
        return GridCellEditor::none();
    }
  }
  // Channel 2 is editable only while channel 1 is not in Phase 2.
  if (phase1 == kPhase2) return GridCellEditor::none();
  if (row == kPhaseRow) return ListOf({kPhase1, kStdOut});
  // Until channel 2 is set to kPhase1, its phase is its only editable cell.
  if (grid.at(kPhaseRow, 2) != kPhase1) return GridCellEditor::none();
  switch (row) {
    case kModeRow:
      return ListOf({"1", "2"});
    case kMatch1Row:
    case kMatch2Row:
    case kMatch3Row:
      return GridCellEditor::text();
    case kPort1Row:
      return ListOf(PortChoices());
    default:
      return GridCellEditor::none();
  }
}

// Checks come before the first write, so a false result means the grid is unchanged. Outside the
// phase row the text is simply stored; a phase may also reshape the grid.
bool EndEdit(GridTexts& grid, int row, int col, const QString& text) {
  if (row < 1 || row >= grid.rows || col < 1 || col >= kCols) return false;
  // Match values 1 and 2 refuse a negative number, so "-5" is rejected there, while match value 3
  // accepts it.
  if ((row == kMatch1Row || row == kMatch2Row) && ReadNumber(text) < 0) return false;
  grid.at(row, col) = text;
  if (row != kPhaseRow) return true;
  if (col == 1) {
    if (text == kPhase1) {
      // The mode lists of the phases differ, so a mode such as "4" from kPhase2 must not remain.
      // Match values and the first port are kept.
      grid.at(kModeRow, 1).clear();
      if (grid.rows == kPhase2Rows) grid.SetRows(kRows);
    } else if (text == kPhase2) {
      // Choosing kPhase2 again changes nothing else. On a real switch channel 2 is emptied,
      // because EditorFor lets nobody edit it in this layout.
      if (grid.rows == kRows) {
        grid.SetRows(kPhase2Rows);
        grid.at(kModeRow, 1).clear();
        grid.at(kPhaseRow, 2).clear();
        ClearChannelTail(grid, 2);
      }
    } else if (text == kStdOut) {
      // Shrinking first empties the second port row, which ClearChannelTail does not cover.
      if (grid.rows == kPhase2Rows) grid.SetRows(kRows);
      ClearChannelTail(grid, 1);
    }
  } else if (text == kStdOut) {
    ClearChannelTail(grid, 2);
  }
  return true;
}

}  // namespace kv::xcounter
