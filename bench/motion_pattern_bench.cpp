// The parameter data's motion build: a whole pattern list compiled into its
// 5,120-byte area and written into the image, and one pattern of growing
// length.

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QString>

#include <memory>

#include "VRKParamData.h"
#include "param_form/model/MotionTraceSink.h"
#include "param_form/model/VRKMoitonActItem.h"
#include "param_form/model/VRKMotionPatternItem.h"

namespace {

// The trace would go to the standard streams and swamp the report.
class DiscardTrace : public MotionTraceSink {
 public:
  void Out(QByteArrayView) override {}
  void Err(QByteArrayView) override {}
};

// A motion type's parameter data over a project buffer, with actions 1 to
// 11 and `count` copies of the pattern text.
class Project {
 public:
  Project(const QString& text, int count)
      : buffer_(kParamImageCapacity, '\0'),
        data_(std::make_unique<CVRKParamData>(nullptr, buffer_.data(), nullptr, &modified_, 130, 'A')) {
    for (int n = 1; n <= 11; ++n) {
      auto* action = new CVRKMoitonActItem();
      action->SetActionNo(static_cast<unsigned short>(n));
      data_->GetMotionActList()->Add(action);
    }
    for (int i = 1; i <= count; ++i)
      data_->GetMotionPatternList()->Add(new CVRKMotionPatternItem(static_cast<unsigned short>(i), text));
  }
  CVRKParamData& data() { return *data_; }

 private:
  QByteArray buffer_;
  int modified_ = 0;
  std::unique_ptr<CVRKParamData> data_;
};

void Build(benchmark::State& state, Project& project, int expectedSize) {
  DiscardTrace trace;
  MotionTraceSink* previous = MotionTraceSink::SetDefault(&trace);
  for (auto _ : state) {
    const int ok = project.data().MakeMotionData();
    if (ok != 1 || project.data().GetPatternDataSize() != expectedSize) state.SkipWithError("unexpected build");
    benchmark::DoNotOptimize(ok);
  }
  MotionTraceSink::SetDefault(previous);
}

// 62 bytes of byte code each, 64 with the terminator.
void BM_MotionPatternSet(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Project project(QStringLiteral("C(1,2,3,4,5,6,7,8,9,10)-3R,11"), count);
  Build(state, project, 64 * count);
}
BENCHMARK(BM_MotionPatternSet)->Arg(8)->Arg(80);

// "1-<k>": 2k bytes, 2k + 2 with the terminator.
void BM_MotionPatternRepeat(benchmark::State& state) {
  const int k = static_cast<int>(state.range(0));
  Project project(QStringLiteral("1-%1").arg(k), 1);
  Build(state, project, 2 * k + 2);
}
BENCHMARK(BM_MotionPatternRepeat)->Arg(255)->Arg(2559);

}  // namespace
