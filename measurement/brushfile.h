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

// The brush file of a mask: an 8-bit RGBA PNG without any text entry; a
// null mask is one transparent pixel. False when it can't be encoded.
bool EncodeBrushFile(const QImage& Bmp, QByteArray& Bytes);
// Writes the mask's brush file at exactly FileName, atomically. On success
// the file is taken off TempFiles, since the saved measurements use it
// again. Never throws.
bool SaveBrushFile(const QImage& Bmp, const QString& FileName);
// Larger brush files are refused rather than read (a memory guard far above
// any real mask, which compresses well).
inline constexpr qint64 kMaxBrushFileSize = qint64(1024) * 1024 * 1024;
// Reads a regular file of at most kMaxBrushFileSize bytes as PNG whatever its
// extension, dropping any text entry. False, with Bmp null, when the file is
// missing, not a regular file, too large, damaged or can't be decoded.
bool LoadBrushFile(QImage& Bmp, const QString& FileName);
