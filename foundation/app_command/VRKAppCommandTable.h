#pragma once
// The compiled-in instruction table. One record per instruction the
// catalogue can offer, in catalogue order, followed by one terminating record
// whose group is -1 (every other field zero). The catalogue keeps the rows
// whose instruction code the controller type lists.
//
// Texts are NUL-terminated 7-bit ASCII in fixed-size fields:
//   name            mnemonic; comparison contacts join the word and the
//                   comparison with "|" ("LOAD|=", "DOR|<=")
//   operand types   one character per operand: "0" bit, "1"/"3" word,
//                   "2"/"4" double word, "T" timer, "C" counter, "S" string,
//                   "L" label
//   pointer types   one character per operand position: "*" a pointer is
//                   allowed, "_" it is not (may be shorter or longer than the
//                   operand count; it is read position by position)
//   syntax          "OP1 OP2 ..." (BMOV and BCMOV end in a blank)
//   use for device  "OP1 X,Y,M|OP2 D,INT": per operand its head and the
//                   allowed kinds ("INT" constant, "LABEL", "STRING", "UB",
//                   "UW" besides device symbols)
//   constant ranges "min_max|min_max..." per operand; empty for the defaults

#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <cstring>
#include <span>

struct VRK_APP_COMMAND_INFO {
  qint16 nGroup;       // 1 basic, 2 timer/counter, 3 program control, 4 comparison,
                       // 5 transfer, 6 arithmetic, 7 logic, 8 rotate/shift,
                       // 9 conversion, 10 SEG, 12 REF, 13 clock, 14 motion; < 0 ends
  qint16 nDrawKind;    // 0 to 3
  qint32 nLadderCode;  // 0 in every row
  qint32 nLadderFlag;  // 0 in every row
  qint32 nAppCode;     // 0 in every row
  char szName[20];
  quint16 wID;  // instruction code, the first four hex digits of the download code
  char szDesc[34];
  quint16 wCommandType;  // 0 list/stack, 1 contact/coil, 2 application, 3 timer,
                         // 4 counter, 5 comparison contact
  quint8 bIsOutput;      // 1: placed at the output end of a rung
  quint8 bOnlyThis;      // 1: box without input and output connection
  quint16 wOpSize;       // operand count, 0 to 6
  char szOperandType[22];
  char szPointerType[22];
  char szSyntax[128];
  quint16 wStep;  // program steps the instruction occupies
  char szUseForDevice[512];
  char szConstRange[256];
  char szStepOption[32];  // empty in every row
};

// Number of instruction rows, the terminating record not counted.
inline constexpr int VRK_APP_COMMAND_ROW_COUNT = 294;

// The first record; walk until a record with a negative group.
const VRK_APP_COMMAND_INFO* VRKAppCommandTable();
// The instruction rows alone (VRK_APP_COMMAND_ROW_COUNT records).
std::span<const VRK_APP_COMMAND_INFO> VRKAppCommandRows();
int VRKAppCommandRowCount();

// A text field of a record widened to UTF-16, character by character. Reads
// at most the field's width, so a field without its NUL still ends.
template <std::size_t N>
QString VRKAppCommandText(const char (&field)[N]) {
  const void* end = std::memchr(field, 0, N);
  const auto length = end ? static_cast<const char*>(end) - field : static_cast<std::ptrdiff_t>(N);
  return QString::fromLatin1(field, static_cast<qsizetype>(length));
}
