#include "floattext.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// A finite value within half a unit of the 15th digit below the largest
// double rounds up past it, and that text would read back as infinity. Such
// a value is written with its 15 digits rounded toward zero instead
// ("1.79769313486231e+308"), which reads back finite.
QByteArray TowardZero15(double V) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, V, std::chars_format::scientific, 14);
  QByteArray s(buf, static_cast<qsizetype>(r.ptr - buf));
  qsizetype i = s.indexOf('e') - 1;
  while (i > 0 && (s[i] == '0' || s[i] == '.')) {
    if (s[i] == '0') s[i] = '9';
    --i;
  }
  s[i] = static_cast<char>(s[i] - 1);
  // Trailing zeros of the digits go, as in the general form.
  const qsizetype e = s.indexOf('e');
  qsizetype end = e;
  while (end > 0 && s[end - 1] == '0') --end;
  if (end > 0 && s[end - 1] == '.') --end;
  return s.left(end) + s.mid(e);
}
}  // namespace

QByteArray FloatToLatin1(double V) {
  if (std::isnan(V)) return QByteArrayLiteral("Nan");
  if (std::isinf(V)) return V > 0 ? QByteArrayLiteral("+Inf") : QByteArrayLiteral("-Inf");
  if (V == 0) return QByteArrayLiteral("0");  // also -0
  char buf[64];
  // %G rules: exponent form below 1E-4 and from 1E15 on, trailing zeros dropped.
  const auto r = std::to_chars(buf, buf + sizeof buf, V, std::chars_format::general, 15);
  if (r.ec != std::errc()) return QByteArrayLiteral("0");  // cannot happen with 64 bytes
  QByteArray s(buf, static_cast<qsizetype>(r.ptr - buf));
  double back = 0;
  if (std::from_chars(s.constData(), s.constData() + s.size(), back).ec == std::errc::result_out_of_range)
    s = TowardZero15(V);
  const qsizetype e = s.indexOf('e');
  if (e < 0) return s;
  // "1.5e-05" -> "1.5E-5", "2e+20" -> "2E20"
  QByteArray out = s.left(e);
  out += 'E';
  qsizetype i = e + 1;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    if (s[i] == '-') out += '-';
    ++i;
  }
  while (i + 1 < s.size() && s[i] == '0') ++i;
  out += s.mid(i);
  return out;
}

QString FloatToText(double V) { return QString::fromLatin1(FloatToLatin1(V)); }

namespace {
// The number in S between B and E: blanks around it dropped and a leading
// "+" skipped (from_chars takes none). False when nothing is left or a
// second sign follows the "+".
bool NumberPart(QByteArrayView S, const char*& B, const char*& E) {
  const char* b = S.data();
  const char* e = b + S.size();
  while (b < e && IsBlank(*b)) ++b;
  while (e > b && IsBlank(e[-1])) --e;
  if (b < e && *b == '+') {
    ++b;
    if (b < e && (*b == '+' || *b == '-')) return false;
  }
  if (b == e) return false;
  B = b;
  E = e;
  return true;
}

// A number text is ASCII; false for any other character.
bool ToAscii(QStringView S, QByteArray& Out) {
  Out.reserve(S.size());
  for (const QChar c : S) {
    if (c.unicode() > 0x7F) return false;
    Out += static_cast<char>(c.unicode());
  }
  return true;
}
}  // namespace

bool TextToFloat(QByteArrayView S, double& V) {
  const char* b = nullptr;
  const char* e = nullptr;
  if (!NumberPart(S, b, e)) return false;
  double v = 0;
  const auto r = std::from_chars(b, e, v, std::chars_format::general);
  if (r.ptr != e) return false;
  if (r.ec == std::errc::result_out_of_range) {
    // Past the double range, as a 15-digit text of a value near the limit
    // can be: infinity or zero with the sign, as strtod gives.
    long double w = 0;
    const auto rl = std::from_chars(b, e, w, std::chars_format::general);
    if (rl.ec != std::errc() || rl.ptr != e) return false;
    v = static_cast<double>(w);
  } else if (r.ec != std::errc()) {
    return false;
  }
  V = v;
  return true;
}

bool TextToFloat(QStringView S, double& V) {
  QByteArray latin;
  return ToAscii(S, latin) && TextToFloat(QByteArrayView(latin), V);
}

bool TextToFloat(QByteArrayView S, long double& V) {
  const char* b = nullptr;
  const char* e = nullptr;
  if (!NumberPart(S, b, e)) return false;
  long double v = 0;
  const auto r = std::from_chars(b, e, v, std::chars_format::general);
  if (r.ec != std::errc() || r.ptr != e) return false;
  V = v;
  return true;
}

bool TextToFloat(QStringView S, long double& V) {
  QByteArray latin;
  return ToAscii(S, latin) && TextToFloat(QByteArrayView(latin), V);
}
