// Zoom, the magnifier, the colour-balance bar, the conversion label and the
// status line: the arithmetic as tables, then a real window.
#include "brushfile.h"
#include "formfixture.h"
#include "magnifier.h"
#include "messages.h"
#include "paneltexts.h"
#include "zoomcalc.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QtTest>
#include <cmath>

namespace {

// Chooses a menu item as the user does: its menu opens first.
void Choose(QWidget* Form, const char* Name) {
  // Emitting aboutToShow lets any menu that updates its items on opening do so before the action
  // fires.
  QAction* a = Act(Form, Name);
  for (QObject* w : a->associatedObjects())
    if (auto* menu = qobject_cast<QMenu*>(w)) emit menu->aboutToShow();
  a->trigger();
}

// A picture whose every pixel tells where it is.
QImage Gradient(int W, int H) {
  // Red follows x and green follows y, each modulo 256, so a colour read back shows which picture
  // pixel it came from.
  QImage img(W, H, QImage::Format_ARGB32);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) img.setPixel(x, y, qRgb(x & 255, y & 255, (x * 7 + y * 3) & 255));
  return img;
}

}  // namespace

class TestZoom : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void init();
  void cleanup();

  void zoomText_data();
  void zoomText();
  void maxZoom_data();
  void maxZoom();
  void steps_data();
  void steps();
  void fitZoom_data();
  void fitZoom();
  void magnifierView_data();
  void magnifierView();
  void magnifierPixels();
  void gammaText_data();
  void gammaText();

  void showFitsAtMostFullSize();
  void zoomCommandsAndBox();
  void zoomKeys_data();
  void zoomKeys();
  void fitWithoutPictureDoesNothing();
  void magnifierInWindow();
  void colourBalance();
  void conversionLabel();
  void statusLineNeverWidensWindow();

 private:
  // A window that has loaded a W x H picture from a file, as Open does.
  TImageForm* Loaded(int W, int H);
  // Both helpers look widgets up by object name, so renaming a widget in the form breaks the
  // lookup.
  QScrollArea* Box(TImageForm* F) { return F->findChild<QScrollArea*>("ScrollBox1"); }
  QLineEdit* ZoomBox(TImageForm* F) { return F->findChild<QLineEdit*>("zoombox"); }
  void CheckPlacement(TImageForm* F, int Zoom);

  TFormFixture FFix;
};

void TestZoom::initTestCase() { FFix.InitTestCase(); }

void TestZoom::cleanupTestCase() { FFix.CleanupTestCase(); }

// DetailZoom and DPX, DPY are shared by every window, so each test starts them at known values.
void TestZoom::init() {
  FFix.Init(700, 500);
  DetailZoom = kDetailZoomMax;
  DPX = DPY = 0;
}

void TestZoom::cleanup() {
  FFix.Cleanup();
  DetailZoom = kDetailZoomMax;
}

TImageForm* TestZoom::Loaded(int W, int H) {
  // Each size is written once into the fixture's directory and reused when the file already
  // exists.
  const QString file = FFix.FilePath(QStringLiteral("pic%1x%2.png").arg(W).arg(H));
  if (!QFile::exists(file) && !Gradient(W, H).save(file)) return nullptr;
  FFix.Main()->FormShow();
  TImageForm* f = TImageForm::DocumentWindows().constFirst()->newImageForm(false, file);
  // Returns nullptr when saving, showing or loading fails, so every caller has to QVERIFY the
  // result.
  if (!QTest::qWaitForWindowExposed(f) || !f->Image()->HasGraphic()) return nullptr;
  return f;
}

// The control at Zoom: its size, stretch and place in the scroll box.
void TestZoom::CheckPlacement(TImageForm* F, int Zoom) {
  TKvoImage* c = F->Image();
  QCOMPARE(c->Zoom(), Zoom);
  QCOMPARE(ZoomBox(F)->text(), QString::number(Zoom) + "%");
  QVERIFY(ZoomBox(F)->isEnabled());
  const QSize pic = c->Picture().size();
  // At 100 the control autosizes to the picture. Any other zoom stretches it to the truncated
  // product, for example 3001 pixels at 20 % give 600; the 64-bit product keeps large pictures at
  // high zoom from overflowing.
  if (Zoom == 100) {
    QCOMPARE(c->size(), pic);
    QVERIFY(!c->Stretch());
    QVERIFY(c->AutoSize());
  } else {
    QCOMPARE(c->size(), QSize(static_cast<int>(pic.width() * static_cast<qint64>(Zoom) / 100),
                              static_cast<int>(pic.height() * static_cast<qint64>(Zoom) / 100)));
    QVERIFY(c->Stretch());
    QVERIFY(!c->AutoSize());
  }
  // Centred while smaller than the client area, at the scrolled origin otherwise.
  const QSize client = Box(F)->viewport()->size();
  const int x = client.width() > c->width() ? (client.width() - c->width()) / 2 : -Box(F)->horizontalScrollBar()->value();
  const int y =
      client.height() > c->height() ? (client.height() - c->height()) / 2 : -Box(F)->verticalScrollBar()->value();
  QCOMPARE(c->mapTo(Box(F)->viewport(), QPoint(0, 0)), QPoint(x, y));
}

// ---- arithmetic ----------------------------------------------------------------------------

void TestZoom::zoomText_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("max");
  QTest::addColumn<int>("zoom");
  // The rows are the parser's contract. Reading stops at a dot or a comma, spaces and letters
  // between digits are skipped (" 1 5x0 %" gives 150), results below 10 become 10 and results
  // above max become max, no digits give 100, and twenty digits give 100 while eighteen digits
  // with leading zeros still give 75.
  QTest::newRow("12.5%") << "12.5%" << 1000 << 12;
  QTest::newRow("1,000% stops at the comma") << "1,000%" << 1000 << 10;
  QTest::newRow("letters only") << "abc" << 1000 << 100;
  QTest::newRow("empty") << "" << 1000 << 100;
  QTest::newRow("twenty digits") << "12345678901234567890" << 1000 << 100;
  QTest::newRow("digits between others") << " 1 5x0 %" << 1000 << 150;
  QTest::newRow("below 10") << "5%" << 1000 << 10;
  QTest::newRow("zero") << "0" << 1000 << 10;
  QTest::newRow("above the picture's limit") << "250%" << 120 << 120;
  QTest::newRow("leading zeros") << "000000000000000075" << 1000 << 75;
}

void TestZoom::zoomText() {
  QFETCH(QString, text);
  QFETCH(int, max);
  QTEST(GetZoomFromText(text, max), "zoom");
}

void TestZoom::maxZoom_data() {
  QTest::addColumn<qint64>("w");
  QTest::addColumn<qint64>("h");
  QTest::addColumn<int>("max");
  // Larger pictures get lower limits: 24 megapixels allow 120 and 12 allow 250, 30 megapixels or
  // more stop at 100, and an empty picture keeps the top limit of 1000.
  QTest::newRow("6000 x 4000") << qint64(6000) << qint64(4000) << 120;
  QTest::newRow("4000 x 3000, exactly on the limit") << qint64(4000) << qint64(3000) << 250;
  QTest::newRow("1000 x 1000") << qint64(1000) << qint64(1000) << 1000;
  QTest::newRow("30 MP exactly") << qint64(6000) << qint64(5000) << 100;
  QTest::newRow("over 30 MP") << qint64(6000) << qint64(5001) << 100;
  QTest::newRow("no picture") << qint64(0) << qint64(0) << 1000;
  // The pixel count in 64 bits: 65536 x 65536 overflows 32 bits to 0.
  QTest::newRow("65536 x 65536") << qint64(65536) << qint64(65536) << 100;
  QTest::newRow("one wide row") << qint64(2147483647) << qint64(1) << 100;
}

void TestZoom::maxZoom() {
  QFETCH(qint64, w);
  QFETCH(qint64, h);
  QTEST(MaxZoom(w, h), "max");
}

void TestZoom::steps_data() {
  QTest::addColumn<bool>("in");
  QTest::addColumn<int>("from");
  QTest::addColumn<int>("max");
  QTest::addColumn<int>("to");
  // The steps grow with the zoom: 10 below 50, 25 from 50 and 50 from 200. Zooming out from 50
  // uses the smaller step (50 gives 40), 10 is the floor, and zooming in is cut at max.
  QTest::newRow("in 45") << true << 45 << 1000 << 55;
  QTest::newRow("in 50") << true << 50 << 1000 << 75;
  QTest::newRow("in 190") << true << 190 << 1000 << 215;
  QTest::newRow("in 200") << true << 200 << 1000 << 250;
  QTest::newRow("in cut to the limit") << true << 110 << 120 << 120;
  QTest::newRow("in at the limit") << true << 1000 << 1000 << 1000;
  QTest::newRow("out 60") << false << 60 << 0 << 35;
  QTest::newRow("out 50") << false << 50 << 0 << 40;
  QTest::newRow("out 15") << false << 15 << 0 << 10;
  QTest::newRow("out 200") << false << 200 << 0 << 150;
  QTest::newRow("out 10") << false << 10 << 0 << 10;
}

void TestZoom::steps() {
  QFETCH(bool, in);
  QFETCH(int, from);
  QFETCH(int, max);
  QTEST(in ? ZoomInStep(from, max) : ZoomOutStep(from), "to");
}

void TestZoom::fitZoom_data() {
  QTest::addColumn<QSize>("picture");
  QTest::addColumn<QSize>("box");
  QTest::addColumn<int>("zoom");
  // Fit is not bound by the 1000 limit, rounds a half to even (16.5 gives 16), never falls below
  // 1, and gives 0 when the picture or the box has no size.
  QTest::newRow("small picture: above 1000") << QSize(40, 30) << QSize(800, 600) << 1980;
  QTest::newRow("large picture") << QSize(4000, 3000) << QSize(800, 600) << 20;
  QTest::newRow("height decides") << QSize(100, 400) << QSize(800, 200) << 50;
  QTest::newRow("half goes to even") << QSize(600, 10) << QSize(100, 100) << 16;  // 99 / 6 = 16.5
  QTest::newRow("tiny fit is at least 1") << QSize(100000, 10) << QSize(100, 100) << 1;
  QTest::newRow("no picture") << QSize(0, 0) << QSize(800, 600) << 0;
  QTest::newRow("box without width") << QSize(40, 30) << QSize(0, 600) << 0;
  QTest::newRow("box without height") << QSize(40, 30) << QSize(800, 0) << 0;
}

void TestZoom::fitZoom() {
  QFETCH(QSize, picture);
  QFETCH(QSize, box);
  QTEST(FitZoom(picture, box), "zoom");
}

void TestZoom::magnifierView_data() {
  QTest::addColumn<int>("zoom");
  QTest::addColumn<int>("f");
  QTest::addColumn<int>("half");
  QTest::addColumn<int>("cross");
  // At zoom 1000, 2 * 8 = 16 picture pixels fill the 170-pixel box, so each covers about 10.6 box
  // pixels and the centre pixel's middle, 90, is where the crosshair sits.
  QTest::newRow("1000: 16 x 16 pixels") << 1000 << 10 << 8 << 90;
  QTest::newRow("200: 84 x 84 pixels") << 200 << 2 << 42 << 86;
  QTest::newRow("500") << 500 << 5 << 17 << 87;
}

void TestZoom::magnifierView() {
  QFETCH(int, zoom);
  QFETCH(int, half);
  QFETCH(int, cross);
  const TMagnifierView v = MagnifierView(QSize(170, 170), QPoint(300, 40), zoom);
  QTEST(v.F, "f");
  QCOMPARE(v.HX, half);
  QCOMPARE(v.HY, half);
  QCOMPARE(v.Left, 300 - half);
  QCOMPARE(v.Right, 300 + half);
  QCOMPARE(v.Top, 40 - half);
  QCOMPARE(v.Bottom, 40 + half);
  QCOMPARE(v.Cross, QPoint(cross, cross));
}

void TestZoom::magnifierPixels() {
  const QImage pic = Gradient(100, 100);
  QImage box(170, 170, QImage::Format_ARGB32);
  box.fill(Qt::magenta);
  {
    QPainter p(&box);
    // The pointer is at (50, 50) and half is 8, so the box shows picture pixels 42 to 57.
    PaintMagnifier(p, pic, box.size(), QPoint(50, 50), 1000);
  }
  // 16 x 16 picture pixels over 170: pixel (50, 50) covers 85 .. 95.
  QCOMPARE(box.pixel(93, 87), pic.pixel(50, 50));
  QCOMPARE(box.pixel(3, 3), pic.pixel(42, 42));
  QCOMPARE(box.pixel(168, 168), pic.pixel(57, 57));
  // The crosshair around (90, 90): white arms 32 pixels long, black beside.
  const QRgb white = qRgb(255, 255, 255), black = qRgb(0, 0, 0);
  for (int d = -16; d < 16; ++d) {
    // At 89 and 91 the black arms run across the white ones, so those two pixels are black.
    if (d == -1 || d == 1) continue;  // where the black arms cross
    QCOMPARE(box.pixel(90 + d, 90), white);
    QCOMPARE(box.pixel(90, 90 + d), white);
  }
  for (int d = -16; d < 16; ++d) {
    QCOMPARE(box.pixel(90 + d, 89), black);
    QCOMPARE(box.pixel(90 + d, 91), black);
    QCOMPARE(box.pixel(89, 90 + d), black);
    QCOMPARE(box.pixel(91, 90 + d), black);
  }
  // The white arms span 74 to 105, so just outside them the picture shows again.
  QCOMPARE(box.pixel(106, 90), pic.pixel(52, 50));  // beyond the arm
  QCOMPARE(box.pixel(73, 90), pic.pixel(48, 50));

  // Near the border the part outside the picture keeps the background.
  box.fill(Qt::magenta);
  {
    QPainter p(&box);
    // At zoom 200 half is 42, so the view runs from -40 to 44 across and from 55 to 139 down, and
    // both corners fall outside the 100 x 100 picture.
    PaintMagnifier(p, pic, box.size(), QPoint(2, 97), 200);
  }
  QCOMPARE(box.pixel(0, 0), qRgb(0x37, 0x37, 0x37));
  QCOMPARE(box.pixel(169, 169), qRgb(0x37, 0x37, 0x37));
  // The picture's part lands where it lies in the shown area.
  QCOMPARE(box.pixel(120, 45), pic.pixel(19, 77));
}

void TestZoom::gammaText_data() {
  QTest::addColumn<int>("position");
  QTest::addColumn<QString>("text");
  // The rows follow 1 + position / 20: 7 gives 1.35, and -100 gives -4.00 because nothing clamps
  // the value at zero.
  QTest::newRow("-100") << -100 << "Gamma: -4.00";
  QTest::newRow("0") << 0 << "Gamma: 1.00";
  QTest::newRow("7") << 7 << "Gamma: 1.35";
  QTest::newRow("-1") << -1 << "Gamma: 0.95";
  QTest::newRow("100") << 100 << "Gamma: 6.00";
}

void TestZoom::gammaText() {
  QFETCH(int, position);
  QTEST(GammaText(position), "text");
}

// ---- the window ---------------------------------------------------------------------------------

void TestZoom::showFitsAtMostFullSize() {
  // A small picture shows at full size, unstretched and centred.
  TImageForm* f = Loaded(40, 30);
  QVERIFY(f);
  CheckPlacement(f, 100);

  // A large one is fitted to the box: stretched to the truncated size.
  TImageForm* g = Loaded(3001, 2003);
  QVERIFY(g);
  const int fit = FitZoom(QSize(3001, 2003), Box(g)->size());
  QVERIFY(fit < 100);
  QCOMPARE(g->getfitzoom(), fit);
  CheckPlacement(g, fit);

  // Keeping its place when the box changes size.
  g->resize(g->width() - 100, g->height() + 40);
  // The layout settles later, so the box is polled until it is 40 pixels taller than the unresized
  // window's box.
  QTRY_COMPARE(Box(g)->height(), Box(f)->height() + 40);
  CheckPlacement(g, fit);
}

void TestZoom::zoomCommandsAndBox() {
  TImageForm* f = Loaded(40, 30);
  QVERIFY(f);
  // From 100 one step in gives 125, and two steps out give 100 and then 75.
  Choose(f, "ZoomInMnu");
  CheckPlacement(f, 125);
  Choose(f, "zoomoutmnu");
  Choose(f, "zoomoutmnu");
  CheckPlacement(f, 75);
  f->SetZoom(990);
  // MaxZoom of 40 x 30 is 1000, so the step from 990 stops there.
  Choose(f, "ZoomInMnu");
  CheckPlacement(f, 1000);  // the limit of a small picture

  // The brush preview follows the zoom: centred in its bar while it fits.
  auto* circle = f->findChild<QWidget*>("circle");
  const int brush = GetBrushSize(f->findChild<QScrollBar*>("brushsize")->value());
  f->SetZoom(50);
  const int shown = static_cast<int>(std::nearbyint(brush * 0.5));
  QCOMPARE(circle->size(), QSize(shown, shown));
  // The preview is the brush size times the zoom, rounded; within the 26-pixel bar it is centred
  // vertically, and when larger it starts at the top.
  QCOMPARE(circle->y(), shown <= 26 ? (26 - shown) / 2 : 0);
  f->SetZoom(400);
  QCOMPARE(circle->width(), brush * 4);
  QCOMPARE(circle->y(), 0);
  f->SetZoom(75);

  // Fit on a small picture goes beyond the limit.
  Choose(f, "fitmnu");
  const int fit = FitZoom(QSize(40, 30), Box(f)->size());
  QVERIFY(fit > 1000);
  CheckPlacement(f, fit);
  // Larger than the client area: the control starts at the scrolled origin.
  f->SetZoom(3000);
  Box(f)->horizontalScrollBar()->setValue(30);
  f->centerImage();
  QCOMPARE(f->Image()->mapTo(Box(f)->viewport(), QPoint(0, 0)).x(), -30);
  CheckPlacement(f, 3000);

  // A typed zoom applies when Enter is released, and is rewritten.
  QLineEdit* box = ZoomBox(f);
  box->setText("12.5%");
  // A key press alone does not apply the text; only the release of Return or Enter does, after
  // which the box shows the parsed zoom, here 12.
  QTest::keyPress(box, Qt::Key_Return);
  QCOMPARE(f->Image()->Zoom(), 3000);
  QTest::keyRelease(box, Qt::Key_Return);
  CheckPlacement(f, 12);
  box->setText("zoom 1,000");
  // Releasing any other key leaves the zoom alone; on Enter, "zoom 1,000" reads as 1 before the
  // comma and is raised to the floor of 10.
  QTest::keyRelease(box, Qt::Key_A);
  QCOMPARE(f->Image()->Zoom(), 12);
  QTest::keyRelease(box, Qt::Key_Enter);
  CheckPlacement(f, 10);
  box->setText("");
  // Empty text parses to 100.
  QTest::keyClick(box, Qt::Key_Enter);
  CheckPlacement(f, 100);
}

void TestZoom::zoomKeys_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<int>("zoom");
  const int ctrl = Qt::ControlModifier, keypad = Qt::ControlModifier | Qt::KeypadModifier;
  // Both the main keyboard and the keypad keys work with Ctrl, one step each way from 100.
  QTest::newRow("Ctrl+=") << int(Qt::Key_Equal) << ctrl << 125;
  QTest::newRow("Ctrl++") << int(Qt::Key_Plus) << ctrl << 125;
  QTest::newRow("Ctrl and the keypad's +") << int(Qt::Key_Plus) << keypad << 125;
  QTest::newRow("Ctrl+-") << int(Qt::Key_Minus) << ctrl << 75;
  QTest::newRow("Ctrl and the keypad's -") << int(Qt::Key_Minus) << keypad << 75;
}

void TestZoom::zoomKeys() {
  QFETCH(int, key);
  QFETCH(int, modifiers);
  QFETCH(int, zoom);
  TImageForm* f = Loaded(40, 30);
  QVERIFY(f);
  f->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(f));
  QCOMPARE(f->Image()->Zoom(), 100);
  QWidget* keyboard = QApplication::focusWidget();
  QVERIFY(keyboard);
  QTest::keyClick(keyboard, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
  CheckPlacement(f, zoom);
}

void TestZoom::fitWithoutPictureDoesNothing() {
  FFix.Main()->FormShow();
  TImageForm* f = TImageForm::DocumentWindows().constFirst();
  QVERIFY(QTest::qWaitForWindowExposed(f));
  const QSize before = f->Image()->size();
  // With no picture FitZoom gives 0, so the fit command leaves the zoom at 100 and the zoom box
  // stays disabled.
  QCOMPARE(f->getfitzoom(), 0);
  Choose(f, "fitmnu");
  QVERIFY(!ZoomBox(f)->isEnabled());
  QCOMPARE(ZoomBox(f)->text(), QStringLiteral("100%"));
  QCOMPARE(f->Image()->Zoom(), 100);
  QCOMPARE(f->Image()->size(), before);
}

void TestZoom::magnifierInWindow() {
  TImageForm* f = Loaded(300, 200);
  QVERIFY(f);
  // A second document window, whose magnifier label must not follow f's.
  TImageForm* other = TImageForm::DocumentWindows().at(1);
  f->VMmnuClick();
  auto* top = f->findChild<QWidget*>("MLPanelTop");
  auto* pane = f->findChild<QLabel*>("DetailPane");
  auto* pb = f->findChild<QWidget*>("DetailPB");
  auto* button = f->findChild<QToolButton*>("Detailbtn");
  // Closed, the panel is 24 high; opened, it is 210 high with a 170-pixel box.
  QTRY_COMPARE(top->height(), 24);
  QVERIFY(pb->isHidden());

  // Closed, it ignores the pointer.
  f->UpdateMagnifier(7, 8);
  QCOMPARE(DPX, 0);

  QTest::mouseClick(button, Qt::LeftButton);
  QTRY_COMPARE(top->height(), 210);
  QVERIFY(pane->isVisible() && pb->isVisible());
  QCOMPARE(pb->height(), 170);
  QCOMPARE(pane->text(), QStringLiteral("1000%"));

  // The steps and their ends; one value for every window.
  auto* plus = f->findChild<QToolButton*>("PlusDetail");
  auto* minus = f->findChild<QToolButton*>("MinusDetail");
  QTest::mouseClick(plus, Qt::LeftButton);
  QCOMPARE(DetailZoom, 1000);
  // Ten clicks are more than enough to reach the lower end of 200, where further clicks stop.
  for (int i = 0; i < 10; ++i) QTest::mouseClick(minus, Qt::LeftButton);
  QCOMPARE(DetailZoom, 200);
  QCOMPARE(pane->text(), QStringLiteral("200%"));
  QTest::mouseClick(plus, Qt::LeftButton);
  QCOMPARE(DetailZoom, 300);
  QCOMPARE(pane->text(), QStringLiteral("300%"));
  QCOMPARE(other->findChild<QLabel*>("DetailPane")->text(), QStringLiteral("1000%"));

  // The raw picture, even while the colour balance changes the display.
  f->findChild<QScrollBar*>("LG")->setValue(-60);
  QImage shown;
  f->Image()->GetScreen(shown);
  QVERIFY(shown.pixel(150, 100) != f->Image()->Picture().pixel(150, 100));
  f->UpdateMagnifier(150, 100);
  QCOMPARE(QPoint(DPX, DPY), QPoint(150, 100));
  const QImage box = pb->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const TMagnifierView v = MagnifierView(pb->size(), QPoint(150, 100), 300);
  // The middle of the pixel 5 right and 5 down of the pointer, off the crosshair.
  const QPoint spot(static_cast<int>((v.HX + 5.5) * pb->width() / (2 * v.HX)),
                    static_cast<int>((v.HY + 5.5) * pb->height() / (2 * v.HY)));
  QCOMPARE(box.pixel(spot), f->Image()->Picture().pixel(155, 105));
  QCOMPARE(box.pixel(v.Cross), qRgb(255, 255, 255));

  // A move over the control feeds it.
  QMouseEvent move(QEvent::MouseMove, QPointF(20, 30), f->Image()->mapToGlobal(QPointF(20, 30)), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(f->Image(), &move);
  int x = 20, y = 30;
  // CorrectXY turns the widget position into the picture position that the control reports; the
  // update may come later, hence the polling.
  f->Image()->CorrectXY(x, y);
  QTRY_COMPARE(QPoint(DPX, DPY), QPoint(x, y));

  QTest::mouseClick(button, Qt::LeftButton);
  QTRY_COMPARE(top->height(), 24);
  QVERIFY(pb->isHidden() && pane->isHidden());
  // The magnifier's zoom outlives closing the panel.
  QCOMPARE(DetailZoom, 300);  // kept while closed
}

void TestZoom::colourBalance() {
  TImageForm* f = Loaded(60, 40);
  QVERIFY(f);
  auto* panel = f->findChild<QWidget*>("lutpanel");
  auto* lc = f->findChild<QScrollBar*>("LC");
  auto* lb = f->findChild<QScrollBar*>("LB");
  auto* lg = f->findChild<QScrollBar*>("LG");
  auto* reset = f->findChild<QPushButton*>("ResetLut");
  const auto label = [f](const char* name) { return f->findChild<QLabel*>(name)->text(); };
  // Each of the three bars runs from -100 to 100 in steps of 10 and starts at 0.
  for (QScrollBar* b : {lc, lb, lg}) {
    QCOMPARE(b->minimum(), -100);
    QCOMPARE(b->maximum(), 100);
    QCOMPARE(b->value(), 0);
    QCOMPARE(b->pageStep(), 10);
  }
  QVERIFY(panel->isHidden());
  QVERIFY(reset->isHidden());

  QVERIFY(QTest::qWaitForWindowActive(f));
  // Ctrl+B opens the bar and checks its menu item; the window must be active for the shortcut to
  // arrive.
  QTest::keyClick(f, Qt::Key_B, Qt::ControlModifier);
  QVERIFY(panel->isVisible());
  QVERIFY(Act(f, "lutMnu")->isChecked());
  QCOMPARE(label("statusLabel"), R_LUT);

  const QImage picture = f->Image()->Picture();
  QImage before, after;
  f->Image()->GetScreen(before);
  lg->setValue(-100);
  QCOMPARE(label("gc"), QStringLiteral("Gamma: -4.00"));
  QVERIFY(reset->isVisible());
  lc->setValue(30);
  lb->setValue(-20);
  QCOMPARE(label("cc"), QStringLiteral("Contrast: 30"));
  QCOMPARE(label("bc"), QStringLiteral("Brightness: -20"));
  f->Image()->GetScreen(after);
  QVERIFY(after != before);
  // The balance changes only the screen image; Picture stays the same.
  QCOMPARE(f->Image()->Picture(), picture);

  // Hiding the bar keeps the values acting on the display.
  Choose(f, "lutMnu");
  QVERIFY(panel->isHidden());
  QVERIFY(!Act(f, "lutMnu")->isChecked());
  QImage hidden;
  f->Image()->GetScreen(hidden);
  QCOMPARE(hidden, after);

  Choose(f, "lutMnu");
  QTest::mouseClick(reset, Qt::LeftButton);
  QCOMPARE(lc->value(), 0);
  QCOMPARE(lb->value(), 0);
  QCOMPARE(lg->value(), 0);
  QCOMPARE(label("cc"), QStringLiteral("Contrast: 0"));
  QCOMPARE(label("bc"), QStringLiteral("Brightness: 0"));
  QCOMPARE(label("gc"), QStringLiteral("Gamma: 1.00"));
  // The reset button shows only while some value differs from 0.
  QVERIFY(reset->isHidden());
  f->Image()->GetScreen(after);
  QCOMPARE(after, before);
  QCOMPARE(f->Image()->Picture(), picture);
}

void TestZoom::conversionLabel() {
  FFix.Main()->FormShow();
  TImageForm* f = TImageForm::DocumentWindows().constFirst();
  auto* conv = f->findChild<QLabel*>("convpanel");
  // The first window starts with both factors at 1.
  QCOMPARE(conv->text(), QStringLiteral("CV: 1  DCV: 1"));
  QCOMPARE(conv->toolTip(), R_CPHINT);

  ImagePrefs.ConvFactor = 0.123456789L;
  ImagePrefs.Decimals = 2;
  TImageForm* g = f->newImageForm(false, QString());
  // A new window takes its factor from ImagePrefs and shows 0.123456789 as 0.12345679 whatever
  // Decimals is.
  QCOMPARE(g->findChild<QLabel*>("convpanel")->text(), QStringLiteral("CV: 0.12345679  DCV: 0.12345679"));
  g->Image()->SetConversion(2.5L);
  // SetConversion alone does not refresh the label; after the refresh only CV changes, while DCV
  // keeps the preferences' factor.
  g->setConversionLabel();
  QCOMPARE(g->findChild<QLabel*>("convpanel")->text(), QStringLiteral("CV: 2.5  DCV: 0.12345679"));
}

void TestZoom::statusLineNeverWidensWindow() {
  FFix.Main()->FormShow();
  TImageForm* f = TImageForm::DocumentWindows().constFirst();
  QVERIFY(QTest::qWaitForWindowExposed(f));
  f->resize(400, 300);
  QTRY_COMPARE(f->width(), 400);
  const QString message = QString(89, u'w');
  // An 89-character message is wider than 300 pixels in most fonts.
  f->ShowTemporaryMessage(message);
  // Every layout between the label and the window takes the new text in.
  f->findChild<QWidget*>("statusPanel")->layout()->activate();
  f->centralWidget()->layout()->activate();
  f->layout()->activate();
  QCoreApplication::processEvents();
  // The label must not raise the window's minimum width, though its tooltip carries the full text.
  QVERIFY(f->minimumSizeHint().width() < 300);
  QCOMPARE(f->width(), 400);
  auto* label = f->findChild<QLabel*>("statusLabel");
  QCOMPARE(label->text(), message);
  QCOMPARE(label->toolTip(), message);

  // It can be made narrower while the message shows, and that size is kept.
  f->resize(300, 300);
  QTRY_COMPARE(f->width(), 300);
  // The narrower width is written to ImagePrefs, and the label is then too narrow to show the
  // whole message.
  QCOMPARE(ImagePrefs.Width, 300);
  QVERIFY(label->width() < label->fontMetrics().horizontalAdvance(message));
}

QTEST_MAIN(TestZoom)
#include "test_zoom.moc"
