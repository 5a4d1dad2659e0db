// GetStrNumber with any double and any number of decimals: the text is a
// plain number in the C form ("." only, no trailing zeros or point, no "-0")
// that lies within half a unit of its last place of the value, or one of
// "NaN", "Inf", "-Inf".
#include "fuzzsupport.h"
#include "imautil.h"

#include <charconv>
#include <cmath>
#include <cstring>

int FuzzStrNumber(const std::uint8_t* Data, std::size_t Size) {
  if (Size < sizeof(double) + sizeof(std::int32_t)) return 0;
  double value;
  std::int32_t decimals;
  std::memcpy(&value, Data, sizeof value);
  std::memcpy(&decimals, Data + sizeof value, sizeof decimals);
  const long double v = value;

  const QString text = GetStrNumberDecimals(v, decimals);
  ImagePrefs.Decimals = decimals;
  FUZZ_CHECK(GetStrNumber(v) == text);
  if (std::isnan(v)) {
    FUZZ_CHECK(text == QLatin1String("NaN"));
    return 0;
  }
  if (std::isinf(v)) {
    FUZZ_CHECK(text == QLatin1String(v < 0 ? "-Inf" : "Inf"));
    return 0;
  }

  const QByteArray t = text.toLatin1();
  const qsizetype e = t.indexOf('E');
  const QByteArray mantissa = e < 0 ? t : t.left(e);
  qsizetype i = 0;
  if (i < mantissa.size() && mantissa[i] == '-') ++i;
  const qsizetype firstDigit = i;
  while (i < mantissa.size() && mantissa[i] >= '0' && mantissa[i] <= '9') ++i;
  FUZZ_CHECK_MSG(i > firstDigit, text);
  if (i < mantissa.size()) {
    FUZZ_CHECK_MSG(mantissa[i] == '.', text);
    const qsizetype point = i++;
    while (i < mantissa.size() && mantissa[i] >= '0' && mantissa[i] <= '9') ++i;
    FUZZ_CHECK_MSG(i == mantissa.size() && i > point + 1 && mantissa.back() != '0', text);
  }
  FUZZ_CHECK_MSG(text != QLatin1String("-0"), text);
  if (e >= 0) {
    const QByteArray exponent = t.mid(e + 1);
    FUZZ_CHECK_MSG(exponent.size() >= 2 && (exponent[0] == '+' || exponent[0] == '-'), text);
    for (qsizetype k = 1; k < exponent.size(); ++k) FUZZ_CHECK_MSG(exponent[k] >= '0' && exponent[k] <= '9', text);
  }

  long double back = 0;
  const auto r = std::from_chars(t.constData(), t.constData() + t.size(), back);
  FUZZ_CHECK_MSG(r.ec == std::errc() && r.ptr == t.constData() + t.size(), text);
  const int shown = std::clamp(decimals, 0, 18);
  const long double unit = std::pow(10.0L, -shown);
  // Half a unit of the last place shown (or of the 18th significant digit),
  // plus the error of reading the text back into an extended float.
  const long double tolerance =
      std::max(unit / 2, std::fabs(v) * 1e-17L) * (1 + 1e-12L) + std::fabs(v) * 1e-18L + 1e-4930L;
  FUZZ_CHECK_MSG(std::fabs(back - v) <= tolerance,
                 text + QStringLiteral(" for %1 with %2 decimals").arg(value, 0, 'g', 17).arg(decimals));
  return 0;
}
