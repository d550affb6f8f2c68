// Edits at the edges of the ladder's grid and of the program, through the
// program window: Insert Line over every line (Ctrl+A, Ctrl+L) and its
// undo, a copy of a whole program pasted into it, a block holding a rung
// comment and a line comment pasted on END, a rung comment added above a
// rung by the program container's own call, Escape in the comment popups,
// and Program Check on a file whose END is not its last instruction. After
// each, the ladder and the instruction list hold one program with END last,
// a save opens again without a message, and undo gives the start back.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

#include "ladder_editor/editor/VRKLadderEditor.h"
#include "ladder_editor/editor/VRKNmemonicEditor.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/model/VRKUndoManager.h"
#include "ladder_editor/testing/ladder_drawing.h"
#include "ladder_editor/testing/rung_power_flow.h"
#include "main/project/VRKDocEntity.h"
#include "main/project/VRKDocManager.h"
#include "main/project/VRKProjectCommands.h"
#include "main/shell/MainFrm.h"
#include "main/testing/engineer_path_support.h"
#include "main/testing/program_driver.h"
#include "main/testing/program_invariants.h"
#include "main/views/program_document.h"
#include "platform/testing/test_support.h"

namespace {

using kv::testing::DialogDriver;
using kv::testing::JoinLines;
using kv::testing::ProgramDriver;
using kv::testing::WaitFor;

// The instruction list with line comments and rung errors marked.
QStringList Computed(const CVRKDocEntity* project) { return kv::testing::InstructionListOf(project, true); }

class GridEdge : public ::testing::Test {
 protected:
  // One main window for the suite (its start-up is a good part of a case's
  // time); each case has a project of its own and closes it.
  static void SetUpTestSuite() { driver = new ProgramDriver; }
  static void TearDownTestSuite() {
    delete driver;
    driver = nullptr;
  }
  void SetUp() override {
    if (program.Frame().GetInsertMode() != 1) program.Frame().ToggleInsertMode();
    ASSERT_TRUE(program.NewProject());
    program.ProgramWindow()->OnTimer(CChildFrame::kActivateTimer);
  }
  void TearDown() override {
    while (program.Frame().GetDocManager().GetCount() > 0) {
      if (CVRKDocEntity* project = Project()) project->SetModified(0);
      kv::testing::ClickOnMainWindow(program);
      if (!kv::testing::Trigger(program, CVRKProjectCommands::kCloseProject)) break;
      WaitFor([&] { return program.Frame().GetDocManager().GetCount() == 0; });
    }
  }

  CVRKDocEntity* Project() const { return kv::testing::ActiveProject(program.Frame()); }
  CVRKLadderEntityContainer* Container() const { return Project()->GetProgramContainer(); }
  CVRKLadderCmtManager* Grid() const { return Container()->GetLadderCmtManager(); }

  // The centre of a view column of the line's first view row.
  QPoint At(int line, int viewColumn) const {
    const QPoint first = program.LadderCellCentre(line, 0);
    return first + QPoint(viewColumn * program.LadderEditor()->Geometry().LadderZoomWidth(), 0);
  }
  void Click(int line, int viewColumn, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::mouseClick(program.LadderEditor()->viewport(), Qt::LeftButton, modifiers, At(line, viewColumn));
  }
  int Width() const { return program.LadderEditor()->GetWorkAreaHCellCnt(); }

  void TypeIntoPopup(const QString& text) {
    ASSERT_TRUE(WaitFor([] { return qobject_cast<QPlainTextEdit*>(QApplication::focusWidget()) != nullptr; }));
    kv::testing::TypeText(QApplication::focusWidget(), text);
    program.Key(Qt::Key_Return);
    ASSERT_TRUE(kv::testing::ClickBackIntoLadder(program));
  }

  // END is the ladder's last thing and the list's last instruction, and
  // the list is what the ladder converts to.
  void ExpectOneProgram(const char* when) {
    SCOPED_TRACE(when);
    const int end = Grid()->GetEndLadderLineNo();
    ASSERT_GE(end, 0) << "the ladder has an END";
    for (int line = end + 1; line < Grid()->GetSize(); ++line) {
      ASSERT_EQ(Grid()->GetStartBlockLineNoForAnything(line), -1) << "something stands below END at line " << line;
      ASSERT_EQ(Grid()->IsRungComment(line), 0) << "a rung comment below END at line " << line;
    }
    const QStringList list = Computed(Project());
    ASSERT_FALSE(list.isEmpty());
    EXPECT_EQ(list.back(), QStringLiteral("END")) << JoinLines(list);
    EXPECT_EQ(list.count(QStringLiteral("END")), 1) << JoinLines(list);
    const QString fault = kv::testing::ProgramFault(Project());
    EXPECT_TRUE(fault.isEmpty()) << fault.toStdString() << "\n" << JoinLines(kv::testing::ProgramRungs(Project()));
  }

  // Saved under a new name, closed and opened again: no message, not
  // modified, the same program.
  void ExpectSavedAndOpenedAlike(const char* when) {
    SCOPED_TRACE(when);
    const QStringList list = Computed(Project());
    const QStringList ladder = kv::testing::LadderLines(Project());
    const QString path = dir.filePath(QStringLiteral("edge%1.kvp").arg(++saves));
    {
      DialogDriver dialogs(5000);
      dialogs.Queue(kv::testing::ChooseFile(path));
      ASSERT_TRUE(kv::testing::ClickBackIntoLadder(program));
      ASSERT_TRUE(kv::testing::Trigger(program, CVRKProjectCommands::kSaveProjectAs));
      ASSERT_TRUE(dialogs.WaitUntilAnswered());
    }
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(path) && Project() != nullptr && Project()->IsModified() == 0; }));
    const std::size_t shown = boxes.shown().size();
    ASSERT_TRUE(kv::testing::Trigger(program, CVRKProjectCommands::kCloseProject));
    ASSERT_TRUE(WaitFor([&] { return program.Frame().GetDocManager().GetCount() == 0; }));
    ASSERT_TRUE(kv::testing::OpenByKey(program, path));
    ASSERT_EQ(boxes.shown().size(), shown) << boxes.shown().back().text.toStdString();
    EXPECT_EQ(Project()->IsModified(), 0);
    EXPECT_EQ(Project()->ProgramPartsDisagreed(), 0);
    EXPECT_EQ(JoinLines(Computed(Project())), JoinLines(list));
    EXPECT_EQ(JoinLines(kv::testing::LadderLines(Project())), JoinLines(ladder));
    ASSERT_TRUE(kv::testing::ClickBackIntoLadder(program));
  }

  static ProgramDriver* driver;
  ProgramDriver& program = *driver;
  kv::testing::ScopedMessageBoxes boxes;
  QTemporaryDir dir;
  int saves = 0;
};

ProgramDriver* GridEdge::driver = nullptr;

// ---------------------------------------------------------------------------
// Insert Line over a selection of every line, and its undo.

TEST_F(GridEdge, InsertLineOverEveryLineKeepsTheProgramInTheGridAndUndoes) {
  ASSERT_TRUE(kv::testing::TypeIntoList(program, {"LOAD X0", "OUT Y0"}));
  const QStringList start = Computed(Project());
  const QStringList ladder = kv::testing::LadderLines(Project());
  ASSERT_TRUE(program.ClickLadderCell(0, 0));
  program.Key(Qt::CTRL | Qt::Key_A);
  program.Key(Qt::CTRL | Qt::Key_L);
  ASSERT_NO_FATAL_FAILURE(ExpectOneProgram("after Ctrl+A, Ctrl+L"));
  EXPECT_EQ(Grid()->GetEndLadderLineNo(), Grid()->GetSize() - 1) << "what fits went in";
  EXPECT_EQ(JoinLines(Computed(Project())), JoinLines(start));
  // The grid is full now: one more line is refused, nothing changes.
  const std::size_t shown = boxes.shown().size();
  const QStringList full = kv::testing::LadderLines(Project());
  program.Key(Qt::CTRL | Qt::Key_L);
  ASSERT_EQ(boxes.shown().size(), shown + 1);
  EXPECT_EQ(boxes.shown().back().text, kv::testing::CatalogueText(7306));
  EXPECT_EQ(JoinLines(kv::testing::LadderLines(Project())), JoinLines(full));
  // Undo takes the lines out again.
  program.Key(Qt::CTRL | Qt::Key_Z);
  EXPECT_EQ(JoinLines(Computed(Project())), JoinLines(start));
  EXPECT_EQ(JoinLines(kv::testing::LadderLines(Project())), JoinLines(ladder));
  ASSERT_NO_FATAL_FAILURE(ExpectOneProgram("after the undo"));
  ASSERT_NO_FATAL_FAILURE(ExpectSavedAndOpenedAlike("the program undone"));
}

// The grid filled by Insert Line over every line: an edit of the
// instruction list whose rungs would need another line (a row typed into a
// rung or in front of END, in insert and in overwrite mode, rows pasted, a
// row deleted that splits a rung, a new rung comment), and a new rung
// comment above a rung in the ladder, is refused as one more Insert Line
// is, and leaves the ladder, the list and the undo stack as they were. A
// rung comment changed in place needs no line and goes in.
TEST_F(GridEdge, EditsNeedingALineOfAFullGridAreRefused) {
  ASSERT_TRUE(kv::testing::ClickBackIntoList(program));
  program.Key(Qt::Key_Home);
  program.Key(Qt::CTRL | Qt::Key_E);
  ASSERT_TRUE(WaitFor([] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr; }));
  program.Type(QStringLiteral("tank"));
  program.Key(Qt::Key_Return);
  ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == program.ListEditor(); }));
  ASSERT_TRUE(kv::testing::TypeIntoList(program, {"LOAD X0", "OUT Y0", "LOAD X1", "LOAD X2", "ANDL"}));
  const QStringList start = Computed(Project());
  ASSERT_EQ(JoinLines(start), JoinLines({"; tank", "LOAD X00000", "OUT Y00000", "LOAD X00001 !",
                                         "LOAD X00002 !", "ANDL !", "END"}));
  const QStringList ladder = kv::testing::LadderLines(Project());
  ASSERT_TRUE(program.ClickLadderCell(0, 0));
  program.Key(Qt::CTRL | Qt::Key_A);
  program.Key(Qt::CTRL | Qt::Key_L);
  ASSERT_EQ(Grid()->GetEndLadderLineNo(), Grid()->GetSize() - 1) << "the grid is full";
  ASSERT_EQ(Grid()->GetFreeLineCount(), 0);
  const QStringList full = kv::testing::LadderLines(Project());

  // The list's cursor on a row, and a band of rows more below it.
  const auto rows = [this](int first, int more) {
    ASSERT_TRUE(kv::testing::ClickBackIntoList(program));
    program.Key(Qt::Key_Home);
    for (int i = 0; i < first; ++i) program.Key(Qt::Key_Down);
    for (int i = 0; i < more; ++i) program.Key(Qt::SHIFT | Qt::Key_Down);
  };
  // Enter on the row, the text, Enter.
  const auto type = [this, &rows](int row, const char* text) {
    ASSERT_NO_FATAL_FAILURE(rows(row, 0));
    program.Key(Qt::Key_Return);
    ASSERT_TRUE(WaitFor([] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr; }));
    qobject_cast<QLineEdit*>(QApplication::focusWidget())->selectAll();
    program.Type(QString::fromLatin1(text));
    program.Key(Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()) == nullptr; }));
  };
  const auto rungComment = [this, &rows](int row, const char* text) {
    ASSERT_NO_FATAL_FAILURE(rows(row, 0));
    program.Key(Qt::CTRL | Qt::Key_E);
    ASSERT_TRUE(WaitFor([] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr; }));
    qobject_cast<QLineEdit*>(QApplication::focusWidget())->selectAll();
    program.Type(QString::fromLatin1(text));
    program.Key(Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()) == nullptr; }));
  };
  struct Case {
    const char* what;
    std::function<void()> edit;
  };
  const std::vector<Case> cases = {
      {"a row typed into a rung", [&] { type(2, "OR X3"); }},
      {"a rung typed in front of END", [&] { type(6, "LOAD X3"); }},
      {"a box typed in front of a coil", [&] { type(2, "TON T0 10"); }},
      {"a coil typed over with a contact in overwrite mode",
       [&] {
         program.Frame().ToggleInsertMode();
         type(2, "OR X3");
         program.Frame().ToggleInsertMode();
       }},
      {"a rung's rows pasted in front of it",
       [&] {
         ASSERT_NO_FATAL_FAILURE(rows(1, 1));
         program.Key(Qt::CTRL | Qt::Key_C);
         ASSERT_NO_FATAL_FAILURE(rows(1, 0));
         program.Key(Qt::CTRL | Qt::Key_V);
       }},
      {"the join of two rows deleted", [&] {
         ASSERT_NO_FATAL_FAILURE(rows(5, 0));
         program.Key(Qt::Key_Delete);
       }},
      {"the join of two rows cut", [&] {
         ASSERT_NO_FATAL_FAILURE(rows(5, 0));
         program.Key(Qt::CTRL | Qt::Key_X);
       }},
      {"a new rung comment", [&] { rungComment(3, "second"); }},
      {"a new rung comment above a rung, by Ctrl+E in the ladder",
       [&] {
         int rung = 0;
         while (rung < Grid()->GetSize() && Grid()->IsRungComment(rung) == 0) ++rung;
         ASSERT_TRUE(kv::testing::ClickBackIntoLadder(program));
         ASSERT_TRUE(program.ClickLadderCell(rung + 1, 0));
         program.Key(Qt::CTRL | Qt::Key_E);
       }},
  };
  CVRKUndoManager* undo = Container()->GetUndoManager();
  const int records = undo->GetCount();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t shown = boxes.shown().size();
    ASSERT_NO_FATAL_FAILURE(c.edit());
    ASSERT_EQ(boxes.shown().size(), shown + 1) << "the edit is refused";
    EXPECT_EQ(boxes.shown().back().text, kv::testing::CatalogueText(7306));
    EXPECT_EQ(JoinLines(Computed(Project())), JoinLines(start));
    // (Eight thousand lines: compared, not printed.)
    EXPECT_TRUE(kv::testing::LadderLines(Project()) == full) << "the ladder changed";
    EXPECT_EQ(undo->GetCount(), records) << "nothing to undo";
    ASSERT_NO_FATAL_FAILURE(ExpectOneProgram("after the refusal"));
  }
  // The comment there changed in place.
  const std::size_t shown = boxes.shown().size();
  ASSERT_NO_FATAL_FAILURE(rungComment(0, "pump"));
  EXPECT_EQ(boxes.shown().size(), shown);
  QStringList changed = start;
  changed[0] = QStringLiteral("; pump");
  EXPECT_EQ(JoinLines(Computed(Project())), JoinLines(changed));
  ASSERT_NO_FATAL_FAILURE(ExpectOneProgram("after the comment changed"));
  // Undo takes the comment back, then the lines out.
  ASSERT_TRUE(kv::testing::ClickBackIntoList(program));
  program.Key(Qt::CTRL | Qt::Key_Z);
  EXPECT_EQ(JoinLines(Computed(Project())), JoinLines(start));
  ASSERT_TRUE(kv::testing::ClickBackIntoLadder(program));
  program.Key(Qt::CTRL | Qt::Key_Z);
  EXPECT_EQ(JoinLines(Computed(Project())), JoinLines(start));
  EXPECT_TRUE(kv::testing::LadderLines(Project()) == ladder) << "the ladder is not the one the lines went into";
  ASSERT_NO_FATAL_FAILURE(ExpectOneProgram("after the undo"));
  ASSERT_NO_FATAL_FAILURE(ExpectSavedAndOpenedAlike("the program undone"));
}

// A user doubles a program: Ctrl+A, Ctrl+C, Ctrl+L, a click on line 0,
// Ctrl+V. The lines the copy needs are not there any more: the paste is
// refused and changes nothing; undo then takes the inserted lines out.
// (Whole lines go in before the target line in either insert mode.)
TEST_F(GridEdge, AProgramCopiedIntoLinesInsertedOverEveryLineStaysInTheGrid) {
  ASSERT_TRUE(kv::testing::TypeIntoList(program, {"LOAD X0", "OUT Y0", "LOAD X1", "OUT Y1"}));
  const QStringList start = Computed(Project());
  const QStringList ladder = kv::testing::LadderLines(Project());
  for (const int insertMode : {1, 0}) {
    SCOPED_TRACE(insertMode == 1 ? "insert mode" : "overwrite mode");
    if (program.Frame().GetInsertMode() != insertMode) program.Frame().ToggleInsertMode();
    ASSERT_TRUE(program.ClickLadderCell(0, 0));
    program.Key(Qt::CTRL | Qt::Key_A);
    program.Key(Qt::CTRL | Qt::Key_C);
    program.Key(Qt::CTRL | Qt::Key_L);
    ASSERT_NO_FATAL_FAILURE(ExpectOneProgram("after the lines went in"));
    const QStringList inserted = kv::testing::LadderLines(Project());
    ASSERT_TRUE(program.ClickLadderCell(0, 0));
    program.UpdateCommandStates();
    const std::size_t shown = boxes.shown().size();
    program.Key(Qt::CTRL | Qt::Key_V);
    ASSERT_EQ(boxes.shown().size(), shown + 1) << "the paste is refused";
    EXPECT_EQ(boxes.shown().back().text, QStringLiteral("It is unable to move."));
    ASSERT_NO_FATAL_FAILURE(ExpectOneProgram("after the refused paste"));
    EXPECT_EQ(JoinLines(Computed(Project())), JoinLines(start));
    EXPECT_EQ(JoinLines(kv::testing::LadderLines(Project())), JoinLines(inserted));
    program.Key(Qt::CTRL | Qt::Key_Z);
    ASSERT_NO_FATAL_FAILURE(ExpectOneProgram("after the undo"));
    EXPECT_EQ(JoinLines(Computed(Project())), JoinLines(start));
    EXPECT_EQ(JoinLines(kv::testing::LadderLines(Project())), JoinLines(ladder));
  }
  // With room for it the copy goes in before the first line.
  ASSERT_TRUE(program.ClickLadderCell(0, 0));
  program.Key(Qt::CTRL | Qt::Key_A);
  program.Key(Qt::CTRL | Qt::Key_C);
  ASSERT_TRUE(program.ClickLadderCell(0, 0));
  program.UpdateCommandStates();
  program.Key(Qt::CTRL | Qt::Key_V);
  ASSERT_NO_FATAL_FAILURE(ExpectOneProgram("after the paste"));
  const QStringList body = start.mid(0, start.size() - 1);
  EXPECT_EQ(JoinLines(Computed(Project())), JoinLines(body + body + QStringList{"END"}));
  ASSERT_NO_FATAL_FAILURE(ExpectSavedAndOpenedAlike("the program doubled"));
}

// ---------------------------------------------------------------------------
// A block of a rung comment and its rung copied and pasted on END, in
// insert and in overwrite mode: copied as whole lines (the band up to the
// work area's last column) it goes in before END; copied as cells with the
// line-comment column (the band reaching the comment area) it would land
// below END and is refused, as a plain rung pasted on END is.

TEST_F(GridEdge, ABlockPastedOnEndGoesInBeforeItOrIsRefused) {
  ASSERT_TRUE(kv::testing::TypeIntoList(program, {"LOAD X1", "OR X2", "AND X3", "OUT Y1"}));
  ASSERT_TRUE(program.ClickLadderCell(0, 0));
  program.Key(Qt::CTRL | Qt::Key_E);
  ASSERT_NO_FATAL_FAILURE(TypeIntoPopup(QStringLiteral("pump start")));
  QTest::mouseDClick(program.LadderEditor()->viewport(), Qt::LeftButton, {}, At(1, Width()));
  ASSERT_NO_FATAL_FAILURE(TypeIntoPopup(QStringLiteral("motor")));
  const QStringList start = Computed(Project());
  ASSERT_EQ(JoinLines(start),
            JoinLines({"; pump start", "LOAD X00001", "OR X00002", "AND X00003", "OUT Y00001 // motor", "END"}));
  const QStringList body = start.mid(0, start.size() - 1);
  const int endLine = Grid()->GetEndLadderLineNo();
  for (const int insertMode : {1, 0}) {
    for (const int lastColumn : {Width() - 1, Width(), Width() + 1}) {
      const bool wholeLines = lastColumn == Width() - 1;
      SCOPED_TRACE(std::string(insertMode == 1 ? "insert mode" : "overwrite mode") + ", the band up to column " +
                   std::to_string(lastColumn));
      if (program.Frame().GetInsertMode() != insertMode) program.Frame().ToggleInsertMode();
      Click(0, 0);
      Click(2, lastColumn, Qt::ShiftModifier);
      program.UpdateCommandStates();
      program.Key(Qt::CTRL | Qt::Key_C);
      Click(endLine, 0);
      program.UpdateCommandStates();
      const std::size_t shown = boxes.shown().size();
      program.Key(Qt::CTRL | Qt::Key_V);
      ASSERT_NO_FATAL_FAILURE(ExpectOneProgram("after the paste on END"));
      if (!wholeLines) {
        ASSERT_EQ(boxes.shown().size(), shown + 1) << "the paste is refused";
        EXPECT_EQ(boxes.shown().back().text, QStringLiteral("It is unable to move."));
        EXPECT_EQ(JoinLines(Computed(Project())), JoinLines(start));
        continue;
      }
      EXPECT_EQ(boxes.shown().size(), shown);
      EXPECT_EQ(JoinLines(Computed(Project())), JoinLines(body + body + QStringList{"END"}));
      program.Key(Qt::CTRL | Qt::Key_Z);
      ASSERT_EQ(JoinLines(Computed(Project())), JoinLines(start)) << "the paste undone";
      ASSERT_NO_FATAL_FAILURE(ExpectOneProgram("after the undo"));
    }
  }
  ASSERT_NO_FATAL_FAILURE(ExpectSavedAndOpenedAlike("after the pastes"));
}

// ---------------------------------------------------------------------------
// A rung comment above the second of two one-line rungs: by the program
// container's call (as the comment popup and the list's replace make it)
// and by Ctrl+E.

TEST_F(GridEdge, ARungCommentAboveTheSecondRungKeepsTheListInStep) {
  ASSERT_TRUE(kv::testing::TypeIntoList(program, {"LOAD X0", "OUT Y0", "LOAD X1", "OUT Y1", "LOAD X2", "OUT Y2"}));
  ASSERT_EQ(Container()->AddRungComment(1, QStringLiteral("second"), 2), 1);
  EXPECT_EQ(JoinLines(Computed(Project())), JoinLines({"LOAD X00000", "OUT Y00000", "; second", "LOAD X00001",
                                                       "OUT Y00001", "LOAD X00002", "OUT Y00002", "END"}));
  ASSERT_NO_FATAL_FAILURE(ExpectOneProgram("after the container's call"));
  // Through the window, Ctrl+E on the third rung, now at line 3.
  ASSERT_TRUE(program.ClickLadderCell(3, 0));
  program.Key(Qt::CTRL | Qt::Key_E);
  ASSERT_NO_FATAL_FAILURE(TypeIntoPopup(QStringLiteral("third")));
  EXPECT_EQ(JoinLines(Computed(Project())), JoinLines({"LOAD X00000", "OUT Y00000", "; second", "LOAD X00001",
                                                       "OUT Y00001", "; third", "LOAD X00002", "OUT Y00002", "END"}));
  ASSERT_NO_FATAL_FAILURE(ExpectOneProgram("after Ctrl+E"));
  ASSERT_NO_FATAL_FAILURE(ExpectSavedAndOpenedAlike("both comments saved"));
}

// ---------------------------------------------------------------------------
// Escape closes a comment popup and changes nothing, also with a text the
// project file cannot keep.

TEST_F(GridEdge, EscapeClosesTheCommentPopupsWithoutAChange) {
  ASSERT_TRUE(kv::testing::TypeIntoList(program, {"LOAD X0", "OUT Y0", "LOAD X1", "OUT Y1"}));
  ASSERT_TRUE(program.ClickLadderCell(0, 0));
  program.Key(Qt::CTRL | Qt::Key_E);
  ASSERT_NO_FATAL_FAILURE(TypeIntoPopup(QStringLiteral("kept")));
  QTest::mouseDClick(program.LadderEditor()->viewport(), Qt::LeftButton, {}, At(1, Width()));
  ASSERT_NO_FATAL_FAILURE(TypeIntoPopup(QStringLiteral("coil")));
  Project()->SetModified(0);
  const QStringList start = Computed(Project());
  ASSERT_EQ(JoinLines(start),
            JoinLines({"; kept", "LOAD X00000", "OUT Y00000 // coil", "LOAD X00001", "OUT Y00001", "END"}));
  struct Case {
    const char* what;
    std::function<void()> open;
    QString typed;
  };
  const std::vector<Case> cases = {
      {"the rung comment of a comment line", [&] { ASSERT_TRUE(program.ClickLadderCell(0, 0)); program.Key(Qt::CTRL | Qt::Key_E); },
       QStringLiteral(" more")},
      {"a new rung comment above the second rung",
       [&] { ASSERT_TRUE(program.ClickLadderCell(2, 0)); program.Key(Qt::CTRL | Qt::Key_E); }, QStringLiteral("new")},
      {"the line comment", [&] { QTest::mouseDClick(program.LadderEditor()->viewport(), Qt::LeftButton, {}, At(1, Width())); },
       QStringLiteral(" more")},
      {"a text the code page lacks", [&] { ASSERT_TRUE(program.ClickLadderCell(0, 0)); program.Key(Qt::CTRL | Qt::Key_E); },
       QString::fromUtf8("\xF0\x9F\x98\x80")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t shown = boxes.shown().size();
    ASSERT_NO_FATAL_FAILURE(c.open());
    ASSERT_TRUE(WaitFor([] { return qobject_cast<QPlainTextEdit*>(QApplication::focusWidget()) != nullptr; }));
    QWidget* edit = QApplication::focusWidget();
    kv::testing::TypeText(edit, c.typed);
    program.Key(Qt::Key_Escape);
    EXPECT_TRUE(WaitFor([&] { return !edit->isVisible(); })) << "Escape closes the popup";
    EXPECT_TRUE(WaitFor([&] { return QApplication::focusWidget() == program.LadderEditor(); }));
    // Nothing written, nothing to undo, not modified.
    EXPECT_EQ(JoinLines(Computed(Project())), JoinLines(start));
    EXPECT_EQ(Project()->IsModified(), 0);
    EXPECT_EQ(boxes.shown().size(), shown);
    ASSERT_TRUE(kv::testing::ClickBackIntoLadder(program));
  }
  program.Key(Qt::CTRL | Qt::Key_Z);
  EXPECT_EQ(JoinLines(Computed(Project())), JoinLines({"; kept", "LOAD X00000", "OUT Y00000", "LOAD X00001", "OUT Y00001", "END"}))
      << "the last undo takes the line comment typed before back, not an Escape";
}

// A comment popup the user leaves by saving (the Save As dialog takes the
// focus) commits as the focus goes; a text left as it was writes nothing,
// and the saved project stays unmodified.
TEST_F(GridEdge, ACommentPopupLeftUnchangedBySavingChangesNothing) {
  ASSERT_TRUE(kv::testing::TypeIntoList(program, {"LOAD X0", "OUT Y0"}));
  ASSERT_TRUE(program.ClickLadderCell(0, 0));
  program.Key(Qt::CTRL | Qt::Key_E);
  ASSERT_NO_FATAL_FAILURE(TypeIntoPopup(QStringLiteral("kept")));
  ASSERT_TRUE(program.ClickLadderCell(0, 0));
  program.Key(Qt::CTRL | Qt::Key_E);
  ASSERT_TRUE(WaitFor([] { return qobject_cast<QPlainTextEdit*>(QApplication::focusWidget()) != nullptr; }));
  const QString path = dir.filePath(QStringLiteral("left.kvp"));
  {
    DialogDriver dialogs(5000);
    dialogs.Queue(kv::testing::ChooseFile(path));
    ASSERT_TRUE(kv::testing::Trigger(program, CVRKProjectCommands::kSaveProjectAs));
    ASSERT_TRUE(dialogs.WaitUntilAnswered());
  }
  ASSERT_TRUE(WaitFor([&] { return QFile::exists(path); }));
  // The popup's commit, posted when its edit lost the focus, has run.
  ASSERT_TRUE(WaitFor([] { return qobject_cast<QPlainTextEdit*>(QApplication::focusWidget()) == nullptr; }));
  QApplication::processEvents();
  EXPECT_EQ(Project()->IsModified(), 0);
  EXPECT_EQ(JoinLines(Computed(Project())), JoinLines({"; kept", "LOAD X00000", "OUT Y00000", "END"}));
}

// ---------------------------------------------------------------------------
// Program Check reports a rung below END, as a file from an earlier build
// may hold one.

TEST_F(GridEdge, ProgramCheckReportsARungAfterEnd) {
  ASSERT_TRUE(kv::testing::TypeIntoList(program, {"LOAD X0", "OUT Y0"}));
  kv::testing::ClearOutputForTest(program.Frame());
  ASSERT_TRUE(kv::testing::Trigger(program, 32918));
  EXPECT_TRUE(kv::testing::OutputContaining(program.Frame(), QStringLiteral("(Error)")).isEmpty())
      << JoinLines(kv::testing::OutputLines(program.Frame()));
  // A rung drawn below END, and the list made from the whole ladder.
  const int end = Grid()->GetEndLadderLineNo();
  const kv::testing::LadderDrawing drawn = kv::testing::DrawLadder(*Grid(), end + 1, {"C:X0001 ~ O:Y0001"});
  ASSERT_TRUE(drawn.ok) << drawn.error.toStdString();
  ASSERT_TRUE(kv::testing::BindNamedCells(*Grid(), end + 1, end + 1, *Container()->GetDeviceContainer()));
  Grid()->RefreshLineColNumber();
  Container()->GetLadderCmtNMManager()->AllRefreshRealNmemonic();
  Project()->SetModified(1);
  const QString path = dir.filePath(QStringLiteral("after_end.kvp"));
  {
    DialogDriver dialogs(5000);
    dialogs.Queue(kv::testing::ChooseFile(path));
    ASSERT_TRUE(kv::testing::Trigger(program, CVRKProjectCommands::kSaveProjectAs));
    ASSERT_TRUE(dialogs.WaitUntilAnswered());
  }
  ASSERT_TRUE(kv::testing::Trigger(program, CVRKProjectCommands::kCloseProject));
  ASSERT_TRUE(WaitFor([&] { return program.Frame().GetDocManager().GetCount() == 0; }));
  ASSERT_TRUE(kv::testing::OpenByKey(program, path));
  EXPECT_EQ(JoinLines(Computed(Project())), JoinLines({"LOAD X00000", "OUT Y00000", "END", "LOAD X00001", "OUT Y00001"}));
  ASSERT_TRUE(kv::testing::ClickBackIntoLadder(program));
  kv::testing::ClearOutputForTest(program.Frame());
  ASSERT_TRUE(kv::testing::Trigger(program, 32918));
  const QStringList errors = kv::testing::OutputContaining(program.Frame(), QStringLiteral("(Error)"));
  ASSERT_EQ(errors.size(), 1) << JoinLines(kv::testing::OutputLines(program.Frame()));
  EXPECT_TRUE(errors.front().contains(QStringLiteral("after END"))) << errors.front().toStdString();
}

}  // namespace
