// Shared vocabulary of the measurement canvas: measurement records, the
// measurement being drawn, kind codes, preferences and list types.
#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

// Colour value as stored in records and files: red in the low byte, then
// green, then blue ($00BBGGRR); 0 is black.
using TColor = std::uint32_t;

enum TMeasurementKind : std::int32_t {
  mkLine = 1,
  mkAngle = 2,
  mkPolygon = 3,
  mkSelect = 4,  // tool only, never stored
  mkPan = 5,     // tool only, never stored
  mkEllipse = 6,
  mkFreeForm = 7,
  mkArc = 8,
  mkMagicWand = 9,
  mkCounter = 10,
  mkBrush = 11,
};

// A kind a stored record can have (files may hold any number).
constexpr bool IsMeasurementKind(std::int32_t Kind) {
  switch (Kind) {
    case mkLine: case mkAngle: case mkPolygon: case mkEllipse: case mkFreeForm:
    case mkArc: case mkMagicWand: case mkCounter: case mkBrush:
      return true;
    default:
      return false;
  }
}

// Rectangle with exclusive right and bottom edges (left, top, right, bottom).
struct TRect {
  std::int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  friend bool operator==(const TRect&, const TRect&) = default;
};

using dparray = std::vector<QPoint>;
using iarray = std::vector<std::int32_t>;
using tarray = std::vector<TRect>;

// One measurement. All coordinates are image pixels; the meaning of each
// field depends on the kind.
struct Tmeasurement {
  std::int32_t x1 = 0, y1 = 0;
  std::int32_t x2 = 0, y2 = 0;
  std::int32_t x3 = 0, y3 = 0;
  TColor color = 0;
  std::int32_t linewidth = 0;
  std::int32_t kind = 0;
  bool show = true;
  long double measure = 0;
  long double measure2 = 0;
  long double radius = 0;
  long double angle = 0;
  QPoint center;
  QString data;  // vertex list as point-list text
  std::int32_t options = 0;
  long double rotation = 0;
};

// The measurement being drawn with the mouse.
struct TMeasurementStatus {
  std::int32_t Drawing = 0;  // 0 idle, 1 drawing
  std::int32_t Clicks = 0;
  std::int32_t Tool = 0;
  QPoint P1, P2, P3;
  QString Data;
};

// Application-wide preferences; loaded and saved with the settings file.
struct TImagePrefs {
  std::int32_t LineWidth = 1;
  std::int32_t Decimals = 2;
  TColor Color1 = 0x000000;  // clBlack
  TColor Color3 = 0x0000FF;  // clRed
  bool AutoSave = false;
  bool ShowLabels = false;
  bool ShowValues = true;
  std::int32_t FontSize = 10;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  bool Maxi = false;
  long double ConvFactor = 1.0L;
  bool DrawFFNodes = true;
  bool Transparency = false;
  std::uint8_t Numb = 0;  // 0 by tool, 1 continuous
  std::int32_t Opacity = 128;
};

extern TImagePrefs ImagePrefs;

// Files deleted when the program ends (brush files of deleted brushes,
// temporary exports).
extern QStringList TempFiles;
