// Paints of the control on screen come from a rendering of the visible part
// made once per state: the picture and every finished measurement but the
// selected one, and over that the selected one. A paint of an unchanged
// state copies it; while the mouse draws only the figure under way is drawn
// over it. A new rendering (another state) draws only the figures and labels
// that reach the rendered part, at the places a full paint gives them (the
// label layout); its pixels are those of a full paint: the same figure
// operations draw in the same order. A scroll moves the rendering along and
// renders only what it exposes (see ScrollPaintBase for how near to a full
// paint that stays).
#include "kvoimage.h"
#include "labels.h"
#include "paintcache.h"

#include <QPaintEngine>
#include <QPaintEvent>
#include <QRegion>
#include <QPainter>
#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <future>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// A rendering larger than this is not kept (a whole control rendered at a
// high zoom); the paint is then made in full.
constexpr qint64 kMaxCachePixels = 16 * 1024 * 1024;

// The value's own bytes alike (an x87 extended value has 80 bits, and the
// padding after them is undefined): stricter than equal values, never looser.
bool SameValue(long double A, long double B) {
  constexpr std::size_t kBytes = LDBL_MANT_DIG == 64 ? 10 : sizeof(long double);
  return std::memcmp(&A, &B, kBytes) == 0;
}

bool SameText(const QString& A, const QString& B) {
  return (A.constData() == B.constData() && A.size() == B.size()) || A == B;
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

// Moves the pixels of Rect (device coordinates) by Delta within Image.
void MovePixels(QImage& Image, const QRect& Rect, QPoint Delta) {
  const QRect to = Rect.translated(Delta) & Image.rect();
  if (to.isEmpty()) return;
  const QRect from = to.translated(-Delta);
  uchar* bits = Image.bits();
  const qsizetype line = Image.bytesPerLine();
  const auto bytes = static_cast<std::size_t>(to.width()) * 4;
  const auto move = [&](int y) {
    std::memmove(bits + (y + Delta.y()) * line + to.left() * 4, bits + y * line + from.left() * 4, bytes);
  };
  // Rows in the order that reads each one before it is written over.
  if (Delta.y() > 0)
    for (int y = from.bottom(); y >= from.top(); --y) move(y);
  else
    for (int y = from.top(); y <= from.bottom(); ++y) move(y);
}

// Whether Test(i) holds for every i below N. A long list is tested in
// parallel parts: every paint compares the kept list with the control's, and
// a million records are more memory than one core reads in a few milliseconds.
template <class F>
bool AllOf(std::size_t N, const F& Test) {
  const auto part = [&](std::size_t From, std::size_t To, const std::atomic<bool>& Differs) {
    for (std::size_t i = From; i < To; ++i) {
      if (!Test(i)) return false;
      if ((i & 4095) == 0 && Differs.load(std::memory_order_relaxed)) return false;
    }
    return true;
  };
  std::atomic<bool> differs{false};
  const std::size_t parts = std::min<std::size_t>(std::max(1u, std::thread::hardware_concurrency()), N / 65536 + 1);
  if (parts < 2) return part(0, N, differs);
  std::vector<std::future<bool>> others;
  try {
    for (std::size_t k = 1; k < parts; ++k)
      others.push_back(std::async(std::launch::async, [&, k] {
        const bool same = part(N * k / parts, N * (k + 1) / parts, differs);
        if (!same) differs = true;
        return same;
      }));
  } catch (const std::system_error&) {
    // No thread to be had: this thread does the rest.
    const std::size_t from = N * (others.size() + 1) / parts;
    if (!part(from, N, differs)) differs = true;
  }
  bool same = part(0, N / parts, differs);
  if (!same) differs = true;
  for (auto& f : others) same = f.get() && same;
  return same && !differs;
}

}  // namespace

bool SameRecord(const Tmeasurement& A, const Tmeasurement& B) {
  // x1 up to kind are nine 32-bit fields in a row.
  static_assert(offsetof(Tmeasurement, kind) - offsetof(Tmeasurement, x1) == 8 * sizeof(std::int32_t));
  return std::memcmp(&A.x1, &B.x1, 9 * sizeof(std::int32_t)) == 0 && A.show == B.show && A.options == B.options &&
         A.center == B.center && SameValue(A.measure, B.measure) && SameValue(A.measure2, B.measure2) &&
         SameValue(A.radius, B.radius) && SameValue(A.angle, B.angle) && SameValue(A.rotation, B.rotation) &&
         SameText(A.data, B.data);
}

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
  // Only over a picture that covers the whole control opaquely, where the
  // cached pixels are exactly what a full paint leaves.
  if (!FPaintCacheOn || R.Left != 0 || R.Top != 0 || R.Right != width() || R.Bottom != height() ||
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
  const bool sameList =
      c.List.size() == FMeasurements.size() && AllOf(FMeasurements.size(), [&](std::size_t i) {
        if (static_cast<int>(i) == FSelection) return true;
        const Tmeasurement& m = FMeasurements[i];
        return SameRecord(c.List[i], m) && c.Masks[i] == MaskStamp(m);
      });
  if (c.Base.isNull() || !(c.Key == key) || !c.Area.contains(exposed) || !sameList) {
    // The visible part, so that the next paints find it; at least what is exposed.
    const QRect area = (visibleRegion().boundingRect() | exposed) & onDevice;
    // Only the view moved on the device (a scroll), or grew: the pixels
    // rendered before are moved along and only the rest is rendered.
    TPaintKey moved = c.Key;
    moved.Offset = key.Offset;
    const bool scrolled = !c.Base.isNull() && sameList && c.Layout.Valid && moved == key;
    const QPoint from = c.Key.Offset;
    c.Key = key;
    if (scrolled) {
      ScrollPaintBase(c, area, from);
    } else {
      if (!sameList) c.Layout.Valid = false;
      BuildPaintBase(c, area, deviceSize, sameList);
    }
    if (c.Base.isNull()) {
      FPaintCache.reset();
      return false;
    }
  }

  Canvas.setRenderHint(QPainter::SmoothPixmapTransform, false);
  Canvas.setRenderHint(QPainter::Antialiasing, true);
  const bool sides = FMStatus.Drawing > 0 && (FMStatus.Tool == mkPolygon || FMStatus.Tool == mkFreeForm);
  return PaintLayer(c, Canvas, exposed, sides);
}

qint64 TKvoCustomImage::MaskStamp(const Tmeasurement& M) const {
  if (M.kind != mkMagicWand && M.kind != mkBrush) [[likely]]
    return 0;
  const QImage* mask = MaskAt(M.y2);
  return mask ? mask->cacheKey() : 0;
}

void TKvoCustomImage::BuildPaintBase(TPaintCache& C, const QRect& Area, QSize DeviceSize, bool SameList) {
  if (C.Base.size() != DeviceSize) C.Base = QImage(DeviceSize, QImage::Format_ARGB32_Premultiplied);
  C.Layer.Generation = -1;
  if (C.Base.isNull()) return;
  // Same font resolution as the control, so labels come out the same size.
  C.Base.setDotsPerMeterX(logicalDpiX() * 10000 / 254);
  C.Base.setDotsPerMeterY(logicalDpiY() * 10000 / 254);
  iarray numbers, counters;
  GetLabelNumbers(FMeasurements, FNumbering, numbers, counters);
  UpdateLayout(C, numbers, counters);
  if (!RenderPart(C, C.Base, Area, Area, numbers, counters)) {
    C.Base = QImage();
    return;
  }
  const bool hasSel = FSelection >= 0 && FSelection < NMeasurements();
  C.SelNumber = hasSel ? numbers[static_cast<std::size_t>(FSelection)] : 0;
  C.SelCounter = hasSel ? counters[static_cast<std::size_t>(FSelection)] : 0;
  if (!SameList) {
    C.List = FMeasurements;
    C.Masks.resize(FMeasurements.size());
    for (std::size_t i = 0; i < FMeasurements.size(); ++i) C.Masks[i] = MaskStamp(FMeasurements[i]);
  } else {
    KeepSelectedRecord(C);
  }
  C.Area = Area;
  ++C.Generation;
  ++FPaintCacheBuilds;
}

void TKvoCustomImage::KeepSelectedRecord(TPaintCache& C) const {
  // Only the selected record may differ from the cache's list.
  if (FSelection < 0 || FSelection >= NMeasurements()) return;
  const auto s = static_cast<std::size_t>(FSelection);
  C.List[s] = FMeasurements[s];
  C.Masks[s] = MaskStamp(FMeasurements[s]);
}

void TKvoCustomImage::ScrollPaintBase(TPaintCache& C, const QRect& Area, QPoint From) {
  C.Layer.Generation = -1;
  const QRect keep = C.Area & Area;
  if (!keep.isEmpty()) MovePixels(C.Base, keep.translated(From), C.Key.Offset - From);
  // Lines that crossed an edge of the view, or of the device, when the kept
  // pixels were rendered were clipped there in floating point; a full paint
  // at the new place clips them elsewhere, which shifts their antialiased
  // pixels by up to a pixel all along them (as Qt's own scrolling of a
  // window's pixels keeps them). Everything else is a full paint's.
  // The rest is rendered aside, clipped as a full paint at the new place is:
  // Qt clips thin lines to the clip rectangle in floating point, so a line
  // clipped to a strip would come out a little apart from the same line
  // clipped to the view. Only the strip is taken over.
  if (C.Strip.size() != C.Base.size()) {
    C.Strip = QImage(C.Base.size(), C.Base.format());
    C.Strip.setDotsPerMeterX(C.Base.dotsPerMeterX());
    C.Strip.setDotsPerMeterY(C.Base.dotsPerMeterY());
  }
  for (const QRect& part : QRegion(Area) - QRegion(keep)) {
    if (C.Strip.isNull() || !RenderPart(C, C.Strip, part, Area, C.Layout.Numbers, C.Layout.Counters)) {
      C.Base = QImage();
      return;
    }
    const QRect d = part.translated(C.Key.Offset);
    for (int y = d.top(); y <= d.bottom(); ++y)
      std::memcpy(C.Base.scanLine(y) + d.left() * 4, C.Strip.constScanLine(y) + d.left() * 4,
                  static_cast<std::size_t>(d.width()) * 4);
  }
  KeepSelectedRecord(C);
  C.Area = Area;
  ++C.Generation;
  ++FPaintCacheScrolls;
}

bool TKvoCustomImage::RenderPart(TPaintCache& C, QImage& Into, const QRect& Part, const QRect& Clip,
                                 const iarray& Numbers, const iarray& Counters) {
  QPainter p;
  if (!BeginArea(p, Into, Part, C.Key.Offset)) return false;
  const QRectF labelArea = FLabelArea;
  FLabelArea = QRectF(Part);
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
  p.setClipRect(Clip);
  SetLabelFont(p);
  {
    const TLayoutScope layout(*this, C.Layout, Part);
    PaintOthers(p, Numbers, Counters);
  }
  FLabelArea = labelArea;
  return true;
}

bool TKvoCustomImage::PaintLayer(TPaintCache& C, QPainter& Canvas, const QRect& Exposed, bool Sides) {
  auto& l = C.Layer;
  const bool hasSel = FSelection >= 0 && FSelection < NMeasurements();
  const Tmeasurement* sel = hasSel ? &FMeasurements[static_cast<std::size_t>(FSelection)] : nullptr;
  const qint64 selStamp = sel ? MaskStamp(*sel) : 0;
  bool ok = false;
  const dparray* pts = Sides ? &MStatusPoints(ok) : nullptr;
  // The sides between placed vertices; the last one, to the pointer, moves.
  const std::size_t fixed = ok && !pts->empty() ? pts->size() - 1 : 0;

  const bool sameSides = !Sides || (l.Serial == FMStatusSerial && l.Tool == FMStatus.Tool && l.Color == FLineColor &&
                                    l.Width == FLineWidth && l.Drawn <= fixed);
  const bool current = l.Generation == C.Generation && l.Sides == Sides && sameSides &&
                       l.HasSelected == (sel != nullptr) &&
                       (!sel || (SameRecord(l.Selected, *sel) && l.SelectedMask == selStamp));
  if (!current) {
    // The selected measurement's label is placed after all the others.
    if (sel) PlaceSelected(C, C.SelNumber, C.SelCounter);
    if (sel && (!C.Layout.Valid || !SameRecord(C.Layout.Selected, *sel))) return false;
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
    l.Sides = Sides;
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
    {
      const TLayoutScope layout(*this, C.Layout, C.Area);
      PaintSelected(p, C.SelNumber, C.SelCounter);
    }
    FLabelArea = labelArea;
  }
  if (Sides && !l.Stopped && l.Drawn < fixed) {
    QPainter p;
    if (BeginArea(p, l.Image, C.Area, C.Key.Offset) && SetUnderWayPen(p)) {
      for (; l.Drawn < fixed; ++l.Drawn)
        if (!DrawUnderWaySide(p, *pts, l.Drawn)) {
          l.Stopped = true;
          break;
        }
    }
  }

  Canvas.setCompositionMode(QPainter::CompositionMode_Source);
  Canvas.drawImage(Exposed.topLeft(), l.Image, Exposed.translated(C.Key.Offset));
  Canvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
  if (Sides) {
    if (!l.Stopped && ok && !pts->empty() && SetUnderWayPen(Canvas)) DrawUnderWaySide(Canvas, *pts, pts->size() - 1);
  } else {
    PaintUnderWay(Canvas);
  }
  return true;
}
