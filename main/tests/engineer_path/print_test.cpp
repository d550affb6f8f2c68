// The engineer's path in print: a rung comment of two lines on paper.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

#include "ladder_editor/editor/VRKLadderEditor.h"
#include "main/shell/MainFrm.h"
#include "main/testing/engineer_path_support.h"
#include "main/testing/program_driver.h"
#include "platform/testing/test_support.h"

namespace {

using kv::testing::DialogDriver;
using kv::testing::ProgramDriver;
using kv::testing::WaitFor;

// A rung comment of two lines between two rungs, typed in the ladder
// (Ctrl+E, Ctrl+Enter between its lines), printed directly: the comment
// takes the two print rows its lines need, so the second rung follows it
// in the fourth row, and the PDF holds the cover page and one of ladder.
constexpr int kPrintDirectCommand = 57608;

TEST(EngineerPathPrint, ARungCommentOfTwoLinesGetsTheRowsItsLinesNeedOnPaper) {
  ProgramDriver program;
  ASSERT_TRUE(program.NewProject());
  DialogDriver dialogs;
  struct Rung {
    const char* contact;
    const char* coil;
  };
  for (const Rung rung : {Rung{"X0", "Y0"}, Rung{"X1", "Y1"}}) {
    ASSERT_TRUE(kv::testing::ClickBackIntoLadder(program));
    dialogs.Queue(DialogDriver::TypeAndOk(QStringLiteral("18040"), QString::fromLatin1(rung.contact)));
    program.Key(Qt::Key_F3);
    ASSERT_TRUE(dialogs.WaitUntilAnswered());
    ASSERT_TRUE(kv::testing::ClickBackIntoLadder(program));
    dialogs.Queue(DialogDriver::TypeAndOk(QStringLiteral("18040"), QString::fromLatin1(rung.coil)));
    program.Key(Qt::Key_F9);
    ASSERT_TRUE(dialogs.WaitUntilAnswered());
    ASSERT_TRUE(kv::testing::ClickBackIntoLadder(program));
    program.Key(Qt::Key_Down);
  }
  // The comment above the second rung.
  program.Key(Qt::Key_Up);
  program.Key(Qt::Key_Home);
  program.Key(Qt::CTRL | Qt::Key_E);
  ASSERT_TRUE(WaitFor([] { return qobject_cast<QPlainTextEdit*>(QApplication::focusWidget()) != nullptr; }));
  kv::testing::TypeText(QApplication::focusWidget(), QStringLiteral("pump start"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
  kv::testing::TypeText(QApplication::focusWidget(), QStringLiteral("when the tank is low"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  ASSERT_TRUE(kv::testing::ClickBackIntoLadder(program));
  ASSERT_EQ(program.InstructionList(),
            (QStringList{"LOAD X00000", "OUT Y00000", "; pump start\r\nwhen the tank is low", "LOAD X00001", "OUT Y00001",
                         "END"}));

  QTemporaryDir out;
  ASSERT_TRUE(out.isValid());
  const QString pdf = out.filePath(QStringLiteral("comment.pdf"));
  QPrinter* printer = program.Frame().GetPrinter();
  ASSERT_NE(printer, nullptr);
  printer->setOutputFormat(QPrinter::PdfFormat);
  printer->setOutputFileName(pdf);
  ASSERT_TRUE(kv::testing::Trigger(program, kPrintDirectCommand));
  ASSERT_TRUE(WaitFor([&] { return kv::testing::PdfPageCount(pdf) == 2; }));
  const QString keep = qEnvironmentVariable("KV_PRINT_COMMENT_DIR");
  if (!keep.isEmpty()) QFile::copy(pdf, keep + QStringLiteral("/program-comment.pdf"));
  const kv::LadderPrint& layout = program.LadderEditor()->PrintLayout();
  EXPECT_EQ(layout.FirstRow(), 0);
  // Rows 0 to 4: the first rung, the comment's two rows, the second rung
  // and the END line (its lines are rows 0 to 3 on the screen).
  EXPECT_EQ(layout.LastRow(), 4);
  EXPECT_EQ(layout.PageCount(), 1);
}

}  // namespace
