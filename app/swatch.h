// Colour swatches: small frames filled with a colour that they also keep.
#pragma once

#include "global.h"

#include <QColor>

class QWidget;

// Fills Swatch (a QFrame) with Color inside a 1-pixel Border and keeps the
// colour for SwatchColor.
void SetSwatch(QWidget* Swatch, TColor Color, const QColor& Border = Qt::white);
TColor SwatchColor(const QWidget* Swatch);
