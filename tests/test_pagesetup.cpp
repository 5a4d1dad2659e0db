// Page Setup: the printers, copies and the orientation pictures, what OK and
// Cancel do to the program's printer, and the pending events it lets through
// while it is built.
#include "dialogpictures.h"
#include "pagesetup.h"
#include "printer.h"
#include "testsupport.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>
#include <qpa/qwindowsysteminterface.h>

namespace {

// Which of the four pictures show, as "pono poyes lano layes" with 1 for shown.
QString Shown(QWidget* D) {
  QString s;
  for (const char* n : {"pono", "poyes", "lano", "layes"}) s += Child<QLabel>(D, n)->isHidden() ? u'0' : u'1';
  return s;
}

// The printer as the tests leave it: PDF into a file of their own.
void ResetPrinter(const QString& File) {
  QPrinter& p = Printer();
  p.setOutputFileName(File);
  p.setOutputFormat(QPrinter::PdfFormat);
  p.setPageOrientation(QPageLayout::Portrait);
  p.setCopyCount(1);
}

}  // namespace

class TestPageSetup : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void picturesFollowTheOrientation_data();
  void picturesFollowTheOrientation();
  void okAppliesCancelKeeps_data();
  void okAppliesCancelKeeps();
  void printersAndCopies();
  void pendingEventsWithoutUserInput();
  void orientationPictures();

 private:
  QTemporaryDir FDir;
};

void TestPageSetup::init() {
  QVERIFY(FDir.isValid());
  ResetPrinter(FDir.filePath(QStringLiteral("out.pdf")));
  TFPageSetup::Orientation = QPageLayout::Portrait;
}

void TestPageSetup::cleanup() { SetDialogHandler({}); }

void TestPageSetup::picturesFollowTheOrientation_data() {
  QTest::addColumn<int>("printer");
  QTest::addColumn<QString>("opened");
  QTest::addColumn<QString>("click");
  QTest::addColumn<QString>("after");
  QTest::addColumn<int>("chosen");
  // Of each pair one look shows; a click on an unselected look selects it.
  QTest::newRow("portrait, then landscape") << int(QPageLayout::Portrait) << "0110" << "lano" << "1001"
                                            << int(QPageLayout::Landscape);
  QTest::newRow("landscape, then portrait") << int(QPageLayout::Landscape) << "1001" << "pono" << "0110"
                                            << int(QPageLayout::Portrait);
  QTest::newRow("the selected look does nothing") << int(QPageLayout::Landscape) << "1001" << "layes" << "1001"
                                                  << int(QPageLayout::Landscape);
}

void TestPageSetup::picturesFollowTheOrientation() {
  QFETCH(int, printer);
  QFETCH(QString, opened);
  QFETCH(QString, click);
  QFETCH(QString, after);
  QFETCH(int, chosen);
  Printer().setPageOrientation(QPageLayout::Orientation(printer));
  QString seenOpened, seenAfter;
  SetDialogHandler([&](QDialog& d) {
    d.show();
    seenOpened = Shown(&d);
    QTest::mouseClick(Child<QLabel>(&d, click.toLatin1().constData()), Qt::LeftButton);
    seenAfter = Shown(&d);
    return int(QDialog::Rejected);
  });
  QVERIFY(!RunPageSetup(nullptr));
  QCOMPARE(seenOpened, opened);
  QCOMPARE(seenAfter, after);
  QCOMPARE(int(TFPageSetup::Orientation), chosen);
  // Cancelled: the printer keeps its orientation.
  QCOMPARE(int(Printer().pageLayout().orientation()), printer);
}

void TestPageSetup::okAppliesCancelKeeps_data() {
  QTest::addColumn<bool>("ok");
  QTest::newRow("OK") << true;
  QTest::newRow("Cancel") << false;
}

void TestPageSetup::okAppliesCancelKeeps() {
  QFETCH(bool, ok);
  const QString file = Printer().outputFileName();
  SetDialogHandler([&](QDialog& d) {
    d.show();
    Child<QSpinBox>(&d, "copies")->setValue(4);
    QTest::mouseClick(Child<QLabel>(&d, "lano"), Qt::LeftButton);
    QTest::mouseClick(Child<QPushButton>(&d, ok ? "OKBtn" : "CancelBtn"), Qt::LeftButton);
    return d.result();
  });
  QCOMPARE(RunPageSetup(nullptr), ok);
  QCOMPARE(Printer().copyCount(), ok ? 4 : 1);
  QCOMPARE(Printer().pageLayout().orientation(), ok ? QPageLayout::Landscape : QPageLayout::Portrait);
  // No printer chosen: the printer stays as it was (an empty name would
  // turn it into a PDF writer without a file).
  if (Printer().printerName().isEmpty()) {
    QCOMPARE(Printer().outputFormat(), QPrinter::PdfFormat);
    QCOMPARE(Printer().outputFileName(), file);
  }
  // The settings last: the next dialog opens with them.
  QString shown;
  int copies = 0;
  SetDialogHandler([&](QDialog& d) {
    shown = Shown(&d);
    copies = Child<QSpinBox>(&d, "copies")->value();
    return int(QDialog::Rejected);
  });
  RunPageSetup(nullptr);
  QCOMPARE(shown, ok ? QStringLiteral("1001") : QStringLiteral("0110"));
  QCOMPARE(copies, ok ? 4 : 1);
}

void TestPageSetup::printersAndCopies() {
  QStringList listed;
  int selected = -2, lo = 0, hi = 0;
  SetDialogHandler([&](QDialog& d) {
    auto* box = Child<QComboBox>(&d, "CPrinters");
    for (int i = 0; i < box->count(); ++i) listed << box->itemText(i);
    selected = box->currentIndex();
    auto* copies = Child<QSpinBox>(&d, "copies");
    copies->setValue(0);
    lo = copies->value();
    copies->setValue(1000);
    hi = copies->value();
    QTest::mouseClick(Child<QPushButton>(&d, "OKBtn"), Qt::LeftButton);
    return d.result();
  });
  QVERIFY(RunPageSetup(nullptr));
  QCOMPARE(listed, QPrinterInfo::availablePrinterNames());
  QCOMPARE(selected, static_cast<int>(listed.indexOf(Printer().printerName())));
  QCOMPARE(lo, 1);
  QCOMPARE(hi, 100);
  QCOMPARE(Printer().copyCount(), 100);
}

void TestPageSetup::pendingEventsWithoutUserInput() {
  // A click waiting in the window system's queue and a queued call, both
  // pending when Page Setup opens.
  QWidget other;
  auto* button = new QPushButton(QStringLiteral("Other"), &other);
  button->setGeometry(10, 10, 100, 30);
  other.resize(200, 100);
  other.show();
  QVERIFY(QTest::qWaitForWindowExposed(&other));
  int clicks = 0;
  connect(button, &QPushButton::clicked, this, [&clicks] { ++clicks; });
  bool queuedRan = false;
  QMetaObject::invokeMethod(this, [&queuedRan] { queuedRan = true; }, Qt::QueuedConnection);
  const QPointF at = button->geometry().center();
  const QPointF global = other.mapToGlobal(at);
  QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
      other.windowHandle(), at, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress);
  QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
      other.windowHandle(), at, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);

  bool ranWhileBuilt = false;
  int clicksWhileBuilt = -1;
  SetDialogHandler([&](QDialog&) {
    ranWhileBuilt = queuedRan;
    clicksWhileBuilt = clicks;
    return int(QDialog::Rejected);
  });
  RunPageSetup(nullptr);
  QVERIFY(ranWhileBuilt);
  QCOMPARE(clicksWhileBuilt, 0);
  // The click was there all along: it arrives once the loop runs again.
  QCoreApplication::processEvents();
  QCOMPARE(clicks, 1);
}

void TestPageSetup::orientationPictures() {
  // Upright and on its side; the two looks differ.
  for (bool selected : {false, true}) {
    const QImage portrait = DrawOrientationPicture(false, selected);
    const QImage landscape = DrawOrientationPicture(true, selected);
    QCOMPARE(portrait.size(), QSize(kOrientationPictureSize, kOrientationPictureSize));
    const auto extent = [](const QImage& I) {
      QRect r;
      for (int y = 0; y < I.height(); ++y)
        for (int x = 0; x < I.width(); ++x)
          if (qAlpha(I.pixel(x, y)) > 128) r |= QRect(x, y, 1, 1);
      return r.size();
    };
    QVERIFY(extent(portrait).height() > extent(portrait).width());
    QVERIFY(extent(landscape).width() > extent(landscape).height());
  }
  QVERIFY(DrawOrientationPicture(false, false) != DrawOrientationPicture(false, true));
}

int main(int argc, char** argv) {
  // The plain Unix event loop hands queued window-system input on at every
  // pass that allows it (the GLib one may keep it for a later wake-up), so a
  // single pass shows exactly what it lets through.
  qputenv("QT_NO_GLIB", "1");
  QApplication app(argc, argv);
  TestPageSetup test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}
#include "test_pagesetup.moc"
