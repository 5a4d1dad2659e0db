// Plain parts of the measurement commands: what the edit dialog changes, the
// boxes of the select-by-tool dialog and the list of counter series.
#pragma once

#include "global.h"

#include <QString>
#include <QStringList>
#include <vector>

// Wands and brushes are edited with their tool bars, not with the edit dialog.
bool EditableKind(int Kind);

// What the edit dialog sets on every editable measurement it was opened for.
struct TEditValues {
  std::int32_t LineWidth = 1;
  TColor Color = 0;
  bool Show = true;
  bool SetRotation = false;  // the dialog was opened for an ellipse
  // The rotation box's text, for ellipses only. An ellipse whose own rotation
  // shows as this text (one decimal) keeps its exact value; every other one
  // gets the number typed (0 when it is not one).
  QString RotationText;
};
// Applies Values to M; true when a field of M changed.
bool ApplyEditValues(Tmeasurement& M, const TEditValues& Values);

// One box of the select-by-tool dialog: its text and the kind it selects.
struct TSelGroupBox {
  QString Text;
  int Kind;
};
// The nine boxes in order.
const std::vector<TSelGroupBox>& SelGroupBoxes();

// The items of the counter-series dialog: one "Series: N" per series that
// has a counter, in text order of the numbers (1, 10, 2), each once.
struct TCounterSeriesList {
  QStringList Items;
  int Preselect = 0;  // the item of the current series, else the first
  int MaxSeries = 0;  // the highest series in use (0 when none is above it)
};
TCounterSeriesList CounterSeriesList(const std::vector<Tmeasurement>& List, int CurrentSeries);
// The series number of an item's text; false when it holds none.
bool SeriesOfItem(const QString& Item, int& Series);
// The series that Add offers after Max; false at the largest series number.
bool NextSeries(int Max, int& Next);
