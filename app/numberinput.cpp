#include "numberinput.h"

#include <QByteArray>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <system_error>

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
}  // namespace

bool ParseFiniteNumber(QStringView S, long double& V) {
  QByteArray latin;
  latin.reserve(S.size());
  for (const QChar c : S) {
    if (c.unicode() > 0x7F) return false;
    latin += static_cast<char>(c.unicode());
  }
  const char* b = latin.constData();
  const char* e = b + latin.size();
  while (b < e && IsBlank(*b)) ++b;
  while (e > b && IsBlank(e[-1])) --e;
  // from_chars takes no "+"; a second sign after it is not a number.
  if (b < e && *b == '+') {
    ++b;
    if (b < e && (*b == '+' || *b == '-')) return false;
  }
  if (b == e) return false;
  long double v = 0;
  const auto r = std::from_chars(b, e, v, std::chars_format::general);
  if (r.ec != std::errc() || r.ptr != e) return false;
  // "inf" and "nan" parse; so do values past what the files keep.
  if (!std::isfinite(v) || std::fabs(v) > static_cast<long double>(DBL_MAX)) return false;
  V = v;
  return true;
}

long double ParseRotation(QStringView S) {
  long double v = 0;
  return ParseFiniteNumber(S, v) ? v : 0;
}
