// One rendering (GetScreen) of a 4000 x 3000 picture with 2,000 labelled
// measurements, with and without a colour table, and the cost of a new
// colour table on the same picture.
#include "kvoimage.h"
#include "paintscene.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

std::unique_ptr<TKvoImage> MakeControl() {
  auto c = std::make_unique<TKvoImage>();
  c->SetPicture(paintscene::Picture());
  c->SetAutoSize(false);
  c->resize(paintscene::kWidth, paintscene::kHeight);
  paintscene::AddMeasurements(*c);
  c->SetSelection(7);
  return c;
}

void BM_GetScreen(benchmark::State& state) {
  auto c = MakeControl();
  if (state.range(0)) c->SetLut(20, 10, 30);
  QImage out;
  c->GetScreen(out);  // the colour table's picture is built once, here
  for (auto _ : state) {
    c->GetScreen(out);
    benchmark::DoNotOptimize(out.constBits());
  }
}
BENCHMARK(BM_GetScreen)->Arg(0)->Arg(1)->ArgName("lut")->Unit(benchmark::kMillisecond);

// A slider move: new values, so the table and its picture are rebuilt.
void BM_GetScreenNewLut(benchmark::State& state) {
  auto c = MakeControl();
  QImage out;
  int g = 0;
  for (auto _ : state) {
    c->SetLut(20, 10, 1 + (g++ % 90));
    c->GetScreen(out);
    benchmark::DoNotOptimize(out.constBits());
  }
}
BENCHMARK(BM_GetScreenNewLut)->Unit(benchmark::kMillisecond);

}  // namespace
