// The items of the measurement list. Each measurement is one text:
// "S" (shown) or "H" (hidden), its name, "#", its value text (itself split
// by "#" for two-part values), "#" and its colour text; the list view keeps
// these texts and parses them again to draw an item.
#pragma once

#include "global.h"

#include <QString>
#include <vector>

struct TListItem {
  QString Text;
  std::int32_t Kind = 0;
  std::int32_t Series = 0;  // a counter's series (x2); 0 for other kinds
};

// True for the kinds that have a name and values in the list (1-3, 6-11).
bool HasListFields(std::int32_t Kind);

// The item text of M with its number (a counter's number within its
// series); its values are those of MeasurementValues at Conversion.
QString ListItemText(const Tmeasurement& M, int Number, long double Conversion);

// Items for the whole list in one pass. Numbering 1 (Continuous) numbers
// every item but a counter by its position; otherwise each kind counts on
// its own. Hidden measurements are numbered like the others, and a counter
// always shows its number within its series.
std::vector<TListItem> BuildListItems(const std::vector<Tmeasurement>& List, std::uint8_t Numbering,
                                      long double Conversion);

// An item text taken apart: the name up to the first "#", the colour text
// after the last, and the fields between joined into one value line.
struct TParsedListItem {
  bool Visible = false;
  bool HasFields = false;  // false: the text is the visibility letter alone
  QString Name;
  QString Value;
  QString ColorText;
};
TParsedListItem ParseListItem(const QString& Text);
