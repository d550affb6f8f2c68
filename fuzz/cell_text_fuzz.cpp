// The text form of a cell read from arbitrary text by every family of cell.
// A line that was accepted writes a line that reads back to the same line.

#include "fuzz/ladder_fuzz.h"
#include "ladder_editor/model/Tokenizer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kv::fuzz::ladder::setUp();
  const QString text = kv::fuzz::ladder::textOf(data, size);

  const Tokenizer fields(text, u',');
  for (int i = -1; i <= fields.GetSize(); ++i) {
    int n = 0;
    double d = 0;
    QString s;
    fields.GetAt(i, n);
    fields.GetAt(i, d);
    fields.GetAt(i, s);
  }
  QString decoded = text;
  DecodeEntityText(decoded);
  QString encoded = decoded;
  EncodeEntityText(encoded);
  QString back = encoded;
  DecodeEntityText(back);
  if (back != decoded) __builtin_trap();

  (void)CDiagramEntity::CreateFromString(text);
  (void)CVRKLadderEntityNOpen::CreateFromString(text);
  const auto cells = kv::fuzz::ladder::sampleCells();
  const auto fresh = kv::fuzz::ladder::sampleCells();
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (cells[i]->FromString(text) == 0) continue;
    const QString line = cells[i]->GetString();
    if (fresh[i]->FromString(line) != 1) __builtin_trap();
    if (fresh[i]->GetString() != line) __builtin_trap();
    (void)cells[i]->Export(2);
  }
  return 0;
}
