// Drawing of selection masks. A 1-bit mask is never turned into a 32-bit
// picture: it is blended straight into the rows of the target image, and only
// into the target pixels it covers. Each of them takes the mask pixel that
// Qt's raster engine picks when it draws the 32-bit mask, and is blended as
// that engine blends, so the result is the same to the bit.
#include "maskbits.h"
#include "maskpaint.h"
#include "selmask.h"

#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

bool Whole(double V) { return V == std::floor(V); }

bool FitsInt(double V) { return V >= INT_MIN && V <= INT_MAX; }

// ---- where the raster engine samples a stretched image --------------------------------
// Drawn stretched without smoothing, an image is sampled at the centre of each
// destination pixel mapped back through the inverse of its transform (offset
// by 1/65536 to round off). Each span is fetched in runs of 2048 pixels,
// every run starting anew from its first pixel: in 16.16 fixed point, adding
// the truncated step, when the run's coordinates fit in an int, else in
// floating point adding the step. Rows are mapped the same way, once per
// run. These are Qt's own rules, repeated here; the tests check the result
// against Qt drawing the 32-bit mask.
constexpr int kRunLength = 2048;
constexpr double kFixed = 65536.0;

struct TSampling {
  double M11 = 1, M22 = 1, Dx = 0, Dy = 0;
  bool FastMatrix = false;
  int Width = 0, Height = 0;
};

TSampling Sampling(const QTransform& Device, const QRectF& Area, int Width, int Height) {
  QTransform copy = Device;
  copy.translate(Area.x(), Area.y());
  copy.scale(Area.width() / Width, Area.height() / Height);
  QTransform delta;
  delta.translate(1.0 / 65536, 1.0 / 65536);
  const QTransform inv = (delta * copy).inverted();
  TSampling s;
  s.M11 = inv.m11();
  s.M22 = inv.m22();
  s.Dx = inv.dx();
  s.Dy = inv.dy();
  const double f1 = s.M11 * s.M11, f2 = s.M22 * s.M22;
  s.FastMatrix = f1 < 1e4 && f2 < 1e4 && f1 > 1.0 / 65536 && f2 > 1.0 / 65536 && std::abs(s.Dx) < 1e4 &&
                 std::abs(s.Dy) < 1e4;
  s.Width = Width;
  s.Height = Height;
  return s;
}

// The mask row of device row Y; RowFits tells whether its runs may use fixed
// point. (Fixed and floating point give the same row.)
int SourceRow(const TSampling& S, int Y, bool& RowFits) {
  const double cy = Y + 0.5;
  const double fy = S.M22 * cy + S.Dy;
  RowFits = FitsInt(fy * kFixed);
  return static_cast<int>(std::clamp(std::floor(fy), 0.0, S.Height - 1.0));
}

// The mask column of each device column X0 .. X0 + Count - 1 of a span that
// starts at X0. Fixed point only where RowFits.
void SourceColumns(const TSampling& S, int X0, int Count, bool RowFits, int* Out) {
  const double step = std::trunc(S.M11 * kFixed);
  for (int run = 0; run < Count; run += kRunLength) {
    const int length = std::min(kRunLength, Count - run);
    const double cx = X0 + run + 0.5;
    const double start = (S.M11 * cx + S.Dx) * kFixed;
    int* out = Out + run;
    if (S.FastMatrix && RowFits && FitsInt(start) && FitsInt(start + step * length)) {
      const int fdx = static_cast<int>(S.M11 * kFixed);
      int fx = static_cast<int>(start);
      for (int i = 0; i < length; ++i, fx += fdx) out[i] = std::clamp(fx >> 16, 0, S.Width - 1);
    } else {
      double fx = S.M11 * cx + S.Dx;
      for (int i = 0; i < length; ++i, fx = fx + S.M11)
        out[i] = static_cast<int>(std::clamp(std::floor(fx), 0.0, S.Width - 1.0));
    }
  }
}

// ---- target columns ----------------------------------------------------------------

// Target columns that read the same 32-bit word of a mask row.
struct TGroup {
  int From, To;  // target columns [From, To), relative to the part
  int Word;
};

struct TColumns {
  std::vector<int> Map;  // mask column per target column
  std::vector<TGroup> Groups;
  void Build() {
    Groups.clear();
    const int n = static_cast<int>(Map.size());
    for (int i = 0; i < n;) {
      const int w = Map[static_cast<std::size_t>(i)] >> 5;
      int j = i + 1;
      while (j < n && Map[static_cast<std::size_t>(j)] >> 5 == w) ++j;
      Groups.push_back({i, j, w});
      i = j;
    }
  }
};

// ---- blending ----------------------------------------------------------------------
// Source over a premultiplied target, as the raster engine does it:
// d = s + d * (255 - alpha(s)) / 255, each channel rounded as
// (t + t / 256 + 128) / 256. No channel can carry into the next.
QRgb ByteMul(QRgb X, unsigned A) {
  std::uint32_t t = (X & 0xff00ffu) * A;
  t = ((t + ((t >> 8) & 0xff00ffu) + 0x800080u) >> 8) & 0xff00ffu;
  std::uint32_t u = ((X >> 8) & 0xff00ffu) * A;
  u = (u + ((u >> 8) & 0xff00ffu) + 0x800080u) & 0xff00ff00u;
  return u | t;
}

void BlendPixel(QRgb& D, QRgb C) {
  const unsigned a = qAlpha(C);
  if (a == 255)
    D = C;
  else if (a != 0)
    D = C + ByteMul(D, 255 - a);
}

#ifdef __SSE2__
// ByteMul on four pixels; Alpha holds 255 - alpha in each 16-bit lane.
__m128i ByteMul4(__m128i D, __m128i Alpha) {
  const __m128i rbMask = _mm_set1_epi32(0x00ff00ff), half = _mm_set1_epi16(0x80);
  __m128i ag = _mm_mullo_epi16(_mm_srli_epi16(D, 8), Alpha);
  __m128i rb = _mm_mullo_epi16(_mm_and_si128(D, rbMask), Alpha);
  ag = _mm_add_epi16(_mm_add_epi16(ag, _mm_srli_epi16(ag, 8)), half);
  rb = _mm_add_epi16(_mm_add_epi16(rb, _mm_srli_epi16(rb, 8)), half);
  return _mm_or_si128(_mm_andnot_si128(rbMask, ag), _mm_srli_epi16(rb, 8));
}
#endif

// Pixels [0, N) of D blended with the premultiplied colour C.
void BlendRun(QRgb* D, int N, QRgb C) {
  const unsigned a = qAlpha(C);
  if (a == 255) {
    std::fill(D, D + N, C);
    return;
  }
  if (a == 0) return;  // premultiplied: all zero, nothing changes
  const unsigned ia = 255 - a;
  int i = 0;
#ifdef __SSE2__
  const __m128i colour = _mm_set1_epi32(static_cast<int>(C)), alpha = _mm_set1_epi16(static_cast<short>(ia));
  for (; i + 4 <= N; i += 4) {
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(D + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(D + i), _mm_add_epi8(colour, ByteMul4(d, alpha)));
  }
#endif
  for (; i < N; ++i) D[i] = C + ByteMul(D[i], ia);
}

// A part of the target (one clip rectangle) and where its pixels come from.
class TPart {
 public:
  TPart(const QImage& Mask, const QRect& Rect, const TColumns& Fits, const TColumns* NoFit)
      : FMask(Mask), FRect(Rect), FFits(Fits), FNoFit(NoFit) {
    FColour[0] = qPremultiply(Mask.color(0));
    FColour[1] = qPremultiply(Mask.color(1));
  }

  const QRect& Rect() const { return FRect; }

  // Mask row Source blended into Dest, the part's row (its first column at
  // Dest[0]); NoFit rows take their columns in floating point.
  void BlendRow(int Source, bool Fits, QRgb* Dest) const {
    const TColumns& c = Fits || !FNoFit ? FFits : *FNoFit;
    const std::uint32_t* row = Bits(FMask, Source);
    const std::size_t n = c.Groups.size();
    for (std::size_t k = 0; k < n;) {
      const std::uint32_t w = row[c.Groups[k].Word];
      const bool uniform = w == 0 || w == ~std::uint32_t{0};
      // Neighbouring groups of one value make one run, as do neighbouring
      // groups of mixed words.
      std::size_t e = k + 1;
      if (uniform) {
        while (e < n && row[c.Groups[e].Word] == w) ++e;
        BlendRun(Dest + c.Groups[k].From, c.Groups[e - 1].To - c.Groups[k].From, FColour[w != 0]);
      } else {
        for (std::uint32_t v; e < n && (v = row[c.Groups[e].Word]) != 0 && v != ~std::uint32_t{0};) ++e;
        BlendMixed(row, c.Map.data(), c.Groups[k].From, c.Groups[e - 1].To, Dest);
      }
      k = e;
    }
  }

 private:
  // Columns [From, To) of Dest, each blended with the colour of its bit.
  void BlendMixed(const std::uint32_t* Row, const int* Map, int From, int To, QRgb* Dest) const {
    const auto bit = [&](int I) { return (Row[Map[I] >> 5] >> (Map[I] & 31)) & 1; };
    int i = From;
#ifdef __SSE2__
    const __m128i c0 = _mm_set1_epi32(static_cast<int>(FColour[0])), c1 = _mm_set1_epi32(static_cast<int>(FColour[1]));
    const __m128i a0 = _mm_set1_epi16(static_cast<short>(255 - qAlpha(FColour[0])));
    const __m128i a1 = _mm_set1_epi16(static_cast<short>(255 - qAlpha(FColour[1])));
    const __m128i lanes = _mm_set_epi32(8, 4, 2, 1);
    for (; i + 4 <= To; i += 4) {
      const int nibble = static_cast<int>(bit(i) | bit(i + 1) << 1 | bit(i + 2) << 2 | bit(i + 3) << 3);
      const __m128i on = _mm_cmpeq_epi32(_mm_and_si128(_mm_set1_epi32(nibble), lanes), lanes);
      const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Dest + i));
      const __m128i with0 = _mm_add_epi8(c0, ByteMul4(d, a0)), with1 = _mm_add_epi8(c1, ByteMul4(d, a1));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(Dest + i),
                       _mm_or_si128(_mm_and_si128(on, with1), _mm_andnot_si128(on, with0)));
    }
#endif
    for (; i < To; ++i) BlendPixel(Dest[i], FColour[bit(i)]);
  }

  const QImage& FMask;
  QRect FRect;
  const TColumns& FFits;
  const TColumns* FNoFit;
  QRgb FColour[2];
};

// Calls Row(Y) for every Y in [Top, Bottom], in bands shared with idle threads
// of the global pool when there are many pixels (the rows are independent).
template <typename RowFn>
void ForRows(int Top, int Bottom, int Width, RowFn Row) {
  constexpr qint64 kPixelsPerHelper = qint64{1} << 19;
  const int band = std::max(1, (1 << 16) / std::max(1, Width));
  std::atomic<int> next{Top};
  const auto work = [&] {
    for (int y0; (y0 = next.fetch_add(band)) <= Bottom;)
      for (int y = y0; y <= std::min(Bottom, y0 + band - 1); ++y) Row(y);
  };
  const qint64 pixels = (qint64{Bottom} - Top + 1) * Width;
  QThreadPool* pool = QThreadPool::globalInstance();
  int started = 0;
  // Shared with the helpers: a helper may still be inside release() when the
  // last acquire returns here.
  const auto done = std::make_shared<QSemaphore>();
  if (pool && pixels >= 2 * kPixelsPerHelper && !pool->contains(QThread::currentThread())) {
    // This thread works too: one helper fewer than the pool's threads.
    const qint64 helpers = std::min<qint64>(pool->maxThreadCount() - 1, pixels / kPixelsPerHelper - 1);
    for (; started < helpers; ++started)
      if (!pool->tryStart([&work, done] {
            work();
            done->release();
          }))
        break;
  }
  work();
  done->acquire(started);
}

// The rows of the painter's target when it is an image the mask can be
// blended into directly (premultiplied or opaque 32-bit); null otherwise.
uchar* TargetRows(const QPainter& Canvas, qsizetype& Bpl) {
  const QPaintDevice* device = Canvas.paintEngine()->paintDevice();
  if (!device || device->devType() != QInternal::Image) return nullptr;
  const QImage* image = static_cast<const QImage*>(device);
  if (image->format() != QImage::Format_ARGB32_Premultiplied && image->format() != QImage::Format_RGB32)
    return nullptr;
  Bpl = image->bytesPerLine();
  // The painter writes to these same rows.
  return const_cast<uchar*>(image->constBits());
}

// The target rectangles the painter may draw in (target coordinates): its
// clip within the system clip, within the target.
QRegion DrawableRects(const QPainter& Canvas, QPoint Shift) {
  const QPaintEngine* engine = Canvas.paintEngine();
  const QPaintDevice* device = engine->paintDevice();
  const QRect whole(0, 0, device->width(), device->height());
  QRegion rects = engine->systemClip();
  rects = rects.isEmpty() ? QRegion(whole) : rects & whole;
  if (Canvas.hasClipping()) rects &= Canvas.clipRegion().translated(Shift);
  return rects;
}

}  // namespace

bool BlendMonoMask(QPainter& Canvas, const QImage& Mask, const QRectF& Area, bool Unscaled) {
  const QPaintEngine* engine = Canvas.paintEngine();
  if (!engine || engine->type() != QPaintEngine::Raster || !engine->paintDevice() || Canvas.opacity() != 1.0 ||
      Canvas.compositionMode() != QPainter::CompositionMode_SourceOver)
    return false;
  qsizetype bpl = 0;
  uchar* target = TargetRows(Canvas, bpl);
  if (!target) return false;
  const QTransform t = Canvas.deviceTransform();
  constexpr double kFar = 1e9;
  if (t.type() > QTransform::TxTranslate || !Whole(t.dx()) || !Whole(t.dy()) || !Whole(Area.x()) ||
      !Whole(Area.y()) || std::abs(t.dx()) > kFar || std::abs(t.dy()) > kFar || std::abs(Area.x()) > kFar ||
      std::abs(Area.y()) > kFar)
    return false;
  const QPoint shift(static_cast<int>(t.dx()), static_cast<int>(t.dy()));
  const bool same = Unscaled || (Area.width() == Mask.width() && Area.height() == Mask.height());
  if (!same) {
    // A one-pixel image is filled as a rectangle of its colour; a smoothed or
    // antialiased stretch is sampled otherwise.
    if ((Mask.width() == 1 && Mask.height() == 1) || !Whole(Area.width()) || !Whole(Area.height()) ||
        Area.width() > kFar || Area.height() > kFar || Canvas.testRenderHint(QPainter::SmoothPixmapTransform) ||
        Canvas.testRenderHint(QPainter::Antialiasing))
      return false;
    // The painter draws an area of negative size at the mask's own size.
    if (Area.width() < 0 || Area.height() < 0) return false;
    if (Area.width() == 0 || Area.height() == 0) return true;
  }
  // Transparent pixels leave the target as it is.
  if (qAlpha(Mask.color(0)) == 0 && qAlpha(Mask.color(1)) == 0) return true;
  const double ax = Area.x() + shift.x(), ay = Area.y() + shift.y();
  const double aw = same ? Mask.width() : Area.width(), ah = same ? Mask.height() : Area.height();
  const auto toInt = [](double V) { return static_cast<int>(std::clamp(V, -2 * kFar, 2 * kFar)); };
  const QRect bounds(QPoint(toInt(ax), toInt(ay)), QPoint(toInt(ax + aw - 1), toInt(ay + ah - 1)));
  const QRegion rects = DrawableRects(Canvas, shift) & bounds;
  // The raster engine's spans are shorter.
  for (const QRect& r : rects)
    if (r.width() > 32767) return false;

  const TSampling s = same ? TSampling{} : Sampling(t, Area, Mask.width(), Mask.height());
  for (const QRect& r : rects) {
    // Each clip rectangle starts spans of its own.
    TColumns fits, noFit;
    fits.Map.resize(static_cast<std::size_t>(r.width()));
    bool anyNoFit = false;
    if (same) {
      for (int i = 0; i < r.width(); ++i) fits.Map[static_cast<std::size_t>(i)] = r.left() - bounds.left() + i;
    } else {
      SourceColumns(s, r.left(), r.width(), true, fits.Map.data());
      for (int y = r.top(); y <= r.bottom() && !anyNoFit; ++y) {
        bool f = true;
        SourceRow(s, y, f);
        anyNoFit = !f;
      }
      if (anyNoFit) {
        noFit.Map.resize(static_cast<std::size_t>(r.width()));
        SourceColumns(s, r.left(), r.width(), false, noFit.Map.data());
        noFit.Build();
      }
    }
    fits.Build();
    const TPart part(Mask, r, fits, anyNoFit ? &noFit : nullptr);
    ForRows(r.top(), r.bottom(), r.width(), [&](int Y) {
      bool f = true;
      const int source = same ? Y - bounds.top() : SourceRow(s, Y, f);
      part.BlendRow(source, f, reinterpret_cast<QRgb*>(target + Y * bpl) + r.left());
    });
  }
  return true;
}

void DrawMask(QPainter& Canvas, const QImage& Mask, const QRectF& Area, bool Unscaled) {
  if (Mask.isNull()) return;
  QImage argb;
  if (IsMono(Mask)) {
    if (BlendMonoMask(Canvas, Mask, Area, Unscaled)) return;
    // Into a premultiplied or opaque image the painter reads the colour table
    // to the same pixels as the 32-bit form (scaled painters included); into
    // anything else only the 32-bit form is sure to give them.
    qsizetype bpl = 0;
    const QPaintEngine* engine = Canvas.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || !TargetRows(Canvas, bpl)) argb = MaskToArgb(Mask);
  }
  const QImage& m = argb.isNull() ? Mask : argb;
  if (Unscaled)
    Canvas.drawImage(Area.topLeft(), m);
  else
    Canvas.drawImage(Area, m);
}
