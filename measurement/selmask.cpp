/*
 * Implements the selection-mask operations for two storage forms: a 1-bit MonoLSB image whose
 * two-entry colour table gives every pixel's value, and a 32-bit ARGB image. Bit helpers (NextBit,
 * LastBit, SetBits, CountOnes) work on a row's 32-bit words, reached through Bits, with column x
 * at bit x & 31 of word x >> 5. This lets counting, bounding boxes and run copying on a 1-bit mask
 * skip pixel-by-pixel work. ForSelectedRuns reads runs of one selected value from either form.
 * TMaskRunWriter writes such runs after PrepareMaskValue has made the mask able to hold the value,
 * widening it to ARGB32 when a third value would be needed.
 */
#include "selmask.h"

#include "maskbits.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <optional>

namespace {

// First X' in [X, End) whose bit equals Want; End when none.
int NextBit(const std::uint32_t* W, int X, int End, bool Want) {
  // Word by word: inverting the word when Want is false lets the same countr_zero search find
  // clear bits. Example: X = 37, Want true, bit 10 of word 1 set: bits below 5 are masked off,
  // countr_zero gives 10, result 32 + 10 = 42.
  while (X < End) {
    std::uint32_t w = Want ? W[X >> 5] : ~W[X >> 5];
    // Drops the columns before X in the first word; every later word is entered word-aligned, so
    // the shift is then 0.
    w &= ~std::uint32_t{0} << (X & 31);
    // Padding bits past End in the last word may be set, so a hit beyond End is reported as End,
    // meaning none.
    if (w != 0) return std::min(End, (X & ~31) + std::countr_zero(w));
    X = (X & ~31) + 32;
  }
  return End;
}

// Last X' in [0, End) whose bit equals Want; -1 when none.
int LastBit(const std::uint32_t* W, int End, bool Want) {
  // Starts at the word holding column End - 1; End 0 gives k = -1, so nothing is scanned and -1 is
  // returned.
  for (int k = (End - 1) >> 5; k >= 0; --k) {
    std::uint32_t w = Want ? W[k] : ~W[k];
    // Keeps only columns below End in the top word: End = 40, k = 1 gives valid 8, bits 0..7.
    // Without it, inverted padding bits would count as matches when Want is false.
    const int valid = std::min(32, End - k * 32);
    if (valid < 32) w &= (std::uint32_t{1} << valid) - 1;
    if (w != 0) return k * 32 + 31 - std::countl_zero(w);
  }
  return -1;
}

// Example L = 3, R = 40: first keeps bits 3..31 of word 0, last is ~0 >> 23, bits 0..8 of word 1.
// Needs L <= R, both inside the row.
void SetBits(std::uint32_t* W, int L, int R, bool V) {  // inclusive
  const int wl = L >> 5, wr = R >> 5;
  const std::uint32_t first = ~std::uint32_t{0} << (L & 31), last = ~std::uint32_t{0} >> (31 - (R & 31));
  auto apply = [&](int i, std::uint32_t m) { W[i] = V ? (W[i] | m) : (W[i] & ~m); };
  if (wl == wr) {
    apply(wl, first & last);
    return;
  }
  apply(wl, first);
  // Words strictly between the end words are set or cleared whole.
  std::fill(W + wl + 1, W + wr, V ? ~std::uint32_t{0} : 0u);
  apply(wr, last);
}

// Counts set bits among the width columns only; padding bits in the last partial word are masked
// out. When the width is a multiple of 32 there is no partial word to read.
long long CountOnes(const QImage& M) {
  long long n = 0;
  const int w = M.width(), full = w / 32, rest = w % 32;
  for (int y = 0; y < M.height(); ++y) {
    const std::uint32_t* b = Bits(M, y);
    for (int k = 0; k < full; ++k) n += std::popcount(b[k]);
    if (rest) n += std::popcount(b[full] & ((std::uint32_t{1} << rest) - 1));
  }
  return n;
}

// Only alpha decides; the colour channels of a transparent pixel never make it selected.
bool Selected(QRgb P) { return qAlpha(P) != 0; }

// Calls Run(X0, X1, Value) for every run of equal selected pixels of row Y
// of Mask within columns [From, To).
template <typename F>
void ForSelectedRuns(const QImage& Mask, int Y, int From, int To, F&& Run) {
  // One pass per selected table entry, so all runs of bit 0 come before those of bit 1 and runs
  // are not reported in column order. When both entries are selected, the two passes report their
  // runs separately.
  if (IsMono(Mask)) {
    const std::uint32_t* b = Bits(Mask, Y);
    for (int bit = 0; bit < 2; ++bit) {
      const QRgb v = Mask.color(bit);
      if (!Selected(v)) continue;
      int x = From;
      while ((x = NextBit(b, x, To, bit == 1)) < To) {
        // e is the first column after x whose bit differs (or To), so the run is x..e-1.
        const int e = NextBit(b, x + 1, To, bit != 1);
        Run(x, e - 1, v);
        x = e;
      }
    }
    return;
  }
  // A run extends only while the exact pixel value repeats, so adjacent selected pixels of
  // different values give separate runs.
  const QRgb* p = reinterpret_cast<const QRgb*>(Mask.constScanLine(Y));
  int x = From;
  while (x < To) {
    if (!Selected(p[x])) {
      ++x;
      continue;
    }
    int e = x + 1;
    while (e < To && p[e] == p[x]) ++e;
    Run(x, e - 1, p[x]);
    x = e;
  }
}

// Gets Mask ready for runs of Value: afterwards a run of Value is a run of
// bits, or the mask has become 32-bit. False for a null mask.
bool PrepareMaskValue(QImage& Mask, QRgb Value) {
  if (Mask.isNull()) return false;
  if (!IsMono(Mask)) {
    // Other 32-bit or odd formats are converted so that a writer can store QRgb values into each
    // row.
    if (Mask.format() != QImage::Format_ARGB32) Mask = MaskToArgb(Mask);
    return true;
  }
  if (Mask.color(0) == Value || Mask.color(1) == Value) return true;
  // A third value fits only where one of the two is unused.
  if (Mask.color(0) == Mask.color(1)) {
    Mask.fill(0);  // every pixel already has colour 0's value
    Mask.setColor(1, Value);
    return true;
  }
  // Otherwise an entry is free only if no pixel uses it: no ones frees entry 1, all ones frees
  // entry 0. When both are used, the mask is widened to hold a third value.
  const long long ones = CountOnes(Mask);
  if (ones == 0) {
    Mask.setColor(1, Value);
  } else if (ones == static_cast<long long>(Mask.width()) * Mask.height()) {
    Mask.setColor(0, Value);
  } else {
    Mask = Mask.convertToFormat(QImage::Format_ARGB32);
  }
  return true;
}

}  // namespace

QRgb MaskPixel(TColor C, int Alpha) {
  // Red comes from C's lowest byte, green from the next, blue from the third; higher bits are
  // ignored. Alpha 300 becomes 255 and -5 becomes 0.
  const int a = std::clamp(Alpha, 0, 255);
  return qRgba(static_cast<int>(C & 0xFF), static_cast<int>((C >> 8) & 0xFF), static_cast<int>((C >> 16) & 0xFF), a);
}

// Example: qRgba(255, 0, 0, 0) and 0 are the same pixel, both being unselected.
bool SamePixel(QRgb A, QRgb B) { return (qAlpha(A) == 0 && qAlpha(B) == 0) || A == B; }

QImage EmptyMask() { return BlankMask(1, 1); }

QImage BlankMask(int Width, int Height) {
  if (Width <= 0 || Height <= 0) return {};
  QImage m(Width, Height, QImage::Format_MonoLSB);
  // An allocation that fails gives a null image, which is returned as it is.
  if (m.isNull()) return m;
  // Both entries are transparent, so every pixel is unselected whatever its bit; fill(0) also
  // clears the uninitialised bits.
  m.setColorTable({0u, 0u});
  m.fill(0);
  return m;
}

QImage CompactMask(const QImage& Mask) {
  // A 1-bit mask is already compact and is handed back unchanged.
  if (Mask.isNull() || IsMono(Mask)) return Mask;
  const QImage a = MaskToArgb(Mask);
  if (a.isNull()) return a;
  // At most two values fit in a 1-bit mask; the transparent one goes first.
  QRgb v[2] = {0, 0};
  int n = 0;
  // Gathers up to two distinct values in scan order; meeting a third means the mask cannot be
  // 1-bit, and the ARGB form is returned.
  for (int y = 0; y < a.height(); ++y) {
    const QRgb* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    for (int x = 0; x < a.width(); ++x) {
      if ((n > 0 && p[x] == v[0]) || (n > 1 && p[x] == v[1])) continue;
      if (n == 2) return a;
      v[n++] = p[x];
    }
  }
  // Value 0 (transparent black) goes to entry 0, e.g. {red, 0} becomes {0, red}, so a cleared bit
  // is the unselected pixel.
  if (n == 2 && v[1] == 0) std::swap(v[0], v[1]);
  // A single value fills both entries; no bit is then set below, since every pixel equals v[0].
  if (n == 1) v[1] = v[0];
  QImage m(a.width(), a.height(), QImage::Format_MonoLSB);
  // If the 1-bit image cannot be made, the ARGB form still holds the same pixels.
  if (m.isNull()) return a;
  m.setColorTable({v[0], v[1]});
  m.fill(0);
  for (int y = 0; y < a.height(); ++y) {
    const QRgb* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    std::uint32_t* b = Bits(m, y);
    for (int x = 0; x < a.width(); ++x)
      if (p[x] != v[0]) b[x >> 5] |= std::uint32_t{1} << (x & 31);
  }
  return m;
}

QImage MaskToArgb(const QImage& Mask) {
  // Already ARGB32 or null: the same image is returned, with no conversion.
  if (Mask.isNull() || Mask.format() == QImage::Format_ARGB32) return Mask;
  return Mask.convertToFormat(QImage::Format_ARGB32);
}

void ChangeColor(QImage& Bmp, QRgb C) {
  if (Bmp.isNull()) return;
  // Only the selected table entries change, so unselected pixels keep their entry. A C with alpha
  // 0 makes those pixels unselected.
  if (IsMono(Bmp)) {
    for (int i = 0; i < 2; ++i)
      if (Selected(Bmp.color(i))) Bmp.setColor(i, C);
    return;
  }
  if (Bmp.format() != QImage::Format_ARGB32) Bmp = MaskToArgb(Bmp);
  for (int y = 0; y < Bmp.height(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(Bmp.scanLine(y));
    for (int x = 0; x < Bmp.width(); ++x)
      if (Selected(line[x])) line[x] = C;
  }
}

int CountSelected(const QImage& Bmp) {
  if (Bmp.isNull()) return 0;
  if (IsMono(Bmp)) {
    const bool sel0 = Selected(Bmp.color(0)), sel1 = Selected(Bmp.color(1));
    if (!sel0 && !sel1) return 0;
    // Set bits take entry 1, cleared bits entry 0. Example: 10x10 mask, 30 ones, only entry 0
    // selected: 100 - 30 = 70.
    const long long ones = CountOnes(Bmp), all = static_cast<long long>(Bmp.width()) * Bmp.height();
    return static_cast<int>((sel1 ? ones : 0) + (sel0 ? all - ones : 0));
  }
  const QImage a = MaskToArgb(Bmp);
  int n = 0;
  for (int y = 0; y < a.height(); ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    for (int x = 0; x < a.width(); ++x) n += Selected(line[x]);
  }
  return n;
}

bool SelectedBox(const QImage& Bmp, QRect& Box) {
  if (Bmp.isNull()) return false;
  const int w = Bmp.width();
  int minX = w, minY = Bmp.height(), maxX = -1, maxY = -1;
  // Skips rows without a hit: the ARGB scan gives -1 and NextBit gives w. maxY = y holds because
  // rows are visited in increasing order.
  auto take = [&](int y, int first, int last) {
    if (first < 0 || first >= w) return;
    minX = std::min(minX, first);
    maxX = std::max(maxX, last);
    minY = std::min(minY, y);
    maxY = y;
  };
  if (IsMono(Bmp)) {
    const bool sel0 = Selected(Bmp.color(0)), sel1 = Selected(Bmp.color(1));
    // Both entries selected: every pixel is selected.
    if (sel0 && sel1) {
      Box = Bmp.rect();
      return true;
    }
    if (!sel0 && !sel1) return false;
    for (int y = 0; y < Bmp.height(); ++y) {
      const std::uint32_t* b = Bits(Bmp, y);
      // With exactly one entry selected, looks for bits equal to sel1: 1 when entry 1 is selected,
      // 0 when entry 0 is.
      take(y, NextBit(b, 0, w, sel1), LastBit(b, w, sel1));
    }
  } else {
    const QImage a = MaskToArgb(Bmp);
    for (int y = 0; y < a.height(); ++y) {
      const QRgb* line = reinterpret_cast<const QRgb*>(a.constScanLine(y));
      int first = -1, last = -1;
      for (int x = 0; x < w; ++x)
        if (Selected(line[x])) {
          if (first < 0) first = x;
          last = x;
        }
      take(y, first, last);
    }
  }
  if (maxX < 0) return false;
  // The two-point QRect is inclusive, so maxX and maxY are the last selected column and row.
  Box = QRect(QPoint(minX, minY), QPoint(maxX, maxY));
  return true;
}

TMaskRunWriter::TMaskRunWriter(QImage& Mask, QRgb Value) : FValue(Value) {
  // PrepareMaskValue may replace Mask by a converted image, so its layout and bits are read only
  // afterwards. A null mask leaves FBits null and Run does nothing.
  if (!PrepareMaskValue(Mask, Value)) return;
  FMono = IsMono(Mask);
  // FBit is the bit whose table entry holds Value; when entry 1 holds it, bit 1 is used.
  FBit = FMono && Mask.color(1) == Value;
  FBits = Mask.bits();  // detaches once, here
  FBpl = Mask.bytesPerLine();
}

void TMaskRunWriter::Run(int Y, int X0, int X1) {
  if (FBits == nullptr || X0 > X1) return;
  // Y and the columns are not checked here; the caller must clip them to the mask.
  uchar* row = FBits + static_cast<qsizetype>(Y) * FBpl;
  if (FMono)
    SetBits(reinterpret_cast<std::uint32_t*>(row), X0, X1, FBit);
  else
    std::fill(reinterpret_cast<QRgb*>(row) + X0, reinterpret_cast<QRgb*>(row) + X1 + 1, FValue);
}

void CopySelected(const QImage& Source, QImage& Dest, long long X0, long long Y0) {
  if (Source.isNull() || Dest.isNull()) return;
  // Source column x lands on Dest column x + X0. Example: X0 = -5, Source width 20, Dest width 10:
  // x0 = 5, x1 = min(20, 15) = 15, so source 5..14 goes to Dest 0..9. Rows are clipped the same
  // way.
  const long long y0 = std::max(0LL, -Y0), y1 = std::min<long long>(Source.height(), Dest.height() - Y0);
  const long long x0 = std::max(0LL, -X0), x1 = std::min<long long>(Source.width(), Dest.width() - X0);
  if (x0 >= x1) return;
  // One writer per value in turn (a new one may widen Dest to 32 bits).
  std::optional<TMaskRunWriter> writer;
  QRgb value = 0;
  for (long long y = y0; y < y1; ++y)
    ForSelectedRuns(Source, static_cast<int>(y), static_cast<int>(x0), static_cast<int>(x1),
                    [&](int a, int b, QRgb v) {
                      if (!writer || v != value) {
                        writer.emplace(Dest, v);
                        value = v;
                      }
                      writer->Run(static_cast<int>(y + Y0), static_cast<int>(a + X0), static_cast<int>(b + X0));
                    });
}
