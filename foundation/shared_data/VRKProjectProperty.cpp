/*
 * Translates the project record to and from its fixed-size binary image. MakeBin and ParsingBin
 * use the same table of offsets and widths, so a field is placed and found through one definition.
 * Every field is addressed by its offset, not by the order of the calls. Changing an offset or
 * width would make images already stored in project files read wrongly.
 */
#include "foundation/shared_data/VRKProjectProperty.h"

#include "platform/record.h"

namespace {

// Offsets and widths of the image's fields.
constexpr int kVersion = 0, kVersionWidth = 128;
// Each offset is the previous offset plus the previous width, here 0 + 128, and the next is 128 +
// 512 = 640.
constexpr int kPathName = 128, kPathNameWidth = 512;
constexpr int kFileName = 640, kFileNameWidth = 128;
constexpr int kSeriesCode = 768;
constexpr int kTypeCode = 772;
constexpr int kSeriesName = 776, kSeriesNameWidth = 32;
constexpr int kTypeName = 808, kTypeNameWidth = 32;
constexpr int kDeviceInfoPath = 840, kDeviceInfoPathWidth = 128;
constexpr int kWrittenDate = 968, kWrittenDateWidth = CVRKProjectProperty::kWrittenDateBytes;
constexpr int kWriter = 988, kWriterWidth = CVRKProjectProperty::kWriterBytes;
constexpr int kCompany = 1020, kCompanyWidth = CVRKProjectProperty::kCompanyBytes;
constexpr int kComment = 1052, kCommentWidth = CVRKProjectProperty::kCommentBytes;
constexpr int kTitle = 1094, kTitleWidth = CVRKProjectProperty::kTitleBytes;
// The 42-byte comment field puts this number at 1094 + 32 = 1126, which is no multiple of 4. The
// image is packed, so a plain struct with default alignment would not match it.
constexpr int kLanguage = 1126;
constexpr int kSpare = 1130, kSpareWidth = 252;

// Proves only that the last field ends at the image size, 1130 + 252 = 1382; gaps or overlaps
// between earlier fields have to be checked by hand.
static_assert(kSpare + kSpareWidth == CVRKProjectProperty::kImageSize);

}  // namespace

int CVRKProjectProperty::MakeBin(QByteArray& buffer) const {
  kv::RecordWriter w(kImageSize);
  w.setText(kVersion, kVersionWidth, version);
  w.setText(kPathName, kPathNameWidth, pathName);
  w.setText(kFileName, kFileNameWidth, fileName);
  w.setI32(kSeriesCode, seriesCode);
  w.setI32(kTypeCode, typeCode);
  w.setText(kSeriesName, kSeriesNameWidth, seriesName);
  w.setText(kTypeName, kTypeNameWidth, typeName);
  w.setText(kDeviceInfoPath, kDeviceInfoPathWidth, deviceInfoPath);
  w.setText(kWrittenDate, kWrittenDateWidth, writtenDate);
  w.setText(kWriter, kWriterWidth, writer);
  w.setText(kCompany, kCompanyWidth, company);
  w.setText(kComment, kCommentWidth, comment);
  w.setText(kTitle, kTitleWidth, title);
  w.setI32(kLanguage, language);
  w.setText(kSpare, kSpareWidth, spare);
  buffer = w.bytes();
  return kImageSize;
}

int CVRKProjectProperty::ParsingBin(QByteArrayView buffer) {
  // Tested before the first assignment, so a refused buffer cannot leave the record half replaced.
  // Bytes beyond the image are left out by first().
  if (buffer.size() < kImageSize) return 0;
  kv::RecordReader r(buffer.first(kImageSize));
  version = r.text(kVersion, kVersionWidth);
  pathName = r.text(kPathName, kPathNameWidth);
  fileName = r.text(kFileName, kFileNameWidth);
  seriesCode = r.i32(kSeriesCode);
  typeCode = r.i32(kTypeCode);
  seriesName = r.text(kSeriesName, kSeriesNameWidth);
  typeName = r.text(kTypeName, kTypeNameWidth);
  deviceInfoPath = r.text(kDeviceInfoPath, kDeviceInfoPathWidth);
  writtenDate = r.text(kWrittenDate, kWrittenDateWidth);
  writer = r.text(kWriter, kWriterWidth);
  company = r.text(kCompany, kCompanyWidth);
  comment = r.text(kComment, kCommentWidth);
  title = r.text(kTitle, kTitleWidth);
  language = r.i32(kLanguage);
  spare = r.text(kSpare, kSpareWidth);
  return kImageSize;
}

int CVRKProjectProperty::GetSize() const {
  QByteArray scratch;
  // Builds a complete image just to return its size, so repeated calls cost more than reading
  // kImageSize.
  return MakeBin(scratch);
}
