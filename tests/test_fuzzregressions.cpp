// Replays every fuzz target on its seed corpus (tests/corpus/<target>) and
// on every input that once broke it (tests/regressions/<target>), so that a
// normal build checks each past finding.
#include "fuzzsupport.h"

#include <QDir>
#include <QtTest>

class TestFuzzRegressions : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { FuzzSetUp(true); }
  void replay_data();
  void replay();
};

// Builds one row per file in the corpus and regressions folders of each registered target. Each
// row name carries the kind, target and file name, so every row gets its own name.
void TestFuzzRegressions::replay_data() {
  QTest::addColumn<QString>("target");
  QTest::addColumn<QString>("file");
  std::size_t count = 0;
  const TFuzzTargetEntry* targets = FuzzTargets(count);
  for (std::size_t i = 0; i < count; ++i) {
    const QString target = QString::fromLatin1(targets[i].Name);
    int files = 0;
    for (const char* kind : {"corpus", "regressions"}) {
      const QDir dir(QStringLiteral(KVO_TEST_DATA_DIR "/") + QLatin1String(kind) + u'/' + target);
      for (const QString& f : dir.entryList(QDir::Files, QDir::Name)) {
        QTest::newRow(qPrintable(QLatin1String(kind) + u'/' + target + u'/' + f)) << target << dir.filePath(f);
        ++files;
      }
    }
    // A target with no files at all only draws a warning; it does not fail the run.
    if (files == 0) qWarning("no corpus for the fuzz target %s", targets[i].Name);
  }
}

void TestFuzzRegressions::replay() {
  QFETCH(QString, target);
  QFETCH(QString, file);
  const TFuzzTarget run = FuzzTargetByName(target.toLatin1().constData());
  QVERIFY(run);
  const QByteArray bytes = FuzzReadFile(file);
  try {
    // Runs the target on the file's bytes. A TFuzzFailure it throws becomes a test failure
    // carrying its message; other exceptions are not caught here.
    run(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size()));
  } catch (const TFuzzFailure& e) {
    QFAIL(e.what());
  }
}

QTEST_MAIN(TestFuzzRegressions)
#include "test_fuzzregressions.moc"
