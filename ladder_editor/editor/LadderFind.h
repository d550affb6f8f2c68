#pragma once
// Find, replace and find step over the ladder grid of one program container,
// without a window: the searches walk the grid (40 columns by 8000 lines) from
// a start position, the replacements rewrite a comment or an instruction box
// under one undo record. The ladder editor window answers its find and
// replace dialogs through this class and moves its cursor to the hits.
//
// Replacements of devices and constants rewrite whole operands: the box's
// instruction text is split at blanks into the instruction word and one token
// per operand, and only the tokens of operands the search matches change.
// Comments are searched without regard to case; a replacement goes in as
// typed.
//
// GUI thread only (the constant search asks the main window whether a text
// names a device).

#include <QString>

#include <functional>

class CDiagramEntity;
class CObArray;
class CVRKDeviceEntity;
class CVRKLadderEntityContainer;
class CVRKRealNmemonicData;

namespace kv {

// Where a search stopped on a hit.
struct LadderHit {
  int line = -1;
  int col = -1;
  // How the cursor shows it: 0 the cell, 1 the rung-comment line, 2 the
  // cell's line comment.
  int view = 0;
  // A comment hit: the match and its end.
  int matchStart = 0;
  int matchEnd = 0;
};

// What one search looks for and where it starts.
struct LadderQuery {
  enum Kind { kInstruction = 0, kBitDevice = 1, kWordDevice = 2, kConstant = 3, kComment = 4 };
  int kind = kInstruction;
  QString text;
  const CVRKDeviceEntity* device = nullptr;
  int commandId = -1;
  int up = 0;
  int line = 0;
  int col = 0;
  // 999 when the start position is the last hit: the search steps past it.
  int marker = 0;
};

class LadderFind {
 public:
  static constexpr int kColumns = 40;
  static constexpr int kLines = 8000;
  static constexpr int kHitMarker = 999;

  explicit LadderFind(CVRKLadderEntityContainer* container) : m_pContainer(container) {}

  // 1 with the hit, 0 when the grid ends first.
  int Find(const LadderQuery& query, LadderHit& hit) const;

  // The value a constant search text stands for: decimal digits as decimal,
  // anything else as hexadecimal.
  static qint64 SearchValue(const QString& text);
  // 1 when the cell is an operand that is a constant of the value whose text
  // names no device the main window knows.
  static bool IsConstantOf(const CDiagramEntity* cell, qint64 value);

  // The instruction text with the old device replaced by the new one in the
  // operand tokens that use it (as device or index register); empty when
  // none does.
  static QString RewriteDevices(const QString& text, const CVRKRealNmemonicData* instruction,
                                const CVRKDeviceEntity* oldDevice, const CVRKDeviceEntity* newDevice);
  // The instruction text with every constant operand of the value written
  // as the replacement; empty when none matches.
  static QString RewriteConstants(const QString& text, const CVRKRealNmemonicData* instruction, qint64 value,
                                  const QString& replacement);

  // The two constant texts in the form the cell shows: decimal when the
  // cell's text is decimal digits, else "H%04X".
  static void ConstantTextsForCell(const CDiagramEntity* cell, QString& find, QString& replacement);

  // The first instruction holding the step: its line and column; 0 when no
  // instruction holds it.
  int FindStep(int step, int& line, int& col) const;

  // The cells a user function is registered from: the cells of the selected
  // whole lines, or of every line holding a selected output, or the
  // selected cells. The cells stay the program's. 1 when any.
  int UserFunctionCells(CObArray& cells, bool wholeLines) const;

 private:
  bool CellMatches(const LadderQuery& query, const CDiagramEntity* cell, qint64 value, LadderHit& hit) const;

  CVRKLadderEntityContainer* m_pContainer;
};

// The replacements at a hit. Each one makes one undo record: type 9 with the
// run's group id while a Change All run is active, else type 1.
class LadderReplace {
 public:
  struct Run {
    int active = 0;
    quint32 groupId = 0;
    // The cursor the undo record keeps (column, row, vertical and
    // horizontal scroll).
    int cursor[4] = {0, 0, 0, 0};
  };

  explicit LadderReplace(CVRKLadderEntityContainer* container) : m_pContainer(container) {}

  // The first occurrence of `find` in the comment at the hit (a rung comment
  // from its start, a line comment from `from`) is replaced; the comment also
  // goes to the instruction list. 1, or 0 with nothing changed. A comment the
  // replacement would make one the project file cannot keep whole is left
  // as it is: 0, and `refusal` (when given) says why.
  int ReplaceText(int line, int col, int from, const QString& find, const QString& replacement, const Run& run,
                  QString* refusal = nullptr);

  // The box at (line, col) takes the rewritten instruction text. `refused`
  // gets the text the catalogue refused (empty otherwise). 1, or 0 with
  // nothing changed. The rung is converted again: the rows the list holds
  // in error after it, drawn after the rung as it was, are drawn again
  // (RowsDrawnAgain), under a record of their own taken back with the
  // replacement's (and with the rest of a Change All run).
  int ReplaceBox(int line, int col, const QString& newText, const Run& run, QString& refused);
  // Whether the last ReplaceBox drew rows again: the views lay out every
  // line anew.
  bool RowsDrawnAgain() const { return m_bRowsDrawnAgain; }

  // The rewritten text of the box at (line, col) for a device or constant
  // replacement; empty when no operand matches.
  QString DeviceText(int line, int col, const CVRKDeviceEntity* oldDevice, const CVRKDeviceEntity* newDevice) const;
  QString ConstantText(int line, int col, const QString& find, const QString& replacement,
                       QString* shownReplacement) const;

  // Runs before the box's cells are replaced (the editor clears the
  // document's ladder selection).
  std::function<void()> beforeCellsChange;

 private:
  CDiagramEntity* BoxFirst(int line, int col, int& firstLine, int& firstCol) const;
  void RedrawRunAfter(int line, const Run& run);
  CVRKLadderEntityContainer* m_pContainer;
  bool m_bRowsDrawnAgain = false;
};

}  // namespace kv
