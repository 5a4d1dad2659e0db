// Printing and the print preview: where the picture goes on the page (read
// back from printed PDF pages), the preview's page box, and the failures the
// user is told about.
#include "formfixture.h"
#include "messages.h"
#include "pagesetup.h"
#include "pdfpage.h"
#include "printdialog.h"
#include "printer.h"
#include "printpicture.h"
#include "printpreview.h"
#include "printsystem.h"

#include <QAction>
#include <QLabel>
#include <QLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>
#include <optional>

namespace {

constexpr QRgb kInk = 0xFF2040C0;  // the picture's colour, far from white and black
constexpr int kDpi = 1200;         // the printer's resolution for PDF output

// The shared printer writing PDF to File (none: no output file) on paper of
// Paper printer pixels, without margins.
void PrintToPdf(const QString& File, const QSize& Paper, QPageLayout::Orientation O = QPageLayout::Portrait) {
  // This is the same printer object the window's Print and Print Preview use, so whatever is set
  // here is what those commands print with. Tests read it back afterwards to see what a print left
  // behind.
  QPrinter& p = Printer();
  p.setOutputFileName(File);
  p.setOutputFormat(QPrinter::PdfFormat);  // also where a real printer is installed
  // With zero margins the paint area is the whole page, so the printer's width and height equal
  // Paper. printedPlacement checks this.
  p.setFullPage(false);
  // Paper is given in printer pixels and turned into points at kDpi. For example, 1000 x 1400
  // pixels become 60 x 84 points, which at 1200 dpi give back 1000 x 1400 pixels. ExactMatch keeps
  // that custom size instead of snapping it to a nearby standard paper.
  p.setPageSize(QPageSize(QSizeF(Paper) * 72.0 / kDpi, QPageSize::Point, QString(), QPageSize::ExactMatch));
  p.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
  p.setPageOrientation(O);
  // Resets a copy count that a previous test may have changed in its print dialog.
  p.setCopyCount(1);
}

// Compares through NearColor rather than by equality, so a pixel counts as the picture's colour
// within whatever tolerance NearColor allows.
bool IsInk(QRgb C) { return NearColor(C, kInk); }

}  // namespace

// Qt Test runs each private slot as a test. init and cleanup run around every one of them, and a
// slot ending in _data supplies the rows its test fetches.
class TestPrinting : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void init();
  void cleanup();

  void printRect_data();
  void printRect();
  void previewPrintRect_data();
  void previewPrintRect();
  void previewLayout_data();
  void previewLayout();

  void printedPlacement_data();
  void printedPlacement();
  void copiesArePrinted();
  void previewShowsThePage_data();
  void previewShowsThePage();
  void setupFromPreviewReshapesThePage();
  void scaleBarTakesTheSpareWidth_data();
  void scaleBarTakesTheSpareWidth();
  void emptyPictureIsRefused();
  void jobThatCannotStartIsReported();
  void printSystemAnswers_data();
  void printSystemAnswers();
  void failedFileIsReportedAndOldKept_data();
  void failedFileIsReportedAndOldKept();
  void cancelPrintsNothing_data();
  void cancelPrintsNothing();
  void dialogFileServesOnePrint();
  void commandsFollowThePicture();

 private:
  // A shown window with a picture of W x H in the picture's colour at zoom 100.
  TImageForm* Window(int W, int H);

  // cleanup requires this folder to be empty after every test, so any work file a print leaves
  // there fails that test.
  std::unique_ptr<PrivateTempPath> FTemp;  // where printing keeps its work files
  TFormFixture FFix;
};

void TestPrinting::initTestCase() {
  FFix.InitTestCase();
  // Created after the fixture is ready; cleanupTestCase tears the two down in the opposite order.
  FTemp = std::make_unique<PrivateTempPath>();
  QVERIFY(FTemp->IsValid());
}

void TestPrinting::cleanupTestCase() {
  FTemp.reset();
  FFix.CleanupTestCase();
}

void TestPrinting::init() {
  // Any dialog a test does not script is rejected here, so a stray dialog never waits for a user.
  FFix.Init(700, 500);
  // Whatever a test leaves unanswered is cancelled, never shown for real.
  SetDialogHandler([](QDialog&) { return int(QDialog::Rejected); });
  // Returning false means the print dialog was cancelled.
  SetPrintDialogHandler([](QPrinter&) { return false; });
  // Each test starts with the printer writing PDF to no file, on a 1000 x 1400 portrait page. A
  // print accepted without choosing a file therefore cannot start, which
  // jobThatCannotStartIsReported relies on.
  PrintToPdf(QString(), QSize(1000, 1400));
}

void TestPrinting::cleanup() {
  FFix.Cleanup();
  // Clears the scripted print dialog so that no lambda capturing a finished test's locals stays
  // installed.
  SetPrintDialogHandler({});
  // No print, done or failed, leaves a work file behind.
  QCOMPARE(QDir(FTemp->Path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

// Returns nullptr when the window is not exposed or its screen rendering is not exactly W x H at
// zoom 100. Callers QVERIFY the result, so they stop there instead of measuring the wrong picture.
TImageForm* TestPrinting::Window(int W, int H) {
  TImageForm* f = FFix.ShowWindow(SolidImage(W, H, kInk));
  f->SetZoom(100);
  if (!TFormFixture::Exposed(f, false)) return nullptr;
  QImage screen;
  f->Image()->GetScreen(screen);
  if (screen.size() != QSize(W, H)) return nullptr;
  return f;
}

// ---- placement -----------------------------------------------------------------------

void TestPrinting::printRect_data() {
  // PrintRect fits the picture at the largest whole multiple that fits the page and centres it.
  // For 300 x 200 on 1000 x 1400, k = min(1000/300, 1400/200) = min(3, 7) = 3, giving 900 x 600 at
  // ((1000-900)/2, (1400-600)/2) = (50, 400).
  QTest::addColumn<QSize>("page");
  QTest::addColumn<QSize>("image");
  QTest::addColumn<QRect>("expected");
  QTest::newRow("whole multiple k = 3") << QSize(1000, 1400) << QSize(300, 200) << QRect(50, 400, 900, 600);
  // Here k = min(1000/100, 1400/600) = min(10, 2) = 2, giving 200 x 1200 at (400, 100).
  QTest::newRow("k from the height") << QSize(1000, 1400) << QSize(100, 600) << QRect(400, 100, 200, 1200);
  QTest::newRow("exactly the page") << QSize(1000, 1400) << QSize(1000, 1400) << QRect(0, 0, 1000, 1400);
  // A picture larger than the page is scaled down, not by a whole multiple. At 1000/2000 = 0.5 it
  // becomes 1000 x 500, with top (1400-500)/2 = 450.
  QTest::newRow("wider than the page: shrunk") << QSize(1000, 1400) << QSize(2000, 1000) << QRect(0, 450, 1000, 500);
  // 1400/2800 = 0.5 gives 250 x 1400, with left (1000-250)/2 = 375.
  QTest::newRow("taller than the page: shrunk") << QSize(1000, 1400) << QSize(500, 2800) << QRect(375, 0, 250, 1400);
  // 1000 * 1400 / 1500 = 933.33 and 1400 * 1400 / 1500 = 1306.67: to the nearest.
  QTest::newRow("shrunk, rounded") << QSize(1000, 1400) << QSize(1000, 1500) << QRect(33, 0, 933, 1400);
  // The margins 101/2 and 801/2 truncate to 50 and 400. Likewise the rounded row's left margin,
  // (1000-933)/2 = 33.5, becomes 33.
  QTest::newRow("odd margins truncate") << QSize(1001, 1401) << QSize(300, 200) << QRect(50, 400, 900, 600);
  // A picture or page with no area gives a null rectangle rather than a zero-sized placement.
  QTest::newRow("empty picture") << QSize(1000, 1400) << QSize(0, 200) << QRect();
  QTest::newRow("picture without height") << QSize(1000, 1400) << QSize(300, 0) << QRect();
  QTest::newRow("page without area") << QSize(0, 0) << QSize(300, 200) << QRect();
}

void TestPrinting::printRect() {
  QFETCH(QSize, page);
  QFETCH(QSize, image);
  QFETCH(QRect, expected);
  QCOMPARE(PrintRect(page, image), expected);
}

void TestPrinting::previewPrintRect_data() {
  // PreviewPrintRect takes the scale percentage from the preview's scale bar.
  QTest::addColumn<QSize>("page");
  QTest::addColumn<QSize>("image");
  QTest::addColumn<int>("scale");
  QTest::addColumn<QRect>("expected");
  QTest::newRow("scale 100 as printing") << QSize(1000, 1400) << QSize(300, 200) << 100 << QRect(50, 400, 900, 600);
  // The whole-multiple fit is made first and then scaled. At 50, 900 x 600 becomes 450 x 300,
  // centred at ((1000-450)/2, (1400-300)/2) = (275, 550).
  QTest::newRow("scale 50: k from the unscaled picture")
      << QSize(1000, 1400) << QSize(300, 200) << 50 << QRect(275, 550, 450, 300);
  QTest::newRow("shrunk at 100") << QSize(1000, 1400) << QSize(2000, 1000) << 100 << QRect(0, 450, 1000, 500);
  // The shrunk 1000 x 500 at 50 becomes 500 x 250, centred at (250, 575).
  QTest::newRow("shrunk at 50") << QSize(1000, 1400) << QSize(2000, 1000) << 50 << QRect(250, 575, 500, 250);
  // 3 x 33 = 99 wide: margins of 450 on both sides of a 1000 page give 100.
  QTest::newRow("equal margins may add a pixel") << QSize(1000, 1400) << QSize(300, 200) << 11
                                                  << QRect(450, 667, 100, 66);
  // An empty picture or page still gives a null rectangle at any scale.
  QTest::newRow("empty picture") << QSize(1000, 1400) << QSize(0, 0) << 50 << QRect();
  QTest::newRow("page without area") << QSize(1000, 0) << QSize(300, 200) << 50 << QRect();
}

void TestPrinting::previewPrintRect() {
  QFETCH(QSize, page);
  QFETCH(QSize, image);
  QFETCH(int, scale);
  QFETCH(QRect, expected);
  QCOMPARE(PreviewPrintRect(page, image, scale), expected);
}

void TestPrinting::previewLayout_data() {
  // The room for the page is the window less 9 pixels at each side and 33 + 25 + 28 pixels of
  // height. A 450 x 600 window gives 432 x 514, and a 600 x 450 window gives 582 x 364.
  QTest::addColumn<QSize>("window");
  QTest::addColumn<QSize>("page");
  QTest::addColumn<QSize>("image");
  QTest::addColumn<int>("scale");
  QTest::addColumn<QRect>("box");
  QTest::addColumn<QRect>("picture");
  // Room 432 x 514 below a 33-pixel panel, above 25-pixel buttons.
  QTest::newRow("portrait page") << QSize(450, 600) << QSize(1000, 1400) << QSize(300, 200) << 100
                                 << QRect(41, 42, 367, 514) << QRect(0, 134, 367, 246);
  // The picture rectangle is relative to the page box. At 40 the 367 x 246 picture becomes 147 x
  // 98, centred at ((367-147)/2, (514-98)/2) = (110, 208).
  QTest::newRow("portrait page at 40") << QSize(450, 600) << QSize(1000, 1400) << QSize(300, 200) << 40
                                       << QRect(41, 42, 367, 514) << QRect(110, 208, 147, 98);
  // The page fits by min(582/1400, 364/1000) to 510 x 364, with left 9 + (582-510)/2 = 45. The
  // picture fills that width as 510 x 340, with top (364-340)/2 = 12.
  QTest::newRow("landscape page") << QSize(600, 450) << QSize(1400, 1000) << QSize(300, 200) << 100
                                  << QRect(45, 42, 510, 364) << QRect(0, 12, 510, 340);
  // In 432 x 514 the landscape page is limited by width to 432 x 309, with top 42 + (514-309)/2 =
  // 144.
  QTest::newRow("landscape page, portrait window") << QSize(450, 600) << QSize(1400, 1000) << QSize(300, 200)
                                                   << 100 << QRect(9, 144, 432, 309) << QRect(0, 10, 432, 289);
  // A width of 18 leaves no room after the two 9-pixel sides, and a height of 86 leaves none after
  // 33 + 25 + 28. Either gives null rectangles for both box and picture.
  QTest::newRow("no room") << QSize(18, 600) << QSize(1000, 1400) << QSize(300, 200) << 100 << QRect() << QRect();
  QTest::newRow("no height") << QSize(450, 86) << QSize(1000, 1400) << QSize(300, 200) << 100 << QRect()
                             << QRect();
  QTest::newRow("page without area") << QSize(450, 600) << QSize(0, 1400) << QSize(300, 200) << 100 << QRect()
                                     << QRect();
  // Without a picture the page box is still laid out; only the picture rectangle is null.
  QTest::newRow("empty picture") << QSize(450, 600) << QSize(1000, 1400) << QSize(0, 0) << 100
                                 << QRect(41, 42, 367, 514) << QRect();
}

void TestPrinting::previewLayout() {
  QFETCH(QSize, window);
  QFETCH(QSize, page);
  QFETCH(QSize, image);
  QFETCH(int, scale);
  QFETCH(QRect, box);
  QFETCH(QRect, picture);
  // 33 and 25 are the heights of the top panel and the button row in the room comment above.
  const TPreviewLayout l = PreviewLayout(window, 33, 25, page, image, scale);
  QCOMPARE(l.PageBox, box);
  QCOMPARE(l.ImageRect, picture);
}

// ---- printed pages ------------------------------------------------------------------------

void TestPrinting::printedPlacement_data() {
  QTest::addColumn<QSize>("picture");
  QTest::addColumn<bool>("fromPreview");
  QTest::addColumn<int>("scale");
  QTest::addColumn<QRect>("expected");
  QTest::newRow("Print: 300 x 200 at k = 3") << QSize(300, 200) << false << 100 << QRect(50, 400, 900, 600);
  QTest::newRow("Print: 2000 x 1000 shrunk") << QSize(2000, 1000) << false << 100 << QRect(0, 450, 1000, 500);
  QTest::newRow("Preview: 300 x 200 at scale 50") << QSize(300, 200) << true << 50 << QRect(275, 550, 450, 300);
  QTest::newRow("Preview: 2000 x 1000 shrunk") << QSize(2000, 1000) << true << 100 << QRect(0, 450, 1000, 500);
}

void TestPrinting::printedPlacement() {
  QFETCH(QSize, picture);
  QFETCH(bool, fromPreview);
  QFETCH(int, scale);
  QFETCH(QRect, expected);
  TImageForm* f = Window(picture.width(), picture.height());
  QVERIFY(f);
  // The caption becomes the print job's document name, checked below.
  f->SetCaption(QStringLiteral("shot.png"));
  // ScriptedPrompts records every message shown to the user, so an empty Shown means printing
  // reported nothing.
  ScriptedPrompts prompts;
  prompts.Install();
  const QString pdf = FFix.FilePath(QStringLiteral("page.pdf"));
  // Removed first so that a file left by an earlier run cannot pass for this print.
  QFile::remove(pdf);

  if (fromPreview) {
    // The preview's Print shows no print dialog, so the file must already be set on the printer.
    PrintToPdf(pdf, QSize(1000, 1400));
    bool closed = false;
    SetDialogHandler([&](QDialog& d) {
      d.show();
      // The preview prints at the scale its scale bar holds when Print is clicked.
      Child<QScrollBar>(&d, "scaleTrack")->setValue(scale);
      QTest::mouseClick(Child<QPushButton>(&d, "OKBtn"), Qt::LeftButton);
      // A successful Print from the preview closes it, so the dialog must be hidden by now.
      closed = !d.isVisible();
      return d.result();
    });
    f->PrintPreviewMnuClick();
    QVERIFY(closed);
  } else {
    // The print dialog chooses the file, as a user printing to a file does.
    int asked = 0;
    // Stands in for the user choosing a file in the print dialog and pressing OK.
    SetPrintDialogHandler([&](QPrinter& p) {
      ++asked;
      p.setOutputFileName(pdf);
      return true;
    });
    f->printmnuClick();
    QCOMPARE(asked, 1);
  }
  QCOMPARE(prompts.Shown, QStringList());
  // At kDpi one printer pixel is one pixel of the rendered page, so the expected rectangles
  // compare with the rendering directly.
  QCOMPARE(QSize(Printer().width(), Printer().height()), QSize(1000, 1400));
  QCOMPARE(Printer().resolution(), kDpi);
  QCOMPARE(Printer().docName(), QStringLiteral("shot.png"));

  const QImage page = RenderPdf(pdf, FFix.FilePath(QStringLiteral("page")), kDpi);
  QVERIFY2(!page.isNull(), "the printed PDF could not be rendered");
  QCOMPARE(page.size(), QSize(1000, 1400));
  const QRect ink = ColorBox(page, kInk);
  // NearRect allows a small difference at the edges, which rasterising the PDF may produce.
  QVERIFY2(NearRect(ink, expected), qPrintable(RectText(ink) + QStringLiteral(" instead of ") + RectText(expected)));
  // The picture whole, on white paper.
  qsizetype inked = 0;
  // Every pixel of the bounding box must be the picture's colour, so a gap or a stray line inside
  // the picture fails.
  for (int y = ink.top(); y <= ink.bottom(); ++y)
    for (int x = ink.left(); x <= ink.right(); ++x) inked += IsInk(page.pixel(x, y));
  QCOMPARE(inked, qsizetype(ink.width()) * ink.height());
  // The OR sets the alpha byte, so only the colour of the top-left corner is compared.
  QCOMPARE(page.pixel(0, 0) | 0xFF000000, QColor(Qt::white).rgb());
}

void TestPrinting::copiesArePrinted() {
  // PDF output can't make copies itself: each copy is a page of its own.
  TImageForm* f = Window(300, 200);
  QVERIFY(f);
  const QString pdf = FFix.FilePath(QStringLiteral("copies.pdf"));
  SetPrintDialogHandler([&](QPrinter& p) {
    p.setOutputFileName(pdf);
    // The copy count is changed in the dialog, as a user would change it; init resets it before
    // the next test.
    p.setCopyCount(3);
    return true;
  });
  f->printmnuClick();
  QFile file(pdf);
  QVERIFY(file.open(QIODevice::ReadOnly));
  int pages = 0;
  // Counts page objects in the PDF. The [^s] after Page excludes the /Type /Pages node of the page
  // tree.
  auto it = QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]")).globalMatch(QString::fromLatin1(file.readAll()));
  while (it.hasNext()) {
    it.next();
    ++pages;
  }
  QCOMPARE(pages, 3);
}

// ---- the preview window ---------------------------------------------------------------------

void TestPrinting::previewShowsThePage_data() {
  QTest::addColumn<int>("orientation");
  QTest::addColumn<QSize>("window");
  QTest::addColumn<QRect>("box");
  QTest::addColumn<QRect>("picture");
  QTest::newRow("portrait") << int(QPageLayout::Portrait) << QSize(450, 600) << QRect(41, 42, 367, 514)
                            << QRect(0, 134, 367, 246);
  QTest::newRow("landscape") << int(QPageLayout::Landscape) << QSize(600, 450) << QRect(45, 42, 510, 364)
                             << QRect(0, 12, 510, 340);
}

void TestPrinting::previewShowsThePage() {
  QFETCH(int, orientation);
  QFETCH(QSize, window);
  QFETCH(QRect, box);
  QFETCH(QRect, picture);
  TImageForm* f = Window(300, 200);
  QVERIFY(f);
  f->SetCaption(QStringLiteral("shot.png"));
  // Landscape turns the 1000 x 1400 page into 1400 x 1000, which changes the box the preview lays
  // out.
  PrintToPdf(QString(), QSize(1000, 1400), QPageLayout::Orientation(orientation));
  QString caption;
  QSize size;
  QRect pb;
  QImage shown;
  SetDialogHandler([&](QDialog& d) {
    d.show();
    caption = d.windowTitle();
    size = d.size();
    QWidget* page = Child<QWidget>(&d, "PB");
    // A hidden page widget is recorded as a null rectangle, so it cannot match the expected box.
    pb = page->isHidden() ? QRect() : page->geometry();
    shown = page->grab().toImage();
    return int(QDialog::Rejected);
  });
  f->PrintPreviewMnuClick();
  // The preview's title is the picture's caption followed by Print Preview.
  QCOMPARE(caption, QStringLiteral("shot.png Print Preview"));
  QCOMPARE(size, window);
  QCOMPARE(pb, box);
  QCOMPARE(shown.size(), box.size());
  // The page's edge, white paper, the picture in its rectangle.
  const auto at = [&](int X, int Y) { return shown.pixel(X, Y) | 0xFF000000; };
  // The page box's corner pixels are black, which is the page's edge; inside it the paper is
  // white.
  QCOMPARE(at(0, 0), QColor(Qt::black).rgb());
  QCOMPARE(at(box.width() - 1, box.height() - 1), QColor(Qt::black).rgb());
  QCOMPARE(at(box.width() / 2, 1), QColor(Qt::white).rgb());
  QVERIFY(IsInk(at(picture.center().x(), picture.center().y())));
  QVERIFY(IsInk(at(picture.left() + 2, picture.top() + 2)));
  QVERIFY(IsInk(at(picture.right() - 2, picture.bottom() - 2)));
  // Three pixels above and below the picture must be white, so the picture does not spill out of
  // its rectangle.
  QCOMPARE(at(picture.center().x(), picture.top() - 3), QColor(Qt::white).rgb());
  QCOMPARE(at(picture.center().x(), picture.bottom() + 3), QColor(Qt::white).rgb());
}

void TestPrinting::setupFromPreviewReshapesThePage() {
  TImageForm* f = Window(300, 200);
  QVERIFY(f);
  QSize before, after;
  QRect boxBefore, boxAfter;
  bool setupShown = false;
  SetDialogHandler([&](QDialog& d) {
    d.show();
    // The page setup dialog opened from the preview goes through this same handler, so
    // qobject_cast tells the two dialogs apart.
    if (qobject_cast<TFPageSetup*>(&d)) {
      setupShown = true;
      // Clicking lano and then OK must leave the printer in landscape, as checked once the preview
      // has closed.
      QTest::mouseClick(Child<QLabel>(&d, "lano"), Qt::LeftButton);
      QTest::mouseClick(Child<QPushButton>(&d, "OKBtn"), Qt::LeftButton);
      return d.result();
    }
    before = d.size();
    boxBefore = Child<QWidget>(&d, "PB")->geometry();
    // The Setup click runs the page setup dialog nested inside this handler, and the preview is
    // measured again after it returns.
    QTest::mouseClick(Child<QPushButton>(&d, "Setup"), Qt::LeftButton);
    after = d.size();
    boxAfter = Child<QWidget>(&d, "PB")->geometry();
    return int(QDialog::Rejected);
  });
  f->PrintPreviewMnuClick();
  QVERIFY(setupShown);
  QCOMPARE(Printer().pageLayout().orientation(), QPageLayout::Landscape);
  QCOMPARE(before, QSize(450, 600));
  // The window keeps its size while the page box takes the landscape shape, matching the
  // landscape-page, portrait-window row of previewLayout.
  QCOMPARE(after, before);
  QCOMPARE(boxBefore, QRect(41, 42, 367, 514));
  QCOMPARE(boxAfter, QRect(9, 144, 432, 309));
}

void TestPrinting::scaleBarTakesTheSpareWidth_data() {
  QTest::addColumn<int>("width");
  QTest::newRow("opened") << 450;
  QTest::newRow("wider") << 800;
  QTest::newRow("maximised") << 1600;
}

void TestPrinting::scaleBarTakesTheSpareWidth() {
  // The label and Setup keep their natural widths; the scale bar fills the
  // strip between them.
  QFETCH(int, width);
  TImageForm* f = Window(300, 200);
  QVERIFY(f);
  QRect label, bar, setup;
  QSize labelHint, setupHint;
  int spacing = -1;
  SetDialogHandler([&](QDialog& d) {
    d.show();
    // The resize comes after show, so the layout is measured at the width under test.
    d.resize(width, 600);
    QWidget* strip = Child<QWidget>(&d, "TopPanel");
    spacing = strip->layout()->spacing();
    label = Child<QLabel>(&d, "Label1")->geometry();
    labelHint = Child<QLabel>(&d, "Label1")->sizeHint();
    bar = Child<QScrollBar>(&d, "scaleTrack")->geometry();
    setup = Child<QPushButton>(&d, "Setup")->geometry();
    setupHint = Child<QPushButton>(&d, "Setup")->sizeHint();
    return int(QDialog::Rejected);
  });
  f->PrintPreviewMnuClick();
  QCOMPARE(label.width(), labelHint.width());
  QCOMPARE(setup.width(), setupHint.width());
  // The strip keeps an 8-pixel margin at both ends.
  QCOMPARE(label.left(), 8);
  QCOMPARE(setup.right(), width - 1 - 8);
  // The bar starts one layout spacing after the label and ends one spacing before Setup, so it
  // takes all the remaining width.
  QCOMPARE(bar.left(), label.right() + 1 + spacing);
  QCOMPARE(bar.right() + 1 + spacing, setup.left());
}

// ---- failures ---------------------------------------------------------------------------------

void TestPrinting::emptyPictureIsRefused() {
  // The main window's first document window has no picture loaded, as commandsFollowThePicture
  // also shows.
  FFix.Main()->FormShow();
  TImageForm* f = TImageForm::DocumentWindows().constFirst();
  ScriptedPrompts prompts;
  prompts.Install();
  int dialogs = 0;
  SetPrintDialogHandler([&](QPrinter&) {
    ++dialogs;
    return true;
  });
  SetDialogHandler([&](QDialog&) {
    ++dialogs;
    return int(QDialog::Rejected);
  });
  f->printmnuClick();
  f->PrintPreviewMnuClick();
  // Both commands stop before any print dialog or preview is shown.
  QCOMPARE(dialogs, 0);
  // Each of the two commands reports R_NOTHINGTOPRINT once.
  QCOMPARE(prompts.Shown, QStringList({R_NOTHINGTOPRINT, R_NOTHINGTOPRINT}));
}

void TestPrinting::printSystemAnswers_data() {
  QTest::addColumn<int>("status");
  QTest::addColumn<bool>("taken");
  // Status codes 0x0000 to 0x00FF are the successful class of the Internet Printing Protocol;
  // every code from 0x0100 upward, and a negative one, is a failure.
  QTest::newRow("successful-ok") << 0x0000 << true;
  QTest::newRow("successful-ok-conflicting-attributes") << 0x0002 << true;
  QTest::newRow("successful-ok-ignored-subscriptions") << 0x0003 << true;
  QTest::newRow("successful-ok-events-complete") << 0x0007 << true;
  QTest::newRow("last of the successful class") << 0x00ff << true;
  QTest::newRow("first after it") << 0x0100 << false;
  QTest::newRow("client-error-not-found") << 0x0406 << false;
  QTest::newRow("server-error-not-accepting-jobs") << 0x0506 << false;
  QTest::newRow("the client library's own codes") << 0x1000 << false;
  QTest::newRow("no status") << -1 << false;
}

void TestPrinting::printSystemAnswers() {
  QFETCH(int, status);
  QTEST(IppStatusSuccessful(status), "taken");
}

void TestPrinting::jobThatCannotStartIsReported() {
  // No printer and no output file: the job can't start.
  TImageForm* f = Window(300, 200);
  QVERIFY(f);
  ScriptedPrompts prompts;
  prompts.Install();
  // The dialog is accepted without a file while init left the printer with none, so the job cannot
  // start.
  SetPrintDialogHandler([](QPrinter&) { return true; });
  f->printmnuClick();
  QCOMPARE(prompts.Shown, QStringList{R_PRINTNOTSTARTED});

  // The preview still shows the page, and stays open after the failed Print.
  bool openAfterPrint = false, pageShown = false;
  SetDialogHandler([&](QDialog& d) {
    d.show();
    pageShown = !Child<QWidget>(&d, "PB")->isHidden() && !Child<QWidget>(&d, "PB")->geometry().isEmpty();
    // This is the preview's Print; it fails here, and the preview must still be visible after it.
    QTest::mouseClick(Child<QPushButton>(&d, "OKBtn"), Qt::LeftButton);
    openAfterPrint = d.isVisible();
    // Cancel then closes the preview, so the handler returns the dialog's own result.
    QTest::mouseClick(Child<QPushButton>(&d, "CancelBtn"), Qt::LeftButton);
    return d.result();
  });
  f->PrintPreviewMnuClick();
  QVERIFY(pageShown);
  QVERIFY(openAfterPrint);
  // The preview's failed Print reports the same message a second time.
  QCOMPARE(prompts.Shown, QStringList({R_PRINTNOTSTARTED, R_PRINTNOTSTARTED}));
}

void TestPrinting::failedFileIsReportedAndOldKept_data() {
  QTest::addColumn<QString>("name");     // in the test's folder, or a full path
  QTest::addColumn<QByteArray>("old");   // the file already there (none: empty)
  QTest::addColumn<bool>("folder");      // a folder of that name is in the way
  QTest::addColumn<bool>("limited");     // a file size limit too small for the document
  QTest::addColumn<bool>("fromPreview");
  const QByteArray old("%PDF-1.4 the user's own document\n%%EOF\n");
  QTest::newRow("Print: document cut short, old file") << "old.pdf" << old << false << true << false;
  QTest::newRow("Preview: document cut short, old file") << "old.pdf" << old << false << true << true;
  QTest::newRow("Print: cut short, no file before") << "new.pdf" << QByteArray() << false << true << false;
  QTest::newRow("Print: a folder in the way") << "taken.pdf" << QByteArray() << true << false << false;
  QTest::newRow("Preview: a folder in the way") << "taken.pdf" << QByteArray() << true << false << true;
  QTest::newRow("Print: no such folder") << "no such folder/page.pdf" << QByteArray() << false << false << false;
  QTest::newRow("Print: a device") << "/dev/full" << QByteArray() << false << false << false;
}

void TestPrinting::failedFileIsReportedAndOldKept() {
  QFETCH(QString, name);
  QFETCH(QByteArray, old);
  QFETCH(bool, folder);
  QFETCH(bool, limited);
  QFETCH(bool, fromPreview);
  // Relative names are placed in the fixture's folder; absolute ones, such as the device, are used
  // as given.
  const QString target = QDir::isAbsolutePath(name) ? name : FFix.FilePath(name);
  const bool device = target.startsWith(QLatin1String("/dev/"));
  // A device path that does not exist on this system skips the row.
  if (device && !QFileInfo::exists(target)) QSKIP("no such device here");
  TImageForm* f = Window(300, 200);
  QVERIFY(f);
  ScriptedPrompts prompts;
  prompts.Install();
  if (!device) {
    // Clears anything left from an earlier run, whether a folder or a file, but never touches a
    // device.
    QDir(target).removeRecursively();
    QFile::remove(target);
  }
  if (folder) QVERIFY(QDir().mkpath(target));
  // The old contents are written first, so that they can be compared byte for byte after the
  // failed print.
  if (!old.isEmpty()) {
    QFile file(target);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(old), old.size());
  }

  bool openAfterPrint = false;
  {
    // Far less than any document: the page can't be written whole.
    std::optional<FileSizeLimit> limit;
    // The optional is destroyed at the end of this block, so the limit object exists only while
    // printing.
    if (limited) limit.emplace(200);
    if (fromPreview) {
      PrintToPdf(target, QSize(1000, 1400));
      SetDialogHandler([&](QDialog& d) {
        d.show();
        QTest::mouseClick(Child<QPushButton>(&d, "OKBtn"), Qt::LeftButton);
        openAfterPrint = d.isVisible();
        return int(QDialog::Rejected);
      });
      f->PrintPreviewMnuClick();
    } else {
      SetPrintDialogHandler([&](QPrinter& p) {
        p.setOutputFileName(target);
        return true;
      });
      f->printmnuClick();
    }
  }

  QCOMPARE(prompts.Shown.size(), 1);
  // A cut-short document reports R_PRINTINCOMPLETE, while any other failure reports
  // R_PRINTNOTSAVED with the target's path.
  const QString reason = limited ? R_PRINTINCOMPLETE : FormatMsg(R_PRINTNOTSAVED, target);
  QVERIFY2(prompts.Shown[0].startsWith(R_PRINTFAILED + u'\n' + reason), qPrintable(prompts.Shown[0]));
  // Apart from the size limit, the message must carry more text after the reason.
  if (!limited) QVERIFY2(prompts.Shown[0].size() > (R_PRINTFAILED + u'\n' + reason).size(), "no reason given");
  if (fromPreview) QVERIFY(openAfterPrint);
  // Whatever was there stays as it was.
  if (folder) QVERIFY(QFileInfo(target).isDir());
  if (!old.isEmpty()) {
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), old);
  } else if (!folder && !device) {
    QVERIFY(!QFileInfo::exists(target));
  }
  // No file matching *.saving-* may be left in the folder after the failure.
  QVERIFY(QDir(FFix.Folder()).entryList({QStringLiteral("*.saving-*")}, QDir::AllEntries | QDir::Hidden).isEmpty());
}

void TestPrinting::cancelPrintsNothing_data() {
  QTest::addColumn<QString>("how");
  QTest::newRow("Print dialog cancelled") << "dialog";
  QTest::newRow("preview's Cancel") << "Cancel";
  QTest::newRow("preview closed") << "close";
  QTest::newRow("preview's Escape") << "Escape";
}

void TestPrinting::cancelPrintsNothing() {
  QFETCH(QString, how);
  TImageForm* f = Window(300, 200);
  QVERIFY(f);
  ScriptedPrompts prompts;
  prompts.Install();
  const QString set = FFix.FilePath(QStringLiteral("set.pdf"));
  const QString chosen = FFix.FilePath(QStringLiteral("chosen.pdf"));
  QFile::remove(set);
  QFile::remove(chosen);
  PrintToPdf(set, QSize(1000, 1400));
  // closed starts true because the print dialog path has no preview that could stay open.
  bool shown = false, closed = true;
  if (how == QLatin1String("dialog")) {
    // A file chosen, then the dialog cancelled.
    SetPrintDialogHandler([&](QPrinter& p) {
      shown = true;
      // A file chosen in a cancelled dialog must neither be written nor replace the printer's own
      // file.
      p.setOutputFileName(chosen);
      return false;
    });
    f->printmnuClick();
  } else {
    SetDialogHandler([&](QDialog& d) {
      shown = true;
      d.show();
      if (how == QLatin1String("Cancel"))
        QTest::mouseClick(Child<QPushButton>(&d, "CancelBtn"), Qt::LeftButton);
      else if (how == QLatin1String("close"))
        d.close();
      else
        QTest::keyClick(&d, Qt::Key_Escape);
      closed = !d.isVisible();
      return d.result();
    });
    f->PrintPreviewMnuClick();
  }
  QVERIFY(shown);
  QVERIFY(closed);
  QCOMPARE(prompts.Shown, QStringList());
  // Neither the printer's own file nor the chosen file may be written.
  QVERIFY(!QFileInfo::exists(set));
  QVERIFY(!QFileInfo::exists(chosen));
  // The printer keeps the file it had for the next print.
  QCOMPARE(Printer().outputFileName(), set);
}

void TestPrinting::dialogFileServesOnePrint() {
  if (!QPrinterInfo::availablePrinterNames().isEmpty())
    QSKIP("a printer is installed: the preview's Print would reach it");
  TImageForm* f = Window(300, 200);
  QVERIFY(f);
  ScriptedPrompts prompts;
  prompts.Install();
  const QString pdf = FFix.FilePath(QStringLiteral("chosen.pdf"));
  SetPrintDialogHandler([&](QPrinter& p) {
    p.setOutputFileName(pdf);
    return true;
  });
  f->printmnuClick();
  QFile file(pdf);
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QByteArray printed = file.readAll();
  file.close();
  QVERIFY(printed.startsWith("%PDF"));
  // After the print the printer has no output file, so the dialog's choice served that one print
  // only.
  QCOMPARE(Printer().outputFileName(), QString());

  // The preview's Print shows no dialog: it must not write that file again.
  SetDialogHandler([&](QDialog& d) {
    QTest::mouseClick(Child<QPushButton>(&d, "OKBtn"), Qt::LeftButton);
    return d.result();
  });
  f->PrintPreviewMnuClick();
  // With no file left on the printer, the preview's Print cannot start and reports so. The file
  // written earlier must be unchanged.
  QCOMPARE(prompts.Shown, QStringList{R_PRINTNOTSTARTED});
  QVERIFY(file.open(QIODevice::ReadOnly));
  QCOMPARE(file.readAll(), printed);
}

void TestPrinting::commandsFollowThePicture() {
  FFix.Main()->FormShow();
  TImageForm* f = TImageForm::DocumentWindows().constFirst();
  // Menu states are refreshed before each read, so they reflect the picture as it is now.
  const auto enabled = [f](const char* Name) {
    f->RefreshMenuStates();
    return f->findChild<QAction*>(QLatin1String(Name))->isEnabled();
  };
  QVERIFY(!enabled("printmnu"));
  QVERIFY(!enabled("PrintPreviewMnu"));
  // Page setup is available without a picture, while print and preview are not.
  QVERIFY(enabled("PageSetupMnu"));
  f->Image()->SetPicture(SolidImage(30, 20, kInk));
  // Setting both the picture and the loaded flag is what enables print and preview here.
  f->Image()->SetLoaded(true);
  QVERIFY(enabled("printmnu"));
  QVERIFY(enabled("PrintPreviewMnu"));
}

// QTEST_MAIN provides main, creating the application object and running every test slot.
QTEST_MAIN(TestPrinting)
#include "test_printing.moc"
