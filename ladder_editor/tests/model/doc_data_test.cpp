/*
 * Pins down ownership and defaults in the editor's small data holders. Cells that bump a counter
 * when destroyed show who deletes them: an undo item destroys the cells handed to it, while
 * selection and line arrays leave the cells their records point to alone. The other checks fix the
 * values a fresh record starts with and the null answer for an index out of range.
 */
#include <gtest/gtest.h>

#include "foundation/device_map/VRKDeviceContainer.h"
#include "ladder_editor/model/LadderDocData.h"
#include "ladder_editor/model/UndoItem.h"
#include "ladder_editor/model/VRKLadderEntity.h"
#include "ladder_editor/model/VRKSelectObj.h"
#include "ladder_editor/model/VRKUpdateLineInfo.h"

namespace {

// A cell that counts its destruction.
class CountedCell : public CVRKLadderEntityOpen {
 public:
  explicit CountedCell(int* deaths) : deaths_(deaths) {}
  ~CountedCell() override { ++*deaths_; }

 private:
  int* deaths_;
};

TEST(LadderDocData, HoldsTheDeviceMap) {
  CLadderDocData data;
  EXPECT_EQ(data.GetOrvane(), nullptr);
  CVRKDeviceContainer map(1, 0);
  data.SetOrvane(&map);
  EXPECT_EQ(data.GetOrvane(), &map);
}

TEST(UndoItem, OwnsItsCells) {
  int deaths = 0;
  {
    CUndoItem item;
    EXPECT_EQ(item.GetWidth(), 0);
    EXPECT_EQ(item.GetHeight(), 0);
    item.SetWidth(40);
    item.SetHeight(8000);
    item.Add(std::make_unique<CountedCell>(&deaths));
    item.Add(std::make_unique<CountedCell>(&deaths));
    // A null cell is dropped, not stored: the size stays 2, and index 2 is already past the end.
    item.Add(nullptr);
    EXPECT_EQ(item.GetSize(), 2);
    EXPECT_NE(item.GetAt(1), nullptr);
    EXPECT_EQ(item.GetAt(2), nullptr);
    EXPECT_EQ(item.GetAt(-1), nullptr);
    EXPECT_EQ(item.GetWidth(), 40);
  }
  // Both cells die with the item at the end of the block. A count below 2 would mean a leak, above
  // 2 a double destruction.
  EXPECT_EQ(deaths, 2);
}

TEST(SelectObj, RecordsAndTheirArrays) {
  const CVRKSelectObj record;
  EXPECT_EQ(record.m_dropLink, 0);
  EXPECT_EQ(record.m_kind, 1);
  EXPECT_EQ(record.m_entity, nullptr);
  EXPECT_EQ(record.m_cmtLine, nullptr);

  int deaths = 0;
  // This cell is on the stack, so an array that deleted its cells would show up in the count.
  CountedCell cell(&deaths);
  {
    CVRKSelectObjArray selection;
    selection.Add(new CVRKSelectObj(CVRKSelectObj::kCell, &cell));
    selection.Add(new CVRKSelectObj(CVRKSelectObj::kLineComment, &cell));
    EXPECT_EQ(selection.GetRecord(1)->m_kind, 2);
    EXPECT_EQ(selection.GetRecord(5), nullptr);
    selection.DeleteAll();
    EXPECT_EQ(selection.GetSize(), 0);
    selection.Add(new CVRKSelectObj(CVRKSelectObj::kCell, &cell));
    CVRKSelectObjArrayEx pasted;  // read where a selection is expected
    pasted.Add(new CVRKSelectObj(CVRKSelectObj::kViewCell, &cell));
    const CVRKSelectObjArray& asSelection = pasted;
    EXPECT_EQ(asSelection.GetRecord(0)->m_kind, 8);
  }
  EXPECT_EQ(deaths, 0);  // the records went, the cell did not

  const CVRKLineSelectObj line;
  EXPECT_EQ(line.m_kind, 1);
  EXPECT_EQ(line.m_viewLine, -1);
  EXPECT_EQ(line.m_orgViewLine, -1);
  EXPECT_EQ(line.m_orgLineNo, -1);
  EXPECT_EQ(line.m_cmtLine, nullptr);
  {
    CVRKLineSelectObjArray lines;
    auto* l = new CVRKLineSelectObj;
    l->m_cells.Add(&cell);
    lines.Add(l);
    // Adding a null line must be harmless, both here and when the array is destroyed.
    lines.Add(nullptr);
  }
  EXPECT_EQ(deaths, 0);

  const CVRKUpdateLineInfo info;
  EXPECT_EQ(info.m_flag, 0);
  EXPECT_EQ(info.m_line1, -1);
  EXPECT_EQ(info.m_line2, -1);
  EXPECT_EQ(info.m_line3, -1);
  EXPECT_EQ(info.m_line4, -1);
}

}  // namespace
