// The tools and the mouse: the state machine alone, then a real window driven
// with mouse events at zoom 100 and 200 (positions below are image pixels).
#include "brushfile.h"
#include "geometry.h"
#include "imageform.h"
#include "infolines.h"
#include "kvoimage.h"
#include "mainform.h"
#include "messages.h"
#include "mousetools.h"
#include "polygon.h"
#include "settings.h"
#include "testsupport.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {

constexpr QRgb kGrey = 0xFF808080;

// Grey, with a 20 x 20 red block at (20, 20) and a lone black pixel at (5, 5).
QImage WandPicture(int W, int H) {
  QImage img = SolidImage(W, H, kGrey);
  for (int y = 20; y < 40; ++y)
    for (int x = 20; x < 40; ++x) img.setPixel(x, y, 0xFFFF0000);
  img.setPixel(5, 5, 0xFF000000);
  return img;
}

Tmeasurement Polygon(const dparray& Points, bool Closed) {
  Tmeasurement m;
  m.kind = mkPolygon;
  m.linewidth = 1;
  m.data = SetDataFromPoints(Points);
  GetPolMeasure(m, Closed);
  return m;
}

Tmeasurement LineRecord(int X1, int Y1, int X2, int Y2) {
  Tmeasurement m;
  m.kind = mkLine;
  m.x1 = X1;
  m.y1 = Y1;
  m.x2 = X2;
  m.y2 = Y2;
  m.linewidth = 1;
  m.measure = GetLineMeasure(m);
  return m;
}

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

void ZoomColumn() {
  QTest::addColumn<int>("zoom");
  QTest::newRow("zoom 100") << 100;
  QTest::newRow("zoom 200") << 200;
}

}  // namespace

class TestMouse : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void init();
  void cleanup();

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
  void wandFailsWithoutSnapshot_data() { ZoomColumn(); }
  void wandFailsWithoutSnapshot();
  void counterTakesLineWidth_data() { ZoomColumn(); }
  void counterTakesLineWidth();
  void counterAndWandAtLastHalfPixel();
  void nodeDragUndoneInOneStep_data() { ZoomColumn(); }
  void nodeDragUndoneInOneStep();
  void shiftInsertAndCtrlDelete_data() { ZoomColumn(); }
  void shiftInsertAndCtrlDelete();
  void brushPaintsAndErases_data() { ZoomColumn(); }
  void brushPaintsAndErases();
  void rightClickOnNodeOnlyOpensPopup_data() { ZoomColumn(); }
  void rightClickOnNodeOnlyOpensPopup();
  void pressesWithoutPicture();
  void toolChangeDropsMeasurement_data();
  void toolChangeDropsMeasurement();
  void statusLine_data();
  void statusLine();
  void screenMatchesFullPaintWhileDrawing_data() { ZoomColumn(); }
  void screenMatchesFullPaintWhileDrawing();

 private:
  // A shown window with its list open, showing Picture (none: no picture)
  // at Zoom, the selection tool active.
  TImageForm* Window(int Zoom, const QImage& Picture = SolidImage(120, 90, kGrey));
  static QPoint At(TImageForm* F, int X, int Y) {
    const int z = F->Image()->Zoom();
    return {X * z / 100, Y * z / 100};
  }
  static void Tool(TImageForm* F, int Code) {
    QTest::mouseClick(F->findChild<QToolButton*>(QStringLiteral("T%1").arg(Code)), Qt::LeftButton);
  }
  static void Press(TImageForm* F, int X, int Y, Qt::MouseButton B = Qt::LeftButton, Qt::KeyboardModifiers K = {}) {
    QTest::mousePress(F->Image(), B, K, At(F, X, Y));
  }
  static void Release(TImageForm* F, int X, int Y, Qt::MouseButton B = Qt::LeftButton,
                      Qt::KeyboardModifiers K = {}) {
    QTest::mouseRelease(F->Image(), B, K, At(F, X, Y));
  }
  static void Click(TImageForm* F, int X, int Y, Qt::MouseButton B = Qt::LeftButton, Qt::KeyboardModifiers K = {}) {
    QTest::mouseClick(F->Image(), B, K, At(F, X, Y));
  }
  // Qt's double click: a click, then the second press reported as a double
  // click, then its release.
  static void DoubleClick(TImageForm* F, int X, int Y) {
    QTest::mouseClick(F->Image(), Qt::LeftButton, {}, At(F, X, Y));
    QTest::mouseDClick(F->Image(), Qt::LeftButton, {}, At(F, X, Y));
    QTest::mouseRelease(F->Image(), Qt::LeftButton, {}, At(F, X, Y));
  }
  // A move to a control position (QTest moves carry no buttons or keys).
  static void MoveTo(TImageForm* F, QPoint Pos, Qt::MouseButtons Held = Qt::NoButton, Qt::KeyboardModifiers K = {}) {
    QMouseEvent e(QEvent::MouseMove, QPointF(Pos), QPointF(F->Image()->mapToGlobal(Pos)), Qt::NoButton, Held, K);
    QCoreApplication::sendEvent(F->Image(), &e);
  }
  static void Move(TImageForm* F, int X, int Y, Qt::MouseButtons Held = Qt::NoButton, Qt::KeyboardModifiers K = {}) {
    MoveTo(F, At(F, X, Y), Held, K);
  }
  static TMeasurementStatus Status(TImageForm* F) {
    TMeasurementStatus s;
    F->Image()->ReadMStatus(s);
    return s;
  }
  static Tmeasurement M(TImageForm* F, int Index) {
    Tmeasurement m;
    F->Image()->GetMeasurement(m, Index);
    return m;
  }
  static QAbstractItemView* List(TImageForm* F) { return F->findChild<QAbstractItemView*>("ML"); }
  static int ListRows(TImageForm* F) { return List(F)->model()->rowCount(); }
  static QString Memo(TImageForm* F) { return F->findChild<QPlainTextEdit*>("infoMemo")->toPlainText(); }
  static QString StatusText(TImageForm* F) { return F->findChild<QLabel*>("statusLabel")->text(); }
  static void ClickItem(TImageForm* F, int Row) {
    const QRect r = List(F)->visualRect(List(F)->model()->index(Row, 0));
    QTest::mouseClick(List(F)->viewport(), Qt::LeftButton, {}, r.center());
  }

  std::unique_ptr<QTemporaryDir> FDir;
  TMainForm* FMain = nullptr;
};

void TestMouse::initTestCase() {
  FDir = std::make_unique<QTemporaryDir>();
  QVERIFY(FDir->isValid());
  SetProgramArguments({QStringLiteral("kalvoroim"), FDir->filePath(QStringLiteral("kalvoroim.cfg"))});
}

void TestMouse::cleanupTestCase() { FDir.reset(); }

void TestMouse::init() {
  ImagePrefs = TImagePrefs{};
  FMain = new TMainForm();
  ImagePrefs.Width = 800;
  ImagePrefs.Height = 600;
  ShowRightPane = false;
  TImageForm::SetTerminateHandler([] {});
}

void TestMouse::cleanup() {
  delete FMain;
  FMain = nullptr;
  TImageForm::SetTerminateHandler({});
  ImagePrefs = TImagePrefs{};
}

TImageForm* TestMouse::Window(int Zoom, const QImage& Picture) {
  FMain->FormShow();
  TImageForm* f = TImageForm::DocumentWindows().constFirst();
  if (!Picture.isNull()) {
    f->Image()->SetPicture(Picture);
    f->Image()->SetLoaded(true);
    f->SetZoom(Zoom);
  }
  f->VMmnuClick();
  if (!QTest::qWaitForWindowExposed(f)) return nullptr;
  return f;
}

// ---- the state machine alone --------------------------------------------------------------

void TestMouse::statusBarText_data() {
  QTest::addColumn<int>("tool");
  QTest::addColumn<int>("drawing");
  QTest::addColumn<QString>("factor");
  QTest::addColumn<int>("selType");
  QTest::addColumn<QString>("text");
  const QString at = QStringLiteral("x: 3  y: 5");
  QTest::newRow("factor 1, idle") << int(mkLine) << 0 << "1" << -1 << at;
  QTest::newRow("factor 0.5") << int(mkLine) << 0 << "0.5" << -1 << QStringLiteral("x: 1.5  y: 2.5");
  QTest::newRow("nearly 1 is scaled") << int(mkCounter) << 0 << "1.0000001" << -1 << QStringLiteral("x: 3  y: 5");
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
  QTEST(StatusBarText(3, 5, tool, drawing, std::strtold(factor.toLatin1().constData(), nullptr), selType), "text");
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
}

// ---- the window ----------------------------------------------------------------------------

void TestMouse::lineByTwoPresses() {
  QFETCH(int, zoom);
  TImageForm* f = Window(zoom);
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
  TImageForm* f = Window(zoom);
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
  TImageForm* f = Window(zoom);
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
  TImageForm* f = Window(zoom);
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
  TImageForm* f = Window(zoom);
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
  TImageForm* f = Window(zoom);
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
  TImageForm* f = Window(zoom);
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

void TestMouse::wandFailsWithoutSnapshot() {
  QFETCH(int, zoom);
  TImageForm* f = Window(zoom, WandPicture(120, 90));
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
  TImageForm* f = Window(zoom);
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
  // At zoom 200 the last screen pixel of a 120 x 90 picture rounds to image
  // pixel 120 (or row 90): the point is taken into the picture.
  TImageForm* f = Window(200);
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
  QCOMPARE(QPoint(M(f, 1).x1, M(f, 1).y1), QPoint(119, 2));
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

void TestMouse::nodeDragUndoneInOneStep() {
  QFETCH(int, zoom);
  TImageForm* f = Window(zoom);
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
  const QString picture = FDir->filePath(QStringLiteral("drag%1.png").arg(zoom));
  c->SetFileName(picture);
  Click(f, 80, 60);
  QVERIFY(QFileInfo::exists(picture + ".kmr"));
  c->ApplyUndo();
  QCOMPARE(QPoint(M(f, 0).x2, M(f, 0).y2), QPoint(80, 20));
}

void TestMouse::shiftInsertAndCtrlDelete() {
  QFETCH(int, zoom);
  TImageForm* f = Window(zoom);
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

void TestMouse::brushPaintsAndErases() {
  QFETCH(int, zoom);
  TImageForm* f = Window(zoom);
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

void TestMouse::rightClickOnNodeOnlyOpensPopup() {
  QFETCH(int, zoom);
  TImageForm* f = Window(zoom);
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

void TestMouse::pressesWithoutPicture() {
  TImageForm* f = Window(100, QImage());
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
  TImageForm* f = Window(100);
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
  TImageForm* f = Window(zoom);
  QVERIFY(f);
  f->Image()->SetConversion(std::strtold(factor.toLatin1().constData(), nullptr));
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

void TestMouse::screenMatchesFullPaintWhileDrawing() {
  QFETCH(int, zoom);
  TImageForm* f = Window(zoom, WandPicture(120, 90));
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

QTEST_MAIN(TestMouse)
#include "test_mouse.moc"
