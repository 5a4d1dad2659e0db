/*
 * Paints the dialogs' small pictures with QPainter onto transparent ARGB32 squares, so nothing
 * depends on image files. The orientation picture changes its sheet rectangle and colours with its
 * two flags. The page picture draws one of two fixed shapes and returns a null image for any other
 * page.
 */
#include "dialogpictures.h"

#include <QPainter>
#include <QPainterPath>

namespace {

QImage Blank(int Size) {
  QImage img(Size, Size, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  return img;
}

}  // namespace

QImage DrawOrientationPicture(bool Landscape, bool Selected) {
  QImage img = Blank(kOrientationPictureSize);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  // The .5 offsets put one-pixel edges on pixel centres so antialiasing keeps them sharp. Both
  // sheets leave a margin of 4.5 around their long side within 48 pixels.
  const QRectF sheet = Landscape ? QRectF(4.5, 10.5, 39, 27) : QRectF(10.5, 4.5, 27, 39);
  const QColor paper = Selected ? QColor(0x3C, 0x78, 0xD8) : QColor(0xEE, 0xEE, 0xEE);
  const QColor edge = Selected ? QColor(0x10, 0x30, 0x70) : QColor(0x90, 0x90, 0x90);
  const QColor ink = Selected ? QColor(Qt::white) : QColor(0x90, 0x90, 0x90);
  // The folded corner shows which way is up.
  QPainterPath outline;
  outline.moveTo(sheet.topLeft());
  // The outline cuts a 7-pixel corner off the top right; the two lines drawn after it mark the
  // fold.
  outline.lineTo(sheet.right() - 7, sheet.top());
  outline.lineTo(sheet.right(), sheet.top() + 7);
  outline.lineTo(sheet.bottomRight());
  outline.lineTo(sheet.bottomLeft());
  outline.closeSubpath();
  p.setPen(QPen(edge, Selected ? 2 : 1));
  p.setBrush(paper);
  p.drawPath(outline);
  p.drawLine(QPointF(sheet.right() - 7, sheet.top()), QPointF(sheet.right() - 7, sheet.top() + 7));
  p.drawLine(QPointF(sheet.right() - 7, sheet.top() + 7), QPointF(sheet.right(), sheet.top() + 7));
  // A letter A standing the way the page reads.
  const QPointF c = sheet.center();
  p.setPen(QPen(ink, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  // The letter is 12 wide and 16 high, centred on the sheet. It is upright on both sheets, and its
  // crossbar sits 2 pixels below the centre.
  p.drawLine(QPointF(c.x() - 6, c.y() + 8), QPointF(c.x(), c.y() - 8));
  p.drawLine(QPointF(c.x(), c.y() - 8), QPointF(c.x() + 6, c.y() + 8));
  p.drawLine(QPointF(c.x() - 3.5, c.y() + 2), QPointF(c.x() + 3.5, c.y() + 2));
  return img;
}

QImage DrawPagePicture(int Page) {
  // The check comes before any painting, so an unknown page gives an empty QImage, not a blank
  // square.
  if (Page != 0 && Page != 1) return {};
  QImage img = Blank(kPagePictureSize);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor ink(0x40, 0x40, 0x40);
  p.setPen(QPen(ink, 1.2));
  if (Page == 0) {
    p.setBrush(QColor(0xFA, 0xFA, 0xFA));
    p.drawRect(QRectF(5.5, 2.5, 13, 19));
    for (int i = 0; i < 5; ++i) p.drawLine(QPointF(8, 6.5 + 3 * i), QPointF(i == 4 ? 12 : 16, 6.5 + 3 * i));
  } else {
    p.setBrush(QColor(0xF0, 0xD0, 0x60));
    p.drawRect(QRectF(1.5, 8.5, 21, 8));
    for (int i = 0; i < 7; ++i) {
      const qreal x = 4.5 + 3 * i;
      // Seven ticks 3 apart run from x 4.5 to 22.5; even ones reach y 13 and odd ones y 11, like a
      // ruler's marks.
      p.drawLine(QPointF(x, 8.5), QPointF(x, i % 2 == 0 ? 13 : 11));
    }
  }
  return img;
}
