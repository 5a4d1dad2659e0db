// Colour table of the display: brightness, contrast and gamma applied to the
// red, green and blue levels of a picture; alpha is never changed.
#pragma once

#include <QImage>
#include <array>
#include <cstdint>

using TLut8 = std::array<std::uint8_t, 256>;

// Builds the table for the three values (-100..100 each, 0 neutral). Every
// intermediate value is single precision; levels round to nearest, ties to
// even. Returns false (Lut untouched) when all three are 0.
bool BuildLut(int Contrast, int Brightness, int Gamma, TLut8& Lut);

// Builds the table and maps Bmp through it; all three 0 leaves Bmp untouched.
void SetLut2(QImage& Bmp, int Contrast, int Brightness, int Gamma);

// Replaces the red, green and blue value of every pixel by Lut[value]. A
// picture in another format is converted to Format_ARGB32 first.
void ApplyLut(QImage& Bmp, const TLut8& Lut);
