// Draw-table file records: any bytes read as 68-byte records must parse
// without reading outside them, and a parsed row must write back to a record
// that reads as the same row.

#include <QByteArray>
#include <QByteArrayView>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "foundation/app_command/VRKDrawAttr.h"

namespace {

bool SameRow(const CVRKDrawAttrEntity& a, const CVRKDrawAttrEntity& b) {
  return a.GetCommandID() == b.GetCommandID() && a.GetLadderCode() == b.GetLadderCode() &&
         a.GetRecordCount() == b.GetRecordCount() && a.GetRecordIndex() == b.GetRecordIndex() &&
         a.GetLineCount() == b.GetLineCount() && a.GetColCount() == b.GetColCount() &&
         a.GetLineOffset() == b.GetLineOffset() && a.GetColOffset() == b.GetColOffset() &&
         a.GetInputFlag() == b.GetInputFlag() && a.GetOutputFlag() == b.GetOutputFlag() &&
         a.GetDrawSymbol() == b.GetDrawSymbol() && a.GetDisplayParam() == b.GetDisplayParam() &&
         a.GetDrawFormat() == b.GetDrawFormat() && a.GetDrawKind() == b.GetDrawKind();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArrayView input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  for (qsizetype at = 0; at < input.size(); at += CVRKDrawAttrEntity::kRecordSize) {
    CVRKDrawAttrEntity row;
    const int read = row.ParsingBinToData(input.sliced(at));
    if (read == 0) {
      if (input.size() - at >= CVRKDrawAttrEntity::kRecordSize) std::abort();
      break;
    }
    QByteArray record;
    if (row.MakeDataToBin(record) != CVRKDrawAttrEntity::kRecordSize) std::abort();
    CVRKDrawAttrEntity again;
    if (again.ParsingBinToData(record) != CVRKDrawAttrEntity::kRecordSize || !SameRow(row, again)) std::abort();
  }
  return 0;
}
