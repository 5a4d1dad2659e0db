// The pixel count of a closed polygon as the raster painter draws it without
// antialiasing (non-zero winding fill and one-pixel cosmetic outline), found
// by one scanline pass with no bitmap.
#pragma once

#include <QPoint>
#include <cstddef>
#include <cstdint>

// Pixels covered by the fill and the outline of the closed polygon through
// the N vertices P, in the coordinates of a W x H bitmap that holds every
// vertex (0 <= x < W, 0 <= y < H; nothing is clipped): the same
// pixels QPainter::drawPolygon(..., Qt::WindingFill) touches there with a
// solid brush and a width-1 pen. Time grows with the vertices, the rows and
// the edges crossed per row; memory with the vertices, the rows and one row
// of bits. Sides up to 2^23 pixels (where the painter stops drawing
// exactly).
std::int64_t ScanPolygonArea(const QPoint* P, std::size_t N, int W, int H);
