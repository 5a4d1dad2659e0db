// Magic-wand fills on 8000 x 6000 pictures (a plain one, photo-like ones,
// stacked combs and a percolation picture) and an H-tree, brush-mask
// operations, and painting a control that holds large masks.
#include "brushfile.h"
#include "kvoimage.h"
#include "maskpaintargs.h"
#include "magicwand.h"
#include "wandpictures.h"

#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

using WandPictures::TWorkload;

void Fill(benchmark::State& state, const TWorkload* W, bool Inverse) {
  const QImage& pic = W->Picture();
  QImage mask;
  QPoint lo, hi;
  int count = 0;
  for (auto _ : state) {
    const bool ok = MagicWand::Fill(pic, mask, W->Seed.x(), W->Seed.y(), 0x80FF0000,
                                    pic.pixel(W->Seed) | 0xFF000000, W->Tolerance, lo, hi, count, Inverse);
    benchmark::DoNotOptimize(ok);
  }
  state.counters["selected"] = count;
  state.counters["MP/s"] = benchmark::Counter(static_cast<double>(pic.width()) * pic.height() / 1e6,
                                              benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ShrinkExpandBrush(benchmark::State& state) {
  TKvoImage c;
  c.SetPicture(WandPictures::Uniform());
  const int b = c.AddBrush(0, 0);
  c.EditBrush(4000, 3000, b, 860, false, false);
  for (auto _ : state) {
    c.ShrinkBrush(b);
    c.ExpandBrush(b);
  }
  state.counters["MP/s"] = benchmark::Counter(8000.0 * 6000 / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ShrinkExpandBrush)->Unit(benchmark::kMillisecond);

void BM_LargeDab(benchmark::State& state) {
  TKvoImage c;
  c.SetPicture(WandPictures::Uniform());
  const int b = c.AddBrush(0, 0);
  bool erase = false;
  for (auto _ : state) {
    c.EditBrush(4000, 3000, b, 860, erase, true);
    erase = !erase;
  }
}
BENCHMARK(BM_LargeDab)->Unit(benchmark::kMicrosecond);

// A stroke of small dabs, as the mouse paints.
void BM_BrushStroke(benchmark::State& state) {
  TKvoImage c;
  c.SetPicture(WandPictures::Uniform());
  const int b = c.AddBrush(0, 0);
  for (auto _ : state)
    for (int i = 0; i < 1000; ++i) c.EditBrush(1000 + i * 5, 2000 + (i % 50) * 3, b, 24, false, false);
  state.counters["dabs/s"] = benchmark::Counter(1000, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_BrushStroke)->Unit(benchmark::kMillisecond);

// The control as a document window shows it: an inverse wand, a cropped wand
// and a brush on the 48-megapixel photo-like picture, at a zoom (range(0)),
// with a 1920 x 1080 part exposed; range(1) 1 renders the whole picture off
// screen instead. range(2) 1 holds the masks in their 32-bit form, as a
// reference for the compact ones.
void BM_PaintMasks(benchmark::State& state) {
  const int zoom = static_cast<int>(state.range(0));
  TKvoImage c;
  c.SetPicture(WandPictures::PhotoLike());
  c.SetAutoSize(false);
  c.SetZoom(zoom);
  c.SetStretch(zoom != 100);
  c.resize(8000 * zoom / 100, 6000 * zoom / 100);
  Tmeasurement m;
  m.kind = mkMagicWand;
  m.x1 = 4000, m.y1 = 3000, m.x2 = 40, m.color = 0x0000FF, m.linewidth = 128;
  c.AddWandMeasure(m, true, true);
  m.x1 = 1000, m.y1 = 5000, m.color = 0x00FF00;
  c.AddWandMeasure(m, false, true);
  const int b = c.AddBrush(100, 100);
  for (int i = 0; i < 40; ++i) c.EditBrush(500 + i * 150, 800 + i * 90, b, 200, false, false);
  if (state.range(2))
    for (int i = 0; i < c.MaskCount(); ++i)
      if (QImage* mask = c.MaskAt(i)) *mask = MaskToArgb(*mask);
  QImage target(1920, 1080, QImage::Format_ARGB32_Premultiplied);
  QImage screen;
  const QRect exposed(c.width() / 4, c.height() / 4, 1920, 1080);
  for (auto _ : state) {
    if (state.range(1)) {
      c.GetScreen(screen);
      benchmark::DoNotOptimize(screen.constBits());
    } else {
      c.render(&target, QPoint(), QRegion(exposed));
      benchmark::DoNotOptimize(target.constBits());
    }
  }
}
BENCHMARK(BM_PaintMasks)->Apply(MaskPaintArgs);

void Register() {
  for (const TWorkload& w : WandPictures::Workloads)
    for (bool inverse : {false, true})
      benchmark::RegisterBenchmark((std::string("BM_Fill/") + w.Name + (inverse ? "/inverse" : "")).c_str(), Fill,
                                   &w, inverse)
          ->Unit(benchmark::kMillisecond);
}
const int registered = (Register(), 0);

}  // namespace
