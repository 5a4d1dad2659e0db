#include "geometry.h"
#include "kvoimage.h"
#include "labels.h"
#include "paintview.h"

#include <QtTest>
#include <climits>
#include <cmath>
#include <limits>
#include <random>

class TestPaint : public QObject {
  Q_OBJECT
 private slots:
  void init() { ImagePrefs = TImagePrefs(); }
  void nothingToPaint();
  void screenMatchesControl();
  void pictureThroughColourTable();
  void destRect_data();
  void destRect();
  void lineAtZoom_data();
  void lineAtZoom();
  void handleIsEightByEight_data();
  void handleIsEightByEight();
  void closedPolygonDrawsClosingSide();
  void counterDisc();
  void freeFormSelectionMarks();
  void rotatedEllipseKeepsCornerHandles();
  void arcRunsClockwise_data();
  void arcRunsClockwise();
  void wandMasks_data();
  void wandMasks();
  void compactMasksPaintLikeTheir32BitForm_data();
  void compactMasksPaintLikeTheir32BitForm();
  void brushLabelHiddenWhileMouseDown();
  void figureInProgress();
  void hostileFiguresAreSkipped();
};

void TestPaint::nothingToPaint() {
  TKvoImage empty;
  QImage img(5, 5, QImage::Format_ARGB32);
  empty.GetScreen(img);
  QVERIFY(img.isNull());

  View v(20, 10, kGreen);
  v.c.SetNoPaint(true);
  QVERIFY(v.Shot().isNull());
  v.c.SetNoPaint(false);
  const QImage shot = v.Shot();
  QCOMPARE(shot.format(), QImage::Format_ARGB32);
  QCOMPARE(shot, SolidImage(20, 10, kGreen));
}

void TestPaint::screenMatchesControl() {
  View v(120, 80, kGreen, 200);
  v.c.SetShowLabels(true);
  v.c.SetShowValues(true);
  v.c.AddMeasurement(Line(10, 10, 100, 60));
  v.c.AddMeasurement(Line(10, 60, 100, 10, kBlueColor, 2));
  v.c.SetSelection(0);
  v.c.SetLut(10, 0, 0);
  QSignalSpy painted(&v.c, &TKvoCustomImage::OnPaint);
  // The control's own paint event draws the same pixels as GetScreen.
  const QImage shown = v.c.grab().toImage().convertToFormat(QImage::Format_ARGB32);
  QCOMPARE(painted.count(), 1);
  QCOMPARE(shown, v.Shot());
  // A bitmap handed in is replaced, whatever it held.
  QImage reused = SolidImage(240, 160, kRed);
  v.c.GetScreen(reused);
  QCOMPARE(reused, shown);
  v.c.SetNoPaint(true);
  v.c.GetScreen(reused);
  QVERIFY(reused.isNull());
}

void TestPaint::pictureThroughColourTable() {
  View v(4, 2, 0xFF404040);
  QSignalSpy changed(&v.c, &TKvoCustomImage::OnPictureChanged);
  v.c.SetLut(50, 0, 0);  // 1.5 i - 63.75: 64 -> 32, 192 -> 224
  QCOMPARE(changed.count(), 1);
  v.c.SetLut(50, 0, 0);
  QCOMPARE(changed.count(), 1);  // same values: nothing
  QCOMPARE(v.Shot().pixel(1, 1), qRgb(32, 32, 32));
  QCOMPARE(v.Shot().pixel(1, 1), qRgb(32, 32, 32));  // from the cached copy
  // A new picture with the same three values must not show the old copy.
  v.c.SetPicture(SolidImage(4, 2, 0xFFC0C0C0));
  QCOMPARE(v.Shot().pixel(1, 1), qRgb(224, 224, 224));
  v.c.SetLut(-100, 0, 0);
  QCOMPARE(v.Shot().pixel(0, 0), qRgb(128, 128, 128));
  v.c.SetLut(0, 0, 0);
  QCOMPARE(v.Shot().pixel(0, 0), qRgb(192, 192, 192));
  QCOMPARE(v.c.Picture().pixel(0, 0), 0xFFC0C0C0);  // the picture never changes
}

void TestPaint::destRect_data() {
  QTest::addColumn<QSize>("picture");
  QTest::addColumn<QSize>("client");
  QTest::addColumn<bool>("stretch");
  QTest::addColumn<bool>("proportional");
  QTest::addColumn<bool>("center");
  QTest::addColumn<QRect>("expected");  // left, top, right, bottom (exclusive)
  QTest::newRow("plain") << QSize(40, 30) << QSize(100, 100) << false << false << false << QRect(0, 0, 40, 30);
  QTest::newRow("stretch") << QSize(40, 30) << QSize(100, 90) << true << false << false << QRect(0, 0, 100, 90);
  // h' = 100 * 30 div 40 = 75 fits
  QTest::newRow("proportional wide") << QSize(40, 30) << QSize(100, 90) << true << true << false
                                     << QRect(0, 0, 100, 75);
  // h' = 100 * 30 div 40 = 75 > 50: h' = 50, w' = 50 * 40 div 30 = 66
  QTest::newRow("proportional tall") << QSize(40, 30) << QSize(100, 50) << true << true << false
                                     << QRect(0, 0, 66, 50);
  QTest::newRow("proportional shrinks only when larger")
      << QSize(40, 30) << QSize(100, 100) << false << true << false << QRect(0, 0, 40, 30);
  QTest::newRow("proportional larger picture") << QSize(200, 100) << QSize(100, 100) << false << true << false
                                               << QRect(0, 0, 100, 50);
  QTest::newRow("center") << QSize(40, 30) << QSize(101, 100) << false << false << true << QRect(30, 35, 70, 65);
}

void TestPaint::destRect() {
  QFETCH(QSize, picture);
  QFETCH(QSize, client);
  QFETCH(bool, stretch);
  QFETCH(bool, proportional);
  QFETCH(bool, center);
  QFETCH(QRect, expected);
  TKvoImage c;
  c.SetAutoSize(false);
  c.SetPicture(SolidImage(picture.width(), picture.height()));
  c.resize(client);
  c.SetStretch(stretch);
  c.SetProportional(proportional);
  c.SetCenter(center);
  const TRect r = c.DestRect();
  QCOMPARE(QRect(r.Left, r.Top, r.Right, r.Bottom), expected);
}

void TestPaint::lineAtZoom_data() {
  QTest::addColumn<int>("zoom");
  QTest::newRow("100") << 100;
  QTest::newRow("200") << 200;
}

void TestPaint::lineAtZoom() {
  QFETCH(int, zoom);
  View v(60, 40, kGrey, zoom);
  QImage pic = v.c.Picture();
  pic.setPixel(40, 30, 0xFF0000FF);
  v.c.SetPicture(pic);
  v.SetZoom(zoom);
  // Width 3 covers the centre row and one row either side at every zoom.
  v.c.AddMeasurement(Line(10, 10, 20, 10, kRedColor, 3));
  const QImage img = v.Shot();
  const int k = zoom / 100;
  QCOMPARE(img.size(), QSize(60 * k, 40 * k));
  const int y = 10 * k, mid = 15 * k;
  QCOMPARE(img.pixel(mid, y - 1), kRed);
  QCOMPARE(img.pixel(mid, y), kRed);
  QCOMPARE(img.pixel(mid, y + 1), kRed);
  QCOMPARE(img.pixel(mid, y - 3), kGrey);
  QCOMPARE(img.pixel(mid, y + 3), kGrey);
  QCOMPARE(img.pixel(10 * k + 1, y), kRed);
  QCOMPARE(img.pixel(20 * k - 1, y), kRed);
  QCOMPARE(img.pixel(20 * k + 4, y), kGrey);
  // The picture fills the zoomed rectangle pixel by pixel.
  QCOMPARE(img.pixel(40 * k + k - 1, 30 * k + k - 1), 0xFF0000FFu);
  QCOMPARE(img.pixel(40 * k + k, 30 * k), kGrey);
}

void TestPaint::handleIsEightByEight_data() { lineAtZoom_data(); }

void TestPaint::handleIsEightByEight() {
  QFETCH(int, zoom);
  View v(60, 40, kGrey, zoom);
  v.c.AddMeasurement(Line(10, 10, 20, 10));
  v.c.SetSelection(0);
  const QImage img = v.Shot();
  const int ex = v.c.GZ(20), ey = v.c.GZ(10);
  // Pixels ex-4 .. ex+3 and ey-4 .. ey+3: red outline, white inside.
  for (int y = ey - 4; y <= ey + 3; ++y)
    for (int x = ex - 4; x <= ex + 3; ++x) {
      const bool edge = x == ex - 4 || x == ex + 3 || y == ey - 4 || y == ey + 3;
      QCOMPARE(img.pixel(x, y), edge ? kRed : 0xFFFFFFFFu);
    }
  // Nothing of the handle beyond its right and bottom edges or above it.
  for (int y = ey - 6; y <= ey + 5; ++y) {
    QCOMPARE(img.pixel(ex + 4, y), kGrey);
    QCOMPARE(img.pixel(ex + 5, y), kGrey);
  }
  for (int x = ex - 4; x <= ex + 3; ++x) {
    QCOMPARE(img.pixel(x, ey - 5), kGrey);
    QCOMPARE(img.pixel(x, ey + 4), kGrey);
  }
}

void TestPaint::closedPolygonDrawsClosingSide() {
  View v(60, 60);
  Tmeasurement m;
  m.kind = mkPolygon;
  m.color = kRedColor;
  m.linewidth = 1;
  m.data = QStringLiteral("#10@10#40@10#40@40#10@40");
  v.c.AddMeasurement(m);
  QCOMPARE(v.Shot().pixel(10, 25), kGrey);
  QCOMPARE(v.Shot().pixel(40, 25), kRed);
  m.options = 1;
  v.c.SetMeasurement(m, 0);
  QCOMPARE(v.Shot().pixel(10, 25), kRed);
}

void TestPaint::counterDisc() {
  View v(60, 60, kGreen);
  Tmeasurement m;
  m.kind = mkCounter;
  m.x1 = 30;
  m.y1 = 30;
  m.x2 = 1;
  m.color = kBlueColor;
  v.c.AddMeasurement(m);
  v.c.SetShowValues(true);  // values alone give a counter no text
  QImage img = v.Shot();
  QCOMPARE(img.pixel(29, 29), 0xFF0000FFu);  // centred one pixel up and left
  QVERIFY(qGray(img.pixel(25, 29)) < 80);  // black outline at the square's left edge
  QCOMPARE(img.pixel(24, 29), kGreen);
  QCOMPARE(Runs(img, true, NotGreen), (QList<QPair<int, int>>{{25, 32}}));
  // With names the label sits just below the disc's centre row + 4.
  v.c.SetShowLabels(true);
  img = v.Shot();
  const auto rows = Runs(img, true, [](QRgb p) { return p == 0xFFFFFFFF; });
  QVERIFY(!rows.isEmpty());
  QCOMPARE(rows.first().first, 34);
}

void TestPaint::freeFormSelectionMarks() {
  View v(200, 150, kGreen);
  Tmeasurement m;
  m.kind = mkFreeForm;
  m.color = kRedColor;
  m.linewidth = 1;
  m.data = QStringLiteral("#20@100#100@60#180@100");
  m.measure = 10;
  v.c.AddMeasurement(m);
  const QImage plain = v.Shot();
  v.c.SetSelection(0);
  ImagePrefs.DrawFFNodes = false;
  // No label text: no mark of selection at all.
  QCOMPARE(v.Shot(), plain);
  // With a label: the arrow above it, no vertex handles.
  v.c.SetShowValues(true);
  const QImage arrow = v.Shot();
  QVERIFY(arrow.pixel(20, 100) != 0xFFFFFFFFu);  // no handle over the first vertex
  QCOMPARE(arrow.pixel(16, 96), kGreen);
  // The label's top lies at 80 - cy div 2; the arrow's tip touches it and its
  // white shaft stands 15 to 30 pixels above.
  QFont f = v.c.font();
  f.setPointSize(v.c.FontSize());
  const int top = 80 - QFontMetrics(f, &v.c).height() / 2;
  QCOMPARE(arrow.pixel(100, top - 20), 0xFFFFFFFFu);
  QCOMPARE(arrow.pixel(100, top - 34), kGreen);
  // Node handles, and no arrow, when the preference asks for them.
  ImagePrefs.DrawFFNodes = true;
  const QImage nodes = v.Shot();
  QCOMPARE(nodes.pixel(16, 96), kRed);
  QCOMPARE(nodes.pixel(20, 100), 0xFFFFFFFFu);
  QCOMPARE(nodes.pixel(100, top - 20), kGreen);
}

void TestPaint::rotatedEllipseKeepsCornerHandles() {
  View v(100, 80, kGreen);
  Tmeasurement m;
  m.kind = mkEllipse;
  m.x1 = 20;
  m.y1 = 20;
  m.x2 = 60;
  m.y2 = 40;
  m.rotation = 30;
  m.color = kRedColor;
  m.linewidth = 1;
  v.c.AddMeasurement(m);
  v.c.SetSelection(0);
  const QImage img = v.Shot();
  for (const QPoint& p : {QPoint(20, 20), QPoint(60, 20), QPoint(20, 40), QPoint(60, 40)}) {
    QCOMPARE(img.pixel(p.x() - 4, p.y() - 4), kRed);
    QCOMPARE(img.pixel(p.x() - 3, p.y() - 3), 0xFFFFFFFFu);
  }
  // Rotation handle at distance hx div 2 = 10 from the centre (20 + 41 div 2,
  // 20 + 21 div 2).
  const QPoint h = GetPointAtAngle(QPoint(40, 30), 30, 10);
  QCOMPARE(img.pixel(h.x(), h.y()), 0xFFFFFFFFu);
}

void TestPaint::arcRunsClockwise_data() {
  QTest::addColumn<QPoint>("p1");
  QTest::addColumn<QPoint>("p2");
  QTest::addColumn<QPoint>("p3");
  QTest::addColumn<QPoint>("on");   // a pixel the arc passes through
  QTest::addColumn<QPoint>("off");  // a pixel of the circle it leaves out
  // Centre (30, 30), radius 30. The long way round through the bottom:
  QTest::newRow("through bottom") << QPoint(48, 6) << QPoint(54, 48) << QPoint(6, 12) << QPoint(30, 60)
                                  << QPoint(30, 0);
  // From bearing 300 to bearing 60 through the top (start above end).
  QTest::newRow("through top") << QPoint(4, 15) << QPoint(30, 0) << QPoint(56, 15) << QPoint(30, 0)
                               << QPoint(30, 60);
}

void TestPaint::arcRunsClockwise() {
  QFETCH(QPoint, p1);
  QFETCH(QPoint, p2);
  QFETCH(QPoint, p3);
  QFETCH(QPoint, on);
  QFETCH(QPoint, off);
  View v(70, 70, kGreen);
  Tmeasurement m;
  m.kind = mkArc;
  m.x1 = p1.x();
  m.y1 = p1.y();
  m.x2 = p2.x();
  m.y2 = p2.y();
  m.x3 = p3.x();
  m.y3 = p3.y();
  m.color = kRedColor;
  m.linewidth = 1;
  QVERIFY(GetArcMeasure(m));
  QCOMPARE(m.center, QPoint(30, 30));
  v.c.AddMeasurement(m);
  const QImage img = v.Shot();
  QVERIFY(Reddish(img.pixel(on)));
  QCOMPARE(img.pixel(off), kGreen);
  // The dashed radius from the start point to the centre: some pixels on it
  // are drawn and some are gaps.
  int drawn = 0, gaps = 0;
  for (int i = 2; i < 18; ++i) {
    const QPoint q(30 + (p1.x() - 30) * i / 20, 30 + (p1.y() - 30) * i / 20);
    (img.pixel(q) == kGreen ? gaps : drawn)++;
  }
  QVERIFY(drawn > 0);
  QVERIFY(gaps > 0);
}

void TestPaint::wandMasks_data() {
  QTest::addColumn<int>("zoom");
  QTest::addColumn<int>("slot");  // -1: a slot that does not exist
  QTest::addColumn<bool>("full");
  QTest::newRow("cropped 100") << 100 << 0 << false;
  QTest::newRow("cropped 200") << 200 << 0 << false;
  QTest::newRow("full 200") << 200 << 0 << true;
  QTest::newRow("missing slot") << 100 << -1 << false;
}

void TestPaint::wandMasks() {
  QFETCH(int, zoom);
  QFETCH(int, slot);
  QFETCH(bool, full);
  View v(60, 60, kGreen, zoom);
  v.c.SetShowValues(true);
  QImage mask;
  if (full) {
    mask = SolidImage(60, 60, 0);
    for (int y = 20; y < 30; ++y)
      for (int x = 20; x < 30; ++x) mask.setPixel(x, y, kRed);
  } else {
    mask = SolidImage(10, 10, kRed);
  }
  const int added = v.c.AddMask(mask);
  Tmeasurement m;
  m.kind = mkMagicWand;
  m.x1 = 45;  // the label lies clear of the mask
  m.y1 = 45;
  m.x3 = 20;
  m.y3 = 20;
  m.y2 = slot < 0 ? added + 5 : added;
  m.options = full ? 1 : 0;
  m.color = kRedColor;
  m.measure = 100;
  v.c.AddMeasurement(m);
  const QImage img = v.Shot();
  const int k = zoom / 100;
  if (slot < 0) {
    // No mask in that slot: nothing at all, not even the label.
    QCOMPARE(img, SolidImage(60 * k, 60 * k, kGreen));
    return;
  }
  QCOMPARE(img.pixel(20 * k, 20 * k), kRed);
  QCOMPARE(img.pixel(30 * k - 1, 30 * k - 1), kRed);
  QCOMPARE(img.pixel(30 * k, 30 * k), kGreen);
  QCOMPARE(img.pixel(20 * k - 1, 20 * k - 1), kGreen);
}

void TestPaint::compactMasksPaintLikeTheir32BitForm_data() {
  QTest::addColumn<int>("zoom");
  QTest::addColumn<QSize>("size");
  for (int zoom : {100, 37, 150, 200, 333})
    QTest::newRow(QByteArray::number(zoom).constData()) << zoom << QSize(203, 151);
  QTest::newRow("100, drawn in bands") << 100 << QSize(1301, 1003);
}

// Masks are kept in 1 bit per pixel and coloured only where drawn: on and off
// screen, whole or in exposed parts, the pixels must be those of drawing the
// 32-bit masks.
void TestPaint::compactMasksPaintLikeTheir32BitForm() {
  QFETCH(int, zoom);
  QFETCH(QSize, size);
  const int w = size.width(), h = size.height();
  QImage pic(w, h, QImage::Format_ARGB32);
  std::mt19937 rng(static_cast<unsigned>(zoom));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) pic.setPixel(x, y, qRgb((x / 9) * 17 % 256, (y / 7) * 29 % 256, (x + y) % 64));
  View v(1, 1);
  v.c.SetPicture(pic);
  v.SetZoom(zoom);
  v.c.SetShowValues(true);
  // A cropped wand, an inverse wand, a brush with dabs and a mask of random
  // pixels in two values, in translucent colours.
  Tmeasurement a;
  a.kind = mkMagicWand;
  a.x1 = 50, a.y1 = 40, a.x2 = 40, a.color = 0x30A0F0, a.linewidth = 140;
  QVERIFY(v.c.AddWandMeasure(a, false, true));
  Tmeasurement b = a;
  b.x1 = 150, b.y1 = 100, b.color = 0xFF4010, b.linewidth = 77;
  QVERIFY(v.c.AddWandMeasure(b, true, true));
  v.c.SetWandColor(0x00FF00);
  v.c.SetOpacity(201);
  const int brush = v.c.AddBrush(10, 10);
  for (int i = 0; i < 12; ++i)
    v.c.EditBrush(static_cast<int>(rng() % w), static_cast<int>(rng() % h), brush, 5 + i * 3, i % 4 == 3, false);
  QImage noise = SolidImage(61, 47, 0);
  for (int y = 0; y < noise.height(); ++y)
    for (int x = 0; x < noise.width(); ++x)
      if (rng() % 3 == 0) noise.setPixel(x, y, 0x90FF00FF);
  Tmeasurement n;
  n.kind = mkBrush;
  n.x1 = 100, n.y1 = 20, n.x3 = 90, n.y3 = 13, n.options = 0, n.color = 0xFF00FF, n.linewidth = 0x90;
  n.y2 = v.c.AddMask(CompactMask(noise));
  v.c.AddMeasurement(n);
  for (const Tmeasurement& m : v.c.Measurements())
    QCOMPARE(v.c.MaskAt(m.y2)->format(), QImage::Format_MonoLSB);

  auto exposed = [&](const QRect& part) {
    QImage img(v.c.size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(0);
    v.c.render(&img, part.topLeft(), QRegion(part));
    return img;
  };
  const QRect parts[] = {QRect(QPoint(0, 0), v.c.size()), QRect(13, 7, 40, 33), QRect(v.c.width() / 2, 1, 29, 80)};
  const QImage screen = v.Shot();
  std::vector<QImage> pieces;
  for (const QRect& part : parts) pieces.push_back(exposed(part));

  for (const Tmeasurement& m : v.c.Measurements()) *v.c.MaskAt(m.y2) = MaskToArgb(*v.c.MaskAt(m.y2));
  QCOMPARE(screen, v.Shot());
  for (std::size_t i = 0; i < pieces.size(); ++i) QCOMPARE(pieces[i], exposed(parts[i]));
}

void TestPaint::brushLabelHiddenWhileMouseDown() {
  View v(80, 80, kGreen);
  v.c.SetShowValues(true);
  const int slot = v.c.AddMask(SolidImage(4, 4, kRed));
  Tmeasurement m;
  m.kind = mkBrush;
  m.x1 = 40;
  m.y1 = 40;
  m.y2 = slot;
  m.color = kRedColor;
  m.measure = 16;
  v.c.AddMeasurement(m);
  auto white = [](QRgb p) { return p == 0xFFFFFFFF; };
  QVERIFY(!Runs(v.Shot(), true, white).isEmpty());
  v.c.SetImouseDown(true);
  const QImage down = v.Shot();
  QVERIFY(Runs(down, true, white).isEmpty());
  QCOMPARE(down.pixel(0, 0), kRed);  // the mask still shows
  // A wand keeps its label while the button is held.
  m.kind = mkMagicWand;
  v.c.SetMeasurement(m, 0);
  QVERIFY(!Runs(v.Shot(), true, white).isEmpty());
}

void TestPaint::figureInProgress() {
  View v(60, 40, kGrey, 200);
  TMeasurementStatus s;
  s.Drawing = 1;
  s.Tool = mkLine;
  s.P1 = QPoint(5, 5);
  s.P2 = QPoint(25, 5);
  v.c.SaveMStatus(s);
  v.c.SetLineWidth(3);
  QImage img = v.Shot();
  QCOMPARE(img.pixel(30, 10), kRed);
  QCOMPARE(img.pixel(30, 11), kRed);
  // The arc shows nothing while it is being drawn.
  s.Tool = mkArc;
  v.c.SaveMStatus(s);
  QCOMPARE(v.Shot(), SolidImage(120, 80, kGrey));
  // A polygon in progress: its vertices and the rubber band to the pointer.
  s.Tool = mkPolygon;
  s.Data = QStringLiteral("#5@5#25@5");
  s.P2 = QPoint(25, 15);
  v.c.SaveMStatus(s);
  img = v.Shot();
  QCOMPARE(img.pixel(30, 10), kRed);
  QCOMPARE(img.pixel(50, 20), kRed);
}

void TestPaint::hostileFiguresAreSkipped() {
  View v(40, 40, kGrey);
  v.c.SetShowLabels(true);
  v.c.SetShowValues(true);
  Tmeasurement far = Line(-2000000000, 5, 2000000000, 5);
  far.measure = std::numeric_limits<long double>::infinity();
  v.c.AddMeasurement(far);
  Tmeasurement arc;
  arc.kind = mkArc;
  arc.x1 = 1;
  arc.x3 = 5;
  arc.y3 = 5;
  arc.radius = std::numeric_limits<long double>::infinity();
  v.c.AddMeasurement(arc);
  Tmeasurement eli;
  eli.kind = mkEllipse;
  eli.x2 = 10;
  eli.y2 = 10;
  eli.rotation = std::numeric_limits<long double>::quiet_NaN();
  v.c.AddMeasurement(eli);
  Tmeasurement pol;
  pol.kind = mkPolygon;
  pol.data = QStringLiteral("#1@");
  v.c.AddMeasurement(pol);
  Tmeasurement odd;
  odd.kind = 42;
  v.c.AddMeasurement(odd);
  Tmeasurement wand;
  wand.kind = mkBrush;
  wand.y2 = -7;
  v.c.AddMeasurement(wand);
  Tmeasurement huge;
  huge.kind = mkEllipse;
  huge.x1 = huge.y1 = -2000000000;
  huge.x2 = huge.y2 = 2000000000;
  huge.color = kRedColor;
  v.c.AddMeasurement(huge);
  huge.rotation = 10;
  v.c.AddMeasurement(huge);
  Tmeasurement bigArc;
  bigArc.kind = mkArc;
  bigArc.x1 = 2000000000;
  bigArc.y1 = 5;
  bigArc.x3 = -2000000000;
  bigArc.center = QPoint(0, 1000000000);
  bigArc.radius = 1e9L;
  bigArc.angle = 120;
  v.c.AddMeasurement(bigArc);
  Tmeasurement counter;
  counter.kind = mkCounter;
  counter.x1 = 2147483647;
  counter.y1 = -2147483647;
  v.c.AddMeasurement(counter);
  const int slot = v.c.AddMask(SolidImage(3, 3, kRed));
  Tmeasurement farMask;
  farMask.kind = mkMagicWand;
  farMask.x1 = farMask.x3 = 2147483600;
  farMask.y2 = slot;
  v.c.AddMeasurement(farMask);
  Tmeasurement wide = Line(1, 1, 3, 3);
  wide.linewidth = 2000000000;
  v.c.AddMeasurement(wide);
  v.c.SetSelection(0);
  QCOMPARE(v.Shot().pixel(20, 30), kGrey);
  // At 1000 percent the far line leaves the 32-bit range.
  v.SetZoom(1000);
  const QImage img = v.Shot();
  QCOMPARE(img.size(), QSize(400, 400));
  QCOMPARE(img.pixel(200, 300), kGrey);
}

QTEST_MAIN(TestPaint)
#include "test_paint.moc"

