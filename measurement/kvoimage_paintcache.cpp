// Paints that keep up with the mouse. While a measurement is drawn, a node is
// dragged or the brush paints, only the selected measurement and the figure
// under way change between paints: the picture and every other measurement
// come from a rendering of the visible part made once, which any change of
// what it shows makes again. The pixels are those of a full paint: the same
// figure operations draw in the same order, the cached ones first.
#include "kvoimage.h"
#include "labels.h"
#include "paintcache.h"

#include <QPaintEvent>
#include <QPainter>
#include <cmath>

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

// Starts painting into a part of the control held in Image.
bool BeginArea(QPainter& P, QImage& Image, const QRect& Area) {
  if (!P.begin(&Image)) return false;
  P.translate(-Area.topLeft());
  P.setRenderHint(QPainter::SmoothPixmapTransform, false);
  P.setRenderHint(QPainter::Antialiasing, true);
  return true;
}

}  // namespace

void TPaintCacheDeleter::operator()(TPaintCache* C) const { delete C; }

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
  if (!drawing || R.Left != 0 || R.Top != 0 || R.Right != width() || R.Bottom != height() || !PictureOpaque()) {
    FPaintCache.reset();
    return false;
  }
  const QRect exposed = (FPaintArea.isNull() ? rect() : FPaintArea) & rect();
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
    const QRect area = (visibleRegion().boundingRect() | exposed) & rect();
    if (static_cast<qint64>(area.width()) * area.height() > kMaxCachePixels) {
      FPaintCache.reset();
      return false;
    }
    c.Key = key;
    BuildPaintBase(c, area);
    if (c.Base.isNull()) {
      FPaintCache.reset();
      return false;
    }
    c.Masks.resize(FMeasurements.size());
    for (std::size_t i = 0; i < FMeasurements.size(); ++i) c.Masks[i] = maskStamp(FMeasurements[i]);
  }

  Canvas.setRenderHint(QPainter::SmoothPixmapTransform, false);
  Canvas.setRenderHint(QPainter::Antialiasing, true);
  if (FMStatus.Drawing > 0 && (FMStatus.Tool == mkPolygon || FMStatus.Tool == mkFreeForm)) {
    PaintUnderWayLayer(c, Canvas, exposed);
    return true;
  }
  Canvas.setCompositionMode(QPainter::CompositionMode_Source);
  Canvas.drawImage(exposed.topLeft(), c.Base, exposed.translated(-c.Area.topLeft()));
  Canvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
  SetLabelFont(Canvas);
  RestoreLabelState(*c.Labels);
  PaintSelected(Canvas, c.SelNumber, c.SelCounter);
  PaintUnderWay(Canvas);
  ReleaseLabelState();
  return true;
}

void TKvoCustomImage::BuildPaintBase(TPaintCache& C, const QRect& Area) {
  C.Base = QImage(Area.size(), QImage::Format_ARGB32_Premultiplied);
  C.Layer.Generation = -1;
  if (C.Base.isNull()) return;
  // Same font resolution as the control, so labels come out the same size.
  C.Base.setDotsPerMeterX(logicalDpiX() * 10000 / 254);
  C.Base.setDotsPerMeterY(logicalDpiY() * 10000 / 254);
  QPainter p;
  if (!BeginArea(p, C.Base, Area)) {
    C.Base = QImage();
    return;
  }
  const QRectF labelArea = FLabelArea;
  FLabelArea = QRectF(Area);
  ResetLabelState(NMeasurements());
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
  ReleaseLabelState();
  FLabelArea = labelArea;
  const bool hasSel = FSelection >= 0 && FSelection < NMeasurements();
  C.SelNumber = hasSel ? numbers[static_cast<std::size_t>(FSelection)] : 0;
  C.SelCounter = hasSel ? counters[static_cast<std::size_t>(FSelection)] : 0;
  C.List = FMeasurements;
  C.Area = Area;
  ++C.Generation;
  ++FPaintCacheBuilds;
}

void TKvoCustomImage::PaintUnderWayLayer(TPaintCache& C, QPainter& Canvas, const QRect& Exposed) {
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
    l.Image = C.Base.copy();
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
    if (!BeginArea(p, l.Image, C.Area)) {
      l.Generation = -1;
      return;
    }
    const QRectF labelArea = FLabelArea;
    FLabelArea = QRectF(C.Area);
    SetLabelFont(p);
    RestoreLabelState(*C.Labels);
    PaintSelected(p, C.SelNumber, C.SelCounter);
    ReleaseLabelState();
    FLabelArea = labelArea;
  }
  if (!l.Stopped && l.Drawn < fixed) {
    QPainter p;
    if (BeginArea(p, l.Image, C.Area) && SetUnderWayPen(p)) {
      for (; l.Drawn < fixed; ++l.Drawn)
        if (!DrawUnderWaySide(p, pts, l.Drawn)) {
          l.Stopped = true;
          break;
        }
    }
  }

  Canvas.setCompositionMode(QPainter::CompositionMode_Source);
  Canvas.drawImage(Exposed.topLeft(), l.Image, Exposed.translated(-C.Area.topLeft()));
  Canvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
  if (!l.Stopped && ok && !pts.empty() && SetUnderWayPen(Canvas)) DrawUnderWaySide(Canvas, pts, pts.size() - 1);
}
