// The picture and measurements the painting benchmarks share: a 4000 x 3000
// picture with 2,000 (or Count) lines, angles, polygons, ellipses and
// counters spread over it, names and values shown, so that labels collide
// now and then.
#pragma once

#include "geometry.h"
#include "imautil.h"
#include "kvoimage.h"

#include <QImage>
#include <random>

namespace paintscene {

// Measurement anchors keep a 100-pixel margin inside these bounds, so every shape starts well
// within the picture.
constexpr int kWidth = 4000, kHeight = 3000, kMeasurements = 2000;

inline QImage Picture() {
  QImage img(kWidth, kHeight, QImage::Format_ARGB32);
  for (int y = 0; y < kHeight; ++y) {
    auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
    // Each call builds the picture anew: red follows x and green follows y, both modulo 256, and
    // blue is their exclusive or.
    for (int x = 0; x < kWidth; ++x) row[x] = qRgb(x & 255, y & 255, (x ^ y) & 255);
  }
  return img;
}

inline void AddMeasurements(TKvoCustomImage& C, int Count = kMeasurements) {
  C.SetShowLabels(true);
  C.SetShowValues(true);
  // A fixed seed gives every run and every benchmark the same measurements.
  std::mt19937 rng(11);
  // Returns a value from 0 to limit - 1; for example, coord(3800) + 100 gives x from 100 to 3899.
  auto coord = [&](int limit) { return static_cast<int>(rng() % static_cast<unsigned>(limit)); };
  for (int i = 0; i < Count; ++i) {
    Tmeasurement m;
    m.color = 0x0000FF;
    m.linewidth = 1 + i % 3;
    const int x = coord(kWidth - 200) + 100, y = coord(kHeight - 200) + 100;
    // Kinds cycle with i, so the default 2,000 holds 400 of each.
    switch (i % 5) {
      case 0:
        m.kind = mkLine;
        m.x1 = x;
        m.y1 = y;
        // The end lies within -80 to +79 pixels of the start on each axis.
        m.x2 = x + coord(160) - 80;
        m.y2 = y + coord(160) - 80;
        m.measure = GetLineMeasure(m);
        break;
      case 1:
        m.kind = mkAngle;
        m.x1 = x - 40;
        m.y1 = y;
        m.x2 = x;
        m.y2 = y;
        m.x3 = x + coord(40);
        m.y3 = y - 40;
        m.measure = GetAngleMeasure(m);
        break;
      case 2: {
        m.kind = mkPolygon;
        dparray p{{x, y}, {x + 60, y + 10}, {x + 50, y + 70}, {x - 10, y + 60}};
        m.data = SetDataFromPoints(p);
        m.options = 1;
        m.measure = 240;
        break;
      }
      case 3:
        m.kind = mkEllipse;
        m.x1 = x;
        m.y1 = y;
        m.x2 = x + 80;
        m.y2 = y + 50;
        // Since i here is 3, 8, 13, …, every other ellipse is rotated.
        m.rotation = i % 2 ? 25 : 0;
        GetEliMeasure(m);
        break;
      default:
        m.kind = mkCounter;
        m.x1 = x;
        m.y1 = y;
        m.x2 = 1 + i % 4;
        m.color = 0x00FFFF;
        break;
    }
    C.AddMeasurement(m);
  }
}

}  // namespace paintscene
