#pragma once
// The byte-code emitter of the motion pattern compiler: the actions that the
// parser runs as it reduces, over three working buffers of 131,072 bytes.
//
// Steps of the current element collect in the pending-step buffer; finished
// elements of the pattern go to the result buffer; a finished line is copied
// to the line buffer, from where the compile context takes it. Every length
// is kept as a count. An append that would take a buffer past its size is
// refused with the data-size report and appends nothing.
//
// Byte code: a step is its action number (low 8 bits) and its letter ("S"
// where none is written); an endless loop is FF 00, the body, FF and the end
// letter; repeat counts of 1 or more are unrolled.

#include <cstdint>
#include <memory>

class MotionCompileEvents;

namespace motion {

class MotionByteCode {
 public:
  static constexpr int kBufferSize = 131072;
  static constexpr int kRepeatLimit = 100000;
  static constexpr uint8_t kLetterNone = 'S';

  explicit MotionByteCode(MotionCompileEvents& events);
  ~MotionByteCode();
  MotionByteCode(const MotionByteCode&) = delete;
  MotionByteCode& operator=(const MotionByteCode&) = delete;

  // False when the buffers could not be allocated.
  bool IsValid() const { return storage_ != nullptr; }

  // Clears buffers, letters and counts for the next pattern.
  void Reset();

  // ACTION: number, with the letter written before it (0 for none).
  void Action(int number, int letter);
  // STEP rules 23 to 26. `groupOpen` is the scanner's flag; it is cleared
  // here when it was set. `letter` is the step's letter, `count` its repeat
  // count (rules 25 and 26).
  void Step(int rule, bool& groupOpen, int letter, int count);
  // GROUP rules 13 to 20: `joint` the letter before "(", `count` the
  // repeat count and `end` the letter at the end, where the rule has them.
  void Group(int rule, int joint, int count, int end);
  // LINE rules 2 to 4.
  void FinishLine();
  // The error rule: the pattern is abandoned.
  void GrammarError();

  const uint8_t* Line() const { return line_; }
  int LineLength() const { return lineLength_; }
  void ClearLine() { lineLength_ = 0; }

 private:
  // Room for `n` more bytes at the end of a buffer holding `length`, or
  // null after the data-size report when they do not fit.
  uint8_t* Reserve(uint8_t* buffer, int& length, int64_t n);
  void FlushPending();

  MotionCompileEvents& events_;
  // The three buffers in one allocation.
  std::unique_ptr<uint8_t[]> storage_;
  uint8_t* pending_ = nullptr;
  uint8_t* result_ = nullptr;
  uint8_t* line_ = nullptr;
  int pendingLength_ = 0;
  int resultLength_ = 0;
  int lineLength_ = 0;
  int actionNumber_ = 0;
  uint8_t actionLetter_ = 0;
};

}  // namespace motion
