// The values of a measurement as the user reads them. The measurement list,
// the information panel, the labels on the picture and the exported reports
// all take their numbers from here, so no two of them can show a measurement
// differently.
//
// Lengths, radii and positions are pixels times the conversion factor C
// (real units per pixel); areas are square pixels times C and then times C
// again, the order every view has always used (it can differ from times C*C
// in the last digit); angles and rotations are degrees and never scaled.
#pragma once

#include "global.h"

#include <QString>
#include <optional>

struct TPositionValue {
  long double X = 0, Y = 0;
};

// A value a kind does not have is empty.
struct TMeasurementValues {
  // A line's length; the perimeter of a polygon, free form or ellipse; the
  // length of an arc.
  std::optional<long double> Length;
  // Of an ellipse, an arc's sector, a wand, a brush, and of a polygon or free
  // form only while it is closed.
  std::optional<long double> Area;
  // An angle's interior angle, an arc's central angle; an ellipse reports its
  // record's angle field (not its rotation).
  std::optional<long double> Angle;
  // An arc's radius, or the radius of an ellipse whose box is as wide as it
  // is high.
  std::optional<long double> Radius;
  // The half axes of any other ellipse (half the pixel extent of its box,
  // plus one), and its rotation in degrees.
  std::optional<long double> MajorRadius, MinorRadius, Rotation;
  // The centre of an ellipse or an arc; the seed of a wand, the label point
  // of a brush, the counted point of a counter.
  std::optional<TPositionValue> Position;
};

// The values of M at conversion factor C: one function per kind behind it;
// a record of no known kind has none.
TMeasurementValues MeasurementValues(const Tmeasurement& M, long double C);

// A counter's point as the list and the information panel show it: in image
// pixels, whatever the factor (the reports give it in real units, Position).
QString CounterPixelText(const Tmeasurement& M);

// The value text (GetStrNumber) of V; a value the kind lacks reads as 0.
QString NumberText(const std::optional<long double>& V);
