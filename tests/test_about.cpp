// The About box and the help page.
#include "appversion.h"
#include "dialogframe.h"
#include "formfixture.h"
#include "messages.h"
#include "opener.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

// Each test gets a fresh window from FFix; init makes every dialog reject unless a test installs
// its own handler, and records each URL the window asks to open in FOpened instead of launching
// anything.
class TestAbout : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();

  void captionLabelsAndLink();
  void timerRestoresTheBox_data();
  void timerRestoresTheBox();
  void helpOpensTheShippedPage();
  void noProgramToOpenIsTold_data();
  void noProgramToOpenIsTold();

 private:
  TImageForm* Window();
  TFormFixture FFix;
  QList<QUrl> FOpened;
};

void TestAbout::initTestCase() { FFix.InitTestCase(); }

void TestAbout::init() {
  FFix.Init(700, 500);
  // With this default no dialog is shown, so a test that opens a box without its own handler never
  // blocks on it.
  SetDialogHandler([](QDialog&) { return int(QDialog::Rejected); });
  FOpened.clear();
  // The opener reports success here; noProgramToOpenIsTold swaps in one that fails, and cleanup
  // clears it again.
  SetUrlOpener([this](const QUrl& U) {
    FOpened << U;
    return true;
  });
}

void TestAbout::cleanup() {
  FFix.Cleanup();
  SetUrlOpener({});
}

TImageForm* TestAbout::Window() {
  return FFix.ShowWindow();
}

void TestAbout::captionLabelsAndLink() {
  TImageForm* f = Window();
  QStringList seen;
  bool closeHidden = false;
  int interval = 0;
  // Runs while the box is up, capturing by reference so the results can be checked after trigger
  // returns; the click on the link label must reach the URL opener.
  SetDialogHandler([&](QDialog& d) {
    d.show();
    seen << d.windowTitle() << Child<QLabel>(&d, "Label1")->text() << Child<QLabel>(&d, "Label2")->text()
         << Child<QLabel>(&d, "GoKalvoro")->text();
    closeHidden = Child<QPushButton>(&d, "CloseBtn")->isHidden();
    interval = Child<QTimer>(&d, "Timer1")->interval();
    QTest::mouseClick(Child<QLabel>(&d, "GoKalvoro"), Qt::LeftButton);
    return int(QDialog::Rejected);
  });
  Child<QAction>(f, "AboutMnu")->trigger();
  // Order matters: window title, then Label1, Label2 and the link label's text.
  QCOMPARE(seen, QStringList({QStringLiteral("About KalvoroIM"), QStringLiteral("KalvoroIM"),
                              QStringLiteral("Version 1.0"), QStringLiteral(KVO_MAKER_NAME)}));
  QVERIFY(closeHidden);
  QCOMPARE(interval, 1000);
  QCOMPARE(FOpened, QList<QUrl>{QUrl(QStringLiteral(KVO_MAKER_URL))});
}

void TestAbout::timerRestoresTheBox_data() {
  QTest::addColumn<int>("state");
  QTest::newRow("minimised") << int(Qt::WindowMinimized);
  QTest::newRow("maximised") << int(Qt::WindowMaximized);
}

void TestAbout::timerRestoresTheBox() {
  QFETCH(int, state);
  TImageForm* f = Window();
  int after = -1;
  bool running = false;
  SetDialogHandler([&](QDialog& d) {
    d.show();
    // The state is set before the tick, so the tick has a minimised or maximised box to bring
    // back.
    d.setWindowState(Qt::WindowStates(state));
    // The box's own timer, running, and one of its ticks delivered as the
    // event loop would (no waiting on the clock).
    QTimer* timer = static_cast<TKvoDialog&>(d).Timer1();
    running = timer->isActive();
    // sendEvent delivers the tick at once on this thread, so the check below needs no real second
    // to pass.
    QTimerEvent tick(timer->timerId());
    QCoreApplication::sendEvent(timer, &tick);
    after = int(d.windowState());
    return int(QDialog::Rejected);
  });
  f->AboutCmdClick();
  QVERIFY(running);
  QCOMPARE(after, int(Qt::WindowNoState));
}

void TestAbout::helpOpensTheShippedPage() {
  // The help page is expected under this folder, so the test never looks at the user's own
  // temporary files.
  PrivateTempPath temp;
  QVERIFY(temp.IsValid());
  TImageForm* f = Window();
  Child<QAction>(f, "MenuItem62")->trigger();
  QCOMPARE(FOpened.size(), 1);
  const QString page = FOpened[0].toLocalFile();
  QVERIFY(FOpened[0].isLocalFile());
  QVERIFY(page.startsWith(temp.Path() + u'/'));
  QVERIFY(page.endsWith(QLatin1String(".html")));
  QVERIFY(TempFiles.contains(page));
  QFile file(page);
  QVERIFY(file.open(QIODevice::ReadOnly));
  QVERIFY(file.readAll().contains("<title>KalvoroIM Help</title>"));
  // Only owner bits may be set: neither group nor others can read or write the page.
  QCOMPARE(file.permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup),
           QFile::Permissions());
  // Once per run: the same page again.
  f->MenuItem62Click();
  // A second click opens the same file again instead of writing a new one, so the list holds two
  // equal URLs.
  QCOMPARE(FOpened.size(), 2);
  QCOMPARE(FOpened[1], FOpened[0]);
  // Removes the files this test made, so the next test starts with an empty TempFiles.
  DeleteTempFiles();
}

void TestAbout::noProgramToOpenIsTold_data() {
  QTest::addColumn<QString>("what");
  QTest::newRow("help page") << "help";
  QTest::newRow("about link") << "link";
  QTest::newRow("measurements report") << "report";
}

void TestAbout::noProgramToOpenIsTold() {
  // The desktop has no program for the page or the report: the user is told
  // where it is, and a file is kept to be opened by hand.
  QFETCH(QString, what);
  PrivateTempPath temp;
  QVERIFY(temp.IsValid());
  // A picture is loaded so the report case has an image to add a measurement to.
  TImageForm* f = FFix.ShowWindow(SolidImage(40, 30));
  ScriptedPrompts prompts;
  prompts.Install();
  // The opener now fails, so each of the three paths must fall back to telling the user.
  SetUrlOpener([this](const QUrl& U) {
    FOpened << U;
    return false;
  });
  if (what == "help") {
    Child<QAction>(f, "MenuItem62")->trigger();
  } else if (what == "link") {
    SetDialogHandler([](QDialog& d) {
      QTest::mouseClick(Child<QLabel>(&d, "GoKalvoro"), Qt::LeftButton);
      return int(QDialog::Rejected);
    });
    f->AboutCmdClick();
  } else {
    f->Image()->AddMeasurement(LineRecord(1, 1, 30, 20));
    f->grid1Click();
  }
  QCOMPARE(FOpened.size(), 1);
  const QUrl url = FOpened[0];
  // The link is a web URL and is named by its full text; pages and reports are named by their
  // local path.
  const QString name = url.isLocalFile() ? url.toLocalFile() : url.toString();
  // Exactly one prompt is shown, with the R_NOOPENER text filled in with that name.
  QCOMPARE(prompts.Shown, QStringList{FormatMsg(R_NOOPENER, name)});
  QVERIFY(prompts.Shown[0].contains(what == "link" ? QStringLiteral(KVO_MAKER_URL) : temp.Path()));
  if (url.isLocalFile()) {
    QVERIFY(QFileInfo(name).size() > 0);
    QVERIFY(TempFiles.contains(name));  // deleted when the program ends
  }
  DeleteTempFiles();
}

QTEST_MAIN(TestAbout)
#include "test_about.moc"
