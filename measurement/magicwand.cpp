#include "magicwand.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace MagicWand {
namespace {

static_assert(std::endian::native == std::endian::little,
              "the taken bits double as a least-significant-bit-first 1-bit picture");

// Taken marks, one bit per picture pixel, each row a whole number of 64-bit
// words: the layout of a 1-bit picture whose rows start on 8-byte bounds, so
// that the marks of an inverse fill become its mask without a copy. One
// spare word after the last row lets a 64-bit read start anywhere in it.
// Without Zeroed the words are left as they come: a fill then clears only
// the words it reaches (TFiller::Reach), so that a small region of a large
// picture costs what it visits, not a pass over the whole picture's bits.
struct TBitRows {
  std::uint64_t* Words = nullptr;
  std::size_t WordsPerRow = 0;

  bool Allocate(int W, int H, bool Zeroed) {
    WordsPerRow = (static_cast<std::size_t>(W) + 63) / 64;
    const std::size_t n = WordsPerRow * static_cast<std::size_t>(H) + 1;
    Words = static_cast<std::uint64_t*>(Zeroed ? std::calloc(n, 8) : std::malloc(n * 8));
    return Words != nullptr;
  }
  ~TBitRows() { std::free(Words); }
  std::uint64_t* Release() { return std::exchange(Words, nullptr); }
};

// A run of taken pixels whose neighbour rows are still to be scanned.
struct TSpan {
  int Y, Left, Right;  // inclusive
};

// Pending spans in fixed blocks: growing never copies what is waiting.
// Every span is a distinct run of near pixels between two pixels that are
// not near, so at most one per two pixels waits: 12 bytes per two pixels,
// one and a half times the picture's bytes in the worst case. Real pictures
// keep a few kilobytes waiting; stacked combs, built to keep thousands of
// teeth waiting per comb, half the picture's bytes.
class TSpanStack {
 public:
  void Push(TSpan S) {
    if (FTop == FEnd) Grow();
    *FTop++ = S;
  }
  bool Pop(TSpan& S) {
    if (FTop == FBegin) {
      if (FBlock == 0) return false;
      --FBlock;
      FBegin = FBlocks[FBlock].get();
      FEnd = FTop = FBegin + kBlock;
    }
    S = *--FTop;
    return true;
  }

 private:
  static constexpr std::size_t kBlock = 4096;
  std::vector<std::unique_ptr<TSpan[]>> FBlocks;
  std::size_t FBlock = 0;  // index of the block FTop points into
  TSpan *FBegin = nullptr, *FTop = nullptr, *FEnd = nullptr;

  void Grow() {
    if (FBegin != nullptr) ++FBlock;
    if (FBlock == FBlocks.size()) FBlocks.push_back(std::make_unique<TSpan[]>(kBlock));
    FBegin = FTop = FBlocks[FBlock].get();
    FEnd = FBegin + kBlock;
  }
};

class TFiller {
 public:
  // Zeroed: every word of Taken is cleared already; else none is.
  TFiller(const QImage& Picture, QRgb Seed, int Tolerance, std::uint64_t* Taken, std::size_t WordsPerRow, bool Zeroed)
      : FBits(Picture.constBits()),
        FBpl(Picture.bytesPerLine()),
        FW(Picture.width()),
        FH(Picture.height()),
        FTaken(Taken),
        FWpr(WordsPerRow),
        FCleared(static_cast<std::size_t>(Picture.height()),
                 Zeroed ? TCleared{0, static_cast<std::uint32_t>(WordsPerRow)} : TCleared{}),
        FMinX(Picture.width()),
        FMinY(Picture.height()) {
    const int tol = std::clamp(Tolerance, 0, 255);
    const int s[3] = {qBlue(Seed), qGreen(Seed), qRed(Seed)};
    for (int v = 0; v < 256; ++v) {
      std::uint8_t f = 0;
      for (int c = 0; c < 3; ++c)
        if (v - s[c] <= tol && s[c] - v <= tol) f |= static_cast<std::uint8_t>(1u << c);
      FNear[v] = f;
    }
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
    ScanRow(Y, X, X);
    TSpan s;
    while (FPending.Pop(s)) {
      if (s.Y > 0) ScanRow(s.Y - 1, s.Left, s.Right);
      if (s.Y + 1 < FH) ScanRow(s.Y + 1, s.Left, s.Right);
    }
  }

  // Counts the taken pixels and finds their columns, once every region is
  // taken (the rows are known): cheaper than keeping both up to date for
  // every run, and it reads only the marks of the words reached.
  void Summarize() {
    FCount = 0;
    std::vector<std::uint64_t> any(FWpr, 0);
    for (int y = FMinY; y <= FMaxY; ++y) {
      const std::uint64_t* bits = TakenRow(y);
      const TCleared c = FCleared[static_cast<std::size_t>(y)];
      for (std::size_t k = c.From; k < c.To; ++k) {
        FCount += std::popcount(bits[k]);
        any[k] |= bits[k];
      }
    }
    for (std::size_t k = 0; k < FWpr; ++k)
      if (any[k] != 0) {
        FMinX = std::min(FMinX, static_cast<int>(k * 64) + std::countr_zero(any[k]));
        FMaxX = static_cast<int>(k * 64) + 63 - std::countl_zero(any[k]);
      }
  }
  long long Count() const { return FCount; }

  // Clears the words of row Y that hold columns X0..X1 where not done yet,
  // and gives the row. The cleared words of a row stay one range, so the
  // cost is the width of what the fill reaches in each row (in words).
  std::uint64_t* Reach(int Y, int X0, int X1) {
    std::uint64_t* bits = TakenRow(Y);
    TCleared& c = FCleared[static_cast<std::size_t>(Y)];
    const auto w0 = static_cast<std::uint32_t>(X0 >> 6), w1 = static_cast<std::uint32_t>(X1 >> 6) + 1;
    if (c.From >= c.To) {
      std::fill(bits + w0, bits + w1, 0);
      c = {w0, w1};
      return bits;
    }
    if (w0 < c.From) {
      std::fill(bits + w0, bits + c.From, 0);
      c.From = w0;
    }
    if (w1 > c.To) {
      std::fill(bits + c.To, bits + w1, 0);
      c.To = w1;
    }
    return bits;
  }
  QPoint MinP() const { return {FMinX, FMinY}; }
  QPoint MaxP() const { return {FMaxX, FMaxY}; }

 private:
  const uchar* FBits;
  qsizetype FBpl;
  int FW, FH;
  std::uint64_t* FTaken;
  std::size_t FWpr;
  struct TCleared {
    std::uint32_t From = 0, To = 0;  // words [From, To) of a row are cleared
  };
  std::vector<TCleared> FCleared;
  std::uint8_t FNear[256];  // bit 0 blue, 1 green, 2 red within tolerance
  TSpanStack FPending;
#ifdef __SSE2__
  __m128i FLo, FHi;
#endif
  long long FCount = 0;
  int FMinX, FMinY, FMaxX = 0, FMaxY = 0;

  const QRgb* Row(int Y) const { return reinterpret_cast<const QRgb*>(FBits + static_cast<qsizetype>(Y) * FBpl); }
  std::uint64_t* TakenRow(int Y) const { return FTaken + static_cast<std::size_t>(Y) * FWpr; }
  bool Near(QRgb P) const {
    return (FNear[P & 0xFF] & (FNear[(P >> 8) & 0xFF] >> 1) & (FNear[(P >> 16) & 0xFF] >> 2) & 1) != 0;
  }

  // First X' in [X, End) whose mark equals Want (1 taken); End when none.
  template <bool Want>
  static int NextWith(const std::uint64_t* Bits, int X, int End) {
    while (X < End) {
      std::uint64_t w = Bits[X >> 6];
      if constexpr (!Want) w = ~w;
      w &= ~std::uint64_t{0} << (X & 63);
      if (w != 0) return std::min(End, (X & ~63) + std::countr_zero(w));
      X = (X & ~63) + 64;
    }
    return End;
  }
  static int NextUntaken(const std::uint64_t* Bits, int X, int End) { return NextWith<false>(Bits, X, End); }

  static void SetRun(std::uint64_t* Bits, int L, int R) {  // inclusive
    const int wl = L >> 6, wr = R >> 6;
    const std::uint64_t first = ~std::uint64_t{0} << (L & 63);
    const std::uint64_t last = ~std::uint64_t{0} >> (63 - (R & 63));
    if (wl == wr) {
      Bits[wl] |= first & last;
      return;
    }
    Bits[wl] |= first;
    std::fill(Bits + wl + 1, Bits + wr, ~std::uint64_t{0});
    Bits[wr] |= last;
  }

  // The last near pixel of the run that starts at the near pixel X.
  int RunEnd(const QRgb* Px, int X) const {
    int e = X + 1;
    // One pixel first: thin runs end there, without touching the next bytes.
    if (e == FW || !Near(Px[e])) return X;
#ifdef __SSE2__
    while (e + 8 <= FW) {
      const unsigned near = NearMask8(Px + e);
      if (near != 0xFFFF) return e + std::countr_one(near) / 2 - 1;
      e += 8;
    }
#endif
    while (e < FW && Near(Px[e])) ++e;
    return e - 1;
  }

  // The first near pixel of the run that ends at the near pixel X.
  int RunStart(const QRgb* Px, int X) const {
    int s = X;
    if (s == 0 || !Near(Px[s - 1])) return X;
#ifdef __SSE2__
    while (s >= 8) {
      const unsigned near = NearMask8(Px + s - 8);
      if (near != 0xFFFF) return s - std::countl_one(near << 16) / 2;
      s -= 8;
    }
#endif
    while (s > 0 && Near(Px[s - 1])) --s;
    return s;
  }

  // The first near pixel in [X, End); End when none.
  int NextNear(const QRgb* Px, int X, int End) const {
#ifdef __SSE2__
    while (X + 8 <= End) {
      const unsigned near = NearMask8(Px + X);
      if (near != 0) return X + std::countr_zero(near) / 2;
      X += 8;
    }
#endif
    while (X < End && !Near(Px[X])) ++X;
    return X;
  }

#ifdef __SSE2__
  // Two bits per pixel for eight pixels, both set where the pixel is near.
  unsigned NearMask8(const QRgb* P) const {
    const __m128i zero = _mm_setzero_si128();
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P + 4));
    const __m128i oa = _mm_or_si128(_mm_subs_epu8(a, FHi), _mm_subs_epu8(FLo, a));
    const __m128i ob = _mm_or_si128(_mm_subs_epu8(b, FHi), _mm_subs_epu8(FLo, b));
    return static_cast<unsigned>(
        _mm_movemask_epi8(_mm_packs_epi32(_mm_cmpeq_epi32(oa, zero), _mm_cmpeq_epi32(ob, zero))));
  }
#endif

  // Takes every run of row Y that touches columns Left..Right and queues it.
  [[gnu::always_inline]] inline void ScanRow(int Y, int Left, int Right) {
    const QRgb* px = Row(Y);
    std::uint64_t* bits = Reach(Y, Left, Right);
    int x = Left;
    while ((x = NextUntaken(bits, x, Right + 1)) <= Right) {
      if (!Near(px[x])) {
        x = NextNear(px, x + 1, Right + 1);
        continue;
      }
      // A run of near pixels is taken whole by the first span that reaches
      // it, so no taken pixel can lie inside it: it ends at far pixels. Only
      // the first pixel looked at can have near pixels on its left; any
      // other has a far one there.
      const int l = x == Left ? RunStart(px, x) : x;
      const int r = RunEnd(px, x);
      Reach(Y, l, r);
      SetRun(bits, l, r);
      FMinY = std::min(FMinY, Y);
      FMaxY = std::max(FMaxY, Y);
      FPending.Push({Y, l, r});
      x = r + 2;  // the pixel after the run is far or beyond the row
    }
  }
};

// Bits [From, From + N) of a row of 64-bit words into 32-bit words starting
// at bit 0 of Dest, the bits after N cleared up to the word's end. Reads only
// the words that hold those bits.
void CopyBits(const std::uint64_t* Src, std::size_t From, std::uint32_t* Dest, std::size_t N) {
  for (std::size_t k = 0; k * 32 < N; ++k) {
    const std::size_t bit = From + k * 32, w = bit >> 6, s = bit & 63;
    std::uint64_t v = Src[w] >> s;
    if (s > 32 && s + std::min<std::size_t>(32, N - k * 32) > 64) v |= Src[w + 1] << (64 - s);
    std::uint32_t d = static_cast<std::uint32_t>(v);
    const std::size_t left = N - k * 32;
    if (left < 32) d &= (std::uint32_t{1} << left) - 1;
    Dest[k] = d;
  }
}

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

  // An inverse fill's marks become its picture-sized mask: cleared whole.
  TBitRows taken;
  if (!taken.Allocate(w, h, Inverse)) return false;
  TFiller filler(Picture, SeedColor, Tolerance, taken.Words, taken.WordsPerRow, Inverse);
  // The seed is taken only when a neighbour within tolerance reaches it.
  if (X + 1 < w) filler.TakeFrom(X + 1, Y);
  if (X > 0) filler.TakeFrom(X - 1, Y);
  if (Y + 1 < h) filler.TakeFrom(X, Y + 1);
  if (Y > 0) filler.TakeFrom(X, Y - 1);
  filler.Summarize();
  if (filler.Count() == 0) return false;

  QImage result;
  if (Inverse) {
    // The marks are the mask: taken pixels show colour 1, transparent.
    const qsizetype bpl = static_cast<qsizetype>(taken.WordsPerRow * 8);
    std::uint64_t* words = taken.Words;
    result = QImage(reinterpret_cast<uchar*>(words), w, h, bpl, QImage::Format_MonoLSB, std::free, words);
    if (result.isNull()) return false;
    taken.Release();
    result.setColorTable({FillColor, 0u});
  } else {
    const QPoint lo = filler.MinP(), hi = filler.MaxP();
    result = QImage(hi.x() - lo.x() + 1, hi.y() - lo.y() + 1, QImage::Format_MonoLSB);
    if (result.isNull()) return false;
    result.setColorTable({0u, FillColor});
    const std::size_t n = static_cast<std::size_t>(result.width());
    for (int my = 0; my < result.height(); ++my)
      CopyBits(filler.Reach(my + lo.y(), lo.x(), hi.x()), static_cast<std::size_t>(lo.x()),
               reinterpret_cast<std::uint32_t*>(result.scanLine(my)), n);
  }
  Mask = std::move(result);
  MaxP = filler.MaxP();
  MinP = Inverse ? QPoint(0, 0) : filler.MinP();
  const long long n = Inverse ? static_cast<long long>(w) * h - filler.Count() : filler.Count();
  Count = static_cast<int>(n);
  return true;
}

}  // namespace MagicWand
