// Labels on the picture: where they go when they collide, their numbers and
// their texts.
#include "geometry.h"
#include "kvoimage.h"
#include "labels.h"
#include "paintview.h"

#include <QtTest>
#include <climits>
#include <cmath>
#include <limits>
#include <random>
#include <tuple>

namespace {

// Where a label of Cx x Cy at (X, Y) goes by the plain rule: moved against
// the first of the Placed labels it overlaps. Records it in Placed.
int PlainScanPlace(std::vector<TRect>& Placed, int X, int Y, int Cx, int Cy) {
  int y = Y;
  const TRect r{X, Y, SaturateToInt32(std::int64_t{X} + Cx), SaturateToInt32(std::int64_t{Y} + Cy)};
  for (const TRect& e : Placed) {
    const int o = Overlapse(e, r);
    if (o == 0) continue;
    const std::int64_t d = static_cast<std::int64_t>(std::nearbyint(1.5 * Cy));
    y = SaturateToInt32(o == 1 ? std::int64_t{Y} - d : std::int64_t{Y} + d);
    break;
  }
  Placed.push_back(TRect{X, y, r.Right, SaturateToInt32(std::int64_t{y} + Cy)});
  return y;
}

}  // namespace

class TestLabels : public QObject {
  Q_OBJECT
 private slots:
  void init() { ImagePrefs = TImagePrefs(); }
  void collidingLabelsShiftAndSelectedGoesLast();
  void labelPlacementMatchesPlainScan_data();
  void labelPlacementMatchesPlainScan();
  void labelPlacementAcrossPaints();
  void touchingLabelsStay();
  void transparentLabelsHaveNoBackground();
  void labelNumbers_data();
  void labelNumbers();
  void labelText_data();
  void labelText();
};

void TestLabels::collidingLabelsShiftAndSelectedGoesLast() {
  // Lines in the picture's colour, so every other pixel belongs to a label.
  // Vertical, so that the second line, drawn over the first label, leaves
  // white in every row of it.
  View v(200, 150, kGreen);
  v.c.SetShowValues(true);
  v.c.AddMeasurement(Line(100, 60, 100, 140, kGreenColor));
  v.c.AddMeasurement(Line(100, 60, 100, 140, kGreenColor));
  QImage img = v.Shot();
  auto rows = Runs(img, true, NotGreen);
  QCOMPARE(rows.size(), 2);
  const int cy = rows[1].second - rows[1].first + 1;
  QCOMPARE(rows[0].second - rows[0].first + 1, cy);
  // The second label moved up by 1.5 text heights (nearest, ties to even).
  QCOMPARE(rows[1].first - rows[0].first, static_cast<int>(std::nearbyint(1.5 * cy)));
  const auto cols = Runs(img, false, NotGreen);
  QCOMPARE(cols.size(), 1);
  const int left = cols[0].first;
  QCOMPARE(img.pixel(left, rows[0].first), 0xFFFFFFFFu);
  QCOMPARE(img.pixel(left, rows[1].first), 0xFFFFFFFFu);

  // Selecting the first draws it last: now its label is the one that moves,
  // on the selected background, and the other stays white in place.
  v.c.SetSelection(0);
  img = v.Shot();
  // Rows between the end handles (56..63 and 136..143).
  auto rows2 = Runs(img.copy(0, 65, 200, 70), true, NotGreen);
  for (auto& r : rows2) r = {r.first + 65, r.second + 65};
  QCOMPARE(rows2, rows);
  QCOMPARE(img.pixel(left, rows[0].first), qRgb(219, 188, 188));
  QCOMPARE(img.pixel(left, rows[1].first), 0xFFFFFFFFu);
}

void TestLabels::labelPlacementMatchesPlainScan_data() {
  QTest::addColumn<int>("layout");
  QTest::addColumn<int>("count");
  QTest::newRow("spread, a few very wide") << 0 << 3000;
  QTest::newRow("one pile of equal labels") << 1 << 4000;
  QTest::newRow("two piles in one cell") << 2 << 4000;
  QTest::newRow("crowd of mixed sizes") << 3 << 4000;
  QTest::newRow("near the 32-bit limits") << 4 << 2000;
  QTest::newRow("empty and touching rectangles") << 5 << 3000;
  QTest::newRow("rows of counters") << 6 << 4000;
  QTest::newRow("many, sparse then crowded") << 7 << 40000;
}

// Label placement looks only at nearby labels and skips repeated ones; it
// must still move each label against the first placed label it overlaps,
// exactly as a scan over all earlier labels does: one by one (the full
// paint) and in one batch (the layout), each from a small start, so that the
// index grows on the way.
void TestLabels::labelPlacementMatchesPlainScan() {
  QFETCH(int, layout);
  QFETCH(int, count);
  std::mt19937 rng(static_cast<unsigned>(5 + layout));
  auto pick = [&](int lo, int hi) { return lo + static_cast<int>(rng() % static_cast<unsigned>(hi - lo + 1)); };
  std::vector<TTextPlace> labels;
  for (int i = 0; i < count; ++i) {
    int cx = 0, cy = 0, x0 = 0, y0 = 0;
    switch (layout) {
      case 0:
        cx = i % 97 == 0 ? pick(500, 3000) : pick(0, 80);
        cy = pick(0, 20);
        x0 = pick(-400, 400), y0 = pick(-400, 400);
        break;
      case 1:
        cx = 57, cy = 15, x0 = 100, y0 = 200;
        break;
      case 2:
        cx = pick(10, 12), cy = 15, x0 = i % 2 ? 0 : 30, y0 = i % 2 ? 0 : 40;
        break;
      case 3:
        cx = pick(1, 120), cy = pick(1, 40), x0 = pick(0, 150), y0 = pick(0, 100);
        break;
      case 4:
        cx = pick(0, 5000), cy = pick(0, 3000);
        x0 = pick(0, 1) ? pick(INT_MAX - 6000, INT_MAX) : pick(INT_MIN, INT_MIN + 6000);
        y0 = pick(0, 1) ? pick(INT_MAX - 6000, INT_MAX) : pick(INT_MIN, INT_MIN + 6000);
        break;
      case 5:
        cx = pick(0, 2) * 8, cy = pick(0, 2) * 8, x0 = pick(0, 20) * 8, y0 = pick(0, 20) * 8;
        break;
      case 6:
        cx = pick(20, 40), cy = 14, x0 = (i % 60) * 9, y0 = (i / 60) * 5;
        break;
      default:
        // Few labels move at first, nearly all at the end.
        cx = pick(30, 100), cy = 15, x0 = pick(0, 20000 - i / 2), y0 = pick(0, 15000 - i / 3);
        break;
    }
    labels.push_back({x0, y0, QSize(cx, cy)});
  }
  std::vector<TRect> placed;
  std::vector<int> want;
  for (const TTextPlace& l : labels) want.push_back(PlainScanPlace(placed, l.X, l.Y, l.Size.width(), l.Size.height()));

  ResetTextos(0);
  for (std::size_t i = 0; i < labels.size(); ++i) {
    int x = labels[i].X, y = labels[i].Y;
    CheckTextos(x, y, labels[i].Size);
    QCOMPARE(x, labels[i].X);
    QCOMPARE(y, want[i]);
  }
  // A batch from a small start, and one with room for many labels, whose
  // index outgrows the caches: it reads each label's lines ahead.
  for (int capacity : {0, 1 << 16}) {
    ResetTextos(capacity);
    std::vector<TTextPlace> batch = labels;
    PlaceTextos(batch);
    ReleaseTextos();
    for (std::size_t i = 0; i < labels.size(); ++i) {
      QCOMPARE(batch[i].X, labels[i].X);
      QCOMPARE(batch[i].Y, want[i]);
    }
  }
}

// The label index keeps its memory from paint to paint, and a layout takes
// the placed labels out whole to place its selected label against them
// later, lending their memory to its next layout. Placements stay those of
// the plain scan through paints of different sizes; a taken state answers
// for the labels placed when it was taken, whatever is placed afterwards,
// and lends nothing while another still holds it.
void TestLabels::labelPlacementAcrossPaints() {
  std::mt19937 rng(41);
  auto pick = [&](int lo, int hi) { return lo + static_cast<int>(rng() % static_cast<unsigned>(hi - lo + 1)); };
  auto labels = [&](int N, int Spread) {
    std::vector<TTextPlace> l;
    for (int i = 0; i < N; ++i) l.push_back({pick(0, Spread), pick(0, Spread), QSize(pick(10, 90), pick(10, 16))});
    return l;
  };
  // Each paint: proposals, and what the plain scan makes of them.
  struct TPaint {
    std::vector<TTextPlace> Labels;
    std::vector<int> Want;
    std::vector<TRect> Placed;
  };
  auto paint = [&](int N, int Spread) {
    TPaint p{labels(N, Spread), {}, {}};
    for (const TTextPlace& l : p.Labels)
      p.Want.push_back(PlainScanPlace(p.Placed, l.X, l.Y, l.Size.width(), l.Size.height()));
    return p;
  };
  auto placedAsWanted = [](const TPaint& P, bool Batch) {
    std::vector<TTextPlace> l = P.Labels;
    if (Batch) PlaceTextos(l);
    for (std::size_t i = 0; i < l.size(); ++i) {
      if (!Batch) CheckTextos(l[i].X, l[i].Y, l[i].Size);
      if (l[i].Y != P.Want[i]) return false;
    }
    return true;
  };
  // Where the label L goes after the labels of P, by the plain scan.
  auto after = [](const TPaint& P, const TTextPlace& L) {
    std::vector<TRect> placed = P.Placed;
    return PlainScanPlace(placed, L.X, L.Y, L.Size.width(), L.Size.height());
  };
  auto answersFor = [&](const TLabelState& S, const TPaint& P, const std::vector<TTextPlace>& Probes) {
    for (const TTextPlace& l : Probes) {
      int x = l.X, y = l.Y;
      CheckTextosAfter(S, x, y, l.Size);
      if (y != after(P, l)) return false;
    }
    return true;
  };
  for (const auto& [n, capacity, spread, batch] :
       {std::tuple{3000, 3000, 2000, true}, std::tuple{3000, 3000, 2000, false}, std::tuple{500, 500, 300, true},
        std::tuple{4000, 10, 1500, false}, std::tuple{4000, 10, 1500, true}}) {
    ResetTextos(capacity);
    QVERIFY2(placedAsWanted(paint(n, spread), batch), qPrintable(QStringLiteral("%1 labels").arg(n)));
  }
  ReleaseTextos();

  // Two layouts in turn, as the cached paints make them.
  const std::vector<TTextPlace> probes = labels(300, 900);
  std::shared_ptr<const TLabelState> kept;
  for (int round = 0; round < 3; ++round) {
    const TPaint p = paint(2000 - 500 * round, 800);
    RecycleLabelState(std::move(kept));
    QVERIFY(!kept);
    ResetTextos(static_cast<int>(p.Labels.size()));
    QVERIFY(placedAsWanted(p, true));
    kept = TakeLabelState();
    ReleaseTextos();
    // A full paint in between leaves it as it is.
    ResetTextos(100);
    QVERIFY(placedAsWanted(paint(1500, 800), false));
    ReleaseTextos();
    QVERIFY(answersFor(*kept, p, probes));
  }
  // Still held elsewhere: nothing is lent, and it still answers.
  const TPaint p = paint(1000, 800);
  ResetTextos(0);
  QVERIFY(placedAsWanted(p, true));
  std::shared_ptr<const TLabelState> held = TakeLabelState();
  kept = held;
  RecycleLabelState(std::move(kept));
  ResetTextos(1000);
  QVERIFY(placedAsWanted(paint(1000, 800), true));
  ReleaseTextos();
  QVERIFY(answersFor(*held, p, probes));
}

void TestLabels::touchingLabelsStay() {
  View v(300, 100, kGreen);
  v.c.SetShowValues(true);
  v.c.AddMeasurement(Line(40, 50, 60, 50, kGreenColor));
  QImage img = v.Shot();
  const auto rows = Runs(img, true, NotGreen);
  const auto cols = Runs(img, false, NotGreen);
  QCOMPARE(rows.size(), 1);
  QCOMPARE(cols.size(), 1);
  const int cx = cols[0].second - cols[0].first + 1;
  // The same label once more, exactly one label width to the right: the two
  // rectangles share an edge and do not overlap.
  v.c.AddMeasurement(Line(40 + cx, 50, 60 + cx, 50, kGreenColor));
  img = v.Shot();
  QCOMPARE(Runs(img, true, NotGreen), rows);
  const auto cols2 = Runs(img, false, NotGreen);
  QCOMPARE(cols2.size(), 1);
  QCOMPARE(cols2[0], qMakePair(cols[0].first, cols[0].second + cx));
}

void TestLabels::transparentLabelsHaveNoBackground() {
  View v(200, 100, kGreen);
  v.c.SetShowLabels(true);
  v.c.SetShowValues(true);
  v.c.AddMeasurement(Line(20, 50, 180, 50, kGreenColor));
  v.c.SetSelection(0);
  ImagePrefs.Transparency = true;
  const QImage img = v.Shot();
  int text = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QRgb p = img.pixel(x, y);
      // Handles are white and red-free here: the line is green, so only
      // label backgrounds could be exactly white away from the ends.
      if (x > 30 && x < 170) QVERIFY2(p != 0xFFFFFFFF && p != qRgb(219, 188, 188), "label background drawn");
      if (p != kGreen) ++text;
    }
  QVERIFY(text > 0);
}

void TestLabels::labelNumbers_data() {
  QTest::addColumn<QList<int>>("kinds");  // negative: hidden
  QTest::addColumn<int>("numbering");
  QTest::addColumn<QList<int>>("numbers");
  QTest::newRow("by tool, second line hidden") << QList<int>{1, -1, 1} << 0 << QList<int>{1, 0, 2};
  QTest::newRow("by tool, kinds apart") << QList<int>{1, 3, 7, 3, 9, 11, 9, 1} << 0
                                        << QList<int>{1, 1, 1, 2, 1, 1, 2, 2};
  QTest::newRow("continuous") << QList<int>{1, 10, 1} << 1 << QList<int>{1, 2, 3};
  QTest::newRow("continuous skips hidden") << QList<int>{1, -6, 8, -10, 2} << 1 << QList<int>{1, 0, 2, 0, 3};
}

void TestLabels::labelNumbers() {
  QFETCH(QList<int>, kinds);
  QFETCH(int, numbering);
  QFETCH(QList<int>, numbers);
  std::vector<Tmeasurement> list;
  for (int k : kinds) {
    Tmeasurement m;
    m.kind = std::abs(k);
    m.show = k > 0;
    list.push_back(m);
  }
  iarray got, counters;
  GetLabelNumbers(list, static_cast<std::uint8_t>(numbering), got, counters);
  QCOMPARE(QList<int>(got.begin(), got.end()), numbers);
}

void TestLabels::labelText_data() {
  QTest::addColumn<int>("kind");
  QTest::addColumn<int>("number");
  QTest::addColumn<bool>("labels");
  QTest::addColumn<bool>("values");
  QTest::addColumn<int>("numbering");
  QTest::addColumn<QString>("expected");
  QTest::newRow("line by tool") << 1 << 3 << true << true << 0 << "Line 3: 12.5";
  QTest::newRow("line continuous") << 1 << 3 << true << true << 1 << "3: 12.5";
  QTest::newRow("line name only") << 1 << 3 << true << false << 0 << "Line 3";
  QTest::newRow("angle value only") << 2 << 1 << false << true << 0 << "45°";
  QTest::newRow("free form") << 7 << 2 << true << true << 0 << "Free Form: 2: 12.5";
  QTest::newRow("ellipse area scaled twice") << 6 << 1 << false << true << 0 << "16";
  QTest::newRow("arc central angle") << 8 << 4 << true << true << 0 << "Arc 4: 90°";
  QTest::newRow("wand area") << 9 << 1 << true << true << 0 << "M.Wand 1: 50";
  QTest::newRow("brush area") << 11 << 2 << true << true << 0 << "Selection 2: 50";
  QTest::newRow("counter has no value") << 10 << 2 << true << true << 0 << "Counter 2";
  QTest::newRow("counter values only") << 10 << 2 << false << true << 0 << "";
  QTest::newRow("nothing shown") << 1 << 1 << false << false << 0 << "";
  QTest::newRow("unknown kind") << 42 << 1 << true << true << 0 << "";
}

void TestLabels::labelText() {
  QFETCH(int, kind);
  QFETCH(int, number);
  QFETCH(bool, labels);
  QFETCH(bool, values);
  QFETCH(int, numbering);
  QFETCH(QString, expected);
  Tmeasurement m;
  m.kind = kind;
  m.measure = kind == mkAngle ? 45 : (kind == mkMagicWand || kind == mkBrush ? 12.5L : 6.25L);
  m.measure2 = 4;
  m.angle = 90;
  QCOMPARE(GetLabelText(m, number, labels, values, static_cast<std::uint8_t>(numbering), 2.0L), expected);
}

QTEST_MAIN(TestLabels)
#include "test_labels.moc"
