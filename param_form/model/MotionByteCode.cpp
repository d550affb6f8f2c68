#include "param_form/model/MotionByteCode.h"

#include <cstring>
#include <new>

#include "param_form/model/MotionCompileEvents.h"

namespace motion {

namespace {

constexpr uint8_t kLoopMark = 0xFF;
// Room for the largest block built at once: a loop around a full buffer.
constexpr int kScratchSize = MotionByteCode::kBufferSize + 4;

std::unique_ptr<uint8_t[]> Allocate(int size) {
  return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[static_cast<size_t>(size)]);
}

uint8_t LetterOr(int letter, uint8_t otherwise) {
  return letter != 0 ? static_cast<uint8_t>(letter) : otherwise;
}

}  // namespace

MotionByteCode::MotionByteCode(MotionCompileEvents& events)
    : events_(events),
      pending_(Allocate(kBufferSize)),
      result_(Allocate(kBufferSize)),
      line_(Allocate(kBufferSize)),
      scratch_(Allocate(kScratchSize)) {
  if (!scratch_) line_.reset();  // one missing buffer makes the emitter unusable
}

MotionByteCode::~MotionByteCode() = default;

void MotionByteCode::Reset() {
  pendingLength_ = 0;
  resultLength_ = 0;
  lineLength_ = 0;
  actionNumber_ = 0;
  actionLetter_ = 0;
}

bool MotionByteCode::AppendPending(const uint8_t* data, int64_t n) {
  const int64_t size = static_cast<int64_t>(pendingLength_) + n;
  if (size > kBufferSize) {
    events_.ReportDataSize(size, kBufferSize);
    return false;
  }
  if (n > 0) std::memcpy(pending_.get() + pendingLength_, data, static_cast<size_t>(n));
  pendingLength_ = static_cast<int>(size);
  return true;
}

bool MotionByteCode::AppendResult(const uint8_t* data, int64_t n) {
  const int64_t size = static_cast<int64_t>(resultLength_) + n;
  if (size > kBufferSize) {
    events_.ReportDataSize(size, kBufferSize);
    return false;
  }
  if (n > 0) std::memcpy(result_.get() + resultLength_, data, static_cast<size_t>(n));
  resultLength_ = static_cast<int>(size);
  return true;
}

// The pending steps become a finished element; refused data is dropped.
void MotionByteCode::FlushPending() {
  AppendResult(pending_.get(), pendingLength_);
  pendingLength_ = 0;
}

void MotionByteCode::Action(int number, int letter) {
  actionNumber_ = number;
  actionLetter_ = static_cast<uint8_t>(letter);
  if (!events_.IsKnownAction(number)) events_.ReportMissingAction(number);
}

void MotionByteCode::Step(int rule, bool& groupOpen, int letter, int count) {
  if (groupOpen) {
    // The steps written before a group are an element of their own.
    FlushPending();
    groupOpen = false;
  }
  const uint8_t number = static_cast<uint8_t>(actionNumber_ & 0xFF);
  if (rule == 23 || rule == 24) {
    const uint8_t entry[2] = {number, rule == 24 ? static_cast<uint8_t>(letter) : kLetterNone};
    AppendPending(entry, 2);
  } else {
    const uint8_t joint = LetterOr(actionLetter_, kLetterNone);
    const uint8_t end = rule == 26 ? static_cast<uint8_t>(letter) : kLetterNone;
    if (count == 0) {
      const uint8_t loop[6] = {kLoopMark, 0x00, number, joint, kLoopMark, end};
      AppendPending(loop, 6);
    } else if (count >= kRepeatLimit) {
      events_.ReportRepeatOverflow(count);
      pendingLength_ = 0;
    } else if (2 * static_cast<int64_t>(count) >= kBufferSize) {
      events_.ReportDataSize(2 * static_cast<int64_t>(count), kBufferSize);
    } else {
      uint8_t* out = scratch_.get();
      for (int i = 0; i < count; ++i) {
        out[2 * i] = number;
        out[2 * i + 1] = joint;
      }
      out[2 * count - 1] = end;
      AppendPending(out, 2 * static_cast<int64_t>(count));
    }
  }
  actionNumber_ = 0;
  actionLetter_ = 0;
}

void MotionByteCode::Group(int rule, int joint, int count, int end) {
  if (rule <= 16) {
    if ((rule == 15 || rule == 16) && pendingLength_ > 0) pending_[pendingLength_ - 1] = static_cast<uint8_t>(end);
    FlushPending();
    return;
  }
  const bool hasJoint = rule == 18 || rule == 20;
  const bool hasEnd = rule == 19 || rule == 20;
  const uint8_t jointLetter = hasJoint ? static_cast<uint8_t>(joint) : kLetterNone;
  const uint8_t endLetter = hasEnd ? static_cast<uint8_t>(end) : kLetterNone;
  const int length = pendingLength_;
  uint8_t* out = scratch_.get();
  if (count == 0) {
    out[0] = kLoopMark;
    out[1] = 0x00;
    std::memcpy(out + 2, pending_.get(), static_cast<size_t>(length));
    if (length > 0) out[1 + length] = jointLetter;
    out[2 + length] = kLoopMark;
    out[3 + length] = endLetter;
    AppendResult(out, length + 4);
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
  for (int copy = 0; copy < count; ++copy) {
    uint8_t* at = out + static_cast<int64_t>(copy) * length;
    std::memcpy(at, pending_.get(), static_cast<size_t>(length));
    if (length > 0 && hasJoint && (rule == 20 || copy + 1 < count)) at[length - 1] = jointLetter;
  }
  if (size > 0 && hasEnd) out[size - 1] = endLetter;
  AppendResult(out, size);
  pendingLength_ = 0;
}

void MotionByteCode::FinishLine() {
  FlushPending();
  // The pending buffer is empty at this point: one line with 0 and 0x00.
  events_.TraceOut(QByteArray("wNowDataPos: ") + QByteArray::number(pendingLength_) + ", 0x00");
  std::memcpy(line_.get(), result_.get(), static_cast<size_t>(resultLength_));
  lineLength_ = resultLength_;
  resultLength_ = 0;
  if (lineLength_ == 0) {
    events_.TraceOut("wNowResultDataPos: 0, 0x00");
    return;
  }
  for (int i = 0; i < lineLength_; ++i) {
    events_.TraceOut(QByteArray("wNowResultDataPos: ") + QByteArray::number(i) + ", 0x" +
                     QByteArray::number(line_[i], 16).toUpper().rightJustified(2, '0'));
  }
}

void MotionByteCode::GrammarError() {
  pendingLength_ = 0;
  resultLength_ = 0;
  lineLength_ = 0;
  actionNumber_ = 0;
  actionLetter_ = 0;
}

}  // namespace motion
