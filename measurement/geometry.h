// Measures of lines, angles, ellipses and arcs, and the small geometric
// helpers that painting, labels and node editing share. Everything is in
// image pixels, square pixels and degrees; the conversion factor is applied
// where values are shown.
//
// Directions are degrees, 0 towards +x, growing clockwise on a screen whose
// y grows downwards (90 down, 180 left, 270 up).
#pragma once

#include "arccircle.h"
#include "global.h"

#include <QPoint>
#include <QPolygon>
#include <algorithm>
#include <cstdint>
#include <limits>

class QPainter;

// Length of the segment (no +1: x 10 to x 20 is 10 pixels).
long double GetLineMeasure(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2);
long double GetLineMeasure(const Tmeasurement& M);  // x1,y1 - x2,y2

// Angle at the vertex (X2, Y2) between the arms to point 1 and point 3,
// 0 < angle <= 180. Note the argument order: the three x, then the three y.
long double GetAngleMeasure(std::int32_t X1, std::int32_t X2, std::int32_t X3, std::int32_t Y1,
                            std::int32_t Y2, std::int32_t Y3);
long double GetAngleMeasure(const Tmeasurement& M);  // vertex (x2, y2)

// Perimeter of the ellipse with full axes A and B. Ends for every input:
// NaN in gives NaN out, an infinite axis gives infinity.
long double EllipsePerimeter(long double A, long double B);

// Fills measure (perimeter), measure2 (area) and center of the ellipse whose
// bounding box has the corners (x1, y1) and (x2, y2) in either order.
void GetEliMeasure(Tmeasurement& M);

// Fills center, radius, angle (sweep through P2, may exceed 180), measure
// (arc length) and measure2 (sector area) of the arc P1 -> P2 -> P3. False,
// with M untouched, when the points define no circle (two equal, or all three
// on one line).
bool GetArcMeasure(Tmeasurement& M);

// Centre of the ellipse's bounding box: (min + (|extent| + 1) div 2) per axis.
QPoint GetCenterEllipse(const Tmeasurement& M);

// Direction from the ellipse's centre to (X, Y).
long double GetEllipseAngle(const Tmeasurement& M, std::int32_t X, std::int32_t Y);

// Direction from A to B, 0 <= d < 360; 0 when B = A.
long double GetAngleBetweenPoints(const QPoint& A, const QPoint& B);

// The point at distance R from P in the direction Angle (degrees), rounded.
QPoint GetPointAtAngle(const QPoint& P, long double Angle, std::int32_t R);

// The rotated ellipse of the box (X1, Y1)-(X2, Y2) as a closed polyline of
// 51 points (the last repeats the first). Rotation in degrees (direction).
QPolygon EllipseOutline(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2,
                        long double Rotation);
// Draws EllipseOutline with the painter's current pen.
void DrawEllipse(QPainter& Canvas, std::int32_t X1, std::int32_t Y1, std::int32_t X2,
                 std::int32_t Y2, long double Rotation);

// Overlap of two label rectangles: 0 when they do not overlap (touching is no
// overlap), 2 when R2's top lies below R1's top, 1 otherwise. Inline: label
// placement tests it in its inner loop.
inline std::int32_t Overlapse(const TRect& R1, const TRect& R2) {
  const std::int32_t l = std::max(R1.Left, R2.Left), t = std::max(R1.Top, R2.Top);
  const std::int32_t r = std::min(R1.Right, R2.Right), b = std::min(R1.Bottom, R2.Bottom);
  if (r <= l || b <= t) return 0;
  return R2.Top > R1.Top ? 2 : 1;
}

// Nearest integer (ties to even) of a finite value inside the 32-bit range;
// NaN gives 0 and values beyond the range give its nearest end.
std::int32_t RoundToInt32(long double V);
// V limited to the 32-bit range.
inline std::int32_t SaturateToInt32(std::int64_t V) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(V, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}
