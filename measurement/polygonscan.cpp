#include "polygonscan.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <utility>
#include <vector>

// The counts must equal what the raster painter leaves in a bitmap, pixel for
// pixel, so both halves repeat its integer arithmetic step by step: the fill
// samples pixel centres in 16.16 fixed point with a truncated slope, and the
// one-pixel pen is a stepping line drawer whose joins add or drop a pixel
// depending on the line before. Exact rational geometry would differ on
// near-ties along long edges.

namespace {

// ---- the fill ----

// A non-horizontal edge over the rows Top..Bottom; X is the 16.16 crossing
// (plus half a pixel) at the current row, advanced by Slope per row.
struct TEdge {
  int Top, Bottom;
  std::int64_t X, Slope;
  int Winding;
};

// The painter's double-to-16.16 conversion truncates (in 64 bits: an edge
// may run more than 2^15 pixels per row).
std::int64_t ToFixed(double V) { return static_cast<std::int64_t>(V * 65536.0); }

TEdge MakeEdge(QPoint A, QPoint B) {
  int winding = 1;
  if (A.y() > B.y()) {
    std::swap(A, B);
    winding = -1;
  }
  // Rows whose centre lies in [A.y, B.y); the crossing at the first one.
  TEdge e{A.y(), B.y() - 1, 0x8000 + std::int64_t{A.x()} * 65536, 0, winding};
  if (A.x() != B.x()) {
    e.Slope = ToFixed(static_cast<double>(B.x() - A.x()) / static_cast<double>(B.y() - A.y()));
    e.X += (e.Slope * 0x8000) >> 16;
  }
  return e;
}

// ---- the outline ----

// A pen line as pixels: along its major axis (y when YMajor) from S to E
// (exclusive, at least one pixel), the minor coordinate of pixel k being
// (M + (k - S) * Inc) >> 16.
struct TStroke {
  bool YMajor;
  int S, E;
  std::int64_t M, Inc;
  int Top, Bottom;  // its rows
  std::int64_t Minor(int K) const { return (M + (K - S) * Inc) >> 16; }
};

enum : int { kTopToBottom = 1, kLeftToRight = 4, kVerticalMask = 3, kHorizontalMask = 12 };
enum : int { kCapBegin = 1, kCapEnd = 2 };

// The line drawer's state carried from one line to the next: the last pixel
// drawn, the direction and whether the line was nearly axis-aligned.
struct TPen {
  std::int64_t LastX = INT_MIN, LastY = INT_MIN;
  int LastDir = 0;
  bool LastAxisAligned = false;
  std::vector<TStroke>* Out = nullptr;

  // The line A-B. Only == false replays the line to learn where it ends (for
  // the line that closes the polygon, before its first line is drawn).
  void Line(QPoint A, QPoint B, bool Draw) {
    if (!Draw) {
      LastDir = 0;
      LastX = LastY = INT_MIN;
    }
    const bool yMajor = std::abs(std::int64_t{B.x()} - A.x()) < std::abs(std::int64_t{B.y()} - A.y());
    // Major and minor coordinates in 26.6 fixed point.
    std::int64_t j1 = std::int64_t{yMajor ? A.y() : A.x()} * 64, n1 = std::int64_t{yMajor ? A.x() : A.y()} * 64;
    std::int64_t j2 = std::int64_t{yMajor ? B.y() : B.x()} * 64, n2 = std::int64_t{yMajor ? B.x() : B.y()} * 64;
    if (j1 == j2) return;  // a point: nothing drawn
    const bool swapped = j1 > j2;
    if (swapped) {
      std::swap(j1, j2);
      std::swap(n1, n2);
    }
    // Truncated towards zero; in 32 bits where they suffice (a faster division).
    const std::int64_t inc = std::abs(n2 - n1) <= 0x7fff && j2 - j1 <= INT32_MAX
                                 ? static_cast<std::int32_t>(n2 - n1) * 65536 / static_cast<std::int32_t>(j2 - j1)
                                 : (n2 - n1) * 65536 / (j2 - j1);
    std::int64_t m = n1 * 1024;
    const int dir = (yMajor ? kTopToBottom : kLeftToRight) << (swapped ? 1 : 0);
    const std::int64_t lastMajor = yMajor ? LastY : LastX;
    int caps = 0;
    // A line that turns straight back gets a cap on the turning end.
    if (Draw && (LastDir ^ (yMajor ? kVerticalMask : kHorizontalMask)) == dir) caps = swapped ? kCapEnd : kCapBegin;
    if (caps & kCapBegin) {
      j1 -= 32;
      m -= inc >> 1;
    }
    if (caps & kCapEnd) j2 += 32;
    std::int64_t s = (j1 + 32) >> 6, e = (j2 + 32) >> 6;
    if ((caps & kCapBegin) && lastMajor == s + 1) ++s;
    if (s == e) return;
    m += ((s * 64) + (inc > 0 ? 32 : 0) - j1) * inc >> 6;

    // First and last pixel in drawing order, as (major, minor).
    std::int64_t fj = s, fn = m >> 16, lj = e - 1, ln = (m + (e - s - 1) * inc) >> 16;
    if (swapped) {
      std::swap(fj, lj);
      std::swap(fn, ln);
    }
    const bool axisAligned = std::abs(inc) < (1 << 14);
    if (Draw && LastX > INT_MIN) {
      const std::int64_t lastMinor = yMajor ? LastX : LastY;
      const std::int64_t dMajor = std::abs(lastMajor - fj), dMinor = std::abs(lastMinor - fn);
      if (dMajor == 0 && dMinor == 0) {
        // The join pixel is drawn once.
        if (swapped) {
          --e;
        } else {
          ++s;
          m += inc;
        }
      } else if (LastDir != dir &&
                 ((axisAligned && LastAxisAligned && dMajor != 0 && dMinor != 0) || dMajor > 1 || dMinor > 1)) {
        // A gap at the join: one more pixel.
        if (swapped) {
          ++e;
        } else {
          --s;
          m -= inc;
        }
      } else if (LastDir == dir && (yMajor ? dMinor <= 1 && dMajor > 1 : dMajor <= 1 && dMinor > 1)) {
        m += inc >> 1;
        ln = swapped ? m >> 16 : (m + (e - s - 1) * inc) >> 16;
      }
    }
    LastDir = dir;
    LastAxisAligned = axisAligned;
    LastX = yMajor ? ln : lj;
    LastY = yMajor ? lj : ln;
    if (!Draw) return;
    TStroke st{yMajor, static_cast<int>(s), static_cast<int>(std::max(e, s + 1)), m, inc, 0, 0};
    if (yMajor) {
      st.Top = st.S;
      st.Bottom = st.E - 1;
    } else {
      const std::int64_t a = st.Minor(st.S), b = st.Minor(st.E - 1);
      st.Top = static_cast<int>(std::min(a, b));
      st.Bottom = static_cast<int>(std::max(a, b));
    }
    Out->push_back(st);
  }
};

std::vector<TStroke> OutlineStrokes(const QPoint* P, std::size_t N) {
  std::vector<TStroke> out;
  out.reserve(N + 1);
  TPen pen;
  pen.Out = &out;
  // The drawer starts from where the closing line would leave it, so that
  // the first join is treated like every other.
  const QPoint closingFrom = N >= 2 && P[0] == P[N - 1] ? P[N - 2] : P[N - 1];
  pen.Line(closingFrom, P[0], false);
  QPoint from = P[0];
  for (std::size_t i = 1; i < N; ++i) {
    pen.Line(from, P[i], true);
    from = P[i];
  }
  pen.Line(from, P[0], true);
  return out;
}

// Indices of Items grouped by their Top row (a counting sort): row Y's are
// Order[Y == 0 ? 0 : End[Y - 1]] up to Order[End[Y]] (exclusive).
template <class T>
void ByTopRow(const std::vector<T>& Items, int H, std::vector<int>& End, std::vector<int>& Order) {
  const auto row = [H](const T& It) { return static_cast<std::size_t>(std::clamp(It.Top, 0, H)); };
  End.assign(static_cast<std::size_t>(H) + 1, 0);
  for (const T& it : Items) ++End[row(it)];
  int sum = 0;
  for (int& e : End) sum += std::exchange(e, sum);  // now each row's first slot
  Order.resize(Items.size());
  for (std::size_t i = 0; i < Items.size(); ++i)
    Order[static_cast<std::size_t>(End[row(Items[i])]++)] = static_cast<int>(i);
}

// Set bits of a word, inline: without a target that has the instruction,
// std::popcount is a library call per word.
inline std::int64_t BitCount(std::uint64_t V) {
  V -= (V >> 1) & 0x5555555555555555ULL;
  V = (V & 0x3333333333333333ULL) + ((V >> 2) & 0x3333333333333333ULL);
  V = (V + (V >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
  return static_cast<std::int64_t>((V * 0x0101010101010101ULL) >> 56);
}

// One row of bits: the pixels of the current row covered so far.
class TRowBits {
 public:
  explicit TRowBits(int W) : FW(W), FWords(static_cast<std::size_t>(W) / 64 + 1, 0) {}

  // Columns [L, R) clipped to the row.
  void Set(std::int64_t L, std::int64_t R) {
    L = std::max<std::int64_t>(L, 0);
    R = std::min<std::int64_t>(R, FW);
    if (L >= R) return;
    const std::size_t wl = static_cast<std::size_t>(L) >> 6, wr = static_cast<std::size_t>(R - 1) >> 6;
    const std::uint64_t first = ~std::uint64_t{0} << (L & 63);
    const std::uint64_t last = ~std::uint64_t{0} >> (63 - ((R - 1) & 63));
    FLo = std::min(FLo, wl);
    FHi = std::max(FHi, wr);
    if (wl == wr) {
      FWords[wl] |= first & last;
      return;
    }
    FWords[wl] |= first;
    std::fill(FWords.begin() + static_cast<std::ptrdiff_t>(wl) + 1, FWords.begin() + static_cast<std::ptrdiff_t>(wr),
              ~std::uint64_t{0});
    FWords[wr] |= last;
  }
  // Column X, which lies in the row; Touch must cover it before Take.
  void SetInside(std::int64_t X) { FWords[static_cast<std::size_t>(X) >> 6] |= std::uint64_t{1} << (X & 63); }
  bool Inside(std::int64_t X) const { return static_cast<std::uint64_t>(X) < static_cast<std::uint64_t>(FW); }
  void Touch(std::int64_t L, std::int64_t R) {  // columns [L, R] inside the row
    FLo = std::min(FLo, static_cast<std::size_t>(L) >> 6);
    FHi = std::max(FHi, static_cast<std::size_t>(R) >> 6);
  }

  // The covered pixels of the row; the row is cleared for the next.
  std::int64_t Take() {
    std::int64_t n = 0;
    for (std::size_t k = FLo; k <= FHi && k < FWords.size(); ++k) {
      n += BitCount(FWords[k]);
      FWords[k] = 0;
    }
    FLo = SIZE_MAX;
    FHi = 0;
    return n;
  }

 private:
  std::int64_t FW;
  std::vector<std::uint64_t> FWords;
  std::size_t FLo = SIZE_MAX, FHi = 0;
};

// An edge crossing the current row, kept small: the sweep walks the active
// edges several times per row.
struct TActiveEdge {
  std::int64_t X, Slope;
  std::int32_t Bottom;
  std::int32_t Winding;
};

// A line of the outline along y, at its current row.
struct TActiveSteep {
  std::int64_t X;
  std::int32_t Inc, Bottom;
};

// A line along x, with the next column to draw.
struct TActiveFlat {
  const TStroke* S;
  int Next;
};

}  // namespace

std::int64_t ScanPolygonArea(const QPoint* P, std::size_t N, int W, int H) {
  if (N == 0 || W <= 0 || H <= 0) return 0;
  std::vector<TEdge> edges;
  edges.reserve(N);
  for (std::size_t i = 0; i < N; ++i) {
    const QPoint a = P[i], b = P[(i + 1) % N];
    if (a.y() != b.y()) edges.push_back(MakeEdge(a, b));
  }
  const std::vector<TStroke> strokes = OutlineStrokes(P, N);

  std::vector<int> edgeEnd, edgeOrder, strokeEnd, strokeOrder;
  ByTopRow(edges, H, edgeEnd, edgeOrder);
  ByTopRow(strokes, H, strokeEnd, strokeOrder);
  const auto first = [](const std::vector<int>& End, int Y) {
    return Y == 0 ? 0 : End[static_cast<std::size_t>(Y) - 1];
  };

  // Active edges stay sorted by their crossing from row to row; the order
  // changes only where edges cross, so an insertion sort costs little, and
  // the edges starting on a row are sorted apart and merged in.
  std::vector<TActiveEdge> active, starting, merged;
  const auto byX = [](const TActiveEdge& A, const TActiveEdge& B) { return A.X < B.X; };
  std::vector<TActiveSteep> steep;
  std::vector<TActiveFlat> flat;
  TRowBits row(W);
  std::int64_t count = 0;
  for (int y = 0; y < H; ++y) {
    // The fill: advance, drop the finished edges and restore the order.
    std::size_t n = 0;
    for (std::size_t i = 0; i < active.size(); ++i) {
      TActiveEdge e = active[i];
      if (e.Bottom < y) continue;
      e.X += e.Slope;
      std::size_t j = n++;
      for (; j > 0 && active[j - 1].X > e.X; --j) active[j] = active[j - 1];
      active[j] = e;
    }
    active.resize(n);
    const int from = first(edgeEnd, y), to = edgeEnd[static_cast<std::size_t>(y)];
    if (from < to) {
      starting.clear();
      for (int k = from; k < to; ++k) {
        const TEdge& e = edges[static_cast<std::size_t>(edgeOrder[static_cast<std::size_t>(k)])];
        if (e.Bottom >= y) starting.push_back({e.X, e.Slope, e.Bottom, e.Winding});
      }
      std::sort(starting.begin(), starting.end(), byX);
      merged.resize(active.size() + starting.size());
      std::merge(active.begin(), active.end(), starting.begin(), starting.end(), merged.begin(), byX);
      active.swap(merged);
    }
    int winding = 0;
    for (std::size_t i = 0; i + 1 < active.size(); ++i) {
      winding += active[i].Winding;
      if (winding != 0) row.Set(active[i].X >> 16, active[i + 1].X >> 16);
    }

    // The outline.
    for (int k = first(strokeEnd, y); k < strokeEnd[static_cast<std::size_t>(y)]; ++k) {
      const TStroke& s = strokes[static_cast<std::size_t>(strokeOrder[static_cast<std::size_t>(k)])];
      if (s.Bottom < y) continue;
      if (s.YMajor)
        steep.push_back({s.M, static_cast<std::int32_t>(s.Inc), s.Bottom});
      else
        flat.push_back({&s, s.Inc >= 0 ? s.S : s.E - 1});
    }
    n = 0;
    std::int64_t lo = INT64_MAX, hi = -1;
    for (std::size_t i = 0; i < steep.size(); ++i) {
      TActiveSteep a = steep[i];  // stored back whole: no half-updated entry to reload
      const std::int64_t x = a.X >> 16;
      if (row.Inside(x)) {
        row.SetInside(x);
        lo = std::min(lo, x);
        hi = std::max(hi, x);
      }
      a.X += a.Inc;
      if (a.Bottom > y) steep[n++] = a;
    }
    if (hi >= 0) row.Touch(lo, hi);
    steep.resize(n);
    n = 0;
    for (TActiveFlat& a : flat) {
      // The row's pixels are a run of columns, walked from the end where the
      // line's rows start.
      const TStroke& s = *a.S;
      if (s.Inc >= 0) {
        const int start = a.Next;
        while (a.Next < s.E && s.Minor(a.Next) == y) ++a.Next;
        row.Set(start, a.Next);
      } else {
        const int end = a.Next;
        while (a.Next >= s.S && s.Minor(a.Next) == y) --a.Next;
        row.Set(std::int64_t{a.Next} + 1, std::int64_t{end} + 1);
      }
      if (s.Bottom > y) flat[n++] = a;
    }
    flat.resize(n);
    count += row.Take();
  }
  return count;
}
