// Selection masks outside the control: mask pixels, recolouring and counting,
// the brush-size slider mapping and the brush files (PNG beside the image).
#pragma once

#include "global.h"

#include <QImage>
#include <QString>

// The mask pixel of a colour with an opacity (straight alpha, clamped 0..255).
QRgb MaskPixel(TColor C, int Alpha);
// Two mask pixels are equal when both are transparent or all four channels agree.
bool SamePixel(QRgb A, QRgb B);
// A selection without pixels. It is one transparent pixel rather than a null
// image, so that its slot is never taken for a mask that has to be rebuilt.
QImage EmptyMask();
// A transparent mask of the given size (null for a non-positive size).
QImage BlankMask(int Width, int Height);

// Brush-size slider position (1..200) to diameter in image pixels and back.
int GetBrushSize(int Position);
int GetBrushPosition(int Size);

// Every selected pixel (alpha not 0) becomes C.
void ChangeColor(QImage& Bmp, QRgb C);
// The number of selected pixels.
int CountSelected(const QImage& Bmp);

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
