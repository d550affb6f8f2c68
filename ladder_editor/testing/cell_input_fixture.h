#pragma once
// The bench of the cell input's headless tests: a program in a container
// with the real instruction list, one view over it, a window and a comment
// popup that record what cell input asks of them and the cell input bound
// to all of them, and the texts the tests compare (a grid line, the
// instruction list).

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

#include "ladder_editor/editor/LadderCellInput.h"
#include "ladder_editor/editor/LadderEditState.h"
#include "ladder_editor/editor/LadderSelection.h"
#include "ladder_editor/editor/LadderViewGeometry.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderCmtViewManager.h"
#include "ladder_editor/model/VRKLadderEntity.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/testing/block_view.h"
#include "ladder_editor/testing/fake_property_dialog.h"
#include "ladder_editor/testing/ladder_program_fixture.h"
#include "ladder_editor/testing/recording_comment_popup.h"

namespace cell_input_test {

using kv::LadderCellInput;

inline QString L(const char* s) { return QString::fromLatin1(s); }

// What cell input asked of its window, one entry a call.
class RecordingHost : public kv::LadderCellInputHost {
 public:
  void ShowMessage(int id) override { messages.push_back(id); }
  int OnLineEditRun1(int kind, int from, int to, int from2, int to2, int modify, int a, int b) override {
    log << QStringLiteral("Run1(%1,%2,%3,%4,%5,%6,%7,%8)")
               .arg(kind)
               .arg(from)
               .arg(to)
               .arg(from2)
               .arg(to2)
               .arg(modify)
               .arg(a)
               .arg(b);
    return 1;
  }
  int OnLineEditRun2(int from, int to, int from2, int to2, int flag) override {
    log << QStringLiteral("Run2(%1,%2,%3,%4,%5)").arg(from).arg(to).arg(from2).arg(to2).arg(flag);
    return 1;
  }
  void KeyLineEdit() override { log << QStringLiteral("KeyLineEdit"); }
  QWidget* DialogParent() override { return nullptr; }
  void Redraw() override {}
  void SetupScrollbars() override { ++scrollbarSetups; }
  void ClearPendingFlags() override { log << QStringLiteral("ClearPending"); }
  void UpdateViews(int first, int last) override { log << QStringLiteral("Views(%1,%2)").arg(first).arg(last); }
  void UpdateAllViews() override { log << QStringLiteral("AllViews"); }
  void SetWorkAreaWidth(int cells) override { width = cells; }
  void TakeFocus() override {}

  std::vector<int> messages;
  QStringList log;
  int scrollbarSetups = 0;
  int width = -1;
};

using kv::testing::BlockView;

// What a block of the instruction list shows of itself.
inline std::vector<BlockView> ListOf(CVRKLadderCmtNMManager& nm) { return kv::testing::ViewOf(nm); }

// A line of the grid as text: one token a column (code, flags).
inline QString Print(const CVRKLadderCmtLine* line) {
  if (line == nullptr) return L("<none>");
  QStringList out;
  for (int c = 0; c < line->GetSize(); ++c) {
    const CDiagramEntity* x = line->GetCell(c);
    out << (x == nullptr ? L(".")
                         : QStringLiteral("%1%2%3")
                               .arg(x->GetLadderCode())
                               .arg(x->GetHLadderFlag() == 1 ? "h" : "")
                               .arg(x->GetVLadderFlag() == 1 ? "v" : ""));
  }
  return out.join(QLatin1Char(' '));
}

using kv::testing::NewBox;
using kv::testing::NewCoil;
using kv::testing::NewContact;

// A program in a container with the real instruction list (the shared
// ladder program), one view of width 8 over it, a recording host and popup,
// and the cell input bound to all of them.
struct Bench : kv::testing::LadderProgram {
  Bench() {
    geo.workAreaWidth = 8;
    geo.marginLeft = 60;
    geo.marginTop = 0;
    geo.clientWidth = 2000;
    geo.clientHeight = 2000;
    popup = std::make_unique<kv::testing::RecordingCommentPopup>(&popupLog, true);
  }

  void Draw(int first, const std::vector<QString>& lines) {
    kv::testing::DrawProgramLines(grid(), cat.c.map, first, lines, &box);
  }
  void Build() {
    grid().RefreshLineColNumber();
    nm().AllRefreshRealNmemonic();
    views = std::make_unique<CVRKLadderCmtViewManager>(&box, nullptr);
    views->CreateWAInfoAllLines(geo.workAreaWidth, 1);
    in.Bind(&box, views.get(), &geo, &sel, &host, &armed, withPopup ? popup.get() : nullptr, nullptr);
    in.m_pVLine = &vline;
  }
  // The first view row of the line.
  int Row(int line) const {
    for (int r = 0; r < views->GetLineSize(); ++r)
      if (views->GetAt(r)->m_nLineNo == line) return r;
    return -1;
  }
  // The instruction list a fresh manager builds from the grid.
  std::vector<BlockView> Rebuilt() {
    CVRKLadderCmtNMManager fresh;
    ConvertAll(fresh);
    return ListOf(fresh);
  }
  std::vector<QString> Snapshot(int from = 0, int to = 14) {
    std::vector<QString> out;
    for (int l = from; l <= to; ++l) out.push_back(QStringLiteral("%1: %2").arg(l).arg(Print(grid().GetCmtLine(l))));
    return out;
  }
  // The dialog answers with cells made by `make` (given the open dialog's
  // cell array), or cancels with exit code 2.
  void Answer(std::function<std::vector<CDiagramEntity*>()> make, int exitCode = 1) {
    dialogs->exitCode = exitCode;
    dialogs->whileOpen = [this, make](PropertyDialog*) {
      CObArray* cells = dialogs->dialogs.back()->cells;
      for (CDiagramEntity* c : make()) cells->Add(c);
    };
  }
  void Arm(CDiagramEntity* prototype, int tool) { in.StartDrawingLadderObject(prototype, tool); }
  int Enter(int line, int col, int& ok) {
    int out = 0;
    return in.InputLadder(ok, Row(line), col, out);
  }
  int UndoCount() { return box.GetUndoManager()->GetCount(); }

  std::unique_ptr<CVRKLadderCmtViewManager> views;
  kv::LadderViewGeometry geo;
  kv::LadderSelection sel;
  RecordingHost host;
  QStringList popupLog;
  std::unique_ptr<kv::testing::RecordingCommentPopup> popup;
  bool withPopup = true;
  std::unique_ptr<CDiagramEntity> armed;
  CVRKLadderEntityVHLine vline;
  kv::testing::ScopedPropertyDialogFactory dialogs;
  // Overwrite mode unless a test says otherwise.
  kv::LadderEditState state{.insertMode = 0};
  LadderCellInput in{state};
};

}  // namespace cell_input_test
