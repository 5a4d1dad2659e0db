// Numbers typed into the tool bars' boxes.
#pragma once

#include <QString>

// The digits of Text in order (every other character skipped) as a number
// limited to Min .. Max; Default when there is no digit or the digits don't
// fit a 32-bit number, however many there are.
int TypedBarValue(const QString& Text, int Default, int Min, int Max);

// The tolerance box: 0 .. 255, 128 by default.
inline int TypedTolerance(const QString& Text) { return TypedBarValue(Text, 128, 0, 255); }
// The brush-size box, a diameter in image pixels: 1 .. 860, 8 by default.
inline int TypedBrushSize(const QString& Text) { return TypedBarValue(Text, 8, 1, 860); }
