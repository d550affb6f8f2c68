// The declarations of the model's neighbours and the stand-ins the tests use
// for them until the real classes exist.
#include <gtest/gtest.h>

#include "ladder_editor/model/VRKLadderEntity.h"
#include "ladder_editor/model/VRKLadderLibManager.h"
#include "ladder_editor/model/VRKUserFuncEntity.h"
#include "ladder_editor/model/VRKUserFuncManager.h"
#include "ladder_editor/testing/fake_diagram_entity_container.h"
#include "ladder_editor/testing/fake_ladder_cmt_nm_manager.h"

namespace {

using kv::testing::FakeDiagramEntityContainer;
using kv::testing::FakeLadderCmtNMManager;

// Adds one to the caller's counter each time a cell is destroyed, which lets a test count
// deletions made by whatever owns the cells.
class CountedLineCell : public CVRKLadderEntityVHLine {
 public:
  explicit CountedLineCell(int* deaths) : deaths_(deaths) {}
  ~CountedLineCell() override { ++*deaths_; }

 private:
  // Borrowed, not owned: the counter has to outlive the cell, because the destructor writes
  // through this pointer.
  int* deaths_;
};

TEST(UserFuncEntity, OwnsItsThreeCellArrays) {
  // Declared outside the inner block so it still exists when the function entity goes out of scope
  // and its cells are destroyed.
  int deaths = 0;
  {
    CVRKUserFuncEntity function;
    function.AddHeader(std::make_unique<CountedLineCell>(&deaths));
    function.AddBody(std::make_unique<CountedLineCell>(&deaths));
    function.AddBody(std::make_unique<CountedLineCell>(&deaths));
    function.AddReturn(std::make_unique<CountedLineCell>(&deaths));
    // A null cell is not stored, so the return array still has size 1 below.
    function.AddReturn(nullptr);
    EXPECT_EQ(function.GetHeader()->GetSize(), 1);
    EXPECT_EQ(function.GetBody()->GetSize(), 2);
    EXPECT_EQ(function.GetReturn()->GetSize(), 1);
    EXPECT_NE(dynamic_cast<CDiagramEntity*>(function.GetBody()->GetAt(1)), nullptr);
  }
  // One header, two body and one return cell make 4. A lower count would mean a leaked cell, a
  // higher one a double delete.
  EXPECT_EQ(deaths, 4);
}

TEST(UserFuncManager, EmptyManagers) {
  const CVRKUserFuncManager functions;
  EXPECT_EQ(functions.GetMaxCellSize(), 0);
  std::unique_ptr<CObject> libraries = std::make_unique<CVRKLadderLibManager>();
  EXPECT_EQ(static_cast<CVRKLadderLibManager*>(libraries.get())->GetSize(), 0);
  libraries.reset();  // deleted through the base
}

TEST(FakeLadderCmtNMManager, RecordsCallsAndAnswersFromItsTable) {
  FakeLadderCmtNMManager fake;
  CVRKLadderCmtNMManager& manager = fake;
  // Answers are looked up by method name. AddLine has no entry here and so answers 0.
  fake.results[QStringLiteral("BX_UpdateLineNo")] = 1;
  EXPECT_EQ(manager.BX_UpdateLineNo(4, 1, 1), 1);
  EXPECT_EQ(manager.AddLine(2), 0);
  manager.RefreshRealNmemonic(7, 0);
  manager.SetDiagramEntityContainer(nullptr);
  QStringList texts{QStringLiteral("a"), QStringLiteral("b")};
  manager.OnlineEdit_EditLabelName(nullptr, &texts, 0);
  manager.AddRungComment(3, QStringLiteral("rung"), 0);
  // Serves only as a recognisable non-null address. Dereferencing it would be undefined behaviour.
  CVRKBlockNmemonicData* block = reinterpret_cast<CVRKBlockNmemonicData*>(&fake);  // never read
  fake.blockAnswer = block;
  CVRKBlockNmemonicData* out = nullptr;
  EXPECT_EQ(manager.GetRealNmemonicData(&out, 10), nullptr);
  EXPECT_EQ(out, block);
  // The whole log is compared in call order, so a call added or moved above must be added or moved
  // here too. Null pointers are logged as "null" and the string list is joined with "|".
  EXPECT_EQ(fake.calls, (std::vector<QString>{"BX_UpdateLineNo(4,1,1)", "AddLine(2)", "RefreshRealNmemonic(7,0)",
                                              "SetDiagramEntityContainer(null)", "OnlineEdit_EditLabelName(null,a|b,0)",
                                              "AddRungComment(3,rung,0)", "GetRealNmemonicData(&,10)"}));
}

TEST(FakeDiagramEntityContainer, HandsCommandsToItsCells) {
  FakeDiagramEntityContainer container;
  CVRKLadderEntityOpen a;
  CVRKLadderEntityOpen b;
  // The cells are locals passed by address, so the container must not delete them.
  container.AddCell(&a);
  container.AddCell(&b);
  EXPECT_EQ(a.GetParent(), &container);
  b.Select(1);
  // 103 is answered by the first selected cell.
  EXPECT_EQ(container.SendMessageToObjects(103, 0, nullptr, nullptr), 1);
  EXPECT_EQ(container.SendMessageToObjects(103, 1, nullptr, nullptr), 1);
  b.Select(0);
  EXPECT_EQ(container.SendMessageToObjects(103, 0, nullptr, nullptr), 0);
  // Cut from the container reaches only the selected cell, which asks back.
  a.Select(1);
  // Drops the entries of the earlier messages so that index 1 below is the call made by the cell.
  container.calls.clear();
  EXPECT_EQ(container.SendMessageToObjects(100, 1, nullptr, nullptr), 1);
  EXPECT_EQ(container.Names(), (std::vector<QString>{"SendMessageToObjects", "Cut"}));
  EXPECT_EQ(container.calls[1].cell, &a);
}

}  // namespace
