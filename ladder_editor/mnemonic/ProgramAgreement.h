#pragma once
// Whether the ladder and the instruction list of one program are the same
// program, and the ladder made again from the list when they are not. A
// project file holds both: a damaged file can show one program in the
// ladder and write another to the controller.
//
//   const kv::ProgramAgreement agreement = kv::CheckProgramAgreement(list);
//   if (!agreement.agrees) kv::RebuildLadderFromList(list);
//
// The check converts every rung of the ladder (the instruction-list
// manager's converter) and compares it with the list's rung. They agree
// when they hold the same instructions: per instruction its id, its step
// count and its operands (devices by code and address with pointer flag and
// index register, constants by value, strings and labels by their text),
// not its text, which may spell the same instruction differently; NOP is
// left out on both sides, the stack instructions MPUSH, MLOAD and MPOP are
// compared as any other. The list may hold the rung good only where the
// converter does: the converter writes the instructions of a broken
// drawing too. Failing that, a rung both hold good agrees when both
// compute the same: every output instruction (anything but contacts, ANDL,
// ORL, NOT and the stack instructions), in the same order with the same
// operands, is given the same conditions over the same contacts, and every
// pushed branch is taken back. A list may join a block of one contact
// with ANDL or ORL where the converter writes AND or OR, spell out the
// stack or leave it to the ladder's branches (the ladder draws both the
// same way), or hold a NOT rung in a form the converter no longer writes.
// A rung either holds as no program (the list as not convertible, the
// converter as an error) agrees only when the list draws this very ladder
// as the program draws a list it is given, the block before it drawn
// first: the marks of instructions drawn in error name their instruction.
// Each rung-comment line of the ladder needs a rung-comment block of the
// list on the same line, and every rung block of the list a rung of the
// ladder. Every instruction of the list must send what it shows (its
// stored download text is what its id and operands make), and binding it
// to the cells at its place, as the open does, must leave its operands as
// they are.
//
// The check runs the converter over the cells, which leaves its marks on
// them as every conversion does; nothing else changes. It is linear in the
// size of the program.

class CVRKLadderCmtNMManager;

namespace kv {

struct ProgramAgreement {
  bool agrees = true;
  int line = -1;  // the first ladder line where they part (-1 when they agree)
};

// `compareTexts` false leaves the stored download texts out of the check:
// the image of a project rebuilt for another controller type holds them in
// the old type's form, and the rebuild makes them again.
ProgramAgreement CheckProgramAgreement(CVRKLadderCmtNMManager& list, bool compareTexts = true);

// Makes every stored download text that is not what its instruction's id
// and operands make again from them (in the MCS form when the instruction
// holds its flag): the texts of a program whose operands now stand for
// another controller type's devices.
void MakeDownloadTextsAgain(CVRKLadderCmtNMManager& list);

// Makes the ladder and the list again from what the list would write to the
// controller (its instruction codes, rung comments and line comments), as a
// program read back from the controller is made: the old ladder lines are
// dropped. When those codes read as no program, the texts that are not
// what their instructions' ids and operands make are made again from them
// (what the list shows) and read instead. 1 on success; 0 when the list's codes cannot be read back, and
// then ladder and list stay as they were.
int RebuildLadderFromList(CVRKLadderCmtNMManager& list);

}  // namespace kv
