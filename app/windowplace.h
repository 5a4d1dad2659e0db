// Where a document window goes: inside its screen's available area (the
// screen less the desktop's panels), so that its status line and edges can
// always be reached.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

struct TWindowPlace {
  QPoint FramePos;  // the top-left of the window's frame (QWidget::move)
  QSize Size;       // the client size (QWidget::resize)
  bool operator==(const TWindowPlace&) const = default;
};

// Wanted reduced so that the window's frame (the client size plus the
// window manager's Frame) fits in Area, but never below Minimum; Minimum
// alone for a wanted size below it. An empty Area (no screen) limits nothing.
QSize FitWindowSize(QSize Wanted, QSize Minimum, QMargins Frame, QRect Area);

// Centred in Area by its client size, its frame kept inside; a window that
// can't fit even at its minimum size starts at Area's top-left, so its menu
// and tool bar stay on screen.
TWindowPlace CentredPlace(QSize Wanted, QSize Minimum, QMargins Frame, QRect Area);

// Step pixels right of and below From (the frame position of the window it
// follows); a frame that would leave Area there starts again at Area's
// top-left.
TWindowPlace CascadePlace(QPoint From, int Step, QSize Wanted, QSize Minimum, QMargins Frame, QRect Area);
