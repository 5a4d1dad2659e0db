// Shared by the mouse tests: a shown document window, and mouse events on
// its control given in image pixels.
#pragma once

#include "geometry.h"
#include "imageform.h"
#include "kvoimage.h"
#include "mainform.h"
#include "polygon.h"
#include "settings.h"
#include "testsupport.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <memory>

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

inline Tmeasurement Polygon(const dparray& Points, bool Closed) {
  Tmeasurement m;
  m.kind = mkPolygon;
  m.linewidth = 1;
  m.data = SetDataFromPoints(Points);
  GetPolMeasure(m, Closed);
  return m;
}

inline Tmeasurement LineRecord(int X1, int Y1, int X2, int Y2) {
  Tmeasurement m;
  m.kind = mkLine;
  m.x1 = X1;
  m.y1 = Y1;
  m.x2 = X2;
  m.y2 = Y2;
  m.linewidth = 1;
  m.measure = GetLineMeasure(m);
  return m;
}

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
inline void Tool(TImageForm* F, int Code) {
  QTest::mouseClick(F->findChild<QToolButton*>(QStringLiteral("T%1").arg(Code)), Qt::LeftButton);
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
inline Tmeasurement M(TImageForm* F, int Index) {
  Tmeasurement m;
  F->Image()->GetMeasurement(m, Index);
  return m;
}
inline QAbstractItemView* List(TImageForm* F) { return F->findChild<QAbstractItemView*>("ML"); }
inline int ListRows(TImageForm* F) { return List(F)->model()->rowCount(); }
inline QString Memo(TImageForm* F) { return F->findChild<QPlainTextEdit*>("infoMemo")->toPlainText(); }
inline QString StatusText(TImageForm* F) { return F->findChild<QLabel*>("statusLabel")->text(); }
inline void ClickItem(TImageForm* F, int Row) {
  const QRect r = List(F)->visualRect(List(F)->model()->index(Row, 0));
  QTest::mouseClick(List(F)->viewport(), Qt::LeftButton, {}, r.center());
}

// A private settings file, the hidden main window and fresh preferences
// around each test.
class TFixture {
 public:
  bool Start() {
    FDir = std::make_unique<QTemporaryDir>();
    SetProgramArguments({QStringLiteral("kalvoroim"), FDir->filePath(QStringLiteral("kalvoroim.cfg"))});
    return FDir->isValid();
  }
  void Stop() { FDir.reset(); }
  void Init() {
    ImagePrefs = TImagePrefs{};
    FMain = new TMainForm();
    ImagePrefs.Width = 800;
    ImagePrefs.Height = 600;
    ShowRightPane = false;
    TImageForm::SetTerminateHandler([] {});
  }
  void Cleanup() {
    delete FMain;
    FMain = nullptr;
    TImageForm::SetTerminateHandler({});
    ImagePrefs = TImagePrefs{};
  }
  // A shown window with its list open, showing Picture (none: no picture)
  // at Zoom, the selection tool active.
  TImageForm* Window(int Zoom, const QImage& Picture = SolidImage(120, 90, kGrey)) {
    FMain->FormShow();
    TImageForm* f = TImageForm::DocumentWindows().constFirst();
    if (!Picture.isNull()) {
      f->Image()->SetPicture(Picture);
      f->Image()->SetLoaded(true);
      f->SetZoom(Zoom);
    }
    f->VMmnuClick();
    if (!QTest::qWaitForWindowExposed(f)) return nullptr;
    return f;
  }
  QString FilePath(const QString& Name) const { return FDir->filePath(Name); }

 private:
  std::unique_ptr<QTemporaryDir> FDir;
  TMainForm* FMain = nullptr;
};

}  // namespace mousewindow
