// Every edit a user makes in a project marks the project modified, so that
// closing the main window asks to save it: one row per kind of edit, each
// done through the real windows of the main window (the program window's
// editors, the variable and parameter windows, the find and replace
// dialogs, the online edit against the controller inside the program). A
// change the project file does not keep (how the program is shown) leaves
// the project unmodified and closing asks nothing.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

#include "comm/VRKCommManager.h"
#include "comm/link.h"
#include "comm/sim_controller.h"
#include "foundation/device_map/ObArray.h"
#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/shared_data/VRKLadderLabelManager.h"
#include "ladder_editor/editor/VRKLadderEditor.h"
#include "ladder_editor/editor/VRKLadderUserFunctionPropertyDialog.h"
#include "ladder_editor/editor/VRKNmemonicCellEdit.h"
#include "ladder_editor/editor/VRKNmemonicEditor.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKLadderLib.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/mnemonic/VRKUsefFuncDeviceConvTable.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderEntity.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/testing/user_function_library.h"
#include "main/project/VRKDocEntity.h"
#include "main/project/parameter_library.h"
#include "main/shell/LogoMdi.h"
#include "main/shell/MainFrm.h"
#include "main/shell/OutPut.h"
#include "main/shell/VRKConnection.h"
#include "main/shell/VRKMonitorDebug.h"
#include "main/shell/VRKTransfer.h"
#include "main/shell/tests/program_window_fixture.h"
#include "main/views/VRKTovicNmemonicFormView.h"
#include "main/views/variable_view.h"
#include "platform/testing/test_support.h"

namespace {

using program_window::ProgramWindow;

// A rung comment, a rung of a contact and a coil with room on an empty line
// below it, then END.
struct ProgramEdits : ProgramWindow {
  ProgramEdits() : ProgramWindow({QStringLiteral("#pump start"), QStringLiteral("C:M0001 ~ O:M0010"), QString()}) {}
  // The editor's rows are looked up from the ladder line on each call, so a row number is not kept
  // across an edit that moves lines.
  int CommentRow() { return RowOfLine(0); }
  int RungRow() { return RowOfLine(1); }
  int EmptyRow() { return RowOfLine(2); }
  // A failed assertion here leaves only this helper, not the edit that called it. The test looks
  // for fatal failures after the edit has returned.
  void Quick(int command) { ASSERT_TRUE(Command(command)) << command; }
  // Opens the rung comment of line 0 with Enter on its row.
  void OpenRungComment() {
    Click(CommentRow(), 0);
    QTest::keyClick(editor->viewport(), Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_TRUE(PopupOpen());
  }
  // Runs a command of the main window as its menu entry does.
  void Menu(int id) {
    // The states are refreshed first because the action keeps the enabled state of the last
    // refresh. Triggering a disabled QAction does nothing, so without the check below an edit
    // could be skipped unnoticed.
    frame->UpdateCommandStates();
    QAction* action = frame->GetCommandAction(id);
    ASSERT_NE(action, nullptr) << id;
    ASSERT_TRUE(action->isEnabled()) << id;
    action->trigger();
    QApplication::processEvents();
  }
  // An instruction typed into the application-instruction dialog of the
  // quick insert, on the empty line.
  void TypeInstruction(const QString& text) {
    Click(EmptyRow(), 0);
    // The answer is registered before the command runs, since a modal dialog holds the command
    // until it is closed. The text is captured by value for the handler.
    kv::testing::onNextModal([text](QWidget* dialog) {
      auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("18022"));
      auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("1"));
      ASSERT_NE(edit, nullptr);
      ASSERT_NE(ok, nullptr);
      // keyClicks types into whatever the field already holds, so the field is emptied first.
      edit->clear();
      QTest::keyClicks(edit, text);
      ok->click();
    });
    Quick(kQuickAppCommand);
  }
  // An instruction typed into the "Mnemonic" tab on its END row.
  void TypeIntoList(const QString& text) {
    CVRKTovicNmemonicFormView* tab = ShowMnemonic();
    ASSERT_NE(tab, nullptr);
    CVRKNmemonicEditor* list = tab->GetNmemonicEditor();
    // END is the last entry of the list, so the last index is its row.
    list->SetCurSel(list->GetItemCount() - 1);
    QTest::keyClick(list, Qt::Key_Return);
    // Enter need not have the cell editor on screen by the time keyClick returns, so its existence
    // and visibility are polled before its line edit is used.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return list->GetCellEditor() != nullptr && list->GetCellEditor()->isVisible(); }));
    QLineEdit* edit = list->GetCellEditor()->GetEdit();
    // Selecting the whole text makes the typed instruction replace what the cell editor shows
    // instead of adding to it.
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();
  }
  // The text the instruction list keeps for the first instruction of the name.
  QString Code(const QString& name) {
    // Walks the blocks in order and returns the first instruction whose name matches. Whitespace
    // runs are reduced to one space, so expected texts can be written plainly, as in "LABEL AAA".
    // Without a list or a match the result is an empty string, which fails the comparisons made
    // with it.
    CVRKLadderCmtNMManager* list = Program().GetLadderCmtNMManager();
    for (int i = 0; list != nullptr && i < list->GetBlockCount(); ++i) {
      const CVRKBlockNmemonicData* block = list->GetBlockNmemonicDataFromIndex(i);
      for (int k = 0; block != nullptr && k < block->GetDataCount(); ++k) {
        const CVRKRealNmemonicData* data = block->GetAtData(k);
        if (data != nullptr && data->GetCommandName() == name) return data->GetNmemonicCode().simplified();
      }
    }
    return {};
  }
  // The "Mnemonic" tab of the program window shown and active.
  CVRKTovicNmemonicFormView* ShowMnemonic() {
    // Selects the tab first, then gives its editor the focus and makes it the child's active view,
    // so that a menu command sent afterwards comes from the instruction list and not from the
    // ladder. Null is returned if the view did not become active, and the callers assert on that.
    CVRKFlatTabbedViewView* tab = child->TabViews().back();
    tab->SelectTab(1);
    CVRKTovicNmemonicFormView* list = tab->GetMnemonicView();
    list->GetNmemonicEditor()->setFocus(Qt::MouseFocusReason);
    child->SetActiveView(list, true);
    QApplication::processEvents();
    return child->GetActiveView() == list ? list : nullptr;
  }
  // The only MDI child of the main window of the kind, or null.
  template <typename Window>
  Window* OnlyWindow() {
    // The kind is told by the type of the widget inside each MDI child. The program window is a
    // child of the same area, so the first child cannot simply be taken.
    for (QMdiSubWindow* sub : frame->logoWindow()->subWindowList()) {
      if (auto* window = dynamic_cast<Window*>(sub->widget())) return window;
    }
    return nullptr;
  }
  static constexpr int kQuickAppCommand = 33058;
};

constexpr int kQuickContact = 33051;

// One case of the table that the first test runs. Only the name and the edit must be given: a row
// that leaves out the rest is expected to modify the project and has an empty preparation, which
// the test skips.
struct EditRow {
  const char* name;
  std::function<void(ProgramEdits&)> edit;
  // The edit changes what the project file keeps; false: only how the
  // program is shown.
  bool saved = true;
  // Done, and saved, before the edit.
  std::function<void(ProgramEdits&)> before = {};
};

// The program's parameter plug-in (the parameter library of the program
// directory) while it lives.
struct ScopedParameterLibrary {
  // setParameterPlugin hands back the plug-in it replaces. It is kept here and put back by the
  // destructor, so later tests find the plug-in that was set before.
  ScopedParameterLibrary() : previous(kv::setParameterPlugin(std::make_unique<kv::LibraryParameterPlugin>())) {}
  ~ScopedParameterLibrary() { kv::setParameterPlugin(std::move(previous)); }
  // Copying is ruled out because the earlier plug-in has one owner and is to be put back once.
  ScopedParameterLibrary(const ScopedParameterLibrary&) = delete;
  ScopedParameterLibrary& operator=(const ScopedParameterLibrary&) = delete;
  std::unique_ptr<kv::ParameterPlugin> previous;
};

// Connects the main window to a simulated controller of this process,
// writes the program, runs it and monitors it, as the Online menu does.
void GoOnlineAndRun(ProgramEdits& p, const std::shared_ptr<kv::comm::SimController>& controller) {
  // The delay, the library names and the manager factory are all set before the connect command is
  // sent, so that the connection is made with them.
  CVRKConnection& connection = p.frame->GetConnection();
  connection.SetConnectDelay(0);
  connection.SetLibraryNames(QStringLiteral("kvonlinestandin"), QStringLiteral("kvdebugstandin"));
  // The lambda holds its own reference to the controller, so the controller lives at least as long
  // as the factory. The manager it builds gets an in-process link to that same controller, which
  // is how the caller can look at the controller's program directly.
  connection.SetManagerFactory([controller](int id, CVRKDocEntity* project, CVRKDeviceContainer* devices,
                                            CVRKAppCommand* catalogue) {
    auto manager = std::make_unique<CVRKCommManager>(id, project, devices, catalogue);
    manager->SetReplyTimeout(2000);
    manager->SetLink(std::make_unique<kv::comm::InProcessLink>(controller));
    return manager;
  });
  // Collects the lines of the output bar. They serve both as the sign that a step has finished and
  // as the detail printed when a step fails.
  const auto output = [&p] {
    QStringList lines;
    QListWidget* list = p.frame->GetOutputBar()->GetMessageList();
    for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
    return lines;
  };
  // Waits up to 30 seconds for a line that equals the given text as a whole, anywhere in the
  // output. A message left by an earlier step would satisfy it at once, so each step waits for a
  // text of its own.
  const auto said = [&output](const QString& line) {
    return QTest::qWaitFor([&] { return output().contains(line); }, 30000);
  };
  // The four steps build on each other: connect, download, run, monitor. Each one is waited for
  // before the next command is sent, since its outcome is only seen while events are processed.
  p.frame->OnCommand(kv::online_command::kConnect);
  ASSERT_TRUE(QTest::qWaitFor([&] { return connection.IsConfirmed() == 1; }, 30000))
      << "connect\n" << output().join(QLatin1Char('\n')).toStdString();
  p.frame->OnCommand(kv::transfer_command::kDownload);
  ASSERT_TRUE(said(QStringLiteral("The download has been completed.")))
      << "download\n" << output().join(QLatin1Char('\n')).toStdString();
  p.frame->OnCommand(kv::online_command::kRun);
  ASSERT_TRUE(said(QStringLiteral("It has been switched to the run mode.")))
      << "run\n" << output().join(QLatin1Char('\n')).toStdString();
  p.frame->OnCommand(kv::monitor_command::kStartMonitoring);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        // The manager is fetched again on each poll and may be null, so it is tested before its
        // monitor mode is read.
        CVRKCommManager* manager = p.frame->GetCommManager();
        return manager != nullptr && manager->GetMonitorMode() != 0;
      },
      30000))
      << "monitor\n" << output().join(QLatin1Char('\n')).toStdString();
}

// The table is built once, on the first call. The edits capture no program and get theirs as an
// argument, so the same rows can be run on a fresh main window each time.
const std::vector<EditRow>& Rows() {
  static const std::vector<EditRow> rows = {
      {"a contact put in by its quick insert",
       [](ProgramEdits& p) {
         p.Click(p.EmptyRow(), 0);
         program_window::AnswerDeviceDialog(QStringLiteral("M0002"));
         p.Quick(kQuickContact);
         EXPECT_NE(p.Grid().GetEntity(2, 0), nullptr);
       }},
      {"a line inserted",
       [](ProgramEdits& p) {
         p.Click(p.RungRow(), 0);
         p.Quick(32824);
         EXPECT_EQ(p.EndLine(), 4);
       }},
      {"a line deleted",
       [](ProgramEdits& p) {
         p.Click(p.EmptyRow(), 0);
         p.Quick(32826);
         EXPECT_EQ(p.EndLine(), 2);
       }},
      {"a rung comment typed in the in-place popup",
       [](ProgramEdits& p) {
         p.Click(p.RungRow(), 0);
         p.Quick(32900);
         ASSERT_TRUE(p.PopupOpen());
         p.TypeIntoPopup(QStringLiteral("motor"));
         EXPECT_EQ(p.Grid().GetCmtLine(1)->GetRungComment(), QStringLiteral("motor"));
       }},
      {"a rung comment changed in the in-place popup",
       [](ProgramEdits& p) {
         p.OpenRungComment();
         // The popup opens with the old comment and the typing goes on behind it: "pump start" and
         // " now" give "pump start now". This is why the text begins with a space.
         p.TypeIntoPopup(QStringLiteral(" now"));
         EXPECT_EQ(p.Grid().GetCmtLine(0)->GetRungComment(), QStringLiteral("pump start now"));
       }},
      {"a rung comment emptied in the in-place popup",
       [](ProgramEdits& p) {
         p.OpenRungComment();
         p.TypeIntoPopup(QString(), true);
         EXPECT_NE(p.Grid().GetCmtLine(0)->GetLineKind(), 1);
       }},
      {"a line comment typed in the in-place popup",
       [](ProgramEdits& p) {
         // Columns count from 0, so the cell count of the work area is the index of the first
         // column to the right of it. A double click there opens the popup for the line comment.
         p.DoubleClick(p.RungRow(), p.editor->GetWorkAreaHCellCnt());
         ASSERT_TRUE(p.PopupOpen());
         p.TypeIntoPopup(QStringLiteral("lamp"));
         const CDiagramEntity* coil = p.Grid().GetEntity(1, 39);
         ASSERT_NE(coil, nullptr);
         EXPECT_EQ(coil->GetLineComment(), QStringLiteral("lamp"));
       }},
      {"a label the program check enters into the label table",
       [](ProgramEdits& p) {
         CVRKLadderLabelManager* labels = p.Program().GetLadderLabelManager();
         ASSERT_NE(labels, nullptr);
         // The label was typed beforehand, yet the table is still empty. The count going from 0 to
         // 1 therefore comes from the program check, and so does the modified mark this row is
         // about.
         ASSERT_EQ(labels->GetLabelCount(), 0);
         p.Menu(32918);  // Program Check
         EXPECT_EQ(labels->GetLabelCount(), 1);
       },
       true,
       [](ProgramEdits& p) {
         p.TypeIntoList(QStringLiteral("LABEL AAA"));
         ASSERT_EQ(p.Code(QStringLiteral("LABEL")), QStringLiteral("LABEL AAA"));
       }},
      {"a device named and commented in the variable window",
       [](ProgramEdits& p) {
         ASSERT_EQ(p.frame->OpenProjectDocument(p.projectId, CVRKDocManager::kVariable), 1);
         auto* window = p.OnlyWindow<CChildFrmVar>();
         ASSERT_NE(window, nullptr);
         QTableWidget* list = window->GetView()->GetList();
         ASSERT_GE(list->rowCount(), 1);
         list->setFocus();
         // The current cell is put on the last row of the list, where Enter opens the dialog for
         // an entry.
         list->setCurrentCell(list->rowCount() - 1, 0);
         // Confirming this dialog brings up another for the next entry. The handler for that
         // second dialog is therefore registered inside the first one, before its button is
         // clicked; otherwise nothing would close it.
         kv::testing::onNextModal([](QWidget* dialog) {
           auto* device = dialog->findChild<QLineEdit*>(QStringLiteral("1027"));
           auto* variable = dialog->findChild<QLineEdit*>(QStringLiteral("1031"));
           auto* comment = dialog->findChild<QLineEdit*>(QStringLiteral("1033"));
           auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("1"));
           ASSERT_TRUE(device != nullptr && variable != nullptr && comment != nullptr && ok != nullptr);
           QTest::keyClicks(device, QStringLiteral("M0020"));
           QTest::keyClicks(variable, QStringLiteral("pump"));
           QTest::keyClicks(comment, QStringLiteral("main pump"));
           // The next entry's dialog is closed.
           kv::testing::onNextModal([](QWidget* next) { QTest::keyClick(next, Qt::Key_Escape); });
           ok->click();
         });
         QTest::keyClick(list, Qt::Key_Return);
         CVRKDeviceEntity* m20 = p.project->GetDeviceContainer()->GetDeviceEntity(QStringLiteral("M0020"), 1);
         ASSERT_NE(m20, nullptr);
         EXPECT_EQ(m20->GetVariable(), QStringLiteral("pump"));
         EXPECT_EQ(m20->GetComment(), QStringLiteral("main pump"));
       }},
      {"a parameter changed in the parameter window",
       [](ProgramEdits& p) {
         ASSERT_EQ(p.frame->OpenProjectDocument(p.projectId, CVRKDocManager::kParameter), 1);
         QMdiSubWindow* window = p.frame->logoWindow()->activeSubWindow();
         ASSERT_NE(window, nullptr);
         ASSERT_EQ(p.project->IsModified(), 0) << "showing the parameters is no change";
         auto* debugOutput = window->findChild<QCheckBox*>(QStringLiteral("1024"));
         ASSERT_NE(debugOutput, nullptr);
         const bool was = debugOutput->isChecked();
         // The click lands 4 pixels from the left edge at half height, on the box itself. A check
         // box can be wider than its label, and a click on the empty part would not toggle it.
         QTest::mouseClick(debugOutput, Qt::LeftButton, Qt::NoModifier, QPoint(4, debugOutput->height() / 2));
         EXPECT_NE(debugOutput->isChecked(), was);
       }},
      {"a user function placed from the function list",
       [](ProgramEdits& p) {
         p.Click(p.EmptyRow(), 0);
         // The handler is tied to the function dialog by its template id and is registered before
         // the menu command that opens it.
         kv::testing::onNextModal(
             QString::number(CVRKLadderUserFunctionPropertyDialog::kTemplateId), [](QDialog* dialog) {
               auto* names = dialog->findChild<QListWidget*>(QStringLiteral("9050"));
               auto* statement = dialog->findChild<QLineEdit*>(QStringLiteral("9002"));
               auto* select = dialog->findChild<QPushButton*>(QStringLiteral("1"));
               // Missing controls are reported by hand and the dialog is rejected, because a plain
               // assertion would leave the handler with the modal dialog still open and the menu
               // command waiting.
               if (names == nullptr || statement == nullptr || select == nullptr) {
                 ADD_FAILURE() << "the function list lacks its controls";
                 dialog->reject();
                 return;
               }
               names->setCurrentRow(0);
               // The function takes one operand, so the statement names it with one device, D0010.
               // The text is set after the row is chosen, so it is what the dialog holds when the
               // button is clicked.
               statement->setText(QStringLiteral("F_AB D0010"));
               select->click();
             });
         p.Menu(32937);  // User defined functions
         EXPECT_EQ(p.Code(QStringLiteral("FCALL")), QStringLiteral("FCALL F_AB D0010"));
       },
       true,
       [](ProgramEdits& p) {
         // A library F_AB of one word operand whose body is one contact.
         CVRKDeviceEntity* operand = p.project->GetDeviceContainer()->GetDeviceEntity(QStringLiteral("V0000"), 0);
         ASSERT_NE(operand, nullptr);
         ASSERT_EQ(kv::testing::SaveOneContactFunction(QStringLiteral("F_AB"), operand), 1);
       }},
      {"a contact changed online while the controller runs",
       [](ProgramEdits& p) {
         auto controller = std::make_shared<kv::comm::SimController>();
         // ASSERT_NO_FATAL_FAILURE is needed because a failed assertion inside GoOnlineAndRun
         // leaves only that function. Editing without a running controller would test something
         // else.
         ASSERT_NO_FATAL_FAILURE(GoOnlineAndRun(p, controller));
         ASSERT_EQ(p.project->IsModified(), 0) << "writing the program is no change";
         const auto written = [&controller] {
           QStringList texts;
           for (const auto& instruction : controller->program()) texts << QString::fromLatin1(instruction.text);
           return texts;
         };
         // The controller's instructions are noted after the download and before the edit, so that
         // the change below is measured against what was really written.
         const QStringList before = written();
         p.Click(p.RungRow(), 0);
         program_window::AnswerDeviceDialog(QStringLiteral("M0003"));
         // This is the same quick insert as in the first row, but on an occupied cell, so M0001 is
         // replaced by M0003. The instruction list writes the device with five digits, M00003.
         p.Quick(kQuickContact);
         EXPECT_EQ(p.Code(QStringLiteral("LOAD")), QStringLiteral("LOAD M00003"));
         // Both conditions are needed: the same number of instructions shows that a contact was
         // exchanged and not added, and the different texts show that the edit reached the
         // controller.
         EXPECT_TRUE(QTest::qWaitFor([&] { return written().size() == before.size() && written() != before; }, 10000))
             << "the controller runs the edited rung: " << written().join(QLatin1Char('|')).toStdString();
       }},
      {"a device replaced with the replace dialog",
       [](ProgramEdits& p) {
         p.Click(p.CommentRow(), 0);
         p.Menu(57641);  // Replace
         QWidget* replace = nullptr;
         // The replace dialog does not hold up the menu command, so it is not answered by a
         // handler. It is looked for among the top-level windows by its object name until it is
         // visible.
         ASSERT_TRUE(QTest::qWaitFor([&] {
           for (QWidget* w : QApplication::topLevelWidgets()) {
             if (w->objectName() == QStringLiteral("9111") && w->isVisible()) replace = w;
           }
           return replace != nullptr;
         }));
         auto* findEdit = replace->findChild<QLineEdit*>(QStringLiteral("9003"));
         auto* withEdit = replace->findChild<QLineEdit*>(QStringLiteral("9014"));
         auto* findNext = replace->findChild<QPushButton*>(QStringLiteral("9015"));
         auto* changeAll = replace->findChild<QPushButton*>(QStringLiteral("9191"));
         ASSERT_TRUE(findEdit != nullptr && withEdit != nullptr && findNext != nullptr && changeAll != nullptr);
         // The short forms stand for the padded devices: M1 finds the contact M0001, and M5 is
         // written to the list as M00005.
         QTest::keyClicks(findEdit, QStringLiteral("M1"));
         QTest::keyClicks(withEdit, QStringLiteral("M5"));
         QTest::mouseClick(findNext, Qt::LeftButton);
         // Changing all occurrences is available only once the search has found something, so the
         // button is waited for before it is clicked.
         ASSERT_TRUE(QTest::qWaitFor([&] { return changeAll->isEnabled(); }));
         QTest::mouseClick(changeAll, Qt::LeftButton);
         EXPECT_TRUE(QTest::qWaitFor([&] { return p.Code(QStringLiteral("LOAD")) == QStringLiteral("LOAD M00005"); }))
             << p.Code(QStringLiteral("LOAD")).toStdString();
         // Closing the dialog is only tidying up, so a missing button does not fail the row.
         if (auto* close = replace->findChild<QPushButton*>(QStringLiteral("9110"))) {
           QTest::mouseClick(close, Qt::LeftButton);
         }
       }},
      {"the program optimised",
       [](ProgramEdits& p) {
         // The dialog is answered by pressing its start button. This row compares no program text;
         // the modified mark is checked by the test after the edit.
         kv::testing::onNextModal([](QWidget* dialog) {
           auto* start = dialog->findChild<QPushButton*>(QStringLiteral("1"));
           ASSERT_NE(start, nullptr);
           start->click();
         });
         p.Menu(32973);  // Program Optimization
       }},
      {"constants shown signed from the ladder (Signed View)",
       [](ProgramEdits& p) {
         // The constant typed as 255 is held as H00FF while the view is hexadecimal (15 * 16 + 15
         // = 255). Signed View rewrites the instruction's text to 255, and that text is part of
         // the program, so the project counts as modified.
         p.Menu(33001);
         EXPECT_EQ(p.Code(QStringLiteral("MOV")), QStringLiteral("MOV 255 D0000"));
       },
       true, [](ProgramEdits& p) { p.TypeInstruction(QStringLiteral("MOV 255 D0")); }},
      {"constants shown unsigned from the instruction list (Unsigned View)",
       [](ProgramEdits& p) {
         // The same rewriting from H00FF to 255 is expected when the command is given with the
         // instruction list active.
         ASSERT_NE(p.ShowMnemonic(), nullptr);
         p.Menu(33003);
         EXPECT_EQ(p.Code(QStringLiteral("MOV")), QStringLiteral("MOV 255 D0000"));
       },
       true, [](ProgramEdits& p) { p.TypeInstruction(QStringLiteral("MOV 255 D0")); }},
      {"constants shown hexadecimal again (Hexadecimal View, no constant changes)",
       [](ProgramEdits& p) {
         // The view is hexadecimal already, so the constant stays H00FF and there is nothing to
         // save.
         p.Menu(32943);
         EXPECT_EQ(p.Code(QStringLiteral("MOV")), QStringLiteral("MOV H00FF D0000"));
       },
       false, [](ProgramEdits& p) { p.TypeInstruction(QStringLiteral("MOV 255 D0")); }},
      {"the radix of the instruction list's monitored values (Hexadecimal View from the list)",
       [](ProgramEdits& p) {
         // Signed View has been run beforehand, so hexadecimal is a real change of radix here.
         // Chosen from the instruction list it must set the editor's mode to 16 and still leave
         // the project unmodified.
         ASSERT_NE(p.ShowMnemonic(), nullptr);
         p.Menu(32943);
         EXPECT_EQ(p.editor->GetViewDegitMode(), 16);
       },
       false,
       [](ProgramEdits& p) {
         p.TypeInstruction(QStringLiteral("MOV 255 D0"));
         p.Menu(33001);
       }},
      {"devices shown with their comments (display mode)",
       [](ProgramEdits& p) {
         p.Menu(32821);
         EXPECT_EQ(p.editor->GetDisplayMode(), 4);
       },
       false},
  };
  return rows;
}

// Runs each row on its own main window: prepare, clear the modified mark, edit, then close. A
// saving edit must set the mark and bring up exactly one question on closing; a display change
// must do neither. The parameter plug-in and the library folder are set up outside the loop, so
// they outlive the windows of all rows.
TEST(ProgramEdits, EveryEditMarksTheProjectModifiedAndClosingAsksToSave) {
  ScopedParameterLibrary parameters;
  kv::testing::ScopedLibraryFolder libraries;
  for (const EditRow& row : Rows()) {
    SCOPED_TRACE(row.name);
    ProgramEdits p;
    ASSERT_TRUE(p.Ready());
    kv::testing::ScopedMessageBoxes boxes;
    // Boxes that come up during an edit are answered with Yes, so they do not stop it.
    boxes->defaultAnswer = kv::Answer::Yes;
    if (row.before) {
      row.before(p);
      // Assertions inside a row leave only the row's own function, so the test has to stop here
      // itself. The same holds after the edit.
      if (testing::Test::HasFatalFailure()) return;
      p.project->SetModified(0);  // as saving leaves it
    }
    ASSERT_EQ(p.project->IsModified(), 0);
    row.edit(p);
    if (testing::Test::HasFatalFailure()) return;
    // An edit may show boxes of its own, so the count is taken after it and closing is judged by
    // the difference.
    const std::size_t before = boxes.shown().size();
    if (!row.saved) {
      EXPECT_EQ(p.project->IsModified(), 0);
      EXPECT_TRUE(p.frame->close());
      EXPECT_EQ(boxes.shown().size(), before);
      continue;
    }
    EXPECT_EQ(p.project->IsModified(), 1);
    // Cancel is set for the question on closing in place of the default Yes. The close is then
    // refused, which shows that the question really decides over it.
    boxes.answer(kv::Answer::Cancel);
    EXPECT_FALSE(p.frame->close());
    EXPECT_EQ(boxes.shown().size(), before + 1);
    // The count is tested again because a failed EXPECT does not stop the test, and back() on an
    // empty list would be undefined.
    if (boxes.shown().size() == before + 1) {
      EXPECT_EQ(boxes.shown().back().text, QStringLiteral("Do you want to save line1.kvp project? "));
    }
  }
}

// The rung comment typed into the ladder (Ctrl+E on a rung, or the comment
// line opened with Enter) keeps at most what the program keeps of it.
TEST(ProgramEdits, ALongRungCommentIsLimitedWhereItIsTyped) {
  // 200 characters are well over the limit, so the kept text must be exactly the first 127 of
  // them.
  const QString typed = QString(200, QLatin1Char('x'));
  for (const bool existing : {false, true}) {
    SCOPED_TRACE(existing);
    ProgramEdits p;
    ASSERT_TRUE(p.Ready());
    kv::testing::ScopedMessageBoxes boxes;
    int line = 0;
    if (existing) {
      p.OpenRungComment();
    } else {
      p.Click(p.RungRow(), 0);
      QTest::keyClick(p.editor->viewport(), Qt::Key_E, Qt::ControlModifier);
      QApplication::processEvents();
      ASSERT_TRUE(p.PopupOpen());
      line = 1;
    }
    // The typed text replaces the old one, so in the existing case "pump start" takes up none of
    // the 127 characters.
    p.TypeIntoPopup(typed, true);
    const QString kept = p.Grid().GetCmtLine(line)->GetRungComment();
    EXPECT_EQ(kept, typed.left(127));
  }
}

}  // namespace
