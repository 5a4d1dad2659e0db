// The pointer on a high-density screen: every press, move, release and double
// click lands on the picture pixel drawn under it, and the outline goes
// through that pixel. The program runs at the screen scale QT_SCALE_FACTOR
// sets before the application starts (CTest runs it at 1, 1.5 and 2); the
// picture's pixels encode their own coordinates, so what the window draws
// under a device pixel says which picture pixel the user sees there. The
// events take the window system's way: to the window, which hands them on.
#include "mousewindow.h"

#include <QScreen>
#include <cmath>

using namespace mousewindow;

namespace {

constexpr int kW = 320, kH = 240;  // even: each zoom below scales it exactly
constexpr QRgb kLine = 0xFFFF0000;

QImage CodedPicture() {
  QImage img(kW, kH, QImage::Format_ARGB32);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) img.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, ((x >> 8) << 4) | (y >> 8)));
  return img;
}

QPoint Decode(QRgb C) { return {qRed(C) | ((qBlue(C) >> 4) << 8), qGreen(C) | ((qBlue(C) & 0xF) << 8)}; }

qreal ScreenScale() { return QGuiApplication::primaryScreen()->devicePixelRatio(); }

// The window as the screen shows it, in device pixels, and where its control
// lies on it.
struct TScreen {
  TImageForm* F;
  QImage Shot;
  qreal Scale;
  QPointF Origin;  // the control's top left in the window, logical

  explicit TScreen(TImageForm* Form)
      : F(Form), Shot(Form->grab().toImage()), Scale(Shot.devicePixelRatio()),
        Origin(Form->Image()->mapTo(Form, QPointF(0, 0))) {}
  // The device pixel showing the control's logical point (X, Y).
  QPoint Device(qreal X, qreal Y) const {
    return {static_cast<int>(std::ceil((Origin.x() + X) * Scale)),
            static_cast<int>(std::ceil((Origin.y() + Y) * Scale))};
  }
  // The picture pixel drawn at device pixel D.
  QPoint Shown(QPoint D) const { return Decode(Shot.pixel(D)); }
  // Where the pointer at device pixel D is reported on the control.
  QPointF Pointer(QPoint D) const { return QPointF(D) / Scale - Origin; }
};

// A mouse event as the window system delivers it: to the window, at an exact
// position in it, through Qt's own path to the control. Delay is the time
// since the event before; presses further apart make no double click.
void Send(TImageForm* F, QEvent::Type Type, QPointF Pos, Qt::MouseButton Button, Qt::MouseButtons Held,
          int Delay = 1000) {
  static int time = 0;
  time += Delay;
  const QPointF inWindow = Pos + QPointF(F->Image()->mapTo(F, QPoint(0, 0)));
  qt_handleMouseEvent(F->windowHandle(), inWindow, F->mapToGlobal(inWindow), Held, Button, Type, Qt::NoModifier,
                      time);
}
void Press(TImageForm* F, QPointF Pos, int Delay = 1000) {
  Send(F, QEvent::MouseButtonPress, Pos, Qt::LeftButton, Qt::LeftButton, Delay);
}
void Release(TImageForm* F, QPointF Pos) {
  Send(F, QEvent::MouseButtonRelease, Pos, Qt::LeftButton, Qt::NoButton, 10);
}
void Click(TImageForm* F, QPointF Pos) {
  Press(F, Pos);
  Release(F, Pos);
}
void DoubleClick(TImageForm* F, QPointF Pos) {
  Click(F, Pos);
  Press(F, Pos, 10);
  Release(F, Pos);
}
void Move(TImageForm* F, QPointF Pos) { Send(F, QEvent::MouseMove, Pos, Qt::NoButton, Qt::NoButton); }

}  // namespace

class TestMouseScale : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase() { FFixture.CleanupTestCase(); }
  void init() { FFixture.Init(); }
  void cleanup() { FFixture.Cleanup(); }

  void pointerLandsOnShownPixel_data();
  void pointerLandsOnShownPixel();

 private:
  TFixture FFixture;
};

void TestMouseScale::initTestCase() {
  FFixture.InitTestCase();
  // A scale asked for and not given would test scale 1 again unnoticed.
  const QByteArray asked = qgetenv("QT_SCALE_FACTOR");
  qInfo("screen scale %g", ScreenScale());
  if (!asked.isEmpty()) QCOMPARE(ScreenScale(), asked.toDouble());
}

void TestMouseScale::pointerLandsOnShownPixel_data() {
  QTest::addColumn<int>("zoom");
  // Zooms at which every picture pixel covers whole device pixels (and zoom
  // 100, the usual one). Elsewhere a device pixel straddles two picture
  // pixels and the painter shows one of them by its own sampling rule.
  const qreal scale = ScreenScale();
  for (const int zoom : {50, 100, 150, 200}) {
    const qreal perPixel = zoom * scale / 100;
    if (zoom == 100 || (perPixel >= 1 && perPixel == std::floor(perPixel)))
      QTest::addRow("zoom %d at scale %g", zoom, scale) << zoom;
  }
}

void TestMouseScale::pointerLandsOnShownPixel() {
  QFETCH(int, zoom);
  TImageForm* f = FFixture.Window(zoom, CodedPicture());
  QVERIFY(f);
  TKvoImage* c = f->Image();
  c->SetShowLabels(false);
  c->SetShowValues(false);
  c->SetLineColor(0x0000FF);  // kLine
  c->SetLineWidth(1);
  const TScreen before(f);
  const qreal z = zoom / 100.0;
  // Everything below is drawn within picture pixels (0, 0) to (130, 120):
  // they must be in view, or the shot shows something else there.
  const QRect used = QRect(0, 0, std::lround(130 * z), std::lround(120 * z));
  QVERIFY2(c->visibleRegion().boundingRect().contains(used),
           qPrintable(QStringLiteral("the view shows only %1 x %2 of the picture")
                          .arg(c->visibleRegion().boundingRect().width())
                          .arg(c->visibleRegion().boundingRect().height())));
  const auto at = [&](int X, int Y, int DX = 0, int DY = 0) { return before.Device(X * z, Y * z) + QPoint(DX, DY); };

  // Counters at every device pixel of a few picture pixels: the press and
  // the release both map the pointer.
  Tool(f, mkCounter);
  QList<QPoint> shown, stored;
  for (int dy = 0; dy < 4; ++dy)
    for (int dx = 0; dx < 4; ++dx) {
      const QPoint d = at(30, 40, dx, dy);
      shown << before.Shown(d);
      Click(f, before.Pointer(d));
      stored << QPoint(M(f, c->NMeasurements() - 1).x1, M(f, c->NMeasurements() - 1).y1);
    }
  QCOMPARE(stored, shown);
  c->ClearMeasurements(false);
  f->refreshML();

  // A line by press, move and press, along one device row from the second
  // device pixel of one picture pixel: the move and the presses map.
  Tool(f, mkLine);
  const QPoint d1 = at(20, 60, 1, 1), d2 = at(120, 60, 3, 1);
  Click(f, before.Pointer(d1));
  Move(f, before.Pointer(d2));
  const QPoint p1 = before.Shown(d1), p2 = before.Shown(d2);
  QCOMPARE(Status(f).P2, p2);
  QVERIFY2(StatusText(f).startsWith(QStringLiteral("x: %1  y: %2").arg(p2.x()).arg(p2.y())),
           qPrintable(StatusText(f)));
  Click(f, before.Pointer(d2));
  QCOMPARE(c->NMeasurements(), 1);
  QCOMPARE(QPoint(M(f, 0).x1, M(f, 0).y1), p1);
  QCOMPARE(QPoint(M(f, 0).x2, M(f, 0).y2), p2);
  // Its outline goes through the clicked picture row: in the middle column,
  // the device pixels it covers wholly show that row (and, where a line is
  // wider than a picture pixel, its neighbour).
  const TScreen after(f);
  const int column = (d1.x() + d2.x()) / 2;
  QList<int> rows;
  for (int y = d1.y() - 8; y <= d1.y() + 8; ++y)
    if (after.Shot.pixel(column, y) == kLine) rows << before.Shown({column, y}).y();
  QStringList drawn;
  for (const int r : rows) drawn << QString::number(r);
  QVERIFY2(rows.contains(p1.y()),
           qPrintable(QStringLiteral("drawn over rows %1, clicked row %2").arg(drawn.join(u' ')).arg(p1.y())));

  // A polygon ended by a double click.
  Tool(f, mkPolygon);
  const QList<QPoint> corners = {at(30, 80, 1, 0), at(90, 80, 0, 1), at(90, 110, 1, 1)};
  QString data;
  for (const QPoint d : corners) {
    const QPoint p = before.Shown(d);
    data += QStringLiteral("#%1@%2").arg(p.x()).arg(p.y());
  }
  Click(f, before.Pointer(corners[0]));
  Click(f, before.Pointer(corners[1]));
  DoubleClick(f, before.Pointer(corners[2]));
  QCOMPARE(c->NMeasurements(), 2);
  QCOMPARE(M(f, 1).data, data);
}

QTEST_MAIN(TestMouseScale)
#include "test_mousescale.moc"
