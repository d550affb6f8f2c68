// The program container: change messages, views, the plain cell list and its
// snapshots, the parameter block, and the grid and instruction-list forwards.

#include <gtest/gtest.h>

#include <QSize>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/model/VRKCommentData.h"
#include "ladder_editor/model/VRKLadderCmtViewManager.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/model/VRKMessageEventInfo.h"
#include "ladder_editor/testing/fake_ladder_cmt_nm_manager.h"
#include "ladder_editor/testing/grid_cells.h"
#include "platform/message_traits.h"
#include "platform/testing/test_support.h"

using grid_test::Coil;
using grid_test::Contact;
using kv::testing::FakeLadderCmtNMManager;

namespace {

// The window is declared before the container, so it receives the message sent by the container's
// constructor and is still there when the container is destroyed.
struct Fixture {
  kv::testing::ScopedMainWindow main;
  CVRKLadderEntityContainer box;

  int changes() const { return main.receiver.count(kv::UM_PROGRAM_CHANGED); }
  // Empties the record of received messages. Tests call it right before the step whose messages
  // they count.
  void reset() { main.receiver.received.clear(); }
  // Replaces the instruction list by a recording one.
  FakeLadderCmtNMManager* fakeList() {
    auto fake = std::make_unique<FakeLadderCmtNMManager>();
    FakeLadderCmtNMManager* raw = fake.get();
    box.SetLadderCmtNMManager(std::move(fake));
    // Setting the list can itself leave calls in the record; they are cleared so that expected
    // call lists hold only what the test does.
    raw->calls.clear();
    return raw;
  }
  CVRKLadderCmtManager& grid() { return *box.GetLadderCmtManager(); }
};

// The END box's cell as the catalogue makes it.
CDiagramEntity* EndCell() {
  // A box one column wide and one line high. Code 128 together with command 0xFFFF makes the
  // searches take it for the END, and the tests put it in column 39, the last one.
  CDiagramEntity* end = grid_test::BoxPiece(1, 1, 0, 0, 2);
  end->SetLadderCode(128);
  end->SetCommandID(0xFFFF);
  return end;
}

CDiagramEntity* At(CDiagramEntity* cell, double left, double top) {
  cell->SetRect(left, top, left + 10, top + 10);
  return cell;
}

}  // namespace

// ---- Construction and change tracking ----

TEST(ContainerTest, ConstructionSendsOneChangeAndOwnsTheGrid) {
  // Must come before the container, or the message sent by its constructor would have no receiver
  // to count it.
  kv::testing::ScopedMainWindow main;
  CVRKLadderEntityContainer box;
  EXPECT_EQ(main.receiver.count(kv::UM_PROGRAM_CHANGED), 1);
  EXPECT_EQ(main.receiver.received.size(), 1u);
  // The change message at construction does not mark the program as modified.
  EXPECT_EQ(box.IsModified(), 0);
  ASSERT_NE(box.GetLadderCmtManager(), nullptr);
  ASSERT_NE(box.GetLadderCmtNMManager(), nullptr);
  ASSERT_NE(box.GetUserFuncManager(), nullptr);
  EXPECT_EQ(box.GetLineSize(), 8000);
  EXPECT_EQ(box.GetColSize(), 40);
  // Grid and list refer to each other, and the list also refers back to the container. Whoever
  // replaces one of them must renew these links, which later tests check.
  EXPECT_EQ(box.GetLadderCmtManager()->GetVRKLadderCmtNMManager(), box.GetLadderCmtNMManager());
  EXPECT_EQ(box.GetLadderCmtNMManager()->GetVRKLadderCmtManager(), box.GetLadderCmtManager());
  EXPECT_EQ(box.GetLadderCmtNMManager()->GetDiagramEntityContainer(), &box);
  EXPECT_EQ(box.GetViewDegitMode(), 16);
  EXPECT_EQ(box.GetMinWorkAreaWidth(), 8);
  EXPECT_EQ(box.GetMaxWorkAreaWidth(), 32);
  EXPECT_EQ(box.GetSelectPointFlag(), 1);
  EXPECT_EQ(box.GetColor(), 0u);
  EXPECT_EQ(box.m_nOnlineEditPatch, 1);
  EXPECT_EQ(box.m_nOnlineEditFirstStep, -1);
}

// Clearing sends one message for an empty list and a second when there are cells to remove. It
// also drops the snapshots, so Undo cannot bring the cleared program back.
TEST(ContainerTest, ClearSendsOnceEmptyAndTwiceWithCells) {
  Fixture f;
  f.reset();
  f.box.Clear();
  EXPECT_EQ(f.changes(), 1);
  f.box.Add(Contact());
  f.box.Snapshot();
  f.reset();
  f.box.Clear();
  EXPECT_EQ(f.changes(), 2);
  EXPECT_EQ(f.box.GetSize(), 0);
  EXPECT_EQ(f.box.IsUndoPossible(), 0);
  EXPECT_EQ(f.box.IsModified(), 0);
}

TEST(ContainerTest, EveryChangeOperationSetsModifiedAndSends) {
  struct Case {
    const char* name;
    void (*run)(CVRKLadderEntityContainer&);
  };
  // Each operation runs on a new container with two cells in the list and one in the grid at (0,
  // 0). Front, Bottom, RemoveAt, DelCmt and RemoveAtCmt therefore have a cell to work on, and an
  // empty target cannot hide a lost message.
  const std::vector<Case> cases = {
      {"Add", [](CVRKLadderEntityContainer& b) { b.Add(Contact()); }},
      {"AddCmt", [](CVRKLadderEntityContainer& b) { b.AddCmt(Contact(), 3, 2); }},
      {"SetAtCmt", [](CVRKLadderEntityContainer& b) { b.SetAtCmt(nullptr, 3, 2); }},
      {"DelCmt", [](CVRKLadderEntityContainer& b) { b.DelCmt(0, 0); }},
      {"RemoveAtCmt", [](CVRKLadderEntityContainer& b) { b.RemoveAtCmt(0, 0); }},
      {"RemoveAt", [](CVRKLadderEntityContainer& b) { b.RemoveAt(0); }},
      {"RemoveAll", [](CVRKLadderEntityContainer& b) { b.RemoveAll(); }},
      {"Front", [](CVRKLadderEntityContainer& b) { b.Front(b.GetAt(0)); }},
      {"Bottom", [](CVRKLadderEntityContainer& b) { b.Bottom(b.GetAt(1)); }},
      {"SendMessageToObjects",
       [](CVRKLadderEntityContainer& b) { b.SendMessageToObjects(0, 0, nullptr, nullptr); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.box.Add(Contact());
    f.box.Add(Contact());
    f.box.AddCmt(Contact(), 0, 0);
    // SetModified sends a message even for 0, so the record has to be emptied after it and not
    // before.
    f.box.SetModified(0);
    f.reset();
    c.run(f.box);
    EXPECT_GE(f.changes(), 1);
    EXPECT_EQ(f.box.IsModified(), 1);
  }
}

TEST(ContainerTest, ChangesInABatchSendOnceAtItsEnd) {
  Fixture f;
  f.box.SetModified(0);
  f.reset();
  // Batches nest: two begins need two ends, and only the end that closes the outer batch sends the
  // message, one for both added cells. The modified flag does not wait for that.
  f.box.BeginChanges();
  f.box.BeginChanges();
  f.box.AddCmt(Contact(), 0, 0);
  f.box.AddCmt(Contact(), 0, 1);
  EXPECT_EQ(f.box.IsModified(), 1);  // marked at once
  f.box.EndChanges();
  EXPECT_EQ(f.changes(), 0);  // the outer batch is still open
  f.box.EndChanges();
  EXPECT_EQ(f.changes(), 1);
  // A batch without changes sends nothing; an end without a begin is ignored.
  f.reset();
  f.box.BeginChanges();
  f.box.EndChanges();
  // This end has no begin. If it took the depth below zero, the AddCmt that follows would count as
  // being inside a batch, or a later batch would end too early. One message at once shows that
  // neither happened.
  f.box.EndChanges();
  EXPECT_EQ(f.changes(), 0);
  f.box.AddCmt(Contact(), 0, 2);
  EXPECT_EQ(f.changes(), 1);
}

TEST(ContainerTest, SetModifiedSendsAlsoForZero) {
  Fixture f;
  f.reset();
  f.box.SetModified(0);
  EXPECT_EQ(f.changes(), 1);
  EXPECT_EQ(f.box.IsModified(), 0);
}

// ---- Views ----

TEST(ContainerTest, UpdateLadderViewNeedsADocument) {
  Fixture f;
  CVRKMessageEventInfo info;
  // Made-up addresses for the sender and, further down, the document. They are carried in the
  // message and compared, not followed.
  QWidget* sender = reinterpret_cast<QWidget*>(0x1000);
  f.reset();
  f.box.UpdateLadderView(&info, sender, 0);
  EXPECT_TRUE(f.main.receiver.received.empty());

  CDocument* doc = reinterpret_cast<CDocument*>(0x2000);
  f.box.SetDocument(doc);
  // The last argument chooses the message: 0 asks for the views to be synchronised, 1 for it to be
  // done later. The container also enters its document in info, so the receiver knows whose views
  // are meant.
  f.box.UpdateLadderView(&info, sender, 0);
  f.box.UpdateLadderView(&info, sender, 1);
  ASSERT_EQ(f.main.receiver.received.size(), 2u);
  EXPECT_EQ(f.main.receiver.received[0].message, kv::UM_SYNC_DOCUMENT_VIEWS);
  EXPECT_EQ(f.main.receiver.received[1].message, kv::UM_SYNC_DOCUMENT_VIEWS_LATER);
  EXPECT_EQ(f.main.receiver.received[0].args<kv::wm::UM_SYNC_DOCUMENT_VIEWS>().wParam, sender);
  EXPECT_EQ(f.main.receiver.received[0].args<kv::wm::UM_SYNC_DOCUMENT_VIEWS>().lParam, &info);
  EXPECT_EQ(info.m_pDocument, doc);
}

TEST(ContainerTest, ViewRegistryKeepsPositionsAndRefusesAFifth) {
  Fixture f;
  CVRKLadderCmtViewManager views[5];
  CVRKLadderCmtViewManager stranger;
  EXPECT_EQ(f.box.AddViewLineInfo(&views[0]), 1);
  EXPECT_EQ(f.box.AddViewLineInfo(&views[1]), 1);
  EXPECT_EQ(f.box.GetViewLineInfoIndex(&views[0]), 0);
  EXPECT_EQ(f.box.GetViewLineInfoIndex(&views[1]), 1);
  // A view that is not registered answers 0, just like the first registered one. The index
  // therefore does not tell whether a view is registered.
  EXPECT_EQ(f.box.GetViewLineInfoIndex(&stranger), 0);
  // Removing a view moves those behind it one place forward, so a stored index is not valid after
  // a removal. views[1] goes from 1 to 0.
  f.box.RemoveViewLineInfo(&views[0]);
  EXPECT_EQ(f.box.GetViewLineInfoIndex(&views[1]), 0);
  EXPECT_EQ(f.box.AddViewLineInfo(&views[2]), 1);
  EXPECT_EQ(f.box.AddViewLineInfo(&views[3]), 1);
  EXPECT_EQ(f.box.AddViewLineInfo(&views[4]), 1);
  // Four places are taken by views 1 to 4, so view 0 is refused when it comes back, although it
  // was registered before.
  EXPECT_EQ(f.box.AddViewLineInfo(&views[0]), 0);
  EXPECT_EQ(f.box.GetViewLineInfoCount(), 4);
  EXPECT_EQ(f.box.GetViewLineInfoIndex(&views[4]), 3);
}

// ---- Text form ----

TEST(ContainerTest, TextFormOfThePaper) {
  Fixture f;
  EXPECT_EQ(f.box.GetString(), QStringLiteral("paper:40,8000;"));
  struct Case {
    const char* text;
    int result;
    int width;
    int height;
  };
  const Case cases[] = {
      {"paper:40,8000;", 1, 40, 8000}, {"paper:40;", 0, 7, 9},   {"ppr:1,2;", 0, 7, 9},
      {"paper:1,2,3;", 0, 7, 9},       {" paper : 5,6;", 1, 5, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Sets a size that occurs in none of the texts, so a refused text shows up as 7 by 9 left
    // unchanged. Two numbers are required, no more and no fewer, and spaces around the name are
    // accepted.
    f.box.SetVirtualSize(7, 9);
    EXPECT_EQ(f.box.FromString(QString::fromLatin1(c.text)), c.result);
    EXPECT_EQ(f.box.GetVirtualWidth(), c.width);
    EXPECT_EQ(f.box.GetVirtualHeight(), c.height);
  }
}

// ---- Parameter block ----

namespace {
// Builds a block with its length in the first four bytes, low byte first, and the version text in
// bytes 4 to 19. The two phases lie 40 and 20 bytes before the end that the length gives, not
// before the real end of the block. For length 64 these are bytes 24 and 44.
std::vector<unsigned char> ParamBlock(int size, quint32 length, const char* version, int ch1, int ch2) {
  std::vector<unsigned char> b(static_cast<std::size_t>(size), 0);
  for (int i = 0; i < 4 && i < size; ++i) b[static_cast<std::size_t>(i)] = static_cast<unsigned char>(length >> (8 * i));
  if (size >= 20) std::memcpy(b.data() + 4, version, std::min<std::size_t>(16, std::strlen(version)));
  auto put = [&](quint32 at, int v) {
    // A length larger than the block puts the phases outside it: 200 gives offset 160 in 64 bytes.
    // Nothing is written then, and the reader has to notice the same.
    if (at + 1 < static_cast<quint32>(size)) {
      b[at] = static_cast<unsigned char>(v & 0xFF);
      b[at + 1] = static_cast<unsigned char>((v >> 8) & 0xFF);
    }
  };
  // The offsets are unsigned, so a length of 30 minus 40 would wrap round to a huge number.
  if (length >= 40) {
    put(length - 40, ch1);
    put(length - 20, ch2);
  }
  return b;
}
}  // namespace

TEST(ContainerTest, ParamDataReadsPhasesOnlyWhereTheyAre) {
  struct Case {
    const char* name;
    int size;
    quint32 length;
    const char* version;
    int ch1;
    int ch2;
  };
  // Only a version text that reads as a number of 2 or more, with a length that leaves room for
  // the phases inside the block, changes them. The phases are signed 16-bit values, so 0xFFFE is
  // read as -2. In the other cases the 3 and 3 of the first block stay.
  const Case cases[] = {
      {"version 1 keeps", 64, 64, "1", 3, 3},
      {"version 2 reads signed", 64, 64, "2", -2, 7},
      {"version 2.1 reads", 64, 64, "2.1", -2, 7},
      {"version text keeps", 64, 64, "V2", 3, 3},
      {"length 30 keeps", 64, 30, "2", 3, 3},
      {"length past the block keeps", 64, 200, "2", 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    // Start from known phases.
    std::vector<unsigned char> seed = ParamBlock(64, 64, "2", 3, 3);
    f.box.SetParamData(seed.data(), 64, 0);
    std::vector<unsigned char> b = ParamBlock(c.size, c.length, c.version, 0xFFFE, 7);
    f.box.SetParamData(b.data(), c.size, 130);
    EXPECT_EQ(f.box.GetParamVersion(), QString::fromLatin1(c.version));
    // The series code and the version are taken over even when the phases are kept.
    EXPECT_EQ(f.box.GetSeriesCode(), 130);
    EXPECT_EQ(f.box.GetParamCh1Phase(), c.ch1);
    EXPECT_EQ(f.box.GetParamCh2Phase(), c.ch2);
  }
  Fixture f;
  std::vector<unsigned char> shortBlock(10, 0);
  // Ten bytes cannot hold the 20 bytes of length and version, so the whole call has no effect: the
  // series code remains 0 and does not become 5.
  f.box.SetParamData(shortBlock.data(), 10, 5);
  EXPECT_EQ(f.box.GetSeriesCode(), 0);
  EXPECT_TRUE(f.box.GetParamVersion().isEmpty());
  // Sixteen version bytes without a terminator are read whole.
  std::vector<unsigned char> full = ParamBlock(64, 64, "1234567890ABCDEF", 0, 0);
  f.box.SetParamData(full.data(), 64, 1);
  EXPECT_EQ(f.box.GetParamVersion(), QStringLiteral("1234567890ABCDEF"));
}

// ---- Plain cell list ----

TEST(ContainerTest, ListOrderOperations) {
  Fixture f;
  CDiagramEntity* a = At(Contact(), 0, 0);
  CDiagramEntity* b = At(Contact(), 20, 0);
  CDiagramEntity* c = At(Contact(), 40, 0);
  f.box.Add(a);
  f.box.Add(b);
  f.box.Add(c);
  EXPECT_EQ(a->GetParent(), &f.box);
  // From a, b, c the order becomes b, a, c, and Down restores it. Front then moves a to the end of
  // the list, index 2, and Bottom brings it back to index 0, so Front means last in the list.
  f.box.Up(a);  // a moves one place towards the end
  EXPECT_EQ(f.box.GetAt(1), a);
  f.box.Down(a);
  EXPECT_EQ(f.box.GetAt(0), a);
  f.box.Down(a);  // nothing before it
  EXPECT_EQ(f.box.GetAt(0), a);
  f.box.Front(a);
  EXPECT_EQ(f.box.GetAt(2), a);
  f.box.Bottom(a);
  EXPECT_EQ(f.box.GetAt(0), a);
  EXPECT_EQ(f.box.GetAt(3), nullptr);
  EXPECT_EQ(f.box.GetAt(-1), nullptr);
  EXPECT_EQ(f.box.Find(c), 2);

  // The copy is appended at the end and moved by 10 in both directions, so it does not lie exactly
  // over b, which keeps its place in the list.
  f.box.Duplicate(b);
  ASSERT_EQ(f.box.GetSize(), 4);
  const CDiagramEntity* copy = f.box.GetAt(3);
  EXPECT_DOUBLE_EQ(copy->GetLeft(), b->GetLeft() + 10);
  EXPECT_DOUBLE_EQ(copy->GetTop(), b->GetTop() + 10);
  EXPECT_DOUBLE_EQ(copy->GetRight(), b->GetRight() + 10);
  EXPECT_DOUBLE_EQ(copy->GetBottom(), b->GetBottom() + 10);
  EXPECT_EQ(f.box.GetStartPoint(), QPoint(0, 0));
  // The size reaches to the farthest right edge and the lowest bottom edge of all cells. These can
  // belong to different cells, here c or the copy for the width and the copy for the height.
  EXPECT_EQ(f.box.GetTotalSize(), QSize(static_cast<int>(std::max(c->GetRight(), copy->GetRight())),
                                        static_cast<int>(copy->GetBottom())));

  b->Select(1);
  c->Select(1);
  EXPECT_EQ(f.box.GetSelectCount(), 2);
  f.box.Group();
  EXPECT_NE(b->GetGroup(), 0);
  EXPECT_EQ(b->GetGroup(), c->GetGroup());
  EXPECT_EQ(a->GetGroup(), 0);
  f.box.Ungroup();
  EXPECT_EQ(c->GetGroup(), 0);
  // Ungrouping leaves the selection alone, so b and c are still selected and go. a and the copy,
  // which was made before b was selected, stay.
  f.box.RemoveAllSelected();
  EXPECT_EQ(f.box.GetSize(), 2);
  f.box.SelectAll();
  EXPECT_EQ(f.box.GetSelectCount(), 2);
  f.box.UnselectAll();
  EXPECT_EQ(f.box.GetSelectCount(), 0);
}

TEST(ContainerTest, CellsTakenOutStayAliveUntilTheContainerGoes) {
  // Under ASan a leak or a use after free of a removed cell fails the test.
  Fixture f;
  CDiagramEntity* a = Contact();
  CDiagramEntity* b = Contact();
  CDiagramEntity* c = Contact();
  f.box.Add(a);
  f.box.Add(b);
  f.box.Add(c);
  // Remove, Cut and RemoveAllSelected take a cell out of the list without freeing it. The
  // container holds on to it, so a caller that still has the pointer can go on using it.
  f.box.Remove(a);
  f.box.Cut(b);
  c->Select(1);
  f.box.RemoveAllSelected();
  EXPECT_EQ(f.box.GetSize(), 0);
  a->Select(1);  // still a live cell
  // A cell taken out and put in the grid belongs to the grid from then on.
  f.box.AddCmt(b, 2, 0);
  EXPECT_EQ(f.box.GetAtCmt(2, 0, 0), b);
  // A cell placed over it: the replaced one is kept, not leaked.
  CDiagramEntity* over = Contact();
  f.box.AddCmt(over, 2, 0);
  EXPECT_EQ(f.box.GetAtCmt(2, 0, 0), over);
  // Touches the replaced cell: it has gone back from the grid to the container and must still be
  // alive.
  b->Select(1);
  // A line the grid cannot create: the cell is kept too.
  f.box.AddCmt(Contact(), 9000, 0);
  // A cell put back comes under the list again.
  f.box.Add(a);
  EXPECT_EQ(f.box.Find(a), 0);
}

TEST(ContainerTest, SnapshotsDropTheOldestAndUndoRestoresTheNewest) {
  Fixture f;
  f.box.SetUndoStackSize(3);
  // The snapshots hold 1, 2, 3 and 4 cells. With room for three, the first is dropped and those of
  // 2, 3 and 4 cells remain.
  for (int i = 0; i < 4; ++i) {
    f.box.Add(At(Contact(), i * 10.0, 0));
    f.box.Snapshot();
  }
  ASSERT_EQ(f.box.IsUndoPossible(), 3);
  // The snapshot of one cell went first.
  EXPECT_EQ(f.box.GetUndo()->GetSize(), 4);
  f.box.Add(Contact());
  f.box.SetVirtualSize(1, 1);
  // Goes back to the newest snapshot, four cells, and uses it up. The fifth cell disappears, and
  // the size returns from 1 by 1 to the 40 by 8000 it had when the snapshot was taken.
  f.box.Undo();
  EXPECT_EQ(f.box.IsUndoPossible(), 2);
  ASSERT_EQ(f.box.GetSize(), 4);
  EXPECT_DOUBLE_EQ(f.box.GetAt(3)->GetLeft(), 30.0);
  // Restored cells are copies made for the snapshot, so their parent has to be set to the
  // container again.
  EXPECT_EQ(f.box.GetAt(3)->GetParent(), &f.box);
  EXPECT_EQ(f.box.GetVirtualWidth(), 40);
  EXPECT_EQ(f.box.GetVirtualHeight(), 8000);
  // Two more steps lead to three and then two cells. The state with one cell is out of reach,
  // since its snapshot was dropped.
  f.box.Undo();
  f.box.Undo();
  EXPECT_EQ(f.box.GetSize(), 2);
  f.box.Undo();  // none left: nothing changes
  EXPECT_EQ(f.box.GetSize(), 2);
  f.box.Snapshot();
  f.box.ClearUndo();
  EXPECT_EQ(f.box.IsUndoPossible(), 0);
}

// ---- Bindings ----

TEST(ContainerTest, SettersOfOwnedManagersAndNeutralAnswersWithoutThem) {
  Fixture f;
  // Without a list or a user-function manager each forward has a fixed answer, which is not the
  // same for all: step numbers, the rung's block count and DeleteBlock give -1, queries for
  // records a null pointer, and most others 0. Callers can compare against these values, so a new
  // forward needs the one that fits its kind.
  f.box.SetLadderCmtNMManager(nullptr);
  f.box.SetUserFuncManager(nullptr);
  QStringList texts;
  int a = 0;
  int b = 0;
  QString text;
  CVRKBlockNmemonicData* block = nullptr;
  EXPECT_EQ(f.box.GetStepNo(0, 0), -1);
  EXPECT_EQ(f.box.DeleteBlock(0, 0, 0), -1);
  EXPECT_EQ(f.box.GetBlockNmemonicData(0), nullptr);
  EXPECT_EQ(f.box.GetRealNmemonicData(&block, 0), nullptr);
  EXPECT_EQ(f.box.GetFirstRealNmemonicData(0), nullptr);
  EXPECT_EQ(f.box.GetNextRungStepNo(0), -1);
  EXPECT_EQ(f.box.GetRungBlockCount(0), -1);
  EXPECT_EQ(f.box.DelBlockNmemonic(0), 0);
  EXPECT_EQ(f.box.GetRangeNmemonicData(texts, 0, 0, -1), 0);
  EXPECT_EQ(f.box.GetBlockStepNo(a, b, 0, 0, 0, 0), 0);
  EXPECT_EQ(f.box.GetComment(text, 0, 0, 0), 0);
  EXPECT_EQ(f.box.BX_DeleteBlockFromLineNo(3), 0);
  EXPECT_EQ(f.box.IsAddRungOK(0), 0);
  EXPECT_EQ(f.box.OnlineEdit_EditProgramDownload(nullptr), 0);
  EXPECT_EQ(f.box.GetUserFuncMaxCellSize(), 0);
  f.box.SetDebugStepNo(5);
  EXPECT_EQ(f.box.GetiItemDebugStepNo(), -1);
  // Lines still reach the grid; the list is simply not told.
  EXPECT_EQ(f.box.AddLine(3), 1);

  // From here the grid is missing as well. AddLine, which returned 1 with the grid alone, now
  // returns 0, and the paper text falls back to 0,0.
  f.box.SetLadderCmtManager(nullptr);
  EXPECT_EQ(f.box.GetCmtLine(0), nullptr);
  EXPECT_EQ(f.box.GetAtCmt(0, 0, 1), nullptr);
  EXPECT_EQ(f.box.AddLine(0), 0);
  EXPECT_EQ(f.box.DelLineOnly(0), 0);
  EXPECT_EQ(f.box.CheckOutLadderForLineComment(0, 0, 0), -1);
  EXPECT_EQ(f.box.SearchEndLineNo(), -1);
  EXPECT_EQ(f.box.GetRungCommentIndex(0), -1);
  EXPECT_EQ(f.box.GetString(), QStringLiteral("paper:0,0;"));
  CVRKSelectObjArray selection;
  EXPECT_EQ(f.box.GetOutLadderInPasteLadder(selection, 0), nullptr);
  EXPECT_EQ(f.box.GetLeftLadderInPasteLadder(selection, 0), nullptr);
  EXPECT_EQ(f.box.GetDeletedEntity(selection, nullptr), nullptr);
  // The caller gives the cell away with this call even if there is no grid to put it in, so the
  // container has to see to its release.
  f.box.AddCmt(Contact(), 0, 0);  // no grid: the cell must not leak
}

TEST(ContainerTest, DeviceMapAndCatalogueReachGridAndList) {
  Fixture f;
  // The recording list has to be in place before the map and the catalogue are set, or the calls
  // that pass them on would go to the list it replaces.
  FakeLadderCmtNMManager* list = f.fakeList();
  // Made-up addresses, only handed on and compared. The recording list writes them down as "ptr".
  auto* devices = reinterpret_cast<CVRKDeviceContainer*>(0x10);
  auto* catalogue = reinterpret_cast<CVRKAppCommand*>(0x20);
  f.box.SetDeviceContainer(devices);
  f.box.SetAppCommand(catalogue);
  EXPECT_EQ(f.box.GetDeviceContainer(), devices);
  EXPECT_EQ(f.grid().GetDeviceContainer(), devices);
  EXPECT_EQ(f.grid().GetAppCommand(), catalogue);
  EXPECT_EQ(list->calls, (std::vector<QString>{"SetDeviceContainer(ptr)", "SetAppCommand(ptr)"}));
  // Switches the display of device names and back again. The flag follows each call, and the list
  // is told of the change too.
  f.box.ChangeDeviceUbuw();
  EXPECT_EQ(f.box.GetUbuwShowState(), 1);
  f.box.ChangeDeviceReal();
  EXPECT_EQ(f.box.GetUbuwShowState(), 0);
  EXPECT_EQ(list->calls.back(), QStringLiteral("ChangeDeviceReal(0)"));
}

// The model holds the list through kv::LadderInstructionList, a second base
// of the manager: every part must hand out and call the very manager given.
TEST(ContainerTest, AReplacedListIsTheOneTheContainerAndTheGridReach) {
  Fixture f;
  FakeLadderCmtNMManager* list = f.fakeList();
  EXPECT_EQ(f.box.GetLadderCmtNMManager(), list);
  EXPECT_EQ(f.grid().GetVRKLadderCmtNMManager(), list);
  // The cast yields the address of the second base, which can differ from the address of the
  // manager itself. Comparing the two as untyped pointers would fail although the object is the
  // same.
  EXPECT_EQ(f.box.GetInstructionList(), static_cast<kv::LadderInstructionList*>(list));

  f.box.AddLineNmemonic(3);     // the container's forward
  f.box.Comm_SetBreakPoint(7);  // a record question of the container
  f.box.IsAddRungOK(2);
  grid_test::Put(f.grid(), 5, 39, EndCell());
  // Here the grid, not the container, calls the list. That the call appears in the same record as
  // the others proves that the grid's pointer was replaced together with the container's.
  ASSERT_EQ(f.grid().MoveEndToLastLine(0, 5, 4), 1);  // the grid's own call
  EXPECT_EQ(list->calls, (std::vector<QString>{"AddLine(3)", "GetFirstRealNmemonicData(7)",
                                               "GetBlockNmemonicData(2)", "DelLine(4)"}));

  // Taking the list away must also clear the grid's pointer, which would otherwise point to a
  // destroyed list.
  f.box.SetLadderCmtNMManager(nullptr);
  EXPECT_EQ(f.box.GetLadderCmtNMManager(), nullptr);
  EXPECT_EQ(f.box.GetInstructionList(), nullptr);
  EXPECT_EQ(f.grid().GetVRKLadderCmtNMManager(), nullptr);
  EXPECT_EQ(f.box.AddLineNmemonic(3), 0);
}

// ---- Cells and lines of the grid ----

TEST(ContainerTest, GetAtCmtOnTheEndLine) {
  Fixture f;
  CDiagramEntity* end = EndCell();
  grid_test::Put(f.grid(), 5, 39, end);
  grid_test::Put(f.grid(), 5, 0, Contact());
  EXPECT_EQ(f.box.GetAtCmt(5, 39, 1), nullptr);
  EXPECT_EQ(f.box.GetAtCmt(5, 0, 1), nullptr);
  EXPECT_EQ(f.box.GetAtCmt(5, 39, 0), end);
  EXPECT_EQ(f.box.GetAtCmt(5, 39), end);
  CDiagramEntity* contact = Contact();
  grid_test::Put(f.grid(), 4, 0, contact);
  EXPECT_EQ(f.box.GetAtCmt(4, 0, 1), contact);
  EXPECT_EQ(f.box.GetAtCmt(9000, 0, 1), nullptr);
  EXPECT_EQ(f.box.SearchEndLineNo(), 5);
  EXPECT_EQ(f.box.SetSearchEndLineNo(0, 3), 5);  // none in 0..3: the whole search
  EXPECT_EQ(f.box.GetEndLineNo(), 5);
}

TEST(ContainerTest, DelCmtDeletesContactsAndLeavesLinkPieces) {
  Fixture f;
  CDiagramEntity* link = grid_test::Link(1, 0);
  // The tests' link normally has code 32. The horizontal-line code given here is the kind that
  // DelCmt takes out of the slot without deleting.
  link->SetLadderCode(kLadderHLine);
  f.box.AddCmt(link, 1, 1);
  f.box.AddCmt(Contact(), 1, 0);
  f.box.DelCmt(1, 1);
  EXPECT_EQ(f.box.GetAtCmt(1, 1, 0), nullptr);
  EXPECT_EQ(link->GetLadderCode(), kLadderHLine);  // still alive (ASan)
  // The test has to free the link itself, since neither grid nor container holds it any more. The
  // contact in column 0 is deleted by DelCmt.
  delete link;
  f.reset();
  f.box.DelCmt(1, 0);
  EXPECT_EQ(f.box.GetAtCmt(1, 0, 0), nullptr);
  EXPECT_GE(f.changes(), 1);
  f.reset();
  f.box.DelCmt(1, 0);  // empty slot: nothing
  EXPECT_EQ(f.changes(), 0);
}

TEST(ContainerTest, DelCmtOfACellAlsoInTheListUnlinksIt) {
  Fixture f;
  CDiagramEntity* cell = Contact();
  f.box.Add(cell);
  // Taking the cell out and putting it back leads it through the container's store of removed
  // cells. It must leave that store again, or it would be freed a second time after DelCmt has
  // deleted it.
  f.box.Remove(cell);
  f.box.Add(cell);
  // Writes to the grid directly, so the cell is in the list and in the grid at once. DelCmt
  // deletes it and has to remove it from the list as well, which would otherwise keep a dangling
  // pointer.
  f.grid().SetEntity(cell, 2, 2);  // the grid shares it
  f.box.DelCmt(2, 2);
  EXPECT_EQ(f.box.GetSize(), 0);
}

TEST(ContainerTest, LinesKeepTheListInStep) {
  Fixture f;
  FakeLadderCmtNMManager* list = f.fakeList();
  EXPECT_EQ(f.box.AddLine(4), 1);
  EXPECT_EQ(f.box.DelLine(4), 1);
  EXPECT_EQ(list->calls, (std::vector<QString>{"AddLine(4)", "DelLine(4)"}));
  list->calls.clear();
  // A full last line makes the grid refuse the insertion.
  f.grid().Add(7999, 0, Contact());
  EXPECT_EQ(f.box.AddLine(4), 0);
  EXPECT_TRUE(list->calls.empty());
  // Source and target are the same line, so nothing moves: the call succeeds without a word to the
  // list.
  EXPECT_EQ(f.box.MoveEndLadder(10, 10), 1);
  EXPECT_TRUE(list->calls.empty());
  // Deletes the line in the grid only. A caller that uses it has to bring the list into step
  // itself, or use DelLine.
  EXPECT_EQ(f.box.DelLineOnly(4), 1);
  EXPECT_TRUE(list->calls.empty());
}

TEST(ContainerTest, MoveEndLadderInsertsLinesBeforeTheEnd) {
  Fixture f;
  grid_test::Put(f.grid(), 2, 39, EndCell());
  EXPECT_EQ(f.box.MoveEndLadder(2, 5), 1);
  EXPECT_EQ(f.box.SearchEndLineNo(), 5);
}

TEST(ContainerTest, RungCommentLinesAndNextLadderLine) {
  Fixture f;
  f.grid().AddRungComment(3, QStringLiteral("a"), 1);
  f.grid().AddRungComment(4, QStringLiteral("b"), 1);
  f.grid().AddRungComment(5, QStringLiteral("c"), 1);
  grid_test::Put(f.grid(), 1, 0, Contact());
  grid_test::Put(f.grid(), 7, 0, Contact());
  EXPECT_EQ(f.box.GetRungCommentIndex(3), 0);
  EXPECT_EQ(f.box.GetRungCommentIndex(5), 2);
  EXPECT_EQ(f.box.GetRungCommentIndex(6), 2);  // empty line passed over
  EXPECT_EQ(f.box.GetRungCommentIndex(1), -1);
  EXPECT_EQ(f.box.GetRungCommentIndex(-1), -1);
  EXPECT_EQ(f.box.GetNextLadderLineNo(2), 7);
  EXPECT_EQ(f.box.GetNextLadderLineNo(1), 1);
  EXPECT_EQ(f.box.GetNextLadderLineNo(8000), 8000);
  EXPECT_EQ(f.box.GetNextLadderLineNo(7990), 8000);  // past the last line
}

TEST(ContainerTest, RungCommentsReachGridThenList) {
  Fixture f;
  FakeLadderCmtNMManager* list = f.fakeList();
  // A value that the grid would not return, so the 7 below shows that the caller gets the list's
  // result.
  list->results[QStringLiteral("AddRungComment")] = 7;
  EXPECT_EQ(f.box.AddRungComment(3, QStringLiteral("x"), 1), 7);
  EXPECT_EQ(f.box.IsRungComment(3), 1);
  EXPECT_EQ(f.box.AddRungComment(9000, QStringLiteral("y"), 1), 0);
  EXPECT_EQ(list->calls, (std::vector<QString>{"AddRungComment(3,x,1)"}));

  list->calls.clear();
  CVRKRungCommentDataList records;
  // The bad line stands between two good ones, so the test shows that it is passed over and does
  // not end the loop.
  const int lines[] = {4, 9000, 6};
  for (int line : lines) {
    auto* r = new CVRKRungCommentData;
    r->SetLineNo(line);
    r->SetRungComment(QStringLiteral("r%1").arg(line));
    records.Add(r);
  }
  EXPECT_EQ(f.box.SetRungCommentData(records), 0);
  EXPECT_EQ(list->calls, (std::vector<QString>{"AddRungComment(4,r4,3)", "AddRungComment(6,r6,3)"}));
}

TEST(ContainerTest, LineCommentsGoToTheInstructionAndItsFirstCell) {
  Fixture f;
  FakeLadderCmtNMManager* list = f.fakeList();
  CVRKRealNmemonicData data;
  CDiagramEntity* cell = Contact();
  // The comment goes to the record and also to the cell in slot 0. A difference between the two
  // would show in one display and not in the other.
  data.SetDiagramEntity(0, cell);
  list->instructionAnswer = &data;
  CVRKLineCommentDataList records;
  auto* r = new CVRKLineCommentData;
  r->SetStepNo(12);
  r->SetLineComment(QStringLiteral("start"));
  records.Add(r);
  EXPECT_EQ(f.box.SetLineCommentData(records), 0);
  EXPECT_EQ(data.GetLineComment(), QStringLiteral("start"));
  EXPECT_EQ(cell->GetLineComment(), QStringLiteral("start"));
  // The record only refers to the cell and does not own it, so the test frees it.
  delete cell;
}

TEST(ContainerTest, RunBlockFlagGatesTheRefreshes) {
  Fixture f;
  FakeLadderCmtNMManager* list = f.fakeList();
  // RefreshRealNmemonicInsert takes a reference and so needs a variable, even though the call does
  // nothing while the flag is 0.
  int next = 0;
  f.box.RefreshRealNmemonic(3, 0);
  f.box.RefreshRealNmemonicInsert(next, 3, 0);
  f.box.RefreshLineComment(QStringLiteral("t"), 1);
  f.box.RefreshRungComment(QStringLiteral("t"), 1);
  f.box.PostEventCmtIndex(3, 0);
  EXPECT_TRUE(list->calls.empty());
  // The flag is off in a new container, so each of the five calls above ended without reaching the
  // list. With the flag set, the same calls go through.
  f.box.SetRunBlockFlag(1);
  f.box.RefreshRealNmemonic(3, 0);
  f.box.PostEventCmtIndex(3, 0);
  ASSERT_EQ(list->calls.size(), 2u);
  EXPECT_EQ(list->calls[0], QStringLiteral("RefreshRealNmemonic(3,0)"));
  // Only the start is compared, because the remaining arguments are the first and last line of the
  // rung, which the container takes from the grid.
  EXPECT_TRUE(list->calls[1].startsWith(QStringLiteral("SaveFirstCmtIndex(3,0,")));
}

TEST(ContainerTest, AddCmtWithRunBlockReportsTheRung) {
  Fixture f;
  FakeLadderCmtNMManager* list = f.fakeList();
  // Put straight into the grid, so that the list's record holds only what adding the coil causes.
  grid_test::Put(f.grid(), 6, 0, Contact());
  f.box.SetRunBlockFlag(1);
  f.reset();
  f.box.AddCmt(Coil(), 6, 39);
  const int first = f.grid().GetStartBlockLineNo(6);
  const int last = f.grid().GetEndBlockLineNo(6);
  // The order matters: the position is saved with the rung's bounds before the rung's old block is
  // deleted from the list. Both belong to the one added cell, and a single change message follows.
  EXPECT_EQ(list->calls, (std::vector<QString>{QStringLiteral("SaveFirstCmtIndex(6,39,%1,%2)").arg(first).arg(last),
                                               "BX_DeleteBlockFromLineNo(6)"}));
  EXPECT_EQ(f.changes(), 1);

  // A piece of an output box that is not its last ends quietly.
  list->calls.clear();
  f.reset();
  // The first of two pieces, with column offset 0. It saves its position but sends no change and
  // deletes no block, because the output box is still incomplete. The piece with offset 1 finishes
  // the box and does both.
  f.box.AddCmt(grid_test::BoxPiece(2, 1, 0, 0, 2), 8, 37);
  EXPECT_EQ(f.changes(), 0);
  ASSERT_EQ(list->calls.size(), 1u);
  EXPECT_TRUE(list->calls[0].startsWith(QStringLiteral("SaveFirstCmtIndex(8,37,")));
  f.box.AddCmt(grid_test::BoxPiece(2, 1, 1, 0, 2), 8, 38);
  EXPECT_EQ(f.changes(), 1);
  EXPECT_EQ(list->calls.back(), QStringLiteral("BX_DeleteBlockFromLineNo(8)"));
}

// With the run-block flag, a label box's pieces go into their own slots and
// leave the rest of the line alone; the first other cell after the label
// fills every empty slot from the line's end back to it with copies of
// itself, each a cell of its own.
TEST(ContainerTest, ALabelLineIsFilledByTheFirstCellAfterTheBoxNotByItsPieces) {
  Fixture f;
  f.fakeList();
  f.box.SetRunBlockFlag(1);
  const auto labelPiece = [](int colOffset) {
    CDiagramEntity* piece = grid_test::BoxPiece(2, 1, colOffset, 0, 1);
    // Code 130 marks the piece as part of a label box. Both pieces carry it, so neither of them
    // starts the filling of the line.
    piece->SetLadderCode(130);
    return piece;
  };
  CDiagramEntity* first = labelPiece(0);
  CDiagramEntity* name = labelPiece(1);
  f.box.AddCmt(first, 5, 0);
  for (int c = 1; c < 40; ++c) EXPECT_EQ(f.grid().GetEntity(5, c), nullptr) << c;
  f.box.AddCmt(name, 5, 1);
  EXPECT_EQ(f.grid().GetEntity(5, 0), first);
  EXPECT_EQ(f.grid().GetEntity(5, 1), name);
  for (int c = 2; c < 40; ++c) EXPECT_EQ(f.grid().GetEntity(5, c), nullptr) << c;

  CDiagramEntity* wire = grid_test::Link(1, 0);
  // The first cell after the label. Columns 3 to 39 were empty and are filled with 37 copies of
  // it, while columns 0 and 1 keep the very cells that were put there.
  f.box.AddCmt(wire, 5, 2);
  EXPECT_EQ(f.grid().GetEntity(5, 0), first);
  EXPECT_EQ(f.grid().GetEntity(5, 1), name);
  EXPECT_EQ(f.grid().GetEntity(5, 2), wire);
  std::vector<const CDiagramEntity*> seen{first, name, wire};
  for (int c = 3; c < 40; ++c) {
    const CDiagramEntity* copy = f.grid().GetEntity(5, c);
    ASSERT_NE(copy, nullptr) << c;
    EXPECT_EQ(copy->GetLadderCode(), 32) << c;
    EXPECT_EQ(copy->GetHLadderFlag(), 1) << c;
    // Compares addresses, not contents. One cell placed in several slots would look right here but
    // would be changed, and finally freed, through each of them.
    EXPECT_EQ(std::find(seen.begin(), seen.end(), copy), seen.end()) << c << ": a cell of its own";
    seen.push_back(copy);
  }
}

TEST(ContainerTest, SelectionAnchorsAndAddRungChecks) {
  Fixture f;
  CVRKSelectObjArray selection;
  std::unique_ptr<CDiagramEntity> coil(Coil());
  std::unique_ptr<CDiagramEntity> contact(Contact());
  contact->SetStartPosFlag(1);
  // A line-comment record does not count as an output although its cell is a coil. The same coil
  // as a cell record does, so the check looks at the kind of the record first.
  selection.Add(new CVRKSelectObj(CVRKSelectObj::kLineComment, coil.get()));
  EXPECT_EQ(f.box.CheckOutLadder(selection), 0);
  selection.Add(new CVRKSelectObj(CVRKSelectObj::kCell, coil.get()));
  EXPECT_EQ(f.box.CheckOutLadder(selection), 1);
  EXPECT_EQ(f.box.CheckLeftLadder(selection), 0);
  // The contact has its start-position flag set and the coil has not, and only the contact
  // satisfies the check for the left side.
  selection.Add(new CVRKSelectObj(CVRKSelectObj::kCell, contact.get()));
  EXPECT_EQ(f.box.CheckLeftLadder(selection), 1);

  FakeLadderCmtNMManager* list = f.fakeList();
  // A new rung may be added where the list has no block or only a rung comment. Where there is a
  // rung, it may be added only at the rung's first line, so that the rung is not split.
  EXPECT_EQ(f.box.IsAddRungOK(4), 1);  // no block
  CVRKBlockNmemonicData block;
  list->blockAnswer = &block;
  block.SetBlockKind(CVRKBlockNmemonicData::kKindRungComment);
  EXPECT_EQ(f.box.IsAddRungOK(4), 1);
  block.SetBlockKind(CVRKBlockNmemonicData::kKindRung);
  grid_test::Put(f.grid(), 4, 0, Contact());
  grid_test::Put(f.grid(), 5, 0, Contact());
  grid_test::Put(f.grid(), 5, 1, grid_test::Link(0, 1));  // joins line 5 to line 4
  ASSERT_EQ(f.grid().GetStartBlockLineNo(5), 4);
  EXPECT_EQ(f.box.IsAddRungOK(4), 1);
  EXPECT_EQ(f.box.IsAddRungOK(5), 0);
}

TEST(ContainerTest, RungBoundsAndDebugCursorAreWiredIntoTheList) {
  // The real list reads rung bounds through the container: a block array of
  // an empty program is empty, whatever the lines asked.
  Fixture f;
  CObArray blocks;
  // The container must return the same as the list it forwards to, so the answer is compared with
  // the list's own and not with a fixed number.
  EXPECT_EQ(f.box.GetBlockArray(blocks, 0, 3), f.box.GetLadderCmtNMManager()->GetBlockArray(blocks, 0, 3));
  CDiagramEntity* cell = Contact();
  f.box.AddCmt(cell, 0, 0);
  f.box.SetDebugCursorEntity(cell);
  EXPECT_EQ(f.box.GetDebugCursorEntity(), cell);
}

TEST(ContainerTest, SelectionOutlineHoldsAtMost4001Points) {
  Fixture f;
  EXPECT_EQ(f.box.GetSelectionPointCount(), 0);
  // Fills the outline up to its limit. The indexes run from 0 to 4000, so 4001 is already outside.
  for (int i = 0; i < CVRKLadderEntityContainer::kMaxSelectionPoints; ++i) {
    ASSERT_EQ(f.box.AddSelectionPoint(QPoint(i, 1)), 1);
  }
  EXPECT_EQ(f.box.AddSelectionPoint(QPoint(9, 9)), 0);
  EXPECT_EQ(f.box.GetSelectionPointCount(), 4001);
  EXPECT_EQ(f.box.GetSelectionPoint(4000), QPoint(4000, 1));
  // An index outside the outline gives a default point, which equals (0, 0). A caller cannot tell
  // it from a real point at the origin and has to look at the count first.
  EXPECT_EQ(f.box.GetSelectionPoint(4001), QPoint());
  f.box.ClearSelectionPoints();
  EXPECT_EQ(f.box.GetSelectionPointCount(), 0);
  EXPECT_EQ(f.box.GetSelectionPoint(0), QPoint());
}
