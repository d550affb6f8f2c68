// The clipboard image of a ladder selection: writing it from selection
// records and reading it back into new records.

#include <QtGlobal>

#include <memory>

#include "DiagramEntity.h"
#include "DiagramEntityContainer.h"
#include "VRKLadderAnal.h"
#include "VRKLadderCmtLine.h"
#include "VRKLadderCmtViewManager.h"
#include "VRKLadderEntity.h"
#include "VRKSelectObj.h"
#include "platform/record.h"

namespace {

// Item offsets and field widths.
enum : int {
  kOffCode = 0,
  kOffCmdCode = 4,
  kOffLine = 8,
  kOffViewLine = 12,
  kOffColumn = 16,
  kOffViewColumn = 20,
  kOffSelLadder = 24,
  kOffSelVLadder = 26,
  kOffVLadderFlag = 28,
  kOffHLadderFlag = 30,
  kOffFirstCellFlag = 32,
  kOffCmdString = 34,
  kOffInputFlag = 162,
  kOffOutputFlag = 164,
  kOffNotInputFlag = 166,
  kOffStartPosFlag = 168,
  kOffNotOutputFlag = 172,
  kOffDrawKind = 174,
  kOffDrawFormat = 178,
  kOffLineCnt = 182,
  kOffColCnt = 186,
  kOffLineOffset = 190,
  kOffColOffset = 194,
  kOffSymbol = 198,
  kOffComment = 454,
  kOffEditInfo = 582,
  kOffOperandType = 586,
  kOffDeviceCode = 590,
  kOffDeviceAddr = 594,
  kOffPointer = 598,
  kOffIndexCode = 602,
  kOffIndexAddr = 606,
  kOffValuePresent = 610,
  kOffValue = 614,
  kOffInDevice = 618,
};
constexpr int kCmdStringWidth = 128;
constexpr int kSymbolWidth = 256;
constexpr int kCommentWidth = 128;

// What an 8,000-line, 40-column grid can hold; a line never takes more view
// rows than it has columns.
constexpr int kGridLines = 8000;
constexpr int kGridColumns = 40;
constexpr int kViewLines = kGridLines * kGridColumns;

qint16 Flag16(int flag) { return flag != 0 ? 1 : 0; }
int FlagOf(qint16 stored) { return stored != 0 ? 1 : 0; }
bool Within(int value, int low, int high) { return value >= low && value <= high; }

bool IsCellCode(int code) {
  switch (code) {
    case 32:
    case 80:
    case 96:
    case 97:
    case 112:
    case 113:
    case 114:
    case 128:
    case 129:
    case 130:
    case 256:
    case 257:
    case 258:
    case 259:
    case 2432: return true;
    default: return false;
  }
}

// The fields of a cell that an item places in a grid or that size its box.
// A rung-comment item's view column is not read.
bool PlaceFits(kv::RecordReader& r) {
  return Within(r.i32(kOffLine), -1, kGridLines - 1) && Within(r.i32(kOffColumn), -1, kGridColumns) &&
         Within(r.i32(kOffViewLine), -1, kViewLines - 1);
}

bool CellFits(kv::RecordReader& r) {
  if (!PlaceFits(r) || !Within(r.i32(kOffViewColumn), -1, kGridColumns)) return false;
  const int lines = r.i32(kOffLineCnt);
  const int columns = r.i32(kOffColCnt);
  if (!Within(lines, 1, kGridLines) || !Within(columns, 1, kGridColumns)) return false;
  return Within(r.i32(kOffLineOffset), 0, lines - 1) && Within(r.i32(kOffColOffset), 0, columns - 1);
}

// The item of a cell or of the line comment it carries.
QByteArray CellItem(const CDiagramEntity* cell, bool lineComment) {
  kv::RecordWriter w(CVRKLadderAnal::kImageItemSize);
  const CVRKUsedDeviceEntity* operand = cell->GetUsedDeviceEntity();
  if (lineComment) {
    w.setI32(kOffCode, CVRKLadderAnal::kImageLineCommentCode);
    w.setI32(kOffLine, cell->GetLineCommentLineNo());
    w.setI32(kOffViewLine, cell->GetWALineCommentLineNo());
    w.setI32(kOffColumn, cell->GetLineCommentColNo());
    w.setI32(kOffViewColumn, cell->GetWALineCommentColNo());
    w.setText(kOffComment, kCommentWidth, cell->GetLineComment());
  } else {
    w.setI32(kOffCode, cell->GetLadderCode());
    w.setI32(kOffLine, cell->GetCmtLine());
    w.setI32(kOffViewLine, cell->GetWALineNo());
    w.setI32(kOffColumn, cell->GetCmtCol());
    w.setI32(kOffViewColumn, cell->GetWAColNo());
  }
  w.setI32(kOffCmdCode, cell->GetCmdCode());
  w.setI16(kOffSelLadder, Flag16(cell->GetSelLadder()));
  w.setI16(kOffSelVLadder, Flag16(cell->GetSelVLadder()));
  w.setI16(kOffVLadderFlag, Flag16(cell->GetVLadderFlag()));
  w.setI16(kOffHLadderFlag, Flag16(cell->GetHLadderFlag()));
  w.setI16(kOffFirstCellFlag, Flag16(cell->GetFirstCellFlag()));
  w.setText(kOffCmdString, kCmdStringWidth, cell->GetCmdString());
  w.setI16(kOffInputFlag, Flag16(cell->GetInputFlag()));
  w.setI16(kOffOutputFlag, Flag16(cell->GetOutputFlag()));
  w.setI16(kOffNotInputFlag, Flag16(cell->GetNotInputFlag()));
  w.setI32(kOffStartPosFlag, cell->GetStartPosFlag());
  w.setI16(kOffNotOutputFlag, Flag16(cell->GetNotOutputFlag()));
  w.setI32(kOffDrawKind, cell->GetDrawKind());
  w.setU32(kOffDrawFormat, cell->GetDrawFormat());
  w.setI32(kOffLineCnt, cell->GetLineCnt());
  w.setI32(kOffColCnt, cell->GetColCnt());
  w.setI32(kOffLineOffset, cell->GetLineOffsetNo());
  w.setI32(kOffColOffset, cell->GetColOffsetNo());
  w.setText(kOffSymbol, kSymbolWidth, cell->GetSymbolString());
  w.setI32(kOffEditInfo, cell->GetEditInfo());
  w.setI32(kOffOperandType, operand->GetType());
  const bool hasDevice = operand->GetDeviceCode() >= 0 || operand->GetDeviceEntity() != nullptr;
  w.setI32(kOffDeviceCode, hasDevice ? operand->GetDeviceCode() : -1);
  w.setI32(kOffDeviceAddr, hasDevice ? operand->GetDeviceAddr() : -1);
  w.setI32(kOffPointer, operand->GetPointerDevice());
  const bool hasIndex = operand->GetIndexDeviceCode() >= 0 || operand->GetIndexRegister() != nullptr;
  w.setI32(kOffIndexCode, hasIndex ? operand->GetIndexDeviceCode() : -1);
  w.setI32(kOffIndexAddr, hasIndex ? operand->GetIndexDeviceAddr() : -1);
  w.setI32(kOffValuePresent, operand->GetValueText().isEmpty() ? 0 : 1);
  w.setI32(kOffValue, static_cast<qint32>(static_cast<quint32>(static_cast<quint64>(operand->GetValue()))));
  w.setI16(kOffInDevice, static_cast<qint16>(cell->GetIsInDevice()));
  return w.bytes();
}

QByteArray RungCommentItem(const CVRKLadderCmtLine* line, int view) {
  kv::RecordWriter w(CVRKLadderAnal::kImageItemSize);
  w.setI32(kOffCode, CVRKLadderAnal::kImageRungCommentCode);
  w.setI32(kOffLine, line->GetRungCommentLineNo());
  w.setI32(kOffViewLine, line->GetWARungCommentLineNo(view));
  w.setI32(kOffColumn, line->GetRungCommentColNo());
  w.setText(kOffComment, kCommentWidth, line->GetRungComment());
  w.setI32(kOffEditInfo, line->GetEditInfo());
  for (const int offset : {kOffOperandType, kOffDeviceCode, kOffDeviceAddr, kOffIndexCode, kOffIndexAddr}) {
    w.setI32(offset, -1);
  }
  return w.bytes();
}

}  // namespace

QByteArray CVRKLadderAnal::MakeBin(CVRKLadderCmtViewManager* views, int& length,
                                   const CVRKSelectObjArray& selection, int* items) const {
  const int count = selection.GetSize();
  QByteArray image(static_cast<qsizetype>(count) * kImageItemSize + 1, '\0');
  length = static_cast<int>(image.size());
  CDiagramEntityContainer* container = views != nullptr ? views->GetEntityContainer() : nullptr;
  const int view = container != nullptr ? container->GetViewLineInfoIndex(views) : 0;
  qsizetype at = 0;
  int written = 0;
  for (int i = 0; i < count; ++i) {
    const CVRKSelectObj* record = selection.GetRecord(i);
    if (record == nullptr) continue;
    QByteArray item;
    if (record->m_kind == CVRKSelectObj::kRungComment) {
      if (record->m_cmtLine == nullptr) continue;
      item = RungCommentItem(record->m_cmtLine, view);
    } else {
      if (record->m_entity == nullptr) continue;
      item = CellItem(record->m_entity, record->m_kind == CVRKSelectObj::kLineComment);
    }
    image.replace(at, kImageItemSize, item);
    at += kImageItemSize;
    ++written;
  }
  if (items != nullptr) *items = written;
  return image;
}

int CVRKLadderAnal::SetEntityInfoBin(CDiagramEntity* cell, QByteArrayView item) const {
  if (cell == nullptr || item.size() < kImageItemSize) return 0;
  kv::RecordReader r(item.first(kImageItemSize));
  cell->SetLadderCode(r.i32(kOffCode));
  cell->SetCmdCode(r.i32(kOffCmdCode));
  const int line = r.i32(kOffLine);
  cell->SetLineNo(line);
  cell->SetOrgLineNo(line);
  const int viewLine = r.i32(kOffViewLine);
  cell->SetWALineNo(viewLine);
  cell->SetWAOrgLineNo(viewLine);
  const int column = r.i32(kOffColumn);
  cell->SetColNo(column);
  cell->SetOrgColNo(column);
  const int viewColumn = r.i32(kOffViewColumn);
  cell->SetWAColNo(viewColumn);
  cell->SetWAOrgColNo(viewColumn);
  cell->SetSelLadder(FlagOf(r.i16(kOffSelLadder)));
  cell->SetSelVLadder(FlagOf(r.i16(kOffSelVLadder)));
  cell->SetVLadderFlag(FlagOf(r.i16(kOffVLadderFlag)));
  cell->SetHLadderFlag(FlagOf(r.i16(kOffHLadderFlag)));
  cell->SetFirstCellFlag(FlagOf(r.i16(kOffFirstCellFlag)));
  cell->SetCmdString(r.text(kOffCmdString, kCmdStringWidth));
  cell->SetInputFlag(FlagOf(r.i16(kOffInputFlag)));
  cell->SetOutputFlag(FlagOf(r.i16(kOffOutputFlag)));
  cell->SetNotInputFlag(FlagOf(r.i16(kOffNotInputFlag)));
  cell->SetStartPosFlag(r.i32(kOffStartPosFlag));
  cell->SetNotOutputFlag(FlagOf(r.i16(kOffNotOutputFlag)));
  cell->SetDrawKind(r.i32(kOffDrawKind));
  cell->SetDrawFormat(r.u32(kOffDrawFormat));
  cell->SetLineCnt(r.i32(kOffLineCnt));
  cell->SetColCnt(r.i32(kOffColCnt));
  cell->SetLineOffsetNo(r.i32(kOffLineOffset));
  cell->SetColOffsetNo(r.i32(kOffColOffset));
  const QString symbol = r.text(kOffSymbol, kSymbolWidth);
  cell->SetSymbolString(symbol);
  cell->SetComment(r.text(kOffComment, kCommentWidth));
  cell->SetEditInfo(r.i32(kOffEditInfo));

  CVRKUsedDeviceEntity* operand = cell->GetUsedDeviceEntity();
  operand->SetType(r.i32(kOffOperandType));
  operand->SetDeviceEntity(r.i32(kOffDeviceCode), r.i32(kOffDeviceAddr));
  operand->SetPointerDevice(r.i32(kOffPointer));
  operand->SetIndexRegister(r.i32(kOffIndexCode), r.i32(kOffIndexAddr));
  const int valuePresent = r.i32(kOffValuePresent);
  if (valuePresent != 0) operand->SetValue(symbol);
  // The field holds the low 32 bits: a constant written out in the value
  // text gives the full value back.
  operand->SetValue(RestoreOperandValue(r.i32(kOffValue), valuePresent, symbol));
  cell->SetIsInDevice(r.i16(kOffInDevice));
  return kImageItemSize;
}

int CVRKLadderAnal::ParsingBin(QByteArrayView data, CVRKSelectObjArray& selection) const {
  const qsizetype whole = data.size() / kImageItemSize;
  if (whole > kImageMaxItems) return 0;
  int added = 0;
  for (qsizetype at = 0; at + kImageItemSize <= data.size(); at += kImageItemSize) {
    const QByteArrayView item = data.sliced(at, kImageItemSize);
    kv::RecordReader r(item);
    const int code = r.i32(kOffCode);
    if (IsCellCode(code)) {
      if (!CellFits(r)) continue;
      std::unique_ptr<CDiagramEntity> cell = CreateLadderEntity(code);
      if (!cell) continue;
      SetEntityInfoBin(cell.get(), item);
      selection.Add(new CVRKSelectObj(CVRKSelectObj::kCell, cell.release()));
      ++added;
    } else if (code == kImageLineCommentCode) {
      if (!CellFits(r)) continue;
      auto cell = std::make_unique<CVRKLadderEntityOpen>();
      SetEntityInfoBin(cell.get(), item);
      cell->SetLineComment(cell->GetComment());
      cell->SetComment(QString());
      const int line = r.i32(kOffLine);
      const int viewLine = r.i32(kOffViewLine);
      const int column = r.i32(kOffColumn);
      const int viewColumn = r.i32(kOffViewColumn);
      cell->SetLineCommentLineNo(line);
      cell->SetOrgLineCommentLineNo(line);
      cell->SetWALineCommentLineNo(viewLine);
      cell->SetWAOrgLineCommentLineNo(viewLine);
      cell->SetLineCommentColNo(column);
      cell->SetOrgLineCommentColNo(column);
      cell->SetWALineCommentColNo(viewColumn);
      cell->SetWAOrgLineCommentColNo(viewColumn);
      selection.Add(new CVRKSelectObj(CVRKSelectObj::kLineComment, cell.release()));
      ++added;
    } else if (code == kImageRungCommentCode) {
      // The box fields of a rung-comment item are not used.
      if (!PlaceFits(r)) continue;
      CVRKLadderEntityOpen scratch;
      SetEntityInfoBin(&scratch, item);
      auto line = std::make_unique<CVRKLadderCmtLine>();
      line->SetLineKind(1);
      line->SetRungCommentLineNo(scratch.GetLineNo());
      line->SetRungCommentOrgLineNo(scratch.GetLineNo());
      line->SetRungCommentColNo(scratch.GetColNo());
      line->SetWAPasteRungLineNo(scratch.GetWALineNo());
      line->SetWAOrgPasteRungLineNo(scratch.GetWALineNo());
      line->SetRungComment(scratch.GetComment());
      auto* record = new CVRKSelectObj(CVRKSelectObj::kRungComment, nullptr);
      record->m_cmtLine = line.release();
      selection.Add(record);
      ++added;
    }
  }
  return added;
}
