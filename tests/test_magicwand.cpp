/*
 * Checks MagicWand::Fill against a slow queue flood fill, then checks how TKvoImage keeps wand and
 * brush records with their mask slots. RunFill and CompareWithReference give the two fills the
 * same seed colour and fill colour, so count, box and mask can be compared directly. The pictures
 * are built to be hard for a fill: an H-tree, stacked combs, a serpentine, percolation noise, and
 * regions beyond column or row 99,999. The TKvoImage tests add a wand record, then re-fill it,
 * recolour it, convert it to a brush, or restore its mask from a record with no mask (y2 -1)
 * through CheckWands, checking the mask slots and the measure each time.
 */
#include "brushfile.h"
#include "kvoimage.h"
#include "magicwand.h"
#include "testsupport.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <deque>

namespace {

// A plain reference fill: a queue of pixels, each examining its four
// neighbours, the seed taken only through a neighbour. Slow and obvious.
struct TReference {
  // Full picture size for an inverse fill; otherwise cropped to the region's box.
  QImage Mask;
  // MinP starts at (99999, 99999), which the tests expect back from a failed fill; the min and max
  // below narrow the box with each pixel taken.
  QPoint MinP{99999, 99999}, MaxP{0, 0};
  int Count = 0;
  // Set only when at least one pixel, the seed included, was taken.
  bool Ok = false;
};

// A breadth-first fill where the seed is never marked at the start: it is counted only when a
// neighbour that matches reaches back to it. A pixel with no matching neighbour therefore gives
// Count 0 and Ok false, which is how lonePixelFails expects Fill to behave.
TReference ReferenceFill(const QImage& pic, int X, int Y, QRgb fill, QRgb seed, int tol, bool inverse) {
  TReference r;
  const int w = pic.width(), h = pic.height();
  // A seed outside the picture returns the default record: Ok false, Count 0, MinP (99999, 99999)
  // and a null mask.
  if (X < 0 || Y < 0 || X >= w || Y >= h) return r;
  // One flag per pixel at y * w + x; the size is computed in std::size_t, so large pictures do not
  // overflow int.
  std::vector<char> taken(static_cast<std::size_t>(w) * h, 0);
  // Compares with the seed colour passed in, one channel at a time, bounds included, and never
  // looks at alpha. With seed red 100 and tol 10, red 110 matches and red 111 does not.
  auto near = [&](QRgb p) {
    return std::abs(qRed(p) - qRed(seed)) <= tol && std::abs(qGreen(p) - qGreen(seed)) <= tol &&
           std::abs(qBlue(p) - qBlue(seed)) <= tol;
  };
  std::deque<QPoint> queue{QPoint(X, Y)};
  while (!queue.empty()) {
    const QPoint p = queue.front();
    queue.pop_front();
    for (const QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
      const QPoint q = p + d;
      if (q.x() < 0 || q.y() < 0 || q.x() >= w || q.y() >= h) continue;
      char& t = taken[static_cast<std::size_t>(q.y()) * w + q.x()];
      // A taken pixel is never queued again, so each pixel is counted at most once.
      if (t || !near(pic.pixel(q))) continue;
      t = 1;
      ++r.Count;
      r.MinP = QPoint(std::min(r.MinP.x(), q.x()), std::min(r.MinP.y(), q.y()));
      r.MaxP = QPoint(std::max(r.MaxP.x(), q.x()), std::max(r.MaxP.y(), q.y()));
      queue.push_back(q);
    }
  }
  // Nothing reached: Ok stays false and the mask stays null.
  if (r.Count == 0) return r;
  r.Ok = true;
  if (inverse) {
    r.Mask = SolidImage(w, h, fill);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (taken[static_cast<std::size_t>(y) * w + x]) r.Mask.setPixel(x, y, 0);
    // Inverse count is the rest of the picture: 6 x 5 with a region of 3 gives 27. MaxP is left at
    // the region's corner.
    r.Count = w * h - r.Count;
    r.MinP = QPoint(0, 0);
  } else {
    // The mask is the region's box: x from 3 to 6 gives a width of 6 - 3 + 1 = 4, and region
    // pixels land at their offset from MinP.
    r.Mask = SolidImage(r.MaxP.x() - r.MinP.x() + 1, r.MaxP.y() - r.MinP.y() + 1, 0);
    for (int y = r.MinP.y(); y <= r.MaxP.y(); ++y)
      for (int x = r.MinP.x(); x <= r.MaxP.x(); ++x)
        if (taken[static_cast<std::size_t>(y) * w + x]) r.Mask.setPixel(x - r.MinP.x(), y - r.MinP.y(), fill);
  }
  return r;
}

struct TFillResult {
  bool Ok = false;
  QImage Mask;
  QPoint MinP, MaxP;
  // Starts at -1 so a test can tell it from the 0 that a failed Fill reports.
  int Count = -1;
};

// The seed colour comes from the picture when the seed is inside it, and is opaque black
// otherwise. It is forced opaque before Fill sees it. The default fill is half-alpha red
// (0x80FF0000), which the mask checks compare against.
TFillResult RunFill(const QImage& pic, int x, int y, int tol, bool inverse = false, QRgb fill = 0x80FF0000) {
  TFillResult r;
  const QRgb seed = (x >= 0 && y >= 0 && x < pic.width() && y < pic.height()) ? pic.pixel(x, y) : 0xFF000000;
  r.Ok = MagicWand::Fill(pic, r.Mask, x, y, fill, seed | 0xFF000000, tol, r.MinP, r.MaxP, r.Count, inverse);
  return r;
}

// Runs both fills on the same input and compares them. MaxP and the mask are checked only for a
// successful fill. Fill's mask goes through MaskToArgb before it is compared with the reference
// mask.
void CompareWithReference(const QImage& pic, int x, int y, int tol, bool inverse) {
  const QRgb seed = pic.pixel(x, y) | 0xFF000000;
  const TReference want = ReferenceFill(pic, x, y, 0x80FF0000, seed, tol, inverse);
  const TFillResult got = RunFill(pic, x, y, tol, inverse);
  QCOMPARE(got.Ok, want.Ok);
  QCOMPARE(got.Count, want.Count);
  QCOMPARE(got.MinP, want.MinP);
  if (!want.Ok) return;
  QCOMPARE(got.MaxP, want.MaxP);
  QCOMPARE(MaskToArgb(got.Mask), want.Mask);
}

// Black one-pixel H-tree lines on white.
void DrawHTree(QImage& img, int cx, int cy, int half) {
  // Each level draws a bar at cy and two uprights at cx ± half, then four trees at the upright
  // ends with half halved. From half 511 the arms add up to 1013, so a tree centred at 1022 spans
  // 9 to 2035 and fits in 2045. Every line meets its parent, so all black pixels are connected.
  if (half < 1) return;
  for (int x = cx - half; x <= cx + half; ++x) img.setPixel(x, cy, 0xFF000000);
  for (int y = cy - half; y <= cy + half; ++y) {
    img.setPixel(cx - half, y, 0xFF000000);
    img.setPixel(cx + half, y, 0xFF000000);
  }
  for (int sx : {-1, 1})
    for (int sy : {-1, 1}) DrawHTree(img, cx + sx * half, cy + sy * half, half / 2);
}

// Field use as the tests read it: x1, y1 seed, x2 tolerance, color, linewidth opacity.
Tmeasurement WandRecord(int x, int y, int tol, TColor color = 0x0000FF, int opacity = 128) {
  Tmeasurement m;
  m.kind = mkMagicWand;
  m.x1 = x;
  m.y1 = y;
  m.x2 = tol;
  m.color = color;
  m.linewidth = opacity;
  return m;
}

// One-pixel combs stacked upwards, W x 3 Combs: from the bottom, each comb
// is a black row with black teeth in every other column two rows tall, up to
// the next comb. A fill keeps thousands of teeth waiting at once.
QImage Combs(int W, int Combs) {
  // Row y is black when (h - 1 - y) % 3 == 0 (a comb back, counting from the bottom row) or when x
  // is even (a tooth). Odd columns in the other rows leave white pockets two pixels tall. With W
  // 1001 each comb has 501 teeth.
  const int h = 3 * Combs;
  QImage pic = SolidImage(W, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < W; ++x)
      if ((h - 1 - y) % 3 == 0 || x % 2 == 0) pic.setPixel(x, y, 0xFF000000);
  return pic;
}

// Random greys: with a tolerance that takes about six pixels in ten, regions
// are just above the percolation threshold, with ragged holes and outlines.
QImage Percolation(int W, int H, quint32 Seed) {
  // Both grey level and alpha are random, so a fill that looked at alpha would break. With
  // tolerance 80 a seed grey near the middle accepts up to 161 of 256 levels, about 0.63.
  QRandomGenerator rng(Seed);
  QImage pic(W, H, QImage::Format_ARGB32);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const int v = static_cast<int>(rng.bounded(256));
      pic.setPixel(x, y, qRgba(v, v, v, static_cast<int>(rng.bounded(256))));
    }
  return pic;
}

// 3 x 3 of distinct colours.
QImage Distinct3x3() {
  // Red steps by 40 across and green by 40 down, so with a tolerance below 40 no pixel matches a
  // neighbour.
  QImage img(3, 3, QImage::Format_ARGB32);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) img.setPixel(x, y, qRgb(40 * x + 1, 40 * y + 1, 200));
  return img;
}

}  // namespace

class TestMagicWand : public QObject {
  Q_OBJECT
 private slots:
  void init() { TempFiles.clear(); }
  void lonePixelFails();
  void twoEqualNeighbours();
  void toleranceInclusiveAlphaIgnored_data();
  void toleranceInclusiveAlphaIgnored();
  void regionsAtRightAndBottomEdges();
  void inverseFill();
  void seedOutsideFails_data();
  void seedOutsideFails();
  void hTreeFillsCompletely();
  void matchesReferenceOnRandomPictures();
  void manyPendingSpansStayCorrect();
  void earlierFillsLeaveNoMarks();
  void hardPicturesMatchQueueFill_data();
  void hardPicturesMatchQueueFill();
  void selectionBoxBeyond99999_data();
  void selectionBoxBeyond99999();
  void addWandMeasure();
  void failedRefillLeavesEmptyMask();
  void changeWandColor();
  void convertWandToBrush();
  void measureSelection();
  void checkWandsRestoresMasks();
  void checkWandsBrushFileProblems();
};

// At tolerance 0 the centre pixel has no equal neighbour. The wand record built from it adds
// neither a mask nor a measurement.
void TestMagicWand::lonePixelFails() {
  const QImage pic = Distinct3x3();
  const TFillResult r = RunFill(pic, 1, 1, 0);
  QVERIFY(!r.Ok);
  QCOMPARE(r.Count, 0);
  QCOMPARE(r.MinP, QPoint(99999, 99999));

  TKvoImage c;
  c.SetPicture(pic);
  Tmeasurement m = WandRecord(1, 1, 0);
  QVERIFY(!c.AddWandMeasure(m, false, true));
  QCOMPARE(c.MaskCount(), 0);
  QCOMPARE(c.NMeasurements(), 0);
}

void TestMagicWand::twoEqualNeighbours() {
  QImage pic = Distinct3x3();
  // Copying the centre colour to its right neighbour makes a region of 2, cropped to a 2 x 1 mask
  // at (1, 1).
  pic.setPixel(2, 1, pic.pixel(1, 1));
  const TFillResult r = RunFill(pic, 1, 1, 0);
  QVERIFY(r.Ok);
  QCOMPARE(r.Count, 2);
  QCOMPARE(r.Mask.size(), QSize(2, 1));
  QCOMPARE(r.MinP, QPoint(1, 1));
  QCOMPARE(r.Mask.pixel(0, 0), 0x80FF0000u);
  QCOMPARE(r.Mask.pixel(1, 0), 0x80FF0000u);
}

void TestMagicWand::toleranceInclusiveAlphaIgnored_data() {
  QTest::addColumn<QRgb>("other");
  QTest::addColumn<int>("tolerance");
  QTest::addColumn<int>("count");
  // Seed is (100, 100, 100).
  QTest::newRow("red at bound") << qRgb(110, 100, 100) << 10 << 2;
  QTest::newRow("red beyond") << qRgb(111, 100, 100) << 10 << 0;
  QTest::newRow("green below bound") << qRgb(100, 90, 100) << 10 << 2;
  // 100 - 89 = 11, one above the tolerance.
  QTest::newRow("blue below beyond") << qRgb(100, 100, 89) << 10 << 0;
  QTest::newRow("all at bound") << qRgb(90, 110, 90) << 10 << 2;
  QTest::newRow("alpha differs") << qRgba(100, 100, 100, 0) << 0 << 2;
  QTest::newRow("tolerance 255") << qRgb(0, 255, 0) << 255 << 3;
}

void TestMagicWand::toleranceInclusiveAlphaIgnored() {
  QFETCH(QRgb, other);
  QFETCH(int, tolerance);
  QFETCH(int, count);
  QImage pic = SolidImage(3, 1, qRgb(250, 0, 0));
  pic.setPixel(0, 0, qRgba(100, 100, 100, 40));  // the seed's alpha plays no part either
  pic.setPixel(1, 0, other);
  const TFillResult r = RunFill(pic, 0, 0, tolerance);
  QCOMPARE(r.Ok, count > 0);
  QCOMPARE(r.Count, count);
}

// 4 white pixels in the right column plus 4 in the bottom row gives 8. This L spans the whole 5 x
// 4 picture, while interior pixel (3, 2) stays unselected. The colours qRgb(x*10, y*10, 0) are all
// distinct from each other and from white.
void TestMagicWand::regionsAtRightAndBottomEdges() {
  // Right column and bottom row white, the rest of distinct dark colours.
  QImage pic(5, 4, QImage::Format_ARGB32);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) pic.setPixel(x, y, (x == 4 || y == 3) ? 0xFFFFFFFF : qRgb(x * 10, y * 10, 0));
  const TFillResult r = RunFill(pic, 4, 0, 0);
  QVERIFY(r.Ok);
  QCOMPARE(r.Count, 8);
  QCOMPARE(r.MinP, QPoint(0, 0));
  QCOMPARE(r.MaxP, QPoint(4, 3));
  QCOMPARE(r.Mask.size(), QSize(5, 4));
  for (int y = 0; y < 4; ++y) QCOMPARE(qAlpha(r.Mask.pixel(4, y)), 0x80);
  for (int x = 0; x < 5; ++x) QCOMPARE(qAlpha(r.Mask.pixel(x, 3)), 0x80);
  QCOMPARE(qAlpha(r.Mask.pixel(3, 2)), 0);
}

void TestMagicWand::inverseFill() {
  QImage pic = SolidImage(6, 5, 0xFF000000);
  for (int x = 1; x <= 3; ++x) pic.setPixel(x, 2, 0xFFFFFFFF);  // region of 3
  // The three white pixels are cleared to 0 in a full-size mask; every other pixel takes exactly
  // the given fill colour, and the count is 30 - 3.
  const TFillResult r = RunFill(pic, 2, 2, 0, true, 0x40112233);
  QVERIFY(r.Ok);
  QCOMPARE(r.Count, 6 * 5 - 3);
  QCOMPARE(r.MinP, QPoint(0, 0));
  QCOMPARE(r.Mask.size(), pic.size());
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x) QCOMPARE(r.Mask.pixel(x, y), (y == 2 && x >= 1 && x <= 3) ? 0u : 0x40112233u);
}

// Rows just past each edge of the 7 x 5 picture, and negative seeds.
void TestMagicWand::seedOutsideFails_data() {
  QTest::addColumn<QPoint>("seed");
  QTest::newRow("(W, y)") << QPoint(7, 2);
  QTest::newRow("(x, H)") << QPoint(2, 5);
  QTest::newRow("(-5, -5)") << QPoint(-5, -5);
  QTest::newRow("(-1, 0)") << QPoint(-1, 0);
}

void TestMagicWand::seedOutsideFails() {
  QFETCH(QPoint, seed);
  const QImage pic = SolidImage(7, 5);
  QImage mask;
  QPoint lo, hi;
  int count = -1;
  // Tolerance 255 would take the whole picture from any seed inside it, so the failure comes from
  // the position alone. Count is set to 0 and the mask stays null.
  QVERIFY(!MagicWand::Fill(pic, mask, seed.x(), seed.y(), 0xFFFF0000, 0xFFFFFFFF, 255, lo, hi, count, false));
  QCOMPARE(count, 0);
  QVERIFY(mask.isNull());

  // A record with such a seed is a failed fill too, new or re-filled.
  TKvoImage c;
  c.SetPicture(pic);
  Tmeasurement m = WandRecord(seed.x(), seed.y(), 255);
  QVERIFY(!c.AddWandMeasure(m, false, true));
  QCOMPARE(c.MaskCount(), 0);
  // Pointing y2 at an existing slot holding the picture gives the re-fill case; after the failure
  // that slot has no selected pixel.
  m.y2 = c.AddMask(pic);
  QVERIFY(!c.AddWandMeasure(m, true, false));
  QCOMPARE(CountSelected(*c.MaskAt(m.y2)), 0);
}

void TestMagicWand::hTreeFillsCompletely() {
  QImage pic = SolidImage(2045, 2045);
  DrawHTree(pic, 1022, 1022, 511);
  int lines = 0;
  for (int y = 0; y < pic.height(); ++y)
    for (int x = 0; x < pic.width(); ++x) lines += pic.pixel(x, y) == 0xFF000000;
  // The seed is the tree's centre, on its first bar, so the fill must reach every black pixel
  // counted above.
  const TFillResult r = RunFill(pic, 1022, 1022, 0);
  QVERIFY(r.Ok);
  QCOMPARE(r.Count, lines);
  QCOMPARE(CountSelected(r.Mask), lines);
}

void TestMagicWand::matchesReferenceOnRandomPictures() {
  // A fixed seed makes every round repeatable. Colours are spaced 30 apart in red, so tolerances 0
  // and 20 take only equal colours, while 40 also joins neighbouring colours.
  QRandomGenerator rng(20261212);
  for (int round = 0; round < 300; ++round) {
    const int w = 1 + rng.bounded(40), h = 1 + rng.bounded(30);
    const int colours = 2 + rng.bounded(4);
    QImage pic(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const int v = static_cast<int>(rng.bounded(colours)) * 30;
        pic.setPixel(x, y, qRgba(v, 255 - v, v / 2, static_cast<int>(rng.bounded(256))));
      }
    const int tol = static_cast<int>(rng.bounded(3)) * 20;
    const int x = rng.bounded(w), y = rng.bounded(h);
    const bool inverse = rng.bounded(2) == 1;
    CompareWithReference(pic, x, y, tol, inverse);
    // Stops at the first failing round and prints its size, seed and tolerance.
    if (QTest::currentTestFailed()) {
      qWarning("round %d: %dx%d seed (%d,%d) tol %d", round, w, h, x, y, tol);
      return;
    }
  }
}

// A fill clears only the marks it reaches; the memory it gets may hold an
// earlier fill's marks. Each round first takes a whole picture, then fills
// one of the same size whose regions reach out left and right row by row
// (diagonal bands and combs), so that every stale mark would show.
void TestMagicWand::earlierFillsLeaveNoMarks() {
  QRandomGenerator rng(77);
  for (int round = 0; round < 60; ++round) {
    const int w = 64 + rng.bounded(300), h = 20 + rng.bounded(100);
    // Fills a whole solid picture of the same size first, so every pixel of that fill is marked
    // before the real picture is filled.
    RunFill(SolidImage(w, h), w / 2, h / 2, 0);
    QImage pic = SolidImage(w, h);
    const int period = 3 + rng.bounded(9);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Diagonal bands whose direction flips with the round's parity. Adding 4 * h keeps the
        // left side of % non-negative when y is subtracted.
        const bool band = (x + (round % 2 ? y : -y) + 4 * h) % period == 0;
        // Vertical teeth every period + 2 columns, broken on each seventh row; 3 % of pixels are
        // also blackened at random.
        const bool tooth = y % 7 != 0 && x % (period + 2) == 0;
        if (band || tooth || rng.bounded(100) < 3) pic.setPixel(x, y, 0xFF000000);
      }
    const int x = rng.bounded(w), y = rng.bounded(h);
    CompareWithReference(pic, x, y, 0, false);
    if (QTest::currentTestFailed()) {
      qWarning("round %d: %dx%d seed (%d,%d)", round, w, h, x, y);
      return;
    }
  }
}

void TestMagicWand::manyPendingSpansStayCorrect() {
  // A comb: one long top row with thousands of teeth below it, then a
  // serpentine: tens of thousands of runs wait at once.
  const int w = 40001, h = 12;
  QImage pic = SolidImage(w, h);
  for (int x = 0; x < w; ++x) pic.setPixel(x, 0, 0xFF000000);
  for (int y = 1; y < 6; ++y)
    for (int x = 0; x < w; x += 2) pic.setPixel(x, y, 0xFF000000);
  for (int y = 6; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if ((y % 2 == 0) || (x == ((y / 2) % 2 ? 0 : w - 1))) pic.setPixel(x, y, 0xFF000000);
  for (int x = 0; x < w; x += 2) pic.setPixel(x, 6, 0xFF000000);
  CompareWithReference(pic, 0, 0, 0, false);
  // The inverse run starts from column 20000, which is even and on the black top row.
  CompareWithReference(pic, w / 2, 0, 0, true);
}

void TestMagicWand::hardPicturesMatchQueueFill_data() {
  QTest::addColumn<QImage>("pic");
  QTest::addColumn<QPoint>("seed");
  QTest::addColumn<int>("tol");
  QTest::addColumn<bool>("inverse");
  // 1001 x 450. The bottom row is a comb back. (0, 0) is a tooth because 449 % 3 != 0 and x is
  // even. (1, 1) is white in a two-pixel pocket closed off by the comb at row 2.
  const QImage combs = Combs(1001, 150);
  QTest::newRow("combs from the bottom") << combs << QPoint(500, combs.height() - 1) << 0 << false;
  QTest::newRow("combs from a top tooth, inverse") << combs << QPoint(0, 0) << 0 << true;
  QTest::newRow("combs, the white between teeth") << combs << QPoint(1, 1) << 0 << false;
  // Four seeds at tolerance 80, each filled plain and inverse. Tolerance 30 accepts at most 61 of
  // 256 levels, which gives small separate regions.
  const QImage perc = Percolation(301, 203, 41);
  for (const QPoint seed : {QPoint(150, 100), QPoint(0, 0), QPoint(300, 202), QPoint(7, 150)}) {
    const QByteArray name = "percolation at " + QByteArray::number(seed.x()) + "," + QByteArray::number(seed.y());
    QTest::newRow(name.constData()) << perc << seed << 80 << false;
    QTest::newRow((name + ", inverse").constData()) << perc << seed << 80 << true;
  }
  QTest::newRow("percolation, low tolerance") << perc << QPoint(150, 100) << 30 << false;
}

// The pictures that defeat simple scan-line fills: the same mask, count and
// box as the plain queue fill.
void TestMagicWand::hardPicturesMatchQueueFill() {
  QFETCH(QImage, pic);
  QFETCH(QPoint, seed);
  QFETCH(int, tol);
  QFETCH(bool, inverse);
  CompareWithReference(pic, seed.x(), seed.y(), tol, inverse);
}

void TestMagicWand::selectionBoxBeyond99999_data() {
  QTest::addColumn<QSize>("size");
  QTest::addColumn<QRect>("region");
  QTest::addColumn<QPoint>("lone");  // a pixel unlike its neighbours
  // Region x from 100010 to 100039, rows 1 and 2. The lone pixel lies outside it, in the white
  // background.
  QTest::newRow("wide") << QSize(100050, 3) << QRect(100010, 1, 30, 2) << QPoint(100045, 0);
  QTest::newRow("tall") << QSize(3, 100050) << QRect(0, 100010, 2, 30) << QPoint(2, 100045);
}

// A region beyond column or row 99,999 of a very wide or tall picture is
// cropped to its own box, by the wand and by a brush shrinking; a fill that
// fails there still reports (99999, 99999).
void TestMagicWand::selectionBoxBeyond99999() {
  QFETCH(QSize, size);
  QFETCH(QRect, region);
  QImage pic = SolidImage(size.width(), size.height());
  for (int y = region.top(); y <= region.bottom(); ++y)
    for (int x = region.left(); x <= region.right(); ++x) pic.setPixel(x, y, 0xFF000000);
  // The seed is one pixel in from the region's corner, inside it for both rows.
  const TFillResult r = RunFill(pic, region.x() + 1, region.y() + 1, 0);
  QVERIFY(r.Ok);
  // MinP must come out at the region's corner, above the 99999 that a failed fill reports.
  QCOMPARE(r.MinP, region.topLeft());
  QCOMPARE(r.MaxP, region.bottomRight());
  QCOMPARE(r.Mask.size(), region.size());
  QCOMPARE(r.Count, region.width() * region.height());

  QFETCH(QPoint, lone);
  // A colour unlike its white neighbours, so a tolerance-0 fill from it fails.
  pic.setPixel(lone, 0xFF123456);
  const TFillResult failed = RunFill(pic, lone.x(), lone.y(), 0);
  QVERIFY(!failed.Ok);
  QCOMPARE(failed.MinP, QPoint(99999, 99999));

  TKvoImage c;
  c.SetPicture(pic);
  const int b = c.AddBrush(region.x(), region.y());
  c.EditBrush(region.x(), region.y(), b, 1, false, false);
  c.EditBrush(region.right(), region.bottom(), b, 1, false, false);
  // Two single-pixel strokes at opposite corners; shrinking crops the mask to their box and keeps
  // 2 selected pixels.
  c.ShrinkBrush(b);
  const Tmeasurement& m = c.Measurements()[static_cast<std::size_t>(b)];
  QCOMPARE(QPoint(m.x3, m.y3), region.topLeft());
  QCOMPARE(c.MaskAt(m.y2)->size(), region.size());
  QCOMPARE(CountSelected(*c.MaskAt(m.y2)), 2);
}

void TestMagicWand::addWandMeasure() {
  QImage pic = SolidImage(10, 8, 0xFF000000);
  for (int y = 2; y <= 4; ++y)
    for (int x = 3; x <= 6; ++x) pic.setPixel(x, y, 0xFF808080);
  TKvoImage c;
  c.SetPicture(pic);
  // Takes slot 0, so the wand's mask must go to slot 1.
  c.AddMask(QImage());  // slot 0 is someone else's
  Tmeasurement m = WandRecord(4, 3, 5, 0x00FF00, 200);
  // Grey region x 3 to 6 by y 2 to 4 gives 4 x 3 = 12 pixels. Every black neighbour differs from
  // the seed by 128, far above tolerance 5.
  QVERIFY(c.AddWandMeasure(m, false, true));
  QCOMPARE(c.NMeasurements(), 1);
  const Tmeasurement& s = c.Measurements()[0];
  QCOMPARE(s.y2, 1);
  QCOMPARE(QPoint(s.x3, s.y3), QPoint(3, 2));
  QCOMPARE(s.options, 0);
  QCOMPARE(s.measure, 12.0L);
  QCOMPARE(c.MaskAt(1)->size(), QSize(4, 3));
  // Colour 0x00FF00 shows as green, with the record's opacity 200 as alpha.
  QCOMPARE(c.MaskAt(1)->pixel(0, 0), qRgba(0, 0xFF, 0, 200));

  // Re-filled inverse through the toolbar path, in its own slot.
  c.SetOpacity(60);
  // Re-filled inverse: the count is the 80 pixels of the picture minus 12. The mask takes the
  // opacity set on the image (60), and TColor 0x0000FF shows as red 0xFF, so red is held in the
  // low byte.
  QVERIFY(c.ChangeWandMeasure(0, true, 5, 0x0000FF));
  const Tmeasurement& t = c.Measurements()[0];
  QCOMPARE(t.y2, 1);
  QCOMPARE(t.options, 1);
  QCOMPARE(t.measure, 80.0L - 12);
  QCOMPARE(QPoint(t.x3, t.y3), QPoint(0, 0));
  QCOMPARE(t.linewidth, 60);
  QCOMPARE(c.MaskAt(1)->size(), pic.size());
  QCOMPARE(c.MaskAt(1)->pixel(0, 0), qRgba(0xFF, 0, 0, 60));
  // The re-fill reuses slot 1 rather than adding a mask.
  QCOMPARE(c.MaskCount(), 2);

  // Slot out of range: nothing happens.
  Tmeasurement stray = WandRecord(4, 3, 5);
  stray.y2 = 9;
  // y2 9 names no slot: the call returns false and adds no mask.
  QVERIFY(!c.AddWandMeasure(stray, false, false));
  QCOMPARE(c.MaskCount(), 2);
}

void TestMagicWand::failedRefillLeavesEmptyMask() {
  const QImage pic = Distinct3x3();
  TKvoImage c;
  c.SetPicture(pic);
  Tmeasurement m = WandRecord(1, 1, 255);
  // Tolerance 255 takes all nine pixels; the re-fill at tolerance 0 from the isolated centre then
  // fails.
  QVERIFY(c.AddWandMeasure(m, false, true));
  QVERIFY(!c.ChangeWandMeasure(0, false, 0, 0x0000FF));
  const Tmeasurement& r = c.Measurements()[0];
  QCOMPARE(r.measure, 0.0L);
  const QImage* mask = c.MaskAt(r.y2);
  QVERIFY(mask);
  QCOMPARE(CountSelected(*mask), 0);
  // The failed re-fill leaves a mask with nothing selected, not a copy of the picture.
  QVERIFY(mask->size() != pic.size() || *mask != pic);
  // The record keeps its mask, so restoring does not fill it again.
  QVERIFY(!c.CheckWands());
}

void TestMagicWand::changeWandColor() {
  TKvoImage c;
  c.SetPicture(SolidImage(4, 4));
  c.SetWandColor(0x0000FF);
  c.SetOpacity(100);
  Tmeasurement m = WandRecord(0, 0, 0, 0x0000FF, 100);
  QVERIFY(c.AddWandMeasure(m, false, true));
  // Tolerance 0 on a solid picture selects everything, so every mask pixel except (0, 0) is
  // selected.
  QImage* mask = c.MaskAt(0);
  mask->setPixel(0, 0, 0);  // one unselected pixel must stay so
  const QImage before = *mask;

  // Same colour and opacity: the mask must be left exactly as it was.
  c.ChangeWandColor(0);  // same colour and opacity
  QCOMPARE(*c.MaskAt(0), before);

  c.SetWandColor(0x00FF00);
  c.SetOpacity(30);
  c.ChangeWandColor(0);
  // Selected pixels take the new colour and opacity, while the cleared pixel (0, 0) stays 0.
  QCOMPARE(c.MaskAt(0)->pixel(1, 0), qRgba(0, 0xFF, 0, 30));
  QCOMPARE(c.MaskAt(0)->pixel(0, 0), 0u);
  QCOMPARE(c.Measurements()[0].color, TColor(0x00FF00));
  QCOMPARE(c.Measurements()[0].linewidth, 30);

  // Records without a mask, or out of range, are left alone.
  Tmeasurement bare = WandRecord(0, 0, 0);
  // y2 5 names no mask, so index 1 is skipped; index 7 is beyond the records.
  bare.y2 = 5;
  c.AddMeasurement(bare);
  c.ChangeWandColor(1);
  c.ChangeWandColor(7);
  QCOMPARE(c.Measurements()[1].color, TColor(0x0000FF));
}

void TestMagicWand::convertWandToBrush() {
  QTemporaryDir dir;
  QImage pic = SolidImage(8, 6, 0xFF000000);
  for (int x = 2; x <= 5; ++x) pic.setPixel(x, 3, 0xFFFFFFFF);
  TKvoImage c;
  c.SetPicture(pic);
  c.SetLoaded(true);
  c.SetFileName(dir.filePath(QStringLiteral("photo.png")));
  Tmeasurement brush;
  brush.kind = mkBrush;
  brush.x2 = 1;
  // An existing brush numbered 1 with its own mask slot; creating brush file 2 on disk means the
  // conversion must pass over number 2 as well.
  brush.y2 = c.AddMask(SolidImage(8, 6, 0));
  brush.options = 1;
  c.AddMeasurement(brush);
  QFile f(c.GetBrushFile(2));
  QVERIFY(f.open(QIODevice::WriteOnly));  // brush file 2 is taken on disk
  f.close();

  c.SetUndo();
  Tmeasurement m = WandRecord(3, 3, 0);
  QVERIFY(c.AddWandMeasure(m, false, true));
  QVERIFY(c.CanUndo());
  c.ConvertWandToBrush(0);  // not a wand: nothing
  QCOMPARE(c.Measurements()[0].x2, 1);
  c.ConvertWandToBrush(1);
  const Tmeasurement& r = c.Measurements()[1];
  QCOMPARE(r.kind, int(mkBrush));
  QCOMPARE(r.options, 1);
  QCOMPARE(QPoint(r.x3, r.y3), QPoint(0, 0));
  // The converted brush gets number 3, the first one not used by a record or by a file.
  QCOMPARE(r.x2, 3);
  // The white run x 2 to 5 gives 4 pixels, now in a full-size mask placed at (0, 0).
  QCOMPARE(r.measure, 4.0L);
  const QImage* mask = c.MaskAt(r.y2);
  QCOMPARE(mask->size(), pic.size());
  for (int x = 0; x < 8; ++x) QCOMPARE(qAlpha(mask->pixel(x, 3)) != 0, x >= 2 && x <= 5);
  QCOMPARE(CountSelected(*mask), 4);
  // Convert has no undo.
  QVERIFY(!c.CanUndo());
  QVERIFY(!c.CanRedo());
}

void TestMagicWand::measureSelection() {
  TKvoImage c;
  c.SetPicture(SolidImage(5, 5));
  const int index = c.AddBrush(2, 2);
  c.EditBrush(2, 2, index, 1, false, false);
  // Two strokes leave 2 selected pixels; index 5 is beyond the single record and changes nothing.
  c.EditBrush(0, 0, index, 2, false, false);
  c.MeasureSelection(index);
  QCOMPARE(c.Measurements()[0].measure, 2.0L);
  c.MeasureSelection(5);  // out of range: nothing
  QCOMPARE(c.NMeasurements(), 1);
  QCOMPARE(c.Measurements()[0].measure, 2.0L);
}

void TestMagicWand::checkWandsRestoresMasks() {
  QImage pic = SolidImage(9, 7, 0xFF000000);
  for (int y = 1; y <= 3; ++y)
    for (int x = 2; x <= 4; ++x) pic.setPixel(x, y, 0xFFFFFFFF);
  TKvoImage c;
  c.SetPicture(pic);
  Tmeasurement m = WandRecord(3, 2, 0);
  QVERIFY(c.AddWandMeasure(m, false, true));
  const QImage original = *c.MaskAt(0);

  // As read from a measurements file: no masks yet.
  TKvoImage d;
  d.SetPicture(pic);
  // No records at all gives false.
  QVERIFY(!d.CheckWands());  // nothing to restore: no window, false
  Tmeasurement line;
  line.kind = mkLine;
  d.AddMeasurement(line);
  Tmeasurement fromFile = c.Measurements()[0];
  // y2 -1 is a record with no mask, as read from a measurements file; the line record before it
  // needs no mask.
  fromFile.y2 = -1;
  d.AddMeasurement(fromFile);
  Tmeasurement inverse = fromFile;
  inverse.options = 1;
  d.AddMeasurement(inverse);
  QVERIFY(d.CheckWands());
  QCOMPARE(d.NMeasurements(), 3);
  const Tmeasurement& a = d.Measurements()[1];
  const Tmeasurement& b = d.Measurements()[2];
  // Each restored record gets its own slot; the plain one matches the mask made by the live fill.
  QVERIFY(a.y2 >= 0 && b.y2 >= 0 && a.y2 != b.y2);
  QCOMPARE(*d.MaskAt(a.y2), original);
  QCOMPARE(a.measure, 9.0L);
  QCOMPARE(b.measure, 63.0L - 9);
  QCOMPARE(d.MaskAt(b.y2)->size(), pic.size());
  // A second call finds every record already holding a mask.
  QVERIFY(!d.CheckWands());
}

void TestMagicWand::checkWandsBrushFileProblems() {
  QTemporaryDir dir;
  const QImage pic = SolidImage(6, 4);
  TKvoImage c;
  c.SetPicture(pic);
  c.SetFileName(dir.filePath(QStringLiteral("photo.png")));
  ScriptedPrompts prompts;
  prompts.Install();

  auto brush = [](int number, int options) {
    Tmeasurement m;
    m.kind = mkBrush;
    m.x2 = number;
    m.y2 = -1;
    m.options = options;
    return m;
  };
  // 1: missing file. 2: not a picture. 3: full size of a smaller picture.
  // 4: not a picture either, cropped. 5: a good cropped mask.
  for (int n = 1; n <= 5; ++n) c.AddMeasurement(brush(n, n == 4 || n == 5 ? 0 : 1));
  for (int n : {2, 4}) {
    QFile f(c.GetBrushFile(n));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not a png");
  }
  QVERIFY(SaveBrushFile(SolidImage(3, 5, 0xFF00FF00), c.GetBrushFile(3)));
  QVERIFY(SaveBrushFile(SolidImage(2, 2, 0x8000FF00), c.GetBrushFile(5)));

  // The missing file removes its record; unreadable files get empty full-size masks.
  QVERIFY(c.CheckWands());
  QCOMPARE(c.NMeasurements(), 4);  // the brush without a file is gone
  for (int i = 0; i < 4; ++i) QCOMPARE(c.Measurements()[i].x2, i + 2);
  const Tmeasurement* m = c.Measurements().data();
  QCOMPARE(CountSelected(*c.MaskAt(m[0].y2)), 0);
  QCOMPARE(c.MaskAt(m[0].y2)->size(), pic.size());
  const QImage* fitted = c.MaskAt(m[1].y2);
  QCOMPARE(fitted->size(), pic.size());
  // A 3 x 5 mask on a 6 x 4 picture keeps its first 3 columns over the picture's 4 rows: 12
  // pixels, with (2, 3) selected and (3, 0) not.
  QCOMPARE(CountSelected(*fitted), 3 * 4);
  QCOMPARE(qAlpha(fitted->pixel(2, 3)), 255);
  QCOMPARE(qAlpha(fitted->pixel(3, 0)), 0);
  QCOMPARE(CountSelected(*c.MaskAt(m[2].y2)), 0);
  QCOMPARE(MaskToArgb(*c.MaskAt(m[3].y2)), SolidImage(2, 2, 0x8000FF00));
  // One message for the load, naming both unreadable files.
  QCOMPARE(prompts.Shown.size(), 1);
  QVERIFY(prompts.Shown[0].contains(c.GetBrushFile(2)));
  QVERIFY(prompts.Shown[0].contains(c.GetBrushFile(4)));
  QVERIFY(!c.CheckWands());
}

QTEST_MAIN(TestMagicWand)
#include "test_magicwand.moc"
