// The project file's main header, section table and whole-file write.

#include "main/project/VRKProjectFileFormat.h"

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <QSaveFile>

#if defined(__linux__)
#include <fcntl.h>
#endif

#include <algorithm>
#include <cstring>
#include <iterator>

#include "file_manager/core/VRKFileDialog.h"

namespace kv::projfile {

// The project-file library knows a project file by the same first bytes.
static_assert(std::equal(std::begin(kMagic), std::end(kMagic), std::begin(CVRKFileDialog::kProjectFileMagic),
                         std::end(CVRKFileDialog::kProjectFileMagic)));

namespace {

// Header offsets of the (start, end) pairs, indexed by Section.
constexpr std::array<int, kSectionCount> kTableOffsets = {
    164,  // cells
    172,  // lines
    180,  // image
    148,  // monitor
    156,  // variables
    188,  // rung comments
    196,  // line comments
    204,  // labels
    140,  // parameters
    212,  // time chart
    220,  // break points
    228,  // tool options
};

// Empty until a test sets it, so WriteWhole checks it before calling. Being local to the function,
// it is built on first use, whatever the order in which other statics start.
WriteHook& Hook() {
  static WriteHook hook;
  return hook;
}

WrittenHook& Written() {
  static WrittenHook hook;
  return hook;
}

// 1 when a label section is a run of whole label records.
int LabelsWhole(const QByteArray& labels) {
  qint64 pos = 0;
  const qint64 size = labels.size();
  while (pos < size) {
    // The whole head must be there before the operand count at offset 28 is read, or the read
    // could run past the section.
    if (size - pos < kLabelHeadSize) return 0;
    const int count = GetInt32(labels, static_cast<int>(pos) + kLabelOperandCountOffset);
    if (count < 0 || count > kMaxLabelOperands) return 0;
    // A label with 2 operands takes 36 + 2 * 12 = 60 bytes. With the count limited to 16, the
    // longest record is 228 bytes.
    const qint64 length = kLabelHeadSize + qint64{count} * kLabelOperandSize;
    if (size - pos < length) return 0;
    pos += length;
  }
  return 1;
}

// 1 when one section's bytes fit its limit and record layout.
int SectionWhole(Section s, const QByteArray& bytes) {
  const qint64 size = bytes.size();
  // An empty section is accepted for all kinds, even for the parameters with their minimum of 4
  // bytes.
  if (size == 0) return 1;
  auto whole = [size](int record) { return size % record == 0; };
  switch (s) {
    case kCells: return whole(kCellRecordSize);
    case kLines: return whole(kLineRecordSize) && size / kLineRecordSize <= kMaxLineRecords;
    case kImage: return size <= kMaxImageBytes;
    case kMonitor: return whole(kMonitorRecordSize);
    case kVariables:
      // The size decides the form: below 58 bytes the section must be 8-byte pairs, for example 16
      // bytes; from 58 on it must be whole 58-byte records, for example 116.
      return size < kVariableRecordSize ? whole(kVariablePairSize) : whole(kVariableRecordSize);
    case kRungComments: return whole(kRungCommentRecordSize);
    case kLineComments: return whole(kLineCommentRecordSize);
    case kLabels: return LabelsWhole(bytes);
    case kParameters:
      // The image starts with its own length, which must equal the section's size. The minimum of
      // 4 is tested first so that GetInt32 has four bytes to read.
      return size >= kMinParamBytes && size <= kMaxParamBytes && GetInt32(bytes, 0) == size;
    case kTimeChart: return whole(kTimeChartRecordSize);
    // Whole records and the byte limit together allow 2,730 break points, 65,520 bytes.
    case kBreaks: return whole(kBreakRecordSize) && size <= kMaxBreakBytes;
    case kToolOptions: return 1;  // written on every save, never read
    case kSectionCount: break;
  }
  return 0;
}

}  // namespace

// Gives the place of the start value; the end value follows 4 bytes later. The table does not
// follow the order of the sections: kCells has its pair at 164, the later kParameters at 140.
int TableOffset(Section s) { return kTableOffsets[static_cast<size_t>(s)]; }

// Shifting an unsigned copy keeps negative values well defined. 1934 is 0x078E and is stored as 8E
// 07 00 00.
void PutInt32(QByteArray& buffer, int offset, int value) {
  const auto v = static_cast<quint32>(value);
  for (int i = 0; i < 4; ++i) buffer[offset + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Each byte goes through unsigned char first; otherwise a byte such as 8E could be sign-extended
// and overwrite the higher bits. 8E 07 00 00 gives 1934 again.
int GetInt32(const QByteArray& buffer, int offset) {
  quint32 v = 0;
  for (int i = 0; i < 4; ++i)
    v |= static_cast<quint32>(static_cast<unsigned char>(buffer[offset + i])) << (8 * i);
  return static_cast<int>(v);
}

// BuildFile and BuildHead do not check the sections themselves, so this has to be asked before
// them. It applies the same SectionWhole test as the reader, so both sides keep to the same
// limits.
int SectionsWritable(const Sections& sections) {
  for (int i = 0; i < kSectionCount; ++i)
    if (!SectionWhole(static_cast<Section>(i), sections[static_cast<size_t>(i)])) return 0;
  return 1;
}

QByteArray BuildHead(int version, int projectId, const QByteArray& projectPart, const Sections& sections) {
  SectionSizes sizes{};
  for (int i = 0; i < kSectionCount; ++i) sizes[static_cast<size_t>(i)] = sections[static_cast<size_t>(i)].size();
  return BuildHead(version, projectId, projectPart, sizes);
}

// Needing just the sizes, this form lets a caller write the head first and then stream the
// sections after it.
QByteArray BuildHead(int version, int projectId, const QByteArray& projectPart, const SectionSizes& sizes) {
  // Filled with zeros, so header bytes not set below and the rest of a short project part are
  // defined.
  QByteArray head(kSectionsStart, '\0');
  std::memcpy(head.data(), kMagic, sizeof kMagic);
  PutInt32(head, kVersionOffset, version);
  PutInt32(head, kIdOffset, projectId);
  std::memcpy(head.data() + kHeaderSize, projectPart.constData(),
              static_cast<size_t>(std::min<qsizetype>(projectPart.size(), kProjectPartSize)));
  int pos = kSectionsStart;
  for (int i = 0; i < kSectionCount; ++i) {
    const qint64 size = sizes[static_cast<size_t>(i)];
    const int entry = kTableOffsets[static_cast<size_t>(i)];
    if (size <= 0) {
      // An empty parameter image still marks where it would stand.
      const int at = i == kParameters ? pos : 0;
      PutInt32(head, entry, at);
      PutInt32(head, entry + 4, at);
      continue;
    }
    PutInt32(head, entry, pos);
    pos += static_cast<int>(size);
    PutInt32(head, entry + 4, pos);
  }
  return head;
}

QByteArray BuildFile(int version, int projectId, const QByteArray& projectPart,
                     const Sections& sections) {
  qint64 total = kSectionsStart;
  for (const QByteArray& s : sections) total += s.size();
  QByteArray file;
  file.reserve(static_cast<qsizetype>(total));
  file.append(BuildHead(version, projectId, projectPart, sections));
  // The sections must be appended in the order in which BuildHead counted them, or the table would
  // point at the wrong bytes.
  for (const QByteArray& s : sections) file.append(s);
  return file;
}

int ParseFileInPlace(const QByteArray& bytes, ParsedFile& out) {
  const qint64 size = bytes.size();
  // The magic is compared before the length, so a short file of another kind is reported as not a
  // project file. With fewer than 16 bytes there is nothing to compare, and the file counts as
  // damaged.
  if (size >= static_cast<qint64>(sizeof kMagic) &&
      std::memcmp(bytes.constData(), kMagic, sizeof kMagic) != 0)
    return kMsgBadMagic;
  if (size < kSectionsStart) return kMsgDamaged;
  // Filled locally and moved to `out` at the end, so a refusal halfway leaves the caller's object
  // as it was.
  ParsedFile parsed;
  parsed.version = GetInt32(bytes, kVersionOffset);
  parsed.projectId = GetInt32(bytes, kIdOffset);
  parsed.projectPart = bytes.mid(kHeaderSize, kProjectPartSize);
  for (int i = 0; i < kSectionCount; ++i) {
    const int entry = kTableOffsets[static_cast<size_t>(i)];
    const qint64 start = GetInt32(bytes, entry);
    const qint64 end = GetInt32(bytes, entry + 4);
    // Skipped before the range test, because an unused pair of 0 and 0 would fail it. An empty
    // parameter section, with both values at its place, passes here too.
    if (start == end) continue;  // empty
    // These bounds must hold before the section is formed, since fromRawData takes the pointer and
    // length without checking them.
    if (start < kSectionsStart || start > end || end > size) return kMsgDamaged;
    QByteArray section = QByteArray::fromRawData(bytes.constData() + start, static_cast<qsizetype>(end - start));
    if (!SectionWhole(static_cast<Section>(i), section)) return kMsgDamaged;
    parsed.sections[static_cast<size_t>(i)] = std::move(section);
  }
  out = std::move(parsed);
  return 0;
}

int ParseFile(const QByteArray& bytes, ParsedFile& out) {
  ParsedFile parsed;
  // Checking in place first means that a damaged file is refused before any section is copied.
  const int refused = ParseFileInPlace(bytes, parsed);
  if (refused != 0) return refused;
  // Own copies, so that the result outlives `bytes`.
  for (QByteArray& section : parsed.sections)
    if (!section.isEmpty()) section = QByteArray(section.constData(), section.size());
  out = std::move(parsed);
  return 0;
}

void SetWriteHookForTesting(WriteHook hook) { Hook() = std::move(hook); }

void SetWrittenHookForTesting(WrittenHook hook) { Written() = std::move(hook); }

void StartWriteBack(QIODevice& out) {
#if defined(__linux__)
  auto* file = qobject_cast<QFileDevice*>(&out);
  // flush() moves Qt's own buffer to the system first; bytes still held there would be missed by
  // the call below. Devices that are not files, such as a memory buffer, end here.
  if (file == nullptr || !file->flush()) return;
  const int fd = file->handle();
  // Only starts the write-out of the pages not on their way yet; a failure
  // is found by the flush at the commit.
  if (fd >= 0) (void)::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#else
  (void)out;
#endif
}

int WriteWhole(const QString& path, const QByteArray& bytes) {
  // A short write counts as a failure, so an incomplete file is never committed.
  return WriteWhole(path, [&bytes](QIODevice& out) { return out.write(bytes) == bytes.size() ? 1 : 0; });
}

int WriteWhole(const QString& path, const std::function<int(QIODevice&)>& body) {
  QSaveFile file(path);
  // Never fall back to writing the target in place: the old file must stay
  // whole whatever happens.
  file.setDirectWriteFallback(false);
  // Nothing has been written yet, hence the separate number for a temporary file that cannot be
  // made.
  if (!file.open(QIODevice::WriteOnly)) return kMsgNoTempFile;
  if (!body(file)) {
    // After this the target cannot be replaced, and QSaveFile discards the temporary file.
    file.cancelWriting();
    return kMsgWriteFailed;
  }
  // Runs after the body and before the commit, so a staged failure takes the same way out as a
  // real one.
  if (Hook() && !Hook()(path)) {
    file.cancelWriting();
    return kMsgWriteFailed;
  }
  // The target is replaced here and not before; up to this point each failure leaves the old file
  // in place.
  if (!file.commit()) return kMsgWriteFailed;
  // Called after the commit has succeeded, so the path already holds the new content.
  if (Written()) Written()(path);
  return 0;
}

}  // namespace kv::projfile
