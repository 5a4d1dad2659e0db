/*
 * Writes a measurement list as INI-style text, checks whether given bytes already equal that text,
 * and reads such text back. TSectionWriter produces the [Main] section with the conversion factor
 * and then one [MSn] section per record, in a fixed key order, into one reused buffer. Both
 * WriteMeasurementsText and IsMeasurementsText consume its sections, the second comparing them
 * piece by piece without building the whole text. Reading first finds the section headers in one
 * pass and then parses keys case-insensitively, falling back to defaults for keys that are absent
 * or malformed. ReadMeasurementsFile adds the file read and refuses non-blank files that hold no
 * usable section.
 */
#include "kmrfile.h"

#include "colortext.h"
#include "floattext.h"
#include "messages.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <new>

namespace {

// ---- writing -----------------------------------------------------------------

// Each section is written at a raw pointer into a buffer with room for it.

template <std::size_t N>
char* Put(char* P, const char (&Text)[N]) {
  // The literal's terminating NUL is not copied.
  std::memcpy(P, Text, N - 1);
  return P + N - 1;
}

// 20 chars hold any int64, including "-9223372036854775808".
char* PutInt(char* P, std::int64_t V) { return std::to_chars(P, P + 20, V).ptr; }

// The value as a double (what the file keeps of an extended value).
char* PutFloat(char* P, long double V) { return WriteFloatText(static_cast<double>(V), P); }

// The text ColorToString gives: a colour's identifier or "$" and eight
// upper-case hex digits.
char* PutColor(char* P, TColor C) {
  // A colour that ColorName names is written by that name. Any other is written as hex, for
  // example 0x00123456 as "$00123456".
  if (const char* name = ColorName(C)) {
    const std::size_t n = std::strlen(name);
    std::memcpy(P, name, n);
    return P + n;
  }
  *P++ = '$';
  // The eight nibbles are taken from the highest down.
  for (int shift = 28; shift >= 0; shift -= 4) *P++ = "0123456789ABCDEF"[(C >> shift) & 0xF];
  return P;
}

// UTF-8 of S, as QString::toUtf8 gives it; needs room for 3 chars per unit.
char* PutText(char* P, const QString& S) {
  const QChar* c = S.constData();
  const qsizetype n = S.size();
  char* start = P;
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t u = c[i].unicode();
    if (u >= 0x80) {
      const QByteArray utf8 = S.toUtf8();
      std::memcpy(start, utf8.constData(), static_cast<std::size_t>(utf8.size()));
      return start + utf8.size();
    }
    *P++ = static_cast<char>(u);
  }
  return P;
}

// Room for a section but for its data text: every key, the longest numbers
// and the heading.
constexpr std::size_t kSectionRoom = 512;

// The texts of the file's sections one at a time, each in a buffer kept
// from one to the next and valid until the next.
class TSectionWriter {
 public:
  QByteArrayView Main(long double Conversion) {
    char* p = FBuf.data();
    p = Put(p, "[Main]\nconversion=");
    p = PutFloat(p, Conversion);
    *p++ = '\n';
    return {FBuf.data(), p};
  }

  QByteArrayView Section(std::int64_t Index, const Tmeasurement& M) {
    // The buffer only grows, so a long data text keeps its room for the later sections.
    const std::size_t room = kSectionRoom + 3 * static_cast<std::size_t>(M.data.size());
    if (FBuf.size() < room) FBuf.resize(room);
    // Mask kinds always store y2 as -1, the same value the reader forces for them.
    const bool masked = M.kind == mkMagicWand || M.kind == mkBrush;
    char* p = FBuf.data();
    p = Put(p, "\n[MS");
    p = PutInt(p, Index);
    p = Put(p, "]\nx1=");
    p = PutInt(p, M.x1);
    p = Put(p, "\ny1=");
    p = PutInt(p, M.y1);
    p = Put(p, "\nx2=");
    p = PutInt(p, M.x2);
    p = Put(p, "\ny2=");
    p = PutInt(p, masked ? -1 : M.y2);
    p = Put(p, "\nx3=");
    p = PutInt(p, M.x3);
    p = Put(p, "\ny3=");
    p = PutInt(p, M.y3);
    p = Put(p, "\ncolor=");
    p = PutColor(p, M.color);
    p = Put(p, "\nlinewidth=");
    p = PutInt(p, M.linewidth);
    p = Put(p, "\nkind=");
    p = PutInt(p, M.kind);
    p = Put(p, "\nshow=");
    *p++ = M.show ? '1' : '0';
    p = Put(p, "\nmeasure=");
    p = PutFloat(p, M.measure);
    p = Put(p, "\nmeasure2=");
    p = PutFloat(p, M.measure2);
    p = Put(p, "\nradius=");
    p = PutFloat(p, M.radius);
    p = Put(p, "\ncenterX=");
    p = PutInt(p, M.center.x());
    p = Put(p, "\ncenterY=");
    p = PutInt(p, M.center.y());
    p = Put(p, "\nangle=");
    p = PutFloat(p, M.angle);
    p = Put(p, "\ndata=");
    p = PutText(p, M.data);
    p = Put(p, "\noptions=");
    p = PutInt(p, M.options);
    p = Put(p, "\nrotation=");
    p = PutFloat(p, M.rotation);
    *p++ = '\n';
    // The view points into FBuf, so the next Main or Section call may overwrite or move it.
    return {FBuf.data(), p};
  }

 private:
  std::vector<char> FBuf = std::vector<char>(kSectionRoom);
};

// ---- reading -------------------------------------------------------------------

struct Range {
  // Begin -1 marks a section that was not found.
  qsizetype Begin = -1, End = -1;
  bool Valid() const { return Begin >= 0; }
};

// The newline is not a blank because lines are split on it. The '\r' is a blank, so CRLF lines
// trim to their text.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

QByteArrayView Trimmed(QByteArrayView S) {
  qsizetype b = 0, e = S.size();
  while (b < e && IsBlank(S[b])) ++b;
  while (e > b && IsBlank(S[e - 1])) --e;
  return S.sliced(b, e - b);
}

// ASCII only, so the comparison does not depend on the locale.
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
  // Fn also gets the line's start offset and the offset of its '\n' (or End). A last line without
  // a newline is still passed, while a final '\n' adds no empty line.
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
  // At least one digit is needed. Ten digits at most still fit int64, and a leading zero ("MS01")
  // makes the header an unknown section.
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
  // from_chars takes '-' but not '+', so one '+' is stripped here, and "+-5" is refused.
  if (!S.isEmpty() && S[0] == '+') {
    S = S.sliced(1);
    if (!S.isEmpty() && S[0] == '-') return false;
  }
  if (S.isEmpty()) return false;
  std::int32_t v = 0;
  // Values outside int32 make from_chars fail, and V stays untouched on any failure.
  const auto r = std::from_chars(S.data(), S.data() + S.size(), v, 10);
  if (r.ec != std::errc() || r.ptr != S.data() + S.size()) return false;
  V = v;
  return true;
}

enum Key {
  // The order of these keys is the order TSectionWriter writes them in, which makes KeyIndex's
  // next-key guess hit on every line of a written file.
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
  // Previous is -1 before the first key, so "x1" is tried first.
  if (Previous + 1 < kKeyCount && IsKey(Name, Previous + 1)) return Previous + 1;
  for (int k = 0; k < kKeyCount; ++k)
    if (IsKey(Name, k)) return k;
  return -1;
}

// The values of a section's keys; the first occurrence of a key counts.
struct SectionValues {
  // The views point into the file bytes and live only as long as they do.
  std::array<QByteArrayView, kKeyCount> Value{};
  std::array<bool, kKeyCount> Present{};
};

template <typename OnKey>
void ForEachKey(QByteArrayView Bytes, Range R, OnKey&& Fn) {
  ForEachLine(Bytes, R.Begin, R.End, [&](QByteArrayView line, qsizetype, qsizetype) {
    line = Trimmed(line);
    // Lines starting with ';' are comments. A line whose '=' is missing or first has no key and is
    // skipped.
    if (line.isEmpty() || line[0] == ';') return;
    const qsizetype eq = line.indexOf('=');
    if (eq <= 0) return;
    // Only the first '=' splits, so a value may itself contain '='.
    Fn(Trimmed(line.first(eq)), Trimmed(line.sliced(eq + 1)));
  });
}

std::int32_t IntOr(const SectionValues& S, Key K, std::int32_t Default) {
  std::int32_t v = Default;
  // A key that is absent or not an integer gives Default.
  if (S.Present[K] && ParseInt(S.Value[K], v)) return v;
  return Default;
}

long double FloatOr(const SectionValues& S, Key K, long double Default) {
  double v = 0;
  // Nan or Inf texts, which TextToFloat accepts, and values beyond the double range give Default.
  if (S.Present[K] && TextToFloat(S.Value[K], v) && std::isfinite(v)) return v;
  return Default;
}

Tmeasurement ReadRecord(QByteArrayView Bytes, Range R) {
  SectionValues s;
  int previous = -1;
  ForEachKey(Bytes, R, [&](QByteArrayView key, QByteArrayView value) {
    const int k = KeyIndex(key, previous);
    // Keys that are not in the table are ignored.
    if (k < 0) return;
    // The position is advanced even for a repeated key, and the first value of that key is kept.
    previous = k;
    if (s.Present[static_cast<std::size_t>(k)]) return;
    s.Present[static_cast<std::size_t>(k)] = true;
    s.Value[static_cast<std::size_t>(k)] = value;
  });

  Tmeasurement m;  // zero values, show true, empty data
  m.x1 = IntOr(s, kX1, 0);
  m.y1 = IntOr(s, kY1, 0);
  m.x2 = IntOr(s, kX2, 0);
  // A missing y2 reads as -1, the value written for mask kinds.
  m.y2 = IntOr(s, kY2, -1);
  m.x3 = IntOr(s, kX3, 0);
  m.y3 = IntOr(s, kY3, 0);
  m.color = 0;  // clBlack
  if (s.Present[kColor]) {
    TColor c = 0;
    // Colour text that StringToColor refuses leaves black.
    if (StringToColor(QString::fromUtf8(s.Value[kColor]), c)) m.color = c;
  }
  m.linewidth = IntOr(s, kLineWidth, 1);
  // Any integer kind is taken as it stands, and IsMeasurementKind is not applied here.
  m.kind = IntOr(s, kKind, mkLine);
  // Only a value starting with '1' is true: "10" reads true and "true" reads false. An empty value
  // keeps the default true.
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
  TSectionWriter w;
  QByteArray out;
  // This reserve is only an estimate: append grows the array past it for long data texts.
  out.reserve(static_cast<qsizetype>(40 + List.size() * 280));
  out.append(w.Main(Conversion));
  std::int64_t i = 0;
  // Sections are numbered from 0 in list order, the numbering the reader requires.
  for (const Tmeasurement& m : List) out.append(w.Section(i++, m));
  return out;
}

// True exactly when the bytes equal what WriteMeasurementsText would write for these values, with
// no extra bytes after them. It stops at the first section that differs.
bool IsMeasurementsText(QByteArrayView Bytes, long double Conversion, const std::vector<Tmeasurement>& List) {
  TSectionWriter w;
  qsizetype at = 0;
  const auto next = [&](QByteArrayView Part) {
    // The length check comes first, so memcmp never reads past the end of Bytes.
    if (Bytes.size() - at < Part.size() ||
        std::memcmp(Bytes.data() + at, Part.data(), static_cast<std::size_t>(Part.size())) != 0)
      return false;
    at += Part.size();
    return true;
  };
  if (!next(w.Main(Conversion))) return false;
  std::int64_t i = 0;
  for (const Tmeasurement& m : List)
    if (!next(w.Section(i++, m))) return false;
  return at == Bytes.size();
}

TKmrContents ReadMeasurementsText(QByteArrayView Bytes) {
  // One pass finds the sections; a measurement section can only be reached
  // when all lower numbers exist, so numbers at or above the count of
  // measurement sections are never read and need no slot.
  Range main;
  std::vector<std::pair<std::int64_t, Range>> numbered;
  Range* open = nullptr;
  // Unknown sections and any repeated [Main] collect here, and their keys are never read.
  Range other;
  ForEachLine(Bytes, 0, Bytes.size(), [&](QByteArrayView raw, qsizetype begin, qsizetype end) {
    const QByteArrayView line = Trimmed(raw);
    // Only a trimmed line that starts with '[' and ends with ']' is a header, and every other line
    // belongs to the open section.
    if (line.size() < 2 || line[0] != '[' || line[line.size() - 1] != ']') return;
    // The open section ends at this header. It is closed before emplace_back, since growing
    // numbered may move the ranges it holds.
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
    // The body starts after the header's newline and is clamped when the header is the file's last
    // line. It runs to the end until another header closes it.
    open->Begin = std::min(end + 1, Bytes.size());
    open->End = Bytes.size();
  });

  TKmrContents out;
  out.HasMain = main.Valid();
  if (main.Valid()) {
    bool seen = false;
    ForEachKey(Bytes, main, [&](QByteArrayView key, QByteArrayView value) {
      // Only the first conversion key is looked at. If its value is not a finite number,
      // out.Conversion keeps its default and later conversion keys are still ignored.
      if (seen || !EqualsNoCase(key, "conversion", 10)) return;
      seen = true;
      double v = 0;
      if (TextToFloat(value, v) && std::isfinite(v)) out.Conversion = v;
    });
  }

  const std::size_t count = numbered.size();
  std::vector<Range> byIndex(count);
  // The first section with each number wins, and numbers at or above the count are dropped.
  for (const auto& [n, r] : numbered)
    if (n < static_cast<std::int64_t>(count) && !byIndex[static_cast<std::size_t>(n)].Valid())
      byIndex[static_cast<std::size_t>(n)] = r;
  std::size_t k = 0;
  while (k < count && byIndex[k].Valid()) ++k;
  out.Measurements.reserve(k);
  for (std::size_t i = 0; i < k; ++i) out.Measurements.push_back(ReadRecord(Bytes, byIndex[i]));
  return out;
}

bool ReadMeasurementsFile(const QString& Name, TKmrContents& Out, QString& Error, QByteArray* Bytes) {
  try {
    QByteArray bytes;
    // A read failure or an oversized file returns with the Error that ReadWholeFile set.
    if (!ReadWholeFile(Name, kMaxMeasurementsFileSize, bytes, Error)) return false;
    TKmrContents contents = ReadMeasurementsText(bytes);
    // A file with neither [Main] nor a readable record is refused unless it holds only blanks and
    // newlines, so an empty file reads as an empty list.
    if (!contents.HasMain && contents.Measurements.empty() &&
        !std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return c == '\n' || IsBlank(c); })) {
      Error = R_MEASNOSECTION;
      return false;
    }
    // Out and Bytes are written only on success.
    Out = std::move(contents);
    if (Bytes) *Bytes = std::move(bytes);
    return true;
  } catch (const std::bad_alloc&) {
    Error = QStringLiteral("not enough memory");
    return false;
  }
}
