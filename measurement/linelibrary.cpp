#include "linelibrary.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

QPoint SubtractPoints(QPoint A, QPoint B) {
  // Computed wide and wrapped back so that extreme coordinates cannot overflow.
  const std::int64_t x = static_cast<std::int64_t>(A.x()) - B.x();
  const std::int64_t y = static_cast<std::int64_t>(A.y()) - B.y();
  return {static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
}

void CalcLineParameters(QPoint P1, QPoint P2, double& Slope, double& Intercept, TLineOrientation& Orientation) {
  // The difference is taken at 64 bits; SubtractPoints would wrap at the extremes.
  const std::int64_t dx = static_cast<std::int64_t>(P2.x()) - P1.x();
  const std::int64_t dy = static_cast<std::int64_t>(P2.y()) - P1.y();
  if (dx == 0 && dy == 0) {
    Orientation = loPoint;
    Slope = 0;
    Intercept = 0;
  } else if (std::llabs(dx) >= std::llabs(dy)) {
    Orientation = loHorizontal;
    Slope = static_cast<double>(dy) / static_cast<double>(dx);
    Intercept = P1.y() - P1.x() * Slope;
  } else {
    Orientation = loVertical;
    Slope = static_cast<double>(dx) / static_cast<double>(dy);
    Intercept = P1.x() - P1.y() * Slope;
  }
}

namespace {
// The rounded line value (ties to even) lies within the tolerance of Minor.
// Both are whole numbers held exactly in a double, so no integer conversion
// is needed.
bool WithinTolerance(double LineValue, std::int32_t Minor) {
  const double r = std::nearbyint(LineValue);
  if (!std::isfinite(r)) return false;
  return std::fabs(r - static_cast<double>(Minor)) <= NearLineTolerance;
}
}  // namespace

bool NearLine(QPoint P, QPoint A, QPoint B) {
  double slope = 0, intercept = 0;
  TLineOrientation o = loPoint;
  CalcLineParameters(A, B, slope, intercept, o);
  switch (o) {
    case loPoint:
      return false;
    case loHorizontal:
      if (P.x() < std::min(A.x(), B.x()) || P.x() > std::max(A.x(), B.x())) return false;
      return WithinTolerance(P.x() * slope + intercept, P.y());
    case loVertical:
      if (P.y() < std::min(A.y(), B.y()) || P.y() > std::max(A.y(), B.y())) return false;
      return WithinTolerance(P.y() * slope + intercept, P.x());
  }
  return false;
}

bool SquareContainsPoint(QPoint Center, std::int32_t Half, QPoint P) {
  return std::llabs(static_cast<std::int64_t>(P.x()) - Center.x()) <= Half &&
         std::llabs(static_cast<std::int64_t>(P.y()) - Center.y()) <= Half;
}
