// Printing to a real print server that the test starts itself (a private
// CUPS server; see printserver.h): a job its queue takes comes out as the
// page, the picture and its measurement in their places (read back from the
// PDF the queue writes); a job the print system refuses is reported, from
// Print and from the preview's Print, and changes nothing.
//
// Where the server can't run (not root, CUPS or cups-pdf missing) the tests
// say why and skip, unless KVO_REQUIRE_PRINT_SERVER=1 (test.sh sets it when
// run as root): then that is a failure.
#include "colortext.h"
#include "formfixture.h"
#include "messages.h"
#include "pdfpage.h"
#include "printdialog.h"
#include "printer.h"
#include "printpicture.h"
#include "printserver.h"

#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace {

constexpr QRgb kInk = 0xFF2040C0;      // the picture's colour
constexpr QRgb kMeasure = 0xFFFF0000;  // the measurement's colour

const QString kAccept = QStringLiteral("kvoaccept");
const QString kRefuse = QStringLiteral("kvorefuse");
const QString kGone = QStringLiteral("kvogone");

// Everything a refused job must leave as it was.
struct TState {
  std::vector<Tmeasurement> Measurements;
  bool NotSaved = false;
  QString Caption, PrinterName, OutputFile;
  int Copies = 0;
  QPageLayout::Orientation Orientation = QPageLayout::Portrait;
  std::optional<QStringList> Jobs;  // none: the server's jobs could not be listed

  bool operator==(const TState& O) const {
    return std::equal(Measurements.begin(), Measurements.end(), O.Measurements.begin(), O.Measurements.end(),
                      SameRecord) &&
           NotSaved == O.NotSaved && Caption == O.Caption && PrinterName == O.PrinterName &&
           OutputFile == O.OutputFile && Copies == O.Copies && Orientation == O.Orientation && Jobs == O.Jobs;
  }
};

// Picture pixels [From, To) across a span of Span picture pixels placed at
// Start with Length printer pixels, in pixels of the page read back (Scale
// of them per printer pixel): the first and last pixel it covers.
std::pair<int, int> OnPage(int From, int To, int Span, int Start, int Length, double Scale) {
  const double a = Start + double(From) * Length / Span, b = Start + double(To) * Length / Span;
  return {int(std::floor(a * Scale)), int(std::ceil(b * Scale)) - 1};
}

// Box (picture pixels, inclusive) where a picture of Picture pixels placed at
// Place (printer pixels, from the printable area's corner at Origin) shows on
// the page read back.
QRect OnPage(const QRect& Box, const QSize& Picture, const QRect& Place, const QPoint& Origin, double Scale) {
  const auto [l, r] = OnPage(Box.left(), Box.right() + 1, Picture.width(), Origin.x() + Place.x(), Place.width(),
                             Scale);
  const auto [t, b] = OnPage(Box.top(), Box.bottom() + 1, Picture.height(), Origin.y() + Place.y(), Place.height(),
                             Scale);
  return QRect(QPoint(l, t), QPoint(r, b));
}

}  // namespace

class TestPrintSystem : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void init();
  void cleanup();

  void takenJobIsPrinted_data();
  void takenJobIsPrinted();
  void refusedJobIsReported_data();
  void refusedJobIsReported();
  // Last: it ends the server.
  void serverGoneIsReported();

 private:
  // A shown window with a 300 x 200 picture and a measurement on it; its
  // rendering in Screen.
  TImageForm* Window(QImage& Screen);
  // Print... (the dialog answered with OK, Chosen run in it) or the
  // preview's Print at Scale (Chosen run before the click); whether the
  // preview stayed open after it.
  bool Print(TImageForm* F, bool FromPreview, int Scale, const std::function<void()>& Chosen = {});
  TState State(TImageForm* F);

  TPrintServer FServer;  // started before anything prints or lists printers
  QString FWhyNot;       // why the server isn't running
  TFormFixture FFix;
};

void TestPrintSystem::initTestCase() {
  if (!FServer.Start(FWhyNot) || !FServer.AddQueue(kAccept) || !FServer.AddQueue(kRefuse) ||
      !FServer.Reject(kRefuse)) {
    if (FWhyNot.isEmpty()) FWhyNot = QStringLiteral("the print server's queues could not be set up:\n") + FServer.Log();
    if (qEnvironmentVariable("KVO_REQUIRE_PRINT_SERVER") == QLatin1String("1")) QFAIL(qPrintable(FWhyNot));
  }
  FFix.InitTestCase();
}

void TestPrintSystem::cleanupTestCase() { FFix.CleanupTestCase(); }

void TestPrintSystem::init() {
  if (!FWhyNot.isEmpty()) QSKIP(qPrintable(FWhyNot));
  FFix.Init(700, 500);
  SetDialogHandler([](QDialog&) { return int(QDialog::Rejected); });
  SetPrintDialogHandler([](QPrinter&) { return false; });
  QPrinter& p = Printer();
  p.setOutputFileName(QString());
  p.setPrinterName(kAccept);
  p.setCopyCount(1);
  p.setPageOrientation(QPageLayout::Portrait);
  QCOMPARE(p.outputFormat(), QPrinter::NativeFormat);
  for (const QString& q : {kAccept, kRefuse, kGone}) QDir(FServer.OutputFolder(q)).removeRecursively();
}

void TestPrintSystem::cleanup() {
  FFix.Cleanup();
  SetPrintDialogHandler({});
}

TImageForm* TestPrintSystem::Window(QImage& Screen) {
  TImageForm* f = FFix.ShowWindow(SolidImage(300, 200, kInk));
  f->SetZoom(100);
  f->SetCaption(QStringLiteral("shot.png"));
  f->Image()->AddMeasurement(LineRecord(40, 100, 250, 100, 4, FromQColor(QColor::fromRgb(kMeasure))));
  if (!TFormFixture::Exposed(f, false)) return nullptr;
  f->Image()->GetScreen(Screen);
  return Screen.size() == QSize(300, 200) ? f : nullptr;
}

bool TestPrintSystem::Print(TImageForm* F, bool FromPreview, int Scale, const std::function<void()>& Chosen) {
  bool open = false;
  if (FromPreview) {
    SetDialogHandler([&](QDialog& d) {
      d.show();
      Child<QScrollBar>(&d, "scaleTrack")->setValue(Scale);
      if (Chosen) Chosen();
      QTest::mouseClick(Child<QPushButton>(&d, "OKBtn"), Qt::LeftButton);
      open = d.isVisible();
      return int(QDialog::Rejected);
    });
    F->PrintPreviewMnuClick();
  } else {
    SetPrintDialogHandler([&](QPrinter&) {
      if (Chosen) Chosen();
      return true;
    });
    F->printmnuClick();
  }
  return open;
}

TState TestPrintSystem::State(TImageForm* F) {
  const QPrinter& p = Printer();
  return {F->Image()->Measurements(), F->Image()->MeasurementsNotSaved(), F->GetCaption(), p.printerName(),
          p.outputFileName(), p.copyCount(), p.pageLayout().orientation(), FServer.Jobs()};
}

// ---- a job the queue takes --------------------------------------------------------------

void TestPrintSystem::takenJobIsPrinted_data() {
  QTest::addColumn<bool>("fromPreview");
  QTest::addColumn<int>("scale");
  QTest::newRow("Print") << false << 100;
  QTest::newRow("preview's Print at 50") << true << 50;
}

void TestPrintSystem::takenJobIsPrinted() {
  QFETCH(bool, fromPreview);
  QFETCH(int, scale);
  QImage screen;
  TImageForm* f = Window(screen);
  QVERIFY(f);
  const QRect measureBox = ColorBox(screen, kMeasure);
  QVERIFY2(!measureBox.isEmpty(), "the measurement is not drawn");
  ScriptedPrompts prompts;
  prompts.Install();

  const bool open = Print(f, fromPreview, scale);
  QCOMPARE(prompts.Shown, QStringList());
  QVERIFY(!open);
  QVERIFY2(FServer.WaitUntilIdle(180000), qPrintable(FServer.Log()));
  const QStringList pdfs = QDir(FServer.OutputFolder(kAccept)).entryList({QStringLiteral("*.pdf")}, QDir::Files);
  QVERIFY2(pdfs.size() == 1, qPrintable(pdfs.join(u' ') + u'\n' + FServer.Log()));

  // Where the page should have them, from the printer's page and margins.
  QPrinter& p = Printer();
  const QSize page = PrintablePage(p);
  const QRect place = fromPreview ? PreviewPrintRect(page, screen.size(), scale) : PrintRect(page, screen.size());
  const QPoint origin = p.pageLayout().paintRectPixels(p.resolution()).topLeft();
  // Read back with four page pixels or more to a picture pixel: pdftoppm
  // smooths pictures it enlarges less, which would blur the measurement's
  // edges.
  const int dpi = int(std::ceil(4.0 * p.resolution() * screen.width() / place.width()));
  const double toPage = double(dpi) / p.resolution();
  const QRect picture = OnPage(screen.rect(), screen.size(), place, origin, toPage);
  const QRect measure = OnPage(measureBox, screen.size(), place, origin, toPage);

  const QImage printed = RenderPdf(QDir(FServer.OutputFolder(kAccept)).filePath(pdfs[0]),
                                   FFix.FilePath(QStringLiteral("page")), dpi);
  QVERIFY2(!printed.isNull(), "the printed PDF could not be rendered");
  const QSize paper = p.pageLayout().fullRectPixels(p.resolution()).size();
  QVERIFY(NearRect(printed.rect(), QRect(QPoint(0, 0), paper * toPage)));
  const QRect ink = ColorBox(printed, kInk), red = ColorBox(printed, kMeasure);
  QVERIFY2(NearRect(ink, picture), qPrintable(RectText(ink) + QStringLiteral(" instead of ") + RectText(picture)));
  // Qt's PDF engine stores the picture as JPEG, whose colour is coarser than
  // its pixels: the measurement's edges may move by a picture pixel.
  const int picturePixel = int(std::ceil(toPage * place.width() / screen.width()));
  QVERIFY2(NearRect(red, measure, picturePixel + 1),
           qPrintable(RectText(red) + QStringLiteral(" instead of ") + RectText(measure)));
}

// ---- a job the print system refuses -------------------------------------------------------

void TestPrintSystem::refusedJobIsReported_data() {
  QTest::addColumn<bool>("fromPreview");
  QTest::addColumn<bool>("removed");  // else: the queue rejects jobs
  QTest::newRow("Print, queue rejecting jobs") << false << false;
  QTest::newRow("preview's Print, queue rejecting jobs") << true << false;
  QTest::newRow("Print, queue removed after it was chosen") << false << true;
  QTest::newRow("preview's Print, queue removed after it was chosen") << true << true;
}

void TestPrintSystem::refusedJobIsReported() {
  QFETCH(bool, fromPreview);
  QFETCH(bool, removed);
  QImage screen;
  TImageForm* f = Window(screen);
  QVERIFY(f);
  const QString queue = removed ? kGone : kRefuse;
  if (removed) QVERIFY(FServer.AddQueue(kGone));
  Printer().setPrinterName(queue);
  QCOMPARE(Printer().printerName(), queue);
  ScriptedPrompts prompts;
  prompts.Install();
  const TState before = State(f);
  QVERIFY2(before.Jobs, "the server's jobs could not be listed");

  const bool open = Print(f, fromPreview, 100, [&] {
    if (removed) QVERIFY(FServer.RemoveQueue(kGone));
  });
  QCOMPARE(prompts.Shown.size(), 1);
  const QString head = R_PRINTFAILED + u'\n';
  QVERIFY2(prompts.Shown[0].startsWith(head), qPrintable(prompts.Shown[0]));
  const QString reason = prompts.Shown[0].mid(head.size());
  QVERIFY2(!reason.trimmed().isEmpty(), "no reason given");
  if (!removed) QVERIFY2(reason.contains(queue), qPrintable(reason));
  QCOMPARE(open, fromPreview);

  QVERIFY(FServer.WaitUntilIdle(60000));
  const TState after = State(f);
  QVERIFY2(after.Jobs, "the server's jobs could not be listed");
  QVERIFY(after == before);
  for (const QString& q : {kAccept, kRefuse, kGone})
    QCOMPARE(QDir(FServer.OutputFolder(q)).entryList({QStringLiteral("*.pdf")}, QDir::Files), QStringList());
}

void TestPrintSystem::serverGoneIsReported() {
  QImage screen;
  TImageForm* f = Window(screen);
  QVERIFY(f);
  ScriptedPrompts prompts;
  prompts.Install();
  Print(f, false, 100, [&] { FServer.Stop(); });
  QCOMPARE(prompts.Shown.size(), 1);
  QVERIFY2(prompts.Shown[0].startsWith(R_PRINTFAILED + u'\n'), qPrintable(prompts.Shown[0]));
  QVERIFY(prompts.Shown[0].size() > R_PRINTFAILED.size() + 1);
}

QTEST_MAIN(TestPrintSystem)
#include "test_printsystem.moc"
