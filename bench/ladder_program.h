#pragma once
// Ladder programs of a given size for the benchmarks. Every benchmark that
// needs a program takes it from here and adds the shapes it needs.
//
// FillProgram lays out a repeating program on a grid: rungs of three lines
// (line 0: two contacts, a wire of horizontal links and a coil at the last
// column; lines 1 and 2: a contact and a link joined up to the line above
// by its vertical flag), a rung-comment line before every tenth rung, and
// the END box on the line after the last rung.

#include <QSize>
#include <QString>

#include <memory>

#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/DiagramEntityContainer.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderEntity.h"

namespace kv::bench {

inline CDiagramEntity* Placed(CDiagramEntity* cell, int line, int col) {
  cell->SetLineNo(line);
  cell->SetOrgLineNo(line);
  cell->SetColNo(col);
  cell->SetOrgColNo(col);
  return cell;
}

inline CDiagramEntity* ProgramLink(int hflag, int vflag) {
  auto* c = new CVRKLadderEntityVHLine;
  c->SetFirstCellFlag(1);
  c->SetHLadderFlag(hflag);
  c->SetVLadderFlag(vflag);
  return c;
}

// One-column output cell of the ladder code at the right end of a line.
inline CDiagramEntity* ProgramOutput(std::unique_ptr<CDiagramEntity> cell, int commandId) {
  cell->SetStartPosFlag(2);
  cell->SetFirstCellFlag(1);
  cell->SetCommandID(commandId);
  return cell.release();
}

// A three-line rung at line `at` of a grid of `columns` columns.
inline void AddRung(CVRKLadderCmtManager& grid, int at, int columns) {
  grid.SetEntity(Placed(new CVRKLadderEntityOpen, at, 0), at, 0);
  grid.SetEntity(Placed(new CVRKLadderEntityOpen, at + 1, 0), at + 1, 0);
  grid.SetEntity(Placed(new CVRKLadderEntityOpen, at + 2, 0), at + 2, 0);
  grid.SetEntity(Placed(new CVRKLadderEntityOpen, at, 1), at, 1);
  grid.SetEntity(Placed(ProgramLink(1, 1), at + 1, 1), at + 1, 1);
  grid.SetEntity(Placed(ProgramLink(1, 1), at + 2, 1), at + 2, 1);
  for (int c = 2; c < columns - 1; ++c) grid.SetEntity(Placed(ProgramLink(1, 0), at, c), at, c);
  grid.SetEntity(Placed(ProgramOutput(std::make_unique<CVRKLadderEntityCoil>(), 0x0030), at, columns - 1), at,
                 columns - 1);
}

// The END line at line `at`: links up to the END box in the last column.
inline void AddEnd(CVRKLadderCmtManager& grid, int at, int columns) {
  for (int c = 0; c < columns - 1; ++c) grid.SetEntity(Placed(ProgramLink(1, 0), at, c), at, c);
  grid.SetEntity(Placed(ProgramOutput(std::make_unique<CVRKLadderEntityAppCmd>(), 0xFFFF), at, columns - 1), at,
                 columns - 1);
}

// The least program container the view-line manager needs: it hands out
// the grid and view index 0 and reads cells from the grid.
class ProgramContainer : public CDiagramEntityContainer {
 public:
  explicit ProgramContainer(CVRKLadderCmtManager* grid) : grid_(grid) {}
  int SendMessageToObjects(int, int, CDiagramEntity*, QWidget*) override { return 0; }
  void Cut(CDiagramEntity*) override {}
  void Copy(CDiagramEntity*) override {}
  void Duplicate(CDiagramEntity*) override {}
  void Up(CDiagramEntity*) override {}
  void Down(CDiagramEntity*) override {}
  void Front(CDiagramEntity*) override {}
  void Bottom(CDiagramEntity*) override {}
  CVRKDeviceContainer* GetDeviceContainer() override { return nullptr; }
  int GetViewLineInfoIndex(const CVRKLadderCmtViewManager*) override { return 0; }
  CDiagramEntity* GetAtCmt(int line, int col, int) override { return grid_->GetEntity(line, col); }
  CVRKLadderCmtManager* GetLadderCmtManager() override { return grid_; }
  CVRKLadderCmtNMManager* GetLadderCmtNMManager() override { return nullptr; }
  int GetViewDegitMode() override { return 16; }

 private:
  CVRKLadderCmtManager* grid_;
};

// Sets the grid to `lines` lines of 40 columns (the maximum too) and fills
// it; returns the END line.
inline int FillProgram(CVRKLadderCmtManager& grid, int lines) {
  constexpr int kColumns = 40;
  grid.SetCmtSize(QSize(kColumns, lines));
  grid.AddLineObArray(lines - 1);
  int line = 0;
  int rung = 0;
  // Room for a comment line, a rung and the END line.
  while (line + 5 <= lines) {
    if (rung % 10 == 0) {
      grid.AddRungComment(line, QStringLiteral("rung %1").arg(rung), 1);
      ++line;
    }
    AddRung(grid, line, kColumns);
    line += 3;
    ++rung;
  }
  AddEnd(grid, line, kColumns);
  return line;
}

// Fills a program grid (8000 lines of 40 columns) with `used` lines of a
// contact in column 0 and a coil in the last column, and the END line after
// them; returns the END line.
inline int FillContactCoilLines(CVRKLadderCmtManager& grid, int used) {
  constexpr int kColumns = 40;
  grid.AddLineObArray(7999);
  for (int line = 0; line < used; ++line) {
    grid.SetEntity(Placed(new CVRKLadderEntityOpen, line, 0), line, 0);
    grid.SetEntity(Placed(ProgramOutput(std::make_unique<CVRKLadderEntityCoil>(), 0x0030), line, kColumns - 1), line,
                   kColumns - 1);
  }
  AddEnd(grid, used, kColumns);
  return used;
}

// ---- A mixed program (the converter's and the download texts' benchmarks) ----
//
// FillMixedProgram repeats six rung shapes over 40 columns: a series rung
// (two contacts and a coil), a parallel branch (a contact under the second
// contact), two and three coils behind one contact, a contact and a MOV box
// anchored right, a comparison box (input type) and a coil. Contacts are
// X0000.., coils Y0000.. (by rung, wrapping), box operands D0000 and D0001;
// every coil has a line comment, every tenth rung a rung comment; the END
// line follows the last rung. BindDevices binds the named devices.

inline void PutCell(CVRKLadderCmtManager& grid, int line, int col, CDiagramEntity* cell,
                    const QString& device = {}) {
  if (!device.isEmpty()) cell->SetName(device);
  delete grid.GetEntity(line, col);
  grid.SetEntity(Placed(cell, line, col), line, col);
}

inline CDiagramEntity* MixedContact() {
  auto* c = new CVRKLadderEntityOpen;
  c->SetFirstCellFlag(1);
  return c;
}

inline CDiagramEntity* MixedCoil(int n) {
  auto* c = ProgramOutput(std::make_unique<CVRKLadderEntityCoil>(), 0);
  c->SetLineComment(QStringLiteral("output %1").arg(n));
  return c;
}

inline QString MixedDevice(char kind, int n) {
  return QStringLiteral("%1%2").arg(QLatin1Char(kind)).arg(n % 1024, 4, 16, QLatin1Char('0')).toUpper();
}

// A box of `width` columns on one line at `col`: a MOV anchored right, or
// a comparison of the input type anchored nowhere.
inline void MixedBox(CVRKLadderCmtManager& grid, int line, int col, int width, bool compare) {
  for (int dx = 0; dx < width; ++dx) {
    CDiagramEntity* piece = nullptr;
    if (compare)
      piece = new CVRKLadderEntityAppCmdInput;
    else
      piece = new CVRKLadderEntityAppCmd;
    piece->SetColCnt(width);
    piece->SetLineCnt(1);
    piece->SetColOffsetNo(dx);
    piece->SetLineOffsetNo(0);
    piece->SetFirstCellFlag(dx == 0 ? 1 : 0);
    piece->SetStartPosFlag(compare ? 0 : 2);
    piece->SetCmdString(compare ? QStringLiteral("LOAD= D0000 D0001") : QStringLiteral("MOV D0000 D0001"));
    PutCell(grid, line, col + dx, piece,
            dx == 1   ? QStringLiteral("D0000")
            : dx == 2 ? QStringLiteral("D0001")
                      : QString());
  }
}

inline void MixedWire(CVRKLadderCmtManager& grid, int line, int from, int to) {
  for (int c = from; c <= to; ++c) PutCell(grid, line, c, ProgramLink(1, 0));
}

// One rung of shape `shape` (0..5) at `at`; returns its line count.
inline int AddMixedRung(CVRKLadderCmtManager& grid, int at, int shape, int n) {
  constexpr int last = 39;
  switch (shape) {
    case 0:
    case 1:
      PutCell(grid, at, 0, MixedContact(), MixedDevice('X', n));
      PutCell(grid, at, 1, MixedContact(), MixedDevice('X', n + 1));
      MixedWire(grid, at, 2, last - 1);
      PutCell(grid, at, last, MixedCoil(n), MixedDevice('Y', n));
      if (shape == 0) return 1;
      PutCell(grid, at + 1, 0, ProgramLink(0, 1));
      {
        CDiagramEntity* c = MixedContact();
        c->SetVLadderFlag(1);
        PutCell(grid, at + 1, 1, c, MixedDevice('X', n + 2));
      }
      return 2;
    case 2:
    case 3: {
      const int coils = shape == 2 ? 2 : 3;
      PutCell(grid, at, 0, MixedContact(), MixedDevice('X', n));
      for (int k = 0; k < coils; ++k) {
        if (k > 0) PutCell(grid, at + k, 0, ProgramLink(0, 1));
        MixedWire(grid, at + k, 1, last - 1);
        PutCell(grid, at + k, last, MixedCoil(n + k), MixedDevice('Y', n + k));
      }
      return coils;
    }
    case 4:
      PutCell(grid, at, 0, MixedContact(), MixedDevice('X', n));
      MixedWire(grid, at, 1, last - 3);
      MixedBox(grid, at, last - 2, 3, false);
      return 1;
    default:
      MixedBox(grid, at, 0, 3, true);
      MixedWire(grid, at, 3, last - 1);
      PutCell(grid, at, last, MixedCoil(n), MixedDevice('Y', n));
      return 1;
  }
}

// Fills a grid of `lines` lines; returns the END line.
inline int FillMixedProgram(CVRKLadderCmtManager& grid, int lines) {
  constexpr int kColumns = 40;
  grid.SetCmtSize(QSize(kColumns, lines));
  grid.AddLineObArray(lines - 1);
  int line = 0;
  int rung = 0;
  while (line + 6 <= lines) {
    if (rung % 10 == 0) {
      grid.AddRungComment(line, QStringLiteral("rung %1").arg(rung), 1);
      ++line;
    }
    line += AddMixedRung(grid, line, rung % 6, rung);
    ++rung;
  }
  AddEnd(grid, line, kColumns);
  CDiagramEntity* end = grid.GetEntity(line, kColumns - 1);
  end->SetCmdString(QStringLiteral("END"));
  end->SetNotInputFlag(1);
  return line;
}

// ---- Full-width lines (the project file's benchmark) ----
//
// FillFullWidthLines writes `used` lines from line 0: contacts in columns 0
// and 1, horizontal links in 2..38 and a coil in column 39, every tenth coil
// with a line comment; the END line follows. Contacts and coils are named
// after `bitName` (the device of a number), so that a caller binds them.

template <class BitName>
inline int FillFullWidthLines(CVRKLadderCmtManager& grid, int used, BitName bitName) {
  constexpr int kColumns = 40;
  for (int line = 0; line < used; ++line) {
    PutCell(grid, line, 0, MixedContact(), bitName(2 * line));
    PutCell(grid, line, 1, MixedContact(), bitName(2 * line + 1));
    MixedWire(grid, line, 2, kColumns - 2);
    CDiagramEntity* coil = ProgramOutput(std::make_unique<CVRKLadderEntityCoil>(), 0);
    if (line % 10 == 0) coil->SetLineComment(QStringLiteral("line %1 output").arg(line));
    PutCell(grid, line, kColumns - 1, coil, bitName(line + 4000));
  }
  return used;
}

}  // namespace kv::bench
