// Circle through three points and the bearings of an arc.
//
// Bearings are degrees, 0 straight up, growing clockwise on a screen whose y
// grows downwards (90 right, 180 down, 270 left).
#pragma once

#include "global.h"

#include <QPoint>

// True when both coordinates are equal.
bool SamePoint(const QPoint& A, const QPoint& B);

// Centre of the circle through P1, P2, P3, rounded to the nearest pixel.
// False, with C untouched, when two points are equal, all three share one x,
// or all three share one y.
bool GetCenter(QPoint P1, QPoint P2, QPoint P3, QPoint& C);

// Circumradius of the triangle P1 P2 P3 (from the points, not from the
// rounded centre).
long double GetRadius(const QPoint& P1, const QPoint& P2, const QPoint& P3);

// Start bearing A1, end bearing A2 and sweep A3 of the arc M (P1 start, P2 a
// point on the arc, P3 end) around C. The arc runs clockwise from A1 to A2,
// through 360 when A1 > A2, and passes through P2; A3 (its entry value is
// not used) is the clockwise distance from A1 to A2, 0 <= A3 < 360.
void GetArcAngles(const Tmeasurement& M, long double& A1, long double& A2, long double& A3,
                  const QPoint& C);

// Orders the bearings of P1 (in A1) and P3 (in A2) so that the arc runs
// clockwise from A1 to A2 through P2, and sets the sweep A3. The bearings
// already refer to the centre; C is not needed.
void CorrigeAngulos(const QPoint& P1, const QPoint& P2, const QPoint& P3, const QPoint& C,
                    long double& A1, long double& A2, long double& A3);

// pi R^2.
long double Calc_CircleArea2(long double R);
