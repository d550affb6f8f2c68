// The program window on a project of the hand-made controller: its panes,
// tab views and view list, the binding of the ladder views, tabs, the frame's
// timers and messages, keeping views in step, closing and printing.

#include <gtest/gtest.h>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPdfWriter>
#include <QSplitter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/shared_data/VRKToolOption.h"
#include "ladder_editor/editor/VRKLadderEditor.h"
#include "ladder_editor/editor/VRKNmemonicEditor.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/model/DiagramClipboardHandler.h"
#include "ladder_editor/model/LadderDocData.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/model/VRKMessageEventInfo.h"
#include "ladder_editor/testing/recording_painter.h"
#include "ladder_editor/testing/recording_search_dialog.h"
#include "main/project/VRKDocEntity.h"
#include "main/testing/project_file_fixture.h"
#include "main/testing/project_fixture.h"
#include "main/views/VRKTovicLadderView.h"
#include "main/views/VRKTovicNmemonicFormView.h"
#include "main/views/document_sync.h"
#include "main/views/ladder_view_editor.h"
#include "main/views/program_document.h"
#include "main/views/testing/recording_ladder_view_editor.h"
#include "main/views/testing/recording_program_services.h"
#include "platform/message_traits.h"

namespace {

using kv::testing::RecordingLadderViewEditor;

// Builds project 41 and gives the services what the window will ask them for. Nothing is opened
// yet, so a test can still change the services or the project before it calls Open.
struct ProgramWindow : ::testing::Test {
  ProgramWindow() : project(nullptr, 41) {
    CVRKDocEntity::SetSharedToolOption(&tools);
    project.BuildProject(kv::testing::HandMadeProjectInfo(QStringLiteral("line1.kvp")));
    // The editors are expected to take over this state: the initial update test finds IsModified
    // at 1.
    project.SetModified(1);
    services.project = &project;
    services.clipboard = &clipboard;
    services.insertMode = 1;
  }
  // The window goes first, while the project, the clipboard and the services it uses still exist.
  // The shared tool option is cleared next, because it points to a member of this fixture and
  // would otherwise dangle.
  ~ProgramWindow() override {
    frame.reset();
    CVRKDocEntity::SetSharedToolOption(nullptr);
  }

  // The window is given just the project's id and gets at the project through the services, so
  // services.project must be right before this call. It is shown at a fixed size because the pane
  // and timer tests depend on real resizes.
  CChildFrame& Open() {
    frame = std::make_unique<CChildFrame>(project.GetProjectID());
    frame->resize(800, 600);
    frame->show();
    return *frame;
  }
  // Recording editor operations in every ladder view.
  std::vector<RecordingLadderViewEditor*> Record() {
    std::vector<RecordingLadderViewEditor*> out;
    for (CVRKTovicLadderView* view : frame->LadderViews()) {
      auto ops = std::make_unique<RecordingLadderViewEditor>();
      out.push_back(ops.get());
      view->SetEditorOps(std::move(ops));
    }
    return out;
  }

  CVRKToolOption tools;
  CDiagramClipboardHandler clipboard;
  kv::testing::RecordingProgramServices services;
  CVRKDocEntity project;
  std::unique_ptr<CVRKDocEntity> shipped;  // a project of a shipped controller, when a test needs one
  std::unique_ptr<CChildFrame> frame;
};

TEST_F(ProgramWindow, FourTabViewsOnOneProgramAndTheViewListOrder) {
  CChildFrame& f = Open();
  const auto tabs = f.TabViews();
  ASSERT_EQ(tabs.size(), 4u);
  for (CVRKFlatTabbedViewView* tab : tabs) {
    ASSERT_EQ(tab->Tabs()->count(), 2);
    EXPECT_EQ(tab->Tabs()->tabText(0), QStringLiteral("Ladder"));
    EXPECT_EQ(tab->Tabs()->tabText(1), QStringLiteral("Mnemonic"));
    EXPECT_EQ(tab->CurrentTab(), 0);
  }
  // Row 0 column 0, row 0 column 1, row 1 column 0, row 1 column 1.
  EXPECT_EQ(f.GetSplitter()->GetPane(0, 0), tabs[0]);
  EXPECT_EQ(f.GetSplitter()->GetPane(0, 1), tabs[1]);
  EXPECT_EQ(f.GetSplitter()->GetPane(1, 0), tabs[2]);
  EXPECT_EQ(f.GetSplitter()->GetPane(1, 1), tabs[3]);

  const std::vector<QWidget*>& views = f.GetDocument()->GetViews();
  // Four tab views with three entries each. Tab view i stands at 3 * i, followed by its ladder
  // view and its mnemonic view, so tab view 2 is found at 6, 7 and 8.
  ASSERT_EQ(views.size(), 12u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(views[3 * i], tabs[i]);
    EXPECT_EQ(views[3 * i + 1], tabs[i]->GetLadderView());
    EXPECT_EQ(views[3 * i + 2], tabs[i]->GetMnemonicView());
  }
  for (CVRKTovicLadderView* view : f.LadderViews()) {
    // The four editors show one and the same container, not copies, so a change made through one
    // is there for the others.
    EXPECT_EQ(view->GetLadderEditor()->GetDiagramEntityContainer(), project.GetProgramContainer());
  }
  EXPECT_EQ(f.GetDocument()->GetProgramContainer(), project.GetProgramContainer());
  EXPECT_EQ(f.GetDocument()->GetProjectID(), 41);
}

TEST_F(ProgramWindow, OnlyTheBottomRightPaneHasRoomUntilADividerMoves) {
  CChildFrame& f = Open();
  // Lets the pending layout events run; before that the splitter sizes are not settled.
  QCoreApplication::processEvents();
  CFlatSplitterWnd* s = f.GetSplitter();
  EXPECT_EQ(s->RowSizes().value(0), 0);
  EXPECT_GT(s->RowSizes().value(1), 0);
  EXPECT_EQ(s->ColumnSizes().value(0), 0);
  EXPECT_GT(s->ColumnSizes().value(1), 0);
  for (auto* splitter : s->findChildren<QSplitter*>()) EXPECT_EQ(splitter->handleWidth(), 4);

  // Both rows follow a column divider.
  s->MoveColumnDivider(300);
  const QList<int> columns = s->ColumnSizes();
  // Leaves some room below the 300 asked for, since the splitter may not place the divider to the
  // pixel.
  EXPECT_GT(columns.value(0), 250);
  auto rows = s->findChildren<QSplitter*>();
  // The rows are separate horizontal splitters, so a moved divider has to be carried over to the
  // other row or the columns would no longer line up.
  for (QSplitter* row : rows) {
    if (row->orientation() == Qt::Horizontal) {
      EXPECT_EQ(row->sizes(), columns);
    }
  }
  s->MoveRowDivider(200);
  EXPECT_GT(s->RowSizes().value(0), 150);
  EXPECT_GT(f.TabViews()[0]->width(), 0);
  EXPECT_GT(f.TabViews()[0]->height(), 0);

  // On a resize the last row and column take the change.
  const QList<int> before = s->ColumnSizes();
  f.resize(1000, 700);
  QCoreApplication::processEvents();
  EXPECT_EQ(s->ColumnSizes().value(0), before.value(0));
  EXPECT_GT(s->ColumnSizes().value(1), before.value(1));
}

TEST_F(ProgramWindow, TheLastLadderViewBecomesActiveOnTheActivationTimer) {
  CChildFrame& f = Open();
  EXPECT_TRUE(f.ActivateTimer().isActive());
  EXPECT_TRUE(f.ActivateTimer().isSingleShot());
  EXPECT_EQ(f.ActivateTimer().interval(), 1000);
  // Calls the handler directly instead of waiting the full second. The handler also has to stop
  // the timer, or the same activation would come again.
  f.OnTimer(CChildFrame::kActivateTimer);
  EXPECT_FALSE(f.ActivateTimer().isActive());
  EXPECT_EQ(f.GetActiveView(), f.LadderViews().back());
}

TEST_F(ProgramWindow, InitialUpdateBindsTheContainerAndTheEditor) {
  CChildFrame& f = Open();
  CVRKLadderEntityContainer* c = project.GetProgramContainer();
  EXPECT_EQ(c->GetClipboardHandler(), &clipboard);
  // The container belongs to the project and outlives the window, so this link has to be taken
  // back on closing; the closing test checks that.
  EXPECT_EQ(c->GetDocument(), f.GetDocument()->Handle());
  EXPECT_EQ(c->GetRunBlockFlag(), 1);
  EXPECT_EQ(c->GetCommManager(), nullptr);
  for (CVRKFlatTabbedViewView* tab : f.TabViews()) {
    CVRKLadderEditor* e = tab->GetLadderView()->GetLadderEditor();
    // The links stay within one tab view: a ladder editor is joined to the list beside it, not to
    // the list of another pane.
    EXPECT_EQ(e->GetNmemonicEditor(), tab->GetMnemonicView()->GetNmemonicEditor());
    EXPECT_EQ(tab->GetMnemonicView()->GetLadderView(), tab->GetLadderView());
    EXPECT_EQ(tab->GetMnemonicView()->GetLadderEditor(), e);
    EXPECT_EQ(e->GetDocData(), f.GetDocument()->GetDocData());
    // Starts at -1, which is none of the expected margins, so a value that GetMargins left alone
    // would be noticed.
    int l = -1, t = -1, r = -1, b = -1;
    e->GetMargins(l, t, r, b);
    EXPECT_EQ(QList<int>({l, t, r, b}), QList<int>({60, 0, 1, 0}));
    EXPECT_EQ(e->IsMarginVisible(), 1);
    EXPECT_EQ(e->GetGridSize(), QSize(4, 4));
    EXPECT_EQ(e->IsGridVisible(), 1);
    EXPECT_EQ(e->IsModified(), 1);
    EXPECT_EQ(e->GetInsertMode(), 1);
    EXPECT_EQ(e->GetScrollWheelMode(), 0);
    EXPECT_EQ(e->GetParentView(), tab->GetLadderView());
    EXPECT_NE(e->GetArrowCell(), nullptr);
    EXPECT_GT(tab->GetLadderView()->GetScreenDpi(), 0);
    EXPECT_EQ(tab->GetLadderView()->GetDeviceContainer(), project.GetDeviceContainer());
  }
  // The device container is reached through the document data as well as through the views, and
  // both ways must lead to the project's own.
  EXPECT_EQ(f.GetDocument()->GetDocData()->GetOrvane(), project.GetDeviceContainer());
  EXPECT_EQ(c->GetViewDegitMode(), 16);

  // A second initial update clears the editor and resets the radix.
  CVRKTovicLadderView* view = f.LadderViews().back();
  // Zoom and radix are both moved off their starting values first; otherwise the second update
  // could do nothing and still pass.
  view->GetLadderEditor()->SetZoom(1.5);
  c->SetViewDegitMode(10);
  view->OnInitialUpdate();
  EXPECT_DOUBLE_EQ(view->GetLadderEditor()->GetZoom(), 1.0);
  EXPECT_EQ(c->GetViewDegitMode(), 16);
}

TEST_F(ProgramWindow, AKeyMakesThisViewsEditorTheFocusedOne) {
  CChildFrame& f = Open();
  CVRKLadderEntityContainer* c = project.GetProgramContainer();
  // Two different panes in turn, so the focus has to move from one editor to another and not
  // merely be set once.
  for (CVRKTovicLadderView* view : {f.LadderViews()[1], f.LadderViews()[3]}) {
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(c->GetCurEditor(), view->GetLadderEditor());
    EXPECT_EQ(view->GetLadderEditor()->IsThisFocus(), 1);
  }
  // The editor that had the focus before must give it up when the key goes to view 3.
  EXPECT_EQ(f.LadderViews()[1]->GetLadderEditor()->IsThisFocus(), 0);
}

TEST_F(ProgramWindow, RadixCommandRespellsTheSharedConstants) {
  CChildFrame& f = Open();
  CVRKTovicLadderView* view = f.LadderViews().back();
  ASSERT_TRUE(view->OnCommand(33001));
  EXPECT_EQ(project.GetProgramContainer()->GetViewDegitMode(), -10);
  // The command went to the last view, yet the first shows it as checked: the radix is kept in the
  // shared container, not in a view.
  EXPECT_TRUE(f.LadderViews().front()->CommandState(33001).checked);
  ASSERT_TRUE(view->OnCommand(32943));
  EXPECT_EQ(project.GetProgramContainer()->GetViewDegitMode(), 16);
}

TEST_F(ProgramWindow, TabsCloseTheOtherEditorsDialogsAndMoveTheFocus) {
  CChildFrame& f = Open();
  // The recorders go in before the first tab change, so that the closing of the ladder's dialogs
  // is caught.
  const auto ops = Record();
  CVRKFlatTabbedViewView* tab = f.TabViews().back();
  CVRKNmemonicEditor* list = tab->GetMnemonicView()->GetNmemonicEditor();

  tab->SelectTab(1);
  EXPECT_EQ(ops.back()->calls, (QStringList{"CloseFindDialog", "CloseReplaceDialog"}));
  EXPECT_EQ(f.GetActiveView(), tab->GetMnemonicView());
  EXPECT_EQ(f.focusWidget(), tab->GetMnemonicView());
  // Stops before the last entry, which belongs to the tab view that was switched. The other three
  // panes must not lose their dialogs.
  for (size_t i = 0; i + 1 < ops.size(); ++i) EXPECT_TRUE(ops[i]->calls.isEmpty());

  // The list editor is the real one here, so it is given two dialogs and the check is that going
  // back to the ladder tab has removed them.
  list->SetFindDialog(std::make_unique<kv::testing::RecordingSearchDialog>());
  list->SetReplaceDialog(std::make_unique<kv::testing::RecordingSearchDialog>());
  tab->SelectTab(0);
  EXPECT_EQ(list->GetFindDialog(), nullptr);
  EXPECT_EQ(list->GetReplaceDialog(), nullptr);
  EXPECT_EQ(f.GetActiveView(), tab->GetLadderView());
  // Still the two calls from leaving the ladder tab: coming back closes the list's dialogs and
  // leaves the ladder's alone.
  EXPECT_EQ(ops.back()->calls.size(), 2);
}

TEST_F(ProgramWindow, ClearLadderSelectionReachesEveryLadderEditor) {
  CChildFrame& f = Open();
  const auto ops = Record();
  // Sent to the frame, not to a view; the frame passes it on to all four editors, whichever pane
  // is active.
  EXPECT_EQ(kv::send<kv::wm::UM_CLEAR_LADDER_SELECTION>(&f), 0);
  ASSERT_EQ(ops.size(), 4u);
  for (RecordingLadderViewEditor* e : ops) EXPECT_EQ(e->calls, QStringList{"ClearSelectObjArray"});
}

TEST_F(ProgramWindow, ResizesRestartOneRepaintTimer) {
  CChildFrame& f = Open();
  // Opening the window may already have started the timer, so it is run down first and the loop
  // begins with a stopped one.
  f.OnTimer(CChildFrame::kRepaintTimer);
  EXPECT_FALSE(f.RepaintTimer().isActive());
  for (int w : {700, 720, 740}) {
    f.resize(w, 500);
    EXPECT_TRUE(f.RepaintTimer().isActive());
    // More than half of the interval is left after each step, so the resize started the countdown
    // afresh instead of letting an earlier one run on. The three widths differ, because a resize
    // to the same size would bring no event.
    EXPECT_GT(f.RepaintTimer().remainingTime(), 50);
  }
  EXPECT_TRUE(f.RepaintTimer().isSingleShot());
  EXPECT_EQ(f.RepaintTimer().interval(), 100);
  f.OnTimer(CChildFrame::kRepaintTimer);
  EXPECT_FALSE(f.RepaintTimer().isActive());
}

TEST_F(ProgramWindow, SynchronisationSkipsTheSenderAndRebuildsTheFirstList) {
  CChildFrame& f = Open();
  const auto ops = Record();
  const auto views = f.LadderViews();
  CVRKMessageEventInfo info;
  // The handle decides which windows are concerned: the second half of the test changes it to
  // another document's and nothing happens.
  info.m_pDocument = f.GetDocument()->Handle();
  // With the flag at 1 the views get m_rows, with 0 they get m_lines. The two lists have no number
  // in common, so the recorded call shows which was taken.
  info.m_nRowFlag = 1;
  info.m_rows = {1, 2, 3, 4};
  info.m_lines = {5, 6, 7, 8};
  // The sender is the editor window inside view 1, not the view itself, and it is left out because
  // it already shows its own change.
  const QWidget* sender = views[1]->GetEditorWindow();

  kv::SyncDocumentViews({frame.get()}, sender, &info, 0);
  for (size_t i = 0; i < 4; ++i) {
    const QStringList expected =
        i == 1 ? QStringList{} : QStringList{"OnUpdateViewLineInfo 1 1 2 3 4", "RedrawNow"};
    EXPECT_EQ(ops[i]->calls, expected) << i;
    ops[i]->calls.clear();
  }
  const auto lists = f.MnemonicViews();
  // The first list alone is rebuilt, although all four show the same program.
  EXPECT_EQ(lists[0]->GetRebuildCount(), 1);
  for (size_t i = 1; i < 4; ++i) EXPECT_EQ(lists[i]->GetRebuildCount(), 0);

  // From the instruction list: every ladder view, model lines, invalidated.
  info.m_nNmemonicFlag = 1;
  info.m_nRowFlag = 0;
  kv::SyncDocumentViews({frame.get()}, sender, &info, 1);
  // The sender passed in is still view 1's window, but view 1 is now updated too: when the change
  // comes from an instruction list, no ladder view has shown it yet.
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(ops[i]->calls, (QStringList{"OnUpdateViewLineInfo 0 5 6 7 8", "InvalidateErase"})) << i;
    ops[i]->calls.clear();
  }

  // Another document or none: nothing.
  CVRKTovicLadderDoc other;
  info.m_pDocument = other.Handle();
  kv::SyncDocumentViews({frame.get()}, sender, &info, 0);
  // Without an info object there is no document to match, so the call has to return without
  // touching a view.
  kv::SyncDocumentViews({frame.get()}, sender, nullptr, 0);
  for (RecordingLadderViewEditor* e : ops) EXPECT_TRUE(e->calls.isEmpty());
}

TEST_F(ProgramWindow, PresentValueAndForcedIoHandTheCursorDevice) {
  CChildFrame& f = Open();
  CVRKTovicLadderView* view = f.LadderViews().back();
  // The real editor's cursor stands on an empty cell.
  EXPECT_EQ(kv::send<kv::wm::UM_CHANGE_PRESENT_VALUE>(view), 0);
  // An empty cell does not suppress the request: the service is still called, with an empty list
  // of devices.
  ASSERT_EQ(services.changeValueCalls.size(), 1u);
  EXPECT_TRUE(services.changeValueCalls[0].empty());

  const auto ops = Record();
  CVRKDeviceEntity device(nullptr, nullptr);
  // The recorder borrows this local object, so the message handlers hand on its address and the
  // lists below can be compared by pointer.
  ops.back()->cursorDevice = &device;
  EXPECT_EQ(kv::send<kv::wm::UM_FORCE_IO_AT_CURSOR>(view), 0);
  ASSERT_EQ(services.forceCalls.size(), 1u);
  EXPECT_EQ(services.forceCalls[0], std::vector<CObject*>{&device});
  // The menu command takes the same way as the message above and adds a second entry to the same
  // list.
  view->OnCommand(32895);
  ASSERT_EQ(services.changeValueCalls.size(), 2u);
  EXPECT_EQ(services.changeValueCalls[1], std::vector<CObject*>{&device});
}

TEST_F(ProgramWindow, ConnectionIsAskedForTheDocumentsProject) {
  CChildFrame& f = Open();
  // Working out this command's state makes the view ask the services about the connection, and it
  // has to name its document's project, 41.
  f.LadderViews().front()->CommandState(32866);
  ASSERT_FALSE(services.askedProjects.empty());
  EXPECT_EQ(services.askedProjects.back(), 41);
}

TEST_F(ProgramWindow, AOnePageLadderPrintsTwoSheets) {
  CChildFrame& f = Open();
  const auto ops = Record();
  CVRKTovicLadderView* view = f.LadderViews().back();
  services.printRange = {0, 0, 0};
  ASSERT_TRUE(view->OnCommand(57607));
  EXPECT_EQ(services.printDialogs, std::vector<int>{57607});
  EXPECT_EQ(services.printed, std::vector<int>{57607});

  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("ladder.pdf"));
  {
    QPdfWriter writer(path);
    view->PrintTo(&writer);
  }
  // With the all-zero range set above, the editor is asked for steps 0 to 99999. It draws a single
  // page although two sheets come out, because the cover is drawn without it.
  EXPECT_EQ(ops.back()->calls, (QStringList{"OnPreparePrinting 0 99999", "OnBeginPrinting",
                                            "OnPrint 1 (155, -325)-(1795, -2410)", "OnEndPrinting"}));
  QFile pdf(path);
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  const QByteArray bytes = pdf.readAll();
  // Each pattern includes the character after "Page", so the "/Type /Pages" tree node is not
  // counted. The three endings cover the ways a page entry may be followed.
  EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 2)
      << bytes.count("/Type /Page");
}

// The view's printing is the ladder editor's: the pages it prepares for a
// step range and the page it draws.
TEST_F(ProgramWindow, PrintingGoesThroughTheLadderEditorsPages) {
  // Forty one-row rungs, then END, in a project of the shipped controller.
  shipped = std::make_unique<CVRKDocEntity>(nullptr, project.GetProjectID());
  auto info = project_fixture::ShippedInfo(QStringLiteral("print.kvp"));
  ASSERT_NE(info, nullptr);
  ASSERT_EQ(shipped->BuildProject(std::move(info)), 1);
  project_fixture::MakeRoom(*shipped, 40);
  for (int line = 0; line < 40; ++line) {
    const kv::testing::LadderDrawing d =
        project_fixture::Draw(*shipped, line, {QStringLiteral("C:M0001 C:M0002 ~ O:M0010")});
    ASSERT_TRUE(d.ok) << d.error.toStdString();
  }
  // Needed after drawing: the step numbers that the range below is built from belong to the
  // converted program.
  project_fixture::Convert(*shipped);
  // Must come before Open, or the window would show the hand-made project instead of this one.
  services.project = shipped.get();
  CChildFrame& f = Open();
  CVRKLadderEntityContainer* c = shipped->GetProgramContainer();
  CVRKLadderEditor* editor = f.LadderViews().back()->GetLadderEditor();
  ASSERT_NE(editor, nullptr);
  // The real operations on the real editor, in contrast to the recorders used elsewhere in this
  // fixture.
  kv::DiagramLadderViewEditor ops(editor);

  struct Range {
    int from;
    int to;
    // Forty rungs and END are 41 rows, which need 2 pages at 34 a page; the range up to the tenth
    // rung fits on 1.
    int pages;  // 34 one-row rungs a page
  };
  const int tenthRung = c->GetLadderCmtNMManager()->GetStepNoByLineNo(9);
  ASSERT_GT(tenthRung, 0);
  for (const Range& range : {Range{0, 99999, 2}, Range{0, tenthRung, 1}}) {
    SCOPED_TRACE(range.to);
    kv::PrintPages pages;
    // A value no preparation would give, so finding 0 afterwards proves that it was filled in.
    pages.minPage = -1;
    ASSERT_EQ(ops.OnPreparePrinting(pages, range.from, range.to), 1);
    // Read before the editor prepares for itself in the next step, because that call lays the
    // pages out again and would hide a wrong count.
    const int viaView = editor->PrintLayout().PageCount();
    CPrintInfo own;
    ASSERT_EQ(editor->OnPreparePrinting(&own, range.from, range.to), 1);
    EXPECT_EQ(pages.minPage, 0);
    EXPECT_EQ(pages.maxPage, own.GetMaxPage());
    EXPECT_EQ(pages.maxPage, viaView);
    EXPECT_EQ(pages.maxPage, range.pages);
  }

  kv::PrintPages pages;
  // The loop ended on the one-page range, so the pages are prepared again for the whole program
  // before drawing.
  ASSERT_EQ(ops.OnPreparePrinting(pages, 0, 99999), 1);
  const CellRect body(155, -325, 1795, -2410);
  pages.currentPage = 1;
  kv::testing::RecordingPainter first;
  ops.OnPrint(&first, pages, body);
  EXPECT_FALSE(first.Of(kv::testing::RecordingPainter::Op::Line).empty());
  // A contact's name may turn up in any of the recorded calls, so all of them are searched and not
  // a fixed position.
  bool contact = false;
  for (const auto& call : first.calls) contact = contact || call.text.contains(QStringLiteral("M0001"));
  EXPECT_TRUE(contact);
  // Page 0 is the view's cover page: the editor draws nothing on it.
  pages.currentPage = 0;
  kv::testing::RecordingPainter cover;
  ops.OnPrint(&cover, pages, body);
  EXPECT_TRUE(cover.calls.empty());
}

TEST_F(ProgramWindow, ClosingDestroysTheViewsAndLeavesTheProgram) {
  CChildFrame& f = Open();
  // Becomes null by itself when the editor is destroyed, so the test can ask about it after the
  // close without touching freed memory.
  QPointer<CVRKLadderEditor> editor = f.LadderViews().front()->GetLadderEditor();
  // Closing destroys the views but not the frame object, which the fixture still owns; that is why
  // f can be used until the reset below.
  ASSERT_TRUE(f.close());
  EXPECT_TRUE(editor.isNull());
  EXPECT_TRUE(f.GetDocument()->GetViews().empty());
  EXPECT_TRUE(f.TabViews().empty());
  EXPECT_EQ(services.removedTabs, std::vector<QWidget*>{&f});
  CVRKLadderEntityContainer* c = project.GetProgramContainer();
  // The container lives on with the project, so pointers to the closed document or to a destroyed
  // editor must not stay in it.
  EXPECT_EQ(c->GetDocument(), nullptr);
  EXPECT_EQ(c->GetCurEditor(), nullptr);
  frame.reset();
  // The program is whole: it still converts and counts its lines.
  EXPECT_EQ(project.GetProgramContainer(), c);
  EXPECT_GE(c->GetLadderCmtManager()->GetSize(), 1);
}

TEST_F(ProgramWindow, BecomingTheActiveMdiChildHasTheMainWindowActivateIt) {
  QMdiArea area;
  area.resize(600, 400);
  // These frames are not held by the fixture: the MDI area takes them into its subwindows, which
  // own them from then on.
  auto* first = new CChildFrame(project.GetProjectID());
  auto* second = new CChildFrame(project.GetProjectID());
  QMdiSubWindow* firstChild = area.addSubWindow(first);
  QMdiSubWindow* secondChild = area.addSubWindow(second);
  area.show();
  firstChild->show();
  secondChild->show();
  area.setActiveSubWindow(secondChild);
  // Showing the children and the first activation have already left entries, so the record starts
  // empty for the switch under test.
  services.activated.clear();
  area.setActiveSubWindow(firstChild);
  EXPECT_EQ(services.activated, std::vector<QWidget*>{first});
  area.setActiveSubWindow(secondChild);
  EXPECT_EQ(services.activated, (std::vector<QWidget*>{first, second}));
  // A closing frame asks for nothing more.
  services.activated.clear();
  ASSERT_TRUE(secondChild->close());
  EXPECT_EQ(services.removedTabs, std::vector<QWidget*>{second});
  // The closed frame may already be deleted here, so its pointer is compared as an address and
  // never followed.
  EXPECT_EQ(std::count(services.activated.begin(), services.activated.end(), second), 0);
}

}  // namespace
