// Numbers typed by the user into the dialogs: factors, lengths, rotations.
#pragma once

#include <QStringView>

// A finite decimal number with "." as separator and an optional exponent
// ("0.02", "-3", ".5", "1E-5"); blanks around it are ignored. Anything else
// is refused with false, V unchanged: "inf", "nan", "2x", "1,5", "0x10", and
// values that would not survive as a 64-bit float in the files: "1e999",
// and "1e-400", which would be written as 0.
bool ParseFiniteNumber(QStringView S, long double& V);

// The rotation typed in the edit dialog: the number, or 0 when the text is
// not a finite number.
long double ParseRotation(QStringView S);
