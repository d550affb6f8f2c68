#pragma once
// The rebuilder: instruction records, in program order, drawn back into
// ladder cells and grouped into rung blocks. Internal to the library; used by
// the upload and by the instruction-list editor.
//
// CTempCMT is the temporary cell table the rebuilder draws into; it owns its
// lines (and through them the cells) until they are handed to the grid.
// CTempRungManager places each instruction, owns the work blocks (and
// through them copies of the instructions) until the caller takes them.

#include <QString>

#include <memory>
#include <vector>

#include "foundation/device_map/ObArray.h"
#include "ladder_editor/mnemonic/VRKEditBlockArray.h"

class CDiagramEntity;
class CDiagramEntityContainer;
class CVRKBlockNmemonicData;
class CVRKLadderCmtLine;
class CVRKLadderCmtManager;
class CVRKLadderCmtNMManager;
class CVRKRealNmemonicData;

class CTempCMT : public CObject {
 public:
  CTempCMT();
  ~CTempCMT() override;
  CTempCMT(const CTempCMT&) = delete;
  CTempCMT& operator=(const CTempCMT&) = delete;

  void SetColumnCount(int n) { m_nColCount = n; }
  int GetColumnCount() const { return m_nColCount; }
  int GetUsedLineCount() const { return m_nUsed; }
  int IsModified() const { return m_nModified; }

  // Stores the cell (taken over) at (line, column); lines are added as
  // needed. A cell already there is deleted. A user-function kind of 0 or
  // more is stored on the line. Out-of-range columns or lines: the cell is
  // deleted and 0 returned.
  int SetAt(int line, int col, CDiagramEntity* cell, int userFuncKind = -1);
  // Null beyond the lines in use or outside the columns.
  CDiagramEntity* GetAt(int line, int col) const;
  // Takes the cell out of its slot without deleting it.
  CDiagramEntity* TakeAt(int line, int col);
  CVRKLadderCmtLine* GetLine(int line) const;
  // Makes the line a rung-comment line with the text.
  void SetRungCommentLine(int line, const QString& text);
  // Deletes the last n lines.
  void DeleteLastLines(int n);
  // Hands the lines to the grid (InsertLine (first, count, lines)).
  int WriteToGrid(int firstLine, int count, CVRKLadderCmtManager* grid);
  // Writes line = first + row and column into every cell.
  void Relocate(int firstLine);

 private:
  void EnsureLine(int line);

  CObArray m_lines;
  int m_nUsed = 0;
  int m_nUnused = 0;
  int m_nColCount = 32;
  int m_nModified = 0;
};

class CTempRungManager : public CObject {
 public:
  explicit CTempRungManager(int unused = 0);
  ~CTempRungManager() override;
  CTempRungManager(const CTempRungManager&) = delete;
  CTempRungManager& operator=(const CTempRungManager&) = delete;

  void SetDiagramEntityContainer(CDiagramEntityContainer* c) { m_pContainer = c; }
  void SetLadderCmtManager(CVRKLadderCmtManager* g) { m_pGrid = g; }
  void SetLadderCmtNMManager(CVRKLadderCmtNMManager* m) { m_pNMManager = m; }
  void SetColumnCount(int n);
  int GetColumnCount() const { return m_nColCount; }

  // Copies the record and places the copy; the caller keeps its record.
  // 0 when no placement handles the instruction (it then goes to an error
  // block and its index is kept, see GetUnhandledIndexes), else 1.
  int AddCommand(int index, const CVRKRealNmemonicData* record, int flag);
  void AddRungComment(const QString& text);
  int GetUsedLineCount() const { return m_table.GetUsedLineCount(); }
  int GetNotCommentBlocks(CObArray& out) const;
  int GetBlockCount() const { return static_cast<int>(m_blocks.size()); }
  CVRKBlockNmemonicData* GetBlock(int i) const;
  // List index of the instruction that opened work block i (0 for a label
  // block), -1 for a rung-comment block or i outside the list.
  int GetBlockFirstIndex(int i) const;
  // Hands the work blocks over; the rebuilder keeps none.
  VRKBlockVector TakeBlocks();
  void RelocateToLine(int firstLine);
  int ReplaceLadderLines(int firstLine, int count, CVRKLadderCmtManager* grid);
  CTempCMT& GetTable() { return m_table; }
  // List indexes of the instructions no placement handled, in order.
  const std::vector<int>& GetUnhandledIndexes() const { return m_unhandled; }

 private:
  struct Work;
  // Blocks are built without counting their rows and steps or judging the
  // rung; this does both before a block is shown or handed over.
  static CVRKBlockNmemonicData* Counted(const Work& w);
  Work* NewBlock(int kind, int firstIndex);
  std::size_t IndexOf(const Work* w) const;
  Work* OperandBlock(int skip) const;
  Work* BlockAtIndex(int index) const;
  bool Qualifies(const Work* w) const;
  void MergeNopBlocksBehind(Work* w);
  void RecountLines(Work* w);
  void Join(Work* w, std::unique_ptr<CVRKRealNmemonicData> rec);
  bool FreeSlots(const CVRKRealNmemonicData* rec, int line, int col) const;
  void PutCells(CVRKRealNmemonicData* rec, int line, int col);
  void HLinks(int line, int from, int to);
  void VLinks(int col, int fromLine, int toLine);

  bool PlaceLoad(std::unique_ptr<CVRKRealNmemonicData>& rec, int index);
  bool PlaceSeries(std::unique_ptr<CVRKRealNmemonicData>& rec, bool isNot);
  bool PlaceParallel(std::unique_ptr<CVRKRealNmemonicData>& rec);
  bool PlaceAndLoad(std::unique_ptr<CVRKRealNmemonicData>& rec);
  bool PlaceOrLoad(std::unique_ptr<CVRKRealNmemonicData>& rec);
  bool PlaceMPush(std::unique_ptr<CVRKRealNmemonicData>& rec);
  bool PlaceBranchRow(std::unique_ptr<CVRKRealNmemonicData>& rec);
  bool PlaceOutput(std::unique_ptr<CVRKRealNmemonicData>& rec, int index);
  void PlaceStandAloneOutput(std::unique_ptr<CVRKRealNmemonicData>& rec, int index);
  void PlaceLabel(std::unique_ptr<CVRKRealNmemonicData>& rec);
  void PlaceOnlyThis(std::unique_ptr<CVRKRealNmemonicData>& rec, int index);
  void PlaceNop(std::unique_ptr<CVRKRealNmemonicData>& rec, int index);
  void PlaceError(std::unique_ptr<CVRKRealNmemonicData>& rec, int index);

  CDiagramEntityContainer* m_pContainer = nullptr;
  CVRKLadderCmtManager* m_pGrid = nullptr;
  CVRKLadderCmtNMManager* m_pNMManager = nullptr;
  int m_nUnused = 0;
  CTempCMT m_table;
  int m_nColCount = 32;
  std::vector<std::unique_ptr<Work>> m_blocks;
  std::vector<int> m_unhandled;
};
