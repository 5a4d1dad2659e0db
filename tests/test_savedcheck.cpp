// The not-saved test keeps its last answer while the measurements file's
// stamp and the list's digest stay: the stamp must change with any write to
// the file, the digest with any change of the list, and the answers must
// stay those of comparing the file with the list's text. A load gives the
// first answer from the bytes it read.
#include "goldenlist.h"
#include "kmrfile.h"
#include "kvoimage.h"
#include "savedcheck.h"
#include "testsupport.h"

#include <QtTest>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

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

QByteArray ReadBytes(const QString& Name) {
  QFile f(Name);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Whether anything opened a file since the watch began, seen by the kernel
// (inotify) and not through the program.
class TOpenWatch {
 public:
  explicit TOpenWatch(const QString& Name) : FFd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    FOk = FFd >= 0 && ::inotify_add_watch(FFd, QFile::encodeName(Name).constData(), IN_OPEN) >= 0;
  }
  ~TOpenWatch() {
    if (FFd >= 0) ::close(FFd);
  }
  TOpenWatch(const TOpenWatch&) = delete;
  TOpenWatch& operator=(const TOpenWatch&) = delete;
  bool Ok() const { return FOk; }
  bool Opened() const {
    alignas(inotify_event) char buf[4096];
    return ::read(FFd, buf, sizeof buf) > 0;
  }

 private:
  int FFd;
  bool FOk = false;
};

// Measurements files as the program writes them and as they are edited
// elsewhere: whether the list loaded from each is saved.
struct TLoadCase {
  const char* Name;
  std::function<QByteArray(QByteArray)> Edit;
  bool NotSaved;
};

QByteArray Replaced(QByteArray Text, const QByteArray& Old, const QByteArray& New) {
  const qsizetype at = Text.indexOf(Old);
  return at < 0 ? QByteArray() : Text.replace(at, Old.size(), New);
}

const std::vector<TLoadCase>& LoadCases() {
  static const std::vector<TLoadCase> cases{
      {"written by the program", [](QByteArray t) { return t; }, false},
      {"spacing edited", [](QByteArray t) { return Replaced(t, "\nx1=10\n", "\nx1 = 10\n"); }, true},
      {"a float in another form", [](QByteArray t) { return Replaced(t, "measure=100\n", "measure=100.0\n"); },
       true},
      {"a colour as a number", [](QByteArray t) { return Replaced(t, "color=clRed\n", "color=255\n"); }, true},
      {"CRLF line ends", [](QByteArray t) { return t.replace("\n", "\r\n"); }, true},
      {"no trailing line end", [](QByteArray t) { return t.chopped(1); }, true},
      {"a stale wand area",
       [](QByteArray t) {
         const qsizetype wand = t.indexOf("kind=9\n");
         const qsizetype at = t.indexOf("measure=", wand);
         return t.replace(at, t.indexOf('\n', at) - at, "measure=1234");
       },
       true},
      {"a gap in the numbers", [](QByteArray t) { return Replaced(t, "[MS5]", "[MS7]"); }, true},
      {"a brush without its file",
       [](QByteArray t) {
         return t + "\n[MS7]\nx1=0\ny1=0\nx2=5\ny2=-1\nx3=0\ny3=0\ncolor=clRed\nlinewidth=9\nkind=11\n"
                    "show=1\nmeasure=0\nmeasure2=0\nradius=0\ncenterX=0\ncenterY=0\nangle=0\ndata=\n"
                    "options=1\nrotation=0\n";
       },
       true},
  };
  return cases;
}

}  // namespace

Q_DECLARE_METATYPE(TEdit)

class TestSavedCheck : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void stampSeesEveryWrite();
  void digestSeesEveryField_data();
  void digestSeesEveryField();
  void digestIgnoresPaddingOfExtendedValues();
  void outsideWritesRightAfterASave();
  void firstAnswerAfterALoad_data();
  void firstAnswerAfterALoad();
  void loadedAnswerFollowsChanges();

 private:
  QString CasePicture(std::size_t Index) const {
    return FDir.filePath(QStringLiteral("case%1.png").arg(Index));
  }
  QTemporaryDir FDir;
};

void TestSavedCheck::initTestCase() {
  // The golden list as the program saves it after a load, its wand's area
  // counted on this picture; then each case's file beside a picture.
  const QString base = FDir.filePath(QStringLiteral("base.png"));
  QVERIFY(SolidImage(40, 30).save(base));
  QVERIFY(WriteNew(base + QStringLiteral(".kmr"), WriteMeasurementsText(0.25L, GoldenList())));
  {
    TKvoImage c;
    QVERIFY(c.LoadImage(base));
    QVERIFY(c.SaveMeasurements(false));
  }
  const QByteArray text = ReadBytes(base + QStringLiteral(".kmr"));
  QVERIFY(text.contains("kind=9\n") && !text.contains("measure=1234\n"));
  for (std::size_t i = 0; i < LoadCases().size(); ++i) {
    const QByteArray edited = LoadCases()[i].Edit(text);
    QVERIFY2(!edited.isEmpty() && (edited != text) == LoadCases()[i].NotSaved, LoadCases()[i].Name);
    QVERIFY(QFile::copy(base, CasePicture(i)));
    QVERIFY(WriteNew(CasePicture(i) + QStringLiteral(".kmr"), edited));
  }
  // A file changed less than two seconds before it is read may change again
  // unseen by its times: its answer is found again by reading it. These
  // files are older than that when they are read.
  std::this_thread::sleep_for(std::chrono::milliseconds(2200));
}

void TestSavedCheck::firstAnswerAfterALoad_data() {
  QTest::addColumn<std::size_t>("index");
  for (std::size_t i = 0; i < LoadCases().size(); ++i) QTest::newRow(LoadCases()[i].Name) << i;
}

void TestSavedCheck::firstAnswerAfterALoad() {
  // The answer of comparing the file with the list's text, found from the
  // bytes the load read: the file is not opened again.
  QFETCH(std::size_t, index);
  const QString picture = CasePicture(index);
  const QString kmr = picture + QStringLiteral(".kmr");
  TKvoImage c;
  QVERIFY(c.LoadImage(picture));
  const TOpenWatch watch(kmr);
  QVERIFY(watch.Ok());
  const bool notSaved = c.MeasurementsNotSaved();
  QVERIFY(!watch.Opened());
  QCOMPARE(notSaved, LoadCases()[index].NotSaved);
  QCOMPARE(notSaved, ReadBytes(kmr) != WriteMeasurementsText(c.Conversion(), c.Measurements()));
}

void TestSavedCheck::loadedAnswerFollowsChanges() {
  // The answer a load found holds for the file as it was read and for the
  // list as it was loaded; a change of either is seen.
  const QString picture = CasePicture(0);
  const QString kmr = picture + QStringLiteral(".kmr");
  const QByteArray saved = ReadBytes(kmr);
  TKvoImage c;
  QVERIFY(c.LoadImage(picture));
  // Changed on disk after the load, same size: read again.
  QVERIFY(WriteInPlace(kmr, Replaced(saved, "\nx1=10\n", "\nx1=11\n")));
  {
    const TOpenWatch watch(kmr);
    QVERIFY(watch.Ok());
    QVERIFY(c.MeasurementsNotSaved());
    QVERIFY(watch.Opened());
  }
  QVERIFY(WriteInPlace(kmr, saved));
  QVERIFY(!c.MeasurementsNotSaved());

  Tmeasurement m;
  QVERIFY(c.GetMeasurement(m, 0));
  const Tmeasurement original = m;
  ++m.x1;
  c.SetMeasurement(m, 0);
  QVERIFY(c.MeasurementsNotSaved());
  c.SetMeasurement(original, 0);
  QVERIFY(!c.MeasurementsNotSaved());
}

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
