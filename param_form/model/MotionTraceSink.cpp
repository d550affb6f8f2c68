#include "param_form/model/MotionTraceSink.h"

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
