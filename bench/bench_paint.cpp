// One rendering (GetScreen) of a 4000 x 3000 picture with 2,000 labelled
// measurements, with and without a colour table, and the cost of a new
// colour table on the same picture; label placement with many labels on top
// of one another, alone and in a whole paint.
#include "kvoimage.h"
#include "labels.h"
#include "paintscene.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <random>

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

// Placing N labels that all overlap: range(1) 0 puts them on one spot (a
// measurements file of repeated records), 1 scatters them over 300 x 200
// pixels with varying widths.
void BM_PlaceOverlappingLabels(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::mt19937 rng(3);
  std::vector<QRect> labels;
  for (int i = 0; i < n; ++i)
    labels.push_back(state.range(1) == 0 ? QRect(500, 400, 80, 15)
                                         : QRect(static_cast<int>(rng() % 300), static_cast<int>(rng() % 200),
                                                 40 + static_cast<int>(rng() % 60), 15));
  for (auto _ : state) {
    ResetTextos(n);
    for (const QRect& l : labels) {
      int x = l.x(), y = l.y();
      CheckTextos(x, y, l.size());
      benchmark::DoNotOptimize(y);
    }
    ReleaseTextos();
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_PlaceOverlappingLabels)
    ->ArgsProduct({{10000, 200000}, {0, 1}})
    ->ArgNames({"labels", "scattered"})
    ->Unit(benchmark::kMillisecond);

// One paint of a picture holding N counters on one spot, labels shown.
void BM_PaintOverlappingLabels(benchmark::State& state) {
  TKvoImage c;
  c.SetPicture(paintscene::Picture().copy(0, 0, 800, 600));
  c.SetAutoSize(false);
  c.resize(800, 600);
  c.SetShowLabels(true);
  for (int i = 0; i < state.range(0); ++i) {
    Tmeasurement m;
    m.kind = mkCounter;
    m.x1 = 400;
    m.y1 = 300;
    m.x2 = 1;
    m.color = 0x00FFFF;
    c.AddMeasurement(m);
  }
  QImage out;
  for (auto _ : state) {
    c.GetScreen(out);
    benchmark::DoNotOptimize(out.constBits());
  }
}
BENCHMARK(BM_PaintOverlappingLabels)->Arg(10000)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace
