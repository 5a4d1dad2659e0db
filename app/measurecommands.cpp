/*
 * Holds the data side of the measurement commands, apart from their dialogs. It applies the edit
 * dialog's values to one measurement, gives the fixed boxes of the select-by-tool dialog, and
 * builds the counter-series list along with parsing its items and finding the next series number.
 */
#include "measurecommands.h"

#include "infolines.h"
#include "messages.h"
#include "numberinput.h"

#include <algorithm>
#include <limits>

bool EditableKind(int Kind) { return Kind != mkMagicWand && Kind != mkBrush; }

bool ApplyEditValues(Tmeasurement& M, const TEditValues& Values) {
  if (!EditableKind(M.kind)) return false;
  // A copy taken before the writes, so the return value can tell whether anything changed.
  const Tmeasurement before = M;
  M.linewidth = Values.LineWidth;
  M.color = Values.Color;
  M.show = Values.Show;
  // Comparing the one-decimal text keeps an exact rotation such as 12.34 while the box still shows
  // 12.3; only a changed text is parsed.
  if (M.kind == mkEllipse && Values.SetRotation && OneDecimal(M.rotation) != Values.RotationText)
    M.rotation = ParseRotation(Values.RotationText);
  return M.linewidth != before.linewidth || M.color != before.color || M.show != before.show ||
         M.rotation != before.rotation;
}

const std::vector<TSelGroupBox>& SelGroupBoxes() {
  // The angle's box reads as the measurement's name, not the tool's.
  static const std::vector<TSelGroupBox> boxes = {
      {R_MLINE, mkLine},          {R_ANGLE, mkAngle},          {R_MPOL, mkPolygon},
      {R_MELI, mkEllipse},        {R_MFREEFORM, mkFreeForm},   {R_MARC, mkArc},
      {R_MMAGICWAND, mkMagicWand}, {R_MMSELBRUSH, mkBrush},     {R_MMCOUNTER, mkCounter},
  };
  return boxes;
}

TCounterSeriesList CounterSeriesList(const std::vector<Tmeasurement>& List, int CurrentSeries) {
  TCounterSeriesList out;
  QStringList texts;
  for (const Tmeasurement& m : List) {
    if (m.kind != mkCounter) continue;
    texts << QString::number(m.x2);
    // MaxSeries starts at 0, so when there are no counters, or only series at or below 0, it stays
    // 0.
    out.MaxSeries = std::max(out.MaxSeries, m.x2);
  }
  // Sorted as texts, as a sorted list box holds them.
  std::sort(texts.begin(), texts.end());
  texts.removeDuplicates();
  const QString current = QString::number(CurrentSeries);
  for (qsizetype i = 0; i < texts.size(); ++i) {
    // When the current series has no entry, Preselect stays 0, the first item.
    if (texts[i] == current) out.Preselect = static_cast<int>(i);
    out.Items << R_COUNTERSERIES2 + texts[i];
  }
  return out;
}

bool SeriesOfItem(const QString& Item, int& Series) {
  bool ok = false;
  // Skips the prefix by its length, then takes at most 99 characters and trims them. A text with
  // no number fails and leaves Series untouched.
  const int v = Item.mid(R_COUNTERSERIES2.size(), 99).trimmed().toInt(&ok);
  if (ok) Series = v;
  return ok;
}

bool NextSeries(int Max, int& Next) {
  // Stops Max + 1 from overflowing.
  if (Max == std::numeric_limits<int>::max()) return false;
  Next = Max + 1;
  return true;
}
