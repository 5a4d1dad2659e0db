// Drawing a 1-bit mask colours only the destination pixels it covers, taking
// for each the mask pixel the painter would pick: the result must be that of
// the painter drawing the mask's 32-bit form, at any scale, offset and clip.
#include "maskpaint.h"
#include "selmask.h"

#include <QPaintEngine>
#include <QPainter>
#include <QtTest>
#include <optional>
#include <random>

namespace {

// The three shapes MonoMask can draw: scattered single pixels, one large blob with ragged edges,
// and diagonal stripes.
enum TPattern { Noise, Blobs, Stripes };

// Builds a 1-bit mask whose colour table maps index 0 to Off and index 1 to On. The generator is
// seeded with Seed and is drawn from only for Noise and Blobs pixels, in raster order. The same
// size, pattern and seed therefore always give the same mask, so both drawings in a test compare
// the same bits.
QImage MonoMask(QSize Size, TPattern Pattern, QRgb Off, QRgb On, unsigned Seed) {
  QImage m(Size, QImage::Format_MonoLSB);
  m.setColorTable({Off, On});
  // A new QImage's data is uninitialised, so every pixel is set to index 0 (Off) before the
  // pattern sets some of them to 1.
  m.fill(0);
  std::mt19937 rng(Seed);
  // The blob's centre lies a third of the way across and halfway down.
  const int cx = Size.width() / 3, cy = Size.height() / 2;
  for (int y = 0; y < Size.height(); ++y)
    for (int x = 0; x < Size.width(); ++x) {
      bool on = false;
      switch (Pattern) {
        case Noise:
          // Roughly one pixel in three is on.
          on = rng() % 3 == 0;
          break;
        case Blobs:  // regions with ragged edges, as a wand leaves them
          // The horizontal distance is quartered, so the blob is twice as wide as it is tall. For
          // a height of 151 the threshold is 22801 / 5 = 4560 plus a random 0..39 per pixel, which
          // roughens the edge row by row.
          on = (x - cx) * (x - cx) / 4 + (y - cy) * (y - cy) < Size.height() * Size.height() / 5 + int(rng() % 40);
          break;
        case Stripes:
          // Bands run diagonally, with 2 of every 5 steps on. For example, x = 0..2 at y = 0 gives
          // 0 % 5 = 0 (on), and x = 6 at y = 0 gives 2 (off).
          on = (x / 3 + y) % 5 < 2;
          break;
      }
      if (on) m.setPixel(x, y, 1);
    }
  return m;
}

// Opaque and translucent pixels side by side.
QImage Backdrop(QSize Size, QImage::Format Format) {
  // Pixels are set in straight ARGB. Columns with x % 3 != 0 are opaque; every third column gets
  // alpha (x * y) & 255, for example 15 at x = 3, y = 5.
  QImage img(Size, QImage::Format_ARGB32);
  for (int y = 0; y < Size.height(); ++y)
    for (int x = 0; x < Size.width(); ++x)
      img.setPixel(x, y, qRgba((x * 7) & 255, (y * 5) & 255, ((x ^ y) * 3) & 255, x % 3 ? 255 : (x * y) & 255));
  // The same pattern is converted to each target format, so the backdrop is premultiplied or loses
  // its alpha as that format requires.
  return img.convertToFormat(Format);
}

// One drawing setup, applied the same way to the reference drawing and to the drawing under test.
struct TGeometry {
  QSize Target;
  QPoint Shift;                 // painter translation
  QRectF Area;                  // where the mask goes, in painter coordinates
  bool Unscaled = false;        // drawn at its own size from Area's corner
  std::optional<QRegion> Clip;  // painter clip, painter coordinates
  bool Antialiased = false;
  // Backdrop converts to this format, so it decides which blend the target needs.
  QImage::Format Format = QImage::Format_ARGB32_Premultiplied;  // of the target
  double Scale = 1;  // of the painter, as on a high-density screen
  // Set on the image's paint engine before the painter begins, unlike Clip.
  std::optional<QRegion> System;  // the target's system clip, as a widget's exposed part
};

// Leaves System empty; the data function's system lambda adds it to a copy.
TGeometry Geo(QSize Target, QPoint Shift, QRectF Area, bool Unscaled = false, std::optional<QRegion> Clip = {},
              bool Antialiased = false, QImage::Format Format = QImage::Format_ARGB32_Premultiplied,
              double Scale = 1) {
  // Aggregate initialisation, so the order here must follow the field order of TGeometry.
  return TGeometry{Target, Shift, Area, Unscaled, std::move(Clip), Antialiased, Format, Scale, {}};
}

// Each call starts from a new backdrop, so two calls with the same G paint over identical pixels.
// The painter is translated before it is scaled, so Shift is in device pixels while Area and Clip
// are scaled by Scale. The clip is set after both transforms and is therefore mapped through them.
template <typename F>
QImage Paint(const TGeometry& G, F&& Fn) {
  QImage img = Backdrop(G.Target, G.Format);
  if (G.System) img.paintEngine()->setSystemClip(*G.System);
  QPainter p(&img);
  p.translate(G.Shift);
  p.scale(G.Scale, G.Scale);
  p.setRenderHint(QPainter::Antialiasing, G.Antialiased);
  // With smooth transforms off, the painter picks one nearest mask pixel for each destination
  // pixel, and the mask drawing must pick the same one.
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  if (G.Clip) p.setClipRegion(*G.Clip);
  Fn(p);
  return img;
}

// Draws either the mono mask or its 32-bit form with DrawMask, so both go through exactly the same
// painter setup.
QImage Draw(const QImage& Mask, const TGeometry& G) {
  return Paint(G, [&](QPainter& p) { DrawMask(p, Mask, G.Area, G.Unscaled); });
}

}  // namespace

// Registers the types so QTest columns and QFETCH can carry them.
Q_DECLARE_METATYPE(TPattern)
Q_DECLARE_METATYPE(TGeometry)

class TestMaskPaint : public QObject {
  Q_OBJECT
 private slots:
  void likeThe32BitForm_data();
  void likeThe32BitForm();
  void randomGeometries();
};

void TestMaskPaint::likeThe32BitForm_data() {
  QTest::addColumn<QSize>("size");
  QTest::addColumn<TPattern>("pattern");
  QTest::addColumn<QRgb>("off");
  QTest::addColumn<QRgb>("on");
  QTest::addColumn<TGeometry>("geometry");
  // Whether BlendMonoMask is expected to do the drawing itself (return true) or leave it to the
  // painter.
  QTest::addColumn<bool>("direct");  // blended without the painter
  // Translucent colours (alpha 140 and 77) and a fully clear one, so blending with the backdrop
  // shows in the result.
  const QRgb clear = 0, blue = qRgba(0x30, 0xA0, 0xF0, 140), red = qRgba(0xFF, 0x40, 0x10, 77);
  const QSize target(300, 200);
  // The row lambda captures this by reference, so every row added after it is set to false records
  // false.
  bool direct = true;
  // An On of 0 becomes blue and Off defaults to clear; "both values show" rows pass red as Off so
  // the off pixels are drawn too.
  auto row = [&](const char* Name, QSize Size, TPattern Pattern, const TGeometry& G, QRgb Off = 0, QRgb On = 0) {
    QTest::newRow(Name) << Size << Pattern << Off << (On ? On : blue) << G << direct;
  };
  auto system = [](TGeometry G, const QRegion& R) {
    G.System = R;
    return G;
  };
  // The area's corner is at (11, 7), and its size is Z percent of Size rounded to the nearest
  // integer. For Z = 37 and 203x151 this gives 75.11 → 75 and 55.87 → 56.
  auto zoom = [&](double Z, QSize Size) {
    return QRectF(11, 7, std::nearbyint(Size.width() * Z / 100), std::nearbyint(Size.height() * Z / 100));
  };
  const QSize s(203, 151);
  // With Unscaled, only the area's corner is used, so a zero-sized area is enough.
  row("own size", s, Noise, Geo(target, {}, QRectF(5, 9, 0, 0), true));
  row("own size, shifted and clipped", s, Blobs, Geo(target, {-40, 13}, QRectF(30, 2, 0, 0), true, QRegion(50, 10, 90, 70)));
  row("own size, both values show", s, Stripes, Geo(target, {3, 4}, QRectF(0, 0, 0, 0), true), red, blue);
  // These rows write true directly instead of going through row's captured flag.
  for (const double z : {37.0, 25.0, 7.0, 50.0, 150.0, 200.0, 333.0, 1001.0})
    QTest::addRow("zoom %g", z) << s << Blobs << clear << blue << Geo(target, {}, zoom(z, s)) << true;
  row("zoom 37, noise", s, Noise, Geo(target, {}, zoom(37, s)));
  row("zoom 333, noise, shifted", s, Noise, Geo(target, {-250, -180}, zoom(333, s)));
  row("stretched unevenly", QSize(123, 77), Stripes, Geo(target, {2, -3}, QRectF(20, 10, 250, 31)));
  row("zoom 150, clipped", s, Blobs, Geo(target, {-30, -20}, zoom(150, s), false, QRegion(60, 40, 111, 97)));
  row("zoom 37, two clip rectangles", s, Noise,
      Geo(target, {}, zoom(37, s), false, QRegion(10, 5, 30, 20) + QRegion(25, 25, 50, 40)));
  row("zoom 200, clip rectangles side by side", s, Stripes,
      Geo(target, {}, zoom(200, s), false, QRegion(10, 5, 30, 80) + QRegion(60, 5, 70, 80) + QRegion(150, 5, 9, 80)));
  row("zoom 150, both values show", s, Noise, Geo(target, {}, zoom(150, s)), red, blue);
  row("zoom 50, partly off the target", s, Blobs, Geo(target, {-60, -40}, QRectF(20, 10, 102, 76)));
  // Spans longer than the painter's runs of 2048 pixels.
  row("zoom 333, wide", QSize(1500, 20), Stripes, Geo(QSize(5200, 70), {}, QRectF(1, 2, 4995, 67)));
  row("zoom 37, wide", QSize(9000, 30), Noise, Geo(QSize(3400, 20), {}, QRectF(0, 0, 3330, 11)));
  // Far from the origin the painter samples in floating point.
  row("zoom 150, far to the right", QSize(20000, 40), Blobs, Geo(target, {-25000, 0}, QRectF(0, 3, 30000, 60)));
  row("zoom 37, far down", QSize(40, 60000), Stripes, Geo(target, {0, -21000}, QRectF(3, 0, 15, 22200)));
  // Mask columns beyond the fixed-point range.
  row("zoom 50, columns beyond 32767", QSize(40000, 3), Noise, Geo(target, {-18000, 0}, QRectF(0, 1, 20000, 2)));
  // 45000 columns into 3150 pixels is 7 percent, so about 14 mask columns fall on each pixel.
  row("zoom 7, columns beyond 32767", QSize(45000, 30), Noise, Geo(QSize(3200, 10), {}, QRectF(0, 0, 3150, 2)));
  row("stretched to its own size", s, Noise, Geo(target, {-3, 2}, QRectF(4, 5, 203, 151)));
  row("zoom 150, opaque target", s, Blobs, Geo(target, {-5, 0}, zoom(150, s), false, {}, false, QImage::Format_RGB32));
  row("own size, opaque target", s, Noise, Geo(target, {}, QRectF(1, 2, 0, 0), true, {}, false, QImage::Format_RGB32));
  // A widget paints only its exposed part: the system clip.
  const QRegion exposed = QRegion(20, 10, 120, 60) + QRegion(150, 90, 100, 80) + QRegion(0, 180, 300, 15);
  row("zoom 150, exposed parts", s, Noise, system(Geo(target, {-4, 3}, zoom(150, s)), exposed));
  row("own size, exposed parts", s, Blobs, system(Geo(target, {}, QRectF(2, 1, 0, 0), true), exposed));
  row("zoom 37, exposed parts and a clip", s, Stripes,
      system(Geo(target, {}, zoom(37, s), false, QRegion(30, 0, 60, 200)), exposed));
  row("zoom 200, exposed parts wider than a run", QSize(1500, 20), Noise,
      system(Geo(QSize(5200, 70), {}, QRectF(1, 2, 3000, 40)), QRegion(700, 0, 4300, 30) + QRegion(0, 40, 2500, 30)));
  // Shifted this far the painter samples in floating point, which a stretch
  // with a long fraction tells from fixed point within one run.
  row("stretched a little, shifted far", QSize(25013, 3), Noise, Geo(QSize(4200, 6), {-12000, 0}, QRectF(0, 1, 24000, 3)));
  // Large parts are blended by several threads.
  row("zoom 200, large", QSize(900, 600), Noise, Geo(QSize(1700, 1150), {-20, -30}, QRectF(0, 0, 1800, 1200)));
  row("own size, large", QSize(1500, 1100), Blobs, Geo(QSize(1400, 1000), {-50, 0}, QRectF(0, 0, 0, 0), true));
  // Cases the painter keeps drawing itself.
  direct = false;
  row("area of negative width", s, Noise, Geo(target, {}, QRectF(100, 10, -30, 50)));
  row("area of negative height", s, Blobs, Geo(target, {}, QRectF(10, 150, 30, -50)));
  row("zoom 37, straight-alpha target", s, Noise,
      Geo(target, {}, zoom(37, s), false, {}, false, QImage::Format_ARGB32));
  row("own size, straight-alpha target", s, Blobs,
      Geo(target, {}, QRectF(3, 1, 0, 0), true, {}, false, QImage::Format_ARGB32));
  row("zoom 37, painter scaled by 1.5", s, Noise,
      Geo(target, {-7, 3}, zoom(37, s), false, {}, false, QImage::Format_ARGB32_Premultiplied, 1.5));
  row("own size, painter scaled by 2", s, Blobs,
      Geo(target, {}, QRectF(3, 1, 0, 0), true, {}, false, QImage::Format_RGB32, 2));
  row("one-pixel mask stretched", QSize(1, 1), Blobs, Geo(target, {}, QRectF(4, 4, 50, 40)), 0, red);
  row("antialiased painter", s, Noise, Geo(target, {}, zoom(150, s), false, {}, true));
  // The area's corner and width are not whole pixels.
  row("fractional area", s, Noise, Geo(target, {}, QRectF(3.5, 2.25, 80.5, 60)));
}

void TestMaskPaint::likeThe32BitForm() {
  QFETCH(QSize, size);
  QFETCH(TPattern, pattern);
  QFETCH(QRgb, off);
  QFETCH(QRgb, on);
  QFETCH(TGeometry, geometry);
  QFETCH(bool, direct);
  // The seed is the mask width, so rows with the same size and pattern draw the same mask.
  const QImage mono = MonoMask(size, pattern, off, on, static_cast<unsigned>(size.width()));
  const QImage argb = MaskToArgb(mono);
  QCOMPARE(argb.format(), QImage::Format_ARGB32);
  // The reference is the painter drawing the 32-bit form, and drawing the mono mask must give
  // exactly these pixels.
  const QImage expected = Draw(argb, geometry);
  QCOMPARE(Draw(mono, geometry), expected);
  // The blend alone: used exactly where expected, and then the whole drawing.
  bool blended = false;
  // The blend is called on its own on a fresh backdrop; blended records whether it handled the
  // drawing.
  const QImage alone =
      Paint(geometry, [&](QPainter& p) { blended = BlendMonoMask(p, mono, geometry.Area, geometry.Unscaled); });
  QCOMPARE(blended, direct);
  // When it blends, its result must match the whole reference on its own, with no painter drawing
  // added.
  if (blended) QCOMPARE(alone, expected);
}

// Small masks at random scales, offsets and clips: the edge columns and rows
// are where rounding would show.
void TestMaskPaint::randomGeometries() {
  // A fixed seed, so a reported case number always names the same geometry.
  std::mt19937 rng(20240611);
  // Picks an integer in [lo, hi], both ends included; pick(1, 70), for example, gives 1..70.
  auto pick = [&](int lo, int hi) { return lo + static_cast<int>(rng() % static_cast<unsigned>(hi - lo + 1)); };
  for (int i = 0; i < 400; ++i) {
    const QSize size(pick(1, 70), pick(1, 50));
    const TPattern pattern = static_cast<TPattern>(pick(0, 2));
    // Every seventh case also draws the off pixels in translucent green; the on colour's alpha is
    // random from 1 to 255.
    const QImage mono = MonoMask(size, pattern, i % 7 == 0 ? qRgba(9, 200, 9, 60) : 0, qRgba(200, 30, 90, pick(1, 255)),
                                 static_cast<unsigned>(i));
    // The defaults apply: premultiplied target, scale 1, no antialiasing and no system clip.
    TGeometry g;
    g.Target = QSize(pick(20, 160), pick(20, 120));
    g.Shift = QPoint(pick(-60, 30), pick(-60, 30));
    // The corner may be negative, putting part of the mask outside the target.
    g.Area = QRectF(pick(-20, 60), pick(-20, 60), pick(1, 220), pick(1, 160));
    g.Unscaled = i % 5 == 0;
    // Every third case gets a clip, and pick may give it a width or height of 0.
    if (i % 3 == 0) g.Clip = QRegion(pick(-10, 60), pick(-10, 60), pick(0, 120), pick(0, 90));
    // Only cases divisible by 33 meet both conditions; they get a clip made of two rectangles.
    if (i % 11 == 0 && g.Clip) *g.Clip += QRegion(pick(0, 100), pick(0, 80), pick(1, 50), pick(1, 50));
    // Cases with i % 4 == 1 draw onto an opaque RGB32 target.
    if (i % 4 == 1) g.Format = QImage::Format_RGB32;
    // Compares only DrawMask on the two forms; BlendMonoMask is not called directly here.
    const QImage a = Draw(mono, g), b = Draw(MaskToArgb(mono), g);
    // The message names the case index, mask size, area and shift. The clip and format follow from
    // the index and the seeded sequence.
    if (a != b)
      QFAIL(qPrintable(QStringLiteral("case %1: mask %2x%3 into (%4,%5 %6x%7), shift (%8,%9)")
                           .arg(i)
                           .arg(size.width())
                           .arg(size.height())
                           .arg(g.Area.x())
                           .arg(g.Area.y())
                           .arg(g.Area.width())
                           .arg(g.Area.height())
                           .arg(g.Shift.x())
                           .arg(g.Shift.y())));
  }
}

QTEST_MAIN(TestMaskPaint)
#include "test_maskpaint.moc"
