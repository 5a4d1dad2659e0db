// Float texts of the measurements and settings files: 15 significant digits,
// "." as separator, the shortest form ("1", "0.5", "1.5E-5", "2E20").
// Independent of the locale.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Non-finite values are written "Nan", "+Inf" and "-Inf"; TextToFloat reads
// them back as the same values.
QByteArray FloatToLatin1(double V);
// The same text written at Out, which has room for kMaxFloatText chars;
// returns its end. For writers of many values.
inline constexpr int kMaxFloatText = 32;
char* WriteFloatText(double V, char* Out);
QString FloatToText(double V);

// Accepts any C-locale decimal float text (surrounding blanks and a leading
// "+" allowed, "inf"/"nan" in any case); a value past the double range reads
// as an infinity or zero of its sign. Returns false, leaving V unchanged, for
// anything else, including texts past even the extended range.
bool TextToFloat(QByteArrayView S, double& V);
bool TextToFloat(QStringView S, double& V);
// The same texts read in extended precision; a value past the extended
// range is refused.
bool TextToFloat(QByteArrayView S, long double& V);
bool TextToFloat(QStringView S, long double& V);
