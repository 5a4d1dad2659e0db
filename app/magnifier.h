// The magnifier: the raw picture around the pointer, enlarged, with a
// crosshair on the pixel under the pointer.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

class QPainter;

// One magnification and one pointer position for the whole program, shared
// by every document window.
extern int DetailZoom;  // percent, kDetailZoomMin .. kDetailZoomMax
extern int DPX, DPY;    // the image point last reported to the magnifier

constexpr int kDetailZoomMin = 200;
constexpr int kDetailZoomMax = 1000;
constexpr int kDetailZoomStep = 100;

struct TMagnifierView {
  int F = 1;        // screen pixels per image pixel (DetailZoom div 100)
  int HX = 0, HY = 0;  // half the shown extent in image pixels
  // The picture area shown (right and bottom exclusive), before clipping to
  // the picture; 64 bits because the pointer may lie anywhere.
  std::int64_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  QPoint Cross;     // centre of the crosshair in the box
};
TMagnifierView MagnifierView(QSize Box, QPoint At, int Zoom);

// Paints the box: the background, the picture's pixels of the shown area
// stretched over the whole box (only those pixels are read), and the
// crosshair.
void PaintMagnifier(QPainter& Canvas, const QImage& Picture, QSize Box, QPoint At, int Zoom);
