// The compiled-in instruction table (see VRKAppCommandTable.h).

#include "foundation/app_command/VRKAppCommandTable.h"

#include <iterator>

namespace {

// Allowed-operand lists shared by many rows. Each row's use-for-device text
// joins "OPn " and one of these per operand with "|".
#define DEV_A "X,Y,F,Z,T,C,M,S,L,D,UW,INT"
// The first list without X and INT, used where an instruction writes its result, such as OP2 of
// MOV or OP3 of ADD, and where it works in place, such as OP1 of INC or both operands of XCH. For
// MOV the literals join at compile time into "OP1 X,Y,F,Z,T,C,M,S,L,D,UW,INT|OP2
// Y,F,Z,T,C,M,S,L,D,UW", so a constant or an X device passes as OP1 and is refused as OP2. Many
// rows share this list, so one entry added here opens that device to all of them at once.
#define DEV_B "Y,F,Z,T,C,M,S,L,D,UW"
// The first list without L, in another order, which changes nothing because a device is looked up
// entry by entry. It serves operands of type 3 or 4, such as the second operand of the counters
// and timers, where INT lets a plain number stand: in CTU C0 10 the 10 passes through INT, and D10
// in its place would pass through D. An L device is refused here, though MOV and ADD take one as a
// source.
#define DEV_C "X,Y,M,S,T,C,D,Z,F,UW,INT"
// The first list without INT, for a source that must be a device. The long forms show the
// difference: ADDL has operand types "3113" and the lists A, D, B, A, so a constant is accepted as
// OP1 and OP4 but refused as OP2. Compared with the list of destinations above, this one also
// holds X, so OP2 of ADDL may be an X device while OP3 may not. MOVG and MOVT use it for their
// first operand, which is why they refuse the constant that MOV and MOVL accept there.
#define DEV_D "X,Y,F,Z,T,C,M,S,L,D,UW"
// This relates to the DEV_C list as DEV_B does to DEV_A: X and INT are gone, leaving devices that
// can take a result. It covers OP2 of most conversions and single operands such as those of NEG
// and TRD. L is missing too, so neighbouring rows differ: BIN2BCD writes through DEV_B and accepts
// an L device as OP2, while BCD2BIN writes through this list and refuses it. Keep that difference
// in mind before merging the two lists.
#define DEV_E "Y,M,S,T,C,D,Z,F,UW"
// Only the motion rows use this list, for operands of type 3 or 4. Y, F, S, T, C and L are all
// absent, so a device that MOV accepts can be refused here. Because INT is present, a constant has
// to meet the range column as well: MTMEC carries "1_2", so the constant 2 passes and 3 does not,
// even though INT itself allows both.
#define DEV_F "X,M,D,Z,UW,INT"
// For the plain contacts, whose operand has type 0. UB stands here where the lists for types 1 to
// 4 have UW, and D, Z, L and INT are left out, so LOAD M0 and LOAD T0 pass while LOAD D0 and LOAD
// 1 are refused. The LOAD and OR families occur twice in the table, for instance LOAD as 0x0010
// and as 0x0090. Both rows name this list, so an operand gets the same answer whichever of the two
// is used; a change made to one set alone would end that.
#define DEV_G "X,Y,M,S,T,C,F,UB"
// The type 0 counterpart of a destination list, for operands that are changed: OP2 of BMOV, both
// exchanged operands of AXCH, OP1 of AROR and ASFTR, and OP3 of AAND. It has neither X nor S. S is
// accepted by SET and OUT but not here, so an S device that SET takes is refused as the target of
// BMOV.
#define DEV_H "Y,F,T,C,M,UB"
// DEV_H with X added, for the type 0 operands that are read. In BMOV the two lists stand side by
// side, so an X device passes as OP1 and fails as OP2. AAND, AOR, AXOR and AXNR take this list for
// OP1 and OP2 and DEV_H for OP3. It differs from the contact list DEV_G only by lacking S, so
// replacing one with the other would change what is accepted for S devices.
#define DEV_I "X,Y,F,T,C,M,UB"
// DEV_C without INT, or DEV_E with X added: sources of type 1 or 2 that must be devices. HASC2BIN,
// with types "11", uses it for OP1, so a constant is refused there, whereas BIN2HASC, with types
// "31", takes DEV_C and accepts one. The clock rows mix both kinds: TCMP allows constants in OP1
// to OP3 but needs a device for OP4, as its types "33310" also show.
#define DEV_J "X,Y,M,S,T,C,D,Z,F,UW"
// No device symbol is listed, so the operand has to be written as a constant, and FOR D10 is
// refused. Each row that uses this list also fills the constant range column, which sets the real
// limits: MCS has "0_7", so 7 passes and 8 does not; EINT has "0_15", so 15 passes there but fails
// for TINT with "0_7". A new row with this list and an empty range would carry no limit of its
// own.
#define DEV_K "INT"
// The narrowest of the device lists that take a result of type 0. The comparison instructions use
// it for their result operand, whose position varies: OP3 in CMP, ACMP and CMPL, but OP4 in BWCMP,
// because that one has three operands to compare first. SEG uses it for OP2 and HOUR for OP3. S,
// T, C and F are refused here, although the clock comparisons TCMP and TZCP accept them through
// DEV_R.
#define DEV_L "Y,M,UB"
// Used by the rows whose operand type is "L", both those that define a name (LABEL, SUBRT, FUNC)
// and those that refer to one (JMP, CALL, FCALL). The word is an entry of the list, not the
// instruction of the same name. Passing it is not enough, since the name rules of the operand
// class apply too: AB is too short with 2 characters, ABC is long enough, and nine Korean
// characters are too long because they take 18 bytes against a limit of 16.
#define DEV_M "LABEL"
// For OP1 of the timer rows, TON to TRTG. Their operand types read "T3", which is one character
// per operand and not a device: T for OP1, 3 for OP2. So TON T0 100 passes with T0 checked against
// this list and 100 against DEV_C, while TON C0 100 is refused at its first operand.
#define DEV_N "T,UW"
// The counter twin of the timer list, for OP1 of CTU, CTD, CTUD and CTR with operand types "C3".
// The two are kept apart because C and T must not be interchangeable here: CTU T0 10 is refused
// and CTU C0 10 passes. UW is in both lists, so a UW device passes this check for a timer and a
// counter alike.
#define DEV_O "C,UW"
// For OUT, OUTP and OUTF. T and C are absent, so OUT T0 is refused; timers and counters are driven
// by rows of their own, such as TON and CTU. X is absent as well, so a contact may read an X
// device but a coil may not drive one.
#define DEV_P "Y,F,S,M,UB"
// DEV_P plus T and C, for SET and RST. This is what lets RST C0 or RST T0 through while OUT C0 is
// refused. SET and RST share the list, so it cannot be widened for RST alone without giving the
// RST row a list of its own. It equals DEV_H with S added.
#define DEV_Q "Y,F,S,T,C,M,UB"
// For the last operand of the two clock comparisons, OP5 of TCMP and OP4 of TZCP, both of type 0.
// It is DEV_E with D removed and UB in place of UW, so Z stays in although the contact list DEV_G
// has no Z. For TZCP with types "1110", a D device passes as OP1 to OP3 through DEV_J and is
// refused as OP4.
#define DEV_R "Y,M,S,T,C,Z,F,UB"
// Used by ALT alone. The letter at the end of the macro name is only a running label, not a
// device: this list has no S entry, so ALT S0 is refused while OUT S0 passes through DEV_P. The
// same holds for the other macros, for example DEV_L without L and DEV_Y without Y.
#define DEV_S "Y,F,M,UB"
// DEV_B with INT added, used only for OP3 of AXCH. Its operand types are "003", so OP3 has type 3
// and may be a constant, as the last operand of BMOVL may. The difference from BMOVL is X, which
// DEV_A accepts there and this list does not. Replacing it with DEV_A would therefore let AXCH
// take an X device as OP3.
#define DEV_T "Y,F,Z,T,C,M,S,L,D,UW,INT"
// Used only for OP1 of STR2ASC, whose operand types "S1" mean a string first and a type 1 operand
// second. Neither a device nor a constant has an entry here, so a D device is refused as OP1,
// whereas it passes as OP2 through DEV_E.
#define DEV_U "STRING"
// Used only by EXT, for its single operand of type 1. It is DEV_E without T, C, Z and F, so EXT D0
// passes while EXT T0 is refused, although NEG accepts both.
#define DEV_V "Y,M,S,D,UW"
// Used only for OP1 of REF. Neither UW nor UB is listed, so REF M0 8 is refused at its first
// operand and REF X0 8 passes, the 8 being matched by INT in DEV_C. Whether the number suits the
// device is not settled by this list, and the REF row gives no constant range either.
#define DEV_W "X,Y"
// DEV_L with X added, used only for OP1 of SEG. OP2 of the same row takes DEV_L, so an X device is
// accepted as the first operand and refused as the second. The third operand takes DEV_C and may
// be a constant.
#define DEV_X "X,Y,M,UB"
// DEV_F with UB in place of INT, used only for OP2 of MTVDM, the one motion operand of type 0. A
// constant is refused there while the other five operands of the row accept one. Like the lists
// above, this must stay a bare literal: parentheses around it would stop the compiler from joining
// it to the "|OP2 " text. It must also hold no "|", since that character separates the operands in
// the joined text.
#define DEV_Y "X,M,D,Z,UW,UB"

// Columns: group, draw kind, ladder code, ladder flag, app code, name, id,
// description, command type, is output, only this, operand count, operand
// types, pointer types, syntax, steps, use for device, constant ranges,
// step option.
// clang-format off
constexpr VRK_APP_COMMAND_INFO kAppCommandInfo[] = {
    // Contacts and coils.
    {1, 1, 0, 0, 0, "LOAD", 0x0010, "", 1, 0, 0, 1, "0", "_", "OP1", 1, "OP1 " DEV_G, "", ""},
    {1, 1, 0, 0, 0, "LOADN", 0x0011, "", 1, 0, 0, 1, "0", "_", "OP1", 1, "OP1 " DEV_G, "", ""},
    {1, 1, 0, 0, 0, "LOADP", 0x0012, "", 1, 0, 0, 1, "0", "_", "OP1", 2, "OP1 " DEV_G, "", ""},
    {1, 1, 0, 0, 0, "LOADF", 0x0013, "", 1, 0, 0, 1, "0", "_", "OP1", 2, "OP1 " DEV_G, "", ""},
    {1, 1, 0, 0, 0, "AND", 0x0020, "", 1, 0, 0, 1, "0", "_", "OP1", 1, "OP1 " DEV_G, "", ""},
    {1, 1, 0, 0, 0, "ANDN", 0x0021, "", 1, 0, 0, 1, "0", "_", "OP1", 1, "OP1 " DEV_G, "", ""},
    {1, 1, 0, 0, 0, "ANDP", 0x0022, "", 1, 0, 0, 1, "0", "_", "OP1", 2, "OP1 " DEV_G, "", ""},
    {1, 1, 0, 0, 0, "ANDF", 0x0023, "", 1, 0, 0, 1, "0", "_", "OP1", 2, "OP1 " DEV_G, "", ""},
    {1, 0, 0, 0, 0, "ANDL", 0x0024, "", 0, 0, 0, 0, "", "", "", 1, "", "", ""},
    {1, 1, 0, 0, 0, "OR", 0x0030, "", 1, 0, 0, 1, "0", "_", "OP1", 1, "OP1 " DEV_G, "", ""},
    {1, 1, 0, 0, 0, "ORN", 0x0031, "", 1, 0, 0, 1, "0", "_", "OP1", 1, "OP1 " DEV_G, "", ""},
    {1, 1, 0, 0, 0, "ORP", 0x0032, "", 1, 0, 0, 1, "0", "_", "OP1", 2, "OP1 " DEV_G, "", ""},
    {1, 1, 0, 0, 0, "ORF", 0x0033, "", 1, 0, 0, 1, "0", "_", "OP1", 2, "OP1 " DEV_G, "", ""},
    {1, 0, 0, 0, 0, "ORL", 0x0034, "", 0, 0, 0, 0, "", "", "", 1, "", "", ""},
    {1, 0, 0, 0, 0, "OUT", 0x0040, "", 1, 1, 0, 1, "0", "_", "OP1", 1, "OP1 " DEV_P, "", ""},
    {1, 0, 0, 0, 0, "OUTP", 0x0041, "", 1, 1, 0, 1, "0", "_", "OP1", 2, "OP1 " DEV_P, "", ""},
    {1, 0, 0, 0, 0, "OUTF", 0x0042, "", 1, 1, 0, 1, "0", "_", "OP1", 2, "OP1 " DEV_P, "", ""},
    {1, 0, 0, 0, 0, "SET", 0x0043, "", 1, 1, 0, 1, "0", "_", "OP1", 1, "OP1 " DEV_Q, "", ""},
    {1, 0, 0, 0, 0, "RST", 0x0044, "", 1, 1, 0, 1, "0", "_", "OP1", 1, "OP1 " DEV_Q, "", ""},
    {1, 0, 0, 0, 0, "ALT", 0x0045, "", 2, 1, 0, 1, "0", "_", "OP1", 3, "OP1 " DEV_S, "", ""},
    // Contacts again, under the codes they take inside an MCS to MCR section.
    {1, 1, 0, 0, 0, "LOAD", 0x0090, "", 1, 0, 0, 1, "0", "_", "OP1", 1, "OP1 " DEV_G, "", ""},
    {1, 1, 0, 0, 0, "LOADN", 0x0091, "", 1, 0, 0, 1, "0", "_", "OP1", 1, "OP1 " DEV_G, "", ""},
    {1, 1, 0, 0, 0, "LOADP", 0x0092, "", 1, 0, 0, 1, "0", "_", "OP1", 2, "OP1 " DEV_G, "", ""},
    {1, 1, 0, 0, 0, "LOADF", 0x0093, "", 1, 0, 0, 1, "0", "_", "OP1", 2, "OP1 " DEV_G, "", ""},
    {1, 1, 0, 0, 0, "OR", 0x00B0, "", 1, 0, 0, 1, "0", "_", "OP1", 1, "OP1 " DEV_G, "", ""},
    {1, 1, 0, 0, 0, "ORN", 0x00B1, "", 1, 0, 0, 1, "0", "_", "OP1", 1, "OP1 " DEV_G, "", ""},
    {1, 1, 0, 0, 0, "ORP", 0x00B2, "", 1, 0, 0, 1, "0", "_", "OP1", 2, "OP1 " DEV_G, "", ""},
    {1, 1, 0, 0, 0, "ORF", 0x00B3, "", 1, 0, 0, 1, "0", "_", "OP1", 2, "OP1 " DEV_G, "", ""},
    // Counters and timers.
    {2, 3, 0, 0, 0, "CTU", 0x0800, "", 4, 1, 0, 2, "C3", "__", "OP1 OP2", 5, "OP1 " DEV_O "|OP2 " DEV_C, "", ""},
    {2, 3, 0, 0, 0, "CTD", 0x0801, "", 4, 1, 0, 2, "C3", "__", "OP1 OP2", 5, "OP1 " DEV_O "|OP2 " DEV_C, "", ""},
    {2, 3, 0, 0, 0, "CTUD", 0x0802, "", 4, 1, 0, 2, "C3", "__", "OP1 OP2", 5, "OP1 " DEV_O "|OP2 " DEV_C, "", ""},
    {2, 3, 0, 0, 0, "CTR", 0x0803, "", 4, 1, 0, 2, "C3", "__", "OP1 OP2", 5, "OP1 " DEV_O "|OP2 " DEV_C, "", ""},
    {2, 3, 0, 0, 0, "TON", 0x0880, "", 3, 1, 0, 2, "T3", "__", "OP1 OP2", 5, "OP1 " DEV_N "|OP2 " DEV_C, "", ""},
    {2, 3, 0, 0, 0, "TOFF", 0x0881, "", 3, 1, 0, 2, "T3", "__", "OP1 OP2", 5, "OP1 " DEV_N "|OP2 " DEV_C, "", ""},
    {2, 3, 0, 0, 0, "TMR", 0x0882, "", 3, 1, 0, 2, "T3", "__", "OP1 OP2", 5, "OP1 " DEV_N "|OP2 " DEV_C, "", ""},
    {2, 3, 0, 0, 0, "TMON", 0x0883, "", 3, 1, 0, 2, "T3", "__", "OP1 OP2", 5, "OP1 " DEV_N "|OP2 " DEV_C, "", ""},
    {2, 3, 0, 0, 0, "TRTG", 0x0884, "", 3, 1, 0, 2, "T3", "__", "OP1 OP2", 5, "OP1 " DEV_N "|OP2 " DEV_C, "", ""},
    // Program control.
    {3, 2, 0, 0, 0, "JMP", 0x0900, "", 2, 1, 0, 1, "L", "_", "OP1", 3, "OP1 " DEV_M, "", ""},
    {3, 2, 0, 0, 0, "LABEL", 0x0901, "", 2, 1, 1, 1, "L", "_", "OP1", 3, "OP1 " DEV_M, "", ""},
    {3, 2, 0, 0, 0, "CALL", 0x0902, "", 2, 1, 0, 1, "L", "_", "OP1", 3, "OP1 " DEV_M, "", ""},
    {3, 2, 0, 0, 0, "SUBRT", 0x0903, "", 2, 1, 1, 1, "L", "_", "OP1", 3, "OP1 " DEV_M, "", ""},
    {3, 2, 0, 0, 0, "FCALL", 0x0904, "", 2, 1, 0, 1, "L", "_", "OP1", 5, "OP1 " DEV_M, "", ""},
    {3, 2, 0, 0, 0, "FUNC", 0x0905, "", 2, 1, 1, 1, "L", "_", "OP1", 3, "OP1 " DEV_M, "", ""},
    {3, 2, 0, 0, 0, "RET", 0x0906, "", 2, 1, 1, 0, "", "", "", 1, "", "", ""},
    {3, 2, 0, 0, 0, "FOR", 0x0920, "", 2, 1, 1, 1, "3", "_", "OP1", 3, "OP1 " DEV_K, "0_65535", ""},
    {3, 2, 0, 0, 0, "NEXT", 0x0921, "", 2, 1, 1, 0, "", "", "", 1, "", "", ""},
    {3, 2, 0, 0, 0, "BREAK", 0x0922, "", 2, 1, 0, 0, "", "", "", 1, "", "", ""},
    {3, 2, 0, 0, 0, "MCS", 0x0940, "", 2, 1, 0, 1, "3", "_", "OP1", 2, "OP1 " DEV_K, "0_7", ""},
    {3, 2, 0, 0, 0, "MCR", 0x0941, "", 2, 1, 1, 1, "3", "_", "OP1", 2, "OP1 " DEV_K, "0_7", ""},
    {3, 2, 0, 0, 0, "EI", 0x0960, "", 2, 1, 0, 0, "", "", "", 1, "", "", ""},
    {3, 2, 0, 0, 0, "DI", 0x0961, "", 2, 1, 0, 0, "", "", "", 1, "", "", ""},
    {3, 2, 0, 0, 0, "ETI", 0x0962, "", 2, 1, 0, 1, "3", "_", "OP1", 3, "OP1 " DEV_K, "0_7", ""},
    {3, 2, 0, 0, 0, "EEI", 0x0963, "", 2, 1, 0, 1, "3", "_", "OP1", 3, "OP1 " DEV_K, "0_15", ""},
    {3, 2, 0, 0, 0, "DTI", 0x0964, "", 2, 1, 0, 1, "3", "_", "OP1", 3, "OP1 " DEV_K, "0_7", ""},
    {3, 2, 0, 0, 0, "DEI", 0x0965, "", 2, 1, 0, 1, "3", "_", "OP1", 3, "OP1 " DEV_K, "0_15", ""},
    {3, 2, 0, 0, 0, "TINT", 0x0966, "", 2, 1, 0, 1, "3", "_", "OP1", 3, "OP1 " DEV_K, "0_7", ""},
    {3, 2, 0, 0, 0, "EINT", 0x0967, "", 2, 1, 0, 1, "3", "_", "OP1", 3, "OP1 " DEV_K, "0_15", ""},
    {3, 2, 0, 0, 0, "IRET", 0x0968, "", 2, 1, 1, 0, "", "", "", 1, "", "", ""},
    {3, 0, 0, 0, 0, "END", 0xFFFF, "", 2, 1, 1, 0, "", "", "", 1, "", "", ""},
    // No operation, inversion and the branch stack.
    {1, 0, 0, 0, 0, "NOP", 0x0000, "", 2, 0, 0, 0, "", "", "", 1, "", "", ""},
    {1, 0, 0, 0, 0, "NOT", 0x0A06, "", 2, 0, 0, 0, "", "", "", 1, "", "", ""},
    {1, 0, 0, 0, 0, "MPUSH", 0x0A07, "", 0, 0, 0, 0, "", "", "", 1, "", "", ""},
    {1, 0, 0, 0, 0, "MLOAD", 0x0A08, "", 0, 0, 0, 0, "", "", "", 1, "", "", ""},
    {1, 0, 0, 0, 0, "MPOP", 0x0A09, "", 0, 0, 0, 0, "", "", "", 1, "", "", ""},
    // Watchdog reset.
    {3, 2, 0, 0, 0, "WDT", 0x0A0A, "", 2, 1, 0, 0, "", "", "", 1, "", "", ""},
    // Comparison contacts: LOAD, DLOAD, AND, DAND, OR, DOR, each with = > < <> >= <=.
    {4, 2, 0, 0, 0, "LOAD|=", 0x1030, "", 5, 0, 0, 2, "33", "**", "OP1 OP2", 5, "OP1 " DEV_A "|OP2 " DEV_A, "", ""},
    {4, 2, 0, 0, 0, "LOAD|>", 0x1031, "", 5, 0, 0, 2, "33", "**", "OP1 OP2", 5, "OP1 " DEV_A "|OP2 " DEV_A, "", ""},
    {4, 2, 0, 0, 0, "LOAD|<", 0x1032, "", 5, 0, 0, 2, "33", "**", "OP1 OP2", 5, "OP1 " DEV_A "|OP2 " DEV_A, "", ""},
    {4, 2, 0, 0, 0, "LOAD|<>", 0x1033, "", 5, 0, 0, 2, "33", "**", "OP1 OP2", 5, "OP1 " DEV_A "|OP2 " DEV_A, "", ""},
    {4, 2, 0, 0, 0, "LOAD|>=", 0x1034, "", 5, 0, 0, 2, "33", "**", "OP1 OP2", 5, "OP1 " DEV_A "|OP2 " DEV_A, "", ""},
    {4, 2, 0, 0, 0, "LOAD|<=", 0x1035, "", 5, 0, 0, 2, "33", "**", "OP1 OP2", 5, "OP1 " DEV_A "|OP2 " DEV_A, "", ""},
    {4, 2, 0, 0, 0, "DLOAD|=", 0x1040, "", 5, 0, 0, 2, "44", "**", "OP1 OP2", 5, "OP1 " DEV_A "|OP2 " DEV_A, "", ""},
    {4, 2, 0, 0, 0, "DLOAD|>", 0x1041, "", 5, 0, 0, 2, "44", "**", "OP1 OP2", 5, "OP1 " DEV_A "|OP2 " DEV_A, "", ""},
    {4, 2, 0, 0, 0, "DLOAD|<", 0x1042, "", 5, 0, 0, 2, "44", "**", "OP1 OP2", 5, "OP1 " DEV_A "|OP2 " DEV_A, "", ""},
    {4, 2, 0, 0, 0, "DLOAD|<>", 0x1043, "", 5, 0, 0, 2, "44", "**", "OP1 OP2", 5, "OP1 " DEV_A "|OP2 " DEV_A, "", ""},
    {4, 2, 0, 0, 0, "DLOAD|>=", 0x1044, "", 5, 0, 0, 2, "44", "**", "OP1 OP2", 5, "OP1 " DEV_A "|OP2 " DEV_A, "", ""},
    {4, 2, 0, 0, 0, "DLOAD|<=", 0x1045, "", 5, 0, 0, 2, "44", "**", "OP1 OP2", 5, "OP1 " DEV_A "|OP2 " DEV_A, "", ""},
    {4, 2, 0, 0, 0, "AND|=", 0x1130, "", 5, 0, 0, 2, "33", "**", "OP1 OP2", 5, "OP1 " DEV_A "|OP2 " DEV_A, "", ""},
    {4, 2, 0, 0, 0, "AND|>", 0x1131, "", 5, 0, 0, 2, "33", "**", "OP1 OP2", 5, "OP1 " DEV_A "|OP2 " DEV_A, "", ""},
    {4, 2, 0, 0, 0, "AND|<", 0x1132, "", 5, 0, 0, 2, "33", "**", "OP1 OP2", 5, "OP1 " DEV_A "|OP2 " DEV_A, "", ""},
    {4, 2, 0, 0, 0, "AND|<>", 0x1133, "", 5, 0, 0, 2, "33", "**", "OP1 OP2", 5, "OP1 " DEV_A "|OP2 " DEV_A, "", ""},
    {4, 2, 0, 0, 0, "AND|>=", 0x1134, "", 5, 0, 0, 2, "33", "**", "OP1 OP2", 5, "OP1 " DEV_A "|OP2 " DEV_A, "", ""},
    {4, 2, 0, 0, 0, "AND|<=", 0x1135, "", 5, 0, 0, 2, "33", "**", "OP1 OP2", 5, "OP1 " DEV_A "|OP2 " DEV_A, "", ""},
    {4, 2, 0, 0, 0, "DAND|=", 0x1140, "", 5, 0, 0, 2, "44", "**", "OP1 OP2", 5, "OP1 " DEV_A "|OP2 " DEV_A, "", ""},
    {4, 2, 0, 0, 0, "DAND|>", 0x1141, "", 5, 0, 0, 2, "44", "**", "OP1 OP2", 5, "OP1 " DEV_A "|OP2 " DEV_A, "", ""},
    {4, 2, 0, 0, 0, "DAND|<", 0x1142, "", 5, 0, 0, 2, "44", "**", "OP1 OP2", 5, "OP1 " DEV_A "|OP2 " DEV_A, "", ""},
    {4, 2, 0, 0, 0, "DAND|<>", 0x1143, "", 5, 0, 0, 2, "44", "**", "OP1 OP2", 5, "OP1 " DEV_A "|OP2 " DEV_A, "", ""},
    {4, 2, 0, 0, 0, "DAND|>=", 0x1144, "", 5, 0, 0, 2, "44", "**", "OP1 OP2", 5, "OP1 " DEV_A "|OP2 " DEV_A, "", ""},
    {4, 2, 0, 0, 0, "DAND|<=", 0x1145, "", 5, 0, 0, 2, "44", "**", "OP1 OP2", 5, "OP1 " DEV_A "|OP2 " DEV_A, "", ""},
    {4, 2, 0, 0, 0, "OR|=", 0x1230, "", 5, 0, 0, 2, "33", "**", "OP1 OP2", 5, "OP1 " DEV_A "|OP2 " DEV_A, "", ""},
    {4, 2, 0, 0, 0, "OR|>", 0x1231, "", 5, 0, 0, 2, "33", "**", "OP1 OP2", 5, "OP1 " DEV_A "|OP2 " DEV_A, "", ""},
    {4, 2, 0, 0, 0, "OR|<", 0x1232, "", 5, 0, 0, 2, "33", "**", "OP1 OP2", 5, "OP1 " DEV_A "|OP2 " DEV_A, "", ""},
    {4, 2, 0, 0, 0, "OR|<>", 0x1233, "", 5, 0, 0, 2, "33", "**", "OP1 OP2", 5, "OP1 " DEV_A "|OP2 " DEV_A, "", ""},
    {4, 2, 0, 0, 0, "OR|>=", 0x1234, "", 5, 0, 0, 2, "33", "**", "OP1 OP2", 5, "OP1 " DEV_A "|OP2 " DEV_A, "", ""},
    {4, 2, 0, 0, 0, "OR|<=", 0x1235, "", 5, 0, 0, 2, "33", "**", "OP1 OP2", 5, "OP1 " DEV_A "|OP2 " DEV_A, "", ""},
    {4, 2, 0, 0, 0, "DOR|=", 0x1240, "", 5, 0, 0, 2, "44", "**", "OP1 OP2", 5, "OP1 " DEV_A "|OP2 " DEV_A, "", ""},
    {4, 2, 0, 0, 0, "DOR|>", 0x1241, "", 5, 0, 0, 2, "44", "**", "OP1 OP2", 5, "OP1 " DEV_A "|OP2 " DEV_A, "", ""},
    {4, 2, 0, 0, 0, "DOR|<", 0x1242, "", 5, 0, 0, 2, "44", "**", "OP1 OP2", 5, "OP1 " DEV_A "|OP2 " DEV_A, "", ""},
    {4, 2, 0, 0, 0, "DOR|<>", 0x1243, "", 5, 0, 0, 2, "44", "**", "OP1 OP2", 5, "OP1 " DEV_A "|OP2 " DEV_A, "", ""},
    {4, 2, 0, 0, 0, "DOR|>=", 0x1244, "", 5, 0, 0, 2, "44", "**", "OP1 OP2", 5, "OP1 " DEV_A "|OP2 " DEV_A, "", ""},
    {4, 2, 0, 0, 0, "DOR|<=", 0x1245, "", 5, 0, 0, 2, "44", "**", "OP1 OP2", 5, "OP1 " DEV_A "|OP2 " DEV_A, "", ""},
    // Comparison contacts inside an MCS to MCR section (LOAD, DLOAD, OR, DOR).
    {4, 2, 0, 0, 0, "LOAD|=", 0x1430, "", 5, 0, 0, 2, "33", "**", "OP1 OP2", 5, "OP1 " DEV_A "|OP2 " DEV_A, "", ""},
    {4, 2, 0, 0, 0, "LOAD|>", 0x1431, "", 5, 0, 0, 2, "33", "**", "OP1 OP2", 5, "OP1 " DEV_A "|OP2 " DEV_A, "", ""},
    {4, 2, 0, 0, 0, "LOAD|<", 0x1432, "", 5, 0, 0, 2, "33", "**", "OP1 OP2", 5, "OP1 " DEV_A "|OP2 " DEV_A, "", ""},
    {4, 2, 0, 0, 0, "LOAD|<>", 0x1433, "", 5, 0, 0, 2, "33", "**", "OP1 OP2", 5, "OP1 " DEV_A "|OP2 " DEV_A, "", ""},
    {4, 2, 0, 0, 0, "LOAD|>=", 0x1434, "", 5, 0, 0, 2, "33", "**", "OP1 OP2", 5, "OP1 " DEV_A "|OP2 " DEV_A, "", ""},
    {4, 2, 0, 0, 0, "LOAD|<=", 0x1435, "", 5, 0, 0, 2, "33", "**", "OP1 OP2", 5, "OP1 " DEV_A "|OP2 " DEV_A, "", ""},
    {4, 2, 0, 0, 0, "DLOAD|=", 0x1440, "", 5, 0, 0, 2, "44", "**", "OP1 OP2", 5, "OP1 " DEV_A "|OP2 " DEV_A, "", ""},
    {4, 2, 0, 0, 0, "DLOAD|>", 0x1441, "", 5, 0, 0, 2, "44", "**", "OP1 OP2", 5, "OP1 " DEV_A "|OP2 " DEV_A, "", ""},
    {4, 2, 0, 0, 0, "DLOAD|<", 0x1442, "", 5, 0, 0, 2, "44", "**", "OP1 OP2", 5, "OP1 " DEV_A "|OP2 " DEV_A, "", ""},
    {4, 2, 0, 0, 0, "DLOAD|<>", 0x1443, "", 5, 0, 0, 2, "44", "**", "OP1 OP2", 5, "OP1 " DEV_A "|OP2 " DEV_A, "", ""},
    {4, 2, 0, 0, 0, "DLOAD|>=", 0x1444, "", 5, 0, 0, 2, "44", "**", "OP1 OP2", 5, "OP1 " DEV_A "|OP2 " DEV_A, "", ""},
    {4, 2, 0, 0, 0, "DLOAD|<=", 0x1445, "", 5, 0, 0, 2, "44", "**", "OP1 OP2", 5, "OP1 " DEV_A "|OP2 " DEV_A, "", ""},
    {4, 2, 0, 0, 0, "OR|=", 0x1630, "", 5, 0, 0, 2, "33", "**", "OP1 OP2", 5, "OP1 " DEV_A "|OP2 " DEV_A, "", ""},
    {4, 2, 0, 0, 0, "OR|>", 0x1631, "", 5, 0, 0, 2, "33", "**", "OP1 OP2", 5, "OP1 " DEV_A "|OP2 " DEV_A, "", ""},
    {4, 2, 0, 0, 0, "OR|<", 0x1632, "", 5, 0, 0, 2, "33", "**", "OP1 OP2", 5, "OP1 " DEV_A "|OP2 " DEV_A, "", ""},
    {4, 2, 0, 0, 0, "OR|<>", 0x1633, "", 5, 0, 0, 2, "33", "**", "OP1 OP2", 5, "OP1 " DEV_A "|OP2 " DEV_A, "", ""},
    {4, 2, 0, 0, 0, "OR|>=", 0x1634, "", 5, 0, 0, 2, "33", "**", "OP1 OP2", 5, "OP1 " DEV_A "|OP2 " DEV_A, "", ""},
    {4, 2, 0, 0, 0, "OR|<=", 0x1635, "", 5, 0, 0, 2, "33", "**", "OP1 OP2", 5, "OP1 " DEV_A "|OP2 " DEV_A, "", ""},
    {4, 2, 0, 0, 0, "DOR|=", 0x1640, "", 5, 0, 0, 2, "44", "**", "OP1 OP2", 5, "OP1 " DEV_A "|OP2 " DEV_A, "", ""},
    {4, 2, 0, 0, 0, "DOR|>", 0x1641, "", 5, 0, 0, 2, "44", "**", "OP1 OP2", 5, "OP1 " DEV_A "|OP2 " DEV_A, "", ""},
    {4, 2, 0, 0, 0, "DOR|<", 0x1642, "", 5, 0, 0, 2, "44", "**", "OP1 OP2", 5, "OP1 " DEV_A "|OP2 " DEV_A, "", ""},
    {4, 2, 0, 0, 0, "DOR|<>", 0x1643, "", 5, 0, 0, 2, "44", "**", "OP1 OP2", 5, "OP1 " DEV_A "|OP2 " DEV_A, "", ""},
    {4, 2, 0, 0, 0, "DOR|>=", 0x1644, "", 5, 0, 0, 2, "44", "**", "OP1 OP2", 5, "OP1 " DEV_A "|OP2 " DEV_A, "", ""},
    {4, 2, 0, 0, 0, "DOR|<=", 0x1645, "", 5, 0, 0, 2, "44", "**", "OP1 OP2", 5, "OP1 " DEV_A "|OP2 " DEV_A, "", ""},
    // Comparison instructions.
    {4, 2, 0, 0, 0, "CMP", 0x1803, "", 2, 1, 0, 3, "330", "**_", "OP1 OP2 OP3", 7, "OP1 " DEV_A "|OP2 " DEV_A "|OP3 " DEV_L, "", ""},
    {4, 2, 0, 0, 0, "DCMP", 0x1804, "", 2, 1, 0, 3, "440", "**_", "OP1 OP2 OP3", 7, "OP1 " DEV_A "|OP2 " DEV_A "|OP3 " DEV_L, "", ""},
    {4, 2, 0, 0, 0, "ACMP", 0x1805, "", 2, 1, 0, 4, "0003", "**_", "OP1 OP2 OP3 OP4", 7, "OP1 " DEV_I "|OP2 " DEV_I "|OP3 " DEV_L "|OP4 " DEV_A, "", ""},
    {4, 2, 0, 0, 0, "CMPL", 0x1813, "", 2, 1, 0, 4, "3103", "**_*", "OP1 OP2 OP3 OP4", 9, "OP1 " DEV_A "|OP2 " DEV_A "|OP3 " DEV_L "|OP4 " DEV_A, "", ""},
    {4, 2, 0, 0, 0, "DCMPL", 0x1814, "", 2, 1, 0, 4, "4203", "**_*", "OP1 OP2 OP3 OP4", 9, "OP1 " DEV_A "|OP2 " DEV_A "|OP3 " DEV_L "|OP4 " DEV_A, "", ""},
    {4, 2, 0, 0, 0, "BWCMP", 0x1C03, "", 2, 1, 0, 4, "3330", "***_", "OP1 OP2 OP3 OP4", 9, "OP1 " DEV_C "|OP2 " DEV_C "|OP3 " DEV_C "|OP4 " DEV_L, "", ""},
    {4, 2, 0, 0, 0, "DBWCMP", 0x1C04, "", 2, 1, 0, 4, "4440", "***_", "OP1 OP2 OP3 OP4", 9, "OP1 " DEV_C "|OP2 " DEV_C "|OP3 " DEV_C "|OP4 " DEV_L, "", ""},
    // Transfer.
    {5, 2, 0, 0, 0, "BMOV", 0x2000, "", 2, 1, 0, 2, "00", "__", "OP1 OP2 ", 5, "OP1 " DEV_I "|OP2 " DEV_H, "", ""},
    {5, 2, 0, 0, 0, "MOV", 0x2003, "", 2, 1, 0, 2, "31", "**", "OP1 OP2", 5, "OP1 " DEV_A "|OP2 " DEV_B, "", ""},
    {5, 2, 0, 0, 0, "DMOV", 0x2004, "", 2, 1, 0, 2, "42", "**", "OP1 OP2", 5, "OP1 " DEV_A "|OP2 " DEV_B, "", ""},
    {5, 2, 0, 0, 0, "BMOVL", 0x2010, "", 2, 1, 0, 3, "003", "__*", "OP1 OP2 OP3", 7, "OP1 " DEV_I "|OP2 " DEV_H "|OP3 " DEV_A, "", ""},
    {5, 2, 0, 0, 0, "MOVL", 0x2013, "", 2, 1, 0, 3, "313", "***", "OP1 OP2 OP3", 7, "OP1 " DEV_A "|OP2 " DEV_B "|OP3 " DEV_A, "", ""},
    {5, 2, 0, 0, 0, "DMOVL", 0x2014, "", 2, 1, 0, 3, "423", "***", "OP1 OP2 OP3", 7, "OP1 " DEV_A "|OP2 " DEV_B "|OP3 " DEV_A, "", ""},
    {5, 2, 0, 0, 0, "BMOVG", 0x2020, "", 2, 1, 0, 3, "003", "__*", "OP1 OP2 OP3", 7, "OP1 " DEV_I "|OP2 " DEV_H "|OP3 " DEV_A, "", ""},
    {5, 2, 0, 0, 0, "MOVG", 0x2023, "", 2, 1, 0, 3, "113", "***", "OP1 OP2 OP3", 7, "OP1 " DEV_D "|OP2 " DEV_B "|OP3 " DEV_A, "", ""},
    {5, 2, 0, 0, 0, "DMOVG", 0x2024, "", 2, 1, 0, 3, "223", "***", "OP1 OP2 OP3", 7, "OP1 " DEV_D "|OP2 " DEV_B "|OP3 " DEV_A, "", ""},
    {5, 2, 0, 0, 0, "BMOVT", 0x2030, "", 2, 1, 0, 4, "0033", "__**", "OP1 OP2 OP3 OP4", 9, "OP1 " DEV_I "|OP2 " DEV_H "|OP3 " DEV_A "|OP4 " DEV_A, "", ""},
    {5, 2, 0, 0, 0, "MOVT", 0x2033, "", 2, 1, 0, 4, "1133", "****", "OP1 OP2 OP3 OP4", 9, "OP1 " DEV_D "|OP2 " DEV_B "|OP3 " DEV_A "|OP4 " DEV_A, "", ""},
    {5, 2, 0, 0, 0, "DMOVT", 0x2034, "", 2, 1, 0, 4, "2233", "****", "OP1 OP2 OP3 OP4", 9, "OP1 " DEV_D "|OP2 " DEV_B "|OP3 " DEV_A "|OP4 " DEV_A, "", ""},
    {5, 2, 0, 0, 0, "BCMOV", 0x2100, "", 2, 1, 0, 2, "00", "__", "OP1 OP2 ", 5, "OP1 " DEV_I "|OP2 " DEV_H, "", ""},
    {5, 2, 0, 0, 0, "CMOV", 0x2103, "", 2, 1, 0, 2, "31", "**", "OP1 OP2", 5, "OP1 " DEV_A "|OP2 " DEV_B, "", ""},
    {5, 2, 0, 0, 0, "DCMOV", 0x2104, "", 2, 1, 0, 2, "42", "**", "OP1 OP2", 5, "OP1 " DEV_A "|OP2 " DEV_B, "", ""},
    {5, 2, 0, 0, 0, "XCH", 0x2303, "", 2, 1, 0, 2, "11", "**", "OP1 OP2", 5, "OP1 " DEV_B "|OP2 " DEV_B, "", ""},
    {5, 2, 0, 0, 0, "DXCH", 0x2304, "", 2, 1, 0, 2, "22", "**", "OP1 OP2", 5, "OP1 " DEV_B "|OP2 " DEV_B, "", ""},
    {5, 2, 0, 0, 0, "AXCH", 0x2305, "", 2, 1, 0, 3, "003", "__*", "OP1 OP2 OP3", 7, "OP1 " DEV_H "|OP2 " DEV_H "|OP3 " DEV_T, "", ""},
    {5, 2, 0, 0, 0, "SWAP", 0x2403, "", 2, 1, 0, 1, "1", "*", "OP1", 3, "OP1 " DEV_B, "", ""},
    {5, 2, 0, 0, 0, "DSWAP", 0x2404, "", 2, 1, 0, 1, "2", "*", "OP1", 3, "OP1 " DEV_B, "", ""},
    // Rotation and shift.
    {8, 2, 0, 0, 0, "ROR", 0x2603, "", 2, 1, 0, 2, "13", "**", "OP1 OP2", 5, "OP1 " DEV_B "|OP2 " DEV_A, "", ""},
    {8, 2, 0, 0, 0, "DROR", 0x2604, "", 2, 1, 0, 2, "23", "**", "OP1 OP2", 5, "OP1 " DEV_B "|OP2 " DEV_A, "", ""},
    {8, 2, 0, 0, 0, "AROR", 0x2605, "", 2, 1, 0, 3, "033", "_**", "OP1 OP2 OP3", 7, "OP1 " DEV_H "|OP2 " DEV_A "|OP3 " DEV_A, "", ""},
    {8, 2, 0, 0, 0, "RORC", 0x260B, "", 2, 1, 0, 2, "13", "**", "OP1 OP2", 5, "OP1 " DEV_B "|OP2 " DEV_A, "", ""},
    {8, 2, 0, 0, 0, "DRORC", 0x260C, "", 2, 1, 0, 2, "23", "**", "OP1 OP2", 5, "OP1 " DEV_B "|OP2 " DEV_A, "", ""},
    {8, 2, 0, 0, 0, "ARORC", 0x260D, "", 2, 1, 0, 3, "033", "_**", "OP1 OP2 OP3", 7, "OP1 " DEV_H "|OP2 " DEV_A "|OP3 " DEV_A, "", ""},
    {8, 2, 0, 0, 0, "ROL", 0x2703, "", 2, 1, 0, 2, "13", "**", "OP1 OP2", 5, "OP1 " DEV_B "|OP2 " DEV_A, "", ""},
    {8, 2, 0, 0, 0, "DROL", 0x2704, "", 2, 1, 0, 2, "23", "**", "OP1 OP2", 5, "OP1 " DEV_B "|OP2 " DEV_A, "", ""},
    {8, 2, 0, 0, 0, "AROL", 0x2705, "", 2, 1, 0, 3, "033", "_**", "OP1 OP2 OP3", 7, "OP1 " DEV_H "|OP2 " DEV_A "|OP3 " DEV_A, "", ""},
    {8, 2, 0, 0, 0, "ROLC", 0x270B, "", 2, 1, 0, 2, "13", "**", "OP1 OP2", 5, "OP1 " DEV_B "|OP2 " DEV_A, "", ""},
    {8, 2, 0, 0, 0, "DROLC", 0x270C, "", 2, 1, 0, 2, "23", "**", "OP1 OP2", 5, "OP1 " DEV_B "|OP2 " DEV_A, "", ""},
    {8, 2, 0, 0, 0, "AROLC", 0x270D, "", 2, 1, 0, 3, "033", "_**", "OP1 OP2 OP3", 7, "OP1 " DEV_H "|OP2 " DEV_A "|OP3 " DEV_A, "", ""},
    {8, 2, 0, 0, 0, "SFTR", 0x2903, "", 2, 1, 0, 2, "13", "_*", "OP1 OP2", 9, "OP1 " DEV_B "|OP2 " DEV_A, "", ""},
    {8, 2, 0, 0, 0, "ASFTR", 0x2905, "", 2, 1, 0, 3, "033", "_**", "OP1 OP2 OP3", 9, "OP1 " DEV_H "|OP2 " DEV_A "|OP3 " DEV_A, "", ""},
    {8, 2, 0, 0, 0, "SFTL", 0x2A03, "", 2, 1, 0, 2, "13", "_*", "OP1 OP2", 9, "OP1 " DEV_B "|OP2 " DEV_A, "", ""},
    {8, 2, 0, 0, 0, "ASFTL", 0x2A05, "", 2, 1, 0, 3, "033", "_**", "OP1 OP2 OP3", 9, "OP1 " DEV_H "|OP2 " DEV_A "|OP3 " DEV_A, "", ""},
    {8, 2, 0, 0, 0, "WSFTR", 0x2B00, "", 2, 1, 0, 3, "133", "***", "OP1 OP2 OP3", 9, "OP1 " DEV_B "|OP2 " DEV_A "|OP3 " DEV_A, "", ""},
    {8, 2, 0, 0, 0, "WSFTL", 0x2C00, "", 2, 1, 0, 3, "133", "***", "OP1 OP2 OP3", 9, "OP1 " DEV_B "|OP2 " DEV_A "|OP3 " DEV_A, "", ""},
    // Arithmetic, binary and BCD.
    {6, 2, 0, 0, 0, "ADD", 0x3003, "", 2, 1, 0, 3, "331", "***", "OP1 OP2 OP3", 7, "OP1 " DEV_A "|OP2 " DEV_A "|OP3 " DEV_B, "", ""},
    {6, 2, 0, 0, 0, "DADD", 0x3004, "", 2, 1, 0, 3, "442", "***", "OP1 OP2 OP3", 7, "OP1 " DEV_A "|OP2 " DEV_A "|OP3 " DEV_B, "", ""},
    {6, 2, 0, 0, 0, "ADDU", 0x300A, "", 2, 1, 0, 3, "331", "***", "OP1 OP2 OP3", 7, "OP1 " DEV_A "|OP2 " DEV_A "|OP3 " DEV_B, "", ""},
    {6, 2, 0, 0, 0, "DADDU", 0x300B, "", 2, 1, 0, 3, "442", "***", "OP1 OP2 OP3", 7, "OP1 " DEV_A "|OP2 " DEV_A "|OP3 " DEV_B, "", ""},
    {6, 2, 0, 0, 0, "ADDL", 0x3013, "", 2, 1, 0, 4, "3113", "****", "OP1 OP2 OP3 OP4", 9, "OP1 " DEV_A "|OP2 " DEV_D "|OP3 " DEV_B "|OP4 " DEV_A, "", ""},
    {6, 2, 0, 0, 0, "DADDL", 0x3014, "", 2, 1, 0, 4, "4223", "****", "OP1 OP2 OP3 OP4", 9, "OP1 " DEV_A "|OP2 " DEV_D "|OP3 " DEV_B "|OP4 " DEV_A, "", ""},
    {6, 2, 0, 0, 0, "ADDLU", 0x301A, "", 2, 1, 0, 4, "3113", "****", "OP1 OP2 OP3 OP4", 9, "OP1 " DEV_A "|OP2 " DEV_D "|OP3 " DEV_B "|OP4 " DEV_A, "", ""},
    {6, 2, 0, 0, 0, "DADDLU", 0x301B, "", 2, 1, 0, 4, "4223", "****", "OP1 OP2 OP3 OP4", 9, "OP1 " DEV_A "|OP2 " DEV_D "|OP3 " DEV_B "|OP4 " DEV_A, "", ""},
    {6, 2, 0, 0, 0, "SUB", 0x3103, "", 2, 1, 0, 3, "331", "***", "OP1 OP2 OP3", 7, "OP1 " DEV_A "|OP2 " DEV_A "|OP3 " DEV_B, "", ""},
    {6, 2, 0, 0, 0, "DSUB", 0x3104, "", 2, 1, 0, 3, "442", "***", "OP1 OP2 OP3", 7, "OP1 " DEV_A "|OP2 " DEV_A "|OP3 " DEV_B, "", ""},
    {6, 2, 0, 0, 0, "SUBU", 0x310A, "", 2, 1, 0, 3, "331", "***", "OP1 OP2 OP3", 7, "OP1 " DEV_A "|OP2 " DEV_A "|OP3 " DEV_B, "", ""},
    {6, 2, 0, 0, 0, "DSUBU", 0x310B, "", 2, 1, 0, 3, "442", "***", "OP1 OP2 OP3", 7, "OP1 " DEV_A "|OP2 " DEV_A "|OP3 " DEV_B, "", ""},
    {6, 2, 0, 0, 0, "SUBL", 0x3113, "", 2, 1, 0, 4, "3113", "****", "OP1 OP2 OP3 OP4", 9, "OP1 " DEV_A "|OP2 " DEV_D "|OP3 " DEV_B "|OP4 " DEV_A, "", ""},
    {6, 2, 0, 0, 0, "DSUBL", 0x3114, "", 2, 1, 0, 4, "4223", "****", "OP1 OP2 OP3 OP4", 9, "OP1 " DEV_A "|OP2 " DEV_D "|OP3 " DEV_B "|OP4 " DEV_A, "", ""},
    {6, 2, 0, 0, 0, "SUBLU", 0x311A, "", 2, 1, 0, 4, "3113", "****", "OP1 OP2 OP3 OP4", 9, "OP1 " DEV_A "|OP2 " DEV_D "|OP3 " DEV_B "|OP4 " DEV_A, "", ""},
    {6, 2, 0, 0, 0, "DSUBLU", 0x311B, "", 2, 1, 0, 4, "4223", "****", "OP1 OP2 OP3 OP4", 9, "OP1 " DEV_A "|OP2 " DEV_D "|OP3 " DEV_B "|OP4 " DEV_A, "", ""},
    {6, 2, 0, 0, 0, "MUL", 0x3203, "", 2, 1, 0, 3, "332", "***", "OP1 OP2 OP3", 7, "OP1 " DEV_A "|OP2 " DEV_A "|OP3 " DEV_B, "", ""},
    {6, 2, 0, 0, 0, "DMUL", 0x3204, "", 2, 1, 0, 3, "442", "***", "OP1 OP2 OP3", 7, "OP1 " DEV_A "|OP2 " DEV_A "|OP3 " DEV_B, "", ""},
    {6, 2, 0, 0, 0, "MULU", 0x320A, "", 2, 1, 0, 3, "332", "***", "OP1 OP2 OP3", 7, "OP1 " DEV_A "|OP2 " DEV_A "|OP3 " DEV_B, "", ""},
    {6, 2, 0, 0, 0, "DMULU", 0x320B, "", 2, 1, 0, 3, "442", "***", "OP1 OP2 OP3", 7, "OP1 " DEV_A "|OP2 " DEV_A "|OP3 " DEV_B, "", ""},
    {6, 2, 0, 0, 0, "MULL", 0x3213, "", 2, 1, 0, 4, "3123", "****", "OP1 OP2 OP3 OP4", 9, "OP1 " DEV_A "|OP2 " DEV_D "|OP3 " DEV_B "|OP4 " DEV_A, "", ""},
    {6, 2, 0, 0, 0, "DMULL", 0x3214, "", 2, 1, 0, 4, "4223", "****", "OP1 OP2 OP3 OP4", 9, "OP1 " DEV_A "|OP2 " DEV_D "|OP3 " DEV_B "|OP4 " DEV_A, "", ""},
    {6, 2, 0, 0, 0, "MULLU", 0x321A, "", 2, 1, 0, 4, "3123", "****", "OP1 OP2 OP3 OP4", 9, "OP1 " DEV_A "|OP2 " DEV_D "|OP3 " DEV_B "|OP4 " DEV_A, "", ""},
    {6, 2, 0, 0, 0, "DMULLU", 0x321B, "", 2, 1, 0, 4, "4223", "****", "OP1 OP2 OP3 OP4", 9, "OP1 " DEV_A "|OP2 " DEV_D "|OP3 " DEV_B "|OP4 " DEV_A, "", ""},
    {6, 2, 0, 0, 0, "DIV", 0x3303, "", 2, 1, 0, 3, "331", "***", "OP1 OP2 OP3", 7, "OP1 " DEV_A "|OP2 " DEV_A "|OP3 " DEV_B, "", ""},
    {6, 2, 0, 0, 0, "DDIV", 0x3304, "", 2, 1, 0, 3, "442", "***", "OP1 OP2 OP3", 7, "OP1 " DEV_A "|OP2 " DEV_A "|OP3 " DEV_B, "", ""},
    {6, 2, 0, 0, 0, "DIVU", 0x330A, "", 2, 1, 0, 3, "332", "***", "OP1 OP2 OP3", 7, "OP1 " DEV_A "|OP2 " DEV_A "|OP3 " DEV_B, "", ""},
    {6, 2, 0, 0, 0, "DDIVU", 0x330B, "", 2, 1, 0, 3, "442", "***", "OP1 OP2 OP3", 7, "OP1 " DEV_A "|OP2 " DEV_A "|OP3 " DEV_B, "", ""},
    {6, 2, 0, 0, 0, "DIVL", 0x3313, "", 2, 1, 0, 4, "3123", "****", "OP1 OP2 OP3 OP4", 9, "OP1 " DEV_A "|OP2 " DEV_D "|OP3 " DEV_B "|OP4 " DEV_A, "", ""},
    {6, 2, 0, 0, 0, "DDIVL", 0x3314, "", 2, 1, 0, 4, "4223", "****", "OP1 OP2 OP3 OP4", 9, "OP1 " DEV_A "|OP2 " DEV_D "|OP3 " DEV_B "|OP4 " DEV_A, "", ""},
    {6, 2, 0, 0, 0, "DIVLU", 0x331A, "", 2, 1, 0, 4, "3123", "****", "OP1 OP2 OP3 OP4", 9, "OP1 " DEV_A "|OP2 " DEV_D "|OP3 " DEV_B "|OP4 " DEV_A, "", ""},
    {6, 2, 0, 0, 0, "DDIVLU", 0x331B, "", 2, 1, 0, 4, "4223", "****", "OP1 OP2 OP3 OP4", 9, "OP1 " DEV_A "|OP2 " DEV_D "|OP3 " DEV_B "|OP4 " DEV_A, "", ""},
    {6, 2, 0, 0, 0, "INC", 0x3403, "", 2, 1, 0, 1, "1", "*", "OP1", 3, "OP1 " DEV_B, "", ""},
    {6, 2, 0, 0, 0, "DINC", 0x3404, "", 2, 1, 0, 1, "2", "*", "OP1", 3, "OP1 " DEV_B, "", ""},
    {6, 2, 0, 0, 0, "DEC", 0x3503, "", 2, 1, 0, 1, "1", "*", "OP1", 3, "OP1 " DEV_B, "", ""},
    {6, 2, 0, 0, 0, "DDEC", 0x3504, "", 2, 1, 0, 1, "2", "*", "OP1", 3, "OP1 " DEV_B, "", ""},
    {6, 2, 0, 0, 0, "ADDB", 0x3803, "", 2, 1, 0, 3, "331", "***", "OP1 OP2 OP3", 7, "OP1 " DEV_A "|OP2 " DEV_A "|OP3 " DEV_B, "", ""},
    {6, 2, 0, 0, 0, "DADDB", 0x3804, "", 2, 1, 0, 3, "442", "***", "OP1 OP2 OP3", 7, "OP1 " DEV_A "|OP2 " DEV_A "|OP3 " DEV_B, "", ""},
    {6, 2, 0, 0, 0, "ADDBL", 0x3813, "", 2, 1, 0, 4, "3113", "****", "OP1 OP2 OP3 OP4", 9, "OP1 " DEV_A "|OP2 " DEV_D "|OP3 " DEV_B "|OP4 " DEV_A, "", ""},
    {6, 2, 0, 0, 0, "DADDBL", 0x3814, "", 2, 1, 0, 4, "4223", "****", "OP1 OP2 OP3 OP4", 9, "OP1 " DEV_A "|OP2 " DEV_D "|OP3 " DEV_B "|OP4 " DEV_A, "", ""},
    {6, 2, 0, 0, 0, "SUBB", 0x3903, "", 2, 1, 0, 3, "331", "***", "OP1 OP2 OP3", 7, "OP1 " DEV_A "|OP2 " DEV_A "|OP3 " DEV_B, "", ""},
    {6, 2, 0, 0, 0, "DSUBB", 0x3904, "", 2, 1, 0, 3, "442", "***", "OP1 OP2 OP3", 7, "OP1 " DEV_A "|OP2 " DEV_A "|OP3 " DEV_B, "", ""},
    {6, 2, 0, 0, 0, "SUBBL", 0x3913, "", 2, 1, 0, 4, "3113", "****", "OP1 OP2 OP3 OP4", 9, "OP1 " DEV_A "|OP2 " DEV_D "|OP3 " DEV_B "|OP4 " DEV_A, "", ""},
    {6, 2, 0, 0, 0, "DSUBBL", 0x3914, "", 2, 1, 0, 4, "4223", "****", "OP1 OP2 OP3 OP4", 9, "OP1 " DEV_A "|OP2 " DEV_D "|OP3 " DEV_B "|OP4 " DEV_A, "", ""},
    {6, 2, 0, 0, 0, "MULB", 0x3A03, "", 2, 1, 0, 3, "331", "***", "OP1 OP2 OP3", 7, "OP1 " DEV_A "|OP2 " DEV_A "|OP3 " DEV_B, "", ""},
    {6, 2, 0, 0, 0, "DMULB", 0x3A04, "", 2, 1, 0, 3, "442", "***", "OP1 OP2 OP3", 7, "OP1 " DEV_A "|OP2 " DEV_A "|OP3 " DEV_B, "", ""},
    {6, 2, 0, 0, 0, "MULBL", 0x3A13, "", 2, 1, 0, 4, "3113", "****", "OP1 OP2 OP3 OP4", 9, "OP1 " DEV_A "|OP2 " DEV_D "|OP3 " DEV_B "|OP4 " DEV_A, "", ""},
    {6, 2, 0, 0, 0, "DMULBL", 0x3A14, "", 2, 1, 0, 4, "4223", "****", "OP1 OP2 OP3 OP4", 9, "OP1 " DEV_A "|OP2 " DEV_D "|OP3 " DEV_B "|OP4 " DEV_A, "", ""},
    {6, 2, 0, 0, 0, "DIVB", 0x3B03, "", 2, 1, 0, 3, "331", "***", "OP1 OP2 OP3", 7, "OP1 " DEV_A "|OP2 " DEV_A "|OP3 " DEV_B, "", ""},
    {6, 2, 0, 0, 0, "DDIVB", 0x3B04, "", 2, 1, 0, 3, "442", "***", "OP1 OP2 OP3", 7, "OP1 " DEV_A "|OP2 " DEV_A "|OP3 " DEV_B, "", ""},
    {6, 2, 0, 0, 0, "DIVBL", 0x3B13, "", 2, 1, 0, 4, "3113", "****", "OP1 OP2 OP3 OP4", 9, "OP1 " DEV_A "|OP2 " DEV_D "|OP3 " DEV_B "|OP4 " DEV_A, "", ""},
    {6, 2, 0, 0, 0, "DDIVBL", 0x3B14, "", 2, 1, 0, 4, "4223", "****", "OP1 OP2 OP3 OP4", 9, "OP1 " DEV_A "|OP2 " DEV_D "|OP3 " DEV_B "|OP4 " DEV_A, "", ""},
    {6, 2, 0, 0, 0, "INCB", 0x3C03, "", 2, 1, 0, 1, "1", "*", "OP1", 3, "OP1 " DEV_B, "", ""},
    {6, 2, 0, 0, 0, "DINCB", 0x3C04, "", 2, 1, 0, 1, "2", "*", "OP1", 3, "OP1 " DEV_B, "", ""},
    {6, 2, 0, 0, 0, "DECB", 0x3D03, "", 2, 1, 0, 1, "1", "*", "OP1", 3, "OP1 " DEV_B, "", ""},
    {6, 2, 0, 0, 0, "DDECB", 0x3D04, "", 2, 1, 0, 1, "2", "*", "OP1", 3, "OP1 " DEV_B, "", ""},
    // Logic.
    {7, 2, 0, 0, 0, "WAND", 0x4003, "", 2, 1, 0, 3, "331", "***", "OP1 OP2 OP3", 7, "OP1 " DEV_A "|OP2 " DEV_A "|OP3 " DEV_B, "", ""},
    {7, 2, 0, 0, 0, "DAND", 0x4004, "", 2, 1, 0, 3, "442", "***", "OP1 OP2 OP3", 7, "OP1 " DEV_A "|OP2 " DEV_A "|OP3 " DEV_B, "", ""},
    {7, 2, 0, 0, 0, "AAND", 0x4005, "", 2, 1, 0, 4, "0003", "___*", "OP1 OP2 OP3 OP4", 9, "OP1 " DEV_I "|OP2 " DEV_I "|OP3 " DEV_H "|OP4 " DEV_A, "", ""},
    {7, 2, 0, 0, 0, "WANDL", 0x4013, "", 2, 1, 0, 4, "3113", "****", "OP1 OP2 OP3 OP4", 9, "OP1 " DEV_A "|OP2 " DEV_D "|OP3 " DEV_B "|OP4 " DEV_A, "", ""},
    {7, 2, 0, 0, 0, "DANDL", 0x4014, "", 2, 1, 0, 4, "4223", "****", "OP1 OP2 OP3 OP4", 9, "OP1 " DEV_A "|OP2 " DEV_D "|OP3 " DEV_B "|OP4 " DEV_A, "", ""},
    {7, 2, 0, 0, 0, "WOR", 0x4103, "", 2, 1, 0, 3, "331", "***", "OP1 OP2 OP3", 7, "OP1 " DEV_A "|OP2 " DEV_A "|OP3 " DEV_B, "", ""},
    {7, 2, 0, 0, 0, "DOR", 0x4104, "", 2, 1, 0, 3, "442", "***", "OP1 OP2 OP3", 7, "OP1 " DEV_A "|OP2 " DEV_A "|OP3 " DEV_B, "", ""},
    {7, 2, 0, 0, 0, "AOR", 0x4105, "", 2, 1, 0, 4, "0003", "___*", "OP1 OP2 OP3 OP4", 9, "OP1 " DEV_I "|OP2 " DEV_I "|OP3 " DEV_H "|OP4 " DEV_A, "", ""},
    {7, 2, 0, 0, 0, "WORL", 0x4113, "", 2, 1, 0, 4, "3113", "****", "OP1 OP2 OP3 OP4", 9, "OP1 " DEV_A "|OP2 " DEV_D "|OP3 " DEV_B "|OP4 " DEV_A, "", ""},
    {7, 2, 0, 0, 0, "DORL", 0x4114, "", 2, 1, 0, 4, "4223", "****", "OP1 OP2 OP3 OP4", 9, "OP1 " DEV_A "|OP2 " DEV_D "|OP3 " DEV_B "|OP4 " DEV_A, "", ""},
    {7, 2, 0, 0, 0, "XOR", 0x4203, "", 2, 1, 0, 3, "331", "***", "OP1 OP2 OP3", 7, "OP1 " DEV_A "|OP2 " DEV_A "|OP3 " DEV_B, "", ""},
    {7, 2, 0, 0, 0, "DXOR", 0x4204, "", 2, 1, 0, 3, "442", "***", "OP1 OP2 OP3", 7, "OP1 " DEV_A "|OP2 " DEV_A "|OP3 " DEV_B, "", ""},
    {7, 2, 0, 0, 0, "AXOR", 0x4205, "", 2, 1, 0, 4, "0003", "___*", "OP1 OP2 OP3 OP4", 9, "OP1 " DEV_I "|OP2 " DEV_I "|OP3 " DEV_H "|OP4 " DEV_A, "", ""},
    {7, 2, 0, 0, 0, "XORL", 0x4213, "", 2, 1, 0, 4, "3113", "****", "OP1 OP2 OP3 OP4", 9, "OP1 " DEV_A "|OP2 " DEV_D "|OP3 " DEV_B "|OP4 " DEV_A, "", ""},
    {7, 2, 0, 0, 0, "DXORL", 0x4214, "", 2, 1, 0, 4, "4223", "****", "OP1 OP2 OP3 OP4", 9, "OP1 " DEV_A "|OP2 " DEV_D "|OP3 " DEV_B "|OP4 " DEV_A, "", ""},
    {7, 2, 0, 0, 0, "XNR", 0x4303, "", 2, 1, 0, 3, "331", "***", "OP1 OP2 OP3", 7, "OP1 " DEV_A "|OP2 " DEV_A "|OP3 " DEV_B, "", ""},
    {7, 2, 0, 0, 0, "DXNR", 0x4304, "", 2, 1, 0, 3, "442", "***", "OP1 OP2 OP3", 7, "OP1 " DEV_A "|OP2 " DEV_A "|OP3 " DEV_B, "", ""},
    {7, 2, 0, 0, 0, "AXNR", 0x4305, "", 2, 1, 0, 4, "0003", "___*", "OP1 OP2 OP3 OP4", 9, "OP1 " DEV_I "|OP2 " DEV_I "|OP3 " DEV_H "|OP4 " DEV_A, "", ""},
    {7, 2, 0, 0, 0, "XNRL", 0x4313, "", 2, 1, 0, 4, "3113", "****", "OP1 OP2 OP3 OP4", 9, "OP1 " DEV_A "|OP2 " DEV_D "|OP3 " DEV_B "|OP4 " DEV_A, "", ""},
    {7, 2, 0, 0, 0, "DXNRL", 0x4314, "", 2, 1, 0, 4, "4223", "****", "OP1 OP2 OP3 OP4", 9, "OP1 " DEV_A "|OP2 " DEV_D "|OP3 " DEV_B "|OP4 " DEV_A, "", ""},
    // Conversion.
    {9, 2, 0, 0, 0, "BIN2BCD", 0x5000, "", 2, 1, 0, 2, "31", "__", "OP1 OP2", 5, "OP1 " DEV_A "|OP2 " DEV_B, "", ""},
    {9, 2, 0, 0, 0, "DBIN2BCD", 0x5001, "", 2, 1, 0, 2, "42", "__", "OP1 OP2", 5, "OP1 " DEV_A "|OP2 " DEV_B, "", ""},
    {9, 2, 0, 0, 0, "BCD2BIN", 0x5002, "", 2, 1, 0, 2, "31", "__", "OP1 OP2", 5, "OP1 " DEV_C "|OP2 " DEV_E, "", ""},
    {9, 2, 0, 0, 0, "DBCD2BIN", 0x5003, "", 2, 1, 0, 2, "42", "__", "OP1 OP2", 5, "OP1 " DEV_C "|OP2 " DEV_E, "", ""},
    {9, 2, 0, 0, 0, "BIN2HASC", 0x5004, "", 2, 1, 0, 2, "31", "__", "OP1 OP2", 5, "OP1 " DEV_C "|OP2 " DEV_E, "", ""},
    {9, 2, 0, 0, 0, "DBIN2HASC", 0x5005, "", 2, 1, 0, 2, "42", "__", "OP1 OP2", 5, "OP1 " DEV_C "|OP2 " DEV_E, "", ""},
    {9, 2, 0, 0, 0, "HASC2BIN", 0x5006, "", 2, 1, 0, 2, "11", "___", "OP1 OP2", 5, "OP1 " DEV_J "|OP2 " DEV_E, "", ""},
    {9, 2, 0, 0, 0, "DHASC2BIN", 0x5007, "", 2, 1, 0, 2, "22", "___", "OP1 OP2", 5, "OP1 " DEV_J "|OP2 " DEV_E, "", ""},
    {9, 2, 0, 0, 0, "BCD2DASC", 0x5008, "", 2, 1, 0, 2, "31", "___", "OP1 OP2", 5, "OP1 " DEV_C "|OP2 " DEV_E, "", ""},
    {9, 2, 0, 0, 0, "DBCD2DASC", 0x5009, "", 2, 1, 0, 2, "42", "___", "OP1 OP2", 5, "OP1 " DEV_C "|OP2 " DEV_E, "", ""},
    {9, 2, 0, 0, 0, "DASC2BCD", 0x500D, "", 2, 1, 0, 2, "31", "___", "OP1 OP2", 5, "OP1 " DEV_C "|OP2 " DEV_E, "", ""},
    {9, 2, 0, 0, 0, "DDASC2BCD", 0x500E, "", 2, 1, 0, 2, "41", "___", "OP1 OP2", 5, "OP1 " DEV_C "|OP2 " DEV_E, "", ""},
    {9, 2, 0, 0, 0, "BIN2DASC", 0x500F, "", 2, 1, 0, 2, "31", "___", "OP1 OP2", 5, "OP1 " DEV_C "|OP2 " DEV_E, "", ""},
    {9, 2, 0, 0, 0, "DBIN2DASC", 0x5010, "", 2, 1, 0, 2, "42", "___", "OP1 OP2", 5, "OP1 " DEV_C "|OP2 " DEV_E, "", ""},
    {9, 2, 0, 0, 0, "DASC2BIN", 0x500A, "", 2, 1, 0, 2, "11", "___", "OP1 OP2", 5, "OP1 " DEV_J "|OP2 " DEV_E, "", ""},
    {9, 2, 0, 0, 0, "DDASC2BIN", 0x500B, "", 2, 1, 0, 2, "21", "___", "OP1 OP2", 5, "OP1 " DEV_J "|OP2 " DEV_E, "", ""},
    {9, 2, 0, 0, 0, "STR2ASC", 0x500C, "", 2, 1, 0, 2, "S1", "___", "OP1 OP2", 7, "OP1 " DEV_U "|OP2 " DEV_E, "", ""},
    {9, 2, 0, 0, 0, "GRY2BIN", 0x5200, "", 2, 1, 0, 2, "31", "__", "OP1 OP2", 5, "OP1 " DEV_C "|OP2 " DEV_E, "", ""},
    {9, 2, 0, 0, 0, "DGRY2BIN", 0x5201, "", 2, 1, 0, 2, "42", "__", "OP1 OP2", 5, "OP1 " DEV_C "|OP2 " DEV_E, "", ""},
    {9, 2, 0, 0, 0, "BIN2GRY", 0x5208, "", 2, 1, 0, 2, "31", "__", "OP1 OP2", 5, "OP1 " DEV_C "|OP2 " DEV_E, "", ""},
    {9, 2, 0, 0, 0, "DBIN2GRY", 0x5209, "", 2, 1, 0, 2, "42", "__", "OP1 OP2", 5, "OP1 " DEV_C "|OP2 " DEV_E, "", ""},
    {7, 2, 0, 0, 0, "NEG", 0x5303, "", 2, 1, 0, 1, "1", "_", "OP1", 3, "OP1 " DEV_E, "", ""},
    {7, 2, 0, 0, 0, "DNEG", 0x5304, "", 2, 1, 0, 1, "2", "_", "OP1", 3, "OP1 " DEV_E, "", ""},
    {9, 2, 0, 0, 0, "DECO", 0x5800, "", 2, 1, 0, 3, "113", "___", "OP1 OP2 OP3", 7, "OP1 " DEV_J "|OP2 " DEV_E "|OP3 " DEV_C, "", ""},
    {9, 2, 0, 0, 0, "ENCO", 0x5801, "", 2, 1, 0, 3, "113", "___", "OP1 OP2 OP3", 7, "OP1 " DEV_J "|OP2 " DEV_E "|OP3 " DEV_C, "", ""},
    {9, 2, 0, 0, 0, "EXT", 0x580A, "", 2, 1, 0, 1, "1", "___", "OP1", 5, "OP1 " DEV_V, "", ""},
    // Refresh and 7-segment output.
    {12, 2, 0, 0, 0, "REF", 0x5840, "", 2, 1, 0, 2, "03", "_", "OP1 OP2", 5, "OP1 " DEV_W "|OP2 " DEV_C, "", ""},
    {10, 2, 0, 0, 0, "SEG", 0x5860, "", 2, 1, 0, 3, "003", "___", "OP1 OP2 OP3", 7, "OP1 " DEV_X "|OP2 " DEV_L "|OP3 " DEV_C, "", ""},
    // Clock.
    {13, 2, 0, 0, 0, "TCMP", 0x6000, "", 2, 1, 0, 5, "33310", "_____", "OP1 OP2 OP3 OP4 OP5", 7, "OP1 " DEV_C "|OP2 " DEV_C "|OP3 " DEV_C "|OP4 " DEV_J "|OP5 " DEV_R, "", ""},
    {13, 2, 0, 0, 0, "TADD", 0x6001, "", 2, 1, 0, 3, "111", "___", "OP1 OP2 OP3", 7, "OP1 " DEV_J "|OP2 " DEV_J "|OP3 " DEV_E, "", ""},
    {13, 2, 0, 0, 0, "TSUB", 0x6002, "", 2, 1, 0, 3, "111", "___", "OP1 OP2 OP3", 7, "OP1 " DEV_J "|OP2 " DEV_J "|OP3 " DEV_E, "", ""},
    {13, 2, 0, 0, 0, "TRD", 0x6003, "", 2, 1, 0, 1, "1", "_", "OP1", 3, "OP1 " DEV_E, "", ""},
    {13, 2, 0, 0, 0, "TWR", 0x6004, "", 2, 1, 0, 1, "1", "_", "OP1", 3, "OP1 " DEV_E, "", ""},
    {13, 2, 0, 0, 0, "HOUR", 0x6005, "", 2, 1, 0, 3, "310", "___", "OP1 OP2 OP3", 7, "OP1 " DEV_C "|OP2 " DEV_E "|OP3 " DEV_L, "", ""},
    {13, 2, 0, 0, 0, "TZCP", 0x6006, "", 2, 1, 0, 4, "1110", "____", "OP1 OP2 OP3 OP4", 9, "OP1 " DEV_J "|OP2 " DEV_J "|OP3 " DEV_J "|OP4 " DEV_R, "", ""},
    // Motion.
    {14, 2, 0, 0, 0, "MTVDM", 0x7000, "Motion Velocity Direct Movement", 2, 1, 0, 6, "304333", "______", "OP1 OP2 OP3 OP4 OP5 OP6", 9, "OP1 " DEV_F "|OP2 " DEV_Y "|OP3 " DEV_F "|OP4 " DEV_F "|OP5 " DEV_F "|OP6 " DEV_F, "1_2|0_4294967295|0_65535|0_65535|0_65535", ""},
    {14, 2, 0, 0, 0, "MTPDM", 0x7001, "MoTion Position Direct Movement", 2, 1, 0, 6, "344333", "______", "OP1 OP2 OP3 OP4 OP5 OP6", 9, "OP1 " DEV_F "|OP2 " DEV_F "|OP3 " DEV_F "|OP4 " DEV_F "|OP5 " DEV_F "|OP6 " DEV_F, "1_2|0_4294967295|0_4294967295|0_100000|0_65535|0_65535", ""},
    {14, 2, 0, 0, 0, "MTIDM", 0x7002, "MoTion Indirect Movement", 2, 1, 0, 2, "33", "__", "OP1 OP2", 9, "OP1 " DEV_F "|OP2 " DEV_F, "1_2|0_65535", ""},
    {14, 2, 0, 0, 0, "MTMEC", 0x7003, "MoTion Motion Error Clear", 2, 1, 0, 1, "3", "_", "OP1", 9, "OP1 " DEV_F, "1_2", ""},
    {14, 2, 0, 0, 0, "MTEMS", 0x7004, "MoTion EMercency Stop", 2, 1, 0, 1, "3", "_", "OP1", 9, "OP1 " DEV_F, "1_2", ""},
    {14, 2, 0, 0, 0, "MTCPP", 0x7005, "MoTion Current Position Preset", 2, 1, 0, 2, "34", "__", "OP1 OP2", 9, "OP1 " DEV_F "|OP2 " DEV_F, "1_2|0_65535", ""},
    {14, 2, 0, 0, 0, "MTFOS", 0x7006, "MoTion Force Origin Setup", 2, 1, 0, 1, "3", "_", "OP1", 9, "OP1 " DEV_F, "1_2", ""},
    {14, 2, 0, 0, 0, "MTSRS", 0x7007, "MoTion Speed Recuction Stop", 2, 1, 0, 1, "3", "_", "OP1", 9, "OP1 " DEV_F, "1_2", ""},
    {14, 2, 0, 0, 0, "MTOBC", 0x7008, "MoTion Orgin Back Command", 2, 1, 0, 1, "3", "_", "OP1", 9, "OP1 " DEV_F, "1_2", ""},
    {14, 2, 0, 0, 0, "MTOVV", 0x7009, "MoTion OVerride Velocity", 2, 1, 0, 2, "33", "__", "OP1 OP2", 9, "OP1 " DEV_F "|OP2 " DEV_F, "1_2|0_4294967295", ""},
    {14, 2, 0, 0, 0, "MTOVP", 0x700A, "MoTion OVerride Position", 2, 1, 0, 2, "34", "__", "OP1 OP2", 9, "OP1 " DEV_F "|OP2 " DEV_F, "1_2|0_4294967295", ""},
    {14, 2, 0, 0, 0, "MTIPT", 0x700B, "MoTion Linear Interpolation", 2, 1, 0, 4, "3333", "__", "OP1 OP2 OP3 OP4", 9, "OP1 " DEV_K "|OP2 " DEV_F "|OP3 " DEV_K "|OP4 " DEV_F, "1_2|0_65535|1_2|0_65535", ""},
    {14, 2, 0, 0, 0, "MTUAI", 0x700C, "MoTion Using Action Item", 2, 1, 0, 2, "33", "__", "OP1 OP2", 9, "OP1 " DEV_F "|OP2 " DEV_F, "1_2|1_100", ""},
    // End of the table.
    {-1, 0, 0, 0, 0, "", 0, "", 0, 0, 0, 0, "", "", "", 0, "", "", ""},
};
// clang-format on

#undef DEV_A
#undef DEV_B
#undef DEV_C
#undef DEV_D
#undef DEV_E
#undef DEV_F
#undef DEV_G
#undef DEV_H
#undef DEV_I
#undef DEV_J
#undef DEV_K
#undef DEV_L
#undef DEV_M
#undef DEV_N
#undef DEV_O
#undef DEV_P
#undef DEV_Q
#undef DEV_R
#undef DEV_S
#undef DEV_T
#undef DEV_U
#undef DEV_V
#undef DEV_W
#undef DEV_X
#undef DEV_Y

// Ties the row count constant to the array, because the functions below hand out the constant and
// never measure the array. If a row is added and the constant is left alone, the array has two
// more elements than the constant instead of one, and the build stops; the same happens when a row
// is removed. Only the number is compared, not the content: a row placed after the one with group
// -1 would still compile once the constant is raised, so new rows must go before it. The check
// sits here because the array is private to this namespace and its size is lost once it is
// returned as a pointer.
static_assert(std::size(kAppCommandInfo) == VRK_APP_COMMAND_ROW_COUNT + 1,
              "the table holds its instruction rows and one terminating row");

}  // namespace

// Returns the first row, with the array decaying to a pointer, so the length is gone and a caller
// walks on until the group is -1. The instruction rows have groups from 1 to 14, so -1 cannot be
// mistaken for one. The id is no stop mark, since NOP has id 0 just like the closing row. Rows are
// not sorted by id, as END with 0xFFFF stands before NOP, so a binary search by id would fail.
// Names repeat too: scanning from the front for LOAD finds 0x0010 before 0x0090. The table is
// constant and lives as long as the program, so the pointer is never to be freed.
const VRK_APP_COMMAND_INFO* VRKAppCommandTable() { return kAppCommandInfo; }

// The same rows as a range that knows its length and leaves out the closing row, so a range-based
// for loop needs no test for group -1. The span owns nothing and copies no row; it points into the
// static table and so stays valid for the whole run, and pointers to its rows may be kept. Pick
// either this or the pointer form for a loop: a search for -1 inside this range would run off its
// end, because the closing row lies just past it.
std::span<const VRK_APP_COMMAND_INFO> VRKAppCommandRows() {
  // The count is passed explicitly because a span made from the array alone would take its full
  // size and include the closing row. With a constant of 3, for example, the array holds 4
  // elements and the span covers indexes 0 to 2. The cast gives the count the unsigned size type
  // that the span constructor takes.
  return {kAppCommandInfo, static_cast<std::size_t>(VRK_APP_COMMAND_ROW_COUNT)};
}

// Counts instruction rows, not distinct names, since LOAD, OR and the comparison contacts repeat
// under a second id. Used with the pointer from VRKAppCommandTable, valid instruction indexes run
// from 0 to this count minus 1, and the index equal to the count is the closing row with group -1.
// The value is the constant itself and matches the table only because the assertion above ties the
// two together at compile time.
int VRKAppCommandRowCount() { return VRK_APP_COMMAND_ROW_COUNT; }
