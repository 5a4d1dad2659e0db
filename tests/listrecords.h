// Records for the measurement list's tests: lines, shapes, counters, an
// ellipse and an arc with the values the list shows.
#pragma once

#include "global.h"

#include <QMetaType>
#include <QPoint>
#include <vector>

using TList = std::vector<Tmeasurement>;
Q_DECLARE_METATYPE(Tmeasurement)
Q_DECLARE_METATYPE(TList)

namespace listrecords {

inline constexpr TColor clBlack = 0x000000, clRed = 0x0000FF, clGreen = 0x008000, clBlue = 0xFF0000;

inline Tmeasurement Line(long double Length, bool Show = true, TColor Color = clBlack) {
  Tmeasurement m;
  m.kind = mkLine;
  m.measure = Length;
  m.show = Show;
  m.color = Color;
  return m;
}

inline Tmeasurement Shape(int Kind, long double Measure, long double Measure2, bool Show = true, TColor Color = clBlack) {
  Tmeasurement m;
  m.kind = Kind;
  m.measure = Measure;
  m.measure2 = Measure2;
  m.show = Show;
  m.color = Color;
  return m;
}

// A polygon or free form that is closed (and so has an area).
inline Tmeasurement Closed(Tmeasurement M) {
  M.options = 1;
  return M;
}

inline Tmeasurement Counter(int X, int Y, int Series, bool Show = true) {
  Tmeasurement m;
  m.kind = mkCounter;
  m.x1 = X;
  m.y1 = Y;
  m.x2 = Series;
  m.show = Show;
  return m;
}

inline Tmeasurement Ellipse(int X1, int Y1, int X2, int Y2, long double Rotation = 0) {
  Tmeasurement m;
  m.kind = mkEllipse;
  m.x1 = X1;
  m.y1 = Y1;
  m.x2 = X2;
  m.y2 = Y2;
  m.measure = 28.274;
  m.measure2 = 63.617;
  m.center = QPoint((X1 + X2) / 2, (Y1 + Y2) / 2);
  m.rotation = Rotation;
  return m;
}

inline Tmeasurement Arc() {
  Tmeasurement m;
  m.kind = mkArc;
  m.radius = 10;
  m.angle = 270;
  m.measure = 47.124;
  m.measure2 = 235.619;
  m.center = QPoint(10, 10);
  return m;
}

}  // namespace listrecords

using namespace listrecords;
