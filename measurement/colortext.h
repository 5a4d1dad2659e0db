// Colour texts of the measurements and settings files: the twenty named
// colours ("clBlack" ...), otherwise "$" and eight upper-case hex digits.
#pragma once

#include "global.h"

#include <QColor>
#include <QList>

QString ColorToString(TColor C);
// The identifier of a named colour ("clRed"); null for any other value.
const char* ColorName(TColor C);
// Accepts the names (any case), "$" hexadecimal and decimal integers.
// Returns false, leaving C unchanged, for any other text.
bool StringToColor(const QString& S, TColor& C);

// The values of the twenty named colours, in their order (black first): the
// palette the colour dialogs offer.
QList<TColor> NamedColorValues();

// Conversions between the stored $00BBGGRR value and Qt's colours.
QColor ToQColor(TColor C, int Alpha = 255);
TColor FromQColor(const QColor& C);
