// Zoom arithmetic of the document window: the zoom box's text, the zoom
// limits, the In/Out steps and the zoom that fits a picture in a box.
#pragma once

#include <QSize>
#include <QString>
#include <cstdint>

constexpr int kMinZoom = 10;

// The digits of Text up to the first comma or full stop (every other
// character is skipped); 100 when there is none or they don't fit an int.
int ParseZoomText(const QString& Text);
// ParseZoomText limited to kMinZoom .. MaxZoom.
int GetZoomFromText(const QString& Text, int MaxZoom);

// The largest of 1000, 990, ..., 100 at which Zoom * Width * Height / 30
// stays within 100,000,000 (exactly, in integers); 100 when none does,
// 1000 for an empty picture.
int MaxZoom(std::int64_t Width, std::int64_t Height);

// Zoom In: +10 below 50, +25 below 200, +50 above, cut to MaxZoom.
int ZoomInStep(int Zoom, int MaxZoom);
// Zoom Out: -10 up to 50, -25 below 200, -50 above, at least kMinZoom.
int ZoomOutStep(int Zoom);

// 99 / the larger of the picture/box ratios, to the nearest integer (ties to
// even), at least 1 and not limited above. 0 when there is no picture or the
// box has no width or height: nothing can be fitted.
int FitZoom(QSize Picture, QSize Box);

// The picture's size at Zoom, truncated, within what a widget can take.
QSize ZoomedSize(QSize Picture, int Zoom);
