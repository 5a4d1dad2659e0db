// Pictures that the wand benchmarks fill, shared by our own benchmark and the
// one that compares it with a peer library. Each is built once, on first use.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRandomGenerator>
#include <algorithm>
#include <cmath>

namespace WandPictures {

struct TWorkload {
  const char* Name;
  const QImage& (*Picture)();
  QPoint Seed;
  int Tolerance;
};

inline QImage Solid(int W, int H, QRgb C) {
  QImage i(W, H, QImage::Format_ARGB32);
  i.fill(C);
  return i;
}

// 8000 x 6000 of one grey: the whole picture is one region.
inline const QImage& Uniform() {
  static const QImage img = Solid(8000, 6000, 0xFF808080u);
  return img;
}

// Smooth shading with noise and darker blobs: regions of irregular outline.
inline const QImage& PhotoLike() {
  static const QImage img = [] {
    const int w = 8000, h = 6000;
    QImage i(w, h, QImage::Format_ARGB32);
    QRandomGenerator rng(7);
    for (int y = 0; y < h; ++y) {
      QRgb* line = reinterpret_cast<QRgb*>(i.scanLine(y));
      for (int x = 0; x < w; ++x) {
        const double blob = std::sin(x * 0.004) * std::cos(y * 0.005) * 60;
        const int v = std::clamp(static_cast<int>(128 + blob + rng.bounded(24) - 12), 0, 255);
        line[x] = qRgb(v, std::clamp(v + 10, 0, 255), std::clamp(v - 10, 0, 255));
      }
    }
    return i;
  }();
  return img;
}

// A small photograph-like picture (smooth colour fields, edges and grain,
// 512 x 384) enlarged without smoothing to 8000 x 6000, as a camera picture
// shown at a large zoom: blocks of equal pixels with ragged region borders.
inline const QImage& EnlargedPhoto() {
  static const QImage img = [] {
    const int w = 512, h = 384;
    QImage small(w, h, QImage::Format_ARGB32);
    QRandomGenerator rng(2024);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const double sky = 150 + 70 * std::sin(x * 0.011 + y * 0.004) * std::cos(y * 0.017);
        const double hill = y > 200 + 40 * std::sin(x * 0.02) ? -90 : 0;
        const double grain = static_cast<int>(rng.bounded(41)) - 20;
        const int r = std::clamp(static_cast<int>(sky + hill + grain), 0, 255);
        const int g = std::clamp(static_cast<int>(sky * 0.9 + hill + grain), 0, 255);
        const int b = std::clamp(static_cast<int>(sky * 1.1 + hill * 0.5 + grain), 0, 255);
        small.setPixel(x, y, qRgb(r, g, b));
      }
    return small.scaled(8000, 6000, Qt::IgnoreAspectRatio, Qt::FastTransformation)
        .convertToFormat(QImage::Format_ARGB32);
  }();
  return img;
}

// Black one-pixel H-tree lines on white, 2045 x 2045.
inline void DrawHTree(QImage& img, int cx, int cy, int half) {
  if (half < 1) return;
  QRgb* const bits = reinterpret_cast<QRgb*>(img.bits());
  const int stride = static_cast<int>(img.bytesPerLine() / 4);
  for (int x = cx - half; x <= cx + half; ++x) bits[cy * stride + x] = 0xFF000000;
  for (int y = cy - half; y <= cy + half; ++y) {
    bits[y * stride + cx - half] = 0xFF000000;
    bits[y * stride + cx + half] = 0xFF000000;
  }
  for (int sx : {-1, 1})
    for (int sy : {-1, 1}) DrawHTree(img, cx + sx * half, cy + sy * half, half / 2);
}

inline const QImage& HTree() {
  static const QImage img = [] {
    QImage i = Solid(2045, 2045, 0xFFFFFFFFu);
    DrawHTree(i, 1022, 1022, 511);
    return i;
  }();
  return img;
}

// One-pixel combs stacked upwards, W x 3K: from the bottom, each comb is a
// black row (its back) with black teeth in every other column standing two
// rows tall on it, up to the back of the next comb. A fill from the bottom
// keeps thousands of teeth waiting for every comb it climbs.
inline QImage Comb(int W, int Combs) {
  const int h = 3 * Combs;
  QImage i = Solid(W, h, 0xFFFFFFFFu);
  for (int y = 0; y < h; ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(i.scanLine(y));
    const bool back = (h - 1 - y) % 3 == 0;
    for (int x = 0; x < W; ++x)
      if (back || x % 2 == 0) line[x] = 0xFF000000;
  }
  return i;
}

inline const QImage& BigComb() {
  static const QImage img = Comb(8001, 1999);
  return img;
}

// Every pixel black with probability 0.6, just above the percolation
// threshold of the square grid: one huge region of fractal outline.
inline QImage Percolation(int W, int H, quint32 Seed) {
  QImage i = Solid(W, H, 0xFFFFFFFFu);
  QRandomGenerator rng(Seed);
  for (int y = 0; y < H; ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(i.scanLine(y));
    for (int x = 0; x < W; ++x)
      if (rng.bounded(1000) < 600) line[x] = 0xFF000000;
  }
  return i;
}

inline const QImage& BigPercolation() {
  static const QImage img = [] {
    QImage i = Percolation(8000, 6000, 99);
    for (int y = 2999; y <= 3001; ++y)
      for (int x = 3999; x <= 4001; ++x) i.setPixel(x, y, 0xFF000000);  // around the seed
    return i;
  }();
  return img;
}

// 8000 x 6000 of grey with one white patch of 13 x 3 pixels: a fill that
// selects 39 pixels, where only what the fill visits should cost.
inline const QImage& SmallRegion() {
  static const QImage img = [] {
    QImage i = Solid(8000, 6000, 0xFF808080u);
    for (int y = 3000; y < 3003; ++y)
      for (int x = 4000; x < 4013; ++x) i.setPixel(x, y, 0xFFFFFFFFu);
    return i;
  }();
  return img;
}

// The workloads the fill is measured on, seeds inside their regions.
inline const TWorkload Workloads[] = {
    {"uniform_8000x6000_tol0", Uniform, {4000, 3000}, 0},
    {"enlarged_photo_8000x6000_tol100", EnlargedPhoto, {7990, 5}, 100},
    {"htree_2045x2045", HTree, {1022, 1022}, 0},
    {"photolike_8000x6000_tol40", PhotoLike, {4000, 3000}, 40},
    {"comb_8001x5997", BigComb, {4000, 5996}, 0},
    {"percolation_8000x6000", BigPercolation, {4000, 3000}, 0},
    {"small_region_39_pixels_8000x6000", SmallRegion, {4006, 3001}, 0},
};

}  // namespace WandPictures
