// The record list behind the golden measurements file, shared by the file
// format tests and the control's load and save tests.
#pragma once

#include "global.h"

#include <QtTest>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

Tmeasurement Rec(int kind, TColor color, int linewidth) {
  Tmeasurement m;
  m.kind = kind;
  m.color = color;
  m.linewidth = linewidth;
  return m;
}

// A line, an angle, a closed polygon, an ellipse, an arc, a counter and a
// wand whose mask sits in slot 3.
std::vector<Tmeasurement> GoldenList() {
  std::vector<Tmeasurement> l;
  Tmeasurement line = Rec(mkLine, 0x0000FF, 2);
  line.x1 = 10, line.y1 = 20, line.x2 = 110, line.y2 = 20, line.measure = 100;
  l.push_back(line);

  Tmeasurement angle = Rec(mkAngle, 0xFF0000, 1);
  angle.x2 = 10, angle.x3 = 10, angle.y3 = 10, angle.measure = 90;
  l.push_back(angle);

  Tmeasurement pol = Rec(mkPolygon, 0x123456, 3);
  pol.data = QStringLiteral("#0@0#10@0#10@10");
  pol.measure = 34.14213562373095L, pol.measure2 = 50, pol.options = 1;
  l.push_back(pol);

  Tmeasurement eli = Rec(mkEllipse, 0x000000, 1);
  eli.x2 = 20, eli.y2 = 10, eli.center = QPoint(10, 5);
  eli.measure = 48.44224110273838L, eli.measure2 = 157.07963267948966L, eli.rotation = 1.5e-5L;
  l.push_back(eli);

  Tmeasurement arc = Rec(mkArc, 0x008000, 1);
  arc.x1 = 0, arc.y1 = 10, arc.x2 = 10, arc.y2 = 0, arc.x3 = 20, arc.y3 = 10;
  arc.center = QPoint(10, 10), arc.radius = 10, arc.angle = 180, arc.show = false;
  arc.measure = 31.41592653589793L, arc.measure2 = 157.07963267948966L;
  l.push_back(arc);

  Tmeasurement counter = Rec(mkCounter, 0x00FF00, 1);
  counter.x1 = 5, counter.y1 = -6, counter.x2 = 2;
  l.push_back(counter);

  Tmeasurement wand = Rec(mkMagicWand, 0x00FFFF, 128);
  wand.x1 = 3, wand.y1 = 4, wand.x2 = 30, wand.y2 = 3, wand.measure = 1234, wand.options = 1;
  l.push_back(wand);
  return l;
}

// The fields that survive a save and load: floats come back as the double
// nearest to their 15-digit text.
void CompareRecords(const Tmeasurement& a, const Tmeasurement& b) {
  QCOMPARE(a.x1, b.x1);
  QCOMPARE(a.y1, b.y1);
  QCOMPARE(a.x2, b.x2);
  QCOMPARE(a.y2, b.y2);
  QCOMPARE(a.x3, b.x3);
  QCOMPARE(a.y3, b.y3);
  QCOMPARE(a.color, b.color);
  QCOMPARE(a.linewidth, b.linewidth);
  QCOMPARE(a.kind, b.kind);
  QCOMPARE(a.show, b.show);
  for (const auto& [x, y] : {std::pair{a.measure, b.measure}, {a.measure2, b.measure2}, {a.radius, b.radius},
                             {a.angle, b.angle}, {a.rotation, b.rotation}})
    QVERIFY2(std::fabs(static_cast<double>(x - y)) <= 1e-13 * std::max(1.0, std::fabs(static_cast<double>(x))),
             qPrintable(QStringLiteral("%1 vs %2").arg(static_cast<double>(x)).arg(static_cast<double>(y))));
  QCOMPARE(a.center, b.center);
  QCOMPARE(a.data, b.data);
  QCOMPARE(a.options, b.options);
}

}  // namespace
