#pragma once
// The scanner of a motion pattern text: numbers, the letters C, R and "|",
// the punctuation "(", ")", ",", "-" and the line feed. Blanks advance the
// column counter, tabs do not; any other byte belongs to an unknown run,
// which is reported (with the column of its first byte) when the next token,
// blank or tab is read.

#include <QByteArray>

class MotionCompileEvents;

namespace motion {

enum TokenKind : int {
  kTokenEnd = 0,
  kTokenNumber,
  kTokenLetter,
  kTokenOpen,
  kTokenClose,
  kTokenComma,
  kTokenDash,
  kTokenNewline,
  kTerminalCount
};

struct Token {
  int kind = kTokenEnd;
  // The number's value (saturated at 2147483647) or the character.
  int value = 0;
};

class MotionPatternScanner {
 public:
  // Bytes of an unknown run kept for its message; longer runs are cut.
  static constexpr int kRunKept = 126;

  explicit MotionPatternScanner(MotionCompileEvents& events);

  // Starts over on a new text with the column counter at 1.
  void Start(const QByteArray& text);

  // The next token. A "(" also raises the group-open flag.
  Token Next();

  int Column() const { return column_; }
  bool GroupOpen() const { return groupOpen_; }
  void SetGroupOpen(bool open) { groupOpen_ = open; }

 private:
  void FlushUnknownRun();

  MotionCompileEvents& events_;
  QByteArray text_;
  qsizetype pos_ = 0;
  int column_ = 1;
  bool groupOpen_ = false;
  QByteArray run_;           // the first bytes of the unknown run
  qsizetype runLength_ = 0;  // the whole run's length
};

}  // namespace motion
