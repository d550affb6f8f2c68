#include "ladder_editor/editor/LadderCommentEdit.h"

#include <QWidget>

#include <array>

#include "ladder_editor/editor/NmemonicEditRange.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/model/VRKMessageEventInfo.h"
#include "ladder_editor/model/VRKUndoData.h"
#include "ladder_editor/model/VRKUndoManager.h"
#include "platform/gui/code_page_limit.h"
#include "platform/message_traits.h"

namespace kv {

void LadderCommentEdit::Setup(CVRKLadderCmtViewManager* views, int value, CVRKLadderEntityContainer* container,
                              int limit, int line, int column, int kind, double zoom, QWidget* editor, int u1, int u2,
                              int u3, int u4) {
  m_pViews = views;
  m_nValue = value;
  m_pContainer = container;
  m_nTextLimit = limit;
  m_nLine = line;
  m_nColumn = column;
  m_nKind = kind;
  m_dZoom = zoom;
  m_pEditor = editor;
  m_nUndo[0] = u1;
  m_nUndo[1] = u2;
  m_nUndo[2] = u3;
  m_nUndo[3] = u4;
  m_strOpening.clear();
  m_nAnchorLine = line;
  m_nAnchorColumn = column;
  m_nStep = container != nullptr ? container->GetStepNo(line, column) : -1;
  LoadText();
}

CDiagramEntity* LadderCommentEdit::Cell() const {
  CVRKLadderCmtManager* grid = m_pContainer != nullptr ? m_pContainer->GetLadderCmtManager() : nullptr;
  return grid != nullptr ? grid->GetEntity(m_nLine, m_nColumn) : nullptr;
}

int LadderCommentEdit::CellStep(CDiagramEntity* cell) const {
  CVRKBlockNmemonicData* block = nullptr;
  m_pContainer->GetRealNmemonicData(&block, m_nAnchorLine, m_nAnchorColumn);
  return m_pContainer->BX_GetStepNoFromEntity(block, cell);
}

QString LadderCommentEdit::LoadText() {
  QString text;
  m_nNothingThere = 1;
  if (m_pContainer != nullptr && m_nKind == kRungComment) {
    const CVRKBlockNmemonicData* block = m_pContainer->GetBlockNmemonicData(m_nLine);
    if (block != nullptr && block->IsRungCommentBlock() != 0) {
      text = block->GetRungComment();
      m_nNothingThere = 0;
    }
  } else if (m_pContainer != nullptr && m_nKind == kLineComment) {
    if (CDiagramEntity* cell = Cell()) {
      text = cell->GetLineComment();
      m_nAnchorLine = m_nLine - cell->GetLineOffsetNo();
      m_nAnchorColumn = m_nColumn - cell->GetColOffsetNo();
      CVRKRealNmemonicData* instruction = m_pContainer->GetRealNmemonicData(m_nAnchorLine, m_nAnchorColumn);
      if (instruction != nullptr && instruction->GetLineComment() != text) {
        if (instruction->GetLineComment().isEmpty())
          instruction->SetLineComment(text);
        else
          text = instruction->GetLineComment();
      }
      m_nNothingThere = 0;
    }
  }
  m_strOpening = text;
  return text;
}

QString LadderCommentEdit::TooManyCharactersText(int units) {
  return QStringLiteral("The comment is too long: it takes up to %1 characters (a line break counts two).").arg(units);
}

QString LadderCommentEdit::RefusalFor(const QString& text, int kind) {
  // A character the code page lacks is named first: it is the one that
  // cannot be kept however short the comment.
  const QString refusal = kv::RefusalText(text, FieldBytes(kind));
  if (!refusal.isEmpty() || text.size() <= FieldUnits(kind)) return refusal;
  return TooManyCharactersText(FieldUnits(kind));
}

QString LadderCommentEdit::CutToUnits(const QString& text, int limit) {
  if (limit < 0) limit = 0;
  if (text.size() <= limit) return text;
  qsizetype keep = limit;
  if (keep > 0 && text.at(keep - 1).isHighSurrogate()) --keep;
  return text.left(keep);
}

bool LadderCommentEdit::OnlineEdit(int byEnter) const {
  return byEnter == 1 && m_pContainer->IsOnlineEditMode() == 1;
}

LadderCommentEdit::Outcome LadderCommentEdit::Commit(const QString& typed, int byEnter) {
  if (m_pContainer == nullptr) return Outcome::kNothing;
  const QString text = m_nKind == kLineComment ? CutToUnits(typed, kLineCommentLimit) : typed;
  // What stood already is kept as it is; anything new must fit the file.
  m_strRefusal = text == m_strOpening ? QString() : RefusalFor(text, m_nKind);
  if (!m_strRefusal.isEmpty()) return Outcome::kRefused;
  m_nActive = 0;
  if (m_nNothingThere == 0 && text.isEmpty()) {
    Deleting(byEnter);
    // Rows the list holds in error after a rung comment were drawn as at
    // the head of a list; once it goes, the rung above it precedes them.
    if (m_nKind == kRungComment && !m_strOpening.isEmpty() && NmeRedrawRunAfterLine(m_pContainer, m_nLine)) {
      CVRKMessageEventInfo info;
      info.m_nRowFlag = 0;
      info.m_lines = {-1, -1, -1, -1};
      m_pContainer->UpdateLadderView(&info, nullptr, 0);
    }
    return Outcome::kDeleted;
  }
  if (text == m_strOpening) {
    // Nothing changed: nothing is written (a popup the focus leaves after
    // a save would otherwise mark the saved program modified).
    m_pContainer->CancelUndoLadderData();
    return Outcome::kStored;
  }
  if (m_nKind == kLineComment)
    StoreLineComment(text, byEnter);
  else
    StoreRungComment(text, byEnter);
  bool redrawn = false;
  if (text != m_strOpening) {
    m_pContainer->ReleaseUndoLadderData();
    // Comments are saved with the program: a changed one is work to keep.
    m_pContainer->SetModified(1);
    // A new rung comment stands in front of what followed its line: rows
    // the list holds in error there were drawn after the blocks now above
    // it, and are drawn again as the head of a list is, under a record
    // taken back with the comment's.
    redrawn = m_nKind == kRungComment && m_nNothingThere != 0 && NmeRedrawRunAfterLine(m_pContainer, m_nLine);
    if (redrawn) kv::send<kv::wm::UM_UPDATE_RUNG_COMMENT_INFO>(m_pEditor, 1, m_nLine);
  } else {
    m_pContainer->CancelUndoLadderData();
  }
  if (m_nKind == kLineComment) m_pContainer->DisplayRealNmemonicWindow();
  TellViews(redrawn);
  return Outcome::kStored;
}

void LadderCommentEdit::Cancel() {
  if (m_nActive == 0) return;
  m_nActive = 0;
  if (m_pContainer != nullptr) m_pContainer->CancelUndoLadderData();
}

void LadderCommentEdit::RecordAs(int type) {
  CVRKLadderEntityContainer* c = m_pContainer;
  c->CancelUndoLadderData();
  c->CreateUndo(type, 1, 0, type == CVRKUndoData::kLineInsert ? 1 : 0);
  c->SetUndoCursorPos(0, 0, m_nUndo[3], m_nUndo[2], m_nUndo[0], m_nUndo[1]);
  c->PushUndoLadderData(-1, -1, -1, m_nLine, 0, 1);
}

void LadderCommentEdit::Deleting(int byEnter) {
  CVRKLadderEntityContainer* c = m_pContainer;
  RecordAs(CVRKUndoData::kDelete);
  if (m_nKind == kRungComment) {
    const CVRKBlockNmemonicData* block = c->GetBlockNmemonicData(m_nLine);
    if (block != nullptr) {
      // What the controller needs to find the comment is read while the
      // comment and its block still stand.
      const int step = block->GetBlockStartStepNo();
      const int index = c->GetRungCommentIndex(m_nLine);
      if (CVRKLadderCmtLine* line = c->GetCmtLine(m_nLine)) {
        line->SetLineKind(0);
        line->SetRungComment(QString());
      }
      c->RefreshRealNmemonic(m_nLine, 0);
      c->DelBlockNmemonic(m_nLine);
      if (OnlineEdit(byEnter)) c->OnlineEdit_DeleteRungComment(m_pEditor, step, index);
    }
  } else {
    if (CVRKRealNmemonicData* instruction = c->GetRealNmemonicData(m_nAnchorLine, m_nAnchorColumn))
      instruction->SetLineComment(QString());
    CDiagramEntity* cell = Cell();
    if (cell != nullptr) cell->SetLineComment(QString());
    if (cell != nullptr && OnlineEdit(byEnter)) c->OnlineEdit_DeleteLineComment(m_pEditor, CellStep(cell));
  }
  if (!m_strOpening.isEmpty())
    c->ReleaseUndoLadderData();
  else
    c->CancelUndoLadderData();
  // A rung comment's line goes with it; a line comment only when it had text.
  if (m_nKind == kRungComment || !m_strOpening.isEmpty()) c->SetModified(1);
}

void LadderCommentEdit::StoreLineComment(const QString& text, int byEnter) {
  CVRKLadderEntityContainer* c = m_pContainer;
  if (CVRKRealNmemonicData* instruction = c->GetRealNmemonicData(m_nAnchorLine, m_nAnchorColumn))
    instruction->SetLineComment(text);
  CDiagramEntity* cell = Cell();
  if (cell == nullptr) return;
  cell->SetLineComment(text);
  if (OnlineEdit(byEnter)) c->OnlineEdit_EditLineComment(m_pEditor, CellStep(cell), text, 2);
}

void LadderCommentEdit::StoreRungComment(const QString& text, int byEnter) {
  if (text.isEmpty()) return;
  CVRKLadderEntityContainer* c = m_pContainer;
  const CVRKLadderCmtManager* grid = c->GetLadderCmtManager();
  const int lines = grid != nullptr ? grid->GetSize() : 0;
  if (m_nLine >= lines) {
    c->AddRungComment(m_nLine, text, 3);
    kv::send<kv::wm::UM_UPDATE_RUNG_COMMENT_INFO>(m_pEditor, 0, m_nLine);
    return;
  }
  const CVRKBlockNmemonicData* block = c->GetBlockNmemonicData(m_nLine);
  int mode = 0;
  quintptr onRung = 0;
  int code = 0;
  if (block != nullptr && block->IsRungCommentBlock() != 0) {
    mode = 1;
    code = 2;
  } else if (block != nullptr) {
    mode = 2;
    onRung = 1;
    // The comment goes in on a line of its own above the rung: its undo
    // takes that line out and moves what follows back up, as a line
    // insert's does. The editor opened an edit of the line when it saw no
    // cells on it (a rung of stack instructions held in error has none).
    const CVRKUndoManager* undo = c->GetUndoManager();
    const CVRKUndoData* pending = undo != nullptr ? undo->GetPending() : nullptr;
    if (pending != nullptr && pending->m_nLadder != 0 && pending->m_nType != CVRKUndoData::kLineInsert)
      RecordAs(CVRKUndoData::kLineInsert);
  }
  c->AddRungComment(m_nLine, text, mode);
  kv::send<kv::wm::UM_UPDATE_RUNG_COMMENT_INFO>(m_pEditor, onRung, m_nLine);
  if (!OnlineEdit(byEnter)) return;
  CVRKLadderCmtNMManager* list = c->GetLadderCmtNMManager();
  const CVRKBlockNmemonicData* holder = list != nullptr ? list->GetBlockDataByLineNo(m_nLine) : nullptr;
  const int step = holder != nullptr ? holder->GetBlockStartStepNo() : 0;
  c->OnlineEdit_EditRungComment(m_pEditor, step, c->GetRungCommentIndex(m_nLine), text, code);
}

void LadderCommentEdit::TellViews(bool allLines) const {
  CVRKMessageEventInfo info;
  info.m_nRowFlag = 0;
  info.m_lines = allLines ? std::array<int, 4>{-1, -1, -1, -1} : std::array<int, 4>{m_nLine, m_nLine, -1, -1};
  m_pContainer->UpdateLadderView(&info, m_pEditor, 0);
}

}  // namespace kv
