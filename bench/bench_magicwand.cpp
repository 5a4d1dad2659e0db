// Magic-wand fills and brush-mask operations on an 8000 x 6000 picture.
#include "brushfile.h"
#include "kvoimage.h"
#include "magicwand.h"

#include <QRandomGenerator>
#include <benchmark/benchmark.h>
#include <cmath>

namespace {

constexpr int W = 8000, H = 6000;

const QImage& Uniform() {
  static const QImage img = [] {
    QImage i(W, H, QImage::Format_ARGB32);
    i.fill(0xFF808080u);
    return i;
  }();
  return img;
}

// Smooth shading with noise and darker blobs: regions of irregular outline.
const QImage& PhotoLike() {
  static const QImage img = [] {
    QImage i(W, H, QImage::Format_ARGB32);
    QRandomGenerator rng(7);
    for (int y = 0; y < H; ++y) {
      QRgb* line = reinterpret_cast<QRgb*>(i.scanLine(y));
      for (int x = 0; x < W; ++x) {
        const double blob = std::sin(x * 0.004) * std::cos(y * 0.005) * 60;
        const int v = std::clamp(static_cast<int>(128 + blob + rng.bounded(24) - 12), 0, 255);
        line[x] = qRgb(v, std::clamp(v + 10, 0, 255), std::clamp(v - 10, 0, 255));
      }
    }
    return i;
  }();
  return img;
}

void Fill(benchmark::State& state, const QImage& pic, int tolerance) {
  QImage mask;
  QPoint lo, hi;
  int count = 0;
  for (auto _ : state) {
    const bool ok = MagicWand::Fill(pic, mask, W / 2, H / 2, 0x80FF0000, pic.pixel(W / 2, H / 2) | 0xFF000000,
                                    tolerance, lo, hi, count, false);
    benchmark::DoNotOptimize(ok);
  }
  state.counters["selected"] = count;
  state.counters["MP/s"] =
      benchmark::Counter(static_cast<double>(W) * H / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_FillUniform(benchmark::State& state) { Fill(state, Uniform(), 0); }
void BM_FillPhotoLike(benchmark::State& state) { Fill(state, PhotoLike(), 40); }

void BM_ShrinkExpandBrush(benchmark::State& state) {
  TKvoImage c;
  c.SetPicture(Uniform());
  const int b = c.AddBrush(0, 0);
  c.EditBrush(W / 2, H / 2, b, 860, false, false);
  for (auto _ : state) {
    c.ShrinkBrush(b);
    c.ExpandBrush(b);
  }
  state.counters["MP/s"] =
      benchmark::Counter(static_cast<double>(W) * H / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_LargeDab(benchmark::State& state) {
  TKvoImage c;
  c.SetPicture(Uniform());
  const int b = c.AddBrush(0, 0);
  bool erase = false;
  for (auto _ : state) {
    c.EditBrush(W / 2, H / 2, b, 860, erase, true);
    erase = !erase;
  }
}

}  // namespace

BENCHMARK(BM_FillUniform)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillPhotoLike)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShrinkExpandBrush)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargeDab)->Unit(benchmark::kMicrosecond);
