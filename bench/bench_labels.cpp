// Label placement of 2,000 to 200,000 labels in measurement order, which is
// random on the picture: at a constant density (the area grows with the
// labels: about as crowded as a busy picture, where a few labels in ten
// move) and on a fixed 4000 x 3000 picture (ever more crowded). The cost per
// label should barely grow with the labels. Two paths: the layout of the
// cached paints places every label of a state in one batch (PlaceTextos),
// the full paint one by one while drawing (CheckTextos).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "kvoimage.h"
#include "labels.h"

namespace {

std::vector<QRect> Labels(const benchmark::State& State) {
  const int n = static_cast<int>(State.range(0));
  const bool fixedArea = State.range(1) != 0;
  // Constant density: 20,000 square pixels per label, 4:3.
  const double area = fixedArea ? 4000.0 * 3000.0 : 20000.0 * n;
  const int w = static_cast<int>(std::sqrt(area * 4 / 3)), h = static_cast<int>(area / w);
  std::mt19937 rng(11);
  std::vector<QRect> labels;
  labels.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i)
    labels.emplace_back(static_cast<int>(rng() % static_cast<unsigned>(w)),
                        static_cast<int>(rng() % static_cast<unsigned>(h)), 30 + static_cast<int>(rng() % 70), 15);
  return labels;
}

void Report(benchmark::State& State, int Moved) {
  State.counters["moved"] = Moved;
  State.counters["per_label"] = benchmark::Counter(static_cast<double>(State.range(0)),
                                                   benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}

// One by one, as the full paint (GetScreen, a paint without the cache) does.
void BM_PlaceLabels(benchmark::State& state) {
  const std::vector<QRect> labels = Labels(state);
  int moved = 0;
  for (auto _ : state) {
    moved = 0;
    ResetTextos(static_cast<int>(labels.size()));
    for (const QRect& l : labels) {
      int x = l.x(), y = l.y();
      CheckTextos(x, y, l.size());
      moved += y != l.y();
    }
    ReleaseTextos();
  }
  Report(state, moved);
}

// In one batch, as the layout pass does: the proposals gathered, placed, and
// the placed labels kept for the selected one, their memory lent to the
// next layout.
void BM_PlaceLabelsBatch(benchmark::State& state) {
  const std::vector<QRect> labels = Labels(state);
  std::vector<TTextPlace> texts;
  static std::shared_ptr<const TLabelState> kept;
  int moved = 0;
  for (auto _ : state) {
    texts.clear();
    for (const QRect& l : labels) texts.push_back({l.x(), l.y(), l.size()});
    RecycleLabelState(std::move(kept));
    ResetTextos(static_cast<int>(labels.size()));
    PlaceTextos(texts);
    kept = TakeLabelState();
    ReleaseTextos();
    moved = 0;
    for (std::size_t i = 0; i < labels.size(); ++i) moved += texts[i].Y != labels[i].y();
  }
  Report(state, moved);
}


}  // namespace

BENCHMARK(BM_PlaceLabelsBatch)
    ->ArgsProduct({{2000, 20000, 200000}, {0, 1}})
    ->ArgNames({"labels", "fixed_area"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlaceLabels)
    ->ArgsProduct({{2000, 20000, 200000}, {0, 1}})
    ->ArgNames({"labels", "fixed_area"})
    ->Unit(benchmark::kMillisecond);
