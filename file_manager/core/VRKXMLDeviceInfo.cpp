/*
 * Turns the flattened lines of a device description into fields and list entries of a
 * CVRKDeviceConfig. The caller sets the target first; OpenFile then loads the lines and hands over
 * to Splite, which remembers the current section and passes each data line to that section's
 * reader. The readers write straight into the target and report failure by returning 0, which
 * stops the whole pass. Those that build list entries add an entry only once all its values are
 * present.
 */
#include "file_manager/core/VRKXMLDeviceInfo.h"

#include <array>
#include <memory>

#include "file_manager/core/DescriptionLines.h"
#include "file_manager/core/VRKFileManagerPaths.h"
#include "foundation/shared_data/VRKDeviceConfig.h"

namespace {

// The states of Splite. The numbers only tell the sections apart; they do not come from the file.
enum Section {
  kNoSection = 0,
  kProgramDefinition = 1,
  kDllInfo = 2,
  kBitDefinition = 3,
  kWordDefinition = 4,
  kDeviceInfo = 5,
  kDeviceLists = 6,
  kUsedDeviceView = 7,
  kDeviceDefinition = 8,
  kDeviceUBUWRange = 9,
  kFirmwareDownload = 10,
};

// Pairs a word to look for in a line with the section it opens.
struct SectionWord {
  const char* word;
  Section section;
};

// Tested in this order: the first word a line contains names its section.
constexpr std::array<SectionWord, 10> kSectionWords{{
    {"PROGRAM_DEFINITION", kProgramDefinition},
    {"DLL_INFO", kDllInfo},
    {"BIT_DEFINITION", kBitDefinition},
    {"WORD_DEFINITION", kWordDefinition},
    {"DEVICE_INFO", kDeviceInfo},
    {"DEVICE_LISTS", kDeviceLists},
    {"USED_DEVICE_VIEW", kUsedDeviceView},
    {"DEVICE_DEFINITION", kDeviceDefinition},
    {"DEVICE_UBUW_RANGE", kDeviceUBUWRange},
    {"FIRMWARE_DOWNLOAD", kFirmwareDownload},
}};

// Case-sensitive, and it looks at the whole line, attribute values included.
bool contains(const QString& line, const char* word) { return line.contains(QLatin1String(word)); }

}  // namespace

int CVRKXMLDeviceInfo::Open(int seriesCode, int typeCode) {
  return OpenFile(VRKFileManagerPaths::DescriptionFile(seriesCode, typeCode, QStringLiteral("deviceinfo.xml")));
}

int CVRKXMLDeviceInfo::OpenFile(const QString& path) {
  // Tested before loading, so a missing target gives 0 without touching the file or showing a
  // loading message.
  if (deviceConfig == nullptr) return 0;
  if (!description::Load(*this, path)) return 0;
  return Splite();
}

int CVRKXMLDeviceInfo::Splite() {
  Section section = kNoSection;
  for (const CListElement& element : elements) {
    const QString& text = element.text;
    // Tested before the section words, so a line that holds both KIND and a section word is data
    // and does not change the section.
    if (contains(text, "KIND")) {
      // Starts at 1 so that data lines of sections without a reader count as read.
      int ok = 1;
      // Every section is listed and there is no default, so a compiler that checks enum switches
      // can point out a new section that has no case.
      switch (section) {
        case kProgramDefinition: ok = SpliteProgramDefinition(text); break;
        case kDllInfo: ok = SpliteDLLInformation(text); break;
        case kDeviceInfo: ok = SpliteDeviceInfo(text); break;
        case kDeviceLists: ok = SpliteDeviceLists(text); break;
        case kUsedDeviceView: ok = SpliteUsedDeviceView(text); break;
        // Despite the similar names, these lines go to SpliteDeviceInfoDefinition;
        // SpliteDeviceDefinition stores nothing.
        case kDeviceDefinition: ok = SpliteDeviceInfoDefinition(text); break;
        case kDeviceUBUWRange: ok = SpliteDeviceUBUWRange(text); break;
        case kFirmwareDownload: ok = SpliteFirmwareDownloadIndex(text); break;
        case kNoSection:
        case kBitDefinition:
        case kWordDefinition: break;
      }
      if (!ok) return 0;
      continue;
    }
    // A line without any section word leaves the section as it is, so data lines after it still go
    // to the same reader.
    for (const SectionWord& entry : kSectionWords) {
      if (contains(text, entry.word)) {
        section = entry.section;
        break;
      }
    }
  }
  return 1;
}

int CVRKXMLDeviceInfo::SpliteProgramDefinition(const QString& text) {
  int* field = nullptr;
  if (contains(text, "PROGRAM_STEPS")) {
    field = &deviceConfig->programSteps;
  } else if (contains(text, "FUNCTION_CONTROLS")) {
    field = &deviceConfig->functionControls;
  } else {
    return 1;
  }
  // Reached only with field set, because lines with neither word have already returned.
  QString value;
  if (!description::Values(text).next(value)) return 0;
  *field = description::decimal(value);
  return 1;
}

int CVRKXMLDeviceInfo::SpliteDLLInformation(const QString& text) {
  // Stricter than the program definition: a data line without this word fails and ends the load.
  if (!contains(text, "PARAMETER_DLL")) return 0;
  QString value;
  if (!description::Values(text).next(value)) return 0;
  deviceConfig->parameterDll = value;
  return 1;
}

int CVRKXMLDeviceInfo::SpliteDeviceInfo(const QString& text) {
  CVRKDeviceConfig& c = *deviceConfig;
  // Ties each word to the address of its field in the current target, so the table has to be built
  // on each call.
  const std::array<std::pair<const char*, int*>, 9> words{{
      {"UNKNOWN_BIT_DEVICE", &c.unknownBitCode},
      {"UNKNOWN_WORD_DEVICE", &c.unknownWordCode},
      {"VIRTUAL_BIT_DEVICE", &c.virtualBitCode},
      {"VIRTUAL_WORD_DEVICE", &c.virtualWordCode},
      {"INDEX_REGISTER_DEVICE", &c.indexRegisterCode},
      {"SPECIAL_FLAG_BIT_DEVICE", &c.specialFlagBitCode},
      {"SPECIAL_FLAG_WORD_DEVICE", &c.specialFlagWordCode},
      {"GP_UB_DEVICE", &c.gpUBCode},
      {"GP_UW_DEVICE", &c.gpUWCode},
  }};
  // The first match returns, so one line fills at most one field and the order of the table
  // decides between several words.
  for (const auto& [word, field] : words) {
    if (!contains(text, word)) continue;
    QString value;
    if (!description::Values(text).next(value)) return 0;
    description::hexByte(value, *field);
    return 1;
  }
  return 1;
}

int CVRKXMLDeviceInfo::SpliteDeviceLists(const QString& text) {
  description::Values values(text);
  QString symbol, number, first, second;
  // The tests run from left to right and stop at the first missing value, so the values are taken
  // in line order and nothing is added for a short line. An attribute with an empty value has no
  // quotes in the flattened line and so does not count as a value.
  if (!values.next(symbol) || !values.next(number) || !values.next(first) || !values.next(second)) return 0;
  // Example: the values 'X' '10' '0041' 'XX' give symbol X, number 10 and firstCode 0x41 (65),
  // while secondCode keeps the value it was constructed with.
  auto entry = std::make_unique<CVRKDeviceSymbol>();
  entry->symbol = symbol;
  entry->number = description::decimal(number);
  description::hexWord(first, entry->firstCode);
  description::hexWord(second, entry->secondCode);
  deviceConfig->deviceSymbols.push_back(std::move(entry));
  return 1;
}

int CVRKXMLDeviceInfo::SpliteUsedDeviceView(const QString& text) {
  description::Values values(text);
  QString name, first, second, flag, firstNumber, secondNumber;
  if (!values.next(name) || !values.next(first) || !values.next(second) || !values.next(flag) ||
      !values.next(firstNumber) || !values.next(secondNumber)) {
    return 0;
  }
  auto entry = std::make_unique<CVRKUsedDeviceViewInfo>();
  entry->name = name;
  description::hexByte(first, entry->firstCode);
  description::hexByte(second, entry->secondCode);
  // Upper case here, unlike the flags of a device definition: "true" in this place gives 0.
  entry->flag = flag == QLatin1String("TRUE") ? 1 : 0;
  entry->firstNumber = description::decimal(firstNumber);
  entry->secondNumber = description::decimal(secondNumber);
  deviceConfig->usedDeviceViews.push_back(std::move(entry));
  return 1;
}

int CVRKXMLDeviceInfo::SpliteDeviceInfoDefinition(const QString& text) {
  // Filled in place through the pointers in the table below. An early return frees it, so no
  // half-read group reaches the configuration.
  auto entry = std::make_unique<CXMLDeviceInfo>();
  CXMLDeviceInfo& d = *entry;
  enum Kind { kText, kFlag, kHexByte, kDecimal };
  // Exactly one of text and number is set, and it must fit kind: the switch below dereferences it
  // without a test.
  struct Key {
    const char* name;
    Kind kind;
    QString* text;
    int* number;
  };
  // The count must follow the rows. A count larger than the number of rows would leave zeroed keys
  // with null pointers at the end.
  const std::array<Key, 27> keys{{
      {"comment", kText, &d.comment, nullptr},
      {"wordUsed", kFlag, nullptr, &d.wordUsed},
      {"wordSymbol", kText, &d.wordSymbol, nullptr},
      {"wordCode", kHexByte, nullptr, &d.wordCode},
      {"bitUsed", kFlag, nullptr, &d.bitUsed},
      {"bitSymbol", kText, &d.bitSymbol, nullptr},
      {"bitCode", kHexByte, nullptr, &d.bitCode},
      {"gpdevice", kFlag, nullptr, &d.gpdevice},
      {"tcDevice", kFlag, nullptr, &d.tcDevice},
      {"plcdevice", kFlag, nullptr, &d.plcdevice},
      {"showUsedDevice", kFlag, nullptr, &d.showUsedDevice},
      {"usedDeviceName", kText, &d.usedDeviceName, nullptr},
      {"startAddr", kText, &d.startAddr, nullptr},
      {"endAddr", kText, &d.endAddr, nullptr},
      {"highLen", kDecimal, nullptr, &d.highLen},
      {"lowLen", kDecimal, nullptr, &d.lowLen},
      {"highMath", kDecimal, nullptr, &d.highMath},
      {"lowMath", kDecimal, nullptr, &d.lowMath},
      {"dotSymbol", kText, &d.dotSymbol, nullptr},
      {"changeUBUW", kFlag, nullptr, &d.changeUBUW},
      {"showMonitorSType", kFlag, nullptr, &d.showMonitorSType},
      {"startUWAddr", kDecimal, nullptr, &d.startUWAddr},
      {"endUWAddr", kDecimal, nullptr, &d.endUWAddr},
      {"startUBAddr", kDecimal, nullptr, &d.startUBAddr},
      {"endUBAddr", kDecimal, nullptr, &d.endUBAddr},
      {"directWordAddr", kDecimal, nullptr, &d.directWordAddr},
      {"directBitAddr", kDecimal, nullptr, &d.directBitAddr},
  }};
  // Values are found by attribute name, so their order in the line does not matter, but every key
  // is required: one missing attribute gives 0 and ends the load.
  for (const Key& key : keys) {
    QString value;
    if (!description::after(text, QLatin1String(key.name), value)) return 0;
    switch (key.kind) {
      case kText: *key.text = value; break;
      case kFlag: *key.number = value == QLatin1String("true") ? 1 : 0; break;
      case kHexByte: description::hexByte(value, *key.number); break;
      case kDecimal: *key.number = description::decimal(value); break;
    }
  }
  deviceConfig->deviceDefinitions.push_back(std::move(entry));
  return 1;
}

int CVRKXMLDeviceInfo::SpliteDeviceUBUWRange(const QString& text) {
  description::Values values(text);
  QString name, start, end, first, second;
  // All five values are required, and they are identified by position alone, so this order must
  // match the order in the file.
  if (!values.next(name) || !values.next(start) || !values.next(end) || !values.next(first) ||
      !values.next(second)) {
    return 0;
  }
  auto entry = std::make_unique<CVRKUBUWDeviceRange>();
  entry->name = name;
  entry->startAddr = description::decimal(start);
  entry->endAddr = description::decimal(end);
  description::hexByte(first, entry->firstCode);
  description::hexByte(second, entry->secondCode);
  deviceConfig->ubuwRanges.push_back(std::move(entry));
  return 1;
}

int CVRKXMLDeviceInfo::SpliteFirmwareDownloadIndex(const QString& text) {
  if (!contains(text, "FIRMWARE_INDEX")) return 0;
  QString address, offset;
  // Both values go into locals first, so a line that lacks one of them leaves both fields of the
  // configuration untouched.
  if (!description::after(text, QStringLiteral("address_value"), address) ||
      !description::after(text, QStringLiteral("offset"), offset)) {
    return 0;
  }
  // Single fields, not a list: a later FIRMWARE_INDEX line replaces what an earlier one stored.
  deviceConfig->firmwareAddress = address;
  deviceConfig->firmwareOffset = description::decimal(offset);
  return 1;
}

int CVRKXMLDeviceInfo::SpliteDeviceDefinition(const QString&) { return 1; }

int CVRKXMLDeviceInfo::SpliteWDeviceDefinition(const QString&) { return 1; }
