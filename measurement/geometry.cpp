/*
 * Computes the measures of lines, angles, ellipses and arcs from integer pixel coordinates, and
 * builds the rotated ellipse outline that painting uses. The int32 entry points widen their
 * arguments to 64 bits and pass them to LineLength64 and AngleMeasure64. Those two decide straight
 * and right angles on exact integer products and round axis-aligned lengths to whole pixels.
 * EllipsePerimeter picks one of two series by the ratio of the axes. GetEliMeasure and
 * GetArcMeasure fill the result fields of a Tmeasurement, and the direction helpers follow the
 * header's clockwise, y-down convention.
 */
#include "geometry.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

constexpr long double Pi = 3.141592653589793238462643383279502884L;

// Exact integer products of coordinate differences (up to 2^33 each).
__extension__ typedef __int128 Int128;

// Squares are taken in double and summed in long double. When one difference is zero the root is
// rounded to the nearest integer, so a horizontal or vertical segment is a whole number of pixels:
// (10,0)-(20,0) gives exactly 10.
long double LineLength64(std::int64_t X1, std::int64_t Y1, std::int64_t X2, std::int64_t Y2) {
  const std::int64_t dx = X2 > X1 ? X2 - X1 : X1 - X2;
  const std::int64_t dy = Y2 > Y1 ? Y2 - Y1 : Y1 - Y2;
  const double dx2 = static_cast<double>(dx) * static_cast<double>(dx);
  const double dy2 = static_cast<double>(dy) * static_cast<double>(dy);
  const long double len = std::sqrt(static_cast<long double>(dy2) + static_cast<long double>(dx2));
  if (dx == 0 || dy == 0) return std::nearbyint(len);
  return len;
}

// Angle at vertex 2. Straight and right angles are decided on the exact
// integer cross and dot products, so collinear points give exactly 180 (arms
// in one direction too: their angle 0 reads 180) and perpendicular arms
// exactly 90 whatever the rounding of the lengths.
long double AngleMeasure64(std::int64_t X1, std::int64_t X2, std::int64_t X3, std::int64_t Y1,
                           std::int64_t Y2, std::int64_t Y3) {
  // An arm along one axis and the other along the other axis needs no arithmetic: point 1 straight
  // above or below the vertex with point 3 level with it, or the reverse, is 90.
  if ((X1 == X2 && Y2 == Y3) || (Y1 == Y2 && X2 == X3)) return 90;
  // Arm vectors from the vertex. The 64-bit differences of int32 coordinates cannot overflow, and
  // Int128 keeps their products exact.
  const std::int64_t ux = X1 - X2, uy = Y1 - Y2, vx = X3 - X2, vy = Y3 - Y2;
  const Int128 dot = Int128{ux} * vx + Int128{uy} * vy;
  const Int128 cross = Int128{ux} * vy - Int128{uy} * vx;
  const long double a = LineLength64(0, 0, ux, uy);
  const long double b = LineLength64(0, 0, vx, vy);
  const long double c = LineLength64(ux, uy, vx, vy);
  // c == a + b catches opposite arms even when their exact cross product is not yet zero after
  // rounding the lengths.
  if (c == a + b || cross == 0) return 180;
  if (dot == 0) return 90;
  // a^2 + b^2 - c^2 is twice the dot product.
  const double n = 2.0 * static_cast<double>(dot);
  // n / (2ab) is dot / (a b), the cosine of the angle between the arms.
  double cosv = n / static_cast<double>(2 * a * b);
  cosv = std::clamp(cosv, -1.0, 1.0);  // rounding must not push sqrt below 0
  const long double cl = cosv;
  // atan of sin/cos lies in (-90, 90), so an obtuse angle comes out negative and is shifted next.
  // For example, cos -0.5 gives atan(-1.732) = -60, and adding 180 gives 120. A cosine clamped to
  // 1 gives 0, which is read as 180.
  long double g = std::atan(std::sqrt(1 - cl * cl) / cl) * 180 / Pi;
  if (g < 0) g += 180;
  if (g == 0) g = 180;
  return g;
}

// Cayley's series for thin ellipses, x = (b/a)^2.
long double Cayley(long double x) {
  long double n = 1;
  // For x = 0, L is infinite and T is zero, so the first term is NaN and the loop ends at once.
  // The result 1 makes the perimeter 4a, the segment traced there and back.
  long double L = std::log(16 / x) - 1;
  long double T = x / 4;
  auto r = [](long double k) { return (k - 0.5L) / k; };
  auto d = [](long double k) { return 0.5L / ((k - 0.5L) * k); };
  long double term = L * T;
  long double sum = 0;
  // A NaN term (x = 0) or a term too small to change the sum ends the series;
  // the count bounds it should neither ever happen.
  for (int i = 0; i < 100000; ++i) {
    const long double next = sum + term;
    if (std::isnan(next) || next == sum) break;
    sum = next;
    n += 1;
    // Each step multiplies T by x and two ratios and lowers L, so every term is built from the one
    // before it rather than from factorials.
    T = T * x * r(n - 1) * r(n);
    L = L - d(n - 1) - d(n);
    term = L * T;
  }
  return 1 + sum;
}

// Gauss-Kummer series, h = ((a - b)/(a + b))^2.
long double GaussKummer(long double h) {
  // Term n is the previous term times h((n - 1.5)/n)^2. The first added term is h/4, so the result
  // is 1 + h/4 + ..., the factor applied to pi(a + b).
  long double T = 1, sum = 0, n = 0;
  for (int i = 0; i < 100000; ++i) {
    if (std::isnan(sum + T) || sum + T == sum) break;
    n += 1;
    const long double f = (n - 1.5L) / n;
    T = T * h * f * f;
    sum += T;
  }
  return 1 + sum;
}

}  // namespace

std::int32_t RoundToInt32(long double V) {
  if (std::isnan(V)) return 0;
  const long double r = std::nearbyint(V);
  // The int32 limits are exact in long double, so the clamp compares without rounding.
  if (r <= static_cast<long double>(std::numeric_limits<std::int32_t>::min()))
    return std::numeric_limits<std::int32_t>::min();
  if (r >= static_cast<long double>(std::numeric_limits<std::int32_t>::max()))
    return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(r);
}

// The int32 coordinates are widened so that differences such as max minus min fit.
long double GetLineMeasure(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) {
  return LineLength64(X1, Y1, X2, Y2);
}

long double GetLineMeasure(const Tmeasurement& M) { return GetLineMeasure(M.x1, M.y1, M.x2, M.y2); }

long double GetAngleMeasure(std::int32_t X1, std::int32_t X2, std::int32_t X3, std::int32_t Y1,
                            std::int32_t Y2, std::int32_t Y3) {
  return AngleMeasure64(X1, X2, X3, Y1, Y2, Y3);
}

long double GetAngleMeasure(const Tmeasurement& M) {
  return GetAngleMeasure(M.x1, M.x2, M.x3, M.y1, M.y2, M.y3);
}

long double EllipsePerimeter(long double A, long double B) {
  // Signs are dropped because GetEliMeasure passes signed coordinate differences as axes.
  A = std::fabs(A);
  B = std::fabs(B);
  if (std::isnan(A) || std::isnan(B)) return std::numeric_limits<long double>::quiet_NaN();
  // Equal axes are a circle of diameter A, and this also covers 0 and 0.
  if (A == B) return Pi * A;
  // From here a is the larger semi-axis. An axis of 0 with B = 8 gives a = 4, b = 0, Cayley(0) = 1
  // and a perimeter of 16.
  long double a = A / 2, b = B / 2;
  if (a < b) std::swap(a, b);
  if (std::isinf(a)) return a;
  // Below a ratio of 0.28 the Cayley series in (b/a)^2 is used. At or above it, h =
  // ((a-b)/(a+b))^2 is at most about 0.316 (q = 0.72/1.28), so the Gauss-Kummer terms shrink fast.
  if (b < 0.28L * a) {
    const long double q = b / a;
    return 4 * a * Cayley(q * q);
  }
  const long double q = (a - b) / (a + b);
  return Pi * (a + b) * GaussKummer(q * q);
}

QPoint GetCenterEllipse(const Tmeasurement& M) {
  auto mid = [](std::int64_t p, std::int64_t q) {
    const std::int64_t lo = std::min(p, q);
    const std::int64_t ext = p > q ? p - q : q - p;
    // The midpoint rounds upwards: x 10 and 15 give 10 + (5 + 1)/2 = 13. The extent is taken in 64
    // bits so that it cannot overflow.
    return static_cast<int>(lo + (ext + 1) / 2);  // stays within [lo, max(p, q)]
  };
  return QPoint(mid(M.x1, M.x2), mid(M.y1, M.y2));
}

void GetEliMeasure(Tmeasurement& M) {
  // The semi-axes are the drawn half extents whichever way the box was dragged.
  const long double rx = (std::fabs(static_cast<long double>(M.x2) - M.x1) + 1) / 2;
  const long double ry = (std::fabs(static_cast<long double>(M.y2) - M.y1) + 1) / 2;
  M.measure2 = std::fabs(Pi * rx * ry);
  M.measure = EllipsePerimeter(static_cast<long double>(M.x2) - M.x1,
                               static_cast<long double>(M.y2) - M.y1);
  M.center = GetCenterEllipse(M);
}

bool GetArcMeasure(Tmeasurement& M) {
  const QPoint P1(M.x1, M.y1), P2(M.x2, M.y2), P3(M.x3, M.y3);
  QPoint C;
  // M is written only after the centre is found, so a false return leaves it unchanged.
  if (!GetCenter(P1, P2, P3, C)) return false;
  const long double radius = GetRadius(P1, P2, P3);
  long double A1 = 0, A2 = 0, sweep = 0;
  GetArcAngles(M, A1, A2, sweep, C);
  M.center = C;
  M.radius = radius;
  M.angle = sweep;
  // The full circumference of the radius scaled by sweep/360: radius 10 with a 90 degree sweep
  // gives about 15.708.
  M.measure = EllipsePerimeter(2 * radius, 2 * radius) / 360 * sweep;
  M.measure2 = Calc_CircleArea2(radius) / 360 * sweep;
  return true;
}

long double GetAngleBetweenPoints(const QPoint& A, const QPoint& B) {
  // Points on one row need no angle. B left of A is 180, and B right of A or equal to it is 0.
  if (A.y() == B.y()) return B.x() < A.x() ? 180 : 0;
  // The angle at A between a point 100 px to its right and B is 0 to 180 from +x. B below A
  // (larger y) keeps it, and B above mirrors it: B straight above gives 90, then 270.
  const long double g = AngleMeasure64(std::int64_t{A.x()} + 100, A.x(), B.x(), A.y(), A.y(), B.y());
  return B.y() > A.y() ? g : 360 - g;
}

long double GetEllipseAngle(const Tmeasurement& M, std::int32_t X, std::int32_t Y) {
  return GetAngleBetweenPoints(GetCenterEllipse(M), QPoint(X, Y));
}

QPoint GetPointAtAngle(const QPoint& P, long double Angle, std::int32_t R) {
  // On a y-down screen a positive sine moves down, so angle 90 with R 10 from (0,0) gives (0,10).
  const long double a = Angle * Pi / 180;
  return QPoint(RoundToInt32(P.x() + R * std::cos(a)), RoundToInt32(P.y() + R * std::sin(a)));
}

QPolygon EllipseOutline(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2,
                        long double Rotation) {
  const long double r = Rotation * Pi / 180;
  const long double cr = std::cos(r), sr = std::sin(r);
  const double rx = (std::fabs(static_cast<double>(X2) - X1) + 1) / 2;
  const double ry = (std::fabs(static_cast<double>(Y2) - Y1) + 1) / 2;
  // The centre is the box minimum plus the rounded semi-axis: x 10 to 19 gives rx 5 and cx 15.
  const double cx = std::min(X1, X2) + std::nearbyint(rx);
  const double cy = std::min(Y1, Y2) + std::nearbyint(ry);
  QPolygon poly(51);
  for (int i = 0; i < 50; ++i) {
    // The 50 parameter steps are spread evenly over the full turn.
    const double t = i / 50.0 * 2 * 3.141592653589793;
    const double px = cx + rx * std::cos(t);
    const double py = cy + ry * std::sin(t);
    // The sample is rotated about the centre with the usual rotation matrix, which on a y-down
    // screen turns clockwise for a positive Rotation.
    const long double vx = (px - cx) * cr + cx - (py - cy) * sr;
    const long double vy = (px - cx) * sr + cy + (py - cy) * cr;
    poly[i] = QPoint(RoundToInt32(vx), RoundToInt32(vy));
  }
  // The closing point is the first vertex repeated, so drawPolyline closes the outline.
  poly[50] = poly[0];
  return poly;
}

void DrawEllipse(QPainter& Canvas, std::int32_t X1, std::int32_t Y1, std::int32_t X2,
                 std::int32_t Y2, long double Rotation) {
  Canvas.drawPolyline(EllipseOutline(X1, Y1, X2, Y2, Rotation));
}

