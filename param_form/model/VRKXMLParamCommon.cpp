/*
 * Turns the text lines of a module description into entries of a parameter model. One pass over
 * the loaded elements remembers the current section and hands each row to the matching Read
 * method, which takes the values by position through Row and NextQuotedValue and adds the result
 * to the model. Order in the file matters: a version row looks its module up in the model at the
 * moment it is read, so the module row has to come first.
 */
#include "param_form/model/VRKXMLParamCommon.h"

#include <memory>

#include "VRKParamData.h"
#include "file_manager/core/VRKFileManagerPaths.h"
#include "foundation/device_map/VRKHexaConv.h"
#include "foundation/messages/VRKMessageStr.h"
#include "param_form/model/ParamFormFiles.h"
#include "platform/codepage.h"

namespace {

enum Section { kNone, kModules, kVersions, kTags, kLatches, kFilters };

// The section a line starts, or kNone when it is a row.
Section SectionOf(const QString& line) {
  // Words are matched anywhere in the line and with exact case; if a line holds two of them, the
  // earlier table entry wins.
  static const struct {
    const char* word;
    Section section;
  } kWords[] = {{"MODULE_DATABASE", kModules},
                {"VERSION_DATABASE", kVersions},
                {"TAG_DATABASE", kTags},
                {"RATCH_DEVICE_RANGE_SETTING", kLatches},
                {"DEFAULT_FILTER_SETTING", kFilters}};
  for (const auto& entry : kWords)
    if (line.contains(QLatin1String(entry.word))) return entry.section;
  return kNone;
}

// An option file name from the description becomes part of a path: only a
// bare file name is taken.
bool IsBareFileName(const QString& name) {
  return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
         !name.contains(QLatin1String(".."));
}

// The values of one row, taken in order; false as soon as one is missing.
class Row {
 public:
  explicit Row(const QString& line) : line_(line) {}
  bool next(QString& value) {
    // A failed read leaves position_ at -1, so later calls fail too instead of starting again at
    // the beginning of the line.
    if (position_ < 0) return false;
    position_ = ::NextQuotedValue(line_, position_, value);
    return position_ >= 0;
  }

 private:
  // Held by reference: the string must outlive the Row, which rules out building one from a
  // temporary.
  const QString& line_;
  int position_ = 0;
};

}  // namespace

int NextQuotedValue(const QString& line, int start, QString& value) {
  // The value is read into a local first, so the caller's string is untouched when nothing
  // complete follows.
  QString raw;
  const int next = GetData(line, start, raw);
  if (next < 0) return -1;
  value = WideFromMultiByte(MultiByteFromWide(raw));
  return next;
}

QString CVRKXMLParamCommon::StoredIOFile(int seriesCode, int typeCode, const QString& fileName) {
  return VRKFileManagerPaths::DescriptionFolder(seriesCode, typeCode) + QLatin1Char('\\') + fileName;
}

int CVRKXMLParamCommon::LoadXMLData() {
  return LoadXMLDataFile(
      VRKFileManagerPaths::DescriptionFile(seriesCode_, typeCode_, QStringLiteral("moduleinfo.xml")));
}

int CVRKXMLParamCommon::LoadXMLDataFile(const QString& path) {
  // Tested before the file is opened, which is why a missing model gives no message.
  if (paramData_ == nullptr) return 0;
  if (!param_form::LoadDescriptionFile(*this, path)) return 0;

  Section section = kNone;
  for (const CListElement& element : elements) {
    const Section starts = SectionOf(element.text);
    if (starts != kNone) {
      section = starts;
      // A line that starts a section is never read as a row, even if it carries quoted values.
      continue;
    }
    switch (section) {
      case kModules: ReadModuleRow(element.text); break;
      case kVersions: ReadVersionRow(element.text); break;
      case kLatches: ReadLatchRow(element.text); break;
      case kFilters: ReadFilterRow(element.text); break;
      case kTags:  // read and not kept
      case kNone:  // before the first section
        break;
    }
  }
  return 1;
}

void CVRKXMLParamCommon::ReadModuleRow(const QString& text) {
  Row row(text);
  QString code, name;
  // The || chain stops at the first missing value, so the order of the calls is the order of the
  // values in the row.
  if (!row.next(code) || !row.next(name)) return;
  paramData_->AddModule(std::make_unique<CVRKModuleInfo>(CVRKHexaConv().HexaAsciiToByte(code), name));
}

void CVRKXMLParamCommon::ReadVersionRow(const QString& text) {
  Row row(text);
  QString code, word, name, capability, file;
  if (!row.next(code) || !row.next(word) || !row.next(name) || !row.next(capability) || !row.next(file)) return;
  if (!IsBareFileName(file)) return;
  const CVRKHexaConv hex;
  const int moduleCode = hex.HexaAsciiToByte(code);
  CVRKModuleInfo* module = paramData_->GetModule(moduleCode);
  // The version is built only after its module is found, since the module takes ownership of it
  // below.
  if (module == nullptr) return;
  auto version = std::make_unique<CVRKVersionInfo>();
  version->SetModuleCode(moduleCode);
  version->SetVersion(hex.HexaAsciiToWord(word));
  version->SetName(name);
  version->SetCapability(hex.HexaAsciiToWord(capability));
  version->SetIOFile(StoredIOFile(seriesCode_, typeCode_, file));
  module->AddVersion(std::move(version));
}

void CVRKXMLParamCommon::ReadLatchRow(const QString& text) {
  Row row(text);
  QString code, name, first, last;
  if (!row.next(code) || !row.next(name) || !row.next(first) || !row.next(last)) return;
  const CVRKHexaConv hex;
  // The code is hex but the range is decimal: "C0", "D", "5000", "9999" gives code 192 with the
  // range 5000 to 9999.
  paramData_->AddTag(CVRKParamData::kLatchTags,
                     std::make_unique<CVRKTagInfo>(hex.HexaAsciiToByte(code), name, 0, hex.AsciiToInt32(first),
                                                   hex.AsciiToInt32(last)));
}

void CVRKXMLParamCommon::ReadFilterRow(const QString& text) {
  Row row(text);
  QString code, name;
  if (!row.next(code) || !row.next(name)) return;
  // Filters carry only a code and a name, so the tag's value is set to 0: "02", "5 ms" becomes
  // code 2, value 0.
  paramData_->AddTag(CVRKParamData::kFilterTags,
                     std::make_unique<CVRKTagInfo>(CVRKHexaConv().HexaAsciiToByte(code), name, 0));
}
