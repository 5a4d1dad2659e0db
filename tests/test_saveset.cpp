// The set save of a picture's files: staging beside the targets, the
// journal, undoing a save cut short or failed, the leftovers of earlier
// saves, and the names it refuses to act upon.
#include "saveset.h"
#include "testsupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <map>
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

QStringList Entries(const QString& Dir) {
  return QDir(Dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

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

// Runs the save of kNew over kOld and keeps what the folder holds after
// each of its steps: what a kill at that step leaves.
std::vector<TFolder> SnapshotsOfASave(const TSaveFolder& F) {
  std::vector<TFolder> steps;
  SetSaveSetStepHook([&] { steps.push_back(Contents(F.Dir.path())); });
  TSaveSet set(F.Picture);
  QString error;
  const bool ok = F.Stage(set, error) && set.Commit(error);
  SetSaveSetStepHook({});
  if (!ok) steps.clear();
  return steps;
}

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
  void recoveryFindsOneVersion();
  void untrustedJournalsAreNotActedUpon_data();
  void untrustedJournalsAreNotActedUpon();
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

void TestSaveSet::recoveryFindsOneVersion() {
  // What each step of a save leaves, recovered as the next open does: the
  // old set until the last rename was made, the new one from then on, and
  // nothing else in the folder.
  TSaveFolder f;
  QVERIFY(WriteFolder(f.Dir.path(), kOld));
  const std::vector<TFolder> steps = SnapshotsOfASave(f);
  QVERIFY(steps.size() >= 9);  // three staged, the journal, backups and renames, the end
  std::vector<int> versions;
  for (std::size_t k = 0; k < steps.size(); ++k) {
    TSaveFolder g;
    QVERIFY(WriteFolder(g.Dir.path(), steps[k]));
    QString error;
    QVERIFY2(RecoverSaveSet(g.Picture, error), qPrintable(error));
    const TFolder after = Contents(g.Dir.path());
    QVERIFY2(after == kOld || after == kNew, qPrintable(QStringLiteral("step %1: %2").arg(k + 1).arg(Entries(g.Dir.path()).join(u' '))));
    QCOMPARE(Entries(g.Dir.path()).size(), after.size());
    versions.push_back(after == kNew);
  }
  QVERIFY(std::is_sorted(versions.begin(), versions.end()));
  QCOMPARE(versions.front(), 0);
  QCOMPARE(versions.back(), 1);
  // The folder is settled: recovering again changes nothing.
  QString error;
  QVERIFY(RecoverSaveSet(f.Picture, error));
  QCOMPARE(Contents(f.Dir.path()), kNew);
}

void TestSaveSet::untrustedJournalsAreNotActedUpon_data() {
  QTest::addColumn<QString>("how");
  // Renamed whole into place, a journal is only ever cut short by damage.
  QTest::newRow("cut short") << "cut";
  QTest::newRow("names a file outside the folder") << "outside";
  QTest::newRow("names a file that is not a staging file") << "foreign";
  QTest::newRow("of another picture") << "other picture";
  QTest::newRow("a link to a journal") << "link";
}

void TestSaveSet::untrustedJournalsAreNotActedUpon() {
  // The folder as a kill leaves it once half of the renames are made, but
  // with a journal that can't be trusted. Nothing is renamed or removed on
  // its word; only the picture's own staging files go.
  QFETCH(QString, how);
  TSaveFolder f;
  QVERIFY(WriteFolder(f.Dir.path(), kOld));
  std::vector<TFolder> steps = SnapshotsOfASave(f);
  QVERIFY(steps.size() > 6);
  TFolder state = steps[6];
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
  } else {
    state.erase(journal);
    QVERIFY(WriteAll(outside + QStringLiteral(".jnl"), real));
    QVERIFY(QFile::link(outside + QStringLiteral(".jnl"), g.Path(journal)));
  }
  QVERIFY(WriteFolder(g.Dir.path(), state));
  const TFolder before = Contents(g.Dir.path());
  QString error;
  QVERIFY2(RecoverSaveSet(g.Picture, error), qPrintable(error));
  // The targets as they were, the staging files and the journal gone.
  TFolder expected;
  for (const auto& [name, bytes] : before)
    if (!name.startsWith(u'.')) expected[name] = bytes;
  QCOMPARE(Contents(g.Dir.path()), expected);
  QCOMPARE(Entries(g.Dir.path()).size(), expected.size());
  QCOMPARE(ReadAll(outside), QByteArray("not the program's"));
  if (how == QLatin1String("link")) QCOMPARE(ReadAll(outside + QStringLiteral(".jnl")), real);
  QFile::remove(outside);
  QFile::remove(outside + QStringLiteral(".jnl"));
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
  QVERIFY(RecoverSaveSet(f.Picture, error));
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
  QVERIFY(RecoverSaveSet(f.Picture, error));
  QStringList expected = kept;
  expected << prefix + QStringLiteral("-dir000");
  expected.sort();
  QCOMPARE(Entries(f.Dir.path()), expected);
}

QTEST_MAIN(TestSaveSet)
#include "test_saveset.moc"
