#include "lut.h"

#include <QtTest>
#include <cmath>

namespace {
// A 256 x 1 picture whose pixel i has red i, green 255 - i, blue i and alpha
// i / 2 + 1, so one pass reads the whole table and checks the channels and
// that alpha is kept.
QImage Ramp() {
  QImage img(256, 1, QImage::Format_ARGB32);
  for (int i = 0; i < 256; ++i) img.setPixel(i, 0, qRgba(i, 255 - i, i, i / 2 + 1));
  return img;
}

// The table as SetLut2 writes it into Ramp(); fails the test on any channel
// or alpha inconsistency.
std::vector<int> TableOf(int c, int b, int g) {
  QImage img = Ramp();
  SetLut2(img, c, b, g);
  std::vector<int> t(256);
  for (int i = 0; i < 256; ++i) {
    const QRgb p = img.pixel(i, 0);
    t[static_cast<std::size_t>(i)] = qRed(p);
    if (qBlue(p) != qRed(p) || qAlpha(p) != i / 2 + 1) return {};
  }
  for (int i = 0; i < 256; ++i)
    if (qGreen(img.pixel(i, 0)) != t[static_cast<std::size_t>(255 - i)]) return {};
  return t;
}

// The same table in extended precision, for comparison away from ties.
long double Reference(int c, int b, int g, int i) {
  const long double gg = std::pow(10.0L, g / 200.0L);
  long double v = i / 255.0L;
  if (v != 0) v = std::pow(v, gg);
  v = (1 + c / 100.0L) * (v - 0.5L) + 0.5L + b / 100.0L;
  return 255 * v;
}
}  // namespace

class TestLut : public QObject {
  Q_OBJECT
 private slots:
  void tables_data();
  void tables();
  void neutralLeavesPictureUntouched();
  void applyLutConvertsOtherFormats();
};

void TestLut::tables_data() {
  QTest::addColumn<int>("c");
  QTest::addColumn<int>("b");
  QTest::addColumn<int>("g");
  // Expected entries at levels 0, 64, 128, 192, 255.
  QTest::addColumn<QList<int>>("at");
  // Contrast -100 flattens to 127.5, which goes to the even 128.
  QTest::newRow("contrast -100") << -100 << 0 << 0 << QList<int>{128, 128, 128, 128, 128};
  QTest::newRow("brightness 100") << 0 << 100 << 0 << QList<int>{255, 255, 255, 255, 255};
  QTest::newRow("brightness -100") << 0 << -100 << 0 << QList<int>{0, 0, 0, 0, 0};
  // 255 * (i/255)^3.1623: 64 -> 3.2, 128 -> 28.84, 192 -> 103.95
  QTest::newRow("gamma 100") << 0 << 0 << 100 << QList<int>{0, 3, 29, 104, 255};
  // 255 * (i/255)^0.3162: 64 -> 164.7, 128 -> 205.06, 192 -> 233.1
  QTest::newRow("gamma -100") << 0 << 0 << -100 << QList<int>{0, 165, 205, 233, 255};
  // 1.5 i - 63.75, clamped: 64 -> 32.25, 128 -> 128.25, 192 -> 224.25
  QTest::newRow("contrast 50") << 50 << 0 << 0 << QList<int>{0, 32, 128, 224, 255};
}

void TestLut::tables() {
  QFETCH(int, c);
  QFETCH(int, b);
  QFETCH(int, g);
  QFETCH(QList<int>, at);
  const std::vector<int> t = TableOf(c, b, g);
  QCOMPARE(t.size(), std::size_t{256});
  const int levels[5] = {0, 64, 128, 192, 255};
  for (int k = 0; k < 5; ++k) QCOMPARE(t[static_cast<std::size_t>(levels[k])], at[k]);
  // Every entry agrees with an extended-precision reference wherever the
  // reference is not within reach of a rounding tie; the table is monotonic.
  for (int i = 0; i < 256; ++i) {
    const long double r = Reference(c, b, g, i);
    const long double frac = r - std::floor(r);
    if (std::fabs(frac - 0.5L) > 1e-3L) {
      const long double clamped = std::clamp<long double>(std::nearbyint(r), 0, 255);
      QCOMPARE(t[static_cast<std::size_t>(i)], static_cast<int>(clamped));
    }
    if (i > 0) QVERIFY(t[static_cast<std::size_t>(i)] >= t[static_cast<std::size_t>(i - 1)]);
  }
}

void TestLut::neutralLeavesPictureUntouched() {
  QImage img = Ramp();
  const qint64 key = img.cacheKey();
  SetLut2(img, 0, 0, 0);
  QCOMPARE(img.cacheKey(), key);  // not even detached
  QCOMPARE(img, Ramp());
  TLut8 lut{};
  lut.fill(7);
  QVERIFY(!BuildLut(0, 0, 0, lut));
  QCOMPARE(lut[0], std::uint8_t{7});
}

void TestLut::applyLutConvertsOtherFormats() {
  QImage img(2, 1, QImage::Format_RGB888);
  img.setPixel(0, 0, qRgb(10, 20, 30));
  img.setPixel(1, 0, qRgb(200, 100, 0));
  TLut8 inv{};
  for (int i = 0; i < 256; ++i) inv[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(255 - i);
  ApplyLut(img, inv);
  QCOMPARE(img.format(), QImage::Format_ARGB32);
  QCOMPARE(img.pixel(0, 0), qRgba(245, 235, 225, 255));
  QCOMPARE(img.pixel(1, 0), qRgba(55, 155, 255, 255));
}

QTEST_APPLESS_MAIN(TestLut)
#include "test_lut.moc"
