// Label numbers and label texts of the measurements drawn on the image, and
// where the labels go (labelplacement.cpp).
#pragma once

#include "global.h"

#include <QSize>
#include <QString>
#include <memory>
#include <span>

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

// A label to place: its proposed top-left corner and its text extent; Y
// becomes the placed one.
struct TTextPlace {
  int X = 0, Y = 0;
  QSize Size;
};
// Places Labels in order exactly as CheckTextos one by one would, but much
// faster among many labels: all proposals are known, so each label's part
// of the index is read ahead while earlier ones are placed.
void PlaceTextos(std::span<TTextPlace> Labels);

// The labels placed so far, index included, taken out whole (placement goes
// on as after ReleaseTextos): a layout keeps them to place its selected
// label against the others later.
struct TLabelState;
std::shared_ptr<const TLabelState> TakeLabelState();
// Where a label of Size at (X, Y) goes after the labels of S: CheckTextos
// against S, which stays as it is.
void CheckTextosAfter(const TLabelState& S, int& X, int& Y, QSize Size);
// Hands the memory of a taken state back for the next paint, unless it is
// still held elsewhere.
void RecycleLabelState(std::shared_ptr<const TLabelState>&& S);
