#include "magicwand.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace MagicWand {
namespace {

// Pending spans beyond this are dropped and found again by a sweep over the
// taken pixels, so no picture can make the fill overrun or grow its memory.
constexpr std::size_t MaxPendingSpans = 16384;

struct TSpan {
  int Y, Left, Right;  // inclusive
};

class TFiller {
 public:
  TFiller(const QImage& Picture, QRgb Seed, int Tolerance)
      : FBits(Picture.constBits()),
        FBpl(Picture.bytesPerLine()),
        FW(Picture.width()),
        FH(Picture.height()),
        FTaken((static_cast<std::size_t>(FW) * static_cast<std::size_t>(FH) + 63) / 64, 0) {
    const int tol = std::clamp(Tolerance, 0, 255);
    const int s[3] = {qBlue(Seed), qGreen(Seed), qRed(Seed)};
    for (int v = 0; v < 256; ++v) {
      std::uint8_t f = 0;
      for (int c = 0; c < 3; ++c)
        if (v - s[c] <= tol && s[c] - v <= tol) f |= static_cast<std::uint8_t>(1u << c);
      FNear[v] = f;
    }
    FPending.reserve(256);
#ifdef __SSE2__
    // Bytes B, G, R, A in memory; alpha always passes.
    alignas(16) std::uint8_t lo[16], hi[16];
    for (int k = 0; k < 16; ++k) {
      const int c = k % 4;
      lo[k] = static_cast<std::uint8_t>(c == 3 ? 0 : std::max(0, s[c] - tol));
      hi[k] = static_cast<std::uint8_t>(c == 3 ? 255 : std::min(255, s[c] + tol));
    }
    FLo = _mm_load_si128(reinterpret_cast<const __m128i*>(lo));
    FHi = _mm_load_si128(reinterpret_cast<const __m128i*>(hi));
#endif
  }

  // Takes the region reached from (X, Y), which must lie inside the picture.
  void TakeFrom(int X, int Y) {
    if (IsTaken(X, Y) || !Near(Row(Y)[X])) return;
    TakeSpan(X, Y);
    Drain();
    // Spans dropped from a full stack left some taken pixels unexplored:
    // sweep over everything taken until a sweep drops nothing.
    while (FDropped) {
      FDropped = false;
      for (int y = FMinY; y <= FMaxY; ++y) {
        std::size_t i = Index(0, y);
        const std::size_t end = Index(0, y) + static_cast<std::size_t>(FW);
        while ((i = NextWith(i, end, true)) < end) {
          const std::size_t e = NextWith(i, end, false);
          const int l = static_cast<int>(i - Index(0, y));
          const int r = static_cast<int>(e - Index(0, y)) - 1;
          if (y > 0) ScanRow(y - 1, l, r);
          if (y + 1 < FH) ScanRow(y + 1, l, r);
          Drain();
          i = e;
        }
      }
    }
  }

  long long Count() const { return FCount; }
  QPoint MinP() const { return {FMinX, FMinY}; }
  QPoint MaxP() const { return {FMaxX, FMaxY}; }

  // Writes every pixel of Mask, which lies at Origin: Taken where the fill
  // took the picture pixel below, Other elsewhere. One pass, no prior clear.
  void Paint(QImage& Mask, QPoint Origin, QRgb Taken, QRgb Other) const {
    for (int my = 0; my < Mask.height(); ++my) {
      QRgb* line = reinterpret_cast<QRgb*>(Mask.scanLine(my));
      const int y = my + Origin.y();
      const std::size_t base = Index(0, y) + static_cast<std::size_t>(Origin.x());
      const std::size_t end = base + static_cast<std::size_t>(Mask.width());
      std::size_t i = base;
      while (i < end) {
        const std::size_t e = NextWith(i, end, false);  // taken run [i, e)
        std::fill(line + (i - base), line + (e - base), Taken);
        i = NextWith(e, end, true);  // untaken run [e, i)
        std::fill(line + (e - base), line + (i - base), Other);
      }
    }
  }

 private:
  const uchar* FBits;
  qsizetype FBpl;
  int FW, FH;
  std::vector<std::uint64_t> FTaken;  // one bit per pixel, row after row
  std::uint8_t FNear[256];            // bit 0 blue, 1 green, 2 red within tolerance
  std::vector<TSpan> FPending;
#ifdef __SSE2__
  __m128i FLo, FHi;
#endif
  bool FDropped = false;
  long long FCount = 0;
  int FMinX = 99999, FMinY = 99999, FMaxX = 0, FMaxY = 0;

  const QRgb* Row(int Y) const { return reinterpret_cast<const QRgb*>(FBits + static_cast<qsizetype>(Y) * FBpl); }
  bool Near(QRgb P) const {
    return (FNear[P & 0xFF] & (FNear[(P >> 8) & 0xFF] >> 1) & (FNear[(P >> 16) & 0xFF] >> 2) & 1) != 0;
  }
  std::size_t Index(int X, int Y) const {
    return static_cast<std::size_t>(Y) * static_cast<std::size_t>(FW) + static_cast<std::size_t>(X);
  }
  bool IsTaken(int X, int Y) const {
    const std::size_t i = Index(X, Y);
    return (FTaken[i >> 6] >> (i & 63)) & 1;
  }

  // First bit index in [I, End) whose taken-bit equals Want; End when none.
  std::size_t NextWith(std::size_t I, std::size_t End, bool Want) const {
    while (I < End) {
      std::uint64_t w = FTaken[I >> 6];
      if (!Want) w = ~w;
      w &= ~std::uint64_t{0} << (I & 63);
      if (w != 0) return std::min(End, (I & ~std::size_t{63}) + static_cast<std::size_t>(std::countr_zero(w)));
      I = (I & ~std::size_t{63}) + 64;
    }
    return End;
  }

  void SetTaken(std::size_t From, std::size_t To) {  // [From, To)
    while (From < To) {
      const std::size_t word = From >> 6, bit = From & 63;
      const std::size_t n = std::min<std::size_t>(64 - bit, To - From);
      const std::uint64_t bits = (n == 64 ? ~std::uint64_t{0} : ((std::uint64_t{1} << n) - 1)) << bit;
      FTaken[word] |= bits;
      From += n;
    }
  }

  // Takes the widest run of untaken near pixels through (X, Y) and queues it.
  // Returns its right end.
  int TakeSpan(int X, int Y) {
    const QRgb* row = Row(Y);
    const std::size_t base = Index(0, Y);
    // Rightwards up to the next taken pixel, found a word at a time.
    const int stop = static_cast<int>(NextWith(base + static_cast<std::size_t>(X) + 1, base + FW, true) - base);
    int l = X, r = X;
#ifdef __SSE2__
    // Four pixels at a time: a byte is near when it lies in [lo, hi].
    while (r + 4 < stop) {
      const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + r + 1));
      const __m128i out = _mm_or_si128(_mm_subs_epu8(p, FHi), _mm_subs_epu8(FLo, p));
      const int near = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(out, _mm_setzero_si128())));
      if (near != 0xF) {
        r += std::countr_one(static_cast<unsigned>(near));
        break;
      }
      r += 4;
    }
#endif
    while (r + 1 < stop && Near(row[r + 1])) ++r;
    while (l > 0 && !IsTaken(l - 1, Y) && Near(row[l - 1])) --l;
    SetTaken(Index(l, Y), Index(r, Y) + 1);
    FCount += r - l + 1;
    FMinX = std::min(FMinX, l);
    FMaxX = std::max(FMaxX, r);
    FMinY = std::min(FMinY, Y);
    FMaxY = std::max(FMaxY, Y);
    if (FPending.size() < MaxPendingSpans)
      FPending.push_back({Y, l, r});
    else
      FDropped = true;
    return r;
  }

  // Takes every run of row Y that touches columns Left..Right.
  void ScanRow(int Y, int Left, int Right) {
    const QRgb* row = Row(Y);
    const std::size_t base = Index(0, Y);
    const std::size_t end = base + static_cast<std::size_t>(Right) + 1;
    std::size_t i = base + static_cast<std::size_t>(Left);
    while ((i = NextWith(i, end, false)) < end) {
      const int x = static_cast<int>(i - base);
      if (Near(row[x]))
        i = base + static_cast<std::size_t>(TakeSpan(x, Y)) + 2;  // the pixel after the run is not near
      else
        ++i;
    }
  }

  void Drain() {
    while (!FPending.empty()) {
      const TSpan s = FPending.back();
      FPending.pop_back();
      if (s.Y > 0) ScanRow(s.Y - 1, s.Left, s.Right);
      if (s.Y + 1 < FH) ScanRow(s.Y + 1, s.Left, s.Right);
    }
  }
};

}  // namespace

bool Fill(const QImage& Picture, QImage& Mask, int X, int Y, QRgb FillColor, QRgb SeedColor, int Tolerance,
          QPoint& MinP, QPoint& MaxP, int& Count, bool Inverse) {
  MinP = QPoint(99999, 99999);
  MaxP = QPoint(0, 0);
  Count = 0;
  const int w = Picture.width(), h = Picture.height();
  if (Picture.isNull() || X < 0 || Y < 0 || X >= w || Y >= h) return false;
  if (Picture.format() != QImage::Format_ARGB32 && Picture.format() != QImage::Format_RGB32)
    return Fill(Picture.convertToFormat(QImage::Format_ARGB32), Mask, X, Y, FillColor, SeedColor, Tolerance, MinP,
                MaxP, Count, Inverse);

  TFiller filler(Picture, SeedColor, Tolerance);
  // The seed is taken only when a neighbour within tolerance reaches it.
  if (X + 1 < w) filler.TakeFrom(X + 1, Y);
  if (X > 0) filler.TakeFrom(X - 1, Y);
  if (Y + 1 < h) filler.TakeFrom(X, Y + 1);
  if (Y > 0) filler.TakeFrom(X, Y - 1);
  if (filler.Count() == 0) return false;

  QImage result;
  if (Inverse) {
    result = QImage(w, h, QImage::Format_ARGB32);
    if (result.isNull()) return false;
    filler.Paint(result, QPoint(0, 0), 0, FillColor);
  } else {
    const QPoint lo = filler.MinP(), hi = filler.MaxP();
    result = QImage(hi.x() - lo.x() + 1, hi.y() - lo.y() + 1, QImage::Format_ARGB32);
    if (result.isNull()) return false;
    filler.Paint(result, lo, FillColor, 0);
  }
  Mask = std::move(result);
  MaxP = filler.MaxP();
  MinP = Inverse ? QPoint(0, 0) : filler.MinP();
  const long long n = Inverse ? static_cast<long long>(w) * h - filler.Count() : filler.Count();
  Count = static_cast<int>(n);
  return true;
}

}  // namespace MagicWand
