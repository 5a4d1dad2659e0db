// The measurement control of a document window is painted again only when
// something it shows changed: not when the keyboard focus comes or goes,
// not when a dialog or the please-wait window of a save closes, not after a
// save. With a million measurements each of those paints used to cost
// seconds.
#include "documentwindow.h"

#include <QAction>
#include <QLineEdit>
#include <QScrollArea>

namespace {

// Counts the paint events a widget receives.
class TPaintCounter : public QObject {
 public:
  explicit TPaintCounter(QWidget* W) { W->installEventFilter(this); }
  int Count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* E) override {
    if (E->type() == QEvent::Paint) ++Count;
    return false;
  }
};

// Lets every pending event and paint run.
void Settle() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::processEvents();
    QTest::qWait(20);
  }
}

}  // namespace

class TestRepaints : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { Folder.InitTestCase(); }
  void cleanupTestCase() { Folder.CleanupTestCase(); }
  void init() { Folder.Init(); }
  void cleanup() { Folder.Cleanup(); }
  void nothingChangedNothingPainted();

 private:
  TDocumentFolder Folder;
};

void TestRepaints::nothingChangedNothingPainted() {
  TImageForm* f = Folder.LoadedWindow();
  f->show();
  f->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(f));
  auto* box = f->findChild<QScrollArea*>("ScrollBox1");
  auto* zoom = f->findChild<QLineEdit*>("zoombox");
  box->setFocus();
  Settle();
  TPaintCounter paints(f->Image());

  // The keyboard focus leaves the scroll box and comes back.
  zoom->setFocus();
  Settle();
  QVERIFY(zoom->hasFocus());
  box->setFocus();
  Settle();
  QVERIFY(box->hasFocus());
  QCOMPARE(paints.Count, 0);

  // A window of the program comes over the document and closes again.
  {
    QDialog d(f);
    d.resize(120, 80);
    d.show();
    d.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    Settle();
  }
  f->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(f));
  Settle();
  QCOMPARE(paints.Count, 0);

  // A save, with its please-wait window, changes nothing that is shown.
  Tmeasurement m;
  QVERIFY(f->Image()->GetMeasurement(m, 0));
  m.measure2 += 1;  // a line's label shows no second value
  f->Image()->SetMeasurement(m, 0);
  QVERIFY(f->Image()->MeasurementsNotSaved());
  OpenMenu(f, "FileMnu");
  f->findChild<QAction*>("savemnu")->trigger();
  Settle();
  QVERIFY(!f->Image()->MeasurementsNotSaved());
  QCOMPARE(paints.Count, 0);

  // What does change is painted.
  f->Image()->update();
  Settle();
  QVERIFY(paints.Count > 0);
}

QTEST_MAIN(TestRepaints)
#include "test_repaints.moc"
