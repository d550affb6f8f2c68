// The motion pattern compiler: byte code, the driver's totals and limits, the
// scanner, the grammar and its actions, reports and recovery, the trace.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "MotionActionOwner.h"
#include "param_form/model/MotionByteCode.h"
#include "param_form/model/MotionCompileEvents.h"
#include "param_form/model/MotionDataMaker.h"
#include "param_form/model/MotionPatternParser.h"
#include "param_form/model/MotionPatternScanner.h"
#include "param_form/model/MotionTraceSink.h"
#include "platform/codepage.h"
#include "platform/testing/test_support.h"

// Messages print as text in failures.
void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// Compared letter for letter, including the blank at the end. The item number 1 is part of the
// text, so this fits only patterns compiled as item 1.
const QString kWrongTerminated = QStringLiteral(
    "MOTION  (Pattern Item Number 1) : Wrong Terminated Pattern String. it may cause from parenthesis or rest "
    "mark "
    "or last token ");

// Expected code is written as byte pairs, mostly a number followed by a letter: 53 is 'S', 43 is
// 'C', 52 is 'R' and 7C is '|'. The blanks are just for reading.
QByteArray Hex(const char* text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

class TableOwner : public MotionActionOwner {
 public:
  explicit TableOwner(std::set<int> known) : known_(std::move(known)) {}
  int IsExistActNum(int number) const override { return known_.count(number) != 0 ? 1 : 0; }

 private:
  std::set<int> known_;
};

// Both ends are included, and "more" adds single numbers outside the range: Range(1, 11, {256})
// gives twelve numbers.
std::set<int> Range(int first, int last, std::set<int> more = {}) {
  for (int i = first; i <= last; ++i) more.insert(i);
  return more;
}

// For the test that compiles thousands of patterns, where recording or printing each trace line
// would only cost time.
class DiscardingTrace : public MotionTraceSink {
 public:
  void Out(QByteArrayView) override {}
  void Err(QByteArrayView) override {}
};

class RecordingTrace : public MotionTraceSink {
 public:
  // The line arrives as a view that need not outlive the call, so it is copied before it is
  // stored.
  void Out(QByteArrayView line) override { out.push_back(line.toByteArray()); }
  void Err(QByteArrayView line) override { err.push_back(line.toByteArray()); }
  std::vector<QByteArray> out;
  std::vector<QByteArray> err;
};

// One compile run over a zero-filled output area, with a recording main
// window that keeps a copy of every list it is sent.
class CompileRun {
 public:
  // Actions 1 to 11 exist by default, so 12 is the first number reported as missing.
  explicit CompileRun(int capacity = 5120, std::set<int> known = Range(1, 11))
      : owner_(std::move(known)),
        output_(static_cast<size_t>(capacity), 0),
        maker_(output_.data(), capacity, &owner_) {
    // The handler captures this object, so a CompileRun must stay where it was built and not be
    // copied or moved.
    window_.receiver.handler = [this](const kv::testing::ReceivedMessage& m) -> qintptr {
      // The main window is the most recent run's; it keeps what it is sent.
      if (m.message == kv::UM_OUTPUT_LINES) {
        EXPECT_EQ(m.wParam, 0u);
        // The pointer shows whose list was sent. The copy on the next line keeps what it held at
        // that moment, since the compiler goes on adding to the same list.
        lists.push_back(m.args<kv::wm::UM_OUTPUT_LINES>().lParam);
        sends.push_back(*lists.back());
      }
      return 0;
    };
    maker_.SetTraceSink(&trace);
    maker_.SetErrorFlag(0);
  }

  // Compiles one pattern (a line feed is appended) and returns its bytes
  // without the terminator; `result` gets CompilePatternString's value.
  QByteArray Compile(const QByteArray& text, int itemNo = 1) {
    // CompilePatternString returns the running total over all patterns so far, with two terminator
    // bytes for each. The bytes of this pattern lie between the old total and the new one less 2:
    // for "1,2,3" as the first pattern the result is 8 and six bytes are returned. A result of 0
    // means refused, and the total then stays.
    const int before = total_;
    maker_.SetPatternItemNo(itemNo);
    result = maker_.CompilePatternString(text + "\n");
    if (result == 0) return {};
    total_ = result;
    return Output().mid(before, total_ - before - 2);
  }

  // Returns the whole area and not just the used part, so tests can also check that the bytes past
  // the total are still zero.
  QByteArray Output() const { return QByteArray(output_.data(), static_cast<qsizetype>(output_.size())); }
  int total() const { return total_; }
  QStringList messages() const { return *maker_.GetMessageList(); }
  MotionDataMaker& maker() { return maker_; }

  RecordingTrace trace;
  std::vector<QStringList> sends;
  std::vector<const QStringList*> lists;  // the list each send points to
  int result = 0;

 private:
  kv::testing::ScopedMainWindow window_;
  TableOwner owner_;
  std::vector<char> output_;
  // Declared after the owner and the output area because it is built with pointers to both;
  // members are built in order of declaration and destroyed in reverse. The output vector must not
  // be resized while this exists.
  MotionDataMaker maker_;
  int total_ = 0;
};

// --- Byte code ---------------------------------------------------------------

TEST(MotionCompiler, ExamplesGiveTheirByteCodeWithTerminatorsOneAfterAnother) {
  // In a repeat a leading C marks the joints between rounds and a trailing letter marks the end:
  // "C5-3R" gives 05 43 twice and then 05 52. Without a letter the byte is 53. A count of 0 is not
  // unrolled: the steps appear once between FF 00 and a closing FF with the final letter.
  const struct {
    const char* text;
    const char* code;
  } cases[] = {
      {"1,2,3", "01 53 02 53 03 53"},
      {"4R", "04 52"},
      {"C5-3", "05 43 05 43 05 53"},
      {"C5-3R", "05 43 05 43 05 52"},
      {"5-0", "FF 00 05 53 FF 53"},
      {"C5-0R", "FF 00 05 43 FF 52"},
      {"(1,2)R", "01 53 02 52"},
      {"(1,2)-2", "01 53 02 53 01 53 02 53"},
      {"C(1,2)-2", "01 53 02 43 01 53 02 53"},
      {"(1,2)-2R", "01 53 02 53 01 53 02 52"},
      {"C(1,2)-2R", "01 53 02 43 01 53 02 52"},
      {"C(1,2)-0R", "FF 00 01 53 02 43 FF 52"},
      {"1,(2,3)-2,4", "01 53 02 53 03 53 02 53 03 53 04 53"},
  };
  // One run for all cases, so each pattern has to be placed right behind the terminator of the one
  // before.
  CompileRun run;
  QByteArray expected;
  int item = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const int before = run.total();
    EXPECT_EQ(run.Compile(c.text, ++item), Hex(c.code));
    EXPECT_EQ(run.result, before + Hex(c.code).size() + 2);
    expected += Hex(c.code) + QByteArray(2, '\0');
  }
  EXPECT_EQ(run.Output().left(run.total()), expected);
  // Nothing may be written past the total, not even as scratch space.
  EXPECT_EQ(run.Output().mid(run.total()), QByteArray(5120 - run.total(), '\0'));
  EXPECT_EQ(run.maker().HasError(), 0);
  EXPECT_TRUE(run.messages().isEmpty());
  EXPECT_TRUE(run.sends.empty());
}

TEST(MotionCompiler, RepeatCountsOneAndLettersInGroups) {
  // A leading C acts only between rounds, so without a count it changes nothing: "C(1,2)" ends in
  // 53, whereas a trailing C sets 43. In "C(1,2R)-3" the group's C replaces the inner R at the
  // joints, and the R survives only in the last round. With "(1,2-0)R" the final letter goes to
  // the closing FF.
  const struct {
    const char* text;
    const char* code;
  } cases[] = {
      {"5-1", "05 53"},
      {"C5-1R", "05 52"},
      {"(1,2)-1", "01 53 02 53"},
      {"C(1,2R)-3", "01 53 02 43 01 53 02 43 01 53 02 52"},
      {"C(1,2)", "01 53 02 53"},
      {"|(1,2)C", "01 53 02 43"},
      {"(1,2-0)R", "01 53 FF 00 02 53 FF 52"},
      {"(1,2)-0", "FF 00 01 53 02 53 FF 53"},
      {"1,2,(3)-2", "01 53 02 53 03 53 03 53"},
      {"(1),(2),3,4", "01 53 02 53 03 53 04 53"},
      {"1|,C2", "01 7C 02 53"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // A new run for each case, so that an error in one cannot change how the next is compiled.
    CompileRun run;
    EXPECT_EQ(run.Compile(c.text), Hex(c.code));
    EXPECT_TRUE(run.messages().isEmpty());
  }
}

// --- Driver -------------------------------------------------------------------

TEST(MotionCompiler, EmptyPatternAddsTheTerminatorWithoutParsing) {
  CompileRun run;
  EXPECT_EQ(run.Compile(""), QByteArray());
  EXPECT_EQ(run.result, 2);
  EXPECT_EQ(run.Compile(""), QByteArray());
  EXPECT_EQ(run.result, 4);
  // No trace line at all shows that the parser was not started, in contrast to a pattern made of
  // blanks, which is parsed and reported.
  EXPECT_TRUE(run.trace.out.empty());
  EXPECT_TRUE(run.trace.err.empty());
  EXPECT_EQ(run.maker().HasError(), 0);
}

TEST(MotionCompiler, BlanksOnlyAreAWrongTerminatedPattern) {
  CompileRun run;
  EXPECT_EQ(run.Compile("   "), QByteArray());
  // The pattern is in error, yet its two terminator bytes are written. Patterns are found by
  // counting terminators, so leaving one out would shift all that follow.
  EXPECT_EQ(run.result, 2);
  EXPECT_EQ(run.messages(), QStringList{kWrongTerminated});
  EXPECT_EQ(run.maker().HasError(), 1);
}

TEST(MotionCompiler, PatternPastTheCapacityIsRefusedAndLeavesTotalAndOutput) {
  CompileRun run(5120);
  run.Compile("1-2558");
  // 2558 steps of two bytes and the terminator make 5118, two bytes short of the capacity.
  ASSERT_EQ(run.total(), 5118);
  const QByteArray before = run.Output();
  // One more step needs 5118 + 2 + 2 = 5122 bytes, which is the size named in the message. The
  // check comes before any byte is copied, so the output compared below is unchanged.
  EXPECT_EQ(run.maker().CompilePatternString("1\n"), 0);
  EXPECT_EQ(
      run.messages(),
      QStringList{"MOTION  : created data(5122 bytes) have overflown. recreate data below the size of specified "
                  "max data (5120)"});
  EXPECT_EQ(run.maker().HasError(), 1);
  EXPECT_EQ(run.Output(), before);
  // The total stayed: an empty pattern still fits exactly.
  EXPECT_EQ(run.maker().CompilePatternString("\n"), 5120);
}

TEST(MotionCompiler, TotalNeverPassesWhatTheParameterDataCanKeep) {
  // The area is larger than 65535 bytes, so that limit and not the capacity is the one reached:
  // 32766 steps and the terminator make 65534, and two more bytes would make 65536.
  CompileRun run(131072);
  run.Compile("1-32766");
  EXPECT_EQ(run.result, 65534);
  EXPECT_EQ(run.maker().CompilePatternString("\n"), 0);
  EXPECT_EQ(
      run.messages(),
      QStringList{"MOTION  : created data(65536 bytes) have overflown. recreate data below the size of specified "
                  "max data (65535)"});
  EXPECT_EQ(run.Output().mid(65534), QByteArray(131072 - 65534, '\0'));
}

// --- Scanner ------------------------------------------------------------------

TEST(MotionCompiler, ScannerColumnsUnknownRunsAndNumbers) {
  // An unknown run is reported at its first column, a grammar error at the column after the token:
  // in "1,,2" the second comma is in column 3, so the message says 4. A blank counts as a column,
  // but a tab does not, which is why the tab case still says 4 and the blank case 5. A number too
  // large for an int is held at 2147483647, and its low byte FF goes into the code.
  const struct {
    QByteArray text;
    QString firstMessage;
    QByteArray code;  // of a pattern that still compiles
  } cases[] = {
      {"c1", "MOTION  (Pattern Item Number 1 : Position 1) : unknown token 'c'", Hex("01 53")},
      {"1,,2", "MOTION  (Pattern Item Number 1 : Position 4) : wrong pattern string grammar. ,", {}},
      {"\t1,,2", "MOTION  (Pattern Item Number 1 : Position 4) : wrong pattern string grammar. ,", {}},
      {" 1,,2", "MOTION  (Pattern Item Number 1 : Position 5) : wrong pattern string grammar. ,", {}},
      {MultiByteFromWide(QStringLiteral("가1")),
       QStringLiteral("MOTION  (Pattern Item Number 1 : Position 1) : unknown token '가'"), Hex("01 53")},
      {"1, ab\t2", "MOTION  (Pattern Item Number 1 : Position 4) : unknown token 'ab'", Hex("01 53 02 53")},
      {"99999999999",
       "MOTION  (Pattern Item : Number 1) : not exist action item number 2147483647. check item at Action List",
       Hex("FF 53")},
      {"1 2", "MOTION  (Pattern Item Number 1 : Position 4) : wrong pattern string grammar. \x02", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    CompileRun run;
    // An unknown run is skipped and the rest still compiles, so "c1" yields the code of "1"; a
    // grammar error yields no code.
    EXPECT_EQ(run.Compile(c.text), c.code);
    ASSERT_FALSE(run.messages().isEmpty());
    EXPECT_EQ(run.messages().first(), c.firstMessage);
    EXPECT_EQ(run.maker().HasError(), 1);
  }
}

TEST(MotionCompiler, LongUnknownRunIsCutInItsMessageButCountedWhole) {
  // The message shows only the first 126 characters, but the columns go on for all 200: the second
  // comma is in column 203 and is reported as 204.
  CompileRun run;
  run.Compile(QByteArray(200, 'x') + "1,,2");
  const QStringList messages = run.messages();
  ASSERT_EQ(messages.size(), 4);
  EXPECT_EQ(messages[0],
            "MOTION  (Pattern Item Number 1 : Position 1) : unknown token '" + QString(126, 'x') + "'");
  EXPECT_EQ(messages[1], "MOTION  (Pattern Item Number 1 : Position 204) : wrong pattern string grammar. ,");

  // A cut run ends after its last whole two-byte character.
  CompileRun korean;
  // The character takes two bytes in the code page. After the one-byte x, 62 of them end at byte
  // 125 and a 63rd would end at 127, past the 126 that are kept, so the cut falls after the 62nd.
  const QByteArray ga = MultiByteFromWide(QStringLiteral("가"));
  korean.Compile("x" + ga.repeated(70) + "1");
  ASSERT_EQ(korean.messages().size(), 1);
  EXPECT_EQ(korean.messages()[0], "MOTION  (Pattern Item Number 1 : Position 1) : unknown token 'x" +
                                      QStringLiteral("가").repeated(62) + "'");
}

// --- Grammar and actions ------------------------------------------------------

TEST(MotionCompiler, GrammarActionsAndTheirReports) {
  // Sizes are worked out in 64 bits: "(1,2)-2147483647" asks for 4 * 2147483647 = 8589934588
  // bytes, and the group then stays in the code once. A size equal to the buffer is refused too,
  // as 65536 * 2 = 131072 shows. After an unknown token the group in "c(1,2)-2" is no longer
  // repeated. A missing action is reported, but its low byte is still written: 12 gives 0C.
  const struct {
    QByteArray text;
    QByteArray code;
    QStringList messages;
  } cases[] = {
      {"(1,2),(3,4)R", Hex("01 53 02 53 03 53 04 52"), {}},
      {"1-1", Hex("01 53"), {}},
      {"1-100000",
       {},
       {"MOTION  (Pattern Item Number 1) : Repeat Number 100000 have overflown. reset the repeat mumber less then "
        "100000"}},
      {"1,2-100000",
       {},
       {"MOTION  (Pattern Item Number 1) : Repeat Number 100000 have overflown. reset the repeat mumber less then "
        "100000"}},
      {"1-65536",
       {},
       {"MOTION  : created data(131072 bytes) have overflown. recreate data below the size of specified max data "
        "(131072)"}},
      {"(1,2)-2147483647",
       Hex("01 53 02 53"),
       {"MOTION  : created data(8589934588 bytes) have overflown. recreate data below the size of specified max "
        "data "
        "(131072)"}},
      {"c(1,2)-2", Hex("01 53 02 53"), {"MOTION  (Pattern Item Number 1 : Position 1) : unknown token 'c'"}},
      {"12",
       Hex("0C 53"),
       {"MOTION  (Pattern Item : Number 1) : not exist action item number 12. check item at Action List"}},
      {"256",
       Hex("00 53"),
       {"MOTION  (Pattern Item : Number 1) : not exist action item number 256. check item at Action List"}},
      {"0",
       Hex("00 53"),
       {"MOTION  (Pattern Item : Number 1) : not exist action item number 0. check item at Action List"}},
      // The first step's 120,000 bytes fill the pending buffer; the second
      // would take it past its size. The pattern then passes 65,535 bytes.
      {"1-60000,2-60000",
       {},
       {"MOTION  : created data(240000 bytes) have overflown. recreate data below the size of specified max data "
        "(131072)",
        "MOTION  : created data(120002 bytes) have overflown. recreate data below the size of specified max data "
        "(65535)"}},
      // Three finished groups of 60,000 bytes would take the result buffer
      // past its size; the first two still pass 65,535 bytes.
      {"(1-30000),(2-30000),(3-30000)",
       {},
       {"MOTION  : created data(180000 bytes) have overflown. recreate data below the size of specified max data "
        "(131072)",
        "MOTION  : created data(120002 bytes) have overflown. recreate data below the size of specified max data "
        "(65535)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    // Action 256 is put into the table on purpose and is still reported as missing: a number above
    // one byte is refused even if the owner knows it. The large capacity keeps the area itself
    // from being the limit.
    CompileRun run(131072, Range(1, 11, {256}));
    EXPECT_EQ(run.Compile(c.text), c.code);
    EXPECT_EQ(run.messages(), c.messages);
    EXPECT_EQ(run.maker().HasError(), c.messages.isEmpty() ? 0 : 1);
  }
}

TEST(MotionCompiler, AcceptsThePatternLanguageAndRejectsAtTheFirstWrongToken) {
  // Only the absence of messages is checked here. Numbers stay within 1 to 5 so that no missing
  // action can add one.
  const char* valid[] = {"1",           "C1",          "1R",           "1|,2C",    "1-3,2-0R",
                         "C1-2|",       "(1)",         "(1,2,3)",      "R(1)",     "(1)C",
                         "|(1)R",       "(1)-2",       "C(1)-2",       "(1)-2R",   "C(1)-0R",
                         "1,(2)",       "(1),2",       "(1),(2)",      "(1),2,3",  "(1),2,(3)",
                         "1,2,(3),4,5", "(1),(2),(3)", "C1-2R,(C3)-4", "  1 , 2 ", "1\t,\t2"};
  for (const char* text : valid) {
    SCOPED_TRACE(text);
    CompileRun run;
    run.Compile(text);
    EXPECT_TRUE(run.messages().isEmpty()) << run.messages().join('\n').toStdString();
  }
  // An empty tail marks patterns that break off too early: there is no wrong token to name, so the
  // first message is already the one about wrong termination.
  const struct {
    const char* text;
    const char* first;  // the first message's tail
  } invalid[] = {
      {"((1))", "Position 3) : wrong pattern string grammar. ("},
      {"1,", ""},
      {",1", "Position 2) : wrong pattern string grammar. ,"},
      {"()", "Position 3) : wrong pattern string grammar. )"},
      {"(1", ""},
      {"1)", "Position 3) : wrong pattern string grammar. )"},
      {"1-", ""},
      {"1-R", "Position 4) : wrong pattern string grammar. R"},
      {"R", ""},
      {"RR1", "Position 3) : wrong pattern string grammar. R"},
      {"1RR", "Position 4) : wrong pattern string grammar. R"},
      {"(1)-", ""},
      {"1(2)", "Position 3) : wrong pattern string grammar. ("},
      {"(1)(2)", "Position 5) : wrong pattern string grammar. ("},
      {"1-2-3", "Position 5) : wrong pattern string grammar. -"},
  };
  for (const auto& c : invalid) {
    SCOPED_TRACE(c.text);
    CompileRun run;
    EXPECT_EQ(run.Compile(c.text), QByteArray());
    // A rejected pattern still occupies its two terminator bytes.
    EXPECT_EQ(run.result, 2);
    ASSERT_FALSE(run.messages().isEmpty());
    const QString first =
        c.first[0] == '\0' ? kWrongTerminated : "MOTION  (Pattern Item Number 1 : " + QString(c.first);
    EXPECT_EQ(run.messages().first(), first);
    EXPECT_EQ(run.messages().last(), kWrongTerminated);
  }
}

TEST(MotionCompiler, AcceptsExactlyThePatternsOfTheGrammarUpToFiveTokens) {
  // The language in words: elements separated by ","; an element is a step
  // or a group of steps; letters before and after, "-" and a count after.
  const std::string stepText = R"(C?1(C|-1C?)?)";
  // The last raw literal holds )*\)(C|-1C?)? and its first parenthesis closes the repeated part
  // opened by "(,". The inner steps use stepText and not the element, so groups cannot be nested.
  const std::string group = R"(C?\()" + stepText + "(," + stepText + R"()*\)(C|-1C?)?)";
  const std::string element = "(" + stepText + "|" + group + ")";
  const std::regex language(element + "(," + element + ")*");

  // One symbol for each kind of token is enough: 1 serves as action number and as count, and C
  // stands for the letters. Six symbols in lengths 1 to 5 make 6 + 36 + 216 + 1296 + 7776 = 9330
  // texts.
  const std::string alphabet = "1C(),-";
  std::vector<std::string> texts;
  for (int length = 1; length <= 5; ++length) {
    std::vector<int> digits(static_cast<size_t>(length), 0);
    for (;;) {
      std::string text;
      for (int d : digits) text += alphabet[static_cast<size_t>(d)];
      texts.push_back(text);
      // Counts up like an odometer with the lowest digit first: a digit that reaches the end goes
      // back to 0 and carries into the next. When the carry runs past the last digit, all texts of
      // this length are done.
      size_t k = 0;
      while (k < digits.size() && ++digits[k] == static_cast<int>(alphabet.size())) digits[k++] = 0;
      if (k == digits.size()) break;
    }
  }
  // A context for each thousand texts, without a main window; each text has
  // its own item number, so a rejected text always adds a message.
  TableOwner owner({1});
  DiscardingTrace trace;
  std::vector<char> output;
  std::unique_ptr<MotionDataMaker> maker;
  int accepted = 0;
  for (size_t i = 0; i < texts.size(); ++i) {
    if (i % 1000 == 0) {
      // Five tokens hold at most three steps, so a text takes at most 6 + 2 bytes and a thousand
      // of them 8000. The area cannot run full and add a message that would look like a rejection.
      output.assign(32768, 0);
      maker = std::make_unique<MotionDataMaker>(output.data(), static_cast<int>(output.size()), &owner);
      maker->SetTraceSink(&trace);
    }
    // Without the blanks "11" would be scanned as the one number eleven. With them it is two
    // numbers, which the grammar rejects, as the expression does for "11".
    std::string spaced;  // blanks keep adjacent numbers apart
    for (char c : texts[i]) spaced += {c, ' '};
    const qsizetype before = maker->GetMessageList()->size();
    maker->SetPatternItemNo(static_cast<int>(i));
    maker->CompilePatternString(QByteArray::fromStdString(spaced) + "\n");
    // The result of the call can't tell acceptance, since a rejected text also returns a total; a
    // longer message list can.
    const bool ok = maker->GetMessageList()->size() == before;
    accepted += ok ? 1 : 0;
    EXPECT_EQ(ok, std::regex_match(texts[i], language)) << texts[i];
  }
  // Guards against a compiler and an expression that agree only because both reject everything.
  EXPECT_GT(accepted, 20);
}

// --- Recovery and the list ------------------------------------------------------

TEST(MotionCompiler, RecoveryReportsEveryTokenUpToTheEnd) {
  // After the first error the remaining tokens are passed over one by one, each with its own
  // report, and the message about wrong termination closes the pattern.
  CompileRun run;
  run.Compile("1,,2");
  const QStringList expected = {
      "MOTION  (Pattern Item Number 1 : Position 4) : wrong pattern string grammar. ,",
      "MOTION  (Pattern Item Number 1 : Position 5) : wrong pattern string grammar. \x02",
      kWrongTerminated,
  };
  EXPECT_EQ(run.messages(), expected);
  // The list is sent whole after every report.
  ASSERT_EQ(run.sends.size(), 3u);
  // The same list object is sent each time, so it grows under a receiver that only keeps the
  // pointer; the copies in sends show the state at each report.
  for (const QStringList* list : run.lists) EXPECT_EQ(list, run.maker().GetMessageList());
  EXPECT_EQ(run.sends[0], expected.mid(0, 1));
  EXPECT_EQ(run.sends[1], expected.mid(0, 2));
  EXPECT_EQ(run.sends[2], expected);
}

TEST(MotionCompiler, RepeatedGrammarMessageIsSentButNotAddedAgain) {
  CompileRun run;
  // 266 has the low byte 10, a line feed. Its report sends the list once more but adds no line,
  // which gives three sends for two messages.
  run.Compile("1,,266");
  const QStringList expected = {"MOTION  (Pattern Item Number 1 : Position 4) : wrong pattern string grammar. ,",
                                kWrongTerminated};
  EXPECT_EQ(run.messages(), expected);
  ASSERT_EQ(run.sends.size(), 3u);
  EXPECT_EQ(run.sends[2], expected);

  // A value whose low byte is 0 shows no character.
  CompileRun zero;
  // 256 has the low byte 0, so the message ends after the blank. The number fills columns 4 to 6,
  // hence position 7.
  zero.Compile("1,,256");
  EXPECT_EQ(zero.messages()[1], "MOTION  (Pattern Item Number 1 : Position 7) : wrong pattern string grammar. ");
}

TEST(MotionCompiler, UnknownCharactersAfterAGrammarErrorAreStillReported) {
  CompileRun run;
  // The scanner goes on reporting while the parser recovers, so the messages stay in the order of
  // the text. The c starts in column 4, and the 2 in column 5 is reported as 6.
  run.Compile("1,,c2", 3);
  const QStringList expected = {
      "MOTION  (Pattern Item Number 3 : Position 4) : wrong pattern string grammar. ,",
      "MOTION  (Pattern Item Number 3 : Position 4) : unknown token 'c'",
      "MOTION  (Pattern Item Number 3 : Position 6) : wrong pattern string grammar. \x02",
      "MOTION  (Pattern Item Number 3) : Wrong Terminated Pattern String. it may cause from parenthesis or rest "
      "mark "
      "or last token ",
  };
  EXPECT_EQ(run.messages(), expected);
}

TEST(MotionCompiler, EachPatternsItemNumberAppearsInItsMessages) {
  // One run for all patterns, so the number has to follow each SetPatternItemNo. The valid first
  // pattern adds no message.
  CompileRun run;
  run.Compile("1", 1);
  run.Compile("x1", 2);
  run.Compile("12", 5);
  run.Compile("1-100000", 9);
  EXPECT_EQ(
      run.messages(),
      (QStringList{"MOTION  (Pattern Item Number 2 : Position 1) : unknown token 'x'",
                   "MOTION  (Pattern Item : Number 5) : not exist action item number 12. check item at Action "
                   "List",
                   "MOTION  (Pattern Item Number 9) : Repeat Number 100000 have overflown. reset the repeat "
                   "mumber less then 100000"}));
}

// --- Runs ---------------------------------------------------------------------

TEST(MotionCompiler, ErrorFlagStaysForTheRunAndASecondRunGivesTheSameBytes) {
  const QByteArray texts[] = {"1,2", "1,,2", "(3,4)-2", "", "C5-2R", "((1", "(1,2)-3"};
  QByteArray outputs[2];
  QStringList messages[2];
  for (int pass = 0; pass < 2; ++pass) {
    // A new run in each pass: the same bytes and messages show that nothing is left over from the
    // pass before.
    CompileRun run;
    int item = 0;
    for (const QByteArray& text : texts) {
      run.Compile(text, ++item);
      // From the second pattern, the first one with an error, the flag stays set even after valid
      // patterns.
      if (item >= 2) {
        EXPECT_EQ(run.maker().HasError(), 1);
      }
    }
    outputs[pass] = run.Output();
    messages[pass] = run.messages();
  }
  EXPECT_EQ(outputs[0], outputs[1]);
  // Only groups stop being repeated after the error: "(3,4)-2" appears once, while the single step
  // in "C5-2R" is still unrolled. Abandoned and empty patterns leave just 0000, and all seven
  // together come to 30 bytes.
  EXPECT_EQ(messages[0], messages[1]);
  // After the error the groups are no longer unrolled; abandoned patterns
  // keep their terminators.
  EXPECT_EQ(outputs[0].left(30),
            Hex("01 53 02 53 0000 0000 03 53 04 53 0000 0000 05 43 05 52 0000 0000 01 53 02 53 "
                "0000"));
}

TEST(MotionCompiler, TwoContextsKeepTheirOwnState) {
  // Interleaved pattern by pattern, each context gives what it gives alone.
  const QByteArray first[] = {"1,(2,3)-2", "c4", "5-0"};
  const QByteArray second[] = {"C(1,2)-2R", "6,7", "(8)R"};
  // Both references are compiled to the end before the interleaved contexts exist, so nothing can
  // mix into them.
  CompileRun aloneA;
  CompileRun aloneB;
  for (int i = 0; i < 3; ++i) aloneA.Compile(first[i], i + 1);
  for (int i = 0; i < 3; ++i) aloneB.Compile(second[i], i + 1);

  CompileRun a;
  // Built after a, so its window receives what both contexts send.
  CompileRun b;
  for (int i = 0; i < 3; ++i) {
    a.Compile(first[i], i + 1);
    b.Compile(second[i], i + 1);
  }
  EXPECT_EQ(a.Output(), aloneA.Output());
  EXPECT_EQ(b.Output(), aloneB.Output());
  EXPECT_EQ(a.messages(), aloneA.messages());
  // Each report sends the reporting context's own list (b's window is the
  // main window now).
  ASSERT_EQ(b.lists.size(), 1u);
  EXPECT_EQ(b.lists[0], a.maker().GetMessageList());
  EXPECT_TRUE(b.messages().isEmpty());
  EXPECT_EQ(b.maker().HasError(), 0);
}

// --- Trace ----------------------------------------------------------------------

TEST(MotionCompiler, TraceOfReductionsAndTheFinishedLine) {
  CompileRun run;
  run.Compile("4R");
  // Four lines for the reductions, one for the pending data, which is empty by then, and one for
  // each finished byte: 04 and 52.
  const std::vector<QByteArray> expected = {
      "1A :check success 4",  "2B :check success",          "1C :check success",          "2Z :check success",
      "wNowDataPos: 0, 0x00", "wNowResultDataPos: 0, 0x04", "wNowResultDataPos: 1, 0x52",
  };
  EXPECT_EQ(run.trace.out, expected);
  EXPECT_TRUE(run.trace.err.empty());

  // A finished line without data still writes one result line.
  CompileRun refused;
  refused.Compile("1-100000");
  // Fatal, because the checks below look at the last two lines.
  ASSERT_GE(refused.trace.out.size(), 2u);
  EXPECT_EQ(refused.trace.out[refused.trace.out.size() - 2], "wNowDataPos: 0, 0x00");
  EXPECT_EQ(refused.trace.out.back(), "wNowResultDataPos: 0, 0x00");
}

TEST(MotionCompiler, NewContextsTakeTheDefaultSink) {
  RecordingTrace recording;
  // The recorder is a local object, so the default has to be put back before the test ends;
  // contexts made later would otherwise hold a dangling pointer.
  MotionTraceSink* previous = MotionTraceSink::SetDefault(&recording);
  EXPECT_EQ(previous, MotionTraceSink::Standard());
  {
    TableOwner owner({4});
    std::vector<char> output(64, 0);
    // No SetTraceSink call here, unlike in CompileRun: the context has to pick up the default by
    // itself. The inner block ends its life before the default is changed back.
    MotionDataMaker maker(output.data(), 64, &owner);
    maker.SetPatternItemNo(1);
    EXPECT_EQ(maker.CompilePatternString("4R\n"), 4);
  }
  EXPECT_EQ(MotionTraceSink::SetDefault(nullptr), &recording);
  EXPECT_EQ(MotionTraceSink::Default(), MotionTraceSink::Standard());
  // The same seven lines as for "4R" in the test above.
  ASSERT_EQ(recording.out.size(), 7u);
  EXPECT_EQ(recording.out[0], "1A :check success 4");
}

TEST(MotionCompiler, TraceOfAGrammarErrorGoesOnceToTheErrorStream) {
  CompileRun run;
  run.Compile("1,,2");
  // Recovery adds several messages for this text, but only the first error is traced.
  EXPECT_EQ(run.trace.err, std::vector<QByteArray>{"Syntax error: syntax error"});
  // No trace line reaches the message list.
  for (const QString& m : run.messages()) EXPECT_TRUE(m.startsWith("MOTION ")) << m.toStdString();
}

TEST(MotionCompiler, StepBeforeAGroupIsReducedBeforeTheGroupOpens) {
  CompileRun run;
  run.Compile("1,(2)");
  // The first step is fully reduced before the 2 in the group is read: its three lines come before
  // the second 1A. The finished bytes 01 53 02 53 then show one line each.
  const std::vector<QByteArray> expected = {
      "1A :check success 1",        "1B :check success",          "1C :check success",
      "1A :check success 2",        "1B :check success",          "1C :check success",
      "2D :check success",          "1E :check success",          "1Z :check success",
      "wNowDataPos: 0, 0x00",       "wNowResultDataPos: 0, 0x01", "wNowResultDataPos: 1, 0x53",
      "wNowResultDataPos: 2, 0x02", "wNowResultDataPos: 3, 0x53",
  };
  EXPECT_EQ(run.trace.out, expected);
}

// --- Parser stack bound -----------------------------------------------------------

class RecordingEvents : public MotionCompileEvents {
 public:
  // All report kinds share one counter, since the test only needs to know whether any was made.
  void ReportUnknownToken(int, const QByteArray&, bool) override { ++reports; }
  void ReportGrammarError(int, int) override { ++reports; }
  void ReportMissingAction(int) override { ++reports; }
  void ReportRepeatOverflow(int) override { ++reports; }
  void ReportDataSize(qint64, qint64) override { ++reports; }
  bool IsKnownAction(int) const override { return true; }
  bool HasErrorSet() const override { return failed; }
  // Sets the flag without counting a report, so the test can tell a silent failure from a reported
  // one.
  void FailSilently() override { failed = true; }
  void TraceOut(QByteArrayView) override {}
  void TraceErr(QByteArrayView line) override { err.push_back(line.toByteArray()); }

  int reports = 0;
  bool failed = false;
  std::vector<QByteArray> err;
};

TEST(MotionCompiler, ParseStoppedByTheStackBoundFails) {
  RecordingEvents events;
  motion::MotionByteCode code(events);
  ASSERT_TRUE(code.IsValid());
  motion::MotionPatternScanner scanner(events);
  // The byte code is reset and the scanner started before the parse, because the parser only works
  // with the two objects it is given and prepares neither.
  code.Reset();
  scanner.Start("C(1,2)-3R\n");
  // A stack bound of 3 is too small for a group with a letter in front, so the parse has to stop
  // in the middle.
  motion::MotionPatternParser shallow(events, scanner, code, 3);
  // 2 is the result for a stack that ran out. The failure is flagged and traced but makes no
  // report, so the user would see no message for it.
  EXPECT_EQ(shallow.Parse(), 2);
  EXPECT_EQ(events.err, std::vector<QByteArray>{"Syntax error: memory exhausted"});
  EXPECT_TRUE(events.failed);
  EXPECT_EQ(events.reports, 0);

  // The same text is well within the usual bound.
  RecordingEvents fine;
  motion::MotionByteCode code2(fine);
  motion::MotionPatternScanner scanner2(fine);
  code2.Reset();
  scanner2.Start("C(1,2)-3R\n");
  motion::MotionPatternParser parser(fine, scanner2, code2);
  EXPECT_EQ(parser.Parse(), 0);
  EXPECT_FALSE(fine.failed);
  // Three rounds of two steps with two bytes each make 12. The terminator is not part of the line
  // length.
  EXPECT_EQ(code2.LineLength(), 12);
}

TEST(MotionCompiler, TextWithoutItsLineFeedIsWrongTerminated) {
  CompileRun run;
  run.maker().SetPatternItemNo(1);
  // Called directly because Compile would append the line feed. Without it the pattern never ends
  // properly, yet its terminator is still written and 2 is returned.
  EXPECT_EQ(run.maker().CompilePatternString("1,2"), 2);
  EXPECT_EQ(run.messages(), QStringList{kWrongTerminated});
  // An empty text counts as an empty pattern even without a line feed, and adds its two bytes to
  // the total.
  EXPECT_EQ(run.maker().CompilePatternString(""), 4);
}

}  // namespace
