/*
 * Collects the byte code of one pattern in three equal slices of a single allocation. Action holds
 * a number and letter for the Step that follows; steps gather in the pending slice until a group
 * or line ends or a new group begins, and then move to the result slice. FinishLine copies the
 * result to the line slice, where the caller reads it. Refused data is reported through the events
 * object, not by a return value.
 */
#include "param_form/model/MotionByteCode.h"

#include <cstdio>
#include <cstring>
#include <new>

#include <QByteArrayView>

#include "param_form/model/MotionCompileEvents.h"

namespace motion {

namespace {

constexpr uint8_t kLoopMark = 0xFF;

uint8_t LetterOr(int letter, uint8_t otherwise) { return letter != 0 ? static_cast<uint8_t>(letter) : otherwise; }

}  // namespace

MotionByteCode::MotionByteCode(MotionCompileEvents& events)
    : events_(events), storage_(new (std::nothrow) uint8_t[3 * static_cast<size_t>(kBufferSize)]) {
  // If the allocation failed, the three pointers stay null; callers must check IsValid before
  // emitting, since the emitting methods do not.
  if (storage_) {
    pending_ = storage_.get();
    result_ = pending_ + kBufferSize;
    line_ = result_ + kBufferSize;
  }
}

MotionByteCode::~MotionByteCode() = default;

void MotionByteCode::Reset() {
  pendingLength_ = 0;
  resultLength_ = 0;
  lineLength_ = 0;
  actionNumber_ = 0;
  actionLetter_ = 0;
}

// Advances the length before the bytes exist, so the caller must fill all of them. A buffer may
// become exactly full: 131,070 plus 2 is accepted, 131,071 plus 2 is refused with the length
// unchanged.
uint8_t* MotionByteCode::Reserve(uint8_t* buffer, int& length, int64_t n) {
  const int64_t size = static_cast<int64_t>(length) + n;
  if (size > kBufferSize) {
    events_.ReportDataSize(size, kBufferSize);
    return nullptr;
  }
  uint8_t* at = buffer + length;
  length = static_cast<int>(size);
  return at;
}

// The pending steps become a finished element; refused data is dropped.
void MotionByteCode::FlushPending() {
  if (uint8_t* at = Reserve(result_, resultLength_, pendingLength_))
    std::memcpy(at, pending_, static_cast<size_t>(pendingLength_));
  pendingLength_ = 0;
}

void MotionByteCode::Action(int number, int letter) {
  actionNumber_ = number;
  actionLetter_ = static_cast<uint8_t>(letter);
  if (!events_.IsKnownAction(number)) events_.ReportMissingAction(number);
}

void MotionByteCode::Step(int rule, bool& groupOpen, int letter, int count) {
  // For 5,(6)-2 this flush keeps action 5 out of the repeated body: the result is 05 S 06 S 06 S,
  // not the pair twice.
  if (groupOpen) {
    // The steps written before a group are an element of their own.
    FlushPending();
    groupOpen = false;
  }
  const uint8_t number = static_cast<uint8_t>(actionNumber_ & 0xFF);
  if (rule == 23 || rule == 24) {
    if (uint8_t* at = Reserve(pending_, pendingLength_, 2)) {
      at[0] = number;
      at[1] = rule == 24 ? static_cast<uint8_t>(letter) : kLetterNone;
    }
  } else {
    const uint8_t joint = LetterOr(actionLetter_, kLetterNone);
    const uint8_t end = rule == 26 ? static_cast<uint8_t>(letter) : kLetterNone;
    if (count == 0) {
      if (uint8_t* at = Reserve(pending_, pendingLength_, 6)) {
        const uint8_t loop[6] = {kLoopMark, 0x00, number, joint, kLoopMark, end};
        std::memcpy(at, loop, sizeof loop);
      }
    } else if (count >= kRepeatLimit) {
      events_.ReportRepeatOverflow(count);
      pendingLength_ = 0;
    } else if (2 * static_cast<int64_t>(count) >= kBufferSize) {
      // Counts from 65,536 to 99,999 end here, as 2 * 65,536 already equals the buffer size.
      // Earlier pending steps are kept.
      events_.ReportDataSize(2 * static_cast<int64_t>(count), kBufferSize);
    } else if (uint8_t* at = Reserve(pending_, pendingLength_, 2 * static_cast<int64_t>(count))) {
      // Action 5 with joint letter A, count 3 and end letter B becomes 05 A 05 A 05 B; the last
      // joint letter is overwritten after the loop.
      for (int i = 0; i < count; ++i) {
        at[2 * i] = number;
        at[2 * i + 1] = joint;
      }
      at[2 * count - 1] = end;
    }
  }
  actionNumber_ = 0;
  actionLetter_ = 0;
}

void MotionByteCode::Group(int rule, int joint, int count, int end) {
  if (rule <= 16) {
    // A step ends in its letter, so the last pending byte is the letter of the group's last step.
    if ((rule == 15 || rule == 16) && pendingLength_ > 0) pending_[pendingLength_ - 1] = static_cast<uint8_t>(end);
    FlushPending();
    return;
  }
  const bool hasJoint = rule == 18 || rule == 20;
  const bool hasEnd = rule == 19 || rule == 20;
  const uint8_t jointLetter = hasJoint ? static_cast<uint8_t>(joint) : kLetterNone;
  const uint8_t endLetter = hasEnd ? static_cast<uint8_t>(end) : kLetterNone;
  const int length = pendingLength_;
  if (count == 0) {
    if (uint8_t* out = Reserve(result_, resultLength_, length + 4)) {
      out[0] = kLoopMark;
      out[1] = 0x00;
      std::memcpy(out + 2, pending_, static_cast<size_t>(length));
      // The body starts at out[2], so this is its last letter: body 05 S with joint A and end B
      // becomes FF 00 05 A FF B.
      if (length > 0) out[1 + length] = jointLetter;
      out[2 + length] = kLoopMark;
      out[3 + length] = endLetter;
    }
    pendingLength_ = 0;
    return;
  }
  // After any report of the run the group is not unrolled; its data stays
  // pending and the next flush appends it once.
  if (events_.HasErrorSet()) return;
  const int64_t size = static_cast<int64_t>(length) * count;
  if (size >= kBufferSize) {
    events_.ReportDataSize(size, kBufferSize);
    return;
  }
  if (uint8_t* out = Reserve(result_, resultLength_, size)) {
    for (int copy = 0; copy < count; ++copy) {
      uint8_t* at = out + static_cast<int64_t>(copy) * length;
      std::memcpy(at, pending_, static_cast<size_t>(length));
      // Body 05 S, count 3, joint A: rule 18 gives 05 A 05 A 05 S, the last copy keeping its own
      // letter. Rule 20 sets the joint in all copies, and the end letter then replaces the last
      // byte.
      if (length > 0 && hasJoint && (rule == 20 || copy + 1 < count)) at[length - 1] = jointLetter;
    }
    if (size > 0 && hasEnd) out[size - 1] = endLetter;
  }
  pendingLength_ = 0;
}

void MotionByteCode::FinishLine() {
  FlushPending();
  // The pending buffer is empty at this point: one line with 0 and 0x00.
  char text[64];
  events_.TraceOut(
      QByteArrayView(text, std::snprintf(text, sizeof text, "wNowDataPos: %d, 0x00", pendingLength_)));
  std::memcpy(line_, result_, static_cast<size_t>(resultLength_));
  lineLength_ = resultLength_;
  resultLength_ = 0;
  if (lineLength_ == 0) {
    events_.TraceOut("wNowResultDataPos: 0, 0x00");
    return;
  }
  for (int i = 0; i < lineLength_; ++i) {
    events_.TraceOut(
        QByteArrayView(text, std::snprintf(text, sizeof text, "wNowResultDataPos: %d, 0x%02X", i, line_[i])));
  }
}

// Drops an already finished line too, so the compile that ran the parser finds a line length of 0.
void MotionByteCode::GrammarError() {
  pendingLength_ = 0;
  resultLength_ = 0;
  lineLength_ = 0;
  actionNumber_ = 0;
  actionLetter_ = 0;
}

}  // namespace motion
