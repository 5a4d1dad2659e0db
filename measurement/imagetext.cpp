#include "imagetext.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageWriter>
#include <QStringList>
#include <algorithm>
#include <cstring>

namespace {

// Whether the encoder writes a picture carrying this one entry; asked of the
// encoder itself, so its own rules decide.
bool EncoderAccepts(const QByteArray& Format, const QString& Key, const QString& Value) {
  QImage probe(1, 1, QImage::Format_ARGB32);
  probe.fill(0);
  probe.setText(Key, Value);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly)) return false;
  QImageWriter w(&buffer, Format);
  return w.write(probe);
}

// A copy of the pixels and their metadata, with the given entries only.
QImage CopyWithText(const QImage& Image, const QStringList& Keys) {
  QImage out(Image.size(), Image.format());
  if (out.isNull()) return out;
  const qsizetype line = std::min(out.bytesPerLine(), Image.bytesPerLine());
  for (int y = 0; y < Image.height(); ++y)
    std::memcpy(out.scanLine(y), Image.constScanLine(y), static_cast<std::size_t>(line));
  out.setColorTable(Image.colorTable());
  out.setDotsPerMeterX(Image.dotsPerMeterX());
  out.setDotsPerMeterY(Image.dotsPerMeterY());
  out.setOffset(Image.offset());
  out.setColorSpace(Image.colorSpace());
  out.setDevicePixelRatio(Image.devicePixelRatio());
  for (const QString& k : Keys) out.setText(k, Image.text(k));
  return out;
}

}  // namespace

QImage WithEncodableText(const QImage& Image, const QByteArray& Format) {
  const QStringList keys = Image.textKeys();
  QStringList kept;
  for (const QString& k : keys)
    if (EncoderAccepts(Format, k, Image.text(k))) kept << k;
  if (kept.size() == keys.size()) return Image;
  return CopyWithText(Image, kept);
}

QImage WithoutText(const QImage& Image) {
  if (Image.textKeys().isEmpty()) return Image;
  return CopyWithText(Image, {});
}
