/*
 * Tests the measurement report: the CSV and HTML rows built from measurement records scaled by a
 * conversion factor, and the whole export through ExportMeasurements to a replaced or appended
 * file, or to a given stream. init gives every test a fresh 40×30 picture with conversion 2, so
 * lengths and positions double and areas grow fourfold. It also sets up a temporary folder for
 * reports and a private temporary path for the PNG that an HTML report writes. cleanup deletes the
 * files listed in TempFiles and empties the list, so each test starts with none.
 */
#include "exporter.h"
#include "kvoimage.h"
#include "messages.h"
#include "testsupport.h"

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>
#include <clocale>

namespace {

// Only kind, the two measures and options are set; every other field keeps its default.
Tmeasurement Rec(int kind, long double measure, long double measure2 = 0, int options = 0) {
  Tmeasurement m;
  m.kind = kind;
  m.measure = measure;
  m.measure2 = measure2;
  m.options = options;
  return m;
}

// One measurement of every stored kind, with a hidden one and a polygon
// standing between two lines; the rows it gives with Conversion 2.
std::vector<Tmeasurement> EveryKind() {
  std::vector<Tmeasurement> l;
  l.push_back(Rec(mkLine, 10));
  // With options 1 the area column is filled: perimeter 10·2 = 20, area 6·2·2 = 24. The last
  // polygon, with options 0, gives its length 5·2 = 10 and no area.
  l.push_back(Rec(mkPolygon, 10, 6, 1));
  Tmeasurement hidden = Rec(mkLine, 2.5);
  hidden.show = false;
  l.push_back(hidden);
  l.push_back(Rec(mkAngle, 45));
  // Two decimals, as the expected rows show: length 48.4422·2 = 96.8844 gives 96.88, area
  // 181.427·4 = 725.708 gives 725.71. The angle 30 is unscaled and the centre (20, 25) doubles to
  // 40, 50.
  Tmeasurement e = Rec(mkEllipse, 48.4422L, 181.427L);
  e.angle = 30;
  e.center = QPoint(20, 25);
  l.push_back(e);
  // The free form with options 0 reports only its length, 14.5; the one with options 1 adds its
  // area, 1.5·4 = 6.
  l.push_back(Rec(mkFreeForm, 7.25L, 3, 0));
  l.push_back(Rec(mkFreeForm, 3, 1.5L, 1));
  // 47.124·2 = 94.248 gives 94.25, 235.619·4 = 942.476 gives 942.48, and the centre (10, -10)
  // becomes 20, -20.
  Tmeasurement a = Rec(mkArc, 47.124L, 235.619L);
  a.angle = 270;
  a.center = QPoint(10, -10);
  l.push_back(a);
  // A magic-wand record has no length column: area 207.5·4 = 830, with x1, y1 doubled to 120, 44
  // in the centre columns.
  Tmeasurement w = Rec(mkMagicWand, 207.5L);
  w.x1 = 60;
  w.y1 = 22;
  l.push_back(w);
  Tmeasurement c = Rec(mkCounter, 0);
  c.x1 = 10;
  c.y1 = 20;
  l.push_back(c);
  // Brush records are reported as Selection: area 3·4 = 12 at position 2, 4.
  Tmeasurement b = Rec(mkBrush, 3);
  b.x1 = 1;
  b.y1 = 2;
  l.push_back(b);
  l.push_back(Rec(mkPolygon, 5, 9, 0));
  return l;
}

// Each kind name is numbered on its own, and trailing empty cells are dropped, so a line row has
// just two cells.
const QStringList EveryKindCsvRows{
    "Line 1,20",
    "Polygon 1,20,24",
    "Line 2,5",
    "Angle 1,,,45",
    "Ellipse 1,96.88,725.71,30,40,50",
    "Free Form 1,14.5",
    "Free Form 2,6,6",
    "Arc 1,94.25,942.48,270,20,-20",
    "M.Wand 1,,830,,120,44",
    "Counter 1,,,,20,40",
    "Selection 1,,12,,2,4",
    "Polygon 2,10",
};

// The lines of a report as text.
QStringList Lines(const QByteArray& bytes) {
  // The report bytes are split into lines first, then each line is decoded as UTF-8.
  QStringList l;
  for (const QByteArray& b : SplitReportLines(bytes)) l << QString::fromUtf8(b);
  return l;
}

}  // namespace

class TestExport : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();

  void csvRowsOfEveryKind();
  void scaling_data();
  void scaling();
  void csvCells_data();
  void csvCells();
  void preambles();
  void numbersIgnoreLocale();
  void imageLine_data();
  void imageLine();
  void lineSplitting();

  void csvReplacesFile();
  void csvAppendsToFile();
  void emptyListWritesNothing();
  void failedWriteKeepsOldFile();
  void recordsOfNoKindGiveNoRow_data();
  void recordsOfNoKindGiveNoRow();
  void formatByExtension_data();
  void formatByExtension();
  void htmlReportEscapesImageName();
  void toStreamWritesRowsOnly();

 private:
  std::unique_ptr<TKvoImage> img;
  std::unique_ptr<QTemporaryDir> dir;
  std::unique_ptr<PrivateTempPath> tmp;  // where HTML reports put their picture
  QString Path(const QString& n) const { return dir->filePath(n); }
  void Fill(const std::vector<Tmeasurement>& l) {
    for (const Tmeasurement& m : l) img->AddMeasurement(m);
  }
};

void TestExport::init() {
  // The preferences are reset so that a Decimals value set by one scaling row does not reach later
  // tests.
  ImagePrefs = TImagePrefs();
  img = std::make_unique<TKvoImage>();
  img->SetPicture(SolidImage(40, 30));
  img->SetConversion(2);
  dir = std::make_unique<QTemporaryDir>();
  QVERIFY(dir->isValid());
  tmp = std::make_unique<PrivateTempPath>();
  QVERIFY(tmp->IsValid());
}

void TestExport::cleanup() {
  // The image goes first; then the PNG files listed by HTML export are removed, so tmp's folder is
  // emptied before tmp is released.
  img.reset();
  for (const QString& f : TempFiles) QFile::remove(f);
  TempFiles.clear();
  tmp.reset();
  dir.reset();
}

void TestExport::csvRowsOfEveryKind() {
  QCOMPARE(CsvRows(EveryKind(), 2), EveryKindCsvRows);
  // HtmlRows gives three strings per record: the opening, the cells joined by centred separators,
  // and the closing. Unlike the CSV rows, empty trailing cells are kept, so there are always six
  // cells. Index 3*8+1 is the middle string of the ninth record, the magic wand.
  const QStringList html = HtmlRows(EveryKind(), 2);
  QCOMPARE(html.size(), 3 * EveryKindCsvRows.size());
  QCOMPARE(html[0], "<tr><td>");
  QCOMPARE(html[1], "Line 1</td><td class=center>20</td><td class=center></td><td class=center>"
                    "</td><td class=center></td><td class=center>");
  QCOMPARE(html[2], "</td></tr>");
  QCOMPARE(html[3 * 8 + 1], "M.Wand 1</td><td class=center></td><td class=center>830</td><td class=center>"
                            "</td><td class=center>120</td><td class=center>44");
}

void TestExport::scaling_data() {
  QTest::addColumn<int>("kind");
  QTest::addColumn<double>("measure");
  QTest::addColumn<double>("measure2");
  QTest::addColumn<double>("conversion");
  QTest::addColumn<int>("decimals");
  QTest::addColumn<QString>("row");
  // Counter position (10, 20)·0.5 = 5, 10; an angle ignores the factor; an open polygon drops its
  // area; 2/3 at three decimals gives 0.667. The wand's centre is (10, 20)·0.3 = 3, 6.
  QTest::newRow("counter halves") << int(mkCounter) << 0.0 << 0.0 << 0.5 << 2 << "Counter 1,,,,5,10";
  QTest::newRow("angle unscaled") << int(mkAngle) << 45.0 << 0.0 << 0.0254 << 2 << "Angle 1,,,45";
  QTest::newRow("open polygon") << int(mkPolygon) << 10.0 << 6.0 << 2.0 << 2 << "Polygon 1,20";
  QTest::newRow("rounding") << int(mkLine) << 1.0 << 0.0 << 2.0 / 3.0 << 3 << "Line 1,0.667";
  // The area is scaled in two steps, (v * C) * C, not v * (C * C).
  // (v * C * C would give ...993 here.)
  QTest::newRow("area two steps") << int(mkMagicWand) << 975096.0 << 0.0 << 0.3 << 12
                                  << "M.Wand 1,,87758.639999999994,,3,6";
}

void TestExport::scaling() {
  QFETCH(int, kind);
  QFETCH(double, measure);
  QFETCH(double, measure2);
  QFETCH(double, conversion);
  QFETCH(int, decimals);
  QFETCH(QString, row);
  ImagePrefs.Decimals = decimals;
  Tmeasurement m = Rec(kind, measure, measure2);
  m.x1 = 10;
  m.y1 = 20;
  QCOMPARE(CsvRows({m}, conversion), QStringList{row});
}

void TestExport::csvCells_data() {
  QTest::addColumn<QStringList>("cells");
  QTest::addColumn<QString>("line");
  // A cell holding a comma, a quote, CR or LF is quoted, with inner quotes doubled. Trailing empty
  // cells are dropped, so six empty cells give an empty line.
  QTest::newRow("trailing empties dropped") << QStringList{"a", "", "b", "", "", ""} << "a,,b";
  QTest::newRow("all empty") << QStringList{"", "", "", "", "", ""} << "";
  QTest::newRow("comma quoted") << QStringList{"x,y", "1"} << "\"x,y\",1";
  QTest::newRow("quote doubled") << QStringList{"say \"hi\""} << "\"say \"\"hi\"\"\"";
  QTest::newRow("line break quoted") << QStringList{"a\nb", "c\rd"} << "\"a\nb\",\"c\rd\"";
}

void TestExport::csvCells() {
  QFETCH(QStringList, cells);
  QFETCH(QString, line);
  QCOMPARE(CsvRowLine(cells), line);
}

void TestExport::preambles() {
  const QDateTime t(QDate(2026, 3, 5), QTime(9, 5, 7));
  // Day and month have no leading zero and the year has two digits; two spaces separate the
  // zero-padded time.
  QCOMPARE(ReportDateTime(t), "5-3-26  09:05:07");
  QCOMPARE(ReportDateTime(QDateTime(QDate(2031, 12, 24), QTime(23, 59, 0))), "24-12-31  23:59:00");
  QCOMPARE(ConversionText(1), "1.00000000");
  QCOMPARE(ConversionText(0.0254L), "0.02540000");
  // The path is quoted because it contains a comma. The conversion factor always has eight
  // decimals, and an empty line stands before the header.
  QCOMPARE(CsvPreamble("/pics/a,b.png", 0.0254L, t),
           (QStringList{"\"/pics/a,b.png\"", "Conversion Factor: 0.02540000", "5-3-26  09:05:07", "",
                        "Name,Length/Perimeter,Area,Angle,Center X, Center Y"}));
  const QStringList html = HtmlPreamble("/p/<b>&.png", 1, t);
  // The HTML heading escapes <, > and & in the path.
  QCOMPARE(html, (QStringList{"<html>", R_HEADER1, "<body>", "<h2>/p/&lt;b&gt;&amp;.png</h2>",
                              "<p>Conversion Factor: 1.00000000</p>", "<p>5-3-26  09:05:07</p>",
                              "<table border=1 cellpadding=\"6\">", R_HTML_HEADER}));
}

// The application takes LC_NUMERIC from the environment; a comma locale must
// not reach the report's numbers. Runs where such a locale is installed.
void TestExport::numbersIgnoreLocale() {
  // The string returned by setlocale may be overwritten by later calls, so it is copied into a
  // QByteArray. The scope guard restores the locale on every exit, including QSKIP and a failed
  // comparison.
  const QByteArray before = std::setlocale(LC_NUMERIC, nullptr);
  const auto restore = qScopeGuard([&] { std::setlocale(LC_NUMERIC, before.constData()); });
  bool comma = false;
  // The first locale that installs and really uses a comma as its decimal point is kept.
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8"}) {
    if (std::setlocale(LC_NUMERIC, name) && QByteArray(std::localeconv()->decimal_point) == ",") {
      comma = true;
      break;
    }
  }
  if (!comma) QSKIP("no locale with a decimal comma is installed");
  QCOMPARE(ConversionText(0.0254L), "0.02540000");
  // With the comma locale active, 6.25·2 still prints as 12.5.
  QCOMPARE(CsvRows({Rec(mkLine, 6.25L), Rec(mkCounter, 0)}, 2), (QStringList{"Line 1,12.5", "Counter 1,,,,0,0"}));
}

void TestExport::imageLine_data() {
  QTest::addColumn<QString>("png");
  QTest::addColumn<int>("picture");
  QTest::addColumn<int>("screen");
  QTest::addColumn<QString>("line");
  // A picture wider than the screen minus 100 is capped at width=1340 for a 1440-pixel screen.
  // Exactly 1340 wide gets no width attribute, and a screen width of 0 sets no cap.
  QTest::newRow("too wide") << "/tmp/12.png" << 2000 << 1440 << "<p><img src=\"file:///tmp/12.png\" width=1340></p>";
  QTest::newRow("fits") << "/tmp/12.png" << 800 << 1440 << "<p><img src=\"file:///tmp/12.png\"></p>";
  QTest::newRow("exactly fits") << "/tmp/1.png" << 1340 << 1440 << "<p><img src=\"file:///tmp/1.png\"></p>";
  QTest::newRow("no screen") << "/tmp/1.png" << 5000 << 0 << "<p><img src=\"file:///tmp/1.png\"></p>";
  // In the URL, the space, quote, < and # are percent-encoded; the & stays in the URL and is
  // escaped as &amp; for HTML.
  QTest::newRow("encoded") << "/tmp/a b\"<&#.png" << 10 << 1440
                           << "<p><img src=\"file:///tmp/a%20b%22%3C&amp;%23.png\"></p>";
}

void TestExport::imageLine() {
  QFETCH(QString, png);
  QFETCH(int, picture);
  QFETCH(int, screen);
  QFETCH(QString, line);
  QCOMPARE(HtmlImageLine(png, picture, screen), line);
}

void TestExport::lineSplitting() {
  // CRLF, lone CR and LF all end a line. A final terminator adds no empty last line, but empty
  // lines in the middle are kept.
  QCOMPARE(Lines("a\r\nb\rc\nd"), (QStringList{"a", "b", "c", "d"}));
  QCOMPARE(Lines("a\n\nb\n"), (QStringList{"a", "", "b"}));
  QCOMPARE(SplitReportLines(""), QList<QByteArray>{});
  // Bytes that are not valid UTF-8 pass through unchanged.
  QCOMPARE(SplitReportLines("caf\xe9\n"), QList<QByteArray>{"caf\xe9"});
  // Joining ends every line, including the last, with LF.
  QCOMPARE(JoinReportLines({"a", "", "\xc3\xa9"}), QByteArray("a\n\n\xc3\xa9\n"));
}

void TestExport::csvReplacesFile() {
  const QString f = Path("out.csv");
  QVERIFY(WriteAll(f, "old line\n"));
  Fill(EveryKind());
  img->SetFileName("/pics/sample.png");
  QVERIFY(img->ExportMeasurements(f, false, false));
  const QByteArray bytes = ReadAll(f);
  QVERIFY(bytes.endsWith('\n'));
  const QStringList lines = Lines(bytes);
  // The report is five preamble lines (name, factor, date, empty line, header) plus one row per
  // record, and nothing of the old content remains.
  QCOMPARE(lines.size(), 5 + EveryKindCsvRows.size());
  QCOMPARE(lines[0], "/pics/sample.png");
  QCOMPARE(lines[1], "Conversion Factor: 2.00000000");
  // The date comes from the current time, so only its shape is checked.
  QVERIFY2(QRegularExpression("^\\d{1,2}-\\d{1,2}-\\d\\d  \\d\\d:\\d\\d:\\d\\d$").match(lines[2]).hasMatch(),
           qPrintable(lines[2]));
  QCOMPARE(lines[3], "");
  QCOMPARE(lines[4], R_CSV_HEADER);
  QCOMPARE(lines.mid(5), EveryKindCsvRows);
}

void TestExport::csvAppendsToFile() {
  const QString f = Path("out.csv");
  // not UTF-8: the old lines keep their bytes
  QVERIFY(WriteAll(f, "caf\xe9,1\r\nsecond"));
  img->AddMeasurement(Rec(mkLine, 6));
  QVERIFY(img->ExportMeasurements(f, true, false));
  QVERIFY(img->ExportMeasurements(f, true, false));
  // The old bytes are kept as they were, 0xE9 included; the CRLF becomes LF, and an empty line
  // separates the old lines from the report.
  QVERIFY(ReadAll(f).startsWith("caf\xe9,1\nsecond\n\n"));
  const QStringList lines = Lines(ReadAll(f));
  // old lines, an empty line, then the whole report with preamble and header, twice
  QCOMPARE(lines.size(), 2 + 2 * (1 + 5 + 1));
  QCOMPARE(lines.mid(1, 2), (QStringList{"second", ""}));
  QCOMPARE(lines[3], "");  // pasted picture: no file name
  QCOMPARE(lines[7], R_CSV_HEADER);
  QCOMPARE(lines[8], "Line 1,12");
  QCOMPARE(lines[9], "");
  QCOMPARE(lines[14], R_CSV_HEADER);
  QCOMPARE(lines[15], "Line 1,12");
  // appending to a file that does not exist yet just writes the report
  const QString g = Path("new.csv");
  QVERIFY(img->ExportMeasurements(g, true, false));
  // Five preamble lines plus one row, with no leading empty line.
  QCOMPARE(SplitReportLines(ReadAll(g)).size(), 6);
}

void TestExport::emptyListWritesNothing() {
  const QString f = Path("out.csv");
  QVERIFY(WriteAll(f, "keep\n"));
  // With no records the export fails in both modes and leaves the existing file untouched; an HTML
  // export creates no file and lists no PNG.
  QVERIFY(!img->ExportMeasurements(f, false, false));
  QVERIFY(!img->ExportMeasurements(f, true, false));
  QCOMPARE(ReadAll(f), QByteArray("keep\n"));
  QVERIFY(!img->ExportMeasurements(Path("none.html"), false, false));
  QVERIFY(!QFile::exists(Path("none.html")));
  QVERIFY(TempFiles.isEmpty());
}

void TestExport::failedWriteKeepsOldFile() {
  img->AddMeasurement(Rec(mkLine, 6));
  // The folder named in the path does not exist, so the export fails.
  QVERIFY(!img->ExportMeasurements(Path("missing/out.csv"), false, false));
  // A directory where the file should be: it can neither be read nor replaced.
  QVERIFY(QDir(dir->path()).mkdir("taken.csv"));
  QVERIFY(!img->ExportMeasurements(Path("taken.csv"), true, false));
  QVERIFY(!img->ExportMeasurements(Path("taken.csv"), false, false));
  QVERIFY(QFileInfo(Path("taken.csv")).isDir());
}

void TestExport::recordsOfNoKindGiveNoRow_data() {
  QTest::addColumn<int>("kind");
  QTest::newRow("0") << 0;
  QTest::newRow("selection tool") << int(mkSelect);
  QTest::newRow("pan tool") << int(mkPan);
  QTest::newRow("42") << 42;
  QTest::newRow("-1") << -1;
}

void TestExport::recordsOfNoKindGiveNoRow() {
  // A record of no known kind (kept from a damaged file) has nothing to
  // report: no empty line among the rows, and the others keep their numbers.
  QFETCH(int, kind);
  Tmeasurement counter = Rec(mkCounter, 0);
  counter.x1 = 10;
  counter.y1 = 20;
  const std::vector<Tmeasurement> list{Rec(mkLine, 10), Rec(kind, 5), Rec(kind, 6), Rec(mkLine, 3), counter};
  const QStringList expected{"Line 1,20", "Line 2,6", "Counter 1,,,,20,40"};
  QCOMPARE(CsvRows(list, 2), expected);
  QCOMPARE(HtmlRows(list, 2).size(), 3 * expected.size());
  Fill(list);
  const QString f = Path("out.csv");
  QVERIFY(img->ExportMeasurements(f, false, false));
  // The full export gives the same rows after its five preamble lines.
  QCOMPARE(Lines(ReadAll(f)).mid(5), expected);
}

void TestExport::formatByExtension_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("csv");
  QTest::newRow("upper case") << "report.CSV" << true;
  QTest::newRow("mixed case") << "report.Csv" << true;
  QTest::newRow("txt") << "report.txt" << false;
  QTest::newRow("html") << "report.html" << false;
  QTest::newRow("none") << "report" << false;
}

void TestExport::formatByExtension() {
  QFETCH(QString, name);
  QFETCH(bool, csv);
  img->AddMeasurement(Rec(mkLine, 6));
  QVERIFY(img->ExportMeasurements(Path(name), false, false));
  // Only a .csv extension, in any case, gives CSV; any other extension, or none, gives HTML.
  QCOMPARE(ReadAll(Path(name)).startsWith("<html>"), !csv);
}

void TestExport::htmlReportEscapesImageName() {
  img->SetPicture(SolidImage(40, 30, 0xFF336699));
  Fill(EveryKind());
  img->SetFileName("/pics/<script>alert(1)</script>&.png");
  const QString f = Path("report.html");
  QVERIFY(img->ExportMeasurements(f, false, false));
  const QString text = QString::fromUtf8(ReadAll(f));
  QVERIFY(!text.contains("<script>"));
  const QStringList lines = Lines(text.toUtf8());
  QCOMPARE(lines[3], "<h2>/pics/&lt;script&gt;alert(1)&lt;/script&gt;&amp;.png</h2>");
  QCOMPARE(lines[7], R_HTML_HEADER);
  const int rows = 3 * static_cast<int>(EveryKindCsvRows.size());
  // Eight preamble lines, three per row, then the table's end, the image line and the closing
  // line.
  QCOMPARE(lines.size(), 8 + rows + 3);
  QCOMPARE(lines[8 + rows], "</table>");
  QCOMPARE(lines.last(), "</body></html>");
  // the picture is a PNG file listed for deletion at exit, named by a file URL
  QCOMPARE(TempFiles.size(), 1);
  const QString png = TempFiles[0];
  // The PNG is written under the private temporary path and is a readable 40×30 copy of the
  // picture.
  QCOMPARE(QFileInfo(png).absolutePath(), tmp->Path());
  QCOMPARE(lines[8 + rows + 1],
           "<p><img src=\"" + QString::fromLatin1(QUrl::fromLocalFile(png).toEncoded()) + "\"></p>");
  QImage shot(png, "PNG");
  QVERIFY(!shot.isNull());
  QCOMPARE(shot.size(), QSize(40, 30));
}

void TestExport::toStreamWritesRowsOnly() {
  img->AddMeasurement(Rec(mkLine, 6));
  img->AddMeasurement(Rec(mkAngle, 90));
  // Append with a file name that cannot be read: no file is touched.
  QBuffer csv;
  csv.open(QIODevice::WriteOnly);
  csv.write("before\n");
  QVERIFY(img->ExportMeasurements(Path("missing/x.csv"), true, true, &csv));
  QCOMPARE(csv.data(), QByteArray("before\nLine 1,12\nAngle 1,,,90\n"));

  QBuffer html;
  html.open(QIODevice::WriteOnly);
  QVERIFY(img->ExportMeasurements(Path("missing/x.html"), true, true, &html));
  const QStringList lines = Lines(html.data());
  // The HTML stream gets six row strings, the table's end, an image line and the closing line.
  QCOMPARE(lines.size(), 6 + 3);
  QCOMPARE(lines[0], "<tr><td>");
  QCOMPARE(lines[6], "</table>");
  QVERIFY(lines[7].startsWith("<p><img src=\"file:///"));
  QCOMPARE(lines[8], "</body></html>");
  QVERIFY(!QFile::exists(Path("missing")));
}

QTEST_MAIN(TestExport)
#include "test_export.moc"
