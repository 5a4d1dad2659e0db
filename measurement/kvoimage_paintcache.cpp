// Paints that keep up with the mouse. While a measurement is drawn, a node is
// dragged or the brush paints, only the selected measurement and the figure
// under way change between paints: the picture and every other measurement
// come from a rendering of the visible part made once, which any change of
// what it shows makes again. The pixels are those of a full paint: the same
// figure operations draw in the same order, the cached ones first.
#include "kvoimage.h"
#include "labels.h"
#include "paintcache.h"

#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <cmath>
#include <cstring>

namespace {

// A rendering larger than this is not kept (a whole control rendered at a
// high zoom); the paint is then made in full.
constexpr qint64 kMaxCachePixels = 16 * 1024 * 1024;

bool SameValue(long double A, long double B) {
  return (A == B && std::signbit(A) == std::signbit(B)) || (std::isnan(A) && std::isnan(B));
}

bool SameText(const QString& A, const QString& B) {
  return (A.constData() == B.constData() && A.size() == B.size()) || A == B;
}

bool SameRecord(const Tmeasurement& A, const Tmeasurement& B) {
  return A.x1 == B.x1 && A.y1 == B.y1 && A.x2 == B.x2 && A.y2 == B.y2 && A.x3 == B.x3 && A.y3 == B.y3 &&
         A.color == B.color && A.linewidth == B.linewidth && A.kind == B.kind && A.show == B.show &&
         SameValue(A.measure, B.measure) && SameValue(A.measure2, B.measure2) && SameValue(A.radius, B.radius) &&
         SameValue(A.angle, B.angle) && A.center == B.center && SameText(A.data, B.data) && A.options == B.options &&
         SameValue(A.rotation, B.rotation);
}

// Starts painting the control's Area into Image, where the control lies at
// Offset as on the device of the paint.
bool BeginArea(QPainter& P, QImage& Image, const QRect& Area, QPoint Offset) {
  if (!P.begin(&Image)) return false;
  P.translate(Offset);
  P.setClipRect(Area);
  P.setRenderHint(QPainter::SmoothPixmapTransform, false);
  P.setRenderHint(QPainter::Antialiasing, true);
  return true;
}

}  // namespace

void TPaintCacheDeleter::operator()(TPaintCache* C) const { delete C; }

void TKvoCustomImage::SetPaintCache(bool On) {
  FPaintCacheOn = On;
  if (!On) FPaintCache.reset();
}

bool TKvoCustomImage::PictureOpaque() {
  const qint64 key = FPicture.cacheKey();
  if (key == FOpaqueKey) return FOpaque;
  FOpaqueKey = key;
  FOpaque = true;
  if (FPicture.hasAlphaChannel()) {
    const int w = FPicture.width(), h = FPicture.height();
    for (int y = 0; y < h && FOpaque; ++y) {
      const auto* row = reinterpret_cast<const QRgb*>(FPicture.constScanLine(y));
      for (int x = 0; x < w; ++x)
        if (qAlpha(row[x]) != 255) {
          FOpaque = false;
          break;
        }
    }
  }
  return FOpaque;
}

bool TKvoCustomImage::PaintFromCache(QPainter& Canvas, const TRect& R) {
  // Only while the mouse draws; and only over a picture that covers the whole
  // control opaquely, where the cached pixels are exactly what a full paint
  // leaves before it draws the selected measurement.
  const bool drawing = FMStatus.Drawing > 0 || FImouseDown;
  if (!FPaintCacheOn || !drawing || R.Left != 0 || R.Top != 0 || R.Right != width() || R.Bottom != height() ||
      !PictureOpaque()) {
    FPaintCache.reset();
    return false;
  }
  // The device the painter really draws on (the window's backing store, a
  // grabbed pixmap) and where the control lies on it: only a whole-pixel
  // shift is rendered the same way into the cache.
  const QPaintDevice* device = Canvas.paintEngine() ? Canvas.paintEngine()->paintDevice() : nullptr;
  const QTransform t = Canvas.deviceTransform();
  if (!device || t.type() > QTransform::TxTranslate || t.dx() != std::trunc(t.dx()) ||
      t.dy() != std::trunc(t.dy()) || device->devicePixelRatio() != 1 ||
      static_cast<qint64>(device->width()) * device->height() > kMaxCachePixels) {
    FPaintCache.reset();
    return false;
  }
  const QPoint offset(static_cast<int>(t.dx()), static_cast<int>(t.dy()));
  const QSize deviceSize(device->width(), device->height());
  const QRect onDevice = rect() & QRect(-offset, deviceSize);
  const QRect exposed = (FPaintArea.isNull() ? rect() : FPaintArea) & onDevice;
  if (exposed.isEmpty()) return false;

  const auto maskStamp = [this](const Tmeasurement& M) -> qint64 {
    if (M.kind != mkMagicWand && M.kind != mkBrush) return 0;
    const QImage* mask = MaskAt(M.y2);
    return mask ? mask->cacheKey() : 0;
  };
  const int n = NMeasurements();
  const bool hasSel = FSelection >= 0 && FSelection < n;
  TPaintKey key;
  key.Picture = FPicture.cacheKey();
  key.Size = size();
  key.DeviceSize = deviceSize;
  key.Offset = offset;
  key.Dest = R;
  key.Zoom = FZoom;
  key.Contrast = FContrast;
  key.Brightness = FBrightness;
  key.Gamma = FGamma;
  key.ShowLabels = FShowLabels;
  key.ShowValues = FShowValues;
  key.FontSize = FFontSize;
  key.Numbering = FNumbering;
  key.Conversion = FConversion;
  key.Decimals = ImagePrefs.Decimals;
  key.Transparency = ImagePrefs.Transparency;
  key.DrawFFNodes = ImagePrefs.DrawFFNodes;
  key.Font = font();
  key.DpiX = logicalDpiX();
  key.DpiY = logicalDpiY();
  key.MouseDown = FImouseDown;
  key.Selection = FSelection;
  if (hasSel) {
    const Tmeasurement& s = FMeasurements[static_cast<std::size_t>(FSelection)];
    key.SelKind = s.kind;
    key.SelShow = s.show;
    key.SelSeries = s.kind == mkCounter ? s.x2 : 0;
  }

  if (!FPaintCache) FPaintCache.reset(new TPaintCache);
  TPaintCache& c = *FPaintCache;
  bool valid = !c.Base.isNull() && c.Key == key && c.Area.contains(exposed) && c.List.size() == FMeasurements.size();
  for (int i = 0; valid && i < n; ++i) {
    if (i == FSelection) continue;
    const Tmeasurement& m = FMeasurements[static_cast<std::size_t>(i)];
    valid = SameRecord(c.List[static_cast<std::size_t>(i)], m) && c.Masks[static_cast<std::size_t>(i)] == maskStamp(m);
  }
  if (!valid) {
    // The visible part, so that the next paints find it; at least what is exposed.
    const QRect area = (visibleRegion().boundingRect() | exposed) & onDevice;
    c.Key = key;
    BuildPaintBase(c, area, deviceSize, offset);
    if (c.Base.isNull()) {
      FPaintCache.reset();
      return false;
    }
    c.Masks.resize(FMeasurements.size());
    for (std::size_t i = 0; i < FMeasurements.size(); ++i) c.Masks[i] = maskStamp(FMeasurements[i]);
  }

  Canvas.setRenderHint(QPainter::SmoothPixmapTransform, false);
  Canvas.setRenderHint(QPainter::Antialiasing, true);
  if (FMStatus.Drawing > 0 && (FMStatus.Tool == mkPolygon || FMStatus.Tool == mkFreeForm))
    return PaintUnderWayLayer(c, Canvas, exposed);
  Canvas.setCompositionMode(QPainter::CompositionMode_Source);
  Canvas.drawImage(exposed.topLeft(), c.Base, exposed.translated(c.Key.Offset));
  Canvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
  SetLabelFont(Canvas);
  RestoreLabelState(*c.Labels);
  PaintSelected(Canvas, c.SelNumber, c.SelCounter);
  PaintUnderWay(Canvas);
  ReleaseTextos();
  return true;
}

void TKvoCustomImage::BuildPaintBase(TPaintCache& C, const QRect& Area, QSize DeviceSize, QPoint Offset) {
  if (C.Base.size() != DeviceSize) C.Base = QImage(DeviceSize, QImage::Format_ARGB32_Premultiplied);
  C.Layer.Generation = -1;
  if (C.Base.isNull()) return;
  // Same font resolution as the control, so labels come out the same size.
  C.Base.setDotsPerMeterX(logicalDpiX() * 10000 / 254);
  C.Base.setDotsPerMeterY(logicalDpiY() * 10000 / 254);
  QPainter p;
  if (!BeginArea(p, C.Base, Area, Offset)) {
    C.Base = QImage();
    return;
  }
  const QRectF labelArea = FLabelArea;
  FLabelArea = QRectF(Area);
  ResetTextos(NMeasurements());
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setCompositionMode(QPainter::CompositionMode_Source);
  if (width() > 0 && height() > 0) {
    if (FContrast != 0 || FBrightness != 0 || FGamma != 0)
      p.drawImage(rect(), LutPicture());
    else
      p.drawImage(rect(), FPicture);
  }
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  p.setRenderHint(QPainter::Antialiasing, true);
  SetLabelFont(p);
  iarray numbers, counters;
  GetLabelNumbers(FMeasurements, FNumbering, numbers, counters);
  PaintOthers(p, numbers, counters);
  C.Labels = SaveLabelState();
  ReleaseTextos();
  FLabelArea = labelArea;
  const bool hasSel = FSelection >= 0 && FSelection < NMeasurements();
  C.SelNumber = hasSel ? numbers[static_cast<std::size_t>(FSelection)] : 0;
  C.SelCounter = hasSel ? counters[static_cast<std::size_t>(FSelection)] : 0;
  C.List = FMeasurements;
  C.Area = Area;
  ++C.Generation;
  ++FPaintCacheBuilds;
}

bool TKvoCustomImage::PaintUnderWayLayer(TPaintCache& C, QPainter& Canvas, const QRect& Exposed) {
  auto& l = C.Layer;
  const bool hasSel = FSelection >= 0 && FSelection < NMeasurements();
  const Tmeasurement* sel = hasSel ? &FMeasurements[static_cast<std::size_t>(FSelection)] : nullptr;
  const QImage* selMask = sel && (sel->kind == mkMagicWand || sel->kind == mkBrush) ? MaskAt(sel->y2) : nullptr;
  const qint64 selStamp = selMask ? selMask->cacheKey() : 0;
  bool ok = false;
  const dparray& pts = MStatusPoints(ok);
  // The sides between placed vertices; the last one, to the pointer, moves.
  const std::size_t fixed = ok && !pts.empty() ? pts.size() - 1 : 0;

  const bool current = l.Generation == C.Generation && l.Serial == FMStatusSerial && l.Tool == FMStatus.Tool &&
                       l.Color == FLineColor && l.Width == FLineWidth && l.HasSelected == (sel != nullptr) &&
                       (!sel || (SameRecord(l.Selected, *sel) && l.SelectedMask == selStamp)) && l.Drawn <= fixed;
  if (!current) {
    // Only the rendered area is taken over; the rest is never shown.
    if (l.Image.size() != C.Base.size()) {
      l.Image = QImage(C.Base.size(), C.Base.format());
      l.Image.setDotsPerMeterX(C.Base.dotsPerMeterX());
      l.Image.setDotsPerMeterY(C.Base.dotsPerMeterY());
    }
    if (l.Image.isNull()) return false;
    const QRect d = C.Area.translated(C.Key.Offset);
    for (int y = d.top(); y <= d.bottom(); ++y)
      std::memcpy(l.Image.scanLine(y) + d.left() * 4, C.Base.constScanLine(y) + d.left() * 4,
                  static_cast<std::size_t>(d.width()) * 4);
    l.Generation = C.Generation;
    l.Serial = FMStatusSerial;
    l.Tool = FMStatus.Tool;
    l.Color = FLineColor;
    l.Width = FLineWidth;
    l.HasSelected = sel != nullptr;
    l.Selected = sel ? *sel : Tmeasurement();
    l.SelectedMask = selStamp;
    l.Drawn = 0;
    l.Stopped = false;
    QPainter p;
    if (!BeginArea(p, l.Image, C.Area, C.Key.Offset)) {
      l.Generation = -1;
      return false;
    }
    const QRectF labelArea = FLabelArea;
    FLabelArea = QRectF(C.Area);
    SetLabelFont(p);
    RestoreLabelState(*C.Labels);
    PaintSelected(p, C.SelNumber, C.SelCounter);
    ReleaseTextos();
    FLabelArea = labelArea;
  }
  if (!l.Stopped && l.Drawn < fixed) {
    QPainter p;
    if (BeginArea(p, l.Image, C.Area, C.Key.Offset) && SetUnderWayPen(p)) {
      for (; l.Drawn < fixed; ++l.Drawn)
        if (!DrawUnderWaySide(p, pts, l.Drawn)) {
          l.Stopped = true;
          break;
        }
    }
  }

  Canvas.setCompositionMode(QPainter::CompositionMode_Source);
  Canvas.drawImage(Exposed.topLeft(), l.Image, Exposed.translated(C.Key.Offset));
  Canvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
  if (!l.Stopped && ok && !pts.empty() && SetUnderWayPen(Canvas)) DrawUnderWaySide(Canvas, pts, pts.size() - 1);
  return true;
}
