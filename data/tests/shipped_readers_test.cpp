// The shipped files read by the program's own readers, as the program reads
// them: the message catalogue, the controller list and every listed type's
// description, and a device map built from each description the way the main
// program builds one for a project. Any message box fails these tests.

#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#include <algorithm>
#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "data/tests/shipped_files.h"
#include "dialogs/debug/core/VRKDebugMessages.h"
#include "dialogs/online/core/VRKOnlineMessages.h"
#include "dialogs/user_dialog/core/VRKUserDialogMessages.h"
#include "file_manager/core/VRKFileDialog.h"
#include "file_manager/core/VRKFileManagerCore.h"
#include "file_manager/core/VRKFileManagerMessages.h"
#include "file_manager/core/VRKPLCSeriesType.h"
#include "file_manager/core/VRKProjectInfo.h"
#include "file_manager/testing/project_device_map.h"
#include "foundation/app_command/VRKAppCommand.h"
#include "foundation/app_command/VRKAppCommandMessages.h"
#include "foundation/app_command/VRKAppCommandTable.h"
#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/device_map/VRKUsedDeviceEntity.h"
#include "foundation/messages/VRKMessageMessages.h"
#include "foundation/messages/VRKMessageStr.h"
#include "foundation/shared_data/VRKDeviceConfig.h"
#include "foundation/shared_data/VRKManyUseManager.h"
#include "foundation/shared_data/WordArray.h"
#include "ladder_editor/mnemonic/VRKTovicLadderEditorMessages.h"
#include "main/project/VRKKelvarionMessages.h"
#include "param_form/model/VRKTovicPlcParamFormMessages.h"
#include "platform/paths.h"
#include "platform/testing/test_support.h"

namespace {

using shipped::Element;
using shipped::ProgramDir;
using shipped::Read;
using shipped::Section;

// ---------------------------------------------------------------------------
// Message numbers

// Every numbered message the code names, by library: the kAll array of each
// library's include/*Messages.h. A library that gets such a header adds its
// array here.
std::vector<std::pair<const char*, std::vector<int>>> NumbersInUse() {
  std::vector<std::pair<const char*, std::vector<int>>> libraries;
  // The lambda is generic so that it takes number arrays of different types and lengths; each is
  // copied into a plain vector of int.
  const auto add = [&libraries](const char* library, const auto& numbers) {
    libraries.emplace_back(library, std::vector<int>(numbers.begin(), numbers.end()));
  };
  add("VRKMessage", VRKMessageMessages::kAll);
  add("VRKFileManager", VRKFileManagerMessages::kAll);
  add("VRKAppCommandManager", VRKAppCommandMessages::kAll);
  add("VRKTovicPlcParamForm", VRKTovicPlcParamFormMessages::kAll);
  // One library may appear several times, once per array. The name only labels failures, so the
  // entries need no merging, and a number found in two arrays is simply checked twice.
  add("VRKTovicLadderEditor", VRKTovicLadderEditorMessages::kAll);
  add("VRKTovicLadderEditor", VRKTovicLadderEditorMessages::kCellPropertyDialogs);
  add("VRKTovicLadderEditor", VRKTovicLadderEditorMessages::kUserFunctionDialogs);
  add("VRKTovicLadderEditor", VRKTovicLadderEditorMessages::kCellInput);
  add("VRKTovicLadderEditor", VRKTovicLadderEditorMessages::kLineEdit);
  add("VRKTovicLadderEditor", VRKTovicLadderEditorMessages::kMoves);
  add("VRKTovicLadderEditor", VRKTovicLadderEditorMessages::kNmemonicEditing);
  add("VRKTovicLadderEditor", VRKTovicLadderEditorMessages::kOnlineDebug);
  add("VRKTovicLadderEditor", VRKTovicLadderEditorMessages::kFindReplace);
  add("VRKTovicLadderEditor", VRKTovicLadderEditorMessages::kLadderCommands);
  add("VRKDebug", VRKDebugMessages::kAll);
  add("VRKDebug", VRKDebugMessages::kTriggerChartAll);
  add("VRKKelvarion", VRKKelvarionMessages::kAll);
  add("VRKUserDialog", VRKUserDialogMessages::kAll);
  add("VRKOnline", VRKOnlineMessages::kAll);
  return libraries;
}

// Messages that a library fills in with values, and how many.
const QMap<int, int>& FormatArguments() {
  // A number that is not listed here yields 0 from value(), which means its text must hold no
  // placeholder at all. A message that gains or loses a %s therefore needs its count changed here
  // too.
  static const QMap<int, int> arguments{{VRKFileManagerMessages::kFileExists, 1},
                                        {VRKTovicPlcParamFormMessages::kImageTooLong, 1},
                                        {VRKTovicPlcParamFormMessages::kPatternTooLong, 1},
                                        {VRKTovicLadderEditorMessages::kInstructionNotDrawable, 1},
                                        {VRKTovicLadderEditorMessages::kLibraryNotWritten, 1},
                                        {VRKTovicLadderEditorMessages::kReplacedInstructionInvalid, 2},
                                        {VRKDebugMessages::kChangeValue, 2},
                                        {VRKKelvarionMessages::kSaveModifiedProject, 1},
                                        {VRKKelvarionMessages::kMotionInstructionUsed, 1}};
  return arguments;
}

TEST(ShippedCatalogue, HoldsEveryNumberTheCodeUses) {
  // The test stops at once if the lookup points at another catalogue, since the results below
  // would then say nothing about the shipped one.
  ASSERT_EQ(CVRKMessageStr::CataloguePath(), kv::resolvePath(ProgramDir() + QStringLiteral("XML/VRKMSG_ENG.XML")))
      << "the installed catalogue, not a test one";
  const CVRKMessageStr catalogue;

  QString caption;
  ASSERT_TRUE(catalogue.VRKGetMessage(caption, VRKMessageMessages::kCaption));
  EXPECT_EQ(caption, QStringLiteral("Kelvarion"));

  // Matches a percent sign with whatever character follows it, so that "%d" or "%%" is caught as
  // well and then fails the comparison with a list of "%s".
  static const QRegularExpression kConversion(QStringLiteral("%."));
  for (const auto& [library, numbers] : NumbersInUse()) {
    for (int number : numbers) {
      SCOPED_TRACE(std::string(library) + " " + std::to_string(number));
      QString text;
      ASSERT_TRUE(catalogue.VRKGetMessage(text, number));
      EXPECT_FALSE(text.trimmed().isEmpty());
      // A line break is written \n; anything else after a backslash is a slip.
      EXPECT_FALSE(text.contains(QLatin1Char('\\'))) << text.toStdString();
      // Exactly the placeholders the code fills in.
      QStringList conversions;
      // Collects the placeholders in order. A text like "%s became %s" gives two entries and
      // equals the expected list only if FormatArguments() says 2 for its number.
      for (auto it = kConversion.globalMatch(text); it.hasNext();) conversions << it.next().captured();
      EXPECT_EQ(conversions, QStringList(FormatArguments().value(number), QStringLiteral("%s")))
          << text.toStdString();
    }
  }
}

// Goes through the raw XML instead of the catalogue class, because an entry the lookup cannot
// match would not show up there.
TEST(ShippedCatalogue, EveryEntryCanBeFound) {
  // The lookup matches the ID text exactly, so "0100" or an attribute "id"
  // would hide a message.
  QFile file(ProgramDir() + QStringLiteral("XML/VRKMSG_ENG.XML"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QXmlStreamReader xml(&file);
  QSet<QString> ids;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    for (const QXmlStreamAttribute& attribute : xml.attributes()) {
      const QString name = attribute.name().toString();
      // The comparison ignores case on purpose: an attribute written "id" is picked up here and
      // then fails the exact comparison below instead of being passed over.
      if (name.compare(QLatin1String("ID"), Qt::CaseInsensitive) != 0) continue;
      const QString id = attribute.value().toString();
      SCOPED_TRACE(id.toStdString());
      EXPECT_EQ(name, QStringLiteral("ID"));
      bool number = false;
      // Converting to a number and back must give the same text: "0100" becomes 100 and then
      // "100", which differs. This line also sets the flag that the next one checks, so the two
      // must stay in this order.
      EXPECT_EQ(QString::number(id.toInt(&number)), id);
      EXPECT_TRUE(number);
      EXPECT_FALSE(ids.contains(id)) << "twice";
      ids.insert(id);
      // Moves the reader on to the element's end tag. A child element inside the message raises a
      // reader error, which ends the loop and is reported by the hasError() check after it.
      EXPECT_FALSE(xml.readElementText().trimmed().isEmpty());
    }
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  // Keeps the test from passing on a file in which the loop found no entries.
  EXPECT_TRUE(ids.contains(QStringLiteral("100")));
}

TEST(ShippedCatalogue, BoxesShowTheTextsWithTheirLineBreaksAndFilledInValues) {
  kv::testing::ScopedMessageBoxes boxes;
  // No answer is queued for this first box, and the call is expected to return Ok. It becomes
  // entry 0 of the recorded boxes.
  EXPECT_EQ(CVRKMessageStr().VRKMessageBox(VRKFileManagerMessages::kFileNotRead, VRKMessageMessages::kCaption),
            static_cast<int>(kv::Answer::Ok));

  // The save dialog asks before it replaces a file, with the file's name.
  kv::testing::ProgramTempDir folder;
  // Opening for writing creates the file, and empty is enough: the dialog below only has to find
  // that a file of this name exists.
  QFile existing(folder.filePath(QStringLiteral("plant.kvp")));
  ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  existing.close();
  CVRKFileDialog save(0, QStringLiteral("kvp"), QString(), 0, QStringLiteral("Project File (*.kvp)|*.kvp||"));
  // The answer has to be queued before the call that shows the box, because the call returns only
  // once the box is answered.
  boxes.answer(kv::Answer::Yes);
  // The name is passed without an extension and with a capital P, yet the box must name the
  // existing plant.kvp. This covers the added extension and the spelling of the name in one step.
  // Yes to the question lets the dialog accept the name, hence 1.
  EXPECT_EQ(save.OnFileNameOK(folder.filePath(QStringLiteral("Plant"))), 1);

  // Exactly two boxes, one from each call above. The test stops otherwise, since both entries are
  // indexed below.
  ASSERT_EQ(boxes.shown().size(), 2u);
  QString text;
  ASSERT_TRUE(CVRKMessageStr().VRKGetMessage(text, VRKFileManagerMessages::kFileNotRead));
  EXPECT_EQ(boxes.shown()[0].text, text);
  EXPECT_EQ(boxes.shown()[0].caption, QStringLiteral("Kelvarion"));
  // The catalogue's line breaks must arrive as carriage return plus line feed. As the box text was
  // just compared with this text, the check holds for the box too.
  EXPECT_TRUE(text.contains(QStringLiteral("\r\n")));
  EXPECT_TRUE(boxes.shown()[1].text.startsWith(QStringLiteral("plant.kvp ")));
  // No percent sign may remain, which shows that the placeholder was replaced and not merely
  // preceded by the name.
  EXPECT_FALSE(boxes.shown()[1].text.contains(QLatin1Char('%')));
  EXPECT_EQ(boxes.shown()[1].buttons, kv::Buttons::YesNoCancel);
}

// ---------------------------------------------------------------------------
// Controller list and descriptions through the program's readers

// A type as the program's own controller-list reader gives it.
using ListedType = shipped::ControllerType;

std::vector<ListedType> ReadControllerList() {
  CVRKPLCSeriesType list;
  // EXPECT is used because ASSERT works only in functions that return void. After a failed load
  // the function still returns whatever the list holds, so callers that need entries check for an
  // empty result themselves.
  EXPECT_EQ(list.LoadSeriesTypeList(CVRKPLCSeriesType::DefaultListPath()), 1);
  std::vector<ListedType> types;
  for (const auto& type : list.GetTypeList()) types.push_back({type->seriesCode, type->typeCode, type->name});
  return types;
}

// The description of one type as the project functions load it.
std::unique_ptr<CVRKProjectInfo> LoadDescription(const ListedType& type) {
  // The object is returned even when loading fails; the failure is recorded, but the caller still
  // gets a valid pointer to an incompletely filled project.
  auto info = std::make_unique<CVRKProjectInfo>();
  EXPECT_EQ(FileMGR_ProjectCreate(info.get(), type.series, type.type), 1) << type.folder().toStdString();
  return info;
}

TEST(ShippedReaders, ControllerListReadsBothSeriesAndEveryType) {
  CVRKPLCSeriesType list;
  ASSERT_EQ(list.LoadSeriesTypeList(CVRKPLCSeriesType::DefaultListPath()), 1);
  // Keyed by code, so the comparison after the loop covers the codes and names but not the order
  // of the list. The expected keys 130 and 138 are 0x82 and 0x8A, the series codes ControllerType
  // uses.
  QMap<int, QString> series;
  for (const auto& entry : list.GetSeriesList()) {
    EXPECT_EQ(entry->valid, 1) << entry->line.toStdString();
    series.insert(entry->code, entry->name);
  }
  EXPECT_EQ(series, (QMap<int, QString>{{130, QStringLiteral("S Series")}, {138, QStringLiteral("A Series")}}));

  // The same types, in the same order, as the file lists.
  QStringList read, listed;
  // Each type becomes one text with decimal codes, so type 0x41 of series 0x82 starts with
  // "130/65/". Comparing the two string lists then checks number, order and content at once, and a
  // failure shows readable entries.
  for (const auto& type : list.GetTypeList()) {
    EXPECT_EQ(type->valid, 1) << type->line.toStdString();
    EXPECT_TRUE(series.contains(type->seriesCode)) << type->line.toStdString();
    read << QStringLiteral("%1/%2/%3").arg(type->seriesCode).arg(type->typeCode).arg(type->name);
  }
  // This side comes from the plain XML reader, so the two lists are produced by separate parsing
  // code.
  for (const shipped::ControllerType& type : shipped::ListedTypes())
    listed << QStringLiteral("%1/%2/%3").arg(type.series).arg(type.type).arg(type.name);
  EXPECT_EQ(read, listed);
}

// One DEVICE_DEFINITION entry against what the reader made of it.
void ExpectDefinitionRead(const Element& e, const CXMLDeviceInfo& d) {
  // These helpers apply the reading rules of Element: '' counts as empty, and a missing or
  // malformed decimal number as 0. Flags become 1 or 0 because the reader's fields are compared as
  // integers.
  const auto text = [&e](const char* key) { return e.value(QLatin1String(key)); };
  const auto number = [&e](const char* key) { return e.number(QLatin1String(key)); };
  const auto flag = [&e](const char* key) { return e.flag(QLatin1String(key)) ? 1 : 0; };
  EXPECT_EQ(d.comment, text("comment"));
  EXPECT_EQ(d.wordUsed, flag("wordUsed"));
  EXPECT_EQ(d.wordSymbol, text("wordSymbol"));
  // Codes are hexadecimal, and a text such as "XX" must have been read as -1, the value
  // Element::code() gives for no code.
  EXPECT_EQ(d.wordCode, e.code(QStringLiteral("wordCode")));
  EXPECT_EQ(d.bitUsed, flag("bitUsed"));
  EXPECT_EQ(d.bitSymbol, text("bitSymbol"));
  EXPECT_EQ(d.bitCode, e.code(QStringLiteral("bitCode")));
  EXPECT_EQ(d.gpdevice, flag("gpdevice"));
  EXPECT_EQ(d.tcDevice, flag("tcDevice"));
  EXPECT_EQ(d.plcdevice, flag("plcdevice"));
  EXPECT_EQ(d.showUsedDevice, flag("showUsedDevice"));
  EXPECT_EQ(d.usedDeviceName, text("usedDeviceName"));
  // The range ends are compared as text, leading zeros included. AddressShape needs them
  // unchanged, since it relies on their exact width.
  EXPECT_EQ(d.startAddr, text("startAddr"));
  EXPECT_EQ(d.endAddr, text("endAddr"));
  EXPECT_EQ(d.highLen, number("highLen"));
  EXPECT_EQ(d.lowLen, number("lowLen"));
  EXPECT_EQ(d.highMath, number("highMath"));
  EXPECT_EQ(d.lowMath, number("lowMath"));
  EXPECT_EQ(d.dotSymbol, text("dotSymbol"));
  EXPECT_EQ(d.changeUBUW, flag("changeUBUW"));
  EXPECT_EQ(d.showMonitorSType, flag("showMonitorSType"));
  EXPECT_EQ(d.startUWAddr, number("startUWAddr"));
  EXPECT_EQ(d.endUWAddr, number("endUWAddr"));
  EXPECT_EQ(d.startUBAddr, number("startUBAddr"));
  EXPECT_EQ(d.endUBAddr, number("endUBAddr"));
  EXPECT_EQ(d.directWordAddr, number("directWordAddr"));
  EXPECT_EQ(d.directBitAddr, number("directBitAddr"));
}

TEST(ShippedReaders, EveryListedTypesDescriptionLoadsCompletely) {
  const std::vector<ListedType> types = ReadControllerList();
  // An empty list would let the loop below pass without checking a single description.
  ASSERT_FALSE(types.empty());
  for (const ListedType& type : types) {
    SCOPED_TRACE(type.folder().toStdString());
    const std::unique_ptr<CVRKProjectInfo> info = LoadDescription(type);
    // Only a reference into the project object, so info has to live to the end of the loop body.
    const CVRKDeviceConfig& config = *info->deviceConfig;
    const std::vector<Element> description = Read(type.folder() + QStringLiteral("/deviceinfo.xml"));

    // Nothing of a file is left unread.
    const std::vector<Element> definitions = Section(description, "DEVICE_DEFINITION");
    // The sizes must agree before the loop pairs both lists by index; the order of the definitions
    // is thereby checked as well.
    ASSERT_EQ(config.deviceDefinitions.size(), definitions.size());
    for (size_t i = 0; i < definitions.size(); ++i) {
      SCOPED_TRACE(definitions[i].value(QStringLiteral("comment")).toStdString());
      ExpectDefinitionRead(definitions[i], *config.deviceDefinitions[i]);
    }
    // For these sections only the number of entries is compared, which shows that none was skipped
    // or read twice but not that the fields are right.
    EXPECT_EQ(config.deviceSymbols.size(), Section(description, "DEVICE_LISTS").size());
    EXPECT_EQ(config.ubuwRanges.size(), Section(description, "DEVICE_UBUW_RANGE").size());
    EXPECT_EQ(config.usedDeviceViews.size(), Section(description, "USED_DEVICE_VIEW").size());
    EXPECT_EQ(config.specialDevices.size(),
              Section(Read(type.folder() + QStringLiteral("/spdevices.xml")), "SPECIAL_DEVICE_ENTITY").size());
    // The instruction numbers are written in hex and compared in file order. They are kept as
    // 16-bit values like those of the project, wide enough for END with 0xFFFF.
    std::vector<quint16> listed;
    for (const Element& entry : Section(Read(type.folder() + QStringLiteral("/appcmd.xml")), "APP_COMMANDS"))
      listed.push_back(static_cast<quint16>(entry.code(QStringLiteral("id"))));
    EXPECT_EQ(info->appCommands, listed);

    // Program numbers are decimal, the special device codes hex.
    QMap<QString, int> values;
    // Both sections go into one map by item name, each with its own radix: the text "10" is stored
    // as 10 from PROGRAM_DEFINITION but as 16 from DEVICE_INFO. If an item stood in both, the
    // DEVICE_INFO value would win.
    for (const auto& [section, radix] : {std::pair{"PROGRAM_DEFINITION", 10}, std::pair{"DEVICE_INFO", 16}})
      for (const Element& entry : Section(description, section))
        values.insert(entry.value(QStringLiteral("item")),
                      entry.value(QStringLiteral("value")).toInt(nullptr, radix));
    // Needed beside the comparison that follows: values.value() gives 0 for an item the file does
    // not have, so an unread step count of 0 would match a missing one.
    EXPECT_GT(config.programSteps, 0);
    EXPECT_EQ(config.programSteps, values.value(QStringLiteral("PROGRAM_STEPS")));
    EXPECT_EQ(config.functionControls, values.value(QStringLiteral("FUNCTION_CONTROLS")));
    EXPECT_EQ(config.parameterDll, QStringLiteral("VRKTovicPlcParamForm"));
    EXPECT_EQ(config.virtualBitCode, values.value(QStringLiteral("VIRTUAL_BIT_DEVICE")));
    EXPECT_EQ(config.virtualWordCode, values.value(QStringLiteral("VIRTUAL_WORD_DEVICE")));
    EXPECT_EQ(config.unknownBitCode, values.value(QStringLiteral("UNKNOWN_BIT_DEVICE")));
    EXPECT_EQ(config.unknownWordCode, values.value(QStringLiteral("UNKNOWN_WORD_DEVICE")));
    EXPECT_EQ(config.indexRegisterCode, values.value(QStringLiteral("INDEX_REGISTER_DEVICE")));
    EXPECT_EQ(config.specialFlagBitCode, values.value(QStringLiteral("SPECIAL_FLAG_BIT_DEVICE")));
    EXPECT_EQ(config.specialFlagWordCode, values.value(QStringLiteral("SPECIAL_FLAG_WORD_DEVICE")));
    EXPECT_EQ(config.gpUBCode, values.value(QStringLiteral("GP_UB_DEVICE")));
    EXPECT_EQ(config.gpUWCode, values.value(QStringLiteral("GP_UW_DEVICE")));
    EXPECT_FALSE(config.firmwareAddress.isEmpty());
    EXPECT_GT(config.firmwareOffset, 0);
  }
}

// ---------------------------------------------------------------------------
// Device maps

using ShippedDeviceMap = kv::testing::ProjectDeviceMap;

// Address texts of one device kind, made from its definition alone.
class AddressShape {
 public:
  explicit AddressShape(const CXMLDeviceInfo& d)
      : highLen(d.highLen), highRadix(d.highMath), lowLen(d.lowLen), lowRadix(d.lowMath), dot(d.dotSymbol) {
    // The number of low parts in one high part is lowRadix to the power of lowLen: one hex digit
    // gives 16, two decimal digits give 100. Without low digits it stays 1, and an address is then
    // just its high part.
    for (int i = 0; i < lowLen; ++i) bitsPerHigh *= lowRadix;
  }

  // high is the part in front of the dot symbol, which also serves as the word address. low counts
  // the bits within it and stays below bitsPerHigh.
  struct Address {
    int high = 0;
    int low = 0;
  };

  // A range end as the definition writes it; false when it does not have
  // the definition's shape.
  bool Parse(const QString& text, Address& address) const {
    // The total length is checked first so that the high and low digits cannot overlap. With three
    // high digits, "." and one low digit, "012.F" has the required 5 characters and the dot at
    // index 3.
    if (text.size() != highLen + dot.size() + lowLen || text.mid(highLen, dot.size()) != dot) return false;
    bool highOk = false, lowOk = true;
    address.high = text.left(highLen).toInt(&highOk, highRadix);
    // lowOk starts as true because a kind without low digits has nothing to convert here. In the
    // example "012.F", with a decimal high part and a hex low part, this gives 15 beside a high
    // part of 12.
    address.low = lowLen > 0 ? text.right(lowLen).toInt(&lowOk, lowRadix) : 0;
    return highOk && lowOk;
  }

  QString WordText(int high) const { return Digits(high, highRadix, highLen); }
  QString BitText(const Address& a) const {
    // Without low digits the dot symbol is left out too, and the bit name has the same digits as
    // the word name.
    return lowLen > 0 ? WordText(a.high) + dot + Digits(a.low, lowRadix, lowLen) : WordText(a.high);
  }
  // The bit address as the device map counts it: high 12 and low 15 with 16 bits each give 12 * 16
  // + 15 = 207.
  int Linear(const Address& a) const { return a.high * bitsPerHigh + a.low; }
  // Carries into the high part after the last low value: 12 and 15 are followed by 13 and 0. With
  // bitsPerHigh at 1 each step raises the high part.
  Address NextBit(const Address& a) const {
    return a.low + 1 < bitsPerHigh ? Address{a.high, a.low + 1} : Address{a.high + 1, 0};
  }

 private:
  static QString Digits(int value, int radix, int width) {
    // QString::number() writes hex digits in lower case, hence toUpper(). Padding never cuts a
    // value, so one step past a four-digit 9999 becomes the five-digit "10000".
    return QString::number(value, radix).toUpper().rightJustified(width, QLatin1Char('0'));
  }

  int highLen, highRadix, lowLen, lowRadix;
  QString dot;
  int bitsPerHigh = 1;
};

// Checks one resolved device: found, named as asked, of the kind's code and
// address, the same device in lower case and by code, and linked both ways or
// not at all to the general-purpose device over the same place (linked when
// `overUwUb`).
void ExpectResolves(CVRKDeviceContainer& map, const QString& name, int isBit, int code, int address,
                    bool overUwUb) {
  SCOPED_TRACE(name.toStdString());
  CVRKDeviceEntity* entity = map.GetDeviceEntity(name, isBit);
  // Leaves only this helper, not the test that called it, so the remaining devices are still
  // checked.
  ASSERT_NE(entity, nullptr);
  EXPECT_EQ(entity->GetName(), name);
  EXPECT_EQ(entity->GetCode(), code);
  EXPECT_EQ(entity->GetAddr(), address);
  EXPECT_EQ(entity->IsBitDevice(), isBit);
  // This line and the next compare pointers, not contents: each way of asking must lead to the
  // same object. The overload after this one takes code and address, not name and kind of device.
  EXPECT_EQ(map.GetDeviceEntity(name.toLower(), isBit), entity);
  EXPECT_EQ(map.GetDeviceEntity(code, address), entity);
  const CVRKDeviceEntity* link = entity->GetLinkDeviceEntity();
  // A false overUwUb does not forbid a link, it only drops the demand for one. A link that exists
  // is checked below either way.
  if (overUwUb) {
    EXPECT_NE(link, nullptr) << "no general-purpose device over it";
  }
  if (link != nullptr) {
    // Of two linked devices exactly one is a general-purpose device, and following the link twice
    // must lead back to the start.
    EXPECT_NE(link->IsGPDevice(), entity->IsGPDevice());
    EXPECT_EQ(link->GetLinkDeviceEntity(), entity) << "linked one way to " << link->GetName().toStdString();
  }
}

void ExpectRefused(CVRKDeviceContainer& map, const QString& name, int isBit) {
  EXPECT_EQ(map.GetDeviceEntity(name, isBit), nullptr) << name.toStdString();
}

TEST(ShippedDeviceMaps, EveryKindResolvesAtBothEndsAndRefusesOnePast) {
  for (const ListedType& type : ReadControllerList()) {
    SCOPED_TRACE(type.folder().toStdString());
    const std::unique_ptr<CVRKProjectInfo> info = LoadDescription(type);
    ShippedDeviceMap built(*info->deviceConfig, type.series, type.type);
    CVRKDeviceContainer& map = built.map;
    // One definition has no group in this count; the general-purpose group is asked for separately
    // in the next line.
    ASSERT_EQ(map.GetGroupCount() + 1, static_cast<int>(info->deviceConfig->deviceDefinitions.size()));
    ASSERT_NE(map.GetGpDeviceGroup(), nullptr);

    QSet<int> inUwUbSpace;
    // Only the first code of each range is collected. The lookup below uses the word code, so a
    // kind that has bits alone is judged by its word code too.
    for (const auto& range : info->deviceConfig->ubuwRanges) inUwUbSpace.insert(range->firstCode);

    for (const auto& d : info->deviceConfig->deviceDefinitions) {
      SCOPED_TRACE(d->comment.toStdString());
      const AddressShape shape(*d);
      AddressShape::Address first, last;
      // All the names below are built from these two addresses, so a range end that does not fit
      // its own definition stops the test.
      ASSERT_TRUE(shape.Parse(d->startAddr, first) && shape.Parse(d->endAddr, last));
      // Real kinds inside the UW/UB space have a UW device over every word
      // and a UB device over every bit a UB word can hold (16 a word).
      const bool overUw = inUwUbSpace.contains(d->wordCode);
      // A word is named by the high part alone, which is also its address. Both ends must resolve,
      // and the word after the last must be refused.
      if (d->wordUsed) {
        ExpectResolves(map, d->wordSymbol + shape.WordText(first.high), 0, d->wordCode, first.high, overUw);
        ExpectResolves(map, d->wordSymbol + shape.WordText(last.high), 0, d->wordCode, last.high, overUw);
        ExpectRefused(map, d->wordSymbol + shape.WordText(last.high + 1), 0);
      }
      if (d->bitUsed) {
        // For kinds with showMonitorSType set, the last bit need not have a UB device over it, so
        // the link is demanded only at the first bit.
        const bool overUb = overUw && !d->showMonitorSType;
        ExpectResolves(map, d->bitSymbol + shape.BitText(first), 1, d->bitCode, shape.Linear(first), overUw);
        ExpectResolves(map, d->bitSymbol + shape.BitText(last), 1, d->bitCode, shape.Linear(last), overUb);
        // NextBit() carries into the next word where needed, so a range that ends on the last bit
        // of a word is probed at bit 0 of the word behind it.
        ExpectRefused(map, d->bitSymbol + shape.BitText(shape.NextBit(last)), 1);
      }
    }
  }
}

TEST(ShippedDeviceMaps, SpecialDevicesAreDevicesOfTheMap) {
  for (const ListedType& type : ReadControllerList()) {
    SCOPED_TRACE(type.folder().toStdString());
    const std::unique_ptr<CVRKProjectInfo> info = LoadDescription(type);
    ShippedDeviceMap built(*info->deviceConfig, type.series, type.type);
    const auto& specials = info->deviceConfig->specialDevices;
    ASSERT_FALSE(specials.empty());
    // Checked before the loop because the same index is used for the map and the description; the
    // map must keep the order of the file.
    ASSERT_EQ(built.map.GetSpecialDeviceSize(), static_cast<int>(specials.size()));
    for (int i = 0; i < built.map.GetSpecialDeviceSize(); ++i) {
      const CVRKDeviceEntity* device = built.map.GetSpecialDevice(i);
      EXPECT_EQ(device->GetCode(), specials[static_cast<size_t>(i)]->code);
      EXPECT_EQ(device->GetAddr(), specials[static_cast<size_t>(i)]->address);
      EXPECT_EQ(device->GetVariable(), specials[static_cast<size_t>(i)]->variable);
    }
    EXPECT_EQ(built.map.GetSymbolCount(), static_cast<int>(info->deviceConfig->deviceSymbols.size()));
  }
}

// The device symbols of the instruction table's operand lists, with whether
// the operand analysis asks for them as bits (bit operands), as words
// (word, double-word, timer and counter operands) or as either.
struct TableSymbol {
  bool asBit = false;
  bool asWord = false;
};

QMap<QString, TableSymbol> InstructionTableSymbols() {
  QMap<QString, TableSymbol> symbols;
  // An operand text such as "OP1 X,Y|OP2 D" beside the types "01" is taken apart like this: X and
  // Y belong to operand 1 of type 0 and are wanted as bits, D belongs to operand 2 of type 1 and
  // is wanted as a word.
  for (const VRK_APP_COMMAND_INFO& row : VRKAppCommandRows()) {
    const QString types = VRKAppCommandText(row.szOperandType);
    for (const QString& operand :
         VRKAppCommandText(row.szUseForDevice).split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
      const QStringList parts = operand.split(QLatin1Char(' '), Qt::SkipEmptyParts);
      // An entry that is not "OPn" plus one symbol list is recorded as a failure and skipped, as
      // the code below reads parts[1]. ADD_FAILURE can be used here although the function returns
      // a value.
      if (parts.size() != 2 || !parts[0].startsWith(QLatin1String("OP"))) {
        ADD_FAILURE() << VRKAppCommandText(row.szName).toStdString() << ": " << operand.toStdString();
        continue;
      }
      // Operands are numbered from 1, the type text from 0. A number outside the type text gives a
      // null character, which the rules below treat as a word operand.
      const int position = parts[0].mid(2).toInt() - 1;
      const QChar kind = position >= 0 && position < types.size() ? types[position] : QChar();
      for (const QString& symbol : parts[1].split(QLatin1Char(','))) {
        // These three entries are no device symbols, so they must not be looked up in a device
        // map.
        if (symbol == QLatin1String("INT") || symbol == QLatin1String("LABEL") ||
            symbol == QLatin1String("STRING"))
          continue;
        // Creates the entry on first use. Flags are only ever set, so a symbol gathers the forms
        // wanted by all rows that name it.
        TableSymbol& entry = symbols[symbol];
        // Type 0 asks for bits only, types 3 and 4 for bits or words, and the others for words
        // only.
        if (kind == QLatin1Char('0') || kind == QLatin1Char('3') || kind == QLatin1Char('4')) entry.asBit = true;
        if (kind != QLatin1Char('0')) entry.asWord = true;
      }
    }
  }
  return symbols;
}

TEST(ShippedDeviceMaps, InstructionTableSymbolsResolveToTheirOwnKind) {
  const QMap<QString, TableSymbol> tableSymbols = InstructionTableSymbols();
  // Guards against an empty or misread table, with which the loops below would check nothing.
  ASSERT_TRUE(tableSymbols.contains(QStringLiteral("UB")) && tableSymbols.contains(QStringLiteral("UW")));
  for (const ListedType& type : ReadControllerList()) {
    SCOPED_TRACE(type.folder().toStdString());
    const std::unique_ptr<CVRKProjectInfo> info = LoadDescription(type);
    ShippedDeviceMap built(*info->deviceConfig, type.series, type.type);
    for (auto it = tableSymbols.cbegin(); it != tableSymbols.cend(); ++it) {
      SCOPED_TRACE(it.key().toStdString());
      // Counts the definitions that match the symbol in a wanted form. One symbol can score twice,
      // for instance when a kind uses it for both words and bits.
      int forms = 0;
      for (const auto& d : info->deviceConfig->deviceDefinitions) {
        const AddressShape shape(*d);
        AddressShape::Address first;
        ASSERT_TRUE(shape.Parse(d->startAddr, first));
        // The name reaches this kind and no kind listed before it.
        if (it->asWord && d->wordUsed && d->wordSymbol == it.key()) {
          // The start address is used because it is valid for the kind. If an earlier kind with
          // the same symbol took the name, the code compared below would differ.
          const CVRKDeviceEntity* device = built.map.GetDeviceEntity(it.key() + shape.WordText(first.high), 0);
          ASSERT_NE(device, nullptr);
          EXPECT_EQ(device->GetCode(), d->wordCode);
          ++forms;
        }
        if (it->asBit && d->bitUsed && d->bitSymbol == it.key()) {
          const CVRKDeviceEntity* device = built.map.GetDeviceEntity(it.key() + shape.BitText(first), 1);
          ASSERT_NE(device, nullptr);
          EXPECT_EQ(device->GetCode(), d->bitCode);
          ++forms;
        }
      }
      // One matching form is enough, even for a symbol the table wants both as a bit and as a
      // word.
      EXPECT_GE(forms, 1) << "the type does not define the symbol in a form the table asks for";
    }
  }
}

// ---------------------------------------------------------------------------
// Instruction catalogues built from the shipped descriptions

TEST(ShippedCatalogues, EveryTypeBuildsItsCatalogueAndAnalysesTypicalLines) {
  kv::testing::ProgramTempDir tmp;
  for (const ListedType& type : ReadControllerList()) {
    SCOPED_TRACE(type.folder().toStdString());
    const std::unique_ptr<CVRKProjectInfo> info = LoadDescription(type);
    ShippedDeviceMap built(*info->deviceConfig, type.series, type.type);
    // The catalogue gets pointers to this array and to the map. Both are declared before it in the
    // loop body and are therefore destroyed after it.
    CWordArray ids;
    for (quint16 id : info->appCommands) ids.Add(id);

    CVRKAppCommand catalogue;
    // The catalogue takes ownership of the manager, whose path lies in the temporary directory
    // that the test keeps for the whole loop.
    catalogue.SetManyUseManager(
        std::make_unique<CVRKManyUseManager>(tmp.filePath(QStringLiteral("MNUSECMD.BIN"))));
    catalogue.Create(&ids, &built.map);
    // Equal counts mean that no number of the description was dropped for lack of a matching
    // instruction.
    EXPECT_EQ(catalogue.GetAppCommandEntityCount(), static_cast<int>(info->appCommands.size()));

    // Each row holds a line, the instruction number it must be recognised as and the program steps
    // it must take.
    const struct {
      const char* line;
      quint16 id;
      int steps;
    } lines[] = {{"LOAD X0000", 0x0010, 1},
                 {"OUT Y0001", 0x0040, 1},
                 {"MOV D0 D1", 0x2003, 5},
                 {"TON T000 100", 0x0880, 5},
                 {"END", 0xFFFF, 1}};
    for (const auto& l : lines) {
      // The getters below report on the line analysed last, so they only make sense after a
      // successful analysis and before the next one.
      ASSERT_EQ(catalogue.AppCommandAnal(QString::fromLatin1(l.line)), 1)
          << l.line << ": " << catalogue.GetLastError().toStdString();
      EXPECT_EQ(catalogue.GetCommandID(), l.id) << l.line;
      EXPECT_EQ(catalogue.GetStepCount(), l.steps) << l.line;
    }

    // Motion instructions exist exactly in the types that offer motion.
    const bool motion =
        std::find(info->appCommands.begin(), info->appCommands.end(), 0x7002) != info->appCommands.end();
    // Whether the type offers motion is taken from its own instruction list, through number
    // 0x7002. A failed analysis is the correct result for the others, which must also report the
    // instruction by name.
    const int analysed = catalogue.AppCommandAnal(QStringLiteral("MTIDM 1 D0"));
    EXPECT_EQ(analysed, motion ? 1 : 0) << catalogue.GetLastError().toStdString();
    if (!motion) {
      EXPECT_EQ(catalogue.GetLastError(),
                QStringLiteral("MTIDM Confirm whether the instruction grammar is correct or not."));
    }
  }
}

}  // namespace

// A stored or reloaded instruction-list line keeps its devices: the text
// written for each operand analyses back to the same device, and the upload
// parser reads the download code back to itself.
TEST(ShippedCatalogues, WrittenLinesNameTheDevicesTheyWereWrittenFor) {
  kv::testing::ProgramTempDir tmp;
  for (const ListedType& type : ReadControllerList()) {
    if (type.type != 0x41) continue;  // type A of each series
    SCOPED_TRACE(type.folder().toStdString());
    const std::unique_ptr<CVRKProjectInfo> info = LoadDescription(type);
    ShippedDeviceMap built(*info->deviceConfig, type.series, type.type);
    CWordArray ids;
    for (quint16 id : info->appCommands) ids.Add(id);
    CVRKAppCommand catalogue;
    catalogue.SetManyUseManager(
        std::make_unique<CVRKManyUseManager>(tmp.filePath(QStringLiteral("MNUSECMD.BIN"))));
    catalogue.Create(&ids, &built.map);

    // The operands are chosen for spellings that are easy to confuse: FF is a device name made
    // only of hex digits, and Y5H, Y0050 and Y00050 differ in length and ending.
    for (const char* line : {"LOAD= H0 Y5H", "ADD F11H FF F2", "LOAD= H0 Y00050", "MOV Y0050 D0"}) {
      SCOPED_TRACE(line);
      ASSERT_EQ(catalogue.AppCommandAnal(QString::fromLatin1(line)), 1) << catalogue.GetLastError().toStdString();
      // The catalogue holds one analysed line at a time, so the code and address of each operand
      // are copied before the written text is analysed.
      std::vector<std::pair<int, int>> devices;
      for (int i = 0; i < catalogue.GetOperandCount(); ++i) {
        devices.emplace_back(catalogue.GetUsedDeviceEntity(i)->GetDeviceCode(),
                             catalogue.GetUsedDeviceEntity(i)->GetDeviceAddr());
      }
      // Both texts are kept as copies for the same reason: analysing the written line replaces
      // what the catalogue would return.
      const QString download = catalogue.GetDownloadCode();
      const QString written = catalogue.GetNmemonicCode();

      ASSERT_EQ(catalogue.AppCommandAnal(written), 1) << written.toStdString();
      // The download code covers the whole line, instruction included; the loop after it names the
      // operand that changed.
      EXPECT_EQ(catalogue.GetDownloadCode(), download) << written.toStdString();
      for (int i = 0; i < catalogue.GetOperandCount(); ++i) {
        EXPECT_EQ(catalogue.GetUsedDeviceEntity(i)->GetDeviceCode(), devices[i].first) << written.toStdString();
        EXPECT_EQ(catalogue.GetUsedDeviceEntity(i)->GetDeviceAddr(), devices[i].second) << written.toStdString();
      }

      // A named variable, because the parser receives a bare pointer into it. The returned value
      // must equal the size, meaning the parser read the text to its end, and the code produced
      // afterwards must match the one that went in.
      const QByteArray text = download.toLatin1();
      EXPECT_EQ(catalogue.ParsingProgram(text.constData()), text.size()) << catalogue.GetLastError().toStdString();
      EXPECT_EQ(catalogue.GetDownloadCode(), download);
    }
  }
}
