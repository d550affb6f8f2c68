// Editing in the instruction-list editor on real programs: the container,
// its grid and instruction list, the rebuilder and the undo stack, with
// rungs drawn by the grid text helper. After each edit the list must equal
// the one converted from the resulting grid, and undo must bring back the
// list and the grid exactly.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "comm/testing/recording_comm_manager.h"
#include "foundation/app_command/testing/catalogue_fixture.h"
#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/device_map/VRKUsedDeviceEntity.h"
#include "foundation/messages/VRKMessageStr.h"
#include "ladder_editor/editor/VRKNmemonicCellEdit.h"
#include "ladder_editor/editor/VRKNmemonicEditor.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/mnemonic/VRKTovicLadderEditorMessages.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderCmtViewManager.h"
#include "ladder_editor/model/VRKLadderEntity.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/model/VRKMessageEventInfo.h"
#include "ladder_editor/model/VRKUndoData.h"
#include "ladder_editor/model/VRKUserFuncEntity.h"
#include "ladder_editor/testing/block_view.h"
#include "ladder_editor/testing/ladder_drawing.h"
#include "ladder_editor/testing/ladder_program_fixture.h"
#include "ladder_editor/testing/rung_read_back.h"
#include "platform/message_traits.h"
#include "platform/settings.h"
#include "platform/testing/scoped_clock.h"
#include "platform/testing/test_support.h"

namespace {

using Block = CVRKBlockNmemonicData;
using kv::comm::testing::RecordingCommManager;
using kv::testing::DrawLadder;
using kv::testing::MakeProgramGrid;

QString L(const char* s) { return QString::fromLatin1(s); }

using kv::testing::BlockView;

// What a block shows of itself: kind, lines, steps, instruction texts, rung OK.
std::vector<BlockView> ViewOf(CVRKLadderCmtNMManager& nm) {
  return kv::testing::ViewOf(nm, {.rungOK = true, .codes = true});
}

// The grid lines 0..n-1 as text: per line its kind (and comment), then per
// cell its column, ladder code, operand text and link flags.
QStringList GridText(const CVRKLadderCmtManager& grid, int n = 16) {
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

std::ostream& operator<<(std::ostream& os, const Redraw& r) {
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

// A program whose controller is monitored in online-edit mode through a
// recording connection.
struct OnlineProgram : Program {
  OnlineProgram() : comm(0, nullptr, &cat->c.map, &cat->cmd) {
    comm.MonitorStart(1);
    comm.SetPLCMode(31);
    box.SetCommManager(&comm);
    box.SetMonMode(1);
  }
  ~OnlineProgram() { box.SetCommManager(nullptr); }
  // The calls of every chain handed over, in order.
  QStringList Calls() const {
    QStringList all;
    for (std::size_t i = 0; i < comm.records.size(); ++i) all += comm.calls(static_cast<int>(i));
    return all;
  }
  bool Patched(int from, int to) const {
    const QString head = QString::asprintf("ProgramPatch(%d, %d, ", from, to);
    for (const QString& call : Calls()) {
      if (call.startsWith(head)) return true;
    }
    return false;
  }
  RecordingCommManager comm;
};

// The list equals the one converted from the grid, and after one undo the
// list and the grid are as before the edit.
struct Snapshot {
  explicit Snapshot(Program& p) : list(ViewOf(p.nm())), lines(GridText(p.grid())) {}
  std::vector<BlockView> list;
  QStringList lines;
};

void ExpectConvertsAndUndoes(Program& p, const Snapshot& before) {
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
void DrawThree(Program& p) {
  p.Draw(0, {"C:X0001 ~ O:Y0001"});
  p.Draw(1, {"C:X0002 ~ O:Y0002", "C:X0003^"});
  p.Draw(3, {"C:X0004 C:X0005 ~ O:Y0003"});
  p.Bind();
}

// The lines of the grid the whole list draws (WholeListDrawing) as
// GridText gives them.
QStringList RebuiltGridText(Program& p, int n = 16) {
  const kv::testing::WholeListDrawing drawn(p.nm(), &p.cat->cmd, &p.cat->c.map, n);
  return drawn.ok() ? GridText(drawn.grid(), n) : QStringList{L("refused")};
}

// ---------------------------------------------------------------- entering

TEST(NmemonicEnter, AppendsARungAtTheBlankEndRowOfAnEmptyProgram) {
  Program p;
  p.Bind();
  Snapshot before(p);
  EXPECT_EQ(p.Enter("LOAD X0001"), 1);
  ASSERT_EQ(p.nm().GetBlockCount(), 1);
  EXPECT_EQ(ViewOf(p.nm())[0].text, L("LOAD X0001"));
  EXPECT_EQ(p.grid().GetEntity(0, 0)->GetLadderCode(), 80);
  EXPECT_EQ(p.box.IsModified(), 1);
  EXPECT_TRUE(p.boxes.shown().empty());
  // The rung grew from nothing: the views rebuild everything.
  ASSERT_FALSE(p.redraws.empty());
  EXPECT_EQ(p.redraws.back(), (Redraw{1, 0, -1, -1}));
  EXPECT_EQ(p.view->parentWidget(), &p.frame);
  ExpectConvertsAndUndoes(p, before);
}

TEST(NmemonicEnter, OverwriteAndInsertOnAnInstructionRow) {
  struct Case {
    int insert;
    int row;
    const char* text;
    const char* rung;
  };
  const Case cases[] = {
      {0, 1, "AND X0009", "LOAD X0004,AND X0009,OUT Y0003"},
      {1, 1, "AND X0009", "LOAD X0004,AND X0009,AND X0005,OUT Y0003"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.insert);
    Program p;
    p.Draw(0, {"C:X0004 C:X0005 ~ O:Y0003"});
    p.Bind();
    Snapshot before(p);
    p.editor.SetEditorInsertMode(c.insert);
    p.Select(c.row);
    EXPECT_EQ(p.Enter(c.text), 1);
    ASSERT_EQ(p.nm().GetBlockCount(), 1);
    EXPECT_EQ(ViewOf(p.nm())[0].text, L(c.rung));
    EXPECT_EQ(ViewOf(p.nm())[0].rungOK, 1);
    // The rung kept its one line: the views redraw just that line.
    EXPECT_EQ(p.redraws.back(), (Redraw{1, 0, 0, 1}));
    ExpectConvertsAndUndoes(p, before);
  }
}

TEST(NmemonicEnter, FarBeyondTheEndPadsWithNops) {
  Program p;
  DrawThree(p);
  const int rows = p.nm().GetiItemCount();
  p.Select(p.nm().GetiItemCount());
  p.editor.SetCurSel(10);
  EXPECT_EQ(p.Enter("LOAD X0007"), 1);
  EXPECT_EQ(p.nm().GetiItemCount(), 11);
  int nops = 0;
  for (int r = rows; r < 10; ++r) nops += p.nm().GetAtiItem(r)->IsNop();
  EXPECT_EQ(nops, 10 - rows);
  EXPECT_EQ(p.nm().GetAtiItem(10)->GetNmemonicCode(), L("LOAD X0007"));
}

TEST(NmemonicEnter, RefusalsLeaveProgramAndUndoStackAlone) {
  struct Case {
    const char* name;
    int debug;
    int wParam;
    int insert;
    int row;
    bool block;
    const char* text;
    int answer;
    // The box shown: empty for none, "catalogue" for its error text, or a
    // number of the catalogue of messages.
    QString box;
  };
  const QString catalogue = L("catalogue");
  const Case cases[] = {
      {"debug mode", 1, 0, 1, 0, false, "LOAD X0001", -1, QString()},
      {"refused text", 0, 0, 1, 0, false, "LOAD QQQ", -1, catalogue},
      {"refused text, quiet", 0, 1, 1, 0, false, "LOAD QQQ", -1, QString()},
      {"extended block", 0, 0, 1, 0, true, "LOAD X0001", 0, L("7010")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Program p;
    DrawThree(p);
    Snapshot before(p);
    p.box.SetDebugMode(c.debug);
    p.editor.SetEditorInsertMode(c.insert);
    if (c.block) p.editor.OnEditSelectAll();
    EXPECT_EQ(p.Enter(c.text, c.wParam), c.answer);
    if (c.box.isEmpty()) {
      EXPECT_TRUE(p.boxes.shown().empty());
    } else {
      ASSERT_EQ(p.boxes.shown().size(), 1U);
      if (c.box == catalogue) {
        p.cat->cmd.AppCommandAnal(L(c.text));
        EXPECT_EQ(p.boxes.shown()[0].text, p.cat->cmd.GetLastError());
      } else {
        EXPECT_EQ(p.boxes.shown()[0].text, p.Message(c.box.toInt()));
      }
    }
    EXPECT_EQ(ViewOf(p.nm()), before.list);
    EXPECT_EQ(GridText(p.grid()), before.lines);
    EXPECT_EQ(p.box.IsUndoEmpty(), 1);
  }
}

TEST(NmemonicEnter, OverwriteOnARungCommentOpensTheCellEditor) {
  Program p;
  p.grid().AddRungComment(0, L("title"), 1);
  p.Draw(1, {"C:X0001 ~ O:Y0001"});
  p.Bind();
  p.editor.show();
  p.editor.grab();
  Snapshot before(p);
  p.editor.SetEditorInsertMode(0);
  p.Select(0);
  EXPECT_EQ(p.Enter("LOAD X0002"), 0);
  ASSERT_NE(p.editor.GetCellEditor(), nullptr);
  EXPECT_TRUE(p.editor.GetCellEditor()->isVisible());
  EXPECT_EQ(ViewOf(p.nm()), before.list);
  EXPECT_EQ(p.box.IsUndoEmpty(), 1);
}

TEST(NmemonicEnter, StepLimitRefusesAtTheMaximumAndPassesOneBelow) {
  Program p;
  DrawThree(p);
  const int steps = p.nm().GetStepCount();
  p.Select(p.nm().GetiItemCount());
  p.box.SetMaxSteps(steps);
  EXPECT_EQ(p.Enter("LOAD X0007"), 0);
  ASSERT_EQ(p.boxes.shown().size(), 1U);
  EXPECT_EQ(p.boxes.shown()[0].text, QString::asprintf("You are able to write up to %d of step.", steps));
  EXPECT_EQ(p.box.IsUndoEmpty(), 1);
  EXPECT_EQ(p.nm().GetStepCount(), steps);

  p.box.SetMaxSteps(steps + 1);
  EXPECT_EQ(p.Enter("LOAD X0007"), 1);
  EXPECT_EQ(p.nm().GetStepCount(), steps + 1);
}

// ---------------------------------------------------------------- NOP rows

TEST(NmemonicNop, RowsAtARungsFirstRowFormAPlainBlockAndUndoRestoresBlocksOnly) {
  Program p;
  DrawThree(p);
  Snapshot before(p);
  const int first = p.nm().GetBlockNmemonicDataFromIndex(1)->GetiItemBegin();
  p.Select(first);
  p.editor.OnNMEditAddline();
  ASSERT_EQ(p.nm().GetBlockCount(), 4);
  EXPECT_EQ(p.nm().GetBlockNmemonicDataFromIndex(1)->GetBlockKind(), Block::kKindPlain);
  EXPECT_EQ(ViewOf(p.nm())[1].text, L("NOP"));
  EXPECT_EQ(GridText(p.grid()), before.lines);
  EXPECT_EQ(p.editor.GetCursorRow(), first + 1);
  p.editor.OnNMEditUndo();
  EXPECT_EQ(ViewOf(p.nm()), before.list);
  EXPECT_EQ(GridText(p.grid()), before.lines);
}

TEST(NmemonicNop, RowsInsideARungGoIntoItsBlock) {
  Program p;
  DrawThree(p);
  Snapshot before(p);
  p.Select(3, 4);  // OR X0003 and OUT Y0002 of rung B
  p.editor.OnNMEditAddline();
  ASSERT_EQ(p.nm().GetBlockCount(), 3);
  EXPECT_EQ(ViewOf(p.nm())[1].text, L("LOAD X0002,NOP,NOP,OR X0003,OUT Y0002"));
  EXPECT_EQ(GridText(p.grid()), before.lines);
  EXPECT_EQ(p.editor.GetCursorRow(), 5);
  p.editor.OnNMEditUndo();
  EXPECT_EQ(ViewOf(p.nm()), before.list);
}

TEST(NmemonicNop, RowsOnARungCommentFormANewPlainBlock) {
  Program p;
  p.grid().AddRungComment(0, L("title"), 1);
  p.Draw(1, {"C:X0001 ~ O:Y0001"});
  p.Bind();
  Snapshot before(p);
  p.Select(0);
  p.editor.OnNMEditAddline();
  ASSERT_EQ(p.nm().GetBlockCount(), 3);
  EXPECT_EQ(ViewOf(p.nm())[0].kind, Block::kKindPlain);
  EXPECT_EQ(ViewOf(p.nm())[1].text, L("title"));
  EXPECT_EQ(GridText(p.grid()), before.lines);
  p.editor.OnNMEditUndo();
  EXPECT_EQ(ViewOf(p.nm()), before.list);
}

// ---------------------------------------------------------------- delete

// A rung typed row by row is drawn after every row as the whole list draws
// it: the lines an unfinished rung took (an MPUSH before its MPOP, a LOAD
// before its join) are given back once it needs fewer, and no link is left
// hanging on them. Deleting, overwriting and pasting rows and undoing them
// draw as the whole list does as well. After every edit the list is
// renumbered from the ladder, as the program window's list view does.
TEST(NmemonicEnter, ATypedRungIsDrawnAsTheWholeListDrawsIt) {
  const std::vector<QStringList> lists = {
      {"LOAD X0000", "MPUSH", "OUT Y0000", "MPOP", "OUT Y0001"},
      {"LOAD X0000", "MPUSH", "AND X0001", "OUT Y0000", "MLOAD", "AND X0002", "OUT Y0001", "MLOAD", "OUT Y0002",
       "MPOP", "OUT Y0003"},
      {"LOAD X0000", "LOAD X0001", "ORL", "OUT Y0000"},
      {"LOAD X0000", "LOAD X0001", "LOAD X0002", "ORL", "ANDL", "OUT Y0000"},
      {"LOAD X0000", "LOAD X0001", "OR X0002", "ANDL", "NOT", "MPUSH", "OUT Y0000", "MPOP", "AND X0003",
       "OUT Y0001"},
      {"LOAD X0000", "LOAD X0001", "ORL", "MOV D0000 D0001"},
  };
  for (const QStringList& list : lists) {
    SCOPED_TRACE(list.join(L(", ")).toStdString());
    Program p;
    p.Bind();
    p.editor.SetEditorInsertMode(1);
    const auto drawnAsRebuilt = [&p](const std::string& what) {
      p.editor.RebuildDataListForLadder();
      EXPECT_EQ(GridText(p.grid()), RebuiltGridText(p)) << what;
    };
    // Typed on END (in insert mode: in front of it), one after the other,
    // then a rung after it.
    p.Select(0);
    ASSERT_EQ(p.Enter("END"), 1);
    for (const QString& row : list) {
      p.editor.SetCurSel(p.nm().GetiItemCount() - 1);
      const QByteArray text = row.toLatin1();
      ASSERT_EQ(p.Enter(text.constData()), 1) << text.constData();
      drawnAsRebuilt("after " + row.toStdString());
    }
    for (const char* row : {"LOAD X0007", "OUT Y0007"}) {
      p.editor.SetCurSel(p.nm().GetiItemCount() - 1);
      ASSERT_EQ(p.Enter(row), 1);
      drawnAsRebuilt(std::string("after ") + row);
    }
    // And typed again in front of it, row by row from the top.
    for (int r = 0; r < list.size(); ++r) {
      p.Select(r);
      const QByteArray text = list[r].toLatin1();
      ASSERT_EQ(p.Enter(text.constData()), 1) << text.constData();
      drawnAsRebuilt("in front, after " + list[r].toStdString());
    }
    const int rows = p.nm().GetiItemCount() - 1;  // END not counted
    // Each row deleted (and the deletion undone), from the last to the first.
    for (int r = rows - 1; r >= 0; --r) {
      p.Select(r);
      p.editor.OnNMEditDelline();
      drawnAsRebuilt("deleted");
      p.editor.OnNMEditUndo();
      drawnAsRebuilt("deletion undone");
    }
    // Each row overwritten by an AND (and that undone).
    p.editor.SetEditorInsertMode(0);
    for (int r = 1; r < rows; ++r) {
      p.Select(r);
      if (p.Enter("AND X0006") != 1) continue;
      drawnAsRebuilt("overwritten");
      p.editor.OnNMEditUndo();
      drawnAsRebuilt("overwrite undone");
    }
    // The first rung's rows pasted in front of every third row (and that
    // undone).
    p.editor.SetEditorInsertMode(1);
    p.Select(0, list.size() - 1);
    ASSERT_EQ(p.editor.OnNMEditCopy(), 1);
    for (int r = 0; r < rows; r += 3) {
      p.Select(r);
      p.editor.OnNMEditPaste();
      drawnAsRebuilt("pasted");
      p.editor.OnNMEditUndo();
      drawnAsRebuilt("paste undone");
    }
  }
}

// An edit that changes the lines of a rung moves the later rungs, their
// instructions' places with them, even when nothing renumbers the list from
// the ladder afterwards: undoing an edit of a later rung binds the
// instructions it restores to their own cells.
TEST(NmemonicUndo, InstructionsOfLaterRungsKeepTheirPlaces) {
  Program p;
  p.Bind();
  p.editor.SetEditorInsertMode(1);
  p.Select(0);
  ASSERT_EQ(p.Enter("END"), 1);
  const auto type = [&p](int row, const std::vector<const char*>& rows) {
    for (const char* text : rows) {
      p.editor.SetCurSel(row++);
      ASSERT_EQ(p.Enter(text), 1) << text;
    }
  };
  type(0, {"LOAD X0000", "MPUSH", "OUT Y0000", "MPOP", "OUT Y0001"});
  // A rung of two lines typed in front moves the first one down.
  type(0, {"LOAD X0002", "MPUSH", "OUT Y0002", "MPOP", "OUT Y0003"});
  for (int b = 0; b < p.nm().GetBlockCount(); ++b) {
    const Block* block = p.nm().GetBlockNmemonicDataFromIndex(b);
    for (int k = 0; k < block->GetDataCount(); ++k) {
      const CVRKRealNmemonicData* data = block->GetAtData(k);
      if (const CDiagramEntity* cell = data->GetAtDiagramEntity(0)) {
        EXPECT_EQ(data->GetLineNo(), cell->GetLineNo()) << data->GetNmemonicCode().toStdString();
      }
    }
  }
  const QStringList before = GridText(p.grid());
  for (int row = 9; row >= 5; --row) {
    SCOPED_TRACE(row);
    p.Select(row);
    p.editor.OnNMEditDelline();
    EXPECT_EQ(GridText(p.grid()), RebuiltGridText(p)) << "deleted";
    p.editor.OnNMEditUndo();
    EXPECT_EQ(GridText(p.grid()), before) << "undone";
    EXPECT_EQ(GridText(p.grid()), RebuiltGridText(p)) << "undone";
  }
}

TEST(NmemonicDelete, ARefusedRangeDeletesNothing) {
  Program p;
  DrawThree(p);
  Snapshot before(p);
  p.Select(p.nm().GetiItemCount());  // the blank end row
  p.editor.OnNMEditDelline();
  EXPECT_EQ(ViewOf(p.nm()), before.list);
  EXPECT_EQ(p.box.IsUndoEmpty(), 1);
  EXPECT_EQ(p.editor.GetCursorRow(), p.nm().GetiItemCount());
}

TEST(NmemonicDelete, TheAndOfLoadAndOutLeavesLoadOut) {
  Program p;
  p.Draw(0, {"C:X0004 C:X0005 ~ O:Y0003"});
  p.Bind();
  Snapshot before(p);
  p.Select(1);
  p.editor.OnNMEditDelline();
  ASSERT_EQ(p.nm().GetBlockCount(), 1);
  EXPECT_EQ(ViewOf(p.nm())[0].text, L("LOAD X0004,OUT Y0003"));
  EXPECT_EQ(p.grid().GetEntity(0, 1)->GetLadderCode(), 32);
  ASSERT_EQ(p.box.GetUndoManager()->GetCount(), 1);
  EXPECT_EQ(p.box.GetUndoManager()->GetAt(0)->m_nType, 2);
  EXPECT_EQ(p.redraws.back(), (Redraw{1, 0, -1, -1}));
  ExpectConvertsAndUndoes(p, before);
}

// ---------------------------------------------------------------- copy, cut, paste

TEST(NmemonicClipboard, CopyOverACommentAndHalfARungGivesTwoBlocks) {
  Program p;
  p.grid().AddRungComment(0, L("title"), 1);
  p.Draw(1, {"C:X0004 C:X0005 ~ O:Y0003"});
  p.Bind();
  p.Select(0, 1);  // the comment and LOAD X0004
  EXPECT_EQ(p.editor.OnNMEditCopy(), 1);
  ASSERT_EQ(p.clipboard.GetSize(), 2);
  EXPECT_EQ(static_cast<Block*>(p.clipboard.GetAt(0))->IsRungCommentBlock(), 1);
  EXPECT_EQ(static_cast<Block*>(p.clipboard.GetAt(1))->GetDataCount(), 1);
  EXPECT_EQ(GetNmemonicClipboardSource(&p.clipboard), &p.box);
  p.editor.ClearClipboard();
  EXPECT_EQ(GetNmemonicClipboardSource(&p.clipboard), nullptr);
}

TEST(NmemonicClipboard, PasteWithinTheProgramAndUndo) {
  Program p;
  DrawThree(p);
  p.Select(0);
  ASSERT_EQ(p.editor.OnNMEditCopy(), 1);  // LOAD X0001
  p.Select(p.nm().GetiItemCount());
  Snapshot before(p);
  p.editor.OnNMEditPaste();
  EXPECT_TRUE(p.boxes.shown().empty());
  ASSERT_EQ(p.nm().GetBlockCount(), 4);
  EXPECT_EQ(ViewOf(p.nm())[3].text, L("LOAD X0001"));
  EXPECT_EQ(p.clipboard.GetSize(), 1);
  ExpectConvertsAndUndoes(p, before);
}

TEST(NmemonicClipboard, CutWithNothingCopiedDeletesNothing) {
  Program p;
  DrawThree(p);
  Snapshot before(p);
  p.clipboard.RemoveAll();
  p.editor.SetClipboardPtr(nullptr);
  p.editor.OnEditCut();
  EXPECT_EQ(ViewOf(p.nm()), before.list);
  EXPECT_EQ(p.box.IsUndoEmpty(), 1);
}

TEST(NmemonicClipboard, PasteRefusals) {
  Program p;
  DrawThree(p);
  p.Select(0);
  ASSERT_EQ(p.editor.OnNMEditCopy(), 1);
  Snapshot before(p);
  p.box.SetMaxSteps(p.nm().GetStepCount());
  p.editor.OnNMEditPaste();
  ASSERT_EQ(p.boxes.shown().size(), 1U);
  EXPECT_EQ(p.boxes.shown()[0].text,
            QString::asprintf("This instruction is unable to execute when you paste it because  the step exceeds %d.",
                              p.nm().GetStepCount()));
  EXPECT_EQ(ViewOf(p.nm()), before.list);
  EXPECT_EQ(p.box.IsUndoEmpty(), 1);
  EXPECT_EQ(p.clipboard.GetSize(), 1);
}

TEST(NmemonicClipboard, PasteIntoASecondProgramBindsItsOwnDevices) {
  appcmd_test::Catalogue second;
  Program a;
  DrawThree(a);
  Program b(&second);
  b.Bind();
  b.editor.SetClipboardPtr(&a.clipboard);
  a.Select(0);
  ASSERT_EQ(a.editor.OnNMEditCopy(), 1);
  b.Select(0);
  b.editor.OnNMEditPaste();
  ASSERT_EQ(b.nm().GetBlockCount(), 1);
  const CVRKRealNmemonicData* load = b.nm().GetAtiItem(0);
  ASSERT_NE(load, nullptr);
  EXPECT_EQ(load->GetNmemonicCode(), L("LOAD X0001"));
  const CDiagramEntity* cell = b.grid().GetEntity(0, 0);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->GetUsedDeviceEntity()->GetDeviceEntity(), second.c.map.GetDeviceEntity(L("X0001"), 1));
  EXPECT_NE(cell->GetUsedDeviceEntity()->GetDeviceEntity(), a.cat->c.map.GetDeviceEntity(L("X0001"), 1));
  b.editor.SetClipboardPtr(nullptr);
}

TEST(NmemonicClipboard, AnInstructionTheSecondProgramRefusesPastesNothing) {
  // The second program's catalogue has no OUT.
  appcmd_test::Catalogue second(100, appcmd_test::Ids({0x10, 0x20, 0x30}));
  Program a;
  DrawThree(a);
  Program b(&second);
  b.Draw(0, {"C:X0001"});
  b.Bind();
  Snapshot before(b);
  b.editor.SetClipboardPtr(&a.clipboard);
  a.Select(0, 1);  // LOAD X0001, OUT Y0001
  ASSERT_EQ(a.editor.OnNMEditCopy(), 1);
  b.Select(1);
  b.editor.OnNMEditPaste();
  ASSERT_EQ(b.boxes.shown().size(), 1U);
  second.cmd.AppCommandAnal(L("OUT Y0001"));
  EXPECT_EQ(b.boxes.shown()[0].text, second.cmd.GetLastError());
  EXPECT_EQ(ViewOf(b.nm()), before.list);
  EXPECT_EQ(GridText(b.grid()), before.lines);
  EXPECT_EQ(b.box.IsUndoEmpty(), 1);
  b.editor.SetClipboardPtr(nullptr);
}

TEST(NmemonicClipboard, CutCopiesThenDeletes) {
  Program p;
  DrawThree(p);
  Snapshot before(p);
  p.Select(6);
  p.editor.OnEditCut();
  ASSERT_EQ(p.clipboard.GetSize(), 1);
  EXPECT_EQ(static_cast<Block*>(p.clipboard.GetAt(0))->GetAtData(0)->GetNmemonicCode(), L("AND X0005"));
  EXPECT_EQ(ViewOf(p.nm())[2].text, L("LOAD X0004,OUT Y0003"));
  ExpectConvertsAndUndoes(p, before);
}

// ---------------------------------------------------------------- program-wide

TEST(NmemonicProgram, DeleteNopsEmptiesUndoAndRedrawsFromLineZero) {
  Program p;
  DrawThree(p);
  p.Select(2);
  p.editor.OnNMEditAddline();
  ASSERT_EQ(p.box.IsUndoEmpty(), 0);
  p.editor.OnViewProgDeleteNop();
  EXPECT_EQ(ViewOf(p.nm()), p.Converted());
  EXPECT_EQ(p.box.IsUndoEmpty(), 1);
  EXPECT_EQ(p.redraws.back(), (Redraw{1, 0, 0, p.grid().GetSize() - 1}));
}

TEST(NmemonicProgram, RebuildDropsNops) {
  Program p;
  DrawThree(p);
  p.Select(2);
  p.editor.OnNMEditAddline();
  p.editor.OnViewProgRebuild();
  EXPECT_EQ(ViewOf(p.nm()), p.Converted());
  EXPECT_EQ(p.nm().GetiItemCount(), 8);
  EXPECT_EQ(p.box.IsUndoEmpty(), 1);
  EXPECT_EQ(p.redraws.back(), (Redraw{1, 0, -1, -1}));
}

TEST(NmemonicProgram, LadderLineJoinFillsTheGapOfAFailedRung) {
  Program p;
  p.Draw(0, {"C:X0001 . . ~ O:Y0001"});
  // The sides the catalogue's layout gives a contact and a coil.
  p.grid().GetEntity(0, 0)->SetInputFlag(1);
  p.grid().GetEntity(0, 0)->SetOutputFlag(1);
  const int coil = p.grid().GetColumnCount() - 1;
  p.grid().GetEntity(0, coil)->SetInputFlag(1);
  p.Bind();
  ASSERT_EQ(p.nm().GetBlockNmemonicDataFromIndex(0)->IsRungOK(), 0);
  p.editor.OnViewProgLadderLineJoin();
  SCOPED_TRACE(GridText(p.grid(), 1).join(QLatin1Char('|')).toStdString());
  for (int c = 1; c < 3; ++c) {
    const CDiagramEntity* link = p.grid().GetEntity(0, c);
    ASSERT_NE(link, nullptr) << c;
    EXPECT_EQ(link->GetLadderCode(), 32);
    EXPECT_EQ(link->GetHLadderFlag(), 1);
  }
  EXPECT_EQ(p.nm().GetBlockNmemonicDataFromIndex(0)->IsRungOK(), 1);
  EXPECT_EQ(ViewOf(p.nm()), p.Converted());
  EXPECT_EQ(p.redraws.back(), (Redraw{1, 0, 0, p.grid().GetSize() - 1}));
}

// ---------------------------------------------------------------- rung comments

TEST(NmemonicRungComment, OneRowPerHoldingBlock) {
  struct Case {
    const char* name;
    int row;
    int commentLine;
    int blocksAfter;
  };
  const Case cases[] = {
      {"before a rung", 2, 1, 4},
      {"past the list", 8, 4, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Program p;
    DrawThree(p);
    Snapshot before(p);
    EXPECT_EQ(p.editor.AddRungComment(c.row, L("note")), 1);
    EXPECT_EQ(p.nm().GetBlockCount(), c.blocksAfter);
    const CVRKLadderCmtLine* line = p.grid().GetCmtLine(c.commentLine);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetLineKind(), 1);
    EXPECT_EQ(line->GetRungComment(), L("note"));
    EXPECT_EQ(ViewOf(p.nm()), p.Converted());
    p.editor.OnNMEditUndo();
    EXPECT_EQ(ViewOf(p.nm()), before.list);
    EXPECT_EQ(GridText(p.grid()), before.lines);
  }
}

TEST(NmemonicRungComment, OnAPlainNopBlock) {
  struct Case {
    const char* name;
    int offset;  // rows into the NOP block
    int blocksAfter;
  };
  const Case cases[] = {
      {"its first row", 0, 5},
      {"a later row, the block split", 1, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Program p;
    DrawThree(p);
    const int first = p.nm().GetBlockNmemonicDataFromIndex(1)->GetiItemBegin();
    p.Select(first, first + 1);
    p.editor.OnNMEditAddline();  // two NOPs in a plain block before rung B
    ASSERT_EQ(p.nm().GetBlockNmemonicDataFromIndex(1)->GetBlockKind(), Block::kKindPlain);
    Snapshot before(p);
    EXPECT_EQ(p.editor.AddRungComment(first + c.offset, L("note")), 1);
    EXPECT_EQ(p.nm().GetBlockCount(), c.blocksAfter);
    const CVRKLadderCmtLine* line = p.grid().GetCmtLine(1);
    EXPECT_EQ(line->GetLineKind(), 1);
    EXPECT_EQ(line->GetRungComment(), L("note"));
    EXPECT_EQ(line->GetStartStepNo(), 2);
    p.editor.OnNMEditUndo();
    EXPECT_EQ(ViewOf(p.nm()), before.list);
    EXPECT_EQ(GridText(p.grid()), before.lines);
  }
}

TEST(NmemonicRungComment, ChangingACommentReplacesItsLine) {
  Program p;
  p.grid().AddRungComment(0, L("old"), 1);
  p.Draw(1, {"C:X0001 ~ O:Y0001"});
  p.Bind();
  Snapshot before(p);
  p.editor.AddRungComment(0, L("new"));
  EXPECT_EQ(p.nm().GetBlockCount(), 2);
  EXPECT_EQ(p.grid().GetCmtLine(0)->GetRungComment(), L("new"));
  EXPECT_EQ(p.grid().GetCmtLine(1)->GetLineKind(), 0);
  EXPECT_EQ(ViewOf(p.nm()), p.Converted());
  p.editor.OnNMEditUndo();
  EXPECT_EQ(ViewOf(p.nm()), before.list);
  EXPECT_EQ(GridText(p.grid()), before.lines);
}

// ---------------------------------------------------------------- online follow-up

TEST(NmemonicOnline, DeleteSendsThePatchOfTheRangeTheRungHeld) {
  struct Case {
    const char* name;
    bool online;
    int flag;
    bool patch;
    bool download;
  };
  const Case cases[] = {
      {"offline", false, 1, false, false},
      {"online, patch allowed", true, 1, true, false},
      {"online, patch refused earlier", true, 0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OnlineProgram p;
    DrawThree(p);
    if (!c.online) p.box.SetMonMode(0);
    p.box.m_nOnlineEditPatch = c.flag;
    p.Select(6);  // AND X0005 of rung C, which held steps 5 to 8
    p.editor.OnNMEditDelline();
    EXPECT_EQ(ViewOf(p.nm())[2].text, L("LOAD X0004,OUT Y0003"));
    EXPECT_EQ(p.Patched(5, 8), c.patch) << p.Calls().join(L(" ")).toStdString();
    EXPECT_EQ(p.comm.jobs.size() == 1 && p.comm.jobs[0].startsWith(L("DoDownload")), c.download)
        << p.comm.jobs.join(L(" ")).toStdString();
    if (c.online) {
      ASSERT_EQ(p.editor.GetRebuiltBlocks().size(), 1U);
      EXPECT_EQ(p.editor.GetRebuiltBlocks()[0], p.nm().GetBlockNmemonicDataFromIndex(2));
    }
    if (!c.patch && !c.download) {
      EXPECT_TRUE(p.comm.records.empty());
    }
  }
}

TEST(NmemonicOnline, TheResultBecomesTheFlag) {
  OnlineProgram p;
  DrawThree(p);
  p.comm.defaultWriteCommResult = 0;
  p.Select(6);
  p.editor.OnNMEditDelline();
  EXPECT_EQ(p.box.m_nOnlineEditPatch, 0);
}

TEST(NmemonicOnline, EnteringSendsNothingUntilTheQueuedCheck) {
  OnlineProgram p;
  DrawThree(p);
  p.editor.SetEditorInsertMode(1);
  p.Select(6);
  EXPECT_EQ(p.Enter("AND X0009"), 1);
  EXPECT_TRUE(p.comm.records.empty());
  EXPECT_TRUE(p.comm.jobs.isEmpty());
  p.editor.CheckOnlineDownload();
  EXPECT_TRUE(p.Patched(5, 8)) << p.Calls().join(L(" ")).toStdString();
}

TEST(NmemonicOnline, ARungCommentGoesAsNewOrChanged) {
  // Repeats within 100 ms are dropped; the clock starts far beyond any
  // earlier test's.
  kv::testing::ScopedClock clock(500'000'000);
  OnlineProgram p;
  DrawThree(p);
  p.editor.AddRungComment(2, L("note"));
  clock.advance(1000);
  p.editor.AddRungComment(2, L("other"));
  const QStringList calls = p.Calls();
  ASSERT_EQ(calls.size(), 2) << calls.join(L(" ")).toStdString();
  EXPECT_TRUE(calls[0].startsWith(L("InsertRungComment("))) << calls[0].toStdString();
  EXPECT_TRUE(calls[1].startsWith(L("EditRungComment("))) << calls[1].toStdString();
  EXPECT_EQ(p.box.m_nOnlineEditPatch, 1);
}

TEST(NmemonicProgram, CheckSendsItsOutput) {
  Program p;
  DrawThree(p);
  p.editor.OnViewProgCheck();
  EXPECT_FALSE(p.checks.isEmpty());
}

// ---------------------------------------------------------------- devices

TEST(NmemonicEnter, DevicesThatCannotBeWritten) {
  const QString virtualText = L("The virtual device is unable to input.");
  const QString uwubText = L("You are only able to input the UW/UB devices in actual device area.");
  struct Case {
    const char* text;
    QString box;
  };
  const Case cases[] = {
      {"LOAD VB0000", virtualText},
      {"LOAD UB40000", uwubText},  // a word no actual device stands at
      {"LOAD UB00000", QString()},  // an input in the UW/UB form
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Program p;
    DrawThree(p);
    Snapshot before(p);
    p.Select(p.nm().GetiItemCount());
    const int answer = p.Enter(c.text);
    if (c.box.isEmpty()) {
      EXPECT_EQ(answer, 1);
      EXPECT_TRUE(p.boxes.shown().empty());
      continue;
    }
    EXPECT_LE(answer, 0);
    ASSERT_EQ(p.boxes.shown().size(), 1U);
    EXPECT_EQ(p.boxes.shown()[0].text, c.box);
    EXPECT_EQ(ViewOf(p.nm()), before.list);
    EXPECT_EQ(p.box.IsUndoEmpty(), 1);
  }
}

// ---------------------------------------------------------------- undo

TEST(NmemonicUndo, RefusedInPauseWithTheTextOnTheOutputBar) {
  Program p;
  DrawThree(p);
  RecordingCommManager comm(0, nullptr, &p.cat->c.map, &p.cat->cmd);
  p.Select(1);
  p.editor.OnNMEditDelline();
  p.box.SetCommManager(&comm);
  comm.SetPLCMode(33);
  p.editor.OnNMEditUndo();
  EXPECT_EQ(p.output, QStringList{L("It is unable to undo in DEBUG/PAUSE mode.")});
  EXPECT_EQ(p.box.GetUndoManager()->GetCount(), 1);
  p.box.SetCommManager(nullptr);
}

TEST(NmemonicUndo, ClearsTheLadderSelectionThroughTheFrame) {
  Program p;
  DrawThree(p);
  auto* frame = new RecordingWidget;
  p.view->setParent(frame);
  p.Select(1);
  p.editor.OnNMEditDelline();
  frame->messages.clear();
  p.editor.OnNMEditUndo();
  EXPECT_GE(frame->count(kv::UM_CLEAR_LADDER_SELECTION), 1);
  p.view->setParent(&p.frame);
  delete frame;
}

TEST(NmemonicUndo, AReplaceAllGroupGoesInOneCommand) {
  Program p;
  DrawThree(p);
  const auto replaceStep = [&p](unsigned long group) {
    CObArray one;
    one.Add(p.nm().GetBlockNmemonicDataFromIndex(0));
    p.box.CreateUndo(9, 0, 0, 0);
    p.box.PushUndoNmemonicData(&one, 0, 0);
    p.box.ReleaseUndoNmemonicData(0, 0, group);
  };
  replaceStep(7);  // unrelated run
  for (int i = 0; i < 3; ++i) replaceStep(42);
  ASSERT_EQ(p.box.GetUndoManager()->GetCount(), 4);
  p.editor.OnNMEditUndo();
  ASSERT_EQ(p.box.GetUndoManager()->GetCount(), 1);
  EXPECT_EQ(p.box.GetUndoManager()->GetAt(0)->m_nGroupId, 7U);
}

// Ladder edits made between the container's undo calls, as the ladder
// editor makes them, then undone here.
TEST(NmemonicUndo, LadderRecordsRestoreGridAndList) {
  struct Case {
    const char* name;
    int type;
    int inserted;
    // Fills the pending record and edits the program.
    std::function<void(Program&)> edit;
  };
  const auto link = []() {
    auto* cell = new CVRKLadderEntityVHLine;
    cell->SetHLadderFlag(1);
    return cell;
  };
  const Case cases[] = {
      {"1 edit", 1, 0,
       [&link](Program& p) {
         p.box.PushUndoLadderData(3, 0, 1);
         delete p.grid().GetEntity(3, 1);
         p.grid().SetEntity(link(), 3, 1);
         p.box.RefreshRealNmemonic(3, 0);
       }},
      {"9 replace all", 9, 0,
       [&link](Program& p) {
         p.box.PushUndoLadderData(3, 0, 1);
         delete p.grid().GetEntity(3, 1);
         p.grid().SetEntity(link(), 3, 1);
         p.box.RefreshRealNmemonic(3, 0);
       }},
      {"3 move", 3, 0,
       [](Program& p) {
         // Rung A (line 0) and rung C (line 3) change places.
         p.box.PushUndoLadderData(0, 0, 1, 3, 0, 1);
         p.Draw(0, {"C:X0004 C:X0005 ~ O:Y0003"});
         p.Draw(3, {"C:X0001 . ~ O:Y0001"});
         // The drawing leaves an empty column as it stood.
         delete p.grid().GetEntity(3, 1);
         p.grid().SetEntity(nullptr, 3, 1);
         p.box.AllRefreshRealNmemonic();
       }},
      {"4 line insert", 4, 0,
       [](Program& p) {
         p.box.PushUndoLadderData(1, 0, 1);
         ASSERT_EQ(p.box.AddLine(1), 1);
       }},
      {"4 line insert with its rung", 4, 1,
       [](Program& p) {
         p.box.PushUndoLadderData(1, 0, 1);
         ASSERT_EQ(p.box.AddLine(1), 1);
         p.Draw(1, {"C:X0007 ~ O:Y0007"});
         int next = 0;
         p.box.RefreshRealNmemonicInsert(next, 1, 0);
       }},
      {"2 delete", 2, 0,
       [](Program& p) {
         p.box.PushUndoLadderData(3, 0, 1);
         p.box.BX_DeleteBlockFromLineNo(3);
         ASSERT_EQ(p.box.DelLine(3), 1);
       }},
      {"5 paste insert", 5, 0,
       [](Program& p) {
         p.box.PushUndoLadderData(1, 0, 1);
         ASSERT_EQ(p.box.AddLine(1), 1);
         p.Draw(1, {"C:X0007 ~ O:Y0007"});
         p.box.RefreshRealNmemonic(1, 0);
         ASSERT_EQ(ViewOf(p.nm()), p.Converted());
       }},
      {"6 user function", 6, 0,
       [](Program& p) {
         // What entering a user-function call does: the call's line, then
         // the lines the function's header, body and return take.
         CVRKLadderCmtViewManager views(&p.box, nullptr);
         p.box.AddViewLineInfo(&views);
         views.CreateWAInfoAllLines(8, 1);
         p.box.PushUndoLadderData(4, 0, 1, -1, -1, -1);
         auto* call = new CVRKLadderEntityUserFunction;
         call->SetStartPosFlag(2);
         call->SetColCnt(1);
         call->SetLineCnt(1);
         call->SetFirstCellFlag(1);
         call->SetParent(&p.box);
         ASSERT_EQ(p.grid().AddLineObArray(4), 1);
         p.grid().SetEntity(call, 4, 39);
         CVRKUserFuncEntity function;
         auto* header = new CVRKLadderEntityAppCmd;
         header->SetColCnt(1);
         header->SetLineCnt(1);
         header->SetFirstCellFlag(1);
         function.GetHeader()->Add(header);
         auto* body = new CVRKLadderEntityOpen;
         body->SetColCnt(1);
         body->SetLineCnt(1);
         body->SetFirstCellFlag(1);
         body->SetLineNo(1);
         function.GetBody()->Add(body);
         auto* ret = new CVRKLadderEntityCoil;
         ret->SetStartPosFlag(2);
         ret->SetColCnt(1);
         ret->SetLineCnt(1);
         ret->SetFirstCellFlag(1);
         ret->SetLineNo(2);
         function.GetReturn()->Add(ret);
         int first = -1, head = -1, bodyFirst = -1, bodyLast = -1, last = -1;
         p.box.GetUserFunctionInfo(views, first, head, bodyFirst, bodyLast, last, 0, 0, &function);
         ASSERT_GE(first, 0);
         ASSERT_GE(last, first);
         p.box.PushUndoLadderData(-1, -1, -1, first, 0, last - first + 1);
         ASSERT_EQ(p.box.AddUserFunction(views, first, head, bodyFirst, bodyLast, last, 0, 0, &function), 1);
         for (int l = 4; l <= last; ++l) p.box.RefreshRealNmemonic(l, 0);
         p.box.RemoveViewLineInfo(&views);
       }},
      {"10 expand", 10, 0,
       [](Program& p) {
         p.box.PushUndoLadderData(-1, -1, 1, 3, 0, 1);
         ASSERT_EQ(p.box.AddLine(4), 1);
         p.Draw(4, {"C:X0006^"});
         p.box.RefreshRealNmemonic(3, 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Program p;
    DrawThree(p);
    Snapshot before(p);
    p.box.CreateUndo(c.type, 1, 0, c.inserted);
    c.edit(p);
    p.box.ReleaseUndoLadderData();
    ASSERT_NE(GridText(p.grid()), before.lines);
    p.editor.OnEditUndo();
    EXPECT_EQ(p.box.IsUndoEmpty(), 1);
    EXPECT_EQ(ViewOf(p.nm()), before.list);
    EXPECT_EQ(GridText(p.grid()), before.lines);
    EXPECT_EQ(p.redraws.back(), (Redraw{1, 0, -1, -1}));
  }
}

TEST(NmemonicUndo, ARecordOfAnUnknownTypeIsDroppedWhole) {
  Program p;
  DrawThree(p);
  Snapshot before(p);
  // A ladder record of a kind without a replay (type 8 makes none; take
  // a saved type-1 record and retag it).
  p.box.CreateUndo(1, 1, 0, 0);
  p.box.PushUndoLadderData(0, 0, 1);
  p.box.ReleaseUndoLadderData();
  p.box.GetUndoManager()->GetAt(0)->m_nType = 12;
  p.editor.OnNMEditUndo();
  EXPECT_EQ(p.box.IsUndoEmpty(), 1);
  EXPECT_EQ(ViewOf(p.nm()), before.list);
}


// ---------------------------------------------------------------- paste without a target

// Before the window has set its cursor (never painted, no row clicked),
// Up leaves the cursor at -1 and the block with it: there is no row to
// paste at. The box is catalogue message 7020 under message 100, with OK
// only, and nothing else happens.
TEST(NmemonicClipboard, PasteWithoutATargetRowShows7020AndChangesNothing) {
  Program a;
  DrawThree(a);
  a.Select(0);
  ASSERT_EQ(a.editor.OnNMEditCopy(), 1);
  for (const bool sameProgram : {true, false}) {
    SCOPED_TRACE(sameProgram ? "clipboard of this program" : "clipboard of another program");
    Program b(a.cat);
    // DrawThree without binding: the window's cursor stays unset.
    b.Draw(0, {"C:X0001 ~ O:Y0001"});
    b.Draw(1, {"C:X0002 ~ O:Y0002", "C:X0003^"});
    b.Draw(3, {"C:X0004 C:X0005 ~ O:Y0003"});
    b.box.AllRefreshRealNmemonic();
    b.editor.SetLadderEntityContainer(&b.box);
    b.editor.SetClipboardPtr(&a.clipboard);
    if (sameProgram) SetNmemonicClipboardSource(&a.clipboard, &b.box);
    b.editor.KeyDown(Qt::Key_Up);
    ASSERT_EQ(b.editor.GetBlockBegin(), -1);
    ASSERT_EQ(b.editor.GetBlockEnd(), -1);
    const Snapshot before(b);
    const int modified = b.box.IsModified();
    b.editor.OnNMEditPaste();
    ASSERT_EQ(b.boxes.shown().size(), 1U);
    EXPECT_EQ(b.boxes.shown()[0].text, b.Message(VRKTovicLadderEditorMessages::kPasteWithoutTarget));
    EXPECT_FALSE(b.boxes.shown()[0].text.isEmpty());
    EXPECT_EQ(b.boxes.shown()[0].caption, b.Message(100));
    EXPECT_EQ(b.boxes.shown()[0].buttons, kv::Buttons::Ok);
    EXPECT_EQ(ViewOf(b.nm()), before.list);
    EXPECT_EQ(GridText(b.grid()), before.lines);
    EXPECT_EQ(b.box.IsUndoEmpty(), 1);
    EXPECT_TRUE(b.redraws.empty());
    EXPECT_EQ(b.box.IsModified(), modified);
    EXPECT_EQ(a.clipboard.GetSize(), 1);
    b.editor.SetClipboardPtr(nullptr);
  }
  SetNmemonicClipboardSource(&a.clipboard, &a.box);
}

// ---------------------------------------------------------------- more checks

// An extended block refuses the instruction with 7010 and hands the focus
// to the form view (the instruction box's window).
TEST(NmemonicEnter, AnExtendedBlockGivesTheFocusToTheFormView) {
  Program p;
  DrawThree(p);
  p.view->setFocusPolicy(Qt::StrongFocus);
  p.editor.setParent(&p.frame);
  p.editor.setFocus();
  ASSERT_EQ(p.frame.focusWidget(), &p.editor);
  p.editor.OnEditSelectAll();
  EXPECT_EQ(p.Enter("LOAD X0001"), 0);
  ASSERT_EQ(p.boxes.shown().size(), 1U);
  EXPECT_EQ(p.boxes.shown()[0].text, p.Message(VRKTovicLadderEditorMessages::kEnterWithExtendedBlock));
  EXPECT_EQ(p.boxes.shown()[0].caption, p.Message(100));
  EXPECT_EQ(p.frame.focusWidget(), p.view);
  p.editor.setParent(nullptr);
}

// Undo is refused in PAUSE and DEBUG, and runs in H/W STOP, where editing
// is allowed.
TEST(NmemonicUndo, ControllerModesThatRefuseIt) {
  const struct {
    int mode;
    bool refused;
  } cases[] = {{33, true}, {34, true}, {35, false}, {32, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    Program p;
    DrawThree(p);
    Snapshot before(p);
    RecordingCommManager comm(0, nullptr, &p.cat->c.map, &p.cat->cmd);
    p.Select(1);
    p.editor.OnNMEditDelline();
    p.box.SetCommManager(&comm);
    comm.SetPLCMode(c.mode);
    p.editor.OnNMEditUndo();
    if (c.refused) {
      EXPECT_EQ(p.output, QStringList{L("It is unable to undo in DEBUG/PAUSE mode.")});
      EXPECT_EQ(p.box.GetUndoManager()->GetCount(), 1);
    } else {
      EXPECT_TRUE(p.output.isEmpty());
      EXPECT_EQ(p.box.IsUndoEmpty(), 1);
      EXPECT_EQ(ViewOf(p.nm()), before.list);
    }
    p.box.SetCommManager(nullptr);
  }
}

// An instruction the rebuilder cannot draw: the paste stays, the rung is
// marked as not converted, and message 7561 names the instruction once.
TEST(NmemonicClipboard, AnInstructionThatCannotBeDrawnIsKeptAndReportedOnce) {
  Program p;
  DrawThree(p);
  Snapshot before(p);
  auto block = std::make_unique<Block>();
  block->SetBlockKind(Block::kKindRung);
  for (const char* name : {"ODD", "ODDER"}) {
    auto* odd = new CVRKRealNmemonicData;
    odd->SetCommandID(0x7770);
    odd->SetCommandName(L(name));
    odd->SetNmemonicCode(L(name));
    odd->SetStepCount(1);
    block->AddNew(0, odd);
  }
  block->Rebuild();
  p.clipboard.Add(block.release());
  SetNmemonicClipboardSource(&p.clipboard, &p.box);
  p.Select(p.nm().GetiItemCount());
  p.editor.OnNMEditPaste();
  ASSERT_EQ(p.boxes.shown().size(), 1U);
  QString text = p.Message(VRKTovicLadderEditorMessages::kInstructionNotDrawable);
  EXPECT_EQ(p.boxes.shown()[0].text, text.replace(L("%s"), L("ODD")));
  // Both stay in the list, in rungs marked as not converted.
  QStringList kept;
  for (int i = 0; i < p.nm().GetBlockCount(); ++i) {
    const Block* b = p.nm().GetBlockNmemonicDataFromIndex(i);
    for (int k = 0; k < b->GetDataCount(); ++k) {
      const QString code = b->GetAtData(k)->GetNmemonicCode();
      if (!code.startsWith(L("ODD"))) continue;
      kept.append(code);
      EXPECT_EQ(b->IsRungOK(), 0) << code.toStdString();
    }
  }
  EXPECT_EQ(kept, (QStringList{L("ODD"), L("ODDER")}));
  p.editor.OnNMEditUndo();
  EXPECT_EQ(ViewOf(p.nm()), before.list);
  EXPECT_EQ(GridText(p.grid()), before.lines);
}

// A changed rung comment tells the ladder views its one model line; a new
// one moves every line below it, so the views rebuild all their rows.
TEST(NmemonicRungComment, TheViewsGetTheCommentsLine) {
  Program p;
  DrawThree(p);
  p.redraws.clear();
  EXPECT_EQ(p.editor.AddRungComment(2, L("note")), 1);
  ASSERT_EQ(p.redraws.size(), 1U);
  EXPECT_EQ(p.redraws.back(), (Redraw{1, 0, -1, -1}));
  p.redraws.clear();
  EXPECT_EQ(p.editor.AddRungComment(2, L("other")), 1);
  ASSERT_EQ(p.redraws.size(), 1U);
  EXPECT_EQ(p.redraws.back(), (Redraw{1, 0, 1, 1}));
  EXPECT_EQ(p.grid().GetCmtLine(1)->GetRungComment(), L("other"));
}

// Online, a program that fails its check sends no comment and leaves the
// next online edit to a full download.
TEST(NmemonicOnline, ARungCommentOfAProgramFailingItsCheckIsNotSent) {
  kv::testing::ScopedClock clock(600'000'000);
  OnlineProgram p;
  kv::Profile::application().writeInt(QStringLiteral("EXAM_OPTION"), QStringLiteral("DUAL_COIL"), 1);
  p.Draw(0, {"C:X0001 ~ O:Y0001"});
  p.Draw(1, {"C:X0002 ~ O:Y0001"});
  p.Bind();
  p.box.m_nOnlineEditPatch = 1;
  EXPECT_EQ(p.editor.AddRungComment(2, L("note")), 1);
  EXPECT_TRUE(p.Calls().isEmpty()) << p.Calls().join(L(" ")).toStdString();
  EXPECT_EQ(p.box.m_nOnlineEditPatch, 0);
  EXPECT_EQ(p.grid().GetCmtLine(1)->GetRungComment(), L("note"));
  kv::Profile::application().writeInt(QStringLiteral("EXAM_OPTION"), QStringLiteral("DUAL_COIL"), 0);
}

// Online, a paste sends the patch of the steps its range held before: whole
// rung A pasted at the first row of rung C goes in before C, a range that
// held no step (5 to 5), and the patch carries the new rung.
TEST(NmemonicOnline, PasteSendsThePatchOfItsRange) {
  OnlineProgram p;
  DrawThree(p);
  p.box.m_nOnlineEditPatch = 1;
  p.Select(0, 1);  // rung A
  ASSERT_EQ(p.editor.OnNMEditCopy(), 1);
  p.Select(5);  // LOAD X0004, first row of rung C (steps 5 to 8)
  p.editor.OnNMEditPaste();
  const std::vector<BlockView> list = ViewOf(p.nm());
  ASSERT_EQ(list.size(), 4U);
  EXPECT_EQ(list[2].text, L("LOAD X0001,OUT Y0001"));
  EXPECT_EQ(list[2].startStep, 5);
  EXPECT_EQ(list[3].startStep, 7);
  EXPECT_TRUE(p.Patched(5, 5)) << p.Calls().join(L(" ")).toStdString();
  EXPECT_EQ(p.editor.GetRebuiltBlocks().size(), 1U);
  EXPECT_EQ(p.box.m_nOnlineEditPatch, 1);
}

}  // namespace
