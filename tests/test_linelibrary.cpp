/*
 * Checks the line helpers against hand-worked cases: slope, intercept and orientation from two
 * points, whether a point lies near a segment, and whether a point lies in a square.
 * CalcLineParameters sorts segments into point, horizontal and vertical cases; the intercept is
 * the y at x = 0 for horizontal lines and the x at y = 0 for vertical ones. Several rows sit at
 * the int limits, where differences between coordinates do not fit in an int.
 */
#include "linelibrary.h"

#include <QtTest>
#include <climits>

class TestLineLibrary : public QObject {
  Q_OBJECT
 private slots:
  void lineParameters_data();
  void lineParameters();
  void nearLine_data();
  void nearLine();
  void squareContainsPoint();
};

void TestLineLibrary::lineParameters_data() {
  QTest::addColumn<QPoint>("p1");
  QTest::addColumn<QPoint>("p2");
  QTest::addColumn<int>("orientation");
  QTest::addColumn<double>("slope");
  QTest::addColumn<double>("intercept");
  QTest::newRow("point") << QPoint(3, 4) << QPoint(3, 4) << int(loPoint) << 0.0 << 0.0;
  // dy/dx = 5/10 = 0.5, and the line passes through the origin, so the intercept is 0.
  QTest::newRow("flat") << QPoint(0, 0) << QPoint(10, 5) << int(loHorizontal) << 0.5 << 0.0;
  // dy/dx = 5/-10 = -0.5; the intercept is y at x = 0, which is 0 - (-0.5 * 10) = 5.
  QTest::newRow("flat leftwards") << QPoint(10, 0) << QPoint(0, 5) << int(loHorizontal) << -0.5 << 5.0;
  // When |dx| equals |dy|, the segment counts as horizontal.
  QTest::newRow("diagonal is horizontal") << QPoint(0, 0) << QPoint(5, 5) << int(loHorizontal) << 1.0 << 0.0;
  // A steep segment swaps the axes: the slope is dx/dy = 2/10 = 0.2, and the intercept is x at y =
  // 0, which is 2 - 0.2 * 3 = 1.4.
  QTest::newRow("steep") << QPoint(2, 3) << QPoint(4, 13) << int(loVertical) << 0.2 << 1.4;
  QTest::newRow("vertical") << QPoint(10, 0) << QPoint(10, 100) << int(loVertical) << 0.0 << 10.0;
}

void TestLineLibrary::lineParameters() {
  QFETCH(QPoint, p1);
  QFETCH(QPoint, p2);
  QFETCH(int, orientation);
  QFETCH(double, slope);
  QFETCH(double, intercept);
  // The sentinels -1 and loVertical show whether each out-parameter was really written; the point
  // and flat rows need o changed.
  double s = -1, i = -1;
  TLineOrientation o = loVertical;
  CalcLineParameters(p1, p2, s, i, o);
  QCOMPARE(int(o), orientation);
  QCOMPARE(s, slope);
  QCOMPARE(i + 1.0, intercept + 1.0);  // fuzzy compare that also works near zero
  QCOMPARE(SubtractPoints(p2, p1), p2 - p1);
}

void TestLineLibrary::nearLine_data() {
  QTest::addColumn<QPoint>("p");
  QTest::addColumn<QPoint>("a");
  QTest::addColumn<QPoint>("b");
  QTest::addColumn<bool>("near");
  const QPoint v0(10, 0), v1(10, 100);
  // Four pixels off counts as near and five does not, so the tolerance lies between them on either
  // side.
  QTest::newRow("vertical 4 right") << QPoint(14, 50) << v0 << v1 << true;
  QTest::newRow("vertical 5 right") << QPoint(15, 50) << v0 << v1 << false;
  QTest::newRow("vertical 4 left") << QPoint(6, 50) << v0 << v1 << true;
  QTest::newRow("vertical past end") << QPoint(12, 101) << v0 << v1 << false;
  // The end point is inclusive: y = 100 is near, while y = 101 on the next row is not.
  QTest::newRow("vertical at end") << QPoint(12, 100) << v0 << v1 << true;
  QTest::newRow("vertical reversed") << QPoint(14, 50) << v1 << v0 << true;
  const QPoint f0(0, 0), f1(100, 10);
  QTest::newRow("flat 4 below") << QPoint(50, 9) << f0 << f1 << true;
  QTest::newRow("flat 5 below") << QPoint(50, 10) << f0 << f1 << false;
  QTest::newRow("flat 4 above") << QPoint(50, 1) << f0 << f1 << true;
  QTest::newRow("flat 5 above") << QPoint(50, 0) << f0 << f1 << false;
  // The point lies on the line's extension but past x = 100, so the segment's extent decides.
  QTest::newRow("flat past end, on the line") << QPoint(101, 10) << f0 << f1 << false;
  QTest::newRow("flat before start") << QPoint(-1, 0) << f0 << f1 << false;
  // y = x / 2: at x = 1 the line value 0.5 rounds to 0 (even), not to 1.
  QTest::newRow("half to even, below") << QPoint(1, 5) << QPoint(0, 0) << QPoint(4, 2) << false;
  QTest::newRow("half to even, above") << QPoint(1, -4) << QPoint(0, 0) << QPoint(4, 2) << true;
  // y = -x / 2: -0.5 rounds to 0 as well, not away from zero.
  QTest::newRow("negative half to even") << QPoint(1, 4) << QPoint(0, 0) << QPoint(4, -2) << true;
  // x = y / 5 + ...: the distance is measured horizontally on a steep segment.
  QTest::newRow("steep 4 right") << QPoint(5, 5) << QPoint(0, 0) << QPoint(2, 10) << true;
  QTest::newRow("steep 5 right") << QPoint(6, 5) << QPoint(0, 0) << QPoint(2, 10) << false;
  // A segment of one point is never near, even for a point exactly on it.
  QTest::newRow("one-point segment, on it") << QPoint(7, 7) << QPoint(7, 7) << QPoint(7, 7) << false;
  QTest::newRow("one-point segment, beside") << QPoint(8, 7) << QPoint(7, 7) << QPoint(7, 7) << false;
  // The span INT_MIN..INT_MAX is wider than an int can hold, and a point 2 pixels off must still
  // be reported near.
  QTest::newRow("extreme span") << QPoint(INT_MAX, 2) << QPoint(INT_MIN, 0) << QPoint(INT_MAX, 0) << true;
  QTest::newRow("extreme steep") << QPoint(INT_MIN, 0) << QPoint(INT_MIN, INT_MIN) << QPoint(INT_MIN + 3, INT_MAX)
                                 << true;
}

void TestLineLibrary::nearLine() {
  QFETCH(QPoint, p);
  QFETCH(QPoint, a);
  QFETCH(QPoint, b);
  QFETCH(bool, near);
  QCOMPARE(NearLine(p, a, b), near);
}

void TestLineLibrary::squareContainsPoint() {
  // The square is the centre ±3 with inclusive bounds, so the corner (13, 7) is inside while x =
  // 14 and y = 6 are just outside.
  QVERIFY(SquareContainsPoint({10, 10}, 3, {13, 7}));
  QVERIFY(!SquareContainsPoint({10, 10}, 3, {14, 10}));
  QVERIFY(!SquareContainsPoint({10, 10}, 3, {10, 6}));
  QVERIFY(SquareContainsPoint({INT_MAX, INT_MIN}, 0, {INT_MAX, INT_MIN}));
  // The x distance from INT_MAX to INT_MIN is beyond the int range, and the point must still be
  // outside.
  QVERIFY(!SquareContainsPoint({INT_MAX, 0}, 5, {INT_MIN, 0}));
}

// These helpers need no QApplication, so the appless main is enough.
QTEST_APPLESS_MAIN(TestLineLibrary)
#include "test_linelibrary.moc"
