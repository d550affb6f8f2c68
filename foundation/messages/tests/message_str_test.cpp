#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <QStringList>

#include "foundation/messages/VRKMessageMessages.h"
#include "foundation/messages/VRKMessageStr.h"
#include "foundation/messages/testing/scoped_message_catalogue.h"
#include "foundation/shared_data/VRKFileDirUtility.h"
#include "platform/testing/test_support.h"

namespace {

using kv::testing::ScopedMessageCatalogue;

// A catalogue laid out the way the lookup must cope with: numbers written
// with leading zeros or in a lower-case attribute, the same number twice at
// different depths, text split by child elements, entities and blanks.
const QByteArray kCatalogue = R"(<?xml version="1.0" encoding="UTF-8"?>
<!-- messages -->
<CATALOGUE>
  <GROUP NAME="general">
    <MSG ID="0100">padded number</MSG>
    <MSG id="101">lower-case attribute</MSG>
    <DEEP>
      <INNER><MSG ID="5">deep first</MSG></INNER>
    </DEEP>
  </GROUP>
  <MSG ID="5">shallow second</MSG>
  <MSG ID="6">A\nB\nC</MSG>
  <MSG ID="7">a<B>c</B>d</MSG>
  <MSG ID="8">x &amp; y &lt; z</MSG>
  <MSG ID="9">
    <B>inner</B>
  </MSG>
  <MSG ID="10"><![CDATA[<raw> ]]></MSG>
  <MSG ID="11" OTHER="1">second attribute</MSG>
  <MSG OTHER="1" ID="12">first attribute</MSG>
  <MSG ID="13"></MSG>
</CATALOGUE>
)";

struct LookupCase {
  const char* id;
  bool found;
  const char* text;
};

// The catalogue is a fixture member, so it is already installed when the test body makes its
// CVRKMessageStr.
class CatalogueLookup : public ::testing::TestWithParam<LookupCase> {
 protected:
  ScopedMessageCatalogue catalogue_{kCatalogue};
};

// The text starts as "unchanged" to tell two outcomes apart that both look empty in the table:
// number 13 is found and sets an empty text, while 14 is missing and must not touch it.
TEST_P(CatalogueLookup, FindsTheFirstElementWithExactlyThatId) {
  const LookupCase& c = GetParam();
  CVRKMessageStr messages;
  QString text = QStringLiteral("unchanged");
  EXPECT_EQ(messages.GetMessageFromXML(text, QString::fromUtf8(c.id)), c.found ? 1 : 0) << c.id;
  EXPECT_EQ(text, c.found ? QString::fromUtf8(c.text) : QStringLiteral("unchanged")) << c.id;
}

INSTANTIATE_TEST_SUITE_P(Numbers, CatalogueLookup,
                         ::testing::Values(LookupCase{"100", false, ""},               // only "0100" is there
                                           LookupCase{"0100", true, "padded number"},  // the text as written
                                           LookupCase{"101", false, ""},          // attribute "id" is not "ID"
                                           LookupCase{"5", true, "deep first"},   // document order, not depth
                                           LookupCase{"6", true, "A\r\nB\r\nC"},  // "\n" becomes CR LF
                                           LookupCase{"7", true, "acd"},          // text of the descendants too
                                           LookupCase{"8", true, "x & y < z"},    //
                                           LookupCase{"9", true, "inner"},    // blanks between elements dropped
                                           LookupCase{"10", true, "<raw> "},  //
                                           LookupCase{"11", true, "second attribute"},  //
                                           LookupCase{"12", true, "first attribute"},   //
                                           LookupCase{"13", true, ""},                  //
                                           LookupCase{"14", false, ""},                 //
                                           LookupCase{"", false, ""}));

// The integer has to become plain decimal text to match the ID attribute, 6020 as "6020". The
// failed lookup of 6021 leaves the text of the lookup before it.
TEST(MessageCatalogue, NumberedLookupUsesDecimalText) {
  ScopedMessageCatalogue catalogue({{100, QStringLiteral("Kelvarion")}, {6020, QStringLiteral("No reader.")}});
  CVRKMessageStr messages;
  QString text;
  EXPECT_EQ(messages.VRKGetMessage(text, VRKMessageMessages::kCaption), 1);
  EXPECT_EQ(text, QStringLiteral("Kelvarion"));
  EXPECT_EQ(messages.VRKGetMessage(text, 6020), 1);
  EXPECT_EQ(text, QStringLiteral("No reader."));
  EXPECT_EQ(messages.VRKGetMessage(text, 6021), 0);
  EXPECT_EQ(text, QStringLiteral("No reader."));
}

TEST(MessageCatalogue, ReadsALongTextWhole) {
  const QString longText(20000, QLatin1Char('m'));
  ScopedMessageCatalogue catalogue({{1, longText}});
  QString text;
  EXPECT_EQ(CVRKMessageStr().VRKGetMessage(text, 1), 1);
  EXPECT_EQ(text, longText);
}

// An object keeps the entries it read when it was made, so rewriting the file changes what later
// objects find but not what this one returns.
TEST(MessageCatalogue, EveryObjectReadsTheFileAgain) {
  ScopedMessageCatalogue catalogue({{1, QStringLiteral("old")}});
  CVRKMessageStr before;
  QFile file(catalogue.path());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(ScopedMessageCatalogue::document({{1, QStringLiteral("new")}}));
  // Closing flushes the buffered bytes; without it the next object could read an empty or partial
  // file.
  file.close();

  QString text;
  EXPECT_EQ(before.VRKGetMessage(text, 1), 1);
  EXPECT_EQ(text, QStringLiteral("old"));
  EXPECT_EQ(CVRKMessageStr().VRKGetMessage(text, 1), 1);
  EXPECT_EQ(text, QStringLiteral("new"));
}

// No scoped catalogue is alive here, so this sees the installed path, provided that earlier tests
// restored the setting. The directory is joined without a separator and therefore has to end in
// one.
TEST(MessageCatalogue, InstalledCatalogueIsInTheProgramsXmlFolder) {
  EXPECT_EQ(CVRKMessageStr::CataloguePath(),
            CVRKFileDirUtility().GetExeModuleDirectory() + QStringLiteral("XML/VRKMSG_ENG.XML"));
}

// A catalogue that cannot be used shows one error box when the object is
// made; nothing is found afterwards and no further box appears.
struct BrokenCase {
  const char* name;
  QByteArray content;  // empty: no file at all
};

class BrokenCatalogue : public ::testing::TestWithParam<BrokenCase> {};

// Covers failures before and during parsing. In the "Unclosed" and "Truncated" cases message 100
// is complete before the error, yet it must not be found: a failed parse leaves no partial
// catalogue.
TEST_P(BrokenCatalogue, ShowsOneParseErrorAndFindsNothing) {
  const BrokenCase& c = GetParam();
  ScopedMessageCatalogue catalogue(c.content);
  // The scoped catalogue writes a file even for empty content, so the case without a file has to
  // delete it again.
  if (c.content.isEmpty()) QFile::remove(catalogue.path());

  // Must exist before the messages object, whose constructor shows the error box.
  kv::testing::ScopedMessageBoxes boxes;
  CVRKMessageStr messages;
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.shown()[0].text.startsWith(QStringLiteral("XML Parse Error 0x")))
      << boxes.shown()[0].text.toStdString();

  QString text;
  EXPECT_EQ(messages.VRKGetMessage(text, 1), 0);
  EXPECT_EQ(messages.VRKGetMessage(text, 100), 0);
  // A failed lookup must stay silent: the result is 0 and the count below is still the one box
  // from construction.
  EXPECT_EQ(messages.VRKMessageBox(1, 100), 0);
  EXPECT_EQ(boxes.shown().size(), 1u);
}

// The last argument names the cases after their name field instead of a running index. GoogleTest
// needs these names to be unique and free of blanks and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenCatalogue,
    ::testing::Values(BrokenCase{"Missing", QByteArray()},
                      BrokenCase{"Unclosed",
                                 QByteArray(R"(<R><MSG ID="100">C</MSG><MSG ID="1">kept?</MSG><X></R>)")},
                      BrokenCase{"Truncated", QByteArray(R"(<R><MSG ID="100">C</MSG><MSG ID="1">text)")},
                      BrokenCase{"NoElement", QByteArray("<?xml version=\"1.0\"?>\n")},
                      BrokenCase{"NotXml", QByteArray("\x01\x02 binary")}),
    [](const ::testing::TestParamInfo<BrokenCase>& p) { return std::string(p.param.name); });

// Members are built in declaration order, and messages_ depends on it: its constructor reads
// catalogue_ and would report a parse error to boxes_. Moving it up would make it read another
// catalogue.
class MessageBoxes : public ::testing::Test {
 protected:
  ScopedMessageCatalogue catalogue_{
      std::vector<std::pair<int, QString>>{{100, QStringLiteral("Kelvarion")}, {9010, QStringLiteral("Save?")}}};
  kv::testing::ScopedMessageBoxes boxes_;
  CVRKMessageStr messages_;
};

// The answer set beforehand comes back as the int of kv::Answer, Yes being 6.
TEST_F(MessageBoxes, NumberedBoxHasTheCaptionOfMessage100AndGivesTheAnswer) {
  boxes_.answer(kv::Answer::Yes);
  EXPECT_EQ(messages_.VRKMessageBox(9010, 100, nullptr, kv::Buttons::YesNoCancel, kv::Icon::Question), 6);
  ASSERT_EQ(boxes_.shown().size(), 1u);
  EXPECT_EQ(boxes_.shown()[0].text, QStringLiteral("Save?"));
  EXPECT_EQ(boxes_.shown()[0].caption, QStringLiteral("Kelvarion"));
  EXPECT_EQ(boxes_.shown()[0].buttons, kv::Buttons::YesNoCancel);
  EXPECT_EQ(boxes_.shown()[0].icon, kv::Icon::Question);
}

// Text and caption are both looked up before a box appears, so one missing number is enough to
// stop it. The empty list shows that 0 is not the result of a box.
TEST_F(MessageBoxes, AMissingNumberGivesZeroAndNoBox) {
  EXPECT_EQ(messages_.VRKMessageBox(9011, 100), 0);                          // text missing
  EXPECT_EQ(messages_.VRKMessageBox(9010, 101), 0);                          // caption missing
  EXPECT_EQ(messages_.VRKMessageBox(QStringLiteral("ready text"), 101), 0);  // caption missing
  EXPECT_TRUE(boxes_.shown().empty());
}

// A ready caption needs no catalogue entry, whereas caption number 100 is still looked up. No
// answer is set here, and both boxes are expected to give 1, Ok.
TEST_F(MessageBoxes, ReadyTextsAreShownAsGiven) {
  EXPECT_EQ(messages_.VRKMessageBox(QStringLiteral("ready text"), 100), 1);
  EXPECT_EQ(messages_.VRKMessageBox(QStringLiteral("both ready"), QStringLiteral("Own caption"), nullptr,
                                    kv::Buttons::OkCancel, kv::Icon::Warning),
            1);
  ASSERT_EQ(boxes_.shown().size(), 2u);
  EXPECT_EQ(boxes_.shown()[0].text, QStringLiteral("ready text"));
  EXPECT_EQ(boxes_.shown()[0].caption, QStringLiteral("Kelvarion"));
  EXPECT_EQ(boxes_.shown()[0].buttons, kv::Buttons::Ok);
  EXPECT_EQ(boxes_.shown()[1].text, QStringLiteral("both ready"));
  EXPECT_EQ(boxes_.shown()[1].caption, QStringLiteral("Own caption"));
  EXPECT_EQ(boxes_.shown()[1].buttons, kv::Buttons::OkCancel);
}

// An output list that keeps its lines.
class RecordingList : public kv::OutputList {
 public:
  void addLine(const QString& line) override { lines << line; }
  QStringList lines;
};

// The main window's part: it answers UM_SET_OUTPUT_LISTBOX by handing the
// sender its output list.
class OutputList : public ::testing::Test {
 protected:
  // The handler captures this and reads giveList_ and answer_ when a message arrives, so a test
  // can change them between two calls. They are separate switches because handing over a list and
  // answering non-zero are separate conditions for adding a line.
  OutputList() {
    previousClock_ = CVRKMessageStr::SetClock([] { return QTime(9, 5, 7); });
    main_.receiver.handler = [this](const kv::testing::ReceivedMessage& m) -> qintptr {
      if (m.message != kv::UM_SET_OUTPUT_LISTBOX) return 0;
      if (giveList_) m.args<kv::wm::UM_SET_OUTPUT_LISTBOX>().lParam->SetListBoxPtr(&list_);
      return kv::answerOf<kv::wm::UM_SET_OUTPUT_LISTBOX>(answer_);
    };
  }
  // The clock is static and would otherwise stay at 09:05:07 for later tests.
  ~OutputList() override { CVRKMessageStr::SetClock(previousClock_); }

  QStringList lines() const { return list_.lines; }

  // The doubled backslash puts the two characters "\n" into the catalogue, which the lookup turns
  // into CR LF.
  ScopedMessageCatalogue catalogue_{std::vector<std::pair<int, QString>>{{9020, QStringLiteral("Line\\nbreak")}}};
  // Declared before main_ and so destroyed after it: the handler's pointer to the list stays valid
  // as long as the main window can answer.
  RecordingList list_;
  kv::testing::ScopedMainWindow main_;
  bool giveList_ = true;
  qintptr answer_ = 1;
  std::function<QTime()> previousClock_;
};

// The fixed clock gives 9:05:07, and each part is padded to two digits. The message must carry the
// address of the very object that asked, since the main window calls SetListBoxPtr() on it.
TEST_F(OutputList, TextLineCarriesTheTimeOfDay) {
  CVRKMessageStr messages;
  EXPECT_EQ(messages.VRKMessageToList(QStringLiteral("Download finished")), 0);
  EXPECT_EQ(lines(), QStringList({QStringLiteral("09:05:07 Download finished")}));
  EXPECT_EQ(messages.GetListBoxPtr(), &list_);
  ASSERT_EQ(main_.receiver.count(kv::UM_SET_OUTPUT_LISTBOX), 1);
  EXPECT_EQ(main_.receiver.received[0].args<kv::wm::UM_SET_OUTPUT_LISTBOX>().lParam, &messages);

}

// A numbered message is added without a time stamp, unlike a ready text, and its CR LF stays
// inside the one line.
TEST_F(OutputList, NumberedLineIsTheMessageText) {
  CVRKMessageStr messages;
  EXPECT_EQ(messages.VRKMessageToList(9020), 0);
  EXPECT_EQ(messages.VRKMessageToList(9021), 0);  // missing: nothing
  EXPECT_EQ(lines(), QStringList({QStringLiteral("Line\r\nbreak")}));
}

// The first call gets the list but a zero answer, the second a non-zero answer but no list. Using
// a new object for each keeps the list of the first from reaching the second. The count of 2 shows
// that both did ask.
TEST_F(OutputList, NothingIsAddedWithoutAnAnswerOrAList) {
  answer_ = 0;
  CVRKMessageStr().VRKMessageToList(QStringLiteral("refused"));
  answer_ = 1;
  giveList_ = false;
  CVRKMessageStr().VRKMessageToList(QStringLiteral("no list"));
  EXPECT_TRUE(lines().isEmpty());
  EXPECT_EQ(main_.receiver.count(kv::UM_SET_OUTPUT_LISTBOX), 2);
}

// The main window still answers 1 but hands over no list, so the call gets as far as the stored
// pointer. The QPointer became null when the list was destroyed at the end of the inner block.
TEST_F(OutputList, AListThatIsGoneIsNotWrittenTo) {
  CVRKMessageStr messages;
  {
    RecordingList shortLived;
    messages.SetListBoxPtr(&shortLived);
  }
  giveList_ = false;
  messages.VRKMessageToList(QStringLiteral("late"));
  EXPECT_EQ(messages.GetListBoxPtr(), nullptr);
}

// A list set by hand is not enough: with no main window to answer the request, the line is
// dropped.
TEST(OutputListWithoutMainWindow, AddsNothing) {
  ScopedMessageCatalogue catalogue({{1, QStringLiteral("x")}});
  RecordingList list;
  CVRKMessageStr messages;
  messages.SetListBoxPtr(&list);
  messages.VRKMessageToList(QStringLiteral("nobody asked"));
  EXPECT_TRUE(list.lines.isEmpty());
}

// The second result would be 1 + 600 characters; the cut at 511 leaves ">" and 510 times "z".
TEST(MessageFormatting, FormatsNarrowFormatAndCutsAt511) {
  ScopedMessageCatalogue catalogue({{1, QStringLiteral("x")}});
  CVRKMessageStr messages;
  QString text;
  messages.VRKGetMessageEx(text, "%s step %04d (0x%X)", "END", 42, 255);
  EXPECT_EQ(text, QStringLiteral("END step 0042 (0xFF)"));
  const QByteArray longArg(600, 'z');
  messages.VRKGetMessageEx(text, ">%s", longArg.constData());
  EXPECT_EQ(text.size(), 511);
  EXPECT_EQ(text, QStringLiteral(">") + QString(510, QLatin1Char('z')));
}

}  // namespace
