/*
 * Turns a measurement record into the values a user reads. MeasurementValues picks one builder per
 * kind, and each builder fills only the fields that kind has, leaving the rest empty. Lengths,
 * radii and positions are scaled once by C, areas twice, and angles and rotations are copied as
 * they are. NumberText and CounterPixelText then format those values for display.
 */
#include "measurevalues.h"

#include "imautil.h"
#include "messages.h"

#include <algorithm>
#include <cstdlib>

namespace {

long double Scaled(long double Pixels, long double C) { return Pixels * C; }
long double ScaledArea(long double SquarePixels, long double C) { return SquarePixels * C * C; }
TPositionValue ScaledPoint(std::int32_t X, std::int32_t Y, long double C) {
  return {static_cast<long double>(X) * C, static_cast<long double>(Y) * C};
}

TMeasurementValues LineValues(const Tmeasurement& M, long double C) {
  TMeasurementValues v;
  v.Length = Scaled(M.measure, C);
  return v;
}

TMeasurementValues AngleValues(const Tmeasurement& M) {
  TMeasurementValues v;
  v.Angle = M.measure;
  return v;
}

// Polygons and free forms. Only a closed one has an area: an open one made
// here stores none, and a stale one in a file is not shown.
TMeasurementValues OutlineValues(const Tmeasurement& M, long double C) {
  TMeasurementValues v;
  v.Length = Scaled(M.measure, C);
  // The area is set only when options is exactly 1; any other value leaves it empty, whatever
  // measure2 holds.
  if (M.options == 1) v.Area = ScaledArea(M.measure2, C);
  return v;
}

TMeasurementValues EllipseValues(const Tmeasurement& M, long double C) {
  TMeasurementValues v;
  v.Length = Scaled(M.measure, C);
  v.Area = ScaledArea(M.measure2, C);
  v.Angle = M.angle;
  // Half the inclusive pixel extent of the box, per axis.
  const long long a = std::llabs(static_cast<long long>(M.x2) - M.x1) / 2 + 1;
  const long long b = std::llabs(static_cast<long long>(M.y2) - M.y1) / 2 + 1;
  // Example: a box from x 10 to 20 and y 5 to 15 gives a = b = 10 / 2 + 1 = 6, so only Radius (6 *
  // C) is set. Unequal halves set the major and minor radii and the rotation instead, and leave
  // Radius empty.
  if (a == b) {
    v.Radius = Scaled(static_cast<long double>(a), C);
  } else {
    v.MajorRadius = Scaled(static_cast<long double>(std::max(a, b)), C);
    v.MinorRadius = Scaled(static_cast<long double>(std::min(a, b)), C);
    v.Rotation = M.rotation;
  }
  v.Position = ScaledPoint(M.center.x(), M.center.y(), C);
  return v;
}

TMeasurementValues ArcValues(const Tmeasurement& M, long double C) {
  TMeasurementValues v;
  v.Length = Scaled(M.measure, C);
  v.Area = ScaledArea(M.measure2, C);
  v.Angle = M.angle;
  v.Radius = Scaled(M.radius, C);
  v.Position = ScaledPoint(M.center.x(), M.center.y(), C);
  return v;
}

// Wands and brushes: measure is the mask's pixel count.
TMeasurementValues MaskValues(const Tmeasurement& M, long double C) {
  TMeasurementValues v;
  v.Area = ScaledArea(M.measure, C);
  // The position is the record's x1, y1 scaled by C, independent of the mask's pixels.
  v.Position = ScaledPoint(M.x1, M.y1, C);
  return v;
}

TMeasurementValues CounterValues(const Tmeasurement& M, long double C) {
  TMeasurementValues v;
  v.Position = ScaledPoint(M.x1, M.y1, C);
  return v;
}

}  // namespace

TMeasurementValues MeasurementValues(const Tmeasurement& M, long double C) {
  switch (M.kind) {
    case mkLine: return LineValues(M, C);
    case mkAngle: return AngleValues(M);
    case mkPolygon:
    case mkFreeForm: return OutlineValues(M, C);
    case mkEllipse: return EllipseValues(M, C);
    case mkArc: return ArcValues(M, C);
    case mkMagicWand:
    case mkBrush: return MaskValues(M, C);
    case mkCounter: return CounterValues(M, C);
    // A kind not listed returns a record with every value empty.
    default: return {};
  }
}

// An empty value formats exactly like 0, so the text cannot tell a missing value from a zero one.
QString NumberText(const std::optional<long double>& V) { return GetStrNumber(V.value_or(0)); }

// x1 and y1 are printed unscaled, in image pixels.
QString CounterPixelText(const Tmeasurement& M) { return R_X + QString::number(M.x1) + R_Y + QString::number(M.y1); }
