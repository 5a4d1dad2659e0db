/*
 * Draws the program's pictures with QPainter at run time and builds one-bit cursors from bit
 * images. DrawToolPicture first paints the light plate of the pressed look when asked, then
 * DrawFigure's figure for the index: light ink when released, dark ink when pressed. Both pictures
 * are returned as plain ARGB32. Cursors pass through TCursorBits: CrossCursorBits sets pixels one
 * by one, HandCursorBits reads character art through FromArt, and MakeCursor turns either into a
 * QCursor. In each, Bitmap chooses black or white and Mask chooses opaque or transparent.
 */
#include "toolpictures.h"

#include <QBitmap>
#include <QPainter>
#include <QPainterPath>
#include <array>
#include <cmath>

namespace {

// Figures are drawn light on the dark tool bar; the pressed look inverts
// them on a light plate.
const QColor kFigureUp(0xE8, 0xE8, 0xE8);
const QColor kFigureDown(0x20, 0x20, 0x20);
const QColor kPlateDown(0xC8, 0xC8, 0xC8);
const QColor kAccent(0xE0, 0x40, 0x40);

// Coordinates are in the 24 x 24 picture. Every figure starts with a 1.6-wide round pen in Ink and
// no brush. An index with no case draws nothing.
void DrawFigure(QPainter& p, int Index, const QColor& Ink) {
  QPen pen(Ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  switch (Index) {
    case 0:  // line, with end ticks
      p.drawLine(QPointF(5, 18), QPointF(19, 6));
      p.drawLine(QPointF(3, 16), QPointF(7, 20));
      p.drawLine(QPointF(17, 4), QPointF(21, 8));
      break;
    case 1:  // angle: two arms and the arc between them
      p.drawLine(QPointF(5, 19), QPointF(20, 19));
      p.drawLine(QPointF(5, 19), QPointF(16, 5));
      // The rectangle is centred on (5, 19), where the arms meet, with radius 8. Angles are in
      // sixteenths of a degree, so the arc runs 52 degrees counter-clockwise from the horizontal
      // arm.
      p.drawArc(QRectF(-3, 11, 16, 16), 0, 52 * 16);
      break;
    case 2: {  // polygon
      const QPointF pts[] = {{4, 9}, {11, 4}, {20, 7}, {18, 19}, {7, 17}};
      p.drawPolygon(pts, 5);
      // A small square on each corner marks the polygon's vertices.
      for (const QPointF& q : pts) p.fillRect(QRectF(q.x() - 1, q.y() - 1, 2.5, 2.5), Ink);
      break;
    }
    case 3: {  // selection: an arrow pointer
      QPainterPath a;
      a.moveTo(7, 3);
      a.lineTo(7, 19);
      a.lineTo(11, 15);
      a.lineTo(14, 21);
      a.lineTo(16.5, 20);
      a.lineTo(13.5, 14);
      a.lineTo(19, 14);
      a.closeSubpath();
      p.drawPath(a);
      break;
    }
    case 4: {  // pan: a flat hand
      QPainterPath h;
      h.addRoundedRect(QRectF(6, 11, 12, 9), 3, 3);
      p.drawPath(h);
      // Fingers stand at x = 7.5, 10.5, 13.5 and 16.5. The outer two stop at y = 7 and the inner
      // two reach y = 5.
      for (int i = 0; i < 4; ++i) p.drawLine(QPointF(7.5 + 3 * i, 11), QPointF(7.5 + 3 * i, 5 + (i == 0 || i == 3 ? 2 : 0)));
      p.drawLine(QPointF(6, 15), QPointF(3, 11));
      break;
    }
    case 5:  // ellipse
      p.drawEllipse(QRectF(3, 6, 18, 12));
      p.drawPoint(QPointF(12, 12));
      break;
    case 6: {  // free form: a closed wavy outline
      QPainterPath f;
      f.moveTo(5, 12);
      f.cubicTo(3, 3, 13, 7, 15, 4);
      f.cubicTo(22, 2, 21, 12, 18, 14);
      f.cubicTo(15, 17, 20, 21, 12, 20);
      f.cubicTo(6, 20, 7, 15, 5, 12);
      p.drawPath(f);
      break;
    }
    case 7:  // arc with its centre
      p.drawArc(QRectF(4, 5, 16, 16), 20 * 16, 140 * 16);
      // Centre (12, 13), radius 8: at 20 degrees the arc ends near (12 + 7.52, 13 - 2.74), which
      // is (19.5, 10.3). The line at 217 mirrors this at 160 degrees.
      p.drawLine(QPointF(12, 13), QPointF(19.5, 10.3));
      p.drawLine(QPointF(12, 13), QPointF(4.5, 10.3));
      break;
    case 8: {  // magic wand: a stick and a spark
      p.drawLine(QPointF(4, 20), QPointF(14, 10));
      // The spark uses kAccent instead of Ink, so it has the same colour in the released and
      // pressed looks.
      QPen spark(kAccent, 1.4, Qt::SolidLine, Qt::RoundCap);
      p.setPen(spark);
      p.drawLine(QPointF(17, 3), QPointF(17, 11));
      p.drawLine(QPointF(13, 7), QPointF(21, 7));
      p.drawLine(QPointF(14.5, 4.5), QPointF(19.5, 9.5));
      p.drawLine(QPointF(19.5, 4.5), QPointF(14.5, 9.5));
      break;
    }
    case 9:  // counter: numbered discs
      // A filled brush in Ink makes the discs solid.
      p.setBrush(Ink);
      p.drawEllipse(QRectF(4, 4, 6, 6));
      p.drawEllipse(QRectF(14, 7, 6, 6));
      p.drawEllipse(QRectF(7, 15, 6, 6));
      break;
    case 10: {  // selection brush: a round brush tip over a filled stroke
      // A translucent accent patch with no outline. The round pen and empty brush are set again
      // afterwards for the handle and tip.
      p.setBrush(QColor(kAccent.red(), kAccent.green(), kAccent.blue(), 150));
      p.setPen(Qt::NoPen);
      p.drawEllipse(QRectF(3, 10, 12, 10));
      p.setPen(pen);
      p.setBrush(Qt::NoBrush);
      p.drawLine(QPointF(12, 13), QPointF(20, 4));
      p.drawEllipse(QRectF(9, 12, 5, 5));
      break;
    }
    default:
      break;
  }
}

// A blank 32 x 32 one-bit image: index 0 is white (Qt's color0), 1 black.
QImage BlankBits() {
  // fill(0) makes every pixel index 0. In a Mask that means transparent, so a new cursor starts
  // fully clear.
  QImage img(32, 32, QImage::Format_Mono);
  img.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
  img.fill(0);
  return img;
}

// '#' is black and opaque, '.' is white and opaque (bitmap 0, mask 1), and any other character
// stays transparent. Rows beyond 32, columns beyond 32 and the rest of a short row are left clear.
TCursorBits FromArt(const char* const* Rows, int RowCount, int HotX, int HotY) {
  TCursorBits c;
  c.Bitmap = BlankBits();
  c.Mask = BlankBits();
  for (int y = 0; y < RowCount && y < 32; ++y)
    for (int x = 0; Rows[y][x] != '\0' && x < 32; ++x) {
      const char ch = Rows[y][x];
      if (ch == '#') {
        c.Bitmap.setPixel(x, y, 1);
        c.Mask.setPixel(x, y, 1);
      } else if (ch == '.') {
        c.Mask.setPixel(x, y, 1);
      }
    }
  c.HotX = HotX;
  c.HotY = HotY;
  return c;
}

}  // namespace

QImage DrawToolPicture(int Index, bool Down) {
  // Index 0 to kToolCount - 1 map to tool codes 1 to 11; anything else gets a null image.
  if (Index < 0 || Index >= kToolCount) return QImage();
  QImage img(kToolPictureSize, kToolPictureSize, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  if (Down) {
    p.setPen(Qt::NoPen);
    p.setBrush(kPlateDown);
    // Set in by half a pixel so the antialiased 23 x 23 plate stays within the 24 x 24 image.
    p.drawRoundedRect(QRectF(0.5, 0.5, 23, 23), 3, 3);
  }
  DrawFigure(p, Index, Down ? kFigureDown : kFigureUp);
  // The painter is ended before the conversion, so every stroke is in the image that is copied.
  p.end();
  return img.convertToFormat(QImage::Format_ARGB32);
}

QImage DrawCheckMark() {
  QImage img(kCheckMarkSize, kCheckMarkSize, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0x30, 0xC0, 0x40), 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  // Three points: the short down-stroke to (4.5, 9.5), then the long stroke up to (10.5, 2.5).
  const QPointF tick[] = {{1.5, 6.5}, {4.5, 9.5}, {10.5, 2.5}};
  p.drawPolyline(tick, 3);
  p.end();
  return img.convertToFormat(QImage::Format_ARGB32);
}

TCursorBits CrossCursorBits() {
  // One-pixel black lines through (16, 15) across the whole cell, a white
  // edge on both sides within 6 pixels of the centre and a 3 x 3 gap there.
  TCursorBits c;
  c.Bitmap = BlankBits();
  c.Mask = BlankBits();
  constexpr int cx = 16, cy = 15, edge = 6;
  const auto set = [&c](int x, int y, bool black) {
    c.Mask.setPixel(x, y, 1);
    c.Bitmap.setPixel(x, y, black ? 1 : 0);
  };
  for (int i = 0; i < 32; ++i) {
    set(cx, i, true);
    set(i, cy, true);
  }
  // d starts at 2 because d = 0 and d = 1 fall inside the 3 x 3 gap. With edge = 6, the white
  // borders reach, for example, x = 15 and x = 17 for y = 9 to 13 and y = 17 to 21.
  for (int d = 2; d <= edge; ++d) {
    for (const int s : {-1, 1}) {
      set(cx - 1, cy + s * d, false);
      set(cx + 1, cy + s * d, false);
      set(cx + s * d, cy - 1, false);
      set(cx + s * d, cy + 1, false);
    }
  }
  // Done last so that it clears the lines crossing the centre. The hot spot itself is therefore
  // transparent.
  for (int y = cy - 1; y <= cy + 1; ++y)
    for (int x = cx - 1; x <= cx + 1; ++x) {
      c.Mask.setPixel(x, y, 0);
      // The bitmap bit is cleared as well as the mask bit, because Qt gives a pixel with bitmap 1
      // and mask 0 no defined colour on every platform.
      c.Bitmap.setPixel(x, y, 0);
    }
  c.HotX = cx;
  c.HotY = cy;
  return c;
}

TCursorBits HandCursorBits() {
  static const char* const kHand[] = {
      "       ##        ",
      "   ## #..###     ",
      "  #..##..#..#    ",
      "  #..##..#..# #  ",
      "   #..#..#..##.# ",
      "   #..#..#..#..# ",
      " ## #.......#..# ",
      "#..##..........# ",
      "#...#.........#  ",
      " #............#  ",
      "  #...........#  ",
      "  #..........#   ",
      "   #.........#   ",
      "    #.......#    ",
      "     #......#    ",
      "     #......#    ",
      "     ########    ",
  };
  // The art is 17 rows by 17 columns. The hot spot (8, 7) falls on a white pixel of the palm.
  return FromArt(kHand, static_cast<int>(std::size(kHand)), 8, 7);
}

QCursor MakeCursor(const TCursorBits& Bits) {
  // Qt reads bitmap 1 with mask 1 as black, bitmap 0 with mask 1 as white, and mask 0 as
  // transparent, which matches TCursorBits.
  return QCursor(QBitmap::fromImage(Bits.Bitmap), QBitmap::fromImage(Bits.Mask), Bits.HotX,
                 Bits.HotY);
}
