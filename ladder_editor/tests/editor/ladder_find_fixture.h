#pragma once
// A program typed into the instruction-list editor of a container (the
// shared typed program), shown by a ladder editor window bound to that
// editor.

#include <QEvent>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <memory>
#include <vector>

#include "foundation/app_command/testing/catalogue_fixture.h"
#include "foundation/messages/VRKMessageStr.h"
#include "ladder_editor/editor/VRKFindDialogs.h"
#include "ladder_editor/editor/VRKLadderEditor.h"
#include "ladder_editor/editor/VRKNmemonicEditor.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderEntity.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/model/VRKSelectObj.h"
#include "ladder_editor/model/VRKUndoManager.h"
#include "ladder_editor/testing/ladder_drawing.h"
#include "ladder_editor/testing/ladder_program_fixture.h"
#include "platform/message_traits.h"
#include "platform/settings.h"
#include "platform/testing/test_support.h"

namespace lftest {

inline QString L(const char* s) { return QString::fromLatin1(s); }

// The document's child frame: counts UM_CLEAR_LADDER_SELECTION.
class Frame : public QWidget {
 public:
  int clears = 0;

 protected:
  bool event(QEvent* e) override {
    if (e->type() == kv::WindowMessageEvent::eventType() &&
        static_cast<kv::WindowMessageEvent*>(e)->message() == kv::UM_CLEAR_LADDER_SELECTION) {
      ++clears;
      e->accept();
      return true;
    }
    return QWidget::event(e);
  }
};

// The ladder window with its modal dialogs scripted.
class Ladder : public CVRKLadderEditor {
 public:
  using CDiagramEditor::AddUserLibraryFunction;
  using CDiagramEditor::OnEditFind;
  using CDiagramEditor::OnEditFindStep;
  using CDiagramEditor::OnEditReplace;
  using CDiagramEditor::OnEditUndo;

  // Whole lines selected as a press on the step-number strip leaves them.
  void SelectWholeLines(const std::vector<int>& lines) {
    m_sel.m_lineSelection = 1;
    for (int line : lines) {
      auto* record = new CVRKLineSelectObj;
      record->m_lineNo = line;
      record->m_cmtLine = GetDiagramEntityContainer()->GetCmtLine(line);
      GetDiagramEntityContainer()->GetLineSelectArray().Add(record);
    }
  }

  int stepAnswer = -1;  // -1: the dialog is cancelled
  int registerAnswer = 1;
  int registerRuns = 0;
  std::vector<CDiagramEntity*> registered;
  bool realRegistrationDialog = false;

 protected:
  int RunFindStepDialog(int& step) override {
    if (stepAnswer < 0) return 0;
    step = stepAnswer;
    return 1;
  }
  int RunUserFunctionDialog(CObArray* cells) override {
    if (realRegistrationDialog) return CVRKLadderEditor::RunUserFunctionDialog(cells);
    ++registerRuns;
    registered.clear();
    for (int i = 0; i < cells->GetSize(); ++i) registered.push_back(dynamic_cast<CDiagramEntity*>(cells->GetAt(i)));
    return registerAnswer;
  }
};

// The shared typed program with the ladder window bound to its editor; the
// frame counts the selection clears.
struct Program : kv::testing::TypedProgram<Frame> {
  ~Program() {
    if (ladder != nullptr) nm.SetLadderEditor(nullptr);
    ladder.reset();
  }

  // The ladder window over the typed program (workAreaWidth 0: the default).
  void Open(int workAreaWidth = 0) {
    host.resize(1000, 600);
    ladder = std::make_unique<Ladder>();
    ladder->Create(QRect(0, 0, 960, 560), &host, nullptr, new CVRKLadderEntityHArrowLine, &box);
    ladder->SetMargins(60, 0, 0, 0);
    if (workAreaWidth > 0) ladder->SetWorkAreaHCellCnt(workAreaWidth);
    ladder->SetupScrollbars();
    ladder->SetNmemonicEditor(&nm);
    nm.SetLadderEditor(ladder.get());
    ladder->show();
    host.show();
  }

  // The instruction texts of the list; rung comments as "#text".
  QStringList Rows() {
    QStringList out;
    CVRKLadderCmtNMManager* list = box.GetLadderCmtNMManager();
    list->RebuildDataListForLadder();
    for (int r = 0; r < list->GetiItemCount(); ++r) {
      CVRKBlockNmemonicData* block = list->GetBlockByiItem(r);
      if (block == nullptr) continue;
      if (block->IsRungCommentBlock() != 0) {
        out.append(L("#") + block->GetRungComment());
      } else if (const CVRKRealNmemonicData* data = block->GetiItem(r)) {
        out.append(data->GetNmemonicCode());
      }
    }
    return out;
  }

  // "line:col code symbol" of every cell that is not a link.
  QStringList Cells() {
    QStringList out;
    for (int l = 0; l < box.GetLadderCmtManager()->GetSize(); ++l) {
      const CVRKLadderCmtLine* line = box.GetCmtLine(l);
      if (line != nullptr && line->GetLineKind() == 1) out.append(QString::asprintf("%d:# ", l) + line->GetRungComment());
      for (int c = 0; c < 40; ++c) {
        const CDiagramEntity* cell = box.GetAtCmt(l, c);
        if (cell == nullptr || cell->GetLadderCode() == 32) continue;
        out.append(QString::asprintf("%d:%d %d ", l, c, cell->GetLadderCode()) + cell->GetSymbolString());
      }
    }
    return out;
  }

  CDiagramEntity* Cell(int line, int col) { return box.GetAtCmt(line, col); }
  CVRKDeviceEntity* Device(const char* name, int isBit) { return cat.c.map.GetDeviceEntity(L(name), isBit); }
  CVRKFindDialog* Find() { return ladder->GetFindDialog(); }
  CVRKReplaceDialog* Replace() { return ladder->GetReplaceDialog(); }
  template <typename Msg>
  long Send() {
    return kv::send<Msg>(ladder.get());
  }

  CVRKNmemonicEditor& nm = editor;  // the instruction-list editor
  QWidget host;
  std::unique_ptr<Ladder> ladder;
};

}  // namespace lftest
