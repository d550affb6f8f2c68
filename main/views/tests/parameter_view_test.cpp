// The parameter window's tab view over a scripted parameter library: opening,
// its failures, the close check, re-reading, the motion questions and the
// print lines.

#include <gtest/gtest.h>

#include <QFile>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

#include "foundation/messages/VRKMessageStr.h"
#include "ladder_editor/testing/recording_painter.h"
#include "main/project/VRKKelvarionMessages.h"
#include "main/views/parameter_view.h"
#include "main/views/testing/scripted_param_library.h"
#include "platform/testing/test_support.h"

namespace {

using kv::testing::ParamLibraryScript;
using kv::testing::ScopedMainWindow;
using kv::testing::ScopedMessageBoxes;
using Log = std::vector<std::string>;

// Fetches the wording from the message table by id, so the box checks compare with the table's own
// text instead of a copy that would go stale when the wording changes.
QString ParamViewMessage(int id) {
  QString text;
  CVRKMessageStr().VRKGetMessage(text, id);
  return text;
}

class ParamView : public ::testing::Test {
 protected:
  // The script is shared state, not a copy: the tests change it through this pointer after the
  // view exists, and the view's library answers with the new contents. Resetting it here keeps one
  // test's log and answers out of the next.
  void SetUp() override { script = &kv::testing::ResetParamLibraryScript(); }
  std::unique_ptr<CVRKFlatTabbedParamView> MakeView() {
    return std::make_unique<CVRKFlatTabbedParamView>(std::make_unique<kv::testing::ScriptedParamLibrary>());
  }
  // The project carries pointers to the fixture's buffers and to its modified flag. The tests hold
  // their view in a local variable, so it is gone before these members are.
  kv::ParamViewProject Project() {
    kv::ParamViewProject p;
    p.libraryName = QStringLiteral("VRKTovicPlcParamForm");
    p.buffer = buffer;
    p.buffer2 = buffer2;
    p.series = 130;
    p.type = 'A';
    p.modified = &modified;
    return p;
  }

  ParamLibraryScript* script = nullptr;
  char buffer[16] = {};
  char buffer2[16] = {};
  // Starts nonzero so that a Create that lost the modified state would show. A test about an
  // unmodified program sets it to 0 before Create.
  int modified = 1;
  // Its receiver counts the messages that reach the main window, which is how the tests see
  // whether UM_PROGRAM_CHANGED was sent.
  ScopedMainWindow main;
};

TEST_F(ParamView, OpensEveryTabInOrderAndKeepsTheModifiedState) {
  auto view = MakeView();
  ASSERT_EQ(view->Create(Project()), 0);
  ASSERT_EQ(view->count(), 3);
  EXPECT_EQ(view->tabText(0), QStringLiteral("COMMON"));
  EXPECT_EQ(view->tabText(1), QStringLiteral("EXTENSION"));
  EXPECT_EQ(view->tabText(2), QStringLiteral("MOTION"));
  std::vector<QString> expected;
  // A tab is finished before the next one starts: tab 1, for instance, logs "1 1027 0", "1 1027 1"
  // and "1 update" before anything of tab 2 appears. Three tabs give nine entries in all.
  for (int i = 0; i < 3; ++i) {
    expected.push_back(QStringLiteral("%1 1027 0").arg(i));
    expected.push_back(QStringLiteral("%1 1027 1").arg(i));
    expected.push_back(QStringLiteral("%1 update").arg(i));
  }
  EXPECT_EQ(script->formLog, expected);
  // Init cleared the flag; the window put it back and said so.
  EXPECT_EQ(modified, 1);
  EXPECT_EQ(main.receiver.count(kv::UM_PROGRAM_CHANGED), 1);
  // With a third tab both motion questions bring back a nonzero answer; the two-tab test gets 0
  // from the same calls.
  EXPECT_EQ(view->CheckMotionDownDataOption(), 7);
  EXPECT_EQ(view->MakeMotionData(), 8);

  // Drops the entries made by Create, so that the comparison sees just the re-read: a single 1028
  // for each tab, in tab order.
  script->formLog.clear();
  kv::send<kv::wm::UM_PARAM_VIEW_REPARSE>(view.get());
  EXPECT_EQ(script->formLog, (std::vector<QString>{"0 1028 0", "1 1028 0", "2 1028 0"}));

  // Destroying a view that never went through ReleaseData still has to call DeleteParamData, and
  // before the unload, because the function lives in the library.
  view.reset();
  EXPECT_EQ(script->log, (Log{"load", "Init", "DeleteParamData", "unload"}));
}

TEST_F(ParamView, TwoTabsHaveNoMotionForm) {
  // Has to be set before Create, which is where the tabs are made.
  script->tabCount = 2;
  // With the flag at 0 there is no state to put back, so Create must not announce a program change
  // either.
  modified = 0;
  auto view = MakeView();
  ASSERT_EQ(view->Create(Project()), 0);
  EXPECT_EQ(view->count(), 2);
  EXPECT_EQ(main.receiver.count(kv::UM_PROGRAM_CHANGED), 0);
  EXPECT_EQ(view->CheckMotionDownDataOption(), 0);
  EXPECT_EQ(view->MakeMotionData(), 0);
  // Both release calls must be harmless without a motion form: they may neither reach one of the
  // two existing forms nor fail.
  script->formLog.clear();
  view->ReleaseMotionParamData();
  view->ReleaseSpeedCounterParamData();
  EXPECT_TRUE(script->formLog.empty());
}

// Each case breaks Create at a later step than the one before it or at the same depth, and the log
// shows how much had to be undone. A library that never loaded is not unloaded, and
// DeleteParamData is called just where Init had succeeded.
TEST_F(ParamView, FailuresUndoWhatWasMadeAndFreeTheLibraryOnce) {
  struct Case {
    const char* name;
    std::function<void(ParamLibraryScript&)> setUp;
    QString box;
    // The library calls expected over the view's whole life, destruction included.
    Log log;
  };
  const std::vector<Case> cases{
      {"no library", [](ParamLibraryScript& s) { s.loadable = false; },
       ParamViewMessage(VRKKelvarionMessages::kParamWindowLibraryNotLoaded), Log{}},
      {"no Init", [](ParamLibraryScript& s) { s.table.erase("Init"); }, "Function not found in DLL",
       Log{"load", "unload"}},
      {"no GetRunTimeClass", [](ParamLibraryScript& s) { s.table.erase("GetRunTimeClass"); },
       "Function not found in DLL", Log{"load", "Init", "DeleteParamData", "unload"}},
      {"null factory", [](ParamLibraryScript& s) { s.nullFactoryAt = 1; }, "Create View Error",
       Log{"load", "Init", "DeleteParamData", "unload"}},
  };
  for (const Case& c : cases) {
    // SetUp runs once for the whole test, so each case needs its own reset; otherwise its log
    // would begin with the calls of the case before.
    script = &kv::testing::ResetParamLibraryScript();
    c.setUp(*script);
    ScopedMessageBoxes boxes;
    auto view = MakeView();
    EXPECT_EQ(view->Create(Project()), -1) << c.name;
    ASSERT_EQ(boxes.shown().size(), 1u) << c.name;
    EXPECT_EQ(boxes.shown()[0].text, c.box) << c.name;
    // Even when the factory fails after other steps went well, no form may stay reachable from a
    // view whose Create returned -1.
    EXPECT_EQ(view->Form(0), nullptr) << c.name;
    // The view is destroyed before the log is compared, so a second DeleteParamData or unload from
    // the destructor, after Create has already cleaned up, would make the lists differ.
    view.reset();
    EXPECT_EQ(script->log, c.log) << c.name;
  }
}

TEST_F(ParamView, AFormThatRefusesKeepsTheWindowOpenWithItsTabInFront) {
  auto view = MakeView();
  ASSERT_EQ(view->Create(Project()), 0);
  script->formLog.clear();
  // One answer per tab: tab 1 refuses. The asking stops there, so the form log ends with "1 1026
  // 0" and tab 2 is not asked although it would agree.
  script->releaseAnswers = {1, 0, 1};
  {
    ScopedMessageBoxes boxes;
    EXPECT_EQ(view->ReleaseData(), 0);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, ParamViewMessage(VRKKelvarionMessages::kParamFormValueInvalid));
  }
  EXPECT_EQ(view->currentIndex(), 1);
  EXPECT_EQ(script->formLog, (std::vector<QString>{"0 1026 0", "1 1026 0"}));
  // After a refusal neither ReleaseParamData nor DeleteParamData has run, so the forms still have
  // their data and the close can be tried again.
  EXPECT_EQ(script->log, (Log{"load", "Init"}));

  script->releaseAnswers = {1, 1, 1};
  EXPECT_EQ(view->ReleaseData(), 1);
  // Order matters here: the data is released before it is deleted.
  EXPECT_EQ(script->log, (Log{"load", "Init", "ReleaseParamData", "DeleteParamData"}));
  // A successful ReleaseData has already deleted the parameter data, so the destructor has just
  // the unload left to do.
  view.reset();
  EXPECT_EQ(script->log, (Log{"load", "Init", "ReleaseParamData", "DeleteParamData", "unload"}));
}

TEST_F(ParamView, WithoutReleaseParamDataTheWindowStaysOpen) {
  // Create still succeeds without this function; its absence shows up when ReleaseData needs it.
  // The answer is then 0, the same as for a refusing form, and the clean-up is left to the
  // destructor.
  script->table.erase("ReleaseParamData");
  auto view = MakeView();
  ASSERT_EQ(view->Create(Project()), 0);
  ScopedMessageBoxes boxes;
  EXPECT_EQ(view->ReleaseData(), 0);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Function not found in DLL"));
  view.reset();
  EXPECT_EQ(script->log, (Log{"load", "Init", "DeleteParamData", "unload"}));
}

TEST_F(ParamView, PrintLinesMakePagesOfForty) {
  auto view = MakeView();
  ASSERT_EQ(view->Create(Project()), 0);
  // One line more than a page holds: 41 lines at 40 a page round up to 2 pages.
  for (int i = 1; i <= 41; ++i) script->printLines << QStringLiteral("line %1").arg(i);
  script->formLog.clear();
  view->BeforePrint();
  // Before printing, just the motion tab is told to write its values back, with the same 1026 that
  // the close check sends to the forms.
  EXPECT_EQ(script->formLog, (std::vector<QString>{"2 1026 0"}));
  EXPECT_EQ(view->PreparePrinting(), 2);
  EXPECT_EQ(view->PrintLines().size(), 41);
  // Preparing again starts from an empty list.
  EXPECT_EQ(view->PreparePrinting(), 2);
  EXPECT_EQ(view->PrintLines().size(), 41);
  script->printLines.clear();
  // No lines means 0 pages, not one empty page.
  EXPECT_EQ(view->PreparePrinting(), 0);

  // Preparing worked before this point, so the failure below shows that GetPrintData is looked up
  // again on each preparation.
  script->table.erase("GetPrintData");
  ScopedMessageBoxes boxes;
  EXPECT_EQ(view->PreparePrinting(), 0);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Function not found in DLL"));
}

// Page 1 and 2 of 41 lines: the frame titled "Parameter" with the page
// number, 40 lines on the first page from (200, -350) down in steps of 50,
// the 41st alone at the top of the second.
TEST_F(ParamView, PagesHoldFortyLinesInTheParameterFrame) {
  auto view = MakeView();
  kv::ParamViewProject project = Project();
  project.footer = {QStringLiteral("Plant"), QStringLiteral("Kelvarion"), QStringLiteral("Lee"),
                    QStringLiteral("2026.12.15")};
  ASSERT_EQ(view->Create(project), 0);
  for (int i = 1; i <= 41; ++i) script->printLines << QStringLiteral("line %1").arg(i);
  ASSERT_EQ(view->PreparePrinting(), 2);

  using Op = kv::testing::RecordingPainter::Op;
  const unsigned int lineFormat = kv::kTextLeft | kv::kTextVCenter | kv::kTextSingleLine;
  struct Page {
    int page;
    int lines;
    int firstLine;
  };
  for (const Page& c : {Page{1, 40, 1}, Page{2, 1, 41}}) {
    SCOPED_TRACE(c.page);
    kv::testing::RecordingPainter dc;
    // A font the page itself does not print with, so the check at the end of the loop can tell
    // whether PrintPage put it back.
    const kv::FontSpec before{QStringLiteral("Courier"), 12, 700};
    dc.SetFont(before);
    view->PrintPage(&dc, c.page, 2);
    std::vector<kv::testing::RecordingPainter::Call> lines;
    QStringList texts;
    for (const auto& call : dc.Of(Op::Text)) {
      texts << call.text;
      // The frame title is drawn with the same operation as the print lines, so the lines are
      // picked out by their prefix.
      if (call.text.startsWith(QStringLiteral("line "))) lines.push_back(call);
    }
    EXPECT_TRUE(texts.contains(QStringLiteral("Parameter")));
    ASSERT_EQ(static_cast<int>(lines.size()), c.lines);
    for (int k = 0; k < c.lines; ++k) {
      EXPECT_EQ(lines[static_cast<size_t>(k)].text, QStringLiteral("line %1").arg(c.firstLine + k));
      // Y grows downwards as negative numbers. For k = 39 the top is -350 - 50 * 39 = -2300 and
      // the bottom -2345, which the page 1 check below repeats as plain numbers.
      EXPECT_EQ(lines[static_cast<size_t>(k)].rect, CellRect(200, -350 - 50 * k, 2300, -395 - 50 * k));
      EXPECT_EQ(lines[static_cast<size_t>(k)].format, lineFormat);
      EXPECT_EQ(lines[static_cast<size_t>(k)].font, kv::PrintPageFrame::PageFont());
    }
    if (c.page == 1) {
      EXPECT_EQ(lines.back().rect, CellRect(200, -2300, 2300, -2345));
    }
    QStringList outs;
    for (const auto& call : dc.Of(Op::TextOut)) outs << call.text;
    EXPECT_TRUE(outs.contains(QStringLiteral("Page : %1/2").arg(c.page))) << outs.join(u'|').toStdString();
    EXPECT_TRUE(outs.contains(QStringLiteral("Program : Plant")));
    EXPECT_EQ(dc.Font(), before);
  }
}

// 1026 and 1027 make the MOTION form write back, then print or preview the
// prepared pages; without lines nothing opens, without GetPrintData the box
// says so.
TEST_F(ParamView, PrintAndPreviewMessagesReleaseTheMotionFormFirst) {
  auto view = MakeView();
  ASSERT_EQ(view->Create(Project()), 0);
  for (int i = 1; i <= 41; ++i) script->printLines << QStringLiteral("line %1").arg(i);
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("parameter.pdf"));
  std::vector<std::string> dialogs;
  // A copy taken while the dialog is up. Looking at the log after the message would not tell
  // whether the form wrote back before or after the dialog opened.
  std::vector<QString> formLogAtDialog;
  int previewPages = -1;
  // Takes the place of running the dialog, so nothing waits for a user. The returned value is what
  // the view sees as the dialog's result.
  view->SetDialogRunner([&](QDialog& dialog) {
    formLogAtDialog = script->formLog;
    if (auto* print = dynamic_cast<QPrintDialog*>(&dialog)) {
      dialogs.push_back("print");
      // Sends the output to a PDF file, so the test needs no printer and can count the pages
      // afterwards.
      print->printer()->setOutputFormat(QPrinter::PdfFormat);
      print->printer()->setOutputFileName(pdf);
      return static_cast<int>(QDialog::Accepted);
    }
    if (auto* preview = dynamic_cast<QPrintPreviewDialog*>(&dialog)) {
      dialogs.push_back("preview");
      preview->printer()->setOutputFormat(QPrinter::PdfFormat);
      if (auto* widget = preview->findChild<QPrintPreviewWidget*>()) {
        // The widget lays its pages out when it is updated; without this call the page count could
        // be read before there are any pages.
        widget->updatePreview();
        previewPages = widget->pageCount();
      }
    }
    return static_cast<int>(QDialog::Rejected);
  });
  for (const int message : {kv::UM_PARAM_VIEW_PRINT, kv::UM_PARAM_VIEW_PREVIEW}) {
    SCOPED_TRACE(message);
    script->formLog.clear();
    script->log.clear();
    EXPECT_EQ(kv::sendMessage(view.get(), message), 0);
    EXPECT_EQ(formLogAtDialog, (std::vector<QString>{"2 1026 0"}));
    // The log was cleared before the message, so this proves that the lines are fetched a single
    // time for each print or preview.
    EXPECT_EQ(script->log, (Log{"GetPrintData"}));
  }
  EXPECT_EQ(dialogs, (std::vector<std::string>{"print", "preview"}));
  EXPECT_EQ(previewPages, 2);
  QFile file(pdf);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString printed = QString::fromLatin1(file.readAll());
  // Counts page objects. The lookahead rejects a following letter, so the "/Type /Pages" tree node
  // is not taken for a page. Reading the file as Latin-1 keeps one character per byte, whatever
  // the binary parts contain.
  EXPECT_EQ(printed.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"))), 2);

  dialogs.clear();
  script->printLines.clear();
  kv::send<kv::wm::UM_PARAM_VIEW_PRINT>(view.get());
  kv::send<kv::wm::UM_PARAM_VIEW_PREVIEW>(view.get());
  EXPECT_TRUE(dialogs.empty());

  script->table.erase("GetPrintData");
  ScopedMessageBoxes boxes;
  kv::send<kv::wm::UM_PARAM_VIEW_PRINT>(view.get());
  EXPECT_TRUE(dialogs.empty());
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Function not found in DLL"));
}

}  // namespace
