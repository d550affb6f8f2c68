/*
 * Checks how one instruction operand typed as text is split, looked up, checked and encoded. Most
 * tests build a command definition, hand the text to CVRKAppCommandOperand through Analyse, then
 * read back the result, the changed text, the last error and the used-device entity. The
 * definition supplies the list of permitted devices and the constant ranges, and the device map
 * supplies the entities that names are bound to. The operand object keeps its state between calls,
 * so several tests look at what an accepted or refused text leaves behind.
 */
#include <gtest/gtest.h>

#include "foundation/app_command/VRKAppCommandEntity.h"
#include "foundation/app_command/VRKAppCommandOperand.h"
#include "foundation/app_command/testing/app_command_fixture.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/device_map/VRKUsedDeviceEntity.h"

using appcmd_test::Definition;
using appcmd_test::FromRow;
using appcmd_test::L;
using appcmd_test::RowById;
using devmap_test::OperandController;

namespace {

// Messages are compared character by character, so this constant and the next, which differ only
// in the closing full stop, cannot be merged. An unlisted constant or device gives the text
// without it. An unlisted label, or an unlisted real device behind a UW/UB name, gives the one
// with it.
const char* const kIncorrect = "The operand input is incorrect";
const char* const kIncorrectDot = "The operand input is incorrect.";
const char* const kLabelLength = "The label name should have input within 3-16 letters.";
const char* const kUwUbArea = "You are only able to input the UW/UB devices in actual device area.";
const char* const kUwUbStep = "You are unable to insert the step device (S) in UW/UB.";

// Copies taken right after one analysis, so analysing the same operand again does not change them.
// The result is 1 for an accepted text and 0 for a refused one.
struct Analysed {
  int result;
  QString text;  // the caller's text afterwards
  QString error;
};

// AnalOperand takes its text by reference and cuts the pointer mark from it, so the literal first
// goes into a local QString: "*D100Z1" comes back as "D100Z1". The error is held by the operand
// and has to be fetched after the call.
Analysed Analyse(CVRKAppCommandOperand& op, int index, int type, const char* text, CVRKAppCommandEntity* def) {
  QString t = L(text);
  const int result = op.AnalOperand(index, type, t, def);
  return {result, t, op.GetLastError()};
}

// ---------------------------------------------------------------------------
// Accepted operands

TEST(AppCommandOperand, AcceptedOperands) {
  OperandController c;
  const struct {
    const char* what;
    int type;
    const char* allowed;
    const char* text;
    // Only the leading star is removed. Case, sign and index register stay as typed, so "d100z1"
    // and "+100" come back unchanged.
    const char* callerText;  // after the analysis
    // Null for constants. A lone Z5 is bound here, as the device itself, and leaves the index
    // register null.
    const char* device;      // bound device name, or null
    const char* index;       // index register name, or null
    int pointer;
    // Needs 64 bits: 4294967295 does not fit a signed 32-bit integer, and -32768 has to keep its
    // sign.
    qint64 value;
    // The normalised constant: "+100" becomes "100" and "H001f" becomes "H1F". It stays empty for
    // devices.
    const char* valueText;
    // The address is padded, so D100 shows as D0100. A UW device keeps its own name: UW1100 is
    // shown as such, although its download code A8000064 carries the D prefix A8 and the address
    // 100.
    const char* display;
    // Hex digits. D0100Z1 gives A8 40 0064, then A9000001 for Z1; a pointer mark adds 80 to the
    // second byte, making it C0. Constants start with FF: the word 100 is FF 00 0064 and -32768
    // ends in its two's complement 8000, while type 4 has 01 and eight digits of value.
    const char* download;
  } cases[] = {
      {"pointer with index", 1, "OP1 X,Y,M,D,Z,UW", "*D100Z1", "D100Z1", "D0100", "Z1", 1, 0, "", "*D0100Z1",
       "A8C00064A9000001"},
      {"lower-case device and index", 1, "OP1 D,Z", "d100z1", "d100z1", "D0100", "Z1", 0, 0, "", "D0100Z1",
       "A8400064A9000001"},
      {"index register alone", 1, "OP1 D,Z", "Z5", "Z5", "Z5", nullptr, 0, 0, "", "Z5", "A9000005"},
      {"decimal", 3, "OP1 D,INT", "100", "100", nullptr, nullptr, 0, 100, "100", "100", "FF000064"},
      {"signed decimal", 3, "OP1 D,INT", "+100", "+100", nullptr, nullptr, 0, 100, "100", "100", "FF000064"},
      {"hex", 3, "OP1 D,INT", "H1F", "H1F", nullptr, nullptr, 0, 31, "H1F", "H1F", "FF00001F"},
      {"lower-case hex", 3, "OP1 D,INT", "h1f", "h1f", nullptr, nullptr, 0, 31, "H1F", "H1F", "FF00001F"},
      {"hex with zeros", 3, "OP1 D,INT", "H001f", "H001f", nullptr, nullptr, 0, 31, "H1F", "H1F", "FF00001F"},
      {"largest double", 4, "OP1 D,INT", "4294967295", "4294967295", nullptr, nullptr, 0, 4294967295LL,
       "4294967295", "4294967295", "FF01FFFFFFFF"},
      {"largest double in hex", 4, "OP1 D,INT", "HFFFFFFFF", "HFFFFFFFF", nullptr, nullptr, 0, 4294967295LL,
       "HFFFFFFFF", "HFFFFFFFF", "FF01FFFFFFFF"},
      {"smallest word", 3, "OP1 D,INT", "-32768", "-32768", nullptr, nullptr, 0, -32768, "-32768", "-32768",
       "FF008000"},
      {"constant with index", 3, "OP1 D,INT", "100Z1", "100Z1", nullptr, "Z1", 0, 100, "100", "100Z1",
       "FF400064A9000001"},
      {"bit device", 0, "OP1 X,Y,M", "M0010", "M0010", "M0010", nullptr, 0, 0, "", "M0010", "05000010"},
      // Types 3 and 4 fall back to a bit lookup.
      {"bit where a word may stand", 3, "OP1 S,D,INT", "S000.05", "S000.05", "S000.05", nullptr, 0, 0, "",
       "S000.05", "20000500"},
      {"virtual device", 1, "OP1 D", "VW001", "VW001", "VW001", nullptr, 0, 0, "", "VW001", "F0000001"},
      {"UW device in a real area", 1, "OP1 D,UW", "UW1100", "UW1100", "UW1100", nullptr, 0, 0, "", "UW1100",
       "A8000064"},
      {"any device where nothing is listed", 1, "", "T5", "T5", "T0005", nullptr, 0, 0, "", "T0005", "C0000005"},
      {"timer", 30, "OP1 T,UW", "T5", "T5", "T0005", nullptr, 0, 0, "", "T0005", "C0000005"},
  };
  for (const auto& e : cases) {
    SCOPED_TRACE(e.what);
    // The definition's own type letter is "3" or "4" even for rows of type 0, 1 or 30. The type
    // handed to AnalOperand is the one the used-device entity has to report.
    auto def = Definition(e.type == 4 ? "4" : "3", e.allowed);
    CVRKAppCommandOperand op(&c.map);
    const Analysed a = Analyse(op, 0, e.type, e.text, def.get());
    // Ends the whole test at the first refused row, because the checks below have no meaning for
    // an operand that was not accepted.
    ASSERT_EQ(a.result, 1) << a.error.toStdString();
    EXPECT_TRUE(a.error.isEmpty());
    EXPECT_EQ(a.text, L(e.callerText));
    const CVRKUsedDeviceEntity* used = op.GetUsedDeviceEntity();
    EXPECT_EQ(used->GetType(), e.type);
    if (e.device) {
      ASSERT_NE(used->GetDeviceEntity(), nullptr);
      EXPECT_EQ(used->GetDeviceEntity()->GetName(), L(e.device));
    } else {
      EXPECT_EQ(used->GetDeviceEntity(), nullptr);
    }
    if (e.index) {
      ASSERT_NE(used->GetIndexRegister(), nullptr);
      EXPECT_EQ(used->GetIndexRegister()->GetName(), L(e.index));
    } else {
      EXPECT_EQ(used->GetIndexRegister(), nullptr);
    }
    EXPECT_EQ(used->GetPointerDevice(), e.pointer);
    QString valueText;
    // The entity returns the number and writes its text through the reference parameter. The
    // operand's own GetValue must agree with that number.
    EXPECT_EQ(used->GetValue(valueText), e.value);
    EXPECT_EQ(op.GetValue(), e.value);
    EXPECT_EQ(valueText, L(e.valueText));
    EXPECT_EQ(op.GetTextDevice(), L(e.display));
    EXPECT_EQ(op.GetDownloadCode(), L(e.download));
  }
}

// Two cuts with different reach: the star disappears from the caller's string, while the split
// into D100 and Z1 is visible only in the operand's device part and index part.
TEST(AppCommandOperand, PointerAndIndexRegisterAreCutOffTheText) {
  OperandController c;
  auto def = Definition("1", "OP1 D,Z");
  CVRKAppCommandOperand op(&c.map);
  const Analysed a = Analyse(op, 0, 1, "*D100Z1", def.get());
  ASSERT_EQ(a.result, 1);
  EXPECT_EQ(a.text, L("D100Z1"));
  EXPECT_EQ(op.GetDevicePart(), L("D100"));
  EXPECT_EQ(op.GetIndexPart(), L("Z1"));
  // Compares addresses, not names: the operand binds the entities that belong to the map and makes
  // no copies of them.
  EXPECT_EQ(op.GetUsedDeviceEntity()->GetDeviceEntity(), c.word("D100"));
  EXPECT_EQ(op.GetUsedDeviceEntity()->GetIndexRegister(), c.word("Z1"));
  EXPECT_EQ(op.GetOperandIndex(), 0);
  EXPECT_EQ(op.GetAppCommandEntity(), def.get());

  // The index symbol is looked for from the third character on.
  CVRKAppCommandOperand z(&c.map);
  ASSERT_EQ(Analyse(z, 0, 1, "Z5", def.get()).result, 1);
  EXPECT_EQ(z.GetDevicePart(), L("Z5"));
  EXPECT_TRUE(z.GetIndexPart().isEmpty());
}

// ---------------------------------------------------------------------------
// Refused operands, with their exact texts

TEST(AppCommandOperand, RefusedOperands) {
  OperandController c;
  // The number in the text is the operand index plus one. The default word range covers both
  // readings of 16 bits, signed from -32768 and unsigned up to 65535, so H10000, which is 65536,
  // is the first hex value beyond it.
  const char* const range0 = "This is not the range of 1 operand's setting value(-32768 ~ 65535) .";
  // The expected text tells which check answered. A device that cannot be found, or has the wrong
  // width for the type, gives the message with the operand position; one that is found but not
  // listed gives the plain text. UB30005 stands for a step relay: with S on the list it gets the
  // step message, without S the listing check answers first.
  const struct {
    const char* what;
    int index;
    int type;
    const char* types;  // the definition's operand types
    const char* allowed;
    // One "min_max" piece per operand, separated by "|". Index 1 takes the second piece, so 8 is
    // refused against "0_7" in the name of operand 2. An empty text leaves the default range of
    // the type.
    const char* ranges;
    // H123456789ABCDEF01 has 17 hex digits, or 68 bits. It must be reported as out of range and
    // not wrap round to a smaller number that would pass.
    const char* text;
    const char* error;
  } cases[] = {
      {"pointer on a constant", 0, 3, "3", "OP1 D,INT", "", "*100", kIncorrect},
      {"constant where INT is not listed", 0, 3, "3", "OP1 D,M", "", "100", kIncorrect},
      {"constant for a user-function operand", 0, 1, "3", "", "", "5", kIncorrect},
      {"double constant for a word", 0, 3, "3", "OP1 D,INT", "", "4294967295", range0},
      {"word below its range", 0, 3, "3", "OP1 D,INT", "", "-32769", range0},
      {"hex beyond a word", 0, 3, "3", "OP1 D,INT", "", "H10000", range0},
      {"hex beyond 32 bits", 0, 4, "4", "OP1 D,INT", "", "H100000000",
       "This is not the range of 1 operand's setting value(-2147483648 ~ 4294967295) ."},
      {"hex beyond 64 bits", 0, 4, "4", "OP1 D,INT", "", "H123456789ABCDEF01",
       "This is not the range of 1 operand's setting value(-2147483648 ~ 4294967295) ."},
      {"narrowed range", 1, 3, "33", "OP1 D|OP2 D,INT", "0_7|0_7", "8",
       "This is not the range of 2 operand's setting value(0 ~ 7) ."},
      // Whole entries: the T of INT does not let a timer through.
      {"timer not listed", 0, 1, "1", "X,Y,M,D,INT", "", "T0", kIncorrect},
      {"timer with a list that has INT", 0, 1, "1", "OP1 X,M,D,Z,UW,INT", "", "T5", kIncorrect},
      {"unknown device", 2, 1, "111", "", "", "Q5", "The operand input was incorrect at 3 position."},
      {"address out of range", 0, 1, "1", "OP1 D", "", "D10000", "The operand input was incorrect at 1 position."},
      {"bit device for a word", 0, 1, "1", "OP1 S,D", "", "S000.05",
       "The operand input was incorrect at 1 position."},
      {"word device for a bit", 0, 0, "0", "OP1 D", "", "D5", "The operand input was incorrect at 1 position."},
      {"no kind for this type", 0, 41 + 1, "1", "OP1 D", "", "D5",
       "The operand input was incorrect at 1 position."},
      {"unknown index register", 0, 1, "1", "OP1 D,Z", "", "D100Z9", kIncorrect},
      {"indexed bit device", 0, 0, "0", "OP1 X,Y,M,Z", "", "M10Z1", kIncorrect},
      {"string where STRING is not listed", 0, 40, "S", "OP1 LABEL", "", "ABC", kIncorrect},
      {"label where LABEL is not listed", 0, 41, "L", "OP1 STRING", "", "LOOP", kIncorrectDot},
      {"UW device outside the real areas", 0, 1, "1", "OP1 D,UW", "", "UW4000", kUwUbArea},
      {"UW device whose real device is not listed", 0, 1, "1", "OP1 UW", "", "UW1100", kIncorrectDot},
      {"UB device on a step relay", 0, 0, "0", "OP1 Y,M,S,UB", "", "UB30005", kUwUbStep},
      {"UB device on an unlisted step relay", 0, 0, "0", "OP1 Y,M,UB", "", "UB30005", kIncorrectDot},
  };
  for (const auto& e : cases) {
    SCOPED_TRACE(e.what);
    auto def = Definition(e.types, e.allowed, e.ranges);
    CVRKAppCommandOperand op(&c.map);
    const Analysed a = Analyse(op, e.index, e.type, e.text, def.get());
    EXPECT_EQ(a.result, 0);
    EXPECT_EQ(a.error, L(e.error));
  }
}

// The type letters "43" make the first operand a double word and the second a word, and the same
// literal goes to both: 4294967295 is the top of the 32-bit range and far above 65535.
TEST(AppCommandOperand, DoubleWordConstantPassesWhereAWordDoesNot) {
  OperandController c;
  auto def = Definition("43", "OP1 D,INT|OP2 D,INT");
  CVRKAppCommandOperand dword(&c.map);
  ASSERT_EQ(Analyse(dword, 0, 4, "4294967295", def.get()).result, 1);
  QString valueText;
  EXPECT_EQ(dword.GetUsedDeviceEntity()->GetValue(valueText), 4294967295LL);
  EXPECT_EQ(valueText, L("4294967295"));

  CVRKAppCommandOperand word(&c.map);
  const Analysed a = Analyse(word, 1, 3, "4294967295", def.get());
  EXPECT_EQ(a.result, 0);
  EXPECT_EQ(a.error, L("This is not the range of 2 operand's setting value(-32768 ~ 65535) ."));
  // What was set before the failure stays.
  EXPECT_EQ(word.GetValue(), 4294967295LL);
}

TEST(AppCommandOperand, LabelsOfThreeToSixteenCharacters) {
  OperandController c;
  auto def = Definition("L", "OP1 LABEL");
  // Both limits are inclusive: three and sixteen letters pass, two and seventeen fail, and an
  // empty label is refused for its length like any other short one.
  const struct {
    const char* label;
    int result;
  } cases[] = {
      {"AB", 0}, {"ABC", 1}, {"ABCDEFGHIJKLMNOP", 1}, {"ABCDEFGHIJKLMNOPQ", 0}, {"", 0},
  };
  for (const auto& e : cases) {
    SCOPED_TRACE(e.label);
    CVRKAppCommandOperand op(&c.map);
    const Analysed a = Analyse(op, 0, 41, e.label, def.get());
    EXPECT_EQ(a.result, e.result);
    EXPECT_EQ(a.error, e.result ? QString() : L(kLabelLength));
    QString valueText;
    op.GetUsedDeviceEntity()->GetValue(valueText);
    // The text is stored for refused labels too, so a filled value is no sign that the analysis
    // succeeded.
    EXPECT_EQ(valueText, L(e.label));
    if (e.result) {
      // The same code for a label of three letters and one of sixteen: the name itself is not part
      // of the download code.
      EXPECT_EQ(op.GetDownloadCode(), L("FF00FFFF"));
    }
  }
}

// A label is kept in 16 bytes of the code page, where a Korean syllable
// takes two: nine syllables are refused, not cut to eight when saved, and a
// character the code page lacks is refused with its name.
TEST(AppCommandOperand, LabelsAreCountedInTheBytesTheFileKeeps) {
  OperandController c;
  auto def = Definition("L", "OP1 LABEL");
  const QString bytes =
      QStringLiteral("The label name is too long: it is kept in 16 bytes, and a Korean character takes two.");
  // Bytes decide, not characters: "L" and eight syllables make 1 + 16 = 17 bytes, and fifteen
  // letters with one syllable make 15 + 2 = 17 although they are only 16 characters. The emoji is
  // a surrogate pair in a QString and must be named as the single code point U+1F600.
  const struct {
    const char* what;
    QString label;
    QString error;  // empty: accepted
  } cases[] = {
      {"eight syllables fill the field", QStringLiteral("가나다라마바사아"), QString()},
      {"nine syllables take eighteen bytes", QStringLiteral("가나다라마바사아자"), bytes},
      {"the limit inside a syllable", QStringLiteral("L가나다라마바사아"), bytes},
      {"fifteen letters and a syllable", QStringLiteral("ABCDEFGHIJKLMNO가"), bytes},
      {"won sign", QStringLiteral("PAY\u20A9"),
       QStringLiteral("The label name cannot hold the character \"\u20A9\" (U+20A9): the project file has no code for it.")},
      {"emoji", QStringLiteral("GO") + QString::fromUcs4(U"\U0001F600"),
       QStringLiteral("The label name cannot hold the character \"") + QString::fromUcs4(U"\U0001F600") +
           QStringLiteral("\" (U+1F600): the project file has no code for it.")},
      {"seventeen letters keep their numbered text", QStringLiteral("ABCDEFGHIJKLMNOPQ"), L(kLabelLength)},
  };
  for (const auto& e : cases) {
    SCOPED_TRACE(e.what);
    CVRKAppCommandOperand op(&c.map);
    QString text = e.label;
    // The labels are QStrings already, so they bypass Analyse and its narrow literal. An empty
    // expected error stands for acceptance.
    EXPECT_EQ(op.AnalOperand(0, 41, text, def.get()), e.error.isEmpty() ? 1 : 0);
    EXPECT_EQ(op.GetLastError(), e.error);
  }
}

TEST(AppCommandOperand, StringsTravelAsTheirCharacters) {
  OperandController c;
  auto def = Definition("S", "OP1 STRING");
  CVRKAppCommandOperand op(&c.map);
  ASSERT_EQ(Analyse(op, 0, 40, "AB", def.get()).result, 1);
  EXPECT_EQ(op.GetTextDevice(), L("AB"));
  // FE, a length byte, then the characters: 02 41 42 for "AB". Three characters leave an odd
  // number of bytes, so a 00 is appended below, while the length byte stays 03.
  EXPECT_EQ(op.GetDownloadCode(), L("FE024142"));
  ASSERT_EQ(Analyse(op, 0, 40, "ABC", def.get()).result, 1);
  EXPECT_EQ(op.GetDownloadCode(), L("FE0341424300"));
}

// Definitions built from real table rows, so a change to a row's types, device list or range shows
// up here as well. MOV has the type letters "31" and no INT for its second operand, which is why
// 100 is refused there.
TEST(AppCommandOperand, TableDefinitionsDecide) {
  OperandController c;
  struct Case {
    quint16 id;
    int index;
    const char* text;
    int result;
    const char* error;
  };
  const Case cases[] = {
      // MOV: a constant or any listed device, then a device.
      {0x2003, 0, "H1F", 1, ""},
      {0x2003, 0, "D100Z1", 1, ""},
      {0x2003, 1, "100", 0, kIncorrect},
      // CTU: a counter, then its preset.
      {0x0800, 0, "C5", 1, ""},
      {0x0800, 0, "T5", 0, kIncorrect},
      {0x0800, 1, "65535", 1, ""},
      {0x0800, 1, "65536", 0, "This is not the range of 2 operand's setting value(-32768 ~ 65535) ."},
      // MCS: 0 to 7.
      {0x0940, 0, "7", 1, ""},
      {0x0940, 0, "8", 0, "This is not the range of 1 operand's setting value(0 ~ 7) ."},
      // JMP: a label.
      {0x0900, 0, "LOOP", 1, ""},
      {0x0900, 0, "LP", 0, kLabelLength},
  };
  for (const Case& e : cases) {
    // to_string writes the code in decimal, so a failure for MOV, 0x2003, is traced as 8195.
    SCOPED_TRACE(std::to_string(e.id) + " " + e.text);
    const VRK_APP_COMMAND_INFO* row = RowById(e.id);
    ASSERT_NE(row, nullptr);
    auto def = FromRow(*row);
    CVRKAppCommandOperand op(&c.map);
    const Analysed a = Analyse(op, e.index, def->GetOperandType(e.index), e.text, def.get());
    EXPECT_EQ(a.result, e.result);
    EXPECT_EQ(a.error, L(e.error));
  }
}

// ---------------------------------------------------------------------------
// Set-up without analysis, reuse, missing parts

TEST(AppCommandOperand, OperandInfoWithoutChecks) {
  OperandController c;
  auto def = Definition("L", "OP1 LABEL");
  CVRKAppCommandOperand op(&c.map);
  // Stores what it is given without checks: AnalOperand would refuse the one-letter label F for
  // its length.
  op.SetOperandInfo(0, 41, L("F"), def.get());
  EXPECT_EQ(op.GetOperandIndex(), 0);
  EXPECT_EQ(op.GetAppCommandEntity(), def.get());
  EXPECT_EQ(op.GetUsedDeviceEntity()->GetType(), 41);
  EXPECT_EQ(op.GetTextDevice(), L("F"));
  EXPECT_EQ(op.GetDownloadCode(), L("FF00FFFF"));
  op.SetValue(3);
  EXPECT_EQ(op.GetValue(), 3);
  // The text overload replaces what GetTextDevice shows, while the numeric one above sets what
  // GetValue returns.
  op.SetValue(L("F_1"));
  EXPECT_EQ(op.GetTextDevice(), L("F_1"));
  op.SetNmemonicCode(L("FCALL F_1"));
  EXPECT_EQ(op.GetNmemonicCode(), L("FCALL F_1"));
  EXPECT_TRUE(op.GetLastError().isEmpty());
}

TEST(AppCommandOperand, EachAnalysisStartsFromABlankOperand) {
  OperandController c;
  auto def = Definition("3", "OP1 D,Z,INT");
  CVRKAppCommandOperand op(&c.map);
  // Sets both the pointer flag and the index register, which would carry over to D20 if the next
  // analysis did not clear them. The refused "*100" further down must likewise leave neither its
  // flag nor its error to the "100" after it.
  ASSERT_EQ(Analyse(op, 0, 3, "*D10Z1", def.get()).result, 1);
  ASSERT_EQ(Analyse(op, 0, 3, "D20", def.get()).result, 1);
  EXPECT_EQ(op.GetUsedDeviceEntity()->GetPointerDevice(), 0);
  EXPECT_EQ(op.GetUsedDeviceEntity()->GetIndexRegister(), nullptr);
  EXPECT_EQ(op.GetTextDevice(), L("D0020"));
  EXPECT_EQ(Analyse(op, 0, 3, "*100", def.get()).result, 0);
  EXPECT_EQ(op.GetLastError(), L(kIncorrect));
  ASSERT_EQ(Analyse(op, 0, 3, "100", def.get()).result, 1);
  EXPECT_TRUE(op.GetLastError().isEmpty());
  EXPECT_EQ(op.GetUsedDeviceEntity()->GetPointerDevice(), 0);
}

TEST(AppCommandOperand, WithoutMapOrDefinition) {
  OperandController c;
  // No device map: devices are not found; constants need a definition.
  CVRKAppCommandOperand noMap(nullptr);
  auto def = Definition("3", "OP1 D,INT");
  EXPECT_EQ(Analyse(noMap, 0, 3, "D5", def.get()).error, L("The operand input was incorrect at 1 position."));
  EXPECT_EQ(Analyse(noMap, 0, 3, "5", def.get()).result, 1);

  CVRKAppCommandOperand noDefinition(&c.map);
  EXPECT_EQ(Analyse(noDefinition, 0, 3, "5", nullptr).error, L(kIncorrect));
  // With no definition there is no list to consult, so finding the device in the map is enough, as
  // with the empty list among the accepted operands.
  EXPECT_EQ(Analyse(noDefinition, 0, 1, "D5", nullptr).result, 1);

  // A map without an index register keeps the whole text as the device part.
  CVRKDeviceContainer plain(1, 100);
  devmap_test::add(plain, devmap_test::wordD());
  CVRKAppCommandOperand op(&plain);
  // The error differs from that of a map with Z registers. There D100Z9 fails on its index
  // register with the plain text; here the whole of D100Z1 is looked up as a device name and not
  // found, which gives the position message.
  const Analysed a = Analyse(op, 0, 1, "D100Z1", def.get());
  EXPECT_EQ(a.result, 0);
  EXPECT_EQ(op.GetDevicePart(), L("D100Z1"));
  EXPECT_EQ(a.error, L("The operand input was incorrect at 1 position."));
  EXPECT_EQ(Analyse(op, 0, 1, "D100", def.get()).result, 1);
}

}  // namespace
