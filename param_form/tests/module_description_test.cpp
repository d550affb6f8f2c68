// The module description reader: where it looks, how it fails, and what each
// kind of row makes of the parameter model.

#include <gtest/gtest.h>

#include <QString>

#include <memory>

#include "VRKParamData.h"
#include "file_manager/core/VRKFileManagerMessages.h"
#include "file_manager/testing/scoped_controller_data.h"
#include "foundation/messages/VRKMessageMessages.h"
#include "foundation/messages/VRKMessageStr.h"
#include "param_form/model/VRKTovicPlcParamFormMessages.h"
#include "param_form/model/VRKXMLParamCommon.h"
#include "platform/testing/test_support.h"

namespace {

using kv::testing::ScopedControllerData;
using kv::testing::ScopedMessageBoxes;

// The return value is checked as well as the text. An id missing from the table fails here and
// does not slip through as a comparison of two empty strings.
QString Message(int id) {
  QString text;
  EXPECT_EQ(CVRKMessageStr().VRKGetMessage(text, id), 1) << id;
  return text;
}

QByteArray Description(const QByteArray& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MODULEINFO>\n" + body + "</MODULEINFO>\n";
}

// The module section comes before the version section because a version is kept only if its module
// is already in the model.
const QByteArray kOneModule = Description(
    "<MODULE_DATABASE><ROW code=\"05\" name=\"IO8\"/></MODULE_DATABASE>\n"
    "<VERSION_DATABASE><ROW module=\"05\" version=\"0065\" name=\"V1.01\" function=\"0001\" file=\"io8.xml\"/>"
    "</VERSION_DATABASE>\n");

// Asks for each possible code, since GetModule gives null for a code without a module. This also
// catches a module stored under a code the test did not expect.
int CountModules(const CVRKParamData& data) {
  int count = 0;
  for (int code = 0; code < CVRKParamData::kModuleCodeCount; ++code)
    if (data.GetModule(code) != nullptr) ++count;
  return count;
}

// ---------------------------------------------------------------------------

TEST(ModuleDescription, ReadsTheTypesFolderFoundWithoutRegardToCase) {
  struct Case {
    int series, type;
    const char* folder;
    const char* file;
  };
  // The folder name is series and type in hex: 130 is 82 and 'A' is 41, giving 8241; 138 is 8A and
  // 'b' is 62, giving 8A62. The second case writes the folder in upper case and the file name in
  // mixed case to show that the lookup ignores both.
  for (const Case& c : {Case{130, 'A', "8241", "moduleinfo.xml"}, Case{138, 'b', "8A62", "ModuleInfo.XML"}}) {
    SCOPED_TRACE(c.folder);
    ScopedControllerData data;
    ASSERT_TRUE(data.writeDescription(QLatin1String(c.folder), QLatin1String(c.file), kOneModule));
    CVRKParamData model;
    CVRKXMLParamCommon reader(c.series, c.type);
    // The reader fills the model it is given here, so this has to come before LoadXMLData.
    reader.SetParamData(&model);
    ASSERT_EQ(reader.LoadXMLData(), 1);
    ASSERT_NE(model.GetModule(5), nullptr);
    EXPECT_EQ(model.GetModule(5)->GetName(), QStringLiteral("IO8"));
    // The option file is kept in stored form and named by the lower-case
    // folder of the type, whatever the folder's spelling on disk.
    ASSERT_NE(model.GetModule(5)->GetVersion(0), nullptr);
    // The format prints lower-case hex, so the second case expects "8a62\io8.xml" although the
    // folder on disk is 8A62.
    EXPECT_EQ(model.GetModule(5)->GetVersion(0)->GetIOFile(),
              QString::asprintf("%02x%02x\\io8.xml", c.series, c.type));
  }
}

TEST(ModuleDescription, LoadingFailuresShowOneMessageAndLeaveTheModelEmpty) {
  struct Case {
    const char* what;
    QByteArray content;  // empty: no file
    int message;
  };
  // The second text holds a complete row before the unclosed section breaks it, so the empty model
  // checked below shows that nothing read before the error is kept. In the third, a root with just
  // blanks counts as empty.
  const Case cases[] = {
      {"missing", QByteArray(), VRKFileManagerMessages::kDescriptionNotLoaded},
      {"not well-formed", "<MODULEINFO><MODULE_DATABASE><ROW code=\"01\" name=\"A\"/></MODULEINFO>",
       VRKFileManagerMessages::kDescriptionNotLoaded},
      {"root without content", "<?xml version=\"1.0\"?>\n<MODULEINFO>  </MODULEINFO>",
       VRKFileManagerMessages::kDescriptionEmpty},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedControllerData data;
    if (!c.content.isEmpty()) {
      ASSERT_TRUE(data.writeDescription(QStringLiteral("8241"), QStringLiteral("moduleinfo.xml"), c.content));
    }
    ScopedMessageBoxes boxes;
    CVRKParamData model;
    CVRKXMLParamCommon reader(130, 'A');
    reader.SetParamData(&model);
    EXPECT_EQ(reader.LoadXMLData(), 0);
    // Exactly one box for each failure; the fatal check also guards the indexing of the first box
    // below.
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, Message(c.message));
    EXPECT_EQ(boxes.shown()[0].caption, Message(VRKMessageMessages::kCaption));
    EXPECT_EQ(CountModules(model), 0);
    EXPECT_EQ(model.GetTagSize(CVRKParamData::kLatchTags), 0);
    EXPECT_EQ(model.GetTagSize(CVRKParamData::kFilterTags), 0);
  }
}

// One description with every kind of row.
QByteArray EveryCase() {
  // Seventeen rows, one more than the list takes. Codes are written in hex and addresses in
  // decimal: row 2 is code 82, name L2, first 20, last 29.
  QByteArray latches;
  for (int i = 0; i < 17; ++i)
    latches += QStringLiteral("<ROW code=\"%1\" name=\"L%2\" first=\"%3\" last=\"%4\"/>\n")
                   .arg(0x80 + i, 2, 16, QLatin1Char('0'))
                   .arg(i)
                   .arg(i * 10)
                   .arg(i * 10 + 9)
                   .toLatin1();
  // The rows that must be dropped sit among rows that must be kept, so a reader that stopped at
  // the first bad row would lose the good ones after it. The two module 01 versions expected in
  // the model come before the rows with unusable file names.
  return Description(
      "<ROW code=\"07\" name=\"before every section\"/>\n"
      "<MODULE_DATABASE>\n"
      "<ROW code=\"01\" name=\"XD16\"/>\n"
      "<ROW code=\"01\" name=\"SECOND\"/>\n"
      "<ROW code=\"02\"/>\n"
      "<ROW code=\"0A\" name=\"AB'CD\"/>\n"
      "<ROW code=\"FF\" name=\"\xEC\x9E\x85\xEB\xA0\xA5 16\"/>\n"
      "</MODULE_DATABASE>\n"
      "<VERSION_DATABASE>\n"
      "<ROW module=\"01\" version=\"0102\" name=\"V2.58\" function=\"001F\" file=\"io.xml\"/>\n"
      "<ROW module=\"01\" version=\"0065\" name=\"V1.01\" function=\"0003\" file=\"io101.xml\"/>\n"
      "<ROW module=\"03\" version=\"0064\" name=\"V1.00\" function=\"0001\" file=\"io.xml\"/>\n"
      "<ROW module=\"01\" version=\"00C8\" name=\"V2.00\" function=\"0001\" file=\"../x.xml\"/>\n"
      "<ROW module=\"01\" version=\"00C9\" name=\"V2.01\" function=\"0001\" file=\"a/b.xml\"/>\n"
      "<ROW module=\"01\" version=\"00CA\" name=\"V2.02\" function=\"0001\" file=\"a\\b.xml\"/>\n"
      "<ROW module=\"01\" version=\"00CB\" name=\"V2.03\" function=\"0001\"/>\n"
      "</VERSION_DATABASE>\n"
      "<TAG_DATABASE><ROW a=\"01\" b=\"02\" c=\"text\" d=\"more\"/></TAG_DATABASE>\n"
      "<RATCH_DEVICE_RANGE_SETTING>\n" +
      latches +
      "<ROW code=\"99\" name=\"short\" first=\"1\"/>\n"
      "</RATCH_DEVICE_RANGE_SETTING>\n"
      "<DEFAULT_FILTER_SETTING>\n"
      "<ROW code=\"00\" name=\"1 ms\"/>\n"
      "<ROW code=\"03\" name=\"10 ms\"/>\n"
      "<ROW code=\"04\"/>\n"
      "</DEFAULT_FILTER_SETTING>\n");
}

TEST(ModuleDescription, EveryKindOfRowFillsTheModel) {
  ScopedControllerData data;
  ASSERT_TRUE(data.writeDescription(QStringLiteral("8241"), QStringLiteral("moduleinfo.xml"), EveryCase()));
  ScopedMessageBoxes boxes;
  CVRKParamData model;
  CVRKXMLParamCommon reader(130, 'A');
  reader.SetParamData(&model);
  ASSERT_EQ(reader.LoadXMLData(), 1);

  // The repeated code 01 shows 8001 once; the first module stays.
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, Message(VRKTovicPlcParamFormMessages::kDuplicateModuleCode));

  // Modules: 01, the apostrophe-cut 0A and the Korean FF; not 07 (before
  // every section) nor 02 (no name).
  EXPECT_EQ(CountModules(model), 3);
  const CVRKModuleInfo* module = model.GetModule(1);
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(module->GetCode(), 1);
  EXPECT_EQ(module->GetName(), QStringLiteral("XD16"));
  ASSERT_NE(model.GetModule(0x0A), nullptr);
  // The name in the file is AB'CD. The value ends at the apostrophe, which the reader takes as a
  // closing quote although the attribute was opened with a double quote.
  EXPECT_EQ(model.GetModule(0x0A)->GetName(), QStringLiteral("AB"));
  ASSERT_NE(model.GetModule(0xFF), nullptr);
  // The space after \xA5 is needed: a hex escape takes in all hex digits that follow, so "16"
  // written directly behind it would become part of the escape.
  EXPECT_EQ(model.GetModule(0xFF)->GetName(), QString::fromUtf8("\xEC\x9E\x85\xEB\xA0\xA5 16"));
  EXPECT_EQ(model.GetModule(7), nullptr);
  EXPECT_EQ(model.GetModule(2), nullptr);

  // Versions: two of module 01; the one for module 03, the unsafe names and
  // the row without a file are dropped.
  ASSERT_EQ(module->GetSize(), 2);
  const CVRKVersionInfo* first = module->GetVersion(0);
  EXPECT_EQ(first->GetModuleCode(), 1);
  // The version is a hex word read as a decimal number of hundredths: 0x0102 is 258, so major 258
  // / 100 = 2 and minor 258 % 100 = 58. In the same way 0065 is 101, version 1.01.
  EXPECT_EQ(first->GetVersion(), 258);
  EXPECT_EQ(first->GetMajorVersion(), 2);
  EXPECT_EQ(first->GetMinorVersion(), 58);
  EXPECT_EQ(first->GetName(), QStringLiteral("V2.58"));
  EXPECT_EQ(first->GetCapability(), 0x1F);
  // The folder of the type is put in front of the bare file name from the row.
  EXPECT_EQ(first->GetIOFile(), QStringLiteral("8241\\io.xml"));
  EXPECT_EQ(module->GetVersion(1)->GetVersion(), 101);
  EXPECT_EQ(module->GetVersion(1)->GetCapability(), 0x03);
  EXPECT_EQ(model.GetModule(0x0A)->GetSize(), 0);

  // Latch rows: the first 16 in list 0; the 17th and the short row dropped.
  ASSERT_EQ(model.GetTagSize(CVRKParamData::kLatchTags), 16);
  for (int i = 0; i < 16; ++i) {
    const CVRKTagInfo* tag = model.GetTag(CVRKParamData::kLatchTags, i);
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->GetCode(), 0x80 + i);
    EXPECT_EQ(tag->GetName(), QStringLiteral("L%1").arg(i));
    // The addresses are read as decimal, unlike the codes: row 15 runs from 150 to 159. Read as
    // hex, "150" would give 336.
    EXPECT_EQ(tag->GetStartAddr(), i * 10);
    EXPECT_EQ(tag->GetEndAddr(), i * 10 + 9);
    // A latch row carries no value of its own, so the entry's value stays 0 and the range is held
    // in the start and end addresses.
    EXPECT_EQ(tag->GetValue(), 0);
  }

  // Filter rows in list 1, the one without a name dropped; the tag database
  // added nothing anywhere.
  ASSERT_EQ(model.GetTagSize(CVRKParamData::kFilterTags), 2);
  EXPECT_EQ(model.GetTag(CVRKParamData::kFilterTags, 1)->GetCode(), 3);
  EXPECT_EQ(model.GetTag(CVRKParamData::kFilterTags, 1)->GetName(), QStringLiteral("10 ms"));
  EXPECT_EQ(model.GetTag(CVRKParamData::kFilterTags, 1)->GetValue(), 0);
}

TEST(ModuleDescription, VersionsBeforeTheirModulesAreDropped) {
  ScopedControllerData data;
  ASSERT_TRUE(data.writeDescription(
      QStringLiteral("8241"), QStringLiteral("moduleinfo.xml"),
      Description("<VERSION_DATABASE><ROW module=\"05\" version=\"0065\" name=\"V1.01\" function=\"0001\" "
                  "file=\"io8.xml\"/></VERSION_DATABASE>\n"
                  "<MODULE_DATABASE><ROW code=\"05\" name=\"IO8\"/></MODULE_DATABASE>\n")));
  CVRKParamData model;
  CVRKXMLParamCommon reader(130, 'A');
  reader.SetParamData(&model);
  // Dropping the version is not a failure: the load still returns 1 and the module that follows is
  // kept, just without versions.
  ASSERT_EQ(reader.LoadXMLData(), 1);
  ASSERT_NE(model.GetModule(5), nullptr);
  EXPECT_EQ(model.GetModule(5)->GetSize(), 0);
}

TEST(ModuleDescription, QuotedValuesPassThroughTheKoreanCodePage) {
  // The third value holds a character the code page lacks: the value ends
  // before it.
  const QString line = QStringLiteral("ROW a='01' b='\uC785\uB825' c='x\U0001F600y' ");
  QString value;
  // Each call returns where the next one has to start, so the results are chained through "at".
  // The search is for quotes alone; the attribute names are passed over.
  int at = NextQuotedValue(line, 0, value);
  EXPECT_EQ(value, QStringLiteral("01"));
  at = NextQuotedValue(line, at, value);
  EXPECT_EQ(value, QStringLiteral("\uC785\uB825"));
  // The cut affects the value but not the position: the scan still moves past the whole third
  // value, which is why the next call finds nothing more.
  at = NextQuotedValue(line, at, value);
  EXPECT_EQ(value, QStringLiteral("x"));
  // At the end the result is -1 and the value is left as it was, so callers must test the return
  // value and not the text.
  EXPECT_EQ(NextQuotedValue(line, at, value), -1);
  EXPECT_EQ(value, QStringLiteral("x"));
}

// ---------------------------------------------------------------------------
// Catalogue objects

TEST(ModuleCatalogue, VersionsAreFoundByIndexAndByHexText) {
  CVRKModuleInfo module(1, QStringLiteral("XD16"));
  // 0x0065 is version 101 and 0x0102 is version 258, stored at index 0 and 1.
  for (unsigned short word : {0x0065, 0x0102}) {
    auto version = std::make_unique<CVRKVersionInfo>();
    version->SetVersion(word);
    module.AddVersion(std::move(version));
  }
  // A null version is ignored and takes no index, so the size stays at two.
  module.AddVersion(nullptr);
  ASSERT_EQ(module.GetSize(), 2);
  // Texts are compared by their hex number: a leading H in either case and missing leading zeros
  // make no difference, so "h65" finds 101.
  for (const char* text : {"0065", "H0065", "h65"}) {
    ASSERT_NE(module.GetVersion(QString::fromLatin1(text)), nullptr) << text;
    EXPECT_EQ(module.GetVersion(QString::fromLatin1(text))->GetVersion(), 101) << text;
  }
  EXPECT_EQ(module.GetVersion(QStringLiteral("0066")), nullptr);
  // An int argument picks the overload by index, a QString the one by hex text. An index outside
  // the list gives null.
  EXPECT_EQ(module.GetVersion(5), nullptr);
  EXPECT_EQ(module.GetVersion(-1), nullptr);
  EXPECT_EQ(module.GetVersion(1)->GetVersion(), 0x0102);

  // A version that was never given a capability has all 16 bits set, so it does not restrict any
  // page until a real word is stored.
  EXPECT_EQ(CVRKVersionInfo().GetCapability(), 0xFFFF);
}

TEST(ModuleCatalogue, TheModelKeepsTheFirstModuleOfACodeAndRefusesWhatIsOutOfRange) {
  CVRKParamData model;
  // 0xFF is the highest code the model takes; below, 256 and -1 are refused on lookup.
  EXPECT_EQ(model.AddModule(std::make_unique<CVRKModuleInfo>(0xFF, QStringLiteral("LAST"))), 1);
  {
    // Adding a taken code shows a message box, so the collector has to be in place before the
    // call.
    ScopedMessageBoxes boxes;
    EXPECT_EQ(model.AddModule(std::make_unique<CVRKModuleInfo>(0xFF, QStringLiteral("AGAIN"))), 0);
    EXPECT_EQ(boxes.shown().size(), 1u);
  }
  EXPECT_EQ(model.GetModule(0xFF)->GetName(), QStringLiteral("LAST"));
  EXPECT_EQ(model.AddModule(nullptr), 0);
  EXPECT_EQ(model.GetModule(-1), nullptr);
  EXPECT_EQ(model.GetModule(256), nullptr);

  // The tag lists are numbered 0 and 1. List 2 does not exist, so adding to it returns 0, and its
  // size and entries read as 0 and null.
  EXPECT_EQ(model.AddTag(2, std::make_unique<CVRKTagInfo>(1, QStringLiteral("x"), 0)), 0);
  EXPECT_EQ(model.AddTag(CVRKParamData::kFilterTags, std::make_unique<CVRKTagInfo>(1, QStringLiteral("x"), 0)), 1);
  EXPECT_EQ(model.GetTagSize(2), 0);
  EXPECT_EQ(model.GetTagSize(-1), 0);
  EXPECT_EQ(model.GetTag(2, 0), nullptr);
  // The list holds one entry, so index 1 is already past its end.
  EXPECT_EQ(model.GetTag(CVRKParamData::kFilterTags, 1), nullptr);
  EXPECT_EQ(model.GetTag(CVRKParamData::kFilterTags, -1), nullptr);
  EXPECT_NE(model.GetTag(CVRKParamData::kFilterTags, 0), nullptr);
}

TEST(ModuleCatalogue, ObjectArraysCountNonNullEntriesAndDeleteEachElementOnce) {
  CObjArray list;
  // This pointer dangles once DeleteAll has run, so the test does not use it afterwards.
  auto* tag = new CVRKTagInfo(1, QStringLiteral("a"), 0);
  list.Add(tag);
  list.Add(nullptr);
  list.Add(tag);  // listed twice, deleted once
  list.Add(new CVRKTagInfo(2, QStringLiteral("b"), 0));
  EXPECT_EQ(list.GetSize(), 4);
  // Places are counted, not objects: the tag listed twice counts twice and only the null is left
  // out, giving three of four.
  EXPECT_EQ(list.GetNonNullCount(), 3);
  // Freeing place by place would delete the repeated tag twice, which is undefined, so the array
  // must notice that both places hold the same object.
  list.DeleteAll();
  EXPECT_EQ(list.GetSize(), 0);
  EXPECT_EQ(list.GetNonNullCount(), 0);
}

}  // namespace
