#pragma once
// The parser of a motion pattern: an LALR(1) parser of the 28 rules below,
// with tables computed from the rules once per process. It behaves as the
// usual generated parsers do: shift before reduce and the earlier rule first
// on conflicts; a state whose only action is one reduction reduces without
// reading the next token, and elsewhere the most frequent reduction is taken
// for every token the state has no action for. The events of a parse (when
// tokens are read, the order of reductions and so the order of the emitter's
// actions) follow from that.
//
//   1 start    : LINE end-of-text
//   2 LINE     : LIST "\n"              3 LINE : SEQUENCE "\n"
//   4 LINE     : GROUP "\n"             5 LINE : error
//   6 LIST     : SEQUENCE "," GROUP     7 LIST : GROUP "," STEP
//   8 LIST     : GROUP "," SEQUENCE     9 LIST : GROUP "," GROUP
//  10 LIST     : LIST "," STEP         11 LIST : LIST "," SEQUENCE
//  12 LIST     : LIST "," GROUP
//  13 GROUP    : "(" SEQUENCE ")"      14 GROUP : LETTER "(" SEQUENCE ")"
//  15 GROUP    : "(" SEQUENCE ")" LETTER
//  16 GROUP    : LETTER "(" SEQUENCE ")" LETTER
//  17 GROUP    : "(" SEQUENCE ")" "-" NUMBER
//  18 GROUP    : LETTER "(" SEQUENCE ")" "-" NUMBER
//  19 GROUP    : "(" SEQUENCE ")" "-" NUMBER LETTER
//  20 GROUP    : LETTER "(" SEQUENCE ")" "-" NUMBER LETTER
//  21 SEQUENCE : STEP                  22 SEQUENCE : SEQUENCE "," STEP
//  23 STEP     : ACTION                24 STEP : ACTION LETTER
//  25 STEP     : ACTION "-" NUMBER     26 STEP : ACTION "-" NUMBER LETTER
//  27 ACTION   : NUMBER                28 ACTION : LETTER NUMBER
//
// A grammar error is detected at the first token after which the text can
// no longer be the start of a pattern. It is traced once; then that token
// and every later one up to the end of the text is read, discarded and
// reported with its value and column.

#include <vector>

class MotionCompileEvents;

namespace motion {

class MotionByteCode;
class MotionPatternScanner;

class MotionPatternParser {
 public:
  static constexpr int kInitialDepth = 200;
  static constexpr int kMaxDepth = 10000;

  // `maxDepth` bounds the parser stack (tests give a small one).
  MotionPatternParser(MotionCompileEvents& events, MotionPatternScanner& scanner, MotionByteCode& code,
                      int maxDepth = kMaxDepth);

  // Parses the scanner's text to its end. 0 when accepted (also after a
  // recovered grammar error), 2 when the stack bound stopped the parse.
  int Parse();

  // The trace label of a rule ("" for rules without one).
  static const char* RuleLabel(int rule);

 private:
  void Reduce(int rule);
  void Recover(int kind, int value);

  MotionCompileEvents& events_;
  MotionPatternScanner& scanner_;
  MotionByteCode& code_;
  int maxDepth_;
  std::vector<int> states_;
  std::vector<int> values_;
};

}  // namespace motion
