// The About box and the help page.
#include "appversion.h"
#include "dialogframe.h"
#include "formfixture.h"
#include "messages.h"
#include "opener.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {
template <typename T>
T* Child(QObject* O, const char* Name) {
  return O->findChild<T*>(QLatin1String(Name));
}
}  // namespace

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

 private:
  TImageForm* Window();
  TFormFixture FFix;
  QList<QUrl> FOpened;
};

void TestAbout::initTestCase() { FFix.InitTestCase(); }

void TestAbout::init() {
  FFix.Init(700, 500);
  SetDialogHandler([](QDialog&) { return int(QDialog::Rejected); });
  FOpened.clear();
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
    d.setWindowState(Qt::WindowStates(state));
    // The box's own timer, running, and one of its ticks delivered as the
    // event loop would (no waiting on the clock).
    QTimer* timer = static_cast<TKvoDialog&>(d).Timer1();
    running = timer->isActive();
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
  QCOMPARE(file.permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup),
           QFile::Permissions());
  // Once per run: the same page again.
  f->MenuItem62Click();
  QCOMPARE(FOpened.size(), 2);
  QCOMPARE(FOpened[1], FOpened[0]);
  DeleteTempFiles();
}

QTEST_MAIN(TestAbout)
#include "test_about.moc"
