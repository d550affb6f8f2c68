#pragma once
// The ladder-to-instruction converter's scan: it walks one rung of the grid
// cell by cell and cuts it into blocks of series segments, tags output
// branches for MPUSH/MLOAD/MPOP and judges whether the rung is well formed.
//
// Work objects of one scan (all private to the library):
//   CVRKCVTNmemonicBlockDataArray  the blocks of one scan, in order;
//   CVRKCVTNmemonicBlockData       one block: line records in parallel;
//   CVRKCVTNmemonicLineData        one series segment of one model line;
//   CVRKCVTNmemonicData            one cell taken by the scan.
// Each owns the level below; cells are borrowed from the grid. The converter
// writes only the converted mark, the branch tag and the branch-member mark
// (and the element's line and column) into the cells it visits.
//
// Every read of the grid goes through the grid's checked accessors: a column
// or line outside the grid reads as "no cell".

#include <QString>
#include <QStringList>

#include <limits>
#include <memory>
#include <vector>

#include "CellRect.h"
#include "foundation/device_map/ObArray.h"

class CDiagramEntity;
class CVRKLadderCmtLine;
class CVRKLadderCmtManager;
class CVRKLadderCmtNMManager;

// One cell taken by the scan.
class CVRKCVTNmemonicData : public CObject {
 public:
  CVRKCVTNmemonicData(int outSide, int line, int col, CDiagramEntity* cell)
      : m_nOutSide(outSide), m_nLine(line), m_nCol(col), m_pCell(cell) {}

  int GetOutSide() const { return m_nOutSide; }
  int GetLine() const { return m_nLine; }
  int GetCol() const { return m_nCol; }
  CDiagramEntity* GetDiagramEntity() const { return m_pCell; }

 private:
  int m_nOutSide = 0;
  int m_nLine = -1;
  int m_nCol = -1;
  CDiagramEntity* m_pCell = nullptr;  // the grid's
};

// One series segment of one model line; owns its elements.
class CVRKCVTNmemonicLineData : public CObject {
 public:
  CVRKCVTNmemonicLineData(int multiRow, int line, int startCol, int outSide)
      : m_nMultiRow(multiRow), m_nLine(line), m_nOutSide(outSide), m_nStartCol(startCol) {}

  int GetSize() const { return static_cast<int>(m_items.size()); }
  CVRKCVTNmemonicData* GetAt(int i) const {
    return i >= 0 && i < GetSize() ? m_items[static_cast<std::size_t>(i)].get() : nullptr;
  }
  void Add(std::unique_ptr<CVRKCVTNmemonicData> item) { m_items.push_back(std::move(item)); }

  int GetMultiRow() const { return m_nMultiRow; }
  int GetLine() const { return m_nLine; }
  int GetOutSide() const { return m_nOutSide; }
  int GetStartCol() const { return m_nStartCol; }
  void SetStartCol(int col) { m_nStartCol = col; }
  int GetEndCol() const { return m_nEndCol; }
  int GetEndLine() const { return m_nEndLine; }
  void Close(int line, int col) {
    m_nEndLine = line;
    m_nEndCol = col;
  }
  // left = start column, top = line, right = end column, bottom = end line.
  CellRect GetRect() const { return CellRect(m_nStartCol, m_nLine, m_nEndCol, m_nEndLine); }

 private:
  std::vector<std::unique_ptr<CVRKCVTNmemonicData>> m_items;
  int m_nMultiRow = 0;
  int m_nLine = -1;
  int m_nOutSide = 0;
  int m_nStartCol = -1;
  int m_nEndLine = -1;
  int m_nEndCol = -1;
};

// One block: line records whose segments are in parallel; owns them.
class CVRKCVTNmemonicBlockData : public CObject {
 public:
  CVRKCVTNmemonicBlockData() = default;
  // Deletes the records the emission left here (an output block found
  // below an output inside a block of the lines below it is never handed on).
  ~CVRKCVTNmemonicBlockData() override;
  CVRKCVTNmemonicBlockData(const CVRKCVTNmemonicBlockData&) = delete;
  CVRKCVTNmemonicBlockData& operator=(const CVRKCVTNmemonicBlockData&) = delete;

  int GetSize() const { return static_cast<int>(m_items.size()); }
  CVRKCVTNmemonicLineData* GetAt(int i) const {
    return i >= 0 && i < GetSize() ? m_items[static_cast<std::size_t>(i)].get() : nullptr;
  }
  void Add(std::unique_ptr<CVRKCVTNmemonicLineData> item) { m_items.push_back(std::move(item)); }

  int GetOtherOut() const { return m_nOtherOut; }
  void SetOtherOut(int v) { m_nOtherOut = v; }
  int GetMultiRow() const { return m_nMultiRow; }
  void SetMultiRow(int v) { m_nMultiRow = v; }
  int GetOutSide() const { return m_nOutSide; }
  void SetOutSide(int v) { m_nOutSide = v; }
  int GetLine() const { return m_nLine; }
  void SetLine(int v) { m_nLine = v; }
  int GetMode() const { return m_nMode; }
  void SetMode(int v) { m_nMode = v; }
  int GetBlockOK() const { return m_nBlockOK; }
  void SetBlockOK(int v) { m_nBlockOK = v; }
  int GetEndColLimit() const { return m_nEndColLimit; }
  void SetEndColLimit(int v) { m_nEndColLimit = v; }
  // The rectangle of the block: its first line record's start column and
  // line, its last record's end column and end line.
  CellRect GetRect() const;

  // An other-output block's own results (filled by the emission).
  QStringList& GetTexts() { return m_texts; }
  CObArray& GetRecords() { return m_records; }

 private:
  std::vector<std::unique_ptr<CVRKCVTNmemonicLineData>> m_items;
  int m_nOtherOut = 0;
  int m_nMultiRow = 0;
  int m_nOutSide = 0;
  int m_nLine = -1;
  int m_nMode = 0;
  int m_nBlockOK = 1;
  int m_nEndColLimit = -1;
  QStringList m_texts;
  CObArray m_records;  // owned until the run hands them on (and empties this)
};

// One node of the block tree of a block array: a leaf holds a block, a
// branch is one member of a parallel group, a group holds its branches.
// The array owns every node; the links between nodes do not own.
class CVRKCVTNmemonicTreeBlock {
 public:
  enum Kind { kLeaf = 0, kBranch = 1, kGroup = 2 };

  int emitted = 0;
  int nodeOK = 1;
  int insertCount = 0;
  int kind = kLeaf;
  int branchCount = 0;
  int branchIndex = -1;
  // left column, top line, right column, bottom line (all inside).
  int left = -1;
  int top = -1;
  int right = -1;
  int bottom = -1;
  CVRKCVTNmemonicBlockData* block = nullptr;
  CVRKCVTNmemonicBlockData* otherOutBlock = nullptr;
  CVRKCVTNmemonicTreeBlock* parent = nullptr;
  CVRKCVTNmemonicTreeBlock* pred = nullptr;
  CVRKCVTNmemonicTreeBlock* succ = nullptr;
  std::vector<CVRKCVTNmemonicTreeBlock*> children;
  CVRKCVTNmemonicTreeBlock* chainHead = nullptr;
  std::vector<CVRKCVTNmemonicTreeBlock*> otherOut;

  bool Contains(const CVRKCVTNmemonicTreeBlock& o) const {
    return o.left >= left && o.right <= right && o.top >= top && o.bottom <= bottom;
  }
};

class CVRKAppCommand;
class CVRKRealNmemonicData;

// The blocks of one scan, in order; owns them, and the block tree built
// over them.
class CVRKCVTNmemonicBlockDataArray : public CObject {
 public:
  CVRKCVTNmemonicBlockDataArray(CVRKLadderCmtManager* grid, CVRKLadderCmtNMManager* nm, int outForm, int outKind)
      : m_pGrid(grid), m_pNMManager(nm), m_nOutForm(outForm), m_nOutKind(outKind) {}

  int GetSize() const { return static_cast<int>(m_items.size()); }
  CVRKCVTNmemonicBlockData* GetAt(int i) const {
    return i >= 0 && i < GetSize() ? m_items[static_cast<std::size_t>(i)].get() : nullptr;
  }
  CVRKCVTNmemonicBlockData* Add(std::unique_ptr<CVRKCVTNmemonicBlockData> block) {
    m_items.push_back(std::move(block));
    return m_items.back().get();
  }
  // Deletes every block (and with them their records and elements).
  void RemoveAll() {
    m_items.clear();
    m_otherOut.clear();
  }

  int GetArrayOK() const { return m_nArrayOK; }
  void SetArrayOK(int v) { m_nArrayOK = v; }
  int GetOutForm() const { return m_nOutForm; }
  int GetOutKind() const { return m_nOutKind; }
  CVRKLadderCmtManager* GetGrid() const { return m_pGrid; }
  CVRKLadderCmtNMManager* GetNMManager() const { return m_pNMManager; }
  int GetEmittedCount() const { return m_nEmitted; }
  void SetEmittedCount(int v) { m_nEmitted = v; }

  // Blocks holding the outputs found below an output (each also in the
  // array itself, which owns it), in the order they were found.
  const std::vector<CVRKCVTNmemonicBlockData*>& GetOtherOutBlocks() const { return m_otherOut; }
  void AddOtherOutBlock(CVRKCVTNmemonicBlockData* block) { m_otherOut.push_back(block); }

  // ---- Block tree and emission ----
  using Node = CVRKCVTNmemonicTreeBlock;
  // Builds the tree over the blocks and emits it from its first node into
  // the texts (output kind 0) or the records (kind 1, owned by the caller).
  void GetNmemonicTreeBlockListMain(QStringList& texts, CObArray& records);
  void GetNmemonicTreeBlockList(Node* root);
  void CreateNmemonicTreeBlockCode(Node* node, int depth, QStringList& texts, CObArray& records);
  // The first node of the tree-node list not emitted yet; null when none.
  Node* RestartTreeBlockPtr() const;
  int GetTreeNodeCount() const { return static_cast<int>(m_treeList.size()); }
  const std::vector<Node*>& GetTreeList() const { return m_treeList; }
  // The text of an element's cell (none: the block and stack instructions
  // by mode 1 ORL, 2 ANDL, 10 MPUSH, 11 MLOAD, 12 MPOP); 0 and an empty text
  // when there is none.
  int GetNmemonicString(QString& text, CDiagramEntity* cell, int mode);
  // Appends the record of the text (and the element's cell, when given).
  int AddArrayNmemonicData(CObArray& records, const CVRKCVTNmemonicData* element, const QString& text);
  int CheckOrLoad(const Node* node) const;

 private:
  Node* NewNode(int kind);
  void SetRectOfBlock(Node* n, const CVRKCVTNmemonicBlockData* block) const;
  int GetRootTreeBlockData(const Node* leaf, Node*& found) const;
  Node* GetRootStartTreeBlockData(Node* node, const Node* rect) const;
  void VRTB_Root_Insert(Node* a, Node* b);
  void GetBlockMaxRect(const CVRKCVTNmemonicBlockData* block, int left, int right, int flag, Node& out) const;
  void GetLineTreeBlockMaxRect(const Node* node, Node& out) const;
  Node* GetTreeBlockData(int from, int left) const;
  int GetTreeBlockIndex(const Node* node) const;
  int GetBlockIndex(const CVRKCVTNmemonicBlockData* block) const;
  void InsertIntoList(int at, Node* node);
  void CreateNmemonicTreeBlockList(Node* node, CVRKCVTNmemonicBlockData* block, int depth, QStringList& texts,
                                   CObArray& records);
  // Emits one text: appends it, or its record; a refused text clears the
  // array-OK flag.
  void Emit(QStringList& texts, CObArray& records, const CVRKCVTNmemonicData* element, const QString& text);
  void EmitElement(QStringList& texts, CObArray& records, const CVRKCVTNmemonicData* element, int mode);
  void EmitPlain(QStringList& texts, CObArray& records, int mode);
  // The user-function cell's download code; empty when refused.
  QString UserFunctionCode(const CDiagramEntity* cell) const;
  CVRKAppCommand* Catalogue() const;

  std::vector<std::unique_ptr<Node>> m_nodes;
  std::vector<Node*> m_treeList;

 private:
  std::vector<std::unique_ptr<CVRKCVTNmemonicBlockData>> m_items;
  std::vector<CVRKCVTNmemonicBlockData*> m_otherOut;
  CVRKLadderCmtManager* m_pGrid = nullptr;
  CVRKLadderCmtNMManager* m_pNMManager = nullptr;
  int m_nEmitted = 0;
  int m_nArrayOK = 1;
  int m_nOutForm = 0;
  int m_nOutKind = 0;
};

class CVRKLadderNmemonicCvtTool : public CObject {
 public:
  // The value GetStartColNo gives when no segment ends at the column.
  static constexpr int kNoSegment = -99;

  CVRKLadderNmemonicCvtTool();
  explicit CVRKLadderNmemonicCvtTool(CVRKLadderCmtManager* grid);
  CVRKLadderNmemonicCvtTool(CVRKLadderCmtManager* grid, CVRKLadderCmtNMManager* nm);
  explicit CVRKLadderNmemonicCvtTool(CVRKLadderCmtNMManager* nm);
  ~CVRKLadderNmemonicCvtTool() override;
  CVRKLadderNmemonicCvtTool(const CVRKLadderNmemonicCvtTool&) = delete;
  CVRKLadderNmemonicCvtTool& operator=(const CVRKLadderNmemonicCvtTool&) = delete;

  using ArrayList = std::vector<std::unique_ptr<CVRKCVTNmemonicBlockDataArray>>;

  // ---- A run ----
  // Converts the rung holding the line into instruction texts (output kind
  // 0) or records (kind 1; they belong to the caller), every record stamped
  // with the rung's verdict. -1 when the line has no rung, else 0. The third
  // int argument has no effect; toCol -1 is the last column.
  int GetTovicArrayNmemonicData(QStringList& texts, CObArray& records, int outForm, int outKind, int unused,
                                int line, int fromCol, int toCol);
  int GetTovicNmemonicData() { return 0; }

  // ---- State ----
  void CvtInit();
  // The first steps of a run on the rung holding the line: finds the rung
  // (0 when either end is missing), initialises, clears the rung's marks and
  // readies the flags for the scans. 1 when ready.
  int BeginRun(int line, int outForm, int outKind);
  int GetStartLine() const { return m_nStartLine; }
  int GetEndLine() const { return m_nEndLine; }
  int GetStructureOK() const { return m_nStructureOK; }
  int GetTagOK() const { return m_nTagOK; }
  int GetReconvert() const { return m_nReconvert; }
  void SetReconvert(int v) { m_nReconvert = v; }

  int IsRungOK() const;
  void ClearErrorLadderCnt() { m_nErrorLadderCnt = 0; }
  void SetErrorLadderCnt(int n) { m_nErrorLadderCnt = n; }
  void IncrementErrorLadderCnt() { ++m_nErrorLadderCnt; }
  int GetErrorLadderCnt() const { return m_nErrorLadderCnt; }
  void SetDebugMode(int v) { m_nDebugMode = v; }
  void SetOutType(int v) { m_nOutType = v; }
  int GetOutType() const { return m_nOutType; }

  ArrayList& GetEnableRungNmemonicBlockDataArray() { return m_enableRung; }
  ArrayList& GetErrorNmemonicBlockDataArray() { return m_error; }
  ArrayList& GetRealBlockDataArray() { return m_real; }
  QStringList& GetRealBlockDataString() { return m_realTexts; }
  CVRKCVTNmemonicBlockDataArray* GetEnableRungBlockDataArray(int i) const;
  void ClearDataArray();
  static void ClearCvtTool(CVRKCVTNmemonicBlockDataArray* array);

  // ---- The scan ----
  // Scans line e from `from` to `to` (-1: the line's last column) into the
  // array; returns the column where it stopped (one past `to` when it ran
  // through), or -1 when line e does not exist. `limit` is the lowest line
  // the scan may follow (-1: the rung's last line).
  int GetTovicBlockArrayNmemonicData(int mode, int spare, int& branch, CVRKCVTNmemonicBlockDataArray* array,
                                     CVRKCVTNmemonicBlockData* block, int newBlock, int limit, int e, int from,
                                     int to);
  // Outputs on the lines below the output at (e, col).
  void GetOtherOutLadderBlock(CVRKCVTNmemonicBlockDataArray* array, int limit, int e, int col);

  // ---- Helpers of the scan ----
  int IsAppCmdLast(const CDiagramEntity* cell) const;
  int GetNextLineVLadderFlag(int line, int col) const;
  int GetStartColNo(int line, int col, int& count, int& gap) const;
  // Follow a vertical link down column col from `line`; 1 with `line` at the
  // first line holding a segment that ends at col.
  int GetNextLadderLine(int limit, int& line, int col) const;
  int GetNextLadderLineEx(int limit, int& line, int col) const;
  int GetOutNextLadderLine(int& line, int col) const;

  // ---- Output branch tags ----
  void SetPushLoadPopTag(int line, int col);
  int RecursiveSetPushLoadPopTag(int line, int col);
  void ClearPushLoadPopTag();

  // ---- Checks (1: well formed, except CheckMultiLineVFlag) ----
  int CheckLadderReverse(const CVRKCVTNmemonicBlockDataArray* array) const;
  int CheckLeftRightLadderPosition(int line) const;
  int CheckLadderColRange(int first, int last, int line, int from, int to) const;
  int CheckLadderColRangeStartLine(int first, int last, int line, int from, int to) const;
  int CheckCurNextVLine(int last, int line, int col) const;
  // 1 (refused) when a taller cell follows a vertical link on the line, or
  // the line holds a taller box but no device.
  int CheckMultiLineVFlag(int line, int& multi) const;

  // Inspection of the last records made by the scan.
  const CVRKCVTNmemonicLineData* GetLastLineData() const { return m_pLastLine; }
  const CVRKCVTNmemonicData* GetLastData() const { return m_pLastData; }

 private:
  // Defined (inline) with the scan: the scans and checks read every cell of
  // a rung several times.
  inline CDiagramEntity* Cell(int line, int col) const;
  inline int ColumnCount() const;
  int LastLimit(int limit) const { return limit < 0 ? m_nEndLine : limit; }
  // Clears block-OK (when there is a block), array-OK and structure-OK.
  void ClearOK(CVRKCVTNmemonicBlockDataArray* array, CVRKCVTNmemonicBlockData* block);
  // The scan and the search for outputs below an output call each other
  // down the rung, as deep as the rung is tall: they run on an explicit
  // stack of frames rather than on the machine stack.
  struct ScanState;
  struct Frame;
  void InitScanFrame(Frame& f, int mode, int* branch, CVRKCVTNmemonicBlockDataArray* array,
                     CVRKCVTNmemonicBlockData* block, int newBlock, int limit, int e, int from, int to) const;
  void InitOtherOutFrame(Frame& f, CVRKCVTNmemonicBlockDataArray* array, int limit, int e, int col) const;
  int RunFrames(Frame& root);
  // One step of a frame: 1 when it pushed `child` to run next, 0 when done.
  int StepScan(Frame& f, Frame& child);
  int StepOtherOut(Frame& f, Frame& child);
  // One column of a scan: 0 go on, 1 run child then stop, 2 run child then
  // close the join, 3 run child then go on, 4 stop.
  int ScanCell(ScanState& st, int i, Frame& child);
  int JoinLowerLine(ScanState& st, int i, Frame& child);
  // The start column for the line below an output (b may move down); 0
  // when the search ends.
  int OtherOutStart(CVRKCVTNmemonicBlockDataArray* array, int& b, int col, int& d);
  // Steps 3.1 to 3.5 of a run for one block array: emit, judge, and emit
  // what the walk missed.
  void ConvertArray(CVRKCVTNmemonicBlockDataArray* array, QStringList& texts, CObArray& records, int& ok);
  // The line checks of the verdict; 1 when the line passes.
  int CheckRungLine(int line) const;
  int ColRangeWalk(int first, int last, int line, int from, int to, bool startLine) const;
  // Branch tagging walks every line below a branch point for every branch
  // point above it; within a run (the grid does not change) the answers per
  // rung line and column are kept, so a tall rung costs no more than a walk
  // of its lines per branch point.
  struct TagMemo {
    int first = -1;
    int lines = 0;
    int cols = 0;
    std::vector<signed char> walk;        // -1 unknown, else the walk's result
    std::vector<CDiagramEntity*> device;  // the device collected, when the walk gave 1
    std::vector<int> runEnd;              // -2 unknown, else the last line of the link run
  };
  int MemoIndex(int line, int col) const;
  int TagWalk(int line, int col);
  CDiagramEntity* TagDevice(int line, int col);
  int LinkRunEnd(int line, int col);
  TagMemo m_tagMemo;
  // Where the last search for outputs below an output that ran to its end
  // stopped. Each output found starts a search of the lines below it; when
  // that output ends the line at the column the enclosing search looks at,
  // the enclosing search would walk the very same lines next (which lines a
  // search visits and where it stops depends on the grid alone) and, their
  // cells converted already, make nothing more of them: it goes on from
  // where the inner one stopped instead. Kept for one run of frames.
  struct OtherOutEnd {
    const CVRKCVTNmemonicBlockDataArray* array = nullptr;
    int limit = 0;
    int col = -1;
    int from = -1;  // the first line searched
    int end = -1;   // the line at which the search ended
  };
  OtherOutEnd m_lastOtherOut;
  // Where a walk down the link at a rung line and column stops by itself
  // (GetNextLadderLine without its limit): -2 unknown, else the line, or
  // the line after the rung when it does not stop within it. Kept for a
  // run, as the tag walks are.
  mutable std::vector<int> m_walkStop;
  int WalkStop(int line, int col) const;
  // What the walks down a link did since they were last reset: the furthest
  // line at which one stopped within its limit, and the nearest line at
  // which one that ran to its limit would have stopped. The walks go the
  // same way under any limit from the first up to before the second (their
  // callers use the line only when a walk stopped).
  mutable int m_walkReach = -1;
  mutable int m_walkBeyond = std::numeric_limits<int>::max();
  // Cells taken into records in this run.
  int m_nTakes = 0;
  // While the verdict checks a rung's lines, CheckCurNextVLine's walks down
  // a column to the rung's last line are kept per line and column (-1
  // unknown): where the walk from a line ends by itself (1 or 0) or that it
  // reaches the last line (2), entered after a bare link or not, and
  // whether a cell right of the column carries anything from the line down.
  struct VLineMemo {
    int first = 0;
    int lines = 0;  // 0 while nothing is kept
    int cols = 0;
    std::vector<signed char> walk[2];
    std::vector<signed char> right;
    std::vector<signed char*> path;
  };
  mutable VLineMemo m_vline;
  int KeptVLineWalk(int line, int col) const;
  bool KeptVLineRight(int line, int col) const;

  CVRKLadderCmtManager* m_pGrid = nullptr;
  CVRKLadderCmtNMManager* m_pNMManager = nullptr;
  ArrayList m_enableRung;
  ArrayList m_error;
  ArrayList m_real;
  QStringList m_realTexts;
  const CVRKCVTNmemonicLineData* m_pLastLine = nullptr;
  const CVRKCVTNmemonicData* m_pLastData = nullptr;
  int m_nStructureOK = 1;
  int m_nDebugMode = 0;
  int m_nTagOK = 1;
  int m_nStartLine = -1;
  int m_nEndLine = -1;
  int m_nErrorLadderCnt = 0;
  int m_nOutType = 0;
  int m_nOutKind = 0;
  int m_nReconvert = 1;
};
