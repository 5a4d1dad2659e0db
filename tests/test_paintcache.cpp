// Paints made while the mouse draws come from a cached rendering of the
// picture and the finished measurements: their pixels must be exactly those
// of a full paint, in every state, after every change of what the cache
// shows, and for any part of the control.
#include "brushfile.h"
#include "geometry.h"
#include "kvoimage.h"
#include "labels.h"
#include "polygon.h"
#include "testsupport.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>
#include <functional>
#include <random>

namespace {

constexpr TColor kRed = 0x0000FF, kBlue = 0xFF0000, kGreen = 0x00A000;

QImage Gradient(int W, int H, int Shift = 0) {
  QImage img(W, H, QImage::Format_ARGB32);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) img.setPixel(x, y, qRgb((x * 3 + Shift) & 255, (y * 5) & 255, ((x ^ y) + Shift) & 255));
  return img;
}

// The scene's lines are 2 pixels wide, its shapes blue.
Tmeasurement Line(int X1, int Y1, int X2, int Y2, TColor Color = kRed) { return LineRecord(X1, Y1, X2, Y2, 2, Color); }

Tmeasurement Shape(int Kind, const dparray& Points, bool Closed) { return ShapeRecord(Kind, Points, Closed, kBlue); }

// Indexes of the scene's measurements.
enum { kLineA, kLineB, kLineC, kEllipse, kPolygon, kFreeForm, kAngle, kArc, kCounter1, kCounter2, kWand, kBrush };

// A control showing a gradient with one measurement of every kind, labels
// and values on, three lines whose labels collide at the same spot.
struct Scene {
  TKvoImage c;
  explicit Scene(int Zoom = 100, const QImage& Picture = Gradient(160, 120)) {
    c.SetPicture(Picture);
    c.SetAutoSize(false);
    c.SetShowLabels(true);
    c.SetShowValues(true);
    c.SetLineColor(kGreen);
    c.SetLineWidth(2);
    c.SetWandColor(kRed);
    c.SetOpacity(120);
    c.AddMeasurement(Line(20, 60, 140, 60));
    c.AddMeasurement(Line(80, 20, 80, 100, kBlue));
    c.AddMeasurement(Line(30, 30, 130, 90));
    Tmeasurement e;
    e.kind = mkEllipse;
    e.x1 = 50;
    e.y1 = 40;
    e.x2 = 110;
    e.y2 = 80;
    e.color = kGreen;
    e.linewidth = 1;
    e.rotation = 20;
    GetEliMeasure(e);
    c.AddMeasurement(e);
    c.AddMeasurement(Shape(mkPolygon, {{10, 10}, {50, 12}, {45, 45}, {12, 40}}, true));
    c.AddMeasurement(Shape(mkFreeForm, {{100, 10}, {110, 14}, {120, 12}, {130, 20}, {150, 30}}, false));
    Tmeasurement a;
    a.kind = mkAngle;
    a.x1 = 20;
    a.y1 = 110;
    a.x2 = 40;
    a.y2 = 90;
    a.x3 = 60;
    a.y3 = 110;
    a.color = kRed;
    a.linewidth = 1;
    a.measure = GetAngleMeasure(a);
    c.AddMeasurement(a);
    Tmeasurement arc;
    arc.kind = mkArc;
    arc.x1 = 120;
    arc.y1 = 100;
    arc.x2 = 135;
    arc.y2 = 85;
    arc.x3 = 150;
    arc.y3 = 100;
    arc.color = kBlue;
    arc.linewidth = 1;
    GetArcMeasure(arc);
    c.AddMeasurement(arc);
    for (const QPoint& p : {QPoint(70, 110), QPoint(90, 110)}) {
      Tmeasurement k;
      k.kind = mkCounter;
      k.x1 = p.x();
      k.y1 = p.y();
      k.x2 = 1;
      k.color = kRed;
      c.AddMeasurement(k);
    }
    Tmeasurement w;
    w.kind = mkMagicWand;
    w.x1 = 5;
    w.y1 = 100;
    w.x2 = 30;
    w.color = kGreen;
    w.linewidth = 100;
    c.AddWandMeasure(w, false, true);
    const int b = c.AddBrush(140, 50);
    c.EditBrush(140, 50, b, 15, false, false);
    c.MeasureSelection(b);
    c.ShrinkBrush(b);
    SetZoom(Zoom);
  }
  void SetZoom(int Zoom) {
    c.SetZoom(Zoom);
    c.SetStretch(Zoom != 100);
    c.resize(c.Picture().width() * Zoom / 100, c.Picture().height() * Zoom / 100);
  }
  QImage Full() {
    QImage img;
    c.GetScreen(img);
    return img;
  }
  QImage Shown() { return c.grab().toImage().convertToFormat(QImage::Format_ARGB32); }
  void Status(int Tool, std::initializer_list<QPoint> Vertices, QPoint P2, int Clicks = 1) {
    TMeasurementStatus s;
    s.Drawing = 1;
    s.Tool = Tool;
    s.Clicks = Clicks;
    s.P1 = Vertices.size() ? *Vertices.begin() : QPoint(10, 90);
    s.P2 = P2;
    s.P3 = P2 + QPoint(20, 5);
    for (const QPoint& v : Vertices) s.Data = AddDataPoint(s.Data, v.x(), v.y());
    c.SaveMStatus(s);
  }
  void MoveP2(QPoint P2) {
    TMeasurementStatus s;
    c.ReadMStatus(s);
    s.P2 = P2;
    s.P3 = P2 + QPoint(-15, 12);
    c.SaveMStatus(s);
  }
};

using TStep = std::function<void(Scene&)>;

}  // namespace

Q_DECLARE_METATYPE(TStep)

class TestPaintCache : public QObject {
  Q_OBJECT

 private slots:
  void init() { ImagePrefs = TImagePrefs(); }
  void cleanup() { ImagePrefs = TImagePrefs(); }
  void statesMatchFullPaint_data();
  void statesMatchFullPaint();
  void changesRebuildTheCache_data();
  void changesRebuildTheCache();
  void idleOrDrawingOverAnOpaquePicture();
  void partsDrawOnlyWhatReachesThem();
  void selectedRecordRenumbersTheOthers();
  void anyPartOfAScrolledControl();
  void longFreeFormGrowsSideBySide();
};

void TestPaintCache::statesMatchFullPaint_data() {
  QTest::addColumn<int>("zoom");
  QTest::addColumn<TStep>("setup");
  QTest::addColumn<TStep>("advance");
  const struct {
    const char* name;
    TStep setup, advance;
  } states[] = {
      {"line under way, ellipse selected",
       [](Scene& s) {
         s.c.SetSelection(kEllipse);
         s.Status(mkLine, {}, QPoint(90, 70));
       },
       [](Scene& s) { s.MoveP2(QPoint(150, 20)); }},
      {"angle under way, line selected",
       [](Scene& s) {
         s.c.SetSelection(kLineC);
         s.Status(mkAngle, {}, QPoint(60, 50), 2);
       },
       [](Scene& s) { s.MoveP2(QPoint(70, 20)); }},
      {"ellipse under way",
       [](Scene& s) { s.Status(mkEllipse, {}, QPoint(60, 50)); },
       [](Scene& s) { s.MoveP2(QPoint(30, 100)); }},
      {"polygon under way, polygon selected",
       [](Scene& s) {
         s.c.SetSelection(kPolygon);
         s.Status(mkPolygon, {{15, 70}, {60, 75}, {70, 100}}, QPoint(100, 110));
       },
       [](Scene& s) {
         s.c.AddMStatusPoint(100, 110);
         s.MoveP2(QPoint(130, 70));
       }},
      {"free form under way",
       [](Scene& s) { s.Status(mkFreeForm, {{30, 20}, {34, 22}, {40, 30}}, QPoint(40, 30)); },
       [](Scene& s) {
         for (int i = 1; i <= 6; ++i) s.c.AddMStatusPoint(40 + 7 * i, 30 + (i % 3) * 9);
         s.MoveP2(QPoint(82, 30));
       }},
      {"node drag of the selected line",
       [](Scene& s) {
         s.c.SetSelection(kLineA);
         s.c.SetImouseDown(true);
         s.c.SetNode(1);
         s.c.MoveNode(120, 70, false);
       },
       [](Scene& s) { s.c.MoveNode(100, 15, false); }},
      {"node drag of the selected free form",
       [](Scene& s) {
         s.c.SetSelection(kFreeForm);
         s.c.SetImouseDown(true);
         s.c.SetNode(2);
         s.c.MoveNode(118, 40, false);
       },
       [](Scene& s) { s.c.MoveNode(60, 60, false); }},
      {"brush stroke",
       [](Scene& s) {
         s.c.SetSelection(kBrush);
         s.c.ExpandBrush(kBrush);
         s.c.SetImouseDown(true);
         s.c.EditBrush(120, 40, kBrush, 12, false, false);
       },
       [](Scene& s) {
         for (int x = 100; x >= 60; x -= 5) s.c.EditBrush(x, 45, kBrush, 12, false, false);
         s.c.EditBrush(140, 50, kBrush, 9, true, false);
       }},
      {"counter pressed, counter selected",
       [](Scene& s) {
         s.c.SetSelection(kCounter2);
         s.Status(mkCounter, {}, QPoint(5, 5));
       },
       [](Scene& s) { s.MoveP2(QPoint(7, 7)); }},
      {"wand selected, continuous numbers, transparent labels",
       [](Scene& s) {
         ImagePrefs.Transparency = true;
         s.c.SetNumbering(1);
         s.c.SetSelection(kWand);
         s.Status(mkLine, {}, QPoint(5, 5));
       },
       [](Scene& s) { s.MoveP2(QPoint(155, 115)); }},
  };
  for (const int zoom : {100, 200})
    for (const auto& st : states)
      QTest::addRow("%s, zoom %d", st.name, zoom) << zoom << st.setup << st.advance;
}

void TestPaintCache::statesMatchFullPaint() {
  QFETCH(int, zoom);
  QFETCH(TStep, setup);
  QFETCH(TStep, advance);
  Scene s(zoom);
  setup(s);
  QCOMPARE(s.Shown(), s.Full());
  QVERIFY(s.c.LastPaintCached());
  // The next move paints over the same rendering.
  const int builds = s.c.PaintCacheBuilds();
  advance(s);
  QCOMPARE(s.Shown(), s.Full());
  QVERIFY(s.c.LastPaintCached());
  QCOMPARE(s.c.PaintCacheBuilds(), builds);
}

void TestPaintCache::changesRebuildTheCache_data() {
  QTest::addColumn<int>("selected");
  QTest::addColumn<TStep>("change");
  const auto row = [](const char* name, TStep change, int selected = kEllipse) {
    QTest::newRow(name) << selected << change;
  };
  // The selected measurement is drawn over the cache and its record is not
  // compared, but it numbers the others.
  const auto editSelected = [](Scene& s, const std::function<void(Tmeasurement&)>& edit) {
    Tmeasurement m;
    s.c.GetMeasurement(m, s.c.Selection());
    edit(m);
    s.c.SetMeasurement(m, s.c.Selection());
  };
  row("another measurement's colour", [](Scene& s) {
    Tmeasurement m;
    s.c.GetMeasurement(m, kLineB);
    m.color = kGreen;
    s.c.SetMeasurement(m, kLineB);
  });
  row("another measurement hidden", [](Scene& s) {
    Tmeasurement m;
    s.c.GetMeasurement(m, kLineA);
    m.show = false;
    s.c.SetMeasurement(m, kLineA);
  });
  row("a measurement added", [](Scene& s) { s.c.AddMeasurement(Line(5, 5, 150, 115)); });
  row("a measurement deleted", [](Scene& s) { s.c.DeleteMeasurement(kLineA); });
  row("a vertex moved in place", [](Scene& s) {
    Tmeasurement m;
    s.c.GetMeasurement(m, kPolygon);
    m.data = SetDataFromPoints({{10, 10}, {50, 12}, {45, 45}, {30, 60}});
    s.c.SetMeasurement(m, kPolygon);
  });
  row("zoom", [](Scene& s) { s.SetZoom(200); });
  row("colour balance", [](Scene& s) { s.c.SetLut(30, -10, 20); });
  row("selection", [](Scene& s) { s.c.SetSelection(kLineB); });
  row("labels off", [](Scene& s) { s.c.SetShowLabels(false); });
  row("values off", [](Scene& s) { s.c.SetShowValues(false); });
  row("font size", [](Scene& s) { s.c.SetFontSize(15); });
  row("numbering", [](Scene& s) { s.c.SetNumbering(1); });
  row("conversion factor", [](Scene& s) { s.c.SetConversion(0.5L); });
  row("decimals", [](Scene& s) {
    ImagePrefs.Decimals = 5;
    s.c.SetConversion(0.3L);
  });
  row("decimals alone", [](Scene&) { ImagePrefs.Decimals = 5; });
  row("the selected measurement hidden",
      [=](Scene& s) { editSelected(s, [](Tmeasurement& m) { m.show = false; }); }, kLineA);
  row("the selected measurement's kind",
      [=](Scene& s) { editSelected(s, [](Tmeasurement& m) { m.kind = mkAngle; }); }, kLineA);
  row("the selected counter's series",
      [=](Scene& s) { editSelected(s, [](Tmeasurement& m) { m.x2 = 2; }); }, kCounter1);
  row("font", [](Scene& s) {
    QFont f = s.c.font();
    f.setBold(true);
    f.setItalic(true);
    s.c.setFont(f);
  });
  row("transparent labels", [](Scene&) { ImagePrefs.Transparency = true; });
  row("another brush's mask", [](Scene& s) { s.c.EditBrush(130, 50, kBrush, 20, false, true); });
  // A mask's colour can change without its record (the colour table of a
  // compact mask).
  row("another wand's mask recoloured", [](Scene& s) {
    ChangeColor(*s.c.MaskAt(s.c.Measurements()[kWand].y2), qRgba(0, 0, 255, 200));
  });
  row("another picture", [](Scene& s) { s.c.SetPicture(Gradient(160, 120, 90)); });
  row("mouse button released", [](Scene& s) { s.c.SetImouseDown(false); });
}

void TestPaintCache::changesRebuildTheCache() {
  QFETCH(int, selected);
  QFETCH(TStep, change);
  Scene s(100);
  s.c.SetSelection(selected);
  s.c.ExpandBrush(kBrush);  // so that painting it changes its mask alone
  s.c.SetImouseDown(true);
  s.Status(mkLine, {}, QPoint(90, 70));
  QCOMPARE(s.Shown(), s.Full());
  QVERIFY(s.c.LastPaintCached());
  change(s);
  s.MoveP2(QPoint(100, 30));
  QCOMPARE(s.Shown(), s.Full());
}

void TestPaintCache::idleOrDrawingOverAnOpaquePicture() {
  Scene s(100);
  s.c.SetSelection(kEllipse);
  QCOMPARE(s.Shown(), s.Full());
  QVERIFY(s.c.LastPaintCached());
  QCOMPARE(s.c.PaintCacheBuilds(), 1);
  // A paint of the same state is a copy of the rendering.
  QCOMPARE(s.Shown(), s.Full());
  QVERIFY(s.c.LastPaintCached());
  QCOMPARE(s.c.PaintCacheBuilds(), 1);
  // A picture that lets the background through is painted in full.
  QImage see = Gradient(160, 120);
  see.setPixel(3, 3, qRgba(10, 20, 30, 128));
  Scene t(100, see);
  t.Status(mkLine, {}, QPoint(90, 70));
  QCOMPARE(t.Shown(), t.Full());
  QVERIFY(!t.c.LastPaintCached());
  // A measurement under way and its end are drawn over the same rendering.
  s.Status(mkLine, {}, QPoint(90, 70));
  QCOMPARE(s.Shown(), s.Full());
  QVERIFY(s.c.LastPaintCached());
  s.c.SaveMStatus(TMeasurementStatus{});
  QCOMPARE(s.Shown(), s.Full());
  QVERIFY(s.c.LastPaintCached());
  QCOMPARE(s.c.PaintCacheBuilds(), 1);
  // The reference: every paint in full.
  s.c.SetPaintCache(false);
  QCOMPARE(s.Shown(), s.Full());
  QVERIFY(!s.c.LastPaintCached());
}

void TestPaintCache::partsDrawOnlyWhatReachesThem() {
  // Many figures whose labels pile up, seen through a small window: each
  // rendering of a scrolled part draws only the figures and labels that
  // reach it, and a label still lands where every label before it, seen
  // or not, put it.
  Scene s(200);
  std::mt19937 rng(7);
  const auto at = [&](int Limit) { return static_cast<int>(rng() % static_cast<unsigned>(Limit)); };
  for (int i = 0; i < 240; ++i) {
    const int x = at(160), y = at(120);
    switch (i % 4) {
      case 0:
        s.c.AddMeasurement(LineRecord(x, y, at(160), at(120), 1 + i % 9, i % 3 ? kRed : kBlue));
        break;
      case 1: {
        Tmeasurement k;
        k.kind = mkCounter;
        k.x1 = x;
        k.y1 = y;
        k.x2 = 1 + i % 3;
        k.color = kGreen;
        s.c.AddMeasurement(k);
        break;
      }
      case 2: {
        Tmeasurement e;
        e.kind = mkEllipse;
        e.x1 = x;
        e.y1 = y;
        e.x2 = x + 10 + at(40);
        e.y2 = y + 5 + at(30);
        e.rotation = i % 8 == 2 ? 35 : 0;
        e.color = kBlue;
        e.linewidth = 1 + i % 5;
        GetEliMeasure(e);
        s.c.AddMeasurement(e);
        break;
      }
      default:
        s.c.AddMeasurement(Shape(mkPolygon, {{x, y}, {x + 25, y + 4}, {x + 12, y + 20}}, true));
        break;
    }
  }
  s.c.SetSelection(kFreeForm);
  QScrollArea area;
  auto keep = qScopeGuard([&] { area.takeWidget(); });
  area.resize(130, 95);
  area.setWidget(&s.c);
  area.show();
  QVERIFY(QTest::qWaitForWindowExposed(&area));
  QScrollBar* h = area.horizontalScrollBar();
  QScrollBar* v = area.verticalScrollBar();
  // Edges of the rendered part every few pixels across the control.
  std::vector<QPoint> positions;
  for (int x = 0; x <= h->maximum(); x += 6) positions.push_back({x, (x * 5) % (v->maximum() + 1)});
  for (int y = 0; y <= v->maximum(); y += 6) positions.push_back({(y * 7) % (h->maximum() + 1), y});
  for (const QPoint& p : positions) {
    h->setValue(p.x());
    v->setValue(p.y());
    const QRect r = s.c.visibleRegion().boundingRect();
    QVERIFY(r.width() < s.c.width() / 2);
    const int builds = s.c.PaintCacheBuilds();
    const QImage cached = s.c.grab(r).toImage();
    QVERIFY(s.c.LastPaintCached());
    QCOMPARE(s.c.PaintCacheBuilds(), builds + 1);
    // The same part again: a copy.
    QCOMPARE(s.c.grab(r).toImage(), cached);
    QCOMPARE(s.c.PaintCacheBuilds(), builds + 1);
    s.c.SetPaintCache(false);
    const QImage full = s.c.grab(r).toImage();
    s.c.SetPaintCache(true);
    QCOMPARE(cached, full);
  }
  // Another selection is placed last; the rest of the layout stays.
  s.c.SetSelection(kLineC);
  const QRect r = s.c.visibleRegion().boundingRect();
  const QImage cached = s.c.grab(r).toImage();
  s.c.SetPaintCache(false);
  QCOMPARE(cached, s.c.grab(r).toImage());
}

void TestPaintCache::anyPartOfAScrolledControl() {
  // Thin antialiased lines are clipped at the edges of the device painted on,
  // so a part of the control is compared with a full paint of that same part.
  Scene s(200);
  QScrollArea area;
  auto keep = qScopeGuard([&] { area.takeWidget(); });
  area.resize(150, 110);
  area.setWidget(&s.c);
  area.show();
  QVERIFY(QTest::qWaitForWindowExposed(&area));
  s.c.SetSelection(kFreeForm);
  s.Status(mkPolygon, {{20, 20}, {70, 30}}, QPoint(60, 60));
  const auto compareVisiblePart = [&] {
    const QRect r = s.c.visibleRegion().boundingRect();
    const QImage cached = s.c.grab(r).toImage();
    QVERIFY(s.c.LastPaintCached());
    s.c.SetPaintCache(false);
    const QImage full = s.c.grab(r).toImage();
    s.c.SetPaintCache(true);
    QVERIFY(!cached.isNull());
    QCOMPARE(cached, full);
    // On the window's own device too.
    s.c.repaint();
    QVERIFY(s.c.LastPaintCached());
  };
  QVERIFY(s.c.visibleRegion().boundingRect().width() < s.c.width());
  compareVisiblePart();
  // Scrolled to the far corner, with the polygon grown there.
  area.horizontalScrollBar()->setValue(area.horizontalScrollBar()->maximum());
  area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum());
  s.c.AddMStatusPoint(150, 110);
  s.MoveP2(QPoint(100, 115));
  compareVisiblePart();
  // The whole control at once, beyond what is visible.
  QCOMPARE(s.Shown(), s.Full());
}

void TestPaintCache::longFreeFormGrowsSideBySide() {
  // A free form grown one vertex per paint, as the mouse draws it, ends with
  // the pixels of a full paint; its vertex list is parsed once.
  Scene s(200);
  s.Status(mkFreeForm, {{80, 60}}, QPoint(80, 60));
  QCOMPARE(s.Shown(), s.Full());
  const int builds = s.c.PaintCacheBuilds();
  for (int i = 1; i <= 400; ++i) {
    const int x = 80 + static_cast<int>(std::lround(60 * std::cos(i / 20.0) * (1 - i / 800.0)));
    const int y = 60 + static_cast<int>(std::lround(45 * std::sin(i / 20.0) * (1 - i / 800.0)));
    s.c.AddMStatusPoint(x, y);
    s.MoveP2(QPoint(x, y));
    if (i % 50 == 0) QCOMPARE(s.Shown(), s.Full());
  }
  QCOMPARE(s.c.PaintCacheBuilds(), builds);
  bool ok = false;
  QCOMPARE(s.c.MStatusPoints(ok).size(), std::size_t(401));
  QVERIFY(ok);
  // A status written with another text is parsed again.
  s.Status(mkFreeForm, {{1, 2}, {3, 4}}, QPoint(3, 4));
  QCOMPARE(s.c.MStatusPoints(ok), (dparray{{1, 2}, {3, 4}}));
  QCOMPARE(s.Shown(), s.Full());
}

void TestPaintCache::selectedRecordRenumbersTheOthers() {
  // Numbered by kind, the selected line turned angle makes the tenth line's
  // label one digit shorter: the next label, which overlapped it by a pixel,
  // now stays where it is proposed.
  TKvoImage c;
  c.SetPicture(Gradient(240, 300));
  c.SetAutoSize(false);
  c.resize(240, 300);
  c.SetShowLabels(true);
  c.SetShowValues(false);
  QFont f = c.font();
  f.setPointSize(c.FontSize());
  const QFontMetrics fm(f, &c);
  const int wide = fm.horizontalAdvance(GetLabelText(Line(0, 0, 1, 1), 10, true, false, 0, 1));
  QVERIFY(wide > fm.horizontalAdvance(GetLabelText(Line(0, 0, 1, 1), 9, true, false, 0, 1)) + 2);
  for (int i = 0; i < 9; ++i) c.AddMeasurement(Line(10, 10 + 20 * i, 200, 10 + 20 * i));
  // Labels of lines of no length are centred on their point.
  c.AddMeasurement(Line(50, 250, 50, 250));
  c.AddMeasurement(Line(50 + wide - 1, 250, 50 + wide - 1, 250));
  c.SetSelection(0);
  const auto shown = [&] { return c.grab().toImage().convertToFormat(QImage::Format_ARGB32); };
  const auto full = [&] {
    QImage img;
    c.GetScreen(img);
    return img;
  };
  QCOMPARE(shown(), full());
  QVERIFY(c.LastPaintCached());
  Tmeasurement m;
  c.GetMeasurement(m, 0);
  m.kind = mkAngle;
  m.x3 = 30;
  m.y3 = 30;
  c.SetMeasurement(m, 0);
  QCOMPARE(shown(), full());
  QVERIFY(c.LastPaintCached());
}

QTEST_MAIN(TestPaintCache)
#include "test_paintcache.moc"
