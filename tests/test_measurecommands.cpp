// The measurement commands driven in a real window holding one measurement
// of every kind: the popup menu, the list buttons, the Edit menu's undo and
// Delete All, select by kind, counter series, names and values; with the
// plain parts behind them.
#include "counter.h"
#include "dialogframe.h"
#include "geometry.h"
#include "imageform.h"
#include "kvoimage.h"
#include "mainform.h"
#include "measurecommands.h"
#include "medit.h"
#include "messages.h"
#include "polygon.h"
#include "selmgroup.h"
#include "settings.h"
#include "testsupport.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <limits>

using TList = std::vector<Tmeasurement>;
using TKinds = QList<int>;
Q_DECLARE_METATYPE(TList)
Q_DECLARE_METATYPE(long double)

namespace {

constexpr TColor clBlack = 0x000000, clRed = 0x0000FF, clBlue = 0xFF0000;

// The kinds of the fixture, in list order.
const TKinds kEveryKind = {mkLine, mkAngle,     mkPolygon, mkEllipse, mkFreeForm,
                           mkArc,  mkMagicWand, mkCounter, mkBrush};
enum { iLine, iAngle, iPolygon, iEllipse, iFreeForm, iArc, iWand, iCounter, iBrush };

Tmeasurement Record(int Kind) {
  Tmeasurement m;
  m.kind = Kind;
  m.color = clBlack;
  m.linewidth = 2;
  return m;
}

Tmeasurement Line(int X1, int Y1, int X2, int Y2) {
  Tmeasurement m = Record(mkLine);
  m.x1 = X1;
  m.y1 = Y1;
  m.x2 = X2;
  m.y2 = Y2;
  m.measure = GetLineMeasure(m);
  return m;
}

Tmeasurement Shape(int Kind, const QString& Data) {
  Tmeasurement m = Record(Kind);
  m.data = Data;
  GetPolMeasure(m, false);
  return m;
}

Tmeasurement Ellipse(int X1, int Y1, int X2, int Y2, long double Rotation) {
  Tmeasurement m = Record(mkEllipse);
  m.x1 = X1;
  m.y1 = Y1;
  m.x2 = X2;
  m.y2 = Y2;
  m.rotation = Rotation;
  GetEliMeasure(m);
  return m;
}

Tmeasurement Counter(int X, int Y, int Series) {
  Tmeasurement m = Record(mkCounter);
  m.x1 = X;
  m.y1 = Y;
  m.x2 = Series;
  return m;
}

// Every field of two records, for "left as it was".
bool SameRecord(const Tmeasurement& A, const Tmeasurement& B) {
  return A.x1 == B.x1 && A.y1 == B.y1 && A.x2 == B.x2 && A.y2 == B.y2 && A.x3 == B.x3 && A.y3 == B.y3 &&
         A.color == B.color && A.linewidth == B.linewidth && A.kind == B.kind && A.show == B.show &&
         A.measure == B.measure && A.measure2 == B.measure2 && A.radius == B.radius && A.angle == B.angle &&
         A.center == B.center && A.data == B.data && A.options == B.options && A.rotation == B.rotation;
}

TKinds Kinds(const TKvoImage* C) {
  TKinds k;
  for (const Tmeasurement& m : C->Measurements()) k << m.kind;
  return k;
}

QAction* Act(QObject* Form, const char* Name) { return Form->findChild<QAction*>(QLatin1String(Name)); }

// Chooses a menu command as the user does: its menu opens first.
void Run(TImageForm* Form, const char* Name) {
  Form->RefreshMenuStates();
  Act(Form, Name)->trigger();
}

// Installs a dialog handler for the lifetime of the object.
struct DialogAnswers {
  explicit DialogAnswers(std::function<int(QDialog&)> H) { SetDialogHandler(std::move(H)); }
  ~DialogAnswers() { SetDialogHandler({}); }
};

int Answer(QPushButton* Button, QDialog& D) {
  QTest::mouseClick(Button, Qt::LeftButton);
  return D.result();
}

}  // namespace

class TestMeasureCommands : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void init();
  void cleanup();

  // Plain parts.
  void counterSeriesList_data();
  void counterSeriesList();
  void seriesOfItemAndNext();
  void selGroupBoxes();

  // The window.
  void deleteAsksAndUndoesInOneStep_data();
  void deleteAsksAndUndoesInOneStep();
  void showHideSwapsAMixedSelection();
  void editChangesOnlyEditableMeasurements();
  void editWithOnlyWandsAndBrushes();
  void editWithoutChangeKeepsTheUndo_data();
  void editWithoutChangeKeepsTheUndo();
  void editRotation_data();
  void editRotation();
  void closeItemsFollowTheSelection_data();
  void closeItemsFollowTheSelection();
  void closeCommandsCloseAndUndo();
  void invertArcStaysHiddenAndActsOnArcsOnly();
  void popupBelongsToTheList();
  void deleteAllLeavesNothingToUndo();
  void undoRedoAlternate();
  void selectByKind_data();
  void selectByKind();
  void counterSeriesDialog();
  void counterSeriesWithoutChoiceOrCounters();
  void namesAndValues();

 private:
  // A shown window, its panel open, with one measurement of every kind.
  TImageForm* Window();
  QAbstractItemView* List(TImageForm* F) { return F->findChild<QAbstractItemView*>("ML"); }
  // Selects exactly Rows by clicking (Ctrl-click for the further ones).
  void Select(TImageForm* F, const QList<int>& Rows);
  void Press(TImageForm* F, const char* Button) {
    QTest::mouseClick(F->findChild<QToolButton*>(QLatin1String(Button)), Qt::LeftButton);
  }

  std::unique_ptr<QTemporaryDir> FDir;
  TMainForm* FMain = nullptr;
};

void TestMeasureCommands::initTestCase() {
  FDir = std::make_unique<QTemporaryDir>();
  QVERIFY(FDir->isValid());
  SetProgramArguments({QStringLiteral("kalvoroim"), FDir->filePath(QStringLiteral("kalvoroim.cfg"))});
}

void TestMeasureCommands::cleanupTestCase() { FDir.reset(); }

void TestMeasureCommands::init() {
  ImagePrefs = TImagePrefs{};
  FMain = new TMainForm();
  ImagePrefs.Width = 700;
  ImagePrefs.Height = 600;
  ShowRightPane = false;
  TImageForm::SetTerminateHandler([] {});
}

void TestMeasureCommands::cleanup() {
  SetDialogHandler({});
  delete FMain;
  FMain = nullptr;
  TImageForm::SetTerminateHandler({});
  ImagePrefs = TImagePrefs{};
}

TImageForm* TestMeasureCommands::Window() {
  FMain->FormShow();
  TImageForm* f = TImageForm::DocumentWindows().constFirst();
  TKvoImage* c = f->Image();
  // A grey picture with a white square for the wand.
  QImage picture = SolidImage(200, 150, 0xFF808080);
  for (int y = 100; y < 120; ++y)
    for (int x = 150; x < 170; ++x) picture.setPixel(x, y, 0xFFFFFFFF);
  c->SetPicture(picture);
  c->SetLoaded(true);

  c->AddMeasurement(Line(10, 10, 60, 10));
  Tmeasurement angle = Record(mkAngle);
  angle.x1 = 10, angle.y1 = 40, angle.x2 = 30, angle.y2 = 40, angle.x3 = 30, angle.y3 = 20;
  angle.measure = GetAngleMeasure(angle);
  c->AddMeasurement(angle);
  c->AddMeasurement(Shape(mkPolygon, QStringLiteral("#20@60#80@60#80@100")));
  c->AddMeasurement(Ellipse(30, 30, 70, 50, 12.34L));
  c->AddMeasurement(Shape(mkFreeForm, QStringLiteral("#100@10#120@15#130@40#110@50")));
  Tmeasurement arc = Record(mkArc);
  arc.x1 = 16, arc.y1 = 2, arc.x2 = 18, arc.y2 = 16, arc.x3 = 2, arc.y3 = 4;
  if (!GetArcMeasure(arc)) return nullptr;
  c->AddMeasurement(arc);
  Tmeasurement wand = Record(mkMagicWand);
  wand.x1 = 155, wand.y1 = 105, wand.x2 = 10, wand.color = clRed, wand.linewidth = 128;
  if (!c->AddWandMeasure(wand, false, true)) return nullptr;
  c->AddMeasurement(Counter(5, 5, 1));
  c->SetWandColor(clBlue);
  const int brush = c->AddBrush(40, 120);
  c->EditBrush(40, 120, brush, 9, false, false);
  c->MeasureSelection(brush);
  if (Kinds(c) != kEveryKind) return nullptr;

  f->refreshML();
  f->VMmnuClick();
  if (!QTest::qWaitForWindowExposed(f)) return nullptr;
  return f;
}

void TestMeasureCommands::Select(TImageForm* F, const QList<int>& Rows) {
  QAbstractItemView* ml = List(F);
  ml->selectionModel()->clear();
  bool first = true;
  for (const int row : Rows) {
    const QModelIndex i = ml->model()->index(row, 0);
    ml->scrollTo(i);
    QTest::mouseClick(ml->viewport(), Qt::LeftButton, first ? Qt::NoModifier : Qt::ControlModifier,
                      ml->visualRect(i).center());
    first = false;
  }
}

// ---- plain parts -------------------------------------------------------------------------

void TestMeasureCommands::counterSeriesList_data() {
  QTest::addColumn<TList>("list");
  QTest::addColumn<int>("current");
  QTest::addColumn<QStringList>("items");
  QTest::addColumn<int>("preselect");
  QTest::addColumn<int>("max");
  const auto series = [](std::initializer_list<int> s) {
    TList l;
    for (const int n : s) l.push_back(Counter(0, 0, n));
    return l;
  };
  QTest::newRow("text order, each once") << series({2, 10, 1, 2, 1}) << 2
                                         << QStringList{"Series: 1", "Series: 10", "Series: 2"} << 2 << 10;
  QTest::newRow("current series without counter") << series({3, 4}) << 1
                                                  << QStringList{"Series: 3", "Series: 4"} << 0 << 4;
  TList mixed = series({7});
  mixed.insert(mixed.begin(), Line(0, 0, 5, 5));  // a line's x2 is no series
  QTest::newRow("only counters") << mixed << 7 << QStringList{"Series: 7"} << 0 << 7;
  QTest::newRow("none") << TList{Line(0, 0, 90, 0)} << 1 << QStringList{} << 0 << 0;
  QTest::newRow("negative series from a file") << series({-3}) << -3 << QStringList{"Series: -3"} << 0 << 0;
}

void TestMeasureCommands::counterSeriesList() {
  QFETCH(TList, list);
  QFETCH(int, current);
  const TCounterSeriesList l = CounterSeriesList(list, current);
  QTEST(l.Items, "items");
  QTEST(l.Preselect, "preselect");
  QTEST(l.MaxSeries, "max");
}

void TestMeasureCommands::seriesOfItemAndNext() {
  int s = -1;
  QVERIFY(SeriesOfItem(QStringLiteral("Series: 10"), s));
  QCOMPARE(s, 10);
  QVERIFY(!SeriesOfItem(QStringLiteral("Series: "), s));
  QCOMPARE(s, 10);
  int next = 0;
  QVERIFY(NextSeries(10, next));
  QCOMPARE(next, 11);
  // The largest series: Add has nothing further to offer.
  next = 0;
  QVERIFY(!NextSeries(std::numeric_limits<int>::max(), next));
  QCOMPARE(next, 0);
}

void TestMeasureCommands::selGroupBoxes() {
  // The angle's box reads as its measurement name; the counter comes last.
  QStringList texts;
  TKinds kinds;
  for (const TSelGroupBox& b : SelGroupBoxes()) {
    texts << b.Text;
    kinds << b.Kind;
  }
  QCOMPARE(texts, (QStringList{"Line Measurement Tool", "Angle ", "Polygon Measurement Tool", "Ellipse Tool",
                               "Free Form Tool", "Arc Tool", "Magic Wand Tool", "Selection Brush Tool",
                               "Counter Tool"}));
  QCOMPARE(kinds, (TKinds{mkLine, mkAngle, mkPolygon, mkEllipse, mkFreeForm, mkArc, mkMagicWand, mkBrush,
                          mkCounter}));
}

// ---- delete, show/hide -------------------------------------------------------------------

void TestMeasureCommands::deleteAsksAndUndoesInOneStep_data() {
  QTest::addColumn<QList<int>>("rows");
  QTest::addColumn<int>("answer");
  QTest::addColumn<QString>("question");
  QTest::addColumn<TKinds>("left");
  QTest::newRow("items 2 and 5") << QList<int>{2, 5} << int(mbYes) << R_DELETE_M
                                 << TKinds{mkLine, mkAngle, mkEllipse, mkFreeForm, mkMagicWand, mkCounter,
                                           mkBrush};
  QTest::newRow("one item") << QList<int>{iWand} << int(mbYes) << R_DELETE_M1
                            << TKinds{mkLine, mkAngle, mkPolygon, mkEllipse, mkFreeForm, mkArc, mkCounter,
                                      mkBrush};
  QTest::newRow("answered No") << QList<int>{0, 8} << int(mbNo) << R_DELETE_M << kEveryKind;
}

void TestMeasureCommands::deleteAsksAndUndoesInOneStep() {
  QFETCH(QList<int>, rows);
  QFETCH(int, answer);
  QFETCH(QString, question);
  QFETCH(TKinds, left);
  TImageForm* f = Window();
  QVERIFY(f);
  TKvoImage* c = f->Image();
  ScriptedPrompts prompts;
  prompts.Answers = {answer};
  prompts.Install();

  Select(f, rows);  // selecting one item shrinks the brush
  const TList before = c->Measurements();
  QCOMPARE(f->MLItemIndex(), rows.size() == 1 ? rows[0] : rows.last());
  Press(f, "deletebtn");
  QCOMPARE(prompts.Shown, QStringList{question});
  QCOMPARE(Kinds(c), left);
  QCOMPARE(List(f)->model()->rowCount(), left.size());
  if (answer == mbNo) {
    QVERIFY(!c->CanUndo());
    return;
  }
  QCOMPARE(c->Selection(), -1);
  QVERIFY(List(f)->selectionModel()->selectedRows().isEmpty());

  // One undo brings every deleted one back, masks included.
  Run(f, "UndoRedoMnu");
  QCOMPARE(c->NMeasurements(), int(before.size()));
  for (std::size_t i = 0; i < before.size(); ++i)
    QVERIFY2(SameRecord(c->Measurements()[i], before[i]), qPrintable(QString::number(i)));
  QVERIFY(c->MaskAt(before[iWand].y2) && c->MaskAt(before[iBrush].y2));
  QCOMPARE(List(f)->model()->rowCount(), int(before.size()));
}

void TestMeasureCommands::showHideSwapsAMixedSelection() {
  TImageForm* f = Window();
  QVERIFY(f);
  TKvoImage* c = f->Image();
  Tmeasurement hidden = c->Measurements()[iAngle];
  hidden.show = false;
  c->SetMeasurement(hidden, iAngle);
  f->refreshML();

  Select(f, {iLine, iAngle, iWand});
  Press(f, "ViewBtn");
  QVERIFY(!c->Measurements()[iLine].show);
  QVERIFY(c->Measurements()[iAngle].show);
  QVERIFY(!c->Measurements()[iWand].show);
  QVERIFY(c->Measurements()[iPolygon].show);
  QVERIFY(List(f)->model()->index(iLine, 0).data().toString().startsWith(u'H'));
  QVERIFY(!c->CanUndo());  // no snapshot
  QVERIFY(List(f)->selectionModel()->selectedRows().isEmpty());

  // One item: shown again, and still selected afterwards.
  Select(f, {iLine});
  Act(f, "ShowMeasurementMnu")->trigger();
  QVERIFY(c->Measurements()[iLine].show);
  QCOMPARE(f->MLItemIndex(), iLine);
  QVERIFY(!c->CanUndo());
}

// ---- edit ----------------------------------------------------------------------------------

void TestMeasureCommands::editChangesOnlyEditableMeasurements() {
  TImageForm* f = Window();
  QVERIFY(f);
  TKvoImage* c = f->Image();
  ScriptedPrompts prompts;
  prompts.ColorAnswers = {clBlue};
  prompts.Install();
  int shown = 0;
  const DialogAnswers answers([&](QDialog& d) {
    ++shown;
    auto* e = qobject_cast<TFMEdit*>(&d);
    if (!e) return int(QDialog::Rejected);
    [&] {
      // The line's values: the first editable one of the selection.
      QCOMPARE(e->lw()->value(), 2);
      QVERIFY(e->lw()->isEnabled());
      QCOMPARE(e->Color(), clBlack);
      QVERIFY(e->VisibleM()->isChecked());
      QVERIFY(!e->rota()->isEnabled());
      QCOMPARE(e->rota()->text(), QStringLiteral("0"));
    }();
    e->lw()->setValue(5);
    QTest::mouseClick(e->col1(), Qt::LeftButton);  // the colour dialog answers blue
    e->VisibleM()->setChecked(false);
    return Answer(e->OKBtn(), d);
  });

  Select(f, {iLine, iWand, iBrush});
  const TList before = c->Measurements();
  Press(f, "editBtn");
  QCOMPARE(shown, 1);
  QCOMPARE(prompts.ColorRequests.size(), std::size_t(1));
  QCOMPARE(prompts.ColorRequests[0].Color, clBlack);
  const Tmeasurement& line = c->Measurements()[iLine];
  QCOMPARE(line.linewidth, 5);
  QCOMPARE(line.color, clBlue);
  QVERIFY(!line.show);
  for (const int i : {iWand, iBrush, iAngle}) QVERIFY(SameRecord(c->Measurements()[i], before[i]));
  QVERIFY(List(f)->selectionModel()->selectedRows().isEmpty());  // several were selected

  // One undo step takes the edit back.
  Run(f, "UndoRedoMnu");
  QVERIFY(SameRecord(c->Measurements()[iLine], before[iLine]));

  // A single counter: no line width to edit; it stays selected afterwards.
  SetDialogHandler([](QDialog& d) {
    auto* e = qobject_cast<TFMEdit*>(&d);
    if (!e || e->lw()->isEnabled()) return int(QDialog::Rejected);
    e->VisibleM()->setChecked(false);
    return Answer(e->OKBtn(), d);
  });
  Select(f, {iCounter});
  Act(f, "EditMMnu")->trigger();
  QVERIFY(!c->Measurements()[iCounter].show);
  QCOMPARE(f->MLItemIndex(), iCounter);

  // Nothing selected: asked to select one, no dialog.
  shown = 0;
  SetDialogHandler([&](QDialog&) {
    ++shown;
    return int(QDialog::Rejected);
  });
  List(f)->selectionModel()->clear();
  Press(f, "editBtn");
  QCOMPARE(prompts.Shown, QStringList{R_SELECT1});
  QCOMPARE(shown, 0);
}

void TestMeasureCommands::editWithOnlyWandsAndBrushes() {
  TImageForm* f = Window();
  QVERIFY(f);
  TKvoImage* c = f->Image();
  ScriptedPrompts prompts;
  prompts.Install();
  int shown = 0;
  const DialogAnswers answers([&](QDialog&) {
    ++shown;
    return int(QDialog::Accepted);
  });
  Select(f, {iWand, iBrush});
  Press(f, "editBtn");
  QCOMPARE(prompts.Shown, QStringList{R_NOEDIT});
  QCOMPARE(shown, 0);
  QCOMPARE(c->UndoState(), 0);  // no snapshot
}

void TestMeasureCommands::editWithoutChangeKeepsTheUndo_data() {
  QTest::addColumn<bool>("ok");
  QTest::newRow("cancelled") << false;
  QTest::newRow("confirmed unchanged") << true;
}

void TestMeasureCommands::editWithoutChangeKeepsTheUndo() {
  QFETCH(bool, ok);
  TImageForm* f = Window();
  QVERIFY(f);
  TKvoImage* c = f->Image();
  ScriptedPrompts prompts;
  prompts.Answers = {mbYes};
  prompts.Install();
  Select(f, {iAngle});
  Press(f, "deletebtn");
  QCOMPARE(c->NMeasurements(), 8);

  // The ellipse (now item 2) shows a rounded rotation; leaving it as shown
  // is no change either.
  int shown = 0;
  const DialogAnswers answers([&](QDialog& d) {
    ++shown;
    auto* e = qobject_cast<TFMEdit*>(&d);
    if (!e) return int(QDialog::Rejected);
    return Answer(ok ? e->OKBtn() : e->CancelBtn(), d);
  });
  Select(f, {0, 2});
  Press(f, "editBtn");
  QCOMPARE(shown, 1);
  QCOMPARE(c->Measurements()[2].rotation, 12.34L);

  // Undo still takes back the delete before it.
  QVERIFY(c->CanUndo());
  Run(f, "UndoRedoMnu");
  QCOMPARE(Kinds(c), kEveryKind);
}

void TestMeasureCommands::editRotation_data() {
  QTest::addColumn<QList<int>>("rows");
  QTest::addColumn<bool>("enabled");
  QTest::addColumn<QString>("shown");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<long double>("first");
  QTest::addColumn<long double>("second");
  // Items 3 and 9 are ellipses (rotations 12.34 and 80), item 0 a line.
  QTest::newRow("two ellipses after a line")
      << QList<int>{0, 3, 9} << false << "0" << "45" << 12.34L << 80.0L;
  QTest::newRow("typed") << QList<int>{3, 9} << true << "12.3" << "45.5" << 45.5L << 45.5L;
  QTest::newRow("not a number") << QList<int>{3, 9} << true << "12.3" << "abc" << 0.0L << 0.0L;
  QTest::newRow("infinite") << QList<int>{3} << true << "12.3" << "1e999" << 0.0L << 80.0L;
  QTest::newRow("left as shown") << QList<int>{3, 9} << true << "12.3" << "12.3" << 12.34L << 12.34L;
}

void TestMeasureCommands::editRotation() {
  QFETCH(QList<int>, rows);
  QFETCH(bool, enabled);
  QFETCH(QString, shown);
  QFETCH(QString, typed);
  TImageForm* f = Window();
  QVERIFY(f);
  TKvoImage* c = f->Image();
  c->AddMeasurement(Ellipse(100, 80, 140, 90, 80));
  f->refreshML();
  bool seen = false;
  const DialogAnswers answers([&](QDialog& d) {
    auto* e = qobject_cast<TFMEdit*>(&d);
    if (!e) return int(QDialog::Rejected);
    seen = true;
    [&] {
      QCOMPARE(e->rota()->isEnabled(), enabled);
      QCOMPARE(e->rota()->text(), shown);
    }();
    e->rota()->setText(typed);
    return Answer(e->OKBtn(), d);
  });
  Select(f, rows);
  Press(f, "editBtn");
  QVERIFY(seen);
  QTEST(c->Measurements()[3].rotation, "first");
  QTEST(c->Measurements()[9].rotation, "second");
}

// ---- close, invert, popup ----------------------------------------------------------------------

void TestMeasureCommands::closeItemsFollowTheSelection_data() {
  QTest::addColumn<QList<int>>("rows");
  QTest::addColumn<bool>("polygon");
  QTest::addColumn<bool>("freeForm");
  QTest::addColumn<bool>("edit");
  QTest::newRow("open polygon") << QList<int>{iPolygon} << true << false << true;
  QTest::newRow("open free form") << QList<int>{iFreeForm} << false << true << true;
  QTest::newRow("both") << QList<int>{iPolygon, iFreeForm} << false << false << true;
  QTest::newRow("a line") << QList<int>{iLine} << false << false << true;
  QTest::newRow("a wand") << QList<int>{iWand} << false << false << false;
  QTest::newRow("a wand and a brush") << QList<int>{iWand, iBrush} << false << false << false;
  QTest::newRow("a brush and a counter") << QList<int>{iCounter, iBrush} << false << false << true;
  QTest::newRow("nothing") << QList<int>{} << false << false << true;
}

void TestMeasureCommands::closeItemsFollowTheSelection() {
  QFETCH(QList<int>, rows);
  TImageForm* f = Window();
  QVERIFY(f);
  auto* popm = f->findChild<QMenu*>("POPM");
  Select(f, rows);
  emit popm->aboutToShow();
  QTEST(Act(f, "polclosemnu")->isVisible(), "polygon");
  QTEST(Act(f, "FFclosemnu")->isVisible(), "freeForm");
  QTEST(Act(f, "EditMMnu")->isEnabled(), "edit");
  QVERIFY(!Act(f, "invertArcMnu")->isVisible());
  QVERIFY(Act(f, "ShowMeasurementMnu")->isVisible() && Act(f, "ShowMeasurementMnu")->isEnabled());
  QVERIFY(Act(f, "MenuItem6")->isVisible() && Act(f, "MenuItem6")->isEnabled());
}

void TestMeasureCommands::closeCommandsCloseAndUndo() {
  TImageForm* f = Window();
  QVERIFY(f);
  TKvoImage* c = f->Image();
  auto* popm = f->findChild<QMenu*>("POPM");
  const TList before = c->Measurements();

  Select(f, {iPolygon});
  Act(f, "polclosemnu")->trigger();
  const Tmeasurement& pol = c->Measurements()[iPolygon];
  QCOMPARE(pol.options, 1);
  QVERIFY(pol.measure2 > 0);
  QVERIFY(pol.measure > before[iPolygon].measure);  // with the closing side
  QVERIFY(List(f)->model()->index(iPolygon, 0).data().toString().contains(R_A));

  // Closed now: the item is no longer offered.
  Select(f, {iPolygon});
  emit popm->aboutToShow();
  QVERIFY(!Act(f, "polclosemnu")->isVisible());

  Select(f, {iFreeForm});
  Act(f, "FFclosemnu")->trigger();
  QCOMPARE(c->Measurements()[iFreeForm].options, 1);
  QVERIFY(c->Measurements()[iFreeForm].measure2 > 0);
  Run(f, "UndoRedoMnu");  // the free form only
  QVERIFY(SameRecord(c->Measurements()[iFreeForm], before[iFreeForm]));
  QCOMPARE(c->Measurements()[iPolygon].options, 1);

  // On another kind they do nothing.
  Select(f, {iLine});
  Act(f, "polclosemnu")->trigger();
  Act(f, "FFclosemnu")->trigger();
  QVERIFY(SameRecord(c->Measurements()[iLine], before[iLine]));
  QVERIFY(c->CanRedo());
}

void TestMeasureCommands::invertArcStaysHiddenAndActsOnArcsOnly() {
  TImageForm* f = Window();
  QVERIFY(f);
  TKvoImage* c = f->Image();
  const TList before = c->Measurements();
  // Not an arc: nothing, and no snapshot.
  Select(f, {iLine});
  Act(f, "invertArcMnu")->trigger();
  QVERIFY(SameRecord(c->Measurements()[iLine], before[iLine]));
  QCOMPARE(c->UndoState(), 0);

  // An arc whose points lie on one line measures nothing: left alone.
  Tmeasurement flat = before[iArc];
  flat.x1 = 0, flat.y1 = 0, flat.x2 = 5, flat.y2 = 5, flat.x3 = 10, flat.y3 = 10;
  c->SetMeasurement(flat, iArc);
  f->refreshML();
  Select(f, {iArc});
  Act(f, "invertArcMnu")->trigger();
  QVERIFY(SameRecord(c->Measurements()[iArc], flat));
  QCOMPARE(c->UndoState(), 0);

  // A proper arc: flipped and undoable.
  c->SetMeasurement(before[iArc], iArc);
  f->refreshML();
  Select(f, {iArc});
  Act(f, "invertArcMnu")->trigger();
  QCOMPARE(c->Measurements()[iArc].options, 1);
  QVERIFY(c->CanUndo());
  QVERIFY(f->findChild<QPlainTextEdit*>("infoMemo")->toPlainText().isEmpty());
}

void TestMeasureCommands::popupBelongsToTheList() {
  TImageForm* f = Window();
  QVERIFY(f);
  auto* popm = f->findChild<QMenu*>("POPM");
  QCOMPARE(popm->actions().size(), 8);
  QStringList captions;
  for (QAction* a : popm->actions()) captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
  QCOMPARE(captions, (QStringList{"Edit", "-", "Show/Hide", "Close Polygon", "Close Free Form", "Invert Arc",
                                  "-", "Delete"}));

  // A right click on an item selects it and opens the menu there.
  QAbstractItemView* ml = List(f);
  const QPoint at = ml->visualRect(ml->model()->index(iPolygon, 0)).center();
  QTest::mouseClick(ml->viewport(), Qt::RightButton, Qt::NoModifier, at);
  QContextMenuEvent menu(QContextMenuEvent::Mouse, at, ml->viewport()->mapToGlobal(at));
  QApplication::sendEvent(ml->viewport(), &menu);
  QTRY_VERIFY(popm->isVisible());
  QVERIFY(Act(f, "polclosemnu")->isVisible());
  popm->close();

  // The image offers it too, except with the brush tool.
  QVERIFY(f->OpenImagePopup(f->mapToGlobal(QPoint(50, 50))));
  QTRY_VERIFY(popm->isVisible());
  popm->close();
  f->toolClick(f->findChild<QToolButton*>("T11"));
  QVERIFY(!f->OpenImagePopup(f->mapToGlobal(QPoint(50, 50))));
}

// ---- Edit menu ----------------------------------------------------------------------------------

void TestMeasureCommands::deleteAllLeavesNothingToUndo() {
  TImageForm* f = Window();
  QVERIFY(f);
  TKvoImage* c = f->Image();
  ScriptedPrompts prompts;
  prompts.Answers = {mbYes, mbNo, mbYes};
  prompts.Install();
  Select(f, {iLine});
  Press(f, "deletebtn");
  QVERIFY(c->CanUndo());

  f->RefreshMenuStates();
  QVERIFY(Act(f, "ClearMnu")->isEnabled());
  Run(f, "ClearMnu");  // No
  QCOMPARE(c->NMeasurements(), 8);
  Run(f, "ClearMnu");  // Yes
  QCOMPARE(prompts.Shown.last(), R_DELETE_MA);
  QCOMPARE(prompts.Shown.size(), 3);
  QCOMPARE(c->NMeasurements(), 0);
  QCOMPARE(List(f)->model()->rowCount(), 0);

  // Undo offers nothing: the older snapshot never comes back.
  QVERIFY(!c->CanUndo() && !c->CanRedo());
  f->RefreshMenuStates();
  QVERIFY(!Act(f, "UndoRedoMnu")->isEnabled());
  QVERIFY(!Act(f, "ClearMnu")->isEnabled());
  Run(f, "UndoRedoMnu");
  f->UndoRedoMnuClick();
  QCOMPARE(c->NMeasurements(), 0);
}

void TestMeasureCommands::undoRedoAlternate() {
  TImageForm* f = Window();
  QVERIFY(f);
  TKvoImage* c = f->Image();
  ScriptedPrompts prompts;
  prompts.Answers = {mbYes};
  prompts.Install();
  auto* edit = f->findChild<QMenu*>("EditMnu");
  Select(f, {iCounter});
  Press(f, "deletebtn");
  for (int i = 0; i < 2; ++i) {
    emit edit->aboutToShow();
    QCOMPARE(Act(f, "UndoRedoMnu")->text(), R_UNDO);
    QVERIFY(Act(f, "UndoRedoMnu")->isEnabled());
    Select(f, {0});
    Run(f, "UndoRedoMnu");
    QCOMPARE(c->NMeasurements(), 9);
    QCOMPARE(c->Selection(), -1);
    QVERIFY(List(f)->selectionModel()->selectedRows().isEmpty());
    emit edit->aboutToShow();
    QCOMPARE(Act(f, "UndoRedoMnu")->text(), R_REDO);
    Run(f, "UndoRedoMnu");
    QCOMPARE(c->NMeasurements(), 8);
    QCOMPARE(List(f)->model()->rowCount(), 8);
  }
}

// ---- Measurements menu ----------------------------------------------------------------------------

void TestMeasureCommands::selectByKind_data() {
  QTest::addColumn<QList<int>>("boxes");
  QTest::addColumn<QList<int>>("selected");
  // The selection before: item 1 (the angle). Item 9 is a second line.
  QTest::newRow("no box") << QList<int>{} << QList<int>{iAngle};
  QTest::newRow("line") << QList<int>{0} << QList<int>{0, 9};
  QTest::newRow("wand and counter") << QList<int>{6, 8} << QList<int>{iWand, iCounter};
  QTest::newRow("brush") << QList<int>{7} << QList<int>{iBrush};
}

void TestMeasureCommands::selectByKind() {
  QFETCH(QList<int>, boxes);
  QFETCH(QList<int>, selected);
  TImageForm* f = Window();
  QVERIFY(f);
  TKvoImage* c = f->Image();
  c->AddMeasurement(Line(0, 140, 100, 140));
  f->refreshML();
  Select(f, {iAngle});
  const QString memo = f->findChild<QPlainTextEdit*>("infoMemo")->toPlainText();
  QVERIFY(!memo.isEmpty());
  const DialogAnswers answers([&](QDialog& d) {
    auto* s = qobject_cast<TFSelMGroup*>(&d);
    if (!s || s->Boxes().size() != 9) return int(QDialog::Rejected);
    for (QCheckBox* b : s->Boxes())
      if (b->isChecked()) return int(QDialog::Rejected);
    for (const int b : boxes) s->Boxes()[b]->setChecked(true);
    return Answer(s->OKBtn(), d);
  });
  f->RefreshMenuStates();
  Run(f, "selGroupMnu");
  QList<int> rows;
  for (const QModelIndex& i : List(f)->selectionModel()->selectedRows()) rows << i.row();
  std::sort(rows.begin(), rows.end());
  QCOMPARE(rows, selected);
  // Neither the control's selection nor the information lines change.
  QCOMPARE(c->Selection(), int(iAngle));
  QCOMPARE(f->findChild<QPlainTextEdit*>("infoMemo")->toPlainText(), memo);
}

void TestMeasureCommands::counterSeriesDialog() {
  TImageForm* f = Window();
  QVERIFY(f);
  TKvoImage* c = f->Image();
  c->AddMeasurement(Counter(20, 20, 10));
  c->AddMeasurement(Counter(30, 20, 2));
  c->AddMeasurement(Counter(40, 20, 1));
  f->refreshML();
  c->SetCounterSeries(2);
  QStringList items;
  int preselected = -1;
  const DialogAnswers answers([&](QDialog& d) {
    auto* k = qobject_cast<TFcounter*>(&d);
    if (!k) return int(QDialog::Rejected);
    k->show();  // its show handler preselects the current series
    for (int i = 0; i < k->ListBox1()->count(); ++i) items << k->ListBox1()->item(i)->text();
    preselected = k->ListBox1()->currentRow();
    QTest::mouseClick(k->addbtn(), Qt::LeftButton);
    QTest::mouseClick(k->addbtn(), Qt::LeftButton);  // once per opening
    return Answer(k->OKBtn(), d);
  });
  f->RefreshMenuStates();
  QVERIFY(Act(f, "setcounterseriesmnu")->isEnabled());
  Run(f, "setcounterseriesmnu");
  QCOMPARE(items, (QStringList{"Series: 1", "Series: 10", "Series: 2"}));
  QCOMPARE(preselected, 2);
  QCOMPARE(c->CounterSeries(), 11);

  // Add selects the new series; the dialog lists it once.
  SetDialogHandler([&](QDialog& d) {
    auto* k = qobject_cast<TFcounter*>(&d);
    if (!k) return int(QDialog::Rejected);
    k->show();
    QTest::mouseClick(k->addbtn(), Qt::LeftButton);
    [&] {
      QCOMPARE(k->ListBox1()->count(), 4);
      QCOMPARE(k->ListBox1()->currentItem()->text(), QStringLiteral("Series: 11"));
      QVERIFY(!k->addbtn()->isEnabled());
    }();
    // The user picks series 1 instead.
    QTest::mouseClick(k->ListBox1()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      k->ListBox1()->visualItemRect(k->ListBox1()->item(0)).center());
    return Answer(k->OKBtn(), d);
  });
  Run(f, "setcounterseriesmnu");
  QCOMPARE(c->CounterSeries(), 1);
}

void TestMeasureCommands::counterSeriesWithoutChoiceOrCounters() {
  TImageForm* f = Window();
  QVERIFY(f);
  TKvoImage* c = f->Image();
  c->SetCounterSeries(5);  // no counter in it yet: the first item is preselected
  int preselected = -1;
  const DialogAnswers answers([&](QDialog& d) {
    auto* k = qobject_cast<TFcounter*>(&d);
    if (!k) return int(QDialog::Rejected);
    k->show();
    preselected = k->ListBox1()->currentRow();
    k->ListBox1()->clearSelection();
    return Answer(k->OKBtn(), d);  // OK with nothing chosen: as Cancel
  });
  Run(f, "setcounterseriesmnu");
  QCOMPARE(preselected, 0);
  QCOMPARE(c->CounterSeries(), 5);

  // Without counters: a message and no dialog.
  ScriptedPrompts prompts;
  prompts.Install();
  int shown = 0;
  SetDialogHandler([&](QDialog&) {
    ++shown;
    return int(QDialog::Accepted);
  });
  Tmeasurement line = Line(1, 1, 9, 9);
  c->SetMeasurement(line, iCounter);
  Run(f, "setcounterseriesmnu");
  QCOMPARE(prompts.Shown, QStringList{R_NOSERIES});
  QCOMPARE(shown, 0);
}

void TestMeasureCommands::namesAndValues() {
  TImageForm* f = Window();
  QVERIFY(f);
  TKvoImage* c = f->Image();
  auto* menu = f->findChild<QMenu*>("measurementsMnu");
  const auto marks = [&] {
    emit menu->aboutToShow();
    return QList<bool>{Act(f, "showNamesMnu")->isChecked(), Act(f, "ShowValuesMnu")->isChecked(),
                       Act(f, "hidenamesvaluesmnu")->isChecked()};
  };
  QVERIFY(!c->ShowLabels() && c->ShowValues());
  QCOMPARE(marks(), (QList<bool>{false, true, false}));

  // Each command turns its state round once, checked item or not.
  Run(f, "showNamesMnu");
  QVERIFY(c->ShowLabels());
  QCOMPARE(marks(), (QList<bool>{true, true, false}));
  Run(f, "ShowValuesMnu");
  QVERIFY(!c->ShowValues());
  QCOMPARE(marks(), (QList<bool>{true, false, false}));
  Run(f, "showNamesMnu");
  QVERIFY(!c->ShowLabels());
  QCOMPARE(marks(), (QList<bool>{false, false, true}));

  Run(f, "ShowValuesMnu");
  Run(f, "showNamesMnu");
  QCOMPARE(marks(), (QList<bool>{true, true, false}));
  Run(f, "hidenamesvaluesmnu");
  QVERIFY(!c->ShowLabels() && !c->ShowValues());
  QCOMPARE(marks(), (QList<bool>{false, false, true}));
  // Kept by this window only: nothing reaches the preferences.
  QVERIFY(ImagePrefs.ShowValues);
  QCOMPARE(c->UndoState(), 0);
}

QTEST_MAIN(TestMeasureCommands)
#include "test_measurecommands.moc"
