#include "infolines.h"

#include "imautil.h"
#include "messages.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

QString OneDecimal(long double V) {
  char buf[64];
  const TCNumericScope cLocale;
  std::snprintf(buf, sizeof buf, "%.1Lf", V);
  return QString::fromLatin1(buf);
}

namespace {

// " Area: " as a line of its own: the label without its blanks.
QString AreaLabel() { return R_A.trimmed(); }

QString CenterLine(const Tmeasurement& M, long double C) {
  return R_CENTERX + GetStrNumber(M.center.x() * C) + R_CENTERY + GetStrNumber(M.center.y() * C);
}

}  // namespace

QString GetInfoValue(const QString& S, long double Conversion) {
  return Conversion == 1.0L ? S + R_PIXELS : S;
}

QStringList GetInfoLines(const Tmeasurement& M, long double C, int CountersInSeries) {
  const auto unit = [C](const QString& S) { return GetInfoValue(S, C); };
  QStringList lines;
  switch (M.kind) {
    case mkLine:
      lines << unit(R_L + GetStrNumber(M.measure * C));
      break;
    case mkAngle:
      lines << R_ANGLE + GetStrNumber(M.measure) + R_DEGREE;
      break;
    case mkPolygon:
    case mkFreeForm:
      lines << unit(R_L + GetStrNumber(M.measure * C));
      if (M.measure2 > 0) lines << unit(AreaLabel() + u' ' + GetStrNumber(M.measure2 * C * C));
      break;
    case mkEllipse: {
      lines << unit(R_PERI + GetStrNumber(M.measure * C));
      lines << unit(AreaLabel() + u' ' + GetStrNumber(M.measure2 * C * C));
      // Half the inclusive pixel extent of the box, per axis.
      const long long a = std::llabs(static_cast<long long>(M.x2) - M.x1) / 2 + 1;
      const long long b = std::llabs(static_cast<long long>(M.y2) - M.y1) / 2 + 1;
      if (a == b) {
        lines << unit(R_ER + GetStrNumber(a * C));
      } else {
        lines << unit(R_EMAR + GetStrNumber(std::max(a, b) * C));
        lines << unit(R_EMIR + GetStrNumber(std::min(a, b) * C));
        lines << R_ROTA + OneDecimal(M.rotation) + R_DEGREE;
      }
      lines << CenterLine(M, C);
      break;
    }
    case mkArc:
      lines << unit(R_RADIUS + GetStrNumber(M.radius * C));
      lines << R_ANGLE2.trimmed() + GetStrNumber(M.angle) + R_DEGREE;
      lines << unit(R_PERI + GetStrNumber(M.measure * C));
      lines << unit(AreaLabel() + GetStrNumber(M.measure2 * C * C));
      lines << CenterLine(M, C);
      break;
    case mkMagicWand:
    case mkBrush:
      lines << unit(R_A + GetStrNumber(M.measure * C * C));
      break;
    case mkCounter:
      lines << R_X + QString::number(M.x1) + R_Y + QString::number(M.y1);
      lines << R_COUNTERNUMBER + QString::number(CountersInSeries) + u' ' + R_COUNTERSERIES2 +
                   QString::number(M.x2);
      break;
    default:
      break;
  }
  return lines;
}
