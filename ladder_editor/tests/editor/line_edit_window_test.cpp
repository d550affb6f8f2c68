// Line editing and erasing in the ladder editor window offscreen: the
// Delete key member on a clicked contact, the popup's Insert Line with its
// repaint, the erase tool's click and the link tool.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <algorithm>
#include <memory>

#include "foundation/app_command/testing/catalogue_fixture.h"
#include "foundation/device_map/VRKUsedDeviceEntity.h"
#include "ladder_editor/editor/DiagramEditor.h"
#include "ladder_editor/editor/DiagramMenu.h"
#include "ladder_editor/editor/VRKLadderEditor.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderEntity.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/testing/ladder_drawing.h"
#include "ladder_editor/testing/recording_comment_popup.h"
#include "platform/testing/test_support.h"

namespace {

// Counts paint events, so that a test can tell whether a repaint reached the widget. Showing the
// window and clicking in it can paint too, so the count means something only after it is set back
// to zero.
class TestEditor : public CVRKLadderEditor {
 public:
  int paints = 0;
  using CDiagramEditor::OnMouseErase;

 protected:
  void paintEvent(QPaintEvent* e) override {
    ++paints;
    CVRKLadderEditor::paintEvent(e);
  }
};

struct Fixture {
  Fixture() {
    box.SetAppCommand(&cat.cmd);
    box.SetRunBlockFlag(1);
    const kv::testing::LadderDrawing d = kv::testing::DrawLadder(
        *box.GetLadderCmtManager(), 0, {"C:X0001 C:X0002 ~ O:Y0001", "C:X0003^", "", "C:X0004 ~ O:Y0002"});
    EXPECT_TRUE(d.ok);
    // The drawing returns its cells keyed by device name; each is bound to the catalogue's entity
    // of that name before the instruction list is refreshed.
    for (const auto& [name, cell] : d.cells)
      cell->GetUsedDeviceEntity()->SetDeviceEntity(cat.c.map.GetDeviceEntity(name, 1));
    box.GetLadderCmtManager()->AddEndAppCmd(5);
    box.AllRefreshRealNmemonic();
    host.resize(900, 500);
    editor = std::make_unique<TestEditor>();
    editor->Create(QRect(0, 0, 820, 380), &host, nullptr, new CVRKLadderEntityHArrowLine, &box);
    // This left margin is the 60 in Cell(), so the two must change together. Cell(0, 1), for
    // example, is x = 60 + 80 + 30 = 170 and y = 17.
    editor->SetMargins(60, 0, 0, 0);
    editor->SetupScrollbars();
    editor->show();
    host.show();
    // A window that is not yet exposed gets no paint events, and the repaint test counts them.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&host));
  }
  // The middle of view cell (row, col).
  static QPoint Cell(int row, int col) { return {60 + 80 * col + 30, 35 * row + 17}; }
  // Sends press and release straight to the viewport, since a scroll area takes its mouse input
  // there. The release carries NoButton as its button state because Qt reports the state after the
  // event.
  void Click(const QPoint& p) {
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent e(type, QPointF(p), editor->viewport()->mapToGlobal(QPointF(p)), Qt::LeftButton,
                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(editor->viewport(), &e);
    }
  }
  // An empty cell gives 0, so a check can compare codes without a null test. In these tests a
  // contact reads 80 and a link 32.
  int Code(int line, int col) {
    const CDiagramEntity* c = box.GetAtCmt(line, col);
    return c == nullptr ? 0 : c->GetLadderCode();
  }

  kv::testing::ScopedMainWindow main;
  kv::testing::RecordingCommentPopups popups;
  appcmd_test::Catalogue cat;
  CVRKLadderEntityContainer box;
  QWidget host;
  // Declared last so that it is destroyed first, before the host and the container handed to
  // Create(). A QWidget deletes the children it still has, so a host that went first would leave
  // this pointer deleting the editor again.
  std::unique_ptr<TestEditor> editor;
};

TEST(LineEditWindow, DeleteOnAClickedContactRemovesIt) {
  Fixture f;
  f.Click(Fixture::Cell(0, 1));
  ASSERT_EQ(f.box.GetSelectArray().GetSize(), 1);
  QRect range;
  f.editor->OnDelKeyDown(range, 0, 0, 0, 0);
  EXPECT_EQ(f.box.GetAtCmt(0, 1), nullptr);
  // The neighbouring X0001 must survive: the deletion covers the selected cell, not the rung.
  EXPECT_EQ(f.Code(0, 0), 80);
  EXPECT_EQ(f.box.GetSelectArray().GetSize(), 0);
  EXPECT_EQ(f.box.GetUndoManager()->GetCount(), 1);
}

TEST(LineEditWindow, PopupInsertLineInsertsAndRepaintsOnce100msLater) {
  Fixture f;
  f.Click(Fixture::Cell(1, 0));
  // Delivers the paints still pending from the click, so that the count started below belongs to
  // the command.
  QApplication::processEvents();
  f.editor->paints = 0;
  ASSERT_TRUE(f.editor->OnCommand(kIdLadderAddLine));
  // The new line carries X0003's vertical link through to line 0.
  EXPECT_EQ(f.Code(1, 0), 32);
  EXPECT_EQ(f.box.GetCmtLine(1)->GetCell(1), nullptr);
  EXPECT_EQ(f.Code(2, 0), 80);
  EXPECT_EQ(f.box.GetCmtLine(2)->GetCell(0)->GetVLadderFlag(), 1);
  ASSERT_TRUE(f.editor->RepaintTimer().isActive());
  EXPECT_EQ(f.editor->RepaintTimer().interval(), CDiagramEditor::kRepaintDelayMs);
  // The limit is far above the delay so that a slow machine does not fail the test; the wait ends
  // as soon as the timer stops.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !f.editor->RepaintTimer().isActive(); }, 30000));
  // The timer running out may only have queued a paint event; this delivers it before the count is
  // read.
  QApplication::processEvents();
  EXPECT_GE(f.editor->paints, 1);
  // Delete Line takes it out again.
  f.Click(Fixture::Cell(1, 0));
  ASSERT_TRUE(f.editor->OnCommand(kIdLadderDelLine));
  EXPECT_EQ(f.Code(1, 0), 80);
  // Insert and delete are separate undo entries; deleting the line does not cancel the insertion.
  EXPECT_EQ(f.box.GetUndoManager()->GetCount(), 2);
}

TEST(LineEditWindow, DeleteLineOverAUserFunctionAsksWithNoAsDefault) {
  Fixture f;
  kv::testing::ScopedMessageBoxes boxes;
  boxes.answer(kv::Answer::No);
  f.box.GetCmtLine(3)->SetUserFuncKind(1);
  f.box.GetCmtLine(4)->SetUserFuncKind(3);
  f.Click(Fixture::Cell(3, 0));
  // The command returns true although the answer is No: the result says that it was handled, not
  // that a line went.
  ASSERT_TRUE(f.editor->OnCommand(kIdLadderDelLine));
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].buttons, kv::Buttons::YesNoCancel);
  EXPECT_EQ(boxes.shown()[0].defaultButton, kv::Answer::No);
  EXPECT_TRUE(boxes.shown()[0].text.contains(QStringLiteral("user defined function")));
  EXPECT_EQ(f.Code(3, 0), 80);
  EXPECT_EQ(f.box.GetUndoManager()->GetCount(), 0);
}

TEST(LineEditWindow, EraseToolClickLeavesTheLinkOfALinkedContact) {
  Fixture f;
  // A null entity with mode 16 starts the erase tool, so the clicks below erase instead of
  // selecting.
  f.editor->StartDrawingLadderObject(nullptr, 16);
  f.Click(Fixture::Cell(1, 0));
  ASSERT_NE(f.box.GetAtCmt(1, 0), nullptr);
  // X0003 has a vertical link, so its contact (80) is replaced by a plain link (32) that keeps the
  // vertical flag. X0004 below has none, and its cell ends up empty.
  EXPECT_EQ(f.Code(1, 0), 32);
  EXPECT_EQ(f.box.GetAtCmt(1, 0)->GetVLadderFlag(), 1);
  f.Click(Fixture::Cell(3, 0));
  EXPECT_EQ(f.Code(3, 0), 0);
  EXPECT_EQ(f.box.GetUndoManager()->GetCount(), 2);
}

TEST(LineEditWindow, LinkToolDrawsOverTheCursorCell) {
  Fixture f;
  // Puts the cursor on an empty cell; OnKeyLineEdit() then draws there without a further click.
  f.Click(Fixture::Cell(2, 2));
  auto* tool = new CVRKLadderEntityVHLine;
  tool->SetHLadderFlag(1);
  f.editor->StartDrawingLadderObject(tool, 32);
  f.editor->OnKeyLineEdit();
  EXPECT_EQ(f.Code(2, 2), 32);
  EXPECT_EQ(f.box.GetAtCmt(2, 2)->GetHLadderFlag(), 1);
  EXPECT_EQ(f.box.GetCurEditor(), f.editor.get());
}

// Insert Line and Delete Line keep the cursor's row on the page: the
// line-scroll count grows by the rows from the cursor's row to the page's
// end and is at least the page; a program no taller than the page has no
// range.
TEST(LineEditWindow, InsertAndDeleteLineSetTheScrollRangeFromTheCursorRow) {
  for (const int row : {0, 1, 3}) {
    SCOPED_TRACE(row);
    Fixture f;
    f.Click(Fixture::Cell(row, 0));
    const kv::ScrollRange before = f.editor->VScrollRange();
    // Makes page - row - 1 positive, so the expected range really grows.
    ASSERT_GT(before.page, row + 1);
    const int scroll = f.editor->Geometry().vScroll;
    ASSERT_TRUE(f.editor->OnCommand(kIdLadderAddLine));
    // With a max of 20, a page of 10 and row 3, inserting gives max(20 + 10 - 4, 10) = 26.
    // Deleting applies the same step to that result, max(26 + 6, 10) = 32, so the range grows
    // again instead of shrinking back.
    const int grown = std::max(before.max + before.page - row - 1, before.page);
    EXPECT_EQ(f.editor->VScrollRange(), (kv::ScrollRange{0, grown, before.page}));
    EXPECT_EQ(f.editor->Geometry().vScroll, scroll);
    f.Click(Fixture::Cell(row, 0));
    ASSERT_TRUE(f.editor->OnCommand(kIdLadderDelLine));
    EXPECT_EQ(f.editor->VScrollRange(),
              (kv::ScrollRange{0, std::max(grown + before.page - row - 1, before.page), before.page}));
    EXPECT_EQ(f.editor->Geometry().vScroll, scroll);
  }
  Fixture f;
  // Only two rows, fewer than the page holds, so even after an insertion the range stays the
  // default one.
  f.editor->SetVirtualSize(QSize(12, 2));
  f.Click(Fixture::Cell(1, 0));
  ASSERT_TRUE(f.editor->OnCommand(kIdLadderAddLine));
  EXPECT_EQ(f.editor->VScrollRange(), kv::ScrollRange{});
}

}  // namespace
