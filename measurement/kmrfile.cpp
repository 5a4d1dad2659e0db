#include "kmrfile.h"

#include "colortext.h"
#include "floattext.h"
#include "messages.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <new>

namespace {

// ---- writing -----------------------------------------------------------------

void AppendInt(QByteArray& Out, std::int64_t V) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, V);
  Out.append(buf, static_cast<qsizetype>(r.ptr - buf));
}

void AppendIntKey(QByteArray& Out, const char* Key, std::int64_t V) {
  Out += Key;
  AppendInt(Out, V);
  Out += '\n';
}

void AppendFloatKey(QByteArray& Out, const char* Key, long double V) {
  Out += Key;
  Out += FloatToLatin1(static_cast<double>(V));
  Out += '\n';
}

void AppendTextKey(QByteArray& Out, const char* Key, const QByteArray& V) {
  Out += Key;
  Out += V;
  Out += '\n';
}

// ---- reading -------------------------------------------------------------------

struct Range {
  qsizetype Begin = -1, End = -1;
  bool Valid() const { return Begin >= 0; }
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

QByteArrayView Trimmed(QByteArrayView S) {
  qsizetype b = 0, e = S.size();
  while (b < e && IsBlank(S[b])) ++b;
  while (e > b && IsBlank(S[e - 1])) --e;
  return S.sliced(b, e - b);
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsNoCase(QByteArrayView A, const char* B, qsizetype BLen) {
  if (A.size() != BLen) return false;
  for (qsizetype i = 0; i < BLen; ++i)
    if (Lower(A[i]) != Lower(B[i])) return false;
  return true;
}

// Calls F(line) for every line of Bytes[Begin, End), line ends LF or CRLF.
template <typename F>
void ForEachLine(QByteArrayView Bytes, qsizetype Begin, qsizetype End, F&& Fn) {
  qsizetype i = Begin;
  while (i < End) {
    qsizetype j = i;
    while (j < End && Bytes[j] != '\n') ++j;
    Fn(Bytes.sliced(i, j - i), i, j);
    i = j + 1;
  }
}

// "MS" + decimal index without leading zeros, as the sections are named.
bool MeasurementSectionNumber(QByteArrayView Name, std::int64_t& N) {
  if (Name.size() < 3 || Lower(Name[0]) != 'm' || Lower(Name[1]) != 's') return false;
  const QByteArrayView digits = Name.sliced(2);
  if (digits.size() > 10 || (digits.size() > 1 && digits[0] == '0')) return false;
  std::int64_t v = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  N = v;
  return true;
}

bool ParseInt(QByteArrayView S, std::int32_t& V) {
  S = Trimmed(S);
  if (!S.isEmpty() && S[0] == '+') {
    S = S.sliced(1);
    if (!S.isEmpty() && S[0] == '-') return false;
  }
  if (S.isEmpty()) return false;
  std::int32_t v = 0;
  const auto r = std::from_chars(S.data(), S.data() + S.size(), v, 10);
  if (r.ec != std::errc() || r.ptr != S.data() + S.size()) return false;
  V = v;
  return true;
}

enum Key {
  kX1, kY1, kX2, kY2, kX3, kY3, kColor, kLineWidth, kKind, kShow, kMeasure, kMeasure2, kRadius,
  kCenterX, kCenterY, kAngle, kData, kOptions, kRotation, kKeyCount
};
constexpr std::array<const char*, kKeyCount> kKeyNames{
    "x1", "y1", "x2", "y2", "x3", "y3", "color", "linewidth", "kind", "show", "measure",
    "measure2", "radius", "centerX", "centerY", "angle", "data", "options", "rotation"};

bool IsKey(QByteArrayView Name, int K) {
  const char* n = kKeyNames[static_cast<std::size_t>(K)];
  return EqualsNoCase(Name, n, static_cast<qsizetype>(std::char_traits<char>::length(n)));
}

// Keys usually come in table order, so the one after Previous is tried first.
int KeyIndex(QByteArrayView Name, int Previous) {
  if (Previous + 1 < kKeyCount && IsKey(Name, Previous + 1)) return Previous + 1;
  for (int k = 0; k < kKeyCount; ++k)
    if (IsKey(Name, k)) return k;
  return -1;
}

// The values of a section's keys; the first occurrence of a key counts.
struct SectionValues {
  std::array<QByteArrayView, kKeyCount> Value{};
  std::array<bool, kKeyCount> Present{};
};

template <typename OnKey>
void ForEachKey(QByteArrayView Bytes, Range R, OnKey&& Fn) {
  ForEachLine(Bytes, R.Begin, R.End, [&](QByteArrayView line, qsizetype, qsizetype) {
    line = Trimmed(line);
    if (line.isEmpty() || line[0] == ';') return;
    const qsizetype eq = line.indexOf('=');
    if (eq <= 0) return;
    Fn(Trimmed(line.first(eq)), Trimmed(line.sliced(eq + 1)));
  });
}

std::int32_t IntOr(const SectionValues& S, Key K, std::int32_t Default) {
  std::int32_t v = Default;
  if (S.Present[K] && ParseInt(S.Value[K], v)) return v;
  return Default;
}

long double FloatOr(const SectionValues& S, Key K, long double Default) {
  double v = 0;
  if (S.Present[K] && TextToFloat(S.Value[K], v) && std::isfinite(v)) return v;
  return Default;
}

Tmeasurement ReadRecord(QByteArrayView Bytes, Range R) {
  SectionValues s;
  int previous = -1;
  ForEachKey(Bytes, R, [&](QByteArrayView key, QByteArrayView value) {
    const int k = KeyIndex(key, previous);
    if (k < 0) return;
    previous = k;
    if (s.Present[static_cast<std::size_t>(k)]) return;
    s.Present[static_cast<std::size_t>(k)] = true;
    s.Value[static_cast<std::size_t>(k)] = value;
  });

  Tmeasurement m;  // zero values, show true, empty data
  m.x1 = IntOr(s, kX1, 0);
  m.y1 = IntOr(s, kY1, 0);
  m.x2 = IntOr(s, kX2, 0);
  m.y2 = IntOr(s, kY2, -1);
  m.x3 = IntOr(s, kX3, 0);
  m.y3 = IntOr(s, kY3, 0);
  m.color = 0;  // clBlack
  if (s.Present[kColor]) {
    TColor c = 0;
    if (StringToColor(QString::fromUtf8(s.Value[kColor]), c)) m.color = c;
  }
  m.linewidth = IntOr(s, kLineWidth, 1);
  m.kind = IntOr(s, kKind, mkLine);
  if (s.Present[kShow] && !s.Value[kShow].isEmpty()) m.show = s.Value[kShow][0] == '1';
  m.measure = FloatOr(s, kMeasure, 0);
  m.measure2 = FloatOr(s, kMeasure2, 0);
  m.radius = FloatOr(s, kRadius, 0);
  m.center = QPoint(IntOr(s, kCenterX, 0), IntOr(s, kCenterY, 0));
  m.angle = FloatOr(s, kAngle, 0);
  if (s.Present[kData]) m.data = QString::fromUtf8(s.Value[kData]);
  m.options = IntOr(s, kOptions, 0);
  m.rotation = FloatOr(s, kRotation, 0);
  // A mask slot never comes from the file; the masks are rebuilt after loading.
  if (m.kind == mkMagicWand || m.kind == mkBrush) m.y2 = -1;
  return m;
}

}  // namespace

QByteArray WriteMeasurementsText(long double Conversion, const std::vector<Tmeasurement>& List) {
  QByteArray out;
  out.reserve(static_cast<qsizetype>(40 + List.size() * 280));
  out += "[Main]\n";
  AppendFloatKey(out, "conversion=", Conversion);
  std::int64_t i = 0;
  for (const Tmeasurement& m : List) {
    out += "\n[MS";
    AppendInt(out, i++);
    out += "]\n";
    const bool masked = m.kind == mkMagicWand || m.kind == mkBrush;
    AppendIntKey(out, "x1=", m.x1);
    AppendIntKey(out, "y1=", m.y1);
    AppendIntKey(out, "x2=", m.x2);
    AppendIntKey(out, "y2=", masked ? -1 : m.y2);
    AppendIntKey(out, "x3=", m.x3);
    AppendIntKey(out, "y3=", m.y3);
    AppendTextKey(out, "color=", ColorToString(m.color).toLatin1());
    AppendIntKey(out, "linewidth=", m.linewidth);
    AppendIntKey(out, "kind=", m.kind);
    AppendIntKey(out, "show=", m.show ? 1 : 0);
    AppendFloatKey(out, "measure=", m.measure);
    AppendFloatKey(out, "measure2=", m.measure2);
    AppendFloatKey(out, "radius=", m.radius);
    AppendIntKey(out, "centerX=", m.center.x());
    AppendIntKey(out, "centerY=", m.center.y());
    AppendFloatKey(out, "angle=", m.angle);
    AppendTextKey(out, "data=", m.data.toUtf8());
    AppendIntKey(out, "options=", m.options);
    AppendFloatKey(out, "rotation=", m.rotation);
  }
  return out;
}

TKmrContents ReadMeasurementsText(QByteArrayView Bytes) {
  // One pass finds the sections; a measurement section can only be reached
  // when all lower numbers exist, so numbers at or above the count of
  // measurement sections are never read and need no slot.
  Range main;
  std::vector<std::pair<std::int64_t, Range>> numbered;
  Range* open = nullptr;
  Range other;
  ForEachLine(Bytes, 0, Bytes.size(), [&](QByteArrayView raw, qsizetype begin, qsizetype end) {
    const QByteArrayView line = Trimmed(raw);
    if (line.size() < 2 || line[0] != '[' || line[line.size() - 1] != ']') return;
    if (open) open->End = begin;
    const QByteArrayView name = Trimmed(line.sliced(1, line.size() - 2));
    std::int64_t n = 0;
    if (EqualsNoCase(name, "main", 4) && !main.Valid()) {
      open = &main;
    } else if (MeasurementSectionNumber(name, n)) {
      numbered.emplace_back(n, Range{});
      open = &numbered.back().second;
    } else {
      open = &other;
    }
    open->Begin = std::min(end + 1, Bytes.size());
    open->End = Bytes.size();
  });

  TKmrContents out;
  out.HasMain = main.Valid();
  if (main.Valid()) {
    bool seen = false;
    ForEachKey(Bytes, main, [&](QByteArrayView key, QByteArrayView value) {
      if (seen || !EqualsNoCase(key, "conversion", 10)) return;
      seen = true;
      double v = 0;
      if (TextToFloat(value, v) && std::isfinite(v)) out.Conversion = v;
    });
  }

  const std::size_t count = numbered.size();
  std::vector<Range> byIndex(count);
  for (const auto& [n, r] : numbered)
    if (n < static_cast<std::int64_t>(count) && !byIndex[static_cast<std::size_t>(n)].Valid())
      byIndex[static_cast<std::size_t>(n)] = r;
  std::size_t k = 0;
  while (k < count && byIndex[k].Valid()) ++k;
  out.Measurements.reserve(k);
  for (std::size_t i = 0; i < k; ++i) out.Measurements.push_back(ReadRecord(Bytes, byIndex[i]));
  return out;
}

bool ReadMeasurementsFile(const QString& Name, TKmrContents& Out, QString& Error) {
  try {
    QByteArray bytes;
    if (!ReadWholeFile(Name, kMaxMeasurementsFileSize, bytes, Error)) return false;
    TKmrContents contents = ReadMeasurementsText(bytes);
    if (!contents.HasMain && contents.Measurements.empty() &&
        !std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return c == '\n' || IsBlank(c); })) {
      Error = R_MEASNOSECTION;
      return false;
    }
    Out = std::move(contents);
    return true;
  } catch (const std::bad_alloc&) {
    Error = QStringLiteral("not enough memory");
    return false;
  }
}
