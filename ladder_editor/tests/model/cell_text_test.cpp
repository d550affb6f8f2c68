/*
 * Checks the text form a cell is written to and read from: a type header, a colon, seven
 * comma-separated fields and a closing semicolon. Expected texts are compared whole, so they also
 * fix the field order and the number format. Separators inside a title or name travel as backslash
 * words, and the round trips join the writing and reading sides. The remaining tests cover reads
 * that are refused, the colour text, and the splitting and number-reading helpers, which answer
 * malformed input with an empty text or a substitute number instead of failing.
 */
#include <gtest/gtest.h>

#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/Tokenizer.h"

namespace {

TEST(CellText, BaseLine) {
  CDiagramEntity cell;
  cell.SetRect(0, 0, 48, 14);
  // The fields are left, top, right, bottom, title, name and group, with six decimals for the
  // coordinates. GetDefaultGetString stops before the semicolon, which leaves room for further
  // fields like the tail read in DefaultFromString.
  EXPECT_EQ(cell.GetString(), QStringLiteral("basic:0.000000,0.000000,48.000000,14.000000,,,0;"));
  EXPECT_EQ(cell.GetDefaultGetString(), QStringLiteral("basic:0.000000,0.000000,48.000000,14.000000,,,0"));

  cell.SetTitle(QStringLiteral("a,b:c"));
  cell.SetName(QStringLiteral("x;y\r\nz"));
  cell.SetGroup(-3);
  // Unescaped, the comma in the title would count as a field end and shift name and group by one.
  // The CR LF pair becomes a single \newline word.
  EXPECT_EQ(cell.GetString(), QStringLiteral("basic:0.000000,0.000000,48.000000,14.000000,"
                                             "a\\commab\\colonc,x\\semicolony\\newlinez,-3;"));
}

TEST(CellText, RoundTrips) {
  // The third title holds a literal \comma: without escaping the backslash itself, reading would
  // turn it into a comma. The fifth puts a backslash right before the field's separator, and the
  // empty one must still take up its field.
  const QString titles[] = {
      QStringLiteral("a,b:c"),       QStringLiteral("one;two\r\nthree"),
      QStringLiteral("a\\comma\\b"), QStringLiteral("\\backslash"),
      QStringLiteral("trailing\\"),  QStringLiteral("가나 다"),
      QStringLiteral("a|b#c"),       QString(),
  };
  for (const QString& title : titles) {
    CDiagramEntity source;
    // These fractions are exact in binary and fit in six decimals, so the comparisons below can
    // ask for equality.
    source.SetRect(1.5, 2.25, 49.5, 16);
    source.SetTitle(title);
    // The added letter tells the name from the title, so a read that swapped the two fields would
    // fail even for the empty title.
    source.SetName(title + u'n');
    source.SetGroup(7);
    CDiagramEntity target;
    ASSERT_EQ(target.FromString(source.GetString()), 1) << title.toStdString();
    EXPECT_EQ(target.GetTitle(), title);
    EXPECT_EQ(target.GetName(), title + u'n');
    EXPECT_EQ(target.GetGroup(), 7);
    EXPECT_EQ(target.GetLeft(), 1.5);
    EXPECT_EQ(target.GetTop(), 2.25);
    EXPECT_EQ(target.GetRight(), 49.5);
    EXPECT_EQ(target.GetBottom(), 16.0);
  }
}

TEST(CellText, EscapesWrittenWithoutBackslashEscape) {
  // Texts written before backslashes were escaped still read as they were meant.
  CDiagramEntity cell;
  // An escape word needs no end mark: in "a\commab" the word comma is matched and the b after it
  // is ordinary text.
  ASSERT_EQ(cell.FromString(QStringLiteral("basic:0,0,1,1,a\\commab,n\\x,0;")), 1);
  EXPECT_EQ(cell.GetTitle(), QStringLiteral("a,b"));
  EXPECT_EQ(cell.GetName(), QStringLiteral("n\\x"));  // a backslash that starts no escape stays
  // One pass: what an escape gives is not read again.
  EXPECT_EQ(DecodeBaseEntityText(QStringLiteral("\\backslashcomma")), QStringLiteral("\\comma"));
  EXPECT_EQ(DecodeBaseEntityText(QStringLiteral("\\bar")), QStringLiteral("\\bar"));  // no bar in the base set
}

TEST(CellText, EntityEscapes) {
  QString text = QStringLiteral("a:b;c,d|e#f\r\ng\\h");
  // The text is rewritten in place. This set also covers the bar and the hash. Only the backslash
  // from the input becomes \backslash; those that open the new escape words are not escaped again.
  EncodeEntityText(text);
  EXPECT_EQ(text, QStringLiteral("a\\colonb\\semicolonc\\commad\\bare\\hashf\\newlineg\\backslashh"));
  DecodeEntityText(text);
  EXPECT_EQ(text, QStringLiteral("a:b;c,d|e#f\r\ng\\h"));
  QString lone = QStringLiteral("\r only");
  EncodeEntityText(lone);
  EXPECT_EQ(lone, QStringLiteral("\r only"));  // a CR alone is no line break
}

TEST(CellText, DefaultFromString) {
  CDiagramEntity cell;
  // There is no header here. The seven fields are consumed and the argument is cut down to what
  // follows them, without the semicolon, so a caller can go on with its own fields.
  QString text = QStringLiteral("1,2,3,4,t,n,5,x,y;");
  ASSERT_EQ(cell.GetDefaultFromString(text), 1);
  EXPECT_EQ(cell.GetRect(), CellRect(1, 2, 3, 4));
  EXPECT_EQ(cell.GetTitle(), QStringLiteral("t"));
  EXPECT_EQ(cell.GetName(), QStringLiteral("n"));
  EXPECT_EQ(cell.GetGroup(), 5);
  EXPECT_EQ(text, QStringLiteral("x,y"));

  // Exactly seven fields are enough, even without the closing semicolon, and nothing is left over.
  QString exact = QStringLiteral("1,2,3,4,t,n,5");
  ASSERT_EQ(cell.GetDefaultFromString(exact), 1);
  EXPECT_TRUE(exact.isEmpty());

  QString numbers = QStringLiteral("1.5abc,  2,x,4e1,t,n,6z;");  // numbers read from their start
  ASSERT_EQ(cell.GetDefaultFromString(numbers), 1);
  EXPECT_EQ(cell.GetLeft(), 1.5);
  EXPECT_EQ(cell.GetTop(), 2.0);
  EXPECT_EQ(cell.GetRight(), 2.5);  // "x" reads 0: the minimum width of 1 holds
  // The exponent counts, so "4e1" is 40, well above the top of 2.
  EXPECT_EQ(cell.GetBottom(), 40.0);
  EXPECT_EQ(cell.GetGroup(), 6);

  // Six fields are one too few: the result is 0, the argument stays uncut and the title from the
  // previous read remains.
  QString tooShort = QStringLiteral("9,9,19,19,t2,n2;");
  EXPECT_EQ(cell.GetDefaultFromString(tooShort), 0);
  EXPECT_EQ(tooShort, QStringLiteral("9,9,19,19,t2,n2;"));
  EXPECT_EQ(cell.GetTitle(), QStringLiteral("t"));
}

TEST(CellText, HeaderAndTypeCheck) {
  CDiagramEntity cell;
  // Header and rest are both trimmed. Exactly one colon is accepted: with two or none the header
  // comes back empty, and "a:b:c" is left as it was. A colon inside a title therefore has to be
  // escaped.
  QString text = QStringLiteral("  basic : rest ");
  EXPECT_EQ(cell.GetHeaderFromString(text), QStringLiteral("basic"));
  EXPECT_EQ(text, QStringLiteral("rest"));
  QString two = QStringLiteral("a:b:c");
  EXPECT_TRUE(cell.GetHeaderFromString(two).isEmpty());
  EXPECT_EQ(two, QStringLiteral("a:b:c"));
  QString none = QStringLiteral("abc");
  EXPECT_TRUE(cell.GetHeaderFromString(none).isEmpty());

  cell.SetTitle(QStringLiteral("kept"));
  // A foreign header and a list of only five fields are both refused, and the title set before
  // survives.
  EXPECT_EQ(cell.FromString(QStringLiteral("other:0,0,1,1,t,n,0;")), 0);
  EXPECT_EQ(cell.FromString(QStringLiteral("basic:0,0,1,1,t;")), 0);
  EXPECT_EQ(cell.GetTitle(), QStringLiteral("kept"));

  // LoadFromString hands the unread tail back through its argument, here stripped of the header
  // and the semicolon.
  QString load = QStringLiteral("basic:0,0,1,1,t,n,0,tail1,tail2;");
  ASSERT_EQ(cell.LoadFromString(load), 1);
  EXPECT_EQ(load, QStringLiteral("tail1,tail2"));

  EXPECT_NE(CDiagramEntity::CreateFromString(QStringLiteral("basic:0,0,1,1,t,n,0;")), nullptr);
  EXPECT_EQ(CDiagramEntity::CreateFromString(QStringLiteral("Ladder_coil:0,0,1,1,t,n,0;")), nullptr);
  EXPECT_EQ(CDiagramEntity::CreateFromString(QString()), nullptr);
}

TEST(CellText, ColorToHexText) {
  EXPECT_EQ(ColorToHexText(0x1000FF), QStringLiteral("ff010"));  // red ff, green 0, blue 10
  // Components carry no leading zeros, so the text is between three and six digits long.
  EXPECT_EQ(ColorToHexText(0), QStringLiteral("000"));
  EXPECT_EQ(ColorToHexText(0xFFFFFF), QStringLiteral("ffffff"));
}

TEST(Tokenizer, SplitsAndReads) {
  struct Case {
    const char* text;
    char separator;
    QStringList parts;
  };
  // A text with n separators gives n + 1 parts. Empty parts are kept, also at the end, and an
  // empty text is one empty part, not zero parts.
  const Case cases[] = {
      {"paper:40,8000;", ':', {"paper", "40,8000;"}},
      {"a,,b", ',', {"a", "", "b"}},
      {"abc", ',', {"abc"}},
      {"", ',', {""}},
      {"a,", ',', {"a", ""}},
  };
  for (const Case& c : cases) {
    const Tokenizer tok(QString::fromLatin1(c.text), QChar::fromLatin1(c.separator));
    EXPECT_EQ(tok.GetParts(), c.parts) << c.text;
    EXPECT_EQ(tok.GetSize(), c.parts.size());
  }

  const Tokenizer tok(QStringLiteral("12,-3.5e2,x7, 42abc"), u',');
  // Starting from -1 shows that GetAt really writes its argument. The type of that argument picks
  // the reading: part 1, "-3.5e2", is -350 as a double but -3 as an int, which stops at the point.
  int i = -1;
  double d = -1;
  QString s;
  tok.GetAt(0, i);
  EXPECT_EQ(i, 12);
  tok.GetAt(1, d);
  EXPECT_EQ(d, -350.0);
  tok.GetAt(1, i);
  EXPECT_EQ(i, -3);
  tok.GetAt(2, i);
  EXPECT_EQ(i, 0);
  tok.GetAt(3, i);
  EXPECT_EQ(i, 42);
  // Outside the parts: empty and 0, for a negative index too.
  for (const int index : {4, 5, -1, -100}) {
    // Set anew for each index, since a GetAt that left its argument alone would otherwise pass on
    // the values of the round before.
    i = -1;
    d = -1;
    s = QStringLiteral("x");
    tok.GetAt(index, i);
    tok.GetAt(index, d);
    tok.GetAt(index, s);
    EXPECT_EQ(i, 0) << index;
    EXPECT_EQ(d, 0.0) << index;
    EXPECT_TRUE(s.isEmpty()) << index;
  }
}

TEST(Tokenizer, LeadingNumbers) {
  struct IntCase {
    const char* text;
    int value;
  };
  // Values beyond the int range are clamped to its ends. The lowest int is written as a
  // subtraction because 2147483648 does not fit an int literal.
  const IntCase ints[] = {{"42", 42},
                          {"  -7x", -7},
                          {"+5", 5},
                          {"x1", 0},
                          {"", 0},
                          {"-", 0},
                          {"99999999999", 2147483647},
                          {"-99999999999", -2147483647 - 1},
                          {"3.9", 3}};
  for (const IntCase& c : ints) EXPECT_EQ(ReadLeadingInt(QString::fromLatin1(c.text)), c.value) << c.text;
  struct DoubleCase {
    const char* text;
    double value;
  };
  // An exponent counts only when digits follow it, so "1e+" is 1. The words nan and inf are no
  // numbers here, and "1e999" gives 0, unlike the clamping of integers.
  const DoubleCase doubles[] = {{"1.25", 1.25},   {" -0.5;", -0.5}, {".5", 0.5},    {"5.", 5.0},
                                {"1e3x", 1000.0}, {"1e", 1.0},      {"1e+", 1.0},   {"nan", 0.0},
                                {"inf", 0.0},     {".", 0.0},       {"1e999", 0.0}, {"", 0.0}};
  for (const DoubleCase& c : doubles) EXPECT_EQ(ReadLeadingDouble(QString::fromLatin1(c.text)), c.value) << c.text;
}

}  // namespace
