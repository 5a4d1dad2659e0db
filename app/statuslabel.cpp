/*
 * Keeps the label from setting the window's width: the size policy ignores its width, both size
 * hints ask for zero width, and paintEvent fits the text into whatever width the layout gives.
 */
#include "statuslabel.h"

#include <QPainter>
#include <QStyle>

TStatusLabel::TStatusLabel(QWidget* Parent) : QLabel(Parent) {
  setTextFormat(Qt::PlainText);
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void TStatusLabel::setText(const QString& Text) {
  QLabel::setText(Text);
  setToolTip(Text);
}

// The width asked for is nothing: the label takes whatever the layout gives.
QSize TStatusLabel::sizeHint() const { return {0, QLabel::sizeHint().height()}; }
QSize TStatusLabel::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

void TStatusLabel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect r = contentsRect();
  // Elided to the contents rect rather than the whole widget, so the frame and margins stay clear;
  // a text that fits is drawn whole.
  const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, r.width());
  style()->drawItemText(&p, r, static_cast<int>(alignment()), palette(), isEnabled(), shown, foregroundRole());
}
