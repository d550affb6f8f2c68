// The instruction-list manager's side of ladder edits: the rung that holds
// an edited line is converted again and its block put where the old rung's
// blocks stood; inserted and deleted grid lines shift the blocks' lines;
// rung-comment lines become rung-comment blocks.
//
// Every instruction array made here belongs to this code until a block list
// operation takes it; arrays that are not placed are deleted.

#include <QString>
#include <QStringList>

#include <algorithm>

#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKLadderNmemonicCvtTool.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"

namespace {

using Block = CVRKBlockNmemonicData;

VRKLadderArrayDialogHook* g_ladderArrayHook = nullptr;

// An instruction array this code owns: what is still in it at the end of
// the scope is deleted.
class OwnedRecords {
 public:
  OwnedRecords() = default;
  ~OwnedRecords() { Clear(); }
  OwnedRecords(const OwnedRecords&) = delete;
  OwnedRecords& operator=(const OwnedRecords&) = delete;

  CObArray& get() { return m_records; }
  bool empty() const { return m_records.GetSize() == 0; }
  void Clear() {
    for (CObject* object : m_records) delete object;
    m_records.RemoveAll();
  }

 private:
  CObArray m_records;
};

}  // namespace

void SetLadderArrayDialogHook(VRKLadderArrayDialogHook* hook) { g_ladderArrayHook = hook; }

// ---- Line shifts ----

int CVRKLadderCmtNMManager::AddLine(int line) {
  m_list.BX_UpdateLineNo(line, 1, 1);
  return 1;
}

int CVRKLadderCmtNMManager::DelLine(int line) {
  m_list.BX_UpdateLineNo(line, 1, 0);
  return 1;
}

int CVRKLadderCmtNMManager::RefreshStartLineNo(int line, int count, int mode) {
  return m_list.UpdateLineNo(line, count, mode);
}

int CVRKLadderCmtNMManager::BX_UpdateLineNo(int line, int count, int insert) {
  return m_list.BX_UpdateLineNo(line, count, insert);
}

// ---- Block maintenance by line ----

int CVRKLadderCmtNMManager::BX_DeleteBlockFromLineNo(int line) { return m_list.BX_DeleteBlockFromLineNo(line); }

int CVRKLadderCmtNMManager::BX_DeleteBlockFromLineNo(int fromLine, int toLine) {
  return m_list.BX_DeleteBlockFromLineNo(fromLine, toLine);
}

int CVRKLadderCmtNMManager::BX_MoveLine(int a, int b) { return m_list.BX_MoveLine(a, b); }

int CVRKLadderCmtNMManager::BX_EndMoveLineNo(int line, int oldLine) {
  return m_list.BX_EndMoveLineNo(line, oldLine);
}

// ---- Conversion ----

void CVRKLadderCmtNMManager::ConvertRung(int line, CObArray& records) {
  if (m_pGrid == nullptr) return;
  CVRKLadderNmemonicCvtTool tool(m_pGrid, this);
  QStringList texts;
  tool.GetTovicArrayNmemonicData(texts, records, 0, 1, -1, line, 0, -1);
}

void CVRKLadderCmtNMManager::RefreshRealNmemonic(int line, int /*unused*/) {
  if (m_nWorkingFileRead != 0) return;
  int k = -1;
  const Block* held = m_list.BX_GetBlockNmemonicData(line, k);
  const int s = held != nullptr ? held->GetBlockStartLineNo() : line;
  const int e = held != nullptr ? held->GetBlockEndLineNo() : line;
  const CVRKLadderCmtLine* startLine = m_pGrid != nullptr ? m_pGrid->GetCmtLine(s) : nullptr;
  const bool comment = startLine != nullptr && !startLine->GetRungComment().isEmpty();

  OwnedRecords a;
  ConvertRung(line, a.get());
  int n1 = -1;
  int n2 = -1;
  m_list.BX_GetNmemonicArrayStartEndLineNo(a.get(), n1, n2);

  if (held != nullptr) {
    if (n1 == s && n2 == e) {
      // The rung kept its lines: its block is replaced in place.
      k = m_list.DeleteBlocksInLines(n1, n2, k, true);
      m_list.BX_ChangeEditBlock(a.get(), k, n1, n2);
    } else if (n1 > s || n2 < e) {
      // The rung was cut or split: blocks for the rungs at the old block's
      // first and last line, in their order.
      m_list.BX_DeleteBlock(k);
      if (a.empty()) return;
      k = m_list.DeleteBlocksInLines(n1, n2, k, false);
      a.Clear();
      OwnedRecords a1;
      ConvertRung(s, a1.get());
      int m1 = -1;
      int m2 = -1;
      m_list.BX_GetNmemonicArrayStartEndLineNo(a1.get(), m1, m2);
      int next = k;
      if (!a1.empty()) {
        m_list.BX_InsertBlock(a1.get(), k, m1, m2);
        next = k + 1;
      }
      OwnedRecords a2;
      ConvertRung(e, a2.get());
      int p1 = -1;
      int p2 = -1;
      m_list.BX_GetNmemonicArrayStartEndLineNo(a2.get(), p1, p2);
      if (p1 != m1 && !a2.empty()) m_list.BX_InsertBlock(a2.get(), next, p1, p2);
    } else {
      // The rung grew over the old block and more.
      int at = -1;
      m_list.BX_GetBlockNmemonicData(n1, at);
      for (int h = n1; h <= n2; ++h) m_list.BX_DeleteBlockFromLineNo(h);
      if (comment) {
        m_list.BX_InsertBlock(a.get(), at, s, e);
      } else if (!a.empty()) {
        m_list.BX_InsertBlock(a.get(), at, n1, n2);
      }
    }
    return;
  }

  const int j = n1 >= 0 ? m_list.BX_GetBlockIndexFromLineNo(n1) : -1;
  if (j >= 0) {
    const int kept = m_list.DeleteBlocksInLines(n1, n2, j, true);
    m_list.BX_ChangeEditBlock(a.get(), kept, n1, n2);
  } else if (comment) {
    m_list.BX_InsertBlock(a.get(), k, line, line);
  } else if (!a.empty()) {
    k = m_list.DeleteBlocksInLines(n1, n2, k, false);
    m_list.BX_InsertBlock(a.get(), k, n1, n2);
  }
}

int CVRKLadderCmtNMManager::RefreshRealNmemonicInsert(int& nextLine, int line, int /*unused*/) {
  if (m_nWorkingFileRead != 0) return 0;
  int k = -1;
  const Block* held = m_list.BX_GetBlockNmemonicData(line, k);
  const int count = held != nullptr ? std::max(held->GetLadderLineSize(), 1) : 1;

  OwnedRecords a;
  ConvertRung(line, a.get());
  int n1 = -1;
  int n2 = -1;
  m_list.BX_GetNmemonicArrayStartEndLineNo(a.get(), n1, n2);

  // The blocks from the line on make room first, so that the new block is
  // not moved with them.
  m_list.BX_UpdateLineNo(line, count, 1);
  if (a.empty()) {
    nextLine = line + 1;
    return 1;
  }
  m_list.BX_InsertBlock(a.get(), k, n1, n2);
  nextLine = n2 + 1;
  return 1;
}

int CVRKLadderCmtNMManager::AllRefreshRealNmemonic() {
  m_list.ClearAll();
  if (m_pGrid == nullptr) return 1;
  for (int i = 0; i < m_pGrid->GetSize(); ++i) {
    const CVRKLadderCmtLine* gridLine = m_pGrid->GetCmtLine(i);
    if (gridLine == nullptr) continue;
    if (gridLine->GetLineKind() == 1) {
      AddRungComment(i, gridLine->GetRungComment(), 0);
      continue;
    }
    if (m_pGrid->GetStartBlockLineNoForAnything(i) == -1) continue;
    const int a = m_pGrid->GetStartBlockLineNo(i);
    const int b = m_pGrid->GetEndBlockLineNo(i);
    SaveFirstCmtIndex(a, 0, a, b);
    RefreshRealNmemonic(a, 0);
    i = std::max(i, b);
  }
  return 1;
}

void CVRKLadderCmtNMManager::RefreshRealNmemonicDebug(int /*line*/, int code) {
  if (code != -99) return;
  // The converter is made in its diagnostic mode but not run: the window
  // shows its arrays as they stand, empty.
  CVRKLadderNmemonicCvtTool tool(m_pGrid, this);
  tool.SetDebugMode(1);
  const QStringList lines = tool.GetRealBlockDataString();
  if (g_ladderArrayHook != nullptr) g_ladderArrayHook->ShowLadderArray(lines);
}

// ---- Rung comments ----

int CVRKLadderCmtNMManager::AddRungComment(int line, const QString& text, int mode) {
  if (m_nWorkingFileRead != 0) return 0;
  switch (mode) {
    case 0:
    case 3: return m_list.InsertRungCommentBlock(text, line, 0);
    case 1: {
      Block* block = m_list.GetBlockNmemonicData(line);
      if (block != nullptr && block->IsRungCommentBlock() != 0) block->SetRungComment(text);
      return 0;
    }
    case 2: {
      const int result = m_list.InsertRungCommentBlock(text, line, 1);
      // The rungs below the comment moved down one line: so do the places
      // their instructions name (a save writes them, an open binds them).
      for (int i = 0; result == 1 && i < m_list.GetSize(); ++i) {
        const CVRKBlockNmemonicData* block = m_list.GetBlockNmemonicDataFromIndex(i);
        for (int k = 0; block != nullptr && k < block->GetDataCount(); ++k) {
          CVRKRealNmemonicData* data = block->GetAtData(k);
          if (data != nullptr && data->GetLineNo() >= line) data->SetLineNo(data->GetLineNo() + 1);
        }
      }
      return result;
    }
    default: return 0;
  }
}
