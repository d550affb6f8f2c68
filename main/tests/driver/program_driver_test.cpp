// The program driver itself: the assembled main window comes up active with
// a home of its own, a new project opens its program window with the ladder
// editor focused, keys reach the focused editor and modal dialogs are
// answered from the queue.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>

#include "ladder_editor/editor/VRKLadderEditor.h"
#include "main/shell/MainFrm.h"
#include "main/testing/program_driver.h"
#include "main/views/program_document.h"
#include "platform/settings.h"

namespace {

using kv::testing::DialogDriver;
using kv::testing::ProgramDriver;

TEST(ProgramDriverStart, TheProgramComesUpActiveWithAHomeOfItsOwn) {
  // Both are read before the driver exists, so the checks after the inner block show that its
  // destruction put them back.
  const QByteArray home = qgetenv("HOME");
  const QString settings = kv::settingsDirectory();
  {
    ProgramDriver program;
    EXPECT_EQ(QApplication::activeWindow(), &program.Frame());
    // The home is compared with symbolic links resolved, while the settings path below only has to
    // begin with Home() as given.
    EXPECT_EQ(QDir::homePath(), QDir(program.Home()).canonicalPath());
    EXPECT_TRUE(kv::settingsDirectory().startsWith(program.Home()));
    ASSERT_TRUE(program.NewProject(130, 'A'));
    EXPECT_EQ(program.ProgramWindow()->TabViews().size(), 4u);
    EXPECT_EQ(QApplication::focusWidget(), program.LadderEditor());
    EXPECT_EQ(program.CurrentTab(), 0);
    EXPECT_EQ(program.InstructionList(), QStringList{QStringLiteral("END")});
    EXPECT_EQ(program.CursorLine(), 0);
    EXPECT_EQ(program.CursorColumn(), 0);
    ASSERT_TRUE(program.FocusList());
    EXPECT_EQ(program.CurrentTab(), 1);
    ASSERT_TRUE(program.FocusLadder());
  }
  EXPECT_EQ(qgetenv("HOME"), home);
  EXPECT_EQ(kv::settingsDirectory(), settings);
}

TEST(ProgramDriverStart, KeysGoToTheFocusedEditor) {
  ProgramDriver program;
  ASSERT_TRUE(program.NewProject());
  program.Key(Qt::Key_Down);
  // The cursor cell holds the line in y and the column in x, so Down shows in y and Right in x.
  EXPECT_TRUE(kv::testing::WaitFor([&] { return program.LadderEditor()->GetCursorCell().y() == 1; }));
  program.Key(Qt::Key_Right);
  EXPECT_TRUE(kv::testing::WaitFor([&] { return program.LadderEditor()->GetCursorCell().x() == 1; }));
}

TEST(ProgramDriverDialogs, AnswersComeInOrderAndAnUnansweredDialogIsRejected) {
  ProgramDriver program;
  // The short limit keeps the second exec() brief, as that one ends only when the driver gives up
  // waiting.
  DialogDriver dialogs(200);
  // Queued first because exec() blocks until the dialog closes.
  dialogs.Queue(DialogDriver::TypeAndOk(QStringLiteral("7"), QStringLiteral("X0")));
  // Declared after the driver, so it is destroyed before its parent frame, which would otherwise
  // delete a stack object.
  QDialog dialog(&program.Frame());
  dialog.setWindowTitle(QStringLiteral("Probe"));
  auto* edit = new QLineEdit(&dialog);
  // The name matches the field given to TypeAndOk above.
  edit->setObjectName(QStringLiteral("7"));
  auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
  ok->setObjectName(QStringLiteral("1"));
  // Without a layout both children start at (0, 0), and the button would cover the edit.
  ok->move(0, 40);
  // A plain button closes nothing by itself; this link turns the click into Accepted.
  QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
  EXPECT_EQ(edit->text(), QStringLiteral("X0"));
  // Nothing queued: rejected after the wait.
  EXPECT_EQ(dialog.exec(), QDialog::Rejected);
  EXPECT_EQ(dialogs.Seen(), (QStringList{QStringLiteral("Probe"), QStringLiteral("unanswered: Probe")}));
  // Still true after the rejected dialog, since the one queued answer was used.
  EXPECT_TRUE(dialogs.WaitUntilAnswered());
}

}  // namespace
