// Texts of the colour-balance bar and of the conversion-factor label.
#pragma once

#include <QString>

// "Gamma: " and Position / 20 + 1 with two decimals ("-4.00" .. "6.00").
QString GammaText(int Position);
// "CV: " factor, "  DCV: " default factor; both with up to 8 decimals.
QString ConversionLabelText(long double Conversion, long double Default);
