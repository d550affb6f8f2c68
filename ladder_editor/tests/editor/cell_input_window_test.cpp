// Cell input in the ladder editor window offscreen: Return with a tool
// armed, a click with a tool armed, a double click on a cell and message
// 2824 from the comment popup.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ladder_editor/editor/DiagramMenu.h"
#include "ladder_editor/editor/VRKLadderEditor.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderEntity.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/testing/fake_property_dialog.h"
#include "ladder_editor/testing/ladder_drawing.h"
#include "ladder_editor/testing/ladder_program_fixture.h"
#include "ladder_editor/testing/recording_comment_popup.h"
#include "platform/message_traits.h"
#include "platform/testing/test_support.h"

namespace {

using kv::testing::NewCoil;

struct Window {
  Window() {
    const kv::testing::LadderDrawing d =
        kv::testing::DrawLadder(*box.GetDataCmt(), 0, {QStringLiteral("C:a C:b ~ O:c")});
    // Fatal gtest assertions cannot be used in a constructor, so a failed setup is only recorded
    // and the test body still runs.
    EXPECT_TRUE(d.ok);
    box.GetDataCmt()->RefreshLineColNumber();
    host.resize(900, 500);
    editor = std::make_unique<CVRKLadderEditor>();
    editor->Create(QRect(0, 0, 820, 380), &host, nullptr, new CVRKLadderEntityHArrowLine, &box);
    // The left margin of 60 is the 60 in Cell(); changing one without the other makes the clicks
    // land elsewhere.
    editor->SetMargins(60, 0, 0, 0);
    editor->SetInsertMode(0);
    editor->SetupScrollbars();
    editor->show();
    host.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&host));
  }
  // The middle of view cell (row, col).
  static QPoint Cell(int row, int col) { return {60 + 80 * col + 30, 35 * row + 17}; }
  // Delivers the event straight to the viewport and returns once it is handled, so a test can
  // check the result right after. The buttons are the state after the event: left for a press or
  // double click, none for a release.
  void Send(QEvent::Type type, const QPoint& p, Qt::MouseButtons buttons) {
    QMouseEvent e(type, QPointF(p), editor->viewport()->mapToGlobal(QPointF(p)), Qt::LeftButton, buttons,
                  Qt::NoModifier);
    QApplication::sendEvent(editor->viewport(), &e);
  }

  kv::testing::RecordingCommentPopups popups;
  kv::testing::ScopedPropertyDialogFactory dialogs;
  CVRKLadderEntityContainer box;
  QWidget host;
  std::unique_ptr<CVRKLadderEditor> editor;
};

TEST(CellInputWindow, ReturnWithACoilArmedPlacesIt) {
  Window w;
  // The fake dialog runs this while it is open, in place of a user filling it in: the coil added
  // to its cells is what the editor then places.
  w.dialogs->whileOpen = [&w](PropertyDialog*) { w.dialogs->dialogs.back()->cells->Add(NewCoil()); };
  w.editor->StartDrawingLadderObject(NewCoil(), 112);
  EXPECT_EQ(w.editor->GetLadderDrawMode(), 112);
  EXPECT_EQ(w.editor->GetInteractMode(), 4);
  w.editor->SetCursorCell(QPoint(3, 2));  // column 3 of line 2
  QTest::keyClick(w.editor.get(), Qt::Key_Return);
  ASSERT_EQ(w.dialogs->dialogs.size(), 1u);
  // The cursor takes (column, line) but GetEntity takes (line, column). The coil is expected in
  // column 39 although the cursor was in column 3, and column 0 of that line must be filled too.
  const CDiagramEntity* coil = w.box.GetDataCmt()->GetEntity(2, 39);
  ASSERT_NE(coil, nullptr);
  EXPECT_EQ(coil->GetLadderCode(), 112);
  EXPECT_NE(w.box.GetDataCmt()->GetEntity(2, 0), nullptr);
  EXPECT_EQ(w.box.GetUndoManager()->GetCount(), 1);
  // The prototype stays armed.
  ASSERT_NE(w.editor->GetDrawingObject(), nullptr);
  EXPECT_EQ(w.editor->GetDrawingObject()->GetLadderCode(), 112);
}

TEST(CellInputWindow, ReturnWithoutToolOnAContactOpensItsDialog) {
  Window w;
  w.dialogs->exitCode = 2;
  w.editor->SetCursorCell(QPoint(1, 0));
  QTest::keyClick(w.editor.get(), Qt::Key_Return);
  ASSERT_EQ(w.dialogs->dialogs.size(), 1u);
  EXPECT_EQ(w.dialogs->dialogs[0]->isNew, 0);
  EXPECT_EQ(w.box.GetUndoManager()->GetCount(), 0);
}

TEST(CellInputWindow, DoubleClickOnAContactOpensItsDialog) {
  Window w;
  w.dialogs->exitCode = 2;  // cancelled: nothing changes
  // Kept to compare by identity: the dialog must be given this very cell, and after the cancel the
  // same object must still be in the grid.
  CDiagramEntity* before = w.box.GetDataCmt()->GetEntity(0, 0);
  w.Send(QEvent::MouseButtonDblClick, Window::Cell(0, 0), Qt::LeftButton);
  ASSERT_EQ(w.dialogs->dialogs.size(), 1u);
  EXPECT_EQ(w.dialogs->dialogs[0]->cell, before);
  EXPECT_EQ(w.dialogs->dialogs[0]->isNew, 0);
  EXPECT_EQ(w.box.GetDataCmt()->GetEntity(0, 0), before);
  EXPECT_EQ(w.box.GetUndoManager()->GetPending(), nullptr);
}

// A contact with a vertical link: a double click on the link's strip at its
// right edge leaves the contact alone, one in its middle opens it.
TEST(CellInputWindow, DoubleClickOnAVerticalLinkStripDoesNotOpenTheCell) {
  Window w;
  const kv::testing::LadderDrawing d =
      kv::testing::DrawLadder(*w.box.GetDataCmt(), 1, {QStringLiteral("C:d^ ~ O:e")});
  ASSERT_TRUE(d.ok);
  w.box.GetDataCmt()->RefreshLineColNumber();
  w.editor->SetupScrollbars();
  w.editor->viewport()->repaint();
  // The ^ in the drawing must have given the link; without it the strip clicks below would only
  // test an ordinary cell.
  ASSERT_EQ(w.box.GetDataCmt()->GetEntity(1, 0)->GetVLadderFlag(), 1);
  w.dialogs->exitCode = 2;
  // Column 0 covers x 60 to 139 and row 1 covers y 35 to 69, so (138, 52) is still inside the
  // contact's cell, two pixels from the right boundary at 140.
  const QPoint strip(60 + 80 - 2, 35 + 17);
  w.Send(QEvent::MouseButtonPress, strip, Qt::LeftButton);
  w.Send(QEvent::MouseButtonRelease, strip, Qt::NoButton);
  w.Send(QEvent::MouseButtonDblClick, strip, Qt::LeftButton);
  w.Send(QEvent::MouseButtonRelease, strip, Qt::NoButton);
  EXPECT_TRUE(w.dialogs->dialogs.empty());
  const QPoint middle = Window::Cell(1, 0);
  w.Send(QEvent::MouseButtonPress, middle, Qt::LeftButton);
  w.Send(QEvent::MouseButtonRelease, middle, Qt::NoButton);
  w.Send(QEvent::MouseButtonDblClick, middle, Qt::LeftButton);
  w.Send(QEvent::MouseButtonRelease, middle, Qt::NoButton);
  ASSERT_EQ(w.dialogs->dialogs.size(), 1u);
  EXPECT_EQ(w.dialogs->dialogs[0]->cell, w.box.GetDataCmt()->GetEntity(1, 0));
}

TEST(CellInputWindow, DoubleClickInTheStepNumberStripSetsUpARungComment) {
  Window w;
  // x 10 lies left of the 60 pixel margin where the cells begin, and y 17 is in row 0.
  w.Send(QEvent::MouseButtonDblClick, QPoint(10, 17), Qt::LeftButton);
  EXPECT_TRUE(w.popups.log.contains(QStringLiteral("Setup(127,0,0,0)"))) << w.popups.log.join(' ').toStdString();
}

TEST(CellInputWindow, AClickWithAToolArmedPlacesIt) {
  Window w;
  w.dialogs->whileOpen = [&w](PropertyDialog*) {
    auto* c = new CVRKLadderEntityOpen;
    c->SetColCnt(1);
    c->SetLineCnt(1);
    w.dialogs->dialogs.back()->cells->Add(c);
  };
  w.editor->StartDrawingLadderObject(new CVRKLadderEntityOpen, 80);
  // Row 3, column 2 is at x 60 + 160 + 30 = 250 and y 105 + 17 = 122, below the drawn line. The
  // contact is expected in exactly that cell, unlike a coil, which goes to column 39.
  w.Send(QEvent::MouseButtonPress, Window::Cell(3, 2), Qt::LeftButton);
  w.Send(QEvent::MouseButtonRelease, Window::Cell(3, 2), Qt::NoButton);
  const CDiagramEntity* placed = w.box.GetDataCmt()->GetEntity(3, 2);
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->GetLadderCode(), 80);
}

TEST(CellInputWindow, RungCommentStoredMessageIsHandled) {
  Window w;
  // No rung comment was opened first; either value of the first argument must still give 0.
  EXPECT_EQ(kv::send<kv::wm::UM_UPDATE_RUNG_COMMENT_INFO>(w.editor.get(), 1, 0), 0);
  EXPECT_EQ(kv::send<kv::wm::UM_UPDATE_RUNG_COMMENT_INFO>(w.editor.get(), 0, 0), 0);
}

// An editor whose refusal boxes mark the program modified while they are
// up, as anything their event loop runs may.
class MarkingWhileRefusing : public CVRKLadderEditor {
 public:
  CVRKLadderEntityContainer* program = nullptr;
  std::vector<int> refusals;

 protected:
  // The base is not called, so no box opens to block the test; the id is kept and the program is
  // marked instead. A null program is left alone.
  void ShowCellInputMessage(int id) override {
    refusals.push_back(id);
    if (program != nullptr) program->SetModified(1);
  }
};

// A rung comment refused on the second line of a rung (Ctrl+E, the popup
// menu's command, a double click in the step-number strip) leaves the
// program's modified flag as it was, set or not, whatever marked it while
// the box was up; the refusal makes no undo record.
TEST(CellInputWindow, ARefusedRungCommentLeavesTheModifiedFlagAsItWas) {
  kv::testing::LadderProgram p;
  kv::testing::DrawProgramLines(p.grid(), p.cat.c.map, 0, {QStringLiteral("C:X0001 ~ O:Y0001"), QStringLiteral("C:X0002^")},
                                &p.box);
  p.grid().RefreshLineColNumber();
  p.nm().AllRefreshRealNmemonic();
  QWidget host;
  host.resize(900, 500);
  auto editor = std::make_unique<MarkingWhileRefusing>();
  editor->program = &p.box;
  editor->Create(QRect(0, 0, 820, 380), &host, nullptr, new CVRKLadderEntityHArrowLine, &p.box);
  editor->SetMargins(60, 0, 0, 0);
  editor->SetupScrollbars();
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  const struct {
    const char* what;
    std::function<void()> refuse;
  } ways[] = {
      {"Ctrl+E", [&] { editor->OnEditRungComment(); }},
      {"the popup menu's command", [&] { editor->OnCommand(kIdLadderRungCommentEdit); }},
      {"a double click in the step-number strip",
       [&] {
         const QPoint p1(10, 35 + 17);
         QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(p1), editor->viewport()->mapToGlobal(QPointF(p1)),
                       Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
         QApplication::sendEvent(editor->viewport(), &e);
       }},
  };
  for (const auto& way : ways) {
    // Starting from 0 shows that the mark set during the refusal is taken back; starting from 1
    // shows that the flag is not simply cleared.
    for (const int modified : {0, 1}) {
      SCOPED_TRACE(std::string(way.what) + (modified != 0 ? ", modified before" : ", saved before"));
      editor->refusals.clear();
      p.box.SetModified(modified);
      editor->SetCursorCell(QPoint(2, 1));
      way.refuse();
      // The whole list is compared, so a second box in the same round fails too; this is why the
      // list is cleared at the start of each round.
      EXPECT_EQ(editor->refusals, std::vector<int>{7200});
      EXPECT_EQ(p.box.IsModified(), modified);
      EXPECT_EQ(p.box.GetUndoManager()->GetCount(), 0);
      EXPECT_EQ(p.box.GetUndoManager()->GetPending(), nullptr);
    }
  }
}

}  // namespace
