// Label numbers and label texts of the measurements drawn on the image.
#pragma once

#include "global.h"

#include <QString>

// Numbers of one paint, in a single walk over List. Numbering 1 is one
// running number for every visible measurement; otherwise ("By Tool") each
// kind counts on its own. Hidden measurements take no number (0) unless
// NumberHidden is set (the measurement list numbers them too). For a
// counter, CounterNumbers holds its number within its series (hidden
// counters count there, as in the measurement list); 0 for other kinds.
void GetLabelNumbers(const std::vector<Tmeasurement>& List, std::uint8_t Numbering, iarray& Numbers,
                     iarray& CounterNumbers, bool NumberHidden = false);

// The label of M: with ShowLabels its name (the kind's prefix under "By Tool"
// numbering, then Number) and, with ShowValues, ": " and its value; without
// ShowLabels the value alone or nothing. A counter has no value; its Number
// is the one within its series. Unknown kinds have no label.
QString GetLabelText(const Tmeasurement& M, int Number, bool ShowLabels, bool ShowValues, std::uint8_t Numbering,
                     long double Conversion);
