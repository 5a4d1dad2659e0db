// The texts of the conversion-factor dialogs and the numbers read from them.
#pragma once

#include <QString>

// A factor as the dialog shows it: 8 decimals, trailing zeros and a trailing
// point dropped (1 shows as "1").
QString ShownFactorText(long double Factor);

// The factor of an edit after OK. A text still equal to Shown (what the
// dialog showed for Stored) keeps Stored exactly, so confirming the dialog
// never rounds a factor; any other text must be a finite number.
bool ReadFactor(const QString& Text, const QString& Shown, long double Stored, long double& Factor);

// The factor of a line Length pixels long whose real length was typed as
// RealLength. False for a text that is not a finite number, for a line of
// length 0 and for a result that a 64-bit float cannot keep (not finite, or
// not 0 but too small).
bool FactorFromLine(const QString& RealLength, long double Length, long double& Factor);

// A derived factor as written into an edit: 15 significant digits, ".".
QString LineFactorText(long double Factor);
