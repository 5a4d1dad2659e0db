#include "lut.h"

#include <cmath>

bool BuildLut(int Contrast, int Brightness, int Gamma, TLut8& Lut) {
  if (Contrast == 0 && Brightness == 0 && Gamma == 0) return false;
  // Single precision throughout, so the table is the same on every machine.
  const float g = static_cast<float>(std::pow(10.0L, static_cast<long double>(static_cast<float>(Gamma) / 200.0f)));
  const float c = static_cast<float>(Contrast) / 100.0f;
  const float b = static_cast<float>(Brightness) / 100.0f;
  for (int i = 0; i < 256; ++i) {
    float v = static_cast<float>(i) / 255.0f;
    if (v != 0.0f) v = static_cast<float>(std::pow(static_cast<long double>(v), static_cast<long double>(g)));
    v = (1.0f + c) * (v - 0.5f) + 0.5f;
    v = v + b;
    const float t = std::nearbyint(255.0f * v);
    // Compared as floats so that a NaN or a huge level never reaches the cast.
    std::uint8_t level = 0;
    if (t >= 255.0f)
      level = 255;
    else if (t > 0.0f)
      level = static_cast<std::uint8_t>(t);
    Lut[static_cast<std::size_t>(i)] = level;
  }
  return true;
}

void SetLut2(QImage& Bmp, int Contrast, int Brightness, int Gamma) {
  TLut8 lut{};
  if (!BuildLut(Contrast, Brightness, Gamma, lut)) return;
  ApplyLut(Bmp, lut);
}

void ApplyLut(QImage& Bmp, const TLut8& Lut) {
  if (Bmp.isNull()) return;
  if (Bmp.format() != QImage::Format_ARGB32 && Bmp.format() != QImage::Format_RGB32)
    Bmp = Bmp.convertToFormat(QImage::Format_ARGB32);
  const int w = Bmp.width();
  for (int y = 0; y < Bmp.height(); ++y) {
    // Direct row access marks the image changed (detaches and renews its key).
    auto* px = reinterpret_cast<QRgb*>(Bmp.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const QRgb p = px[x];
      px[x] = qRgba(Lut[static_cast<std::size_t>(qRed(p))], Lut[static_cast<std::size_t>(qGreen(p))],
                    Lut[static_cast<std::size_t>(qBlue(p))], qAlpha(p));
    }
  }
}
