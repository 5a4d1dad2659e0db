// A save killed at any moment leaves every file it writes whole: the old
// version or the new one, never torn or missing. And a save that runs into
// the file-size limit fails instead of killing the program.
#include "helpers/savedocument.h"
#include "testsupport.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <map>

namespace {

QByteArray ReadBytes(const QString& Name) {
  QFile f(Name);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList FileNames(const QString& Dir) {
  return QDir(Dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

}  // namespace

class TestCrashSafety : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void killedAtEveryStepOfASave();
  void killedAtAnyMoment();
  void fileSizeLimitFailsTheSave_data();
  void fileSizeLimitFailsTheSave();

 private:
  // The bytes of every file of both versions, by file name.
  std::map<QString, QByteArray> FVersion[2];
  QStringList FNames;  // the files a save writes
  QTemporaryDir FWork;

  QString Work(const QString& Name) const { return FWork.filePath(Name); }
  // The work folder holds exactly the picture and version V of every file.
  void ResetWork(int V);
  // Each file is whole, of one version or the other; besides them only
  // staged files of a save that never finished. The version of each file.
  std::map<QString, int> CheckWholeFiles(const QString& When);
  QProcess* StartChild(const QStringList& Arguments);
};

void TestCrashSafety::initTestCase() {
  QVERIFY(FWork.isValid());
  QVERIFY(WriteSaveDocumentPicture(Work(QStringLiteral("photo.png"))));
  for (int v = 0; v < 2; ++v) {
    QTemporaryDir ref;
    const QString picture = ref.filePath(QStringLiteral("photo.png"));
    QVERIFY(WriteSaveDocumentPicture(picture));
    TKvoImage c;
    BuildSaveDocument(c, picture, v);
    SetProgramArguments({QStringLiteral("kalvoroim"), ref.filePath(QStringLiteral("settings.cfg"))});
    QVERIFY2(c.SaveMeasurements(true), qPrintable(c.FileError()));
    QVERIFY(LoadSaveSettings(false));
    SetProgramArguments({});
    for (const QString& f : SaveDocumentFiles(picture, ref.filePath(QStringLiteral("settings.cfg")))) {
      const QString name = QFileInfo(f).fileName();
      FVersion[v][name] = ReadBytes(f);
      QVERIFY(!FVersion[v][name].isEmpty());
      if (v == 0) FNames << name;
    }
  }
  for (const QString& n : FNames) QVERIFY2(FVersion[0][n] != FVersion[1][n], qPrintable(n));
  QVERIFY(FVersion[0][QStringLiteral("photo.png.kmr")].size() > 300000);  // a large list
}

void TestCrashSafety::ResetWork(int V) {
  for (const QString& f : FileNames(FWork.path()))
    if (f != QLatin1String("photo.png")) QVERIFY(QFile::remove(Work(f)));
  for (const QString& n : FNames) {
    QFile f(Work(n));
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(FVersion[V][n]), FVersion[V][n].size());
  }
}

std::map<QString, int> TestCrashSafety::CheckWholeFiles(const QString& When) {
  std::map<QString, int> versions;
  for (const QString& n : FNames) {
    const QByteArray bytes = ReadBytes(Work(n));
    const int v = bytes == FVersion[0][n] ? 0 : bytes == FVersion[1][n] ? 1 : -1;
    if (v < 0)
      QTest::qFail(qPrintable(When + QStringLiteral(": %1 is torn or missing (%2 bytes)").arg(n).arg(bytes.size())),
                   __FILE__, __LINE__);
    versions[n] = v;
  }
  for (const QString& f : FileNames(FWork.path())) {
    if (f == QLatin1String("photo.png") || FNames.contains(f)) continue;
    const bool staged = std::any_of(FNames.begin(), FNames.end(), [&f](const QString& n) {
      return f.startsWith(n + QStringLiteral(".saving-"));
    });
    if (!staged) QTest::qFail(qPrintable(When + QStringLiteral(": unexpected file ") + f), __FILE__, __LINE__);
  }
  return versions;
}

QProcess* TestCrashSafety::StartChild(const QStringList& Arguments) {
  auto* p = new QProcess(this);
  p->setProcessChannelMode(QProcess::SeparateChannels);
  p->start(QStringLiteral(KVO_SAVECHILD), Arguments);
  return p;
}

void TestCrashSafety::killedAtEveryStepOfASave() {
  // The staged save of version 1 over version 0 has eight steps: three brush
  // files and the measurements file written beside their targets, then the
  // four renames in that order. The child ends itself at each of them.
  const QString brush = QStringLiteral("photo.png%1.bsel");
  for (int step = 1; step <= 9; ++step) {
    ResetWork(0);
    std::unique_ptr<QProcess> child(StartChild({QStringLiteral("steps"), FWork.path(), QStringLiteral("1"),
                                                QString::number(step)}));
    QVERIFY(child->waitForFinished(-1));
    const bool finished = step == 9;
    QCOMPARE(child->exitStatus(), finished ? QProcess::NormalExit : QProcess::CrashExit);
    if (finished) QVERIFY2(child->exitCode() == 0, child->readAllStandardError().constData());
    const auto versions = CheckWholeFiles(QStringLiteral("killed at step %1").arg(step));
    if (QTest::currentTestFailed()) return;
    // Replaced in order, the measurements file last; the settings after it.
    const int renamed = std::max(0, step - 4);
    for (int b = 1; b <= kSaveDocumentBrushes; ++b) QCOMPARE(versions.at(brush.arg(b)), renamed >= b ? 1 : 0);
    QCOMPARE(versions.at(QStringLiteral("photo.png.kmr")), renamed >= 4 ? 1 : 0);
    QCOMPARE(versions.at(QStringLiteral("settings.cfg")), finished ? 1 : 0);
    if (finished) QCOMPARE(FileNames(FWork.path()).size(), FNames.size() + 1);  // nothing left over
  }
}

void TestCrashSafety::killedAtAnyMoment() {
  // The child saves the two versions in turn for ever; it is killed after its
  // first whole save, each time a little later. Where the kill lands varies;
  // the verdict does not depend on it.
  ResetWork(0);
  constexpr int kKills = 12;
  int seenNew = 0;
  for (int k = 0; k < kKills; ++k) {
    std::unique_ptr<QProcess> child(StartChild({QStringLiteral("loop"), FWork.path()}));
    QVERIFY(child->waitForStarted(-1));
    while (child->bytesAvailable() < 1 + k % 2) {
      if (!child->waitForReadyRead(-1)) QFAIL(child->readAllStandardError().constData());
    }
    QThread::msleep(static_cast<unsigned long>(k * 53 % 400));
    child->kill();
    QVERIFY(child->waitForFinished(-1));
    QCOMPARE(child->exitStatus(), QProcess::CrashExit);
    const auto versions = CheckWholeFiles(QStringLiteral("kill %1").arg(k));
    if (QTest::currentTestFailed()) return;
    for (const auto& [name, v] : versions) seenNew += v;
  }
  QVERIFY(seenNew > 0);
  // A save that is let finish leaves its version everywhere.
  std::unique_ptr<QProcess> child(StartChild({QStringLiteral("steps"), FWork.path(), QStringLiteral("0"),
                                              QStringLiteral("0")}));
  QVERIFY(child->waitForFinished(-1));
  QCOMPARE(child->exitCode(), 0);
  for (const auto& [name, v] : CheckWholeFiles(QStringLiteral("after a whole save"))) QCOMPARE(v, 0);
}

void TestCrashSafety::fileSizeLimitFailsTheSave_data() {
  QTest::addColumn<bool>("setUp");
  QTest::newRow("the program's start-up") << true;
  // Without it the limit kills the process: the test does reach it.
  QTest::newRow("without it") << false;
}

void TestCrashSafety::fileSizeLimitFailsTheSave() {
  QFETCH(bool, setUp);
  ResetWork(0);
  std::unique_ptr<QProcess> child(StartChild({QStringLiteral("fsize"), FWork.path(),
                                              setUp ? QStringLiteral("on") : QStringLiteral("off")}));
  QVERIFY(child->waitForFinished(-1));
  const QByteArray out = child->readAllStandardOutput();
  const QByteArray err = child->readAllStandardError();
  if (setUp) {
    QVERIFY2(child->exitStatus() == QProcess::NormalExit && child->exitCode() == 0, err.constData());
    QVERIFY2(out.contains("document saved: 0 (The selection file photo.png1.bsel could not be saved.)"), out.constData());
    QVERIFY2(out.contains("ended normally"), out.constData());
    QVERIFY2(err.contains("settings not saved"), err.constData());
  } else {
    QCOMPARE(child->exitStatus(), QProcess::CrashExit);
    QVERIFY(!out.contains("ended normally"));
  }
  // Nothing was replaced; a failed save leaves nothing over (a killed one
  // may leave a staged file).
  for (const auto& [name, v] : CheckWholeFiles(QStringLiteral("after the limit"))) QCOMPARE(v, 0);
  if (setUp) QCOMPARE(FileNames(FWork.path()).size(), FNames.size() + 1);
}

QTEST_MAIN(TestCrashSafety)
#include "test_crashsafety.moc"
