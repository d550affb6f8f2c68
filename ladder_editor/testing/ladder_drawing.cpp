/*
 * Builds ladder grids from text, one string per line and one token per column, so a test can show
 * its circuit as a picture. DrawLadder expands the filler, splits each token into kind, name and
 * vertical flag, then makes either a single cell through Plain or all the pieces of a box or
 * label. Place hands each cell to the grid, which owns it from then on; the `cells` map only
 * points into the grid. A bad token is reported and skipped while the rest is still drawn.
 */
#include "ladder_editor/testing/ladder_drawing.h"

#include <QRegularExpression>
#include <QStringList>

#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderEntity.h"

namespace kv::testing {

namespace {

struct Token {
  QString kind;
  QString name;
  int vflag = 0;
};

// Cuts the caret off first so that it does not end up in the name: "C:X0^" gives kind "C", name
// "X0" and vflag 1. Only the first colon separates, so a name may contain more of them.
Token Split(QString text) {
  Token t;
  if (text.endsWith(QLatin1Char('^'))) {
    t.vflag = 1;
    text.chop(1);
  }
  const qsizetype colon = text.indexOf(QLatin1Char(':'));
  if (colon >= 0) {
    t.name = text.mid(colon + 1);
    text.truncate(colon);
  }
  t.kind = text;
  return t;
}

// Gives null for a kind it does not know, which sends DrawLadder on to the box and label forms.
// Output kinds get start position flag 2, the same value as a box with the suffix R.
std::unique_ptr<CDiagramEntity> Plain(const QString& kind) {
  std::unique_ptr<CDiagramEntity> c;
  int output = 0;
  if (kind == QLatin1String("-") || kind == QLatin1String("|")) {
    c = std::make_unique<CVRKLadderEntityVHLine>();
    c->SetHLadderFlag(kind == QLatin1String("-") ? 1 : 0);
  } else if (kind == QLatin1String("C")) {
    c = std::make_unique<CVRKLadderEntityOpen>();
  } else if (kind == QLatin1String("N")) {
    c = std::make_unique<CVRKLadderEntityNOpen>();
  } else if (kind == QLatin1String("P")) {
    c = std::make_unique<CVRKLadderEntityUpPulse>();
  } else if (kind == QLatin1String("F")) {
    c = std::make_unique<CVRKLadderEntityDownPulse>();
  } else if (kind == QLatin1String("!")) {
    c = std::make_unique<CVRKLadderEntityReverse>();
  } else if (kind == QLatin1String("O")) {
    c = std::make_unique<CVRKLadderEntityCoil>();
    output = 1;
  } else if (kind == QLatin1String("Q")) {
    c = std::make_unique<CVRKLadderEntityCoilP>();
    output = 1;
  } else if (kind == QLatin1String("W")) {
    c = std::make_unique<CVRKLadderEntityCoilF>();
    output = 1;
  } else if (kind == QLatin1String("S")) {
    c = std::make_unique<CVRKLadderEntitySet>();
    output = 1;
  } else if (kind == QLatin1String("R")) {
    c = std::make_unique<CVRKLadderEntityReset>();
    output = 1;
  }
  if (c) {
    c->SetFirstCellFlag(1);
    if (output) c->SetStartPosFlag(2);
  }
  return c;
}

// Deletes the cell already in the slot, so pointers kept from an earlier drawing dangle once their
// slot is drawn over.
void Place(CVRKLadderCmtManager& grid, int line, int col, std::unique_ptr<CDiagramEntity> cell) {
  cell->SetLineNo(line);
  cell->SetColNo(col);
  delete grid.GetEntity(line, col);
  grid.SetEntity(cell.release(), line, col);
}

}  // namespace

std::unique_ptr<CVRKLadderCmtManager> MakeProgramGrid() {
  auto grid = std::make_unique<CVRKLadderCmtManager>();
  // The argument is the last line number, not a count: 7999 makes 8000 lines.
  grid->AddLineObArray(grid->GetMaxLineCount() - 1);
  return grid;
}

LadderDrawing DrawLadder(CVRKLadderCmtManager& grid, int firstLine, const std::vector<QString>& lines) {
  LadderDrawing out;
  static const QRegularExpression boxForm(QStringLiteral("^B(\\d+)x(\\d+)([LR]?)$"));
  static const QRegularExpression labelForm(QStringLiteral("^L(\\d+)$"));
  const auto fail = [&](const QString& why) {
    out.ok = false;
    // Keeps the first message, since later failures may only follow from it.
    if (out.error.isEmpty()) out.error = why;
  };
  const int columns = grid.GetColumnCount();
  for (int row = 0; row < static_cast<int>(lines.size()); ++row) {
    const int line = firstLine + row;
    if (grid.GetCmtLine(line) == nullptr) {
      fail(QStringLiteral("line %1 is not in the grid").arg(line));
      continue;
    }
    QStringList tokens = lines[static_cast<std::size_t>(row)].split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // The filler takes no column itself: with 40 columns "C ~ O" becomes C, 38 links and O in
    // column 39. Only the first "~" is expanded; a second one is reported as an unknown token.
    if (const qsizetype fill = tokens.indexOf(QStringLiteral("~")); fill >= 0) {
      tokens.removeAt(fill);
      while (tokens.size() < columns) tokens.insert(fill, QStringLiteral("-"));
    }
    if (tokens.size() > columns) fail(QStringLiteral("line %1 has more than %2 columns").arg(line).arg(columns));
    for (int col = 0; col < tokens.size() && col < columns; ++col) {
      const Token t = Split(tokens[col]);
      // Both leave the slot untouched. A box does not advance the column, so the other slots it
      // covers need such tokens: after "B3x2" that is two more on its line and three on the next,
      // or the pieces there would be replaced.
      if (t.kind == QLatin1String(".") || t.kind == QLatin1String("=")) continue;
      if (auto cell = Plain(t.kind)) {
        cell->SetVLadderFlag(t.vflag);
        if (!t.name.isEmpty()) {
          cell->SetName(t.name);
          // Read before the cell is moved away below. If a name occurs twice, the later cell wins.
          out.cells[t.name] = cell.get();
        }
        Place(grid, line, col, std::move(cell));
        continue;
      }
      int width = 0;
      int height = 1;
      int anchor = 0;
      bool label = false;
      if (const auto m = boxForm.match(t.kind); m.hasMatch()) {
        width = m.captured(1).toInt();
        height = m.captured(2).toInt();
        // "B3x2R" gives width 3, height 2, anchor 2; without a suffix the anchor is 0.
        anchor = m.captured(3) == QLatin1String("L") ? 1 : m.captured(3) == QLatin1String("R") ? 2 : 0;
      } else if (const auto l = labelForm.match(t.kind); l.hasMatch()) {
        width = l.captured(1).toInt();
        anchor = 1;
        label = true;
      } else {
        fail(QStringLiteral("unknown token '%1' at line %2, column %3").arg(tokens[col]).arg(line).arg(col));
        continue;
      }
      // Checked before any piece is placed, so a box is drawn whole or not at all. With 40 columns
      // a width of 3 fits at column 37 but not at 38. Digits too large for an int convert to 0 and
      // are refused here too.
      if (width < 1 || height < 1 || col + width > columns || grid.GetCmtLine(line + height - 1) == nullptr) {
        fail(QStringLiteral("box '%1' at line %2 does not fit").arg(tokens[col]).arg(line));
        continue;
      }
      for (int dy = 0; dy < height; ++dy) {
        for (int dx = 0; dx < width; ++dx) {
          std::unique_ptr<CDiagramEntity> piece;
          if (label) {
            piece = std::make_unique<CVRKLadderEntityAppCmdLabel>();
            piece->SetNotOutputFlag(1);
          } else {
            piece = std::make_unique<CVRKLadderEntityAppCmd>();
          }
          piece->SetColCnt(width);
          piece->SetLineCnt(height);
          piece->SetColOffsetNo(dx);
          piece->SetLineOffsetNo(dy);
          piece->SetFirstCellFlag(dx == 0 && dy == 0 ? 1 : 0);
          piece->SetStartPosFlag(anchor);
          // Flag and name go on the top left piece alone, so looking up a box by name gives that
          // corner.
          if (dx == 0 && dy == 0) {
            piece->SetVLadderFlag(t.vflag);
            if (!t.name.isEmpty()) {
              piece->SetName(t.name);
              out.cells[t.name] = piece.get();
            }
          }
          Place(grid, line + dy, col + dx, std::move(piece));
        }
      }
    }
  }
  return out;
}

}  // namespace kv::testing
