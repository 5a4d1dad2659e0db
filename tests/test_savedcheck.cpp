// The not-saved test keeps its last answer while the measurements file's
// stamp and the list's digest stay: the stamp must change with any write to
// the file, the digest with any change of the list, and the answers must
// stay those of comparing the file with the list's text.
#include "kmrfile.h"
#include "kvoimage.h"
#include "savedcheck.h"
#include "testsupport.h"

#include <QtTest>
#include <cstring>
#include <functional>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

bool WriteNew(const QString& Name, const QByteArray& Bytes) {
  QFile f(Name);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(Bytes) == Bytes.size();
}

bool WriteInPlace(const QString& Name, const QByteArray& Bytes) {
  QFile f(Name);
  return f.open(QIODevice::ReadWrite) && f.write(Bytes) == Bytes.size();
}

// Sets the file's modification time back to what Old holds.
bool RestoreModified(const QString& Name, const TFileStamp& Old) {
  const timespec t[2] = {{Old.Modified / 1000000000, Old.Modified % 1000000000},
                         {Old.Modified / 1000000000, Old.Modified % 1000000000}};
  return ::utimensat(AT_FDCWD, QFile::encodeName(Name).constData(), t, 0) == 0;
}

std::vector<Tmeasurement> List() {
  Tmeasurement a = LineRecord(1, 2, 30, 40, 2, 0xFF);
  Tmeasurement b;
  b.kind = mkPolygon;
  b.data = QStringLiteral("#1@2#30@4#17@25");
  b.measure = 12.5L;
  b.measure2 = 3.25L;
  return {a, b};
}

using TEdit = std::function<void(Tmeasurement&)>;

}  // namespace

Q_DECLARE_METATYPE(TEdit)

class TestSavedCheck : public QObject {
  Q_OBJECT

 private slots:
  void stampSeesEveryWrite();
  void digestSeesEveryField_data();
  void digestSeesEveryField();
  void digestIgnoresPaddingOfExtendedValues();
  void outsideWritesRightAfterASave();

 private:
  QTemporaryDir FDir;
};

void TestSavedCheck::stampSeesEveryWrite() {
  const QString name = FDir.filePath(QStringLiteral("stamp.kmr"));
  QVERIFY(WriteNew(name, "abcdef"));
  const TFileStamp first = FileStamp(name);
  QVERIFY(first.Exists);
  QCOMPARE(FileStamp(name), first);
  // Same size, modification time put back: the status change still shows.
  QVERIFY(WriteInPlace(name, "abcdeX"));
  QVERIFY(RestoreModified(name, first));
  const TFileStamp second = FileStamp(name);
  QCOMPARE(second.Modified, first.Modified);
  QVERIFY(second != first);
  // Replaced by another file of the same content.
  const QString other = FDir.filePath(QStringLiteral("other.kmr"));
  QVERIFY(WriteNew(other, "abcdeX"));
  QVERIFY(QFile::remove(name));
  QVERIFY(QFile::rename(other, name));
  QVERIFY(FileStamp(name) != second);
  QVERIFY(QFile::remove(name));
  QVERIFY(!FileStamp(name).Exists);
}

void TestSavedCheck::digestSeesEveryField_data() {
  QTest::addColumn<TEdit>("edit");
  const auto row = [](const char* Name, TEdit Edit) { QTest::newRow(Name) << Edit; };
  row("x1", [](Tmeasurement& m) { ++m.x1; });
  row("y1", [](Tmeasurement& m) { ++m.y1; });
  row("x2", [](Tmeasurement& m) { ++m.x2; });
  row("y2", [](Tmeasurement& m) { ++m.y2; });
  row("x3", [](Tmeasurement& m) { ++m.x3; });
  row("y3", [](Tmeasurement& m) { ++m.y3; });
  row("color", [](Tmeasurement& m) { m.color ^= 1; });
  row("linewidth", [](Tmeasurement& m) { ++m.linewidth; });
  row("kind", [](Tmeasurement& m) { m.kind = mkAngle; });
  row("show", [](Tmeasurement& m) { m.show = !m.show; });
  row("measure", [](Tmeasurement& m) { m.measure = std::nextafter(m.measure, 1e9L); });
  row("measure2", [](Tmeasurement& m) { m.measure2 = -0.0L; });
  row("radius", [](Tmeasurement& m) { m.radius = 1e-4000L; });
  row("angle", [](Tmeasurement& m) { m.angle += 1; });
  row("center", [](Tmeasurement& m) { m.center.ry() += 1; });
  row("data", [](Tmeasurement& m) { m.data += QStringLiteral("#5@6"); });
  row("data same length", [](Tmeasurement& m) {
    if (m.data.size() > 1)
      m.data[1] = u'9';
    else
      m.data = QStringLiteral("#");
  });
  row("options", [](Tmeasurement& m) { m.options = 1 - m.options; });
  row("rotation", [](Tmeasurement& m) { m.rotation = 0.5L; });
}

void TestSavedCheck::digestSeesEveryField() {
  QFETCH(TEdit, edit);
  const std::vector<Tmeasurement> list = List();
  const TListDigest before = ListDigest(1, list);
  QCOMPARE(ListDigest(1, List()), before);
  for (std::size_t i = 0; i < list.size(); ++i) {
    std::vector<Tmeasurement> changed = list;
    edit(changed[i]);
    QVERIFY(ListDigest(1, changed) != before);
  }
  // The factor, the order and the length count too.
  QVERIFY(ListDigest(2, list) != before);
  QVERIFY(ListDigest(1, {list[1], list[0]}) != before);
  QVERIFY(ListDigest(1, {list[0]}) != before);
}

void TestSavedCheck::digestIgnoresPaddingOfExtendedValues() {
  std::vector<Tmeasurement> a = List(), b = List();
  // The same values with other bytes after their 80 bits.
  unsigned char raw[sizeof(long double)];
  std::memcpy(raw, &b[0].measure, sizeof raw);
  std::memset(raw + 10, 0xA5, sizeof raw - 10);
  std::memcpy(&b[0].measure, raw, sizeof raw);
  QCOMPARE(ListDigest(1, b), ListDigest(1, a));
}

void TestSavedCheck::outsideWritesRightAfterASave() {
  // Changes made by others within the same clock tick as the save, of the
  // same size, with or without the old modification time, are seen.
  const QString picture = FDir.filePath(QStringLiteral("pic.png"));
  QVERIFY(SolidImage(20, 20).save(picture));
  TKvoImage c;
  QVERIFY(c.LoadImage(picture));
  for (const Tmeasurement& m : List()) c.AddMeasurement(m);
  const QString kmr = picture + QStringLiteral(".kmr");
  for (const bool restore : {false, true}) {
    QVERIFY(c.SaveMeasurements(false));
    const TFileStamp saved = FileStamp(kmr);
    QVERIFY(!c.MeasurementsNotSaved());
    QByteArray bytes = WriteMeasurementsText(1, List());
    bytes.replace("x1=1\n", "x1=7\n");
    QVERIFY(WriteInPlace(kmr, bytes));
    if (restore) QVERIFY(RestoreModified(kmr, saved));
    QVERIFY(c.MeasurementsNotSaved());
    QVERIFY(c.MeasurementsNotSaved());
    // Written back as it was: saved again.
    QVERIFY(WriteInPlace(kmr, WriteMeasurementsText(1, List())));
    QVERIFY(!c.MeasurementsNotSaved());
  }
}

QTEST_MAIN(TestSavedCheck)
#include "test_savedcheck.moc"
