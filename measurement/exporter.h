// Building the CSV and HTML measurement reports as text lines. The control's
// ExportMeasurements gathers the inputs and writes the result.
#pragma once

#include "global.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

// Number of cells in a report row: Name, Length/Perimeter, Area, Angle,
// Center X, Center Y.
inline constexpr int ExportCellCount = 6;

// The six cells of one measurement; Number is its running number among the
// measurements of its kind. Empty cells are empty strings.
QStringList ExportCells(const Tmeasurement& M, int Number, long double Conversion);

// One CSV cell, quoted the standard way when it holds a comma, a quote or a
// line break.
QString CsvCell(const QString& Cell);
// The cells joined by ",", trailing empty cells left out.
QString CsvRowLine(const QStringList& Cells);
// All cells HTML-escaped and joined by the centred cell separator.
QString HtmlRowLine(const QStringList& Cells);

// The conversion factor in fixed point with 8 decimals.
QString ConversionText(long double Conversion);
// Date and time of the report: day-month-two-digit year, two blanks, hh:mm:ss.
QString ReportDateTime(const QDateTime& Now);

QStringList CsvPreamble(const QString& ImageFile, long double Conversion, const QDateTime& Now);
QStringList HtmlPreamble(const QString& ImageFile, long double Conversion, const QDateTime& Now);

// One CSV line per measurement, or three HTML lines per measurement, in list
// order with per-kind numbering (hidden measurements included).
QStringList CsvRows(const std::vector<Tmeasurement>& List, long double Conversion);
QStringList HtmlRows(const std::vector<Tmeasurement>& List, long double Conversion);

// The line that shows the annotated picture stored at PngPath. A picture
// wider than ScreenWidth - 100 is scaled to that width; ScreenWidth <= 0
// means no screen is known and the picture keeps its size.
QString HtmlImageLine(const QString& PngPath, int PictureWidth, int ScreenWidth);

// The lines of a text file, whatever its line ends, byte for byte (an
// appended file need not be UTF-8); a final line break adds no empty line.
QList<QByteArray> SplitReportLines(const QByteArray& Text);
// Every line followed by a line feed, as UTF-8.
QByteArray JoinReportLines(const QStringList& Lines);
