// The texts of the measurement list and the information panel: item texts
// and their numbering, parsing them back, and the information lines.
#include "infolines.h"
#include "labels.h"
#include "listitems.h"
#include "listrecords.h"

#include <QScopeGuard>
#include <QtTest>
#include <clocale>

class TestListTexts : public QObject {
  Q_OBJECT

 private slots:
  void itemTexts_data();
  void itemTexts();
  void numbering_data();
  void numbering();
  void parseItems_data();
  void parseItems();
  void infoLines_data();
  void infoLines();
  void rotationUsesPointInAnyLocale();
};

void TestListTexts::itemTexts_data() {
  QTest::addColumn<Tmeasurement>("m");
  QTest::addColumn<int>("number");
  QTest::addColumn<QString>("conversion");
  QTest::addColumn<QString>("expected");
  const auto row = [](const char* name, Tmeasurement m, int n, const char* c, const char* e) {
    QTest::newRow(name) << m << n << QString::fromLatin1(c) << QString::fromUtf8(e);
  };
  // Item text is a visibility letter (S shown, H hidden), then name, value fields and colour,
  // joined by '#'.
  row("line", Line(152.4), 1, "1", "SLine 1#Length: 152.4#clBlack");
  row("hidden closed polygon", Closed(Shape(mkPolygon, 410, 9632, false, clRed)), 2, "1",
      "HPolygon 2#Length: 410# Area: 9632#clRed");
  row("open polygon", Shape(mkPolygon, 410, 0), 1, "1", "SPolygon 1#Length: 410#clBlack");
  // Values keep at most two decimals: 33.333 becomes 33.33. A free form's name carries a colon
  // before its number.
  row("free form", Closed(Shape(mkFreeForm, 33.333, 12, true, clGreen)), 4, "1",
      "SFree Form: 4#Length: 33.33# Area: 12#clGreen");
  // Angles ignore the conversion factor: 45.5 stays 45.5 even at factor 2.
  row("angle not scaled", Shape(mkAngle, 45.5, 0), 1, "2", "SAngle 1#45.5°#clBlack");
  row("ellipse", Ellipse(10, 10, 18, 28), 1, "1", "SEllipse 1#Perimeter: 28.27# Area: 63.62#clBlack");
  row("arc", Arc(), 3, "2", "SArc 3#Radius: 20# Angle: 270#clBlack");
  // Areas scale by the square of the factor: 500 * 2 * 2 = 2000.
  row("wand", Shape(mkMagicWand, 500, 0, true, clBlue), 1, "2", "SM.Wand 1# Area: 2000#clBlue");
  // A colour with no name is written as '$' plus eight hex digits.
  row("brush", Shape(mkBrush, 500, 0, false, 0x123456), 2, "1", "HSelection 2# Area: 500#$00123456");
  row("counter", Counter(120, 48, 1), 3, "3", "SCounter 3#X: 120 Y: 48#clBlack");
  row("scaled line", Line(100), 1, "0.5", "SLine 1#Length: 50#clBlack");
  // An unknown kind yields the visibility letter alone.
  row("unknown kind", Shape(mkSelect, 1, 1), 1, "1", "S");
  row("unknown hidden", Shape(42, 1, 1, false), 1, "1", "H");
}

void TestListTexts::itemTexts() {
  QFETCH(Tmeasurement, m);
  QFETCH(int, number);
  QFETCH(QString, conversion);
  QFETCH(QString, expected);
  // The factor comes as text so the data rows stay readable, and it is converted to long double
  // here.
  QCOMPARE(ListItemText(m, number, static_cast<long double>(conversion.toDouble())), expected);
}

void TestListTexts::numbering_data() {
  QTest::addColumn<TList>("list");
  QTest::addColumn<int>("numbering");
  QTest::addColumn<QStringList>("names");
  const TList mixed{Line(1), Counter(5, 5, 1), Line(2)};
  // In continuous numbering a line takes its position in the list (third gives 3), but the counter
  // is still numbered within its own series.
  QTest::newRow("continuous, counter second") << mixed << 1 << QStringList{"Line 1", "Counter 1", "Line 3"};
  QTest::newRow("by tool, counter second") << mixed << 0 << QStringList{"Line 1", "Counter 1", "Line 2"};
  const TList hidden{Line(1), Line(2, false), Shape(mkAngle, 3, 0, false), Line(3), Shape(mkAngle, 4, 0)};
  // Hidden items keep their numbers and still advance the count for items after them.
  QTest::newRow("by tool, hidden keep numbers")
      << hidden << 0 << QStringList{"Line 1", "Line 2", "Angle 1", "Line 3", "Angle 2"};
  QTest::newRow("continuous, hidden keep numbers")
      << hidden << 1 << QStringList{"Line 1", "Line 2", "Angle 3", "Line 4", "Angle 5"};
  // Counters count within their series; other kinds on their own, polygons
  // apart from free forms and wands apart from brushes.
  const TList series{Counter(0, 0, 1), Counter(0, 0, 2), Shape(mkPolygon, 1, 0), Counter(0, 0, 1, false),
                     Shape(mkFreeForm, 1, 0), Counter(0, 0, 2), Shape(mkMagicWand, 1, 0), Shape(mkBrush, 1, 0),
                     Counter(0, 0, 1), Shape(mkPolygon, 1, 0)};
  QTest::newRow("by tool, series")
      << series << 0
      << QStringList{"Counter 1", "Counter 1", "Polygon 1", "Counter 2", "Free Form: 1",
                     "Counter 2", "M.Wand 1",  "Selection 1", "Counter 3", "Polygon 2"};
  QTest::newRow("continuous, series")
      << series << 1
      << QStringList{"Counter 1", "Counter 1", "Polygon 3", "Counter 2", "Free Form: 5",
                     "Counter 2", "M.Wand 7",  "Selection 8", "Counter 3", "Polygon 10"};
  // An unknown kind still takes a place in the running number.
  QTest::newRow("continuous, unknown kind") << TList{Shape(42, 0, 0), Line(1)} << 1 << QStringList{"", "Line 2"};
}

void TestListTexts::numbering() {
  QFETCH(TList, list);
  QFETCH(int, numbering);
  QFETCH(QStringList, names);
  const std::vector<TListItem> items = BuildListItems(list, static_cast<std::uint8_t>(numbering), 1.0L);
  QStringList got;
  // Names are read back through ParseListItem, so this test also relies on the parser splitting
  // the text correctly.
  for (const TListItem& i : items) got << ParseListItem(i.Text).Name;
  QCOMPARE(got, names);
  // Each item carries its kind, and a counter its series.
  for (std::size_t i = 0; i < list.size(); ++i) {
    QCOMPARE(items[i].Kind, list[i].kind);
    // A counter's series is stored in x2, and every other kind reports series 0.
    QCOMPARE(items[i].Series, list[i].kind == mkCounter ? list[i].x2 : 0);
  }
}

void TestListTexts::parseItems_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("visible");
  QTest::addColumn<bool>("fields");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("value");
  QTest::addColumn<QString>("color");
  QTest::newRow("line") << "SLine 1#Length: 152.4#clBlack" << true << true << "Line 1" << "Length: 152.4"
                        << "clBlack";
  // The value joins the fields between name and colour with the '#' dropped; the leading space of
  // " Area" stays.
  QTest::newRow("closed polygon") << "HPolygon 2#Length: 410# Area: 9632#clRed" << false << true << "Polygon 2"
                                  << "Length: 410 Area: 9632" << "clRed";
  // A lone letter has no fields, so every string comes back empty.
  QTest::newRow("letter alone") << "S" << true << false << "" << "" << "";
  QTest::newRow("hidden letter alone") << "H" << false << false << "" << "" << "";
}

void TestListTexts::parseItems() {
  QFETCH(QString, text);
  const TParsedListItem p = ParseListItem(text);
  QTEST(p.Visible, "visible");
  QTEST(p.HasFields, "fields");
  QTEST(p.Name, "name");
  QTEST(p.Value, "value");
  QTEST(p.ColorText, "color");
}

void TestListTexts::infoLines_data() {
  QTest::addColumn<Tmeasurement>("m");
  QTest::addColumn<QString>("conversion");
  QTest::addColumn<int>("counters");
  QTest::addColumn<QStringList>("lines");
  const auto row = [](const char* name, Tmeasurement m, const char* c, QStringList lines, int counters = 0) {
    QTest::newRow(name) << m << QString::fromLatin1(c) << counters << lines;
  };
  // Exactly 1 gives the unit; anything else, however close, gives none.
  row("line, factor 1", Line(152.4), "1", {"Length: 152.4 pixels"});
  row("line, factor near 1", Line(152.4), "1.0000001", {"Length: 152.4"});
  row("angle never has a unit", Shape(mkAngle, 45, 0), "1", {"Angle 45°"});
  row("closed polygon", Closed(Shape(mkPolygon, 410, 9632)), "1", {"Length: 410 pixels", "Area: 9632 pixels"});
  // At factor 2 the length doubles (820), and the area grows by 4 (9632 * 4 = 38528).
  row("closed polygon scaled", Closed(Shape(mkPolygon, 410, 9632)), "2", {"Length: 820", "Area: 38528"});
  row("open polygon", Shape(mkPolygon, 410, 0), "1", {"Length: 410 pixels"});
  row("closed free form", Closed(Shape(mkFreeForm, 20, 25)), "1", {"Length: 20 pixels", "Area: 25 pixels"});
  // Equal sides give a single Radius line and no rotation line.
  row("ellipse 9 x 9", Ellipse(10, 10, 18, 18), "1",
      {"Perimeter: 28.27 pixels", "Area: 63.62 pixels", "Radius: 5 pixels", "Center X: 14 Center Y: 14"});
  row("ellipse 9 x 19", Ellipse(10, 10, 18, 28), "1",
      {"Perimeter: 28.27 pixels", "Area: 63.62 pixels", "MajorRadius: 10 pixels", "Minor Radius: 5 pixels",
       "Rotation: 0.0°", "Center X: 14 Center Y: 19"});
  // Corners given in reverse still give the same centre, (10 + 28) / 2 = 19, which at factor 2
  // shows as 38. The rotation prints with one decimal, so 12.25 shows as 12.2.
  row("ellipse reversed, rotated, scaled", Ellipse(28, 18, 10, 10, 12.25), "2",
      {"Perimeter: 56.55", "Area: 254.47", "MajorRadius: 20", "Minor Radius: 10", "Rotation: 12.2°",
       "Center X: 38 Center Y: 28"});
  row("arc", Arc(), "1",
      {"Radius: 10 pixels", "Angle:270°", "Perimeter: 47.12 pixels", "Area:235.62 pixels",
       "Center X: 10 Center Y: 10"});
  row("wand", Shape(mkMagicWand, 500, 0), "1", {" Area: 500 pixels"});
  row("brush scaled", Shape(mkBrush, 500, 0), "0.5", {" Area: 125"});
  // The counter total in the second line comes from the counters argument (3), not from the
  // measurement.
  row("counter", Counter(120, 48, 2), "2", {"X: 120 Y: 48", "# Counters: 3 Series: 2"}, 3);
  // An unknown kind produces no lines at all.
  row("unknown kind", Shape(mkPan, 1, 1), "1", {});
}

void TestListTexts::infoLines() {
  QFETCH(Tmeasurement, m);
  QFETCH(QString, conversion);
  QFETCH(int, counters);
  QFETCH(QStringList, lines);
  QCOMPARE(GetInfoLines(m, static_cast<long double>(conversion.toDouble()), counters), lines);
}

void TestListTexts::rotationUsesPointInAnyLocale() {
  const QByteArray before = std::setlocale(LC_NUMERIC, nullptr);
  // Restores the saved numeric locale however the test ends, so later tests format numbers as
  // before.
  const auto restore = qScopeGuard([&] { std::setlocale(LC_NUMERIC, before.constData()); });
  bool comma = false;
  // Locale names are spelled differently across systems; the loop takes the first one found whose
  // decimal point is a comma.
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8"})
    if (std::setlocale(LC_NUMERIC, name) && QByteArray(std::localeconv()->decimal_point) == ",") {
      comma = true;
      break;
    }
  if (!comma) QSKIP("no locale with a decimal comma is installed");
  const QStringList lines = GetInfoLines(Ellipse(0, 0, 10, 30, 12.5), 1.5L, 0);
  QCOMPARE(lines.at(4), QStringLiteral("Rotation: 12.5°"));
  QCOMPARE(lines.at(0), QStringLiteral("Perimeter: 42.41"));
}

QTEST_MAIN(TestListTexts)
#include "test_listtexts.moc"
