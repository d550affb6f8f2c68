// A ladder selection read from arbitrary XML text. Every record read holds a
// new cell or line; the cells written back read again as the same number of
// records (rung-comment lines carry no cell of their own and are left out).

#include "fuzz/ladder_fuzz.h"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kv::fuzz::ladder::setUp();
  const CVRKLadderAnal anal;
  CVRKSelectObjArray records;
  const int read = anal.Parsing(kv::fuzz::ladder::textOf(data, size), records);
  if (read != records.GetSize()) __builtin_trap();
  int withCell = 0;
  for (int i = 0; i < records.GetSize(); ++i) {
    const CVRKSelectObj* r = records.GetRecord(i);
    if ((r->m_entity == nullptr) == (r->m_cmtLine == nullptr)) __builtin_trap();
    withCell += r->m_entity != nullptr ? 1 : 0;
  }
  CVRKSelectObjArray again;
  if (anal.Parsing(anal.MakeXML(records), again) != withCell) __builtin_trap();
  Release(again);
  Release(records);
  return 0;
}
