/*
 * Tests how CXMLFile turns an XML document into a flat list of lines, one per element in document
 * order, with a flag on the root's line. Most of the tests write a document to a temporary folder,
 * call Create, then LoadXML, and compare what GetElements holds. Create has to come first, since
 * LoadXML gives 0 without it. A load that succeeds replaces the list, and one that fails leaves it
 * alone.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <utility>
#include <vector>

#include "file_manager/core/XMLFile.h"

namespace {

// The path comes back whether or not the file could be opened. A folder inside the name must exist
// beforehand.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& content) {
  const QString path = dir.filePath(name);
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(content);
  return path;
}

using Lines = std::vector<std::pair<std::string, int>>;  // text (UTF-8), isRoot

Lines linesOf(const CXMLFile& xml) {
  Lines lines;
  for (const CListElement& element : xml.GetElements())
    lines.emplace_back(element.text.toStdString(), element.isRoot);
  return lines;
}

struct FlattenCase {
  const char* name;
  QByteArray document;
  Lines lines;
};

class Flattening : public ::testing::TestWithParam<FlattenCase> {
 protected:
  QTemporaryDir dir_;
};

TEST_P(Flattening, GivesOneLinePerElement) {
  const FlattenCase& c = GetParam();
  CXMLFile xml;
  ASSERT_EQ(xml.Create(), 1);
  ASSERT_EQ(xml.LoadXML(writeFile(dir_, QStringLiteral("doc.xml"), c.document)), 1);
  EXPECT_EQ(linesOf(xml), c.lines);
}

const std::string R = "R";

// An attribute gives name='value' and a blank, a text gives 'text' and a blank. An empty value
// adds neither quotes nor blank, so x="" y="2" becomes x=y='2'. Comments, CDATA and processing
// instructions add just their node name. The root's name has no blank after it, hence R't', and a
// root with only attributes or blanks gives no line. Text is added to the last line begun, so
// after and tail land on B's line until C opens. Text made only of blanks is dropped, but ' t '
// keeps its own.
INSTANTIATE_TEST_SUITE_P(
    Documents, Flattening,
    ::testing::Values(
        FlattenCase{"EmptyRoot", "<R/>", {}}, FlattenCase{"RootWithBlanksOnly", "<R>\n   \t\n</R>", {}},
        FlattenCase{"RootAttributesOnly", "<R v=\"9\"/>", {}},
        FlattenCase{"ChildWithAttributeAndText", "<R><A x=\"1\">t</A></R>", {{R, 1}, {"A x='1' 't' ", 0}}},
        FlattenCase{"AttributesInDocumentOrder",
                    "<R><A z=\"3\" x=\"1\" y=\"2\">t</A></R>",
                    {{R, 1}, {"A z='3' x='1' y='2' 't' ", 0}}},
        FlattenCase{"RootAttributesAreNotAdded", "<R v=\"9\"><A/></R>", {{R, 1}, {"A ", 0}}},
        FlattenCase{"TextAfterAChildGoesToTheLastElementOpened",
                    "<R><A>a<B>b</B>after</A>tail<C/></R>",
                    {{R, 1}, {"A 'a' ", 0}, {"B 'b' 'after' 'tail' ", 0}, {"C ", 0}}},
        FlattenCase{"AttributeWithoutValue", "<R><A x=\"\" y=\"2\"/></R>", {{R, 1}, {"A x=y='2' ", 0}}},
        FlattenCase{"BlankAttributeValueIsAValue", "<R><A x=\" \"/></R>", {{R, 1}, {"A x=' ' ", 0}}},
        FlattenCase{"Comment", "<R><A>x<!-- c -->y</A></R>", {{R, 1}, {"A 'x' #comment 'y' ", 0}}},
        FlattenCase{"CData", "<R><A><![CDATA[raw]]></A></R>", {{R, 1}, {"A #cdata-section ", 0}}},
        FlattenCase{"ProcessingInstruction", "<R><A><?step data?></A></R>", {{R, 1}, {"A step ", 0}}},
        FlattenCase{"RootTextOnly", "<R>t</R>", {{"R't' ", 1}}},
        FlattenCase{"RootCommentOnly", "<R><!--c--></R>", {{"R#comment ", 1}}},
        FlattenCase{
            "Entities", "<R><A n=\"a&amp;b\">x &lt; y &#65;</A></R>", {{R, 1}, {"A n='a&b' 'x < y A' ", 0}}},
        FlattenCase{"TextKeepsItsOwnBlanks", "<R><A> t </A></R>", {{R, 1}, {"A ' t ' ", 0}}},
        FlattenCase{"IndentedDocument",
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!-- list -->\r\n<R>\r\n  <A x=\"1\">\r\n"
                    "    <B>t</B>\r\n  </A>\r\n  <C/>\r\n</R>\r\n<!-- end -->\r\n",
                    {{R, 1}, {"A x='1' ", 0}, {"B 't' ", 0}, {"C ", 0}}},
        FlattenCase{"PrefixedNames", "<R xmlns:k=\"urn:k\"><k:A k:x=\"1\"/></R>", {{R, 1}, {"k:A k:x='1' ", 0}}},
        FlattenCase{"NamespaceDeclarationsAreAttributes",
                    "<R><A b=\"1\" xmlns=\"urn:d\" xmlns:k=\"urn:k\" c=\"2\"/></R>",
                    {{R, 1}, {"A b='1' xmlns='urn:d' xmlns:k='urn:k' c='2' ", 0}}},
        FlattenCase{
            "KoreanText",
            "<R><A \xec\x9d\xb4\xeb\xa6\x84=\"\xea\xb0\x92\">\xed\x85\x8d\xec\x8a\xa4\xed\x8a\xb8</A></R>",
            {{R, 1}, {"A \xec\x9d\xb4\xeb\xa6\x84='\xea\xb0\x92' '\xed\x85\x8d\xec\x8a\xa4\xed\x8a\xb8' ", 0}}}),
    [](const ::testing::TestParamInfo<FlattenCase>& p) { return std::string(p.param.name); });

// 70000 is more than 65535, so a length held in 16 bits would cut the value. Element 1 is A, since
// the root comes first.
TEST(XMLFile, ReadsALongValueWhole) {
  QTemporaryDir dir;
  const QByteArray longValue(70000, 'v');
  CXMLFile xml;
  xml.Create();
  ASSERT_EQ(xml.LoadXML(writeFile(dir, QStringLiteral("long.xml"),
                                  "<R><A x=\"" + longValue + "\">" + longValue + "</A></R>")),
            1);
  ASSERT_EQ(xml.GetElements().size(), 2u);
  const QString value = QString::fromLatin1(longValue);
  EXPECT_EQ(xml.GetElements()[1].text, "A x='" + value + "' '" + value + "' ");
}

// The path has backslashes and capitals but must lead to Xml/List.xml, even where the file system
// tells case apart. The folder is made first because QFile creates none.
TEST(XMLFile, StoredPathIsResolvedWithoutRegardToCase) {
  QTemporaryDir dir;
  QDir(dir.path()).mkpath(QStringLiteral("Xml"));
  writeFile(dir, QStringLiteral("Xml/List.xml"), "<R><A/></R>");
  CXMLFile xml;
  xml.Create();
  EXPECT_EQ(xml.LoadXML(dir.path() + QStringLiteral("\\XML\\LIST.XML")), 1);
  EXPECT_EQ(xml.GetElements().size(), 2u);
}

// The same document gives two lines in the test above, so the 0 here comes from leaving out
// Create.
TEST(XMLFile, NothingIsReadWithoutCreate) {
  QTemporaryDir dir;
  CXMLFile xml;
  EXPECT_EQ(xml.LoadXML(writeFile(dir, QStringLiteral("doc.xml"), "<R><A/></R>")), 0);
  EXPECT_TRUE(xml.GetElements().empty());
}

// A file that cannot be read or is not well-formed to its end gives 0 and
// leaves the lines of an earlier load as they were.
struct FailureCase {
  const char* name;
  QByteArray document;  // empty: no file
};

class LoadFailure : public ::testing::TestWithParam<FailureCase> {};

// The good file leaves two lines. Truncated has a complete A before it breaks off, so new lines
// must not reach the list until the document has been read to its end.
TEST_P(LoadFailure, GivesZeroAndKeepsEarlierLines) {
  const FailureCase& c = GetParam();
  QTemporaryDir dir;
  CXMLFile xml;
  ASSERT_EQ(xml.Create(), 1);
  ASSERT_EQ(xml.LoadXML(writeFile(dir, QStringLiteral("good.xml"), "<R><A x=\"1\"/></R>")), 1);
  const Lines before = linesOf(xml);

  const QString path = c.document.isEmpty() ? dir.filePath(QStringLiteral("missing.xml"))
                                            : writeFile(dir, QStringLiteral("bad.xml"), c.document);
  EXPECT_EQ(xml.LoadXML(path), 0);
  EXPECT_EQ(linesOf(xml), before);
}

// An empty array means no file, while Blank has characters and is written. In TwoRoots the R alone
// would load; the second root makes it fail.
INSTANTIATE_TEST_SUITE_P(
    Files, LoadFailure,
    ::testing::Values(FailureCase{"Missing", QByteArray()}, FailureCase{"Unclosed", "<R><A x=\"1\"><B/></R>"},
                      FailureCase{"Truncated", "<R><A x=\"1\"/><B>text"}, FailureCase{"TwoRoots", "<R/><S/>"},
                      FailureCase{"NoElement", "<?xml version=\"1.0\"?>\n<!-- nothing -->\n"},
                      FailureCase{"Blank", "   \n"}, FailureCase{"UnknownEntity", "<R><A>&nope;</A></R>"},
                      FailureCase{"DuplicateAttribute", "<R><A x=\"1\" x=\"2\"/></R>"}),
    [](const ::testing::TestParamInfo<FailureCase>& p) { return std::string(p.param.name); });

// Appending would give five lines; only the two of the second document may remain.
TEST(XMLFile, ALaterLoadReplacesTheLines) {
  QTemporaryDir dir;
  CXMLFile xml;
  xml.Create();
  ASSERT_EQ(xml.LoadXML(writeFile(dir, QStringLiteral("a.xml"), "<R><A/><B/></R>")), 1);
  ASSERT_EQ(xml.LoadXML(writeFile(dir, QStringLiteral("b.xml"), "<S><C/></S>")), 1);
  EXPECT_EQ(linesOf(xml), (Lines{{"S", 1}, {"C ", 0}}));
}

// The path exists, so a check for existence alone would not be enough to refuse it.
TEST(XMLFile, AFolderIsNoDocument) {
  QTemporaryDir dir;
  CXMLFile xml;
  xml.Create();
  EXPECT_EQ(xml.LoadXML(dir.path()), 0);
  EXPECT_TRUE(xml.GetElements().empty());
}

}  // namespace
