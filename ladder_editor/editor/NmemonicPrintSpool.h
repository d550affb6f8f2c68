#pragma once
// The print records of the instruction list (see VRKNmemonicPrint.h): the
// blocks of a step range walked in order, one record per instruction and
// one per further operand, one per line of a rung comment.

#include <QString>
#include <QStringList>

class CObArray;
class CVRKLadderCmtNMManager;

namespace kv {

// Appends the lines of a comment split at its carriage returns: a CR LF
// pair (or a lone CR) ends a line, and the text after the last one is the
// last line, empty when the comment ends with a line end. Returns the
// number of strings in `out`, those already there included.
int SplitRungCommentCR(const QString& text, QStringList* out);

// Appends (new) records for the blocks from the one holding fromStep up to
// the last one starting at or before toStep. The caller owns the records.
void MakeNmemonicPrintSpool(CVRKLadderCmtNMManager* list, CObArray* out, int fromStep, int toStep);

}  // namespace kv
