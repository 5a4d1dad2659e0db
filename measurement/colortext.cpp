/*
 * Translates colour values to and from the files' texts and to Qt colours, all through one table
 * of twenty names. ColorToString and StringToColor both check the table before the numeric forms,
 * so a named value always writes as its name and reads back to the same value. ToQColor and
 * FromQColor take red from the low byte.
 */
#include "colortext.h"

#include <array>

namespace {
struct NamedColor {
  const char* name;
  TColor value;
};
constexpr std::array<NamedColor, 20> kNamedColors{{
    {"clBlack", 0x000000},      {"clMaroon", 0x000080},  {"clGreen", 0x008000},
    {"clOlive", 0x008080},      {"clNavy", 0x800000},    {"clPurple", 0x800080},
    {"clTeal", 0x808000},       {"clGray", 0x808080},    {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},        {"clLime", 0x00FF00},    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},       {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},      {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},      {"clMedGray", 0xA4A0A0},
}};
}  // namespace

const char* ColorName(TColor C) {
  for (const auto& n : kNamedColors)
    if (n.value == C) return n.name;
  return nullptr;
}

QString ColorToString(TColor C) {
  if (const char* name = ColorName(C)) return QString::fromLatin1(name);
  // Unnamed values are padded to eight hex digits with zeros and then upper-cased, so 0x00123abc
  // gives "$00123ABC".
  return QStringLiteral("$%1").arg(C, 8, 16, QLatin1Char('0')).toUpper();
}

bool StringToColor(const QString& S, TColor& C) {
  const QString t = S.trimmed();
  if (t.isEmpty()) return false;
  for (const auto& n : kNamedColors) {
    if (t.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0) {
      C = n.value;
      return true;
    }
  }
  bool ok = false;
  qint64 v = 0;
  if (t.startsWith(u'$')) {
    // Eight hex digits at most fit 32 bits, and "$" alone is refused.
    if (t.size() < 2 || t.size() > 9) return false;
    v = t.mid(1).toLongLong(&ok, 16);
  } else {
    v = t.toLongLong(&ok, 10);
  }
  // Both signed and unsigned 32-bit ranges are accepted; the cast keeps the low 32 bits, so -1 and
  // 4294967295 give the same colour.
  if (!ok || v < INT32_MIN || v > UINT32_MAX) return false;
  C = static_cast<TColor>(static_cast<std::uint32_t>(v));
  return true;
}

QList<TColor> NamedColorValues() {
  QList<TColor> v;
  for (const auto& n : kNamedColors) v << n.value;
  return v;
}

QColor ToQColor(TColor C, int Alpha) {
  return QColor(static_cast<int>(C & 0xFF), static_cast<int>((C >> 8) & 0xFF),
                static_cast<int>((C >> 16) & 0xFF), Alpha);
}

TColor FromQColor(const QColor& C) {
  return static_cast<TColor>(C.red()) | (static_cast<TColor>(C.green()) << 8) |
         (static_cast<TColor>(C.blue()) << 16);
}
