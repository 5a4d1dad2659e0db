// Whether a point lies near a segment: the tolerance of segment hit tests
// (selecting a measurement, inserting a vertex).
#pragma once

#include <QPoint>
#include <cstdint>

// How a segment is described: as y = Slope * x + Intercept when it is at
// least as wide as high, as x = Slope * y + Intercept when it is steeper.
enum TLineOrientation : std::int32_t { loPoint = 0, loHorizontal = 1, loVertical = 2 };

// Segment tolerance in image pixels, measured along the minor axis.
inline constexpr int NearLineTolerance = 4;

QPoint SubtractPoints(QPoint A, QPoint B);
void CalcLineParameters(QPoint P1, QPoint P2, double& Slope, double& Intercept, TLineOrientation& Orientation);
// P lies within NearLineTolerance of the segment A-B along the minor axis and
// within the segment's extent along the major axis. A point segment is never near.
bool NearLine(QPoint P, QPoint A, QPoint B);
// P lies in the square Center +- Half, borders included.
bool SquareContainsPoint(QPoint Center, std::int32_t Half, QPoint P);
