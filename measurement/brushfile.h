// The brush-size slider mapping and the brush files (PNG beside the image);
// the mask operations themselves are in selmask.h.
#pragma once

#include "global.h"
#include "selmask.h"

#include <QImage>
#include <QString>

// Brush-size slider position (1..200) to diameter in image pixels and back.
int GetBrushSize(int Position);
int GetBrushPosition(int Size);

// Writes the mask as an 8-bit RGBA PNG at exactly FileName, atomically; a
// null mask is written as one transparent pixel. On success the file is taken
// off TempFiles, since the saved measurements use it again. Never throws.
bool SaveBrushFile(const QImage& Bmp, const QString& FileName);
// Reads a brush file as PNG whatever its extension. False, with Bmp null,
// when the file is missing or can't be decoded.
bool LoadBrushFile(QImage& Bmp, const QString& FileName);
