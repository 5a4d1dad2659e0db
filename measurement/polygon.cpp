#include "polygon.h"

#include "geometry.h"
#include "imautil.h"
#include "kvoimage.h"
#include "polygonscan.h"

#include <QPainter>
#include <QPolygon>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <cstring>
#include <memory>
#include <cstdlib>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// |A - B| without 32-bit overflow.
std::int64_t AbsDiff(std::int32_t A, std::int32_t B) {
  const std::int64_t d = std::int64_t{A} - B;
  return d < 0 ? -d : d;
}

bool Near(const QPoint& A, const QPoint& B, std::int64_t Limit) {
  return AbsDiff(A.x(), B.x()) < Limit && AbsDiff(A.y(), B.y()) < Limit;
}

}  // namespace

std::int32_t PolygonPixelArea(const dparray& P) {
  if (P.empty()) return 0;
  const TRect r = GetRectPol(P);
  // The box DrawPolygonBitmap would allocate, and the same limits.
  const std::int64_t w = std::int64_t{r.Right} - r.Left + 3;
  const std::int64_t h = std::int64_t{r.Bottom} - r.Top + 3;
  if (w > MaxRasterSide || h > MaxRasterSide || w * h > MaxAreaPixels) return 0;
  std::vector<QPoint> local(P.size());
  for (std::size_t i = 0; i < P.size(); ++i)
    local[i] = QPoint(static_cast<int>(P[i].x() + 1 - std::int64_t{r.Left}),
                      static_cast<int>(P[i].y() + 1 - std::int64_t{r.Top}));
  return static_cast<std::int32_t>(
      ScanPolygonArea(local.data(), local.size(), static_cast<int>(w), static_cast<int>(h)));
}

TRect GetRectPol(const dparray& Points) {
  if (Points.empty()) return TRect{32768, 32768, 0, 0};
  TRect r{Points[0].x(), Points[0].y(), Points[0].x(), Points[0].y()};
  for (const QPoint& p : Points) {
    r.Left = std::min(r.Left, p.x());
    r.Top = std::min(r.Top, p.y());
    r.Right = std::max(r.Right, p.x());
    r.Bottom = std::max(r.Bottom, p.y());
  }
  return r;
}

void DrawPolygonBitmap(QImage& Bmp, const dparray& Points) {
  Bmp = QImage();
  if (Points.empty()) return;
  const TRect r = GetRectPol(Points);
  // One pixel of margin on every side; sizes in 64 bits so that a box
  // spanning the whole 32-bit range neither overflows nor gets allocated.
  // The painter clips coordinates beyond 2^23: a longer side would be
  // counted short, so it gets no area rather than a wrong one.
  const std::int64_t w = std::int64_t{r.Right} - r.Left + 3;
  const std::int64_t h = std::int64_t{r.Bottom} - r.Top + 3;
  if (w > MaxRasterSide || h > MaxRasterSide || w * h > MaxAreaPixels) return;
  // Only coverage matters: one byte per pixel, 0 outside, 255 on the outline
  // and inside. Non-antialiased and opaque, so every touched pixel is 255.
  QImage img(static_cast<int>(w), static_cast<int>(h), QImage::Format_Alpha8);
  if (img.isNull()) return;
  img.fill(0);
  QPolygon poly(static_cast<int>(Points.size()));
  const std::int64_t sx = 1 - std::int64_t{r.Left}, sy = 1 - std::int64_t{r.Top};
  for (std::size_t i = 0; i < Points.size(); ++i)
    poly[static_cast<int>(i)] =
        QPoint(static_cast<int>(Points[i].x() + sx), static_cast<int>(Points[i].y() + sy));
  const auto draw = [&] {
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QBrush(Qt::white, Qt::SolidPattern));
    p.drawPolygon(poly, Qt::WindingFill);
  };
  // The painter hands every long list of spans to Qt's global thread pool in
  // parts and waits for them all; for the thousands of short spans of a
  // crossing free form the waiting costs many times the drawing. Painting
  // from a thread of that pool, it draws everything itself: the same pixels.
  QThreadPool* pool = QThreadPool::globalInstance();
  if (pool != nullptr && !pool->contains(QThread::currentThread())) {
    // Shared with the task: it may still be inside release() when acquire
    // returns here.
    const auto done = std::make_shared<QSemaphore>();
    pool->start([&draw, done] {
      draw();
      done->release();
    });
    done->acquire();
  } else {
    draw();
  }
  Bmp = std::move(img);
}

std::int32_t Calc_Area2(const QImage& Bmp) {
  if (Bmp.isNull() || Bmp.format() != QImage::Format_Alpha8) return 0;
  // Pixels are 0 or 255: the low bit of each byte marks a covered pixel.
  // Eight pixels are summed per step in the byte lanes of one word, folded
  // before a lane can pass 255.
  constexpr std::uint64_t Ones = 0x0101010101010101ULL;
  constexpr std::uint64_t EvenBytes = 0x00FF00FF00FF00FFULL;
  auto fold = [](std::uint64_t lanes) {
    const std::uint64_t pairs = (lanes & EvenBytes) + ((lanes >> 8) & EvenBytes);  // 16-bit lanes
    return static_cast<std::int64_t>(pairs * 0x0001000100010001ULL >> 48);
  };
  std::int64_t count = 0;
  const std::size_t w = static_cast<std::size_t>(Bmp.width());
  for (int y = 0; y < Bmp.height(); ++y) {
    const uchar* row = Bmp.constScanLine(y);
    std::size_t x = 0;
#ifdef __SSE2__
    // Sixteen pixels a step: the low bits summed into two 64-bit lanes.
    const __m128i ones = _mm_set1_epi8(1);
    __m128i sums = _mm_setzero_si128();
    for (; x + 16 <= w; x += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
      sums = _mm_add_epi64(sums, _mm_sad_epu8(_mm_and_si128(v, ones), _mm_setzero_si128()));
    }
    count += _mm_cvtsi128_si64(sums) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums));
#endif
    while (x + 8 <= w) {
      std::uint64_t lanes = 0;
      for (int k = 0; k < 255 && x + 8 <= w; ++k, x += 8) {
        std::uint64_t word;
        std::memcpy(&word, row + x, sizeof word);
        lanes += word & Ones;
      }
      count += fold(lanes);
    }
    for (; x < w; ++x) count += row[x] & 1;
  }
  return static_cast<std::int32_t>(count);  // at most MaxAreaPixels
}

QPoint PolygonCentroid(const dparray& Points) {
  if (Points.empty()) return QPoint(0, 0);
  const TRect r = GetRectPol(Points);
  // The half extent in 64 bits: the full 32-bit range would overflow.
  auto mid = [](std::int64_t lo, std::int64_t hi) { return static_cast<int>(lo + (hi - lo) / 2); };
  return QPoint(mid(r.Left, r.Right), mid(r.Top, r.Bottom));
}

void GetPolMeasure(Tmeasurement& M, bool Closing) {
  dparray P;
  // Vertices that can't be read give no figure to measure: the stored
  // measures stay rather than turning into 0.
  if (!GetDataPoints(M.data, P) && !M.data.isEmpty()) return;
  M.measure = 0;
  M.measure2 = 0;
  const bool polygon = M.kind == mkPolygon;

  // The double click that ends a polygon adds its last vertex twice.
  if (Closing && polygon && P.size() >= 2 && Near(P[P.size() - 1], P[P.size() - 2], 3)) {
    P.pop_back();
    M.data = SetDataFromPoints(P);
  }

  // Perimeter of the shape as it came in, before the closing rule below.
  long double len = 0;
  for (std::size_t i = 0; i + 1 < P.size(); ++i)
    len += GetLineMeasure(P[i].x(), P[i].y(), P[i + 1].x(), P[i + 1].y());
  if (M.options == 1 && !P.empty())
    len += GetLineMeasure(P.front().x(), P.front().y(), P.back().x(), P.back().y());
  M.measure = len;

  // A shape closes only when at least three vertices remain to enclose an area.
  bool area = false;
  if (Closing) {
    if (polygon) {
      if (P.size() >= 4 && Near(P.front(), P.back(), 4)) {
        P.pop_back();  // the click on the start point
        M.data = SetDataFromPoints(P);
        M.options = 1;
        area = true;
      } else {
        M.options = 0;
      }
    } else {
      M.options = P.size() >= 3 ? 1 : 0;
      area = M.options == 1;
    }
  } else {
    area = M.options == 1;
  }
  if (area && P.size() >= 3) M.measure2 = PolygonPixelArea(P);
}

void TKvoCustomImage::Recalculate(int Index) {
  if (Index < 0 || Index >= NMeasurements()) return;
  Tmeasurement& m = FMeasurements[static_cast<std::size_t>(Index)];
  if (m.kind == mkPolygon || m.kind == mkFreeForm) GetPolMeasure(m, false);
}
