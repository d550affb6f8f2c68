// The cell input's primitives headless: adding cells and links at a slot,
// an armed link tool, erasing at a point (links kept or cut by where the
// point lies) and deleting a whole box, and their refusals outside the grid.

#include <gtest/gtest.h>

#include <QString>

#include <functional>
#include <memory>

#include "ladder_editor/editor/LadderCellInput.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderEntity.h"
#include "ladder_editor/testing/cell_input_fixture.h"

namespace {

using namespace cell_input_test;

// ---------------------------------------------------------------- AddLadder

TEST(CellInputPrimitives, AddLadderMergesLinksAndKeepsVerticalLinks) {
  // The drawn line has three slots, so the cell under test stands in column 2 and the check takes
  // index 2 of the printed line. In the expected text the number is the ladder code and h and v
  // are the link flags: 32hv is a link cell with both.
  struct Case {
    const char* name;
    const char* line;  // drawn at line 0
    std::function<CDiagramEntity*()> make;
    QString expected;  // column 2 afterwards
  } cases[] = {
      {"link onto link merges both flags", ". . -",
       [] {
         auto* c = new CVRKLadderEntityVHLine;
         c->SetVLadderFlag(1);
         return c;
       },
       L("32hv")},
      {"same code changes nothing", ". . C:X0001", [] { return NewContact(); }, L("80")},
      {"vertical-link tool onto a contact adds only the link", ". . C:X0001",
       [] {
         auto* c = new CVRKLadderEntityVHLine;
         c->SetVLadderFlag(1);
         return c;
       },
       L("80v")},
      {"a contact onto a cell with a vertical link takes the link", ". . |^", [] { return NewContact(); }, L("80v")},
  };
  for (const Case& c : cases) {
    Bench b;
    b.Draw(0, {L(c.line)});
    b.Build();
    CDiagramEntity* before = b.grid().GetEntity(0, 2);
    CDiagramEntity* cell = c.make();
    const bool link = cell->GetLadderCode() == 32;
    EXPECT_EQ(b.in.AddLadder(0, 2, cell), 1) << c.name;
    EXPECT_EQ(Print(b.grid().GetCmtLine(0)).split(L(" "))[2], c.expected) << c.name;
    if (link) {
      // The tool cell stays the caller's.
      EXPECT_NE(b.grid().GetEntity(0, 2), cell) << c.name;
      delete cell;
    } else if (QString(c.name).startsWith(L("same"))) {
      // Comparing pointers shows that the old cell itself is still in the slot; an equal new one
      // in its place would pass the text check above.
      EXPECT_EQ(b.grid().GetEntity(0, 2), before) << c.name;
    }
  }
}

TEST(CellInputPrimitives, ArmedLinkPrototypeStaysArmedAndACloneIsPlaced) {
  Bench b;
  b.Build();
  auto* link = new CVRKLadderEntityVHLine;
  link->SetHLadderFlag(1);
  b.Arm(link, 32);
  // The armed prototype itself is passed in. Were it placed as it is, the grid and the tool would
  // hold the same object, and re-arming, which deletes the prototype, would leave the grid with a
  // dead pointer.
  EXPECT_EQ(b.in.AddLadder(0, 4, b.in.Prototype()), 1);
  EXPECT_EQ(b.in.Prototype(), link);
  ASSERT_NE(b.grid().GetEntity(0, 4), nullptr);
  EXPECT_NE(b.grid().GetEntity(0, 4), link);
  EXPECT_EQ(b.grid().GetEntity(0, 4)->GetFirstCellFlag(), 1);
}

TEST(CellInputPrimitives, EraseAtAPointIsLinkAware) {
  // x in work-area units: 75 lies on the vertical-link strip, 20 off it.
  struct Case {
    const char* name;
    const char* line;
    int x;
    QString expected;
  } cases[] = {
      {"on the strip of a contact only the link goes", ". . C:X0001^", 75, L("80")},
      {"off it a contact with a link becomes a link cell", ". . C:X0001^", 20, L("32v")},
      {"a link cell with both flags loses its horizontal part", ". . -^", 20, L("32v")},
      {"a plain line goes", ". . -", 20, L(".")},
  };
  for (const Case& c : cases) {
    Bench b;
    b.Draw(1, {L(c.line)});
    b.Build();
    EXPECT_EQ(b.in.DelLadder(1, 2, QPoint(c.x, 10)), 1) << c.name;
    EXPECT_EQ(Print(b.grid().GetCmtLine(1)).split(L(" "))[2], c.expected) << c.name;
  }
  Bench b;
  b.Build();
  EXPECT_EQ(b.in.DelLadder(1, 2, QPoint(20, 10)), 0);  // empty slot
}

TEST(CellInputPrimitives, PrimitivesRefuseOutsideTheGrid) {
  Bench b;
  b.Build();
  auto cell = std::make_unique<CVRKLadderEntityOpen>();
  // Columns run from 0 to 39 and lines from 0 to 7999, so 40 and 8000 are the first values past
  // the end. A refused cell stays with its caller, which lets the unique_ptr free it.
  EXPECT_EQ(b.in.AddObjectCmt(cell.get(), 0, 40), 0);
  EXPECT_EQ(b.in.AddObjectCmt(cell.get(), 8000, 0), 0);
  EXPECT_EQ(b.in.AddObjectCmt(cell.get(), -1, 0), 0);
  EXPECT_EQ(b.in.DelObjectCmt(0, 40), 0);
  EXPECT_EQ(b.in.DelObjectCmt(0, 0), 0);  // empty slot
}

TEST(CellInputPrimitives, DeletingAnyPieceDeletesTheWholeBoxAndItsFillerLinks) {
  Bench b;
  b.Draw(0, {"C:X0001 ~ B3x2R:box = =", ". . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . = = ="});
  b.Build();
  int fl = -1;
  int fc = -1;
  CDiagramEntity* piece = b.grid().GetEntity(1, 38);
  ASSERT_NE(piece, nullptr);
  EXPECT_EQ(b.in.DelBlockObjectCmt(piece, fl, fc), 1);
  EXPECT_EQ(fl, 0);
  EXPECT_EQ(fc, 37);
  // The loop starts at column 1 because the contact in column 0 must survive.
  for (int l = 0; l < 2; ++l)
    for (int c = 1; c < 40; ++c) EXPECT_EQ(b.grid().GetEntity(l, c), nullptr) << l << "," << c;
  EXPECT_NE(b.grid().GetEntity(0, 0), nullptr);
}

}  // namespace
