#include "geometry.h"
#include "imautil.h"
#include "kvoimage.h"
#include "polygon.h"
#include "testsupport.h"

#include <QPainter>
#include <QtTest>
#include <random>

Q_DECLARE_METATYPE(dparray)

namespace {

// The area by its definition: the closed polygon drawn without antialiasing
// into a red 24-bit bitmap with one pixel of margin, white non-zero-winding
// fill and a black one-pixel outline; white and black pixels are counted.
int ReferenceArea(const dparray& P) {
  const TRect r = GetRectPol(P);
  QImage img(r.Right - r.Left + 3, r.Bottom - r.Top + 3, QImage::Format_RGB32);
  img.fill(Qt::red);
  QPolygon poly;
  for (const QPoint& p : P) poly << QPoint(p.x() + 1 - r.Left, p.y() + 1 - r.Top);
  {
    QPainter painter(&img);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(QBrush(Qt::white, Qt::SolidPattern));
    painter.drawPolygon(poly, Qt::WindingFill);
  }
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QRgb c = img.pixel(x, y) & 0xFFFFFF;
      n += c == 0xFFFFFF || c == 0;
    }
  return n;
}

// The bitmap path: the painter's pixels in the scratch bitmap, counted.
int Area(const dparray& P) {
  QImage bmp;
  DrawPolygonBitmap(bmp, P);
  return Calc_Area2(bmp);
}

QString Describe(const dparray& P) {
  dparray head(P.begin(), P.begin() + std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(P.size()), 12));
  return QStringLiteral("%1 vertices: %2%3").arg(P.size()).arg(SetDataFromPoints(head)).arg(P.size() > 12 ? "..." : "");
}

// A star-shaped outline (a simple polygon): Vertices at random radii around
// the centre of a Box-sized square, in angle order; Jag is the part of the
// radius that varies.
dparray Star(std::mt19937& Rng, int Vertices, int Box, double Jag = 0.95) {
  dparray p;
  const double r = Box / 2.0;
  for (int k = 0; k < Vertices; ++k) {
    const double a = 2 * M_PI * k / Vertices, f = 1 - Jag * (Rng() % 10000) / 10000.0;
    p.emplace_back(static_cast<int>(std::floor(r + f * r * std::cos(a))),
                   static_cast<int>(std::floor(r + f * r * std::sin(a))));
  }
  return p;
}

// A closed walk of random steps that crosses itself.
dparray Walk(std::mt19937& Rng, int Vertices, int Step, int Box) {
  dparray p;
  int x = Box / 2, y = Box / 2;
  for (int k = 0; k < Vertices; ++k) {
    x = std::clamp(x + static_cast<int>(Rng() % (2 * Step + 1)) - Step, 0, Box);
    y = std::clamp(y + static_cast<int>(Rng() % (2 * Step + 1)) - Step, 0, Box);
    p.emplace_back(x, y);
  }
  return p;
}

// Edges whose crossings with the rows fall exactly on pixel centres or
// borders: steps of slopes 0, 1/2, 1, 2 and 3 (and their mirrors), on a
// grid of even coordinates.
dparray OnHalves(std::mt19937& Rng, int Vertices) {
  static const QPoint steps[] = {{2, 0}, {0, 2}, {2, 2}, {2, 4}, {4, 2}, {6, 2}, {2, 6}, {1, 2}, {3, 1}};
  dparray p;
  QPoint at(200, 200);
  for (int k = 0; k < Vertices; ++k) {
    QPoint d = steps[Rng() % std::size(steps)] * static_cast<int>(1 + Rng() % 6);
    if (Rng() % 2) d.rx() = -d.x();
    if (Rng() % 2) d.ry() = -d.y();
    at = QPoint(std::clamp(at.x() + d.x(), 0, 400), std::clamp(at.y() + d.y(), 0, 400));
    p.push_back(at);
  }
  return p;
}

dparray Moved(dparray P, QPoint by) {
  for (QPoint& p : P) p += by;
  return P;
}

Tmeasurement Shape(int kind, const dparray& P, int options) {
  Tmeasurement m;
  m.kind = kind;
  m.options = options;
  m.data = SetDataFromPoints(P);
  return m;
}

dparray Points(const Tmeasurement& m) {
  dparray p;
  GetDataPoints(m.data, p);
  return p;
}

const dparray Square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};

}  // namespace

class TestPolygon : public QObject {
  Q_OBJECT
 private slots:
  void areaMatchesReference_data();
  void areaMatchesReference();
  void areaMatchesReferenceOnRandomShapes();
  void areaMatchesReferenceOnCrossingFreeForms();
  void scanMatchesBitmapOnManyPolygons();
  void wideAndTallBoxesMatchBitmap();
  void scratchBitmap();
  void oversizedBoxGivesNoArea();
  void polMeasure_data();
  void polMeasure();
  void centroid_data();
  void centroid();
  void recalculate();
  void unreadableVerticesKeepMeasures_data();
  void unreadableVerticesKeepMeasures();
};

void TestPolygon::areaMatchesReference_data() {
  QTest::addColumn<dparray>("points");
  QTest::addColumn<int>("area");
  QTest::newRow("square") << Square << 121;
  QTest::newRow("square at 40000") << Moved(Square, {40000, 40000}) << 121;
  QTest::newRow("square at negatives") << Moved(Square, {-40005, -7}) << 121;
  QTest::newRow("bow-tie") << dparray{{0, 0}, {10, 10}, {10, 0}, {0, 10}} << 70;
  QTest::newRow("thin vertical stroke") << dparray{{5, 0}, {5, 10}, {5, 4}} << 11;
  QTest::newRow("thin horizontal stroke") << dparray{{0, 3}, {9, 3}, {4, 3}} << 10;
  QTest::newRow("slanted triangle") << dparray{{0, 0}, {17, 5}, {3, 23}} << 226;
  // Both loops of a doubly wound star are filled (non-zero winding).
  QTest::newRow("pentagram") << dparray{{20, 0}, {32, 38}, {0, 14}, {40, 14}, {8, 38}} << -1;
  QTest::newRow("single point") << dparray{{3, 3}} << -1;
  QTest::newRow("two vertices") << dparray{{0, 0}, {7, 3}} << -1;
  // Where the outline's joins add or drop pixels: a line turning straight
  // back, repeated vertices, the first vertex repeated at the end, steep
  // and flat lines meeting, and lines continuing in the same direction.
  QTest::newRow("turning straight back") << dparray{{0, 0}, {9, 1}, {3, 1}, {3, 8}} << -1;
  QTest::newRow("turning back upwards") << dparray{{4, 0}, {5, 9}, {6, 2}, {9, 9}} << -1;
  QTest::newRow("repeated vertices") << dparray{{0, 0}, {5, 1}, {5, 1}, {5, 1}, {9, 9}, {0, 0}} << -1;
  QTest::newRow("first vertex again at the end") << dparray{{3, 11}, {3, 7}, {14, 6}, {3, 11}} << -1;
  QTest::newRow("steep meets flat") << dparray{{1, 1}, {9, 3}, {2, 8}} << -1;
  QTest::newRow("same direction") << dparray{{0, 0}, {3, 7}, {5, 12}, {6, 20}, {0, 20}} << -1;
  QTest::newRow("diagonals") << dparray{{0, 5}, {5, 0}, {10, 5}, {5, 10}} << -1;
}

void TestPolygon::areaMatchesReference() {
  QFETCH(dparray, points);
  QFETCH(int, area);
  const int reference = ReferenceArea(points);
  if (area >= 0) QCOMPARE(reference, area);
  QCOMPARE(Area(points), reference);
  QCOMPARE(PolygonPixelArea(points), reference);
}

void TestPolygon::areaMatchesReferenceOnRandomShapes() {
  std::mt19937 rng(12345);
  for (int i = 0; i < 400; ++i) {
    dparray p;
    const int n = 3 + static_cast<int>(rng() % 12);
    const int size = 1 + static_cast<int>(rng() % 60);
    for (int k = 0; k < n; ++k)
      p.emplace_back(static_cast<int>(rng() % size) - size / 2, static_cast<int>(rng() % size));
    const int area = Area(p), reference = ReferenceArea(p), scan = PolygonPixelArea(p);
    QVERIFY2(area == reference && scan == reference,
             qPrintable(QStringLiteral("%1, %2 vs %3 for %4").arg(area).arg(scan).arg(reference).arg(
                 SetDataFromPoints(p))));
  }
}

// Free forms as a hand or a file leaves them: long walks that cross
// themselves everywhere, in short and long steps, some far from the origin.
void TestPolygon::areaMatchesReferenceOnCrossingFreeForms() {
  std::mt19937 rng(777);
  for (int i = 0; i < 120; ++i) {
    const int n = 3 + static_cast<int>(rng() % 1500);
    const int step = 1 + static_cast<int>(rng() % (i % 3 == 0 ? 4 : 120));
    const int box = 20 + static_cast<int>(rng() % 700);
    const QPoint origin = i % 5 == 0 ? QPoint(40000, -30000) : QPoint(0, 0);
    dparray p;
    int x = box / 2, y = box / 2;
    for (int k = 0; k < n; ++k) {
      x = std::clamp(x + static_cast<int>(rng() % (2 * step + 1)) - step, 0, box);
      y = std::clamp(y + static_cast<int>(rng() % (2 * step + 1)) - step, 0, box);
      p.emplace_back(origin + QPoint(x, y));
    }
    const int area = Area(p), reference = ReferenceArea(p), scan = PolygonPixelArea(p);
    QVERIFY2(area == reference && scan == reference,
             qPrintable(QStringLiteral("walk %1: %2, %3 vs %4").arg(i).arg(area).arg(scan).arg(reference)));
  }
}

// The scanline count against the painter's bitmap on simple and crossing
// shapes from 3 to 100,000 vertices, with edges on and off the pixel
// centres, some far from the origin.
void TestPolygon::scanMatchesBitmapOnManyPolygons() {
  std::mt19937 rng(2024);
  const auto check = [&](const dparray& P) {
    const int scan = PolygonPixelArea(P), bitmap = Area(P);
    if (scan != bitmap) QFAIL(qPrintable(QStringLiteral("%1 vs %2 for %3").arg(scan).arg(bitmap).arg(Describe(P))));
  };
  const auto vertices = [&](int Most) { return 3 + static_cast<int>(rng() % static_cast<unsigned>(Most - 2)); };
  // The painter's own fill slows down with the square of the edges crossed
  // per row: many vertices come in small boxes here.
  for (int i = 0; i < 300; ++i) {
    const bool many = i % 10 == 0;
    check(Star(rng, vertices(many ? 3000 : 60), 20 + static_cast<int>(rng() % (many ? 400 : 3000))));
  }
  for (int i = 0; i < 300; ++i) {
    const bool many = i % 10 == 0;
    const int step = 1 + static_cast<int>(rng() % (i % 2 ? 3 : many ? 30 : 300));
    check(Moved(Walk(rng, vertices(many ? 5000 : 200), step, 30 + static_cast<int>(rng() % (many ? 300 : 2000))),
                i % 7 == 0 ? QPoint(-70000, 123456) : QPoint(0, 0)));
  }
  for (int i = 0; i < 300; ++i) check(OnHalves(rng, vertices(i % 10 == 0 ? 2000 : 40)));
  for (int i = 0; i < 100; ++i) {  // long edges, where fixed-point steps drift from exact crossings
    dparray p;
    const int box = 2000 + static_cast<int>(rng() % 6000);
    for (int k = vertices(8); k > 0; --k)
      p.emplace_back(static_cast<int>(rng() % static_cast<unsigned>(box)),
                     static_cast<int>(rng() % static_cast<unsigned>(box)));
    check(p);
  }
  // The largest: 100,000 vertices, simple and crossing, in a small box.
  check(Star(rng, 100000, 400, 0.1));
  check(Walk(rng, 100000, 40, 400));
  check(Walk(rng, 100000, 2, 300));
}

// Boxes wider or taller than 16-bit coordinates, with edges running
// thousands of pixels per row.
void TestPolygon::wideAndTallBoxesMatchBitmap() {
  QCOMPARE(PolygonPixelArea({{0, 0}, {39999, 0}, {39999, 2}, {2, 2}, {2, 9}, {0, 9}}), 40000 * 3 + 3 * 7);
  QCOMPARE(PolygonPixelArea({{0, 0}, {2, 0}, {2, 99999}, {0, 99999}}), 3 * 100000);
  // Flat sides longer than 65,536 pixels, whose rounded slope drifts by a
  // pixel, joined in the same direction (the outline's join rule for flat
  // lines is the mirror of the one for steep lines), and their tall mirrors.
  for (const dparray& p : {dparray{{1, 1}, {150000, 3}, {170422, 2}}, dparray{{0, 1}, {134813, 3}, {135775, 0}},
                           dparray{{1, 1}, {3, 150000}, {2, 170422}}, dparray{{1, 0}, {3, 134813}, {0, 135775}}}) {
    const int scan = PolygonPixelArea(p), bitmap = Area(p);
    QVERIFY2(scan == bitmap, qPrintable(QStringLiteral("%1 vs %2 for %3").arg(scan).arg(bitmap).arg(Describe(p))));
  }
  std::mt19937 rng(99);
  for (int i = 0; i < 12; ++i) {
    const bool wide = i % 2 == 0;
    const int along = 33000 + static_cast<int>(rng() % 150000), across = 2 + static_cast<int>(rng() % 20);
    dparray p;
    for (int k = 3 + static_cast<int>(rng() % 5); k > 0; --k) {
      const int a = static_cast<int>(rng() % static_cast<unsigned>(along)),
                c = static_cast<int>(rng() % static_cast<unsigned>(across));
      p.emplace_back(wide ? a : c, wide ? c : a);
    }
    const int scan = PolygonPixelArea(p), bitmap = Area(p);
    QVERIFY2(scan == bitmap, qPrintable(QStringLiteral("%1 vs %2 for %3").arg(scan).arg(bitmap).arg(Describe(p))));
  }
}

void TestPolygon::scratchBitmap() {
  // The box of the square plus one pixel each way, whatever its position.
  QCOMPARE(GetRectPol(Square), (TRect{0, 0, 10, 10}));
  QCOMPARE(GetRectPol(Moved(Square, {40000, 40000})), (TRect{40000, 40000, 40010, 40010}));
  QCOMPARE(GetRectPol({}), (TRect{32768, 32768, 0, 0}));
  QImage bmp;
  DrawPolygonBitmap(bmp, Moved(Square, {40000, 40000}));
  QCOMPARE(bmp.size(), QSize(13, 13));
  QCOMPARE(bmp.constScanLine(0)[0], uchar{0});    // margin
  QCOMPARE(bmp.constScanLine(1)[1], uchar{255});  // first vertex
  DrawPolygonBitmap(bmp, {});
  QVERIFY(bmp.isNull());
  QCOMPARE(Calc_Area2(bmp), 0);
}

void TestPolygon::oversizedBoxGivesNoArea() {
  // 2^15 + 3 squared is just over 2^30 pixels: nothing is allocated.
  QCOMPARE(Area({{0, 0}, {32766, 0}, {32766, 32766}, {0, 32766}}), 0);
  QCOMPARE(Area({{INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MIN}, {INT32_MAX, INT32_MAX}}), 0);
  // A side beyond 2^23 pixels (with margins) would be clipped by the
  // painter and counted short: no area instead.
  QCOMPARE(Area({{0, 0}, {8388606, 0}, {8388606, 1}, {0, 1}}), 0);
  QCOMPARE(Area({{0, 0}, {1, 0}, {1, 8388606}, {0, 8388606}}), 0);
  Tmeasurement m = Shape(mkPolygon, {{INT32_MIN, 0}, {INT32_MAX, 0}, {0, INT32_MAX}}, 1);
  GetPolMeasure(m, false);
  QCOMPARE(m.measure2, 0.0L);
  QVERIFY(m.measure > 4e9L);
}

void TestPolygon::polMeasure_data() {
  QTest::addColumn<int>("kind");
  QTest::addColumn<int>("optionsIn");
  QTest::addColumn<bool>("closing");
  QTest::addColumn<dparray>("points");
  QTest::addColumn<int>("optionsOut");
  QTest::addColumn<dparray>("pointsOut");
  QTest::addColumn<double>("perimeter");
  QTest::addColumn<double>("area");

  // Double click: the last two vertices less than 3 px apart in x and in y.
  QTest::newRow("duplicate dropped") << int(mkPolygon) << 0 << true << dparray{{0, 0}, {50, 50}, {52, 48}} << 0
                                     << dparray{{0, 0}, {50, 50}} << 70.7106781 << 0.0;
  QTest::newRow("3 px is no duplicate") << int(mkPolygon) << 0 << true << dparray{{0, 0}, {50, 50}, {53, 50}} << 0
                                        << dparray{{0, 0}, {50, 50}, {53, 50}} << 73.7106781 << 0.0;
  // Closing: first and last vertex less than 4 px apart in x and in y.
  QTest::newRow("closes") << int(mkPolygon) << 0 << true
                          << dparray{{10, 10}, {40, 10}, {40, 40}, {13, 7}} << 1
                          << dparray{{10, 10}, {40, 10}, {40, 40}} << 60 + 42.6380112 << -1.0;
  QTest::newRow("4 px stays open") << int(mkPolygon) << 0 << true
                                   << dparray{{10, 10}, {40, 10}, {40, 40}, {14, 10}} << 0
                                   << dparray{{10, 10}, {40, 10}, {40, 40}, {14, 10}} << 60 + 39.6988665 << 0.0;
  QTest::newRow("closing needs 3 vertices left") << int(mkPolygon) << 0 << true
                                                 << dparray{{10, 10}, {40, 10}, {12, 12}} << 0
                                                 << dparray{{10, 10}, {40, 10}, {12, 12}} << 30 + 28.0713377 << 0.0;
  QTest::newRow("duplicate, then close") << int(mkPolygon) << 0 << true
                                         << dparray{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {1, 1}, {2, 2}} << 1
                                         << Square << 30 + 9.0553851 << 121.0;
  QTest::newRow("closed square") << int(mkPolygon) << 1 << false << Square << 1 << Square << 40.0 << 121.0;
  QTest::newRow("open polygon edited") << int(mkPolygon) << 0 << false << Square << 0 << Square << 30.0 << 0.0;
  QTest::newRow("closed, two vertices") << int(mkPolygon) << 1 << false << dparray{{0, 0}, {3, 4}} << 1
                                        << dparray{{0, 0}, {3, 4}} << 10.0 << 0.0;
  QTest::newRow("closed, one vertex") << int(mkPolygon) << 1 << false << dparray{{7, 7}} << 1 << dparray{{7, 7}}
                                      << 0.0 << 0.0;
  QTest::newRow("closed vertical stroke") << int(mkPolygon) << 1 << false << dparray{{5, 0}, {5, 10}, {5, 4}} << 1
                                          << dparray{{5, 0}, {5, 10}, {5, 4}} << 20.0 << 11.0;

  // Free forms: finished with "No", with "Yes", then edited.
  QTest::newRow("free form, No") << int(mkFreeForm) << 0 << false << Square << 0 << Square << 30.0 << 0.0;
  QTest::newRow("free form, Yes") << int(mkFreeForm) << 0 << true << Square << 1 << Square << 30.0 << 121.0;
  QTest::newRow("free form edited") << int(mkFreeForm) << 1 << false << Square << 1 << Square << 40.0 << 121.0;
  QTest::newRow("Close Free Form") << int(mkFreeForm) << 1 << true << Square << 1 << Square << 40.0 << 121.0;
  QTest::newRow("free form keeps near duplicates") << int(mkFreeForm) << 0 << true
                                                   << dparray{{0, 0}, {10, 0}, {10, 10}, {11, 11}} << 1
                                                   << dparray{{0, 0}, {10, 0}, {10, 10}, {11, 11}}
                                                   << 20 + 1.4142136 << -1.0;
  QTest::newRow("free form of two vertices") << int(mkFreeForm) << 0 << true << dparray{{0, 0}, {6, 8}} << 0
                                             << dparray{{0, 0}, {6, 8}} << 10.0 << 0.0;

  // Nothing to read.
  QTest::newRow("no vertices") << int(mkPolygon) << 1 << true << dparray{} << 0 << dparray{} << 0.0 << 0.0;
  QTest::newRow("no vertices, free form") << int(mkFreeForm) << 1 << false << dparray{} << 1 << dparray{} << 0.0
                                          << 0.0;
}

void TestPolygon::polMeasure() {
  QFETCH(int, kind);
  QFETCH(int, optionsIn);
  QFETCH(bool, closing);
  QFETCH(dparray, points);
  QFETCH(int, optionsOut);
  QFETCH(dparray, pointsOut);
  QFETCH(double, perimeter);
  QFETCH(double, area);
  Tmeasurement m = Shape(kind, points, optionsIn);
  m.measure = 99, m.measure2 = 99;
  GetPolMeasure(m, closing);
  QCOMPARE(m.options, optionsOut);
  QCOMPARE(Points(m), pointsOut);
  QVERIFY2(std::fabs(static_cast<double>(m.measure) - perimeter) < 1e-6,
           qPrintable(QString::number(static_cast<double>(m.measure), 'g', 12)));
  if (area < 0) area = ReferenceArea(pointsOut);
  QCOMPARE(static_cast<double>(m.measure2), area);
}

void TestPolygon::centroid_data() {
  QTest::addColumn<dparray>("points");
  QTest::addColumn<QPoint>("centre");
  QTest::newRow("triangle") << dparray{{0, 0}, {7, 0}, {7, 3}} << QPoint(3, 1);
  QTest::newRow("negatives") << dparray{{-7, -3}, {0, 0}} << QPoint(-4, -2);
  QTest::newRow("one vertex") << dparray{{40000, -5}} << QPoint(40000, -5);
  QTest::newRow("empty") << dparray{} << QPoint(0, 0);
  QTest::newRow("whole range") << dparray{{INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX}} << QPoint(-1, -1);
}

void TestPolygon::centroid() {
  QFETCH(dparray, points);
  QFETCH(QPoint, centre);
  QCOMPARE(PolygonCentroid(points), centre);
}

void TestPolygon::recalculate() {
  TKvoImage img;
  img.SetPicture(SolidImage(50, 50));
  Tmeasurement poly = Shape(mkPolygon, Square, 1);
  Tmeasurement ff = Shape(mkFreeForm, {{0, 0}, {4, 0}, {4, 3}}, 0);
  Tmeasurement line;
  line.kind = mkLine;
  line.x2 = 30;
  line.measure = 5;
  img.AddMeasurement(poly);
  img.AddMeasurement(ff);
  img.AddMeasurement(line);

  img.Recalculate(0);
  img.Recalculate(1);
  img.Recalculate(2);
  img.Recalculate(3);
  img.Recalculate(-1);
  Tmeasurement m;
  QVERIFY(img.GetMeasurement(m, 0));
  QCOMPARE(m.measure, 40.0L);
  QCOMPARE(m.measure2, 121.0L);
  QCOMPARE(m.options, 1);
  QVERIFY(img.GetMeasurement(m, 1));  // open: never closed by a recalculation
  QCOMPARE(m.measure, 7.0L);
  QCOMPARE(m.measure2, 0.0L);
  QCOMPARE(m.options, 0);
  QVERIFY(img.GetMeasurement(m, 2));  // other kinds keep their measures
  QCOMPARE(m.measure, 5.0L);
}

void TestPolygon::unreadableVerticesKeepMeasures_data() {
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("data");
  QTest::newRow("vertex without y") << int(mkPolygon) << "#1@";
  QTest::newRow("letters") << int(mkFreeForm) << "#a@b#1";
  QTest::newRow("text before the first vertex") << int(mkPolygon) << "12@5#1@1";
  QTest::newRow("value past 32 bits") << int(mkFreeForm) << "#99999999999@1#2@2#5@5";
}

void TestPolygon::unreadableVerticesKeepMeasures() {
  // A damaged file's vertex text: the stored perimeter and area stay rather
  // than silently turning into 0.
  QFETCH(int, kind);
  QFETCH(QString, data);
  Tmeasurement stored;
  stored.kind = kind;
  stored.data = data;
  stored.options = 1;
  stored.measure = 40;
  stored.measure2 = 100;
  for (const bool closing : {false, true}) {
    Tmeasurement m = stored;
    GetPolMeasure(m, closing);
    QCOMPARE(m.measure, stored.measure);
    QCOMPARE(m.measure2, stored.measure2);
    QCOMPARE(m.options, stored.options);
    QCOMPARE(m.data, stored.data);
  }
  TKvoImage img;
  img.SetPicture(SolidImage(50, 50));
  img.AddMeasurement(stored);
  img.Recalculate(0);
  Tmeasurement m;
  QVERIFY(img.GetMeasurement(m, 0));
  QCOMPARE(m.measure, 40.0L);
  QCOMPARE(m.measure2, 100.0L);
}

QTEST_MAIN(TestPolygon)
#include "test_polygon.moc"
