// The ladder editor window's selection offscreen: press, held-button drag
// and release, the step-number strip, the outline and its timer, message
// 7201 and two windows on one container.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

#include "ladder_editor/editor/DiagramEditor.h"
#include "ladder_editor/editor/VRKLadderEditor.h"
#include "ladder_editor/mnemonic/VRKTovicLadderEditorMessages.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderEntity.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/model/VRKSelectObj.h"
#include "ladder_editor/testing/fake_ladder_cmt_nm_manager.h"
#include "ladder_editor/testing/grid_cells.h"
#include "ladder_editor/testing/recording_comment_popup.h"
#include "platform/testing/test_support.h"

namespace {

using grid_test::Coil;
using grid_test::Contact;
using grid_test::Link;
using grid_test::Put;

// Opens the protected selection calls and the button state to the tests, and replaces the hooks
// for messages, ladder input and mouse erase with recorders, so a gesture can be checked by what
// it triggered.
class TestEditor : public CVRKLadderEditor {
 public:
  std::vector<int> messages;
  int inputs = 0;
  int erases = 0;
  int Buttons() const { return m_editState.leftButton; }
  using CDiagramEditor::CloseSelectionPoint;
  using CDiagramEditor::OnOutlineTick;
  using CDiagramEditor::SetSelectionPoint;
  // Sets the button state without a press event, so the selection and the owner stay as they were
  // and only this one condition changes.
  void HoldButton(int held) { m_editState.leftButton = held; }

 protected:
  void ShowSelectionMessage(int id) override { messages.push_back(id); }
  // Returns 0 and leaves both reference arguments as they came, so a press in these tests puts
  // nothing into the grid through this hook.
  int InputLadder(int&, int, int, int&) override {
    ++inputs;
    return 0;
  }
  void OnMouseErase(int, const QPoint&) override { ++erases; }
};

struct Fixture {
  Fixture() {
    auto made = std::make_unique<CVRKLadderCmtManager>();
    made->AddLineObArray(9);
    // The plain pointer is taken before the move, which leaves made empty; the tests reach the
    // grid through it afterwards.
    grid = made.get();
    box.SetLadderCmtManager(std::move(made));
    box.SetLadderCmtNMManager(std::make_unique<kv::testing::FakeLadderCmtNMManager>());
    for (int l = 0; l < 3; ++l) {
      for (int c = 0; c < 4; ++c) Put(*grid, l, c, Contact());
      for (int c = 4; c < 39; ++c) Put(*grid, l, c, Link(1, 0));
      Put(*grid, l, 39, Coil());
    }
    for (int c = 0; c < 39; ++c) Put(*grid, 3, c, Link(1, 0));
    CDiagramEntity* end = grid_test::BoxPiece(1, 1, 0, 0, 2);
    end->SetCommandID(0xFFFF);
    Put(*grid, 3, 39, end);
    host.resize(900, 500);
    first = Make();
    host.show();
    // An EXPECT, because gtest's fatal ASSERT macros return from the function and cannot be used
    // in a constructor.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&host));
  }
  // Every editor made here gets the same host and the same container, so a second call gives two
  // windows competing for one selection and one current editor.
  std::unique_ptr<TestEditor> Make() {
    auto e = std::make_unique<TestEditor>();
    e->Create(QRect(0, 0, 820, 380), &host, nullptr, new CVRKLadderEntityHArrowLine, &box);
    e->SetMargins(60, 0, 0, 0);
    e->SetupScrollbars();
    e->show();
    return e;
  }
  // The middle of view cell (line, col).
  static QPoint Cell(int line, int col) { return {60 + 80 * col + 30, 35 * line + 17}; }
  // The event is delivered synchronously, so its effects can be checked on the next line. The
  // argument buttons is the state after the event: the left button for a press or a held move,
  // none for a release.
  static void Send(QWidget* w, QEvent::Type type, const QPoint& p, Qt::MouseButtons buttons,
                   Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QMouseEvent e(type, QPointF(p), w->mapToGlobal(QPointF(p)), Qt::LeftButton, buttons, mods);
    QApplication::sendEvent(w, &e);
  }
  // Jumps to the target in a single move. With from equal to to it acts as a click, though a move
  // event still comes between press and release.
  static void Drag(TestEditor& e, const QPoint& from, const QPoint& to, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    Send(e.viewport(), QEvent::MouseButtonPress, from, Qt::LeftButton, mods);
    Send(e.viewport(), QEvent::MouseMove, to, Qt::LeftButton, mods);
    Send(e.viewport(), QEvent::MouseButtonRelease, to, Qt::NoButton, mods);
  }
  // Copies the entity pointers in the order of the select array, so a result taken earlier can
  // still be compared after the array has been cleared.
  std::vector<const CDiagramEntity*> Selected() {
    std::vector<const CDiagramEntity*> out;
    for (int i = 0; i < box.GetSelectArray().GetSize(); ++i) out.push_back(box.GetSelectArray().GetRecord(i)->m_entity);
    return out;
  }

  kv::testing::ScopedMainWindow main;
  kv::testing::RecordingCommentPopups popups;
  CVRKLadderEntityContainer box;
  CVRKLadderCmtManager* grid = nullptr;
  QWidget host;
  // Declared last so that it is destroyed first: the editor has to go before the host and the
  // container it was created on.
  std::unique_ptr<TestEditor> first;
};

TEST(LadderSelectionWindow, DragSelectsTheSameCellsAsTheBandPass) {
  Fixture f;
  Fixture::Drag(*f.first, Fixture::Cell(0, 0), Fixture::Cell(1, 1));
  const auto byMouse = f.Selected();
  ASSERT_EQ(byMouse.size(), 4u);
  EXPECT_EQ(f.first->Buttons(), 0);
  EXPECT_EQ(f.first->SelectionState().m_bandState, 2);
  EXPECT_EQ(f.box.GetCurEditor(), f.first.get());
  EXPECT_EQ(f.box.GetEndLineNo(), 3);

  kv::LadderSelection& s = f.first->Selection();
  // The four records of the drag must go first, or the comparison below could pass on them. The
  // same corners, (0, 0) and (1, 1), are then set by hand and the band pass is run without the
  // mouse.
  s.ClearSelectObjArray();
  s.m_anchorLine = 0;
  s.m_anchorCol = 0;
  s.m_curLine = 1;
  s.m_curCol = 1;
  ASSERT_EQ(f.first->SelectObjArray(1), 0);
  // Compares whole vectors, so the order of the cells has to match as well as the set.
  EXPECT_EQ(f.Selected(), byMouse);
}

TEST(LadderSelectionWindow, ClickSelectsOneCellAndAPressOnItArmsAMove) {
  Fixture f;
  Fixture::Drag(*f.first, Fixture::Cell(1, 2), Fixture::Cell(1, 2));
  ASSERT_EQ(f.Selected().size(), 1u);
  EXPECT_EQ(f.Selected()[0], f.grid->GetEntity(1, 2));
  // The cell is already selected, so this press arms a move and keeps the selection instead of
  // starting a new band.
  Fixture::Send(f.first->viewport(), QEvent::MouseButtonPress, Fixture::Cell(1, 2), Qt::LeftButton);
  EXPECT_EQ(f.first->SelectionState().m_moveArmed, 1);
  EXPECT_EQ(f.Selected().size(), 1u);
  Fixture::Send(f.first->viewport(), QEvent::MouseButtonRelease, Fixture::Cell(1, 2), Qt::NoButton);
  EXPECT_EQ(f.first->SelectionState().m_moveArmed, 0);
  // A press elsewhere clears it.
  Fixture::Send(f.first->viewport(), QEvent::MouseButtonPress, Fixture::Cell(0, 0), Qt::LeftButton);
  EXPECT_EQ(f.grid->GetEntity(1, 2)->IsSelected(), 0);
  Fixture::Send(f.first->viewport(), QEvent::MouseButtonRelease, Fixture::Cell(0, 0), Qt::NoButton);
}

TEST(LadderSelectionWindow, ShiftClickSpansFromTheFirstClick) {
  Fixture f;
  Fixture::Drag(*f.first, Fixture::Cell(0, 0), Fixture::Cell(0, 0));
  Fixture::Drag(*f.first, Fixture::Cell(1, 1), Fixture::Cell(1, 1), Qt::ShiftModifier);
  EXPECT_EQ(f.Selected().size(), 4u);
  Fixture::Drag(*f.first, Fixture::Cell(0, 2), Fixture::Cell(0, 2), Qt::ShiftModifier);
  EXPECT_EQ(f.Selected().size(), 3u);
  EXPECT_EQ(f.first->SelectionState().GetSelectionRect(0), QRect(QPoint(0, 0), QPoint(2, 0)));
}

TEST(LadderSelectionWindow, StripDragSelectsWholeLines) {
  Fixture f;
  Fixture::Drag(*f.first, QPoint(30, 17), QPoint(30, 35 + 17));
  EXPECT_EQ(f.box.GetLineSelectArray().GetSize(), 2);
  EXPECT_EQ(f.first->SelectionState().m_lineSelection, 1);
  // The pointer never left the strip, so a selected cell in the last column shows that the full
  // line was taken.
  EXPECT_EQ(f.grid->GetEntity(1, 39)->IsSelected(), 1);
  EXPECT_EQ(f.grid->GetEntity(2, 0)->IsSelected(), 0);
}

TEST(LadderSelectionWindow, BandIntoTheEndLineShowsMessage7201) {
  Fixture f;
  Fixture::Drag(*f.first, Fixture::Cell(2, 7), Fixture::Cell(3, 7));
  EXPECT_EQ(f.Selected().size(), 0u);
  EXPECT_EQ(f.first->messages, std::vector<int>{VRKTovicLadderEditorMessages::kSelectionIntoEnd});
  f.first->messages.clear();
  // This band stays inside the end line, which gives no message; the list was emptied so that only
  // this drag counts.
  Fixture::Drag(*f.first, Fixture::Cell(3, 0), Fixture::Cell(3, 1));
  EXPECT_TRUE(f.first->messages.empty());
}

TEST(LadderSelectionWindow, OutlineIsStoredClockwiseAndRunsTimer12) {
  Fixture f;
  Fixture::Drag(*f.first, Fixture::Cell(0, 0), Fixture::Cell(0, 0));
  ASSERT_GE(f.box.GetSelectionPointCount(), 2);
  EXPECT_EQ(f.box.GetSelectionPoint(0), QPoint(60, 0));
  // One pixel to the right of the cell's top left corner, so the path sets out along the top edge,
  // which makes it clockwise.
  EXPECT_EQ(f.box.GetSelectionPoint(1), QPoint(61, 0));
  EXPECT_TRUE(f.first->OutlineTimer().isActive());
  EXPECT_EQ(f.first->OutlineTimer().interval(), 200);
  // Select All over many lines is cut at the buffer's size.
  f.first->OnCommand(kIdEditSelectAll);
  f.first->SetSelectionPoint();
  EXPECT_LE(f.box.GetSelectionPointCount(), CVRKLadderEntityContainer::kMaxSelectionPoints);
}

TEST(LadderSelectionWindow, APressInASecondWindowEndsTheFirstOnesOutline) {
  Fixture f;
  auto second = f.Make();
  Fixture::Drag(*f.first, Fixture::Cell(0, 0), Fixture::Cell(0, 1));
  ASSERT_TRUE(f.first->OutlineTimer().isActive());
  // Only the press is sent before the checks: taking over the container must stop the first
  // window's timer at once, not on release.
  Fixture::Send(second->viewport(), QEvent::MouseButtonPress, Fixture::Cell(1, 1), Qt::LeftButton);
  EXPECT_FALSE(f.first->OutlineTimer().isActive());
  EXPECT_EQ(f.first->Buttons(), 0);
  EXPECT_EQ(f.box.GetCurEditor(), second.get());
  Fixture::Send(second->viewport(), QEvent::MouseButtonRelease, Fixture::Cell(1, 1), Qt::NoButton);
  // The container is shared, so the two cells selected in the first window are gone and only the
  // clicked one remains.
  EXPECT_EQ(f.Selected().size(), 1u);
}

// The outline is stored only by the owner, with no move armed and the
// button up; an open comment popup closes it; a tick without ownership
// closes it; the phase runs 0 .. 7.
TEST(LadderSelectionWindow, OutlineOnlyForTheOwnerAtRest) {
  Fixture f;
  Fixture::Drag(*f.first, Fixture::Cell(0, 0), Fixture::Cell(0, 1));
  ASSERT_GE(f.box.GetSelectionPointCount(), 2);
  kv::LadderSelection& s = f.first->Selection();
  struct Case {
    const char* name;
    std::function<void()> set, reset;
  };
  auto second = f.Make();
  const Case cases[] = {
      {"another owner", [&] { f.box.SetCurEditor(second.get()); }, [&] { f.box.SetCurEditor(f.first.get()); }},
      {"move armed", [&] { s.m_moveArmed = 1; }, [&] { s.m_moveArmed = 0; }},
      {"button down", [&] { f.first->HoldButton(1); }, [&] { f.first->HoldButton(0); }},
  };
  // Each round starts from a closed outline, so a count of 0 means the call stored nothing.
  // Repeating the call after the reset shows that this one condition was what held it back.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    f.first->CloseSelectionPoint();
    c.set();
    f.first->SetSelectionPoint();
    EXPECT_EQ(f.box.GetSelectionPointCount(), 0);
    EXPECT_FALSE(f.first->OutlineTimer().isActive());
    c.reset();
    f.first->SetSelectionPoint();
    EXPECT_GE(f.box.GetSelectionPointCount(), 2);
    EXPECT_TRUE(f.first->OutlineTimer().isActive());
  }
  // The comment popup open: the outline closes.
  f.first->GetCommentPopup()->SetActive(true);
  // The last round of the loop left an outline open, so here the call has to remove an existing
  // one, not merely refuse a new one.
  f.first->SetSelectionPoint();
  EXPECT_EQ(f.box.GetSelectionPointCount(), 0);
  EXPECT_FALSE(f.first->OutlineTimer().isActive());
  f.first->GetCommentPopup()->SetActive(false);
  // The phase wraps after 7.
  f.first->SetSelectionPoint();
  for (int i = 0; i < 7; ++i) f.first->OnOutlineTick();
  EXPECT_EQ(s.m_outlinePhase, 7);
  f.first->OnOutlineTick();
  EXPECT_EQ(s.m_outlinePhase, 0);
  // Moves the phase from 0 to 1, so that the 0 expected after the next tick can only come from
  // closing the outline.
  f.first->OnOutlineTick();
  // A tick after the ownership moved closes the outline.
  f.box.SetCurEditor(second.get());
  f.first->OnOutlineTick();
  EXPECT_EQ(s.m_outlinePhase, 0);
  EXPECT_EQ(f.box.GetSelectionPointCount(), 0);
  EXPECT_FALSE(f.first->OutlineTimer().isActive());
}

}  // namespace
