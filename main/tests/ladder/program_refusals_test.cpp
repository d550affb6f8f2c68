// A command the program refuses with a message changes nothing: on a saved
// project, each refusal a user meets in the program window (the ladder's
// keys, its clipboard commands, a band run into END, the instruction
// list's own refusals) shows its message and leaves the program, its
// instruction list, the project's modified flag and the window titles as
// they were.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

#include "ladder_editor/editor/VRKLadderEditor.h"
#include "ladder_editor/editor/VRKNmemonicEditor.h"
#include "main/project/VRKDocEntity.h"
#include "main/project/VRKDocManager.h"
#include "main/shell/LogoMdi.h"
#include "main/shell/MainFrm.h"
#include "main/testing/engineer_path_support.h"
#include "main/testing/program_driver.h"
#include "main/views/program_document.h"
#include "platform/testing/test_support.h"

namespace {

using kv::testing::DialogDriver;
using kv::testing::ProgramDriver;
using kv::testing::WaitFor;

class RefusedCommand : public ::testing::Test {
 public:
  CVRKDocEntity* Project() const { return kv::testing::ActiveProject(program.Frame()); }

  // Rows typed into the instruction list in front of END.
  bool TypeRows(const QStringList& rows) { return kv::testing::TypeIntoList(program, rows); }

  // Clicks the ladder at a view column of the line's first view row.
  bool Click(int line, int viewColumn, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const QPoint first = program.LadderCellCentre(line, 0);
    if (first.x() < 0) return false;
    const int width = program.LadderEditor()->Geometry().LadderZoomWidth();
    QTest::mouseClick(program.LadderEditor()->viewport(), Qt::LeftButton, modifiers,
                      first + QPoint(viewColumn * width, 0));
    return true;
  }

  // Save As into the test's folder: the project is saved and unmodified.
  bool SaveAs() {
    DialogDriver dialogs(5000);
    dialogs.Queue(kv::testing::ChooseFile(dir.filePath(QStringLiteral("refusals%1.kvp").arg(++saves))));
    if (!kv::testing::ClickBackIntoLadder(program)) return false;
    program.Key(Qt::CTRL | Qt::Key_S);
    return dialogs.WaitUntilAnswered() && WaitFor([&] { return Project() != nullptr && Project()->IsModified() == 0; });
  }

  QStringList Titles() const {
    QStringList titles;
    for (QMdiSubWindow* window : program.Frame().logoWindow()->subWindowList()) titles << window->windowTitle();
    return titles;
  }

  // The refusal's box is the program's own, answered with OK as a user
  // does (its event loop runs while it is up); its text is noted.
  std::vector<QString> shown;
  void AnswerBoxes(DialogDriver& dialogs, int count) {
    for (int i = 0; i < count; ++i) {
      dialogs.Queue([this](QDialog& dialog) {
        auto* box = qobject_cast<QMessageBox*>(&dialog);
        shown.push_back(box != nullptr ? box->text() : QStringLiteral("dialog: ") + dialog.windowTitle());
        // What the frame's timer does while the box is up.
        program.UpdateCommandStates();
        DialogDriver::PressOk(dialog);
      });
    }
  }

  ProgramDriver program{ProgramDriver::Options{true}};
  QTemporaryDir dir;
  int saves = 0;
};

struct Refusal {
  const char* what;
  QStringList rows;                                  // typed into the list
  std::function<void(RefusedCommand&)> before;       // the cursor, a selection
  std::function<void(RefusedCommand&)> refused;      // the refused command
  const char* message;                               // the start of the box's text
};

// Each refusal on a saved project, with and without the Variable/Comment
// window open beside the program window.
TEST_F(RefusedCommand, LeavesTheProgramAndTheModifiedFlagAsTheyWere) {
  const QStringList counter{"LOAD X2", "LOAD X3", "CTU C0 10"};
  const QStringList orRung{"LOAD X0", "OR X1", "OUT Y0"};
  const std::vector<Refusal> refusals = {
      {"Ctrl+E on the second line of a counter box", counter,
       [](RefusedCommand& t) { ASSERT_TRUE(t.Click(1, 3)); },
       [](RefusedCommand& t) { t.program.Key(Qt::CTRL | Qt::Key_E); },
       "A rung comment cannot be entered above this line."},
      {"Ctrl+E on the second line of an OR rung", orRung,
       [](RefusedCommand& t) { ASSERT_TRUE(t.Click(1, 0)); },
       [](RefusedCommand& t) { t.program.Key(Qt::CTRL | Qt::Key_E); },
       "A rung comment cannot be entered above this line."},
      {"Delete Line on the second line of a counter box", counter,
       [](RefusedCommand& t) { ASSERT_TRUE(t.Click(1, 3)); },
       [](RefusedCommand& t) { t.program.Key(Qt::CTRL | Qt::Key_D); },
       "The line range cuts an instruction box of several lines."},
      {"Insert Line on the second line of a counter box", counter,
       [](RefusedCommand& t) { ASSERT_TRUE(t.Click(1, 3)); },
       [](RefusedCommand& t) { t.program.Key(Qt::CTRL | Qt::Key_L); },
       "Lines cannot go inside an instruction box of several lines."},
      {"Copy of whole lines that cut a counter box", counter,
       [](RefusedCommand& t) {
         ASSERT_TRUE(t.Click(1, 0));
         ASSERT_TRUE(t.Click(1, t.program.LadderEditor()->GetWorkAreaHCellCnt() - 1, Qt::ShiftModifier));
       },
       [](RefusedCommand& t) { t.program.Key(Qt::CTRL | Qt::Key_C); },
       "The line range to copy cuts an instruction box of several lines."},
      {"a band run into the END line", orRung,
       [](RefusedCommand& t) { ASSERT_TRUE(t.Click(0, t.program.LadderEditor()->GetWorkAreaHCellCnt() - 1)); },
       [](RefusedCommand& t) {
         ASSERT_TRUE(t.Click(2, t.program.LadderEditor()->GetWorkAreaHCellCnt() - 1, Qt::ShiftModifier));
       },
       "The selection cannot run into the END line."},
      {"a vertical link drawn in the output column", orRung,
       [](RefusedCommand& t) { ASSERT_TRUE(t.Click(0, t.program.LadderEditor()->GetWorkAreaHCellCnt() - 1)); },
       [](RefusedCommand& t) { t.program.Key(Qt::Key_F6); },
       "It is unable to input in output location."},
      {"a second END typed into the list", orRung,
       [](RefusedCommand& t) { ASSERT_TRUE(kv::testing::ClickBackIntoList(t.program)); },
       [](RefusedCommand& t) {
         t.program.Key(Qt::Key_Home);
         t.program.Key(Qt::Key_Return);
         ASSERT_TRUE(WaitFor([] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr; }));
         t.program.Type(QStringLiteral("END"));
         t.program.Key(Qt::Key_Return);
       },
       "The program already ends with END."},
  };
  for (const bool variableWindow : {false, true}) {
    for (const Refusal& r : refusals) {
      SCOPED_TRACE(std::string(r.what) + (variableWindow ? ", the Variable/Comment window open" : ""));
      ASSERT_TRUE(program.NewProject());
      CChildFrame* programWindow = program.ProgramWindow();
      ASSERT_TRUE(TypeRows(r.rows));
      ASSERT_TRUE(SaveAs());
      if (variableWindow) {
        ASSERT_EQ(program.Frame().OpenProjectDocument(Project()->GetProjectID(), CVRKDocManager::kVariable), 1);
        program.Frame().ActivateChild(programWindow);
        ASSERT_TRUE(WaitFor([&] { return program.ProgramWindow() == programWindow; }));
        ASSERT_TRUE(kv::testing::ClickBackIntoLadder(program));
      }
      ASSERT_NO_FATAL_FAILURE(r.before(*this));
      const QStringList list = program.InstructionList();
      const QStringList titles = Titles();
      ASSERT_FALSE(titles.join(QString()).contains(QLatin1Char('*'))) << titles.join(QLatin1Char('\n')).toStdString();
      shown.clear();
      {
        DialogDriver dialogs(3000);
        AnswerBoxes(dialogs, 1);
        program.UpdateCommandStates();
        ASSERT_NO_FATAL_FAILURE(r.refused(*this));
        EXPECT_TRUE(dialogs.WaitUntilAnswered());
      }
      QApplication::processEvents();
      ASSERT_EQ(shown.size(), 1u) << "one box says why";
      EXPECT_TRUE(shown.back().startsWith(QLatin1String(r.message))) << shown.back().toStdString();
      EXPECT_EQ(program.InstructionList(), list);
      EXPECT_EQ(Project()->IsModified(), 0);
      // What the frame's timer shows afterwards.
      program.UpdateCommandStates();
      QApplication::processEvents();
      EXPECT_EQ(Titles(), titles);
      EXPECT_EQ(Project()->IsModified(), 0);
      // Twice over: a second try is refused alike.
      ASSERT_TRUE(kv::testing::ClickBackIntoLadder(program));
      ASSERT_NO_FATAL_FAILURE(r.before(*this));
      {
        DialogDriver dialogs(3000);
        AnswerBoxes(dialogs, 1);
        program.UpdateCommandStates();
        ASSERT_NO_FATAL_FAILURE(r.refused(*this));
        EXPECT_TRUE(dialogs.WaitUntilAnswered());
      }
      QApplication::processEvents();
      EXPECT_EQ(shown.size(), 2u);
      EXPECT_EQ(program.InstructionList(), list);
      EXPECT_EQ(Project()->IsModified(), 0);
      EXPECT_EQ(Titles(), titles);
      // Closed without a question.
      {
        DialogDriver dialogs(3000);
        ASSERT_TRUE(kv::testing::Trigger(program, 32907));
        ASSERT_TRUE(WaitFor([&] { return program.Frame().GetDocManager().GetCount() == 0; }));
        EXPECT_TRUE(dialogs.Seen().isEmpty()) << dialogs.Seen().join(QLatin1Char('\n')).toStdString();
      }
    }
  }
}

}  // namespace
