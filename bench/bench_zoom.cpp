// A 100-megapixel picture in a window: one paint of a 1200 x 750 viewport at
// zoom 100 and at the fitting zoom, and one magnifier update.
#include "imageform.h"
#include "kvoimage.h"
#include "magnifier.h"

#include <QCoreApplication>
#include <QImage>
#include <QScrollArea>
#include <QScrollBar>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kSide = 10000;  // 100 megapixels
const QSize kViewport(1200, 750);

const QImage& Picture() {
  static const QImage pic = [] {
    QImage img(kSide, kSide, QImage::Format_ARGB32);
    for (int y = 0; y < kSide; ++y) {
      auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
      for (int x = 0; x < kSide; ++x) row[x] = qRgb(x & 255, y & 255, (x ^ y) & 255);
    }
    return img;
  }();
  return pic;
}

// A window whose scroll box shows 1200 x 750 pixels of the picture.
std::unique_ptr<TImageForm> MakeWindow() {
  ImagePrefs.Width = 1400;
  ImagePrefs.Height = 900;
  auto f = std::make_unique<TImageForm>();
  f->Image()->SetPicture(Picture());
  f->Image()->SetLoaded(true);
  f->show();
  auto* box = f->findChild<QScrollArea*>("ScrollBox1");
  f->resize(f->size() + kViewport - box->size());
  QCoreApplication::processEvents();
  return f;
}

void PaintViewport(benchmark::State& state, bool Fit) {
  auto f = MakeWindow();
  auto* box = f->findChild<QScrollArea*>("ScrollBox1");
  f->SetZoom(Fit ? f->getfitzoom() : 100);
  // Scroll bars, when they come, take from the viewport: give it back.
  for (int i = 0; i < 3 && box->viewport()->size() != kViewport; ++i) {
    f->resize(f->size() + kViewport - box->viewport()->size());
    QCoreApplication::processEvents();
  }
  // In the middle of the picture when it scrolls.
  box->horizontalScrollBar()->setValue(box->horizontalScrollBar()->maximum() / 2);
  box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum() / 2);
  QImage target(box->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    box->viewport()->render(&target);
    benchmark::DoNotOptimize(target.constBits());
  }
  state.counters["zoom"] = f->Image()->Zoom();
  state.counters["viewport_w"] = box->viewport()->width();
  state.counters["viewport_h"] = box->viewport()->height();
}

void BM_PaintViewportZoom100(benchmark::State& state) { PaintViewport(state, false); }
BENCHMARK(BM_PaintViewportZoom100)->Unit(benchmark::kMillisecond);

void BM_PaintViewportFit(benchmark::State& state) { PaintViewport(state, true); }
BENCHMARK(BM_PaintViewportFit)->Unit(benchmark::kMillisecond);

// One pointer move with the magnifier open: the box painted again around
// the new point (at 200 % it shows 84 x 84 picture pixels).
void BM_MagnifierUpdate(benchmark::State& state) {
  auto f = MakeWindow();
  f->VMmnuClick();
  f->DetailbtnClick();
  DetailZoom = static_cast<int>(state.range(0));
  auto* pb = f->findChild<QWidget*>("DetailPB");
  QImage target(pb->size(), QImage::Format_ARGB32_Premultiplied);
  int i = 0;
  for (auto _ : state) {
    f->UpdateMagnifier(1000 + (i * 37) % 8000, 2000 + (i * 53) % 7000);
    pb->render(&target);
    benchmark::DoNotOptimize(target.constBits());
    ++i;
  }
  DetailZoom = kDetailZoomMax;
}
BENCHMARK(BM_MagnifierUpdate)->Arg(200)->Arg(1000)->ArgName("detailzoom")->Unit(benchmark::kMicrosecond);

}  // namespace
