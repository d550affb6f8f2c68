/*
 * Pins down the static table of application instructions: its size and end mark, its order, its
 * codes and the contents of its rows. Sample rows are compared field by field with literals, while
 * other tests walk the whole table and derive what a row must hold from a rule, such as its flags
 * from its name. Rows are reached by code through RowById or by stepping a pointer, which works
 * because they lie in one array. Adding or moving a row therefore touches several tests: the
 * counts, the fixed positions and the lists of exceptions.
 */
#include <gtest/gtest.h>

#include <QMap>
#include <QSet>
#include <QStringList>

#include <cstring>
#include <optional>

#include "foundation/app_command/VRKAppCommandTable.h"

namespace {

using Row = VRK_APP_COMMAND_INFO;

// Reads up to the terminating zero, so it needs a field whose text ends within its width.
// VRKAppCommandText is the function that also stops at the end of the field.
QString Text(const char* s) { return QString::fromLatin1(s); }

// The rows as a list, searched by code (codes are unique, see below).
const Row* RowById(quint16 id) {
  // The loop variable has to be a reference: the returned address then lies in the table itself,
  // which IndexOf and the pointer walks rely on, while a copy would leave it dangling. The
  // terminating row is outside this range, so code 0 finds NOP and not the end mark.
  for (const Row& row : VRKAppCommandRows())
    if (row.wID == id) return &row;
  return nullptr;
}

// Pointer subtraction, defined only for a row inside the table array. Positions count from 0, so
// the LOAD at the front is 0 and the first comparison contact is 65.
int IndexOf(const Row* row) { return static_cast<int>(row - VRKAppCommandTable()); }

// ---------------------------------------------------------------------------
// Size and terminator

TEST(AppCommandTable, HoldsItsRowsAndOneTerminatingRow) {
  // The number is written out so that a row added or lost by accident is noticed. The row count,
  // the range and the walk below must all arrive at it.
  EXPECT_EQ(VRKAppCommandRowCount(), 294);
  EXPECT_EQ(VRKAppCommandRows().size(), 294u);
  EXPECT_EQ(VRKAppCommandRows().data(), VRKAppCommandTable());

  // Walking the table the way the catalogue does meets the end after 294 rows.
  int walked = 0;
  // The negative group is what ends the walk. The code could not serve as end mark, because NOP
  // has code 0 just like the terminating row.
  for (const Row* row = VRKAppCommandTable(); row->nGroup >= 0; ++row) ++walked;
  EXPECT_EQ(walked, 294);

  // Index 294 is one past the last instruction, so the array holds 295 entries. Readers that walk
  // without a count depend on this row being there.
  const Row& end = VRKAppCommandTable()[294];
  EXPECT_EQ(end.nGroup, -1);
  EXPECT_EQ(end.nDrawKind, 0);
  EXPECT_EQ(end.nLadderCode, 0);
  EXPECT_EQ(end.nLadderFlag, 0);
  EXPECT_EQ(end.nAppCode, 0);
  EXPECT_EQ(end.wID, 0);
  EXPECT_EQ(end.wCommandType, 0);
  EXPECT_EQ(end.bIsOutput, 0);
  EXPECT_EQ(end.bOnlyThis, 0);
  EXPECT_EQ(end.wOpSize, 0);
  EXPECT_EQ(end.wStep, 0);
  for (const char* text : {end.szName, end.szDesc, end.szOperandType, end.szPointerType, end.szSyntax,
                           end.szUseForDevice, end.szConstRange, end.szStepOption})
    EXPECT_STREQ(text, "");
}

// ---------------------------------------------------------------------------
// A sample of rows, written out in full

struct ExpectedRow {
  const char* name;
  // The key for the lookup. The name would not do, since LOAD stands under both 0x0010 and 0x0090.
  quint16 id;
  int group;
  int drawKind;
  int commandType;
  int isOutput;
  int onlyThis;
  // The number of operands, and with it the number of letters in the operand types: CMP has 3 and
  // "330".
  int opSize;
  const char* operandTypes;
  const char* pointerTypes;
  const char* syntax;
  int steps;
  // Compared as text, so the order of the kinds counts: MOV starts its first list with X,Y,F,Z,
  // while CTU starts its second with X,Y,M,S.
  const char* useForDevice;
  // Pieces belong to the operands in order from the first. MTIPT has "1_2|0_65535|1_2|0_65535",
  // one piece for each of its four operands.
  const char* constRange;
  const char* desc;
};

// The assertion on an unknown code returns from this function only, so the caller's loop goes on
// with the next sample. Ladder code, ladder flag, app code and step option have no place in
// ExpectedRow because they are zero or empty in every row; they are compared with fixed values at
// the end.
void ExpectRow(const ExpectedRow& e) {
  // Width 4, base 16 and "0" as the fill character write the code with leading zeros, so the first
  // sample is traced as "LOAD 0010".
  SCOPED_TRACE(QStringLiteral("%1 %2").arg(e.name).arg(e.id, 4, 16, QLatin1Char('0')).toStdString());
  const Row* row = RowById(e.id);
  ASSERT_NE(row, nullptr);
  EXPECT_STREQ(row->szName, e.name);
  EXPECT_EQ(row->nGroup, e.group);
  EXPECT_EQ(row->nDrawKind, e.drawKind);
  EXPECT_EQ(row->wCommandType, e.commandType);
  EXPECT_EQ(row->bIsOutput, e.isOutput);
  EXPECT_EQ(row->bOnlyThis, e.onlyThis);
  EXPECT_EQ(row->wOpSize, e.opSize);
  EXPECT_STREQ(row->szOperandType, e.operandTypes);
  EXPECT_STREQ(row->szPointerType, e.pointerTypes);
  EXPECT_STREQ(row->szSyntax, e.syntax);
  EXPECT_EQ(row->wStep, e.steps);
  EXPECT_STREQ(row->szUseForDevice, e.useForDevice);
  EXPECT_STREQ(row->szConstRange, e.constRange);
  EXPECT_STREQ(row->szDesc, e.desc);
  EXPECT_EQ(row->nLadderCode, 0);
  EXPECT_EQ(row->nLadderFlag, 0);
  EXPECT_EQ(row->nAppCode, 0);
  EXPECT_STREQ(row->szStepOption, "");
}

// The kinds in the order the comparison contacts use, for building their expected text. It does
// not fit CTU's second operand, which has another order and lacks L.
constexpr const char* kIntAll = "X,Y,F,Z,T,C,M,S,L,D,UW,INT";

// The expected values are spelled out and not computed, so a mistake in one of the rules used
// further down is not repeated here. Apart from the comparison contacts, this is the only place
// that fixes step counts: SFTR takes 9 and DROR 5, though both have two operands.
TEST(AppCommandTable, SampleRowsOfEveryGroup) {
  const ExpectedRow rows[] = {
      // Contacts and coils, both code sets of LOAD and OR.
      {"LOAD", 0x0010, 1, 1, 1, 0, 0, 1, "0", "_", "OP1", 1, "OP1 X,Y,M,S,T,C,F,UB", "", ""},
      {"ANDF", 0x0023, 1, 1, 1, 0, 0, 1, "0", "_", "OP1", 2, "OP1 X,Y,M,S,T,C,F,UB", "", ""},
      {"ANDL", 0x0024, 1, 0, 0, 0, 0, 0, "", "", "", 1, "", "", ""},
      {"ORL", 0x0034, 1, 0, 0, 0, 0, 0, "", "", "", 1, "", "", ""},
      {"OUT", 0x0040, 1, 0, 1, 1, 0, 1, "0", "_", "OP1", 1, "OP1 Y,F,S,M,UB", "", ""},
      {"OUTF", 0x0042, 1, 0, 1, 1, 0, 1, "0", "_", "OP1", 2, "OP1 Y,F,S,M,UB", "", ""},
      {"RST", 0x0044, 1, 0, 1, 1, 0, 1, "0", "_", "OP1", 1, "OP1 Y,F,S,T,C,M,UB", "", ""},
      {"ALT", 0x0045, 1, 0, 2, 1, 0, 1, "0", "_", "OP1", 3, "OP1 Y,F,M,UB", "", ""},
      {"LOAD", 0x0090, 1, 1, 1, 0, 0, 1, "0", "_", "OP1", 1, "OP1 X,Y,M,S,T,C,F,UB", "", ""},
      {"LOADF", 0x0093, 1, 1, 1, 0, 0, 1, "0", "_", "OP1", 2, "OP1 X,Y,M,S,T,C,F,UB", "", ""},
      {"OR", 0x00B0, 1, 1, 1, 0, 0, 1, "0", "_", "OP1", 1, "OP1 X,Y,M,S,T,C,F,UB", "", ""},
      {"ORP", 0x00B2, 1, 1, 1, 0, 0, 1, "0", "_", "OP1", 2, "OP1 X,Y,M,S,T,C,F,UB", "", ""},
      // Counters and timers.
      {"CTU", 0x0800, 2, 3, 4, 1, 0, 2, "C3", "__", "OP1 OP2", 5, "OP1 C,UW|OP2 X,Y,M,S,T,C,D,Z,F,UW,INT", "", ""},
      {"CTR", 0x0803, 2, 3, 4, 1, 0, 2, "C3", "__", "OP1 OP2", 5, "OP1 C,UW|OP2 X,Y,M,S,T,C,D,Z,F,UW,INT", "", ""},
      {"TON", 0x0880, 2, 3, 3, 1, 0, 2, "T3", "__", "OP1 OP2", 5, "OP1 T,UW|OP2 X,Y,M,S,T,C,D,Z,F,UW,INT", "", ""},
      {"TRTG", 0x0884, 2, 3, 3, 1, 0, 2, "T3", "__", "OP1 OP2", 5, "OP1 T,UW|OP2 X,Y,M,S,T,C,D,Z,F,UW,INT", "",
       ""},
      // Program control.
      {"JMP", 0x0900, 3, 2, 2, 1, 0, 1, "L", "_", "OP1", 3, "OP1 LABEL", "", ""},
      {"LABEL", 0x0901, 3, 2, 2, 1, 1, 1, "L", "_", "OP1", 3, "OP1 LABEL", "", ""},
      {"FCALL", 0x0904, 3, 2, 2, 1, 0, 1, "L", "_", "OP1", 5, "OP1 LABEL", "", ""},
      {"FUNC", 0x0905, 3, 2, 2, 1, 1, 1, "L", "_", "OP1", 3, "OP1 LABEL", "", ""},
      {"RET", 0x0906, 3, 2, 2, 1, 1, 0, "", "", "", 1, "", "", ""},
      {"FOR", 0x0920, 3, 2, 2, 1, 1, 1, "3", "_", "OP1", 3, "OP1 INT", "0_65535", ""},
      {"NEXT", 0x0921, 3, 2, 2, 1, 1, 0, "", "", "", 1, "", "", ""},
      {"BREAK", 0x0922, 3, 2, 2, 1, 0, 0, "", "", "", 1, "", "", ""},
      {"MCS", 0x0940, 3, 2, 2, 1, 0, 1, "3", "_", "OP1", 2, "OP1 INT", "0_7", ""},
      {"MCR", 0x0941, 3, 2, 2, 1, 1, 1, "3", "_", "OP1", 2, "OP1 INT", "0_7", ""},
      {"EI", 0x0960, 3, 2, 2, 1, 0, 0, "", "", "", 1, "", "", ""},
      {"EEI", 0x0963, 3, 2, 2, 1, 0, 1, "3", "_", "OP1", 3, "OP1 INT", "0_15", ""},
      {"DTI", 0x0964, 3, 2, 2, 1, 0, 1, "3", "_", "OP1", 3, "OP1 INT", "0_7", ""},
      {"EINT", 0x0967, 3, 2, 2, 1, 0, 1, "3", "_", "OP1", 3, "OP1 INT", "0_15", ""},
      {"IRET", 0x0968, 3, 2, 2, 1, 1, 0, "", "", "", 1, "", "", ""},
      {"END", 0xFFFF, 3, 0, 2, 1, 1, 0, "", "", "", 1, "", "", ""},
      {"NOP", 0x0000, 1, 0, 2, 0, 0, 0, "", "", "", 1, "", "", ""},
      {"NOT", 0x0A06, 1, 0, 2, 0, 0, 0, "", "", "", 1, "", "", ""},
      {"MPUSH", 0x0A07, 1, 0, 0, 0, 0, 0, "", "", "", 1, "", "", ""},
      {"MPOP", 0x0A09, 1, 0, 0, 0, 0, 0, "", "", "", 1, "", "", ""},
      {"WDT", 0x0A0A, 3, 2, 2, 1, 0, 0, "", "", "", 1, "", "", ""},
      // Comparison instructions.
      {"CMP", 0x1803, 4, 2, 2, 1, 0, 3, "330", "**_", "OP1 OP2 OP3", 7,
       "OP1 X,Y,F,Z,T,C,M,S,L,D,UW,INT|OP2 X,Y,F,Z,T,C,M,S,L,D,UW,INT|OP3 Y,M,UB", "", ""},
      {"ACMP", 0x1805, 4, 2, 2, 1, 0, 4, "0003", "**_", "OP1 OP2 OP3 OP4", 7,
       "OP1 X,Y,F,T,C,M,UB|OP2 X,Y,F,T,C,M,UB|OP3 Y,M,UB|OP4 X,Y,F,Z,T,C,M,S,L,D,UW,INT", "", ""},
      {"DCMPL", 0x1814, 4, 2, 2, 1, 0, 4, "4203", "**_*", "OP1 OP2 OP3 OP4", 9,
       "OP1 X,Y,F,Z,T,C,M,S,L,D,UW,INT|OP2 X,Y,F,Z,T,C,M,S,L,D,UW,INT|OP3 Y,M,UB|OP4 X,Y,F,Z,T,C,M,S,L,D,UW,INT",
       "", ""},
      {"DBWCMP", 0x1C04, 4, 2, 2, 1, 0, 4, "4440", "***_", "OP1 OP2 OP3 OP4", 9,
       "OP1 X,Y,M,S,T,C,D,Z,F,UW,INT|OP2 X,Y,M,S,T,C,D,Z,F,UW,INT|OP3 X,Y,M,S,T,C,D,Z,F,UW,INT|OP4 Y,M,UB", "",
       ""},
      // Transfer; BMOV and BCMOV keep the trailing blank of their syntax.
      {"BMOV", 0x2000, 5, 2, 2, 1, 0, 2, "00", "__", "OP1 OP2 ", 5, "OP1 X,Y,F,T,C,M,UB|OP2 Y,F,T,C,M,UB", "", ""},
      {"MOV", 0x2003, 5, 2, 2, 1, 0, 2, "31", "**", "OP1 OP2", 5,
       "OP1 X,Y,F,Z,T,C,M,S,L,D,UW,INT|OP2 Y,F,Z,T,C,M,S,L,D,UW", "", ""},
      {"BMOVL", 0x2010, 5, 2, 2, 1, 0, 3, "003", "__*", "OP1 OP2 OP3", 7,
       "OP1 X,Y,F,T,C,M,UB|OP2 Y,F,T,C,M,UB|OP3 X,Y,F,Z,T,C,M,S,L,D,UW,INT", "", ""},
      {"DMOVG", 0x2024, 5, 2, 2, 1, 0, 3, "223", "***", "OP1 OP2 OP3", 7,
       "OP1 X,Y,F,Z,T,C,M,S,L,D,UW|OP2 Y,F,Z,T,C,M,S,L,D,UW|OP3 X,Y,F,Z,T,C,M,S,L,D,UW,INT", "", ""},
      {"DMOVT", 0x2034, 5, 2, 2, 1, 0, 4, "2233", "****", "OP1 OP2 OP3 OP4", 9,
       "OP1 X,Y,F,Z,T,C,M,S,L,D,UW|OP2 Y,F,Z,T,C,M,S,L,D,UW|OP3 X,Y,F,Z,T,C,M,S,L,D,UW,INT|OP4 "
       "X,Y,F,Z,T,C,M,S,L,D,UW,INT",
       "", ""},
      {"BCMOV", 0x2100, 5, 2, 2, 1, 0, 2, "00", "__", "OP1 OP2 ", 5, "OP1 X,Y,F,T,C,M,UB|OP2 Y,F,T,C,M,UB", "",
       ""},
      {"DXCH", 0x2304, 5, 2, 2, 1, 0, 2, "22", "**", "OP1 OP2", 5,
       "OP1 Y,F,Z,T,C,M,S,L,D,UW|OP2 Y,F,Z,T,C,M,S,L,D,UW", "", ""},
      {"AXCH", 0x2305, 5, 2, 2, 1, 0, 3, "003", "__*", "OP1 OP2 OP3", 7,
       "OP1 Y,F,T,C,M,UB|OP2 Y,F,T,C,M,UB|OP3 Y,F,Z,T,C,M,S,L,D,UW,INT", "", ""},
      {"DSWAP", 0x2404, 5, 2, 2, 1, 0, 1, "2", "*", "OP1", 3, "OP1 Y,F,Z,T,C,M,S,L,D,UW", "", ""},
      // Rotation and shift.
      {"DROR", 0x2604, 8, 2, 2, 1, 0, 2, "23", "**", "OP1 OP2", 5,
       "OP1 Y,F,Z,T,C,M,S,L,D,UW|OP2 X,Y,F,Z,T,C,M,S,L,D,UW,INT", "", ""},
      {"AROLC", 0x270D, 8, 2, 2, 1, 0, 3, "033", "_**", "OP1 OP2 OP3", 7,
       "OP1 Y,F,T,C,M,UB|OP2 X,Y,F,Z,T,C,M,S,L,D,UW,INT|OP3 X,Y,F,Z,T,C,M,S,L,D,UW,INT", "", ""},
      {"SFTR", 0x2903, 8, 2, 2, 1, 0, 2, "13", "_*", "OP1 OP2", 9,
       "OP1 Y,F,Z,T,C,M,S,L,D,UW|OP2 X,Y,F,Z,T,C,M,S,L,D,UW,INT", "", ""},
      {"WSFTL", 0x2C00, 8, 2, 2, 1, 0, 3, "133", "***", "OP1 OP2 OP3", 9,
       "OP1 Y,F,Z,T,C,M,S,L,D,UW|OP2 X,Y,F,Z,T,C,M,S,L,D,UW,INT|OP3 X,Y,F,Z,T,C,M,S,L,D,UW,INT", "", ""},
      // Arithmetic.
      {"ADD", 0x3003, 6, 2, 2, 1, 0, 3, "331", "***", "OP1 OP2 OP3", 7,
       "OP1 X,Y,F,Z,T,C,M,S,L,D,UW,INT|OP2 X,Y,F,Z,T,C,M,S,L,D,UW,INT|OP3 Y,F,Z,T,C,M,S,L,D,UW", "", ""},
      {"DADDLU", 0x301B, 6, 2, 2, 1, 0, 4, "4223", "****", "OP1 OP2 OP3 OP4", 9,
       "OP1 X,Y,F,Z,T,C,M,S,L,D,UW,INT|OP2 X,Y,F,Z,T,C,M,S,L,D,UW|OP3 Y,F,Z,T,C,M,S,L,D,UW|OP4 "
       "X,Y,F,Z,T,C,M,S,L,D,UW,INT",
       "", ""},
      {"MULU", 0x320A, 6, 2, 2, 1, 0, 3, "332", "***", "OP1 OP2 OP3", 7,
       "OP1 X,Y,F,Z,T,C,M,S,L,D,UW,INT|OP2 X,Y,F,Z,T,C,M,S,L,D,UW,INT|OP3 Y,F,Z,T,C,M,S,L,D,UW", "", ""},
      {"DIV", 0x3303, 6, 2, 2, 1, 0, 3, "331", "***", "OP1 OP2 OP3", 7,
       "OP1 X,Y,F,Z,T,C,M,S,L,D,UW,INT|OP2 X,Y,F,Z,T,C,M,S,L,D,UW,INT|OP3 Y,F,Z,T,C,M,S,L,D,UW", "", ""},
      {"DIVLU", 0x331A, 6, 2, 2, 1, 0, 4, "3123", "****", "OP1 OP2 OP3 OP4", 9,
       "OP1 X,Y,F,Z,T,C,M,S,L,D,UW,INT|OP2 X,Y,F,Z,T,C,M,S,L,D,UW|OP3 Y,F,Z,T,C,M,S,L,D,UW|OP4 "
       "X,Y,F,Z,T,C,M,S,L,D,UW,INT",
       "", ""},
      {"INC", 0x3403, 6, 2, 2, 1, 0, 1, "1", "*", "OP1", 3, "OP1 Y,F,Z,T,C,M,S,L,D,UW", "", ""},
      {"DDECB", 0x3D04, 6, 2, 2, 1, 0, 1, "2", "*", "OP1", 3, "OP1 Y,F,Z,T,C,M,S,L,D,UW", "", ""},
      // Logic.
      {"AAND", 0x4005, 7, 2, 2, 1, 0, 4, "0003", "___*", "OP1 OP2 OP3 OP4", 9,
       "OP1 X,Y,F,T,C,M,UB|OP2 X,Y,F,T,C,M,UB|OP3 Y,F,T,C,M,UB|OP4 X,Y,F,Z,T,C,M,S,L,D,UW,INT", "", ""},
      {"DXNRL", 0x4314, 7, 2, 2, 1, 0, 4, "4223", "****", "OP1 OP2 OP3 OP4", 9,
       "OP1 X,Y,F,Z,T,C,M,S,L,D,UW,INT|OP2 X,Y,F,Z,T,C,M,S,L,D,UW|OP3 Y,F,Z,T,C,M,S,L,D,UW|OP4 "
       "X,Y,F,Z,T,C,M,S,L,D,UW,INT",
       "", ""},
      {"NEG", 0x5303, 7, 2, 2, 1, 0, 1, "1", "_", "OP1", 3, "OP1 Y,M,S,T,C,D,Z,F,UW", "", ""},
      // Conversion.
      {"DBIN2BCD", 0x5001, 9, 2, 2, 1, 0, 2, "42", "__", "OP1 OP2", 5,
       "OP1 X,Y,F,Z,T,C,M,S,L,D,UW,INT|OP2 Y,F,Z,T,C,M,S,L,D,UW", "", ""},
      {"BCD2BIN", 0x5002, 9, 2, 2, 1, 0, 2, "31", "__", "OP1 OP2", 5,
       "OP1 X,Y,M,S,T,C,D,Z,F,UW,INT|OP2 Y,M,S,T,C,D,Z,F,UW", "", ""},
      {"HASC2BIN", 0x5006, 9, 2, 2, 1, 0, 2, "11", "___", "OP1 OP2", 5,
       "OP1 X,Y,M,S,T,C,D,Z,F,UW|OP2 Y,M,S,T,C,D,Z,F,UW", "", ""},
      {"DDASC2BCD", 0x500E, 9, 2, 2, 1, 0, 2, "41", "___", "OP1 OP2", 5,
       "OP1 X,Y,M,S,T,C,D,Z,F,UW,INT|OP2 Y,M,S,T,C,D,Z,F,UW", "", ""},
      {"DASC2BIN", 0x500A, 9, 2, 2, 1, 0, 2, "11", "___", "OP1 OP2", 5,
       "OP1 X,Y,M,S,T,C,D,Z,F,UW|OP2 Y,M,S,T,C,D,Z,F,UW", "", ""},
      {"STR2ASC", 0x500C, 9, 2, 2, 1, 0, 2, "S1", "___", "OP1 OP2", 7, "OP1 STRING|OP2 Y,M,S,T,C,D,Z,F,UW", "",
       ""},
      {"DBIN2GRY", 0x5209, 9, 2, 2, 1, 0, 2, "42", "__", "OP1 OP2", 5,
       "OP1 X,Y,M,S,T,C,D,Z,F,UW,INT|OP2 Y,M,S,T,C,D,Z,F,UW", "", ""},
      {"ENCO", 0x5801, 9, 2, 2, 1, 0, 3, "113", "___", "OP1 OP2 OP3", 7,
       "OP1 X,Y,M,S,T,C,D,Z,F,UW|OP2 Y,M,S,T,C,D,Z,F,UW|OP3 X,Y,M,S,T,C,D,Z,F,UW,INT", "", ""},
      {"EXT", 0x580A, 9, 2, 2, 1, 0, 1, "1", "___", "OP1", 5, "OP1 Y,M,S,D,UW", "", ""},
      // REF and SEG.
      {"REF", 0x5840, 12, 2, 2, 1, 0, 2, "03", "_", "OP1 OP2", 5, "OP1 X,Y|OP2 X,Y,M,S,T,C,D,Z,F,UW,INT", "", ""},
      {"SEG", 0x5860, 10, 2, 2, 1, 0, 3, "003", "___", "OP1 OP2 OP3", 7,
       "OP1 X,Y,M,UB|OP2 Y,M,UB|OP3 X,Y,M,S,T,C,D,Z,F,UW,INT", "", ""},
      // Clock.
      {"TCMP", 0x6000, 13, 2, 2, 1, 0, 5, "33310", "_____", "OP1 OP2 OP3 OP4 OP5", 7,
       "OP1 X,Y,M,S,T,C,D,Z,F,UW,INT|OP2 X,Y,M,S,T,C,D,Z,F,UW,INT|OP3 X,Y,M,S,T,C,D,Z,F,UW,INT|OP4 "
       "X,Y,M,S,T,C,D,Z,F,UW|OP5 Y,M,S,T,C,Z,F,UB",
       "", ""},
      {"HOUR", 0x6005, 13, 2, 2, 1, 0, 3, "310", "___", "OP1 OP2 OP3", 7,
       "OP1 X,Y,M,S,T,C,D,Z,F,UW,INT|OP2 Y,M,S,T,C,D,Z,F,UW|OP3 Y,M,UB", "", ""},
      {"TZCP", 0x6006, 13, 2, 2, 1, 0, 4, "1110", "____", "OP1 OP2 OP3 OP4", 9,
       "OP1 X,Y,M,S,T,C,D,Z,F,UW|OP2 X,Y,M,S,T,C,D,Z,F,UW|OP3 X,Y,M,S,T,C,D,Z,F,UW|OP4 Y,M,S,T,C,Z,F,UB", "", ""},
      // Motion, with ranges and descriptions.
      {"MTVDM", 0x7000, 14, 2, 2, 1, 0, 6, "304333", "______", "OP1 OP2 OP3 OP4 OP5 OP6", 9,
       "OP1 X,M,D,Z,UW,INT|OP2 X,M,D,Z,UW,UB|OP3 X,M,D,Z,UW,INT|OP4 X,M,D,Z,UW,INT|OP5 X,M,D,Z,UW,INT|OP6 "
       "X,M,D,Z,UW,INT",
       "1_2|0_4294967295|0_65535|0_65535|0_65535", "Motion Velocity Direct Movement"},
      {"MTPDM", 0x7001, 14, 2, 2, 1, 0, 6, "344333", "______", "OP1 OP2 OP3 OP4 OP5 OP6", 9,
       "OP1 X,M,D,Z,UW,INT|OP2 X,M,D,Z,UW,INT|OP3 X,M,D,Z,UW,INT|OP4 X,M,D,Z,UW,INT|OP5 X,M,D,Z,UW,INT|OP6 "
       "X,M,D,Z,UW,INT",
       "1_2|0_4294967295|0_4294967295|0_100000|0_65535|0_65535", "MoTion Position Direct Movement"},
      {"MTIDM", 0x7002, 14, 2, 2, 1, 0, 2, "33", "__", "OP1 OP2", 9, "OP1 X,M,D,Z,UW,INT|OP2 X,M,D,Z,UW,INT",
       "1_2|0_65535", "MoTion Indirect Movement"},
      {"MTEMS", 0x7004, 14, 2, 2, 1, 0, 1, "3", "_", "OP1", 9, "OP1 X,M,D,Z,UW,INT", "1_2",
       "MoTion EMercency Stop"},
      {"MTCPP", 0x7005, 14, 2, 2, 1, 0, 2, "34", "__", "OP1 OP2", 9, "OP1 X,M,D,Z,UW,INT|OP2 X,M,D,Z,UW,INT",
       "1_2|0_65535", "MoTion Current Position Preset"},
      {"MTSRS", 0x7007, 14, 2, 2, 1, 0, 1, "3", "_", "OP1", 9, "OP1 X,M,D,Z,UW,INT", "1_2",
       "MoTion Speed Recuction Stop"},
      {"MTOBC", 0x7008, 14, 2, 2, 1, 0, 1, "3", "_", "OP1", 9, "OP1 X,M,D,Z,UW,INT", "1_2",
       "MoTion Orgin Back Command"},
      {"MTOVV", 0x7009, 14, 2, 2, 1, 0, 2, "33", "__", "OP1 OP2", 9, "OP1 X,M,D,Z,UW,INT|OP2 X,M,D,Z,UW,INT",
       "1_2|0_4294967295", "MoTion OVerride Velocity"},
      {"MTIPT", 0x700B, 14, 2, 2, 1, 0, 4, "3333", "__", "OP1 OP2 OP3 OP4", 9,
       "OP1 INT|OP2 X,M,D,Z,UW,INT|OP3 INT|OP4 X,M,D,Z,UW,INT", "1_2|0_65535|1_2|0_65535",
       "MoTion Linear Interpolation"},
      {"MTUAI", 0x700C, 14, 2, 2, 1, 0, 2, "33", "__", "OP1 OP2", 9, "OP1 X,M,D,Z,UW,INT|OP2 X,M,D,Z,UW,INT",
       "1_2|1_100", "MoTion Using Action Item"},
  };
  // Each sample is found by its code, so the order of the list above has no effect on the result.
  for (const ExpectedRow& e : rows) ExpectRow(e);
}

// ---------------------------------------------------------------------------
// Order

TEST(AppCommandTable, KeepsTheCatalogueOrder) {
  const auto rows = VRKAppCommandRows();
  // The codes do not rise steadily from this first row to the last: END, 0xFFFF, stands well
  // before the comparison contacts. A search by bisection over the codes would therefore miss
  // rows.
  EXPECT_STREQ(rows.front().szName, "LOAD");
  EXPECT_EQ(rows.front().wID, 0x0010);
  EXPECT_STREQ(rows.back().szName, "MTUAI");
  EXPECT_EQ(rows.back().wID, 0x700C);

  // The MCS-section contacts follow ALT; the comparison contacts stand
  // between WDT and CMP; END comes before NOP.
  struct Neighbours {
    quint16 before;
    quint16 after;
  };
  // The rows of a pair must be direct neighbours. Several pairs mark places where sorting by code
  // would break the order: 0xFFFF is followed by 0x0000, and 0x5010 by the lower 0x500A.
  const Neighbours pairs[] = {{0x0045, 0x0090}, {0x0093, 0x00B0}, {0x00B3, 0x0800}, {0x0968, 0xFFFF},
                              {0xFFFF, 0x0000}, {0x0A0A, 0x1030}, {0x1645, 0x1803}, {0x5010, 0x500A},
                              {0x500B, 0x500C}, {0x5303, 0x5304}, {0x6006, 0x7000}};
  for (const Neighbours& p : pairs) {
    const Row* before = RowById(p.before);
    const Row* after = RowById(p.after);
    // Both rows must exist before their addresses are subtracted, so a missing code ends the test
    // here.
    ASSERT_TRUE(before && after) << std::hex << p.before << " " << p.after;
    EXPECT_EQ(IndexOf(before) + 1, IndexOf(after)) << std::hex << p.before << " " << p.after;
  }
  // The sixty comparison contacts lie between these two positions: 65 + 60 = 125. A row inserted
  // before them moves both numbers, one inserted among them only the second.
  EXPECT_EQ(IndexOf(RowById(0x1030)), 65);
  EXPECT_EQ(IndexOf(RowById(0x1803)), 125);
}

// ---------------------------------------------------------------------------
// The comparison contacts, checked row by row against their rule

TEST(AppCommandTable, ComparisonContactsFollowTheirRule) {
  struct Block {
    const char* word;
    quint16 base;
  };
  // Ten blocks in table order. The double-word block lies 0x10 above the word block of the same
  // name, as with LOAD at 0x1030 and DLOAD at 0x1040. The last four blocks repeat the LOAD and OR
  // names with codes 0x400 higher; AND has no such second set.
  const Block blocks[] = {{"LOAD", 0x1030}, {"DLOAD", 0x1040}, {"AND", 0x1130},  {"DAND", 0x1140},
                          {"OR", 0x1230},   {"DOR", 0x1240},   {"LOAD", 0x1430}, {"DLOAD", 0x1440},
                          {"OR", 0x1630},   {"DOR", 0x1640}};
  // The position in this list is added to the base of the block: "<>" has index 3, so DLOAD|<> is
  // 0x1040 + 3 = 0x1043. Reordering the list changes the expected codes.
  const char* comparisons[] = {"=", ">", "<", "<>", ">=", "<="};
  const QString both = QStringLiteral("OP1 %1|OP2 %1").arg(QLatin1String(kIntAll));

  // Only the first contact is looked up. From there the loops step the pointer, so a row that is
  // missing, extra or out of place shows up as mismatches from that point on.
  const Row* row = RowById(0x1030);
  ASSERT_NE(row, nullptr);
  int checked = 0;
  for (const Block& b : blocks) {
    for (int i = 0; i < 6; ++i, ++row, ++checked) {
      const QString name = QStringLiteral("%1|%2").arg(Text(b.word), Text(comparisons[i]));
      SCOPED_TRACE(name.toStdString());
      EXPECT_EQ(Text(row->szName), name);
      EXPECT_EQ(row->wID, b.base + i);
      EXPECT_EQ(row->nGroup, 4);
      EXPECT_EQ(row->nDrawKind, 2);
      EXPECT_EQ(row->wCommandType, 5);
      EXPECT_EQ(row->bIsOutput, 0);
      EXPECT_EQ(row->bOnlyThis, 0);
      EXPECT_EQ(row->wOpSize, 2);
      // The first letter is enough to tell the widths apart, since DLOAD, DAND and DOR are the
      // only block names that begin with D. Both operands have the same type, 4 for double words
      // and 3 for words.
      EXPECT_STREQ(row->szOperandType, b.word[0] == 'D' ? "44" : "33");
      EXPECT_STREQ(row->szPointerType, "**");
      EXPECT_STREQ(row->szSyntax, "OP1 OP2");
      EXPECT_EQ(row->wStep, 5);
      EXPECT_EQ(Text(row->szUseForDevice), both);
      EXPECT_STREQ(row->szConstRange, "");
      EXPECT_STREQ(row->szDesc, "");
    }
  }
  EXPECT_EQ(checked, 60);
  // After 10 x 6 steps the pointer has moved past the last contact. Finding CMP there shows that
  // no further comparison follows the DOR block.
  EXPECT_STREQ(row->szName, "CMP");

  // A few by their code, as the instruction list will look them up.
  struct Known {
    quint16 id;
    const char* name;
  };
  const Known known[] = {{0x1030, "LOAD|="},  {0x1035, "LOAD|<="}, {0x1043, "DLOAD|<>"}, {0x1131, "AND|>"},
                         {0x1144, "DAND|>="}, {0x1232, "OR|<"},    {0x1245, "DOR|<="},   {0x1433, "LOAD|<>"},
                         {0x1440, "DLOAD|="}, {0x1634, "OR|>="},   {0x1645, "DOR|<="}};
  for (const Known& k : known) {
    const Row* r = RowById(k.id);
    ASSERT_NE(r, nullptr) << std::hex << k.id;
    EXPECT_STREQ(r->szName, k.name) << std::hex << k.id;
  }
  // No comparison contact of AND inside an MCS section, nor codes past base+5.
  for (quint16 id : {0x1530, 0x1540, 0x1036, 0x1246, 0x1646}) EXPECT_EQ(RowById(id), nullptr) << std::hex << id;
}

// ---------------------------------------------------------------------------
// Codes and names

TEST(AppCommandTable, CodesAreUniqueAndNamesRepeatOnlyForTheSectionCodes) {
  QSet<quint16> ids;
  // Holds the code of the first row with a given name in table order. The distance check below
  // works because the plain contacts stand before their section counterparts in the table.
  QMap<QString, quint16> firstIdOfName;
  for (const Row& row : VRKAppCommandRows()) {
    EXPECT_FALSE(ids.contains(row.wID)) << "code " << std::hex << row.wID << " twice";
    ids.insert(row.wID);

    const QString name = Text(row.szName);
    EXPECT_FALSE(name.isEmpty());
    if (!firstIdOfName.contains(name)) {
      firstIdOfName.insert(name, row.wID);
      // A new name needs no further check, so the rest of the loop body deals with repeated names
      // only.
      continue;
    }
    // A repeated name is a contact under its MCS-section code: 0x0090-0x0093
    // and 0x00B0-0x00B3 repeat 0x0010-0x0013 and 0x0030-0x0033; 0x14xx and
    // 0x16xx repeat 0x10xx and 0x12xx.
    const quint16 first = firstIdOfName.value(name);
    const bool contact = (row.wID >= 0x0090 && row.wID <= 0x0093) || (row.wID >= 0x00B0 && row.wID <= 0x00B3);
    const bool comparison = (row.wID >= 0x1430 && row.wID <= 0x1445) || (row.wID >= 0x1630 && row.wID <= 0x1645);
    EXPECT_TRUE(contact || comparison) << name.toStdString() << " repeated under " << std::hex << row.wID;
    // A repeated contact lies 0x80 above the first one and a repeated comparison 0x400 above:
    // 0x0092 leads back to 0x0012, and 0x1633 to 0x1233. A repeated name at any other distance
    // fails, even inside the permitted code ranges.
    EXPECT_EQ(first, contact ? row.wID - 0x80 : row.wID - 0x400) << name.toStdString();
  }
  EXPECT_EQ(ids.size(), 294);
  // The 8 are the two sets of four section contacts, and the 24 are LOAD, DLOAD, OR and DOR with
  // six comparisons each. That leaves 262 different names for 294 codes.
  EXPECT_EQ(firstIdOfName.size(), 294 - 8 - 24);
}

// ---------------------------------------------------------------------------
// Shape of every row

TEST(AppCommandTable, EveryRowIsConsistentWithItsOperandCount) {
  static const QSet<QString> kinds = {QStringLiteral("X"),   QStringLiteral("Y"),     QStringLiteral("M"),
                                      QStringLiteral("S"),   QStringLiteral("T"),     QStringLiteral("C"),
                                      QStringLiteral("D"),   QStringLiteral("Z"),     QStringLiteral("F"),
                                      QStringLiteral("L"),   QStringLiteral("UB"),    QStringLiteral("UW"),
                                      QStringLiteral("INT"), QStringLiteral("LABEL"), QStringLiteral("STRING")};
  // Group 11 is left out, so the permitted numbers are 1 to 10 and 12 to 14. A row in a new group
  // needs an entry here.
  static const QSet<int> groups = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14};

  for (const Row& row : VRKAppCommandRows()) {
    const QString name = Text(row.szName);
    SCOPED_TRACE(name.toStdString());
    const int n = row.wOpSize;

    // Every text ends inside its field.
    EXPECT_NE(std::memchr(row.szName, 0, sizeof row.szName), nullptr);
    // sizeof takes the width of the array inside the row, so each search stays within its own
    // field. A text that filled its field would have no zero in it, and functions that read up to
    // the terminator would run on past the end.
    EXPECT_NE(std::memchr(row.szDesc, 0, sizeof row.szDesc), nullptr);
    EXPECT_NE(std::memchr(row.szOperandType, 0, sizeof row.szOperandType), nullptr);
    EXPECT_NE(std::memchr(row.szPointerType, 0, sizeof row.szPointerType), nullptr);
    EXPECT_NE(std::memchr(row.szSyntax, 0, sizeof row.szSyntax), nullptr);
    EXPECT_NE(std::memchr(row.szUseForDevice, 0, sizeof row.szUseForDevice), nullptr);
    EXPECT_NE(std::memchr(row.szConstRange, 0, sizeof row.szConstRange), nullptr);
    EXPECT_NE(std::memchr(row.szStepOption, 0, sizeof row.szStepOption), nullptr);

    EXPECT_TRUE(groups.contains(row.nGroup));
    EXPECT_GE(row.wStep, 1);
    // Six operands are the upper limit, reached by MTVDM and MTPDM.
    EXPECT_LE(n, 6);
    EXPECT_EQ(row.nLadderCode, 0);
    EXPECT_EQ(row.nLadderFlag, 0);
    EXPECT_EQ(row.nAppCode, 0);
    EXPECT_STREQ(row.szStepOption, "");

    // One operand-type letter per operand, from the known set.
    const QString types = Text(row.szOperandType);
    // Letter i describes operand i, an order that the check of the operands' own kinds further
    // down relies on.
    EXPECT_EQ(types.size(), n);
    for (QChar c : types) EXPECT_TRUE(QStringLiteral("01234TCSL").contains(c)) << c.toLatin1();

    // Pointer marks: only "*" and "_", none without operands.
    const QString pointers = Text(row.szPointerType);
    for (QChar c : pointers) EXPECT_TRUE(c == QLatin1Char('*') || c == QLatin1Char('_'));
    // Only the presence of marks is tied to the operand count. Their number is left open, because
    // EXT has "___" for one operand and REF has "_" for two.
    EXPECT_EQ(pointers.isEmpty(), n == 0);

    // Syntax: OP1 ... OPn joined by blanks; BMOV and BCMOV end in a blank.
    QStringList words;
    for (int i = 1; i <= n; ++i) words << QStringLiteral("OP%1").arg(i);
    // Three operands give "OP1 OP2 OP3". Without operands the join of an empty list is an empty
    // text, which is what RET has as its syntax.
    QString syntax = words.join(QLatin1Char(' '));
    if (name == QLatin1String("BMOV") || name == QLatin1String("BCMOV")) syntax += QLatin1Char(' ');
    EXPECT_EQ(Text(row.szSyntax), syntax);

    // Use for device: one "OPk " piece per operand with known kinds.
    const QString use = Text(row.szUseForDevice);
    // Splitting an empty QString gives a list with one empty piece, not an empty list. Rows
    // without operands need the separate case to arrive at size 0.
    const QStringList pieces = use.isEmpty() ? QStringList() : use.split(QLatin1Char('|'));
    // Must stop the test on a mismatch, because this loop and the later one index the pieces by
    // operand.
    ASSERT_EQ(pieces.size(), n);
    for (int i = 0; i < n; ++i) {
      const QString head = QStringLiteral("OP%1 ").arg(i + 1);
      ASSERT_TRUE(pieces[i].startsWith(head)) << pieces[i].toStdString();
      // The head with its blank is cut off, then whole words between the commas are looked up. A
      // stray blank, or an empty entry as in "X,,Y", yields a word outside the set and fails.
      for (const QString& kind : pieces[i].mid(head.size()).split(QLatin1Char(',')))
        EXPECT_TRUE(kinds.contains(kind)) << kind.toStdString();
    }
    // A label, string, timer or counter operand names its own kind.
    const QMap<QChar, QString> ownKinds = {{QLatin1Char('L'), QStringLiteral("LABEL")},
                                           {QLatin1Char('S'), QStringLiteral("STRING")},
                                           {QLatin1Char('T'), QStringLiteral("T,UW")},
                                           {QLatin1Char('C'), QStringLiteral("C,UW")}};
    for (int i = 0; i < n; ++i) {
      // The digits 0 to 4 have no entry, so they give an empty text and are skipped. For CTU with
      // "C3" the first piece must be exactly "OP1 C,UW", while the second operand is free to list
      // its kinds.
      const QString own = ownKinds.value(types[i]);
      if (!own.isEmpty()) {
        EXPECT_EQ(pieces[i], QStringLiteral("OP%1 %2").arg(i + 1).arg(own));
      }
    }

    // Constant ranges: at most one "min_max" piece per operand, min <= max.
    const QString ranges = Text(row.szConstRange);
    if (!ranges.isEmpty()) {
      const QStringList rangePieces = ranges.split(QLatin1Char('|'));
      // Fewer ranges than operands are permitted: MTVDM has six operands and five pieces. A piece
      // beyond the last operand would have nothing to apply to.
      EXPECT_LE(rangePieces.size(), n);
      for (const QString& piece : rangePieces) {
        const QStringList bounds = piece.split(QLatin1Char('_'));
        // Guards the access to the second bound. A piece without an underscore, or with two of
        // them, ends the test here.
        ASSERT_EQ(bounds.size(), 2) << piece.toStdString();
        bool okMin = false;
        bool okMax = false;
        // Parsed as 64 bits, because the upper bound 4294967295 in some motion rows does not fit a
        // signed 32-bit integer and the conversion would report failure.
        const qint64 lo = bounds[0].toLongLong(&okMin);
        const qint64 hi = bounds[1].toLongLong(&okMax);
        EXPECT_TRUE(okMin && okMax) << piece.toStdString();
        EXPECT_LE(lo, hi) << piece.toStdString();
      }
    }

    // Only motion instructions carry a description.
    EXPECT_EQ(Text(row.szDesc).isEmpty(), row.nGroup != 14);
  }
}

// ---------------------------------------------------------------------------
// Row flags

struct Flags {
  int drawKind;
  int commandType;
  int isOutput;
  int onlyThis;
  // The defaulted comparison covers all four members and takes in a new one without further code.
  // It needs C++20.
  bool operator==(const Flags&) const = default;
};

// Derives the four flags from the name of a row, and for the comparison contacts from its group as
// well. The first match wins, and the last line takes what remains, such as MOV or CMP. Since the
// code plays no part, LOAD must have the same flags under 0x0010 and 0x0090.
Flags ExpectedFlags(const Row& row) {
  const QString name = Text(row.szName);
  // Compares whole names, so "AND" matches neither "ANDL" nor "AND|=". The lambda refers to the
  // local name and is used only within this function.
  auto in = [&name](std::initializer_list<const char*> names) {
    for (const char* n : names)
      if (name == QLatin1String(n)) return true;
    return false;
  };
  // The bar in the name is what counts: CMP is in group 4 as well but has none, so it goes on to
  // the general case at the end.
  if (row.nGroup == 4 && name.contains(QLatin1Char('|'))) return {2, 5, 0, 0};
  if (in({"LOAD", "LOADN", "LOADP", "LOADF", "AND", "ANDN", "ANDP", "ANDF", "OR", "ORN", "ORP", "ORF"}))
    return {1, 1, 0, 0};
  if (in({"ANDL", "ORL", "MPUSH", "MLOAD", "MPOP"})) return {0, 0, 0, 0};
  if (in({"OUT", "OUTP", "OUTF", "SET", "RST"})) return {0, 1, 1, 0};
  // Drawn and flagged as output like the coils, but with command type 2, which is why ALT is not
  // among the five coils counted below.
  if (in({"ALT"})) return {0, 2, 1, 0};
  if (in({"NOP", "NOT"})) return {0, 2, 0, 0};
  if (in({"TON", "TOFF", "TMR", "TMON", "TRTG"})) return {3, 3, 1, 0};
  if (in({"CTU", "CTD", "CTUD", "CTR"})) return {3, 4, 1, 0};
  // These rows differ from the general case only in the last flag. MCR is among them while MCS is
  // not, and likewise LABEL but not JMP.
  if (in({"LABEL", "SUBRT", "FUNC", "RET", "FOR", "NEXT", "MCR", "IRET"})) return {2, 2, 1, 1};
  if (in({"END"})) return {0, 2, 1, 1};
  return {2, 2, 1, 0};
}

TEST(AppCommandTable, RowFlagsFollowTheFlagTable) {
  // Counts the rows by command type. QMap inserts a zero for a key it does not have yet, so the
  // first increment gives 1.
  QMap<int, int> perCommandType;
  for (const Row& row : VRKAppCommandRows()) {
    const Flags actual{row.nDrawKind, row.wCommandType, row.bIsOutput, row.bOnlyThis};
    EXPECT_TRUE(actual == ExpectedFlags(row)) << row.szName << " " << std::hex << row.wID;
    ++perCommandType[row.wCommandType];
  }
  // 20 contacts (12 plain, 8 under section codes) and 5 coils; ANDL, ORL and
  // the three stack rows; the 60 comparison contacts; 5 timers and 4 counters.
  EXPECT_EQ(perCommandType.value(1), 25);
  EXPECT_EQ(perCommandType.value(0), 5);
  EXPECT_EQ(perCommandType.value(5), 60);
  EXPECT_EQ(perCommandType.value(3), 5);
  EXPECT_EQ(perCommandType.value(4), 4);
  // This leaves 195 rows. With the table at 294 rows the six counts add up to the whole, so a row
  // with any other command type would make one of them fall short.
  EXPECT_EQ(perCommandType.value(2), 294 - 25 - 5 - 60 - 5 - 4);
}

// ---------------------------------------------------------------------------
// Constant ranges and descriptions: exactly the listed rows carry them

TEST(AppCommandTable, OnlyTheListedRowsCarryRangesAndDescriptions) {
  // Keyed by name, which is unambiguous here because the listed names are not among the repeated
  // contacts. Rows that are not listed must have an empty range.
  const QMap<QString, QString> ranges = {
      {"FOR", "0_65535"},
      {"MCS", "0_7"},
      {"MCR", "0_7"},
      {"ETI", "0_7"},
      {"EEI", "0_15"},
      {"DTI", "0_7"},
      {"DEI", "0_15"},
      {"TINT", "0_7"},
      {"EINT", "0_15"},
      {"MTVDM", "1_2|0_4294967295|0_65535|0_65535|0_65535"},
      {"MTPDM", "1_2|0_4294967295|0_4294967295|0_100000|0_65535|0_65535"},
      {"MTIDM", "1_2|0_65535"},
      {"MTMEC", "1_2"},
      {"MTEMS", "1_2"},
      {"MTCPP", "1_2|0_65535"},
      {"MTFOS", "1_2"},
      {"MTSRS", "1_2"},
      {"MTOBC", "1_2"},
      {"MTOVV", "1_2|0_4294967295"},
      {"MTOVP", "1_2|0_4294967295"},
      {"MTIPT", "1_2|0_65535|1_2|0_65535"},
      {"MTUAI", "1_2|1_100"},
  };
  const QMap<QString, QString> descriptions = {
      {"MTVDM", "Motion Velocity Direct Movement"}, {"MTPDM", "MoTion Position Direct Movement"},
      {"MTIDM", "MoTion Indirect Movement"},        {"MTMEC", "MoTion Motion Error Clear"},
      {"MTEMS", "MoTion EMercency Stop"},           {"MTCPP", "MoTion Current Position Preset"},
      {"MTFOS", "MoTion Force Origin Setup"},       {"MTSRS", "MoTion Speed Recuction Stop"},
      {"MTOBC", "MoTion Orgin Back Command"},       {"MTOVV", "MoTion OVerride Velocity"},
      {"MTOVP", "MoTion OVerride Position"},        {"MTIPT", "MoTion Linear Interpolation"},
      {"MTUAI", "MoTion Using Action Item"},
  };
  int withRange = 0;
  int withDesc = 0;
  for (const Row& row : VRKAppCommandRows()) {
    const QString name = Text(row.szName);
    // A missing key gives a null QString, which Qt treats as equal to an empty one. The same line
    // therefore checks the listed rows for their text and the others for having none.
    EXPECT_EQ(Text(row.szConstRange), ranges.value(name)) << row.szName;
    EXPECT_EQ(Text(row.szDesc), descriptions.value(name)) << row.szName;
    // The comparison adds 1 when the field has a first character and 0 when it is empty.
    withRange += row.szConstRange[0] != 0;
    withDesc += row.szDesc[0] != 0;
  }
  // The loop above cannot notice a listed name that has no row in the table. The counts can: 22
  // names with ranges and 13 with descriptions must be met again among the rows.
  EXPECT_EQ(withRange, ranges.size());
  EXPECT_EQ(withDesc, descriptions.size());
}

// ---------------------------------------------------------------------------
// Widening a text field

TEST(AppCommandTable, TextFieldsWidenWithinTheirWidth) {
  const Row* mov = RowById(0x2003);
  // Stops the test before the fields of a missing row are read.
  ASSERT_NE(mov, nullptr);
  EXPECT_EQ(VRKAppCommandText(mov->szName), QStringLiteral("MOV"));
  EXPECT_EQ(VRKAppCommandText(mov->szUseForDevice),
            QStringLiteral("OP1 X,Y,F,Z,T,C,M,S,L,D,UW,INT|OP2 Y,F,Z,T,C,M,S,L,D,UW"));

  // A full field without its terminator stops at the field's end.
  const char full[4] = {'L', 'O', 'A', 'D'};
  // No length is passed, so the width has to come from the type of the array. Pass the array
  // itself and not a pointer to its first character, which would lose that width. Text could not
  // be used here, as it would read on past the "D".
  EXPECT_EQ(VRKAppCommandText(full), QStringLiteral("LOAD"));
  // The zero in front ends the text at once, so the "X" behind it must not come through.
  const char empty[3] = {0, 'X', 0};
  EXPECT_EQ(VRKAppCommandText(empty), QString());
}

}  // namespace
