// The measurement list and the information panel driven in a real window
// (their texts alone: test_listtexts).
#include "brushfile.h"
#include "formfixture.h"
#include "infolines.h"
#include "labels.h"
#include "listitems.h"
#include "listrecords.h"
#include "messages.h"
#include "toolpictures.h"

#include <QBuffer>

#include <QAbstractItemView>
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QScopeGuard>
#include <QSplitter>
#include <QToolButton>
#include <QToolTip>
#include <QHelpEvent>
#include <QtTest>
#include <clocale>

class TestMeasurementList : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void init();
  void cleanup();

  void listFollowsControl();
  void openedFileIsListed();
  void clickSelectsAndShowsInformation();
  void severalSelectedClearSelectionAndMemo();
  void keyboardAndRepeatedClicksSelect();
  void wandOpensItsBarAndWritesNothingBack();
  void shrunkBrushOpensItsBarExpanded();
  void itemsAreDrawnFromTheirTexts();
  void cutItemShowsItsTextAsTooltip();
  void measurementsPanelToggles();
  void menuStates();
  void everyViewShowsTheSameValues_data();
  void everyViewShowsTheSameValues();

 private:
  // A shown window with its panel open and a picture of W x H.
  TImageForm* Window(int W = 200, int H = 150);
  QPlainTextEdit* Memo(TImageForm* F) { return F->findChild<QPlainTextEdit*>("infoMemo"); }

  TFormFixture FFix;
};

void TestMeasurementList::initTestCase() { FFix.InitTestCase(); }

void TestMeasurementList::cleanupTestCase() { FFix.CleanupTestCase(); }

void TestMeasurementList::init() { FFix.Init(700, 500); }

void TestMeasurementList::cleanup() { FFix.Cleanup(); }

TImageForm* TestMeasurementList::Window(int W, int H) {
  return TFormFixture::Exposed(FFix.ShowWindow(SolidImage(W, H, 0xFF808080)));
}

// ---- the window ------------------------------------------------------------------------------

void TestMeasurementList::listFollowsControl() {
  TImageForm* f = Window();
  QVERIFY(f);
  QAbstractItemView* ml = List(f);
  TKvoImage* c = f->Image();
  for (int i = 0; i < 60; ++i) c->AddMeasurement(i % 4 == 1 ? Counter(i, i, 1) : Line(i + 0.5));
  c->AddMeasurement(Closed(Shape(mkPolygon, 410, 9632, false, clRed)));
  f->refreshML();
  QCOMPARE(ml->model()->rowCount(), 61);
  QCOMPARE(ml->model()->index(0, 0).data().toString(), QStringLiteral("SLine 1#Length: 0.5#clBlack"));
  QCOMPARE(ml->model()->index(1, 0).data().toString(), QStringLiteral("SCounter 1#X: 1 Y: 1#clBlack"));
  QCOMPARE(ml->model()->index(60, 0).data().toString(),
           QStringLiteral("HPolygon 1#Length: 410# Area: 9632#clRed"));
  QCOMPARE(ml->sizeHintForRow(0), 37);

  // A rebuild selects nothing and shows the control's selection on top.
  ClickItem(f, 2);
  QCOMPARE(f->MLItemIndex(), 2);
  c->SetSelection(30);
  f->refreshML();
  QVERIFY(ml->selectionModel()->selectedRows().isEmpty());
  QCOMPARE(f->MLItemIndex(), -1);
  QCOMPARE(ml->indexAt(QPoint(5, 2)).row(), 30);

  // Without a picture the control lists nothing; a click there does nothing.
  c->SetPicture(QImage());
  f->refreshML();
  QCOMPARE(ml->model()->rowCount(), 0);
  c->SetSelection(3);
  f->MLClick();
  QCOMPARE(c->Selection(), 3);
  f->GetMeasurementInfo(0);
  QVERIFY(Memo(f)->toPlainText().isEmpty());
}

void TestMeasurementList::openedFileIsListed() {
  // A picture with its measurements file beside it, as Open finds it.
  const QString file = FFix.FilePath(QStringLiteral("listed.png"));
  QVERIFY(SolidImage(60, 40).save(file));
  {
    TKvoImage writer;
    QVERIFY(writer.LoadImage(file));
    writer.AddMeasurement(Line(152.4));
    writer.AddMeasurement(Counter(5, 6, 1));
    QVERIFY(writer.SaveMeasurements(false));
  }
  FFix.Main()->FormShow();
  TImageForm* f = TImageForm::DocumentWindows().constFirst()->newImageForm(false, file);
  QAbstractItemView* ml = List(f);
  QCOMPARE(ml->model()->rowCount(), 2);
  QCOMPARE(ml->model()->index(0, 0).data().toString(), QStringLiteral("SLine 1#Length: 152.4#clBlack"));
  QCOMPARE(ml->model()->index(1, 0).data().toString(), QStringLiteral("SCounter 1#X: 5 Y: 6#clBlack"));
}

void TestMeasurementList::clickSelectsAndShowsInformation() {
  TImageForm* f = Window();
  QVERIFY(f);
  TKvoImage* c = f->Image();
  c->AddMeasurement(Line(152.4));
  c->AddMeasurement(Ellipse(10, 10, 18, 28));
  c->AddMeasurement(Counter(3, 4, 1));
  f->refreshML();
  // A line tool under way is dropped: the list makes the selection tool active.
  TMeasurementStatus drawing;
  drawing.Tool = mkLine;
  drawing.Drawing = 1;
  c->SaveMStatus(drawing);

  ClickItem(f, 1);
  QCOMPARE(c->Selection(), 1);
  QCOMPARE(Memo(f)->toPlainText(),
           QStringLiteral("Perimeter: 28.27 pixels\nArea: 63.62 pixels\nMajorRadius: 10 pixels\n"
                          "Minor Radius: 5 pixels\nRotation: 0.0°\nCenter X: 14 Center Y: 19"));
  auto* panel = f->findChild<QWidget*>("infoPanel");
  auto* conv = f->findChild<QWidget*>("convpanel");
  QCOMPARE(panel->height(), conv->height() + 8 + 16 * 6);
  TMeasurementStatus s;
  c->ReadMStatus(s);
  QCOMPARE(s.Tool, static_cast<int>(mkSelect));
  QCOMPARE(s.Drawing, 0);

  ClickItem(f, 2);
  QCOMPARE(c->Selection(), 2);
  QCOMPARE(Memo(f)->toPlainText(), QStringLiteral("X: 3 Y: 4\n# Counters: 1 Series: 1"));
  QCOMPARE(panel->height(), conv->height() + 8 + 16 * 2);

  // An index outside the list empties the memo and keeps the height.
  f->GetMeasurementInfo(3);
  QVERIFY(Memo(f)->toPlainText().isEmpty());
  QCOMPARE(panel->height(), conv->height() + 8 + 16 * 2);
}

void TestMeasurementList::severalSelectedClearSelectionAndMemo() {
  TImageForm* f = Window();
  QVERIFY(f);
  TKvoImage* c = f->Image();
  for (int i = 0; i < 5; ++i) c->AddMeasurement(Line(i + 1));
  f->refreshML();
  ClickItem(f, 1);
  QCOMPARE(c->Selection(), 1);
  QVERIFY(!Memo(f)->toPlainText().isEmpty());

  ClickItem(f, 3, Qt::ControlModifier);
  QCOMPARE(c->Selection(), -1);
  QVERIFY(Memo(f)->toPlainText().isEmpty());
  QCOMPARE(List(f)->selectionModel()->selectedRows().size(), 2);

  // Ctrl-click away one of two: the one left is the selected measurement,
  // though the view's current row is the one just clicked.
  ClickItem(f, 1, Qt::ControlModifier);
  QCOMPARE(List(f)->currentIndex().row(), 1);
  QCOMPARE(c->Selection(), 3);
  QCOMPARE(f->MLItemIndex(), 3);
  QCOMPARE(Memo(f)->toPlainText(), QStringLiteral("Length: 4 pixels"));

  ClickItem(f, 0, Qt::ShiftModifier);
  QVERIFY(List(f)->selectionModel()->selectedRows().size() >= 2);
  QCOMPARE(c->Selection(), -1);
  QVERIFY(Memo(f)->toPlainText().isEmpty());

  // Selecting by code runs nothing.
  c->SetSelection(-1);
  f->SetMLItemIndex(4);
  QCOMPARE(List(f)->selectionModel()->selectedRows().size(), 1);
  QCOMPARE(f->MLItemIndex(), 4);
  QCOMPARE(c->Selection(), -1);
}

void TestMeasurementList::keyboardAndRepeatedClicksSelect() {
  TImageForm* f = Window();
  QVERIFY(f);
  TKvoImage* c = f->Image();
  for (int i = 0; i < 3; ++i) c->AddMeasurement(Line(i + 1));
  f->refreshML();
  ClickItem(f, 0);
  QCOMPARE(c->Selection(), 0);
  QTest::keyClick(List(f), Qt::Key_Down);
  QCOMPARE(c->Selection(), 1);
  QCOMPARE(Memo(f)->toPlainText(), QStringLiteral("Length: 2 pixels"));

  // The control loses its selection elsewhere; a click on the item still
  // highlighted selects it again.
  c->SetSelection(-1);
  Memo(f)->clear();
  ClickItem(f, 1);
  QCOMPARE(c->Selection(), 1);
  QCOMPARE(Memo(f)->toPlainText(), QStringLiteral("Length: 2 pixels"));
}

void TestMeasurementList::wandOpensItsBarAndWritesNothingBack() {
  TImageForm* f = Window();
  QVERIFY(f);
  TKvoImage* c = f->Image();
  c->SetOpacity(128);
  c->SetWandColor(clRed);
  c->AddMeasurement(Line(3));
  Tmeasurement wand = Shape(mkMagicWand, 321, 0, true, clGreen);
  wand.x1 = 5;
  wand.y1 = 6;
  wand.x2 = 77;  // tolerance
  wand.options = 1;  // inverse
  wand.linewidth = 99;  // opacity
  wand.y2 = c->AddMask(BlankMask(200, 150));
  c->AddMeasurement(wand);
  f->refreshML();
  auto* mwpanel = f->findChild<QWidget*>("mwpanel");
  QVERIFY(mwpanel->isHidden());

  ClickItem(f, 1);
  QVERIFY(!mwpanel->isHidden());
  QVERIFY(f->findChild<QWidget*>("brushselpanel")->isHidden());
  QCOMPARE(f->findChild<QScrollBar*>("tolerance")->value(), 77);
  QCOMPARE(f->findChild<QLineEdit*>("mwbox")->text(), QStringLiteral("77"));
  QVERIFY(f->findChild<QToolButton*>("invert")->isChecked());
  QCOMPARE(f->findChild<QWidget*>("colsel")->property("color").toUInt(), clGreen);
  QCOMPARE(f->findChild<QScrollBar*>("opacityw")->value(), 99);
  QCOMPARE(Memo(f)->toPlainText(), QStringLiteral(" Area: 321 pixels"));
  // Nothing went back into the wand; the control takes its opacity, so that
  // the next bar edit keeps it.
  Tmeasurement now;
  QVERIFY(c->GetMeasurement(now, 1));
  QVERIFY(SameRecord(now, wand));
  QCOMPARE(c->Opacity(), 99);
  QCOMPARE(c->WandColor(), clRed);

  // Another kind closes the bar again.
  ClickItem(f, 0);
  QVERIFY(mwpanel->isHidden());
}

void TestMeasurementList::shrunkBrushOpensItsBarExpanded() {
  TImageForm* f = Window();
  QVERIFY(f);
  TKvoImage* c = f->Image();
  c->SetWandColor(clRed);
  c->SetOpacity(140);
  c->AddMeasurement(Line(3));
  const int b = c->AddBrush(50, 50);
  c->EditBrush(50, 50, b, 9, false, false);
  c->MeasureSelection(b);
  c->ShrinkBrush(b);
  Tmeasurement brush;
  QVERIFY(c->GetMeasurement(brush, b));
  QCOMPARE(brush.options, 0);
  c->SetWandColor(clBlue);
  c->SetOpacity(60);
  f->refreshML();

  ClickItem(f, b);
  QVERIFY(!f->findChild<QWidget*>("brushselpanel")->isHidden());
  QVERIFY(f->findChild<QWidget*>("mwpanel")->isHidden());
  QCOMPARE(f->findChild<QWidget*>("colsel1")->property("color").toUInt(), clRed);
  QCOMPARE(f->findChild<QScrollBar*>("opacityb")->value(), 140);
  QCOMPARE(c->WandColor(), clRed);
  QCOMPARE(c->Opacity(), 140);  // the brush's own: the next stroke keeps it
  // Expanded to the picture's size, its pixels and every other field kept.
  Tmeasurement now;
  QVERIFY(c->GetMeasurement(now, b));
  QCOMPARE(now.options, 1);
  QCOMPARE(c->MaskAt(now.y2)->size(), QSize(200, 150));
  QCOMPARE(CountSelected(*c->MaskAt(now.y2)), static_cast<int>(brush.measure));
  now.options = brush.options;
  now.x3 = brush.x3;
  now.y3 = brush.y3;
  QVERIFY(SameRecord(now, brush));
  // The brush tool is the active one.
  TMeasurementStatus s;
  c->ReadMStatus(s);
  QCOMPARE(s.Tool, static_cast<int>(mkBrush));
  QCOMPARE(c->cursor().shape(), ScreenCursor(cnCross).shape());
  QImage down;
  FFix.Main()->getTButtonDownImage(mkBrush - 1, down);
  QCOMPARE(f->findChild<QToolButton*>("T11")->icon().pixmap(24, 24).toImage().convertToFormat(QImage::Format_ARGB32),
           down.convertToFormat(QImage::Format_ARGB32));
}

void TestMeasurementList::itemsAreDrawnFromTheirTexts() {
  TImageForm* f = Window();
  QVERIFY(f);
  TKvoImage* c = f->Image();
  c->AddMeasurement(Line(152.4, true, clRed));
  c->AddMeasurement(Line(7, false, clGreen));
  c->AddMeasurement(Shape(42, 1, 1));  // a kind the program never makes
  c->AddMeasurement(Counter(1, 2, 2));
  f->refreshML();
  ClickItem(f, 3);
  QAbstractItemView* ml = List(f);
  const QImage shot = ml->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QRgb back = qRgb(0x37, 0x37, 0x37);
  const QImage check = DrawCheckMark();
  const auto rect = [&](int row) { return ml->visualRect(ml->model()->index(row, 0)); };
  // Pixels of a box of the item that differ from Color.
  const auto differing = [&](int row, QRect box, QRgb color) {
    int n = 0;
    const QRect r = box.translated(rect(row).topLeft());
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x)
        if (shot.pixel(x, y) != color) ++n;
    return n;
  };
  const auto brightest = [&](int row, QRect box) {
    int best = 0;
    const QRect r = box.translated(rect(row).topLeft());
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) best = std::max(best, qGray(shot.pixel(x, y)));
    return best;
  };
  const QRect swatch(4, 4, 15, 15), mark(25, 4, 12, 12), name(45, 4, 100, 16), value(2, 20, 120, 16);
  QCOMPARE(rect(0).height(), 37);
  // The swatch in the item's colour, the check mark for a shown item only.
  QCOMPARE(differing(0, swatch, qRgb(255, 0, 0)), 0);
  QCOMPARE(differing(1, swatch, qRgb(0, 128, 0)), 0);
  QVERIFY(differing(0, mark, back) > 0);
  QCOMPARE(differing(1, mark, back), 0);
  // White text on the list's grey.
  QVERIFY(brightest(0, name) > 200);
  QVERIFY(brightest(0, value) > 200);
  QCOMPARE(differing(0, QRect(130, 4, 10, 30), back), 0);
  // The unknown kind: its background and check mark, nothing else.
  QCOMPARE(differing(2, QRect(0, 0, 25, 37), back), 0);
  QVERIFY(differing(2, mark, back) > 0);
  QCOMPARE(differing(2, QRect(40, 0, 100, 37), back), 0);
  // The selected counter: black text on the highlight, series in its name.
  const QRgb high = shot.pixel(rect(3).topLeft() + QPoint(1, 35));
  QVERIFY(high != back);
  QVERIFY(differing(3, name, high) > 0);
  QVERIFY(brightest(3, QRect(45, 4, 100, 16)) <= qGray(high));
  QCOMPARE(differing(3, swatch, qRgb(0, 0, 0)), 0);
}

void TestMeasurementList::cutItemShowsItsTextAsTooltip() {
  TImageForm* f = Window();
  QVERIFY(f);
  TKvoImage* c = f->Image();
  c->AddMeasurement(Line(7));
  c->AddMeasurement(Shape(mkPolygon, 123456789.125, 98765432.5));
  c->AddMeasurement(Counter(1, 2, 12345678));
  f->refreshML();
  QAbstractItemView* ml = List(f);
  const auto tooltip = [&](int Row) {
    QToolTip::hideText();
    if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); })) return QStringLiteral("(the old tooltip stays)");
    const QRect r = ml->visualRect(ml->model()->index(Row, 0));
    QHelpEvent help(QEvent::ToolTip, r.center(), ml->viewport()->mapToGlobal(r.center()));
    QCoreApplication::sendEvent(ml->viewport(), &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
  };
  const auto full = [&](int Row, const QString& Name) {
    return Name + u'\n' + ParseListItem(ml->model()->index(Row, 0).data().toString()).Value;
  };
  // The short line fits: no tooltip. The polygon's values and the counter's
  // name with its series are cut at the panel's width.
  QCOMPARE(tooltip(0), QString());
  QCOMPARE(tooltip(1), full(1, QStringLiteral("Polygon 1")));
  QVERIFY(tooltip(1).contains(QStringLiteral("123456789.1")));
  QCOMPARE(tooltip(2), full(2, QStringLiteral("Counter 1") + R_COUNTERSERIES + QStringLiteral("12345678")));
  // A list wide enough shows everything: no tooltip.
  f->findChild<QSplitter*>("Splitter1")->setSizes({100, 900});
  f->resize(1200, f->height());
  QTRY_VERIFY(ml->visualRect(ml->model()->index(1, 0)).width() > 600);
  QCOMPARE(tooltip(1), QString());
}

void TestMeasurementList::measurementsPanelToggles() {
  FFix.Main()->FormShow();
  TImageForm* f = TImageForm::DocumentWindows().constFirst();
  QVERIFY(QTest::qWaitForWindowActive(f));
  auto* panel = f->findChild<QWidget*>("MLPanel");
  QAction* vm = Act(f, "VMmnu");
  auto* splitter = f->findChild<QSplitter*>("Splitter1");
  QVERIFY(!panel->isVisible());
  QVERIFY(!splitter->handle(1)->isVisible());
  QTest::keyClick(f, Qt::Key_L, Qt::ControlModifier);
  QVERIFY(panel->isVisible());
  QTRY_VERIFY(splitter->handle(1)->isVisible());
  QCOMPARE(panel->width(), 170);
  emit f->findChild<QMenu*>("ViewMnu")->aboutToShow();
  QVERIFY(vm->isChecked());
  vm->trigger();
  QVERIFY(!panel->isVisible());
  QTRY_VERIFY(!splitter->handle(1)->isVisible());
  emit f->findChild<QMenu*>("ViewMnu")->aboutToShow();
  QVERIFY(!vm->isChecked());

  // A window opens with the panel when the preference says so.
  ShowRightPane = true;
  TImageForm* g = f->newImageForm(false, QString());
  QVERIFY(g->findChild<QWidget*>("MLPanel")->isVisible());
  QVERIFY(Act(g, "VMmnu")->isChecked());
}

void TestMeasurementList::menuStates() {
  FFix.Main()->FormShow();
  TImageForm* f = TImageForm::DocumentWindows().constFirst();
  TKvoImage* c = f->Image();
  auto* edit = f->findChild<QMenu*>("EditMnu");
  auto* meas = f->findChild<QMenu*>("measurementsMnu");
  auto* view = f->findChild<QMenu*>("ViewMnu");
  const auto open = [&] {
    for (QMenu* m : {edit, meas, view}) emit m->aboutToShow();
  };
  const auto enabled = [&](const char* name) { return Act(f, name)->isEnabled(); };
  const auto checked = [&](const char* name) { return Act(f, name)->isChecked(); };

  // No picture: only the view commands that need none.
  open();
  QVERIFY(!enabled("ZoomInMnu") && !enabled("zoomoutmnu") && !enabled("lutMnu"));
  QVERIFY(enabled("fitmnu") && enabled("VMmnu"));
  for (const char* off : {"UndoRedoMnu", "copybtn", "ClearMnu", "selGroupMnu", "setcounterseriesmnu", "grid1",
                          "imageInfoMnu"})
    QVERIFY2(!enabled(off), off);
  QCOMPARE(Act(f, "UndoRedoMnu")->text(), QStringLiteral("Undo"));

  // A picture with measurements and something to redo.
  c->SetPicture(SolidImage(40, 30));
  c->SetLoaded(true);
  c->AddMeasurement(Line(4));
  c->SetUndo();
  c->AddMeasurement(Line(5));
  c->ApplyUndo();
  QVERIFY(c->CanRedo());
  open();
  QVERIFY(enabled("ZoomInMnu") && enabled("zoomoutmnu") && enabled("lutMnu"));
  QCOMPARE(Act(f, "UndoRedoMnu")->text(), QStringLiteral("Redo"));
  QCOMPARE(Act(f, "UndoRedoMnu")->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
  QCOMPARE(Act(f, "copybtn")->text(), QStringLiteral("Copy Image"));
  for (const char* on : {"UndoRedoMnu", "copybtn", "ClearMnu", "applypref1", "selGroupMnu",
                         "setcounterseriesmnu", "grid1", "imageInfoMnu"})
    QVERIFY2(enabled(on), on);

  // Check marks follow the control, whatever Qt toggled on a click.
  const struct {
    bool labels, values, names, vals, hide;
  } marks[] = {{false, false, false, false, true},
               {true, false, true, false, false},
               {false, true, false, true, false},
               {true, true, true, true, false}};
  for (const auto& m : marks) {
    c->SetShowLabels(m.labels);
    c->SetShowValues(m.values);
    Act(f, "showNamesMnu")->toggle();
    open();
    QCOMPARE(checked("showNamesMnu"), m.names);
    QCOMPARE(checked("ShowValuesMnu"), m.vals);
    QCOMPARE(checked("hidenamesvaluesmnu"), m.hide);
  }

  // Back to undo: caption and shortcut follow at the next opening, also
  // before a shortcut is matched.
  c->ApplyRedo();
  QVERIFY(c->CanUndo() && !c->CanRedo());
  QVERIFY(QTest::qWaitForWindowActive(f));
  QTest::keyClick(f, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(Act(f, "UndoRedoMnu")->text(), QStringLiteral("Undo"));
  QCOMPARE(Act(f, "UndoRedoMnu")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
}

// ---- one value, every view ------------------------------------------------------------------

void TestMeasurementList::everyViewShowsTheSameValues_data() {
  QTest::addColumn<Tmeasurement>("m");
  QTest::addColumn<QString>("item");  // the list item's value line
  QTest::addColumn<QStringList>("panel");
  QTest::addColumn<QString>("label");  // names and values, by tool
  QTest::addColumn<QString>("csv");
  const auto row = [](const char* name, Tmeasurement m, const char* item, QStringList panel, const char* label,
                      const char* csv) {
    QTest::newRow(name) << m << QString::fromUtf8(item) << panel << QString::fromUtf8(label)
                        << QString::fromUtf8(csv);
  };
  // All at factor 2.5: lengths and positions times 2.5, areas times 6.25.
  row("line", Line(10), "Length: 25", {"Length: 25"}, "Line 1: 25", "Line 1,25");
  row("angle", Shape(mkAngle, 45, 0), "45°", {"Angle 45°"}, "Angle 1: 45°", "Angle 1,,,45");
  row("closed polygon", Closed(Shape(mkPolygon, 10, 6)), "Length: 25 Area: 37.5", {"Length: 25", "Area: 37.5"},
      "Polygon 1: 25", "Polygon 1,25,37.5");
  // A file can hold an open shape with an area, or a closed one of area 0:
  // being closed is what gives a shape its area, in every view.
  row("open polygon with a stale area", Shape(mkPolygon, 10, 6), "Length: 25", {"Length: 25"}, "Polygon 1: 25",
      "Polygon 1,25");
  row("closed free form of area 0", Closed(Shape(mkFreeForm, 4, 0)), "Length: 10 Area: 0",
      {"Length: 10", "Area: 0"}, "Free Form: 1: 10", "Free Form 1,10,0");
  Tmeasurement ellipse = Ellipse(10, 10, 18, 28, 12.25);
  ellipse.measure = 28;
  ellipse.measure2 = 64;
  row("ellipse", ellipse, "Perimeter: 70 Area: 400",
      {"Perimeter: 70", "Area: 400", "MajorRadius: 25", "Minor Radius: 12.5", "Rotation: 12.2°",
       "Center X: 35 Center Y: 47.5"},
      "Ellipse 1: 400", "Ellipse 1,70,400,0,35,47.5");
  Tmeasurement arc = Arc();
  arc.measure = 48;
  arc.measure2 = 236;
  arc.center = QPoint(10, -4);
  row("arc", arc, "Radius: 25 Angle: 270",
      {"Radius: 25", "Angle:270°", "Perimeter: 120", "Area:1475", "Center X: 25 Center Y: -10"}, "Arc 1: 270°",
      "Arc 1,120,1475,270,25,-10");
  Tmeasurement wand = Shape(mkMagicWand, 500, 0);
  wand.x1 = 60;
  wand.y1 = 22;
  row("wand", wand, " Area: 3125", {" Area: 3125"}, "M.Wand 1: 3125", "M.Wand 1,,3125,,150,55");
  Tmeasurement brush = Shape(mkBrush, 12, 0);
  brush.x1 = 4;
  brush.y1 = 8;
  brush.options = 1;  // expanded: a click on it changes nothing
  row("brush", brush, " Area: 75", {" Area: 75"}, "Selection 1: 75", "Selection 1,,75,,10,20");
  // The list and the panel give a counter's point in image pixels; the report
  // in real units, as every other position.
  row("counter", Counter(120, 48, 1), "X: 120 Y: 48", {"X: 120 Y: 48", "# Counters: 1 Series: 1"}, "Counter 1",
      "Counter 1,,,,300,120");
}

// The list, the information panel, a label on the picture and the exported
// report show the same numbers for every kind at a factor other than 1.
void TestMeasurementList::everyViewShowsTheSameValues() {
  QFETCH(Tmeasurement, m);
  TImageForm* f = Window();
  QVERIFY(f);
  TKvoImage* c = f->Image();
  c->SetConversion(2.5L);
  if (m.kind == mkMagicWand || m.kind == mkBrush) m.y2 = c->AddMask(BlankMask(200, 150));
  c->AddMeasurement(m);
  f->refreshML();

  QTEST(ParseListItem(List(f)->model()->index(0, 0).data().toString()).Value, "item");
  ClickItem(f, 0);
  QCOMPARE(c->Selection(), 0);
  QTEST(Memo(f)->toPlainText().split(u'\n'), "panel");
  QTEST(GetLabelText(M(f, 0), 1, true, true, 0, c->Conversion()), "label");
  QBuffer rows;
  QVERIFY(rows.open(QIODevice::WriteOnly));
  QVERIFY(c->ExportMeasurements(FFix.FilePath(QStringLiteral("r.csv")), false, true, &rows));
  QTEST(QString::fromUtf8(rows.data()).trimmed(), "csv");
}

QTEST_MAIN(TestMeasurementList)
#include "test_measurementlist.moc"
