/*
 * Gives each measurement its label number and builds its label text. GetLabelNumbers walks the
 * list once and fills both number arrays. GetLabelText takes one of those numbers, together with
 * the display flags and a unit conversion. It then builds the name, the value, both or nothing.
 */
#include "labels.h"

#include "imautil.h"
#include "measurevalues.h"
#include "messages.h"

#include <array>
#include <optional>
#include <unordered_map>

void GetLabelNumbers(const std::vector<Tmeasurement>& List, std::uint8_t Numbering, iarray& Numbers,
                     iarray& CounterNumbers, bool NumberHidden) {
  Numbers.assign(List.size(), 0);
  CounterNumbers.assign(List.size(), 0);
  // Indexed by kind up to mkBrush, each starting at 1, so the first measurement of each kind gets
  // 1.
  std::array<int, mkBrush + 1> byTool{};
  byTool.fill(1);
  int running = 1;
  std::unordered_map<std::int32_t, int> series;  // counters seen per series
  for (std::size_t i = 0; i < List.size(); ++i) {
    const Tmeasurement& m = List[i];
    // Counted before the visibility check, so hidden counters still advance their series: two
    // counters with x2 equal to 5 get 1 and 2.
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
  // Evaluated lazily, only when hasValue holds, so a counter's null member pointer is never
  // dereferenced.
  const auto value = [&] { return NumberText(MeasurementValues(M, Conversion).*shown) + unit; };
  if (ShowLabels) {
    // Numbering 1 drops the prefix: Number 3 gives "3" rather than the prefix followed by "3".
    const QString name = (Numbering == 1 ? QString() : prefix) + QString::number(Number);
    return ShowValues && hasValue ? name + QStringLiteral(": ") + value() : name;
  }
  return ShowValues && hasValue ? value() : QString();
}
