// The clipboard handlers and the container's clipboard operations. The
// offscreen platform keeps its clipboard in the test process.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <memory>
#include <set>

#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/device_map/testing/device_map_fixture.h"
#include "ladder_editor/model/DiagramClipboardHandler.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderAnal.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderEntity.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/model/VRKSelectObj.h"
#include "platform/testing/test_support.h"

namespace {

// Spelled out instead of asked from a handler, so that a changed format name makes the tests fail.
const QString kFormat = QStringLiteral("application/x-vrk-clipboardformat");

// Frees what a paste made.
struct Pasted {
  CVRKSelectObjArrayEx records;
  // Runs before the array member is destroyed, so the records can still be reached. A record may
  // carry only one of the two pointers, as deleting null does nothing. Declare a Pasted after the
  // container it is filled from, so the cells go before the parent they point to.
  ~Pasted() {
    for (int i = 0; i < records.GetSize(); ++i) {
      delete records.GetRecord(i)->m_entity;
      delete records.GetRecord(i)->m_cmtLine;
    }
  }
};

// The caller keeps ownership. A selection record takes only the raw pointer, so the cell has to
// live until the copy is done.
std::unique_ptr<CDiagramEntity> Cell(int code, int line, int col) {
  std::unique_ptr<CDiagramEntity> cell = CreateLadderEntity(code);
  cell->SetLineNo(line);
  cell->SetColNo(col);
  return cell;
}

// The container takes the cell over, and the returned pointer is only borrowed. The cell is 10 by
// 10 with its top at 0, which makes the shift of a paste easy to read.
CDiagramEntity* AddAt(CVRKLadderEntityContainer& box, double left, int group, int selected) {
  CDiagramEntity* cell = CreateLadderEntity(80).release();
  cell->SetRect(left, 0, left + 10, 10);
  cell->SetGroup(group);
  cell->Select(selected);
  box.Add(cell);
  return cell;
}

// Replaces whatever the clipboard held, ladder data included. Tests use it to start from a known
// state, since the clipboard is shared by the whole process.
void PutText(const QString& text) { QGuiApplication::clipboard()->setText(text); }

}  // namespace

TEST(ClipboardHandler, EveryHandlerUsesTheOneFormat) {
  CDiagramClipboardHandler plain;
  CVRKLadderClipboardHandler ladder;
  EXPECT_EQ(plain.GetClipboardFormat(), kFormat);
  EXPECT_EQ(ladder.GetClipboardFormat(), plain.GetClipboardFormat());
}

TEST(ClipboardHandler, ASelectionTravelsBetweenProjects) {
  kv::testing::ScopedMainWindow main;
  devmap_test::Controller fromController;
  devmap_test::Controller toController;
  // Declared ahead of both containers because they keep using it, so it is destroyed after them.
  CVRKLadderClipboardHandler handler;
  CVRKLadderEntityContainer from(&handler);
  CVRKLadderEntityContainer to(&handler);
  from.SetDeviceContainer(&fromController.map);
  to.SetDeviceContainer(&toController.map);

  CVRKDeviceEntity* device = fromController.map.GetDeviceEntity(QStringLiteral("D0010"), 0);
  ASSERT_NE(device, nullptr);
  std::unique_ptr<CDiagramEntity> contact = Cell(80, 4, 1);
  contact->SetSymbolString(QStringLiteral("D0010"));
  contact->GetUsedDeviceEntity()->SetType(1);
  contact->GetUsedDeviceEntity()->SetDeviceEntity(device);
  contact->SetLineComment(QStringLiteral("유량 센서 입력"));
  auto rung = std::make_unique<CVRKLadderCmtLine>();
  rung->SetLineKind(1);
  rung->SetRungComment(QStringLiteral("공정 2"));
  CVRKSelectObjArray selection;
  // This record and the next point to the same cell, once for the cell and once for its line
  // comment. The paste gives each its own object, otherwise Pasted would delete one twice.
  selection.Add(new CVRKSelectObj(CVRKSelectObj::kCell, contact.get()));
  selection.Add(new CVRKSelectObj(CVRKSelectObj::kLineComment, contact.get()));
  // A rung comment belongs to no cell, so the entity is null and the comment line is set on the
  // record afterwards.
  auto* rungRecord = new CVRKSelectObj(CVRKSelectObj::kRungComment, nullptr);
  rungRecord->m_cmtLine = rung.get();
  selection.Add(rungRecord);

  // Without this, ladder data left by an earlier test could make the check below return 1 before
  // anything was copied.
  PutText(QStringLiteral("earlier"));
  EXPECT_EQ(to.CheckPasteLadder(nullptr), 0);
  from.CopyAllSelected(nullptr, &selection);
  EXPECT_EQ(to.CheckPasteLadder(nullptr), 1);
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  // Each record takes one item of fixed size, whatever its kind, and the image is one byte longer
  // than the three items.
  EXPECT_EQ(data->data(kFormat).size(), 3 * CVRKLadderAnal::kImageItemSize + 1);

  Pasted pasted;
  to.PasteLadder(nullptr, &pasted.records);
  ASSERT_EQ(pasted.records.GetSize(), 3);
  CDiagramEntity* cell = pasted.records.GetRecord(0)->m_entity;
  ASSERT_NE(cell, nullptr);
  EXPECT_NE(cell, contact.get());
  EXPECT_EQ(cell->GetParent(), &to);
  CVRKDeviceEntity* bound = cell->GetUsedDeviceEntity()->GetDeviceEntity();
  ASSERT_NE(bound, nullptr);
  // The device is looked up again in the target's map. A pointer carried over from the source
  // would tie the pasted cell to the other project's devices.
  EXPECT_EQ(bound, toController.map.GetDeviceEntity(QStringLiteral("D0010"), 0));
  EXPECT_NE(bound, device);
  CDiagramEntity* comment = pasted.records.GetRecord(1)->m_entity;
  EXPECT_EQ(comment->GetLineComment(), QStringLiteral("유량 센서 입력"));
  EXPECT_EQ(comment->GetParent(), &to);
  EXPECT_EQ(pasted.records.GetRecord(2)->m_cmtLine->GetRungComment(), QStringLiteral("공정 2"));
}

TEST(ClipboardHandler, WithoutADeviceMapCellsKeepTheirCodes) {
  kv::testing::ScopedMainWindow main;
  CVRKLadderEntityContainer box;
  std::unique_ptr<CDiagramEntity> contact = Cell(80, 0, 0);
  contact->GetUsedDeviceEntity()->SetDeviceEntity(0xA8, 10);
  CVRKSelectObjArray selection;
  selection.Add(new CVRKSelectObj(CVRKSelectObj::kCell, contact.get()));
  box.CopyAllSelected(nullptr, &selection);
  Pasted pasted;
  box.PasteLadder(nullptr, &pasted.records);
  ASSERT_EQ(pasted.records.GetSize(), 1);
  // With no device container there is nothing to look the device up in, so the code is kept and
  // the device pointer stays null.
  EXPECT_EQ(pasted.records.GetRecord(0)->m_entity->GetUsedDeviceEntity()->GetDeviceCode(), 0xA8);
  EXPECT_EQ(pasted.records.GetRecord(0)->m_entity->GetUsedDeviceEntity()->GetDeviceEntity(), nullptr);
}

TEST(ClipboardHandler, OtherClipboardContentIsLeftAlone) {
  kv::testing::ScopedMainWindow main;
  CVRKLadderEntityContainer box;
  std::unique_ptr<CDiagramEntity> contact = Cell(80, 0, 0);
  CVRKSelectObjArray selection;
  selection.Add(new CVRKSelectObj(CVRKSelectObj::kCell, contact.get()));
  box.CopyAllSelected(nullptr, &selection);
  // Makes sure ladder data is really there, so the 0 after the text is put shows that it was
  // replaced.
  ASSERT_EQ(box.CheckPasteLadder(nullptr), 1);

  // Another program puts text on the clipboard.
  PutText(QStringLiteral("plain text"));
  EXPECT_EQ(box.CheckPasteLadder(nullptr), 0);

  // A paste without ladder data leaves the selection as it was.
  Pasted pasted;
  std::unique_ptr<CDiagramEntity> kept = Cell(96, 1, 1);
  // The cell now belongs to the pasted records, which delete it at the end of the test.
  pasted.records.Add(new CVRKSelectObj(CVRKSelectObj::kCell, kept.release()));
  box.PasteLadder(nullptr, &pasted.records);
  ASSERT_EQ(pasted.records.GetSize(), 1);
  EXPECT_EQ(pasted.records.GetRecord(0)->m_entity->GetLadderCode(), 96);

  // A copy whose image holds no item leaves the text.
  CVRKSelectObjArray empty;
  // The array is not empty, but both records hold null and yield no item. The array without
  // records further down is the other way to get an empty image.
  empty.Add(new CVRKSelectObj(CVRKSelectObj::kCell, nullptr));
  empty.Add(new CVRKSelectObj(CVRKSelectObj::kRungComment, nullptr));
  box.CopyAllSelected(nullptr, &empty);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("plain text"));
  CVRKSelectObjArray none;
  box.CopyAllSelected(nullptr, &none);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("plain text"));

  // Damaged ladder data from another process gives nothing.
  auto damaged = std::make_unique<QMimeData>();
  // The format name is right and only the bytes are not. CheckPasteLadder goes by the format and
  // still returns 1, so a caller must be ready for a paste that adds nothing.
  damaged->setData(kFormat, QByteArray(619, '\x50'));
  // The clipboard takes ownership of the data object, hence the release.
  QGuiApplication::clipboard()->setMimeData(damaged.release());
  EXPECT_EQ(box.CheckPasteLadder(nullptr), 1);
  box.PasteLadder(nullptr, &pasted.records);
  EXPECT_EQ(pasted.records.GetSize(), 1);
}

TEST(ClipboardHandler, CloneListPastesFreshGroupsEachTime) {
  kv::testing::ScopedMainWindow main;
  CVRKLadderEntityContainer box;
  // Two selected cells share a group, one selected cell has none, and the last is left out of the
  // copy, so three of the four cells are held.
  AddAt(box, 0, 900005, 1);
  AddAt(box, 20, 900005, 1);
  AddAt(box, 40, 0, 1);
  AddAt(box, 60, 900009, 0);  // not selected
  box.CopyAllSelected();
  EXPECT_EQ(box.ObjectsInPaste(), 3);
  // Both calls must return the same handler. A new one each time would not have the clones that
  // the copy left in the first.
  EXPECT_EQ(box.GetClipboardHandler(), box.GetClipboardHandler());
  ASSERT_NE(box.GetClipboardHandler(), nullptr);  // the container's own

  box.Paste();
  box.Paste();
  ASSERT_EQ(box.GetSize(), 10);
  EXPECT_EQ(box.ObjectsInPaste(), 3);  // the clones stay
  // Four originals and two pastes of three make ten. The first paste fills indexes 4 to 6 and the
  // second 7 to 9, in the order of the originals.
  const int first = box.GetAt(4)->GetGroup();
  const int second = box.GetAt(7)->GetGroup();
  // Each paste replaces the old group with a number of its own, so copies stay grouped among
  // themselves but not with the originals or an earlier paste. Group 0 means no group and stays 0.
  EXPECT_NE(first, 0);
  EXPECT_NE(first, 900005);
  EXPECT_NE(second, first);
  EXPECT_EQ(box.GetAt(5)->GetGroup(), first);
  EXPECT_EQ(box.GetAt(8)->GetGroup(), second);
  EXPECT_EQ(box.GetAt(6)->GetGroup(), 0);
  EXPECT_EQ(box.GetAt(9)->GetGroup(), 0);
  // Each clone is moved by 10 and selected, and belongs to the container.
  EXPECT_EQ(box.GetAt(4)->GetLeft(), 10);
  EXPECT_EQ(box.GetAt(4)->GetTop(), 10);
  EXPECT_EQ(box.GetAt(4)->IsSelected(), 1);
  EXPECT_EQ(box.GetAt(4)->GetParent(), &box);
  // Each paste must clone the held cells again. Adding the held ones directly would put the same
  // pointers into the container twice.
  std::set<CDiagramEntity*> distinct(box.GetData().begin(), box.GetData().end());
  EXPECT_EQ(distinct.size(), 10u);

  box.ClearPaste();
  EXPECT_EQ(box.ObjectsInPaste(), 0);
  box.Paste();
  EXPECT_EQ(box.GetSize(), 10);
}

TEST(ClipboardHandler, CopyAndCutOfOneCell) {
  kv::testing::ScopedMainWindow main;
  CVRKLadderClipboardHandler handler;
  CVRKLadderEntityContainer box(&handler);
  EXPECT_EQ(box.GetClipboardHandler(), &handler);
  CDiagramEntity* a = AddAt(box, 0, 0, 0);
  CDiagramEntity* b = AddAt(box, 20, 0, 0);
  // A single cell is copied without being selected.
  box.Copy(a);
  EXPECT_EQ(handler.ObjectsInPaste(), 1);
  box.Copy(nullptr);  // nothing
  EXPECT_EQ(handler.ObjectsInPaste(), 1);
  // The cut cell leaves the container and its clone replaces the one held for the first cell, so
  // the count stays 1 instead of growing to 2.
  box.Cut(b);
  EXPECT_EQ(box.GetSize(), 1);
  ASSERT_EQ(handler.ObjectsInPaste(), 1);
  // The original stood at 20 and the held clone is at 30, so the shift by 10 is applied before any
  // paste.
  EXPECT_EQ(static_cast<CDiagramEntity*>(handler.GetPaste()->GetAt(0))->GetLeft(), 30);

  // The application's handler adds nothing on a plain paste, even when it
  // is reached as the base handler.
  box.Paste();
  EXPECT_EQ(box.GetSize(), 1);
  CDiagramClipboardHandler& base = handler;
  base.Paste(&box);
  EXPECT_EQ(box.GetSize(), 1);
  // The contrast to the lines above: the base handler does add its clone, and the container grows
  // from 1 to 2.
  CDiagramClipboardHandler plain;
  plain.Copy(a);
  plain.Paste(&box);
  EXPECT_EQ(box.GetSize(), 2);
}

TEST(ClipboardHandler, HeldClonesOutliveTheContainerTheyCameFrom) {
  kv::testing::ScopedMainWindow main;
  CDiagramClipboardHandler handler;
  CVRKLadderEntityContainer to(&handler);
  {
    // The inner scope destroys this container before the paste, while the handler declared outside
    // keeps the clone.
    CVRKLadderEntityContainer from(&handler);
    AddAt(from, 0, 900000, 1);
    CDiagramEntity* b = AddAt(from, 20, 900000, 0);
    from.CopyAllSelected();
    // Copying does not reach out to the rest of a group: this cell shares 900000 but is not
    // selected, so just one clone is held.
    EXPECT_EQ(b->IsSelected(), 0);
    ASSERT_EQ(handler.ObjectsInPaste(), 1);
    const auto* held = static_cast<CDiagramEntity*>(handler.GetPaste()->GetAt(0));
    // A held clone must have no parent, since a pointer to the source container would dangle after
    // the closing brace. It keeps the old group for now, and the new parent and group number come
    // with the paste.
    EXPECT_EQ(held->GetParent(), nullptr);
    EXPECT_EQ(held->GetGroup(), 900000);
  }
  to.Paste();
  ASSERT_EQ(to.GetSize(), 1);
  EXPECT_EQ(to.GetAt(0)->GetParent(), &to);
  EXPECT_NE(to.GetAt(0)->GetGroup(), 900000);
  EXPECT_NE(to.GetAt(0)->GetGroup(), 0);
}
