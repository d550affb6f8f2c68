#pragma once
// The byte layout of a project file (".kvp") as the main program writes
// and reads it: the 260-byte main header with its section table, the
// project-file library's blocks (bytes 260 to 1,933) and twelve sections.
//
//   kv::projfile::Sections s;               // one QByteArray per section
//   s[kv::projfile::kCells] = cellRecords;  // ...
//   QByteArray file = kv::projfile::BuildFile(2, id, projectPart, s);
//   int msg = kv::projfile::WriteWhole(path, file);   // 0, 9020 or 9021
//
//   kv::projfile::ParsedFile parsed;
//   int msg = kv::projfile::ParseFile(bytes, parsed);  // 0, 9144 or 9011
//
// ParseFile checks the whole table and every fixed record layout before a
// caller builds anything from the file; it never reads outside `bytes`.
// Nothing here throws.

#include <QByteArray>
#include <QString>

class QIODevice;

#include <array>
#include <functional>

namespace kv::projfile {

inline constexpr int kHeaderSize = 260;
inline constexpr int kProjectPartSize = 1934 - kHeaderSize;  // 1,674 bytes
inline constexpr int kSectionsStart = 1934;
inline constexpr int kVersionOffset = 128;
inline constexpr int kIdOffset = 236;
inline constexpr int kVersionSave = 2;
inline constexpr int kVersionAutoSave = 1;
inline constexpr char kMagic[16] = {'.', 'V', 'R', 'K', '.', 'P', 'R', 'O',
                                    'J', '.', 'F', 'I', 'L', 'E', '.', '\0'};

// Sections in the order they follow each other in the file.
enum Section {
  kCells = 0,
  kLines,
  kImage,
  kMonitor,
  kVariables,
  kRungComments,
  kLineComments,
  kLabels,
  kParameters,
  kTimeChart,
  kBreaks,
  kToolOptions,
  kSectionCount
};
using Sections = std::array<QByteArray, kSectionCount>;

// Where a section's (start, end) pair lies in the header.
int TableOffset(Section s);

// Record sizes of the fixed-record sections.
inline constexpr int kCellRecordSize = 576;
inline constexpr int kLineRecordSize = 16;
inline constexpr int kMonitorRecordSize = 20;
inline constexpr int kVariableRecordSize = 58;
inline constexpr int kVariablePairSize = 8;
inline constexpr int kRungCommentRecordSize = 268;
inline constexpr int kLineCommentRecordSize = 56;
inline constexpr int kTimeChartRecordSize = 8;
inline constexpr int kBreakRecordSize = 24;
inline constexpr int kLabelHeadSize = 36;
inline constexpr int kLabelOperandSize = 12;
inline constexpr int kLabelOperandCountOffset = 28;
inline constexpr int kMaxLabelOperands = 16;
inline constexpr int kToolOptionsSize = 86;

// Limits: a project over one is not written, a file over one is refused.
inline constexpr int kMinParamBytes = 4;
inline constexpr int kMaxParamBytes = 16384;
inline constexpr int kMaxBreakBytes = 65535;
// The program image of 8,000 full ladder lines takes several megabytes in
// this system's image format: the limit only bounds what a reader takes in.
inline constexpr int kMaxImageBytes = 64 * 1024 * 1024;
inline constexpr int kMaxLineRecords = 256000;

// Message numbers of the project file.
inline constexpr int kMsgOpenFailed = 9010;
inline constexpr int kMsgDamaged = 9011;
inline constexpr int kMsgNoTempFile = 9020;
inline constexpr int kMsgWriteFailed = 9021;
inline constexpr int kMsgBadMagic = 9144;

// 1 when every section is within its limit and is whole records.
int SectionsWritable(const Sections& sections);

// The whole file: header (magic, version, table, id), the library's
// 1,674-byte part and the sections, contiguous from 1,934. A section
// without bytes gets 0/0; an empty parameter image gets start = end.
// `projectPart` must be kProjectPartSize bytes (shorter is zero-padded,
// longer is cut).
QByteArray BuildFile(int version, int projectId, const QByteArray& projectPart,
                     const Sections& sections);

// The first kSectionsStart bytes of that file: header, table and the
// library's part. The sections follow it in their order.
QByteArray BuildHead(int version, int projectId, const QByteArray& projectPart, const Sections& sections);
// The same from the sections' sizes alone.
using SectionSizes = std::array<qint64, kSectionCount>;
QByteArray BuildHead(int version, int projectId, const QByteArray& projectPart, const SectionSizes& sizes);

struct ParsedFile {
  int version = 0;
  int projectId = 0;
  QByteArray projectPart;
  Sections sections;
};

// 0 when the file is whole; 9144 for a wrong magic; 9011 for any other
// damage (short file, a section outside the file or over its limit, broken
// records, a label running past its section, a parameter length that
// differs from its section). `out` is only filled on 0.
int ParseFile(const QByteArray& bytes, ParsedFile& out);

// The same checks; the sections are not copied but read `bytes` in place,
// so they are valid only while `bytes` lives unchanged.
int ParseFileInPlace(const QByteArray& bytes, ParsedFile& out);

// Stages a failure of the write for tests: called with the open temporary
// file's path just before it is committed; returning 0 makes the write fail.
using WriteHook = std::function<int(const QString&)>;
void SetWriteHookForTesting(WriteHook hook);
// Lets tests look at every file written: called with the path after a
// write was committed.
using WrittenHook = std::function<void(const QString&)>;
void SetWrittenHookForTesting(WrittenHook hook);

// Writes `bytes` to a temporary file in the folder of `path` and renames it
// over `path`. 0 on success; 9020 when no temporary file can be made; 9021
// when writing, flushing or renaming fails. On failure the old file is
// untouched and no temporary file remains.
int WriteWhole(const QString& path, const QByteArray& bytes);
// The same for a file that `body` writes to the open temporary file; it
// answers 0 when it could not write everything.
int WriteWhole(const QString& path, const std::function<int(QIODevice&)>& body);

// Hands what was written to `out` so far to the disk in the background when
// `out` is a file on a system that can (Linux); nothing else. A writer of a
// large file calls it after each chunk, so that the flush to disk at the
// commit finds most of the file written already. It changes neither what is
// written nor when the write counts as done.
void StartWriteBack(QIODevice& out);

// Little-endian int32 helpers over a buffer (bounds are the caller's).
void PutInt32(QByteArray& buffer, int offset, int value);
int GetInt32(const QByteArray& buffer, int offset);

}  // namespace kv::projfile
