/*
 * Qt Test suite for four things: the conversion between doubles and their file text, the writing
 * and reading of measurement files, the check of existing bytes against what would be written, and
 * two helpers (private temporary files and a progress dialog). Files are INI-like, with a [Main]
 * section holding the conversion and one [MSn] section per record. kGoldenText holds the exact
 * bytes expected for GoldenList() at conversion 0.25 and is used by several tests. PrintfText is a
 * reference model that FloatToLatin1 must match over many values. init clears the global TempFiles
 * list before every test function.
 */
#include "brushfile.h"
#include "colortext.h"
#include "floattext.h"
#include "goldenlist.h"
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
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <unistd.h>

namespace {

// Each body ends with '\n', so the leading '\n' leaves one empty line between sections; for
// example Section(3, "x=1\n") gives "\n[MS3]\nx=1\n".
QByteArray Section(int i, const char* body) { return "\n[MS" + QByteArray::number(i) + "]\n" + body; }

// Seven sections MS0–MS6 with the same keys in the same order. Between them they cover named and
// "$" colours, 15-significant-digit floats, an exponent form "1.5E-5", a point list in data,
// negative coordinates, show=0 and a line width of 128.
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

// printf's "%.15G" text of V in the file's form: "1.5E-05" -> "1.5E-5",
// "2E+20" -> "2E20".
QByteArray PrintfText(double V) {
  char buf[64];
  // "%.15G" gives 15 significant digits, drops trailing zeros and writes an upper-case E with a
  // signed exponent of at least two digits, e.g. 1.5e-5 -> "1.5E-05".
  std::snprintf(buf, sizeof buf, "%.15G", V);
  QByteArray s(buf);
  s.replace(',', '.');  // the decimal separator of a locale
  // Without an exponent the fixed text is already in the file's form.
  const qsizetype e = s.indexOf('E');
  if (e < 0) return s;
  QByteArray exponent = s.mid(e + 1);
  // printf always writes a sign after E, so removing the first character drops either '+' or '-'
  // and the sign is kept in negative. Traces: "+20" -> "20" -> "2E20"; "-05" -> "05" -> "5" ->
  // "1.5E-5".
  const bool negative = exponent.startsWith('-');
  exponent.remove(0, 1);
  while (exponent.size() > 1 && exponent.startsWith('0')) exponent.remove(0, 1);
  return s.left(e + 1) + (negative ? "-" : "") + exponent;
}

}  // namespace

class TestKmrFile : public QObject {
  Q_OBJECT
 private slots:
  // Tests compare TempFiles with exactly the names their own calls added, so it must start empty
  // each time.
  void init() { TempFiles.clear(); }

  // float texts
  void floatTexts_data();
  void floatTexts();
  void floatTextsRead_data();
  void floatTextsRead();
  void floatTextsAsPrintf();

  // the file format
  void goldenFile();
  void emptyListIsMainOnly();
  void keyTextsAsTheirConversions();
  void textComparison_data();
  void textComparison();
  void loadEdgeCases();
  void loadKeepsOddButHarmlessRecords();
  void hostileTextNeverCrashes();

  // helpers
  void tempFileIsExclusive();
  void messagerCyclesBar();
};

// ---- float texts ----------------------------------------------------------------

void TestKmrFile::floatTexts_data() {
  // Each row pairs a double with the exact text FloatToText must give. The rows cover the switch
  // between fixed and exponent form (0.0001 stays fixed, 1E15 does not, a 15-digit integer stays
  // fixed), rounding to 15 digits, negative zero written as "0", and the spellings of NaN and the
  // infinities.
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

// The text must also read back. back starts at 12345, so a successful read that writes nothing is
// caught. NaN is checked with isnan, and zero and the infinities exactly. Other values only need
// to be within a relative 1e-14, since 15 digits drop the rest: 1/3 read from "0.333333333333333"
// is off by about 1e-15 relative.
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

// Rows give the text, whether reading must succeed, and the value. Blanks, '+', lower-case e, a
// leading dot and "INF" are accepted. Empty text, words, a comma, trailing characters, two signs
// and non-ASCII are refused. Text just above the largest double reads as infinity, underflow reads
// as -0.0, and an exponent beyond any range is refused.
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
  // v starts at 7, so a refused text must leave it untouched; that is the value compared when ok
  // is false.
  double v = 7;
  QCOMPARE(TextToFloat(QStringView(text), v), ok);
  QCOMPARE(v, ok ? value : 7.0);
}

void TestKmrFile::floatTextsAsPrintf() {
  // Values of up to 15 digits (what a file read back holds) and any others,
  // subnormals too, up to where 15 digits would round past the largest
  // double (rows of their own above).
  std::mt19937_64 random(20240611);
  // kLow is the smallest normal double. Values above kHigh in magnitude are left out of the random
  // draws.
  constexpr double kLow = std::numeric_limits<double>::min(), kHigh = 1.7976931348623e308;
  // Hand-picked edges: both sides of the 0.0001 fixed/exponent boundary, the 1e15 boundary with .5
  // and .4 endings, 0.1 + 0.2, the smallest normal and its neighbours, and subnormals down to
  // denorm_min.
  std::vector<double> values{1e-307, -1e-307, 1e308, 0.0001, 0.000099999999999999995, 999999999999999.5,
                             999999999999999.4, 1e15, 123456789012345.6, 0.1 + 0.2, 2.5e-5,
                             kLow, std::nextafter(kLow, 0.0), std::nextafter(kLow, 1.0), -kLow / 3,
                             std::numeric_limits<double>::denorm_min(), 1e-310, 5e-320, kHigh};
  for (int i = 0; i < 100000; ++i) {
    // Draws a decimal with at most 15 significant digits: a number from 1 to 10^15, a prefix of
    // its digits of random length, and an exponent from -40 to 39. from_chars turns it into the
    // nearest double; odd i keep it positive and even i negate it.
    const std::string digits = std::to_string(random() % 1000000000000000ULL + 1);
    const std::string text = digits.substr(0, 1 + random() % digits.size()) + "e" +
                             std::to_string(static_cast<int>(random() % 80) - 40);
    double v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    values.push_back(i % 2 ? v : -v);
    // Two neighbours: the shortest text of these needs 16 or 17 digits.
    values.push_back(std::nextafter(v, 0.0));
    values.push_back(std::nextafter(v, 1e300));
  }
  for (int i = 0; i < 100000; ++i) {
    // Random 64-bit patterns are taken as doubles. Infinities, NaNs and magnitudes above kHigh are
    // skipped.
    std::uint64_t bits = random();
    double v = 0;
    std::memcpy(&v, &bits, sizeof v);
    if (std::isfinite(v) && std::fabs(v) <= kHigh) values.push_back(v);
    // A subnormal of the same digits.
    bits &= 0x800FFFFFFFFFFFFFULL;
    std::memcpy(&v, &bits, sizeof v);
    if (i % 8 == 0) values.push_back(v);
  }
  // Every value must give the same bytes as the printf model. The failure message prints the value
  // with 17 digits, which pins down the double exactly.
  for (const double v : values)
    if (FloatToLatin1(v) != PrintfText(v))
      QFAIL(qPrintable(QStringLiteral("%1: %2 instead of %3")
                           .arg(v, 0, 'g', 17)
                           .arg(QString::fromLatin1(FloatToLatin1(v)), QString::fromLatin1(PrintfText(v)))));
}

// ---- the file format ---------------------------------------------------------------

void TestKmrFile::goldenFile() {
  // Writing the golden list must give kGoldenText byte for byte. Reading it back must give the
  // same conversion, count and records.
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
  // An empty list writes only the [Main] section, and conversion 1 is written without a decimal
  // point. A brush record's y2 is written as -1 whatever it holds, here 3.
  QCOMPARE(WriteMeasurementsText(1.0L, {}), QByteArray("[Main]\nconversion=1\n"));
  Tmeasurement brush = Rec(mkBrush, 0, 100);
  brush.y2 = 3;
  QVERIFY(WriteMeasurementsText(1.0L, {brush}).contains("\ny2=-1\n"));
}

void TestKmrFile::keyTextsAsTheirConversions() {
  // Colours and data texts are written as their general conversions give them.
  const QList<TColor> named = NamedColorValues();
  std::vector<TColor> colors(named.cbegin(), named.cend());
  // The extra values lie outside the named set and include the highest and lowest values of the
  // 32-bit range.
  colors.insert(colors.end(), {0x00000001u, 0x00ABCDEFu, 0x80000000u, 0xFFFFFFFFu, 0x0000FFFEu});
  // Data texts: empty, a point list, non-ASCII, a character outside the Basic Multilingual Plane,
  // a lone surrogate, and a 3000-character line. None holds '\n', so splitting the output on line
  // ends stays valid.
  const QString texts[] = {QString(), QStringLiteral("#1@2#30@4"), QStringLiteral("0,5 \u00b5m"),
                           QStringLiteral("\U0001F600 x"), QString(QChar(0xD800)) + QStringLiteral("#1@2"),
                           QString(3000, QChar(0x20AC))};
  std::vector<Tmeasurement> list;
  // The length is the larger of the two counts, so every colour and every text is written at least
  // once while the shorter set repeats.
  for (std::size_t i = 0; i < std::max(colors.size(), std::size(texts)); ++i) {
    Tmeasurement m;
    m.color = colors[i % colors.size()];
    m.data = texts[i % std::size(texts)];
    list.push_back(m);
  }
  const QByteArray text = WriteMeasurementsText(1, list);
  const QList<QByteArray> lines = text.split('\n');
  qsizetype colorLines = 0, dataLines = 0;
  // The n-th "color=" line must equal ColorToString of the n-th record in Latin-1, and the n-th
  // "data=" line its text in UTF-8. The final counts show that each record wrote exactly one line
  // of each.
  for (const QByteArray& line : lines) {
    if (line.startsWith("color="))
      QCOMPARE(line.mid(6), ColorToString(list[static_cast<std::size_t>(colorLines++)].color).toLatin1());
    if (line.startsWith("data="))
      QCOMPARE(line.mid(5), list[static_cast<std::size_t>(dataLines++)].data.toUtf8());
  }
  QCOMPARE(colorLines, static_cast<qsizetype>(list.size()));
  QCOMPARE(dataLines, static_cast<qsizetype>(list.size()));
}

void TestKmrFile::textComparison_data() {
  // The rows are the golden text and variants that differ from it at the first byte, inside the
  // last section, at the last byte, in length, in line ends, or by being doubled.
  QTest::addColumn<QByteArray>("bytes");
  // Copies kGoldenText and replaces Remove bytes at offset At with Insert.
  const auto with = [](qsizetype At, qsizetype Remove, const QByteArray& Insert) {
    return QByteArray(kGoldenText).replace(At, Remove, Insert);
  };
  const qsizetype last = kGoldenText.size() - 1;
  QTest::newRow("the text") << kGoldenText;
  QTest::newRow("empty") << QByteArray();
  QTest::newRow("first byte") << with(0, 1, "(");
  // "kind=9" occurs only in MS6, so lastIndexOf lands inside the last section.
  QTest::newRow("in the last section") << with(kGoldenText.lastIndexOf("kind=9"), 6, "kind=8");
  QTest::newRow("last byte") << with(last, 1, " ");
  QTest::newRow("last line end missing") << kGoldenText.left(last);
  QTest::newRow("a blank line more") << kGoldenText + '\n';
  // Cut just before the last section, the text equals what the list without its last record
  // writes, so this is the one row the shorter list in textComparison matches.
  QTest::newRow("last section missing") << kGoldenText.left(kGoldenText.lastIndexOf("\n[MS6]"));
  QTest::newRow("CRLF") << QByteArray(kGoldenText).replace("\n", "\r\n");
  QTest::newRow("a text twice") << kGoldenText + kGoldenText;
}

void TestKmrFile::textComparison() {
  // Exactly when the bytes are the text that would be written.
  QFETCH(QByteArray, bytes);
  // For both the full list and one without its last record, IsMeasurementsText must return true
  // exactly when the bytes equal the written text. Another conversion must never match.
  const std::vector<Tmeasurement> list = GoldenList();
  const std::vector<Tmeasurement> shorter(list.begin(), list.end() - 1);
  for (const auto& l : {list, shorter})
    QCOMPARE(IsMeasurementsText(bytes, 0.25L, l), bytes == WriteMeasurementsText(0.25L, l));
  QVERIFY(!IsMeasurementsText(bytes, 0.5L, list));
}

void TestKmrFile::loadEdgeCases() {
  // A gap ends the reading; keys missing, unreadable or of another case.
  const QByteArray text =
      "[Main]\r\nconversion=abc\r\n\r\n"
      "[MS0]\r\nx1=abc\r\nshow=yes\r\ncolor=clred\r\n"
      "[ms1]\nX1=7\nshow=\nkind=6\ncolor=$00ABCDEF\nmeasure= 2.5 \nrotation=nan\nradius=inf\n"
      "[MS3]\nx1=99\n";
  // The conversion falls back to 1. Only two records are read: the numbering stops at the missing
  // MS2, so MS3 is skipped.
  const TKmrContents c = ReadMeasurementsText(text);
  QCOMPARE(static_cast<double>(c.Conversion), 1.0);
  QCOMPARE(c.Measurements.size(), 2u);

  const Tmeasurement& a = c.Measurements[0];
  QCOMPARE(a.x1, 0);          // x1=abc
  QCOMPARE(a.show, false);    // show=yes
  QCOMPARE(a.y2, -1);         // missing y2
  // "clred" gives the same value as clRed in the golden text, 0x0000FF.
  QCOMPARE(a.color, 0x0000FFu);  // names in any case
  QCOMPARE(a.linewidth, 1);
  QCOMPARE(a.kind, 1);

  const Tmeasurement& b = c.Measurements[1];
  // X1 is found although its case differs, and " 2.5 " is read despite its blanks.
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
  // The three records come from MS0, MS1 and MS2; the repeated [MS0] adds none.
  QCOMPARE(c.Measurements.size(), 3u);
  QCOMPARE(c.Measurements[0].y2, -1);  // a mask slot never comes from the file
  QCOMPARE(c.Measurements[0].color, 0u);  // unreadable colour: clBlack, reading goes on
  QCOMPARE(c.Measurements[0].x1, 1);  // the first key and the first section count
  QCOMPARE(c.Measurements[1].kind, 42);  // unknown kinds are kept
  QCOMPARE(c.Measurements[1].data, QStringLiteral("#1@"));
  // 2147483648 is one past the largest int, so the default width 1 is used; -2147483648 still fits
  // and is kept.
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
  // 4096 pseudo-random bytes from a linear congruential recurrence, taking the top byte of each
  // state.
  QByteArray noise(4096, 0);
  quint32 seed = 12345;
  for (char& ch : noise) {
    seed = seed * 1103515245u + 12345u;
    ch = static_cast<char>(seed >> 24);
  }
  ReadMeasurementsText(noise);
  // Section names with huge, negative, empty and unclosed numbers, a bare "=", and a header
  // without its line end. Only the absence of a crash is checked.
  ReadMeasurementsText("[MS2147483647]\nx1=1\n[MS99999999999999999999]\n[MS-1]\n[]\n[\n]\n=\n[MS0");

  QByteArray many;
  const int count = 200000;
  // Headers are written from the highest number down, yet all 200000 are read, so reading does not
  // depend on section order. Every empty section gets the default kind 1.
  for (int i = count - 1; i >= 0; --i) many += "[MS" + QByteArray::number(i) + "]\n";
  const TKmrContents c = ReadMeasurementsText(many);
  QCOMPARE(c.Measurements.size(), static_cast<std::size_t>(count));  // no cap on the count
  QCOMPARE(c.Measurements.back().kind, 1);

  // A 1 MiB data line is kept whole, and the key after it is still read.
  const QByteArray longLine = "[MS0]\ndata=" + QByteArray(1 << 20, '#') + "\nkind=7\n";
  const TKmrContents l = ReadMeasurementsText(longLine);
  QCOMPARE(l.Measurements.at(0).data.size(), 1 << 20);
  QCOMPARE(l.Measurements.at(0).kind, 7);
}


// ---- helpers ---------------------------------------------------------------------------

void TestKmrFile::tempFileIsExclusive() {
  // Two calls must give distinct, existing, empty files with the suffix. They must lie in
  // QDir::tempPath(), which is expected to be tmp's directory, and have no group or other read and
  // write bits.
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
  // A new dialog is expected to be 317 by 130, titled "Information", and hidden until the first
  // tick.
  TFMessager m;
  m.Label1()->setText(R_SAVING);
  QCOMPARE(m.size(), QSize(317, 130));
  QCOMPARE(m.windowTitle(), QStringLiteral("Information"));
  QVERIFY(!m.isVisible());
  QList<int> seen;
  // Each Timer1Timer call advances the bar by 10 and wraps after 100 to 0, so twelve ticks give 10
  // through 100, then 0, then 10.
  for (int i = 0; i < 12; ++i) {
    m.Timer1Timer();
    seen << m.ProgressBar1()->value();
  }
  QVERIFY(m.isVisible());  // the timer shows the window
  QCOMPARE(seen, QList<int>({10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 0, 10}));
}

// QTEST_MAIN builds the application object and runs every private slot. The .moc include is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestKmrFile)
#include "test_kmrfile.moc"
