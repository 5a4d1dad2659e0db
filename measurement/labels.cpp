#include "labels.h"

#include "geometry.h"
#include "imautil.h"
#include "kvoimage.h"
#include "measurevalues.h"
#include "messages.h"

#include <QSize>
#include <array>
#include <climits>
#include <cmath>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>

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

struct TRectHash {
  std::size_t operator()(const TRect& R) const {
    std::uint64_t h = static_cast<std::uint32_t>(R.Left) * 0x9E3779B97F4A7C15ULL;
    h ^= (static_cast<std::uint64_t>(static_cast<std::uint32_t>(R.Top)) + 0x7F4A7C15ULL + (h << 6) + (h >> 2));
    h ^= (static_cast<std::uint64_t>(static_cast<std::uint32_t>(R.Right)) * 0xC2B2AE3D27D4EB4FULL + (h >> 3));
    h ^= (static_cast<std::uint64_t>(static_cast<std::uint32_t>(R.Bottom)) * 0x165667B19E3779F9ULL + (h << 5));
    return static_cast<std::size_t>(h ^ (h >> 29));
  }
};

}  // namespace

// The labels placed so far in the current Paint, in placement order, with
// their index. A new label must move against the first placed label it
// overlaps, so each cell lists its rectangles in placement order and a search
// stops at the first overlap or at the first index past the best found. A
// rectangle equal to one placed before is not indexed: the earlier one
// overlaps whatever it would, so it could never be the first. Piles of equal
// labels thus cost no more than one label each. Everything is in this one
// struct so that a paint going on from a cached rendering takes it over whole.
struct TLabelState {
  tarray Textos;
  int TextosI = 0;
  std::unordered_map<std::uint64_t, std::vector<int>> Grid;
  std::vector<int> Wide;  // rectangles spanning too many cells to bucket
  std::unordered_set<TRect, TRectHash> Seen;
};

namespace {

TLabelState Placed;

constexpr int kCellShift = 6;  // 64-pixel cells
constexpr std::int64_t kMaxCells = 64;

std::uint64_t CellKey(std::int64_t Cx, std::int64_t Cy) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(Cx)) << 32) | static_cast<std::uint32_t>(Cy);
}

// Cell range of a non-empty rectangle; false when it is too wide to bucket.
bool CellRange(const TRect& R, std::int64_t& X0, std::int64_t& Y0, std::int64_t& X1, std::int64_t& Y1) {
  X0 = static_cast<std::int64_t>(R.Left) >> kCellShift;
  Y0 = static_cast<std::int64_t>(R.Top) >> kCellShift;
  X1 = (static_cast<std::int64_t>(R.Right) - 1) >> kCellShift;
  Y1 = (static_cast<std::int64_t>(R.Bottom) - 1) >> kCellShift;
  return (X1 - X0 + 1) * (Y1 - Y0 + 1) <= kMaxCells;
}

// The first placed label that overlaps R (which has an area); -1 when none.
int FirstOverlap(const TRect& R) {
  int best = INT_MAX;
  auto search = [&](const std::vector<int>& List) {
    for (int j : List) {
      if (j >= best) return;
      if (Overlapse(Placed.Textos[static_cast<std::size_t>(j)], R) != 0) {
        best = j;
        return;
      }
    }
  };
  search(Placed.Wide);
  std::int64_t x0, y0, x1, y1;
  if (CellRange(R, x0, y0, x1, y1)) {
    for (std::int64_t gy = y0; gy <= y1; ++gy)
      for (std::int64_t gx = x0; gx <= x1; ++gx) {
        const auto it = Placed.Grid.find(CellKey(gx, gy));
        if (it != Placed.Grid.end()) search(it->second);
      }
  } else {
    // Every indexed rectangle lies in the grid or in the wide list.
    for (const auto& cell : Placed.Grid) search(cell.second);
  }
  return best == INT_MAX ? -1 : best;
}

void Index(const TRect& R, int I) {
  if (R.Right <= R.Left || R.Bottom <= R.Top) return;  // overlaps nothing
  if (!Placed.Seen.insert(R).second) return;
  std::int64_t x0, y0, x1, y1;
  if (!CellRange(R, x0, y0, x1, y1)) {
    Placed.Wide.push_back(I);
    return;
  }
  for (std::int64_t gy = y0; gy <= y1; ++gy)
    for (std::int64_t gx = x0; gx <= x1; ++gx) Placed.Grid[CellKey(gx, gy)].push_back(I);
}

}  // namespace

void ResetTextos(int Capacity) {
  Placed = TLabelState();
  Placed.Textos.assign(static_cast<std::size_t>(std::max(0, Capacity)), TRect{});
}

void ReleaseTextos() { Placed = TLabelState(); }

std::shared_ptr<const TLabelState> SaveLabelState() { return std::make_shared<const TLabelState>(Placed); }

void RestoreLabelState(const TLabelState& S) { Placed = S; }

void CheckTextos(int& X, int& Y, QSize Size) {
  const std::int64_t cx = Size.width(), cy = Size.height();
  TRect r{X, Y, SaturateToInt32(X + cx), SaturateToInt32(Y + cy)};
  // A rectangle without area overlaps nothing (touching is no overlap).
  if (r.Right > r.Left && r.Bottom > r.Top) {
    const int first = FirstOverlap(r);
    if (first >= 0) {
      const std::int64_t d = static_cast<std::int64_t>(std::nearbyint(1.5 * static_cast<double>(cy)));
      const int o = Overlapse(Placed.Textos[static_cast<std::size_t>(first)], r);
      Y = SaturateToInt32(o == 1 ? static_cast<std::int64_t>(Y) - d : static_cast<std::int64_t>(Y) + d);
      r.Top = Y;
      r.Bottom = SaturateToInt32(Y + cy);
    }
  }
  // Record the final rectangle.
  if (static_cast<std::size_t>(Placed.TextosI) < Placed.Textos.size())
    Placed.Textos[static_cast<std::size_t>(Placed.TextosI)] = r;
  else
    Placed.Textos.push_back(r);
  Index(r, Placed.TextosI++);
}
