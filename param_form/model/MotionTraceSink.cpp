#include "param_form/model/MotionTraceSink.h"

#include <cstdio>

namespace {

class StandardTraceSink final : public MotionTraceSink {
 public:
  void Out(const QByteArray& line) override { Write(stdout, line); }
  void Err(const QByteArray& line) override { Write(stderr, line); }

 private:
  static void Write(FILE* stream, const QByteArray& line) {
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stream);
    std::fputc('\n', stream);
  }
};

}  // namespace

MotionTraceSink* MotionTraceSink::Standard() {
  static StandardTraceSink sink;
  return &sink;
}
