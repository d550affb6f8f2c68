// A clipboard image of a ladder selection read from arbitrary bytes, as any
// process can put them under the clipboard format. Every record read holds
// a new cell or a new line placed inside an 8,000 x 40 grid; the records
// written back read again as the same number of records, and a rung comment
// read comes back whole (a long one travels in two fields).

#include "fuzz/ladder_fuzz.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderAnal.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKSelectObj.h"

namespace {

void Release(CVRKSelectObjArray& records) {
  for (int i = 0; i < records.GetSize(); ++i) {
    delete records.GetRecord(i)->m_entity;
    delete records.GetRecord(i)->m_cmtLine;
  }
}

bool Placed(const CVRKSelectObj* r) {
  if (r->m_cmtLine != nullptr) {
    const int line = r->m_cmtLine->GetRungCommentLineNo();
    return line >= -1 && line < 8000;
  }
  const CDiagramEntity* c = r->m_entity;
  return c->GetLineCnt() >= 1 && c->GetLineCnt() <= 8000 && c->GetColCnt() >= 1 && c->GetColCnt() <= 40 &&
         c->GetLineOffsetNo() >= 0 && c->GetLineOffsetNo() < c->GetLineCnt() && c->GetColOffsetNo() >= 0 &&
         c->GetColOffsetNo() < c->GetColCnt() && c->GetLineNo() >= -1 && c->GetLineNo() < 8000;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kv::fuzz::ladder::setUp();
  const CVRKLadderAnal anal;
  CVRKSelectObjArray records;
  const QByteArrayView image(data, static_cast<qsizetype>(size));
  const int read = anal.ParsingBin(image, records);
  if (read != records.GetSize()) __builtin_trap();
  if (read > image.size() / CVRKLadderAnal::kImageItemSize) __builtin_trap();
  for (int i = 0; i < records.GetSize(); ++i) {
    const CVRKSelectObj* r = records.GetRecord(i);
    if ((r->m_entity == nullptr) == (r->m_cmtLine == nullptr)) __builtin_trap();
    if (!Placed(r)) __builtin_trap();
  }
  int length = 0;
  int items = 0;
  const QByteArray again = anal.MakeBin(nullptr, length, records, &items);
  if (items != read || length != again.size()) __builtin_trap();
  CVRKSelectObjArray reread;
  if (anal.ParsingBin(again, reread) != read) __builtin_trap();
  for (int i = 0; i < read; ++i) {
    const CVRKLadderCmtLine* first = records.GetRecord(i)->m_cmtLine;
    const CVRKLadderCmtLine* second = reread.GetRecord(i)->m_cmtLine;
    if ((first == nullptr) != (second == nullptr)) __builtin_trap();
    if (first != nullptr && first->GetRungComment() != second->GetRungComment()) __builtin_trap();
  }
  Release(reread);
  Release(records);
  return 0;
}
