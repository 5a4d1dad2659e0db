/*
 * Works out which part of the picture the magnifier shows, and paints it. MagnifierView turns the
 * zoom percent into whole screen pixels per image pixel and centres a window of image pixels on
 * the pointer. PaintMagnifier fills the box, copies only the part of that window inside the
 * picture, stretches it by the box-to-window ratio and draws the crosshair at the view's Cross.
 */
#include "magnifier.h"

#include <QPainter>
#include <algorithm>

int DetailZoom = kDetailZoomMax;
int DPX = 0;
int DPY = 0;

namespace {
constexpr QRgb kBackground = 0xFF373737;
constexpr int kArm = 16;  // crosshair arm length
}  // namespace

TMagnifierView MagnifierView(QSize Box, QPoint At, int Zoom) {
  TMagnifierView v;
  // Integer division: 250 percent gives 2, and anything under 200 still gives at least 1.
  v.F = std::max(1, Zoom / 100);
  const int w = Box.width(), h = Box.height();
  // Example: a box 200 wide at F 4 gives HX 25, so the window runs from x - 25 to x + 25, which is
  // 50 image pixels.
  v.HX = (w / 2) / v.F;
  v.HY = (h / 2) / v.F;
  v.Left = static_cast<std::int64_t>(At.x()) - v.HX;
  v.Top = static_cast<std::int64_t>(At.y()) - v.HY;
  v.Right = static_cast<std::int64_t>(At.x()) + v.HX;
  v.Bottom = static_cast<std::int64_t>(At.y()) + v.HY;
  // Shifted by half an enlarged pixel so that the cross sits inside the pixel under the pointer: F
  // 4 in a 200-wide box gives 102.
  v.Cross = QPoint(w / 2 + v.F / 2, h / 2 + v.F / 2);
  return v;
}

void PaintMagnifier(QPainter& Canvas, const QImage& Picture, QSize Box, QPoint At, int Zoom) {
  const TMagnifierView v = MagnifierView(Box, At, Zoom);
  const int w = Box.width(), h = Box.height();
  // Saving here lets the restore at the end hand the pen and render hints back to the caller
  // unchanged.
  Canvas.save();
  Canvas.setPen(Qt::NoPen);
  Canvas.fillRect(QRect(0, 0, w, h), QColor::fromRgb(kBackground));
  Canvas.setRenderHint(QPainter::Antialiasing, false);
  Canvas.setRenderHint(QPainter::SmoothPixmapTransform, false);

  // Only the shown area's pixels are copied, then stretched so that the
  // whole area fills the box; a part outside the picture keeps the background.
  const std::int64_t sw = v.Right - v.Left, sh = v.Bottom - v.Top;
  // The window clipped to the picture; r and b stay exclusive like Right and Bottom.
  const std::int64_t l = std::max<std::int64_t>(v.Left, 0), t = std::max<std::int64_t>(v.Top, 0);
  const std::int64_t r = std::min<std::int64_t>(v.Right, Picture.width());
  const std::int64_t b = std::min<std::int64_t>(v.Bottom, Picture.height());
  // When the window lies wholly off the picture, or the picture is null, nothing is copied and the
  // background fills the whole box.
  if (sw > 0 && sh > 0 && r > l && b > t && !Picture.isNull()) {
    const QImage part = Picture.copy(QRect(static_cast<int>(l), static_cast<int>(t), static_cast<int>(r - l),
                                           static_cast<int>(b - t)));
    // The scale uses the whole unclipped window, so a clipped part keeps the same enlargement.
    // Because HX rounds down, sx can exceed F slightly: a box 201 wide at F 4 gives 201 / 50 =
    // 4.02.
    const double sx = static_cast<double>(w) / static_cast<double>(sw);
    const double sy = static_cast<double>(h) / static_cast<double>(sh);
    // The clipped part is placed at its offset into the window, so the area outside the picture
    // keeps the background at that edge.
    const QRectF target(static_cast<double>(l - v.Left) * sx, static_cast<double>(t - v.Top) * sy,
                        static_cast<double>(r - l) * sx, static_cast<double>(b - t) * sy);
    Canvas.drawImage(target, part);
  }

  // White arms through the centre, black ones along both sides of each;
  // each arm covers 2 * kArm pixels from Cross - kArm.
  const int cx = v.Cross.x(), cy = v.Cross.y();
  const auto horizontal = [&](int y, QColor c) { Canvas.fillRect(QRect(cx - kArm, y, 2 * kArm, 1), c); };
  const auto vertical = [&](int x, QColor c) { Canvas.fillRect(QRect(x, cy - kArm, 1, 2 * kArm), c); };
  // Order matters: the black lines come last, so where a black line crosses a white arm, the black
  // pixel wins.
  horizontal(cy, Qt::white);
  vertical(cx, Qt::white);
  horizontal(cy + 1, Qt::black);
  vertical(cx + 1, Qt::black);
  horizontal(cy - 1, Qt::black);
  vertical(cx - 1, Qt::black);
  Canvas.restore();
}
