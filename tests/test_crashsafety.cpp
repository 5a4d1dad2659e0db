// A save killed at any moment, or failing at any step, leaves one whole
// version of the document: the next open in a new process finds every file
// of the old set or every file of the new one, and no staging file. And a
// save that runs into the file-size limit fails instead of killing the
// program.
#include "helpers/savedocument.h"
#include "testsupport.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <map>

namespace {

const QString kPicture = QStringLiteral("photo.png");
const QString kSettings = QStringLiteral("settings.cfg");
const QString kKmr = QStringLiteral("photo.png.kmr");

}  // namespace

class TestCrashSafety : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void killedAtEveryStepOfASave_data();
  void killedAtEveryStepOfASave();
  void killedAtAnyMoment();
  void fileSizeLimitFailsTheSave_data();
  void fileSizeLimitFailsTheSave();

 private:
  // The bytes of every file of both versions, by file name.
  std::map<QString, QByteArray> FVersion[2];
  QStringList FNames[2];  // the files a save of each version writes
  QTemporaryDir FWork;

  QString Work(const QString& Name) const { return FWork.filePath(Name); }
  // The work folder holds exactly the picture and version V of every file.
  void ResetWork(int V);
  // Opens the picture in a new process, as the program does, which must
  // read it without a message.
  void OpenInNewProcess(const QString& When);
  // The measurements file and every brush file it names are whole and of
  // one version, which is returned. Besides the picture and the settings
  // nothing else is there but, of MayStay, files that this version does not
  // name (a save leaves the brush files it dropped, for the program's end).
  int CheckOneVersion(const QString& When, const QStringList& MayStay = {});
  QProcess* StartChild(const QStringList& Arguments);
};

void TestCrashSafety::initTestCase() {
  QVERIFY(FWork.isValid());
  QVERIFY(WriteSaveDocumentPicture(Work(kPicture)));
  for (int v = 0; v < 2; ++v) {
    QTemporaryDir ref;
    const QString picture = ref.filePath(kPicture);
    QVERIFY(WriteSaveDocumentPicture(picture));
    TKvoImage c;
    BuildSaveDocument(c, picture, v);
    SetProgramArguments({QStringLiteral("kalvoroim"), ref.filePath(kSettings)});
    QVERIFY2(c.SaveMeasurements(true), qPrintable(c.FileError()));
    QVERIFY(LoadSaveSettings(false));
    SetProgramArguments({});
    for (const QString& f : SaveDocumentFiles(picture, ref.filePath(kSettings), v)) {
      const QString name = QFileInfo(f).fileName();
      FVersion[v][name] = ReadAll(f);
      QVERIFY(!FVersion[v][name].isEmpty());
      FNames[v] << name;
    }
  }
  for (const QString& n : FNames[0]) QVERIFY2(FVersion[0][n] != FVersion[1][n], qPrintable(n));
  QVERIFY(FNames[1].size() > FNames[0].size());  // version 1 adds a brush file
  QVERIFY(FVersion[0][kKmr].size() > 300000);    // a large list
}

void TestCrashSafety::ResetWork(int V) {
  for (const QString& f : Entries(FWork.path()))
    if (f != kPicture) QVERIFY(QFile::remove(Work(f)));
  for (const QString& n : FNames[V]) {
    QFile f(Work(n));
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(FVersion[V][n]), FVersion[V][n].size());
  }
}

void TestCrashSafety::OpenInNewProcess(const QString& When) {
  std::unique_ptr<QProcess> child(StartChild({QStringLiteral("open"), FWork.path()}));
  QVERIFY(child->waitForFinished(-1));
  const QByteArray out = child->readAllStandardOutput();
  const QByteArray err = child->readAllStandardError();
  QVERIFY2(child->exitStatus() == QProcess::NormalExit && child->exitCode() == 0,
           qPrintable(When + QStringLiteral(": ") + err));
  // Every brush file was there and readable: no message.
  QVERIFY2(out.startsWith("read ") && !out.contains(':') && !err.contains("message"),
           qPrintable(When + QStringLiteral(": ") + out + err));
}

int TestCrashSafety::CheckOneVersion(const QString& When, const QStringList& MayStay) {
  const auto fail = [&When](const QString& What) {
    QTest::qFail(qPrintable(When + QStringLiteral(": ") + What), __FILE__, __LINE__);
    return -1;
  };
  const QByteArray kmr = ReadAll(Work(kKmr));
  const int v = kmr == FVersion[0][kKmr] ? 0 : kmr == FVersion[1][kKmr] ? 1 : -1;
  if (v < 0) return fail(QStringLiteral("the measurements file is torn or missing (%1 bytes)").arg(kmr.size()));
  for (const QString& n : FNames[v]) {
    if (n == kSettings) continue;
    const QByteArray bytes = ReadAll(Work(n));
    if (bytes != FVersion[v][n])
      return fail(QStringLiteral("%1 is not of version %2 as the list (%3 bytes)").arg(n).arg(v).arg(bytes.size()));
  }
  for (const QString& f : Entries(FWork.path())) {
    if (f == kPicture || FNames[v].contains(f)) continue;
    if (!MayStay.contains(f)) return fail(QStringLiteral("unexpected file ") + f);
  }
  return v;
}

QProcess* TestCrashSafety::StartChild(const QStringList& Arguments) {
  auto* p = new QProcess(this);
  p->setProcessChannelMode(QProcess::SeparateChannels);
  p->start(QStringLiteral(KVO_SAVECHILD), Arguments);
  return p;
}

void TestCrashSafety::killedAtEveryStepOfASave_data() {
  QTest::addColumn<int>("from");
  QTest::addColumn<bool>("failing");
  QTest::newRow("a save that adds a brush file") << 0 << false;
  QTest::newRow("a save that drops a brush file") << 1 << false;
  QTest::newRow("a save that adds a brush file, undone") << 0 << true;
  QTest::newRow("a save that drops a brush file, undone") << 1 << true;
}

void TestCrashSafety::killedAtEveryStepOfASave() {
  // The child saves the other version over version From and ends itself at
  // step 1, 2, ... of the save (each file staged, the journal, each backup
  // and rename, the journal's removal), until a save runs to its end. A new
  // process then opens the picture: the old version as long as the last
  // rename was not made, the new one from then on. When Failing, the last
  // rename fails and the steps go on through the save's undo: the old
  // version all along.
  QFETCH(int, from);
  QFETCH(bool, failing);
  const int to = 1 - from;
  QList<int> found;
  for (int step = 1;; ++step) {
    QVERIFY2(step < 100, "the save never finished");
    ResetWork(from);
    QStringList arguments{QStringLiteral("steps"), FWork.path(), QString::number(to), QString::number(step)};
    if (failing) arguments << QStringLiteral("fail");
    std::unique_ptr<QProcess> child(StartChild(arguments));
    QVERIFY(child->waitForFinished(-1));
    const bool finished = child->exitStatus() == QProcess::NormalExit;
    const QByteArray err = child->readAllStandardError();
    if (finished) {
      QVERIFY2(child->exitCode() == (failing ? 2 : 0), err.constData());
      if (failing) QVERIFY2(err.contains("photo.png.kmr: ") && !err.contains("put back"), err.constData());
    }
    const QString when = QStringLiteral("killed at step %1, then opened").arg(step);
    OpenInNewProcess(when);
    if (QTest::currentTestFailed()) return;
    const int v = CheckOneVersion(when, FNames[from]);
    if (QTest::currentTestFailed()) return;
    if (finished) {
      QCOMPARE(v, failing ? from : to);
      if (!failing) QCOMPARE(ReadAll(Work(kSettings)), FVersion[to][kSettings]);
      break;
    }
    found << (v == to);
  }
  // Old up to some step, new after it; killed after the last rename, the
  // new version stands, with nothing left over.
  QVERIFY(found.size() > 8);
  QVERIFY(std::is_sorted(found.begin(), found.end()));
  QCOMPARE(found.first(), 0);
  QCOMPARE(found.last(), failing ? 0 : 1);
}

void TestCrashSafety::killedAtAnyMoment() {
  // The child saves the two versions in turn for ever; it is killed after its
  // first or second whole save, each time a little later. Where the kill
  // lands varies; the verdict does not depend on it. Every other pair of
  // kills comes at once after the save it waited for, while the next save
  // of the other version is still under way, so both versions are seen
  // however long each save takes.
  ResetWork(0);
  constexpr int kKills = 12;
  int seen[2] = {0, 0};
  for (int k = 0; k < kKills; ++k) {
    std::unique_ptr<QProcess> child(StartChild({QStringLiteral("loop"), FWork.path()}));
    QVERIFY(child->waitForStarted(-1));
    while (child->bytesAvailable() < 1 + k % 2) {
      if (!child->waitForReadyRead(-1)) QFAIL(child->readAllStandardError().constData());
    }
    if (k % 4 >= 2) QThread::msleep(static_cast<unsigned long>(k * 53 % 400));
    child->kill();
    QVERIFY(child->waitForFinished(-1));
    QCOMPARE(child->exitStatus(), QProcess::CrashExit);
    const QString when = QStringLiteral("kill %1, then opened").arg(k);
    OpenInNewProcess(when);
    if (QTest::currentTestFailed()) return;
    const int v = CheckOneVersion(when, FNames[0] + FNames[1]);
    if (QTest::currentTestFailed()) return;
    ++seen[v];
  }
  QVERIFY(seen[0] > 0 && seen[1] > 0);
  // A save that is let finish leaves its version everywhere.
  std::unique_ptr<QProcess> child(StartChild({QStringLiteral("steps"), FWork.path(), QStringLiteral("0"),
                                              QStringLiteral("0")}));
  QVERIFY(child->waitForFinished(-1));
  QCOMPARE(child->exitCode(), 0);
  QCOMPARE(CheckOneVersion(QStringLiteral("after a whole save"), FNames[1]), 0);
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
    // The reason is named.
    QVERIFY2(out.contains("document saved: 0 (The selection file photo.png1.bsel could not be saved:\nFile too large)"),
             out.constData());
    QVERIFY2(out.contains("ended normally"), out.constData());
    QVERIFY2(err.contains("settings not saved"), err.constData());
  } else {
    QCOMPARE(child->exitStatus(), QProcess::CrashExit);
    QVERIFY(!out.contains("ended normally"));
  }
  // Nothing was replaced; a failed save leaves nothing over, and the next
  // open clears what a killed one left.
  if (setUp) QCOMPARE(CheckOneVersion(QStringLiteral("after the limit")), 0);
  OpenInNewProcess(QStringLiteral("after the limit, opened"));
  QCOMPARE(CheckOneVersion(QStringLiteral("after the limit, opened")), 0);
}

QTEST_MAIN(TestCrashSafety)
#include "test_crashsafety.moc"
