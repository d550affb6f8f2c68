// The 576-byte cell record read from arbitrary bytes into every family of
// cell. What a cell read writes back as a record that reads and writes again
// to the same bytes.

#include <QByteArray>
#include <QByteArrayView>

#include "fuzz/ladder_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kv::fuzz::ladder::setUp();
  const QByteArrayView input(data, static_cast<qsizetype>(size));
  for (const auto& cell : kv::fuzz::ladder::sampleCells()) {
    int ladderCode = 0;
    int commandCode = 0;
    const int codes = cell->GetLadderCodeFromBin(ladderCode, commandCode, input);
    if (codes != (size >= 8 ? 1 : 0)) __builtin_trap();
    const int read = cell->ParsingEntityFromBin(input);
    if (read != (size >= kCellRecordSize ? 1 : 0)) __builtin_trap();
    if (read == 0) continue;

    QByteArray first;
    if (cell->CreateBinFromEntity(first) != kCellRecordSize || first.size() != kCellRecordSize) __builtin_trap();
    const std::unique_ptr<CDiagramEntity> again = CDiagramEntity::CreateEntityFromBin(first);
    if (!again) __builtin_trap();
    QByteArray second;
    again->CreateBinFromEntity(second);
    if (second != first) __builtin_trap();
    (void)cell->GetString();
    (void)cell->CreateXMLFromEntity();
  }
  return 0;
}
