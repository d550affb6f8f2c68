// Motion pattern texts are typed by the user and read from project files and
// uploads: compile any bytes as one pattern and check the compiler's promises.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <QByteArray>
#include <QStringList>

#include "MotionActionOwner.h"
#include "param_form/model/MotionDataMaker.h"
#include "param_form/model/MotionTraceSink.h"

namespace {

constexpr int kCapacity = 5120;

class KnownOneTo99 : public MotionActionOwner {
 public:
  int IsExistActNum(int number) const override { return number >= 1 && number <= 99 ? 1 : 0; }
};

class DiscardTrace : public MotionTraceSink {
 public:
  void Out(QByteArrayView) override {}
  void Err(QByteArrayView) override {}
};

void Check(bool condition) {
  if (!condition) std::abort();
}

struct Outcome {
  std::vector<char> output = std::vector<char>(kCapacity, 0);
  int first = 0;
  int result = 0;
  QStringList messages;
};

// A short pattern first, so the input's pattern starts at a total other
// than 0; then the input with its line feed.
void Compile(const QByteArray& text, Outcome& outcome) {
  KnownOneTo99 owner;
  DiscardTrace trace;
  MotionDataMaker maker(outcome.output.data(), kCapacity, &owner);
  maker.SetTraceSink(&trace);
  maker.SetErrorFlag(0);
  maker.SetPatternItemNo(1);
  outcome.first = maker.CompilePatternString("1,2\n");
  maker.SetPatternItemNo(2);
  outcome.result = maker.CompilePatternString(text + "\n");
  outcome.messages = *maker.GetMessageList();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  Outcome a;
  Compile(text, a);
  Check(a.first == 6);
  const int total = a.result == 0 ? a.first : a.result;
  Check(a.result == 0 || (a.result >= a.first + 2 && a.result <= kCapacity));
  // The terminators are in place and nothing lies past the total.
  Check(a.output[4] == 0 && a.output[5] == 0);
  Check(a.output[static_cast<size_t>(total) - 2] == 0 && a.output[static_cast<size_t>(total) - 1] == 0);
  for (size_t i = static_cast<size_t>(total); i < a.output.size(); ++i) Check(a.output[i] == 0);
  for (const QString& message : a.messages) Check(message.startsWith(QLatin1String("MOTION ")));

  Outcome b;
  Compile(text, b);
  Check(a.result == b.result && a.output == b.output && a.messages == b.messages);
  return 0;
}
