/*
 * Tests how a TKvoImage finds, edits and drags the handles (nodes) of its measurements, and how it
 * picks a measurement under a press. ValidNodePoint returns a node index, -1 when no node is in
 * reach, or -2 when a Shift press, or a Ctrl press near a vertex, was taken as an edit, even if
 * nothing changed. Reach is the square from NOffset2, which scales with zoom. Dragging needs
 * SetNode before MoveNode, and the node set stays in force across later selections. Each test
 * starts from init: default ImagePrefs and a fresh 400 x 400 loaded image.
 */
#include "geometry.h"
#include "kvoimage.h"
#include "messages.h"
#include "polygon.h"
#include "testsupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

namespace {

// Builds a line whose measure is already filled in by GetLineMeasure, so it arrives as if it had
// been drawn.
Tmeasurement Line(int x1, int y1, int x2, int y2) {
  Tmeasurement m;
  m.kind = mkLine;
  m.x1 = x1, m.y1 = y1, m.x2 = x2, m.y2 = y2;
  m.measure = GetLineMeasure(m);
  return m;
}

// Vertices are stored as text, one "#x@y" per vertex, and options 1 marks the shape closed; the
// measures come from GetPolMeasure, so the tests can compare them with what the image computes
// after an edit.
Tmeasurement Shape(int kind, const dparray& pts, bool closed) {
  Tmeasurement m;
  m.kind = kind;
  m.options = closed ? 1 : 0;
  m.data = SetDataFromPoints(pts);
  GetPolMeasure(m, false);
  return m;
}

// Rotation is in degrees: 90 turns the rotation handle from the right of the centre to below it,
// as ellipseNodes shows.
Tmeasurement Ellipse(int x1, int y1, int x2, int y2, long double rotation = 0) {
  Tmeasurement m;
  m.kind = mkEllipse;
  m.x1 = x1, m.y1 = y1, m.x2 = x2, m.y2 = y2;
  m.rotation = rotation;
  GetEliMeasure(m);
  return m;
}

// Only the first point is set and no measure is computed, which is enough for the kinds tested
// with it.
Tmeasurement At(int kind, int x, int y) {
  Tmeasurement m;
  m.kind = kind;
  m.x1 = x, m.y1 = y;
  return m;
}

// Its sides, in order, are top, right and bottom, and the closing side from (0, 100) back to (0,
// 0) lies along x = 0.
const dparray Square{{0, 0}, {100, 0}, {100, 100}, {0, 100}};

}  // namespace

class TestNodes : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();

  void nodeTolerance_data();
  void nodeTolerance();
  void lineAndAngleNodes();
  void ellipseNodes_data();
  void ellipseNodes();
  void noSelectionNoNode();

  void shiftInsertsVertex_data();
  void shiftInsertsVertex();
  void shiftAwayFromSidesChangesNothing();
  void insertionAutosaves();
  void ctrlDeletesDownToTwoVertices();

  void selectionOrderAndHidden();
  void kindsNeverHit();
  void ellipseAndArcHits();
  void closingSideHitOnlyWhenClosed();
  void hitTestSeesChangedVertices();

  void dragRingKeepsItClosed_data();
  void dragRingKeepsItClosed();
  void dragRecomputesMeasures();
  void dragWithoutValidNodeDoesNothing();

 private:
  // Rebuilt by init for every test and dropped in cleanup.
  std::unique_ptr<TKvoImage> img;
  Tmeasurement Get(int i) {
    Tmeasurement m;
    img->GetMeasurement(m, i);
    return m;
  }
  void Select(int i) { img->SetSelection(i); }
};

// ImagePrefs is global, so it is reset here and again in cleanup; otherwise AutoSave set by one
// test would carry into the next.
void TestNodes::init() {
  ImagePrefs = TImagePrefs();
  img = std::make_unique<TKvoImage>();
  img->SetPicture(SolidImage(400, 400));
  img->SetLoaded(true);
}

void TestNodes::cleanup() {
  img.reset();
  ImagePrefs = TImagePrefs();
}

// Reach is 800 / zoom, rounded half to even: 800 / 30 = 26.67 gives 27, 800 / 320 = 2.5 gives 2,
// and 800 / 1000 = 0.8 gives 1.
void TestNodes::nodeTolerance_data() {
  QTest::addColumn<int>("zoom");
  QTest::addColumn<int>("reach");
  QTest::newRow("100") << 100 << 8;
  QTest::newRow("200") << 200 << 4;
  QTest::newRow("50") << 50 << 16;
  QTest::newRow("1000") << 1000 << 1;
  QTest::newRow("320, 2.5 to even") << 320 << 2;
  QTest::newRow("30") << 30 << 27;
  QTest::newRow("400") << 400 << 2;
  QTest::newRow("1") << 1 << 800;
}

void TestNodes::nodeTolerance() {
  QFETCH(int, zoom);
  QFETCH(int, reach);
  img->SetZoom(zoom);
  QCOMPARE(img->NOffset2(), reach);
  // the square is inclusive on every side
  QVERIFY(img->NearPlace(50 + reach, 50 - reach, 50, 50));
  QVERIFY(!img->NearPlace(50 + reach + 1, 50, 50, 50));
  QVERIFY(!img->NearPlace(50, 50 - reach - 1, 50, 50));
  // end point of a line, pressed diagonally at the edge of the reach
  img->AddMeasurement(Line(50, 50, 300, 300));
  Select(0);
  QCOMPARE(img->ValidNodePoint(50 + reach, 50 + reach, Qt::NoModifier), 0);
  // Only at zoom 1 (reach 800) does this press, one past the near end's square, still fall within
  // reach of the far end (300, 300); at every other zoom neither end is near enough.
  QCOMPARE(img->ValidNodePoint(50 + reach + 1, 50 + reach, Qt::NoModifier), reach >= 250 ? 1 : -1);
}

void TestNodes::lineAndAngleNodes() {
  // At the default zoom the reach is 8, so (12, 12) is near both ends and the first one wins; (22,
  // 22) is 8 from (14, 14) and near only the second.
  img->AddMeasurement(Line(10, 10, 14, 14));  // ends within reach of each other
  Select(0);
  QCOMPARE(img->ValidNodePoint(12, 12, Qt::NoModifier), 0);
  QCOMPARE(img->ValidNodePoint(22, 22, Qt::NoModifier), 1);
  // modifiers mean nothing for a line
  QCOMPARE(img->ValidNodePoint(22, 22, Qt::ShiftModifier | Qt::ControlModifier), 1);
  QCOMPARE(Get(0).x2, 14);

  // Each press lies within 8 of one of the three points, even with Ctrl held, while (150, 150) is
  // far from all three; the same holds when the record is an arc.
  Tmeasurement a;
  a.kind = mkAngle;
  a.x1 = 100, a.y1 = 100, a.x2 = 200, a.y2 = 100, a.x3 = 200, a.y3 = 200;
  img->AddMeasurement(a);
  a.kind = mkArc;
  img->AddMeasurement(a);
  for (int i : {1, 2}) {
    Select(i);
    QCOMPARE(img->ValidNodePoint(95, 104, Qt::NoModifier), 0);
    QCOMPARE(img->ValidNodePoint(200, 108, Qt::NoModifier), 1);
    QCOMPARE(img->ValidNodePoint(193, 200, Qt::ControlModifier), 2);
    QCOMPARE(img->ValidNodePoint(150, 150, Qt::NoModifier), -1);
  }
}

void TestNodes::ellipseNodes_data() {
  QTest::addColumn<int>("x1");
  QTest::addColumn<int>("y1");
  QTest::addColumn<int>("x2");
  QTest::addColumn<int>("y2");
  QTest::newRow("drawn down and right") << 20 << 40 << 100 << 80;
  QTest::newRow("drawn up and left") << 100 << 80 << 20 << 40;
}

// Corners are numbered from the box as stored: (x1, y1), (x2, y1), (x1, y2), (x2, y2). A box drawn
// up and left therefore numbers the same screen corners in the opposite order.
void TestNodes::ellipseNodes() {
  QFETCH(int, x1);
  QFETCH(int, y1);
  QFETCH(int, x2);
  QFETCH(int, y2);
  img->AddMeasurement(Ellipse(x1, y1, x2, y2));
  Select(0);
  QCOMPARE(img->ValidNodePoint(x1, y1, Qt::NoModifier), 0);
  QCOMPARE(img->ValidNodePoint(x2, y1, Qt::NoModifier), 1);
  QCOMPARE(img->ValidNodePoint(x1, y2, Qt::NoModifier), 2);
  QCOMPARE(img->ValidNodePoint(x2, y2, Qt::NoModifier), 3);
  // a = 40, b = 20, centre (60, 60): the handle lies a div 2 = 20 from it in
  // the direction of the rotation, whichever way the box was drawn
  QCOMPARE(img->ValidNodePoint(80, 60, Qt::NoModifier), 4);
  QCOMPARE(img->ValidNodePoint(60, 80, Qt::NoModifier), -1);
  Tmeasurement m = Get(0);
  // With y pointing down, a quarter turn puts the handle 20 below the centre, at (60, 80).
  m.rotation = 90;
  img->SetMeasurement(m, 0);
  QCOMPARE(img->ValidNodePoint(60, 80, Qt::NoModifier), 4);
  QCOMPARE(img->ValidNodePoint(80, 60, Qt::NoModifier), -1);
}

// No selection, a selection past the end of the list and a selected counter each give -1.
void TestNodes::noSelectionNoNode() {
  img->AddMeasurement(Line(10, 10, 50, 50));
  QCOMPARE(img->ValidNodePoint(10, 10, Qt::NoModifier), -1);
  Select(5);
  QCOMPARE(img->ValidNodePoint(10, 10, Qt::NoModifier), -1);
  img->AddMeasurement(At(mkCounter, 10, 10));
  Select(1);
  QCOMPARE(img->ValidNodePoint(10, 10, Qt::NoModifier), -1);
}

// A vertex pressed on a side is inserted after that side's first vertex, and one on the closing
// side is appended at the end. An open shape has no closing side, so it stays Square.
void TestNodes::shiftInsertsVertex_data() {
  QTest::addColumn<int>("kind");
  QTest::addColumn<QPoint>("press");
  QTest::addColumn<bool>("closed");
  QTest::addColumn<dparray>("expected");
  for (const auto& [kind, name] : {std::pair{int(mkPolygon), "polygon"}, {int(mkFreeForm), "free form"}}) {
    QTest::addRow("%s, first side", name) << kind << QPoint(50, 2) << true
                                          << dparray{{0, 0}, {50, 2}, {100, 0}, {100, 100}, {0, 100}};
    QTest::addRow("%s, third side", name) << kind << QPoint(60, 97) << false
                                          << dparray{{0, 0}, {100, 0}, {100, 100}, {60, 97}, {0, 100}};
    QTest::addRow("%s, closing side", name) << kind << QPoint(2, 50) << true
                                            << dparray{{0, 0}, {100, 0}, {100, 100}, {0, 100}, {2, 50}};
    QTest::addRow("%s, closing side of an open shape", name) << kind << QPoint(2, 50) << false << Square;
    // Shift wins over Ctrl, even on a vertex: the vertex lies on the first side
    QTest::addRow("%s, on a vertex", name) << kind << QPoint(100, 0) << true
                                           << dparray{{0, 0}, {100, 0}, {100, 0}, {100, 100}, {0, 100}};
  }
}

// A line sits at index 0 so that the shape is index 1, proving the edit goes to the selected
// record. Ctrl is added only for the row that presses on a vertex.
void TestNodes::shiftInsertsVertex() {
  QFETCH(int, kind);
  QFETCH(QPoint, press);
  QFETCH(bool, closed);
  QFETCH(dparray, expected);
  img->AddMeasurement(Line(0, 0, 1, 1));
  img->AddMeasurement(Shape(kind, Square, closed));
  Select(1);
  const Qt::KeyboardModifiers mods =
      press == QPoint(100, 0) ? Qt::ShiftModifier | Qt::ControlModifier : Qt::ShiftModifier;
  QCOMPARE(img->ValidNodePoint(press.x(), press.y(), mods), -2);
  const Tmeasurement m = Get(1);
  dparray pts;
  QVERIFY(GetDataPoints(m.data, pts));
  QCOMPARE(pts, expected);
  // When nothing was inserted there must also be nothing to undo.
  if (expected == Square) {
    QVERIFY(!img->CanUndo());
    return;
  }
  // measured at once, and the insertion alone can be undone
  Tmeasurement want = Shape(kind, expected, closed);
  QCOMPARE(double(m.measure), double(want.measure));
  QCOMPARE(double(m.measure2), double(want.measure2));
  QVERIFY(img->CanUndo());
  img->ApplyUndo();
  QCOMPARE(Get(1).data, SetDataFromPoints(Square));
  QCOMPARE(img->NMeasurements(), 2);
}

// The centre lies 50 from every side, far out of reach.
void TestNodes::shiftAwayFromSidesChangesNothing() {
  img->AddMeasurement(Shape(mkPolygon, Square, true));
  Select(0);
  const Tmeasurement before = Get(0);
  QCOMPARE(img->ValidNodePoint(50, 50, Qt::ShiftModifier), -2);
  QCOMPARE(img->ValidNodePoint(105, 105, Qt::ShiftModifier), -2);  // beyond the end of two sides
  QCOMPARE(Get(0).data, before.data);
  QCOMPARE(double(Get(0).measure), double(before.measure));
  QVERIFY(!img->CanUndo());
}

// Autosave writes the picture's name plus ".kmr"; both a Shift insertion and a Ctrl deletion
// trigger it while AutoSave is on. With it off, a deletion writes nothing.
void TestNodes::insertionAutosaves() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString pic = dir.filePath("pic.png");
  img->SetFileName(pic);
  img->AddMeasurement(Shape(mkPolygon, Square, true));
  Select(0);
  ImagePrefs.AutoSave = true;
  QCOMPARE(img->ValidNodePoint(50, 1, Qt::ShiftModifier), -2);
  QVERIFY(QFile::exists(pic + ".kmr"));
  QVERIFY(QFile::remove(pic + ".kmr"));
  QCOMPARE(img->ValidNodePoint(100, 100, Qt::ControlModifier), -2);
  QVERIFY(QFile::exists(pic + ".kmr"));
  QVERIFY(QFile::remove(pic + ".kmr"));
  ImagePrefs.AutoSave = false;
  QCOMPARE(img->ValidNodePoint(50, 1, Qt::ControlModifier), -2);
  QVERIFY(!QFile::exists(pic + ".kmr"));
}

// ScriptedPrompts records each warning in Shown instead of displaying it. The open path left after
// deleting (100, 0) runs from (0, 0) to (50, 80), so its measure is sqrt(50^2 + 80^2), about 94.3.
void TestNodes::ctrlDeletesDownToTwoVertices() {
  ScriptedPrompts prompts;
  prompts.Install();
  img->AddMeasurement(Shape(mkPolygon, {{0, 0}, {100, 0}, {50, 80}}, false));
  Select(0);
  QCOMPARE(img->ValidNodePoint(100, 0, Qt::NoModifier), 1);  // a plain press only picks it
  QCOMPARE(img->ValidNodePoint(60, 60, Qt::ControlModifier), -1);  // no vertex there
  QCOMPARE(img->ValidNodePoint(97, 3, Qt::ControlModifier), -2);
  Tmeasurement m = Get(0);
  QCOMPARE(m.data, QStringLiteral("#0@0#50@80"));
  QCOMPARE(double(m.measure), std::sqrt(50.0 * 50 + 80 * 80));
  QVERIFY(prompts.Shown.isEmpty());
  img->ApplyUndo();
  QCOMPARE(Get(0).data, QStringLiteral("#0@0#100@0#50@80"));
  // Redo takes the deletion back, leaving the two-vertex shape for the refusal below.
  img->ApplyRedo();
  // two vertices left: refused with a warning, nothing changes
  QCOMPARE(img->ValidNodePoint(50, 80, Qt::ControlModifier), -2);
  QCOMPARE(prompts.Shown, QStringList{R_CANNOTDELPOL});
  QCOMPARE(Get(0).data, QStringLiteral("#0@0#50@80"));
}

void TestNodes::selectionOrderAndHidden() {
  img->AddMeasurement(Line(0, 50, 200, 50));
  img->AddMeasurement(Line(0, 52, 200, 52));
  img->AddMeasurement(Line(0, 54, 200, 54));
  QCOMPARE(img->CheckSelMeasurement(100, 53), 0);
  QCOMPARE(img->Selection(), 0);
  Tmeasurement m = Get(0);
  m.show = false;
  img->SetMeasurement(m, 0);
  QCOMPARE(img->CheckSelMeasurement(100, 53), 1);
  QCOMPARE(img->Selection(), 1);
  // a miss keeps the selection
  QCOMPARE(img->CheckSelMeasurement(100, 300), -1);
  QCOMPARE(img->Selection(), 1);
  img->ClearMeasurements(false);
  QCOMPARE(img->CheckSelMeasurement(100, 53), -1);
}

// Indices 0 to 3 hold the loop's kinds and index 4 the brush, all placed exactly at (30, 30); none
// is hit, while the line added at index 5 is.
void TestNodes::kindsNeverHit() {
  Tmeasurement brush = At(mkBrush, 30, 30);
  brush.x2 = 30, brush.y2 = 30, brush.x3 = 30, brush.y3 = 30;
  for (int kind : {mkMagicWand, mkCounter, mkSelect, mkPan}) {
    Tmeasurement m = At(kind, 30, 30);
    m.x2 = 30, m.y2 = 30, m.x3 = 30, m.y3 = 30;
    img->AddMeasurement(m);
  }
  img->AddMeasurement(brush);
  Select(2);
  QCOMPARE(img->CheckSelMeasurement(30, 30), -1);
  QCOMPARE(img->Selection(), 2);
  img->AddMeasurement(Line(0, 30, 60, 30));
  QCOMPARE(img->CheckSelMeasurement(30, 30), 5);
}

void TestNodes::ellipseAndArcHits() {
  // Hits fit a square of half side r about the centre: (130, 120) is 10 off on both axes and hits,
  // while 11 off on either axis misses.
  img->AddMeasurement(Ellipse(100, 100, 140, 120));  // centre (120, 110), r = min(20, 10)
  QCOMPARE(img->CheckSelMeasurement(130, 120), 0);
  QCOMPARE(img->CheckSelMeasurement(131, 110), -1);
  QCOMPARE(img->CheckSelMeasurement(120, 121), -1);

  Tmeasurement arc;
  arc.kind = mkArc;
  // GetArcMeasure finds the centre (10, 10) of the circle through the three points; it is shifted
  // with them so that the record stays consistent.
  arc.x1 = 16, arc.y1 = 2, arc.x2 = 18, arc.y2 = 16, arc.x3 = 2, arc.y3 = 4;
  QVERIFY(GetArcMeasure(arc));
  arc.x1 += 200, arc.x2 += 200, arc.x3 += 200, arc.center.rx() += 200;  // centre (210, 10)
  img->AddMeasurement(arc);
  QCOMPARE(img->CheckSelMeasurement(218, 18), 1);  // at the centre, within 8
  QCOMPARE(img->CheckSelMeasurement(219, 18), -1);
  // the label: x mid of 216, 202, 210 is 209, y mid of 2, 4, 10 is 6
  QCOMPARE(img->CheckSelMeasurement(209 + 24, 6 - 8), 1);
  QCOMPARE(img->CheckSelMeasurement(209 - 25, 6), -1);
  // the arc line itself does not select it
  QCOMPARE(img->CheckSelMeasurement(210, 20), -1);
}

// (2, 50) lies on the closing side and (98, 50) on the right side. For the angle, (150, 250) is
// the midpoint between its first and third points, hit only once options is 1.
void TestNodes::closingSideHitOnlyWhenClosed() {
  img->AddMeasurement(Shape(mkFreeForm, Square, false));
  QCOMPARE(img->CheckSelMeasurement(2, 50), -1);
  QCOMPARE(img->CheckSelMeasurement(98, 50), 0);
  Tmeasurement m = Get(0);
  m.options = 1;
  img->SetMeasurement(m, 0);
  QCOMPARE(img->CheckSelMeasurement(2, 50), 0);

  Tmeasurement a;
  a.kind = mkAngle;
  a.x1 = 100, a.y1 = 200, a.x2 = 200, a.y2 = 200, a.x3 = 200, a.y3 = 300;
  img->AddMeasurement(a);
  QCOMPARE(img->CheckSelMeasurement(150, 250), -1);
  a.options = 1;
  img->SetMeasurement(a, 1);
  QCOMPARE(img->CheckSelMeasurement(150, 250), 1);
}

// Hit testing must follow SetMeasurement, SwapMeasurements and DeleteMeasurement.
void TestNodes::hitTestSeesChangedVertices() {
  img->AddMeasurement(Shape(mkPolygon, Square, true));
  img->AddMeasurement(Shape(mkPolygon, {{300, 300}, {350, 300}}, false));
  QCOMPARE(img->CheckSelMeasurement(50, 0), 0);
  QCOMPARE(img->CheckSelMeasurement(320, 302), 1);
  // the vertices move: the old place misses, the new one hits
  Tmeasurement m = Get(0);
  m.data = SetDataFromPoints({{200, 200}, {260, 200}});
  img->SetMeasurement(m, 0);
  QCOMPARE(img->CheckSelMeasurement(50, 0), -1);
  QCOMPARE(img->CheckSelMeasurement(230, 201), 0);
  // records change places
  img->SwapMeasurements(0, 1);
  QCOMPARE(img->CheckSelMeasurement(230, 201), 1);
  QCOMPARE(img->CheckSelMeasurement(320, 302), 0);
  // a list rebuilt from other records
  img->DeleteMeasurement(0);
  img->AddMeasurement(Shape(mkFreeForm, {{0, 0}, {0, 100}}, false));
  QCOMPARE(img->CheckSelMeasurement(320, 302), -1);
  QCOMPARE(img->CheckSelMeasurement(3, 40), 1);
  // unreadable vertex text is never hit
  m = Get(1);
  m.data = QStringLiteral("#0@0#x@100");
  img->SetMeasurement(m, 1);
  QCOMPARE(img->CheckSelMeasurement(3, 40), -1);
}

// The first ring repeats (0, 0) as its last vertex, so dragging either end moves both, while a
// middle vertex moves alone.
void TestNodes::dragRingKeepsItClosed_data() {
  QTest::addColumn<int>("node");
  QTest::addColumn<dparray>("expected");
  QTest::newRow("first") << 0 << dparray{{5, 5}, {10, 0}, {10, 10}, {5, 5}};
  QTest::newRow("last") << 3 << dparray{{5, 5}, {10, 0}, {10, 10}, {5, 5}};
  QTest::newRow("middle") << 1 << dparray{{0, 0}, {5, 5}, {10, 10}, {0, 0}};
}

void TestNodes::dragRingKeepsItClosed() {
  QFETCH(int, node);
  QFETCH(dparray, expected);
  img->AddMeasurement(Shape(mkFreeForm, {{0, 0}, {10, 0}, {10, 10}, {0, 0}}, true));
  img->AddMeasurement(Shape(mkFreeForm, {{0, 0}, {10, 0}, {10, 10}, {0, 1}}, true));
  Select(0);
  img->SetNode(node);
  img->MoveNode(5, 5, false);
  dparray pts;
  QVERIFY(GetDataPoints(Get(0).data, pts));
  QCOMPARE(pts, expected);
  // without the repeated end only the dragged vertex moves
  Select(1);
  img->MoveNode(5, 5, false);
  QVERIFY(GetDataPoints(Get(1).data, pts));
  dparray open{{0, 0}, {10, 0}, {10, 10}, {0, 1}};
  open[static_cast<std::size_t>(node)] = QPoint(5, 5);
  QCOMPARE(pts, open);
}

// The line's end goes to (30, 40), giving length 50. The open polygon measures 10 + 10 = 20 until
// MoveNode is told to recalculate, then 10 + 30 = 40.
void TestNodes::dragRecomputesMeasures() {
  img->AddMeasurement(Line(0, 0, 10, 0));
  img->AddMeasurement(Shape(mkPolygon, {{0, 0}, {10, 0}, {10, 10}}, false));
  img->AddMeasurement(Ellipse(20, 40, 100, 80));
  Select(0);
  img->SetNode(1);
  img->MoveNode(30, 40, false);
  QCOMPARE(double(Get(0).measure), 50.0);
  QCOMPARE(Get(0).x2, 30);
  // a polygon is measured only when asked; the window recalculates at release
  Select(1);
  img->SetNode(2);
  img->MoveNode(10, 30, false);
  QCOMPARE(double(Get(1).measure), 20.0);
  img->MoveNode(10, 30, true);
  QCOMPARE(double(Get(1).measure), 40.0);
  // the rotation handle turns the ellipse towards the point
  Select(2);
  // The centre is (60, 60), so (60, 100) lies straight below it, a turn of 90.
  img->SetNode(4);
  img->MoveNode(60, 100, false);
  QCOMPARE(double(Get(2).rotation), 90.0);
  // Node 1 is the (x2, y1) corner, so moving it sets x2 and y1, and the measure matches a fresh
  // ellipse on the box (20, 30) to (120, 80).
  img->SetNode(1);
  img->MoveNode(120, 30, false);
  const Tmeasurement e = Get(2);
  QCOMPARE(e.x2, 120);
  QCOMPARE(e.y1, 30);
  QCOMPARE(e.center, GetCenterEllipse(e));
  QCOMPARE(double(e.measure), double(Ellipse(20, 30, 120, 80).measure));
}

// Node -1, a vertex index past the two that exist, and a selection of -1 each leave the records
// unchanged.
void TestNodes::dragWithoutValidNodeDoesNothing() {
  img->AddMeasurement(Line(0, 0, 10, 0));
  img->AddMeasurement(Shape(mkPolygon, {{0, 0}, {10, 0}}, false));
  Select(0);
  img->SetNode(-1);
  img->MoveNode(50, 50, true);
  QCOMPARE(Get(0).x1, 0);
  QCOMPARE(Get(0).x2, 10);
  Select(1);
  img->SetNode(2);  // no such vertex
  img->MoveNode(50, 50, true);
  QCOMPARE(Get(1).data, QStringLiteral("#0@0#10@0"));
  Select(-1);
  img->SetNode(0);
  img->MoveNode(50, 50, true);
  QCOMPARE(Get(0).x1, 0);
}

QTEST_MAIN(TestNodes)
#include "test_nodes.moc"
