// The instruction-box layout (see VRKDrawAttr.h).

#include "foundation/app_command/VRKDrawAttr.h"

#include <QFile>

#include <algorithm>
#include <iterator>
#include <utility>

#include "foundation/app_command/LayoutCell.h"
#include "foundation/app_command/VRKAppCommand.h"
#include "foundation/app_command/VRKAppCommandEntity.h"
#include "foundation/app_command/VRKAppCommandMessages.h"
#include "foundation/app_command/VRKAppCommandOperand.h"
#include "foundation/app_command/VRKInstructionCode.h"
#include "foundation/device_map/VRKUsedDeviceEntity.h"
#include "foundation/messages/VRKMessageMessages.h"
#include "foundation/messages/VRKMessageStr.h"
#include "foundation/shared_data/WordArray.h"
#include "platform/paths.h"
#include "platform/record.h"

namespace {

// Instructions drawn as label boxes.
constexpr quint16 kTINT = 0x0966;
constexpr quint16 kEINT = 0x0967;

// Ladder codes of the coils, whose cells stand at the output end of a rung.
bool IsCoilCode(int code) { return code == 112 || code == 113 || code == 114 || code == 258 || code == 259; }

// The model cell's code for a reverse contact.
constexpr int kReverseContact = 97;

// Offsets of the file record.
constexpr qsizetype kFileCommandId = 0;
// The seven 16-bit layout fields follow each other from here: 4, 6, 8 and so on up to 16, so the
// block ends at 18, where the input flag starts. MakeDataToBin and ParsingBinToData both step
// through it by 2.
constexpr qsizetype kFileLadderCode = 4;
constexpr qsizetype kFileInput = 18;
constexpr qsizetype kFileOutput = 22;
constexpr qsizetype kFileDrawSymbol = 26;
constexpr qsizetype kFileDisplayParam = 28;
constexpr qsizetype kFileSymbol = 30;
// The text field takes bytes 30 to 61, which is why the draw format starts at 62. Changing this
// width moves the fields behind it and makes existing files unreadable.
constexpr qsizetype kFileSymbolWidth = 32;
constexpr qsizetype kFileDrawFormat = 62;
constexpr qsizetype kFileDrawKind = 66;

void ShowMessage(int number) {
  const CVRKMessageStr messages;
  messages.VRKMessageBox(number, VRKMessageMessages::kCaption);
}

}  // namespace

// ---------------------------------------------------------------------------
// One row

CVRKDrawAttrEntity::~CVRKDrawAttrEntity() = default;

// Fills the row from one record of the compiled-in table. ParsingBinToData fills the same fields
// from a file record, so a new field has to be added in both places and in MakeDataToBin.
void CVRKDrawAttrEntity::SetDataStructure(const VRK_COMMAND_DRAW_INFO& info) {
  m_nCommandID = info.nCommandID;
  m_nLadderCode = info.nLadderCode;
  m_nRecordCount = info.nRecordCount;
  m_nRecordIndex = info.nRecordIndex;
  m_nLineCount = info.nLineCount;
  m_nColCount = info.nColCount;
  m_nLineOffset = info.nLineOffset;
  m_nColOffset = info.nColOffset;
  m_nInputFlag = info.nInputFlag;
  m_nOutputFlag = info.nOutputFlag;
  m_nDrawSymbol = info.nDrawSymbol;
  m_nDisplayParam = info.nDisplayParam;
  // Read at most the field, so a symbol without its NUL still ends.
  qsizetype length = 0;
  while (length < qsizetype(sizeof info.szSymbol) && info.szSymbol[length] != '\0') ++length;
  m_strSymbol = QString::fromLatin1(info.szSymbol, length);
  m_nDrawFormat = info.nDrawFormat;
  m_nDrawKind = info.nDrawKind;
}

// Replaces the buffer with one file record and returns its size, which Write compares with
// kRecordSize before it accepts the record.
int CVRKDrawAttrEntity::MakeDataToBin(QByteArray& buffer) const {
  kv::RecordWriter w(kRecordSize);
  w.setI32(kFileCommandId, m_nCommandID);
  // The order here is the file order and must match the pointer list in ParsingBinToData; swapping
  // two entries in one list alone would exchange their values on reload.
  const qint16 shape[] = {m_nLadderCode, m_nRecordCount, m_nRecordIndex, m_nLineCount,
                          m_nColCount,   m_nLineOffset,  m_nColOffset};
  for (qsizetype i = 0; i < qsizetype(std::size(shape)); ++i) w.setI16(kFileLadderCode + 2 * i, shape[i]);
  w.setI32(kFileInput, m_nInputFlag);
  w.setI32(kFileOutput, m_nOutputFlag);
  w.setI16(kFileDrawSymbol, m_nDrawSymbol);
  w.setI16(kFileDisplayParam, m_nDisplayParam);
  w.setText(kFileSymbol, kFileSymbolWidth, m_strSymbol);
  w.setU32(kFileDrawFormat, m_nDrawFormat);
  w.setI16(kFileDrawKind, m_nDrawKind);
  buffer = w.bytes();
  return static_cast<int>(buffer.size());
}

// Returns 0 and leaves the row untouched when fewer than kRecordSize bytes are given. Of a longer
// buffer, the first record alone is read.
int CVRKDrawAttrEntity::ParsingBinToData(QByteArrayView buffer) {
  if (buffer.size() < kRecordSize) return 0;
  kv::RecordReader r(buffer.first(kRecordSize));
  // The id is stored in 32 bits; the row keeps its low 16.
  m_nCommandID = static_cast<qint16>(r.i32(kFileCommandId));
  qint16* shape[] = {&m_nLadderCode, &m_nRecordCount, &m_nRecordIndex, &m_nLineCount,
                     &m_nColCount,   &m_nLineOffset,  &m_nColOffset};
  for (qsizetype i = 0; i < qsizetype(std::size(shape)); ++i) *shape[i] = r.i16(kFileLadderCode + 2 * i);
  m_nInputFlag = r.i32(kFileInput);
  m_nOutputFlag = r.i32(kFileOutput);
  m_nDrawSymbol = r.i16(kFileDrawSymbol);
  m_nDisplayParam = r.i16(kFileDisplayParam);
  m_strSymbol = r.text(kFileSymbol, kFileSymbolWidth);
  m_nDrawFormat = r.u32(kFileDrawFormat);
  m_nDrawKind = r.i16(kFileDrawKind);
  return kRecordSize;
}

// ---------------------------------------------------------------------------
// Rows

CVRKDrawAttr::CVRKDrawAttr(CVRKAppCommand* catalogue) : m_pCatalogue(catalogue) {}

CVRKDrawAttr::~CVRKDrawAttr() = default;

// Remembers the path for Load and Write and fills the rows from the compiled-in table. The file
// itself is not touched here; a later Load replaces these rows.
int CVRKDrawAttr::Create(const QString& path) {
  m_strPath = path;
  InitializedAttribute();
  return 1;
}

void CVRKDrawAttr::InitializedAttribute() {
  // A second call replaces the rows rather than listing every row twice.
  m_rows.clear();
  // A negative command id ends the table, so the terminating record must stay in place or the walk
  // runs past the end.
  for (const VRK_COMMAND_DRAW_INFO* info = VRKCommandDrawTable(); info->nCommandID >= 0; ++info) {
    auto row = std::make_unique<CVRKDrawAttrEntity>();
    row->SetDataStructure(*info);
    m_rows.push_back(std::move(row));
  }
  // GetDrawEntity checks indexes against this count and not against the vector, so it has to be
  // refreshed whenever m_rows changes, as Load also does.
  m_nRowCount = static_cast<int>(m_rows.size());
}

// The row stays owned by m_rows, so the pointer is valid until InitializedAttribute or Load
// replaces the rows. An index out of range gives null.
CVRKDrawAttrEntity* CVRKDrawAttr::GetDrawEntity(int i) const {
  return (i >= 0 && i < m_nRowCount) ? m_rows[static_cast<std::size_t>(i)].get() : nullptr;
}

// The argument is a row index, exactly as for GetDrawEntity. To search by ladder code, use
// FindFirstLadder and FindNextLadder.
CVRKDrawAttrEntity* CVRKDrawAttr::GetDrawAttrEntityForLadderCode(int i) const { return GetDrawEntity(i); }

// Gives the index of the first matching row or -1. MakeAttrCommand and GetPosOperand use it to
// test whether the table describes an instruction at all.
int CVRKDrawAttr::FindFirstAttr(int commandId) const {
  int index = -1;
  return FindNextAttr(commandId, index) ? index : -1;
}

// The index is a cursor: start it at -1 and pass it back unchanged. With matches in rows 3 and 4,
// successive calls set it to 3, then 4, then return 0 and leave it at 4. Rows come in table order,
// which becomes the order of the cells.
int CVRKDrawAttr::FindNextAttr(int commandId, int& index) const {
  for (int i = std::max(index + 1, 0); i < m_nRowCount; ++i) {
    if (GetDrawEntity(i)->GetCommandID() == commandId) {
      index = i;
      return 1;
    }
  }
  return 0;
}

int CVRKDrawAttr::FindFirstLadder(int ladderCode) const {
  int index = -1;
  return FindNextLadder(ladderCode, index) ? index : -1;
}

// Works like FindNextAttr, with the same cursor rule, but compares the ladder code.
int CVRKDrawAttr::FindNextLadder(int ladderCode, int& index) const {
  for (int i = std::max(index + 1, 0); i < m_nRowCount; ++i) {
    if (GetDrawEntity(i)->GetLadderCode() == ladderCode) {
      index = i;
      return 1;
    }
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Per-call state

void CVRKDrawAttr::ClearAll() {
  // The pointers are borrowed, so they are dropped without deleting anything. Each build and
  // GetPosOperand starts here, so nothing from the previous instruction leaks into the next.
  m_wCommandID = 0;
  m_pDefinition = nullptr;
  m_pOperands = nullptr;
  m_nOperandCount = 0;
  m_pCells = nullptr;
  m_nCellCount = 0;
  m_pModel = nullptr;
  m_pAnalysis = nullptr;
}

// Takes the instruction the catalogue analysed last. The operand array is referenced in place, so
// the catalogue must not analyse another instruction while a build is running. False means there
// is no definition or its id is 0, and the callers then add nothing.
bool CVRKDrawAttr::TakeAnalysis(CVRKAppCommand* catalogue) {
  if (catalogue == nullptr) return false;
  m_pAnalysis = catalogue;
  m_pDefinition = catalogue->GetAppCommandEntity();
  if (m_pDefinition == nullptr) return false;  // no analysed instruction
  m_pOperands = &catalogue->GetOperand();
  m_nOperandCount = catalogue->GetOperandCount();
  m_wCommandID = m_pDefinition->GetID();
  return m_wCommandID != 0;
}

// The index counts from 0. Null comes back for an index out of range as well as for an empty array
// slot, and the builds put a blank entity in its place.
CVRKUsedDeviceEntity* CVRKDrawAttr::Operand(int k) const {
  if (m_pOperands == nullptr || k < 0 || k >= m_nOperandCount) return nullptr;
  const auto* operand = static_cast<const CVRKAppCommandOperand*>(m_pOperands->GetAt(k));
  return operand ? operand->GetUsedDeviceEntity() : nullptr;
}

// Last step for each cell: stamps it with the analysed instruction's id and name and hands it
// over. TakeAnalysis must have succeeded and m_pCells must be set, since neither pointer is
// checked here.
void CVRKDrawAttr::Append(std::unique_ptr<kv::LayoutCell> cell) {
  cell->SetCommandID(m_pAnalysis->GetCommandID());
  cell->SetCommandName(m_pAnalysis->GetCommandName());
  cell->SetDrawKind(1);
  m_pCells->Add(cell.release());  // the caller's array now owns it
}

// ---------------------------------------------------------------------------
// Builds

int CVRKDrawAttr::MakeAttrIOPoint(int ladderCode, CVRKDeviceEntity* /*device*/, kv::LayoutCell* model,
                                  CObArray& cells) {
  // Builds one cell for each table row that carries the ladder code, as copies of the model. The
  // return value is 0 in every case, so success shows only in the cells added to the array.
  ClearAll();
  if (model == nullptr || !TakeAnalysis(m_pCatalogue)) return 0;
  m_pCells = &cells;
  m_nCellCount = cells.GetSize();
  m_pModel = model;

  // Stands in when the instruction has no first operand, so the loop can ask for the device text
  // without a null test.
  CVRKUsedDeviceEntity blank;
  CVRKUsedDeviceEntity* operand = Operand(0);
  if (operand == nullptr) operand = &blank;

  int i = -1;
  while (FindNextLadder(ladderCode, i)) {
    const CVRKDrawAttrEntity* row = GetDrawEntity(i);
    std::unique_ptr<kv::LayoutCell> cell = model->Clone();
    // The cursor has already moved on, so skipping a row whose copy failed still lets the loop
    // end.
    if (cell == nullptr) continue;
    cell->SetInputFlag(row->GetInputFlag());
    cell->SetOutputFlag(row->GetOutputFlag());
    cell->SetDrawFormat(row->GetDrawFormat());
    cell->SetLineCnt(row->GetLineCount());
    cell->SetColCnt(row->GetColCount());
    cell->SetLineOffsetNo(row->GetLineOffset());
    cell->SetColOffsetNo(row->GetColOffset());
    cell->SetFirstCellFlag(row->GetLineOffset() == 0 && row->GetColOffset() == 0 ? 1 : 0);
    cell->SetUsedDeviceEntity(operand);
    // Symbol kind 0 shows the operand, 1 a plain "0" and 2 the row's own text. Any other kind
    // keeps the text that came with the copied model.
    switch (row->GetDrawSymbol()) {
      case 0: cell->SetSymbolString(operand->GetTextDevice()); break;
      case 1: cell->SetSymbolString(QStringLiteral("0")); break;
      case 2: cell->SetSymbolString(row->GetSymbol()); break;
      default: break;
    }
    // A coil, such as code 112, gets no output connection and start position 2; other codes get 0
    // for both.
    const bool coil = IsCoilCode(ladderCode);
    cell->SetNotInputFlag(0);
    cell->SetNotOutputFlag(coil ? 1 : 0);
    cell->SetStartPosFlag(coil ? 2 : 0);
    Append(std::move(cell));
  }
  return 0;
}

int CVRKDrawAttr::MakeAttrCommand(CVRKAppCommand* catalogue, kv::LayoutCell* model, CObArray& cells) {
  ClearAll();
  if (model == nullptr || !TakeAnalysis(catalogue)) return 0;
  m_pCells = &cells;
  m_nCellCount = cells.GetSize();
  m_pModel = model;

  // Table rows take precedence over the built-in layouts, even for labels and interrupts.
  // GetPosOperand makes the same test first; the two must agree, or the positions would point at
  // the wrong cells.
  if (FindFirstAttr(m_wCommandID) >= 0) return MakeAttrUserDef();
  using namespace VRKInstructionCode;
  switch (m_wCommandID) {
    case kLABEL:
    case kSUBRT:
    case kFUNC: return MakeAttrLabel();
    case kTINT:
    case kEINT: return MakeAttrInterrupt();
    default: return MakeAttrStandard();  // JMP, CALL, FCALL and every other instruction
  }
}

// Lays the instruction out as one row of cells, the name first and then one cell per operand. Two
// operands give n = 3: columns 0 to 2, the input flag on column 0 and the output flag on column 2.
// With n = 1 the single cell carries both flags.
void CVRKDrawAttr::MakeOneLine(bool label) {
  if (m_pModel == nullptr || m_pCells == nullptr || m_pDefinition == nullptr || m_pAnalysis == nullptr) return;
  // A label box needs its name operand; without it only the name cell is built.
  const int n = (label && Operand(0) == nullptr) ? 1 : m_nOperandCount + 1;
  const int onlyThis = m_pDefinition->GetIsOnlyThisCommand();
  const int isOutput = m_pDefinition->GetIsOutputDevice();
  const QString commandText = m_pAnalysis->GetNmemonicCode();

  for (int c = 0; c < n; ++c) {
    std::unique_ptr<kv::LayoutCell> cell;
    // The kind of copy depends on where the box stands: label boxes have their own, boxes inside
    // the input part follow the model's contact type, and output or stand-alone boxes use a plain
    // copy.
    if (label) {
      cell = m_pModel->CloneLabel();
    } else if (!onlyThis && !isOutput) {
      cell =
          m_pModel->GetLadderCode() == kReverseContact ? m_pModel->CloneReverse() : m_pModel->CloneAppCmdInput();
    } else {
      cell = m_pModel->Clone();
    }
    if (cell == nullptr) continue;

    cell->SetInputFlag(c == 0 ? 1 : 0);
    cell->SetOutputFlag(c == n - 1 ? 1 : 0);
    cell->SetDrawFormat(1);
    cell->SetLineCnt(1);
    cell->SetColCnt(n);
    cell->SetLineOffsetNo(0);
    cell->SetColOffsetNo(c);
    cell->SetFirstCellFlag(c == 0 ? 1 : 0);
    if (c == 0) {
      if (label) {
        cell->SetSymbolString(m_pAnalysis->GetCommandName());
      } else {
        cell->SetSymbolString(m_pDefinition->GetDisplayName());
        CVRKUsedDeviceEntity blank;
        cell->SetUsedDeviceEntity(&blank);
      }
    } else {
      CVRKUsedDeviceEntity blank;
      // Column 0 holds the name, so column 1 shows operand 0.
      CVRKUsedDeviceEntity* operand = Operand(c - 1);
      if (operand == nullptr) operand = &blank;
      cell->SetUsedDeviceEntity(operand);
      cell->SetSymbolString(operand->GetTextDevice());
    }
    cell->SetCmdString(commandText);
    // Not-input, not-output and start position come out as 1, 1, 1 for a label; 0, 1, 2 for an
    // output box; 0, 0, 0 for a box inside the rung. A stand-alone box gets 1, 1 and takes its
    // start position from the output flag.
    if (label) {
      cell->SetNotInputFlag(1);
      cell->SetNotOutputFlag(1);
      cell->SetStartPosFlag(1);
    } else {
      cell->SetNotInputFlag(onlyThis ? 1 : 0);
      cell->SetNotOutputFlag(onlyThis || isOutput ? 1 : 0);
      cell->SetStartPosFlag(isOutput ? 2 : 0);
    }
    Append(std::move(cell));
  }
}

int CVRKDrawAttr::MakeAttrStandard() {
  MakeOneLine(false);
  return 0;
}

int CVRKDrawAttr::MakeAttrLabel() {
  MakeOneLine(true);
  return 0;
}

int CVRKDrawAttr::MakeAttrInterrupt() {
  MakeOneLine(true);
  return 0;
}

// Builds one cell per table row of the instruction, so the rows and not the operand count decide
// how many cells there are and where they stand.
int CVRKDrawAttr::MakeAttrUserDef() {
  if (m_pModel == nullptr || m_pCells == nullptr || m_pAnalysis == nullptr) return 0;
  const QString commandText = m_pAnalysis->GetNmemonicCode();
  int i = -1;
  while (FindNextAttr(m_wCommandID, i)) {
    const CVRKDrawAttrEntity* row = GetDrawEntity(i);
    std::unique_ptr<kv::LayoutCell> cell = m_pModel->Clone();
    if (cell == nullptr) continue;
    cell->SetInputFlag(row->GetInputFlag());
    cell->SetOutputFlag(row->GetOutputFlag());
    cell->SetDrawFormat(row->GetDrawFormat());
    cell->SetLineCnt(row->GetLineCount());
    cell->SetColCnt(row->GetColCount());
    cell->SetLineOffsetNo(row->GetLineOffset());
    cell->SetColOffsetNo(row->GetColOffset());
    cell->SetFirstCellFlag(row->GetLineOffset() == 0 && row->GetColOffset() == 0 ? 1 : 0);

    // Display parameters from 2 upwards select an operand: 2 is operand 0, 3 is operand 1. Smaller
    // values select none, and the cell gets a blank entity.
    const int k = row->GetDisplayParam() - 2;
    CVRKUsedDeviceEntity blank;
    CVRKUsedDeviceEntity* operand = k >= 0 ? Operand(k) : nullptr;
    if (operand == nullptr) operand = &blank;
    cell->SetUsedDeviceEntity(operand);
    switch (row->GetDrawSymbol()) {
      case 0:
      case 1:
        // Without a selected operand the text of the copied model stays.
        if (k >= 0) cell->SetSymbolString(operand->GetTextDevice());
        break;
      case 2: cell->SetSymbolString(row->GetSymbol()); break;
      default: break;
    }
    cell->SetCmdString(commandText);
    cell->SetNotInputFlag(0);
    cell->SetNotOutputFlag(1);
    cell->SetStartPosFlag(2);
    Append(std::move(cell));
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Operand positions

int CVRKDrawAttr::GetPosOperand(CVRKAppCommand* catalogue, CWordArray& positions) {
  // Appends the index of each cell that shows an operand, counted from the instruction's own first
  // cell and not from the start of the caller's cell array. Existing entries in the array are
  // kept, so the caller has to clear it when needed.
  ClearAll();
  if (!TakeAnalysis(catalogue)) return 0;
  if (FindFirstAttr(m_wCommandID) >= 0) return GetPosAttrUserDef(positions);
  using namespace VRKInstructionCode;
  switch (m_wCommandID) {
    case kLABEL:
    case kSUBRT:
    case kFUNC: return GetPosAttrLabel(positions);
    default: return GetPosAttrStandard(positions);
  }
}

int CVRKDrawAttr::GetPosAttrStandard(CWordArray& positions) {
  // Cell 0 is the name, so two operands give positions 1 and 2.
  for (int k = 1; k <= m_nOperandCount; ++k) positions.Add(static_cast<quint16>(k));
  return 0;
}

int CVRKDrawAttr::GetPosAttrLabel(CWordArray& positions) {
  // Matches MakeOneLine, which builds the name cell alone when a label box lacks its first
  // operand.
  if (Operand(0) != nullptr) GetPosAttrStandard(positions);
  return 0;
}

int CVRKDrawAttr::GetPosAttrUserDef(CWordArray& positions) {
  int i = -1;
  // The count is the cell's place within the instruction, while i is the row's place in the whole
  // table. It also advances over rows that show no operand: display parameters 1, 2, 3 give
  // positions 1 and 2.
  for (int count = 0; FindNextAttr(m_wCommandID, i); ++count) {
    if (GetDrawEntity(i)->GetDisplayParam() >= 2) positions.Add(static_cast<quint16>(count));
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Draw-table file

int CVRKDrawAttr::Load() {
  const QString path = kv::resolvePath(m_strPath);
  // An unset path or a missing file returns 0 without a message, and the current rows stay in use.
  if (m_strPath.isEmpty() || !QFile::exists(path)) return 0;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    ShowMessage(VRKAppCommandMessages::kLayoutNotOpened);
    return 0;
  }
  const qint64 size = file.size();
  const QByteArray data = file.readAll();
  if (data.size() != size) return 0;  // a short read

  // Records are collected separately and moved into m_rows at the end, so the early returns above
  // leave the current rows intact.
  std::vector<std::unique_ptr<CVRKDrawAttrEntity>> rows;
  const QByteArrayView view(data);
  // A remainder shorter than one record is ignored. An empty file therefore loads as zero rows and
  // still returns 1.
  for (qsizetype at = 0; at + CVRKDrawAttrEntity::kRecordSize <= view.size();
       at += CVRKDrawAttrEntity::kRecordSize) {
    auto row = std::make_unique<CVRKDrawAttrEntity>();
    row->ParsingBinToData(view.sliced(at, CVRKDrawAttrEntity::kRecordSize));
    rows.push_back(std::move(row));
  }
  m_rows = std::move(rows);
  m_nRowCount = static_cast<int>(m_rows.size());
  return 1;
}

// All records are put together in memory before the file is opened, because opening truncates it.
// A record of the wrong size thus leaves the old file as it was.
int CVRKDrawAttr::Write() {
  QByteArray data;
  for (int i = 0; i < m_nRowCount; ++i) {
    QByteArray record;
    if (GetDrawEntity(i)->MakeDataToBin(record) != CVRKDrawAttrEntity::kRecordSize) {
      ShowMessage(VRKAppCommandMessages::kLayoutRecordSize);
      return 0;
    }
    data += record;
  }
  QFile file(kv::resolvePath(m_strPath));
  // The tests run from left to right, so an empty path never reaches the open. The flush is part
  // of the test because buffered data may fail to reach the file only at that point.
  if (m_strPath.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      file.write(data) != data.size() || !file.flush()) {
    ShowMessage(VRKAppCommandMessages::kLayoutNotCreated);
    return 0;
  }
  return 1;
}

// ---------------------------------------------------------------------------

CVRKMakeAttrEntity::CVRKMakeAttrEntity() = default;

CVRKMakeAttrEntity::~CVRKMakeAttrEntity() = default;
