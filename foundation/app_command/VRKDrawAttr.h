#pragma once
// The instruction-box layout: the cells that show an analysed instruction in
// the ladder grid.
//
// A contact or coil is one cell; an application instruction is a box of one
// line with a name cell and one cell per operand; the counters CTU, CTD, CTUD
// and CTR are boxes of two or three lines described by the draw table; the
// label and interrupt instructions are label boxes. The instruction catalogue
// owns one CVRKDrawAttr and asks it for the cells of the line it analysed
// last: definition, operands, command id, name and mnemonic text all come
// from the catalogue's analysis state. A build clones the caller's model
// cell once per cell, sets the clone's layout, texts and a copy of its
// operand, and appends it to the caller's array, which then owns it.
//
// Builds never fail: a line without an analysed instruction (or NOP, id 0),
// or a ladder code no row names, adds no cells. An operand the analysis did
// not produce is never read: its cell gets a blank operand.
//
// Draw table rows: 0 to 13 are the single cells, looked up by ladder code;
// 14 to 31 the counter boxes, looked up by command id. The compiled-in table
// ends with a row whose command id is negative, which is not loaded.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <span>
#include <vector>

#include "foundation/device_map/ObArray.h"

class CVRKAppCommand;
class CVRKAppCommandEntity;
class CVRKDeviceEntity;
class CVRKUsedDeviceEntity;
class CWordArray;

namespace kv {
class LayoutCell;
}

// One compiled-in draw-table record, 68 bytes (2 bytes of padding at the end).
struct VRK_COMMAND_DRAW_INFO {
  qint16 nCommandID;     // instruction id; 0 for the contact and coil rows; < 0 ends
  qint16 nLadderCode;    // cell kind of the contact and coil rows; 0 for instruction rows
  qint16 nRecordCount;   // rows of this instruction
  qint16 nRecordIndex;   // position of the row within its instruction
  qint16 nLineCount;     // lines of the box
  qint16 nColCount;      // columns of the box
  qint16 nLineOffset;    // line of this cell within the box
  qint16 nColOffset;     // column of this cell within the box
  qint32 nInputFlag;     // 1: the cell connects to the left
  qint32 nOutputFlag;    // 1: the cell connects to the right
  qint16 nDrawSymbol;    // 0 operand text, 1 operand text ("0" for a single cell), 2 the symbol text
  qint16 nDisplayParam;  // operand shown plus 2; below 2 none
  char szSymbol[32];     // fixed text, single-byte characters, NUL-terminated
  quint32 nDrawFormat;
  qint16 nDrawKind;
};

// Rows of the compiled-in draw table, the terminating row not counted.
inline constexpr int VRK_COMMAND_DRAW_ROW_COUNT = 32;

// The first record; walk until a record with a negative command id.
const VRK_COMMAND_DRAW_INFO* VRKCommandDrawTable();
// The rows alone (VRK_COMMAND_DRAW_ROW_COUNT records).
std::span<const VRK_COMMAND_DRAW_INFO> VRKCommandDrawRows();

// One row of the draw table.
class CVRKDrawAttrEntity : public CObject {
 public:
  // Size of the file record of MakeDataToBin / ParsingBinToData.
  static constexpr int kRecordSize = 68;

  CVRKDrawAttrEntity() = default;
  ~CVRKDrawAttrEntity() override;

  // Copies a compiled-in record into the fields.
  void SetDataStructure(const VRK_COMMAND_DRAW_INFO& info);
  // Writes the file record into the buffer (replacing what it held); returns
  // kRecordSize. The symbol goes in the Korean code page, cut at 32 bytes.
  int MakeDataToBin(QByteArray& buffer) const;
  // Reads a file record; returns kRecordSize, or 0 (and changes nothing)
  // when the buffer is shorter than a record.
  int ParsingBinToData(QByteArrayView buffer);

  qint16 GetCommandID() const { return m_nCommandID; }
  void SetCommandID(qint16 id) { m_nCommandID = id; }
  qint16 GetLadderCode() const { return m_nLadderCode; }
  void SetLadderCode(qint16 code) { m_nLadderCode = code; }
  qint16 GetRecordCount() const { return m_nRecordCount; }
  void SetRecordCount(qint16 count) { m_nRecordCount = count; }
  qint16 GetRecordIndex() const { return m_nRecordIndex; }
  void SetRecordIndex(qint16 index) { m_nRecordIndex = index; }
  qint16 GetLineCount() const { return m_nLineCount; }
  void SetLineCount(qint16 count) { m_nLineCount = count; }
  qint16 GetColCount() const { return m_nColCount; }
  void SetColCount(qint16 count) { m_nColCount = count; }
  qint16 GetLineOffset() const { return m_nLineOffset; }
  void SetLineOffset(qint16 offset) { m_nLineOffset = offset; }
  qint16 GetColOffset() const { return m_nColOffset; }
  void SetColOffset(qint16 offset) { m_nColOffset = offset; }
  int GetInputFlag() const { return m_nInputFlag; }
  void SetInputFlag(int flag) { m_nInputFlag = flag; }
  int GetOutputFlag() const { return m_nOutputFlag; }
  void SetOutputFlag(int flag) { m_nOutputFlag = flag; }
  qint16 GetDrawSymbol() const { return m_nDrawSymbol; }
  void SetDrawSymbol(qint16 symbol) { m_nDrawSymbol = symbol; }
  qint16 GetDisplayParam() const { return m_nDisplayParam; }
  void SetDisplayParam(qint16 param) { m_nDisplayParam = param; }
  QString GetSymbol() const { return m_strSymbol; }
  void SetSymbol(const QString& symbol) { m_strSymbol = symbol; }
  unsigned int GetDrawFormat() const { return m_nDrawFormat; }
  void SetDrawFormat(unsigned int format) { m_nDrawFormat = format; }
  qint16 GetDrawKind() const { return m_nDrawKind; }
  void SetDrawKind(qint16 kind) { m_nDrawKind = kind; }

 private:
  qint16 m_nCommandID = -1;
  qint16 m_nLadderCode = 0;
  qint16 m_nRecordCount = 0;
  qint16 m_nRecordIndex = 0;
  qint16 m_nLineCount = 0;
  qint16 m_nColCount = 0;
  qint16 m_nLineOffset = 0;
  qint16 m_nColOffset = 0;
  int m_nInputFlag = 0;
  int m_nOutputFlag = 0;
  qint16 m_nDrawSymbol = 0;
  qint16 m_nDisplayParam = 0;
  QString m_strSymbol;
  unsigned int m_nDrawFormat = 1;
  qint16 m_nDrawKind = 0;
};

class CVRKDrawAttr : public CObject {
 public:
  // Bound to the catalogue whose analysis state the builds read; no rows yet.
  explicit CVRKDrawAttr(CVRKAppCommand* catalogue);
  ~CVRKDrawAttr() override;
  CVRKDrawAttr(const CVRKDrawAttr&) = delete;
  CVRKDrawAttr& operator=(const CVRKDrawAttr&) = delete;

  // Keeps the path (for Load and Write) and loads the compiled-in table.
  // Returns 1.
  int Create(const QString& path);
  // Replaces the rows by the compiled-in ones, in table order.
  void InitializedAttribute();

  // ---- Cells of the catalogue's last analysed line ----
  // Each appends the cells to `cells` (the caller owns them) and returns 0.
  // A null model or catalogue builds nothing.
  //
  // A contact or coil: the rows of the ladder code. The device is not used.
  int MakeAttrIOPoint(int ladderCode, CVRKDeviceEntity* device, kv::LayoutCell* model, CObArray& cells);
  // An instruction box: the counters from their rows, LABEL, SUBRT, FUNC,
  // TINT and EINT as label boxes, every other instruction as one line.
  int MakeAttrCommand(CVRKAppCommand* catalogue, kv::LayoutCell* model, CObArray& cells);
  // The box layouts of MakeAttrCommand, for the state the last build took
  // (its model and cell array must still exist).
  int MakeAttrStandard();
  int MakeAttrUserDef();
  int MakeAttrLabel();
  int MakeAttrInterrupt();

  // ---- Positions of the cells that show the operands ----
  // Appends them (positions counted in the box's building order); returns 0.
  int GetPosOperand(CVRKAppCommand* catalogue, CWordArray& positions);
  int GetPosAttrStandard(CWordArray& positions);
  int GetPosAttrUserDef(CWordArray& positions);
  int GetPosAttrLabel(CWordArray& positions);

  // ---- Rows ----
  // Index of the first row with the command id (or ladder code), or -1.
  int FindFirstAttr(int commandId) const;
  int FindFirstLadder(int ladderCode) const;
  // Moves the index to the next row after it with the command id (or ladder
  // code) and returns 1; returns 0 and leaves it when there is none.
  int FindNextAttr(int commandId, int& index) const;
  int FindNextLadder(int ladderCode, int& index) const;
  // Row i; null outside the rows.
  CVRKDrawAttrEntity* GetDrawEntity(int i) const;
  CVRKDrawAttrEntity* GetDrawAttrEntityForLadderCode(int i) const;
  int GetRowCount() const { return m_nRowCount; }

  // Resets the per-call state.
  void ClearAll();

  // ---- Draw-table file (68-byte records) ----
  // Load: 1 after replacing the rows by the file's records (a remainder
  // shorter than a record is ignored); 0 when there is no file or it reads
  // short, and 0 with message box 1010 when it cannot be opened.
  int Load();
  // Write: 1 after writing every row; 0 with message box 1002 for a record
  // of the wrong size, 0 with message box 1011 when the file cannot be
  // created or written.
  int Write();

 private:
  // Per-call state from the catalogue; false when there is nothing to build.
  bool TakeAnalysis(CVRKAppCommand* catalogue);
  // Operand k of the analysis; null when the analysis did not produce it.
  CVRKUsedDeviceEntity* Operand(int k) const;
  // Sets the catalogue's id, name and draw kind 1 and appends the cell.
  void Append(std::unique_ptr<kv::LayoutCell> cell);
  // The one-line boxes of MakeAttrStandard and MakeAttrLabel.
  void MakeOneLine(bool label);

  std::vector<std::unique_ptr<CVRKDrawAttrEntity>> m_rows;
  int m_nRowCount = 0;

  // Per-call state (borrowed for one call).
  quint16 m_wCommandID = 0;
  CVRKAppCommandEntity* m_pDefinition = nullptr;
  const CObArray* m_pOperands = nullptr;
  int m_nOperandCount = 0;
  CVRKAppCommand* m_pCatalogue = nullptr;
  CObArray* m_pCells = nullptr;
  int m_nCellCount = 0;
  kv::LayoutCell* m_pModel = nullptr;
  CVRKAppCommand* m_pAnalysis = nullptr;  // the catalogue whose analysis is laid out

  QString m_strPath;
};

// A class of the layout library with no fields and no operations; nothing
// creates it.
class CVRKMakeAttrEntity : public CObject {
 public:
  CVRKMakeAttrEntity();
  ~CVRKMakeAttrEntity() override;
};
