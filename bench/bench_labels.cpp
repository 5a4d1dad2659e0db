// Label placement (CheckTextos) of 2,000 to 200,000 labels in measurement
// order, which is random on the picture: at a constant density (the area
// grows with the labels: about as crowded as a busy picture, where a few
// labels in ten move) and on a fixed 4000 x 3000 picture (ever more
// crowded). The cost per label should barely grow with the labels.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "kvoimage.h"
#include "labels.h"

namespace {

void BM_PlaceLabels(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const bool fixedArea = state.range(1) != 0;
  // Constant density: 20,000 square pixels per label, 4:3.
  const double area = fixedArea ? 4000.0 * 3000.0 : 20000.0 * n;
  const int w = static_cast<int>(std::sqrt(area * 4 / 3)), h = static_cast<int>(area / w);
  std::mt19937 rng(11);
  std::vector<QRect> labels;
  labels.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i)
    labels.emplace_back(static_cast<int>(rng() % static_cast<unsigned>(w)),
                        static_cast<int>(rng() % static_cast<unsigned>(h)), 30 + static_cast<int>(rng() % 70), 15);
  int moved = 0;
  for (auto _ : state) {
    moved = 0;
    ResetTextos(n);
    for (const QRect& l : labels) {
      int x = l.x(), y = l.y();
      CheckTextos(x, y, l.size());
      moved += y != l.y();
    }
    ReleaseTextos();
  }
  state.counters["moved"] = moved;
  state.counters["per_label"] = benchmark::Counter(
      static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlaceLabels)
    ->ArgsProduct({{2000, 20000, 200000}, {0, 1}})
    ->ArgNames({"labels", "fixed_area"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
