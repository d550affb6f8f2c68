#pragma once
// A main window with one project of the shipped controller whose program is
// drawn from text (see ladder_drawing.h), shown in its program window; and
// the mouse on the ladder view of that window by view row and column.
//
//   ProgramWindow w({"#pump start", "C:M0001 ~ O:M0010", ""});
//   w.Click(w.RowOfLine(1), 0);
//
// A line starting with '#' is a rung comment; END follows the last line.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QString>
#include <QTest>

#include <memory>
#include <vector>

#include "ladder_editor/editor/DiagramEditor.h"
#include "ladder_editor/editor/LadderViewGeometry.h"
#include "ladder_editor/editor/VRKCellPropertyDialogs.h"
#include "ladder_editor/editor/VRKLadderEditor.h"
#include "ladder_editor/editor/VRKTovicCommentDlg.h"
#include "ladder_editor/model/PropertyDialog.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderCmtViewManager.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "main/project/VRKDocEntity.h"
#include "main/project/VRKDocManager.h"
#include "main/shell/MainFrm.h"
#include "main/shell/ProjectWindows.h"
#include "main/shell/VRKKelvarionApp.h"
#include "main/shell/VRKProjectExplorer.h"
#include "main/testing/project_file_fixture.h"
#include "main/testing/project_test_support.h"
#include "main/views/VRKTovicLadderView.h"
#include "main/views/program_document.h"
#include "platform/settings.h"
#include "platform/testing/modal_step.h"
#include "platform/testing/scoped_input_state.h"

namespace program_window {

// The cells' property dialogs, installed as the application installs them.
class ScopedCellDialogs {
 public:
  ScopedCellDialogs() : previous_(InstallCellPropertyDialogs()) {}
  ~ScopedCellDialogs() { SetPropertyDialogFactory(std::move(previous_)); }
  ScopedCellDialogs(const ScopedCellDialogs&) = delete;
  ScopedCellDialogs& operator=(const ScopedCellDialogs&) = delete;

 private:
  std::unique_ptr<PropertyDialogFactory> previous_;
};

// Answers the next device dialog of a cell with the device and OK.
inline void AnswerDeviceDialog(const QString& device) {
  kv::testing::onNextModal([device](QWidget* dialog) {
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("18040"));
    auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("1"));
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(ok, nullptr);
    QTest::keyClicks(edit, device);
    ok->click();
  });
}

struct ProgramWindow {
  explicit ProgramWindow(const std::vector<QString>& lines) {
    for (const kv::Profile& p : {kv::Profile::application(), kv::Profile::windows()}) QFile::remove(p.filePath());
    frame = CVRKKelvarionApp::CreateMainFrame({QStringLiteral("VRKKelvarion")});
    frame->resize(1300, 900);
    project = frame->GetDocManager().AddNewProject(project_fixture::ShippedInfo(QStringLiteral("line1.kvp")));
    if (project == nullptr) return;
    projectId = project->GetProjectID();
    project_fixture::MakeRoom(*project, static_cast<int>(lines.size()));
    for (int l = 0; l < static_cast<int>(lines.size()); ++l) {
      const QString& text = lines[static_cast<std::size_t>(l)];
      if (text.startsWith(QLatin1Char('#'))) {
        project->GetProgramContainer()->GetDataCmt()->AddRungComment(l, text.mid(1), 1);
      } else if (!text.isEmpty() && !project_fixture::Draw(*project, l, {text}).ok) {
        return;
      }
    }
    project_fixture::Convert(*project);
    project->SetModified(0);
    frame->show();
    frame->GetProjectTree().AddProject(project);
    frame->SetActiveProjectID(frame->GetProjectTree().SelectProject(project->GetProjectID()));
    if (frame->OpenProjectDocument(project->GetProjectID(), CVRKDocManager::kProgram) != 1) return;
    child = frame->GetActiveProgramFrame();
    if (child == nullptr) return;
    child->OnTimer(CChildFrame::kActivateTimer);
    frame->UpdateCommandStates();
    view = child->LadderViews().back();
    editor = view->GetLadderEditor();
    QApplication::processEvents();
  }
  ~ProgramWindow() {
    // A close that went through took the project with it.
    if (project != nullptr && frame->GetDocEntity(projectId) == project) project->SetModified(0);
  }
  ProgramWindow(const ProgramWindow&) = delete;
  ProgramWindow& operator=(const ProgramWindow&) = delete;

  bool Ready() const { return editor != nullptr && editor->GetDiagramEntityContainer() != nullptr; }
  CVRKLadderEntityContainer& Program() { return *editor->GetDiagramEntityContainer(); }
  CVRKLadderCmtManager& Grid() { return *Program().GetDataCmt(); }
  CVRKLadderCmtViewManager& Rows() { return *editor->GetLadderCmtViewManager(); }
  int EndLine() { return Grid().GetEndLadderLineNo(); }

  // The first view row of a ladder line; -1 when no row shows it.
  int RowOfLine(int line) {
    for (int r = 0; r < Rows().GetLineSize(); ++r) {
      const CVRKCurrentWorkArea* wa = Rows().GetAt(r);
      if (wa != nullptr && wa->m_nLineNo == line) return r;
    }
    return -1;
  }
  int LineOfRow(int row) {
    const CVRKCurrentWorkArea* wa = row >= 0 && row < Rows().GetLineSize() ? Rows().GetAt(row) : nullptr;
    return wa != nullptr ? wa->m_nLineNo : -1;
  }

  // The centre of a view cell in viewport coordinates; column -1 is the
  // step-number strip left of the ladder.
  QPoint CellPoint(int row, int col) const {
    const kv::LadderViewGeometry& g = editor->Geometry();
    const int x =
        col < 0 ? g.marginLeft / 2 : g.marginLeft + (col - g.hScroll) * g.LadderWidth() + g.LadderWidth() / 2;
    const int y = g.marginTop + (row - g.vScroll) * g.LadderHeight() + g.LadderHeight() / 2;
    return g.VirtualToScreen(QPoint(x, y));
  }
  void Send(QEvent::Type type, const QPoint& p, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
    QWidget* w = editor->viewport();
    input.setButtons(buttons);
    QMouseEvent e(type, QPointF(p), w->mapToGlobal(QPointF(p)), Qt::LeftButton, buttons, mods);
    QApplication::sendEvent(w, &e);
  }
  void Click(int row, int col) {
    Send(QEvent::MouseButtonPress, CellPoint(row, col), Qt::LeftButton, Qt::NoModifier);
    Send(QEvent::MouseButtonRelease, CellPoint(row, col), Qt::NoButton, Qt::NoModifier);
    QApplication::processEvents();
  }
  void DoubleClick(int row, int col) {
    Click(row, col);
    Send(QEvent::MouseButtonDblClick, CellPoint(row, col), Qt::LeftButton, Qt::NoModifier);
    Send(QEvent::MouseButtonRelease, CellPoint(row, col), Qt::NoButton, Qt::NoModifier);
    QApplication::processEvents();
  }
  // Selects the cell, then drags it (with Ctrl: copies it) to the target.
  void Drag(int fromRow, int fromCol, int toRow, int toCol, bool copy) {
    Click(fromRow, fromCol);
    const Qt::KeyboardModifiers mods = copy ? Qt::ControlModifier : Qt::NoModifier;
    input.setModifiers(mods);
    Send(QEvent::MouseButtonPress, CellPoint(fromRow, fromCol), Qt::LeftButton, mods);
    Send(QEvent::MouseMove, CellPoint(toRow, toCol), Qt::LeftButton, mods);
    Send(QEvent::MouseButtonRelease, CellPoint(toRow, toCol), Qt::NoButton, mods);
    input.setModifiers(Qt::NoModifier);
    QApplication::processEvents();
  }
  // A command of the program view, as the main window routes it.
  bool Command(int id) {
    const bool taken = view->OnCommand(id);
    QApplication::processEvents();
    return taken;
  }

  CVRKTovicCommentDlg* Popup() const { return dynamic_cast<CVRKTovicCommentDlg*>(editor->GetCommentPopup()); }
  bool PopupOpen() const { return Popup() != nullptr && Popup()->isVisible(); }
  // Types into the open comment popup (after emptying it when asked) and
  // commits with Enter.
  void TypeIntoPopup(const QString& text, bool emptyFirst = false) {
    CVRKTovicCommentEdit* edit = Popup()->GetEdit();
    if (emptyFirst) {
      edit->selectAll();
      QTest::keyClick(edit, Qt::Key_Delete);
    }
    if (!text.isEmpty()) QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();
  }

  project_test::SharedToolOption tools;
  ScopedCellDialogs cellDialogs;
  kv::testing::ScopedInputState input;
  std::unique_ptr<CMainFrame> frame;
  CVRKDocEntity* project = nullptr;
  int projectId = -1;
  CChildFrame* child = nullptr;
  CVRKTovicLadderView* view = nullptr;
  CVRKLadderEditor* editor = nullptr;
};

}  // namespace program_window
