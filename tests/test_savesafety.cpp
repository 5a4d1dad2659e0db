// Saves through the control that must not lose or misplace anything: long
// picture names, links in the picture's folder, files that could not be read
// at open, the reasons of failed brush files, staging files left over.
#include "goldenlist.h"
#include "kmrfile.h"
#include "kvoimage.h"
#include "messages.h"
#include "saveset.h"
#include "testsupport.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Permission bits don't stop root reading: run as root, the rows about them
// run again in a child of this program that first becomes nobody.
constexpr char kAsNobody[] = "KVO_TEST_AS_NOBODY";
// Tests that saves of a picture's measurements and brush files through TKvoImage never write
// through links, never lose unread files and leave no staging files. Each test builds a temporary
// folder with a picture, plants files or links, then calls LoadImage, adds measurements and calls
// SaveMeasurements. It checks FileError against FormatMsg texts, the prompts ScriptedPrompts
// recorded, and the folder's entries. Permission rows cannot fail as root, so they run again in a
// child started with KVO_TEST_AS_NOBODY set. This initializer runs before main, so the child drops
// to nobody before any test starts.
const bool kDroppedToNobody = [] {
  if (!qEnvironmentVariableIsSet(kAsNobody) || ::geteuid() != 0) return false;
  const passwd* nobody = ::getpwnam("nobody");
  // Groups and the group id must be dropped before setuid, because after it the process may no
  // longer change them; any failure exits with 70, so the parent sees a failed row instead of one
  // that ran as root.
  if (!nobody || ::setgroups(0, nullptr) != 0 || ::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0)
    std::_Exit(70);
  return true;
}();

// Runs the current row in a child as nobody; false when it did not pass
// there (its output in Output).
bool PassesAsNobody(QByteArray& Output) {
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QLatin1String(kAsNobody), QStringLiteral("1"));
  // Gives the child a home folder other than the parent's.
  env.insert(QStringLiteral("HOME"), QDir::tempPath());
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  // The argument names one row as function:tag, e.g. "unreadFilesAreReplacedOnlyWhenAsked:no
  // permission", so the child runs only that row.
  const QString row = QString::fromLatin1(QTest::currentTestFunction()) + u':' + QString::fromLatin1(QTest::currentDataTag());
  child.start(QCoreApplication::applicationFilePath(), {row});
  // A child still running after 120 seconds counts as not passing.
  const bool ended = child.waitForFinished(120000);
  Output = child.readAll();
  // Besides exit code 0, the output must hold this row's PASS line, e.g. "PASS   :
  // TestSaveSafety::unreadFilesAreReplacedOnlyWhenAsked(no permission)", which shows the row
  // itself ran and passed there.
  return ended && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 &&
         Output.contains("PASS   : TestSaveSafety::" + row.toLatin1().replace(':', '(') + ')');
}

// Returns an empty array when EncodeBrushFile fails.
QByteArray BrushPng(const QImage& Mask) {
  QByteArray png;
  return EncodeBrushFile(Mask, png) ? png : QByteArray();
}

// A measurements file with a line and brush 1 (a cropped mask at 2, 3).
const QByteArray kListWithBrush =
    "[Main]\nconversion=2\n\n[MS0]\nkind=1\nx1=1\ny1=1\nx2=9\ny2=9\n\n[MS1]\nkind=11\nx2=1\nx3=2\ny3=3\noptions=0\n";

// A folder holding Name (a 40 x 30 white picture).
struct Fixture {
  // Dir is declared before Image so it exists when the constructor calls Dir.filePath.
  QTemporaryDir Dir;
  QString Image;
  explicit Fixture(const QString& Name = QStringLiteral("photo.png")) : Image(Dir.filePath(Name)) {
    SolidImage(40, 30).save(Image, "PNG");
  }
  QString Kmr() const { return Image + QStringLiteral(".kmr"); }
  // The number follows the picture name with no separator: Brush(1) of photo.png is
  // photo.png1.bsel.
  QString Brush(int N) const { return Image + QString::number(N) + QStringLiteral(".bsel"); }
};

}  // namespace

class TestSaveSafety : public QObject {
  Q_OBJECT
 private slots:
  void init() { TempFiles.clear(); }
  void longNamesSave();
  void linksAreNotWrittenThrough_data();
  void linksAreNotWrittenThrough();
  void saveAsWritesThroughTheLinkTheUserChose();
  void unreadFilesAreReplacedOnlyWhenAsked_data();
  void unreadFilesAreReplacedOnlyWhenAsked();
  void brushSaveErrorsNameTheReason();
  void leftoversGoAtOpenAndSave_data();
  void leftoversGoAtOpenAndSave();
  void recoveryThatCannotActIsReported_data();
  void recoveryThatCannotActIsReported();
  void newBrushesSkipLinks();
};

void TestSaveSafety::longNamesSave() {
  // The longest picture name whose brush file name is still legal (255
  // bytes), and its measurements file two bytes shorter.
  Fixture f(QString(245, u'a') + QStringLiteral(".png"));
  // 245 letters plus ".png" make 249 bytes; "1.bsel" adds 6 for 255, while ".kmr" adds 4 for 253.
  QCOMPARE(QFile::encodeName(QFileInfo(f.Brush(1)).fileName()).size(), 255);
  QImage mask;
  {
    TKvoImage c;
    QVERIFY(c.LoadImage(f.Image));
    c.AddMeasurement(GoldenList()[0]);
    const int i = c.AddBrush(10, 10);
    c.EditBrush(10, 10, i, 7, false, false);
    // The brush measurement's y2 indexes its mask, which is kept to compare with what the reopen
    // reads.
    mask = *c.MaskAt(c.Measurements()[static_cast<std::size_t>(i)].y2);
    QVERIFY2(c.SaveMeasurements(true), qPrintable(c.FileError()));
  }
  TKvoImage c;
  QVERIFY(c.LoadImage(f.Image));
  QVERIFY(c.FileError().isEmpty());
  QCOMPARE(c.NMeasurements(), 2);
  QCOMPARE(CountSelected(*c.MaskAt(c.Measurements()[1].y2)), CountSelected(mask));
  // The picture, the measurements file and one brush file, so nothing staged was left behind.
  QCOMPARE(Entries(f.Dir.path()).size(), 3);
}

void TestSaveSafety::linksAreNotWrittenThrough_data() {
  QTest::addColumn<QString>("link");     // kmr or brush
  QTest::addColumn<bool>("dangling");
  QTest::newRow("measurements file to a file elsewhere") << "kmr" << false;
  QTest::newRow("measurements file to nothing") << "kmr" << true;
  QTest::newRow("brush file to a file elsewhere") << "brush" << false;
  QTest::newRow("brush file to nothing") << "brush" << true;
}

void TestSaveSafety::linksAreNotWrittenThrough() {
  // A folder from someone else: the file the program would write is a link
  // out of it. It is read through, but a save stops before anything is
  // replaced and names the link.
  QFETCH(QString, link);
  QFETCH(bool, dangling);
  Fixture f;
  QTemporaryDir elsewhere;
  const QString victim = elsewhere.filePath(QStringLiteral("victim"));
  // Only the file of this row becomes the link; the other is written normally in the folder.
  const QString linkName = link == QLatin1String("kmr") ? f.Kmr() : f.Brush(1);
  const QByteArray mask = BrushPng(SolidImage(3, 2, 0x80FF0000));
  QByteArray kmr = kListWithBrush;
  if (link == QLatin1String("kmr")) {
    if (!dangling) QVERIFY(WriteAll(victim, kmr));
    QVERIFY(WriteAll(f.Brush(1), mask));
  } else {
    if (!dangling) QVERIFY(WriteAll(victim, mask));
    QVERIFY(WriteAll(f.Kmr(), kmr));
  }
  // In dangling rows victim was never written, so the link points to nothing.
  QVERIFY(QFile::link(victim, linkName));
  const QByteArray victimBefore = ReadAll(victim);
  const QStringList before = Entries(f.Dir.path());
  const QByteArray kmrBefore = ReadAll(f.Kmr());
  const QByteArray brushBefore = ReadAll(f.Brush(1));

  ScriptedPrompts prompts;
  prompts.Install();
  TKvoImage c;
  QVERIFY(c.LoadImage(f.Image));
  if (!dangling) QCOMPARE(c.NMeasurements(), 2);  // read through the link
  c.AddMeasurement(GoldenList()[1]);
  if (link == QLatin1String("brush") && dangling) {
    // The brush went with its missing file; one that writes its file anew.
    const int i = c.AddBrush(5, 5);
    Tmeasurement m;
    c.GetMeasurement(m, i);
    // x2 holds the brush number; 1 makes this brush use the file name the link occupies.
    m.x2 = 1;
    c.SetMeasurement(m, i);
  }
  QVERIFY(!c.SaveMeasurements(true));
  QCOMPARE(c.FileError(), FormatMsg(R_SAVELINK, linkName));
  // The refusal comes before any prompt.
  QVERIFY(prompts.Shown.isEmpty());
  QCOMPARE(QFileInfo(linkName).symLinkTarget(), victim);
  QCOMPARE(ReadAll(victim), victimBefore);
  QCOMPARE(QFileInfo::exists(victim), !dangling);
  QCOMPARE(Entries(elsewhere.path()).size(), dangling ? 0 : 1);
  // Unchanged entries mean the refused save left no staging file.
  QCOMPARE(Entries(f.Dir.path()), before);
  QCOMPARE(ReadAll(f.Kmr()), kmrBefore);
  QCOMPARE(ReadAll(f.Brush(1)), brushBefore);
}

// Here the link is the name the user picked in Save As, so the picture is written through it to
// real, and the link stays a link.
void TestSaveSafety::saveAsWritesThroughTheLinkTheUserChose() {
  QTemporaryDir dir, elsewhere;
  const QString real = elsewhere.filePath(QStringLiteral("real.png"));
  const QString chosen = dir.filePath(QStringLiteral("chosen.png"));
  QVERIFY(WriteAll(real, "old picture"));
  QVERIFY(QFile::link(real, chosen));
  TKvoImage c;
  c.SetPicture(SolidImage(8, 6));
  c.SetLoaded(true);
  c.AddMeasurement(GoldenList()[0]);
  ScriptedPrompts prompts;
  // Yes answers the overwrite question; FileAnswers supplies the name the file dialog returns.
  prompts.Answers = {mbYes};  // overwrite
  prompts.FileAnswers << chosen;
  prompts.Install();
  QVERIFY2(c.SaveImageAs(), qPrintable(c.FileError()));
  QVERIFY(QFileInfo(chosen).isSymLink());
  QCOMPARE(QImage(real).size(), QSize(8, 6));
  QCOMPARE(ReadMeasurementsText(ReadAll(chosen + QStringLiteral(".kmr"))).Measurements.size(), 1u);
}

void TestSaveSafety::unreadFilesAreReplacedOnlyWhenAsked_data() {
  QTest::addColumn<QString>("how");
  QTest::newRow("random bytes") << "random";
  QTest::newRow("too large to read") << "large";
  QTest::newRow("no permission") << "permission";
  QTest::newRow("brush file that can't be decoded") << "brush";
}

void TestSaveSafety::unreadFilesAreReplacedOnlyWhenAsked() {
  QFETCH(QString, how);
  Fixture f;
  const bool brush = how == QLatin1String("brush");
  const QString unread = brush ? f.Brush(1) : f.Kmr();
  if (how == QLatin1String("random")) {
    // 100 KiB from a fixed seed, so every run reads the same bytes.
    QByteArray noise(100 * 1024, 0);
    QRandomGenerator rng(20);
    for (char& b : noise) b = static_cast<char>(rng.bounded(256));
    QVERIFY(WriteAll(f.Kmr(), noise));
  } else if (how == QLatin1String("large")) {
    QFile big(f.Kmr());
    QVERIFY(big.open(QIODevice::WriteOnly));
    // Resizing creates the file one byte over the limit without writing its contents.
    QVERIFY(big.resize(kMaxMeasurementsFileSize + 1));  // sparse
  } else if (how == QLatin1String("permission")) {
    // Root reads despite the permission bits; the child, not root, runs this row, and this run
    // stops here.
    if (::geteuid() == 0) {
      QByteArray output;
      QVERIFY2(PassesAsNobody(output), output.constData());
      return;
    }
    QVERIFY(WriteAll(f.Kmr(), "[Main]\nconversion=4\n"));
    // Only the owner's write bit remains, so the owner can't read it.
    QVERIFY(QFile::setPermissions(f.Kmr(), QFileDevice::WriteOwner));
  } else {
    QVERIFY(WriteAll(f.Kmr(), kListWithBrush));
    QVERIFY(WriteAll(f.Brush(1), "not a picture at all"));
  }
  const QByteArray kmrBefore = brush ? ReadAll(f.Kmr()) : QByteArray();
  const qint64 sizeBefore = QFileInfo(unread).size();
  // Files of 1 MiB or more, such as the sparse one, are not read; for them only the size is
  // compared.
  const QByteArray unreadBefore = sizeBefore < 1024 * 1024 ? ReadAll(unread) : QByteArray();
  // True while the unread file keeps its size and, where read, its bytes; in the brush row the
  // measurements file must stay too.
  const auto unchanged = [&] {
    return QFileInfo(unread).size() == sizeBefore && (unreadBefore.isEmpty() || ReadAll(unread) == unreadBefore) &&
           (!brush || ReadAll(f.Kmr()) == kmrBefore);
  };

  TKvoImage c;
  {
    // The open says so, with the reason.
    ScriptedPrompts prompts;
    prompts.Install();
    QVERIFY(c.LoadImage(f.Image));
    if (brush) {
      // A brush file that can't be decoded is reported in one prompt, and the list is still read
      // with both measurements.
      QCOMPARE(prompts.Shown, QStringList{FormatMsg(R_BRUSHUNREADABLE, unread)});
      QCOMPARE(c.NMeasurements(), 2);
    } else {
      QVERIFY(prompts.Shown.isEmpty());
      QVERIFY2(c.FileError().startsWith(FormatMsg(R_MEASREADFAILED, QStringLiteral("photo.png.kmr"))),
               qPrintable(c.FileError()));
      // Expected reasons: R_MEASNOSECTION for noise, "too large" for the oversized file, the
      // system text for EACCES otherwise.
      const QString reason = how == QLatin1String("random") ? R_MEASNOSECTION
                             : how == QLatin1String("large") ? QStringLiteral("too large")
                                                              : QString::fromLocal8Bit(std::strerror(EACCES));
      QVERIFY2(c.FileError().contains(reason), qPrintable(c.FileError()));
      QCOMPARE(c.NMeasurements(), 0);
    }
  }
  c.AddMeasurement(GoldenList()[2]);
  // Both saves must show exactly this one question.
  const QString question = FormatMsg(R_REPLACEUNREAD, unread);
  {
    // No keeps the file and saves nothing, and autosaves then ask no more.
    ScriptedPrompts prompts;
    prompts.Answers = {mbNo};
    prompts.Install();
    QVERIFY(!c.SaveMeasurements(true));
    QVERIFY(c.FileError().isEmpty());
    QCOMPARE(prompts.Shown, QStringList{question});
    QVERIFY(unchanged());
    // ImagePrefs is global, so it is restored after turning AutoSave on; the count staying 1 shows
    // the autosave asked nothing.
    const TImagePrefs saved = ImagePrefs;
    ImagePrefs.AutoSave = true;
    c.AutoSave();
    ImagePrefs = saved;
    QCOMPARE(prompts.Shown.size(), 1);
    QVERIFY(unchanged());
  }
  {
    // Yes replaces it; the next save asks nothing.
    ScriptedPrompts prompts;
    prompts.Answers = {mbYes};
    prompts.Install();
    QVERIFY2(c.SaveMeasurements(true), qPrintable(c.FileError()));
    QCOMPARE(prompts.Shown, QStringList{question});
    // Yes really wrote the file.
    QVERIFY(!unchanged());
    c.AddMeasurement(GoldenList()[3]);
    QVERIFY(c.SaveMeasurements(true));
    // Still one prompt: after the replacement the second save asks nothing.
    QCOMPARE(prompts.Shown.size(), 1);
  }
  TKvoImage d;
  QVERIFY(d.LoadImage(f.Image));
  QVERIFY(d.FileError().isEmpty());
  // A fresh open reads the replaced file with no error.
  QCOMPARE(d.NMeasurements(), c.NMeasurements());
}

void TestSaveSafety::brushSaveErrorsNameTheReason() {
  // The disk fills up (here: the file-size limit) while a brush file is
  // written: the message names the file and why.
  Fixture f;
  TKvoImage c;
  QVERIFY(c.LoadImage(f.Image));
  QImage noisy(40, 30, QImage::Format_ARGB32);
  QRandomGenerator rng(6);
  for (int y = 0; y < noisy.height(); ++y)
    for (int x = 0; x < noisy.width(); ++x) noisy.setPixel(x, y, qRgba(255, 0, 0, 1 + rng.bounded(255)));
  Tmeasurement m = Rec(mkBrush, 0x0000FF, 128);
  m.x2 = 1;
  // y2 indexes the mask AddMask returned; x2 is brush number 1, hence the name photo.png1.bsel.
  m.y2 = c.AddMask(noisy);
  m.options = 1;
  c.AddMeasurement(m);
  bool ok = true;
  {
    // The limit is held only around the save.
    FileSizeLimit limit(1000);
    ok = c.SaveMeasurements(true);
  }
  QVERIFY(!ok);
  QCOMPARE(c.FileError(), FormatMsg(R_BRUSHSAVEFAILED, QStringLiteral("photo.png1.bsel")) +
                              QString::fromLocal8Bit(std::strerror(EFBIG)));
  // Only the picture remains: no partial brush file, measurements file or staging file.
  QCOMPARE(Entries(f.Dir.path()), QStringList{QStringLiteral("photo.png")});
}

void TestSaveSafety::leftoversGoAtOpenAndSave_data() {
  QTest::addColumn<bool>("save");
  QTest::newRow("open") << false;
  QTest::newRow("save") << true;
}

void TestSaveSafety::leftoversGoAtOpenAndSave() {
  QFETCH(bool, save);
  Fixture f;
  QVERIFY(WriteAll(f.Kmr(), "[Main]\nconversion=2\n"));
  // Leftovers of this picture: one with the save-set prefix, and .saving- files of the
  // measurements file and of a brush of any number, here 7.
  const QStringList own{SaveSetPrefix(f.Image) + QStringLiteral("-Ab3dE6"),
                        QStringLiteral("photo.png.kmr.saving-Xy12z0"), QStringLiteral("photo.png7.bsel.saving-000aaa")};
  // Leftovers of other.png must survive.
  const QStringList others{QStringLiteral("other.png.kmr.saving-Xy12z0"),
                           SaveSetPrefix(f.Dir.filePath(QStringLiteral("other.png"))) + QStringLiteral("-Ab3dE6")};
  TKvoImage c;
  // When testing the save, the leftovers are planted after the open, so only the save can remove
  // them.
  if (save) QVERIFY(c.LoadImage(f.Image));
  for (const QString& n : own + others) QVERIFY(WriteAll(f.Dir.filePath(n), QByteArray(5000, 'x')));
  if (save) {
    c.AddMeasurement(GoldenList()[0]);
    QVERIFY(c.SaveMeasurements(true));
  } else {
    QVERIFY(c.LoadImage(f.Image));
    QVERIFY(c.FileError().isEmpty());
  }
  QStringList expected = others;
  expected << QStringLiteral("photo.png") << QStringLiteral("photo.png.kmr");
  expected.sort();
  QCOMPARE(Entries(f.Dir.path()), expected);
}

void TestSaveSafety::recoveryThatCannotActIsReported_data() {
  QTest::addColumn<bool>("busy");
  QTest::newRow("a damaged journal") << false;
  QTest::newRow("another process saving in the folder") << true;
}

void TestSaveSafety::recoveryThatCannotActIsReported() {
  // The open reads the list all the same and says why; a save is refused
  // and changes nothing; once the cause is gone, saves go on.
  QFETCH(bool, busy);
  Fixture f;
  QVERIFY(WriteAll(f.Kmr(), kListWithBrush));
  QVERIFY(WriteAll(f.Brush(1), BrushPng(SolidImage(3, 2, 0x80FF0000))));
  // The journal and staged files share the picture's save-set prefix.
  const QString journal = f.Dir.filePath(SaveSetPrefix(f.Image) + QStringLiteral(".jnl"));
  const QString staged = f.Dir.filePath(SaveSetPrefix(f.Image) + QStringLiteral("-Ab3dE6"));
  QVERIFY(WriteAll(staged, "may be the only copy of an old file"));
  int lock = -1;
  if (busy) {
    // An exclusive flock on the folder stands for another process saving there.
    lock = ::open(QFile::encodeName(f.Dir.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QCOMPARE(::flock(lock, LOCK_EX), 0);
  } else {
    // The journal stops after "file", which the open reports as damaged.
    QVERIFY(WriteAll(journal, "KalvoroIM save journal 1\npicture photo.png\nfile"));
  }
  // Closes the folder lock even when a check fails early.
  const auto unlock = qScopeGuard([&lock] {
    if (lock >= 0) ::close(lock);
  });
  const QStringList before = Entries(f.Dir.path());
  const QByteArray kmrBefore = ReadAll(f.Kmr());

  TKvoImage c;
  QVERIFY(c.LoadImage(f.Image));
  QCOMPARE(c.NMeasurements(), 2);
  const QString opened = busy ? FormatMsg(R_OPENBUSY, QStringLiteral("photo.png"))
                              : FormatMsg(R_SAVEUNFINISHED, QStringLiteral("photo.png")) + SaveSetPrefix(f.Image) +
                                    QStringLiteral(".jnl is damaged");
  QVERIFY2(c.FileError().startsWith(opened), qPrintable(c.FileError()));
  c.AddMeasurement(GoldenList()[2]);
  QVERIFY(!c.SaveMeasurements(true));
  // A busy folder gives its own refusal; a damaged journal refuses with the open's message.
  const QString refused = busy ? FormatMsg(R_SAVEBUSY, QStringLiteral("photo.png")) : opened;
  QVERIFY2(c.FileError().startsWith(refused), qPrintable(c.FileError()));
  QCOMPARE(Entries(f.Dir.path()), before);
  QCOMPARE(ReadAll(f.Kmr()), kmrBefore);
  // The added measurement still counts as not saved.
  QVERIFY(c.MeasurementsNotSaved());

  if (busy) {
    ::close(lock);
    lock = -1;
  } else {
    QVERIFY(QFile::remove(journal));
  }
  QVERIFY2(c.SaveMeasurements(true), qPrintable(c.FileError()));
  // Once the cause is gone, the save also removes the staged leftover.
  QVERIFY(!QFileInfo::exists(staged));
  TKvoImage d;
  QVERIFY(d.LoadImage(f.Image));
  QVERIFY(d.FileError().isEmpty());
  // The two read at open plus the one added.
  QCOMPARE(d.NMeasurements(), 3);
}

void TestSaveSafety::newBrushesSkipLinks() {
  // A brush file name taken by a link (to nothing, or to a file) is never
  // given to a new brush: a save never writes through a link, so every save
  // of that brush would be refused.
  Fixture f;
  QTemporaryDir elsewhere;
  const QString outside = elsewhere.filePath(QStringLiteral("outside"));
  QVERIFY(WriteAll(outside, "not a brush file"));
  // Brush 1 is a link to nothing, brush 3 a link to a file.
  QVERIFY(QFile::link(elsewhere.filePath(QStringLiteral("nothing")), f.Brush(1)));
  QVERIFY(QFile::link(outside, f.Brush(3)));
  TKvoImage c;
  QVERIFY(c.LoadImage(f.Image));
  QList<int> numbers;
  for (int k = 0; k < 2; ++k) {
    const int i = c.AddBrush(5 + 10 * k, 5);
    c.EditBrush(5 + 10 * k, 5, i, 4, false, false);
    numbers << c.Measurements()[static_cast<std::size_t>(i)].x2;
  }
  // Numbers 1 and 3 are taken by links, so the new brushes get 2 and 4.
  QCOMPARE(numbers, QList<int>({2, 4}));
  QVERIFY2(c.SaveMeasurements(true), qPrintable(c.FileError()));
  QCOMPARE(ReadAll(outside), QByteArray("not a brush file"));
  // The save left both links in place.
  QVERIFY(QFileInfo(f.Brush(1)).isSymLink() && QFileInfo(f.Brush(3)).isSymLink());
  TKvoImage d;
  QVERIFY(d.LoadImage(f.Image));
  QVERIFY2(d.FileError().isEmpty(), qPrintable(d.FileError()));
  QCOMPARE(d.NMeasurements(), 2);
}

QTEST_MAIN(TestSaveSafety)
#include "test_savesafety.moc"
