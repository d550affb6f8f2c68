/*
 * Writes small description files into a temporary data folder, runs the three description readers
 * on them and compares what lands in their targets. Each reader is first given its target, a
 * configuration or a list owned by the test, and is then called with the codes 0x8A and 0x41,
 * which lead to the folder "8a41". Whole files cover the normal path and reading that stops
 * halfway, while single lines go straight to the section readers. A last group crosses every
 * reader with four loading failures and checks the message box and the untouched target.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "file_manager/core/VRKFileManagerMessages.h"
#include "file_manager/core/VRKFileManagerPaths.h"
#include "file_manager/core/VRKXMLAppCommand.h"
#include "file_manager/core/VRKXMLDeviceInfo.h"
#include "file_manager/core/VRKXMLSpecialDevice.h"
#include "file_manager/testing/scoped_controller_data.h"
#include "foundation/messages/testing/scoped_message_catalogue.h"
#include "foundation/shared_data/VRKDeviceConfig.h"
#include "platform/testing/test_support.h"

namespace {

using kv::testing::ScopedControllerData;
using kv::testing::ScopedMessageCatalogue;

// One DEVICE_DEFINITION line with some values changed; `drop` leaves out the
// attribute of that name.
QByteArray definition(const std::map<QByteArray, QByteArray>& changes = {},
                      const QByteArray& drop = QByteArray()) {
  // A vector keeps the attributes in this order in the file. "comment" comes first and its value
  // contains "highLen" and "startAddr", so a reader that searched for the bare key text would stop
  // inside that value. The flags mix "true", "TRUE" and "True" because only the first spelling
  // counts as set.
  const std::vector<std::pair<QByteArray, QByteArray>> attributes{
      {"comment", "Input relay, see highLen and startAddr"},
      {"wordUsed", "true"},
      {"wordSymbol", "PW"},
      {"wordCode", "81"},
      {"bitUsed", "TRUE"},
      {"bitSymbol", "P"},
      {"bitCode", "0A"},
      {"gpdevice", "true"},
      {"tcDevice", "True"},
      {"plcdevice", "true"},
      {"showUsedDevice", "false"},
      {"usedDeviceName", "Input"},
      {"startUWAddr", "11"},
      {"startAddr", "P0000"},
      {"endAddr", "P127F"},
      {"highLen", "3"},
      {"lowLen", "1"},
      {"highMath", "10"},
      {"lowMath", "16"},
      {"dotSymbol", "."},
      {"changeUBUW", "true"},
      {"showMonitorSType", "true"},
      {"endUWAddr", "12"},
      {"startUBAddr", "13"},
      {"endUBAddr", "14"},
      {"directWordAddr", "15"},
      {"directBitAddr", "16"},
  };
  QByteArray line = "    <KIND";
  for (const auto& [name, value] : attributes) {
    // Tested before the changes are looked up, so a name that is both dropped and changed is left
    // out.
    if (name == drop) continue;
    // Only names from the list above are looked up. A misspelt key in `changes` is ignored without
    // an error and the line keeps its default value.
    const auto changed = changes.find(name);
    line += " " + name + "=\"" + (changed == changes.end() ? value : changed->second) + "\"";
  }
  // The line end lets a caller join several definitions with + and still have one element per
  // line.
  return line + "/>\n";
}

// A complete deviceinfo.xml in which only the DLL line and the definitions vary. The order of the
// sections matters to the tests: when the DLL line fails, the program values and device lists
// before it have been read and everything after it has not. Changing a value here changes what
// several tests expect.
QByteArray deviceInfo(const QByteArray& dllLine = "<KIND PARAMETER_DLL=\"VRKParamA.so\"/>",
                      const QByteArray& definitions = definition()) {
  // Neighbouring literals are joined by the compiler, so each + has a QByteArray on one side. Two
  // literals with a + between them would not compile.
  return "<DEVICEINFO>\n"
         "  <KIND PROGRAM_STEPS=\"999\"/>\n"  // before any section: passed over
         "  <PROGRAM_DEFINITION>\n"
         "    <KIND PROGRAM_STEPS=\"16000\"/>\n"
         "    <KIND FUNCTION_CONTROLS=\"64\"/>\n"
         "    <KIND REMARK=\"neither\"/>\n"
         "  </PROGRAM_DEFINITION>\n"
         "  <DEVICE_LISTS>\n"
         "    <KIND symbol=\"P\" number=\"0\" first=\"XX\" second=\"0A\"/>\n"
         "    <KIND symbol=\"M\" number=\"12\" first=\"H0181\" second=\"XX\"/>\n"
         "  </DEVICE_LISTS>\n"
         "  <DLL_INFO>\n    " +
         dllLine +
         "\n  </DLL_INFO>\n"
         "  <BIT_DEFINITION><KIND nothing=\"here\"/></BIT_DEFINITION>\n"
         "  <WORD_DEFINITION><KIND/></WORD_DEFINITION>\n"
         "  <DEVICE_INFO>\n"
         "    <KIND UNKNOWN_BIT_DEVICE=\"7E\"/>\n"
         "    <KIND UNKNOWN_WORD_DEVICE=\"FE\"/>\n"
         "    <KIND VIRTUAL_BIT_DEVICE=\"7d\"/>\n"
         "    <KIND VIRTUAL_WORD_DEVICE=\"FD\"/>\n"
         "    <KIND INDEX_REGISTER_DEVICE=\"9A\"/>\n"
         "    <KIND SPECIAL_FLAG_BIT_DEVICE=\"0A\"/>\n"
         "    <KIND SPECIAL_FLAG_WORD_DEVICE=\"8A\"/>\n"
         "    <KIND GP_UB_DEVICE=\"10\"/>\n"
         "    <KIND GP_UW_DEVICE=\"XX\"/>\n"
         "    <KIND OTHER_DEVICE=\"55\"/>\n"
         "  </DEVICE_INFO>\n"
         "  <USED_DEVICE_VIEW>\n"
         "    <KIND name=\"P\" first=\"01\" second=\"XX\" flag=\"TRUE\" n1=\"16\" n2=\"1\"/>\n"
         "    <KIND name=\"M\" first=\"XX\" second=\"0A\" flag=\"true\" n1=\"8\" n2=\"2\"/>\n"
         "  </USED_DEVICE_VIEW>\n"
         "  <DEVICE_DEFINITION>\n" +
         definitions +
         "  </DEVICE_DEFINITION>\n"
         "  <DEVICE_UBUW_RANGE>\n"
         "    <KIND name=\"UB\" start=\"0\" end=\"255\" first=\"10\" second=\"90\"/>\n"
         "  </DEVICE_UBUW_RANGE>\n"
         "  <FIRMWARE_DOWNLOAD>\n"
         "    <FIRMWARE_INDEX_KIND address_value=\"0x08000\" offset=\"512\"/>\n"
         "  </FIRMWARE_DOWNLOAD>\n"
         "</DEVICEINFO>\n";
}

// Each test gets a new fixture, so the configuration starts with its default values. The data
// folder is redirected for the life of data_ and set back when the fixture is destroyed.
class DescriptionFiles : public ::testing::Test {
 protected:
  ScopedControllerData data_;
  CVRKDeviceConfig config_;
};

TEST_F(DescriptionFiles, FolderIsNamedByTheTwoCodesInLowerCaseHex) {
  // Each code takes two digits: 0x0B in the next check becomes "0b", which gives "820b" and not
  // "82b".
  EXPECT_EQ(VRKFileManagerPaths::DescriptionFolder(0x8A, 0x41), QStringLiteral("8a41"));
  EXPECT_EQ(VRKFileManagerPaths::DescriptionFolder(0x82, 0x0B), QStringLiteral("820b"));
  // No file has been written here, so the path is composed from the codes and the name without the
  // file having to exist.
  EXPECT_EQ(VRKFileManagerPaths::DescriptionFile(0x8A, 0x41, QStringLiteral("deviceinfo.xml")),
            data_.path() + QStringLiteral("/8a41/deviceinfo.xml"));
}

TEST_F(DescriptionFiles, DeviceInfoFillsTheConfiguration) {
  // Written into "8A41": the folder is found without regard to case.
  ASSERT_TRUE(data_.writeDescription(QStringLiteral("8A41"), QStringLiteral("DeviceInfo.XML"), deviceInfo()));
  CVRKXMLDeviceInfo reader;
  // The reader fills the test's own configuration, so the target must be set before Open().
  reader.SetDeviceInfo(&config_);
  ASSERT_EQ(reader.Open(0x8A, 0x41), 1);

  // 16000 comes from the line inside PROGRAM_DEFINITION. A result of 999 would mean that the line
  // before the first section had been read as well.
  EXPECT_EQ(config_.programSteps, 16000);
  EXPECT_EQ(config_.functionControls, 64);
  EXPECT_EQ(config_.parameterDll, QStringLiteral("VRKParamA.so"));
  // The codes are read as hexadecimal in either letter case: "7d" gives 0x7D, "0A" gives 10 and
  // "10" gives 16. The unknown word OTHER_DEVICE changes none of the nine.
  EXPECT_EQ(std::make_tuple(config_.unknownBitCode, config_.unknownWordCode, config_.virtualBitCode,
                            config_.virtualWordCode, config_.indexRegisterCode, config_.specialFlagBitCode,
                            config_.specialFlagWordCode, config_.gpUBCode, config_.gpUWCode),
            std::make_tuple(0x7E, 0xFE, 0x7D, 0xFD, 0x9A, 10, 0x8A, 0x10, 0));  // "XX" keeps the field

  // ASSERT ends the test here on a wrong size, so the indexing below stays within the vector.
  ASSERT_EQ(config_.deviceSymbols.size(), 2u);
  EXPECT_EQ(config_.deviceSymbols[0]->symbol, QStringLiteral("P"));
  EXPECT_EQ(config_.deviceSymbols[0]->number, 0);
  EXPECT_EQ(config_.deviceSymbols[0]->firstCode, -1);   // "XX"
  EXPECT_EQ(config_.deviceSymbols[0]->secondCode, 10);  // "0A"
  // The number is decimal, so "12" gives 12 and not 18, while the two codes on the same line are
  // hexadecimal.
  EXPECT_EQ(config_.deviceSymbols[1]->number, 12);
  // The leading H is skipped and the digits "0181" give 0x181, which is 385.
  EXPECT_EQ(config_.deviceSymbols[1]->firstCode, 0x181);  // hex word
  EXPECT_EQ(config_.deviceSymbols[1]->secondCode, -1);

  ASSERT_EQ(config_.usedDeviceViews.size(), 2u);
  const CVRKUsedDeviceViewInfo& p = *config_.usedDeviceViews[0];
  // One line mixes both bases: first="01" is a hexadecimal code, while n1="16" is the decimal
  // number 16. "XX" gives -1 here, unlike in the DEVICE_INFO section, where it leaves the field as
  // it was.
  EXPECT_EQ(std::make_tuple(p.name, p.firstCode, p.secondCode, p.flag, p.firstNumber, p.secondNumber),
            std::make_tuple(QStringLiteral("P"), 1, -1, 1, 16, 1));
  const CVRKUsedDeviceViewInfo& m = *config_.usedDeviceViews[1];
  EXPECT_EQ(std::make_tuple(m.firstCode, m.secondCode, m.flag, m.firstNumber, m.secondNumber),
            std::make_tuple(-1, 10, 0, 8, 2));  // "true" is not "TRUE"

  ASSERT_EQ(config_.ubuwRanges.size(), 1u);
  const CVRKUBUWDeviceRange& r = *config_.ubuwRanges[0];
  // The addresses are decimal, 0 to 255, and the codes hexadecimal, so "10" becomes 0x10, which is
  // 16.
  EXPECT_EQ(std::make_tuple(r.name, r.startAddr, r.endAddr, r.firstCode, r.secondCode),
            std::make_tuple(QStringLiteral("UB"), 0, 255, 0x10, 0x90));

  // The address stays text with its "0x" prefix and leading zero, and only the offset is turned
  // into a number.
  EXPECT_EQ(config_.firmwareAddress, QStringLiteral("0x08000"));
  EXPECT_EQ(config_.firmwareOffset, 512);
  // The file has a BIT_DEFINITION and a WORD_DEFINITION section with a KIND line in each, yet
  // reading them adds nothing. The special devices stay empty because another reader loads them
  // from spdevices.xml.
  EXPECT_TRUE(config_.bitDefinitions.empty());
  EXPECT_TRUE(config_.wordDefinitions.empty());
  EXPECT_TRUE(config_.specialDevices.empty());
}

// The first definition has the default values. The second differs in two of them, which shows that
// each line fills its own entry.
TEST_F(DescriptionFiles, DeviceDefinitionTakesAll27Keys) {
  ASSERT_TRUE(
      data_.writeDescription(QStringLiteral("8a41"), QStringLiteral("deviceinfo.xml"),
                             deviceInfo("<KIND PARAMETER_DLL=\"x\"/>",
                                        definition() + definition({{"wordCode", "XX"}, {"bitUsed", "true"}}))));
  CVRKXMLDeviceInfo reader;
  reader.SetDeviceInfo(&config_);
  ASSERT_EQ(reader.Open(0x8A, 0x41), 1);
  ASSERT_EQ(config_.deviceDefinitions.size(), 2u);
  const CXMLDeviceInfo& d = *config_.deviceDefinitions[0];
  // The key texts inside the comment's value are not taken for the keys.
  EXPECT_EQ(d.comment, QStringLiteral("Input relay, see highLen and startAddr"));
  EXPECT_EQ(d.wordSymbol, QStringLiteral("PW"));
  EXPECT_EQ(d.bitSymbol, QStringLiteral("P"));
  EXPECT_EQ(d.usedDeviceName, QStringLiteral("Input"));
  EXPECT_EQ(d.startAddr, QStringLiteral("P0000"));  // not the value of startUWAddr
  EXPECT_EQ(d.endAddr, QStringLiteral("P127F"));
  EXPECT_EQ(d.dotSymbol, QStringLiteral("."));
  EXPECT_EQ(std::make_tuple(d.wordCode, d.bitCode), std::make_tuple(0x81, 10));
  // Flags: exactly "true".
  EXPECT_EQ(std::make_tuple(d.wordUsed, d.bitUsed, d.gpdevice, d.tcDevice, d.plcdevice, d.showUsedDevice,
                            d.changeUBUW, d.showMonitorSType),
            std::make_tuple(1, 0, 1, 0, 1, 0, 1, 1));
  // Lengths and factors are decimal: highMath="10" gives 10 and lowMath="16" gives 16, although a
  // code written "10" would give 16.
  EXPECT_EQ(std::make_tuple(d.highLen, d.lowLen, d.highMath, d.lowMath), std::make_tuple(3, 1, 10, 16));
  EXPECT_EQ(
      std::make_tuple(d.startUWAddr, d.endUWAddr, d.startUBAddr, d.endUBAddr, d.directWordAddr, d.directBitAddr),
      std::make_tuple(11, 12, 13, 14, 15, 16));

  // bitUsed is "TRUE" in the first definition and gives 0. Here it is "true" and gives 1, so the
  // flag follows the exact spelling.
  const CXMLDeviceInfo& second = *config_.deviceDefinitions[1];
  EXPECT_EQ(second.wordCode, -1);  // "XX": no word device
  EXPECT_EQ(second.bitCode, 10);
  EXPECT_EQ(second.bitUsed, 1);
}

// Open() gives 0 without a message box when a section line is refused, and it does not undo what
// it has stored. A caller that gets 0 must therefore expect a partly filled configuration.
TEST_F(DescriptionFiles, ADllLineWithoutParameterDllFailsAndKeepsWhatWasRead) {
  ASSERT_TRUE(data_.writeDescription(QStringLiteral("8a41"), QStringLiteral("deviceinfo.xml"),
                                     deviceInfo("<KIND PLUGIN=\"VRKParamA.so\"/>")));
  kv::testing::ScopedMessageBoxes boxes;
  CVRKXMLDeviceInfo reader;
  reader.SetDeviceInfo(&config_);
  EXPECT_EQ(reader.Open(0x8A, 0x41), 0);
  EXPECT_TRUE(boxes.shown().empty());
  // Read before the failing line:
  EXPECT_EQ(config_.programSteps, 16000);
  EXPECT_EQ(config_.deviceSymbols.size(), 2u);
  // Not reached:
  EXPECT_TRUE(config_.parameterDll.isEmpty());
  EXPECT_EQ(config_.unknownBitCode, 0);
  EXPECT_TRUE(config_.usedDeviceViews.empty());
  EXPECT_TRUE(config_.deviceDefinitions.empty());
}

// The second definition lacks the last of its 27 keys. It is not added even in part, the first one
// stays, and the range section that follows is not read.
TEST_F(DescriptionFiles, ADefinitionWithoutDirectBitAddrAddsNoGroupAndFails) {
  ASSERT_TRUE(data_.writeDescription(
      QStringLiteral("8a41"), QStringLiteral("deviceinfo.xml"),
      deviceInfo("<KIND PARAMETER_DLL=\"x\"/>", definition() + definition({}, "directBitAddr"))));
  CVRKXMLDeviceInfo reader;
  reader.SetDeviceInfo(&config_);
  EXPECT_EQ(reader.Open(0x8A, 0x41), 0);
  EXPECT_EQ(config_.deviceDefinitions.size(), 1u);
  EXPECT_TRUE(config_.ubuwRanges.empty());
}

TEST_F(DescriptionFiles, ALongValueIsReadWhole) {
  // With 300 characters the name is longer than 255, so a length kept in one byte or a buffer of
  // 256 characters would cut it.
  const QByteArray name(300, 'd');
  ASSERT_TRUE(data_.writeDescription(QStringLiteral("8a41"), QStringLiteral("deviceinfo.xml"),
                                     deviceInfo("<KIND PARAMETER_DLL=\"" + name + "\"/>")));
  CVRKXMLDeviceInfo reader;
  reader.SetDeviceInfo(&config_);
  ASSERT_EQ(reader.Open(0x8A, 0x41), 1);
  EXPECT_EQ(config_.parameterDll, QString::fromLatin1(name));
}

// Section readers on single lines: a missing value or word fails the line.
struct SectionCase {
  // Becomes the last part of the test's name, so it must be unique and consist of letters, digits
  // and underscores.
  const char* name;
  // A pointer to member function, so one test body can call any section reader that takes a line
  // and returns int.
  int (CVRKXMLDeviceInfo::*reader)(const QString&);
  // The element as the section readers take it: without angle brackets and, apart from the two
  // lines for the older readers, with a space at the end.
  const char* line;
  // 1 when the reader accepts the line, 0 when it refuses it.
  int result;
};

class SectionReaders : public ::testing::TestWithParam<SectionCase> {};

// Calls one section reader directly, without a file. The configuration is new for every case, so
// no case depends on what an earlier one stored.
TEST_P(SectionReaders, AcceptOrRefuseTheLine) {
  const SectionCase& c = GetParam();
  CVRKDeviceConfig config;
  CVRKXMLDeviceInfo reader;
  reader.SetDeviceInfo(&config);
  // The inner parentheses are needed because a call binds more tightly than the .* operator.
  EXPECT_EQ((reader.*c.reader)(QString::fromUtf8(c.line)), c.result);
}

// Lines without a known word are treated differently: the program and device information readers
// pass over them with 1, while the DLL and firmware readers refuse them with 0. The value counts
// are one short of what deviceInfo() writes: three instead of four for the lists, five instead of
// six for the views and four instead of five for the ranges.
INSTANTIATE_TEST_SUITE_P(
    Lines, SectionReaders,
    ::testing::Values(
        SectionCase{"StepsWithoutValue", &CVRKXMLDeviceInfo::SpliteProgramDefinition, "KIND PROGRAM_STEPS= ", 0},
        SectionCase{"ProgramLineWithNeitherWord", &CVRKXMLDeviceInfo::SpliteProgramDefinition, "KIND x='1' ", 1},
        SectionCase{"DllWithoutWord", &CVRKXMLDeviceInfo::SpliteDLLInformation, "KIND file='a.so' ", 0},
        SectionCase{"DllWithoutValue", &CVRKXMLDeviceInfo::SpliteDLLInformation, "KIND PARAMETER_DLL= ", 0},
        SectionCase{"DeviceInfoWordWithoutValue", &CVRKXMLDeviceInfo::SpliteDeviceInfo, "KIND GP_UB_DEVICE= ", 0},
        SectionCase{"DeviceInfoWithNoWord", &CVRKXMLDeviceInfo::SpliteDeviceInfo, "KIND x='1' ", 1},
        SectionCase{"ListsWithThreeValues", &CVRKXMLDeviceInfo::SpliteDeviceLists, "KIND a='P' b='1' c='XX' ", 0},
        SectionCase{"ViewWithFiveValues", &CVRKXMLDeviceInfo::SpliteUsedDeviceView,
                    "KIND a='P' b='01' c='02' d='TRUE' e='16' ", 0},
        SectionCase{"RangeWithFourValues", &CVRKXMLDeviceInfo::SpliteDeviceUBUWRange,
                    "KIND a='U' b='0' c='1' d='10' ", 0},
        SectionCase{"FirmwareWithoutWord", &CVRKXMLDeviceInfo::SpliteFirmwareDownloadIndex,
                    "KIND address_value='1' offset='2' ", 0},
        SectionCase{"FirmwareWithoutOffset", &CVRKXMLDeviceInfo::SpliteFirmwareDownloadIndex,
                    "FIRMWARE_INDEX_KIND address_value='1' ", 0},
        SectionCase{"OlderDefinitionReaderTakesAnything", &CVRKXMLDeviceInfo::SpliteDeviceDefinition, "", 1},
        SectionCase{"OlderWordDefinitionReaderTakesAnything", &CVRKXMLDeviceInfo::SpliteWDeviceDefinition, "x",
                    1}),
    [](const ::testing::TestParamInfo<SectionCase>& p) { return std::string(p.param.name); });

// The id 0099 stands before APP_COMMANDS and is not taken. <END/> has no value and ends the
// reading, so 0005 is left out although it is still inside the list. Stopping there counts as
// success. The ids are hexadecimal, so "01A2" gives 0x01A2, and the extra name on that line does
// no harm.
TEST_F(DescriptionFiles, AppCommandsFollowTheirListElementUpToTheFirstLineWithoutValue) {
  ASSERT_TRUE(data_.writeDescription(QStringLiteral("8a41"), QStringLiteral("appcmd.xml"),
                                     "<APPCMD>\n"
                                     "  <BEFORE id=\"0099\"/>\n"
                                     "  <APP_COMMANDS>\n"
                                     "    <CMD id=\"0000\"/>\n"
                                     "    <CMD id=\"01A2\" name=\"LOAD\"/>\n"
                                     "    <CMD id=\"FFFF\"/>\n"
                                     "    <END/>\n"
                                     "    <CMD id=\"0005\"/>\n"
                                     "  </APP_COMMANDS>\n"
                                     "</APPCMD>\n"));
  std::vector<quint16> ids{0x7777};  // appended to, never cleared
  CVRKXMLAppCommand reader;
  reader.SetAppCommands(&ids);
  ASSERT_EQ(reader.LoadAppCommands(0x8A, 0x41), 1);
  EXPECT_EQ(ids, (std::vector<quint16>{0x7777, 0x0000, 0x01A2, 0xFFFF}));
}

// A list element with nothing after it gives 1 and no ids, and the id in front of it is not taken.
// This differs from a root without any elements, which fails with a message.
TEST_F(DescriptionFiles, AppCommandsElementLastGivesAnEmptyList) {
  ASSERT_TRUE(data_.writeDescription(QStringLiteral("8a41"), QStringLiteral("appcmd.xml"),
                                     "<APPCMD><CMD id=\"0001\"/><APP_COMMANDS/></APPCMD>"));
  std::vector<quint16> ids;
  CVRKXMLAppCommand reader;
  reader.SetAppCommands(&ids);
  EXPECT_EQ(reader.LoadAppCommands(0x8A, 0x41), 1);
  EXPECT_TRUE(ids.empty());
}

// The third line has no comment and ends the reading with success, so the complete fourth line is
// not taken either. The second line is kept although its code is "XX", because all four of its
// values are there.
TEST_F(DescriptionFiles, SpecialDevicesFollowTheirListElementUpToTheFirstIncompleteLine) {
  ASSERT_TRUE(
      data_.writeDescription(QStringLiteral("8a41"), QStringLiteral("spdevices.xml"),
                             "<SPDEVICES>\n"
                             "  <SPECIAL_DEVICE_ENTITY>\n"
                             "    <SP code=\"0A\" address=\"12\" variable=\"_ON\" comment=\"always on\"/>\n"
                             "    <SP code=\"XX\" address=\"3\" variable=\"_NONE\" comment=\"no device\"/>\n"
                             "    <SP code=\"8A\" address=\"4\" variable=\"_HALF\"/>\n"
                             "    <SP code=\"01\" address=\"5\" variable=\"v\" comment=\"c\"/>\n"
                             "  </SPECIAL_DEVICE_ENTITY>\n"
                             "</SPDEVICES>\n"));
  CVRKXMLSpecialDevice reader;
  reader.SetSpecialDevices(&config_.specialDevices);
  ASSERT_EQ(reader.LoadSpecialDevices(0x8A, 0x41), 1);
  ASSERT_EQ(config_.specialDevices.size(), 2u);
  const CVRKSpecialDeviceInfo& on = *config_.specialDevices[0];
  // The code "0A" is hexadecimal and gives 10. The address "12" is decimal and stays 12.
  EXPECT_EQ(std::make_tuple(on.code, on.address, on.variable, on.comment),
            std::make_tuple(10, 12, QStringLiteral("_ON"), QStringLiteral("always on")));
  EXPECT_EQ(config_.specialDevices[1]->code, -1);  // "XX": never looked up
  EXPECT_EQ(config_.specialDevices[1]->address, 3);
}

// Loading failures of the three readers.
class ReaderThatCannotBeMade : public CVRKXMLDeviceInfo {
 public:
  // Open() reaches this override through the virtual call, and 0 tells it that the reader could
  // not be created. No content of a file could bring about this failure.
  int Create() override { return 0; }
};
class AppReaderThatCannotBeMade : public CVRKXMLAppCommand {
 public:
  int Create() override { return 0; }
};
class SpecialReaderThatCannotBeMade : public CVRKXMLSpecialDevice {
 public:
  int Create() override { return 0; }
};

// Selects the reader and, with it, the name of the file to write.
enum class File { DeviceInfo, AppCommands, SpecialDevices };
// Only the first value concerns the reader object. The others describe the file: absent, not
// well-formed, or a root element with nothing in it.
enum class Situation { ReaderNotMade, Missing, Malformed, EmptyRoot };

// The two enums are combined below into 3 x 4 = 12 cases.
class DescriptionFailure : public ::testing::TestWithParam<std::tuple<File, Situation>> {};

TEST_P(DescriptionFailure, ShowsItsNumberedMessageAndGivesZero) {
  const auto [file, situation] = GetParam();
  // Each number has its own text, so comparing texts also tells which message was shown. Number
  // 100 supplies the caption of the box.
  ScopedMessageCatalogue catalogue({{100, QStringLiteral("Kelvarion")},
                                    {6030, QStringLiteral("reader")},
                                    {6031, QStringLiteral("load")},
                                    {6032, QStringLiteral("empty")}});
  ScopedControllerData data;
  const QString name = file == File::DeviceInfo    ? QStringLiteral("deviceinfo.xml")
                       : file == File::AppCommands ? QStringLiteral("appcmd.xml")
                                                   : QStringLiteral("spdevices.xml");
  // <A> is not closed before </ROOT>, so the text is not well-formed XML and loading it fails.
  if (situation == Situation::Malformed) {
    ASSERT_TRUE(data.writeDescription(QStringLiteral("8a41"), name, "<ROOT><A x=\"1\"></ROOT>"));
  } else if (situation != Situation::Missing) {
    // When the reader cannot be made, a well-formed file with content is still written for all
    // three readers. Neither the load message nor the empty message could then be the right one.
    ASSERT_TRUE(data.writeDescription(QStringLiteral("8a41"), name,
                                      situation == Situation::EmptyRoot ? "<ROOT>\n</ROOT>" : deviceInfo()));
  }

  kv::testing::ScopedMessageBoxes boxes;
  CVRKDeviceConfig config;
  std::vector<quint16> ids;
  const bool broken = situation == Situation::ReaderNotMade;
  // Neither 0 nor 1, so a case that ran no reader would fail the check below.
  int result = -1;
  switch (file) {
    case File::DeviceInfo: {
      ReaderThatCannotBeMade failing;
      CVRKXMLDeviceInfo normal;
      // Both operands are objects and the result is a reference to the base class. Nothing is
      // copied, so a call through it still reaches the overriding Create().
      CVRKXMLDeviceInfo& reader = broken ? failing : normal;
      reader.SetDeviceInfo(&config);
      result = reader.Open(0x8A, 0x41);
      break;
    }
    case File::AppCommands: {
      AppReaderThatCannotBeMade failing;
      CVRKXMLAppCommand normal;
      CVRKXMLAppCommand& reader = broken ? failing : normal;
      reader.SetAppCommands(&ids);
      result = reader.LoadAppCommands(0x8A, 0x41);
      break;
    }
    case File::SpecialDevices: {
      SpecialReaderThatCannotBeMade failing;
      CVRKXMLSpecialDevice normal;
      CVRKXMLSpecialDevice& reader = broken ? failing : normal;
      reader.SetSpecialDevices(&config.specialDevices);
      result = reader.LoadSpecialDevices(0x8A, 0x41);
      break;
    }
  }
  EXPECT_EQ(result, 0);
  // A missing file and a malformed one share the message for a failed load.
  const int expected = situation == Situation::ReaderNotMade ? VRKFileManagerMessages::kDescriptionReaderNotCreated
                       : situation == Situation::EmptyRoot   ? VRKFileManagerMessages::kDescriptionEmpty
                                                             : VRKFileManagerMessages::kDescriptionNotLoaded;
  QString text;
  // Looked up in the same catalogue that the reader uses. The ASSERT makes sure that the number
  // has a text, so two failed lookups cannot pass as equal.
  ASSERT_EQ(CVRKMessageStr().VRKGetMessage(text, expected), 1);
  // Exactly one box, which also makes the index 0 below valid.
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, text);
  EXPECT_EQ(boxes.shown()[0].caption, QStringLiteral("Kelvarion"));
  EXPECT_EQ(boxes.shown()[0].buttons, kv::Buttons::Ok);
  // A loading failure leaves the targets alone. The steps stay 0 even where the file on disk says
  // 16000.
  EXPECT_TRUE(ids.empty());
  EXPECT_EQ(config.programSteps, 0);
}

INSTANTIATE_TEST_SUITE_P(AllReaders, DescriptionFailure,
                         ::testing::Combine(::testing::Values(File::DeviceInfo, File::AppCommands,
                                                              File::SpecialDevices),
                                            ::testing::Values(Situation::ReaderNotMade, Situation::Missing,
                                                              Situation::Malformed, Situation::EmptyRoot)));

// No target is set on any of these readers. Two of the files do not exist, and a reader that tried
// to load one would show a message. The empty list of boxes therefore proves that they return
// before loading.
TEST(DescriptionReaders, WithoutATargetReadNothing) {
  kv::testing::ScopedMessageBoxes boxes;
  ScopedControllerData data;
  ASSERT_TRUE(data.writeDescription(QStringLiteral("8a41"), QStringLiteral("deviceinfo.xml"), deviceInfo()));
  EXPECT_EQ(CVRKXMLDeviceInfo().Open(0x8A, 0x41), 0);
  EXPECT_EQ(CVRKXMLAppCommand().LoadAppCommands(0x8A, 0x41), 0);
  EXPECT_EQ(CVRKXMLSpecialDevice().LoadSpecialDevices(0x8A, 0x41), 0);
  EXPECT_TRUE(boxes.shown().empty());
}

TEST(FileManagerMessages, ListEveryNumberOnce) {
  // Sorting a copy makes the check independent of the order in kAll. A repeated or missing number
  // changes the length or a value and fails the comparison, so a new message number must be added
  // here too.
  std::vector<int> numbers(VRKFileManagerMessages::kAll.begin(), VRKFileManagerMessages::kAll.end());
  std::sort(numbers.begin(), numbers.end());
  EXPECT_EQ(numbers, (std::vector<int>{6000, 6003, 6004, 6005, 6011, 6020, 6021, 6022, 6030, 6031, 6032}));
}

}  // namespace
