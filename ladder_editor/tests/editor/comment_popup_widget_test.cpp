// The in-place comment popup offscreen: made hidden by each editor, placed
// over the viewport, typing against the limit, Enter and Ctrl+Enter, Delete,
// the commit on a focus loss and the repaints after closing.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QShortcut>
#include <QTest>

#include <memory>

#include "ladder_editor/editor/VRKLadderEditor.h"
#include "ladder_editor/editor/VRKTovicCommentDlg.h"
#include "ladder_editor/model/VRKLadderEntity.h"
#include "ladder_editor/model/VRKUndoManager.h"
#include "ladder_editor/tests/editor/comment_popup_fixture.h"
#include "platform/gui/code_page_limit.h"
#include "platform/message_box.h"

namespace {

using namespace comment_popup_test;

// Counts the paint events of a widget.
class PaintCounter : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
  int paints = 0;
};

// The small program in an editor window with its own (real) popup, and a
// line edit beside it to take the focus.
struct Window : Program {
  Window() {
    SmallProgram(*this);
    host.resize(900, 500);
    editor = std::make_unique<CVRKLadderEditor>();
    created = editor->Create(QRect(0, 0, 820, 380), &host, nullptr, new CVRKLadderEntityHArrowLine, &box);
    other = new QLineEdit(&host);
    other->setGeometry(0, 400, 200, 30);
    host.show();
    host.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&host));
    popup = dynamic_cast<CVRKTovicCommentDlg*>(editor->GetCommentPopup());
  }

  // Sets the popup up as cell input does and shows it.
  void Open(int line, int col, int kind, const QRect& rect = QRect(60, 70, 640, 52)) {
    popup->Setup(editor->GetLadderCmtViewManager(), 0, &box, kind == 0 ? 127 : 24, line, col, kind, 1.0,
                 editor.get(), 0, 0, 0, 0);
    popup->ShowAt(rect);
    QApplication::processEvents();
  }
  CVRKTovicCommentEdit* Edit() const { return popup->GetEdit(); }
  CDiagramEntity* Coil(int line) { return comment_popup_test::Coil(*this, line); }

  QWidget host;
  std::unique_ptr<CVRKLadderEditor> editor;
  QLineEdit* other = nullptr;  // child of host
  CVRKTovicCommentDlg* popup = nullptr;
  bool created = false;
};

TEST(CommentPopupWindow, EachEditorMakesItsPopupHidden) {
  Window w;
  ASSERT_TRUE(w.created);
  ASSERT_NE(w.popup, nullptr);
  EXPECT_EQ(w.popup->objectName(), QStringLiteral("9062"));
  EXPECT_EQ(w.Edit()->objectName(), QStringLiteral("18035"));
  EXPECT_EQ(w.popup->parentWidget(), w.editor->viewport());
  EXPECT_EQ(w.popup->GetOwner(), w.editor.get());
  EXPECT_FALSE(w.popup->isVisible());
  EXPECT_FALSE(w.popup->IsActive());
  EXPECT_EQ(w.Edit()->toPlainText(), QString());
  EXPECT_EQ(w.popup->RepaintTimer().interval(), 100);
  EXPECT_TRUE(w.popup->RepaintTimer().isSingleShot());
}

TEST(CommentPopupWindow, ShowAtPlacesItOverTheViewportWithTheEditFocused) {
  Window w;
  const QRect rect(700, 70, 160, 52);
  w.Coil(1)->SetLineComment(L("lamp"));
  w.popup->Setup(w.editor->GetLadderCmtViewManager(), 0, &w.box, 24, 1, 39, 1, 1.25, w.editor.get(), 0, 0, 0, 0);
  w.popup->ShowAt(rect);
  QApplication::processEvents();
  EXPECT_TRUE(w.popup->isVisible());
  EXPECT_EQ(w.popup->geometry(), rect);
  EXPECT_EQ(w.Edit()->geometry(), w.popup->contentsRect());
  EXPECT_TRUE(w.Edit()->hasFocus());
  EXPECT_TRUE(w.popup->IsActive());
  EXPECT_EQ(w.Edit()->toPlainText(), L("lamp"));
  EXPECT_EQ(w.Edit()->GetLimitText(), 24);
  EXPECT_EQ(w.Edit()->font().pixelSize(), 15);  // rnd(1.25 x 12)
  EXPECT_EQ(w.Edit()->font().families().first(), L("Arial"));
  // Nothing sits above it in the viewport.
  EXPECT_EQ(w.editor->viewport()->childAt(rect.center()), w.Edit()->viewport());
}

TEST(CommentPopupWindow, TypingAndPastingKeepToTheLimit) {
  Window w;
  w.Open(1, 39, 1);
  QTest::keyClicks(w.Edit(), L("abcdefghijklmnopqrstuvwxyz0123"));
  EXPECT_EQ(w.Edit()->toPlainText(), L("abcdefghijklmnopqrstuvwx"));
  // A paste is cut to the room left, never inside a surrogate pair.
  w.Edit()->SetText(L("abcdefghijklmnopqrstuv"));  // 22 units
  const QString clef = QString::fromUcs4(U"\U0001D11E");
  QApplication::clipboard()->setText(L("x") + clef + L("yz"));
  w.Edit()->paste();
  EXPECT_EQ(w.Edit()->toPlainText(), L("abcdefghijklmnopqrstuvx"));
  QApplication::clipboard()->setText(clef);
  w.Edit()->paste();
  EXPECT_EQ(w.Edit()->toPlainText(), L("abcdefghijklmnopqrstuvx"));
  // A selection makes room.
  w.Edit()->selectAll();
  w.Edit()->paste();
  EXPECT_EQ(w.Edit()->toPlainText(), clef);
  // So is what an input method commits.
  w.Edit()->SetText(L("abcdefghijklmnopqrstu"));  // 21 units
  QInputMethodEvent composed;
  composed.setCommitString(L("한국어입니다"));
  QApplication::sendEvent(w.Edit(), &composed);
  EXPECT_EQ(w.Edit()->toPlainText(), L("abcdefghijklmnopqrstu한국어"));
  // Enter stores the 24 typed.
  w.Edit()->SetText(QString());
  QTest::keyClicks(w.Edit(), L("abcdefghijklmnopqrstuvwxyz0123"));
  QTest::keyClick(w.Edit(), Qt::Key_Return);
  EXPECT_EQ(w.Coil(1)->GetLineComment(), L("abcdefghijklmnopqrstuvwx"));
}

TEST(CommentPopupWindow, CtrlReturnBreaksTheLineAndReturnCommits) {
  Window w;
  w.Open(2, 0, 0);
  QTest::keyClicks(w.Edit(), L("ab"));
  QTest::keyClick(w.Edit(), Qt::Key_Return, Qt::ControlModifier);
  QTest::keyClicks(w.Edit(), L("cd"));
  EXPECT_TRUE(w.popup->isVisible());
  EXPECT_EQ(w.Edit()->Text(), L("ab\r\ncd"));
  EXPECT_EQ(w.Edit()->Units(), 6);
  QTest::keyClick(w.Edit(), Qt::Key_Return);
  EXPECT_EQ(w.grid().GetCmtLine(2)->GetLineKind(), 1);
  EXPECT_EQ(w.grid().GetCmtLine(2)->GetRungComment(), L("ab\r\ncd"));
  EXPECT_EQ(w.List(), w.Rebuilt());
  // Closed.
  EXPECT_FALSE(w.popup->isVisible());
  EXPECT_FALSE(w.popup->IsActive());
  EXPECT_EQ(w.Edit()->toPlainText(), QString());
  EXPECT_TRUE(w.editor->hasFocus());
  ASSERT_EQ(w.updates.size(), 1u);
  EXPECT_EQ(w.updates[0].sender, w.editor.get());
  EXPECT_EQ(w.updates[0].lines, (std::array<int, 4>{2, 2, -1, -1}));
  // Loaded again, the break is a line of the edit.
  w.Open(2, 0, 0);
  EXPECT_EQ(w.Edit()->toPlainText(), L("ab\ncd"));
}

TEST(CommentPopupWindow, DeleteEditsTheTextAndLeavesTheLadder) {
  Window w;
  int shortcuts = 0;
  auto* shortcut = new QShortcut(QKeySequence(Qt::Key_Delete), &w.host);
  QObject::connect(shortcut, &QShortcut::activated, [&shortcuts] { ++shortcuts; });
  w.Coil(1)->SetLineComment(L("lamp"));
  const std::vector<BlockView> before = w.List();
  w.Open(1, 39, 1);
  QTest::keyClick(w.Edit(), Qt::Key_Home);
  QTest::keyClick(w.Edit(), Qt::Key_Delete);
  EXPECT_EQ(w.Edit()->toPlainText(), L("amp"));
  EXPECT_EQ(shortcuts, 0);
  EXPECT_TRUE(w.popup->isVisible());
  for (int line = 0; line < 5; ++line) {
    for (const int col : {0, 39}) {
      SCOPED_TRACE(line * 100 + col);
      const bool cell = line == 1 || line == 3 || line == 4;
      EXPECT_EQ(w.grid().GetEntity(line, col) != nullptr, cell);
    }
  }
  EXPECT_EQ(w.List(), before);
  EXPECT_EQ(w.Coil(1)->GetLineComment(), L("lamp"));
}

TEST(CommentPopupWindow, LosingTheFocusCommitsWithoutSending) {
  Window w;
  w.Online();
  w.Open(1, 39, 1);
  QTest::keyClicks(w.Edit(), L("lamp"));
  w.other->setFocus(Qt::MouseFocusReason);
  QApplication::processEvents();
  EXPECT_EQ(w.Coil(1)->GetLineComment(), L("lamp"));
  EXPECT_FALSE(w.popup->isVisible());
  EXPECT_FALSE(w.popup->IsActive());
  EXPECT_TRUE(w.Sent().isEmpty());
  EXPECT_TRUE(w.boxes.shown().empty());
  // Hidden, the popup commits nothing more when the focus moves again.
  w.Coil(1)->SetLineComment(L("other"));
  w.editor->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(w.Coil(1)->GetLineComment(), L("other"));
}

TEST(CommentPopupWindow, EnterSendsOnlineOnce) {
  Window w;
  w.Online();
  w.Open(1, 39, 1);
  QTest::keyClicks(w.Edit(), L("lamp"));
  QTest::keyClick(w.Edit(), Qt::Key_Return);
  QApplication::processEvents();
  ASSERT_EQ(w.Sent().size(), 1);
  EXPECT_TRUE(w.Sent().first().startsWith(L("InsertLineComment(")));
  EXPECT_EQ(w.boxes.shown().size(), 1u);
}

// A question box that, as a real modal one does, takes the focus and runs
// the event loop before it is answered Yes.
class FocusTakingBox : public kv::MessageBoxService {
 public:
  explicit FocusTakingBox(QWidget* focus) : focus_(focus) {}
  kv::Answer show(const QString&, const QString&, kv::Buttons, kv::Icon) override {
    ++shown;
    focus_->setFocus(Qt::ActiveWindowFocusReason);
    QApplication::processEvents();
    return kv::Answer::Yes;
  }
  int shown = 0;

 private:
  QWidget* focus_;
};

TEST(CommentPopupWindow, TheFocusTheQuestionTakesCommitsNothingMore) {
  Window w;
  w.Online();
  auto box = std::make_unique<FocusTakingBox>(w.other);
  FocusTakingBox* question = box.get();
  std::unique_ptr<kv::MessageBoxService> previous = kv::setMessageBoxService(std::move(box));
  w.PendingEdit(2);
  w.Open(2, 0, 0);
  QTest::keyClicks(w.Edit(), L("note"));
  QTest::keyClick(w.Edit(), Qt::Key_Return);
  QApplication::processEvents();
  const std::unique_ptr<kv::MessageBoxService> mine = kv::setMessageBoxService(std::move(previous));
  EXPECT_EQ(question->shown, 1);
  EXPECT_EQ(w.Sent().size(), 1);
  EXPECT_EQ(w.grid().GetCmtLine(2)->GetRungComment(), L("note"));
  EXPECT_EQ(w.undo().GetCount(), 1);
  EXPECT_EQ(w.updates.size(), 1u);
  EXPECT_EQ(w.List(), w.Rebuilt());
}

// A comment the project file could not keep whole is refused when the
// popup commits: a character the code page lacks (named), by Enter or by
// the focus going elsewhere. Nothing is written, the project stays as it
// was, and the text stays in the popup, which says why, to be mended; the
// mended text is stored.
TEST(CommentPopupWindow, ACommentTheFileCannotKeepIsRefusedAndStaysToBeMended) {
  const QString won = QStringLiteral("\u20A9");
  const QString refusal = QStringLiteral("The character \"\u20A9\" (U+20A9) cannot be stored in the project file.");
  for (const bool byEnter : {true, false}) {
    for (const int kind : {0, 1}) {
      SCOPED_TRACE(::testing::Message() << (byEnter ? "Enter" : "focus lost") << ", kind " << kind);
      Window w;
      w.box.SetModified(0);
      const int line = kind == 0 ? 2 : 1;
      const int col = kind == 0 ? 0 : 39;
      const std::vector<BlockView> before = w.List();
      w.Open(line, col, kind);
      QInputMethodEvent composed;
      composed.setCommitString(L("pay ") + won + L("5"));
      QApplication::sendEvent(w.Edit(), &composed);
      EXPECT_EQ(w.Edit()->toPlainText(), L("pay ") + won + L("5"));
      if (byEnter) {
        QTest::keyClick(w.Edit(), Qt::Key_Return);
      } else {
        w.other->setFocus(Qt::MouseFocusReason);
      }
      QApplication::processEvents();
      EXPECT_TRUE(w.popup->isVisible());
      EXPECT_TRUE(w.popup->IsActive());
      EXPECT_TRUE(w.Edit()->hasFocus());
      EXPECT_EQ(kv::ShownRefusal(), refusal);
      if (byEnter) {
        EXPECT_TRUE(w.boxes.shown().empty());
      } else {
        ASSERT_EQ(w.boxes.shown().size(), 1u);
        EXPECT_EQ(w.boxes.shown()[0].text, refusal);
      }
      EXPECT_EQ(w.List(), before);
      EXPECT_EQ(kind == 0 ? w.grid().GetCmtLine(line)->GetRungComment() : w.Coil(line)->GetLineComment(), QString());
      EXPECT_EQ(w.box.IsModified(), 0);
      // Mended: stored.
      w.Edit()->SetText(L("pay 5"));
      QTest::keyClick(w.Edit(), Qt::Key_Return);
      QApplication::processEvents();
      EXPECT_FALSE(w.popup->isVisible());
      EXPECT_EQ(kind == 0 ? w.grid().GetCmtLine(line)->GetRungComment() : w.Coil(line)->GetLineComment(), L("pay 5"));
      EXPECT_EQ(w.box.IsModified(), 1);
    }
  }
}

// Typing past the comment's characters is not taken, and said by the edit.
TEST(CommentPopupWindow, TypingPastTheLimitIsSaid) {
  Window w;
  w.Open(1, 39, 1);
  QTest::keyClicks(w.Edit(), QString(24, QLatin1Char('a')));
  EXPECT_TRUE(kv::ShownRefusal().isEmpty());
  QTest::keyClicks(w.Edit(), L("b"));
  EXPECT_EQ(w.Edit()->toPlainText(), QString(24, QLatin1Char('a')));
  EXPECT_EQ(kv::ShownRefusal(),
            L("The comment is too long: it takes up to 24 characters (a line break counts two)."));
}

TEST(CommentPopupWindow, ClosingRepaintsTheEditorNowAndAgain100msLater) {
  Window w;
  PaintCounter counter;
  w.editor->viewport()->installEventFilter(&counter);
  w.Open(2, 0, 0);
  QTest::keyClicks(w.Edit(), L("note"));
  QApplication::processEvents();  // the paints of the typing
  counter.paints = 0;
  QTest::keyClick(w.Edit(), Qt::Key_Return);
  EXPECT_TRUE(w.popup->RepaintTimer().isActive());
  QApplication::processEvents();
  EXPECT_GE(counter.paints, 1);
  const int first = counter.paints;
  EXPECT_TRUE(QTest::qWaitFor([&w] { return !w.popup->RepaintTimer().isActive(); }, 30000));
  QApplication::processEvents();
  EXPECT_GT(counter.paints, first);
  w.editor->viewport()->removeEventFilter(&counter);
}

TEST(CommentPopupWindow, HideClosesWithoutWriting) {
  Window w;
  w.Open(2, 0, 0);
  QTest::keyClicks(w.Edit(), L("note"));
  w.popup->Hide();
  QApplication::processEvents();
  EXPECT_FALSE(w.popup->isVisible());
  EXPECT_FALSE(w.popup->IsActive());
  EXPECT_TRUE(w.editor->hasFocus());
  EXPECT_EQ(w.grid().GetCmtLine(2)->GetLineKind(), 0);
  EXPECT_TRUE(w.updates.empty());
}

}  // namespace
