// Drawing the masks alone, as a paint of the control draws them: an inverse
// wand, a cropped wand and a brush of the 48-megapixel photo-like picture,
// at a zoom (range(0)), into a 1920 x 1080 exposed part or (range(1) 1) into
// a target holding the whole zoomed picture. range(2) 1 draws the masks'
// 32-bit forms, as a reference for the 1-bit ones.
#include "kvoimage.h"
#include "maskpaintargs.h"
#include "selmask.h"
#include "wandpictures.h"

#include <QPainter>
#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>

namespace {

struct TPlaced {
  QImage Mask;
  QRectF Area;  // at zoom 100
  bool Full;
};

const std::vector<TPlaced>& Masks() {
  static const std::vector<TPlaced> masks = [] {
    TKvoImage c;
    c.SetPicture(WandPictures::PhotoLike());
    Tmeasurement m;
    m.kind = mkMagicWand;
    m.x1 = 4000, m.y1 = 3000, m.x2 = 40, m.color = 0x0000FF, m.linewidth = 128;
    c.AddWandMeasure(m, true, true);
    m.x1 = 1000, m.y1 = 5000, m.color = 0x00FF00;
    c.AddWandMeasure(m, false, true);
    const int b = c.AddBrush(100, 100);
    for (int i = 0; i < 40; ++i) c.EditBrush(500 + i * 150, 800 + i * 90, b, 200, false, false);
    std::vector<TPlaced> out;
    for (const Tmeasurement& r : c.Measurements()) {
      const QImage& mask = *c.MaskAt(r.y2);
      const bool full = r.options == 1;
      out.push_back({mask, full ? QRectF(0, 0, 8000, 6000) : QRectF(r.x3, r.y3, mask.width(), mask.height()), full});
    }
    return out;
  }();
  return masks;
}

void BM_DrawMasks(benchmark::State& state) {
  const int zoom = static_cast<int>(state.range(0));
  const bool whole = state.range(1) != 0;
  std::vector<TPlaced> masks = Masks();
  for (TPlaced& m : masks)
    if (state.range(2)) m.Mask = MaskToArgb(m.Mask);
  const double z = zoom / 100.0;
  const QSize picture(static_cast<int>(std::nearbyint(8000 * z)), static_cast<int>(std::nearbyint(6000 * z)));
  QImage target(whole ? picture : QSize(1920, 1080), QImage::Format_ARGB32_Premultiplied);
  target.fill(0xFF808080);
  const QPoint exposed = whole ? QPoint() : QPoint(picture.width() / 4, picture.height() / 4);
  for (auto _ : state) {
    QPainter p(&target);
    p.translate(-exposed);
    p.setRenderHint(QPainter::Antialiasing, false);
    for (const TPlaced& m : masks) {
      const QRectF a = m.Full ? QRectF(QPointF(), QSizeF(picture))
                              : QRectF(std::nearbyint(m.Area.x() * z), std::nearbyint(m.Area.y() * z),
                                       std::nearbyint(m.Area.width() * z), std::nearbyint(m.Area.height() * z));
      DrawMask(p, m.Mask, a, zoom == 100);
    }
  }
  benchmark::DoNotOptimize(target.constBits());
}
BENCHMARK(BM_DrawMasks)->Apply(MaskPaintArgs);

}  // namespace
