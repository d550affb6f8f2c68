/*
 * Writes trace lines to stdout and stderr and holds the process-wide default sink, which falls
 * back to the standard one while the stored pointer is null.
 */
#include "param_form/model/MotionTraceSink.h"

#include <atomic>
#include <cstdio>

namespace {

class StandardTraceSink final : public MotionTraceSink {
 public:
  void Out(QByteArrayView line) override { Write(stdout, line); }
  void Err(QByteArrayView line) override { Write(stderr, line); }

 private:
  static void Write(FILE* stream, QByteArrayView line) {
    std::fwrite(line.data(), 1, static_cast<size_t>(line.size()), stream);
    std::fputc('\n', stream);
  }
};

}  // namespace

MotionTraceSink* MotionTraceSink::Standard() {
  static StandardTraceSink sink;
  return &sink;
}

namespace {
std::atomic<MotionTraceSink*> defaultSink{nullptr};
}  // namespace

MotionTraceSink* MotionTraceSink::Default() {
  MotionTraceSink* sink = defaultSink.load();
  return sink != nullptr ? sink : Standard();
}

MotionTraceSink* MotionTraceSink::SetDefault(MotionTraceSink* sink) {
  // The exchange swaps the pointer in one atomic step; a null previous value means the standard
  // sink was in effect, so that one is returned.
  MotionTraceSink* previous = defaultSink.exchange(sink);
  return previous != nullptr ? previous : Standard();
}
