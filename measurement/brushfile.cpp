#include "brushfile.h"
#include "fileio.h"
#include "geometry.h"
#include "imagetext.h"
#include "picturecheck.h"

#include <QImageReader>
#include <QImageWriter>
#include <QBuffer>
#include <algorithm>
#include <cmath>

namespace {
struct TSizeBand {
  int FromPos, ToPos;    // slider positions multiplied by Factor
  int FromSize, ToSize;  // diameters divided by it
  long double Factor;
};
// The factors are the nearest extended values of the decimals: 85 * 2.3L
// rounds to 196 and 195 * 4.3L to 839, which double arithmetic would not give.
constexpr TSizeBand SizeBands[] = {
    {35, 60, 52, 90, 1.5L},      {61, 80, 91, 152, 1.9L},     {81, 100, 153, 230, 2.3L},
    {101, 120, 231, 324, 2.7L},  {121, 140, 325, 434, 3.1L},  {141, 160, 435, 560, 3.5L},
    {161, 180, 561, 702, 3.9L},  {181, 200, 703, 860, 4.3L},
};

}  // namespace

int GetBrushSize(int Position) {
  for (const TSizeBand& b : SizeBands)
    if (Position >= b.FromPos && Position <= b.ToPos) return RoundToInt32(Position * b.Factor);
  return Position;
}

int GetBrushPosition(int Size) {
  for (const TSizeBand& b : SizeBands)
    if (Size >= b.FromSize && Size <= b.ToSize) return RoundToInt32(Size / b.Factor);
  return Size;
}

bool EncodeBrushFile(const QImage& Bmp, QByteArray& Bytes) {
  // No text: a mask is pixels only, and a text entry the encoder refuses
  // would fail every later save of the document.
  QImage img = WithoutText(Bmp.isNull() ? EmptyMask() : Bmp);
  if (img.format() != QImage::Format_ARGB32) img = img.convertToFormat(QImage::Format_ARGB32);
  // Encoded in memory first: a short write to disk must fail the save, which
  // a buffered writer straight into the file would not report.
  QByteArray out;
  QBuffer buffer(&out);
  if (!buffer.open(QIODevice::WriteOnly)) return false;
  QImageWriter w(&buffer, QByteArrayLiteral("PNG"));
  if (!w.write(img)) return false;
  Bytes = std::move(out);
  return true;
}

bool SaveBrushFile(const QImage& Bmp, const QString& FileName) {
  if (FileName.isEmpty()) return false;
  QByteArray bytes;
  if (!EncodeBrushFile(Bmp, bytes)) return false;
  QString error;
  if (!WriteWholeFile(FileName, bytes, error)) return false;
  TempFiles.removeAll(FileName);
  return true;
}

bool LoadBrushFile(QImage& Bmp, const QString& FileName) {
  Bmp = QImage();
  QByteArray bytes;
  QString error;
  if (!ReadWholeFile(FileName, kMaxBrushFileSize, bytes, error)) return false;
  if (!PngChunksFit(bytes)) return false;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::ReadOnly)) return false;
  QImageReader r(&buffer, QByteArrayLiteral("PNG"));
  r.setDecideFormatFromContent(false);
  QImage img = r.read();
  if (img.isNull()) return false;
  if (img.format() != QImage::Format_ARGB32) img = img.convertToFormat(QImage::Format_ARGB32);
  Bmp = WithoutText(img);
  return !Bmp.isNull();
}
