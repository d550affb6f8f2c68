/*
 * Gives CVRKAppCommand one typed instruction line at a time and checks the state that the analysis
 * leaves: the entry found, the normalised text, the operands with their devices, the label, the
 * download code and the step count. AppCommandAnal answers 1 or 0, and the getters without a line
 * then describe the line analysed last. Each test builds its own Catalogue, so state carries over
 * only between the lines of one test, and in several tests the order of the lines matters. A
 * refused line must leave its error text and an otherwise empty description. GetCommandString,
 * GetNmemonicCode and GetStepCount also take a line, and then can replace the current state with
 * that line's.
 */
#include <gtest/gtest.h>

#include "foundation/app_command/VRKAppCommand.h"
#include "foundation/app_command/VRKAppCommandEntity.h"
#include "foundation/app_command/VRKAppCommandOperand.h"
#include "foundation/app_command/testing/catalogue_fixture.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/device_map/VRKUsedDeviceEntity.h"

using appcmd_test::Catalogue;
using appcmd_test::L;

namespace {

// The tests compare these texts character for character, so the wording, a missing full stop and a
// blank at the end all count.
const char* const kNotInput = "The instruction has not been input.";
const char* const kOperandCount = "The numbers of operand are not correct.";
const char* const kAnalOperandIncorrect = "The operand input is incorrect";
const char* const kNotRegistered = "The user defined function has not been registered.";
const char* const kBitArgument = "The user defined function operand is not correct.";
// Differs from kBitArgument only by the blank at the end, which is the one thing that tells a bad
// word argument from a bad bit argument.
const char* const kWordArgument = "The user defined function operand is not correct. ";
const char* const kChannels = "Channel values should be set each differently ";

// The name is the first token after upper-casing: the line "xyz D0" is reported with XYZ.
std::string Grammar(const char* name) {
  return std::string(name) + " Confirm whether the instruction grammar is correct or not.";
}

// The analysis state describes no instruction.
void ExpectNoInstruction(CVRKAppCommand& cmd) {
  // These values must fall back together. A caller that reads only some of them would otherwise
  // mix the refused line with the instruction before it.
  EXPECT_EQ(cmd.GetAppCommandEntity(), nullptr);
  EXPECT_EQ(cmd.GetCommandID(), 0);
  EXPECT_TRUE(cmd.GetCommandName().isEmpty());
  EXPECT_EQ(cmd.GetOperandCount(), 0);
  EXPECT_EQ(cmd.GetOperand().GetSize(), 0);
  // With no operands, index 0 is already one past the end, and the answer there is null.
  EXPECT_EQ(cmd.GetUsedDeviceEntity(0), nullptr);
  EXPECT_EQ(cmd.GetIsOutputCommand(), 0);
  EXPECT_EQ(cmd.GetIsOnlyThisCommand(), 0);
  EXPECT_TRUE(cmd.GetDownloadCode().isEmpty());
  EXPECT_EQ(cmd.GetStepCount(), 0);
  // The label number falls back to -1, not to 0 like the counts.
  EXPECT_EQ(cmd.GetLabelNo(), -1);
}

// ---------------------------------------------------------------------------
// Accepted lines

TEST(AppCommandAnal, AcceptedLines) {
  // One catalogue serves all the lines, so each case also shows that nothing of the line before it
  // is left over.
  Catalogue t;
  const struct {
    const char* line;
    int id;
    const char* name;
    const char* normalised;
    int operands;
    int isOutput;
    int onlyThis;
  } cases[] = {
      // Only the first token is upper-cased.
      {"mov D0 D1", 0x2003, "MOV", "MOV D0000 D0001", 2, 1, 0},
      {"MOV *d10 D1Z1", 0x2003, "MOV", "MOV *D0010 D0001Z1", 2, 1, 0},
      // A comparison typed by its comparison alone gets its full name.
      {"= D0 D2", 0x1030, "LOAD=", "LOAD= D0000 D0002", 2, 0, 0},
      {"DOR<= D0 D2", 0x1245, "DOR<=", "DOR<= D0000 D0002", 2, 0, 0},
      {"   LOAD    X0  ", 0x0010, "LOAD", "LOAD X0000", 1, 0, 0},
      {"END", 0xFFFF, "END", "END", 0, 1, 1},
      {"MCS 7", 0x0940, "MCS", "MCS 7", 1, 1, 0},
      {"MOV H1f D1", 0x2003, "MOV", "MOV H1F D0001", 2, 1, 0},
      {"MTIPT 1 D0 2 D2", 0x700B, "MTIPT", "MTIPT 1 D0000 2 D0002", 4, 1, 0},
      {"JMP LOOP", 0x0900, "JMP", "JMP LOOP", 1, 1, 0},
  };
  // Device numbers are padded to four digits: *d10 becomes *D0010 with its star kept, and D1Z1
  // becomes D0001Z1 with the index part unpadded. Constants and label names are not padded, so MCS
  // 7 stays as it is and H1f only becomes H1F.
  for (const auto& e : cases) {
    SCOPED_TRACE(e.line);
    ASSERT_EQ(t.cmd.AppCommandAnal(L(e.line)), 1) << t.cmd.GetLastError().toStdString();
    EXPECT_TRUE(t.cmd.GetLastError().isEmpty());
    EXPECT_EQ(t.cmd.GetCommandID(), e.id);
    EXPECT_EQ(t.cmd.GetCommandName(), L(e.name));
    // The next check reads through this pointer, so a null has to end the test here.
    ASSERT_NE(t.cmd.GetAppCommandEntity(), nullptr);
    EXPECT_EQ(t.cmd.GetAppCommandEntity()->GetID(), e.id);
    EXPECT_EQ(t.cmd.GetNmemonicCode(), L(e.normalised));
    // This call analyses the line again. As it is the same line, the checks below still describe
    // it.
    EXPECT_EQ(t.cmd.GetCommandString(L(e.line)), L(e.normalised));
    EXPECT_EQ(t.cmd.GetOperandCount(), e.operands);
    EXPECT_EQ(t.cmd.GetOperand().GetSize(), e.operands);
    EXPECT_EQ(t.cmd.GetIsOutputCommand(), e.isOutput);
    EXPECT_EQ(t.cmd.GetIsOnlyThisCommand(), e.onlyThis);
    // The index equal to the operand count is the first one outside, and it gives null.
    EXPECT_EQ(t.cmd.GetUsedDeviceEntity(e.operands), nullptr);
    // Every operand knows the whole normalised line.
    for (int i = 0; i < e.operands; ++i) {
      // The array holds plain object pointers, so the cast relies on the analysis putting nothing
      // but operands into it.
      const auto* op = static_cast<CVRKAppCommandOperand*>(t.cmd.GetOperand().GetAt(i));
      EXPECT_EQ(op->GetNmemonicCode(), L(e.normalised));
      // Compares pointers: the command hands out the operand's own device entity, not a second
      // one.
      EXPECT_EQ(op->GetUsedDeviceEntity(), t.cmd.GetUsedDeviceEntity(i));
    }
  }
}

// A star and an index register are kept beside the device, not as part of it. *D10 resolves to the
// same map entity as D10 with the pointer flag set, and D1Z1 names Z1 as a second device.
TEST(AppCommandAnal, OperandsCarryTheirDevices) {
  Catalogue t;
  ASSERT_EQ(t.cmd.AppCommandAnal(L("MOV *D10 D1Z1")), 1);
  const CVRKUsedDeviceEntity* source = t.cmd.GetUsedDeviceEntity(0);
  const CVRKUsedDeviceEntity* target = t.cmd.GetUsedDeviceEntity(1);
  ASSERT_NE(source, nullptr);
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(source->GetPointerDevice(), 1);
  EXPECT_EQ(source->GetDeviceEntity(), t.c.word("D10"));
  // The types 3 and 1 come from the operand kinds in MOV's table row. Both operands are D devices,
  // so the device alone could not tell them apart.
  EXPECT_EQ(source->GetType(), 3);
  EXPECT_EQ(target->GetIndexRegister(), t.c.word("Z1"));
  EXPECT_EQ(target->GetType(), 1);
}

// ---------------------------------------------------------------------------
// Refused lines

TEST(AppCommandAnal, RefusedLines) {
  Catalogue t;
  // F_1 is registered with a word and then a bit argument, so the FCALL lines below can fail on
  // their count or on one argument. F_X stays unregistered.
  t.AddLabel(2, "F_1", {1, 0});
  const struct {
    const char* line;
    std::string error;
  } cases[] = {
      {"", kNotInput},
      {"    ", kNotInput},
      // The lookup's own text is replaced.
      {"MOV D0", Grammar("MOV")},
      {"xyz D0", Grammar("XYZ")},
      // Only FCALL and FUNC take another number of operands than the table's.
      {"CALL L1 D0", Grammar("CALL")},
      // A tab belongs to its token.
      {"MOV\tD0 D1", Grammar("MOV\tD0")},
      {"MOV D0 X0", kAnalOperandIncorrect},
      {"MOV D0 D99999", "The operand input was incorrect at 2 position."},
      {"MCS 8", "This is not the range of 1 operand's setting value(0 ~ 7) ."},
      {"FCALL", kAnalOperandIncorrect},
      {"FCALL F_X D0", kNotRegistered},
      {"FCALL F_1 D0", kOperandCount},
      {"FCALL F_1 D0 M1 M2", kOperandCount},
      {"FCALL F_1 ZZZ M1", kWordArgument},
      {"FCALL F_1 D0 ZZZ", kBitArgument},
      {"MTIPT 1 D0 1 D2", kChannels},
      // An operand no device or constant can be this long.
      {"MOV D0 D0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "000000000000000000000000000000000000001",
       kAnalOperandIncorrect},
  };
  // The position in an error text counts from 1, so D99999, at index 1, is reported at position 2.
  // FCALL alone gets past the lookup, which takes any number of arguments for it, and is refused
  // afterwards with the operand text instead of the grammar text.
  for (const auto& e : cases) {
    SCOPED_TRACE(e.line);
    EXPECT_EQ(t.cmd.AppCommandAnal(L(e.line)), 0);
    EXPECT_EQ(t.cmd.GetLastError().toStdString(), e.error);
    // The line stays as passed in; no instruction is described.
    EXPECT_EQ(t.cmd.GetNmemonicCode(), L(e.line));
    ExpectNoInstruction(t.cmd);
    // Asking for the normalised text runs the analysis a second time. It must fail in the same way
    // and give the same error as the first run.
    EXPECT_TRUE(t.cmd.GetCommandString(L(e.line)).isEmpty());
    EXPECT_EQ(t.cmd.GetLastError().toStdString(), e.error);
  }
}

TEST(AppCommandAnal, ChannelsAreComparedAsWritten) {
  Catalogue t;
  // Equal values written differently pass the channel test.
  EXPECT_EQ(t.cmd.AppCommandAnal(L("MTIPT 1 D0 H1 D2")), 1) << t.cmd.GetLastError().toStdString();
  // The channels are the first and the third operand, here 2 and 2. The lower-case name reaches
  // the same check because the first token is upper-cased before the lookup.
  EXPECT_EQ(t.cmd.AppCommandAnal(L("mtipt 2 D0 2 D2")), 0);
  EXPECT_EQ(t.cmd.GetLastError(), L(kChannels));
}

TEST(AppCommandAnal, AFailureForgetsTheInstructionBefore) {
  Catalogue t;
  // An accepted line comes first so that there is an instruction, with operands and a step count,
  // to be forgotten.
  ASSERT_EQ(t.cmd.AppCommandAnal(L("MOV D0 D1")), 1);
  // The entry is found, then an operand fails.
  EXPECT_EQ(t.cmd.AppCommandAnal(L("MOV D0 X0")), 0);
  ExpectNoInstruction(t.cmd);
  // No step count survives for the failed line either.
  EXPECT_EQ(t.cmd.GetStepCount(L("MOV D0 X0")), 0);
  // GetStepCount analysed the failed line once more, so this error text comes from that second
  // run.
  EXPECT_EQ(t.cmd.GetLastError(), L(kAnalOperandIncorrect));
}

TEST(AppCommandAnal, AtMost39Tokens) {
  Catalogue t;
  // A user function with 37 word operands fills 39 tokens.
  t.AddLabel(4, "F_37", std::initializer_list<int>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                                   1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
  // FCALL and the function name are the first two tokens, which leaves 37 of the 39 for arguments.
  QString line = L("FCALL F_37");
  for (int i = 0; i < 43; ++i) line += QStringLiteral(" D%1").arg(i);  // 45 tokens
  // The tokens after the 39th are dropped without an error. F_37 takes exactly 37 arguments, so
  // the line could not be accepted if a 38th had been read.
  ASSERT_EQ(t.cmd.AppCommandAnal(line), 1) << t.cmd.GetLastError().toStdString();
  // The function name counts as an operand: 1 + 37 = 38. The last argument kept is therefore D36,
  // which the normalised line shows as D0036.
  EXPECT_EQ(t.cmd.GetOperandCount(), 38);
  EXPECT_EQ(t.cmd.GetNmemonicCode().split(QLatin1Char(' ')).size(), 39);
  EXPECT_TRUE(t.cmd.GetNmemonicCode().endsWith(L(" D0036")));
}

// ---------------------------------------------------------------------------
// Labels and user functions

TEST(AppCommandAnal, UserFunctionCall) {
  Catalogue t;
  // Registers number 2 with the kinds word and bit, which decide how the two arguments of the call
  // are read.
  t.AddLabel(2, "F_1", {1, 0});
  ASSERT_EQ(t.cmd.AppCommandAnal(L("FCALL F_1 *D0 M1")), 1) << t.cmd.GetLastError().toStdString();
  EXPECT_EQ(t.cmd.GetCommandID(), 0x0904);
  EXPECT_EQ(t.cmd.GetNmemonicCode(), L("FCALL F_1 *D0000 M0001"));
  // Operand 0 is the function name and the arguments start at index 1, so F_1, *D0 and M1 make
  // three.
  EXPECT_EQ(t.cmd.GetOperandCount(), 3);
  EXPECT_EQ(t.cmd.GetLabelNo(), 2);
  EXPECT_EQ(t.cmd.GetLabelName(), L("F_1"));

  const CVRKUsedDeviceEntity* name = t.cmd.GetUsedDeviceEntity(0);
  ASSERT_NE(name, nullptr);
  // 41 is the operand type for a label name, the one the type letter L stands for. Its value is
  // the registered number and its value text is the name.
  EXPECT_EQ(name->GetType(), 41);
  EXPECT_EQ(name->GetValue(), 2);
  EXPECT_EQ(name->GetValueText(), L("F_1"));
  // The argument types repeat the kinds in the label record, 1 for the word and 0 for the bit.
  // FCALL's own row cannot give them, as they differ from function to function.
  EXPECT_EQ(t.cmd.GetUsedDeviceEntity(1)->GetType(), 1);
  EXPECT_EQ(t.cmd.GetUsedDeviceEntity(1)->GetDeviceEntity(), t.c.word("D0"));
  EXPECT_EQ(t.cmd.GetUsedDeviceEntity(1)->GetPointerDevice(), 1);
  EXPECT_EQ(t.cmd.GetUsedDeviceEntity(2)->GetType(), 0);
  EXPECT_EQ(t.cmd.GetUsedDeviceEntity(2)->GetDeviceEntity(), t.c.bit("M1"));
}

TEST(AppCommandAnal, LabelLinesWithoutARecord) {
  Catalogue t;
  const struct {
    const char* line;
    int id;
  } cases[] = {
      {"FCALL F_X", 0x0904},
      {"CALL SUB1", 0x0902},
      {"LABEL L1", 0x0901},
      {"FUNC F_X", 0x0905},
  };
  // A name without a record is accepted as long as no arguments follow it. Nothing was looked up
  // successfully, so the label number stays -1 and the label name stays empty.
  for (const auto& e : cases) {
    SCOPED_TRACE(e.line);
    ASSERT_EQ(t.cmd.AppCommandAnal(L(e.line)), 1) << t.cmd.GetLastError().toStdString();
    EXPECT_EQ(t.cmd.GetCommandID(), e.id);
    EXPECT_EQ(t.cmd.GetOperandCount(), 1);
    EXPECT_EQ(t.cmd.GetLabelNo(), -1);
    EXPECT_TRUE(t.cmd.GetLabelName().isEmpty());
    EXPECT_EQ(t.cmd.GetNmemonicCode(), L(e.line));
  }

  // No label manager: no name is registered.
  t.cmd.SetLabelManager(nullptr);
  // The record goes into the fixture's manager, which the command no longer points to, so the call
  // is still refused as not registered.
  t.AddLabel(1, "F_1", {1});
  EXPECT_EQ(t.cmd.AppCommandAnal(L("FCALL F_1 D0")), 0);
  EXPECT_EQ(t.cmd.GetLastError(), L(kNotRegistered));
  t.cmd.SetLabelManager(&t.labels);
  EXPECT_EQ(t.cmd.GetLabelManager(), &t.labels);
  // The same line passes once the manager is set again: the record was there all along, only out
  // of the command's reach.
  EXPECT_EQ(t.cmd.AppCommandAnal(L("FCALL F_1 D0")), 1);
}

// A label name is kept in the project file's label table in 16 bytes of
// the code page: every instruction that names one refuses a name the table
// could not keep whole, by its bytes or by a character the code page lacks.
TEST(AppCommandAnal, LabelNamesTheFileCannotKeepAreRefused) {
  Catalogue t;
  const QString bytes =
      QStringLiteral("The label name is too long: it is kept in 16 bytes, and a Korean character takes two.");
  const struct {
    QString line;
    QString error;  // empty: accepted
  } cases[] = {
      {QStringLiteral("LABEL 가나다라마바사아"), QString()},
      {QStringLiteral("LABEL 가나다라마바사아자"), bytes},
      {QStringLiteral("CALL 가나다라마바사아차"), bytes},
      {QStringLiteral("SUBRT L가나다라마바사아"), bytes},
      {QStringLiteral("JMP 가나다라마바사아자"), bytes},
      {QStringLiteral("LABEL ABCDEFGHIJKLMNOPQ"), QStringLiteral("The label name should have input within 3-16 letters.")},
      {QStringLiteral("FUNC F\u20A9"),
       QStringLiteral("The label name cannot hold the character \"\u20A9\" (U+20A9): the project file has no code for it.")},
  };
  // Eight Korean characters take 8 x 2 = 16 bytes and just fit, a ninth makes 18, and a Latin L
  // before eight of them makes 17. Seventeen Latin letters are also too long, but they get the
  // text about the number of letters.
  for (const auto& e : cases) {
    SCOPED_TRACE(e.line.toStdString());
    EXPECT_EQ(t.cmd.AppCommandAnal(e.line), e.error.isEmpty() ? 1 : 0);
    EXPECT_EQ(t.cmd.GetLastError(), e.error);
  }
}

TEST(AppCommandAnal, LabelRecordWithMoreKindsThanOperands) {
  Catalogue t;
  // The manager owns the record after AddLabel. The returned pointer only allows the test to
  // change it in place.
  CVRKLadderLabelData* f = t.AddLabel(1, "F_1", {1});
  f->operandKinds.Add(1);  // two kinds, operand count 1
  // One argument agrees with the operand count of 1, so the count check passes. The second kind, a
  // word, then has no argument to match, and the line fails with the word text.
  EXPECT_EQ(t.cmd.AppCommandAnal(L("FCALL F_1 D0")), 0);
  EXPECT_EQ(t.cmd.GetLastError(), L(kWordArgument));
}

// ---------------------------------------------------------------------------
// Comparison contact forms

TEST(AppCommandAnal, ComparisonForms) {
  Catalogue t;
  const struct {
    const char* line;
    int form;
    const char* text;  // empty: the analysis fails
  } cases[] = {
      {"LOAD= D0 D2", 1, "OR= D0000 D0002"},
      {"LOAD= D0 D2", 2, "AND= D0000 D0002"},
      {"LOAD= D0 D2", 0, "LOAD= D0000 D0002"},
      {"DAND<> D0 D4", 0, "DLOAD<> D0000 D0004"},
      {"DLOAD> D0 D4", 2, "DAND> D0000 D0004"},
      {"OR>= D0 D2", 3, "OR>= D0000 D0002"},
      {"OR>= D0 D2", -1, "OR>= D0000 D0002"},
      // Every line that starts with one of the words is rewritten.
      {"ORN X0", 0, "LOADN X0000"},
      {"ANDP M0", 1, "ORP M0000"},
      {"LOADF M0", 2, "ANDF M0000"},
      // Neither word: the comparison alone is its first entry, the LOAD form.
      {"= D0 D2", 1, "LOAD= D0000 D0002"},
      {"= D0 D2", 2, "LOAD= D0000 D0002"},
      // The rewrite is case-sensitive, the analysis is not.
      {"load= D0 D2", 1, "LOAD= D0000 D0002"},
      {"OUT Y0", 0, "OUT Y0000"},
      {"DORL D0 D2 D4", 0, ""},
  };
  // Form 0 asks for LOAD, 1 for OR and 2 for AND, and any other number leaves the word alone. Only
  // the word is exchanged, so a D before it and the comparison after it stay: DAND<> with form 0
  // becomes DLOAD<>.
  for (const auto& e : cases) {
    SCOPED_TRACE(std::string(e.line) + " form " + std::to_string(e.form));
    EXPECT_EQ(t.cmd.GetCommandString(L(e.line), e.form), L(e.text));
  }
  // Belongs to the last case, so DORL has to stay at the end of the table. The error names DLOADL,
  // which shows that the word is exchanged before the line is analysed.
  EXPECT_EQ(t.cmd.GetLastError().toStdString(), Grammar("DLOADL"));
}

// ---------------------------------------------------------------------------
// Download codes and step counts

TEST(AppCommandAnal, DownloadCodesAndSteps) {
  Catalogue t;
  // With F_1 registered, the last case has arguments to encode, while F_X shows the code of a call
  // without a record.
  t.AddLabel(2, "F_1", {1, 0});
  const struct {
    const char* line;
    const char* code;
    int steps;
  } cases[] = {
      {"END", "FFFF", 1},
      {"NOP", "0000", 1},
      {"MOV D0 D1", "2003A8000000A8000001", 5},
      {"MOV 100 D1Z1", "2003FF000064A8400001A9000001", 5},
      {"LOADP X0", "001203000000", 2},
      {"DMOVT D0 D2 1 2", nullptr, 9},
      {"CALL SUB1", "0902FF00FFFF", 3},
      {"FCALL F_X", "0904FF00FFFF", 5},
      {"FCALL F_1 D0 M1", "0904FF00FFFFA800000005000001", 5},
  };
  for (const auto& e : cases) {
    SCOPED_TRACE(e.line);
    // With a line as its argument this getter analyses it and returns the download code. Without
    // one it returns the normalised text, so the two overloads are not interchangeable.
    const QString code = t.cmd.GetNmemonicCode(L(e.line));
    ASSERT_FALSE(code.isEmpty()) << t.cmd.GetLastError().toStdString();
    // A null code in the table means that only the step count is fixed for that line.
    if (e.code) {
      // A code opens with the command's number in four hex digits, and a plain device adds eight
      // more: MOV D0 D1 gives 4 + 2 x 8 = 20 digits.
      EXPECT_EQ(code, L(e.code));
    }
    EXPECT_EQ(t.cmd.GetDownloadCode(), code);
    // Steps do not follow from the length of the code. CALL SUB1 and FCALL F_X both have 12 digits
    // but take 3 and 5 steps, and FCALL F_1 with two arguments still takes 5.
    EXPECT_EQ(t.cmd.GetStepCount(), e.steps);
    EXPECT_EQ(t.cmd.GetStepCount(L(e.line)), e.steps);
    // The second argument has no influence on the code of these lines.
    EXPECT_EQ(t.cmd.GetNmemonicCode(L(e.line), 7), code);
  }
}

TEST(AppCommandAnal, CodesOfLinesThatFail) {
  Catalogue t;
  // A line that cannot be analysed has an empty code and 0 steps. The accepted lines above take at
  // least one step, so 0 can serve as the sign of failure.
  EXPECT_TRUE(t.cmd.GetNmemonicCode(L("MOV D0")).isEmpty());
  EXPECT_TRUE(t.cmd.GetDownloadCode().isEmpty());
  EXPECT_EQ(t.cmd.GetStepCount(L("XYZ D0")), 0);
  EXPECT_EQ(t.cmd.GetLastError().toStdString(), Grammar("XYZ"));
  // An object on which Create was never called has no catalogue, and its getters must still
  // answer.
  CVRKAppCommand empty;
  EXPECT_EQ(empty.GetStepCount(), 0);
  EXPECT_TRUE(empty.GetDownloadCode().isEmpty());
}

TEST(AppCommandAnal, StepCountOfTheNormalisedLineIsNotAnalysedAgain) {
  Catalogue t;
  // Typed in lower case and without padding, so the typed line and the stored normalised line are
  // two different texts.
  ASSERT_EQ(t.cmd.AppCommandAnal(L("mov D0 D1")), 1);
  // A mark in the state shows whether another analysis ran.
  t.cmd.SetLabelNo(77);
  // This text equals the stored normalised line, so the stored count is returned and the mark of
  // 77 survives.
  EXPECT_EQ(t.cmd.GetStepCount(L("MOV D0000 D0001")), 5);
  EXPECT_EQ(t.cmd.GetLabelNo(), 77);
  // The line as typed is not the normalised text: analysed again.
  EXPECT_EQ(t.cmd.GetStepCount(L("mov D0 D1")), 5);
  // MOV names no label, so a new analysis puts the number back to -1 and wipes the mark.
  EXPECT_EQ(t.cmd.GetLabelNo(), -1);
  t.cmd.SetLabelNo(77);
  EXPECT_EQ(t.cmd.GetStepCount(L("END")), 1);
  EXPECT_EQ(t.cmd.GetLabelNo(), -1);
  // Asking for the steps of another line is not a plain query: afterwards the state describes END
  // and no longer MOV.
  EXPECT_EQ(t.cmd.GetCommandID(), 0xFFFF);
}

}  // namespace
