#include "imautil.h"

#include <QGuiApplication>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <utility>

QString AddDataPoint(const QString& S, std::int32_t X, std::int32_t Y) {
  QString s = S;
  AppendDataPoint(s, X, Y);
  return s;
}

void AppendDataPoint(QString& S, std::int32_t X, std::int32_t Y) {
  S += u'#';
  S += QString::number(X);
  S += u'@';
  S += QString::number(Y);
}

QString SetDataFromPoints(const dparray& Points) {
  QString s;
  s.reserve(static_cast<qsizetype>(Points.size()) * 10);
  // Appended in place: rebuilding the text per vertex is quadratic.
  for (const QPoint& p : Points) {
    s += u'#';
    s += QString::number(p.x());
    s += u'@';
    s += QString::number(p.y());
  }
  return s;
}

namespace {
// Reads an optionally negative decimal 32-bit integer from [pos, end) of s;
// the value must fill the whole range.
bool ParseInt32(const QString& s, qsizetype pos, qsizetype end, std::int32_t& out) {
  if (pos >= end) return false;
  bool neg = false;
  if (s[pos] == u'-') {
    neg = true;
    ++pos;
    if (pos >= end) return false;
  }
  std::int64_t v = 0;
  for (; pos < end; ++pos) {
    const char16_t c = s[pos].unicode();
    if (c < u'0' || c > u'9') return false;
    v = v * 10 + (c - u'0');
    if (v > 2147483648LL) return false;
  }
  if (neg) v = -v;
  if (v > INT32_MAX || v < INT32_MIN) return false;
  out = static_cast<std::int32_t>(v);
  return true;
}
}  // namespace

bool GetDataPoints(const QString& S, dparray& Points) {
  // One pass: each vertex is "#" x "@" y, the y running to the next "#".
  const qsizetype n = S.size();
  if (n == 0 || S[0] != u'#') return false;
  dparray out;
  out.reserve(static_cast<std::size_t>(S.count(u'#')));
  qsizetype i = 0;
  while (i < n) {
    // S[i] is '#'
    const qsizetype xs = i + 1;
    qsizetype at = xs;
    while (at < n && S[at] != u'@' && S[at] != u'#') ++at;
    if (at >= n || S[at] != u'@') return false;
    qsizetype next = at + 1;
    while (next < n && S[next] != u'#') ++next;
    std::int32_t x = 0, y = 0;
    if (!ParseInt32(S, xs, at, x) || !ParseInt32(S, at + 1, next, y)) return false;
    out.emplace_back(x, y);
    i = next;
  }
  Points = std::move(out);
  return true;
}

QString GetStrNumberDecimals(long double V, int Decimals) {
  if (std::isnan(V)) return QStringLiteral("NaN");
  if (std::isinf(V)) return V < 0 ? QStringLiteral("-Inf") : QStringLiteral("Inf");
  if (Decimals < 0) Decimals = 0;
  if (Decimals > 18) Decimals = 18;
  char buf[128];
  // At most 18 digits before the point are shown in fixed notation; larger
  // values come out in exponent form with 18 significant digits.
  const bool exponent = std::fabs(V) >= 1e18L;
  const TCNumericScope cLocale;
  if (exponent) {
    std::snprintf(buf, sizeof buf, "%.17LE", V);
  } else {
    std::snprintf(buf, sizeof buf, "%.*Lf", Decimals, V);
    // 18 significant digits at most: further decimals would show the noise
    // of the binary value (123456789.1 as 123456789.099999999999).
    const char* p = buf + (buf[0] == '-');
    int intDigits = 0;
    while (std::isdigit(static_cast<unsigned char>(p[intDigits]))) ++intDigits;
    if (intDigits == 1 && p[0] == '0') intDigits = 0;  // "0.x": no significant digit yet
    if (intDigits + Decimals > 18)
      std::snprintf(buf, sizeof buf, "%.*Lf", std::max(0, 18 - intDigits), V);
  }
  std::string s(buf);
  std::string tail;
  if (exponent) {
    const auto e = s.find('E');
    tail = s.substr(e);
    s.erase(e);
  }
  if (s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  if (s == "-0") s = "0";  // a negative value that rounds to zero
  return QString::fromLatin1(s + tail);
}

TCNumericScope::TCNumericScope() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  if (c) FOld = uselocale(c);
}

TCNumericScope::~TCNumericScope() {
  if (FOld) uselocale(FOld);
}

QString GetStrNumber(long double V) { return GetStrNumberDecimals(V, ImagePrefs.Decimals); }

namespace {
// Where the extension's dot is; -1 when the name has none.
qsizetype ExtensionDot(const QString& FileName) {
  const qsizetype dot = FileName.lastIndexOf(u'.');
  return dot > FileName.lastIndexOf(u'/') ? dot : -1;
}
}  // namespace

QString ExtensionOf(const QString& FileName) {
  const qsizetype dot = ExtensionDot(FileName);
  return dot >= 0 ? FileName.mid(dot) : QString();
}

QString ChangeExtension(const QString& FileName, const QString& Ext) {
  const qsizetype dot = ExtensionDot(FileName);
  return (dot >= 0 ? FileName.left(dot) : FileName) + Ext;
}

namespace {
std::function<Qt::KeyboardModifiers()>& KeySource() {
  static std::function<Qt::KeyboardModifiers()> source;
  return source;
}
Qt::KeyboardModifiers CurrentModifiers() {
  if (KeySource()) return KeySource()();
  if (!QGuiApplication::instance()) return Qt::NoModifier;
  return QGuiApplication::queryKeyboardModifiers();
}
}  // namespace

void SetKeyStateSource(std::function<Qt::KeyboardModifiers()> Source) {
  KeySource() = std::move(Source);
}
TKeyStateScope::TKeyStateScope() : FOld(KeySource()) {
  const Qt::KeyboardModifiers now = CurrentModifiers();
  KeySource() = [now] { return now; };
}

TKeyStateScope::~TKeyStateScope() { KeySource() = std::move(FOld); }

bool IsShiftPressed() { return CurrentModifiers().testFlag(Qt::ShiftModifier); }
bool IsControlPressed() { return CurrentModifiers().testFlag(Qt::ControlModifier); }
bool IsAltPressed() { return CurrentModifiers().testFlag(Qt::AltModifier); }

void Swap(std::int32_t& A, std::int32_t& B) { std::swap(A, B); }
void Swap(long double& A, long double& B) { std::swap(A, B); }
void Swap(QPoint& A, QPoint& B) { std::swap(A, B); }
