// Painting of the control: picture, colour table, the measurement overlays
// with their labels and numbers, and the off-screen rendering.
#include "geometry.h"
#include "kvoimage.h"
#include "labels.h"
#include "lut.h"
#include "paintcache.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <array>
#include <cmath>

// ---- the control -----------------------------------------------------------------------

TRect TKvoCustomImage::DestRect() const {
  const std::int64_t w = FPicture.width(), h = FPicture.height();
  const std::int64_t cw = width(), ch = height();
  std::int64_t pw = w, ph = h;
  if (FStretch || (FProportional && (w > cw || h > ch))) {
    if (FProportional && w > 0 && h > 0) {
      std::int64_t h2 = cw * h / w, w2 = cw;
      if (h2 > ch) {
        h2 = ch;
        w2 = ch * w / h;
      }
      pw = w2;
      ph = h2;
    } else {
      pw = cw;
      ph = ch;
    }
  }
  TRect r{0, 0, SaturateToInt32(pw), SaturateToInt32(ph)};
  if (FCenter) {
    const std::int64_t dx = (cw - r.Right) / 2, dy = (ch - r.Bottom) / 2;
    r = TRect{SaturateToInt32(dx), SaturateToInt32(dy), SaturateToInt32(r.Right + dx), SaturateToInt32(r.Bottom + dy)};
  }
  return r;
}

const QImage& TKvoCustomImage::LutPicture() {
  const qint64 key = FPicture.cacheKey();
  if (FLutPicture.isNull() || key != FLutKey) {
    FLutPicture = QImage();  // free the old copy before making the new one
    QImage copy = FPicture.convertToFormat(QImage::Format_ARGB32);
    SetLut2(copy, FContrast, FBrightness, FGamma);
    FLutPicture = copy.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    FLutKey = key;
  }
  return FLutPicture;
}

void TKvoCustomImage::SetLut(int Contrast, int Brightness, int Gamma) {
  if (Contrast == FContrast && Brightness == FBrightness && Gamma == FGamma) return;
  FContrast = Contrast;
  FBrightness = Brightness;
  FGamma = Gamma;
  FLutPicture = QImage();  // built again for the new table when next needed
  PictureChanged(this);
}

void TKvoCustomImage::paintEvent(QPaintEvent* Event) {
  if (FNoPaint) FPaintRefused = true;
  FPaintArea = Event->rect();
  Paint();
  FPaintArea = QRect();
}

// Nothing the control shows depends on the keyboard focus: no repaint.
void TKvoCustomImage::focusInEvent(QFocusEvent*) {}
void TKvoCustomImage::focusOutEvent(QFocusEvent*) {}

void TKvoCustomImage::Paint() {
  if (FPainting || !HasGraphic() || FNoPaint) return;
  const TRect R = DestRect();
  try {
    {
      QPainter canvas;
      if (FScreen) {
        const int w = std::max(0, R.Right), h = std::max(0, R.Bottom);
        // A caller's bitmap of the right size that nobody else shares is
        // painted over in place instead of allocating a new one.
        const bool reuse = FScreen->size() == QSize(w, h) && FScreen->isDetached() &&
                           (FScreen->format() == QImage::Format_ARGB32 ||
                            FScreen->format() == QImage::Format_ARGB32_Premultiplied);
        if (reuse)
          FScreen->reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
        else
          *FScreen = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
        if (FScreen->isNull()) return;  // no room for the target: nothing to draw
        // The picture is copied over the whole target when it starts at the
        // origin; only a centred picture leaves margins to clear.
        if (R.Left != 0 || R.Top != 0) FScreen->fill(Qt::transparent);
        // Same font resolution as the control, so labels come out the same size.
        FScreen->setDotsPerMeterX(logicalDpiX() * 10000 / 254);
        FScreen->setDotsPerMeterY(logicalDpiY() * 10000 / 254);
        if (!canvas.begin(FScreen)) {
          *FScreen = QImage();
          return;
        }
      } else if (!canvas.begin(this)) {
        return;
      }
      FLabelArea = QRectF(0, 0, canvas.device()->width(), canvas.device()->height());
      const bool cached = !FScreen && PaintFromCache(canvas, R);
      if (!FScreen) FLastPaintCached = cached;
      if (!cached) {
        ResetTextos(NMeasurements());
        canvas.setRenderHint(QPainter::Antialiasing, false);
        canvas.setRenderHint(QPainter::SmoothPixmapTransform, false);
        const QRect target(R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top);
        // Off screen the picture lands on a cleared target (or covers all of
        // it), where a plain copy equals blending and is much cheaper.
        if (FScreen) canvas.setCompositionMode(QPainter::CompositionMode_Source);
        if (target.width() > 0 && target.height() > 0) {
          if (FContrast != 0 || FBrightness != 0 || FGamma != 0)
            canvas.drawImage(target, LutPicture());
          else
            canvas.drawImage(target, FPicture);
        }
        canvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
        canvas.setRenderHint(QPainter::Antialiasing, true);
        PaintOverlays(canvas);
        ReleaseTextos();
      }
    }
    // The paint event proper, guarded against repaints requested from it.
    FPainting = true;
    struct Clear {
      bool& f;
      ~Clear() { f = false; }
    } clear{FPainting};
    emit OnPaint(this);
  } catch (...) {
    // Nothing of a failed paint may reach the event loop.
    ReleaseTextos();
    FLayout = nullptr;
    FPaintCache.reset();
    if (FScreen) *FScreen = QImage();
    FPaintCounterNumber = 0;
  }
}

void TKvoCustomImage::PaintOverlays(QPainter& Canvas) {
  SetLabelFont(Canvas);
  // Numbers are taken at each measurement's place in the list, so drawing the
  // selected one last never changes a number.
  iarray numbers, counters;
  GetLabelNumbers(FMeasurements, FNumbering, numbers, counters);
  PaintOthers(Canvas, numbers, counters);
  if (FSelection >= 0 && FSelection < NMeasurements()) {
    const auto s = static_cast<std::size_t>(FSelection);
    PaintSelected(Canvas, numbers[s], counters[s]);
  }
  PaintUnderWay(Canvas);
}

void TKvoCustomImage::SetLabelFont(QPainter& Canvas) { Canvas.setFont(LabelFont()); }

void TKvoCustomImage::PaintOthers(QPainter& Canvas, const iarray& Numbers, const iarray& Counters) {
  const int n = NMeasurements();
  for (int i = 0; i < n; ++i) {
    // Under a layout, a figure that misses the rendered area draws nothing
    // there; its bounds are tested first, without reading its record.
    if (FLayout && !LayoutReaches(i)) continue;
    const Tmeasurement& m = FMeasurements[static_cast<std::size_t>(i)];
    if (!m.show || i == FSelection) continue;
    FLayoutIndex = i;
    FPaintCounterNumber = Counters[static_cast<std::size_t>(i)];
    DrawFigure(Canvas, m.kind == mkCounter ? i : Numbers[static_cast<std::size_t>(i)], m, false, false);
  }
  FPaintCounterNumber = 0;
}

void TKvoCustomImage::PaintSelected(QPainter& Canvas, int Number, int CounterNumber) {
  if (FSelection < 0 || FSelection >= NMeasurements()) return;
  const Tmeasurement& m = FMeasurements[static_cast<std::size_t>(FSelection)];
  if (!m.show) return;
  FLayoutIndex = FSelection;
  FPaintCounterNumber = CounterNumber;
  DrawFigure(Canvas, m.kind == mkCounter ? FSelection : Number, m, true, false);
  FPaintCounterNumber = 0;
}

void TKvoCustomImage::PaintUnderWay(QPainter& Canvas) {
  if (FMStatus.Drawing <= 0) return;
  switch (FMStatus.Tool) {
    case mkLine:
    case mkAngle:
    case mkPolygon:
    case mkFreeForm:
    case mkEllipse: {
      Tmeasurement m;  // carries only the kind: the figure comes from FMStatus
      m.kind = FMStatus.Tool;
      DrawFigure(Canvas, -1, m, false, true);
      break;
    }
    default:
      break;  // the arc and the other tools show nothing while in progress
  }
}

void TKvoCustomImage::DrawFigure(QPainter& Canvas, int Number, const Tmeasurement& M, bool Selected,
                                 bool Drawing) {
  switch (M.kind) {
    case mkLine:
      DrawLine(Number, Canvas, M, FMStatus, Selected, Drawing);
      break;
    case mkAngle:
      DrawAngle(Number, Canvas, M, FMStatus, Selected, Drawing);
      break;
    case mkPolygon:
    case mkFreeForm:
      DrawPol(Number, Canvas, M, FMStatus, Selected, Drawing);
      break;
    case mkEllipse:
      DrawEli(Number, Canvas, M, FMStatus, Selected, Drawing);
      break;
    case mkArc:
      DrawArc(Number, Canvas, M, FMStatus, Selected, Drawing);
      break;
    case mkMagicWand:
    case mkBrush:
      DrawWand(Number, Canvas, M, FMStatus, Selected);
      break;
    case mkCounter:
      DrawCounter(Number, Canvas, M, FMStatus, Selected, Drawing);
      break;
    default:
      break;  // unknown kinds are kept in the list but have no figure
  }
}

void TKvoCustomImage::GetScreen(QImage& Bmp) {
  // Paint draws nothing of its own in these cases: the result is empty.
  if (FPainting || !HasGraphic() || FNoPaint) {
    Bmp = QImage();
    return;
  }
  QImage screen = std::move(Bmp);  // its pixels may be reused
  Bmp = QImage();
  FScreen = &screen;
  Paint();
  FScreen = nullptr;
  if (screen.isNull()) return;
  // Premultiplied and straight alpha are the same bytes where every pixel is
  // opaque, as with most pictures: then no conversion is needed.
  bool opaque = true;
  const int w = screen.width(), h = screen.height();
  for (int y = 0; y < h && opaque; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(screen.constScanLine(y));
    for (int x = 0; x < w; ++x)
      if (qAlpha(row[x]) != 255) {
        opaque = false;
        break;
      }
  }
  if (opaque)
    screen.reinterpretAsFormat(QImage::Format_ARGB32);
  else
    screen.convertTo(QImage::Format_ARGB32);
  Bmp = std::move(screen);
}

void TKvoCustomImage::DrawPointer(QPainter& Canvas, int X, int Y) {
  Canvas.setBrush(QBrush(Qt::white, Qt::SolidPattern));
  Canvas.setPen(QPen(QBrush(Qt::black), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  const double x = X + 0.5, y = Y + 0.5;  // pixel centres
  const QPointF pts[7] = {{x, y},           {x - 10, y - 15}, {x - 5, y - 15}, {x - 5, y - 30},
                          {x + 5, y - 30},  {x + 5, y - 15},  {x + 10, y - 15}};
  Canvas.drawPolygon(pts, 7, Qt::WindingFill);
}
