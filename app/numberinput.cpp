#include "numberinput.h"

#include "floattext.h"

#include <cfloat>
#include <cmath>

bool ParseFiniteNumber(QStringView S, long double& V) {
  long double v = 0;
  if (!TextToFloat(S, v)) return false;
  // "inf" and "nan" read; so do values past what the files keep: beyond the
  // double range, or so small that they would be written as 0.
  if (!std::isfinite(v) || std::fabs(v) > static_cast<long double>(DBL_MAX)) return false;
  if (v != 0 && static_cast<double>(v) == 0) return false;
  V = v;
  return true;
}

long double ParseRotation(QStringView S) {
  long double v = 0;
  return ParseFiniteNumber(S, v) ? v : 0;
}
