#include "kvoimage.h"

#include <QPainter>

void TKvoCustomImage::paintEvent(QPaintEvent*) {
  if (FNoPaint || FPainting || !HasGraphic()) return;
  FPainting = true;
  QPainter p(this);
  p.drawImage(QRect(0, 0, GZ(FPicture.width()), GZ(FPicture.height())), FPicture);
  FPainting = false;
}
