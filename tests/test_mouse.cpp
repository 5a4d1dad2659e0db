// Drawing with the tools: the state machine alone, then a real window driven
// with mouse events at zoom 100 and 200 (positions are image pixels).
#include "infolines.h"
#include "messages.h"
#include "mousetools.h"
#include "mousewindow.h"

#include <QScrollBar>

using namespace mousewindow;

namespace {

// A host that records what the state machine asks of the window.
struct TRecordingHost : TMouseToolHost {
  int Item = -1;
  int Refreshes = 0, Clears = 0;
  QList<int> Infos;
  QString Status;
  QList<QPoint> Popups;
  int Tolerance() const override { return 10; }
  bool InvertDown() const override { return false; }
  int BrushSizePosition() const override { return 5; }
  bool EraseDown() const override { return false; }
  bool ListVisible() const override { return true; }
  int ListItemIndex() const override { return Item; }
  void SetListItemIndex(int Index) override { Item = Index; }
  void RefreshList() override {
    ++Refreshes;
    Item = -1;  // a rebuilt list has nothing selected
  }
  void ShowInfo(int Index) override { Infos << Index; }
  void ClearInfo() override { ++Clears; }
  void ShowStatus(const QString& Text) override { Status = Text; }
  void PointerAt(int, int) override {}
  bool OpenPopup(const QPoint& GlobalPos) override {
    Popups << GlobalPos;
    return true;
  }
};

}  // namespace

class TestMouse : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { FFixture.InitTestCase(); }
  void cleanupTestCase() { FFixture.CleanupTestCase(); }
  void init() { FFixture.Init(); }
  void cleanup() { FFixture.Cleanup(); }

  // The state machine alone.
  void statusBarText_data();
  void statusBarText();
  void machineWithoutWindow();

  // A real window.
  void lineByTwoPresses_data() { ZoomColumn(); }
  void lineByTwoPresses();
  void shiftSnapping_data();
  void shiftSnapping();
  void anglePoints_data();
  void anglePoints();
  void arcs_data() { ZoomColumn(); }
  void arcs();
  void polygonByPressesAndDoubleClick_data() { ZoomColumn(); }
  void polygonByPressesAndDoubleClick();
  void ellipseRefusedAndSquared_data() { ZoomColumn(); }
  void ellipseRefusedAndSquared();
  void freeFormAsked_data();
  void freeFormAsked();
  void freeFormShownWhileAsked();
  void wandFailsWithoutSnapshot_data() { ZoomColumn(); }
  void wandFailsWithoutSnapshot();
  void counterTakesLineWidth_data() { ZoomColumn(); }
  void counterTakesLineWidth();
  void counterAndWandAtLastHalfPixel();
  void toolChangeDropsMeasurement_data();
  void toolChangeDropsMeasurement();
  void statusLine_data();
  void statusLine();

 private:
  TFixture FFixture;
};

void TestMouse::statusBarText_data() {
  QTest::addColumn<int>("tool");
  QTest::addColumn<int>("drawing");
  QTest::addColumn<QString>("factor");
  QTest::addColumn<int>("selType");
  QTest::addColumn<QString>("text");
  const QString at = QStringLiteral("x: 3  y: 5");
  QTest::newRow("factor 1, idle") << int(mkLine) << 0 << "1" << -1 << at;
  QTest::newRow("factor 0.5") << int(mkLine) << 0 << "0.5" << -1 << QStringLiteral("x: 1.5  y: 2.5");
  QTest::newRow("line under way") << int(mkLine) << 1 << "1" << -1 << at + R_PRESSSHIFTL;
  QTest::newRow("angle under way") << int(mkAngle) << 1 << "1" << -1 << at + R_PRESSSHIFTA;
  QTest::newRow("polygon under way") << int(mkPolygon) << 1 << "1" << -1 << at + R_POLEND;
  QTest::newRow("ellipse under way") << int(mkEllipse) << 1 << "1" << -1 << at + R_PRESSSHIFTE;
  QTest::newRow("arc under way: no hint") << int(mkArc) << 1 << "1" << -1 << at;
  QTest::newRow("selected polygon") << int(mkSelect) << 0 << "1" << int(mkPolygon) << at + R_EDITPOL;
  QTest::newRow("selected free form: no hint") << int(mkSelect) << 0 << "1" << int(mkFreeForm) << at;
  QTest::newRow("polygon selected, other tool") << int(mkLine) << 0 << "1" << int(mkPolygon) << at;
}

void TestMouse::statusBarText() {
  QFETCH(int, tool);
  QFETCH(int, drawing);
  QFETCH(QString, factor);
  QFETCH(int, selType);
  QTEST(StatusBarText(3, 5, tool, drawing, static_cast<long double>(factor.toDouble()), selType), "text");
}

void TestMouse::machineWithoutWindow() {
  TKvoImage c;
  c.SetPicture(SolidImage(50, 40, kGrey));
  c.SetLineWidth(1);
  TRecordingHost h;
  TMouseTools t(c, h);
  TMeasurementStatus s;
  s.Tool = mkLine;
  c.SaveMStatus(s);

  // A line: press, move, press.
  QVERIFY(t.MouseDown(Qt::LeftButton, {}, QPoint(5, 5), QPoint()));
  t.MouseUp(Qt::LeftButton, {}, QPoint(5, 5));
  t.MouseMove(Qt::NoButton, {}, QPoint(30, 5));
  QCOMPARE(h.Status, QStringLiteral("x: 30  y: 5") + R_PRESSSHIFTL);
  t.MouseDown(Qt::LeftButton, {}, QPoint(30, 5), QPoint());
  t.MouseUp(Qt::LeftButton, {}, QPoint(30, 5));
  QCOMPARE(c.NMeasurements(), 1);
  QCOMPARE(h.Refreshes, 1);
  QCOMPARE(h.Clears, 1);

  // Nothing under way: a right press only opens the popup menu, even on a
  // node of the selected line; its release does nothing.
  c.SetSelection(0);
  const int undoState = c.UndoState();
  QVERIFY(!t.MouseDown(Qt::RightButton, {}, QPoint(30, 5), QPoint(300, 200)));
  QCOMPARE(h.Popups, QList<QPoint>{QPoint(300, 200)});
  QCOMPARE(c.Node(), -1);
  QVERIFY(!c.ImouseDown());
  QCOMPARE(c.Selection(), 0);
  t.MouseUp(Qt::RightButton, {}, QPoint(30, 5));
  QCOMPARE(h.Refreshes, 1);

  // A node press whose release never comes: the next move without a button
  // ends the drag and moves nothing.
  t.MouseDown(Qt::LeftButton, {}, QPoint(30, 5), QPoint());
  QCOMPARE(c.Node(), 1);
  t.MouseMove(Qt::NoButton, {}, QPoint(40, 20));
  QCOMPARE(c.Node(), -1);
  QVERIFY(!c.ImouseDown());
  QVERIFY(t.UndoArmed());
  Tmeasurement m;
  QVERIFY(c.GetMeasurement(m, 0));
  QCOMPARE(QPoint(m.x2, m.y2), QPoint(30, 5));
  QCOMPARE(c.UndoState(), undoState);

  // A vertex inserted by Shift on the selected polygon: the list is rebuilt,
  // its item selected again and the panel filled, as after a drag.
  c.AddMeasurement(Polygon({{5, 20}, {45, 20}, {45, 35}}, false));
  c.SetSelection(1);
  h.Item = 1;
  h.Infos.clear();
  t.MouseDown(Qt::LeftButton, Qt::ShiftModifier, QPoint(25, 22), QPoint());
  t.MouseUp(Qt::LeftButton, Qt::ShiftModifier, QPoint(25, 22));
  QVERIFY(c.GetMeasurement(m, 1));
  QCOMPARE(m.data, QStringLiteral("#5@20#25@22#45@20#45@35"));
  QCOMPARE(h.Refreshes, 2);
  QCOMPARE(h.Item, 1);
  QCOMPARE(h.Infos, QList<int>{1});

  // While a node is dragged, a press of another button does nothing, and
  // its release neither. (The Shift press also started a line: dropped.)
  c.SaveMStatus(s);
  QVERIFY(t.MouseDown(Qt::LeftButton, {}, QPoint(45, 35), QPoint()));
  QCOMPARE(c.Node(), 3);
  t.MouseMove(Qt::LeftButton, {}, QPoint(40, 38));
  QVERIFY(!t.MouseDown(Qt::RightButton, {}, QPoint(10, 38), QPoint(1, 2), Qt::LeftButton | Qt::RightButton));
  QCOMPARE(h.Popups.size(), 1);
  t.MouseUp(Qt::RightButton, {}, QPoint(10, 38));
  QCOMPARE(c.Node(), 3);
  QCOMPARE(h.Refreshes, 2);
  // The left button's release never comes; the next press, with nothing
  // else held, finishes the drag first as that release would.
  QVERIFY(!t.MouseDown(Qt::RightButton, {}, QPoint(10, 38), QPoint(1, 2)));
  QCOMPARE(h.Popups.size(), 2);
  QCOMPARE(c.Node(), -1);
  QVERIFY(c.GetMeasurement(m, 1));
  QCOMPARE(m.data, QStringLiteral("#5@20#25@22#45@20#40@38"));
  Tmeasurement expected = m;
  GetPolMeasure(expected, false);
  QCOMPARE(m.measure, expected.measure);
  QCOMPARE(h.Refreshes, 3);
  QCOMPARE(h.Item, 1);
  QCOMPARE(h.Infos, QList<int>({1, 1}));
}

void TestMouse::lineByTwoPresses() {
  QFETCH(int, zoom);
  TImageForm* f = FFixture.Window(zoom);
  QVERIFY(f);
  TKvoImage* c = f->Image();
  c->SetLineWidth(3);
  Tool(f, mkLine);
  Click(f, 10, 20);
  Move(f, 50, 60);
  QCOMPARE(Status(f).Drawing, 1);
  QCOMPARE(Status(f).P1, QPoint(10, 20));
  QCOMPARE(Status(f).P2, QPoint(50, 60));
  Click(f, 50, 60);
  QCOMPARE(c->NMeasurements(), 1);
  const Tmeasurement m = M(f, 0);
  QCOMPARE(m.kind, int(mkLine));
  QCOMPARE(QPoint(m.x1, m.y1), QPoint(10, 20));
  QCOMPARE(QPoint(m.x2, m.y2), QPoint(50, 60));
  QCOMPARE(m.measure, GetLineMeasure(m));
  QCOMPARE(m.color, c->LineColor());
  QCOMPARE(m.linewidth, 3);
  QCOMPARE(c->Selection(), -1);  // a line is not selected
  QCOMPARE(ListRows(f), 1);
  QCOMPARE(Status(f).Drawing, 0);
  QVERIFY(c->CanUndo());

  // A press, a drag and a release leave the next line under way; it ends
  // at its second press.
  Press(f, 10, 10);
  Move(f, 40, 10, Qt::LeftButton);
  Release(f, 40, 10);
  QCOMPARE(c->NMeasurements(), 1);
  QCOMPARE(Status(f).Drawing, 1);
  QCOMPARE(Status(f).P2, QPoint(40, 10));
  Click(f, 30, 70);
  QCOMPARE(c->NMeasurements(), 2);
  QCOMPARE(QPoint(M(f, 1).x2, M(f, 1).y2), QPoint(30, 70));
}

void TestMouse::shiftSnapping_data() {
  QTest::addColumn<int>("zoom");
  QTest::addColumn<QPoint>("from");
  QTest::addColumn<QPoint>("to");
  QTest::addColumn<QPoint>("end");
  for (const int zoom : {100, 200}) {
    QTest::addRow("across, zoom %d", zoom) << zoom << QPoint(10, 10) << QPoint(40, 20) << QPoint(40, 10);
    QTest::addRow("down, zoom %d", zoom) << zoom << QPoint(10, 10) << QPoint(20, 40) << QPoint(10, 40);
    QTest::addRow("tie goes vertical, zoom %d", zoom) << zoom << QPoint(10, 10) << QPoint(30, 30) << QPoint(10, 30);
    QTest::addRow("left and up, zoom %d", zoom) << zoom << QPoint(50, 50) << QPoint(20, 45) << QPoint(20, 50);
  }
}

void TestMouse::shiftSnapping() {
  QFETCH(int, zoom);
  QFETCH(QPoint, from);
  QFETCH(QPoint, to);
  QFETCH(QPoint, end);
  TImageForm* f = FFixture.Window(zoom);
  QVERIFY(f);
  Tool(f, mkLine);
  Click(f, from.x(), from.y());
  Move(f, to.x(), to.y(), Qt::NoButton, Qt::ShiftModifier);
  QCOMPARE(Status(f).P2, end);
  Click(f, to.x(), to.y(), Qt::LeftButton, Qt::ShiftModifier);
  QCOMPARE(f->Image()->NMeasurements(), 1);
  QCOMPARE(QPoint(M(f, 0).x2, M(f, 0).y2), end);
}

void TestMouse::anglePoints_data() {
  QTest::addColumn<int>("zoom");
  QTest::addColumn<bool>("shift");
  QTest::addColumn<QPoint>("p2");
  QTest::addColumn<QPoint>("p3");
  for (const int zoom : {100, 200}) {
    // Without Shift the second point is where the last move put it.
    QTest::addRow("plain, zoom %d", zoom) << zoom << false << QPoint(40, 20) << QPoint(50, 60);
    // With Shift the press point, snapped to the first point; the third
    // snapped to the second.
    QTest::addRow("shift, zoom %d", zoom) << zoom << true << QPoint(45, 10) << QPoint(45, 60);
  }
}

void TestMouse::anglePoints() {
  QFETCH(int, zoom);
  QFETCH(bool, shift);
  QFETCH(QPoint, p2);
  QFETCH(QPoint, p3);
  TImageForm* f = FFixture.Window(zoom);
  QVERIFY(f);
  const Qt::KeyboardModifiers keys = shift ? Qt::ShiftModifier : Qt::NoModifier;
  Tool(f, mkAngle);
  Click(f, 10, 10);
  Move(f, 40, 20);
  Click(f, 45, 25, Qt::LeftButton, keys);
  QCOMPARE(Status(f).P2, p2);
  Move(f, 42, 50);
  QCOMPARE(Status(f).P3, QPoint(42, 50));
  Click(f, 50, 60, Qt::LeftButton, keys);
  QCOMPARE(f->Image()->NMeasurements(), 1);
  const Tmeasurement m = M(f, 0);
  QCOMPARE(QPoint(m.x1, m.y1), QPoint(10, 10));
  QCOMPARE(QPoint(m.x2, m.y2), p2);
  QCOMPARE(QPoint(m.x3, m.y3), p3);
  QCOMPARE(m.measure, GetAngleMeasure(m));
  QCOMPARE(f->Image()->Selection(), -1);
}

void TestMouse::arcs() {
  QFETCH(int, zoom);
  TImageForm* f = FFixture.Window(zoom);
  QVERIFY(f);
  TKvoImage* c = f->Image();
  Tool(f, mkArc);
  // Three points on one line define no circle: added with its measures 0.
  Click(f, 10, 10);
  Move(f, 20, 20);
  QCOMPARE(Status(f).P2, QPoint(20, 20));
  Click(f, 20, 20);
  Click(f, 30, 30);
  QCOMPARE(c->NMeasurements(), 1);
  Tmeasurement m = M(f, 0);
  QCOMPARE(m.kind, int(mkArc));
  QCOMPARE(QPoint(m.x3, m.y3), QPoint(30, 30));
  QCOMPARE(m.radius, 0.0L);
  QCOMPARE(m.angle, 0.0L);
  QCOMPARE(m.measure, 0.0L);
  QCOMPARE(ListRows(f), 1);
  QCOMPARE(Status(f).Drawing, 0);
  // One that does: centre (10, 10), radius 10, a sweep of 270 degrees.
  Click(f, 16, 2);
  Click(f, 18, 16);
  Click(f, 2, 4);
  m = M(f, 1);
  QCOMPARE(m.center, QPoint(10, 10));
  QCOMPARE(static_cast<double>(m.radius), 10.0);
  QCOMPARE(static_cast<double>(m.angle), 270.0);
}

void TestMouse::polygonByPressesAndDoubleClick() {
  QFETCH(int, zoom);
  TImageForm* f = FFixture.Window(zoom);
  QVERIFY(f);
  TKvoImage* c = f->Image();
  Tool(f, mkPolygon);
  Click(f, 10, 10);
  Move(f, 60, 12);
  QCOMPARE(Status(f).P2, QPoint(60, 12));
  QVERIFY(StatusText(f).endsWith(R_POLEND));
  Click(f, 60, 10);
  Click(f, 60, 50);
  QCOMPARE(c->NMeasurements(), 0);
  DoubleClick(f, 10, 50);
  QCOMPARE(c->NMeasurements(), 1);
  Tmeasurement m = M(f, 0);
  QCOMPARE(m.kind, int(mkPolygon));
  // The double click's vertex once, though both its presses added it.
  QCOMPARE(m.data, QStringLiteral("#10@10#60@10#60@50#10@50"));
  const Tmeasurement expected = Polygon({{10, 10}, {60, 10}, {60, 50}, {10, 50}}, true);
  QCOMPARE(m.measure, expected.measure);
  QCOMPARE(m.options, expected.options);
  QCOMPARE(c->Selection(), -1);
  QCOMPARE(Status(f).Drawing, 0);
  QCOMPARE(ListRows(f), 1);

  // A double click with no polygon under way adds the one of its vertex.
  DoubleClick(f, 30, 30);
  QCOMPARE(c->NMeasurements(), 2);
  QCOMPARE(M(f, 1).data, QStringLiteral("#30@30"));
}

void TestMouse::ellipseRefusedAndSquared() {
  QFETCH(int, zoom);
  TImageForm* f = FFixture.Window(zoom);
  QVERIFY(f);
  TKvoImage* c = f->Image();
  ScriptedPrompts prompts;
  prompts.Install();
  Tool(f, mkEllipse);
  // Released where it was pressed, also after a drag away and back.
  Click(f, 20, 20);
  Press(f, 20, 20);
  Move(f, 50, 40, Qt::LeftButton);
  Move(f, 20, 20, Qt::LeftButton);
  Release(f, 20, 20);
  QCOMPARE(prompts.Shown, QStringList({R_BADELLIPSE, R_BADELLIPSE}));
  QCOMPARE(c->NMeasurements(), 0);
  QCOMPARE(Status(f).Drawing, 0);
  QVERIFY(!c->CanUndo());

  // Dragged along a row with Shift: it stays without height.
  Press(f, 20, 20);
  Move(f, 60, 20, Qt::LeftButton, Qt::ShiftModifier);
  QCOMPARE(Status(f).P2, QPoint(60, 20));
  Release(f, 60, 20, Qt::LeftButton, Qt::ShiftModifier);
  QCOMPARE(c->NMeasurements(), 1);
  Tmeasurement m = M(f, 0);
  QCOMPARE(QPoint(m.x1, m.y1), QPoint(20, 20));
  QCOMPARE(QPoint(m.x2, m.y2), QPoint(60, 20));
  Tmeasurement expected = m;
  GetEliMeasure(expected);
  QCOMPARE(m.measure2, expected.measure2);
  QCOMPARE(c->Selection(), 0);  // an ellipse is selected

  // With Shift the larger extent wins, each keeping its direction.
  Press(f, 70, 70);
  Move(f, 40, 60, Qt::LeftButton, Qt::ShiftModifier);
  Release(f, 40, 60, Qt::LeftButton, Qt::ShiftModifier);
  m = M(f, 1);
  QCOMPARE(QPoint(m.x2, m.y2), QPoint(40, 40));
  // Without Shift the last move point counts, not the release point.
  Press(f, 10, 60);
  Move(f, 30, 80, Qt::LeftButton);
  Release(f, 35, 85);
  m = M(f, 2);
  QCOMPARE(QPoint(m.x2, m.y2), QPoint(30, 80));
  QCOMPARE(prompts.Shown.size(), 2);
}

void TestMouse::freeFormAsked_data() {
  QTest::addColumn<int>("zoom");
  QTest::addColumn<bool>("yes");
  for (const int zoom : {100, 200}) {
    QTest::addRow("Yes, zoom %d", zoom) << zoom << true;
    QTest::addRow("No, zoom %d", zoom) << zoom << false;
  }
}

void TestMouse::freeFormAsked() {
  QFETCH(int, zoom);
  QFETCH(bool, yes);
  TImageForm* f = FFixture.Window(zoom);
  QVERIFY(f);
  TKvoImage* c = f->Image();
  ScriptedPrompts prompts;
  prompts.Answers = {yes ? mbYes : mbNo};
  prompts.Install();
  Tool(f, mkFreeForm);
  Press(f, 10, 10);
  for (const QPoint p : {QPoint(40, 10), QPoint(40, 40), QPoint(10, 40), QPoint(11, 11)})
    Move(f, p.x(), p.y(), Qt::LeftButton);
  QCOMPARE(Status(f).Data, QStringLiteral("#10@10#40@10#40@40#10@40#11@11"));
  Release(f, 11, 11);
  QCOMPARE(prompts.Shown, QStringList{R_AUTOCLOSEFF});
  QCOMPARE(c->NMeasurements(), 1);
  const Tmeasurement m = M(f, 0);
  Tmeasurement expected;
  expected.data = QStringLiteral("#10@10#40@10#40@40#10@40#11@11");
  GetPolMeasure(expected, yes);
  QCOMPARE(m.kind, int(mkFreeForm));
  QCOMPARE(m.data, expected.data);
  QCOMPARE(m.options, expected.options);
  QCOMPARE(m.measure, expected.measure);
  QCOMPARE(m.measure2, expected.measure2);
  QCOMPARE(m.options == 1 && m.measure2 > 0, yes);
  QCOMPARE(c->Selection(), 0);
  QCOMPARE(Status(f).Drawing, 0);
}

void TestMouse::freeFormShownWhileAsked() {
  TImageForm* f = FFixture.Window(100);
  QVERIFY(f);
  TKvoImage* c = f->Image();
  c->SetLineColor(0x0000FF);  // red
  c->SetLineWidth(1);
  TMeasurementStatus asked;
  QImage shown;
  ScriptedPrompts restore;  // takes the handler below away again
  SetPromptHandler({[&](const TMessageRequest&) {
                      c->ReadMStatus(asked);
                      shown = c->grab().toImage();
                      return static_cast<int>(mbNo);
                    },
                    {},
                    {}});
  Tool(f, mkFreeForm);
  Press(f, 10, 10);
  Move(f, 40, 10, Qt::LeftButton);
  Move(f, 40, 40, Qt::LeftButton);
  Release(f, 40, 40);
  // While asked, the control still holds the free form and shows it.
  QCOMPARE(asked.Drawing, 1);
  QCOMPARE(asked.Data, QStringLiteral("#10@10#40@10#40@40"));
  QCOMPARE(shown.pixel(25, 10), qRgb(255, 0, 0));
  QCOMPARE(shown.pixel(40, 25), qRgb(255, 0, 0));
  // Answered, it is added and nothing is under way.
  QCOMPARE(c->NMeasurements(), 1);
  QCOMPARE(M(f, 0).data, QStringLiteral("#10@10#40@10#40@40"));
  QCOMPARE(Status(f).Drawing, 0);
}

void TestMouse::wandFailsWithoutSnapshot() {
  QFETCH(int, zoom);
  TImageForm* f = FFixture.Window(zoom, WandPicture(120, 90));
  QVERIFY(f);
  TKvoImage* c = f->Image();
  ScriptedPrompts prompts;
  prompts.Install();
  Tool(f, mkLine);
  Click(f, 60, 70);
  Click(f, 100, 70);
  QVERIFY(c->CanUndo());
  Tool(f, mkMagicWand);
  f->findChild<QScrollBar*>("tolerance")->setValue(0);
  // The lone pixel: nothing selected, and the undo of the line is kept.
  Click(f, 5, 5);
  QCOMPARE(prompts.Shown, QStringList{R_WANDFAILURE});
  QCOMPARE(c->NMeasurements(), 1);
  QCOMPARE(Status(f).Drawing, 0);
  c->ApplyUndo();
  QCOMPARE(c->NMeasurements(), 0);
  c->ApplyRedo();
  QCOMPARE(c->NMeasurements(), 1);
  // The red block: a wand with the bar's values, selected.
  Click(f, 25, 25);
  QCOMPARE(c->NMeasurements(), 2);
  const Tmeasurement m = M(f, 1);
  QCOMPARE(m.kind, int(mkMagicWand));
  QCOMPARE(QPoint(m.x1, m.y1), QPoint(25, 25));
  QCOMPARE(m.x2, 0);
  QCOMPARE(m.measure, 400.0L);
  QCOMPARE(m.color, c->WandColor());
  QCOMPARE(m.linewidth, c->Opacity());
  QVERIFY(c->MaskAt(m.y2));
  QCOMPARE(c->Selection(), 1);
  QCOMPARE(ListRows(f), 2);
  c->ApplyUndo();
  QCOMPARE(c->NMeasurements(), 1);
}

void TestMouse::counterTakesLineWidth() {
  QFETCH(int, zoom);
  TImageForm* f = FFixture.Window(zoom);
  QVERIFY(f);
  TKvoImage* c = f->Image();
  c->SetCounterSeries(3);
  c->SetLineWidth(4);
  Tool(f, mkCounter);
  Click(f, 15, 25);
  QCOMPARE(c->NMeasurements(), 1);
  const Tmeasurement m = M(f, 0);
  QCOMPARE(m.kind, int(mkCounter));
  QCOMPARE(QPoint(m.x1, m.y1), QPoint(15, 25));
  QCOMPARE(m.x2, 3);
  QCOMPARE(m.color, c->LineColor());
  QCOMPARE(m.linewidth, 4);
  QCOMPARE(c->Selection(), 0);
  QVERIFY(c->CanUndo());
  Click(f, 30, 30);
  QCOMPARE(c->NMeasurements(), 2);
  QCOMPARE(c->Selection(), 1);
  QCOMPARE(ListRows(f), 2);
}

void TestMouse::counterAndWandAtLastHalfPixel() {
  // At zoom 200 the last screen pixel of a 120 x 90 picture shows image
  // pixel 119 (row 89): a counter or wand placed there lands in the picture.
  TImageForm* f = FFixture.Window(200);
  QVERIFY(f);
  TKvoImage* c = f->Image();
  ScriptedPrompts prompts;
  prompts.Install();
  QCOMPARE(c->size(), QSize(240, 180));
  Tool(f, mkCounter);
  QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(239, 179));
  QCOMPARE(c->NMeasurements(), 1);
  QCOMPARE(QPoint(M(f, 0).x1, M(f, 0).y1), QPoint(119, 89));
  Tool(f, mkMagicWand);
  QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(239, 3));
  QCOMPARE(c->NMeasurements(), 2);
  QCOMPARE(QPoint(M(f, 1).x1, M(f, 1).y1), QPoint(119, 1));
  // Released further out: nothing, and no message.
  for (const int tool : {mkCounter, mkMagicWand}) {
    Tool(f, tool);
    QTest::mousePress(c, Qt::LeftButton, {}, QPoint(230, 170));
    MoveTo(f, QPoint(300, 250), Qt::LeftButton);
    QTest::mouseRelease(c, Qt::LeftButton, {}, QPoint(300, 250));
    QCOMPARE(c->NMeasurements(), 2);
    QCOMPARE(Status(f).Drawing, 0);
  }
  QVERIFY(prompts.Shown.isEmpty());
}

void TestMouse::toolChangeDropsMeasurement_data() {
  QTest::addColumn<int>("tool");
  QTest::addColumn<int>("presses");
  QTest::addColumn<int>("next");
  QTest::newRow("line, then the angle") << int(mkLine) << 1 << int(mkAngle);
  QTest::newRow("angle, then the line") << int(mkAngle) << 2 << int(mkLine);
  QTest::newRow("polygon, then the selection") << int(mkPolygon) << 3 << int(mkSelect);
  QTest::newRow("arc, then the arc again") << int(mkArc) << 2 << int(mkArc);
  QTest::newRow("free form held, then the polygon") << int(mkFreeForm) << 0 << int(mkPolygon);
}

void TestMouse::toolChangeDropsMeasurement() {
  QFETCH(int, tool);
  QFETCH(int, presses);
  QFETCH(int, next);
  TImageForm* f = FFixture.Window(100);
  QVERIFY(f);
  ScriptedPrompts prompts;
  prompts.Install();
  Tool(f, tool);
  if (presses == 0) Press(f, 10, 10);  // the button stays down
  for (int i = 0; i < presses; ++i) Click(f, 10 + 20 * i, 10 + 7 * i);
  Move(f, 40, 40, presses == 0 ? Qt::LeftButton : Qt::NoButton);
  QCOMPARE(Status(f).Drawing, 1);
  Tool(f, next);
  const TMeasurementStatus s = Status(f);
  QCOMPARE(s.Drawing, 0);
  QCOMPARE(s.Tool, next);
  QVERIFY(s.Data.isEmpty());
  QCOMPARE(f->Image()->NMeasurements(), 0);
  if (next != mkSelect) {
    Click(f, 50, 50);  // starts afresh
    QCOMPARE(Status(f).Clicks, 1);
    QCOMPARE(Status(f).P1, QPoint(50, 50));
  }
  QVERIFY(prompts.Shown.isEmpty());
}

void TestMouse::statusLine_data() {
  QTest::addColumn<int>("zoom");
  QTest::addColumn<QString>("factor");
  QTest::addColumn<QString>("at");
  QTest::addColumn<QString>("atSelect");
  for (const int zoom : {100, 200}) {
    QTest::addRow("factor 1, zoom %d", zoom) << zoom << "1" << "x: 50  y: 20" << "x: 51  y: 21";
    QTest::addRow("factor 0.5, zoom %d", zoom) << zoom << "0.5" << "x: 25  y: 10" << "x: 25.5  y: 10.5";
  }
}

void TestMouse::statusLine() {
  QFETCH(int, zoom);
  QFETCH(QString, factor);
  QFETCH(QString, at);
  QFETCH(QString, atSelect);
  TImageForm* f = FFixture.Window(zoom);
  QVERIFY(f);
  f->Image()->SetConversion(static_cast<long double>(factor.toDouble()));
  Tool(f, mkLine);
  Move(f, 50, 20);
  QCOMPARE(StatusText(f), at);
  Click(f, 10, 10);
  Move(f, 50, 20);
  QCOMPARE(StatusText(f), at + R_PRESSSHIFTL);
  Tool(f, mkSelect);
  Move(f, 51, 21);
  QCOMPARE(StatusText(f), atSelect);
}

QTEST_MAIN(TestMouse)
#include "test_mouse.moc"
