// Point-list parsing of long free forms and the raster area of polygons.
// Parsing must stay linear: 10,000 vertices may cost at most about twelve
// times 1,000; so must the area on jagged outlines (BM_JaggedOutlineArea, an
// exponent near 1 from a log-log fit from 1,000 to 100,000 vertices).
#include "imautil.h"
#include "kvoimage.h"
#include "polygon.h"
#include "polygonshapes.h"

#include <benchmark/benchmark.h>
#include <algorithm>
#include <random>

namespace {

// A free form as the mouse leaves it: a random walk of small steps.
QString FreeFormText(int Vertices) {
  std::mt19937 rng(7);
  dparray p;
  p.reserve(static_cast<std::size_t>(Vertices));
  int x = 2000, y = 2000;
  for (int i = 0; i < Vertices; ++i) {
    x += static_cast<int>(rng() % 7) - 3;
    y += static_cast<int>(rng() % 7) - 3;
    p.emplace_back(x, y);
  }
  return SetDataFromPoints(p);
}

void BM_GetDataPoints(benchmark::State& state) {
  const QString text = FreeFormText(static_cast<int>(state.range(0)));
  dparray points;
  for (auto _ : state) {
    benchmark::DoNotOptimize(GetDataPoints(text, points));
    benchmark::ClobberMemory();
  }
  state.SetComplexityN(state.range(0));
  state.counters["per_vertex"] =
      benchmark::Counter(static_cast<double>(state.range(0)),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GetDataPoints)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN);

// A closed square whose outline and interior cover 5000 x 5000 pixels.
void BM_PolygonArea(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  Tmeasurement m;
  m.kind = mkPolygon;
  m.options = 1;
  m.data = SetDataFromPoints({{0, 0}, {side - 1, 0}, {side - 1, side - 1}, {0, side - 1}});
  for (auto _ : state) {
    GetPolMeasure(m, false);
    benchmark::DoNotOptimize(m.measure2);
  }
  if (m.measure2 != static_cast<long double>(side) * side) state.SkipWithError("wrong pixel count");
  // Seconds per counted pixel (shown with its SI prefix, e.g. 0.8n).
  state.counters["per_pixel"] =
      benchmark::Counter(static_cast<double>(side) * side,
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PolygonArea)->Arg(5000)->Unit(benchmark::kMillisecond);

// A closed free form of 10,000 long random steps in a 2000 x 2000 box that
// crosses itself everywhere: thousands of short spans per row.
void BM_CrossingFreeFormArea(benchmark::State& state) {
  std::mt19937 rng(17);
  dparray p;
  int x = 1000, y = 1000;
  for (int i = 0; i < 10000; ++i) {
    x = std::clamp(x + static_cast<int>(rng() % 401) - 200, 0, 1999);
    y = std::clamp(y + static_cast<int>(rng() % 401) - 200, 0, 1999);
    p.emplace_back(x, y);
  }
  for (auto _ : state) benchmark::DoNotOptimize(PolygonPixelArea(p));
}
BENCHMARK(BM_CrossingFreeFormArea)->Unit(benchmark::kMillisecond);

// Random star-shaped outlines (simple polygons) in a 4000 box: every row
// crosses more edges as the vertices grow, so the time should grow with the
// vertices and no faster.
void BM_JaggedOutlineArea(benchmark::State& state) {
  const dparray p = PolygonShapes::JaggedStar(static_cast<int>(state.range(0)), 4000);
  std::int32_t n = 0;
  for (auto _ : state) benchmark::DoNotOptimize(n = PolygonPixelArea(p));
  state.counters["pixels"] = n;
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_JaggedOutlineArea)
    ->Arg(1000)
    ->Arg(3162)
    ->Arg(10000)
    ->Arg(31623)
    ->Arg(100000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// A closed free form of 10,000 points measured again by the control (as
// after a node move): range(0) 0 a smooth loop traced with the mouse, 1 a
// jagged star-shaped one, both in a 4000 box.
void BM_FreeFormThroughControl(benchmark::State& state) {
  TKvoImage c;
  QImage pic(4000, 4000, QImage::Format_RGB32);
  pic.fill(Qt::white);
  c.SetPicture(pic);
  Tmeasurement m;
  m.kind = mkFreeForm;
  m.options = 1;
  m.data = SetDataFromPoints(state.range(0) ? PolygonShapes::JaggedStar(10000, 4000)
                                            : PolygonShapes::SmoothTrace(10000, 4000));
  c.AddMeasurement(m);
  for (auto _ : state) c.Recalculate(0);
  c.GetMeasurement(m, 0);
  state.counters["pixels"] = static_cast<double>(m.measure2);
}
BENCHMARK(BM_FreeFormThroughControl)->Arg(0)->Arg(1)->ArgName("jagged")->Unit(benchmark::kMillisecond);

}  // namespace
