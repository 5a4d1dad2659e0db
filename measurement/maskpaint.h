// Blending 1-bit masks straight into a painter's target image.
#pragma once

#include <QImage>

class QPainter;
class QRectF;

// Blends the 1-bit Mask into the painter's target itself, as DrawMask would
// draw it; false, with nothing drawn, when the painter's target or state is
// one whose sampling or blending is not repeated here (the painter must then
// draw the mask).
bool BlendMonoMask(QPainter& Canvas, const QImage& Mask, const QRectF& Area, bool Unscaled);
