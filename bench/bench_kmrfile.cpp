// Reading and writing the measurements file: text conversion alone and the
// control's save and load through the disk, 1,000 to 10,000 measurements
// (the time should grow linearly with the count).
#include "kmrfile.h"
#include "kvoimage.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Builds Count records that cycle through line, polygon and ellipse by i % 3, so 10,000 gives
// 3,334 lines and 3,333 each of the others. The modulo keeps every coordinate inside 4000 x 3000,
// and the measures change with i so no two records write the same text. For example, i = 4 is a
// polygon with x1 4 and x2 28.
std::vector<Tmeasurement> MakeList(int Count) {
  std::vector<Tmeasurement> l;
  l.reserve(static_cast<std::size_t>(Count));
  for (int i = 0; i < Count; ++i) {
    Tmeasurement m;
    m.kind = (i % 3 == 0) ? mkLine : (i % 3 == 1) ? mkPolygon : mkEllipse;
    m.x1 = i % 4000, m.y1 = i % 3000, m.x2 = (i * 7) % 4000, m.y2 = (i * 11) % 3000;
    m.color = 0x0000FF, m.linewidth = 2;
    // measure2 divides by i + 1, so record 0 gets 98765.4321 and no record divides by zero.
    m.measure = 123.456789L + i, m.measure2 = 98765.4321L / (i + 1), m.rotation = i * 0.1L;
    if (m.kind == mkPolygon) {
      // Three '#x@y' pairs offset from i; i = 1 gives "#1@2#51@3#10@71".
      m.data = QStringLiteral("#%1@%2#%3@%4#%5@%6").arg(i).arg(i + 1).arg(i + 50).arg(i + 2).arg(i + 9).arg(i + 70);
      m.options = 1;
    }
    if (m.kind == mkEllipse) m.center = QPoint(m.x1 + 5, m.y1 + 5);
    l.push_back(m);
  }
  return l;
}

void BM_WriteText(benchmark::State& state) {
  const auto list = MakeList(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(WriteMeasurementsText(0.5L, list));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_WriteText)->Arg(1000)->Arg(5000)->Arg(10000)->Complexity(benchmark::oN);

void BM_ReadText(benchmark::State& state) {
  // The text is written once, before the loop, so only the parsing is timed.
  const QByteArray text = WriteMeasurementsText(0.5L, MakeList(static_cast<int>(state.range(0))));
  for (auto _ : state) benchmark::DoNotOptimize(ReadMeasurementsText(text));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadText)->Arg(1000)->Arg(5000)->Arg(10000)->Complexity(benchmark::oN);

// The control's save (atomic write) and load of photo.png.kmr.
struct ControlFixture {
  QTemporaryDir Dir;
  TKvoImage Control;
  // Saves a small white picture to the temporary folder and loads it, so the control has a picture
  // file to save its measurements beside. The measurements are added after LoadImage.
  explicit ControlFixture(int Count) {
    const QString image = Dir.filePath(QStringLiteral("photo.png"));
    QImage pic(64, 48, QImage::Format_ARGB32);
    pic.fill(0xFFFFFFFF);
    pic.save(image);
    Control.LoadImage(image);
    for (const Tmeasurement& m : MakeList(Count)) Control.AddMeasurement(m);
  }
};

void BM_SaveMeasurements(benchmark::State& state) {
  ControlFixture f(static_cast<int>(state.range(0)));
  for (auto _ : state)
    if (!f.Control.SaveMeasurements(false)) state.SkipWithError("save failed");
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SaveMeasurements)->Arg(1000)->Arg(5000)->Arg(10000)->Complexity(benchmark::oN);

void BM_LoadMeasurements(benchmark::State& state) {
  ControlFixture f(static_cast<int>(state.range(0)));
  // One save first puts a file on disk for every load to read back; its result is not checked
  // here.
  f.Control.SaveMeasurements(false);
  for (auto _ : state)
    if (!f.Control.LoadSaveMeasurements(true, false)) state.SkipWithError("load failed");
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LoadMeasurements)->Arg(1000)->Arg(5000)->Arg(10000)->Complexity(benchmark::oN);

void BM_NotSavedTest(benchmark::State& state) {
  ControlFixture f(static_cast<int>(state.range(0)));
  // Saved once before the loop, so each call compares against a state that was just written.
  f.Control.SaveMeasurements(false);
  for (auto _ : state) benchmark::DoNotOptimize(f.Control.MeasurementsNotSaved());
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_NotSavedTest)->Arg(10000);

}  // namespace
