// The set save of a picture's files: staging beside the targets, the
// journal, undoing a save cut short or failed, the leftovers of earlier
// saves, and the names it refuses to act upon.
#include "saveset.h"
#include "testsupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QScopeGuard>
#include <QtTest>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Every regular file of a folder with its bytes.
using TFolder = std::map<QString, QByteArray>;
TFolder Contents(const QString& Dir) {
  TFolder out;
  for (const QString& n : Entries(Dir))
    if (QFileInfo(Dir + u'/' + n).isFile()) out[n] = ReadAll(Dir + u'/' + n);
  return out;
}

bool WriteFolder(const QString& Dir, const TFolder& Files) {
  for (const auto& [name, bytes] : Files)
    if (!WriteAll(Dir + u'/' + name, bytes)) return false;
  return true;
}

// A save of the picture p.png that changes its measurements file and brush
// file 1 and adds brush file 2.
const TFolder kOld{{"p.png.kmr", "old list"}, {"p.png1.bsel", "old mask 1"}};
const TFolder kNew{{"p.png.kmr", "new list"}, {"p.png1.bsel", "new mask 1"}, {"p.png2.bsel", "new mask 2"}};

struct TSaveFolder {
  QTemporaryDir Dir;
  QString Picture = Dir.filePath(QStringLiteral("p.png"));
  QString Path(const QString& Name) const { return Dir.filePath(Name); }
  // Stages kNew, brush files first, without committing.
  bool Stage(TSaveSet& Set, QString& Error) const {
    return Set.Stage(Picture + QStringLiteral("1.bsel"), kNew.at("p.png1.bsel"), Error) &&
           Set.Stage(Picture + QStringLiteral("2.bsel"), kNew.at("p.png2.bsel"), Error) &&
           Set.Stage(Picture + QStringLiteral(".kmr"), kNew.at("p.png.kmr"), Error);
  }
};

// While alive, the save set's links, renames and folder syncs fail with the
// errno that Fail returns (0: the call is made).
struct TFaults {
  explicit TFaults(std::function<int(TSaveSetCall, const QByteArray&)> Fail) { SetSaveSetFaultHook(std::move(Fail)); }
  ~TFaults() { SetSaveSetFaultHook({}); }
  TFaults(const TFaults&) = delete;
  TFaults& operator=(const TFaults&) = delete;
};

// Faults of a file system without hard links and of a failing rename of
// the measurements file into place (its first rename to that name; the
// second one is the undo's).
int NoHardLinks(TSaveSetCall Call, const QByteArray&) { return Call == TSaveSetCall::Link ? EPERM : 0; }
std::function<int(TSaveSetCall, const QByteArray&)> FailingListRename(bool HardLinks) {
  return [HardLinks, renames = 0](TSaveSetCall Call, const QByteArray& Path) mutable {
    if (Call == TSaveSetCall::Rename && Path.endsWith("/p.png.kmr") && ++renames == 1) return EIO;
    return HardLinks ? 0 : NoHardLinks(Call, Path);
  };
}

// A save of kNew over kOld with what the folder holds after each of its
// steps: what a kill at that step leaves.
struct TSaveRun {
  std::vector<TFolder> Steps;
  bool Ok = false;
  QString Error;
};
TSaveRun SnapshotsOfASave(const TSaveFolder& F) {
  TSaveRun run;
  SetSaveSetStepHook([&] { run.Steps.push_back(Contents(F.Dir.path())); });
  {
    TSaveSet set(F.Picture);
    run.Ok = F.Stage(set, run.Error) && set.Commit(run.Error);
  }
  SetSaveSetStepHook({});
  return run;
}

bool HasUndoJournal(const TFolder& Folder) {
  return std::any_of(Folder.begin(), Folder.end(), [](const auto& f) { return f.first.endsWith(QStringLiteral(".und")); });
}

// The picture's folder locked as a save of another process locks it.
struct TOtherSave {
  int Fd;
  explicit TOtherSave(const QString& Dir) : Fd(::open(QFile::encodeName(Dir).constData(), O_RDONLY | O_DIRECTORY)) {
    ::flock(Fd, LOCK_EX);
  }
  ~TOtherSave() { ::close(Fd); }
  TOtherSave(const TOtherSave&) = delete;
  TOtherSave& operator=(const TOtherSave&) = delete;
};

// A journal of p.png with the given lines between its head and its end,
// sealed as the program seals it.
QByteArray SealedJournal(const QByteArray& Lines, int Count) {
  const QByteArray body = "KalvoroIM save journal 1\npicture p.png\n" + Lines;
  return body + "end " + QByteArray::number(Count) + ' ' +
         QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex().left(16) + '\n';
}

}  // namespace

class TestSaveSet : public QObject {
  Q_OBJECT
 private slots:
  void replacesTheSetAsAWhole();
  void recoveryFindsOneVersion_data();
  void recoveryFindsOneVersion();
  void untrustedJournalsAreNotActedUpon_data();
  void untrustedJournalsAreNotActedUpon();
  void missingFilesNeverCountAsAdded();
  void aRunningSaveIsLeftAlone();
  void failedUndoIsFinishedLater();
  void exceptionAtAnyStepLeavesOneVersion();
  void folderSyncErrors_data();
  void folderSyncErrors();
  void failedRenameIsUndone();
  void failedStageLeavesEveryTarget_data();
  void failedStageLeavesEveryTarget();
  void linksAreRefusedPermissionsKept();
  void leftoversOfThisPictureOnlyAreRemoved();
};

void TestSaveSet::replacesTheSetAsAWhole() {
  TSaveFolder f;
  QVERIFY(WriteFolder(f.Dir.path(), kOld));
  const QString prefix = SaveSetPrefix(f.Picture);
  QVERIFY(prefix.startsWith(u'.'));  // hidden
  {
    TSaveSet set(f.Picture);
    QString error;
    QVERIFY(f.Stage(set, error));
    // Nothing is replaced while staging; the staged files are short hidden
    // names of this picture.
    const TFolder staged = Contents(f.Dir.path());
    QCOMPARE(staged.size(), kOld.size() + 3);
    for (const auto& [name, bytes] : staged) {
      if (kOld.count(name)) {
        QCOMPARE(bytes, kOld.at(name));
      } else {
        QVERIFY2(name.startsWith(prefix + u'-') && name.size() == 23, qPrintable(name));
      }
    }
    QVERIFY(set.Commit(error));
  }
  QCOMPARE(Contents(f.Dir.path()), kNew);
  QCOMPARE(Entries(f.Dir.path()).size(), kNew.size());

  // Staged but never committed: the targets stay and nothing is left behind.
  {
    TSaveSet set(f.Picture);
    QString error;
    QVERIFY(set.Stage(f.Picture + QStringLiteral(".kmr"), "newer", error));
    QVERIFY(set.Stage(f.Picture + QStringLiteral("7.bsel"), "seven", error));
  }
  QCOMPARE(Contents(f.Dir.path()), kNew);
  QCOMPARE(Entries(f.Dir.path()).size(), kNew.size());

  // Only the picture's own files are staged.
  TSaveSet set(f.Picture);
  QString error;
  for (const char* other : {"p.png", "p.png.txt", "p.pngx.bsel", "q.png.kmr", "p.png/../q.png.kmr"})
    QVERIFY2(!set.Stage(f.Dir.filePath(QLatin1String(other)), "x", error), other);
}

void TestSaveSet::recoveryFindsOneVersion_data() {
  QTest::addColumn<bool>("hardLinks");
  QTest::addColumn<bool>("failing");  // the last rename fails: the save is undone
  QTest::newRow("backups by hard link") << true << false;
  QTest::newRow("backups by rename") << false << false;
  QTest::newRow("backups by hard link, undone") << true << true;
  QTest::newRow("backups by rename, undone") << false << true;
}

void TestSaveSet::recoveryFindsOneVersion() {
  // What each step of a save (and of its undo) leaves, recovered as the next
  // open does: the old set until the last rename was made, the new one from
  // then on, and nothing else in the folder.
  QFETCH(bool, hardLinks);
  QFETCH(bool, failing);
  TSaveFolder f;
  QVERIFY(WriteFolder(f.Dir.path(), kOld));
  TSaveRun run;
  {
    const TFaults faults(failing ? FailingListRename(hardLinks)
                                 : std::function<int(TSaveSetCall, const QByteArray&)>(
                                       hardLinks ? nullptr : NoHardLinks));
    run = SnapshotsOfASave(f);
  }
  QCOMPARE(run.Ok, !failing);
  QVERIFY(run.Steps.size() >= 9);  // three staged, the journal, backups and renames, the end
  if (failing) {
    QVERIFY2(run.Error.startsWith(QStringLiteral("p.png.kmr: ")), qPrintable(run.Error));
    QVERIFY(std::any_of(run.Steps.begin(), run.Steps.end(), HasUndoJournal));
  }
  std::vector<int> versions;
  for (std::size_t k = 0; k < run.Steps.size(); ++k) {
    TSaveFolder g;
    QVERIFY(WriteFolder(g.Dir.path(), run.Steps[k]));
    QString error;
    QVERIFY2(RecoverSaveSet(g.Picture, error) == TRecovery::Done, qPrintable(error));
    const TFolder after = Contents(g.Dir.path());
    QVERIFY2(after == kOld || after == kNew, qPrintable(QStringLiteral("step %1: %2").arg(k + 1).arg(Entries(g.Dir.path()).join(u' '))));
    QCOMPARE(Entries(g.Dir.path()).size(), after.size());
    versions.push_back(after == kNew);
  }
  QVERIFY(std::is_sorted(versions.begin(), versions.end()));
  QCOMPARE(versions.front(), 0);
  QCOMPARE(versions.back(), failing ? 0 : 1);
  // The save itself left its version and nothing else; recovering again
  // changes nothing.
  const TFolder& result = failing ? kOld : kNew;
  QCOMPARE(Contents(f.Dir.path()), result);
  QCOMPARE(Entries(f.Dir.path()).size(), result.size());
  QString error;
  QVERIFY(RecoverSaveSet(f.Picture, error) == TRecovery::Done);
  QCOMPARE(Contents(f.Dir.path()), result);
}

void TestSaveSet::untrustedJournalsAreNotActedUpon_data() {
  QTest::addColumn<QString>("how");
  // Renamed whole into place, a journal is only ever cut short by damage.
  QTest::newRow("cut short") << "cut";
  QTest::newRow("names a file outside the folder") << "outside";
  QTest::newRow("names a file that is not a staging file") << "foreign";
  QTest::newRow("of another picture") << "other picture";
  QTest::newRow("a link to a journal") << "link";
  QTest::newRow("a folder") << "folder";
  QTest::newRow("too large to be one") << "large";
  QTest::newRow("an undo journal cut short") << "undo cut";
}

void TestSaveSet::untrustedJournalsAreNotActedUpon() {
  // The folder as a kill leaves it once half of the renames are made, but
  // with a journal that can't be trusted. Nothing is renamed or removed on
  // its word, and no staging file goes either: with backups made by rename,
  // one of them holds the only copy of an old file. The recovery says why.
  QFETCH(QString, how);
  TSaveFolder f;
  QVERIFY(WriteFolder(f.Dir.path(), kOld));
  TSaveRun run;
  {
    const TFaults noLinks(NoHardLinks);
    run = SnapshotsOfASave(f);
  }
  QVERIFY(run.Ok && run.Steps.size() > 6);
  TFolder state = run.Steps[6];
  const QString journal = SaveSetPrefix(f.Picture) + QStringLiteral(".jnl");
  QVERIFY(state.count(journal));
  const QByteArray real = state.at(journal);

  TSaveFolder g;
  const QString outside = QFileInfo(g.Dir.path()).dir().filePath(QStringLiteral("outside-%1").arg(::getpid()));
  QVERIFY(WriteAll(outside, "not the program's"));
  if (how == QLatin1String("cut")) {
    state[journal] = real.left(real.size() / 2);
  } else if (how == QLatin1String("outside")) {
    state[journal] = SealedJournal("file ../" + QFileInfo(outside).fileName().toUtf8() + " - .kmr\n", 1);
  } else if (how == QLatin1String("foreign")) {
    state[journal] = SealedJournal("file p.png1.bsel - .kmr\n", 1);
  } else if (how == QLatin1String("other picture")) {
    state[journal] = QByteArray(real).replace("picture p.png", "picture q.png");
  } else if (how == QLatin1String("link")) {
    state.erase(journal);
    QVERIFY(WriteAll(outside + QStringLiteral(".jnl"), real));
    QVERIFY(QFile::link(outside + QStringLiteral(".jnl"), g.Path(journal)));
  } else if (how == QLatin1String("folder")) {
    state.erase(journal);
    QVERIFY(QDir(g.Dir.path()).mkdir(journal));
  } else if (how == QLatin1String("large")) {
    state.erase(journal);
    QFile big(g.Path(journal));
    QVERIFY(big.open(QIODevice::WriteOnly) && big.resize(qint64(16) * 1024 * 1024 + 1));  // sparse
  } else {
    state.erase(journal);
    state[SaveSetPrefix(f.Picture) + QStringLiteral(".und")] = real.chopped(1);
  }
  QVERIFY(WriteFolder(g.Dir.path(), state));
  const TFolder before = Contents(g.Dir.path());
  const QStringList entriesBefore = Entries(g.Dir.path());
  QString error;
  QCOMPARE(RecoverSaveSet(g.Picture, error), TRecovery::Failed);
  QVERIFY2(error.startsWith(SaveSetPrefix(f.Picture)), qPrintable(error));
  QCOMPARE(Contents(g.Dir.path()), before);
  QCOMPARE(Entries(g.Dir.path()), entriesBefore);
  QCOMPARE(ReadAll(outside), QByteArray("not the program's"));
  if (how == QLatin1String("link")) QCOMPARE(ReadAll(outside + QStringLiteral(".jnl")), real);
  QFile::remove(outside);
  QFile::remove(outside + QStringLiteral(".jnl"));
}

void TestSaveSet::exceptionAtAnyStepLeavesOneVersion() {
  // Something throws at a step of the save (an allocation that fails): the
  // set is destroyed on the way out, and the next open still finds one
  // whole version.
  for (int at = 1;; ++at) {
    QVERIFY(at < 50);
    TSaveFolder f;
    QVERIFY(WriteFolder(f.Dir.path(), kOld));
    int steps = 0;
    SetSaveSetStepHook([&] {
      if (++steps == at) throw std::runtime_error("thrown at a step");
    });
    const auto unhook = qScopeGuard([] { SetSaveSetStepHook({}); });
    bool threw = false;
    try {
      TSaveSet set(f.Picture);
      QString error;
      QVERIFY(f.Stage(set, error) && set.Commit(error));
    } catch (const std::runtime_error&) {
      threw = true;
    }
    SetSaveSetStepHook({});
    QString error;
    QVERIFY2(RecoverSaveSet(f.Picture, error) == TRecovery::Done, qPrintable(error));
    const TFolder after = Contents(f.Dir.path());
    QVERIFY2(after == kOld || after == kNew, qPrintable(QStringLiteral("thrown at step %1").arg(at)));
    if (!threw) break;
  }
}

void TestSaveSet::missingFilesNeverCountAsAdded() {
  // Whether the save added a target is taken from the journal, never from
  // files missing on disk: a named backup that is not there was never made,
  // so the target is still the old file.
  {
    // The staged files go while the save runs (as when someone removes
    // them); the first rename fails and the undo keeps every old file.
    TSaveFolder f;
    QVERIFY(WriteFolder(f.Dir.path(), kOld));
    TSaveSet set(f.Picture);
    QString error;
    QVERIFY(f.Stage(set, error));
    for (const QString& n : Entries(f.Dir.path()))
      if (n.startsWith(SaveSetPrefix(f.Picture))) QVERIFY(QFile::remove(f.Path(n)));
    QVERIFY(!set.Commit(error));
    QVERIFY2(error.startsWith(QStringLiteral("p.png1.bsel: ")), qPrintable(error));
    QCOMPARE(Contents(f.Dir.path()), kOld);
    QCOMPARE(Entries(f.Dir.path()).size(), kOld.size());
  }
  // A kill once the journal was in place, and then the staged files of the
  // measurements file and brush 1 went: the journal names backups of both
  // that were never made. Recovery undoes the save and keeps them.
  TSaveFolder f;
  QVERIFY(WriteFolder(f.Dir.path(), kOld));
  const TSaveRun run = SnapshotsOfASave(f);
  QVERIFY(run.Ok && run.Steps.size() > 3);
  TFolder state = run.Steps[3];
  const QString journal = SaveSetPrefix(f.Picture) + QStringLiteral(".jnl");
  QVERIFY(state.count(journal));
  for (auto it = state.begin(); it != state.end();) {
    if (it->second == kNew.at("p.png.kmr") || it->second == kNew.at("p.png1.bsel"))
      it = state.erase(it);
    else
      ++it;
  }
  QCOMPARE(state.size(), kOld.size() + 2);  // the staged brush 2 and the journal
  {
    TSaveFolder g;
    QVERIFY(WriteFolder(g.Dir.path(), state));
    QString error;
    QVERIFY2(RecoverSaveSet(g.Picture, error) == TRecovery::Done, qPrintable(error));
    QCOMPARE(Contents(g.Dir.path()), kOld);
    QCOMPARE(Entries(g.Dir.path()).size(), kOld.size());
  }
  // Without hard links: a kill once the measurements file was moved aside,
  // and then its staged file went. Every staged file is gone, but the save
  // never finished: the backup holds the only old list.
  TSaveFolder h;
  QVERIFY(WriteFolder(h.Dir.path(), kOld));
  TSaveRun noLinks;
  {
    const TFaults faults(NoHardLinks);
    noLinks = SnapshotsOfASave(h);
  }
  const auto aside = std::find_if(noLinks.Steps.begin(), noLinks.Steps.end(),
                                  [](const TFolder& s) { return !s.count(QStringLiteral("p.png.kmr")); });
  QVERIFY(aside != noLinks.Steps.end());
  state = *aside;
  QVERIFY(std::erase_if(state, [](const auto& f) { return f.second == kNew.at("p.png.kmr"); }) == 1);
  TSaveFolder g;
  QVERIFY(WriteFolder(g.Dir.path(), state));
  QString error;
  QVERIFY2(RecoverSaveSet(g.Picture, error) == TRecovery::Done, qPrintable(error));
  QCOMPARE(Contents(g.Dir.path()), kOld);
  QCOMPARE(Entries(g.Dir.path()).size(), kOld.size());
}

void TestSaveSet::aRunningSaveIsLeftAlone() {
  TSaveFolder f;
  QVERIFY(WriteFolder(f.Dir.path(), kOld));
  {
    // Another process opens the picture while this one stages: its recovery
    // waits a moment, then does nothing. The save is whole.
    TSaveSet set(f.Picture);
    QString error;
    QVERIFY(f.Stage(set, error));
    const QStringList staged = Entries(f.Dir.path());
    QString other;
    QCOMPARE(RecoverSaveSet(f.Picture, other), TRecovery::Busy);
    QVERIFY(!other.isEmpty());
    QCOMPARE(Entries(f.Dir.path()), staged);
    // A second save of the folder meanwhile is refused before it writes.
    TSaveSet second(f.Picture);
    QVERIFY(!second.Stage(f.Picture + QStringLiteral("5.bsel"), "five", other));
    QCOMPARE(Entries(f.Dir.path()), staged);
    QVERIFY2(set.Commit(error), qPrintable(error));
  }
  QCOMPARE(Contents(f.Dir.path()), kNew);
  {
    // A save that ends within the wait only delays the next one.
    auto other = std::make_unique<TOtherSave>(f.Dir.path());
    std::thread release([&other] {
      QThread::msleep(300);
      other.reset();
    });
    TSaveSet set(f.Picture);
    QString error;
    const bool staged = f.Stage(set, error);
    release.join();
    QVERIFY2(staged, qPrintable(error));
    QVERIFY(set.Commit(error));
  }
  // The journal of another save is never replaced: this save stops.
  const QString journal = f.Path(SaveSetPrefix(f.Picture) + QStringLiteral(".jnl"));
  QVERIFY(WriteAll(journal, "another save's journal"));
  QVERIFY(WriteFolder(f.Dir.path(), kOld));
  QVERIFY(QFile::remove(f.Path(QStringLiteral("p.png2.bsel"))));
  {
    TSaveSet set(f.Picture);
    QString error;
    QVERIFY(f.Stage(set, error));
    QVERIFY(!set.Commit(error));
    QCOMPARE(error, QStringLiteral("an earlier save is still unfinished"));
  }
  QCOMPARE(ReadAll(journal), QByteArray("another save's journal"));
  QVERIFY(QFile::remove(journal));
  QCOMPARE(Contents(f.Dir.path()), kOld);
}

void TestSaveSet::failedUndoIsFinishedLater() {
  // The last rename fails, and so does putting back brush 1: the save says
  // both, and the undo journal keeps what the next open needs. While the
  // fault lasts that open can't act and removes nothing; then it finishes
  // the undo.
  TSaveFolder f;
  QVERIFY(WriteFolder(f.Dir.path(), kOld));
  // Renames to brush 1 fail from the second on: the commit's goes through,
  // the undo's does not.
  int brushRenames = 0;
  const auto brushFails = [&brushRenames](TSaveSetCall Call, const QByteArray& Path) {
    return Call == TSaveSetCall::Rename && Path.endsWith("/p.png1.bsel") && ++brushRenames > 1 ? EACCES : 0;
  };
  QString error;
  {
    const TFaults faults([brushFails, list = FailingListRename(true)](TSaveSetCall Call, const QByteArray& Path) mutable {
      const int code = brushFails(Call, Path);
      return code ? code : list(Call, Path);
    });
    TSaveSet set(f.Picture);
    QVERIFY(f.Stage(set, error));
    QVERIFY(!set.Commit(error));
  }
  QVERIFY2(error.startsWith(QStringLiteral("p.png.kmr: ")) &&
               error.contains(QStringLiteral("the old files could not be put back (p.png1.bsel: ")),
           qPrintable(error));
  const TFolder left = Contents(f.Dir.path());
  QVERIFY(HasUndoJournal(left));
  {
    const TFaults faults(brushFails);
    QString again;
    QCOMPARE(RecoverSaveSet(f.Picture, again), TRecovery::Failed);
    QVERIFY2(again.startsWith(QStringLiteral("p.png1.bsel: ")), qPrintable(again));
    QCOMPARE(Contents(f.Dir.path()), left);
  }
  QVERIFY2(RecoverSaveSet(f.Picture, error) == TRecovery::Done, qPrintable(error));
  QCOMPARE(Contents(f.Dir.path()), kOld);
  QCOMPARE(Entries(f.Dir.path()).size(), kOld.size());
}

void TestSaveSet::folderSyncErrors_data() {
  QTest::addColumn<int>("failing");  // which sync of the folder fails; 0 all
  QTest::addColumn<int>("code");
  QTest::addColumn<bool>("saved");
  QTest::newRow("input/output error with the journal") << 1 << EIO << false;
  QTest::newRow("input/output error after the renames") << 2 << EIO << false;
  QTest::newRow("a file system that can't sync a folder") << 0 << EINVAL << true;
}

void TestSaveSet::folderSyncErrors() {
  // A folder sync that fails leaves nothing durable to rely on: the save is
  // undone. File systems that can't sync a folder save all the same.
  QFETCH(int, failing);
  QFETCH(int, code);
  QFETCH(bool, saved);
  TSaveFolder f;
  QVERIFY(WriteFolder(f.Dir.path(), kOld));
  QString error;
  bool ok = false;
  {
    int syncs = 0;
    const TFaults faults([&](TSaveSetCall Call, const QByteArray&) {
      return Call == TSaveSetCall::SyncFolder && (failing == 0 || ++syncs == failing) ? code : 0;
    });
    TSaveSet set(f.Picture);
    QVERIFY(f.Stage(set, error));
    ok = set.Commit(error);
  }
  QCOMPARE(ok, saved);
  if (!saved) QVERIFY2(error.contains(QString::fromLocal8Bit(std::strerror(code))), qPrintable(error));
  const TFolder& result = saved ? kNew : kOld;
  QCOMPARE(Contents(f.Dir.path()), result);
  QCOMPARE(Entries(f.Dir.path()).size(), result.size());
}

void TestSaveSet::failedRenameIsUndone() {
  // Brush file 2 is new; a folder takes its name once the first file was
  // renamed, so its rename fails. The save says why and puts back the files
  // it had replaced; the next open finds nothing to do.
  TSaveFolder f;
  QVERIFY(WriteFolder(f.Dir.path(), kOld));
  int step = 0;
  SetSaveSetStepHook([&] {
    if (++step == 6) QDir(f.Dir.path()).mkpath(QStringLiteral("p.png2.bsel/x"));
  });
  QString error;
  bool ok = true;
  {
    TSaveSet set(f.Picture);
    QVERIFY(f.Stage(set, error));
    ok = set.Commit(error);
  }
  SetSaveSetStepHook({});
  QVERIFY(!ok);
  QVERIFY2(error.startsWith(QStringLiteral("p.png2.bsel: ")) && error.contains(QStringLiteral("directory")),
           qPrintable(error));
  QCOMPARE(Contents(f.Dir.path()), kOld);
  QCOMPARE(Entries(f.Dir.path()), QStringList({"p.png.kmr", "p.png1.bsel", "p.png2.bsel"}));
  QCOMPARE(RecoverSaveSet(f.Picture, error), TRecovery::Done);
  QCOMPARE(Contents(f.Dir.path()), kOld);
}

void TestSaveSet::failedStageLeavesEveryTarget_data() {
  QTest::addColumn<QString>("how");
  QTest::newRow("target is a folder") << "folder";
  QTest::newRow("target is a fifo") << "fifo";
  QTest::newRow("write fails midway") << "file size limit";
  QTest::newRow("missing folder") << "missing";
}

void TestSaveSet::failedStageLeavesEveryTarget() {
  QFETCH(QString, how);
  TSaveFolder f;
  QVERIFY(WriteFolder(f.Dir.path(), kOld));
  QString picture = f.Picture;
  QByteArray bytes = "new b";
  const QString second = f.Picture + QStringLiteral("2.bsel");
  if (how == QLatin1String("folder")) {
    QVERIFY(QDir(f.Dir.path()).mkdir(QStringLiteral("p.png2.bsel")));
  } else if (how == QLatin1String("fifo")) {
    QCOMPARE(::mkfifo(QFile::encodeName(second).constData(), 0600), 0);
  } else if (how == QLatin1String("file size limit")) {
    bytes = QByteArray(5000, 'b');
  } else {
    picture = f.Dir.filePath(QStringLiteral("none/p.png"));
  }
  const QStringList before = Entries(f.Dir.path());
  bool ok = true;
  QString error;
  {
    FileSizeLimit limit(1000);
    TSaveSet set(picture);
    if (how != QLatin1String("missing")) QVERIFY(set.Stage(picture + QStringLiteral(".kmr"), "new a", error));
    ok = set.Stage(picture + QStringLiteral("2.bsel"), bytes, error);
  }
  QVERIFY(!ok);
  QVERIFY(!error.isEmpty());
  QCOMPARE(Contents(f.Dir.path()), kOld);
  QCOMPARE(Entries(f.Dir.path()), before);
}

void TestSaveSet::linksAreRefusedPermissionsKept() {
  TSaveFolder f;
  QVERIFY(WriteFolder(f.Dir.path(), kOld));
  QCOMPARE(::chmod(QFile::encodeName(f.Path(QStringLiteral("p.png.kmr"))).constData(), 0640), 0);
  const mode_t mask = ::umask(022);
  {
    TSaveSet set(f.Picture);
    QString error;
    QVERIFY(f.Stage(set, error));
    QVERIFY(set.Commit(error));
  }
  ::umask(mask);
  struct stat st {};
  QCOMPARE(::stat(QFile::encodeName(f.Path(QStringLiteral("p.png.kmr"))).constData(), &st), 0);
  QCOMPARE(st.st_mode & 0777, mode_t(0640));
  // A new file gets the usual permissions, not those of a private temporary file.
  QCOMPARE(::stat(QFile::encodeName(f.Path(QStringLiteral("p.png2.bsel"))).constData(), &st), 0);
  QCOMPARE(st.st_mode & 0777, mode_t(0644));

  // A link, to a file or to nothing, is neither followed nor replaced.
  QTemporaryDir elsewhere;
  const QString victim = elsewhere.filePath(QStringLiteral("victim"));
  QVERIFY(WriteAll(victim, "victim"));
  for (const QString& to : {victim, elsewhere.filePath(QStringLiteral("nothing"))}) {
    QVERIFY(QFile::remove(f.Path(QStringLiteral("p.png1.bsel"))));
    QVERIFY(QFile::link(to, f.Path(QStringLiteral("p.png1.bsel"))));
    TSaveSet set(f.Picture);
    QString error;
    QVERIFY(!set.Stage(f.Picture + QStringLiteral("1.bsel"), "through the link", error));
    QCOMPARE(error, QStringLiteral("it is a symbolic link"));
    QCOMPARE(QFileInfo(f.Path(QStringLiteral("p.png1.bsel"))).symLinkTarget(), to);
  }
  QCOMPARE(ReadAll(victim), QByteArray("victim"));
  QCOMPARE(Entries(elsewhere.path()), QStringList({"victim"}));
}

void TestSaveSet::leftoversOfThisPictureOnlyAreRemoved() {
  // Staging files of this picture, of this and of earlier versions of the
  // program, go; anything else stays.
  TSaveFolder f;
  const QString prefix = SaveSetPrefix(f.Picture);
  const QString other = SaveSetPrefix(f.Dir.filePath(QStringLiteral("q.png")));
  const QStringList removed{prefix + QStringLiteral("-a1B2c3"), prefix + QStringLiteral("-zzzzzz"),
                            QStringLiteral("p.png.kmr.saving-Ab12Cd"), QStringLiteral("p.png12.bsel.saving-x0x0x0")};
  const QStringList kept{QStringLiteral("p.png.kmr"),
                         QStringLiteral("p.png"),
                         prefix + QStringLiteral("-a1B2c"),
                         prefix + QStringLiteral("-a1B2c3d"),
                         prefix + QStringLiteral("-a1B.c3"),
                         other + QStringLiteral("-a1B2c3"),
                         QStringLiteral("q.png.kmr.saving-Ab12Cd"),
                         QStringLiteral("p.png.txt.saving-Ab12Cd"),
                         QStringLiteral("p.png.kmr.saving-Ab12C"),
                         QStringLiteral("p.pngx.bsel.saving-Ab12Cd"),
                         QStringLiteral(".hidden-notes")};
  for (const QString& n : removed + kept) QVERIFY(WriteAll(f.Path(n), "x"));
  // A folder with a staging name is not removed either.
  QVERIFY(QDir(f.Dir.path()).mkdir(prefix + QStringLiteral("-dir000")));
  QString error;
  QCOMPARE(RecoverSaveSet(f.Picture, error), TRecovery::Done);
  QStringList expected = kept;
  expected << prefix + QStringLiteral("-dir000");
  expected.sort();
  QCOMPARE(Entries(f.Dir.path()), expected);
}

QTEST_MAIN(TestSaveSet)
#include "test_saveset.moc"
