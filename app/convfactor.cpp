#include "convfactor.h"

#include "floattext.h"
#include "imautil.h"
#include "numberinput.h"

#include <cmath>

QString ShownFactorText(long double Factor) { return GetStrNumberDecimals(Factor, 8); }

bool ReadFactor(const QString& Text, const QString& Shown, long double Stored, long double& Factor) {
  if (Text == Shown) {
    Factor = Stored;
    return true;
  }
  return ParseFiniteNumber(Text, Factor);
}

bool FactorFromLine(const QString& RealLength, long double Length, long double& Factor) {
  long double real = 0;
  if (!ParseFiniteNumber(RealLength, real) || Length == 0 || !std::isfinite(Length)) return false;
  const long double f = real / Length;
  // The factor is kept as a 64-bit float: past its range, or so small that
  // it would become 0, the result is no factor.
  const double kept = static_cast<double>(f);
  if (!std::isfinite(kept) || (f != 0 && kept == 0)) return false;
  Factor = f;
  return true;
}

QString LineFactorText(long double Factor) { return FloatToText(static_cast<double>(Factor)); }
