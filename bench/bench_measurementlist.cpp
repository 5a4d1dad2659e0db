// Rebuilding the measurement list of a window with 10,000 measurements of
// mixed kinds (2,000 counters in five series), then painting the items that
// show.
#include "geometry.h"
#include "imageform.h"
#include "kvoimage.h"

#include <QAbstractItemView>
#include <QImage>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>

namespace {

constexpr int kMeasurements = 10000;

// ImagePrefs is set before the form is constructed. Seed 5 makes every call build the same list.
// Every seventh record (i % 7 == 0) is hidden. i % 10 picks the kind, so cases 0 and 1 give 2,000
// counters, and each counter's x2 of 1 to 5 places it in one of five series.
std::unique_ptr<TImageForm> MakeWindow() {
  ImagePrefs.Width = 1200;
  ImagePrefs.Height = 800;
  auto f = std::make_unique<TImageForm>();
  TKvoImage* c = f->Image();
  QImage pic(2000, 1500, QImage::Format_ARGB32);
  pic.fill(0xFF808080);
  c->SetPicture(pic);
  c->SetLoaded(true);
  std::mt19937 rng(5);
  // Returns 0 to limit - 1. With x1 below 1900 and at most 99 added, x2 is at most 1997 and stays
  // inside the 2000-wide picture.
  const auto coord = [&](int limit) { return static_cast<int>(rng() % static_cast<unsigned>(limit)); };
  for (int i = 0; i < kMeasurements; ++i) {
    Tmeasurement m;
    m.color = static_cast<TColor>(rng() & 0xFFFFFF);
    m.show = i % 7 != 0;
    m.x1 = coord(1900);
    m.y1 = coord(1400);
    m.x2 = m.x1 + coord(100);
    m.y2 = m.y1 + coord(100);
    switch (i % 10) {
      case 0:
      case 1:
        m.kind = mkCounter;
        m.x2 = 1 + coord(5);
        break;
      case 2:
        m.kind = mkLine;
        m.measure = GetLineMeasure(m);
        break;
      case 3:
        m.kind = mkAngle;
        m.measure = coord(180);
        break;
      case 4:
        m.kind = mkPolygon;
        m.measure = coord(1000) + 0.5L;
        // Every third polygon (i % 3 == 0) gets a zero measure2.
        m.measure2 = i % 3 ? coord(50000) : 0;
        break;
      case 5:
        m.kind = mkEllipse;
        m.measure = coord(500) + 0.25L;
        m.measure2 = coord(20000);
        break;
      case 6:
        m.kind = mkFreeForm;
        m.measure = coord(800);
        break;
      case 7:
        m.kind = mkArc;
        m.radius = coord(90);
        m.angle = coord(360);
        break;
      case 8:
        m.kind = mkMagicWand;
        m.measure = coord(90000);
        break;
      default:
        m.kind = mkBrush;
        m.measure = coord(90000);
        break;
    }
    c->AddMeasurement(m);
  }
  f->VMmnuClick();
  f->show();
  return f;
}

void BM_RefreshML(benchmark::State& state) {
  auto f = MakeWindow();
  for (auto _ : state) {
    f->refreshML();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RefreshML)->Unit(benchmark::kMillisecond);

// The rebuild and the paint of the items in view, as after an edit.
void BM_RefreshMLAndPaint(benchmark::State& state) {
  auto f = MakeWindow();
  // The list view is looked up by its object name "ML", and the target image matches its viewport.
  auto* ml = f->findChild<QAbstractItemView*>("ML");
  QImage target(ml->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    f->refreshML();
    ml->doItemsLayout();  // what the view does before its next paint
    ml->viewport()->render(&target);
    benchmark::DoNotOptimize(target.constBits());
  }
  // This is only an estimate, the viewport height divided by 37; a 740-pixel viewport reports 20
  // items.
  state.counters["items_shown"] = static_cast<double>(ml->viewport()->height()) / 37.0;
}
BENCHMARK(BM_RefreshMLAndPaint)->Unit(benchmark::kMillisecond);

}  // namespace
