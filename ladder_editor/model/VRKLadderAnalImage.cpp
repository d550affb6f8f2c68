// The clipboard image of a ladder selection: writing it from selection
// records and reading it back into new records.

#include <QtGlobal>

#include <memory>

#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/DiagramEntityContainer.h"
#include "ladder_editor/model/LadderGridBounds.h"
#include "ladder_editor/model/LadderRecordFields.h"
#include "ladder_editor/model/VRKLadderAnal.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtViewManager.h"
#include "ladder_editor/model/VRKLadderEntity.h"
#include "ladder_editor/model/VRKSelectObj.h"
#include "platform/record.h"

namespace {

// Item offsets and field widths.
enum : int {
  // Positions are packed, so a 32-bit field may start off a four-byte boundary, as the draw kind
  // does at 174. MakeBin and SetEntityInfoBin share this table: shifting one entry shifts every
  // later one, and images written with the old layout no longer read back correctly.
  kItemOffCode = 0,
  kItemOffCmdCode = 4,
  kItemOffLine = 8,
  kItemOffViewLine = 12,
  kItemOffColumn = 16,
  kItemOffViewColumn = 20,
  kItemOffSelLadder = 24,
  kItemOffSelVLadder = 26,
  kItemOffVLadderFlag = 28,
  kItemOffHLadderFlag = 30,
  kItemOffFirstCellFlag = 32,
  // The text runs up to the next offset: 162 - 34 leaves 128 bytes, which kCmdStringWidth must not
  // exceed.
  kItemOffCmdString = 34,
  kItemOffInputFlag = 162,
  kItemOffOutputFlag = 164,
  kItemOffNotInputFlag = 166,
  kItemOffStartPosFlag = 168,
  kItemOffNotOutputFlag = 172,
  kItemOffDrawKind = 174,
  kItemOffDrawFormat = 178,
  kItemOffLineCnt = 182,
  kItemOffColCnt = 186,
  kItemOffLineOffset = 190,
  kItemOffColOffset = 194,
  // 454 - 198 leaves 256 bytes, twice the comment field, so a rung comment that is cut there can
  // still be kept whole here.
  kItemOffSymbol = 198,
  kItemOffComment = 454,
  kItemOffEditInfo = 582,
  kItemOffOperandType = 586,
  kItemOffDeviceCode = 590,
  kItemOffDeviceAddr = 594,
  kItemOffPointer = 598,
  kItemOffIndexCode = 602,
  kItemOffIndexAddr = 606,
  kItemOffValuePresent = 610,
  kItemOffValue = 614,
  // This last field is 16 bits wide and ends at byte 620, so kImageItemSize must be at least that.
  kItemOffInDevice = 618,
};
using namespace kv::ladder_record;
constexpr int kItemCommentWidth = 128;

// The fields of a cell that an item places in a grid or that size its box.
// A rung-comment item's view column is not read.
bool PlaceFits(kv::RecordReader& r) {
  return kv::ladder_bounds::PlaceFits(r.i32(kItemOffLine), r.i32(kItemOffColumn), r.i32(kItemOffViewLine));
}

// Runs before ParsingBin creates an entity, so an item with an unusable place or box is dropped
// without an allocation or a change to the selection.
bool CellFits(kv::RecordReader& r) {
  return kv::ladder_bounds::CellFits(r.i32(kItemOffLine), r.i32(kItemOffColumn), r.i32(kItemOffViewLine),
                                     r.i32(kItemOffViewColumn), r.i32(kItemOffLineCnt), r.i32(kItemOffColCnt),
                                     r.i32(kItemOffLineOffset), r.i32(kItemOffColOffset));
}

// The item of a cell or of the line comment it carries.
QByteArray CellItem(const CDiagramEntity* cell, bool lineComment) {
  kv::RecordWriter w(CVRKLadderAnal::kImageItemSize);
  // Operand fields are written for both kinds of item below, so the cell must have its operand
  // entity.
  const CVRKUsedDeviceEntity* operand = cell->GetUsedDeviceEntity();
  if (lineComment) {
    // The kind code takes the place of the ladder code, so the cell's own code is not kept and
    // ParsingBin creates a CVRKLadderEntityOpen to carry the comment. The flags and box fields
    // further down still come from the cell, because CellFits tests the box of this item too.
    w.setI32(kItemOffCode, CVRKLadderAnal::kImageLineCommentCode);
    w.setI32(kItemOffLine, cell->GetLineCommentLineNo());
    w.setI32(kItemOffViewLine, cell->GetWALineCommentLineNo());
    w.setI32(kItemOffColumn, cell->GetLineCommentColNo());
    w.setI32(kItemOffViewColumn, cell->GetWALineCommentColNo());
    w.setText(kItemOffComment, kItemCommentWidth, cell->GetLineComment());
  } else {
    w.setI32(kItemOffCode, cell->GetLadderCode());
    w.setI32(kItemOffLine, cell->GetCmtLine());
    w.setI32(kItemOffViewLine, cell->GetWALineNo());
    w.setI32(kItemOffColumn, cell->GetCmtCol());
    w.setI32(kItemOffViewColumn, cell->GetWAColNo());
  }
  w.setI32(kItemOffCmdCode, cell->GetCmdCode());
  w.setI16(kItemOffSelLadder, Flag16(cell->GetSelLadder()));
  w.setI16(kItemOffSelVLadder, Flag16(cell->GetSelVLadder()));
  w.setI16(kItemOffVLadderFlag, Flag16(cell->GetVLadderFlag()));
  w.setI16(kItemOffHLadderFlag, Flag16(cell->GetHLadderFlag()));
  w.setI16(kItemOffFirstCellFlag, Flag16(cell->GetFirstCellFlag()));
  w.setText(kItemOffCmdString, kCmdStringWidth, cell->GetCmdString());
  w.setI16(kItemOffInputFlag, Flag16(cell->GetInputFlag()));
  w.setI16(kItemOffOutputFlag, Flag16(cell->GetOutputFlag()));
  w.setI16(kItemOffNotInputFlag, Flag16(cell->GetNotInputFlag()));
  w.setI32(kItemOffStartPosFlag, cell->GetStartPosFlag());
  w.setI16(kItemOffNotOutputFlag, Flag16(cell->GetNotOutputFlag()));
  w.setI32(kItemOffDrawKind, cell->GetDrawKind());
  w.setU32(kItemOffDrawFormat, cell->GetDrawFormat());
  w.setI32(kItemOffLineCnt, cell->GetLineCnt());
  w.setI32(kItemOffColCnt, cell->GetColCnt());
  w.setI32(kItemOffLineOffset, cell->GetLineOffsetNo());
  w.setI32(kItemOffColOffset, cell->GetColOffsetNo());
  w.setText(kItemOffSymbol, kSymbolWidth, cell->GetSymbolString());
  w.setI32(kItemOffEditInfo, cell->GetEditInfo());
  w.setI32(kItemOffOperandType, operand->GetType());
  // A device counts as present when its code is 0 or more or an entity is set. Otherwise both
  // fields become -1, so a leftover address is not written beside a missing device.
  const bool hasDevice = operand->GetDeviceCode() >= 0 || operand->GetDeviceEntity() != nullptr;
  w.setI32(kItemOffDeviceCode, hasDevice ? operand->GetDeviceCode() : -1);
  w.setI32(kItemOffDeviceAddr, hasDevice ? operand->GetDeviceAddr() : -1);
  w.setI32(kItemOffPointer, operand->GetPointerDevice());
  const bool hasIndex = operand->GetIndexDeviceCode() >= 0 || operand->GetIndexRegister() != nullptr;
  w.setI32(kItemOffIndexCode, hasIndex ? operand->GetIndexDeviceCode() : -1);
  w.setI32(kItemOffIndexAddr, hasIndex ? operand->GetIndexDeviceAddr() : -1);
  // Presence is stored apart from the value because 0 can be a real constant. The value text has
  // no field of its own; SetEntityInfoBin takes it from the symbol string.
  w.setI32(kItemOffValuePresent, operand->GetValueText().isEmpty() ? 0 : 1);
  // Only the low 32 bits fit: 4294967301 is stored as 5. RestoreOperandValue gets the symbol text
  // on reading to make up for the cut.
  w.setI32(kItemOffValue, static_cast<qint32>(static_cast<quint32>(static_cast<quint64>(operand->GetValue()))));
  w.setI16(kItemOffInDevice, static_cast<qint16>(cell->GetIsInDevice()));
  return w.bytes();
}

// The comment of a rung-comment item read into the scratch cell: the
// symbol field when it carries on from the comment field (the whole of a
// comment longer than that field), else the comment field (an image that
// keeps it there only).
QString WholeRungComment(const CDiagramEntity& scratch) {
  const QString start = scratch.GetComment();
  const QString whole = scratch.GetSymbolString();
  // With "ab" in the comment field and "abcd" in the symbol field the result is "abcd"; with "xy"
  // in the symbol field it stays "ab". An empty comment field gives way to whatever the symbol
  // field holds.
  return whole.size() > start.size() && whole.startsWith(start) ? whole : start;
}

QByteArray RungCommentItem(const CVRKLadderCmtLine* line, int view) {
  kv::RecordWriter w(CVRKLadderAnal::kImageItemSize);
  w.setI32(kItemOffCode, CVRKLadderAnal::kImageRungCommentCode);
  w.setI32(kItemOffLine, line->GetRungCommentLineNo());
  // The view line differs from view to view, so the index that MakeBin looked up picks the one to
  // store.
  w.setI32(kItemOffViewLine, line->GetWARungCommentLineNo(view));
  w.setI32(kItemOffColumn, line->GetRungCommentColNo());
  // The comment field keeps the first 128 bytes of the comment, the symbol
  // field (unused by a rung comment) all of it: as many bytes as the project
  // file keeps of a rung comment.
  w.setText(kItemOffComment, kItemCommentWidth, line->GetRungComment());
  w.setText(kItemOffSymbol, kSymbolWidth, line->GetRungComment());
  w.setI32(kItemOffEditInfo, line->GetEditInfo());
  // The reader passes these fields to the scratch cell's operand, where -1 means no device and no
  // index register, as in CellItem.
  for (const int offset : {kItemOffOperandType, kItemOffDeviceCode, kItemOffDeviceAddr, kItemOffIndexCode, kItemOffIndexAddr}) {
    w.setI32(offset, -1);
  }
  return w.bytes();
}

}  // namespace

// Turns each usable record into one item and packs the items without gaps. length is the size of
// the whole buffer, not of the part in use: three records of which one is null give room for three
// items plus one byte, while *items is 2.
QByteArray CVRKLadderAnal::MakeBin(CVRKLadderCmtViewManager* views, int& length,
                                   const CVRKSelectObjArray& selection, int* items) const {
  const int count = selection.GetSize();
  // The buffer starts as zeros, so slots left over by skipped records stay zero. The extra byte is
  // no item: ParsingBin steps in whole items and ignores such a tail.
  QByteArray image(static_cast<qsizetype>(count) * kImageItemSize + 1, '\0');
  length = static_cast<int>(image.size());
  CDiagramEntityContainer* container = views != nullptr ? views->GetEntityContainer() : nullptr;
  // Without a view manager or container, rung comments are written with the line number of view 0.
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
    // replace() would shift the rest of the buffer if the item had another length, so both item
    // builders must return exactly kImageItemSize bytes.
    image.replace(at, kImageItemSize, item);
    at += kImageItemSize;
    ++written;
  }
  if (items != nullptr) *items = written;
  return image;
}

int CVRKLadderAnal::SetEntityInfoBin(CDiagramEntity* cell, QByteArrayView item) const {
  // A short item leaves the cell untouched and returns 0; a longer one is read only up to the item
  // size, which is also the value returned on success.
  if (cell == nullptr || item.size() < kImageItemSize) return 0;
  kv::RecordReader r(item.first(kImageItemSize));
  cell->SetLadderCode(r.i32(kItemOffCode));
  cell->SetCmdCode(r.i32(kItemOffCmdCode));
  const int line = r.i32(kItemOffLine);
  cell->SetLineNo(line);
  // The image has one position per cell, so the origin fields start equal to the current ones.
  // Code that later compares the two sees a cell that has not moved.
  cell->SetOrgLineNo(line);
  const int viewLine = r.i32(kItemOffViewLine);
  cell->SetWALineNo(viewLine);
  cell->SetWAOrgLineNo(viewLine);
  const int column = r.i32(kItemOffColumn);
  cell->SetColNo(column);
  cell->SetOrgColNo(column);
  const int viewColumn = r.i32(kItemOffViewColumn);
  cell->SetWAColNo(viewColumn);
  cell->SetWAOrgColNo(viewColumn);
  cell->SetSelLadder(FlagOf(r.i16(kItemOffSelLadder)));
  cell->SetSelVLadder(FlagOf(r.i16(kItemOffSelVLadder)));
  cell->SetVLadderFlag(FlagOf(r.i16(kItemOffVLadderFlag)));
  cell->SetHLadderFlag(FlagOf(r.i16(kItemOffHLadderFlag)));
  cell->SetFirstCellFlag(FlagOf(r.i16(kItemOffFirstCellFlag)));
  cell->SetCmdString(r.text(kItemOffCmdString, kCmdStringWidth));
  cell->SetInputFlag(FlagOf(r.i16(kItemOffInputFlag)));
  cell->SetOutputFlag(FlagOf(r.i16(kItemOffOutputFlag)));
  cell->SetNotInputFlag(FlagOf(r.i16(kItemOffNotInputFlag)));
  cell->SetStartPosFlag(r.i32(kItemOffStartPosFlag));
  cell->SetNotOutputFlag(FlagOf(r.i16(kItemOffNotOutputFlag)));
  cell->SetDrawKind(r.i32(kItemOffDrawKind));
  cell->SetDrawFormat(r.u32(kItemOffDrawFormat));
  cell->SetLineCnt(r.i32(kItemOffLineCnt));
  cell->SetColCnt(r.i32(kItemOffColCnt));
  cell->SetLineOffsetNo(r.i32(kItemOffLineOffset));
  cell->SetColOffsetNo(r.i32(kItemOffColOffset));
  // Kept in a local because the operand's value text is rebuilt from it below.
  const QString symbol = r.text(kItemOffSymbol, kSymbolWidth);
  cell->SetSymbolString(symbol);
  // The field lands in the cell's own comment whatever the item kind. ParsingBin then moves it to
  // where a line comment or a rung comment belongs.
  cell->SetComment(r.text(kItemOffComment, kItemCommentWidth));
  cell->SetEditInfo(r.i32(kItemOffEditInfo));

  CVRKUsedDeviceEntity* operand = cell->GetUsedDeviceEntity();
  operand->SetType(r.i32(kItemOffOperandType));
  operand->SetDeviceEntity(r.i32(kItemOffDeviceCode), r.i32(kItemOffDeviceAddr));
  operand->SetPointerDevice(r.i32(kItemOffPointer));
  operand->SetIndexRegister(r.i32(kItemOffIndexCode), r.i32(kItemOffIndexAddr));
  const int valuePresent = r.i32(kItemOffValuePresent);
  // The text form is set first and the number last, so the number restored below is the final
  // value given to the operand.
  if (valuePresent != 0) operand->SetValue(symbol);
  // The field holds the low 32 bits: a constant written out in the value
  // text gives the full value back.
  operand->SetValue(RestoreOperandValue(r.i32(kItemOffValue), valuePresent, symbol));
  cell->SetIsInDevice(r.i16(kItemOffInDevice));
  return kImageItemSize;
}

// Appends one record per accepted item and returns how many were added. An item with an unknown
// code or a box that does not fit is skipped, and reading goes on with the next one.
int CVRKLadderAnal::ParsingBin(QByteArrayView data, CVRKSelectObjArray& selection) const {
  const qsizetype whole = data.size() / kImageItemSize;
  // An oversized image is refused as a whole, before the selection has changed.
  if (whole > kImageMaxItems) return 0;
  int added = 0;
  for (qsizetype at = 0; at + kImageItemSize <= data.size(); at += kImageItemSize) {
    const QByteArrayView item = data.sliced(at, kImageItemSize);
    kv::RecordReader r(item);
    const int code = r.i32(kItemOffCode);
    if (IsCellCode(code)) {
      if (!CellFits(r)) continue;
      std::unique_ptr<CDiagramEntity> cell = CreateLadderEntity(code);
      if (!cell) continue;
      SetEntityInfoBin(cell.get(), item);
      // release() ends the unique_ptr's hold, so from here the record has the pointer. Until this
      // line an early exit frees the entity.
      selection.Add(new CVRKSelectObj(CVRKSelectObj::kCell, cell.release()));
      ++added;
    } else if (code == kImageLineCommentCode) {
      if (!CellFits(r)) continue;
      auto cell = std::make_unique<CVRKLadderEntityOpen>();
      SetEntityInfoBin(cell.get(), item);
      // SetEntityInfoBin left the line comment in the ordinary comment field, so it is copied
      // across before that field is cleared.
      cell->SetLineComment(cell->GetComment());
      cell->SetComment(QString());
      const int line = r.i32(kItemOffLine);
      const int viewLine = r.i32(kItemOffViewLine);
      const int column = r.i32(kItemOffColumn);
      const int viewColumn = r.i32(kItemOffViewColumn);
      // SetEntityInfoBin filled only the cell position. The line comment has its own current and
      // origin positions, and CellItem reads the current ones when the record is written again.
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
      // The scratch cell lives only for this branch: it is a place to decode the fields from which
      // NewRungCommentRecord builds the record.
      CVRKLadderEntityOpen scratch;
      SetEntityInfoBin(&scratch, item);
      selection.Add(NewRungCommentRecord(scratch, WholeRungComment(scratch)));
      ++added;
    }
  }
  return added;
}
