/*
 * Checks that ReadWholeFile accepts only regular files, following links, whose size is at most the
 * given bound. The data function lists one row per kind of path. The test builds that kind inside
 * a temporary folder, reads it with a bound of 100 bytes and checks the outcome. On success the
 * output must equal what was written; on failure the output buffer must keep its earlier contents
 * and an error text must be set.
 */
#include "fileio.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

namespace {

}  // namespace

class TestFileIo : public QObject {
  Q_OBJECT
 private slots:
  void readsOnlyRegularFilesWithinTheBound_data();
  void readsOnlyRegularFilesWithinTheBound();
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
  // No branch below creates anything for this kind, so the path does not exist.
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
    // The comparison converts to 0 or 1, so the file holds 100 'x' bytes for "bound" and 101 for
    // "over", the first size that must be refused.
    content = QByteArray(kBound + (kind == QLatin1String("over")), 'x');
    QVERIFY(WriteAll(name, content));
  } else if (kind == QLatin1String("link")) {
    QVERIFY(WriteAll(target, content));
    // name becomes a link to target, so a successful read follows it and returns target's content.
    QVERIFY(QFile::link(target, name));
  } else if (kind == QLatin1String("fifo")) {
    QCOMPARE(::mkfifo(QFile::encodeName(name).constData(), 0600), 0);
  } else if (kind == QLatin1String("zero")) {
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), name));
  } else if (kind == QLatin1String("folder")) {
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("file")));
  }
  // Seeded with a marker so a failing read can be shown to leave the output alone.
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

QTEST_MAIN(TestFileIo)
#include "test_fileio.moc"
