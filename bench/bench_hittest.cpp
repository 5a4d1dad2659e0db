// Selecting a measurement by a click, and exporting, with 10,000 measurements.
#include "geometry.h"
#include "imautil.h"
#include "kvoimage.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <random>

namespace {

constexpr int kCount = 10000;
constexpr int kSide = 4000;

// Lines, angles, polygons (12 vertices), free forms (120 vertices), ellipses,
// arcs, counters and wands, spread over a 4000 x 4000 picture but away from
// its lower right corner, where the clicks that miss go.
std::vector<Tmeasurement> MixedList() {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> pos(0, kSide - 300);
  std::uniform_int_distribution<int> step(-40, 40);
  std::vector<Tmeasurement> list;
  list.reserve(kCount);
  for (int i = 0; i < kCount; ++i) {
    Tmeasurement m;
    m.x1 = pos(rng), m.y1 = pos(rng);
    m.x2 = m.x1 + 30 + step(rng), m.y2 = m.y1 + step(rng);
    m.x3 = m.x2 + step(rng), m.y3 = m.y2 + 30 + step(rng);
    switch (i % 8) {
      case 0: m.kind = mkLine; break;
      case 1: m.kind = mkAngle; break;
      case 2:
      case 3: {
        m.kind = i % 8 == 2 ? mkPolygon : mkFreeForm;
        const int n = m.kind == mkPolygon ? 12 : 120;
        dparray pts;
        QPoint p(m.x1, m.y1);
        for (int k = 0; k < n; ++k) {
          pts.push_back(p);
          p += QPoint(step(rng) / 4, step(rng) / 4);
        }
        m.data = SetDataFromPoints(pts);
        m.options = 1;
        m.measure = 100;
        m.measure2 = 50;
        break;
      }
      case 4: m.kind = mkEllipse; GetEliMeasure(m); break;
      case 5:
        m.kind = mkArc;
        if (!GetArcMeasure(m)) m.center = QPoint(m.x2, m.y2);
        break;
      case 6: m.kind = mkCounter; m.x2 = 1; break;
      default: m.kind = mkMagicWand; m.y2 = -1; m.measure = 400; break;
    }
    list.push_back(m);
  }
  return list;
}

void Fill(TKvoCustomImage& img, const std::vector<Tmeasurement>& list) {
  for (const Tmeasurement& m : list) img.AddMeasurement(m);
}

// A click that hits nothing walks the whole list (the slowest click).
void BM_CheckSelMeasurementMiss(benchmark::State& state) {
  TKvoImage img;
  img.SetNoPaint(true);
  Fill(img, MixedList());
  for (auto _ : state) benchmark::DoNotOptimize(img.CheckSelMeasurement(kSide - 10, kSide - 10));
}
BENCHMARK(BM_CheckSelMeasurementMiss)->Unit(benchmark::kMicrosecond);

// The same click right after every record's vertices were replaced: all
// vertex texts are parsed again.
void BM_CheckSelMeasurementMissAfterChange(benchmark::State& state) {
  TKvoImage img;
  img.SetNoPaint(true);
  const std::vector<Tmeasurement> list = MixedList();
  Fill(img, list);
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < kCount; ++i) {
      Tmeasurement m = list[static_cast<std::size_t>(i)];
      m.data = QString(m.data.constData(), m.data.size());  // a fresh buffer
      img.SetMeasurement(m, i);
    }
    state.ResumeTiming();
    benchmark::DoNotOptimize(img.CheckSelMeasurement(kSide - 10, kSide - 10));
  }
}
BENCHMARK(BM_CheckSelMeasurementMissAfterChange)->Unit(benchmark::kMillisecond);

// A click on the last measurement of the list.
void BM_CheckSelMeasurementLast(benchmark::State& state) {
  TKvoImage img;
  img.SetNoPaint(true);
  Fill(img, MixedList());
  Tmeasurement last;
  last.kind = mkLine;
  last.x1 = kSide - 20, last.y1 = kSide - 20, last.x2 = kSide - 1, last.y2 = kSide - 20;
  img.AddMeasurement(last);
  for (auto _ : state) benchmark::DoNotOptimize(img.CheckSelMeasurement(kSide - 10, kSide - 18));
}
BENCHMARK(BM_CheckSelMeasurementLast)->Unit(benchmark::kMicrosecond);

// One mouse move of a node drag on a free form of 20,000 vertices: the
// vertex text is parsed and written again on every move.
void BM_MoveNodeLargeFreeForm(benchmark::State& state) {
  TKvoImage img;
  img.SetNoPaint(true);
  Tmeasurement m;
  m.kind = mkFreeForm;
  dparray pts;
  for (int k = 0; k < 20000; ++k) pts.emplace_back(1000 + k % 3000, 2000 + k % 1700);
  m.data = SetDataFromPoints(pts);
  img.AddMeasurement(m);
  img.SetSelection(0);
  img.SetNode(10000);
  int x = 0;
  for (auto _ : state) img.MoveNode(500 + (++x & 63), 600, false);
}
BENCHMARK(BM_MoveNodeLargeFreeForm)->Unit(benchmark::kMillisecond);

void BM_ExportCsvFile(benchmark::State& state) {
  QTemporaryDir dir;
  TKvoImage img;
  img.SetNoPaint(true);
  img.SetConversion(0.0254L);
  Fill(img, MixedList());
  const QString name = dir.filePath(QStringLiteral("export.csv"));
  for (auto _ : state) {
    if (!img.ExportMeasurements(name, false, false)) state.SkipWithError("export failed");
  }
}
BENCHMARK(BM_ExportCsvFile)->Unit(benchmark::kMillisecond);

void BM_ExportCsvStream(benchmark::State& state) {
  TKvoImage img;
  img.SetNoPaint(true);
  img.SetConversion(0.0254L);
  Fill(img, MixedList());
  for (auto _ : state) {
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    if (!img.ExportMeasurements(QStringLiteral("x.csv"), false, true, &buf)) state.SkipWithError("export failed");
    benchmark::DoNotOptimize(buf.data().size());
  }
}
BENCHMARK(BM_ExportCsvStream)->Unit(benchmark::kMillisecond);

}  // namespace
