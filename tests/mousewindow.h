// Shared by the mouse tests: a shown document window, and mouse events on
// its control given in image pixels.
#pragma once

#include "formfixture.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>

namespace mousewindow {

constexpr QRgb kGrey = 0xFF808080;

// Grey, with a 20 x 20 red block at (20, 20) and a lone black pixel at (5, 5).
inline QImage WandPicture(int W, int H) {
  QImage img = SolidImage(W, H, kGrey);
  for (int y = 20; y < 40; ++y)
    for (int x = 20; x < 40; ++x) img.setPixel(x, y, 0xFFFF0000);
  img.setPixel(5, 5, 0xFF000000);
  return img;
}

inline Tmeasurement Polygon(const dparray& Points, bool Closed) { return ShapeRecord(mkPolygon, Points, Closed); }

inline void ZoomColumn() {
  QTest::addColumn<int>("zoom");
  QTest::newRow("zoom 100") << 100;
  QTest::newRow("zoom 200") << 200;
}

// Image point (X, Y) on the control at its zoom (100 or 200: exact).
inline QPoint At(TImageForm* F, int X, int Y) {
  const int z = F->Image()->Zoom();
  return {X * z / 100, Y * z / 100};
}
inline void Press(TImageForm* F, int X, int Y, Qt::MouseButton B = Qt::LeftButton, Qt::KeyboardModifiers K = {}) {
  QTest::mousePress(F->Image(), B, K, At(F, X, Y));
}
inline void Release(TImageForm* F, int X, int Y, Qt::MouseButton B = Qt::LeftButton, Qt::KeyboardModifiers K = {}) {
  QTest::mouseRelease(F->Image(), B, K, At(F, X, Y));
}
inline void Click(TImageForm* F, int X, int Y, Qt::MouseButton B = Qt::LeftButton, Qt::KeyboardModifiers K = {}) {
  QTest::mouseClick(F->Image(), B, K, At(F, X, Y));
}
// Qt's double click: a click, then the second press reported as a double
// click, then its release.
inline void DoubleClick(TImageForm* F, int X, int Y) {
  QTest::mouseClick(F->Image(), Qt::LeftButton, {}, At(F, X, Y));
  QTest::mouseDClick(F->Image(), Qt::LeftButton, {}, At(F, X, Y));
  QTest::mouseRelease(F->Image(), Qt::LeftButton, {}, At(F, X, Y));
}
// A move to a control position (QTest's moves carry no buttons or keys).
inline void MoveTo(TImageForm* F, QPoint Pos, Qt::MouseButtons Held = Qt::NoButton, Qt::KeyboardModifiers K = {}) {
  QMouseEvent e(QEvent::MouseMove, QPointF(Pos), QPointF(F->Image()->mapToGlobal(Pos)), Qt::NoButton, Held, K);
  QCoreApplication::sendEvent(F->Image(), &e);
}
inline void Move(TImageForm* F, int X, int Y, Qt::MouseButtons Held = Qt::NoButton, Qt::KeyboardModifiers K = {}) {
  MoveTo(F, At(F, X, Y), Held, K);
}
// A press whose release never comes (a window that opens meanwhile takes
// it), sent past QTest, which would count the button as held from then on.
inline void LostPress(TImageForm* F, int X, int Y, Qt::MouseButton B = Qt::LeftButton, Qt::KeyboardModifiers K = {}) {
  const QPoint p = At(F, X, Y);
  QMouseEvent e(QEvent::MouseButtonPress, QPointF(p), QPointF(F->Image()->mapToGlobal(p)), B, B, K);
  QCoreApplication::sendEvent(F->Image(), &e);
}
inline TMeasurementStatus Status(TImageForm* F) {
  TMeasurementStatus s;
  F->Image()->ReadMStatus(s);
  return s;
}
inline int ListRows(TImageForm* F) { return List(F)->model()->rowCount(); }
inline QString Memo(TImageForm* F) { return F->findChild<QPlainTextEdit*>("infoMemo")->toPlainText(); }
inline QString StatusText(TImageForm* F) { return F->findChild<QLabel*>("statusLabel")->text(); }

// Windows of 800 x 600 around each test.
class TFixture : public TFormFixture {
 public:
  void Init() { TFormFixture::Init(800, 600); }
  // A shown window with its list open, showing Picture (none: no picture)
  // at Zoom, the selection tool active.
  TImageForm* Window(int Zoom, const QImage& Picture = SolidImage(120, 90, kGrey)) {
    TImageForm* f = ShowWindow(Picture);
    if (!Picture.isNull()) f->SetZoom(Zoom);
    return Exposed(f);
  }
};

}  // namespace mousewindow
