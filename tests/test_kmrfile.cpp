#include "brushfile.h"
#include "floattext.h"
#include "kmrfile.h"
#include "kvoimage.h"
#include "messager.h"
#include "messages.h"
#include "tempfile.h"
#include "testsupport.h"

#include <QImageReader>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <limits>
#include <unistd.h>

namespace {

Tmeasurement Rec(int kind, TColor color, int linewidth) {
  Tmeasurement m;
  m.kind = kind;
  m.color = color;
  m.linewidth = linewidth;
  return m;
}

// A line, an angle, a closed polygon, an ellipse, an arc, a counter and a
// wand whose mask sits in slot 3.
std::vector<Tmeasurement> GoldenList() {
  std::vector<Tmeasurement> l;
  Tmeasurement line = Rec(mkLine, 0x0000FF, 2);
  line.x1 = 10, line.y1 = 20, line.x2 = 110, line.y2 = 20, line.measure = 100;
  l.push_back(line);

  Tmeasurement angle = Rec(mkAngle, 0xFF0000, 1);
  angle.x2 = 10, angle.x3 = 10, angle.y3 = 10, angle.measure = 90;
  l.push_back(angle);

  Tmeasurement pol = Rec(mkPolygon, 0x123456, 3);
  pol.data = QStringLiteral("#0@0#10@0#10@10");
  pol.measure = 34.14213562373095L, pol.measure2 = 50, pol.options = 1;
  l.push_back(pol);

  Tmeasurement eli = Rec(mkEllipse, 0x000000, 1);
  eli.x2 = 20, eli.y2 = 10, eli.center = QPoint(10, 5);
  eli.measure = 48.44224110273838L, eli.measure2 = 157.07963267948966L, eli.rotation = 1.5e-5L;
  l.push_back(eli);

  Tmeasurement arc = Rec(mkArc, 0x008000, 1);
  arc.x1 = 0, arc.y1 = 10, arc.x2 = 10, arc.y2 = 0, arc.x3 = 20, arc.y3 = 10;
  arc.center = QPoint(10, 10), arc.radius = 10, arc.angle = 180, arc.show = false;
  arc.measure = 31.41592653589793L, arc.measure2 = 157.07963267948966L;
  l.push_back(arc);

  Tmeasurement counter = Rec(mkCounter, 0x00FF00, 1);
  counter.x1 = 5, counter.y1 = -6, counter.x2 = 2;
  l.push_back(counter);

  Tmeasurement wand = Rec(mkMagicWand, 0x00FFFF, 128);
  wand.x1 = 3, wand.y1 = 4, wand.x2 = 30, wand.y2 = 3, wand.measure = 1234, wand.options = 1;
  l.push_back(wand);
  return l;
}

QByteArray Section(int i, const char* body) { return "\n[MS" + QByteArray::number(i) + "]\n" + body; }

const QByteArray kGoldenText =
    QByteArray("[Main]\nconversion=0.25\n") +
    Section(0,
            "x1=10\ny1=20\nx2=110\ny2=20\nx3=0\ny3=0\ncolor=clRed\nlinewidth=2\nkind=1\nshow=1\n"
            "measure=100\nmeasure2=0\nradius=0\ncenterX=0\ncenterY=0\nangle=0\ndata=\noptions=0\nrotation=0\n") +
    Section(1,
            "x1=0\ny1=0\nx2=10\ny2=0\nx3=10\ny3=10\ncolor=clBlue\nlinewidth=1\nkind=2\nshow=1\n"
            "measure=90\nmeasure2=0\nradius=0\ncenterX=0\ncenterY=0\nangle=0\ndata=\noptions=0\nrotation=0\n") +
    Section(2,
            "x1=0\ny1=0\nx2=0\ny2=0\nx3=0\ny3=0\ncolor=$00123456\nlinewidth=3\nkind=3\nshow=1\n"
            "measure=34.142135623731\nmeasure2=50\nradius=0\ncenterX=0\ncenterY=0\nangle=0\n"
            "data=#0@0#10@0#10@10\noptions=1\nrotation=0\n") +
    Section(3,
            "x1=0\ny1=0\nx2=20\ny2=10\nx3=0\ny3=0\ncolor=clBlack\nlinewidth=1\nkind=6\nshow=1\n"
            "measure=48.4422411027384\nmeasure2=157.07963267949\nradius=0\ncenterX=10\ncenterY=5\nangle=0\n"
            "data=\noptions=0\nrotation=1.5E-5\n") +
    Section(4,
            "x1=0\ny1=10\nx2=10\ny2=0\nx3=20\ny3=10\ncolor=clGreen\nlinewidth=1\nkind=8\nshow=0\n"
            "measure=31.4159265358979\nmeasure2=157.07963267949\nradius=10\ncenterX=10\ncenterY=10\n"
            "angle=180\ndata=\noptions=0\nrotation=0\n") +
    Section(5,
            "x1=5\ny1=-6\nx2=2\ny2=0\nx3=0\ny3=0\ncolor=clLime\nlinewidth=1\nkind=10\nshow=1\n"
            "measure=0\nmeasure2=0\nradius=0\ncenterX=0\ncenterY=0\nangle=0\ndata=\noptions=0\nrotation=0\n") +
    Section(6,
            "x1=3\ny1=4\nx2=30\ny2=-1\nx3=0\ny3=0\ncolor=clYellow\nlinewidth=128\nkind=9\nshow=1\n"
            "measure=1234\nmeasure2=0\nradius=0\ncenterX=0\ncenterY=0\nangle=0\ndata=\noptions=1\nrotation=0\n");

// The fields that survive a save and load: floats come back as the double
// nearest to their 15-digit text.
void CompareRecords(const Tmeasurement& a, const Tmeasurement& b) {
  QCOMPARE(a.x1, b.x1);
  QCOMPARE(a.y1, b.y1);
  QCOMPARE(a.x2, b.x2);
  QCOMPARE(a.y2, b.y2);
  QCOMPARE(a.x3, b.x3);
  QCOMPARE(a.y3, b.y3);
  QCOMPARE(a.color, b.color);
  QCOMPARE(a.linewidth, b.linewidth);
  QCOMPARE(a.kind, b.kind);
  QCOMPARE(a.show, b.show);
  for (const auto& [x, y] : {std::pair{a.measure, b.measure}, {a.measure2, b.measure2}, {a.radius, b.radius},
                             {a.angle, b.angle}, {a.rotation, b.rotation}})
    QVERIFY2(std::fabs(static_cast<double>(x - y)) <= 1e-13 * std::max(1.0, std::fabs(static_cast<double>(x))),
             qPrintable(QStringLiteral("%1 vs %2").arg(static_cast<double>(x)).arg(static_cast<double>(y))));
  QCOMPARE(a.center, b.center);
  QCOMPARE(a.data, b.data);
  QCOMPARE(a.options, b.options);
}

QByteArray ReadBytes(const QString& name) {
  QFile f(name);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

bool WriteBytes(const QString& name, const QByteArray& bytes) {
  QFile f(name);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A folder holding photo.png (40 x 30, white).
struct Fixture {
  QTemporaryDir Dir;
  QString Image;
  Fixture() : Image(Dir.filePath(QStringLiteral("photo.png"))) { SolidImage(40, 30).save(Image); }
  QString Kmr() const { return Image + QStringLiteral(".kmr"); }
};

// A PNG whose header claims Width x Height pixels of 8-bit RGBA.
QByteArray PngHeaderOnly(quint32 Width, quint32 Height) {
  auto crc = [](const QByteArray& d) {
    quint32 c = 0xFFFFFFFFu;
    for (const char ch : d) {
      c ^= static_cast<quint8>(ch);
      for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return c ^ 0xFFFFFFFFu;
  };
  auto be32 = [](quint32 v) {
    QByteArray b(4, 0);
    for (int i = 0; i < 4; ++i) b[i] = static_cast<char>((v >> (24 - 8 * i)) & 0xFF);
    return b;
  };
  auto chunk = [&](const char* type, const QByteArray& data) {
    const QByteArray td = QByteArray(type) + data;
    return be32(static_cast<quint32>(data.size())) + td + be32(crc(td));
  };
  const QByteArray ihdr = be32(Width) + be32(Height) + QByteArray("\x08\x06\x00\x00\x00", 5);
  return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IEND", {});
}

}  // namespace

class TestKmrFile : public QObject {
  Q_OBJECT
 private slots:
  void init() { TempFiles.clear(); }

  // float texts
  void floatTexts_data();
  void floatTexts();
  void floatTextsRead_data();
  void floatTextsRead();

  // the file format
  void goldenFile();
  void emptyListIsMainOnly();
  void loadEdgeCases();
  void loadKeepsOddButHarmlessRecords();
  void hostileTextNeverCrashes();

  // the control
  void saveAndLoadThroughControl();
  void notSavedComparesWithDisk();
  void brushFilesSavedWithMeasurements();
  void failedSaveKeepsOldFile_data();
  void failedSaveKeepsOldFile();
  void hostileFilesLoadOrAreRefused();
  void loadImageFailureChangesNothing_data();
  void loadImageFailureChangesNothing();
  void loadImageWithShiftSkipsMeasurements();
  void hundredMegapixelPictureOpens();
  void canClose_data();
  void canClose();
  void canCloseOnPastedImage_data();
  void canCloseOnPastedImage();
  void saveImageAsForcesExtension_data();
  void saveImageAsForcesExtension();
  void saveImageAsAsksAboutFinalName();

  // helpers
  void tempFileIsExclusive();
  void messagerCyclesBar();
};

// ---- float texts ----------------------------------------------------------------

void TestKmrFile::floatTexts_data() {
  QTest::addColumn<double>("value");
  QTest::addColumn<QString>("text");
  QTest::newRow("one") << 1.0 << "1";
  QTest::newRow("half") << 0.5 << "0.5";
  QTest::newRow("2.25") << 2.25 << "2.25";
  QTest::newRow("negative") << -3.75 << "-3.75";
  QTest::newRow("zero") << 0.0 << "0";
  QTest::newRow("minus zero") << -0.0 << "0";
  QTest::newRow("small exponent") << 1.5e-5 << "1.5E-5";
  QTest::newRow("big exponent") << 2e20 << "2E20";
  QTest::newRow("last fixed small") << 0.0001 << "0.0001";
  QTest::newRow("15 digits fixed") << 123456789012345.0 << "123456789012345";
  QTest::newRow("1E15") << 1e15 << "1E15";
  QTest::newRow("third") << 1.0 / 3 << "0.333333333333333";
  QTest::newRow("rounded to 15") << 34.14213562373095 << "34.142135623731";
  QTest::newRow("tiny") << -1e-300 << "-1E-300";
  QTest::newRow("big") << 1e308 << "1E308";
  // 15 digits rounded up would pass the largest double: rounded toward zero.
  QTest::newRow("largest") << std::numeric_limits<double>::max() << "1.79769313486231E308";
  QTest::newRow("-largest") << -std::numeric_limits<double>::max() << "-1.79769313486231E308";
  QTest::newRow("next below largest") << std::nextafter(std::numeric_limits<double>::max(), 0.0)
                                      << "1.79769313486231E308";
  QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << "Nan";
  QTest::newRow("inf") << std::numeric_limits<double>::infinity() << "+Inf";
  QTest::newRow("-inf") << -std::numeric_limits<double>::infinity() << "-Inf";
}

void TestKmrFile::floatTexts() {
  QFETCH(double, value);
  QFETCH(QString, text);
  QCOMPARE(FloatToText(value), text);
  double back = 12345;
  QVERIFY(TextToFloat(QStringView(text), back));
  if (std::isnan(value))
    QVERIFY(std::isnan(back));
  else if (std::isinf(value) || value == 0)
    QCOMPARE(back, value);
  else
    QVERIFY(std::fabs(back - value) <= 1e-14 * std::fabs(value));
}

void TestKmrFile::floatTextsRead_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("ok");
  QTest::addColumn<double>("value");
  QTest::newRow("blanks") << " 1.5 " << true << 1.5;
  QTest::newRow("plus") << "+2" << true << 2.0;
  QTest::newRow("lower e") << "1e3" << true << 1000.0;
  QTest::newRow("leading dot") << ".5" << true << 0.5;
  QTest::newRow("upper inf") << "INF" << true << std::numeric_limits<double>::infinity();
  QTest::newRow("empty") << "" << false << 0.0;
  QTest::newRow("word") << "abc" << false << 0.0;
  QTest::newRow("comma") << "1,5" << false << 0.0;
  QTest::newRow("trailing") << "1.5x" << false << 0.0;
  QTest::newRow("two signs") << "+-1" << false << 0.0;
  QTest::newRow("15 digits of max") << "1.79769313486232E308" << true << std::numeric_limits<double>::infinity();
  QTest::newRow("underflow") << "-1e-999" << true << -0.0;
  QTest::newRow("beyond any range") << "1e99999" << false << 0.0;
  QTest::newRow("non-ascii") << "1\u00b75" << false << 0.0;
}

void TestKmrFile::floatTextsRead() {
  QFETCH(QString, text);
  QFETCH(bool, ok);
  QFETCH(double, value);
  double v = 7;
  QCOMPARE(TextToFloat(QStringView(text), v), ok);
  QCOMPARE(v, ok ? value : 7.0);
}

// ---- the file format ---------------------------------------------------------------

void TestKmrFile::goldenFile() {
  const std::vector<Tmeasurement> list = GoldenList();
  const QByteArray text = WriteMeasurementsText(0.25L, list);
  QCOMPARE(text, kGoldenText);

  const TKmrContents back = ReadMeasurementsText(text);
  QCOMPARE(static_cast<double>(back.Conversion), 0.25);
  QCOMPARE(back.Measurements.size(), list.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    Tmeasurement expected = list[i];
    if (expected.kind == mkMagicWand) expected.y2 = -1;  // the slot is run-time only
    CompareRecords(back.Measurements[i], expected);
  }
  // Reading and writing again gives the same bytes.
  QCOMPARE(WriteMeasurementsText(back.Conversion, back.Measurements), kGoldenText);
}

void TestKmrFile::emptyListIsMainOnly() {
  QCOMPARE(WriteMeasurementsText(1.0L, {}), QByteArray("[Main]\nconversion=1\n"));
  Tmeasurement brush = Rec(mkBrush, 0, 100);
  brush.y2 = 3;
  QVERIFY(WriteMeasurementsText(1.0L, {brush}).contains("\ny2=-1\n"));
}

void TestKmrFile::loadEdgeCases() {
  // A gap ends the reading; keys missing, unreadable or of another case.
  const QByteArray text =
      "[Main]\r\nconversion=abc\r\n\r\n"
      "[MS0]\r\nx1=abc\r\nshow=yes\r\ncolor=clred\r\n"
      "[ms1]\nX1=7\nshow=\nkind=6\ncolor=$00ABCDEF\nmeasure= 2.5 \nrotation=nan\nradius=inf\n"
      "[MS3]\nx1=99\n";
  const TKmrContents c = ReadMeasurementsText(text);
  QCOMPARE(static_cast<double>(c.Conversion), 1.0);
  QCOMPARE(c.Measurements.size(), 2u);

  const Tmeasurement& a = c.Measurements[0];
  QCOMPARE(a.x1, 0);          // x1=abc
  QCOMPARE(a.show, false);    // show=yes
  QCOMPARE(a.y2, -1);         // missing y2
  QCOMPARE(a.color, 0x0000FFu);  // names in any case
  QCOMPARE(a.linewidth, 1);
  QCOMPARE(a.kind, 1);

  const Tmeasurement& b = c.Measurements[1];
  QCOMPARE(b.x1, 7);
  QCOMPARE(b.show, true);  // empty show
  QCOMPARE(b.kind, 6);
  QCOMPARE(b.color, 0xABCDEFu);
  QCOMPARE(static_cast<double>(b.measure), 2.5);
  QCOMPARE(static_cast<double>(b.rotation), 0.0);  // non-finite values take the default
  QCOMPARE(static_cast<double>(b.radius), 0.0);
}

void TestKmrFile::loadKeepsOddButHarmlessRecords() {
  const QByteArray text =
      "[Main]\nconversion=0.5\nconversion=9\n"
      "[MS0]\nkind=9\ny2=7\ncolor=not a colour\nx1=1\nx1=2\n"
      "[MS1]\nkind=42\ndata=#1@\nlinewidth=2147483648\ny1=-2147483648\n"
      "[MS0]\nx1=55\n"
      "[MS02]\nx1=5\n"
      "[MS2]\n; a comment=1\nkind=11\ny2=4\nshow=1\n";
  const TKmrContents c = ReadMeasurementsText(text);
  QCOMPARE(static_cast<double>(c.Conversion), 0.5);  // the first key counts
  QCOMPARE(c.Measurements.size(), 3u);
  QCOMPARE(c.Measurements[0].y2, -1);  // a mask slot never comes from the file
  QCOMPARE(c.Measurements[0].color, 0u);  // unreadable colour: clBlack, reading goes on
  QCOMPARE(c.Measurements[0].x1, 1);  // the first key and the first section count
  QCOMPARE(c.Measurements[1].kind, 42);  // unknown kinds are kept
  QCOMPARE(c.Measurements[1].data, QStringLiteral("#1@"));
  QCOMPARE(c.Measurements[1].linewidth, 1);  // out of range: default
  QCOMPARE(c.Measurements[1].y1, INT32_MIN);
  QCOMPARE(c.Measurements[2].kind, 11);
  QCOMPARE(c.Measurements[2].y2, -1);
}

void TestKmrFile::hostileTextNeverCrashes() {
  // Every prefix of a valid file, binary noise, huge numbers and many sections.
  for (qsizetype n = 0; n <= kGoldenText.size(); ++n) {
    const TKmrContents c = ReadMeasurementsText(QByteArrayView(kGoldenText).first(n));
    QVERIFY(c.Measurements.size() <= 7);
  }
  QByteArray noise(4096, 0);
  quint32 seed = 12345;
  for (char& ch : noise) {
    seed = seed * 1103515245u + 12345u;
    ch = static_cast<char>(seed >> 24);
  }
  ReadMeasurementsText(noise);
  ReadMeasurementsText("[MS2147483647]\nx1=1\n[MS99999999999999999999]\n[MS-1]\n[]\n[\n]\n=\n[MS0");

  QByteArray many;
  const int count = 200000;
  for (int i = count - 1; i >= 0; --i) many += "[MS" + QByteArray::number(i) + "]\n";
  const TKmrContents c = ReadMeasurementsText(many);
  QCOMPARE(c.Measurements.size(), static_cast<std::size_t>(count));  // no cap on the count
  QCOMPARE(c.Measurements.back().kind, 1);

  const QByteArray longLine = "[MS0]\ndata=" + QByteArray(1 << 20, '#') + "\nkind=7\n";
  const TKmrContents l = ReadMeasurementsText(longLine);
  QCOMPARE(l.Measurements.at(0).data.size(), 1 << 20);
  QCOMPARE(l.Measurements.at(0).kind, 7);
}

// ---- the control ----------------------------------------------------------------------

void TestKmrFile::saveAndLoadThroughControl() {
  Fixture f;
  {
    TKvoImage c;
    QVERIFY(c.LoadImage(f.Image));
    QVERIFY(c.Loaded());
    QCOMPARE(c.NMeasurements(), 0);
    c.SetConversion(0.25L);
    for (const Tmeasurement& m : GoldenList())
      if (m.kind != mkMagicWand) c.AddMeasurement(m);
    QVERIFY2(c.SaveMeasurements(true), qPrintable(c.FileError()));
    QVERIFY(c.FileError().isEmpty());
  }
  std::vector<Tmeasurement> expected = GoldenList();
  expected.pop_back();
  QCOMPARE(ReadBytes(f.Kmr()), WriteMeasurementsText(0.25L, expected));

  TKvoImage c;
  QVERIFY(c.LoadImage(f.Image));
  QCOMPARE(c.NMeasurements(), 6);
  QCOMPARE(static_cast<double>(c.Conversion()), 0.25);
  QVERIFY(!c.NoPaint());
  Tmeasurement m;
  QVERIFY(c.GetMeasurement(m, 2));
  CompareRecords(m, expected[2]);
  QVERIFY(!c.MeasurementsNotSaved());
  // Saving again without changes writes the same bytes.
  QVERIFY(c.SaveMeasurements(true));
  QCOMPARE(ReadBytes(f.Kmr()), WriteMeasurementsText(0.25L, expected));

  // No file name or no measurements file: nothing read, the list is cleared.
  c.SetFileName(f.Dir.filePath(QStringLiteral("other.png")));
  QVERIFY(!c.LoadSaveMeasurements(true, false));
  QCOMPARE(c.NMeasurements(), 0);
  QVERIFY(c.FileError().isEmpty());
}

void TestKmrFile::notSavedComparesWithDisk() {
  Fixture f;
  TKvoImage c;
  QVERIFY(c.LoadImage(f.Image));
  // No measurements file: unsaved exactly when there is something to save.
  QVERIFY(!c.MeasurementsNotSaved());
  c.AddMeasurement(GoldenList()[0]);
  QVERIFY(c.MeasurementsNotSaved());

  QVERIFY(c.SaveMeasurements(false));
  QVERIFY(!c.MeasurementsNotSaved());
  Tmeasurement m = GoldenList()[0];
  m.x1 = 11;
  c.SetMeasurement(m, 0);
  QVERIFY(c.MeasurementsNotSaved());
  c.SetConversion(2);
  m.x1 = 10;
  c.SetMeasurement(m, 0);
  QVERIFY(c.MeasurementsNotSaved());
  c.SetConversion(1);
  QVERIFY(!c.MeasurementsNotSaved());
  // A file that differs only in its line ends is not the saved state.
  QVERIFY(WriteBytes(f.Kmr(), ReadBytes(f.Kmr()).replace("\n", "\r\n")));
  QVERIFY(c.MeasurementsNotSaved());
}

void TestKmrFile::brushFilesSavedWithMeasurements() {
  Fixture f;
  QImage mask;
  {
    TKvoImage c;
    QVERIFY(c.LoadImage(f.Image));
    c.SetWandColor(0x0000FF);
    c.SetOpacity(200);
    const int i = c.AddBrush(10, 10);
    c.EditBrush(10, 10, i, 5, false, false);
    QVERIFY(c.MeasurementsNotSaved());
    // Without the progress window no brush file is written, so the masks
    // still count as unsaved.
    QVERIFY(c.SaveMeasurements(false));
    QVERIFY(!QFileInfo::exists(f.Image + QStringLiteral("1.bsel")));
    QVERIFY(c.MeasurementsNotSaved());
    QVERIFY(c.SaveMeasurements(true));
    QVERIFY(QFileInfo::exists(f.Image + QStringLiteral("1.bsel")));
    QVERIFY(!c.MeasurementsNotSaved());
    QVERIFY(ReadBytes(f.Kmr()).contains("\nx2=1\ny2=-1\n"));
    mask = *c.MaskAt(c.Measurements()[0].y2);
    // A stroke changes the mask, not the text: still unsaved.
    c.EditBrush(20, 20, i, 3, false, false);
    QVERIFY(c.MeasurementsNotSaved());
  }
  TKvoImage c;
  QVERIFY(c.LoadImage(f.Image));
  QCOMPARE(c.NMeasurements(), 1);
  const QImage* back = c.MaskAt(c.Measurements()[0].y2);
  QVERIFY(back);
  QCOMPARE(back->size(), mask.size());
  QCOMPARE(CountSelected(*back), CountSelected(mask));
}

void TestKmrFile::failedSaveKeepsOldFile_data() {
  QTest::addColumn<QString>("how");
  QTest::newRow("read-only folder") << "folder";
  QTest::newRow("write fails midway") << "file size limit";
  QTest::newRow("brush file fails") << "brush";
}

void TestKmrFile::failedSaveKeepsOldFile() {
  QFETCH(QString, how);
  Fixture f;
  const QByteArray old = "[Main]\nconversion=3\n";
  QVERIFY(WriteBytes(f.Kmr(), old));
  TKvoImage c;
  QVERIFY(c.LoadImage(f.Image));
  for (int i = 0; i < 50; ++i) c.AddMeasurement(GoldenList()[static_cast<std::size_t>(i % 6)]);

  bool ok = true;
  if (how == QLatin1String("folder")) {
    if (::geteuid() == 0) QSKIP("folder permissions don't bind root; the other rows fail the save");
    QFile::setPermissions(f.Dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    ok = c.SaveMeasurements(true);
    QFile::setPermissions(f.Dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  } else if (how == QLatin1String("file size limit")) {
    // Any write past 1000 bytes fails (EFBIG) after the file was created.
    FileSizeLimit limit(1000);
    ok = c.SaveMeasurements(false);
  } else {
    // The brush file's name is taken by a folder, so it can't be written.
    Tmeasurement brush = Rec(mkBrush, 0x0000FF, 128);
    brush.x2 = 1;
    brush.y2 = -1;
    c.AddMeasurement(brush);
    QVERIFY(QDir(f.Dir.path()).mkdir(QStringLiteral("photo.png1.bsel")));
    QVERIFY(QDir(f.Dir.path()).mkdir(QStringLiteral("photo.png1.bsel/x")));
    ok = c.SaveMeasurements(true);
  }
  QVERIFY(!ok);
  QVERIFY(!c.FileError().isEmpty());
  QCOMPARE(ReadBytes(f.Kmr()), old);
  QCOMPARE(QDir(f.Dir.path()).entryList(QDir::Files), QStringList({"photo.png", "photo.png.kmr"}));
  QVERIFY(c.MeasurementsNotSaved());
  QVERIFY(!c.NoPaint());
}

void TestKmrFile::hostileFilesLoadOrAreRefused() {
  Fixture f;
  // Seeds far outside the picture, absurd sizes, broken vertex text, an
  // infinite radius, a brush without its file.
  const QByteArray hostile =
      "[Main]\nconversion=inf\n"
      "[MS0]\nkind=9\nx1=-2147483648\ny1=2147483647\nx2=300\nx3=99999\ny3=-5\nlinewidth=-7\noptions=1\n"
      "[MS1]\nkind=9\nx1=100000\ny1=5\nx2=10\noptions=0\n"
      "[MS2]\nkind=3\ndata=#1@\noptions=1\n"
      "[MS3]\nkind=8\nradius=inf\nangle=nan\ncenterX=2147483647\n"
      "[MS4]\nkind=11\nx2=5\nx3=-100\ny3=-100\noptions=0\n"
      "[MS5]\nkind=7\ndata=#a@b#1\nlinewidth=2147483647\n"
      "[MS6]\nkind=10\nx2=-2147483648\n"
      "[MS7]\nkind=6\nx1=-2147483648\ny1=-2147483648\nx2=2147483647\ny2=2147483647\n";
  QVERIFY(WriteBytes(f.Kmr(), hostile));
  {
    TKvoImage c;
    c.resize(40, 30);
    QVERIFY(c.LoadImage(f.Image));
    QVERIFY(c.Loaded());
    QCOMPARE(static_cast<double>(c.Conversion()), 1.0);
    QVERIFY(c.NMeasurements() >= 6);  // the brush without its file may go
    QImage screen(40, 30, QImage::Format_ARGB32);
    c.GetScreen(screen);
    c.grab();
  }
  // Too large to be a measurements file: refused with a reason; the picture is in.
  QFile big(f.Kmr());
  QVERIFY(big.open(QIODevice::WriteOnly | QIODevice::Truncate));
  QVERIFY(big.resize(kMaxMeasurementsFileSize + 1));
  big.close();
  TKvoImage c;
  QVERIFY(c.LoadImage(f.Image));
  QVERIFY(c.Loaded());
  QCOMPARE(c.NMeasurements(), 0);
  QVERIFY(c.FileError().contains(QStringLiteral("photo.png.kmr")));
}

void TestKmrFile::loadImageFailureChangesNothing_data() {
  QTest::addColumn<QByteArray>("content");  // empty: no such file
  QTest::newRow("missing") << QByteArray();
  QTest::newRow("not a picture") << QByteArray("hello, this is text");
  QTest::newRow("truncated png") << PngHeaderOnly(10, 10);
  QTest::newRow("decompression bomb") << PngHeaderOnly(100000, 100000);
}

void TestKmrFile::loadImageFailureChangesNothing() {
  QFETCH(QByteArray, content);
  Fixture f;
  TKvoImage c;
  QVERIFY(c.LoadImage(f.Image));
  c.AddMeasurement(GoldenList()[0]);
  const QString bad = f.Dir.filePath(QStringLiteral("bad.png"));
  if (!content.isEmpty()) {
    QVERIFY(WriteBytes(bad, content));
    QVERIFY(WriteBytes(bad + QStringLiteral(".kmr"), "[Main]\nconversion=5\n"));
  }
  QVERIFY(!c.LoadImage(bad));
  QVERIFY(c.FileError().contains(QStringLiteral("bad.png")));
  QCOMPARE(c.FileName(), f.Image);
  QCOMPARE(c.Picture().size(), QSize(40, 30));
  QCOMPARE(c.NMeasurements(), 1);
  QCOMPARE(static_cast<double>(c.Conversion()), 1.0);

  TKvoImage fresh;
  QVERIFY(!fresh.LoadImage(bad));
  QVERIFY(!fresh.Loaded());
  QVERIFY(fresh.FileName().isEmpty());
  QVERIFY(!fresh.HasGraphic());
}

void TestKmrFile::loadImageWithShiftSkipsMeasurements() {
  Fixture f;
  QVERIFY(WriteBytes(f.Kmr(), "[Main]\nconversion=2\n\n[MS0]\nkind=1\n"));
  {
    HeldKeys shift(Qt::ShiftModifier);
    TKvoImage c;
    QVERIFY(c.LoadImage(f.Image));
    QVERIFY(c.Loaded());
    QCOMPARE(c.NMeasurements(), 0);
    QCOMPARE(static_cast<double>(c.Conversion()), 1.0);

    // A list kept across a new picture (Shift held) can't undo into the old one.
    Tmeasurement m;
    m.kind = mkLine;
    c.SetUndo();
    c.AddMeasurement(m);
    QVERIFY(c.CanUndo());
    QVERIFY(c.LoadImage(f.Image));
    QCOMPARE(c.NMeasurements(), 1);
    QVERIFY(!c.CanUndo());
    QVERIFY(!c.CanRedo());
  }
  TKvoImage c;
  QVERIFY(c.LoadImage(f.Image));
  QCOMPARE(c.NMeasurements(), 1);
  QCOMPARE(static_cast<double>(c.Conversion()), 2.0);
}

void TestKmrFile::hundredMegapixelPictureOpens() {
  // 10,000 x 10,000 in colour decodes to 400 MB, above Qt's default limit.
  QTemporaryDir dir;
  const QString name = dir.filePath(QStringLiteral("big.jpg"));
  {
    QImage big(10000, 10000, QImage::Format_RGB32);
    big.fill(0xFF336699);
    QVERIFY(big.save(name, "JPEG", 50));
  }
  TKvoImage c;
  QVERIFY2(c.LoadImage(name), qPrintable(c.FileError()));
  QCOMPARE(c.Picture().size(), QSize(10000, 10000));
  QCOMPARE(c.Picture().format(), QImage::Format_ARGB32);
}

void TestKmrFile::canClose_data() {
  QTest::addColumn<bool>("loaded");
  QTest::addColumn<bool>("changed");
  QTest::addColumn<int>("answer");
  QTest::addColumn<bool>("result");
  QTest::addColumn<bool>("asked");
  QTest::addColumn<bool>("savedAfter");
  QTest::newRow("never loaded") << false << true << int(mbCancel) << true << false << false;
  QTest::newRow("saved") << true << false << int(mbCancel) << true << false << true;
  QTest::newRow("changed, cancel") << true << true << int(mbCancel) << false << true << false;
  QTest::newRow("changed, no") << true << true << int(mbNo) << true << true << false;
  QTest::newRow("changed, yes") << true << true << int(mbYes) << true << true << true;
}

void TestKmrFile::canClose() {
  QFETCH(bool, loaded);
  QFETCH(bool, changed);
  QFETCH(int, answer);
  QFETCH(bool, result);
  QFETCH(bool, asked);
  QFETCH(bool, savedAfter);
  Fixture f;
  TKvoImage c;
  if (loaded) {
    QVERIFY(c.LoadImage(f.Image));
    c.AddMeasurement(GoldenList()[0]);
    QVERIFY(c.SaveMeasurements(true));
  }
  if (changed) c.AddMeasurement(GoldenList()[1]);
  ScriptedPrompts prompts;
  prompts.Answers = {answer};
  prompts.Install();
  QCOMPARE(c.CanClose(QStringLiteral("photo.png")), result);
  QCOMPARE(prompts.Shown.size(), asked ? 1 : 0);
  if (asked) QCOMPARE(prompts.Shown[0], QStringLiteral("Do you Want to Save the Measurement/s for photo.png?"));
  if (loaded) QCOMPARE(!c.MeasurementsNotSaved(), savedAfter);
}

void TestKmrFile::canCloseOnPastedImage_data() {
  QTest::addColumn<int>("answer");
  QTest::addColumn<QString>("saveAs");  // name given in Save As; empty: cancelled
  QTest::addColumn<bool>("blockFile");  // the chosen name can't be written
  QTest::addColumn<bool>("result");
  QTest::newRow("cancel") << int(mbCancel) << QString() << false << false;
  QTest::newRow("no") << int(mbNo) << QString() << false << true;
  QTest::newRow("yes, save as cancelled") << int(mbYes) << QString() << false << false;
  QTest::newRow("yes, saved") << int(mbYes) << "pasted.png" << false << true;
  QTest::newRow("yes, save fails") << int(mbYes) << "pasted.png" << true << false;
}

void TestKmrFile::canCloseOnPastedImage() {
  QFETCH(int, answer);
  QFETCH(QString, saveAs);
  QFETCH(bool, blockFile);
  QFETCH(bool, result);
  QTemporaryDir dir;
  TKvoImage c;
  c.SetPicture(SolidImage(8, 6, 0xFF00FF00));
  c.SetLoaded(true);
  ScriptedPrompts prompts;
  prompts.Answers = {answer, mbYes, mbOK};
  if (!saveAs.isEmpty()) prompts.FileAnswers << dir.filePath(saveAs);
  if (blockFile) QVERIFY(QDir(dir.path()).mkpath(saveAs + QStringLiteral("/x")));
  prompts.Install();
  QCOMPARE(c.CanClose(QStringLiteral("untitled")), result);
  QCOMPARE(prompts.Shown.value(0), QStringLiteral("Do you Want to Save untitled?"));
  if (answer == mbYes && !saveAs.isEmpty()) {
    if (blockFile) {
      QVERIFY(c.FileName().isEmpty());
      QVERIFY(prompts.Shown.last().contains(saveAs));  // the failure was reported
    } else {
      QCOMPARE(c.FileName(), dir.filePath(saveAs));
      QCOMPARE(QImage(c.FileName()).size(), QSize(8, 6));
      QCOMPARE(ReadBytes(c.FileName() + QStringLiteral(".kmr")), QByteArray("[Main]\nconversion=1\n"));
    }
  }
}

void TestKmrFile::saveImageAsForcesExtension_data() {
  QTest::addColumn<QString>("current");  // the control's file name
  QTest::addColumn<int>("initialFilter");
  QTest::addColumn<QString>("chosen");
  QTest::addColumn<int>("filter");  // 1 PNG, 2 BMP, 3 JPEG
  QTest::addColumn<QString>("final");
  QTest::addColumn<QByteArray>("format");
  QTest::newRow("jpe stays") << "photo.png" << 1 << "scan.jpe" << 3 << "scan.jpe" << QByteArray("jpeg");
  QTest::newRow("png to jpg") << "photo.jpeg" << 3 << "scan.png" << 3 << "scan.jpg" << QByteArray("jpeg");
  QTest::newRow("none to png") << "photo.bmp" << 2 << "scan" << 1 << "scan.png" << QByteArray("png");
  QTest::newRow("upper bmp stays") << "photo.tif" << 1 << "scan.BMP" << 2 << "scan.BMP" << QByteArray("bmp");
  QTest::newRow("pe is no jpeg") << "photo.pe" << 1 << "scan.pe" << 3 << "scan.jpg" << QByteArray("jpeg");
  QTest::newRow("dot in folder") << "photo.JPG" << 3 << "a.b/scan" << 2 << "a.b/scan.bmp" << QByteArray("bmp");
}

void TestKmrFile::saveImageAsForcesExtension() {
  QFETCH(QString, current);
  QFETCH(int, initialFilter);
  QFETCH(QString, chosen);
  QFETCH(int, filter);
  QFETCH(QString, final);
  QFETCH(QByteArray, format);
  QTemporaryDir dir;
  QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("a.b")));
  TKvoImage c;
  c.SetPicture(SolidImage(8, 6, 0xFF336699));
  c.SetLoaded(true);
  c.SetFileName(dir.filePath(current));
  QStringList added;
  TKvoCustomImage::SetFileSavedAsHook([&](const QString& n) { added << n; });
  std::vector<TFileDialogRequest> requests;
  QStringList filters;
  SetPromptHandler({[](const TMessageRequest&) { return int(mbCancel); },
                    [&](TFileDialogRequest& r) {
                      requests.push_back(r);
                      filters = r.Filter.split(QStringLiteral(";;"));
                      r.SelectedFilter = filters.value(filter - 1);
                      return dir.filePath(chosen);
                    },
                    {}});
  const bool ok = c.SaveImageAs();
  SetPromptHandler({});
  TKvoCustomImage::SetFileSavedAsHook({});
  QVERIFY2(ok, qPrintable(c.FileError()));
  QCOMPARE(filters, QStringList({"Portable Network Graphic (*.png)", "Bitmaps (*.bmp)",
                                 "JPEG Image (*.jpeg *.jpg *.jpe)"}));
  QCOMPARE(requests.size(), 1u);
  QCOMPARE(requests[0].Title, QStringLiteral("Save Image As"));
  QCOMPARE(requests[0].SelectedFilter, filters.value(initialFilter - 1));
  QCOMPARE(c.FileName(), dir.filePath(final));
  QCOMPARE(added, QStringList{dir.filePath(final)});
  QImageReader reader(c.FileName());
  reader.setDecideFormatFromContent(true);
  QCOMPARE(reader.format(), format);
  QVERIFY(QFileInfo::exists(c.FileName() + QStringLiteral(".kmr")));
}

void TestKmrFile::saveImageAsAsksAboutFinalName() {
  QTemporaryDir dir;
  const QString existing = dir.filePath(QStringLiteral("scan.png"));
  QVERIFY(WriteBytes(existing, "keep me"));
  TKvoImage c;
  c.SetPicture(SolidImage(8, 6));
  c.SetLoaded(true);
  c.AddMeasurement(GoldenList()[0]);
  ScriptedPrompts prompts;
  prompts.Answers = {mbCancel, mbYes};
  prompts.FileAnswers << dir.filePath(QStringLiteral("scan")) << dir.filePath(QStringLiteral("scan"));
  prompts.Install();
  // "scan" becomes scan.png, which exists: asked, and Cancel changes nothing.
  QVERIFY(!c.SaveImageAs());
  QVERIFY(c.FileError().isEmpty());
  QCOMPARE(prompts.FileRequests.at(0).Title, QStringLiteral("Save Image and Measurements As"));
  QVERIFY(!prompts.FileRequests.at(0).ConfirmOverwrite);
  QCOMPARE(prompts.Shown, QStringList{QStringLiteral("Do you want to overwrite scan.png?")});
  QCOMPARE(ReadBytes(existing), QByteArray("keep me"));
  QVERIFY(c.FileName().isEmpty());
  // Yes overwrites.
  QVERIFY(c.SaveImageAs());
  QCOMPARE(c.FileName(), existing);
  QCOMPARE(QImage(existing).size(), QSize(8, 6));
  QVERIFY(!c.MeasurementsNotSaved());
}

// ---- helpers ---------------------------------------------------------------------------

void TestKmrFile::tempFileIsExclusive() {
  PrivateTempPath tmp;
  QVERIFY(tmp.IsValid());
  const QString a = GetTempFile(QStringLiteral(".png"));
  const QString b = GetTempFile(QStringLiteral(".png"));
  QVERIFY(!a.isEmpty());
  QVERIFY(a != b);
  for (const QString& n : {a, b}) {
    const QFileInfo fi(n);
    QVERIFY(fi.exists());
    QCOMPARE(fi.size(), 0);
    QCOMPARE(fi.absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    QCOMPARE(fi.absolutePath(), tmp.Path());
    QVERIFY(n.endsWith(QStringLiteral(".png")));
    QCOMPARE(fi.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
             QFile::Permissions());
  }
}

void TestKmrFile::messagerCyclesBar() {
  TFMessager m;
  m.Label1()->setText(R_SAVING);
  QCOMPARE(m.size(), QSize(317, 130));
  QCOMPARE(m.windowTitle(), QStringLiteral("Information"));
  QVERIFY(!m.isVisible());
  QList<int> seen;
  for (int i = 0; i < 12; ++i) {
    m.Timer1Timer();
    seen << m.ProgressBar1()->value();
  }
  QVERIFY(m.isVisible());  // the timer shows the window
  QCOMPARE(seen, QList<int>({10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 0, 10}));
}

QTEST_MAIN(TestKmrFile)
#include "test_kmrfile.moc"
