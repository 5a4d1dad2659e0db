#include "fileio.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray ReadAll(const QString& Name) {
  QFile f(Name);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool WriteAll(const QString& Name, const QByteArray& Bytes) {
  QFile f(Name);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(Bytes) == Bytes.size();
}

QStringList Entries(const QTemporaryDir& Dir) {
  return QDir(Dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace

class TestFileIo : public QObject {
  Q_OBJECT
 private slots:
  void readsOnlyRegularFilesWithinTheBound_data();
  void readsOnlyRegularFilesWithinTheBound();
  void stagedFilesReplaceTogether();
  void failedStageLeavesEveryTarget_data();
  void failedStageLeavesEveryTarget();
  void stagedFilesKeepLinksAndPermissions();
};

void TestFileIo::readsOnlyRegularFilesWithinTheBound_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<bool>("ok");
  QTest::newRow("regular") << "regular" << true;
  QTest::newRow("exactly the bound") << "bound" << true;
  QTest::newRow("one byte over") << "over" << false;
  QTest::newRow("link to a regular file") << "link" << true;
  // A FIFO would block the reader for ever, a device would be read without end.
  QTest::newRow("fifo") << "fifo" << false;
  QTest::newRow("link to /dev/zero") << "zero" << false;
  QTest::newRow("folder") << "folder" << false;
  QTest::newRow("missing") << "missing" << false;
}

void TestFileIo::readsOnlyRegularFilesWithinTheBound() {
  QFETCH(QString, kind);
  QFETCH(bool, ok);
  QTemporaryDir dir;
  const QString name = dir.filePath(QStringLiteral("file"));
  const QString target = dir.filePath(QStringLiteral("target"));
  constexpr qint64 kBound = 100;
  QByteArray content = "[Main]\nconversion=1\n";
  if (kind == QLatin1String("regular")) {
    QVERIFY(WriteAll(name, content));
  } else if (kind == QLatin1String("bound") || kind == QLatin1String("over")) {
    content = QByteArray(kBound + (kind == QLatin1String("over")), 'x');
    QVERIFY(WriteAll(name, content));
  } else if (kind == QLatin1String("link")) {
    QVERIFY(WriteAll(target, content));
    QVERIFY(QFile::link(target, name));
  } else if (kind == QLatin1String("fifo")) {
    QCOMPARE(::mkfifo(QFile::encodeName(name).constData(), 0600), 0);
  } else if (kind == QLatin1String("zero")) {
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), name));
  } else if (kind == QLatin1String("folder")) {
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("file")));
  }
  QByteArray out = "untouched";
  QString error;
  QCOMPARE(ReadWholeFile(name, kBound, out, error), ok);
  if (ok) {
    QCOMPARE(out, content);
  } else {
    QCOMPARE(out, QByteArray("untouched"));
    QVERIFY(!error.isEmpty());
  }
}

void TestFileIo::stagedFilesReplaceTogether() {
  QTemporaryDir dir;
  const QString a = dir.filePath(QStringLiteral("a")), b = dir.filePath(QStringLiteral("b"));
  QVERIFY(WriteAll(a, "old a"));
  // What the targets hold after each step.
  QStringList steps;
  SetStagedFilesStepHook([&] {
    steps << QString::fromLatin1(ReadAll(a) + '|' + (QFile::exists(b) ? ReadAll(b) : QByteArray("-")));
  });
  {
    TStagedFiles staged;
    QString error;
    QVERIFY(staged.Stage(a, "new a", error));
    QVERIFY(staged.Stage(b, "new b", error));
    // Nothing is replaced while staging; the new contents wait beside.
    QCOMPARE(ReadAll(a), QByteArray("old a"));
    QVERIFY(!QFile::exists(b));
    QCOMPARE(Entries(dir).size(), 3);
    QVERIFY(staged.Commit(error));
  }
  SetStagedFilesStepHook({});
  QCOMPARE(ReadAll(a), QByteArray("new a"));
  QCOMPARE(ReadAll(b), QByteArray("new b"));
  QCOMPARE(Entries(dir), QStringList({"a", "b"}));
  // Two stages, then the renames in the order staged.
  QCOMPARE(steps, QStringList({"old a|-", "old a|-", "new a|-", "new a|new b"}));

  // Staged but never committed: the targets stay and nothing is left behind.
  {
    TStagedFiles staged;
    QString error;
    QVERIFY(staged.Stage(a, "newer a", error));
    QVERIFY(staged.Stage(dir.filePath(QStringLiteral("c")), "c", error));
  }
  QCOMPARE(ReadAll(a), QByteArray("new a"));
  QCOMPARE(Entries(dir), QStringList({"a", "b"}));
}

void TestFileIo::failedStageLeavesEveryTarget_data() {
  QTest::addColumn<QString>("how");
  QTest::newRow("target is a folder") << "folder";
  QTest::newRow("target is a fifo") << "fifo";
  QTest::newRow("write fails midway") << "file size limit";
  QTest::newRow("missing folder") << "missing";
}

void TestFileIo::failedStageLeavesEveryTarget() {
  QFETCH(QString, how);
  QTemporaryDir dir;
  const QString a = dir.filePath(QStringLiteral("a"));
  QString second = dir.filePath(QStringLiteral("b"));
  QVERIFY(WriteAll(a, "old a"));
  QVERIFY(WriteAll(second, "old b"));
  QByteArray bytes = "new b";
  if (how == QLatin1String("folder")) {
    second = dir.filePath(QStringLiteral("sub"));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
  } else if (how == QLatin1String("fifo")) {
    second = dir.filePath(QStringLiteral("pipe"));
    QCOMPARE(::mkfifo(QFile::encodeName(second).constData(), 0600), 0);
  } else if (how == QLatin1String("file size limit")) {
    bytes = QByteArray(5000, 'b');
  } else {
    second = dir.filePath(QStringLiteral("none/b"));
  }
  const QStringList before = Entries(dir);
  bool ok = true;
  QString error;
  {
    FileSizeLimit limit(1000);
    TStagedFiles staged;
    QVERIFY(staged.Stage(a, "new a", error));
    ok = staged.Stage(second, bytes, error);
  }
  QVERIFY(!ok);
  QVERIFY(!error.isEmpty());
  QCOMPARE(ReadAll(a), QByteArray("old a"));
  QCOMPARE(ReadAll(dir.filePath(QStringLiteral("b"))), QByteArray("old b"));
  QCOMPARE(Entries(dir), before);
}

void TestFileIo::stagedFilesKeepLinksAndPermissions() {
  QTemporaryDir dir;
  const QString target = dir.filePath(QStringLiteral("real.kmr"));
  const QString link = dir.filePath(QStringLiteral("photo.png.kmr"));
  QVERIFY(WriteAll(target, "old"));
  QCOMPARE(::chmod(QFile::encodeName(target).constData(), 0640), 0);
  QVERIFY(QFile::link(target, link));
  const QString fresh = dir.filePath(QStringLiteral("fresh"));
  const mode_t mask = ::umask(022);
  {
    TStagedFiles staged;
    QString error;
    QVERIFY(staged.Stage(link, "new", error));
    QVERIFY(staged.Stage(fresh, "fresh", error));
    QVERIFY(staged.Commit(error));
  }
  ::umask(mask);
  QVERIFY(QFileInfo(link).isSymLink());
  QCOMPARE(ReadAll(target), QByteArray("new"));
  struct stat st {};
  QCOMPARE(::stat(QFile::encodeName(target).constData(), &st), 0);
  QCOMPARE(st.st_mode & 0777, mode_t(0640));
  // A new file gets the usual permissions, not those of a private temporary file.
  QCOMPARE(::stat(QFile::encodeName(fresh).constData(), &st), 0);
  QCOMPARE(st.st_mode & 0777, mode_t(0644));
}

QTEST_MAIN(TestFileIo)
#include "test_fileio.moc"
