// The motion pattern compiler on the parameter data's 5,120-byte build: a
// whole pattern list, and one pattern of growing length.

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QString>

#include <vector>

#include "MotionActionOwner.h"
#include "param_form/model/MotionDataMaker.h"
#include "param_form/model/MotionTraceSink.h"
#include "platform/codepage.h"

namespace {

constexpr int kCapacity = 5120;

class KnownOneTo11 : public MotionActionOwner {
 public:
  int IsExistActNum(int number) const override { return number >= 1 && number <= 11 ? 1 : 0; }
};

// The trace would go to the standard streams and swamp the report.
class DiscardTrace : public MotionTraceSink {
 public:
  void Out(QByteArrayView) override {}
  void Err(QByteArrayView) override {}
};

// One build as the parameter data runs it: a zeroed work area, one context,
// each text converted with its line feed and compiled in order.
int Build(const std::vector<QString>& patterns) {
  std::vector<char> area(kCapacity, 0);
  KnownOneTo11 owner;
  DiscardTrace trace;
  MotionDataMaker maker(area.data(), kCapacity, &owner);
  maker.SetTraceSink(&trace);
  maker.SetErrorFlag(0);
  int total = 0;
  int number = 0;
  for (const QString& text : patterns) {
    maker.SetPatternItemNo(++number);
    total = maker.CompilePatternString(MultiByteFromWide(text + QLatin1Char('\n')));
  }
  return maker.HasError() ? -1 : total;
}

// 62 bytes of byte code each, 64 with the terminator.
void BM_MotionPatternSet(benchmark::State& state) {
  const std::vector<QString> patterns(static_cast<size_t>(state.range(0)),
                                      QStringLiteral("C(1,2,3,4,5,6,7,8,9,10)-3R,11"));
  for (auto _ : state) {
    const int total = Build(patterns);
    if (total != 64 * state.range(0)) state.SkipWithError("unexpected total");
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_MotionPatternSet)->Arg(8)->Arg(80);

// "1-<k>": 2k bytes, 2k + 2 with the terminator.
void BM_MotionPatternRepeat(benchmark::State& state) {
  const std::vector<QString> patterns{QStringLiteral("1-%1").arg(state.range(0))};
  for (auto _ : state) {
    const int total = Build(patterns);
    if (total != 2 * state.range(0) + 2) state.SkipWithError("unexpected total");
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_MotionPatternRepeat)->Arg(255)->Arg(2559);

}  // namespace
