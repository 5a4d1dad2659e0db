/*
 * Exercises the measurement geometry: line lengths, three-point angles, ellipse perimeters, areas
 * and outlines, arcs through three points, directions, points at an angle, rectangle overlap and
 * rounding to 32-bit integers. Most tests are table-driven: a _data function supplies rows, and
 * the test computes the value and compares it either exactly or within a tolerance through Close.
 * The rows stress extremes: coordinates near the 32-bit limits, NaN and infinite inputs, zero axes
 * and collinear points. One test draws seeded random arcs to check the sweep rule over many
 * shapes.
 */
#include "geometry.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QtTest>
#include <cmath>
#include <limits>

// Lets TRect serve as a QTest column type, as the overlapse rows need.
Q_DECLARE_METATYPE(TRect)

namespace {
constexpr long double Pi = 3.141592653589793238462643383279502884L;
constexpr long double NaN = std::numeric_limits<long double>::quiet_NaN();
constexpr long double Inf = std::numeric_limits<long double>::infinity();

// Absolute tolerance, 1e-4 by default; tests that need tighter checks pass their own, sometimes
// scaled by the radius.
bool Close(long double a, long double b, long double tol = 1e-4L) { return std::fabs(a - b) <= tol; }

// Packs three points into an arc record, where P2 is the point the arc must pass through between
// P1 and P3.
Tmeasurement Arc(QPoint p1, QPoint p2, QPoint p3) {
  Tmeasurement m;
  m.kind = mkArc;
  m.x1 = p1.x(), m.y1 = p1.y(), m.x2 = p2.x(), m.y2 = p2.y(), m.x3 = p3.x(), m.y3 = p3.y();
  return m;
}

// Builds an ellipse record from two opposite corners of its bounding box; the corners may come in
// any order.
Tmeasurement Box(int x1, int y1, int x2, int y2) {
  Tmeasurement m;
  m.kind = mkEllipse;
  m.x1 = x1, m.y1 = y1, m.x2 = x2, m.y2 = y2;
  return m;
}
}  // namespace

class TestGeometry : public QObject {
  Q_OBJECT
 private slots:
  void lineMeasure_data();
  void lineMeasure();
  void angleMeasure_data();
  void angleMeasure();
  void ellipsePerimeter_data();
  void ellipsePerimeter();
  void ellipsePerimeterEndsOnDegenerateAxes_data();
  void ellipsePerimeterEndsOnDegenerateAxes();
  void ellipseMeasureIgnoresDragDirection_data();
  void ellipseMeasureIgnoresDragDirection();
  void ellipseOutline();
  void arcMeasure_data();
  void arcMeasure();
  void arcSweepHoldsMiddlePoint();
  void arcWithoutCircleLeavesRecord_data();
  void arcWithoutCircleLeavesRecord();
  void directions_data();
  void directions();
  void ellipseAngle_data();
  void ellipseAngle();
  void pointAtAngle_data();
  void pointAtAngle();
  void overlapse_data();
  void overlapse();
  void roundToInt_data();
  void roundToInt();
};

void TestGeometry::lineMeasure_data() {
  QTest::addColumn<int>("x1");
  QTest::addColumn<int>("y1");
  QTest::addColumn<int>("x2");
  QTest::addColumn<int>("y2");
  QTest::addColumn<double>("length");
  QTest::newRow("3-4-5") << 0 << 0 << 3 << 4 << 5.0;
  QTest::newRow("vertical") << 10 << 5 << 10 << 25 << 20.0;
  // Two points 10 pixels apart measure 10, not 11: the length is a distance, not a count of the
  // pixels covered.
  QTest::newRow("no +1") << 10 << 0 << 20 << 0 << 10.0;
  QTest::newRow("point") << 7 << 7 << 7 << 7 << 0.0;
  // The difference 4294967295 does not fit in an int, so this row fails if the span is computed in
  // 32-bit arithmetic.
  QTest::newRow("whole 32-bit span") << INT32_MIN << 0 << INT32_MAX << 0 << 4294967295.0;
  // 60000² alone passes 2^31, so the squares cannot be taken in int; the 6-8-10 shape gives
  // exactly 100000.
  QTest::newRow("beyond 46340 px") << 0 << 0 << 60000 << 80000 << 100000.0;
}

void TestGeometry::lineMeasure() {
  QFETCH(int, x1);
  QFETCH(int, y1);
  QFETCH(int, x2);
  QFETCH(int, y2);
  QFETCH(double, length);
  QCOMPARE(static_cast<double>(GetLineMeasure(x1, y1, x2, y2)), length);
  Tmeasurement m;
  // The record form gets the ends swapped, so the length must not depend on which end comes first.
  m.x1 = x2, m.y1 = y2, m.x2 = x1, m.y2 = y1;
  QCOMPARE(static_cast<double>(GetLineMeasure(m)), length);
}

void TestGeometry::angleMeasure_data() {
  QTest::addColumn<QPoint>("p1");
  QTest::addColumn<QPoint>("vertex");
  QTest::addColumn<QPoint>("p3");
  QTest::addColumn<double>("degrees");
  QTest::addColumn<bool>("exact");
  QTest::newRow("axis arms") << QPoint(0, 0) << QPoint(10, 0) << QPoint(10, 7) << 90.0 << true;
  QTest::newRow("straight on axis") << QPoint(0, 0) << QPoint(10, 0) << QPoint(20, 0) << 180.0 << true;
  QTest::newRow("straight diagonal") << QPoint(-1, -1) << QPoint(0, 0) << QPoint(3, 3) << 180.0 << true;
  QTest::newRow("straight steep") << QPoint(-7, 3) << QPoint(0, 0) << QPoint(14, -6) << 180.0 << true;
  // An arm of zero length has no direction, and the function reads the angle as 180.
  QTest::newRow("P1 on vertex") << QPoint(5, 5) << QPoint(5, 5) << QPoint(9, 8) << 180.0 << true;
  QTest::newRow("right, not on axes") << QPoint(0, 0) << QPoint(1, 1) << QPoint(2, 0) << 90.0 << true;
  // Arms pointing the same way read 180, not 0.
  QTest::newRow("same direction reads 180") << QPoint(2, 2) << QPoint(0, 0) << QPoint(3, 3) << 180.0 << true;
  // Both arms point the same way from the vertex with coordinates near 10^8, and the result must
  // still read exactly 180.
  QTest::newRow("same direction, far") << QPoint(-94008685, -78142188) << QPoint(0, 0)
                                       << QPoint(-80198385, -66662748) << 180.0 << true;
  // Rows not marked exact are compared within Close's default of 1e-4 degrees.
  QTest::newRow("45") << QPoint(10, 0) << QPoint(0, 0) << QPoint(10, 10) << 45.0 << false;
  QTest::newRow("135") << QPoint(1, 0) << QPoint(0, 0) << QPoint(-1, 1) << 135.0 << false;
  // 36.8698976 is atan(3/4) in degrees.
  QTest::newRow("3-4-5 corner") << QPoint(4, 0) << QPoint(0, 0) << QPoint(4, 3) << 36.8698976 << false;
  // Components of ±2·10^9 sit near the 32-bit limit while the arms still meet at 135 degrees.
  QTest::newRow("far apart") << QPoint(-2000000000, 0) << QPoint(0, 0) << QPoint(2000000000, 2000000000)
                             << 135.0 << false;
}

void TestGeometry::angleMeasure() {
  QFETCH(QPoint, p1);
  QFETCH(QPoint, vertex);
  QFETCH(QPoint, p3);
  QFETCH(double, degrees);
  QFETCH(bool, exact);
  const long double a = GetAngleMeasure(p1.x(), vertex.x(), p3.x(), p1.y(), vertex.y(), p3.y());
  // Exact rows must give the same double; the others print the value to 17 digits when they fail.
  if (exact)
    QCOMPARE(static_cast<double>(a), degrees);
  else
    QVERIFY2(Close(a, degrees), qPrintable(QString::number(static_cast<double>(a), 'g', 17)));
  // The record form reads the same three points, vertex at point 2.
  Tmeasurement m;
  m.x1 = p1.x(), m.y1 = p1.y(), m.x2 = vertex.x(), m.y2 = vertex.y(), m.x3 = p3.x(), m.y3 = p3.y();
  // Both forms must return the identical long double, not merely a close one.
  QCOMPARE(GetAngleMeasure(m), a);
}

void TestGeometry::ellipsePerimeter_data() {
  QTest::addColumn<double>("a");
  QTest::addColumn<double>("b");
  QTest::addColumn<double>("perimeter");
  // a and b are full axis lengths: a circle 10 across measures 10π, and a flat one 20 across
  // measures 40, once out and once back.
  QTest::newRow("circle") << 10.0 << 10.0 << static_cast<double>(10 * Pi);
  QTest::newRow("Gauss-Kummer") << 20.0 << 10.0 << 48.4422411;
  QTest::newRow("axes swapped") << 10.0 << 20.0 << 48.4422411;
  // The sign and the order of the axes must not matter: these three rows expect one value.
  QTest::newRow("negative axis") << -20.0 << 10.0 << 48.4422411;
  QTest::newRow("Cayley") << 100.0 << 1.0 << 200.0549165;
  // These two rows straddle a ratio b/a of 0.28, and both sides are held to the 1e-6 tolerance.
  QTest::newRow("just below 0.28") << 100.0 << 27.9 << 217.2117558;
  QTest::newRow("just above 0.28") << 100.0 << 28.1 << 217.4070017;
  QTest::newRow("zero height") << 20.0 << 0.0 << 40.0;
  QTest::newRow("zero width") << 0.0 << 7.0 << 14.0;
  QTest::newRow("zero both") << 0.0 << 0.0 << 0.0;
}

void TestGeometry::ellipsePerimeter() {
  QFETCH(double, a);
  QFETCH(double, b);
  QFETCH(double, perimeter);
  const long double p = EllipsePerimeter(a, b);
  // The tolerance here is 1e-6, tighter than the default.
  QVERIFY2(Close(p, perimeter, 1e-6L), qPrintable(QString::number(static_cast<double>(p), 'g', 17)));
}

// Each of these must return (a NaN does not end a loop by comparison alone).
void TestGeometry::ellipsePerimeterEndsOnDegenerateAxes_data() {
  QTest::addColumn<double>("a");
  QTest::addColumn<double>("b");
  QTest::addColumn<QString>("expect");  // "nan", "inf" or "finite"
  // The columns are double, so the long double NaN and infinity are narrowed first.
  QTest::newRow("NaN") << static_cast<double>(NaN) << 10.0 << "nan";
  QTest::newRow("both NaN") << static_cast<double>(NaN) << static_cast<double>(NaN) << "nan";
  QTest::newRow("infinite") << static_cast<double>(Inf) << 10.0 << "inf";
  // An infinite axis wins over a zero one, and negative infinity still gives a positive infinite
  // perimeter.
  QTest::newRow("infinite and zero") << 0.0 << static_cast<double>(-Inf) << "inf";
  QTest::newRow("both infinite") << static_cast<double>(Inf) << static_cast<double>(Inf) << "inf";
  // Extreme ratios of the axes must still end with a finite positive value.
  QTest::newRow("tiny") << 1e-300 << 1.0 << "finite";
  QTest::newRow("huge") << 1e300 << 1.0 << "finite";
}

void TestGeometry::ellipsePerimeterEndsOnDegenerateAxes() {
  QFETCH(double, a);
  QFETCH(double, b);
  QFETCH(QString, expect);
  const long double p = EllipsePerimeter(a, b);
  // Only the row's expected class is checked; reaching these lines at all shows that the call
  // returned.
  if (expect == "nan") QVERIFY(std::isnan(p));
  if (expect == "inf") QVERIFY(std::isinf(p) && p > 0);
  if (expect == "finite") QVERIFY(std::isfinite(p) && p > 0);
}

void TestGeometry::ellipseMeasureIgnoresDragDirection_data() {
  QTest::addColumn<QPoint>("c1");
  QTest::addColumn<QPoint>("c2");
  QTest::newRow("right, down") << QPoint(10, 20) << QPoint(30, 30);
  QTest::newRow("left, up") << QPoint(30, 30) << QPoint(10, 20);
  QTest::newRow("right, up") << QPoint(10, 30) << QPoint(30, 20);
  QTest::newRow("left, down") << QPoint(30, 20) << QPoint(10, 30);
}

void TestGeometry::ellipseMeasureIgnoresDragDirection() {
  QFETCH(QPoint, c1);
  QFETCH(QPoint, c2);
  Tmeasurement m = Box(c1.x(), c1.y(), c2.x(), c2.y());
  m.rotation = 33;  // does not enter the measures
  GetEliMeasure(m);
  // The box spans 20 by 10, and the area uses semi-axes (20 + 1) / 2 = 10.5 and (10 + 1) / 2 =
  // 5.5. The perimeter uses the full spans 20 and 10, matching the Gauss-Kummer row, so the two
  // measures count the box differently.
  QVERIFY(Close(m.measure2, Pi * 10.5L * 5.5L, 1e-9L));  // about 181.427
  QVERIFY(Close(m.measure, 48.4422411L));
  // The centre is the midpoint (20, 25) whichever corner came first.
  QCOMPARE(m.center, QPoint(20, 25));
  QCOMPARE(GetCenterEllipse(m), QPoint(20, 25));
}

void TestGeometry::ellipseOutline() {
  // Box x 0..6: the centre is 3 by integer division, but the outline rounds
  // 3.5 to the even 4, so it spans x 0..8.
  QCOMPARE(GetCenterEllipse(Box(0, 0, 6, 0)).x(), 3);
  const QPolygon flat = EllipseOutline(0, 0, 6, 0, 0);
  // 51 vertices: the last repeats the first to close the polygon, leaving 50 steps round.
  QCOMPARE(flat.size(), 51);
  QCOMPARE(flat.first(), flat.last());
  QCOMPARE(flat[0], QPoint(8, 0));
  // Vertex 25 is half way round, at the far end of the axis.
  QCOMPARE(flat[25], QPoint(0, 0));

  // A quarter turn puts the x axis downwards: 5.5 from the centre (6, 2)
  // lands on 7.5, which goes to 8.
  const QPolygon turned = EllipseOutline(0, 0, 10, 4, 90);
  QCOMPARE(turned[0], QPoint(6, 8));
  // Half way round gives 2 − 5.5 = −3.5, which rounds to the even −4.
  QCOMPARE(turned[25], QPoint(6, -4));

  // DrawEllipse strokes exactly this outline with the current pen.
  QImage img(40, 40, QImage::Format_ARGB32);
  img.fill(Qt::white);
  {
    QPainter p(&img);
    p.setPen(QPen(Qt::black, 1));
    DrawEllipse(p, 5, 5, 30, 20, 0);
  }
  // Every outline vertex must be painted black.
  for (const QPoint& v : EllipseOutline(5, 5, 30, 20, 0)) QCOMPARE(img.pixel(v), qRgb(0, 0, 0));
  QCOMPARE(img.pixel(18, 13), qRgb(255, 255, 255));  // inside stays unpainted
}

void TestGeometry::arcMeasure_data() {
  QTest::addColumn<QPoint>("p1");
  QTest::addColumn<QPoint>("p2");
  QTest::addColumn<QPoint>("p3");
  QTest::addColumn<QPoint>("center");
  QTest::addColumn<double>("radius");
  QTest::addColumn<double>("sweep");
  QTest::addColumn<double>("bearing1");
  QTest::addColumn<double>("bearing2");
  // Bearings: 0 straight up, clockwise; the arc runs clockwise from 1 to 2.
  QTest::newRow("long way") << QPoint(16, 2) << QPoint(18, 16) << QPoint(2, 4) << QPoint(10, 10) << 10.0
                            << 270.0 << 36.8698976 << 306.8698976;
  // Swapping P1 and P3 gives the same arc, so the centre, sweep and bearings stay the same.
  QTest::newRow("long way reversed") << QPoint(2, 4) << QPoint(18, 16) << QPoint(16, 2) << QPoint(10, 10)
                                     << 10.0 << 270.0 << 36.8698976 << 306.8698976;
  QTest::newRow("start level with centre") << QPoint(0, 10) << QPoint(20, 10) << QPoint(10, 20)
                                           << QPoint(10, 10) << 10.0 << 270.0 << 270.0 << 180.0;
  // The ends sit at bearings 323.13 and 53.13, so the clockwise run from the first crosses 0 and
  // spans 90.
  QTest::newRow("short way") << QPoint(7, 6) << QPoint(13, 6) << QPoint(14, 7) << QPoint(10, 10) << 5.0
                             << 90.0 << 323.1301024 << 53.1301024;
  // Drawn anticlockwise: the clockwise arc through P2 runs from P3 to P1.
  QTest::newRow("short way anticlockwise") << QPoint(14, 7) << QPoint(13, 6) << QPoint(7, 6) << QPoint(10, 10)
                                           << 5.0 << 90.0 << 323.1301024 << 53.1301024;
  QTest::newRow("start straight above centre") << QPoint(10, 0) << QPoint(20, 10) << QPoint(0, 10)
                                               << QPoint(10, 10) << 10.0 << 270.0 << 0.0 << 270.0;
  QTest::newRow("lower half") << QPoint(20, 10) << QPoint(10, 20) << QPoint(0, 10) << QPoint(10, 10) << 10.0
                              << 180.0 << 90.0 << 270.0;
  QTest::newRow("upper half anticlockwise") << QPoint(20, 10) << QPoint(10, 0) << QPoint(0, 10) << QPoint(10, 10)
                                            << 10.0 << 180.0 << 270.0 << 90.0;
  QTest::newRow("long way, slanted ends") << QPoint(-31, 211) << QPoint(-38, 157) << QPoint(19, 234)
                                          << QPoint(15, 178) << 56.53837416913545 << 301.5697113 << 234.3446719
                                          << 175.9143832;
  // The points lie up to 50000 from the centre, and 50000² passes 2^31.
  QTest::newRow("beyond 46340 px") << QPoint(130000, 60000) << QPoint(150000, 100000)
                                   << QPoint(100000, 150000) << QPoint(100000, 100000) << 50000.0
                                   << 143.1301024 << 36.8698976 << 180.0;
}

void TestGeometry::arcMeasure() {
  QFETCH(QPoint, p1);
  QFETCH(QPoint, p2);
  QFETCH(QPoint, p3);
  QFETCH(QPoint, center);
  QFETCH(double, radius);
  QFETCH(double, sweep);
  QFETCH(double, bearing1);
  QFETCH(double, bearing2);
  Tmeasurement m = Arc(p1, p2, p3);
  QVERIFY(GetArcMeasure(m));
  QCOMPARE(m.center, center);
  // Radius and lengths are checked to a relative 1e-9, so larger arcs get a matching tolerance.
  QVERIFY(Close(m.radius, radius, 1e-9L * radius));
  QVERIFY2(Close(m.angle, sweep), qPrintable(QString::number(static_cast<double>(m.angle))));
  // measure is the arc length 2πr·sweep/360, and measure2 is the sector area πr²·sweep/360.
  QVERIFY(Close(m.measure, 2 * Pi * m.radius * m.angle / 360, 1e-9L * radius));
  QVERIFY(Close(m.measure2, Pi * m.radius * m.radius * m.angle / 360, 1e-6L * radius * radius));
  // a3 goes in as the sweep and must come back as the sweep.
  long double a1 = 0, a2 = 0, a3 = m.angle;
  GetArcAngles(m, a1, a2, a3, m.center);
  QVERIFY2(Close(a1, bearing1) && Close(a2, bearing2),
           qPrintable(QString("%1 %2").arg(static_cast<double>(a1)).arg(static_cast<double>(a2))));
  QVERIFY(Close(a3, sweep));
}

// Seeded random arcs with P2 anywhere between the ends, drawn either way
// round: the sweep is the span between P1 and P3 that holds P2, and P2's
// bearing lies on the clockwise run from A1.
void TestGeometry::arcSweepHoldsMiddlePoint() {
  // A fixed seed makes any failing arc reappear on every run; where prints its three points.
  QRandomGenerator rng(20261212);
  // Bearing in degrees from the centre, with 0 straight up and growing clockwise in y-down pixel
  // space, folded into 0..360.
  auto bearing = [](QPoint p, QPoint c) {
    const double b = std::atan2(double(p.x() - c.x()), double(c.y() - p.y())) * 180 / M_PI;
    return b < 0 ? b + 360 : b;
  };
  // Clockwise distance from one bearing to another, in 0..360; adding 720 keeps fmod's argument
  // positive.
  auto clockwise = [](double from, double to) { return std::fmod(to - from + 720, 360); };
  for (int i = 0; i < 400; ++i) {
    const QPoint c(rng.bounded(-300, 301), rng.bounded(-300, 301));
    const double r = rng.bounded(50, 501);
    // A span of 20..340 and an f of 0.2..0.8 keep P2 strictly between the ends and away from them.
    const double t1 = rng.bounded(360.0), span = 20 + rng.bounded(320.0), f = 0.2 + rng.bounded(0.6);
    const double turn = rng.bounded(2) ? 1 : -1;  // clockwise or anticlockwise
    auto at = [&](double t) {
      const double a = t * M_PI / 180;
      return QPoint(int(std::lround(c.x() + r * std::sin(a))), int(std::lround(c.y() - r * std::cos(a))));
    };
    const QPoint p1 = at(t1), p2 = at(t1 + turn * f * span), p3 = at(t1 + turn * span);
    Tmeasurement m = Arc(p1, p2, p3);
    const QString where = QString("(%1,%2) (%3,%4) (%5,%6)")
                              .arg(p1.x()).arg(p1.y()).arg(p2.x()).arg(p2.y()).arg(p3.x()).arg(p3.y());
    QVERIFY2(GetArcMeasure(m), qPrintable(where));
    // Bearings come from the computed centre, because the rounded points no longer lie exactly on
    // the drawn circle.
    const double b1 = bearing(p1, m.center), b2 = bearing(p2, m.center), b3 = bearing(p3, m.center);
    const double cw = clockwise(b1, b3);
    // If P2 lies on the clockwise run from P1 to P3, the sweep is that run; otherwise it is 360
    // minus the run. For example, b1 10, b3 100 and b2 200 give cw 90 with P2 outside it, so the
    // sweep is 270.
    const double expected = clockwise(b1, b2) < cw ? cw : 360 - cw;
    QVERIFY2(Close(m.angle, expected, 1e-9L), qPrintable(where));
    long double a1 = 0, a2 = 0, a3 = 0;
    GetArcAngles(m, a1, a2, a3, m.center);
    QVERIFY2(Close(a3, m.angle, 1e-12L), qPrintable(where));
    // The ends are P1 and P3 in one order or the other (a half circle fits both).
    QVERIFY2((Close(a1, b1, 1e-9L) && Close(a2, b3, 1e-9L)) || (Close(a1, b3, 1e-9L) && Close(a2, b1, 1e-9L)),
             qPrintable(where));
    // P2 must fall on the clockwise run that starts at A1 and has length A3.
    QVERIFY2(clockwise(double(a1), b2) <= a3, qPrintable(where));
  }
}

void TestGeometry::arcWithoutCircleLeavesRecord_data() {
  QTest::addColumn<QPoint>("p1");
  QTest::addColumn<QPoint>("p2");
  QTest::addColumn<QPoint>("p3");
  QTest::newRow("horizontal") << QPoint(0, 5) << QPoint(4, 5) << QPoint(9, 5);
  QTest::newRow("vertical") << QPoint(3, 0) << QPoint(3, 5) << QPoint(3, 9);
  QTest::newRow("slanted") << QPoint(0, 0) << QPoint(1, 1) << QPoint(5, 5);
  QTest::newRow("slanted, middle last") << QPoint(0, 0) << QPoint(6, 4) << QPoint(3, 2);
  // Two equal points, like three collinear ones, define no circle.
  QTest::newRow("two equal") << QPoint(0, 0) << QPoint(0, 0) << QPoint(3, 4);
  QTest::newRow("ends equal") << QPoint(1, 2) << QPoint(7, 9) << QPoint(1, 2);
}

void TestGeometry::arcWithoutCircleLeavesRecord() {
  QFETCH(QPoint, p1);
  QFETCH(QPoint, p2);
  QFETCH(QPoint, p3);
  Tmeasurement m = Arc(p1, p2, p3);
  // Every field is preset to a marker so the test can show that a failed call changes none of
  // them.
  m.center = QPoint(-7, -8);
  m.radius = 1.25L, m.angle = 2.5L, m.measure = 3.75L, m.measure2 = 5;
  QVERIFY(!GetArcMeasure(m));
  QCOMPARE(m.center, QPoint(-7, -8));
  QCOMPARE(m.radius, 1.25L);
  QCOMPARE(m.angle, 2.5L);
  QCOMPARE(m.measure, 3.75L);
  QCOMPARE(m.measure2, 5.0L);
  QPoint c(1, 1);
  // GetCenter also reports the failure and leaves its output point untouched.
  QVERIFY(!GetCenter(p1, p2, p3, c));
  QCOMPARE(c, QPoint(1, 1));
}

void TestGeometry::directions_data() {
  QTest::addColumn<QPoint>("to");
  QTest::addColumn<double>("direction");
  // Directions are screen angles, with 0 to the right and 90 downward because y grows down.
  QTest::newRow("down") << QPoint(0, 5) << 90.0;
  QTest::newRow("up") << QPoint(0, -5) << 270.0;
  QTest::newRow("left") << QPoint(-5, 0) << 180.0;
  QTest::newRow("right") << QPoint(5, 0) << 0.0;
  // Coinciding points give 0.
  QTest::newRow("same point") << QPoint(0, 0) << 0.0;
  QTest::newRow("down right") << QPoint(5, 5) << 45.0;
  QTest::newRow("up left") << QPoint(-5, -5) << 225.0;
  QTest::newRow("up right") << QPoint(4, -3) << 323.1301024;
}

void TestGeometry::directions() {
  QFETCH(QPoint, to);
  QFETCH(double, direction);
  QVERIFY(Close(GetAngleBetweenPoints(QPoint(0, 0), to), direction));
  // The same from elsewhere, also where A.x + 100 leaves the 32-bit range.
  const QPoint far(INT32_MAX - 10, 1000);
  // far.x is INT32_MAX − 10, so the guard keeps far + to inside the int range.
  if (to.x() <= 10) QVERIFY(Close(GetAngleBetweenPoints(far, far + to), direction));
}

void TestGeometry::ellipseAngle_data() {
  QTest::addColumn<QPoint>("at");
  QTest::addColumn<double>("direction");
  // Box (0, 0)-(10, 10): centre (5, 5).
  QTest::newRow("right") << QPoint(10, 5) << 0.0;
  QTest::newRow("left") << QPoint(0, 5) << 180.0;
  // At the centre itself the direction is taken as 0.
  QTest::newRow("centre") << QPoint(5, 5) << 0.0;
  QTest::newRow("below") << QPoint(5, 10) << 90.0;
  QTest::newRow("above") << QPoint(5, 0) << 270.0;
  QTest::newRow("down left") << QPoint(0, 10) << 135.0;
}

void TestGeometry::ellipseAngle() {
  QFETCH(QPoint, at);
  QFETCH(double, direction);
  // The corners are given bottom-right first, and the results must still match the box (0, 0)-(10,
  // 10).
  QVERIFY(Close(GetEllipseAngle(Box(10, 10, 0, 0), at.x(), at.y()), direction));
}

void TestGeometry::pointAtAngle_data() {
  QTest::addColumn<QPoint>("from");
  QTest::addColumn<double>("angle");
  QTest::addColumn<int>("r");
  QTest::addColumn<QPoint>("point");
  QTest::newRow("0") << QPoint(0, 0) << 0.0 << 10 << QPoint(10, 0);
  QTest::newRow("90 is down") << QPoint(0, 0) << 90.0 << 10 << QPoint(0, 10);
  QTest::newRow("180") << QPoint(0, 0) << 180.0 << 10 << QPoint(-10, 0);
  QTest::newRow("270 is up") << QPoint(3, 4) << 270.0 << 10 << QPoint(3, -6);
  // 10·cos 45° ≈ 7.07 rounds to 7 on both axes.
  QTest::newRow("45") << QPoint(0, 0) << 45.0 << 10 << QPoint(7, 7);
  QTest::newRow("tie to even") << QPoint(0, 0) << 60.0 << 5 << QPoint(2, 4);  // 2.5, 4.33
  // Out of range and no-number results are clamped, never converted blindly.
  QTest::newRow("past the start") << QPoint(INT32_MIN, 0) << 180.0 << INT32_MAX << QPoint(INT32_MIN, 0);
  // INT32_MAX plus a further INT32_MAX clamps back to INT32_MAX.
  QTest::newRow("past the end") << QPoint(INT32_MAX, 0) << 0.0 << INT32_MAX << QPoint(INT32_MAX, 0);
  // A NaN or infinite angle yields (0, 0), not a point near from.
  QTest::newRow("NaN angle") << QPoint(5, 5) << std::nan("") << 10 << QPoint(0, 0);
  QTest::newRow("infinite angle") << QPoint(5, 5) << HUGE_VAL << 10 << QPoint(0, 0);
}

void TestGeometry::pointAtAngle() {
  QFETCH(QPoint, from);
  QFETCH(double, angle);
  QFETCH(int, r);
  QFETCH(QPoint, point);
  QCOMPARE(GetPointAtAngle(from, angle, r), point);
}

void TestGeometry::overlapse_data() {
  QTest::addColumn<TRect>("r1");
  QTest::addColumn<TRect>("r2");
  QTest::addColumn<int>("result");
  // Rectangles that share only an edge do not overlap and give 0.
  QTest::newRow("touching") << TRect{0, 0, 10, 10} << TRect{10, 0, 20, 10} << 0;
  QTest::newRow("touching below") << TRect{0, 0, 10, 10} << TRect{0, 10, 10, 20} << 0;
  QTest::newRow("apart") << TRect{0, 0, 10, 10} << TRect{30, 30, 40, 40} << 0;
  // When they overlap, the result names the rectangle with the larger top: 2 for r2, 1 for r1, and
  // 1 when the tops are equal.
  QTest::newRow("second lower") << TRect{0, 0, 10, 10} << TRect{5, 5, 15, 15} << 2;
  QTest::newRow("second higher") << TRect{5, 5, 15, 15} << TRect{0, 0, 10, 10} << 1;
  QTest::newRow("same top") << TRect{0, 0, 10, 10} << TRect{5, 0, 15, 10} << 1;
  QTest::newRow("inside") << TRect{0, 0, 10, 10} << TRect{2, 2, 4, 4} << 2;
}

void TestGeometry::overlapse() {
  QFETCH(TRect, r1);
  QFETCH(TRect, r2);
  QFETCH(int, result);
  QCOMPARE(Overlapse(r1, r2), result);
}

void TestGeometry::roundToInt_data() {
  QTest::addColumn<double>("value");
  QTest::addColumn<int>("result");
  // Halves go to the nearest even integer, so 2.5 becomes 2 and 3.5 becomes 4.
  QTest::newRow("2.5 to even") << 2.5 << 2;
  QTest::newRow("3.5 to even") << 3.5 << 4;
  QTest::newRow("-2.5 to even") << -2.5 << -2;
  QTest::newRow("2.6") << 2.6 << 3;
  QTest::newRow("max") << 2147483647.0 << INT32_MAX;
  // Values beyond the int range clamp to its ends, infinity included, and NaN gives 0.
  QTest::newRow("above max") << 2147483647.6 << INT32_MAX;
  QTest::newRow("min") << -2147483648.0 << INT32_MIN;
  QTest::newRow("huge") << 1e20 << INT32_MAX;
  QTest::newRow("-huge") << -1e20 << INT32_MIN;
  QTest::newRow("inf") << HUGE_VAL << INT32_MAX;
  QTest::newRow("NaN") << std::nan("") << 0;
}

void TestGeometry::roundToInt() {
  QFETCH(double, value);
  QFETCH(int, result);
  QCOMPARE(RoundToInt32(value), result);
}

QTEST_MAIN(TestGeometry)
#include "test_geometry.moc"
