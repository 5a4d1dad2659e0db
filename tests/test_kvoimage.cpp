/*
 * Qt Test suite for TKvoImage, the widget that holds a picture and its list of measurement
 * records. It covers list editing, the masks and brush files that deletion sets aside, counter
 * numbering, the selection, screen/image coordinate conversion under zoom, repaint signals,
 * preference loading and record copying. Tests that read records back first call SetPicture, since
 * GetMeasurement fails without a picture. Make builds records with only a few fields set, and init
 * clears TempFiles before every test.
 */
#include "kvoimage.h"
#include "testsupport.h"

#include <QSignalSpy>
#include <QtTest>
#include <cmath>

namespace {
// The other fields keep their defaults. In the tests below, x2 is a brush record's file number and
// a counter's series, and y2 is a mask slot.
Tmeasurement Make(int kind, int x1 = 0, int x2 = 0, int y2 = 0) {
  Tmeasurement m;
  m.kind = kind;
  m.x1 = x1;
  m.x2 = x2;
  m.y2 = y2;
  return m;
}
}  // namespace

class TestKvoImage : public QObject {
  Q_OBJECT
 private slots:
  void init() { TempFiles.clear(); }
  void defaults();
  void listOperations();
  void getMeasurementNeedsPicture();
  void deleteParksMasksAndBrushFiles();
  void clearMeasurements_data();
  void clearMeasurements();
  void counters();
  void selectionAndSelType();
  void coordinates_data();
  void coordinates();
  void exactCoordinates_data();
  void exactCoordinates();
  void zoomNeverBelowOne();
  void getWH();
  void repaintOnlyOnChange();
  void resetPrefs();
  void measurementCopiesAreIndependent();
};

void TestKvoImage::defaults() {
  // The values a new widget is expected to start with, before any picture or preferences.
  TKvoImage c;
  QCOMPARE(c.Zoom(), 100);
  QCOMPARE(c.Opacity(), 128);
  QCOMPARE(c.Node(), -1);
  QCOMPARE(c.FontSize(), 10);
  QVERIFY(!c.ShowLabels());
  QVERIFY(c.ShowValues());
  QCOMPARE(c.CounterSeries(), 1);
  QCOMPARE(static_cast<double>(c.Conversion()), 1.0);
  QCOMPARE(c.Selection(), -1);
  QCOMPARE(c.NMeasurements(), 0);
  QVERIFY(!c.Loaded());
  QVERIFY(c.FileName().isEmpty());
  QCOMPARE(c.size(), QSize(90, 90));
}

void TestKvoImage::listOperations() {
  TKvoImage c;
  c.SetPicture(SolidImage(10, 10));
  for (int k : {mkLine, mkAngle, mkCounter}) c.AddMeasurement(Make(k, k));
  QCOMPARE(c.NMeasurements(), 3);
  Tmeasurement m = Make(99);
  // Index 3 is one past the end and -1 is negative; both make GetMeasurement fail.
  QVERIFY(!c.GetMeasurement(m, 3));
  QVERIFY(!c.GetMeasurement(m, -1));
  QCOMPARE(m.kind, 99);  // untouched on failure
  QVERIFY(c.GetMeasurement(m, 2));
  QCOMPARE(m.kind, int(mkCounter));

  c.SetSelection(1);
  c.DeleteMeasurement(0);
  QCOMPARE(c.NMeasurements(), 2);
  QVERIFY(c.GetMeasurement(m, 0));
  QCOMPARE(m.kind, int(mkAngle));
  QCOMPARE(c.Selection(), 1);  // the list operations leave the selection alone

  c.DeleteMeasurement(5);  // invalid index: nothing
  // SetMeasurement with an index past the end changes nothing, like DeleteMeasurement above.
  c.SetMeasurement(Make(mkLine), 7);
  QCOMPARE(c.NMeasurements(), 2);
  c.SetMeasurement(Make(mkEllipse, 42), 1);
  QVERIFY(c.GetMeasurement(m, 1));
  QCOMPARE(m.kind, int(mkEllipse));
  // The ellipse with x1=42 moves from index 1 to 0.
  c.SwapMeasurements(0, 1);
  QVERIFY(c.GetMeasurement(m, 0));
  QCOMPARE(m.x1, 42);
}

void TestKvoImage::getMeasurementNeedsPicture() {
  TKvoImage c;
  c.AddMeasurement(Make(mkLine));
  Tmeasurement m;
  // Index 0 exists, but without a picture reading still fails.
  QVERIFY(!c.GetMeasurement(m, 0));
}

void TestKvoImage::deleteParksMasksAndBrushFiles() {
  TKvoImage c;
  c.SetPicture(SolidImage(10, 10));
  c.SetFileName(QStringLiteral("/pics/a.png"));
  // The list is [wand y2=4, line, brush x2=7 y2=2, wand y2=1]. Deleting 3 sets aside slot 1,
  // deleting 0 sets aside 4, and deleting the brush sets aside 2. The brush also registers the
  // file name followed by x2 and ".bsel". DelMasks keeps them in deletion order.
  c.AddMeasurement(Make(mkMagicWand, 0, 0, 4));
  c.AddMeasurement(Make(mkLine));
  c.AddMeasurement(Make(mkBrush, 0, 7, 2));
  c.AddMeasurement(Make(mkMagicWand, 0, 0, 1));
  c.DeleteMeasurement(3);
  c.DeleteMeasurement(0);
  c.DeleteMeasurement(1);  // the brush, now at 1
  QCOMPARE(c.DelMasks(), (iarray{1, 4, 2}));
  QCOMPARE(TempFiles, QStringList{QStringLiteral("/pics/a.png7.bsel")});
  QCOMPARE(c.NMeasurements(), 1);

  // A pasted picture has no brush files to register.
  TKvoImage pasted;
  // No file name was set, so TempFiles still holds only the first brush file.
  pasted.SetPicture(SolidImage(4, 4));
  pasted.AddMeasurement(Make(mkBrush, 0, 1, 0));
  pasted.DeleteMeasurement(0);
  QCOMPARE(TempFiles.size(), 1);
}

void TestKvoImage::clearMeasurements_data() {
  QTest::addColumn<bool>("mark");
  QTest::addColumn<QStringList>("brushFiles");  // listed for deletion afterwards
  // When marked, the brush files are registered in list order.
  QTest::newRow("brush files marked") << true << QStringList{"/p/b.jpg1.bsel", "/p/b.jpg2.bsel"};
  QTest::newRow("brush files kept") << false << QStringList{};
}

void TestKvoImage::clearMeasurements() {
  QFETCH(bool, mark);
  QFETCH(QStringList, brushFiles);
  TKvoImage c;
  c.SetPicture(SolidImage(10, 10));
  c.SetFileName(QStringLiteral("/p/b.jpg"));
  c.AddMeasurement(Make(mkBrush, 0, 1, 0));
  c.AddMeasurement(Make(mkLine));
  c.AddMeasurement(Make(mkBrush, 0, 2, 1));
  c.SetSelection(2);
  // The selection and an added mask must also be cleared.
  c.AddMask(SolidImage(10, 10, 0));
  c.ClearMeasurements(mark);
  QCOMPARE(c.NMeasurements(), 0);
  QCOMPARE(c.Selection(), -1);
  QCOMPARE(c.MaskCount(), 0);
  QCOMPARE(TempFiles, brushFiles);
}

void TestKvoImage::counters() {
  TKvoImage c;
  c.SetPicture(SolidImage(10, 10));
  // GetCounterNumber(i) gives record i's 1-based place among the counters of its series (x2).
  // Series 1 holds records 0 and 3, giving "1" and "2"; series 2 holds record 2, giving "1". After
  // deleting record 0, the old record 3 sits at index 2 and becomes "1".
  c.AddMeasurement(Make(mkCounter, 0, 1));
  c.AddMeasurement(Make(mkLine, 0, 1));
  c.AddMeasurement(Make(mkCounter, 0, 2));
  c.AddMeasurement(Make(mkCounter, 0, 1));
  QCOMPARE(c.GetCounterNumber(0), QStringLiteral("1"));
  QCOMPARE(c.GetCounterNumber(2), QStringLiteral("1"));
  QCOMPARE(c.GetCounterNumber(3), QStringLiteral("2"));
  QCOMPARE(c.NCounters(1), 2);
  QCOMPARE(c.NCounters(2), 1);
  QCOMPARE(c.NCounters(3), 0);
  c.DeleteMeasurement(0);
  QCOMPARE(c.GetCounterNumber(2), QStringLiteral("1"));  // renumbered
}

void TestKvoImage::selectionAndSelType() {
  TKvoImage c;
  c.SetPicture(SolidImage(10, 10));
  QCOMPARE(c.SelType(), -1);
  for (int k : {mkLine, mkArc, mkCounter}) c.AddMeasurement(Make(k));
  // With a record selected, SelType is its kind. With selection 5, beyond the three records, the
  // test expects the index itself.
  c.SetSelection(1);
  QCOMPARE(c.SelType(), int(mkArc));
  c.SetSelection(5);
  QCOMPARE(c.SelType(), 5);
}

void TestKvoImage::coordinates_data() {
  QTest::addColumn<int>("zoom");
  QTest::addColumn<int>("screen");
  QTest::addColumn<int>("image");
  QTest::addColumn<int>("image_in");
  QTest::addColumn<int>("screen_out");
  // CorrectXY: screen -> image, the pixel under the screen pixel (the floor);
  // GZ: image -> screen, halves go to even.
  QTest::newRow("200: 3") << 200 << 3 << 1 << 3 << 6;
  QTest::newRow("200: 5") << 200 << 5 << 2 << 5 << 10;
  QTest::newRow("200: 7") << 200 << 7 << 3 << 7 << 14;
  QTest::newRow("50: 3") << 50 << 3 << 6 << 3 << 2;   // GZ(3)=1.5 -> 2
  QTest::newRow("50: 5") << 50 << 5 << 10 << 5 << 2;  // GZ(5)=2.5 -> 2
  QTest::newRow("150: 3") << 150 << 3 << 2 << 3 << 4;  // GZ(3)=4.5 -> 4
  QTest::newRow("150: 5") << 150 << 5 << 3 << 5 << 8;  // 3.33 -> 3; 7.5 -> 8
  // At zoom 100 both directions are the identity, negatives included.
  QTest::newRow("100: -7") << 100 << -7 << -7 << -7 << -7;
  QTest::newRow("200: -3") << 200 << -3 << -2 << -3 << -6;  // -1.5 -> -2
}

void TestKvoImage::coordinates() {
  QFETCH(int, zoom);
  QFETCH(int, screen);
  QFETCH(int, image);
  QFETCH(int, image_in);
  QFETCH(int, screen_out);
  TKvoImage c;
  c.SetZoom(zoom);
  // The same value is used on both axes, so both must convert alike.
  int x = screen, y = screen;
  c.CorrectXY(x, y);
  QCOMPARE(x, image);
  QCOMPARE(y, image);
  QCOMPARE(c.GZ(image_in), screen_out);
}

void TestKvoImage::exactCoordinates_data() {
  QTest::addColumn<int>("zoom");
  QTest::addColumn<double>("screen");
  QTest::addColumn<int>("image");
  // A high-density screen reports positions between logical points; the
  // pixel is the one whose area holds the position.
  QTest::newRow("100: 10.5") << 100 << 10.5 << 10;
  QTest::newRow("100: 10.75") << 100 << 10.75 << 10;
  QTest::newRow("100: -0.5") << 100 << -0.5 << -1;
  QTest::newRow("200: 3.5") << 200 << 3.5 << 1;
  QTest::newRow("200: 4") << 200 << 4.0 << 2;
  QTest::newRow("150: 1.4") << 150 << 1.4 << 0;
  QTest::newRow("150: 1.5") << 150 << 1.5 << 1;
  // A rounding error short of an edge is on the edge.
  QTest::newRow("300: just below 3") << 300 << std::nextafter(3.0, 0.0) << 1;
  // A position beyond the int range gives the largest int.
  QTest::newRow("100: beyond the range") << 100 << 1e12 << int(INT32_MAX);
}

void TestKvoImage::exactCoordinates() {
  QFETCH(int, zoom);
  QFETCH(double, screen);
  QFETCH(int, image);
  TKvoImage c;
  c.SetZoom(zoom);
  QCOMPARE(c.CorrectXY(QPointF(screen, screen)), QPoint(image, image));
}

void TestKvoImage::zoomNeverBelowOne() {
  TKvoImage c;
  for (int z : {0, -50, INT32_MIN}) {
    // Zero, negative and the lowest int all set the zoom to 1.
    c.SetZoom(z);
    QCOMPARE(c.Zoom(), 1);
  }
  int x = INT32_MAX, y = INT32_MIN;
  c.CorrectXY(x, y);  // saturates instead of overflowing
  QCOMPARE(x, INT32_MAX);
  QCOMPARE(y, INT32_MIN);
}

void TestKvoImage::getWH() {
  TKvoImage c;
  c.SetPicture(SolidImage(10, 10));
  // Width and height count pixels inclusively: |5 - 10| + 1 = 6 and |20 - 10| + 1 = 11.
  Tmeasurement e = Make(mkEllipse, 10);
  e.y1 = 10;
  e.x2 = 5;
  e.y2 = 20;
  c.AddMeasurement(e);
  c.AddMeasurement(Make(mkLine));
  int w = -1, h = -1;
  c.GetWH(0, w, h);
  QCOMPARE(w, 6);
  QCOMPARE(h, 11);
  w = h = -1;
  // For the line and for index 9, past the end, w and h are left untouched.
  c.GetWH(1, w, h);
  c.GetWH(9, w, h);
  QCOMPARE(w, -1);
  QCOMPARE(h, -1);
}

void TestKvoImage::repaintOnlyOnChange() {
  TKvoImage c;
  // OnPictureChanged must fire only when a setter changes a value; repeating the same value emits
  // nothing.
  QSignalSpy spy(&c, &TKvoCustomImage::OnPictureChanged);
  c.SetShowLabels(true);
  c.SetShowLabels(true);
  QCOMPARE(spy.count(), 1);
  c.SetFontSize(10);  // unchanged
  QCOMPARE(spy.count(), 1);
  c.SetFontSize(12);
  QCOMPARE(spy.count(), 2);
}

void TestKvoImage::resetPrefs() {
  const TImagePrefs saved = ImagePrefs;
  // The guard restores the global preferences even when a failed QCOMPARE leaves the function
  // early.
  const auto restore = qScopeGuard([&saved] { ImagePrefs = saved; });
  ImagePrefs.ShowLabels = true;
  ImagePrefs.ShowValues = false;
  ImagePrefs.FontSize = 17;
  ImagePrefs.Opacity = 33;
  ImagePrefs.Color1 = 0x0000FF;
  ImagePrefs.Color3 = 0x00FF00;
  ImagePrefs.LineWidth = 4;
  ImagePrefs.Numb = 1;
  TKvoImage c;
  // ResetPrefs copies from the global ImagePrefs: Color1 becomes the line colour, Color3 the wand
  // colour and Numb the numbering.
  c.ResetPrefs();
  QVERIFY(c.ShowLabels());
  QVERIFY(!c.ShowValues());
  QCOMPARE(c.FontSize(), 17);
  QCOMPARE(c.Opacity(), 33);
  QCOMPARE(c.LineColor(), TColor(0x0000FF));
  QCOMPARE(c.WandColor(), TColor(0x00FF00));
  QCOMPARE(c.LineWidth(), 4);
  QCOMPARE(int(c.Numbering()), 1);
}

void TestKvoImage::measurementCopiesAreIndependent() {
  TKvoImage c;
  Tmeasurement m = Make(mkEllipse);
  m.color = 0x0000FF;
  m.linewidth = 3;
  m.x1 = m.y3 = 9;
  m.measure = 5;
  m.data = QStringLiteral("#1@2");
  m.show = false;
  Tmeasurement copy;
  // Appending to the copy's data must leave the original's text unchanged.
  CopyMeasurement(m, copy);
  copy.data += QStringLiteral("#3@4");
  QCOMPARE(m.data, QStringLiteral("#1@2"));
  // ResetMeasurement keeps kind, colour and line width. It clears the coordinates, measures and
  // data, and sets show back to true.
  c.ResetMeasurement(m);
  QCOMPARE(m.kind, int(mkEllipse));
  QCOMPARE(m.color, TColor(0x0000FF));
  QCOMPARE(m.linewidth, 3);
  QVERIFY(m.show);
  QVERIFY(m.data.isEmpty());
  QCOMPARE(m.x1, 0);
  QCOMPARE(m.y3, 0);
  QCOMPARE(static_cast<double>(m.measure), 0.0);
}

// QTEST_MAIN builds the application object and runs every private slot; the .moc include is needed
// for the Q_OBJECT class declared in this .cpp.
QTEST_MAIN(TestKvoImage)
#include "test_kvoimage.moc"
