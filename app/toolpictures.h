// The program's own pictures, drawn in code: the tool-button pictures, the
// check mark of the measurement list and the two cursors.
#pragma once

#include <QCursor>
#include <QImage>

constexpr int kToolCount = 11;      // tool codes 1 .. 11; picture index = code - 1
constexpr int kToolPictureSize = 24;
constexpr int kCheckMarkSize = 12;

// The released (Down false) or pressed look of tool button Index (0 .. 10),
// 24 x 24, transparent around the figure. A null image for other indexes.
QImage DrawToolPicture(int Index, bool Down);
// The 12 x 12 check mark.
QImage DrawCheckMark();

// A one-bit cursor: 32 x 32, each pixel black, white or transparent.
struct TCursorBits {
  QImage Bitmap;  // Format_Mono, 1 = black
  QImage Mask;    // Format_Mono, 1 = opaque
  int HotX = 0, HotY = 0;
};
// The cross-hair of the drawing tools, hot spot (16, 15).
TCursorBits CrossCursorBits();
// The open hand of the pan tool, hot spot (8, 7).
TCursorBits HandCursorBits();
QCursor MakeCursor(const TCursorBits& Bits);
