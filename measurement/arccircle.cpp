#include "arccircle.h"

#include "geometry.h"

#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

constexpr long double Pi = 3.141592653589793238462643383279502884L;

long double Dist64(const QPoint& A, const QPoint& B) {
  // Squared distances in 64 bits: 32-bit squares overflow beyond 46,340 px.
  const std::int64_t dx = std::int64_t{A.x()} - B.x();
  const std::int64_t dy = std::int64_t{A.y()} - B.y();
  return std::sqrt(static_cast<long double>(dx) * dx + static_cast<long double>(dy) * dy);
}

// Sign of (B - A) x (C - A), exact: the products of 33-bit differences need
// more than 64 bits. Positive when A -> B -> C turns clockwise on the screen
// (y grows downwards).
int Orientation(const QPoint& A, const QPoint& B, const QPoint& C) {
  const std::int64_t ux = std::int64_t{B.x()} - A.x(), uy = std::int64_t{B.y()} - A.y();
  const std::int64_t vx = std::int64_t{C.x()} - A.x(), vy = std::int64_t{C.y()} - A.y();
  __extension__ const __int128 cross = static_cast<__int128>(ux) * vy - static_cast<__int128>(uy) * vx;
  return cross > 0 ? 1 : cross < 0 ? -1 : 0;
}

// Bearing of P seen from C (0 straight up, clockwise), 0 <= b < 360. The
// four axis directions are exact.
long double Bearing(const QPoint& P, const QPoint& C) {
  const std::int64_t dx = std::int64_t{P.x()} - C.x();
  const std::int64_t dy = std::int64_t{P.y()} - C.y();
  if (dx == 0) return dy > 0 ? 180 : 0;
  if (dy == 0) return dx > 0 ? 90 : 270;
  long double b = std::atan2(static_cast<long double>(dx), -static_cast<long double>(dy)) * 180 / Pi;
  if (b < 0) b += 360;
  return b < 360 ? b : 0;  // a tiny negative angle plus 360 can round to 360
}

}  // namespace

bool SamePoint(const QPoint& A, const QPoint& B) { return A.x() == B.x() && A.y() == B.y(); }

bool GetCenter(QPoint P1, QPoint P2, QPoint P3, QPoint& C) {
  if (SamePoint(P1, P2) || SamePoint(P2, P3) || SamePoint(P1, P3)) return false;
  if (P1.x() == P2.x() && P2.x() == P3.x()) return false;
  // Any three collinear points (not only a horizontal or vertical line) have
  // no circle; the slopes below would divide by zero.
  if (Orientation(P1, P2, P3) == 0) return false;

  if (P1.x() == P2.x() || P1.y() == P2.y()) std::swap(P2, P3);
  if (P2.x() == P3.x()) std::swap(P1, P2);
  const long double x1 = P1.x(), y1 = P1.y(), x2 = P2.x(), y2 = P2.y(), x3 = P3.x(), y3 = P3.y();
  const long double ma = x1 == x2 ? 1e6L : (y2 - y1) / (x2 - x1);
  const long double mb = x2 == x3 ? 1e6L : (y3 - y2) / (x3 - x2);
  if (ma == 0 && mb == 0) return false;
  const long double cx = (ma * mb * (y1 - y3) + mb * (x1 + x2) - ma * (x2 + x3)) / (2 * (mb - ma));
  const long double cy = ma != 0 ? -(cx - (x1 + x2) / 2) / ma + (y1 + y2) / 2
                                 : -(cx - (x2 + x3) / 2) / mb + (y2 + y3) / 2;
  // A centre that is no number or lies beyond the pixel range is no circle.
  if (!std::isfinite(cx) || !std::isfinite(cy)) return false;
  if (std::fabs(cx) > 2147483647.0L || std::fabs(cy) > 2147483647.0L) return false;
  C = QPoint(RoundToInt32(cx), RoundToInt32(cy));
  return true;
}

long double GetRadius(const QPoint& P1, const QPoint& P2, const QPoint& P3) {
  const long double a = Dist64(P1, P2), b = Dist64(P2, P3), c = Dist64(P3, P1);
  const long double s = (a + b + c) / 2;
  return a * b * c / (4 * std::sqrt(s * (s - a) * (s - b) * (s - c)));
}

void GetArcAngles(const Tmeasurement& M, long double& A1, long double& A2, long double& A3,
                  const QPoint& C) {
  const QPoint P1(M.x1, M.y1), P2(M.x2, M.y2), P3(M.x3, M.y3);
  A1 = Bearing(P1, C);
  A2 = Bearing(P3, C);
  CorrigeAngulos(P1, P2, P3, C, A1, A2, A3);
}

void CorrigeAngulos(const QPoint& P1, const QPoint& P2, const QPoint& P3, const QPoint&,
                    long double& A1, long double& A2, long double& A3) {
  // On a circle the order P1, P2, P3 along it is the turn of the triangle:
  // when P1 -> P2 -> P3 runs anticlockwise, the clockwise arc through P2
  // goes from P3 to P1. Three points on one line keep the order as given.
  if (Orientation(P1, P2, P3) < 0) std::swap(A1, A2);
  A3 = A2 - A1;
  if (A3 < 0) A3 += 360;
  if (A3 >= 360) A3 = 0;  // bearings a rounding error apart
}

long double Calc_CircleArea2(long double R) { return Pi * R * R; }
