/*
 * Checks the shared helpers one by one with table-driven Qt tests: the "#x@y" text that stores
 * point lists, both written and read back and rejected when malformed, the formatting of numbers
 * under the global decimals setting, the held-key state seen through HeldKeys, file extension
 * lookup and replacement, and colour names and conversions. Each _data function fills rows that
 * the slot of the same name reads with QFETCH. Failed parses are checked to leave their output
 * arguments unchanged, using sentinel values set before the call.
 */
#include "colortext.h"
#include "imautil.h"
#include "testsupport.h"

#include <QtTest>
#include <cmath>
#include <limits>

// Registered so these types can be used as QTest data columns and fetched with QFETCH.
Q_DECLARE_METATYPE(dparray)
Q_DECLARE_METATYPE(long double)

class TestImaUtil : public QObject {
  Q_OBJECT
 private slots:
  void pointTextRoundTrip_data();
  void pointTextRoundTrip();
  void malformedPointTextLeavesPointsAlone_data();
  void malformedPointTextLeavesPointsAlone();
  void addDataPoint();
  void strNumber_data();
  void strNumber();
  void keyStateSeam();
  void extensions_data();
  void extensions();
  void colourNames();
  void stringToColor_data();
  void stringToColor();
};

void TestImaUtil::pointTextRoundTrip_data() {
  QTest::addColumn<dparray>("points");
  QTest::addColumn<QString>("text");
  // An empty list writes empty text, and reading that text back fails.
  QTest::newRow("empty") << dparray{} << "";
  QTest::newRow("one") << dparray{{7, 8}} << "#7@8";
  QTest::newRow("origin") << dparray{{0, 0}} << "#0@0";
  QTest::newRow("negatives") << dparray{{-5, -7}, {3, 4}} << "#-5@-7#3@4";
  QTest::newRow("example") << dparray{{10, 20}, {-3, 7}} << "#10@20#-3@7";
  // The full 32-bit range round-trips without overflow.
  QTest::newRow("limits") << dparray{{INT32_MIN, INT32_MAX}} << "#-2147483648@2147483647";
}

void TestImaUtil::pointTextRoundTrip() {
  QFETCH(dparray, points);
  QFETCH(QString, text);
  QCOMPARE(SetDataFromPoints(points), text);
  // Starts with one sentinel point so that a failed read can be seen to leave the array as it was
  // (size 1).
  dparray back{{99, 99}};
  if (points.empty()) {
    QVERIFY(!GetDataPoints(text, back));
    QCOMPARE(back.size(), 1u);
  } else {
    QVERIFY(GetDataPoints(text, back));
    QCOMPARE(back, points);
  }
}

void TestImaUtil::addDataPoint() {
  // The new point is appended to the existing text in the same "#x@y" form.
  QCOMPARE(AddDataPoint(QStringLiteral("#1@2"), -3, 4), QStringLiteral("#1@2#-3@4"));
}

void TestImaUtil::malformedPointTextLeavesPointsAlone_data() {
  QTest::addColumn<QString>("text");
  QTest::newRow("no hash") << "12@5";
  QTest::newRow("text before first") << "x#1@2";
  QTest::newRow("no at") << "#12";
  QTest::newRow("empty y") << "#1@";
  QTest::newRow("empty x") << "#@3";
  QTest::newRow("letters") << "#1@2#a@4";
  QTest::newRow("space") << "#1 @2";
  QTest::newRow("lone minus") << "#-@2";
  // One above INT32_MAX and, below, one under INT32_MIN are rejected instead of wrapping.
  QTest::newRow("too big") << "#2147483648@0";
  QTest::newRow("too small") << "#0@-2147483649";
  QTest::newRow("two at") << "#1@2@3";
  QTest::newRow("trailing hash") << "#1@2#";
}

void TestImaUtil::malformedPointTextLeavesPointsAlone() {
  QFETCH(QString, text);
  dparray pts{{1, 1}, {2, 2}};
  // A rejected text leaves both previous points in place.
  QVERIFY(!GetDataPoints(text, pts));
  QCOMPARE(pts, (dparray{{1, 1}, {2, 2}}));
}

void TestImaUtil::strNumber_data() {
  QTest::addColumn<long double>("value");
  QTest::addColumn<int>("decimals");
  QTest::addColumn<QString>("text");
  // Values are rounded to ImagePrefs.Decimals and then trailing zeros after the point, and the
  // point itself, are dropped; zeros before the point stay, as in "100".
  QTest::newRow("12.5") << 12.5L << 2 << "12.5";
  QTest::newRow("100") << 100.0L << 2 << "100";
  QTest::newRow("10") << 10.0L << 2 << "10";
  QTest::newRow("1000") << 1000.0L << 2 << "1000";
  QTest::newRow("0") << 0.0L << 2 << "0";
  QTest::newRow("0.5") << 0.5L << 2 << "0.5";
  QTest::newRow("pi") << 3.14159L << 2 << "3.14";
  // 2.999 rounds to 3.00 at two decimals, which trims to "3".
  QTest::newRow("2.999") << 2.999L << 2 << "3";
  QTest::newRow("0.004") << 0.004L << 2 << "0";
  QTest::newRow("negative") << -12.345678L << 3 << "-12.346";
  // -0.001 rounds to zero and is shown without a minus sign.
  QTest::newRow("negative to zero") << -0.001L << 2 << "0";
  QTest::newRow("decimals 0 keeps zeros") << 100.0L << 0 << "100";
  QTest::newRow("decimals 0 zero") << 0.0L << 0 << "0";
  QTest::newRow("decimals 0 rounds") << 2.5L << 0 << "2";  // exact tie: to even
  QTest::newRow("decimals 12") << 3.14159L << 12 << "3.14159";
  QTest::newRow("decimals 12 third") << 1.0L / 3.0L << 12 << "0.333333333333";
  // At most 18 significant digits: no noise of the binary value.
  QTest::newRow("18 digits") << 123456789.1L << 12 << "123456789.1";
  // Exact binary ties go to the even digit.
  QTest::newRow("tie down") << 0.125L << 2 << "0.12";
  QTest::newRow("tie up") << 0.375L << 2 << "0.38";
  // Beyond 18 integer digits: exponent form, only the mantissa is trimmed.
  QTest::newRow("exponent") << 1.5e20L << 2 << "1.5E+20";
  QTest::newRow("exponent keeps exponent zeros") << 1e20L << 2 << "1E+20";
  // Non-finite values give fixed words whatever the decimals.
  QTest::newRow("nan") << std::numeric_limits<long double>::quiet_NaN() << 2 << "NaN";
  QTest::newRow("inf") << std::numeric_limits<long double>::infinity() << 2 << "Inf";
  QTest::newRow("-inf") << -std::numeric_limits<long double>::infinity() << 2 << "-Inf";
}

void TestImaUtil::strNumber() {
  QFETCH(long double, value);
  QFETCH(int, decimals);
  QFETCH(QString, text);
  const int saved = ImagePrefs.Decimals;
  // Decimals is global; the guard puts the old value back even when QCOMPARE returns early on
  // failure, so later rows and tests see the original.
  const auto restore = qScopeGuard([saved] { ImagePrefs.Decimals = saved; });
  ImagePrefs.Decimals = decimals;
  QCOMPARE(GetStrNumber(value), text);
}

void TestImaUtil::keyStateSeam() {
  {
    // The inner HeldKeys is destroyed at the end of its block, before the second one is made, so
    // afterwards only Control is reported.
    HeldKeys k(Qt::ShiftModifier | Qt::AltModifier);
    QVERIFY(IsShiftPressed());
    QVERIFY(!IsControlPressed());
    QVERIFY(IsAltPressed());
  }
  HeldKeys k(Qt::ControlModifier);
  QVERIFY(!IsShiftPressed());
  QVERIFY(IsControlPressed());
}

void TestImaUtil::extensions_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("extension");
  QTest::addColumn<QString>("changed");  // with ".csv" in its place
  QTest::newRow("plain") << "/p/a.png" << ".png" << "/p/a.csv";
  QTest::newRow("none") << "/p/a" << "" << "/p/a.csv";
  // A dot in a folder name is not an extension, so ".csv" is appended to the whole name.
  QTest::newRow("dot in a folder") << "/v1.2/data" << "" << "/v1.2/data.csv";
  QTest::newRow("two dots") << "/p/a.tar.gz" << ".gz" << "/p/a.tar.csv";
  // A trailing dot counts as an extension of just ".".
  QTest::newRow("trailing dot") << "/p/a." << "." << "/p/a.csv";
  // The extension is returned with its case; the replacement is used as given.
  QTest::newRow("upper case") << "/p/A.CSV" << ".CSV" << "/p/A.csv";
}

void TestImaUtil::extensions() {
  QFETCH(QString, name);
  QFETCH(QString, extension);
  QFETCH(QString, changed);
  QCOMPARE(ExtensionOf(name), extension);
  QCOMPARE(ChangeExtension(name, QStringLiteral(".csv")), changed);
  // An empty extension drops the old one.
  QCOMPARE(ChangeExtension(name, QString()), name.left(name.size() - extension.size()));
}

void TestImaUtil::colourNames() {
  // TColor is laid out as 0x00BBGGRR, so 0x0000FF is red; values without a name give "$" and eight
  // hex digits.
  QCOMPARE(ColorToString(0x000000), QStringLiteral("clBlack"));
  QCOMPARE(ColorToString(0x0000FF), QStringLiteral("clRed"));
  QCOMPARE(ColorToString(0xA4A0A0), QStringLiteral("clMedGray"));
  QCOMPARE(ColorToString(0x123456), QStringLiteral("$00123456"));
  // ToQColor swaps the bytes: 0x336699 gives red 0x99, green 0x66 and blue 0x33; FromQColor turns
  // it back.
  const QColor q = ToQColor(0x00336699);
  QCOMPARE(q, QColor(0x99, 0x66, 0x33));
  QCOMPARE(FromQColor(q), TColor(0x336699));
}

void TestImaUtil::stringToColor_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("ok");
  QTest::addColumn<TColor>("value");
  // Colour names match whatever their case.
  QTest::newRow("name, lower case") << "clred" << true << TColor(0x0000FF);
  QTest::newRow("name, upper case") << "CLSKYBLUE" << true << TColor(0xF0CAA6);
  QTest::newRow("hex") << "$00123456" << true << TColor(0x123456);
  // A "$" with fewer than eight hex digits is accepted; nine, as in the row below, is rejected.
  QTest::newRow("short hex") << "$ff" << true << TColor(0xFF);
  QTest::newRow("decimal") << "255" << true << TColor(255);
  QTest::newRow("unknown name") << "clNoSuch" << false << TColor(0);
  QTest::newRow("empty") << "" << false << TColor(0);
  QTest::newRow("lone dollar") << "$" << false << TColor(0);
  QTest::newRow("hex too long") << "$123456789" << false << TColor(0);
  QTest::newRow("trailing letter") << "12x" << false << TColor(0);
}

// A failed conversion leaves the target alone.
void TestImaUtil::stringToColor() {
  QFETCH(QString, text);
  QFETCH(bool, ok);
  QFETCH(TColor, value);
  // The sentinel 0xDEAD shows whether the call wrote to v.
  TColor v = 0xDEAD;
  QCOMPARE(StringToColor(text, v), ok);
  QCOMPARE(v, ok ? value : TColor(0xDEAD));
}

QTEST_MAIN(TestImaUtil)
#include "test_imautil.moc"
