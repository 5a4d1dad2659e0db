/*
 * Builds the gamma bar's text and the conversion label's text from prompt prefixes and formatted
 * numbers.
 */
#include "paneltexts.h"

#include "imautil.h"
#include "messages.h"

QString GammaText(int Position) {
  // QString::number always writes "." whatever the locale.
  return R_LG + QString::number(Position / 20.0 + 1, 'f', 2);
}

QString ConversionLabelText(long double Conversion, long double Default) {
  return R_CV + GetStrNumberDecimals(Conversion, 8) + R_GCV + GetStrNumberDecimals(Default, 8);
}
