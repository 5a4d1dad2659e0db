// One rendering (GetScreen) of a 4000 x 3000 picture with 2,000 labelled
// measurements, with and without a colour table, and the cost of a new
// colour table on the same picture; label placement with many labels on top
// of one another, alone and in a whole paint.
#include "geometry.h"
#include "imautil.h"
#include "kvoimage.h"
#include "labels.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <random>

namespace {

constexpr int kWidth = 4000, kHeight = 3000, kMeasurements = 2000;

QImage Picture() {
  QImage img(kWidth, kHeight, QImage::Format_ARGB32);
  for (int y = 0; y < kHeight; ++y) {
    auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < kWidth; ++x) row[x] = qRgb(x & 255, y & 255, (x ^ y) & 255);
  }
  return img;
}

// Lines, angles, polygons, ellipses and counters spread over the picture,
// with names and values shown, so that labels collide now and then.
std::unique_ptr<TKvoImage> MakeControl() {
  auto c = std::make_unique<TKvoImage>();
  c->SetPicture(Picture());
  c->SetAutoSize(false);
  c->resize(kWidth, kHeight);
  c->SetShowLabels(true);
  c->SetShowValues(true);
  std::mt19937 rng(11);
  auto coord = [&](int limit) { return static_cast<int>(rng() % static_cast<unsigned>(limit)); };
  for (int i = 0; i < kMeasurements; ++i) {
    Tmeasurement m;
    m.color = 0x0000FF;
    m.linewidth = 1 + i % 3;
    const int x = coord(kWidth - 200) + 100, y = coord(kHeight - 200) + 100;
    switch (i % 5) {
      case 0:
        m.kind = mkLine;
        m.x1 = x;
        m.y1 = y;
        m.x2 = x + coord(160) - 80;
        m.y2 = y + coord(160) - 80;
        m.measure = GetLineMeasure(m);
        break;
      case 1:
        m.kind = mkAngle;
        m.x1 = x - 40;
        m.y1 = y;
        m.x2 = x;
        m.y2 = y;
        m.x3 = x + coord(40);
        m.y3 = y - 40;
        m.measure = GetAngleMeasure(m);
        break;
      case 2: {
        m.kind = mkPolygon;
        dparray p{{x, y}, {x + 60, y + 10}, {x + 50, y + 70}, {x - 10, y + 60}};
        m.data = SetDataFromPoints(p);
        m.options = 1;
        m.measure = 240;
        break;
      }
      case 3:
        m.kind = mkEllipse;
        m.x1 = x;
        m.y1 = y;
        m.x2 = x + 80;
        m.y2 = y + 50;
        m.rotation = i % 2 ? 25 : 0;
        GetEliMeasure(m);
        break;
      default:
        m.kind = mkCounter;
        m.x1 = x;
        m.y1 = y;
        m.x2 = 1 + i % 4;
        m.color = 0x00FFFF;
        break;
    }
    c->AddMeasurement(m);
  }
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
  c.SetPicture(Picture().copy(0, 0, 800, 600));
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
