/*
 * Converts one command to and from its fixed-size record, with both directions sharing the same
 * offsets.
 */
#include "foundation/shared_data/VRKManyUseCommand.h"

#include "platform/record.h"

namespace {
constexpr int kCommandId = 0;
constexpr int kName = 4;
// Ties the name's end to the record size: 4 + 30 = 34.
static_assert(kName + CVRKManyUseCommand::kNameWidth == CVRKManyUseCommand::kRecordSize);
}  // namespace

int CVRKManyUseCommand::MakeDataToBin(QByteArray& buffer) const {
  kv::RecordWriter w(kRecordSize);
  w.setI32(kCommandId, commandId_);
  w.setText(kName, kNameWidth, name_);
  buffer = w.bytes();
  return kRecordSize;
}

int CVRKManyUseCommand::ParsingBinToData(QByteArrayView buffer) {
  // Checked before any field is assigned, so a refused buffer leaves the command intact.
  if (buffer.size() < kRecordSize) return 0;
  kv::RecordReader r(buffer.first(kRecordSize));
  commandId_ = r.i32(kCommandId);
  name_ = r.text(kName, kNameWidth);
  return kRecordSize;
}
