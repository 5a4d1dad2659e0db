// The point-list parser against a plain reference reading of the form
// "#x@y" per vertex, on the bytes as Latin-1 and as UTF-16.
#include "fuzzsupport.h"
#include "imautil.h"

#include <cstring>

namespace {

// Accepts an optional '-' and then one or more decimal digits. The loop stops once the magnitude
// passes 2^32, so the 64-bit sum cannot overflow. Thus "-2147483648" is accepted, while
// "2147483648", "-" and "" are rejected.
bool ReferenceInt(QStringView S, std::int32_t& V) {
  qsizetype i = 0;
  const bool negative = !S.isEmpty() && S[0] == u'-';
  if (negative) ++i;
  if (i >= S.size()) return false;
  std::int64_t v = 0;
  for (; i < S.size(); ++i) {
    if (S[i] < u'0' || S[i] > u'9') return false;
    v = v * 10 + (S[i].unicode() - u'0');
    if (v > (std::int64_t{1} << 32)) return false;
  }
  if (negative) v = -v;
  if (v < INT32_MIN || v > INT32_MAX) return false;
  V = static_cast<std::int32_t>(v);
  return true;
}

// "#1@2#3@4" splits into "", "1@2" and "3@4"; the leading empty part is skipped, giving (1,2) and
// (3,4). Input "#" fails, because its one part has no '@'. On failure Points is left unchanged.
bool ReferenceParse(const QString& S, dparray& Points) {
  if (S.isEmpty() || S[0] != u'#') return false;
  const QStringList parts = S.split(u'#');
  dparray out;
  for (qsizetype p = 1; p < parts.size(); ++p) {
    const QStringList xy = parts[p].split(u'@');
    std::int32_t x = 0, y = 0;
    if (xy.size() != 2 || !ReferenceInt(xy[0], x) || !ReferenceInt(xy[1], y)) return false;
    out.emplace_back(x, y);
  }
  Points = std::move(out);
  return true;
}

void Check(const QString& S) {
  // The sentinel shows whether a failed parse leaves the caller's list untouched.
  const dparray sentinel{QPoint(-7, 7)};
  dparray points = sentinel;
  const bool ok = GetDataPoints(S, points);
  dparray expected;
  const bool expectedOk = ReferenceParse(S, expected);
  FUZZ_CHECK(ok == expectedOk);
  if (!ok) {
    FUZZ_CHECK(points == sentinel);
    return;
  }
  FUZZ_CHECK(points == expected);
  // Each '#' must have produced exactly one vertex.
  FUZZ_CHECK(static_cast<qsizetype>(points.size()) == S.count(u'#'));
  const QString text = SetDataFromPoints(points);
  dparray again;
  FUZZ_CHECK(GetDataPoints(text, again));
  FUZZ_CHECK(again == points);
  QString appended;
  for (const QPoint& p : points) appended = AddDataPoint(appended, p.x(), p.y());
  FUZZ_CHECK(appended == text);
}

}  // namespace

int FuzzPointList(const std::uint8_t* Data, std::size_t Size) {
  Check(QString::fromLatin1(reinterpret_cast<const char*>(Data), static_cast<qsizetype>(Size)));
  // An odd trailing byte is dropped, and pairs of bytes become UTF-16 units in host byte order.
  std::u16string wide(Size / 2, u'\0');
  if (!wide.empty()) std::memcpy(wide.data(), Data, wide.size() * 2);
  Check(QString::fromUtf16(wide.data(), static_cast<qsizetype>(wide.size())));
  return 0;
}
