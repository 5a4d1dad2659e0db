// The figure of each measurement kind: outline, node handles or selection
// arrow, label, and the rubber band of the measurement being drawn.
//
// Pixel model: a point (x, y) of the control names the pixel whose centre is
// (x + 0.5, y + 0.5), so strokes through points cover whole pixels; a
// rectangle (left, top, right, bottom) covers the pixels left..right-1 and
// top..bottom-1. All drawing goes through the floating-point calls of
// QPainter so that no integer arithmetic can overflow near the 32-bit edge.
#include "colortext.h"
#include "geometry.h"
#include "imautil.h"
#include "kvoimage.h"
#include "labels.h"
#include "paintcache.h"
#include "polygon.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

namespace {

// Background of the selected measurement's label ($BBGGRR).
constexpr TColor kSelectedBack = 0xBCBCDB;
constexpr int kMaxPenWidth = 10000;

QPointF Px(const QPoint& P) { return {P.x() + 0.5, P.y() + 0.5}; }

QPen SolidPen(TColor C, int W) { return QPen(QBrush(ToQColor(C)), W, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

bool PenOk(int W) { return W >= 0 && W <= kMaxPenWidth; }

// Ellipse inscribed in the rectangle (exclusive right and bottom), its
// outline centred on the border pixels.
void EllipseInRect(QPainter& C, std::int64_t L, std::int64_t T, std::int64_t R, std::int64_t B) {
  if (R < L) std::swap(L, R);
  if (B < T) std::swap(T, B);
  C.drawEllipse(QRectF(L + 0.5, T + 0.5, std::max<double>(0, R - L - 1), std::max<double>(0, B - T - 1)));
}

// Node handle: exactly 8 x 8 pixels, P.x-4 .. P.x+3 and P.y-4 .. P.y+3, white
// inside, outlined in Color. Drawn aliased: antialiasing would only blur
// the edges of an axis-parallel square.
void DrawHandle(QPainter& C, const QPoint& P, TColor Color, Qt::PenStyle Style = Qt::SolidLine) {
  const bool aa = C.testRenderHint(QPainter::Antialiasing);
  C.setRenderHint(QPainter::Antialiasing, false);
  C.setBrush(QBrush(Qt::white, Qt::SolidPattern));
  C.setPen(QPen(QBrush(ToQColor(Color)), 1, Style, Qt::SquareCap, Qt::MiterJoin));
  C.drawRect(QRectF(P.x() - 4.0, P.y() - 4.0, 7, 7));
  C.setRenderHint(QPainter::Antialiasing, aa);
}

// Small disc: the circle in the square (x-5, y-5)..(x+3, y+3), drawn with the
// pen and brush in force, its outline kept inside the square.
void DrawDisc(QPainter& C, const QPoint& P) {
  const double w = std::max(1.0, C.pen().widthF());
  const double inset = w / 2;
  C.drawEllipse(QRectF(P.x() - 5.0 + inset, P.y() - 5.0 + inset, std::max(0.0, 8 - w), std::max(0.0, 8 - w)));
}


// Label anchor: the centre of the box [Min, Max] less half the extent.
int Centred(std::int64_t Min, std::int64_t Max, int Extent) { return SaturateToInt32(Min + (Max - Min) / 2 - Extent / 2); }

// The zoomed arc around K of radius R from bearing A1 to A2, degree by
// degree; false when a point leaves the 32-bit range.
bool ArcPolyline(const QPoint& K, long double R, long double A1, long double A2, QPolygonF& Arc) {
  // The point of the zoomed circle at a bearing (0 up, clockwise).
  bool inRange = true;
  auto pos = [&](long double bearing) {
    const long double rad = bearing * 3.14159265358979323846264338327950288L / 180;
    const long double x = std::nearbyint(K.x() + R * std::sin(rad));
    const long double y = std::nearbyint(K.y() - R * std::cos(rad));
    if (!(std::fabs(x) <= INT32_MAX) || !(std::fabs(y) <= INT32_MAX)) inRange = false;
    return QPointF(static_cast<double>(x) + 0.5, static_cast<double>(y) + 0.5);
  };
  Arc.clear();
  Arc << pos(A1);
  if (A1 <= A2) {
    for (long double i = std::ceil(A1); i <= std::floor(A2); i += 1) Arc << pos(i);
  } else if (A2 >= 0) {
    // Clockwise through the top of the circle (also when the end bearing is
    // exactly 0, as the sweep implies).
    for (long double i = std::ceil(A1); i <= 360; i += 1) Arc << pos(i);
    for (long double i = 0; i <= std::floor(A2); i += 1) Arc << pos(i);
  }
  Arc << pos(A2);
  return inRange;
}

}  // namespace

// ---- shared pieces -------------------------------------------------------------------

bool TKvoCustomImage::ZoomPoint(std::int64_t X, std::int64_t Y, QPoint& P) const {
  const long double x = std::nearbyint(static_cast<long double>(X) * FZoom / 100);
  const long double y = std::nearbyint(static_cast<long double>(Y) * FZoom / 100);
  if (!(std::fabs(x) <= INT32_MAX) || !(std::fabs(y) <= INT32_MAX)) return false;
  P = QPoint(static_cast<int>(x), static_cast<int>(y));
  return true;
}

QSize TKvoCustomImage::TextExtent(const QPainter& Canvas, const QString& Text) const {
  // Under a layout the width was measured once, for the same text and font.
  if (FLayout) {
    const std::int32_t w = Text.isEmpty() ? 0 : FLayout->Widths[static_cast<std::size_t>(FLayoutIndex)];
    if (w >= 0) return {w, FLayout->Height};
  }
  const QFontMetrics fm = Canvas.fontMetrics();
  return {fm.horizontalAdvance(Text), fm.height()};
}

QString TKvoCustomImage::LabelText(const Tmeasurement& M, int Number) const {
  // A counter is named by its number within its series; Paint counted it.
  if (M.kind == mkCounter)
    Number = FPaintCounterNumber > 0 ? FPaintCounterNumber : GetCounterNumber(Number).toInt();
  return GetLabelText(M, Number, FShowLabels, FShowValues, FNumbering, FConversion);
}

void TKvoCustomImage::DrawLabel(QPainter& Canvas, const QString& Text, int X, int Y, QSize Size, bool SelectedBack,
                                int TextDy) {
  if (FLayout)
    Y = FLayout->LabelY[static_cast<std::size_t>(FLayoutIndex)];
  else
    CheckTextos(X, Y, Size);
  const double top = static_cast<double>(Y) + TextDy;
  const QRectF box(X, top, Size.width(), Size.height());
  // A label off the target is placed but not drawn; text far out would also
  // leave the range of the text engine's fixed-point positions.
  if (!box.intersects(FLabelArea)) return;
  if (!ImagePrefs.Transparency)
    Canvas.fillRect(box, SelectedBack ? ToQColor(kSelectedBack) : QColor(Qt::white));
  Canvas.setPen(QPen(Qt::black));
  Canvas.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, Text);
  Canvas.setPen(Qt::NoPen);
}

void TKvoCustomImage::GetElliseTextCenter(const Tmeasurement& M, int& X, int& Y) const {
  QPoint p1, p3, k;
  if (!ZoomPoint(M.x1, M.y1, p1) || !ZoomPoint(M.x3, M.y3, p3) || !ZoomPoint(M.center.x(), M.center.y(), k)) return;
  const std::int64_t xmin = std::min({p1.x(), p3.x(), k.x()}), xmax = std::max({p1.x(), p3.x(), k.x()});
  const std::int64_t ymin = std::min({p1.y(), p3.y(), k.y()}), ymax = std::max({p1.y(), p3.y(), k.y()});
  X = SaturateToInt32(xmin + (xmax - xmin) / 2);
  Y = SaturateToInt32(ymin + (ymax - ymin) / 2);
}

// ---- line ---------------------------------------------------------------------------------

void TKvoCustomImage::DrawLine(int Number, QPainter& Canvas, const Tmeasurement& M, const TMeasurementStatus& Status,
                               bool Selected, bool Drawing) {
  QPoint a, b;
  if (Drawing) {
    if (!PenOk(FLineWidth) || !ZoomPoint(Status.P1.x(), Status.P1.y(), a) || !ZoomPoint(Status.P2.x(), Status.P2.y(), b))
      return;
    Canvas.setPen(SolidPen(FLineColor, FLineWidth));
    Canvas.drawLine(Px(a), Px(b));
    return;
  }
  if (!PenOk(M.linewidth) || !ZoomPoint(M.x1, M.y1, a) || !ZoomPoint(M.x2, M.y2, b)) return;
  Canvas.setPen(SolidPen(M.color, M.linewidth));
  Canvas.setBrush(QBrush(Qt::white));
  Canvas.drawLine(Px(a), Px(b));
  if (Selected) {
    DrawHandle(Canvas, a, M.color);
    DrawHandle(Canvas, b, M.color);
  }
  const QString text = LabelText(M, Number);
  if (text.isEmpty()) return;
  const QSize size = TextExtent(Canvas, text);
  const int x = Centred(std::min(a.x(), b.x()), std::max(a.x(), b.x()), size.width());
  const int y = Centred(std::min(a.y(), b.y()), std::max(a.y(), b.y()), size.height());
  DrawLabel(Canvas, text, x, y, size, Selected);
}

// ---- angle --------------------------------------------------------------------------------

void TKvoCustomImage::DrawAngle(int Number, QPainter& Canvas, const Tmeasurement& M,
                                const TMeasurementStatus& Status, bool Selected, bool Drawing) {
  QPoint p[3];
  if (Drawing) {
    if (!PenOk(FLineWidth) || !ZoomPoint(Status.P1.x(), Status.P1.y(), p[0]) ||
        !ZoomPoint(Status.P2.x(), Status.P2.y(), p[1]) || !ZoomPoint(Status.P3.x(), Status.P3.y(), p[2]))
      return;
    Canvas.setPen(SolidPen(FLineColor, FLineWidth));
    const QPointF pts[3] = {Px(p[0]), Px(p[1]), Px(p[2])};
    Canvas.drawPolyline(pts, 3);
    return;
  }
  if (!PenOk(M.linewidth) || !ZoomPoint(M.x1, M.y1, p[0]) || !ZoomPoint(M.x2, M.y2, p[1]) ||
      !ZoomPoint(M.x3, M.y3, p[2]))
    return;
  Canvas.setPen(SolidPen(M.color, M.linewidth));
  Canvas.setBrush(QBrush(Qt::white));
  const QPointF pts[3] = {Px(p[0]), Px(p[1]), Px(p[2])};
  Canvas.drawPolyline(pts, 3);
  if (Selected)
    for (const QPoint& q : p) DrawHandle(Canvas, q, M.color);
  const QString text = LabelText(M, Number);
  if (text.isEmpty()) return;
  const QSize size = TextExtent(Canvas, text);
  const int x = Centred(std::min({p[0].x(), p[1].x(), p[2].x()}), std::max({p[0].x(), p[1].x(), p[2].x()}),
                        size.width());
  const int y = Centred(std::min({p[0].y(), p[1].y(), p[2].y()}), std::max({p[0].y(), p[1].y(), p[2].y()}),
                        size.height());
  DrawLabel(Canvas, text, x, y, size, Selected);
}

// ---- polygon and free form ------------------------------------------------------------------

void TKvoCustomImage::DrawPol(int Number, QPainter& Canvas, const Tmeasurement& M, const TMeasurementStatus&,
                              bool Selected, bool Drawing) {
  if (Drawing) {
    // Side by side rather than one polyline, so that a paint from the cache
    // can add the new sides alone and still match a full paint.
    bool ok = false;
    const dparray& pts = MStatusPoints(ok);
    if (!ok || !SetUnderWayPen(Canvas)) return;
    for (std::size_t i = 0; i < pts.size(); ++i)
      if (!DrawUnderWaySide(Canvas, pts, i)) return;
    return;
  }
  dparray pts;
  QPolygonF line;
  // Text that breaks the point-list form means no vertices: nothing to draw.
  if (!PenOk(M.linewidth) || !GetDataPoints(M.data, pts) || pts.empty()) return;
  std::vector<QPoint> zoomed;
  zoomed.reserve(pts.size());
  line.reserve(static_cast<qsizetype>(pts.size()) + 1);
  for (const QPoint& p : pts) {
    QPoint z;
    if (!ZoomPoint(p.x(), p.y(), z)) return;
    zoomed.push_back(z);
    line << Px(z);
  }
  if (M.options == 1 && line.size() > 1) line << line.front();
  Canvas.setPen(SolidPen(M.color, M.linewidth));
  Canvas.setBrush(QBrush(Qt::white));
  Canvas.drawPolyline(line);

  const bool handles = Selected && (M.kind == mkPolygon || ImagePrefs.DrawFFNodes);
  const bool arrow = Selected && !handles;  // a free form without node handles
  if (handles)
    for (const QPoint& z : zoomed) DrawHandle(Canvas, z, M.color);
  const QString text = LabelText(M, Number);
  if (text.isEmpty()) return;
  const QSize size = TextExtent(Canvas, text);
  const QPoint c = PolygonCentroid(pts);
  QPoint zc;
  if (!ZoomPoint(c.x(), c.y(), zc)) return;
  const int y = SaturateToInt32(static_cast<std::int64_t>(zc.y()) - size.height() / 2);
  if (arrow) DrawPointer(Canvas, zc.x(), y);
  const int x = SaturateToInt32(static_cast<std::int64_t>(zc.x()) - size.width() / 2);
  DrawLabel(Canvas, text, x, y, size, handles);
}

bool TKvoCustomImage::SetUnderWayPen(QPainter& Canvas) const {
  if (!PenOk(FLineWidth)) return false;
  Canvas.setPen(SolidPen(FLineColor, FLineWidth));
  return true;
}

bool TKvoCustomImage::DrawUnderWaySide(QPainter& Canvas, const dparray& Points, std::size_t I) {
  const QPoint& a = Points[I];
  // After the last vertex comes the rubber band to the pointer.
  const QPoint& b = I + 1 < Points.size() ? Points[I + 1] : FMStatus.P2;
  QPoint p, q;
  if (!ZoomPoint(a.x(), a.y(), p) || !ZoomPoint(b.x(), b.y(), q)) return false;
  Canvas.drawLine(Px(p), Px(q));
  return true;
}

// ---- ellipse --------------------------------------------------------------------------------

void TKvoCustomImage::DrawEli(int Number, QPainter& Canvas, const Tmeasurement& M, const TMeasurementStatus& Status,
                              bool Selected, bool Drawing) {
  Canvas.setBrush(Qt::NoBrush);
  QPoint p, q;
  if (Drawing) {
    if (!PenOk(FLineWidth) || !ZoomPoint(Status.P1.x(), Status.P1.y(), p) || !ZoomPoint(Status.P2.x(), Status.P2.y(), q))
      return;
    Canvas.setPen(SolidPen(FLineColor, FLineWidth));
    EllipseInRect(Canvas, p.x(), p.y(), q.x(), q.y());
    return;
  }
  if (!PenOk(M.linewidth) || !std::isfinite(M.rotation) || !ZoomPoint(M.x1, M.y1, p) || !ZoomPoint(M.x2, M.y2, q))
    return;
  const int a = p.x(), b = p.y(), c = q.x(), d = q.y();
  Canvas.setPen(SolidPen(M.color, M.linewidth));
  if (M.rotation == 0) {
    EllipseInRect(Canvas, a, b, c, d);
  } else {
    Canvas.save();
    Canvas.translate(0.5, 0.5);
    DrawEllipse(Canvas, a, b, c, d, M.rotation);
    Canvas.restore();
  }
  if (Selected) {
    // Corner handles stay on the unrotated box.
    DrawHandle(Canvas, QPoint(a, b), M.color);
    DrawHandle(Canvas, QPoint(c, b), M.color);
    DrawHandle(Canvas, QPoint(a, d), M.color);
    DrawHandle(Canvas, QPoint(c, d), M.color);
  }
  const QString text = LabelText(M, Number);
  if (!text.isEmpty()) {
    const QSize size = TextExtent(Canvas, text);
    const int x = Centred(std::min(a, c), std::max(a, c), size.width());
    const int y = SaturateToInt32(static_cast<std::int64_t>(Centred(std::min(b, d), std::max(b, d), size.height())) +
                        size.height());
    DrawLabel(Canvas, text, x, y, size, Selected);
  }
  if (!Selected) return;
  // Rotation handle: a dashed spoke from the centre in the direction of the
  // rotation, a dashed handle at its end and a disc at the centre.
  const std::int64_t hx = (std::llabs(static_cast<std::int64_t>(c) - a) + 1) / 2;
  const std::int64_t hy = (std::llabs(static_cast<std::int64_t>(d) - b) + 1) / 2;
  const QPoint e(SaturateToInt32(std::min(a, c) + hx), SaturateToInt32(std::min(b, d) + hy));
  const QPoint h = GetPointAtAngle(e, M.rotation, static_cast<std::int32_t>(hx / 2));
  Canvas.setPen(QPen(QBrush(ToQColor(M.color)), 1, Qt::DashLine, Qt::FlatCap, Qt::MiterJoin));
  Canvas.setBrush(QBrush(Qt::white));
  Canvas.drawLine(Px(e), Px(h));
  DrawHandle(Canvas, h, M.color, Qt::DashLine);
  Canvas.setPen(SolidPen(M.color, 1));
  Canvas.setBrush(QBrush(Qt::white));
  DrawDisc(Canvas, e);
}

// ---- arc ------------------------------------------------------------------------------------

void TKvoCustomImage::DrawArc(int Number, QPainter& Canvas, const Tmeasurement& M, const TMeasurementStatus&,
                              bool Selected, bool) {
  QPoint p1, p2, p3, k;
  if (!PenOk(M.linewidth) || !ZoomPoint(M.x1, M.y1, p1) || !ZoomPoint(M.x2, M.y2, p2) || !ZoomPoint(M.x3, M.y3, p3) ||
      !ZoomPoint(M.center.x(), M.center.y(), k))
    return;
  const long double r = static_cast<long double>(FZoom) * M.radius / 100;
  if (!std::isfinite(r) || std::fabs(r) > INT32_MAX) return;
  long double a1 = 0, a2 = 0, a3 = M.angle;
  GetArcAngles(M, a1, a2, a3, M.center);
  // Bearings lie in 0..360; anything else would only make the loops absurd.
  if (!std::isfinite(a1) || !std::isfinite(a2) || std::fabs(a1) > 720 || std::fabs(a2) > 720) return;

  QPolygonF arc;
  if (!ArcPolyline(k, r, a1, a2, arc)) return;

  Canvas.setBrush(Qt::NoBrush);
  Canvas.setPen(SolidPen(M.color, M.linewidth));
  Canvas.drawPolyline(arc);
  // The two radii, dashed 3 on, 3 off.
  QPen dash(QBrush(ToQColor(M.color)), 1, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
  dash.setDashPattern({3, 3});
  Canvas.setPen(dash);
  Canvas.drawLine(Px(p1), Px(k));
  Canvas.drawLine(Px(p3), Px(k));
  Canvas.setPen(SolidPen(M.color, M.linewidth));
  if (Selected) {
    DrawHandle(Canvas, p1, M.color);
    DrawHandle(Canvas, p2, M.color);
    DrawHandle(Canvas, p3, M.color);
    Canvas.setBrush(QBrush(Qt::white));
    EllipseInRect(Canvas, static_cast<std::int64_t>(k.x()) - 4, static_cast<std::int64_t>(k.y()) - 4,
                  static_cast<std::int64_t>(k.x()) + 4, static_cast<std::int64_t>(k.y()) + 4);
  }
  const QString text = LabelText(M, Number);
  if (text.isEmpty()) return;
  const QSize size = TextExtent(Canvas, text);
  int x = 0, y = 0;
  GetElliseTextCenter(M, x, y);
  x = SaturateToInt32(static_cast<std::int64_t>(x) - size.width() / 2);
  y = SaturateToInt32(static_cast<std::int64_t>(y) - size.height() / 2);
  DrawLabel(Canvas, text, x, y, size, Selected);
}

// ---- magic wand and selection brush -----------------------------------------------------------

void TKvoCustomImage::DrawWand(int Number, QPainter& Canvas, const Tmeasurement& M, const TMeasurementStatus&,
                               bool Selected) {
  const QImage* mask = MaskAt(M.y2);
  if (!mask) return;  // no mask in that slot: nothing at all, label included
  QPoint l;
  if (!ZoomPoint(M.x1, M.y1, l)) return;
  QRectF area;
  if (M.options == 1) {
    const TRect r = DestRect();
    area = QRectF(r.Left, r.Top, static_cast<double>(r.Right) - r.Left, static_cast<double>(r.Bottom) - r.Top);
  } else {
    QPoint tl, wh;
    if (!ZoomPoint(M.x3, M.y3, tl) || !ZoomPoint(mask->width(), mask->height(), wh)) return;
    area = QRectF(tl.x(), tl.y(), wh.x(), wh.y());
  }
  Canvas.setPen(SolidPen(M.color, 1));
  Canvas.setBrush(QBrush(Qt::white));
  // Masks are drawn pixel for pixel (blended, never opaque).
  Canvas.setRenderHint(QPainter::Antialiasing, false);
  if (FZoom == 100)
    DrawMask(Canvas, *mask, area, true);
  else if (area.width() > 0 && area.height() > 0)
    DrawMask(Canvas, *mask, area, false);
  Canvas.setRenderHint(QPainter::Antialiasing, true);

  // A brush being painted shows its mask only.
  if (FImouseDown && M.kind == mkBrush) return;
  const QString text = LabelText(M, Number);
  const QSize size = TextExtent(Canvas, text);
  if (Selected) DrawPointer(Canvas, l.x(), SaturateToInt32(static_cast<std::int64_t>(l.y()) - size.height() / 2));
  if (!text.isEmpty()) {
    DrawLabel(Canvas, text, SaturateToInt32(static_cast<std::int64_t>(l.x()) - size.width() / 2),
              SaturateToInt32(static_cast<std::int64_t>(l.y()) - size.height() / 2), size, Selected);
    return;
  }
  if (Selected) Canvas.setBrush(QBrush(ToQColor(kSelectedBack)));  // the arrow left its black pen of width 2
  DrawDisc(Canvas, l);
}

// ---- counter --------------------------------------------------------------------------------

void TKvoCustomImage::DrawCounter(int Number, QPainter& Canvas, const Tmeasurement& M, const TMeasurementStatus&,
                                  bool Selected, bool) {
  QPoint p;
  if (!ZoomPoint(M.x1, M.y1, p)) return;
  Canvas.setPen(QPen(QBrush(Qt::black), 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  Canvas.setBrush(QBrush(ToQColor(M.color)));
  DrawDisc(Canvas, p);
  const QString text = FShowLabels ? LabelText(M, Number) : QString();
  const QSize size = TextExtent(Canvas, text);
  if (Selected) DrawPointer(Canvas, p.x(), SaturateToInt32(static_cast<std::int64_t>(p.y()) - size.height() / 2));
  if (text.isEmpty()) return;
  // The counter's label stays white when selected; its text sits just below
  // the disc while its recorded rectangle stays at the proposed row.
  DrawLabel(Canvas, text, SaturateToInt32(static_cast<std::int64_t>(p.x()) - size.width() / 2), p.y(), size, false, 4);
}

// ---- placement without drawing --------------------------------------------------------------
// The same steps as the figures above up to their labels, for the label
// layout of the cached paints: where each label is proposed, and a box that
// holds every pixel the figure paints (pen, handles, arrow), generously.

namespace {

struct TBox {
  std::int64_t L = INT64_MAX, T = INT64_MAX, R = INT64_MIN, B = INT64_MIN;
  void Add(std::int64_t X, std::int64_t Y, std::int64_t Margin) {
    L = std::min(L, X - Margin);
    T = std::min(T, Y - Margin);
    R = std::max(R, X + Margin + 1);
    B = std::max(B, Y + Margin + 1);
  }
  void Add(const QPoint& P, std::int64_t Margin) { Add(P.x(), P.y(), Margin); }
  // The selection arrow with its tip at (X, Y).
  void Pointer(std::int64_t X, std::int64_t Y) {
    Add(X - 12, Y - 33, 0);
    Add(X + 12, Y + 3, 0);
  }
  TRect Saturated() const {
    if (L > R) return {};
    return {SaturateToInt32(L), SaturateToInt32(T), SaturateToInt32(R), SaturateToInt32(B)};
  }
};

// Half the pen, the antialiasing fringe and, when selected, the node handles.
std::int64_t PenMargin(int W, bool Selected) { return std::max<std::int64_t>(W / 2 + 3, Selected ? 6 : 0); }

}  // namespace

bool TKvoCustomImage::PlaceFigure(const Tmeasurement& M, bool Selected, bool HasText, QSize Text,
                                  TFigurePlace& P) const {
  P = TFigurePlace();
  const int w = Text.width(), h = Text.height();
  const bool text = HasText;
  TBox box;
  switch (M.kind) {
    case mkLine:
    case mkAngle: {
      QPoint p[3];
      const int n = M.kind == mkLine ? 2 : 3;
      if (!PenOk(M.linewidth) || !ZoomPoint(M.x1, M.y1, p[0]) || !ZoomPoint(M.x2, M.y2, p[1]) ||
          (n == 3 && !ZoomPoint(M.x3, M.y3, p[2])))
        return false;
      std::int32_t x0 = p[0].x(), x1 = p[0].x(), y0 = p[0].y(), y1 = p[0].y();
      for (int i = 0; i < n; ++i) {
        box.Add(p[i], PenMargin(M.linewidth, Selected));
        x0 = std::min(x0, p[i].x());
        x1 = std::max(x1, p[i].x());
        y0 = std::min(y0, p[i].y());
        y1 = std::max(y1, p[i].y());
      }
      P.HasLabel = text;
      if (text) {
        P.X = Centred(x0, x1, w);
        P.Y = Centred(y0, y1, h);
      }
      break;
    }
    case mkPolygon:
    case mkFreeForm: {
      dparray pts;
      if (!PenOk(M.linewidth) || !GetDataPoints(M.data, pts) || pts.empty()) return false;
      // Zooming keeps the order of coordinates: the extremes decide the range.
      const auto [xl, xh] = std::minmax_element(pts.begin(), pts.end(), [](auto& a, auto& b) { return a.x() < b.x(); });
      const auto [yl, yh] = std::minmax_element(pts.begin(), pts.end(), [](auto& a, auto& b) { return a.y() < b.y(); });
      QPoint lo, hi;
      if (!ZoomPoint(xl->x(), yl->y(), lo) || !ZoomPoint(xh->x(), yh->y(), hi)) return false;
      box.Add(lo, PenMargin(M.linewidth, Selected));
      box.Add(hi, PenMargin(M.linewidth, Selected));
      if (!text) break;
      const QPoint c = PolygonCentroid(pts);
      QPoint zc;
      if (!ZoomPoint(c.x(), c.y(), zc)) break;
      P.HasLabel = true;
      P.Y = SaturateToInt32(static_cast<std::int64_t>(zc.y()) - h / 2);
      P.X = SaturateToInt32(static_cast<std::int64_t>(zc.x()) - w / 2);
      P.SelectedBack = Selected && (M.kind == mkPolygon || ImagePrefs.DrawFFNodes);
      if (Selected && !P.SelectedBack) box.Pointer(zc.x(), P.Y);
      break;
    }
    case mkEllipse: {
      QPoint p, q;
      if (!PenOk(M.linewidth) || !std::isfinite(M.rotation) || !ZoomPoint(M.x1, M.y1, p) || !ZoomPoint(M.x2, M.y2, q))
        return false;
      const std::int64_t m = PenMargin(M.linewidth, Selected) + 2;
      box.Add(p, m);
      box.Add(q, m);
      // A rotated outline stays within the circle of the longer half axis.
      const std::int64_t half = std::max(std::llabs(static_cast<std::int64_t>(q.x()) - p.x()),
                                         std::llabs(static_cast<std::int64_t>(q.y()) - p.y())) / 2 + 2;
      const std::int64_t cx = std::min(p.x(), q.x()) + std::llabs(static_cast<std::int64_t>(q.x()) - p.x()) / 2;
      const std::int64_t cy = std::min(p.y(), q.y()) + std::llabs(static_cast<std::int64_t>(q.y()) - p.y()) / 2;
      box.Add(cx, cy, half + m);
      P.HasLabel = text;
      if (text) {
        P.X = Centred(std::min(p.x(), q.x()), std::max(p.x(), q.x()), w);
        P.Y = SaturateToInt32(static_cast<std::int64_t>(Centred(std::min(p.y(), q.y()), std::max(p.y(), q.y()), h)) + h);
      }
      break;
    }
    case mkArc: {
      QPoint p1, p2, p3, k;
      if (!PenOk(M.linewidth) || !ZoomPoint(M.x1, M.y1, p1) || !ZoomPoint(M.x2, M.y2, p2) ||
          !ZoomPoint(M.x3, M.y3, p3) || !ZoomPoint(M.center.x(), M.center.y(), k))
        return false;
      const long double r = static_cast<long double>(FZoom) * M.radius / 100;
      if (!std::isfinite(r) || std::fabs(r) > INT32_MAX) return false;
      long double a1 = 0, a2 = 0, a3 = M.angle;
      GetArcAngles(M, a1, a2, a3, M.center);
      if (!std::isfinite(a1) || !std::isfinite(a2) || std::fabs(a1) > 720 || std::fabs(a2) > 720) return false;
      // Every point of the arc lies within the radius of the centre.
      const long double reach = std::fabs(r) + 1;
      QPolygonF arc;
      // Near the edge of the range the drawing's own test decides.
      if ((std::fabs(static_cast<long double>(k.x())) + reach > INT32_MAX ||
           std::fabs(static_cast<long double>(k.y())) + reach > INT32_MAX) &&
          !ArcPolyline(k, r, a1, a2, arc))
        return false;
      const std::int64_t m = PenMargin(M.linewidth, Selected) + 2;
      box.Add(k, static_cast<std::int64_t>(reach) + m);
      for (const QPoint& q : {p1, p2, p3}) box.Add(q, m);
      P.HasLabel = text;
      if (text) {
        int x = 0, y = 0;
        GetElliseTextCenter(M, x, y);
        P.X = SaturateToInt32(static_cast<std::int64_t>(x) - w / 2);
        P.Y = SaturateToInt32(static_cast<std::int64_t>(y) - h / 2);
      }
      break;
    }
    case mkMagicWand:
    case mkBrush: {
      const QImage* mask = MaskAt(M.y2);
      QPoint l;
      if (!mask || !ZoomPoint(M.x1, M.y1, l)) return false;
      if (M.options == 1) {
        const TRect r = DestRect();
        box.Add(r.Left, r.Top, 2);
        box.Add(r.Right, r.Bottom, 2);
      } else {
        QPoint tl, wh;
        if (!ZoomPoint(M.x3, M.y3, tl) || !ZoomPoint(mask->width(), mask->height(), wh)) return false;
        box.Add(tl, 2);
        box.Add(static_cast<std::int64_t>(tl.x()) + wh.x(), static_cast<std::int64_t>(tl.y()) + wh.y(), 2);
      }
      if (FImouseDown && M.kind == mkBrush) break;
      if (Selected) box.Pointer(l.x(), static_cast<std::int64_t>(l.y()) - h / 2);
      box.Add(l, 7);  // the disc shown without a label
      P.HasLabel = text;
      if (text) {
        P.X = SaturateToInt32(static_cast<std::int64_t>(l.x()) - w / 2);
        P.Y = SaturateToInt32(static_cast<std::int64_t>(l.y()) - h / 2);
      }
      break;
    }
    case mkCounter: {
      QPoint p;
      if (!ZoomPoint(M.x1, M.y1, p)) return false;
      box.Add(p, 7);
      if (Selected) box.Pointer(p.x(), static_cast<std::int64_t>(p.y()) - h / 2);
      P.HasLabel = text;
      if (text) {
        P.X = SaturateToInt32(static_cast<std::int64_t>(p.x()) - w / 2);
        P.Y = p.y();
        P.TextDy = 4;
      }
      break;
    }
    default:
      return false;
  }
  P.Bounds = box.Saturated();
  return true;
}
