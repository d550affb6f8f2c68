#pragma once
// The programs of the instruction-list editor's editing tests: a program in
// a container with the real grid, instruction list and undo stack, its
// editor in a frame that holds the form view, under a recording main window
// and scripted message boxes; the texts the tests compare (the list's
// blocks, the grid's lines) and the check every edit passes: the list equals
// the one converted from the grid, and one undo brings back both.

#include <gtest/gtest.h>

#include <QEvent>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <ostream>
#include <vector>

#include "foundation/app_command/testing/catalogue_fixture.h"
#include "foundation/device_map/ObArray.h"
#include "foundation/device_map/VRKUsedDeviceEntity.h"
#include "foundation/messages/VRKMessageStr.h"
#include "ladder_editor/editor/VRKNmemonicEditor.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/model/VRKMessageEventInfo.h"
#include "ladder_editor/model/VRKUndoData.h"
#include "ladder_editor/model/VRKUndoManager.h"
#include "ladder_editor/testing/block_view.h"
#include "ladder_editor/testing/ladder_drawing.h"
#include "ladder_editor/testing/ladder_program_fixture.h"
#include "ladder_editor/testing/rung_read_back.h"
#include "platform/message_traits.h"
#include "platform/settings.h"
#include "platform/testing/test_support.h"

namespace nmemonic_edit_test {

using Block = CVRKBlockNmemonicData;
using kv::testing::DrawLadder;
using kv::testing::MakeProgramGrid;

inline QString L(const char* s) { return QString::fromLatin1(s); }

using kv::testing::BlockView;

// What a block shows of itself: kind, lines, steps, instruction texts, rung OK.
inline std::vector<BlockView> ViewOf(CVRKLadderCmtNMManager& nm) {
  return kv::testing::ViewOf(nm, {.rungOK = true, .codes = true});
}

// The grid lines 0..n-1 as text: per line its kind (and comment), then per
// cell its column, ladder code, operand text and link flags.
inline QStringList GridText(const CVRKLadderCmtManager& grid, int n = 16) {
  QStringList out;
  for (int l = 0; l < n; ++l) {
    const CVRKLadderCmtLine* line = grid.GetCmtLine(l);
    if (line == nullptr) {
      out.append(L("-"));
      continue;
    }
    QString text = QString::number(line->GetLineKind());
    if (line->GetLineKind() == 1) text += L(" \"") + line->GetRungComment() + L("\"");
    for (int c = 0; c < line->GetSize(); ++c) {
      CDiagramEntity* cell = line->GetCell(c);
      if (cell == nullptr) continue;
      CVRKUsedDeviceEntity* used = cell->GetUsedDeviceEntity();
      text += QString::asprintf(" %d:%d", c, cell->GetLadderCode());
      if (used != nullptr && !used->GetTextDevice().isEmpty()) text += L(":") + used->GetTextDevice();
      if (cell->GetLadderCode() == 32) text += QString::asprintf(":h%dv%d", cell->GetHLadderFlag(), cell->GetVLadderFlag());
    }
    out.append(text);
  }
  return out;
}

// Records the numbered messages it receives.
class RecordingWidget : public QWidget {
 public:
  bool event(QEvent* e) override {
    if (e->type() == kv::WindowMessageEvent::eventType()) {
      auto* m = static_cast<kv::WindowMessageEvent*>(e);
      messages.push_back(m->message());
      m->accept();
      return true;
    }
    return QWidget::event(e);
  }
  int count(int message) const {
    int n = 0;
    for (int m : messages) n += m == message ? 1 : 0;
    return n;
  }
  std::vector<int> messages;
};

struct Redraw {
  int nmemonic;
  int rowFlag;
  int from;
  int to;
  bool operator==(const Redraw&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Redraw& r) {
  return os << "{nm " << r.nmemonic << ", row flag " << r.rowFlag << ", " << r.from << ".." << r.to << "}";
}

// One program in a container with its editor, a frame holding the form
// view, the main window and scripted boxes.
struct Program {
  explicit Program(appcmd_test::Catalogue* shared = nullptr) : cat(shared != nullptr ? shared : &ownCat) {
    kv::Profile::application().writeInt(QStringLiteral("EXAM_OPTION"), QStringLiteral("DUAL_COIL"), 0);
    box.SetLadderCmtManager(MakeProgramGrid());
    box.SetDeviceContainer(&cat->c.map);
    box.SetAppCommand(&cat->cmd);
    box.SetMaxSteps(8000);
    box.SetRunBlockFlag(1);
    view = new RecordingWidget;
    view->setParent(&frame);
    editor.CreateEditor();
    editor.resize(600, 400);
    editor.SetParentView(view);
    editor.SetAppCommand(&cat->cmd);
    editor.SetClipboardPtr(&clipboard);
    main.receiver.handler = [this](const kv::testing::ReceivedMessage& m) -> qintptr {
      if (m.message == kv::UM_SYNC_DOCUMENT_VIEWS) {
        const CVRKMessageEventInfo* info = m.args<kv::wm::UM_SYNC_DOCUMENT_VIEWS>().lParam;
        redraws.push_back({info->m_nNmemonicFlag, info->m_nRowFlag, info->m_lines[0], info->m_lines[1]});
      }
      if (m.message == kv::UM_OUTPUT_TEXT) output.append(*m.args<kv::wm::UM_OUTPUT_TEXT>().lParam);
      if (m.message == kv::UM_OUTPUT_LINES) checks.append(*m.args<kv::wm::UM_OUTPUT_LINES>().lParam);
      return 0;
    };
    boxes->defaultAnswer = kv::Answer::Yes;
  }
  ~Program() { editor.ClearClipboard(); }

  CVRKLadderCmtManager& grid() { return *box.GetLadderCmtManager(); }
  CVRKLadderCmtNMManager& nm() { return *box.GetLadderCmtNMManager(); }

  // Draws the lines (cells named after devices get them), converts the
  // whole program and binds the editor.
  void Draw(int first, const std::vector<QString>& lines) {
    kv::testing::DrawProgramLines(grid(), cat->c.map, first, lines);
  }
  void Bind() {
    box.AllRefreshRealNmemonic();
    editor.SetLadderEntityContainer(&box);
    editor.SetCurSel(0);
  }

  // The list a fresh manager converts from the grid.
  std::vector<BlockView> Converted() {
    CVRKLadderCmtNMManager fresh;
    fresh.SetVRKLadderCmtManager(&grid());
    fresh.SetAppCommand(&cat->cmd);
    fresh.AllRefreshRealNmemonic();
    return ViewOf(fresh);
  }

  int Enter(const char* text, int wParam = 0) {
    QString t = L(text);
    return static_cast<int>(kv::send<kv::wm::UM_TOOLBAR_COMBO_TEXT>(&editor, wParam, &t));
  }
  // The cursor and a block of rows first..last, as keys and the Shift
  // wheel leave them.
  void Select(int first, int last = -1) {
    if (first > 0) {
      editor.SetCurSel(first - 1);
      editor.KeyDown(Qt::Key_Down);
    } else {
      editor.SetCurSel(1);
      editor.KeyDown(Qt::Key_Up);
    }
    for (int r = first; r < last; ++r) editor.MouseWheelDown(Qt::ShiftModifier, Qt::NoButton, QPoint());
    ASSERT_EQ(editor.GetBlockBegin(), first);
    ASSERT_EQ(editor.GetBlockEnd(), std::max(first, last));
  }

  QString Message(int id) const {
    QString text;
    CVRKMessageStr().VRKGetMessage(text, id);
    return text;
  }

  appcmd_test::Catalogue ownCat;
  appcmd_test::Catalogue* cat;
  kv::testing::ScopedMainWindow main;
  kv::testing::ScopedMessageBoxes boxes;
  CVRKLadderEntityContainer box;
  QWidget frame;
  RecordingWidget* view = nullptr;  // child of the frame
  CObArray clipboard;
  CVRKNmemonicEditor editor;
  std::vector<Redraw> redraws;
  QStringList output;
  QStringList checks;
};

// The list equals the one converted from the grid, and after one undo the
// list and the grid are as before the edit.
struct Snapshot {
  explicit Snapshot(Program& p) : list(ViewOf(p.nm())), lines(GridText(p.grid())) {}
  std::vector<BlockView> list;
  QStringList lines;
};

inline void ExpectConvertsAndUndoes(Program& p, const Snapshot& before) {
  EXPECT_EQ(ViewOf(p.nm()), p.Converted());
  const int depth = p.box.GetUndoManager()->GetCount();
  ASSERT_GE(depth, 1);
  // The record keeps the cursor row the edit started from.
  const int cursor = p.box.GetUndoManager()->GetAt(depth - 1)->m_nListCursor;
  p.editor.OnNMEditUndo();
  if (cursor >= 0) {
    EXPECT_EQ(p.editor.GetCursorRow(), cursor);
    EXPECT_EQ(p.editor.GetBlockBegin(), cursor);
  }
  EXPECT_EQ(p.box.GetUndoManager()->GetCount(), depth - 1);
  EXPECT_EQ(ViewOf(p.nm()), before.list);
  EXPECT_EQ(GridText(p.grid()), before.lines);
}

// Rung A at 0, rung B at 1..2 (LOAD X0002 OR X0003 OUT Y0002), rung C at 3.
inline void DrawThree(Program& p) {
  p.Draw(0, {"C:X0001 ~ O:Y0001"});
  p.Draw(1, {"C:X0002 ~ O:Y0002", "C:X0003^"});
  p.Draw(3, {"C:X0004 C:X0005 ~ O:Y0003"});
  p.Bind();
}

// The lines of the grid the whole list draws (WholeListDrawing) as
// GridText gives them.
inline QStringList RebuiltGridText(Program& p, int n = 16) {
  const kv::testing::WholeListDrawing drawn(p.nm(), &p.cat->cmd, &p.cat->c.map, n);
  return drawn.ok() ? GridText(drawn.grid(), n) : QStringList{L("refused")};
}

}  // namespace nmemonic_edit_test
