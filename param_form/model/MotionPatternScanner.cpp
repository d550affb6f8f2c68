/*
 * Cuts a pattern text into tokens, one per call of Next, while counting columns for messages.
 * Start has to set the text before the first Next. Bytes that belong to no token gather in a run,
 * which FlushUnknownRun reports before the counter moves past it.
 */
#include "param_form/model/MotionPatternScanner.h"

#include <climits>

#include "param_form/model/MotionCompileEvents.h"

namespace motion {

namespace {

// Adds in 64 bits and stops at INT_MAX, so a very long text cannot overflow the counter.
int AddSaturated(int column, qint64 n) {
  const qint64 sum = static_cast<qint64>(column) + n;
  return sum > INT_MAX ? INT_MAX : static_cast<int>(sum);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

MotionPatternScanner::MotionPatternScanner(MotionCompileEvents& events) : events_(events) {}

void MotionPatternScanner::Start(const QByteArray& text) {
  text_ = text;
  pos_ = 0;
  column_ = 1;
  groupOpen_ = false;
  run_.clear();
  runLength_ = 0;
}

void MotionPatternScanner::FlushUnknownRun() {
  if (runLength_ == 0) return;
  // column_ still stands at the run's first byte here, so the report has to come before the
  // advance. For a run of 130 bytes run_ holds 126 and the flag is true.
  events_.ReportUnknownToken(column_, run_, runLength_ > run_.size());
  column_ = AddSaturated(column_, runLength_);
  run_.clear();
  runLength_ = 0;
}

Token MotionPatternScanner::Next() {
  while (pos_ < text_.size()) {
    const char c = text_[pos_];
    if (IsDigit(c)) {
      FlushUnknownRun();
      qint64 value = 0;
      const qsizetype first = pos_;
      while (pos_ < text_.size() && IsDigit(text_[pos_])) {
        // Growth stops at the cap: 2147483648 becomes 2147483647, and further digits only move
        // pos_.
        if (value < INT_MAX) value = value * 10 + (text_[pos_] - '0');
        if (value > INT_MAX) value = INT_MAX;
        ++pos_;
      }
      column_ = AddSaturated(column_, pos_ - first);
      return {kTokenNumber, static_cast<int>(value)};
    }
    int kind = -1;
    switch (c) {
      case 'C':
      case 'R':
      case '|': kind = kTokenLetter; break;
      case '(': kind = kTokenOpen; break;
      case ')': kind = kTokenClose; break;
      case ',': kind = kTokenComma; break;
      case '-': kind = kTokenDash; break;
      case '\n': kind = kTokenNewline; break;
      default: break;
    }
    if (kind >= 0) {
      FlushUnknownRun();
      ++pos_;
      column_ = AddSaturated(column_, 1);
      if (kind == kTokenOpen) groupOpen_ = true;
      return {kind, static_cast<unsigned char>(c)};
    }
    ++pos_;
    if (c == ' ') {
      FlushUnknownRun();
      column_ = AddSaturated(column_, 1);
    } else if (c == '\t') {
      FlushUnknownRun();
    } else {
      if (run_.size() < kRunKept) run_.append(c);
      ++runLength_;
    }
  }
  // A run still open at the end of the text is dropped without a message.
  run_.clear();
  runLength_ = 0;
  return {kTokenEnd, 0};
}

}  // namespace motion
