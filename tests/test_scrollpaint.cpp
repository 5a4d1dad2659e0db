// A scroll moves the cached rendering of the control with the view and
// renders only the newly exposed strips. Its pixels are those of a full
// paint at the new place, except on lines that crossed an edge of the view
// or device an earlier rendering was made for: Qt clips lines there in
// floating point. These tests pin how far that goes (see the table), and
// exact equality where no finished figure reaches an edge.
#include "kvoimage.h"
#include "testsupport.h"

#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>
#include <functional>
#include <random>

namespace {

constexpr TColor kRed = 0x0000FF, kBlue = 0xFF0000, kGreen = 0x00A000;
// The view, and the control it shows: a 240 x 180 picture at zoom 200.
constexpr int kViewW = 200, kViewH = 150, kZoom = 200;

QImage Gradient(int W, int H) {
  QImage img(W, H, QImage::Format_ARGB32);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) img.setPixel(x, y, qRgb((x * 3) & 255, (y * 5) & 255, (x ^ y) & 255));
  return img;
}

// A control with figures of every kind at random in Box (image pixels), lines
// of every width from 0 to 3, names and values shown, one measurement
// selected and a polygon under way from Start to End, through Via.
struct Scene {
  TKvoImage c;
  Scene(const QRect& Box, QPoint Start, QPoint Via, QPoint End) {
    c.SetPicture(Gradient(240, 180));
    c.SetAutoSize(false);
    c.SetShowLabels(true);
    c.SetShowValues(true);
    c.SetLineColor(kGreen);
    c.SetLineWidth(1);
    c.SetWandColor(kRed);
    c.SetOpacity(120);
    std::mt19937 rng(5);
    const auto at = [&](int From, int Span) { return From + static_cast<int>(rng() % static_cast<unsigned>(Span)); };
    const auto x = [&](int Size = 0) { return at(Box.left(), Box.width() - Size); };
    const auto y = [&](int Size = 0) { return at(Box.top(), Box.height() - Size); };
    for (int i = 0; i < 160; ++i) {
      const TColor color = i % 3 == 0 ? kRed : i % 3 == 1 ? kBlue : kGreen;
      switch (i % 7) {
        case 0:
        case 1:
          c.AddMeasurement(LineRecord(x(), y(), x(), y(), i % 4, color));
          break;
        case 2: {
          Tmeasurement e;
          e.kind = mkEllipse;
          e.x1 = x(30);
          e.y1 = y(20);
          e.x2 = e.x1 + at(4, 26);
          e.y2 = e.y1 + at(4, 16);
          e.rotation = i % 2 ? 30 : 0;
          e.color = color;
          e.linewidth = i % 3;
          GetEliMeasure(e);
          c.AddMeasurement(e);
          break;
        }
        case 3: {
          const int px = x(20), py = y(20);
          Tmeasurement m = ShapeRecord(i % 2 ? mkPolygon : mkFreeForm,
                                       {{px, py}, {px + at(5, 15), py + 3}, {px + 7, py + at(5, 15)}}, i % 2, color);
          m.linewidth = 1 + i % 2;
          c.AddMeasurement(m);
          break;
        }
        case 4: {
          Tmeasurement a;
          a.kind = mkAngle;
          a.x1 = x();
          a.y1 = y();
          a.x2 = x();
          a.y2 = y();
          a.x3 = x();
          a.y3 = y();
          a.color = color;
          a.linewidth = 1;
          a.measure = GetAngleMeasure(a);
          c.AddMeasurement(a);
          break;
        }
        case 5: {
          Tmeasurement arc;
          arc.kind = mkArc;
          arc.x1 = x(20);
          arc.y1 = y(20) + 10;
          arc.x2 = arc.x1 + 10;
          arc.y2 = arc.y1 - 8;
          arc.x3 = arc.x1 + 19;
          arc.y3 = arc.y1 + 2;
          arc.color = color;
          arc.linewidth = 1;
          GetArcMeasure(arc);
          c.AddMeasurement(arc);
          break;
        }
        default: {
          Tmeasurement k;
          k.kind = mkCounter;
          k.x1 = x();
          k.y1 = y();
          k.x2 = 1 + i % 2;
          k.color = color;
          c.AddMeasurement(k);
          break;
        }
      }
    }
    Tmeasurement w;
    w.kind = mkMagicWand;
    w.x1 = Box.left() + 5;
    w.y1 = Box.top() + 5;
    w.x2 = 30;
    w.color = kGreen;
    w.linewidth = 100;
    c.AddWandMeasure(w, false, true);
    const int b = c.AddBrush(Box.center().x(), Box.center().y());
    c.EditBrush(Box.center().x(), Box.center().y(), b, 15, false, false);
    c.MeasureSelection(b);
    c.ShrinkBrush(b);
    c.SetSelection(9);  // a polygon
    TMeasurementStatus s;
    s.Drawing = 1;
    s.Tool = mkPolygon;
    s.Clicks = 1;
    s.P1 = Start;
    s.P2 = End;
    s.Data = AddDataPoint(AddDataPoint(QString(), Start.x(), Start.y()), Via.x(), Via.y());
    c.SaveMStatus(s);
    c.SetZoom(kZoom);
    c.SetStretch(true);
    c.resize(240 * kZoom / 100, 180 * kZoom / 100);
  }
};

// Figures over the whole control, lines crossing every edge of the view.
std::unique_ptr<Scene> Crowded() {
  return std::make_unique<Scene>(QRect(0, 0, 240, 180), QPoint(5, 170), QPoint(120, 5), QPoint(235, 100));
}

// Every finished figure with its label in the middle of the control, inside
// the view at every position of kInside; the selected one and the polygon
// under way still cross the edges.
std::unique_ptr<Scene> Inside() {
  return std::make_unique<Scene>(QRect(100, 78, 12, 10), QPoint(5, 170), QPoint(120, 5), QPoint(235, 100));
}

// Where the view's top-left corner goes, in control coordinates (at most 280,
// 210): steps smaller and larger than the view, on either axis and both,
// forward and back.
const QVector<QPoint> kCrowded = {{100, 80}, {103, 80}, {103, 86}, {100, 81},  {140, 80},  {140, 120},
                                  {90, 60},  {280, 210}, {279, 204}, {0, 0},   {2, 1},     {0, 210},
                                  {170, 120}, {171, 121}, {150, 100}, {150, 99}, {170, 70}, {125, 90}};
// Small steps only, the figures staying inside the view.
const QVector<QPoint> kInside = {{150, 100}, {153, 100}, {153, 106}, {150, 101}, {130, 90},
                                 {165, 110}, {131, 91},  {164, 109}, {150, 100}};

// The largest difference of a channel between two images of a size, and how
// many pixels differ by more than a level.
struct TDifference {
  int Most = 0, Pixels = 0;
};
TDifference Compare(const QImage& A, const QImage& B) {
  const QImage a = A.convertToFormat(QImage::Format_ARGB32), b = B.convertToFormat(QImage::Format_ARGB32);
  if (a.size() != b.size()) return {256, a.width() * a.height()};
  TDifference d;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      const int most = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                 std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
      d.Most = std::max(d.Most, most);
      if (most > 1) ++d.Pixels;
    }
  return d;
}

// Whether every pixel where A and B differ by more than a level is on or next
// to one that the figures cover in B (where B differs from Bare): a line may
// move by a pixel, nothing else.
bool OnlyOnFigures(const QImage& A, const QImage& B, const QImage& Bare) {
  const QImage a = A.convertToFormat(QImage::Format_ARGB32), b = B.convertToFormat(QImage::Format_ARGB32),
               e = Bare.convertToFormat(QImage::Format_ARGB32);
  const auto figure = [&](int X, int Y) {
    for (int y = std::max(0, Y - 1); y <= std::min(b.height() - 1, Y + 1); ++y)
      for (int x = std::max(0, X - 1); x <= std::min(b.width() - 1, X + 1); ++x)
        if (b.pixel(x, y) != e.pixel(x, y)) return true;
    return false;
  };
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (Compare(a.copy(x, y, 1, 1), b.copy(x, y, 1, 1)).Most > 1 && !figure(x, y)) {
        qWarning() << "differs off the figures at" << x << y;
        return false;
      }
  return true;
}

// Shows the control's part at a view position and returns its pixels.
using TShow = std::function<QImage(QPoint)>;

// The control grabbed through a view-sized device that moves over it.
TShow Grabbed(TKvoImage& C) {
  return [&C](QPoint At) { return C.grab(QRect(At, QSize(kViewW, kViewH))).toImage(); };
}

// The control in a scroll box on screen, as the window's own pixels (the
// window is the device; the view lies inside it, within a frame).
struct TBox {
  QScrollArea area;
  explicit TBox(TKvoImage& C) {
    area.setWidget(&C);
    area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int frame = 2 * area.frameWidth();
    area.resize(kViewW + frame, kViewH + frame);
    area.show();
  }
  ~TBox() { area.takeWidget(); }
  QImage Show(QPoint At) {
    area.horizontalScrollBar()->setValue(At.x());
    area.verticalScrollBar()->setValue(At.y());
    // Qt moves the window's own pixels on a scroll and repaints only the
    // strip it exposed: the whole view is painted again, so that what the
    // control kept is what the window shows.
    area.widget()->update();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    const QRect view(area.viewport()->mapTo(&area, QPoint()), area.viewport()->size());
    return area.screen()->grabWindow(area.winId()).toImage().copy(view);
  }
};

}  // namespace

class TestScrollPaint : public QObject {
  Q_OBJECT

 private slots:
  void init() { ImagePrefs = TImagePrefs(); }
  void cleanup() { ImagePrefs = TImagePrefs(); }
  void scrollsMatchFullPaint_data();
  void scrollsMatchFullPaint();
};

void TestScrollPaint::scrollsMatchFullPaint_data() {
  QTest::addColumn<bool>("window");
  QTest::addColumn<bool>("crowded");
  // The most a channel may differ from a full paint, and how many pixels of
  // the 200 x 150 view by more than a level. Found by experiment (Qt 6.4):
  // - nothing, when no finished figure reaches an edge of the view;
  // - where figures cross the view's edges: Qt clips a line that crosses the
  //   clip or the device's edge in floating point, which shifts its
  //   antialiased pixels all along it by up to a pixel, so pixels of lines
  //   that crossed the edge of an earlier view may differ fully (seen: at
  //   most 243, and 1,309 pixels on screen, 1,105 on a view-sized device,
  //   after eighteen steps over 160 figures, all on figure pixels). Qt's own
  //   scrolling of a window's pixels keeps such lines in the same way.
  QTest::addColumn<int>("most");
  QTest::addColumn<int>("pixels");
  QTest::addRow("window, crowded") << true << true << 255 << 1500;
  QTest::addRow("window, inside") << true << false << 0 << 0;
  QTest::addRow("grabbed, crowded") << false << true << 255 << 1500;
  QTest::addRow("grabbed, inside") << false << false << 0 << 0;
}

void TestScrollPaint::scrollsMatchFullPaint() {
  QFETCH(bool, window);
  QFETCH(bool, crowded);
  QFETCH(int, most);
  QFETCH(int, pixels);
  // The same scene twice: one scrolled with its cache, one painted in full;
  // and the picture alone, to tell the figures' pixels.
  const auto cached = crowded ? Crowded() : Inside();
  const auto full = crowded ? Crowded() : Inside();
  full->c.SetPaintCache(false);
  TKvoImage bare;
  bare.SetPicture(Gradient(240, 180));
  bare.SetAutoSize(false);
  bare.SetZoom(kZoom);
  bare.SetStretch(true);
  bare.resize(full->c.size());
  std::unique_ptr<TBox> cachedBox, fullBox;
  TShow shown = Grabbed(cached->c), reference = Grabbed(full->c);
  if (window) {
    cachedBox = std::make_unique<TBox>(cached->c);
    fullBox = std::make_unique<TBox>(full->c);
    QVERIFY(QTest::qWaitForWindowExposed(&cachedBox->area));
    QVERIFY(QTest::qWaitForWindowExposed(&fullBox->area));
    shown = [&](QPoint At) { return cachedBox->Show(At); };
    reference = [&](QPoint At) { return fullBox->Show(At); };
  }
  const QVector<QPoint>& series = crowded ? kCrowded : kInside;
  {
    // On screen the first place is already a scroll from the top-left.
    const TDifference d = Compare(shown(series[0]), reference(series[0]));
    QVERIFY(d.Most <= most && d.Pixels <= pixels);
  }
  const int builds = cached->c.PaintCacheBuilds(), scrolls = cached->c.PaintCacheScrolls();
  for (const QPoint& p : series) {
    const QImage a = shown(p), b = reference(p);
    QVERIFY(cached->c.LastPaintCached());
    const TDifference d = Compare(a, b);
    if (d.Most > most || d.Pixels > pixels) qWarning() << "at" << p << "differs by" << d.Most << "in" << d.Pixels;
    QVERIFY(d.Most <= most);
    QVERIFY(d.Pixels <= pixels);
    QVERIFY(OnlyOnFigures(a, b, bare.grab(QRect(p, QSize(kViewW, kViewH))).toImage()));
  }
  // Every step moved the rendering; none made it anew.
  QCOMPARE(cached->c.PaintCacheBuilds(), builds);
  QCOMPARE(cached->c.PaintCacheScrolls(), scrolls + series.size() - 1);
  // Print and copy never use the cache.
  QImage a, b;
  cached->c.GetScreen(a);
  full->c.GetScreen(b);
  QCOMPARE(a, b);
}

QTEST_MAIN(TestScrollPaint)
#include "test_scrollpaint.moc"
