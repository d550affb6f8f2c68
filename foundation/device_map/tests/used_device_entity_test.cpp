/*
 * Exercises CVRKUsedDeviceEntity, one operand that holds either a device of the map or a constant,
 * with an optional index register and pointer flag. The tests set these parts, have the operand
 * build its texts, and compare the device, variable, comment and value forms. Monitoring tests
 * write current values into the devices of a map and read them back through the operand. The
 * remaining tests cover download codes, binding of stored codes to a map, copying, and the change
 * between real devices and their UW/UB forms.
 */
#include <gtest/gtest.h>

#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/device_map/VRKUsedDeviceEntity.h"
#include "foundation/device_map/testing/operand_fixture.h"

using devmap_test::OperandController;

namespace {

QString L(const char* text) { return QString::fromLatin1(text); }

// An operand naming a device (with pointer flag and index register).
CVRKUsedDeviceEntity deviceOperand(int type, CVRKDeviceEntity* device, int pointer = 0,
                                   CVRKDeviceEntity* index = nullptr) {
  // MakeText comes after the setters because the device text is joined from the pointer flag, the
  // device and the index register.
  CVRKUsedDeviceEntity op;
  op.SetType(type);
  op.SetDeviceEntity(device);
  op.SetPointerDevice(pointer);
  op.SetIndexRegister(index);
  op.MakeText();
  return op;
}

// No device is bound here, so the operand's text comes from the value text. Text and number are
// passed separately and need not agree: a label can carry "LOOP" with 5.
CVRKUsedDeviceEntity constantOperand(int type, const char* text, qint64 value, CVRKDeviceEntity* index = nullptr) {
  CVRKUsedDeviceEntity op;
  op.SetType(type);
  op.SetValue(L(text), value);
  op.SetIndexRegister(index);
  op.MakeText();
  return op;
}

// ---------------------------------------------------------------------------
// Construction and types

TEST(UsedDeviceEntity, StartsBlank) {
  CVRKUsedDeviceEntity op;
  // The text starts as "x" so that the check shows GetType clearing the caller's string on a blank
  // operand.
  QString text = L("x");
  EXPECT_EQ(op.GetType(), -1);
  EXPECT_EQ(op.GetType(text), -1);
  EXPECT_TRUE(text.isEmpty());
  EXPECT_EQ(op.GetValue(text), 0);
  EXPECT_TRUE(text.isEmpty());
  EXPECT_EQ(op.GetDeviceEntity(), nullptr);
  EXPECT_EQ(op.GetIndexRegister(), nullptr);
  EXPECT_EQ(op.GetPointerDevice(), 0);
  EXPECT_EQ(op.GetDeviceCode(), -1);
  EXPECT_EQ(op.GetDeviceAddr(), -1);
  EXPECT_EQ(op.GetIndexDeviceCode(), -1);
  EXPECT_EQ(op.GetIndexDeviceAddr(), -1);
  EXPECT_EQ(op.IsNullDeviceEntity(), 1);
  EXPECT_TRUE(op.GetTextDevice().isEmpty());
  EXPECT_TRUE(op.GetTextVariable().isEmpty());
  EXPECT_TRUE(op.GetTextComment().isEmpty());
  EXPECT_TRUE(op.GetDownloadCode().isEmpty());
  EXPECT_TRUE(op.GetMonitorValue(10, 0).isEmpty());
  EXPECT_EQ(op.GetMonitorValue(), 0);
  EXPECT_EQ(op.GetMonitorDeviceEntity(), nullptr);
}

TEST(UsedDeviceEntity, TypeCodesCarryTheirTexts) {
  const struct {
    int type;
    const char* text;
    int isDouble;
  } cases[] = {
      {0, "BIT DEVICE", 0},
      {1, "WORD DEVICE", 0},
      {3, "WORD DEVICE", 0},
      {2, "DOUBLE WORD DEVICE", 1},
      {4, "DOUBLE WORD DEVICE", 1},
      {30, "TIMER DEVICE", 0},
      {31, "COUNTER DEVICE", 0},
      {40, "STRING", 0},
      {41, "LABEL", 0},
  };
  // Types 2 and 4 are the double word ones; 1 and 3 share the word text and differ only in their
  // code.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    CVRKUsedDeviceEntity op;
    op.SetType(c.type);
    QString text;
    EXPECT_EQ(op.GetType(text), c.type);
    EXPECT_EQ(text, L(c.text));
    EXPECT_EQ(op.IsDoubleWordDeviceEntity(), c.isDouble);
  }

  // A code without a text of its own keeps the previous text.
  CVRKUsedDeviceEntity op;
  op.SetType(41);
  op.SetType(7);
  QString text;
  EXPECT_EQ(op.GetType(text), 7);
  EXPECT_EQ(text, L("LABEL"));
  // The two-argument form stores the given text in place of the type's standard one.
  op.SetType(41, L("USER LABEL"));
  EXPECT_EQ(op.GetType(text), 41);
  EXPECT_EQ(text, L("USER LABEL"));
}

// ---------------------------------------------------------------------------
// Texts

TEST(UsedDeviceEntity, TextsInTheThreeForms) {
  OperandController c;
  // The lookup takes short names, while the device's own name is padded: D100 shows as D0100.
  CVRKDeviceEntity* d100 = c.word("D100");
  CVRKDeviceEntity* z1 = c.word("Z1");
  CVRKDeviceEntity* z2 = c.word("Z2");
  ASSERT_TRUE(d100 && z1 && z2);
  d100->SetVariable(L("SPEED"));
  d100->SetComment(L("speed"));
  // Z1 gets only a comment and Z2 only a variable, so the cases show what stands in for the part
  // that is absent.
  z1->SetComment(L("idx"));
  z2->SetVariable(L("IX"));

  struct Case {
    const char* what;
    CVRKUsedDeviceEntity op;
    const char* device;
    const char* variable;
    const char* comment;
  };
  // The texts are put together in a fixed order: "*" for a pointer, then the device or constant,
  // then the index register. In the variable form a device without a variable gives its name, so
  // SPEED with Z1 reads "*SPEEDZ1". The comment form has no "*" and puts a dot between the two
  // comments, but a constant contributes nothing, which leaves just "idx".
  const Case cases[] = {
      {"device", deviceOperand(1, d100), "D0100", "SPEED", "speed"},
      {"pointer and index", deviceOperand(1, d100, 1, z1), "*D0100Z1", "*SPEEDZ1", "speed.idx"},
      // The separator stands even when the index register has no comment.
      {"index with variable", deviceOperand(1, d100, 0, z2), "D0100Z2", "SPEEDIX", "speed."},
      {"constant and index", constantOperand(3, "100", 100, z1), "100Z1", "100Z1", "idx"},
      {"constant", constantOperand(3, "H1F", 31), "H1F", "H1F", ""},
      {"string", constantOperand(40, "AB", 0), "AB", "AB", ""},
  };
  for (const Case& e : cases) {
    SCOPED_TRACE(e.what);
    CVRKUsedDeviceEntity op = e.op;
    EXPECT_EQ(op.GetTextDevice(), L(e.device));
    // Building the text again returns the same string that the operand already stored.
    EXPECT_EQ(op.MakeText(), L(e.device));
    EXPECT_EQ(op.GetTextVariable(), L(e.variable));
    EXPECT_EQ(op.GetTextComment(), L(e.comment));
  }
}

TEST(UsedDeviceEntity, ConstantsRewrittenInDecimalAndHex) {
  OperandController c;
  CVRKDeviceEntity* z1 = c.word("Z1");
  enum Form { kSigned, kUnsigned, kHex };
  const struct {
    int type;
    const char* text;
    qint64 value;
    Form form;
    const char* valueText;
  } cases[] = {
      {3, "HFFFF", 0xFFFF, kSigned, "-1"},
      {3, "HFFFF", 0xFFFF, kUnsigned, "65535"},
      {3, "-1", -1, kUnsigned, "65535"},
      {3, "65535", 65535, kHex, "HFFFF"},
      {1, "100", 100, kHex, "H0064"},
      {4, "HFFFFFFFF", 0xFFFFFFFFLL, kSigned, "-1"},
      {4, "HFFFFFFFF", 0xFFFFFFFFLL, kUnsigned, "4294967295"},
      {4, "31", 31, kHex, "H0000001F"},
      {2, "70000", 70000, kSigned, "70000"},
      // Other types keep their text.
      {0, "1", 1, kHex, "1"},
      {30, "100", 100, kHex, "100"},
      {40, "AB", 0, kSigned, "AB"},
  };
  // The operand type sets the width. As a word, 0xFFFF reads -1 signed and 65535 unsigned, and 100
  // in hex is padded to four digits, H0064. As a double word, 0xFFFFFFFF reads -1 or 4294967295,
  // and 31 becomes H0000001F with eight digits.
  for (const auto& e : cases) {
    SCOPED_TRACE(std::string(e.text) + " form " + std::to_string(e.form));
    CVRKUsedDeviceEntity op = constantOperand(e.type, e.text, e.value);
    // A nonzero argument of MakeText10Digit asks for the unsigned form.
    const QString device = e.form == kHex ? op.MakeTextHexaCode() : op.MakeText10Digit(e.form == kUnsigned);
    QString valueText;
    // Only the text is rewritten. The stored number stays as it was set, so 0xFFFF remains 65535
    // even when its text has become "-1".
    EXPECT_EQ(op.GetValue(valueText), e.value);
    EXPECT_EQ(valueText, L(e.valueText));
    EXPECT_EQ(device, L(e.valueText));
  }

  // The index register stays in the device text.
  CVRKUsedDeviceEntity indexed = constantOperand(3, "HFFFF", 0xFFFF, z1);
  EXPECT_EQ(indexed.MakeText10Digit(0), L("-1Z1"));
  // A device operand is not touched.
  CVRKUsedDeviceEntity device = deviceOperand(3, c.word("D5"));
  // The value text "7" is set beside the bound device to show that the hex rewrite leaves it alone
  // as well.
  device.SetValue(L("7"), 7);
  EXPECT_EQ(device.MakeTextHexaCode(), L("D0005"));
  QString valueText;
  device.GetValue(valueText);
  EXPECT_EQ(valueText, L("7"));
}

TEST(UsedDeviceEntity, SymbolTextOfABoxFollowsTheRadix) {
  OperandController c;
  CVRKDeviceEntity* z1 = c.word("Z1");
  CVRKDeviceEntity* z2 = c.word("Z2");
  // With a variable on Z2, mode 2 (IX) and mode 3 (Z2) give different symbols for the same
  // register.
  z2->SetVariable(L("IX"));
  const struct {
    int type;
    qint64 value;
    CVRKDeviceEntity* index;
    int radix;
    int mode;
    const char* symbol;
    const char* valueText;
  } cases[] = {
      {3, 0xFFFF, nullptr, 10, 1, "-1", "-1"},      {3, 0xFFFF, nullptr, 16, 1, "HFFFF", "HFFFF"},
      {30, 10, nullptr, 16, 1, "H000A", "H000A"},   {4, 0x12345, nullptr, 16, 1, "H00012345", "H00012345"},
      {4, 70000, nullptr, 10, 1, "70000", "70000"}, {3, 26, nullptr, 8, 1, "orig", "orig"},
      {3, 26, z1, 16, 1, "H001AZ1", "H001A"},       {3, 26, z1, 16, 0, "H001A", "H001A"},
      {3, 26, z2, 16, 2, "H001AIX", "H001A"},       {3, 26, z2, 16, 3, "H001AZ2", "H001A"},
      {3, 26, z1, 16, 5, "H001A", "H001A"},         {0, 1, nullptr, 16, 1, "", "orig"},
      {40, 0, nullptr, 16, 1, "", "orig"},
  };
  // The radix rewrites the value text and the mode decides what follows it in the symbol. For 26
  // in radix 16 the value text is H001A; mode 1 adds the index register's name, mode 2 its
  // variable, mode 3 its name although it has a variable, and modes 0 and 5 add nothing. Radix 8
  // keeps "orig". Types 0 and 40 return an empty symbol and keep their value text.
  for (const auto& e : cases) {
    SCOPED_TRACE(std::to_string(e.type) + " radix " + std::to_string(e.radix) + " mode " + std::to_string(e.mode));
    CVRKUsedDeviceEntity op = constantOperand(e.type, "orig", e.value, e.index);
    EXPECT_EQ(op.GetTextSymbol(e.radix, e.mode), L(e.symbol));
    QString valueText;
    op.GetValue(valueText);
    EXPECT_EQ(valueText, L(e.valueText));
  }

  // A device operand keeps its device name: nothing to rewrite.
  CVRKUsedDeviceEntity device = deviceOperand(3, c.word("D100"), 0, z1);
  EXPECT_TRUE(device.GetTextSymbol(16, 1).isEmpty());
  EXPECT_EQ(device.GetTextDevice(), L("D0100Z1"));
}

TEST(UsedDeviceEntity, ValuesToText) {
  CVRKUsedDeviceEntity op;
  const struct {
    qint64 value;
    int radix;
    int isDouble;
    const char* text;
  } cases[] = {
      {0xFFFF, -10, 0, "-1"},     {0xFFFF, 10, 0, "65535"},     {0xFFFF, 16, 0, "HFFFF"},
      {0x12345, 16, 0, "H12345"}, {0xFFFFFFFFLL, -10, 1, "-1"}, {0xFFFFFFFFLL, 10, 1, "-1"},
      {0x1F, 16, 1, "H0000001F"}, {-2, 16, 1, "HFFFFFFFE"},     {100, 10, 1, "100"},
  };
  // Radix -10 asks for a signed decimal and 10 for an unsigned one, but a double word is signed in
  // both: 0xFFFFFFFF gives -1 either way. Hex digits are a minimum for words, so 0x12345 keeps all
  // five, while a double word is held to 32 bits and -2 becomes HFFFFFFFE.
  for (const auto& e : cases) {
    SCOPED_TRACE(e.text);
    EXPECT_EQ(op.ConvValToText(e.value, e.radix, e.isDouble), L(e.text));
  }
}

// ---------------------------------------------------------------------------
// Monitoring

TEST(UsedDeviceEntity, PointerMonitorsTheDeviceItPointsAt) {
  OperandController c;
  c.word("D10")->SetCurrValue(20);
  c.word("D20")->SetCurrValue(1234);
  // D10 holds 20, so the pointer leads to D20 and its 1234 is shown, H04D2 in hex. The value of
  // D10 itself is used only as an address.
  CVRKUsedDeviceEntity op = deviceOperand(1, c.word("D10"), 1);
  EXPECT_EQ(op.GetMonitorDeviceEntity(), c.word("D20"));
  EXPECT_EQ(op.GetMonitorValue(), 1234);
  EXPECT_EQ(op.GetMonitorValue(10, 0), L("1234"));
  EXPECT_EQ(op.GetMonitorValue(16, 0), L("H04D2"));

  // A pointer that leads outside the device kind's range.
  c.word("D10")->SetCurrValue(60000);
  // With no target the three calls answer differently: a null device, question marks as text, and
  // 0 as a number. A 0 from the numeric form therefore does not prove that a device was read.
  EXPECT_EQ(op.GetMonitorDeviceEntity(), nullptr);
  EXPECT_EQ(op.GetMonitorValue(10, 0), L("????"));
  EXPECT_EQ(op.GetMonitorValue(), 0);
}

TEST(UsedDeviceEntity, IndexRegisterMovesTheMonitoredDevice) {
  OperandController c;
  c.word("Z1")->SetCurrValue(5);
  c.word("D105")->SetCurrValue(0xFFFF);
  // D100 gets a value of its own so that a read that ignored the index would show 3 instead of the
  // contents of D105.
  c.word("D100")->SetCurrValue(3);
  CVRKUsedDeviceEntity op = deviceOperand(1, c.word("D100"), 0, c.word("Z1"));
  EXPECT_EQ(op.GetMonitorDeviceEntity(), c.word("D105"));
  EXPECT_EQ(op.GetMonitorValue(), 0xFFFF);
  EXPECT_EQ(op.GetMonitorValue(-10, 0), L("-1"));
  EXPECT_EQ(op.GetMonitorValue(10, 0), L("65535"));
  EXPECT_EQ(op.GetMonitorValue(16, 0), L("HFFFF"));

  // An index beyond the device kind's range reaches nothing.
  c.word("Z1")->SetCurrValue(9950);
  // The target would be 100 + 9950 = 10050, for which the map has no D device.
  EXPECT_EQ(op.GetMonitorDeviceEntity(), nullptr);
  EXPECT_EQ(op.GetMonitorValue(10, 0), L("????"));

  // A bit operand shows the un-indexed bit; the monitored device is the
  // indexed one.
  c.word("Z1")->SetCurrValue(5);
  CVRKUsedDeviceEntity bitOp = deviceOperand(0, c.bit("M0001"), 0, c.word("Z1"));
  c.bit("M0006")->SetCurrValue(1);
  EXPECT_EQ(bitOp.GetMonitorDeviceEntity(), c.bit("M0006"));
  EXPECT_EQ(bitOp.GetMonitorValue(), 1);
  EXPECT_EQ(bitOp.GetMonitorValue(10, 0), L("OFF"));
  c.bit("M0001")->SetCurrValue(1);
  EXPECT_EQ(bitOp.GetMonitorValue(10, 0), L("ON"));

  // A constant with an index register: the register's value plus the constant.
  CVRKUsedDeviceEntity constant = constantOperand(3, "10", 10, c.word("Z1"));
  // No device is monitored here, yet there is a value: Z1 holds 5, and 5 + 10 gives 15.
  EXPECT_EQ(constant.GetMonitorDeviceEntity(), nullptr);
  EXPECT_EQ(constant.GetMonitorValue(), 15);
  EXPECT_EQ(constant.GetMonitorValue(10, 0), L("15"));
  EXPECT_EQ(constant.GetMonitorValue(16, 0), L("H000F"));
  // The sum 5 - 6 = -1 is shown as a word, so radix -10 gives -1 and radix 10 gives 65535.
  CVRKUsedDeviceEntity negative = constantOperand(3, "-6", -6, c.word("Z1"));
  EXPECT_EQ(negative.GetMonitorValue(-10, 0), L("-1"));
  EXPECT_EQ(negative.GetMonitorValue(10, 0), L("65535"));
  // A constant alone shows nothing.
  EXPECT_TRUE(constantOperand(3, "10", 10).GetMonitorValue(10, 0).isEmpty());
}

TEST(UsedDeviceEntity, DoubleWordsReadTwoWords) {
  OperandController c;
  c.word("D10")->SetCurrValue(0x5678);
  c.word("D11")->SetCurrValue(0x1234);
  CVRKUsedDeviceEntity op = deviceOperand(4, c.word("D10"));
  // The operand's own device holds the low word and the next one the high word: D11 = 0x1234 and
  // D10 = 0x5678 make 0x12345678, which is 305419896.
  EXPECT_EQ(op.GetMonitorValue(), 0x12345678);
  EXPECT_EQ(op.GetMonitorValue(10, 0), L("305419896"));
  EXPECT_EQ(op.GetMonitorValue(16, 0), L("H12345678"));
  c.word("D10")->SetCurrValue(0xFFFE);
  c.word("D11")->SetCurrValue(0xFFFF);
  // The words 0xFFFF and 0xFFFE make 0xFFFFFFFE. Radix 10 is signed for double words, so it shows
  // -2 just like radix -10.
  EXPECT_EQ(op.GetMonitorValue(10, 0), L("-2"));
  EXPECT_EQ(op.GetMonitorValue(-10, 0), L("-2"));
  // The same device as a word operand reads one word.
  EXPECT_EQ(deviceOperand(1, c.word("D10")).GetMonitorValue(10, 0), L("65534"));
}

TEST(UsedDeviceEntity, UnreachableValuesShowQuestionMarks) {
  // R: ten words whose image words start at 65530.
  auto build = [](CVRKDeviceContainer& map) {
    devmap_test::add(map, devmap_test::wordsOnly("R", 0xB0, 4, "0009", 5000, 65530));
  };
  // The two maps differ only in the second constructor argument, which decides both the last
  // readable image word and the number of question marks shown beyond it.
  CVRKDeviceContainer narrow(1, 100);
  CVRKDeviceContainer wide(1, 138);
  build(narrow);
  build(wide);
  // R0004 lies at image word 65530 + 4 = 65534, the last one the narrow map reads; the wide map
  // also reads 65535. A double word needs both of its words in reach, so R0004 as type 2 fails in
  // the narrow map though its low word is readable. R0003 there takes the 7 of R0004 as its high
  // word: 7 * 65536 = 458752.
  const struct {
    CVRKDeviceContainer* map;
    const char* name;
    int type;
    const char* text;
  } cases[] = {
      {&narrow, "R0003", 2, "458752"}, {&narrow, "R0004", 1, "7"},    {&narrow, "R0004", 2, "????"},
      {&narrow, "R0005", 1, "????"},   {&narrow, "R0006", 1, "????"}, {&wide, "R0004", 2, "7"},
      {&wide, "R0005", 1, "0"},        {&wide, "R0005", 2, "??????"}, {&wide, "R0006", 1, "??????"},
  };
  narrow.GetDeviceEntity(L("R0004"), 0)->SetCurrValue(7);
  wide.GetDeviceEntity(L("R0004"), 0)->SetCurrValue(7);
  for (const auto& e : cases) {
    SCOPED_TRACE(std::string(e.name) + " series " + std::to_string(e.map->m_nSeriesCode));
    CVRKDeviceEntity* device = e.map->GetDeviceEntity(L(e.name), 0);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(deviceOperand(e.type, device).GetMonitorValue(10, 0), L(e.text));
  }
}

TEST(UsedDeviceEntity, VirtualAndGeneralPurposeDevicesShowTheirRealDevices) {
  OperandController c;
  CVRKDeviceEntity* vw = c.word("VW0001");
  ASSERT_NE(vw, nullptr);
  vw->SetRealDeviceEntity(c.word("D5"));
  c.word("D5")->SetCurrValue(77);
  // This writes the image word of VW0001 itself, so that 9 and the 77 of its real device D5 can be
  // told apart. The second argument of GetMonitorValue chooses between them: 0 shows the real
  // device, 1 the virtual device's own word.
  c.map.SetCurrWordValue(vw->GetDirectAddr(), 9);
  CVRKUsedDeviceEntity virtualOp = deviceOperand(1, vw);
  EXPECT_EQ(virtualOp.GetMonitorValue(10, 0), L("77"));
  EXPECT_EQ(virtualOp.GetMonitorValue(10, 1), L("9"));

  CVRKDeviceEntity* uw = c.word("UW1100");
  ASSERT_NE(uw, nullptr);
  // UW1100 is linked to D100 by the map itself, unlike VW0001, whose real device was set by hand
  // above.
  ASSERT_EQ(uw->GetLinkDeviceEntity(), c.word("D100"));
  c.word("D100")->SetCurrValue(42);
  CVRKUsedDeviceEntity uwOp = deviceOperand(1, uw);
  EXPECT_EQ(uwOp.GetMonitorDeviceEntity(), c.word("D100"));
  EXPECT_EQ(uwOp.GetMonitorValue(), 42);
  EXPECT_EQ(uwOp.GetMonitorValue(10, 0), L("42"));
}

// ---------------------------------------------------------------------------
// Download codes

TEST(UsedDeviceEntity, DownloadCodes) {
  OperandController c;
  CVRKDeviceEntity* d100 = c.word("D100");
  CVRKDeviceEntity* z1 = c.word("Z1");
  struct Case {
    const char* what;
    CVRKUsedDeviceEntity op;
    const char* code;
  };
  // A device code is the device code byte, a flag byte and a four-digit hex address: D100 is A8,
  // 00, 0064. The flag byte gains 80 for a pointer and 40 for an index register, whose own code
  // follows, A9000001 for Z1. Constants start with FF and take 01 in the flag byte when double,
  // with eight digits instead of four. Strings start with FE and their length, and an odd one is
  // padded with 00. A label gives FFFF whatever its value.
  const Case cases[] = {
      {"word constant", constantOperand(3, "100", 100), "FF000064"},
      {"word device type", constantOperand(1, "100", 100), "FF000064"},
      {"timer constant", constantOperand(30, "10", 10), "FF00000A"},
      {"negative word", constantOperand(3, "-2", -2), "FF00FFFE"},
      {"indexed word constant", constantOperand(3, "100", 100, z1), "FF400064A9000001"},
      {"double constant", constantOperand(4, "H12345678", 0x12345678), "FF0112345678"},
      {"indexed double constant", constantOperand(4, "1", 1, z1), "FF4100000001A9000001"},
      {"string", constantOperand(40, "AB", 0), "FE024142"},
      {"odd string", constantOperand(40, "ABC", 0), "FE0341424300"},
      {"empty string", constantOperand(40, "", 0), "FE00"},
      {"label", constantOperand(41, "LOOP", 5), "FF00FFFF"},
      {"device", deviceOperand(1, d100), "A8000064"},
      {"pointer", deviceOperand(1, d100, 1), "A8800064"},
      {"indexed device", deviceOperand(1, d100, 0, z1), "A8400064A9000001"},
      {"indexed pointer", deviceOperand(1, d100, 1, z1), "A8C00064A9000001"},
      {"UW device travels as its real device", deviceOperand(1, c.word("UW1100")), "A8000064"},
      {"bit constant has no code", constantOperand(0, "1", 1), ""},
  };
  for (const Case& e : cases) {
    SCOPED_TRACE(e.what);
    CVRKUsedDeviceEntity op = e.op;
    EXPECT_EQ(op.GetDownloadCode(), L(e.code));
    // Appended to a text, and found in one without being made.
    QString text = L("0010");
    op.AppendDownloadCode(text);
    EXPECT_EQ(text, L("0010") + L(e.code));
    text += L("Z");
    // Matching starts behind the "0010" and must stop before the "Z", which shows that it takes
    // exactly the code's length. An empty code matches too and leaves the position at 4.
    qsizetype at = 4;
    EXPECT_TRUE(op.MatchDownloadCode(text, at));
    EXPECT_EQ(at, text.size() - 1);
    if (L(e.code).isEmpty()) continue;
    // Each character of the code is changed in turn, and a single wrong one must make the match
    // fail.
    for (qsizetype k = 4; k < text.size() - 1; ++k) {
      QString changed = text;
      changed[k] = changed[k] == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
      // The position goes back to 4 before each attempt, since a successful match has moved it to
      // the end of the code.
      at = 4;
      EXPECT_FALSE(op.MatchDownloadCode(changed, at)) << k;
    }
    at = 4;
    // Cutting two characters drops the "Z" and the last character of the code, so the match meets
    // a text that ends too early.
    EXPECT_FALSE(op.MatchDownloadCode(text.left(text.size() - 2), at));
  }
}

// ---------------------------------------------------------------------------
// Binding, copying, UW/UB forms

TEST(UsedDeviceEntity, StoredCodesBindToTheMap) {
  OperandController c;
  CVRKUsedDeviceEntity op;
  op.SetType(1);
  // This overload only stores a code and an address. GetDeviceEntity stays null until
  // MakeDeviceEntity looks them up in a map, and a null map leaves the operand unbound.
  op.SetDeviceEntity(OperandController::D_W, 100);
  op.SetIndexRegister(OperandController::Z_W, 1);
  op.SetPointerDevice(1);
  EXPECT_EQ(op.GetDeviceEntity(), nullptr);
  EXPECT_EQ(op.GetDeviceCode(), OperandController::D_W);
  EXPECT_EQ(op.GetIndexDeviceAddr(), 1);
  op.MakeDeviceEntity(nullptr);
  EXPECT_EQ(op.GetDeviceEntity(), nullptr);

  op.MakeDeviceEntity(&c.map);
  EXPECT_EQ(op.GetDeviceEntity(), c.word("D100"));
  EXPECT_EQ(op.GetIndexRegister(), c.word("Z1"));
  // Binding also builds the text; no call to MakeText is needed after it.
  EXPECT_EQ(op.GetTextDevice(), L("*D0100Z1"));

  // Codes the map does not know bind to the unknown word or bit device at the
  // same address, so the operand still shows a name.
  CVRKUsedDeviceEntity unknown;
  unknown.SetDeviceEntity(0xE0, 7);
  unknown.SetIndexRegister(OperandController::NO_CODE, 5);
  unknown.MakeDeviceEntity(&c.map);
  ASSERT_NE(unknown.GetDeviceEntity(), nullptr);
  EXPECT_EQ(unknown.GetDeviceEntity()->GetCode(), OperandController::UNKNOWN_W);
  EXPECT_EQ(unknown.GetDeviceEntity()->GetAddr(), 7);
  ASSERT_NE(unknown.GetIndexRegister(), nullptr);
  EXPECT_EQ(unknown.GetIndexRegister()->GetCode(), OperandController::UNKNOWN_B);
  EXPECT_EQ(unknown.GetIndexRegister()->GetAddr(), 5);
  // The unknown word device pads its address to four digits and the unknown bit device to five,
  // which gives ?0007 and ?00005.
  EXPECT_EQ(unknown.GetTextDevice(), L("?0007?00005"));
  // The codes read back are those of the bound devices.
  EXPECT_EQ(unknown.GetDeviceCode(), OperandController::UNKNOWN_W);
  EXPECT_EQ(unknown.GetIndexDeviceCode(), OperandController::UNKNOWN_B);

  // Without stored codes a direct binding stays.
  CVRKUsedDeviceEntity direct = deviceOperand(1, c.word("D5"));
  direct.MakeDeviceEntity(&c.map);
  EXPECT_EQ(direct.GetDeviceEntity(), c.word("D5"));
  EXPECT_EQ(direct.GetDeviceAddr(), 5);
}

TEST(UsedDeviceEntity, CopiesCarryEveryField) {
  OperandController c;
  c.word("D100")->SetComment(L("speed"));
  CVRKUsedDeviceEntity source = deviceOperand(3, c.word("D100"), 1, c.word("Z1"));
  source.SetValue(L("5"), 5);
  // Codes stored after a direct binding do not remove it: the last check of this test still finds
  // source equal to an operand bound to D100.
  source.SetDeviceEntity(OperandController::D_W, 100);

  CVRKUsedDeviceEntity copy;
  copy.SetUsedDeviceEntity(&source);
  QString typeText;
  QString valueText;
  EXPECT_EQ(copy.GetType(typeText), 3);
  EXPECT_EQ(typeText, L("WORD DEVICE"));
  EXPECT_EQ(copy.GetValue(valueText), 5);
  EXPECT_EQ(valueText, L("5"));
  EXPECT_EQ(copy.IsSameEntity(&source), 1);
  EXPECT_EQ(copy.GetTextDevice(), L("*D0100Z1"));
  // The closing dot comes from the index register Z1, which has no comment here.
  EXPECT_EQ(copy.GetTextComment(), L("speed."));
  EXPECT_EQ(copy.GetDeviceCode(), OperandController::D_W);

  // The clone belongs to the caller, but it refers to the same devices of the map as its source,
  // which IsSameEntity relies on.
  std::unique_ptr<CVRKUsedDeviceEntity> clone = source.Clone();
  EXPECT_EQ(clone->IsSameEntity(&source), 1);
  EXPECT_EQ(clone->GetDownloadCode(), source.GetDownloadCode());

  // The five-field form, and a null source that only rebuilds the text.
  CVRKUsedDeviceEntity five;
  five.SetUsedDeviceEntity(c.word("D7"), 0, c.word("Z2"), L("x"), -3);
  EXPECT_EQ(five.GetValue(valueText), -3);
  // The wrong text is put in on purpose, so that the rebuild done by the null source becomes
  // visible.
  five.SetTextDevice(L("stale"));
  five.SetUsedDeviceEntity(nullptr);
  EXPECT_EQ(five.GetTextDevice(), L("D0007Z2"));

  // Same entity means same device, index register and pointer flag.
  EXPECT_EQ(source.IsSameEntity(nullptr), 0);
  EXPECT_EQ(deviceOperand(1, c.word("D100"), 0, c.word("Z1")).IsSameEntity(&source), 0);
  EXPECT_EQ(deviceOperand(1, c.word("D100"), 1).IsSameEntity(&source), 0);
  // Type and value do not count: this operand has type 1 and no value, source has type 3 and the
  // value 5, and they are still the same entity.
  EXPECT_EQ(deviceOperand(1, c.word("D100"), 1, c.word("Z1")).IsSameEntity(&source), 1);
}

TEST(UsedDeviceEntity, SwitchesBetweenRealAndGeneralPurposeForms) {
  OperandController c;
  CVRKUsedDeviceEntity op = deviceOperand(1, c.word("D100"), 0, c.word("Z1"));
  // The bound devices themselves are exchanged, not just the text, and the index register changes
  // along with the device. MakeTextReal takes both back to the real devices.
  op.MakeTextUBUW();
  EXPECT_EQ(op.GetDeviceEntity(), c.word("UW1100"));
  EXPECT_EQ(op.GetIndexRegister(), c.word("UW2001"));
  EXPECT_EQ(op.GetTextDevice(), L("UW1100UW2001"));
  op.MakeTextReal();
  EXPECT_EQ(op.GetDeviceEntity(), c.word("D100"));
  EXPECT_EQ(op.GetIndexRegister(), c.word("Z1"));
  EXPECT_EQ(op.GetTextDevice(), L("D0100Z1"));

  // Step devices keep their own name.
  CVRKDeviceEntity* s = c.bit("S000.05");
  ASSERT_NE(s, nullptr);
  // The step device does have a linked device, so keeping its name below is a rule for step
  // devices and not the result of a missing twin.
  ASSERT_NE(s->GetLinkDeviceEntity(), nullptr);
  CVRKUsedDeviceEntity step = deviceOperand(0, s);
  step.MakeTextUBUW();
  EXPECT_EQ(step.GetDeviceEntity(), s);
  // A device without a UW/UB twin stays.
  CVRKUsedDeviceEntity timer = deviceOperand(30, c.word("T5"));
  timer.MakeTextUBUW();
  EXPECT_EQ(timer.GetTextDevice(), L("T0005"));
}

}  // namespace
