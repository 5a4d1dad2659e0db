// The lines of the information panel for one measurement.
#pragma once

#include "global.h"

#include <QString>
#include <QStringList>

// V in fixed notation with one decimal, always with "." (a rotation).
QString OneDecimal(long double V);

// S followed by " pixels" when Conversion is exactly 1, else S.
QString GetInfoValue(const QString& S, long double Conversion);

// The details of M, one string per line, with the values of
// MeasurementValues at Conversion; lengths and areas carry the pixel unit
// when it is exactly 1. CountersInSeries is the number of counters of a
// counter's series.
QStringList GetInfoLines(const Tmeasurement& M, long double Conversion, int CountersInSeries);
