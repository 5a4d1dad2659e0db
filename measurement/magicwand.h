// Magic-wand flood fill: the 4-connected region around a seed whose red,
// green and blue each lie within a tolerance of the seed colour.
#pragma once

#include <QImage>
#include <QPoint>

namespace MagicWand {

// Fills from the seed (X, Y) of Picture (Format_ARGB32 or RGB32) and returns
// the selection in Mask, a 1-bit picture (Format_MonoLSB) whose two-colour
// table gives its pixels, straight alpha: FillColor where selected and
// transparent (0) elsewhere.
// - not Inverse: cropped to the region's bounding box, which lies at MinP;
// - Inverse: the picture's size, transparent on the region, MinP = (0, 0),
//   Count = picture pixels minus the region.
// The seed itself counts only through a neighbour within tolerance, so a
// region of one pixel is no selection. A seed outside the picture fails.
// On failure (false) Mask, MinP = (99999, 99999), MaxP = (0, 0) and Count = 0
// are left as initialised. Alpha is never compared.
// Time is linear in the pixels visited (plus a few bytes cleared per picture
// row): a small region of a large picture costs little. Works in place on
// the picture; beyond the returned mask it needs one bit per picture pixel
// (which becomes an inverse mask, and only the words reached are cleared
// otherwise) and a stack of waiting runs that stays small on real pictures
// and below one and a half times the picture's bytes on any.
bool Fill(const QImage& Picture, QImage& Mask, int X, int Y, QRgb FillColor, QRgb SeedColor, int Tolerance,
          QPoint& MinP, QPoint& MaxP, int& Count, bool Inverse);

}  // namespace MagicWand
