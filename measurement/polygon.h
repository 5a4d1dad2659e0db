// Perimeter, closing and area of polygons and free forms, and their label
// position.
#pragma once

#include "global.h"

#include <QImage>
#include <QPoint>

// Recomputes measure (perimeter or open length) and measure2 (pixel area of
// the closed shape, outline included; 0 when open) from M.data. Closing is
// true when the user finishes the shape: a polygon then drops a double-click
// duplicate and closes when its last vertex lies within 4 px of the first; a
// free form closes. May change options and data. A data text that can't be
// read leaves the record as it was.
void GetPolMeasure(Tmeasurement& M, bool Closing);

// Sizes Bmp to the vertices' bounding box plus a one-pixel margin on every
// side and rasterises the closed polygon in it (non-antialiased, non-zero
// winding, one-pixel outline). Covered pixels are 255, the rest 0
// (Format_Alpha8). Gives a null image when there is no vertex or the box
// exceeds MaxAreaPixels or MaxRasterSide.
void DrawPolygonBitmap(QImage& Bmp, const dparray& Points);

// Number of covered pixels of a bitmap made by DrawPolygonBitmap (every
// pixel 0 or 255); 0 for any other bitmap.
std::int32_t Calc_Area2(const QImage& Bmp);

// The pixel area of the closed polygon through Points: its interior (non-zero
// winding) and its one-pixel outline: the pixels DrawPolygonBitmap covers,
// counted by a scanline pass without the bitmap. 0 when the box exceeds the
// bitmap's limits.
std::int32_t PolygonPixelArea(const dparray& Points);

// Bounding box of the vertices with INCLUSIVE Right and Bottom (the largest
// x and y), starting from the first vertex; (32768, 32768, 0, 0) when empty.
TRect GetRectPol(const dparray& Points);

// Label position: the centre of the vertices' bounding box (not the area
// centroid); (0, 0) when empty.
QPoint PolygonCentroid(const dparray& Points);

// A scratch bitmap larger than this many pixels is not allocated; the area
// is then 0 (both for the bitmap and for PolygonPixelArea).
inline constexpr std::int64_t MaxAreaPixels = std::int64_t{1} << 30;
// Nor is one with a side longer than the painter rasterises exactly.
inline constexpr std::int64_t MaxRasterSide = std::int64_t{1} << 23;
