// Selection masks of wands and brushes. Every selected pixel of a mask
// usually holds the same value (the fill colour with its opacity as alpha),
// so a mask is kept as a 1-bit picture (Format_MonoLSB) whose two-entry
// colour table gives its pixels. A mask holding more than two values (a
// foreign brush file, or a brush painted after its opacity was 0) is kept as
// Format_ARGB32. Either way a pixel is selected when its alpha is not 0, and
// every operation here gives exactly the pixels that the same operation on
// the 32-bit form would give.
#pragma once

#include "global.h"

#include <QImage>

class QPainter;
class QRectF;

// The mask pixel of a colour with an opacity (straight alpha, clamped 0..255).
QRgb MaskPixel(TColor C, int Alpha);
// Two mask pixels are equal when both are transparent or all four channels agree.
bool SamePixel(QRgb A, QRgb B);
// A selection without pixels. It is one transparent pixel rather than a null
// image, so that its slot is never taken for a mask that has to be rebuilt.
QImage EmptyMask();
// A transparent mask of the given size (null for a non-positive size).
QImage BlankMask(int Width, int Height);
// The compact form of a mask given in any format (null stays null).
QImage CompactMask(const QImage& Mask);
// The mask as Format_ARGB32, pixel for pixel (null stays null).
QImage MaskToArgb(const QImage& Mask);

// Every selected pixel (alpha not 0) becomes C.
void ChangeColor(QImage& Bmp, QRgb C);
// The number of selected pixels.
int CountSelected(const QImage& Bmp);
// The smallest rectangle holding every selected pixel; false when none is.
bool SelectedBox(const QImage& Bmp, QRect& Box);
// Copies every selected pixel of Source, lying at (X0, Y0), into Dest at
// (0, 0); pixels falling outside Dest are dropped.
void CopySelected(const QImage& Source, QImage& Dest, long long X0, long long Y0);
// Writes runs of one value into a mask, for many runs in a row (a brush dab).
// The mask must not be touched otherwise while the writer is in use.
class TMaskRunWriter {
 public:
  TMaskRunWriter(QImage& Mask, QRgb Value);
  // Pixels X0..X1 (inclusive, already clipped) of row Y become the value.
  void Run(int Y, int X0, int X1);

 private:
  uchar* FBits = nullptr;
  qsizetype FBpl = 0;
  bool FMono = false, FBit = false;
  QRgb FValue;
};
// Draws Mask blended (never opaque, no smoothing) with its top-left corner at
// Area's, pixel for pixel when Unscaled, else stretched into Area. The same
// pixels as drawing the 32-bit mask: a 1-bit mask is blended straight into a
// 32-bit premultiplied or opaque target, only where the painter may draw,
// each pixel taking the mask pixel the painter would pick (maskpaint.cpp).
void DrawMask(QPainter& Canvas, const QImage& Mask, const QRectF& Area, bool Unscaled);
