// Moving and copying in the ladder editor window offscreen: a contact
// dragged one column right in overwrite mode moves, with Ctrl it is copied;
// Cut through the window deletes the copied cell with one record.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QString>
#include <QTest>

#include <memory>
#include <vector>

#include "ladder_editor/editor/DiagramEditor.h"
#include "ladder_editor/editor/VRKLadderEditor.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderEntity.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/model/VRKSelectObj.h"
#include "ladder_editor/model/VRKUndoData.h"
#include "ladder_editor/model/VRKUndoManager.h"
#include "ladder_editor/testing/fake_ladder_cmt_nm_manager.h"
#include "ladder_editor/testing/grid_cells.h"
#include "ladder_editor/testing/recording_comment_popup.h"
#include "platform/testing/scoped_input_state.h"
#include "platform/testing/test_support.h"

namespace {

// Drives a ladder editor with Qt mouse events and checks what a drag or Cut does to the grid, the
// selection and the undo history. MovesWindow builds the program and the shown window, DragCell
// turns two positions into press, move and release events on the viewport, and the tests then read
// the grid through a pointer kept from setup. This editor subclass stores messages and answers the
// line edit question with yes, so a run doesn't wait for a user.
class MovesTestEditor : public CVRKLadderEditor {
 public:
  QStringList texts;
  std::vector<int> numbered;

 protected:
  void ShowEditorMessage(const QString& text) override { texts << text; }
  void ShowMovesMessage(int id) override { numbered.push_back(id); }
  void ShowSelectionMessage(int id) override { numbered.push_back(id); }
  bool AskLineEditQuestion(int) override { return true; }
  void ShowLineEditText(const QString& text) override { texts << text; }
};

struct MovesWindow {
  MovesWindow() {
    auto made = std::make_unique<CVRKLadderCmtManager>();
    made->AddLineObArray(9);
    // Taken before the move below, which leaves made empty; the container owns the manager from
    // then on and grid merely observes it.
    grid = made.get();
    box.SetLadderCmtManager(std::move(made));
    box.SetLadderCmtNMManager(std::make_unique<kv::testing::FakeLadderCmtNMManager>());
    for (int l = 0; l < 2; ++l) {
      grid_test::Put(*grid, l, 0, grid_test::Contact());
      for (int c = 1; c < 39; ++c) grid_test::Put(*grid, l, c, grid_test::Link(1, 0));
      grid_test::Put(*grid, l, 39, grid_test::Coil());
    }
    for (int c = 0; c < 39; ++c) grid_test::Put(*grid, 3, c, grid_test::Link(1, 0));
    CDiagramEntity* end = grid_test::BoxPiece(1, 1, 0, 0, 2);
    end->SetCommandID(0xFFFF);
    grid_test::Put(*grid, 3, 39, end);
    grid->RefreshLineColNumber();
    box.GetUndoManager()->SetUndoCount(20);
    host.resize(900, 500);
    editor = std::make_unique<MovesTestEditor>();
    editor->Create(QRect(0, 0, 820, 380), &host, nullptr, new CVRKLadderEntityHArrowLine, &box);
    editor->SetMargins(60, 0, 0, 0);
    // Zero selects overwrite mode, so the dragged contact takes the place of the link at column 1.
    editor->SetInsertMode(0);
    editor->SetupScrollbars();
    editor->show();
    host.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&host));
  }
  // Gives a point inside the cell for an unscrolled view at zoom 1, with a 60 px margin and cells
  // of 80 by 35 px. Cell(0, 1) is (170, 17), within x 140 to 220 and y 0 to 35.
  static QPoint Cell(int line, int col) { return {60 + 80 * col + 30, 35 * line + 17}; }
  void Send(QEvent::Type type, const QPoint& p, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
    QWidget* w = editor->viewport();
    QMouseEvent e(type, QPointF(p), w->mapToGlobal(QPointF(p)), Qt::LeftButton, buttons, mods);
    QApplication::sendEvent(w, &e);
  }
  // A click selects the cell; a press on it, a move and a release drag it.
  void DragCell(const QPoint& from, const QPoint& to, Qt::KeyboardModifiers mods) {
    Send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::NoModifier);
    Send(QEvent::MouseButtonRelease, from, Qt::NoButton, Qt::NoModifier);
    // The modifier goes into the scoped input state as well as into the events, so code asking
    // either source sees the same keys. The selecting click above stays unmodified.
    input.setModifiers(mods);
    Send(QEvent::MouseButtonPress, from, Qt::LeftButton, mods);
    Send(QEvent::MouseMove, to, Qt::LeftButton, mods);
    Send(QEvent::MouseButtonRelease, to, Qt::NoButton, mods);
    input.setModifiers(Qt::NoModifier);
  }

  kv::testing::ScopedMainWindow main;
  kv::testing::RecordingCommentPopups popups;
  kv::testing::ScopedInputState input;
  CVRKLadderEntityContainer box;
  CVRKLadderCmtManager* grid = nullptr;
  QWidget host;
  // Declared last so that it is destroyed first, while host and box, whose addresses Create
  // received, still exist.
  std::unique_ptr<MovesTestEditor> editor;
};

TEST(LadderMovesWindow, DraggingAContactOneColumnRightMovesItWithCtrlCopiesIt) {
  for (const bool ctrl : {false, true}) {
    MovesWindow w;
    CDiagramEntity* contact = w.grid->GetEntity(0, 0);
    w.DragCell(MovesWindow::Cell(0, 0), MovesWindow::Cell(0, 1), ctrl ? Qt::ControlModifier : Qt::NoModifier);
    EXPECT_TRUE(w.editor->texts.isEmpty()) << w.editor->texts.join(QLatin1Char('|')).toStdString();
    // A link stood here before the drag, so a non-null cell alone proves little. The pointer
    // comparisons below tell a move, which keeps the object, from a copy, which makes a new one.
    CDiagramEntity* at1 = w.grid->GetEntity(0, 1);
    ASSERT_NE(at1, nullptr) << ctrl;
    EXPECT_EQ(at1->GetLadderCode(), 80) << ctrl;
    if (ctrl) {
      EXPECT_EQ(w.grid->GetEntity(0, 0), contact);
      EXPECT_NE(at1, contact);
    } else {
      EXPECT_EQ(at1, contact);
      EXPECT_EQ(w.grid->GetEntity(0, 0), nullptr);
    }
    EXPECT_EQ(at1->GetLineNo(), 0);
    EXPECT_EQ(at1->GetColNo(), 1);
    EXPECT_EQ(w.box.GetSelectArray().GetSize(), 0) << ctrl;
    ASSERT_EQ(w.box.GetUndoManager()->GetCount(), 1) << ctrl;
    std::unique_ptr<CVRKUndoData> top = w.box.PopUndo();
    EXPECT_EQ(top->m_nType, ctrl ? CVRKUndoData::kEdit : CVRKUndoData::kMoved);
  }
}

TEST(LadderMovesWindow, CutDeletesTheCopiedCellWithTheDeleteRecord) {
  MovesWindow w;
  w.Send(QEvent::MouseButtonPress, MovesWindow::Cell(1, 0), Qt::LeftButton, Qt::NoModifier);
  w.Send(QEvent::MouseButtonRelease, MovesWindow::Cell(1, 0), Qt::NoButton, Qt::NoModifier);
  // Cut both copies and deletes, yet a single undo record is expected; CheckPasteLadder giving 1
  // shows that the copied cell can be pasted.
  w.editor->OnCommand(kIdEditCut);
  EXPECT_EQ(w.grid->GetEntity(1, 0), nullptr);
  EXPECT_EQ(w.box.CheckPasteLadder(w.editor->GetLadderCmtViewManager()), 1);
  EXPECT_EQ(w.box.GetUndoManager()->GetCount(), 1);
  EXPECT_EQ(w.box.GetSelectArray().GetSize(), 0);
}

}  // namespace
