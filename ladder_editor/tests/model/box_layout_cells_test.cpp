// The catalogue's instruction-box layout building real ladder cells from a
// model cell of each kind.

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>
#include <vector>

#include "foundation/app_command/VRKAppCommand.h"
#include "foundation/app_command/testing/catalogue_fixture.h"
#include "ladder_editor/model/VRKLadderEntity.h"

namespace {

using appcmd_test::Catalogue;
using appcmd_test::L;

using Cells = std::vector<std::unique_ptr<CDiagramEntity>>;

// The cells the layout appended, taken over from the array.
Cells Take(CObArray& array) {
  // Each object moves from the array's raw pointer to a unique_ptr. One that is no diagram cell is
  // deleted here and leaves a null entry, so the size still matches what the layout appended.
  Cells cells;
  for (CObject* object : array) {
    auto* cell = dynamic_cast<CDiagramEntity*>(object);
    EXPECT_NE(cell, nullptr);
    if (cell == nullptr) delete object;
    cells.emplace_back(cell);
  }
  // RemoveAll deletes nothing, so the cells now have exactly one owner.
  array.RemoveAll();
  return cells;
}

TEST(BoxLayoutCells, ContactFromAnOpenContactModel) {
  Catalogue t;
  ASSERT_EQ(t.cmd.AppCommandAnal(L("LOAD X0")), 1);
  CVRKLadderEntityOpen model;
  CObArray array;
  EXPECT_EQ(t.cmd.MakeAttrIOPoint(80, nullptr, &model, array), 0);
  const Cells cells = Take(array);
  ASSERT_EQ(cells.size(), 1u);
  // typeid compares the exact class; a dynamic_cast would also accept a derived one.
  EXPECT_EQ(typeid(*cells[0]), typeid(CVRKLadderEntityOpen));
  EXPECT_EQ(cells[0]->GetLadderCode(), 80);
  EXPECT_EQ(cells[0]->GetCommandID(), 0x0010);
  EXPECT_EQ(cells[0]->GetCommandName(), L("LOAD"));
  EXPECT_EQ(cells[0]->GetDrawKind(), 1);
  EXPECT_EQ(cells[0]->GetUsedDeviceEntity()->GetDeviceEntity(), t.c.bit("X0"));
  EXPECT_NE(cells[0]->GetUsedDeviceEntity(), t.cmd.GetUsedDeviceEntity(0));  // its own copy
}

TEST(BoxLayoutCells, InstructionBoxFromABoxModel) {
  Catalogue t;
  ASSERT_EQ(t.cmd.AppCommandAnal(L("MOV D0 D1")), 1);
  CVRKLadderEntityAppCmd model;
  CObArray array;
  EXPECT_EQ(t.cmd.MakeAttrCommand(&model, array), 0);
  const Cells cells = Take(array);
  // One cell each for MOV, D0 and D1, with column offsets 0, 1 and 2 inside a box three columns
  // wide.
  ASSERT_EQ(cells.size(), 3u);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    EXPECT_EQ(typeid(*cells[i]), typeid(CVRKLadderEntityAppCmd)) << i;
    EXPECT_EQ(cells[i]->GetLadderCode(), 128) << i;
    EXPECT_EQ(cells[i]->GetColOffsetNo(), static_cast<int>(i));
    EXPECT_EQ(cells[i]->GetColCnt(), 3);
  }
  EXPECT_EQ(cells[0]->GetSymbolString(), L("MOV"));
}

TEST(BoxLayoutCells, ComparisonContactTakesTheModelsInputKind) {
  struct Case {
    int modelCode;
    int cellCode;
    // A reference, because type_info cannot be copied.
    const std::type_info& kind;
  };
  // A plain box model (128) turns into the input box 129, since a comparison works as a contact. A
  // model that already is a contact kind, 97, keeps its code and class.
  const Case cases[] = {
      {128, 129, typeid(CVRKLadderEntityAppCmdInput)},
      {97, 97, typeid(CVRKLadderEntityReverse)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.modelCode);
    // A fresh catalogue for each case keeps the previous analysis out of the next.
    Catalogue t;
    ASSERT_EQ(t.cmd.AppCommandAnal(L("LOAD= D0 D2")), 1);
    const std::unique_ptr<CDiagramEntity> model = CreateLadderEntity(c.modelCode);
    CObArray array;
    EXPECT_EQ(t.cmd.MakeAttrCommand(model.get(), array), 0);
    const Cells cells = Take(array);
    ASSERT_EQ(cells.size(), 3u);
    for (const auto& cell : cells) {
      EXPECT_EQ(typeid(*cell), c.kind);
      EXPECT_EQ(cell->GetLadderCode(), c.cellCode);
    }
    // The first cell shows only the operator: "LOAD=" is drawn as "=", followed by the cells for
    // D0 and D2.
    EXPECT_EQ(cells[0]->GetSymbolString(), L("="));
  }
}

}  // namespace
