/*
 * Feeds uploaded hex text to ParsingProgram and compares the returned number of characters, the
 * command id, the rebuilt instruction line and the last error. Each text starts with a 4-digit
 * code followed by operand fields, and label operands are looked up by number among those
 * registered with AddLabel. A round trip goes from a typed line through AppCommandAnal and
 * GetDownloadCode back into the same command object. Refused texts return 0 or -1 and must leave
 * no instruction behind, even where the last error stays as it was.
 */
#include <gtest/gtest.h>

#include <QByteArray>

#include "foundation/app_command/VRKAppCommand.h"
#include "foundation/app_command/VRKAppCommandEntity.h"
#include "foundation/app_command/testing/catalogue_fixture.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/device_map/VRKUsedDeviceEntity.h"

using appcmd_test::Catalogue;
using appcmd_test::L;
using devmap_test::OperandController;

namespace {

// Expected last error when an operand field cannot be read or resolved to a device. The refused
// cases and the test without a device map share it.
const char* const kDeviceUnable = "There is a device unable to use.";

// Parses the text from an exact copy, so that a read past its end shows.
int Parse(CVRKAppCommand& cmd, const QByteArray& text) {
  // The constructor taking a pointer and a size allocates its own bytes, whereas copying the
  // QByteArray would share the caller's buffer. It also ends the bytes with a zero, the only end
  // mark ParsingProgram gets, as no length is passed.
  const QByteArray copy(text.constData(), text.size());
  return cmd.ParsingProgram(copy.constData());
}

// ---------------------------------------------------------------------------
// Instructions that parse

TEST(AppCommandUpload, ParsedInstructions) {
  Catalogue t;
  // Number 3 is what the field FF000003 refers to, so the JMP, CALL and LABEL cases below print
  // LOOP.
  t.AddLabel(3, "LOOP");
  const struct {
    const char* text;
    // Characters consumed, not the size of the text: "FFFF0010" gives 4 because END has no
    // operands.
    int length;
    int id;
    // D addresses print in decimal and M addresses in hex: A8C0000A becomes D0010, while 05000010
    // becomes M0010. In the second byte of a device field 80 adds the "*" and 40 announces an
    // index register field, so C0 asks for both.
    const char* line;
  } cases[] = {
      {"001003000000", 12, 0x0010, "LOAD X0000"},
      // Codes of an MCS section map to the plain ones.
      {"009203000000", 12, 0x0012, "LOADP X0000"},
      {"00B105000010", 12, 0x0031, "ORN M0010"},
      {"1433A8000000A8000002", 20, 0x1033, "LOAD<> D0000 D0002"},
      {"1645A8000000A8000002", 20, 0x1245, "DOR<= D0000 D0002"},
      {"1635A8000000A8000002", 20, 0x1235, "OR<= D0000 D0002"},
      {"1440A8000000A8000002", 20, 0x1040, "DLOAD= D0000 D0002"},
      {"2003FF00000AA8000001", 20, 0x2003, "MOV HA D0001"},
      {"2004FF010001E240A8000000", 24, 0x2004, "DMOV H1E240 D0000"},
      {"2003FF00FFFFA8000001", 20, 0x2003, "MOV HFFFF D0001"},
      // Pointer and index registers.
      {"2003A8C0000AA9000001A8400001A9000002", 36, 0x2003, "MOV *D0010Z1 D0001Z2"},
      {"2003FF40000AA9000003A8000001", 28, 0x2003, "MOV HAZ3 D0001"},
      // Only the first instruction is read.
      {"FFFF", 4, 0xFFFF, "END"},
      {"FFFF0010", 4, 0xFFFF, "END"},
      {"0000", 4, 0x0000, "NOP"},
      {"001003000000001003000001", 12, 0x0010, "LOAD X0000"},
      {"0920FF00000A00000000", 20, 0x0920, "FOR HA"},
      {"0900FF000003", 12, 0x0900, "JMP LOOP"},
      {"0902FF000003", 12, 0x0902, "CALL LOOP"},
      {"0901FF000003", 12, 0x0901, "LABEL LOOP"},
      // Lower-case digits read as the hex conversion reads them.
      {"2003ff00000aa8000001", 20, 0x2003, "MOV HA D0001"},
  };
  for (const auto& e : cases) {
    SCOPED_TRACE(e.text);
    ASSERT_EQ(Parse(t.cmd, e.text), e.length) << t.cmd.GetLastError().toStdString();
    // The MCS codes lose one bit on the way: 0092 gives 0x0012 (0x80 dropped) and 1433 gives
    // 0x1033 (0x400 dropped).
    EXPECT_EQ(t.cmd.GetCommandID(), e.id);
    EXPECT_EQ(t.cmd.GetNmemonicCode(), L(e.line));
    EXPECT_TRUE(t.cmd.GetLastError().isEmpty());
  }
}

TEST(AppCommandUpload, WideSeriesDeviceFields) {
  // In series 138 a device field takes 12 characters instead of 8, but a 16-bit constant keeps 8.
  // MOV HA D0001 is therefore 4 + 8 + 12 = 24.
  Catalogue t(138);
  EXPECT_EQ(Parse(t.cmd, "0010030000000000"), 16);
  EXPECT_EQ(t.cmd.GetNmemonicCode(), L("LOAD X0000"));
  EXPECT_EQ(Parse(t.cmd, "2003FF00000AA80000000001"), 24);
  EXPECT_EQ(t.cmd.GetNmemonicCode(), L("MOV HA D0001"));
  // The index register's field is as wide as a device field.
  EXPECT_EQ(Parse(t.cmd, "2003A8C00000000AA90000000001A80000000001"), 40) << t.cmd.GetLastError().toStdString();
  // Three wide fields follow the code here, for D0010, its Z1 and D0001: 4 + 3 * 12 = 40.
  EXPECT_EQ(t.cmd.GetNmemonicCode(), L("MOV *D0010Z1 D0001"));
  // The narrow field does not fit.
  EXPECT_EQ(Parse(t.cmd, "001003000000"), 0);
}

// Every line's own download code reads back as the line.
TEST(AppCommandUpload, DownloadCodesReadBack) {
  // Constants in their "H" form: the upload gives every constant in hex.
  const char* const lines[] = {
      "LOAD X0",   "OUT Y5",      "MOV *D10Z1 D1Z7", "DMOV H12345678 D4", "MOV HFFFF D0",      "TON T5 H64",
      "CTU C3 D0", "DOR<= D0 D2", "BMOV X0 Y1",      "ADD D0Z1 H5 D2",    "MTIPT H1 D0 H2 D2", "SEG X0 Y0 H5",
      "INC *D3",   "END",         "MOV VW001 D0",    "LOADN M127F",       "MOV H7Z1 D0Z2",
  };
  // Both field widths are covered, since the same line yields different download codes in the two
  // series.
  for (int series : {100, 138}) {
    Catalogue t(series);
    for (const char* line : lines) {
      SCOPED_TRACE(std::string(line) + " series " + std::to_string(series));
      ASSERT_EQ(t.cmd.AppCommandAnal(L(line)), 1) << t.cmd.GetLastError().toStdString();
      // The results must be taken before Parse, which replaces the instruction held by the same
      // object. The comparison needs the normalised line because the upload prints padded
      // addresses: "LOAD X0" comes back as "LOAD X0000".
      const QString normalised = t.cmd.GetNmemonicCode();
      const QString code = t.cmd.GetDownloadCode();
      const int steps = t.cmd.GetStepCount();
      // Consuming exactly code.size() characters shows that the writer and the reader agree on the
      // width of every field.
      ASSERT_EQ(Parse(t.cmd, code.toLatin1()), code.size()) << t.cmd.GetLastError().toStdString();
      EXPECT_EQ(t.cmd.GetNmemonicCode(), normalised);
      EXPECT_EQ(t.cmd.GetDownloadCode(), code);
      EXPECT_EQ(t.cmd.GetStepCount(), steps);
    }
  }
}

// ---------------------------------------------------------------------------
// Labels and user functions

TEST(AppCommandUpload, UserFunctionDefinitionTakesItsVirtualOperands) {
  Catalogue t;
  // The list holds operand kinds: 0 yields a VB device and 1 a VW device. The pointer is kept to
  // inspect the operand list that the parse fills.
  CVRKLadderLabelData* f = t.AddLabel(2, "F_1", {0, 1});
  const QString bit = t.c.map.GetDeviceEntity(OperandController::VB, 0)->GetName();
  // The device number follows the position in the list, so the second operand is VW 1. Counting
  // each kind separately would give VW 0.
  const QString word = t.c.map.GetDeviceEntity(OperandController::VW, 1)->GetName();

  ASSERT_EQ(Parse(t.cmd, "0905FF000002"), 12) << t.cmd.GetLastError().toStdString();
  EXPECT_EQ(t.cmd.GetNmemonicCode(), L("FUNC F_1 ") + bit + QLatin1Char(' ') + word);
  EXPECT_EQ(t.cmd.GetLabelNo(), 2);
  EXPECT_EQ(t.cmd.GetLabelName(), L("F_1"));
  // The label name counts as an operand beside the two devices.
  EXPECT_EQ(t.cmd.GetOperandCount(), 3);
  ASSERT_EQ(f->operandDevices.GetSize(), 2);
  // Pointer equality: the list must refer to the map's own entities, not to copies of them.
  EXPECT_EQ(f->operandDevices.GetAt(0), t.c.map.GetDeviceEntity(OperandController::VB, 0));
  EXPECT_EQ(f->operandDevices.GetAt(1), t.c.map.GetDeviceEntity(OperandController::VW, 1));

  // A list that is already filled stays.
  ASSERT_EQ(Parse(t.cmd, "0905FF000002"), 12);
  // Appending again on the second parse would give 4.
  EXPECT_EQ(f->operandDevices.GetSize(), 2);

  // A subroutine without operands.
  CVRKLadderLabelData* s = t.AddLabel(5, "SUB1");
  ASSERT_EQ(Parse(t.cmd, "0903FF000005"), 12) << t.cmd.GetLastError().toStdString();
  EXPECT_EQ(t.cmd.GetNmemonicCode(), L("SUBRT SUB1"));
  EXPECT_EQ(s->operandDevices.GetSize(), 0);
}

TEST(AppCommandUpload, UserFunctionCallWithArguments) {
  Catalogue t;
  t.AddLabel(2, "F_1", {1, 0});
  // The label, 4 digits not read, 2 arguments: a pointer to D0 and M1.
  const QByteArray text =
      "0904FF000002"
      "9999"
      "0002"
      "A8800000"
      "05000001";
  // 12 for code and label, 4 skipped, 4 for the count, then 2 * 8 for the arguments make 36.
  ASSERT_EQ(Parse(t.cmd, text), 36) << t.cmd.GetLastError().toStdString();
  EXPECT_EQ(t.cmd.GetNmemonicCode(), L("FCALL F_1 *D0000 M0001"));
  EXPECT_EQ(t.cmd.GetStepCount(), 5);

  // An indexed argument is followed by its index register.
  t.AddLabel(4, "F_2", {1});
  // The count is 1 although two fields follow, because an index register belongs to its argument
  // and is not counted.
  ASSERT_EQ(Parse(t.cmd,
                  "0904FF000004"
                  "0000"
                  "0001"
                  "A8400003"
                  "A9000002"),
            36)
      << t.cmd.GetLastError().toStdString();
  EXPECT_EQ(t.cmd.GetNmemonicCode(), L("FCALL F_2 D0003Z2"));

  // Series 138 keeps 8-character arguments.
  Catalogue wide(138);
  wide.AddLabel(2, "F_1", {1, 0});
  // With the 12-character device fields of this series the text would have to be 44 long; 36
  // proves the narrow arguments.
  ASSERT_EQ(Parse(wide.cmd,
                  "0904FF000002"
                  "0000"
                  "0002"
                  "A8000007"
                  "05000001"),
            36)
      << wide.cmd.GetLastError().toStdString();
  EXPECT_EQ(wide.cmd.GetNmemonicCode(), L("FCALL F_1 D0007 M0001"));
}

// ---------------------------------------------------------------------------
// Refused texts

TEST(AppCommandUpload, RefusedTexts) {
  Catalogue t;
  t.AddLabel(3, "LOOP");
  t.AddLabel(2, "F_1", {1, 0});
  // Kind 7 stands for no device, which makes the FUNC line for label 6 fail.
  t.AddLabel(6, "F_9", {7});
  const struct {
    const char* what;
    const char* text;
    // -1 means that no instruction code was recognised or that the rebuilt line failed its
    // analysis; 0 means that an operand could not be read.
    int result;
    const char* error;  // null: unchanged
  } cases[] = {
      {"empty", "", -1, nullptr},
      {"three characters", "FFF", -1, nullptr},
      {"code not in the catalogue", "1111A8000000", -1, nullptr},
      {"code that is no hex", "00G0", -1, nullptr},
      {"MOV with one operand field", "2003A8000000", 0, kDeviceUnable},
      {"text ends inside a field", "2003A8000000A800", 0, kDeviceUnable},
      {"text ends inside a head", "2003A8000000A8", 0, kDeviceUnable},
      {"constant ends early", "2004FF010001E2", 0, kDeviceUnable},
      {"no hex digit in an address", "2003A80000G0A8000001", 0, kDeviceUnable},
      {"unknown device code", "00107D000000", 0, kDeviceUnable},
      {"device outside the map", "0010030FFFFF", 0, kDeviceUnable},
      {"index register field missing", "2003A8400000", 0, kDeviceUnable},
      {"index field of another code", "2003A8400000A8000001A8000001", 0, kDeviceUnable},
      {"FOR without its extra field", "0920FF00000A", 0, kDeviceUnable},
      {"label without a constant", "0900A8000000", 0, "The label index is not correct."},
      {"label number not registered", "0900FF000009", 0, "The label is not registered."},
      {"function operand kind unknown", "0905FF000006", 0, kDeviceUnable},
      {"FCALL without its count", "0904FF000002", 0, kDeviceUnable},
      {"FCALL arguments beyond the text", "0904FF00000200000002A8000000", 0, kDeviceUnable},
      {"FCALL argument device unknown", "0904FF000002000000017D000000", 0, kDeviceUnable},
      // The built line fails its analysis.
      {"constant where a device must be", "2003FF000001FF000002", -1, "The operand input is incorrect"},
      {"call with arguments the function lacks", "0904FF00000300000001A8000000", -1,
       "The numbers of operand are not correct."},
  };
  for (const auto& e : cases) {
    SCOPED_TRACE(e.what);
    // A known last error, and an instruction before that must not survive.
    ASSERT_EQ(t.cmd.AppCommandAnal(L("MOV D0 D1")), 1);
    t.cmd.Find(L("XYZ"), 0);
    // Must be read before the parse, as the cases with a null error expect exactly this text
    // afterwards.
    const QString before = t.cmd.GetLastError();
    EXPECT_EQ(Parse(t.cmd, e.text), e.result);
    EXPECT_EQ(t.cmd.GetLastError(), e.error ? L(e.error) : before);
    // Holds for the early -1 results too: "FFF" keeps the old error text but still discards the
    // MOV analysed above.
    EXPECT_EQ(t.cmd.GetAppCommandEntity(), nullptr);
    EXPECT_TRUE(t.cmd.GetDownloadCode().isEmpty());
    EXPECT_EQ(t.cmd.GetStepCount(), 0);
  }
  // Differs from the "empty" case, where the pointer is valid and points at a terminator.
  EXPECT_EQ(t.cmd.ParsingProgram(nullptr), -1);
}

TEST(AppCommandUpload, WithoutLabelManagerOrDeviceMap) {
  Catalogue t;
  t.cmd.SetLabelManager(nullptr);
  // Without a manager the lookup ends like an unregistered number: 0 and the same message.
  EXPECT_EQ(Parse(t.cmd, "0900FF000003"), 0);
  EXPECT_EQ(t.cmd.GetLastError(), L("The label is not registered."));

  CVRKAppCommand noMap;
  const CWordArray ids = appcmd_test::AllIds();
  noMap.SetManyUseManager(std::make_unique<CVRKManyUseManager>(t.ManyUseFile()));
  noMap.Create(&ids, nullptr);
  EXPECT_EQ(Parse(noMap, "001003000000"), 0);
  EXPECT_EQ(noMap.GetLastError(), L(kDeviceUnable));
  // END has no operand to look up, so it parses even without a device map.
  EXPECT_EQ(Parse(noMap, "FFFF"), 4);
}

}  // namespace
