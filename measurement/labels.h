// Label numbers and label texts of the measurements drawn on the image.
#pragma once

#include "global.h"

#include <QString>
#include <memory>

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

// ---- label placement during one Paint (CheckTextos, declared in kvoimage.h) ----
// The rectangles of the labels placed so far are shared by every control:
// one Paint ends before the next begins (one GUI thread, figure operations
// never paint). A Paint starts with room for Capacity labels and releases
// them when its overlays are drawn (the memory stays for the next paint).
void ResetTextos(int Capacity);
void ReleaseTextos();
// The labels placed so far, index included: taken after the cached
// measurements were drawn, and put back before the selected one is, so that
// its label lands where a full paint would put it.
struct TLabelState;
std::shared_ptr<const TLabelState> SaveLabelState();
void RestoreLabelState(const TLabelState& S);
