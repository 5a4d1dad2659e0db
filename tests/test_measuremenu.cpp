// The Measurements menu's commands: select by kind, the counter series and
// the names and values on the image, with the plain parts behind them.
#include "counter.h"
#include "measurecommands.h"
#include "measurefixture.h"
#include "messages.h"
#include "selmgroup.h"

#include <QCheckBox>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTimer>
#include <limits>

class TestMeasureMenu : public QObject {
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
  void selectByKind_data();
  void selectByKind();
  void counterSeriesDialog();
  void counterSeriesWithoutChoiceOrCounters();
  void counterSeriesDialogRunsModally();
  void addStopsAtTheLargestSeries();
  void namesAndValues();

 private:
  // The window comes from the fixture that init and cleanup drive, so every test starts from the
  // window the fixture prepares, holding one record of each kind at the indices named iAngle,
  // iWand, iBrush, iCounter.
  TImageForm* Window() { return FFix.Window(); }
  TEveryKindWindow FFix;
};

// QtTest calls initTestCase once before all tests, init before each test function and cleanup
// after it, and cleanupTestCase at the end; each of the four forwards to the fixture.
void TestMeasureMenu::initTestCase() { FFix.InitTestCase(); }
void TestMeasureMenu::cleanupTestCase() { FFix.CleanupTestCase(); }
void TestMeasureMenu::init() { FFix.Init(); }
void TestMeasureMenu::cleanup() { FFix.Cleanup(); }

// ---- plain parts -------------------------------------------------------------------------

void TestMeasureMenu::counterSeriesList_data() {
  // Input: the records and the current counter series. Expected: the dialog's item texts, the row
  // preselected and the largest series.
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
  // Worked case: series 2, 10, 1, 2, 1 give the distinct items 1, 10, 2 sorted as text, so 10
  // comes before 2; the current series 2 is the third item, row 2, and the largest is 10 by
  // number.
  QTest::newRow("text order, each once") << series({2, 10, 1, 2, 1}) << 2
                                         << QStringList{"Series: 1", "Series: 10", "Series: 2"} << 2 << 10;
  // The current series 1 has no counter, so row 0 is preselected.
  QTest::newRow("current series without counter") << series({3, 4}) << 1
                                                  << QStringList{"Series: 3", "Series: 4"} << 0 << 4;
  TList mixed = series({7});
  // The line is put first so that its x2 of 5 would show up as an extra item if non-counters were
  // read as series.
  mixed.insert(mixed.begin(), Line(0, 0, 5, 5));  // a line's x2 is no series
  QTest::newRow("only counters") << mixed << 7 << QStringList{"Series: 7"} << 0 << 7;
  QTest::newRow("none") << TList{Line(0, 0, 90, 0)} << 1 << QStringList{} << 0 << 0;
  // A negative series is listed but leaves the largest series at 0.
  QTest::newRow("negative series from a file") << series({-3}) << -3 << QStringList{"Series: -3"} << 0 << 0;
}

void TestMeasureMenu::counterSeriesList() {
  QFETCH(TList, list);
  QFETCH(int, current);
  const TCounterSeriesList l = CounterSeriesList(list, current);
  QTEST(l.Items, "items");
  QTEST(l.Preselect, "preselect");
  QTEST(l.MaxSeries, "max");
}

void TestMeasureMenu::seriesOfItemAndNext() {
  int s = -1;
  // The number is read from the text after "Series: ".
  QVERIFY(SeriesOfItem(QStringLiteral("Series: 10"), s));
  QCOMPARE(s, 10);
  // With no number the call fails and leaves s at its earlier 10.
  QVERIFY(!SeriesOfItem(QStringLiteral("Series: "), s));
  QCOMPARE(s, 10);
  int next = 0;
  QVERIFY(NextSeries(10, next));
  QCOMPARE(next, 11);
  // The largest series: Add has nothing further to offer.
  next = 0;
  // At the largest int there is no next series: the call fails instead of overflowing and leaves
  // next untouched.
  QVERIFY(!NextSeries(std::numeric_limits<int>::max(), next));
  QCOMPARE(next, 0);
}

void TestMeasureMenu::selGroupBoxes() {
  // The angle's box reads as its measurement name; the counter comes last.
  QStringList texts;
  TKinds kinds;
  for (const TSelGroupBox& b : SelGroupBoxes()) {
    texts << b.Text;
    kinds << b.Kind;
  }
  // The angle's text keeps its trailing space; the order of texts and kinds is the order of the
  // dialog's boxes.
  QCOMPARE(texts, (QStringList{"Line Measurement Tool", "Angle ", "Polygon Measurement Tool", "Ellipse Tool",
                               "Free Form Tool", "Arc Tool", "Magic Wand Tool", "Selection Brush Tool",
                               "Counter Tool"}));
  QCOMPARE(kinds, (TKinds{mkLine, mkAngle, mkPolygon, mkEllipse, mkFreeForm, mkArc, mkMagicWand, mkBrush,
                          mkCounter}));
}

// ---- Measurements menu ----------------------------------------------------------------------------

void TestMeasureMenu::selectByKind_data() {
  // Boxes are indices into the dialog's nine check boxes; selected is the expected sorted list of
  // selected rows.
  QTest::addColumn<QList<int>>("boxes");
  QTest::addColumn<QList<int>>("selected");
  // The selection before: item 1 (the angle). Item 9 is a second line.
  QTest::newRow("no box") << QList<int>{} << QList<int>{iAngle};
  QTest::newRow("line") << QList<int>{0} << QList<int>{0, 9};
  QTest::newRow("wand and counter") << QList<int>{6, 8} << QList<int>{iWand, iCounter};
  QTest::newRow("brush") << QList<int>{7} << QList<int>{iBrush};
}

void TestMeasureMenu::selectByKind() {
  QFETCH(QList<int>, boxes);
  QFETCH(QList<int>, selected);
  TImageForm* f = Window();
  QVERIFY(f);
  TKvoImage* c = f->Image();
  // This second line becomes row 9, the one the "line" row expects.
  c->AddMeasurement(Line(0, 140, 100, 140));
  f->refreshML();
  Select(f, {iAngle});
  // The information lines are kept to show that the command leaves them unchanged.
  const QString memo = f->findChild<QPlainTextEdit*>("infoMemo")->toPlainText();
  QVERIFY(!memo.isEmpty());
  // The answer rejects any dialog that is not the group selector with nine unchecked boxes, so a
  // wrong dialog or preset boxes make the row comparison fail; otherwise it ticks the requested
  // boxes and presses OK.
  const DialogAnswers answers([&](QDialog& d) {
    auto* s = qobject_cast<TFSelMGroup*>(&d);
    if (!s || s->Boxes().size() != 9) return int(QDialog::Rejected);
    for (QCheckBox* b : s->Boxes())
      if (b->isChecked()) return int(QDialog::Rejected);
    for (const int b : boxes) s->Boxes()[b]->setChecked(true);
    return Answer(s->OKBtn(), d);
  });
  // The actions' enabled states are brought up to date before the command is run.
  f->RefreshMenuStates();
  Run(f, "selGroupMnu");
  QList<int> rows;
  for (const QModelIndex& i : List(f)->selectionModel()->selectedRows()) rows << i.row();
  // The rows are sorted because the order of selectedRows is not relied on.
  std::sort(rows.begin(), rows.end());
  QCOMPARE(rows, selected);
  // Neither the control's selection nor the information lines change.
  QCOMPARE(c->Selection(), int(iAngle));
  QCOMPARE(f->findChild<QPlainTextEdit*>("infoMemo")->toPlainText(), memo);
}

void TestMeasureMenu::counterSeriesDialog() {
  TImageForm* f = Window();
  QVERIFY(f);
  TKvoImage* c = f->Image();
  c->AddMeasurement(Counter(20, 20, 10));
  c->AddMeasurement(Counter(30, 20, 2));
  c->AddMeasurement(Counter(40, 20, 1));
  f->refreshML();
  // Current series 2 is the third item in text order, hence the expected preselected row 2.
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
    // Add works once per opening, so the result is the largest series 10 plus one, 11.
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
    // The checks sit in a lambda because a failing QCOMPARE returns from its function; this way
    // the handler still presses OK and closes the dialog.
    [&] {
      // Four items: the three listed series plus the added 11, with Add then disabled.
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

void TestMeasureMenu::counterSeriesDialogRunsModally() {
  // The real modal loop: shown with its series preselected, Escape cancels.
  TImageForm* f = Window();
  QVERIFY(f);
  TKvoImage* c = f->Image();
  c->AddMeasurement(Counter(20, 20, 3));
  c->SetCounterSeries(3);
  int preselected = -1;
  QString title;
  // The zero-delay timer fires once Run's modal loop processes events, so the active modal widget
  // is the open dialog.
  QTimer::singleShot(0, [&] {
    auto* k = qobject_cast<TFcounter*>(QApplication::activeModalWidget());
    if (!k) return;
    title = k->windowTitle();
    preselected = k->ListBox1()->currentRow();
    // A row is changed before Escape to show that cancelling drops the change and the series stays
    // 3.
    k->ListBox1()->setCurrentRow(0);
    QTest::keyClick(k, Qt::Key_Escape);
  });
  Run(f, "setcounterseriesmnu");
  QCOMPARE(title, QStringLiteral("Set C.Series"));
  QCOMPARE(preselected, 1);  // "Series: 1", "Series: 3"
  QCOMPARE(c->CounterSeries(), 3);
}

void TestMeasureMenu::addStopsAtTheLargestSeries() {
  // Counters of the largest series from a file: Add has no further series
  // to offer, so it appends nothing and what was chosen stays chosen.
  TImageForm* f = Window();
  QVERIFY(f);
  TKvoImage* c = f->Image();
  constexpr int largest = std::numeric_limits<int>::max();
  c->AddMeasurement(Counter(20, 20, largest));
  c->SetCounterSeries(largest);
  QStringList items;
  const DialogAnswers answers([&](QDialog& d) {
    auto* k = qobject_cast<TFcounter*>(&d);
    if (!k) return int(QDialog::Rejected);
    k->show();
    // Add is clicked at the largest series: no next series exists, so nothing is appended and Add
    // ends disabled.
    QTest::mouseClick(k->addbtn(), Qt::LeftButton);
    for (int i = 0; i < k->ListBox1()->count(); ++i) items << k->ListBox1()->item(i)->text();
    [&] {
      QVERIFY(!k->addbtn()->isEnabled());
      QCOMPARE(k->MaxSeriesNumber, largest);
      // The current row stays on the largest series, the second item.
      QCOMPARE(k->ListBox1()->currentRow(), 1);
    }();
    return Answer(k->OKBtn(), d);
  });
  Run(f, "setcounterseriesmnu");
  QCOMPARE(items, (QStringList{"Series: 1", "Series: 2147483647"}));
  QCOMPARE(c->CounterSeries(), largest);
}

void TestMeasureMenu::counterSeriesWithoutChoiceOrCounters() {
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
    // With no row selected, OK is taken as Cancel, so the series stays 5.
    k->ListBox1()->clearSelection();
    return Answer(k->OKBtn(), d);  // OK with nothing chosen: as Cancel
  });
  Run(f, "setcounterseriesmnu");
  QCOMPARE(preselected, 0);
  QCOMPARE(c->CounterSeries(), 5);

  // Without counters: a message and no dialog.
  ScriptedPrompts prompts;
  // The installed prompts record each message shown instead of waiting for an answer.
  prompts.Install();
  int shown = 0;
  // This handler counts any dialog opening; the test expects none.
  SetDialogHandler([&](QDialog&) {
    ++shown;
    return int(QDialog::Accepted);
  });
  Tmeasurement line = Line(1, 1, 9, 9);
  // Replacing the counter at iCounter with a line leaves the window without counters, so the
  // command shows R_NOSERIES and opens no dialog.
  c->SetMeasurement(line, iCounter);
  Run(f, "setcounterseriesmnu");
  QCOMPARE(prompts.Shown, QStringList{R_NOSERIES});
  QCOMPARE(shown, 0);
}

void TestMeasureMenu::namesAndValues() {
  TImageForm* f = Window();
  QVERIFY(f);
  TKvoImage* c = f->Image();
  auto* menu = f->findChild<QMenu*>("measurementsMnu");
  // The check marks are set when the menu is about to show, so each reading emits aboutToShow
  // first.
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
  // With names and values both off, the hide item is the one checked.
  QCOMPARE(marks(), (QList<bool>{false, false, true}));

  Run(f, "ShowValuesMnu");
  Run(f, "showNamesMnu");
  QCOMPARE(marks(), (QList<bool>{true, true, false}));
  // Hide turns both off at once, whatever their states before.
  Run(f, "hidenamesvaluesmnu");
  QVERIFY(!c->ShowLabels() && !c->ShowValues());
  QCOMPARE(marks(), (QList<bool>{false, false, true}));
  // Kept by this window only: nothing reaches the preferences.
  QVERIFY(ImagePrefs.ShowValues);
  QCOMPARE(c->UndoState(), 0);
}

// QTEST_MAIN creates the application and runs the private slots; the moc include is needed because
// the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestMeasureMenu)
#include "test_measuremenu.moc"
