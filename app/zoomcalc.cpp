/*
 * Integer zoom arithmetic in percent: it turns the zoom box's text into a number, works out a
 * size-based ceiling, steps through the In/Out ladder, and computes the fit zoom and a widget-safe
 * zoomed size.
 */
#include "zoomcalc.h"

#include "geometry.h"

#include <QWidget>
#include <algorithm>

int ParseZoomText(const QString& Text) {
  QString digits;
  for (const QChar c : Text) {
    // '150,5' gives 150, while '.5' has no digits before the stop and so gives 100.
    if (c == u',' || c == u'.') break;
    if (c >= u'0' && c <= u'9') digits += c;
  }
  if (digits.isEmpty()) return 100;
  bool ok = false;
  const int v = digits.toInt(&ok);
  return ok ? v : 100;
}

int GetZoomFromText(const QString& Text, int MaxZoom) {
  // std::max keeps the upper bound at least kMinZoom, as std::clamp requires.
  return std::clamp(ParseZoomText(Text), kMinZoom, std::max(kMinZoom, MaxZoom));
}

int MaxZoom(std::int64_t Width, std::int64_t Height) {
  if (Width <= 0 || Height <= 0) return 1000;
  // Zoom * pixels / 30 <= 100,000,000  <=>  pixels <= 3,000,000,000 div Zoom.
  constexpr std::int64_t kLimit = 3'000'000'000;
  // A side beyond this gives a count far over the limit at every zoom.
  if (Width > kLimit || Height > kLimit) return 100;
  // Both sides are at most kLimit here, so the product stays below the int64 maximum.
  const std::int64_t pixels = Width * Height;
  int z = 1000;
  while (z > 100 && pixels > kLimit / z) z -= 10;
  return z;
}

int ZoomInStep(int Zoom, int MaxZoom) {
  int z = Zoom;
  // 40 goes in to 50, 150 to 175 and 200 to 250.
  if (z < 50)
    z += 10;
  else if (z < 200)
    z += 25;
  else
    z += 50;
  return std::min(z, MaxZoom);
}

int ZoomOutStep(int Zoom) {
  int z = Zoom;
  // 50 goes out to 40 and 200 to 150, so In and Out do not always undo each other.
  if (z <= 50)
    z -= 10;
  else if (z < 200)
    z -= 25;
  else
    z -= 50;
  return std::max(z, kMinZoom);
}

int FitZoom(QSize Picture, QSize Box) {
  if (Picture.width() <= 0 || Picture.height() <= 0 || Box.width() <= 0 || Box.height() <= 0) return 0;
  const long double rw = static_cast<long double>(Picture.width()) / Box.width();
  const long double rh = static_cast<long double>(Picture.height()) / Box.height();
  // The larger ratio lets both sides fit. Picture 3000 x 1500 in box 1000 x 1000 gives ratio 3 and
  // zoom 33.
  return std::max(1, RoundToInt32(99.0L / std::max(rw, rh)));
}

QSize ZoomedSize(QSize Picture, int Zoom) {
  const auto side = [Zoom](int V) {
    // The 64-bit product cannot overflow for any int side at zoom 1000. Negative results clamp to
    // 0.
    const std::int64_t s = static_cast<std::int64_t>(V) * Zoom / 100;
    return static_cast<int>(std::clamp<std::int64_t>(s, 0, QWIDGETSIZE_MAX));
  };
  return {side(Picture.width()), side(Picture.height())};
}
