#pragma once
// Rungs for tests, drawn from text into a grid of the program size.
//
// One string per line, one blank-separated token per column (missing
// trailing tokens are empty columns). A token is a kind, an optional name
// after ':' and an optional '^' for the vertical-link flag (a link from this
// cell's right edge up to the line above):
//   .   empty column             -   horizontal link
//   |   bare vertical link (a link cell without horizontal line, flag set)
//   C   contact                  N   negated contact
//   P   rising-edge contact      F   falling-edge contact
//   !   NOT
//   O   coil                     Q   rising pulse coil   W  falling pulse coil
//   S   SET                      R   RESET               (outputs: anchor 2)
//   Bwxh[L|R]  top-left piece of an instruction box of w columns and h lines,
//              anchored left (L), right (R) or not; the helper fills the
//              other pieces, which the drawing marks with '='
//   Lw  a LABEL box of w columns on one line, anchored left, without output
//   ~   horizontal links filling the line, so that the tokens after it end
//       in the last column
// Examples: "C:a ~ O:c", "C:d^", "C:a ~ B3x2R:t = =".
//
// The cell's name (CDiagramEntity::SetName) is the text after ':'; the
// drawing returns every named cell.

#include <QString>

#include <map>
#include <memory>
#include <vector>

class CDiagramEntity;
class CVRKLadderCmtManager;

namespace kv::testing {

struct LadderDrawing {
  // False when a token could not be read or a box does not fit; `error`
  // says which.
  bool ok = true;
  QString error;
  std::map<QString, CDiagramEntity*> cells;

  CDiagramEntity* operator[](const QString& name) const {
    const auto it = cells.find(name);
    return it == cells.end() ? nullptr : it->second;
  }
};

// A grid of 8000 empty ladder lines of 40 columns.
std::unique_ptr<CVRKLadderCmtManager> MakeProgramGrid();

// Draws the lines into the grid from firstLine down, replacing what stood in
// the drawn columns.
LadderDrawing DrawLadder(CVRKLadderCmtManager& grid, int firstLine, const std::vector<QString>& lines);

}  // namespace kv::testing
