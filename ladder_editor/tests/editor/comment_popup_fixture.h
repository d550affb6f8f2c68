#pragma once
// A small program for the comment popup's tests: a container over the small
// operand controller with a grid of 20 lines and the real instruction list
// and undo stack, an editor stand-in that records its messages and a main
// window that keeps the view updates.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <memory>
#include <ostream>
#include <vector>

#include "comm/testing/recording_comm_manager.h"
#include "foundation/app_command/testing/catalogue_fixture.h"
#include "foundation/device_map/VRKDeviceContainer.h"
#include "ladder_editor/editor/LadderCommentEdit.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/model/VRKMessageEventInfo.h"
#include "ladder_editor/model/VRKUndoManager.h"
#include "ladder_editor/testing/block_view.h"
#include "ladder_editor/testing/ladder_drawing.h"
#include "ladder_editor/testing/ladder_program_fixture.h"
#include "platform/message_traits.h"
#include "platform/settings.h"
#include "platform/testing/scoped_clock.h"
#include "platform/testing/test_support.h"

namespace comment_popup_test {

using Block = CVRKBlockNmemonicData;

inline QString L(const char* s) { return QString::fromUtf8(s); }
inline const QString kCr(QChar(13));

using kv::testing::BlockView;

// What a block shows of itself: kind, lines, steps and instruction names.
inline std::vector<BlockView> ViewOf(CVRKLadderCmtNMManager& nm) { return kv::testing::ViewOf(nm); }

// The editor as the popup sees it: a window that records the numbered
// messages it is sent.
class MessageEditor : public QWidget {
 public:
  bool event(QEvent* e) override {
    if (e->type() == kv::WindowMessageEvent::eventType()) {
      const auto* m = static_cast<kv::WindowMessageEvent*>(e);
      messages << QStringLiteral("%1(%2,%3)").arg(m->message()).arg(m->wParam()).arg(m->lParam());
      e->accept();
      return true;
    }
    return QWidget::event(e);
  }
  QStringList messages;
};

// One view update the container sent to the main window.
struct ViewUpdate {
  const QWidget* sender;
  int rowFlag;
  std::array<int, 4> lines;
};

// The repeat-drop time stamps of the online edits live for the process:
// every fixture starts its clock far beyond the last one.
inline qint64 FreshTick() {
  static qint64 tick = 5'000'000;
  tick += 1'000'000;
  return tick;
}

// A program container over the small operand controller with a grid of 20
// lines, the real instruction list and undo stack, an editor window and a
// main window that keeps the view updates.
struct Program {
  Program() : clock(FreshTick()) {
    kv::Profile::application().writeInt(QStringLiteral("EXAM_OPTION"), QStringLiteral("DUAL_COIL"), 0);
    auto made = std::make_unique<CVRKLadderCmtManager>();
    made->AddLineObArray(kLines - 1);
    box.SetLadderCmtManager(std::move(made));
    box.SetDeviceContainer(&cat.c.map);
    box.SetAppCommand(&cat.cmd);
    box.SetLadderLabelManager(&cat.labels);
    box.SetMaxSteps(8000);
    box.SetRunBlockFlag(1);
    box.SetDocument(reinterpret_cast<CDocument*>(&documentTag));
    main.receiver.handler = [this](const kv::testing::ReceivedMessage& m) -> qintptr {
      if (m.message == kv::UM_SYNC_DOCUMENT_VIEWS) {
        const auto [sender, info] = m.args<kv::wm::UM_SYNC_DOCUMENT_VIEWS>();
        updates.push_back({sender, info->m_nRowFlag, info->m_lines});
      }
      return 0;
    };
    boxes->defaultAnswer = kv::Answer::Yes;
  }
  ~Program() { box.SetCommManager(nullptr); }

  static constexpr int kLines = 20;

  CVRKLadderCmtManager& grid() { return *box.GetLadderCmtManager(); }
  CVRKLadderCmtNMManager& nm() { return *box.GetLadderCmtNMManager(); }

  void Draw(int first, const std::vector<QString>& lines) {
    kv::testing::DrawProgramLines(grid(), cat.c.map, first, lines);
  }
  void Comment(int line, const char* text) { grid().AddRungComment(line, L(text), 1); }
  // Builds the instruction list from the grid.
  void Convert() {
    nm().AllRefreshRealNmemonic();
    grid().RefreshLineColNumber();
  }
  // The list a fresh manager builds from the grid.
  std::vector<BlockView> Rebuilt() {
    CVRKLadderCmtNMManager fresh;
    fresh.SetVRKLadderCmtManager(&grid());
    fresh.SetAppCommand(&cat.cmd);
    fresh.AllRefreshRealNmemonic();
    return ViewOf(fresh);
  }
  std::vector<BlockView> List() { return ViewOf(nm()); }

  // Goes online: a recording connection, monitoring, RUN.
  void Online() {
    comm = std::make_unique<kv::comm::testing::RecordingCommManager>(0, nullptr, &cat.c.map, &cat.cmd);
    comm->MonitorStart(1);
    comm->SetPLCMode(31);
    comm->jobResult = 1;
    box.SetCommManager(comm.get());
    ASSERT_EQ(box.IsOnlineEditMode(), 1);
  }
  QStringList Sent() const {
    QStringList out;
    for (int i = 0; comm != nullptr && i < static_cast<int>(comm->records.size()); ++i) out << comm->calls(i);
    return out;
  }

  // The editor's preparation of an edit: a pending EDIT record of the line.
  void PendingEdit(int line) {
    box.CreateUndo(1, 1, 0, 0);
    box.PushUndoLadderData(-1, -1, -1, line, 0, 1);
  }
  CVRKUndoManager& undo() { return *box.GetUndoManager(); }

  void Setup(int line, int col, int kind) {
    edit.Setup(nullptr, 0, &box, kind == 0 ? 127 : 24, line, col, kind, 1.0, &editor, 11, 12, 13, 14);
  }

  int documentTag = 0;
  kv::testing::ScopedClock clock;
  kv::testing::ScopedMainWindow main;
  kv::testing::ScopedMessageBoxes boxes;
  appcmd_test::Catalogue cat;
  std::unique_ptr<kv::comm::testing::RecordingCommManager> comm;
  CVRKLadderEntityContainer box;
  MessageEditor editor;
  kv::LadderCommentEdit edit;
  std::vector<ViewUpdate> updates;
};

// Comment line 0, a rung on 1, nothing on 2, a rung on 3..4 with a coil on
// each line.
inline void SmallProgram(Program& p) {
  p.Comment(0, "first");
  p.Draw(1, {"C:X0001 ~ O:Y0001"});
  p.Draw(3, {"C:X0002 ~ O:Y0002", "C:X0003^ ~ O:Y0003"});
  p.Convert();
}

inline CDiagramEntity* Coil(Program& p, int line) { return p.grid().GetEntity(line, 39); }

}  // namespace comment_popup_test
