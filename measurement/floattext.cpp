#include "floattext.h"

#include <charconv>
#include <cmath>
#include <cstring>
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

char* Copy(QByteArrayView S, char* Out) {
  std::memcpy(Out, S.data(), static_cast<std::size_t>(S.size()));
  return Out + S.size();
}

// Between these bounds doubles are normal (with a margin) and their 15-digit
// texts never round past the largest double.
constexpr double kPlainLow = 1e-307, kPlainHigh = 1e308;

// A value as decimal digits, the first before the point, and the exponent
// of ten; read from to_chars' scientific text "[-]d[.ddd]e(+|-)dd[d]".
struct TDecimal {
  bool Negative = false;
  char Digits[20];
  int Count = 0;
  int Exponent = 0;
};

// False when the text has more than 15 digits.
bool ReadScientific(const char* B, const char* E, TDecimal& D) {
  D.Negative = *B == '-';
  if (D.Negative) ++B;
  D.Count = 0;
  for (; *B != 'e'; ++B)
    if (*B != '.') {
      if (D.Count == 15) return false;
      D.Digits[D.Count++] = *B;
    }
  ++B;
  const bool negative = *B == '-';
  D.Exponent = 0;
  for (++B; B < E; ++B) D.Exponent = D.Exponent * 10 + (*B - '0');
  if (negative) D.Exponent = -D.Exponent;
  while (D.Count > 1 && D.Digits[D.Count - 1] == '0') --D.Count;
  return true;
}

// The %G form at 15 digits of a value of at most 15 digits: the exponent
// form for exponents below -4 and from 15 on, else the plain form.
char* WriteGeneral(const TDecimal& D, char* Out) {
  const char* digits = D.Digits;
  const int n = D.Count, exponent = D.Exponent;
  if (D.Negative) *Out++ = '-';
  if (exponent < -4 || exponent >= 15) {
    *Out++ = digits[0];
    if (n > 1) {
      *Out++ = '.';
      Out = Copy(QByteArrayView(digits + 1, n - 1), Out);
    }
    *Out++ = 'E';
    if (exponent < 0) *Out++ = '-';
    return std::to_chars(Out, Out + 4, exponent < 0 ? -exponent : exponent).ptr;
  }
  if (exponent < 0) {
    *Out++ = '0';
    *Out++ = '.';
    for (int i = -1; i > exponent; --i) *Out++ = '0';
    return Copy(QByteArrayView(digits, n), Out);
  }
  const int whole = exponent + 1;
  for (int i = 0; i < whole; ++i) *Out++ = i < n ? digits[i] : '0';
  if (n > whole) {
    *Out++ = '.';
    Out = Copy(QByteArrayView(digits + whole, n - whole), Out);
  }
  return Out;
}
}  // namespace

char* WriteFloatText(double V, char* Out) {
  if (std::isnan(V)) return Copy("Nan", Out);
  if (std::isinf(V)) return Copy(V > 0 ? "+Inf" : "-Inf", Out);
  if (V == 0) return Copy("0", Out);  // also -0
  char buf[64];
  const double magnitude = std::fabs(V);
  if (magnitude >= kPlainLow && magnitude <= kPlainHigh) {
    // The shortest text that reads back as V, when it has at most 15 digits,
    // is also V rounded to 15 digits (every 15-digit decimal in the normal
    // range survives a trip through a double); else V is rounded to 15.
    TDecimal d;
    auto r = std::to_chars(buf, buf + sizeof buf, V, std::chars_format::scientific);
    if (r.ec == std::errc() && ReadScientific(buf, r.ptr, d)) return WriteGeneral(d, Out);
    r = std::to_chars(buf, buf + sizeof buf, V, std::chars_format::scientific, 14);
    if (r.ec == std::errc() && ReadScientific(buf, r.ptr, d)) return WriteGeneral(d, Out);
  }
  // %G rules: exponent form below 1E-4 and from 1E15 on, trailing zeros dropped.
  const auto r = std::to_chars(buf, buf + sizeof buf, V, std::chars_format::general, 15);
  if (r.ec != std::errc()) return Copy("0", Out);  // cannot happen with 64 bytes
  QByteArrayView s(buf, r.ptr);
  QByteArray towardZero;
  double back = 0;
  if (std::from_chars(s.data(), s.data() + s.size(), back).ec == std::errc::result_out_of_range) {
    towardZero = TowardZero15(V);
    s = towardZero;
  }
  const qsizetype e = s.indexOf('e');
  if (e < 0) return Copy(s, Out);
  // "1.5e-05" -> "1.5E-5", "2e+20" -> "2E20"
  Out = Copy(s.first(e), Out);
  *Out++ = 'E';
  qsizetype i = e + 1;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    if (s[i] == '-') *Out++ = '-';
    ++i;
  }
  while (i + 1 < s.size() && s[i] == '0') ++i;
  return Copy(s.sliced(i), Out);
}

QByteArray FloatToLatin1(double V) {
  char buf[kMaxFloatText];
  return QByteArray(buf, static_cast<qsizetype>(WriteFloatText(V, buf) - buf));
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
