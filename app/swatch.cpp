/*
 * Paints a swatch with a style sheet that selects it by its object name, and keeps the colour in a
 * "color" property that SwatchColor reads back.
 */
#include "swatch.h"

#include "colortext.h"

#include <QVariant>
#include <QWidget>

void SetSwatch(QWidget* Swatch, TColor Color, const QColor& Border) {
  Swatch->setStyleSheet(QStringLiteral("QFrame#%1 { background-color: %2; border: 1px solid %3; }")
                            .arg(Swatch->objectName(), ToQColor(Color).name(), Border.name()));
  Swatch->setProperty("color", QVariant::fromValue(static_cast<uint>(Color)));
}

TColor SwatchColor(const QWidget* Swatch) { return static_cast<TColor>(Swatch->property("color").toUInt()); }
