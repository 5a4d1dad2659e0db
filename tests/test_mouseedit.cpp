// Editing with the mouse in a real window at zoom 100 and 200 (positions are
// image pixels): node drags, vertices inserted and deleted, the brush, the
// right button, a window without a picture, and the pixels shown meanwhile.
#include "brushfile.h"
#include "infolines.h"
#include "messages.h"
#include "mousewindow.h"

#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>

using namespace mousewindow;

Q_DECLARE_METATYPE(Tmeasurement)

namespace {

Tmeasurement AngleRecord(QPoint A, QPoint Vertex, QPoint B) {
  Tmeasurement m;
  m.kind = mkAngle;
  m.x1 = A.x();
  m.y1 = A.y();
  m.x2 = Vertex.x();
  m.y2 = Vertex.y();
  m.x3 = B.x();
  m.y3 = B.y();
  m.linewidth = 1;
  m.measure = GetAngleMeasure(m);
  return m;
}

struct TPaintCounter : QObject {
  int Paints = 0;
  bool eventFilter(QObject*, QEvent* Event) override {
    if (Event->type() == QEvent::Paint) ++Paints;
    return false;
  }
};

}  // namespace

class TestMouseEdit : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { FFixture.InitTestCase(); }
  void cleanupTestCase() { FFixture.CleanupTestCase(); }
  void init() { FFixture.Init(); }
  void cleanup() { FFixture.Cleanup(); }

  void nodeDragUndoneInOneStep_data() { ZoomColumn(); }
  void nodeDragUndoneInOneStep();
  void shiftInsertAndCtrlDelete_data() { ZoomColumn(); }
  void shiftInsertAndCtrlDelete();
  void brushPaintsAndErases_data() { ZoomColumn(); }
  void brushPaintsAndErases();
  void grabbedNodeKeepsItsMeasurement_data();
  void grabbedNodeKeepsItsMeasurement();
  void rightPressSelectsForPopup_data();
  void rightPressSelectsForPopup();
  void rightClickOnNodeOnlyOpensPopup_data() { ZoomColumn(); }
  void rightClickOnNodeOnlyOpensPopup();
  void otherButtonWhileHeld_data() { ZoomColumn(); }
  void otherButtonWhileHeld();
  void lostReleaseFinishesDragAndStroke_data() { ZoomColumn(); }
  void lostReleaseFinishesDragAndStroke();
  void refusedDeletionStartsNothing_data();
  void refusedDeletionStartsNothing();
  void brushPressWithoutMove();
  void selectionPressOnEmptyImage();
  void heldMovesRepaintWhatShows_data();
  void heldMovesRepaintWhatShows();
  void pressesWithoutPicture();
  void screenMatchesFullPaintWhileDrawing_data() { ZoomColumn(); }
  void screenMatchesFullPaintWhileDrawing();

 private:
  TFixture FFixture;
};

void TestMouseEdit::nodeDragUndoneInOneStep() {
  QFETCH(int, zoom);
  TImageForm* f = FFixture.Window(zoom);
  QVERIFY(f);
  TKvoImage* c = f->Image();
  Tool(f, mkLine);
  Click(f, 20, 20);
  Click(f, 80, 20);
  Tool(f, mkSelect);
  Click(f, 50, 20);
  QCOMPARE(c->Selection(), 0);
  QCOMPARE(f->MLItemIndex(), 0);

  Press(f, 80, 20);
  Move(f, 80, 40, Qt::LeftButton);
  Move(f, 80, 60, Qt::LeftButton);
  Release(f, 80, 60);
  Tmeasurement m = M(f, 0);
  QCOMPARE(QPoint(m.x2, m.y2), QPoint(80, 60));
  QCOMPARE(m.measure, GetLineMeasure(m));
  QCOMPARE(c->Node(), -1);
  QCOMPARE(f->MLItemIndex(), 0);
  QCOMPARE(Memo(f), GetInfoLines(m, 1, 0).join(u'\n'));
  // One step back to before the drag.
  c->ApplyUndo();
  QCOMPARE(QPoint(M(f, 0).x2, M(f, 0).y2), QPoint(80, 20));
  c->ApplyRedo();
  QCOMPARE(QPoint(M(f, 0).x2, M(f, 0).y2), QPoint(80, 60));

  // A press on a node without a drag takes no snapshot, but saves.
  ImagePrefs.AutoSave = true;
  const QString picture = FFixture.FilePath(QStringLiteral("drag%1.png").arg(zoom));
  c->SetFileName(picture);
  Click(f, 80, 60);
  QVERIFY(QFileInfo::exists(picture + ".kmr"));
  c->ApplyUndo();
  QCOMPARE(QPoint(M(f, 0).x2, M(f, 0).y2), QPoint(80, 20));
}

void TestMouseEdit::grabbedNodeKeepsItsMeasurement_data() {
  QTest::addColumn<Tmeasurement>("earlier");
  QTest::addColumn<Tmeasurement>("selected");
  QTest::addColumn<QPoint>("shared");
  QTest::addColumn<QPoint>("to");
  QTest::addColumn<Tmeasurement>("moved");
  // The selected measurement is the later one: the hit test alone would pick
  // the earlier one under the shared point.
  QTest::newRow("line end on a line end")
      << LineRecord(10, 50, 100, 50) << LineRecord(50, 10, 50, 50) << QPoint(50, 50) << QPoint(60, 80)
      << LineRecord(50, 10, 60, 80);
  QTest::newRow("angle vertex on a line end")
      << LineRecord(10, 60, 60, 60) << AngleRecord({30, 20}, {60, 60}, {100, 40}) << QPoint(60, 60)
      << QPoint(70, 80) << AngleRecord({30, 20}, {70, 80}, {100, 40});
  QTest::newRow("polygon vertex on a line")
      << LineRecord(10, 30, 100, 30) << Polygon({{40, 30}, {80, 70}, {20, 70}}, true) << QPoint(40, 30)
      << QPoint(45, 10) << Polygon({{45, 10}, {80, 70}, {20, 70}}, true);
}

void TestMouseEdit::grabbedNodeKeepsItsMeasurement() {
  QFETCH(Tmeasurement, earlier);
  QFETCH(Tmeasurement, selected);
  QFETCH(QPoint, shared);
  QFETCH(QPoint, to);
  QFETCH(Tmeasurement, moved);
  TImageForm* f = FFixture.Window(100);
  QVERIFY(f);
  TKvoImage* c = f->Image();
  c->AddMeasurement(earlier);
  c->AddMeasurement(selected);
  f->refreshML();
  ClickItem(f, 1);
  QCOMPARE(c->Selection(), 1);

  Press(f, shared.x(), shared.y());
  QCOMPARE(c->Selection(), 1);
  QCOMPARE(f->MLItemIndex(), 1);
  Move(f, (shared.x() + to.x()) / 2, (shared.y() + to.y()) / 2, Qt::LeftButton);
  Move(f, to.x(), to.y(), Qt::LeftButton);
  Release(f, to.x(), to.y());
  QVERIFY(SameRecord(M(f, 0), earlier));
  const Tmeasurement m = M(f, 1);
  QCOMPARE(m.data, moved.data);
  QCOMPARE(QList<int>({m.x1, m.y1, m.x2, m.y2, m.x3, m.y3}),
           QList<int>({moved.x1, moved.y1, moved.x2, moved.y2, moved.x3, moved.y3}));
  QCOMPARE(m.measure, moved.measure);
  QCOMPARE(m.measure2, moved.measure2);
  QCOMPARE(c->Selection(), 1);
  QCOMPARE(f->MLItemIndex(), 1);
  QCOMPARE(Memo(f), GetInfoLines(m, 1, 0).join(u'\n'));
  // One step back to before the drag, for both.
  c->ApplyUndo();
  QVERIFY(SameRecord(M(f, 0), earlier));
  QVERIFY(SameRecord(M(f, 1), selected));
}

void TestMouseEdit::rightPressSelectsForPopup_data() {
  QTest::addColumn<bool>("listShown");
  QTest::addColumn<QPoint>("at");
  QTest::addColumn<int>("hit");  // the measurement under it; -1 for none
  QTest::newRow("on B, list shown") << true << QPoint(40, 51) << 1;
  // The popup menu acts on the list's item even while the list is hidden.
  QTest::newRow("on B, list hidden") << false << QPoint(40, 51) << 1;
  // Nothing there: A is no longer selected anywhere, so the popup acts on
  // nothing.
  QTest::newRow("empty spot, list shown") << true << QPoint(110, 30) << -1;
  QTest::newRow("empty spot, list hidden") << false << QPoint(110, 30) << -1;
}

void TestMouseEdit::rightPressSelectsForPopup() {
  QFETCH(bool, listShown);
  QFETCH(QPoint, at);
  QFETCH(int, hit);
  TImageForm* f = FFixture.Window(100);
  QVERIFY(f);
  TKvoImage* c = f->Image();
  ScriptedPrompts prompts;
  prompts.Answers = {mbYes};
  prompts.Install();
  const Tmeasurement a = LineRecord(10, 10, 80, 10), b = LineRecord(10, 50, 80, 50);
  const Tmeasurement d = Polygon({{20, 60}, {100, 60}, {100, 80}}, true);
  std::vector<Tmeasurement> all = {a, b, d};
  for (const Tmeasurement& m : all) c->AddMeasurement(m);
  f->refreshML();
  ClickItem(f, 0);
  QCOMPARE(c->Selection(), 0);
  if (!listShown) f->VMmnuClick();
  auto* popup = f->findChild<QMenu*>("POPM");
  const int undoState = c->UndoState();

  // A selected; the right press selects what is under it (or nothing) in
  // the control, the list and the panel, and the popup menu opens; nothing
  // is grabbed or changed.
  Press(f, at.x(), at.y(), Qt::RightButton);
  QVERIFY(popup->isVisible());
  popup->hide();
  QCOMPARE(c->Selection(), hit);
  QCOMPARE(f->MLItemIndex(), hit);
  QCOMPARE(Memo(f), hit < 0 ? QString() : GetInfoLines(all[hit], 1, 0).join(u'\n'));
  QCOMPARE(c->Node(), -1);
  QVERIFY(!c->ImouseDown());
  Move(f, 60, 30, Qt::RightButton);
  Release(f, 60, 30, Qt::RightButton);
  for (int i = 0; i < 3; ++i) QVERIFY(SameRecord(M(f, i), all[i]));
  QCOMPARE(c->UndoState(), undoState);

  // Its Delete, answered Yes, deletes what was hit; with nothing hit it
  // asks nothing and deletes nothing.
  Act(f, "MenuItem6")->trigger();
  if (hit >= 0) {
    QCOMPARE(prompts.Shown, QStringList{R_DELETE_M1});
    all.erase(all.begin() + hit);
  } else {
    QCOMPARE(prompts.Shown, QStringList());
  }
  QCOMPARE(c->NMeasurements(), int(all.size()));
  for (int i = 0; i < c->NMeasurements(); ++i) QVERIFY(SameRecord(M(f, i), all[i]));

  // Right presses with Shift on a side of the polygon, the second while it
  // is selected, insert no vertex: they only select.
  const int polygon = int(all.size()) - 1;
  for (int i = 0; i < 2; ++i) {
    Press(f, 60, 61, Qt::RightButton, Qt::ShiftModifier);
    QVERIFY(popup->isVisible());
    popup->hide();
    Release(f, 60, 61, Qt::RightButton, Qt::ShiftModifier);
    QCOMPARE(c->Selection(), polygon);
  }
  QCOMPARE(M(f, polygon).data, d.data);
}

void TestMouseEdit::shiftInsertAndCtrlDelete() {
  QFETCH(int, zoom);
  TImageForm* f = FFixture.Window(zoom);
  QVERIFY(f);
  TKvoImage* c = f->Image();
  c->AddMeasurement(Polygon({{10, 10}, {60, 10}, {60, 60}, {10, 60}}, true));
  f->refreshML();
  ClickItem(f, 0);
  QCOMPARE(c->Selection(), 0);
  Move(f, 100, 80);
  QVERIFY(StatusText(f).endsWith(R_EDITPOL));

  // Shift near a side inserts a vertex; the list and the panel show it.
  Click(f, 35, 13, Qt::LeftButton, Qt::ShiftModifier);
  Tmeasurement m = M(f, 0);
  QCOMPARE(m.data, QStringLiteral("#10@10#35@13#60@10#60@60#10@60"));
  QCOMPARE(f->MLItemIndex(), 0);
  QCOMPARE(Memo(f), GetInfoLines(m, 1, 0).join(u'\n'));
  QCOMPARE(c->Selection(), 0);
  c->ApplyUndo();
  QCOMPARE(M(f, 0).data, QStringLiteral("#10@10#60@10#60@60#10@60"));
  c->ApplyRedo();

  // Ctrl on a vertex deletes it, likewise.
  Click(f, 60, 60, Qt::LeftButton, Qt::ControlModifier);
  m = M(f, 0);
  QCOMPARE(m.data, QStringLiteral("#10@10#35@13#60@10#10@60"));
  QCOMPARE(f->MLItemIndex(), 0);
  QCOMPARE(Memo(f), GetInfoLines(m, 1, 0).join(u'\n'));
  QCOMPARE(c->NMeasurements(), 1);
}

void TestMouseEdit::brushPaintsAndErases() {
  QFETCH(int, zoom);
  TImageForm* f = FFixture.Window(zoom);
  QVERIFY(f);
  TKvoImage* c = f->Image();
  const auto area = [c](int Index) {
    Tmeasurement m;
    c->GetMeasurement(m, Index);
    return CountSelected(*c->MaskAt(m.y2));
  };
  Tool(f, mkBrush);
  Press(f, 30, 30);
  Move(f, 40, 30, Qt::LeftButton);
  Move(f, 50, 30, Qt::LeftButton);
  Release(f, 50, 30);
  QCOMPARE(c->NMeasurements(), 1);
  QCOMPARE(M(f, 0).kind, int(mkBrush));
  QCOMPARE(c->Selection(), 0);
  const int painted = static_cast<int>(M(f, 0).measure);
  QVERIFY(painted > 0);
  QCOMPARE(painted, area(0));
  QCOMPARE(ListRows(f), 1);

  // The right button erases in the selected brush.
  Press(f, 45, 30, Qt::RightButton);
  Move(f, 50, 30, Qt::RightButton);
  Release(f, 50, 30, Qt::RightButton);
  QCOMPARE(c->NMeasurements(), 1);
  const int erased = static_cast<int>(M(f, 0).measure);
  QVERIFY(erased < painted);
  QCOMPARE(erased, area(0));
  // So does the left one with the erase button down.
  auto* del = f->findChild<QToolButton*>("delbrush");
  del->setChecked(true);
  Press(f, 30, 30);
  Move(f, 32, 30, Qt::LeftButton);
  Release(f, 32, 30);
  del->setChecked(false);
  QVERIFY(M(f, 0).measure < erased);

  // Leaving the control stops the painting until the next press.
  QTest::mouseClick(f->findChild<QPushButton*>("newSelBrushBtn"), Qt::LeftButton);
  QCOMPARE(c->Selection(), -1);
  Press(f, 90, 60);
  Move(f, 95, 60, Qt::LeftButton);
  const Tmeasurement fresh = M(f, 1);
  const int dab = CountSelected(*c->MaskAt(fresh.y2));
  QVERIFY(dab > 0);
  MoveTo(f, QPoint(-5, -5), Qt::LeftButton);
  Move(f, 60, 60, Qt::LeftButton);
  Release(f, 60, 60);
  QCOMPARE(c->NMeasurements(), 2);
  QCOMPARE(static_cast<int>(M(f, 1).measure), dab);

  // A brush press on a node of a selected polygon grabs nothing: the new
  // brush is painted and measured at the release.
  c->AddMeasurement(Polygon({{10, 70}, {60, 70}, {60, 85}}, false));
  f->refreshML();
  ClickItem(f, 2);
  Tool(f, mkBrush);
  QCOMPARE(c->Selection(), 2);
  Press(f, 60, 70);
  QCOMPARE(c->Node(), -1);
  Move(f, 70, 70, Qt::LeftButton);
  Release(f, 70, 70);
  QCOMPARE(c->NMeasurements(), 4);
  QCOMPARE(M(f, 3).kind, int(mkBrush));
  QVERIFY(M(f, 3).measure > 0);
  QCOMPARE(M(f, 2).data, QStringLiteral("#10@70#60@70#60@85"));
}

void TestMouseEdit::rightClickOnNodeOnlyOpensPopup() {
  QFETCH(int, zoom);
  TImageForm* f = FFixture.Window(zoom);
  QVERIFY(f);
  TKvoImage* c = f->Image();
  c->AddMeasurement(LineRecord(10, 10, 80, 10));
  f->refreshML();
  ClickItem(f, 0);
  QCOMPARE(c->Selection(), 0);
  auto* popup = f->findChild<QMenu*>("POPM");
  popup->addAction(QStringLiteral("probe"));
  const int undoState = c->UndoState();

  Press(f, 80, 10, Qt::RightButton);
  QVERIFY(popup->isVisible());
  popup->hide();
  Release(f, 80, 10, Qt::RightButton);
  QCOMPARE(c->Node(), -1);
  QVERIFY(!c->ImouseDown());
  QCOMPARE(c->Selection(), 0);
  Move(f, 60, 40);
  Click(f, 30, 50);
  QCOMPARE(QPoint(M(f, 0).x2, M(f, 0).y2), QPoint(80, 10));
  QCOMPARE(c->UndoState(), undoState);

  // While a measurement is under way the right button is a left one.
  Tool(f, mkPolygon);
  Click(f, 10, 60);
  Click(f, 40, 60, Qt::RightButton);
  QVERIFY(!popup->isVisible());
  QCOMPARE(Status(f).Data, QStringLiteral("#10@60#40@60"));
}

void TestMouseEdit::otherButtonWhileHeld() {
  QFETCH(int, zoom);
  TImageForm* f = FFixture.Window(zoom);
  QVERIFY(f);
  TKvoImage* c = f->Image();
  auto* popup = f->findChild<QMenu*>("POPM");
  popup->addAction(QStringLiteral("probe"));
  c->AddMeasurement(Polygon({{10, 10}, {60, 10}, {60, 60}, {10, 60}}, true));
  f->refreshML();
  ClickItem(f, 0);
  const long double before = M(f, 0).measure;

  // A right press during a node drag neither opens the popup menu nor ends
  // the drag; the left release finishes it.
  Press(f, 60, 60);
  Move(f, 80, 70, Qt::LeftButton);
  Press(f, 80, 70, Qt::RightButton);
  QVERIFY(!popup->isVisible());
  QCOMPARE(c->Node(), 2);
  Move(f, 85, 75, Qt::LeftButton | Qt::RightButton);
  Release(f, 85, 75, Qt::RightButton);
  QCOMPARE(c->Node(), 2);
  Move(f, 90, 80, Qt::LeftButton);
  Release(f, 90, 80);
  const Tmeasurement m = M(f, 0);
  QCOMPARE(m.data, QStringLiteral("#10@10#60@10#90@80#10@60"));
  Tmeasurement expected = m;
  GetPolMeasure(expected, false);
  QCOMPARE(m.measure, expected.measure);
  QVERIFY(m.measure != before);
  QCOMPARE(f->MLItemIndex(), 0);
  QCOMPARE(Memo(f), GetInfoLines(m, 1, 0).join(u'\n'));
  c->ApplyUndo();  // still one step
  QCOMPARE(M(f, 0).data, QStringLiteral("#10@10#60@10#60@60#10@60"));

  // A right press during a brush stroke neither erases nor starts anew.
  Tool(f, mkBrush);
  QTest::mouseClick(f->findChild<QPushButton*>("newSelBrushBtn"), Qt::LeftButton);
  Press(f, 30, 30);
  Move(f, 35, 30, Qt::LeftButton);
  Press(f, 35, 30, Qt::RightButton);
  Move(f, 45, 30, Qt::LeftButton | Qt::RightButton);
  Release(f, 45, 30, Qt::RightButton);
  Move(f, 50, 30, Qt::LeftButton);
  Release(f, 50, 30);
  QCOMPARE(c->NMeasurements(), 2);
  const Tmeasurement brush = M(f, 1);
  const QImage* mask = c->MaskAt(brush.y2);
  QVERIFY(mask);
  for (const int x : {30, 40, 45, 50}) QVERIFY(mask->pixelColor(x, 30).alpha() != 0);
  QCOMPARE(static_cast<int>(brush.measure), CountSelected(*mask));
  c->ApplyUndo();  // one step takes the whole stroke
  QCOMPARE(c->NMeasurements(), 1);
}

void TestMouseEdit::lostReleaseFinishesDragAndStroke() {
  QFETCH(int, zoom);
  TImageForm* f = FFixture.Window(zoom);
  QVERIFY(f);
  TKvoImage* c = f->Image();
  c->AddMeasurement(Polygon({{10, 10}, {60, 10}, {60, 60}, {10, 60}}, true));
  f->refreshML();
  ClickItem(f, 0);
  ImagePrefs.AutoSave = true;
  const QString picture = FFixture.FilePath(QStringLiteral("lost%1.png").arg(zoom));
  c->SetFileName(picture);
  QFile::remove(picture + ".kmr");

  // A node drag whose release a window took: the next move without a button
  // finishes it as the release would.
  LostPress(f, 60, 60);
  Move(f, 90, 80, Qt::LeftButton);
  Move(f, 100, 85);
  QCOMPARE(c->Node(), -1);
  QVERIFY(!c->ImouseDown());
  const Tmeasurement m = M(f, 0);
  QCOMPARE(m.data, QStringLiteral("#10@10#60@10#90@80#10@60"));
  Tmeasurement expected = m;
  GetPolMeasure(expected, false);
  QCOMPARE(m.measure, expected.measure);
  QCOMPARE(f->MLItemIndex(), 0);
  QCOMPARE(Memo(f), GetInfoLines(m, 1, 0).join(u'\n'));
  QVERIFY(QFileInfo::exists(picture + ".kmr"));
  c->ApplyUndo();
  QCOMPARE(M(f, 0).data, QStringLiteral("#10@10#60@10#60@60#10@60"));
  c->ApplyRedo();

  // A brush stroke likewise: it ends and its area is measured.
  Tool(f, mkBrush);
  QTest::mouseClick(f->findChild<QPushButton*>("newSelBrushBtn"), Qt::LeftButton);
  LostPress(f, 30, 30);
  Move(f, 40, 30, Qt::LeftButton);
  Move(f, 50, 40);
  QVERIFY(!c->ImouseDown());
  QCOMPARE(c->NMeasurements(), 2);
  const Tmeasurement brush = M(f, 1);
  QVERIFY(brush.measure > 0);
  QCOMPARE(static_cast<int>(brush.measure), CountSelected(*c->MaskAt(brush.y2)));
  QCOMPARE(ListRows(f), 2);
  QVERIFY(List(f)->model()->index(1, 0).data().toString().contains(
      QStringLiteral("Area: %1#").arg(static_cast<int>(brush.measure))));
  // Nothing more is painted until the next press.
  Move(f, 60, 60, Qt::LeftButton);
  QCOMPARE(M(f, 1).measure, brush.measure);
}

void TestMouseEdit::refusedDeletionStartsNothing_data() {
  QTest::addColumn<int>("zoom");
  QTest::addColumn<bool>("dragged");
  QTest::addColumn<QString>("data");
  for (const int zoom : {100, 200}) {
    // Pressed and released without moving: one vertex, and still the question.
    QTest::addRow("one vertex, zoom %d", zoom) << zoom << false << QStringLiteral("#20@20");
    QTest::addRow("two vertices, zoom %d", zoom) << zoom << true << QStringLiteral("#20@20#50@40");
  }
}

void TestMouseEdit::refusedDeletionStartsNothing() {
  QFETCH(int, zoom);
  QFETCH(bool, dragged);
  QFETCH(QString, data);
  TImageForm* f = FFixture.Window(zoom);
  QVERIFY(f);
  TKvoImage* c = f->Image();
  ScriptedPrompts prompts;
  prompts.Answers = {mbNo};
  prompts.Install();
  Tool(f, mkFreeForm);
  Press(f, 20, 20);
  if (dragged) Move(f, 50, 40, Qt::LeftButton);
  Release(f, dragged ? 50 : 20, dragged ? 40 : 20);
  QCOMPARE(prompts.Shown, QStringList{R_AUTOCLOSEFF});
  QCOMPARE(c->NMeasurements(), 1);
  QCOMPARE(M(f, 0).data, data);
  QCOMPARE(c->Selection(), 0);

  // Ctrl on its vertex: the deletion is refused, and the press, whose release
  // the message takes, starts no free form.
  LostPress(f, 20, 20, Qt::LeftButton, Qt::ControlModifier);
  QCOMPARE(prompts.Shown, QStringList({R_AUTOCLOSEFF, R_CANNOTDELPOL}));
  QVERIFY(!c->ImouseDown());
  QCOMPARE(c->Node(), -1);
  Move(f, 70, 70);
  Move(f, 80, 75);
  QCOMPARE(Status(f).Drawing, 0);
  QCOMPARE(Status(f).Data, data);  // still the last free form's
  // Should its release come after all, it does nothing either.
  Click(f, 20, 20, Qt::LeftButton, Qt::ControlModifier);
  QCOMPARE(prompts.Shown, QStringList({R_AUTOCLOSEFF, R_CANNOTDELPOL, R_CANNOTDELPOL}));
  QCOMPARE(c->NMeasurements(), 1);
  QCOMPARE(M(f, 0).data, data);
  QCOMPARE(c->Selection(), 0);
  QCOMPARE(Status(f).Drawing, 0);
}

void TestMouseEdit::brushPressWithoutMove() {
  TImageForm* f = FFixture.Window(100);
  QVERIFY(f);
  TKvoImage* c = f->Image();
  Tool(f, mkBrush);
  Click(f, 30, 30);
  QCOMPARE(c->NMeasurements(), 1);
  const Tmeasurement m = M(f, 0);
  QCOMPARE(m.kind, int(mkBrush));
  QCOMPARE(m.measure, 0.0L);
  QCOMPARE(c->Selection(), 0);
  QCOMPARE(ListRows(f), 1);
}

void TestMouseEdit::selectionPressOnEmptyImage() {
  TImageForm* f = FFixture.Window(100);
  QVERIFY(f);
  TKvoImage* c = f->Image();
  c->AddMeasurement(LineRecord(10, 10, 80, 10));
  f->refreshML();
  ClickItem(f, 0);
  QCOMPARE(c->Selection(), 0);
  QCOMPARE(f->MLItemIndex(), 0);
  Click(f, 50, 60);
  QCOMPARE(c->Selection(), -1);
  QCOMPARE(f->MLItemIndex(), 0);
}

void TestMouseEdit::heldMovesRepaintWhatShows_data() {
  QTest::addColumn<int>("tool");
  QTest::addColumn<bool>("repaints");
  QTest::newRow("ellipse") << int(mkEllipse) << true;
  QTest::newRow("free form") << int(mkFreeForm) << true;
  // These draw nothing while under way.
  QTest::newRow("arc") << int(mkArc) << false;
  QTest::newRow("wand") << int(mkMagicWand) << false;
  QTest::newRow("counter") << int(mkCounter) << false;
}

void TestMouseEdit::heldMovesRepaintWhatShows() {
  QFETCH(int, tool);
  QFETCH(bool, repaints);
  TImageForm* f = FFixture.Window(100);
  QVERIFY(f);
  TKvoImage* c = f->Image();
  ScriptedPrompts prompts;
  prompts.Answers = {mbNo};
  prompts.Install();
  Tool(f, tool);
  Press(f, 20, 20);
  QCoreApplication::processEvents();
  TPaintCounter counter;
  c->installEventFilter(&counter);
  Move(f, 40, 30, Qt::LeftButton);
  Move(f, 50, 35, Qt::LeftButton);
  QCoreApplication::processEvents();
  QCOMPARE(counter.Paints > 0, repaints);
  QCOMPARE(Status(f).Drawing, 1);
  Release(f, 50, 35);
}

void TestMouseEdit::pressesWithoutPicture() {
  TImageForm* f = FFixture.Window(100, QImage());
  QVERIFY(f);
  TKvoImage* c = f->Image();
  ScriptedPrompts prompts;
  prompts.Install();
  Tool(f, mkLine);
  Click(f, 10, 10);
  Click(f, 20, 20);
  Tool(f, mkCounter);
  Click(f, 15, 15);
  Tool(f, mkPolygon);
  DoubleClick(f, 30, 30);
  Tool(f, mkEllipse);
  Click(f, 5, 5);
  Tool(f, mkBrush);
  Press(f, 10, 10);
  Move(f, 20, 20, Qt::LeftButton);
  Release(f, 20, 20);
  QVERIFY(c->Measurements().empty());
  QCOMPARE(Status(f).Drawing, 0);
  QVERIFY(!c->ImouseDown());
  QVERIFY(prompts.Shown.isEmpty());
}

void TestMouseEdit::screenMatchesFullPaintWhileDrawing() {
  QFETCH(int, zoom);
  TImageForm* f = FFixture.Window(zoom, WandPicture(120, 90));
  QVERIFY(f);
  TKvoImage* c = f->Image();
  c->SetShowLabels(true);
  c->AddMeasurement(LineRecord(5, 80, 110, 80));
  c->AddMeasurement(Polygon({{70, 10}, {110, 15}, {100, 50}}, true));
  f->refreshML();
  const auto same = [c] {
    QImage full;
    c->GetScreen(full);
    const QImage shown = c->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    return c->LastPaintCached() && shown == full;
  };
  // A polygon drawn by the mouse.
  Tool(f, mkPolygon);
  Click(f, 10, 10);
  Click(f, 50, 20);
  Move(f, 40, 60);
  QVERIFY(same());
  Click(f, 40, 60);
  Move(f, 20, 70);
  QVERIFY(same());
  DoubleClick(f, 20, 70);
  // A node of the selected polygon dragged.
  ClickItem(f, 1);
  Press(f, 100, 50);
  Move(f, 90, 60, Qt::LeftButton);
  QVERIFY(same());
  Move(f, 80, 70, Qt::LeftButton);
  QVERIFY(same());
  Release(f, 80, 70);
  // The brush painting.
  Tool(f, mkBrush);
  Press(f, 30, 40);
  Move(f, 35, 45, Qt::LeftButton);
  QVERIFY(same());
  Move(f, 40, 50, Qt::LeftButton);
  QVERIFY(same());
  Release(f, 40, 50);
}

QTEST_MAIN(TestMouseEdit)
#include "test_mouseedit.moc"
