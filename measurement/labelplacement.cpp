// Label placement during one paint (CheckTextos): each label moves against
// the first earlier label it overlaps, found through a grid index.
#include "geometry.h"
#include "kvoimage.h"
#include "labels.h"

#include <QSize>
#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <memory>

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

// More rectangles of a cell, in two cache lines: a search through a crowded
// cell follows a chain of them, one wait on memory per chunk.
struct alignas(64) TCellChunk {
  static constexpr int kSize = 6;
  TCellEntry E[kSize];
  int Count = 0;
  int Next = -1;
};
static_assert(sizeof(TCellChunk) == 128);

// An indexed rectangle in the set of those indexed: its hash, then its label.
struct TSeenSlot {
  std::uint32_t Hash = 0;
  int I = -1;  // -1: free
};

struct TCellRange {
  std::int64_t X0 = 0, Y0 = 0, X1 = -1, Y1 = -1;
};

std::uint64_t CellKey(std::int64_t Cx, std::int64_t Cy) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(Cx)) << 32) | static_cast<std::uint32_t>(Cy);
}

// Fibonacci hashing: the top Bits of a product with a constant spread
// neighbouring keys over the whole table in one multiplication.
std::size_t Spread(std::uint64_t H, int Bits) {
  return static_cast<std::size_t>((H * 0x9E3779B97F4A7C15ULL) >> (64 - Bits));
}

// A rectangle's hash: its corners, mixed, both halves folded into one.
std::uint32_t RectHash(const TRect& R) {
  const auto u = [](std::int32_t V) { return static_cast<std::uint64_t>(static_cast<std::uint32_t>(V)); };
  const std::uint64_t h =
      (u(R.Left) << 32 | u(R.Top)) * 0x9E3779B97F4A7C15ULL ^ (u(R.Right) << 32 | u(R.Bottom)) * 0xC2B2AE3D27D4EB4FULL;
  return static_cast<std::uint32_t>(h >> 32) ^ static_cast<std::uint32_t>(h);
}

bool HasArea(const TRect& R) { return R.Right > R.Left && R.Bottom > R.Top; }

// Cell range of a non-empty rectangle; false when it is too wide to bucket.
bool CellRange(const TRect& R, TCellRange& C) {
  C.X0 = static_cast<std::int64_t>(R.Left) >> kCellShiftX;
  C.Y0 = static_cast<std::int64_t>(R.Top) >> kCellShiftY;
  C.X1 = (static_cast<std::int64_t>(R.Right) - 1) >> kCellShiftX;
  C.Y1 = (static_cast<std::int64_t>(R.Bottom) - 1) >> kCellShiftY;
  return (C.X1 - C.X0 + 1) * (C.Y1 - C.Y0 + 1) <= kMaxCells;
}

// The label of Cx x Cy at (X, Y), and where it goes when it moves.
struct TProposal {
  TRect R;
  std::int64_t Cy = 0, D = 0;
  TProposal() = default;
  TProposal(int X, int Y, QSize Size)
      : R{X, Y, SaturateToInt32(static_cast<std::int64_t>(X) + Size.width()),
          SaturateToInt32(static_cast<std::int64_t>(Y) + Size.height())},
        Cy(Size.height()),
        D(static_cast<std::int64_t>(std::nearbyint(1.5 * static_cast<double>(Cy)))) {}
  // Moved against Earlier: up when it lies at or above it, down otherwise.
  TRect Moved(const TRect& Earlier) const { return MovedBy(Overlapse(Earlier, R) == 1 ? -D : D); }
  TRect MovedBy(std::int64_t Dy) const {
    const int y = SaturateToInt32(static_cast<std::int64_t>(R.Top) + Dy);
    return {R.Left, y, R.Right, SaturateToInt32(y + Cy)};
  }
};

}  // namespace

// The labels placed so far in the current paint, in placement order, with
// their index. A new label must move against the first placed label it
// overlaps, so each cell lists its rectangles in placement order and a search
// stops at the first overlap or at the first index past the best found. A
// moved rectangle equal to one placed before is not indexed: the earlier one
// overlaps whatever it would, so it could never be the first. Piles of equal
// labels thus cost no more than one label each. The index is a few flat
// arrays; among many labels spread over a large picture they outgrow the
// caches, and a label then waits for memory unless its lines were asked for
// early (PlaceTextos). Everything is in this one struct so that a layout can
// keep it whole.
struct TLabelState {
  tarray Textos;
  std::vector<TCellSlot> Slots;  // a power of two in size, at most three quarters used
  int SlotBits = 0;
  std::uint32_t Gen = 1;
  std::size_t Used = 0;
  std::vector<TCellChunk> Chunks;
  std::vector<int> Wide;        // rectangles spanning too many cells to bucket
  std::vector<TSeenSlot> Seen;  // moved rectangles; a power of two in size, at most half used
  int SeenBits = 0;
  std::size_t SeenUsed = 0;
  std::size_t MovedCount = 0;  // labels that moved

  // Usable at once: the tables have their smallest size.
  TLabelState() { Reset(0); }
  void Reset(std::size_t Capacity);
  // Bytes of the index a label's placement may read.
  std::size_t Footprint() const {
    return Slots.size() * sizeof(TCellSlot) + Chunks.capacity() * sizeof(TCellChunk) + Seen.size() * sizeof(TSeenSlot);
  }
  // Forgets the labels, keeping the memory.
  void Release();
  // The Y where P goes among the labels placed so far.
  int PlacedY(const TProposal& P) const;
  // Places P (its final Y returned) and records it for the labels that follow.
  int Place(const TProposal& P);
  // Asks for the lines that placing P will read, in two stages: its cells,
  // and later, once those came in, the chunks they lead to and, when P looks
  // like moving, the cells and the set slots of where it would go. Inlined
  // always: a prefetch writes nothing, so the compiler takes a call of its
  // own to one for a pure function and drops it.
  [[gnu::always_inline]] void PrefetchCells(const TRect& R) const;
  [[gnu::always_inline]] void PrefetchRest(const TProposal& P) const;

 private:
  std::size_t FirstSlot(std::uint64_t Key) const { return Spread(Key, SlotBits); }
  // Where the set looks first for a rectangle of hash Tag: from the tag
  // alone, so that growing the set reads no rectangles.
  std::size_t SeenSlot(std::uint32_t Tag) const { return Spread(Tag, SeenBits); }
  // The slot holding Key, or the free one where it would go.
  std::size_t SlotOf(std::uint64_t Key) const {
    const std::size_t mask = Slots.size() - 1;
    std::size_t i = FirstSlot(Key);
    while (Slots[i].Gen == Gen && Slots[i].Key != Key) i = (i + 1) & mask;
    return i;
  }
  const TCellSlot* FindCell(std::uint64_t Key) const {
    const TCellSlot& s = Slots[SlotOf(Key)];
    return s.Gen == Gen ? &s : nullptr;
  }
  void MakeRoom(std::size_t Cells);
  TCellSlot& CellFor(std::uint64_t Key);
  void Append(TCellSlot& Cell, const TRect& R, int I);
  bool AddSeen(const TRect& R, int I);
  // The first placed label overlapping a rectangle: its number and its
  // rectangle (kept from the cell, so that Textos is not read again).
  struct TFirst {
    int I = INT_MAX;
    TRect R;
  };
  // Lowers Best to the first rectangle of Cell that overlaps R, if earlier.
  void Search(const TCellSlot& Cell, const TRect& R, TFirst& Best) const;
  void SearchWide(const TRect& R, TFirst& Best) const;
  TFirst FirstOverlap(const TRect& R) const;
  void Index(const TRect& R, int I, bool Moved);
};

namespace {

TLabelState Empty() {
  TLabelState s;
  s.Reset(0);
  return s;
}

TLabelState Placed = Empty();

}  // namespace

void TLabelState::Reset(std::size_t Capacity) {
  // The arrays keep their memory from one paint to the next, and a new
  // generation frees every cell at once: paints of many labels write no
  // fresh pages and clear no table.
  Textos.clear();
  Textos.reserve(Capacity);
  // A label takes one or two cells; sized so that few paints grow them.
  const std::size_t tableSize = std::bit_ceil(std::max<std::size_t>(256, 2 * Capacity));
  if (Slots.size() != tableSize || ++Gen == 0) {
    Slots.assign(tableSize, TCellSlot{});
    SlotBits = std::countr_zero(tableSize);
    Gen = 1;
  }
  Used = 0;
  Chunks.clear();
  Wide.clear();
  // Only moved labels enter the set: sized for as many as moved last time
  // (it grows if more do), it stays small where few move.
  Seen.assign(std::bit_ceil(std::max<std::size_t>(256, 2 * std::min(MovedCount, Capacity))), TSeenSlot{});
  SeenBits = std::countr_zero(Seen.size());
  SeenUsed = 0;
  MovedCount = 0;
}

void TLabelState::Release() {
  Textos.clear();
  if (++Gen == 0) {
    std::fill(Slots.begin(), Slots.end(), TCellSlot{});
    Gen = 1;
  }
  Used = 0;
  Chunks.clear();
  Wide.clear();
  Seen.assign(256, TSeenSlot{});
  SeenBits = 8;
  SeenUsed = 0;
  MovedCount = 0;
}

void TLabelState::MakeRoom(std::size_t Cells) {
  if (4 * (Used + Cells) <= 3 * Slots.size()) return;
  std::vector<TCellSlot> old(2 * Slots.size());
  old.swap(Slots);
  ++SlotBits;
  for (const TCellSlot& s : old)
    if (s.Gen == Gen) Slots[SlotOf(s.Key)] = s;
}

TCellSlot& TLabelState::CellFor(std::uint64_t Key) {
  MakeRoom(1);
  TCellSlot& s = Slots[SlotOf(Key)];
  if (s.Gen != Gen) {
    s = TCellSlot{};
    s.Key = Key;
    s.Gen = Gen;
    ++Used;
  }
  return s;
}

void TLabelState::Append(TCellSlot& Cell, const TRect& R, int I) {
  if (Cell.Count < 2) {
    Cell.E[Cell.Count++] = {R, I};
    return;
  }
  ++Cell.Count;
  if (Cell.Tail < 0 || Chunks[static_cast<std::size_t>(Cell.Tail)].Count == TCellChunk::kSize) {
    const int k = static_cast<int>(Chunks.size());
    Chunks.emplace_back();
    if (Cell.Tail < 0)
      Cell.Head = k;
    else
      Chunks[static_cast<std::size_t>(Cell.Tail)].Next = k;
    Cell.Tail = k;
  }
  TCellChunk& tail = Chunks[static_cast<std::size_t>(Cell.Tail)];
  tail.E[tail.Count++] = {R, I};
}

inline void TLabelState::PrefetchCells(const TRect& R) const {
  // The first slot of each cell (most cells are found there).
  TCellRange c;
  if (HasArea(R) && CellRange(R, c))
    for (std::int64_t gy = c.Y0; gy <= c.Y1; ++gy)
      for (std::int64_t gx = c.X0; gx <= c.X1; ++gx) __builtin_prefetch(&Slots[FirstSlot(CellKey(gx, gy))], 1);
}

inline void TLabelState::PrefetchRest(const TProposal& P) const {
  // The search reads past a cell's inline rectangles mostly when the label
  // overlaps nothing there; a label that stays adds to the last chunk. One
  // that overlaps an inline rectangle now most likely moves when its turn
  // comes, and where most labels moved so far, most will.
  TCellRange c;
  if (!HasArea(P.R) || !CellRange(P.R, c)) return;
  bool moves = 2 * MovedCount > Textos.size();
  for (std::int64_t gy = c.Y0; gy <= c.Y1; ++gy)
    for (std::int64_t gx = c.X0; gx <= c.X1; ++gx)
      if (const TCellSlot* cell = FindCell(CellKey(gx, gy))) {
        for (int k = 0; k < std::min(cell->Count, 2); ++k) moves = moves || Overlapse(cell->E[k].R, P.R) != 0;
        if (cell->Head >= 0) {
          const char* head = reinterpret_cast<const char*>(&Chunks[static_cast<std::size_t>(cell->Head)]);
          __builtin_prefetch(head);
          __builtin_prefetch(head + 64);
          __builtin_prefetch(&Chunks[static_cast<std::size_t>(cell->Tail)], 1);
        }
      }
  if (moves)
    for (std::int64_t dy : {-P.D, P.D}) {
      const TRect r = P.MovedBy(dy);
      PrefetchCells(r);
      __builtin_prefetch(&Seen[SeenSlot(RectHash(r))], 1);
    }
}

// Adds R (label I) to the set of indexed rectangles; false when an equal one
// is there.
bool TLabelState::AddSeen(const TRect& R, int I) {
  if (2 * (SeenUsed + 1) > Seen.size()) {
    std::vector<TSeenSlot> old(2 * Seen.size());
    old.swap(Seen);
    ++SeenBits;
    const std::size_t mask = Seen.size() - 1;
    for (const TSeenSlot& o : old) {
      if (o.I < 0) continue;
      std::size_t k = SeenSlot(o.Hash);
      while (Seen[k].I >= 0) k = (k + 1) & mask;
      Seen[k] = o;
    }
  }
  const std::uint32_t tag = RectHash(R);
  const std::size_t mask = Seen.size() - 1;
  std::size_t k = SeenSlot(tag);
  for (; Seen[k].I >= 0; k = (k + 1) & mask)
    if (Seen[k].Hash == tag && Textos[static_cast<std::size_t>(Seen[k].I)] == R) return false;
  Seen[k] = {tag, I};
  ++SeenUsed;
  return true;
}

void TLabelState::Search(const TCellSlot& Cell, const TRect& R, TFirst& Best) const {
  const auto test = [&](const TCellEntry& En) {
    if (En.I >= Best.I) return false;
    if (Overlapse(En.R, R) == 0) return true;
    Best = {En.I, En.R};
    return false;
  };
  const int inl = std::min(Cell.Count, 2);
  for (int k = 0; k < inl; ++k)
    if (!test(Cell.E[k])) return;
  for (int c = Cell.Head; c >= 0;) {
    const TCellChunk& chunk = Chunks[static_cast<std::size_t>(c)];
    for (int k = 0; k < chunk.Count; ++k)
      if (!test(chunk.E[k])) return;
    c = chunk.Next;
  }
}

void TLabelState::SearchWide(const TRect& R, TFirst& Best) const {
  for (int j : Wide)
    if (const TRect& w = Textos[static_cast<std::size_t>(j)]; Overlapse(w, R) != 0) {
      Best = {j, w};
      return;
    }
}

// The first placed label that overlaps R (which has an area); I is INT_MAX
// when none does.
TLabelState::TFirst TLabelState::FirstOverlap(const TRect& R) const {
  TFirst best;
  SearchWide(R, best);
  TCellRange c;
  if (CellRange(R, c)) {
    for (std::int64_t gy = c.Y0; gy <= c.Y1; ++gy)
      for (std::int64_t gx = c.X0; gx <= c.X1; ++gx)
        if (const TCellSlot* cell = FindCell(CellKey(gx, gy))) Search(*cell, R, best);
  } else {
    // Every indexed rectangle lies in the grid or in the wide list.
    for (const TCellSlot& cell : Slots)
      if (cell.Gen == Gen) Search(cell, R, best);
  }
  return best;
}

void TLabelState::Index(const TRect& R, int I, bool Moved) {
  if (!HasArea(R)) return;  // overlaps nothing
  // A label that stays overlaps nothing placed, so it equals nothing placed
  // either; it is not added to the set, and a moved label equal to it is
  // then indexed once more, but only once, as it is added.
  if (Moved && !AddSeen(R, I)) return;
  TCellRange c;
  if (!CellRange(R, c)) {
    Wide.push_back(I);
    return;
  }
  for (std::int64_t gy = c.Y0; gy <= c.Y1; ++gy)
    for (std::int64_t gx = c.X0; gx <= c.X1; ++gx) Append(CellFor(CellKey(gx, gy)), R, I);
}

int TLabelState::PlacedY(const TProposal& P) const {
  // A rectangle without area overlaps nothing (touching is no overlap).
  if (!HasArea(P.R)) return P.R.Top;
  const TFirst first = FirstOverlap(P.R);
  return first.I == INT_MAX ? P.R.Top : P.Moved(first.R).Top;
}

int TLabelState::Place(const TProposal& P) {
  const int i = static_cast<int>(Textos.size());
  TCellRange c;
  if (!HasArea(P.R) || !CellRange(P.R, c)) {
    const int y = PlacedY(P);
    Textos.push_back(P.MovedBy(static_cast<std::int64_t>(y) - P.R.Top));
    MovedCount += y != P.R.Top;
    Index(Textos.back(), i, y != P.R.Top);
    return y;
  }
  // Most labels stay: the cells searched are then those it goes into, found
  // once for both.
  const std::size_t cells = static_cast<std::size_t>((c.X1 - c.X0 + 1) * (c.Y1 - c.Y0 + 1));
  MakeRoom(cells);
  std::array<TCellSlot*, kMaxCells> found;
  TFirst best;
  SearchWide(P.R, best);
  std::size_t k = 0;
  for (std::int64_t gy = c.Y0; gy <= c.Y1; ++gy)
    for (std::int64_t gx = c.X0; gx <= c.X1; ++gx) {
      TCellSlot& s = Slots[SlotOf(CellKey(gx, gy))];
      found[k++] = s.Gen == Gen ? &s : nullptr;
      if (s.Gen == Gen) Search(s, P.R, best);
    }
  if (best.I != INT_MAX) {
    Textos.push_back(P.Moved(best.R));
    ++MovedCount;
    Index(Textos.back(), i, true);
    return Textos.back().Top;
  }
  Textos.push_back(P.R);
  k = 0;
  // Cells found stay where they are while others are added (MakeRoom made
  // room for all).
  for (std::int64_t gy = c.Y0; gy <= c.Y1; ++gy)
    for (std::int64_t gx = c.X0; gx <= c.X1; ++gx, ++k) Append(found[k] ? *found[k] : CellFor(CellKey(gx, gy)), P.R, i);
  return P.R.Top;
}

void ResetTextos(int Capacity) { Placed.Reset(static_cast<std::size_t>(std::max(0, Capacity))); }

void ReleaseTextos() { Placed.Release(); }

std::shared_ptr<const TLabelState> TakeLabelState() {
  auto s = std::make_shared<TLabelState>(std::move(Placed));
  Placed = Empty();
  return s;
}

void RecycleLabelState(std::shared_ptr<const TLabelState>&& S) {
  // Only a state nobody else holds; it was made non-const (TakeLabelState).
  if (S && S.use_count() == 1) Placed = std::move(const_cast<TLabelState&>(*S));
  S.reset();
}

void CheckTextosAfter(const TLabelState& S, int& X, int& Y, QSize Size) { Y = S.PlacedY(TProposal(X, Y, Size)); }

void CheckTextos(int& X, int& Y, QSize Size) {
  const TProposal p(X, Y, Size);
  Y = Placed.Place(p);
}

void PlaceTextos(std::span<TTextPlace> Labels) {
  // The labels' lines are asked for well ahead, so that the misses of many
  // labels overlap instead of queueing one label after another: a label's
  // cells 2 * kAhead labels ahead, the rest (PrefetchRest) kAhead ahead.
  // Farther ahead only crowds the memory requests. An index that fits in
  // the caches needs none of it.
  constexpr std::size_t kAhead = 8, kRing = 2 * kAhead;
  constexpr std::size_t kCached = std::size_t{1} << 20;
  const std::size_t n = Labels.size();
  const auto proposal = [&](std::size_t I) { return TProposal(Labels[I].X, Labels[I].Y, Labels[I].Size); };
  Placed.Textos.reserve(Placed.Textos.size() + n);
  if (Placed.Footprint() <= kCached) {
    for (std::size_t i = 0; i < n; ++i) Labels[i].Y = Placed.Place(proposal(i));
    return;
  }
  std::array<TProposal, kRing> ahead;
  for (std::size_t i = 0; i < std::min(n, kRing); ++i) {
    ahead[i] = proposal(i);
    Placed.PrefetchCells(ahead[i].R);
  }
  for (std::size_t i = 0; i < std::min(n, kAhead); ++i) Placed.PrefetchRest(ahead[i]);
  for (std::size_t i = 0; i < n; ++i) {
    const TProposal p = ahead[i % kRing];
    if (i + kRing < n) {
      ahead[i % kRing] = proposal(i + kRing);
      Placed.PrefetchCells(ahead[i % kRing].R);
    }
    if (i + kAhead < n) Placed.PrefetchRest(ahead[(i + kAhead) % kRing]);
    Labels[i].Y = Placed.Place(p);
  }
}
