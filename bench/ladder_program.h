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

#include "DiagramEntity.h"
#include "DiagramEntityContainer.h"
#include "VRKLadderCmtManager.h"
#include "VRKLadderEntity.h"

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

}  // namespace kv::bench
