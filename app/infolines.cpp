/*
 * Builds the information panel's lines for one measurement from the values that MeasurementValues
 * derives at the given conversion. GetInfoLines chooses the lines by the measurement's kind.
 * Lengths, areas and radii pass through GetInfoValue, which adds the pixel unit only at a
 * conversion of exactly 1; angles, the rotation, centres and counter lines never get it.
 */
#include "infolines.h"

#include "imautil.h"
#include "measurevalues.h"
#include "messages.h"

#include <cstdio>

QString OneDecimal(long double V) {
  char buf[64];
  // Lives until the return, so it covers the snprintf call below; the result is always written
  // with ".".
  const TCNumericScope cLocale;
  std::snprintf(buf, sizeof buf, "%.1Lf", V);
  return QString::fromLatin1(buf);
}

namespace {

// " Area: " as a line of its own: the label without its blanks.
QString AreaLabel() { return R_A.trimmed(); }

QString CenterLine(const TMeasurementValues& V) {
  // A measurement without a position shows a default-constructed TPositionValue instead of
  // failing.
  const TPositionValue p = V.Position.value_or(TPositionValue{});
  return R_CENTERX + GetStrNumber(p.X) + R_CENTERY + GetStrNumber(p.Y);
}

}  // namespace

QString GetInfoValue(const QString& S, long double Conversion) {
  // The comparison is exact, so a conversion of 1.0000001 already shows no unit.
  return Conversion == 1.0L ? S + R_PIXELS : S;
}

QStringList GetInfoLines(const Tmeasurement& M, long double C, int CountersInSeries) {
  const auto unit = [C](const QString& S) { return GetInfoValue(S, C); };
  const TMeasurementValues v = MeasurementValues(M, C);
  QStringList lines;
  switch (M.kind) {
    case mkLine:
      lines << unit(R_L + NumberText(v.Length));
      break;
    case mkAngle:
      lines << R_ANGLE + NumberText(v.Angle) + R_DEGREE;
      break;
    case mkPolygon:
    case mkFreeForm:
      lines << unit(R_L + NumberText(v.Length));
      // Added only when v.Area tests true, so a polygon or free form may have its length line
      // alone.
      if (v.Area) lines << unit(AreaLabel() + u' ' + NumberText(v.Area));
      break;
    case mkEllipse:
      lines << unit(R_PERI + NumberText(v.Length));
      lines << unit(AreaLabel() + u' ' + NumberText(v.Area));
      // A set Radius gives a single radius line; otherwise both radii follow, with the rotation at
      // one decimal, and 0.0 when no rotation is known.
      if (v.Radius) {
        lines << unit(R_ER + NumberText(v.Radius));
      } else {
        lines << unit(R_EMAR + NumberText(v.MajorRadius));
        lines << unit(R_EMIR + NumberText(v.MinorRadius));
        lines << R_ROTA + OneDecimal(v.Rotation.value_or(0)) + R_DEGREE;
      }
      lines << CenterLine(v);
      break;
    case mkArc:
      lines << unit(R_RADIUS + NumberText(v.Radius));
      lines << R_ANGLE2.trimmed() + NumberText(v.Angle) + R_DEGREE;
      lines << unit(R_PERI + NumberText(v.Length));
      lines << unit(AreaLabel() + NumberText(v.Area));
      lines << CenterLine(v);
      break;
    case mkMagicWand:
    case mkBrush:
      lines << unit(R_A + NumberText(v.Area));
      break;
    case mkCounter:
      lines << CounterPixelText(M);
      // The count of counters in this counter's series, then the series number, which is held in
      // x2.
      lines << R_COUNTERNUMBER + QString::number(CountersInSeries) + u' ' + R_COUNTERSERIES2 +
                   QString::number(M.x2);
      break;
    // An unknown kind gives an empty list.
    default:
      break;
  }
  return lines;
}
