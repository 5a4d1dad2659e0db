#include "labels.h"

#include "geometry.h"
#include "imautil.h"
#include "kvoimage.h"
#include "measurevalues.h"
#include "messages.h"

#include <QSize>
#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <memory>
#include <optional>
#include <unordered_map>

void GetLabelNumbers(const std::vector<Tmeasurement>& List, std::uint8_t Numbering, iarray& Numbers,
                     iarray& CounterNumbers, bool NumberHidden) {
  Numbers.assign(List.size(), 0);
  CounterNumbers.assign(List.size(), 0);
  std::array<int, mkBrush + 1> byTool{};
  byTool.fill(1);
  int running = 1;
  std::unordered_map<std::int32_t, int> series;  // counters seen per series
  for (std::size_t i = 0; i < List.size(); ++i) {
    const Tmeasurement& m = List[i];
    if (m.kind == mkCounter) CounterNumbers[i] = ++series[m.x2];
    if (!m.show && !NumberHidden) continue;
    if (Numbering == 1)
      Numbers[i] = running++;
    else if (m.kind >= 1 && m.kind <= mkBrush)
      Numbers[i] = byTool[static_cast<std::size_t>(m.kind)]++;
  }
}

QString GetLabelText(const Tmeasurement& M, int Number, bool ShowLabels, bool ShowValues, std::uint8_t Numbering,
                     long double Conversion) {
  QString prefix;
  // What each kind shows: its length, its area or its angle.
  std::optional<long double> TMeasurementValues::*shown = nullptr;
  QString unit;
  switch (M.kind) {
    case mkLine: prefix = R_LINE; shown = &TMeasurementValues::Length; break;
    case mkAngle: prefix = R_ANGLE; shown = &TMeasurementValues::Angle; unit = R_DEGREE; break;
    case mkPolygon: prefix = R_POL; shown = &TMeasurementValues::Length; break;
    case mkFreeForm: prefix = R_FREEFORM; shown = &TMeasurementValues::Length; break;
    case mkEllipse: prefix = R_ELI; shown = &TMeasurementValues::Area; break;
    case mkArc: prefix = R_ARC; shown = &TMeasurementValues::Angle; unit = R_DEGREE; break;
    case mkMagicWand: prefix = R_WAND; shown = &TMeasurementValues::Area; break;
    case mkBrush: prefix = R_BRUSH; shown = &TMeasurementValues::Area; break;
    case mkCounter: prefix = R_COUNTER; break;  // a counter has no value
    default: return {};
  }
  const bool hasValue = shown != nullptr;
  const auto value = [&] { return NumberText(MeasurementValues(M, Conversion).*shown) + unit; };
  if (ShowLabels) {
    const QString name = (Numbering == 1 ? QString() : prefix) + QString::number(Number);
    return ShowValues && hasValue ? name + QStringLiteral(": ") + value() : name;
  }
  return ShowValues && hasValue ? value() : QString();
}

// ---- label placement ----------------------------------------------------------------

namespace {

// Cells of 256 x 64 pixels: a label, wide and low, mostly takes one or two.
constexpr int kCellShiftX = 8, kCellShiftY = 6;
constexpr std::int64_t kMaxCells = 64;

struct TCellEntry {
  TRect R;
  int I;
};

// A cell of the grid's hash table (open addressing, linear probing) in one
// cache line: its first rectangles inline, the rest in linked chunks, all in
// placement order. A slot of an earlier paint (Gen) counts as free, so a
// paint clears nothing.
struct alignas(64) TCellSlot {
  std::uint64_t Key = 0;
  std::uint32_t Gen = 0;
  int Count = 0;             // rectangles in the cell
  int Head = -1, Tail = -1;  // overflow chunks
  TCellEntry E[2];
};
static_assert(sizeof(TCellSlot) == 64);

struct TCellChunk {
  static constexpr int kSize = 4;
  TCellEntry E[kSize];
  int Count = 0;
  int Next = -1;
};

// An indexed rectangle in the set of those indexed: its hash, then its label.
struct TSeenSlot {
  std::uint32_t Hash = 0;
  int I = -1;  // -1: free
};

std::uint64_t CellKey(std::int64_t Cx, std::int64_t Cy) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(Cx)) << 32) | static_cast<std::uint32_t>(Cy);
}

}  // namespace

// The labels placed so far in the current Paint, in placement order, with
// their index. A new label must move against the first placed label it
// overlaps, so each cell lists its rectangles in placement order and a search
// stops at the first overlap or at the first index past the best found. A
// rectangle equal to one placed before is not indexed: the earlier one
// overlaps whatever it would, so it could never be the first. Piles of equal
// labels thus cost no more than one label each. The index is a few flat
// arrays, read in one round of cache misses per label for the most part (the
// lines are prefetched together): among 200,000 labels, spread over a large
// picture, a label costs a few times what it does among 2,000. Everything is
// in this one struct so that a paint going on from a cached rendering takes
// it over whole.
struct TLabelState {
  tarray Textos;
  int TextosI = 0;
  std::vector<TCellSlot> Slots;  // a power of two in size, at most three quarters used
  std::uint32_t Gen = 1;
  std::size_t Used = 0;
  std::vector<TCellChunk> Chunks;
  std::vector<int> Wide;        // rectangles spanning too many cells to bucket
  std::vector<TSeenSlot> Seen;  // a power of two in size, at most half used
  std::size_t SeenUsed = 0;
};

namespace {

TLabelState Placed;

// Spreads neighbouring keys over the whole table (a splitmix64 finaliser).
std::uint64_t Mix(std::uint64_t H) {
  H = (H ^ (H >> 30)) * 0xBF58476D1CE4E5B9ULL;
  H = (H ^ (H >> 27)) * 0x94D049BB133111EBULL;
  return H ^ (H >> 31);
}

std::uint64_t RectHash(const TRect& R) {
  const auto u = [](std::int32_t V) { return static_cast<std::uint64_t>(static_cast<std::uint32_t>(V)); };
  return Mix((u(R.Left) << 32 | u(R.Top)) ^ Mix(u(R.Right) << 32 | u(R.Bottom)));
}

std::size_t FirstSlot(std::uint64_t Key) { return static_cast<std::size_t>(Mix(Key)) & (Placed.Slots.size() - 1); }

// The slot holding Key, or the free one where it would go.
std::size_t SlotOf(std::uint64_t Key) {
  const std::size_t mask = Placed.Slots.size() - 1;
  std::size_t i = FirstSlot(Key);
  while (Placed.Slots[i].Gen == Placed.Gen && Placed.Slots[i].Key != Key) i = (i + 1) & mask;
  return i;
}

const TCellSlot* FindCell(std::uint64_t Key) {
  const TCellSlot& s = Placed.Slots[SlotOf(Key)];
  return s.Gen == Placed.Gen ? &s : nullptr;
}

TCellSlot& CellFor(std::uint64_t Key) {
  if (4 * (Placed.Used + 1) > 3 * Placed.Slots.size()) {
    std::vector<TCellSlot> old(2 * Placed.Slots.size());
    old.swap(Placed.Slots);
    for (const TCellSlot& s : old)
      if (s.Gen == Placed.Gen) Placed.Slots[SlotOf(s.Key)] = s;
  }
  TCellSlot& s = Placed.Slots[SlotOf(Key)];
  if (s.Gen != Placed.Gen) {
    s = TCellSlot{};
    s.Key = Key;
    s.Gen = Placed.Gen;
    ++Placed.Used;
  }
  return s;
}

// Cell range of a non-empty rectangle; false when it is too wide to bucket.
bool CellRange(const TRect& R, std::int64_t& X0, std::int64_t& Y0, std::int64_t& X1, std::int64_t& Y1) {
  X0 = static_cast<std::int64_t>(R.Left) >> kCellShiftX;
  Y0 = static_cast<std::int64_t>(R.Top) >> kCellShiftY;
  X1 = (static_cast<std::int64_t>(R.Right) - 1) >> kCellShiftX;
  Y1 = (static_cast<std::int64_t>(R.Bottom) - 1) >> kCellShiftY;
  return (X1 - X0 + 1) * (Y1 - Y0 + 1) <= kMaxCells;
}

// Asks for the cache lines that placing R reads, all at once: the first
// slot of each of its cells (most cells are found there) and of R in the
// set of those indexed.
void Prefetch(const TRect& R) {
  std::int64_t x0, y0, x1, y1;
  if (R.Right <= R.Left || R.Bottom <= R.Top || !CellRange(R, x0, y0, x1, y1)) return;
  for (std::int64_t gy = y0; gy <= y1; ++gy)
    for (std::int64_t gx = x0; gx <= x1; ++gx) __builtin_prefetch(&Placed.Slots[FirstSlot(CellKey(gx, gy))]);
  __builtin_prefetch(&Placed.Seen[static_cast<std::size_t>(RectHash(R)) & (Placed.Seen.size() - 1)]);
}

// Adds R (label I) to the set of indexed rectangles; false when an equal one
// is there.
bool AddSeen(const TRect& R, int I) {
  if (2 * (Placed.SeenUsed + 1) > Placed.Seen.size()) {
    std::vector<TSeenSlot> old(2 * Placed.Seen.size());
    old.swap(Placed.Seen);
    const std::size_t mask = Placed.Seen.size() - 1;
    for (const TSeenSlot& o : old) {
      if (o.I < 0) continue;
      std::size_t k = RectHash(Placed.Textos[static_cast<std::size_t>(o.I)]) & mask;
      while (Placed.Seen[k].I >= 0) k = (k + 1) & mask;
      Placed.Seen[k] = o;
    }
  }
  const std::uint64_t h = RectHash(R);
  const auto tag = static_cast<std::uint32_t>(h >> 32);
  const std::size_t mask = Placed.Seen.size() - 1;
  std::size_t k = static_cast<std::size_t>(h) & mask;
  for (; Placed.Seen[k].I >= 0; k = (k + 1) & mask)
    if (Placed.Seen[k].Hash == tag && Placed.Textos[static_cast<std::size_t>(Placed.Seen[k].I)] == R) return false;
  Placed.Seen[k] = {tag, I};
  ++Placed.SeenUsed;
  return true;
}

// Calls F on the rectangles of Cell in placement order until it returns false.
template <class F>
void ForEachInCell(const TCellSlot& Cell, F f) {
  const int inl = std::min(Cell.Count, 2);
  for (int k = 0; k < inl; ++k)
    if (!f(Cell.E[k])) return;
  for (int c = Cell.Head; c >= 0;) {
    const TCellChunk& chunk = Placed.Chunks[static_cast<std::size_t>(c)];
    for (int k = 0; k < chunk.Count; ++k)
      if (!f(chunk.E[k])) return;
    c = chunk.Next;
  }
}

// The first placed label that overlaps R (which has an area); -1 when none.
int FirstOverlap(const TRect& R) {
  int best = INT_MAX;
  for (int j : Placed.Wide) {
    if (j >= best) break;
    if (Overlapse(Placed.Textos[static_cast<std::size_t>(j)], R) != 0) {
      best = j;
      break;
    }
  }
  const auto search = [&](const TCellSlot& Cell) {
    ForEachInCell(Cell, [&](const TCellEntry& En) {
      if (En.I >= best) return false;
      if (Overlapse(En.R, R) == 0) return true;
      best = En.I;
      return false;
    });
  };
  std::int64_t x0, y0, x1, y1;
  if (CellRange(R, x0, y0, x1, y1)) {
    for (std::int64_t gy = y0; gy <= y1; ++gy)
      for (std::int64_t gx = x0; gx <= x1; ++gx)
        if (const TCellSlot* cell = FindCell(CellKey(gx, gy))) search(*cell);
  } else {
    // Every indexed rectangle lies in the grid or in the wide list.
    for (const TCellSlot& cell : Placed.Slots)
      if (cell.Gen == Placed.Gen) search(cell);
  }
  return best == INT_MAX ? -1 : best;
}

void Index(const TRect& R, int I) {
  if (R.Right <= R.Left || R.Bottom <= R.Top) return;  // overlaps nothing
  if (!AddSeen(R, I)) return;
  std::int64_t x0, y0, x1, y1;
  if (!CellRange(R, x0, y0, x1, y1)) {
    Placed.Wide.push_back(I);
    return;
  }
  for (std::int64_t gy = y0; gy <= y1; ++gy)
    for (std::int64_t gx = x0; gx <= x1; ++gx) {
      TCellSlot& cell = CellFor(CellKey(gx, gy));
      if (cell.Count < 2) {
        cell.E[cell.Count++] = {R, I};
        continue;
      }
      ++cell.Count;
      if (cell.Tail < 0 || Placed.Chunks[static_cast<std::size_t>(cell.Tail)].Count == TCellChunk::kSize) {
        const int c = static_cast<int>(Placed.Chunks.size());
        Placed.Chunks.emplace_back();
        if (cell.Tail < 0)
          cell.Head = c;
        else
          Placed.Chunks[static_cast<std::size_t>(cell.Tail)].Next = c;
        cell.Tail = c;
      }
      TCellChunk& tail = Placed.Chunks[static_cast<std::size_t>(cell.Tail)];
      tail.E[tail.Count++] = {R, I};
    }
}

}  // namespace

void ResetTextos(int Capacity) {
  // The arrays keep their memory from one paint to the next, and a new
  // generation frees every cell at once: a paint of many labels then writes
  // no fresh pages and clears no table.
  const std::size_t n = static_cast<std::size_t>(std::max(0, Capacity));
  Placed.Textos.assign(n, TRect{});
  Placed.TextosI = 0;
  // A label takes one or two cells; sized so that few paints grow them.
  const std::size_t tableSize = std::bit_ceil(std::max<std::size_t>(256, 2 * n));
  if (Placed.Slots.size() != tableSize || ++Placed.Gen == 0) {
    Placed.Slots.assign(tableSize, TCellSlot{});
    Placed.Gen = 1;
  }
  Placed.Used = 0;
  Placed.Chunks.clear();
  Placed.Wide.clear();
  Placed.Seen.assign(std::bit_ceil(std::max<std::size_t>(256, 2 * n)), TSeenSlot{});
  Placed.SeenUsed = 0;
}

void ReleaseTextos() { ResetTextos(0); }

std::shared_ptr<const TLabelState> SaveLabelState() { return std::make_shared<const TLabelState>(Placed); }

void RestoreLabelState(const TLabelState& S) { Placed = S; }

void CheckTextos(int& X, int& Y, QSize Size) {
  const std::int64_t cx = Size.width(), cy = Size.height();
  TRect r{X, Y, SaturateToInt32(X + cx), SaturateToInt32(Y + cy)};
  Prefetch(r);
  // A rectangle without area overlaps nothing (touching is no overlap).
  if (r.Right > r.Left && r.Bottom > r.Top) {
    const int first = FirstOverlap(r);
    if (first >= 0) {
      const std::int64_t d = static_cast<std::int64_t>(std::nearbyint(1.5 * static_cast<double>(cy)));
      const int o = Overlapse(Placed.Textos[static_cast<std::size_t>(first)], r);
      Y = SaturateToInt32(o == 1 ? static_cast<std::int64_t>(Y) - d : static_cast<std::int64_t>(Y) + d);
      r.Top = Y;
      r.Bottom = SaturateToInt32(Y + cy);
      Prefetch(r);
    }
  }
  // Record the final rectangle.
  if (static_cast<std::size_t>(Placed.TextosI) < Placed.Textos.size())
    Placed.Textos[static_cast<std::size_t>(Placed.TextosI)] = r;
  else
    Placed.Textos.push_back(r);
  Index(r, Placed.TextosI++);
}
